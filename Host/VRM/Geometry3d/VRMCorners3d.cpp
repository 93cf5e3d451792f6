// Corners of a solid's faces by index, and edges keyed by two such indexes.
#include <bit>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"

namespace vrm3d {

// Gives each distinct corner position of a solid one index through a hash table, and lists those
// indexes loop by loop in face order. SortEdgeKeys orders 64-bit keys made of two such indexes by
// counting, in time linear in keys and corners. A corner that is not finite ends the indexing with
// false and leaves the outputs partly filled.
bool IndexCorners(const TVRMPolyhedron3d& solid, std::vector<TVRMPoint3d>& points, std::vector<uint32_t>& corners)
{
    points.clear();
    corners.clear();
    size_t count = 0;
    for (const auto& face : solid.GetFaces())
        for (const auto& loop : face.GetLoops())
            count += loop.size();
    corners.reserve(count);
    // Open addressed: a slot holds a corner's index + 1; twice as many slots as corners at least.
    const size_t slots = std::bit_ceil(2 * count + 2);
    std::vector<uint32_t> table(slots, 0);
    const TTripleHash hash;
    for (const auto& face : solid.GetFaces())
        for (const auto& loop : face.GetLoops())
            for (const TVRMPoint3d& p : loop) {
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                    return false;
                size_t slot = hash(std::make_tuple(p.x, p.y, p.z)) & (slots - 1);
                while (table[slot] != 0) {
                    const TVRMPoint3d& q = points[table[slot] - 1];
                    if (q.x == p.x && q.y == p.y && q.z == p.z)
                        break;
                    slot = (slot + 1) & (slots - 1);
                }
                if (table[slot] == 0) {
                    points.push_back(p);
                    table[slot] = static_cast<uint32_t>(points.size());
                }
                corners.push_back(table[slot] - 1);
            }
    return true;
}

void SortEdgeKeys(std::vector<uint64_t>& keys, size_t corners)
{
    std::vector<uint64_t> sorted(keys.size());
    std::vector<uint32_t> start(corners + 1);
    // Low half first: each pass is stable, so keys with equal high halves keep their low order.
    // Both halves must be below `corners`.
    for (const int shift : {0, 32}) {
        std::fill(start.begin(), start.end(), 0);
        for (uint64_t key : keys)
            ++start[((key >> shift) & 0xffffffffu) + 1];
        // Halves 2, 0, 2 with 3 corners: counts 0, 1, 0, 2 become starts 0, 1, 1, 3.
        for (size_t i = 0; i < corners; ++i)
            start[i + 1] += start[i];
        for (uint64_t key : keys)
            sorted[start[(key >> shift) & 0xffffffffu]++] = key;
        keys.swap(sorted);
    }
}

}  // namespace vrm3d
