// Roofs, balconies, courtyards and site levellings: what a table cannot say.
// A curved roof's area is what its object's calculator holds; the original
// area in detail mode lays a fresh calculator of the quantity in progress
// under the hole deductions; a balcony reads its members' billed volumes; and
// every name of the four units answers with its own class. A curved roof's
// perimeter follows its surface, on its slab's far side.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKRoofCalcEDOIntf.h"
#include "Host/QTKCommon/QTKCalculationScope.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronLines3d.h"
#include "tests/Calculator/CalcFrame/QtyTable.h"
#include "tests/Support/RegistryChecks.h"
#include "tests/Support/TestBuilding.h"

namespace {

// A model file beside these tests.
std::filesystem::path Fixture(const char* name)
{
    return std::filesystem::path("..") / "Calculator" / "Strategies" / "OtherElementStrategies" / name;
}

double RunRule(const char* rule, const TTestBuilding& building, int subject, int object = 0)
{
    const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule));
    return strategy->Calculate(RecordRef(building.Record(subject)),
                               RecordRef(object ? building.Record(object) : nullptr), GBusiness(), building.RuleSet());
}

// The arched roof 5 of the roof fixture: its area is its calculator's (the
// object builds it from the downward faces of its solid), without a formula.
TEST(RoofRules, CurvedRoofAreaIsTheStoredCalculatorsWithoutFormula)
{
    const auto building = TTestBuilding::FromFile(Fixture("roof.json"));
    TQTKCalculationScopeOptions options;
    options.exprMode = true;
    TQTKCalculationScope& scope = building->Activate(std::move(options));
    const Ref<IQTKRoofCalcEDO> roof = RefCast<IQTKRoofCalcEDO>(GetCalcEDO(building->Record(5), true));
    ASSERT_TRUE(roof);
    roof->ClearQtyItems();
    ASSERT_TRUE(roof->IsCurvedFaceShape());
    scope.BeginQuantity(5, "area");
    const double area = RunRule("TQTKRoofOriginalArea", *building, 5);
    EXPECT_GT(area, 6000.0 * 4000);
    EXPECT_NEAR(area, roof->GetAreaShellCalc()->GetArea(), 1e-6);
    EXPECT_FALSE(scope.ExprText(5, "area").has_value());
}

// In detail mode the original area lays a fresh calculator of the quantity in
// progress (330 area, 332 waterproof area), so the holes that follow come off
// a whole roof each time; under another quantity it cannot tell which and
// lays none, its area as measured.
TEST(RoofRules, DetailModeOriginalAreaRenewsTheCalculatorOfItsQuantity)
{
    const auto building = TTestBuilding::FromFile(Fixture("roof-holes.json"));
    building->Activate(true);
    const Ref<IQTKRoofCalcEDO> roof = RefCast<IQTKRoofCalcEDO>(GetCalcEDO(building->Record(1), true));
    ASSERT_TRUE(roof);
    TQtyTable qty;
    struct TCase {
        int qtyId;
        const char* deduction;
        bool waterproof;
    };
    for (const TCase& c :
         {TCase{330, "TQTKRoofDeductHoleArea", false}, TCase{332, "TQTKRoofDeductHoleWaterproofArea", true}}) {
        SCOPED_TRACE(c.qtyId);
        roof->AddOriginalQtyDetail(qty.Qty(c.qtyId));
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_NEAR(RunRule("TQTKRoofOriginalArea", *building, 1), 24e6, 1e-3);
            EXPECT_NEAR(RunRule(c.deduction, *building, 1, 20), 300000, 1e-3);
            const auto calc = c.waterproof ? roof->GetWaterproofShellCalc() : roof->GetAreaShellCalc();
            ASSERT_TRUE(calc);
            EXPECT_NEAR(calc->GetArea(), 24e6 - 300000, 1e-3);
        }
    }
    const auto kept = roof->GetAreaShellCalc();
    roof->AddOriginalQtyDetail(qty.Qty(331));
    EXPECT_NEAR(RunRule("TQTKRoofOriginalArea", *building, 1), 24e6, 1e-3);
    EXPECT_EQ(roof->GetAreaShellCalc(), kept);
}

// Outside detail mode the first deduction builds the calculator; a hole
// removes only what is still there.
TEST(RoofRules, HoleComesOffOnce)
{
    const auto building = TTestBuilding::FromFile(Fixture("roof-holes.json"));
    building->Activate();
    EXPECT_NEAR(RunRule("TQTKRoofDeductHoleArea", *building, 1, 21), 310000, 1e-3);
    EXPECT_NEAR(RunRule("TQTKRoofDeductHoleArea", *building, 1, 21), 0, 1e-3);
    EXPECT_NEAR(RunRule("TQTKRoofDeductHoleWaterproofArea", *building, 1, 21), 310000, 1e-3);
}

// A curved roof's perimeter runs on its surface, on the far side of a slab
// that carries the same surface: a cylinder or sphere given by its radius
// grows by the slab's 200, one given by span and rise only rises (its lengths
// stay), a cone keeps its surface. Closed forms: an edge across a cylinder's
// axis, or through a sphere's centre, is the arc 2 R asin(c / 2R); an edge
// along the axis, or a plan arc about the centre, keeps one height; an edge
// down the cone is its slant.
TEST(RoofRules, CurvedPerimeterOnTheFarSideOfItsSlab)
{
    const double pi = std::acos(-1.0);
    const auto arc = [](double radius, double halfChord) { return 2 * radius * std::asin(halfChord / radius); };
    const struct {
        const char* name;
        int roof;
        double expected;
    } cases[] = {
        {"cylinder R 5000, no slab", 14, 2 * 6000 + 2 * arc(5000, 3000)},
        {"cylinder R 5000 on slab 200", 6, 2 * 6000 + 2 * arc(5200, 3000)},
        {"cylinder of span 4000 and rise 1000 (R 2500) on slab 200", 8, 2 * 6000 + 2 * arc(2500, 2000)},
        {"sphere R 5000 on slab 200: a half disc r 3000", 10, arc(5200, 3000) + pi * 3000},
        {"cone r 4000 rising 3000 on slab 200: a quarter disc r 2000", 12,
         2 * std::hypot(2000.0, 1500.0) + pi * 2000 / 2},
    };
    {
        const auto building = TTestBuilding::FromFile(Fixture("roof.json"));
        building->Activate(false);
        for (const auto& c : cases)
            EXPECT_NEAR(RunRule("TQTKRoofPerimeter", *building, c.roof), c.expected, 1e-3) << c.name;
    }

    // Where the lines lie (the detail's): the first edge runs along the axis,
    // 3000 from the radius-given cylinder's, on the slab's far side; 2000 from
    // the span-given one's, at its springing (3000) raised by 200 less the
    // roof's 120.
    const auto detailed = TTestBuilding::FromFile(Fixture("roof.json"));
    detailed->Activate(true);
    for (const auto& [roof, elev] :
         {std::pair{6, 3000 + std::sqrt(5200.0 * 5200.0 - 3000.0 * 3000.0)}, std::pair{8, 3000 + 200.0 - 120.0}}) {
        RunRule("TQTKRoofPerimeter", *detailed, roof);
        const TQTKDeductDetailContainer* details = GetDeductDetailContainer();
        const auto* lines = details ? dynamic_cast<const TQTKLine3dDeductDetail*>(details->GetLast()) : nullptr;
        ASSERT_NE(lines, nullptr) << roof;
        EXPECT_NEAR(lines->GetLines()->GetEdge(0).start.z, elev, 1e-6) << roof;
        EXPECT_NEAR(lines->GetLines()->GetEdge(0).end.z, elev, 1e-6) << roof;
    }
}

// The balcony reads its member's billed volume ("TJ", m3) in mm3; another
// balcony's member gives 0.
TEST(BalconyRules, MemberVolumesOfTheOwnBalconyOnly)
{
    const auto building = TTestBuilding::FromFile(Fixture("site-balcony-courtyard.json"));
    building->Activate();
    GetCalcEDO(building->Record(31), true)->AddQtyItem("TJ", 0.432);
    GetCalcEDO(building->Record(34), true)->AddQtyItem("TJ", 0.18);
    for (const char* rule : {"TQTKBalconyBeamVol", "TQTKBalconyParapetVol", "TQTKBalconySlabVol"}) {
        SCOPED_TRACE(rule);
        EXPECT_NEAR(RunRule(rule, *building, 30, 31), 0.432e9, 1e-3);
        EXPECT_NEAR(RunRule(rule, *building, 33, 34), 0.18e9, 1e-3);
        EXPECT_EQ(RunRule(rule, *building, 30, 34), 0.0);
        EXPECT_EQ(RunRule(rule, *building, 33, 31), 0.0);
    }
}

TEST(RoofBalconySiteLevelingUnits, EveryNameAnswersWithItsOwnClass)
{
    const std::vector<std::string> names = {
        "TQTKRoofOriginalArea",
        "TQTKRoofDeductHoleArea",
        "TQTKRoofDeductHoleWaterproofArea",
        "TQTKRoofDeductHoleAreaAddSide",
        "TQTKRoofDeductHoleWaterproofAreaAddSide",
        "TQTKRoofDeductHoleAreaByArea",
        "TQTKRoofDeductHoleWaterproofAreaByArea",
        "TQTKRoofDeductHoleAreaByDot3M2",
        "TQTKRoofDeductHoleWaterproofAreaByDot3M2",
        "TQTKRoofDeductHoleAreaByAreaAddSide",
        "TQTKRoofDeductHoleWaterproofAreaByAreaAddSide",
        "TQTKRoofDeductHoleAreaByDot3M2AddSide",
        "TQTKRoofDeductHoleWaterproofAreaByDot3M2AddSide",
        "TQTKRoofPerimeter",
        "TQTKRoofRolledEdgeLength",
        "TQTKRoofRolledEdgeArea",
        "TQTKRidgeLineEdgeLength",
        "TQTKBalconyHorizonArea",
        "TQTKBalconyBeamVol",
        "TQTKBalconyParapetVol",
        "TQTKBalconySlabVol",
        "TQTKCourtyardArea",
        "TQTKCourtyardPerimeter",
        "TQTKSiteLevelingOriginalArea",
        "TQTKSiteLevelingOnePointFourOriginalArea",
        "TQTKSiteLevleingExtendTwoMeter",
    };
    for (const std::string& name : names) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name.c_str()));
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
