// The flight's element object: which solid stands for the flight, the face
// groups and details of its quantities, and the calculators it keeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKStairCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKPlanarCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "tests/Calculator/CalcFrame/QtyTable.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr double CTol = 1e-3;
constexpr double CStepWidth = 3000.0 / 9;

// A flight 3000 along x by 1200 (id 1), climbing towards x 3000 (its flagged
// top edge) by 10 steps of 150 on a 100 slab, and the elements given.
std::string Flight(int type, const std::string& props, const std::string& others = "")
{
    return R"([{"id": 1, "type": )" + std::to_string(type) + R"(, "floor": 1, "props": {"Thickness": 100, )" + props +
           R"(},
       "shape": {"kind": "face", "outline": [[0, 0], [3000, 0], [3000, 1200], [0, 1200]],
                 "edges": [null, {"kind": "flight", "flag": 1}, null, null]}})" +
           others + "]";
}

const std::string CSteps = R"("Height": 1500, "StepHeight": 150)";
// A 200 wall along the top edge, standing in the top step.
const std::string CParallelWall = R"(, {"id": 2, "type": 0, "floor": 1, "props": {"Thickness": 200},
    "shape": {"kind": "line", "start": [3100, -500], "end": [3100, 1700], "width": 200, "bottom": 0, "top": 3000}})";
// A 200 wall crossing the top step at an angle.
const std::string CAngledWall = R"(, {"id": 2, "type": 0, "floor": 1, "props": {"Thickness": 200},
    "shape": {"kind": "line", "start": [3000, -500], "end": [3500, 1700], "width": 200, "bottom": 0, "top": 3000}})";

Ref<IQTKFlightCalculator> FlightEdo(const TTestBuilding& building)
{
    return RefCast<IQTKFlightCalculator>(GetCalcEDO(building.Record(1), true));
}

TEST(FlightEDOTest, SolidByTheElementsAtTheTopStep)
{
    struct TCase {
        const char* name;
        int type;
        std::string wall;
        bool overlapped;
    } cases[] = {
        {"parallel wall in the top step", 30, CParallelWall, true},
        {"wall at an angle", 30, CAngledWall, false},
        {"no element", 30, "", false},
        {"second kind, parallel wall", 31, CParallelWall, false},
    };
    TQtyTable qty;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = TTestBuilding::FromElements(Flight(c.type, CSteps, c.wall));
        building->Activate();
        const Ref<IQTKFlightCalculator> flight = FlightEdo(*building);
        ASSERT_TRUE(flight);
        // Decided before any solid was asked for.
        EXPECT_EQ(flight->IsOverlappedByParallelElement(), c.overlapped);
        const auto solid = building->DrawObj(1)->BuildPolyhedron(!c.overlapped);
        EXPECT_NEAR(flight->GetOriginalPolyhedron()->GetVolume(), solid->GetVolume(), 1);
        EXPECT_NEAR(flight->GetRelationPolyhedronIntf()->GetPolyhedron()->GetVolume(),
                    building->DrawObj(1)->BuildPolyhedron(true)->GetVolume(), 1);
        if (c.type != 30)
            continue;
        // Group C: the treads on the flight's plan, the full solid's top tread left out.
        flight->FillDeductDetail(qty.Qty(277, "m2"));
        const std::shared_ptr<TQTKShellCalc3d> treads = flight->GetAreaShellCalc();
        ASSERT_TRUE(treads);
        EXPECT_NEAR(treads->GetArea(), 9 * CStepWidth * 1200, 1);
        EXPECT_NEAR(treads->GetShell()->GetFaces().back().GetBox().max.z, 1350, CTol);
        // Group B: the risers (the top one is the wall's when it takes the top step).
        flight->FillDeductDetail(qty.Qty(276, "m2"));
        EXPECT_NEAR(flight->GetAreaShellCalc()->GetArea(), (c.overlapped ? 9 : 10) * 150.0 * 1200, 1);
        // Group A: the slab's end face, soffit and sides.
        flight->FillDeductDetail(qty.Qty(275, "m2"));
        EXPECT_EQ(flight->GetAreaShellCalc()->GetShell()->GetFaceCount(), 4);
    }
}

TEST(FlightEDOTest, StepCountDetails)
{
    struct TCase {
        const char* props;
        const char* text;
    } cases[] = {
        {R"("Height": 3000, "StepHeight": 166.7)", "18"},
        {R"("Height": 3000, "StepHeight": 150)", "20"},
        {R"("Height": 50, "StepHeight": 150)", "0"},
    };
    TQtyTable qty;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.props);
        const auto building = TTestBuilding::FromElements(Flight(30, c.props));
        building->Activate();
        const Ref<IQTKFlightCalculator> flight = FlightEdo(*building);
        for (int id : {278, 288}) {
            TQTKDeductDetailContainer container;
            SetDeductDetailContainer(&container);
            EXPECT_TRUE(flight->AddOriginalQtyDetail(qty.Qty(id, "")));
            SetDeductDetailContainer(nullptr);
            ASSERT_EQ(container.GetCount(), 1);
            EXPECT_EQ(container.GetItems(0)->GetDedcutExpr(), c.text);
            EXPECT_TRUE(container.GetItems(0)->GetIsOriginalQty());
        }
        EXPECT_FALSE(flight->AddOriginalQtyDetail(qty.Qty(279)));
    }
}

TEST(FlightEDOTest, StoredCalculatorsAndTheDetailsMarked)
{
    // A wall across the run standing on the fifth riser (x 1333).
    const auto building = TTestBuilding::FromElements(Flight(30, CSteps, R"(, {"id": 2, "type": 0, "floor": 1,
        "props": {"Thickness": 200}, "shape": {"kind": "line", "start": [1333.3333333, -500],
        "end": [1333.3333333, 1700], "width": 200, "bottom": 0, "top": 3000}})"));
    building->Activate();
    const Ref<IQTKFlightCalculator> flight = FlightEdo(*building);
    TQtyTable qty;

    // Group A only into an empty container.
    {
        TQTKDeductDetailContainer container;
        container.Add(std::make_unique<TQTKDeductDetail>(RecordRef(building->Record(2)), "", "", "1"));
        SetDeductDetailContainer(&container);
        flight->FillDeductDetail(qty.Qty(275, "m2"));
        SetDeductDetailContainer(nullptr);
        EXPECT_FALSE(flight->GetAreaShellCalc());
    }
    // In detail mode what the risers' calculator writes (the wall's piece of
    // them too) is original quantity; a detail that was there before keeps its mark.
    {
        TQTKDetailModeScope detailMode(true);
        TQTKDeductDetailContainer container;
        container.Add(std::make_unique<TQTKDeductDetail>(RecordRef(building->Record(2)), "", "", "1"));
        SetDeductDetailContainer(&container);
        flight->FillDeductDetail(qty.Qty(276, "m2"));
        SetDeductDetailContainer(nullptr);
        EXPECT_NEAR(flight->GetAreaShellCalc()->GetArea(), 9 * 150.0 * 1200, 1);
        // The risers as measured, then the wall's piece of them.
        ASSERT_EQ(container.GetCount(), 3);
        EXPECT_FALSE(container.GetItems(0)->GetIsOriginalQty());
        EXPECT_TRUE(container.GetItems(1)->GetIsOriginalQty());
        EXPECT_TRUE(container.GetItems(2)->GetIsOriginalQty());
        EXPECT_EQ(container.GetItems(2)->GetRecord()->GetID(), 2);
    }
    // Storing a second calculator frees the first; clearing the cache frees both.
    const std::weak_ptr<TQTKShellCalc3d> first = flight->GetAreaShellCalc();
    flight->SetAreaShellCalc(
        std::make_shared<TQTKShellCalc3d>(std::make_unique<TVRMPolyhedronShell3d>(), RecordRef(building->Record(1))));
    EXPECT_TRUE(first.expired());
    flight->SetProjectiveAreaCalc(std::make_shared<TQTKPlanarCalc2d>(building->DrawObj(1)->GetShape()->GetOutline(),
                                                                     RecordRef(building->Record(1))));
    EXPECT_NEAR(flight->GetProjectiveAreaCalc()->GetArea(), 3000.0 * 1200, CTol);
    flight->FreeCalcCache();
    EXPECT_FALSE(flight->GetAreaShellCalc());
    EXPECT_FALSE(flight->GetProjectiveAreaCalc());
}

}  // namespace
