// Whether a solid's surface crosses itself: the test the model reader asks of every solid given
// by its faces.
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/box_intersection_d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "Host/VRM/Geometry3d/VRMSelfCrossing3d.h"
#include "Host/VRM/Geometry3d/VRMSolidTriangles3d.h"

namespace vrm3d {

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using IK = CGAL::Exact_predicates_inexact_constructions_kernel;
using PlainMesh = CGAL::Surface_mesh<IK::Point_3>;

// The triangles as a mesh; false when they make no closed surface.
bool Assemble(const TTriangles& triangles, PlainMesh& mesh)
{
    for (const TVRMPoint3d& p : triangles.points)
        mesh.add_vertex(IK::Point_3(p.x, p.y, p.z));
    for (const auto& [i, j, k] : triangles.corners)
        if (mesh.add_face(PlainMesh::Vertex_index(i), PlainMesh::Vertex_index(j), PlainMesh::Vertex_index(k)) ==
            PlainMesh::null_face())
            return false;
    return !mesh.is_empty() && CGAL::is_closed(mesh);
}

// Whether the surface of a closed triangle mesh crosses itself, the answer of
// PMP::does_self_intersect: two triangles meet other than along the edge or at the corner they
// share, or a triangle has no area. A steel member given by its triangles has end faces of
// hundreds of triangles in one plane, and long triangles that touch them only along that plane:
// such pairs, which the general test takes one by one with exact numbers, are told apart first
// in the plane (a line of it that separates them); a pair not told apart so goes to the general
// test.
bool CrossesItself(const PlainMesh& mesh, bool byRegions = true)
{
    using TFace = PlainMesh::Face_index;
    using TPoint = IK::Point_3;
    const size_t faceCount = mesh.number_of_faces();
    std::vector<std::array<uint32_t, 3>> corners(faceCount);
    for (TFace f : mesh.faces()) {
        const auto h = mesh.halfedge(f);
        corners[f] = {static_cast<uint32_t>(mesh.target(h)), static_cast<uint32_t>(mesh.target(mesh.next(h))),
                      static_cast<uint32_t>(mesh.source(h))};
    }
    const auto point = [&mesh](uint32_t v) -> const TPoint& { return mesh.point(PlainMesh::Vertex_index(v)); };
    // A point of a plane as seen along an axis the plane does not run along.
    const auto flat = [](int axis, const TPoint& p) {
        return IK::Point_2(axis == 0 ? p.y() : p.x(), axis == 2 ? p.y() : p.z());
    };
    for (const auto& c : corners)
        if (CGAL::collinear(point(c[0]), point(c[1]), point(c[2])))
            return true;
    // Planes of triangles: triangles joined across their edges where the four corners lie in one
    // plane, exactly. A corner of a plane's triangle lies in that plane.
    std::vector<int> plane(faceCount);
    std::iota(plane.begin(), plane.end(), 0);
    const auto root = [&plane](int i) {
        while (plane[i] != i)
            i = plane[i] = plane[plane[i]];
        return i;
    };
    for (auto e : mesh.edges()) {
        const auto h = mesh.halfedge(e), o = mesh.opposite(h);
        if (mesh.is_border(h) || mesh.is_border(o))
            continue;
        const int f = root(static_cast<int>(mesh.face(h))), g = root(static_cast<int>(mesh.face(o)));
        if (f != g && CGAL::coplanar(mesh.point(mesh.source(h)), mesh.point(mesh.target(h)),
                                     mesh.point(mesh.target(mesh.next(h))), mesh.point(mesh.target(mesh.next(o)))))
            plane[std::max(f, g)] = std::min(f, g);
    }
    for (size_t f = 0; f < faceCount; ++f)
        plane[f] = root(static_cast<int>(f));
    // Per plane the axis its points are seen along (its triangles keep their shape in the other
    // two: the plane's first triangle is seen with area), -1 where none is found.
    std::vector<int> along(faceCount, -1);
    std::vector<std::vector<int>> vertexPlanes(mesh.number_of_vertices());
    for (size_t f = 0; f < faceCount; ++f) {
        const int r = root(static_cast<int>(f));
        if (r == static_cast<int>(f)) {
            const auto& c = corners[f];
            const auto n = CGAL::cross_product(point(c[1]) - point(c[0]), point(c[2]) - point(c[0]));
            const std::array<double, 3> size{std::fabs(n.x()), std::fabs(n.y()), std::fabs(n.z())};
            const int axis = static_cast<int>(std::max_element(size.begin(), size.end()) - size.begin());
            if (CGAL::orientation(flat(axis, point(c[0])), flat(axis, point(c[1])), flat(axis, point(c[2]))) !=
                CGAL::COLLINEAR)
                along[f] = axis;
        }
        for (uint32_t v : corners[f]) {
            std::vector<int>& own = vertexPlanes[v];
            if (std::find(own.begin(), own.end(), r) == own.end())
                own.push_back(r);
        }
    }
    const auto onPlane = [&vertexPlanes](uint32_t v, int r) {
        const std::vector<int>& own = vertexPlanes[v];
        return std::find(own.begin(), own.end(), r) != own.end();
    };
    // Side of q of the line from a to b in the plane seen along `axis`.
    const auto side = [&point, &flat](int axis, uint32_t a, uint32_t b, uint32_t q) {
        if (q == a || q == b)
            return 0;
        return static_cast<int>(CGAL::orientation(flat(axis, point(a)), flat(axis, point(b)), flat(axis, point(q))));
    };
    // Up to three corners.
    struct TCorners {
        std::array<uint32_t, 3> at{};
        int count = 0;
        void Add(uint32_t v) { at[static_cast<size_t>(count++)] = v; }
        bool Has(uint32_t v) const { return std::find(at.begin(), at.begin() + count, v) != at.begin() + count; }
    };
    // Whether the line of the plane through a and b has all of one set of corners on one side (or
    // on it) and all of the other strictly on the other side: the two then meet on that line at
    // most, and only where the first touches it.
    const auto separates = [&side](int axis, uint32_t a, uint32_t b, const TCorners& x, const TCorners& y) {
        std::array<int, 3> sx{}, sy{};
        bool xPos = true, xNeg = true, xStrictPos = true, xStrictNeg = true;
        for (int i = 0; i < x.count; ++i) {
            sx[i] = side(axis, a, b, x.at[i]);
            xPos = xPos && sx[i] >= 0, xNeg = xNeg && sx[i] <= 0;
            xStrictPos = xStrictPos && sx[i] > 0, xStrictNeg = xStrictNeg && sx[i] < 0;
        }
        if (!xPos && !xNeg)
            return false;
        bool yPos = true, yNeg = true, yStrictPos = true, yStrictNeg = true;
        for (int i = 0; i < y.count; ++i) {
            sy[i] = side(axis, a, b, y.at[i]);
            yPos = yPos && sy[i] >= 0, yNeg = yNeg && sy[i] <= 0;
            yStrictPos = yStrictPos && sy[i] > 0, yStrictNeg = yStrictNeg && sy[i] < 0;
        }
        return (xPos && yStrictNeg) || (xNeg && yStrictPos) || (yPos && xStrictNeg) || (yNeg && xStrictPos);
    };
    // A triangle of a plane and corners of another triangle in that plane (all its corners, an
    // edge or one corner) meet nowhere, or only at the corner `shared` (when not -1) they share.
    const auto apartInPlane = [&](int axis, const std::array<uint32_t, 3>& t, const TCorners& other, int64_t shared) {
        if (shared < 0) {
            TCorners own;
            for (uint32_t v : t)
                own.Add(v);
            for (int i = 0; i < 3; ++i)
                if (separates(axis, t[i], t[(i + 1) % 3], own, other))
                    return true;
            for (int i = 0; i + 1 < other.count; ++i)
                for (int j = i + 1; j < other.count; ++j)
                    if (separates(axis, other.at[i], other.at[j], other, own))
                        return true;
            return false;
        }
        // Lines through the shared corner and each other corner.
        const auto v = static_cast<uint32_t>(shared);
        TCorners own, rest;
        for (uint32_t q : t)
            if (q != v)
                own.Add(q);
        for (int i = 0; i < other.count; ++i)
            if (other.at[i] != v)
                rest.Add(other.at[i]);
        for (const TCorners* lines : {&own, &rest})
            for (int i = 0; i < lines->count; ++i)
                if (separates(axis, v, lines->at[i], own, rest))
                    return true;
        return false;
    };
    // Whether triangles f and g, with the corners they share, are told apart: in one plane, or g
    // on one side of f's plane but for the corners it has in that plane (or the other way round).
    const auto apart = [&](size_t f, size_t g) {
        const auto &cf = corners[f], &cg = corners[g];
        TCorners shared;
        for (uint32_t v : cf)
            if (std::find(cg.begin(), cg.end(), v) != cg.end())
                shared.Add(v);
        if (shared.count > 2)
            return false;
        const int64_t corner = shared.count == 0 ? int64_t{-1} : int64_t{shared.at[0]};
        const int rf = root(static_cast<int>(f)), rg = root(static_cast<int>(g));
        if (rf == rg) {
            if (along[rf] < 0)
                return false;
            if (shared.count == 2) {
                const auto third = [&shared](const std::array<uint32_t, 3>& c) {
                    for (uint32_t v : c)
                        if (!shared.Has(v))
                            return v;
                    return c[0];
                };
                return side(along[rf], shared.at[0], shared.at[1], third(cf)) *
                           side(along[rf], shared.at[0], shared.at[1], third(cg)) <
                       0;
            }
            TCorners other;
            for (uint32_t v : cg)
                other.Add(v);
            return apartInPlane(along[rf], cf, other, corner);
        }
        for (const auto& [t, other, r] : {std::tuple{&cf, &cg, rf}, std::tuple{&cg, &cf, rg}}) {
            if (along[r] < 0)
                continue;
            TCorners in;
            int sign = 0;
            bool oneSide = true;
            for (uint32_t v : *other) {
                if (onPlane(v, r)) {
                    in.Add(v);
                    continue;
                }
                const int s =
                    static_cast<int>(CGAL::orientation(point((*t)[0]), point((*t)[1]), point((*t)[2]), point(v)));
                oneSide = oneSide && s != 0 && (sign == 0 || s == sign);
                sign = s;
            }
            if (!oneSide || in.count == 0 || in.count == 3)
                continue;
            // What of the other triangle lies in the plane is its corners there (and the edge
            // between them): an edge shared is all the two have in common.
            if (shared.count == 2 || apartInPlane(along[r], *t, in, corner))
                return true;
        }
        return false;
    };
    // A plane of many triangles (the end face of a member given by its triangles, hundreds of
    // them fanned out from a few corners, each one's box over many others') is looked at once,
    // as a region of its plane: its triangles overlap nowhere when they turn one way in the
    // plane, wind once around each corner they close around, turn less than once around each
    // corner on the region's border, and that border meets itself nowhere (then the triangles
    // cover each point of the plane at most once). A triangle of another plane meets such a
    // region only where it shares its corners or its edge when it lies on one side of the plane
    // but for corners of the region (or the ends of an edge of its border); other triangles are
    // tested against the region's triangles one by one, and so are all triangles of a plane not
    // found to be such a region.
    constexpr size_t kRegionMin = 16;
    std::vector<std::vector<TFace>> members(faceCount);
    for (TFace f : mesh.faces())
        members[static_cast<size_t>(plane[f])].push_back(f);
    const auto inPlane = [&plane](TFace f, int r) { return f != PlainMesh::null_face() && plane[f] == r; };
    std::vector<int> corner(mesh.number_of_vertices(), 0);  // per vertex, triangles of the plane at it
    const auto region = [&](int r) {
        const std::vector<TFace>& own = members[static_cast<size_t>(r)];
        const int axis = along[static_cast<size_t>(r)];
        if (axis < 0)
            return false;
        const auto at = [&](PlainMesh::Vertex_index v) { return flat(axis, mesh.point(v)); };
        const auto turn = [&](PlainMesh::Vertex_index a, PlainMesh::Vertex_index b, PlainMesh::Vertex_index c) {
            return static_cast<int>(CGAL::orientation(at(a), at(b), at(c)));
        };
        // Every triangle turns the way of the first.
        const auto cornersOf = [&mesh](TFace f) {
            const auto h = mesh.halfedge(f);
            return std::array{mesh.source(h), mesh.target(h), mesh.target(mesh.next(h))};
        };
        const auto c0 = cornersOf(own.front());
        const int sign = turn(c0[0], c0[1], c0[2]);
        bool ok = sign != 0;
        std::vector<PlainMesh::Vertex_index> vertices;
        std::vector<PlainMesh::Halfedge_index> border;
        for (TFace f : own) {
            const auto c = cornersOf(f);
            ok = ok && turn(c[0], c[1], c[2]) == sign;
            for (auto h : CGAL::halfedges_around_face(mesh.halfedge(f), mesh)) {
                if (corner[mesh.target(h)]++ == 0)
                    vertices.push_back(mesh.target(h));
                if (!inPlane(mesh.face(mesh.opposite(h)), r))
                    border.push_back(h);
            }
        }
        // Whether the `count` triangles of the plane at corner v cover its neighbourhood once.
        const auto fanOnce = [&](PlainMesh::Vertex_index v, int count) {
            // The triangles around the corner, in the order of the mesh, from one of another
            // plane (when there is one).
            std::vector<PlainMesh::Halfedge_index> ring;
            for (auto h : CGAL::halfedges_around_target(mesh.halfedge(v), mesh))
                ring.push_back(h);
            const auto other = std::find_if(ring.begin(), ring.end(),
                                            [&](PlainMesh::Halfedge_index h) { return !inPlane(mesh.face(h), r); });
            const bool closed = other == ring.end();
            std::rotate(ring.begin(), closed ? ring.begin() : other, ring.end());
            // Each triangle as (v, a, b), turning the region's way.
            std::vector<std::pair<PlainMesh::Vertex_index, PlainMesh::Vertex_index>> fan;
            int runs = 0;
            bool inRun = false;
            for (auto h : ring) {
                const bool own = inPlane(mesh.face(h), r);
                runs += own && !inRun;
                inRun = own;
                if (own)
                    fan.emplace_back(mesh.target(mesh.next(h)), mesh.source(h));
            }
            // All of the plane's triangles at the corner are met around it, in one run.
            if (static_cast<int>(fan.size()) != count || runs != 1)
                return false;
            const IK::Point_2 p = at(v);
            if (closed) {
                // Closed around: the ring of far edges winds once around the corner.
                int winding = 0;
                for (const auto& [a, b] : fan) {
                    const IK::Point_2 pa = at(a), pb = at(b);
                    if (pa.y() <= p.y()) {
                        if (pb.y() > p.y() && CGAL::orientation(pa, pb, p) == CGAL::LEFT_TURN)
                            ++winding;
                    } else if (pb.y() <= p.y() && CGAL::orientation(pa, pb, p) == CGAL::RIGHT_TURN) {
                        --winding;
                    }
                }
                return winding == sign;
            }
            // On the border: the mesh goes round the corner against the region's turn. From the
            // first edge on, no later triangle reaches round to that edge's direction again.
            std::reverse(fan.begin(), fan.end());
            for (size_t i = 1; i < fan.size(); ++i)
                if (fan[i].first != fan[i - 1].second)
                    return false;
            const IK::Point_2 d = at(fan.front().first);
            for (size_t i = 1; i < fan.size(); ++i)
                if (sign * static_cast<int>(CGAL::orientation(p, at(fan[i].first), d)) >= 0 &&
                    sign * static_cast<int>(CGAL::orientation(p, d, at(fan[i].second))) >= 0)
                    return false;
            return true;
        };
        for (auto v : vertices) {
            const int count = std::exchange(corner[v], 0);
            ok = ok && fanOnce(v, count);
        }
        if (!ok)
            return false;
        // The border meets itself only where one edge ends and the next begins.
        using TEdgeBox = CGAL::Box_intersection_d::Box_with_info_d<double, 2, PlainMesh::Halfedge_index,
                                                                   CGAL::Box_intersection_d::ID_FROM_BOX_ADDRESS>;
        std::vector<TEdgeBox> edges;
        edges.reserve(border.size());
        for (auto h : border)
            edges.emplace_back(at(mesh.source(h)).bbox() + at(mesh.target(h)).bbox(), h);
        std::vector<const TEdgeBox*> edgePointers;
        edgePointers.reserve(edges.size());
        for (const TEdgeBox& b : edges)
            edgePointers.push_back(&b);
        struct TMeets {};
        try {
            CGAL::box_self_intersection_d<CGAL::Sequential_tag>(
                edgePointers.begin(), edgePointers.end(), [&](const TEdgeBox* x, const TEdgeBox* y) {
                    const auto g = x->info(), h = y->info();
                    if (mesh.source(g) == mesh.target(h) || mesh.target(g) == mesh.source(h))
                        return;  // one after the other: the corner's turn is less than once round
                    if (CGAL::do_intersect(IK::Segment_2(at(mesh.source(g)), at(mesh.target(g))),
                                           IK::Segment_2(at(mesh.source(h)), at(mesh.target(h)))))
                        throw TMeets{};
                });
        } catch (const TMeets&) {
            return false;
        }
        return true;
    };
    std::vector<char> regular(faceCount, 0);  // per plane: a region looked at once
    for (size_t r = 0; r < faceCount; ++r)
        regular[r] = byRegions && members[r].size() >= kRegionMin && region(static_cast<int>(r));

    using TBox =
        CGAL::Box_intersection_d::Box_with_info_d<double, 3, TFace, CGAL::Box_intersection_d::ID_FROM_BOX_ADDRESS>;
    std::vector<TBox> boxes;
    boxes.reserve(faceCount);
    for (TFace f : mesh.faces()) {
        const auto& c = corners[f];
        boxes.emplace_back(point(c[0]).bbox() + point(c[1]).bbox() + point(c[2]).bbox(), f);
    }
    // The search sorts pointers to the boxes: a box's identity is its address.
    const auto pointersTo = [](const std::vector<TBox>& own) {
        std::vector<const TBox*> pointers;
        pointers.reserve(own.size());
        for (const TBox& b : own)
            pointers.push_back(&b);
        return pointers;
    };
    struct TFound {};
    const IK traits;
    const auto test = [&](TFace f, TFace g) {
        if (apart(f, g))
            return;
        if (PMP::internal::do_faces_intersect<IK>(mesh.halfedge(f), mesh.halfedge(g), mesh, mesh.points(),
                                                  traits.construct_segment_3_object(),
                                                  traits.construct_triangle_3_object(), traits.do_intersect_3_object()))
            throw TFound{};
    };
    // Whether triangle g of another plane meets the region of plane r only at corners and an edge
    // it shares with it.
    const auto touchesOnly = [&](TFace g, int r) {
        const auto& c = corners[static_cast<size_t>(r)];
        int sign = 0, on = 0;
        for (uint32_t v : corners[g]) {
            if (onPlane(v, r)) {
                ++on;
                continue;
            }
            const int s = static_cast<int>(CGAL::orientation(point(c[0]), point(c[1]), point(c[2]), point(v)));
            if (s == 0 || (sign != 0 && s != sign))
                return false;
            sign = s;
        }
        if (on < 2)
            return true;
        if (on > 2)
            return false;
        // Its edge in the plane is an edge of the region's border.
        for (auto h : CGAL::halfedges_around_face(mesh.halfedge(g), mesh))
            if (onPlane(static_cast<uint32_t>(mesh.source(h)), r) && onPlane(static_cast<uint32_t>(mesh.target(h)), r))
                return inPlane(mesh.face(mesh.opposite(h)), r);
        return false;
    };
    try {
        // The triangles of no region, pair by pair.
        std::vector<TBox> loose;
        for (const TBox& b : boxes)
            if (!regular[static_cast<size_t>(plane[b.info()])])
                loose.push_back(b);
        std::vector<const TBox*> pointers = pointersTo(loose);
        CGAL::box_self_intersection_d<CGAL::Sequential_tag>(
            pointers.begin(), pointers.end(), [&](const TBox* x, const TBox* y) { test(x->info(), y->info()); },
            std::ptrdiff_t(2000));
        // Each region against the triangles of other planes near it.
        std::vector<TBox> regions;
        for (size_t r = 0; r < faceCount; ++r) {
            if (!regular[r])
                continue;
            CGAL::Bbox_3 box;
            for (TFace f : members[r])
                box += boxes[static_cast<size_t>(f)].bbox();
            regions.emplace_back(box, TFace(static_cast<PlainMesh::size_type>(r)));
        }
        if (regions.empty())
            return false;
        std::vector<const TBox*> all = pointersTo(boxes), planes = pointersTo(regions);
        std::vector<std::pair<TFace, int>> near;  // a triangle, a region it may meet beyond what they share
        CGAL::box_intersection_d<CGAL::Sequential_tag>(all.begin(), all.end(), planes.begin(), planes.end(),
                                                       [&](const TBox* x, const TBox* y) {
                                                           const TFace g = x->info();
                                                           const int r = static_cast<int>(y->info());
                                                           if (plane[g] != r && !touchesOnly(g, r))
                                                               near.emplace_back(g, r);
                                                       });
        if (near.empty())
            return false;
        std::vector<TBox> nearBoxes, regionBoxes;
        for (const auto& [g, r] : near)
            nearBoxes.emplace_back(boxes[static_cast<size_t>(g)].bbox(), g);
        for (const TBox& b : boxes)
            if (regular[static_cast<size_t>(plane[b.info()])])
                regionBoxes.push_back(b);
        std::set<std::pair<TFace, int>> pairs(near.begin(), near.end());
        std::vector<const TBox*> nearPointers = pointersTo(nearBoxes), regionPointers = pointersTo(regionBoxes);
        CGAL::box_intersection_d<CGAL::Sequential_tag>(nearPointers.begin(), nearPointers.end(), regionPointers.begin(),
                                                       regionPointers.end(), [&](const TBox* x, const TBox* y) {
                                                           if (pairs.count({x->info(), plane[y->info()]}))
                                                               test(x->info(), y->info());
                                                       });
    } catch (const TFound&) {
        return true;
    }
    return false;
}

}  // namespace

int ExactTurn(const TPoint2& p, const TPoint2& q, const TPoint2& r)
{
    const CGAL::Orientation o = CGAL::orientation(IK::Point_2(p.x, p.y), IK::Point_2(q.x, q.y), IK::Point_2(r.x, r.y));
    return o == CGAL::LEFT_TURN ? 1 : o == CGAL::RIGHT_TURN ? -1 : 0;
}

}  // namespace vrm3d

bool FindCrossingFaces(const TVRMPolyhedron3d& solid, int& first, int& second)
{
    using namespace vrm3d;
    try {
        // A steel member given as an extruded section is read through its section.
        if (MemberCrossesNowhere(solid, ExactTurn))
            return false;
        TTriangles triangles;
        PlainMesh plain;
        // A face that cannot be triangulated in its plane folds onto itself there: its edges
        // cross (a quadrilateral given with a corner moved across the opposite side, in or out of
        // its plane). Given as triangles, the same fold is a pair of them that overlap.
        if (int failed = -1; !TriangulateAsGiven(solid, triangles, &failed)) {
            if (failed < 0)
                return false;
            // A face whose corners lie on one line has no area to fold: it makes no surface to
            // test (the engine refuses it), as before.
            std::vector<IK::Point_3> corners;
            for (const auto& loop : solid.GetFaces()[static_cast<size_t>(failed)].GetLoops())
                for (const TVRMPoint3d& p : loop)
                    corners.emplace_back(p.x, p.y, p.z);
            const auto other = std::find_if(corners.begin(), corners.end(),
                                            [&corners](const IK::Point_3& p) { return p != corners.front(); });
            if (other == corners.end() || std::all_of(corners.begin(), corners.end(), [&](const IK::Point_3& p) {
                    return CGAL::collinear(corners.front(), *other, p);
                }))
                return false;
            first = second = failed;
            return true;
        }
        if (!Assemble(triangles, plain))
            return false;
        if (!CrossesItself(plain)) {
            KeepCleanTriangles(solid, std::move(triangles));
            return false;
        }
        const std::vector<int>& owner = triangles.faces;
        std::vector<std::pair<PlainMesh::Face_index, PlainMesh::Face_index>> pairs;
        PMP::self_intersections(plain, std::back_inserter(pairs));
        std::optional<std::pair<int, int>> lowest;
        for (const auto& [f, g] : pairs) {
            const int a = owner[f], b = owner[g];
            const std::pair<int, int> pair = std::minmax(a, b);
            if (!lowest || pair < *lowest)
                lowest = pair;
        }
        if (!lowest)
            return false;
        first = lowest->first;
        second = lowest->second;
        return true;
    } catch (...) {
        return false;
    }
}

bool TrianglesCrossThemselves(const TVRMPolyhedron3d& solid, bool byRegions)
{
    using namespace vrm3d;
    TTriangles triangles;
    PlainMesh mesh;
    return TriangulateAsGiven(solid, triangles, nullptr) && Assemble(triangles, mesh) && CrossesItself(mesh, byRegions);
}
