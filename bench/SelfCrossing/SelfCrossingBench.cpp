// Whether a solid given by its faces crosses itself, against the parsing of that solid, on one
// anchor channel of 2,048 triangles (its two end faces 512 triangles each in one plane, fanned
// out from a few corners): the parsing is the model's text to the solid's vertices and faces and
// the solid made of them; the test is the one the reader asks of every solid given by faces (the
// meshes it keeps are forgotten before each run, untimed). The whole reading of the model, which
// does both, is timed too.
#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "Host/ElementModel/QTKElementDrawObj.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"
#include "Host/VRM/Geometry3d/VRMSelfCrossing3d.h"

namespace {

const std::string& ChannelText()
{
    static const std::string text = [] {
        std::ifstream in(std::string(QTK_SOLID_FIXTURES) + "/anchor-channel-read.json", std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }();
    return text;
}

std::unique_ptr<TVRMPolyhedron3d> ParseChannel()
{
    const nlohmann::json root = nlohmann::json::parse(ChannelText());
    const nlohmann::json& solid = root.at("elements").at(0).at("solid");
    TQTKSolidData data;
    for (const nlohmann::json& p : solid.at("vertices"))
        data.vertices.push_back({p.at(0).get<double>(), p.at(1).get<double>(), p.at(2).get<double>()});
    for (const nlohmann::json& f : solid.at("faces"))
        data.faces.push_back(f.get<std::vector<int>>());
    return BuildSolidFromData(data);
}

void BM_ParseAnchorChannel(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseChannel());
}
BENCHMARK(BM_ParseAnchorChannel)->Unit(benchmark::kMicrosecond);

void BM_AnchorChannelCrossesItself(benchmark::State& state)
{
    const std::unique_ptr<TVRMPolyhedron3d> solid = ParseChannel();
    for (auto _ : state) {
        state.PauseTiming();
        vrm3d::ForgetKeptMeshes();
        state.ResumeTiming();
        int first = -1, second = -1;
        benchmark::DoNotOptimize(FindCrossingFaces(*solid, first, second));
    }
}
BENCHMARK(BM_AnchorChannelCrossesItself)->Unit(benchmark::kMicrosecond);

// The triangles' own test, the planes of many triangles looked at as regions (1) or every pair
// of triangles whose boxes meet tested (0).
void BM_AnchorChannelTrianglesCross(benchmark::State& state)
{
    const std::unique_ptr<TVRMPolyhedron3d> solid = ParseChannel();
    for (auto _ : state)
        benchmark::DoNotOptimize(TrianglesCrossThemselves(*solid, state.range(0) != 0));
}
BENCHMARK(BM_AnchorChannelTrianglesCross)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ReadAnchorChannelModel(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        vrm3d::ForgetKeptMeshes();
        state.ResumeTiming();
        benchmark::DoNotOptimize(TQTKElementModel::LoadFromText(ChannelText(), "."));
    }
}
BENCHMARK(BM_ReadAnchorChannelModel)->Unit(benchmark::kMicrosecond);

}  // namespace
