// The finish on the faces of piers, columns, lintels, beams and copings
// standing out of a finished wall: built once per finish and element into the
// finish's calc container and read back. The sample room (SampleRoomFixture.h)
// with its plastering 31 on wall 1's inner face (y 120) from 0 to 3000; the
// beam and coping rows on a wall 200 thick with a plastering on its +y face.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "Calculator/Common/QTKAttachWallFaceCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishElevRelation.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "tests/Calculator/Strategies/FinishStrategies/SampleRoomFixture.h"
#include "tests/Support/SettingsTable.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr double CTol = 1e-3;
constexpr int CFinish = 31;

std::string N(double v)
{
    return std::to_string(v);
}

std::string PointElement(int id, int type, double x, double y, double width, double depth, double bottom, double top,
                         const std::string& props = "")
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) +
           R"(, "floor": 1, "props": {"BottomElev": )" + N(bottom) + R"(, "TopElev": )" + N(top) + props +
           R"(}, "shape": {"kind": "point", "insertPt": [)" + N(x) + ", " + N(y) + R"(], "size": [)" + N(width) + ", " +
           N(depth) + R"(], "bottom": )" + N(bottom) + R"(, "top": )" + N(top) + "}}";
}

// A pier 400 wide standing 200 out of wall 1's inner face at x 1000.
std::string Pier(int id, double bottom = 0, double top = 3300)
{
    return PointElement(id, 3, 1000, 220, 400, 200, bottom, top, R"(, "Len": 400)");
}

// A column 400 x 400 at x 3500 standing 200 out of wall 1's inner face (y
// 120), or Y into the room.
std::string Column(int id, const std::string& props = "", double y = 120)
{
    return PointElement(id, 25, 3500, y, 400, 400, 0, 3300, props);
}

TQTKFinishShellStep NoStep()
{
    return {};
}

}  // namespace

// A pier's three faces beyond the face, 200 + 400 + 200 over 0-3000, built
// once: the second call reads the item.
TEST(OutWallFinishTest, Pier)
{
    const auto building = SampleRoom(Pier(95), 3000);
    IRDXRecord* finish = building->Record(CFinish);
    TQTKFinishCalcContr container;
    EXPECT_NEAR(CalcPierOutWallFinishArea(finish, building->Record(95), container, false, NoStep(),
                                          building->Business(), building->RuleSet()),
                800.0 * 3000, CTol);
    ASSERT_EQ(container.GetPierFaceCalc()->GetCount(), 1);
    const TQTKOutWallFaceCalcItem* item = &container.GetPierFaceCalc()->GetItem(0);
    EXPECT_NEAR(CalcPierOutWallFinishArea(finish, building->Record(95), container, false, NoStep(),
                                          building->Business(), building->RuleSet()),
                800.0 * 3000, CTol);
    ASSERT_EQ(container.GetPierFaceCalc()->GetCount(), 1);
    EXPECT_EQ(&container.GetPierFaceCalc()->GetItem(0), item);
}

// A pier wholly above the finish adds nothing and leaves no item; one in
// detail mode leaves none either (its faces are measured and shown only) but
// adds what it adds without details.
TEST(OutWallFinishTest, PierWithoutItem)
{
    {
        const auto building = SampleRoom(Pier(95, 3050, 3300), 3000);
        TQTKFinishCalcContr container;
        EXPECT_NEAR(CalcPierOutWallFinishArea(building->Record(CFinish), building->Record(95), container, false,
                                              NoStep(), building->Business(), building->RuleSet()),
                    0, CTol);
        EXPECT_EQ(container.GetPierFaceCalc()->GetCount(), 0);
    }
    {
        const auto building = SampleRoom(Pier(95), 3000, true);
        TQTKFinishCalcContr container;
        EXPECT_NEAR(CalcPierOutWallFinishArea(building->Record(CFinish), building->Record(95), container, false,
                                              NoStep(), building->Business(), building->RuleSet()),
                    800.0 * 3000, CTol);
        EXPECT_EQ(container.GetPierFaceCalc()->GetCount(), 0);
    }
}

// A finish on a fill wall lying in wall 1 (kind 2) adds nothing for any element.
TEST(OutWallFinishTest, FinishOnAnOverlaidFillWall)
{
    const std::string fill =
        R"({"id": 20, "type": 0, "floor": 1, "props": {"Thickness": 120, "AxisOffset": 60, "BottomElev": 0, "TopElev": 3300, "Material": "砖", "IsFillWall": true}, "shape": {"kind": "line", "start": [1000, 60], "end": [4000, 60]}},)"
        R"({"id": 21, "type": 36, "floor": 1, "parent": 20, "props": {"EDOPID": 20, "Thickness": 20, "AxisOffset": 20, "InnerOuterFlag": 0, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [1000, 120], "end": [4000, 120]}})";
    const auto building = SampleRoom(fill + "," + Pier(95) + "," + Column(96), 3000);
    IRDXRecord* finish = building->Record(21);
    ASSERT_EQ(RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(finish, true))->GetHostFillWallOverlayKind(), 2);
    TQTKFinishCalcContr container;
    EXPECT_EQ(CalcPierOutWallFinishArea(finish, building->Record(95), container, false, NoStep(), building->Business(),
                                        building->RuleSet()),
              0);
    EXPECT_EQ(CalcColumnWallFaceFinishArea(finish, building->Business(), building->RuleSet(), NoStep(), false,
                                           container, 0, false),
              0);
    ASSERT_NE(container.GetColumnFaceCalc(), nullptr);
    EXPECT_EQ(container.GetColumnFaceCalc()->GetCount(), 0);
    EXPECT_EQ(CalcBeamOutWallFinishArea(finish, building->Business(), building->RuleSet(), container, NoStep(), 26, 6,
                                        false, false),
              0);
}

// A column standing 200 out of the face: its three faces out of it count; one
// against the face all three; one embedded in the wall nothing.
TEST(OutWallFinishTest, Columns)
{
    struct TCase {
        const char* name;
        std::string props;
        double y;
        int parallel;
        double expected;
    };
    const TCase cases[] = {
        {"faces out of the finish", "", 120, 0, 800.0 * 3000},
        {"against the face", "", 320, 0, 1200.0 * 3000},
        {"against the face, with the method", "", 320, 1, 1200.0 * 3000},
        {"against the face, embedded", R"(, "Type": 2)", 320, 1, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building =
            SampleRoom(Column(96, c.props, c.y), 3000, false,
                       IntegerSettingsTable("QTKWallFaceFinishSettings",
                                            {{"WallFaceFinishParallelColumnCalcMethod", c.parallel}}));
        TQTKFinishCalcContr container;
        EXPECT_NEAR(CalcColumnWallFaceFinishArea(building->Record(CFinish), building->Business(), building->RuleSet(),
                                                 NoStep(), false, container, 0, false),
                    c.expected, CTol);
    }
}

// A column 400 x 200 (x 2000-2400) between two walls 200 thick along x
// (faces y +-100), flush with their faces, each wall with a plastering
// 0-3000 on its +y face: each finish carries on across half the column's
// face, on its own face line (tag 1), counted with the column only by the
// parallel-column method; one finish alone on the first wall takes the whole
// face, beyond its face line's end, as a face standing out of it (tag 0)
// either way.
TEST(OutWallFinishTest, ColumnFlushWithTheFace)
{
    const std::string second =
        R"({"id": 32, "type": 36, "floor": 1, "parent": 2, "props": {"EDOPID": 2, "Thickness": 20, "AxisOffset": 20, "InnerOuterFlag": 0, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [2400, 100], "end": [5800, 100]}},)";
    struct TCase {
        const char* name;
        bool second;
        int parallel;
        double expected;
    };
    const TCase cases[] = {
        {"two finishes", true, 0, 0.0},
        {"two finishes, with the method", true, 1, 200.0 * 3000},
        {"one finish", false, 0, 400.0 * 3000},
        {"one finish, with the method", false, 1, 400.0 * 3000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = TTestBuilding::FromText(
            R"({"databases": [{"name": "Business", "tables": []}, {"name": "NormCalcRule", "tables": [)" +
            IntegerSettingsTable("QTKWallFaceFinishSettings",
                                 {{"WallFaceFinishParallelColumnCalcMethod", c.parallel}}) +
            R"(]}], "floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.0}], "elements": [)"
            R"({"id": 1, "type": 0, "floor": 1, "props": {"Thickness": 200, "AxisOffset": 100, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [0, 0], "end": [2000, 0]}},)"
            R"({"id": 2, "type": 0, "floor": 1, "props": {"Thickness": 200, "AxisOffset": 100, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [2400, 0], "end": [5800, 0]}},)"
            R"({"id": 31, "type": 36, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "Thickness": 20, "AxisOffset": 20, "InnerOuterFlag": 0, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [0, 100], "end": [2000, 100]}},)" +
            (c.second ? second : "") + PointElement(96, 25, 2200, 0, 400, 200, 0, 3000) + "]}");
        building->Activate();
        TQTKFinishCalcContr container;
        EXPECT_NEAR(CalcColumnWallFaceFinishArea(building->Record(CFinish), building->Business(), building->RuleSet(),
                                                 NoStep(), false, container, 0, false),
                    c.expected, CTol);
    }
}

namespace {

// A wall 200 thick along x (faces y +-100), 5800 long, 0-2400, with a
// plastering on its +y face (From-To along it, Bottom-Top) and one more
// element; the parallel-beam method as given.
std::unique_ptr<TTestBuilding> WallWith(const std::string& element, double bottom = 0, double top = 3000,
                                        int parallelBeams = 0, double from = 0, double to = 5800)
{
    const std::string model =
        R"({"databases": [{"name": "Business", "tables": []}, {"name": "NormCalcRule", "tables": [)" +
        IntegerSettingsTable("QTKWallFaceFinishSettings", {{"WallFaceFinishParallelBeamCalcMethod", parallelBeams}}) +
        R"(]}], "floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.0}], "elements": [)"
        R"({"id": 1, "type": 0, "floor": 1, "props": {"Thickness": 200, "AxisOffset": 100, "BottomElev": 0, "TopElev": 2400}, "shape": {"kind": "line", "start": [0, 0], "end": [5800, 0]}},)"
        R"({"id": 31, "type": 36, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "Thickness": 20, "AxisOffset": 20, "InnerOuterFlag": 0, "BottomElev": )" +
        N(bottom) + R"(, "TopElev": )" + N(top) + R"(}, "shape": {"kind": "line", "start": [)" + N(from) +
        R"(, 100], "end": [)" + N(to) + R"(, 100]}},)" + element + "]}";
    auto building = TTestBuilding::FromText(model);
    building->Activate();
    return building;
}

// A beam 300 wide on the wall's axis over its length, Bottom-Top.
std::string Beam(double bottom, double top, int id = 50)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 15, "floor": 1, "props": {"SectionWidth": 300, "SectionHeight": )" + N(top - bottom) +
           R"(, "BottomElev": )" + N(bottom) + R"(, "TopElev": )" + N(top) +
           R"(}, "shape": {"kind": "line", "start": [0, 0], "end": [5800, 0], "startBottom": )" + N(bottom) +
           R"(, "startTop": )" + N(top) + R"(, "endBottom": )" + N(bottom) + R"(, "endTop": )" + N(top) + "}}";
}

double BeamArea(const TTestBuilding& building, std::uint16_t group, std::uint8_t options)
{
    TQTKFinishCalcContr container;
    return CalcBeamOutWallFinishArea(building.Record(CFinish), building.Business(), building.RuleSet(), container,
                                     NoStep(), group, options, false, false);
}

}  // namespace

// The beam's faces by relation group set: its side (option 6) or the strip
// of its bottom beyond the face (option 24); a beam of code 7 counts in set
// 416 only, one of code 6 in none of the three sets but in one naming it.
TEST(OutWallFinishTest, BeamsByGroupSet)
{
    {
        const auto building = WallWith(Beam(2400, 3000));
        EXPECT_NEAR(BeamArea(*building, 26, 6), 600.0 * 5800, CTol);
        EXPECT_NEAR(BeamArea(*building, 26, 24), 50.0 * 5800, CTol);
        EXPECT_NEAR(BeamArea(*building, 416, 6), 0, CTol);
    }
    {
        const auto building = WallWith(Beam(500, 2500), 1000, 3000);
        ASSERT_EQ(CalcLineElevRelation(building->Record(CFinish), building->Record(50), false), 7);
        EXPECT_GT(BeamArea(*building, 416, 6), 0);
        EXPECT_NEAR(BeamArea(*building, 26, 6), 0, CTol);
    }
}

// A beam of code 6 (its top at the finish's bottom) counts in none of the
// three sets; a set naming code 6 builds it into the "other" list.
TEST(OutWallFinishTest, BeamOfAnotherGroup)
{
    const auto building = WallWith(Beam(500, 1000), 1000, 3000);
    ASSERT_EQ(CalcLineElevRelation(building->Record(CFinish), building->Record(50), false), 6);
    for (const std::uint16_t group : {26, 416, 3584}) {
        TQTKFinishCalcContr container;
        EXPECT_NEAR(CalcBeamOutWallFinishArea(building->Record(CFinish), building->Business(), building->RuleSet(),
                                              container, NoStep(), group, 31, false, false),
                    0, CTol);
        EXPECT_EQ(GetBeamFaceCalcByGroup(group, 31, container)->GetCount(), 0);
    }
    TQTKFinishCalcContr container;
    CalcBeamOutWallFinishArea(building->Record(CFinish), building->Business(), building->RuleSet(), container, NoStep(),
                              64, 31, false, false);
    ASSERT_NE(container.GetBeamFaceCalcOther(), nullptr);
    EXPECT_GT(container.GetBeamFaceCalcOther()->GetCount(), 0);
}

// Without the parallel-beam method only the faces standing out of the finish
// count; with it the flagged faces in the finish plane too.
TEST(OutWallFinishTest, ParallelBeamMethod)
{
    double without = 0.0;
    {
        const auto building = WallWith(Beam(2400, 3000), 0, 3000, 0);
        without = BeamArea(*building, 26, 31);
        EXPECT_NEAR(without, BeamArea(*building, 26, 1) + BeamArea(*building, 26, 6) + BeamArea(*building, 26, 24),
                    CTol);
    }
    const auto building = WallWith(Beam(2400, 3000), 0, 3000, 1);
    EXPECT_GT(BeamArea(*building, 26, 31), without);
}

// A coping 400 wide over the wall (faces y +-100), cut on its own centre
// line: for code 1 its side 100 beyond the face (100 x 5800), its top from
// the centre to the edge (200 x 5800) and its bottom there less the half over
// the wall's top, which the wall takes off (100 x 5800); nothing on the cut
// itself, inside the coping. A coping the finish meets by another code adds
// nothing.
TEST(OutWallFinishTest, Copings)
{
    struct TCase {
        const char* name;
        double bottom, top;
        double finishBottom, finishTop;
        double expected;
    };
    const TCase cases[] = {
        {"tops flush (1)", 2400, 2500, 0, 2500, (100.0 + 200 + 100) * 5800},
        {"no contact (0)", 2600, 2700, 0, 2500, 0},
        {"bottoms flush (5)", 0, 100, 0, 2500, 0},
        {"on the finish's top (6)", 2500, 2600, 2500, 3000, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = WallWith(
            R"({"id": 50, "type": 70, "floor": 1, "props": {"SectionWidth": 400, "SectionHeight": )" +
                N(c.top - c.bottom) +
                R"(}, "shape": {"kind": "line", "start": [0, 0], "end": [5800, 0], "width": 400, "axisOffset": 200, "bottom": )" +
                N(c.bottom) + R"(, "top": )" + N(c.top) + "}}",
            c.finishBottom, c.finishTop);
        TQTKFinishCalcContr container;
        EXPECT_NEAR(CalcCopingOutWallFinishArea(building->Record(CFinish), building->Record(50), building->Business(),
                                                building->RuleSet(), container, NoStep(), false),
                    c.expected, CTol);
    }
}

namespace {

// The wall and its plastering turned by Angle (degrees) about the origin, with
// a lintel 240 wide, 2100-2300, From-To along the wall's axis.
std::unique_ptr<TTestBuilding> LintelWall(double angle, double from, double to, double finishFrom = 0,
                                          double finishTo = 5800)
{
    const double a = angle * M_PI / 180.0;
    const auto at = [&](double along, double across) {
        return "[" + N(along * std::cos(a) - across * std::sin(a)) + ", " +
               N(along * std::sin(a) + across * std::cos(a)) + "]";
    };
    const std::string model =
        R"({"databases": [{"name": "Business", "tables": []}, {"name": "NormCalcRule", "tables": []}], "floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.0}], "elements": [)"
        R"({"id": 1, "type": 0, "floor": 1, "props": {"Thickness": 200, "AxisOffset": 100, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": )" +
        at(0, 0) + R"(, "end": )" + at(5800, 0) +
        R"(}},)"
        R"({"id": 31, "type": 36, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "Thickness": 20, "AxisOffset": 20, "InnerOuterFlag": 0, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": )" +
        at(finishFrom, 100) + R"(, "end": )" + at(finishTo, 100) +
        R"(}},)"
        R"({"id": 51, "type": 12, "floor": 1, "props": {"SectionWidth": 240, "SectionHeight": 200, "BottomElev": 2100, "TopElev": 2300, "StartPtTopElev": 2300, "EndPtTopElev": 2300, "Material": "混凝土"}, "shape": {"kind": "line", "start": )" +
        at(from, 0) + R"(, "end": )" + at(to, 0) + R"(, "width": 240}}]})";
    auto building = TTestBuilding::FromText(model);
    building->Activate();
    return building;
}

double LintelArea(const TTestBuilding& building, TQTKFinishCalcContr& container)
{
    return CalcLintelOutWallFinishArea(building.Record(CFinish), building.Record(51), building.Business(),
                                       building.RuleSet(), NoStep(), container, false);
}

}  // namespace

// A lintel 20 wider than the wall on each side: its side, 200 high, and the
// strips of its soffit and top beyond the face, 20 each, over its 1500, in
// any direction; built once.
TEST(OutWallFinishTest, Lintel)
{
    for (const double angle : {0.0, 30.0}) {
        SCOPED_TRACE(angle);
        const auto building = LintelWall(angle, 2000, 3500);
        TQTKFinishCalcContr container;
        EXPECT_NEAR(LintelArea(*building, container), (200.0 + 20 + 20) * 1500, 0.01);
        EXPECT_NEAR(LintelArea(*building, container), (200.0 + 20 + 20) * 1500, 0.01);
        EXPECT_EQ(container.GetLintelFaceCalc()->GetCount(), 1);
    }
    // A finish ending 10 past the lintel's start covers no face of it.
    const auto building = LintelWall(0, 2000, 3500, 0, 2010);
    TQTKFinishCalcContr container;
    EXPECT_NEAR(LintelArea(*building, container), 0, CTol);
}
