// The original finish shell of a wall-face finish: length × height along its
// face line, the wraps round free wall ends, the trimming where top and
// bottom meet, the shells by the host's middle and axis lines, the walls
// taken off at the face, the planes, face polygon and original solid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKAttachWallFaceEntBaseCalcEDO.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKFinishPolyAndShellBuilder.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr double CTol = 1e-3;

// A wall-face finish as its family will make it; a test may fix what the
// host settings or the neighbours would decide.
class TTestFinishEDO final : public TQTKAttachWallFaceEntBaseCalcEDO {
public:
    using TQTKAttachWallFaceEntBaseCalcEDO::TQTKAttachWallFaceEntBaseCalcEDO;

    bool IsBlockConsiderInsulatingLayer() override { return considerLayer; }
    double GetHostInsulatingLayerThickness() override
    {
        return layerThickness ? *layerThickness : TQTKAttachWallFaceEntBaseCalcEDO::GetHostInsulatingLayerThickness();
    }
    int GetHostFillWallOverlayKind() override
    {
        return overlayKind ? *overlayKind : TQTKAttachWallFaceEntBaseCalcEDO::GetHostFillWallOverlayKind();
    }
    bool IsStartAtFreeWallEnd() override
    {
        return startFree ? *startFree : TQTKAttachWallFaceEntBaseCalcEDO::IsStartAtFreeWallEnd();
    }
    bool IsEndAtFreeWallEnd() override
    {
        return endFree ? *endFree : TQTKAttachWallFaceEntBaseCalcEDO::IsEndAtFreeWallEnd();
    }

    bool considerLayer = false;
    std::optional<double> layerThickness;
    std::optional<int> overlayKind;
    std::optional<bool> startFree, endFree;

protected:
    TQTKElementTypeSet GetConnectElementTypes() override { return MakeElementTypeSet({36}); }
};

// The block layer of the same finish.
class TBlockBuilder : public TRoomFinishOriginalQty {
public:
    using TRoomFinishOriginalQty::TRoomFinishOriginalQty;
    bool IsBlock() const override { return true; }
};

std::string Num(double v)
{
    return std::to_string(v);
}

// A wall (type 0, centred) along (x0,y0)-(x1,y1) with extra properties.
std::string Wall(int id, double x0, double y0, double x1, double y1, double thickness, const std::string& extra = "",
                 double bottom = 0, double top = 3000)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 0, "floor": 1, "props": {"Thickness": )" + Num(thickness) +
           R"(, "Material": "砖")" + extra + R"(}, "shape": {"kind": "line", "start": [)" + Num(x0) + ", " + Num(y0) +
           R"(], "end": [)" + Num(x1) + ", " + Num(y1) + R"(], "bottom": )" + Num(bottom) + R"(, "top": )" + Num(top) +
           "}}";
}

// A wall-face finish 20 thick on Parent along (x0,y)-(x1,y), elevations by shape fields.
std::string Finish(int id, int parent, double x0, double x1, double y, const std::string& elevations)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 36, "floor": 1, "parent": )" + std::to_string(parent) +
           R"(, "props": {"Thickness": 20, "EDOPID": )" + std::to_string(parent) +
           R"(}, "shape": {"kind": "line", "start": [)" + Num(x0) + ", " + Num(y) + "], \"end\": [" + Num(x1) + ", " +
           Num(y) + R"(], "width": 20, )" + elevations + "}}";
}

constexpr const char* CLevel = R"("bottom": 0, "top": 3000)";

class TFinishBuilderTest : public ::testing::Test {
protected:
    void LoadBuilding(std::unique_ptr<TTestBuilding> building, std::initializer_list<int> finishes)
    {
        building_ = std::move(building);
        for (int id : finishes) {
            IQTKElementDrawObj* drawObj = building_->DrawObj(id);
            auto* edo = new TTestFinishEDO(0, drawObj);
            drawObj->SetCalcEDO(Ref<IQTKCalculatorEDO>(edo).get());
            edos_[id] = edo;
        }
    }
    void Load(const std::string& elements, std::initializer_list<int> finishes)
    {
        LoadBuilding(TTestBuilding::FromElements("[" + elements + "]"), finishes);
    }
    void Activate() { building_->Activate(); }
    TTestFinishEDO& Edo(int id) { return *edos_.at(id); }
    template <class T = TRoomFinishOriginalQty>
    std::unique_ptr<T> Builder(int id) const
    {
        return std::make_unique<T>(RecordRef(building_->Record(id)), building_->Business(), building_->Business());
    }
    template <class T = TRoomFinishOriginalQty>
    double Area(int id, int shellKind = 0)
    {
        TQTkFinishCalc calc;
        const double area = Builder<T>(id)->CalcOriginalQty(calc, true, shellKind, false);
        EXPECT_NEAR(calc.mainShell->GetArea(), area, CTol);
        return area;
    }

    std::unique_ptr<TTestBuilding> building_;
    std::map<int, TTestFinishEDO*> edos_;
};

// The room fixture: finish 31 on the inner face of the south wall between
// the inner corners (5760 long), 0 to 3000.
TEST_F(TFinishBuilderTest, LevelPlasteringOfTheRoomsSouthWall)
{
    LoadBuilding(TTestBuilding::FromFile("finish/room.json"), {31, 32, 33, 34});
    Activate();
    // The east and west walls touch the face only at its ends: they take nothing.
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        EXPECT_NEAR(Area(31, kind), 5760.0 * 3000, CTol);
    }
    EXPECT_NEAR(Area(32), 4260.0 * 3000, CTol);
}

// Wall 1 is free at its start (x = 0) and joined by wall 2 at its end; the
// finish's face and calc lines run 5000 from the free end to the corner.
TEST_F(TFinishBuilderTest, FreeWallEndWrapsRoundHalfTheWall)
{
    const std::string walls = Wall(1, 0, 0, 5120, 0, 240) + "," + Wall(2, 5120, 0, 5120, 3000, 240) + ",";
    struct {
        const char* name;
        bool block;
        bool considerLayer;
        int overlayKind;
        double area;
    } const cases[] = {
        {"plastering: 0.1 beyond the end, face line to middle", false, false, 1, 5000.0 * 3000 + 120.0 * 3000},
        {"block: the line runs on by h = 10, the end face by 10 more", true, false, 1, 5010.0 * 3000 + 130.0 * 3000},
        {"block outside a 50 insulating layer", true, true, 1, 5010.0 * 3000 + 180.0 * 3000},
        {"block on a fill wall overlaid by a parallel element", true, false, 2, 5000.0 * 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(walls + Finish(10, 1, 0, 5000, 120, CLevel), {10});
        Edo(10).considerLayer = c.considerLayer;
        Edo(10).layerThickness = 50.0;
        if (!c.considerLayer)
            Edo(10).layerThickness.reset();
        Edo(10).overlayKind = c.overlayKind;
        Activate();
        EXPECT_TRUE(Edo(10).IsStartAtFreeWallEnd());
        EXPECT_FALSE(Edo(10).IsEndAtFreeWallEnd());
        EXPECT_NEAR(Edo(10).GetFaceLine()->Length(), 5000, CTol);
        EXPECT_NEAR(c.block ? Area<TBlockBuilder>(10) : Area(10), c.area, CTol);
    }
}

// Elevations a model cannot hold (its reader refuses a top under the bottom;
// a kind's own elevations can give one): over x 0..4000 the top falls from
// 3000 to 1000 while the bottom rises from 0 to 2000, held at the ends.
template <class TBase>
class TCrossingBuilder final : public TBase {
public:
    using TBase::TBase;
    double GetTopElevAt(const TVRMPoint2d& p) override { return top0 + (top1 - top0) * At(p); }
    double GetBottomElevAt(const TVRMPoint2d& p) override { return bottom0 + (bottom1 - bottom0) * At(p); }
    double top0 = 3000, top1 = 1000, bottom0 = 0, bottom1 = 2000;

private:
    static double At(const TVRMPoint2d& p) { return std::clamp(p.x / 4000, 0.0, 1.0); }
};

// Top and bottom meet at 3000.
TEST_F(TFinishBuilderTest, ShellLineStopsWhereTopMeetsBottom)
{
    const std::string elements = Wall(1, 0, 0, 4000, 0, 240) + "," + Finish(10, 1, 0, 4000, 120, CLevel);
    Load(elements, {10});
    Edo(10).startFree = false;
    Edo(10).endFree = false;
    Activate();
    const auto builder = Builder<TCrossingBuilder<TRoomFinishOriginalQty>>(10);
    EXPECT_NEAR(builder->GetShellLine().StartPt().x, 0, CTol);
    EXPECT_NEAR(builder->GetShellLine().EndPt().x, 3000, CTol);
    TQTkFinishCalc calc;
    EXPECT_NEAR(builder->CalcOriginalQty(calc, true, 0, false), 3000.0 * 3000 / 2, CTol);
    // The bottom plane rises along the line: square to the slope, pointing down and back.
    const auto bottom = builder->BuildBottomPlane();
    const TVRMVector3d n = bottom->GetNormal();
    EXPECT_NEAR(n.x / n.z, -0.5, 1e-9);
    EXPECT_NEAR(n.y, 0, 1e-9);
    EXPECT_LT(n.z, 0);
    EXPECT_NEAR(builder->GetBottomElevOnShellLine({1500, 120}), 750, CTol);

    // The block layer with a free start: the run from -10 (elevations held at
    // the start's) ends where it meets, measured from the line's start: at
    // -10 + 4010 - 4010 x 1000 / 4000 = 2997.5, not 3007.5.
    Load(elements, {10});
    Edo(10).startFree = true;
    Edo(10).endFree = false;
    Activate();
    const auto block = Builder<TCrossingBuilder<TBlockBuilder>>(10);
    EXPECT_NEAR(block->GetShellLine().StartPt().x, -10, CTol);
    EXPECT_NEAR(block->GetShellLine().EndPt().x, 2997.5, CTol);

    // Top under bottom at both ends: no solid, and no failure.
    const auto under = Builder<TCrossingBuilder<TRoomFinishOriginalQty>>(10);
    under->top0 = under->top1 = 0;
    under->bottom0 = under->bottom1 = 3000;
    EXPECT_FALSE(under->BuildOriginalPolyhedron()->HasFaces());
    EXPECT_FALSE(under->BuildShell()->HasFaces());
}

TEST_F(TFinishBuilderTest, HeightOfAMillimetreOrLessGivesNoShell)
{
    Load(Wall(1, 0, 0, 4000, 0, 240) + "," + Finish(10, 1, 0, 4000, 120, R"("bottom": 0, "top": 1)"), {10});
    Activate();
    EXPECT_EQ(Area(10), 0.0);
    EXPECT_FALSE(Builder(10)->BuildShell()->HasFaces());
}

// On a column the host-line kinds fall back to the finish's own face line.
TEST_F(TFinishBuilderTest, ColumnHostFallsBackToTheOwnLine)
{
    Load(R"({"id": 2, "type": 25, "floor": 1, "props": {"Material": "混凝土"}, "shape": {"kind": "point",
        "insertPt": [200, 200], "size": [400, 400], "bottom": 0, "top": 3000}},)" +
             Finish(10, 2, 0, 400, -10, CLevel),
         {10});
    Activate();
    auto builder = Builder(10);
    EXPECT_EQ(builder->BuildShellByHostMiddleLine(), nullptr);
    EXPECT_EQ(builder->BuildShellByHostAxisLine(), nullptr);
    for (int kind : {0, 1, 2})
        EXPECT_NEAR(Area(10, kind), 400.0 * 3000, CTol) << kind;
    // The solid on a column: max(Thickness, 100) deep, the plastering on one side of the line.
    EXPECT_NEAR(builder->GetSolidDepth(), 100, CTol);
    EXPECT_NEAR(builder->BuildOriginalPolyhedron()->GetVolume(), 400.0 * 100 * 3000, 1.0);
}

// An arc wall of radius 5000 (a quarter circle) with a finish on its inner
// face (radius 4880): by the host axis line the face is as long as the
// host's axis arc, centred on the finish's arc.
TEST_F(TFinishBuilderTest, ByHostAxisLineOnAnArcWall)
{
    const double r = 5000, f = 4880, h = std::sqrt(0.5);
    const std::string wall = R"({"id": 1, "type": 0, "floor": 1, "props": {"Thickness": 240, "Material": "砖"},
        "shape": {"kind": "line", "start": [5000, 0], "end": [0, 5000], "mid": [)" +
                             Num(r * h) + ", " + Num(r * h) + R"(], "bottom": 0, "top": 3000}})";
    const std::string finish = R"({"id": 10, "type": 36, "floor": 1, "parent": 1, "props": {"Thickness": 20},
        "shape": {"kind": "line", "start": [4880, 0], "end": [0, 4880], "mid": [)" +
                               Num(f * h) + ", " + Num(f * h) + R"(], "width": 20, "bottom": 0, "top": 3000}})";
    Load(wall + "," + finish, {10});
    Activate();
    auto builder = Builder(10);
    const auto calc = builder->BuildShellByHostAxisLine();
    ASSERT_NE(calc, nullptr);
    EXPECT_NEAR(calc->GetArea() / 3000, r * CVRMPi / 2, r * CVRMPi / 2 * 1e-5);
}

TEST_F(TFinishBuilderTest, LevelPlanesAndFacePolygon)
{
    LoadBuilding(TTestBuilding::FromFile("finish/room.json"), {31, 32, 33, 34});
    Activate();
    auto builder = Builder(31);
    const auto bottom = builder->BuildBottomPlane();
    EXPECT_NEAR(bottom->GetNormal().z, -1, 1e-12);
    EXPECT_NEAR(bottom->GetDistance({3000, 120, 0}), 0, CTol);
    const auto top = builder->BuildTopPlane();
    EXPECT_NEAR(top->GetNormal().z, 1, 1e-12);
    EXPECT_NEAR(top->GetDistance({3000, 120, 3000}), 0, CTol);
    // In the south wall's elevation plane: 5760 along its middle line, 3000 high.
    const auto polygon = builder->BuildFacePolygon(nullptr);
    ASSERT_NE(polygon, nullptr);
    EXPECT_NEAR(std::abs(polygon->Area()), 5760.0 * 3000, CTol);
    EXPECT_EQ(builder->BuildFacePolygon(building_->Record(5)), nullptr);  // a slab has no middle line
}

TEST_F(TFinishBuilderTest, OriginalSolidDepthAndEnds)
{
    LoadBuilding(TTestBuilding::FromFile("finish/room.json"), {31, 32, 33, 34});
    Activate();
    auto builder = Builder(31);
    // max(100 x 20, 1000) deep. The finishes at the corners turn: both ends
    // run on by 1000.
    EXPECT_NEAR(builder->GetSolidDepth(), 2000, CTol);
    const TVRMBox3d box = builder->BuildOriginalPolyhedron()->GetBox();
    EXPECT_NEAR(box.max.z - box.min.z, 3000, CTol);
    EXPECT_NEAR(box.max.y - box.min.y, 2000, CTol);
    const double length = box.max.x - box.min.x;
    EXPECT_NEAR(length, builder->GetSolidLine().Length() + 2000, CTol);
}

// Walls standing at the face of the south wall (y = 120, x 120..5880).
TEST_F(TFinishBuilderTest, HostWallsTakenOffAtTheFace)
{
    const std::string room = Wall(1, 0, 0, 6000, 0, 240) + "," + Wall(2, 6000, 0, 6000, 4500, 240) + "," +
                             Wall(4, 0, 4500, 0, 0, 240) + "," + Finish(10, 1, 120, 5880, 120, CLevel);
    const double full = 5760.0 * 3000;
    struct {
        const char* name;
        std::string wall;
        bool subtractPartitionWalls;
        double removed;
    } const cases[] = {
        {"a wall across the face", Wall(3, 3000, 0, 3000, 4500, 240), true, 240.0 * 3000},
        {"a virtual wall", Wall(3, 3000, 0, 3000, 4500, 240, R"(, "Type": 255)"), true, 0},
        {"a partition wall, subtracted", Wall(3, 3000, 0, 3000, 4500, 240, R"(, "Type": 254)"), true, 240.0 * 3000},
        {"a partition wall, kept", Wall(3, 3000, 0, 3000, 4500, 240, R"(, "Type": 254)"), false, 0},
        // A parallel wall standing against the face: the band on its middle
        // line, its thickness and the finish's wide, takes what it covers.
        {"a parallel wall against the face", Wall(3, 1000, 240, 2000, 240, 240), true, 1000.0 * 3000},
        {"a parallel wall above the host", Wall(3, 1000, 240, 2000, 240, 240, "", 3500, 6000), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(room + "," + c.wall, {10});
        Activate();
        TQTkFinishCalc calc;
        EXPECT_NEAR(Builder(10)->CalcOriginalQty(calc, c.subtractPartitionWalls, 0, false), full - c.removed, CTol);
    }
}

TEST_F(TFinishBuilderTest, NilArgumentsAreRefused)
{
    LoadBuilding(TTestBuilding::FromFile("finish/room.json"), {31});
    Activate();
    const RecordRef record(building_->Record(31));
    const TableSourceRef tables = building_->Business();
    EXPECT_ANY_THROW(TRoomFinishOriginalQty(nullptr, tables, tables));
    EXPECT_ANY_THROW(TRoomFinishOriginalQty(record, nullptr, tables));
    EXPECT_ANY_THROW(TRoomFinishOriginalQty(record, tables, nullptr));

    // A face polygon without a reference is laid along the host: a finish without one has none.
    Load(R"({"id": 10, "type": 36, "floor": 1, "props": {"Thickness": 20}, "shape": {"kind": "line",
        "start": [0, 0], "end": [1000, 0], "bottom": 0, "top": 3000}})",
         {});
    Activate();
    EXPECT_ANY_THROW(Builder(10)->BuildFacePolygon(nullptr));
}

}  // namespace
