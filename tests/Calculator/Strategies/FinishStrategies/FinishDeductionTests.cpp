// What beams, columns, piers, balconies and copings take off a finished wall,
// and the skirting and opening routines, on the room fixture: a 6000 x 4500
// room of 240 walls; the south wall 1 runs along y 0 and carries wall-face
// finish 31 on its inner face y 120 (plastered 5760 x 2880 under the slab,
// tiled 5740 x 2880 on its middle line y 130) and skirting 41 (10 thick,
// 150 high).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKFinishColumnOutLines.h"
#include "Calculator/Common/QTKSkirtCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKCalcOutWallShell.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/QTKCommon/QTKCalculationScope.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "tests/Calculator/Strategies/FinishStrategies/FinishRoomFixture.h"
#include "tests/Support/SettingsTable.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr double CTol = 1e-3;
constexpr int CFinish = 31;
constexpr int CSkirt = 41;
constexpr double CPlastered = 5760.0 * 2880;  // 16,588,800
constexpr double CTiled = 5740.0 * 2880;      // 16,531,200

// Element texts of the model file.
std::string Column(int id, double x, double y, double bottom = 0, double top = 3000, int type = 25, double width = 400,
                   double depth = 400)
{
    const auto n = [](double v) { return std::to_string(v); };
    return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) +
           R"(, "floor": 1, "props": {"SectionWidth": )" + n(width) + R"(, "SectionHeight": )" + n(depth) +
           R"(, "BottomElev": )" + n(bottom) + R"(, "TopElev": )" + n(top) +
           R"(}, "shape": {"kind": "point", "insertPt": [)" + n(x) + ", " + n(y) + R"(], "size": [)" + n(width) + ", " +
           n(depth) + R"(], "bottom": )" + n(bottom) + R"(, "top": )" + n(top) + "}}";
}

std::string Beam(int id, double x0, double y0, double x1, double y1, double width, double bottom, double top,
                 int type = 15)
{
    const auto n = [](double v) { return std::to_string(v); };
    return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) +
           R"(, "floor": 1, "props": {"SectionWidth": )" + n(width) + R"(, "SectionHeight": )" + n(top - bottom) +
           R"(, "TopElev": )" + n(top) + R"(, "BottomElev": )" + n(bottom) +
           R"(}, "shape": {"kind": "line", "start": [)" + n(x0) + ", " + n(y0) + R"(], "end": [)" + n(x1) + ", " +
           n(y1) + R"(], "bottom": )" + n(bottom) + R"(, "top": )" + n(top) + "}}";
}

// A pier of the south wall standing on its inner face, Width wide and 250 deep.
std::string Pier(int id, double x, double width, double top = 2880)
{
    const auto n = [](double v) { return std::to_string(v); };
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 3, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "BottomElev": 0, "TopElev": )" + n(top) +
           R"(}, "shape": {"kind": "point", "insertPt": [)" + n(x) + R"(, 245], "size": [)" + n(width) +
           R"(, 250], "bottom": 0, "top": )" + n(top) + "}}";
}

std::string Settings(const char* key, int value)
{
    return IntegerSettingsTable("QTKWallFaceFinishSettings", {{key, value}});
}

// The room with a rule set (the original rules read their settings from it).
std::unique_ptr<TTestBuilding> Room(const std::string& more = "", const std::string& settings = "")
{
    return FinishRoom(more, settings.empty() ? Settings("WallFaceFinishParallelBeamCalcMethod", 0) : settings);
}

// The layer's finish calc of the south finish, stored by its original rule.
TQTkFinishCalc& StoredCalc(const TTestBuilding& building, bool block)
{
    RunFinishRule(block ? "TQTKWallFaceBlockAreaOriginalQty" : "TQTKWallFacePlasteringAreaOriginalQty", building,
                  CFinish);
    const auto finish = WallAttachFinish(building, CFinish);
    TQTkFinishCalc* calc = block ? finish->GetBlockFinishCalc() : finish->GetPlasteringFinishCalc();
    QTK_ASSERT(calc != nullptr && calc->mainShell != nullptr);
    return *calc;
}

void AddThicknesses(const TTestBuilding& building, int column, const std::vector<std::pair<double, double>>& bands,
                    bool block)
{
    const auto edo = RefCast<IQTKColumnCalculatorEDO>(GetCalcEDO(building.Record(column), true));
    // Each entry names another finish, so that none merges into another.
    int other = 32;
    for (const auto& [low, high] : bands)
        edo->AddFinishThickness(CFinish, other++, low, high, block ? 1 : 0);
}

using TDeduct = std::function<double(TTestBuilding&, TQTkFinishCalc&)>;

TDeduct Beams(bool filter, bool wantParallel, bool block = false)
{
    return [=](TTestBuilding& b, TQTkFinishCalc& calc) {
        return SubtractBeamsFromFinish(b.Record(CFinish), b.RuleSet(), calc, filter, wantParallel, block);
    };
}

TDeduct Columns(bool block = false, std::vector<std::pair<double, double>> entries = {})
{
    return [=](TTestBuilding& b, TQTkFinishCalc& calc) {
        if (!entries.empty())
            AddThicknesses(b, 70, entries, block);
        return SubtractColumnsFromFinish(b.Record(CFinish), b.RuleSet(), calc, block);
    };
}

TDeduct ByFact(int object, bool block = false)
{
    return [=](TTestBuilding& b, TQTkFinishCalc& calc) {
        return SubtractByFactFromFinish(b.Record(CFinish), b.Record(object), calc, block, b.Business(), b.RuleSet());
    };
}

TDeduct Coping(int coping, bool filter = false, bool wantParallel = false)
{
    return [=](TTestBuilding& b, TQTkFinishCalc& calc) {
        return SubtractCopingFromFinish(b.Record(CFinish), b.Record(coping), b.RuleSet(), calc, filter, wantParallel,
                                        false);
    };
}

}  // namespace

// One table over the routines: what each takes off the south finish's
// stored calc; the calc keeps the rest.
TEST(FinishDeductionTest, WallFaceDeductions)
{
    struct TCase {
        const char* name;
        std::string more;
        std::string settings;
        bool block;
        TDeduct deduct;
        double removed;
    };
    const std::string parallelBeams = Settings("WallFaceFinishParallelBeamCalcMethod", 1);
    const std::string parallelColumns = Settings("WallFaceFinishParallelColumnCalcMethod", 1);
    // A beam running north-south at x 3000 into the wall (to its axis), and
    // one from the south ending on the finish's face.
    const std::string intoWall = Beam(71, 3000, 4500, 3000, 0, 240, 2380, 2880);
    const std::string onFace = Beam(71, 3000, -2000, 3000, 120, 240, 2380, 2880);
    const TCase cases[] = {
        {"column in the face, no entries", Column(70, 3000, 0), "", false, Columns(), 400.0 * 2880},
        // Tiled: grown by the half thickness (10) on the edges facing the
        // finish: its front, and of its sides crossing the face only the one
        // running toward the finish's side.
        {"column in the face, tiled", Column(70, 3000, 0), "", true, Columns(true), 410.0 * 2880},
        {"column, entries 1000-2000 then 0-500: bands taken ascending", Column(70, 3000, 0), "", false,
         Columns(false, {{1000, 2000}, {0, 500}}), 400.0 * (500 + 1000 + 880)},
        {"column, entries 0-500 then 1000-2000", Column(70, 3000, 0), "", false,
         Columns(false, {{0, 500}, {1000, 2000}}), 400.0 * (500 + 1000 + 880)},
        {"column 1000-3000, an entry from 500: the band below it has a negative height", Column(70, 3000, 0, 1000), "",
         false, Columns(false, {{500, 2000}}), 400.0 * (1500 + 880)},
        // 240 deep, flush with both wall faces: only kind set 3 takes the face it shares.
        {"column flush with the face keeps it", Column(70, 3000, 0, 0, 3000, 25, 400, 240), "", false, Columns(), 0},
        {"column flush with the face, parallel-column method", Column(70, 3000, 0, 0, 3000, 25, 400, 240),
         parallelColumns, false, Columns(), 400.0 * 2880},
        {"column wholly below the finish's height", Column(70, 3000, 0, -1000, 0), "", false, Columns(), 0},
        {"beam into the wall", intoWall, "", false, Beams(false, false), 240.0 * 500},
        {"beam into the wall, parallel-beam method", intoWall, parallelBeams, false, Beams(false, false), 240.0 * 500},
        {"beam ending on the face keeps the face", onFace, "", false, Beams(false, false), 0},
        {"beam ending on the face, parallel-beam method", onFace, parallelBeams, false, Beams(false, false),
         240.0 * 500},
        {"beam into the wall, only parallel beams wanted", intoWall, "", false, Beams(true, true), 0},
        {"beam into the wall, only beams across wanted", intoWall, "", false, Beams(true, false), 240.0 * 500},
        {"parallel beam over the finish's length (code 9)", Beam(71, 0, 0, 6000, 0, 300, 2380, 2880), "", false,
         Beams(false, false), 500.0 * 5760},
        {"parallel beam, only beams across wanted", Beam(71, 0, 0, 6000, 0, 300, 2380, 2880), "", false,
         Beams(true, false), 0},
        {"parallel beam above the finish (code 2)", Beam(71, 0, 0, 6000, 0, 300, 3000, 3500), parallelBeams, false,
         Beams(false, false), 0},
        {"parallel beam below the finish (code 6)", Beam(71, 0, 0, 6000, 0, 300, -500, 0), parallelBeams, false,
         Beams(false, false), 0},
        {"parallel beam clear of the finish (code 0)", Beam(71, 0, 0, 6000, 0, 300, 3300, 3800), parallelBeams, false,
         Beams(false, false), 0},
        // 250 wide: its face (y 125) lies between the plastering (y 120) and
        // the tiling's middle line (y 130); grown by the tiling's half
        // thickness all round it reaches y 135 and comes down to 2370: the
        // tiling loses a little more than the plastering.
        {"parallel beam 250 wide, plastered", Beam(71, 1000, 0, 4000, 0, 250, 2380, 2880), "", false,
         Beams(false, false), 500.0 * 3000},
        {"parallel beam 250 wide, tiled", Beam(71, 1000, 0, 4000, 0, 250, 2380, 2880), "", true,
         Beams(false, false, true), 510.0 * 3000},
        {"pier against the face by fact", Pier(72, 1000, 400), "", false, ByFact(72), 400.0 * 2880},
        // Its sides stand on the face line: only its front moves.
        {"pier against the face by fact, tiled", Pier(72, 1000, 400), "", true, ByFact(72, true), 400.0 * 2880},
        {"pier below the finish by fact", Pier(72, 1000, 400, 0), "", false, ByFact(72), 0},
        // A coping 240 wide along the wall from 2600 to 2880: its faces are
        // flush with the wall's, so only kind set 3 takes the finish there.
        {"coping flush with the wall face", Beam(73, 0, 0, 6000, 0, 240, 2600, 2880, 70), "", false, Coping(73),
         280.0 * 5760},
        {"coping, only copings across wanted", Beam(73, 0, 0, 6000, 0, 240, 2600, 2880, 70), "", false,
         Coping(73, true, false), 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Room(c.more, c.settings);
        building->Activate();
        TQTkFinishCalc& calc = StoredCalc(*building, c.block);
        const double original = c.block ? CTiled : CPlastered;
        ASSERT_NEAR(calc.mainShell->GetArea(), original, CTol);
        EXPECT_NEAR(c.deduct(*building, calc), c.removed, CTol);
        EXPECT_NEAR(calc.mainShell->GetArea(), original - c.removed, CTol);
    }
}

TEST(FinishDeductionTest, SettingsReaders)
{
    const std::string settings =
        IntegerSettingsTable("QTKWallFaceFinishSettings", {{"WallFaceFinishParallelBeamCalcMethod", 1},
                                                           {"WallFaceFinishParallelColumnCalcMethod", 2}}) +
        "," +
        IntegerSettingsTable("QTKDadoFinishSettings", {{"DadoFaceFinishParallelBeamCalcMethod", 0},
                                                       {"DadoFaceFinishParallelColumnCalcMethod", 1}});
    const std::string dado =
        R"({"id": 51, "type": 37, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "Thickness": 20, "AxisOffset": 20, "BottomElev": 0, "TopElev": 1200}, "shape": {"kind": "line", "start": [120, 120], "end": [5880, 120]}})";
    const auto building = Room(dado, settings);
    building->Activate();
    EXPECT_TRUE(IsParallelBeamFinishCalcMethod(building->Record(CFinish), building->RuleSet()));
    EXPECT_FALSE(IsParallelColumnFinishCalcMethod(building->Record(CFinish), building->RuleSet()));
    EXPECT_FALSE(IsParallelBeamFinishCalcMethod(building->Record(51), building->RuleSet()));
    EXPECT_TRUE(IsParallelColumnFinishCalcMethod(building->Record(51), building->RuleSet()));
    // Without the table both are off; a skirting has no such settings.
    building->Deactivate();
    const auto bare = FinishRoom();
    bare->Activate();
    EXPECT_FALSE(IsParallelBeamFinishCalcMethod(bare->Record(CFinish), bare->RuleSet()));
    EXPECT_THROW(IsParallelBeamFinishCalcMethod(bare->Record(CSkirt), bare->RuleSet()), EQTKAssertionFailed);
    EXPECT_THROW(IsParallelColumnFinishCalcMethod(bare->Record(CSkirt), bare->RuleSet()), EQTKAssertionFailed);
}

TEST(FinishDeductionTest, SortFinishThicknesses)
{
    std::vector<TQTKFinishThick> entries = {{31, 1, 1000, 2000, 0}, {31, 2, 0, 500, 0}, {31, 3, 500, 900, 0}};
    SortFinishThicknesses(entries);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Id, 2);
    EXPECT_EQ(entries[1].Id, 3);
    EXPECT_EQ(entries[2].Id, 1);
}

// A finish on a column keeps that column but loses another column in its
// height: a hand-made calc whose one face (y 2400, x 2800-3600) runs through
// both columns.
TEST(FinishDeductionTest, AFinishOnAColumnKeepsItsColumn)
{
    const std::string more =
        Column(70, 3000, 2250) + "," + Column(72, 3400, 2550) + "," +
        R"({"id": 90, "type": 36, "floor": 1, "parent": 70, "props": {"EDOPID": 70, "Thickness": 20, "AxisOffset": 20, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [3200, 2450], "end": [2800, 2450]}})";
    const auto building = Room(more);
    building->Activate();
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    shell->AddFace(TVRMCustomLine2d({2800, 2400}, {3600, 2400}), true, 0, 2880, 0, 2880);
    TQTkFinishCalc calc;
    calc.mainShell = std::make_unique<TQTKShellCalc3d>(std::move(shell), RecordRef(building->Record(90)));
    EXPECT_NEAR(SubtractColumnsFromFinish(building->Record(90), building->RuleSet(), calc, false), 400.0 * 2880, CTol);
    EXPECT_NEAR(calc.mainShell->GetArea(), 400.0 * 2880, CTol);
}

// Off a wall a coping is taken with kind set 1: one lying flush behind the
// finish's face (its face y 2400 facing the same way) keeps that face; a
// coping crossing the face takes it.
TEST(FinishDeductionTest, CopingOffAWall)
{
    const std::string more =
        Column(70, 3000, 2250) + "," +
        R"({"id": 90, "type": 36, "floor": 1, "parent": 70, "props": {"EDOPID": 70, "Thickness": 20, "AxisOffset": 20, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [3200, 2450], "end": [2800, 2450]}},)"
        R"({"id": 74, "type": 70, "floor": 1, "props": {"SectionWidth": 200, "SectionHeight": 100}, "shape": {"kind": "line", "start": [2000, 2300], "end": [4000, 2300], "width": 200, "axisOffset": 100, "bottom": 1000, "top": 1100}},)"
        R"({"id": 75, "type": 70, "floor": 1, "props": {"SectionWidth": 200, "SectionHeight": 100}, "shape": {"kind": "line", "start": [2000, 2400], "end": [4000, 2400], "width": 200, "axisOffset": 100, "bottom": 2000, "top": 2100}})";
    const auto building = Room(more);
    building->Activate();
    for (const int coping : {74, 75}) {
        SCOPED_TRACE(coping);
        auto shell = std::make_unique<TVRMPolyhedronShell3d>();
        shell->AddFace(TVRMCustomLine2d({2800, 2400}, {3600, 2400}), true, 0, 2880, 0, 2880);
        TQTkFinishCalc calc;
        calc.mainShell = std::make_unique<TQTKShellCalc3d>(std::move(shell), RecordRef(building->Record(90)));
        EXPECT_NEAR(SubtractCopingFromFinish(building->Record(90), building->Record(coping), building->RuleSet(), calc,
                                             false, false, false),
                    coping == 74 ? 0.0 : 800.0 * 100, CTol);
    }
}

// A balcony outside the south wall: its body has no elevations (no slab
// parts); its door in the south wall (taken as a hole: the door's outline is
// flush with the finish) and its column standing in the face count, its
// wall-face finish on the face does not.
TEST(FinishDeductionTest, Balcony)
{
    const std::string more =
        R"({"id": 80, "type": 10, "floor": 1, "props": {}, "shape": {"kind": "point", "insertPt": [3000, -750], "size": [6000, 1740], "bottom": 0, "top": 1000}},)"
        R"({"id": 81, "type": 4, "floor": 1, "parent": 1, "props": {"OpeningWidth": 900, "OpeningHeight": 2100, "AboveFloorHeight": 0, "CompositeEDOPID": 80}, "shape": {"kind": "opening", "at": 4500}},)"
        R"({"id": 83, "type": 36, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "Thickness": 20, "AxisOffset": 20, "InnerOuterFlag": 0, "BottomElev": 0, "TopElev": 3000, "CompositeEDOPID": 80}, "shape": {"kind": "line", "start": [3000, 120], "end": [4000, 120]}},)"
        R"({"id": 84, "type": 25, "floor": 1, "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": 0, "TopElev": 3000, "CompositeEDOPID": 80}, "shape": {"kind": "point", "insertPt": [1000, 0], "size": [400, 400], "bottom": 0, "top": 3000}})";
    const auto building = Room(more);
    building->Activate();
    TQTkFinishCalc& calc = StoredCalc(*building, false);
    const double removed = 900.0 * 2100 + 400.0 * 2880;
    EXPECT_NEAR(SubtractBalconyFromFinish(calc, building->Record(CFinish), building->Record(80)), removed, CTol);
    EXPECT_NEAR(calc.mainShell->GetArea(), CPlastered - removed, CTol);
}

namespace {

Ref<IQTKSkirtCalcEDO> Skirt(const TTestBuilding& building, int id)
{
    return RefCast<IQTKSkirtCalcEDO>(GetCalcEDO(building.Record(id), true));
}

// Which neighbours a finish joins at its ends (what the give-way test between
// two finishes reads) does not depend on what was calculated before: read
// first thing, read after its lines were laid out, and read after its lines
// were laid out before the object was prepared, the answer is the same; and
// so is whether each finish gives way to each element it is related to.
TEST(FinishDeductionTest, FinishJunctionsWhateverRanBefore)
{
    enum TOrder { ReadFirst, LinesFirst, LinesBeforePreparing };
    const auto answers = [](const std::function<std::unique_ptr<TTestBuilding>()>& load,
                            const std::vector<int>& finishes, TOrder order) {
        const auto building = load();
        building->Activate();
        for (int id : finishes) {
            if (order == ReadFirst)
                break;
            const bool prepared = order == LinesFirst;
            RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(building->Record(id), prepared))->GetMidLine();
        }
        std::map<std::pair<int, int>, int> seen;
        for (int a : finishes) {
            const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(building->Record(a), true);
            const int key = edo->GetElementDrawObj()->GetIndexKey();
            const Ref<IQTKConnectedEdoIDInfo> info = RefCast<IQTKLineEdoInfoProvider>(edo)->GetConnectedEdoIDInfo();
            seen[{a, 0}] = info->GetStartConnectedID(key) * 2 + (info->IsEndConnected(key) ? 1 : 0);
            for (int i = 0; i < edo->GetRelatedCount(); ++i) {
                const RecordRef other = edo->GetRelated(i);
                seen[{a, other->GetID()}] = IsLineEntCutBy(building->Record(a), other.get(), true) ? 1 : 0;
            }
        }
        return seen;
    };
    const auto room = [] { return FinishRoom(); };
    const auto sample = [] { return TTestBuilding::FromFile(std::string(QTK_SOURCE_ROOT) + "examples/building.json"); };
    const std::vector<int> roomFinishes{31, 32, 33, 34};
    const std::vector<int> sampleFinishes{1031, 1032, 1033, 1034, 1038, 1039, 1040, 1041,
                                          2031, 2032, 2033, 2034, 2038, 2039, 2040, 2041};
    for (const TOrder order : {LinesFirst, LinesBeforePreparing}) {
        EXPECT_EQ(answers(room, roomFinishes, ReadFirst), answers(room, roomFinishes, order)) << order;
        EXPECT_EQ(answers(sample, sampleFinishes, ReadFirst), answers(sample, sampleFinishes, order)) << order;
    }
}

}  // namespace

// The south skirting's length calcs (plastered on the face y 120, tiled on
// its middle line y 125) less a pier of the wall and a column in it.
TEST(FinishDeductionTest, SkirtPointElements)
{
    struct TCase {
        const char* name;
        std::string more;
        int element;
        bool block;
        double length;
    };
    const TCase cases[] = {
        {"pier, plastered: exactly its width", Pier(72, 1000, 400), 72, false, 400},
        // Tiled: the outline grows by the half thickness (5) on the edges that
        // face the skirting: the pier's sides stand on the face line and do
        // not move; of the column's sides crossing it only the one running
        // toward the skirting's side does.
        {"pier, tiled", Pier(72, 1000, 400), 72, true, 400},
        {"column in the wall, plastered", Column(70, 3000, 0), 70, false, 400},
        {"column in the wall, tiled", Column(70, 3000, 0), 70, true, 405},
        {"column above the skirting", Column(70, 3000, 0, 1000), 70, false, 0},
        {"tie column in the wall", Column(73, 3000, 0, 0, 3000, 26), 73, false, 400},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Room(c.more);
        building->Activate();
        const auto skirt = Skirt(*building, CSkirt);
        TQTKLinearCalc2d& calc = *(c.block ? skirt->GetBlockLengthCalc() : skirt->GetPlasteringLengthCalc());
        const double before = calc.GetNullLength();
        EXPECT_NEAR(CalcSkirtPointEntDeduct(building->Record(CSkirt), building->Record(c.element), calc, c.block),
                    c.length, CTol);
        EXPECT_NEAR(calc.GetNullLength(), before - c.length, CTol);
    }
}

// A skirting round a column (its host) loses no pier and no column there,
// but does lose a tie column.
TEST(FinishDeductionTest, SkirtOnAColumn)
{
    const std::string more =
        Column(70, 3000, 2250) + "," + Column(73, 3100, 2500, 0, 3000, 26, 200, 200) + "," +
        R"({"id": 74, "type": 3, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "point", "insertPt": [2900, 2500], "size": [200, 200], "bottom": 0, "top": 3000}},)"
        R"({"id": 91, "type": 38, "floor": 1, "parent": 70, "props": {"EDOPID": 70, "Height": 150, "Thickness": 10, "AxisOffset": 10, "BottomElev": 0, "TopElev": 150}, "shape": {"kind": "line", "start": [3200, 2450], "end": [2800, 2450]}})";
    const auto building = Room(more);
    building->Activate();
    TQTKLinearCalc2d& calc = *Skirt(*building, 91)->GetPlasteringLengthCalc();
    EXPECT_NEAR(CalcSkirtPointEntDeduct(building->Record(91), building->Record(74), calc, false), 0.0, CTol);
    EXPECT_NEAR(CalcSkirtPointEntDeduct(building->Record(91), building->Record(70), calc, false), 0.0, CTol);
    EXPECT_NEAR(CalcSkirtPointEntDeduct(building->Record(91), building->Record(73), calc, false), 200.0, CTol);
    EXPECT_THROW(CalcSkirtPointEntDeduct(building->Record(91), nullptr, calc, false), EQTKAssertionFailed);
}

// The skirting's thickness entries at a column are taken as recorded, in
// plan only: either order marks the same.
TEST(FinishDeductionTest, SkirtColumnEntriesInEitherOrder)
{
    std::vector<double> lengths;
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "as recorded");
        const auto building = Room(Column(70, 3000, 0));
        building->Activate();
        const auto column = RefCast<IQTKColumnCalculatorEDO>(GetCalcEDO(building->Record(70), true));
        const std::vector<std::pair<double, double>> bands =
            reversed ? std::vector<std::pair<double, double>>{{100, 150}, {0, 100}}
                     : std::vector<std::pair<double, double>>{{0, 100}, {100, 150}};
        int other = 42;
        for (const auto& [low, high] : bands)
            column->AddFinishThickness(CSkirt, other++, low, high, 1);
        const auto skirt = Skirt(*building, CSkirt);
        TQTKLinearCalc2d& calc = *skirt->GetBlockLengthCalc();
        lengths.push_back(DeductSkirtColumnByThicknesses(*skirt, calc, building->Record(70), 5.0, true));
    }
    EXPECT_NEAR(lengths[0], 410.0, CTol);
    EXPECT_NEAR(lengths[1], lengths[0], CTol);
}

// The column standing 80 out of the south face: the skirting runs 80 + 400
// + 80 round it, and in detail mode the run is written for the column.
TEST(FinishDeductionTest, SkirtColumnOutQty)
{
    for (const bool detail : {false, true}) {
        SCOPED_TRACE(detail ? "detail mode" : "no details");
        const auto building = Room(Column(70, 3000, 0));
        TQTKCalculationScope& scope = building->Activate(detail);
        EXPECT_NEAR(CalcSkirtColumnOutQty(building->Record(CSkirt), building->Record(70), false), 560.0, CTol);
        const TQTKDeductDetailContainer& details = scope.Details();
        ASSERT_EQ(details.GetCount(), detail ? 1 : 0);
        if (!detail)
            continue;
        const auto* line = dynamic_cast<const TQTKLine2dDeductDetail*>(details.GetItems(0));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetRecord()->GetID(), 70);
        EXPECT_NEAR(line->GetLength(), 560.0, CTol);
        EXPECT_NEAR(line->GetSegments().GetTotalLength(), 560.0, CTol);
        EXPECT_EQ(line->GetDedcutExpr(), "0.56");
        EXPECT_EQ(line->GetFlag(), 1);
    }
    // A skirting round a column adds nothing.
    const auto building = Room(
        Column(70, 3000, 2250) + "," + Column(72, 3400, 2550) + "," +
        R"({"id": 91, "type": 38, "floor": 1, "parent": 70, "props": {"EDOPID": 70, "Height": 150, "Thickness": 10, "AxisOffset": 10, "BottomElev": 0, "TopElev": 150}, "shape": {"kind": "line", "start": [3200, 2450], "end": [2800, 2450]}})");
    building->Activate();
    EXPECT_EQ(CalcSkirtColumnOutQty(building->Record(91), building->Record(72), false), 0.0);
}

// The reveal depth of openings in the south wall (240) counted to the inner
// finish 31 (on the wall's left, 20 thick) or the outer finish 35 (on its
// right).
TEST(FinishDeductionTest, HoleSideDepth)
{
    const std::string more =
        R"({"id": 35, "type": 36, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "Thickness": 20, "AxisOffset": 0, "InnerOuterFlag": 1, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [6120, -120], "end": [-120, -120]}},)"
        R"({"id": 61, "type": 4, "floor": 1, "parent": 1, "props": {"OpeningWidth": 900, "OpeningHeight": 2100, "AboveFloorHeight": 0}, "shape": {"kind": "opening", "at": 3000}},)"
        R"({"id": 62, "type": 4, "floor": 1, "parent": 1, "props": {"OpeningWidth": 900, "OpeningHeight": 2100, "AboveFloorHeight": 0, "FrameThickness": 60, "FrameOffset": 20}, "shape": {"kind": "opening", "at": 4200}},)"
        R"({"id": 63, "type": 13, "floor": 1, "parent": 1, "props": {"OpeningWidth": 600, "OpeningHeight": 600, "AboveFloorHeight": 900}, "shape": {"kind": "opening", "at": 5200}},)"
        R"({"id": 64, "type": 8, "floor": 1, "props": {"FrameThickness": 60, "FrameOffset": 20}, "shape": {"kind": "line", "start": [2000, 3000], "end": [3000, 3000], "width": 100, "axisOffset": 50, "bottom": 900, "top": 2100}},)"
        R"({"id": 65, "type": 5, "floor": 1, "parent": 1, "props": {"OpeningWidth": 600, "OpeningHeight": 600, "AboveFloorHeight": 900, "FrameOffset": 200}, "shape": {"kind": "opening", "at": 2300}},)"
        R"({"id": 66, "type": 5, "floor": 1, "parent": 1, "props": {"OpeningWidth": 600, "OpeningHeight": 600, "AboveFloorHeight": 900, "FrameThickness": 240}, "shape": {"kind": "opening", "at": 700}})";
    const auto building = Room(more);
    building->Activate();
    struct TCase {
        int finish, opening;
        bool block;
        double depth;
    };
    const TCase cases[] = {
        {31, 61, false, 120},      // no frame
        {31, 61, true, 140},       // the tiling's 20 added
        {31, 11, false, 90},       // "FrameThickness" 60
        {31, 11, true, 110},       //
        {31, 62, false, 90 + 20},  // "FrameOffset" 20, the finish on the host's left
        {35, 62, false, 90 - 20},  // on its right
        {35, 62, true, 90 - 20 + 20},
        {31, 63, true, 120},       // an alcove: no layer added
        {31, 66, true, 0},         // the frame fills the wall: 0 stays 0
        {31, 64, false, 90 + 20},  // a ribbon opening: the whole offset
        {35, 64, false, 90 - 20},
        {35, 65, false, 120 - 200},  // negative, kept
        {35, 65, true, 120 - 200 + 20},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "finish " << c.finish << ", opening " << c.opening
                                        << (c.block ? ", tiled" : ", plastered"));
        EXPECT_NEAR(GetHoleSideDepth(building->Record(c.finish), building->Record(c.opening), c.block), c.depth, CTol);
    }
    EXPECT_TRUE(IsFinishOnHostLeftSide(building->Record(31)));
    EXPECT_FALSE(IsFinishOnHostLeftSide(building->Record(35)));
}

// A ribbon opening's bottom in the room's floor (120-5880 x 120-4380), and
// the side tests of an opening and a segment against polygons.
TEST(FinishDeductionTest, HoleBottom)
{
    const auto ribbon = [](int id, double x0, double y0, double x1, double y1, double width) {
        const auto n = [](double v) { return std::to_string(v); };
        return R"({"id": )" + std::to_string(id) +
               R"(, "type": 9, "floor": 1, "props": {}, "shape": {"kind": "line", "start": [)" + n(x0) + ", " + n(y0) +
               R"(], "end": [)" + n(x1) + ", " + n(y1) + R"(], "width": )" + n(width) + R"(, "axisOffset": )" +
               n(width / 2) + R"(, "bottom": 0, "top": 2100}})";
    };
    const std::string more = ribbon(64, 1000, 2000, 4000, 2000, 100) + "," + ribbon(65, 4000, 1000, 1000, 1000, 100) +
                             "," + ribbon(66, 0, 0, 6000, 0, 240) + "," + ribbon(67, 0, -3000, 6000, -3000, 100);
    const auto building = Room(more);
    building->Activate();
    struct TCase {
        int ribbon;
        double length;
        int side;
    };
    // Equal lengths: the floor's box centre (3000, 2250) lies left of 64's
    // left line and right of 65's; 66's left line runs on the floor's edge.
    const TCase cases[] = {{64, 3000, 1}, {65, 3000, 2}, {66, 5760, 1}, {67, 0, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ribbon);
        int side = -1;
        EXPECT_NEAR(CalcHoleBottomLength(building->Record(21), building->Record(c.ribbon), side), c.length, CTol);
        EXPECT_EQ(side, c.side);
    }

    const auto box = [](double x0, double y0, double x1, double y1) {
        TVRMMultiPolygon2d polygon;
        polygon.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}));
        return polygon;
    };
    // Door 11 in the south wall (axis y 0, direction +x, 240 thick): the room lies on its left.
    EXPECT_EQ(GetHoleBottomSide(building->Record(11), box(120, 120, 5880, 4380)), 1);
    EXPECT_EQ(GetHoleBottomSide(building->Record(11), box(0, -1000, 6000, 1000)), 3);
    EXPECT_EQ(GetHoleBottomSide(building->Record(11), box(0, -1000, 6000, -150)), 2);
    EXPECT_EQ(GetHoleBottomSide(building->Record(11), box(0, 5000, 6000, 6000)), 0);
    const TVRMCustomLine2d segment({0, 0}, {1000, 0});
    EXPECT_EQ(GetSegSidePosition(segment, box(0, 0, 1000, 500), 100), 1);
    EXPECT_EQ(GetSegSidePosition(segment, box(0, -500, 1000, 0), 100), 2);
    EXPECT_EQ(GetSegSidePosition(segment, box(0, -500, 1000, 500), 100), 3);
    EXPECT_EQ(GetSegSidePosition(segment, box(0, 200, 1000, 500), 100), 0);
}
