// make run on the sample's floor areas JZMJ1 (1049, floor 1) and JZMJ2 (2049,
// floor 2), both over the external walls' outer faces, -120 ... 9120 x
// -120 ... 6120, under flat slabs: 9.24 x 6.24 = 57.6576 m², and the parts of
// the storey's six 400 x 400 columns outside it (four corners of 0.0576, two
// of 0.032 at x 4500) add 0.2944. Floor 2 is 3.9 m high and no settings give
// another clear height: the banded scaffold counts 0.4 of the building area.
#include <gtest/gtest.h>

#include "tests/Support/SampleTakeoff.h"

namespace {

TEST(SampleFloorArea, TakeoffBillsBuildingAreaPerimeterAndScaffold)
{
    const TQTKTakeoffResult result = RunSampleTakeoff();
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    ExpectTakeoffItems(result, {
                                   {1049, "JZMJ", 57.952, "9.24*6.24+0.2944<加柱面积>"},
                                   {2049, "JZMJ", 57.952, "9.24*6.24+0.2944<加柱面积>"},
                                   {1049, "ZC", 30.96, "(9.24<长度>+6.24<宽度>)*2"},
                                   {2049, "ZC", 30.96, "(9.24<长度>+6.24<宽度>)*2"},
                                   {2049, "CGJSJMJ", 0.4 * 57.952, nullptr},
                               });
    // Floor 1 is 3.3 m high: no scaffold.
    const TQTKTakeoffItem* scaffold = FindTakeoffItem(result, 1049, "CGJSJMJ");
    EXPECT_TRUE(!scaffold || scaffold->quantity == 0.0);
}

}  // namespace
