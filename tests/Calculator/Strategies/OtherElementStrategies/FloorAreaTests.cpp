// Floor areas: what the case table cannot say. The running area across the
// own-area, addition and scaffold rules in their orders; the additions and
// the courtyard deduction, which change it between calls (balconies, stairs
// and flights, columns, canopies, insulating layers, courtyards); and every
// name of the unit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKFloorAreaCalcEDOIntf.h"
#include "Calculator/Common/QTKPendingQty.h"
#include "Host/QTKCommon/QTKCalculationScope.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/VRMCommon2d.h"
#include "tests/Support/RegistryChecks.h"
#include "tests/Support/TestBuilding.h"

namespace {

std::string Num(double v)
{
    std::string text = std::to_string(v);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

std::string Rect(double x0, double y0, double x1, double y1)
{
    return "[[" + Num(x0) + ", " + Num(y0) + "], [" + Num(x1) + ", " + Num(y0) + "], [" + Num(x1) + ", " + Num(y1) +
           "], [" + Num(x0) + ", " + Num(y1) + "]]";
}

// A floor area on floor 1, top at Top; Props: further properties.
std::string FloorArea(int id, double x0, double y0, double x1, double y1, const std::string& props = "", double top = 0)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 58, "floor": 1, "props": {"TopElev": )" + Num(top) +
           R"(, "BottomElev": )" + Num(top) + props + R"(}, "shape": {"kind": "face", "outline": )" +
           Rect(x0, y0, x1, y1) + R"(, "elevation": {"kind": "level", "elev": )" + Num(top) + "}}}";
}

// The 10 x 10 m floor area 1 over (0, 0) ... (10000, 10000).
std::string FloorArea1(const std::string& props = "")
{
    return FloorArea(1, 0, 0, 10000, 10000, props);
}

// A balcony (type 10) centred at (x, y) and its slab (Id + 100), -120 ... 0
// at the floor: its horizontal polygon is the slab's outline.
std::string Balcony(int id, double x, double y, double width, double depth, const std::string& props = "")
{
    const double x0 = x - width / 2, y0 = y - depth / 2;
    return R"({"id": )" + std::to_string(id) + R"(, "type": 10, "floor": 1, "props": {"TopElev": 0)" + props +
           R"(}, "shape": {"kind": "point", "insertPt": [)" + Num(x) + ", " + Num(y) + R"(], "size": [)" + Num(width) +
           ", " + Num(depth) + R"(], "bottom": -120, "top": 0}}, {"id": )" + std::to_string(id + 100) +
           R"(, "type": 19, "floor": 1, "owner": )" + std::to_string(id) + R"(, "props": {"CompositeEDOPID": )" +
           std::to_string(id) +
           R"(, "TopElev": 0, "Thickness": 120, "Material": "混凝土"}, "shape": {"kind": "face", "outline": )" +
           Rect(x0, y0, x0 + width, y0 + depth) + "}}";
}

std::string Courtyard(int id, double x0, double y0, double x1, double y1)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 59, "floor": 1, "props": {"Thickness": 100}, "shape": {"kind": "face", "outline": )" +
           Rect(x0, y0, x1, y1) + R"(, "elev": 0}})";
}

// A 400 x 400 concrete column centred at (x, y), 0 ... 3000.
std::string Column(int id, double x, double y)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 25, "floor": 1, "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": 0, "TopElev": 3000, "Material": "混凝土"}, "shape": {"kind": "point", "insertPt": [)" +
           Num(x) + ", " + Num(y) + "]}}";
}

// A canopy face (type 65) 100 thick, top at 500 (a floor area takes a canopy
// whose outline overlaps its own).
std::string Canopy(int id, double x0, double y0, double x1, double y1)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 65, "floor": 1, "props": {"Thickness": 100, "TopElev": 500, "Material": "混凝土"}, "shape": {"kind": "face", "outline": )" +
           Rect(x0, y0, x1, y1) + R"(, "elev": 500, "thickness": 100}})";
}

// A stair (type 29) over x0 ... x1, y0 ... y1, 0 ... 3000.
std::string Stair(int id, double x0, double y0, double x1, double y1)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 29, "floor": 1, "props": {"BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "point", "insertPt": [)" +
           Num((x0 + x1) / 2) + ", " + Num((y0 + y1) / 2) + R"(], "size": [)" + Num(x1 - x0) + ", " + Num(y1 - y0) +
           R"(], "bottom": 0, "top": 3000}})";
}

// A component slab of a composite element (the stair's landing).
std::string Component(int id, int owner, double x0, double y0, double x1, double y1)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 21, "floor": 1, "props": {"Thickness": 100, "TopElev": 1500, "CompositeEDOPID": )" +
           std::to_string(owner) + R"(}, "shape": {"kind": "face", "outline": )" + Rect(x0, y0, x1, y1) + "}}";
}

// A straight flight 1500 high over the rectangle, climbing along x; Owner: its stair (0: none).
std::string Flight(int id, double x0, double y0, double x1, double y1, int owner = 0)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 30, "floor": 1, "props": {"Height": 1500, "StepHeight": 150, "Thickness": 100)" +
           (owner ? R"(, "CompositeEDOPID": )" + std::to_string(owner) : std::string()) +
           R"(}, "shape": {"kind": "face", "outline": )" + Rect(x0, y0, x1, y1) +
           R"(, "edges": [null, {"kind": "flight", "flag": 1}, null, null]}})";
}

// Floor 1 at 0, Height m high.
std::unique_ptr<TTestBuilding> Model(const std::vector<std::string>& elements, double height = 3.0)
{
    std::string list;
    for (const std::string& element : elements)
        list += (list.empty() ? "" : ", ") + element;
    auto building = TTestBuilding::FromText(
        R"({"databases": [{"name": "Business", "tables": []}, {"name": "NormCalcRule", "tables": []}],
            "project": {"Name": "P", "GroundElev": 0},
            "floors": [{"ID": 1, "Name": "F1", "StartFloorNo": 1, "StructuralElevation": 0.0, "Height": )" +
        Num(height) + R"(, "RegionID": 1}], "elements": [)" + list + "]}");
    building->Activate();
    return building;
}

double RunRule(const std::string& rule, const TTestBuilding& building, int subject, int object = 0)
{
    const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule.c_str()));
    return strategy->Calculate(RecordRef(building.Record(subject)),
                               RecordRef(object ? building.Record(object) : nullptr), GBusiness(), building.RuleSet());
}

double RunningArea(const TTestBuilding& building, int id)
{
    const Ref<IQTKFloorAreaCalcEDO> edo = RefCast<IQTKFloorAreaCalcEDO>(GetCalcEDO(building.Record(id), true));
    EXPECT_TRUE(edo);
    return edo ? edo->GetArea() : 0.0;
}

struct TStep {
    std::string rule;
    int subject;
    int object;
    double expected;  // CPending: raises that the area is not measured yet
};

const double CPending = std::numeric_limits<double>::quiet_NaN();

struct TSequence {
    const char* name;
    std::vector<std::string> elements;
    std::vector<TStep> steps;
    double runningArea;  // of floor area 1 after the steps
    double height = 3.0;
};

void RunSequences(const std::vector<TSequence>& sequences)
{
    for (const TSequence& s : sequences) {
        SCOPED_TRACE(s.name);
        const auto building = Model(s.elements, s.height);
        for (size_t i = 0; i < s.steps.size(); ++i) {
            const TStep& step = s.steps[i];
            SCOPED_TRACE("step " + std::to_string(i + 1) + " " + step.rule);
            if (std::isnan(step.expected))
                EXPECT_THROW(RunRule(step.rule, *building, step.subject, step.object), EQTKQuantityPending);
            else
                EXPECT_NEAR(RunRule(step.rule, *building, step.subject, step.object), step.expected, 1e-3);
        }
        EXPECT_NEAR(RunningArea(*building, 1), s.runningArea, 1e-3);
    }
}

const char* const CMethod1 = "TQTKFloorAreaCalcAreaCalcMethod1";
const char* const CByStyle = "TQTKFloorAreaCalcAreaByPropCalcStyle";
const char* const CBanded = "TQTKFLoorAreaOverHighScaffoldAreaBySubsection";
const char* const CBalcony = "TQTKFloorAreaAddBalconyArea";
const char* const CColumns = "TQTKFloorAreaAddColumnArea";
const char* const CCourtyard = "TQTKFloorAreaDeductCourtyard";

// A storey 4 m high: the banded scaffold counts 0.4 of the running area as it
// stands when the rule runs. Before any area rule ran it is no measure (the
// scaffold raises, it does not count 0), an addition raises it, and an
// own-area rule run after an addition overwrites it.
TEST(FloorAreaRules, RunningAreaInTheOrderTheRulesRun)
{
    const std::vector<std::string> elements = {FloorArea1(), Balcony(10, 1500, -600, 3000, 1200)};
    RunSequences({
        {"scaffold first: no area measured", elements, {{CBanded, 1, 0, CPending}}, 0.0, 4.0},
        {"own area, addition, scaffold",
         elements,
         {{CMethod1, 1, 0, 1e8}, {CBalcony, 1, 10, 3.6e6}, {CBanded, 1, 0, 0.4 * (1e8 + 3.6e6)}},
         1e8 + 3.6e6,
         4.0},
        {"addition, own area, scaffold: the own area overwrites the addition",
         elements,
         {{CBalcony, 1, 10, 3.6e6}, {CMethod1, 1, 0, 1e8}, {CBanded, 1, 0, 0.4e8}},
         1e8,
         4.0},
        {"coefficient-only area, addition, scaffold",
         elements,
         {{CByStyle, 1, 0, 1e8}, {CBalcony, 1, 10, 3.6e6}, {CBanded, 1, 0, 0.4 * (1e8 + 3.6e6)}},
         1e8 + 3.6e6,
         4.0},
    });
}

// The element object's running area outlives the calculators: a scaffold
// item after the area item reads what the area item left, while the added
// polygons are gone.
TEST(FloorAreaRules, RunningAreaSurvivesFreeCalcCache)
{
    const auto building = Model({FloorArea1(), Balcony(10, 1500, -600, 3000, 1200)}, 4.0);
    EXPECT_NEAR(RunRule(CMethod1, *building, 1), 1e8, 1e-3);
    EXPECT_NEAR(RunRule(CBalcony, *building, 1, 10), 3.6e6, 1e-3);
    GetCalcEDO(building->Record(1), true)->FreeCalcCache();
    EXPECT_NEAR(RunRule(CBanded, *building, 1), 0.4 * (1e8 + 3.6e6), 1e-3);
    // The balcony's polygon went with the cache: it would be added again.
    EXPECT_NEAR(RunRule(CBalcony, *building, 1, 10), 3.6e6, 1e-3);
}

TEST(FloorAreaRules, BalconiesCanopiesAndCourtyards)
{
    const std::string outside = Balcony(10, 1500, -600, 3000, 1200);
    RunSequences({
        {"a balcony outside the outline adds its area once",
         {FloorArea1(), outside},
         {{CMethod1, 1, 0, 1e8}, {CBalcony, 1, 10, 3.6e6}, {CBalcony, 1, 10, 0.0}},
         1e8 + 3.6e6},
        {"a balcony on two floor areas goes to the first of its list",
         {FloorArea1(), FloorArea(2, 0, -11200, 10000, -1200), outside},
         {{CBalcony, 2, 10, 0.0}, {CBalcony, 1, 10, 3.6e6}},
         3.6e6},
        {"a balcony inside the outline adds nothing",
         {FloorArea1(), Balcony(10, 5000, 5000, 3000, 1200)},
         {{CMethod1, 1, 0, 1e8}, {CBalcony, 1, 10, 0.0}},
         1e8},
        {"a balcony inside adds its part in a courtyard, which the courtyard takes off",
         {FloorArea1(), Balcony(10, 5000, 5000, 3000, 1200), Courtyard(20, 4000, 4000, 6000, 6000)},
         {{CMethod1, 1, 0, 1e8}, {CBalcony, 1, 10, 2000.0 * 1200}, {CCourtyard, 1, 20, 4e6}},
         1e8 + 2.4e6 - 4e6},
        {"a courtyard part is added once, whichever element brings it",
         {FloorArea1(), Balcony(10, 5000, 5000, 3000, 1200), Balcony(11, 5000, 5500, 3000, 1200),
          Courtyard(20, 4000, 4000, 6000, 6000)},
         {{CBalcony, 1, 10, 2000.0 * 1200}, {CBalcony, 1, 10, 0.0}, {CBalcony, 1, 11, 2000.0 * 400}},
         2000.0 * 1600},
        {"a half-counted balcony adds half but covers its whole polygon",
         {FloorArea1(), Balcony(10, 1500, -600, 3000, 1200, R"(, "FloorAreaCalcStyle": 1)"),
          Canopy(11, 0, -1200, 3000, 300)},
         {{CBalcony, 1, 10, 1.8e6}, {"TQTKFloorAreaAddCanopyArea", 1, 11, 0.0}},
         1.8e6},
        {"a canopy reaching 300 into the floor area adds the rest of its outline",
         {FloorArea1(), Canopy(11, 0, -1200, 3000, 300)},
         {{"TQTKFloorAreaAddCanopyArea", 1, 11, 3.6e6}},
         3.6e6},
        {"a courtyard inside comes off",
         {FloorArea1(), Courtyard(20, 4000, 4000, 6000, 6000)},
         {{CMethod1, 1, 0, 1e8}, {CCourtyard, 1, 20, 4e6}},
         1e8 - 4e6},
        {"a courtyard in a half-counted floor area comes off by half",
         {FloorArea1(R"(, "FloorAreaCalcStyle": 1)"), Courtyard(20, 4000, 4000, 6000, 6000)},
         {{CMethod1, 1, 0, 5e7}, {CCourtyard, 1, 20, 2e6}},
         5e7 - 2e6},
    });
}

TEST(FloorAreaRules, ColumnsGoToTheNearestFloorArea)
{
    RunSequences({
        {"a column half outside the edge adds its outer half, once",
         {FloorArea1(), Column(30, 5000, 0)},
         {{CColumns, 1, 0, 400.0 * 200}, {CColumns, 1, 0, 0.0}},
         400.0 * 200},
        {"a column inside adds nothing", {FloorArea1(), Column(30, 5000, 5000)}, {{CColumns, 1, 0, 0.0}}, 0.0},
        // The column (y -200 ... 200) stands on floor area 1 and reaches 100 into
        // floor area 2 (y ... -100): its insertion point lies on 1's edge.
        {"on two floor areas: the nearest one takes the part outside both",
         {FloorArea1(), FloorArea(2, 0, -10000, 10000, -100), Column(30, 5000, 0)},
         {{CColumns, 2, 0, 0.0}, {CColumns, 1, 0, 400.0 * 100}},
         400.0 * 100},
        // Insertion point at y -80: 20 from floor area 2, 80 from floor area 1.
        {"the nearest need not be the first of its list",
         {FloorArea1(), FloorArea(2, 0, -10000, 10000, -100), Column(30, 5000, -80)},
         {{CColumns, 1, 0, 0.0}, {CColumns, 2, 0, 400.0 * 100}},
         0.0},
        // Insertion point at y -50: 50 from both; the smaller id takes it.
        {"equally near: the smaller id",
         {FloorArea1(), FloorArea(2, 0, -10000, 10000, -100), Column(30, 5000, -50)},
         {{CColumns, 2, 0, 0.0}, {CColumns, 1, 0, 400.0 * 100}},
         400.0 * 100},
    });
}

// A round column of radius 200 centred at (x, y), 0 ... 3000 (four quarter arcs).
std::string RoundColumn(int id, double x, double y)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 25, "floor": 1, "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": 0, "TopElev": 3000, "Material": "混凝土"}, "shape": {"kind": "point", "insertPt": [)" +
           Num(x) + ", " + Num(y) +
           R"(], "outline": [[200, 0, 200, 1], [0, 200, 200, 1], [-200, 0, 200, 1], [0, -200, 200, 1]]}})";
}

// The host calls the column addition once per related column, and each call
// adds every column: the first call adds them all, the others nothing. The
// columns' plans are kept for the quantity in progress only.
TEST(FloorAreaRules, ColumnsAddedOnceWhateverTheCallsPerColumn)
{
    const double all = 400.0 * 200 + 0.75 * CVRMPi * 200 * 200;  // half the square, three quarters of the circle
    RunSequences({{"a square column on an edge, a round one on a corner",
                   {FloorArea1(), Column(30, 5000, 0), RoundColumn(31, 0, 0)},
                   {{CColumns, 1, 30, all}, {CColumns, 1, 31, 0.0}, {CColumns, 1, 30, 0.0}},
                   all}});

    const auto building = Model({FloorArea1(), Column(30, 5000, 0), RoundColumn(31, 0, 0)});
    const Ref<IQTKFloorAreaCalcEDO> edo = RefCast<IQTKFloorAreaCalcEDO>(GetCalcEDO(building->Record(1), true));
    ASSERT_TRUE(edo);
    EXPECT_NEAR(RunRule(CColumns, *building, 1, 31), all, 1e-3);
    const std::shared_ptr<const TQTKFloorAreaElementPlan> plan = edo->FindElementPlan(31);
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->owned);
    EXPECT_NEAR(plan->outsideOutline->Area(), 0.75 * CVRMPi * 200 * 200, 1e-3);
    // The box kept with the plan is its outline's.
    const TVRMBox2d box = plan->outsideOutline->Box();
    EXPECT_TRUE(plan->outsideBox.min == box.min && plan->outsideBox.max == box.max);
    edo->FreeCalcCache();
    EXPECT_FALSE(edo->FindElementPlan(31));
    // A new quantity adds the columns afresh.
    EXPECT_NEAR(RunRule(CColumns, *building, 1, 30), all, 1e-3);
    EXPECT_TRUE(edo->FindElementPlan(30));
    edo->ClearQtyItems();
    EXPECT_FALSE(edo->FindElementPlan(30));
}

TEST(FloorAreaRules, StairsAndFlights)
{
    const char* const stair = "TQTKFloorAreaAddStearArea";
    const char* const flight = "TQTKFloorAreaAddFlightArea";
    RunSequences({
        {"a stair without components adds its outline",
         {FloorArea1(), Stair(40, 3000, -2000, 6000, 0)},
         {{stair, 1, 40, 6e6}},
         6e6},
        {"a stair adds the outer ring of its components' union when larger",
         {FloorArea1(), Stair(40, 3000, -2000, 6000, 0), Component(41, 40, 3000, -3000, 6000, -1000),
          Flight(42, 3000, -1000, 6000, 0, 40)},
         {{flight, 1, 42, 0.0}, {stair, 1, 40, 9e6}},
         9e6},
        {"a stair whose components' union is not larger adds its outline",
         {FloorArea1(), Stair(40, 3000, -2000, 6000, 0), Component(41, 40, 3000, -2000, 6000, -1000),
          Flight(42, 3000, -1000, 6000, 0, 40)},
         {{stair, 1, 40, 6e6}},
         6e6},
        {"a flight of its own adds its plan",
         {FloorArea1(), Flight(42, 3000, -1200, 6000, 0)},
         {{flight, 1, 42, 3.6e6}},
         3.6e6},
    });
}

// A 240 outer wall with its south face on the floor area's edge y 0 (1 ...
// 10000 long) and a layer 50 thick on that face (y -50 ... 0).
std::vector<std::string> LayerModel(double wallEnd, const std::string& floorAreas, const std::string& layerProps = "")
{
    return {
        floorAreas,
        R"({"id": 50, "type": 0, "floor": 1, "props": {"Thickness": 240, "AxisOffset": 120, "BottomElev": 0, "TopElev": 3000, "Material": "砖", "InnerOuterFlag": 1},
                "shape": {"kind": "line", "start": [0, 120], "end": [)" +
            Num(wallEnd) + R"(, 120]}})",
        R"({"id": 51, "type": 68, "floor": 1, "parent": 50, "props": {"EDOPID": 50, "Thickness": 50, "AxisOffset": 50, "BottomElev": 0, "TopElev": 3000)" +
            layerProps + R"(}, "shape": {"kind": "line", "start": [)" + Num(wallEnd) + R"(, 0], "end": [0, 0]}})"};
}

TEST(FloorAreaRules, InsulatingLayers)
{
    const char* const layer = "TQTKFloorAreaAddInsulatingLayer";
    RunSequences({
        {"a layer outside along the edge adds its plan",
         LayerModel(10000, FloorArea1()),
         {{layer, 1, 51, 10000.0 * 50}, {layer, 1, 51, 0.0}},
         10000.0 * 50},
        {"the floor area's coefficient counts, not the layer's",
         LayerModel(10000, FloorArea1(R"(, "FloorAreaCalcStyle": 1)"), R"(, "FloorAreaCalcStyle": 2)"),
         {{layer, 1, 51, 10000.0 * 25}},
         10000.0 * 25},
        {"a layer whose top is 0.5 above the floor area's adds nothing",
         LayerModel(10000, FloorArea(1, 0, 0, 10000, 10000, "", 2999.5)),
         {{layer, 1, 51, 0.0}},
         0.0},
        {"a layer of a composite element adds nothing itself",
         LayerModel(10000, FloorArea1(), R"(, "CompositeEDOPID": 99)"),
         {{layer, 1, 51, 0.0}},
         0.0},
        {"a layer running 100 along the floor area adds nothing",
         LayerModel(10000, FloorArea(1, 9900, 0, 19900, 10000)),
         {{layer, 1, 51, 0.0}},
         0.0},
        {"a layer running 101 along the floor area adds its plan",
         LayerModel(10000, FloorArea(1, 9899, 0, 19899, 10000)),
         {{layer, 1, 51, 10000.0 * 50}},
         10000.0 * 50},
        // Along floor area 1 for 10 m and 2 for 3 m at the same top: the
        // shorter run takes the layer, and all of its plan.
        {"of two floor areas the one it runs along the shorter takes it",
         LayerModel(13000, FloorArea1() + ", " + FloorArea(2, 10000, 0, 13000, 10000)),
         {{layer, 1, 51, 0.0}, {layer, 2, 51, 13000.0 * 50}},
         0.0},
    });
}

// In detail mode an addition writes a plan detail of the element that
// brought it (its uncovered polygon and its amount in m², marked as an
// addition), nothing when it adds nothing; the courtyard a plain one.
TEST(FloorAreaRules, AdditionAndCourtyardDetails)
{
    const auto building = Model({FloorArea1(), Balcony(10, 1500, -600, 3000, 1200, R"(, "FloorAreaCalcStyle": 1)"),
                                 Courtyard(20, 4000, 4000, 6000, 6000)});
    TQTKCalculationScope& scope = building->Activate(true);
    EXPECT_NEAR(RunRule(CBalcony, *building, 1, 10), 1.8e6, 1e-3);
    EXPECT_NEAR(RunRule(CBalcony, *building, 1, 10), 0.0, 1e-3);
    EXPECT_NEAR(RunRule(CCourtyard, *building, 1, 20), 4e6, 1e-3);
    TQTKDeductDetailContainer& details = scope.Details();
    ASSERT_EQ(details.GetCount(), 2);
    const auto* balcony = dynamic_cast<const TQTKPoly2dDeductDetail*>(details.GetItems(0));
    ASSERT_NE(balcony, nullptr);
    EXPECT_EQ(balcony->GetRecord()->GetID(), 10);
    EXPECT_EQ(balcony->GetDedcutExpr(), "1.8");
    EXPECT_TRUE(balcony->GetIsAddition());
    EXPECT_EQ(balcony->GetFlag(), 1);
    EXPECT_NEAR(balcony->GetPolygon().Area(), 3.6e6, 1e-3);
    const auto* courtyard = dynamic_cast<const TQTKPoly2dDeductDetail*>(details.GetItems(1));
    ASSERT_NE(courtyard, nullptr);
    EXPECT_EQ(courtyard->GetRecord()->GetID(), 20);
    EXPECT_EQ(courtyard->GetDedcutExpr(), "4");
    EXPECT_FALSE(courtyard->GetIsAddition());
    EXPECT_NEAR(courtyard->GetPolygon().Area(), 4e6, 1e-3);
}

TEST(FloorAreaRules, NilSubjectOrObjectGivesZero)
{
    const auto building = Model({FloorArea1(), Balcony(10, 1500, -600, 3000, 1200)});
    for (const char* rule : {"TQTKFloorAreaOriginalArea", CMethod1, CByStyle, "TQTKFloorAreaPerimeter", CBanded,
                             CBalcony, CColumns, "TQTKFloorAreaAddInsulatingLayer", CCourtyard}) {
        SCOPED_TRACE(rule);
        EXPECT_EQ(RunRule(rule, *building, 0, 10), 0.0);
    }
    for (const char* rule : {CBalcony, "TQTKFloorAreaAddStearArea", "TQTKFloorAreaAddInsulatingLayer", CCourtyard}) {
        SCOPED_TRACE(rule);
        EXPECT_EQ(RunRule(rule, *building, 1, 0), 0.0);
    }
}

TEST(FloorAreaUnit, EveryNameAnswersWithItsOwnClass)
{
    const std::vector<std::string> names = {
        "TQTKFloorAreaOriginalArea",
        "TQTKFloorAreaCalcAreaCalcMethod1",
        "TQTKFloorAreaCalcAreaByPropCalcStyle",
        "TQTKFloorAreaPerimeter",
        "TQTKFLoorAreaOverHighScaffoldAreaOneMeterSpace",
        "TQTKFLoorAreaOverHighScaffoldAreaOnePointTwoMeterSpace",
        "TQTKFLoorAreaOverHighScaffoldAreaBySubsection",
        "TQTKFloorAreaAddBalconyArea",
        "TQTKFloorAreaAddStearArea",
        "TQTKFloorAreaAddFlightArea",
        "TQTKFloorAreaAddSpiralFlightArea",
        "TQTKFloorAreaAddColumnArea",
        "TQTKFloorAreaAddInsulatingLayer",
        "TQTKFloorAreaAddCanopyArea",
        "TQTKFloorAreaDeductCourtyard",
    };
    for (const std::string& name : names) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name.c_str()));
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
    for (const char* base : {"TQTKFloorAreaAddOtherEdoAreaBase", "TQTKFloorAreaOverHighScaffoldBase"}) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(base));
        EXPECT_EQ(RuleClassName(*rule), "TQTKCalcStrategy") << base;
    }
}

}  // namespace
