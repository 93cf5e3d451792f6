#include <gtest/gtest.h>

#include <algorithm>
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

// Boxes filed one at a time, searched between: every box that meets the one searched for is
// offered, in filing order. Small boxes, boxes over many cells, boxes meeting within the tolerance
// across a cell's edge, boxes far out, empty ones and ones without finite bounds; searches with
// boxes as large as the site and beyond.
TEST(BoxGridTest, FiledOneAtATimeNearAsTestingEveryBox)
{
    const double tol = 1.0, cell = 2000.0;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> at(-50000.0, 50000.0), size(0.0, 2500.0);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<TVRMBox2d> special{
        Box(0, 0, 100000, 500),                                     // over more cells than a box is filed in
        Box(3999.0, 0, 3999.6, 10),      Box(4000.4, 5, 4100, 20),  // each in a cell of its own, meeting within tol
        Box(4001.7, 30, 4100, 40),                                  // apart from the first by more than tol
        Box(1e300, 1e300, 1e300, 1e300), Box(-inf, 0, 10, 10),     Box(nan, 0, 10, 10), TVRMBox2d()};
    std::vector<TVRMBox2d> boxes;
    TVRMBoxFile2d file(cell);
    const auto search = [&](const TVRMBox2d& query) {
        std::vector<int> meeting;
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
            if (query.Meets(boxes[i], tol))
                meeting.push_back(i);
        const std::vector<int> near = file.Near(query, tol);
        EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
        EXPECT_EQ(std::adjacent_find(near.begin(), near.end()), near.end());
        EXPECT_TRUE(std::includes(near.begin(), near.end(), meeting.begin(), meeting.end()))
            << query.min.x << ", " << query.min.y << " - " << query.max.x << ", " << query.max.y;
        if (!near.empty()) {
            EXPECT_GE(near.front(), 0);
            EXPECT_LT(near.back(), static_cast<int>(boxes.size()));
        }
    };
    for (int i = 0; i < 1200; ++i) {
        TVRMBox2d box;
        if (i % 150 == 0 && !special.empty()) {
            box = special.back();
            special.pop_back();
        } else {
            const double x = at(random), y = at(random);
            box = Box(x, y, x + size(random), y + size(random));
        }
        boxes.push_back(box);
        file.Add(box);
        if (i % 40 == 0)
            for (int k = 0; k < 20; ++k) {
                const double x = at(random), y = at(random);
                search(Box(x, y, x + size(random), y + size(random)));
            }
    }
    for (const TVRMBox2d& query : {Box(3950, 0, 3999.5, 10), Box(4000.3, 0, 4050, 10), Box(-1e5, -1e5, 1e5, 1e5),
                                   Box(-inf, -inf, inf, inf), Box(1e300, 1e300, 1e300, 1e300), TVRMBox2d()})
        search(query);
    file.Clear();
    EXPECT_TRUE(file.Near(Box(0, 0, 1e5, 1e5), tol).empty());
}

}  // namespace
