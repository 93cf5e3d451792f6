// Steel members given as a converter gives them (every face a triangle: each end cut into
// triangles, each side two), less one another where they meet in a corner: an angle, a channel
// and a hollow section column, each less a sloped member of its kind resting on its top corner,
// and the sloped member less the column; and a generated frame of such members, each sloped beam
// less the two columns it rests on, one after the other (a cut after a cut). The general boolean
// keeps its last answers and the meshes of the solids it met: they are forgotten before each run
// (untimed), so that every run works out what a take-off works out. Sizes in millimetres.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"

namespace {

using TFlat = std::pair<double, double>;

// A plate bent along a path of corners, its material on the left of the path and `t` thick, each
// corner rounded (radius r inside) in `facets` facets: the points of its outer and inner sides,
// pair by pair. A closed path (a hollow section) has no ends.
struct TStrip {
    std::vector<TFlat> outer, inner;
    bool closed = false;
};

TStrip Bent(const std::vector<TFlat>& path, bool closed, double t, double r, int facets)
{
    TStrip s;
    s.closed = closed;
    const size_t n = path.size();
    auto dir = [&](size_t i, size_t j) {
        const double dx = path[j].first - path[i].first, dy = path[j].second - path[i].second;
        const double l = std::hypot(dx, dy);
        return TFlat{dx / l, dy / l};
    };
    auto left = [](const TFlat& d) { return TFlat{-d.second, d.first}; };
    if (!closed) {
        const TFlat nl = left(dir(0, 1));
        s.outer.push_back(path[0]);
        s.inner.push_back({path[0].first + t * nl.first, path[0].second + t * nl.second});
    }
    for (size_t k = closed ? 0 : 1; k < (closed ? n : n - 1); ++k) {
        const TFlat n1 = left(dir((k + n - 1) % n, k)), n2 = left(dir(k, (k + 1) % n));
        const double big = r + t;
        const TFlat c{path[k].first + big * (n1.first + n2.first), path[k].second + big * (n1.second + n2.second)};
        const double a1 = std::atan2(-n1.second, -n1.first);
        double a2 = std::atan2(-n2.second, -n2.first);
        while (a2 < a1)
            a2 += 2 * std::acos(-1.0);
        for (int i = 0; i <= facets; ++i) {
            const double a = a1 + (a2 - a1) * i / facets;
            s.outer.push_back({c.first + big * std::cos(a), c.second + big * std::sin(a)});
            s.inner.push_back({c.first + r * std::cos(a), c.second + r * std::sin(a)});
        }
    }
    if (!closed) {
        const TFlat nl = left(dir(n - 2, n - 1));
        s.outer.push_back(path[n - 1]);
        s.inner.push_back({path[n - 1].first + t * nl.first, path[n - 1].second + t * nl.second});
    }
    return s;
}

TStrip Angle()
{
    return Bent({{0, 90}, {0, 0}, {90, 0}}, false, 8, 6, 3);
}

TStrip Channel()
{
    return Bent({{75, 150}, {0, 150}, {0, 0}, {75, 0}}, false, 8, 8, 3);
}

TStrip Hollow()
{
    return Bent({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true, 6, 6, 4);
}

// The strip extruded from `origin` along the unit direction `d` for `length`, its section in the
// plane of u and v (u x v = d), as triangles.
std::unique_ptr<TVRMPolyhedron3d> Member(const TStrip& s, const TVRMPoint3d& origin, const TVRMVector3d& d,
                                         double length)
{
    const TVRMVector3d u =
        (std::fabs(d.z) < 0.9 ? TVRMVector3d{0, 0, 1} : TVRMVector3d{1, 0, 0}).CrossProduct(d).Unit();
    const TVRMVector3d v = d.CrossProduct(u);
    // Placed as a converted building places them: far from the origin, turned in plan.
    const double c = std::cos(0.3), sn = std::sin(0.3);
    auto at = [&](const TFlat& p, double along) {
        const TVRMPoint3d q = origin + d * along + u * p.first + v * p.second;
        return TVRMPoint3d{-31259.86 + c * q.x - sn * q.y, 104803.3 + sn * q.x + c * q.y, 4000 + q.z};
    };
    std::vector<TVRMFace3d> faces;
    auto triangle = [&faces](const TVRMPoint3d& p, const TVRMPoint3d& q, const TVRMPoint3d& r) {
        faces.push_back(TVRMFace3d::FromLoop({p, q, r}));
    };
    // A quad p q r w counter-clockwise seen from outside, in two triangles.
    auto quad = [&](const TVRMPoint3d& p, const TVRMPoint3d& q, const TVRMPoint3d& r, const TVRMPoint3d& w) {
        triangle(p, q, r);
        triangle(p, r, w);
    };
    const size_t n = s.outer.size();
    const size_t pairs = s.closed ? n : n - 1;
    for (size_t k = 0; k < pairs; ++k) {
        const size_t j = (k + 1) % n;
        // The ends: the band between the two sides, seen from outside at each end.
        quad(at(s.outer[k], length), at(s.outer[j], length), at(s.inner[j], length), at(s.inner[k], length));
        quad(at(s.outer[k], 0), at(s.inner[k], 0), at(s.inner[j], 0), at(s.outer[j], 0));
        // The sides: the outer along the path, the inner back along it.
        quad(at(s.outer[k], 0), at(s.outer[j], 0), at(s.outer[j], length), at(s.outer[k], length));
        quad(at(s.inner[j], 0), at(s.inner[k], 0), at(s.inner[k], length), at(s.inner[j], length));
    }
    if (!s.closed) {  // the plate's two edges
        quad(at(s.inner[0], 0), at(s.outer[0], 0), at(s.outer[0], length), at(s.inner[0], length));
        quad(at(s.outer[n - 1], 0), at(s.inner[n - 1], 0), at(s.inner[n - 1], length), at(s.outer[n - 1], length));
    }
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
