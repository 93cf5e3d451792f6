// The sump's element object: its body, hole, volume and the faces under it,
// the slab it is sunk into, and its original-quantity details.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorExprSump.h"
#include "Calculator/Common/QTKSumpCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKSumpCommon.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "tests/Calculator/CalcFrame/QtyTable.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr double CTol = 1e-3;

// A 1000 x 1000 hole 800 deep in a body reaching 300 beyond it and 300 below
// it: a 1600 x 1600 x 1100 block (id 1) whose top is at -1000; a raft (id 2)
// far away is its parent.
std::string Sump(const std::string& props, int id = 1, int parent = 0)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 56, "floor": 1)" +
           (parent ? R"(, "parent": )" + std::to_string(parent) : std::string()) + R"(, "props": )" + props +
           R"(, "shape": {"kind": "point", "insertPt": [19000, 4000], "size": [1000, 1000], "bottom": -2100,
             "top": -1000}})";
}

std::unique_ptr<TTestBuilding> Building(const std::string& elements)
{
    return TTestBuilding::FromElements("[" + elements + "]");
}

const char* const CBodyAndHole = R"({"Depth": 800, "Outside": 300})";

Ref<IQTKSumpCalcEDO> SumpEdo(const TTestBuilding& building, int id = 1)
{
    Ref<IQTKSumpCalcEDO> edo = RefCast<IQTKSumpCalcEDO>(GetCalcEDO(building.Record(id), true));
    EXPECT_TRUE(edo);
    return edo;
}

TEST(SumpEDOTest, BodyAndHole)
{
    const auto building = Building(Sump(CBodyAndHole));
    building->Activate();
    const Ref<IQTKSumpCalcEDO> sump = SumpEdo(*building);
    // The original solid is the whole block the sump takes out of the raft.
    const TVRMPolyhedron3d& original = *sump->GetOriginalPolyhedron();
    EXPECT_NEAR(original.GetVolume(), 1600.0 * 1600 * 1100, 1);
    const TVRMBox3d box = original.GetBox();
    EXPECT_NEAR(box.min.x, 18200, CTol);
    EXPECT_NEAR(box.max.x, 19800, CTol);
    EXPECT_NEAR(box.min.z, -2100, CTol);
    ASSERT_TRUE(sump->GetBodySolid());
    EXPECT_NEAR(sump->GetBodySolid()->GetVolume(), 1600.0 * 1600 * 1100, 1);
    ASSERT_TRUE(sump->GetHoleSolid());
    EXPECT_NEAR(sump->GetHoleSolid()->GetVolume(), 1000.0 * 1000 * 800, 1);
    // The concrete: the element's own solid.
    EXPECT_NEAR(sump->GetVolumeCalc()->GetVolume(), 2'016'000'000.0, 1);
    EXPECT_NEAR(building->DrawObj(1)->BuildPolyhedron()->GetVolume(), 2'016'000'000.0, 1);
    EXPECT_EQ(sump->GetVolumeCalc(), sump->GetVolumeCalc());
    EXPECT_NEAR(sump->GetHoleSideShell()->GetArea(), 4 * 1000.0 * 800, CTol);
    EXPECT_NEAR(sump->GetHoleBottomShell()->GetArea(), 1000.0 * 1000, CTol);
    EXPECT_NEAR(sump->GetBottomHorizonShell()->GetArea(), 1600.0 * 1600, CTol);
    EXPECT_NEAR(sump->GetBottomSideShell()->GetArea(), 0.0, CTol);
    // The outer sides of the body, not the pit's inner walls.
    EXPECT_NEAR(sump->GetBottomVerticalShell()->GetArea(), 4 * 1600.0 * 1100, CTol);
    // The box the host searches by holds the body.
    EXPECT_NEAR(building->DrawObj(1)->GetBox().min.y, 3200, CTol);

    const std::unique_ptr<TVRMPolygon2d> bottom = TSumpPolyhedronBuilder(building->DrawObj(1)).GetBottomPoly();
    ASSERT_TRUE(bottom);
    EXPECT_NEAR(bottom->Area(), 1600.0 * 1600, CTol);

    // FreeCalcCache forgets the calculators, not the solids.
    const auto volume = sump->GetVolumeCalc();
    const TVRMPolyhedron3d* hole = sump->GetHoleSolid();
    sump->FreeCalcCache();
    EXPECT_NE(sump->GetVolumeCalc(), volume);
    EXPECT_EQ(sump->GetHoleSolid(), hole);
}

TEST(SumpEDOTest, HoleOnlyAndNoHole)
{
    // No margin and a hole down to the bottom: the sump is only its hole.
    const auto building = Building(Sump(R"({"Depth": 1100})", 1) + ", " + Sump("{}", 2));
    building->Activate();
    const Ref<IQTKSumpCalcEDO> holeOnly = SumpEdo(*building, 1);
    EXPECT_NEAR(holeOnly->GetOriginalPolyhedron()->GetVolume(), 1000.0 * 1000 * 1100, 1);
    EXPECT_FALSE(holeOnly->GetBodySolid());
    EXPECT_NEAR(holeOnly->GetVolumeCalc()->GetVolume(), 0.0, CTol);

    // Without a hole the hole's faces are empty and nothing is taken off the upright faces.
    const Ref<IQTKSumpCalcEDO> plain = SumpEdo(*building, 2);
    EXPECT_FALSE(plain->GetHoleSolid());
    EXPECT_NEAR(plain->GetOriginalPolyhedron()->GetVolume(), 1000.0 * 1000 * 1100, 1);
    EXPECT_NEAR(plain->GetVolumeCalc()->GetVolume(), 1000.0 * 1000 * 1100, 1);
    EXPECT_NEAR(plain->GetHoleSideShell()->GetArea(), 0.0, CTol);
    EXPECT_NEAR(plain->GetHoleBottomShell()->GetArea(), 0.0, CTol);
    EXPECT_NEAR(plain->GetBottomVerticalShell()->GetArea(), 4 * 1000.0 * 1100, CTol);
}

// A body with a step (no hole): the upright face rising from the step is not
// under the sump; the outer faces at its foot are.
TEST(SumpEDOTest, UprightFacesOnAStepAreNotUnderTheSump)
{
    const auto building = Building(R"({"id": 1, "type": 56, "floor": 1, "solid": {
        "vertices": [[0, 0, 0], [2000, 0, 0], [2000, 1000, 0], [0, 1000, 0], [2000, 0, 500], [2000, 1000, 500],
                     [1000, 0, 500], [1000, 1000, 500], [1000, 0, 1000], [1000, 1000, 1000], [0, 0, 1000],
                     [0, 1000, 1000]],
        "faces": [[0, 3, 2, 1], [1, 2, 5, 4], [6, 4, 5, 7], [6, 7, 9, 8], [10, 8, 9, 11], [0, 10, 11, 3],
                  [0, 1, 4, 6, 8, 10], [3, 11, 9, 7, 5, 2]]}})");
    building->Activate();
    const Ref<IQTKSumpCalcEDO> sump = SumpEdo(*building);
    // x = 0: 1000 x 1000; x = 2000: 1000 x 500; the two L-shaped faces 1.5e6 each.
    EXPECT_NEAR(sump->GetBottomVerticalShell()->GetArea(), 1e6 + 0.5e6 + 2 * 1.5e6, CTol);
}

TEST(SumpEDOTest, TheSlabItIsSunkIntoTouchesItWithoutGeometry)
{
    const auto building = Building(Sump(CBodyAndHole, 1, 2) +
                                   R"(, {"id": 2, "type": 48, "floor": 1, "props": {"Thickness": 500},
             "shape": {"kind": "face", "outline": [[0, 0], [2000, 0], [2000, 2000], [0, 2000]], "elev": 0}},
           {"id": 3, "type": 48, "floor": 1, "props": {"Thickness": 500},
             "shape": {"kind": "face", "outline": [[0, 3000], [2000, 3000], [2000, 5000], [0, 5000]], "elev": 0}})");
    building->Activate();
    const Ref<IQTKSumpCalcEDO> sump = SumpEdo(*building);
    EXPECT_TRUE(sump->IsIntersectWith(building->Record(2)));
    EXPECT_FALSE(sump->IsIntersectWith(building->Record(3)));
}

TEST(SumpEDOTest, OriginalQuantityDetails)
{
    const auto building = Building(Sump(CBodyAndHole));
    building->Activate();
    const Ref<IQTKSumpCalcEDO> sump = SumpEdo(*building);
    sump->SetOriginalQty(2.5e6);
    TQtyTable qty;
    struct TCase {
        const char* name;
        int qtyId;
        bool containerUsed;
        int details;
        double area;  // of a shell detail; -1 for a solid detail
    } cases[] = {
        {"volume 436", 436, false, 1, -1},
        {"volume 636", 636, false, 1, -1},
        {"faces that are not level", 438, false, 1, 4 * 1600.0 * 1100},
        {"level faces looking down", 439, false, 1, 1600.0 * 1600},
        {"other quantity", 445, false, 0, 0},
        {"container already used", 436, true, 1, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TQTKDeductDetailContainer container;
        if (c.containerUsed)
            container.Add(std::make_unique<TQTKDeductDetail>(RecordRef(building->Record(1)), "", "", "1"));
        SetDeductDetailContainer(&container);
        sump->FillDeductDetail(qty.Qty(c.qtyId, c.area > 0 ? "m2" : "m3"));
        SetDeductDetailContainer(nullptr);
        ASSERT_EQ(container.GetCount(), c.details);
        if (c.containerUsed || c.details == 0)
            continue;
        const TQTKDeductDetail* detail = container.GetItems(0);
        EXPECT_TRUE(detail->GetIsOriginalQty());
        if (c.area < 0) {
            const auto* solid = dynamic_cast<const TQTKSolidDeductDetail*>(detail);
            ASSERT_TRUE(solid);
            EXPECT_NEAR(solid->GetSolid()->GetVolume(), 1600.0 * 1600 * 1100, 1);
        } else {
            const auto* shell = dynamic_cast<const TQTKShellDeductDetail*>(detail);
            ASSERT_TRUE(shell);
            EXPECT_NEAR(shell->GetShell()->GetArea(), c.area, CTol);
        }
    }
}

// The sample building's bedding under foundation DJ1 and its sump, on their
// own objects; the sump's volume text reads the real body and hole.
TEST(SumpEDOTest, SampleBuildingBeddingAndSump)
{
    const auto building = TTestBuilding::FromFile(std::string(QTK_SOURCE_ROOT) + "examples/building.json");
    building->Activate();
    const Ref<IQTKCalculatorEDO> bedding = GetCalcEDO(building->Record(120), true);
    EXPECT_NEAR(bedding->GetOriginalPolyhedron()->GetVolume(), 324'000'000.0, 1);
    const Ref<IQTKSumpCalcEDO> sump = SumpEdo(*building, 121);
    EXPECT_NEAR(sump->GetVolumeCalc()->GetVolume(), 2'016'000'000.0, 1);

    IRDXRecord* record = building->Record(121);
    TQTKEdoGlobalData* data = GetEdoGlobalData(record->GetID());
    data->SetCurQty("TJ", "TJ", "体积");
    data->SetIsExprMode(true);
    TQTKSumpExprHandler::BuildSumpVolExpr(record);
    std::string text;
    ASSERT_TRUE(data->GetExprText("TJ", text));
    EXPECT_EQ(text, "1.6<长度>*1.6<宽度>*1.1<高度>-1<长度>*1<宽度>*0.8<高度>");
}

}  // namespace
