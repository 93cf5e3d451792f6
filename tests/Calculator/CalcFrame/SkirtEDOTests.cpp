// Skirtings: the four line calculators and what they take off (crossing
// walls, parapets and other skirtings), their slope factor, the column-out
// values, the area details, and one calculator built once by many threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDOCreater.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKSkirtCalcEDO.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKSkirtCalcEDOIntf.h"
#include "Host/QTKCommon/QTKCalculationScope.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/RDX/RDXTable.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Support/SettingsTable.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr double CTol = 1e-3;

std::string Num(double v)
{
    return std::to_string(v);
}

std::string Line(double x0, double y0, double x1, double y1)
{
    return R"("shape": {"kind": "line", "start": [)" + Num(x0) + ", " + Num(y0) + R"(], "end": [)" + Num(x1) + ", " +
           Num(y1) + "]";
}

std::string Wall(int id, double x0, double y0, double x1, double y1, int floor = 1, double thickness = 240,
                 int kind = 0)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 0, "floor": )" + std::to_string(floor) +
           R"(, "props": {"Thickness": )" + Num(thickness) + R"(, "AxisOffset": )" + Num(thickness / 2) +
           R"(, "BottomElev": 0, "TopElev": 3000, "Material": "砖", "InnerOuterFlag": 1, "Type": )" +
           std::to_string(kind) + "}, " + Line(x0, y0, x1, y1) + "}}";
}

// The room fixture's walls, centred on the 6000 x 4500 axis rectangle, 0 to 3000.
std::string Walls()
{
    return Wall(1, 0, 0, 6000, 0) + "," + Wall(2, 6000, 0, 6000, 4500) + "," + Wall(3, 6000, 4500, 0, 4500) + "," +
           Wall(4, 0, 4500, 0, 0);
}

// A skirting on Host along (x0,y0)-(x1,y1), 150 high.
std::string Skirt(int id, int host, double x0, double y0, double x1, double y1, double thickness = 10,
                  const std::string& elevations = R"("BottomElev": 0)")
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 38, "floor": 1, "parent": )" + std::to_string(host) +
           R"(, "props": {"EDOPID": )" + std::to_string(host) + R"(, "Thickness": )" + Num(thickness) +
           R"(, "AxisOffset": )" + Num(thickness) + R"(, "InnerOuterFlag": 0, "Height": 150, )" + elevations + "}, " +
           Line(x0, y0, x1, y1) + (thickness > 0 ? "" : R"(, "width": 10)") + "}}";
}

// The south inner skirting of the room.
std::string SouthSkirt(double thickness = 10)
{
    return Skirt(42, 1, 120, 120, 5880, 120, thickness);
}

std::string Parapet(int id, double x0, double y0, double x1, double y1)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 69, "floor": 1, "props": {"SectionWidth": 240, "SectionHeight": 600}, )" +
           Line(x0, y0, x1, y1) + R"(, "bottom": 0, "top": 600}})";
}

std::unique_ptr<TTestBuilding> Model(const std::string& elements, bool detailMode = false)
{
    auto building = TTestBuilding::FromText(
        R"({"databases": [{"name": "Business", "tables": []}, {"name": "NormCalcRule", "tables": []}],
            "project": {"Name": "P", "GroundElev": -0.45},
            "floors": [{"ID": 1, "Name": "F1", "StartFloorNo": 1, "StructuralElevation": 0.0, "Height": 3.0, "RegionID": 1},
                       {"ID": 2, "Name": "F1b", "StartFloorNo": 2, "StructuralElevation": 0.0, "Height": 3.0, "RegionID": 1}],
            "elements": [)" +
        elements + "]}");
    building->Activate(detailMode);
    return building;
}

TQTKSkirtCalcEDO* Edo(const TTestBuilding& building, int id)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(building.Record(id), true);
    auto* skirt = dynamic_cast<TQTKSkirtCalcEDO*>(edo.get());
    EXPECT_NE(skirt, nullptr) << id;
    return skirt;
}

TEST(SkirtEDOTest, FactoryMakesTheSkirtObject)
{
    const auto building = Model(Walls() + "," + SouthSkirt());
    const Ref<IQTKCalculatorEDO> edo = TQTKCalcEDOCreater::CreateCalcEDO(38, 0, building->DrawObj(42));
    EXPECT_NE(dynamic_cast<TQTKSkirtCalcEDO*>(edo.get()), nullptr);
    EXPECT_NE(RefCast<IQTKSkirtCalcEDO>(edo), nullptr);
}

// The south skirting (5760 long) less what stands across it.
TEST(SkirtEDOTest, LengthsLessCrossingElements)
{
    const std::string room = Walls() + "," + SouthSkirt();
    struct {
        const char* name;
        std::string extra;
        double plastering;
    } const cases[] = {
        {"alone", "", 5760},
        // A 120 partition wall across the skirting at x 3000.
        {"partition wall", "," + Wall(7, 3000, 0, 3000, 4500, 1, 120, 254), 5640},
        // A wall along the skirting, standing on it, is no crossing.
        {"parallel wall", "," + Wall(7, 1000, 200, 2000, 200, 1, 240), 5760},
        {"crossing wall of another storey", "," + Wall(7, 3000, 0, 3000, 4500, 2, 120, 254), 5760},
        {"parapet", "," + Parapet(7, 3000, 0, 3000, 4500), 5520},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool detailMode : {false, true}) {
            SCOPED_TRACE(detailMode ? "detail mode" : "plain");
            const auto building = Model(room + c.extra, detailMode);
            TQTKSkirtCalcEDO* skirt = Edo(*building, 42);
            ASSERT_NE(skirt, nullptr);
            EXPECT_NEAR(skirt->GetPlasteringLengthCalc()->GetAllLength(), 5760, CTol);
            EXPECT_NEAR(skirt->GetPlasteringLengthCalc()->GetNullLength(), c.plastering, CTol);
            EXPECT_NEAR(skirt->GetPlasteringAreaCalc()->GetNullLength() * 150, c.plastering * 150, 0.5);
            // The same after the cache is freed and the calcs are built again.
            skirt->FreeCalcCache();
            EXPECT_NEAR(skirt->GetPlasteringLengthCalc()->GetNullLength(), c.plastering, CTol);
        }
    }
}

// A fresh skirting gives the lengths of one the host has cleared.
TEST(SkirtEDOTest, FreshAndClearedSkirtsAgree)
{
    const std::string elements = Walls() + "," + SouthSkirt() + "," + Wall(7, 3000, 0, 3000, 4500, 1, 120, 254) + "," +
                                 Skirt(43, 2, 5880, 120, 5880, 4380);
    double fresh[4], cleared[4];
    for (double* values : {fresh, cleared}) {
        const auto building = Model(elements);
        TQTKSkirtCalcEDO* skirt = Edo(*building, 42);
        ASSERT_NE(skirt, nullptr);
        if (values == cleared)
            skirt->ClearQtyItems();
        values[0] = skirt->GetPlasteringLengthCalc()->GetNullLength();
        values[1] = skirt->GetPlasteringAreaCalc()->GetNullLength();
        values[2] = skirt->GetBlockLengthCalc()->GetNullLength();
        values[3] = skirt->GetBlockAreaCalc()->GetNullLength();
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(fresh[i], cleared[i], CTol) << i;
    EXPECT_NEAR(fresh[0], 5640, CTol);
}

// Another skirting is taken off the block calcs only, and only when it has
// a thickness: skirting 44 lies over 1000 of the south skirting and gives
// way to it.
TEST(SkirtEDOTest, OtherSkirtsLeaveTheBlockCalcs)
{
    for (const double thickness : {10.0, 0.0}) {
        SCOPED_TRACE(thickness);
        const auto building = Model(Walls() + "," + SouthSkirt(thickness) + "," + Skirt(44, 1, 1000, 120, 2000, 120));
        TQTKSkirtCalcEDO* skirt = Edo(*building, 44);
        ASSERT_NE(skirt, nullptr);
        EXPECT_TRUE(TQTKSkirtCalcEDO::IsOtherSkirtDeducted(building->Record(44), building->Record(42)));
        EXPECT_NEAR(skirt->GetPlasteringLengthCalc()->GetNullLength(), 1000, CTol);
        EXPECT_NEAR(skirt->GetPlasteringAreaCalc()->GetNullLength(), 1000, CTol);
        const double block = thickness > 0 ? 0 : 1000;
        EXPECT_NEAR(skirt->GetBlockLengthCalc()->GetNullLength(), block, CTol);
        EXPECT_NEAR(skirt->GetBlockAreaCalc()->GetNullLength(), block, CTol);
    }
}

TEST(SkirtEDOTest, SlopeFactor)
{
    struct {
        const char* name;
        std::string elevations;
        double factor;
    } const cases[] = {
        {"level", R"("BottomElev": 0)", 1.0},
        {"rising 1000 over 3000",
         R"("BottomElev": 0, "StartPtBottomElev": 0, "EndPtBottomElev": 1000, "StartPtTopElev": 150, "EndPtTopElev": 1150)",
         std::sqrt(1000.0 * 1000 + 3000.0 * 3000) / 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building =
            Model(Wall(1, 0, 0, 3000, 0, 1, 240) + "," + Skirt(42, 1, 0, 120, 3000, 120, 10, c.elevations));
        TQTKSkirtCalcEDO* skirt = Edo(*building, 42);
        ASSERT_NE(skirt, nullptr);
        EXPECT_NEAR(skirt->GetSlopeFactor(), c.factor, 1e-6);
        EXPECT_NEAR(skirt->GetPlasteringLengthCalc()->GetFactor(), c.factor, 1e-6);
    }
}

// A model file cannot draw a skirting without length; one made in code
// measures along no length with the factor 1.
TEST(SkirtEDOTest, SlopeFactorWithoutPlanLength)
{
    TTestBuilding building;
    building.AddFloor(1);
    TQTKElementDrawObj* wall = building.AddLine(1, 0, 0, 0, 3000, 0, 240, 0, 3000, {{"Thickness", TRDXValue(240.0)}});
    TQTKElementDrawObj* point = building.AddLine(
        42, 38, 1000, 120, 1000, 120, 10, 0, 150,
        {{"Thickness", TRDXValue(10.0)}, {"Height", TRDXValue(150.0)}, {"EDOPID", TRDXValue(std::int64_t{1})}});
    building.SetParent(point, wall);
    building.Activate();
    TQTKSkirtCalcEDO* skirt = Edo(building, 42);
    ASSERT_NE(skirt, nullptr);
    EXPECT_EQ(skirt->GetSlopeFactor(), 1.0);
    EXPECT_NEAR(skirt->GetPlasteringLengthCalc()->GetAllLength(), 0, CTol);
}

TEST(SkirtEDOTest, ColumnOutValues)
{
    const auto building = Model(Walls() + "," + SouthSkirt());
    TQTKSkirtCalcEDO* skirt = Edo(*building, 42);
    ASSERT_NE(skirt, nullptr);
    EXPECT_EQ(skirt->GetBlockColumnOutArea(9), 0.0);
    skirt->AddBlockColumnOutArea(9, 1500);
    skirt->AddBlockColumnOutArea(9, 2500);
    skirt->AddPlasteringColumnOutLength(9, 40);
    EXPECT_EQ(skirt->GetBlockColumnOutArea(9), 1500);
    EXPECT_EQ(skirt->GetBlockColumnOutLength(9), 0.0);
    EXPECT_EQ(skirt->GetPlasteringColumnOutLength(9), 40);
    skirt->FreeCalcCache();
    EXPECT_EQ(skirt->GetBlockColumnOutArea(9), 0.0);
    EXPECT_EQ(skirt->GetPlasteringColumnOutLength(9), 0.0);
}

// The area quantities show each length detail as an area (length x 150),
// from the detail's length, whatever its text says.
TEST(SkirtEDOTest, AreaDetailsFromTheirLengths)
{
    const auto building = Model(Walls() + "," + SouthSkirt());
    TQTKSkirtCalcEDO* skirt = Edo(*building, 42);
    ASSERT_NE(skirt, nullptr);
    auto qty = MakeRef<TRDXTable>("Qty", std::vector<TRDXFieldDef>{{"ID", TRDXFieldType::Integer, ""}});
    for (const int qtyId : {572, 573, 576, 577, 574}) {
        SCOPED_TRACE(qtyId);
        TQTKDeductDetailContainer details;
        SetDeductDetailContainer(&details);
        // The text is not a number in any locale: only the length counts.
        auto detail = std::make_unique<TQTKLine2dDeductDetail>(RecordRef(building->Record(1)), "", "", TVRMSeg2dList(),
                                                               TVRMMultiPolygon2d(), "1,2");
        detail->SetLength(1200);
        details.Add(std::move(detail));
        skirt->FillDeductDetail(qty->AddRow({std::int64_t{qtyId}}));
        SetDeductDetailContainer(nullptr);
        EXPECT_EQ(details.GetItems(0)->GetDedcutExpr(), qtyId == 574 ? "1,2" : MM2ToM2(1200.0 * 150));
    }
}

// Every thread gets the one block length calc.
TEST(SkirtEDOTest, BlockLengthCalcBuiltOnceAcrossThreads)
{
    const auto building = Model(Walls() + "," + SouthSkirt() + "," + Wall(7, 3000, 0, 3000, 4500, 1, 120, 254));
    TQTKSkirtCalcEDO* skirt = Edo(*building, 42);
    ASSERT_NE(skirt, nullptr);
    std::vector<TQTKLinearCalc2d*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { seen[i] = skirt->GetBlockLengthCalc(); });
    for (auto& t : threads)
        t.join();
    for (TQTKLinearCalc2d* calc : seen)
        EXPECT_EQ(calc, seen[0]);
    EXPECT_NEAR(seen[0]->GetNullLength(), skirt->GetBlockLengthCalc()->GetAllLength() - 120, CTol);
}

// The block line of the south skirting joins the skirting on the east wall
// at the corner; a wall-face finish there is no skirting to join.
TEST(SkirtEDOTest, BlockLineJoinsSkirtingsOnly)
{
    const std::string eastFinish =
        R"({"id": 43, "type": 36, "floor": 1, "parent": 2, "props": {"EDOPID": 2, "Thickness": 10, "AxisOffset": 10, "InnerOuterFlag": 0, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [5880, 120], "end": [5880, 4380]}})";
    struct {
        const char* name;
        std::string east;
        double block;
    } const cases[] = {
        {"alone", "", 5760},
        {"east skirting", "," + Skirt(43, 2, 5880, 120, 5880, 4380), 5755},
        {"east wall-face finish", "," + eastFinish, 5760},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Model(Walls() + "," + SouthSkirt() + c.east);
        TQTKSkirtCalcEDO* skirt = Edo(*building, 42);
        ASSERT_NE(skirt, nullptr);
        EXPECT_NEAR(skirt->GetBlockLengthCalc()->GetAllLength(), c.block, CTol);
        EXPECT_NEAR(skirt->GetPlasteringLengthCalc()->GetAllLength(), 5760, CTol);
    }
}

// A consider-insulating-layer setting read anew with another answer drops
// what was measured by the old one: with the block setting the block line
// runs on the middle of the skirting outside the host's 50 layer (y 175,
// not 125); a changed plastering setting rebuilds the plastering calcs; an
// unchanged reading keeps them.
TEST(SkirtEDOTest, ChangedLayerSettingsDropWhatTheyMeasured)
{
    const std::string layer =
        R"({"id": 8, "type": 68, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "Thickness": 50, "AxisOffset": 50, "AirLayerThickness": 0, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [120, 120], "end": [5880, 120]}})";
    const auto building = Model(Walls() + "," + SouthSkirt() + "," + layer);
    auto* rules = dynamic_cast<TRDXDatabase*>(building->RuleSet().get());
    ASSERT_NE(rules, nullptr);
    const auto setSettings = [&](int block, int plastering) {
        auto table =
            MakeRef<TRDXTable>("QTKSkirtCalcSettings",
                               std::vector<TRDXFieldDef>{
                                   {"ID", TRDXFieldType::Integer, ""},
                                   {"SkirtBlockConsiderInsulatingLayerCalcMethod", TRDXFieldType::Integer, ""},
                                   {"SkirtPlasteringConsiderInsulatingLayerCalcMethod", TRDXFieldType::Integer, ""}});
        table->AddRow({std::int64_t{1}, std::int64_t{block}, std::int64_t{plastering}});
        rules->AddTable(table);
    };
    setSettings(0, 0);
    TQTKSkirtCalcEDO* skirt = Edo(*building, 42);
    ASSERT_NE(skirt, nullptr);
    skirt->ResetForQty(nullptr);
    EXPECT_FALSE(skirt->IsBlockConsiderInsulatingLayer());
    EXPECT_NEAR(skirt->GetBlockLengthCalc()->GetLine().StartPt().y, 125, CTol);
    TQTKLinearCalc2d* plastering = skirt->GetPlasteringLengthCalc();
    TQTKLinearCalc2d* block = skirt->GetBlockAreaCalc();

    skirt->ResetForQty(nullptr);
    EXPECT_EQ(skirt->GetPlasteringLengthCalc(), plastering);
    EXPECT_EQ(skirt->GetBlockAreaCalc(), block);

    setSettings(0, 1);
    skirt->ResetForQty(nullptr);
    EXPECT_TRUE(skirt->IsPlasteringConsiderInsulatingLayer());
    EXPECT_NE(skirt->GetPlasteringLengthCalc(), plastering);
    EXPECT_NEAR(skirt->GetBlockLengthCalc()->GetLine().StartPt().y, 125, CTol);

    setSettings(1, 1);
    skirt->ResetForQty(nullptr);
    EXPECT_TRUE(skirt->IsBlockConsiderInsulatingLayer());
    EXPECT_NEAR(skirt->GetBlockLengthCalc()->GetLine().StartPt().y, 175, CTol);
    EXPECT_NEAR(skirt->GetBlockAreaCalc()->GetLine().StartPt().y, 175, CTol);
    // The face line of the plastering calcs follows the block face line.
    EXPECT_NEAR(skirt->GetPlasteringLengthCalc()->GetLine().StartPt().y, 170, CTol);
}

// Skirting 1042 of the sample building on wall 1014's inner face.
TEST(SkirtEDOTest, SampleBuildingSkirt)
{
    const auto building = TTestBuilding::FromFile(std::string(QTK_SOURCE_ROOT) + "examples/building.json");
    building->Activate();
    TQTKSkirtCalcEDO* skirt = Edo(*building, 1042);
    ASSERT_NE(skirt, nullptr);
    EXPECT_NEAR(skirt->GetPlasteringLengthCalc()->GetNullLength(), 4260, CTol);
}

}  // namespace
