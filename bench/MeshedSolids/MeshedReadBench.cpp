// Reading steel members given as triangle meshes (SteelSections.h) of growing size: a model of a
// column and a beam sloping over its top, of a hollow section, an angle or a channel, each
// member's section rounded at its corners in more facets from run to run. Each member is checked
// for crossing itself, and given the shape it shows (its sections level by level) and its faces'
// roles. The meshes the reader's check keeps are forgotten before each run (untimed).
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <string>

#include "Host/ElementModel/QTKElementModel.h"
#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"
#include "bench/MeshedSolids/SteelSections.h"

namespace {

// The processor time of this thread (the model is read on it alone), as the machine's other
// work does not count.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The text of a model of one storey with two steel members of one section given as triangle
// meshes: a column 3 m high, and a beam sloping over its top, reaching 40 into it.
std::string MeshedMembersText(const steel::TStrip& section)
{
    std::string text = R"({"project": {"Name": "steel"}, "floors": [)"
                       R"({"ID": 1, "StructuralElevation": 0, "Height": 8}], "elements": [)";
    char number[80];
    const auto member = [&](int id, int type, const steel::TMesh& mesh) {
        text += (id > 1 ? "," : "") + std::string(R"({"id": )") + std::to_string(id) + R"(, "type": )" +
                std::to_string(type) + R"(, "floor": 1, "props": {"Material": "steel"}, "solid": {"vertices": [)";
        for (size_t i = 0; i < mesh.points.size(); ++i) {
            const TVRMPoint3d& p = mesh.points[i];
            std::snprintf(number, sizeof number, "%.17g,%.17g,%.17g", p.x, p.y, p.z);
            text += (i > 0 ? ",[" : "[") + std::string(number) + "]";
        }
        text += R"(], "faces": [)";
        for (size_t i = 0; i < mesh.triangles.size(); ++i) {
            const auto& t = mesh.triangles[i];
            text += (i > 0 ? ",[" : "[") + std::to_string(t[0]) + "," + std::to_string(t[1]) + "," +
                    std::to_string(t[2]) + "]";
        }
        text += "]}}";
    };
    member(1, 25, steel::Extruded(section, {0, 0, 0}, {0, 0, 1}, 3000));
    const TVRMPoint3d from{40, 20, 2970}, to{-2960, -180, 3470};
    const TVRMVector3d along = to - from;
    member(2, 15, steel::Extruded(section, from, along.Unit(), along.Length()));
    return text + "]}";
}

// Reading that model (its members checked for crossing themselves, their faces given roles) for
// members of about `state.range(0)` corners: "vertices" is the number of each member's corners,
// "ms_per_member" the processor time per member. It grows faster than the number of corners (about
// threefold for twice as many): the sloped beam's shape is read off its sections at every level its
// ends' corners lie at, and each of those levels crosses every long face of the member.
void ReadMeshedMembers(benchmark::State& state, steel::TStrip (*section)(int vertices))
{
    const steel::TStrip strip = section(static_cast<int>(state.range(0)));
    const std::string text = MeshedMembersText(strip);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vrm3d::ForgetKeptMeshes();
        state.ResumeTiming();
        const double start = ThreadSeconds();
        Ref<TQTKElementModel> model = TQTKElementModel::LoadFromText(text, ".");
        seconds += ThreadSeconds() - start;
        state.PauseTiming();
        model = nullptr;
        state.ResumeTiming();
    }
    state.counters["vertices"] = static_cast<double>(4 * strip.outer.size());
    state.counters["ms_per_member"] = seconds * 1e3 / static_cast<double>(state.iterations()) / 2;
}

// Sections of about `vertices` corners as members: a hollow section has 16 per facet of its
// corners' rounding (and 16 more), an angle 4 (and 12 more), a channel 8 (and 16 more).
steel::TStrip HollowOf(int vertices)
{
    return steel::Hollow(vertices / 16 - 1);
}

steel::TStrip AngleOf(int vertices)
{
    return steel::Angle(vertices / 4 - 3);
}

steel::TStrip ChannelOf(int vertices)
{
    return steel::Channel((vertices - 16) / 8);
}

void BM_ReadMeshedHollow(benchmark::State& state)
{
    ReadMeshedMembers(state, HollowOf);
}
BENCHMARK(BM_ReadMeshedHollow)->RangeMultiplier(2)->Range(128, 2048)->Unit(benchmark::kMillisecond);

void BM_ReadMeshedAngle(benchmark::State& state)
{
    ReadMeshedMembers(state, AngleOf);
}
BENCHMARK(BM_ReadMeshedAngle)->RangeMultiplier(2)->Range(128, 2048)->Unit(benchmark::kMillisecond);

void BM_ReadMeshedChannel(benchmark::State& state)
{
    ReadMeshedMembers(state, ChannelOf);
}
BENCHMARK(BM_ReadMeshedChannel)->RangeMultiplier(2)->Range(128, 2048)->Unit(benchmark::kMillisecond);

}  // namespace
