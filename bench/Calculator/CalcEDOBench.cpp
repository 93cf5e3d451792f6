// The element-object protocol: the lookup every rule call starts with, and
// building the related lists of a large model.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "tests/Support/TestBuilding.h"

namespace {

// GetCalcEDO on an element whose object exists and is prepared.
void BM_GetCalcEDOPrepared(benchmark::State& state)
{
    TTestBuilding model;
    model.AddPoint(1, 25, 0, 0, 400, 400, 0, 3000);
    model.Activate();
    IRDXRecord* record = model.Record(1);
    GetCalcEDO(record, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(GetCalcEDO(record, true));
}
BENCHMARK(BM_GetCalcEDOPrepared);

// Times making the objects of elements 1 ... count of the model `make` gives and building their
// related lists; the model is made and freed outside the timing.
template <class TMake>
void TimeRelatedLists(benchmark::State& state, int count, const TMake& make)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TTestBuilding> model = make();
        model->Activate();
        state.ResumeTiming();
        long related = 0;
        for (int id = 1; id <= count; ++id)
            related += GetCalcEDO(model->Record(id), true)->GetRelatedCount();
        benchmark::DoNotOptimize(related);
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}

// Columns 500 x 500 on a 500 grid, each touching its eight neighbours: create
// every element object and build every related list.
void BM_RelatedListsOfAGrid(benchmark::State& state)
{
    const int columns = 200;
    const int count = static_cast<int>(state.range(0));
    TimeRelatedLists(state, count, [&] {
        auto model = std::make_unique<TTestBuilding>();
        for (int i = 0; i < count; ++i) {
            const double x = (i % columns) * 500.0, y = (i / columns) * 500.0;
            model->AddPoint(i + 1, 25, x, y, x + 500, y + 500, 0, 3000);
        }
        return model;
    });
    state.counters["elements"] = count;
}
BENCHMARK(BM_RelatedListsOfAGrid)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One storey of blocks 10 x 8 m, 20 m apart, each a floor area with a swing window at its edge:
// every floor area searches the whole storey, and looks only at the windows near its outline.
// Build every related list; the time per block stays the same as the storey grows.
void BM_FloorAreasAndWindowsOfAStorey(benchmark::State& state)
{
    const int blocks = static_cast<int>(state.range(0));
    std::string elements;
    const auto at = [](double v) { return std::to_string(v); };
    for (int b = 0; b < blocks; ++b) {
        const double x0 = (b % 50) * 20000.0, y0 = (b / 50) * 20000.0;
        const std::string ring = "[[" + at(x0) + ", " + at(y0) + "], [" + at(x0 + 10000) + ", " + at(y0) + "], [" +
                                 at(x0 + 10000) + ", " + at(y0 + 8000) + "], [" + at(x0) + ", " + at(y0 + 8000) + "]]";
        if (b)
            elements += ",";
        elements += R"({"id": )" + std::to_string(2 * b + 1);
        elements += R"(, "type": 58, "floor": 1, "props": {"TopElev": 0, "BottomElev": 0}, "shape": {"kind": "face", )";
        elements += R"("outline": )" + ring + R"(, "elevation": {"kind": "level", "elev": 0}}})";
        elements += R"(, {"id": )" + std::to_string(2 * b + 2);
        elements += R"(, "type": 66, "floor": 1, "props": {}, "shape": {"kind": "point", "insertPt": [)";
        elements += at(x0 + 5000) + ", " + at(y0 + 8300) + R"(], "size": [3000, 600], "bottom": 600, "top": 2700}})";
    }
    TimeRelatedLists(state, 2 * blocks, [&] { return TTestBuilding::FromElements("[" + elements + "]"); });
    state.counters["blocks"] = blocks;
}
BENCHMARK(BM_FloorAreasAndWindowsOfAStorey)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
