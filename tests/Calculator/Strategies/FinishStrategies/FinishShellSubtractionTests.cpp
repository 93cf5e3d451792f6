// What neighbours take off a finish shell, on the sample room
// (SampleRoomFixture.h): the plastering face of finish 31 on wall 1's inner
// face (y 120, x 120-4380, 0-3180: 13,546,800) or a face like it at another
// distance from the wall's axis.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKWallAttachCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "tests/Calculator/Strategies/FinishStrategies/SampleRoomFixture.h"

namespace {

constexpr double CTol = 1e-3;
constexpr int CFinish = 31;
constexpr int CWall = 1;

std::string Text(double v)
{
    return std::to_string(v);
}

std::string Line(int id, int type, double x0, double y0, double x1, double y1, double width, double bottom, double top,
                 const std::string& props = "")
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) +
           R"(, "floor": 1, "props": {"SectionWidth": )" + Text(width) + R"(, "SectionHeight": )" + Text(top - bottom) +
           R"(, "TopElev": )" + Text(top) + R"(, "BottomElev": )" + Text(bottom) + props +
           R"(}, "shape": {"kind": "line", "start": [)" + Text(x0) + ", " + Text(y0) + R"(], "end": [)" + Text(x1) +
           ", " + Text(y1) + R"(], "bottom": )" + Text(bottom) + R"(, "top": )" + Text(top) + "}}";
}

std::string Column(int id, int type, double x, double y, const std::string& props = "")
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) +
           R"(, "floor": 1, "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": 0, "TopElev": 3300)" +
           props + R"(}, "shape": {"kind": "point", "insertPt": [)" + Text(x) + ", " + Text(y) +
           R"(], "size": [400, 400], "bottom": 0, "top": 3300}})";
}

// A vertical face along y = Y from x From to 4380, 0 to Top, facing away
// from wall 1's axis.
std::unique_ptr<TVRMPolyhedronShell3d> Face(double y = 120, double top = 3180, double from = 120)
{
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    if (y >= 0)
        shell->AddFace(TVRMCustomLine2d({from, y}, {4380, y}), true, 0, top, 0, top);
    else
        shell->AddFace(TVRMCustomLine2d({from, y}, {4380, y}), false, 0, top, 0, top);
    return shell;
}

using TSubtract = std::function<void(TTestBuilding&, TQTKShellCalc3d&)>;

}  // namespace

// One table over the routines: what each takes off the face (the face keeps the rest).
TEST(FinishShellSubtractionTest, Neighbours)
{
    struct TCase {
        const char* name;
        std::string more;
        double y, top;
        TSubtract subtract;
        double removed;
    };
    const std::string across = Line(60, 15, 2250, -1000, 2250, 3000, 240, 2800, 3300);
    const std::string along = Line(60, 15, 0, 0, 4500, 0, 300, 2800, 3300);
    const auto crossingBeams = [](TTestBuilding& b, TQTKShellCalc3d& calc) {
        SubtractCrossingBeamsFromShell(b.Record(CFinish), b.Record(CWall), calc, false, true);
    };
    const auto copings = [](TTestBuilding& b, TQTKShellCalc3d& calc) {
        SubtractCrossingCopings(b.Record(CFinish), b.Record(CWall), calc, false, true);
    };
    const auto columns = [](bool tie) {
        return [tie](TTestBuilding& b, TQTKShellCalc3d& calc) {
            SubtractRelatedColumnsFromShell(b.Record(CFinish), b.Record(CWall), calc, false, tie, true);
        };
    };
    const auto slabs = [](std::uint8_t mode) {
        return [mode](TTestBuilding& b, TQTKShellCalc3d& calc) {
            SubtractParallelFaceEnts(b.Record(CWall), calc, mode, true);
        };
    };
    const auto intersecting = [](bool block) {
        return [block](TTestBuilding& b, TQTKShellCalc3d& calc) {
            SubtractIntersectingLineEnts(b.Record(CFinish), b.Record(CWall), calc, block, 3, true);
        };
    };
    const std::string corners = Column(61, 25, 0, 0) + "," + Column(62, 26, 4500, 0);
    const TCase cases[] = {
        {"a beam crossing the wall", across, 120, 3180, crossingBeams, 240.0 * (3180 - 2800)},
        {"a beam along the wall", along, 120, 3180, crossingBeams, 0},
        {"a coping along the wall", Line(63, 70, 0, 0, 4500, 0, 300, 2800, 3000), 120, 3180, copings, 0},
        {"a column at the corner", corners, 120, 3180, columns(false), 80.0 * 3180},
        {"and the tie column at the other corner", corners, 120, 3180, columns(true), 2 * 80.0 * 3180},
        {"slabs, mode 0", "", 120, 3420, slabs(0), 120.0 * 4260},
        {"slabs, mode 1: the copy raised by the thickness too", "", 120, 3420, slabs(1), 2 * 120.0 * 4260},
        {"slabs, mode 5: a level slab does not slope along the wall", "", 120, 3420, slabs(5), 120.0 * 4260},
        {"slabs, mode 2", "", 120, 3420, slabs(2), 120.0 * 4260},
        // The beam along the wall stands 30 out of its face (to y 150).
        {"beam beside the wall, no thickness: its own solid", along, 145, 3180, intersecting(false),
         4260.0 * (3180 - 2800)},
        {"beam beside the wall, no thickness, a face clear of it", along, 155, 3180, intersecting(false), 0},
        // Tiled (half thickness 10): grown by 10 on the finished side only.
        {"beam beside the finished wall, grown on the finish's side", along, 155, 3180, intersecting(true),
         4260.0 * (3180 - 2790)},
        {"beam beside the finished wall, not on the other side", along, -155, 3180, intersecting(true), 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = SampleRoom(c.more);
        auto shell = Face(c.y, c.top);
        const double area = shell->GetArea();
        TQTKShellCalc3d calc(std::move(shell), RecordRef(building->Record(CFinish)), 1.0);
        c.subtract(*building, calc);
        EXPECT_NEAR(area - calc.GetArea(), c.removed, CTol);
    }
}

// A coping ending on the face from outside the wall, which the wall does not
// give way to: kind set 1 keeps the face its end lies flush behind; one
// running on through the face takes its section there.
TEST(FinishShellSubtractionTest, CopingsAcrossTheWall)
{
    for (const double end : {120.0, 1000.0}) {
        SCOPED_TRACE(end);
        const auto building = SampleRoom(Line(63, 70, 2250, -1000, 2250, end, 240, 2800, 3000));
        TQTKShellCalc3d calc(Face(), RecordRef(building->Record(CFinish)), 1.0);
        SubtractCrossingCopings(building->Record(CFinish), building->Record(CWall), calc, false, true);
        EXPECT_NEAR(13546800.0 - calc.GetArea(), end == 120.0 ? 0.0 : 240.0 * 200, CTol);
    }
}

// A coping along wall 1 (2800-3000) and one crossing it, ending flush with
// the face: where the coping along the wall gives way to the crossing one
// (that one reaches higher), its flush end face goes with it (kind set 3);
// where it does not, the face keeps it (kind set 1).
TEST(FinishShellSubtractionTest, CopingsTheElementGivesWayTo)
{
    struct TCase {
        double top;
        bool givesWay;
        double removed;
    };
    for (const TCase& c : {TCase{3100, true, 240.0 * 300}, TCase{2900, false, 0.0}}) {
        SCOPED_TRACE(c.top);
        const auto building = SampleRoom(Line(63, 70, 0, 0, 4500, 0, 300, 2800, 3000) + "," +
                                         Line(64, 70, 2250, -1000, 2250, 120, 240, 2800, c.top));
        EXPECT_EQ(IsLineEntCutBy(building->Record(63), building->Record(64), false), c.givesWay);
        TQTKShellCalc3d calc(Face(), RecordRef(building->Record(CFinish)), 1.0);
        SubtractCrossingCopings(building->Record(CFinish), building->Record(63), calc, false, true);
        EXPECT_NEAR(13546800.0 - calc.GetArea(), c.removed, CTol);
    }
}

// The finish keeps what the beam beside its wall takes, per block flag:
// asking in turn on one finish gives each flag the figure of the table (the
// beam grown on the finish's side when tiled, its own solid clear of the
// face otherwise), and a face the beam does not reach loses nothing.
TEST(FinishShellSubtractionTest, KeptBeamBesideWallPerBlockFlag)
{
    const auto building = SampleRoom(Line(60, 15, 0, 0, 4500, 0, 300, 2800, 3300));
    struct TAsk {
        bool block;
        double y;
        double removed;
    };
    for (const TAsk& ask :
         {TAsk{false, 155, 0}, TAsk{true, 155, 4260.0 * (3180 - 2790)}, TAsk{false, 155, 0},
          TAsk{false, 145, 4260.0 * (3180 - 2800)}, TAsk{true, -155, 0}, TAsk{true, 155, 4260.0 * (3180 - 2790)}}) {
        SCOPED_TRACE(std::to_string(ask.block) + " at " + Text(ask.y));
        auto shell = Face(ask.y);
        const double area = shell->GetArea();
        TQTKShellCalc3d calc(std::move(shell), RecordRef(building->Record(CFinish)), 1.0);
        SubtractIntersectingLineEnts(building->Record(CFinish), building->Record(CWall), calc, ask.block, 3, true);
        EXPECT_NEAR(area - calc.GetArea(), ask.removed, CTol);
    }
}

// Two walls beside the beam, both related to the finish and neither its
// host: the last found (the higher id) is taken.
TEST(FinishShellSubtractionTest, LastFinishedWallBesideBeam)
{
    const auto wall = [](int id, double x0, double x1) {
        return R"({"id": )" + std::to_string(id) +
               R"(, "type": 0, "floor": 1, "props": {"Thickness": 100, "AxisOffset": 50, "BottomElev": 0, "TopElev": 3300, "Material": "砖"}, "shape": {"kind": "line", "start": [)" +
               Text(x0) + R"(, 190], "end": [)" + Text(x1) + ", 190]}}";
    };
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        const auto building = SampleRoom(Line(60, 15, 1000, 300, 3000, 300, 300, 2800, 3300) + "," +
                                         wall(swapped ? 7 : 6, 1000, 2000) + "," + wall(swapped ? 6 : 7, 2000, 3000));
        TRecordList finishes;
        RecordRef found;
        ASSERT_TRUE(FindFinishedWallBesideBeam(building->Record(CFinish), building->Record(60), finishes, found));
        EXPECT_EQ(found->GetID(), 7);
    }
}

// Two walls beside the beam both related to the finish: the finish's own host wins.
TEST(FinishShellSubtractionTest, FinishedWallBesideBeam)
{
    const std::string more =
        Line(60, 15, 0, 0, 4500, 0, 300, 2800, 3300) + "," +
        R"({"id": 6, "type": 0, "floor": 1, "props": {"Thickness": 100, "AxisOffset": 50, "BottomElev": 0, "TopElev": 3300, "Material": "砖"}, "shape": {"kind": "line", "start": [1000, 190], "end": [2000, 190]}})";
    const auto building = SampleRoom(more);
    TRecordList finishes;
    RecordRef wall;
    ASSERT_TRUE(FindFinishedWallBesideBeam(building->Record(CFinish), building->Record(60), finishes, wall));
    EXPECT_EQ(wall->GetID(), CWall);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes.front()->GetID(), CFinish);
}

namespace {

// A balcony south of wall 1: its slab (80 x 4500 x 1260 below the floor), and
// its outline the slab's.
const std::string CBalcony =
    R"({"id": 80, "type": 10, "floor": 1, "props": {}, "shape": {"kind": "point", "insertPt": [2250, -750], "size": [4500, 1260], "bottom": 0, "top": 1000}},)"
    R"({"id": 79, "type": 19, "floor": 1, "props": {"CompositeEDOPID": 80, "TopElev": 0, "Thickness": 100}, "shape": {"kind": "face", "outline": [[0, -1380], [4500, -1380], [4500, -120], [0, -120]]}},)";

}  // namespace

// The balcony with its door in wall 1 in wall 1, its door in wall 4 and
// its column in the face: the door in the other wall stays.
TEST(FinishShellSubtractionTest, Balcony)
{
    const std::string more =
        CBalcony +
        R"({"id": 81, "type": 4, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "OpeningWidth": 900, "OpeningHeight": 2100, "AboveFloorHeight": 0, "FrameThickness": 0, "CompositeEDOPID": 80}, "shape": {"kind": "opening", "at": 3500}},)"
        R"({"id": 82, "type": 4, "floor": 1, "parent": 4, "props": {"EDOPID": 4, "OpeningWidth": 1000, "OpeningHeight": 2100, "AboveFloorHeight": 0, "FrameThickness": 0, "CompositeEDOPID": 80}, "shape": {"kind": "opening", "at": 5500}},)" +
        Column(84, 25, 1000, 0, R"(, "CompositeEDOPID": 80)");
    const auto building = SampleRoom(more);
    auto shell = Face(120, 3180, -500);
    const double area = shell->GetArea();
    TQTKShellCalc3d calc(std::move(shell), RecordRef(building->Record(CFinish)), 1.0);
    const double removed = SubtractBalconyFromShell(calc, building->Record(CFinish), building->Record(80));
    EXPECT_NEAR(removed, 900.0 * 2100 + 400.0 * 3180, CTol);
    EXPECT_NEAR(area - calc.GetArea(), removed, CTol);
}

TEST(FinishShellSubtractionTest, OverlappingBalcony)
{
    const std::string more = CBalcony + Column(85, 25, 2250, -1580) + "," + Column(86, 25, 2250, -1380);
    const auto building = SampleRoom(more);
    EXPECT_FALSE(IsOverlappingBalcony(building->Record(85), building->Record(80)));  // touching
    EXPECT_TRUE(IsOverlappingBalcony(building->Record(86), building->Record(80)));
}

// A bare shell losing the beams across the wall: by their solids, or by
// their sections grown by the finish's thickness (20).
TEST(FinishShellSubtractionTest, RelatedBeamsFromShell)
{
    const auto building = SampleRoom(Line(60, 15, 2250, -1000, 2250, 3000, 240, 2800, 3300));
    for (const bool grow : {false, true}) {
        SCOPED_TRACE(grow ? "grown" : "own solid");
        auto shell = Face();
        SubtractRelatedBeamsFromShell(building->Record(CFinish), building->Record(CWall), *shell, grow);
        EXPECT_NEAR(13546800.0 - shell->GetArea(), grow ? 280.0 * 400 : 240.0 * 380, CTol);
    }
}

// A level slab runs level along any line element and up the slope of none.
TEST(FinishShellSubtractionTest, FaceAndLineParallelism)
{
    const auto building = SampleRoom();
    EXPECT_TRUE(IsFaceEntAndLineEntParallelism(building->Record(5), building->Record(CWall), true));
    EXPECT_FALSE(IsFaceEntAndLineEntParallelism(building->Record(5), building->Record(CWall), false));
    EXPECT_FALSE(IsFaceEntAndLineEntParallelism(building->Record(CWall), building->Record(5), true));
}

// A slab rising along wall 1 (1:10 from 3300 at x 0): the wall runs up its
// slope, not level along it; wall 2 (north) runs level along it. In mode 5
// the slab's copy lowered by its vertical thickness is taken off too.
TEST(FinishShellSubtractionTest, SlopedSlab)
{
    const std::string sloped =
        R"({"id": 7, "type": 19, "floor": 1, "props": {"Thickness": 120, "TopElev": 3300, "IsFloorSlab": 1}, "shape": {"kind": "face", "outline": [[0, -500], [4500, -500], [4500, 500], [0, 500]], "elevation": {"kind": "points", "points": [[0, 3300], [1, 3750], [2, 3750]]}}})";
    {
        const auto building = SampleRoom(sloped);
        EXPECT_TRUE(IsFaceEntAndLineEntParallelism(building->Record(7), building->Record(CWall), false));
        EXPECT_FALSE(IsFaceEntAndLineEntParallelism(building->Record(7), building->Record(CWall), true));
        EXPECT_TRUE(IsFaceEntAndLineEntParallelism(building->Record(7), building->Record(2), true));
        EXPECT_FALSE(IsFaceEntAndLineEntParallelism(building->Record(7), building->Record(2), false));
    }
    const auto removedIn = [&](std::uint8_t mode) {
        const auto room = SampleRoom(sloped);
        auto shell = Face(120, 3420);
        const double area = shell->GetArea();
        TQTKShellCalc3d calc(std::move(shell), RecordRef(room->Record(CFinish)), 1.0);
        SubtractParallelFaceEnts(room->Record(CWall), calc, mode, true);
        return area - calc.GetArea();
    };
    const double plain = removedIn(0);
    EXPECT_GT(removedIn(5), plain + 1000);
}

// An arched lintel over the door, 300 wide on wall 1's axis: it stands 30 out
// of the finished face. The first call builds its item in the finish's
// lintel list and measures it, the second reads the item; in detail mode the
// item goes once read.
TEST(FinishShellSubtractionTest, ArchedLintelFinish)
{
    const std::string lintel =
        R"({"id": 65, "type": 12, "floor": 1, "parent": 11, "props": {"SectionWidth": 300, "SectionHeight": 200, "TopElev": 2600}, "shape": {"kind": "line", "start": [1500, 0], "end": [3000, 0], "width": 300, "bottom": 2400, "top": 2600, "sectionInfo": {"archHeight": 300, "startIndex": 0, "endIndex": 3}}})";
    for (const bool detail : {false, true}) {
        SCOPED_TRACE(detail ? "detail mode" : "expression mode");
        const auto building = SampleRoom(lintel, 3180, detail);
        const auto finish = RefCast<IQTKWallAttachCalcEDO>(GetCalcEDO(building->Record(CFinish), true));
        TQTKFinishCalcContr& container = *finish->GetPlasteringFinishCalcContr();
        int steps = 0;
        const TQTKFinishShellStep step = [&steps](IRDXRecord*, const TableSourceRef&, const TableSourceRef&,
                                                  TQTKShellCalc3d&, bool, bool) { ++steps; };
        const double first =
            AddParallelBeamSideFinish(building->Record(CFinish), building->Record(65), building->Business(), false,
                                      container, step, building->RuleSet());
        EXPECT_GT(first, 0.0);
        EXPECT_EQ(container.GetLintelFaceCalc()->GetCount(), detail ? 0 : 1);
        const double second =
            AddParallelBeamSideFinish(building->Record(CFinish), building->Record(65), building->Business(), false,
                                      container, step, building->RuleSet());
        EXPECT_NEAR(second, first, CTol);
        EXPECT_EQ(steps, detail ? 2 : 1);
    }
}

namespace {

// The volume rule of Subject (an element type) on a door, with its
// calculation rule or none.
std::string DoorVolumeRule(int subject, bool withRule)
{
    return R"({"name": "InternalQtyDict", "fields": [{"name": "ID", "type": "integer"}, {"name": "SubjectElementTypeID", "type": "integer"}, {"name": "ObjectElementTypeID", "type": "integer"}, {"name": "Description", "type": "text"}], "rows": [{"ID": 1, "SubjectElementTypeID": )" +
           std::to_string(subject) +
           R"(, "ObjectElementTypeID": 4, "Description": "扣门体积"}]},)"
           R"({"name": "InternalQtyCalcRule", "fields": [{"name": "ID", "type": "integer"}, {"name": "InternalQtyID", "type": "integer"}, {"name": "SubjectMatchExpr", "type": "text"}, {"name": "ObjectMatchExpr", "type": "text"}, {"name": "CalcRuleID", "type": "integer"}], "rows": [{"ID": 1, "InternalQtyID": 1, "SubjectMatchExpr": "", "ObjectMatchExpr": "", "CalcRuleID": )" +
           (withRule ? "5" : "null") + "}]}";
}

}  // namespace

// A column in wall 1 under the door's end: by its solid it takes its width off
// the face. The door over it, and the door under a beam along the wall, go
// (the door's face flush with the finish's: 1000 x 2100) only where a volume
// rule of the column (the beam) on the door names a calculation rule, and
// for the beam only where the door reaches into its side (the beam 1800-2500).
TEST(FinishShellSubtractionTest, ColumnSolidsAndOpeningsOverThem)
{
    {
        const auto building = SampleRoom(Column(61, 25, 1750, 0));
        TQTKShellCalc3d calc(Face(), RecordRef(building->Record(CFinish)), 1.0);
        SubtractRelatedColumnSolids(building->Record(CWall), calc, 3, true);
        EXPECT_NEAR(13546800.0 - calc.GetArea(), 400.0 * 3180, CTol);
    }
    struct TCase {
        const char* name;
        bool column;
        std::string rules;
        double removed;
        double bottom = 1800;  // the beam's
    };
    const TCase cases[] = {
        {"column, no volume rule", true, "", 0},
        {"column, a volume rule without a calculation rule", true, DoorVolumeRule(25, false), 0},
        {"column, a volume rule", true, DoorVolumeRule(25, true), 1000.0 * 2100},
        {"beam 1800-2500, no volume rule", false, "", 0},
        {"beam 1800-2500, a volume rule", false, DoorVolumeRule(15, true), 1000.0 * 2100},
        {"beam 2100-2500 on the door's head: the door is under it, not on its side", false, DoorVolumeRule(15, true), 0,
         2100},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building =
            SampleRoom(c.column ? Column(61, 25, 1750, 0) : Line(61, 15, 0, 0, 4500, 0, 240, c.bottom, 2500), 3180,
                       false, c.rules);
        TQTKShellCalc3d calc(Face(), RecordRef(building->Record(CFinish)), 1.0);
        if (c.column)
            SubtractOpeningsOverColumn(building->Record(CFinish), building->Record(61), calc, 3, true);
        else
            SubtractOpeningsOnBeamSide(building->Record(CFinish), building->Record(61), calc, 3, true);
        EXPECT_NEAR(13546800.0 - calc.GetArea(), c.removed, CTol);
    }
}
