#include "Host/ElementModel/QTKSolidShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <string>
#include <tuple>
#include <utility>

#include "Host/ElementModel/QTKElementDrawObj.h"
#include "Host/ElementModel/QTKShapes.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

constexpr double CTol = CVRMEpsilon;
// A face no nearer to upright than this (its normal's z) faces up or down; directions within it
// of each other are one (a right angle, a side facing along a line).
constexpr double CUpright = 1e-6;

// The plan coordinates are taken from the solid's first vertex: a building placed kilometres
// from the origin is cut as precisely as one beside it.
struct TFrame {
    double x = 0.0, y = 0.0;
    explicit TFrame(const TQTKSolidData& data)
    {
        if (!data.vertices.empty())
            x = data.vertices.front().x, y = data.vertices.front().y;
    }
    TVRMPoint2d Local(const TVRMPoint3d& p) const { return {p.x - x, p.y - y}; }
    TVRMVector2d Offset() const { return {x, y}; }
};

// The distinct levels of the vertices: sorted, those within the tolerance of their neighbour
// one level, each given as its lowest and highest value.
std::vector<std::pair<double, double>> VertexLevels(const TQTKSolidData& data)
{
    std::vector<double> zs;
    zs.reserve(data.vertices.size());
    for (const TVRMPoint3d& p : data.vertices)
        zs.push_back(p.z);
    std::sort(zs.begin(), zs.end());
    std::vector<std::pair<double, double>> levels;
    for (const double z : zs)
        if (!levels.empty() && z - levels.back().second <= CTol)
            levels.back().second = z;
        else
            levels.emplace_back(z, z);
    return levels;
}

// The ring turned to start at its least (x, y) vertex.
void StartAtLeast(TVRMPolygon2d& ring)
{
    const auto& v = ring.Vertices();
    const auto least = std::min_element(v.begin(), v.end(), [](const TVRMVertex2d& a, const TVRMVertex2d& b) {
        return a.pt.x < b.pt.x || (a.pt.x == b.pt.x && a.pt.y < b.pt.y);
    });
    std::vector<TVRMPoint2d> points;
    for (size_t i = 0; i < v.size(); ++i)
        points.push_back(v[(static_cast<size_t>(least - v.begin()) + i) % v.size()].pt);
    ring = TVRMPolygon2d(points);
}

// The section at level z (no vertex within the tolerance of it) in the frame's coordinates.
// Each face crossing the level gives the pieces of its level line inside it, directed so that the
// solid lies on their left seen from above (along the plan turn of the face's outward normal);
// the pieces join at the edges they end on. A cutter keeps what does not change from level to
// level: the corners in the frame, each face's direction along its level lines, its room.
class TCutter {
public:
    TCutter(const TQTKSolidData& data, const TFrame& frame) : data_(data)
    {
        local_.reserve(data.vertices.size());
        for (const TVRMPoint3d& p : data.vertices)
            local_.push_back(frame.Local(p));
        along_.reserve(data.faces.size());
        for (const std::vector<int>& face : data.faces) {
            double nx = 0.0, ny = 0.0;  // the plan part of the face's normal (Newell)
            for (size_t i = 0; i < face.size(); ++i) {
                const auto a = static_cast<size_t>(face[i]), b = static_cast<size_t>(face[(i + 1) % face.size()]);
                const TVRMPoint2d &la = local_[a], &lb = local_[b];
                nx += (la.y - lb.y) * (data.vertices[a].z + data.vertices[b].z);
                ny += (data.vertices[a].z - data.vertices[b].z) * (la.x + lb.x);
            }
            along_.push_back({-ny, nx});
        }
        // The edges numbered in the order of their corners (lower first); each face's from its own.
        std::vector<std::pair<int, int>> edges;
        edgeStart_.reserve(data.faces.size() + 1);
        edgeStart_.push_back(0);
        for (const std::vector<int>& face : data.faces) {
            for (size_t i = 0; i < face.size(); ++i)
                edges.push_back(std::minmax(face[i], face[(i + 1) % face.size()]));
            edgeStart_.push_back(edges.size());
        }
        std::vector<std::pair<int, int>> numbered = edges;
        std::sort(numbered.begin(), numbered.end());
        numbered.erase(std::unique(numbered.begin(), numbered.end()), numbered.end());
        faceEdges_.reserve(edges.size());
        for (const std::pair<int, int>& edge : edges)
            faceEdges_.push_back(
                static_cast<uint32_t>(std::lower_bound(numbered.begin(), numbered.end(), edge) - numbered.begin()));
        // Each edge from its lower corner, as a cut measures it.
        edgeAt_.reserve(numbered.size());
        for (const auto& [a, b] : numbered) {
            const TVRMPoint3d &pa = data.vertices[static_cast<size_t>(a)], &pb = data.vertices[static_cast<size_t>(b)];
            edgeAt_.push_back({pa.z, pb.z, local_[static_cast<size_t>(a)], local_[static_cast<size_t>(b)]});
        }
        pieceOn_.assign(numbered.size(), 0);
        cut_.assign(numbered.size(), 0);
    }

    // `crossing` lists the faces that reach both below and above the level (all faces when nil);
    // the others add nothing. Nil when the cut does not close into rings; no rings when it closes
    // but no ring is wider than the tolerance (the solid a sliver there).
    std::optional<TVRMMultiPolygon2d> CutAt(double z, const std::vector<size_t>* crossing = nullptr);

private:
    using TEdge = uint32_t;  // an edge by its number
    struct TCrossing {
        double along;
        TEdge edge;
        TVRMPoint2d at;
    };
    const TQTKSolidData& data_;
    std::vector<TVRMPoint2d> local_;
    std::vector<TVRMVector2d> along_;
    std::vector<size_t> edgeStart_;  // per face, where its edges' numbers start in faceEdges_
    std::vector<TEdge> faceEdges_;
    struct TEdgeAt {
        double za, zb;       // the levels of its lower and higher numbered corner
        TVRMPoint2d la, lb;  // and where they lie in the frame
    };
    std::vector<TEdgeAt> edgeAt_;  // per edge
    // A piece: from the edge it starts on (and where that edge meets the level) to the edge it ends on.
    struct TPiece {
        TEdge first, second;
        TVRMPoint2d from;
    };
    std::vector<TPiece> next_;
    std::vector<TCrossing> crossings_;
    std::vector<bool> used_;
    // Per edge, the piece that starts on it at the cut numbered cut_ (the cuts are numbered from 1).
    std::vector<size_t> pieceOn_;
    std::vector<uint32_t> cut_;
    uint32_t cuts_ = 0;
    // Per ring, its piece that starts on the edge of least number.
    std::vector<size_t> ringStarts_;
};

std::optional<TVRMMultiPolygon2d> TCutter::CutAt(double z, const std::vector<size_t>* crossing)
{
    auto& next = next_;
    auto& crossings = crossings_;
    next.clear();
    const size_t count = crossing ? crossing->size() : data_.faces.size();
    for (size_t k = 0; k < count; ++k) {
        const size_t f = crossing ? (*crossing)[k] : k;
        const TVRMVector2d& along = along_[f];
        crossings.clear();
        // Each edge measured from its lower numbered corner: both faces on the edge place its
        // crossing alike.
        for (size_t i = edgeStart_[f]; i < edgeStart_[f + 1]; ++i) {
            const TEdge edge = faceEdges_[i];
            const TEdgeAt& e = edgeAt_[edge];
            if ((e.za < z) == (e.zb < z))
                continue;
            const double t = (z - e.za) / (e.zb - e.za);
            const TVRMPoint2d p{e.la.x + (e.lb.x - e.la.x) * t, e.la.y + (e.lb.y - e.la.y) * t};
            crossings.push_back({along.x * p.x + along.y * p.y, edge, p});
        }
        if (crossings.size() % 2 != 0)
            return std::nullopt;
        if (crossings.size() == 2) {  // a triangle's, as the sort below leaves them
            if (crossings[1].along < crossings[0].along)
                std::swap(crossings[0], crossings[1]);
        } else {
            std::sort(crossings.begin(), crossings.end(),
                      [](const TCrossing& l, const TCrossing& r) { return l.along < r.along; });
        }
        for (size_t i = 0; i < crossings.size(); i += 2)
            next.push_back({crossings[i].edge, crossings[i + 1].edge, crossings[i].at});
    }
    // The pieces by the edge they start on (both faces on an edge place its crossing alike); a piece
    // starting on an edge another piece starts on makes no ring.
    const uint32_t cut = ++cuts_;
    for (size_t i = 0; i < next.size(); ++i) {
        const TEdge edge = next[i].first;
        if (cut_[edge] == cut)
            return std::nullopt;
        cut_[edge] = cut, pieceOn_[edge] = i;
    }
    const auto pieceFrom = [&](TEdge edge) { return cut_[edge] == cut ? pieceOn_[edge] : next.size(); };
    // The pieces make rings when each one's end is where one piece starts and no two end alike: each
    // ring is walked from any of its pieces. The rings are then taken in the order of the least edge
    // each starts a piece on, each from that piece.
    std::vector<bool>& used = used_;
    used.assign(next.size(), false);
    ringStarts_.clear();
    for (size_t first = 0; first < next.size(); ++first) {
        if (used[first])
            continue;
        size_t least = first;
        for (size_t at = first;;) {
            used[at] = true;
            if (next[at].first < next[least].first)
                least = at;
            at = pieceFrom(next[at].second);
            if (at == next.size())
                return std::nullopt;
            if (at == first)
                break;
            if (used[at])
                return std::nullopt;
        }
        ringStarts_.push_back(least);
    }
    std::sort(ringStarts_.begin(), ringStarts_.end(),
              [&next](size_t l, size_t r) { return next[l].first < next[r].first; });
    TVRMMultiPolygon2d plan;
    for (const size_t first : ringStarts_) {
        std::vector<TVRMPoint2d> ring;
        ring.reserve(next.size());
        for (size_t at = first;;) {
            ring.push_back(next[at].from);
            at = pieceFrom(next[at].second);
            if (at == first)
                break;
        }
        TVRMPolygon2d polygon(ring);
        if (polygon.Normalize(CTol)) {
            StartAtLeast(polygon);
            plan.Add(std::move(polygon));
        }
    }
    if (plan.IsEmpty())
        return plan;
    // Faces turned inwards throughout give the rings the other way round.
    if (plan.SignArea() < 0.0)
        for (TVRMPolygon2d& ring : plan.Items()) {
            ring.Reverse();
            StartAtLeast(ring);
        }
    std::stable_sort(plan.Items().begin(), plan.Items().end(),
                     [](const TVRMPolygon2d& a, const TVRMPolygon2d& b) { return a.SignArea() > b.SignArea(); });
    return plan;
}

bool SameRing(const TVRMPolygon2d& a, const TVRMPolygon2d& b)
{
    const auto &va = a.Vertices(), &vb = b.Vertices();
    if (va.size() != vb.size())
        return false;
    for (size_t k = 0; k < vb.size(); ++k) {
        if (!vb[k].pt.IsEqualTo(va[0].pt, CTol))
            continue;
        bool same = true;
        for (size_t i = 1; same && i < va.size(); ++i)
            same = vb[(k + i) % vb.size()].pt.IsEqualTo(va[i].pt, CTol);
        if (same)
            return true;
    }
    return false;
}

// Whether the rings of a and b, as many in each, are the same ring for ring within the tolerance.
bool SameRings(const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d& b)
{
    std::vector<bool> matched(static_cast<size_t>(b.GetCount()), false);
    for (const TVRMPolygon2d& ring : a.Items()) {
        bool found = false;
        for (size_t j = 0; !found && j < matched.size(); ++j)
            if (!matched[j] && SameRing(ring, b.Items()[j]))
                matched[j] = found = true;
        if (!found)
            return false;
    }
    return true;
}

// The sections found at the levels below, each with its area, looked up by area: a section is
// the same as a new one when they have as many rings, their areas differ by no more than the
// tolerance times one more than the new one's perimeter, and their rings are the same. The first
// such section is found among those whose areas lie near the new one's (a sloped member shows a
// different section at each level of its ends: hundreds of them).
class TSectionsByArea {
public:
    // The index of the first of `sections` the same as `plan`; sections.size() when none is.
    size_t Find(const std::vector<TQTKSolidSection>& sections, const TVRMMultiPolygon2d& plan)
    {
        area_ = plan.SignArea();
        near_ = unordered_;
        // The new section's perimeter is summed only when some area lies near enough: first the
        // areas within a bound of the tolerance it gives are looked for (an edge is no longer than
        // its run along x and along y together).
        double bound = 0.0;
        for (const TVRMPolygon2d& ring : plan.Items()) {
            const auto& v = ring.Vertices();
            for (size_t i = 0; i < v.size(); ++i) {
                const TVRMPoint2d &p = v[i].pt, &q = v[i + 1 < v.size() ? i + 1 : 0].pt;
                bound += v[i].IsArc() ? std::numeric_limits<double>::infinity()
                                      : std::fabs(q.x - p.x) + std::fabs(q.y - p.y);
            }
        }
        const double reachBound = CTol * (1.0 + bound * (1.0 + 1e-9));
        double reach = std::numeric_limits<double>::quiet_NaN();
        if (!std::isfinite(area_) || !std::isfinite(reachBound)) {
            near_.resize(areas_.size());
            std::iota(near_.begin(), near_.end(), size_t{0});
        } else {
            // Wider by far more than the rounding of the difference of the areas.
            const double margin = (std::fabs(area_) + reachBound) * 1e-12;
            for (auto at = byArea_.lower_bound(area_ - reachBound - margin),
                      end = byArea_.upper_bound(area_ + reachBound + margin);
                 at != end; ++at)
                near_.push_back(at->second);
        }
        std::sort(near_.begin(), near_.end());
        for (const size_t i : near_) {
            const TVRMMultiPolygon2d& known = sections[i].plan;
            if (known.GetCount() != plan.GetCount())
                continue;
            if (std::isnan(reach))
                reach = CTol * (1.0 + plan.Perimeter());
            if (!(std::fabs(areas_[i] - area_) > reach) && SameRings(known, plan))
                return i;
        }
        return sections.size();
    }

    // The section last looked for comes next.
    void Add()
    {
        if (std::isfinite(area_))
            byArea_.emplace(area_, areas_.size());
        else
            unordered_.push_back(areas_.size());
        areas_.push_back(area_);
    }

private:
    std::vector<double> areas_;
    std::multimap<double, size_t> byArea_;
    std::vector<size_t> unordered_;  // those of an area beyond the range of numbers
    std::vector<size_t> near_;
    double area_ = 0.0;  // of the section last looked for
};

// The sections in the frame's coordinates, bottom up.
std::vector<TQTKSolidSection> LocalSections(const TQTKSolidData& data, const TFrame& frame)
{
    const std::vector<std::pair<double, double>> levels = VertexLevels(data);
    // The faces by their lowest corner, each with its lowest and highest: going up the levels, a
    // face joins those a level crosses when it starts below the level and leaves when it ends
    // below it (a mesh lying down has many levels and each face spans few of them).
    struct TSpan {
        double low, high;
        size_t face;
    };
    std::vector<TSpan> spans;
    spans.reserve(data.faces.size());
    for (size_t f = 0; f < data.faces.size(); ++f) {
        TSpan span{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), f};
        for (const int v : data.faces[f])
            span.low = std::min(span.low, data.vertices[static_cast<size_t>(v)].z),
            span.high = std::max(span.high, data.vertices[static_cast<size_t>(v)].z);
        spans.push_back(span);
    }
    std::sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& b) { return a.low < b.low; });
    TCutter cutter(data, frame);
    std::vector<size_t> crossing;
    std::vector<double> highs;  // of the faces in `crossing`
    size_t next = 0;
    std::vector<TQTKSolidSection> sections;
    TSectionsByArea byArea;
    for (size_t i = 0; i + 1 < levels.size(); ++i) {
        const double from = levels[i].second, to = levels[i + 1].first, z = (from + to) / 2.0;
        for (; next < spans.size() && spans[next].low < z; ++next)
            crossing.push_back(spans[next].face), highs.push_back(spans[next].high);
        size_t kept = 0;
        for (size_t k = 0; k < crossing.size(); ++k)
            if (highs[k] > z)
                crossing[kept] = crossing[k], highs[kept] = highs[k], ++kept;
        crossing.resize(kept), highs.resize(kept);
        std::optional<TVRMMultiPolygon2d> plan = cutter.CutAt(z, &crossing);
        if (!plan)
            return {};
        if (plan->IsEmpty())  // a sliver shows no section
            continue;
        const double height = levels[i + 1].second - levels[i].second;
        if (const size_t same = byArea.Find(sections, *plan); same < sections.size()) {
            sections[same].height += height;
        } else {
            byArea.Add();
            sections.push_back({std::move(*plan), height});
        }
    }
    return sections;
}

std::optional<TQTKSolidSection> LocalMainSection(const TQTKSolidData& data, const TFrame& frame)
{
    std::vector<TQTKSolidSection> sections = LocalSections(data, frame);
    if (sections.empty())
        return std::nullopt;
    size_t main = 0;
    for (size_t i = 1; i < sections.size(); ++i)
        if (sections[i].height > sections[main].height + CTol)
            main = i;
    return std::move(sections[main]);
}

// The convex hull of the points, counter-clockwise, without vertices on straight runs.
std::vector<TVRMPoint2d> Hull(std::vector<TVRMPoint2d> p)
{
    if (p.size() < 3)
        return {};
    std::sort(p.begin(), p.end(),
              [](const TVRMPoint2d& a, const TVRMPoint2d& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const auto cross = [](const TVRMPoint2d& o, const TVRMPoint2d& a, const TVRMPoint2d& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // A turn counts when the middle point stands off the chord by more than the tolerance.
    const auto left = [&](const TVRMPoint2d& o, const TVRMPoint2d& a, const TVRMPoint2d& b) {
        return cross(o, a, b) > CTol * o.DistanceTo(b);
    };
    std::vector<TVRMPoint2d> hull(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && !left(hull[k - 2], hull[k - 1], p[i]))
            --k;
        hull[k++] = p[i];
    }
    for (size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && !left(hull[k - 2], hull[k - 1], p[i]))
            --k;
        hull[k++] = p[i];
    }
    hull.resize(k > 0 ? k - 1 : 0);
    return hull;
}

// The solid's footprint in the frame's coordinates: the union of its faces that look up, seen from
// above (every upright line through the footprint leaves the solid through one). Nil when the union
// cannot be made.
std::optional<TVRMMultiPolygon2d> LocalFootprint(const TQTKSolidData& data, const TFrame& frame)
{
    TVRMMultiPolygon2d up;
    for (const std::vector<int>& face : data.faces) {
        std::vector<TVRMPoint2d> ring;
        double nz = 0.0;
        for (size_t i = 0; i < face.size(); ++i) {
            const TVRMPoint2d a = frame.Local(data.vertices[static_cast<size_t>(face[i])]);
            const TVRMPoint2d b = frame.Local(data.vertices[static_cast<size_t>(face[(i + 1) % face.size()])]);
            nz += (a.x - b.x) * (a.y + b.y);
            ring.push_back(a);
        }
        TVRMPolygon2d polygon(ring);
        if (nz > 0.0 && polygon.Normalize(CTol))
            up.Add(std::move(polygon));
    }
    if (up.IsEmpty())
        return std::nullopt;
    try {
        std::unique_ptr<TVRMMultiPolygon2d> merged = TVRMIntersectFunc2d::MergePolygon(up);
        if (!merged || merged->IsEmpty())
            return std::nullopt;
        for (TVRMPolygon2d& ring : merged->Items())
            StartAtLeast(ring);
        std::stable_sort(merged->Items().begin(), merged->Items().end(),
                         [](const TVRMPolygon2d& a, const TVRMPolygon2d& b) { return a.SignArea() > b.SignArea(); });
        return std::move(*merged);
    } catch (const EVRMIntersectException&) {
        return std::nullopt;
    }
}

// The plan an element is measured on, in the frame's coordinates; nil as the solid shows none.
std::optional<TVRMMultiPolygon2d> LocalPlan(const TQTKSolidData& data, const TFrame& frame, TQTKSolidPlan plan)
{
    if (plan == TQTKSolidPlan::Footprint) {
        // A solid that shows no section shows no footprint either.
        if (!LocalMainSection(data, frame))
            return std::nullopt;
        return LocalFootprint(data, frame);
    }
    std::optional<TQTKSolidSection> section = LocalMainSection(data, frame);
    if (!section)
        return std::nullopt;
    return std::move(section->plan);
}

// The points whose hull the least rectangle of a line shape is laid about.
std::vector<TVRMPoint2d> PlanPoints(const TQTKSolidData& data, const TFrame& frame, TQTKSolidPlan plan,
                                    const TVRMMultiPolygon2d& section)
{
    std::vector<TVRMPoint2d> points;
    if (plan == TQTKSolidPlan::Footprint) {
        for (const TVRMPoint3d& p : data.vertices)
            points.push_back(frame.Local(p));
        return points;
    }
    for (const TVRMPolygon2d& ring : section.Items())
        for (const TVRMVertex2d& v : ring.Vertices())
            points.push_back(v.pt);
    return points;
}

// Where the line at `mid` across (along `w`) first meets the plan, as a length along `u`: the start
// of a square end, the middle of a mitred one; infinite where it meets none.
double MiddleLineEntry(const TVRMMultiPolygon2d& plan, const TVRMVector2d& u, const TVRMVector2d& w, double mid)
{
    double entry = std::numeric_limits<double>::infinity();
    for (const TVRMPolygon2d& ring : plan.Items()) {
        const std::vector<TVRMVertex2d>& v = ring.Vertices();
        for (size_t i = 0; i < v.size(); ++i) {
            const TVRMPoint2d &a = v[i].pt, &b = v[(i + 1) % v.size()].pt;
            const double sa = u.x * a.x + u.y * a.y, sb = u.x * b.x + u.y * b.y;
            const double ta = w.x * a.x + w.y * a.y - mid, tb = w.x * b.x + w.y * b.y - mid;
            if (std::fabs(ta) <= CTol)
                entry = std::min(entry, sa);
            if (std::fabs(tb) <= CTol)
                entry = std::min(entry, sb);
            if ((ta < -CTol && tb > CTol) || (ta > CTol && tb < -CTol))
                entry = std::min(entry, sa + (sb - sa) * ta / (ta - tb));
        }
    }
    return entry;
}

// The kinds that take a shape from their solid, the shape each is drawn with and, for a line or a
// point, what it is measured on.
enum class TSolidShapeForm { Line, Point, Face };
struct TSolidShapeKind {
    int type;
    TSolidShapeForm form;
    TQTKSolidPlan plan;
};
constexpr TSolidShapeKind CSolidShapeKinds[] = {
    // Laid out by a thickness: wall, insulating wall, parapet, post-cast strip.
    {0, TSolidShapeForm::Line, TQTKSolidPlan::Body},
    {1, TSolidShapeForm::Line, TQTKSolidPlan::Body},
    {69, TSolidShapeForm::Line, TQTKSolidPlan::Body},
    {63, TSolidShapeForm::Line, TQTKSolidPlan::Body},
    // Drawn by a section: beams (two kinds), tie beam, foundation beam, lintel, coping, custom line;
    // a steel beam on its footprint is as wide as its flanges.
    {15, TSolidShapeForm::Line, TQTKSolidPlan::Footprint},
    {17, TSolidShapeForm::Line, TQTKSolidPlan::Footprint},
    {18, TSolidShapeForm::Line, TQTKSolidPlan::Footprint},
    {47, TSolidShapeForm::Line, TQTKSolidPlan::Footprint},
    {12, TSolidShapeForm::Line, TQTKSolidPlan::Footprint},
    {70, TSolidShapeForm::Line, TQTKSolidPlan::Footprint},
    {72, TSolidShapeForm::Line, TQTKSolidPlan::Footprint},
    // Shafts: pier, column, tie column.
    {3, TSolidShapeForm::Point, TQTKSolidPlan::Body},
    {25, TSolidShapeForm::Point, TQTKSolidPlan::Body},
    {26, TSolidShapeForm::Point, TQTKSolidPlan::Body},
    // Column cap, column base, custom point; a stair, measured by its plan seen from above.
    {27, TSolidShapeForm::Point, TQTKSolidPlan::Footprint},
    {28, TSolidShapeForm::Point, TQTKSolidPlan::Footprint},
    {71, TSolidShapeForm::Point, TQTKSolidPlan::Footprint},
    {29, TSolidShapeForm::Point, TQTKSolidPlan::Footprint},
    // Slabs drawn as faces (FaceShapeOfSolid).
    {19, TSolidShapeForm::Face, TQTKSolidPlan::Footprint},
    {20, TSolidShapeForm::Face, TQTKSolidPlan::Footprint},
};

}  // namespace

std::optional<TVRMMultiPolygon2d> SolidSectionAt(const TQTKSolidData& data, double z)
{
    const TFrame frame(data);
    std::optional<TVRMMultiPolygon2d> plan = TCutter(data, frame).CutAt(z);
    if (plan && plan->IsEmpty())
        return std::nullopt;
    if (plan)
        plan->Move(frame.Offset());
    return plan;
}

std::vector<TQTKSolidSection> SolidSections(const TQTKSolidData& data)
{
    const TFrame frame(data);
    std::vector<TQTKSolidSection> sections = LocalSections(data, frame);
    for (TQTKSolidSection& section : sections)
        section.plan.Move(frame.Offset());
    return sections;
}

std::optional<TQTKSolidSection> MainSolidSection(const TQTKSolidData& data)
{
    const TFrame frame(data);
    std::optional<TQTKSolidSection> section = LocalMainSection(data, frame);
    if (section)
        section->plan.Move(frame.Offset());
    return section;
}

Ref<IQTKShape> PointShapeOfSolid(const TQTKSolidData& data, TQTKSolidPlan plan)
{
    const TFrame frame(data);
    std::optional<TVRMMultiPolygon2d> section = LocalPlan(data, frame, plan);
    if (!section)
        return nullptr;
    // The centroid of the section: each ring's triangles from the origin, holes negative.
    double area = 0.0, cx = 0.0, cy = 0.0;
    for (const TVRMPolygon2d& ring : section->Items()) {
        const auto& v = ring.Vertices();
        for (size_t i = 0; i < v.size(); ++i) {
            const TVRMPoint2d &a = v[i].pt, &b = v[(i + 1) % v.size()].pt;
            const double c = a.x * b.y - b.x * a.y;
            area += c, cx += (a.x + b.x) * c, cy += (a.y + b.y) * c;
        }
    }
    if (!(std::fabs(area) > 0.0))
        return nullptr;
    TQTKPointShapeData d;
    d.insertPt = d.basePt = TVRMPoint2d{frame.x + cx / (3.0 * area), frame.y + cy / (3.0 * area)};
    section->Move(frame.Offset());
    d.local = std::move(*section);
    d.bottom = d.top = data.vertices.front().z;
    for (const TVRMPoint3d& p : data.vertices)
        d.bottom = std::min(d.bottom, p.z), d.top = std::max(d.top, p.z);
    return Ref<IQTKShape>(new TQTKPointShape(std::move(d)));
}

Ref<IQTKShape> LineShapeOfSolid(const TQTKSolidData& data, TQTKSolidPlan plan)
{
    const TFrame frame(data);
    const std::optional<TQTKSolidSection> section = LocalMainSection(data, frame);
    if (!section)
        return nullptr;
    const std::vector<TVRMPoint2d> hull = Hull(PlanPoints(data, frame, plan, section->plan));
    if (hull.size() < 3)
        return nullptr;
    // The least rectangle about the hull has a side along one of its edges.
    double best = std::numeric_limits<double>::infinity();
    TVRMVector2d u{1, 0};
    double s0 = 0, s1 = 0, t0 = 0, t1 = 0;
    for (size_t i = 0; i < hull.size(); ++i) {
        TVRMVector2d e = hull[(i + 1) % hull.size()] - hull[i];
        e = e * (1.0 / e.Length());
        const TVRMVector2d w{-e.y, e.x};
        double a0 = std::numeric_limits<double>::infinity(), a1 = -a0, b0 = a0, b1 = -a0;
        for (const TVRMPoint2d& p : hull) {
            const double a = e.x * p.x + e.y * p.y, b = w.x * p.x + w.y * p.y;
            a0 = std::min(a0, a), a1 = std::max(a1, a), b0 = std::min(b0, b), b1 = std::max(b1, b);
        }
        const double area = (a1 - a0) * (b1 - b0);
        if (area < best * (1.0 - 1e-9)) {
            best = area;
            // The axis along the long sides; across it, to its left.
            if (a1 - a0 >= b1 - b0)
                u = e, s0 = a0, s1 = a1, t0 = b0, t1 = b1;
            else
                u = w, s0 = b0, s1 = b1, t0 = -a1, t1 = -a0;
        }
    }
    TVRMVector2d w{-u.y, u.x};
    // The axis runs towards +x (towards +y when it runs upright in plan).
    if (u.x < -1e-12 || (u.x <= 1e-12 && u.y < 0.0)) {
        u = u * -1.0, w = w * -1.0;
        std::swap(s0, s1), s0 = -s0, s1 = -s1;
        std::swap(t0, t1), t0 = -t0, t1 = -t1;
    }
    const double mid = (t0 + t1) / 2.0;
    const auto at = [&](double s) { return TVRMPoint2d{frame.x + u.x * s + w.x * mid, frame.y + u.y * s + w.y * mid}; };
    TQTKLineShapeData d;
    d.line = TVRMCustomLine2d(at(s0), at(s1));
    d.width = t1 - t0;
    d.axisOffset = d.width / 2.0;
    // The main section always meets the middle line of a body; a footprint's plan may pass it by.
    if (const double entry = MiddleLineEntry(section->plan, u, w, mid); std::isfinite(entry))
        d.atFrom = std::max(0.0, entry - s0);
    double bottom = data.vertices.front().z, top = bottom;
    for (const TVRMPoint3d& p : data.vertices)
        bottom = std::min(bottom, p.z), top = std::max(top, p.z);
    // The solid's lowest and highest vertex on an end's line where an edge joining two of them
    // stands upright: it rises by more than the tolerance and by more than it runs in plan. An end
    // square to a sloped axis meets the line only at its corner or along an edge across the axis,
    // level or all but level, with the vertices a hair from it (a rounded corner's facets, a
    // section rolled a little off a side lying level): the line has no upright edge there.
    std::vector<bool> onEnd(data.vertices.size());
    const auto endRange = [&](double s, double& low, double& high) {
        low = std::numeric_limits<double>::infinity(), high = -low;
        for (size_t i = 0; i < data.vertices.size(); ++i) {
            const TVRMPoint2d l = frame.Local(data.vertices[i]);
            onEnd[i] = std::fabs(u.x * l.x + u.y * l.y - s) <= CTol;
            if (onEnd[i])
                low = std::min(low, data.vertices[i].z), high = std::max(high, data.vertices[i].z);
        }
        bool upright = false;
        for (const std::vector<int>& face : data.faces)
            for (size_t i = 0; !upright && i < face.size(); ++i) {
                const auto a = static_cast<size_t>(face[i]), b = static_cast<size_t>(face[(i + 1) % face.size()]);
                if (!onEnd[a] || !onEnd[b])
                    continue;
                const TVRMPoint3d &pa = data.vertices[a], &pb = data.vertices[b];
                const double rise = std::fabs(pa.z - pb.z);
                upright = rise > CTol && rise > std::hypot(pa.x - pb.x, pa.y - pb.y);
            }
        if (!upright)
            low = bottom, high = top;
    };
    endRange(s0, d.startBottom, d.startTop);
    endRange(s1, d.endBottom, d.endTop);
    return Ref<IQTKShape>(new TQTKLineShape(std::move(d)));
}

Ref<IQTKShape> ShapeOfSolid(const TQTKSolidData& data, int typeID)
{
    for (const TSolidShapeKind& kind : CSolidShapeKinds)
        if (kind.type == typeID)
            switch (kind.form) {
                case TSolidShapeForm::Line:
                    return LineShapeOfSolid(data, kind.plan);
                case TSolidShapeForm::Point:
                    return PointShapeOfSolid(data, kind.plan);
                case TSolidShapeForm::Face:
                    return FaceShapeOfSolid(data);
            }
    return nullptr;
}

namespace {

bool IsOneOf(int typeID, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), typeID) != types.end();
}

// The sides of a rectangle, the one nearer the direction `along` first; nil for another plan.
std::optional<std::pair<double, double>> RectangleSides(const TVRMMultiPolygon2d& plan, const TVRMVector2d& along)
{
    if (plan.GetCount() != 1 || plan.GetItems(0).GetCount() != 4)
        return std::nullopt;
    const std::vector<TVRMVertex2d>& v = plan.GetItems(0).Vertices();
    for (size_t i = 0; i < 4; ++i) {
        const TVRMVector2d a = v[(i + 1) % 4].pt - v[i].pt, b = v[(i + 2) % 4].pt - v[(i + 1) % 4].pt;
        if (v[i].IsArc() || std::fabs(a.InnerProduct(b)) > CUpright * a.Length() * b.Length())
            return std::nullopt;
    }
    const TVRMVector2d first = v[1].pt - v[0].pt, second = v[2].pt - v[1].pt;
    if (std::fabs(first.InnerProduct(along)) * second.Length() + CTol >=
        std::fabs(second.InnerProduct(along)) * first.Length())
        return std::pair{first.Length(), second.Length()};
    return std::pair{second.Length(), first.Length()};
}

// A value the shape gives where `a` and `b` agree (within 0.001 mm).
std::optional<double> Agreed(double a, double b)
{
    return std::fabs(a - b) <= CTol ? std::optional<double>(a) : std::nullopt;
}

}  // namespace

std::optional<TVRMVector2d> PierAlongWall(const IQTKLineShape* host, const TVRMPoint2d& at)
{
    if (!host || host->GetLine().Length() <= CTol)
        return std::nullopt;
    const TVRMCustomLine2d& axis = host->GetLine();
    return axis.TangentAt(TVRMPositionFunc2d::ClosestPointTo(at, axis));
}

std::vector<TQTKSolidGivenProp> PlanGivenSides(int typeID, const IQTKPointShape& point, const IQTKLineShape* host)
{
    // A column's sides from the x axis; a pier's along its host wall ("Len") and out from it ("Width").
    const char* first = nullptr;
    const char* second = nullptr;
    std::optional<TVRMVector2d> along;
    if (IsOneOf(typeID, {25, 26}))
        first = "SectionWidth", second = "SectionHeight", along = TVRMVector2d{1, 0};
    else if (typeID == 3)
        first = "Len", second = "Width", along = PierAlongWall(host, point.GetInsertPt());
    if (!first)
        return {};
    const std::optional<std::pair<double, double>> sides =
        along ? RectangleSides(point.GetPolygon(), *along) : std::nullopt;
    return {{first, sides ? std::optional<double>(sides->first) : std::nullopt},
            {second, sides ? std::optional<double>(sides->second) : std::nullopt}};
}

std::vector<TQTKSolidGivenProp> SolidGivenProps(int typeID, const IQTKShape& shape, const IQTKLineShape* host)
{
    if (const auto* line = FastCast<const IQTKLineShape>(&shape)) {
        const char* width = IsOneOf(typeID, {0, 1}) ? "Thickness" : typeID == 63 ? "Width" : "SectionWidth";
        const double startTop = line->GetStartPtTopElev(), endTop = line->GetEndPtTopElev();
        const double startBottom = line->GetStartPtBottomElev(), endBottom = line->GetEndPtBottomElev();
        std::vector<TQTKSolidGivenProp> props = {
            {width, line->GetWidth()},
            {"AxisOffset", line->GetAxisOffset(), true},
            {"StartPtTopElev", startTop},
            {"EndPtTopElev", endTop},
            {"StartPtBottomElev", startBottom},
            {"EndPtBottomElev", endBottom},
            {"TopElev", Agreed(startTop, endTop)},
            {"BottomElev", Agreed(startBottom, endBottom)},
        };
        if (!IsOneOf(typeID, {0, 1, 63}))
            props.push_back({"SectionHeight", (startTop - startBottom + endTop - endBottom) / 2});
        return props;
    }
    if (const auto* point = FastCast<const IQTKPointShape>(&shape)) {
        std::vector<TQTKSolidGivenProp> props = {{"BottomElev", point->GetBottomElev()},
                                                 {"TopElev", point->GetTopElev()}};
        for (const TQTKSolidGivenProp& side : PlanGivenSides(typeID, *point, host))
            props.push_back(side);
        return props;
    }
    if (const auto* face = FastCast<const IQTKFaceShape>(&shape))
        return {{"Thickness", face->GetThickness()}};
    return {};
}

bool IsShapeOfSolid(const IQTKElementDrawObj* drawObj)
{
    const auto* element = FastCast<const TQTKElementDrawObj>(drawObj);
    return element && element->Data().shapeOfSolid;
}

namespace {

// A plane, facing its way, and the area the solid's faces in it cover.
struct TCapPlane {
    TVRMPlane3d plane;
    double area = 0.0;
    double z = 0.0;  // the highest elevation of its faces (facing down: the lowest)
};

bool InPlane(const TVRMFace3d& face, const TVRMPlane3d& plane)
{
    if (!face.GetPlane().IsParallelism(plane) || face.GetNormal().InnerProduct(plane.GetNormal()) <= 0.0)
        return false;
    for (const TVRMLoop3d& loop : face.GetLoops())
        for (const TVRMPoint3d& p : loop)
            if (std::fabs(plane.GetDistance(p)) > CVRMPlaneEpsilon)
                return false;
    return true;
}

// The plane facing up (or down) in which the solid's faces cover the greatest area; by height,
// the highest plane facing up (the lowest facing down) whatever it covers.
std::optional<TCapPlane> CapPlane(const TVRMPolyhedron3d& solid, bool up, bool byHeight = false)
{
    std::vector<TCapPlane> planes;
    for (int i = 0; i < solid.GetFaceCount(); ++i) {
        const TVRMFace3d& face = solid.GetFace(i);
        if (!((up ? face.GetNormal().z : -face.GetNormal().z) > CUpright) || face.GetLoopCount() == 0 ||
            face.GetLoop(0).empty())
            continue;
        const auto same = std::find_if(planes.begin(), planes.end(),
                                       [&](const TCapPlane& plane) { return InPlane(face, plane.plane); });
        TCapPlane* plane = same != planes.end() ? &*same : nullptr;
        if (plane) {
            plane->area += face.GetArea();
        } else {
            const TVRMPoint3d& at = face.GetLoop(0).front();
            plane = &planes.emplace_back(TCapPlane{TVRMPlane3d(face.GetNormal(), at), face.GetArea(), at.z});
        }
        for (const TVRMLoop3d& loop : face.GetLoops())
            for (const TVRMPoint3d& p : loop)
                plane->z = up ? std::max(plane->z, p.z) : std::min(plane->z, p.z);
    }
    if (planes.empty())
        return std::nullopt;
    size_t best = 0;
    for (size_t i = 1; i < planes.size(); ++i) {
        const double a = planes[i].area, b = planes[best].area;
        if (byHeight) {
            const double dz = up ? planes[i].z - planes[best].z : planes[best].z - planes[i].z;
            if (dz > CTol || (dz > -CTol && a > b * (1.0 + 1e-9)))
                best = i;
            continue;
        }
        if (a > b * (1.0 + 1e-9) ||
            (a >= b * (1.0 - 1e-9) && (up ? planes[i].z > planes[best].z : planes[i].z < planes[best].z)))
            best = i;
    }
    return std::move(planes[best]);
}

// The faces merged into one; its index, or -1 when they do not join into one face.
int MergeCap(TVRMPolyhedron3d& solid, const TVRMPlane3d& plane)
{
    const int index = solid.MergeFace(plane);
    int count = 0;
    for (const TVRMFace3d& face : solid.GetFaces())
        count += InPlane(face, plane);
    return count == 1 ? index : -1;
}

}  // namespace

bool PlaceFaceElementCaps(TVRMPolyhedron3d& solid)
{
    const std::optional<TCapPlane> top = CapPlane(solid, true), bottom = CapPlane(solid, false);
    if (!top || !bottom)
        return false;
    TVRMPolyhedron3d merged = solid;
    if (MergeCap(merged, top->plane) < 0 || MergeCap(merged, bottom->plane) < 0)
        return false;
    // Merging the bottom's faces may move the top's.
    const int t = MergeCap(merged, top->plane), b = MergeCap(merged, bottom->plane);
    std::vector<TVRMFace3d> faces;
    faces.reserve(static_cast<size_t>(merged.GetFaceCount()));
    for (int i = 0; i < merged.GetFaceCount(); ++i)
        if (i != t && i != b)
            faces.push_back(merged.GetFace(i));
    faces.push_back(merged.GetFace(t));
    faces.push_back(merged.GetFace(b));
    TVRMPolyhedron3d placed(std::move(faces));
    placed.SetData(solid.GetData());
    placed.KeepBooleanFindings();
    solid = std::move(placed);
    return true;
}

namespace {

// The face of the solid in the plane that covers the most area (of equal areas, the first); -1
// when none lies there.
int LargestFaceIn(const TVRMPolyhedron3d& solid, const TVRMPlane3d& plane, const std::vector<int>& skip = {})
{
    int best = -1;
    for (int i = 0; i < solid.GetFaceCount(); ++i)
        if (std::find(skip.begin(), skip.end(), i) == skip.end() && InPlane(solid.GetFace(i), plane) &&
            (best < 0 || solid.GetFace(i).GetArea() > solid.GetFace(best).GetArea() * (1.0 + 1e-9)))
            best = i;
    return best;
}

// The upright face of the solid that faces `out` in plan (within 1e-6) and lies farthest that way
// (within 0.001 mm), of such faces the largest; -1 when none does.
int OutmostUprightFace(const TVRMPolyhedron3d& solid, const TVRMVector2d& out, const TVRMPoint2d& origin,
                       const std::vector<int>& skip)
{
    int best = -1;
    double far = -std::numeric_limits<double>::infinity();
    for (int i = 0; i < solid.GetFaceCount(); ++i) {
        const TVRMFace3d& face = solid.GetFace(i);
        const TVRMVector3d& n = face.GetNormal();
        if (std::find(skip.begin(), skip.end(), i) != skip.end() || std::fabs(n.z) > CUpright ||
            n.x * out.x + n.y * out.y < 1.0 - CUpright || face.GetLoopCount() == 0 || face.GetLoop(0).empty())
            continue;
        const TVRMPoint3d& p = face.GetLoop(0).front();
        const double along = (p.x - origin.x) * out.x + (p.y - origin.y) * out.y;
        if (best < 0 || along > far + CTol ||
            (along > far - CTol && face.GetArea() > solid.GetFace(best).GetArea() * (1.0 + 1e-9)))
            best = i, far = std::max(far, along);
    }
    return best;
}

// The order of the faces without a role: by the direction they face (in plan from +x
// counter-clockwise, then up), then by where they lie; rounded so that the faces of one solid
// come in one order however it was given.
using TFaceOrderKey = std::tuple<long long, long long, long long, long long, long long>;
TFaceOrderKey FaceOrderKey(const TVRMFace3d& face)
{
    const TVRMVector3d& n = face.GetNormal();
    const TVRMBox3d box = face.GetBox();
    double angle = std::atan2(n.y, n.x);
    if (std::hypot(n.x, n.y) <= CUpright)
        angle = 0.0;
    else if (angle < 0.0)
        angle += 2.0 * M_PI;
    return std::make_tuple(
        std::llround(angle * 1e6), std::llround(n.z * 1e6), std::llround((box.min.x + box.max.x) / 2 / CTol),
        std::llround((box.min.y + box.max.y) / 2 / CTol), std::llround((box.min.z + box.max.z) / 2 / CTol));
}

// The faces in that order, faces of one key as they came; each face's key is made once.
void PutFacesInOrder(std::vector<TVRMFace3d>& faces)
{
    std::vector<std::pair<TFaceOrderKey, size_t>> keys;
    keys.reserve(faces.size());
    for (size_t i = 0; i < faces.size(); ++i)
        keys.emplace_back(FaceOrderKey(faces[i]), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TVRMFace3d> sorted;
    sorted.reserve(faces.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(faces[key.second]));
    faces = std::move(sorted);
}

}  // namespace

std::unique_ptr<TVRMPolyhedron3d> PlaceSolidFaceRoles(const TVRMPolyhedron3d& solid, const IQTKShape& shape)
{
    // The planes of the faces with a role, as given: the right and left sides first, then the top
    // and the bottom, the start and the end faces last.
    std::vector<std::optional<TVRMPlane3d>> planes;
    const auto* line = FastCast<const IQTKLineShape>(&shape);
    std::optional<TVRMVector2d> along;
    if (line && !line->GetLine().IsArc() && line->GetLine().Length() > CTol)
        along = (line->GetLine().EndPt() - line->GetLine().StartPt()) * (1.0 / line->GetLine().Length());
    const auto upright = [&](const TVRMVector2d& out, const TVRMPoint2d& from) -> std::optional<TVRMPlane3d> {
        const int index = OutmostUprightFace(solid, out, from, {});
        if (index < 0)
            return std::nullopt;
        const TVRMFace3d& face = solid.GetFace(index);
        return TVRMPlane3d(face.GetNormal(), face.GetLoop(0).front());
    };
    if (along) {
        const TVRMPoint2d start = line->GetLine().StartPt();
        planes.push_back(upright({along->y, -along->x}, start));
        planes.push_back(upright({-along->y, along->x}, start));
    }
    const size_t sides = planes.size();
    // A point element's top is its highest face up and its bottom its lowest face down, as drawn
    // (a stepped base's top is its upper step's); along a line or over a face, the widest.
    const bool point = FastCast<const IQTKPointShape>(&shape) != nullptr;
    for (const bool up : {true, false}) {
        const std::optional<TCapPlane> cap = CapPlane(solid, up, point);
        planes.push_back(cap ? std::optional<TVRMPlane3d>(cap->plane) : std::nullopt);
    }
    if (along) {
        planes.push_back(upright(*along * -1.0, line->GetLine().StartPt()));
        planes.push_back(upright(*along, line->GetLine().EndPt()));
    }
    // Only the faces with a role are merged, each into one face where its pieces join: the others
    // stay as given for the booleans that meet them.
    TVRMPolyhedron3d merged = solid;
    for (const std::optional<TVRMPlane3d>& plane : planes)
        if (plane)
            merged.MergeFace(*plane);
    std::vector<int> roles, first, last;
    for (size_t k = 0; k < planes.size(); ++k)
        if (const int index = planes[k] ? LargestFaceIn(merged, *planes[k], roles) : -1; index >= 0) {
            roles.push_back(index);
            (k < sides ? first : last).push_back(index);
        }
    std::vector<TVRMFace3d> others;
    for (int i = 0; i < merged.GetFaceCount(); ++i)
        if (std::find(roles.begin(), roles.end(), i) == roles.end())
            others.push_back(merged.GetFace(i));
    PutFacesInOrder(others);
    std::vector<TVRMFace3d> faces;
    faces.reserve(static_cast<size_t>(merged.GetFaceCount()));
    for (const int i : first)
        faces.push_back(merged.GetFace(i));
    faces.insert(faces.end(), others.begin(), others.end());
    for (const int i : last)
        faces.push_back(merged.GetFace(i));
    auto placed = std::make_unique<TVRMPolyhedron3d>(std::move(faces));
    placed->SetData(solid.GetData());
    placed->KeepBooleanFindings();
    return placed;
}

Ref<IQTKShape> FaceShapeOfSolid(const TQTKSolidData& data)
{
    std::unique_ptr<TVRMPolyhedron3d> solid = BuildSolidFromData(data);
    if (!solid || !PlaceFaceElementCaps(*solid))
        return nullptr;
    const TVRMFace3d& top = solid->GetFace(solid->GetFaceCount() - 2);
    const TFrame frame(data);
    TVRMMultiPolygon2d plan;
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const TVRMLoop3d& loop : top.GetLoops()) {
        std::vector<TVRMPoint2d> ring;
        for (const TVRMPoint3d& p : loop) {
            ring.push_back(frame.Local(p));
            low = std::min(low, p.z), high = std::max(high, p.z);
        }
        TVRMPolygon2d polygon(ring);
        if (polygon.Normalize(CTol)) {
            StartAtLeast(polygon);
            plan.Add(std::move(polygon));
        }
    }
    if (plan.IsEmpty() || !(plan.SignArea() > 0.0))
        return nullptr;
    std::stable_sort(plan.Items().begin(), plan.Items().end(),
                     [](const TVRMPolygon2d& a, const TVRMPolygon2d& b) { return a.SignArea() > b.SignArea(); });
    // The top plane in the frame's coordinates: z = z0 - (n.x x + n.y y) / n.z.
    const TVRMVector3d n = top.GetNormal();
    const TVRMPoint3d& base = top.GetLoop(0).front();
    const TVRMPoint2d local = frame.Local(base);
    const auto elevAt = [&](const TVRMPoint2d& p) {
        return base.z - (n.x * (p.x - local.x) + n.y * (p.y - local.y)) / n.z;
    };
    double thickness = 0.0;
    for (const TVRMFace3d& face : solid->GetFaces())
        for (const TVRMLoop3d& loop : face.GetLoops())
            for (const TVRMPoint3d& p : loop) {
                const TVRMPoint2d l = frame.Local(p);
                thickness = std::max(thickness, (elevAt(l) - p.z) * n.z);
            }
    TQTKFaceShapeData d;
    d.thickness = thickness;
    d.levelElev = high;
    std::array<TQTKSlopePoint, 3> points;
    const bool level = high - low <= CTol;
    if (!level) {
        // Through the outline's first vertex, the one farthest from it and the one farthest from
        // the line through both.
        const auto& v = plan.Items().front().Vertices();
        double far = -1.0, off = -1.0;
        for (size_t i = 1; i < v.size(); ++i)
            if (const double dist = v[i].pt.DistanceTo(v[0].pt); dist > far)
                far = dist, points[1].vertexIndex = static_cast<int>(i);
        const TVRMPoint2d &p0 = v[0].pt, &p1 = v[static_cast<size_t>(points[1].vertexIndex)].pt;
        for (size_t i = 1; i < v.size(); ++i)
            if (const double cross = std::fabs((p1 - p0).CrossProduct(v[i].pt - p0)); cross > off)
                off = cross, points[2].vertexIndex = static_cast<int>(i);
        for (TQTKSlopePoint& p : points)
            p.elev = elevAt(v[static_cast<size_t>(p.vertexIndex)].pt);
    }
    plan.Move(frame.Offset());
    if (!level) {
        std::string reason;
        d.elevInfo = TQTKSlopeByPointsElevInfo::Create(plan, points, reason);
        if (!d.elevInfo)
            return nullptr;
        d.elevKind = CQTKFaceElevByPoints;
    }
    d.outline = std::move(plan);
    return Ref<IQTKShape>(new TQTKFaceShape(std::move(d)));
}

bool SolidFacesApart(const TQTKSolidData& data, const TVRMPolyhedron3d& solid)
{
    if (data.vertices.empty() || !solid.HasFaces())
        return false;
    // Measured from the given solid's first vertex: apart kilometres from the origin as beside it.
    const TVRMPoint3d origin = data.vertices.front();
    std::vector<TVRMVector3d> own, other;
    for (const TVRMPoint3d& p : data.vertices)
        own.push_back(p - origin);
    for (const TVRMFace3d& face : solid.GetFaces())
        for (const TVRMLoop3d& loop : face.GetLoops())
            for (const TVRMPoint3d& p : loop)
                other.push_back(p - origin);
    std::vector<TVRMVector3d> axes;
    for (const TVRMFace3d& face : solid.GetFaces())
        axes.push_back(face.GetNormal());
    for (const std::vector<int>& face : data.faces) {
        TVRMVector3d n{0, 0, 0};
        if (std::any_of(face.begin(), face.end(), [&](int i) { return i < 0 || static_cast<size_t>(i) >= own.size(); }))
            continue;
        for (size_t i = 0; i < face.size(); ++i) {
            const TVRMVector3d &a = own[static_cast<size_t>(face[i])],
                               &b = own[static_cast<size_t>(face[(i + 1) % face.size()])];
            n += TVRMVector3d{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
        }
        if (n.Length() > 0.0)
            axes.push_back(n * (1.0 / n.Length()));
    }
    const auto range = [](const std::vector<TVRMVector3d>& points, const TVRMVector3d& axis) {
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (const TVRMVector3d& p : points) {
            const double at = p.InnerProduct(axis);
            low = std::min(low, at), high = std::max(high, at);
        }
        return std::pair{low, high};
    };
    return std::any_of(axes.begin(), axes.end(), [&](const TVRMVector3d& axis) {
        const auto [a0, a1] = range(own, axis);
        const auto [b0, b1] = range(other, axis);
        return a1 < b0 - CTol || b1 < a0 - CTol;
    });
}
