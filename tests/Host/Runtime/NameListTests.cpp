/*
 * Checks name lookup under two rules of equality. The sorted list, CompareText, SameText and the
 * string-keyed hash treat names differing only in case as one, while KeptText tells them apart and
 * returns one address per text. The list is filled through Add and then read by position, Find and
 * IndexOf, which pins its order as well as its lookup.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Host/Runtime/CorvaHashUtils.h"
#include "Host/Runtime/KeptText.h"
#include "Host/Runtime/NameList.h"

namespace {

TEST(SortedNameListTest, CaseInsensitiveSortedFirstWins)
{
    TSortedNameList<int> list;
    EXPECT_TRUE(list.Add("TQTKWallVolume", 1));
    EXPECT_TRUE(list.Add("TQTKBeamVolume", 2));
    EXPECT_FALSE(list.Add("tqtkwallvolume", 3)) << "second registration ignored";
    EXPECT_TRUE(list.Add("TQTKColumnVolume", 4));
    ASSERT_EQ(list.Count(), 3);
    // Positions follow the sorted order, not the order of adding: Beam 0, Column 1, Wall 2.
    EXPECT_EQ(list[0].first, "TQTKBeamVolume");
    EXPECT_EQ(list[2].first, "TQTKWallVolume");
    ASSERT_NE(list.Find("TQTKWALLVOLUME"), nullptr);
    // Still 1: the refused Add did not overwrite the value with 3.
    EXPECT_EQ(*list.Find("TQTKWALLVOLUME"), 1);
    EXPECT_EQ(list.Find(""), nullptr);
    EXPECT_EQ(list.Find("TQTKWallVolum"), nullptr);
    EXPECT_EQ(list.IndexOf("tqtkcolumnvolume"), 1);
}

TEST(SortedNameListTest, CompareTextOrdersIgnoringCase)
{
    EXPECT_EQ(CompareText("abc", "ABC"), 0);
    // Comparing raw bytes would give the opposite sign, as 'a' (97) lies above 'A' (65).
    EXPECT_LT(CompareText("ab", "ABC"), 0);
    EXPECT_GT(CompareText("b", "A"), 0);
    EXPECT_TRUE(SameText("Material", "MATERIAL"));
    EXPECT_FALSE(SameText("混凝土", "混凝"));
}

// Kept texts are byte for byte (unlike the name lists, letter case counts), one address per
// text from whichever thread asks first.
TEST(KeptTextTest, OneAddressPerTextFromEveryThread)
{
    const std::string* volume = KeptText("TJ");
    EXPECT_EQ(*volume, "TJ");
    // A text built at run time yields the same pointer, so content decides.
    EXPECT_EQ(KeptText(std::string("T") + "J"), volume);
    EXPECT_NE(KeptText("tj"), volume);
    EXPECT_EQ(*KeptText(""), "");
    EXPECT_EQ(*KeptText("扣门窗洞口"), "扣门窗洞口");
    std::vector<const std::string*> seen(4);
    std::vector<std::thread> threads;
    // Threads 0 and 2 ask for one text, 1 and 3 for another; each writes its own element, so no
    // lock is needed.
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&seen, t] { seen[t] = KeptText("kept by thread " + std::to_string(t % 2)); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(seen[0], seen[2]);
    EXPECT_EQ(seen[1], seen[3]);
    EXPECT_NE(seen[0], seen[1]);
}

TEST(HashUtilsTest, StringKeysIgnoreCase)
{
    TStrKeyStrHash h;
    h.emplace("Area", "1");
    EXPECT_EQ(h.count("AREA"), 1u);
    EXPECT_EQ(h.find("area")->second, "1");
}

}  // namespace
