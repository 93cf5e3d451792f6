// Openings and ribbon windows: what a table cannot say. The bottom edges of
// rectangle items by their angle, and every name of the two units.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/HoleStrategies/QTKHoleCalculator.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "tests/Support/RegistryChecks.h"

namespace {

const std::vector<std::string> CHoleRuleNames = {
    "TQTKHoleOpeningWidth",
    "TQTKHoleOpeningHeight",
    "TQTKHoleOpeningArea",
    "TQTKHoleArea",
    "TQTKHoleBoxWidth",
    "TQTKHoleBoxHeight",
    "TQTKHoleBoxArea",
    "TQTKHolePerimeter",
    "TQTKHolePerimeterWithoutBottom",
    "TQTKHoleDepth",
    "TQTKHoleFillingArea",
    "TQTKRooflightFillingArea",
    "TQTKSlabHoleArea",
    "TQTKSlabHolePerimeter",
    "TQTKDoorWinHolePerimeter",
    "TQTKDoorWinHolePerimeterWithoutBottom",
    "TQTKDoorWinDoorWidth",
    "TQTKDoorWinDoorHeight",
    "TQTKDoorWinDoorArea",
    "TQTKDoorWinWinWidth",
    "TQTKDoorWinWinHeight",
    "TQTKDoorWinWinArea",
    "TQTKDoorWinDoorFillingArea",
    "TQTKDoorWinWinFillingArea",
    "TQTKDoorWinFillingArea",
    "TQTKRibbonWinCount",
    "TQTKRibbonWinOriginalWidth",
    "TQTKRibbonWinOriginalBottomWidth",
    "TQTKRibbonWinOriginalTopWidth",
    "TQTKRibbonWinDeductWidth",
    "TQTKRibbonWinDeductBottomWidth",
    "TQTKRibbonWinDeductTopWidth",
    "TQTKRibbonWinDeductLineWidth",
    "TQTKRibbonWinDeductComplexLineWidth",
    "TQTKRibbonWinDeductLineBottomWidth",
    "TQTKRibbonWinDeductComplexLineBottomWidth",
    "TQTKRibbonWinDeductLineTopWidth",
    "TQTKRibbonWinDeductComplexLineTopWidth",
    "TQTKRibbonWinOriginalStartPtHeight",
    "TQTKRibbonWinOriginalEndPtHeight",
    "TQTKRibbonWinOriginalHeight",
    "TQTKRibbonWinStartPtHeight",
    "TQTKRibbonWinEndPtHeight",
    "TQTKRibbonWinFillingHeight",
    "TQTKRibbonWinFillingWidth",
};

// A window 1500 x 1800 as a rectangle item (half sizes 750 and 900): at 0
// and π its sides along its own x axis are the bottom and the top, at π/2
// the others; turned otherwise it has no level bottom.
TEST(HolePerimeterWithoutBottom, RectangleItemsByTheirAngle)
{
    struct TCase {
        double angle, expected;
    } const cases[] = {
        {0.0, 1500 + 2 * 1800},
        {std::numbers::pi, 1500 + 2 * 1800},
        {std::numbers::pi / 2, 4 * 750 + 2 * 900},
        {-std::numbers::pi / 2, 4 * 750 + 2 * 900},
        {std::numbers::pi / 6, 6600},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.angle);
        TVRMMultiPolygon2d outline;
        outline.Add(TVRMRectangle2d({750, 900}, 750, 900, c.angle));
        EXPECT_NEAR(GetPerimeterWithoutBottom(outline), c.expected, 1e-6);
    }
    // A plain ring of the same size loses its bottom edge whichever way it runs.
    TVRMPolygon2d ring(std::vector<TVRMPoint2d>{{0, 0}, {1500, 0}, {1500, 1800}, {0, 1800}});
    TVRMMultiPolygon2d plain;
    plain.Add(ring);
    EXPECT_NEAR(GetPerimeterWithoutBottom(plain), 5100, 1e-6);
    ring.Reverse();
    TVRMMultiPolygon2d reversed;
    reversed.Add(ring);
    EXPECT_NEAR(GetPerimeterWithoutBottom(reversed), 5100, 1e-6);
}

TEST(HoleRegistration, EveryNameAnswersWithItsOwnClass)
{
    for (const std::string& name : CHoleRuleNames) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name.c_str()));
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
