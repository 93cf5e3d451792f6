// The box query: closed boxes, touching within the tolerance, ids ascending.
#include <algorithm>
#include <random>
#include <thread>

#include "Host/ElementModel/QTKBoxService.h"
#include "tests/Host/ElementModel/ElementModelTestUtils.h"

namespace {

// Checks the box query of TQTKBoxService against answers worked out by hand and against a plain
// pairwise overlap test. Boxes paired with ids go into a service, and a query must give back the
// ids of the boxes it meets, in ascending order. The larger sets, random or patterned, go through
// ExpectPairwiseAnswers, which takes IsBox3dIntersectant as the reference. The last tests reach a
// service through an activated model and the shared runtime options, and query one service from
// several threads.
TVRMBox3d Box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return TVRMBox3d({x0, y0, z0}, {x1, y1, z1});
}

// Each query finds what the pairwise test finds, ascending.
void ExpectPairwiseAnswers(const TQTKBoxService& service, const std::vector<std::pair<int, TVRMBox3d>>& items,
                           const std::vector<TVRMBox3d>& queries)
{
    for (const TVRMBox3d& query : queries) {
        std::vector<int> expected;
        for (const auto& [id, box] : items)
            if (IsBox3dIntersectant(box, query, 1))
                expected.push_back(id);
        // The scan collects ids in the order of the items, so they have to be sorted before they
        // can equal the service's ascending answer.
        std::sort(expected.begin(), expected.end());
        // Comparing whole vectors catches a missing id, a repeated one and a wrong order alike. On
        // a failure ASSERT_EQ leaves only this helper, so the calling test goes on with its next
        // count or thread setting.
        ASSERT_EQ(service.Query(query, 1), expected) << query.min.x << " " << query.min.y << " " << query.min.z;
    }
}

TEST(BoxService, BoxesMeetWhenTheyTouchWithinTheTolerance)
{
    const TVRMBox3d unit = Box(0, 0, 0, 1, 1, 1);
    struct Case {
        TVRMBox3d other;
        bool meets;
    };
    // The unit box ends at 1, so the second and third cases leave gaps of 0.001 and 0.002. The
    // argument 1 passed below is therefore not a distance in box units. The box open above z = 2
    // misses by a whole unit, while the infinite one starts exactly at z = 1 and touches.
    const Case cases[] = {
        {Box(1, 0, 0, 2, 1, 1), true},                                                  // a shared face
        {Box(1.001, 0, 0, 2, 1, 1), true},                                              // a gap within the tolerance
        {Box(1.002, 0, 0, 2, 1, 1), false},                                             // beyond it
        {Box(0.5, 0.5, 0.5, 3, 3, 3), true},                                            // overlap
        {Box(0.2, 0.2, 0.2, 0.8, 0.8, 0.8), true},                                      // inside
        {Box(-CVRMMaxInt, -CVRMMaxInt, 2, CVRMMaxInt, CVRMMaxInt, CVRMMaxInt), false},  // open above z = 2
        {Box(-HUGE_VAL, -HUGE_VAL, 1, HUGE_VAL, HUGE_VAL, HUGE_VAL), true},
    };
    std::vector<std::pair<int, TVRMBox3d>> items{{1, unit}};
    TQTKBoxService service(items);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.other.min.x << " " << c.other.min.z);
        // Meeting is symmetric, so both argument orders must agree before the service is asked the
        // same question.
        EXPECT_EQ(IsBox3dIntersectant(unit, c.other, 1), c.meets);
        EXPECT_EQ(IsBox3dIntersectant(c.other, unit, 1), c.meets);
        EXPECT_EQ(service.Query(c.other, 1), c.meets ? std::vector<int>{1} : std::vector<int>{});
    }
}

TEST(BoxService, QueryReturnsIdsAscendingWithoutRepeats)
{
    const std::vector<std::pair<int, TVRMBox3d>> items{
        {42, Box(0, 0, 0, 10, 10, 10)},   {7, Box(10, 0, 0, 20, 10, 10)},
        {19, Box(5, 5, 5, 6, 6, 6)},      {3, Box(100, 0, 0, 110, 10, 10)},
        {8, Box(-10, -10, 10, 0, 0, 20)}, {5, Box(1, 1, 1, 0, 0, 0)},  // invalid: left out
    };
    const TQTKBoxService service(items);
    EXPECT_EQ(service.GetCount(), 5);
    // Box 7 shares the face x = 10, box 19 lies inside, and box 8 touches only at the corner (0,
    // 0, 10). Box 3 starts at x = 100 and stays out.
    EXPECT_EQ(service.Query(Box(0, 0, 0, 10, 10, 10)), (std::vector<int>{7, 8, 19, 42}));
    EXPECT_EQ(service.Query(TVRMBox3d::Open()), (std::vector<int>{3, 7, 8, 19, 42}));
    EXPECT_TRUE(service.Query(Box(50, 50, 50, 60, 60, 60)).empty());
    EXPECT_TRUE(service.Query(TVRMBox3d()).empty());  // an invalid query box meets nothing
}

TEST(BoxService, QueryOverManyBoxesAgreesWithThePairwiseTest)
{
    // Enough boxes for a tree of several levels: walls along a grid, each
    // touching its neighbours, and scattered small and large boxes.
    std::mt19937 random(7);
    // The seed is fixed, but the standard leaves the distributions' algorithm and the order of
    // evaluating arguments open, so the boxes can differ between toolchains. The expected answers
    // come from the same items, so no literal depends on them.
    std::uniform_real_distribution<double> at(0.0, 100000.0), size(1.0, 5000.0);
    std::vector<std::pair<int, TVRMBox3d>> items;
    // Wall ids leave remainder 1 when divided by 3 and the scattered boxes below leave remainder
    // 2, so the 3100 ids never collide.
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j)
            items.emplace_back(3 * (i * 40 + j) + 1,
                               Box(i * 2500.0, j * 2500.0, 0, (i + 1) * 2500.0, j * 2500.0 + 200, 3000));
    for (int k = 0; k < 1500; ++k) {
        const double x = at(random), y = at(random), z = at(random) / 50;
        items.emplace_back(3 * k + 2, Box(x, y, z, x + size(random), y + size(random), z + size(random) / 5));
    }
    std::vector<TVRMBox3d> queries;
    // Every seventh stored box is asked for again, so these queries must at least find the box
    // they were copied from.
    for (size_t k = 0; k < items.size(); k += 7)
        queries.push_back(items[k].second);
    for (int k = 0; k < 50; ++k) {
        const double x = at(random), y = at(random);
        queries.push_back(Box(x, y, 0, x + 4 * size(random), y + 4 * size(random), 3000));
    }
    queries.push_back(Box(-CVRMMaxInt, -CVRMMaxInt, 1500, CVRMMaxInt, CVRMMaxInt, 1500));  // a plane across all
    // Laid out on one thread and on several.
    for (const size_t threads : {1, 4}) {
        SCOPED_TRACE(threads);
        const TQTKBoxService service(items, threads);
        EXPECT_EQ(service.GetCount(), static_cast<int>(items.size()));
        ExpectPairwiseAnswers(service, items, queries);
    }
}

TEST(BoxService, QueryAgreesWithThePairwiseTestForAnyCount)
{
    // Counts about the powers of the fan-out (8) leave short runs at the ends of the levels; many
    // boxes share a centre, and some are points.
    for (const int count : {1, 2, 7, 8, 9, 63, 64, 65, 200, 513}) {
        SCOPED_TRACE(count);
        std::vector<std::pair<int, TVRMBox3d>> items;
        // Ids run down from count to 1, so an answer left in input order would fail. Where i is a
        // multiple of 4 the size is 0 and the box is a point. The pattern repeats after 420 items,
        // so with 513 some boxes are identical under different ids.
        for (int i = 0; i < count; ++i) {
            const double x = (i % 5) * 1000.0, y = (i % 3) * 700.0, z = (i % 7 == 0) ? 0.0 : 3300.0 * (i % 2);
            const double size = i % 4 == 0 ? 0.0 : 400.0 * (i % 3 + 1);
            items.emplace_back(count - i, Box(x, y, z, x + size, y + size, z + size));
        }
        const TQTKBoxService service(items);
        EXPECT_EQ(service.GetCount(), count);
        // The second query touches the origin with its far corner only, and the third ends exactly
        // at x = 1000, where a column of boxes begins.
        std::vector<TVRMBox3d> queries{TVRMBox3d::Open(), Box(-1, -1, -1, 0, 0, 0), Box(999, 0, 0, 1000, 5000, 5000)};
        for (const auto& item : items)
            queries.push_back(item.second);
        ExpectPairwiseAnswers(service, items, queries);
    }
}

TEST(BoxService, ModelElementsThroughTheRuntimeOptions)
{
    // Two walls meeting at a corner, a slab on them and a column away from them.
    const auto model = LoadElements(
        R"({"id": 5, "type": 0, "props": {"Thickness": 200, "BottomElev": 0, "TopElev": 2880},
            "shape": {"kind": "line", "start": [0, 0], "end": [4000, 0]}},
           {"id": 3, "type": 0, "props": {"Thickness": 200, "BottomElev": 0, "TopElev": 2880},
            "shape": {"kind": "line", "start": [0, 0], "end": [0, 4000]}},
           {"id": 9, "type": 19, "props": {"Thickness": 120, "TopElev": 3000},
            "shape": {"kind": "face", "outline": [[0, 0], [4000, 0], [4000, 4000], [0, 4000]]}},
           {"id": 1, "type": 25, "props": {"BottomElev": 0, "TopElev": 3000},
            "shape": {"kind": "point", "insertPt": [8000, 8000], "size": [400, 400]}})");
    // Activating the model puts its box service into the runtime options, which TQTKBoxServiceOp
    // relies on below.
    model->Activate();
    const IQTKBoxService* service = GetQTKModelRuntimeOptions().GetBoxService();
    ASSERT_EQ(service, model->GetBoxService());
    // The slab's box touches the walls' tops: all three, the slab itself included, ascending.
    EXPECT_EQ(service->Query(model->FindElement(9)->GetBox(), 1), (std::vector<int>{3, 5, 9}));
    // Only elements of type 0 are wanted, so the slab, type 19, drops out of its own query and the
    // two walls remain.
    const int walls[] = {0};
    const auto found =
        TQTKBoxServiceOp::GetBoxIntersectEDOs(model->GetElementTable(), model->FindElement(9)->GetBox(), walls);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->GetIndexKey(), 3);
    EXPECT_EQ(found[1]->GetIndexKey(), 5);
    // An empty type list filters nothing: the open box returns all four elements.
    EXPECT_EQ(TQTKBoxServiceOp::GetBoxIntersectEDOs(model->GetElementTable(), TVRMBox3d::Open(), {}).size(), 4u);
    // With no service set, the operation answers with an empty list instead of failing.
    GetQTKModelRuntimeOptions().SetBoxService(nullptr);
    EXPECT_TRUE(TQTKBoxServiceOp::GetBoxIntersectEDOs(model->GetElementTable(), TVRMBox3d::Open(), {}).empty());
}

TEST(BoxService, ConcurrentQueriesAgree)
{
    std::vector<std::pair<int, TVRMBox3d>> items;
    for (int i = 0; i < 2000; ++i)
        items.emplace_back(i + 1, Box(i * 10.0, 0, 0, i * 10.0 + 10, 10, 10));
    const TQTKBoxService service(items);
    // Box i spans 10i to 10i + 10, so the query from 95 to 205 meets i = 9 through i = 20.
    const std::vector<int> expected = service.Query(Box(95, 0, 0, 205, 1, 1));
    ASSERT_EQ(expected.size(), 12u);  // boxes from x 90 to x 210
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int k = 0; k < 500; ++k)
                if (service.Query(Box(95, 0, 0, 205, 1, 1)) != expected)
                    ++mismatches;
        });
    // The threads use the service, the expected ids and the counter by reference, so they must be
    // joined before the count is read and those locals go away.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
