// Cost of an excavation's earth: 20 excavations, each a 20-sided outline
// (radius 3000) dug 2000 deep with a 300 working face, slopes of 1 : 0.33 and
// 300 of frozen earth on top. One run measures, per excavation on one core,
// (1) the object's preparation (its solid with working face and slopes, for
// finding related elements), and (2) after the settings are brought in, what
// the earthwork rules ask for: the dug solid, the frozen and wet layers, the
// four volume calculators and one deduction from the ordinary earth: the
// 1600 x 1600 x 400 foundation standing on the bottom of the dig (argument
// 0), or a 1000 x 1000 column through the whole depth (1), which leaves a
// hole in the earth's top that the total calculator must unite with the
// frozen layer by a general boolean.
//
// Cost of a ditch's earth: 100 ditches 800 wide with 300 working faces, slopes
// of 1 : 0.5 and 300 of frozen earth, dug 1500 deep, joined in groups of
// three at an L and a T. Per ditch on one core: its lines, the dug solid with
// the frozen layer, the three layers and the four volume calculators.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKEarthworkCalcEDOIntf.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "bench/Support/QTKBenchClock.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr int CCount = 20;

std::string N(double v)
{
    return std::to_string(v);
}

std::string Excavation(int id, double cx, double cy)
{
    std::string outline = "[";
    for (int i = 0; i < 20; ++i) {
        const double a = 2 * M_PI * i / 20;
        outline += (i ? ", [" : "[") + N(cx + 3000 * std::cos(a)) + ", " + N(cy + 3000 * std::sin(a)) + "]";
    }
    outline += "]";
    return R"({"id": )" + std::to_string(id) + R"(, "type": 40, "floor": 1, "props": {"BottomElev": -2000,
        "WorkingFaceWidth": 300, "SlopeFactor": 0.33, "FrozenEarthThickness": 300, "WetEarthThickness": 0},
        "shape": {"kind": "face", "outline": )" +
           outline + R"(, "elevation": {"kind": "level", "elev": 0}, "thickness": 2000, "depth": 2000}})";
}

std::string Model()
{
    std::string elements;
    for (int i = 0; i < CCount; ++i)
        elements += (i ? ", " : "") + Excavation(i + 1, (i % 5) * 12000.0, (i / 5) * 12000.0);
    return R"({"project": {"Name": "p"}, "floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0,
        "Height": 3.0, "RegionID": 1}],
        "databases": [{"name": "NormCalcRule", "tables": [{"name": "EarthworkCalcSetting", "fields": [
          {"name": "ExcavatedEarthWorkWorkingFaceCalcMethod", "type": "integer"},
          {"name": "ExcavateEarthSlopeCalcMethod", "type": "integer"}],
          "rows": [{"ExcavatedEarthWorkWorkingFaceCalcMethod": 1, "ExcavateEarthSlopeCalcMethod": 1}]}]}],
        "elements": [)" +
           elements + "]}";
}

void BM_ExcavationEarth(benchmark::State& state)
{
    const std::string model = Model();
    double prepared = 0, earth = 0, volume = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TTestBuilding> building = TTestBuilding::FromText(model);
        building->Activate();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        std::vector<Ref<IQTKPitEarthCalcEDO>> pits;
        for (int id = 1; id <= CCount; ++id)
            pits.push_back(RefCast<IQTKPitEarthCalcEDO>(GetCalcEDO(building->Record(id), true)));
        prepared += Seconds(start);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < CCount; ++i) {
            IQTKPitEarthCalcEDO& pit = *pits[static_cast<size_t>(i)];
            pit.UpdateByCalcSetting();
            benchmark::DoNotOptimize(pit.GetFactSolid());
            benchmark::DoNotOptimize(pit.GetFrozenSolid());
            benchmark::DoNotOptimize(pit.GetWetSolid());
            const double cx = (i % 5) * 12000.0, cy = (i / 5) * 12000.0;
            const auto footing =
                state.range(0) == 0
                    ? TVRMPolyhedron3d::CreateBox(TVRMBox3d{{cx - 800, cy - 800, -2000}, {cx + 800, cy + 800, -1600}})
                    : TVRMPolyhedron3d::CreateBox(TVRMBox3d{{cx - 500, cy - 500, -2500}, {cx + 500, cy + 500, 0}});
            volume += pit.GetEarthSolidCalc()->Subtract(*footing, building->Record(i + 1));
            benchmark::DoNotOptimize(pit.GetFrozenSolidCalc());
            benchmark::DoNotOptimize(pit.GetWetSolidCalc());
            volume += pit.GetTotalSolidCalc()->GetVolume();
        }
        earth += Seconds(start);
        state.PauseTiming();
        pits.clear();
        building.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["excavations"] = CCount;
    state.counters["prepare_ms_per_excavation"] = prepared / runs / CCount * 1e3;
    state.counters["earth_ms_per_excavation"] = earth / runs / CCount * 1e3;
    state.counters["m3_per_excavation"] = volume / runs / CCount / 1e9;
}
BENCHMARK(BM_ExcavationEarth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int CDitchGroups = 33;

std::string Ditch(int id, double x0, double y0, double x1, double y1)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 41, "floor": 1, "props": {"BottomWidth": 800,
        "AxisOffset": 400, "LeftWorkingFaceWidth": 300, "RightWorkingFaceWidth": 300, "LeftSlopeFactor": 0.5,
        "RightSlopeFactor": 0.5, "FrozenEarthThickness": 300, "WetEarthThickness": 0},
        "shape": {"kind": "line", "start": [)" +
           N(x0) + ", " + N(y0) + "], \"end\": [" + N(x1) + ", " + N(y1) +
           R"(], "width": 800, "axisOffset": 400, "bottom": -1500, "top": 0}})";
}

std::string DitchModel()
{
    std::string elements;
    int id = 0;
    for (int g = 0; g < CDitchGroups; ++g) {
        const double x = (g % 6) * 12000.0, y = (g / 6) * 10000.0;
        // Along x, up at its end (an L), and a stem from its middle (a T).
        elements += (g ? ", " : "") + Ditch(++id, x, y, x + 6000, y);
        elements += ", " + Ditch(++id, x + 6000, y, x + 6000, y + 4000);
        elements += ", " + Ditch(++id, x + 3000, y, x + 3000, y + 4000);
    }
    elements += ", " + Ditch(++id, 0, -8000, 6000, -8000);
    return R"({"project": {"Name": "p"}, "floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0,
        "Height": 3.0, "RegionID": 1}],
        "databases": [{"name": "NormCalcRule", "tables": [{"name": "EarthworkCalcSetting", "fields": [
          {"name": "DitchEarthWorkWorkingFaceCalcMethod", "type": "integer"},
          {"name": "DitchEarthSlopeCalcMethod", "type": "integer"}],
          "rows": [{"DitchEarthWorkWorkingFaceCalcMethod": 1, "DitchEarthSlopeCalcMethod": 1}]}]}],
        "elements": [)" +
           elements + "]}";
}

void BM_DitchEarth(benchmark::State& state)
{
    const std::string model = DitchModel();
    const int count = CDitchGroups * 3 + 1;
    double elapsed = 0, volume = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TTestBuilding> building = TTestBuilding::FromText(model);
        building->Activate();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int id = 1; id <= count; ++id) {
            const auto ditch = RefCast<IQTKDitchEarthCalcEDO>(GetCalcEDO(building->Record(id), true));
            ditch->UpdateByCalcSetting();
            benchmark::DoNotOptimize(ditch->GetMidLine());
            benchmark::DoNotOptimize(ditch->GetFactSolid());
            benchmark::DoNotOptimize(ditch->GetFrozenSolid());
            benchmark::DoNotOptimize(ditch->GetWetSolid());
            volume += ditch->GetEarthSolidCalc()->GetVolume() + ditch->GetFrozenSolidCalc()->GetVolume() +
                      ditch->GetWetSolidCalc()->GetVolume();
            benchmark::DoNotOptimize(ditch->GetTotalSolidCalc());
        }
        elapsed += Seconds(start);
        state.PauseTiming();
        building.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ditches"] = count;
    state.counters["ms_per_ditch"] = elapsed / runs / count * 1e3;
    state.counters["m3_per_ditch"] = volume / runs / count / 1e9;
}
BENCHMARK(BM_DitchEarth)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
