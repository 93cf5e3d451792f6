// Wall steel mesh: what a table cannot say. The runs themselves (a sloping
// joint, the restricted line they lie on), rules run again in one bill item
// and in the next one, several threads on one wall, the sample building's
// outer beam run, and every name of the unit.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKExternalWallSides.h"
#include "Calculator/Strategies/WallStrategies/QTKWallSteelMeshCalcCommon.h"
#include "Host/ElementModel/QTKFloorExternalWalls.h"
#include "Host/QTKCommon/QTKCalculationScope.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "tests/Support/RegistryChecks.h"
#include "tests/Support/TestBuilding.h"

namespace {

const std::vector<std::string> CSteelMeshRuleNames = {
    "TQTKWallSteelMeshCalcStrategy",
    "TQTKWallInnerBeamOriginalSteelMesh",
    "TQTKWallOuterBeamOriginalSteelMesh",
    "TQTKWallInnerBeamSteelMeshDedcuctHollow",
    "TQTKWallInnerBeamSteelMeshDedcuctRibbon",
    "TQTKWallOuterBeamSteelMeshDedcuctHollow",
    "TQTKWallOuterBeamSteelMeshDedcuctRibbon",
    "TQTKWallInnerCopingOriginalSteelMesh",
    "TQTKWallOuterCopingOriginalSteelMesh",
    "TQTKWallInnerCopingSteelMeshDedcuctHollow",
    "TQTKWallOuterCopingSteelMeshDedcuctHollow",
    "TQTKWallInnerColumnOriginalSteelMesh",
    "TQTKWallOuterColumnOriginalSteelMesh",
    "TQTKWallInnerColumnSteelMeshDedcuctHollow",
    "TQTKWallInnerColumnSteelMeshDedcuctRibbon",
    "TQTKWallOuterColumnSteelMeshDedcuctHollow",
    "TQTKWallOuterColumnSteelMeshDedcuctRibbon",
    "TQTKWallInnerWallOriginalSteelMesh",
    "TQTKWallOuterWallOriginalSteelMesh",
    "TQTKWallInnerWallSteelMeshDedcuctHollow",
    "TQTKWallInnerWallSteelMeshDedcuctRibbon",
    "TQTKWallOuterWallSteelMeshDedcuctHollow",
    "TQTKWallOuterWallSteelMeshDedcuctRibbon",
    "TQTKWallExternalSteelMeshAreaDeductByFact",
    "TQTKWallExternalSteelMeshAreaDeductRibbon",
};

double RunMesh(const char* rule, const TTestBuilding& building, int subject, int object)
{
    const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule));
    return strategy->Calculate(RecordRef(building.Record(subject)), RecordRef(building.Record(object)), GBusiness(),
                               building.RuleSet());
}

std::unique_ptr<TTestBuilding> MeshBuilding()
{
    auto building = TTestBuilding::FromFile(std::filesystem::path(QTK_WALL_CASES_DIR) / "wall-steel-mesh.json");
    building->Activate();
    return building;
}

// The next bill item of the wall: the take-off frees what the last one kept.
void NextItem(const TTestBuilding& building, int wall)
{
    GetCalcEDO(building.Record(wall), true)->FreeCalcCache();
}

constexpr double CBeamRun = 2 * 4100.0;    // wall 5 under beam 8, both sides, less the columns' halves
constexpr double CWindow = 2 * 1000.0;     // window 31, its head on that run: 1000 wide, both sides
constexpr double CColumnRun = 2 * 3000.0;  // column 6 at wall 5's start, both sides
constexpr double CDoor = 2 * 2100.0;       // door 33 up that run

TEST(WallSteelMeshRuns, SlopingJointOnTheRestrictedLine)
{
    // The host's restricted calculator: the line's part inside the member's
    // plan, its whole length, and its unmarked length under mark -1.
    TVRMMultiPolygon2d plan;
    plan.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{0, -120}, {4000, -120}, {4000, 120}, {0, 120}}));
    auto calc = std::make_unique<TQTKLinearCalc2d>(TVRMCustomLine2d({-500, 120}, {4500, 120}), plan, true, 0.0, -6310,
                                                   true, true, 1.0);
    EXPECT_NEAR(calc->GetLine().StartPt().x, 0.0, 1e-6);
    EXPECT_NEAR(calc->GetLine().EndPt().x, 4000.0, 1e-6);
    EXPECT_NEAR(calc->GetAllLength(), 4000.0, 1e-6);
    EXPECT_NEAR(calc->GetLengthFor(CQTKNullMark), 4000.0, 1e-6);

    // A joint falling 300 over the run: its length along the slope, its
    // elevation along the line (continued past the ends).
    TQTKWallHoriSteelMeshCalc run(std::move(calc), 2800.0, 2500.0);
    EXPECT_NEAR(run.GetNetLength(), 4000.0 * std::sqrt(1.0 + 0.075 * 0.075), 1e-6);
    EXPECT_NEAR(run.GetNetLength(), 4011.23, 0.005);
    EXPECT_NEAR(run.GetElevAt({2000, 120}), 2650.0, 1e-6);
    EXPECT_NEAR(run.GetElevAt({-1000, 120}), 2875.0, 1e-6);
    // A piece marked is taken along the slope too.
    run.Calc().Append(1000.0, 2000.0, 0);
    EXPECT_NEAR(run.GetNetLength(), 3000.0 * std::sqrt(1.0 + 0.075 * 0.075), 1e-6);

    // A level joint keeps its plan length.
    TQTKWallHoriSteelMeshCalc level(std::make_unique<TQTKLinearCalc2d>(TVRMCustomLine2d({0, 0}, {3000, 0}), true),
                                    3000.0, 3000.0);
    EXPECT_NEAR(level.GetNetLength(), 3000.0, 1e-6);
    EXPECT_NEAR(level.GetElevAt({1000, 0}), 3000.0, 1e-6);
}

// A length rule run again for the same member gives the same length and adds
// no runs (the openings then come off one set of runs); an opening taken off
// again gives 0, on horizontal and vertical runs alike. The next item starts
// with no runs.
TEST(WallSteelMeshRepeats, TwiceInOneItemAndInTheNext)
{
    const auto building = MeshBuilding();
    for (int item = 0; item < 2; ++item) {
        SCOPED_TRACE(item);
        EXPECT_NEAR(RunMesh("TQTKWallInnerBeamOriginalSteelMesh", *building, 5, 8), CBeamRun, 0.01);
        EXPECT_NEAR(RunMesh("TQTKWallInnerBeamOriginalSteelMesh", *building, 5, 8), CBeamRun, 0.01);
        EXPECT_NEAR(RunMesh("TQTKWallInnerColumnOriginalSteelMesh", *building, 5, 6), CColumnRun, 0.01);
        EXPECT_NEAR(RunMesh("TQTKWallInnerColumnOriginalSteelMesh", *building, 5, 6), CColumnRun, 0.01);
        EXPECT_NEAR(RunMesh("TQTKWallInnerBeamSteelMeshDedcuctHollow", *building, 5, 31), CWindow, 0.01);
        EXPECT_NEAR(RunMesh("TQTKWallInnerBeamSteelMeshDedcuctHollow", *building, 5, 31), 0.0, 0.01);
        EXPECT_NEAR(RunMesh("TQTKWallInnerColumnSteelMeshDedcuctHollow", *building, 5, 33), CDoor, 0.01);
        EXPECT_NEAR(RunMesh("TQTKWallInnerColumnSteelMeshDedcuctHollow", *building, 5, 33), 0.0, 0.01);
        NextItem(*building, 5);
    }
    // Without the length rules of its item an opening finds no runs.
    EXPECT_NEAR(RunMesh("TQTKWallInnerBeamSteelMeshDedcuctHollow", *building, 5, 31), 0.0, 0.01);
}

// Rules of one wall on several threads share one container: every length
// rule gives the whole length, and the window comes off one set of runs.
TEST(WallSteelMeshThreads, OneContainerPerWallUnderConcurrentRules)
{
    const auto building = MeshBuilding();
    GetCalcEDO(building->Record(5), true);  // prepared once, as the host does before an item
    for (int round = 0; round < 20; ++round) {
        NextItem(*building, 5);
        std::vector<int> wrong(4, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                const bool column = t % 2 == 1;
                const double value = column ? RunMesh("TQTKWallInnerColumnOriginalSteelMesh", *building, 5, 6)
                                            : RunMesh("TQTKWallInnerBeamOriginalSteelMesh", *building, 5, 8);
                if (std::abs(value - (column ? CColumnRun : CBeamRun)) > 0.01)
                    ++wrong[static_cast<size_t>(t)];
            });
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_EQ(wrong, std::vector<int>(4, 0)) << "round " << round;
        ASSERT_NEAR(RunMesh("TQTKWallInnerBeamSteelMeshDedcuctHollow", *building, 5, 31), CWindow, 0.01);
        ASSERT_NEAR(RunMesh("TQTKWallInnerColumnSteelMeshDedcuctHollow", *building, 5, 33), CDoor, 0.01);
    }
}

// The sample building: the outer face of wall 1015 (top 2800) under beam
// 1008 (bottom 3300 - 500 = 2800) has one bottom run, 4500 less the 200 of
// columns 1003 and 1005 at its ends; its inner face is no external side.
TEST(WallSteelMeshSample, OuterBeamRunOfWall1015)
{
    const auto building = TTestBuilding::FromFile(std::filesystem::path(QTK_SOURCE_ROOT) / "examples/building.json");
    TQTKCalculationScopeOptions options;
    options.session.externalWallInfos = BuildFloorExternalInfos(*building->Model());
    building->Activate(std::move(options));
    SetExternalWallSides(*building->Model());
    EXPECT_NEAR(RunMesh("TQTKWallOuterBeamOriginalSteelMesh", *building, 1015, 1008), 4100.0, 0.01);
    EXPECT_NEAR(RunMesh("TQTKWallInnerBeamOriginalSteelMesh", *building, 1015, 1008), 4100.0, 0.01);
}

TEST(WallSteelMeshRegistration, EveryNameAnswersWithItsOwnClass)
{
    for (const std::string& name : CSteelMeshRuleNames) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name.c_str()));
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
