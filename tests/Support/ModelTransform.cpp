/*
 * Parses a model's JSON text, rewrites the solids and shapes of its elements and dumps it again.
 * Each solid is read into vertices and index lists, its faces are cut and reordered as the
 * transform asks, and only then are its vertices turned and moved. Cutting works in a plane
 * projection of the face, where ears are found by signed areas. Shapes skip the cutting and are
 * placed member by member, with an exception for a member that has no known treatment.
 */
#include "tests/Support/ModelTransform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;
using TPoint = std::array<double, 3>;

// Faces hold positions in `vertices`, so a new vertex must go at the end: inserting one elsewhere
// would shift the indices the faces already use.
struct TSolid {
    std::vector<TPoint> vertices;
    std::vector<std::vector<int>> faces;
};

TSolid ReadSolid(const json& s)
{
    TSolid solid;
    for (const json& v : s.at("vertices"))
        solid.vertices.push_back({v.at(0).get<double>(), v.at(1).get<double>(), v.at(2).get<double>()});
    for (const json& f : s.at("faces"))
        solid.faces.push_back(f.get<std::vector<int>>());
    return solid;
}

void WriteSolid(json& s, const TSolid& solid)
{
    s["vertices"] = json::array();
    for (const TPoint& p : solid.vertices)
        s["vertices"].push_back({p[0], p[1], p[2]});
    s["faces"] = solid.faces;
}

// The face's vertices in its own plane (from its first vertex, the axis its normal leans on
// most dropped), counter-clockwise seen from outside.
std::vector<std::array<double, 2>> FacePlan(const TSolid& solid, const std::vector<int>& face)
{
    // Sums over all edges, so a concave corner or collinear first vertices do no harm; the length
    // is twice the area. The square (0,0), (1,0), (1,1), (0,1) at height 0 gives n[2] = 2, and
    // listed the other way round -2.
    TPoint n{0, 0, 0};
    for (size_t i = 0; i < face.size(); ++i) {
        const TPoint& a = solid.vertices[static_cast<size_t>(face[i])];
        const TPoint& b = solid.vertices[static_cast<size_t>(face[(i + 1) % face.size()])];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    size_t drop = 0;
    for (size_t k = 1; k < 3; ++k)
        if (std::fabs(n[k]) > std::fabs(n[drop]))
            drop = k;
    // The two kept axes follow the dropped one cyclically (z dropped: x, y; x dropped: y, z),
    // which keeps the turning sense when the normal's dropped component is positive. When it is
    // negative, `sign` mirrors the second axis to restore it.
    const size_t u = (drop + 1) % 3, v = (drop + 2) % 3;
    const double sign = n[drop] < 0 ? -1.0 : 1.0;
    const TPoint& o = solid.vertices[static_cast<size_t>(face.front())];
    std::vector<std::array<double, 2>> plan;
    for (int i : face) {
        const TPoint& p = solid.vertices[static_cast<size_t>(i)];
        plan.push_back({p[u] - o[u], sign * (p[v] - o[v])});
    }
    return plan;
}

// Twice the signed area of the triangle o, a, b: positive for a left turn, zero for collinear
// points. (0,0), (1,0), (0,1) gives 1.
double Cross(const std::array<double, 2>& o, const std::array<double, 2>& a, const std::array<double, 2>& b)
{
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// The first ear of the ring (positions in `ring` into `plan`) from position `from` on: a
// corner turning left whose triangle holds no other vertex, not even on its sides. A ring folded
// over itself may have none: then its corner at `from`, so that its triangles fold as it does.
int FirstEar(const std::vector<std::array<double, 2>>& plan, const std::vector<int>& ring, size_t from)
{
    const size_t n = ring.size();
    double scale = 0.0;
    for (int i : ring)
        scale =
            std::max({scale, std::fabs(plan[static_cast<size_t>(i)][0]), std::fabs(plan[static_cast<size_t>(i)][1])});
    // Cross yields an area, so the tolerance grows with the square of the largest plan coordinate:
    // 10 gives 1e-7.
    const double tol = 1e-9 * scale * scale;
    for (size_t step = 0; step < n; ++step) {
        const size_t c = (from + step) % n;
        const auto& a = plan[static_cast<size_t>(ring[(c + n - 1) % n])];
        const auto& b = plan[static_cast<size_t>(ring[c])];
        const auto& d = plan[static_cast<size_t>(ring[(c + 1) % n])];
        // Skips reflex and straight corners. A midpoint put on an edge is such a straight corner,
        // and cutting it off would give a triangle without area.
        if (Cross(a, b, d) <= tol)
            continue;
        bool empty = true;
        for (size_t k = 0; empty && k < n; ++k) {
            if (k == c || k == (c + n - 1) % n || k == (c + 1) % n)
                continue;
            const auto& p = plan[static_cast<size_t>(ring[k])];
            // The margin is on the inclusive side: a vertex lying on a side of the triangle counts
            // as inside and rules the ear out.
            empty = !(Cross(a, b, p) >= -tol && Cross(b, d, p) >= -tol && Cross(d, a, p) >= -tol);
        }
        if (empty)
            return static_cast<int>(c);
    }
    return static_cast<int>(from % n);
}

// The ring holds positions in `face`, not vertex indices, and `start` shifts where it begins. A
// square 0, 1, 2, 3 gives {3,0,1} and {1,2,3} from start 0, but {0,1,2} and {2,3,0} from start 1,
// the other diagonal. A face of n vertices gives n - 2 triangles; it needs at least three.
std::vector<std::vector<int>> Triangles(const TSolid& solid, const std::vector<int>& face, size_t start)
{
    const std::vector<std::array<double, 2>> plan = FacePlan(solid, face);
    std::vector<int> ring;
    for (size_t i = 0; i < face.size(); ++i)
        ring.push_back(static_cast<int>((start + i) % face.size()));
    std::vector<std::vector<int>> out;
    while (ring.size() > 3) {
        const int c = FirstEar(plan, ring, 0);
        const size_t n = ring.size(), at = static_cast<size_t>(c);
        out.push_back({face[static_cast<size_t>(ring[(at + n - 1) % n])], face[static_cast<size_t>(ring[at])],
                       face[static_cast<size_t>(ring[(at + 1) % n])]});
        ring.erase(ring.begin() + c);
    }
    out.push_back(
        {face[static_cast<size_t>(ring[0])], face[static_cast<size_t>(ring[1])], face[static_cast<size_t>(ring[2])]});
    return out;
}

// The first edge split at its midpoint, in both faces on it.
void SplitFirstEdge(TSolid& solid)
{
    const int a = solid.faces.at(0).at(0), b = solid.faces[0].at(1);
    const TPoint &pa = solid.vertices[static_cast<size_t>(a)], &pb = solid.vertices[static_cast<size_t>(b)];
    const int m = static_cast<int>(solid.vertices.size());
    // The midpoint is computed before the vector grows. Growth may move the vertices and leave
    // `pa` and `pb` dangling, so nothing may read them after this.
    solid.vertices.push_back({(pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2, (pa[2] + pb[2]) / 2});
    for (std::vector<int>& face : solid.faces)
        for (size_t i = 0; i < face.size(); ++i) {
            // Matched in both directions, because the neighbouring face normally runs along a
            // shared edge the opposite way. The wrap at the end covers the edge from the last
            // vertex back to the first; its midpoint is then appended.
            const int from = face[i], to = face[(i + 1) % face.size()];
            if ((from == a && to == b) || (from == b && to == a)) {
                face.insert(face.begin() + static_cast<std::ptrdiff_t>(i + 1), m);
                break;
            }
        }
}

// The order of the steps counts. Triangles are cut from the pieces that splitting left, and the
// reordering comes after the cuts, so it does not change which corners they start from. Rotating
// and reversing a face do not commute either: 0, 1, 2, 3 rotated by 1 and then reversed is 0, 3,
// 2, 1; the other way round it is 2, 1, 0, 3.
void RewriteSolid(json& s, const TModelTransform& t)
{
    TSolid solid = ReadSolid(s);
    if (t.splitFaces) {
        SplitFirstEdge(solid);
        std::vector<std::vector<int>> faces;
        for (const std::vector<int>& face : solid.faces) {
            // Checked after the edge split: a triangle on the split edge has four vertices by now
            // and is cut too.
            if (face.size() < 4) {
                faces.push_back(face);
                continue;
            }
            // The first ear cut off: a triangle and the rest of the face.
            const std::vector<std::array<double, 2>> plan = FacePlan(solid, face);
            std::vector<int> ring(face.size());
            for (size_t i = 0; i < ring.size(); ++i)
                ring[i] = static_cast<int>(i);
            const int c = FirstEar(plan, ring, 0);
            const size_t n = face.size(), at = static_cast<size_t>(c);
            // Both pieces keep the face's vertex order and so its orientation: with the ear at 0,
            // a square becomes {3,0,1} and {1,2,3}.
            faces.push_back({face[(at + n - 1) % n], face[at], face[(at + 1) % n]});
            std::vector<int> rest = face;
            rest.erase(rest.begin() + c);
            faces.push_back(rest);
        }
        solid.faces = std::move(faces);
    }
    // The start wraps per face, so start 5 on a square begins at its vertex 1.
    if (t.triangleStart >= 0) {
        std::vector<std::vector<int>> faces;
        for (const std::vector<int>& face : solid.faces)
            for (std::vector<int>& triangle :
                 Triangles(solid, face, static_cast<size_t>(t.triangleStart) % face.size()))
                faces.push_back(std::move(triangle));
        solid.faces = std::move(faces);
    }
    if (t.rotateFaceVertices != 0)
        for (std::vector<int>& face : solid.faces) {
            const size_t k = static_cast<size_t>(t.rotateFaceVertices) % face.size();
            std::rotate(face.begin(), face.begin() + static_cast<std::ptrdiff_t>(k), face.end());
        }
    auto& faces = solid.faces;
    if (t.rotateFaces != 0 && !faces.empty())
        std::rotate(faces.begin(), faces.begin() + static_cast<std::ptrdiff_t>(t.rotateFaces % faces.size()),
                    faces.end());
    if (t.reverseFaces)
        std::reverse(faces.begin(), faces.end());
    if (t.insideOut)
        for (std::vector<int>& face : faces)
            std::reverse(face.begin(), face.end());
    WriteSolid(s, solid);
}

// A turn about the plan origin followed by a move; heights stay untouched. With 90 degrees and a
// move of (10, 0), the point (1, 0) goes to (10, 1), up to rounding. `degrees` is kept beside the
// cosine and sine for shapes that store their rotation as an angle.
struct TPlace {
    double c = 1, s = 0, dx = 0, dy = 0, degrees = 0;
    bool IsIdentity() const { return degrees == 0 && dx == 0 && dy == 0; }
    void Point(json& p) const
    {
        // Both coordinates are read before either is written, since the new y needs the old x.
        const double x = p.at(0).get<double>(), y = p.at(1).get<double>();
        p[0] = c * x - s * y + dx;
        p[1] = s * x + c * y + dy;
    }
    // Tells the nesting from the first item: if that starts with a number, the outline is a list
    // of points, otherwise a list of rings, each handled by recursion.
    void Rings(json& outline) const
    {
        if (outline.empty())
            return;
        if (outline.at(0).at(0).is_number())
            for (json& v : outline)
                Point(v);
        else
            for (json& ring : outline)
                Rings(ring);
    }
};

void PlaceShape(json& shape, const TPlace& place)
{
    const std::string kind = shape.at("kind").get<std::string>();
    // Members left as they are by the placing. Adding a key here claims that its value does not
    // depend on the element's position or direction in plan.
    static const std::set<std::string> level = {
        "kind",     "radius",    "arcKind", "width",   "axisOffset",  "bottom",    "top",   "startBottom",
        "startTop", "endBottom", "endTop",  "section", "sectionInfo", "thickness", "depth", "flag",
        "edges",    "elev",      "mirror",  "size",    "basePt",      "at",        "height"};
    // The kind decides along with the key: an "outline" or "rotation" on a kind not named below
    // falls through to the exception.
    for (auto& [key, value] : shape.items()) {
        const bool plan = key == "start" || key == "end" || key == "mid" || key == "insertPt";
        if (plan)
            place.Point(value);
        else if (key == "outline" && (kind == "face" || kind == "roof"))
            place.Rings(value);
        else if (key == "roofPolygon")
            place.Rings(value);
        else if (key == "outline" && (kind == "point" || kind == "opening"))
            continue;  // in the element's own frame
        else if (key == "rotation" && kind == "point")
            continue;  // turned below
        else if (key == "elevation") {
            if (value.contains("axis"))
                for (json& p : value["axis"])
                    place.Point(p);
            if (value.contains("center"))
                place.Point(value["center"]);
        } else if (!level.count(key))
            throw std::runtime_error("the model transform does not know the shape member \"" + key + "\"");
    }
    // Done after the loop because it may add the member, which must not happen while the items are
    // being walked. The sum is not wrapped: 350 plus 30 is stored as 380.
    if (kind == "point")
        shape["rotation"] = shape.value("rotation", 0.0) + place.degrees;
}

}  // namespace

// Lists just the parts that are switched on, so a default transform gives an empty string. A
// `triangleStart` of 0 is named, as only negative values mean off.
std::string TModelTransform::Name() const
{
    std::ostringstream out;
    if (triangleStart >= 0)
        out << "triangles from vertex " << triangleStart << "; ";
    if (splitFaces)
        out << "faces split; ";
    if (rotateFaceVertices)
        out << "face vertices from the " << rotateFaceVertices << "th; ";
    if (rotateFaces)
        out << "faces from the " << rotateFaces << "th; ";
    if (reverseFaces)
        out << "faces last first; ";
    if (insideOut)
        out << "inside out; ";
    if (turnDegrees != 0 || moveX != 0 || moveY != 0)
        out << "turned " << turnDegrees << " degrees, moved (" << moveX << ", " << moveY << ")";
    return out.str();
}

std::string TransformModel(const std::string& modelText, const TModelTransform& transform)
{
    json model = json::parse(modelText);
    const double pi = std::acos(-1.0);
    TPlace place;
    place.degrees = transform.turnDegrees;
    place.c = std::cos(transform.turnDegrees * pi / 180.0);
    place.s = std::sin(transform.turnDegrees * pi / 180.0);
    place.dx = transform.moveX;
    place.dy = transform.moveY;
    for (json& e : model.at("elements")) {
        std::vector<json*> solids;
        if (e.contains("solid"))
            solids.push_back(&e["solid"]);
        if (e.contains("subSolids"))
            for (json& s : e["subSolids"])
                solids.push_back(&s);
        for (json* s : solids) {
            RewriteSolid(*s, transform);
            // Without a turn or move the coordinates are not recomputed, and the shapes below are
            // not examined, so an unknown shape member throws only when the model is actually
            // placed.
            if (!place.IsIdentity())
                for (json& v : (*s)["vertices"])
                    place.Point(v);
        }
        if (e.contains("shape") && !place.IsIdentity())
            PlaceShape(e["shape"], place);
    }
    return model.dump();
}
