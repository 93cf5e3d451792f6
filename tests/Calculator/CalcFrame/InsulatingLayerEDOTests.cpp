// Insulating layers: the object the factory makes, its thicknesses, the
// out-wall calcs that belong to one line mode, the middle line off the air
// layer, the calculation segments per line mode, the area shell, the bottom
// lowered to the ground, floor areas by their vertical overlap and of its own
// block only, the face polygon built once across threads, the cut planes and
// the volume details.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDOCreater.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKInsulatingLayerCalcEDO.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorExprCommon.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKInsulatingLayerCalcEDOIntf.h"
#include "Calculator/Common/QTKInsulatingLayerHeight.h"
#include "Host/QTKCommon/QTKCalculationScope.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXTable.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "tests/Support/SettingsTable.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr double CTol = 1e-3;

// A 240 outer wall 5000 long, 0 to 3000 (1), with a layer "Thickness" 50 on
// its south face (2); Layer: the layer's further properties.
std::string Elements(const std::string& layer = R"("AirLayerThickness": 10, "BottomElev": 0, "TopElev": 3000)")
{
    return R"({"id": 1, "type": 0, "floor": 1, "props": {"Thickness": 240, "AxisOffset": 120, "BottomElev": 0, "TopElev": 3000, "Material": "砖", "InnerOuterFlag": 1},
               "shape": {"kind": "line", "start": [0, 0], "end": [5000, 0]}},
              {"id": 2, "type": 68, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "Thickness": 50, "AxisOffset": 50, )" +
           layer + R"(}, "shape": {"kind": "line", "start": [5000, -120], "end": [0, -120]}})";
}

// A 120 wall standing on the layer's face at x 2500, running south.
const char* const CCrossingWall =
    R"({"id": 3, "type": 0, "floor": 1, "props": {"Thickness": 120, "AxisOffset": 60, "BottomElev": 0, "TopElev": 3000, "Material": "砖", "InnerOuterFlag": 1},
        "shape": {"kind": "line", "start": [2500, -120], "end": [2500, -2000]}})";

std::unique_ptr<TTestBuilding> Model(const std::string& elements = Elements(), const std::string& settings = "",
                                     std::optional<TQTKRegionInfo> region = std::nullopt,
                                     const std::string& floors = "", bool detailMode = false)
{
    auto building = TTestBuilding::FromText(
        R"({"databases": [{"name": "Business", "tables": []}, {"name": "NormCalcRule", "tables": [)" + settings +
        R"(]}], "project": {"Name": "P", "GroundElev": -0.45},
            "floors": [{"ID": 1, "Name": "F1", "StartFloorNo": 1, "StructuralElevation": 0.0, "Height": 3.0, "RegionID": 1})" +
        floors + R"(], "elements": [)" + elements + "]}");
    TQTKCalculationScopeOptions options;
    options.session.detailMode = detailMode;
    if (region)
        options.session.regions = {*region};
    building->Activate(std::move(options));
    return building;
}

TQTKInsulatingLayerCalcEDO* Layer(const TTestBuilding& building, int id = 2)
{
    auto* layer = dynamic_cast<TQTKInsulatingLayerCalcEDO*>(GetCalcEDO(building.Record(id), true).get());
    EXPECT_NE(layer, nullptr);
    return layer;
}

double SegLength(TQTKInsulatingLayerCalcEDO& layer, int lineMode)
{
    layer.SetLineMode(lineMode);
    return layer.GetCalcSegList()->GetTotalLength();
}

TEST(InsulatingLayerEDOTest, FactoryMakesTheLayerObject)
{
    const auto building = Model();
    const Ref<IQTKCalculatorEDO> edo = TQTKCalcEDOCreater::CreateCalcEDO(68, 0, building->DrawObj(2));
    EXPECT_NE(dynamic_cast<TQTKInsulatingLayerCalcEDO*>(edo.get()), nullptr);
    EXPECT_NE(RefCast<IQTKInsulatingLayerCalcEDO>(edo), nullptr);
}

// The out-wall column text reads the faces the layer's own object keeps: a
// column standing out with faces 600 x 2800 and 400 x 2800, a wall taking 0.24 m².
TEST(InsulatingLayerEDOTest, OutWallColumnTextOfARealLayer)
{
    const auto building = Model();
    IRDXRecord* record = building->Record(2);
    TQTKOutWallFaceCalcItem& item = Layer(*building)->GetOutWallColumnCalc()->AddItem();
    item.AddFaceDim(600, 2800);
    item.AddFaceDim(400, 2800);
    item.AddDeductArea(0, 240000);
    item.SetSameHeight(true);
    TQTKEdoGlobalData* data = GetEdoGlobalData(record->GetID());
    data->SetCurQty("MJ", "MJ", "面积");
    data->SetIsExprMode(true);
    BuildInsulatingLayerOutWallColumnAreaExpr(record, 2.56e6);
    std::string text;
    ASSERT_TRUE(data->GetExprText("MJ", text));
    EXPECT_EQ(text, "(0.6+0.4)*2.8-0.24<扣墙面积>");
}

TEST(InsulatingLayerEDOTest, ThicknessesAndOutWallCalcs)
{
    const auto building = Model();
    TQTKInsulatingLayerCalcEDO* layer = Layer(*building);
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

// The band runs from the host face (y -120) to y -170; the middle line lies in
// the middle of the material, behind the air layer: y -145 without one, -150
// with 10.
TEST(InsulatingLayerEDOTest, MiddleLineOffTheAirLayer)
{
    for (const auto& [air, y] : {std::pair{0.0, -145.0}, std::pair{10.0, -150.0}}) {
        SCOPED_TRACE(air);
        const auto building =
            Model(Elements(R"("AirLayerThickness": )" + std::to_string(air) + R"(, "BottomElev": 0, "TopElev": 3000)"));
        TQTKInsulatingLayerCalcEDO* layer = Layer(*building);
        const TVRMCustomLine2d* mid = layer->GetMidLine();
        ASSERT_NE(mid, nullptr);
        EXPECT_NEAR(mid->StartPt().y, y, CTol);
        EXPECT_NEAR(mid->EndPt().y, y, CTol);
        EXPECT_NEAR(mid->Length(), 5000, CTol);
    }
}

// A crossing wall is cut from the face and middle lines, never from the
// host-centred line; the host wall itself never.
TEST(InsulatingLayerEDOTest, CalcSegmentsByLineMode)
{
    {
        const auto building = Model(Elements() + "," + CCrossingWall);
        TQTKInsulatingLayerCalcEDO* layer = Layer(*building);
        EXPECT_NEAR(SegLength(*layer, 2), 5000, CTol);
        EXPECT_NEAR(SegLength(*layer, 1), 4880, CTol);
        EXPECT_NEAR(SegLength(*layer, 0), 4880, CTol);
        // Each mode keeps its own list.
        EXPECT_NEAR(SegLength(*layer, 2), 5000, CTol);
    }
    const auto alone = Model();
    EXPECT_NEAR(SegLength(*Layer(*alone), 1), 5000, CTol);
}

// Wall 3 runs south from the east end of the host and carries layer 4 on
// its west face, so the two layers meet in the corner: the middle line
// joins the other layer's and stops in its middle (a wall-face finish there
// is not joined); only the middle line gives way to the other layer; the
// face line and the middle line lose the wall, the host-centred line
// nothing.
TEST(InsulatingLayerEDOTest, CornerLayerCutOnTheMiddleLineOnly)
{
    const std::string wall =
        R"({"id": 3, "type": 0, "floor": 1, "props": {"Thickness": 240, "AxisOffset": 120, "BottomElev": 0, "TopElev": 3000, "Material": "砖", "InnerOuterFlag": 1},
            "shape": {"kind": "line", "start": [5000, 0], "end": [5000, -3000]}})";
    const std::string cornerLayer =
        R"({"id": 4, "type": 68, "floor": 1, "parent": 3, "props": {"EDOPID": 3, "Thickness": 50, "AxisOffset": 50, "AirLayerThickness": 0, "BottomElev": 0, "TopElev": 3000},
            "shape": {"kind": "line", "start": [4880, -3000], "end": [4880, -120]}})";
    const std::string cornerFinish =
        R"({"id": 4, "type": 36, "floor": 1, "parent": 3, "props": {"EDOPID": 3, "Thickness": 50, "AxisOffset": 50, "InnerOuterFlag": 1, "BottomElev": 0, "TopElev": 3000},
            "shape": {"kind": "line", "start": [4880, -3000], "end": [4880, -120]}})";
    const std::string own = R"("AirLayerThickness": 0, "BottomElev": 0, "TopElev": 3000)";
    struct {
        const char* name;
        std::string more;
        double modes[3];
        double midEnd;
    } const cases[] = {
        {"corner wall only", "," + wall, {4880, 4880, 5000}, 4880},
        {"corner wall and its layer", "," + wall + "," + cornerLayer, {4855, 4880, 5000}, 4855},
        {"corner wall and a finish on it", "," + wall + "," + cornerFinish, {4880, 4880, 5000}, 4880},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Model(Elements(own) + c.more);
        TQTKInsulatingLayerCalcEDO* layer = Layer(*building);
        ASSERT_NE(layer, nullptr);
        for (const int mode : {0, 1, 2})
            EXPECT_NEAR(SegLength(*layer, mode), c.modes[mode], CTol) << mode;
        const TVRMCustomLine2d* mid = layer->GetMidLine();
        ASSERT_NE(mid, nullptr);
        EXPECT_NEAR(std::max(mid->StartPt().x, mid->EndPt().x), c.midEnd, CTol);
    }
}

// A ribbon window in the host and along it meets the layer although their
// solids are apart; the same ribbon away from the host does not.
TEST(InsulatingLayerEDOTest, RibbonWindowAlongTheHost)
{
    const auto ribbon = [](int id, double y) {
        return R"({"id": )" + std::to_string(id) +
               R"(, "type": 8, "floor": 1, "shape": {"kind": "line", "start": [1000, )" + std::to_string(y) +
               R"(], "end": [3000, )" + std::to_string(y) +
               R"(], "width": 100, "axisOffset": 50, "bottom": 900, "top": 2400}})";
    };
    const auto building = Model(Elements() + "," + ribbon(5, 0) + "," + ribbon(6, -3000));
    TQTKInsulatingLayerCalcEDO* layer = Layer(*building);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->IsIntersectWith(building->Record(5)));
    EXPECT_FALSE(layer->IsIntersectWith(building->Record(6)));
}

// A 50 layer on a free wall 5000 long, 0 to 3000: 15 m², the shell asked for
// before any segment list; again after FreeCalcCache.
TEST(InsulatingLayerEDOTest, AreaShellOnItsOwn)
{
    const auto building = Model();
    TQTKInsulatingLayerCalcEDO* layer = Layer(*building);
    const std::shared_ptr<TQTKShellCalc3d> shell = layer->GetAreaShellCalc();
    ASSERT_NE(shell, nullptr);
    EXPECT_NEAR(shell->GetArea(), 15e6, 1);
    EXPECT_EQ(layer->GetAreaShellCalc(), shell);
    layer->FreeCalcCache();
    EXPECT_NE(layer->GetAreaShellCalc(), shell);
    EXPECT_NEAR(layer->GetAreaShellCalc()->GetArea(), 15e6, 1);
    // The shell handed out lives on with its holder.
    EXPECT_NEAR(shell->GetArea(), 15e6, 1);
}

// A layer on the external side reaching 5 below its wall at the region's
// base (0): the bottom at the ground (-450) as the method allows.
TEST(InsulatingLayerEDOTest, BottomAtTheGround)
{
    const std::string below = R"("AirLayerThickness": 0, "BottomElev": -5, "TopElev": 3000)";
    const auto settings = [](int method) {
        return IntegerSettingsTable("QTKInsulatingLayerCalcSettings",
                                    {{"InsulatingLayerBottomElevCalcMethod", method}});
    };
    struct {
        const char* name;
        std::string settings;
        std::optional<TQTKRegionInfo> region;
        double bottom;
    } const cases[] = {
        {"method 1", settings(1), TQTKRegionInfo{1, true, 0.0}, -450},
        {"no settings: method 1", "", TQTKRegionInfo{1, true, 0.0}, -450},
        {"method 0, region flag set", settings(0), TQTKRegionInfo{1, true, 0.0}, 0},
        {"method 0, region flag clear", settings(0), TQTKRegionInfo{1, false, 0.0}, -450},
        {"method 2", settings(2), TQTKRegionInfo{1, true, 0.0}, 0},
        {"region at 1000", settings(1), TQTKRegionInfo{1, true, 1000.0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Model(Elements(below), c.settings, c.region);
        TQTKInsulatingLayerCalcEDO* layer = Layer(*building);
        ASSERT_TRUE(layer->IsOnHostExternalSide());
        const TInsulatingLayerHeight height(building->Record(2), GCalculatorSetting());
        EXPECT_NEAR(height.GetBottomElevAt({2500, -120}), c.bottom, CTol);
        EXPECT_NEAR(height.GetTopElevAt({2500, -120}), 3000, CTol);
    }
}

// A top at the ground keeps the bottom.
TEST(InsulatingLayerEDOTest, TopAtTheGroundKeepsTheBottom)
{
    const std::string wall =
        R"({"id": 1, "type": 0, "floor": 1, "props": {"Thickness": 240, "AxisOffset": 120, "BottomElev": -450, "TopElev": -450, "Material": "砖", "InnerOuterFlag": 1},
               "shape": {"kind": "line", "start": [0, 0], "end": [5000, 0]}},
              {"id": 2, "type": 68, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "Thickness": 50, "AxisOffset": 50, "AirLayerThickness": 0, "BottomElev": -455, "TopElev": -450},
               "shape": {"kind": "line", "start": [5000, -120], "end": [0, -120]}})";
    const auto building = Model(wall, "", TQTKRegionInfo{1, true, -450.0});
    const TInsulatingLayerHeight height(building->Record(2), GCalculatorSetting());
    EXPECT_NEAR(height.GetBottomElevAt({2500, -120}), -450, CTol);
}

// A floor area counts only with more than 100 of vertical overlap: its storey
// (3 m high) starts 100 (99.99) below the layer's top, or ends 100 (100.01)
// above the layer's bottom.
TEST(InsulatingLayerEDOTest, FloorAreaByVerticalOverlap)
{
    for (const auto& [elev, meets] :
         {std::pair{"2.9", false}, std::pair{"2.89999", true}, std::pair{"-2.9", false}, std::pair{"-2.89999", true}}) {
        SCOPED_TRACE(elev);
        const std::string area =
            R"({"id": 9, "type": 58, "floor": 2, "props": {"BottomElev": 0, "TopElev": 0}, "shape": {"kind": "face",
                "outline": [[-1000, -1000], [6000, -1000], [6000, 1000], [-1000, 1000]]}})";
        const std::string floor = R"(, {"ID": 2, "Name": "F2", "StartFloorNo": 2, "StructuralElevation": )" +
                                  std::string(elev) + R"(, "Height": 3.0, "RegionID": 1})";
        const auto building = Model(Elements() + "," + area, "", std::nullopt, floor);
        EXPECT_EQ(Layer(*building)->IsIntersectWith(building->Record(9)), meets);
    }
}

// In a storey of two blocks, each with its floor area, the layer and the
// floor area of its own block relate each other, whichever asks first, and
// the other block's floor area (whose test box lies apart) relates neither.
TEST(InsulatingLayerEDOTest, RelatesTheFloorAreaOfItsBlockOnly)
{
    const auto area = [](int id, int x0) {
        const std::string a = std::to_string(x0), b = std::to_string(x0 + 7000);
        return R"({"id": )" + std::to_string(id) +
               R"(, "type": 58, "floor": 1, "props": {"BottomElev": 0, "TopElev": 0}, "shape": {"kind": "face",
                   "outline": [[)" +
               a + ", -1000], [" + b + ", -1000], [" + b + ", 1000], [" + a + ", 1000]]}}";
    };
    for (const bool areasFirst : {true, false}) {
        SCOPED_TRACE(areasFirst ? "floor areas first" : "layer first");
        const auto building = Model(Elements() + "," + area(9, -1000) + "," + area(10, 50000));
        const auto relates = [&](int id, int other) {
            return GetCalcEDO(building->Record(id), true)->IndexOfRelated(building->Record(other)) != -1;
        };
        if (areasFirst) {
            EXPECT_TRUE(relates(9, 2));
            EXPECT_FALSE(relates(10, 2));
        }
        EXPECT_TRUE(relates(2, 9));
        EXPECT_FALSE(relates(2, 10));
        EXPECT_TRUE(relates(9, 2));
        EXPECT_FALSE(relates(10, 2));
    }
}

// The face polygon in the host's elevation view, built once while eight
// threads ask for it; the relative one starts at the host's bottom.
TEST(InsulatingLayerEDOTest, FacePolygonBuiltOnceAcrossThreads)
{
    const auto building = Model(Elements(R"("AirLayerThickness": 0, "BottomElev": 0, "TopElev": 3000)"));
    TQTKInsulatingLayerCalcEDO* layer = Layer(*building);
    layer->SetLineMode(1);
    std::vector<IQTKSectionPoly*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { seen[i] = layer->GetFacePoly().get(); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(std::set<IQTKSectionPoly*>(seen.begin(), seen.end()).size(), 1u);
    ASSERT_NE(seen[0], nullptr);
    const TVRMMultiPolygon2d* face = seen[0]->GetPolygon();
    ASSERT_NE(face, nullptr);
    EXPECT_NEAR(face->Area(), 15e6, 1);
    const TVRMBox2d box = face->Box();
    EXPECT_NEAR(box.min.x, 0, CTol);
    EXPECT_NEAR(box.max.x, 5000, CTol);
    EXPECT_NEAR(box.min.y, 0, CTol);
    EXPECT_NEAR(box.max.y, 3000, CTol);
    ASSERT_NE(layer->GetRelativeFacePolygon(), nullptr);
    EXPECT_NEAR(layer->GetRelativeFacePolygon()->Area(), 15e6, 1);
}

// Level planes at the layer's top and bottom; the offset cut planes stand
// (50 + 10) / 2 in from the line's ends on the middle line, at its ends on
// the face line.
TEST(InsulatingLayerEDOTest, PlanesAndOffsetCutPlanes)
{
    const auto building = Model();
    TQTKInsulatingLayerCalcEDO* layer = Layer(*building);
    const TVRMPlane3d* top = layer->GetTopPlane();
    const TVRMPlane3d* bottom = layer->GetBottomPlane();
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_NEAR(top->GetDistance({100, -150, 3100}), 100, CTol);
    EXPECT_NEAR(bottom->GetDistance({100, -150, -100}), 100, CTol);
    // A plan line crossing the layer's band, 1000 long, ending off the host.
    const TVRMCustomLine2d line({1000, -1200}, {2000, -1200});
    for (const auto& [mode, inset] : {std::pair{0, 30.0}, std::pair{1, 0.0}, std::pair{2, 0.0}}) {
        SCOPED_TRACE(mode);
        layer->SetLineMode(mode);
        for (bool atEnd : {false, true}) {
            const std::unique_ptr<TVRMPlane3d> start = layer->GetStartOffsetCutPlane(line, atEnd);
            const std::unique_ptr<TVRMPlane3d> end = layer->GetEndOffsetCutPlane(line, atEnd);
            ASSERT_NE(start, nullptr);
            ASSERT_NE(end, nullptr);
            // Through the line's ends moved off the host by the inset,
            // and in along it unless at the very ends.
            const double along = atEnd ? 0.0 : inset;
            for (const TVRMPlane3d* plane : {start.get(), end.get()}) {
                const TVRMPoint3d p = plane->GetBasePoint();
                EXPECT_NEAR(std::min(std::abs(p.x - 1000 - along), std::abs(p.x - 2000 + along)), 0, CTol);
                EXPECT_NEAR(std::abs(p.y + 1200), inset, CTol);
                EXPECT_NEAR(plane->GetNormal().z, 0, CTol);
            }
            EXPECT_GT(std::abs(start->GetBasePoint().x - end->GetBasePoint().x), 1);
        }
    }
    // A line meeting the host face gives none.
    EXPECT_EQ(layer->GetStartOffsetCutPlane(TVRMCustomLine2d({1000, -500}, {1000, 500}), false), nullptr);
}

// 334 builds the area shell; 335 also shows its details as material
// volumes (15 m² x 40 = 0.6 m³); 341 rewrites only the first detail there
// is; 341 with none and 335 with some change nothing.
TEST(InsulatingLayerEDOTest, VolumeDetails)
{
    const auto building = Model(Elements(), "", std::nullopt, "", true);
    TQTKInsulatingLayerCalcEDO* layer = Layer(*building);
    auto qty = MakeRef<TRDXTable>("Qty", std::vector<TRDXFieldDef>{{"ID", TRDXFieldType::Integer, ""}});
    IRDXRecord* const rows[] = {qty->AddRow({std::int64_t{335}}), qty->AddRow({std::int64_t{341}})};
    const auto fill = [&](int id) { layer->FillDeductDetail(rows[id == 335 ? 0 : 1]); };
    TQTKDeductDetailContainer* details = GetDeductDetailContainer();
    ASSERT_NE(details, nullptr);
    fill(341);
    EXPECT_EQ(details->GetCount(), 0);
    fill(335);
    ASSERT_EQ(details->GetCount(), 1);
    EXPECT_EQ(details->GetItems(0)->GetDedcutExpr(), MM3ToM3(15e6 * 40));
    details->GetItems(0)->SetDedcutExpr("kept");
    fill(335);
    EXPECT_EQ(details->GetItems(0)->GetDedcutExpr(), "kept");
    fill(341);
    EXPECT_EQ(details->GetItems(0)->GetDedcutExpr(), MM3ToM3(15e6 * 40));
}

}  // namespace
