// Spiral slab over-height builders and rules, the calculators the spiral
// rules keep on the slab, and the names of the spiral slab units. The spiral
// slab is a quarter turn between radii 1000 and 2500 about (0, 0), 150 thick;
// on storey 2 (floor 3 at 3.0 m: B = 3000) with its top at 8000 partition
// method 1 weighs every piece by (8000 - 3000 - 3600) / 1000 = 1.4.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDO.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKSlabCalcEDOIntf.h"
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabCalcCommon.h"
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabOverhighCalcBuilder.h"
#include "Host/ElementModel/QTKSpiralSlabSolid.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "tests/Calculator/Strategies/OverHigh/OverHighTestModel.h"
#include "tests/Support/RegistryChecks.h"

namespace {

constexpr double CPi = 3.14159265358979323846;
constexpr double CWeight = 1.4;
// The exact soffit of the level quarter turn (five-point Gauss, 7-digit constants).
constexpr double CExactSoffit = 4123340.564;
// Exact over faceted for its soffit (18 steps of 5°): A / (18 sin 5° / 2 (2500² - 1000²)).
const double CSoffitRatio = CExactSoffit / (18 * 0.5 * std::sin(5 * CPi / 180) * (2500.0 * 2500 - 1000.0 * 1000));

std::string Num(double v)
{
    return std::to_string(v);
}

// The spiral slab 1 on Floor rising from Bottom to Top, 150 thick.
std::string Spiral(int floor, double bottom, double top)
{
    return R"({"id": 1, "type": 21, "floor": )" + std::to_string(floor) +
           R"(, "props": {"InternalRadius": 1000, "Width": 1500, "SpiralAngle": 90, "BottomElev": )" + Num(bottom) +
           R"(, "TopElev": )" + Num(top) + R"(, "Thickness": 150, "Material": "混凝土"},
             "shape": {"kind": "point", "insertPt": [0, 0]}})";
}

// A concrete column Size x Size centred at Radius on the 45° line, from Bottom to Top.
std::string ColumnAt45(int id, double radius, double size, double bottom, double top, const std::string& props = "")
{
    const double c = radius * std::cos(CPi / 4);
    return PointElement(id, 25, 3, c - size / 2, c - size / 2, c + size / 2, c + size / 2, bottom, top,
                        R"(, "Material": "混凝土")" + props);
}

TOverHighSettings Method1(int top = 0)
{
    TOverHighSettings s;
    s.method = 1;
    s.top = top;
    return s;
}

class TSpiralSlabOverhighTest : public TOverHighTest {
protected:
    void LoadSpiral(const std::string& elements, const TOverHighSettings& s = Method1())
    {
        Load(elements, OverHighSettingsTable("QTKSlabCalcSettings", s));
    }
    Ref<IQTKSlabCalculator> Slab() const { return RefCast<IQTKSlabCalculator>(Edo(1)); }
    // Replaces the slab's solid by a box of the plan Side x Side from 8000 up
    // by 150 whose soffit is its surface range (sides A and B, faces C and D
    // the box's upright faces, its soffit the last face).
    void SetBoxSolid(double side) const
    {
        auto box = TVRMPolyhedron3d::CreateBox(TVRMBox3d({0, 0, 8000}, {side, side, 8150}));
        box->SetData({3, 3, 1, 1, 0, 2, 5, 5});
        auto* edo = dynamic_cast<TQTKCalculatorEDO*>(Edo(1).get());
        ASSERT_NE(edo, nullptr);
        edo->SetOriginalPolyhedron(std::move(box));
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Builders

TEST_F(TSpiralSlabOverhighTest, TopFromTheEndFacesAndBottomUnderTheSlab)
{
    // Rising from 6500 to 8000: face D (last) stands at the top end, 7850 to
    // 8000; face C (second to last) at the start, 6350 to 6500.
    struct Case {
        int method;
        double top, countTop;
    } cases[] = {{0, 8000, 8000}, {1, 7850, 7850}, {2, 7250, 8000}, {3, 7100, 7850}, {7, 7100, 7850}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        LoadSpiral(Spiral(3, 6500, 8000), Method1(c.method));
        TQTkSpiralSlabOverhighVolCalcBuilder builder(Record(1), Business(), Rules());
        EXPECT_NEAR(builder.GetBottomElev(), 3000, 1e-9);
        EXPECT_NEAR(builder.GetTopElev(), c.top, 1e-9);
        EXPECT_NEAR(builder.GetCountTopElev(), c.countTop, 1e-9);
    }
    // Method 1 from the top of the end face: one piece of weight 1.4 holding the whole solid.
    LoadSpiral(Spiral(3, 6500, 8000));
    const auto calc = TQTkSpiralSlabOverhighVolCalcBuilder(Record(1), Business(), Rules()).BuildSolidCalc();
    ASSERT_EQ(calc->GetCount(), 1);
    EXPECT_NEAR(calc->GetItem(0)->GetWeight(), CWeight, 1e-12);
    EXPECT_NEAR(calc->GetVolume(), CWeight * Slab()->GetOriginalPolyhedron()->GetVolume(), 1e-3);
    // A builder leaves nothing on the slab.
    EXPECT_FALSE(Slab()->GetOverhighElev());
}

TEST_F(TSpiralSlabOverhighTest, FormworkPiecesCarryTheAreaRatio)
{
    // The faceted soffit 2 % short of the exact one: each piece carries 1.02
    // beside its weight, and a piece's area is weight x ratio x its facets.
    LoadSpiral(Spiral(3, 8000, 8000));
    const double side = std::sqrt(CExactSoffit / 1.02);
    SetBoxSolid(side);
    const auto calc =
        TQTkSpiralSlabOverhighFormboardCalcBuilder(Record(1), Business(), Rules()).BuildOverhighFormboardCalc();
    ASSERT_EQ(calc->GetCount(), 1);
    EXPECT_NEAR(calc->GetItem(0)->GetWeight(), CWeight, 1e-12);
    EXPECT_NEAR(calc->GetItem(0)->GetRatio(), 1.02, 1e-9);
    EXPECT_TRUE(calc->GetItem(0)->GetUseRatio());
    EXPECT_NEAR(calc->GetArea(), CWeight * CExactSoffit, 1e-3);
}

// ---------------------------------------------------------------------------
// The area and formwork calculators

TEST_F(TSpiralSlabOverhighTest, AreaCalculatorScalesTheFacetsToTheExactSoffit)
{
    // A faceted soffit 2 % smaller than A: the factor is A / faceted = 1.0204,
    // and a subtraction removes that factor times the faceted area it takes.
    LoadSpiral(Spiral(3, 8000, 8000) + ", " + ColumnAt45(2, 0, 100, 7900, 8200));
    SetBoxSolid(std::sqrt(CExactSoffit * 0.98));
    EXPECT_NEAR(Run("TQTKSpiralSlabOriginalArea", 1), CExactSoffit, 0.01);
    const std::shared_ptr<TQTKShellCalc3d> calc = Slab()->GetAreaCalc();
    ASSERT_TRUE(calc);
    EXPECT_NEAR(calc->GetFactor(), 1 / 0.98, 1e-9);
    EXPECT_TRUE(calc->GetIsRatio());
    // Column 2 stands on the box's corner: a quarter of it, 50 x 50, is over the soffit.
    EXPECT_NEAR(Run("TQTKSpiralSlabDeductAreaByFact", 1, 2), 2500 / 0.98, 1e-3);
    EXPECT_NEAR(calc->GetArea(), CExactSoffit - 2500 / 0.98, 1e-3);
    // The formwork calculator is built once, over the same facets.
    EXPECT_NEAR(Run("TQTKSpiralSlabDeductFormboardAreaByFact", 1, 2), 2500 / 0.98, 1e-3);
    EXPECT_NEAR(Slab()->GetFormboardCalc()->GetFactor(), 1 / 0.98, 1e-9);
}

// ---------------------------------------------------------------------------
// Over-height rules

TEST_F(TSpiralSlabOverhighTest, OverhighQuantitiesOfALevelSpiralSlab)
{
    // Level at 8000, 150 thick; column 2 (400 x 400) through it from 7700 to
    // 8200 at radius 1750; column 3 (400 x 400) on its outer edge.
    LoadSpiral(Spiral(3, 8000, 8000) + ", " + ColumnAt45(2, 1750, 400, 7700, 8200) + ", " +
               ColumnAt45(3, 2500, 400, 7700, 8200));
    const double volume = Slab()->GetOriginalPolyhedron()->GetVolume();
    EXPECT_NEAR(Run("TQTKSpiralSlabOriginalOverhighVol", 1), CWeight * volume, 1e-2);
    EXPECT_NEAR(Run("TQTKSpiralSlabOverhighVolDeductByFact", 1, 2), CWeight * 400 * 400 * 150, 1e-2);
    EXPECT_NEAR(Run("TQTKSpiralSlabOriginalOverhighFormboardArea", 1), CWeight * CExactSoffit, 1e-2);
    const double edges = 150 * (3500 * CPi / 2 + 3000);
    EXPECT_NEAR(Run("TQTKSpiralSlabOriginalOverhighSideFormboardArea", 1), CWeight * edges, 1e-2);
    // The edge piece inside column 3: the outer facets' 535.02 mm inside it,
    // 150 high, scaled to the exact edge area.
    const double sideRatio = edges / (150 * (18 * 2 * std::sin(2.5 * CPi / 180) * 3500 + 3000));
    EXPECT_NEAR(Run("TQTKSpiralSlabDeductOverhighSideFormboardArea", 1, 3), CWeight * sideRatio * 150 * 535.0201, 1e-2);
    EXPECT_NEAR(Run("TQTKSpiralSlabDeductBlockWallOverhighSideFormboardArea", 1, 3), 0, 1e-9);  // taken already
}

TEST_F(TSpiralSlabOverhighTest, AnOpeningGivesBackItsWeightedSidesInsideTheSlab)
{
    // Column 2 takes 400 x 400 of the soffit (weighted and scaled) and gives
    // back its four sides inside the slab, 4 x 400 x 150, weighted: never its
    // sides above and below the slab. Its pieces stay out of the formwork.
    LoadSpiral(Spiral(3, 8000, 8000) + ", " + ColumnAt45(2, 1750, 400, 7700, 8200));
    const double taken = CWeight * CSoffitRatio * 400 * 400;
    EXPECT_NEAR(Run("TQTKSpiralSlabDeductOverhighFormboardAreaAddSideArea", 1, 2), taken - CWeight * 4 * 400 * 150,
                1e-2);
    EXPECT_EQ(Slab()->GetOverhighFormboardCalc()->GetCount(), 1);
    EXPECT_NEAR(Slab()->GetOverhighFormboardCalc()->GetArea(), CWeight * CExactSoffit - taken, 1e-2);

    // Run before the original: the deduction builds the pieces itself.
    LoadSpiral(Spiral(3, 8000, 8000) + ", " + ColumnAt45(2, 1750, 400, 7700, 8200));
    EXPECT_NEAR(Run("TQTKSpiralSlabDeductOverhighFormboardAreaByFact", 1, 2), taken, 1e-2);
    EXPECT_NEAR(Run("TQTKSpiralSlabOriginalOverhighFormboardArea", 1), CWeight * CExactSoffit - taken, 1e-2);
}

TEST_F(TSpiralSlabOverhighTest, BelowTheCriticalHeightEveryOverhighRuleIsZero)
{
    // Level at 6500 on storey 2: 3.5 m above B.
    LoadSpiral(Spiral(3, 6500, 6500) + ", " + ColumnAt45(2, 1750, 400, 6200, 6700));
    for (const char* rule : {
             "TQTKSpiralSlabOriginalOverhighVol",
             "TQTKSpiralSlabOverhighVolDeductByFact",
             "TQTKSpiralSlabOriginalOverhighFormboardArea",
             "TQTKSpiralSlabDeductOverhighFormboardAreaByFact",
             "TQTKSpiralSlabDeductOverhighFormboardAreaAddSideArea",
             "TQTKSpiralSlabDeductBeamOverhighFormboardArea",
             "TQTKSpiralSlabOriginalOverhighSideFormboardArea",
             "TQTKSpiralSlabDeductOverhighSideFormboardArea",
             "TQTKSpiralSlabDeductSlabOverhighSideFormboardArea",
         }) {
        SCOPED_TRACE(rule);
        EXPECT_EQ(Run(rule, 1, 2), 0.0);
    }
    EXPECT_EQ(Slab()->GetOverhighVolumeCalc()->GetCount(), 0);
    EXPECT_EQ(Slab()->GetOverhighFormboardCalc()->GetCount(), 0);
    EXPECT_EQ(Slab()->GetOverhighSideFormboardCalc()->GetCount(), 0);
}

TEST_F(TSpiralSlabOverhighTest, ThresholdBasesWithoutAThresholdDeductNothing)
{
    // Column 2, 600 x 600 x 500 (0.36 m², 0.18 m³), passes every member's limit.
    LoadSpiral(Spiral(3, 8000, 8000) + ", " + ColumnAt45(2, 1750, 600, 7700, 8200));
    for (const char* rule : {
             "TQTKSpiralSlabDeductAreaByArea",
             "TQTKSpiralSlabDeductAreaAddSideAreaByArea",
             "TQTKSpiralSlabDeductFormboardAreaAddSideAreaByArea",
             "TQTKSpiralSlabDeductOverhighFormboardAreaAddSizeByArea",
             "TQTKSpiralSlabVolDeductByArea",
             "TQTKSpiralSlabVolDeductByVol",
             "TQTKSpiralSlabOverhighVolDeductByArea",
             "TQTKSpiralSlabOverhighVolDeductByVol",
         }) {
        SCOPED_TRACE(rule);
        EXPECT_EQ(Run(rule, 1, 2), 0.0);
    }
    EXPECT_GT(Run("TQTKSpiralSlabOverhighVolDeductByDot05M3", 1, 2), 0.0);
}

TEST(SpiralSlabRuleRegistration, EveryNameAnswersWithItsOwnClass)
{
    const std::vector<std::string> names = {
        // area
        "TQTKSpiralSlabOriginalArea", "TQTKSpiralSlabDeductAreaByFact", "TQTKSpiralSlabDeductExternalTieBeamArea",
        "TQTKSpiralSlabDeductAreaByArea", "TQTKSpiralSlabDeductAreaByDot3M2", "TQTKSpiralSlabDeductAreaBy1M2",
        "TQTKSpiralSlabDeductAreaBy5M2", "TQTKSpiralSlabDeductAreaAddSideArea",
        "TQTKSpiralSlabDeductAreaAddSideAreaByArea", "TQTKSpiralSlabDeductAreaAddSideAreaByDot3M2",
        "TQTKSpiralSlabDeductAreaAddSideAreaBy1M2", "TQTKSpiralSlabDeductAreaAddSideAreaBy5M2",
        "TQTKSpiralSlabDeductOutBeamArea",
        // formwork
        "TQTKSpiralSlabCustomFormboardArea", "TQTKSpiralSlabDeductFormboardAreaByFact",
        "TQTKSpiralSlabDeductBrickStoneFormboardAreaWithoutFillerWallAndPartitionWall",
        "TQTKSpiralSlabDeductBeamFormboardArea", "TQTKSpiralSlabDeductFormboardAreaAddSideArea",
        "TQTKSpiralSlabDeductFormboardAreaAddSideAreaByArea", "TQTKSpiralSlabDeductFormboardAreaAddSideAreaByDot3M2",
        "TQTKSpiralSlabDeductFormboardAreaAddSideAreaBy1M2", "TQTKSpiralSlabDeductFormboardAreaAddSideAreaBy5M2",
        // over-height formwork
        "TQTKSpiralSlabCustomOverhighFormboardArea", "TQTKSpiralSlabOriginalOverhighFormboardArea",
        "TQTKSpiralSlabDeductOverhighFormboardAreaByFact", "TQTKSpiralSlabDeductBeamOverhighFormboardArea",
        "TQTKSpiralSlabDeductConcreteWallOverhighFormboardAreaByFact",
        "TQTKSpiralSlabDeductBlockWallOverhighFormboardAreaByFact",
        "TQTKSpiralSlabDeductBlockWallOverhighFormboardAreaWithoutFillerWallAndPartitionWall",
        "TQTKSpiralSlabDeductOverhighFormboardAreaAddSideArea",
        "TQTKSpiralSlabDeductOverhighFormboardAreaAddSizeByArea",
        "TQTKSpiralSlabDeductOverhighFormboardAreaAddSizeByDot3M2",
        "TQTKSpiralSlabDeductOverhighFormboardAreaAddSizeBy1M2",
        "TQTKSpiralSlabDeductOverhighFormboardAreaAddSizeBy5M2",
        // side and over-height side formwork
        "TQTKSpiralSlabOriginalSideFormboardArea", "TQTKSpiralSlabOriginalSideFormboardLength",
        "TQTKSpiralSlabDeductSideFormboardArea", "TQTKSpiralSlabCustomOverhighSideFormboardArea",
        "TQTKSpiralSlabOriginalOverhighSideFormboardArea", "TQTKSpiralSlabDeductOverhighSideFormboardArea",
        "TQTKSpiralSlabDeductBlockWallOverhighSideFormboardArea", "TQTKSpiralSlabDeductSlabOverhighSideFormboardArea",
        // volume
        "TQTKSpiralSlabExpandingArea", "TQTKSpiralSlabOriginalVol", "TQTKSpiralSlabThickness",
        "TQTKSpiralSlabVolDeductByFact", "TQTKSpiralSlabVolDeductCroctereExternalWallByFact",
        "TQTKSpiralSlabVolDeductByArea", "TQTKSpiralSlabVolDeductByDot3M2", "TQTKSpiralSlabVolDeductBy1M2",
        "TQTKSpiralSlabVolDeductByDot05M2", "TQTKSpiralSlabVolDeductByVol", "TQTKSpiralSlabVolDeductByDot05M3",
        "TQTKSpiralSlabVolDeductOutBeam",
        // over-height volume
        "TQTKSpiralSlabCustomOverhighVol", "TQTKSpiralSlabOriginalOverhighVol", "TQTKSpiralSlabOverhighVolDeductByFact",
        "TQTKSpiralSlabOverhighVolDeductConcreteExternalWallByFact", "TQTKSpiralSlabOverhighVolDeductByArea",
        "TQTKSpiralSlabOverhighVolDeductByDot3M2", "TQTKSpiralSlabOverhighVolDeductBy1M2",
        "TQTKSpiralSlabOverhighVolDeductByDot05M2", "TQTKSpiralSlabOverhighVolDeductBy5M2",
        "TQTKSpiralSlabOverhighVolDeductByVol", "TQTKSpiralSlabOverhighVolDeductByDot05M3",
        "TQTKSpiralSlabOverhighVolDeductOutBeam"};
    EXPECT_EQ(names.size(), 66u);
    for (const std::string& name : names) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name.c_str()));
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}
