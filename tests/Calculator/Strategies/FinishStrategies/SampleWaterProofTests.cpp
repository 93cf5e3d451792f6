// make run on the sample's waterproofed floor and hung ceiling: floor 1036 of
// room 1035 (drawn 4620..8880 x 120..5880, edges of 4260, 5760, 4260 and 5760
// with up-turns of 300, 301, none and 300; "VerticalWaterProofHeight" 300 in
// the rule table) and hung ceiling 2045 in room 2035 above it.
#include <gtest/gtest.h>

#include "tests/Support/SampleTakeoff.h"

namespace {

TEST(SampleWaterProofAndHungCeiling, TakeoffBillsTheWaterproofingAndTheHungCeiling)
{
    const TQTKTakeoffResult result = RunSampleTakeoff();
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    // m², by hand
    ExpectTakeoffItems(result, {
                                   // The sheet turns into door M2 by half its wall: 0.9 x 0.12.
                                   {1036, "SPFSMJ", 4.26 * 5.76 + 0.9 * 0.12},
                                   // The east edge's up-turn of 301 is vertical; 300 counts with the sheet.
                                   {1036, "LMFSMJ", 5.76 * 0.301},
                                   {1036, "JBFSMJ", (4.26 + 5.76) * 0.3},
                                   {2045, "DDMJ", 4.26 * 5.76},
                               });
    EXPECT_NEAR(FindTakeoffItem(result, 1036, "LMFSMJ")->quantity, 1.73376, 1e-9);
}

}  // namespace
