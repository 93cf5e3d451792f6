// What openings, piers, columns and partition walls add to a finish band, on
// the sample room (SampleRoomFixture.h): reveal edges, an opening's bottom in
// the floor, a partition wall's end, skirtings at openings and round piers.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKWallAttachCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "tests/Calculator/Strategies/FinishStrategies/SampleRoomFixture.h"

namespace {

constexpr double CTol = 1e-3;
constexpr double CNoLimit = std::numeric_limits<double>::infinity();

std::string Text(double v)
{
    return std::to_string(v);
}

// An opening in a wall, Width x Height from Bottom, at At along its axis.
std::string Opening(int id, int type, int wall, double at, double width, double height, double bottom,
                    const std::string& more = "")
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) + R"(, "floor": 1, "parent": )" +
           std::to_string(wall) + R"(, "props": {"EDOPID": )" + std::to_string(wall) + R"(, "OpeningWidth": )" +
           Text(width) + R"(, "OpeningHeight": )" + Text(height) + R"(, "AboveFloorHeight": )" + Text(bottom) +
           R"(, "FrameThickness": 0)" + more + R"(}, "shape": {"kind": "opening", "at": )" + Text(at) + "}}";
}

// A dado 0-Top on the inner face of wall 3.
std::string Dado(int id, double top)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 37, "floor": 1, "parent": 3, "props": {"EDOPID": 3, "Height": )" + Text(top) +
           R"(, "Thickness": 20, "AxisOffset": 20, "InnerOuterFlag": 0, "BottomElev": 0, "TopElev": )" + Text(top) +
           R"(}, "shape": {"kind": "line", "start": [4380, 5880], "end": [120, 5880]}})";
}

// A skirting Height high on the inner face of wall 1 (or of another host);
// its plastering has no thickness of its own.
std::string Skirt(int id, double height, int host = 1, double thickness = 10)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 38, "floor": 1, "parent": )" + std::to_string(host) +
           R"(, "props": {"EDOPID": )" + std::to_string(host) + R"(, "Height": )" + Text(height) +
           R"(, "Thickness": )" + Text(thickness) + R"(, "AxisOffset": )" + Text(thickness) +
           R"(, "InnerOuterFlag": 0, "BottomElev": 0, "TopElev": )" + Text(height) +
           R"(}, "shape": {"kind": "line", "start": [120, 120], "end": [4380, 120]}})";
}

std::string PointElement(int id, int type, double x, double y, double width, double depth, const std::string& props)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) +
           R"(, "floor": 1, "props": {"BottomElev": 0, "TopElev": 3300)" + props +
           R"(}, "shape": {"kind": "point", "insertPt": [)" + Text(x) + ", " + Text(y) + R"(], "size": [)" +
           Text(width) + ", " + Text(depth) + R"(], "bottom": 0, "top": 3300}})";
}

// A partition wall ("Type" 254) 100 thick running north from wall 1 at x 2250.
std::string Partition(int id, double top)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 0, "floor": 1, "props": {"Type": 254, "Thickness": 100, "AxisOffset": 50, "BottomElev": 0, "TopElev": )" +
           Text(top) + R"(, "Material": "砖"}, "shape": {"kind": "line", "start": [2250, 0], "end": [2250, 3000]}})";
}

const TVRMMultiPolygon2d& PlasteringFace(const TTestBuilding& building, int finish)
{
    const auto edo = RefCast<IQTKWallAttachCalcEDO>(GetCalcEDO(building.Record(finish), true));
    const Ref<IQTKSectionPoly> face = edo->GetPlasteringOriginalPolygon(nullptr);
    return *face->GetPolygon();
}

TVRMMultiPolygon2d Rectangle(double x0, double y0, double x1, double y1)
{
    TVRMMultiPolygon2d set;
    set.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}));
    return set;
}

}  // namespace

// The reveal edges of an opening inside a plastering finish: a door's and a
// door-window's sill never counts; a window's, an opening's and an alcove's
// counts above the finish's bottom unless a slab holds it.
TEST(FinishContributionTest, HoleSideLength)
{
    struct TCase {
        const char* name;
        std::string more;
        int opening;
        int finish;
        double limit;
        bool dado;
        double expected;
    };
    // A slab 850-950 within wall 3 under the window (sill at 900).
    const std::string sillSlab =
        R"({"id": 62, "type": 19, "floor": 1, "props": {"Thickness": 100, "TopElev": 950, "IsFloorSlab": 0}, "shape": {"kind": "face", "outline": [[1500, 5900], [3000, 5900], [3000, 6100], [1500, 6100]]}})";
    const TCase cases[] = {
        {"the window", "", 12, 33, CNoLimit, false, 1500.0 * 4},
        {"the window, its sill in a slab within the wall", sillSlab, 12, 33, CNoLimit, false, 1500.0 * 3},
        {"an alcove at 900", Opening(60, 13, 3, 1000, 1000, 1000, 900), 60, 33, CNoLimit, false, 4000},
        {"an alcove on the floor", Opening(60, 13, 3, 1000, 1000, 1000, 0), 60, 33, CNoLimit, false, 3000},
        {"the door", "", 11, 31, CNoLimit, false, 2100.0 * 2 + 1000},
        {"the door below 2000", "", 11, 31, 2000, false, 2000.0 * 2},
        {"the window with a dado 0-1200", Dado(61, 1200), 12, 33, CNoLimit, true, 2 * 1200.0 + 1500},
        {"the window, the dado not taken out", Dado(61, 1200), 12, 33, CNoLimit, false, 1500.0 * 4},
        {"the door on the other wall's finish", "", 11, 33, CNoLimit, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = SampleRoom(c.more);
        EXPECT_NEAR(CalcHoleSideLength(building->Record(c.opening), building->Record(c.finish),
                                       PlasteringFace(*building, c.finish), c.limit, false, false, c.dado),
                    c.expected, CTol);
    }
}

TEST(FinishContributionTest, HoleSideLengthOfAFinishClearOfTheOpening)
{
    // A finish 2500-3180: the door (0-2100) does not reach it.
    const std::string high =
        R"({"id": 62, "type": 36, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "Thickness": 20, "AxisOffset": 20, "InnerOuterFlag": 0, "BottomElev": 2500, "TopElev": 3180}, "shape": {"kind": "line", "start": [120, 120], "end": [4380, 120]}})";
    const auto building = SampleRoom(high);
    EXPECT_NEAR(CalcHoleSideLength(building->Record(11), building->Record(62), PlasteringFace(*building, 31), CNoLimit,
                                   false, false, false),
                0, CTol);
    EXPECT_NEAR(CalcHoleSideLength(building->Record(11), building->Record(31), TVRMMultiPolygon2d(), CNoLimit, false,
                                   false, false),
                0, CTol);
}

// An opening's bottom in the floor 4260 x 5760: through the wall's inner side
// line when the opening's own line lies in the wall.
TEST(FinishContributionTest, HoleBottomLengthInFloor)
{
    const std::string floor =
        R"({"id": 70, "type": 33, "floor": 1, "props": {"TopElev": 0, "Thickness": 30}, "shape": {"kind": "face", "outline": [[120, 120], [4380, 120], [4380, 5880], [120, 5880]]}})";
    // A door-window 2400 wide: its door 900 wide at the start, its window from 900.
    const std::string doorWindow =
        Opening(71, 6, 1, 2250, 2400, 2400, 0,
                R"(, "WinWidth": 1500, "WinAboveFloorHeight": 900, "DoorAboveFloorHeight": 0, "WinPosition": 0)");
    const auto building = SampleRoom(floor + "," + doorWindow);
    const TVRMMultiPolygon2d room = Rectangle(120, 120, 4380, 5880);
    IRDXRecord* horizon = building->Record(70);
    EXPECT_NEAR(CalcHoleBottomLengthInFloor(building->Record(11), room, horizon), 1000, CTol);
    // A floor stopping short of the north wall: neither side line of that wall meets it.
    EXPECT_NEAR(CalcHoleBottomLengthInFloor(building->Record(12), Rectangle(120, 120, 4380, 5000), horizon), 0, CTol);
    EXPECT_NEAR(CalcHoleBottomLengthInFloor(building->Record(71), room, horizon), 900, CTol);
}

// The finish on a partition wall's end standing against finish 31.
TEST(FinishContributionTest, PartitionWallEndArea)
{
    struct TCase {
        const char* name;
        std::string more;
        double finishTop;
        int wall;
        double expected;
        int finish = 31;
    };
    // A fill wall in wall 1 (x 1000-4000, overlay kind 2) with a finish 0-3000
    // on its face where finish 31 lies.
    const std::string fill =
        R"({"id": 20, "type": 0, "floor": 1, "props": {"Thickness": 120, "AxisOffset": 60, "BottomElev": 0, "TopElev": 3300, "Material": "砖", "IsFillWall": true}, "shape": {"kind": "line", "start": [1000, 60], "end": [4000, 60]}},)"
        R"({"id": 21, "type": 36, "floor": 1, "parent": 20, "props": {"EDOPID": 20, "Thickness": 20, "AxisOffset": 20, "InnerOuterFlag": 0, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [1000, 120], "end": [4000, 120]}},)";
    const TCase cases[] = {
        {"a partition lower than the band", Partition(80, 2400), 3000, 80, 100.0 * 2400},
        {"a partition as high as the band", Partition(80, 3300), 3000, 80, 100.0 * 3000},
        {"the finish's own host", "", 3000, 1, 0},
        {"the finish on the overlaid fill wall", fill + Partition(80, 3300), 3000, 80, 0, 21},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = SampleRoom(c.more, c.finishTop);
        int steps = 0;
        const TQTKFinishShellStep step = [&steps](IRDXRecord*, const TableSourceRef&, const TableSourceRef&,
                                                  TQTKShellCalc3d&, bool, bool) { ++steps; };
        EXPECT_NEAR(CalcPartitionWallEndArea(building->Record(c.finish), building->Record(c.wall), false, step,
                                             building->Business(), building->RuleSet()),
                    c.expected, CTol);
        EXPECT_EQ(steps, c.expected > 0 ? 1 : 0);
    }
}

// Where the door interrupts a skirting on wall 1 (its line runs from x 120).
TEST(FinishContributionTest, SkirtOpeningRange)
{
    struct TCase {
        const char* name;
        std::string more;
        int opening;
        bool found;
        double start, end;
    };
    // A door at the wall's start belonging to the north wall, and one that is wall 1's.
    const std::string foreign = Opening(63, 4, 1, 500, 1000, 2100, 0, R"(, "EDOPID": 3)");
    // A 120 wall x 500-1500 in wall 1's inner half: its room side is wall 1's.
    const std::string faceWall =
        R"({"id": 66, "type": 0, "floor": 1, "props": {"Thickness": 120, "AxisOffset": 120, "BottomElev": 0, "TopElev": 3300, "Material": "砖"}, "shape": {"kind": "line", "start": [500, 0], "end": [1500, 0]}})";
    const TCase cases[] = {
        {"skirt 150 at the door", Skirt(90, 150), 11, true, 1750 - 120, 2750 - 120},
        {"skirt above the door's top", Skirt(90, 2500), 11, true, 1750 - 120, 2750 - 120},
        {"skirt ending at the window's bottom", Skirt(90, 900) + "," + Opening(64, 5, 1, 1000, 600, 600, 900), 64,
         false, 0, 0},
        {"a door at the start of another wall", Skirt(90, 150) + "," + foreign, 63, false, 0, 0},
        {"a door at the start of its own wall", Skirt(90, 150) + "," + Opening(63, 4, 1, 500, 1000, 2100, 0), 63, true,
         -120, 1000 - 120},
        {"a door in the wall across the room", Skirt(90, 150) + "," + Opening(63, 4, 3, 2250, 900, 2100, 0), 63, false,
         0, 0},
        {"a door in a wall holding the skirting's face",
         Skirt(90, 150) + "," + faceWall + "," + Opening(63, 4, 66, 500, 600, 2100, 0), 63, true, 700 - 120,
         1300 - 120},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = SampleRoom(c.more);
        const auto skirt = RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(building->Record(90), true));
        const TVRMCustomLine2d line = *skirt->GetAttachFaceLine();
        double start = 0, end = 0;
        ASSERT_EQ(GetSkirtOpeningRange(building->Record(90), building->Record(c.opening), line, start, end), c.found);
        if (c.found) {
            EXPECT_NEAR(start, c.start, CTol);
            EXPECT_NEAR(end, c.end, CTol);
        }
    }
}

// A door-window (door 900 wide from the start, window from 900 up): a
// skirting's top crossing its door part meets it twice.
TEST(FinishContributionTest, OpeningAtSkirt)
{
    const std::string outline =
        R"(, "shape": {"kind": "opening", "at": 2250, "outline": [[[-1200, 0], [-300, 0], [-300, 900], [1200, 900], [1200, 2400], [-1200, 2400]]]}})";
    const std::string doorWindow =
        R"({"id": 72, "type": 6, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "OpeningWidth": 2400, "OpeningHeight": 2400, "WinWidth": 1500, "WinAboveFloorHeight": 900, "AboveFloorHeight": 0})" +
        outline;
    {
        const auto building = SampleRoom(Skirt(90, 150) + "," + doorWindow);
        EXPECT_TRUE(IsOpeningAtSkirt(building->Record(90), building->Record(72)));
        EXPECT_FALSE(IsOpeningAtSkirt(building->Record(90), building->Record(11)));  // a door
    }
    {
        // Above the whole door-window: no crossing.
        const auto building = SampleRoom(Skirt(90, 2500) + "," + doorWindow);
        EXPECT_FALSE(IsOpeningAtSkirt(building->Record(90), building->Record(72)));
    }
}

// A pier 400 x 200 ("Len" 400) standing on the skirting's line: its three
// outer faces, whether or not it reaches into the wall.
TEST(FinishContributionTest, SkirtPierSideLength)
{
    struct TCase {
        const char* name;
        std::string more;
        double expected;
    };
    const TCase cases[] = {
        {"back face on the line", PointElement(95, 3, 2250, 220, 400, 200, R"(, "Len": 400)"), 800},
        {"reaching 120 into the wall", PointElement(95, 3, 2250, 160, 400, 320, R"(, "Len": 400)"), 800},
        {"standing clear of the line", PointElement(95, 3, 2250, 1000, 400, 200, R"(, "Len": 400)"), 1200 - 400},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = SampleRoom(Skirt(90, 150) + "," + c.more);
        EXPECT_NEAR(CalcSkirtPierSideLength(building->Record(90), building->Record(95), false), c.expected, CTol);
    }
    // A skirting round a free element's faces has no wall to run along.
    const auto building = SampleRoom(PointElement(96, 25, 2250, 3000, 400, 400, "") + "," + Skirt(90, 150, 96) + "," +
                                     PointElement(95, 3, 2250, 220, 400, 200, R"(, "Len": 400)"));
    EXPECT_NEAR(CalcSkirtPierSideLength(building->Record(90), building->Record(95), false), 0, CTol);
}

TEST(FinishContributionTest, TouchingColumnWithWall)
{
    // Column 97 ("Type" 2) against wall 1's face, element 98 against its east side.
    const std::string onWall = PointElement(97, 25, 2250, 320, 400, 400, R"(, "Type": 2)") + "," +
                               PointElement(98, 3, 2650, 320, 400, 400, "");
    const std::string free = PointElement(97, 25, 2250, 3000, 400, 400, R"(, "Type": 2)") + "," +
                             PointElement(98, 3, 2650, 3000, 400, 400, "");
    const std::string plain = PointElement(97, 25, 2250, 320, 400, 400, R"(, "Type": 1)") + "," +
                              PointElement(98, 3, 2650, 320, 400, 400, "");
    {
        const auto building = SampleRoom(onWall);
        EXPECT_TRUE(IsTouchingColumnWithWall(building->Record(98), building->Record(97)));
        EXPECT_FALSE(IsTouchingColumnWithWall(building->Record(2), building->Record(97)));
    }
    {
        const auto building = SampleRoom(free);
        EXPECT_FALSE(IsTouchingColumnWithWall(building->Record(98), building->Record(97)));
    }
    {
        const auto building = SampleRoom(plain);
        EXPECT_FALSE(IsTouchingColumnWithWall(building->Record(98), building->Record(97)));
    }
}

TEST(FinishContributionTest, ProjectPointToFaceLine)
{
    const auto building = SampleRoom(PointElement(97, 25, 2250, 1000, 400, 400, ""));
    const TVRMPoint2d point = ProjectPointToFaceLine(building->Record(31), building->Record(97));
    EXPECT_NEAR(point.x, 2250, CTol);
}
