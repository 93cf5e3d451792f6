// Insulating layers: the object the factory makes, its thicknesses, and the
// out-wall calcs that belong to one line mode.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDOCreater.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKInsulatingLayerCalcEDO.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "tests/Support/TestBuilding.h"

namespace {

// A 240 wall 5000 long, 0 to 3000, with a 50 layer on its south face.
std::unique_ptr<TTestBuilding> Model()
{
    auto building = TTestBuilding::FromText(
        R"({"databases": [{"name": "Business", "tables": []}, {"name": "NormCalcRule", "tables": []}],
            "project": {"Name": "P", "GroundElev": -0.45},
            "floors": [{"ID": 1, "Name": "F1", "StartFloorNo": 1, "StructuralElevation": 0.0, "Height": 3.0, "RegionID": 1}],
            "elements": [
              {"id": 1, "type": 0, "floor": 1, "props": {"Thickness": 240, "AxisOffset": 120, "BottomElev": 0, "TopElev": 3000, "Material": "砖", "InnerOuterFlag": 0},
               "shape": {"kind": "line", "start": [0, 0], "end": [5000, 0]}},
              {"id": 2, "type": 68, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "Thickness": 50, "AxisOffset": 50, "AirLayerThickness": 10, "BottomElev": 0, "TopElev": 3000},
               "shape": {"kind": "line", "start": [5000, -120], "end": [0, -120]}}]})");
    building->Activate();
    return building;
}

TEST(InsulatingLayerEDOTest, FactoryMakesTheLayerObject)
{
    const auto building = Model();
    const Ref<IQTKCalculatorEDO> edo = TQTKCalcEDOCreater::CreateCalcEDO(68, 0, building->DrawObj(2));
    EXPECT_NE(dynamic_cast<TQTKInsulatingLayerCalcEDO*>(edo.get()), nullptr);
    EXPECT_NE(RefCast<IQTKInsulatingLayerCalcEDO>(edo), nullptr);
}

TEST(InsulatingLayerEDOTest, ThicknessesAndOutWallCalcs)
{
    const auto building = Model();
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(building->Record(2), true);
    auto* layer = dynamic_cast<TQTKInsulatingLayerCalcEDO*>(edo.get());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetThickness(), 50);
    EXPECT_EQ(layer->GetAirLayerThickness(), 10);
    TQTKOutWallFaceCalc* column = layer->GetOutWallColumnCalc();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(layer->GetOutWallColumnCalc(), column);
    EXPECT_NE(layer->GetOutWallBeamCalc(), column);
    // Another line mode starts empty ones; the same mode keeps them.
    layer->SetLineMode(layer->GetLineMode());
    EXPECT_EQ(layer->GetOutWallColumnCalc(), column);
    layer->SetLineMode(layer->GetLineMode() == 0 ? 1 : 0);
    EXPECT_NE(layer->GetOutWallColumnCalc(), nullptr);
    layer->SetColumnCalcParallelSideMode(true);
    EXPECT_TRUE(layer->GetColumnCalcParallelSideMode());
    EXPECT_FALSE(layer->GetBeamCalcParallelSideMode());
}

}  // namespace
