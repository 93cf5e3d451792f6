// Stair and flight rules a table cannot say: the stairwell width of the
// outlines a stairwell may have, the calculator the spiral flight leaves for
// the detail report, and every name of both units answering the library's
// GetStrategy with its own class.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKStairCalcEDOIntf.h"
#include "Calculator/Strategies/StairsStrategies/QTKStairCalculator.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKPlanarCalc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "tests/Support/RegistryChecks.h"
#include "tests/Support/TestBuilding.h"

namespace {

// Makes a set holding a single polygon; the corners are listed in order and the first is not
// repeated at the end.
TVRMMultiPolygon2d Ring(const std::vector<TVRMPoint2d>& points)
{
    TVRMMultiPolygon2d set;
    set.Add(TVRMPolygon2d(points));
    return set;
}

// Calls GetStairwellWidth on bare outlines, so no building or rule set is loaded. An outline that
// gives no width must answer -1, not 0.
TEST(StairwellWidth, OutlinesAStairwellMayHave)
{
    // Centre and half sizes: 2 x 1500 by 2 x 250 is again 3000 x 500, this time held as a
    // rectangle item instead of a corner list.
    TVRMMultiPolygon2d rectangle;
    rectangle.Add(TVRMRectangle2d({2000, 1000}, 1500, 250));
    // For the trapezoid the width is the mean of the parallel edges, (600 + 400) / 2 = 500, and
    // not their distance of 1000. In the fourth outline both pairs of opposite edges are slightly
    // out of parallel, so four corners alone do not earn a width.
    struct TCase {
        const char* name;
        TVRMMultiPolygon2d outline;
        double width;
    } cases[] = {
        {"3000 x 500", Ring({{0, 0}, {3000, 0}, {3000, 500}, {0, 500}}), 500},
        {"the same as a rectangle item", rectangle, 500},
        {"500 x 3000, the parallel edges second", Ring({{0, 0}, {500, 0}, {500, 3000}, {0, 3000}}), 500},
        {"trapezoid 600 / 400, 1000 apart", Ring({{0, 0}, {600, 0}, {500, 1000}, {100, 1000}}), 500},
        {"no parallel edges", Ring({{0, 0}, {600, 0}, {700, 1000}, {-100, 800}}), -1},
        {"three corners", Ring({{0, 0}, {600, 0}, {300, 1000}}), -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(GetStairwellWidth(c.outline), c.width, 1e-6);
    }
}

TEST(SpiralFlight, OriginalProjectiveAreaLeavesThePlanInDetailMode)
{
    // The outer radius is 1000 + 1200 = 2200, and the square outline has that same side, so the
    // swept sector and the drawn plan have different areas.
    const auto building = TTestBuilding::FromElements(R"([{"id": 1, "type": 31, "floor": 1,
        "props": {"InternalRadius": 1000, "Width": 1200, "SpiralAngle": 90, "Height": 1500, "Thickness": 100},
        "shape": {"kind": "face", "outline": [[0, 0], [2200, 0], [2200, 2200], [0, 2200]]}}])");
    building->Activate();
    const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy("TQTKSpiralFlightOriginalProjectiveArea"));
    // Held across both runs, because the checks below look at what the rule leaves on this flight.
    const Ref<IQTKFlightCalculator> flight = RefCast<IQTKFlightCalculator>(GetCalcEDO(building->Record(1), true));
    ASSERT_TRUE(flight);
    // A quarter of the full disc of radius 2200, about 3801327; the part inside the inner radius
    // is not taken off.
    const double expected = 90 * 3.1415926535897932385 * 2200 * 2200 / 360;
    EXPECT_NEAR(rule->Calculate(RecordRef(building->Record(1)), nullptr, GBusiness(), building->RuleSet()), expected,
                0.1);
    // Must be checked before the detail run: outside detail mode the rule returns its number and
    // leaves no calculator behind.
    EXPECT_FALSE(flight->GetProjectiveAreaCalc());
    {
        // Detail mode holds only within this block. The returned area must not change with it.
        TQTKDetailModeScope detailMode(true);
        EXPECT_NEAR(rule->Calculate(RecordRef(building->Record(1)), nullptr, GBusiness(), building->RuleSet()),
                    expected, 0.1);
    }
    // The calculator outlives the detail scope. Its area is the outline's 2200 x 2200 = 4840000,
    // not the sector area the rule returned.
    ASSERT_TRUE(flight->GetProjectiveAreaCalc());
    EXPECT_NEAR(flight->GetProjectiveAreaCalc()->GetArea(), 2200.0 * 2200, 1e-3);
}

// Each string serves as both the lookup key and the expected class name, so a spelling must match
// the registration exactly. A rule absent from this list is not checked.
const std::vector<std::string> CStairRuleNames = {
    "TQTKCustomFlight",
    "TQTKFlightHeight",
    "TQTKFlightSlabVol",
    "TQTKFlightSlabArea",
    "TQTKFlightStepVol",
    "TQTKFlightStepArea",
    "TQTKFlightNetLen",
    "TQTKFlightNetWidth",
    "TQTKFlightStepCount",
    "TQTKFlightStepHeight",
    "TQTKFlightThickness",
    "TQTKFlightAddBeamArea",
    "TQTKFlightDeductAreaByFact",
    "TQTKFlightFactVol",
    "TQTKFlightLeftLen",
    "TQTKFlightRightLen",
    "TQTKFlightLength",
    "TQTKFlightStepWidth",
    "TQTKFlightDeductWallAreaByFact",
    "TQTKNonRectangleFlightLeftLen",
    "TQTKNonRectangleFlightRightLen",
    "TQTKRectangleFlightLength",
    "TQTKSpiralFlightOriginalProjectiveArea",
    "TQTKSpiralFlightProjectiveArea",
    "TQTKSpiralFlightBottomArea",
    "TQTKSpiralFlightVol",
    "TQTKSpiralFlightSpiralAngle",
    "TQTKSpiralFlightInternalRadius",
    "TQTKSpiralFlightHeight",
    "TQTKSpiralFlightWidth",
    "TQTKSpiralStairwellProjectiveAreaByDia",
    "TQTKSpiralStairwellOriginalProjectiveArea",
    "TQTKSpiralStairwellProjectiveAreaBy200mm",
    "TQTKSpiralStairwellProjectiveAreaBy300mm",
    "TQTKSpiralStairwellProjectiveAreaBy500mm",
    "TQTKSpiralFlightCustomSideArea",
    "TQTKSpiralFlightInternalSideAreaByFact",
    "TQTKSpiralFlightExternalSideAreaByFact",
    "TQTKSpiralFlightStepVerticalPlaneArea",
    "TQTKSpiralFlightStepHorizontalPlaneArea",
    "TQTKStairOriginalProjectiveArea",
    "TQTKStairDeductProjectiveArea",
    "TQTKStairwellArea",
    "TQTKStairDeductStairwellProjectiveAreaByWidth",
    "TQTKStairDeductStairwellProjectiveAreaBy200MM",
    "TQTKStairDeductStairwellProjectiveAreaBy300MM",
    "TQTKStairDeductStairwellProjectiveAreaBy500MM",
};

TEST(StairRuleRegistration, EveryNameAnswersWithItsOwnClass)
{
    for (const std::string& name : CStairRuleNames) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name.c_str()));
        // Stops at the first name without a rule, since the next line dereferences it; a wrong
        // class only records a failure and the loop goes on.
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
