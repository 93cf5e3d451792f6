// make run on the sample's floors and ceilings: room 1028 on the first storey
// (floor 1029, ceiling 1030, drawn 120..4380 x 120..5880 inside outer walls
// 1014, 1016, 1018 and the inner wall 1019) and room 2028 above it, which the
// concrete wall 2042 crosses (a main wall, not a partition wall, so the drawn
// area stays).
#include <gtest/gtest.h>

#include <memory>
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
    // The first storey's floors lose the 80 x 80 of each corner column in the room.
    ExpectTakeoffItems(
        result, {{1029, "DMMJ", drawn - 4 * 0.0064, "4.26*5.76-0.0064<扣柱>-0.0064<扣柱>-0.0064<扣柱>-0.0064<扣柱>"},
                 {1029, "DMKLMJ", drawn},
                 // less the slab hole 1047 over it (1 x 1), plus its sides in slab 1026 (4 x 0.12)
                 {1030, "TPMJ", drawn - 1.0 + 0.48, "4.26*5.76-1<扣板洞>+0.48<加板洞侧面>"},
                 {2029, "DMMJ", drawn},
                 {2030, "TPMJ", drawn}});
}

// The sample as qtkcalc calc runs it without a rule table: the rule context
// is the model's own database, without "QTKOtherCalcSetting" (partition walls
// cut out).
std::unique_ptr<TTestBuilding> ActiveSample()
{
    auto building = TTestBuilding::FromFile(std::string(QTK_SOURCE_ROOT) + "examples/building.json");
    TQTKCalculationScopeOptions options;
    options.session.calculatorSetting = building->Business();
    building->Activate(std::move(options));
    return building;
}

double RunRule(TTestBuilding& building, const char* name, int subject)
{
    const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
    return rule->Calculate(RecordRef(building.Record(subject)), RecordRef(), building.Business(), building.Business());
}

TEST(SampleRoomHorizons, FloorByTheFourMeasurings)
{
    const auto building = ActiveSample();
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
    for (const auto& c : cases)
        EXPECT_NEAR(RunRule(*building, c.rule, 1029), c.area, 1e-3) << c.rule;
}

// The ceilings have no "Thickness": they meet what reaches their face. The
// walls under ceiling 1030 (3180) stop at 2800 under the beams, so no
// measuring moves an edge; wall 2042 runs up to the slab through ceiling 2030
// (7080) and comes off it with its 200 mm band.
TEST(SampleRoomHorizons, ThinCeilingsMeetWhatReachesThem)
{
    const auto building = ActiveSample();
    const double drawn = 4260.0 * 5760.0;
    const struct {
        const char* rule;
        int ceiling;
        double area;
    } cases[] = {
        {"TQTKRoomHorizonAreaOriginalMiddleArea", 1030, drawn},
        {"TQTKRoomHorizonAreaOriginalRoomArea", 1030, drawn},
        {"TQTKRoomHorizonAreaOriginalAreaDeuductedMainWall", 1030, drawn},
        {"TQTKRoomHorizonAreaOriginalMiddleArea", 2030, drawn},
        {"TQTKRoomHorizonAreaOriginalAxisArea", 2030, drawn},
        {"TQTKRoomHorizonAreaOriginalAreaDeuductedMainWall", 2030, (4260.0 - 200.0) * 5760.0},
        {"TQTKRoomHorizonAttachAreaBlockInnerArea", 2030, (4260.0 - 200.0) * 5760.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(RunRule(*building, c.rule, c.ceiling), c.area, 1e-3) << c.rule << " " << c.ceiling;
}

}  // namespace
