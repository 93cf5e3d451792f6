// The room horizon shell and the small finish routines, on the room fixture
// (a 6000 x 4500 room of 240 walls, inner faces 5760 x 4260) and the sample
// building.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKFinishPolyAndShellBuilder.h"
#include "Calculator/Common/QTKRoomHorizonCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKCalculatorExprContainer.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "tests/Support/TestBuilding.h"

namespace {

// Checks the routines that measure a room's floor or ceiling face and the finishes on its walls
// against areas and lengths worked out by hand. Most tests build a small model from the JSON
// fixture, with extra elements spliced in by Room(), call Activate(), look records up by id and
// pass them to the routine under test. Activation comes before the geometry is asked for. The
// horizon tests also read back the calc that the routine leaves on the floor's calculation object.
// The subtraction tests start from a fresh shell and compare its area before and after, or the log
// of calls a recording subclass kept.
constexpr double CTol = 1e-3;
constexpr double CFloorArea = 5760.0 * 4260.0;  // 24,537,600 mm²
// Ids in the room fixture: 21 is the floor, 31 the finish on the south wall. Elements that tests
// add need ids the fixture does not use; those here start at 50.
constexpr int CFloor = 21;
constexpr int CFinish = 31;

// The room fixture with further elements appended.
std::unique_ptr<TTestBuilding> Room(const std::string& more = "", const char* file = "room.json")
{
    std::ifstream in(TTestBuilding::FixturesDir() / "finish" / file);
    std::stringstream text;
    text << in.rdbuf();
    std::string model = text.str();
    // The new elements go in front of the last closing bracket of the file, so the element array
    // has to be the last array in the fixture and must not be empty, since a comma is put first.
    // Callers pass objects joined by commas, without a leading or trailing one. If the file could
    // not be read, rfind finds nothing and insert throws std::out_of_range.
    if (!more.empty())
        model.insert(model.rfind(']'), "," + more);
    return TTestBuilding::FromText(model);
}

// A partition wall 120 thick from (3000, 120) into the room to (3000, 1620).
std::string Partition(double bottom, int type = 254)
{
    // The wall starts on the south wall's inner face, so its whole footprint of 120 x 1500 =
    // 180,000 lies on the floor. A negative bottom sinks it into the floor; 0 stands it on top.
    return R"({"id": 50, "type": 0, "floor": 1, "props": {"Thickness": 120, "Type": )" + std::to_string(type) +
           R"(, "BottomElev": )" + std::to_string(bottom) +
           R"(, "TopElev": 3000}, "shape": {"kind": "line", "start": [3000, 120], "end": [3000, 1620]}})";
}

TEST(FinishCalcCommonTest, HorizonOriginalArea)
{
    // The two flags are handed to CalcHorizonOriginalArea in this order; area is the face expected
    // to remain.
    struct TCase {
        const char* name;
        std::string more;
        bool deductWalls, partitionOnly;
        double area;
    };
    // The partition comes off only when both flags are set and its type is 254: 24,537,600 -
    // 180,000 = 24,357,600. With either flag off, or with type 1, the full face stays. The room's
    // own walls end at the edge of the face and take nothing from it.
    const TCase cases[] = {
        {"walls only touch the floor", "", false, false, CFloorArea},
        {"walls only touch the floor, deducted", "", true, false, CFloorArea},
        {"partition into the floor, not admitted", Partition(-30), true, false, CFloorArea},
        {"partition into the floor, admitted", Partition(-30), true, true, CFloorArea - 120.0 * 1500},
        {"partition on the floor's top", Partition(0), true, true, CFloorArea - 120.0 * 1500},
        {"partition, walls kept", Partition(-30), false, true, CFloorArea},
        {"a wall of another type ending in the room", Partition(-30, 1), true, true, CFloorArea},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Room(c.more);
        building->Activate();
        IRDXRecord* floor = building->Record(CFloor);
        EXPECT_NEAR(CalcHorizonOriginalArea(floor, c.deductWalls, c.partitionOnly, CQTKHorizonArea), c.area, CTol);
        // The call above has stored its calc on the floor's calculation object, so it must run
        // before the shell is read here. The stored shell has to agree with the returned area.
        const auto horizon = RefCast<IQTKRoomHorizonCalcEDO>(GetCalcEDO(floor, true));
        ASSERT_NE(horizon->GetAreaFinishCalc()->GetShell(), nullptr);
        EXPECT_NEAR(horizon->GetAreaFinishCalc()->GetShell()->GetArea(), c.area, CTol);
    }
}

TEST(FinishCalcCommonTest, HorizonKindsChooseTheFinishCalc)
{
    const auto building = Room();
    building->Activate();
    IRDXRecord* floor = building->Record(CFloor);
    const auto horizon = RefCast<IQTKRoomHorizonCalcEDO>(GetCalcEDO(floor, true));
    struct TCase {
        int kind;
        // A pointer to member function lets the table pair each kind with the getter that should
        // hold its result.
        TQTKHorizonFinishCalc* (IQTKRoomHorizonCalcEDO::*get)();
    };
    for (const TCase& c : {TCase{0, &IQTKRoomHorizonCalcEDO::GetAreaFinishCalc},
                           TCase{1, &IQTKRoomHorizonCalcEDO::GetAttachAreaFinishCalc},
                           TCase{2, &IQTKRoomHorizonCalcEDO::GetAnHui99AreaFinishCalc},
                           TCase{3, &IQTKRoomHorizonCalcEDO::GetAnHui2000AreaFinishCalc}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_NEAR(CalcHorizonOriginalArea(floor, false, false, c.kind), CFloorArea, CTol);
        // This pointer is checked before the next calculation and not used after it, because that
        // call replaces the calc that owns the shell. The shell is fetched again below.
        const TQTKShellCalc3d* first = ((*horizon).*c.get)()->GetShell();
        ASSERT_NE(first, nullptr);
        // A second call replaces the stored calc with the same area.
        EXPECT_NEAR(CalcHorizonOriginalArea(floor, false, false, c.kind), CFloorArea, CTol);
        const TQTKShellCalc3d* second = ((*horizon).*c.get)()->GetShell();
        ASSERT_NE(second, nullptr);
        EXPECT_NEAR(second->GetArea(), CFloorArea, CTol);
        EXPECT_EQ(second->GetRecord()->GetID(), CFloor);
        // The copies the shell families start from stay whole.
        TVRMShellCalcList& copies = *((*horizon).*c.get)()->GetPartitionWallShells();
        for (int i = 0; i < copies.GetCount(); ++i)
            EXPECT_NEAR(copies.GetItem(i)->GetArea(), CFloorArea, CTol);
    }
    // 4 and -1 lie just outside the valid kinds 0 to 3 and must be refused rather than fall back
    // to one of them.
    EXPECT_THROW(CalcHorizonOriginalArea(floor, false, false, 4), EQTKAssertionFailed);
    EXPECT_THROW(CalcHorizonOriginalArea(floor, false, false, -1), EQTKAssertionFailed);
}

TEST(FinishCalcCommonTest, SmallRoutines)
{
    // A 1000 x 1000 x 500 box's sides (its top and bottom left out), and the floor's face.
    const auto box = TVRMPolyhedron3d::CreateBox(TVRMBox3d({0, 0, 0}, {1000, 1000, 500}));
    // Faces 0 to 3 of the box are its sides: 4 x 1000 x 500 = 2,000,000. Adding faces 4 and 5, the
    // bottom and top of 1,000,000 each, must leave the vertical area unchanged.
    const TVRMPolyhedronShell3d sides(*box, std::vector<int>{0, 1, 2, 3});
    EXPECT_NEAR(GetVerticalFacesArea(sides), 2000000.0, CTol);
    EXPECT_NEAR(GetVerticalFacesArea(TVRMPolyhedronShell3d(*box, std::vector<int>{0, 1, 2, 3, 4, 5})), 2000000.0, CTol);

    const auto building = Room();
    building->Activate();
    const auto floorShell = BuildHorizonShell(building->Record(CFloor), true, false);
    EXPECT_NEAR(floorShell->GetArea(), CFloorArea, CTol);
    // Compared exactly: the shell has one horizontal face, so nothing should be added to the sum
    // at all, not even a rounding remainder.
    EXPECT_EQ(GetVerticalFacesArea(*floorShell), 0.0);
    ASSERT_EQ(floorShell->GetFaceCount(), 1);
    EXPECT_NEAR(floorShell->GetFace(0).GetNormal().z, -1.0, 1e-9) << "the floor's top seen from the room";

    std::vector<std::optional<int>> list = {10, 20, 30};
    // Entry i of the result is the old entry at index i of the second argument, and -1 gives an
    // empty entry. Indexes 2, -1, 0 turn 10, 20, 30 into 30, empty, 10; the 20 is dropped because
    // no index names it.
    RemapListByIndexes(nullptr, {2, -1, 0}, &list);
    EXPECT_EQ(list, (std::vector<std::optional<int>>{30, std::nullopt, 10}));
    // The element type is spelled out because it cannot be deduced from a null list pointer.
    EXPECT_THROW(RemapListByIndexes<int>(nullptr, {0}, nullptr), EQTKAssertionFailed);

    TVRMPlane3d plane({0, 0, -1}, {0, 0, 0});
    // The shift follows the given direction, not the plane's own normal, which points down here.
    // Minus 2880 along +z therefore moves the base point to z -2880.
    OffsetPlane({0, 0, 1}, plane, -2880);
    EXPECT_NEAR(plane.GetBasePoint().z, -2880, 1e-9);
    // The direction has length 2 and must be normalised first: -2880 + 880 = -2000. Used as it
    // stands it would move the plane by 1760, to -1120. The normal must come through unchanged.
    OffsetPlane({0, 0, 2}, plane, 880);
    EXPECT_NEAR(plane.GetBasePoint().z, -2000, 1e-9);
    EXPECT_NEAR(plane.GetNormal().z, -1, 1e-12);

    // A finish on a straight wall; a record without an owner.
    EXPECT_FALSE(IsHostArc(building->Record(CFinish)));
    EXPECT_FALSE(IsHostArc(building->Record(CFloor)));
}

TEST(FinishCalcCommonTest, ShellTermOfTheCurrentQuantity)
{
    const auto building = Room();
    TQTKCalculationScope& scope = building->Activate();
    // The quantity has to be opened before a term is added, because AddShellExprItem takes no
    // container and writes to the one of the current quantity.
    TQTKEdoGlobalData& data = scope.BeginQuantity(CFinish, "Q");
    AddShellExprItem(building->Record(CFinish), building->Record(11), true, 240, 2100);
    // Stops the test if no term arrived, so that the text is read only from a container known to
    // hold one.
    ASSERT_EQ(data.GetExprContainer().GetCount(), 1);
    EXPECT_FALSE(data.GetExprContainer().GetExprText("Q").empty());
}

// The sample building's first room and its floor face.
TEST(FinishCalcCommonTest, SampleRoomAndFloor)
{
    const auto building = TTestBuilding::FromFile(TTestBuilding::FixturesDir() / "../../examples/building.json");
    building->Activate();
    const auto room = HoldOriginalSolid(building->Record(1028));
    ASSERT_TRUE(room);
    // The product is 80,974,080,000, so a tolerance of 1 is already about one part in 10^11; the
    // tighter CTol would come close to the rounding of the solid's own arithmetic.
    EXPECT_NEAR(room->GetVolume(), 4260.0 * 5760.0 * 3300.0, 1.0);
    EXPECT_NEAR(room->GetBox().min.z, 0.0, 1e-9);
    EXPECT_NEAR(CalcHorizonOriginalArea(building->Record(1029), false, false, CQTKHorizonArea), CFloorArea, CTol);
}

// A column (60) with a finish on it (61); a partition wall (50) with a finish
// on it (62); a ceiling without a host (63).
TEST(FinishCalcCommonTest, HostTests)
{
    // The column spans 2800 to 3200 in both directions, so finish 61 runs along its south face at
    // y 2800. The partition is 120 thick about x 3000, which puts finish 62 on its west face at x
    // 2940.
    const auto building = Room(
        Partition(0) + "," +
        R"({"id": 60, "type": 25, "floor": 1, "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": 0, "TopElev": 3000},
             "shape": {"kind": "point", "insertPt": [3000, 3000]}},
           {"id": 61, "type": 36, "floor": 1, "parent": 60, "props": {"EDOPID": 60, "Thickness": 20, "InnerOuterFlag": 0, "BottomElev": 0, "TopElev": 3000},
             "shape": {"kind": "line", "start": [2800, 2800], "end": [3200, 2800]}},
           {"id": 62, "type": 36, "floor": 1, "parent": 50, "props": {"EDOPID": 50, "Thickness": 20, "InnerOuterFlag": 0, "BottomElev": 0, "TopElev": 3000},
             "shape": {"kind": "line", "start": [2940, 120], "end": [2940, 1620]}},
           {"id": 63, "type": 34, "floor": 1, "props": {"TopElev": 2880},
             "shape": {"kind": "face", "outline": [[120, 120], [5880, 120], [5880, 4380], [120, 4380]]}})");
    building->Activate();
    const auto record = [&](int id) { return building->Record(id); };
    struct TCase {
        int finish, element;
        bool same;
    };
    // The door stands in the finish's wall; the window in the north wall,
    // parallel to it; the east wall's finish meets the window's wall square.
    for (const TCase& c : {TCase{CFinish, 11, true}, TCase{CFinish, 12, true}, TCase{32, 12, false},
                           TCase{61, 11, false}, TCase{61, 60, false}}) {
        EXPECT_EQ(IsOnSameHostWall(record(c.finish), record(c.element)), c.same) << c.finish << " / " << c.element;
    }
    // The host decides, not the finish: 31 sits on an ordinary wall, 62 on the partition of type
    // 254. Record 1 is a wall and not a finish, so the precondition fails and the call throws.
    EXPECT_FALSE(IsHostType254(record(CFinish)));
    EXPECT_TRUE(IsHostType254(record(62)));
    EXPECT_THROW(IsHostType254(record(1)), EQTKAssertionFailed);

    EXPECT_FALSE(IsSlopedCeiling(record(22))) << "level, in its room";
    EXPECT_FALSE(IsSlopedCeiling(record(21))) << "a floor";
    // This ceiling is drawn level, yet it counts as sloped because it has no host to be judged by.
    EXPECT_TRUE(IsSlopedCeiling(record(63))) << "no host";
}

TEST(FinishCalcCommonTest, SlopedCeilingUnderASlab)
{
    // Ceilings under a slab (64) of the given type, sloped or level.
    for (const bool sloped : {true, false}) {
        // Both conditions are needed: of the four combinations, only a sloped ceiling under a slab
        // of type 20 gives true.
        for (const int slabType : {20, 19}) {
            // The text is spliced into the ceiling's shape after its outline, so it carries its
            // own leading comma. Left empty, the shape has no elevation entry and the ceiling is
            // level.
            const std::string elevation =
                sloped ? R"(, "elevation": {"kind": "ratio", "edge": 0, "elev": 2880, "ratio": 0.1})" : "";
            const auto under = Room(R"({"id": 64, "type": )" + std::to_string(slabType) +
                                    R"(, "floor": 1, "props": {"Thickness": 120, "TopElev": 3000},
                 "shape": {"kind": "face", "outline": [[0, 0], [6000, 0], [6000, 4500], [0, 4500]]}},
               {"id": 65, "type": 34, "floor": 1, "parent": 64, "props": {"TopElev": 2880},
                 "shape": {"kind": "face", "outline": [[120, 120], [5880, 120], [5880, 4380], [120, 4380]])" +
                                    elevation + "}}");
            under->Activate();
            EXPECT_EQ(IsSlopedCeiling(under->Record(65)), sloped && slabType == 20)
                << (sloped ? "sloped" : "level") << " under a slab of type " << slabType;
        }
    }
}

TEST(FinishCalcCommonTest, SettingsReaders)
{
    // A model with no elements, whose rule database holds just the given tables. The readers take
    // the rule set directly, so these buildings are not activated.
    const auto model = [](const std::string& tables) {
        return TTestBuilding::FromText(
            R"({"floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.0}],
                "databases": [{"name": "Business", "tables": []}, {"name": "NormCalcRule", "tables": [)" +
            tables + R"(]}], "elements": []})");
    };
    const auto with = model(
        R"({"name": "QTKOtherCalcSetting", "fields": [{"name": "ID", "type": "integer"}, {"name": "IntervalWallAndFinishPriority", "type": "integer"}], "rows": [{"ID": 1, "IntervalWallAndFinishPriority": 1}]},
           {"name": "QTKParapetCalcSetting", "fields": [{"name": "ID", "type": "integer"}, {"name": "ParapetFormboardAngle", "type": "float"}], "rows": [{"ID": 1, "ParapetFormboardAngle": 60.5}]})");
    EXPECT_EQ(GetIntervalWallAndFinishPriority(with->RuleSet()), 1);
    EXPECT_DOUBLE_EQ(GetParapetFormboardAngle(with->RuleSet()), 60.5);
    // Two kinds of absence at once: the first table has a row but no priority column, and the
    // parapet table does not exist. Both readers must then give 0.
    const auto without =
        model(R"({"name": "QTKOtherCalcSetting", "fields": [{"name": "ID", "type": "integer"}], "rows": [{"ID": 1}]})");
    EXPECT_EQ(GetIntervalWallAndFinishPriority(without->RuleSet()), 0);
    EXPECT_DOUBLE_EQ(GetParapetFormboardAngle(without->RuleSet()), 0.0);
    // The two readers differ on a null rule set: the priority asserts, while the angle falls back
    // to 0. Callers cannot treat them alike.
    EXPECT_THROW(GetIntervalWallAndFinishPriority(nullptr), EQTKAssertionFailed);
    EXPECT_DOUBLE_EQ(GetParapetFormboardAngle(nullptr), 0.0);
}

// A 400 x 400 column (60) at (x, y) from bottom to top.
std::string Column(double x, double y, double bottom = 0, double top = 3000, int id = 60)
{
    // The point is the centre of the section, so the column reaches 200 to each side. Pass another
    // id when a model already has a 60.
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 25, "floor": 1, "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": )" +
           std::to_string(bottom) + R"(, "TopElev": )" + std::to_string(top) +
           R"(}, "shape": {"kind": "point", "insertPt": [)" + std::to_string(x) + ", " + std::to_string(y) + "]}}";
}

// A 240 x 500 beam (80) from (x1, y1) to (x2, y2), its top at top.
std::string Beam(double x1, double y1, double x2, double y2, double top = 3000)
{
    // An offset of 120, half the width, centres the beam on its line. It hangs 500 down from its
    // top, so the default top of 3000 gives a beam from 2500 to 3000.
    return R"({"id": 80, "type": 15, "floor": 1, "props": {"SectionWidth": 240, "SectionHeight": 500, "AxisOffset": 120, "TopElev": )" +
           std::to_string(top) + R"(}, "shape": {"kind": "line", "start": [)" + std::to_string(x1) + ", " +
           std::to_string(y1) + "], \"end\": [" + std::to_string(x2) + ", " + std::to_string(y2) + "]}}";
}

TEST(FinishCalcCommonTest, PointElementAreaOnFace)
{
    // A floor (70) drawn on the wall axes, at the given level.
    const auto axisFloor = [](double top) {
        // The fixture's own floor stops at the walls' inner faces. This one reaches the axes, so a
        // wall covers part of it and can be taken off the column's footprint.
        return R"({"id": 70, "type": 33, "floor": 1, "parent": 20, "props": {"TopElev": )" + std::to_string(top) +
               R"(, "Thickness": 30}, "shape": {"kind": "face", "outline": [[0, 0], [6000, 0], [6000, 4500], [0, 4500]]}})";
    };
    struct TCase {
        const char* name;
        std::string more;
        double threshold;
        bool greater;
    };
    // Centred on the south wall's axis: 400 x 200 on the floor, of which 400 x 80 stand out of the wall.
    const TCase cases[] = {
        {"column in the wall, small threshold", Column(3000, 0) + "," + axisFloor(0), 0.001, true},
        {"column in the wall, 32,000 not over 100,000", Column(3000, 0) + "," + axisFloor(0), 100000, false},
        {"32,000 is not greater than itself", Column(3000, 0) + "," + axisFloor(0), 32000, false},
        {"a free column", Column(3000, 2000) + "," + axisFloor(0), 0.001, false},
        {"the wall's top at the floor level", Column(3000, 0) + "," + axisFloor(3000), 0.001, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Room(c.more);
        building->Activate();
        EXPECT_EQ(IsPointEntAreaOnFaceGreater(building->Record(60), building->Record(70), c.threshold), c.greater);
    }
}

TEST(FinishCalcCommonTest, WallPiecesOnABeamLine)
{
    const TVRMCustomLine2d south({0, 0}, {6000, 0});
    {
        // On the south wall's axis: the wall's middle line is its axis (0,0)-(6000,0).
        const auto building = Room(Beam(0, 0, 6000, 0));
        building->Activate();
        IRDXRecord* beam = building->Record(80);
        for (bool top : {true, false}) {
            SCOPED_TRACE(top ? "tops" : "bottoms");
            // Receives the lines of the walls found, next to the returned pieces. Here both are
            // the same 6000 long stretch.
            TVRMSeg2dList walls;
            const TVRMSeg2dList pieces = GetWallSegsOnBeamLine(beam, top, south, &walls);
            ASSERT_EQ(pieces.GetCount(), 1);
            EXPECT_NEAR(pieces.GetItems(0).StartPt().x, 0.0, CTol);
            EXPECT_NEAR(pieces.GetItems(0).EndPt().x, 6000.0, CTol);
            ASSERT_EQ(walls.GetCount(), 1);
            EXPECT_NEAR(walls.GetItems(0).Length(), 6000.0, CTol);
            EXPECT_NEAR(GetRelatedWallSegsOnBeamLine(beam, top, south).GetTotalLength(), 6000.0, CTol);
        }
    }
    {
        // A beam above the walls' tops: no wall reaches it.
        const auto building = Room(Beam(0, 0, 6000, 0, 3600));
        building->Activate();
        EXPECT_EQ(GetWallSegsOnBeamLine(building->Record(80), true, south).GetCount(), 0);
    }
    {
        // Across the room: the south and north walls it meets are not parallel to it.
        const auto building = Room(Beam(3000, -500, 3000, 5000));
        building->Activate();
        const TVRMCustomLine2d across({3000, -500}, {3000, 5000});
        EXPECT_EQ(GetWallSegsOnBeamLine(building->Record(80), true, across).GetCount(), 0);
    }
}

TEST(FinishCalcCommonTest, BeamPiecesInARoomFace)
{
    struct TCase {
        const char* name;
        double top;
        int face;
        bool in;
    };
    // A beam across the room at y 2000: its pieces lie inside the room's faces (120..5880).
    for (const TCase& c : {TCase{"under the ceiling", 3000, 22, true}, TCase{"wholly below the floor", -300, 21, false},
                           TCase{"wholly above the ceiling", 3600, 22, false}}) {
        SCOPED_TRACE(c.name);
        const auto building = Room(Beam(-500, 2000, 6500, 2000, c.top));
        building->Activate();
        TVRMSeg2dList segs;
        // A leftover segment of length 1. The routine must clear the list on success and on
        // failure, otherwise the counts below would be one too high.
        segs.Add(TVRMCustomLine2d({0, 0}, {1, 0}));
        EXPECT_EQ(GetBeamSegsInHorizon(building->Record(c.face), building->Record(80), segs, true), c.in);
        if (!c.in) {
            EXPECT_EQ(segs.GetCount(), 0);
            continue;
        }
        ASSERT_EQ(segs.GetCount(), 1);
        // The beam runs 7000 from x -500 to 6500 and is cut to the room, 120 to 5880, which leaves
        // 5760.
        EXPECT_NEAR(segs.GetTotalLength(), 5760.0, CTol);
        EXPECT_NEAR(segs.GetItems(0).StartPt().y, 2000.0, CTol);
    }
    const auto building = Room(Beam(-500, 2000, 6500, 2000));
    building->Activate();
    TVRMMultiPolygon2d room;
    room.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{120, 120}, {5880, 120}, {5880, 4380}, {120, 4380}}));
    EXPECT_NEAR(GetLineEntSubSegs(building->Record(80), room).GetTotalLength(), 5760.0, CTol);
    // The south wall's middle line lies outside; its inner face runs on the room's edge.
    EXPECT_NEAR(GetLineEntSubSegs(building->Record(1), room).GetTotalLength(), 5760.0, CTol);
    // An empty region must give an empty list, not the uncut line.
    EXPECT_EQ(GetLineEntSubSegs(building->Record(1), TVRMMultiPolygon2d()).GetCount(), 0);
}

// ---------------------------------------------------------------------------
// Subtractions of neighbours' solids

// Records what each subtraction was asked to do.
class TRecordingShellCalc : public TQTKShellCalc3d {
public:
    using TQTKShellCalc3d::Subtract;
    using TQTKShellCalc3d::TQTKShellCalc3d;
    double Subtract(const TVRMPolyhedron3d& solid, const IRDXRecord* record, int kinds,
                    const TVRMPolyhedron3d* detailSolid, bool writeDetail, bool formulaText) override
    {
        // Logged before the base call, so an attempt is recorded even if the subtraction throws. A
        // solid without a record is entered as -1.
        calls.emplace_back(record ? record->GetID() : -1, kinds);
        return TQTKShellCalc3d::Subtract(solid, record, kinds, detailSolid, writeDetail, formulaText);
    }
    // Pairs of record id and kinds, in the order the calls came.
    std::vector<std::pair<int, int>> calls;
};

std::unique_ptr<TRecordingShellCalc> FloorShellCalc(TTestBuilding& building)
{
    // A new shell for each call, so deductions made in one case do not carry over into the next.
    // The building must already be active.
    return std::make_unique<TRecordingShellCalc>(BuildHorizonShell(building.Record(CFloor), false, false),
                                                 RecordRef(building.Record(CFloor)), 1.0);
}

TEST(FinishSolidSubtractionTest, RelatedByTypesAndRaisedSolids)
{
    const double column = 400.0 * 400.0;
    struct TCase {
        const char* name;
        double bottom, top, rise;
        std::initializer_list<int> types;
        double area;
    };
    // A free column through the floor's face; below it or above it, moved by the rise.
    const TCase cases[] = {
        {"column through the floor, by type", -500, 3000, 0, {25}, CFloorArea - column},
        {"column through the floor, other types", -500, 3000, 0, {0, 19, 26}, CFloorArea},
        {"below the floor, raised into it", -500, -100, 200, {}, CFloorArea - column},
        {"below the floor, not raised", -500, -100, 0, {}, CFloorArea},
        {"above the floor, lowered into it", 100, 3000, -200, {}, CFloorArea - column},
        {"above the floor, raised away", 100, 3000, 200, {}, CFloorArea},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Room(Column(3000, 2000, c.bottom, c.top));
        building->Activate();
        const auto calc = FloorShellCalc(*building);
        // Cases with types or without a rise go through the search by type, including the one with
        // an empty type set. A rise without types moves column 60 directly.
        if (c.types.size() > 0 || c.rise == 0)
            SubtractRelatedByTypes(building->Record(CFloor), *calc, MakeElementTypeSet(c.types), 1, false);
        else
            SubtractRaisedSolid(*calc, building->Record(60), false, c.rise);
        EXPECT_NEAR(calc->GetArea(), c.area, 1.0);
    }
}

TEST(FinishSolidSubtractionTest, PiersOfAColumnByTheirIds)
{
    // Two piers (55 and 65) against a column (60): the lower id is taken with the first kind only.
    const std::string piers =
        R"({"id": 55, "type": 3, "floor": 1, "parent": 60, "props": {"EDOPID": 60, "BottomElev": 0, "TopElev": 3000},
             "shape": {"kind": "point", "insertPt": [2650, 2000], "size": [320, 250]}},
           {"id": 65, "type": 3, "floor": 1, "parent": 60, "props": {"EDOPID": 60, "BottomElev": 0, "TopElev": 3000},
             "shape": {"kind": "point", "insertPt": [3350, 2000], "size": [320, 250]}})";
    // Each pier is 320 wide, so 55 spans x 2490 to 2810 and 65 spans 3190 to 3510. Both reach 10
    // into the column, which spans 2800 to 3200.
    const auto building = Room(Column(3000, 2000) + "," + piers);
    building->Activate();
    const auto calc = FloorShellCalc(*building);
    SubtractExtendableRelatives(building->Record(60), building->Record(CFinish), *calc, 20, false);
    // Sorted so that the check does not depend on the order in which the piers are visited.
    std::sort(calc->calls.begin(), calc->calls.end());
    // Pier 55 has a lower id than column 60 and is taken with kinds 1; pier 65 has a higher one
    // and is taken with kinds 3.
    EXPECT_EQ(calc->calls, (std::vector<std::pair<int, int>>{{55, 1}, {65, 3}}));
    EXPECT_THROW(SubtractExtendableRelatives(building->Record(60), building->Record(1), *calc, 20, false),
                 EIntfCastError)
        << "a wall is no finish";
}

TEST(FinishSolidSubtractionTest, FillWallFinishes)
{
    // The south wall marked as a fill wall: its finish is the one on the fill wall.
    std::ifstream in(TTestBuilding::FixturesDir() / "finish" / "room.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string model = text.str();
    // The line break and the indentation are part of the search text and must match the fixture
    // exactly. If the layout changes, find fails and replace throws std::out_of_range instead of
    // leaving the wall unmarked.
    const std::string south = R"("name": "Q-S",
     "props": {)";
    model.replace(model.find(south), south.size(), south + R"("IsFillWall": 1, )");
    const auto building = TTestBuilding::FromText(model);
    building->Activate();
    TQTkFinishCalc finishCalc;
    TVRMMultiPolygon2d face;
    face.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{0, 3000}, {0, 0}, {5760, 0}, {5760, 3000}}));
    // Starts filled so that the test can see the routine reset it to null when nothing is
    // deducted. It is filled again before the second call for the same reason.
    auto remainder = std::make_unique<TVRMMultiPolygon2d>(face);
    // The finish on the normal north wall with the fill wall's finish as the other: their face lines do not overlap.
    EXPECT_EQ(SubtractFillWallsFromFinish(building->Record(33), building->Record(CFinish), finishCalc, &face, &face,
                                          remainder),
              0.0);
    EXPECT_EQ(remainder, nullptr);
    // Roles reversed: the finish on the fill wall, the other on a normal wall.
    remainder = std::make_unique<TVRMMultiPolygon2d>(face);
    EXPECT_EQ(SubtractFillWallsFromFinish(building->Record(CFinish), building->Record(33), finishCalc, &face, &face,
                                          remainder),
              0.0);
    EXPECT_EQ(remainder, nullptr);
}

// A fill wall (52) on the south wall's line from x 2000 to 4000 and its finish (53).
TEST(FinishSolidSubtractionTest, TheFillWallFinishCoversItsStretch)
{
    // The finish on the south wall is measured from x 120, so the fill wall from 2000 to 4000
    // covers 1880 to 3880 on the finish's face.
    const auto building = Room(
        R"({"id": 52, "type": 0, "floor": 1, "props": {"Thickness": 240, "IsFillWall": 1, "BottomElev": 0, "TopElev": 3000},
             "shape": {"kind": "line", "start": [2000, 0], "end": [4000, 0]}},
           {"id": 53, "type": 36, "floor": 1, "parent": 52, "props": {"EDOPID": 52, "Thickness": 20, "InnerOuterFlag": 0, "BottomElev": 0, "TopElev": 3000},
             "shape": {"kind": "line", "start": [2000, 120], "end": [4000, 120]}})",
        "room-dado.json");
    building->Activate();
    const auto polygon = [](std::vector<TVRMPoint2d> points) {
        TVRMMultiPolygon2d set;
        set.Add(TVRMPolygon2d(points));
        return set;
    };
    const TVRMMultiPolygon2d face = polygon({{0, 2880}, {0, 0}, {5760, 0}, {5760, 2880}});
    struct TCase {
        const char* name;
        TVRMMultiPolygon2d other;
        double deducted;
    };
    // A face of four vertices is deducted by its own extent: 2000 wide and 500 to 2500 high gives
    // 4,000,000. With six vertices the heights come from finish 53 instead, 0 to 3000, of which
    // the band holds 2880, so 2000 x 2880 = 5,760,000.
    const TCase cases[] = {
        {"the other face's rectangle: 500 to 2500", polygon({{1880, 2500}, {1880, 500}, {3880, 500}, {3880, 2500}}),
         2000.0 * 2000},
        {"six vertices: the other finish's own bottom and top",
         polygon({{1880, 2500}, {1880, 500}, {2880, 400}, {3880, 500}, {3880, 2500}, {2880, 2600}}), 2000.0 * 2880},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TQTkFinishCalc finishCalc;
        // Fills finishCalc.mainShell, which the subtraction then reduces. It has to run before the
        // area is noted and before SubtractFillWallsFromFinish.
        NewWallAttachOriginalQty(RecordRef(building->Record(CFinish)), building->Business(), building->RuleSet(), false,
                                 false, true)
            ->CalcOriginalQty(finishCalc, true, 0, false);
        const double before = finishCalc.mainShell->GetArea();
        std::unique_ptr<TVRMMultiPolygon2d> remainder;
        EXPECT_NEAR(SubtractFillWallsFromFinish(building->Record(CFinish), building->Record(53), finishCalc, &face,
                                                &c.other, remainder),
                    c.deducted, 1.0);
        EXPECT_NEAR(finishCalc.mainShell->GetArea(), before - c.deducted, 1.0);
        ASSERT_NE(remainder, nullptr);
        // The remainder is the face less the other polygon as drawn, whichever way the deduction
        // was measured. For the six vertices that is 16,588,800 - 4,200,000 = 12,388,800, although
        // 5,760,000 came off the shell.
        EXPECT_NEAR(remainder->Area(), face.Area() - c.other.Area(), 1.0);
    }
}

}  // namespace
