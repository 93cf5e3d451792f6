// Ribbon windows and ribbon openings (types 8, 9): the calculation band over
// the walls they cross, relation band, cutting solids by frame, outline on a
// wall in both wall directions, end heights under beams, filling-area
// details, and the width and height calculators of a chain of segments.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKRibbonCalcEDOIntf.h"
#include "Calculator/Common/QTKRibbonUtils.h"
#include "Calculator/Common/QTKWallHollowCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/Runtime/Interface.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "tests/Calculator/CalcFrame/QtyTable.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr double CTol = 1e-6;
// Volumes here reach 3000 x 960 x 1500 = 4.32e9, where neighbouring doubles already lie about 1e-6
// apart, so the length tolerance would leave no room for rounding.
constexpr double CVolTol = 1.0;

std::string Num(double v)
{
    std::ostringstream out;
    // Seventeen significant digits are enough for a double to be read back from the text as the
    // same value; the stream's default of six would round coordinates.
    out.precision(17);
    out << v;
    return out.str();
}

std::string Pt(double x, double y)
{
    std::string text = "[";
    text += Num(x);
    text += ", ";
    text += Num(y);
    text += "]";
    return text;
}

// A wall along (x0,y0)-(x1,y1), from 0 to 3000.
std::string Wall(int id, double x0, double y0, double x1, double y1, double thickness = 240, double axisOffset = 120,
                 const std::string& arc = "")
{
    // The axis offset runs from the wall's left face to its axis: 120 of 240 centres the wall, and
    // 0 puts its whole body to the right of its direction. `arc` is pasted in after the end point
    // and so must begin with a comma.
    return R"({"id": )" + std::to_string(id) + R"(, "type": 0, "floor": 1, "props": {"Thickness": )" + Num(thickness) +
           R"(, "AxisOffset": )" + Num(axisOffset) +
           R"(, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": )" + Pt(x0, y0) + R"(, "end": )" +
           Pt(x1, y1) + arc + "}}";
}

// A ribbon segment (type 8 window, 9 opening) 100 wide on its axis, from Bottom to Top; Parent: the previous segment.
std::string RibbonJson(int id, int type, double x0, double y0, double x1, double y1, int parent = 0,
                       double bottom = 900, double top = 2400, const std::string& props = "",
                       const std::string& arc = "", double width = 100)
{
    // A parent of 0 writes no "parent" member and makes the segment the root of its chain. `props`
    // goes between the braces as it stands; `arc` must begin with a comma. The axis offset is half
    // the width, so the drawn band is centred for any width.
    return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) + R"(, "floor": 1)" +
           (parent ? R"(, "parent": )" + std::to_string(parent) : std::string()) + R"(, "props": {)" + props +
           R"(}, "shape": {"kind": "line", "start": )" + Pt(x0, y0) + R"(, "end": )" + Pt(x1, y1) + R"(, "width": )" +
           Num(width) + R"(, "axisOffset": )" + Num(width / 2) + R"(, "bottom": )" + Num(bottom) + R"(, "top": )" +
           Num(top) + arc + "}}";
}

// A beam along x from X0 to X1 on y = 0, 200 wide, from Bottom to Top.
std::string Beam(int id, double x0, double x1, double bottom, double top)
{
    // Section height and top elevation are derived from the same two numbers as the shape, so
    // properties and drawing cannot disagree.
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 15, "floor": 1, "props": {"SectionWidth": 200, "SectionHeight": )" + Num(top - bottom) +
           R"(, "TopElev": )" + Num(top) + R"(}, "shape": {"kind": "line", "start": )" + Pt(x0, 0) + R"(, "end": )" +
           Pt(x1, 0) + R"(, "width": 200, "bottom": )" + Num(bottom) + R"(, "top": )" + Num(top) + "}}";
}

// Holds one building at a time. Tests load a new one in each turn of a loop, so references to
// element objects belong inside the loop body, where they end before the next Load.
class TRibbonTest : public ::testing::Test {
protected:
    void Load(const std::string& elements, bool detailMode = false)
    {
        // The new building is made first, the assignment then destroys the old one, and activation
        // comes last, so the old model is gone by the time the new one becomes active.
        building_ = TTestBuilding::FromElements("[" + elements + "]");
        building_->Activate(detailMode);
    }
    void TearDown() override
    {
        // Tests hand over a pointer to a container on their own stack, and a failing assertion can
        // leave a test before it takes the pointer back. Clearing it here keeps it from reaching
        // the next test.
        SetDeductDetailContainer(nullptr);
        building_.reset();
    }
    IRDXRecord* Record(int id) const { return building_->Record(id); }
    Ref<IQTKRibbonOpeningCalcEDO> Ribbon(int id) const
    {
        // A failed cast is reported but the empty reference is still returned, which is why
        // several callers assert on it before going on.
        auto edo = RefCast<IQTKRibbonOpeningCalcEDO>(GetCalcEDO(Record(id), true));
        EXPECT_TRUE(edo) << "element " << id;
        return edo;
    }
    const TVRMMultiPolygon2d& Outline(int id) const { return building_->DrawObj(id)->GetShape()->GetOutline(); }
    // The reference to the element object ends with this call, so the pointer lasts as long as the
    // session still holds the object. Do not use it after FreeCalcEDOs or another Load.
    const TVRMPolyhedron3d* Solid(int id) const { return GetCalcEDO(Record(id), true)->GetOriginalPolyhedron(); }

    // Null until Load is called and again after TearDown.
    std::unique_ptr<TTestBuilding> building_;
};

// ---------------------------------------------------------------------------
// The element objects

TEST_F(TRibbonTest, FactoryMakesRibbonWindowsAndOpenings)
{
    // The two ribbons lie 5000 apart, so neither influences the other. Both kinds answer as wall
    // hollows; the ribbon window interface is what sets type 8 apart from type 9.
    Load(RibbonJson(1, 8, 0, 0, 3000, 0) + ", " + RibbonJson(2, 9, 0, 5000, 3000, 5000));
    const auto window = GetCalcEDO(Record(1), true);
    const auto opening = GetCalcEDO(Record(2), true);
    EXPECT_TRUE(RefCast<IQTKRibbonWinCalcEDO>(window));
    EXPECT_TRUE(RefCast<IQTKWallHollowCalcEDO>(window));
    EXPECT_TRUE(RefCast<IQTKRibbonOpeningCalcEDO>(opening));
    EXPECT_FALSE(RefCast<IQTKRibbonWinCalcEDO>(opening));
    EXPECT_TRUE(RefCast<IQTKWallHollowCalcEDO>(opening));
}

// The expected calculation band: its full width, and the distance from its left edge to the
// ribbon's axis.
struct TBandCase {
    const char* name;
    std::string elements;
    double width, axisOffset;
};

// EL and ER are how far the crossed walls reach left and right of the axis, at least half the
// drawn width (50), and T = EL + ER. With no wall, T = 100 gives B = 400 and O = 50 + 150 = 200.
// With the wall at y = -100, covering -220 to 20, EL stays 50 and ER is 220. On the arc, T = 240
// and R = 300: B = min(300, 285) = 285 and O = min(190 + 120, 275) = 275.
TEST_F(TRibbonTest, CalculationBandSpansTheCrossedWalls)
{
    // Ribbon 1 (100 wide) along +x on y = 0 from 0 to 3000. Arc: centre at
    // the origin, radius 300, a quarter counter-clockwise.
    const std::string arc = R"(, "radius": 300, "arcKind": 1)";
    // clang-format off
    const TBandCase cases[] = {
        {"centred on a 240 wall: EL = ER = 120, T = 240, O = EL + 1.5 T, B = 4 T",
         RibbonJson(1, 8, 0, 0, 3000, 0) + ", " + Wall(2, -1000, 0, 4000, 0), 960, 480},
        {"on an arc of radius 300, 2 T > R: B = min(T + 60, R - 15), O = min(2 B / 3 + EL, R - 25)",
         RibbonJson(1, 8, 300, 0, 0, 300, 0, 900, 2400, "", arc) + ", " + Wall(2, 300, 0, 0, 300, 240, 120, arc), 285, 275},
        {"no crossed wall: T = W", RibbonJson(1, 8, 0, 0, 3000, 0), 400, 200},
        {"a perpendicular wall is not spanned", RibbonJson(1, 8, 0, 0, 3000, 0) + ", " + Wall(2, 1500, -2000, 1500, 2000), 400,
         200},
        {"wall 100 to the right, axis offset 120: EL 50, ER 220", RibbonJson(1, 8, 0, 0, 3000, 0) + ", " +
         Wall(2, -1000, -100, 4000, -100), 4 * 270, 50 + 1.5 * 270},
        {"wall drawn the other way, its body on the ribbon's left: EL 240, ER 50",
         RibbonJson(1, 8, 0, 0, 3000, 0) + ", " + Wall(2, 4000, 0, -1000, 0, 240, 0), 4 * 290, 240 + 1.5 * 290},
    };
    // clang-format on
    for (const TBandCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.elements);
        const auto ribbon = Ribbon(1);
        ASSERT_TRUE(ribbon);
        auto* object = dynamic_cast<IQTKLineEdoInfo*>(ribbon.get());
        ASSERT_TRUE(object);
        // Outside a layout the segment shows its drawn width.
        EXPECT_NEAR(object->GetWidth(), 100, CTol);
        // The wide band belongs to the layout, so once the element object has been handed out the
        // recalculating state must be over.
        EXPECT_FALSE(ribbon->IsRecalculating());
        // The plan polygon follows the band: width x length.
        const double length = ribbon->GetMidLine()->Length();
        // The product holds on the arc too: with edges at radii 25 and 310 the mean radius is
        // 167.5, and (310² - 25²) / 2 equals 285 x 167.5 per radian. The tolerance is a thousandth
        // of the area.
        EXPECT_NEAR(ribbon->GetPlanPolygon()->Area(), c.width * length, 1e-3 * c.width * length);
        // Its left edge lies the band axis offset left of the axis.
        const TVRMCustomLine2d& axis = dynamic_cast<const IQTKLineShape*>(building_->DrawObj(1)->GetShape())->GetLine();
        // Distances to the left of the axis direction are negative, hence the minus sign. The
        // edge's middle point serves straight and curved ribbons alike; on the arc it lies at
        // radius 300 - 275 = 25.
        EXPECT_NEAR(TVRMPositionFunc2d::SignedDistanceTo(ribbon->GetLeftLine()->MiddlePoint(), axis, false),
                    -c.axisOffset, 1e-6);
        // The drawn-width lines stay as drawn.
        EXPECT_NEAR(TVRMPositionFunc2d::SignedDistanceTo(ribbon->GetCalcLeftLine()->MiddlePoint(), axis, false), -50,
                    1e-6);
    }
}

TEST_F(TRibbonTest, RelationBandIsTheWholeRibbonWidenedTo120)
{
    // A 100 segment and its child 300 wide: the first widened to 120 (10
    // beyond each face), the second kept; both share one solid.
    Load(RibbonJson(1, 9, 0, 0, 3000, 0) + ", " + RibbonJson(2, 9, 3000, 0, 3000, 3000, 1, 900, 2400, "", "", 300));
    // Root and child are asked separately, since either segment must answer with the solid of the
    // whole ribbon and not with its own part.
    const auto root = GetCalcEDO(Record(1), true)->GetRelationPolyhedronIntf();
    const auto child = GetCalcEDO(Record(2), true)->GetRelationPolyhedronIntf();
    ASSERT_TRUE(root && child);
    const TVRMBox3d box = root->GetPolyhedron()->GetBox();
    // The first segment is widened from 100 to 120, so it reaches 60 below the axis. The greatest
    // x, 3150, comes from the child: half of its unchanged 300 beyond x = 3000.
    EXPECT_NEAR(box.min.y, -60, CTol);
    EXPECT_NEAR(box.min.x, 0, CTol);
    EXPECT_NEAR(box.max.x, 3150, CTol);
    EXPECT_NEAR(box.max.y, 3000, CTol);
    EXPECT_NEAR(box.min.z, 900, CTol);
    EXPECT_NEAR(box.max.z, 2400, CTol);
    // 3000 x 120 and 3000 x 300, overlapping on [2850, 3000] x [-60, 0].
    const double volume = (3000.0 * 120 + 3000.0 * 300 - 150.0 * 60) * 1500;
    // The corner counts once: 360,000 + 900,000 - 9,000 = 1,251,000 in plan, times the height of
    // 1500.
    EXPECT_NEAR(root->GetPolyhedron()->GetVolume(), volume, CVolTol);
    EXPECT_NEAR(child->GetPolyhedron()->GetVolume(), volume, CVolTol);
}

// ---------------------------------------------------------------------------
// Cutting solids

struct TCutCase {
    const char* name;
    int type;
    std::string props;
    // Expected volume of the cutting solid; the segment's own solid is the same in the three
    // cases.
    double volume;
};

// With a frame of 60 the length becomes 3000 - 2 x 30 = 2940 and the height 1500 - 2 x 30 = 1440,
// while the band's width of 960 is kept. "FillingHeight" has no part in it: the case with a frame
// width of 0 keeps the whole solid in spite of its 200.
TEST_F(TRibbonTest, CuttingSolidOfAFreeSegment)
{
    // 3000 long, band 960 wide (on a 240 wall), 900 to 2400. A window's frame
    // of 60 takes 30 off each free end, the bottom and the top.
    // clang-format off
    const TCutCase cases[] = {
        {"window, frame 60", 8, R"("FillingWidth": 60, "FillingHeight": 200)", 2940.0 * 960 * 1440},
        {"window without a frame: the whole solid", 8, R"("FillingWidth": 0, "FillingHeight": 200)", 3000.0 * 960 * 1500},
        {"opening: the whole solid, frame or not", 9, R"("FillingWidth": 60)", 3000.0 * 960 * 1500},
    };
    // clang-format on
    for (const TCutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The 240 wall is there to fix the band at 4 x 240 = 960; without it the band would be 400
        // wide.
        Load(RibbonJson(1, c.type, 0, 0, 3000, 0, 0, 900, 2400, c.props) + ", " + Wall(2, -1000, 0, 4000, 0));
        const auto hollow = RefCast<IQTKWallHollowCalcEDO>(GetCalcEDO(Record(1), true));
        ASSERT_TRUE(hollow);
        // The frame shortens the cutting solid alone: the element's own solid keeps its full
        // length and height, in the framed case too.
        EXPECT_NEAR(Solid(1)->GetVolume(), 3000.0 * 960 * 1500, CVolTol);
        const TVRMPolyhedron3d* cut = hollow->GetCutSolid();
        ASSERT_TRUE(cut);
        EXPECT_EQ(hollow->GetCutSolid(), cut) << "built once";
        EXPECT_NEAR(cut->GetVolume(), c.volume, CVolTol);
    }
}

// Whether an end is shortened depends on its being free: at a joint the cut must run through to
// the next segment, so no strip is taken there.
TEST_F(TRibbonTest, CuttingSolidOfAJoinedSegmentKeepsItsEnds)
{
    // A chain of three windows around a corner; the middle one meets a
    // segment at both ends: only the bottom and top strips (30 of 1500 each).
    Load(RibbonJson(1, 8, 0, 0, 3000, 0, 0, 900, 2400, R"("FillingWidth": 60)") + ", " +
         RibbonJson(2, 8, 3000, 0, 3000, 3000, 1, 900, 2400, R"("FillingWidth": 60)") + ", " +
         RibbonJson(3, 8, 3000, 3000, 6000, 3000, 2, 900, 2400, R"("FillingWidth": 60)"));
    const auto middle = Ribbon(2);
    ASSERT_TRUE(middle);
    EXPECT_FALSE(middle->IsStartUnconnected());
    EXPECT_FALSE(middle->IsEndUnconnected());
    // The joints shape the segment's ends, so its solid is measured rather than worked out by
    // hand, and the cut is compared with it by height alone: 1440 of 1500.
    const double whole = Solid(2)->GetVolume();
    EXPECT_NEAR(RefCast<IQTKWallHollowCalcEDO>(middle)->GetCutSolid()->GetVolume(), whole * 1440 / 1500, CVolTol);
    // The first one is free at its start: an end strip 30 x 400 goes too.
    const auto first = Ribbon(1);
    EXPECT_TRUE(first->IsStartUnconnected());
    EXPECT_FALSE(first->IsEndUnconnected());
    // Dividing by 1500 turns the solid into its plan area, from which the strip at the free start
    // is taken before multiplying by the reduced height. The strip is 400 wide because no wall is
    // crossed: 4 x 100.
    EXPECT_NEAR(RefCast<IQTKWallHollowCalcEDO>(first)->GetCutSolid()->GetVolume(),
                (Solid(1)->GetVolume() / 1500 - 30.0 * 400) * 1440, CVolTol);
}

// ---------------------------------------------------------------------------
// Outline on a wall

struct TSectionCase {
    const char* name;
    std::string wall;
    // Expected ends of the outline, measured along the wall from the start of its middle line.
    double x0, x1;
};

// In the wall drawn the other way, distances run from x = 5000 backwards, so the ribbon's end at x
// = 3000 lies at 2000 and its start at 5000. The outline has to be turned round as well as
// shifted.
TEST_F(TRibbonTest, OutlineOnAWallInBothDirections)
{
    // The ribbon from x = 0 to 3000, 900 to 2400, in a wall whose middle line
    // starts 1000 before it (same way) or 2000 beyond its end (the other way).
    const TSectionCase cases[] = {
        {"wall the same way", Wall(2, -1000, 0, 4000, 0), 1000, 4000},
        {"wall the other way", Wall(2, 5000, 0, -1000, 0), 2000, 5000},
    };
    for (const TSectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(RibbonJson(1, 9, 0, 0, 3000, 0) + ", " + c.wall);
        const auto ribbon = Ribbon(1);
        const Ref<IQTKSectionPoly> onWall = ribbon->GetSectionPolyOnWall(Record(2));
        ASSERT_TRUE(onWall && onWall->GetPolygon());
        const TVRMBox2d box = onWall->GetPolygon()->Box();
        EXPECT_NEAR(box.min.x, c.x0, CTol);
        EXPECT_NEAR(box.max.x, c.x1, CTol);
        EXPECT_NEAR(box.min.y, 900, CTol);
        EXPECT_NEAR(box.max.y, 2400, CTol);
        // The box alone would also fit an outline with a corner missing; the area shows that the
        // full rectangle is there.
        EXPECT_NEAR(onWall->GetPolygon()->Area(), 3000.0 * 1500, 1e-3);
        // Without a wall: along the ribbon from its bottom at the start.
        const TVRMBox2d own = ribbon->GetSectionPolyOnWall(nullptr)->GetPolygon()->Box();
        // Along the ribbon itself the outline keeps its size of 3000 by 1500 but loses both
        // offsets, the one along the wall and the 900 in height.
        EXPECT_NEAR(own.min.x, 0, CTol);
        EXPECT_NEAR(own.max.x, 3000, CTol);
        EXPECT_NEAR(own.min.y, 0, CTol);
        EXPECT_NEAR(own.max.y, 1500, CTol);
    }
}

// ---------------------------------------------------------------------------
// Width calculator

TEST_F(TRibbonTest, SlopeRate)
{
    const TVRMCustomLine2d line({0, 0}, {3000, 0});
    EXPECT_NEAR(TQTKRibbonWidthCalculator::GetSlopeRate(line, 900, 900), 1.0, CTol);
    // The rate is sloped length over plan length: a rise of 4000 over 3000 gives 5000 / 3000.
    // Equal heights give 1.
    EXPECT_NEAR(TQTKRibbonWidthCalculator::GetSlopeRate(line, 4000, 0), 5.0 / 3.0, CTol);
    // A line of no length has no slope to measure and gives 1, which avoids a division by zero and
    // leaves a length multiplied by it unchanged.
    EXPECT_NEAR(TQTKRibbonWidthCalculator::GetSlopeRate(TVRMCustomLine2d({5, 5}, {5, 5}), 4000, 0), 1.0, CTol);
}

// A hand-made polygon with the elevations of its solid, and what deducting it should do.
// `decrease` is the length newly covered, which is also what the call returns.
struct TDeductCase {
    const char* name;
    TVRMPolygon2d polygon;
    double solidBottom, solidTop;
    double decrease;
    double endX;  // where the segment's band lines end afterwards
};

// Covering the middle 1000 reduces the uncovered length but moves no end, as neither end is inside
// the polygon. The third polygon merely shares the edge x = 3000. The fourth covers the right
// place in plan, but its solid starts at 2500, above the ribbon's bottom at 900.
TEST_F(TRibbonTest, WidthCalculatorDeductsPolygons)
{
    // Ribbon 0..3000 on y = 0 (drawn 100 wide, 900 to 2400, free at both
    // ends); a polygon with a solid between two elevations deducts.
    const auto rect = [](double x0, double y0, double x1, double y1) {
        return TVRMPolygon2d(std::vector<TVRMPoint2d>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    };
    // clang-format off
    const TDeductCase cases[] = {
        {"a wall over the last 1000: the free end moves to its face", rect(2000, -500, 3500, 500), 0, 3000, 1000, 2000},
        {"over the middle 1000: the ends stay", rect(1000, -500, 2000, 500), 0, 3000, 1000, 3000},
        {"touching the outline only: nothing", rect(3000, -500, 4000, 500), 0, 3000, 0, 3000},
        {"a solid above the bottom faces: nothing", rect(2000, -500, 3500, 500), 2500, 3000, 0, 3000},
    };
    // clang-format on
    for (const TDeductCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The wall, covering x 2000 to 3000, supplies the record named as the deducting element.
        // What is deducted is the case's own polygon, which differs from the wall's outline.
        Load(RibbonJson(1, 8, 0, 0, 3000, 0) + ", " + Wall(2, 2500, -2000, 2500, 2000, 1000, 500));
        const auto ribbon = Ribbon(1);
        const Ref<IQTKRibbonWidthCalculator> width = ribbon->GetWidthCalculator();
        ASSERT_TRUE(width);
        EXPECT_EQ(ribbon->GetWidthCalculator(), width) << "built once";
        // One entry for the one segment of the chain. Both ends are free, which is the condition
        // for the first case to move the end.
        ASSERT_EQ(width->GetWidthInfos().size(), 1u);
        EXPECT_TRUE(width->GetWidthInfos()[0].StartFree);
        EXPECT_TRUE(width->GetWidthInfos()[0].EndFree);
        EXPECT_NEAR(width->GetNullLength(), 3000, CTol);
        TVRMMultiPolygon2d polygon;
        polygon.Add(c.polygon);
        // The prism takes a height and not a top elevation, hence the difference.
        const auto solid = TVRMPolyhedron3d::CreatePrism(polygon, c.solidBottom, c.solidTop - c.solidBottom);
        EXPECT_NEAR(width->DeductPolygon(&polygon, solid.get(), Record(2)), c.decrease, CTol);
        EXPECT_NEAR(width->GetNullLength(), 3000 - c.decrease, CTol);
        // The deduction works back on the segment: after it, the band's mid line and the solid
        // both end at 2000 in the first case and still at 3000 in the others.
        EXPECT_NEAR(ribbon->GetMidLine()->EndPt().x, c.endX, CTol);
        EXPECT_NEAR(Solid(1)->GetBox().max.x, c.endX, CTol);
    }
}

// The root's calculator covers the whole chain. Asking a later segment gives an empty calculator,
// not a null one, so adding up over the segments counts the ribbon once.
TEST_F(TRibbonTest, WidthCalculatorOfANonRootSegmentIsEmpty)
{
    Load(RibbonJson(1, 8, 0, 0, 3000, 0) + ", " + RibbonJson(2, 8, 3000, 0, 3000, 3000, 1));
    // The root is found upwards through the parents and the next segment downwards; the last
    // segment of the chain has no child and gives an empty record.
    EXPECT_EQ(GetRibbonRootRecord(Record(2)).get(), Record(1));
    EXPECT_EQ(GetSameTypeChildRecord(Record(1)).get(), Record(2));
    EXPECT_FALSE(GetSameTypeChildRecord(Record(2)));
    const auto child = Ribbon(2)->GetWidthCalculator();
    EXPECT_TRUE(child->GetWidthInfos().empty());
    EXPECT_NEAR(child->GetNullLength(), 0, CTol);
    const auto root = Ribbon(1)->GetWidthCalculator();
    ASSERT_EQ(root->GetWidthInfos().size(), 2u);
    // Two segments of 3000 each, measured on their axes: 6000 for the chain.
    EXPECT_NEAR(root->GetNullLength(), 6000, 1.0);
}

TEST_F(TRibbonTest, WidthCalculatorWritesLengthDetails)
{
    // In detail mode: the ribbon's own length when built, one detail per
    // deducting element with what it covered.
    Load(RibbonJson(1, 8, 0, 0, 3000, 0) + ", " + Wall(2, 2500, -2000, 2500, 2000, 1000, 500), true);
    TQTKDeductDetailContainer container;
    // The container must be in place before the calculator is first asked for, because the
    // ribbon's own length is written while the calculator is built.
    SetDeductDetailContainer(&container);
    const auto width = Ribbon(1)->GetWidthCalculator();
    ASSERT_EQ(container.GetCount(), 1);
    const auto* own = dynamic_cast<const TQTKLine2dDeductDetail*>(container.GetItems(0));
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->GetIsOriginalQty());
    EXPECT_NEAR(own->GetLength(), 3000, CTol);
    // The wall covers x 2000 to 3000 of the ribbon, so its detail holds 1000, booked under the
    // wall's record and not marked as original quantity.
    width->DeductPolygon(&Outline(2), Solid(2), Record(2));
    SetDeductDetailContainer(nullptr);
    ASSERT_EQ(container.GetCount(), 2);
    const auto* wall = dynamic_cast<const TQTKLine2dDeductDetail*>(container.GetItems(1));
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->GetRecord().get(), Record(2));
    EXPECT_FALSE(wall->GetIsOriginalQty());
    EXPECT_NEAR(wall->GetLength(), 1000, CTol);
    EXPECT_NEAR(wall->GetSegments().GetTotalLength(), 1000, CTol);
}

// ---------------------------------------------------------------------------
// Height calculator

struct THeightCase {
    const char* name;
    std::string elements;
    // Expected uncovered heights at the chain's first and second end.
    double first, second;
};

// The beam from -500 to 1000 lies along 1000 of the axis' 3000 and is ignored; the one to 2000
// lies along 2000 and counts. It then lowers just the end it covers: 2100 - 900 = 1200 at the
// start, while the end at x = 3000 keeps 1500.
TEST_F(TRibbonTest, EndHeights)
{
    const std::string chain = RibbonJson(1, 8, 0, 0, 3000, 0) + ", " + RibbonJson(2, 8, 3000, 0, 3000, 3000, 1) + ", " +
                              RibbonJson(3, 8, 3000, 3000, 6000, 3000, 2, 1000, 2000);
    // The fourth segment returns to the start of the first, so the ring has no free end to measure
    // and both heights are 0.
    const std::string ring = RibbonJson(1, 8, 0, 0, 3000, 0) + ", " + RibbonJson(2, 8, 3000, 0, 3000, 3000, 1) + ", " +
                             RibbonJson(3, 8, 3000, 3000, 0, 3000, 2) + ", " + RibbonJson(4, 8, 0, 3000, 0, 0, 3);
    const std::string single = RibbonJson(1, 8, 0, 0, 3000, 0);
    // clang-format off
    const THeightCase cases[] = {
        {"three segments: First from the first (1500), Second from the last (1000)", chain, 1500, 1000},
        {"a closed ring has no free end", ring, 0, 0},
        {"a beam along a third of the axis does not count", single + ", " + Beam(5, -500, 1000, 2100, 2700), 1500, 1500},
        {"a beam along two thirds lowers the start it covers to 2100", single + ", " + Beam(5, -500, 2000, 2100, 2700),
         1200, 1500},
    };
    // clang-format on
    for (const THeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.elements);
        const auto height = Ribbon(1)->GetHeightCalculator();
        ASSERT_TRUE(height);
        // Asked for through a fresh reference to the segment, the calculator is still the same
        // object, so it is kept with the segment and not with the caller.
        EXPECT_EQ(Ribbon(1)->GetHeightCalculator(), height) << "built once";
        EXPECT_NEAR(height->GetFirstEndNullLength(), c.first, CTol);
        EXPECT_NEAR(height->GetSecondEndNullLength(), c.second, CTol);
    }
}

// The calculators and the end lists of a segment hold its neighbours: the
// session end must let every segment go (held here by the test alone).
TEST_F(TRibbonTest, SessionEndFreesLinkedSegments)
{
    // The chain mixes types, windows followed by an opening. In the ring the links also close into
    // a circle, which reference counting alone could not release.
    const struct {
        const char* name;
        std::string elements;
        int count;
    } cases[] = {
        {"three segments in a chain",
         RibbonJson(1, 8, 0, 0, 3000, 0) + ", " + RibbonJson(2, 8, 3000, 0, 3000, 3000, 1) + ", " +
             RibbonJson(3, 9, 3000, 3000, 6000, 3000, 2),
         3},
        {"a closed ring of four",
         RibbonJson(1, 8, 0, 0, 3000, 0) + ", " + RibbonJson(2, 8, 3000, 0, 3000, 3000, 1) + ", " +
             RibbonJson(3, 8, 3000, 3000, 0, 3000, 2) + ", " + RibbonJson(4, 8, 0, 3000, 0, 0, 3),
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.elements);
        std::vector<Ref<IQTKRibbonOpeningCalcEDO>> segments;
        // Every calculator is asked for so that the links between neighbours really exist before
        // the session ends; without them the count below would prove nothing.
        for (int id = 1; id <= c.count; ++id) {
            segments.push_back(Ribbon(id));
            ASSERT_TRUE(segments.back());
            ASSERT_TRUE(segments.back()->GetHeightCalculator());
            ASSERT_TRUE(segments.back()->GetBottomWidthCalculator());
            ASSERT_TRUE(segments.back()->GetTopWidthCalculator());
            // Called for its effect of filling the end lists, so its answer is ignored. For id 1
            // the last segment is asked about, which is its neighbour in the ring but not in the
            // chain.
            segments.back()->IsConnectedAtStart(Record(id == 1 ? c.count : id - 1));
        }
        // Must cut the links between segments as well as drop the session's own references. A
        // count of 1 then means that the vector's reference is the last one; a link left in place
        // would show as 2 or more.
        FreeCalcEDOs();
        for (size_t i = 0; i < segments.size(); ++i)
            EXPECT_EQ(dynamic_cast<const TInterfacedObject&>(*segments[i]).RefCount(), 1) << "segment " << i + 1;
        // The segments are released while their building still exists, and the building goes
        // before the next one is loaded.
        segments.clear();
        building_.reset();
    }
}

// ---------------------------------------------------------------------------
// Details

TEST_F(TRibbonTest, FillingAreaDetailsLessTheFillingHeight)
{
    // Quantity 232: (average uncovered end height - "FillingHeight") x length;
    // 231: the whole average height.
    struct {
        int qtyId;
        // Expected height of the filling area, before multiplying by the ribbon's length of 3000.
        double height;
    } const cases[] = {{232, 1500 - 50}, {231, 1500}};
    // Outlives the loop because it owns the quantity records handed to the element objects.
    TQtyTable qty;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qtyId);
        // Loaded in detail mode. No beam covers the ends, so both are 1500 high and so is their
        // average.
        Load(RibbonJson(1, 8, 0, 0, 3000, 0, 0, 900, 2400, R"("FillingWidth": 60, "FillingHeight": 50)"), true);
        TQTKDeductDetailContainer container;
        SetDeductDetailContainer(&container);
        GetCalcEDO(Record(1), true)->FillDeductDetail(qty.Qty(c.qtyId, "m2"));
        // Taken back before the assertions, since a failing one leaves the test and with it the
        // container's lifetime.
        SetDeductDetailContainer(nullptr);
        ASSERT_EQ(container.GetCount(), 1);
        const auto* detail = dynamic_cast<const TQTKShellDeductDetail*>(container.GetItems(0));
        ASSERT_TRUE(detail);
        EXPECT_TRUE(detail->GetIsOriginalQty());
        EXPECT_EQ(detail->GetRecord().get(), Record(1));
        // For quantity 232 the area is 3000 x 1450 = 4,350,000; for 231 it is 3000 x 1500 =
        // 4,500,000.
        EXPECT_NEAR(detail->GetShell()->GetArea(), 3000 * c.height, 1e-3);
        // The expression is in square metres while the shell is in square millimetres: 4,350,000
        // becomes 4.35.
        EXPECT_EQ(detail->GetDedcutExpr(), MM2ToM2(3000 * c.height));
    }
}

// ---------------------------------------------------------------------------
// Threads

TEST_F(TRibbonTest, SegmentsLaidOutOnSeveralThreadsAgree)
{
    Load(RibbonJson(1, 8, 0, 0, 3000, 0) + ", " + RibbonJson(2, 8, 3000, 0, 3000, 3000, 1) + ", " +
         RibbonJson(3, 8, 3000, 3000, 6000, 3000, 2) + ", " + Wall(4, -1000, 0, 4000, 0));
    // Sized before the threads start, so each thread writes its own element and no lock is needed;
    // growing the vectors meanwhile would break that.
    std::vector<double> lengths(8, 0.0), widths(8, 0.0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Eight threads share three segments: threads 0, 3 and 6 take segment 1, so the same
            // segment is asked for at once, as are neighbours that depend on each other.
            const int id = 1 + t % 3;
            const auto edo = RefCast<IQTKRibbonOpeningCalcEDO>(GetCalcEDO(Record(id), true));
            // Length and volume are added into one number, so a difference in either one shows in
            // a single comparison.
            lengths[t] = edo->GetMidLine()->Length() + RefCast<IQTKWallHollowCalcEDO>(edo)->GetCutSolid()->GetVolume();
            // Read while other threads may still be laying segments out; it must be the drawn 100
            // and not the wide band they work with.
            widths[t] = dynamic_cast<IQTKLineEdoInfo*>(edo.get())->GetWidth();
            // The result is dropped: the call makes the threads build calculators that reach
            // across the chain at the same time.
            edo->GetWidthCalculator();
        });
    // Joining first makes the threads' results complete and visible before they are compared.
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 8; ++t) {
        const int id = 1 + t % 3;
        const auto edo = Ribbon(id);
        // The reference values are read again on one thread, after the join, so the eight results
        // are compared with what the segments hold in the end.
        EXPECT_NEAR(lengths[t],
                    edo->GetMidLine()->Length() + RefCast<IQTKWallHollowCalcEDO>(edo)->GetCutSolid()->GetVolume(),
                    CVolTol);
        EXPECT_NEAR(widths[t], 100, CTol) << "wide mode stays with the thread laying the segment out";
    }
}

}  // namespace
