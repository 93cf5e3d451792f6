// The room horizon shell and the small finish routines, on the room fixture
// (a 6000 x 4500 room of 240 walls, inner faces 5760 x 4260) and the sample
// building.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKCalculatorExprContainer.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr double CTol = 1e-3;
constexpr double CFloorArea = 5760.0 * 4260.0;  // 24,537,600 mm²
constexpr int CFloor = 21;
constexpr int CFinish = 31;

// The room fixture with further elements appended.
std::unique_ptr<TTestBuilding> Room(const std::string& more = "")
{
    std::ifstream in(TTestBuilding::FixturesDir() / "finish" / "room.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string model = text.str();
    if (!more.empty())
        model.insert(model.rfind(']'), "," + more);
    return TTestBuilding::FromText(model);
}

// A partition wall 120 thick from (3000, 120) into the room to (3000, 1620).
std::string Partition(double bottom, int type = 254)
{
    return R"({"id": 50, "type": 0, "floor": 1, "props": {"Thickness": 120, "Type": )" + std::to_string(type) +
           R"(, "BottomElev": )" + std::to_string(bottom) +
           R"(, "TopElev": 3000}, "shape": {"kind": "line", "start": [3000, 120], "end": [3000, 1620]}})";
}

TEST(FinishCalcCommonTest, HorizonOriginalArea)
{
    struct TCase {
        const char* name;
        std::string more;
        bool deductWalls, partitionOnly;
        double area;
    };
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
        TQTKHorizonFinishCalc* (IQTKRoomHorizonCalcEDO::*get)();
    };
    for (const TCase& c : {TCase{0, &IQTKRoomHorizonCalcEDO::GetAreaFinishCalc},
                           TCase{1, &IQTKRoomHorizonCalcEDO::GetAttachAreaFinishCalc},
                           TCase{2, &IQTKRoomHorizonCalcEDO::GetAnHui99AreaFinishCalc},
                           TCase{3, &IQTKRoomHorizonCalcEDO::GetAnHui2000AreaFinishCalc}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_NEAR(CalcHorizonOriginalArea(floor, false, false, c.kind), CFloorArea, CTol);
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
    EXPECT_THROW(CalcHorizonOriginalArea(floor, false, false, 4), EQTKAssertionFailed);
    EXPECT_THROW(CalcHorizonOriginalArea(floor, false, false, -1), EQTKAssertionFailed);
}

TEST(FinishCalcCommonTest, SmallRoutines)
{
    // A 1000 x 1000 x 500 box's sides (its top and bottom left out), and the floor's face.
    const auto box = TVRMPolyhedron3d::CreateBox(TVRMBox3d({0, 0, 0}, {1000, 1000, 500}));
    const TVRMPolyhedronShell3d sides(*box, std::vector<int>{0, 1, 2, 3});
    EXPECT_NEAR(GetVerticalFacesArea(sides), 2000000.0, CTol);
    EXPECT_NEAR(GetVerticalFacesArea(TVRMPolyhedronShell3d(*box, std::vector<int>{0, 1, 2, 3, 4, 5})), 2000000.0, CTol);

    const auto building = Room();
    building->Activate();
    const auto floorShell = BuildHorizonShell(building->Record(CFloor), true, false);
    EXPECT_NEAR(floorShell->GetArea(), CFloorArea, CTol);
    EXPECT_EQ(GetVerticalFacesArea(*floorShell), 0.0);
    ASSERT_EQ(floorShell->GetFaceCount(), 1);
    EXPECT_NEAR(floorShell->GetFace(0).GetNormal().z, -1.0, 1e-9) << "the floor's top seen from the room";

    std::vector<std::optional<int>> list = {10, 20, 30};
    RemapListByIndexes(nullptr, {2, -1, 0}, &list);
    EXPECT_EQ(list, (std::vector<std::optional<int>>{30, std::nullopt, 10}));
    EXPECT_THROW(RemapListByIndexes<int>(nullptr, {0}, nullptr), EQTKAssertionFailed);

    TVRMPlane3d plane({0, 0, -1}, {0, 0, 0});
    OffsetPlane({0, 0, 1}, plane, -2880);
    EXPECT_NEAR(plane.GetBasePoint().z, -2880, 1e-9);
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
    TQTKEdoGlobalData& data = scope.BeginQuantity(CFinish, "Q");
    AddShellExprItem(building->Record(CFinish), building->Record(11), true, 240, 2100);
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
    EXPECT_NEAR(room->GetVolume(), 4260.0 * 5760.0 * 3300.0, 1.0);
    EXPECT_NEAR(room->GetBox().min.z, 0.0, 1e-9);
    EXPECT_NEAR(CalcHorizonOriginalArea(building->Record(1029), false, false, CQTKHorizonArea), CFloorArea, CTol);
}

// A column (60) with a finish on it (61); a partition wall (50) with a finish
// on it (62); a ceiling without a host (63).
TEST(FinishCalcCommonTest, HostTests)
{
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
    EXPECT_FALSE(IsHostType254(record(CFinish)));
    EXPECT_TRUE(IsHostType254(record(62)));
    EXPECT_THROW(IsHostType254(record(1)), EQTKAssertionFailed);

    EXPECT_FALSE(IsSlopedCeiling(record(22))) << "level, in its room";
    EXPECT_FALSE(IsSlopedCeiling(record(21))) << "a floor";
    EXPECT_TRUE(IsSlopedCeiling(record(63))) << "no host";
}

TEST(FinishCalcCommonTest, SettingsReaders)
{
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
    const auto without =
        model(R"({"name": "QTKOtherCalcSetting", "fields": [{"name": "ID", "type": "integer"}], "rows": [{"ID": 1}]})");
    EXPECT_EQ(GetIntervalWallAndFinishPriority(without->RuleSet()), 0);
    EXPECT_DOUBLE_EQ(GetParapetFormboardAngle(without->RuleSet()), 0.0);
    EXPECT_THROW(GetIntervalWallAndFinishPriority(nullptr), EQTKAssertionFailed);
    EXPECT_DOUBLE_EQ(GetParapetFormboardAngle(nullptr), 0.0);
}

}  // namespace
