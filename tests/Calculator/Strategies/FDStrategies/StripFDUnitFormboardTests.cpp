// Foundation formwork priority between members (one table), the faces a
// unit's formwork angle takes, the order of a unit's end faces, and every
// name of the strip foundation unit formwork unit answering with its class.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitFormboardPriority.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/RDX/RDXTable.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Support/RegistryChecks.h"
#include "tests/Support/TestBuilding.h"

namespace {

// A unit 1000 x 300 along x at y = Y (its strip foundation Id, the unit Id + 1)
// of the material given; the unit's section as given (relative to its bottom).
std::string StripWithUnit(int id, double y, const std::string& material, const std::string& section = "",
                          const std::string& stripProps = "")
{
    // Both shapes take this one axis, so the strip and its unit always coincide: 10000 long,
    // running along x from x = 0.
    const std::string at = R"("start": [0, )" + std::to_string(y) + R"(], "end": [10000, )" + std::to_string(y) + "]";
    // The text is two objects joined by a comma, without enclosing brackets, so calls can be
    // chained into one element list; the caller must leave id + 1 free. stripProps lands right
    // after the closing quote of Material and therefore has to begin with a comma of its own. An
    // empty section leaves the field out altogether.
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 51, "floor": 1, "props": {"Width": 1000, "AxisOffset": 500, "Material": ")" + material + "\"" +
           stripProps + R"(}, "shape": {"kind": "line", )" + at +
           R"(, "width": 1000, "axisOffset": 500, "bottom": -1500, "top": -1200}},
        {"id": )" +
           std::to_string(id + 1) + R"(, "type": 81, "floor": 1, "parent": )" + std::to_string(id) +
           R"(, "props": {"Type": 0, "Offset": 0, "BottomElev": 0, "SectionWidth": 1000, "Material": ")" + material +
           R"("}, "shape": {"kind": "line", )" + at + R"(, "width": 1000, "bottom": -1500, "top": -1200)" +
           (section.empty() ? "" : R"(, "section": )" + section) + "}}";
}

// The rule set: the formwork angle and, when given, the priority list.
std::unique_ptr<TTestBuilding> Building(const std::string& elements, double angle, const std::string& priority)
{
    // The order of the rows is the priority: {82}, {81} puts type 82 before 81. An empty argument
    // leaves out the whole table, not just its rows, which is how the cases get a missing list.
    // The leading comma is needed because the text follows the first table in the same array.
    const std::string priorityTable = priority.empty() ? "" : R"(, {"name": "QTKOtherCalcSetting",
               "fields": [{"name": "FormboardPriority", "type": "detail",
                           "fields": [{"name": "ElementFormboardPriority", "type": "integer"}]}],
               "rows": [{"FormboardPriority": [)" + priority + "]}]}";
    return TTestBuilding::FromText(
        R"({"databases": [{"name": "Business", "tables": []}, {"name": "NormCalcRule", "tables": [
              {"name": "QTKFDCalcSettings", "fields": [{"name": "StripFDFormboardAngle", "type": "float"}],
               "rows": [{"StripFDFormboardAngle": )" +
        std::to_string(angle) + "}]}" + priorityTable + R"(]}],
            "floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.0}],
            "elements": [)" +
        elements + "]}");
}

// Material levels of units: concrete 1 before brick 5.
TQTKCalculationScopeOptions WithMaterials(Ref<TRDXTable>& table)
{
    table = MakeRef<TRDXTable>("Material", std::vector<TRDXFieldDef>{{"ID", TRDXFieldType::Integer, ""},
                                                                     {"ElementTypeID", TRDXFieldType::Integer, ""},
                                                                     {"Description", TRDXFieldType::Text, ""},
                                                                     {"Level", TRDXFieldType::Integer, ""}});
    // Both unit types get the same levels, so a C30 unit of type 81 and one of type 82 tie by
    // material and the list has to decide. The IDs stay distinct across the types: 811 and 812,
    // then 821 and 822.
    for (std::int64_t type : {81, 82}) {
        table->AddRow({type * 10 + 1, type, std::string("C30"), std::int64_t{1}});
        table->AddRow({type * 10 + 2, type, std::string("砖"), std::int64_t{5}});
    }
    TQTKCalculationScopeOptions options;
    options.session.materialTable = TableRef(table.get());
    return options;
}

// Object 0 means no object: the rule is then handed an empty record reference, as for rules that
// measure the subject alone.
double RunRule(const TTestBuilding& building, const char* rule, int subject, int object = 0)
{
    const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule));
    return strategy->Calculate(RecordRef(building.Record(subject)),
                               RecordRef(object ? building.Record(object) : nullptr), GBusiness(), building.RuleSet());
}

// Units 2 and 12 (type 81, C30), 22 (81, brick), an isolated foundation unit
// 32 (82, C30) and a column 40 without a material.
TEST(FDUnitFormboardPriority, OneTable)
{
    // The elements lie at least 5000 apart in y and are about 1000 wide, so none of them touch;
    // the expected answers come from type, material, list and id, not from contact.
    const std::string elements = StripWithUnit(1, 0, "C30") + "," + StripWithUnit(11, 5000, "C30") + "," +
                                 StripWithUnit(21, 10000, "砖") +
                                 R"(, {"id": 31, "type": 52, "floor": 1, "props": {"Material": "C30"},
              "shape": {"kind": "point", "insertPt": [0, 20000], "size": [1000, 1000], "bottom": -1500, "top": -1200}},
            {"id": 32, "type": 82, "floor": 1, "parent": 31, "props": {"Material": "C30"},
              "shape": {"kind": "point", "insertPt": [0, 20000], "size": [1000, 1000], "bottom": -1500, "top": -1200}},
            {"id": 40, "type": 25, "floor": 1, "props": {},
              "shape": {"kind": "point", "insertPt": [0, 30000], "size": [400, 400], "bottom": -1500, "top": 0}},
            {"id": 41, "type": 19, "floor": 1, "props": {"Thickness": 120, "TopElev": 0},
              "shape": {"kind": "face", "outline": [[0, 40000], [1000, 40000], [1000, 41000], [0, 41000]]}})";
    // Expected is 1 where the subject keeps its faces, -1 where it gives them up and 0 where the
    // material levels differ, as for 2 (level 1) against 22 (level 5). The smaller id helps only
    // when the type is listed: 2 against 12 gives 1 with 81 in the list but -1 with no list.
    const struct {
        const char* what;
        std::string priority;
        int subject, object, expected;
    } cases[] = {
        {"subject type absent, object type absent too", R"({"ElementFormboardPriority": 25})", 32, 2, -1},
        {"object type absent", R"({"ElementFormboardPriority": 81})", 2, 32, 1},
        {"object before the subject", R"({"ElementFormboardPriority": 82}, {"ElementFormboardPriority": 81})", 2, 32,
         -1},
        {"object after the subject", R"({"ElementFormboardPriority": 82}, {"ElementFormboardPriority": 81})", 32, 2, 1},
        {"differing material rank, whatever the list", R"({"ElementFormboardPriority": 81})", 2, 22, 0},
        {"equal priority: the smaller id keeps the faces", R"({"ElementFormboardPriority": 81})", 2, 12, 1},
        {"equal priority: the larger id gives them up", R"({"ElementFormboardPriority": 81})", 12, 2, -1},
        {"no material, not a slab: kept without the list", "", 2, 40, 1},
        {"no material, a slab 19: the list (missing)", "", 2, 41, -1},
        {"missing list", "", 2, 12, -1},
    };
    // The list is part of the rule set's text, so each case needs a building of its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the building so that it is destroyed after it: the table outlives the
        // building activated with it.
        Ref<TRDXTable> materials;
        auto building = Building(elements, 60, c.priority);
        building->Activate(WithMaterials(materials));
        EXPECT_EQ(CompareFDUnitFormboardPriority(building->Record(c.subject), building->Record(c.object),
                                                 building->RuleSet()),
                  c.expected);
    }
}

// The sides of a trapezoid unit 1000 wide below, 400 above and 300 high
// rise at 45 degrees (nz 0.707): side formwork under an angle of 0, not
// under 60 (cos 60 = 0.5); its level top and bottom never.
TEST(StripFDUnitFormboard, SideFormworkFollowsTheAngle)
{
    // Each side runs 300 inwards (x 500 to 200) over a height of 300, so it is 424.26 wide and,
    // over the length of 10000, about 4242641 in area. Both sides together give about 8485281; the
    // upright end faces are not part of the expected area.
    const double slope = std::hypot(300.0, 300.0) * 10000;
    // 44 lies just below the slope: cos 44 = 0.719 is still above the sides' 0.707, so they count,
    // while 60 drops them. At exactly 45 the two values would differ by rounding alone.
    const struct {
        double angle, expected;
    } cases[] = {{0, 2 * slope}, {44, 2 * slope}, {60, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        // The section's heights count from the unit's bottom, so 300 here has to match the shape's
        // -1500 to -1200.
        auto building =
            Building(StripWithUnit(1, 0, "C30", "[[-500, 0], [500, 0], [200, 300], [-200, 300]]"), c.angle, "");
        building->Activate();
        EXPECT_NEAR(RunRule(*building, "TQTKStripFDUnitSideFormboardArea", 2), c.expected, 1.0);
    }
}

// A line element's solid ends with its start face and then its end face:
// the end formwork takes them by that order.
TEST(StripFDUnitFormboard, UnitSolidEndsWithItsStartAndEndFaces)
{
    auto building = Building(StripWithUnit(1, 0, "C30"), 60, "");
    building->Activate();
    const TVRMPolyhedron3d* solid = GetCalcEDO(building->Record(2), true)->GetOriginalPolyhedron();
    // The pointer is tested before the count is read, and three faces at least keep both n - 2 and
    // n - 1 valid indices.
    ASSERT_TRUE(solid && solid->GetFaceCount() >= 3);
    const int n = solid->GetFaceCount();
    // One bound is enough to recognise each end: a face running along the unit reaches from x = 0
    // to 10000, so its max.x is not 0 and its min.x is not 10000.
    EXPECT_NEAR(solid->GetFace(n - 2).GetBox().max.x, 0.0, 1e-6);
    EXPECT_NEAR(solid->GetFace(n - 1).GetBox().min.x, 10000.0, 1e-6);
}

// These strings are lookup keys and are also compared with the class names, so spellings such as
// "Dudect", "Strio" and "FromBoard" must stay letter for letter as registered.
const char* const CStripFDUnitFormboardRuleNames[] = {
    "TQTKStripFDUnitCustomFormboardArea",
    "TQTKStripFDUnitSideFormboardArea",
    "TQTKStripFDUnitHeadFormboardArea",
    "TQTKStripFDUnitFormboardAreaDudectByFact",
    "TQTKStripFDUnitFormboardAreaDudectStripFDUnitByFact",
    "TQTKStrioFDUnitFromBoardAreaInnerDeductOutStripFDUnit",
    "TQTKStripFDUnitFormboardAreaDudectTrenchByFact",
    "TQTKStripFDUnitFormboardAreaDudectByArea",
    "TQTKStripFDUnitFormboardAreaDudectByDot3",
    "TQTKStripFDUnitSideFormboardAreaDudectByFact",
    "TQTKStripFDUnitOriginalBottomArea",
    "TQTKStripFDUnitBottomAreaDeductStripFDUnit",
    "TQTKStripFDUnitBottomAreaDeductByFact",
    "TQTKStripFDUnitOriginalSideArea",
    "TQTKStripFDUnitSideAreaDeductStripFDUnit",
    "TQTKStripFDUnitSideAreaDeductByFact",
    "TQTKStripFDUnitSideAreaAddHoleSide",
    "TQTKStripFDUnitOriginalTopArea",
    "TQTKStripFDUnitTopAreaDeductStripFDUnit",
    "TQTKStripFDUnitTopAreaDeductByFact",
};

TEST(StripFDUnitFormboardRegistration, EveryNameAnswersWithItsOwnClass)
{
    for (const char* name : CStripFDUnitFormboardRuleNames) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        // A missing name ends the test here, because the next check dereferences the rule.
        ASSERT_TRUE(rule) << name;
        // Finding a rule is not enough: a name bound to a neighbour's class would pass the check
        // above. A mismatch here lets the loop go on, so one run reports every wrong binding up to
        // the first missing name.
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
