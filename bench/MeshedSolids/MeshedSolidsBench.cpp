// The take-off on one thread of walls cut by steel members given as triangle meshes (I-sections
// with fillets, about 1,000 triangles each), under a rule table of volumes: one wall less one beam,
// and 11 walls with 8 beams, several through the same wall; and the reading of that model. The
// general boolean keeps its last answers and the meshes of the solids it met for all the process:
// they are forgotten before each run's model is loaded (untimed; loading keeps what the reader's
// check finds of the members), so that every run works out what a take-off of the model works
// out (within one take-off the net and gross items of a wall find the answers the first of them
// left). And a generated steel frame of such members taken off under the sample rules: ms per
// 1,000 elements.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Host/ElementModel/QTKElementModel.h"
#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"
#include "Tools/qtkcalc/QTKTakeoff.h"
#include "bench/Support/QTKBenchClock.h"

namespace {

void TakeoffOf(benchmark::State& state, const char* name)
{
    const std::string dir = QTK_SOLID_FIXTURES;
    for (auto _ : state) {
        state.PauseTiming();
        vrm3d::TKeptBooleans::Instance().Clear();
        vrm3d::ForgetKeptMeshes();
        Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(dir + "/" + name);
        AttachRuleSet(*model, dir + "/volume-rules.json");
        TQTKTakeoffOptions options;
        options.threads = 1;
        state.ResumeTiming();
        const TQTKTakeoffResult result = RunTakeoff(*model, options);
        // The party wall of the 11 walls is no upright prism (a passage runs through it): its
        // area, measured along an axis line, fails; the volumes are what is timed.
        state.counters["failed"] = result.failedCount;
        state.PauseTiming();
        model = nullptr;
        state.ResumeTiming();
    }
}

void BM_WallLessOneMeshedBeam(benchmark::State& state)
{
    TakeoffOf(state, "wall-beam-mesh-valid.json");
}
BENCHMARK(BM_WallLessOneMeshedBeam)->Unit(benchmark::kMillisecond);

void BM_WallsLessEightMeshedBeams(benchmark::State& state)
{
    TakeoffOf(state, "walls-steel-beams.json");
}
BENCHMARK(BM_WallsLessEightMeshedBeams)->Unit(benchmark::kMillisecond)->Iterations(3);

// A sloped steel angle beam (767 triangles) resting on two angle columns, one at each end: the
// beam's volume less both columns, one cut after the other, and the columns' volumes.
void BM_BeamLessTwoMeshedColumns(benchmark::State& state)
{
    TakeoffOf(state, "beam-two-columns-cut-after-cut.json");
}
BENCHMARK(BM_BeamLessTwoMeshedColumns)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading the 11 walls with the 8 beams: each beam's triangles are checked for crossing
// themselves once (pairs of triangles in one end plane, long triangles touching it).
void BM_ReadWallsWithEightMeshedBeams(benchmark::State& state)
{
    const std::string path = std::string(QTK_SOLID_FIXTURES) + "/walls-steel-beams.json";
    for (auto _ : state) {
        state.PauseTiming();
        vrm3d::ForgetKeptMeshes();
        state.ResumeTiming();
        Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(path);
        state.PauseTiming();
        model = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadWallsWithEightMeshedBeams)->Unit(benchmark::kMillisecond);

// A frame of meshed steel members as a converter gives them: the sloped angle beam (767
// triangles) resting on its two angle columns, copied `copies` times 2 m apart along x (beside
// each other, each beam on its own two columns; the copies keep the meshes' rounding of a
// building far from the origin). Its take-off under the sample rules on one thread: each
// column's side formwork less the beam's end, the beam's formwork less both columns, the
// volumes. "ms_per_1000" is the take-off's time per 1,000 elements, "read_ms_per_1000" the
// reading's.
std::string MeshedFrame(int copies)
{
    std::ifstream in(std::string(QTK_SOLID_FIXTURES) + "/beam-two-columns-cut-after-cut.json");
    nlohmann::json model = nlohmann::json::parse(in);
    const nlohmann::json members = model["elements"];
    model["elements"] = nlohmann::json::array();
    for (int c = 0; c < copies; ++c)
        for (nlohmann::json member : members) {
            member["id"] = member["id"].get<int>() + 1000 * c;
            for (nlohmann::json& v : member["solid"]["vertices"])
                v[0] = v[0].get<double>() + 2000.0 * c;
            model["elements"].push_back(std::move(member));
        }
    return model.dump();
}

void BM_MeshedSteelFrameTakeoff(benchmark::State& state)
{
    const std::string text = MeshedFrame(static_cast<int>(state.range(0)));
    const std::string rules = std::string(QTK_EXAMPLES_DIR) + "/rules/sample-rules.json";
    double takeoff = 0, read = 0;
    int elements = 0, failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vrm3d::TKeptBooleans::Instance().Clear();
        vrm3d::ForgetKeptMeshes();
        auto start = std::chrono::steady_clock::now();
        Ref<TQTKElementModel> model = TQTKElementModel::LoadFromText(text, {});
        read += Seconds(start);
        AttachRuleSet(*model, rules);
        TQTKTakeoffOptions options;
        options.threads = 1;
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        const TQTKTakeoffResult result = RunTakeoff(*model, options);
        takeoff += Seconds(start);
        elements = model->GetElementCount();
        failed = result.failedCount;
        state.PauseTiming();
        model = nullptr;
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["elements"] = elements;
    state.counters["failed"] = failed;
    state.counters["ms_per_1000"] = takeoff * 1e3 / runs / elements * 1000;
    state.counters["read_ms_per_1000"] = read * 1e3 / runs / elements * 1000;
}
BENCHMARK(BM_MeshedSteelFrameTakeoff)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
