// The spiral slab's faceted helicoid, its face ranges and its plan.
#include <gtest/gtest.h>

#include <cmath>

#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/ElementModel/QTKSpiralSlabSolid.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Host/ElementModel/ElementModelTestUtils.h"

namespace {

constexpr double CPi = 3.14159265358979323846;

std::string SpiralElement(int id, const std::string& props, const std::string& shapeExtra = "")
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 21, "floor": 1, "props": {)" + props +
           R"(}, "shape": {"kind": "point", "insertPt": [14000, 3000])" + shapeExtra + "}}";
}

double RangeArea(const TVRMPolyhedron3d& solid, int first, int last)
{
    double area = 0;
    for (int i = first; i <= last; ++i)
        area += solid.GetFace(i).GetArea();
    return area;
}

}  // namespace

TEST(SpiralSlabSolid, FacetedHelicoidWithItsRangesInEveryTurningSense)
{
    // r_i 1000, w 1500, a quarter turn rising 1500, 150 thick: 18 steps of 5°.
    struct TCase {
        const char* name;
        std::string extra;
        std::string clockwise;
        double endAngle;  // where the top end lies about the centre, degrees
    } cases[] = {
        {"counter-clockwise", "", "0", 90},
        {"clockwise", "", "1", -90},
        {"turned 90°", R"(, "rotation": 90)", "0", 180},
        {"mirrored", R"(, "mirror": true)", "0", 90},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto model =
            LoadElements(SpiralElement(1,
                                       R"("InternalRadius": 1000, "Width": 1500, "SpiralAngle": 90, "BottomElev": 1000,
                                           "TopElev": 2500, "Thickness": 150, "ClockWise": )" +
                                           c.clockwise,
                                       c.extra));
        const IQTKElementDrawObj* drawObj = model->FindElement(1);
        ASSERT_NE(drawObj, nullptr);
        const auto solid = drawObj->BuildPolyhedron(true, nullptr, 0, 0);
        ASSERT_EQ(solid->GetFaceCount(), 6 * 18 + 2);
        const std::int32_t* data = GetSpiralSolidData(*solid);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::vector<int>(data, data + CSpiralSolidDataSize),
                  (std::vector<int>{72, 89, 90, 107, 108, 109, 0, 35}));

        // The facets' volume: plan of the chords times the upright thickness.
        const double chordPlan = 18 * 0.5 * std::sin(5 * CPi / 180) * (2500.0 * 2500 - 1000.0 * 1000);
        EXPECT_NEAR(solid->GetVolume(), chordPlan * 150, 1e-3 * chordPlan);
        // The ends: C at the start (bottom end), D at the top end, both upright.
        const TVRMFace3d& start = solid->GetFace(data[CSpiralFaceC]);
        const TVRMFace3d& end = solid->GetFace(data[CSpiralFaceD]);
        EXPECT_NEAR(start.GetBox().max.z, 1000, 1e-6);
        EXPECT_NEAR(end.GetBox().max.z, 2500, 1e-6);
        EXPECT_NEAR(end.GetBox().min.z, 2350, 1e-6);
        EXPECT_NEAR(start.GetArea(), 1500 * 150, 1e-6);
        EXPECT_NEAR(end.GetNormal().z, 0, 1e-9);
        const double a = c.endAngle * CPi / 180;
        const TVRMBox3d endBox = end.GetBox();
        EXPECT_NEAR((endBox.min.x + endBox.max.x) / 2, 14000 + 1750 * std::cos(a), 1e-6);
        EXPECT_NEAR((endBox.min.y + endBox.max.y) / 2, 3000 + 1750 * std::sin(a), 1e-6);
        // The soffit looks down, the top up, the sides out; side A is the inner one.
        for (int i = data[CSpiralSurfaceFirst]; i <= data[CSpiralSurfaceLast]; ++i)
            EXPECT_LT(solid->GetFace(i).GetNormal().z, 0) << "soffit face " << i;
        for (int i = data[CSpiralSideAFirst]; i <= data[CSpiralSideALast]; ++i) {
            const TVRMBox3d box = solid->GetFace(i).GetBox();
            const double mx = (box.min.x + box.max.x) / 2 - 14000, my = (box.min.y + box.max.y) / 2 - 3000;
            const TVRMVector3d& normal = solid->GetFace(i).GetNormal();
            EXPECT_LT(normal.x * mx + normal.y * my, 0) << "inner face " << i << " looks in";
            EXPECT_LT(std::hypot(mx, my), 1001) << "inner face " << i;
        }
        // The faceted soffit comes within 2 % of the helicoid (4,724,315.13),
        // its triangles folding across each twisted step.
        const double soffit = RangeArea(*solid, data[CSpiralSurfaceFirst], data[CSpiralSurfaceLast]);
        EXPECT_NEAR(soffit / 4724315.13, 1.0, 0.02);
        // The sides: the chords of the two helices times the thickness.
        EXPECT_NEAR(RangeArea(*solid, data[CSpiralSideAFirst], data[CSpiralSideBLast]),
                    150 * 18 * 2 * std::sin(2.5 * CPi / 180) * 3500, 1e-3);
        // Plan and box.
        const TVRMBox3d box = drawObj->GetBox();
        EXPECT_NEAR(box.min.z, 850, 1e-6);
        EXPECT_NEAR(box.max.z, 2500, 1e-6);
        EXPECT_NEAR(drawObj->GetShape()->GetOutline().Area(), CPi / 4 * (2500.0 * 2500 - 1000.0 * 1000), 1e-3);
    }
}

TEST(SpiralSlabSolid, FullTurnsAndBadBands)
{
    // One and a half turns rising 4500: the plan is the whole ring.
    const auto model =
        LoadElements(SpiralElement(1, R"("InternalRadius": 800, "Width": 1200, "SpiralAngle": 540, "BottomElev": 0,
                            "TopElev": 4500, "Thickness": 200)"));
    const IQTKElementDrawObj* drawObj = model->FindElement(1);
    ASSERT_NE(drawObj, nullptr);
    EXPECT_NEAR(drawObj->GetShape()->GetOutline().Area(), CPi * (2000.0 * 2000 - 800.0 * 800), 1e-3);
    const auto solid = drawObj->BuildPolyhedron(true, nullptr, 0, 0);
    EXPECT_EQ(solid->GetFaceCount(), 6 * 108 + 2);
    EXPECT_GT(solid->GetVolume(), 0.99 * 1.5 * CPi * (2000.0 * 2000 - 800.0 * 800) * 200);

    EXPECT_EQ(GetSpiralSlabStepCount(90), 18);
    EXPECT_EQ(GetSpiralSlabStepCount(320), 64);
    EXPECT_EQ(GetSpiralSlabStepCount(0.1), 1);
    // No width, no turn or no thickness: no band (the reader refuses the element, alone).
    for (const char* props : {R"("InternalRadius": 1000, "Width": 0, "SpiralAngle": 90, "Thickness": 100)",
                              R"("InternalRadius": 1000, "Width": 1000, "SpiralAngle": 0, "Thickness": 100)",
                              R"("InternalRadius": 1000, "Width": 1000, "SpiralAngle": 90)"}) {
        SCOPED_TRACE(props);
        const Ref<TQTKElementModel> model = LoadElements(SpiralElement(2, props));
        ASSERT_EQ(model->GetRefusals().size(), 1u);
        EXPECT_EQ(model->GetRefusals().front().Element(), 2);
    }
    // Beyond what its facets reach, either way, it is refused naming the angle (an angle of 1e306
    // billed an infinite area); 5120 degrees, fourteen turns and more, loads.
    for (const char* angle : {"1e306", "-1e306", "5120.5", "-6000"}) {
        SCOPED_TRACE(angle);
        // Refused alone: the model reads, the element keeps no shape.
        const Ref<TQTKElementModel> model =
            LoadElements(SpiralElement(2, std::string(R"("InternalRadius": 1000, "Width": 1000, "Thickness": 100,
                                                          "BottomElev": 0, "TopElev": 40000, "SpiralAngle": )") +
                                              angle));
        ASSERT_EQ(model->GetRefusals().size(), 1u);
        const EQTKModelError& error = model->GetRefusals().front();
        EXPECT_EQ(error.Element(), 2);
        EXPECT_NE(std::string(error.what()).find("field \"props.SpiralAngle\""), std::string::npos) << error.what();
    }
    EXPECT_NO_THROW(LoadElements(SpiralElement(2, R"("InternalRadius": 1000, "Width": 1000, "Thickness": 100,
                                                    "BottomElev": 0, "TopElev": 40000, "SpiralAngle": 5120)")));
}
