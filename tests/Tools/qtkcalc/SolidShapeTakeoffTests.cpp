// Walls, columns and slabs given only by their solids, in any form and in any faces: their volumes
// and the deductions by fact come from the solids, the measures along a wall's axis, on a column's
// section or on a slab's plan from the shape each solid shows. A bill does not change when the
// solids come in other faces or the whole model is turned and moved, and a solid whose surface
// crosses itself fails the same items whatever faces it comes in and wherever it stands. The models
// and their rule tables are in fixtures/solids (and fixtures/deductions).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/Runtime/FastCast.h"
#include "Tools/qtkcalc/QTKTakeoff.h"
#include "tests/Support/ModelTransform.h"

#include "TakeoffItem.h"

namespace {

TQTKTakeoffResult TakeoffOfText(const std::string& text,
                                const std::filesystem::path& rules = Fixtures() / "solids" / "volume-rules.json")
{
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromText(text, Fixtures());
    AttachRuleSet(*model, rules);
    return RunTakeoff(*model, TQTKTakeoffOptions{});
}

// Rewrites that change nothing built: each solid in triangles (two ways), faces cut into coplanar
// pieces, each face's vertices listed from another, the whole model turned about z (by several
// angles) and moved 10 km.
std::vector<TModelTransform> Transforms()
{
    std::vector<TModelTransform> transforms(7);
    transforms[0].triangleStart = 0;
    transforms[1].triangleStart = 1;
    transforms[2].splitFaces = true;
    transforms[3].rotateFaceVertices = 1;
    transforms[4].turnDegrees = 37.3;
    transforms[5].turnDegrees = 128.9, transforms[5].moveX = 1e7, transforms[5].moveY = -1e7;
    transforms[6].turnDegrees = -71.7, transforms[6].moveX = 1e7, transforms[6].triangleStart = 2;
    return transforms;
}

// What a failure says of the element and the field that fail it: up to its second colon
// ("element 64, field \"solid\": the solid's surface crosses itself"), without the faces it names.
std::string FailureSubject(const std::string& failure)
{
    const size_t first = failure.find(':');
    const size_t second = first == std::string::npos ? first : failure.find(':', first + 1);
    return failure.substr(0, second);
}

// `other` bills item for item as `bill`: each item that did not fail the same within 1e-9 of its
// quantity, each that failed failing for the same element and field.
void ExpectSameBill(const TQTKTakeoffResult& bill, const TQTKTakeoffResult& other)
{
    ASSERT_EQ(other.elements.size(), bill.elements.size());
    for (size_t e = 0; e < bill.elements.size(); ++e) {
        ASSERT_EQ(other.elements[e].items.size(), bill.elements[e].items.size());
        for (size_t i = 0; i < bill.elements[e].items.size(); ++i) {
            const TQTKTakeoffItem &got = other.elements[e].items[i], &want = bill.elements[e].items[i];
            SCOPED_TRACE("element " + std::to_string(bill.elements[e].id) + " item " + want.code);
            EXPECT_EQ(got.code, want.code);
            if (!want.failure.empty()) {
                EXPECT_EQ(FailureSubject(got.failure), FailureSubject(want.failure)) << got.failure;
                continue;
            }
            EXPECT_EQ(got.failure, "");
            EXPECT_NEAR(got.quantity, want.quantity,
                        1e-9 * std::max(std::fabs(want.quantity), std::fabs(got.quantity)) + 1e-12);
        }
    }
}

// A model of one element of the type given only by its solid: the profile (x, z), counter-clockwise
// in elevation, stood across y from -thick / 2 to thick / 2, each face counter-clockwise seen from
// outside.
std::string ProfileModel(int type, const std::vector<std::pair<double, double>>& profile, double thick)
{
    const int n = static_cast<int>(profile.size());
    nlohmann::json vertices = nlohmann::json::array(), faces = nlohmann::json::array();
    for (double y : {-thick / 2, thick / 2})
        for (const auto& [x, z] : profile)
            vertices.push_back({x, y, z});
    nlohmann::json front = nlohmann::json::array(), back = nlohmann::json::array();
    for (int i = 0; i < n; ++i) {
        front.push_back(i);
        back.push_back(2 * n - 1 - i);
        faces.push_back({n + i, n + (i + 1) % n, (i + 1) % n, i});
    }
    faces.push_back(front);
    faces.push_back(back);
    const nlohmann::json element = {{"id", 1},
                                    {"type", type},
                                    {"floor", 1},
                                    {"props", {{"Material", "混凝土"}}},
                                    {"solid", {{"vertices", vertices}, {"faces", faces}}}};
    const nlohmann::json model = {{"floors", {{{"ID", 1}, {"Name", "F1"}, {"StructuralElevation", 0}, {"Height", 3}}}},
                                  {"elements", {element}}};
    return model.dump();
}

}  // namespace

// A solid in triangles, a column with a corbel, a wall whose top slopes beside a room: each bills
// what a cost engineer measures by hand, with no failed item.
TEST(SolidShapeTakeoff, AnyClosedSolidGivesItsWallOrColumnItsShape)
{
    struct Case {
        const char* model;
        std::vector<std::tuple<int, const char*, double>> items;  // element, item code, quantity
    } cases[] = {
        // The 400 x 400 x 3000 box column with each face in two triangles.
        {"column-solid-only-tri.json", {{1, "TJ", 0.464}, {2, "TJ", 0.48}, {3, "TJ", 1.096}, {4, "TJ", 1.456}}},
        // The same column with a 200 x 200 x 300 corbel touching nothing: the column is its solid.
        {"column-corbel-solid.json", {{1, "TJ", 0.464}, {2, "TJ", 0.492}, {3, "TJ", 1.096}, {4, "TJ", 1.456}}},
        // A wall in triangles touched by the window of another wall: nothing to deduct.
        {"solidwall-foreign-window-tri.json", {{3, "TJ", 2.28}}},
        // A wall whose top slopes 3000 -> 3400 beside a 4 x 3 m room: the room's floor, ceiling and
        // skirting as beside a wall drawn as a line.
        {"room-slopedwall-solid.json", {{3, "DMMJ", 12}, {3, "DMMJ1", 12}, {3, "KQBCD", 4}, {4, "TPMJ", 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const TQTKTakeoffResult bill = TakeoffOfText(ReadText(Fixtures() / "solids" / c.model));
        EXPECT_EQ(bill.failedCount, 0) << Failures(bill);
        for (const auto& [element, code, quantity] : c.items) {
            SCOPED_TRACE("element " + std::to_string(element) + " item " + code);
            EXPECT_EQ(Item(bill, element, code).failure, "");
            EXPECT_NEAR(Item(bill, element, code).quantity, quantity, 1e-9);
        }
    }
}

// A slab given only by its solid, 13 m long, spanning 5.5 m in plan and rising 3175.43 mm over it,
// 230.94 mm deep upright: its face shape is its top face's 13 x 5.5 m plan on that face's plane, as
// thick as the slab square to it, and its area is its soffit's, its projected area its plan's,
// whatever faces the solid comes in and wherever the model stands.
TEST(SolidShapeTakeoff, ASlabGivenByASolidShowsItsTopFaceAndMeasuresItsSoffit)
{
    const double pi = std::acos(-1.0);
    const double rise = 6086.75 - 2911.32, slope = std::hypot(5500.0, rise);
    TModelTransform transforms[3];
    transforms[1].triangleStart = 1, transforms[1].splitFaces = true;
    transforms[2].turnDegrees = 128.9, transforms[2].moveX = 1e7, transforms[2].moveY = -1e7;
    for (const TModelTransform& t : transforms) {
        SCOPED_TRACE(t.Name());
        const std::string text = TransformModel(ReadText(Fixtures() / "deductions" / "slab-rafters.json"), t);
        const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromText(text, Fixtures());
        const IQTKElementDrawObj* slab = model->FindElement(30);
        ASSERT_NE(slab, nullptr);
        const auto* shape = FastCast<const IQTKFaceShape>(slab->GetShape());
        ASSERT_NE(shape, nullptr);
        EXPECT_FALSE(shape->IsLevel());
        EXPECT_NEAR(shape->GetOutline().Area(), 13000.0 * 5500.0, 1e-3);
        EXPECT_NEAR(shape->GetThickness(), (6317.69 - 6086.75) * 5500.0 / slope, 1e-6);
        // The top at the low edge (y 10500) and at the high one (y 5000).
        const double c = std::cos(t.turnDegrees * pi / 180), s = std::sin(t.turnDegrees * pi / 180);
        const auto at = [&](double x, double y) {
            return shape->GetFaceElevInfo()->GetElevAt({c * x - s * y + t.moveX, s * x + c * y + t.moveY});
        };
        EXPECT_NEAR(at(-500, 10500), 3142.26, 1e-6);
        EXPECT_NEAR(at(12500, 5000), 6317.69, 1e-6);
        const TQTKTakeoffResult bill = TakeoffOfText(text);
        EXPECT_EQ(bill.failedCount, 0) << Failures(bill);
        EXPECT_NEAR(Item(bill, 30, "MJ").quantity, 13.0 * slope / 1000.0, 1e-9);
        EXPECT_NEAR(Item(bill, 30, "TYMJ").quantity, 13.0 * 5.5, 1e-9);
    }
}

// The rafters under that slab, each given only by its solid, 80 wide, 184.75 high upright at either
// end (184.76 at one as converted), set in the slab flush with its soffit: each is as high as its
// solid mid-way along, as a sloped beam drawn with that "SectionHeight" (its height upright), and
// the slab, which takes precedence, deducts all its formwork: both sides and the top lie in the
// slab, and the underside on the slab's soffit, whose formwork the slab bills. The rafter bills none.
TEST(SolidShapeTakeoff, ARafterSetInASlopedSlabFlushWithItsSoffitHasNoFormworkOfItsOwn)
{
    const std::filesystem::path rules = std::filesystem::path(QTK_SOURCE_ROOT) / "examples/rules/sample-rules.json";
    const std::string text = ReadText(Fixtures() / "deductions" / "slab-rafters.json");
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromText(text, Fixtures());
    const double length = std::hypot(5500.0, 6271.5 - 3096.08), high = (184.75 + 184.76) / 2;
    const TQTKTakeoffResult bill = TakeoffOfText(text, rules);
    for (const int rafter : {34, 35}) {
        SCOPED_TRACE(rafter);
        EXPECT_NEAR(model->FindElement(rafter)->GetPropValues()->GetFloat("SectionHeight"), high, 1e-6);
        const TQTKTakeoffItem& formwork = Item(bill, rafter, "MBMJ");
        EXPECT_EQ(formwork.failure, "");
        EXPECT_NEAR(formwork.quantity, 0.0, 1e-9);
        ASSERT_EQ(formwork.changes.size(), 1u);
        EXPECT_EQ(formwork.changes[0].objectId, 30);
        EXPECT_NEAR(formwork.changes[0].amount, (2 * 5500.0 * high + 2 * 80.0 * length) / 1e6, 1e-4);
    }
}

// A 4 x 3 m slab 200 thick given only by its box in triangles, over a column and a beam and above
// the over-height level: every item of the bill (volume, formwork, area less the column, projected
// area, over-height volume and formwork) as its twin drawn as a face.
TEST(SolidShapeTakeoff, ASlabGivenByItsBoxInTrianglesBillsAsItsTwinDrawnAsAFace)
{
    const std::filesystem::path rules = std::filesystem::path(QTK_SOURCE_ROOT) / "examples/rules/sample-rules.json";
    const TQTKTakeoffResult twin = TakeoffOfText(ReadText(Fixtures() / "solids" / "slab-box-twin.json"), rules);
    const TQTKTakeoffResult solid = TakeoffOfText(ReadText(Fixtures() / "solids" / "slab-box-solid-tri.json"), rules);
    EXPECT_EQ(twin.failedCount, 0) << Failures(twin);
    EXPECT_EQ(solid.failedCount, 0) << Failures(solid);
    EXPECT_NEAR(Item(solid, 1, "MJ").quantity, 12 - 0.16, 1e-9);
    ExpectSameBill(twin, solid);
}

// Every model of elements given by solids, rewritten in ways that change nothing built (Transforms):
// each bill stays the same, item for item, within 1e-9 of each quantity, and no item fails.
TEST(SolidShapeTakeoff, ABillDoesNotChangeWithTheFacesOrThePlaceOfItsSolids)
{
    const std::string models[] = {
        "solids/anchor-channel-read.json",
        "solids/column-solid-only.json",
        "solids/column-solid-only-tri.json",
        "solids/column-corbel-solid.json",
        "solids/column-point-twin.json",
        "solids/room-solidwall.json",
        "solids/room-slopedwall-solid.json",
        "solids/solidwall-touching-window.json",
        "solids/solidwall-touching-window-twin.json",
        "solids/solidwall-foreign-window-tri.json",
        "solids/wall-solid-no-thickness.json",
        "solids/wall-beam-mesh-valid.json",
        "solids/walls-steel-beams.json",
        "solids/slab-box-solid-tri.json",
        "solids/slab-pin-wand-touch.json",
        "deductions/wall-2beams-touch.json",
        "deductions/slab-2tubes-touch.json",
        "deductions/slab-rafters.json",
    };
    for (const std::string& name : models) {
        SCOPED_TRACE(name);
        const std::string text = ReadText(Fixtures() / name);
        const TQTKTakeoffResult bill = TakeoffOfText(text);
        EXPECT_EQ(bill.failedCount, 0) << Failures(bill);
        for (const TModelTransform& transform : Transforms()) {
            SCOPED_TRACE(transform.Name());
            const TQTKTakeoffResult other = TakeoffOfText(TransformModel(text, transform));
            EXPECT_EQ(other.failedCount, 0) << Failures(other);
            ExpectSameBill(bill, other);
        }
    }
}

// The slab and beam models under the sample rule table, which bills a slab's formwork, side formwork
// and over-height quantities besides its volume and areas, and a beam's formwork, length, scaffold
// height and over-height volume and formwork on the axis its solid shows (a steel member meshed in
// triangles, a panel with a slab set in a pocket of it, rafters under a sloped slab, beams whose
// formwork faces overlap a wall by 0.001 mm): no item fails,
// and rewritten as above, each item bills as before, within 1e-9 of its quantity.
TEST(SolidShapeTakeoff, AFullBillDoesNotChangeWithTheFacesOrThePlaceOfItsSolids)
{
    const std::filesystem::path rules = std::filesystem::path(QTK_SOURCE_ROOT) / "examples/rules/sample-rules.json";
    const std::string models[] = {
        "solids/slab-box-solid-tri.json",   "solids/slab-pin-wand-touch.json",   "deductions/slab-2tubes-touch.json",
        "deductions/slab-rafters.json",     "solids/walls-steel-beams.json",     "solids/anchor-channel-read.json",
        "solids/wall-beam-mesh-valid.json", "deductions/wall-2beams-touch.json",
    };
    for (const std::string& name : models) {
        SCOPED_TRACE(name);
        const std::string text = ReadText(Fixtures() / name);
        const TQTKTakeoffResult bill = TakeoffOfText(text, rules);
        EXPECT_EQ(bill.failedCount, 0) << Failures(bill);
        for (const TModelTransform& transform : Transforms()) {
            SCOPED_TRACE(transform.Name());
            const TQTKTakeoffResult other = TakeoffOfText(TransformModel(text, transform), rules);
            EXPECT_EQ(other.failedCount, 0) << Failures(other);
            ExpectSameBill(bill, other);
        }
    }
}

// A column whose box has a corner moved below its bottom (in the sample building) and steel members
// meshed with sliver triangles folded over their neighbours: under every rewrite the fold is found again
// (quadrilaterals cut into triangles still fold), the same items fail naming the same element, and
// every other item bills as before. What the folded faces cannot reach does not fail, however the
// model is turned: the storey's floor area, the column standing outside it, bills.
TEST(SolidShapeTakeoff, AFoldedSolidFailsTheSameItemsWhateverItsFacesOrPlace)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    struct Model {
        const char* name;
        std::filesystem::path rules;
        std::vector<std::pair<int, const char*>> billed;  // element, item code
    } models[] = {
        {"solids/column-quads-folded.json", root / "examples/rules/sample-rules.json", {{1049, "JZMJ"}, {122, "TJ"}}},
        {"solids/slab-pin-folded.json", Fixtures() / "solids" / "volume-rules.json", {{1, "MJ"}, {1, "TYMJ"}}},
        {"solids/wall-beam-mesh.json", Fixtures() / "solids" / "volume-rules.json", {}},
    };
    for (const auto& [name, rules, billed] : models) {
        SCOPED_TRACE(name);
        const std::string text = ReadText(Fixtures() / name);
        const TQTKTakeoffResult bill = TakeoffOfText(text, rules);
        EXPECT_GT(bill.failedCount, 0);
        for (const auto& [element, code] : billed)
            EXPECT_EQ(Item(bill, element, code).failure, "") << element << " " << code;
        for (const TModelTransform& transform : Transforms()) {
            SCOPED_TRACE(transform.Name());
            const TQTKTakeoffResult other = TakeoffOfText(TransformModel(text, transform), rules);
            EXPECT_EQ(other.failedCount, bill.failedCount) << Failures(other);
            ExpectSameBill(bill, other);
        }
    }
}

// An element given only by its solid bills that solid's volume whatever section is its main one:
// the main section places its axis, width and ends, and what the solid has beyond them (the top of
// an L seen in elevation running past the foot, a gable over a door notch at its end, a slab's
// downstand) stays, however the solid is faced or placed.
TEST(SolidShapeTakeoff, AnElementGivenOnlyByItsSolidBillsItsWholeSolid)
{
    const std::vector<std::pair<double, double>> ell = {{0, 0},       {1500, 0},    {1500, 2000},
                                                        {3000, 2000}, {3000, 3000}, {0, 3000}};
    const std::vector<std::pair<double, double>> gableOverDoor = {{900, 0},  {6000, 0}, {6000, 3000}, {3000, 4500},
                                                                  {0, 3000}, {0, 2100}, {900, 2100}};
    const std::vector<std::pair<double, double>> deepEnd = {{0, 0},       {600, 0},     {600, 2400},
                                                            {6000, 2400}, {6000, 3000}, {0, 3000}};
    const std::vector<std::pair<double, double>> downstand = {{0, 2700},    {1000, 2700}, {1000, 2880},
                                                              {5000, 2880}, {5000, 3000}, {0, 3000}};
    struct Case {
        const char* what;
        int type;
        const std::vector<std::pair<double, double>>& profile;
        double thick;
        double volume;  // m3
    } cases[] = {
        {"wall, an L in elevation", 0, ell, 200, 1.2},
        {"wall, a gable over a door notch at its end", 0, gableOverDoor, 240, 20.61 * 0.24},
        {"parapet, an L in elevation", 69, ell, 120, 0.72},
        {"beam, deep at one end", 15, deepEnd, 300, 5.04 * 0.3},
        {"lintel, an L in elevation", 12, ell, 200, 1.2},
        {"column, an L in elevation", 25, ell, 400, 2.4},
        {"slab with a downstand", 19, downstand, 4000, 3.12},
    };
    const std::filesystem::path rules = std::filesystem::path(QTK_SOURCE_ROOT) / "examples/rules/sample-rules.json";
    const std::vector<TModelTransform> transforms = Transforms();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = ProfileModel(c.type, c.profile, c.thick);
        for (const TModelTransform& transform : {TModelTransform{}, transforms[0], transforms[5]}) {
            SCOPED_TRACE(transform.Name());
            const TQTKTakeoffResult bill = TakeoffOfText(TransformModel(text, transform), rules);
            EXPECT_EQ(Item(bill, 1, "TJ").failure, "");
            EXPECT_NEAR(Item(bill, 1, "TJ").quantity, c.volume, 1e-9);
        }
    }
}

// Elements given only by their solids that meet each bill its own solid: touching takes nothing
// (a strip in a notch of a meshed panel), and where two boxes overlap at a corner the join gives
// the overlap to one of them, billed once. A line element drawn into a solid-only one stops where
// it stops against the solid's twin drawn as a line (a strip into a panel at the panel's centre
// line, 225 of its 140 + 85 mm).
TEST(SolidShapeTakeoff, SolidsThatMeetBillEachItsOwnSolidOnce)
{
    const auto box = [](int id, double x0, double y0, double x1, double y1) {
        const std::vector<std::vector<double>> vertices = {{x0, y0, 0},    {x1, y0, 0},    {x1, y1, 0},
                                                           {x0, y1, 0},    {x0, y0, 3000}, {x1, y0, 3000},
                                                           {x1, y1, 3000}, {x0, y1, 3000}};
        const std::vector<std::vector<int>> faces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                     {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
        return nlohmann::json{{"id", id},
                              {"type", 0},
                              {"floor", 1},
                              {"props", {{"Material", "砖"}}},
                              {"solid", {{"vertices", vertices}, {"faces", faces}}}};
    };
    const auto corner = [&](double bStart) {
        return nlohmann::json{{"floors", {{{"ID", 1}, {"Name", "F1"}, {"StructuralElevation", 0}, {"Height", 3}}}},
                              {"elements", {box(1, 0, -120, 6000, 120), box(2, 5880, bStart, 6120, 4000)}}}
            .dump();
    };
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::tuple<int, const char*, double>> items;  // element, item code, quantity
    } cases[] = {
        {"walls, the elevation forms",
         ReadText(Fixtures() / "solids" / "wall-solid-elevation-forms.json"),
         {{1, "TJ", 3.816}, {2, "TJ", 1.2}}},
        {"a strip in a notch of a meshed panel",
         ReadText(Fixtures() / "solids" / "beams-solid-touching-mesh.json"),
         {{5384, "TJ", 0.0228}, {6063, "TJ", 0.912750420288}}},
        {"a line beam into a solid panel",
         ReadText(Fixtures() / "solids" / "line-beam-into-solid-panel.json"),
         {{7871, "JCD", 0.225}, {7871, "TJ", 0.03 * 0.005 * 0.225}, {7950, "TJ", 4.0864}}},
        {"walls butting at a corner", corner(120), {{1, "TJ", 4.32}, {2, "TJ", 0.24 * 3.88 * 3}}},
        // Each box runs to the other's axis: the mitre gives each the half of the overlap on its
        // side, 120 x 120 / 2 each; the union, 7.1568 m3, is billed.
        {"walls overlapping at a corner", corner(0), {{1, "TJ", 4.32 - 0.0216}, {2, "TJ", 2.88 - 0.0216}}},
    };
    const std::filesystem::path rules = std::filesystem::path(QTK_SOURCE_ROOT) / "examples/rules/sample-rules.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TQTKTakeoffResult bill = TakeoffOfText(c.text, rules);
        for (const auto& [element, code, quantity] : c.items) {
            SCOPED_TRACE("element " + std::to_string(element) + " item " + code);
            EXPECT_EQ(Item(bill, element, code).failure, "");
            EXPECT_NEAR(Item(bill, element, code).quantity, quantity, 1e-9);
        }
    }
}
