// Fingerprints of every boolean result of the generated frame (square and round columns): a
// hash of each result's faces bit for bit (planes, loops, tags, circles, arc measures), its
// volume and area, a zero of either sign as 0; then the same of every timed pair's deduction.
// A change meant to speed the booleans up must print the same lines.
//
// Then the sloped sweep (SlopedSweep.h), one line per group: a few thousand generated deductions
// from sloped slabs (rectangles, L and U plans, a plan with a hole; 1:4, 1:20, 1:100 along x or
// y, rising or falling) by boxes through them, from below and from above into them; from
// gradient beams by sloped slabs flush with their top, under their bottom or over part of them;
// chains two and three deep (each step deducts from the last result); and boxes that touch a
// sloped slab on a face, an edge or a corner or miss it. Each line gives the booleans, how many
// returned false, how many the prism paths alone take (BooleanOperate again on a copy of the
// step's input with TVRMBooleanPath::Prism; a pair whose boxes do not meet counts as taken: no
// engine runs), the sum of the results' volumes and a hash of every result (the prism count is
// not in the hash).
//
//   geometry3d_boolean_check              prints the booleans, failures and hashes per frame
//   geometry3d_boolean_check round N      deducts the round frame N times (for a profiler)
//   geometry3d_boolean_check square N     the same with square columns
//   geometry3d_boolean_check pair K N     deducts the benchmark's pair K N times (for a profiler)
//   geometry3d_boolean_check sweep N      runs the sloped sweep's deductions N times (for a profiler)
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/Geometry3d/BenchPairs.h"
#include "bench/Geometry3d/BuildingFrame.h"
#include "bench/Geometry3d/SlopedSweep.h"

namespace {

using namespace geometry3d_bench;

class THash {
public:
    void Add(const void* data, size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            h_ = (h_ ^ p[i]) * 0x100000001B3ull;
    }
    void Add(double v)
    {
        v += 0.0;  // -0 as 0: corefinement gives a normal's zero either sign with the heap's layout
        Add(&v, sizeof v);
    }
    void Add(int64_t v) { Add(&v, sizeof v); }
    void Add(const TVRMPoint3d& p)
    {
        Add(p.x);
        Add(p.y);
        Add(p.z);
    }
    uint64_t Value() const { return h_; }

private:
    uint64_t h_ = 0xCBF29CE484222325ull;
};

void AddSolid(THash& h, const TVRMPolyhedron3d& s, bool done)
{
    h.Add(int64_t{done});
    h.Add(int64_t{s.GetFaceCount()});
    for (const auto& f : s.GetFaces()) {
        h.Add(f.GetPlane().GetNormal());
        h.Add(f.GetPlane().GetBasePoint());
        h.Add(int64_t{f.GetTag()});
        h.Add(f.GetArcArea());
        h.Add(f.GetArcVolume());
        if (const auto& arc = f.GetArc()) {
            h.Add(arc->centre);
            h.Add(arc->axis);
            h.Add(arc->radius);
            h.Add(arc->sweep);
            h.Add(arc->chord);
        } else {
            h.Add(int64_t{-1});
        }
        h.Add(int64_t{f.GetLoopCount()});
        for (const auto& l : f.GetLoops()) {
            h.Add(int64_t(l.size()));
            for (const auto& p : l)
                h.Add(p);
        }
    }
    for (int32_t d : s.GetData())
        h.Add(int64_t{d});
    h.Add(s.GetVolume());
    h.Add(s.GetSurfaceArea());
}

// Every step of every case of a sweep group, hashed in order.
void CheckGroup(const sweep::Group& group)
{
    THash all;
    int64_t booleans = 0, failed = 0, prism = 0;
    double volume = 0;
    for (const sweep::Case& c : group.cases) {
        TVRMPolyhedron3d a = *c.subject;
        for (const sweep::Solid& cut : c.cuts) {
            TVRMPolyhedron3d copy = a;
            const bool done = TVRMNewPolyBooleanOperator::BooleanOperate(a, *cut, CVRMBoolSubtract);
            THash one;
            AddSolid(one, a, done);
            all.Add(int64_t(one.Value()));
            ++booleans;
            failed += done ? 0 : 1;
            volume += a.GetVolume();
            prism += TVRMNewPolyBooleanOperator::BooleanOperate(copy, *cut, CVRMBoolSubtract, TVRMBooleanPath::Prism);
        }
    }
    std::printf("%s: %" PRId64 " booleans, %" PRId64 " failed, %" PRId64
                " on the fast path, volume %.17g, hash %016" PRIx64 "\n",
                group.name, booleans, failed, prism, volume, all.Value());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "pair") == 0) {
        const Pair& pair = Pairs().at(static_cast<size_t>(std::atoi(argv[2])));
        const int rounds = std::atoi(argv[3]);
        const auto start = std::chrono::steady_clock::now();
        double volume = 0;
        for (int i = 0; i < rounds; ++i) {
            TVRMPolyhedron3d a = *pair.subject;
            TVRMNewPolyBooleanOperator::BooleanOperate(a, *pair.neighbour, CVRMBoolSubtract);
            volume += a.GetVolume();
        }
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s: %.3f us per deduction, volume %.6e\n", pair.name, us / rounds, volume / rounds);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "sweep") == 0) {
        const std::vector<sweep::Group> groups = sweep::SlopedSweep();
        const int rounds = std::atoi(argv[2]);
        const auto start = std::chrono::steady_clock::now();
        double volume = 0;
        for (int i = 0; i < rounds; ++i)
            for (const sweep::Group& g : groups)
                for (const sweep::Case& c : g.cases) {
                    TVRMPolyhedron3d a = *c.subject;
                    for (const sweep::Solid& cut : c.cuts) {
                        TVRMNewPolyBooleanOperator::BooleanOperate(a, *cut, CVRMBoolSubtract);
                        volume += a.GetVolume();
                    }
                }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("sweep: %.1f ms per round, volume %.6e\n", ms / rounds, volume / rounds);
        return 0;
    }
    if (argc == 3) {
        const Building b = MakeBuilding(std::strcmp(argv[1], "round") == 0);
        const int rounds = std::atoi(argv[2]);
        const auto start = std::chrono::steady_clock::now();
        double volume = 0;
        for (int i = 0; i < rounds; ++i)
            volume += DeductFrame(b, [](const TVRMPolyhedron3d&, bool) {});
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s: %.1f ms per round, volume %.6e\n", argv[1], ms / rounds, volume / rounds);
        return 0;
    }
    for (bool round : {false, true}) {
        const Building b = MakeBuilding(round);
        THash all;
        int64_t booleans = 0, failed = 0;
        const double volume = DeductFrame(b, [&](const TVRMPolyhedron3d& s, bool done) {
            THash one;
            AddSolid(one, s, done);
            all.Add(int64_t(one.Value()));
            ++booleans;
            failed += done ? 0 : 1;
        });
        std::printf("%s columns: %" PRId64 " booleans, %" PRId64 " failed, volume %.17g, hash %016" PRIx64 "\n",
                    round ? "round" : "square", booleans, failed, volume, all.Value());
    }
    for (const Pair& pair : Pairs()) {
        TVRMPolyhedron3d a = *pair.subject;
        const bool done = TVRMNewPolyBooleanOperator::BooleanOperate(a, *pair.neighbour, CVRMBoolSubtract);
        THash one;
        AddSolid(one, a, done);
        std::printf("pair %s: volume %.17g, hash %016" PRIx64 "\n", pair.name, a.GetVolume(), one.Value());
    }
    for (const sweep::Group& group : sweep::SlopedSweep())
        CheckGroup(group);
    return 0;
}
