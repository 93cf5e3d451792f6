// The courtyard's element object: its solid over the element's box and its
// plan polygon less the walls standing in it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorExprFlatEdge.h"
#include "Calculator/Common/QTKCourtyardCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr double CTol = 1e-3;

// A 6000 x 4000 courtyard 100 deep under 0 (id 1) crossed by three 200 walls
// across its width: at x 3000 standing in it, at x 1000 a member of a
// composite wall, at x 5000 ending where the courtyard begins (its top at
// the courtyard's bottom).
TEST(CourtyardEDOTest, PlanLessTheWallsStandingInIt)
{
    const auto building = TTestBuilding::FromElements(R"([
      {"id": 1, "type": 59, "floor": 1, "props": {"Thickness": 100},
       "shape": {"kind": "face", "outline": [[0, 0], [6000, 0], [6000, 4000], [0, 4000]], "elev": 0}},
      {"id": 2, "type": 0, "floor": 1, "props": {"Thickness": 200},
       "shape": {"kind": "line", "start": [3000, -1000], "end": [3000, 5000], "width": 200, "bottom": -500, "top": 3000}},
      {"id": 3, "type": 0, "floor": 1, "props": {"Thickness": 200, "CompositeEDOPID": 9},
       "shape": {"kind": "line", "start": [1000, -1000], "end": [1000, 5000], "width": 200, "bottom": -500, "top": 3000}},
      {"id": 4, "type": 0, "floor": 1, "props": {"Thickness": 200},
       "shape": {"kind": "line", "start": [5000, -1000], "end": [5000, 5000], "width": 200, "bottom": -3000, "top": -100}}])");
    building->Activate();
    const Ref<IQTKCourtyardCalcEDO> courtyard = RefCast<IQTKCourtyardCalcEDO>(GetCalcEDO(building->Record(1), true));
    ASSERT_TRUE(courtyard);
    // The solid spans the element's box.
    const TVRMBox3d box = building->DrawObj(1)->GetBox();
    const TVRMPolyhedron3d& solid = *courtyard->GetOriginalPolyhedron();
    EXPECT_NEAR(solid.GetBox().min.z, box.min.z, CTol);
    EXPECT_NEAR(solid.GetBox().max.z, box.max.z, CTol);
    EXPECT_NEAR(solid.GetVolume(), 6000.0 * 4000 * (box.max.z - box.min.z), 1);

    const TVRMMultiPolygon2d* plan = courtyard->GetPlanPolygon();
    ASSERT_TRUE(plan);
    EXPECT_NEAR(plan->Area(), 6000.0 * 4000 - 200.0 * 4000, CTol);
    EXPECT_EQ(courtyard->GetPlanPolygon(), plan);
    // Made again from the walls after the cache is cleared.
    courtyard->ClearCalcCache();
    const TVRMMultiPolygon2d* again = courtyard->GetPlanPolygon();
    EXPECT_NE(again, plan);
    EXPECT_NEAR(again->Area(), 6000.0 * 4000 - 200.0 * 4000, CTol);
}

// The perimeter text reads the real courtyard's plan polygon.
TEST(CourtyardEDOTest, PerimeterTextOfARealCourtyard)
{
    const auto building = TTestBuilding::FromElements(R"([
      {"id": 1, "type": 59, "floor": 1, "props": {"Thickness": 100},
       "shape": {"kind": "face", "outline": [[0, 0], [6000, 0], [6000, 4000], [0, 4000]], "elev": 0}}])");
    building->Activate();
    IRDXRecord* record = building->Record(1);
    TQTKEdoGlobalData* data = GetEdoGlobalData(record->GetID());
    data->SetCurQty("ZC", "ZC", "周长");
    data->SetIsExprMode(true);
    BuildCourtyardPerimeterExpr(record, 20000);
    std::string text;
    ASSERT_TRUE(data->GetExprText("ZC", text));
    EXPECT_EQ(text, "(6<长度>+4<宽度>)*2");
}

}  // namespace
