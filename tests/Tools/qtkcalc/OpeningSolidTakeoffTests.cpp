// Doors, windows and wall openings given only by their solids, as other modelling tools hand them
// over: each stands in its host wall where its solid lies, with the outline its solid shows, and
// bills what its twin drawn in the wall bills (its opening and filling areas, and the wall's
// volume and area less it), in every form and placing. A size the hole rules need and neither the
// properties nor the outline give fails its item naming the element and the property. The models
// are made here, their rule table is fixtures/solids/volume-rules.json.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/ElementModel/QTKOpeningSolidShape.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Tools/qtkcalc/QTKTakeoff.h"
#include "tests/Support/ModelTransform.h"

#include "TakeoffItem.h"
#include "tests/Support/ReadFault.h"

namespace {

using json = nlohmann::json;

TQTKTakeoffResult TakeoffOfText(const std::string& text)
{
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromText(text, Fixtures());
    AttachRuleSet(*model, Fixtures() / "solids" / "volume-rules.json");
    return RunTakeoff(*model, TQTKTakeoffOptions{});
}

// Where a bill differs from its twin's: "<element> <item>" for each item whose quantity differs
// by more than 1e-9 of it, or that fails in either; "items" when they are not the same items.
std::vector<std::string> Differences(const TQTKTakeoffResult& got, const TQTKTakeoffResult& want)
{
    std::vector<std::string> found;
    if (got.elements.size() != want.elements.size())
        return {"items"};
    for (size_t e = 0; e < want.elements.size(); ++e) {
        if (got.elements[e].items.size() != want.elements[e].items.size())
            return {"items"};
        for (size_t i = 0; i < want.elements[e].items.size(); ++i) {
            const TQTKTakeoffItem &g = got.elements[e].items[i], &w = want.elements[e].items[i];
            if (g.code != w.code)
                return {"items"};
            const double tolerance = 1e-9 * std::max(std::fabs(w.quantity), std::fabs(g.quantity)) + 1e-12;
            if (!g.failure.empty() || !w.failure.empty() || std::fabs(g.quantity - w.quantity) > tolerance)
                found.push_back(std::to_string(want.elements[e].id) + " " + w.code.str());
        }
    }
    return found;
}

// The same items with the same quantities (within 1e-9 of each), and none failed.
void ExpectSameBill(const TQTKTakeoffResult& got, const TQTKTakeoffResult& want)
{
    EXPECT_EQ(got.failedCount, 0) << Failures(got);
    EXPECT_EQ(want.failedCount, 0) << Failures(want);
    for (const std::string& item : Differences(got, want))
        ADD_FAILURE() << "differs from the twin: " << item;
}

// A point of an opening's elevation: x along the wall from its start, z its elevation.
struct TElevPoint {
    double x, z;
};

// A prism whose section in the x-z plane is the ring (counter-clockwise seen from -y), from y0 to
// y1: the face at y0, the face at y1, then one side face per edge.
json ElevationSolid(const std::vector<TElevPoint>& ring, double y0, double y1)
{
    json vertices = json::array(), faces = json::array();
    const int n = static_cast<int>(ring.size());
    for (const double y : {y0, y1})
        for (const TElevPoint& p : ring)
            vertices.push_back({p.x, y, p.z});
    json front = json::array(), back = json::array();
    for (int i = 0; i < n; ++i)
        front.push_back(i), back.push_back(2 * n - 1 - i);
    faces.push_back(front), faces.push_back(back);
    for (int i = 0; i < n; ++i)
        faces.push_back({i, n + i, n + (i + 1) % n, (i + 1) % n});
    return {{"vertices", vertices}, {"faces", faces}};
}

// The opening kinds the rule table measures, each with its size and sill.
struct TKind {
    int type;
    const char* name;
    double width, height, bottom;
};
const TKind CKinds[] = {
    {4, "door", 900, 2100, 0},
    {5, "window", 1500, 1500, 900},
    {7, "wall opening", 1000, 1000, 1200},
};

// How the opening's solid is given.
enum class TForm { Box, PastFaces, Arched };
const char* FormName(TForm form)
{
    return form == TForm::Box ? "box" : form == TForm::PastFaces ? "box past the wall's faces" : "arched";
}

constexpr double CAt = 2250.0;        // the opening's middle along the wall
constexpr double CWallWidth = 200.0;  // the wall lies on the right of its line (y from -200 to 0)
constexpr int CArcFacets = 8;

// The opening's elevation, counter-clockwise: a rectangle, or for an arched one its sides up to
// the springing and a half circle over its width in CArcFacets facets.
std::vector<TElevPoint> Elevation(const TKind& kind, TForm form)
{
    const double x0 = CAt - kind.width / 2, x1 = CAt + kind.width / 2, z0 = kind.bottom;
    if (form != TForm::Arched)
        return {{x0, z0}, {x1, z0}, {x1, z0 + kind.height}, {x0, z0 + kind.height}};
    const double r = kind.width / 2, spring = z0 + kind.height - r;
    std::vector<TElevPoint> ring{{x0, z0}, {x1, z0}};
    for (int i = 0; i < CArcFacets; ++i) {
        const double a = std::numbers::pi * i / CArcFacets;
        ring.push_back({CAt + r * std::cos(a), spring + r * std::sin(a)});
    }
    ring.push_back({x0, spring});
    return ring;
}

json WallElement(bool bySolid)
{
    json wall = {{"id", 1},
                 {"type", 0},
                 {"floor", 1},
                 {"name", "wall"},
                 {"props", {{"Thickness", CWallWidth}, {"BottomElev", 0}, {"TopElev", 3000}, {"Material", "砖"}}}};
    if (bySolid)
        wall["solid"] = ElevationSolid({{0, 0}, {6000, 0}, {6000, 3000}, {0, 3000}}, -CWallWidth, 0);
    else
        wall["shape"] = {{"kind", "line"},  {"start", {0, 0}}, {"end", {6000, 0}}, {"width", CWallWidth},
                         {"axisOffset", 0}, {"bottom", 0},     {"top", 3000}};
    return wall;
}

// The opening: drawn in its wall (the twin), or given by its solid only, with or without the
// properties of its width and height.
json OpeningElement(const TKind& kind, TForm form, bool drawn, bool sizeProps)
{
    const std::vector<TElevPoint> ring = Elevation(kind, form);
    json props = {{"FrameThickness", 0}, {"FillingWidth", 0}, {"FillingHeight", 0}, {"SectionTypeID", 0}};
    if (sizeProps)
        props["OpeningWidth"] = kind.width, props["OpeningHeight"] = kind.height;
    json opening = {{"id", 2}, {"type", kind.type}, {"floor", 1}, {"parent", 1}, {"name", kind.name}, {"props", props}};
    if (drawn) {
        json shape = {{"kind", "opening"}, {"at", CAt}, {"bottom", kind.bottom}};
        if (form == TForm::Arched) {
            json outline = json::array();
            for (const TElevPoint& p : ring)
                outline.push_back({p.x - CAt, p.z - kind.bottom});
            shape["outline"] = outline;
        } else {
            shape["width"] = kind.width, shape["height"] = kind.height;
        }
        opening["shape"] = shape;
    } else {
        const double past = form == TForm::PastFaces ? 60.0 : 0.0;
        opening["solid"] = ElevationSolid(ring, -CWallWidth - past, past);
    }
    return opening;
}

// The wall and its opening, with a plastering and a skirting on the wall's face at y = 0.
std::string ModelText(const json& wall, const json& opening)
{
    const json finish = {
        {"floor", 1},
        {"parent", 1},
        {"props", {{"EDOPID", 1}, {"InnerOuterFlag", 0}, {"Thickness", 20}, {"AxisOffset", 20}, {"BottomElev", 0}}},
        {"shape", {{"kind", "line"}, {"start", {0, 0}}, {"end", {6000, 0}}}}};
    json plastering = finish, skirting = finish;
    plastering["id"] = 3, plastering["type"] = 36, plastering["name"] = "plastering";
    plastering["props"]["TopElev"] = 3000;
    skirting["id"] = 4, skirting["type"] = 38, skirting["name"] = "skirting";
    skirting["props"]["Height"] = 150;
    const json model = {{"project", {{"Name", "opening given by its solid"}}},
                        {"floors", {{{"ID", 1}, {"Name", "F1"}, {"StructuralElevation", 0}, {"Height", 3}}}},
                        {"elements", {wall, opening, plastering, skirting}}};
    return model.dump();
}

std::vector<TModelTransform> Placings()
{
    std::vector<TModelTransform> placings(4);
    placings[1].triangleStart = 0;
    placings[2].turnDegrees = 37.3, placings[2].moveX = 1e7, placings[2].moveY = 1e7;
    placings[3].turnDegrees = 37.3, placings[3].moveX = 1e7, placings[3].moveY = 1e7, placings[3].triangleStart = 1;
    return placings;
}

}  // namespace

// Every kind the rule table measures, given by a box, a box reaching past both faces of the wall
// or an arched mesh, with and without its size properties, in a wall drawn as a line and in a
// wall given by a solid, as given, in triangles, turned 37.3 degrees and moved 10 km: the bill is
// its drawn twin's, item for item (the opening's DKMJ and TCMJ, the wall's TJ, MTJ and MJ, the
// plastering's and the skirting's on the wall), and nothing fails.
TEST(OpeningSolidTakeoff, AnOpeningGivenByItsSolidBillsAsItsDrawnTwin)
{
    for (const TKind& kind : CKinds)
        for (const TForm form : {TForm::Box, TForm::PastFaces, TForm::Arched})
            for (const bool wallBySolid : {false, true})
                for (const TModelTransform& placing : Placings()) {
                    const std::string name = std::string(kind.name) + "|" + FormName(form) + "|" +
                                             (wallBySolid ? "wall given by a solid" : "wall drawn as a line") + "|" +
                                             placing.Name();
                    const json wall = WallElement(wallBySolid);
                    const TQTKTakeoffResult twin =
                        TakeoffOfText(TransformModel(ModelText(wall, OpeningElement(kind, form, true, true)), placing));
                    for (const bool sizeProps : {true, false}) {
                        SCOPED_TRACE(name + (sizeProps ? " with" : " without") + " its size properties");
                        ExpectSameBill(TakeoffOfText(TransformModel(
                                           ModelText(wall, OpeningElement(kind, form, false, sizeProps)), placing)),
                                       twin);
                    }
                }
}

// An arched opening, drawn or given by its solid (as its faces, or in triangles), in a wall drawn
// as a line or given by its solid, with the whole model turned about z by several angles and moved
// 10 km from the origin every way: every item bills what it bills in place, within 1e-9 of it,
// and nothing fails.
TEST(OpeningSolidTakeoff, AnArchedOpeningTurnedAndMovedBillsAsInPlace)
{
    // Turns of every quadrant, moves every way.
    const double turns[][3] = {
        {37.3, 1e7, 1e7}, {128.9, 1e7, -1e7}, {-71.7, -1e7, 1e7}, {211.43, -1e7, -1e7}, {8.9, 0, 1e7}};
    std::vector<TModelTransform> placings;
    for (const auto& [turn, x, y] : turns) {
        TModelTransform& placing = placings.emplace_back();
        placing.turnDegrees = turn, placing.moveX = x, placing.moveY = y;
    }
    for (const TKind& kind : CKinds)
        for (const bool wallBySolid : {false, true})
            for (const int given : {0, 1, 2}) {
                // 0 drawn, 1 by its solid, 2 by its solid in triangles
                const std::string name = std::string(kind.name) + ", " +
                                         (wallBySolid ? "wall given by a solid" : "wall drawn as a line") + ", " +
                                         (given == 0   ? "drawn"
                                          : given == 1 ? "by its solid"
                                                       : "in triangles");
                const std::string text =
                    ModelText(WallElement(wallBySolid), OpeningElement(kind, TForm::Arched, given == 0, true));
                const TQTKTakeoffResult inPlace = TakeoffOfText(text);
                ASSERT_EQ(inPlace.failedCount, 0) << name << "\n" << Failures(inPlace);
                for (size_t k = 0; k < placings.size(); ++k) {
                    TModelTransform placing = placings[k];
                    if (given == 2)
                        placing.triangleStart = static_cast<int>(k % 3);
                    SCOPED_TRACE(name + ", " + placing.Name());
                    ExpectSameBill(TakeoffOfText(TransformModel(text, placing)), inPlace);
                }
            }
}

// The window of the wall-touching fixture given by a box solid spanning the wall (its wall lies on
// the right of its line), with and without its "OpeningWidth" and "OpeningHeight": it bills its
// opening and its filling, 1500 x 1500, and every other item as the fixture drawn.
TEST(OpeningSolidTakeoff, TheWindowOfTheFixtureGivenByABoxBillsAsDrawn)
{
    const TQTKTakeoffResult twin = TakeoffOfText(ReadText(Fixtures() / "solids" / "solidwall-touching-window.json"));
    json model = json::parse(ReadText(Fixtures() / "solids" / "openings" / "solidwall-box-window.json"));
    for (const bool sizeProps : {false, true}) {
        SCOPED_TRACE(sizeProps ? "with its size properties" : "without its size properties");
        if (sizeProps)
            model["elements"][1]["props"]["OpeningWidth"] = 1500, model["elements"][1]["props"]["OpeningHeight"] = 1500;
        const TQTKTakeoffResult bill = TakeoffOfText(model.dump());
        EXPECT_NEAR(Item(bill, 2, "DKMJ").quantity, 2.25, 1e-12);
        EXPECT_NEAR(Item(bill, 2, "TCMJ").quantity, 2.25, 1e-12);
        ExpectSameBill(bill, twin);
    }
}

// A window given by its solid in a refused wall is refused with it, as one drawn there is: it was
// read as a solid standing nowhere in a wall.
TEST(OpeningSolidTakeoff, AnOpeningGivenByItsSolidInARefusedWallIsRefusedWithIt)
{
    json model = json::parse(ReadText(Fixtures() / "solids" / "openings" / "solidwall-box-window.json"));
    model["elements"][0]["props"]["Thickness"] = 2e10;
    const Ref<TQTKElementModel> read = TQTKElementModel::LoadFromText(model.dump(), Fixtures());
    std::vector<std::string> refusals;
    for (const EQTKModelError& refusal : read->GetRefusals())
        refusals.emplace_back(refusal.what());
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(refusals[1].rfind("element 2, field \"parent\": it lies in a refused wall (element 1, field "
                                "\"props.Thickness\"",
                                0),
              0u)
        << refusals[1];
}

// Every opening kind that stands in a wall (door, window, door-window, wall opening, alcove),
// given by its solid in a straight wall, stands where its drawn twin stands: the same insertion
// point, outline, bottom and top.
TEST(OpeningSolidTakeoff, EveryWallOpeningKindShowsItsTwinsShape)
{
    for (const int type : {4, 5, 6, 7, 13})
        for (const TForm form : {TForm::Box, TForm::PastFaces, TForm::Arched}) {
            SCOPED_TRACE("type " + std::to_string(type) + ", " + FormName(form));
            const TKind kind{type, "opening", 1200, 1800, 600};
            const auto shapeOf = [&](bool drawn) {
                const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromText(
                    ModelText(WallElement(false), OpeningElement(kind, form, drawn, false)), Fixtures());
                const auto* shape = FastCast<const IQTKPointShape>(model->FindElement(2)->GetShape());
                EXPECT_NE(shape, nullptr);
                return std::make_tuple(model, shape);
            };
            const auto [twinModel, twin] = shapeOf(true);
            const auto [model, shape] = shapeOf(false);
            ASSERT_TRUE(twin && shape);
            EXPECT_NEAR(shape->GetInsertPt().x, twin->GetInsertPt().x, 1e-9);
            EXPECT_NEAR(shape->GetInsertPt().y, twin->GetInsertPt().y, 1e-9);
            EXPECT_NEAR(shape->GetBottomElev(), twin->GetBottomElev(), 1e-9);
            EXPECT_NEAR(shape->GetTopElev(), twin->GetTopElev(), 1e-9);
            EXPECT_NEAR(shape->GetPolygon().Area(), twin->GetPolygon().Area(), 1e-6);
            const TVRMBox2d got = shape->GetPolygon().Box(), want = twin->GetPolygon().Box();
            EXPECT_NEAR(got.min.x, want.min.x, 1e-9);
            EXPECT_NEAR(got.max.x, want.max.x, 1e-9);
            EXPECT_NEAR(got.min.y, want.min.y, 1e-9);
            EXPECT_NEAR(got.max.y, want.max.y, 1e-9);
        }
}

namespace {

// A prism over a plan ring (counter-clockwise) from z0 to z1: the bottom, the top, then one side
// face per edge.
json PlanSolid(const std::vector<TVRMPoint2d>& ring, double z0, double z1)
{
    json vertices = json::array(), faces = json::array();
    const int n = static_cast<int>(ring.size());
    for (const double z : {z0, z1})
        for (const TVRMPoint2d& p : ring)
            vertices.push_back({p.x, p.y, z});
    json bottom = json::array(), top = json::array();
    for (int i = 0; i < n; ++i)
        bottom.push_back(n - 1 - i), top.push_back(n + i);
    faces.push_back(bottom), faces.push_back(top);
    for (int i = 0; i < n; ++i)
        faces.push_back({i, (i + 1) % n, n + (i + 1) % n, n + i});
    return {{"vertices", vertices}, {"faces", faces}};
}

}  // namespace

// In an arc wall an opening's place and width are taken along the arc: a window given by a curved
// solid across the wall, from 70 to 80 degrees about the wall's centre, stands at the middle angle
// and is as wide as the arc of the wall's axis between them.
TEST(OpeningSolidTakeoff, InAnArcWallTheOpeningIsMeasuredAlongTheArc)
{
    // The axis runs clockwise about (3000, -4000), radius 5000, from (0, 0) over (3000, 1000).
    json wall = WallElement(false);
    wall["shape"]["mid"] = {3000, 1000}, wall["shape"]["axisOffset"] = CWallWidth / 2;
    const double radius = 5000, degree = std::numbers::pi / 180;
    std::vector<TVRMPoint2d> plan;
    for (const double r : {radius + CWallWidth / 2, radius - CWallWidth / 2})
        for (int i = 0; i <= 4; ++i) {
            const double a = (r > radius ? 70 + 2.5 * i : 80 - 2.5 * i) * degree;
            plan.push_back({3000 + r * std::cos(a), -4000 + r * std::sin(a)});
        }
    json window = OpeningElement(CKinds[1], TForm::Box, false, false);
    window["solid"] = PlanSolid(plan, 900, 2400);
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromText(ModelText(wall, window), Fixtures());
    const auto* shape = FastCast<const IQTKPointShape>(model->FindElement(2)->GetShape());
    ASSERT_NE(shape, nullptr);
    EXPECT_NEAR(shape->GetInsertPt().x, 3000 + radius * std::cos(75 * degree), 1e-6);
    EXPECT_NEAR(shape->GetInsertPt().y, -4000 + radius * std::sin(75 * degree), 1e-6);
    const TVRMBox2d box = shape->GetPolygon().Box();
    EXPECT_NEAR(box.max.x - box.min.x, radius * 10 * degree, 1e-6);
    EXPECT_NEAR(box.min.x, -radius * 5 * degree, 1e-6);
    EXPECT_NEAR(box.max.y - box.min.y, 1500, 1e-9);
    EXPECT_NEAR(shape->GetBottomElev(), 900, 1e-9);
    EXPECT_NEAR(shape->GetTopElev(), 2400, 1e-9);
    EXPECT_NEAR(shape->GetPolygon().Area(), radius * 10 * degree * 1500, 1e-3);
}

// An opening given by its solid must fit its wall as a drawn one must: one that passes the wall's
// end or lies above its top is refused, naming the element and its solid; one taller than the
// wall is read.
TEST(OpeningSolidTakeoff, AnOpeningSolidThatDoesNotFitItsWallIsRefused)
{
    struct TCase {
        double x0, x1, z0, z1;
        const char* message;
    } const cases[] = {
        {5500, 6500, 900, 2400, "passes the end of its host wall 1"},
        {-700, 300, 900, 2400, "passes the start of its host wall 1"},
        {2000, 3000, 3000, 3600, "lies wholly above its host wall 1"},
        {2000, 3000, -500, 3500, nullptr},  // taller than the wall: an opening of its own size, read
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "taller");
        json window = OpeningElement(CKinds[1], TForm::Box, false, false);
        window["solid"] = ElevationSolid({{c.x0, c.z0}, {c.x1, c.z0}, {c.x1, c.z1}, {c.x0, c.z1}}, -CWallWidth, 0);
        if (const std::optional<EQTKModelError> error = ReadFault(ModelText(WallElement(false), window), Fixtures());
            !error) {
            if (c.message)
                ADD_FAILURE() << "the model was read";
        } else {
            ASSERT_NE(c.message, nullptr) << error->what();
            EXPECT_EQ(error->Field(), "solid");
            EXPECT_NE(std::string(error->what()).find("element 2, field \"solid\""), std::string::npos)
                << error->what();
            EXPECT_NE(std::string(error->what()).find(c.message), std::string::npos) << error->what();
        }
    }
}

namespace {

std::filesystem::path Examples()
{
    return Fixtures().parent_path().parent_path() / "examples";
}

// The element's solid as the model file gives a solid: its faces' loops, each corner once.
json SolidOfElement(const IQTKElementDrawObj& element)
{
    const std::unique_ptr<TVRMPolyhedron3d> solid = element.BuildPolyhedron(true, nullptr, 0.0, 0);
    json vertices = json::array(), faces = json::array();
    std::vector<TVRMPoint3d> corners;
    for (const TVRMFace3d& face : solid->GetFaces())
        for (const TVRMLoop3d& loop : face.GetLoops()) {
            json indexes = json::array();
            for (const TVRMPoint3d& p : loop) {
                auto at = std::find_if(corners.begin(), corners.end(),
                                       [&](const TVRMPoint3d& q) { return q.x == p.x && q.y == p.y && q.z == p.z; });
                if (at == corners.end()) {
                    corners.push_back(p);
                    vertices.push_back({p.x, p.y, p.z});
                    at = corners.end() - 1;
                }
                indexes.push_back(at - corners.begin());
            }
            faces.push_back(indexes);
        }
    return {{"vertices", vertices}, {"faces", faces}};
}

}  // namespace

// The sample building with every door, window and wall opening given only by its solid (the one
// its drawing builds), as a converted model hands them over, with and without their size
// properties: under the sample rule table the building bills what it bills drawn, item for item,
// and nothing more fails.
TEST(OpeningSolidTakeoff, TheSampleBuildingWithItsOpeningsGivenBySolidsBillsAsDrawn)
{
    const std::string text = ReadText(Examples() / "building.json");
    const Ref<TQTKElementModel> drawn = TQTKElementModel::LoadFromText(text, Examples());
    json model = json::parse(text);
    int openings = 0;
    for (json& element : model["elements"])
        if (IsWallOpeningKind(element["type"].get<int>()) && element.contains("shape")) {
            element["solid"] = SolidOfElement(*drawn->FindElement(element["id"].get<int>()));
            element.erase("shape");
            ++openings;
        }
    EXPECT_EQ(openings, 11);
    json bare = model;
    for (json& element : bare["elements"])
        if (IsWallOpeningKind(element["type"].get<int>()))
            element["props"].erase("OpeningWidth"), element["props"].erase("OpeningHeight");
    {
        const std::filesystem::path rules = Examples() / "rules" / "sample-rules.json";
        const auto takeoff = [&](const std::string& modelText) {
            const Ref<TQTKElementModel> loaded = TQTKElementModel::LoadFromText(modelText, Examples());
            AttachRuleSet(*loaded, rules);
            return RunTakeoff(*loaded, TQTKTakeoffOptions{});
        };
        const TQTKTakeoffResult twin = takeoff(text);
        for (const json* given : {&model, &bare}) {
            SCOPED_TRACE(given == &model ? "with their size properties" : "without their size properties");
            const TQTKTakeoffResult bill = takeoff(given->dump());
            EXPECT_EQ(bill.failedCount, twin.failedCount) << Failures(bill);
            for (const std::string& item : Differences(bill, twin))
                ADD_FAILURE() << "differs from the drawn building: " << item;
        }
    }
}
