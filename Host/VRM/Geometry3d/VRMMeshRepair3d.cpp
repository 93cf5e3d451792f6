// A solid's triangles that do not close into one surface, mended as a soup of triangles: the
// general boolean's last resort for an operand left so by an earlier boolean on plans.
// First: the exact kernel's tests the engine's predicates fall back on are the ones the whole
// library uses.
#include "Host/VRM/Geometry3d/VRMExactProjection3d.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/internal/Snapping/snap.h>
#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/repair_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/stitch_borders.h>
#include <CGAL/Polygon_mesh_processing/triangulate_hole.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "Host/VRM/Geometry3d/VRMSolidTriangles3d.h"

namespace vrm3d {

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using TMesh = CGAL::Surface_mesh<K::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

// Fills the gaps of `mesh` narrower than `width` (twice the area over the length of the rim,
// worked out as the rim's fan from its first corner), one at a time; false at the first wider
// one, or one that cannot be filled.
bool FillThinGaps(TMesh& mesh, double width)
{
    while (!CGAL::is_closed(mesh)) {
        TMesh::Halfedge_index rim;
        for (const auto h : mesh.halfedges())
            if (mesh.is_border(h)) {
                rim = h;
                break;
            }
        double length = 0;
        K::Vector_3 twice(0, 0, 0);
        const K::Point_3& first = mesh.point(mesh.source(rim));
        for (const auto h : CGAL::halfedges_around_face(rim, mesh)) {
            const K::Point_3 &p = mesh.point(mesh.source(h)), &q = mesh.point(mesh.target(h));
            length += std::sqrt(CGAL::squared_distance(p, q));
            twice = twice + CGAL::cross_product(p - first, q - first);
        }
        if (!(std::sqrt(twice.squared_length()) <= width * length))
            return false;
        std::vector<TMesh::Face_index> made;
        PMP::triangulate_hole(mesh, rim, std::back_inserter(made));
        if (made.empty())
            return false;
    }
    return true;
}

}  // namespace

bool MendTriangles(TTriangles& triangles, double width)
{
    try {
        std::vector<K::Point_3> points;
        points.reserve(triangles.points.size());
        for (const TVRMPoint3d& p : triangles.points)
            points.emplace_back(p.x, p.y, p.z);
        std::vector<std::array<size_t, 3>> polygons;
        polygons.reserve(triangles.corners.size());
        for (const auto& [i, j, k] : triangles.corners)
            polygons.push_back({i, j, k});
        PMP::repair_polygon_soup(points, polygons);
        PMP::orient_polygon_soup(points, polygons);
        TMesh mesh;
        PMP::polygon_soup_to_polygon_mesh(points, polygons, mesh);
        // A slit of no width (an edge the triangles ran twice one way, split apart when they were
        // turned alike) is closed by sewing its two sides together.
        if (!CGAL::is_closed(mesh))
            PMP::stitch_borders(mesh);
        if (mesh.is_empty())
            return false;
        // Where a gap is too wide, the corners on its rim are first put onto the corners and edges
        // across it within `width`, and the two sides sewn: a face whose corners a cut on plans gave
        // on its grid (a cap between two layers), a hair off those of the faces it meets, cut
        // exactly, is taken so, where it is only a rim of gap wide.
        if (!CGAL::is_closed(mesh)) {
            const TMesh sewn = mesh;
            if (!FillThinGaps(mesh, width)) {
                mesh = sewn;
                auto tolerance = get(CGAL::dynamic_vertex_property_t<double>(), mesh);
                for (const auto v : mesh.vertices())
                    put(tolerance, v, width);
                PMP::experimental::snap_borders(mesh, tolerance);
                PMP::stitch_borders(mesh);
                if (!FillThinGaps(mesh, width))
                    return false;
            }
        }
        if (!CGAL::is_valid_polygon_mesh(mesh) || !CGAL::is_triangle_mesh(mesh))
            return false;
        // Sewing removes corners and edges: their places go before the corners are numbered.
        mesh.collect_garbage();
        TTriangles mended;
        std::vector<uint32_t> index(mesh.number_of_vertices());
        for (const auto v : mesh.vertices()) {
            index[v] = static_cast<uint32_t>(mended.points.size());
            const K::Point_3& p = mesh.point(v);
            mended.points.push_back({p.x(), p.y(), p.z()});
        }
        for (const auto f : mesh.faces()) {
            std::array<uint32_t, 3> t;
            int k = 0;
            for (const auto v : CGAL::vertices_around_face(mesh.halfedge(f), mesh))
                t[k++] = index[v];
            mended.corners.push_back(t);
            mended.faces.push_back(-1);
        }
        triangles = std::move(mended);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace vrm3d
