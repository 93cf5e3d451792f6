#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "Host/Runtime/IdTable.h"

namespace {

// The two kinds of value the tables keep: bits (the pair answers, the visited ids) and owned
// blocks (the per-record data), each at its own fill.
struct TBits {
    using TTable = TIdTable<std::uint16_t, 3>;
    static std::uint16_t Make(int k) { return static_cast<std::uint16_t>(k % 65535 + 1); }
    static int Read(const std::uint16_t& v) { return v; }
};
struct TBlocks {
    using TTable = TIdTable<std::unique_ptr<int>, 2>;
    static std::unique_ptr<int> Make(int k) { return std::make_unique<int>(k % 65535 + 1); }
    static int Read(const std::unique_ptr<int>& v) { return *v; }
};

struct TCase {
    const char* name;
    std::vector<int> ids;
    int step;      // every step-th id is taken out
    bool reverse;  // taken last id first
};

std::vector<int> ShardIds(int count)
{
    std::vector<int> ids;
    for (int k = 0; k < count; ++k)
        ids.push_back((k % 2 ? -64 : 64) * (k / 2 + 1));
    return ids;
}

// Ids sharing runs of slots, taken out in any order: every other id keeps its value, a taken id
// is gone (taking it again gives nothing) and can be added again.
template <class T>
void TakeOutAndAddBack(const TCase& c)
{
    SCOPED_TRACE(c.name);
    typename T::TTable table;
    for (size_t k = 0; k < c.ids.size(); ++k)
        table.Add(c.ids[k], T::Make(static_cast<int>(k)));
    ASSERT_EQ(table.Count(), c.ids.size());
    std::vector<size_t> taken;
    for (size_t k = 0; k < c.ids.size(); k += static_cast<size_t>(c.step))
        taken.push_back(k);
    if (c.reverse)
        std::reverse(taken.begin(), taken.end());
    for (const size_t k : taken) {
        const auto out = table.Take(c.ids[k]);
        ASSERT_TRUE(out) << c.ids[k];
        EXPECT_EQ(T::Read(out), T::Read(T::Make(static_cast<int>(k)))) << c.ids[k];
        EXPECT_FALSE(table.Take(c.ids[k])) << c.ids[k];
    }
    EXPECT_EQ(table.Count(), c.ids.size() - taken.size());
    for (size_t k = 0; k < c.ids.size(); ++k) {
        const auto* kept = table.Find(c.ids[k]);
        if (k % static_cast<size_t>(c.step) == 0) {
            EXPECT_EQ(kept, nullptr) << c.ids[k];
        } else {
            ASSERT_NE(kept, nullptr) << c.ids[k];
            EXPECT_EQ(T::Read(*kept), T::Read(T::Make(static_cast<int>(k)))) << c.ids[k];
        }
    }
    for (const size_t k : taken)
        table.Add(c.ids[k], T::Make(static_cast<int>(k) + 7));
    for (size_t k = 0; k < c.ids.size(); ++k) {
        const auto* kept = table.Find(c.ids[k]);
        ASSERT_NE(kept, nullptr) << c.ids[k];
        EXPECT_EQ(T::Read(*kept), T::Read(T::Make(static_cast<int>(k) + (k % static_cast<size_t>(c.step) ? 0 : 7))));
    }
}

const TCase kCases[] = {
    {"few", {3, 1, 4, 0, 5}, 2, false},
    {"a shard's ids, every other", ShardIds(3000), 2, false},
    {"a shard's ids, every third back", ShardIds(3000), 3, true},
    {"all", ShardIds(700), 1, false},
    {"all back", ShardIds(700), 1, true},
    {"the extremes", {INT_MIN, INT_MAX, -1, 0, 1, INT_MIN + 1, INT_MAX - 1}, 2, true},
};

TEST(IdTableTest, BitsTakenOutLeaveTheOthers)
{
    for (const TCase& c : kCases)
        TakeOutAndAddBack<TBits>(c);
}

TEST(IdTableTest, BlocksTakenOutLeaveTheOthers)
{
    for (const TCase& c : kCases)
        TakeOutAndAddBack<TBlocks>(c);
}

// An empty table finds nothing and takes nothing; one made with room for some ids keeps them
// where they were first put until more come.
TEST(IdTableTest, EmptyAndMadeWithRoom)
{
    TBlocks::TTable empty;
    EXPECT_EQ(empty.Find(0), nullptr);
    EXPECT_FALSE(empty.Take(0));
    for (const size_t room : {size_t{1}, size_t{5}, size_t{24}, size_t{1000}}) {
        TBits::TTable bits(room);
        TBlocks::TTable blocks(room);
        const std::uint16_t* firstBits = &bits.Add(-1, 1);
        const std::unique_ptr<int>* firstBlock = &blocks.Add(-1, TBlocks::Make(1));
        for (int id = 1; id < static_cast<int>(room); ++id) {
            bits.Add(id * 64, 1);
            blocks.Add(id * 64, TBlocks::Make(id));
        }
        EXPECT_EQ(bits.Find(-1), firstBits) << room;
        EXPECT_EQ(blocks.Find(-1), firstBlock) << room;
    }
}

}  // namespace
