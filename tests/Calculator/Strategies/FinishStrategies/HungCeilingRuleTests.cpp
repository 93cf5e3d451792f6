// The hung ceiling rules beyond their case table (HungCeilingCases.json):
// partition walls with the walls first and the detail flag they leave, the
// scaffold height limit and its polygon, the expressions, a repeated original
// call, the perimeter of a ceiling with members related to it, and the
// registered names. On the room fixture with hung ceiling 24 at 2600
// (tests/fixtures/finish/room-hung-ceiling*.json).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKHungCeilingCalcEDOIntf.h"
#include "Host/QTKCommon/QTKCalculationScope.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "tests/Support/RegistryChecks.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr double CTol = 1e-3;
constexpr int CCeiling = 24;
// Area in square millimetres of the outline from 120 to 5880 by 120 to 4380, which comes to 5760 x
// 4260 = 24537600.
constexpr double CAxisArea = 5760.0 * 4260.0;

// The tests pick rules by their index here, so a new name belongs at the end; inserted earlier, it
// would shift the later indices to other rules.
const char* const CRules[] = {
    "TQTKHungCeilingOriginalAreaDeuductedMainWall",
    "TQTKHungCeilingOriginalAxisArea",
    "TQTKHungCeilingOriginalMiddleArea",
    "TQTKHungCeilingOriginalRoomArea",
    "TQTKHungCeilingAddPartitionWallArea",
    "TQTKHungCeilingAddThicknessNarrowThanOneTwoZeroPartitionWallArea",
    "TQTKHungCeilingAreaDeductSingleColumn",
    "TQTKHungCeilingAreaDeductLargerThanPointThreeSingleColumn",
    "TQTKHungCeilingAreaDeductOutWallColumnOrPier",
    "TQTKHungCeilingAreaDeductLargeThanPointThreeOutWallColumnOrPier",
    "TQTKHungCeilingAreaDeductBeam",
    "TQTKHungCeilingScaffodArea",
    "TQTKHungCeilingPerimeter",
};

std::string FixtureText(const std::string& name)
{
    std::ifstream in(TTestBuilding::FixturesDir() / "finish" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Changes only the first match. A missing text fails the test, but ASSERT_NE returns from this
// helper alone, so the caller goes on with the text unchanged.
void Replace(std::string& text, const std::string& what, const std::string& by)
{
    const size_t at = text.find(what);
    ASSERT_NE(at, std::string::npos) << what;
    text.replace(at, what.size(), by);
}

// An empty edit loads the fixture as it stands and ignores the replacement.
std::unique_ptr<TTestBuilding> Ceiling(const std::string& edit = "", const std::string& by = "",
                                       const std::string& name = "room-hung-ceiling.json")
{
    std::string text = FixtureText(name);
    if (!edit.empty())
        Replace(text, edit, by);
    return TTestBuilding::FromText(text);
}

// Object 0 stands for no second element and passes an empty reference, as the original, scaffold
// and perimeter rules are run here. Calls on one building build on each other: a deduction works
// on what the original rule before it left.
double RunRule(const TTestBuilding& building, const std::string& rule, int subject, int object = 0)
{
    const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule.c_str()));
    return strategy->Calculate(RecordRef(building.Record(subject)),
                               object ? RecordRef(building.Record(object)) : RecordRef(), building.Business(),
                               building.RuleSet());
}

// Gives access to what the rules leave on the ceiling between calls: the area shell, the original
// polygon and the perimeter.
IQTKHungCeilingCalcEDO& Edo(const TTestBuilding& building)
{
    return *RefCast<IQTKHungCeilingCalcEDO>(GetCalcEDO(building.Record(CCeiling), true));
}

// Must match the fixture's text exactly, spaces included. It stops before the closing brace of the
// database object, so its replacement has to leave that brace out too.
const std::string CPriority0 = R"({"name": "NormCalcRule", "tables": [])";

TEST(HungCeilingRules, EveryNameAnswersWithItsOwnClass)
{
    for (const char* name : CRules) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        // Stops the test at an unregistered name, since the next line dereferences the rule.
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

TEST(HungCeilingRules, PartitionWallWithTheWallsFirstAddsNothingButFlagsItsDetail)
{
    const std::string settings =
        R"({"name": "NormCalcRule", "tables": [
            {"name": "QTKOtherCalcSetting", "fields": [{"name": "ID", "type": "integer"},
              {"name": "IntervalWallAndFinishPriority", "type": "integer"}],
             "rows": [{"ID": 1, "IntervalWallAndFinishPriority": 1}]}])";
    // Priority 0 runs on the fixture's empty rule tables, where the wall adds its area; priority 1
    // puts in the setting that suppresses it.
    for (const int priority : {0, 1}) {
        SCOPED_TRACE("priority " + std::to_string(priority));
        const auto building = priority ? Ceiling(CPriority0, settings, "room-hung-ceiling-members.json")
                                       : Ceiling("", "", "room-hung-ceiling-members.json");
        TQTKCalculationScope& scope = building->Activate(true);
        const double original = RunRule(*building, CRules[1], CCeiling);
        // A detail of the wall's to be flagged, as a deduction before would have left it.
        scope.Details().Add(std::make_unique<TQTKDeductDetail>(RecordRef(building->Record(66)), "", "", "0"));
        // The order matters: both rules draw on the same copy of the face, so the second finds
        // nothing left to add at wall 66.
        for (const char* rule : {CRules[4], CRules[5]}) {
            SCOPED_TRACE(rule);
            // Clears the flag before each rule, so that the second cannot pass on the flag set by
            // the first.
            scope.Details().GetLast()->SetFlag(0);
            const double area = RunRule(*building, rule, CCeiling, 66);
            // At priority 0 the first rule adds 120 x 1500 = 180000 and the second 0; at priority
            // 1 both add 0. Comparing the pointers is enough, as the loop copies them from CRules
            // itself.
            EXPECT_NEAR(area, priority ? 0.0 : (rule == CRules[4] ? 180000.0 : 0.0), CTol)
                << "the copy of the face is consumed by the first wall rule";
            // The flag is expected even where the area added is 0, so it does not depend on the
            // result.
            EXPECT_EQ(scope.Details().GetLast()->GetFlag(), 1);
        }
        // The main shell keeps the whole face: partition walls add on their own copy.
        EXPECT_NEAR(Edo(*building).GetAreaFinishCalc()->GetShell()->GetArea(), original, CTol);
    }
}

TEST(HungCeilingRules, TheNarrowWallRuleLeavesAThickWallUnflagged)
{
    const auto building = Ceiling("", "", "room-hung-ceiling-members.json");
    TQTKCalculationScope& scope = building->Activate(true);
    RunRule(*building, CRules[1], CCeiling);
    scope.Details().Add(std::make_unique<TQTKDeductDetail>(RecordRef(building->Record(67)), "", "", "0"));
    EXPECT_NEAR(RunRule(*building, CRules[5], CCeiling, 67), 0.0, CTol);
    // The flag is not cleared beforehand here, so this also relies on a new detail starting at 0.
    EXPECT_EQ(scope.Details().GetLast()->GetFlag(), 0);
}

TEST(HungCeilingRules, ScaffoldAboveThreeSixMetresTakesTheUndeductedPolygon)
{
    struct TCase {
        const char* height;  // the storey's, m: the scaffold's top (its bottom the storey floor)
        // Value of HungCeilingScaffoldCalcCondition; with 0 there is no scaffold area, however
        // high the storey.
        int condition;
        // Whether original rules run first; without them there is no polygon to take and the
        // result is 0.
        bool original;
        // Only tells zero from non-zero; the area itself is compared with what the axis rule
        // returned.
        double expected;
    };
    for (const TCase& c : {TCase{"3.6", 1, true, 0.0}, TCase{"3.601", 1, true, CAxisArea}, TCase{"4.5", 0, true, 0.0},
                           TCase{"4.5", 1, false, 0.0}}) {
        SCOPED_TRACE(std::string(c.height) + " condition " + std::to_string(c.condition));
        std::string text = FixtureText("room-hung-ceiling-members.json");
        // Replaces the first such height in the text, so the storey's has to come before any other
        // that reads the same. The limit itself is excluded: 3.6 gives 0, 3.601 an area.
        Replace(text, R"("Height": 3.0)", std::string(R"("Height": )") + c.height);
        Replace(text, R"({"name": "NormCalcRule", "tables": [])",
                R"({"name": "NormCalcRule", "tables": [
                  {"name": "QTKHungCeilingFinishCalcSettings", "fields": [{"name": "ID", "type": "integer"},
                    {"name": "HungCeilingScaffoldCalcCondition", "type": "integer"}],
                   "rows": [{"ID": 1, "HungCeilingScaffoldCalcCondition": )" +
                    std::to_string(c.condition) + "}]}]");
        const auto building = TTestBuilding::FromText(text);
        building->Activate();
        double polygon = 0.0;
        if (c.original) {
            RunRule(*building, CRules[0], CCeiling);
            // Runs after another original rule on purpose: the scaffold must take the polygon of
            // the latest one.
            polygon = RunRule(*building, CRules[1], CCeiling);
            // The column and the beam take 160000 + 1022400 = 1182400 off the shell, so a scaffold
            // area read from the shell would fall short of the polygon by that much.
            EXPECT_NEAR(RunRule(*building, CRules[6], CCeiling, 60), 160000.0, CTol);
            EXPECT_NEAR(RunRule(*building, CRules[10], CCeiling, 63), 240.0 * 4260.0, CTol);
        }
        // The last original's polygon, untouched by the deductions.
        EXPECT_NEAR(RunRule(*building, CRules[11], CCeiling), c.expected == 0.0 ? 0.0 : polygon, CTol);
    }
}

TEST(HungCeilingRules, ARepeatedOriginalStartsFromAnUndeductedShell)
{
    const auto building = Ceiling("", "", "room-hung-ceiling-members.json");
    building->Activate();
    const double axis = RunRule(*building, CRules[1], CCeiling);
    EXPECT_NEAR(RunRule(*building, CRules[6], CCeiling, 60), 160000.0, CTol);
    EXPECT_NEAR(Edo(*building).GetAreaFinishCalc()->GetShell()->GetArea(), axis - 160000.0, CTol);
    // To the centre lines, less the two partition walls ending under it (1500 long).
    const double middle = 6000.0 * 4500.0 - (120.0 + 121.0) * 1500.0;
    // Works out as 27000000 - 361500 = 26638500. The column's 160000, deducted under the axis
    // rule, must not be missing from it.
    EXPECT_NEAR(RunRule(*building, CRules[2], CCeiling), middle, CTol);
    EXPECT_NEAR(Edo(*building).GetOriginalPolygon()->Area(), middle, CTol);
    // The column can be deducted in full again only because the second original rebuilt the shell;
    // on the old one its area would already be gone.
    EXPECT_NEAR(RunRule(*building, CRules[6], CCeiling, 60), 160000.0, CTol);
}

TEST(HungCeilingRules, PerimeterFollowsTheMembersRelatedToTheCeiling)
{
    const auto plain = Ceiling();
    plain->Activate();
    // The plain outline's perimeter: 2 x (5760 + 4260) = 20040.
    EXPECT_NEAR(RunRule(*plain, CRules[12], CCeiling), 20040.0, CTol);
    // This building lives until the test ends, so it is deactivated by hand before the next one is
    // activated.
    plain->Deactivate();
    const auto members = Ceiling("", "", "room-hung-ceiling-members.json");
    members->Activate();
    const double perimeter = RunRule(*members, CRules[12], CCeiling);
    EXPECT_NEAR(perimeter, Edo(*members).GetPerimeterCalc()->GetAllLength(), CTol);
    // The margin of 1 is far above CTol, so rounding alone cannot satisfy the comparison.
    EXPECT_GT(perimeter, 20040.0 + 1.0) << "the free column's and the beam's edges count";
}

TEST(HungCeilingRules, PolygonExpressionOnlyForOneRingWithTheFaceFlag)
{
    const std::string inner = "[[120, 120], [5880, 120], [5880, 4380], [120, 4380]]";
    // Wound clockwise, against the counterclockwise outer ring; it takes 1000 x 1000 = 1000000 off
    // the area.
    const std::string hole = "[[1000, 1000], [1000, 2000], [2000, 2000], [2000, 1000]]";
    struct TCase {
        std::string shape;
        double area;
        const char* text;  // the polygon's own formula, else the shell's rectangle (none with a hole)
    };
    for (const TCase& c :
         {TCase{R"({"kind": "face", "flag": 1, "outline": )" + inner + "}", CAxisArea, "5.76*4.26"},
          TCase{R"({"kind": "face", "flag": 0, "outline": )" + inner + "}", CAxisArea, "5.76<长度>*4.26<宽度>"},
          TCase{R"({"kind": "face", "flag": 1, "outline": [)" + inner + ", " + hole + "]}", CAxisArea - 1000000.0,
                "(none)"}}) {
        SCOPED_TRACE(c.shape);
        // The closing braces, line break and bracket tie the match to the last element of the
        // array, so an earlier element with the same outline is left alone.
        const auto building = Ceiling(R"("shape": {"kind": "face", "outline": )" + inner + "}}\n  ]",
                                      R"("shape": )" + c.shape + "}\n  ]");
        TQTKCalculationScopeOptions options;
        options.exprMode = true;
        TQTKCalculationScope& scope = building->Activate(std::move(options));
        // Opens the quantity under the same ceiling and rule name by which ExprText looks it up
        // below, so it has to come before the rule runs.
        scope.BeginQuantity(CCeiling, CRules[1]);
        EXPECT_NEAR(RunRule(*building, CRules[1], CCeiling), c.area, CTol);
        // A missing expression becomes "(none)", which lets the row with a hole check that none
        // was written. Lengths appear in metres, 5760 as 5.76.
        EXPECT_EQ(scope.ExprText(CCeiling, CRules[1]).value_or("(none)"), c.text);
    }
}

}  // namespace
