/*
 * Checks how pairs of line elements, each an axis with a width, are classified where they meet.
 * Info turns an axis and a width into a test element, and the geometric tests feed such elements
 * to IntersectShape, IsIntersect, IsIntersectAtEnds, GetConnectedEdos and GetJunctionPoint. The
 * main test is driven by a table of axis pairs with the code expected for either argument order,
 * and it also holds the one-end and both-ends queries to the same answers. The last test covers
 * the lookup of connected ids by element key and uses no geometry.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "LineTestModel.h"

using namespace LineTest;

namespace {

// One pair of axes with their widths; ab is the code expected from IntersectShape(a, b) and ba the
// one from IntersectShape(b, a), which differ whenever the two play different parts, as stem and
// through element do.
struct TKindCase {
    const char* name;
    TVRMCustomLine2d a;
    double wa;
    TVRMCustomLine2d b;
    double wb;
    int ab;
    int ba;
};

Ref<TTestLineEdo> Info(int id, const TVRMCustomLine2d& axis, double width)
{
    // Half the width as the last value centres the band on the axis: width 200 reaches 100 to
    // either side.
    return MakeRef<TTestLineEdo>(TElement{id, axis, width, width / 2});
}

// Mirrored code of (B, A) allowed for a code of (A, B).
bool IsMirror(int ab, int ba)
{
    // The relation is symmetric, so a pair added under one case must be added under its partner
    // too: 5 accepts 13, and 13 accepts 5. Several codes have more than one partner because the
    // mirrored code also depends on how the other element ends, so this is a looser check than the
    // exact codes in the table. A code outside 0 to 15 matches nothing.
    switch (ab) {
        case 0:
            return ba == 0;
        case 1:
        case 2:
        case 3:
            return ba >= 1 && ba <= 3;
        case 5:
        case 6:
            return ba == 7 || ba == 13 || ba == 14;
        case 7:
            return ba == 5 || ba == 6 || ba == 11;
        case 8:
            return ba == 10;
        case 9:
            return ba == 9;
        case 10:
            return ba == 8;
        case 11:
            return ba == 7;
        case 12:
            return ba == 4;
        case 4:
            return ba == 12;
        case 13:
        case 14:
            return ba == 5 || ba == 6;
        case 15:
            return ba == 15;
        default:
            return false;
    }
}

}  // namespace

TEST(JunctionKind, CodesOfBothArgumentOrders)
{
    // Expected codes follow from the bands, not the axes alone. A stem ending at 4900 meets an
    // element of width 200 on x = 5000, whose band starts at 4900, and gets 6 just as if drawn to
    // the axis. Moved to x = 5150, that band starts at 5050, 50 past A's end at 5000, and the code
    // is 0. The stub from y = -60 to 60 has both ends within the 120 half width of B, hence 3.
    const TKindCase cases[] = {
        {"L at A's end", Seg(0, 0, 5000, 0), 200, Seg(5000, 0, 5000, 3000), 200, 2, 1},
        {"L at both starts", Seg(0, 0, 5000, 0), 200, Seg(0, 0, 0, 3000), 200, 1, 1},
        {"T, A the stem", Seg(0, 0, 5000, 0), 200, Seg(5000, -2000, 5000, 2000), 200, 6, 7},
        {"T, stem drawn to the face", Seg(0, 0, 4900, 0), 200, Seg(5000, -2000, 5000, 2000), 200, 6, 7},
        {"X, A narrower", Seg(0, 0, 5000, 0), 200, Seg(2500, -2000, 2500, 2000), 300, 8, 10},
        {"X, equal", Seg(0, 0, 5000, 0), 200, Seg(2500, -2000, 2500, 2000), 200, 9, 9},
        {"overshoot at A's start", Seg(-150, 0, 5000, 0), 200, Seg(0, 0, 0, 3000), 200, 13, 5},
        {"overshoot at A's end", Seg(0, 0, 5150, 0), 200, Seg(5000, 0, 5000, 3000), 200, 14, 5},
        {"collinear continuation", Seg(0, 0, 5000, 0), 200, Seg(5000, 0, 8000, 0), 200, 2, 1},
        {"parallel overlap, equal", Seg(0, 0, 5000, 0), 200, Seg(3000, 0, 8000, 0), 200, 15, 15},
        {"parallel overlap, A narrower", Seg(0, 0, 5000, 0), 120, Seg(3000, 0, 8000, 0), 240, 12, 4},
        {"A inside B's band", Seg(2450, -50, 2450, 50), 200, Seg(0, 0, 5000, 0), 200, 11, 7},
        {"stub across an end", Seg(5000, -60, 5000, 60), 200, Seg(0, 0, 5000, 0), 240, 3, 2},
        {"parallel apart", Seg(0, 0, 5000, 0), 200, Seg(0, 1000, 5000, 1000), 200, 0, 0},
        {"side by side, touching", Seg(0, 0, 5000, 0), 200, Seg(0, 200, 5000, 200), 200, 0, 0},
        // A stops at the face of B (and of the wall B meets end to end there): B's end lies
        // short of A's band by half B's width, and they meet as if A were drawn to B's axis.
        {"stem or L drawn to the face at an end", Seg(5000, 100, 5000, 3000), 200, Seg(0, 0, 5000, 0), 200, 1, 2},
        {"stopping short of the face at an end", Seg(5000, 150, 5000, 3000), 200, Seg(0, 0, 5000, 0), 200, 0, 0},
        {"passing beyond an end", Seg(0, 0, 5000, 0), 200, Seg(5150, -2000, 5150, 2000), 200, 0, 0},
        {"skew L", Seg(0, 0, 5000, 0), 240, Seg(5000, 0, 6500, 2598.0762), 240, 2, 1},
        {"arc meeting a line", Seg(0, 0, 5000, 0), 240, TVRMCustomLine2d({5000, 0}, {2000, 3000}, 3000, 1), 240, 2, 1},
    };
    for (const TKindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Ref<TTestLineEdo> a = Info(1, c.a, c.wa);
        const Ref<TTestLineEdo> b = Info(2, c.b, c.wb);
        EXPECT_EQ(IntersectShape(a.get(), b.get()), c.ab);
        EXPECT_EQ(IntersectShape(b.get(), a.get()), c.ba);
        // Tests the table itself, since both arguments are expected values: a new row with an
        // impossible pair of codes fails here.
        EXPECT_TRUE(IsMirror(c.ab, c.ba));
        // The third argument masks the code: with 3, a 6 becomes 2, a 13 becomes 1 and an 8
        // becomes 0.
        EXPECT_EQ(IntersectShape(a.get(), b.get(), 3), c.ab & 3);
        // Both ends answered at once are each end answered alone, either way round.
        for (const auto& [p, q] :
             {std::pair<IQTKLineEdoInfo*, IQTKLineEdoInfo*>{a.get(), b.get()}, {b.get(), a.get()}}) {
            TQTKEndMeeting atStart, atEnd;
            IsIntersectAtEnds(p, q, atStart, atEnd);
            for (const bool start : {true, false}) {
                SCOPED_TRACE(std::string(p == a.get() ? "A with B" : "B with A") +
                             (start ? " at the start" : " at the end"));
                // Declared afresh for each end, so a flag set at the start cannot leak into the
                // comparison at the end.
                bool endFlag = false, startFlag = false;
                const bool meets = IsIntersect(p, start, q, endFlag, startFlag);
                const TQTKEndMeeting& both = start ? atStart : atEnd;
                EXPECT_EQ(both.meets, meets);
                EXPECT_EQ(both.endFlag, endFlag);
                EXPECT_EQ(both.startFlag, startFlag);
            }
        }
    }
}

TEST(JunctionKind, AxisOffsetMovesTheBand)
{
    // The same axes; B's band lies wholly to the right of its axis, so A's end no longer reaches it.
    const Ref<TTestLineEdo> a = Info(1, Seg(0, 0, 4800, 0), 200);
    // Band from x = 4800 to 5200: A's end at 4800 just touches it, and touching counts.
    const Ref<TTestLineEdo> centred = Info(2, Seg(5000, -2000, 5000, 2000), 400);
    // With 0 as the last value the band runs from 5000 to 5400, leaving A's end 200 short.
    const Ref<TTestLineEdo> offset = MakeRef<TTestLineEdo>(TElement{3, Seg(5000, -2000, 5000, 2000), 400, 0});
    EXPECT_EQ(IntersectShape(a.get(), centred.get()), 6);
    EXPECT_EQ(IntersectShape(a.get(), offset.get()), 0);
}

TEST(JunctionKind, EndMeetingsAndTheirContinuationFlags)
{
    const Ref<TTestLineEdo> a = Info(1, Seg(0, 0, 5000, 0), 240);
    const Ref<TTestLineEdo> b = Info(2, Seg(5000, 0, 5000, 3000), 240);
    const Ref<TTestLineEdo> through = Info(3, Seg(0, -2000, 0, 2000), 240);
    const Ref<TTestLineEdo> overlap = Info(4, Seg(4000, 0, 9000, 0), 240);
    // endFlag starts out true so that the first check proves the call clears it, rather than
    // leaving it as it was.
    bool endFlag = true, startFlag = false;
    EXPECT_TRUE(IsIntersect(a.get(), false, b.get(), endFlag, startFlag));
    EXPECT_FALSE(endFlag);
    // B's start is the point where A ends, while B's end is 3000 away, so only startFlag is set.
    EXPECT_TRUE(startFlag);
    EXPECT_FALSE(IsIntersect(a.get(), true, b.get()));
    // A stems into a through element: no continuation through it.
    EXPECT_TRUE(IsIntersect(a.get(), true, through.get(), endFlag, startFlag));
    // startFlag was still true from the first call, so this also shows that a meeting without
    // continuation resets it.
    EXPECT_FALSE(endFlag || startFlag);
    // Parallel overlap: A's end lies in the other's band; the other's start lies in A's.
    EXPECT_TRUE(IsIntersect(a.get(), false, overlap.get(), endFlag, startFlag));
    EXPECT_TRUE(startFlag);
    EXPECT_FALSE(endFlag);
    // A's start at x = 0 lies 4000 before the overlapping element begins.
    EXPECT_FALSE(IsIntersect(a.get(), true, overlap.get()));
}

TEST(JunctionKind, ConnectedEdosAndJunctionPoint)
{
    const TQTKLineEdoInfoArray infos{Ref<IQTKLineEdoInfo>(Info(1, Seg(0, 0, 5000, 0), 240).get()),
                                     Ref<IQTKLineEdoInfo>(Info(2, Seg(5000, 0, 5000, 3000), 240).get()),
                                     Ref<IQTKLineEdoInfo>(Info(3, Seg(0, 1000, 5000, 1000), 240).get())};
    // The point is off both axes but on the edge of the first band (y up to 120) and inside the
    // second (x from 4880 to 5120); the third begins at y = 880. The result keeps the order of the
    // input.
    const TQTKLineEdoInfoArray atCorner = GetConnectedEdos(infos, {5000, 120});
    ASSERT_EQ(atCorner.size(), 2u);
    EXPECT_EQ(atCorner[0]->GetID(), 1);
    EXPECT_EQ(atCorner[1]->GetID(), 2);
    // Midway between the bands that end at y = 120 and begin at y = 880, so nothing is found.
    EXPECT_TRUE(GetConnectedEdos(infos, {2500, 500}).empty());
    EXPECT_TRUE(GetJunctionPoint(infos[0].get(), infos[1].get()).IsEqualTo({5000, 0}));
    // Parallel centre lines: the mean of their middle points.
    EXPECT_TRUE(GetJunctionPoint(infos[0].get(), infos[2].get()).IsEqualTo({2500, 500}));
}

TEST(ConnectedEdoIDInfo, EntriesByKey)
{
    const Ref<TQTKConnectedEdoIDInfo> info = MakeRef<TQTKConnectedEdoIDInfo>();
    EXPECT_TRUE(info->IsStartFree(7));
    // A key without an entry reads as free at its ends, with 0 for the connected id.
    EXPECT_EQ(info->GetEndConnectedID(7), 0);
    // The start gets a list with a repeated id and 3 as its connected id; the end is left empty.
    // The ids come back sorted and without the repeat, {9, 3, 9} as {3, 9}.
    info->SetEntry(7, {{9, 3, 9}, 3}, {});
    EXPECT_TRUE(info->IsStartConnected(7));
    EXPECT_TRUE(info->IsEndFree(7));
    EXPECT_EQ(info->GetStart(7).ids, (std::vector<int>{3, 9}));
    EXPECT_EQ(info->GetStartConnectedID(7), 3);
    EXPECT_TRUE(info->IsConnectedAtStart(7, 9));
    EXPECT_FALSE(info->IsConnectedAtEnd(7, 9));
    // Setting key 7 leaves other keys free.
    EXPECT_TRUE(info->IsStartFree(8));
}
