// The original plastering and block area rules of wall-face finishes and
// dados beyond their case tables: the material copies, the host-axis-line
// mark of the block layer, subjects of another kind and the registered names.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKWallAttachCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKWallAttachAreaRules.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Interface.h"
#include "tests/Calculator/Strategies/FinishStrategies/FinishRoomFixture.h"
#include "tests/Support/RegistryChecks.h"
#include "tests/Support/TestBuilding.h"

namespace {

// Ids, here and as bare numbers in the later tests, are record ids inside the JSON fixtures, so
// renumbering a fixture breaks the tests that load it. The finish is 31 in the arc wall fixture
// too.
constexpr int CSouthFinish = 31;
constexpr int CDoor = 11;

// Every call loads the fixture anew. Rules leave areas and shells behind on the finish, so a test
// or loop pass that must start from an untouched finish needs its own building.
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
    // In numbers, the whole face is 16,588,800 and the face without the door 14,488,800.
    constexpr double CWhole = 5760.0 * 2880, CLessDoor = CWhole - 1000.0 * 2100;
    for (const bool fromMaterial : {false, true}) {
        SCOPED_TRACE(fromMaterial ? "taken from the material copy" : "taken from the plastering calc");
        const auto building = Room();
        // The original rule has to run before the two calcs are fetched, because the checks below
        // expect both to hold a shell of the whole face already.
        EXPECT_NEAR(RunFinishRule("TQTKWallFacePlasteringAreaOriginalQty", *building, CSouthFinish), CWhole, 1e-3);
        const auto finish = WallAttachFinish(*building, CSouthFinish);
        TQTkFinishCalc* plastering = finish->GetPlasteringFinishCalc();
        TQTkFinishCalc* material = finish->GetMaterialPlasteringFinishCalc();
        // Both calcs and both shells are dereferenced from here on, so a missing one has to end
        // the test instead of only being reported.
        ASSERT_TRUE(plastering && material && plastering->mainShell && material->mainShell);
        EXPECT_FALSE(plastering->mainShell->GetIsArc());
        EXPECT_FALSE(material->mainShell->GetIsArc());
        const auto door = HoldOriginalSolid(building->Record(CDoor));
        ASSERT_TRUE(door);
        TQTkFinishCalc* taken = fromMaterial ? material : plastering;
        // The call returns the area it removed, not the area left. The full 2,100,000 shows that
        // the door lies wholly within the face.
        EXPECT_NEAR(taken->SubtractFromFinishShells(*door, building->Record(CDoor), 3, true), 1000.0 * 2100, 1e-3);
        EXPECT_NEAR(taken->mainShell->GetArea(), CLessDoor, 1e-3);
        // The choice is the reverse of the one for the taken calc, so this reads the untouched
        // partner. If the two calcs shared one shell, it would show 14,488,800 here.
        EXPECT_NEAR((fromMaterial ? plastering : material)->mainShell->GetArea(), CWhole, 1e-3);
        // The stored area stays the original one.
        EXPECT_NEAR(RunFinishRule("TQTKWallFacePlasteringAreaOriginalQty", *building, CSouthFinish), CWhole, 1e-3);
    }
}

// Every block original rule marks the line of the block layer, stored or
// not; the plastering rules leave the mark alone.
TEST(WallAttachAreaRules, BlockRulesMarkTheHostAxisLine)
{
    // One building serves all the steps on purpose: the second block step must meet an area that
    // is already stored, and each plastering step must meet the mark left by the step before it.
    const auto building = Room();
    // The finish is fetched once, before any rule has run, and asked again after each step, so the
    // mark must be readable through this same object.
    const auto finish = WallAttachFinish(*building, CSouthFinish);
    struct TStep {
        const char* rule;
        bool marked;
    };
    // The order matters. The plastering rule appears once while the mark is set and once while it
    // is cleared, which exposes a rule that sets it as well as one that clears it. The last step
    // shows that the mark can be set again after two block rules have left it off.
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
        // The returned area is ignored, as only the mark is of interest in the loop. The block
        // area is checked once after the last step.
        RunFinishRule(step.rule, *building, CSouthFinish);
        EXPECT_EQ(finish->IsCalcByHostAxisLine(), step.marked) << step.rule;
    }
    // This is 16,531,200, which is 20 x 2880 = 57,600 less than the plastering face of the same
    // finish. An area taken from the plastering layer would therefore fail.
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
    // The sum is about 27,143,360.5 + 720,000 = 27,863,360.5. The tolerance of 1 is wider than
    // elsewhere but still asks for a true arc length: a half circle drawn with 100 chords would
    // come out roughly 1,100 too small.
    EXPECT_NEAR(RunFinishRule("TQTKWallFacePlasteringAreaOriginalQty", *building, CSouthFinish),
                CPi * 2880 * 3000 + 2 * 120.0 * 3000, 1.0);
    const auto finish = WallAttachFinish(*building, CSouthFinish);
    // The arc marks below are read through both calcs, so the test stops here if the original rule
    // left either of them empty.
    ASSERT_TRUE(finish->GetPlasteringFinishCalc() && finish->GetMaterialPlasteringFinishCalc());
    EXPECT_TRUE(finish->GetPlasteringFinishCalc()->mainShell->GetIsArc());
    EXPECT_TRUE(finish->GetMaterialPlasteringFinishCalc()->mainShell->GetIsArc());
}

// One wall-face plastering rule and one dado block rule stand for the two kinds of subject and the
// two layers.
TEST(WallAttachAreaRules, OnlyWallFaceFinishesAndDadosAreSubjects)
{
    const auto building = Room();
    for (const char* rule : {"TQTKWallFacePlasteringAreaOriginalQty", "TQTKDadoBlockAreaOriginalQty"}) {
        // The exact exception type matters here: a record of another kind has to be turned away by
        // the interface cast. For the missing subject in the next check, any standard exception
        // will do.
        EXPECT_THROW(RunFinishRule(rule, *building, 1), EIntfCastError) << rule << " on a wall";
        EXPECT_THROW(RunFinishRule(rule, *building, 0), std::exception) << rule << " without a subject";
    }
}

// The four units in their registration order.
const char* const CWallAttachAreaRuleNames[] = {
    "TQTKWallFacePlasteringAreaOriginalQty",
    "TQTKDadoPlasteringAreaOriginalQty",
    "TQTKWallFacePlasteringAreaOriginalQtyByHostMiddleline",
    "TQTKDadoPlasteringAreaOriginalQtyByHostMiddleLine",
    "TQTKPlasteringAreaDeductWallFaceByFact",
    "TQTKPlasteringAreaDeductBeam",
    "TQTKPlasteringAreaDeductColumn",
    "TQTKPlasteringAreaDeductLinterlBeam",
    "TQTKPlasteringAreaDeductNotParallelBeam",
    "TQTKPlasteringAreaAddPierOutWallArea",
    "TQTKPlasteringAreaAddColumnOutWallArea",
    "TQTKPlasteringAreaDeductHole",
    "TQTKPlasteringAreaDeductHoleFrame",
    "TQTKPlasteringAreaDeductLargerThanPointThreeHole",
    "TQTKPlasteringAreaDeductCentiSixtyHole",
    "TQTKPlasteringAreaAddHoleSideArea",
    "TQTKPlasteringAreaDeductLargerThanPointOneHole",
    "TQTKPlasteringAreaDeductLargerThanPointThreeHoleCentiSixty",
    "TQTKPlasteringAreaAddAlcoveSideArea",
    "TQTKPlasteringAreaAddLintelBeamOutWallArea",
    "TQTKPlasteringAreaAddBeamOutWallArea",
    "TQTKPlasteringAreaAddUpWallBeamOutWallSideArea",
    "TQTKPlasteringAreaAddUpWallBeamOutWallBottomArea",
    "TQTKPlasteringAreaAddMiddleWallBeamOutWallArea",
    "TQTKPlasteringAreaAddUnderWallBeamOutWallSideArea",
    "TQTKPlasteringAreaAddUnderWallBeamOutWallTopArea",
    "TQTKPlasteringAreaAddPartitionWallEndArea",
    "TQTKPlasteringAreaAddLimitThicknessPartitionWallEndArea",
    "TQTKPlasteringAreaAddCopingArea",
    "TQTKPlasteringAreaDeductBalcony",
    "TQTKPlasteringAreaDeductHalfCloseBalcony",
    "TQTKPlasteringAreaDeductCloseBalcony",
    "TQTKWallFaceFinishColumnPalsteringArea",
    "TQTKWallFaceFinishColumnOutWallPalsteringArea",
    "TQTKWallFaceFinishColumnParallelPalsteringArea",
    "TQTKWallFaceFinishBeamPalsteringArea",
    "TQTKWallFaceFinishLintelPalsteringArea",
    "TQTKPlasteringAreaDeductCoping",
    "TQTKDadoPlasteringAreaOriginalQtyByAxisLine",
    "TQTKWallFacePlasteringAreaOriginalQtyByAxisline",
    "TQTKPlasteringAreaWallFaceDeductFillWallFace",
    "TQTKWallFaceBlockAreaOriginalQty",
    "TQTKDadoBlockAreaOriginalQty",
    "TQTKWallFaceBlockAreaOriginalQtyByHostMiddleLine",
    "TQTKDadoBlockAreaOriginalQtyByHostMiddleLine",
    "TQTKBlockAreaDeductByFact",
    "TQTKBlockDeductLinterlBeam",
    "TQTKBlockAreaDeductColumn",
    "TQTKBlockAreaDeductBeam",
    "TQTKBlockAreaDeductNotParallelBeam",
    "TQTKBlockAreaAddPierOutWallArea",
    "TQTKBlockAreaAddColumnOutWallArea",
    "TQTKBlockAreaDeductHole",
    "TQTKBlockAreaDeductHoleFrame",
    "TQTKBlockAreaDeductLargerThanPointThreeHole",
    "TQTKBlockAreaAddHoleSideArea",
    "TQTKBlockAreaDeductLargerThanPointOneHole",
    "TQTKBlockAreaAddAlcoveSideArea",
    "TQTKBlockAreaAddLintelBeamOutWallArea",
    "TQTKBlockAreaAddBeamOutWallArea",
    "TQTKBlockAreaAddUpWallBeamOutWallSideArea",
    "TQTKBlockAreaAddUpWallBeamOutWallBottomArea",
    "TQTKBlockAreaAddMiddleWallBeamOutWallArea",
    "TQTKBlockAreaAddUnderWallBeamOutWallSideArea",
    "TQTKBlockAreaAddUnderWallBeamOutWallTopArea",
    "TQTKBlockAreaAddPartitionWallEndArea",
    "TQTKBlockAreaAddLimitThicknessPartitionWallEndArea",
    "TQTKBlockAreaDeductBalcony",
    "TQTKBlockAreaDeductHalfCloseBalcony",
    "TQTKBlockAreaDeductCloseBalcony",
    "TQTKBlockAreaAddCopingArea",
    "TQTKWallFaceFinishColumnBlockArea",
    "TQTKWallFaceFinishColumnOutWallBlockArea",
    "TQTKWallFaceFinishColumnParallelBlockArea",
    "TQTKWallFaceFinishBeamBlockArea",
    "TQTKWallFaceFinishLintelBlockArea",
    "TQTKBlockAreaDeductCoping",
    "TQTKWallFaceBlockAreaOriginalQtyByHostAxisLine",
    "TQTKDadoBlockAreaOriginalQtyByHostAxisLine",
    "TQTKBlockWallFaceDeductFillWallFace",
    "TQTKMaterialPlasteringAreaDeductWallFaceByFact",
    "TQTKMaterialPlasteringAreaDeductLinterlBeam",
    "TQTMaterialPlasteringAreaDeductColumn",
    "TQTKMaterialPlasteringAreaDeductBeam",
    "TQTKMaterialPlasteringAreaDeductNotParallelBeam",
    "TQTKMaterialPlasteringAreaAddPierOutWallArea",
    "TQTKMaterialPlasteringAreaAddColumnOutWallArea",
    "TQTKMaterialPlasteringAreaDeductHole",
    "TQTKMaterialPlasteringAreaDeductHoleFrame",
    "TQTKMaterialPlasteringAreaDeductLargerThanPointThreeHole",
    "TQTKMaterialPlasteringAreaDeductCentiSixtyHole",
    "TQTKMaterialPlasteringAreaAddHoleSideArea",
    "TQTKMaterialPlasteringAreaDeductLargerThanPointOneHole",
    "TQTKMaterialPlasteringAreaDeductLargerThanPointThreeHoleCentiSixty",
    "TQTKMaterialPlasteringAreaAddAlcoveSideArea",
    "TQTKMaterialPlasteringAreaAddLintelBeamOutWallArea",
    "TQTKMaterialPlasteringAreaAddBeamOutWallArea",
    "TQTKMaterialPlasteringAreaAddUpWallBeamOutWallSideArea",
    "TQTKMaterialPlasteringAreaAddUpWallBeamOutWallBottomArea",
    "TQTKMaterialPlasteringAreaAddMiddleWallBeamOutWallArea",
    "TQTKMaterialPlasteringAreaAddUnderWallBeamOutWallSideArea",
    "TQTKMaterialPlasteringAreaAddUnderWallBeamOutWallTopArea",
    "TQTKMaterialPlasteringAreaAddPartitionWallEndArea",
    "TQTKMaterialPlasteringAreaAddLimitThicknessPartitionWallEndArea",
    "TQTKMaterialPlasteringAreaAddCopingArea",
    "TQTKMaterialPlasteringAreaDeductBalcony",
    "TQTKMaterialPlasteringAreaDeductHalfCloseBalcony",
    "TQTKMaterialPlasteringAreaDeductCloseBalcony",
    "TQTKMaterialPlasteringAreaDeductCoping",
    "TQTKMaterialPlasteringAreaWallFaceDeductFillWallFace",
    "TQTKMaterialBlockAreaDeductByFact",
    "TQTKMaterialBlockAreaDeductLinterlBeam",
    "TQTKMaterialBlockAreaDeductBeam",
    "TQTKMaterialBlockAreaDeductColumn",
    "TQTKMaterialBlockAreaDeductNotParallelBeam",
    "TQTKMaterialBlockAreaAddPierOutWallArea",
    "TQTKMaterialBlockAreaAddColumnOutWallArea",
    "TQTKMaterialBlockAreaDeductHole",
    "TQTKMaterialBlockAreaDeductHoleFrame",
    "TQTKMaterialBlockAreaDeductLargerThanPointThreeHole",
    "TQTKMaterialBlockAreaAddHoleSideArea",
    "TQTKMaterialBlockAreaDeductLargerThanPointOneHole",
    "TQTKMaterialBlockAreaAddAlcoveSideArea",
    "TQTKMaterialBlockAreaAddLintelBeamOutWallArea",
    "TQTKMaterialBlockAreaAddBeamOutWallArea",
    "TQTKMaterialBlockAreaAddUpWallBeamOutWallSideArea",
    "TQTKMaterialBlockAreaAddUpWallBeamOutWallBottomArea",
    "TQTKMaterialBlockAreaAddMiddleWallBeamOutWallArea",
    "TQTKMaterialBlockAreaAddUnderWallBeamOutWallSideArea",
    "TQTKMaterialBlockAreaAddUnderWallBeamOutWallTopArea",
    "TQTKMaterialBlockAreaAddPartitionWallEndArea",
    "TQTKMaterialBlockAreaAddLimitThicknessPartitionWallEndArea",
    "TQTKMaterialBlockAreaAddCopingArea",
    "TQTKMaterialBlockAreaDeductBalcony",
    "TQTKMaterialBlockAreaDeductHalfCloseBalcony",
    "TQTKMaterialBlockAreaDeductCloseBalcony",
    "TQTKMaterialBlockAreaDeductCoping",
    "TQTKMaterialBlockWallFaceDeductFillWallFace",
};

// The opening limits a hole rule records serve its own family only; a type
// other than an opening (the alcove 26, a wall) records nothing and reads
// -1, in every family, and no hole rule stops on it.
TEST(WallAttachAreaRules, HoleRulesRecordTheirLimitPerFamilyAndOpeningType)
{
    const auto building = TTestBuilding::FromFile(std::filesystem::path(QTK_SOURCE_ROOT) /
                                                  "tests/Calculator/Strategies/FinishStrategies/wall-finish-room.json");
    building->Activate();
    // This is a plain pointer into the building's records, so it may be used only while the
    // building above is alive.
    IRDXRecord* finish = building->Record(31);
    // Runs one rule for the finish and one other record, without running an original rule first.
    // That lets the test compare the same rule before and after the original.
    const auto run = [&](const char* rule, int object) {
        const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule));
        return strategy->Calculate(RecordRef(finish), RecordRef(building->Record(object)), building->Business(),
                                   building->RuleSet());
    };
    // Infinity is what an opening reads while no hole rule has recorded a limit for its type in
    // that family.
    constexpr double CInf = std::numeric_limits<double>::infinity();
    const TQTKWallAttachFamily families[] = {TQTKWallAttachFamily::Plastering, TQTKWallAttachFamily::Block,
                                             TQTKWallAttachFamily::MaterialPlastering,
                                             TQTKWallAttachFamily::MaterialBlock};
    // No rule has run yet, so these are the starting values in each of the four families: infinity
    // for the opening 21, and -1 for the alcove and the wall, which are not openings.
    for (const TQTKWallAttachFamily family : families) {
        EXPECT_EQ(GetWallAttachOpeningLimit(finish, building->Record(21), family), CInf);
        EXPECT_EQ(GetWallAttachOpeningLimit(finish, building->Record(26), family), -1.0);
        EXPECT_EQ(GetWallAttachOpeningLimit(finish, building->Record(1), family), -1.0);
    }
    // These calls come before any original rule, so the hole rules must cope both with the alcove
    // and with a finish that has not been measured yet.
    for (const char* rule : {"TQTKPlasteringAreaDeductHole", "TQTKBlockAreaDeductHole", "TQTKBlockAreaDeductHoleFrame"})
        EXPECT_NO_THROW(run(rule, 26)) << rule;
    // Before its original rule the size-limited block rule records nothing; the plastering one does.
    run("TQTKBlockAreaDeductLargerThanPointThreeHole", 21);
    // The rule is run on record 21 but the limit is read through record 22 below. That works
    // because a limit is kept for the type of opening, not for the single record.
    run("TQTKPlasteringAreaDeductLargerThanPointThreeHole", 21);
    // Still infinity, for two reasons the test wants to hold: the block rule recorded nothing, and
    // the plastering limit did not spill over into the block family.
    EXPECT_EQ(GetWallAttachOpeningLimit(finish, building->Record(22), TQTKWallAttachFamily::Block), CInf);
    // The limit is an area in square millimetres: 0.3 square metres is 300,000.
    EXPECT_EQ(GetWallAttachOpeningLimit(finish, building->Record(22), TQTKWallAttachFamily::Plastering), 300000.0);
    // The same block rule on the same opening recorded nothing above. With the block original run
    // in between, it now records its 300,000.
    RunFinishRule("TQTKWallFaceBlockAreaOriginalQty", *building, 31);
    run("TQTKBlockAreaDeductLargerThanPointThreeHole", 21);
    EXPECT_EQ(GetWallAttachOpeningLimit(finish, building->Record(22), TQTKWallAttachFamily::Block), 300000.0);
    run("TQTKPlasteringAreaDeductHole", 11);
    // The hole rule without a size limit leaves -1 for the door's type. An opening can therefore
    // read -1 as well, so the number alone does not tell an unlimited rule from a record that is
    // no opening.
    EXPECT_EQ(GetWallAttachOpeningLimit(finish, building->Record(11), TQTKWallAttachFamily::Plastering), -1.0);
    // Two plastering rules have recorded limits by now, yet the material family of the same layer
    // still reads infinity: it has limits of its own.
    EXPECT_EQ(GetWallAttachOpeningLimit(finish, building->Record(21), TQTKWallAttachFamily::MaterialPlastering), CInf);
}

namespace {

// Activates the building with the default mode. A test that needs a particular detail mode
// activates it a second time with the flag.
std::unique_ptr<TTestBuilding> WallFinishFixture(const char* name)
{
    auto building = TTestBuilding::FromFile(std::filesystem::path(QTK_SOURCE_ROOT) /
                                            "tests/Calculator/Strategies/FinishStrategies" / name);
    building->Activate();
    return building;
}

// For rules that relate the finish to a second record, such as an opening, a beam or a pier. The
// result is the area that the rule deducts or adds, as a positive number in both cases. The
// callers run the matching original rule first so that there is a face to work on.
double RunPairRule(const char* rule, const TTestBuilding& building, int subject, int object)
{
    const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule));
    return strategy->Calculate(RecordRef(building.Record(subject)), RecordRef(building.Record(object)),
                               building.Business(), building.RuleSet());
}

}  // namespace

// The door taken off one family of a layer leaves the other family's shell
// whole, both ways, for both layers.
TEST(WallAttachAreaRules, TheMaterialFamiliesKeepTheirOwnShells)
{
    // The getters are held as member pointers so that one loop body can check all the pairings:
    // the first names the calc that must shrink, the second the calc that must stay whole.
    struct TCase {
        const char* original;
        const char* deduct;
        TQTkFinishCalc* (IQTKWallAttachCalcEDO::*deducted)();
        TQTkFinishCalc* (IQTKWallAttachCalcEDO::*other)();
        double whole;
    };
    using E = IQTKWallAttachCalcEDO;
    // Two layers times two families, each row with the roles of the two calcs swapped against its
    // neighbour. The whole face is 13,546,800, and 11,446,800 remains once the door is gone.
    const TCase cases[] = {
        {"TQTKWallFacePlasteringAreaOriginalQty", "TQTKPlasteringAreaDeductHole", &E::GetPlasteringFinishCalc,
         &E::GetMaterialPlasteringFinishCalc, 4260.0 * 3180},
        {"TQTKWallFacePlasteringAreaOriginalQty", "TQTKMaterialPlasteringAreaDeductHole",
         &E::GetMaterialPlasteringFinishCalc, &E::GetPlasteringFinishCalc, 4260.0 * 3180},
        {"TQTKWallFaceBlockAreaOriginalQty", "TQTKBlockAreaDeductHole", &E::GetBlockFinishCalc,
         &E::GetMaterialBlockFinishCalc, 4260.0 * 3180},
        {"TQTKWallFaceBlockAreaOriginalQty", "TQTKMaterialBlockAreaDeductHole", &E::GetMaterialBlockFinishCalc,
         &E::GetBlockFinishCalc, 4260.0 * 3180},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.deduct);
        // A new building for each case, since the deduction cuts the door out of the shell for
        // good and the next row needs a whole one.
        const auto building = WallFinishFixture("wall-finish-room.json");
        EXPECT_NEAR(RunFinishRule(c.original, *building, 31), c.whole, 1e-3);
        EXPECT_NEAR(RunPairRule(c.deduct, *building, 31, 11), 1000.0 * 2100, 1e-3);
        const auto finish = WallAttachFinish(*building, 31);
        // The outer brackets are required: a call binds tighter than the member pointer operator,
        // so without them the compiler would try to call the pointer itself.
        EXPECT_NEAR(((*finish).*c.deducted)()->mainShell->GetArea(), c.whole - 1000.0 * 2100, 1e-3);
        EXPECT_NEAR(((*finish).*c.other)()->mainShell->GetArea(), c.whole, 1e-3);
    }
}

// The 60 % rule shows its part in the detail it writes, and leaves alone an
// older detail of the same opening when it takes nothing itself.
TEST(WallAttachAreaRules, ASixtyPercentHoleScalesOnlyItsOwnDetail)
{
    const auto building = WallFinishFixture("wall-finish-room.json");
    // The second activation switches detail writing on, without which there would be no deduction
    // detail to inspect. It has to come before the rules run.
    building->Activate(true);
    RunFinishRule("TQTKWallFacePlasteringAreaOriginalQty", *building, 31);
    const TQTKDeductDetailContainer* details = GetDeductDetailContainer();
    ASSERT_NE(details, nullptr);
    // The opening measures 306,000 and 60 % of it is 183,600. The detail gives the same figure in
    // square metres, 0.1836; an unscaled detail would show 0.306.
    EXPECT_NEAR(RunPairRule("TQTKPlasteringAreaDeductCentiSixtyHole", *building, 31, 24), 0.6 * 600 * 510, 1e-3);
    ASSERT_NE(details->GetLast(), nullptr);
    EXPECT_EQ(details->GetLast()->GetDedcutExpr(), "0.1836");
    // This puts an unscaled detail of the door at the end of the container, exactly where a rule
    // that scales the last detail without looking would do its damage.
    EXPECT_NEAR(RunPairRule("TQTKPlasteringAreaDeductHole", *building, 31, 11), 1000.0 * 2100, 1e-3);
    // The text is copied, not referred to, so that the later comparison is against the expression
    // as it stood before the 60 % rule ran.
    const std::string whole = details->GetLast()->GetDedcutExpr();
    const int count = details->GetCount();
    // The rule takes nothing here, so the count must stay the same, which rules out an added
    // detail, and so must the last expression, which rules out a scaled one.
    EXPECT_NEAR(RunPairRule("TQTKPlasteringAreaDeductCentiSixtyHole", *building, 31, 11), 0, 1e-3);
    EXPECT_EQ(details->GetCount(), count);
    EXPECT_EQ(details->GetLast()->GetDedcutExpr(), whole);
}

// Detail mode changes what is written, never a number: each rule after its
// family's original (and the hole rule for a reveal) gives the same in both.
TEST(WallAttachAreaRules, NumbersDoNotDependOnDetailMode)
{
    // The rule to run beforehand may be null. When it is given, it is run on the same object as
    // the rule under test.
    struct TCase {
        const char* fixture;
        const char* original;
        const char* before;
        const char* rule;
        int object;
    };
    // The rows cover all four families and four fixtures, with openings, an alcove, out-of-wall
    // parts, beams and neighbouring walls among the objects.
    const TCase cases[] = {
        {"wall-finish-room.json", "TQTKWallFacePlasteringAreaOriginalQty", "TQTKPlasteringAreaDeductHole",
         "TQTKPlasteringAreaAddHoleSideArea", 11},
        {"wall-finish-room.json", "TQTKWallFaceBlockAreaOriginalQty", "TQTKBlockAreaDeductHole",
         "TQTKBlockAreaAddHoleSideArea", 11},
        {"wall-finish-room.json", "TQTKWallFacePlasteringAreaOriginalQty", nullptr,
         "TQTKMaterialPlasteringAreaDeductLargerThanPointThreeHoleCentiSixty", 24},
        {"wall-finish-room.json", "TQTKWallFaceBlockAreaOriginalQty", nullptr, "TQTKMaterialBlockAreaAddAlcoveSideArea",
         26},
        {"wall-finish-outwall.json", "TQTKWallFacePlasteringAreaOriginalQty", nullptr,
         "TQTKMaterialPlasteringAreaAddPierOutWallArea", 43},
        {"wall-finish-outwall.json", "TQTKWallFaceBlockAreaOriginalQty", nullptr, "TQTKBlockAreaAddColumnOutWallArea",
         52},
        {"wall-finish-beam.json", "TQTKWallFaceBlockAreaOriginalQty", nullptr,
         "TQTKMaterialBlockAreaAddLintelBeamOutWallArea", 51},
        {"wall-finish-beam.json", "TQTKWallFacePlasteringAreaOriginalQty", nullptr,
         "TQTKPlasteringAreaAddBeamOutWallArea", 50},
        {"wall-finish-neighbours.json", "TQTKWallFaceBlockAreaOriginalQty", nullptr,
         "TQTKBlockAreaAddLimitThicknessPartitionWallEndArea", 41},
        {"wall-finish-neighbours.json", "TQTKWallFacePlasteringAreaOriginalQty", nullptr,
         "TQTKPlasteringAreaDeductWallFaceByFact", 44},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.rule);
        // Indexed by the mode itself: false goes to slot 0 and true to slot 1.
        double measured[2] = {0.0, 0.0};
        for (const bool detailMode : {false, true}) {
            // Each mode gets its own building. With a shared one, the second run would meet shells
            // that the first had already cut and could differ for that reason alone.
            const auto building = WallFinishFixture(c.fixture);
            building->Activate(detailMode);
            RunFinishRule(c.original, *building, 31);
            if (c.before)
                RunPairRule(c.before, *building, 31, c.object);
            measured[detailMode] = RunPairRule(c.rule, *building, 31, c.object);
        }
        // Without this check, a rule that found nothing in either mode would pass, as 0 equals 0.
        EXPECT_GT(measured[0], 0.0);
        EXPECT_NEAR(measured[1], measured[0], 1e-3);
    }
}

// A family and its material family share the out-of-wall faces: whichever
// asks first builds them, the other reads the same item back.
TEST(WallAttachAreaRules, OutOfWallFacesAreBuiltOnceForBothFamilies)
{
    // The first name of each pair belongs to the plain family, the second to its material family.
    // The index arithmetic below relies on that order.
    const char* const pairs[][2] = {
        {"TQTKPlasteringAreaAddPierOutWallArea", "TQTKMaterialPlasteringAreaAddPierOutWallArea"},
        {"TQTKBlockAreaAddPierOutWallArea", "TQTKMaterialBlockAreaAddPierOutWallArea"},
    };
    for (const auto& pair : pairs) {
        // Read from the rule name, this picks both the original rule to run and the container to
        // look in, so the two always belong to the same layer.
        const bool block = std::string(pair[0]).find("Block") != std::string::npos;
        for (const bool materialFirst : {false, true}) {
            SCOPED_TRACE(std::string(pair[0]) + (materialFirst ? ", the material family first" : ""));
            const auto building = WallFinishFixture("wall-finish-outwall.json");
            RunFinishRule(block ? "TQTKWallFaceBlockAreaOriginalQty" : "TQTKWallFacePlasteringAreaOriginalQty",
                          *building, 31);
            // With the material family first this takes index 1, and the later call takes index 0,
            // so both orders of asking are tried for each layer.
            const double first = RunPairRule(pair[materialFirst ? 1 : 0], *building, 31, 43);
            const auto finish = WallAttachFinish(*building, 31);
            // There is one container for the layer, not one for each family, and that is what lets
            // the second family find the faces the first has built.
            TQTKFinishCalcContr* container =
                block ? finish->GetBlockFinishCalcContr() : finish->GetPlasteringFinishCalcContr();
            ASSERT_EQ(container->GetPierFaceCalc()->GetCount(), 1);
            // The address is kept, not the contents. A face built a second time would give the
            // same area, so only the identity of the item shows that it was reused.
            const TQTKOutWallFaceCalcItem* item = &container->GetPierFaceCalc()->GetItem(0);
            EXPECT_GT(first, 0.0);
            EXPECT_NEAR(RunPairRule(pair[materialFirst ? 0 : 1], *building, 31, 43), first, 1e-3);
            // Counted again because the second family might have appended a face of its own and
            // left the first item where it was.
            ASSERT_EQ(container->GetPierFaceCalc()->GetCount(), 1);
            EXPECT_EQ(&container->GetPierFaceCalc()->GetItem(0), item);
        }
    }
}

// Comparing the class name as well catches two names that were swapped or registered for the same
// class, which a mere lookup would let through. Only the names listed above are tried, so a new
// rule is covered once it is added there.
TEST(WallAttachAreaRuleRegistration, EveryNameAnswersWithItsOwnClass)
{
    for (const char* name : CWallAttachAreaRuleNames) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        // An unknown name ends the test at once because the rule is dereferenced next, while a
        // wrong class is reported and the loop goes on.
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
