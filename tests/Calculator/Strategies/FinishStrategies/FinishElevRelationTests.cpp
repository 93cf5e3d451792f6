// How a beam, column or finish meets a finish in height: the relation code
// (decision table, arch revision, end-to-end on a wall-face finish and a
// beam), the finish range tests and the finish band at a column, on the room
// fixture (a 6000 x 4500 room of 240 walls; south wall-face finish 31 along
// y 120, 0-3000; skirting 41 beside it, 150 high).
#include <gtest/gtest.h>

#include <string>

#include "Calculator/Strategies/FinishStrategies/QTKFinishElevRelation.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "tests/Calculator/Strategies/FinishStrategies/FinishRoomFixture.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr int CFinish = 31;
constexpr int CSkirt = 41;

std::unique_ptr<TTestBuilding> Room(const std::string& more = "")
{
    return FinishRoom(more);
}

std::string Column(int id, double x, double y, double bottom, double top)
{
    const std::string b = std::to_string(bottom), t = std::to_string(top);
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 25, "floor": 1, "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": )" + b +
           R"(, "TopElev": )" + t + R"(}, "shape": {"kind": "point", "insertPt": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(], "size": [400, 400], "bottom": )" + b + R"(, "top": )" + t + "}}";
}

// A line element of the given type along y = 120 from x 120 to 5880 (or the
// given line), bottom to top.
std::string Line(int id, int type, double bottom, double top, const std::string& extra = "",
                 const std::string& line = R"("start": [120, 120], "end": [5880, 120])")
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) +
           R"(, "floor": 1, "props": {"Thickness": 20, "SectionWidth": 240, "SectionHeight": )" +
           std::to_string(top - bottom) + R"(, "BottomElev": )" + std::to_string(bottom) + R"(, "TopElev": )" +
           std::to_string(top) + R"(}, "shape": {"kind": "line", )" + line + extra + "}}";
}

}  // namespace

// One case per row of the decision table (both outcomes of the rows that
// depend on the inclusive flag), on a beam 2400-3000 unless a row needs
// elevations a sound element cannot have.
TEST(FinishElevRelationTest, DecisionTable)
{
    struct TCase {
        const char* row;
        double sTa, sTb, sBa, sBb;
        double oTa = 3000, oTb = 3000, oBa = 2400, oBb = 2400;
        int inclusive, exclusive;
    };
    auto c = [](const char* row, double sTa, double sTb, double sBa, double sBb, int inclusive, int exclusive = -1) {
        return TCase{row, sTa, sTb, sBa, sBb, 3000, 3000, 2400, 2400, inclusive, exclusive < 0 ? inclusive : exclusive};
    };
    const TCase cases[] = {
        c("< top rises over the object's top at B", 2800, 3200, 0, 0, 10),
        c("< flush at B, below the bottom at A", 2000, 3000, 0, 0, 4),
        c("< flush at B, into the object at A", 2600, 3000, 0, 0, 3),
        c("< wholly below", 2000, 2000, 0, 0, 0),
        c("< below at A, on the bottom at B", 2000, 2400, 0, 0, 4, 0),
        c("< below at A, into it at B", 2000, 2600, 0, 0, 4),
        c("< on the bottom at A, below at B", 2400, 2000, 0, 0, 3, 0),
        c("< top on the bottom at both ends", 2400, 2400, 0, 0, 2),
        c("< on the bottom at A, into it at B", 2400, 2600, 0, 0, 4),
        c("< into it at A, below at B", 2600, 2000, 0, 0, 3),
        c("< into it at A, on the bottom at B", 2600, 2400, 0, 0, 2),
        c("< into it at both ends", 2600, 2800, 0, 0, 4),
        c("= flush at A, lower at B", 3000, 2800, 0, 0, 3),
        c("= tops flush", 3000, 3000, 0, 0, 1),
        {"= flush at A, over the top at B, not over the bottom", 3000, 3200, 0, 0, 3000, 3100, 2400, 3300, 9, 9},
        c("= flush at A, over the top at B", 3000, 3200, 0, 0, 11),
        c("> bottoms below, top at B below the object's top at A", 3500, 2800, 0, 0, 10),
        c("> bottoms below, object within", 3500, 3500, 0, 0, 9),
        c("> bottom below at A, flush at B", 3500, 3500, 0, 2400, 9),
        c("> bottom below at A, above at B", 3500, 3500, 0, 2600, 11),
        c("> bottom flush at A, below at B, top at B lower", 3500, 2800, 2400, 0, 10),
        c("> bottom flush at A, below at B", 3500, 3500, 2400, 0, 9),
        c("> bottoms flush", 3500, 3500, 2400, 2400, 5),
        c("> bottom flush at A, above at B", 3500, 3500, 2400, 2600, 7),
        c("> bottom inside at A, below at B", 3500, 3500, 2600, 2000, 11),
        c("> bottom over the top at A, below at B, not over the top at B", 3500, 3500, 3200, 2000, 7),
        {"> bottom over the top at A, below the bottom and over the top at B", 3500, 3500, 3200, 2000, 3000, 1800, 2400,
         2200, 8, 8},
        c("> bottom inside at A, flush at B", 3500, 3500, 2600, 2400, 7),
        c("> bottom over the top at A, flush at B", 3500, 3500, 3200, 2400, 8),
        c("> bottom inside at both ends", 3500, 3500, 2600, 2800, 7),
        c("> bottom inside at A, over the top at B", 3500, 3500, 2600, 3200, 8),
        c("> bottom on the top at A, inside at B", 3500, 3500, 3000, 2800, 7),
        c("> bottom on the top at both ends", 3500, 3500, 3000, 3000, 6),
        c("> bottom on the top at A, over it at B", 3500, 3500, 3000, 3200, 8, 0),
        c("> bottom over the top at A, inside at B", 3500, 3500, 3200, 2800, 8),
        c("> bottom over the top at A, on it at B", 3500, 3500, 3200, 3000, 8, 0),
        c("> wholly above", 3500, 3500, 3200, 3200, 0),
        c("tops flush within the tolerance", 3000.001, 2999.999, 0, 0, 1),
        c("just over the tolerance is not flush", 3000.0011, 3000, 0, 0, 9),
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.row);
        const TQTKLineElevs elevs{t.sTa, t.sTb, t.sBa, t.sBb, t.oTa, t.oTb, t.oBa, t.oBb};
        EXPECT_EQ(DecideLineElevRelation(elevs, true), t.inclusive);
        EXPECT_EQ(DecideLineElevRelation(elevs, false), t.exclusive);
    }
}

// The arch revision changes a 6 or a 2 only, each by either probe.
TEST(FinishElevRelationTest, ArchRevision)
{
    struct TCase {
        const char* name;
        int code;
        TQTKArchElevs arch;
        int revised;
    };
    const TCase cases[] = {
        {"6: arch top over the bottom at the first probe", 6, {3100, 2400, 3500, 3000, 3500, 3100}, 7},
        {"6: arch top over the bottom at the second probe", 6, {3100, 2400, 3500, 3100, 3500, 3000}, 7},
        {"6: arch top on the subject's bottom", 6, {3000, 2400, 3500, 3000, 3500, 3000}, 6},
        {"2: arch bottom under the top at the first probe", 2, {3000, 2200, 2400, 0, 2200, 0}, 3},
        {"2: arch bottom under the top at the second probe", 2, {3000, 2200, 2200, 0, 2400, 0}, 3},
        {"2: arch bottom on the subject's top", 2, {3000, 2400, 2400, 0, 2400, 0}, 2},
        {"other codes stay", 1, {3100, 2200, 2400, 0, 2400, 0}, 1},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(ReviseArchRelation(static_cast<std::uint8_t>(t.code), t.arch), t.revised);
    }
}

// A wall-face finish on the south wall and a parallel 240 x 600 beam
// 2400-3000 over it, both ways round; a dado; a perpendicular beam; an arch.
TEST(FinishElevRelationTest, FinishAndBeam)
{
    const std::string beam = Line(80, 15, 2400, 3000, "", R"("start": [0, 0], "end": [6000, 0])");
    const std::string perpendicular = Line(81, 15, 2400, 3000, "", R"("start": [3000, 0], "end": [3000, 4500])");
    // The beam's bottom hangs 200 below its ends between x 1000 and 3000.
    const std::string arch =
        Line(82, 15, 2400, 3000, R"(, "sectionInfo": {"archHeight": 200, "firstArch": [1, 1000, 3000, 1, -200]})",
             R"("start": [0, 0], "end": [6000, 0])");
    struct TCase {
        const char* name;
        int type;
        double bottom, top;
        int object;
        bool inclusive;
        int finishOnBeam, beamOnFinish;
    };
    const TCase cases[] = {
        {"finish 0-3000: tops flush", 36, 0, 3000, 80, true, 1, 1},
        {"finish 0-2400: its top on the beam's bottom", 36, 0, 2400, 80, true, 2, 6},
        {"finish 3000-3500: its bottom on the beam's top", 36, 3000, 3500, 80, true, 6, 2},
        {"finish 2600-2800: its top into the beam", 36, 2600, 2800, 80, true, 4, 9},
        {"dado 0-3000 reads 9", 37, 0, 3000, 80, true, 9, 1},
        {"dado 0-2400 reads 9", 37, 0, 2400, 80, true, 9, 6},
        {"perpendicular beam", 36, 0, 3000, 81, true, 0, 0},
        {"hanging arch: top on the springing reaches into the arch", 36, 0, 2400, 82, true, 3, 6},
        {"arch with tops flush", 36, 0, 3000, 82, false, 1, 1},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.name);
        const auto building = Room(beam + "," + perpendicular + "," + arch + "," + Line(90, t.type, t.bottom, t.top));
        building->Activate();
        IRDXRecord* finish = building->Record(90);
        IRDXRecord* object = building->Record(t.object);
        EXPECT_EQ(CalcLineElevRelation(finish, object, t.inclusive), t.finishOnBeam);
        // The beam as subject: no dado rule then, and the arch is the subject's own.
        if (t.object != 82) {
            EXPECT_EQ(CalcLineElevRelation(object, finish, t.inclusive), t.beamOnFinish);
        }
    }
}

// Touching at one end only counts with the inclusive flag: a sloped finish
// whose top comes up to the beam's bottom at its east end.
TEST(FinishElevRelationTest, TouchingAtOneEnd)
{
    const std::string beam = Line(80, 15, 2400, 3000, "", R"("start": [0, 0], "end": [6000, 0])");
    const std::string sloped =
        R"({"id": 90, "type": 36, "floor": 1, "props": {"Thickness": 20}, "shape": {"kind": "line", "start": [120, 120], "end": [5880, 120], "startBottom": 0, "endBottom": 0, "startTop": 2000, "endTop": 2400}})";
    const auto building = Room(beam + "," + sloped);
    building->Activate();
    EXPECT_EQ(CalcLineElevRelation(building->Record(90), building->Record(80), true), 4);
    EXPECT_EQ(CalcLineElevRelation(building->Record(90), building->Record(80), false), 0);
}

TEST(FinishElevRelationTest, HostWallOrParapet)
{
    const std::string hosts =
        R"({"id": 61, "type": 1, "floor": 1, "props": {"Thickness": 100, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [0, -300], "end": [6000, -300]}},)"
        R"({"id": 63, "type": 69, "floor": 1, "props": {"Thickness": 120, "BottomElev": 3000, "TopElev": 3600}, "shape": {"kind": "line", "start": [0, -600], "end": [6000, -600]}},)" +
        Column(65, 3000, 2000, 0, 3000) + "," +
        R"({"id": 60, "type": 36, "floor": 1, "parent": 61, "props": {"Thickness": 20}, "shape": {"kind": "line", "start": [0, -350], "end": [6000, -350]}},)"
        R"({"id": 62, "type": 36, "floor": 1, "parent": 63, "props": {"Thickness": 20}, "shape": {"kind": "line", "start": [0, -660], "end": [6000, -660]}},)"
        R"({"id": 64, "type": 36, "floor": 1, "parent": 65, "props": {"Thickness": 20}, "shape": {"kind": "line", "start": [2800, 1800], "end": [3200, 1800]}},)" +
        Line(66, 36, 0, 3000);
    const auto building = Room(hosts);
    building->Activate();
    EXPECT_TRUE(IsHostWallOrParapet(building->Record(CFinish)));  // on a wall
    EXPECT_TRUE(IsHostWallOrParapet(building->Record(60)));       // on an insulating wall
    EXPECT_TRUE(IsHostWallOrParapet(building->Record(62)));       // on a parapet
    EXPECT_FALSE(IsHostWallOrParapet(building->Record(64)));      // on a column
    EXPECT_FALSE(IsHostWallOrParapet(building->Record(66)));      // without a host
}

// A column must cover more than a hundredth of the finish's height at its
// place: 30 of the finish's 3000, 1.5 of the skirting's 150 (its bottom up
// by its height).
TEST(FinishElevRelationTest, InFinishElevRange)
{
    struct TCase {
        const char* name;
        int finish;
        double bottom, top;
        bool inRange;
    };
    const TCase cases[] = {
        {"finish: the whole height", CFinish, 0, 3000, true},
        {"finish: exactly 30", CFinish, 2970, 3000, false},
        {"finish: 30.01", CFinish, 2969.99, 3000, true},
        {"finish: touching its top", CFinish, 3000, 3600, false},
        {"skirting: exactly 1.5", CSkirt, 148.5, 3000, false},
        {"skirting: 2", CSkirt, 148, 3000, true},
        {"insulating layer drawn 1000-2000 covers its host's 0-3000", 38, 2500, 3000, true},
    };
    // An insulating layer on the south wall's inner face.
    const std::string layer =
        R"({"id": 38, "type": 68, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "Thickness": 50, "AxisOffset": 50, "BottomElev": 1000, "TopElev": 2000}, "shape": {"kind": "line", "start": [120, 120], "end": [5880, 120]}})";
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.name);
        const auto building = Room(Column(70, 3000, 0, t.bottom, t.top) + "," + layer);
        building->Activate();
        EXPECT_EQ(IsInFinishElevRange(building->Record(t.finish), building->Record(70), false), t.inRange);
    }
    const auto building = Room(Column(70, 3000, 0, 0, 3000));
    building->Activate();
    // A wall is no point element.
    EXPECT_FALSE(IsInFinishElevRange(building->Record(CFinish), building->Record(1), false));
}

// The finish's band at a column, cut to the column's height; a finish wholly
// below the column gives its bottom above its top.
TEST(FinishElevRelationTest, FinishElevRangeAtColumn)
{
    struct TCase {
        const char* name;
        double bottom, top;
        double bandBottom, bandTop;
    };
    const TCase cases[] = {
        {"column over the whole finish", -500, 3500, 0, 3000},
        {"finish above the column's top", 0, 2500, 0, 2500},
        {"finish below the column's bottom", 500, 3000, 500, 3000},
        {"column above the finish", 3200, 4000, 3200, 3000},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.name);
        const auto building = Room(Column(70, 3000, 0, t.bottom, t.top));
        building->Activate();
        IRDXRecord* finish = building->Record(CFinish);
        const auto* shape = dynamic_cast<const IQTKLineShape*>(building->DrawObj(CFinish)->GetShape());
        double top = 0.0, bottom = 0.0;
        TQTKAddColumnSide().GetFinishElevRangeAt(finish, building->Record(70), shape->GetLine(), false, top, bottom,
                                                 nullptr, nullptr);
        EXPECT_NEAR(bottom, t.bandBottom, 1e-6);
        EXPECT_NEAR(top, t.bandTop, 1e-6);
    }
}
