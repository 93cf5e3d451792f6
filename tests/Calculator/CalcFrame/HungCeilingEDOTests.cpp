// The hung ceiling's object: its elevation, the slab above it, its own solid
// up to that slab by the wall-face finish settings, the plate its neighbours
// deduct, the net face polygon and perimeter, and the area finish calc.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDOCreater.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKHungCeilingCalcEDO.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKHungCeilingCalcEDOIntf.h"
#include "Calculator/Common/QTKOverHighBottomElevCalculator.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr double CTol = 1e-3;

std::string Num(double v)
{
    return std::to_string(v);
}

std::string Rect(double x0, double y0, double x1, double y1)
{
    return "[[" + Num(x0) + ", " + Num(y0) + "], [" + Num(x1) + ", " + Num(y0) + "], [" + Num(x1) + ", " + Num(y1) +
           "], [" + Num(x0) + ", " + Num(y1) + "]]";
}

// A slab (type 19, 120 thick) over the rectangle, top at Top.
std::string Slab(int id, double x0, double y0, double x1, double y1, double top,
                 const std::string& floorSlab = R"(, "IsFloorSlab": 0)")
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 19, "floor": 1, "props": {"Thickness": 120, "TopElev": )" +
           Num(top) + floorSlab + R"(, "Material": "混凝土"}, "shape": {"kind": "face", "outline": )" +
           Rect(x0, y0, x1, y1) + "}}";
}

// The room fixture's walls (centred on the 6000 x 4500 axis rectangle, 0 to 3000).
std::string Walls()
{
    const auto wall = [](int id, double x0, double y0, double x1, double y1) {
        return R"({"id": )" + std::to_string(id) +
               R"(, "type": 0, "floor": 1, "props": {"Thickness": 240, "AxisOffset": 120, "BottomElev": 0, "TopElev": 3000, "Material": "砖"}, "shape": {"kind": "line", "start": [)" +
               Num(x0) + ", " + Num(y0) + R"(], "end": [)" + Num(x1) + ", " + Num(y1) + "]}}";
    };
    return wall(1, 0, 0, 6000, 0) + "," + wall(2, 6000, 0, 6000, 4500) + "," + wall(3, 6000, 4500, 0, 4500) + "," +
           wall(4, 0, 4500, 0, 0);
}

// Hung ceiling 35, 2600 above the storey at 0, drawn on the axis rectangle.
std::string Ceiling()
{
    return R"({"id": 35, "type": 35, "floor": 1, "props": {"AboveFloorHeight": 2600, "TopElev": 2600},
        "shape": {"kind": "face", "outline": )" +
           Rect(0, 0, 6000, 4500) + "}}";
}

std::string Settings(const std::string& table, const std::string& key, int value)
{
    return R"({"name": ")" + table + R"(", "fields": [{"name": "ID", "type": "integer"}, {"name": ")" + key +
           R"(", "type": "integer"}], "rows": [{"ID": 1, ")" + key + R"(": )" + std::to_string(value) + "}]}";
}

std::string TopMethod(int method)
{
    return Settings("QTKWallFaceFinishSettings", "WallFaceFinishBlockTopElevCalcMethod", method);
}

std::unique_ptr<TTestBuilding> Model(const std::string& elements, const std::string& settings = "")
{
    auto building = TTestBuilding::FromText(
        R"({"databases": [{"name": "Business", "tables": []}, {"name": "NormCalcRule", "tables": [)" + settings +
        R"(]}], "floors": [{"ID": 1, "Name": "F1", "StartFloorNo": 1, "StructuralElevation": 0.0, "Height": 3.0}],
            "elements": [)" +
        elements + "]}");
    building->Activate();
    return building;
}

Ref<IQTKHungCeilingCalcEDO> CeilingOf(const TTestBuilding& building, int id = 35)
{
    auto edo = RefCast<IQTKHungCeilingCalcEDO>(GetCalcEDO(building.Record(id), true));
    EXPECT_TRUE(edo);
    return edo;
}

void ExpectZRange(const TVRMPolyhedron3d& solid, double bottom, double top)
{
    const TVRMBox3d box = solid.GetBox();
    EXPECT_NEAR(box.min.z, bottom, CTol);
    EXPECT_NEAR(box.max.z, top, CTol);
}

TEST(HungCeilingEDOTest, FactoryMakesTheHungCeilingObject)
{
    const auto building = Model(Ceiling());
    const Ref<IQTKCalculatorEDO> edo = TQTKCalcEDOCreater::CreateCalcEDO(35, 0, building->DrawObj(35));
    EXPECT_NE(dynamic_cast<TQTKHungCeilingCalcEDO*>(edo.get()), nullptr);
}

// A ceiling without a storey hangs above no floor level: its elevation, and
// so its solid, fails naming it and "floor"; its neighbours find it by the
// plate under the ceiling as drawn (its top 2 mm under 2600).
TEST(HungCeilingEDOTest, WithoutAStoreyItsElevationFailsNamingIt)
{
    std::string ceiling = Ceiling();
    ceiling.replace(ceiling.find(R"("floor": 1, )"), 12, "");
    const auto building = Model(ceiling);
    const Ref<IQTKHungCeilingCalcEDO> edo = CeilingOf(*building);
    ASSERT_TRUE(edo);
    for (const auto& read : std::vector<std::function<void()>>{[&] { edo->GetElevation(); },
                                                               [&] { HoldOriginalSolid(building->Record(35)); }}) {
        try {
            read();
            ADD_FAILURE() << "read";
        } catch (const EQTKShapeLacking& error) {
            EXPECT_STREQ(error.what(), "element 35 (hung ceiling) has no storey (\"floor\")");
        }
    }
    ExpectZRange(*edo->GetRelationPolyhedronIntf()->GetPolyhedron(), 2580, 2598);
}

// Under the room slab (top 3000): 400 to the slab; the solid reaches it from
// the ceiling, or from 100 above with top method 1; without the slab 10000.
TEST(HungCeilingEDOTest, SolidUpToTheSlabAbove)
{
    const std::string slab = Slab(5, -120, -120, 6120, 4620, 3000) + ",";
    struct {
        const char* name;
        std::string elements, settings;
        double height, bottom, top;
    } const cases[] = {
        {"slab, method 1", slab + Ceiling(), TopMethod(1), 400, 2700, 3000},
        {"slab, method 0", slab + Ceiling(), TopMethod(0), 400, 2600, 3000},
        {"slab, no settings", slab + Ceiling(), "", 400, 2600, 3000},
        {"no slab, method 1", Ceiling(), TopMethod(1), 10000, 2700, 12600},
        {"no slab, method 2", Ceiling(), TopMethod(2), 10000, 2600, 12600},
        // A slab 50 above the ceiling is passed over by method 1.
        {"slab 50 above, method 1", Slab(5, -120, -120, 6120, 4620, 2650) + "," + Ceiling(), TopMethod(1), 50, 2700,
         12600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Model(c.elements, c.settings);
        const auto ceiling = CeilingOf(*building);
        EXPECT_NEAR(ceiling->GetElevation(), 2600, CTol);
        EXPECT_NEAR(ceiling->GetHeightToSlabAbove(), c.height, CTol);
        ExpectZRange(*ceiling->GetOriginalPolyhedronIntf()->GetPolyhedron(), c.bottom, c.top);
        // The neighbours deduct an 18 plate 2 under the ceiling.
        ExpectZRange(*ceiling->GetRelationPolyhedronIntf()->GetPolyhedron(), 2580, 2598);
    }
}

// Which slabs count as the one above (all top 3000).
TEST(HungCeilingEDOTest, SlabsThatCountAsTheOneAbove)
{
    struct {
        const char* name;
        std::string slab;
        bool counts;
    } const cases[] = {
        {"overlapping 100 x 100 = 0.01 m2", Slab(5, 3000, 2000, 3100, 2100, 3000), false},
        {"overlapping 100 x 101", Slab(5, 3000, 2000, 3100, 2101, 3000), true},
        {"a slab without IsFloorSlab", Slab(5, -120, -120, 6120, 4620, 3000, ""), false},
        {"a floor slab", Slab(5, -120, -120, 6120, 4620, 3000, R"(, "IsFloorSlab": 1)"), false},
        {"a slab under the ceiling", Slab(5, -120, -120, 6120, 4620, 2500), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Model(c.slab + "," + Ceiling());
        EXPECT_NEAR(CeilingOf(*building)->GetHeightToSlabAbove(), c.counts ? 400 : 10000, CTol);
    }
}

// The ceiling on the axis rectangle less the four walls: the room's clear
// rectangle. A wall with "Thickness" 0 across the room is not cut out.
TEST(HungCeilingEDOTest, NetFacePolygonAndPerimeter)
{
    const std::string across = R"({"id": 6, "type": 0, "floor": 1, "props": {"Thickness": )";
    const std::string rest = R"(, "Material": "砖"}, "shape": {"kind": "line", "start": [3000, 0], "end": [3000, 4500],
        "width": 240, "bottom": 0, "top": 3000}})";
    struct {
        const char* name;
        std::string extra;
        double area;
    } const cases[] = {
        {"the four walls", "", 5760.0 * 4260},
        {"a wall of Thickness 0 across", "," + across + "0" + rest, 5760.0 * 4260},
        {"a wall of Thickness 240 across", "," + across + "240" + rest, 5520.0 * 4260},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Model(Walls() + "," + Ceiling() + c.extra);
        const auto ceiling = CeilingOf(*building);
        EXPECT_NEAR(ceiling->GetNetFacePolygon()->Area(), c.area, CTol);
    }
    {
        const auto building = Model(Walls() + "," + Ceiling());
        EXPECT_NEAR(CeilingOf(*building)->GetPerimeterCalc()->GetAllLength(), 2 * (5760.0 + 4260), CTol);
    }
    // Without related elements: the face polygon itself.
    const auto alone = Model(Ceiling());
    EXPECT_NEAR(CeilingOf(*alone)->GetNetFacePolygon()->Area(), 6000.0 * 4500, CTol);
}

TEST(HungCeilingEDOTest, AreaFinishCalcAndStoredPolygon)
{
    const auto building = Model(Ceiling());
    const auto ceiling = CeilingOf(*building);
    TQTKHorizonFinishCalc* calc = ceiling->GetAreaFinishCalc();
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(ceiling->GetAreaFinishCalc(), calc);
    ASSERT_EQ(calc->GetPartitionWallShells()->GetCount(), 1);
    EXPECT_NEAR(calc->GetPartitionWallShells()->GetItem(0)->GetArea(), 6000.0 * 4500, CTol);
    EXPECT_EQ(ceiling->GetOriginalPolygon(), nullptr);
    ceiling->SetOriginalPolygon(std::make_unique<TVRMMultiPolygon2d>());
    ceiling->SetOriginalPolygon(std::make_unique<TVRMMultiPolygon2d>());  // the first one is freed
    EXPECT_NE(ceiling->GetOriginalPolygon(), nullptr);
    ceiling->FreeCalcCache();
    EXPECT_EQ(ceiling->GetOriginalPolygon(), nullptr);
    EXPECT_NE(ceiling->GetAreaFinishCalc(), nullptr);
}

// The scaffold top of a hung ceiling on the real object: method 0 the storey
// top; methods 1 and 2 search up from the ceiling.
TEST(HungCeilingEDOTest, ScaffoldTopElevation)
{
    const std::string slab = Slab(5, -120, -120, 6120, 4620, 3000) + ",";
    struct {
        const char* name;
        std::string elements;
        int method;
        double elev;
    } const cases[] = {
        {"method 0: the storey top", Ceiling(), 0, 3000},
        {"method 1 without a slab: the ceiling", Ceiling(), 1, 2600},
        {"method 2 without a slab: the ceiling", Ceiling(), 2, 2600},
        {"method 1 under the slab: its surface", slab + Ceiling(), 1, 3000},
        {"method 2 under the slab: its surface", slab + Ceiling(), 2, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Model(
            c.elements, Settings("QTKHungCeilingFinishCalcSettings", "HungCeilingScaffoldTopElevCalcMethod", c.method));
        EXPECT_NEAR(TQTKOverHighBottomElevCalculator::GetHungCeilingScaffoldTopElev(
                        GetCalcEDO(building->Record(35), true).get(), building->RuleSet()),
                    c.elev, CTol);
    }
}

// The sample's hung ceiling in room 2035 on the second storey (at 3.3 m), under slab 2027 (top 7200).
TEST(HungCeilingEDOTest, SampleBuildingHungCeiling)
{
    const auto building = TTestBuilding::FromFile(std::string(QTK_SOURCE_ROOT) + "examples/building.json");
    building->Activate();
    const auto ceiling = CeilingOf(*building, 2045);
    EXPECT_NEAR(ceiling->GetElevation(), 5900, CTol);
    EXPECT_NEAR(ceiling->GetHeightToSlabAbove(), 1300, CTol);
}

}  // namespace
