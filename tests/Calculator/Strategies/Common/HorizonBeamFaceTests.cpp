// The faces of beams at a room's ceiling or floor. Fixture: a ceiling (type
// 34) at 2900 over a room 4260 x 5760 (x 120..4380, y 120..5880) and a beam
// 250 wide, bottom 2500, top 3000, running 4000 along x = 2250 from y 1000 to
// 5000 in mid-air.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Strategies/FinishStrategies/QTKCalcOutWallShell.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKCalculatorExprContainer.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr double CTol = 1.0;  // mm²
constexpr int CCeiling = 22;
constexpr int CBeam = 80;
constexpr int CSides = 4, CBottom = 8;

std::string N(double v)
{
    return std::to_string(v);
}

std::string Face(int id, int type, double x0, double x1, double elev, double thickness = 0)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) +
           R"(, "floor": 1, "props": {"TopElev": )" + N(elev) + R"(, "Thickness": )" + N(thickness) +
           R"(}, "shape": {"kind": "face", "outline": [[)" + N(x0) + ", 120], [" + N(x1) + ", 120], [" + N(x1) +
           ", 5880], [" + N(x0) + ", 5880]]}}";
}

std::string Beam(double x = 2250, double bottom = 2500, double top = 3000, const std::string& more = "",
                 double y0 = 1000, double y1 = 5000)
{
    return R"({"id": 80, "type": 15, "floor": 1, "props": {"SectionTypeID": 0, "SectionWidth": 250, "SectionHeight": )" +
           N(top - bottom) + more + R"(}, "shape": {"kind": "line", "start": [)" + N(x) + ", " + N(y0) +
           "], \"end\": [" + N(x) + ", " + N(y1) + R"(], "width": 250, "bottom": )" + N(bottom) + R"(, "top": )" +
           N(top) + "}}";
}

// A 240 wall from (x0, y0) to (x1, y1), 0..2500.
std::string Wall(int id, double x0, double y0, double x1, double y1)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 0, "floor": 1, "props": {"Thickness": 240, "AxisOffset": 120, "BottomElev": 0, "TopElev": 2500}, "shape": {"kind": "line", "start": [)" +
           N(x0) + ", " + N(y0) + "], \"end\": [" + N(x1) + ", " + N(y1) + "]}}";
}

std::unique_ptr<TTestBuilding> Building(const std::string& elements)
{
    auto building = TTestBuilding::FromText(
        R"({"databases": [{"name": "Business", "tables": []}, {"name": "NormCalcRule", "tables": []}], "floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.0}], "elements": [)" +
        elements + "]}");
    building->Activate();
    return building;
}

std::unique_ptr<TTestBuilding> Room(const std::string& more = "", double thickness = 0,
                                    const std::string& beam = Beam())
{
    return Building(Face(CCeiling, 34, 120, 4380, 2900, thickness) + "," + beam + (more.empty() ? "" : "," + more));
}

const TQTKHorizonEntAddBeamSide& Faces()
{
    return TQTKHorizonEntAddBeamSide::Beams();
}

double FaceArea(const TTestBuilding& building, int sides, bool covered, int kinds, bool thickness = false,
                bool require = false, int horizon = CCeiling, int* count = nullptr)
{
    TVRMShellCalcList shells;
    const double area = Faces().CalcBeamFaceArea(
        {building.Record(horizon), building.Record(CBeam), sides, covered, kinds, thickness, require}, shells);
    double sum = 0.0;
    for (int i = 0; i < shells.GetCount(); ++i)
        sum += shells.GetItem(i)->GetArea();
    EXPECT_NEAR(sum, area, CTol);
    if (count)
        *count = shells.GetCount();
    return area;
}

}  // namespace

TEST(HorizonBeamFaceTest, ByAxisOnOnePiece)
{
    const TVRMCustomLine2d piece({2250, 1000}, {2250, 5000});
    const TVRMCustomLine2d outside({-2000, 1000}, {-2000, 5000});
    struct TCase {
        const char* name;
        std::string beam;
        const TVRMCustomLine2d* piece;
        bool depth;
        int kinds;
        double area;
    };
    const TCase cases[] = {
        {"sides by depth, inside on both sides: 4000 x (800 + 800) / 2", Beam(), &piece, true, CSides, 3.2e6},
        {"sides: two depths of 400", Beam(), &piece, false, CSides, 3.2e6},
        {"bottom: 4000 x 250", Beam(), &piece, false, CBottom, 1.0e6},
        {"sides and bottoms", Beam(), &piece, false, 28, 4.2e6},
        {"nothing but the top edge", Beam(), &piece, false, 1, 0.0},
        {"the beam's top not above the ceiling", Beam(2250, 2400, 2900), &piece, false, 28, 0.0},
        {"the ceiling on neither side (position 0)", Beam(), &outside, false, 28, 0.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Room("", 0, c.beam);
        EXPECT_NEAR(Faces().CalcSegmentFaceAreaByAxis(building->Record(CCeiling), building->Record(CBeam), *c.piece,
                                                      c.depth, c.kinds),
                    c.area, CTol);
    }
    {
        const auto building = Room();
        IRDXRecord* ceiling = building->Record(CCeiling);
        IRDXRecord* beam = building->Record(CBeam);
        // The whole routine: a beam in mid-air is measured as hanging, and has no piece on a wall.
        EXPECT_NEAR(Faces().CalcBeamFaceAreaByAxis(ceiling, beam, 10, false, 28, false), 4.2e6, CTol);
        EXPECT_NEAR(Faces().CalcBeamFaceAreaByAxis(ceiling, beam, 10, true, CSides, false), 0.0, CTol);
    }
}

TEST(HorizonBeamFaceTest, ByAxisExpressionOnlyForEqualDepthsWithoutWidth)
{
    const auto building = Room();
    IRDXRecord* ceiling = building->Record(CCeiling);
    IRDXRecord* beam = building->Record(CBeam);
    const TVRMCustomLine2d piece({2250, 1000}, {2250, 5000});
    struct TCase {
        const char* name;
        int kinds;
        bool detail;
        bool written;
    };
    for (const TCase& c :
         {TCase{"sides", CSides, false, true}, TCase{"sides and bottom", 12, false, false},
          TCase{"bottom", CBottom, false, false}, TCase{"sides in detail mode", CSides, true, false}}) {
        SCOPED_TRACE(c.name);
        TQTKEdoGlobalData* data = GetEdoGlobalData(CCeiling);
        data->SetCurQty("MJ", "MJ", "面积");
        data->GetExprContainer().Clear();
        TQTKDetailModeScope mode(c.detail);
        Faces().CalcSegmentFaceAreaByAxis(ceiling, beam, piece, false, c.kinds);
        EXPECT_EQ(data->GetExprContainer().GetCount() > 0, c.written);
    }
}

TEST(HorizonBeamFaceTest, FacesBelowTheCeiling)
{
    struct TCase {
        const char* name;
        double thickness;
        int sides;
        int kinds;
        double area;
    };
    const TCase cases[] = {
        {"sides from 2500 up to the ceiling: 2 x 400 x 4000", 0, 10, CSides, 3.2e6},
        {"bottom: 250 x 4000", 0, 10, CBottom, 1.0e6},
        {"all faces below the ceiling", 0, 10, 0, 4.2e6},
        // The second part of the plane cut: the sides above the ceiling plane.
        {"above the ceiling plane (160): 2 x 100 x 4000", 0, 160, CSides, 0.8e6},
        {"the bottom lies below the plane: nothing above it", 0, 160, CBottom, 0.0},
        {"widened by half the ceiling's thickness: 270 x 4000", 20, 10, CBottom, 1.08e6},
        {"widened sides: from 2490 to the ceiling", 20, 10, CSides, 2 * 410.0 * 4000},
        {"a rectangle has no rising edges but its top: the sum so far", 0, 10, 2, 0.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Room("", c.thickness);
        EXPECT_NEAR(FaceArea(*building, c.sides, false, c.kinds, c.thickness > 0), c.area, CTol);
    }
}

TEST(HorizonBeamFaceTest, RequireFlagOutsideTheHorizon)
{
    const auto building = Room("", 0, Beam(2250, 2500, 3000, "", 7000, 11000));
    int count = -1;
    EXPECT_NEAR(FaceArea(*building, 10, false, 0, false, true, CCeiling, &count), 0.0, CTol);
    EXPECT_EQ(count, 0);
    EXPECT_NEAR(
        Faces().CalcBeamFaceAreaByAxis(building->Record(CCeiling), building->Record(CBeam), 10, false, 28, true), 0.0,
        CTol);
    TQTKShellCalc3d calc(std::make_unique<TVRMPolyhedronShell3d>(), RecordRef(building->Record(CCeiling)), nullptr,
                         1.0);
    EXPECT_NEAR(Faces().SubtractHangingBeams(building->Record(CCeiling), building->Record(CBeam), 10, false, false,
                                             calc, true, true),
                0.0, CTol);
}

TEST(HorizonBeamFaceTest, WallsUnderTheBeam)
{
    struct TCase {
        const char* name;
        std::string wall;
        double hanging;
        double onWall;
        double hangingBottom;
    };
    const TCase cases[] = {
        // Its middle line shares no stretch with the beam's: no piece is on it;
        // it takes its top off the bottom.
        {"a wall across the beam", Wall(1, 1000, 3000, 3500, 3000), 2 * 400.0 * 4000, 0.0, 250.0 * (4000 - 240)},
        {"a wall along 1000 of the beam", Wall(1, 2250, 1000, 2250, 2000), 2 * 400.0 * 3000, 2 * 400.0 * 1000,
         250.0 * 3000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Room(c.wall);
        EXPECT_NEAR(FaceArea(*building, 10, false, CSides), c.hanging, CTol);
        EXPECT_NEAR(FaceArea(*building, 10, true, CSides), c.onWall, CTol);
        EXPECT_NEAR(FaceArea(*building, 10, false, CBottom), c.hangingBottom, CTol);
    }
}

TEST(HorizonBeamFaceTest, CrossingBeamsTakeTheirPart)
{
    // A beam of the same section across the first at y = 3000: each side loses
    // the 250 it covers.
    const std::string crossing =
        R"({"id": 81, "type": 15, "floor": 1, "props": {"SectionTypeID": 0, "SectionWidth": 250, "SectionHeight": 500}, "shape": {"kind": "line", "start": [500, 3000], "end": [4000, 3000], "width": 250, "bottom": 2500, "top": 3000}})";
    const auto building = Room(crossing);
    EXPECT_NEAR(FaceArea(*building, 10, false, CSides), 2 * 400.0 * (4000 - 250), CTol);
}

TEST(HorizonBeamFaceTest, BeamOnTheBorderOfTwoRooms)
{
    // Two ceilings 20 thick meeting at x = 2250, the beam's axis (a ceiling
    // without a body meets no beam).
    const auto building =
        Building(Face(CCeiling, 34, 120, 2250, 2900, 20) + "," + Face(23, 34, 2250, 4380, 2900, 20) + "," + Beam());
    for (const int ceiling : {CCeiling, 23}) {
        SCOPED_TRACE(ceiling);
        EXPECT_NEAR(FaceArea(*building, 10, false, CSides, false, false, ceiling), 400.0 * 4000, CTol);
        EXPECT_NEAR(FaceArea(*building, 10, false, CBottom, false, false, ceiling), 125.0 * 4000, CTol);
    }
}

TEST(HorizonBeamFaceTest, HangingBeamsOffTheCeilingShell)
{
    const auto shellCalc = [](const TTestBuilding& building) {
        TVRMMultiPolygon2d plan;
        plan.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{120, 120}, {4380, 120}, {4380, 5880}, {120, 5880}}));
        const auto prism = TVRMPolyhedron3d::CreatePrism(plan, 2800, 100);
        auto shell = std::make_unique<TVRMPolyhedronShell3d>(*prism, prism->GetFaceCount() - 2);
        return std::make_unique<TQTKShellCalc3d>(std::move(shell), RecordRef(building.Record(CCeiling)), nullptr, 1.0);
    };
    {
        const auto building = Room();
        const auto calc = shellCalc(*building);
        ASSERT_NEAR(calc->GetArea(), 24537600.0, CTol);
        EXPECT_NEAR(Faces().SubtractHangingBeams(building->Record(CCeiling), building->Record(CBeam), 10, false, false,
                                                 *calc, false, true),
                    250.0 * 4000, CTol);
        EXPECT_NEAR(calc->GetArea(), 24537600.0 - 1.0e6, CTol);
    }
    {
        // On a wall all along: nothing hangs.
        const auto building = Room(Wall(1, 2250, 0, 2250, 6000));
        const auto calc = shellCalc(*building);
        EXPECT_NEAR(Faces().SubtractHangingBeams(building->Record(CCeiling), building->Record(CBeam), 10, false, false,
                                                 *calc, false, true),
                    0.0, CTol);
        EXPECT_NEAR(FaceArea(*building, 10, false, 0), 0.0, CTol);
    }
}

TEST(HorizonBeamFaceTest, GradientAndSlopedBeams)
{
    // Heights 500 at the start and 700 at the end, the top level at 3000:
    // the sides below 2900 run from 400 to 600 deep.
    {
        const auto gradient = Room(
            "", 0,
            R"({"id": 80, "type": 15, "floor": 1, "props": {"SectionTypeID": 0, "SectionWidth": 250, "SectionHeight": 500, "EndPtGradChangeHeight": 700}, "shape": {"kind": "line", "start": [2250, 1000], "end": [2250, 5000], "width": 250, "startBottom": 2500, "startTop": 3000, "endBottom": 2300, "endTop": 3000}})");
        EXPECT_TRUE(IsGradientBeamRecord(gradient->Record(CBeam)));
        EXPECT_NEAR(FaceArea(*gradient, 10, false, CSides) / 1e6, 2 * 4000 * (400.0 + 600.0) / 2 / 1e6, 0.0004);
    }
    // A top sloping from 3000 to 3300 with one section height: the straight
    // path, the sweep riding on the top.
    const auto sloped = Building(
        Face(CCeiling, 34, 120, 4380, 2900) + "," +
        R"({"id": 80, "type": 15, "floor": 1, "props": {"SectionTypeID": 0, "SectionWidth": 250, "SectionHeight": 500}, "shape": {"kind": "line", "start": [2250, 1000], "end": [2250, 5000], "width": 250, "startBottom": 2500, "startTop": 3000, "endBottom": 2800, "endTop": 3300}})");
    IRDXRecord* beam = sloped->Record(CBeam);
    EXPECT_FALSE(IsGradientBeamRecord(beam));
    bool arcs = true;
    const auto shell =
        Faces().BuildStraightFaceShell({sloped->Record(CCeiling), beam, 10, false, CSides, false, false}, 0.0, arcs);
    ASSERT_NE(shell, nullptr);
    EXPECT_FALSE(arcs);
    // Both sides vertical parallelograms 500 high over the 4000 of plan.
    EXPECT_NEAR(shell->GetArea(), 2 * 500 * 4000.0, CTol);
    // The sweep rides on the top: from 2500 at the start up to 3300 at the end.
    double low = 1e9, high = -1e9;
    for (const TVRMFace3d& face : shell->GetFaces()) {
        low = std::min(low, face.GetBox().min.z);
        high = std::max(high, face.GetBox().max.z);
    }
    EXPECT_NEAR(low, 2500.0, 1e-6);
    EXPECT_NEAR(high, 3300.0, 1e-6);
}

TEST(HorizonBeamFaceTest, ArchedBeamTakesTheCurvedPath)
{
    // The fixture's beam with its soffit arched 300 up over its length.
    const auto building = Room(
        "", 0,
        R"({"id": 80, "type": 15, "floor": 1, "props": {"SectionWidth": 250, "SectionHeight": 500}, "shape": {"kind": "line", "start": [2250, 1000], "end": [2250, 5000], "width": 250, "bottom": 2500, "top": 3000, "sectionInfo": {"archHeight": 300, "startIndex": 0, "endIndex": 3}}})");
    ASSERT_TRUE(IsArchRecord(building->Record(CBeam)));
    const double sides = FaceArea(*building, 10, false, CSides);
    const double bottom = FaceArea(*building, 10, false, CBottom);
    // Shallower sides than the straight beam's, a soffit longer than its chord.
    EXPECT_GT(sides, 0.0);
    EXPECT_LT(sides, 3.2e6);
    EXPECT_GT(bottom, 1.0e6);
    EXPECT_NEAR(FaceArea(*building, 10, false, CSides | CBottom), sides + bottom, CTol);
}

// A beam with haunches at both ends (500 along, 300 down, its own width)
// takes the curved path: below the ceiling its sides gain the haunches'
// triangles (2 x 2 x 500 x 300 / 2) and its soffit runs down their slopes.
TEST(HorizonBeamFaceTest, HaunchedBeam)
{
    const auto building = Room(
        "", 0,
        R"({"id": 80, "type": 15, "floor": 1, "props": {"SectionTypeID": 0, "SectionWidth": 250, "SectionHeight": 500}, "haunches": [{"startA": 500, "startB": 300, "endA": 500, "endB": 300, "width": 250}], "shape": {"kind": "line", "start": [2250, 1000], "end": [2250, 5000], "width": 250, "bottom": 2500, "top": 3000, "sectionInfo": {"haunch": 1}}})");
    ASSERT_TRUE(IsHaunchedBeamRecord(building->Record(CBeam)));
    EXPECT_NEAR(FaceArea(*building, 10, false, CSides), 2 * 400.0 * 4000 + 2 * 2 * (500.0 * 300 / 2), CTol);
    EXPECT_NEAR(FaceArea(*building, 10, false, CBottom), 250.0 * (4000 - 2 * 500) + 2 * 250 * std::hypot(500.0, 300.0),
                CTol);
}

namespace {

// The ceiling vaulted over the room: a cylinder along y over the beam's
// axis (x 2250), spanning the room's 4260 with the given rise above 2900,
// 100 thick under its surface.
std::string VaultedCeiling(double rise)
{
    return R"({"id": 22, "type": 34, "floor": 1, "props": {"TopElev": 2900, "Thickness": 100}, "shape": {"kind": "face", "outline": [[120, 120], [4380, 120], [4380, 5880], [120, 5880]], "elevation": {"kind": "cylinder", "first": 4260, "second": )" +
           N(rise) + R"(, "base": 2900, "axis": [[2250, 120], [2250, 5880]]}}})";
}

// The elevation of the underside of an element's solid over a plan point:
// the highest of its downward faces there.
double UndersideAt(IRDXRecord* record, double x, double y)
{
    const auto solid = HoldOriginalSolid(record);
    double best = -1e300;
    for (const TVRMFace3d& face : solid->GetFaces()) {
        if (face.GetNormal().z > -1e-6 || face.GetLoopCount() == 0)
            continue;
        const TVRMLoop3d& loop = face.GetLoop(0);
        bool inside = false;
        for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
            if ((loop[i].y > y) != (loop[j].y > y) &&
                x < loop[i].x + (y - loop[i].y) * (loop[j].x - loop[i].x) / (loop[j].y - loop[i].y))
                inside = !inside;
        double z = 0;
        if (inside && face.GetPlane().GetZ(x, y, z))
            best = std::max(best, z);
    }
    return best;
}

}  // namespace

// Under a vaulted ceiling (rising 600 or 300 to its crown over the beam)
// the beam's sides run from its bottom up to the ceiling's underside over
// them (x 2125 and 2375): below the ceiling's base plane, and above it up to
// where the ceiling's body begins.
TEST(HorizonBeamFaceTest, CurvedCeiling)
{
    for (const double rise : {600.0, 300.0}) {
        SCOPED_TRACE(rise);
        const auto building = Building(VaultedCeiling(rise) + "," + Beam(2250, 2500, 3600));
        IRDXRecord* ceiling = building->Record(CCeiling);
        const double left = UndersideAt(ceiling, 2125, 3000), right = UndersideAt(ceiling, 2375, 3000);
        ASSERT_GT(left, 2500.0);
        EXPECT_NEAR(left, right, 1e-6);
        EXPECT_NEAR(FaceArea(*building, 10, false, CSides), 4000 * (left - 2500) + 4000 * (right - 2500), CTol);
    }
}
