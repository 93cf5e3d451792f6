// Deductions between members that touch along a face (beams under slabs, roof slabs meeting on a
// sloped face, slabs sharing an edge): what the bill takes off is the overlap and nothing else,
// whatever the building's rotation in plan, the order of its records or the items computed
// before. The models and rule tables are in fixtures/deductions.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <numbers>
#include <sstream>
#include <string>

#include "Host/ElementModel/QTKElementModel.h"
#include "Tools/qtkcalc/QTKTakeoff.h"

#include "TakeoffItem.h"

namespace {

std::filesystem::path Fixture(const std::string& name)
{
    const char* dir = std::getenv("QTK_TEST_FIXTURES");
    return std::filesystem::path(dir ? dir : "tests/fixtures") / "deductions" / name;
}

TQTKTakeoffResult Takeoff(const Ref<TQTKElementModel>& model, const std::filesystem::path& rules)
{
    AttachRuleSet(*model, rules);
    return RunTakeoff(*model, TQTKTakeoffOptions{});
}

TQTKTakeoffResult TakeoffOfFile(const std::string& model, const std::string& rules)
{
    return Takeoff(TQTKElementModel::LoadFromFile(Fixture(model)), Fixture(rules));
}

// Both bills have the same items, each complete and of the same quantity within `relative`
// (with `types`, only the quantities of elements of those types).
void ExpectSameBill(const TQTKTakeoffResult& bill, const TQTKTakeoffResult& reference, double relative,
                    std::initializer_list<int> types = {})
{
    EXPECT_EQ(bill.failedCount, 0);
    ASSERT_EQ(bill.quantityCount, reference.quantityCount);
    ASSERT_EQ(bill.elements.size(), reference.elements.size());
    for (size_t e = 0; e < bill.elements.size(); ++e) {
        const TQTKTakeoffElement &got = bill.elements[e], &want = reference.elements[e];
        ASSERT_EQ(got.id, want.id);
        ASSERT_EQ(got.items.size(), want.items.size());
        for (size_t i = 0; i < got.items.size(); ++i) {
            const TQTKTakeoffItem &g = got.items[i], &w = want.items[i];
            SCOPED_TRACE("element " + std::to_string(got.id) + " item " + w.code);
            EXPECT_EQ(g.failure, "");
            if (types.size() == 0 || std::find(types.begin(), types.end(), want.type) != types.end()) {
                EXPECT_NEAR(g.quantity, w.quantity, relative * std::max(1.0, std::fabs(w.quantity)));
            }
        }
    }
}

std::array<double, 2> Turned(double x, double y, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    return {x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a)};
}

// The model with every plan point turned about the origin (line ends, slab outlines, also given
// ring by ring, column insertion points, whose sections turn with them, and the vertices of
// solids).
std::string TurnedModel(nlohmann::json model, double degrees)
{
    auto turn = [degrees](nlohmann::json& p) {
        const auto q = Turned(p[0].get<double>(), p[1].get<double>(), degrees);
        p[0] = q[0], p[1] = q[1];
    };
    for (nlohmann::json& element : model["elements"]) {
        nlohmann::json& shape = element["shape"];
        for (const char* key : {"start", "end", "insertPt"})
            if (shape.contains(key))
                turn(shape[key]);
        if (shape.contains("outline"))
            for (nlohmann::json& p : shape["outline"]) {
                if (!p.empty() && p[0].is_array())  // an outline given ring by ring
                    for (nlohmann::json& q : p)
                        turn(q);
                else
                    turn(p);
            }
        if (shape.contains("insertPt"))
            shape["rotation"] = shape.value("rotation", 0.0) + degrees;
        if (element.contains("solid"))
            for (nlohmann::json& p : element["solid"]["vertices"])
                turn(p);
    }
    return model.dump();
}

// A building of bays with walls (a window in each), beams over them, columns at the grid points
// and a slab per bay, on several storeys: about 1,000 elements.
nlohmann::json GeneratedBuilding()
{
    constexpr int baysX = 10, baysY = 5, storeys = 2;
    constexpr double bayX = 6000, bayY = 4500, storey = 3000;
    nlohmann::json model = {{"project", {{"Name", "generated"}}},
                            {"floors", nlohmann::json::array()},
                            {"elements", nlohmann::json::array()}};
    for (int s = 0; s < storeys; ++s) {
        std::string name = std::to_string(s + 1);
        name.insert(name.begin(), 'F');
        model["floors"].push_back({{"ID", s + 1},
                                   {"Name", name},
                                   {"FloorNo", s + 1},
                                   {"StructuralElevation", s * storey / 1000},
                                   {"Height", storey / 1000},
                                   {"StartFloorNo", 1}});
    }
    int id = 1;
    auto add = [&](int type, int floor, nlohmann::json props, nlohmann::json shape, int parent = 0) {
        nlohmann::json e = {{"id", id++}, {"type", type}, {"floor", floor}, {"props", props}, {"shape", shape}};
        if (parent)
            e["parent"] = parent;
        model["elements"].push_back(e);
    };
    for (int s = 0; s < storeys; ++s) {
        const int floor = s + 1;
        const double bottom = s * storey, top = bottom + storey;
        auto walls = [&](double x0, double y0, double x1, double y1) {
            const nlohmann::json line = {{"kind", "line"}, {"start", {x0, y0}}, {"end", {x1, y1}}};
            const int wall = id;
            add(0, floor, {{"Thickness", 240}, {"Material", "砖"}, {"BottomElev", bottom}, {"TopElev", top - 600}},
                line);
            add(5, floor, {{"OpeningWidth", 1500}, {"OpeningHeight", 1500}, {"AboveFloorHeight", 900}},
                {{"kind", "opening"}, {"at", (x1 - x0 + y1 - y0) / 2}}, wall);
            add(15, floor,
                {{"SectionWidth", 240},
                 {"SectionHeight", 600},
                 {"Material", "混凝土"},
                 {"BottomElev", top - 600},
                 {"TopElev", top}},
                line);
        };
        for (int j = 0; j <= baysY; ++j)
            for (int i = 0; i < baysX; ++i)
                walls(i * bayX, j * bayY, (i + 1) * bayX, j * bayY);
        for (int i = 0; i <= baysX; ++i)
            for (int j = 0; j < baysY; ++j)
                walls(i * bayX, j * bayY, i * bayX, (j + 1) * bayY);
        for (int i = 0; i <= baysX; ++i)
            for (int j = 0; j <= baysY; ++j)
                add(25, floor,
                    {{"SectionWidth", 400},
                     {"SectionHeight", 400},
                     {"Material", "混凝土"},
                     {"BottomElev", bottom},
                     {"TopElev", top}},
                    {{"kind", "point"}, {"insertPt", {i * bayX, j * bayY}}});
        for (int i = 0; i < baysX; ++i)
            for (int j = 0; j < baysY; ++j) {
                const double x0 = i * bayX, y0 = j * bayY, x1 = x0 + bayX, y1 = y0 + bayY;
                add(19, floor, {{"Thickness", 120}, {"Material", "混凝土"}, {"TopElev", top}},
                    {{"kind", "face"}, {"outline", {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}}});
            }
    }
    return model;
}

}  // namespace

// Two beams meeting at a corner over two slabs that share an edge, the beam less the slabs: the
// bill of the building turned by every whole degree up to a right angle is the bill as drawn.
TEST(Deductions, TheBeamsOnTwoSlabsBillAlikeAtEveryWholeDegree)
{
    const std::filesystem::path rules = Fixture("beam-volume-less-slabs-rules.json");
    nlohmann::json model;
    std::ifstream(Fixture("beams-on-two-slabs.json")) >> model;
    const TQTKTakeoffResult drawn = Takeoff(TQTKElementModel::LoadFromText(model.dump(), {}), rules);
    ASSERT_EQ(drawn.failedCount, 0);
    EXPECT_NEAR(Item(drawn, 705, "TJ").quantity, 0.548064, 1e-9);
    for (int degrees = 0; degrees <= 90; ++degrees) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees");
        ExpectSameBill(Takeoff(TQTKElementModel::LoadFromText(TurnedModel(model, degrees), {}), rules), drawn, 1e-9);
    }
}

// A whole building turned by 17 degrees bills as drawn, item for item.
TEST(Deductions, AGeneratedBuildingTurnedBillsAsDrawn)
{
    const nlohmann::json model = GeneratedBuilding();
    const std::filesystem::path rules = std::filesystem::path(QTK_SOURCE_ROOT) / "examples/rules/sample-rules.json";
    const TQTKTakeoffResult drawn = Takeoff(TQTKElementModel::LoadFromText(model.dump(), {}), rules);
    ASSERT_EQ(drawn.failedCount, 0);
    ASSERT_GT(drawn.quantityCount, 1000);
    ExpectSameBill(Takeoff(TQTKElementModel::LoadFromText(TurnedModel(model, 17), {}), rules), drawn, 1e-9);
}

// A gradient beam on the edge of a sloped slab over two walls: the beam's volume less the slab
// and its formwork are the same whether the walls' items were computed before it or not.
TEST(Deductions, ABeamBillsTheSameWhateverWasComputedBeforeIt)
{
    const TQTKTakeoffResult afterWalls =
        TakeoffOfFile("gradient-beam-on-sloped-slab.json", "walls-then-beam-rules.json");
    const TQTKTakeoffResult alone = TakeoffOfFile("gradient-beam-on-sloped-slab.json", "beam-only-rules.json");
    ASSERT_EQ(alone.failedCount, 0);
    EXPECT_EQ(afterWalls.failedCount, 0);
    EXPECT_NEAR(Item(alone, 13, "TJ").quantity, 4.6655, 1e-4);
    EXPECT_NEAR(Item(alone, 13, "MBMJ").quantity, 42.4836, 1e-4);
    for (const char* code : {"TJ", "MBMJ"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Item(afterWalls, 13, code).failure, "");
        EXPECT_EQ(Item(afterWalls, 13, code).quantity, Item(alone, 13, code).quantity);
    }
}

// The gradient beam flush with the top of the sloped slab, the pair turned in plan: the beam
// less the slab bills as drawn (at 13 and 69 degrees the two top faces, one plane once rounded,
// cross at a hair's angle).
TEST(Deductions, AGradientBeamUnderASlopedSlabBillsAsDrawnWhenTurned)
{
    const std::filesystem::path rules = Fixture("beam-only-rules.json");
    nlohmann::json model;
    std::ifstream(Fixture("gradient-beam-on-sloped-slab.json")) >> model;
    const TQTKTakeoffResult drawn = Takeoff(TQTKElementModel::LoadFromText(model.dump(), {}), rules);
    ASSERT_EQ(drawn.failedCount, 0);
    for (const int degrees : {5, 13, 17, 31, 36, 45, 69, 90}) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees");
        ExpectSameBill(Takeoff(TQTKElementModel::LoadFromText(TurnedModel(model, degrees), {}), rules), drawn, 1e-9);
    }
}

// A wall under two roof slabs that meet on a sloped face above it: the wall less both slabs is
// 11.34 - 0.0215764 - 0.1302011 m3 whichever slab's record comes first, and the building turned.
TEST(Deductions, AWallUnderTwoRoofSlabsBillsAlikeInEitherRecordOrder)
{
    for (const char* file : {"wall-under-two-roof-slabs.json", "wall-under-two-roof-slabs-swapped.json"}) {
        SCOPED_TRACE(file);
        const TQTKTakeoffResult bill = TakeoffOfFile(file, "wall-less-slabs-rules.json");
        EXPECT_EQ(bill.failedCount, 0);
        for (const char* code : {"TJ", "MTJ"}) {
            EXPECT_EQ(Item(bill, 1, code).failure, "");
            EXPECT_NEAR(Item(bill, 1, code).quantity, 11.1882225, 1e-7);
        }
        // And so at every whole degree the building is turned.
        nlohmann::json model;
        std::ifstream(Fixture(file)) >> model;
        for (int degrees = 1; degrees <= 90; ++degrees) {
            SCOPED_TRACE(std::to_string(degrees) + " degrees");
            ExpectSameBill(Takeoff(TQTKElementModel::LoadFromText(TurnedModel(model, degrees), {}),
                                   Fixture("wall-less-slabs-rules.json")),
                           bill, 1e-9);
        }
    }
}

// Cuts that touch what earlier cuts left: a wall and two box beams each overlapping its face by
// 0.001 mm (the wall loses 0.001 x 2839.998 x 100 and 0.001 x 100 x 200 mm3), a meshed plate less
// a pin through it and then a ring standing on its top (587,121 - 5,964 mm3), a sloped roof slab
// (13,000 x 5,500 in plan, 230.94 deep) less a column reaching 190.601 into it over 80 x 80 and
// then two rafters 80 x 5,500 flush with its bottom, 184.76 deep at one end and 184.75 at the
// other, in either order: 16,512,210,000 - 1,219,845.8 - 2 x 81,292,200 mm3.
TEST(Deductions, ACutSucceedsWhateverWasCutBefore)
{
    struct Case {
        const char* model;
        int element;
        double volume;  // m3
    };
    const Case cases[] = {
        {"wall-2beams-touch.json", 13, 1.917 - (0.001 * 2839.998 * 100 + 0.001 * 100 * 200) * 1e-9},
        {"slab-2tubes-touch.json", 1, 0.000581157},
        {"slab-rafters.json", 30, 16.3484057542},
    };
    const std::filesystem::path rules = Fixture("volume-rules.json");
    for (const Case& c : cases) {
        nlohmann::json model;
        std::ifstream(Fixture(c.model)) >> model;
        for (const bool swapped : {false, true}) {
            SCOPED_TRACE(std::string(c.model) + (swapped ? ", the last two records swapped" : ""));
            nlohmann::json& elements = model["elements"];
            if (swapped)
                std::swap(elements[elements.size() - 2], elements[elements.size() - 1]);
            const TQTKTakeoffResult bill = Takeoff(TQTKElementModel::LoadFromText(model.dump(), {}), rules);
            EXPECT_EQ(bill.failedCount, 0);
            EXPECT_EQ(Item(bill, c.element, "TJ").failure, "");
            EXPECT_NEAR(Item(bill, c.element, "TJ").quantity, c.volume, 1e-9);
        }
    }
}

// A frame on two storeys whose floor slabs rise 1:20 (beams across the slope follow it, beams
// along it are raised to it, columns reach up to it), with foundations: 420 elements of the
// sample building, made as the sloped frames of a real take-off are. Every item bills, and the
// frame turned in plan bills the same.
TEST(Deductions, ASlopedFrameBillsEveryItemAndTheSameWhenTurned)
{
    const std::filesystem::path rules = std::filesystem::path(QTK_SOURCE_ROOT) / "examples/rules/sample-rules.json";
    nlohmann::json model;
    std::ifstream(Fixture("sloped-frame.json")) >> model;
    const TQTKTakeoffResult drawn = Takeoff(TQTKElementModel::LoadFromText(model.dump(), {}), rules);
    EXPECT_EQ(drawn.failedCount, 0);
    ASSERT_GT(drawn.quantityCount, 1000);
    for (const int degrees : {90, 180}) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees");
        ExpectSameBill(Takeoff(TQTKElementModel::LoadFromText(TurnedModel(model, degrees), {}), rules), drawn, 1e-9);
    }
    // The pit backfill's top layer (2.6 x 3.6 m with its working face, 0.5 m deep, about the pit at
    // (12000, 0)) reaches 50 mm under the first tread of the steps (1.5 x 0.05 x 0.15 m) and 200 mm
    // over the trench, along 1.8 m of it, both beyond the pit as drawn: it takes off the column
    // (0.08 m3), the foundation beams (0.1296 m3), the steps (0.01125 m3) and the trench (0.18 m3).
    EXPECT_NEAR(Item(drawn, 334, "TJ").quantity, 2.6 * 3.6 * 0.5 - 0.08 - 0.1296 - 0.01125 - 0.18, 1e-9);
    // The sloped roof slabs, reaching over the outer walls to the corners where the walls meet,
    // cover the whole 9.24 x 6.24 m floor area under them, too low to count: only the columns'
    // 0.2944 m2 is added back.
    EXPECT_NEAR(Item(drawn, 128, "JZMJ").quantity, 0.2944, 1e-9);
    // Turned by 17 or 30 degrees (a column that two beams in line cut through at its top and a
    // gradient beam then cuts again, walls whose ends fall a rounding away from where they were):
    // every item bills as drawn.
    for (const int degrees : {17, 30}) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees");
        ExpectSameBill(Takeoff(TQTKElementModel::LoadFromText(TurnedModel(model, degrees), {}), rules), drawn, 1e-9);
    }
}
