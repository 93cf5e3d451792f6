// make run on the sample's apron (4001, the ring 800 wide round the external
// walls' outer faces, -920 ... 9920 x -920 ... 6920 less -120 ... 9120 x
// -120 ... 6120) and the foot step TJ1 (1059) at the front door: 2000 x 1500,
// three steps of 300 on its front edge, 450 high. The insulating wall BW1
// (1060, 200 x 5000 at x 9650 ... 9850) stands on the apron's east side.
#include <gtest/gtest.h>

#include <string>

#include "tests/Support/SampleTakeoff.h"

namespace {

TEST(SampleApronAndFootStep, TakeoffBillsThem)
{
    const TQTKTakeoffResult result = RunSampleTakeoff();
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    ExpectTakeoffItems(result,
                       {
                           // 10.84 x 7.84 - 9.24 x 6.24 = 27.328, less BW1's 0.2 x 5 and the foot step's 2.0 x 0.8.
                           {4001, "MJ", 27.328 - 1.0 - 1.6, "10.84*7.84-6.24*9.24-1<扣墙面积>-1.6<散水面积扣台阶>"},
                           {4001, "TQCD", 2 * (9.24 + 6.24), nullptr},
                           // Outer ring, inner ring, and round BW1.
                           {4001, "ZC", 2 * (10.84 + 7.84) + 2 * (9.24 + 6.24) + 2 * (5.0 + 0.2), nullptr},
                           {1059, "SPTYMJ", 2.0 * 0.6, nullptr},
                           {1059, "PTMJ", 2.0 * 0.9, nullptr},
                           {1059, "ZKMJ", 1.8 + 3 * 2.0 * 0.15, nullptr},
                       });
}

}  // namespace
