// Wall-face finishes and dados: the original shells of their kinds under a
// slab and a hung ceiling, with a dado and at the ground; the deduct flags
// the settings give; the top limits under hung ceilings; the cut planes and
// the polygons the objects keep.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKAttachWallFaceEntBaseCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDOCreater.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKWallAttachCalcEDO.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKFinishPolyAndShellBuilder.h"
#include "Calculator/Common/QTKWallAttachCalcEDOIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Support/SettingsTable.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr double CTol = 1e-3;
constexpr double CInf = std::numeric_limits<double>::infinity();

std::string Num(double v)
{
    return std::to_string(v);
}

std::string Rect(double x0, double y0, double x1, double y1)
{
    return "[[" + Num(x0) + ", " + Num(y0) + "], [" + Num(x1) + ", " + Num(y0) + "], [" + Num(x1) + ", " + Num(y1) +
           "], [" + Num(x0) + ", " + Num(y1) + "]]";
}

// The room fixture's walls, centred on the 6000 x 4500 axis rectangle, 0 to 3000.
std::string Walls()
{
    const auto wall = [](int id, double x0, double y0, double x1, double y1) {
        return R"({"id": )" + std::to_string(id) +
               R"(, "type": 0, "floor": 1, "props": {"Thickness": 240, "AxisOffset": 120, "BottomElev": 0, "TopElev": 3000, "Material": "砖", "InnerOuterFlag": 1}, "shape": {"kind": "line", "start": [)" +
               Num(x0) + ", " + Num(y0) + R"(], "end": [)" + Num(x1) + ", " + Num(y1) + "]}}";
    };
    return wall(1, 0, 0, 6000, 0) + "," + wall(2, 6000, 0, 6000, 4500) + "," + wall(3, 6000, 4500, 0, 4500) + "," +
           wall(4, 0, 4500, 0, 0);
}

// A finish (36) or dado (37) on Host along (x0,y0)-(x1,y1).
std::string Finish(int id, int type, int host, double x0, double y0, double x1, double y1, int innerOuter,
                   const std::string& props = R"("BottomElev": 0, "TopElev": 3000)")
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) + R"(, "floor": 1, "parent": )" +
           std::to_string(host) + R"(, "props": {"EDOPID": )" + std::to_string(host) +
           R"(, "Thickness": 20, "AxisOffset": 20, "InnerOuterFlag": )" + std::to_string(innerOuter) + ", " + props +
           R"(}, "shape": {"kind": "line", "start": [)" + Num(x0) + ", " + Num(y0) + R"(], "end": [)" + Num(x1) + ", " +
           Num(y1) + "]}}";
}

// The four inner wall-face finishes: 31 south, 32 east, 33 north, 34 west.
std::string Finishes(const std::string& northProps = R"("BottomElev": 0, "TopElev": 3000)")
{
    return Finish(31, 36, 1, 120, 120, 5880, 120, 0) + "," + Finish(32, 36, 2, 5880, 120, 5880, 4380, 0) + "," +
           Finish(33, 36, 3, 5880, 4380, 120, 4380, 0, northProps) + "," + Finish(34, 36, 4, 120, 4380, 120, 120, 0);
}

std::string Slab(double y1 = 4620)
{
    return R"({"id": 5, "type": 19, "floor": 1, "props": {"Thickness": 120, "TopElev": 3000, "IsFloorSlab": 0, "Material": "混凝土"}, "shape": {"kind": "face", "outline": )" +
           Rect(-120, -120, 6120, y1) + "}}";
}

std::string Ceiling()
{
    return R"({"id": 35, "type": 35, "floor": 1, "props": {"AboveFloorHeight": 2600, "TopElev": 2600},
        "shape": {"kind": "face", "outline": )" +
           Rect(0, 0, 6000, 4500) + "}}";
}

std::string Settings(const std::string& table, const std::vector<std::pair<std::string, int>>& keys)
{
    return IntegerSettingsTable(table, keys);
}

std::string WallFaceSettings(const std::vector<std::pair<std::string, int>>& keys)
{
    return Settings("QTKWallFaceFinishSettings", keys);
}

std::unique_ptr<TTestBuilding> Model(const std::string& elements, const std::string& settings = "",
                                     std::optional<TQTKRegionInfo> region = std::nullopt)
{
    auto building = TTestBuilding::FromText(
        R"({"databases": [{"name": "Business", "tables": []}, {"name": "NormCalcRule", "tables": [)" + settings +
        R"(]}], "project": {"Name": "P", "GroundElev": -0.45},
            "floors": [{"ID": 1, "Name": "F1", "StartFloorNo": 1, "StructuralElevation": 0.0, "Height": 3.0, "RegionID": 1}],
            "elements": [)" +
        elements + "]}");
    TQTKCalculationScopeOptions options;
    if (region)
        options.session.regions = {*region};
    building->Activate(std::move(options));
    return building;
}

template <class TKind>
double OriginalArea(const TTestBuilding& building, int id)
{
    TKind builder(RecordRef(building.Record(id)), building.Business(), building.RuleSet());
    TQTkFinishCalc calc;
    return builder.CalcOriginalQty(calc, true, 0, false);
}

Ref<IQTKWallAttachCalcEDO> Edo(const TTestBuilding& building, int id)
{
    auto edo = RefCast<IQTKWallAttachCalcEDO>(GetCalcEDO(building.Record(id), true));
    EXPECT_TRUE(edo) << id;
    return edo;
}

TEST(WallAttachEDOTest, FactoryMakesTheFinishAndDadoObjects)
{
    const auto building = Model(Walls() + "," + Finish(31, 36, 1, 120, 120, 5880, 120, 0) + "," +
                                Finish(51, 37, 1, 120, 120, 5880, 120, 0, R"("BottomElev": 0, "Height": 1200)"));
    const Ref<IQTKCalculatorEDO> finish = TQTKCalcEDOCreater::CreateCalcEDO(36, 0, building->DrawObj(31));
    const Ref<IQTKCalculatorEDO> dado = TQTKCalcEDOCreater::CreateCalcEDO(37, 0, building->DrawObj(51));
    EXPECT_NE(dynamic_cast<TQTKWallFaceFinishCalcEDO*>(finish.get()), nullptr);
    EXPECT_NE(dynamic_cast<TQTKDadoCalcEDO*>(dado.get()), nullptr);
    EXPECT_NE(RefCast<IQTKFaceFinishCalcEDO>(finish), nullptr);
}

TEST(WallAttachEDOTest, AFinishWithoutItsHostFailsNamingIt)
{
    const auto building = Model(Walls() + "," + R"({"id": 61, "type": 37, "floor": 1, "props": {"Thickness": 20,
        "BottomElev": 0, "Height": 1200}, "shape": {"kind": "line", "start": [120, 120], "end": [5880, 120]}})");
    try {
        GetCalcEDO(building->Record(61), true);
        ADD_FAILURE() << "no error for a dado without its host";
    } catch (const EQTKShapeLacking& e) {
        EXPECT_NE(std::string(e.what()).find("element 61"), std::string::npos) << e.what();
    }
}

// The south inner wall-face plastering (5760 long, 0 to 3000) of the room.
TEST(WallAttachEDOTest, InnerPlasteringOriginalShells)
{
    const std::string room = Walls() + "," + Finishes();
    const std::string dado = "," + Finish(51, 37, 1, 120, 120, 5880, 120, 0, R"("BottomElev": 0, "Height": 1200)");
    struct {
        const char* name;
        std::string elements, settings;
        int id;
        double area;
    } const cases[] = {
        {"no slab", room, "", 31, 5760.0 * 3000},
        // The slab the finish runs up into is part of the original shell.
        {"slab, south", room + "," + Slab(), "", 31, 5760.0 * 2880},
        {"slab, east", room + "," + Slab(), "", 32, 4260.0 * 2880},
        // The ceiling's own solid from 100 above it: 2700 up to 12600.
        {"hung ceiling, no slab, PT = BT = 1", room + "," + Ceiling(),
         WallFaceSettings(
             {{"WallFaceFinishPlasteringTopElevCalcMethod", 1}, {"WallFaceFinishBlockTopElevCalcMethod", 1}}),
         31, 5760.0 * 2700},
        // The gap from 150 above the ceiling to the slab (2750 to 3000), then the slab's 2880 to 3000.
        {"hung ceiling under the slab, PT = 5", room + "," + Slab() + "," + Ceiling(),
         WallFaceSettings({{"WallFaceFinishPlasteringTopElevCalcMethod", 5}}), 31, 5760.0 * 2750},
        {"hung ceiling under the slab, PT = 8: passed over", room + "," + Slab() + "," + Ceiling(),
         WallFaceSettings({{"WallFaceFinishPlasteringTopElevCalcMethod", 8}}), 31, 5760.0 * 3000},
        // The dado's plastering takes its band out of the wall-face plastering.
        {"dado 1200 on the south wall", room + "," + Slab() + dado, "", 31, 5760.0 * 2880 - 5760.0 * 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Model(c.elements, c.settings);
        EXPECT_NEAR(OriginalArea<TFinishInnerPlasteringOriginalQty>(*building, c.id), c.area, 1.0);
    }
    // The four faces under the slab.
    const auto building = Model(room + "," + Slab());
    double total = 0;
    for (int id : {31, 32, 33, 34})
        total += OriginalArea<TFinishInnerPlasteringOriginalQty>(*building, id);
    EXPECT_NEAR(total, 57'715'200.0, 4.0);
}

// Two finishes under one ceiling, only the south one under a slab (which
// covers the south half): each gets its own gap. The north one reaches 3500,
// so a gap that stopped at the south's slab would leave it 500 more.
TEST(WallAttachEDOTest, HungCeilingGapsDependOnTheSlabAbove)
{
    const auto building =
        Model(Walls() + "," + Finishes(R"("BottomElev": 0, "TopElev": 3500)") + "," + Slab(2000) + "," + Ceiling(),
              WallFaceSettings({{"WallFaceFinishPlasteringTopElevCalcMethod", 5}}));
    EXPECT_NEAR(OriginalArea<TFinishInnerPlasteringOriginalQty>(*building, 31), 5760.0 * 2750, 1.0);
    EXPECT_NEAR(OriginalArea<TFinishInnerPlasteringOriginalQty>(*building, 33), 5760.0 * 2750, 1.0);
}

// The highest the inner layers reach at a point under the ceiling (at 2600).
TEST(WallAttachEDOTest, TopLimitsUnderTheHungCeiling)
{
    struct {
        int method;
        double plastering;
    } const cases[] = {{2, 2790}, {0, 2590}, {5, 2740}, {1, 2690}, {8, CInf}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const auto building = Model(Walls() + "," + Finishes() + "," + Ceiling(),
                                    WallFaceSettings({{"WallFaceFinishPlasteringTopElevCalcMethod", c.method}}));
        const auto finish = Edo(*building, 31);
        EXPECT_EQ(finish->GetPlasteringTopElevLimitAt({3000, 130}), c.plastering);
        EXPECT_EQ(finish->GetBlockTopElevLimitAt({3000, 130}), 2590);
        // Outside the ceiling there is no limit.
        EXPECT_EQ(finish->GetPlasteringTopElevLimitAt({-3000, 130}), CInf);
    }
}

// What each layer deducts, by element kind, face and settings; the same on a
// fresh object and after its cache is freed. Outer finishes and dados have no top limit.
TEST(WallAttachEDOTest, DeductFlagsBySettings)
{
    struct TFlags {
        bool pd, ps, bd, bs, pSlab, bSlab;
    };
    struct {
        const char* name;
        int type, innerOuter;
        std::string settings;
        TFlags flags;
    } const cases[] = {
        {"inner wall face, no table", 36, 0, "", {true, false, true, false, true, true}},
        {"inner wall face, bottoms 1",
         36,
         0,
         WallFaceSettings(
             {{"WallFaceFinishPlasteringBottomElevCalcMethod", 1}, {"WallFaceFinishBlockBottomElevCalcMethod", 1}}),
         {true, true, true, true, true, true}},
        {"inner wall face, bottoms 2",
         36,
         0,
         WallFaceSettings(
             {{"WallFaceFinishPlasteringBottomElevCalcMethod", 2}, {"WallFaceFinishBlockBottomElevCalcMethod", 0}}),
         {true, false, true, false, true, true}},
        {"outer wall face, no table", 36, 1, "", {false, false, true, false, false, false}},
        {"outer wall face, OWP 0",
         36,
         1,
         WallFaceSettings({{"OutWallFaceFinishPlasteringCalcMethod", 0}}),
         {true, false, true, false, false, false}},
        {"outer wall face, OWP 1",
         36,
         1,
         WallFaceSettings({{"OutWallFaceFinishPlasteringCalcMethod", 1}}),
         {false, false, true, false, false, false}},
        {"outer wall face, OWP 2",
         36,
         1,
         WallFaceSettings({{"OutWallFaceFinishPlasteringCalcMethod", 2}}),
         {true, false, true, false, false, false}},
        {"inner dado, no table", 37, 0, "", {false, false, false, false, false, false}},
        {"inner dado, bottoms 0",
         37,
         0,
         Settings("QTKDadoFinishSettings",
                  {{"InnerDadoPlateringBottomElevCalcMethod", 0}, {"InnerDadoBlockBottomElevCalcMethod", 0}}),
         {false, true, false, true, false, false}},
        {"inner dado, bottoms 1 and 2",
         37,
         0,
         Settings("QTKDadoFinishSettings",
                  {{"InnerDadoPlateringBottomElevCalcMethod", 1}, {"InnerDadoBlockBottomElevCalcMethod", 2}}),
         {false, false, false, false, false, false}},
        {"outer dado, bottoms 0",
         37,
         1,
         Settings("QTKDadoFinishSettings",
                  {{"InnerDadoPlateringBottomElevCalcMethod", 0}, {"InnerDadoBlockBottomElevCalcMethod", 0}}),
         {false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double y = c.innerOuter == 0 ? 120 : -120;
        const auto building = Model(Walls() + "," +
                                        Finish(31, c.type, 1, 120, y, 5880, y, c.innerOuter,
                                               R"("BottomElev": 0, "TopElev": 3000, "Height": 1200)"),
                                    c.settings);
        const auto finish = Edo(*building, 31);
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(finish->IsPlasteringDeductDado(), c.flags.pd);
            EXPECT_EQ(finish->IsPlasteringDeductSkirt(), c.flags.ps);
            EXPECT_EQ(finish->IsBlockDeductDado(), c.flags.bd);
            EXPECT_EQ(finish->IsBlockDeductSkirt(), c.flags.bs);
            EXPECT_EQ(finish->IsPlasteringDeductSlabByFace(), c.flags.pSlab);
            EXPECT_EQ(finish->IsBlockDeductSlabByFace(), c.flags.bSlab);
            finish->FreeCalcCache();
        }
        if (c.type == 37 || c.innerOuter == 1) {
            EXPECT_EQ(finish->GetPlasteringTopElevLimitAt({3000, y}), CInf);
            EXPECT_EQ(finish->GetBlockTopElevLimitAt({3000, y}), CInf);
        }
        const TQTKWallAttachCalcEdoLimits* limits = finish->GetCalcLimits();
        ASSERT_NE(limits, nullptr);
        EXPECT_EQ(limits->PlasteringWindow, CInf);
        EXPECT_EQ(limits->BlockRibbonOpening, CInf);
    }
}

// An outer dado on the south wall's outside: the outer plastering takes it
// unless its method is 1.
TEST(WallAttachEDOTest, OuterPlasteringAndTheDado)
{
    const std::string elements = Walls() + "," + Finish(61, 36, 1, 0, -120, 6000, -120, 1) + "," +
                                 Finish(62, 37, 1, 0, -120, 6000, -120, 1, R"("BottomElev": 0, "Height": 1200)");
    double full = 0;
    for (int method : {1, 0, 2}) {
        SCOPED_TRACE(method);
        const auto building = Model(elements, WallFaceSettings({{"OutWallFaceFinishPlasteringCalcMethod", method}}));
        const double length = Edo(*building, 61)->GetFaceLine()->Length();
        const double area = OriginalArea<TFinishOutWallFacePlasteringOrigianlQty>(*building, 61);
        if (method == 1) {
            full = area;
            EXPECT_NEAR(full, length * 3000, 1.0);
        } else {
            EXPECT_NEAR(area, full - length * 1200, 1.0);
        }
    }
}

// A dado whose bottom slopes from 0 to 1000 over 3000 is 1500 high up the slope.
TEST(WallAttachEDOTest, DadoHeightAlongItsSlope)
{
    const auto building = Model(
        Walls() + "," +
        R"({"id": 51, "type": 37, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "Thickness": 20, "Height": 1500, "InnerOuterFlag": 0},
                 "shape": {"kind": "line", "start": [1000, 120], "end": [4000, 120], "startBottom": 0, "endBottom": 1000,
                 "startTop": 1500, "endTop": 2500}})");
    EXPECT_NEAR(GetDadoHeight(building->Record(51)), 1500 * std::sqrt(3000.0 * 3000 + 1000 * 1000) / 3000, 1e-6);
    EXPECT_NEAR(GetDadoHeight(building->Record(1)), 0, 1e-9);  // no "Height"
}

// An outer finish reaching 5 mm below its ground-floor wall, on the region's
// base at 0: with OWP 2 its bottom goes down to the ground (-450); in a
// region the host does not know it stays.
TEST(WallAttachEDOTest, OuterBottomAtTheGround)
{
    const std::string elements =
        Walls() + "," + Finish(61, 36, 1, 0, -120, 6000, -120, 1, R"("BottomElev": -5, "TopElev": 3000)");
    const std::string settings = WallFaceSettings({{"OutWallFaceFinishPlasteringCalcMethod", 2}});
    struct {
        const char* name;
        std::optional<TQTKRegionInfo> region;
        double bottom;
    } const cases[] = {
        {"region at 0", TQTKRegionInfo{1, true, 0.0}, -450},
        {"region at 1000", TQTKRegionInfo{1, true, 1000.0}, -5},
        {"an unknown region", std::nullopt, -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Model(elements, settings, c.region);
        EXPECT_TRUE(Edo(*building, 61)->IsBelowHostBottom());
        TFinishOutWallFacePlasteringOrigianlQty builder(RecordRef(building->Record(61)), building->Business(),
                                                        building->RuleSet());
        EXPECT_NEAR(builder.GetBottomElevAt({3000, -120}), c.bottom, CTol);
    }
}

// A skirting on a column: its band between the face line and its offset by
// the solid depth (100), from its bottom to its top.
TEST(WallAttachEDOTest, SkirtBandOnAColumn)
{
    class TSkirtEDO final : public TQTKAttachWallFaceEntBaseCalcEDO {
    public:
        using TQTKAttachWallFaceEntBaseCalcEDO::TQTKAttachWallFaceEntBaseCalcEDO;

    protected:
        TQTKElementTypeSet GetConnectElementTypes() override { return MakeElementTypeSet({38}); }
    };
    for (double height : {150.0, 0.0}) {
        SCOPED_TRACE(height);
        auto building = TTestBuilding::FromElements(
            R"([{"id": 2, "type": 25, "floor": 1, "props": {"Material": "混凝土"}, "shape": {"kind": "point",
                "insertPt": [200, 200], "size": [400, 400], "bottom": 0, "top": 3000}},
               {"id": 41, "type": 38, "floor": 1, "parent": 2, "props": {"Thickness": 10, "Height": )" +
            Num(height) + R"(}, "shape": {"kind": "line", "start": [0, -5], "end": [400, -5], "width": 10,
                "bottom": 0, "top": 150}}])");
        IQTKElementDrawObj* drawObj = building->DrawObj(41);
        drawObj->SetCalcEDO(Ref<IQTKCalculatorEDO>(new TSkirtEDO(0, drawObj)).get());
        building->Activate();
        TSkirtPlasteringOriginalQty builder(RecordRef(building->Record(41)), building->Business(),
                                            building->Business());
        const auto solid = builder.BuildOriginalPolyhedron();
        if (height == 0) {
            EXPECT_FALSE(solid->HasFaces());
            continue;
        }
        // Between the face line (y = -5, 400 long) and the band's middle line
        // (y = -10) run on by 100 at both ends (600 long) and moved 100 off
        // the column (y = -110): a trapezoid 105 deep.
        EXPECT_NEAR(solid->GetVolume(), (400.0 + 600) / 2 * 105 * 150, 1.0);
        EXPECT_NEAR(solid->GetBox().max.z, 150, CTol);
    }
}

TEST(WallAttachEDOTest, CutPlanesAndPolygons)
{
    const auto building = Model(Walls() + "," + Finishes());
    const auto finish = Edo(*building, 31);
    // Lines crossing or touching the host's side line (y = 120) have none.
    EXPECT_EQ(finish->GetStartCutPlane(TVRMCustomLine2d({1000, 0}, {1000, 300})), nullptr);
    EXPECT_EQ(finish->GetEndCutPlane(TVRMCustomLine2d({1000, 120}, {2000, 300})), nullptr);
    // A line in the reference direction (+x) and against it: the start plane stands at the run's start.
    const TVRMCustomLine2d along({1000, 300}, {2000, 300});
    for (const TVRMCustomLine2d& line : {along, along.Reversed()}) {
        const auto start = finish->GetStartCutPlane(line);
        const auto end = finish->GetEndCutPlane(line);
        ASSERT_NE(start, nullptr);
        ASSERT_NE(end, nullptr);
        EXPECT_NEAR(start->GetDistance({1000, 300, 0}), 0, CTol);
        EXPECT_NEAR(end->GetDistance({2000, 300, 0}), 0, CTol);
        EXPECT_NEAR(start->GetNormal().z, 0, 1e-12);
    }
    // The offset variants move half the finish's thickness (10) to the left of
    // the run, and without the at-end flag 10 along it.
    const auto atEnd = finish->GetStartOffsetCutPlane(along, true);
    const auto inside = finish->GetStartOffsetCutPlane(along, false);
    EXPECT_NEAR(atEnd->GetDistance({1000, 310, 0}), 0, CTol);
    EXPECT_NEAR(inside->GetDistance({1010, 310, 0}), 0, CTol);
    EXPECT_NEAR(finish->GetEndOffsetCutPlane(along, true)->GetDistance({2000, 310, 0}), 0, CTol);

    // A face polygon for an element is new on every call; the one on the host is kept.
    const Ref<IQTKSectionPoly> a = finish->GetPlasteringOriginalPolygon(building->Record(1));
    const Ref<IQTKSectionPoly> b = finish->GetPlasteringOriginalPolygon(building->Record(1));
    EXPECT_NE(a.get(), b.get());
    EXPECT_NEAR(std::abs(a->GetPolygon()->Area()), 5760.0 * 3000, CTol);
    EXPECT_EQ(finish->GetPlasteringOriginalPolygon(nullptr).get(), finish->GetPlasteringOriginalPolygon(nullptr).get());
}

// The sample's finishes stand on their walls.
TEST(WallAttachEDOTest, SampleFinishOnItsWall)
{
    const auto building = TTestBuilding::FromFile(std::string(QTK_SOURCE_ROOT) + "examples/building.json");
    building->Activate();
    const auto finish = Edo(*building, 1031);
    EXPECT_EQ(finish->GetHostRecord()->GetID(), 1014);
    EXPECT_TRUE(dynamic_cast<TQTKWallAttachCalcEDO*>(finish.get())->IsInner());
    const TVRMCustomLine2d face = *finish->GetFaceLine();
    EXPECT_NEAR(face.Length(), 4260, CTol);
    EXPECT_NEAR(face.StartPt().y, 120, CTol);
}

}  // namespace
