// Element object of ditches: its lines (own or along the walls over it), the
// walls over it, the sloped and upright solids, the three earth layers, the
// shells and volume calculators the ditch rules share, the section areas and
// the original-quantity details.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKDitchEarthCalcEDO.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorExprEarthwork.h"
#include "Calculator/Common/QTKCustomEarthworkCalcEDOIntf.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXTable.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Support/ModelTextTest.h"

namespace {

// A ditch 800 wide at the bottom (centred on its axis) with 300 working faces
// and slopes of 1 : 0.5 on both sides, dug from 0 to the bottoms given.
std::string DitchJson(int id, const std::string& start, const std::string& end, const std::string& moreProps = "",
                      double startBottom = -1500, double endBottom = -1500, const std::string& moreShape = "")
{
    // moreProps and moreShape go in after the fixed members and must begin with a comma. A key
    // given again there takes the place of the earlier one: the arc test passes LeftSlopeFactor 3
    // after 0.5 and expects lines drawn for 3.
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 41, "floor": 1, "props": {"BottomWidth": 800, "AxisOffset": 400,
             "LeftWorkingFaceWidth": 300, "RightWorkingFaceWidth": 300, "LeftSlopeFactor": 0.5,
             "RightSlopeFactor": 0.5, "StartPtBottomElev": )" +
           Num(startBottom) + R"(, "EndPtBottomElev": )" + Num(endBottom) +
           R"(, "StartPtTopElev": 0, "EndPtTopElev": 0)" + moreProps + R"(}, "shape": {"kind": "line", "start": )" +
           start + R"(, "end": )" + end + R"(, "width": 800, "axisOffset": 400, "startBottom": )" + Num(startBottom) +
           R"(, "endBottom": )" + Num(endBottom) + R"(, "startTop": 0, "endTop": 0)" + moreShape + "}}";
}

// A 240 wall standing from 0 to 3000 along the line given.
std::string Wall(int id, const std::string& start, const std::string& end, int innerOuter = 0)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 0, "floor": 1, "props": {"Thickness": 240, "AxisOffset": 120, "BottomElev": 0,
             "TopElev": 3000, "Material": "混凝土", "InnerOuterFlag": )" +
           std::to_string(innerOuter) + R"(}, "shape": {"kind": "line", "start": )" + start + R"(, "end": )" + end +
           "}}";
}

// The two EarthworkCalcSetting values Load writes: face decides whether the working faces widen
// the bottom from 800 to 1400, slope whether the sides lean or stand upright.
struct TSwitches {
    int face = 1, slope = 1;
};

class TDitchTest : public TModelTextTest {
protected:
    // RuleRow: a row of "InternalQtyCalcRule" as JSON ("" for none).
    void Load(const std::string& elements, const TSwitches& s = {}, const std::string& ruleRow = "")
    {
        // Without a rule row the whole InternalQtyCalcRule table is left out, rather than written
        // empty. The text starts with a comma because it follows the settings table in the same
        // list.
        const std::string rules =
            ruleRow.empty()
                ? std::string()
                : R"(, {"name": "InternalQtyCalcRule", "fields": [{"name": "InternalQtyID", "type": "integer"},
                     {"name": "CalcRuleID", "type": "integer"}], "rows": [)" +
                      ruleRow + "]}";
        const std::string text =
            R"({"project": {"Name": "p"}, "floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0,
                "Height": 3.0, "RegionID": 1, "FirstFloorFlag": true}],
            "databases": [{"name": "NormCalcRule", "tables": [{"name": "EarthworkCalcSetting", "fields": [
              {"name": "DitchEarthWorkWorkingFaceCalcMethod", "type": "integer"},
              {"name": "DitchEarthSlopeCalcMethod", "type": "integer"}], "rows": [{"DitchEarthWorkWorkingFaceCalcMethod": )" +
            std::to_string(s.face) + R"(, "DitchEarthSlopeCalcMethod": )" + std::to_string(s.slope) + "}]}" + rules +
            R"(]}], "elements": [)" + elements + "]}";
        LoadModel(text);
    }
    // The element's object as the take-off leaves it: built again as the settings say.
    Ref<TQTKDitchEarthCalcEDO> Ditch(int id, bool update = true) const
    {
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(Record(id), true);
        auto* ditch = dynamic_cast<TQTKDitchEarthCalcEDO*>(edo.get());
        EXPECT_TRUE(ditch) << "element " << id;
        if (ditch && update)
            ditch->UpdateByCalcSetting();
        return Ref<TQTKDitchEarthCalcEDO>(ditch);
    }
};

// It runs along x, so its left side lies at positive y and its right side at negative y; the line
// tests rely on this.
const std::string CStraight = DitchJson(1, "[0, 0]", "[10000, 0]");

// ---------------------------------------------------------------------------
// The level ditch of the bill: 10,000 long, 800 + 2 x 300 at the bottom,
// 1500 deep, slopes 1 : 0.5.

struct TLevelCase {
    const char* name;
    int face, slope;
    double section, earth, side, lagging, bottom;
};

TEST_F(TDitchTest, LevelDitchBySwitches)
{
    const double slant = 2 * 10'000 * std::sqrt(1500.0 * 1500 + 750.0 * 750);
    // The section is the mean width times the depth of 1500. With both switches on the bottom is
    // 1400 and the top 1400 + 2 x 750 = 2900, so 2150 x 1500 = 3,225,000; with the slope off 1400
    // x 1500 = 2,100,000; with both off 800 x 1500 = 1,200,000. Upright sides measure 2 x 10,000 x
    // 1500 = 3e7 and need that much lagging board, while sloped sides need none.
    const TLevelCase cases[] = {
        {"both on", 1, 1, 3'225'000, 3.225e10, slant, 0, 1.4e7},
        {"slope off", 1, 0, 2'100'000, 2.1e10, 3e7, 3e7, 1.4e7},
        {"both off", 0, 0, 1'200'000, 1.2e10, 3e7, 3e7, 8e6},
    };
    EXPECT_NEAR(slant, 33'541'019.7, 0.05);
    for (const TLevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(CStraight, {c.face, c.slope});
        const Ref<TQTKDitchEarthCalcEDO> ditch = Ditch(1);
        ASSERT_TRUE(ditch);
        EXPECT_TRUE(Supports<IQTKCustomDitchCalcEDO>(ditch.get()));
        EXPECT_TRUE(ditch->IsLevelBottom());
        EXPECT_DOUBLE_EQ(ditch->GetSectionArea(true), c.section);
        EXPECT_NEAR(ditch->GetFactSolid()->GetVolume(), c.earth, 1);
        EXPECT_NEAR(ditch->GetEarthSolidCalc()->GetVolume(), c.earth, 1);
        EXPECT_NEAR(ditch->GetTotalSolidCalc()->GetVolume(), c.earth, 1);
        EXPECT_NEAR(ditch->GetSideShell()->GetArea(), c.side, 0.05);
        EXPECT_NEAR(ditch->GetLaggingBoardShell()->GetArea(), c.lagging, 0.05);
        EXPECT_NEAR(ditch->GetBottomShell()->GetArea(), c.bottom, 0.05);
        // The upright solid ignores the slopes: 1.4e7 x 1500 = 2.1e10 holds with the slope on as
        // well as off.
        EXPECT_NEAR(ditch->GetErectSolid()->GetVolume(), c.bottom * 1500, 1);
        EXPECT_NEAR(ditch->GetBottomPolygon()->Area(), c.bottom, 1e-3);
        EXPECT_FALSE(ditch->GetFrozenSolid()->HasFaces());
        EXPECT_FALSE(ditch->GetWetSolid()->HasFaces());
        // The bare bottom width after the take-off's update.
        EXPECT_NEAR(ditch->GetOriginalPolyhedron()->GetVolume(), 800.0 * 1500 * 10'000, 1);
        // Each case loads its own model, so the last one is dropped by hand. The framework calls
        // TearDown again after the body, so it has to bear being run twice.
        TearDown();
    }
}

struct TLayerCase {
    const char* name;
    double frozen, wet;
    double earthSection, wetSection, frozenSection;
};

TEST_F(TDitchTest, LayersAgreeWithTheirSections)
{
    // From the bottom up the layers are earth, wet and frozen. At height h the ditch is 1400 + h
    // wide, as each side gives 0.5 h. With both layers, earth takes the lowest 1000 at a mean
    // width of 1900, wet the next 200 at a mean of 2500, and frozen the top 300 with upright sides
    // at the 2600 reached at 1200. Hence frozen 300 alone gives 300 x 2600 = 780,000 and not the
    // 825,000 of a sloped top.
    const TLayerCase cases[] = {
        {"frozen 300", 300, 0, 2'400'000, 0, 780'000},
        {"wet 200", 0, 200, 2'665'000, 560'000, 0},
        {"both", 300, 200, 1000.0 * (1400 + 500), 200 * (1400 + (2 * 1000 + 200) / 2.0), 300 * (1400 + 1200.0)},
    };
    for (const TLayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(DitchJson(1, "[0, 0]", "[10000, 0]",
                       R"(, "FrozenEarthThickness": )" + Num(c.frozen) + R"(, "WetEarthThickness": )" + Num(c.wet)));
        const Ref<TQTKDitchEarthCalcEDO> ditch = Ditch(1);
        EXPECT_DOUBLE_EQ(ditch->GetSectionArea(false), c.earthSection);
        EXPECT_DOUBLE_EQ(ditch->GetWetSectionArea(false), c.wetSection);
        EXPECT_DOUBLE_EQ(ditch->GetFrozenSectionArea(false), c.frozenSection);
        EXPECT_NEAR(ditch->GetEarthSolidCalc()->GetVolume(), c.earthSection * 10'000, 1);
        EXPECT_NEAR(ditch->GetWetSolidCalc()->GetVolume(), c.wetSection * 10'000, 1);
        EXPECT_NEAR(ditch->GetFrozenSolidCalc()->GetVolume(), c.frozenSection * 10'000, 1);
        EXPECT_NEAR(ditch->GetTotalSolidCalc()->GetVolume(), (c.earthSection + c.wetSection + c.frozenSection) * 1e4,
                    2);
        // The shells stop under the frozen layer.
        EXPECT_NEAR(ditch->GetBottomShell()->GetArea(), 1.4e7, 0.05);
        TearDown();
    }
}

// A ditch under an inner wall only, with the line type from 2 on, counts 0.97
// of its layers; the total stays whole.
TEST_F(TDitchTest, InnerWallScalesTheLayers)
{
    Load(CStraight + ", " + Wall(20, "[0, 0]", "[10000, 0]"));
    // The line type belongs to the session and not to the ditch, so it is changed after loading
    // and put back to 0 by the end of the test.
    GDitchEarthCalclineType = 2;
    const Ref<TQTKDitchEarthCalcEDO> ditch = Ditch(1);
    EXPECT_FALSE(ditch->IsWallLineUsable());
    EXPECT_NEAR(ditch->GetEarthSolidCalc()->GetVolume(), 3.12825e10, 1);
    EXPECT_NEAR(ditch->GetTotalSolidCalc()->GetVolume(), 3.225e10, 1);
    // The same ditch answers by the type in force at the moment of the call, with no update in
    // between.
    GDitchEarthCalclineType = 1;
    EXPECT_TRUE(ditch->IsWallLineUsable());
    GDitchEarthCalclineType = 0;
    EXPECT_TRUE(ditch->IsWallLineUsable());
}

// ---------------------------------------------------------------------------
// Lines

TEST_F(TDitchTest, OwnLinesWithWorkingFace)
{
    Load(CStraight);
    const Ref<TQTKDitchEarthCalcEDO> ditch = Ditch(1);
    const TVRMCustomLine2d& face = *ditch->GetLeftWorkingFaceLine();
    EXPECT_NEAR(face.StartPt().y, 700, 1e-9);
    // Distances are taken from the left working face line and grow to the right: 300 to the
    // bottom's left edge, 300 + 800 = 1100 to its right edge, 1100 + 300 = 1400 to the far working
    // face.
    EXPECT_NEAR(TVRMPositionFunc2d::SignedDistanceTo(ditch->GetLeftLine()->StartPt(), face), 300, 1e-9);
    EXPECT_NEAR(TVRMPositionFunc2d::SignedDistanceTo(ditch->GetRightLine()->StartPt(), face), 1100, 1e-9);
    EXPECT_NEAR(TVRMPositionFunc2d::SignedDistanceTo(ditch->GetRightWorkingFaceLine()->StartPt(), face), 1400, 1e-9);
    EXPECT_NEAR(ditch->GetMidLine()->StartPt().y, 0, 1e-9);
    EXPECT_NEAR(ditch->GetCalcMidLine()->StartPt().y, 0, 1e-9);
    EXPECT_NEAR(ditch->GetMidLine()->Length(), 10'000, 1e-9);
    EXPECT_DOUBLE_EQ(ditch->GetWidth(), 1400);
    EXPECT_DOUBLE_EQ(ditch->GetAxisOffset(), 700);
    EXPECT_TRUE(ditch->GetWallsAbove().empty());
    EXPECT_TRUE(ditch->IsWallLineUsable());
    // The part of the bottom band between two lines across it.
    const auto piece = ditch->GetBottomPolygonBetween(TVRMCustomLine2d({2000, -5000}, {2000, 5000}),
                                                      TVRMCustomLine2d({5000, -5000}, {5000, 5000}));
    // The band here is the bare bottom 800 wide, without the working faces, although they are
    // switched on.
    EXPECT_NEAR(piece->Area(), 800.0 * 3000, 1e-3);
}

TEST_F(TDitchTest, LinesAlongTheWallOverIt)
{
    Load(CStraight + ", " + Wall(20, "[0, 0]", "[10000, 0]"));
    GDitchEarthCalclineType = 1;
    const Ref<TQTKDitchEarthCalcEDO> ditch = Ditch(1);
    ASSERT_EQ(ditch->GetWallsAbove().size(), 1u);
    // With line type 1 the width and axis offset come from the 240 wall, while the bottom and
    // working face lines below keep the ditch's own distances of 400 and 700.
    EXPECT_DOUBLE_EQ(ditch->GetWidth(), 240);
    EXPECT_DOUBLE_EQ(ditch->GetAxisOffset(), 120);
    // The joined band is the wall's; the bottom lines stand where the ditch's own do.
    EXPECT_NEAR(ditch->GetCalcMidLine()->StartPt().y, 0, 1e-9);
    EXPECT_NEAR(ditch->GetLeftLine()->StartPt().y, 400, 1e-9);
    EXPECT_NEAR(ditch->GetRightLine()->StartPt().y, -400, 1e-9);
    EXPECT_NEAR(ditch->GetLeftWorkingFaceLine()->StartPt().y, 700, 1e-9);
    EXPECT_NEAR(ditch->GetRightWorkingFaceLine()->StartPt().y, -700, 1e-9);
    GDitchEarthCalclineType = 0;
    EXPECT_DOUBLE_EQ(ditch->GetWidth(), 1400);
}

struct TWallCase {
    const char* name;
    std::string walls;
    size_t count;
};

TEST_F(TDitchTest, WallsOverTheDitch)
{
    // A wall need not cover the full length to count, and two walls count together when they share
    // one line. Two parallel walls 100 apart give none, although both lie within the 800 bottom.
    // Meeting the ditch at its end point or crossing it does not put a wall over it.
    const TWallCase cases[] = {
        {"one wall", Wall(20, "[1000, 0]", "[9000, 0]"), 1},
        {"two walls on one line", Wall(20, "[0, 0]", "[4000, 0]") + ", " + Wall(21, "[4000, 0]", "[9000, 0]"), 2},
        {"two walls on different lines",
         Wall(20, "[0, 0]", "[4000, 0]") + ", " + Wall(21, "[4000, 100]", "[9000, 100]"), 0},
        {"a wall touching end to end", Wall(20, "[10000, 0]", "[14000, 0]"), 0},
        {"a wall across", Wall(20, "[5000, -3000]", "[5000, 3000]"), 0},
    };
    for (const TWallCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(CStraight + ", " + c.walls);
        EXPECT_EQ(Ditch(1)->GetWallsAbove().size(), c.count);
        TearDown();
    }
}

struct TModeCase {
    const char* name;
    std::string row;
    int mode;
    double midLength;
};

TEST_F(TDitchTest, LengthLineMode)
{
    // An L: the mid lines mitre at the axes' crossing; along the axis they are the axes.
    const std::string corner = DitchJson(1, "[0, 0]", "[5000, 0]") + ", " + DitchJson(2, "[5000, 0]", "[5000, 3000]");
    // Mode 2 needs both the quantity 1823 and the rule 1007393; a row with another rule falls back
    // to 1, as does having no row. The length is 5000 in each case since the mitre and the axes
    // meet at the same point, so the mode itself is what tells the cases apart.
    const TModeCase cases[] = {
        {"no row", "", 1, 5000},
        {"row 1823, another rule", R"({"InternalQtyID": 1823, "CalcRuleID": 5})", 1, 5000},
        {"row 1823 by the axis", R"({"InternalQtyID": 1823, "CalcRuleID": 1007393})", 2, 5000},
    };
    for (const TModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(corner, {}, c.row);
        const Ref<TQTKDitchEarthCalcEDO> ditch = Ditch(1);
        // The mid line is asked for before the mode, because the mode is settled while the lines
        // are built.
        EXPECT_NEAR(ditch->GetMidLine()->Length(), c.midLength, 1e-6);
        EXPECT_EQ(ditch->GetCalcLineMode(), c.mode);
        // Taken back by the quantity's reset, decided again when the lines are built next.
        ditch->ClearQtyItems();
        // 0 stands for not yet decided.
        EXPECT_EQ(ditch->GetCalcLineMode(), 0);
        TearDown();
    }
}

// ---------------------------------------------------------------------------
// Joined and crossing ditches

TEST_F(TDitchTest, CornerAndTee)
{
    // Upright sides keep the corner solids plain prisms, so that touching without overlap can be
    // checked by their common volume.
    Load(DitchJson(1, "[0, 0]", "[5000, 0]") + ", " + DitchJson(2, "[5000, 0]", "[5000, 3000]") + ", " +
             DitchJson(3, "[0, 10000]", "[8000, 10000]") + ", " + DitchJson(4, "[4000, 10000]", "[4000, 13000]"),
         {1, 0});
    const Ref<TQTKDitchEarthCalcEDO> a = Ditch(1), b = Ditch(2), through = Ditch(3), stem = Ditch(4);
    // L: mitred; the inner working-face lines meet at the inner corner.
    EXPECT_TRUE(a->GetMidLine()->EndPt().IsEqualTo({5000, 0}, 1e-6));
    EXPECT_TRUE(b->GetMidLine()->StartPt().IsEqualTo({5000, 0}, 1e-6));
    EXPECT_TRUE(a->GetLeftWorkingFaceLine()->EndPt().IsEqualTo(b->GetLeftWorkingFaceLine()->StartPt(), 1e-6));
    // The left line of the first ditch runs at y 700 and that of the second at x 5000 - 700 =
    // 4300, where the two meet.
    EXPECT_NEAR(a->GetLeftWorkingFaceLine()->Length(), 4300, 1e-6);
    // T: the through ditch runs on, the stem stops at its centre line.
    EXPECT_NEAR(through->GetMidLine()->Length(), 8000, 1e-6);
    // The stem keeps its full 3000 from the centre line at y 10,000; cut back at the through
    // ditch's edge it would be 2300.
    EXPECT_NEAR(stem->GetMidLine()->Length(), 3000, 1e-6);
    // The corner's solids touch and do not overlap.
    TVRMPolyhedron3d common = *a->GetFactSolid();
    // The operator writes its result into the first argument, so it works on a copy and the
    // ditch's own solid stays whole.
    TVRMNewPolyBooleanOperator::BooleanOperate(common, *b->GetFactSolid(), CVRMBoolIntersect);
    EXPECT_NEAR(common.GetVolume(), 0, 1);
}

TEST_F(TDitchTest, CrossingDitchesOverlapInTheCrossingSquare)
{
    Load(DitchJson(1, "[0, 0]", "[10000, 0]") + ", " + DitchJson(2, "[5000, -5000]", "[5000, 5000]"), {1, 0});
    const Ref<TQTKDitchEarthCalcEDO> a = Ditch(1), b = Ditch(2);
    const double va = a->GetFactSolid()->GetVolume(), vb = b->GetFactSolid()->GetVolume();
    // The ditch is not cut at the crossing: 1400 x 10,000 x 1500 = 2.1e10 is the whole prism.
    EXPECT_NEAR(va, 1400.0 * 10'000 * 1500, 1);
    TVRMPolyhedron3d common = *a->GetFactSolid();
    TVRMNewPolyBooleanOperator::BooleanOperate(common, *b->GetFactSolid(), CVRMBoolIntersect);
    TVRMPolyhedron3d both = *a->GetFactSolid();
    TVRMNewPolyBooleanOperator::BooleanOperate(both, *b->GetFactSolid(), CVRMBoolUnion);
    EXPECT_NEAR(common.GetVolume(), 1400.0 * 1400 * 1500, 1);
    // Both volumes count the crossing square, so taking it off once gives the union: 4.2e10 -
    // 2.94e9 = 3.906e10.
    EXPECT_NEAR(va + vb - common.GetVolume(), both.GetVolume(), 1);
}

// ---------------------------------------------------------------------------
// Sloped and curved ditches

TEST_F(TDitchTest, SlopedStraightDitch)
{
    Load(DitchJson(1, "[0, 0]", "[10000, 0]", "", -1500, -2000));
    const Ref<TQTKDitchEarthCalcEDO> ditch = Ditch(1);
    EXPECT_FALSE(ditch->IsLevelBottom());
    EXPECT_DOUBLE_EQ(ditch->GetDepth(), 2000);
    // A sloping bottom has no single section: asking with true gives 0, while false still gives a
    // positive area.
    EXPECT_DOUBLE_EQ(ditch->GetSectionArea(true), 0);
    EXPECT_GT(ditch->GetSectionArea(false), 0);
    // The lines are copied in the order TLines declares its members, mid, calculation mid, left,
    // right, then the working faces; two swapped lines would still compile.
    TQTKDitchEarthCalcEDO::TLines lines{
        *ditch->GetMidLine(),   *ditch->GetCalcMidLine(),         *ditch->GetLeftLine(),
        *ditch->GetRightLine(), *ditch->GetLeftWorkingFaceLine(), *ditch->GetRightWorkingFaceLine()};
    // Run on by D x max(LSF, RSF) beyond both ends before the end cuts trim it.
    const TVRMCustomLine2d sweep = ditch->GetSolidLine(lines, true, true);
    // D is the deeper end's 2000, so each end runs on by 2000 x 0.5 = 1000.
    EXPECT_NEAR(sweep.StartPt().x, -1000, 1e-6);
    EXPECT_NEAR(sweep.EndPt().x, 11'000, 1e-6);
    EXPECT_NEAR(ditch->GetSolidLine(lines, false, true).Length(), 10'000, 1e-6);
    // The bottom direction is the inclined bottom's normal.
    TVRMVector3d down;
    ASSERT_TRUE(ditch->GetBottomNormal(down));
    // The bottom drops 500 over 10,000, along (10,000, 0, -500); this vector is square to it, as
    // -500 x 10,000 + 10,000 x 500 = 0, and points down.
    const TVRMVector3d expected = TVRMVector3d{-500, 0, -10'000}.Unit();
    EXPECT_TRUE(down.IsEqualTo(expected, 1e-9));
    // Depth from 1500 to 2000 along the ditch, bottom 1400 wide, slopes 0.5 on both sides:
    // the mean of h (1400 + 0.5 h) over the length.
    const double meanH = 1750, meanH2 = (1500.0 * 1500 + 1500.0 * 2000 + 2000.0 * 2000) / 3;
    // For a depth running evenly from a to b the mean square is (a x a + a x b + b x b) / 3, here
    // 3,083,333 and not 1750 x 1750 = 3,062,500. The volume comes to about 3.9917e10.
    EXPECT_NEAR(ditch->GetFactSolid()->GetVolume(), 10'000 * (1400 * meanH + 0.5 * meanH2), 10);
    EXPECT_NEAR(ditch->GetErectSolid()->GetVolume(), 10'000 * 1400 * meanH, 10);
    EXPECT_NEAR(ditch->GetBottomShell()->GetArea(), 1400 * std::hypot(10'000.0, 500.0), 0.1);
    EXPECT_NEAR(ditch->GetLaggingBoardShell()->GetArea(), 0, 1e-6);
}

TEST_F(TDitchTest, ArcDitch)
{
    // A quarter circle of radius 5000 about the origin, counter-clockwise: the
    // left side faces the centre.
    Load(DitchJson(1, "[5000, 0]", "[0, 5000]", R"(, "LeftSlopeFactor": 3)", -1500, -1500,
                   R"(, "mid": [3535.5339059327378, 3535.5339059327378])"));
    const Ref<TQTKDitchEarthCalcEDO> ditch = Ditch(1);
    ASSERT_TRUE(ditch->GetLeftWorkingFaceLine()->IsArc());
    TQTKDitchEarthCalcEDO::TLines lines{
        *ditch->GetMidLine(),   *ditch->GetCalcMidLine(),         *ditch->GetLeftLine(),
        *ditch->GetRightLine(), *ditch->GetLeftWorkingFaceLine(), *ditch->GetRightWorkingFaceLine()};
    EXPECT_NEAR(lines.leftWorkingFace.Radius(), 4300, 1e-6);
    // 1500 x 3 + 1000 reaches past the centre: the cut line stops 5 mm short of it.
    TVRMCustomLine2d first, second;
    ditch->GetEndCutLines(lines, first, second);
    EXPECT_NEAR(first.Radius(), 5, 1e-6);
    // On the outer side nothing limits the reach: the right working face at 4300 + 1400 = 5700,
    // its slope of 750 and the extra 1000 give 7450.
    EXPECT_NEAR(second.Radius(), 4300 + 1500 * 0.5 + 1400 + 1000, 1e-6);
    // Bottom faces: looking down, or between the working-face circles by their box's centre.
    const auto face = [](std::initializer_list<TVRMPoint3d> points) {
        return TVRMFace3d::FromLoop(TVRMLoop3d(points));
    };
    EXPECT_TRUE(ditch->IsArcBottomFace(face({{4500, 0, 0}, {4500, 100, 0}, {4600, 0, 0}}), lines));
    // An upright face is refused, though its box centre lies between the circles of 4300 and 5700.
    EXPECT_FALSE(ditch->IsArcBottomFace(face({{4500, 0, 0}, {4600, 0, 0}, {4500, 0, 100}}), lines));
    // This one looks up and leans slightly, so it passes by its place alone: its centre is about
    // 4550 from the origin.
    EXPECT_TRUE(ditch->IsArcBottomFace(face({{4500, 0, 0}, {4600, 0, 10}, {4500, 100, 0}}), lines));
    // The same shape with its centre about 6050 out lies beyond 5700.
    EXPECT_FALSE(ditch->IsArcBottomFace(face({{6000, 0, 0}, {6100, 0, 10}, {6000, 100, 0}}), lines));
    EXPECT_GT(ditch->GetFactSolid()->GetVolume(), ditch->GetErectSolid()->GetVolume());
}

// ---------------------------------------------------------------------------
// The session's line type and what survives a rebuild

// Another thread never sees the type a length rule set for its own calculation.
TEST_F(TDitchTest, ARulesLineTypeIsItsOwn)
{
    Load(CStraight + ", " + Wall(20, "[0, 0]", "[10000, 0]"));
    const Ref<TQTKDitchEarthCalcEDO> ditch = Ditch(1);
    bool usable = false;
    {
        // A length rule measuring with line type 2 holds the lock throughout.
        TQTKSessionSwitchLock lock;
        GDitchEarthCalclineType = 2;
        EXPECT_FALSE(ditch->IsWallLineUsable());
        double width = 0;
        // The other thread takes no lock and sees type 0, so it measures the ditch's own 1400 on
        // the shared object. Joining it before usable and width are read is what makes plain
        // variables enough.
        std::thread([&] {
            usable = ditch->IsWallLineUsable();
            width = ditch->GetWidth();
        }).join();
        EXPECT_TRUE(usable);
        EXPECT_DOUBLE_EQ(width, 1400);
        EXPECT_DOUBLE_EQ(ditch->GetWidth(), 240);
        GDitchEarthCalclineType = 0;
    }
}

TEST_F(TDitchTest, DeductionsSurviveARebuildOfTheLines)
{
    Load(CStraight);
    const Ref<TQTKDitchEarthCalcEDO> ditch = Ditch(1);
    const auto earth = ditch->GetEarthSolidCalc();
    const auto box = TVRMPolyhedron3d::CreateBox({{0, -1000, -2000}, {1000, 1000, 0}});
    const double removed = earth->Subtract(*box, Record(1));
    EXPECT_GT(removed, 0);
    ditch->UpdateByCalcSetting();
    // The volume calculator has to stay the same object, since it is what carries the deduction;
    // the rebuild may renew the lines but not replace it.
    EXPECT_EQ(ditch->GetEarthSolidCalc(), earth);
    EXPECT_NEAR(ditch->GetEarthSolidCalc()->GetVolume(), 3.225e10 - removed, 1);
    EXPECT_NEAR(ditch->GetMidLine()->Length(), 10'000, 1e-9);
}

// ---------------------------------------------------------------------------
// Original-quantity details and texts

TEST_F(TDitchTest, FillDeductDetail)
{
    Load(DitchJson(1, "[0, 0]", "[10000, 0]", R"(, "FrozenEarthThickness": 300, "WetEarthThickness": 200)"), {1, 0});
    auto qty = MakeRef<TRDXTable>("Qty", std::vector<TRDXFieldDef>{{"ID", TRDXFieldType::Integer, ""}});
    struct TCase {
        int qtyId;
        const char* expr;
    };
    // The quantity is set in mm units: 2.5e9 mm3 prints as 2.5 m3, while 367 is divided by 1e6 as
    // an area and prints 2500. Quantity 369 produces no detail.
    const TCase cases[] = {{364, "2.5"}, {365, "2.5"}, {366, "2.5"}, {367, "2500"}, {368, "2.5"}, {369, nullptr}};
    const TQTKDetailModeScope detailMode(true);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.qtyId);
        const Ref<TQTKDitchEarthCalcEDO> ditch = Ditch(1);
        ditch->FreeCalcCache();
        IRDXRecord* qtyRecord = qty->AddRow({std::int64_t{c.qtyId}});
        TQTKDeductDetailContainer container;
        // The container is a local of this pass, so the pointer must be taken back before it goes
        // out of scope.
        SetDeductDetailContainer(&container);
        ditch->SetOriginalQty(2.5e9);
        ditch->FillDeductDetail(qtyRecord);
        SetDeductDetailContainer(nullptr);
        if (!c.expr) {
            EXPECT_EQ(container.GetCount(), 0);
        } else {
            ASSERT_GE(container.GetCount(), 1);
            EXPECT_EQ(container.GetItems(0)->GetDedcutExpr(), c.expr);
        }
    }
}

TEST_F(TDitchTest, TextsOnTheRealDitch)
{
    Load(CStraight);
    const Ref<TQTKDitchEarthCalcEDO> ditch = Ditch(1);
    IRDXRecord* record = Record(1);
    TQTKEdoGlobalData* data = GetEdoGlobalData(record->GetID());
    data->SetCurQty("TJ", "TJ", "体积");
    data->SetIsExprMode(true);
    BuildDitchEarthVolExpr(record, ditch->GetEarthSolidCalc()->GetVolume());
    std::string text;
    ASSERT_TRUE(data->GetExprText("TJ", text));
    // (1.4 + 2.9) x 1.5 / 2 x 10 = 32.25 m3, the 3.225e10 mm3 passed in.
    EXPECT_EQ(text, "(1.4<底边宽度>+2.9<顶边宽度>)*1.5<挖土深度>/2*10<长度>");
    TearDown();

    // Slopes are switched off, as a sloped ditch has a lagging board area of 0.
    Load(CStraight, {1, 0});
    const Ref<TQTKDitchEarthCalcEDO> upright = Ditch(1);
    data = GetEdoGlobalData(Record(1)->GetID());
    data->SetCurQty("MB", "MB", "面积");
    data->SetIsExprMode(true);
    BuildDitchEarthLaggingBoardAreaExpr(Record(1), upright->GetLaggingBoardShell()->GetArea());
    ASSERT_TRUE(data->GetExprText("MB", text));
    // 1.5 x 10 x 2 = 30 m2, the 3e7 mm2 of the two upright sides.
    EXPECT_EQ(text, "1.5<深度>*10<长度>*2");
}

}  // namespace
