// make run on the sample's other elements: the parapet NQ1 (2051, 240 x 600,
// 9 m along the roof edge, free at both ends) and the coping YD1 (2052,
// 300 x 60) on it; the roof (4003, 9240 x 6240 at 7200), the site levelling
// (1057, over the same outline on the first storey), the balcony (2053) whose
// slab (2054, 3000 x 1200 x 120) stands in front of wall 2015 at the top of
// the first storey's beam KL1 (1008), and the line eave (1056, 500 x 100)
// along wall Q1 (1014), right of the wall's axis.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "tests/Support/SampleTakeoff.h"

namespace {

// Runs the sample's take-off and checks the items.
void ExpectSampleItems(std::initializer_list<TExpectedTakeoffItem> items)
{
    const TQTKTakeoffResult result = RunSampleTakeoff();
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    ExpectTakeoffItems(result, items, 1e-6);
}

TEST(SampleParapet, TakeoffBillsTheParapetAndItsCoping)
{
    ExpectSampleItems({
        {2051, "JMMJ", 0.24 * 0.6, nullptr},
        {2051, "TJ", 0.24 * 0.6 * 9, nullptr},
        {2051, "CMMBMJ", 2 * 0.6 * 9, "0.6<截面高度>*9<长度>*2"},
        {2051, "DTMBMJ", 2 * 0.24 * 0.6, nullptr},
        {2052, "JMMJ", 0.3 * 0.06, nullptr},
        {2052, "CD", 0.162 / 0.018, nullptr},
    });
}

TEST(SampleRoofSite, TakeoffBillsTheRoofTheSiteLevellingTheBalconyAndTheEave)
{
    ExpectSampleItems({
        {4003, "MJ", 9.24 * 6.24, "9.24*6.24"},
        {4003, "ZC", 2 * (9.24 + 6.24), "(9.24+6.24+9.24+6.24)<各个边长之和>"},
        {1057, "MJ", 9.24 * 6.24, "9.24*6.24"},
        {1057, "MJ14", 9.24 * 6.24 * 1.4, "(9.24*6.24)*1.4<系数>"},
        // Grown by 2 m on every side, mitred: the first levelling keeps it all.
        {1057, "WF2MMJ", 13.24 * 10.24, "13.24*10.24"},
        {2053, "SPTYMJ", 3 * 1.2, "3*1.2"},
        // The balcony's own slab as billed before it.
        {2053, "BTJ", 3 * 1.2 * 0.12, "0+0.432<加阳台板>"},
        // The beam's outer side gives up the 120 the balcony slab holds along 3 m.
        {1008, "MBMJ", (0.5 * 2 + 0.24) * 4.5 - 0.5256 - 3 * 0.12 - 0.224 - 0.2384 - 0.984, nullptr},
        // The eave past the wall's outer face: its front and soffit outside the
        // wall (0.1 + 0.38) and its top outside the wall (0.38), along 4.5 m.
        {1056, "WCMJ", 0.48 * 4.5, "4.5*0.48"},
        {1056, "DMMJ", 0.38 * 4.5, "4.5*0.38"},
    });
}

}  // namespace
