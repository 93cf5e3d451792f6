// qtkcalc calc and the take-off on the sample building's pit JK1 (116): 2000 x
// 3000 dug 1500 deep with a 300 working face and slopes of 1 : 0.33, the
// prismoid (2.6 x 3.6 + 3.59 x 4.59 + 4 x 3.095 x 4.095) x 1.5 / 6 = 19.13355 m3;
// and its ditch GC1 (114): 1000 + 2 x 200 wide at the bottom, dug 750 deep
// with slopes of 1 : 0.33, 4.4 m long with square ends: the section
// 0.75 x (1.4 + 0.33 x 0.75) = 1.235625 m2 times 4.4 = 5.43675 m3.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Host/ElementModel/QTKElementModel.h"
#include "Tools/qtkcalc/CalcCommand.h"
#include "Tools/qtkcalc/QTKTakeoff.h"

namespace {

// What qtkcalc calc prints for one rule on one element of the sample, with its expression.
std::string CalcOnSample(const char* rule, int subject)
{
    TCalcCommandOptions options;
    options.modelPath = std::string(QTK_SOURCE_ROOT) + "examples/building.json";
    options.rulesPath = std::string(QTK_SOURCE_ROOT) + "examples/rules/sample-rules.json";
    options.rule = rule;
    options.subject = subject;
    options.expr = true;
    std::ostringstream out, err;
    EXPECT_EQ(RunCalcCommand(options, out, err), 0) << err.str();
    return out.str();
}

TEST(SampleEarthwork, PitVolumeByCalc)
{
    const std::string out = CalcOnSample("TQTKExcavatedEarthOriginalVolume", 116);
    EXPECT_NE(out.find("quantity 19133550000"), std::string::npos) << out;
    EXPECT_NE(out.find("expression ((2.6*3.6)<底面积>+(3.59*4.59)<顶面积>+(3.095*4.095)<中截面面积>*4)*1.5<"
                       "挖土深度>/6\n"),
              std::string::npos)
        << out;
}

TEST(SampleEarthwork, DitchSectionByCalc)
{
    const std::string out = CalcOnSample("TQTKDitchEarthSectionArea", 114);
    EXPECT_NE(out.find("quantity 1235625\n"), std::string::npos) << out;
}

TEST(SampleEarthwork, BackfillUnitByCalc)
{
    const std::string out = CalcOnSample("TQTKPitBackfill", 3182);
    EXPECT_NE(out.find("quantity 5636000000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("-(0.048<扣柱>+0.868<扣独立基础>)\n"), std::string::npos) << out;
    // Ditch backfill GCHT1's bottom layer.
    const std::string ditchOut = CalcOnSample("TQTKDitchBackfill", 3232);
    EXPECT_NE(ditchOut.find("expression 1.4<长度>*4.4<宽度>*0.45<挖土深度>-(0.1584<扣墙>+0.792<扣条形基础>)\n"),
              std::string::npos)
        << ditchOut;
}

TEST(SampleEarthwork, TakeoffBillsThePitVolume)
{
    for (const bool details : {false, true}) {
        SCOPED_TRACE(details ? "with details" : "without details");
        const Ref<TQTKElementModel> model =
            TQTKElementModel::LoadFromFile(std::string(QTK_SOURCE_ROOT) + "examples/building.json");
        AttachRuleSet(*model, std::string(QTK_SOURCE_ROOT) + "examples/rules/sample-rules.json");
        TQTKTakeoffOptions takeoff;
        takeoff.details = details;
        const TQTKTakeoffResult result = RunTakeoff(*model, takeoff);
        ASSERT_TRUE(result.failures.empty()) << result.failures.front();
        const TQTKTakeoffItem* volume = nullptr;
        for (const TQTKTakeoffElement& element : result.elements)
            for (const TQTKTakeoffItem& item : element.items)
                if (element.id == 116 && item.code == "TJ")
                    volume = &item;
        ASSERT_NE(volume, nullptr);
        EXPECT_NEAR(volume->quantity, 19.13355, 1e-9);
        // The pit backfill's units B (3182, -1500 to -800) and A (3181, -800
        // to -300), 2.6 x 3.6 in plan: B less the column's 0.4 x 0.4 x 0.3
        // and the foundation's two steps (1.6 x 1.6 x 0.3 + 1 x 1 x 0.1); A
        // less the column's 0.4 x 0.4 x 0.5, the foundation beams' 200 of
        // height inside it outside the column (1.1 x 0.24 + 1.6 x 0.24) x 0.2
        // and the lowest tread of the steps, whose edge at x 1250 the working
        // face reaches 50 mm under (1.5 x 0.05 x 0.15).
        const auto quantity = [&result](int id, const std::string& code) {
            for (const TQTKTakeoffElement& element : result.elements)
                for (const TQTKTakeoffItem& item : element.items)
                    if (element.id == id && item.code == code)
                        return item.quantity;
            return -1.0;
        };
        EXPECT_NEAR(quantity(3182, "TJ"), 2.6 * 3.6 * 0.7 - 0.4 * 0.4 * 0.3 - 0.868, 1e-9);
        EXPECT_NEAR(quantity(3181, "TJ"), 2.6 * 3.6 * 0.5 - 0.4 * 0.4 * 0.5 - 0.1296 - 1.5 * 0.05 * 0.15, 1e-9);
        // Ditch backfill GCHT1 (123) over ditch GC1, 1000 + 2 x 200 wide,
        // 4.4 m long, -1200 to -450: B (3232, -1200 to -750) less the strip
        // foundation TJ1 (0.6 x 0.3 x 4.4) and wall Q2 standing on it from
        // -900 (0.24 x 0.15 x 4.4); A (3231, -750 to -450) less the wall.
        EXPECT_NEAR(quantity(3232, "TJ"), 1.4 * 4.4 * 0.45 - 0.6 * 0.3 * 4.4 - 0.24 * 0.15 * 4.4, 1e-9);
        EXPECT_NEAR(quantity(3231, "TJ"), 1.4 * 4.4 * 0.3 - 0.24 * 0.3 * 4.4, 1e-9);
        // Ditch GC1 (114): its section along its 4.4 m.
        EXPECT_NEAR(quantity(114, "TJ"), 1.235625 * 4.4, 1e-9);
        // The room backfill under room 1: 4.26 x 5.76.
        EXPECT_NEAR(quantity(119, "MJ"), 24.5376, 1e-9);
    }
}

}  // namespace
