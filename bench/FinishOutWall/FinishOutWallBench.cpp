// The finish on the faces of piers, columns and beams standing out of every
// wall-face finish of a 20-storey building: the first floor of the sample
// building (walls, piers, openings, beams, slabs, columns, wall-face finishes,
// dados and skirtings) repeated 20 times, 3300 apart. Each iteration builds
// the element objects afresh (not timed), then for every finish builds and
// reads the faces of each related pier, of its columns and of its beams in the
// three relation group sets, on one core; the time is reported per finish and
// element (items processed: piers, columns and beams related to the finishes).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "bench/Support/QTKRepeatedBuilding.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr int CStoreys = 20;

struct TFinishElements {
    RecordRef finish;
    TRecordList piers;
    std::size_t elements = 0;
};

void BM_FinishOutWall(benchmark::State& state)
{
    const auto building =
        TTestBuilding::FromText(RepeatedSampleFloor(QTK_EXAMPLES_DIR, CStoreys, {0, 3, 4, 5, 15, 19, 25, 36, 37, 38}));
    std::size_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        building->Activate();  // fresh element objects: every call builds what it reads
        std::vector<TFinishElements> finishes;
        const IRDXTable* table = building->Business()->GetDatabase()->GetTable("ElementDrawObj");
        for (int i = 0; i < table->GetRowCount(); ++i) {
            IRDXRecord* record = table->GetRow(i);
            const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
            if (!drawObj || drawObj->GetElementTypeID() != 36)
                continue;
            const auto edo = RefCast<IQTKCalculatorEDO>(GetCalcEDO(record, true));
            TFinishElements item{RecordRef(record), {}, 0};
            edo->GetRelatedByType(3, &item.piers);
            TRecordList others;
            edo->GetRelatedByTypes(MakeElementTypeSet({15, 16, 17, 18, 25, 26}), &others);
            item.elements = item.piers.size() + others.size();
            finishes.push_back(std::move(item));
        }
        std::vector<TQTKFinishCalcContr> containers(finishes.size());
        state.ResumeTiming();
        for (std::size_t f = 0; f < finishes.size(); ++f) {
            IRDXRecord* finish = finishes[f].finish.get();
            TQTKFinishCalcContr& container = containers[f];
            for (const RecordRef& pier : finishes[f].piers)
                benchmark::DoNotOptimize(CalcPierOutWallFinishArea(finish, pier.get(), container, false, {},
                                                                   building->Business(), building->RuleSet()));
            benchmark::DoNotOptimize(CalcColumnWallFaceFinishArea(finish, building->Business(), building->RuleSet(), {},
                                                                  false, container, 0, false));
            for (const std::uint16_t group : {26, 416, 3584})
                benchmark::DoNotOptimize(CalcBeamOutWallFinishArea(finish, building->Business(), building->RuleSet(),
                                                                   container, {}, group, 31, false, false));
            count += finishes[f].elements;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(count));
    state.counters["elements"] = static_cast<double>(count) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FinishOutWall)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
