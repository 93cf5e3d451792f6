// Element objects of pits and excavations: the bottom outline with its
// working face, slope widths, the dug solid and its three earth layers, the
// shells and volume calculators the earthwork rules share, the settings
// switches and the original-quantity details.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKPitEarthCalcEDO.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonEarthwork.h"
#include "Calculator/Common/QTKCalculatorExprEarthwork.h"
#include "Calculator/Common/QTKEarthworkCalcEDOIntf.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXTable.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/QTKSlopeEarthPolyBuilder.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Support/ModelTextTest.h"

namespace {

struct TSwitches {
    int pitFace = 1, pitSlope = 1, excavationFace = 1, excavationSlope = 1;
};

// The pit of the bill's first line: 2000 x 3000 centred on the origin, dug
// from 0 down to -1500, a 300 working face and slopes of 1 : 0.33.
std::string TitlePit(int id = 1, const std::string& moreProps = "", double bottom = -1500)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 42, "floor": 1, "props": {"BottomElev": )" + Num(bottom) +
           R"(, "TopElev": 0, "WorkingFaceWidth": 300, "SlopeFactor": 0.33)" + moreProps +
           R"(}, "shape": {"kind": "point", "insertPt": [0, 0], "size": [2000, 3000], "bottom": )" + Num(bottom) +
           R"(, "top": 0}})";
}

// An excavation over Outline (rings), level at -Depth, dug to 0.
std::string Excavation(int id, const std::string& outline, const std::string& props, const std::string& more = "",
                       double depth = 1500)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 40, "floor": 1, "props": {"BottomElev": )" + Num(-depth) +
           props + R"(}, "shape": {"kind": "face", "outline": )" + outline +
           R"(, "elevation": {"kind": "level", "elev": )" + Num(-depth) + R"(}, "depth": )" + Num(depth) + more + "}}";
}

class TEarthworkTest : public TModelTextTest {
protected:
    void Load(const std::string& elements, const TSwitches& s = {}, const std::string& project = "")
    {
        const std::string row = R"({"PitEarthWorkWorkingFaceCalcMethod": )" + std::to_string(s.pitFace) +
                                R"(, "PitEarthSlopeCalcMethod": )" + std::to_string(s.pitSlope) +
                                R"(, "ExcavatedEarthWorkWorkingFaceCalcMethod": )" + std::to_string(s.excavationFace) +
                                R"(, "ExcavateEarthSlopeCalcMethod": )" + std::to_string(s.excavationSlope) + "}";
        const std::string text =
            R"({"project": {"Name": "p")" + project +
            R"(}, "floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0, "Height": 3.0, "RegionID": 1,
                "FirstFloorFlag": true}],
            "databases": [{"name": "NormCalcRule", "tables": [{"name": "EarthworkCalcSetting", "fields": [
              {"name": "PitEarthWorkWorkingFaceCalcMethod", "type": "integer"},
              {"name": "PitEarthSlopeCalcMethod", "type": "integer"},
              {"name": "ExcavatedEarthWorkWorkingFaceCalcMethod", "type": "integer"},
              {"name": "ExcavateEarthSlopeCalcMethod", "type": "integer"}], "rows": [)" +
            row + R"(]}]}], "elements": [)" + elements + "]}";
        LoadModel(text);
    }
    // The element's object as the take-off leaves it: built again as the settings say.
    Ref<TQTKPitEarthCalcEDO> Pit(int id, bool update = true) const
    {
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(Record(id), true);
        auto* pit = dynamic_cast<TQTKPitEarthCalcEDO*>(edo.get());
        EXPECT_TRUE(pit) << "element " << id;
        if (pit && update)
            pit->UpdateByCalcSetting();
        return Ref<TQTKPitEarthCalcEDO>(pit);
    }
};

TVRMBox2d Box(const TVRMMultiPolygon2d* polygon)
{
    return polygon->Box();
}

double Width(const TVRMBox2d& box)
{
    return box.max.x - box.min.x;
}

double Depth(const TVRMBox2d& box)
{
    return box.max.y - box.min.y;
}

// ---------------------------------------------------------------------------
// The pit of the title, switches on, no frozen or wet earth.

TEST_F(TEarthworkTest, TitlePitIsThePrismoidOnPaper)
{
    Load(TitlePit());
    const Ref<TQTKPitEarthCalcEDO> pit = Pit(1);
    ASSERT_TRUE(pit);
    EXPECT_TRUE(Supports<IQTKPitEarthCalcEDO>(pit.get()));
    EXPECT_FALSE(Supports<IQTKExcavatedEarthCalcEDO>(pit.get()));
    EXPECT_DOUBLE_EQ(pit->GetDepth(), 1500);
    EXPECT_DOUBLE_EQ(pit->GetCutDepth(), 1500);

    const TVRMBox2d bottom = Box(pit->GetBottomPolygon());
    EXPECT_NEAR(Width(bottom), 2600, 1e-6);
    EXPECT_NEAR(Depth(bottom), 3600, 1e-6);
    EXPECT_NEAR(pit->GetBottomPolygon()->Area(), 9'360'000, 1e-3);
    EXPECT_EQ(pit->GetEdgeMap(), (std::vector<std::vector<int>>{{0, 1, 2, 3}}));

    std::vector<double> widths;
    pit->CalcSlopeWidths(widths, 1500);
    EXPECT_EQ(widths.size(), 4u);
    for (double w : widths)
        EXPECT_NEAR(w, 495, 1e-9);
    pit->GetSlopeWidths(widths, 750);
    ASSERT_EQ(widths.size(), 4u);
    for (double w : widths)
        EXPECT_NEAR(w, 247.5, 1e-9);

    pit->CalcSlopeWidths(widths, 1500);
    EXPECT_NEAR(GetEarthPolygonOffsetArea(Record(1), widths), 3590.0 * 4590, 1e-3);
    pit->CalcSlopeWidths(widths, 750);
    EXPECT_NEAR(GetEarthPolygonOffsetArea(Record(1), widths), 3095.0 * 4095, 1e-3);

    const double formula = 1500.0 * (9'360'000 + 16'478'100 + 50'696'100) / 6;
    EXPECT_NEAR(formula, 19'133'550'000, 1e-3);
    EXPECT_NEAR(pit->GetFactSolid()->GetVolume(), formula, 1);
    const auto earth = pit->GetEarthSolidCalc();
    EXPECT_NEAR(earth->GetVolume(), formula, 1);
    EXPECT_NEAR(earth->GetFactor(), 1.0, 1e-9);
    EXPECT_NEAR(pit->GetTotalSolidCalc()->GetVolume(), formula, 1);
    EXPECT_EQ(pit->GetFrozenSolidCalc()->GetVolume(), 0);
    EXPECT_EQ(pit->GetWetSolidCalc()->GetVolume(), 0);
    EXPECT_FALSE(pit->GetFrozenSolid()->HasFaces());
    EXPECT_FALSE(pit->GetWetSolid()->HasFaces());

    const double slant = std::sqrt(1500.0 * 1500 + 495.0 * 495);
    EXPECT_NEAR(pit->GetSideShell()->GetArea(), slant * (12'400 + 16'360) / 2, 0.05);
    EXPECT_NEAR(pit->GetSideShell()->GetArea(), 22'714'142.0, 0.05);
    EXPECT_NEAR(pit->GetBottomShell()->GetArea(), 9'360'000, 1e-3);
    EXPECT_NEAR(pit->GetLaggingBoardShell()->GetArea(), 0, 1e-6);
    EXPECT_NEAR(pit->GetErectSolid()->GetVolume(), 2600.0 * 3600 * 1500, 1);
}

// The switches as the settings give them, after the take-off's update.
struct TSwitchCase {
    const char* name;
    int face, slope;
    double fact, erect, lagging, side;
    bool edgeMap;
};

TEST_F(TEarthworkTest, SettingsSwitches)
{
    const TSwitchCase cases[] = {
        {"both on", 1, 1, 19'133'550'000, 14'040'000'000, 0, 22'714'142.0, true},
        {"slope off", 1, 0, 14'040'000'000, 14'040'000'000, 18'600'000, 18'600'000, true},
        {"both off", 0, 0, 9'000'000'000, 9'000'000'000, 15'000'000, 15'000'000, false},
        {"slope only", 0, 1, 0, 9'000'000'000, 0, 0, false},
    };
    for (const TSwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSwitches s;
        s.pitFace = c.face;
        s.pitSlope = c.slope;
        Load(TitlePit(), s);
        const Ref<TQTKPitEarthCalcEDO> pit = Pit(1);
        EXPECT_EQ(pit->HasWorkingFace(), c.face == 1);
        EXPECT_EQ(pit->HasSlope(), c.slope == 1);
        if (c.fact > 0) {
            EXPECT_NEAR(pit->GetFactSolid()->GetVolume(), c.fact, 1);
        }
        EXPECT_NEAR(pit->GetErectSolid()->GetVolume(), c.erect, 1);
        EXPECT_NEAR(pit->GetLaggingBoardShell()->GetArea(), c.lagging, 0.05);
        if (c.side > 0) {
            EXPECT_NEAR(pit->GetSideShell()->GetArea(), c.side, 0.05);
        }
        EXPECT_EQ(!pit->GetEdgeMap().empty(), c.edgeMap);
        if (!c.edgeMap) {
            EXPECT_NEAR(pit->GetBottomPolygon()->Area(), 6'000'000, 1e-3);
        }
        std::vector<double> widths;
        pit->CalcSlopeWidths(widths, 1500);
        for (double w : widths)
            EXPECT_NEAR(w, c.slope == 1 ? 495 : 0, 1e-9);
        TearDown();
    }
}

// Built before the update the object counts working face and slopes whatever
// the settings say; the update brings the settings in, and the original solid
// becomes the outline with upright sides while the relation solid keeps both.
TEST_F(TEarthworkTest, UpdateByCalcSettingReplacesTheOriginalSolid)
{
    TSwitches s;
    s.pitFace = s.pitSlope = 0;
    Load(TitlePit(), s);
    const Ref<TQTKPitEarthCalcEDO> pit = Pit(1, false);
    EXPECT_NEAR(pit->GetOriginalPolyhedron()->GetVolume(), 19'133'550'000, 1);
    EXPECT_NEAR(pit->GetBottomPolygon()->Area(), 9'360'000, 1e-3);
    pit->UpdateByCalcSetting();
    EXPECT_NEAR(pit->GetOriginalPolyhedron()->GetVolume(), 9e9, 1);
    EXPECT_NEAR(pit->GetRelationPolyhedronIntf()->GetPolyhedron()->GetVolume(), 19'133'550'000, 1);
    EXPECT_NEAR(pit->GetBottomPolygon()->Area(), 6'000'000, 1e-3);
    EXPECT_TRUE(pit->GetEdgeMap().empty());
    EXPECT_NEAR(pit->GetFactSolid()->GetVolume(), 9e9, 1);
}

// Calculators made before the update would keep the old switches: it frees them.
TEST_F(TEarthworkTest, UpdateByCalcSettingFreesTheCalculators)
{
    Load(TitlePit());
    const Ref<TQTKPitEarthCalcEDO> pit = Pit(1);
    const auto before = pit->GetEarthSolidCalc();
    pit->UpdateByCalcSetting();
    EXPECT_NE(pit->GetEarthSolidCalc(), before);
}

// A working face of 0 widens nothing: the outline itself, each edge on its own.
TEST_F(TEarthworkTest, ZeroWorkingFaceMapsEveryEdgeToItself)
{
    Load(TitlePit(1, R"(, "WorkingFaceWidth": 0)"));
    const Ref<TQTKPitEarthCalcEDO> pit = Pit(1);
    EXPECT_NEAR(pit->GetBottomPolygon()->Area(), 6'000'000, 1e-3);
    EXPECT_EQ(pit->GetEdgeMap(), (std::vector<std::vector<int>>{{0, 1, 2, 3}}));
}

// Each quantity subtracts from a lagging-board shell of its own; the volume
// calculators stay for the element's other quantities.
TEST_F(TEarthworkTest, ClearQtyItemsForgetsTheLaggingBoardsOnly)
{
    TSwitches s;
    s.pitSlope = 0;
    Load(TitlePit(), s);
    const Ref<TQTKPitEarthCalcEDO> pit = Pit(1);
    const auto lagging = pit->GetLaggingBoardShell();
    const auto earth = pit->GetEarthSolidCalc();
    const auto side = pit->GetSideShell();
    pit->ClearQtyItems();
    EXPECT_NE(pit->GetLaggingBoardShell(), lagging);
    EXPECT_EQ(pit->GetEarthSolidCalc(), earth);
    EXPECT_EQ(pit->GetSideShell(), side);
    EXPECT_NEAR(lagging->GetArea(), 18'600'000, 0.05);
}

// ---------------------------------------------------------------------------
// Layers

struct TLayerCase {
    const char* name;
    double frozen, wet;
    double cut, earth, wetVolume, frozenVolume;
};

TEST_F(TEarthworkTest, Layers)
{
    const TLayerCase cases[] = {
        {"frozen 300", 300, 0, 1200, 14'429'145'600, 0, 4'469'299'200},
        {"frozen 300, wet 200", 300, 200, 1000, 11'551'200'000, 2'877'945'600, 4'469'299'200},
    };
    for (const TLayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(TitlePit(1, R"(, "FrozenEarthThickness": )" + Num(c.frozen) + R"(, "WetEarthThickness": )" + Num(c.wet)));
        const Ref<TQTKPitEarthCalcEDO> pit = Pit(1);
        EXPECT_DOUBLE_EQ(pit->GetCutDepth(), c.cut);
        EXPECT_NEAR(pit->GetEarthSolidCalc()->GetVolume(), c.earth, 1);
        EXPECT_NEAR(pit->GetWetSolidCalc()->GetVolume(), c.wetVolume, 1);
        EXPECT_NEAR(pit->GetFrozenSolidCalc()->GetVolume(), c.frozenVolume, 1);
        EXPECT_NEAR(pit->GetFrozenSolid()->GetVolume(), 3392.0 * 4392 * 300, 1);
        EXPECT_NEAR(pit->GetTotalSolidCalc()->GetVolume(), c.earth + c.wetVolume + c.frozenVolume, 2);
        EXPECT_NEAR(pit->GetFactSolid()->GetVolume(), c.earth + c.wetVolume + c.frozenVolume, 2);
        TearDown();
    }
}

// Frozen and wet earth deeper than the pit: no ordinary earth, the wet layer
// from the bottom, the frozen layer above it up to the top.
TEST_F(TEarthworkTest, LayersDeeperThanThePit)
{
    Load(TitlePit(1, R"(, "FrozenEarthThickness": 1000, "WetEarthThickness": 800)") + ", " +
         TitlePit(2, R"(, "FrozenEarthThickness": 1500, "WetEarthThickness": 0)"));
    const Ref<TQTKPitEarthCalcEDO> pit = Pit(1);
    EXPECT_EQ(pit->GetCutDepth(), 0);
    EXPECT_EQ(pit->GetEarthSolidCalc()->GetVolume(), 0);
    const TVRMBox3d wet = pit->GetWetSolid()->GetBox();
    EXPECT_NEAR(wet.min.z, -1500, 1e-6);
    EXPECT_NEAR(wet.max.z, -700, 1e-6);
    const TVRMBox3d frozen = pit->GetFrozenSolid()->GetBox();
    EXPECT_NEAR(frozen.min.z, -700, 1e-6);
    EXPECT_NEAR(frozen.max.z, 0, 1e-6);
    EXPECT_NEAR(pit->GetFactSolid()->GetBox().max.z, 0, 1e-6);

    const Ref<TQTKPitEarthCalcEDO> allFrozen = Pit(2);
    EXPECT_EQ(allFrozen->GetSideShell()->GetArea(), 0);
    EXPECT_EQ(allFrozen->GetBottomShell()->GetArea(), 0);
    EXPECT_EQ(allFrozen->GetLaggingBoardShell()->GetArea(), 0);
    EXPECT_NEAR(allFrozen->GetFrozenSolid()->GetVolume(), 2600.0 * 3600 * 1500, 1);
}

// A negative thickness counts as none; the project's thickness stands in for
// the element's; an element without depth has no slope widths.
TEST_F(TEarthworkTest, ThicknessAndDepthFaults)
{
    Load(TitlePit(1, R"(, "FrozenEarthThickness": -300, "WetEarthThickness": null)") + ", " + TitlePit(2, "", 0), {},
         R"(, "WetEarthThickness": 250)");
    const Ref<TQTKPitEarthCalcEDO> pit = Pit(1);
    EXPECT_EQ(pit->GetFrozenDepth(), 0);
    EXPECT_EQ(pit->GetFrozenDepth(), 0);
    EXPECT_EQ(pit->GetWetDepth(), 250);
    EXPECT_EQ(pit->GetCutDepth(), 1250);

    const Ref<TQTKPitEarthCalcEDO> flat = Pit(2);
    EXPECT_EQ(flat->GetDepth(), 0);
    std::vector<double> widths;
    flat->GetSlopeWidths(widths, 750);
    EXPECT_EQ(widths, std::vector<double>(4, 0.0));
    EXPECT_EQ(flat->GetEarthSolidCalc()->GetVolume(), 0);
}

// ---------------------------------------------------------------------------
// Outlines

// An L: the earth calculator scales the solid to the prismoid formula over the
// slope bottom offset edge by edge (here the solid's own volume: every
// section of it is the bottom offset by the slope at that height).
TEST_F(TEarthworkTest, LOutlineCountsThePrismoidFormula)
{
    Load(R"({"id": 1, "type": 42, "floor": 1, "props": {"BottomElev": -1500, "WorkingFaceWidth": 300,
            "SlopeFactor": 0.33}, "shape": {"kind": "point", "insertPt": [0, 0], "bottom": -1500, "top": 0,
            "outline": [[0, 0], [4000, 0], [4000, 2000], [2000, 2000], [2000, 4000], [0, 4000]]}})");
    const Ref<TQTKPitEarthCalcEDO> pit = Pit(1);
    std::vector<double> top, middle;
    pit->CalcSlopeWidths(top, 1500);
    pit->CalcSlopeWidths(middle, 750);
    const double a0 = pit->GetBottomPolygon()->Area();
    const double formula =
        1500 * (a0 + GetEarthPolygonOffsetArea(Record(1), top) + 4 * GetEarthPolygonOffsetArea(Record(1), middle)) / 6;
    const auto earth = pit->GetEarthSolidCalc();
    EXPECT_NEAR(earth->GetVolume(), formula, 1);
    EXPECT_NEAR(earth->GetFactor(), formula / pit->GetFactSolid()->GetVolume(), 1e-12);
}

// A clockwise ring whose working face closes it is left out of every solid.
TEST_F(TEarthworkTest, ClosedHoleIsDropped)
{
    Load(Excavation(1,
                    "[[[0, 0], [4000, 0], [4000, 4000], [0, 4000]], [[1800, 1800], [1800, 2200], [2200, 2200], "
                    "[2200, 1800]]]",
                    R"(, "WorkingFaceWidth": 300, "SlopeFactor": 0.33)"));
    const Ref<TQTKPitEarthCalcEDO> pit = Pit(1);
    EXPECT_EQ(pit->GetBottomPolygon()->GetCount(), 1);
    EXPECT_EQ(pit->GetEdgeMap().size(), 1u);
    EXPECT_NEAR(pit->GetErectSolid()->GetVolume(), 4600.0 * 4600 * 1500, 1);
    std::vector<double> widths;
    pit->CalcSlopeWidths(widths, 1500);
    EXPECT_EQ(widths.size(), 4u);
    EXPECT_NEAR(pit->GetFactSolid()->GetVolume(), 1500.0 * (4600.0 * 4600 + 5590.0 * 5590 + 4 * 5095.0 * 5095) / 6, 1);
}

// Slope switch on, but no edge and no element slope factor: the upright solid.
TEST_F(TEarthworkTest, SlopeWithoutFactorIsUpright)
{
    Load(TitlePit(1, R"(, "SlopeFactor": 0)"));
    const Ref<TQTKPitEarthCalcEDO> pit = Pit(1);
    EXPECT_NEAR(pit->GetFactSolid()->GetVolume(), pit->GetErectSolid()->GetVolume(), 1e-3);
    EXPECT_EQ(pit->GetFactSolid()->GetFaceCount(), pit->GetErectSolid()->GetFaceCount());
}

// An excavation edge with its own slope information: its working face and
// factor instead of the element's. Edges are counted over all rings.
TEST_F(TEarthworkTest, ExcavationEdgeInformation)
{
    const std::string slope = R"({"kind": "slope", "slopeFactor": 0.5, "workingFaceWidth": 500})";
    Load(Excavation(1, "[[0, 0], [4000, 0], [4000, 3000], [0, 3000]]",
                    R"(, "WorkingFaceWidth": 300, "SlopeFactor": 0.33)",
                    R"(, "edges": [)" + slope + ", null, null, null]") +
         ", " +
         Excavation(2,
                    "[[[10000, 0], [16000, 0], [16000, 4000], [10000, 4000]], [[12000, 1000], [12000, 3000], "
                    "[14000, 3000], [14000, 1000]]]",
                    R"(, "WorkingFaceWidth": 300, "SlopeFactor": 0.33)",
                    R"(, "edges": [null, null, null, null, null, )" + slope + ", null, null]"));
    const Ref<TQTKPitEarthCalcEDO> one = Pit(1);
    EXPECT_TRUE(Supports<IQTKExcavatedEarthCalcEDO>(one.get()));
    const TVRMBox2d bottom = Box(one->GetBottomPolygon());
    EXPECT_NEAR(bottom.min.y, -500, 1e-6);
    EXPECT_NEAR(bottom.max.y, 3300, 1e-6);
    EXPECT_NEAR(bottom.min.x, -300, 1e-6);
    std::vector<double> widths;
    one->CalcSlopeWidths(widths, 1500);
    EXPECT_EQ(widths, (std::vector<double>{750, 1500 * 0.33, 1500 * 0.33, 1500 * 0.33}));

    const Ref<TQTKPitEarthCalcEDO> two = Pit(2);
    EXPECT_EQ(two->GetEdgeMap(), (std::vector<std::vector<int>>{{0, 1, 2, 3}, {4, 5, 6, 7}}));
    two->CalcSlopeWidths(widths, 1000);
    EXPECT_EQ(widths, (std::vector<double>{330, 330, 330, 330, 330, 500, 330, 330}));
    // The hole, an island left standing, narrows by the working face: by 500 at its edge 5.
    ASSERT_EQ(two->GetBottomPolygon()->GetCount(), 2);
    const TVRMBox2d island = two->GetBottomPolygon()->GetItems(1).Box();
    EXPECT_NEAR(island.min.x, 12300, 1e-6);
    EXPECT_NEAR(island.max.y, 2500, 1e-6);
    EXPECT_NEAR(island.min.y, 1300, 1e-6);
}

// The excavation's switches stand apart from the pit's; its slope widths
// follow the factors whatever its switch says (its callers test it).
TEST_F(TEarthworkTest, ExcavationSwitches)
{
    TSwitches s;
    s.excavationFace = 0;
    s.excavationSlope = 0;
    Load(Excavation(1, "[[0, 0], [2000, 0], [2000, 3000], [0, 3000]]",
                    R"(, "WorkingFaceWidth": 300, "SlopeFactor": 0.33)"),
         s);
    const Ref<TQTKPitEarthCalcEDO> pit = Pit(1);
    EXPECT_FALSE(pit->HasWorkingFace());
    EXPECT_FALSE(pit->HasSlope());
    EXPECT_NEAR(pit->GetFactSolid()->GetVolume(), 9e9, 1);
    std::vector<double> widths;
    pit->CalcSlopeWidths(widths, 1000);
    EXPECT_EQ(widths, std::vector<double>(4, 330));
}

// ---------------------------------------------------------------------------
// Sloped bottoms

// 4000 x 3000, the bottom rising 1 in 10 from edge 0 (at -2000) to -1700, dug to 0.
std::string SlopedExcavation(int id, const std::string& outline, const std::string& props, const std::string& edges)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 40, "floor": 1, "props": {"BottomElev": -2000)" + props +
           R"(}, "shape": {"kind": "face", "outline": )" + outline +
           R"(, "elevation": {"kind": "ratio", "edge": 0, "elev": -2000, "ratio": 0.1}, "depth": 2000)" + edges + "}}";
}

TEST_F(TEarthworkTest, SlopedBottomExcavation)
{
    const std::string slope = R"({"kind": "slope", "slopeFactor": 0.5, "workingFaceWidth": 0})";
    Load(SlopedExcavation(1, "[[0, 0], [4000, 0], [4000, 3000], [0, 3000]]", R"(, "SlopeFactor": 0.33)",
                          R"(, "edges": [)" + slope + ", " + slope + ", " + slope + ", " + slope + "]") +
         ", " +
         SlopedExcavation(2,
                          "[[10000, 0], [13000, 0], [13000, 3000], [11750, 3000], [11750, 1000], [11250, 1000], "
                          "[11250, 3000], [10000, 3000]]",
                          R"(, "SlopeFactor": 0.33)",
                          R"(, "edges": [)" + slope + ", " + slope + ", " + slope + ", " + slope + ", " + slope + ", " +
                              slope + ", " + slope + ", " + slope + "]"));
    const Ref<TQTKPitEarthCalcEDO> pit = Pit(1);
    EXPECT_FALSE(pit->IsLevelBottom());
    // Each side leans 0.5 over its own height: 2000 at edge 0, 1700 at edge 2.
    const TVRMBox3d box = pit->GetFactSolid()->GetBox();
    EXPECT_NEAR(box.min.y, -1000, 1e-6);
    EXPECT_NEAR(box.max.y, 3850, 1e-6);
    // The sides over edges 1 and 3 climb with the bottom: their planes reach
    // 50 further out where they meet the sides of edges 0 and 2 at the top.
    EXPECT_NEAR(box.min.x, -1050, 1e-6);
    EXPECT_NEAR(box.max.x, 5050, 1e-6);
    EXPECT_NEAR(box.max.z, 0, 1e-6);
    EXPECT_NEAR(box.min.z, -2000, 1e-6);
    const double erect = 4000.0 * 3000 * (2000 + 1700) / 2;
    EXPECT_NEAR(pit->GetErectSolid()->GetVolume(), erect, 1);
    EXPECT_GT(pit->GetFactSolid()->GetVolume(), erect + 1e9);
    // Not scaled to a formula on a sloped bottom.
    EXPECT_EQ(pit->GetEarthSolidCalc()->GetFactor(), 1.0);

    // A notch that the slopes close: the builder fails and the upright solid stands.
    const Ref<TQTKPitEarthCalcEDO> notched = Pit(2);
    EXPECT_NEAR(notched->GetFactSolid()->GetVolume(), notched->GetErectSolid()->GetVolume(), 1e-3);
}

// On a level plane the builder gives the level sloped prism.
TEST(SlopeEarthPolyBuilder, LevelPlaneIsTheSlopedPrism)
{
    TVRMMultiPolygon2d outline;
    outline.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{-1300, -1800}, {1300, -1800}, {1300, 1800}, {-1300, 1800}}));
    bool failed = true;
    const auto solid = TQTKSlopeEarthPolyBuilder(TVRMPlane3d({0, 0, 1}, {0, 0, -1500}), 0)
                           .BuildEarthPoly(outline, std::vector<double>(4, 0.33), failed);
    EXPECT_FALSE(failed);
    EXPECT_NEAR(solid->GetVolume(), 19'133'550'000, 1);
    // The top at or below the bottom plane: failure.
    const auto none = TQTKSlopeEarthPolyBuilder(TVRMPlane3d({0, 0.1, 1}, {0, 0, -100}), 0)
                          .BuildEarthPoly(outline, std::vector<double>(4, 0.33), failed);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(none->HasFaces());
}

// ---------------------------------------------------------------------------
// Sharing

// What one rule subtracts the next one sees, until the calculators are freed.
TEST_F(TEarthworkTest, CalculatorsAreShared)
{
    Load(TitlePit());
    const Ref<TQTKPitEarthCalcEDO> pit = Pit(1);
    const auto box = TVRMPolyhedron3d::CreateBox(TVRMBox3d{{-500, -500, -1500}, {500, 500, 0}});
    EXPECT_NEAR(pit->GetEarthSolidCalc()->Subtract(*box, Record(1)), 1.5e9, 1);
    EXPECT_NEAR(pit->GetEarthSolidCalc()->GetVolume(), 19'133'550'000 - 1.5e9, 1);
    pit->ClearQtyItems();
    EXPECT_NEAR(pit->GetEarthSolidCalc()->GetVolume(), 19'133'550'000 - 1.5e9, 1);
    pit->FreeCalcCache();
    EXPECT_NEAR(pit->GetEarthSolidCalc()->GetVolume(), 19'133'550'000, 1);
}

// Several rule threads asking a new pit at once get one solid and one calculator.
TEST_F(TEarthworkTest, FirstRequestsRaceToOneSolid)
{
    Load(TitlePit());
    const Ref<TQTKPitEarthCalcEDO> pit = Pit(1);
    std::vector<const TVRMPolyhedron3d*> solids(4);
    std::vector<TVRMDividedSolidCalc3d*> calcs(4);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            while (ready.load() < 4) {
            }
            solids[static_cast<size_t>(i)] = pit->GetFactSolid();
            calcs[static_cast<size_t>(i)] = pit->GetEarthSolidCalc().get();
        });
    for (auto& t : threads)
        t.join();
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(solids[static_cast<size_t>(i)], solids[0]);
        EXPECT_EQ(calcs[static_cast<size_t>(i)], calcs[0]);
    }
}

// ---------------------------------------------------------------------------
// Original-quantity details

TEST_F(TEarthworkTest, FillDeductDetail)
{
    Load(TitlePit());
    auto qty = MakeRef<TRDXTable>("Qty", std::vector<TRDXFieldDef>{{"ID", TRDXFieldType::Integer, ""}});
    struct TCase {
        int qtyId;
        bool filled;
        const char* expr;
    };
    const TCase cases[] = {
        {359, false, "2.5"}, {369, false, "2.5"}, {360, false, "2.5"},   {370, false, "2.5"},
        {361, false, "2.5"}, {371, false, "2.5"}, {362, false, "2500"},  {372, false, "2500"},
        {363, false, "2.5"}, {373, false, "2.5"}, {364, false, nullptr}, {359, true, nullptr},
    };
    const TQTKDetailModeScope detailMode(true);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.qtyId);
        const Ref<TQTKPitEarthCalcEDO> pit = Pit(1);
        pit->FreeCalcCache();
        IRDXRecord* qtyRecord = qty->GetRecordByID(c.qtyId);
        if (!qtyRecord)
            qtyRecord = qty->AddRow({std::int64_t{c.qtyId}});
        TQTKDeductDetailContainer container;
        if (c.filled)
            container.Add(std::make_unique<TQTKDeductDetail>(RecordRef(Record(1)), "", "", "1"));
        SetDeductDetailContainer(&container);
        pit->SetOriginalQty(2.5e9);
        pit->FillDeductDetail(qtyRecord);
        SetDeductDetailContainer(nullptr);
        if (c.filled) {
            EXPECT_EQ(container.GetCount(), 1);
            EXPECT_EQ(container.GetItems(0)->GetDedcutExpr(), "1");
        } else if (!c.expr) {
            EXPECT_EQ(container.GetCount(), 0);
        } else {
            ASSERT_GE(container.GetCount(), 1);
            EXPECT_EQ(container.GetItems(0)->GetDedcutExpr(), c.expr);
        }
    }
}

// The earthwork texts on the real pit.
TEST_F(TEarthworkTest, PitVolumeText)
{
    Load(TitlePit());
    const Ref<TQTKPitEarthCalcEDO> pit = Pit(1);
    IRDXRecord* record = Record(1);
    TQTKEdoGlobalData* data = GetEdoGlobalData(record->GetID());
    data->SetCurQty("TJ", "TJ", "体积");
    data->SetIsExprMode(true);
    BuildPitEarthVolExpr(record, pit->GetEarthSolidCalc()->GetVolume());
    std::string text;
    ASSERT_TRUE(data->GetExprText("TJ", text));
    EXPECT_EQ(text, "((2.6*3.6)<底面积>+(3.59*4.59)<顶面积>+(3.095*4.095)<中截面面积>*4)*1.5<挖土深度>/6");
}

}  // namespace
