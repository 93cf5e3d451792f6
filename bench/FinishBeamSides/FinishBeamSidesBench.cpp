// The faces of a beam standing out of a finished wall face: a wall 200 thick
// and 5800 long with a plastering finish on one face and a beam 300 wide
// centred on it (level, sloped 300 over its length, arched, and arched on a
// wall bent round an arc of radius 5000); each iteration builds the element
// objects afresh (not timed) and the side shells of every edge kind on one
// core. The time is per beam.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Strategies/FinishStrategies/QTKCalcOutWallShell.h"
#include "tests/Support/TestBuilding.h"

namespace {

// Beam 0: level; 1: its top rising 300 over its length; 2: arched (the
// curved path); 3: arched, the wall, its finish (on the inner face) and the
// beam on arcs about one centre, 5800 long on the wall's axis.
std::string Model(int beam)
{
    const double endTop = beam == 1 ? 3300 : 3000;
    const std::string endBottom = std::to_string(endTop - 600), top = std::to_string(endTop);
    const std::string arch = beam >= 2 ? R"(, "sectionInfo": {"archHeight": 300, "startIndex": 0, "endIndex": 3})" : "";
    const double half = 5800.0 / 5000.0 / 2;
    const auto line = [&](double r, double y) {
        if (beam < 3)
            return R"("start": [0, )" + std::to_string(y) + R"(], "end": [5800, )" + std::to_string(y) + "]";
        return R"("start": [)" + std::to_string(r * std::sin(half)) + ", " + std::to_string(r * std::cos(half)) +
               R"(], "end": [)" + std::to_string(-r * std::sin(half)) + ", " + std::to_string(r * std::cos(half)) +
               R"(], "radius": )" + std::to_string(r) + R"(, "arcKind": 1)";
    };
    return R"({"floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.0}], "elements": [)"
           R"({"id": 1, "type": 0, "floor": 1, "props": {"Thickness": 200, "AxisOffset": 100, "BottomElev": 0, "TopElev": 2400}, "shape": {"kind": "line", )" +
           line(5000, 0) +
           R"(}},)"
           R"({"id": 31, "type": 36, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "Thickness": 20, "AxisOffset": 20, "InnerOuterFlag": 0, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", )" +
           line(4900, 100) +
           R"(}},)"
           R"({"id": 50, "type": 15, "floor": 1, "props": {"SectionWidth": 300, "SectionHeight": 600, "BottomElev": 2400, "TopElev": 3000}, "shape": {"kind": "line", )" +
           line(5000, 0) + R"(, "startBottom": 2400, "startTop": 3000, "endBottom": )" + endBottom + R"(, "endTop": )" +
           top + arch + "}}]}";
}

void BM_BeamSideShells(benchmark::State& state)
{
    const auto building = TTestBuilding::FromText(Model(static_cast<int>(state.range(0))));
    std::size_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        building->Activate();  // fresh element objects, so every call builds what it reads
        state.ResumeTiming();
        TQTKOutWallFaceCalc out;
        TQTKShellCalc3dDynArray calcs;
        TQTKAddBeamSide::Beams().BuildSideShells(building->Record(31), building->Record(50), 3, 31, out, true, false,
                                                 calcs);
        benchmark::DoNotOptimize(out.GetArea());
        ++count;
    }
    state.SetItemsProcessed(static_cast<int64_t>(count));
}
BENCHMARK(BM_BeamSideShells)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
