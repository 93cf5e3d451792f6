// The original area rules of room floors and ceilings beyond their case
// table (RoomHorizonCases.json): where the shells lie, sloped ceilings, a
// repeated original call, the expressions and the registered names. On the
// room fixture (tests/fixtures/finish/room.json: floor 21 at 0, ceiling 22 at
// 2880, both drawn 120..5880 x 120..4380).
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKRoomHorizonCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "tests/Calculator/Strategies/FinishStrategies/FinishRoomFixture.h"
#include "tests/Support/RegistryChecks.h"

namespace {

// Coordinates are in mm and areas in mm², so this one tolerance serves for both heights and areas.
constexpr double CTol = 1e-3;
constexpr int CFloor = 21;
constexpr int CCeiling = 22;
// The drawn outline's plan area: 5880 - 120 = 5760 by 4380 - 120 = 4260, which gives 24,537,600
// mm².
constexpr double CAxisArea = 5760.0 * 4260.0;

// The order matters, because the tests pick rules by index: 0 is the one that deducts main walls,
// 1 the axis area. Index 1 has to stay the axis area in the attach list too.
const char* const CAreaRules[] = {
    "TQTKRoomHorizonAreaOriginalAreaDeuductedMainWall",
    "TQTKRoomHorizonAreaOriginalAxisArea",
    "TQTKRoomHorizonAreaOriginalMiddleArea",
    "TQTKRoomHorizonAreaOriginalRoomArea",
};
// The last entry has no counterpart among the area rules, so the two lists differ in length and
// can't be walked with one shared index.
const char* const CAttachRules[] = {
    "TQTKRoomHorizonAttachAreaOriginalAreaDeuductedMainWall",
    "TQTKRoomHorizonAttachAreaOriginalAxisArea",
    "TQTKRoomHorizonAttachAreaOriginalMiddleArea",
    "TQTKRoomHorizonAttachAreaOriginalRoomArea",
    "TQTKRoomHorizonAttachAreaBlockInnerArea",
};

// Runs the rule without an object record. Only the area comes back here; the shell and the polygon
// are read afterwards from the face's element object.
double RunRule(const TTestBuilding& building, const std::string& rule, int subject)
{
    const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule.c_str()));
    return strategy->Calculate(RecordRef(building.Record(subject)), RecordRef(), building.Business(),
                               building.RuleSet());
}

// Runs the rule in expression mode; its expression text ("(none)" without one).
std::string RunForExpr(TTestBuilding& building, const std::string& rule, int subject, double& area)
{
    // Expression mode has to be set before Activate, which takes the options over.
    TQTKCalculationScopeOptions options;
    options.exprMode = true;
    TQTKCalculationScope& scope = building.Activate(std::move(options));
    // Names the element and rule that the text belongs to, so this comes before the run; ExprText
    // below asks with the same pair.
    scope.BeginQuantity(subject, rule);
    area = RunRule(building, rule, subject);
    return scope.ExprText(subject, rule).value_or("(none)");
}

// The element object of a face, for looking at what a rule has left on it. The tests call it after
// the rule has run.
IQTKRoomHorizonCalcEDO& Horizon(const TTestBuilding& building, int id)
{
    return *RefCast<IQTKRoomHorizonCalcEDO>(GetCalcEDO(building.Record(id), true));
}

// Both faces look into the room: the floor's normal points up (+1) at 0, the ceiling's down (-1)
// at 2880. The area alone would not show a shell on the wrong side or at the wrong height.
TEST(RoomHorizonOriginalRules, FloorOnItsTopPlaneCeilingOnItsUnderside)
{
    const auto building = FinishRoom();
    building->Activate();
    struct TCase {
        int face;
        bool attach;
        double z, normalZ;
    };
    for (const TCase& c : {TCase{CFloor, false, 0.0, 1.0}, TCase{CFloor, true, 0.0, 1.0},
                           TCase{CCeiling, false, 2880.0, -1.0}, TCase{CCeiling, true, 2880.0, -1.0}}) {
        SCOPED_TRACE(std::to_string(c.face) + (c.attach ? " attach" : " area"));
        const std::string rule = c.attach ? CAttachRules[1] : CAreaRules[1];
        EXPECT_NEAR(RunRule(*building, rule, c.face), CAxisArea, CTol);
        IQTKRoomHorizonCalcEDO& horizon = Horizon(*building, c.face);
        TQTKHorizonFinishCalc* calc = c.attach ? horizon.GetAttachAreaFinishCalc() : horizon.GetAreaFinishCalc();
        ASSERT_NE(calc->GetShell(), nullptr);
        const TVRMPolyhedronShell3d& shell = *calc->GetShell()->GetShell();
        // The checks below look at the front face only, so there must be exactly one.
        ASSERT_EQ(shell.GetFaces().size(), 1u);
        const TVRMPlane3d& plane = shell.GetFaces().front().GetPlane();
        EXPECT_NEAR(plane.GetNormal().z, c.normalZ, 1e-9);
        // With the normal vertical, all points of the plane share one height, so the base point's
        // z is enough.
        EXPECT_NEAR(plane.GetBasePoint().z, c.z, CTol);
        const TVRMMultiPolygon2d* stored =
            c.attach ? horizon.GetAttachAreaOriginalPolygon() : horizon.GetAreaOriginalPolygon();
        ASSERT_NE(stored, nullptr);
        EXPECT_NEAR(stored->Area(), CAxisArea, CTol);
    }
}

TEST(RoomHorizonOriginalRules, SlopedCeilingTakesTheFaceShell)
{
    // Ceiling 65, 20 thick, under a sloped slab 64 of type 20.
    const auto building = FinishRoom(
        R"({"id": 64, "type": 20, "floor": 1, "props": {"Thickness": 120, "TopElev": 3000},
             "shape": {"kind": "face", "outline": [[0, 0], [6000, 0], [6000, 4500], [0, 4500]]}},
           {"id": 65, "type": 34, "floor": 1, "parent": 64, "props": {"TopElev": 2880, "Thickness": 20},
             "shape": {"kind": "face", "outline": [[120, 120], [5880, 120], [5880, 4380], [120, 4380]],
                       "elevation": {"kind": "ratio", "edge": 0, "elev": 2880, "ratio": 0.1}}})");
    building->Activate();
    // Guards the fixture: on a flat ceiling the loop below would test a different case.
    ASSERT_TRUE(IsSlopedCeiling(building->Record(65)));
    for (const bool attach : {false, true}) {
        // The arrays hold 4 and 5 names, so each is copied into a vector to give both cases one
        // type.
        const std::vector<const char*> rules =
            attach ? std::vector<const char*>(std::begin(CAttachRules), std::end(CAttachRules))
                   : std::vector<const char*>(std::begin(CAreaRules), std::end(CAreaRules));
        for (const char* rule : rules) {
            SCOPED_TRACE(rule);
            // The search has to match the spelling in the registered names; otherwise no rule
            // would be expected to deduct main walls.
            const bool lessMainWalls = std::string(rule).find("DeuductedMainWall") != std::string::npos;
            // The expected value comes from the shared area function, not from a hand calculation.
            // The comparison with the plan area below keeps it from passing on a merely flat
            // result.
            const double expected = CalcHorizonOriginalArea(building->Record(65), lessMainWalls, true,
                                                            attach ? CQTKHorizonAttachArea : CQTKHorizonArea);
            EXPECT_GT(expected, CAxisArea) << "the sloped face is larger than its plan";
            EXPECT_NEAR(RunRule(*building, rule, 65), expected, CTol);
            IQTKRoomHorizonCalcEDO& horizon = Horizon(*building, 65);
            EXPECT_EQ(attach ? horizon.GetAttachAreaOriginalPolygon() : horizon.GetAreaOriginalPolygon(), nullptr)
                << "no polygon is stored";
        }
    }
}

// The calculator pointer is fetched once and used across both runs, while its shell is asked for
// anew each time, since the second run replaces it.
TEST(RoomHorizonOriginalRules, ASecondCallInstallsAFreshShell)
{
    // A free-standing box on the floor to take a piece off the main shell.
    const auto building = FinishRoom(
        R"({"id": 60, "type": 25, "floor": 1, "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": 0, "TopElev": 3000},
             "shape": {"kind": "point", "insertPt": [3000, 2000]}})");
    building->Activate();
    for (const char* rule : {CAreaRules[1], CAttachRules[1]}) {
        SCOPED_TRACE(rule);
        const bool attach = std::string(rule).find("Attach") != std::string::npos;
        EXPECT_NEAR(RunRule(*building, rule, CFloor), CAxisArea, CTol);
        IQTKRoomHorizonCalcEDO& horizon = Horizon(*building, CFloor);
        TQTKHorizonFinishCalc* calc = attach ? horizon.GetAttachAreaFinishCalc() : horizon.GetAreaFinishCalc();
        const auto column = HoldOriginalSolid(building->Record(60));
        ASSERT_TRUE(column);
        // The 400 x 400 box lies wholly inside the outline, so its full 160,000 mm² comes off,
        // leaving 24,377,600.
        EXPECT_NEAR(calc->GetShell()->Subtract(*column, building->Record(60), 3), 400.0 * 400.0, CTol);
        EXPECT_NEAR(calc->GetShell()->GetArea(), CAxisArea - 160000.0, CTol);
        // Returning the full area is not enough: the shell is checked next, as it is what carried
        // the deduction.
        EXPECT_NEAR(RunRule(*building, rule, CFloor), CAxisArea, CTol);
        EXPECT_NEAR(calc->GetShell()->GetArea(), CAxisArea, CTol) << "the deduction is gone";
    }
}

TEST(RoomHorizonOriginalRules, PolygonExpressionForOnePieceShellExpressionForMore)
{
    // A main wall across the room from wall to wall parts the floor in two.
    const auto whole = FinishRoom();
    // The wall runs from y 0 to 4500, past the room's 120 to 4380 at both ends, so no strip of
    // floor is left to join the two sides.
    const auto parted = FinishRoom(
        R"({"id": 60, "type": 0, "floor": 1, "props": {"Thickness": 240, "BottomElev": 0, "TopElev": 3000, "InnerOuterFlag": 0},
             "shape": {"kind": "line", "start": [3000, 0], "end": [3000, 4500]}})");
    const std::string rule = CAreaRules[0];
    double area = 0.0;
    // The text is in metres while the returned area is in mm²: 5.76 * 4.26 = 24.5376 m² stands for
    // 24,537,600 mm².
    EXPECT_EQ(RunForExpr(*whole, rule, CFloor, area), "5.76*4.26");
    EXPECT_NEAR(area, CAxisArea, CTol);
    // Closes this building's scope before RunForExpr activates the other one.
    whole->Deactivate();
    const std::string text = RunForExpr(*parted, rule, CFloor, area);
    // Only the 4260 of the wall inside the room counts, not its 4500: 240 * 4260 = 1,022,400 comes
    // off, leaving 23,515,200.
    EXPECT_NEAR(area, CAxisArea - 240.0 * 4260.0, CTol);
    // The area would be the same for a single piece with a notch, so the number of pieces is
    // checked as well.
    EXPECT_EQ(Horizon(*parted, CFloor).GetAreaOriginalPolygon()->GetCount(), 2);
    // The shell's writer prints rectangles only: of two pieces it writes no
    // text, and the item shows its quantity.
    EXPECT_EQ(text, "(none)");
}

TEST(RoomHorizonOriginalRules, EveryNameAnswersWithItsOwnClass)
{
    for (const auto& names : {std::vector<const char*>(std::begin(CAreaRules), std::end(CAreaRules)),
                              std::vector<const char*>(std::begin(CAttachRules), std::end(CAttachRules))}) {
        for (const char* name : names) {
            const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
            ASSERT_TRUE(rule) << name;
            // Catches a name registered for a neighbouring class, which the check for a missing
            // rule above would let through.
            EXPECT_EQ(RuleClassName(*rule), name);
        }
    }
}

}  // namespace
