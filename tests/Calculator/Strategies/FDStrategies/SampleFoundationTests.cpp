// qtkcalc calc and the take-off on the sample building's strip foundation
// 113 (4500 x 800 to 4500 x 5200, 600 wide, -1200 to -900) and its one unit
// 3131 of the whole section: 4.4 m long, 0.6 x 0.3 m in section, 0.792 m3,
// its side formwork 2.64 m2 and its bottom 2.64 m2.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>

#include "Host/ElementModel/QTKElementModel.h"
#include "Tools/qtkcalc/CalcCommand.h"
#include "Tools/qtkcalc/QTKTakeoff.h"
#include "tests/Support/SampleTakeoff.h"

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
        // No strip foundation joins 113: both ends take end formwork.
        {"TQTKStripFDUnitSideFormboardArea", "quantity 2640000\n"},
        {"TQTKStripFDUnitHeadFormboardArea", "quantity 360000\n"},
    };
    for (const auto& c : cases) {
        const TRun run = RunOnSample(c.rule, 3131);
        ASSERT_EQ(run.code, 0) << c.rule << ": " << run.err;
        EXPECT_NE(run.out.find(c.quantity), std::string::npos) << c.rule << ": " << run.out;
    }
    EXPECT_NE(RunOnSample("TQTKStripFDUnitSectionArea", 3131).out.find("expression 0.6<宽度>*0.3<高度>\n"),
              std::string::npos);
}

// The isolated foundation 101's units: 1600 x 1600 x 300 and 1000 x 1000 x 100.
TEST(SampleFoundations, IsolatedFDUnitVolumes)
{
    const TRun slab = RunOnSample("TQTKIsolatedFDUnitOriginalVol", 3011);
    ASSERT_EQ(slab.code, 0) << slab.err;
    EXPECT_NE(slab.out.find("quantity 768000000\n"), std::string::npos) << slab.out;
    EXPECT_NE(slab.out.find("expression 1.6<长度>*1.6<宽度>*0.3<高度>\n"), std::string::npos) << slab.out;
    EXPECT_NE(RunOnSample("TQTKIsolatedFDUnitOriginalVol", 3012).out.find("quantity 100000000\n"), std::string::npos);
}

// make run: the unit's volume from the calculator the take-off makes over its
// solid, 0.6 x 0.3 x 4.4 = 0.792 m3, with and without the details.
TEST(SampleFoundations, TakeoffBillsTheStripFDUnitVolume)
{
    for (const bool details : {false, true}) {
        SCOPED_TRACE(details ? "with details" : "without details");
        TQTKTakeoffOptions options;
        options.details = details;
        const TQTKTakeoffResult result = RunSampleTakeoff(options);
        ASSERT_TRUE(result.failures.empty()) << result.failures.front();
        const auto item = [&result](const std::string& code) { return FindTakeoffItem(result, 3131, code); };
        const TQTKTakeoffItem* volume = item("TJ");
        ASSERT_NE(volume, nullptr);
        EXPECT_NEAR(volume->quantity, 0.6 * 0.3 * 4.4, 1e-9);
        ASSERT_NE(item("CD"), nullptr);
        EXPECT_NEAR(item("CD")->quantity, 4.4, 1e-9);
        ASSERT_NE(item("JMMJ"), nullptr);
        EXPECT_NEAR(item("JMMJ")->quantity, 0.18, 1e-9);
        // Side formwork 2 x 0.3 x 4.4 and the bottom 0.6 x 4.4.
        ASSERT_NE(item("MBMJ"), nullptr);
        EXPECT_NEAR(item("MBMJ")->quantity, 2 * 0.3 * 4.4, 1e-9);
        ASSERT_NE(item("DMMJ"), nullptr);
        EXPECT_NEAR(item("DMMJ")->quantity, 0.6 * 4.4, 1e-9);
        // Isolated foundation unit 3011: 1.6 x 1.6 x 0.3 of concrete, its four
        // sides of formwork 4 x 1.6 x 0.3; its foundation's largest unit perimeter.
        ASSERT_NE(FindTakeoffItem(result, 3011, "TJ"), nullptr);
        EXPECT_NEAR(FindTakeoffItem(result, 3011, "TJ")->quantity, 1.6 * 1.6 * 0.3, 1e-9);
        ASSERT_NE(FindTakeoffItem(result, 3011, "MBMJ"), nullptr);
        EXPECT_NEAR(FindTakeoffItem(result, 3011, "MBMJ")->quantity, 4 * 1.6 * 0.3, 1e-9);
        ASSERT_NE(FindTakeoffItem(result, 101, "ZDZC"), nullptr);
        EXPECT_NEAR(FindTakeoffItem(result, 101, "ZDZC")->quantity, 6.4, 1e-9);
    }
}

}  // namespace

namespace {

// make run on the sample's cable trench DG1 (115, 6000 long, free ends): its
// length, the bottom board's volume from the calculator the take-off makes,
// 0.8 x 0.1 x 6 = 0.48 m3, and a side wall's formwork, 2 x 0.4 x 6 = 4.8 m2,
// with and without the details.
TEST(SampleFoundations, TakeoffBillsTheTrench)
{
    const TRun length = RunOnSample("TQTKTrenchLen", 115);
    ASSERT_EQ(length.code, 0) << length.err;
    EXPECT_NE(length.out.find("quantity 6000\n"), std::string::npos) << length.out;
    for (const bool details : {false, true}) {
        SCOPED_TRACE(details ? "with details" : "without details");
        TQTKTakeoffOptions options;
        options.details = details;
        const TQTKTakeoffResult result = RunSampleTakeoff(options);
        ASSERT_TRUE(result.failures.empty()) << result.failures.front();
        const auto item = [&result](int id, const std::string& code) { return FindTakeoffItem(result, id, code); };
        const struct {
            int id;
            const char* code;
            double quantity;
        } cases[] = {{115, "CD", 6.0}, {3151, "TJ", 0.8 * 0.1 * 6}, {3152, "MBMJ", 2 * 0.4 * 6}};
        for (const auto& c : cases) {
            const TQTKTakeoffItem* found = item(c.id, c.code);
            ASSERT_NE(found, nullptr) << c.id << " " << c.code;
            EXPECT_NEAR(found->quantity, c.quantity, 1e-9) << c.id << " " << c.code;
        }
        EXPECT_EQ(item(3151, "MBMJ"), nullptr) << "only the side walls' formwork is billed";
    }
}

// Each item is billed with its quantity.
void ExpectBilled(const TQTKTakeoffResult& result, std::initializer_list<TExpectedTakeoffItem> items)
{
    ExpectTakeoffItems(result, items);
}

// The sample's bedding DC1 (120, 1800 x 1800 x 100 under foundation 101) and
// sump JSK1 (121, a 1600 x 1600 x 1100 body round a 1000 x 1000 x 800 hole):
// qtkcalc gives the bedding's 0.324 m3 with its text, and the take-off bills
// the bedding's volume and bottom and the sump's volume and hole sides.
TEST(SampleFoundations, TakeoffBillsTheBeddingAndTheSump)
{
    const TRun volume = RunOnSample("TQTKBeddingOriginalVol", 120);
    ASSERT_EQ(volume.code, 0) << volume.err;
    EXPECT_NE(volume.out.find("quantity 324000000\n"), std::string::npos) << volume.out;
    EXPECT_NE(volume.out.find("expression 1.8<长度>*1.8<宽度>*0.1<厚度>\n"), std::string::npos) << volume.out;

    const TQTKTakeoffResult result = RunSampleTakeoff();
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    ExpectBilled(result, {{120, "TJ", 1.8 * 1.8 * 0.1},
                          {120, "DMMJ", 1.8 * 1.8},
                          {121, "TJ", 1.6 * 1.6 * 1.1 - 1.0 * 1.0 * 0.8},
                          {121, "KDCMMBMJ", 4 * 1.0 * 0.8}});
}

// The sample's raft FB1 (122, 10 x 8 x 0.5 m, -1.5 to -1 m) round the sump
// JSK1 (121, its 1.6 x 1.6 m body reaching 0.6 m below the raft): qtkcalc
// gives its 40 m3 with its text; the take-off bills it less the sump's body
// inside it, 40 - 1.6 x 1.6 x 0.5 = 38.72 m3, its plan 10 x 8 = 80 m2 and its
// sides 2 x (10 + 8) x 0.5 = 18 m2, and its underside 80 m2 less the 1.6 x 1.6
// the sump covers, plus the sump's bottom 1.6 x 1.6 and sides 4 x 1.6 x 0.6
// below it: 83.84 m2; the same with and without the details. The sump's own
// lines stay as they were.
TEST(SampleFoundations, TakeoffBillsTheRaft)
{
    const TRun volume = RunOnSample("TQTKRaftFDOriginalVol", 122);
    ASSERT_EQ(volume.code, 0) << volume.err;
    EXPECT_NE(volume.out.find("quantity 40000000000\n"), std::string::npos) << volume.out;
    EXPECT_NE(volume.out.find("expression (10*8)*0.5<厚度>\n"), std::string::npos) << volume.out;
    const TRun bottom = RunOnSample("TQTKRaftFDOriginalBottomArea", 122);
    ASSERT_EQ(bottom.code, 0) << bottom.err;
    EXPECT_NE(bottom.out.find("quantity 80000000\n"), std::string::npos) << bottom.out;
    EXPECT_NE(bottom.out.find("expression 10*8\n"), std::string::npos) << bottom.out;
    for (const bool details : {false, true}) {
        SCOPED_TRACE(details ? "with details" : "without details");
        TQTKTakeoffOptions options;
        options.details = details;
        const TQTKTakeoffResult result = RunSampleTakeoff(options);
        ASSERT_TRUE(result.failures.empty()) << result.failures.front();
        ExpectBilled(result, {{122, "TJ", 10.0 * 8 * 0.5 - 1.6 * 1.6 * 0.5},
                              {122, "TYMJ", 10.0 * 8},
                              {122, "ZMMJ", 2 * (10.0 + 8) * 0.5},
                              {122, "DMMJ", 10.0 * 8 - 1.6 * 1.6 + 1.6 * 1.6 + 4 * 1.6 * 0.6},
                              {121, "TJ", 1.6 * 1.6 * 1.1 - 1.0 * 1.0 * 0.8},
                              {121, "KDCMMBMJ", 4 * 1.0 * 0.8}});
        // The sump gives the underside more than it covers: the change reads
        // as an addition, not as a deduction of a negative amount.
        const TQTKTakeoffItem* underside = FindTakeoffItem(result, 122, "DMMJ");
        ASSERT_NE(underside, nullptr);
        EXPECT_EQ(underside->expression, "10*8+3.84<扣集水坑>");
    }
}

}  // namespace
