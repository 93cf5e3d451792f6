// The floor waterproofing rules beyond their case table
// (FloorWaterProofCases.json): the up-turn heights as the edges give them
// (rounded, none, negative), an unwaterproofed floor, partition walls and
// parapets by the walls' priority setting, what the rules leave on the floor,
// eight threads on one floor and the registered names. On the waterproofed
// room fixture (tests/fixtures/finish/room-waterproof.json: floor 21 drawn
// 120..5880 x 120..4380 at 0, edges south 5760, east 4260, north, west with
// up-turns 300, 301, none, 300; "VerticalWaterProofHeight" 300) and the same
// room with the neighbours its sheet loses or gains
// (room-waterproof-neighbours.json).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKRoomHorizonCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/QTKCommon/QTKCalculationScope.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "tests/Support/FloorWaterProofRuleNames.h"
#include "tests/Support/RegistryChecks.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr double CTol = 1e-3;
constexpr int CFloor = 21;
constexpr double CAxisArea = 5760.0 * 4260.0;

const char* const CHorizonRules[] = {
    "TQTKFloorFinishWaterProofOriginalArea",
    "TQTKFloorFinishWaterProofOriginalAxisArea",
    "TQTKFloorFinishWaterProofOriginalMiddleArea",
    "TQTKFloorFinishWaterProofOriginalRoomArea",
};
const char* const CVerticalRules[] = {
    "TQTKFloorFinishWaterProofVerticalOriginalArea",
    "TQTKFloorFinishWaterProofVerticalOriginalAxisArea",
    "TQTKFloorFinishWaterProofVerticalOriginalMiddleArea",
    "TQTKFloorFinishWaterProofVerticalOriginalRoomArea",
};
const char* const CAddRules[] = {
    "TQTKFloorFinishWaterProofVerticalOriginalAreaAddtoHorizon",
    "TQTKFloorFinishWaterProofVerticalOriginalAxisAreaAddtoHorizon",
    "TQTKFloorFinishWaterProofVerticalOriginalMiddleAreaAddtoHorizon",
    "TQTKFloorFinishWaterProofVerticalOriginalRoomAreaAddtoHorizon",
};

std::vector<std::string> AllRules()
{
    std::vector<std::string> rules;
    for (const auto* list : {&CHorizonRules, &CVerticalRules, &CAddRules})
        for (const char* rule : *list)
            rules.emplace_back(rule);
    return rules;
}

const std::string CEdges =
    R"("edges": [{"kind": "waterproof", "value": 300}, {"kind": "waterproof", "value": 301}, null,
                         {"kind": "waterproof", "value": 300}])";
const std::string CNoSettings = R"({"name": "NormCalcRule", "tables": [)";

// The fixture with one text replaced (when given) and elements appended.
std::unique_ptr<TTestBuilding> Floor(const std::string& what = "", const std::string& by = "",
                                     const std::string& more = "")
{
    std::ifstream in(TTestBuilding::FixturesDir() / "finish" / "room-waterproof.json");
    std::stringstream stream;
    stream << in.rdbuf();
    std::string text = stream.str();
    if (!what.empty()) {
        const size_t at = text.find(what);
        EXPECT_NE(at, std::string::npos) << what;
        if (at != std::string::npos)
            text.replace(at, what.size(), by);
    }
    if (!more.empty())
        text.insert(text.rfind(']'), "," + more);
    return TTestBuilding::FromText(text);
}

std::string WithEdges(const std::string& values)
{
    return R"("edges": [)" + values + "]";
}

double RunRule(const TTestBuilding& building, const std::string& rule, int subject = CFloor, int object = 0)
{
    const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule.c_str()));
    return strategy->Calculate(RecordRef(building.Record(subject)),
                               object ? RecordRef(building.Record(object)) : RecordRef(), building.Business(),
                               building.RuleSet());
}

IQTKRoomHorizonCalcEDO& Horizon(const TTestBuilding& building)
{
    return *RefCast<IQTKRoomHorizonCalcEDO>(GetCalcEDO(building.Record(CFloor), true));
}

// The partition wall and the parapet of the room-partition fixture.
const std::string CPartitionAndParapet =
    R"({"id": 50, "type": 0, "floor": 1, "name": "隔墙",
     "props": {"Thickness": 120, "Type": 254, "BottomElev": 0, "TopElev": 3000, "Material": "砖", "InnerOuterFlag": 0},
     "shape": {"kind": "line", "start": [3000, 120], "end": [3000, 1620]}},
    {"id": 51, "type": 69, "floor": 1, "name": "栏板",
     "props": {"SectionWidth": 240, "SectionHeight": 600, "Material": "混凝土"},
     "shape": {"kind": "line", "start": [1000, 3000], "end": [2500, 3000], "width": 240, "axisOffset": 120,
               "bottom": -30, "top": 600}})";
const std::string CWallsFirst =
    R"({"name": "NormCalcRule", "tables": [
    {"name": "QTKOtherCalcSetting", "fields": [{"name": "ID", "type": "integer"},
      {"name": "IntervalWallAndFinishPriority", "type": "integer"}],
     "rows": [{"ID": 1, "IntervalWallAndFinishPriority": 1}]},)";

TEST(FloorWaterProofRules, EveryNameAnswersWithItsOwnClass)
{
    for (const std::string& name : AllRules()) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name.c_str()));
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

TEST(FloorWaterProofRules, UpturnHeightsSendEachEdgeToOneQuantity)
{
    struct TCase {
        std::string edges;
        double vertical, add;  // by the axis rules
        size_t verticalStrips, addStrips;
    };
    const std::string w = R"({"kind": "waterproof", "value": )";
    for (const TCase& c : {
             // No up-turn anywhere: no strip is made.
             TCase{WithEdges(w + "0}, " + w + "0}, " + w + "0}, " + w + "0}"), 0.0, 0.0, 0, 0},
             TCase{WithEdges("null, null, null, null"), 0.0, 0.0, 0, 0},
             // Rounded half up: 299.5 counts with the sheet, 300.5 is vertical.
             TCase{WithEdges(w + "299.5}, null, null, null"), 0.0, 5760.0 * 300.0, 0, 1},
             TCase{WithEdges(w + "300.5}, null, null, null"), 5760.0 * 301.0, 0.0, 1, 0},
             // A negative height is no up-turn.
             TCase{WithEdges(w + "-300}, " + w + "301}, null, " + w + "-1}"), 4260.0 * 301.0, 0.0, 1, 0},
             // Fewer entries than edges: the others have none.
             TCase{WithEdges(w + "300}"), 0.0, 5760.0 * 300.0, 0, 1},
         }) {
        SCOPED_TRACE(c.edges);
        const auto building = Floor(CEdges, c.edges);
        building->Activate();
        EXPECT_NEAR(RunRule(*building, CVerticalRules[1]), c.vertical, CTol);
        EXPECT_NEAR(RunRule(*building, CAddRules[1]), c.add, CTol);
        IQTKRoomHorizonCalcEDO& floor = Horizon(*building);
        EXPECT_EQ(floor.GetVerticalWaterProofItems()->size(), c.verticalStrips);
        EXPECT_EQ(floor.GetWaterProofCalc()->GetUpturns().size(), c.addStrips);
        ASSERT_NE(floor.GetVerticalWaterProofOriginalPolygon(), nullptr) << "the polygon is kept all the same";
        EXPECT_NEAR(floor.GetVerticalWaterProofOriginalPolygon()->Area(), CAxisArea, CTol);
        if (c.vertical == 0.0 && c.add == 0.0) {
            for (const char* rule :
                 {CVerticalRules[0], CVerticalRules[2], CVerticalRules[3], CAddRules[0], CAddRules[2], CAddRules[3]})
                EXPECT_NEAR(RunRule(*building, rule), 0.0, CTol) << rule;
        }
    }
}

TEST(FloorWaterProofRules, AFloorNotWaterproofedAnswersNothingAndKeepsNothing)
{
    const auto building = Floor(R"("NeedCalcWaterProof": 1)", R"("NeedCalcWaterProof": 0)");
    building->Activate();
    for (const std::string& rule : AllRules())
        EXPECT_NEAR(RunRule(*building, rule), 0.0, CTol) << rule;
    IQTKRoomHorizonCalcEDO& floor = Horizon(*building);
    EXPECT_EQ(floor.GetWaterProofOriginalPolygon(), nullptr);
    EXPECT_EQ(floor.GetVerticalWaterProofOriginalPolygon(), nullptr);
    EXPECT_EQ(floor.GetVerticalWaterProofToHorizonPolygon(), nullptr);
    EXPECT_EQ(floor.GetWaterProofCalc()->GetShell(), nullptr);
    EXPECT_TRUE(floor.GetVerticalWaterProofItems()->empty());
    EXPECT_TRUE(floor.GetWaterProofCalc()->GetUpturns().empty());
}

TEST(FloorWaterProofRules, WhatTheOriginalsLeaveOnTheFloor)
{
    const auto building = Floor();
    building->Activate();
    IQTKRoomHorizonCalcEDO& floor = Horizon(*building);
    EXPECT_NEAR(RunRule(*building, CHorizonRules[2]), 27000000.0, CTol);
    ASSERT_NE(floor.GetWaterProofCalc()->GetShell(), nullptr);
    EXPECT_NEAR(floor.GetWaterProofCalc()->GetShell()->GetArea(), 27000000.0, CTol);
    EXPECT_NEAR(floor.GetWaterProofOriginalPolygon()->Area(), 27000000.0, CTol);
    // The vertical strip stands on the east edge from the floor's top up by its height.
    RunRule(*building, CVerticalRules[1]);
    ASSERT_EQ(floor.GetVerticalWaterProofItems()->size(), 1u);
    TQTKVerticalWaterProofCalc& strip = *floor.GetVerticalWaterProofItems()->front();
    EXPECT_EQ(strip.GetHeight(), 301);
    EXPECT_NEAR(strip.GetLine().Length(), 4260.0, CTol);
    EXPECT_EQ(strip.GetPartitionWallShells()->GetCount(), 1) << "an undeducted copy for the partition wall rules";
    EXPECT_EQ(GetUpturnHeightAtLine(strip.GetLine(), floor), 301);
    // The up-turns counted with the sheet: south and west.
    RunRule(*building, CAddRules[1]);
    ASSERT_EQ(floor.GetWaterProofCalc()->GetUpturns().size(), 2u);
    EXPECT_NEAR(floor.GetVerticalWaterProofToHorizonPolygon()->Area(), CAxisArea, CTol);
    EXPECT_EQ(GetUpturnHeightAtLine(floor.GetWaterProofCalc()->GetUpturns().back()->GetLine(), floor), 300);
    EXPECT_EQ(GetUpturnHeightAtLine(TVRMCustomLine2d(TVRMPoint2d{1000, 4380}, TVRMPoint2d{2000, 4380}), floor), 0);
}

TEST(FloorWaterProofRules, PartitionWallsAndParapetsByTheWallsPriority)
{
    struct TCase {
        bool wallsFirst;
        double horizontal, add;  // the axis rules
    };
    // Walls first, both stay in the polygon and the partition wall takes its
    // foot (120 x 300) off the south up-turn; otherwise both are cut out of
    // the polygon, the south edge in two pieces that keep their height.
    for (const TCase& c : {TCase{false, CAxisArea - 120.0 * 1500.0 - 1500.0 * 240.0, (5640.0 + 4260.0) * 300.0},
                           TCase{true, CAxisArea, (5760.0 + 4260.0) * 300.0 - 120.0 * 300.0}}) {
        SCOPED_TRACE(c.wallsFirst ? "walls first" : "finishes first");
        const auto building =
            c.wallsFirst ? Floor(CNoSettings, CWallsFirst, CPartitionAndParapet) : Floor("", "", CPartitionAndParapet);
        TQTKCalculationScopeOptions options;
        options.exprMode = true;
        TQTKCalculationScope& scope = building->Activate(std::move(options));
        EXPECT_NEAR(RunRule(*building, CHorizonRules[1]), c.horizontal, CTol);
        scope.BeginQuantity(CFloor, CAddRules[1]);
        EXPECT_NEAR(RunRule(*building, CAddRules[1]), c.add, CTol);
        // A strip a partition wall stands on is not written as its sizes.
        EXPECT_EQ(scope.ExprText(CFloor, CAddRules[1]).has_value(), !c.wallsFirst);
        EXPECT_NEAR(RunRule(*building, CVerticalRules[1]), 4260.0 * 301.0, CTol);
        // The less-main-walls up-turns never lose a partition wall ending inside.
        EXPECT_NEAR(RunRule(*building, CAddRules[0]), (5760.0 + 4260.0) * 300.0 - 120.0 * 300.0, CTol);
    }
}

TEST(FloorWaterProofRules, EightThreadsOnOneFloorGetTheNumbersOfOne)
{
    std::map<std::string, double> alone;
    {
        const auto building = Floor();
        building->Activate();
        for (const std::string& rule : AllRules())
            alone[rule] = RunRule(*building, rule);
    }
    const auto building = Floor();
    TQTKCalculationScopeOptions options;
    options.session.multiThread = true;
    building->Activate(std::move(options));
    const std::vector<std::string> rules = AllRules();
    std::vector<std::map<std::string, double>> seen(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (size_t k = 0; k < rules.size(); ++k) {
                    const std::string& rule = rules[(k + static_cast<size_t>(t)) % rules.size()];
                    seen[static_cast<size_t>(t)][rule + "#" + std::to_string(round)] = RunRule(*building, rule);
                }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& results : seen)
        for (const auto& [key, value] : results)
            EXPECT_NEAR(value, alone[key.substr(0, key.find('#'))], CTol) << key;
}

// Columns against the south wall (up-turn 300, with the sheet) and the north
// wall (none), one not rising above the floor.
const std::string CColumns =
    R"({"id": 70, "type": 25, "floor": 1, "name": "KZ-S",
     "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": 0, "TopElev": 3000, "Material": "混凝土"},
     "shape": {"kind": "point", "insertPt": [3000, 200]}},
    {"id": 71, "type": 25, "floor": 1, "name": "KZ-N",
     "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": 0, "TopElev": 3000, "Material": "混凝土"},
     "shape": {"kind": "point", "insertPt": [3000, 4300]}},
    {"id": 72, "type": 25, "floor": 1, "name": "KZ-low",
     "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": -500, "TopElev": 0, "Material": "混凝土"},
     "shape": {"kind": "point", "insertPt": [1000, 200]}},
    {"id": 73, "type": 25, "floor": 1, "name": "KZ-0.3",
     "props": {"SectionWidth": 600, "SectionHeight": 620, "BottomElev": 0, "TopElev": 3000, "Material": "混凝土"},
     "shape": {"kind": "point", "insertPt": [4500, 310]}},
    {"id": 74, "type": 25, "floor": 1, "name": "KZ-0.3+",
     "props": {"SectionWidth": 600, "SectionHeight": 622, "BottomElev": 0, "TopElev": 3000, "Material": "混凝土"},
     "shape": {"kind": "point", "insertPt": [1500, 4189]}},
    {"id": 75, "type": 15, "floor": 1, "name": "KL-S",
     "props": {"SectionWidth": 240, "SectionHeight": 500, "TopElev": 3000, "Material": "混凝土"},
     "shape": {"kind": "line", "start": [0, 0], "end": [6000, 0]}})";

TEST(FloorWaterProofSides, DoorJambsInTheUpturnButNotItsSill)
{
    const auto building = Floor("", "", CColumns);
    building->Activate();
    RunRule(*building, CAddRules[1]);
    RunRule(*building, CVerticalRules[1]);
    IRDXRecord* floor = building->Record(CFloor);
    // Door M1 stands on the floor in the south wall: its two jambs up the 300 up-turn.
    EXPECT_NEAR(CalcWaterProofHoleSideLength(floor, building->Record(11), true), 2 * 300.0, CTol);
    EXPECT_NEAR(CalcWaterProofHoleSideLength(floor, building->Record(11), false), 0.0, CTol);
    // Window C1 in the north wall: no up-turn there.
    EXPECT_NEAR(CalcWaterProofHoleSideLength(floor, building->Record(12), true), 0.0, CTol);
    // Not an opening.
    EXPECT_NEAR(CalcWaterProofHoleSideLength(floor, building->Record(70), true), 0.0, CTol);
}

TEST(FloorWaterProofSides, ColumnsTakeTheUpturnOfTheEdgeTheyStandOn)
{
    const auto building = Floor("", "", CColumns);
    building->Activate();
    RunRule(*building, CAddRules[1]);
    RunRule(*building, CVerticalRules[1]);
    IRDXRecord* floor = building->Record(CFloor);
    const TableSourceRef rules = building->RuleSet();
    const auto side = [&](int id, bool areaCheck, bool withSheet) {
        return CalcWaterProofColumnSideArea(floor, building->Record(id), rules, areaCheck, withSheet);
    };
    // 280 + 400 + 280 of its faces stand in the room.
    EXPECT_NEAR(side(70, false, true), 300.0 * 960.0, CTol);
    EXPECT_NEAR(side(70, false, false), 0.0, CTol) << "300 is no vertical up-turn";
    EXPECT_NEAR(side(71, false, true), 0.0, CTol) << "the north edge has no up-turn";
    EXPECT_NEAR(side(72, false, true), 0.0, CTol) << "its top is not above the floor";
    // The area check: more than 0.3 m² clear of the wall on the floor.
    EXPECT_NEAR(side(70, true, true), 0.0, CTol);
    EXPECT_NEAR(side(73, true, true), 0.0, CTol) << "600 x 500 clear: exactly 0.3 m²";
    EXPECT_NEAR(side(73, false, true), 300.0 * (500.0 + 600.0 + 500.0), CTol);
    EXPECT_TRUE(IsPointEntAreaOnFaceGreater(building->Record(73), floor, 300000.0 - 1.0));
    EXPECT_FALSE(IsPointEntAreaOnFaceGreater(building->Record(73), floor, 300000.0));
    // Its solid off the strips it crosses: 400 x 300 of the south up-turn.
    EXPECT_NEAR(SubtractFromVerticalWaterProofs(floor, building->Record(70), false, true), 400.0 * 300.0, CTol);
    EXPECT_NEAR(SubtractFromVerticalWaterProofs(floor, building->Record(70), false, false), 0.0, CTol);
    EXPECT_NEAR(SubtractFromVerticalWaterProofs(floor, building->Record(70), true, true), 0.0, CTol);
}

TEST(FloorWaterProofSides, ABeamAboveTheUpturnAddsNothing)
{
    const auto building = Floor("", "", CColumns);
    building->Activate();
    RunRule(*building, CAddRules[1]);
    IRDXRecord* floor = building->Record(CFloor);
    // Beam KL-S on the south wall, its bottom at 2500, far above 0 + 300.
    EXPECT_NEAR(CalcWaterProofBeamSideArea(floor, building->Record(75), building->RuleSet(), true), 0.0, CTol);
    EXPECT_NEAR(CalcWaterProofBeamSideArea(floor, building->Record(75), building->RuleSet(), false), 0.0, CTol);
}

std::unique_ptr<TTestBuilding> Neighbours()
{
    return TTestBuilding::FromFile("finish/room-waterproof-neighbours.json");
}

TEST(FloorWaterProofNeighbours, EveryNameAnswersWithItsOwnClassAndADryFloorNothing)
{
    const auto building = Floor(R"("NeedCalcWaterProof": 1)", R"("NeedCalcWaterProof": 0)");
    building->Activate();
    for (const char* name : CFloorWaterProofNeighbourRules) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
        // Door M1 on the floor's edge, which every waterproofed floor would turn up at.
        EXPECT_NEAR(RunRule(*building, name, CFloor, 11), 0.0, CTol) << name;
    }
    EXPECT_EQ(Horizon(*building).GetWaterProofCalc()->GetShell(), nullptr);
}

TEST(FloorWaterProofNeighbours, APartitionWallEndingInsideIsDeductedOrAddedByTheWallsPriority)
{
    struct TCase {
        bool wallsFirst;
        double deducted, added;
    };
    // Wall 50: 120 thick, 1500 long, its free end in the room.
    for (const TCase& c : {TCase{false, 0.0, 120.0 * 1500.0}, TCase{true, 120.0 * 1500.0, 0.0}}) {
        SCOPED_TRACE(c.wallsFirst ? "walls first" : "finishes first");
        const auto building =
            c.wallsFirst ? Floor(CNoSettings, CWallsFirst, CPartitionAndParapet) : Floor("", "", CPartitionAndParapet);
        building->Activate();
        const double sheet = RunRule(*building, CHorizonRules[1]);
        EXPECT_NEAR(RunRule(*building, "TQTKFloorFinishWaterProofDeductByAloneWall", CFloor, 50), c.deducted, CTol);
        EXPECT_NEAR(RunRule(*building, "TQTKFloorFinishWaterProofAddHorizon_PartitionWall", CFloor, 50), c.added, CTol);
        // The addition measures on the face's copy: the sheet keeps what the deduction left.
        EXPECT_NEAR(Horizon(*building).GetWaterProofCalc()->GetShell()->GetArea(), sheet - c.deducted, CTol);
    }
}

TEST(FloorWaterProofNeighbours, EightThreadsTakingNeighboursOffOneSheetGetTheNumbersOfOne)
{
    struct TDeduction {
        const char* rule;
        int object;
        double area;
    };
    const std::vector<TDeduction> deductions = {
        {"TQTKFloorFinishWaterProofDeductByFact", 112, 600.0 * 600.0},
        {"TQTKFloorFinishWaterProofDeductByFact", 113, 600.0 * 500.0},
        {"TQTKFloorFinishWaterProofDeductBySlabHole", 107, 600.0 * 500.0},
        {"TQTKFloorFinishWaterProofDeductBySlabHole", 116, 600.0 * 502.0},
        {"TQTKFloorFinishWaterProofDeductByOutWallPointEdo", 111, 400.0 * 280.0},
        {"TQTKFloorFinishWaterProofDeductByOutWallPointEdo", 117, 600.0 * 500.0},
        {"TQTKFloorFinishWaterProofDeductByOutWallPointEdo", 118, 600.0 * 502.0},
        {"TQTKFloorFinishWaterProofAddHorizon_PartitionWall", 109, 0.0},  // on the copy
    };
    const auto building = Neighbours();
    TQTKCalculationScopeOptions options;
    options.session.multiThread = true;
    building->Activate(std::move(options));
    // Enough rounds for unguarded subtractions on the one sheet to meet.
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        const double sheet = RunRule(*building, CHorizonRules[1]);
        std::vector<double> got(deductions.size());
        std::vector<std::thread> threads;
        for (size_t i = 0; i < deductions.size(); ++i)
            threads.emplace_back(
                [&, i] { got[i] = RunRule(*building, deductions[i].rule, CFloor, deductions[i].object); });
        for (std::thread& thread : threads)
            thread.join();
        double taken = 0.0;
        for (size_t i = 0; i < deductions.size(); ++i) {
            if (deductions[i].area > 0.0) {
                EXPECT_NEAR(got[i], deductions[i].area, CTol) << deductions[i].object;
            }
            taken += deductions[i].area;
        }
        // The face's copy is made once for the floor: the wall's footprint is added once.
        EXPECT_NEAR(got.back(), round == 0 ? 120.0 * 1500.0 : 0.0, CTol);
        EXPECT_NEAR(Horizon(*building).GetWaterProofCalc()->GetShell()->GetArea(), sheet - taken, CTol);
    }
}

}  // namespace
