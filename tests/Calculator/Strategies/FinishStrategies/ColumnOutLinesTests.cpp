// The column out-lines calculator on the room fixture (a 6000 x 4500 room of
// 240 walls; south wall 1 on y 0 carries wall-face finish 31 on its inner
// face y 120, 0-3000, and skirting 41, 0-150) with a 400 x 400 column centred
// on the south wall's axis at x 3000: it stands 80 out of both wall faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Calculator/Common/QTKFinishColumnOutLines.h"
#include "Calculator/Strategies/FinishStrategies/QTKColumnOutLines.h"
#include "Host/QTKCommon/QTKCalculationScope.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "tests/Calculator/Strategies/FinishStrategies/FinishRoomFixture.h"
#include "tests/Support/SettingsTable.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr int CColumn = 70;
constexpr int CFinish = 31;
constexpr int CSkirt = 41;

std::unique_ptr<TTestBuilding> Room(const std::string& more = "")
{
    return FinishRoom(more);
}

std::string Column(double bottom = 0, double top = 3000)
{
    const std::string b = std::to_string(bottom), t = std::to_string(top);
    return R"({"id": 70, "type": 25, "floor": 1, "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": )" +
           b + R"(, "TopElev": )" + t +
           R"(}, "shape": {"kind": "point", "insertPt": [3000, 0], "size": [400, 400], "bottom": )" + b +
           R"(, "top": )" + t + "}}";
}

// A 200 wall running north from the south wall's inner face at x 3000, so
// that it covers the middle of the column's north face.
std::string NorthWall(int id, double top, const std::string& extra = "")
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 0, "floor": 1, "props": {"Thickness": 200, "AxisOffset": 100, "BottomElev": 0, "TopElev": )" +
           std::to_string(top) + extra + R"(}, "shape": {"kind": "line", "start": [3000, 120], "end": [3000, 1500]}})";
}

struct TBandView {
    double bottom, top;
    std::vector<int> finishes;
};

std::vector<TBandView> Bands(TTestBuilding& building, int finish, bool block = false)
{
    TQTKColumnOutLinesCalculator calculator(building.Record(CColumn), building.Record(finish), block);
    std::vector<TBandView> bands;
    for (const TQTKFinishs& band : calculator.BuildFinishElevList()) {
        TBandView view{band.Bottom, band.Top, {}};
        for (const RecordRef& record : band.Finishes)
            view.finishes.push_back(record->GetID());
        bands.push_back(view);
    }
    return bands;
}

}  // namespace

TEST(ColumnOutLinesTest, ElevationBands)
{
    struct TCase {
        const char* name;
        std::string more;
        int finish;
        std::vector<TBandView> bands;
    };
    const TCase cases[] = {
        {"one finish over the whole height, no walls", Column(), CFinish, {{0, 3000, {CFinish}}}},
        {"a wall 0-2000 beside the column",
         Column() + "," + NorthWall(51, 2000),
         CFinish,
         {{0, 2000, {CFinish}}, {2000, 3000, {CFinish}}}},
        {"a wall carrying a finish of the kind bounds no band",
         Column() + "," + NorthWall(51, 2000) +
             R"(, {"id": 52, "type": 36, "floor": 1, "parent": 51, "props": {"EDOPID": 51, "Thickness": 20, "AxisOffset": 20, "BottomElev": 0, "TopElev": 2000}, "shape": {"kind": "line", "start": [3100, 1500], "end": [3100, 1000]}})",
         CFinish,
         {{0, 3000, {CFinish}}}},
        {"a fill wall inside the south wall bounds no band",
         Column() +
             R"(, {"id": 53, "type": 0, "floor": 1, "props": {"Thickness": 120, "AxisOffset": 60, "BottomElev": 0, "TopElev": 1500, "IsFillWall": 1}, "shape": {"kind": "line", "start": [1000, 0], "end": [5000, 0]}})",
         CFinish,
         {{0, 3000, {CFinish}}}},
        {"the column on the finish's top only", Column(3000, 4000), CFinish, {}},
        {"the column 1 into the finish", Column(2999, 4000), CFinish, {{2999, 3000, {CFinish}}}},
        {"a skirting goes to the lowest band it covers",
         Column() + "," + NorthWall(51, 2000) +
             R"(, {"id": 54, "type": 0, "floor": 1, "props": {"Thickness": 200, "AxisOffset": 100, "BottomElev": 0, "TopElev": 100}, "shape": {"kind": "line", "start": [3200, 100], "end": [4500, 100]}})",
         CSkirt,
         {{0, 100, {CSkirt}}, {100, 150, {}}, {150, 2000, {}}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Room(c.more);
        building->Activate();
        const std::vector<TBandView> bands = Bands(*building, c.finish);
        ASSERT_EQ(bands.size(), c.bands.size());
        for (size_t i = 0; i < bands.size(); ++i) {
            EXPECT_NEAR(bands[i].bottom, c.bands[i].bottom, 1e-6);
            EXPECT_NEAR(bands[i].top, c.bands[i].top, 1e-6);
            EXPECT_EQ(bands[i].finishes, c.bands[i].finishes);
        }
    }
}

// The column outline less the walls of the band: both faces standing out of
// the south wall (80 + 400 + 80 each); a wall of the band on the north face
// takes its middle 200; a wall that bounds no band still covers.
TEST(ColumnOutLinesTest, BandOutline)
{
    struct TCase {
        const char* name;
        std::string more;
        double bottom, top;
        std::vector<double> lengths;
    };
    const std::string finishOn51 =
        R"(, {"id": 52, "type": 36, "floor": 1, "parent": 51, "props": {"EDOPID": 51, "Thickness": 20, "AxisOffset": 20, "BottomElev": 0, "TopElev": 2000}, "shape": {"kind": "line", "start": [3100, 1500], "end": [3100, 120]}})";
    const TCase cases[] = {
        {"south wall only", Column(), 0, 3000, {560, 560}},
        {"north wall in the band", Column() + "," + NorthWall(51, 2000), 0, 2000, {560, 180, 180}},
        {"north wall below the band", Column() + "," + NorthWall(51, 2000), 2000, 3000, {560, 560}},
        {"north wall carrying a finish still covers",
         Column() + "," + NorthWall(51, 2000) + finishOn51,
         0,
         2000,
         {560, 180, 180}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Room(c.more);
        building->Activate();
        TQTKColumnOutLinesCalculator calculator(building->Record(CColumn), building->Record(CFinish), false);
        const std::vector<TVRMLines2d> pieces = calculator.BuildBandOutline({c.bottom, c.top, {}});
        std::vector<double> lengths;
        for (const TVRMLines2d& piece : pieces)
            lengths.push_back(piece.Length());
        std::sort(lengths.begin(), lengths.end(), std::greater<>());
        ASSERT_EQ(lengths.size(), c.lengths.size());
        for (size_t i = 0; i < lengths.size(); ++i)
            EXPECT_NEAR(lengths[i], c.lengths[i], 1e-3);
    }
}

namespace {

struct TGroupView {
    double bottom, top;
    double onRefLength = 0.0, outLength = 0.0;
    int lines = 0;
    bool operator==(const TGroupView&) const = default;
};

// The groups of the column in a finish's container of the layer.
std::vector<TGroupView> Groups(TTestBuilding& building, int finish, bool block)
{
    std::vector<TGroupView> groups;
    TQTKOutFinishLinesContainer* container =
        TQTKColumnOutLinesCalculator::FindOutLinesContainer(building.Record(finish), block);
    if (!container)
        return groups;
    const auto iterator = container->GetByKey(CColumn);
    while (!iterator->IsDone()) {
        const TQTKOutFinishLines* group = iterator->Next();
        TGroupView view{group->BottomElev, group->TopElev};
        for (int i = 0; i < group->GetCount(); ++i) {
            const TQTKOutFinishLine& line = group->GetItem(i);
            (line.OnRefLine ? view.onRefLength : view.outLength) += line.Line->Length();
            ++view.lines;
        }
        groups.push_back(view);
    }
    return groups;
}

// Finishes on the outer faces of the south and west walls.
const std::string COuterFinishes =
    R"({"id": 35, "type": 36, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "Thickness": 20, "AxisOffset": 0, "InnerOuterFlag": 1, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [6120, -120], "end": [-120, -120]}},)"
    R"({"id": 36, "type": 36, "floor": 1, "parent": 4, "props": {"EDOPID": 4, "Thickness": 20, "AxisOffset": 0, "InnerOuterFlag": 1, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [-120, -120], "end": [-120, 4620]}})";

std::string CornerColumn()
{
    return R"({"id": 70, "type": 25, "floor": 1, "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "point", "insertPt": [0, 0], "size": [400, 400], "bottom": 0, "top": 3000}})";
}

// Walls 60 and 61 in line along y 2000 with a gap of 400 between their ends
// at x 2800 and 3200, their north faces tiled 20 (62) and 40 (63) thick,
// and column 70 in the gap, 400 wide and Depth deep across the walls.
std::string TwoWallsInLine(double depth)
{
    const std::string d = std::to_string(depth);
    return R"({"id": 60, "type": 0, "floor": 1, "props": {"Thickness": 240, "AxisOffset": 120, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [1000, 2000], "end": [2800, 2000]}},)"
           R"({"id": 61, "type": 0, "floor": 1, "props": {"Thickness": 240, "AxisOffset": 120, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [3200, 2000], "end": [5000, 2000]}},)"
           R"({"id": 62, "type": 36, "floor": 1, "parent": 60, "props": {"EDOPID": 60, "Thickness": 20, "AxisOffset": 20, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [1000, 2120], "end": [2800, 2120]}},)"
           R"({"id": 63, "type": 36, "floor": 1, "parent": 61, "props": {"EDOPID": 61, "Thickness": 40, "AxisOffset": 40, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [3200, 2120], "end": [5000, 2120]}},)"
           R"({"id": 70, "type": 25, "floor": 1, "props": {"SectionWidth": 400, "SectionHeight": )" +
           d +
           R"(, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "point", "insertPt": [3000, 2000], "size": [400, )" +
           d + R"(], "bottom": 0, "top": 3000}})";
}

}  // namespace

// The south finish round the column standing 80 out of its wall: plastered
// on the outline itself, tiled 10 out (half the finish's thickness, corners
// mitred), the sides measured from the wall face.
TEST(ColumnOutLinesTest, FinishRoundAColumn)
{
    for (const bool block : {false, true}) {
        SCOPED_TRACE(block ? "block" : "plastering");
        const auto building = Room(Column());
        building->Activate();
        TQTKColumnOutLinesCalculator::BuildOutLines(building->Record(CColumn), building->Record(CFinish), block);
        const std::vector<TGroupView> groups = Groups(*building, CFinish, block);
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_NEAR(groups[0].bottom, 0.0, 1e-6);
        EXPECT_NEAR(groups[0].top, 3000.0, 1e-6);
        EXPECT_NEAR(groups[0].onRefLength, 0.0, 1e-3);
        EXPECT_NEAR(groups[0].outLength, block ? 90.0 + 420.0 + 90.0 : 80.0 + 400.0 + 80.0, 1e-3);
        EXPECT_EQ(groups[0].lines, 3);
        // The other layer is not built.
        EXPECT_TRUE(Groups(*building, CFinish, !block).empty());
    }
}

// A column on the room's south-west corner: inside, the two finishes share
// the corner face by face (each face goes to the finish it is parallel to);
// outside, the run round the corner is halved between the two.
TEST(ColumnOutLinesTest, ColumnAtACorner)
{
    const auto building = Room(CornerColumn() + "," + COuterFinishes);
    building->Activate();
    TQTKColumnOutLinesCalculator::BuildOutLines(building->Record(CColumn), building->Record(CFinish), false);
    struct TCase {
        int finish;
        double outLength;
    };
    const TCase cases[] = {{31, 80}, {34, 80}, {35, 400 + 80}, {36, 80 + 400}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.finish);
        const std::vector<TGroupView> groups = Groups(*building, c.finish, false);
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_NEAR(groups[0].outLength + groups[0].onRefLength, c.outLength, 1e-3);
    }
    std::vector<TQTKFinishThick> thicknesses;
    RefCast<IQTKColumnCalculatorEDO>(GetCalcEDO(building->Record(CColumn), true))
        ->GetFinishThicknesses(31, 0, thicknesses);
    ASSERT_EQ(thicknesses.size(), 1u);
    EXPECT_EQ(thicknesses[0].Id, 34);
}

// A column on the free end of a wall finished on both faces: the run round
// the end is divided where the wall's middle line crosses it; tiled, each
// half moves 10 out and its end at the wall comes to the tiling's middle
// line.
TEST(ColumnOutLinesTest, ColumnOnAWallEnd)
{
    const std::string more =
        R"({"id": 60, "type": 0, "floor": 1, "props": {"Thickness": 240, "AxisOffset": 120, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [1000, 2000], "end": [3000, 2000]}},)"
        R"({"id": 61, "type": 36, "floor": 1, "parent": 60, "props": {"EDOPID": 60, "Thickness": 20, "AxisOffset": 20, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [1000, 2120], "end": [3000, 2120]}},)"
        R"({"id": 62, "type": 36, "floor": 1, "parent": 60, "props": {"EDOPID": 60, "Thickness": 20, "AxisOffset": 20, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [3000, 1880], "end": [1000, 1880]}},)"
        R"({"id": 70, "type": 25, "floor": 1, "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "point", "insertPt": [3000, 2000], "size": [400, 400], "bottom": 0, "top": 3000}})";
    for (const bool block : {false, true}) {
        SCOPED_TRACE(block ? "block" : "plastering");
        const auto building = Room(more);
        building->Activate();
        TQTKColumnOutLinesCalculator::BuildOutLines(building->Record(CColumn), building->Record(61), block);
        for (const int finish : {61, 62}) {
            SCOPED_TRACE(finish);
            const std::vector<TGroupView> groups = Groups(*building, finish, block);
            ASSERT_EQ(groups.size(), 1u);
            EXPECT_NEAR(groups[0].outLength + groups[0].onRefLength,
                        block ? 80.0 + 420.0 + 210.0 : 80.0 + 400.0 + 200.0, 1e-3);
        }
    }
}

// Eight threads on one column: with several calculation threads each
// finish's own calculation fills its container, every group once; the
// groups are those one thread gives every finish at once.
TEST(ColumnOutLinesTest, EightThreadsOneColumn)
{
    const int finishes[] = {31, 34, 35, 36};
    std::map<int, std::vector<TGroupView>> single;
    {
        const auto building = Room(CornerColumn() + "," + COuterFinishes);
        building->Activate();
        TQTKColumnOutLinesCalculator::BuildOutLines(building->Record(CColumn), building->Record(31), false);
        for (const int finish : finishes)
            single[finish] = Groups(*building, finish, false);
    }
    const auto building = Room(CornerColumn() + "," + COuterFinishes);
    TQTKCalculationScopeOptions options;
    options.session.multiThread = true;
    building->Activate(std::move(options));
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            TQTKColumnOutLinesCalculator::BuildOutLines(building->Record(CColumn), building->Record(finishes[i % 4]),
                                                        false);
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (const int finish : finishes) {
        SCOPED_TRACE(finish);
        EXPECT_FALSE(single[finish].empty());
        EXPECT_EQ(Groups(*building, finish, false), single[finish]);
    }
}

// A column between the ends of two walls in line, their north faces tiled
// 20 and 40 thick, standing 80 out of both faces: the run round the column
// is halved, the first half moved out by 10, the second by 20 (half of each
// tiling).
TEST(ColumnOutLinesTest, RunHalvedBetweenTwoOffsets)
{
    const std::string more = TwoWallsInLine(400);
    struct TCase {
        int finish;
        double length;
    };
    for (const bool block : {false, true}) {
        SCOPED_TRACE(block ? "block" : "plastering");
        const auto building = Room(more);
        building->Activate();
        TQTKColumnOutLinesCalculator::BuildOutLines(building->Record(CColumn), building->Record(62), block);
        // Plastering: 80 + 200 each; tiled: 90 + 210 and 220 + 100.
        const TCase cases[] = {{62, block ? 300.0 : 280.0}, {63, block ? 320.0 : 280.0}};
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.finish);
            const std::vector<TGroupView> groups = Groups(*building, c.finish, block);
            ASSERT_EQ(groups.size(), 1u);
            EXPECT_NEAR(groups[0].outLength + groups[0].onRefLength, c.length, 1e-3);
        }
    }
}

// The same walls with a column 240 deep, flush with their faces: the run
// across its north face lies on the line of both finishes' faces, so each
// half carries on its finish's face (tag 1); tiled, each half moves out to
// its own tiling's middle line and still lies on it.
TEST(ColumnOutLinesTest, FlushColumnBetweenTwoWallsCarriesTheFace)
{
    const std::string more = TwoWallsInLine(240);
    for (const bool block : {false, true}) {
        SCOPED_TRACE(block ? "block" : "plastering");
        const auto building = Room(more);
        building->Activate();
        TQTKColumnOutLinesCalculator::BuildOutLines(building->Record(CColumn), building->Record(62), block);
        for (const int finish : {62, 63}) {
            SCOPED_TRACE(finish);
            const std::vector<TGroupView> groups = Groups(*building, finish, block);
            ASSERT_EQ(groups.size(), 1u);
            EXPECT_NEAR(groups[0].onRefLength, 200, 1e-3);
            EXPECT_NEAR(groups[0].outLength, 0, 1e-3);
        }
    }
}

// Bands without finishes add nothing: of the column's bands (0-100,
// 100-150, 150-2000) the skirting covers the lowest only, and its container
// gets that band's group alone.
TEST(ColumnOutLinesTest, BandsWithoutFinishesAddNoLines)
{
    const auto building = Room(
        Column() + "," + NorthWall(51, 2000) +
        R"(, {"id": 54, "type": 0, "floor": 1, "props": {"Thickness": 200, "AxisOffset": 100, "BottomElev": 0, "TopElev": 100}, "shape": {"kind": "line", "start": [3200, 100], "end": [4500, 100]}})");
    building->Activate();
    TQTKColumnOutLinesCalculator::BuildOutLines(building->Record(CColumn), building->Record(CSkirt), false);
    const std::vector<TGroupView> groups = Groups(*building, CSkirt, false);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_NEAR(groups[0].bottom, 0, 1e-6);
    EXPECT_NEAR(groups[0].top, 100, 1e-6);
    EXPECT_GT(groups[0].lines, 0);
}

// The column on the room's south-west corner with both inner finishes
// tiled (10 out of the column). Without a layer the south finish's line
// across the column's north face stops at the west tiling's middle (x 130:
// at the corner each tiling gives way to the other by half); with a 50
// insulating layer on the west wall's inner face, which the tiling is
// measured outside, the west tiling stands 60 out (the run's east face moves
// to x 260) and the layer covers the line up to its face at x 170.
TEST(ColumnOutLinesTest, InsulatingLayerCutsTheLine)
{
    const std::string layer =
        R"({"id": 37, "type": 68, "floor": 1, "parent": 4, "props": {"EDOPID": 4, "Thickness": 50, "AxisOffset": 50, "AirLayerThickness": 0, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [120, 4380], "end": [120, 120]}})";
    const std::string settings = IntegerSettingsTable(
        "QTKWallFaceFinishSettings", {{"InnerWallFaceFinishBlockConsiderInsulatingLayerCalcMethod", 1}});
    for (const bool withLayer : {false, true}) {
        SCOPED_TRACE(withLayer ? "with the layer" : "without");
        const auto building = FinishRoom(CornerColumn() + (withLayer ? "," + layer : ""), settings);
        building->Activate();
        TQTKColumnOutLinesCalculator::BuildOutLines(building->Record(CColumn), building->Record(CFinish), true);
        TQTKOutFinishLinesContainer* container =
            TQTKColumnOutLinesCalculator::FindOutLinesContainer(building->Record(CFinish), true);
        ASSERT_EQ(container->GetCount(), 1);
        const TQTKOutFinishLines& group = container->GetItem(0);
        ASSERT_EQ(group.GetCount(), 1);
        const TVRMCustomLine2d& line = *group.GetItem(0).Line;
        EXPECT_NEAR(line.StartPt().x, withLayer ? 260.0 : 210.0, 1e-3);
        EXPECT_NEAR(line.EndPt().x, withLayer ? 170.0 : 130.0, 1e-3);
        EXPECT_NEAR(line.EndPt().y, 210.0, 1e-3);
    }
}

// A column and a tie column given only by a solid whose top slopes have the
// outline of their section to measure the finishes round.
TEST(ColumnOutLinesTest, ColumnGivenOnlyByASolid)
{
    const std::string solid =
        R"("solid": {"vertices": [[2800, -200, 0], [3200, -200, 0], [3200, 200, 0], [2800, 200, 0], [2800, -200, 3000], [3200, -200, 3200], [3200, 200, 3200], [2800, 200, 3000]], "faces": [[0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7], [4, 5, 6, 7], [0, 3, 2, 1]]})";
    for (const char* type : {"25", "26"}) {
        SCOPED_TRACE(type);
        const auto building =
            Room(std::string(R"({"id": 70, "type": )") + type + R"(, "floor": 1, "props": {}, )" + solid + "}");
        building->Activate();
        EXPECT_NO_THROW(
            TQTKColumnOutLinesCalculator::BuildOutLines(building->Record(CColumn), building->Record(CFinish), false));
    }
}

// A column 240 deep standing flush with both faces of the south wall: the
// wall covers its whole outline, so the finish on the wall gets no line, but
// it still gets its (empty) group for the column.
TEST(ColumnOutLinesTest, FlushColumnGivesAnEmptyGroup)
{
    const auto building = Room(
        R"({"id": 70, "type": 25, "floor": 1, "props": {"SectionWidth": 400, "SectionHeight": 240, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "point", "insertPt": [3000, 0], "size": [400, 240], "bottom": 0, "top": 3000}})");
    building->Activate();
    TQTKColumnOutLinesCalculator calculator(building->Record(CColumn), building->Record(CFinish), false);
    const TQTKFinishElevList bands = calculator.BuildFinishElevList();
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_TRUE(calculator.BuildBandOutline(bands[0]).empty());
    calculator.Execute();
    const std::vector<TGroupView> groups = Groups(*building, CFinish, false);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].lines, 0);
}
