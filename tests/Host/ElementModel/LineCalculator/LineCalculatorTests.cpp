/*
 * Checks how line elements such as walls and beams are cut or lengthened where they meet in plan,
 * which neighbours their ends report, and how far a joined middle line can be extended. Most cases
 * put elements given by axis, width and offset into a TModel and compare what Calc returns with
 * lengths and points worked out by hand. Extensions take a second path: they are kept in a
 * registry that outlives the models and are looked up by a line's ends or an element's band, so
 * the fixture empties it around each case. The last cases cover several threads and the bands a
 * thread keeps.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <set>
#include <string>
#include <thread>

#include "Host/ElementModel/LineCalculator/QTKLineBand.h"
#include "LineTestModel.h"

using namespace LineTest;

namespace {

constexpr double Tol = 2e-3;  // lengths below are given to 3 decimals

TElement E(int id, const TVRMCustomLine2d& axis, double width = 240, double axisOffset = -1)
{
    return TElement{id, axis, width, axisOffset < 0 ? width / 2 : axisOffset};
}

// Works on a copy, so an element used by many fixtures, such as b, keeps its default elevation of
// 0 to 3000.
TElement Raised(TElement e, double bottom, double top)
{
    e.bottom = bottom, e.top = top;
    return e;
}

// E leaves everything in group 0, and elements join within one group, so moving one of a pair to
// another group keeps them apart even where their axes touch.
TElement InGroup(TElement e, int group)
{
    e.group = group;
    return e;
}

// Holds lengths, not positions: a face that stops 120 short of the end of a 5000 axis is written
// as 4880, one that runs 120 past it as 5120.
struct TExpect {
    int id;
    double mid, left, right;
};

// The fixtures fill this by position, so a new field belongs at the end and needs a default, as
// rank and priority have.
struct TFixture {
    const char* name;
    std::vector<TElement> elements;
    TCalcKind kind;
    std::vector<TExpect> expect;
    // Ids left out rank 0, so an empty map makes the elements equal and leaves the outcome to
    // geometry and elevation.
    std::map<int, int> rank = {};
    // Null keeps the model's own comparison by rank. A function given here replaces that
    // comparison, and rank is then not read.
    TQTKLinePriorityFunc priority = nullptr;
};

class LineCalculator : public ::testing::Test {
protected:
    // Lines registered by one case could answer a look-up in another, because the registry is not
    // owned by any model.
    void SetUp() override { ClearLineExtendRegistry(); }
    void TearDown() override { ClearLineExtendRegistry(); }

    // TModel can be neither copied nor moved, so it must be returned as a temporary, which is
    // built straight in the caller's variable.
    static TModel Build(const std::vector<TElement>& elements) { return TModel(elements); }
};

// The left and right ends of each end lie on one cut line, with the middle end on it too.
void ExpectEndsOnOneLine(const TLines& r)
{
    // Both ends are checked, joined or not: a free end is cut square, so its three points lie on
    // one line as well.
    for (const bool atStart : {true, false}) {
        const TVRMPoint2d l = atStart ? r.left.StartPt() : r.left.EndPt();
        const TVRMPoint2d m = atStart ? r.mid.StartPt() : r.mid.EndPt();
        const TVRMPoint2d q = atStart ? r.right.StartPt() : r.right.EndPt();
        // The cross product divided by the length of l to q is the distance of the middle point
        // from the cut line. It needs a band with some width, since l and q at one point would
        // give a division by zero.
        EXPECT_NEAR((q - l).CrossProduct(m - l) / (q - l).Length(), 0.0, 1e-6);
    }
}

// A quarter circle about (2000, 0) that leaves (5000, 0) at a right angle to the x axis. It turns
// left, so its left face is the inner one with radius 2880 and its right face the outer one with
// radius 3120.
const TVRMCustomLine2d Arc = TVRMCustomLine2d({5000, 0}, {2000, 3000}, 3000, CVRMArcKindCCW);
// Length 3000 at 60 degrees to the x axis. Joined to a 240 wide element along that axis, the mitre
// moves each face by 120 * tan 30 = 69.282, hence 4930.718 and 5069.282 for a 5000 axis.
const TVRMCustomLine2d Skew = Seg(5000, 0, 5000 + 1500, 1500 * std::sqrt(3.0));

}  // namespace

TEST_F(LineCalculator, JoinedLengthsOfTheDesignFixtures)
{
    // With b this makes the basic left-turning corner. Equal elements mitre: the left, inner faces
    // lose 120 and the right, outer faces gain 120. If element 1 wins, all its lines run on to the
    // far face of b at 5120 and b starts at the near face, 3000 - 120 = 2880.
    const TElement a = E(1, Seg(0, 0, 5000, 0));
    const TElement b = E(2, Seg(5000, 0, 5000, 3000));
    // The through element of the T cases. Its faces are 185 from the axis, so a stem that stops at
    // the near face measures 3000 - 185 = 2815, and a stem that wins runs to the far face, 3000 +
    // 185 = 3185.
    const TElement c370 = E(1, Seg(0, 0, 8000, 0), 370);
    // Starts in the middle of the other axis, not at one of its ends. That is why the through
    // element keeps its 8000 whichever of the two wins.
    const TElement stem = E(2, Seg(4000, 0, 4000, 3000));
    // Answers for the pair (2, 1) and gives 0 for (1, 2), so the calculator has to notice
    // precedence stated from one side alone. Element 1 then runs over the 120 wide partition to
    // 5000 + 60 = 5060.
    auto oneSided = [](IQTKLineEdoInfo* x, IQTKLineEdoInfo* y) { return x->GetID() == 2 && y->GetID() == 1 ? -1 : 0; };
    // The value 2 lets element 1 win in an ordinary calculation, 5120 against 2880. Under
    // OnlyMaterial the same pair mitres as equals, so element 1 goes back to 5000, 4880 and 5120.
    auto materialOnly = [](IQTKLineEdoInfo* x, IQTKLineEdoInfo* y) {
        return x->GetID() == 1 && y->GetID() == 2 ? 2 : 0;
    };
    // Each entry gives the elements, the kind of calculation and the expected mid, left and right
    // lengths by id. In the Y case the ends are 120 degrees apart: elements 1 and 2 mitre by
    // 69.282, and element 3 then stops square at 3000 - 69.282 = 2930.718.
    const TFixture fixtures[] = {
        {"L, equal", {a, b}, TCalcKind::Actual, {{1, 5000, 4880, 5120}, {2, 3000, 2880, 3120}}},
        {"L, equal, midline", {a, b}, TCalcKind::Midline, {{1, 5000, 4880, 5120}, {2, 3000, 2880, 3120}}},
        {"L, A wins", {a, b}, TCalcKind::Actual, {{1, 5120, 5120, 5120}, {2, 2880, 2880, 2880}}, {{1, 1}}},
        {"L, A wins, midline", {a, b}, TCalcKind::Midline, {{1, 5120, 5120, 5120}, {2, 3000, 3000, 3000}}, {{1, 1}}},
        {"L, B lower bottom",
         {a, Raised(b, -500, 3000)},
         TCalcKind::Actual,
         {{1, 4880, 4880, 4880}, {2, 3120, 3120, 3120}}},
        {"L, no elevation overlap",
         {a, Raised(b, 3000, 6000)},
         TCalcKind::Actual,
         {{1, 5000, 5000, 5000}, {2, 3000, 3000, 3000}}},
        {"T", {c370, stem}, TCalcKind::Actual, {{1, 8000, 8000, 8000}, {2, 2815, 2815, 2815}}},
        {"T, midline", {c370, stem}, TCalcKind::Midline, {{1, 8000, 8000, 8000}, {2, 3000, 3000, 3000}}},
        {"T, stem wins", {c370, stem}, TCalcKind::Actual, {{1, 8000, 8000, 8000}, {2, 3185, 3185, 3185}}, {{2, 1}}},
        {"X",
         {E(1, Seg(0, 0, 8000, 0)), E(2, Seg(4000, -3000, 4000, 3000))},
         TCalcKind::Actual,
         {{1, 8000, 8000, 8000}, {2, 6000, 6000, 6000}}},
        {"X, unequal",
         {E(1, Seg(0, 0, 8000, 0)), E(2, Seg(4000, -3000, 4000, 3000), 370)},
         TCalcKind::Actual,
         {{1, 8000, 8000, 8000}, {2, 6000, 6000, 6000}}},
        {"L, 370 with axis offset 120",
         {E(1, a.axis, 370, 120), E(2, b.axis, 370, 120)},
         TCalcKind::Actual,
         {{1, 5065, 4880, 5250}, {2, 3065, 2880, 3250}}},
        {"L, 240 and 370", {a, E(2, b.axis, 370)}, TCalcKind::Actual, {{1, 5000, 4815, 5185}, {2, 3000, 2880, 3120}}},
        {"skew L", {a, E(2, Skew)}, TCalcKind::Actual, {{1, 5000, 4930.718, 5069.282}, {2, 3000, 2930.718, 3069.282}}},
        {"collinear, flush left",
         {E(1, a.axis, 240, 120), E(2, Seg(5000, 0, 9000, 0), 370, 120)},
         TCalcKind::Actual,
         {{1, 5000, 5000, 5000}, {2, 4000, 4000, 4000}}},
        {"arc meeting a line",
         {a, E(2, Arc)},
         TCalcKind::Actual,
         {{1, 4997.595, 4877.499, 5117.691}, {2, 4714.791, 4403.859, 5020.914}}},
        {"three ends",
         {E(1, Seg(0, 0, 4000, 0)), E(2, Seg(4000, 0, 4000, 3000)), E(3, Seg(4000, 0, 8000, 0))},
         TCalcKind::Actual,
         {{1, 4000, 4000, 4000}, {2, 2880, 2880, 2880}, {3, 4000, 4000, 4000}}},
        {"four ends",
         {E(1, Seg(0, 0, 3000, 0)), E(2, Seg(0, 0, 0, 3000)), E(3, Seg(0, 0, -3000, 0)), E(4, Seg(0, 0, 0, -3000))},
         TCalcKind::Actual,
         {{1, 3000, 3000, 3000}, {2, 2880, 2880, 2880}, {3, 3000, 3000, 3000}, {4, 2880, 2880, 2880}}},
        {"two stems into one through element",
         {c370, stem, E(3, Seg(4000, 0, 4000, -3000))},
         TCalcKind::Actual,
         {{1, 8000, 8000, 8000}, {2, 2815, 2815, 2815}, {3, 2815, 2815, 2815}}},
        {"Y of three equal ends, the first pair mitres",
         {E(1, Seg(0, 0, 3000, 0)), E(2, Seg(0, 0, -1500, 1500 * std::sqrt(3.0))),
          E(3, Seg(0, 0, -1500, -1500 * std::sqrt(3.0)))},
         TCalcKind::Actual,
         {{1, 3000, 2930.718, 3069.282}, {2, 3000, 3069.282, 2930.718}, {3, 2930.718, 2930.718, 2930.718}}},
        {"overshoot",
         {E(1, Seg(-150, 0, 5000, 0), 200), E(2, Seg(0, 0, 0, 3000), 200)},
         TCalcKind::Actual,
         {{1, 5150, 5150, 5150}, {2, 2900, 2900, 2900}}},
        {"overshoot, midline",
         {E(1, Seg(-150, 0, 5000, 0), 200), E(2, Seg(0, 0, 0, 3000), 200)},
         TCalcKind::Midline,
         {{1, 5150, 5150, 5150}, {2, 3000, 3000, 3000}}},
        {"parallel overlap",
         {a, E(2, Seg(3000, 0, 8000, 0))},
         TCalcKind::Actual,
         {{1, 5000, 5000, 5000}, {2, 5000, 5000, 5000}}},
        {"beam and wall do not join",
         {InGroup(E(1, Seg(0, 0, 6000, 0), 250), 1), E(2, Seg(6000, -2000, 6000, 2000))},
         TCalcKind::Actual,
         {{1, 6000, 6000, 6000}, {2, 4000, 4000, 4000}}},
        {"beams, secondary into main",
         {E(1, Seg(0, 0, 8000, 0), 300), E(2, Seg(4000, 0, 4000, 5000), 250)},
         TCalcKind::Midline,
         {{1, 8000, 8000, 8000}, {2, 5000, 5000, 5000}}},
        {"partition gives way one-sidedly",
         {a, E(2, b.axis, 120)},
         TCalcKind::Actual,
         {{1, 5060, 5060, 5060}, {2, 2880, 2880, 2880}},
         {},
         oneSided},
        {"finishes on inner faces",
         {E(1, Seg(0, 120, 4880, 120), 20, 20), E(2, Seg(4880, 120, 4880, 3000), 20, 20)},
         TCalcKind::Actual,
         {{1, 4870, 4860, 4880}, {2, 2870, 2860, 2880}}},
        {"material pair, ordinary",
         {a, b},
         TCalcKind::Actual,
         {{1, 5120, 5120, 5120}, {2, 2880, 2880, 2880}},
         {},
         materialOnly},
        {"material pair, material only", {a, b}, TCalcKind::OnlyMaterial, {{1, 5000, 4880, 5120}}, {}, materialOnly},
    };
    // Joined bodies that only touch: their plan polygons do not overlap.
    const std::set<std::string> touching = {"L, equal",
                                            "L, A wins",
                                            "L, B lower bottom",
                                            "T",
                                            "L, 370 with axis offset 120",
                                            "L, 240 and 370",
                                            "skew L",
                                            "collinear, flush left",
                                            "three ends",
                                            "four ends",
                                            "overshoot",
                                            "two stems into one through element",
                                            "partition gives way one-sidedly",
                                            "finishes on inner faces",
                                            "material pair, ordinary"};
    // The model is rebuilt for each fixture because the loop below alters its neighbour lists and
    // a fixture may replace its priority.
    for (const TFixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        TModel model = Build(f.elements);
        // Setting rank after the elements are added is early enough, since the model's comparison
        // reads the map only while a calculation runs.
        model.rank = f.rank;
        if (f.priority)
            model.priority = f.priority;
        // Looked up by name, so an entry in the set must match the fixture's name to the letter
        // for its bodies to be compared.
        if (touching.count(f.name)) {
            TVRMMultiPolygon2d plans;
            for (const TElement& e : f.elements) {
                const TLines r = model.Calc(e.id, f.kind);
                plans.Add(TVRMPolygon2d::CreateBetweenLines(r.left, r.right));
            }
            // The merged area equals the sum of the single areas only if no two bodies overlap. An
            // overlap of a full 240 by 240 corner would show as 57600, far above the tolerance of
            // 1.
            EXPECT_NEAR(TVRMIntersectFunc2d::MergePolygon(plans)->Area(), plans.Area(), 1);
        }
        for (const TExpect& x : f.expect) {
            SCOPED_TRACE(x.id);
            // The extensions are not looked at here; lengths alone would also accept a line
            // shifted along its axis, so the points of some of these joins are checked in the
            // cases below.
            const TLines r = model.Calc(x.id, f.kind);
            EXPECT_NEAR(r.mid.Length(), x.mid, Tol);
            EXPECT_NEAR(r.left.Length(), x.left, Tol);
            EXPECT_NEAR(r.right.Length(), x.right, Tol);
            ExpectEndsOnOneLine(r);
            // Lines keep the axis direction (arcs their centre and sense).
            const TVRMCustomLine2d axis = model.Get(x.id)->GetLine();
            EXPECT_TRUE(TVRMPositionFunc2d::IsSameDirection(r.mid, axis));
            EXPECT_TRUE(TVRMPositionFunc2d::IsParallel(r.left, axis));
            // The same answer whatever order the neighbours are listed in.
            TTestLineEdo* self = model.Get(x.id);
            // The model is linked by now, so the next Calc uses the lists as they stand and does
            // not rebuild them. Reversing them before the first Calc would have no effect, because
            // Link would fill them afresh.
            std::reverse(self->start.begin(), self->start.end());
            std::reverse(self->end.begin(), self->end.end());
            const TLines again = model.Calc(x.id, f.kind);
            EXPECT_EQ(again.mid.StartPt(), r.mid.StartPt());
            EXPECT_EQ(again.right.EndPt(), r.right.EndPt());
        }
    }
}

TEST_F(LineCalculator, EqualLCornerMitresAndReportsItsNeighbours)
{
    // Element 2 leaves the corner to the left, so the left faces are the inner ones. They meet at
    // (4880, 120) and the outer ones at (5120, -120), which puts the mitre on the diagonal through
    // (5000, 0).
    TModel model = Build({E(1, Seg(0, 0, 5000, 0)), E(2, Seg(5000, 0, 5000, 3000))});
    const TLines a = model.Calc(1);
    const TLines b = model.Calc(2);
    // Middle lines meet at the corner, inner side lines at the inner corner, outer at the outer.
    EXPECT_TRUE(a.mid.EndPt().IsEqualTo({5000, 0}));
    EXPECT_TRUE(b.mid.StartPt().IsEqualTo({5000, 0}));
    EXPECT_TRUE(a.left.EndPt().IsEqualTo({4880, 120}));
    EXPECT_TRUE(b.left.StartPt().IsEqualTo({4880, 120}));
    EXPECT_TRUE(a.right.EndPt().IsEqualTo({5120, -120}));
    EXPECT_TRUE(b.right.StartPt().IsEqualTo({5120, -120}));
    EXPECT_TRUE(a.StartIDs().empty());
    EXPECT_EQ(a.EndIDs(), std::vector<int>{2});
    EXPECT_EQ(b.StartIDs(), std::vector<int>{1});
    EXPECT_EQ(a.info->GetEndConnectedID(1), 2);
    EXPECT_TRUE(a.info->IsStartFree(1));
    // Extensions reach the neighbour's far face from the joined middle line.
    EXPECT_NEAR(a.endExt, 240, Tol);
    EXPECT_NEAR(a.startExt, 0, Tol);
    EXPECT_NEAR(b.startExt, 240, Tol);
    EXPECT_NEAR(b.endExt, 0, Tol);
    // The extension is the neighbour's full width, so the line reaches 5000 + 240 = 5240 while the
    // far face lies at 5120. Hence a lower bound and not an equality.
    EXPECT_GE(a.mid.Length() + a.endExt, 5120 - Tol);
    // The connected-id info is keyed by the index key the caller gives.
    TLineCalcArgs args;
    // Built by hand because Calc leaves the key at its default. No priority or level functions are
    // set either, and the corner must still be found.
    args.self = model.Get(1);
    args.provider = model.Get(1);
    args.key = 77;
    TVRMCustomLine2d mid, left, right;
    Ref<IQTKConnectedEdoIDInfo> info;
    TQTKActualMiddleCalculator(args).Calculate(mid, left, right, info);
    EXPECT_TRUE(info->IsEndConnected(77));
    // The element's own id has no entry once another key is given, and an id without an entry
    // counts as free.
    EXPECT_TRUE(info->IsEndFree(1));
}

TEST_F(LineCalculator, TJunctionLeavesTheThroughElementWhole)
{
    // The stem meets the side of element 1 half way along. The join is therefore reported by the
    // stem's start alone, and neither end of element 1 names the stem.
    TModel model = Build({E(1, Seg(0, 0, 8000, 0), 370), E(2, Seg(4000, 0, 4000, 3000))});
    const TLines through = model.Calc(1);
    const TLines stem = model.Calc(2);
    EXPECT_TRUE(stem.mid.StartPt().IsEqualTo({4000, 185}));
    EXPECT_EQ(stem.StartIDs(), std::vector<int>{1});
    EXPECT_TRUE(through.StartIDs().empty() && through.EndIDs().empty());
    // The stem's middle line now starts on the near face at y = 185, so 370 brings it exactly to
    // the far face at y = -185.
    EXPECT_NEAR(stem.startExt, 370, Tol);
    // Stem and through element touch along the near face and do not overlap.
    const double stemArea = TVRMPolygon2d::CreateBetweenLines(stem.left, stem.right).Area();
    EXPECT_NEAR(stemArea, 2815 * 240, 1);
}

TEST_F(LineCalculator, SkewCornerExtensionReachesPastTheFarFace)
{
    TModel model = Build({E(1, Seg(0, 0, 5000, 0)), E(2, Skew)});
    const TLines a = model.Calc(1);
    // A slanted neighbour needs more than its width. From the corner the value is (240 + 120 * cos
    // 60) / sin 60 = 300 / 0.866 = 346.410.
    EXPECT_NEAR(a.endExt, 346.410, Tol);
    // The extended middle line leaves the neighbour's band.
    const TVRMPoint2d reach = a.mid.PointAtLength(a.mid.Length() + a.endExt);
    const TQTKLineEdoInfoArray neighbour{Ref<IQTKLineEdoInfo>(model.Get(2))};
    EXPECT_TRUE(GetConnectedEdos(neighbour, reach).size() <= 1);
    // The point reached is (5346.410, 0), to the right of the neighbour, where the distance counts
    // as positive. It lies 346.410 * sin 60 = 300 from that axis, well beyond the face at 120.
    EXPECT_GE(TVRMPositionFunc2d::SignedDistanceTo(reach, model.Get(2)->GetLine()), 120 - Tol);
}

TEST_F(LineCalculator, ClosedRectangleSumsToItsPerimeters)
{
    struct TCase {
        const char* name;
        double width, axisOffset, layer;
        bool actual;
        double mid, inner, outer, area;
    };
    // The ring runs counter-clockwise, so left is inside. For 370 with offset 120 the middle line
    // lies 65 outside the axis: 2 * (6130 + 4130) = 20520. An outer layer of 50 makes the body 290
    // wide and moves the middle line out by 25: 2 * (6050 + 4050) = 20200. With mitred corners the
    // area is the body width times the middle perimeter.
    const TCase cases[] = {
        {"240 centred", 240, 120, 0, false, 20000, 19040, 20960, 4800000},
        {"370, axis offset 120", 370, 120, 0, false, 20520, 19040, 22000, 370 * 20520},
        {"240 with outer layers, actual widths", 240, 120, 50, true, 20200, 19040, 21360, 290 * 20200},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TModel model;
        const TVRMPoint2d corners[] = {{0, 0}, {6000, 0}, {6000, 4000}, {0, 4000}};
        for (int i = 0; i < 4; ++i) {
            // The remainder makes the fourth wall end at the first corner, which closes the ring
            // so that both ends of each wall have a neighbour.
            TElement e = E(i + 1, TVRMCustomLine2d(corners[i], corners[(i + 1) % 4]), c.width, c.axisOffset);
            e.rightLayer = c.layer;  // the outer side of a counter-clockwise ring
            model.Add(e);
        }
        double mid = 0, inner = 0, outer = 0, area = 0;
        for (int id = 1; id <= 4; ++id) {
            // The layered case needs both the Attach kind and the last argument, which asks for
            // actual widths; the plain cases use neither.
            const TLines r = model.Calc(id, c.actual ? TCalcKind::Attach : TCalcKind::Actual, false, c.actual);
            mid += r.mid.Length(), inner += r.left.Length(), outer += r.right.Length();
            area += TVRMPolygon2d::CreateBetweenLines(r.left, r.right).Area();
            // At a square corner the extension is the neighbour's whole thickness with its layer,
            // 240 + 50 = 290 in the last case.
            EXPECT_NEAR(r.startExt, c.width + c.layer, Tol);
            EXPECT_NEAR(r.endExt, c.width + c.layer, Tol);
        }
        EXPECT_NEAR(mid, c.mid, Tol);
        EXPECT_NEAR(inner, c.inner, Tol);
        EXPECT_NEAR(outer, c.outer, Tol);
        EXPECT_NEAR(area, c.area, 1);
    }
}

TEST_F(LineCalculator, InnerWallStopsAtTheRingFaces)
{
    TModel model;
    const TVRMPoint2d corners[] = {{0, 0}, {6000, 0}, {6000, 4000}, {0, 4000}};
    for (int i = 0; i < 4; ++i)
        model.Add(E(i + 1, TVRMCustomLine2d(corners[i], corners[(i + 1) % 4])));
    // Both ends of this wall lie on the axes of walls 1 and 3, so it loses 120 at each end: 4000 -
    // 240 = 3760.
    model.Add(E(5, Seg(3000, 0, 3000, 4000)));
    double mid = 0;
    for (int id = 1; id <= 5; ++id)
        mid += model.Calc(id).mid.Length();
    // The ring keeps its 20000 because the inner wall meets only the sides of walls 1 and 3, so
    // the sum is 20000 + 3760.
    EXPECT_NEAR(mid, 23760, Tol);
    EXPECT_NEAR(model.Calc(5).mid.Length(), 3760, Tol);
    EXPECT_NEAR(model.Calc(1).mid.Length(), 6000, Tol);
    // The midline calculation leaves the wall running from axis to axis.
    EXPECT_NEAR(model.Calc(5, TCalcKind::Midline).mid.Length(), 4000, Tol);
}

TEST_F(LineCalculator, NodeOfThreeEndsReportsEveryMember)
{
    TModel model = Build({E(1, Seg(0, 0, 4000, 0)), E(2, Seg(4000, 0, 4000, 3000)), E(3, Seg(4000, 0, 8000, 0))});
    const TLines a = model.Calc(1), b = model.Calc(2), c = model.Calc(3);
    // An end lists everybody at the node, but the single connected id names one partner. For the
    // collinear pair 1 and 3 that is the other of the two, even though element 2 comes first in
    // the list of element 1.
    EXPECT_EQ(a.EndIDs(), (std::vector<int>{2, 3}));
    EXPECT_EQ(a.info->GetEndConnectedID(1), 3);
    EXPECT_EQ(c.StartIDs(), (std::vector<int>{1, 2}));
    EXPECT_EQ(c.info->GetStartConnectedID(3), 1);
    EXPECT_EQ(b.StartIDs(), (std::vector<int>{1, 3}));
    EXPECT_EQ(b.info->GetStartConnectedID(2), 1);
    // Plan areas: the node square belongs to the collinear pair only.
    double area = 0;
    for (const TLines* r : {&a, &b, &c})
        area += TVRMPolygon2d::CreateBetweenLines(r->left, r->right).Area();
    // The pair covers 8000 through the node and the stem adds 3000 - 120 = 2880. Counting the node
    // square twice would give 28800 more for the half the stem would then reach into.
    EXPECT_NEAR(area, 240 * (8000 + 2880), 1);
}

TEST_F(LineCalculator, EndsWithoutAJunctionAreNotConnected)
{
    {
        // Element 1 starts 150 before the node, outside the band of element 2, which reaches only
        // 100 from its axis. That start is therefore free, while the start of element 2 still lies
        // on element 1 and names it.
        TModel model = Build({E(1, Seg(-150, 0, 5000, 0), 200), E(2, Seg(0, 0, 0, 3000), 200)});
        EXPECT_TRUE(model.Calc(1).info->IsStartFree(1));
        EXPECT_EQ(model.Calc(2).StartIDs(), std::vector<int>{1});
    }
    {
        // Two axes on one line overlap from 3000 to 5000 without forming a corner, so being listed
        // as a neighbour does not by itself make an end connected.
        TModel model = Build({E(1, Seg(0, 0, 5000, 0)), E(2, Seg(3000, 0, 8000, 0))});
        const TLines a = model.Calc(1);
        EXPECT_TRUE(a.info->IsEndFree(1));
        EXPECT_FALSE(model.Get(1)->end.empty());  // the overlap is still met at that end
    }
    {
        // The elevations 0 to 3000 and 3000 to 6000 share a level but no height, so the corner in
        // plan is no join and nothing is left to extend into.
        TModel model = Build({E(1, Seg(0, 0, 5000, 0)), Raised(E(2, Seg(5000, 0, 5000, 3000)), 3000, 6000)});
        const TLines a = model.Calc(1);
        EXPECT_TRUE(a.info->IsEndFree(1));
        EXPECT_NEAR(a.endExt, 0, Tol);
    }
}

TEST_F(LineCalculator, AxisCalculateKeepsPlainOffsets)
{
    TModel model = Build({E(1, Seg(0, 0, 5000, 0)), E(2, Seg(5000, 0, 5000, 3000))});
    // The third argument asks for the lines before any cutting. The left face keeps the full 5000,
    // where the joined one would have 4880, yet the neighbour is still reported.
    const TLines a = model.Calc(1, TCalcKind::Actual, true);
    EXPECT_NEAR(a.mid.Length(), 5000, Tol);
    EXPECT_NEAR(a.left.Length(), 5000, Tol);
    EXPECT_TRUE(a.left.StartPt().IsEqualTo({0, 120}));
    EXPECT_EQ(a.EndIDs(), std::vector<int>{2});
}

TEST_F(LineCalculator, DegenerateInputGivesPlainLinesAndNoConnections)
{
    // The first axis is half a thousandth long, too short to give a direction, and starts exactly
    // where element 2 starts. Neither of its ends may claim that neighbour.
    TModel model = Build({E(1, Seg(0, 0, 0.0005, 0)), E(2, Seg(0, 0, 0, 3000))});
    const TLines r = model.Calc(1);
    EXPECT_TRUE(r.info->IsStartFree(1) && r.info->IsEndFree(1));
    // Without a provider the element is calculated alone.
    TLineCalcArgs args;
    args.self = model.Get(2);
    TVRMCustomLine2d mid, left, right;
    Ref<IQTKConnectedEdoIDInfo> info;
    TQTKMidlineCalculator(args).Calculate(mid, left, right, info);
    EXPECT_NEAR(mid.Length(), 3000, Tol);
    // The element runs upwards, so its left face lies towards negative x.
    EXPECT_TRUE(left.StartPt().IsEqualTo({-120, 0}));
    // Stops the case here if there is no info, because the next line reads through it.
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->IsStartFree(2));
}

TEST_F(LineCalculator, ExtensionOwnerFoundByEndsOrByBand)
{
    TModel model = Build({E(1, Seg(0, 0, 8000, 0), 370), E(2, Seg(4000, 0, 4000, 3000))});
    const TLines stem = model.Calc(2);
    double endExt = -1, startExt = -1;
    // The joined middle line itself, reversed: the ends swap.
    CalcLineEDOExtendLength(stem.mid.Reversed(), endExt, startExt, 7);
    EXPECT_NEAR(endExt, 370, Tol);
    EXPECT_NEAR(startExt, 0, Tol);
    // The drawn axis: found by the band of an element of that type (or of any type).
    CalcLineEDOExtendLength(Seg(4000, 0, 4000, 3000), endExt, startExt, 0);
    EXPECT_NEAR(startExt, 370, Tol);
    CalcLineEDOExtendLength(Seg(4000, 0, 4000, 3000), endExt, startExt, -1);
    EXPECT_NEAR(startExt, 370, Tol);
    CalcLineEDOExtendLength(Seg(4000, 0, 4000, 3000), endExt, startExt, 7);  // no owner of that type
    // Both results are overwritten with 0 when nobody answers, so the 370 left by the previous
    // call does not survive.
    EXPECT_EQ(startExt, 0);
    CalcLineEDOExtendLength(Seg(0, 900, 5000, 900), endExt, startExt);  // outside every band
    EXPECT_EQ(endExt, 0);
    EXPECT_EQ(startExt, 0);
    // A line of no element ending in the through element's band reaches past its far face.
    model.Calc(1);
    // The line ends at y = -100 inside the band from -185 to 185. Reaching the far face would take
    // 285, but the answer is the full width of 370. The through element is calculated just before
    // so that its band can be found.
    CalcLineEDOExtendLength(Seg(2000, -1000, 2000, -100), endExt, startExt);
    EXPECT_NEAR(endExt, 370, Tol);
    EXPECT_EQ(startExt, 0);
}

// Middle lines a hundred times farther from the origin than a model may
// place them (1e12 mm either way) are registered and found again by their
// ends and by their owner's band like any other.
TEST_F(LineCalculator, ExtensionsFarFromTheOriginAreFoundAgain)
{
    // Numbers of this size do not fit in 32 bits, so a look-up that cuts coordinates down to a
    // narrow integer would lose these lines. Doubles here are still about 0.0001 apart, finer than
    // the matching tolerance.
    for (const double at : {1e12, -1e12}) {
        SCOPED_TRACE(at);
        const TVRMCustomLine2d axis = Seg(at, at, at + 4500, at);
        TQTKLineBand band = TQTKLineBand::Of(axis, 240, 120);
        band.id = 1;
        // Takes the start extension before the end extension, whereas CalcLineEDOExtendLength
        // returns the end first. Different values, 120 and 240, make a swap visible.
        RegisterLineExtension(axis, band, 120, 240, 0);
        // Neither value is a possible answer, so a call that failed to write its results would be
        // noticed.
        double endExt = -1, startExt = -1;
        CalcLineEDOExtendLength(axis, endExt, startExt, 0);
        EXPECT_EQ(startExt, 120);
        EXPECT_EQ(endExt, 240);
        CalcLineEDOExtendLength(axis.Reversed(), endExt, startExt, 0);
        EXPECT_EQ(startExt, 240);
        EXPECT_EQ(endExt, 120);
    }
}

// A middle line is found again by its ends from any start within the tolerance of the kept one,
// on whole and half millimetres (where the cells of the look-up meet) and off them. Asked for
// another type, so that no band answers in its place.
TEST_F(LineCalculator, ExtensionsAreFoundByEndsWithinTheTolerance)
{
    const double offs[] = {-0.0009, 0.0, 0.0009, 0.4992, 0.5, 0.5009};
    const double moves[] = {-0.001, 0.0, 0.001};
    int id = 0;
    for (const double ox : offs)
        for (const double oy : offs) {
            ++id;
            // The lines lie about 1000 apart, so a look-up moved by 0.001 can match only the line
            // it is meant for.
            const double x = 1000.0 * id + ox, y = 2000.0 + oy;
            const TVRMCustomLine2d axis = Seg(x, y, x, y + 3000);
            TQTKLineBand band = TQTKLineBand::Of(axis, 240, 120);
            band.id = id;
            // The start gets id and the end 2 * id, so an answer tells both which line was found
            // and which way round.
            RegisterLineExtension(axis, band, id, 2 * id, 0);
            for (const double mx : moves)
                for (const double my : moves) {
                    SCOPED_TRACE(testing::Message() << ox << " " << oy << " " << mx << " " << my);
                    double endExt = -1, startExt = -1;
                    // The start moves in x and y together, up to 0.0014 in a straight line, and
                    // must still match: the tolerance holds for each coordinate. The end moves the
                    // opposite way in y.
                    CalcLineEDOExtendLength(Seg(x + mx, y + my, x, y + 3000 - my), endExt, startExt, 7);
                    EXPECT_EQ(startExt, id);
                    EXPECT_EQ(endExt, 2 * id);
                    // The same question with the ends exchanged, so the two extensions have to
                    // change places as well.
                    CalcLineEDOExtendLength(Seg(x, y + 3000 + my, x + mx, y - my), endExt, startExt, 7);
                    EXPECT_EQ(startExt, 2 * id);
                    EXPECT_EQ(endExt, id);
                }
        }
}

// Middle lines of one type with the same ends in plan (beams on one line on two storeys, each with
// its own joins): an element asking for its own line's extension gets its own; asked without an
// owner, or by an element that has none among them, the lowest id answers.
TEST_F(LineCalculator, AnElementsOwnExtensionAnswersBeforeOthersWithItsEnds)
{
    ClearLineExtendRegistry();
    const TVRMCustomLine2d axis = Seg(0, 0, 0, 6000);
    // Element 8 is registered first and has the higher id, so an answer from element 3 cannot be
    // due to the order of registration.
    for (const auto& [id, start] : {std::pair{8, 120.0}, std::pair{3, 0.0}}) {
        TQTKLineBand band = TQTKLineBand::Of(axis, 240, 120);
        band.id = id;
        RegisterLineExtension(axis, band, start, 0, 15);
    }
    // Owners 8 and 3 get their own lines. With 0, no owner is named, and 5 has no line here; both
    // fall back to element 3, whose start extension is 0.
    const std::pair<int, double> asks[] = {{8, 120}, {3, 0}, {0, 0}, {5, 0}};
    for (const auto& [own, start] : asks) {
        SCOPED_TRACE(own);
        double endExt = -1, startExt = -1;
        CalcLineEDOExtendLength(axis, endExt, startExt, 15, own);
        EXPECT_EQ(startExt, start);
        CalcLineEDOExtendLength(axis.Reversed(), endExt, startExt, 15, own);
        EXPECT_EQ(endExt, start);
    }
}

// Of two middle lines of one owner with the same ends, kept apart as their starts lie in cells
// side by side, the one whose start's cell comes first (x, then y, from below) answers, wherever
// the look-up starts; a line registered again at its start replaces its values.
TEST_F(LineCalculator, ExtensionsAlikeAnswerInTheOrderOfTheirCells)
{
    struct Case {
        TVRMPoint2d first, second, asked;
    };
    // The cells are one millimetre wide: 4000.9996 falls in cell 4000 and 4001.0004 in cell 4001,
    // though they are only 0.0008 apart. In the last case x and y disagree, and x decides: cell
    // (5000, 8001) comes before (5001, 8000).
    const Case cases[] = {
        {{4000.9996, 0}, {4001.0004, 0}, {4001, 0}},
        {{4001.0004, 0}, {4000.9996, 0}, {4000.9999, 0}},
        {{0, 7000.9996}, {0, 7001.0004}, {0, 7001}},
        {{0, 7001.0004}, {0, 7000.9996}, {0, 7001.0002}},
        {{5000.9996, 8001.0004}, {5001.0004, 8000.9996}, {5001, 8001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first.x << " " << c.first.y << " " << c.second.x << " " << c.second.y);
        ClearLineExtendRegistry();
        // Both lines share this exact end, so their starts alone tell them apart.
        const TVRMPoint2d end{c.asked.x + 3000, c.asked.y + 3000};
        TQTKLineBand band = TQTKLineBand::Of(TVRMCustomLine2d(c.first, end), 240, 120);
        band.id = 9;
        RegisterLineExtension(TVRMCustomLine2d(c.first, end), band, 1, 1, 0);
        RegisterLineExtension(TVRMCustomLine2d(c.second, end), band, 2, 2, 0);
        // Works out the expected winner apart from the registry, comparing x cells and then y
        // cells. Some cases register the later cell first, so the order of registration cannot
        // pass for the rule.
        const bool firstCellFirst =
            std::floor(c.first.x) < std::floor(c.second.x) ||
            (std::floor(c.first.x) == std::floor(c.second.x) && std::floor(c.first.y) < std::floor(c.second.y));
        double endExt = -1, startExt = -1;
        CalcLineEDOExtendLength(TVRMCustomLine2d(c.asked, end), endExt, startExt, 0);
        EXPECT_EQ(startExt, firstCellFirst ? 1 : 2);
        // Registering both again with new values must replace the old ones in place: the same line
        // wins, now with 3 or 4 in place of 1 or 2.
        RegisterLineExtension(TVRMCustomLine2d(c.first, end), band, 3, 3, 0);
        RegisterLineExtension(TVRMCustomLine2d(c.second, end), band, 4, 4, 0);
        CalcLineEDOExtendLength(TVRMCustomLine2d(c.asked, end), endExt, startExt, 0);
        EXPECT_EQ(startExt, firstCellFirst ? 3 : 4);
    }
}

TEST_F(LineCalculator, SeveralThreadsGetTheSameLines)
{
    TModel model;
    const TVRMPoint2d corners[] = {{0, 0}, {6000, 0}, {6000, 4000}, {0, 4000}};
    for (int i = 0; i < 4; ++i)
        model.Add(E(i + 1, TVRMCustomLine2d(corners[i], corners[(i + 1) % 4])));
    model.Add(E(5, Seg(3000, 0, 3000, 4000)));
    // Must come before the threads start. Calc links an unlinked model by itself, and several
    // threads doing so at once would write the same neighbour lists.
    model.Link();
    // Indexed by element id, which starts at 1, so entry 0 stays unused.
    double expected[6] = {};
    for (int id = 1; id <= 5; ++id)
        expected[id] = model.Calc(id).left.Length();
    std::vector<std::thread> threads;
    // Each thread counts in its own entry and the counts are read after all joins, so no lock is
    // needed.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Compares exactly, without a tolerance: the same input must give the same length to
            // the last bit on every thread and in every round.
            for (int round = 0; round < 50; ++round)
                for (int id = 1; id <= 5; ++id)
                    mismatches[t] += model.Calc(id).left.Length() != expected[id];
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

namespace {

// Compares bits and not values, because -0.0 equals 0.0 as a number and a NaN does not even equal
// itself. All four lines are included with their arc data.
std::vector<uint64_t> BandBits(const TQTKLineBand& band)
{
    std::vector<uint64_t> bits{std::bit_cast<uint64_t>(band.width), std::bit_cast<uint64_t>(band.half),
                               band.valid ? 1u : 0u};
    for (const TVRMCustomLine2d* line : {&band.axis, &band.centre, &band.left, &band.right})
        for (const double v : {line->StartPt().x, line->StartPt().y, line->EndPt().x, line->EndPt().y, line->Radius(),
                               static_cast<double>(line->ArcKind())})
            bits.push_back(std::bit_cast<uint64_t>(v));
    return bits;
}

}  // namespace

// A thread's last bands are handed out again only for the same axis, width and offset to the bit:
// a band asked for right after a near twin is the band a thread asking for it first works out.
TEST(LineBand, KeptBandsOnlyForTheSameQuestion)
{
    const TVRMCustomLine2d axis({0, 0}, {6000, 0});
    const TVRMCustomLine2d arc({0, 0}, {6000, 0}, 4000, CVRMArcKindCCW);
    // Each entry differs from a base in one respect that a loose comparison could miss. The next
    // start is the smallest double above zero, and minus zero even compares equal to zero, so only
    // a comparison of bits keeps them apart.
    const struct {
        const char* name;
        TVRMCustomLine2d axis;
        double width, offset;
    } cases[] = {
        {"the same", axis, 240, 120},
        {"the next start", TVRMCustomLine2d({std::nextafter(0.0, 1.0), 0}, {6000, 0}), 240, 120},
        {"minus zero start", TVRMCustomLine2d({-0.0, 0}, {6000, 0}), 240, 120},
        {"another width", axis, 200, 120},
        {"another offset", axis, 240, 0},
        {"an arc", arc, 240, 120},
        {"the arc the other way", TVRMCustomLine2d({0, 0}, {6000, 0}, 4000, CVRMArcKindCW), 240, 120},
        {"another radius", TVRMCustomLine2d({0, 0}, {6000, 0}, 4001, CVRMArcKindCCW), 240, 120},
        {"an invalid width", axis, -1, 120},
    };
    for (const auto& base : {std::pair{axis, 240.0}, std::pair{arc, 240.0}})
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            TQTKLineBand fresh;
            // A new thread has no kept bands, so this answer is worked out from nothing. Joining
            // at once makes the result ready before it is read.
            std::thread([&] { fresh = TQTKLineBand::Of(c.axis, c.width, c.offset); }).join();
            // Fills this thread's kept bands with the base and then with a twin that differs from
            // the case in its offset only. A wrong reuse would hand out one of them below.
            TQTKLineBand::Of(base.first, base.second, 120);
            TQTKLineBand::Of(c.axis, c.width, c.offset == 120 ? 0.0 : 120.0);
            EXPECT_EQ(BandBits(TQTKLineBand::Of(c.axis, c.width, c.offset)), BandBits(fresh));
        }
}
