// Deductions (subject solid minus neighbour) on typical element pairs: the
// automatic path (what the calculators use) against plain CGAL corefinement on
// triangle meshes of the same solids, measured in the same run in interleaved
// rounds. Counters per pair: the medians of each round's time per deduction
// (fast_us, plain_us), the median of the per-round ratios (x_plain), and the
// volumes: the fast result's planar volume must equal the corefinement's
// (rel_diff); for round members `volume` adds the facets' analytic segments.
// `plain_ok` is 0 where plain corefinement refuses the pair (a beam whose top
// edge lies on a sloped slab's edge): it has no volume to compare, and its
// time is that of the refusal.
//
// The building benchmark deducts every slab's corner columns and edge beams
// and every beam's end columns in a generated frame of about 5,000 elements,
// with square and with round columns in interleaved rounds (median of the
// per-round ratios).
#include <benchmark/benchmark.h>

// The library's exact tests and constructions, before the engine's headers use them.
#include "Host/VRM/Geometry3d/VRMExactProjection3d.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/triangulate_faces.h>
#include <CGAL/Surface_mesh.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "bench/Geometry3d/BenchPairs.h"
#include "bench/Geometry3d/BuildingFrame.h"

namespace {

using namespace geometry3d_bench;
namespace PMP = CGAL::Polygon_mesh_processing;
using EK = CGAL::Exact_predicates_exact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<EK::Point_3>;
using Clock = std::chrono::steady_clock;

Mesh ToTriangles(const TVRMPolyhedron3d& solid)
{
    // Shared corners welded so that the mesh is closed.
    Mesh welded;
    std::map<std::tuple<double, double, double>, Mesh::Vertex_index> index;
    for (const auto& f : solid.GetFaces()) {
        std::vector<Mesh::Vertex_index> ring;
        for (const auto& p : f.GetLoop(0)) {
            auto [it, added] = index.emplace(std::make_tuple(p.x, p.y, p.z), Mesh::Vertex_index());
            if (added)
                it->second = welded.add_vertex(EK::Point_3(p.x, p.y, p.z));
            ring.push_back(it->second);
        }
        welded.add_face(ring);
    }
    PMP::triangulate_faces(welded);
    return welded;
}

// One deduction by plain corefinement: the volume of subject minus neighbour, and whether the
// engine gave a result.
std::pair<double, bool> PlainDeduct(const Mesh& subject, const Mesh& neighbour)
{
    Mesh a = subject, b = neighbour, out;
    const bool done = PMP::corefine_and_compute_difference(a, b, out);
    return {CGAL::to_double(PMP::volume(out)), done};
}

// The volume of the planar faces alone (what a triangle mesh of the solid holds).
double PlanarVolume(const TVRMPolyhedron3d& solid)
{
    if (!solid.HasFaces())
        return 0;
    const TVRMPoint3d origin = solid.GetFace(0).GetLoop(0)[0];
    double v = 0;
    for (const auto& f : solid.GetFaces())
        v += (f.GetLoop(0)[0] - origin).InnerProduct(f.GetAreaVector()) / 3;
    return v;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each benchmark iteration is one round: a batch of fast deductions, then a batch of plain
// ones, of about the same wall time.
void BM_DeductFastVsPlain(benchmark::State& state)
{
    const Pair& pair = Pairs()[state.range(0)];
    state.SetLabel(pair.name);
    const Mesh subject = ToTriangles(*pair.subject), neighbour = ToTriangles(*pair.neighbour);
    std::vector<double> fast, plain, ratio;
    double volume = 0, planar = 0, plainVolume = 0;
    bool plainDone = true;
    for (auto _ : state) {
        constexpr int kFast = 200, kPlain = 5;
        auto start = Clock::now();
        for (int i = 0; i < kFast; ++i) {
            TVRMPolyhedron3d a = *pair.subject;
            TVRMNewPolyBooleanOperator::BooleanOperate(a, *pair.neighbour, CVRMBoolSubtract);
            volume = a.GetVolume();
            planar = PlanarVolume(a);
            benchmark::DoNotOptimize(volume);
        }
        const double f = Seconds(start) / kFast;
        start = Clock::now();
        for (int i = 0; i < kPlain; ++i) {
            std::tie(plainVolume, plainDone) = PlainDeduct(subject, neighbour);
            benchmark::DoNotOptimize(plainVolume);
        }
        const double p = Seconds(start) / kPlain;
        fast.push_back(f * 1e6);
        plain.push_back(p * 1e6);
        ratio.push_back(p / f);
    }
    state.counters["fast_us"] = Median(fast);
    state.counters["plain_us"] = Median(plain);
    state.counters["x_plain"] = Median(ratio);
    state.counters["volume"] = volume;
    state.counters["rel_diff"] = std::fabs(planar - plainVolume) / std::max(1.0, std::fabs(plainVolume));
    state.counters["plain_ok"] = plainDone ? 1 : 0;
}

BENCHMARK(BM_DeductFastVsPlain)->DenseRange(0, 21)->Iterations(9)->Unit(benchmark::kMillisecond);

struct BuildingRun {
    double seconds = 0, volume = 0;
    size_t booleans = 0, failed = 0;
};

// Every slab less its corner columns and edge beams, every beam less its end columns.
BuildingRun DeductAll(const Building& b)
{
    BuildingRun run;
    const auto start = Clock::now();
    run.volume = DeductFrame(b, [&run](const TVRMPolyhedron3d&, bool done) {
        ++run.booleans;
        run.failed += done ? 0 : 1;
    });
    run.seconds = Seconds(start);
    return run;
}

// Each iteration is one round: the frame with square columns, then with round ones. Counters:
// the medians of the rounds' times (square_ms, round_ms) and of the per-round ratios
// (x_square: round over square; the figure to keep within 2).
void BM_BuildingDeductions(benchmark::State& state)
{
    const Building square = MakeBuilding(false), round = MakeBuilding(true);
    std::vector<double> squareMs, roundMs, ratio;
    BuildingRun s, r;
    for (auto _ : state) {
        s = DeductAll(square);
        r = DeductAll(round);
        benchmark::DoNotOptimize(s.volume + r.volume);
        squareMs.push_back(s.seconds * 1e3);
        roundMs.push_back(r.seconds * 1e3);
        ratio.push_back(r.seconds / s.seconds);
    }
    state.counters["elements"] = static_cast<double>(round.Elements());
    state.counters["booleans"] = static_cast<double>(r.booleans);
    state.counters["failed"] = static_cast<double>(s.failed + r.failed);
    state.counters["square_ms"] = Median(squareMs);
    state.counters["round_ms"] = Median(roundMs);
    state.counters["x_square"] = Median(ratio);
    state.counters["square_m3"] = s.volume * 1e-9;
    state.counters["round_m3"] = r.volume * 1e-9;
}

BENCHMARK(BM_BuildingDeductions)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
