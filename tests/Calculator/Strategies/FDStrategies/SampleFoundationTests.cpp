// qtkcalc calc and the take-off on the sample building's strip foundation
// 113 (4500 x 800 to 4500 x 5200, 600 wide, -1200 to -900) and its one unit
// 3131 of the whole section: 4.4 m long, 0.6 x 0.3 m in section, 0.792 m3.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "Host/ElementModel/QTKElementModel.h"
#include "Tools/qtkcalc/CalcCommand.h"
#include "Tools/qtkcalc/QTKTakeoff.h"

namespace {

struct TRun {
    int code = 0;
    std::string out, err;
};

TRun RunOnSample(const char* rule, int subject)
{
    TCalcCommandOptions options;
    options.modelPath = std::string(QTK_SOURCE_ROOT) + "examples/building.json";
    options.rule = rule;
    options.subject = subject;
    options.expr = true;
    std::ostringstream out, err;
    const int code = RunCalcCommand(options, out, err);
    return {code, out.str(), err.str()};
}

// The unit's line is the foundation's, 4400 long; the concrete wall 1019
// standing on it is an inner wall with no external side, so its wall line is
// not usable and the whole length counts at 0.97: 4268.
TEST(SampleFoundations, StripFDUnitLengthsAndSection)
{
    const struct {
        const char* rule;
        const char* quantity;
    } cases[] = {
        {"TQTKStripFDUnitLengthByMiddleLine", "quantity 4400\n"},
        {"TQTKStripFDUnitLengthByWall", "quantity 4400\n"},
        {"TQTKStripFDUnitLengthByWallDot97", "quantity 4268\n"},
        {"TQTKStripFDUnitSectionArea", "quantity 180000\n"},
    };
    for (const auto& c : cases) {
        const TRun run = RunOnSample(c.rule, 3131);
        ASSERT_EQ(run.code, 0) << c.rule << ": " << run.err;
        EXPECT_NE(run.out.find(c.quantity), std::string::npos) << c.rule << ": " << run.out;
    }
    EXPECT_NE(RunOnSample("TQTKStripFDUnitSectionArea", 3131).out.find("expression 0.6<宽度>*0.3<高度>\n"),
              std::string::npos);
}

// make run: the unit's volume from the calculator the take-off makes over its
// solid, 0.6 x 0.3 x 4.4 = 0.792 m3, with and without the details.
TEST(SampleFoundations, TakeoffBillsTheStripFDUnitVolume)
{
    for (const bool details : {false, true}) {
        SCOPED_TRACE(details ? "with details" : "without details");
        const Ref<TQTKElementModel> model =
            TQTKElementModel::LoadFromFile(std::string(QTK_SOURCE_ROOT) + "examples/building.json");
        AttachRuleSet(*model, std::string(QTK_SOURCE_ROOT) + "examples/rules/sample-rules.json");
        TQTKTakeoffOptions options;
        options.details = details;
        const TQTKTakeoffResult result = RunTakeoff(*model, options);
        ASSERT_TRUE(result.failures.empty()) << result.failures.front();
        const auto item = [&result](const std::string& code) -> const TQTKTakeoffItem* {
            for (const TQTKTakeoffElement& element : result.elements)
                for (const TQTKTakeoffItem& found : element.items)
                    if (element.id == 3131 && found.code == code)
                        return &found;
            return nullptr;
        };
        const TQTKTakeoffItem* volume = item("TJ");
        ASSERT_NE(volume, nullptr);
        EXPECT_NEAR(volume->quantity, 0.6 * 0.3 * 4.4, 1e-9);
        ASSERT_NE(item("CD"), nullptr);
        EXPECT_NEAR(item("CD")->quantity, 4.4, 1e-9);
        ASSERT_NE(item("JMMJ"), nullptr);
        EXPECT_NEAR(item("JMMJ")->quantity, 0.18, 1e-9);
    }
}

}  // namespace
