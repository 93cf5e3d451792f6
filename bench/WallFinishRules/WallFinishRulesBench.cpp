// The original plastering and block area rules of wall-face finishes on a
// 20-storey building: the first floor of the sample building (walls, columns,
// beams, slabs, openings, wall-face finishes and dados) repeated 20 times,
// 3300 apart. Each iteration builds the element objects afresh and runs both
// rules on every wall-face finish; the time is reported per finish (items
// processed).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "bench/Support/QTKRepeatedBuilding.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr int CStoreys = 20;

std::string RepeatedBuilding()
{
    return RepeatedSampleFloor(QTK_EXAMPLES_DIR, CStoreys, {0, 4, 5, 15, 19, 25, 36, 37});
}

void BM_WallFaceFinishOriginalAreas(benchmark::State& state)
{
    const auto building = TTestBuilding::FromText(RepeatedBuilding());
    const auto rule = [](const char* name) { return Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name)); };
    const Ref<IQTKCalcStrategy> plastering = rule("TQTKWallFacePlasteringAreaOriginalQty");
    const Ref<IQTKCalcStrategy> block = rule("TQTKWallFaceBlockAreaOriginalQty");
    std::size_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        building->Activate();  // fresh element objects, so every call builds
        std::vector<RecordRef> finishes;
        const IRDXTable* table = building->Business()->GetDatabase()->GetTable("ElementDrawObj");
        for (int i = 0; i < table->GetRowCount(); ++i) {
            IRDXRecord* record = table->GetRow(i);
            const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
            if (drawObj && drawObj->GetElementTypeID() == 36) {
                GetCalcEDO(record, true);
                finishes.emplace_back(record);
            }
        }
        state.ResumeTiming();
        for (const RecordRef& finish : finishes) {
            benchmark::DoNotOptimize(plastering->Calculate(finish, nullptr, building->Business(), building->RuleSet()));
            benchmark::DoNotOptimize(block->Calculate(finish, nullptr, building->Business(), building->RuleSet()));
        }
        count += finishes.size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(count));
    state.counters["finishes"] = static_cast<double>(count) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WallFaceFinishOriginalAreas)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
