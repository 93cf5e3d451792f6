// Corners of a solid's faces by index, and edges keyed by two such indexes.
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"

namespace vrm3d {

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
    const auto bits = [](double v) { return v == 0 ? uint64_t{0} : std::bit_cast<uint64_t>(v); };
    for (const auto& face : solid.GetFaces())
        for (const auto& loop : face.GetLoops())
            for (const TVRMPoint3d& p : loop) {
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                    return false;
                uint64_t h = bits(p.x) ^ (bits(p.y) * 0x9e3779b97f4a7c15ull) ^ (bits(p.z) * 0xc2b2ae3d27d4eb4full);
                h ^= h >> 29;
                h *= 0xbf58476d1ce4e5b9ull;
                size_t slot = static_cast<size_t>(h ^ (h >> 32)) & (slots - 1);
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
    for (const int shift : {0, 32}) {
        std::fill(start.begin(), start.end(), 0);
        for (uint64_t key : keys)
            ++start[((key >> shift) & 0xffffffffu) + 1];
        for (size_t i = 0; i < corners; ++i)
            start[i + 1] += start[i];
        for (uint64_t key : keys)
            sorted[start[(key >> shift) & 0xffffffffu]++] = key;
        keys.swap(sorted);
    }
}

}  // namespace vrm3d
