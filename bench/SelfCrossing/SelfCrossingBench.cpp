// Whether a solid given by its faces crosses itself, against the parsing of that solid, on one
// anchor channel of 2,048 triangles (its two end faces 512 triangles each in one plane, fanned
// out from a few corners): the parsing is the model's text to the solid's vertices and faces and
// the solid made of them; the test is the one the reader asks of every solid given by faces (the
// meshes it keeps are forgotten before each run, untimed). The whole reading of the model, which
// does both, is timed too, and so is the reading of a model of 50 such channels set apart (a
// steel building's parts) beside the test of their 50 solids alone: the reading without the test
// is the difference.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Host/ElementModel/QTKElementDrawObj.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"
#include "Host/VRM/Geometry3d/VRMSelfCrossing3d.h"
#include "Host/VRM/Geometry3d/VRMSolidTriangles3d.h"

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

std::unique_ptr<TVRMPolyhedron3d> SolidOf(const nlohmann::json& solid)
{
    TQTKSolidData data;
    for (const nlohmann::json& p : solid.at("vertices"))
        data.vertices.push_back({p.at(0).get<double>(), p.at(1).get<double>(), p.at(2).get<double>()});
    for (const nlohmann::json& f : solid.at("faces"))
        data.faces.push_back(f.get<std::vector<int>>());
    return BuildSolidFromData(data);
}

std::unique_ptr<TVRMPolyhedron3d> ParseChannel()
{
    return SolidOf(nlohmann::json::parse(ChannelText()).at("elements").at(0).at("solid"));
}

// The channel's model with its solid turned by 37.3 degrees about the vertical and moved.
const std::string& TurnedChannelText()
{
    static const std::string text = [] {
        nlohmann::json root = nlohmann::json::parse(ChannelText());
        const double angle = 37.3 * std::acos(-1.0) / 180, c = std::cos(angle), s = std::sin(angle);
        for (nlohmann::json& p : root.at("elements").at(0).at("solid").at("vertices")) {
            const double x = p[0].get<double>(), y = p[1].get<double>();
            p[0] = 1234.5 + c * x - s * y;
            p[1] = -678.25 + s * x + c * y;
            p[2] = p[2].get<double>() + 150.0;
        }
        return root.dump();
    }();
    return text;
}

std::unique_ptr<TVRMPolyhedron3d> ParseTurnedChannel()
{
    return SolidOf(nlohmann::json::parse(TurnedChannelText()).at("elements").at(0).at("solid"));
}

constexpr int kChannels = 50;

// The model of the channel with 49 more copies of it, each 500 further along x.
const nlohmann::json& ChannelsModel()
{
    static const nlohmann::json model = [] {
        nlohmann::json root = nlohmann::json::parse(ChannelText());
        const nlohmann::json channel = root.at("elements").at(0);
        nlohmann::json& elements = root.at("elements");
        elements = nlohmann::json::array();
        for (int i = 0; i < kChannels; ++i) {
            nlohmann::json copy = channel;
            copy["id"] = channel.at("id").get<int>() + i;
            for (nlohmann::json& p : copy.at("solid").at("vertices"))
                p[0] = p[0].get<double>() + 500.0 * i;
            elements.push_back(std::move(copy));
        }
        return root;
    }();
    return model;
}

// The test the reader asks of each solid, the meshes it keeps forgotten before each run (untimed).
void TimeCrossings(benchmark::State& state, const std::vector<std::unique_ptr<TVRMPolyhedron3d>>& solids)
{
    for (auto _ : state) {
        state.PauseTiming();
        vrm3d::ForgetKeptMeshes();
        state.ResumeTiming();
        for (const auto& solid : solids) {
            int first = -1, second = -1;
            benchmark::DoNotOptimize(FindCrossingFaces(*solid, first, second));
        }
    }
}

std::vector<std::unique_ptr<TVRMPolyhedron3d>> One(std::unique_ptr<TVRMPolyhedron3d> solid)
{
    std::vector<std::unique_ptr<TVRMPolyhedron3d>> solids;
    solids.push_back(std::move(solid));
    return solids;
}

void BM_ParseAnchorChannel(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseChannel());
}
BENCHMARK(BM_ParseAnchorChannel)->Unit(benchmark::kMicrosecond);

void BM_AnchorChannelCrossesItself(benchmark::State& state)
{
    TimeCrossings(state, One(ParseChannel()));
}
BENCHMARK(BM_AnchorChannelCrossesItself)->Unit(benchmark::kMicrosecond);

void BM_ParseTurnedChannel(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseTurnedChannel());
}
BENCHMARK(BM_ParseTurnedChannel)->Unit(benchmark::kMicrosecond);

// The turned channel is no member drawn along an axis: the whole test is the general one.
void BM_TurnedChannelCrossesItself(benchmark::State& state)
{
    std::vector<std::unique_ptr<TVRMPolyhedron3d>> solids = One(ParseTurnedChannel());
    if (vrm3d::MemberCrossesNowhere(*solids.front(), vrm3d::ExactTurn)) {
        state.SkipWithError("the turned channel is read as a member drawn along an axis");
        return;
    }
    TimeCrossings(state, solids);
}
BENCHMARK(BM_TurnedChannelCrossesItself)->Unit(benchmark::kMicrosecond);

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

void BM_ReadChannelsModel(benchmark::State& state)
{
    const std::string text = ChannelsModel().dump();
    for (auto _ : state) {
        state.PauseTiming();
        vrm3d::ForgetKeptMeshes();
        state.ResumeTiming();
        benchmark::DoNotOptimize(TQTKElementModel::LoadFromText(text, "."));
    }
}
BENCHMARK(BM_ReadChannelsModel)->Unit(benchmark::kMillisecond);

// The test the reader asks of the 50 channels' solids, alone.
void BM_ChannelsCrossThemselves(benchmark::State& state)
{
    std::vector<std::unique_ptr<TVRMPolyhedron3d>> solids;
    for (const nlohmann::json& e : ChannelsModel().at("elements"))
        solids.push_back(SolidOf(e.at("solid")));
    TimeCrossings(state, solids);
}
BENCHMARK(BM_ChannelsCrossThemselves)->Unit(benchmark::kMillisecond);

}  // namespace
