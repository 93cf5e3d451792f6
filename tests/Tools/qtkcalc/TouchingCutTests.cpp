// Members that touch what an earlier cut left of a slab given by its solid: the slab bills the
// same whichever member is deducted first, and so does the model turned in plan, moved 10 km
// away, with its faces given as triangles (fans from two different corners) or its faces'
// corners listed from another start. The slabs include finely faceted outlines (rounded corners
// of 0.25 mm facets, corners a hair off their neighbours' line), cut through part of their
// depth. The plate's printed volume expression evaluates to its quantity. The reproducer and the
// rule table are in fixtures/solids.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "Host/ElementModel/QTKElementModel.h"
#include "Host/RDX/PXEIntf.h"
#include "Host/RDX/RDXIntf.h"
#include "Tools/qtkcalc/QTKTakeoff.h"

#include "TakeoffItem.h"

namespace {

std::filesystem::path Fixture(const std::string& name, const char* kind = "solids")
{
    const char* dir = std::getenv("QTK_TEST_FIXTURES");
    return std::filesystem::path(dir ? dir : "tests/fixtures") / kind / name;
}

using TPoint = std::array<double, 3>;
using TPlan = std::vector<std::pair<double, double>>;

struct TSolid {
    std::vector<TPoint> vertices;
    std::vector<std::vector<int>> faces;
};

// An upright prism over a counter-clockwise ring from z0 to z1.
TSolid Prism(const TPlan& ring, double z0, double z1)
{
    TSolid s;
    const int n = static_cast<int>(ring.size());
    for (const double z : {z0, z1})
        for (const auto& [x, y] : ring)
            s.vertices.push_back({x, y, z});
    std::vector<int> bottom, top;
    for (int i = 0; i < n; ++i)
        bottom.push_back(n - 1 - i), top.push_back(n + i);
    s.faces = {bottom, top};
    for (int i = 0; i < n; ++i)
        s.faces.push_back({i, (i + 1) % n, n + (i + 1) % n, n + i});
    return s;
}

// A box in a frame turned `degrees` about (cx, cy).
TSolid Box(double x0, double y0, double z0, double x1, double y1, double z1, double degrees = 0, double cx = 0,
           double cy = 0)
{
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    TPlan ring;
    for (const auto& [x, y] : TPlan{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
        ring.push_back({cx + c * x - s * y, cy + s * x + c * y});
    return Prism(ring, z0, z1);
}

// A rectangle with its corners rounded by r in facets about 0.25 mm long, corners rounded to
// 0.01 mm, as converted models give them.
TPlan RoundedRectangle(double x0, double y0, double x1, double y1, double r)
{
    TPlan ring;
    const int n = static_cast<int>(std::lround(std::numbers::pi / 2 * r / 0.25));
    const double corners[4][3] = {
        {x1 - r, y0 + r, -90}, {x1 - r, y1 - r, 0}, {x0 + r, y1 - r, 90}, {x0 + r, y0 + r, 180}};
    for (const auto& [cx, cy, from] : corners)
        for (int i = 0; i <= n; ++i) {
            const double a = (from + 90.0 * i / n) * std::numbers::pi / 180;
            const std::pair<double, double> p{std::round((cx + r * std::cos(a)) * 100) / 100,
                                              std::round((cy + r * std::sin(a)) * 100) / 100};
            if (ring.empty() || ring.back() != p)
                ring.push_back(p);
        }
    if (ring.front() == ring.back())
        ring.pop_back();
    return ring;
}

// A panel from z0 to z1 round the ring (its hole the ring itself, so that it touches the sides of
// a slab over the ring) out to the box x0..x1, y0..y1, given by triangles; its outer top corners
// at x1 are `rise` higher (a panel no upright prism).
TSolid Frame(const TPlan& ring, double x0, double y0, double x1, double y1, double z0, double z1, double rise)
{
    TSolid s;
    const int n = static_cast<int>(ring.size());
    const TPlan outer{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (const double z : {z0, z1})
        for (const auto& [x, y] : ring)
            s.vertices.push_back({x, y, z});
    for (const double z : {z0, z1})
        for (const auto& [x, y] : outer)
            s.vertices.push_back({x, y, z == z1 && x == x1 ? z + rise : z});
    const int lo = 0, hi = n, outerLo = 2 * n, outerHi = 2 * n + 4;
    for (int i = 0; i < n; ++i) {  // the hole's sides, facing into it
        const int j = (i + 1) % n;
        s.faces.push_back({lo + i, hi + i, hi + j});
        s.faces.push_back({lo + i, hi + j, lo + j});
    }
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        s.faces.push_back({outerLo + i, outerLo + j, outerHi + j});
        s.faces.push_back({outerLo + i, outerHi + j, outerHi + i});
    }
    // Each corner of the ring joined to the nearest outer corner by angle about the box's centre.
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const auto nearest = [&](const std::pair<double, double>& p) {
        const double a = std::atan2(p.second - cy, p.first - cx);
        int best = 0;
        double d = 10;
        for (int k = 0; k < 4; ++k) {
            const double b = std::atan2(outer[k].second - cy, outer[k].first - cx);
            const double off = std::fabs(std::remainder(a - b, 2 * std::numbers::pi));
            if (off < d)
                d = off, best = k;
        }
        return best;
    };
    for (const auto& [base, outerBase, up] : {std::tuple{lo, outerLo, false}, std::tuple{hi, outerHi, true}})
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n, ki = nearest(ring[i]), kj = nearest(ring[j]);
            std::vector<std::vector<int>> triangles;
            if (ki == kj) {
                triangles.push_back({base + i, outerBase + ki, base + j});
            } else {
                triangles.push_back({base + i, outerBase + ki, outerBase + kj});
                triangles.push_back({base + i, outerBase + kj, base + j});
            }
            for (auto& t : triangles) {
                if (!up)
                    std::reverse(t.begin(), t.end());
                s.faces.push_back(t);
            }
        }
    return s;
}

nlohmann::json Element(int id, int type, const TSolid& solid, double dx)
{
    nlohmann::json vertices = nlohmann::json::array();
    for (const TPoint& p : solid.vertices)
        vertices.push_back({p[0] + dx, p[1], p[2]});
    nlohmann::json props = {{"Material", "混凝土"}};
    props[type == 19 ? "IsFloorSlab" : "InnerOuterFlag"] = 0;
    return {{"id", id},       {"type", type},
            {"floor", 1},     {"name", "member " + std::to_string(id)},
            {"props", props}, {"solid", {{"vertices", vertices}, {"faces", solid.faces}}}};
}

struct TCase {
    const char* what;
    TSolid slab, cut, touching;
    double volume;  // m3, the slab less the cut
};

// Slabs 200 deep (z 2800 to 3000), each less a member that cuts it and one that then touches what
// is left of it.
std::vector<TCase> Cases()
{
    const TSolid box = Box(0, 0, 2800, 4000, 3000, 3000);
    const TPlan rounded = RoundedRectangle(0, 0, 4000, 3000, 10);
    double roundedArea = 0;
    for (size_t i = 0; i < rounded.size(); ++i) {
        const auto &p = rounded[i], &q = rounded[(i + 1) % rounded.size()];
        roundedArea += (p.first * q.second - q.first * p.second) / 2;
    }
    const TSolid faceted = Prism(rounded, 2800, 3000);
    const TPlan L{{1000, 1000}, {1400, 1000}, {1400, 1100}, {1100, 1100}, {1100, 1400}, {1000, 1400}};
    const double slab = roundedArea * 200e-9, l = 70000 * 100e-9;  // m3; the L's per 100 mm of depth
    const TSolid panel = Frame(rounded, -500, -500, 4500, 3500, 2800, 2950, 100);
    const TSolid corner = Box(3950, 2950, 2500, 4100, 3100, 2800, 10, 3995, 2995);
    return {
        // An upright cut at an angle through a corner, then a box inside the cut against its face.
        {"a face cut at an angle", box, Box(0, 0, 2700, 3000, 1000, 3100, 30, 2500, 2000),
         Box(500, 0, 2600, 1500, 400, 3200, 30, 2500, 2000), 0},
        // A notch from below at an angle, then a box against its ceiling and a side from below.
        {"a notch's ceiling from below", box, Box(0, 0, 2600, 2000, 500, 2900, 20, 1000, 1000),
         Box(300, 0, 2400, 1200, 300, 2900, 20, 1000, 1000), 2.4 - 0.1},
        // The same notch, then a box under it that meets the slab along the edge of its wall only.
        {"along an edge", box, Box(0, 0, 2600, 2000, 500, 2900, 20, 1000, 1000),
         Box(300, 0, 2400, 1200, 300, 2800, 20, 1000, 1000), 2.4 - 0.1},
        // A member across the slab's edge at an angle, then a panel against that edge.
        {"a side the cut crossed", box, Box(-1000, 0, 2900, 1000, 300, 3100, 35, 4000, 1500),
         Box(4000, -500, 2500, 4600, 3500, 3000), 0},
        // Faceted slabs less an L-shaped member through part of their depth (from the top, from
        // below) or the whole of it, then a panel round the slab against its sides, or a box
        // against the soffit or the top across a rounded corner.
        {"faceted, cut from the top, a panel at its sides", faceted, Prism(L, 2900, 3100), panel, slab - l},
        {"faceted, cut from below, a panel at its sides", faceted, Prism(L, 2700, 2900), panel, slab - l},
        {"faceted, cut through, a panel at its sides", faceted, Prism(L, 2700, 3100), panel, slab - 2 * l},
        {"faceted, cut from the top, a box under a corner", faceted, Prism(L, 2900, 3100), corner, slab - l},
        {"faceted, cut from below, a box on a corner", faceted, Prism(L, 2700, 2900),
         Box(3950, 2950, 3000, 4100, 3100, 3200, 10, 3995, 2995), slab - l},
    };
}

// The model turned about z by `degrees`, moved by `offset` along x and y, each face of more than
// three corners split into a fan of triangles from its corner `fan` (or the next corner whose fan
// has no triangle without area; none: as it is), or listed from its corner `start`.
nlohmann::json Transformed(nlohmann::json model, double degrees, double offset, int fan, int start)
{
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    for (nlohmann::json& element : model["elements"]) {
        nlohmann::json& solid = element["solid"];
        std::vector<TPoint> points;
        for (nlohmann::json& p : solid["vertices"]) {
            const double x = p[0], y = p[1];
            p = {c * x - s * y + offset, s * x + c * y + offset, p[2].get<double>()};
            points.push_back({p[0], p[1], p[2]});
        }
        nlohmann::json faces = nlohmann::json::array();
        for (const nlohmann::json& f : solid["faces"]) {
            std::vector<int> face = f.get<std::vector<int>>();
            const size_t n = face.size();
            if (start > 0)
                std::rotate(face.begin(), face.begin() + static_cast<std::ptrdiff_t>(start % n), face.end());
            if (fan < 0 || n == 3) {
                faces.push_back(face);
                continue;
            }
            // Newell's normal, and a fan whose triangles all turn along it.
            TPoint normal{};
            for (size_t i = 0; i < n; ++i) {
                const TPoint &p = points[face[i]], &q = points[face[(i + 1) % n]];
                normal[0] += (p[1] - q[1]) * (p[2] + q[2]);
                normal[1] += (p[2] - q[2]) * (p[0] + q[0]);
                normal[2] += (p[0] - q[0]) * (p[1] + q[1]);
            }
            const double length = std::hypot(normal[0], normal[1], normal[2]);
            bool split = false;
            for (size_t d = 0; d < n && !split; ++d) {
                std::vector<int> g = face;
                std::rotate(g.begin(), g.begin() + static_cast<std::ptrdiff_t>((fan + d) % n), g.end());
                nlohmann::json triangles = nlohmann::json::array();
                split = true;
                for (size_t i = 1; i + 1 < n && split; ++i) {
                    const TPoint &p = points[g[0]], &q = points[g[i]], &r = points[g[i + 1]];
                    const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
                    const double v[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
                    const double turn = (u[1] * v[2] - u[2] * v[1]) * normal[0] +
                                        (u[2] * v[0] - u[0] * v[2]) * normal[1] +
                                        (u[0] * v[1] - u[1] * v[0]) * normal[2];
                    split = turn > 1e-9 * length;
                    triangles.push_back({g[0], g[i], g[i + 1]});
                }
                if (split)
                    for (const nlohmann::json& t : triangles)
                        faces.push_back(t);
            }
            if (!split)
                faces.push_back(face);
        }
        solid["faces"] = faces;
    }
    return model;
}

// The two members' ids exchanged: the one deducted first is deducted last.
nlohmann::json Exchanged(nlohmann::json model, int first, int second)
{
    for (nlohmann::json& element : model["elements"]) {
        const int id = element["id"];
        if (id == first || id == second)
            element["id"] = id == first ? second : first;
    }
    return model;
}

struct TTransform {
    double degrees, offset;
    int fan, start;
};

constexpr TTransform kTransforms[] = {
    {0, 0, -1, 0}, {33.3, 1e7, -1, 0}, {0, 0, 0, 0}, {251.7, 1e7, 1, 0}, {3.7, -1e7, 2, 1},
};

std::string Label(const TTransform& t)
{
    return "turned " + std::to_string(t.degrees) + " degrees, moved " + std::to_string(t.offset) + ", fan " +
           std::to_string(t.fan) + ", corners from " + std::to_string(t.start);
}

TQTKTakeoffResult Takeoff(const nlohmann::json& model, bool details = false)
{
    const Ref<TQTKElementModel> loaded = TQTKElementModel::LoadFromText(model.dump(), {});
    AttachRuleSet(*loaded, Fixture("volume-rules.json"));
    TQTKTakeoffOptions options;
    options.details = details;
    return RunTakeoff(*loaded, options);
}

}  // namespace

// A plate (587,121.12 mm3) less a tube through part of its depth (5,964.54 mm3), and a panel round
// the plate that touches its faceted sides and nothing more: 581,156.58 mm3 whichever member is
// deducted first, however the model is turned, moved or given.
TEST(TouchingCuts, APanelAgainstAPlateCutByAPinTakesNothingInEitherOrder)
{
    nlohmann::json model;
    std::ifstream(Fixture("slab-pin-wand-touch.json")) >> model;
    for (const TTransform& t : kTransforms)
        for (const bool exchanged : {false, true}) {
            SCOPED_TRACE(Label(t) + (exchanged ? ", the panel first" : ", the pin first"));
            const nlohmann::json m =
                Transformed(exchanged ? Exchanged(model, 64, 1038) : model, t.degrees, t.offset, t.fan, t.start);
            const TQTKTakeoffResult bill = Takeoff(m);
            EXPECT_EQ(Item(bill, 1, "TJ").failure, "");
            EXPECT_NEAR(Item(bill, 1, "TJ").quantity, 0.00058115658, 1e-9 * 0.00058115658);
        }
}

// Members touching what a cut left, from the side, from below, on top and along an edge: the slab
// bills the slab less the cut whichever member goes first, however the model is turned, moved or
// given, with no item failed.
TEST(TouchingCuts, AMemberTouchingWhatACutLeftTakesNothingInEitherOrder)
{
    const std::vector<TCase> cases = Cases();
    nlohmann::json model = {{"project", {{"Name", "touching cuts"}}},
                            {"floors", {{{"ID", 1}, {"Name", "F1"}, {"StructuralElevation", 0}, {"Height", 3}}}},
                            {"elements", nlohmann::json::array()}};
    for (size_t k = 0; k < cases.size(); ++k) {
        const double dx = 20000.0 * static_cast<double>(k);
        const int id = 100 * static_cast<int>(k + 1);
        model["elements"].push_back(Element(id, 19, cases[k].slab, dx));
        model["elements"].push_back(Element(id + 1, 15, cases[k].cut, dx));
        model["elements"].push_back(Element(id + 2, 15, cases[k].touching, dx));
    }
    // The slabs less their cuts alone: the reference where no volume is given.
    nlohmann::json alone = model;
    auto& elements = alone["elements"];
    elements.erase(std::remove_if(elements.begin(), elements.end(),
                                  [](const nlohmann::json& e) { return e["id"].get<int>() % 100 == 2; }),
                   elements.end());
    const TQTKTakeoffResult reference = Takeoff(alone);
    ASSERT_EQ(reference.failedCount, 0);
    for (const TTransform& t : kTransforms)
        for (const bool exchanged : {false, true}) {
            SCOPED_TRACE(Label(t) + (exchanged ? ", the touching member first" : ", the cut first"));
            nlohmann::json m = model;
            if (exchanged)
                for (size_t k = 0; k < cases.size(); ++k)
                    m = Exchanged(m, 100 * static_cast<int>(k + 1) + 1, 100 * static_cast<int>(k + 1) + 2);
            const TQTKTakeoffResult bill = Takeoff(Transformed(m, t.degrees, t.offset, t.fan, t.start));
            EXPECT_EQ(bill.failedCount, 0);
            for (size_t k = 0; k < cases.size(); ++k) {
                SCOPED_TRACE(cases[k].what);
                const int id = 100 * static_cast<int>(k + 1);
                const double want = cases[k].volume > 0 ? cases[k].volume : Item(reference, id, "TJ").quantity;
                EXPECT_EQ(Item(bill, id, "TJ").failure, "");
                EXPECT_NEAR(Item(bill, id, "TJ").quantity, want, 1e-9 * want);
            }
        }
}

// A wall less two box beams that each overlap its face by 0.001 mm (0.001 x 2839.998 x 100 and
// 0.001 x 100 x 200 mm3): the same whether the beams are given by triangles or by quads, and in
// either order (the rule table of the deductions is the same). Given by quads, the beams went through the cut between
// two planes, whose plan booleans lost a third of each sliver.
TEST(TouchingCuts, BeamsOverlappingAWallByAHairTakeTheirShareHoweverTheirFacesAreGiven)
{
    nlohmann::json model;
    std::ifstream(Fixture("wall-2beams-touch.json", "deductions")) >> model;
    nlohmann::json quads = model;
    for (nlohmann::json& element : quads["elements"]) {
        if (!element.contains("solid"))
            continue;
        std::array<double, 3> low{HUGE_VAL, HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (const nlohmann::json& p : element["solid"]["vertices"])
            for (int k = 0; k < 3; ++k)
                low[k] = std::min(low[k], p[k].get<double>()), high[k] = std::max(high[k], p[k].get<double>());
        const TSolid box = Box(low[0], low[1], low[2], high[0], high[1], high[2]);
        element["solid"] = {{"vertices", box.vertices}, {"faces", box.faces}};
    }
    const double want = 1.917 - (0.001 * 2839.998 * 100 + 0.001 * 100 * 200) * 1e-9;
    for (const auto& [what, m] : {std::pair{"triangles", model}, std::pair{"quads", quads}})
        for (const bool exchanged : {false, true}) {
            SCOPED_TRACE(std::string(what) + (exchanged ? ", the beams' ids exchanged" : ""));
            const TQTKTakeoffResult bill = Takeoff(exchanged ? Exchanged(m, 90, 101) : m);
            EXPECT_EQ(bill.failedCount, 0);
            for (const char* code : {"TJ", "MTJ"})
                EXPECT_NEAR(Item(bill, 13, code).quantity, want, 1e-9);
        }
}

// A plate given only by its solid (no "Thickness") prints its volume as its plan area times the
// thickness its solid shows (0.15 m), less what the pin takes (0.00000596 m3) with digits enough
// for it: the expression evaluates to the quantity within a ten-thousandth, turned, moved or with
// its faces given as triangles, and the thickness printed is the plate's.
TEST(TouchingCuts, ASlabGivenByItsSolidPrintsAnExpressionWorthItsVolume)
{
    nlohmann::json model;
    std::ifstream(Fixture("slab-pin-wand-touch.json")) >> model;
    for (const TTransform& t : kTransforms) {
        SCOPED_TRACE(Label(t));
        const TQTKTakeoffResult bill = Takeoff(Transformed(model, t.degrees, t.offset, t.fan, t.start), true);
        const TQTKTakeoffItem& volume = Item(bill, 1, "TJ");
        ASSERT_EQ(volume.failure, "");
        EXPECT_NE(volume.expression.find("*0.15<厚度>"), std::string::npos) << volume.expression;
        EXPECT_EQ(volume.expression.find("-0<"), std::string::npos) << volume.expression;
        EXPECT_NEAR(ValueOf(volume.expression), volume.quantity, 1e-4 * std::max(1.0, volume.quantity))
            << volume.expression;
        EXPECT_NEAR(ValueOf(volume.expression), volume.quantity, 0.01 * volume.quantity) << volume.expression;
    }
}
