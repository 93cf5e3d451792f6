// make run on the sample's floors and ceilings: room 1028 on the first storey
// (floor 1029, ceiling 1030, drawn 120..4380 x 120..5880 inside outer walls
// 1014, 1016, 1018 and the inner wall 1019) and room 2028 above it, which the
// concrete wall 2042 crosses (a main wall, not a partition wall, so the drawn
// area stays).
#include <gtest/gtest.h>

#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "tests/Support/SampleTakeoff.h"
#include "tests/Support/TestBuilding.h"

namespace {

TEST(SampleRoomHorizons, TakeoffBillsFloorsAndCeilings)
{
    const TQTKTakeoffResult result = RunSampleTakeoff();
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    const double drawn = 4.26 * 5.76;  // 24.5376 m²
    const struct {
        int id;
        const char* code;
    } cases[] = {
        {1029, "DMMJ"}, {1029, "DMKLMJ"}, {1030, "TPMJ"}, {2029, "DMMJ"}, {2030, "TPMJ"},
    };
    for (const auto& c : cases) {
        const TQTKTakeoffItem* found = FindTakeoffItem(result, c.id, c.code);
        ASSERT_NE(found, nullptr) << c.id << " " << c.code;
        EXPECT_NEAR(found->quantity, drawn, 1e-9) << c.id << " " << c.code;
    }
    EXPECT_EQ(FindTakeoffItem(result, 1029, "DMMJ")->expression, "4.26*5.76");
}

TEST(SampleRoomHorizons, FloorByTheFourMeasurings)
{
    const auto building = TTestBuilding::FromFile(std::string(QTK_SOURCE_ROOT) + "examples/building.json");
    // As qtkcalc calc runs it without a rule table: the rule context is the
    // model's own database, without "QTKOtherCalcSetting" (partition walls cut out).
    TQTKCalculationScopeOptions options;
    options.session.calculatorSetting = building->Business();
    building->Activate(std::move(options));
    const struct {
        const char* rule;
        double area;
    } cases[] = {
        {"TQTKRoomHorizonAreaOriginalAxisArea", 4260.0 * 5760.0},
        {"TQTKRoomHorizonAreaOriginalAreaDeuductedMainWall", 4260.0 * 5760.0},
        {"TQTKRoomHorizonAreaOriginalMiddleArea", 4500.0 * 6000.0},
        // The outer walls to their outer faces, the inner wall 1019 to its centre line.
        {"TQTKRoomHorizonAreaOriginalRoomArea", 4620.0 * 6240.0},
    };
    for (const auto& c : cases) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(c.rule));
        EXPECT_NEAR(
            rule->Calculate(RecordRef(building->Record(1029)), RecordRef(), building->Business(), building->Business()),
            c.area, 1e-3)
            << c.rule;
    }
}

}  // namespace
