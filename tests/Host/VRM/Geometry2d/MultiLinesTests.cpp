// Chains of connected lines.
#include <gtest/gtest.h>

#include <vector>

#include "Host/VRM/Geometry2d/VRMMultiLines2d.h"

TEST(MultiLinesTest, BreakMultiLines)
{
    // Three edges of a square listed from its second edge, a gap, one more
    // line; the last edge joins the first chain's start.
    const std::vector<TVRMCustomLine2d> lines = {
        TVRMCustomLine2d({10, 0}, {10, 10}),     TVRMCustomLine2d({10, 10}, {0, 10.00001}),
        TVRMCustomLine2d({20, 20}, {30, 20}),    TVRMCustomLine2d({30, 20}, {30, 20}),
        TVRMCustomLine2d({0, 10.00001}, {0, 0}), TVRMCustomLine2d({0, 0}, {10, 0}),
    };
    std::vector<double> errors;
    std::vector<std::vector<int>> indexes;
    const auto chains = BreakMultiLines(lines, errors, indexes, true, 4);
    ASSERT_EQ(chains.size(), 2u);
    EXPECT_EQ(indexes[0], (std::vector<int>{4, 5, 0, 1}));
    EXPECT_EQ(indexes[1], (std::vector<int>{2}));
    EXPECT_NEAR(errors[0], 0.0, 1e-12);
    ASSERT_EQ(chains[0].size(), 4u);
    EXPECT_NEAR(chains[0].front().StartPt().y, 10.00001, 1e-12);

    // Without joining the ring's last lines make a chain of their own; a gap
    // beyond 10^-4 breaks a chain.
    const auto open = BreakMultiLines(lines, errors, indexes, false, 4);
    EXPECT_EQ(open.size(), 3u);
    const auto coarse = BreakMultiLines({TVRMCustomLine2d({0, 0}, {1, 0}), TVRMCustomLine2d({1.00002, 0}, {2, 0})},
                                        errors, indexes, false, 4);
    ASSERT_EQ(coarse.size(), 1u);
    EXPECT_NEAR(errors[0], 0.00002, 1e-9);
    EXPECT_EQ(BreakMultiLines({TVRMCustomLine2d({0, 0}, {1, 0}), TVRMCustomLine2d({1.001, 0}, {2, 0})}, errors, indexes,
                              false, 4)
                  .size(),
              2u);
}
