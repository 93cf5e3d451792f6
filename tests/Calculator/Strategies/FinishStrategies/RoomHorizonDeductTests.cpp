// What floors and ceilings lose, and the ceiling's scaffold, beyond their case
// tables (RoomHorizonDeductCases.json, CeilingSpecialAreaCases.json): the
// thresholds the size rules leave, a free-standing partition wall on a whole
// face, the scaffold's top by its three methods, and the registered names.
// On tests/fixtures/finish/room-horizon-members.json (floor 21 at 0, ceiling
// 22 at 2880, drawn 120..5880 x 120..4380) and room-ceiling-scaffold.json.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Strategies/FinishStrategies/QTKCeilingScaffoldCalculator.h"
#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonOriginalAreaRule.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "tests/Calculator/Strategies/FinishStrategies/RoomHorizonRuleRun.h"
#include "tests/Support/RegistryChecks.h"
#include "tests/Support/TestBuilding.h"

namespace {

// Tolerance in mm² for areas and in mm for the scaffold's elevations; thresholds and step counts
// are compared exactly.
constexpr double CTol = 1e-3;
constexpr int CFloor = 21;
constexpr int CCeiling = 22;
// Stands for a threshold that no rule has set, as opposed to -1, which the rules that take every
// hole leave behind.
constexpr double CInfinity = std::numeric_limits<double>::infinity();

// Returns the whole fixture as text so that tests can edit it before it is parsed. A file that
// cannot be opened gives an empty string, not an error, so the failure shows only later, when an
// edit is not found or the text is parsed.
std::string FixtureText(const std::string& name)
{
    std::ifstream in(TTestBuilding::FixturesDir() / "finish" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds and activates a fixture, after replacing the first occurrence of edit with by; later
// occurrences stay, so edit must be long enough to hit the intended one. An empty edit loads the
// fixture unchanged.
std::unique_ptr<TTestBuilding> Building(const std::string& name, const std::string& edit = "",
                                        const std::string& by = "")
{
    std::string text = FixtureText(name);
    if (!edit.empty()) {
        const size_t at = text.find(edit);
        // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
        // The replacement is therefore guarded separately: a missing text marks the test as failed
        // and the building is loaded unedited.
        EXPECT_NE(at, std::string::npos) << edit;
        if (at != std::string::npos)
            text.replace(at, edit.size(), by);
    }
    auto building = TTestBuilding::FromText(text);
    building->Activate();
    return building;
}

// A size rule records its limit even when the object is too small to be taken, and only in its own
// family. Both thresholds are read after each rule, so a rule that wrote to the wrong family would
// show up in the other column.
TEST(RoomHorizonDeductions, SizeRulesLeaveTheirThresholdInTheirOwnFamilyWhateverTheyTake)
{
    struct TCase {
        const char* rule;
        int subject, object;
        // The area the rule returns, then the threshold expected afterwards in the face finish and
        // in the attached layer.
        double taken, areaThreshold, attachThreshold;
    };
    // Object 62 appears twice with 300001 mm²: under the limit of 1 m² it is not taken, over the
    // limit of 0.3 m² by one mm² it is. A threshold of -1 lies below any area, so later
    // comparisons find every hole larger than it.
    const TCase cases[] = {
        // 0.05 m²: below the limit, yet the limit is kept
        {"TQTKRoomHorizonAreaDeductLargerThanPointOnePointEnt", CFloor, 63, 0.0, 100000.0, CInfinity},
        {"TQTKRoomHorizonAttachAreaDeductLargerThanPointOnePointEnt", CFloor, 63, 0.0, CInfinity, 100000.0},
        {"TQTKRoomHorizonAreaDeductLargerThanOneCentiarePointEnt", CFloor, 62, 0.0, 1000000.0, CInfinity},
        // every hole counts as taken
        {"TQTKRoomHorizonAreaDeductSlabHole", CCeiling, 64, 1000000.0, -1.0, CInfinity},
        {"TQTKRoomHorizonAttachAreaDeductHole", CCeiling, 64, 1000000.0, CInfinity, -1.0},
        {"TQTKRoomHorizonAttachAreaDeductLargerThanPointSZeroFiveSlabHole", CCeiling, 64, 1000000.0, CInfinity,
         50000.0},
        // rules without a limit of their own leave the threshold alone
        {"TQTKRoomHorizonAreaDeductLargerThanPointThreePointEnt", CFloor, 62, 300001.0, CInfinity, CInfinity},
        {"TQTKRoomHorizonAreaDeductByFact", CFloor, 60, 160000.0, CInfinity, CInfinity},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.rule);
        // A new building for each case, because a threshold stays on the ceiling or floor once set
        // and would otherwise reach the next case.
        const auto building = Building("room-horizon-members.json");
        // Both originals run although the case deducts from one family only: each family then has
        // its shell, and the untouched threshold belongs to a family that is really in use.
        RunHorizonRule(*building, "TQTKRoomHorizonAreaOriginalAxisArea", c.subject);
        RunHorizonRule(*building, "TQTKRoomHorizonAttachAreaOriginalAxisArea", c.subject);
        EXPECT_NEAR(RunHorizonRule(*building, c.rule, c.subject, c.object), c.taken, CTol);
        const auto edo = HorizonEdo(*building, c.subject);
        EXPECT_EQ(edo->GetAreaDeductThreshold(), c.areaThreshold);
        EXPECT_EQ(edo->GetAttachAreaDeductThreshold(), c.attachThreshold);
    }
}

// Lays the whole face as the shell by hand, then deducts wall 70 under both settings of the
// priority. Only the floor finish depends on the setting: it loses nothing at 0 and 150000 mm² at
// 1, while the block layer loses 150000 either way.
TEST(RoomHorizonDeductions, AFreeStandingPartitionWallLeavesTheFloorFinishButNotTheBlockLayer)
{
    // The whole face as each family's shell (as an original measuring the
    // walls first would lay it): with the finishes first (priority 0) the
    // floor finish keeps a partition wall, the block layer gives it up.
    struct TCase {
        const char* rule;
        TQTKHorizonFamily family;
        const char* priority;
        double taken;
    };
    const TCase cases[] = {
        {"TQTKFloorFinishAreaDeductAloneWall", TQTKHorizonFamily::Area, "0", 0.0},
        {"TQTKFloorFinishBlockDeductAloneWall", TQTKHorizonFamily::Attach, "0", 150000.0},
        {"TQTKFloorFinishAreaDeductAloneWall", TQTKHorizonFamily::Area, "1", 150000.0},
        {"TQTKFloorFinishBlockDeductAloneWall", TQTKHorizonFamily::Attach, "1", 150000.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " priority " + c.priority);
        // Swaps the fixture's empty NormCalcRule table set for one with a single settings row
        // carrying the priority. The setting goes in as text before loading, so the rule reads it
        // from the building as it would any other setting.
        const auto building = Building(
            "room-horizon-members.json", R"({"name": "NormCalcRule", "tables": []})",
            std::string(
                R"({"name": "NormCalcRule", "tables": [{"name": "QTKOtherCalcSetting", "fields": [{"name": "ID", "type": "integer"}, {"name": "IntervalWallAndFinishPriority", "type": "integer"}], "rows": [{"ID": 1, "IntervalWallAndFinishPriority": )") +
                c.priority + "}]}]}");
        IRDXRecord* ceiling = building->Record(CCeiling);
        // The cast gives null for a shape that is not a face, so this relies on the ceiling being
        // drawn as an outline in the fixture.
        const auto& outline = dynamic_cast<const IQTKFaceShape*>(GetRecordDrawObj(ceiling)->GetShape())->GetOutline();
        // Takes the place of an original area rule. On this fixture those already leave wall 70
        // out, so after one of them there would be nothing left for the deduction to take. The
        // polygon is handed over by unique_ptr.
        CalcHorizonAreaByPolygon(ceiling, std::make_unique<TVRMMultiPolygon2d>(outline), c.family);
        EXPECT_NEAR(RunHorizonRule(*building, c.rule, CCeiling, 70), c.taken, CTol);
    }
    // A virtual wall ("Type" 255) is never taken.
    const auto building = Building("room-horizon-members.json", R"("Type": 254)", R"("Type": 255)");
    IRDXRecord* ceiling = building->Record(CCeiling);
    const auto& outline = dynamic_cast<const IQTKFaceShape*>(GetRecordDrawObj(ceiling)->GetShape())->GetOutline();
    CalcHorizonAreaByPolygon(ceiling, std::make_unique<TVRMMultiPolygon2d>(outline), TQTKHorizonFamily::Attach);
    EXPECT_NEAR(RunHorizonRule(*building, "TQTKFloorFinishBlockDeductAloneWall", CCeiling, 70), 0.0, CTol);
}

// The rule has two results, checked separately: the figure it returns, which must equal that of
// the by-axis beam bottom rule, and the area it cuts from the shell, which follows the beam
// itself.
TEST(RoomHorizonDeductions, TheByAxisHangingBeamTakesTheBeamOffTheShellAndReportsItsAxisBottom)
{
    const auto building = Building("room-horizon-members.json");
    // Has to run before the deduction, both to lay the shell that the beam is cut from and to give
    // the figure the cut shell is compared with.
    const double original = RunHorizonRule(*building, "TQTKRoomHorizonAreaOriginalAxisArea", CCeiling);
    EXPECT_NEAR(RunHorizonRule(*building, "TQTKCeilingAreaDeductHangInTheAirBeamByAxis", CCeiling, 72),
                RunHorizonRule(*building, "TQTKCeilingUnderSlabBeamBottomAreaByAxis", CCeiling, 72), CTol);
    // The shell loses the beam's bottom, 250 x 4000 = 1000000 mm², whatever figure the rule
    // reported.
    EXPECT_NEAR(HorizonEdo(*building, CCeiling)->GetAreaFinishCalc()->GetShell()->GetArea(), original - 250.0 * 4000.0,
                1.0);
}

// The scaffold's top on the scaffold fixture's ceiling 22 (at 3600) by the
// top method, with hung ceilings (35) of the storey over it or apart.
TEST(CeilingScaffold, TheTopFollowsItsMethod)
{
    // Starts with a comma because it goes in directly after the last existing element. The
    // undersides are 2800 - 20 = 2780, 3000 - 50 = 2950 and 3300 - 50 = 3250, but the third
    // ceiling begins at x 7000, outside the room.
    const std::string hung = R"(,
    {"id": 40, "type": 35, "floor": 1, "parent": 20, "props": {"TopElev": 2800, "Thickness": 20}, "shape": {"kind": "face", "outline": [[120, 120], [3000, 120], [3000, 4380], [120, 4380]]}},
    {"id": 41, "type": 35, "floor": 1, "parent": 20, "props": {"TopElev": 3000, "Thickness": 50}, "shape": {"kind": "face", "outline": [[3000, 120], [5880, 120], [5880, 4380], [3000, 4380]]}},
    {"id": 42, "type": 35, "floor": 1, "props": {"TopElev": 3300, "Thickness": 50}, "shape": {"kind": "face", "outline": [[7000, 120], [8000, 120], [8000, 1000], [7000, 1000]]}})";
    struct TCase {
        const char* method;
        bool withHung;
        double top;
    };
    // Method 2 takes the hung ceilings' underside when there are some and otherwise the ceiling's
    // own 3600, as method 1 does. Picking the highest underside without regard to position would
    // give 3250 instead of 2950. Method 7 yields -2147483647 even with hung ceilings present.
    const TCase cases[] = {
        {"1", false, 3600.0},
        {"2", false, 3600.0},
        {"2", true, 2950.0},  // the highest underside; 42 lies apart
        {"7", true, -2147483647.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string("method ") + c.method + (c.withHung ? " with hung ceilings" : ""));
        std::string text = FixtureText("room-ceiling-scaffold.json");
        const std::string key = R"("CeilingScaffoldTopElevCalcMethod": 1)";
        // The key includes the fixture's current value 1, so that value must stay in the fixture:
        // if the key is not found, replace throws std::out_of_range. For method 1 the text comes
        // out unchanged.
        text.replace(text.find(key), key.size(), std::string(R"("CeilingScaffoldTopElevCalcMethod": )") + c.method);
        if (c.withHung) {
            // Finds the last closing brace that is followed by a line break and a bracket indented
            // by two spaces. This depends on the fixture's layout, so reformatting the file would
            // put the new elements in the wrong place.
            const size_t end = text.rfind("}\n  ]");
            text.insert(end + 1, hung);
        }
        const auto building = TTestBuilding::FromText(text);
        building->Activate();
        // The calculator is used directly, without a rule, so that its elevations can be read and
        // not just an area made from them.
        TQTKCeilingSacffoldAreaCalculator calc(building->Record(CCeiling), building->Business(), building->RuleSet());
        EXPECT_NEAR(calc.GetTopElev(), c.top, CTol);
        // The method governs the top only: the bottom stays at 0 and the height is not judged
        // excessive in all four cases, the one without a usable top included.
        EXPECT_NEAR(calc.GetBottomElev(), 0.0, CTol);
        EXPECT_EQ(calc.IsOverJudgeHeight(), false);
    }
}

// Cuts the parent out of ceiling 22's entry and expects both an area rule and a step count rule to
// throw. A ceiling without its room must end in an error, since a returned 0 would pass for a real
// quantity.
TEST(CeilingScaffold, ACeilingWithoutAParentFailsItsItemWhateverTheMethod)
{
    const auto building = Building("room-ceiling-scaffold.json", R"("id": 22, "type": 34, "floor": 1, "parent": 20,)",
                                   R"("id": 22, "type": 34, "floor": 1,)");
    EXPECT_ANY_THROW(RunHorizonRule(*building, "TQTKCeilingScaffoldAreaMainWall", CCeiling));
    EXPECT_ANY_THROW(RunHorizonRule(*building, "TQTKCeilingScaffoldOverHighAreaCountOne", CCeiling));
}

// Checks the step count for kinds 0 to 4 at heights that fall on the edges of rounding, at zero
// and below it. The function is static, so no building is needed.
TEST(CeilingScaffold, StepsCountByKind)
{
    struct TCase {
        double height;
        // Indexed by kind, so the position in the row is the kind passed to CountSteps.
        double counts[5];
    };
    // The figures fit steps of 1200 mm. 1800 is 1.5 steps: kind 1 gives 2, kind 2 keeps 1.5, kind
    // 3 gives 2 and kind 4 gives 1. Kind 1 rounds halves to the even number, so 0.5 becomes 0 and
    // 2.5 becomes 2. Kind 0 gives 1 for any of the positive heights. Negative heights are not cut
    // off at zero by kinds 1 to 3.
    const TCase cases[] = {
        {1800.0, {1, 2, 1.5, 2, 1}}, {600.0, {1, 0, 0.5, 1, 1}},
        {3000.0, {1, 2, 2.5, 3, 2}},  // 2.5 rounds to 2, 0.6 m steps 5 halves
        {0.0, {0, 0, 0, 0, 0}},      {-700.0, {0, -1, -1, -1, 0}},
    };
    for (const TCase& c : cases)
        for (int kind = 0; kind < 5; ++kind)
            EXPECT_EQ(TQTKCeilingScaffoldOverHighAreaCalculator::CountSteps(c.height, kind), c.counts[kind])
                << c.height << " kind " << kind;
    // A kind beyond the last gives 0, at a height for which each of the five kinds gives at least
    // 1.
    EXPECT_EQ(TQTKCeilingScaffoldOverHighAreaCalculator::CountSteps(1800.0, 5), 0.0);
}

// Asks for each rule by name and checks that the class behind it bears that name, so a name
// registered to the sister rule of the other family fails although the lookup itself succeeds.
TEST(RoomHorizonDeductions, EveryNameAnswersWithItsOwnClass)
{
    // Keys as registered, to be left as they are spelt, AreaAreaDeduct and PointSZeroFive among
    // them. A rule that is renamed must change here and in its registration together.
    const char* const names[] = {
        "TQTKRoomHorizonAreaDeductByFact",
        "TQTKRoomHorizonAreaDeductLargerThanPointThreePointEnt",
        "TQTKRoomHorizonAreaDeductLargerThanPointFivePointEnt",
        "TQTKRoomHorizonAreaDeductLargerThanOneCentiarePointEnt",
        "TQTKRoomHorizonAreaDeductLargerThanPointOnePointEnt",
        "TQTKRoomHorizonAreaDeductOutWallPointEnt",
        "TQTKRoomHorizonAreaDeductLargerThanPointThreeOutWallPointEnt",
        "TQTKRoomHorizonAreaDeductLargerThanPointOneOutWallPointEnt",
        "TQTKRoomHorizonAreaDeductSlabHole",
        "TQTKRoomHorizonAreaDeductLargerThanPointThreeSlabHole",
        "TQTKRoomHorizonAreaDeductLargerThanPointFiveSlabHole",
        "TQTKRoomHorizonAreaDeductLargerThanPointZeroFiveSlabHole",
        "TQTKRoomHorizonBaseAreaDeductIndepentColumn",
        "TQTKRoomHorizonBaseAreaDeductLargerThanPointThreeIndepentColumn",
        "TQTKRoomHorizonBaseAreaDeductLargerThanPointOneIndepentColumn",
        "TQTKFloorFinishAreaDeductAloneWall",
        "TQTKRoomHorizonAreaAreaDeductTrenchArea",
        "TQTKRoomHorizonAreaAreaDeductFootStepArea",
        "TQTKCeilingAreaDeductHangInTheAirBeam",
        "TQTKCeilingAreaDeductHangInTheAirBeamByAxis",
        "TQTKCeilingAreaDeductOnWallBeam",
        "TQTKRoomHorizonAttachAreaDeductByFact",
        "TQTKRoomHorizonAttachAreaDeductLargerThanPointThreePointEnt",
        "TQTKRoomHorizonAttachAreaDeductLargerThanPointFivePointEnt",
        "TQTKRoomHorizonAttachAreaDeductLargerThanOneCentiarePointEnt",
        "TQTKRoomHorizonAttachAreaDeductLargerThanPointOnePointEnt",
        "TQTKRoomHorizonAttachAreaDeductOutWallPointEnt",
        "TQTKRoomHorizonAttachAreaDeductLargerThanPointThreeOutWallPointEnt",
        "TQTKRoomHorizonAttachAreaDeductLargerThanPointOneOutWallPointEnt",
        "TQTKRoomHorizonAttachAreaDeductHole",
        "TQTKRoomHorizonAttachAreaDeductLargerThanPointThreeSlabHole",
        "TQTKRoomHorizonAttachAreaDeductLargerThanPointFiveSlabHole",
        "TQTKRoomHorizonAttachAreaDeductLargerThanPointSZeroFiveSlabHole",
        "TQTKRoomHorizonAttachAreaDeductIndepentColumn",
        "TQTKRoomHorizonAttachAreaDeductLargerThanPointThreeIndepentColumn",
        "TQTKRoomHorizonAttachAreaDeductLargerThanPointOneIndepentColumn",
        "TQTKFloorFinishBlockDeductAloneWall",
        "TQTKRoomHorizonAttachAreaDeductTrenchArea",
        "TQTKRoomHorizonAttachAreaDeductFootStepArea",
        "TQTKCeilingFitmentAreaDeductHangInTheAirBeam",
        "TQTKCeilingFitmentAreaDeductHangInTheAirBeamByAxis",
        "TQTKCeilingFitmentAreaDeductOnWallBeam",
        "TQTKCeilingUnderSlabBeamSideArea",
        "TQTKCeilingUnderSlabBeamBottomArea",
        "TQTKCeilingUnderSlabBeamSideAreaByAxis",
        "TQTKCeilingUnderSlabBeamBottomAreaByAxis",
        "TQTKCeilingScaffoldAreaMainWall",
        "TQTKCeilingScaffoldAreaRoomArea",
        "TQTKCeilingScaffoldAreaMiddleArea",
        "TQTKCeilingScaffoldOverHighAreaCountZero",
        "TQTKCeilingScaffoldOverHighAreaCountOne",
        "TQTKCeilingScaffoldOverHighAreaCountTwo",
        "TQTKCeilingScaffoldOverHighAreaCountThree",
        "TQTKCeilingScaffoldOverHighAreaCountFour",
        "TQTKCeilingPerimeter",
    };
    for (const char* name : names) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        // Must end the test when the lookup finds nothing, because the class name is then read
        // through the reference.
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
