// The sample building's bill: its windows by the perimeter without the sill
// and the filling area, its ribbon window counted once over its width, its
// custom face and line, the outer steel mesh of wall 1015 under beam 1008
// and canopy 4002, each against the value by hand.
#include <gtest/gtest.h>

#include <string>

#include "tests/Support/SampleTakeoff.h"

namespace {

TEST(SampleOpenings, TakeoffBillsWindowsRibbonAndCustomElements)
{
    const TQTKTakeoffResult result = RunSampleTakeoff();
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    const auto item = [&result](int id, const std::string& code) { return FindTakeoffItem(result, id, code); };
    struct TCase {
        int id;
        const char* code;
        double quantity;
        const char* expression;  // nil: not compared
    } const cases[] = {
        // Window C1 1500 x 1500: the head and both jambs, 1.5 + 2 x 1.5 m.
        {1022, "DKZCBHDB", 4.5, "1.5<宽度>+1.5<高度>*2"},
        // No filling sizes: the filling is the opening, 1.5 x 1.5 m2.
        {1022, "TCMJ", 2.25, "1.5<宽度>*1.5<高度>"},
        {2050, "SL", 1, nullptr},
        {2050, "KD", 4, nullptr},
        {1054, "MJ", 2, nullptr},
        {1055, "CD", 4, nullptr},
        // The outer face of wall 1015 under beam 1008: 4.5 m less the 0.2 m
        // that columns 1003 and 1005 cover at each end.
        {1015, "WGSWCD", 4.1, nullptr},
        // Canopy 4002, 1500 x 1200 x 100 against wall 1014: its plan, its
        // concrete and the 1.5 m of its back edge along the wall's face.
        {4002, "SPTYMJ", 1.8, nullptr},
        {4002, "TJ", 0.18, "(1.5*1.2)*0.1<厚度>"},
        {4002, "YQXJCD", 1.5, nullptr},
        // Its formwork: the soffit and the four sides, less the side against
        // the wall, 1.8 + 2 x (1.5 + 1.2) x 0.1 - 1.5 x 0.1.
        {4002, "MBMJ", 2.19, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.code);
        const TQTKTakeoffItem* found = item(c.id, c.code);
        ASSERT_NE(found, nullptr);
        EXPECT_NEAR(found->quantity, c.quantity, 1e-9);
        if (c.expression) {
            EXPECT_EQ(found->expression, c.expression);
        }
    }
}

}  // namespace
