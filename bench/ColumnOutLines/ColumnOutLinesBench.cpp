// The column out-lines of a 20-storey building: the first floor of the sample
// building (walls, columns, beams, slabs, openings, wall-face finishes, dados
// and skirtings) repeated 20 times. Each iteration builds the element objects
// afresh and the out-lines of every column that a wall-face finish reaches,
// for the plastering layer, on 1 or 2 threads; the time is reported per
// column (items processed), with the bands per column as a counter.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKFinishColumnOutLines.h"
#include "Calculator/Strategies/FinishStrategies/QTKColumnOutLines.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculationScope.h"
#include "bench/Support/QTKRepeatedBuilding.h"
#include "tests/Support/TestBuilding.h"

namespace {

using TColumnFinish = std::pair<RecordRef, RecordRef>;

// Every column with the first wall-face finish related to it.
std::vector<TColumnFinish> ColumnsWithFinishes(TTestBuilding& building)
{
    std::vector<TColumnFinish> pairs;
    const IRDXTable* table = building.Business()->GetDatabase()->GetTable("ElementDrawObj");
    for (int i = 0; i < table->GetRowCount(); ++i) {
        IRDXRecord* record = table->GetRow(i);
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
        if (!drawObj || drawObj->GetElementTypeID() != 25)
            continue;
        TRecordList finishes;
        if (GetCalcEDO(record, true)->GetRelatedByType(36, &finishes))
            pairs.emplace_back(record, finishes.front());
    }
    return pairs;
}

void BM_ColumnOutLines(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    const auto building =
        TTestBuilding::FromText(RepeatedSampleFloor(QTK_EXAMPLES_DIR, 20, {0, 4, 5, 15, 19, 25, 36, 37, 38}));
    std::size_t count = 0, bands = 0, lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TQTKCalculationScopeOptions options;
        options.session.multiThread = threads > 1;
        building->Activate(std::move(options));  // fresh element objects, so every call builds
        const std::vector<TColumnFinish> pairs = ColumnsWithFinishes(*building);
        for (const TColumnFinish& pair : pairs) {
            TQTKColumnOutLinesCalculator calculator(pair.first.get(), pair.second.get(), false);
            bands += calculator.BuildFinishElevList().size();
        }
        state.ResumeTiming();
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                for (std::size_t i = static_cast<std::size_t>(t); i < pairs.size();
                     i += static_cast<std::size_t>(threads))
                    TQTKColumnOutLinesCalculator::BuildOutLines(pairs[i].first.get(), pairs[i].second.get(), false);
            });
        }
        for (std::thread& worker : workers)
            worker.join();
        count += pairs.size();
        state.PauseTiming();
        for (const TColumnFinish& pair : pairs) {
            const auto groups = TQTKColumnOutLinesCalculator::FindOutLinesContainer(pair.second.get(), false)
                                    ->GetByKey(pair.first->GetID());
            while (!groups->IsDone())
                lines += static_cast<std::size_t>(groups->Next()->GetCount());
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(count));
    state.counters["columns"] = static_cast<double>(count) / static_cast<double>(state.iterations());
    state.counters["lines per column"] = count ? static_cast<double>(lines) / static_cast<double>(count) : 0.0;
    state.counters["bands per column"] = count ? static_cast<double>(bands) / static_cast<double>(count) : 0.0;
}
BENCHMARK(BM_ColumnOutLines)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
