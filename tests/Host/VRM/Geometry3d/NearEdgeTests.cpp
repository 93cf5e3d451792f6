// The search for the corners that may lie on the edges of other faces (where a face is split into
// pieces of one plane, a corner of one piece on the edge of its neighbour), against every point
// looked at for every edge: each point the triangulation takes onto an edge is found, and none
// found lies far from its edge. Points lie on edges, a hair off them (within, at and just beyond
// the tolerance, in and out of the face's plane), near and beyond their ends; edges are short,
// along an axis or slanting, and long across a face fanned out from one corner over many
// corners. Each as given, turned a quarter about two axes and moved 10 km, and turned about a
// slanting axis and moved 10 km.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Geometry3dTestUtils.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMSolidTriangles3d.h"

namespace {

using vrm3d::kOnEdgeTol;

struct TFixture {
    std::vector<TVRMPoint3d> points;
    std::vector<std::vector<int>> faces;  // loops of corners
    std::vector<int> rep;                 // per point the point it is taken as (itself, or an earlier one)
};

int Add(TFixture& f, const TVRMPoint3d& p)
{
    f.points.push_back(p);
    f.rep.push_back(static_cast<int>(f.points.size()) - 1);
    return static_cast<int>(f.points.size()) - 1;
}

TFixture Fixture()
{
    TFixture f;
    // A slab's top at z = 0: a strip 1200 x 400 in one face, and beside it three pieces of 400 x
    // 400 whose corners lie on the strip's long edge.
    const int a = Add(f, {0, 0, 0}), b = Add(f, {1200, 0, 0}), c = Add(f, {1200, 400, 0}), d = Add(f, {0, 400, 0});
    f.faces.push_back({a, b, c, d});
    int prev = d, prevFar = Add(f, {0, 800, 0});
    for (int i = 1; i <= 3; ++i) {
        const int near = i == 3 ? c : Add(f, {400.0 * i, 400, 0});
        const int far = Add(f, {400.0 * i, 800, 0});
        f.faces.push_back({prev, near, far, prevFar});
        prev = near, prevFar = far;
    }
    // The strip's side down to z = -300, split in two along its length: the corner of the split
    // on the bottom edge of the other half.
    const int down = Add(f, {0, 0, -300}), downEnd = Add(f, {1200, 0, -300}), mid = Add(f, {500, 0, -300});
    f.faces.push_back({a, down, mid, b});
    f.faces.push_back({mid, downEnd, b});
    // Points a hair off the strip's long edge (y = 0) and its far edge (y = 400): across the edge
    // in its plane and out of it, at steps of the tolerance; near its ends and beyond them.
    const std::vector<double> offsets = {0, 0.5, 0.999, 1.0, 1.001, 1.5, 1.999, 2.0, 2.001, 2.5, 3.0, 10.0};
    const std::vector<double> along = {1e-9, 1e-8, 1.7e-7, 37.25, 400, 600.5, 1200 - 1.7e-7, 1200 - 1e-9, 1200 + 1e-8};
    for (double t : along)
        for (double k : offsets) {
            const double o = k * kOnEdgeTol;
            Add(f, {t, -o, 0});
            Add(f, {t, 0, o});
            Add(f, {t, o / std::sqrt(2.0), -o / std::sqrt(2.0)});
            Add(f, {t, 400 + o, 0});
        }
    // A point given twice: the second is taken as the first and is no point of its own.
    const int twin = Add(f, {250, -0.5 * kOnEdgeTol, 0});
    f.rep[static_cast<size_t>(twin)] = twin - 1;
    // A face fanned out from one corner over 240 corners of a circle: long edges, each across
    // many corners.
    const int centre = static_cast<int>(f.points.size());
    for (int k = 0; k < 240; ++k) {
        const double angle = 2 * M_PI * k / 240;
        Add(f, {600 + 500 * std::cos(angle), 2000 + 500 * std::sin(angle), 0});
    }
    for (int k = 1; k + 1 < 240; ++k)
        f.faces.push_back({centre, centre + k, centre + k + 1});
    // On and a hair off some of the fan's edges: from its corner to corner k, at a share s along.
    for (int k : {1, 60, 119, 120, 121, 200, 238})
        for (double s : {1e-9, 0.25, 0.5, 0.999999999})
            for (double m : {0.0, 0.5, 1.0, 1.001, 2.5}) {
                const TVRMPoint3d& p = f.points[static_cast<size_t>(centre)];
                const TVRMPoint3d& q = f.points[static_cast<size_t>(centre + k)];
                const double dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
                const double o = m * kOnEdgeTol;
                Add(f, {p.x + s * dx - o * dy / len, p.y + s * dy + o * dx / len, 0});
                Add(f, {p.x + s * dx, p.y + s * dy, o});
            }
    // A slanting triangle, and points on and off its edges.
    const int s0 = Add(f, {-300, 100, 50}), s1 = Add(f, {700, 800, 350}), s2 = Add(f, {200, -500, 900});
    f.faces.push_back({s0, s1, s2});
    for (double s : {0.1, 0.5, 0.9})
        for (double m : {0.0, 0.9, 1.1, 2.5}) {
            const TVRMPoint3d &p = f.points[static_cast<size_t>(s0)], &q = f.points[static_cast<size_t>(s1)];
            Add(f, {p.x + s * (q.x - p.x), p.y + s * (q.y - p.y), p.z + s * (q.z - p.z) + m * kOnEdgeTol});
        }
    return f;
}

TVRMPoint3d Turn(const TVRMPoint3d& p, int form)
{
    if (form == 0)
        return p;
    if (form == 1)
        return {p.y + 1e7, p.z - 3e6, p.x + 2.5e5};
    // About a slanting axis, then moved 10 km.
    const TVRMPoint3d r = TurnedAboutSlant(p);
    return {r.x + 1e7, r.y - 7e5, r.z + 3e5};
}

}  // namespace

TEST(NearEdge, EveryPointOnAnEdgeIsFoundAndNoneFarFromIt)
{
    const TFixture fixture = Fixture();
    std::vector<uint64_t> keys;
    for (const auto& face : fixture.faces)
        for (size_t i = 0; i < face.size(); ++i) {
            const uint32_t p = static_cast<uint32_t>(face[i]), q = static_cast<uint32_t>(face[(i + 1) % face.size()]);
            keys.push_back(uint64_t{std::min(p, q)} << 32 | std::max(p, q));
        }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE("form " + std::to_string(form));
        std::vector<TVRMPoint3d> points;
        double scale = 0;
        for (const auto& p : fixture.points) {
            points.push_back(Turn(p, form));
            scale =
                std::max({scale, std::fabs(points.back().x), std::fabs(points.back().y), std::fabs(points.back().z)});
        }
        const std::vector<std::pair<uint64_t, int>> near = vrm3d::NearEdgePoints(points, fixture.rep, keys);
        const std::set<std::pair<uint64_t, int>> found(near.begin(), near.end());
        EXPECT_EQ(found.size(), near.size()) << "a point found twice for one edge";
        int onEdges = 0;
        for (uint64_t key : keys) {
            const int ia = static_cast<int>(key >> 32), ib = static_cast<int>(key & 0xffffffffu);
            const TVRMPoint3d &a = points[static_cast<size_t>(ia)], &b = points[static_cast<size_t>(ib)];
            const TVRMVector3d d = b - a;
            const double len2 = d.InnerProduct(d);
            for (int k = 0; k < static_cast<int>(points.size()); ++k) {
                if (k == ia || k == ib || fixture.rep[static_cast<size_t>(k)] != k)
                    continue;
                // As the triangulation takes a point onto an edge.
                const double t = (points[static_cast<size_t>(k)] - a).InnerProduct(d) / len2;
                if (t > 0 && t < 1 && (a + d * t).IsEqualTo(points[static_cast<size_t>(k)], kOnEdgeTol)) {
                    ++onEdges;
                    EXPECT_TRUE(found.count({key, k})) << "point " << k << " on the edge from " << ia << " to " << ib;
                }
            }
        }
        EXPECT_GT(onEdges, 300);
        // Each point found lies within a few times the tolerance of its edge (with the rounding of
        // coordinates of the model's size), and is none of the edge's corners nor a point taken
        // as another.
        for (const auto& [key, k] : near) {
            const int ia = static_cast<int>(key >> 32), ib = static_cast<int>(key & 0xffffffffu);
            ASSERT_TRUE(std::binary_search(keys.begin(), keys.end(), key));
            EXPECT_NE(k, ia);
            EXPECT_NE(k, ib);
            EXPECT_EQ(fixture.rep[static_cast<size_t>(k)], k);
            const TVRMPoint3d &a = points[static_cast<size_t>(ia)], &b = points[static_cast<size_t>(ib)];
            const TVRMVector3d d = b - a;
            const double t =
                std::clamp((points[static_cast<size_t>(k)] - a).InnerProduct(d) / d.InnerProduct(d), 0.0, 1.0);
            EXPECT_LE((a + d * t).DistanceTo(points[static_cast<size_t>(k)]), 3 * kOnEdgeTol + 2e-12 * scale)
                << "point " << k << " found for the edge from " << ia << " to " << ib;
        }
    }
}
