// What the raft tables cannot say: the external-wall area over the session's
// external-wall information, the vertical area's expression, the outer bottom
// from the edges' information, the union a bottom deduction leaves, and every
// rule name of the raft units.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKRaftFDCalcEDOIntf.h"
#include "Calculator/Strategies/FDStrategies/QTKRaftFDBottomAreaCalculator.h"
#include "Calculator/Strategies/FDStrategies/QTKRaftFDProjectiveAreaCalculator.h"
#include "Host/QTKCommon/QTKCalculationScope.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Support/RegistryChecks.h"
#include "tests/Support/TestBuilding.h"

namespace {

// Areas here are in square millimetres, up to 8e7, and elevations in millimetres, so this
// tolerance allows for rounding and nothing more.
constexpr double CTol = 1e-3;

// Two storeys; the fixture raft (10,000 x 8,000 x 500, -1500 to -1000) on
// storey 1 (id 1) and the same raft on storey 2 (id 2, 20,000 to the east);
// a wall (3) along the south side of the outline 9,000 x 7,000 round the
// first raft, standing outside it, 240 thick over the raft's top.
const char* CRaftsOnTwoStoreys = R"({"floors": [
    {"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.0},
    {"ID": 2, "Name": "F2", "StructuralElevation": 3.0, "Height": 3.0}],
  "elements": [
    {"id": 1, "type": 48, "floor": 1, "props": {"Thickness": 500, "TopElev": -1000, "BottomElev": -1500},
     "shape": {"kind": "face", "outline": [[0, 0], [10000, 0], [10000, 8000], [0, 8000]]}},
    {"id": 2, "type": 48, "floor": 2, "props": {"Thickness": 500, "TopElev": -1000, "BottomElev": -1500},
     "shape": {"kind": "face", "outline": [[20000, 0], [30000, 0], [30000, 8000], [20000, 8000]]}},
    {"id": 3, "type": 0, "floor": 1, "props": {"Thickness": 240, "BottomElev": -1500, "TopElev": 3000},
     "shape": {"kind": "line", "start": [500, 380], "end": [9500, 380], "width": 240}}]})";

// The 9,000 x 7,000 outline 500 inside the raft at X (and its walls) as a floor's information.
TQTKFloorExternalInfo Outline(int floorId, double x, std::vector<int> walls = {})
{
    // X is the raft's west edge: 0 fits raft 1 and 20,000 fits raft 2. The outline then runs from
    // X + 500 to X + 9500 and from 500 to 7500, which is 9,000 x 7,000 = 6.3e7.
    TQTKFloorExternalInfo info;
    info.floorId = floorId;
    info.outline.Add(
        TVRMPolygon2d(std::vector<TVRMPoint2d>{{x + 500, 500}, {x + 9500, 500}, {x + 9500, 7500}, {x + 500, 7500}}));
    // One entry for the outline's one ring, added even when there are no walls. The loop below
    // writes into back(), which needs an entry to exist.
    info.ringEdges.emplace_back();
    for (int wall : walls)
        info.ringEdges.back().push_back({wall, false});
    return info;
}

// One row of the external-wall table: which information the session holds, which raft is measured,
// and the area expected in square millimetres.
struct TExternalWallCase {
    const char* name;
    std::vector<TQTKFloorExternalInfo> infos;  // none: no information at all
    // Kept apart from an empty infos list: when true, the session gets no container at all rather
    // than one with nothing in it.
    bool noInformation;
    int raft;
    double expected;
};

// Holds no state of its own; each case makes its building and scope afresh, so nothing gathered
// for one raft reaches the next case.
class TRaftExternalWallTest : public ::testing::TestWithParam<TExternalWallCase> {};

TEST_P(TRaftExternalWallTest, TopFacesOutsideTheOutlineAndWalls)
{
    const TExternalWallCase& c = GetParam();
    const std::unique_ptr<TTestBuilding> building = TTestBuilding::FromText(CRaftsOnTwoStoreys);
    TQTKCalculationScopeOptions options;
    // When skipped, externalWallInfos keeps its default, which is the case without information.
    if (!c.noInformation) {
        auto infos = std::make_shared<TQTKFloorExternalInfoContr>();
        for (const TQTKFloorExternalInfo& info : c.infos)
            infos->Add(info);
        options.session.externalWallInfos = infos;
    }
    options.exprMode = true;
    TQTKCalculationScope& scope = building->Activate(std::move(options));
    // The quantity is opened before the rule runs, under the raft's id and a key; the next test
    // reads the expression back by the same pair.
    scope.BeginQuantity(c.raft, "external");
    const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy("TQTKRaftFDExternalAreaOfExternalWall"));
    EXPECT_NEAR(
        rule->Calculate(RecordRef(building->Record(c.raft)), RecordRef(), building->Business(), building->RuleSet()),
        c.expected, CTol);
}

// The raft's top is 10,000 x 8,000 = 8e7, so the outline leaves 1.7e7. Wall 3 is centred on y =
// 380 and 240 thick, so it covers y 260 to 500 and only touches the outline; its 2.16e6 comes off
// in full, leaving 1.484e7. Raft 2 is on storey 2 but is measured against information given for
// storey 1, while information for storey 2 does nothing for raft 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TRaftExternalWallTest,
    ::testing::Values(
        // 8e7 less the 9,000 x 7,000 inside the outline.
        TExternalWallCase{"outline", {Outline(1, 0)}, false, 1, 8e7 - 6.3e7},
        // ... and the wall's 9,000 x 240 outside it.
        TExternalWallCase{"outline and wall", {Outline(1, 0, {3})}, false, 1, 8e7 - 6.3e7 - 9000.0 * 240},
        TExternalWallCase{"storey 2 takes storey 1's outline", {Outline(1, 20000)}, false, 2, 8e7 - 6.3e7},
        TExternalWallCase{"the first storey has no storey before it", {Outline(2, 0)}, false, 1, 0},
        TExternalWallCase{"no information at all", {}, true, 1, 0}),
    [](const ::testing::TestParamInfo<TExternalWallCase>& info) {
        // GoogleTest takes only letters, digits and underscores in a parameter name and needs the
        // names to differ, so spaces and apostrophes become underscores: "outline and wall" turns
        // into outline_and_wall.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// Wholly inside the outline: nothing, and the whole top written as the part deducted.
TEST(RaftExternalWall, WhollyInsideWritesTheWholeAreaAsDeducted)
{
    // This outline reaches 100 beyond the raft on every side, so no part of the top is left
    // outside it.
    const std::unique_ptr<TTestBuilding> building = TTestBuilding::FromText(CRaftsOnTwoStoreys);
    auto infos = std::make_shared<TQTKFloorExternalInfoContr>();
    TQTKFloorExternalInfo info;
    info.floorId = 1;
    info.outline.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{-100, -100}, {10100, -100}, {10100, 8100}, {-100, 8100}}));
    info.ringEdges.emplace_back();
    infos->Add(info);
    TQTKCalculationScopeOptions options;
    options.session.externalWallInfos = infos;
    // Without expression mode there would be no text to compare at the end.
    options.exprMode = true;
    TQTKCalculationScope& scope = building->Activate(std::move(options));
    scope.BeginQuantity(1, "external");
    const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy("TQTKRaftFDExternalAreaOfExternalWall"));
    EXPECT_NEAR(rule->Calculate(RecordRef(building->Record(1)), RecordRef(), building->Business(), building->RuleSet()),
                0, CTol);
    // The expression is in metres while the result is in millimetres: 10*8 is the whole top, and
    // the 80 taken off is the same area, so the text agrees with the result of 0.
    EXPECT_EQ(scope.ExprText(1, "external").value_or("(none)"), "(10*8)<原始筏板面积>-80<扣外墙>");
}

// The vertical faces' expression is written when they are gathered, not on later calls.
TEST(RaftVerticalArea, ExpressionOnTheFirstCallOnly)
{
    // Building, scope and rule object are shared by both passes on purpose, so the second call
    // meets whatever the first one gathered.
    const std::unique_ptr<TTestBuilding> building = TTestBuilding::FromText(CRaftsOnTwoStoreys);
    TQTKCalculationScopeOptions options;
    options.exprMode = true;
    TQTKCalculationScope& scope = building->Activate(std::move(options));
    const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy("TQTKRaftFDOriginalVerticalArea"));
    for (const char* key : {"first", "second"}) {
        // A key for each pass keeps the texts apart; under one key the second pass could not be
        // told from the first.
        scope.BeginQuantity(1, key);
        // Both calls must give the full value, (10,000 + 8,000) x 2 x 500 = 1.8e7; only the text
        // differs between them.
        EXPECT_NEAR(
            rule->Calculate(RecordRef(building->Record(1)), RecordRef(), building->Business(), building->RuleSet()),
            1.8e7, CTol);
    }
    EXPECT_EQ(scope.ExprText(1, "first").value_or("(none)"), "((10+8)*2)*0.5<厚度>");
    // No text was stored under this key at all, which value_or turns into "(none)".
    EXPECT_EQ(scope.ExprText(1, "second").value_or("(none)"), "(none)");
}

// Besides the name check, each rule is called with empty records and sources. It has to return
// exactly 0 without touching them, so a rule added to this list must handle a missing raft first.
TEST(RaftFDRuleRegistration, EveryNameAnswersWithItsOwnClass)
{
    for (const char* name : {
             "TQTKRaftFDOriginalVol",
             "TQTKRaftFDVolDeductByFact",
             "TQTKRaftFDVolDeductSumpByFact",
             "TQTKRaftFDVolDeductRaftFDByFact",
             "TQTKRaftFDVolDeductByArea",
             "TQTKRaftFDVolDeductByDot3M2Area",
             "TQTKRaftFDVolDeductTrenchVolByFact",
             "TQTKRaftFDScaffoldOriginalArea",
             "TQTKRaftFDScaffoldDeductRaftFD",
             "TQTKRaftFDScaffoldDeductIsolatedFD",
             "TQTKRaftFDBrickMoldOriginalVolume",
             "TQTKRaftFDBrickMoldVolDeductByFact",
             "TQTKRaftFDBrickMoldVolDeductByTrench",
             "TQTKRaftFDOriginalFormboard",
             "TQTKRaftFDOriginalFormboardConsiderThickness",
             "TQTKRaftFDFormboardDeductByFact",
             "TQTKRaftFDFormboardDeductHoleByFact",
             "TQTKRaftFDFormboardAddSideArea",
             "TQTKRaftFDFormboardDeductDot3M2LimitedOpenning",
             "TQTKRaftFDFormboardAddDot3M2LimitedOpenningSideArea",
             "TQTKRaftFDFormboardDeductTrenchByFact",
             "TQTKRaftFDOriginalBevelArea",
             "TQTKRaftFDBevelAreaDeductByFact",
             "TQTKRaftFDBevelAddHoleSideArea",
             "TQTKRaftFDBevelDeductTrenchByFact",
             "TQTKRaftFDOriginalProjectiveArea",
             "TQTKRaftFDDeductRaftFDProjectiveArea",
             "TQTKRaftFDExternalAreaOfExternalWall",
             "TQTKRaftFDOriginalVerticalArea",
             "TQTKRaftFDVerticalAreaDeductByFact",
             "TQTKRaftFDVerticalAreaDeductIrregular",
             "TQTKRaftFDVerticalAddSlabHoleSideArea",
             "TQTKRaftFDVerticalAreaDeductByTrench",
             "TQTKRaftFDOriginalBottomArea",
             "TQTKRaftFDDeductBottomArea",
             "TQTKRaftFDDeductRaftFDBottomArea",
             "TQTKRaftFDDeductBottomAreaAddArea",
             "TQTKRaftFDDeductSumpBottomAreaAddArea",
             "TQTKRaftFDDeductBoxBottomAreaAddArea",
             "TQTKRaftFDBottomAreaDeductByTrench",
             "TQTKRaftFDBottomAreaDeductByTrenchAddBottomOutArea",
         }) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
        // Without a raft (or without the deducting element) nothing is measured.
        EXPECT_EQ(rule->Calculate(RecordRef(), RecordRef(), TableSourceRef(), TableSourceRef()), 0.0) << name;
    }
}

// The outer bottom of a raft (top -1000, "Thickness" 500) from its edges' information.
TEST(RaftOuterBottom, FromTheEdgesInformation)
{
    // The edges text holds four entries, as many as the outline has sides, with null for a side
    // without information. Worked from the top at -1000: less the thickness of 500 gives -1500,
    // and raising that bottom by 200 gives -1300.
    const struct {
        const char* name;
        const char* edges;
        double expected;
    } cases[] = {
        {"no edge information: the top", "null, null, null, null", -1000},
        {"kind 0 and kind 1 deeper than the thickness: the greater", R"({"kind": "raft", "raftKind": 0, "values": []},
          {"kind": "raft", "raftKind": 1, "values": [100, 800]}, null, null)",
         -1500},
        {"kind 1 alone: the top less its second value", R"(null, {"kind": "raft", "raftKind": 2, "values": [100, 800]},
          {"kind": "raft", "raftKind": 1, "values": [100, 600]}, null)",
         -1800},
        {"kind 3: the bottom raised by its first value", R"({"kind": "raft", "raftKind": 3, "values": [200]},
          {"kind": "raft", "raftKind": 0, "values": []}, null, null)",
         -1300},
    };
    for (const auto& c : cases) {
        // The comparison below prints only numbers, so the trace tells which case failed.
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TTestBuilding> building = TTestBuilding::FromElements(
            std::string(R"([{"id": 1, "type": 48, "floor": 1, "props": {"Thickness": 500, "TopElev": -1000,
              "BottomElev": -1500}, "shape": {"kind": "face", "outline": [[0, 0], [4000, 0], [4000, 3000], [0, 3000]],
              "edges": [)") +
            c.edges + "]}}]");
        // The building is made active before the elevation is asked for, as in the other tests
        // that measure a record.
        building->Activate();
        EXPECT_NEAR(GetRaftOuterBottomElev(building->Record(1)), c.expected, CTol);
    }
}

// An element that does not reach below the raft's underside adds nothing and
// leaves the union of the handled elements as it was.
TEST(RaftBottomArea, AnElementInsideTheRaftLeavesTheUnion)
{
    // The column stands within the raft's plan and has the same bottom, -1500, and top, -1000. It
    // is flush with the underside, the limit at which nothing reaches below.
    const std::unique_ptr<TTestBuilding> building = TTestBuilding::FromElements(R"([
      {"id": 1, "type": 48, "floor": 1, "props": {"Thickness": 500, "TopElev": -1000, "BottomElev": -1500},
       "shape": {"kind": "face", "outline": [[0, 0], [10000, 0], [10000, 8000], [0, 8000]]}},
      {"id": 3, "type": 25, "floor": 1, "props": {"SectionWidth": 600, "SectionHeight": 600, "BottomElev": -1500,
       "TopElev": -1000}, "shape": {"kind": "point", "insertPt": [6000, 3000], "size": [600, 600], "bottom": -1500,
       "top": -1000}}])");
    building->Activate();
    const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy("TQTKRaftFDDeductBottomAreaAddArea"));
    // The rule has to run before the checks below, which look at what its call left behind on the
    // raft's calculation object.
    EXPECT_NEAR(rule->Calculate(RecordRef(building->Record(1)), RecordRef(building->Record(3)), building->Business(),
                                building->RuleSet()),
                0, CTol);
    // The cast gives null if the record's calculation object is of another kind, and the assertion
    // below catches that before it is used.
    const Ref<IQTKRaftFDCalcEDO> raft(dynamic_cast<IQTKRaftFDCalcEDO*>(GetCalcEDO(building->Record(1), true).get()));
    ASSERT_TRUE(raft && raft->GetBottomAreaCalc());
    // The raft's full 4e10 must remain. Had the 600 x 600 x 500 column been cut out, 1.8e8 would
    // be missing, far more than the tolerance of 1, which is wider here because the volume is so
    // large.
    EXPECT_NEAR(raft->GetBottomAreaCalc()->GetPolyhedron()->GetVolume(), 10000.0 * 8000 * 500, 1);
    // The underside is whole as well: a cut by the column would take 360,000 from the 8e7.
    EXPECT_NEAR(raft->GetBottomShell()->GetArea(), 8e7, CTol);
}

}  // namespace
