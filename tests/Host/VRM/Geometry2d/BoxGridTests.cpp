#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "Host/VRM/Geometry2d/VRMBoxGrid2d.h"
#include "Host/VRM/Geometry2d/VRMGeom2dUtils.h"

namespace {

TVRMBox2d Box(double x0, double y0, double x1, double y1)
{
    TVRMBox2d box;
    box.Add(TVRMPoint2d{x0, y0});
    box.Add(TVRMPoint2d{x1, y1});
    return box;
}

// Every pair and every point against the answer of testing all boxes: small boxes of a site, a few
// long thin ones across it (long walls), boxes that only touch within the tolerance, an empty box
// and one without finite bounds.
TEST(BoxGridTest, PairsAndPointsAsTestingEveryBox)
{
    const double tol = 0.5;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(0.0, 100000.0), size(0.0, 3000.0);
    std::vector<TVRMBox2d> boxes;
    for (int i = 0; i < 600; ++i) {
        const double x = at(random), y = at(random);
        boxes.push_back(Box(x, y, x + size(random), y + size(random)));
    }
    for (int i = 0; i < 6; ++i)
        boxes.push_back(Box(0, i * 16000.0, 100000, i * 16000.0 + 1));
    boxes.push_back(Box(200000, 0, 201000, 1000));
    boxes.push_back(Box(201000.4, 0, 202000, 1000));  // meets the one before within the tolerance
    boxes.push_back(Box(202000.6, 0, 203000, 1000));  // just apart from it
    boxes.push_back(TVRMBox2d());
    boxes.push_back(Box(-std::numeric_limits<double>::infinity(), 500, 1, 600));

    std::vector<std::pair<int, int>> expected;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
        for (int j = i + 1; j < static_cast<int>(boxes.size()); ++j)
            if (boxes[i].Meets(boxes[j], tol))
                expected.emplace_back(i, j);
    const TVRMBoxGrid2d grid(boxes, tol);
    EXPECT_EQ(grid.MeetingPairs(), expected);

    std::vector<TVRMPoint2d> points{{201000.2, 500}, {-5000, 550}, {50000, 32000.3}, {300000, 0}};
    for (int i = 0; i < 300; ++i)
        points.push_back({at(random), at(random)});
    for (const TVRMPoint2d& p : points) {
        std::vector<int> holding;
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
            if (!boxes[i].IsEmpty() && boxes[i].Contains(p, tol))
                holding.push_back(i);
        EXPECT_EQ(grid.Holding(p), holding) << p.x << ", " << p.y;
    }
}

TEST(BoxGridTest, NoBoxes)
{
    const TVRMBoxGrid2d grid({}, 0.1);
    EXPECT_TRUE(grid.MeetingPairs().empty());
    EXPECT_TRUE(grid.Holding({0, 0}).empty());
}

// The plan units' inline box bounds are libm's fmin(number, bound) and fmax(number, bound), bit for
// bit: of two zeros (the bound stays), of infinities, and of quiet and signalling NaNs with their
// signs and payloads. Numbers and libm are reached through volatiles: the compiler folds and swaps
// the operands of fmin its own way.
TEST(BoxGridTest, InlineBoxBoundsAsLibm)
{
    double (*volatile libmMin)(double, double) = std::fmin;
    double (*volatile libmMax)(double, double) = std::fmax;
    const auto opaque = [](double v) {
        volatile double kept = v;
        return kept;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             5e-324,
                             std::numeric_limits<double>::max(),
                             inf,
                             -inf,
                             std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::signaling_NaN(),
                             std::bit_cast<double>(uint64_t{0x7ff8000000000123})};
    for (const double vBound : values)
        for (const double vNumber : values) {
            const double bound = opaque(vBound), number = opaque(vNumber);
            SCOPED_TRACE(testing::Message()
                         << std::bit_cast<uint64_t>(bound) << " " << std::bit_cast<uint64_t>(number));
            EXPECT_EQ(std::bit_cast<uint64_t>(VRMGeom2d::BoxMin(bound, number)),
                      std::bit_cast<uint64_t>(libmMin(number, bound)));
            EXPECT_EQ(std::bit_cast<uint64_t>(VRMGeom2d::BoxMax(bound, number)),
                      std::bit_cast<uint64_t>(libmMax(number, bound)));
        }
}

}  // namespace
