// The beam and coping faces standing out of a finished wall face. One
// fixture: a straight wall 200 thick along x (faces y = +-100), 5800 long, top
// 2400; a plastering finish on its +y face, 0-3000 (20 thick, its plastered
// layer on the face: half thickness 0); a beam 300 wide centred on the wall's
// axis (faces y = +-150), 2400-3000, over the whole wall (its tops flush with
// the finish's: relation code 1, no plane cut).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKCalcOutWallShell.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishElevRelation.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "tests/Calculator/Strategies/FinishStrategies/FinishRoomFixture.h"
#include "tests/Support/SettingsTable.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr double CTol = 1e-3;
constexpr int CFinish = 31;
constexpr int CBeam = 50;

std::string N(double v)
{
    return std::to_string(v);
}

struct TFixture {
    double finishFrom = 0, finishTo = 5800;
    double finishThickness = 20;  // the plastered layer lies on the face (half thickness 0)
    std::string beam;             // the beam (or coping) element; the default beam when empty
    std::string wallShape;        // the wall's shape; straight along x when empty
    std::string finishShape;      // the finish's shape; on the wall's +y face from From to To when empty
};

std::string DefaultBeam(double startBottom = 2400, double startTop = 3000, double endBottom = 2400,
                        double endTop = 3000, int type = 15, double width = 300)
{
    return R"({"id": 50, "type": )" + std::to_string(type) + R"(, "floor": 1, "props": {"SectionWidth": )" + N(width) +
           R"(, "SectionHeight": )" + N(startTop - startBottom) + R"(, "BottomElev": )" + N(startBottom) +
           R"(, "TopElev": )" + N(startTop) +
           R"(}, "shape": {"kind": "line", "start": [0, 0], "end": [5800, 0], "startBottom": )" + N(startBottom) +
           R"(, "startTop": )" + N(startTop) + R"(, "endBottom": )" + N(endBottom) + R"(, "endTop": )" + N(endTop) +
           "}}";
}

std::unique_ptr<TTestBuilding> Building(const TFixture& f)
{
    const std::string model =
        R"({"databases": [{"name": "Business", "tables": []}, {"name": "NormCalcRule", "tables": [)" +
        IntegerSettingsTable("QTKWallFaceFinishSettings", {{"WallFaceFinishParallelBeamCalcMethod", 0}}) +
        R"(]}], "floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.0}], "elements": [)"
        R"({"id": 1, "type": 0, "floor": 1, "props": {"Thickness": 200, "AxisOffset": 100, "BottomElev": 0, "TopElev": 2400}, "shape": )" +
        (f.wallShape.empty() ? R"({"kind": "line", "start": [0, 0], "end": [5800, 0]})" : f.wallShape) +
        R"(},)"
        R"({"id": 31, "type": 36, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "Thickness": )" +
        N(f.finishThickness) + R"(, "AxisOffset": )" + N(f.finishThickness) +
        R"(, "InnerOuterFlag": 0, "BottomElev": 0, "TopElev": 3000}, "shape": )" +
        (f.finishShape.empty()
             ? R"({"kind": "line", "start": [)" + N(f.finishFrom) + R"(, 100], "end": [)" + N(f.finishTo) + ", 100]}"
             : f.finishShape) +
        "}," + (f.beam.empty() ? DefaultBeam() : f.beam) + "]}";
    auto building = TTestBuilding::FromText(model);
    building->Activate();
    return building;
}

struct TItemView {
    bool flag;
    double area;
    std::vector<double> dims;   // length, height of the one face-dimension row
    std::vector<double> extra;  // span clip, top cut, bottom cut
};

std::vector<TItemView> Build(const TTestBuilding& building, int edgeKinds, bool parallel, bool block = false,
                             const TQTKAddBeamSide& kind = TQTKAddBeamSide::Beams(), int relation = -1)
{
    IRDXRecord* finish = building.Record(CFinish);
    IRDXRecord* beam = building.Record(CBeam);
    if (relation < 0)
        relation = CalcLineElevRelation(finish, beam, false);
    TQTKOutWallFaceCalc out;
    TQTKShellCalc3dDynArray calcs = {nullptr};
    kind.BuildSideShells(finish, beam, relation, edgeKinds, out, parallel, block, calcs);
    std::vector<TItemView> items;
    EXPECT_EQ(static_cast<int>(calcs.size()), out.GetCount());
    for (int i = 0; i < out.GetCount(); ++i) {
        const TQTKOutWallFaceCalcItem& item = out.GetItem(i);
        EXPECT_EQ(item.GetShellCalc(), calcs[static_cast<size_t>(i)]);
        TItemView view{item.GetOptionFlag(), item.GetArea(), {}, item.GetExtraDeductAreas()};
        for (const TQTKOutWallFaceDim& dim : item.GetFaceDims())
            view.dims = {dim.length, dim.height};
        items.push_back(view);
    }
    return items;
}

void ExpectItems(const std::vector<TItemView>& items, const std::vector<TItemView>& expected)
{
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "item " << i);
        EXPECT_EQ(items[i].flag, expected[i].flag);
        EXPECT_NEAR(items[i].area, expected[i].area, CTol);
        ASSERT_EQ(items[i].dims.size(), expected[i].dims.size());
        for (size_t k = 0; k < items[i].dims.size(); ++k)
            EXPECT_NEAR(items[i].dims[k], expected[i].dims[k], CTol);
        ASSERT_EQ(items[i].extra.size(), expected[i].extra.size());
        for (size_t k = 0; k < items[i].extra.size(); ++k)
            EXPECT_NEAR(items[i].extra[k], expected[i].extra[k], CTol);
    }
}

}  // namespace

TEST(OutWallShellTest, EdgeKindSets)
{
    struct TCase {
        const char* name;
        int kinds;
        bool parallel;
        std::vector<TItemView> items;
    };
    const TCase cases[] = {
        {"side faces {1, 2}", 6, false, {{false, 600.0 * 5800, {600, 5800}, {0, 0, 0}}}},
        {"bottom strip {3, 4}", 24, false, {{false, 50.0 * 5800, {50, 5800}, {0, 0, 0}}}},
        {"top strip {0, 1}", 3, false, {{false, 50.0 * 5800, {50, 5800}, {0, 0, 0}}}},
        {"all kinds", 31, false, {{false, 700.0 * 5800, {700, 5800}, {0, 0, 0}}}},
        {"all kinds, parallel-beam method: the finish plane inside the beam first",
         31,
         true,
         {{true, 600.0 * 5800, {600, 5800}, {0, 0, 0}}, {false, 700.0 * 5800, {700, 5800}, {0, 0, 0}}}},
    };
    const auto building = Building({});
    EXPECT_EQ(CalcLineElevRelation(building->Record(CFinish), building->Record(CBeam), false), 1);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectItems(Build(*building, c.kinds, c.parallel), c.items);
    }
}

// The finish from x 1000 to 4000 only: the sweep path runs there; the clip
// line on the beam's side line runs from 500 before the beam to 500 beyond.
TEST(OutWallShellTest, FinishSpan)
{
    TFixture f;
    f.finishFrom = 1000;
    f.finishTo = 4000;
    const auto building = Building(f);
    const TVRMCustomLine2d path =
        TQTKAddBeamSide::Beams().GetSweepPath(building->Record(CBeam), building->Record(CFinish), false);
    EXPECT_NEAR(path.StartPt().x, 1000, CTol);
    EXPECT_NEAR(path.EndPt().x, 4000, CTol);
    EXPECT_NEAR(path.StartPt().y, 0, CTol);
    bool startCut = true, endCut = true;
    const auto clip = TQTKAddBeamSide::Beams().GetBeamSideClipLine(building->Record(CBeam), building->Record(CFinish),
                                                                   startCut, endCut);
    ASSERT_TRUE(clip.has_value());
    EXPECT_NEAR(clip->StartPt().x, -500, CTol);
    EXPECT_NEAR(clip->EndPt().x, 6300, CTol);
    EXPECT_NEAR(clip->StartPt().y, 150, CTol);
    ExpectItems(Build(*building, 6, false), {{false, 600.0 * 3000, {600, 3000}, {0, 0, 0}}});
}

// A beam 2600-3300 over the finish (0-3000): its top reaches above the
// finish, which cuts its faces at the finish's top; a coping is never cut.
TEST(OutWallShellTest, TopPlaneCut)
{
    TFixture f;
    f.beam = DefaultBeam(2600, 3300, 2600, 3300);
    const auto building = Building(f);
    const int relation = CalcLineElevRelation(building->Record(CFinish), building->Record(CBeam), false);
    EXPECT_TRUE(relation == 3 || relation == 4) << relation;
    ExpectItems(Build(*building, 6, false), {{false, 400.0 * 5800, {700, 5800}, {0, 300.0 * 5800, 0}}});
}

// A sloped beam (the same section all along): its top rises from 3000 to
// 3300, so the finish's top plane at 3000 cuts a triangle off its side face.
TEST(OutWallShellTest, SlopedBeam)
{
    TFixture f;
    f.beam = DefaultBeam(2400, 3000, 2700, 3300);
    const auto building = Building(f);
    ExpectItems(Build(*building, 6, false, false, TQTKAddBeamSide::Beams(), 3),
                {{false, 600.0 * 5800 - 870000, {600, std::hypot(5800.0, 300.0)}, {0, 870000, 0}}});
}

// The section's edges on either side of one cut, with the cut piece in both.
TEST(OutWallShellTest, CutSectionEdgesKeepsEitherSide)
{
    const TVRMPolygon2d section(std::vector<TVRMPoint2d>{{-150, 0}, {150, 0}, {150, 600}, {-150, 600}});
    const TVRMCustomLine2d cut({-100, -10000}, {-100, 10600});
    struct TCase {
        int sides;
        double minX, maxX;
    };
    for (const TCase& c : {TCase{CQTKSideSetRight, -150, -100}, TCase{CQTKSideSetLeft, -100, 150}}) {
        SCOPED_TRACE(c.sides);
        const std::vector<TVRMCustomLine2d> edges = CutSectionEdges(section, cut, c.sides);
        double length = 0.0, onCut = 0.0;
        for (const TVRMCustomLine2d& edge : edges) {
            length += edge.Length();
            EXPECT_GE(edge.Box().min.x, c.minX - CTol);
            EXPECT_LE(edge.Box().max.x, c.maxX + CTol);
            if (std::abs(edge.StartPt().x + 100) < CTol && std::abs(edge.EndPt().x + 100) < CTol)
                onCut += edge.Length();
        }
        EXPECT_NEAR(onCut, 600, CTol);
        EXPECT_NEAR(length, 2 * (c.maxX - c.minX) + 2 * 600, CTol);
    }
}

// The kinds of the widened section's edges as the hook hands them out.
TEST(OutWallShellTest, EdgeKindsOfTheSection)
{
    const auto building = Building({});
    const auto section =
        TQTKAddBeamSide::Beams().GetSidePolygon(building->Record(CBeam), building->Record(1), 0.0, true, true);
    ASSERT_TRUE(section && !section->Items().empty());
    const TVRMBox2d box = section->Box();
    std::vector<int> kinds;
    for (const TVRMCustomLine2d& edge : section->Items().front().GetEdges())
        kinds.push_back(ClassifySectionEdge(edge, box));
    // Counter-clockwise: bottom (+x), right side, top (-x), left side.
    std::vector<int> sorted = kinds;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 2, 2, 3}));
    EXPECT_EQ(ClassifySectionEdge(TVRMCustomLine2d({0, 300}, {100, 300}), box), 4);
    EXPECT_EQ(ClassifySectionEdge(TVRMCustomLine2d({100, 300}, {0, 300}), box), 1);
}

// The tiled layer of a finish 20 thick (half thickness 10): the section is
// widened by 10 on the finish's side, so its side face lies 10 further out;
// the clip line moves out with it, its ends on the rays from the beam's axis
// ends.
TEST(OutWallShellTest, HalfThicknessWidensTheSection)
{
    TFixture f;
    f.finishThickness = 20;
    const auto building = Building(f);
    IRDXRecord* beam = building->Record(CBeam);
    IRDXRecord* finish = building->Record(CFinish);
    const auto section = TQTKAddBeamSide::Beams().GetSidePolygon(beam, building->Record(1), 10.0, true, true);
    ASSERT_TRUE(section && !section->Items().empty());
    bool startCut = false, endCut = false;
    auto clip = TQTKAddBeamSide::Beams().GetBeamSideClipLine(beam, finish, startCut, endCut);
    ASSERT_TRUE(clip.has_value());
    EXPECT_FALSE(startCut || endCut);
    TQTKAddBeamSide::Beams().OffsetClipLine(finish, beam, true, startCut, endCut, *clip);
    // s = 10 over g, the distance of (-500, 150) from the axis's start (0, 0).
    const double k = 10.0 / std::hypot(500.0, 150.0);
    EXPECT_NEAR(clip->StartPt().x, -500 - 500 * k, CTol);
    EXPECT_NEAR(clip->StartPt().y, 160, CTol);
    EXPECT_NEAR(clip->EndPt().x, 6300 + 500 * k, CTol);
    EXPECT_NEAR(clip->EndPt().y, 160, CTol);
    const std::vector<TItemView> items = Build(*building, 6, false, true);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NEAR(items[0].dims[0], section->Box().max.y - section->Box().min.y, CTol);
}

// A coping 400 wide over the wall (2400-2500) is cut on its own centre line:
// its side face kept is the one 100 beyond the finish face, its bottom strip
// runs from its centre to its edge, half of it over the wall's top, which the
// wall takes off as it touches it there.
TEST(OutWallShellTest, Coping)
{
    TFixture f;
    f.beam =
        R"({"id": 50, "type": 70, "floor": 1, "props": {"SectionWidth": 400, "SectionHeight": 100}, "shape": {"kind": "line", "start": [0, 0], "end": [5800, 0], "width": 400, "axisOffset": 200, "bottom": 2400, "top": 2500}})";
    const auto building = Building(f);
    const TQTKAddBeamSide& copings = TQTKGetCopingSide::Copings();
    ExpectItems(Build(*building, 6, false, false, copings), {{false, 100.0 * 5800, {100, 5800}, {0, 0, 0}}});
    ExpectItems(Build(*building, 24, false, false, copings), {{false, 200.0 * 5800, {200, 5800}, {0, 0, 0}}});
    // The relation code makes no plane cut on a coping.
    ExpectItems(Build(*building, 6, false, false, copings, 3), {{false, 100.0 * 5800, {100, 5800}, {0, 0, 0}}});

    TQTKOutWallFaceCalc out;
    TQTKShellCalc3dDynArray calcs;
    copings.BuildSideShells(building->Record(CFinish), building->Record(CBeam), 9, 24, out, false, false, calcs);
    ASSERT_EQ(calcs.size(), 1u);
    const auto wall = HoldOriginalSolid(building->Record(1));
    EXPECT_NEAR(out.Subtract(*wall, building->Record(1), 1, true), 100.0 * 5800, CTol);
    EXPECT_NEAR(out.GetArea(), 100.0 * 5800, CTol);
}

// A section with a notch 0.05 wide in its left face: the notch's edge is not
// swept.
TEST(OutWallShellTest, ShortSectionEdgesAreNotSwept)
{
    TFixture f;
    f.beam =
        R"({"id": 50, "type": 15, "floor": 1, "props": {"SectionWidth": 300, "SectionHeight": 600, "BottomElev": 2400, "TopElev": 3000}, "shape": {"kind": "line", "start": [0, 0], "end": [5800, 0], "bottom": 2400, "top": 3000, "section": [[-150.05, 0], [150, 0], [150, 600], [-150, 600], [-150, 300], [-150.05, 300]]}})";
    const auto building = Building(f);
    const std::vector<TItemView> items = Build(*building, 31, false);
    ASSERT_EQ(items.size(), 1u);
    // Cut at the box's middle less 100 (x -100.025): sides 300 + 300, top
    // 49.975, bottom 50.025; the notch's 0.05 is left out.
    EXPECT_NEAR(items[0].dims[0], 700.0, CTol);
}

namespace {

// The fixture's beam with its soffit arched 300 up over its length (its top
// from 3000 at its ends to 3300), on the given line shape (JSON fields).
std::string ArchedBeam(const std::string& line)
{
    return R"({"id": 50, "type": 15, "floor": 1, "props": {"SectionWidth": 300, "SectionHeight": 600, "BottomElev": 2400, "TopElev": 3000}, "shape": {"kind": "line", )" +
           line +
           R"(, "bottom": 2400, "top": 3000, "sectionInfo": {"archHeight": 300, "startIndex": 0, "endIndex": 3}}})";
}

// The area of the beam's own side faces facing +y, below the finish's top
// plane (at 3000): on a straight beam, the arched profile below 3000.
double SideBelowFinishTop(const TTestBuilding& building)
{
    const auto solid = HoldOriginalSolid(building.Record(CBeam));
    std::vector<int> faces;
    for (int i = 0; i < solid->GetFaceCount(); ++i)
        if (solid->GetFace(i).GetNormal().y > 1.0 - 1e-9)
            faces.push_back(i);
    EXPECT_EQ(faces.size(), 1u);
    const TVRMPolyhedronShell3d side(*solid, faces);
    const TVRMPlane3d* top = WallAttachFinish(building, CFinish)->GetPlasteringTopPlane();
    EXPECT_NE(top, nullptr);
    std::unique_ptr<TVRMPolyhedronShell3d> above;
    const auto below = side.Cut(*top, above);
    EXPECT_GT(above->GetArea(), 1100000.0);
    return below ? below->GetArea() : 0.0;
}

// The area of the side faces (edge kinds 6) of the fixture's beam on its
// curved path: one calculator, marked curved, without face dimensions or
// extra areas, not flagged.
double CurvedSideArea(const TTestBuilding& building)
{
    TQTKOutWallFaceCalc out;
    TQTKShellCalc3dDynArray calcs;
    TQTKAddBeamSide::Beams().BuildSideShells(building.Record(CFinish), building.Record(CBeam), 1, 6, out, false, false,
                                             calcs);
    EXPECT_EQ(out.GetCount(), 1);
    for (int i = 0; i < out.GetCount(); ++i) {
        EXPECT_TRUE(calcs[static_cast<size_t>(i)]->GetIsArc());
        EXPECT_TRUE(out.GetItem(i).GetFaceDims().empty());
        EXPECT_TRUE(out.GetItem(i).GetExtraDeductAreas().empty());
        EXPECT_FALSE(out.GetItem(i).GetOptionFlag());
    }
    return out.GetArea();
}

}  // namespace

// An arched beam takes the curved path: its solid grown between its side
// faces, less the prism on the wall's side of the finish face, split into
// its faces. Every calculator is marked curved and carries no face
// dimensions. The side face kept is the beam's own face on the finish's side
// (y 150) below the finish's top plane at 3000.
TEST(OutWallShellTest, ArchedBeamTakesTheCurvedPath)
{
    TFixture f;
    f.beam = ArchedBeam(R"("start": [0, 0], "end": [5800, 0])");
    const auto building = Building(f);
    EXPECT_NEAR(CurvedSideArea(*building), SideBelowFinishTop(*building), 1.0);
}

// The same beam on a wall bent round an arc of radius 5000 (counter-clockwise,
// 5800 long on its axis), the finish on its inner face (radius 4900): the
// side face kept is the beam's inner face on the circle of radius 4850, its
// area the profile's below 3000 times 4850 / 5000.
TEST(OutWallShellTest, ArchedBeamOnAnArcWall)
{
    const double half = 5800.0 / 5000.0 / 2;
    const auto arc = [&](double r) {
        return R"("start": [)" + N(r * std::sin(half)) + ", " + N(r * std::cos(half)) + R"(], "end": [)" +
               N(-r * std::sin(half)) + ", " + N(r * std::cos(half)) + R"(], "radius": )" + N(r) + R"(, "arcKind": 1)";
    };
    TFixture straight;
    straight.beam = ArchedBeam(R"("start": [0, 0], "end": [5800, 0])");
    const double profileBelow = SideBelowFinishTop(*Building(straight));

    TFixture f;
    f.wallShape = R"({"kind": "line", )" + arc(5000) + "}";
    f.finishShape = R"({"kind": "line", )" + arc(4900) + "}";
    f.beam = ArchedBeam(arc(5000));
    EXPECT_NEAR(CurvedSideArea(*Building(f)) / 1e6, profileBelow * 4850 / 5000 / 1e6, 0.0004);
}

// A beam 0-5800 between two beams running north from its ends: its face
// line on the north (+y) side is trimmed at both ends (150-5650), the one on
// the south side runs past them (-150-5950). A finish wholly beyond the
// beam's end on the north face gets a clip interval of no length and no
// shell; the sweep path of a finish on the south face reaching past the end
// runs 100 beyond the side line there.
TEST(OutWallShellTest, TrimmedSideLines)
{
    const std::string model =
        R"({"databases": [{"name": "Business", "tables": []}, {"name": "NormCalcRule", "tables": []}], "floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.0}], "elements": [)"
        R"({"id": 1, "type": 0, "floor": 1, "props": {"Thickness": 200, "AxisOffset": 100, "BottomElev": 0, "TopElev": 2400}, "shape": {"kind": "line", "start": [-1000, 0], "end": [7000, 0]}},)"
        R"({"id": 31, "type": 36, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "Thickness": 20, "AxisOffset": 20, "InnerOuterFlag": 0, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [6000, 100], "end": [6500, 100]}},)"
        R"({"id": 32, "type": 36, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "Thickness": 20, "AxisOffset": 0, "InnerOuterFlag": 1, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [5000, -100], "end": [6500, -100]}},)"
        R"({"id": 50, "type": 15, "floor": 1, "props": {"SectionWidth": 300, "SectionHeight": 600, "BottomElev": 2400, "TopElev": 3000}, "shape": {"kind": "line", "start": [0, 0], "end": [5800, 0], "bottom": 2400, "top": 3000}},)"
        R"({"id": 51, "type": 15, "floor": 1, "props": {"SectionWidth": 300, "SectionHeight": 600, "BottomElev": 2400, "TopElev": 3000}, "shape": {"kind": "line", "start": [5800, 0], "end": [5800, 3000], "bottom": 2400, "top": 3000}},)"
        R"({"id": 52, "type": 15, "floor": 1, "props": {"SectionWidth": 300, "SectionHeight": 600, "BottomElev": 2400, "TopElev": 3000}, "shape": {"kind": "line", "start": [0, 0], "end": [0, 3000], "bottom": 2400, "top": 3000}}]})";
    const auto building = TTestBuilding::FromText(model);
    building->Activate();
    IRDXRecord* beam = building->Record(CBeam);
    const auto beamEdo = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(beam, true));
    const TVRMCustomLine2d* north = beamEdo->GetAttachWallFaceLeftLine();
    const TVRMCustomLine2d* south = beamEdo->GetAttachWallFaceRightLine();
    ASSERT_TRUE(north && south);
    EXPECT_NEAR(north->EndPt().x, 5650, CTol);
    EXPECT_NEAR(south->EndPt().x, 5950, CTol);

    bool startCut = false, endCut = false;
    const auto clip = TQTKAddBeamSide::Beams().GetBeamSideClipLine(beam, building->Record(31), startCut, endCut);
    ASSERT_TRUE(clip.has_value());
    EXPECT_NEAR(clip->Length(), 0.0, CTol);
    TQTKOutWallFaceCalc out;
    TQTKShellCalc3dDynArray calcs;
    TQTKAddBeamSide::Beams().BuildSideShells(building->Record(31), beam, 1, 31, out, true, false, calcs);
    EXPECT_EQ(out.GetCount(), 0);
    EXPECT_TRUE(calcs.empty());

    const TVRMCustomLine2d path = TQTKAddBeamSide::Beams().GetSweepPath(beam, building->Record(32), false);
    EXPECT_NEAR(std::max(path.StartPt().x, path.EndPt().x), 5950 + 100, CTol);
    EXPECT_NEAR(std::min(path.StartPt().x, path.EndPt().x), 5000, CTol);
    EXPECT_NEAR(path.StartPt().y, 0, CTol);
}

// An arched lintel over a window in a 240 wall (its line on the wall's axis,
// x 2000-4000, 2400-2600) with the finish on the wall's +y face: grown by the
// plastering's half thickness (0) its arched solid keeps its width; the
// tiling's (10) widens it by 10 a side; the cutter stands on
// the wall's side of the finish face over the lintel's line run 1000 on; the
// lintel's end faces are not kept.
TEST(OutWallShellTest, LintelRoutines)
{
    const std::string model =
        R"({"databases": [{"name": "Business", "tables": []}, {"name": "NormCalcRule", "tables": []}], "floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.0}], "elements": [)"
        R"({"id": 1, "type": 0, "floor": 1, "props": {"Thickness": 240, "AxisOffset": 120, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [0, 0], "end": [6000, 0]}},)"
        R"({"id": 2, "type": 5, "floor": 1, "parent": 1, "props": {"OpeningWidth": 1500, "OpeningHeight": 1500}, "shape": {"kind": "opening", "at": 3000, "bottom": 900}},)"
        R"({"id": 3, "type": 12, "floor": 1, "parent": 2, "props": {"SectionWidth": 240, "SectionHeight": 200, "TopElev": 2600}, "shape": {"kind": "line", "start": [2000, 0], "end": [4000, 0], "width": 240, "bottom": 2400, "top": 2600, "sectionInfo": {"archHeight": 500, "startIndex": 0, "endIndex": 3}}},)"
        R"({"id": 31, "type": 36, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "Thickness": 20, "AxisOffset": 20, "InnerOuterFlag": 0, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [0, 120], "end": [6000, 120]}}]})";
    const auto building = TTestBuilding::FromText(model);
    building->Activate();
    IRDXRecord* finish = building->Record(CFinish);
    IRDXRecord* lintel = building->Record(3);
    const TQTKAddBeamSide& beams = TQTKAddBeamSide::Beams();
    const auto own = HoldOriginalSolid(lintel);
    ASSERT_TRUE(own && own->HasFaces());
    for (const bool block : {false, true}) {
        const auto grown = beams.BuildLintelOffsetSolid(finish, lintel, block);
        ASSERT_TRUE(grown->HasFaces());
        const double half = block ? 130 : 120;
        EXPECT_NEAR(grown->GetBox().min.y, -half, CTol);
        EXPECT_NEAR(grown->GetBox().max.y, half, CTol);
    }

    const auto cutter = beams.BuildLintelSideCutter(finish, lintel, false);
    ASSERT_TRUE(cutter->HasFaces());
    const TVRMBox3d box = cutter->GetBox();
    EXPECT_NEAR(box.min.x, 1000, CTol);
    EXPECT_NEAR(box.max.x, 5000, CTol);
    EXPECT_NEAR(box.min.y, -120, CTol);
    EXPECT_NEAR(box.max.y, 120, CTol);

    std::vector<int> all;
    for (int i = 0; i < own->GetFaceCount(); ++i)
        all.push_back(i);
    TVRMPolyhedronShell3d shell(*own, all);
    TQTKAddBeamSide::KeepClassifiedFaces(lintel, shell);
    EXPECT_GT(shell.GetFaceCount(), 0);
    EXPECT_LT(shell.GetFaceCount(), own->GetFaceCount());
    for (const TVRMFace3d& face : shell.GetFaces())
        EXPECT_LT(std::abs(face.GetNormal().x), 1.0 - 1e-9) << "an end face kept";
}
