// Steel members given as triangle meshes of an extruded section, taken off (and intersected with)
// walls: the member path answers as the general boolean does, and leaves to it what it cannot
// plainly take.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMSelfCrossing3d.h"
#include "Host/VRM/Geometry3d/VRMSolidTriangles3d.h"

namespace {

using Path = TVRMBooleanPath;
using TFlat = std::pair<double, double>;

// An I-section 100 wide and 200 high (flanges 10, web 8) with rounded corners where the web
// meets the flanges (three facets each), counter-clockwise, its bottom at 0.
std::vector<TFlat> ISection()
{
    std::vector<TFlat> ring;
    const double w = 50, h = 200, tf = 10, tw = 4, r = 6;
    auto fillet = [&](double cx, double cy, double from, double to) {
        for (int i = 0; i <= 3; ++i) {
            const double a = from + (to - from) * i / 3;
            ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
    };
    const double pi = std::acos(-1.0);
    ring.push_back({-w, 0});
    ring.push_back({w, 0});
    ring.push_back({w, tf});
    fillet(tw + r, tf + r, 1.5 * pi, pi);
    fillet(tw + r, h - tf - r, pi, 0.5 * pi);
    ring.push_back({w, h - tf});
    ring.push_back({w, h});
    ring.push_back({-w, h});
    ring.push_back({-w, h - tf});
    fillet(-tw - r, h - tf - r, 0.5 * pi, 0);
    fillet(-tw - r, tf + r, 0, -0.5 * pi);
    ring.push_back({-w, tf});
    return ring;
}

double Cross(const TFlat& o, const TFlat& p, const TFlat& q)
{
    return (p.first - o.first) * (q.second - o.second) - (p.second - o.second) * (q.first - o.first);
}

// Triangles of a simple counter-clockwise ring, by cutting off ears.
std::vector<std::array<int, 3>> Ears(const std::vector<TFlat>& ring)
{
    std::vector<int> left(ring.size());
    std::iota(left.begin(), left.end(), 0);
    std::vector<std::array<int, 3>> out;
    while (left.size() > 3) {
        const size_t n = left.size();
        bool cut = false;
        for (size_t i = 0; i < n && !cut; ++i) {
            const int a = left[(i + n - 1) % n], b = left[i], c = left[(i + 1) % n];
            if (Cross(ring[a], ring[b], ring[c]) <= 0)
                continue;
            bool empty = true;
            for (int k : left)
                if (k != a && k != b && k != c && Cross(ring[a], ring[b], ring[k]) >= 0 &&
                    Cross(ring[b], ring[c], ring[k]) >= 0 && Cross(ring[c], ring[a], ring[k]) >= 0)
                    empty = false;
            if (!empty)
                continue;
            out.push_back({a, b, c});
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            cut = true;
        }
        if (!cut)
            break;
    }
    out.push_back({left[0], left[1], left[2]});
    return out;
}

// Where the test's frame (t along the member, a and b across it) lies in space: the member's
// axis is one of the coordinate axes, its section turned by the axes that follow it, the section
// mirrored when asked.
struct TFrame {
    int axis = 0;
    bool mirrored = false;
    TVRMPoint3d At(double t, double a, double b) const
    {
        TVRMPoint3d p;
        p[axis] = t;
        p[(axis + 1) % 3] = mirrored ? -a : a;
        p[(axis + 2) % 3] = b;
        return p;
    }
};

TVRMFace3d Triangle(const TVRMPoint3d& p, const TVRMPoint3d& q, const TVRMPoint3d& r)
{
    return TVRMFace3d::FromLoop({p, q, r});
}

// Two triangles of an end across an edge, where the four corners make no convex quad, turned
// about the quad's other diagonal: the end still closes, but one of them lies over the other (as
// a conversion can fold an end).
void Fold(const std::vector<TFlat>& ring, std::vector<std::array<int, 3>>& triangles)
{
    for (auto& x : triangles)
        for (auto& y : triangles)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const int a = x[i], b = x[(i + 1) % 3], c = x[(i + 2) % 3];
                    if (y[j] != b || y[(j + 1) % 3] != a)
                        continue;
                    const int d = y[(j + 2) % 3];
                    if (Cross(ring[c], ring[a], ring[d]) < 0 || Cross(ring[d], ring[b], ring[c]) < 0) {
                        x = {c, a, d};
                        y = {d, b, c};
                        return;
                    }
                }
}

// A section extruded from t0 to t1 as a converter gives it: every face a triangle, each side two.
// `rings` each run with the section on their left (a hole's clockwise); `top` and `bottom` the
// ends' triangles (counter-clockwise seen from +t) by index into the rings' corners in turn.
TVRMPolyhedron3d Extruded(const TFrame& f, double t0, double t1, const std::vector<std::vector<TFlat>>& rings,
                          const std::vector<std::array<int, 3>>& top, const std::vector<std::array<int, 3>>& bottom)
{
    std::vector<TFlat> corners;
    for (const auto& ring : rings)
        corners.insert(corners.end(), ring.begin(), ring.end());
    auto at = [&f](double t, const TFlat& p) { return f.At(t, p.first, p.second); };
    // A mirrored frame turns every face inside out: its loops run the other way round.
    auto triangle = [&f](const TVRMPoint3d& p, const TVRMPoint3d& q, const TVRMPoint3d& r) {
        return f.mirrored ? Triangle(r, q, p) : Triangle(p, q, r);
    };
    std::vector<TVRMFace3d> faces;
    for (size_t i = 0; i < std::max(top.size(), bottom.size()); ++i) {
        if (i < top.size()) {
            const auto& [a, b, c] = top[i];
            faces.push_back(triangle(at(t1, corners[a]), at(t1, corners[b]), at(t1, corners[c])));
        }
        if (i < bottom.size()) {
            const auto& [x, y, z] = bottom[i];
            faces.push_back(triangle(at(t0, corners[z]), at(t0, corners[y]), at(t0, corners[x])));
        }
    }
    for (const auto& ring : rings)
        for (size_t i = 0; i < ring.size(); ++i) {
            const TFlat& p = ring[i];
            const TFlat& q = ring[(i + 1) % ring.size()];
            faces.push_back(triangle(at(t0, p), at(t0, q), at(t1, q)));
            faces.push_back(triangle(at(t0, p), at(t1, q), at(t1, p)));
        }
    TVRMPolyhedron3d solid(std::move(faces));
    solid.KeepBooleanFindings();
    return solid;
}

// The member from t0 to t1 as a converter gives it. Folded, its end at t1 has two triangles over
// each other.
TVRMPolyhedron3d Member(const TFrame& f, double t0, double t1, double da = 0, double db = 0, bool folded = false)
{
    std::vector<TFlat> ring = ISection();
    for (auto& p : ring)
        p.first += da, p.second += db;
    const std::vector<std::array<int, 3>> ears = Ears(ring);
    std::vector<std::array<int, 3>> top = ears;
    if (folded)
        Fold(ring, top);
    return Extruded(f, t0, t1, {ring}, top, ears);
}

// A wall as a box in the frame: t from t0 to t1, a from a0 to a1, b from b0 to b1; an end mitred
// when asked (that end at t0 + slant0 a, or t1 + slant1 a).
TVRMPolyhedron3d Wall(const TFrame& f, const double (&w)[6], double slant0 = 0, double slant1 = 0)
{
    std::array<TVRMPoint3d, 8> c;
    for (int i = 0; i < 8; ++i) {
        const double a = i & 2 ? w[3] : w[2];
        c[i] = f.At(i & 1 ? w[1] + slant1 * a : w[0] + slant0 * a, a, i & 4 ? w[5] : w[4]);
    }
    const int quads[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    std::vector<TVRMFace3d> faces;
    TVRMPoint3d centre;
    for (const auto& p : c)
        centre += p * 0.125;
    for (const auto& q : quads) {
        TVRMFace3d face = TVRMFace3d::FromLoop({c[q[0]], c[q[1]], c[q[2]], c[q[3]]});
        // Outward, whatever the frame's handedness.
        if (face.GetNormal().InnerProduct(c[q[0]] - centre) < 0)
            face = TVRMFace3d::FromLoop({c[q[3]], c[q[2]], c[q[1]], c[q[0]]});
        face.SetTag(static_cast<int>(faces.size()));
        faces.push_back(std::move(face));
    }
    return TVRMPolyhedron3d(std::move(faces));
}

// Pieces of a solid: faces joined where they share a corner.
int Shells(const TVRMPolyhedron3d& solid)
{
    std::vector<int> up(solid.GetFaceCount());
    std::iota(up.begin(), up.end(), 0);
    auto root = [&up](int i) {
        while (up[i] != i)
            i = up[i] = up[up[i]];
        return i;
    };
    std::map<std::array<double, 3>, int> owner;
    for (int i = 0; i < solid.GetFaceCount(); ++i)
        for (const auto& l : solid.GetFace(i).GetLoops())
            for (const auto& p : l) {
                auto [it, added] = owner.insert({{p.x, p.y, p.z}, i});
                if (!added)
                    up[root(i)] = root(it->second);
            }
    int shells = 0;
    for (int i = 0; i < solid.GetFaceCount(); ++i)
        shells += root(i) == i;
    return shells;
}

struct TCase {
    const char* name;
    double wall[6];    // t0, t1, a0, a1, b0, b1
    double member[2];  // t0, t1
    double da = 0, db = 0;
    double slant0 = 0, slant1 = 0;  // the wall's ends mitred
};

// Member and wall placed as they meet in buildings; every axis, the section mirrored or not.
const TCase kTaken[] = {
    {"through both faces", {0, 300, -200, 200, -100, 400}, {-100, 400}},
    {"in at one face, its end within", {0, 300, -200, 200, -100, 400}, {100, 500}},
    {"out at one face, its end within", {0, 300, -200, 200, -100, 400}, {-250, 120}},
    {"flush with the top, within lengthwise", {0, 3000, -200, 200, -1000, 200}, {50, 2500}},
    {"flush with the top, in at one face", {0, 300, -200, 200, -1000, 200}, {100, 4000}},
    {"flush with the top, through", {0, 300, -200, 200, -1000, 200}, {-100, 400}},
    {"flush with the bottom, through, off centre", {0, 300, -200, 200, 0, 900}, {-100, 400}, 37.5, 0},
    {"flush with a side", {0, 3000, -50, 300, -100, 400}, {200, 2500}},
    {"flush with top and bottom: the wall in two", {0, 300, -200, 200, 0, 200}, {-100, 400}},
    {"standing on the member's top", {0, 300, -200, 200, 200, 900}, {-100, 400}},
    {"beside the member, against its flange", {0, 300, 50, 400, -100, 400}, {-100, 400}},
    {"out at a mitred end", {0, 3000, -200, 200, -1000, 200}, {-300, 2500}, 0, 0, 1},
    {"a mitred end through the member's end", {0, 3000, -200, 200, -1000, 200}, {0, 2500}, 0, 0, 1},
    {"a mitred far end through the member's end", {0, 3000, -200, 200, -1000, 200}, {100, 3000}, 0, 0, 0, -1},
    {"mitred ends through both its ends", {0, 3000, -200, 200, -100, 400}, {5, 2995}, 21, 0, 0.5, 0.5},
    {"its end past a mitre, part of its section within", {0, 3000, -200, 200, -1000, 200}, {-300, 0}, 0, 0, 1},
    {"its end past a far mitre, part of its section within",
     {0, 3000, -200, 200, -1000, 200},
     {3000, 3300},
     0,
     0,
     0,
     -1},
};

// Pairs the member path must leave to the general boolean.
const TCase kDeclined[] = {
    {"the member's top above the wall's", {0, 300, -200, 200, -100, 150}, {-100, 400}},
    {"the member's end in the wall's face", {0, 300, -200, 200, -100, 400}, {0, 400}},
    {"the section partly past the wall's side", {0, 300, -200, 200, -100, 400}, {-100, 400}, 180, 0},
    {"the member wholly within the wall", {0, 300, -200, 200, -100, 400}, {50, 250}},
    {"the wall's side through the web", {0, 300, 0, 400, -100, 400}, {-100, 400}},
    {"mitred ends meeting its ends on one line", {0, 3000, -200, 200, -100, 400}, {0, 3000}, 20, 0, 0.5, 0.5},
};

double Relative(double x, double y)
{
    return std::fabs(x - y) / std::max(std::fabs(x), std::fabs(y));
}

// Each case on every axis, the section mirrored or not, as a difference and as an intersection.
template <size_t N, class TVisit>
void EachPairOf(const TCase (&cases)[N], TVisit&& visit)
{
    for (const TCase& c : cases)
        for (int axis = 0; axis < 3; ++axis)
            for (bool mirrored : {false, true})
                for (int kind : {CVRMBoolSubtract, CVRMBoolIntersect}) {
                    SCOPED_TRACE(std::string(c.name) + ", axis " + std::to_string(axis) +
                                 (mirrored ? ", mirrored" : "") + ", kind " + std::to_string(kind));
                    const TFrame f{axis, mirrored};
                    visit(Wall(f, c.wall, c.slant0, c.slant1), Member(f, c.member[0], c.member[1], c.da, c.db), kind);
                }
}

TEST(MemberCut, AnswersAsTheGeneralBoolean)
{
    EachPairOf(kTaken, [](const TVRMPolyhedron3d& wall, const TVRMPolyhedron3d& member, int kind) {
        TVRMPolyhedron3d fast, general = wall;
        ASSERT_TRUE(vrm3d::MemberBoolean(wall, member, kind, fast));
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(general, member, kind, Path::General));
        if (!general.HasFaces()) {
            EXPECT_FALSE(fast.HasFaces());
            return;
        }
        EXPECT_LE(Relative(fast.GetVolume(), general.GetVolume()), 1e-12);
        EXPECT_LE(Relative(fast.GetSurfaceArea(), general.GetSurfaceArea()), 1e-12);
        EXPECT_EQ(Shells(fast), Shells(general));
        // What the member path gives is a solid the next boolean takes as it is.
        TVRMPolyhedron3d again = fast;
        EXPECT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(again, member, CVRMBoolSubtract, Path::General));
    });
}

TEST(MemberCut, LeavesToTheGeneralBooleanWhatItCannotPlainlyTake)
{
    EachPairOf(kDeclined, [](const TVRMPolyhedron3d& wall, const TVRMPolyhedron3d& member, int kind) {
        TVRMPolyhedron3d fast;
        EXPECT_FALSE(vrm3d::MemberBoolean(wall, member, kind, fast));
    });
}

// A member read from a model is looked at for crossings through its section: clean as it is; an end
// folded over itself is found by the full look, on every axis, mirrored or not.
TEST(MemberCut, AMemberIsReadThroughItsSection)
{
    for (int axis = 0; axis < 3; ++axis)
        for (bool mirrored : {false, true}) {
            SCOPED_TRACE(std::string("axis ") + std::to_string(axis) + (mirrored ? ", mirrored" : ""));
            const TFrame f{axis, mirrored};
            const TVRMPolyhedron3d clean = Member(f, -100, 900, 3.25, -7.5);
            const TVRMPolyhedron3d folded = Member(f, -100, 900, 3.25, -7.5, true);
            // The section's corners here turn plainly enough for doubles.
            const vrm3d::TTurn turn = [](const vrm3d::TPoint2& p, const vrm3d::TPoint2& q, const vrm3d::TPoint2& r) {
                const double c = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
                return (c > 0) - (c < 0);
            };
            EXPECT_TRUE(vrm3d::MemberCrossesNowhere(clean, turn));
            EXPECT_FALSE(vrm3d::MemberCrossesNowhere(folded, turn));
            int first = -1, second = -1;
            EXPECT_FALSE(FindCrossingFaces(clean, first, second));
            EXPECT_TRUE(FindCrossingFaces(folded, first, second));
        }
}

// Hollow sections (tubes, a plate with holes, a tube within a tube) are read through their
// sections too: a section whose rings are apart and bound it once is clean without the full look;
// one whose rings meet, or whose end covers a part twice, is left to the full look, which finds
// the crossing. On every axis, mirrored or not, the answer is the full look's.
namespace hollow {

const double kPi = std::acos(-1.0);

// n corners on a rectangle of half sides w and h with corners rounded by r about (cx, cy),
// counter-clockwise, or clockwise when `hole`.
std::vector<TFlat> Rounded(double cx, double cy, double w, double h, double r, bool hole, int perCorner = 6)
{
    std::vector<TFlat> ring;
    const double centres[4][2] = {{w - r, h - r}, {-w + r, h - r}, {-w + r, -h + r}, {w - r, -h + r}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < perCorner; ++i) {
            const double a = (c + static_cast<double>(i) / (perCorner - 1)) * kPi / 2;
            ring.push_back({cx + centres[c][0] + r * std::cos(a), cy + centres[c][1] + r * std::sin(a)});
        }
    if (hole)
        std::reverse(ring.begin(), ring.end());
    return ring;
}

// The strip between a counter-clockwise ring (corners from `outer` on) and a hole of as many
// corners (from `inner` on, clockwise), corner i of the one facing corner n - 1 - i of the other.
void Strip(int outer, int inner, int n, std::vector<std::array<int, 3>>& triangles)
{
    for (int i = 0; i < n; ++i) {
        const int o0 = outer + i, o1 = outer + (i + 1) % n;
        const int i0 = inner + (n - 1 - i), i1 = inner + (n - 1 - (i + 1) % n);
        triangles.push_back({o0, o1, i1});
        triangles.push_back({o0, i1, i0});
    }
}

struct TSection {
    const char* name;
    std::vector<std::vector<TFlat>> rings;
    std::vector<std::array<int, 3>> triangles;
    bool plain;  // read through its section
    bool found;  // a crossing, as the full look finds it
};

// A frame: a counter-clockwise ring and a hole of as many corners within it.
using TFrameRings = std::pair<std::vector<TFlat>, std::vector<TFlat>>;

// A round tube about (cx, cy): its outer and inner half widths, its corners rounded all but 0.1.
TFrameRings Tube(double cx, double cy, double outer, double inner)
{
    return {Rounded(cx, cy, outer, outer, outer - 0.1, false), Rounded(cx, cy, inner, inner, inner - 0.1, true)};
}

// A section of frames, each end a strip between each frame's rings.
TSection Frames(const char* name, const std::vector<TFrameRings>& frames, bool plain, bool found)
{
    TSection s{name, {}, {}, plain, found};
    for (const auto& [outer, hole] : frames) {
        int start = 0;
        for (const auto& ring : s.rings)
            start += static_cast<int>(ring.size());
        s.rings.push_back(outer);
        s.rings.push_back(hole);
        Strip(start, start + static_cast<int>(outer.size()), static_cast<int>(outer.size()), s.triangles);
    }
    return s;
}

std::vector<TSection> Sections()
{
    std::vector<TSection> out;
    const TFrameRings rectangle{Rounded(0, 0, 60, 40, 12, false), Rounded(0, 0, 52, 32, 4, true)};
    out.push_back(Frames("rounded hollow rectangle", {rectangle}, true, false));
    out.push_back(Frames("tube within a tube", {Tube(0, 0, 100, 90), Tube(0, 0, 60, 50)}, true, false));
    {
        // A plate of three frames side by side, each round a hole; neighbouring frames share the
        // edge between them, whose ends lie on the plate's long sides in line with their neighbours.
        TSection s{"plate with three holes", {{}}, {}, true, false};
        for (int k = 0; k < 4; ++k)
            s.rings[0].push_back({100.0 * k, 0});
        for (int k = 3; k >= 0; --k)
            s.rings[0].push_back({100.0 * k, 100});
        for (int k = 0; k < 3; ++k) {
            const double x = 100.0 * k;
            s.rings.push_back({{x + 20, 20}, {x + 20, 80}, {x + 80, 80}, {x + 80, 20}});
            // The frame's corners counter-clockwise, and the hole's corner facing each.
            const int h = 8 + 4 * k, outer[4] = {k, k + 1, 7 - (k + 1), 7 - k}, hole[4] = {h, h + 3, h + 2, h + 1};
            for (int i = 0; i < 4; ++i) {
                s.triangles.push_back({outer[i], outer[(i + 1) % 4], hole[(i + 1) % 4]});
                s.triangles.push_back({outer[i], hole[(i + 1) % 4], hole[i]});
            }
        }
        out.push_back(s);
    }
    {
        // A hole's corner (on its round corner at the top right) pushed out through the outer ring.
        TSection s = Frames("hole through its ring", {rectangle}, false, true);
        s.rings[1][s.rings[1].size() - 1 - 3].second += 20;
        out.push_back(s);
    }
    // A second tube standing in the first one's wall: its end lies over the first one's.
    out.push_back(Frames("tube in a tube's wall", {Tube(0, 0, 100, 50), Tube(75, 3, 10, 5)}, false, true));
    // A second tube standing across the first one's hole: their sides cross.
    out.push_back(Frames("tube across a tube's hole", {Tube(0, 0, 100, 50), Tube(50, 3, 10, 5)}, false, true));
    return out;
}

}  // namespace hollow

TEST(MemberCut, AHollowSectionIsReadThroughItsSection)
{
    for (const hollow::TSection& s : hollow::Sections())
        for (int axis = 0; axis < 3; ++axis)
            for (bool mirrored : {false, true}) {
                SCOPED_TRACE(std::string(s.name) + ", axis " + std::to_string(axis) + (mirrored ? ", mirrored" : ""));
                const TVRMPolyhedron3d solid =
                    Extruded({axis, mirrored}, -250, 1300.5, s.rings, s.triangles, s.triangles);
                EXPECT_EQ(vrm3d::MemberCrossesNowhere(solid, vrm3d::ExactTurn), s.plain);
                EXPECT_EQ(TrianglesCrossThemselves(solid, false), s.found);
                int first = -1, second = -1;
                EXPECT_EQ(FindCrossingFaces(solid, first, second), s.found);
            }
}

}  // namespace
