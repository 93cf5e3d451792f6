// Every kind drawn along a line or as a point, given only by its solid: the solid of its twin drawn
// as a line or a point, with the same properties, shows the twin's shape (its axis, width and end
// elevations, or its section and height), and the element bills what the twin bills with the
// sample rule table, item for item (the kinds the table has items of); so does each element of the
// sample building given by its solid, in whatever faces.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Host/ElementModel/QTKElementDrawObj.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/ElementModel/QTKSolidShapes.h"
#include "Host/QTKCommon/QTKCalculationScope.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Tools/qtkcalc/QTKTakeoff.h"
#include "tests/Support/ModelTransform.h"
#include "tests/Support/SampleTakeoff.h"

namespace {

std::filesystem::path Root()
{
    return QTK_SOURCE_ROOT;
}

struct TwinCase {
    const char* what;
    int type;
    bool billed;        // the sample rule table has items of the kind
    const char* props;  // JSON object
    const char* shape;  // JSON object
};

// The kinds that take their shape from their solid, each drawn in a form of its own.
const TwinCase kCases[] = {
    {"beam, its top sloping along a diagonal", 15, true,
     R"({"SectionWidth": 300, "SectionHeight": 600, "TopElev": 3300, "StartPtTopElev": 3300, "EndPtTopElev": 3900,
         "AxisOffset": 100, "Material": "混凝土"})",
     R"({"kind": "line", "start": [0, 0], "end": [6000, 4500]})"},
    {"beam of the second kind", 17, false,
     R"({"SectionWidth": 250, "SectionHeight": 500, "TopElev": 3000, "Material": "混凝土"})",
     R"({"kind": "line", "start": [0, 0], "end": [0, 5400]})"},
    {"tie beam", 18, false, R"({"SectionWidth": 240, "SectionHeight": 240, "TopElev": 2900, "Material": "混凝土"})",
     R"({"kind": "line", "start": [0, 0], "end": [3600, 0]})"},
    {"foundation beam", 47, false,
     R"({"SectionWidth": 400, "SectionHeight": 700, "TopElev": -500, "AxisOffset": 200, "Material": "混凝土"})",
     R"({"kind": "line", "start": [0, 0], "end": [-4500, 2000]})"},
    {"lintel", 12, true, R"({"SectionWidth": 200, "SectionHeight": 180, "TopElev": 2280, "Material": "混凝土"})",
     R"({"kind": "line", "start": [0, 0], "end": [1800, 0]})"},
    {"coping", 70, true, R"({"SectionWidth": 300, "SectionHeight": 100, "TopElev": 3100, "Material": "混凝土"})",
     R"({"kind": "line", "start": [0, 0], "end": [5000, 0]})"},
    {"custom line", 72, true, R"({"SectionWidth": 300, "SectionHeight": 200, "TopElev": 500, "Material": "混凝土"})",
     R"({"kind": "line", "start": [0, 0], "end": [4000, 3000]})"},
    {"parapet", 69, true, R"({"SectionWidth": 200, "SectionHeight": 900, "TopElev": 3900, "Material": "混凝土"})",
     R"({"kind": "line", "start": [0, 0], "end": [8000, 0]})"},
    {"post-cast strip", 63, true, R"({"Width": 800, "Thickness": 120, "TopElev": 3000, "Material": "混凝土"})",
     R"({"kind": "line", "start": [0, 0], "end": [6000, 0]})"},
    {"wall", 0, true, R"({"Thickness": 240, "BottomElev": 0, "TopElev": 2900, "Material": "砖"})",
     R"({"kind": "line", "start": [0, 0], "end": [0, 4500]})"},
    {"column", 25, true,
     R"({"SectionWidth": 500, "SectionHeight": 400, "BottomElev": 0, "TopElev": 3000, "Material": "混凝土"})",
     R"({"kind": "point", "insertPt": [0, 0], "rotation": 30})"},
    {"tie column", 26, false,
     R"({"SectionWidth": 240, "SectionHeight": 240, "BottomElev": 0, "TopElev": 2900, "Material": "混凝土"})",
     R"({"kind": "point", "insertPt": [0, 0]})"},
    {"pier", 3, false,
     R"({"SectionWidth": 370, "SectionHeight": 240, "BottomElev": 0, "TopElev": 2900, "Material": "砖"})",
     R"({"kind": "point", "insertPt": [0, 0]})"},
    {"column cap", 27, true, R"({"SectionWidth": 1200, "SectionHeight": 1200, "BottomElev": 2600, "TopElev": 3000,
                          "Material": "混凝土"})",
     R"({"kind": "point", "insertPt": [0, 0]})"},
    {"column base", 28, true, R"({"SectionWidth": 1000, "SectionHeight": 800, "BottomElev": -600, "TopElev": 0,
                           "Material": "混凝土"})",
     R"({"kind": "point", "insertPt": [0, 0]})"},
    {"custom point", 71, false, R"({"SectionWidth": 600, "SectionHeight": 600, "BottomElev": 0, "TopElev": 900,
                            "Material": "混凝土"})",
     R"({"kind": "point", "insertPt": [0, 0]})"},
};

std::string ModelText(const nlohmann::json& element)
{
    nlohmann::json model = {{"floors", {{{"ID", 1}, {"Name", "F1"}, {"StructuralElevation", 0}, {"Height", 3}}}},
                            {"elements", {element}}};
    return model.dump();
}

// The solid as a model file gives one: shared vertices, each face's loop counter-clockwise seen
// from outside.
nlohmann::json SolidJson(const TVRMPolyhedron3d& solid)
{
    std::map<std::tuple<double, double, double>, int> index;
    nlohmann::json vertices = nlohmann::json::array(), faces = nlohmann::json::array();
    for (int f = 0; f < solid.GetFaceCount(); ++f) {
        EXPECT_EQ(solid.GetFace(f).GetLoopCount(), 1);
        nlohmann::json face = nlohmann::json::array();
        for (const TVRMPoint3d& p : solid.GetFace(f).GetLoop(0)) {
            const auto [at, added] = index.emplace(std::make_tuple(p.x, p.y, p.z), static_cast<int>(index.size()));
            if (added)
                vertices.push_back({p.x, p.y, p.z});
            face.push_back(at->second);
        }
        faces.push_back(face);
    }
    return {{"vertices", vertices}, {"faces", faces}};
}

TQTKTakeoffResult Takeoff(const Ref<TQTKElementModel>& model)
{
    AttachRuleSet(*model, Root() / "examples/rules/sample-rules.json");
    TQTKTakeoffOptions options;
    options.details = true;
    return RunTakeoff(*model, options);
}

// The twin's shape, as the solid shows it: the same axis (either way along), width and end
// elevations, or the same section, insertion point and height.
void ExpectSameShape(const IQTKShape* got, const IQTKShape* want)
{
    if (const auto* line = FastCast<const IQTKLineShape>(want)) {
        const auto* shown = FastCast<const IQTKLineShape>(got);
        ASSERT_NE(shown, nullptr);
        EXPECT_NEAR(shown->GetWidth(), line->GetWidth(), 1e-9);
        const bool forward = (shown->GetLine().EndPt() - shown->GetLine().StartPt())
                                 .InnerProduct(line->GetLine().EndPt() - line->GetLine().StartPt()) > 0;
        const TVRMPoint2d start = forward ? line->GetLine().StartPt() : line->GetLine().EndPt();
        const TVRMPoint2d end = forward ? line->GetLine().EndPt() : line->GetLine().StartPt();
        // The drawn axis moved onto the middle of the band.
        const TVRMVector2d across = (line->GetLine().EndPt() - line->GetLine().StartPt()) *
                                    ((line->GetWidth() / 2 - line->GetAxisOffset()) / line->GetLine().Length());
        const TVRMVector2d right{across.y, -across.x};
        EXPECT_LT(shown->GetLine().StartPt().DistanceTo(start + right), 1e-6);
        EXPECT_LT(shown->GetLine().EndPt().DistanceTo(end + right), 1e-6);
        EXPECT_NEAR(shown->GetStartPtTopElev(), forward ? line->GetStartPtTopElev() : line->GetEndPtTopElev(), 1e-9);
        EXPECT_NEAR(shown->GetEndPtTopElev(), forward ? line->GetEndPtTopElev() : line->GetStartPtTopElev(), 1e-9);
        EXPECT_NEAR(shown->GetStartPtBottomElev(), forward ? line->GetStartPtBottomElev() : line->GetEndPtBottomElev(),
                    1e-9);
        EXPECT_NEAR(shown->GetEndPtBottomElev(), forward ? line->GetEndPtBottomElev() : line->GetStartPtBottomElev(),
                    1e-9);
        return;
    }
    const auto* point = FastCast<const IQTKPointShape>(want);
    const auto* shown = FastCast<const IQTKPointShape>(got);
    ASSERT_NE(point, nullptr);
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR(shown->GetPolygon().Area(), point->GetPolygon().Area(), 1e-6);
    EXPECT_NEAR(shown->GetPolygon().Perimeter(), point->GetPolygon().Perimeter(), 1e-6);
    EXPECT_LT(shown->GetInsertPt().DistanceTo(point->GetInsertPt()), 1e-6);
    EXPECT_NEAR(shown->GetBottomElev(), point->GetBottomElev(), 1e-9);
    EXPECT_NEAR(shown->GetTopElev(), point->GetTopElev(), 1e-9);
}

}  // namespace

TEST(SolidTwinTakeoff, EveryLineOrPointKindGivenByItsSolidBillsAsItsTwin)
{
    for (const TwinCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const nlohmann::json drawn = {{"id", 1},
                                      {"type", c.type},
                                      {"floor", 1},
                                      {"props", nlohmann::json::parse(c.props)},
                                      {"shape", nlohmann::json::parse(c.shape)}};
        const Ref<TQTKElementModel> drawnModel = TQTKElementModel::LoadFromText(ModelText(drawn), {});
        nlohmann::json given = drawn;
        given.erase("shape");
        given["solid"] = SolidJson(*drawnModel->FindElement(1)->BuildPolyhedron());
        const Ref<TQTKElementModel> givenModel = TQTKElementModel::LoadFromText(ModelText(given), {});
        ExpectSameShape(givenModel->FindElement(1)->GetShape(), drawnModel->FindElement(1)->GetShape());

        // The element measures the volume of its solid.
        EXPECT_NEAR(givenModel->FindElement(1)->BuildPolyhedron()->GetVolume(),
                    drawnModel->FindElement(1)->BuildPolyhedron()->GetVolume(), 1e-6);
        if (!c.billed)
            continue;
        const TQTKTakeoffResult want = Takeoff(drawnModel), got = Takeoff(givenModel);
        ASSERT_EQ(want.elements.size(), 1u);
        ASSERT_EQ(got.elements.size(), 1u);
        const auto& wantItems = want.elements[0].items;
        const auto& gotItems = got.elements[0].items;
        EXPECT_FALSE(wantItems.empty());
        ASSERT_EQ(gotItems.size(), wantItems.size());
        for (size_t i = 0; i < wantItems.size(); ++i) {
            SCOPED_TRACE(wantItems[i].code.str());
            EXPECT_EQ(wantItems[i].failure, "");
            EXPECT_EQ(gotItems[i].failure, "");
            EXPECT_EQ(gotItems[i].code, wantItems[i].code);
            EXPECT_NEAR(gotItems[i].quantity, wantItems[i].quantity,
                        1e-9 * std::max(1.0, std::fabs(wantItems[i].quantity)));
        }
    }
}

namespace {

// An upright prism on a counter-clockwise ring, one face per side, from `bottom` to `top`.
TQTKSolidData Prism(const std::vector<TVRMPoint2d>& ring, double bottom, double top)
{
    TQTKSolidData d;
    const int n = static_cast<int>(ring.size());
    for (const TVRMPoint2d& p : ring)
        d.vertices.push_back({p.x, p.y, bottom});
    for (const TVRMPoint2d& p : ring)
        d.vertices.push_back({p.x, p.y, top});
    std::vector<int> foot, head;
    for (int i = 0; i < n; ++i) {
        foot.push_back(n - 1 - i);
        head.push_back(n + i);
        d.faces.push_back({i, (i + 1) % n, n + (i + 1) % n, n + i});
    }
    d.faces.push_back(foot);
    d.faces.push_back(head);
    return d;
}

// The same solid lying along +x: (x, y, z) taken to (z, x, y).
TQTKSolidData LaidAlongX(TQTKSolidData d)
{
    for (TVRMPoint3d& p : d.vertices)
        p = {p.z, p.x, p.y};
    return d;
}

}  // namespace

// What a solid is measured on: an I-section 150 wide over its flanges and 300 deep (web 8, flanges
// 12), 5000 long, is 150 wide on its footprint, while its main section (the web's) is 8 wide; a
// frustum is a column base as wide as its foot and a column as its section mid-way up.
TEST(SolidTwinTakeoff, AFootprintTakesAllASolidCoversAndABodyItsMainSection)
{
    const std::vector<TVRMPoint2d> section = {{-75, 0},  {75, 0},    {75, 12},   {4, 12},   {4, 288}, {75, 288},
                                              {75, 300}, {-75, 300}, {-75, 288}, {-4, 288}, {-4, 12}, {-75, 12}};
    const TQTKSolidData beam = LaidAlongX(Prism(section, 0, 5000));
    const Ref<IQTKShape> flanges = LineShapeOfSolid(beam, TQTKSolidPlan::Footprint);
    const auto* footprint = FastCast<const IQTKLineShape>(flanges.get());
    ASSERT_NE(footprint, nullptr);
    EXPECT_NEAR(footprint->GetWidth(), 150, 1e-9);
    EXPECT_NEAR(footprint->GetLine().Length(), 5000, 1e-9);
    EXPECT_LT(footprint->GetLine().StartPt().DistanceTo({0, 0}), 1e-9);
    EXPECT_NEAR(footprint->GetStartPtBottomElev(), 0, 1e-9);
    EXPECT_NEAR(footprint->GetEndPtTopElev(), 300, 1e-9);
    const Ref<IQTKShape> web = LineShapeOfSolid(beam, TQTKSolidPlan::Body);
    EXPECT_NEAR(FastCast<const IQTKLineShape>(web.get())->GetWidth(), 8, 1e-9);

    // A frustum 1000 square at its foot and 600 at its head, 600 high: a column base covers its
    // foot; a column is measured on its main section, mid-way up (800 square).
    TQTKSolidData frustum;
    for (const double z : {0.0, 600.0}) {
        const double r = z > 0 ? 300 : 500;
        for (const auto& [x, y] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
            frustum.vertices.push_back({x * r + 2000, y * r + 1000, z});
    }
    frustum.faces = {{3, 2, 1, 0}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& [type, area] : {std::pair{28, 1e6}, {25, 640000.0}}) {
        SCOPED_TRACE(type);
        const Ref<IQTKShape> shown = ShapeOfSolid(frustum, type);
        const auto* point = FastCast<const IQTKPointShape>(shown.get());
        ASSERT_NE(point, nullptr);
        EXPECT_NEAR(point->GetPolygon().Area(), area, 1e-6);
        EXPECT_LT(point->GetInsertPt().DistanceTo({2000, 1000}), 1e-9);
        EXPECT_NEAR(point->GetBottomElev(), 0, 1e-9);
        EXPECT_NEAR(point->GetTopElev(), 600, 1e-9);
    }
    // Kinds that take no shape from their solid: an isolated foundation, an excavation, a sump.
    for (const int type : {52, 40, 56})
        EXPECT_EQ(ShapeOfSolid(frustum, type), nullptr) << type;
}

// A beam 100 wide and 200 deep, its top corners chamfered 3 across and 1 down, 5000 long, rising 1
// in 5000: turned to that slope, its ends stand square to its axis and lean back by as much, so
// that the chamfer's corners lie 0.0002 apart along it, a hair from the line of its end, though
// the chamfer rises 1 over 3 across: no edge stands upright there, and each end reads the solid's
// bottom and top (0 and 5000 sin a + 200 cos a), as a sloped beam's do, not the 1 mm of the
// chamfer. Sheared to that slope, its ends stand upright and each reads its own bottom and top.
TEST(SolidTwinTakeoff, AnEndSquareToASlopedAxisReadsTheSolidsBottomAndTop)
{
    const std::vector<TVRMPoint2d> section = {{-50, 0}, {50, 0}, {50, 199}, {47, 200}, {-47, 200}, {-50, 199}};
    const double rise = 1.0 / 5000, sine = rise / std::sqrt(1 + rise * rise), cosine = 1 / std::sqrt(1 + rise * rise);
    TQTKSolidData turned = LaidAlongX(Prism(section, 0, 5000)), sheared = turned;
    for (TVRMPoint3d& p : turned.vertices)
        p = {p.x * cosine - p.z * sine, p.y, p.x * sine + p.z * cosine};
    for (TVRMPoint3d& p : sheared.vertices)
        p.z += p.x * rise;
    const double top = 5000 * sine + 200 * cosine;
    const struct {
        const char* name;
        const TQTKSolidData& beam;
        double startBottom, startTop, endBottom, endTop;
    } cases[] = {
        {"ends square to the axis", turned, 0, top, 0, top},
        {"upright ends", sheared, 0, 200, 1, 201},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ref<IQTKShape> shape = LineShapeOfSolid(c.beam, TQTKSolidPlan::Footprint);
        const auto* line = FastCast<const IQTKLineShape>(shape.get());
        ASSERT_NE(line, nullptr);
        EXPECT_NEAR(line->GetStartPtBottomElev(), c.startBottom, 1e-9);
        EXPECT_NEAR(line->GetStartPtTopElev(), c.startTop, 1e-9);
        EXPECT_NEAR(line->GetEndPtBottomElev(), c.endBottom, 1e-9);
        EXPECT_NEAR(line->GetEndPtTopElev(), c.endTop, 1e-9);
    }
}

namespace {

using json = nlohmann::json;

json ReadJson(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return json::parse(in);
}

// The sample building with each element of `members` in place of the one of its id.
json SampleWith(const json& members)
{
    json model = ReadJson(Root() / "examples/building.json");
    for (const json& member : members)
        for (json& e : model["elements"])
            if (e["id"] == member["id"])
                e = member;
    return model;
}

TQTKTakeoffResult TakeoffOfText(const std::string& text, std::vector<std::string>* notes = nullptr)
{
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromText(text, Root());
    if (notes)
        *notes = model->GetNotes();
    return Takeoff(model);
}

}  // namespace

// A given solid is read by the roles of its faces, never their positions, and measured on what it
// shows: a column whose cap triangles come first has the side area of its drawn twin; a post-cast
// strip without "Width" and "Thickness" is as wide as its solid (800) over the 120 slab it crosses;
// a parametric stair given as a stepped flight 3000 x 2400 in plan, without elevations, projects
// its plan seen from above (7.2 m2, as drawn; a level cut of it covers less); a column whose faces
// run clockwise seen from outside is the solid it bounds, and the user is told.
TEST(SolidTwinTakeoff, AGivenSolidBillsByItsFacesRolesAndWhatItShows)
{
    const json members = ReadJson(Root() / "tests/fixtures/takeoff/building-solid-members.json")["elements"];
    const TQTKTakeoffResult building = TakeoffOfText(SampleWith(members).dump());
    std::vector<std::string> notes;
    const TQTKTakeoffResult column =
        TakeoffOfText(ReadJson(Root() / "tests/fixtures/solids/column-inside-out.json").dump(), &notes);
    const struct {
        const TQTKTakeoffResult& result;
        int id;
        const char* code;
        double quantity;
    } cases[] = {
        {building, 1064, "CMMJ", 6.24}, {building, 1048, "BTJ", 0.576}, {building, 1048, "BDMMJ", 4.8},
        {building, 1048, "BCMJ", 1.44}, {building, 4004, "TYMJ", 7.2},  {column, 3, "TJ", 0.48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.code);
        const TQTKTakeoffItem* item = FindTakeoffItem(c.result, c.id, c.code);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->failure, "");
        EXPECT_NEAR(item->quantity, c.quantity, 1e-9);
    }
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("element 3 (column), field \"solid\": its faces run clockwise"), std::string::npos)
        << notes[0];
}

// A stair whose solid shows no plan (its flight open where its last face is left out) bills no
// projected area of 0: the item fails naming the stair and its solid, and the rest of it bills.
TEST(SolidTwinTakeoff, AStairWhoseSolidShowsNoPlanFailsItsProjectedArea)
{
    json members = ReadJson(Root() / "tests/fixtures/takeoff/building-solid-members.json")["elements"];
    for (json& member : members)
        if (member["id"] == 4004)
            member["solid"]["faces"].erase(member["solid"]["faces"].size() - 1);
    const TQTKTakeoffResult bill = TakeoffOfText(SampleWith(members).dump());
    const TQTKTakeoffItem* area = FindTakeoffItem(bill, 4004, "TYMJ");
    ASSERT_NE(area, nullptr);
    EXPECT_NE(area->failure.find("element 4004 (stair)"), std::string::npos) << area->failure;
    EXPECT_NE(area->failure.find("field \"solid\""), std::string::npos) << area->failure;
    const TQTKTakeoffItem* strips = FindTakeoffItem(bill, 4004, "FHTCD");
    ASSERT_NE(strips, nullptr);
    EXPECT_EQ(strips->failure, "");
}

namespace {

// The kinds a solid shows the drawn shape of, drawn as a shape a solid gives back: a straight
// line (without a section of its own), a point, a level face.
bool ShownBySolid(const json& e)
{
    static const std::set<int> kinds = {0, 1, 3, 12, 15, 17, 18, 19, 20, 25, 26, 27, 28, 47, 63, 69, 70, 71, 72};
    if (!kinds.count(e["type"].get<int>()) || !e.contains("shape") || e.contains("solid") || e.contains("param") ||
        e.contains("haunches") || e.contains("sectionPolygon"))
        return false;
    const json& shape = e["shape"];
    const std::string kind = shape["kind"];
    if (kind == "line")
        return !shape.contains("mid") && !shape.contains("radius") && !shape.contains("section") &&
               !shape.contains("sectionInfo");
    if (kind == "face")
        return !shape.contains("elevation") || shape["elevation"]["kind"] == "level";
    return kind == "point";
}

// The sizes and elevations a drawn element carries that its solid shows.
const char* const kShownProps[] = {
    "Thickness",  "Width",          "SectionWidth", "SectionHeight",     "BottomElev",
    "TopElev",    "StartPtTopElev", "EndPtTopElev", "StartPtBottomElev", "EndPtBottomElev",
    "AxisOffset", "Height",         "Len"};

// The walls and beams whose solids, the bands they are drawn on, are not the bodies their drawn twins
// are measured on, and what each twin's volume (TJ) bills more, in m3. Their other forms are held to
// the bill of their solid as listed.
// - At an L corner (at each corner column) the drawn twin is mitred: it reaches past its band's end
//   into the outer half of the square where its band and its neighbour's cross, and leaves the inner
//   half to the neighbour. Its solid has no outer half to bill and leaves the inner half as well
//   (the neighbour fills it): half the width squared over two, times the height, less for each
//   L corner (30 mm of its length: 0.0036 for a 240 x 500 beam, 0.02016 for a 240 wall 2800
//   high, 0.02448 for one 3400 high; beams 1011, 1013, 2011, 2013 and walls 1018, 1020, 2018, 2020
//   turn one at each end), and the column there deducts that much less of it.
// - At a T the drawn twin is cut at the face of the wall it runs into over its whole height; its
//   solid keeps what that wall does not fill: wall 1019 below the floor of the walls it meets
//   (2 x 0.24 x 0.12 x 0.9 m3 more), wall 2042 above their top (2 x 0.2 x 0.12 x 0.5 m3 more).
const std::map<int, double> kVolumeApart = {
    {1007, 0.0036},   {1008, 0.0036},  {1009, 0.0036},  {1010, 0.0036},  {1011, 0.0072},  {1013, 0.0072},
    {2007, 0.0036},   {2008, 0.0036},  {2009, 0.0036},  {2010, 0.0036},  {2011, 0.0072},  {2013, 0.0072},
    {1014, 0.02016},  {1015, 0.02016}, {1016, 0.02016}, {1017, 0.02016}, {1018, 0.04032}, {1020, 0.04032},
    {2014, 0.02448},  {2015, 0.02448}, {2016, 0.02448}, {2017, 0.02448}, {2018, 0.04896}, {2020, 0.04896},
    {1019, -0.05184}, {2042, -0.024},
};

// Every item of `got` as in `want`, or, where `lacking` names the element given by its solid, failed
// naming it and a property.
void ExpectSameBill(const TQTKTakeoffResult& got, const TQTKTakeoffResult& want, int lacking)
{
    ASSERT_EQ(got.elements.size(), want.elements.size());
    for (size_t i = 0; i < want.elements.size(); ++i) {
        const auto &w = want.elements[i], &g = got.elements[i];
        ASSERT_EQ(g.id, w.id);
        ASSERT_EQ(g.items.size(), w.items.size()) << w.id;
        for (size_t k = 0; k < w.items.size(); ++k) {
            SCOPED_TRACE(std::to_string(w.id) + " " + w.items[k].code.str());
            EXPECT_EQ(g.items[k].code, w.items[k].code);
            const std::string& failure = g.items[k].failure;
            if (lacking && !failure.empty()) {
                EXPECT_NE(failure.find("element " + std::to_string(lacking) + " ("), std::string::npos) << failure;
                EXPECT_NE(failure.find("field \"props."), std::string::npos) << failure;
                continue;
            }
            EXPECT_EQ(failure, w.items[k].failure);
            EXPECT_NEAR(g.items[k].quantity, w.items[k].quantity, 1e-9 * std::max(1.0, std::fabs(w.items[k].quantity)));
        }
    }
}

// The sample building drawn, its bill and the elements a solid shows the drawn shape of.
struct TDrawnSample {
    std::string text;
    json model;
    TQTKTakeoffResult bill;
    Ref<TQTKElementModel> drawn;
    std::vector<int> shown;
};

TDrawnSample DrawnSample()
{
    TDrawnSample sample;
    sample.text = ReadJson(Root() / "examples/building.json").dump();
    sample.model = json::parse(sample.text);
    sample.bill = TakeoffOfText(sample.text);
    sample.drawn = TQTKElementModel::LoadFromText(sample.text, Root());
    for (const json& e : sample.model["elements"])
        if (ShownBySolid(e))
            sample.shown.push_back(e["id"].get<int>());
    return sample;
}

// Each element of `solids` (by id), given instead only by that solid, bills every item of the whole
// building as drawn, whatever its faces: cut into triangles, listed in other orders, turned inside
// out; and without its sizes and elevations, every item bills alike or fails naming it and the
// property. An element of `apart` bills as its solid listed as given, its volume (TJ) apart from its
// drawn twin's by what `apart` gives.
void ExpectEachGivenBySolidBillsAsDrawn(const TDrawnSample& sample, const std::map<int, json>& solids,
                                        const std::map<int, double>& apart)
{
    // Two forms of each solid: in triangles, its faces from the third on and turned inside out; as
    // drawn faces listed last first, each from its second vertex, without sizes and elevations.
    TModelTransform turned, reordered;
    turned.triangleStart = 1, turned.rotateFaces = 2, turned.insideOut = true;
    reordered.reverseFaces = true, reordered.rotateFaceVertices = 1;
    for (size_t i = 0; i < sample.model["elements"].size(); ++i) {
        const int id = sample.model["elements"][i]["id"].get<int>();
        const auto solid = solids.find(id);
        if (solid == solids.end())
            continue;
        SCOPED_TRACE(id);
        json given = sample.model;
        given["elements"][i].erase("shape");
        given["elements"][i]["solid"] = solid->second;
        const auto apartBy = apart.find(id);
        const bool isApart = apartBy != apart.end();
        const TQTKTakeoffResult listed = isApart ? TakeoffOfText(given.dump()) : TQTKTakeoffResult{};
        if (isApart) {
            // Apart by what its reason gives, no more.
            const TQTKTakeoffItem* drawnVolume = FindTakeoffItem(sample.bill, id, "TJ");
            const TQTKTakeoffItem* solidVolume = FindTakeoffItem(listed, id, "TJ");
            ASSERT_NE(drawnVolume, nullptr);
            ASSERT_NE(solidVolume, nullptr);
            EXPECT_NEAR(drawnVolume->quantity - solidVolume->quantity, apartBy->second, 1e-9);
        }
        for (const bool bare : {false, true}) {
            json element = given["elements"][i];
            if (bare)
                for (const char* name : kShownProps)
                    element["props"].erase(name);
            json form = given;
            form["elements"][i] = element;
            const TModelTransform& transform = bare ? reordered : turned;
            SCOPED_TRACE(transform.Name() + (bare ? "without sizes and elevations" : ""));
            ExpectSameBill(TakeoffOfText(TransformModel(form.dump(), transform)), isApart ? listed : sample.bill,
                           bare ? id : 0);
        }
    }
}

}  // namespace

// Every element of the sample building whose drawn shape is a straight line, a point or a level
// face, given instead only by the band it is drawn on (its solid before its joins), bills every item
// of the whole building as drawn, the walls and beams of kVolumeApart aside.
TEST(SolidTwinTakeoff, EachElementOfTheSampleBuildingGivenByItsSolidBillsAsDrawn)
{
    const TDrawnSample sample = DrawnSample();
    std::map<int, json> bands;
    for (const int id : sample.shown)
        bands[id] = SolidJson(*sample.drawn->FindElement(id)->BuildPolyhedron());
    ExpectEachGivenBySolidBillsAsDrawn(sample, bands, kVolumeApart);
    EXPECT_GE(bands.size(), 60u);
}

namespace {

// The bodies the elements `ids` of a drawn model are measured on, as a converting tool exports them:
// each one's solid after its joins (mitred at an L corner, cut at the face of the wall it meets at
// a T), before other elements' deductions; `look` sees each.
std::map<int, json> MeasuredBodies(TQTKElementModel& drawn, const std::vector<int>& ids,
                                   const std::function<void(int, const TVRMPolyhedron3d&)>& look = {})
{
    std::map<int, json> bodies;
    drawn.Activate();
    TQTKCalculationScopeOptions options;
    options.session.business = TableSourceRef(drawn.GetBusiness());
    options.release = FreeCalcEDOs;
    TQTKCalculationScope scope(std::move(options));
    for (const int id : ids) {
        SCOPED_TRACE(id);
        const TVRMPolyhedron3d& body = *GetCalcEDO(drawn.FindElement(id)->GetRecord(), true)->GetOriginalPolyhedron();
        bodies[id] = SolidJson(body);
        if (look)
            look(id, body);
    }
    return bodies;
}

}  // namespace

// Each of those elements given instead by the body it is measured on. Every one bills the whole
// building as drawn: wall 1014 mitred at its corner shows an axis from the outer corner, and its
// outside finish 1069, drawn to the middle of the mitre, still runs to the corner (4.5 m, not 4.38).
TEST(SolidTwinTakeoff, EachElementOfTheSampleBuildingGivenByItsMeasuredBodyBillsAsDrawn)
{
    const TDrawnSample sample = DrawnSample();
    const std::map<int, json> bodies =
        MeasuredBodies(*sample.drawn, sample.shown, [&](int id, const TVRMPolyhedron3d& body) {
            // The walls and beams held apart in the band's pass are given other solids here: mitred
            // past their band's end, or cut short of it.
            if (kVolumeApart.count(id)) {
                const TVRMBox3d a = body.GetBox(), b = sample.drawn->FindElement(id)->BuildPolyhedron()->GetBox();
                EXPECT_GT(a.min.DistanceTo(b.min) + a.max.DistanceTo(b.max), 100.0);
            }
        });
    ExpectEachGivenBySolidBillsAsDrawn(sample, bodies, {});
    EXPECT_GE(bodies.size(), 60u);
}

// An opening placed by "at" in a wall given by its body mitred at its start lies as far from the
// middle of the mitre as it lies from the start of the drawn wall's axis, not from the mitre's outer
// corner: door 1021 at 500 in wall 1014 bills the whole building as drawn (the wall 2.88512 m3, its
// inside finish 1031 11.967 m2; with the door 120 nearer the corner they bill 2.93048 and 12.2082).
TEST(SolidTwinTakeoff, AnOpeningAtALengthInAWallGivenByItsMitredBodyLiesAsInTheDrawnWall)
{
    json model = ReadJson(Root() / "examples/building.json");
    size_t wall = 0;
    for (size_t i = 0; i < model["elements"].size(); ++i) {
        json& e = model["elements"][i];
        if (e["id"] == 1021)
            e["shape"]["at"] = 500;
        if (e["id"] == 1014)
            wall = i;
    }
    const std::string text = model.dump();
    const TQTKTakeoffResult want = TakeoffOfText(text);
    for (const auto& [id, code, quantity] :
         {std::tuple{1014, "TJ", 2.88512}, {1014, "ZXMJ", 10.5}, {1031, "MHMJ", 11.967}}) {
        const TQTKTakeoffItem* item = FindTakeoffItem(want, id, code);
        ASSERT_NE(item, nullptr) << id << " " << code;
        EXPECT_NEAR(item->quantity, quantity, 1e-9) << id << " " << code;
    }
    const Ref<TQTKElementModel> drawn = TQTKElementModel::LoadFromText(text, Root());
    model["elements"][wall].erase("shape");
    model["elements"][wall]["solid"] = MeasuredBodies(*drawn, {1014}).at(1014);
    ExpectSameBill(TakeoffOfText(model.dump()), want, 0);
}

// A wall that stops at the face of the walls it runs into, as a converted building gives a T, joins
// them as the same wall drawn to their axis does: wall 1019 of the sample drawn from y 120 to 5880,
// or given only as its box (240 wide, 5760 long, from -900 to 2800), bills the whole building as the
// sample, the walls it meets cut at its faces (walls 1014 to 1017 bill their outside scaffold 4.5 m,
// not the 4.62 of two walls meeting end to end) and the room finishes beside it without pieces
// inside those walls.
TEST(SolidTwinTakeoff, AWallStoppingAtTheFaceOfTheWallsItMeetsBillsAsDrawnToTheirAxis)
{
    const json sample = ReadJson(Root() / "examples/building.json");
    const TQTKTakeoffResult want = TakeoffOfText(sample.dump());
    json wall;
    for (const json& e : sample["elements"])
        if (e["id"] == 1019)
            wall = e;
    ASSERT_FALSE(wall.is_null());
    json drawn = wall;
    drawn["shape"]["start"] = {4500, 120};
    drawn["shape"]["end"] = {4500, 5880};
    json box = wall;
    box.erase("shape");
    box["solid"] = {{"vertices",
                     {{4380, 120, -900},
                      {4620, 120, -900},
                      {4620, 5880, -900},
                      {4380, 5880, -900},
                      {4380, 120, 2800},
                      {4620, 120, 2800},
                      {4620, 5880, 2800},
                      {4380, 5880, 2800}}},
                    {"faces", {{3, 2, 1, 0}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}}}};
    for (const auto& [what, member] : {std::pair{"drawn to the faces", drawn}, {"given by its box", box}}) {
        SCOPED_TRACE(what);
        const TQTKTakeoffResult got = TakeoffOfText(SampleWith(json::array({member})).dump());
        for (const int id : {1014, 1015, 1016, 1017}) {
            const TQTKTakeoffItem* scaffold = FindTakeoffItem(got, id, "WJSJCD");
            ASSERT_NE(scaffold, nullptr) << id;
            EXPECT_NEAR(scaffold->quantity, 4.5, 1e-9) << id;
        }
        ExpectSameBill(got, want, 0);
    }
}

// Every door, window and opening of the sample placed by "at" in a wall, moved near either end of it,
// bills the whole building as drawn with its wall given by the body it is measured on (mitred at an
// L corner, cut at the face of the wall it meets at a T).
TEST(SolidTwinTakeoff, EveryOpeningNearEitherEndOfAWallGivenByItsMeasuredBodyLiesAsInTheDrawnWall)
{
    const json sample = ReadJson(Root() / "examples/building.json");
    std::map<int, size_t> at;  // each element's place in the model
    for (size_t i = 0; i < sample["elements"].size(); ++i)
        at[sample["elements"][i]["id"].get<int>()] = i;
    int count = 0;
    for (const json& opening : sample["elements"]) {
        const json& shape = opening["shape"];
        if (!shape.is_object() || !shape.contains("at") || !opening.contains("parent"))
            continue;
        const int host = opening["parent"].get<int>();
        if (sample["elements"][at.at(host)]["type"] != 0)
            continue;
        ++count;
        for (const double along : {1000.0, 3500.0}) {
            SCOPED_TRACE(std::to_string(opening["id"].get<int>()) + " at " + std::to_string(along));
            json model = sample;
            model["elements"][at.at(opening["id"].get<int>())]["shape"]["at"] = along;
            const std::string text = model.dump();
            const TQTKTakeoffResult want = TakeoffOfText(text);
            const Ref<TQTKElementModel> drawn = TQTKElementModel::LoadFromText(text, Root());
            json& wall = model["elements"][at.at(host)];
            wall.erase("shape");
            wall["solid"] = MeasuredBodies(*drawn, {host}).at(host);
            ExpectSameBill(TakeoffOfText(model.dump()), want, 0);
        }
    }
    EXPECT_GE(count, 10);
}
