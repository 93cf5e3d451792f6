// The faces of beams at a room's ceiling: every beam of the sample's first
// floor against both of its ceilings (the faces of the hanging pieces and of
// the pieces on walls, all face kinds), and a beam 250 x 500 hanging 4000 in
// mid-air under a ceiling of the sample room's size. Each iteration builds
// the element objects afresh (not timed); one core. The time is per beam.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Strategies/FinishStrategies/QTKCalcOutWallShell.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr int CSampleBeams[] = {1007, 1008, 1009, 1010, 1011, 1012, 1013};
constexpr int CSampleCeilings[] = {1030, 1037};

void BM_SampleFloorBeams(benchmark::State& state)
{
    const auto building =
        TTestBuilding::FromFile(std::filesystem::path(QTK_SOURCE_ROOT) / "examples" / "building.json");
    std::size_t count = 0;
    double area = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        building->Activate();
        state.ResumeTiming();
        area = 0.0;
        for (const int beam : CSampleBeams) {
            for (const int ceiling : CSampleCeilings)
                for (const bool covered : {false, true}) {
                    TVRMShellCalcList shells;
                    area += TQTKHorizonEntAddBeamSide::Beams().CalcBeamFaceArea(
                        {building->Record(ceiling), building->Record(beam), 10, covered, 0, false, false}, shells);
                }
            ++count;
        }
        benchmark::DoNotOptimize(area);
    }
    state.SetItemsProcessed(static_cast<int64_t>(count));
    state.counters["faces_m2"] = area / 1e6;
}
BENCHMARK(BM_SampleFloorBeams)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_HangingBeam(benchmark::State& state)
{
    const auto building = TTestBuilding::FromText(
        R"({"floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.0}], "elements": [)"
        R"({"id": 22, "type": 34, "floor": 1, "props": {"TopElev": 2900}, "shape": {"kind": "face", "outline": [[120, 120], [4380, 120], [4380, 5880], [120, 5880]]}},)"
        R"({"id": 80, "type": 15, "floor": 1, "props": {"SectionTypeID": 0, "SectionWidth": 250, "SectionHeight": 500}, "shape": {"kind": "line", "start": [2250, 1000], "end": [2250, 5000], "width": 250, "bottom": 2500, "top": 3000}}]})");
    std::size_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        building->Activate();
        state.ResumeTiming();
        TVRMShellCalcList shells;
        benchmark::DoNotOptimize(TQTKHorizonEntAddBeamSide::Beams().CalcBeamFaceArea(
            {building->Record(22), building->Record(80), 10, false, 0, false, false}, shells));
        ++count;
    }
    state.SetItemsProcessed(static_cast<int64_t>(count));
}
BENCHMARK(BM_HangingBeam)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
