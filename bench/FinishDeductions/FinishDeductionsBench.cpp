// What columns, beams and piers (by fact) take off the plastering of every
// wall-face finish of a 20-storey building: the first floor of the sample
// building (walls, piers, openings, beams, slabs, columns, wall-face
// finishes, dados and skirtings) repeated 20 times, 3300 apart. Each
// iteration builds the element objects afresh and stores every finish's
// original plastering calc (not timed), then takes off the columns, the
// beams and each pier by fact, one deduction after the other on one core;
// the time is reported per deduction (items processed).
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKWallAttachCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "bench/Support/QTKRepeatedBuilding.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr int CStoreys = 20;

struct TFinishDeductions {
    RecordRef finish;
    TQTkFinishCalc* calc = nullptr;
    TRecordList piers;
};

void BM_FinishDeductions(benchmark::State& state)
{
    const auto building =
        TTestBuilding::FromText(RepeatedSampleFloor(QTK_EXAMPLES_DIR, CStoreys, {0, 3, 4, 5, 15, 19, 25, 36, 37, 38}));
    const Ref<IQTKCalcStrategy> original =
        Ref<IQTKCalcStrategy>::Adopt(GetStrategy("TQTKWallFacePlasteringAreaOriginalQty"));
    std::size_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        building->Activate();  // fresh element objects, so every deduction builds what it reads
        std::vector<TFinishDeductions> finishes;
        const IRDXTable* table = building->Business()->GetDatabase()->GetTable("ElementDrawObj");
        for (int i = 0; i < table->GetRowCount(); ++i) {
            IRDXRecord* record = table->GetRow(i);
            const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
            if (!drawObj || drawObj->GetElementTypeID() != 36)
                continue;
            original->Calculate(RecordRef(record), nullptr, building->Business(), building->RuleSet());
            const auto edo = RefCast<IQTKWallAttachCalcEDO>(GetCalcEDO(record, true));
            TFinishDeductions item{RecordRef(record), edo->GetPlasteringFinishCalc(), {}};
            if (!item.calc)
                continue;
            edo->GetRelatedByType(3, &item.piers);
            finishes.push_back(std::move(item));
        }
        state.ResumeTiming();
        for (const TFinishDeductions& item : finishes) {
            IRDXRecord* finish = item.finish.get();
            benchmark::DoNotOptimize(SubtractColumnsFromFinish(finish, building->RuleSet(), *item.calc, false));
            benchmark::DoNotOptimize(
                SubtractBeamsFromFinish(finish, building->RuleSet(), *item.calc, false, false, false));
            for (const RecordRef& pier : item.piers)
                benchmark::DoNotOptimize(SubtractByFactFromFinish(finish, pier.get(), *item.calc, false,
                                                                  building->Business(), building->RuleSet()));
            count += 2 + item.piers.size();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(count));
    state.counters["deductions"] = static_cast<double>(count) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FinishDeductions)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
