#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "Geometry2dTestUtils.h"
#include "Host/VRM/Geometry2d/VRMBooleanMemo.h"

namespace {

// The chord ring of a round column: n facets, counter-clockwise.
TVRMMultiPolygon2d Chords(double r, int n)
{
    std::vector<TVRMPoint2d> ring;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * std::numbers::pi * k / n;
        ring.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return SetOf({TVRMPolygon2d(ring)});
}

std::unique_ptr<TVRMMultiPolygon2d> Find(TVRMBooleanMemo& memo, int op, const TVRMMultiPolygon2d& a,
                                         const TVRMMultiPolygon2d* b, std::vector<int>* list = nullptr)
{
    return memo.Find(TVRMBooleanMemo::Key(op, a, b, list != nullptr), op, a, b, list);
}

void Keep(TVRMBooleanMemo& memo, int op, const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d* b,
          const TVRMMultiPolygon2d& result, const std::vector<int>* list = nullptr)
{
    memo.Keep(TVRMBooleanMemo::Key(op, a, b, list != nullptr), op, a, b, result, list);
}

}  // namespace

// A kept answer is found again only for the operation and operands kept, equal in every field:
// any bit of a coordinate or radius, an arc kind, the cleaning mark, the item kind, the ring
// order, the second operand or the asking for a list tells two questions apart. What is found is
// the answer kept, ring for ring with its arcs, item kinds and cleaning.
TEST(BooleanMemo, FindsOnlyTheOperandsKeptBitForBit)
{
    const TVRMMultiPolygon2d x = Chords(300, 72), y = BoxSet(0.0, -500, 100, 500);
    const auto twoRings = [](bool swapped) {
        const TVRMPolygon2d a = Box2d(0, 0, 10, 10), b = Box2d(20, 0, 30, 10);
        return swapped ? SetOf({b, a}) : SetOf({a, b});
    };
    TVRMMultiPolygon2d normalized = x;
    ASSERT_TRUE(normalized.Items()[0].Normalize());
    TVRMMultiPolygon2d arc = x;
    arc.Items()[0].Vertices()[0].kind = CVRMArcKindCCW;
    arc.Items()[0].Vertices()[0].radius = 300;
    TVRMMultiPolygon2d radius = x;
    radius.Items()[0].Vertices()[5].radius = 300;  // a radius left on a straight edge
    const TVRMMultiPolygon2d minusZero = BoxSet(-0.0, -500, 100, 500);
    TVRMMultiPolygon2d nudged = y;
    nudged.Items()[0].Vertices()[2].pt.x = std::nextafter(100.0, 200.0);
    const TVRMMultiPolygon2d rectangle = SetOf({TVRMRectangle2d({50, 0}, 50, 500)});
    // A ring of an odd count: its last point is read apart from the pairs before it.
    const TVRMMultiPolygon2d odd = Chords(300, 5);
    TVRMMultiPolygon2d oddLastNudged = odd, oddLastArc = odd;
    TVRMVertex2d& last = oddLastNudged.Items()[0].Vertices()[4];
    last.pt.y = std::nextafter(last.pt.y, 0.0);
    oddLastArc.Items()[0].Vertices()[4].kind = CVRMArcKindCW;
    ASSERT_EQ(rectangle.GetItems(0).Vertices(), y.GetItems(0).Vertices());

    TVRMMultiPolygon2d kept = BoxSet(1, 2, 3, 4);
    ASSERT_TRUE(kept.Items()[0].Normalize());
    kept.Add(TVRMPolygon2d::CreateCircle({5, 5}, 1, true));
    kept.Add(TVRMRectangle2d({9, 9}, 1, 2, 0.5));
    TVRMBooleanMemo memo(16, 1 << 12);
    Keep(memo, 1, x, &y, kept);
    Keep(memo, 1, twoRings(false), &y, kept);
    Keep(memo, 2, x, nullptr, kept);
    Keep(memo, 1, odd, &y, kept);

    const struct {
        const char* name;
        int op;
        TVRMMultiPolygon2d a;
        const TVRMMultiPolygon2d* b;
        bool withList, found;
    } cases[] = {
        {"the same operands", 1, x, &y, false, true},
        {"minus zero for zero", 1, x, &minusZero, false, false},
        {"the next double", 1, x, &nudged, false, false},
        {"an arc on the same points", 1, arc, &y, false, false},
        {"a radius on a straight edge", 1, radius, &y, false, false},
        {"marked clean", 1, normalized, &y, false, false},
        {"a rectangle item on the same points", 1, x, &rectangle, false, false},
        {"another operation", 3, x, &y, false, false},
        {"a list asked for", 1, x, &y, true, false},
        {"without the second operand", 1, x, nullptr, false, false},
        {"the operands swapped", 1, y, &x, false, false},
        {"two rings kept", 1, twoRings(false), &y, false, true},
        {"the rings swapped", 1, twoRings(true), &y, false, false},
        {"one operand kept", 2, x, nullptr, false, true},
        {"one operand kept, asked with two", 2, x, &y, false, false},
        {"a ring of an odd count", 1, odd, &y, false, true},
        {"its last point the next double", 1, oddLastNudged, &y, false, false},
        {"an arc kind on its last point", 1, oddLastArc, &y, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> list;
        const std::unique_ptr<TVRMMultiPolygon2d> found = Find(memo, c.op, c.a, c.b, c.withList ? &list : nullptr);
        EXPECT_EQ(found != nullptr, c.found);
        if (!found)
            continue;
        ASSERT_EQ(found->GetCount(), kept.GetCount());
        for (int k = 0; k < kept.GetCount(); ++k) {
            const TVRMPolygon2d &r = found->GetItems(k), &s = kept.GetItems(k);
            EXPECT_EQ(r.Vertices(), s.Vertices());
            EXPECT_EQ(r.ItemKind(), s.ItemKind());
            EXPECT_EQ(r.IsNormalized(), s.IsNormalized());
        }
    }
}

// The list kept with an answer comes back as it was (negative codes, an odd count, none); the
// oldest entries make room, but one found again since it was kept goes round once more; the vertex
// bound holds, and a boolean over a quarter of it is not kept.
TEST(BooleanMemo, KeepsListsAndStaysWithinItsBounds)
{
    const TVRMMultiPolygon2d y = BoxSet(-50, -50, 50, 50);
    const auto x = [](int i) { return BoxSet(i, 0, i + 10, 10); };
    {
        TVRMBooleanMemo memo(8, 1 << 12);
        const std::vector<std::vector<int>> lists{{0, -1, 2, -3, 7}, {-2147483647 - 1, 2147483647}, {}};
        for (size_t i = 0; i < lists.size(); ++i)
            Keep(memo, 1, x(static_cast<int>(i)), &y, x(static_cast<int>(i)), &lists[i]);
        for (size_t i = 0; i < lists.size(); ++i) {
            std::vector<int> back{42};
            ASSERT_NE(Find(memo, 1, x(static_cast<int>(i)), &y, &back), nullptr);
            EXPECT_EQ(back, lists[i]);
        }
    }
    {
        TVRMBooleanMemo memo(4, 1 << 12);
        for (int i = 0; i < 4; ++i)
            Keep(memo, 1, x(i), &y, x(i));
        ASSERT_NE(Find(memo, 1, x(0), &y), nullptr);
        Keep(memo, 1, x(4), &y, x(4));  // x(1) makes room: x(0) was found again
        EXPECT_EQ(memo.Size(), 4U);
        EXPECT_NE(Find(memo, 1, x(0), &y), nullptr);
        EXPECT_EQ(Find(memo, 1, x(1), &y), nullptr);
        for (int i = 2; i <= 4; ++i)
            EXPECT_NE(Find(memo, 1, x(i), &y), nullptr) << i;
    }
    for (const bool given : {false, true}) {
        // Many answers through a small table, in cells of its own or in room given to it with any
        // content: each one kept last is found, the one before them not.
        std::vector<uint64_t> room(TVRMBooleanMemo::CellBytes(8) / sizeof(uint64_t), ~uint64_t{0});
        TVRMBooleanMemo memo(8, 1 << 12, given ? room.data() : nullptr);
        for (int i = 0; i < 1000; ++i)
            Keep(memo, 1, x(i), &y, x(i));
        EXPECT_EQ(memo.Size(), 8U);
        EXPECT_EQ(Find(memo, 1, x(991), &y), nullptr);
        for (int i = 992; i < 1000; ++i)
            EXPECT_NE(Find(memo, 1, x(i), &y), nullptr) << i << given;
    }
    {
        TVRMBooleanMemo memo(100, 64);  // an entry here holds 12 vertices: five fit
        for (int i = 0; i < 6; ++i)
            Keep(memo, 1, x(i), &y, x(i));
        EXPECT_EQ(memo.Size(), 5U);
        EXPECT_EQ(memo.Points(), 60U);
        EXPECT_EQ(Find(memo, 1, x(0), &y), nullptr);
        EXPECT_NE(Find(memo, 1, x(5), &y), nullptr);
        const TVRMMultiPolygon2d large = Chords(1000, 16);  // 16 + 4 + 4 vertices: over a quarter
        Keep(memo, 1, large, &y, y);
        EXPECT_EQ(Find(memo, 1, large, &y), nullptr);
        EXPECT_EQ(memo.Size(), 5U);
    }
}

// The two steps of a memo shared under a lock (CopyAnswer and Answer, Pack and Insert) find what
// Find finds and keep what Keep keeps, an answer copied counting as found; the blocks of the entries
// an insertion pushes out or replaces are handed back to the caller.
TEST(BooleanMemo, FindsAndKeepsInTwoStepsAsInOne)
{
    const TVRMMultiPolygon2d y = BoxSet(-50, -50, 50, 50);
    const auto x = [](int i) { return BoxSet(i, 0, i + 10, 10); };
    const auto key = [&](int i) { return TVRMBooleanMemo::Key(1, x(i), &y); };
    TVRMBooleanMemo memo(4, 1 << 12);
    std::vector<std::vector<uint64_t>> released;
    const auto insert = [&](int i) {
        TVRMBooleanMemo::TPacked packed = memo.Pack(1, x(i), &y, x(i + 100));
        ASSERT_FALSE(packed.words.empty());
        memo.Insert(key(i), std::move(packed), &released);
    };
    for (int i = 0; i < 4; ++i)
        insert(i);
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(memo.Points(), 4U * 12U);

    std::vector<uint64_t> words;
    ASSERT_TRUE(memo.CopyAnswer(key(0), 1, x(0), &y, false, words));
    const std::unique_ptr<TVRMMultiPolygon2d> found = TVRMBooleanMemo::Answer(words);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetItems(0).Vertices(), x(100).GetItems(0).Vertices());
    EXPECT_FALSE(memo.CopyAnswer(key(1), 1, x(0), &y, false, words));  // other operands under the key
    EXPECT_FALSE(memo.CopyAnswer(key(0), 2, x(0), &y, false, words));  // another operation
    EXPECT_FALSE(memo.CopyAnswer(key(0), 1, x(0), nullptr, false, words));
    EXPECT_FALSE(memo.CopyAnswer(key(0), 1, x(0), &y, true, words));  // a list asked for
    EXPECT_FALSE(memo.CopyAnswer(key(9), 1, x(9), &y, false, words));

    insert(4);  // x(1) makes room: x(0) was found
    EXPECT_EQ(released.size(), 1U);
    EXPECT_EQ(Find(memo, 1, x(1), &y), nullptr);
    for (const int i : {0, 2, 3, 4})
        EXPECT_NE(Find(memo, 1, x(i), &y), nullptr) << i;
    insert(2);  // kept again: the entry it replaces is handed back
    EXPECT_EQ(released.size(), 2U);
    EXPECT_EQ(memo.Size(), 4U);
    EXPECT_EQ(memo.Points(), 4U * 12U);
    EXPECT_NE(Find(memo, 1, x(2), &y), nullptr);

    // With a list: both come back.
    const std::vector<int> list{3, -4, 5};
    memo.Insert(TVRMBooleanMemo::Key(1, x(7), &y, true), memo.Pack(1, x(7), &y, x(8), &list));
    ASSERT_TRUE(memo.CopyAnswer(TVRMBooleanMemo::Key(1, x(7), &y, true), 1, x(7), &y, true, words));
    std::vector<int> back;
    const std::unique_ptr<TVRMMultiPolygon2d> withList = TVRMBooleanMemo::Answer(words, &back);
    ASSERT_NE(withList, nullptr);
    EXPECT_EQ(withList->GetItems(0).Vertices(), x(8).GetItems(0).Vertices());
    EXPECT_EQ(back, list);

    const TVRMBooleanMemo small(100, 64);
    EXPECT_TRUE(small.Pack(1, Chords(1000, 16), &y, y).words.empty());  // over a quarter of its bound
}
