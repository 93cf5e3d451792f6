// Element objects of backfills: the pit backfill's solids by the backfill
// settings, its layer units (order, layers, creation order, relations) and
// the room backfill's volume calculator.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKDitchBackfillCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthBackfillCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKPitBackfillCalcEDO.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorExprBackfill.h"
#include "Calculator/Common/QTKEarthBackfillCalcEDOIntf.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXTable.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"
#include "tests/Support/ModelTextTest.h"

namespace {

// The pit backfill over the 2000 x 3000 pit: a 300 working face, slopes of
// 1 : 0.33, from Bottom up to 0.
std::string PitBackfill(int id, double bottom = -1500, const std::string& shapeMore = "", int type = 45)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) +
           R"(, "floor": 1, "props": {"BottomElev": )" + Num(bottom) +
           R"(, "TopElev": 0, "WorkingFaceWidth": 300, "SlopeFactor": 0.33},
           "shape": {"kind": "point", "insertPt": [0, 0], "size": [2000, 3000], "bottom": )" +
           Num(bottom) + R"(, "top": 0)" + shapeMore + "}}";
}

// An excavated backfill over the same outline, level at -1500, filled to 0.
std::string ExcavatedBackfill(int id)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 43, "floor": 1, "props": {"BottomElev": -1500,
           "WorkingFaceWidth": 300, "SlopeFactor": 0.33}, "shape": {"kind": "face",
           "outline": [[-1000, -1500], [1000, -1500], [1000, 1500], [-1000, 1500]],
           "elevation": {"kind": "level", "elev": -1500}, "depth": 1500}})";
}

std::string Unit(int id, int parent, double depth)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 89, "floor": 1, "parent": )" + std::to_string(parent) +
           R"(, "props": {"Depth": )" + Num(depth) +
           R"(}, "shape": {"kind": "point", "insertPt": [0, 0], "size": [2000, 3000]}})";
}

struct TSwitches {
    int face = 1, slope = 0;
};

class TBackfillTest : public TModelTextTest {
protected:
    // MoreTables: further tables of the model's own database, as JSON.
    void Load(const std::string& elements, const TSwitches& s = {}, const std::string& moreTables = "")
    {
        const std::string tables =
            "}]}]}" +
            (moreTables.empty() ? std::string() : R"(, {"name": "Business", "tables": [)" + moreTables + "]}");
        const std::string text =
            R"({"project": {"Name": "p"}, "floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0,
                "Height": 3.0, "RegionID": 1, "FirstFloorFlag": true}],
            "databases": [{"name": "NormCalcRule", "tables": [{"name": "QTKEarthworkBackfillCalcSetting", "fields": [
              {"name": "PitEarthBackfillWorkingFaceCalcMethod", "type": "integer"},
              {"name": "PitEarthBackfillSlopeCalcMethod", "type": "integer"},
              {"name": "ExcavatedEarthBackfillWorkingFaceCalcMethod", "type": "integer"},
              {"name": "ExcavateEarthBackfillSlopeCalcMethod", "type": "integer"},
              {"name": "DitchEarthBackfillWorkingFaceCalcMethod", "type": "integer"},
              {"name": "DitchEarthBackfillSlopeCalcMethod", "type": "integer"}], "rows": [
              {"PitEarthBackfillWorkingFaceCalcMethod": )" +
            std::to_string(s.face) + R"(, "PitEarthBackfillSlopeCalcMethod": )" + std::to_string(s.slope) +
            R"(, "ExcavatedEarthBackfillWorkingFaceCalcMethod": )" + std::to_string(s.face) +
            R"(, "ExcavateEarthBackfillSlopeCalcMethod": )" + std::to_string(s.slope) +
            R"(, "DitchEarthBackfillWorkingFaceCalcMethod": )" + std::to_string(s.face) +
            R"(, "DitchEarthBackfillSlopeCalcMethod": )" + std::to_string(s.slope) + tables + R"(], "elements": [)" +
            elements + "]}";
        LoadModel(text);
    }
    template <class T>
    Ref<T> Edo(int id) const
    {
        return RefCast<T>(GetCalcEDO(Record(id), true));
    }
    // The backfill as the take-off leaves it: built again as the settings say.
    Ref<TQTKPitBackfillCalcEDO> Backfill(int id) const
    {
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(Record(id), true);
        auto* backfill = dynamic_cast<TQTKPitBackfillCalcEDO*>(edo.get());
        EXPECT_TRUE(backfill) << "element " << id;
        if (backfill)
            backfill->UpdateByCalcSetting();
        return Ref<TQTKPitBackfillCalcEDO>(backfill);
    }
};

// ---------------------------------------------------------------------------
// The pit backfill's solids

struct TSolidCase {
    const char* name;
    int face, slope;
    double fact, erect;
};

TEST_F(TBackfillTest, PitBackfillBySettings)
{
    const TSolidCase cases[] = {
        {"working face, no slope", 1, 0, 14'040'000'000, 14'040'000'000},
        {"neither", 0, 0, 9'000'000'000, 9'000'000'000},
        {"both", 1, 1, 19'133'550'000, 14'040'000'000},
    };
    for (const bool excavated : {false, true})
        for (const TSolidCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (excavated ? ", excavated" : ", pit"));
            Load(excavated ? ExcavatedBackfill(1) : PitBackfill(1), {c.face, c.slope});
            const Ref<TQTKPitBackfillCalcEDO> backfill = Backfill(1);
            EXPECT_EQ(Supports<IQTKExcavatedBackfillCalcEDO>(backfill.get()) != nullptr, excavated);
            ASSERT_TRUE(backfill);
            EXPECT_EQ(backfill->HasWorkingFace(), c.face == 1);
            EXPECT_NEAR(backfill->GetFactSolid()->GetVolume(), c.fact, 1);
            EXPECT_NEAR(backfill->GetErectSolid()->GetVolume(), c.erect, 1);
            EXPECT_DOUBLE_EQ(backfill->GetCutDepth(), 1500);
            // After the settings update the original solid is the bare outline's.
            EXPECT_NEAR(backfill->GetOriginalPolyhedron()->GetVolume(), 9'000'000'000, 1);
            std::vector<double> widths;
            backfill->CalcSlopeWidths(widths, 1000);
            ASSERT_EQ(widths.size(), 4u);
            for (const double width : widths)
                EXPECT_NEAR(width, 330, 1e-9);
            TearDown();
        }
}

// Without a calculation-settings source both switches are on.
TEST_F(TBackfillTest, SwitchesWithoutSettingsAreOn)
{
    Load(PitBackfill(1), {0, 0});
    StartCalculationSession({});
    const Ref<TQTKPitBackfillCalcEDO> backfill = Backfill(1);
    EXPECT_TRUE(backfill->HasWorkingFace());
    EXPECT_TRUE(backfill->HasSlope());
    EXPECT_NEAR(backfill->GetFactSolid()->GetVolume(), 19'133'550'000, 1);
}

// An edge's own slope information gives its factor; the others take the element's.
TEST_F(TBackfillTest, EdgeSlopeInformation)
{
    const std::string slope = R"({"kind": "slope", "slopeFactor": 0.5})";
    Load(PitBackfill(1, -1500, R"(, "edges": [)" + slope + ", null, null, null]"), {1, 1});
    std::vector<double> widths;
    Backfill(1)->CalcSlopeWidths(widths, 1000);
    EXPECT_EQ(widths, (std::vector<double>{500, 330, 330, 330}));
}

// A bite of radius 250 closes under a 300 working face: the widened ring's
// edge across it stands on no drawn edge (edge map -1) and takes no slope;
// every other edge its drawn edge's.
TEST_F(TBackfillTest, EdgesTheWideningMadeTakeNoSlope)
{
    Load(R"({"id": 1, "type": 43, "floor": 1, "props": {"BottomElev": -1500, "WorkingFaceWidth": 300,
           "SlopeFactor": 0.33}, "shape": {"kind": "face", "outline": [[0, 0], [3000, 0], [3000, 2000],
           [1700, 2000, 250, 2], [1300, 2000], [0, 2000]], "elevation": {"kind": "level", "elev": -1500},
           "depth": 1500}})",
         {1, 1});
    const Ref<TQTKPitBackfillCalcEDO> backfill = Backfill(1);
    std::vector<double> widths;
    backfill->CalcSlopeWidths(widths, 1000);
    std::vector<double> expected;
    for (const std::vector<int>& ring : backfill->GetEdgeMap())
        for (const int edge : ring)
            expected.push_back(edge >= 0 ? 330 : 0);
    EXPECT_EQ(widths, expected);
    EXPECT_EQ(widths, (std::vector<double>{330, 330, 330, 0, 330, 330}));
}

// A unit whose parent is no backfill fails its preparation.
TEST_F(TBackfillTest, UnitOfNoBackfillIsRefusedByTheReader)
{
    Load(PitBackfill(1, -1500, "", 42) + ", " + Unit(11, 1, 500));
    ASSERT_EQ(model_->GetRefusals().size(), 1u);
    EXPECT_EQ(model_->GetRefusals().front().Element(), 11);
}

// ---------------------------------------------------------------------------
// Units

struct TUnitCase {
    const char* name;
    double bottom, depthA, depthB;
    // Expected bottom and top of B (the last child, at the bottom) and of A.
    double bBottom, bTop, aBottom, aTop;
};

TEST_F(TBackfillTest, UnitsTakeTheirLayersFromTheBottomUp)
{
    const TUnitCase cases[] = {
        {"as the example", -2000, 500, 700, -2000, -1300, -1300, -800},
        {"more than the depth", -2000, 1500, 1000, -2000, -1000, -1000, 0},
    };
    for (const TUnitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(PitBackfill(1, c.bottom) + ", " + Unit(11, 1, c.depthA) + ", " + Unit(12, 1, c.depthB));
        const auto a = Edo<TQTKEarthBackfillUnitCalcEDO>(11), b = Edo<TQTKEarthBackfillUnitCalcEDO>(12);
        ASSERT_TRUE(a && b);
        const Ref<TQTKPitBackfillCalcEDO> backfill = Backfill(1);
        EXPECT_EQ(backfill->GetUnitRecords().size(), 2u);
        const TVRMBox3d boxB = b->GetFactSolid()->GetBox(), boxA = a->GetFactSolid()->GetBox();
        EXPECT_NEAR(boxB.min.z, c.bBottom, 1e-6);
        EXPECT_NEAR(boxB.max.z, c.bTop, 1e-6);
        EXPECT_NEAR(boxA.min.z, c.aBottom, 1e-6);
        EXPECT_NEAR(boxA.max.z, c.aTop, 1e-6);
        EXPECT_NEAR(b->GetFactSolid()->GetVolume(), 2600.0 * 3600 * (c.bTop - c.bBottom), 1);
        // The original layers follow the bare outline after the update.
        EXPECT_NEAR(b->GetOriginalPolyhedron()->GetVolume(), 2000.0 * 3000 * (c.bTop - c.bBottom), 1);
        // Never related to their own backfill or to each other.
        EXPECT_FALSE(a->IsIntersectWith(Record(1)));
        EXPECT_FALSE(a->IsIntersectWith(Record(12)));
        EXPECT_EQ(a->GetBackfillRecord()->GetID(), 1);
        TearDown();
    }
}

// The layers follow the order in which the host keeps the unit records (the
// element table's), not their ids: unit 12 listed before unit 11 is the top
// layer, 11 the bottom one, for each kind of solid and through the unit table.
TEST_F(TBackfillTest, UnitsInTheRecordsOrderNotByTheirIds)
{
    const std::string table = R"({"name": "PitEarthBackfillUnit_GEO", "fields": [
        {"name": "ElementID", "type": "integer"}, {"name": "Depth", "type": "float"}], "rows": [
        {"ElementID": 12, "Depth": 500}, {"ElementID": 11, "Depth": 700}]})";
    for (const bool byTable : {false, true}) {
        SCOPED_TRACE(byTable ? "through the unit table" : "by the units' depths");
        Load(PitBackfill(1, -2000) + ", " + Unit(12, 1, 500) + ", " + Unit(11, 1, 700), {}, byTable ? table : "");
        const auto top = Edo<TQTKEarthBackfillUnitCalcEDO>(12), bottom = Edo<TQTKEarthBackfillUnitCalcEDO>(11);
        ASSERT_TRUE(top && bottom);
        const auto range = [](const TVRMPolyhedron3d* solid) {
            const TVRMBox3d box = solid->GetBox();
            return std::pair{box.min.z, box.max.z};
        };
        for (const auto& [kind, lower, upper] :
             {std::tuple{"fact", range(bottom->GetFactSolid()), range(top->GetFactSolid())},
              std::tuple{"upright", range(bottom->GetErectSolid()), range(top->GetErectSolid())},
              std::tuple{"original", range(bottom->GetOriginalPolyhedron()), range(top->GetOriginalPolyhedron())}}) {
            SCOPED_TRACE(kind);
            EXPECT_NEAR(lower.first, -2000, 1e-6);
            EXPECT_NEAR(lower.second, -1300, 1e-6);
            EXPECT_NEAR(upper.first, -1300, 1e-6);
            EXPECT_NEAR(upper.second, -800, 1e-6);
        }
        const TRecordList units = Backfill(1)->GetUnitRecords();
        ASSERT_EQ(units.size(), 2u);
        EXPECT_EQ(units[0]->GetID(), 12);
        EXPECT_EQ(units[1]->GetID(), 11);
        TearDown();
    }
}

// A unit made after its backfill's solids were built finds its layer.
TEST_F(TBackfillTest, CreationOrderDoesNotMatter)
{
    double volumes[2][2] = {};
    for (const bool unitsFirst : {true, false}) {
        SCOPED_TRACE(unitsFirst ? "units first" : "backfill first");
        Load(PitBackfill(1) + ", " + Unit(11, 1, 500) + ", " + Unit(12, 1, 700));
        if (unitsFirst) {
            Edo<TQTKEarthBackfillUnitCalcEDO>(11);
            Edo<TQTKEarthBackfillUnitCalcEDO>(12);
        }
        const Ref<TQTKPitBackfillCalcEDO> backfill = Backfill(1);
        backfill->GetFactSolid();
        backfill->GetErectSolid();
        const auto a = Edo<TQTKEarthBackfillUnitCalcEDO>(11), b = Edo<TQTKEarthBackfillUnitCalcEDO>(12);
        volumes[unitsFirst][0] = a->GetFactSolid()->GetVolume();
        volumes[unitsFirst][1] = b->GetErectSolid()->GetVolume();
        EXPECT_NEAR(volumes[unitsFirst][0], 2600.0 * 3600 * 500, 1);
        EXPECT_NEAR(volumes[unitsFirst][1], 2600.0 * 3600 * 700, 1);
        EXPECT_TRUE(a->GetRelationPolyhedronIntf()->GetPolyhedron()->HasFaces());
        TearDown();
    }
    EXPECT_DOUBLE_EQ(volumes[0][0], volumes[1][0]);
    EXPECT_DOUBLE_EQ(volumes[0][1], volumes[1][1]);
}

// Sloped on every edge, the layers are slices of the frustum:
// V(h) = ab h + (a + b) k h^2 + 4/3 k^2 h^3.
TEST_F(TBackfillTest, SlopedLayersAreFrustumSlices)
{
    Load(PitBackfill(1) + ", " + Unit(11, 1, 500) + ", " + Unit(12, 1, 700), {1, 1});
    const Ref<TQTKPitBackfillCalcEDO> backfill = Backfill(1);
    const auto frustum = [](double h) {
        const double a = 2600, b = 3600, k = 0.33;
        return a * b * h + (a + b) * k * h * h + 4.0 / 3 * k * k * h * h * h;
    };
    EXPECT_NEAR(frustum(700), 7'604'343'600, 1);
    EXPECT_NEAR(frustum(1200) - frustum(700), 6'824'802'000, 1);
    EXPECT_NEAR(Edo<TQTKEarthBackfillUnitCalcEDO>(12)->GetFactSolid()->GetVolume(), frustum(700), 10);
    EXPECT_NEAR(Edo<TQTKEarthBackfillUnitCalcEDO>(11)->GetFactSolid()->GetVolume(), frustum(1200) - frustum(700), 10);
    EXPECT_NEAR(Edo<TQTKEarthBackfillUnitCalcEDO>(12)->GetErectSolid()->GetVolume(), 2600.0 * 3600 * 700, 1);
}

// The unit text on a real unit: the upright layer B as a box.
TEST_F(TBackfillTest, UnitTextOnTheRealUnit)
{
    Load(PitBackfill(1) + ", " + Unit(11, 1, 500) + ", " + Unit(12, 1, 700));
    const Ref<TQTKPitBackfillCalcEDO> backfill = Backfill(1);
    const auto b = Edo<TQTKEarthBackfillUnitCalcEDO>(12);
    TQTKEdoGlobalData* data = GetEdoGlobalData(12);
    data->SetCurQty("TJ", "TJ", "体积");
    data->SetIsExprMode(true);
    BuildEarthBackfillUnitVolExpr(Record(12), backfill->GetBottomPolygon(), b->GetErectSolid());
    std::string text;
    ASSERT_TRUE(data->GetExprText("TJ", text));
    // The analyser's second size stands under the length.
    EXPECT_EQ(text, "3.6<长度>*2.6<宽度>*0.7<挖土深度>");
}

// ---------------------------------------------------------------------------
// Room backfill

TEST_F(TBackfillTest, RoomBackfill)
{
    Load(R"({"id": 1, "type": 46, "floor": 1, "props": {"Thickness": 300},
            "shape": {"kind": "face", "outline": [[0, 0], [4260, 0], [4260, 5760], [0, 5760]],
                      "elevation": {"kind": "level", "elev": 0}, "thickness": 300}})");
    const auto room = Edo<TQTKRoomBackfillCalcEDO>(1);
    ASSERT_TRUE(room);
    EXPECT_NEAR(room->GetSolidCalc()->GetVolume(), 7'361'280'000, 1);
    auto qty = MakeRef<TRDXTable>("Qty", std::vector<TRDXFieldDef>{{"ID", TRDXFieldType::Integer, ""}});
    const TQTKDetailModeScope detailMode(true);
    for (const int id : {377, 378}) {
        SCOPED_TRACE(id);
        room->FreeCalcCache();
        TQTKDeductDetailContainer container;
        SetDeductDetailContainer(&container);
        room->FillDeductDetail(qty->AddRow({std::int64_t{id}}));
        SetDeductDetailContainer(nullptr);
        EXPECT_EQ(container.GetCount() > 0, id == 377);
    }
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Ditch backfill

// A ditch backfill 800 wide at the bottom, centred on its axis, with working
// faces of 200 (left) and 300 (right) and slopes 1 : 0.5 on both sides, from
// its bottoms up to 0.
std::string DitchBackfill(int id, const std::string& start, const std::string& end, double startBottom = -1500,
                          double endBottom = -1500, const std::string& moreProps = "",
                          const std::string& moreShape = "")
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 44, "floor": 1, "props": {"BottomWidth": 800, "AxisOffset": 400,
             "LeftWorkingFaceWidth": 200, "RightWorkingFaceWidth": 300, "LeftSlopeFactor": 0.5,
             "RightSlopeFactor": 0.5, "StartPtBottomElev": )" +
           Num(startBottom) + R"(, "EndPtBottomElev": )" + Num(endBottom) + moreProps +
           R"(}, "shape": {"kind": "line", "start": )" + start + R"(, "end": )" + end +
           R"(, "width": 800, "axisOffset": 400, "startBottom": )" + Num(startBottom) + R"(, "endBottom": )" +
           Num(endBottom) + R"(, "startTop": 0, "endTop": 0)" + moreShape + "}}";
}

std::string DitchUnit(int id, int parent, double depth)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 88, "floor": 1, "parent": )" + std::to_string(parent) +
           R"(, "props": {"Depth": )" + Num(depth) +
           R"(}, "shape": {"kind": "line", "start": [0, 0], "end": [10000, 0], "width": 800, "axisOffset": 400}})";
}

class TDitchBackfillTest : public TBackfillTest {
protected:
    Ref<TQTKDitchBackfillCalcEDO> Ditch(int id, bool update = true) const
    {
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(Record(id), true);
        auto* ditch = dynamic_cast<TQTKDitchBackfillCalcEDO*>(edo.get());
        EXPECT_TRUE(ditch) << "element " << id;
        if (ditch && update)
            ditch->UpdateByCalcSetting();
        return Ref<TQTKDitchBackfillCalcEDO>(ditch);
    }
    static TQTKDitchBackfillCalcEDO::TLines LinesOf(TQTKDitchBackfillCalcEDO& ditch)
    {
        return {*ditch.GetMidLine(), *ditch.GetLeftLine(), *ditch.GetRightLine(), *ditch.GetLeftWorkingFaceLine(),
                *ditch.GetRightWorkingFaceLine()};
    }
};

// Distance of a line's start from the left line, to the right positive.
double RightOf(const TVRMCustomLine2d& line, const TVRMCustomLine2d& left)
{
    return TVRMPositionFunc2d::SignedDistanceTo(line.StartPt(), left, false);
}

struct TDitchSolidCase {
    const char* name;
    int face, slope;
    double fact, erect;
};

// A level ditch backfill 10,000 long and 1500 deep: the working-face lines
// 200 left of the left line and 800 + 300 right of it; the slopes on the long
// sides only; the original solid after the update is the bare bottom width.
TEST_F(TDitchBackfillTest, LevelDitchBackfillBySettings)
{
    const TDitchSolidCase cases[] = {
        {"working face, no slope", 1, 0, 1300.0 * 1500 * 10'000, 1300.0 * 1500 * 10'000},
        {"neither", 0, 0, 800.0 * 1500 * 10'000, 800.0 * 1500 * 10'000},
        {"both", 1, 1, 1500 * (1300 + 0.5 * 1500) * 10'000.0, 1300.0 * 1500 * 10'000},
    };
    for (const TDitchSolidCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(DitchBackfill(1, "[0, 0]", "[10000, 0]"), {c.face, c.slope});
        const Ref<TQTKDitchBackfillCalcEDO> ditch = Ditch(1);
        ASSERT_TRUE(ditch);
        EXPECT_TRUE(Supports<IQTKCustomDitchCalcEDO>(ditch.get()));
        const TVRMCustomLine2d& left = *ditch->GetLeftLine();
        EXPECT_NEAR(RightOf(*ditch->GetRightLine(), left), 800, 1e-6);
        EXPECT_NEAR(RightOf(*ditch->GetLeftWorkingFaceLine(), left), c.face ? -200 : 0, 1e-6);
        EXPECT_NEAR(RightOf(*ditch->GetRightWorkingFaceLine(), left), c.face ? 1100 : 800, 1e-6);
        EXPECT_NEAR(RightOf(*ditch->GetMidLine(), left), 400, 1e-6);
        EXPECT_NEAR(ditch->GetBottomPolygon()->Area(), (c.face ? 1300 : 800) * 10'000.0, 1e-3);
        EXPECT_NEAR(ditch->GetFactSolid()->GetVolume(), c.fact, 1);
        EXPECT_NEAR(ditch->GetErectSolid()->GetVolume(), c.erect, 1);
        EXPECT_NEAR(ditch->GetOriginalPolyhedron()->GetVolume(), 800.0 * 1500 * 10'000, 1);
        EXPECT_DOUBLE_EQ(ditch->GetCutDepth(), 1500);
        TearDown();
    }
}

// Along a sloping bottom the bare band after the update is half the bottom
// width each side of the mid line, cut to the left and right lines.
TEST_F(TDitchBackfillTest, SlopedDitchBackfillAfterTheUpdate)
{
    Load(DitchBackfill(1, "[0, 0]", "[10000, 0]", -1500, -1000), {1, 1});
    const Ref<TQTKDitchBackfillCalcEDO> ditch = Ditch(1);
    EXPECT_FALSE(ditch->IsLevel());
    EXPECT_DOUBLE_EQ(ditch->GetBottomElev(), -1500);
    EXPECT_DOUBLE_EQ(ditch->GetDepth(), 1500);
    const TVRMPolyhedron3d& original = *ditch->GetOriginalPolyhedron();
    EXPECT_NEAR(original.GetVolume(), 800.0 * 10'000 * 1250, 10);
    const TVRMBox3d box = original.GetBox();
    EXPECT_NEAR(box.min.x, 0, 1e-6);
    EXPECT_NEAR(box.max.x, 10'000, 1e-6);
    EXPECT_NEAR(box.min.y, -400, 1e-6);
    EXPECT_NEAR(box.max.y, 400, 1e-6);
    // Upright over the working-face band, and with the slopes more.
    EXPECT_NEAR(ditch->GetErectSolid()->GetVolume(), 1300.0 * 10'000 * 1250, 10);
    EXPECT_GT(ditch->GetFactSolid()->GetVolume(), ditch->GetErectSolid()->GetVolume());
}

// A right line shorter than the left one never cuts the sweep short; with
// Extend the sweep runs on by the depth times the larger slope factor only.
TEST_F(TDitchBackfillTest, SweepSpansBothSideLines)
{
    Load(DitchBackfill(1, "[0, 0]", "[10000, 0]", -1500, -1000));
    const Ref<TQTKDitchBackfillCalcEDO> ditch = Ditch(1);
    TQTKDitchBackfillCalcEDO::TLines lines = LinesOf(*ditch);
    lines.right = TVRMPositionFunc2d::SubSeg(lines.right, 0, 8000);
    lines.rightWorkingFace = TVRMPositionFunc2d::SubSeg(lines.rightWorkingFace, 0, 8000);
    for (const bool workingFace : {false, true}) {
        const TVRMCustomLine2d sweep = ditch->GetSolidLine(lines, false, workingFace);
        EXPECT_NEAR(sweep.StartPt().x, 0, 1e-6);
        EXPECT_NEAR(sweep.EndPt().x, 10'000, 1e-6);
    }
    // Overhanging side lines do not carry the slope further here.
    lines.left = TVRMPositionFunc2d::SubSeg(lines.left, -2000, 12'000);
    const TVRMCustomLine2d extended = ditch->GetSolidLine(lines, true, false);
    EXPECT_NEAR(extended.StartPt().x, -2000 - 1500 * 0.5, 1e-6);
    EXPECT_NEAR(extended.EndPt().x, 12'000 + 1500 * 0.5, 1e-6);
}

// Along an arc: the sweep stays within 90 % of half the missing circle; on a
// clockwise arc the right end cut stops 5 mm short of the centre.
TEST_F(TDitchBackfillTest, ArcDitchBackfillClamps)
{
    // A quarter circle of radius 5000 about the origin, clockwise: the right side faces the centre.
    Load(DitchBackfill(1, "[0, 5000]", "[5000, 0]", -1500, -1500, R"(, "RightSlopeFactor": 10)",
                       R"(, "mid": [3535.5339059327378, 3535.5339059327378])"),
         {1, 1});
    const Ref<TQTKDitchBackfillCalcEDO> ditch = Ditch(1);
    const TQTKDitchBackfillCalcEDO::TLines lines = LinesOf(*ditch);
    ASSERT_TRUE(lines.leftWorkingFace.IsArc());
    EXPECT_TRUE(lines.leftWorkingFace.IsClockwise());
    EXPECT_NEAR(lines.mid.Radius(), 5000, 1e-6);
    EXPECT_NEAR(lines.leftWorkingFace.Radius(), 5600, 1e-6);
    const double arc = CVRMPi / 2 * 5000;
    const double reach = 0.9 * (2 * CVRMPi * 5000 - arc) / 2;
    EXPECT_NEAR(ditch->GetSolidLine(lines, true, true).Length(), arc + 2 * reach, 1e-3);
    TVRMCustomLine2d first, second;
    ditch->GetEndCutLines(lines, first, second);
    EXPECT_NEAR(first.Radius(), 5600 + 1500 * 0.5 + 1000, 1e-6);
    EXPECT_NEAR(second.Radius(), 5, 1e-6);
}

// Units of a ditch backfill take their layers as any backfill's.
TEST_F(TDitchBackfillTest, DitchBackfillUnits)
{
    Load(DitchBackfill(1, "[0, 0]", "[10000, 0]") + ", " + DitchUnit(11, 1, 500) + ", " + DitchUnit(12, 1, 700));
    const auto a = Edo<TQTKEarthBackfillUnitCalcEDO>(11), b = Edo<TQTKEarthBackfillUnitCalcEDO>(12);
    ASSERT_TRUE(a && b);
    Ditch(1);
    EXPECT_NEAR(b->GetFactSolid()->GetVolume(), 1300.0 * 10'000 * 700, 1);
    EXPECT_NEAR(a->GetFactSolid()->GetVolume(), 1300.0 * 10'000 * 500, 1);
    EXPECT_NEAR(a->GetOriginalPolyhedron()->GetBox().min.z, -800, 1e-6);
    EXPECT_NEAR(a->GetOriginalPolyhedron()->GetVolume(), 800.0 * 10'000 * 500, 1);
}

// ---------------------------------------------------------------------------
// The unit table

// Every unit record is a layer unit: the units' own "Depth" cuts the layers,
// however the unit table's rows differ (there 500 and 400, the units' own 500
// and 700), and whether the units or the backfill were made first.
TEST_F(TBackfillTest, UnitsOwnDepthsWinOverTheUnitTable)
{
    const std::string table = R"({"name": "PitEarthBackfillUnit_GEO", "fields": [
        {"name": "ElementID", "type": "integer"}, {"name": "Depth", "type": "float"}], "rows": [
        {"ElementID": 11, "Depth": 500}, {"ElementID": 12, "Depth": 400}]})";
    for (const bool unitsFirst : {true, false}) {
        SCOPED_TRACE(unitsFirst ? "units first" : "backfill first");
        Load(PitBackfill(1, -2000) + ", " + Unit(11, 1, 500) + ", " + Unit(12, 1, 700), {}, table);
        if (unitsFirst) {
            Edo<TQTKEarthBackfillUnitCalcEDO>(11);
            Edo<TQTKEarthBackfillUnitCalcEDO>(12);
        }
        Backfill(1);
        const auto a = Edo<TQTKEarthBackfillUnitCalcEDO>(11), b = Edo<TQTKEarthBackfillUnitCalcEDO>(12);
        ASSERT_TRUE(a && b);
        // B from the bottom by its 700, A above it by its 500 (by the table:
        // from -1600 to -1100).
        const TVRMBox3d boxB = b->GetFactSolid()->GetBox(), boxA = a->GetFactSolid()->GetBox();
        EXPECT_NEAR(boxB.min.z, -2000, 1e-6);
        EXPECT_NEAR(boxB.max.z, -1300, 1e-6);
        EXPECT_NEAR(boxA.min.z, -1300, 1e-6);
        EXPECT_NEAR(boxA.max.z, -800, 1e-6);
        TearDown();
    }
}

// A unit record that is no layer unit of a backfill (an isolated foundation's
// unit given the backfill as its parent) never lists itself with it: the unit
// table places the layers, each unit above the table's depths of the records
// after it; without the table the layers cannot be placed and the unit says so.
TEST_F(TBackfillTest, UnitTablePlacesTheLayersWhenARecordIsNoUnit)
{
    const std::string table = R"({"name": "PitEarthBackfillUnit_GEO", "fields": [
        {"name": "ElementID", "type": "integer"}, {"name": "Depth", "type": "float"}], "rows": [
        {"ElementID": 11, "Depth": 500}, {"ElementID": 12, "Depth": 400}, {"ElementID": 13, "Depth": 300}]})";
    const std::string stranger = R"({"id": 13, "type": 82, "floor": 1, "parent": 1, "props": {"Depth": 300},
        "shape": {"kind": "point", "insertPt": [0, 0], "size": [2000, 3000]}})";
    for (const bool withTable : {true, false}) {
        SCOPED_TRACE(withTable ? "with the unit table" : "without it");
        Load(PitBackfill(1, -2000) + ", " + Unit(11, 1, 500) + ", " + Unit(12, 1, 700) + ", " + stranger, {},
             withTable ? table : "");
        const auto a = Edo<TQTKEarthBackfillUnitCalcEDO>(11), b = Edo<TQTKEarthBackfillUnitCalcEDO>(12);
        ASSERT_TRUE(a && b);
        if (!withTable) {
            EXPECT_THROW(a->GetFactSolid(), std::runtime_error);
            TearDown();
            continue;
        }
        // B above the table's 300 of the record after it, up by its own 700;
        // A above the table's 300 and 400, up by its own 500 (by the units'
        // depths: from -1000 to -500).
        const TVRMBox3d boxB = b->GetFactSolid()->GetBox(), boxA = a->GetFactSolid()->GetBox();
        EXPECT_NEAR(boxB.min.z, -1700, 1e-6);
        EXPECT_NEAR(boxB.max.z, -1000, 1e-6);
        EXPECT_NEAR(boxA.min.z, -1300, 1e-6);
        EXPECT_NEAR(boxA.max.z, -800, 1e-6);
        TearDown();
    }
}

}  // namespace
