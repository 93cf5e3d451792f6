// What floors and ceilings gain and the regional rule sets beyond their case
// tables (RoomHorizonAddCases.json, RoomHorizonAnHuiCases.json): where the
// families keep what they build and their thresholds, sloped ceilings of the
// regional editions, and the registered names. On
// tests/fixtures/finish/room-horizon-members.json (floor 21 at 0, ceiling 22
// at 2880 under slab 5 with the hole 64, 1000 x 1000).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "tests/Calculator/Strategies/FinishStrategies/RoomHorizonRuleRun.h"
#include "tests/Support/RegistryChecks.h"
#include "tests/Support/TestBuilding.h"

namespace {

// Areas in these tests are in mm², so this tolerance covers rounding only. The added beam and wall
// sides get 1.0 instead, and the vaulted ceiling gets a bound worked out from its facets.
constexpr double CTol = 1e-3;
constexpr int CFloor = 21;
constexpr int CCeiling = 22;
// The deduction threshold a family holds here when no size rule has set one. No finite area
// exceeds infinity, so it can't be mistaken for a real limit such as 300000.
constexpr double CInfinity = std::numeric_limits<double>::infinity();

// Loads a fresh building on each call and activates it before handing it over. The rules leave
// shells, thresholds and flags on the finish objects, so a building shared between tests would
// carry one test's results into the next. The caller owns the building and must keep it for as
// long as it reads those objects.
std::unique_ptr<TTestBuilding> Members()
{
    auto building = TTestBuilding::FromFile(TTestBuilding::FixturesDir() / "finish" / "room-horizon-members.json");
    building->Activate();
    return building;
}

// Runs the edition's original area and the face finish's own on the same ceiling, then deducts
// through the edition's rules alone. Whatever moves in the edition's threshold or shell must leave
// the face finish and the attached layer as they were. Both originals have to come first, because
// the shells they lay are what the last two checks compare.
TEST(RoomHorizonAdditions, TheFirstRegionalEditionKeepsItsOwnThreshold)
{
    const auto building = Members();
    // Both less the partition wall 70 (the walls' priority 0).
    const double original = RunHorizonRule(*building, "TQTKRoomHorizonOriginalAreaAnHui99ByAxis", CCeiling);
    // The two originals must agree to start with; otherwise the single figure kept in original
    // could not serve as the base for both shells below.
    EXPECT_NEAR(RunHorizonRule(*building, "TQTKRoomHorizonAreaOriginalAxisArea", CCeiling), original, CTol);
    // The hole of exactly 0.3 m² stays, the limit is kept in that edition only.
    EXPECT_NEAR(RunHorizonRule(*building, "TQTKRoomHorizonAreaAnHui99DeductLargerThanPointThreeSlabHole", CCeiling, 66),
                0.0, CTol);
    const auto edo = HorizonEdo(*building, CCeiling);
    // 0.3 m² is 300000 mm². The rule takes only what is larger, so a hole of exactly 300000 is
    // left in and the result is 0, yet the limit is still recorded. The limits are compared
    // exactly because they are stored settings, not measured areas.
    EXPECT_EQ(edo->GetAnHui99DeductThreshold(), 300000.0);
    EXPECT_EQ(edo->GetAreaDeductThreshold(), CInfinity);
    EXPECT_EQ(edo->GetAttachAreaDeductThreshold(), CInfinity);
    // The face finish's shell is untouched by the edition's deduction.
    RunHorizonRule(*building, "TQTKRoomHorizonAreaAnHui99DeductSlabHole", CCeiling, 64);
    // Hole 64 is 1000 x 1000, so the edition's shell must be 1000000 mm² smaller than original
    // while this one still measures the full figure. The return value of the deduction is ignored
    // because the shells themselves are the evidence.
    EXPECT_NEAR(edo->GetAreaFinishCalc()->GetShell()->GetArea(), original, CTol);
    EXPECT_NEAR(edo->GetAnHui99AreaFinishCalc()->GetShell()->GetArea(), original - 1000000.0, CTol);
}

// Lays the main shell of both families, then adds a beam's sides to the face finish and a wall's
// sides to the attached layer. An addition is reported and kept as side shells, so the main shell
// must keep its original area; adding it there would change the base of later deductions.
TEST(RoomHorizonAdditions, AdditionsLeaveTheMainShellAndKeepTheirShellsInTheirFamily)
{
    const auto building = Members();
    const double original = RunHorizonRule(*building, "TQTKRoomHorizonAreaOriginalAxisArea", CCeiling);
    RunHorizonRule(*building, "TQTKRoomHorizonAttachAreaOriginalAxisArea", CCeiling);
    EXPECT_NEAR(RunHorizonRule(*building, "TQTKCeilingAreaAddHangInTheAirBeamSideArea", CCeiling, 72), 4200000.0, 1.0);
    // Wall 81 is 2000 long and reaches 3000, but the ceiling at 2880 cuts its sides off: 2000 x
    // 2880 is 5760000 mm² for one side and 11520000 for the two.
    EXPECT_NEAR(RunHorizonRule(*building, "TQTKCeilingFitmentAreaAddWallSideArea", CCeiling, 81), 2 * 2000.0 * 2880.0,
                1.0);
    const auto edo = HorizonEdo(*building, CCeiling);
    TQTKHorizonFinishCalc& area = *edo->GetAreaFinishCalc();
    TQTKHorizonFinishCalc& attach = *edo->GetAttachAreaFinishCalc();
    // The 4200000 mm² of beam sides have been added by now, and the main shell still measures what
    // the original rule gave.
    EXPECT_NEAR(area.GetShell()->GetArea(), original, CTol);
    EXPECT_GT(area.GetSideShells()->GetCount(), 0);
    // Asserted rather than expected, because the next line reads item 0 and an empty list has
    // none.
    ASSERT_GT(attach.GetSideShells()->GetCount(), 0);
    // The first side shell of the attached layer belongs to wall 81, not to beam 72, which was
    // added earlier but to the face finish. A list shared by the two families would show the beam
    // here.
    EXPECT_EQ(attach.GetSideShells()->GetItem(0)->GetRecord(), building->Record(81));
    // The face finish's by-axis beam sides clear the face's beam side flag.
    edo->SetAddBeamSideArea(true);
    RunHorizonRule(*building, "TQTKCeilingFitmentAreaAddHangInTheAirBeamSideAreaByAxisLength", CCeiling, 72);
    EXPECT_TRUE(edo->IsAddBeamSideArea());
    RunHorizonRule(*building, "TQTKCeilingAreaAddHangInTheAirBeamSideAreaByAxisLength", CCeiling, 72);
    EXPECT_FALSE(edo->IsAddBeamSideArea());
}

// Under a barrel-vaulted ceiling (span 4260 across the room about y 2250,
// rising 500 from 2500, 100 thick) each side of the balcony wall 81 (x 5000,
// y 1000-3000, 0-3000) is finished up to the ceiling's underside: whole up to
// the springing, above it to the vault less the ceiling's thickness. The
// closed form integrates that height, z(y) = zc + sqrt(R^2 - (y - 2250)^2) -
// 100 with R = (2130^2 + 500^2) / 1000 and zc = 3000 - R, over the wall; the
// ceiling's facets (chords of 5 degrees) lie at most R (1 - cos 2.5 deg) under
// the vault.
TEST(RoomHorizonAdditions, BalconySideUnderAVaultedCeilingReachesItsUnderside)
{
    // The fixture is read as text so that ceiling 22 can be given a curved shape without a second
    // fixture file that would have to be kept in step with the first.
    std::ifstream in(TTestBuilding::FixturesDir() / "finish" / "room-horizon-members.json");
    std::stringstream model;
    model << in.rdbuf();
    std::string text = model.str();
    // Must match the fixture character for character, spaces and closing braces included, since it
    // is looked up as plain text. A change to the ceiling's entry in the fixture needs the same
    // change here.
    const std::string flat =
        R"("props": {"TopElev": 2880}, "shape": {"kind": "face", "outline": [[120, 120], [5880, 120], [5880, 4380], [120, 4380]]}})";
    const std::string vault =
        R"("props": {"TopElev": 2500, "Thickness": 100}, "shape": {"kind": "face", "outline": [[120, 120], [5880, 120], [5880, 4380], [120, 4380]], "elevation": {"kind": "cylinder", "first": 4260, "second": 500, "base": 2500, "axis": [[120, 2250], [5880, 2250]]}, "thickness": 100}})";
    const size_t at = text.find(flat);
    // Stops the test here if the entry is not found; replace at npos would throw std::out_of_range
    // and hide the reason.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, flat.size(), vault);
    const auto building = TTestBuilding::FromText(text);
    building->Activate();
    // Guards the premise: were the edited ceiling still read as flat, the areas below would be
    // measured against the wrong shape.
    ASSERT_TRUE(HorizonEdo(*building, CCeiling)->IsCurvedFaceShape());

    // Radius of an arc from half its span and its rise: (half² + rise²) / (2 x rise), here
    // (4536900 + 250000) / 1000 = 4786.9. The axis then lies at 3000 - 4786.9 = -1786.9, below the
    // floor.
    const double radius = (2130.0 * 2130.0 + 500.0 * 500.0) / 1000.0;
    const double axisElev = 3000.0 - radius;
    // Antiderivative of sqrt(R² - u²), with u measured from the vault's axis at y 2250. The wall
    // from y 1000 to 3000 therefore runs from u -1250 to 750, and the difference of the two values
    // is the area under the arc.
    const auto underArc = [radius](double u) {
        return u / 2 * std::sqrt(radius * radius - u * u) + radius * radius / 2 * std::asin(u / radius);
    };
    // The constant part of the height, -1786.9 - 100, times the wall's 2000, plus the arc's part.
    // The underside peaks at 2900, below the wall's top at 3000, so the wall never ends short of
    // the ceiling and the integral needs no cut.
    const double side = (axisElev - 100.0) * 2000.0 + underArc(3000.0 - 2250.0) - underArc(1000.0 - 2250.0);
    // The largest area the facets can lose on both sides: R (1 - cos 2.5°) is about 4.56 mm, times
    // 2 x 2000 gives about 18200 mm². acos(-1) is pi, for turning degrees into radians.
    const double facets = 2 * 2000.0 * radius * (1 - std::cos(2.5 * std::acos(-1.0) / 180));
    for (const char* rule : {"TQTKCeilingAreaAddWallSideArea", "TQTKCeilingFitmentAreaAddWallSideArea"})
        EXPECT_NEAR(RunHorizonRule(*building, rule, CCeiling, 81), 2 * side, facets) << rule;
}

// Each edition's original area rule runs on its own building, and the shell must turn up in that
// edition's finish object and nowhere else. The area it returns is not checked here; only the
// place where the result is kept matters.
TEST(RoomHorizonAdditions, ASlopedCeilingOfARegionalEditionIsKeptInThatEdition)
{
    // A ceiling without a parent is a sloped ceiling: measured on its own shell.
    struct TCase {
        const char* rule;
        // Which edition is expected to hold a shell after the rule has run; the other one must
        // still have none.
        bool in99, in2000;
    };
    for (const TCase& c : {TCase{"TQTKRoomHorizonOriginalAreaAnHui99ByAxis", true, false},
                           TCase{"TQTKRoomHorizonOriginalAreaAnHui2000ByAxisArea", false, true}}) {
        SCOPED_TRACE(c.rule);
        std::string text =
            R"({"floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.0}], "elements": [
            {"id": 1, "type": 34, "floor": 1, "props": {"TopElev": 2880, "Thickness": 100},
             "shape": {"kind": "face", "outline": [[0, 0], [4000, 0], [4000, 3000], [0, 3000]]}}]})";
        const auto building = TTestBuilding::FromText(text);
        building->Activate();
        RunHorizonRule(*building, c.rule, 1);
        const auto edo = HorizonEdo(*building, 1);
        EXPECT_EQ(edo->GetAnHui99AreaFinishCalc()->GetShell() != nullptr, c.in99);
        EXPECT_EQ(edo->GetAnHui2000AreaFinishCalc()->GetShell() != nullptr, c.in2000);
        EXPECT_EQ(edo->GetAreaFinishCalc()->GetShell(), nullptr);
        // Null for both rules, the one of this very edition included: a sloped ceiling is kept as
        // a shell and leaves no original polygon behind.
        EXPECT_EQ(edo->GetAnHui99OriginalPolygon(), nullptr);
    }
}

TEST(RoomHorizonAdditions, ASlopedCeilingCountsTheHoleSidesOnceHoweverManySlabsItCuts)
{
    // The arched ceiling 4 under its slab 1 (type 20, 120 thick): the hole 3,
    // 1000 x 1000, lies inside slab 1; the hole 5, as large, on the joint of
    // slab 1 and slab 2. Each counts its four sides in slab 1 once.
    const auto building =
        TTestBuilding::FromFile(TTestBuilding::FixturesDir() / "finish" / "sloped-ceiling-holes.json");
    building->Activate();
    struct TFamily {
        const char* original;
        const char* deduct;
        const char* rule;
    };
    const TFamily families[] = {
        {"TQTKRoomHorizonAreaOriginalAxisArea", "TQTKRoomHorizonAreaDeductSlabHole",
         "TQTKRoomHorizonAreaAddSlabSideArea"},
        {"TQTKRoomHorizonAttachAreaOriginalAxisArea", "TQTKRoomHorizonAttachAreaDeductHole",
         "TQTKRoomHorizonAttachAreaAddSlabSideArea"},
    };
    // A hole and the number of slabs it is related to. The count is checked before any area, since
    // hole 5 tests double counting only while it really touches two slabs.
    struct THole {
        int id;
        size_t slabs;
    };
    for (const THole& hole : {THole{3, 1}, THole{5, 2}}) {
        TRecordList slabs;
        GetCalcEDO(building->Record(hole.id), true)->GetRelatedByTypes(MakeElementTypeSet({19, 20}), &slabs);
        ASSERT_EQ(slabs.size(), hole.slabs) << "hole " << hole.id;
        for (const TFamily& family : families) {
            SCOPED_TRACE(std::string(family.rule) + ", hole " + std::to_string(hole.id));
            // Original, deduction, addition, in that order, and only the addition's figure is
            // checked. All passes share one building, so each starts again from the original rule
            // instead of building on the shell the previous hole or family left.
            RunHorizonRule(*building, family.original, 4);
            RunHorizonRule(*building, family.deduct, 4, hole.id);
            // Four sides of 1000 by the slab's 120 make 480000 mm². Adding the sides once for each
            // slab the hole meets would give hole 5 twice that.
            EXPECT_NEAR(RunHorizonRule(*building, family.rule, 4, hole.id), 4 * 1000.0 * 120.0, 1.0);
        }
    }
}

// Looks up each name and compares it with the class name of the rule that comes back. A lookup
// that merely succeeds would not show a name registered to a neighbouring class, which is easily
// done among names this much alike.
TEST(RoomHorizonAdditions, EveryNameAnswersWithItsOwnClass)
{
    // The names are lookup keys and must be spelt as registered, so forms such as Blcok, Indepent
    // and Deuducted have to stay. Correcting one here alone would make its lookup fail.
    const char* const names[] = {
        "TQTKRoomHorizonAreaAddPartitionWallArea",
        "TQTKRoomHorizonAreaAddThicknessNarrowThanOneTwoZeroWallArea",
        "TQTKCeilingAreaAddHangInTheAirBeamSideArea",
        "TQTKCeilingAreaAddHangInTheAirBeamSideAreaByAxisLength",
        "TQTKCeilingAreaAddOnWallBeamSideArea",
        "TQTKCeilingAreaAddOnWallBeamSideAreaByAxisLength",
        "TQTKCeilingAreaAddOnWallBeamBottomArea",
        "TQTKFloorFinishAreaAddUnderWallBeamSideArea",
        "TQTKFloorFinishAreaAddUnderWallBeamTopArea",
        "TQTKFloorFinishAreaAddOutFloorArea",
        "TQTKRoomHorizonAreaAddSlabSideArea",
        "TQTKCeilingAreaAddParapetSideArea",
        "TQTKCeilingAreaAddWallSideArea",
        "TQTKFloorFinishAreaAddAlcova",
        "TQTKFloorFinishAreaAddHoleBottom",
        "TQTKRoomHorizonAttachAreaAddPartitionWallArea",
        "TQTKRoomHorizonAttachAreaAddThicknessNarrowThanOneTwoZeroWallArea",
        "TQTKCeilingFitmentAreaAddHangInTheAirBeamSideArea",
        "TQTKCeilingFitmentAreaAddHangInTheAirBeamSideAreaByAxisLength",
        "TQTKCeilingFitmentAreaAddOnWallBeamSideArea",
        "TQTKCeilingFitmentAreaAddOnWallBeamSideAreaByAxisLength",
        "TQTKCeilingFitmentAreaAddOnWallBeamBottomArea",
        "TQTKFloorFinishBlcokAreaAddUnderWallBeamSideArea",
        "TQTKFloorFinishBlockAreaAddUnderWallBeamTopArea",
        "TQTKFloorFinishBlockAreaAddOutFloorArea",
        "TQTKRoomHorizonAttachAreaAddSlabSideArea",
        "TQTKCeilingFitmentAreaAddParapetSideArea",
        "TQTKCeilingFitmentAreaAddWallSideArea",
        "TQTKFloorFinishBlockAreaAddAlcova",
        "TQTKFloorFinishBlockAreaAddHoleBottom",
        "TQTKRoomHorizonOriginalAreaAnHui99ByDeductMainWall",
        "TQTKRoomHorizonOriginalAreaAnHui99ByAxis",
        "TQTKRoomHorizonOriginalAreaAnHui99ByMiddleArea",
        "TQTKRoomHorizonOriginalAreaAnHui99ByRoom",
        "TQTKRoomHorizonOriginalAreaAnHui99ByBlockInnerArea",
        "TQTKRoomHorizonAreaAnHui99AddSlabSideArea",
        "TQTKRoomHorizonAreaAnHui99AddAlcove",
        "TQTKRoomHorizonAreaAnHui99AddHoleBottom",
        "TQTKRoomHorizonAreaAnHui99AddPartitionWallArea",
        "TQTKRoomHorizonAreaAnHui99AddThicknessNarrowThanOneTwoZeroWallArea",
        "TQTKRoomHorizonAreaAnHui99AddUnderWallBeamSideArea",
        "TQTKRoomHorizonAreaAnHui99AddUnderWallBeamTopArea",
        "TQTKRoomHorizonAreaAnHui99AddOutFloorArea",
        "TQTKRoomHorizonAreaAnHui99DeductSlabHole",
        "TQTKRoomHorizonAreaAnHui99DeductLargerThanOneCentiarePointEnt",
        "TQTKRoomHorizonAreaAnHui99DeductLargerThanPointOnePointEnt",
        "TQTKRoomHorizonAreaAnHui99DeductLargerThanPointThreeSlabHole",
        "TQTKRoomHorizonAreaAnHui99DeductLargerThanPointZeroFiveSlabHole",
        "TQTKRoomHorizonAreaAnHui99DeductLargerThanPointFiveSlabHole",
        "TQTKRoomHorizonAreaAnHui99DeductTrenchArea",
        "TQTKRoomHorizonAreaAnHui99DeductIndepentColumn",
        "TQTKRoomHorizonAreaAnHui99DeductLargerThanPointThreeIndepentColumn",
        "TQTKRoomHorizonAreaAnHui99DeductAloneWall",
        "TQTKRoomHorizonAreaAnHui99DeductByFact",
        "TQTKRoomHorizonAreaAnHui99DeductFootStepArea",
        "TQTKRoomHorizonAreaAnHui99DeductOutWallPointEnt",
        "TQTKRoomHorizonAreaAnHui99DeductLargerThanPointThreeOutWallPointEnt",
        "TQTKRoomHorizonOriginalAreaAnHui2000ByDeuductedMainWall",
        "TQTKRoomHorizonOriginalAreaAnHui2000ByAxisArea",
        "TQTKRoomHorizonOriginalAreaAnHui2000ByMiddleArea",
        "TQTKRoomHorizonOriginalAreaAnHui2000ByRoomArea",
    };
    for (const char* name : names) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        // Ends the test at the first name without a rule and prints it, since the next line
        // dereferences the rule.
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
