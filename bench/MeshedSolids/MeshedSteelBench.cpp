// Steel members given as a converter gives them (SteelSections.h), less one another where they meet in a corner: an
// angle, a channel and a hollow section column, each less a sloped member of its kind resting on its top corner, and
// the sloped member less the column; and a generated frame of such members, each sloped beam less the two columns it
// rests on, one after the other (a cut after a cut). The general boolean keeps its last answers and the meshes of the
// solids it met: they are forgotten before each run (untimed), so that every run works out what a take-off works out.
// Sizes in millimetres.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "bench/MeshedSolids/SteelSections.h"

namespace {

using steel::TStrip;

TStrip Angle()
{
    return steel::Angle(3);
}

TStrip Channel()
{
    return steel::Channel(3);
}

TStrip Hollow()
{
    return steel::Hollow(4);
}

// The strip extruded from `origin` along the unit direction `d` for `length`, as triangles.
std::unique_ptr<TVRMPolyhedron3d> Member(const TStrip& s, const TVRMPoint3d& origin, const TVRMVector3d& d,
                                         double length)
{
    const steel::TMesh mesh = steel::Extruded(s, origin, d, length);
    std::vector<TVRMFace3d> faces;
    for (const auto& t : mesh.triangles)
        faces.push_back(TVRMFace3d::FromLoop({mesh.points[t[0]], mesh.points[t[1]], mesh.points[t[2]]}));
    return std::make_unique<TVRMPolyhedron3d>(std::move(faces));
}

std::unique_ptr<TVRMPolyhedron3d> Column(const TStrip& s, double x, double y, double height)
{
    return Member(s, {x, y, 0}, {0, 0, 1}, height);
}

// A member sloping from (x0, y0, z0) to (x1, y1, z1), its section's corner at the line.
std::unique_ptr<TVRMPolyhedron3d> Sloped(const TStrip& s, const TVRMPoint3d& from, const TVRMPoint3d& to)
{
    const TVRMVector3d d = to - from;
    return Member(s, from, d.Unit(), d.Length());
}

void Forget()
{
    vrm3d::TKeptBooleans::Instance().Clear();
    vrm3d::ForgetKeptMeshes();
}

// A column 3 m high and a member sloping over its top corner, reaching 40 into it and 30 below
// its top.
std::pair<std::unique_ptr<TVRMPolyhedron3d>, std::unique_ptr<TVRMPolyhedron3d>> CornerPair(const TStrip& s)
{
    return {Column(s, 0, 0, 3000), Sloped(s, {40, 20, 2970}, {-2960, -180, 3470})};
}

// The column less the member (`columnFirst`), or the member less the column.
void Subtract(benchmark::State& state, TStrip (*section)(), bool columnFirst)
{
    const auto [column, beam] = CornerPair(section());
    const TVRMPolyhedron3d &a = columnFirst ? *column : *beam, &b = columnFirst ? *beam : *column;
    for (auto _ : state) {
        state.PauseTiming();
        Forget();
        TVRMPolyhedron3d result;
        state.ResumeTiming();
        if (TVRMNewPolyBooleanOperator::BooleanOperate(a, b, CVRMBoolSubtract, result) == TVRMBooleanOutcome::Failed)
            state.SkipWithError("the subtraction failed");
    }
}

void BM_ColumnLessSlopedMember(benchmark::State& state, TStrip (*section)())
{
    Subtract(state, section, true);
}

void BM_SlopedMemberLessColumn(benchmark::State& state, TStrip (*section)())
{
    Subtract(state, section, false);
}

BENCHMARK_CAPTURE(BM_ColumnLessSlopedMember, angle, Angle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ColumnLessSlopedMember, channel, Channel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ColumnLessSlopedMember, hollow, Hollow)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SlopedMemberLessColumn, angle, Angle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SlopedMemberLessColumn, channel, Channel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SlopedMemberLessColumn, hollow, Hollow)->Unit(benchmark::kMillisecond);

// A row of columns 4 m apart (angle, channel, hollow in turn), each pair joined by a member of
// the first one's kind sloping up 500 from one top to the next, reaching 40 into each: each
// member less its two columns, one after the other. "elements" counts columns and members;
// "ms_per_1000" is the time per 1,000 of them.
void BM_SlopedFrame(benchmark::State& state)
{
    const int columns = static_cast<int>(state.range(0));
    TStrip (*const sections[])() = {Angle, Channel, Hollow};
    std::vector<std::unique_ptr<TVRMPolyhedron3d>> posts, beams;
    for (int i = 0; i < columns; ++i)
        posts.push_back(Column(sections[i % 3](), 4000.0 * i, 0, 3000 + 500.0 * (i % 2)));
    for (int i = 0; i + 1 < columns; ++i) {
        const double z0 = 2970 + 500.0 * (i % 2), z1 = 2970 + 500.0 * ((i + 1) % 2);
        beams.push_back(Sloped(sections[i % 3](), {4000.0 * i + 20, -70, z0}, {4000.0 * (i + 1) + 40, -70, z1}));
    }
    int failed = 0;
    double seconds = 0, removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Forget();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < beams.size(); ++i) {
            TVRMPolyhedron3d beam = *beams[i];
            for (size_t k : {i, i + 1})
                failed += !TVRMNewPolyBooleanOperator::BooleanOperate(beam, *posts[k], CVRMBoolSubtract);
            removed += beams[i]->GetVolume() - beam.GetVolume();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double elements = static_cast<double>(posts.size() + beams.size());
    state.counters["elements"] = elements;
    state.counters["failed"] = failed;
    state.counters["removed_cm3"] = removed / static_cast<double>(state.iterations()) * 1e-3;
    state.counters["ms_per_1000"] = seconds * 1e3 / static_cast<double>(state.iterations()) / elements * 1000;
}
BENCHMARK(BM_SlopedFrame)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
