// The original plastering and block area rules of wall-face finishes and
// dados beyond their case tables: the material copies, the host-axis-line
// mark of the block layer, subjects of another kind and the registered names.
#include <gtest/gtest.h>

#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOIntf.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Interface.h"
#include "tests/Calculator/Strategies/FinishStrategies/FinishRoomFixture.h"
#include "tests/Support/RegistryChecks.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr int CSouthFinish = 31;
constexpr int CDoor = 11;

std::unique_ptr<TTestBuilding> Room()
{
    auto building = TTestBuilding::FromFile(TTestBuilding::FixturesDir() / "finish" / "room-dado.json");
    building->Activate();
    return building;
}

// The door (1000 x 2100) taken from one calc with both kinds leaves the
// other calc of the pair whole, whichever of the two it is taken from.
TEST(WallAttachAreaRules, TheMaterialCopyIsIndependentOfTheLayer)
{
    constexpr double CWhole = 5760.0 * 2880, CLessDoor = CWhole - 1000.0 * 2100;
    for (const bool fromMaterial : {false, true}) {
        SCOPED_TRACE(fromMaterial ? "taken from the material copy" : "taken from the plastering calc");
        const auto building = Room();
        EXPECT_NEAR(RunFinishRule("TQTKWallFacePlasteringAreaOriginalQty", *building, CSouthFinish), CWhole, 1e-3);
        const auto finish = WallAttachFinish(*building, CSouthFinish);
        TQTkFinishCalc* plastering = finish->GetPlasteringFinishCalc();
        TQTkFinishCalc* material = finish->GetMaterialPlasteringFinishCalc();
        ASSERT_TRUE(plastering && material && plastering->mainShell && material->mainShell);
        EXPECT_FALSE(plastering->mainShell->GetIsArc());
        EXPECT_FALSE(material->mainShell->GetIsArc());
        const auto door = HoldOriginalSolid(building->Record(CDoor));
        ASSERT_TRUE(door);
        TQTkFinishCalc* taken = fromMaterial ? material : plastering;
        EXPECT_NEAR(taken->SubtractFromFinishShells(*door, building->Record(CDoor), 3, true), 1000.0 * 2100, 1e-3);
        EXPECT_NEAR(taken->mainShell->GetArea(), CLessDoor, 1e-3);
        EXPECT_NEAR((fromMaterial ? plastering : material)->mainShell->GetArea(), CWhole, 1e-3);
        // The stored area stays the original one.
        EXPECT_NEAR(RunFinishRule("TQTKWallFacePlasteringAreaOriginalQty", *building, CSouthFinish), CWhole, 1e-3);
    }
}

// Every block original rule marks the line of the block layer, stored or
// not; the plastering rules leave the mark alone.
TEST(WallAttachAreaRules, BlockRulesMarkTheHostAxisLine)
{
    const auto building = Room();
    const auto finish = WallAttachFinish(*building, CSouthFinish);
    struct TStep {
        const char* rule;
        bool marked;
    };
    const TStep steps[] = {
        {"TQTKWallFaceBlockAreaOriginalQtyByHostAxisLine", true},
        {"TQTKWallFaceBlockAreaOriginalQtyByHostAxisLine", true},  // stored
        {"TQTKWallFacePlasteringAreaOriginalQtyByAxisline", true},
        {"TQTKWallFaceBlockAreaOriginalQty", false},
        {"TQTKWallFacePlasteringAreaOriginalQtyByAxisline", false},
        {"TQTKWallFaceBlockAreaOriginalQtyByHostMiddleLine", false},
        {"TQTKWallFaceBlockAreaOriginalQtyByHostAxisLine", true},
    };
    for (const TStep& step : steps) {
        RunFinishRule(step.rule, *building, CSouthFinish);
        EXPECT_EQ(finish->IsCalcByHostAxisLine(), step.marked) << step.rule;
    }
    EXPECT_NEAR(finish->GetBlockOriginalArea(), 5740.0 * 2880, 1e-3);
}

// A finish on an arc wall (inner face radius 2880, a half circle): both
// calcs of the pair say so, and the expression is length x height.
TEST(WallAttachAreaRules, AnArcHostMarksBothCalcs)
{
    const auto building = TTestBuilding::FromFile(TTestBuilding::FixturesDir() / "finish" / "arc-wall.json");
    building->Activate();
    // The half circle x 3000, and the two free wall ends it wraps (120 x 3000 each).
    constexpr double CPi = 3.14159265358979323846;
    EXPECT_NEAR(RunFinishRule("TQTKWallFacePlasteringAreaOriginalQty", *building, CSouthFinish),
                CPi * 2880 * 3000 + 2 * 120.0 * 3000, 1.0);
    const auto finish = WallAttachFinish(*building, CSouthFinish);
    ASSERT_TRUE(finish->GetPlasteringFinishCalc() && finish->GetMaterialPlasteringFinishCalc());
    EXPECT_TRUE(finish->GetPlasteringFinishCalc()->mainShell->GetIsArc());
    EXPECT_TRUE(finish->GetMaterialPlasteringFinishCalc()->mainShell->GetIsArc());
}

TEST(WallAttachAreaRules, OnlyWallFaceFinishesAndDadosAreSubjects)
{
    const auto building = Room();
    for (const char* rule : {"TQTKWallFacePlasteringAreaOriginalQty", "TQTKDadoBlockAreaOriginalQty"}) {
        EXPECT_THROW(RunFinishRule(rule, *building, 1), EIntfCastError) << rule << " on a wall";
        EXPECT_THROW(RunFinishRule(rule, *building, 0), std::exception) << rule << " without a subject";
    }
}

const char* const CWallAttachAreaRuleNames[] = {
    "TQTKWallFacePlasteringAreaOriginalQty",
    "TQTKDadoPlasteringAreaOriginalQty",
    "TQTKWallFacePlasteringAreaOriginalQtyByHostMiddleline",
    "TQTKDadoPlasteringAreaOriginalQtyByHostMiddleLine",
    "TQTKDadoPlasteringAreaOriginalQtyByAxisLine",
    "TQTKWallFacePlasteringAreaOriginalQtyByAxisline",
    "TQTKWallFaceBlockAreaOriginalQty",
    "TQTKDadoBlockAreaOriginalQty",
    "TQTKWallFaceBlockAreaOriginalQtyByHostMiddleLine",
    "TQTKDadoBlockAreaOriginalQtyByHostMiddleLine",
    "TQTKWallFaceBlockAreaOriginalQtyByHostAxisLine",
    "TQTKDadoBlockAreaOriginalQtyByHostAxisLine",
};

TEST(WallAttachAreaRuleRegistration, EveryNameAnswersWithItsOwnClass)
{
    for (const char* name : CWallAttachAreaRuleNames) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
