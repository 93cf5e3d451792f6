// What lies below an element (the bands the analyzers find) and the bottom
// elevation of over-height partitions and scaffolds chosen from them, on
// small buildings: floors of region 1 (the first floor at 0, 3 m high, the
// second at 3 m), the ground at GroundElev, settings tables as each case
// gives them.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKOverHighBottomElevCalcInfo.h"
#include "Calculator/Common/QTKOverHighBottomElevCalculator.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/Runtime/Assert.h"
#include "tests/Calculator/CalcFrame/FakeCalcEDOs.h"
#include "tests/Support/SettingsTable.h"
#include "tests/Support/TestBuilding.h"

namespace {

// Writes a coordinate or elevation as JSON text. std::to_string gives a double six decimals, so
// 3000 becomes "3000.000000" and 0.1 becomes "0.100000"; anything finer than a millionth is lost.
std::string Num(double v)
{
    return std::to_string(v);
}

// A level face slab (type 19 unless said) over x0..x1, y0..y1 with its top at Top.
std::string Slab(int id, double x0, double y0, double x1, double y1, double top, double thickness = 100,
                 const std::string& extra = "", int type = 19, int floor = 1)
{
    // Top and thickness go in twice, once as properties and once in the shape, so the two stay in
    // step whatever a case passes. extra is pasted straight after the "TopElev" value and must
    // therefore begin with a comma, as in R"(, "IsFloorSlab": 1)"; an empty one leaves the JSON
    // whole.
    return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) + R"(, "floor": )" +
           std::to_string(floor) + R"(, "props": {"Thickness": )" + Num(thickness) + R"(, "TopElev": )" + Num(top) +
           extra + R"(}, "shape": {"kind": "face", "outline": [[)" + Num(x0) + ", " + Num(y0) + "], [" + Num(x1) +
           ", " + Num(y0) + "], [" + Num(x1) + ", " + Num(y1) + "], [" + Num(x0) + ", " + Num(y1) +
           R"(]], "elevation": {"kind": "level", "elev": )" + Num(top) + R"(}, "thickness": )" + Num(thickness) + "}}";
}

// A wall (type 0, 200 thick) along y = 0 from x0 to x1, bottoms at its ends as given, 3 m high.
std::string Wall(int id, double x0, double x1, double startBottom, double endBottom, int floor = 1)
{
    // Each end's top is its own bottom plus 3000, so a wall with bottoms 0 and 600 has tops 3000
    // and 3600 and is skewed, not wedge-shaped.
    const std::string props = R"("Thickness": 200, "StartPtBottomElev": )" + Num(startBottom) +
                              R"(, "EndPtBottomElev": )" + Num(endBottom) + R"(, "StartPtTopElev": )" +
                              Num(startBottom + 3000) + R"(, "EndPtTopElev": )" + Num(endBottom + 3000);
    // The four end elevations appear again in the shape under other names. Change them here and in
    // props together, or the wall's properties and its geometry will disagree.
    return R"({"id": )" + std::to_string(id) + R"(, "type": 0, "floor": )" + std::to_string(floor) + R"(, "props": {)" +
           props + R"(}, "shape": {"kind": "line", "start": [)" + Num(x0) + R"(, 0], "end": [)" + Num(x1) +
           R"(, 0], "width": 200, "startBottom": )" + Num(startBottom) + R"(, "endBottom": )" + Num(endBottom) +
           R"(, "startTop": )" + Num(startBottom + 3000) + R"(, "endTop": )" + Num(endBottom + 3000) + "}}";
}

// A point element (column 25, column base 28, isolated foundation 52, stair 29 ...) over x0..x1, y0..y1.
std::string Point(int id, int type, double x0, double y0, double x1, double y1, double bottom, double top,
                  int floor = 1)
{
    // The extents are turned into a centre and a size: 0..400 by 0..400 becomes insertPt [200,
    // 200] and size [400, 400]. Give x0 below x1 and y0 below y1, since the size is a plain
    // difference and would otherwise come out negative.
    return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) + R"(, "floor": )" +
           std::to_string(floor) + R"(, "props": {"BottomElev": )" + Num(bottom) + R"(, "TopElev": )" + Num(top) +
           R"(}, "shape": {"kind": "point", "insertPt": [)" + Num((x0 + x1) / 2) + ", " + Num((y0 + y1) / 2) +
           R"(], "size": [)" + Num(x1 - x0) + ", " + Num(y1 - y0) + "]}}";
}

// Gives one settings table as JSON text, ready for TModel::settings. Keys a case leaves out are
// not filled in here, which the cases on missing settings rely on.
std::string Settings(const std::string& table, const std::vector<std::pair<std::string, int>>& keys)
{
    return IntegerSettingsTable(table, keys);
}

// Heights and elevations of floors are in metres, while elements are in millimetres: the second
// floor's 3.0 is the 3000 that the wall cases expect. The text has to start with the bracket,
// because the foundation test cuts off that one character to put another floor in front.
constexpr const char* CFloors =
    R"([{"ID": 1, "Name": "F1", "StartFloorNo": 1, "StructuralElevation": 0.0, "Height": 3.0, "RegionID": 1,
         "FirstFloorFlag": true},
        {"ID": 2, "Name": "F2", "StartFloorNo": 2, "StructuralElevation": 3.0, "Height": 3.0, "RegionID": 1,
         "FirstFloorFlag": false}])";

// The parts of a building's JSON that vary between cases. It is an aggregate filled both by name,
// as in {.elements = ...}, and by position, as in {wall, "", ...}, so reordering the fields would
// silently put strings in the wrong place. Fields a case leaves out keep the small default
// building.
struct TModel {
    // One or more element objects joined by commas, without the surrounding brackets, which Load
    // adds.
    std::string elements;
    std::string settings{};                                         // settings tables, comma-separated; "" none
    std::string floors = CFloors;                                   // the "floors" array
    std::string project = R"({"Name": "P", "GroundElev": -0.45})";  // "" no project
    bool regionFlag = false;                                        // the flag of region 1
};

// Each case calls Load to build and activate a building, may attach fake element objects through
// scope_, and then asks either an analyzer for its bands or the calculator for an elevation. Only
// one building is alive at a time, so DrawObj, Record and Edo refer to the one loaded last.
class TOverHighBottomElevTest : public ::testing::Test {
protected:
    // May be called many times in one test. Every call discards the former building and the fakes
    // attached to it, so pointers and references taken before it must be fetched again.
    void Load(const TModel& m)
    {
        // The scope goes before the building, in the reverse of the order in which they are set up
        // below, because the fakes it holds are attached to that building's elements.
        scope_.reset();
        building_.reset();
        // The settings text is pasted between the brackets of the rule database's table list. An
        // empty string therefore gives an empty list, which is still valid JSON.
        std::string text =
            R"({"databases": [{"name": "Business", "tables": []}, {"name": "NormCalcRule", "tables": [)" + m.settings +
            "]}], ";
        // With no project text the whole key is dropped. Writing the key without a value would
        // break the JSON.
        if (!m.project.empty())
            text += R"("project": )" + m.project + ", ";
        text += R"("floors": )" + m.floors + R"(, "elements": [)" + m.elements + "]}";
        building_ = TTestBuilding::FromText(text);
        TQTKCalculationScopeOptions options;
        // The region flag travels in the session options, not in the building's text, so it has to
        // be set before the options are moved into Activate.
        options.session.regions = {{1, m.regionFlag, 0.0}};
        building_->Activate(std::move(options));
        // Opened last, so that a case can attach fakes to the elements of the new building
        // straight after Load.
        scope_.emplace();
    }
    void TearDown() override
    {
        // Same order as in Load: scope first, then the building.
        scope_.reset();
        building_.reset();
    }
    IQTKElementDrawObj* DrawObj(int id) const { return building_->DrawObj(id); }
    IRDXRecord* Record(int id) const { return building_->Record(id); }
    // The result is a counted reference. Callers that write Edo(1).get() inside a call may do so
    // because the temporary lives until the end of that full expression; keeping the bare pointer
    // for a later statement would not be covered by it.
    Ref<IQTKCalculatorEDO> Edo(int id) const { return GetCalcEDO(Record(id), true); }
    TableSourceRef Rules() const { return building_->RuleSet(); }

    // The ids of the bands' elements, nearest first, and whether they cover.
    template <class TAnalyzer>
    std::vector<int> Bands(int id, int bottomMethod = 0, bool* covered = nullptr, double lowerBound = CQTKNoLowerBound)
    {
        // Every call makes a fresh analyzer, so neither the bottom method nor the bands of one
        // case can leak into the next.
        TAnalyzer analyzer(DrawObj(id));
        analyzer.SetBottomMethod(bottomMethod);
        TQTKElevEDOInfoList list;
        // One call yields both results: the bands are put into the list and the return value tells
        // whether together they cover the element. The list may hold bands even when the answer is
        // false.
        const bool all = analyzer.FindBottomElement(list, lowerBound);
        if (covered)
            *covered = all;
        std::vector<int> ids;
        for (const auto& band : list)
            ids.push_back(band->GetDrawObj()->GetIndexKey());
        return ids;
    }

    // Declared before scope_, so that plain destruction, which runs in reverse order of
    // declaration, also ends the scope first.
    std::unique_ptr<TTestBuilding> building_;
    std::optional<TFakeEDOScope> scope_;
};

using TIds = std::vector<int>;

// ---------------------------------------------------------------------------
// The analyzers

TEST_F(TOverHighBottomElevTest, TheAnalysedElementIsNeverACandidate)
{
    // Slab 1 (bottom 2900, "BottomElev" 2900) looked at from its own bottom
    // upward, as a floor area is: it would be a band of itself.
    struct Case {
        const char* name;
        std::string others;
        TIds bands;
    };
    // The empty first case shows that slab 1 does not find itself. The second adds a slab at 6000
    // to show that the search does run and leaves out only the analysed slab.
    const Case cases[] = {
        {"alone: nothing", "", {}},
        {"a slab above: that one only", ", " + Slab(2, -500, -500, 4500, 4500, 6000), {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({.elements = Slab(1, 0, 0, 4000, 4000, 3000, 100, R"(, "BottomElev": 2900)") + c.others});
        EXPECT_EQ(Bands<TQTKFloorAreaOverHighBottomElevAnalyzer>(1), c.bands);
    }
}

// The bands of a repeated storey all belong to the same slab, so the id list alone cannot tell
// which storey was found. The elevation from Analyze does that.
TEST_F(TOverHighBottomElevTest, AStandardFloorGivesOneBandPerStorey)
{
    // Slab 2 (top 3000) lies on floor 3, a standard floor of "StdFloorCount"
    // storeys 3 m high: its bands have tops 3000, 6000 and 9000. The wall
    // above finds the highest band at or below its bottom.
    struct Case {
        const char* name;
        int storeys;
        double wallBottom;
        TIds bands;
        double elev;  // the band's top
        bool inBand;  // the wall stands on it
    };
    // With three storeys a wall at 6000 gets 6000, not the slab's drawn 3000. With one storey the
    // only top is 3000, so a wall at 9000 still gets that band but does not stand on it, and
    // FirstInBand is false.
    const Case cases[] = {
        {"3 storeys, wall at 3000", 3, 3000, {2}, 3000, true},
        {"3 storeys, wall at 6000", 3, 6000, {2}, 6000, true},
        {"3 storeys, wall at 9000", 3, 9000, {2}, 9000, true},
        {"1 storey, wall at 9000", 1, 9000, {2}, 3000, false},
        {"0 storeys: none", 0, 9000, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TModel m;
        m.floors = std::string(R"([{"ID": 1, "Name": "F1", "StartFloorNo": 1, "StructuralElevation": 0.0,
            "Height": 3.0, "RegionID": 1, "FirstFloorFlag": true},
            {"ID": 3, "Name": "S", "StartFloorNo": 2, "StructuralElevation": 3.0, "Height": 3.0, "RegionID": 1,
             "StdFloorCount": )") +
                   std::to_string(c.storeys) + "}]";
        // The wall stays on floor 1 in every case, whatever its bottom; only the slab is put on
        // the standard floor 3, since it is the slab that must repeat.
        m.elements =
            Wall(1, 0, 4000, c.wallBottom, c.wallBottom) + ", " + Slab(2, -500, -500, 4500, 500, 3000, 100, "", 19, 3);
        Load(m);
        EXPECT_EQ(Bands<TQTKWallOverHighBottomElevAnalyzer>(1), c.bands);
        TQTKOverHighBottomElevInfo info;
        // Runs on a second analyzer rather than the one inside Bands, so the elevations come from
        // a complete walk of its own.
        TQTKWallOverHighBottomElevAnalyzer(DrawObj(1)).Analyze(info, CQTKNoLowerBound);
        if (!c.bands.empty()) {
            // A fatal check, because the next line reads element 0. If it fails the test function
            // returns and the remaining cases are not run.
            ASSERT_EQ(info.Elevs.size(), 1u);
            EXPECT_DOUBLE_EQ(info.Elevs[0].First, c.elev);
            EXPECT_EQ(info.FirstInBand, c.inBand);
        } else {
            EXPECT_TRUE(info.Elevs.empty());
        }
    }
}

TEST_F(TOverHighBottomElevTest, FoundationsOnlyWhenTheBottomMethodAsksAndThenNoFoundationFloorBound)
{
    // The foundation floor (StartFloorNo 0) of region 1 reaches up to 0, so
    // bands with tops at 0 count only when foundations are included. Column 1
    // (bottom 0) stands on column base 3 and slab 2, both with tops at 0:
    // the slab sorts last among equal tops and is met first.
    TModel m;
    // The new floor starts at -3.0 and is 3.0 high, so its top is at 0, level with the tops of the
    // slab and the foundations below. It is put in front of the usual two floors by dropping the
    // opening bracket of CFloors.
    m.floors = std::string(R"([{"ID": 9, "Name": "F0", "StartFloorNo": 0, "StructuralElevation": -3.0,
        "Height": 3.0, "RegionID": 1}, )") +
               std::string(CFloors).substr(1);
    struct Case {
        const char* name;
        std::string elements;
        bool column;  // column analyzer (else wall)
        int bottomMethod;
        TIds bands;
    };
    // Slab and base both reach beyond the column's 0..400 on all sides and share the top 0, so
    // neither outline nor height decides between them, only their order in the walk.
    const std::string slabAndBase = Point(1, 25, 0, 0, 400, 400, 0, 3000) + ", " +
                                    Slab(2, -1000, -1000, 1400, 1400, 0) + ", " +
                                    Point(3, 28, -300, -300, 700, 700, -500, 0);
    const std::string wallOnStrip = Wall(1, 0, 4000, 0, 0) + R"(, {"id": 2, "type": 51, "floor": 1, "props":
        {"Thickness": 600, "BottomElev": -500, "TopElev": 0}, "shape": {"kind": "line", "start": [-300, 0],
        "end": [4300, 0], "width": 600, "bottom": -500, "top": 0}})";
    const std::string columnOnFooting =
        Point(1, 25, 0, 0, 400, 400, 0, 3000) + ", " + Point(2, 52, -300, -300, 700, 700, -500, 0);
    // Methods 3 and 6 are crossed over on purpose: 3 lets in the isolated foundation but not the
    // strip, and 6 the strip but not the isolated one. Under method 0 even the ordinary slab is
    // dropped, as its top does not rise above the foundation floor. Under method 3 the slab holds
    // the column's bottom, which ends the walk before base 3 is reached.
    const Case cases[] = {
        {"column, method 0: nothing above the foundation floor", slabAndBase, true, 0, {}},
        {"column, method 3: the slab before the base", slabAndBase, true, 3, {2}},
        {"wall on a strip foundation, method 0", wallOnStrip, false, 0, {}},
        {"wall on a strip foundation, method 6", wallOnStrip, false, 6, {2}},
        {"wall on a strip foundation, method 3", wallOnStrip, false, 3, {}},
        {"column on an isolated foundation, method 3", columnOnFooting, true, 3, {2}},
        {"column on an isolated foundation, method 6", columnOnFooting, true, 6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.elements = c.elements;
        Load(m);
        // The analyzer is a template argument, so the flag has to choose between two separate
        // calls.
        const TIds bands = c.column ? Bands<TQTKColumnOverHighBottomElevAnalyzer>(1, c.bottomMethod)
                                    : Bands<TQTKWallOverHighBottomElevAnalyzer>(1, c.bottomMethod);
        EXPECT_EQ(bands, c.bands);
    }
}

TEST_F(TOverHighBottomElevTest, SlabsThatAreNeverCandidates)
{
    // Wall 1 (bottom 3000) over x 0..4000; slab 2 under all of it.
    const std::string wall = Wall(1, 0, 4000, 3000, 3000);
    // The top rises from 2000 at y = -500 to 2100 at y = 500, which is 2050 under the wall. That
    // is well below the wall's bottom at 3000, so it is the slope and not the height that rules
    // the slab out.
    const std::string sloped = R"({"id": 2, "type": 19, "floor": 1, "props": {"Thickness": 100, "TopElev": 2000,
        "BottomElev": 1900}, "shape": {"kind": "face", "outline": [[-500, -500], [4500, -500], [4500, 500],
        [-500, 500]], "elevation": {"kind": "ratio", "edge": 0, "elev": 2000, "ratio": 0.1}, "thickness": 100}})";
    struct Case {
        const char* name;
        std::string others;
        TIds bands;
    };
    // The plain slab is the control: the others have the same outline and lie under the wall too,
    // so each empty result comes from the one thing that differs. The stair itself stands at
    // 8000..9000, away from the wall, leaving only the slab's parent link to matter.
    const Case cases[] = {
        {"a plain slab", Slab(2, -500, -500, 4500, 500, 2000), {2}},
        {"a floor slab", Slab(2, -500, -500, 4500, 500, 2000, 100, R"(, "IsFloorSlab": 1)"), {}},
        {"a slab of a stair",
         Point(3, 29, 8000, 8000, 9000, 9000, 0, 2000) + ", " +
             R"({"id": 2, "type": 19, "floor": 1, "parent": 3, "props": {"Thickness": 100,
            "TopElev": 2000}, "shape": {"kind": "face", "outline": [[-500, -500], [4500, -500], [4500, 500],
            [-500, 500]], "elevation": {"kind": "level", "elev": 2000}, "thickness": 100}})",
         {}},
        {"a sloped slab", sloped, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({.elements = wall + ", " + c.others});
        EXPECT_EQ(Bands<TQTKWallOverHighBottomElevAnalyzer>(1), c.bands);
    }
}

// The slab continues to y = 1000, where its top is 4150. The expected upper end of 4100 therefore
// also shows that the range is taken over the floor area's outline and not over the whole slab.
TEST_F(TOverHighBottomElevTest, ASlopedSlabAboveAFloorAreaIsTheRangeOverIt)
{
    // Floor area 1 over x 0..4000 at 0; slab 2 rises 1 in 10 from y = -500
    // (4000) northward, over the floor area from y 0 (4050) to 500 (4100).
    Load({.elements =
              R"({"id": 1, "type": 58, "floor": 1, "props": {"BottomElev": 0, "TopElev": 0}, "shape": {"kind": "face",
          "outline": [[0, 0], [4000, 0], [4000, 500], [0, 500]], "elevation": {"kind": "level", "elev": 0}}},
          {"id": 2, "type": 19, "floor": 1, "props": {"Thickness": 100, "TopElev": 4000}, "shape": {"kind": "face",
          "outline": [[-500, -500], [4500, -500], [4500, 1000], [-500, 1000]],
          "elevation": {"kind": "ratio", "edge": 0, "elev": 4000, "ratio": 0.1}, "thickness": 100}})"});
    TQTKFloorAreaOverHighBottomElevAnalyzer analyzer(DrawObj(1));
    TQTKElevEDOInfoList list;
    EXPECT_TRUE(analyzer.FindBottomElement(list, CQTKNoLowerBound));
    ASSERT_EQ(list.size(), 1u);
    // Slab edge 0 lies at y = -500 with elevation 4000, so y = 0 is 500 further on and gives 4000
    // + 500 * 0.1 = 4050. The far side at y = 500 gives 4100.
    EXPECT_NEAR(list[0]->GetFirstElev(), 4050, 1e-6);
    EXPECT_NEAR(list[0]->GetSecondElev(), 4100, 1e-6);
    TQTKOverHighBottomElevInfo info;
    // The same analyzer is used again after FindBottomElement, and still a single elevation is
    // expected.
    analyzer.Analyze(info, CQTKNoLowerBound);
    ASSERT_EQ(info.Elevs.size(), 1u);
    EXPECT_NEAR(info.Elevs[0].First, 4050, 1e-6);  // the lowest point of the top over it
}

TEST_F(TOverHighBottomElevTest, TheWalkStopsAfterABandThatHoldsTheBottom)
{
    // Wall 1 (bottom 0) over x 0..4000: slab 2 under its first half, slab 3
    // (top -500) under the second half.
    struct Case {
        const char* name;
        double firstTop;  // slab 2
        TIds bands;
        bool covered;
    };
    // In the first case slab 2's top equals the wall's bottom, so the walk ends although x
    // 2000..4000 is still bare, and the result is not covered. At -200 slab 2 no longer holds the
    // bottom, slab 3 is added, and the two halves together cover the wall.
    const Case cases[] = {
        {"slab 2 holds the wall's bottom: the walk stops there", 0, {2}, false},
        {"slab 2 lies lower: the walk goes on", -200, {2, 3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({.elements = Wall(1, 0, 4000, 0, 0) + ", " + Slab(2, -500, -500, 2000, 500, c.firstTop) + ", " +
                          Slab(3, 2000, -500, 4500, 500, -500)});
        // Filled in by Bands, so it has to be checked in a later statement than the call.
        bool covered = false;
        EXPECT_EQ(Bands<TQTKWallOverHighBottomElevAnalyzer>(1, 0, &covered), c.bands);
        EXPECT_EQ(covered, c.covered);
    }
}

// Guards against a size limit that would drop tiny outlines, and fixes what mere contact counts
// for: the column and the slab share only the edge x = 400, with no common area, which is enough
// for a band but not for cover.
TEST_F(TOverHighBottomElevTest, SmallOutlinesAndTouchingBands)
{
    struct Case {
        const char* name;
        std::string elements;
        int analyzer;  // 0 floor area, 1 column, 2 wall
        TIds bands;
        bool covered;
    };
    const std::string smallArea = R"({"id": 1, "type": 58, "floor": 1, "props": {"BottomElev": 0, "TopElev": 0},
        "shape": {"kind": "face", "outline": [[0, 0], [200, 0], [200, 200], [0, 200]],
        "elevation": {"kind": "level", "elev": 0}}})";
    const Case cases[] = {
        {"a floor area of 0.04 m2 under a slab", smallArea + ", " + Slab(2, -500, -500, 500, 500, 3000), 0, {2}, true},
        {"a wall 300 long on a slab", Wall(1, 0, 300, 0, 0) + ", " + Slab(2, -500, -500, 500, 500, 0), 2, {2}, true},
        {"a column beside a slab it touches",
         Point(1, 25, 0, 0, 400, 400, 0, 3000) + ", " + Slab(2, 400, 0, 2000, 400, 0),
         1,
         {2},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({.elements = c.elements});
        bool covered = false;
        // Picks the analyzer type from the table's number. Anything other than 0 or 1 falls
        // through to the wall analyzer.
        const TIds bands = c.analyzer == 0   ? Bands<TQTKFloorAreaOverHighBottomElevAnalyzer>(1, 0, &covered)
                           : c.analyzer == 1 ? Bands<TQTKColumnOverHighBottomElevAnalyzer>(1, 0, &covered)
                                             : Bands<TQTKWallOverHighBottomElevAnalyzer>(1, 0, &covered);
        EXPECT_EQ(bands, c.bands);
        EXPECT_EQ(covered, c.covered);
    }
}

TEST_F(TOverHighBottomElevTest, SideLinesOfAttachedAndUnitElements)
{
    // A line element measured on its own side lines; one without any is a
    // programming error.
    Load({.elements = Wall(1, 0, 4000, 0, 0) + ", " + Slab(2, -500, -500, 2000, 500, 0)});
    auto& face = scope_->Attach<TFakeWallFaceEDO>(DrawObj(1));
    face.leftLine = TVRMCustomLine2d({0, 100}, {4000, 100});
    // Deliberately shorter than the left line. Its 0..1000 lies wholly over slab 2, so the right
    // line alone would count as covered, and the expected false can only come from the left one.
    face.rightLine = TVRMCustomLine2d({0, -100}, {1000, -100});
    bool covered = false;
    EXPECT_EQ(Bands<TQTKWallOverHighBottomElevAnalyzer>(1, 0, &covered), TIds{2});
    EXPECT_FALSE(covered);  // the left line is covered only to 2000

    // Loading again removes the wall face attached above, so that the plain object is the one the
    // analyzer meets.
    Load({.elements = Wall(1, 0, 4000, 0, 0) + ", " + Slab(2, -500, -500, 2000, 500, 0)});
    scope_->Attach<TFakePlainEDO>(DrawObj(1));
    EXPECT_THROW(Bands<TQTKWallOverHighBottomElevAnalyzer>(1), EQTKAssertionFailed);
}

// ---------------------------------------------------------------------------
// The bottom elevation

TEST_F(TOverHighBottomElevTest, WallWithUnevenEndsTakesTheirMeanByBottomMethods3To5)
{
    // The floor method must make no difference here, so several are tried, 7 among them.
    for (int floorMethod : {0, 1, 2, 3, 7}) {
        SCOPED_TRACE(floorMethod);
        // End bottoms 0 and 600 have the mean 300. The slab at -100 lies under the whole wall, so
        // a result taken from the bands below would show up as -100.
        Load({.elements = Wall(1, 0, 4000, 0, 600) + ", " + Slab(2, -500, -500, 4500, 500, -100)});
        for (int bottomMethod : {3, 4, 5})
            EXPECT_DOUBLE_EQ(TQTKOverHighBottomElevCalculator::CalcWallColumnBottomElev(
                                 Edo(1).get(), bottomMethod, floorMethod,
                                 MakeOverHighBottomElevAnalyzer<TQTKWallOverHighBottomElevAnalyzer>),
                             300.0);
    }
}

TEST_F(TOverHighBottomElevTest, WallBottomByTheSettings)
{
    // Ground -450 unless said; wall 1 over x 0..4000 on floor 1 (first) or 2.
    struct Case {
        const char* name;
        std::string elements;
        int bottomMethod, floorMethod;
        bool regionFlag;
        std::string project;
        double elev;
    };
    // Ground in metres, so 0.5 lies at 500, above the slab top of 300 used with it.
    const std::string ground500 = R"({"Name": "P", "GroundElev": 0.5})";
    const std::string plainGround = R"({"Name": "P", "GroundElev": -0.45})";
    const std::string slabOver = Wall(1, 0, 4000, 300, 300) + ", " + Slab(2, -500, -500, 4500, 500, 300);
    // The lambda is called on the spot with 3500, which puts the wall's bottom above its floor at
    // 3000. The stair's top at 2500 is below both.
    const std::string stairUnder = [](double wallBottom) {
        return Wall(1, 0, 4000, wallBottom, wallBottom, 2) + ", " + Point(3, 29, -500, -500, 4500, 500, 1000, 2500);
    }(3500);
    const std::string stairUnderLow =
        Wall(1, 0, 4000, 2800, 2800, 2) + ", " + Point(3, 29, -500, -500, 4500, 500, 1000, 2500);
    // The two slab cases differ only in bottom method: with 1 the band at 300 is raised to the
    // ground at 500, with 0 it stays at 300. In the two stair cases the stair's top 2500 is not
    // used; the result is the lower of floor and wall bottom, 3000 for a wall at 3500 and 2800 for
    // one at 2800.
    const Case cases[] = {
        {"floor method 0, first floor, bottom method 1: the ground", Wall(1, 0, 4000, 0, 0), 1, 0, false, plainGround,
         -450},
        {"floor method 0, first floor, bottom method 0: the floor", Wall(1, 0, 4000, 0, 0), 0, 0, false, plainGround,
         0},
        {"floor method 0, second floor: the floor", Wall(1, 0, 4000, 3000, 3000, 2), 1, 0, false, plainGround, 3000},
        {"bottom method 2 without the region flag: the ground", Wall(1, 0, 4000, 0, 0), 2, 0, false, plainGround, -450},
        {"bottom method 2 with the region flag: the floor", Wall(1, 0, 4000, 0, 0), 2, 0, true, plainGround, 0},
        {"bottom method 2 with the region flag, a search finding nothing: the first floor", Wall(1, 0, 4000, 0, 0), 2,
         2, true, plainGround, 0},
        {"a band under the ground: the ground", slabOver, 1, 2, false, ground500, 500},
        {"the same band, bottom method 0: the band", slabOver, 0, 2, false, ground500, 300},
        {"a stair below: the own floor", stairUnder, 0, 2, false, plainGround, 3000},
        {"a stair below, the wall lower than its floor: its bottom", stairUnderLow, 0, 2, false, plainGround, 2800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TModel m;
        m.elements = c.elements;
        m.project = c.project;
        m.regionFlag = c.regionFlag;
        // Both methods go in through the rule table, since GetWallBottomElev reads them from
        // there, unlike CalcWallColumnBottomElev, which is handed them as arguments.
        m.settings = Settings("QTKWallCalcSettings", {{"OverHighBottomElevCalcMethod", c.bottomMethod},
                                                      {"OverHighFloorElevCalcMethod", c.floorMethod}});
        Load(m);
        EXPECT_DOUBLE_EQ(TQTKOverHighBottomElevCalculator::GetWallBottomElev(Edo(1).get(), Rules()), c.elev);
    }
}

TEST_F(TOverHighBottomElevTest, FloorMethodPicksTheNearestOrTheFarthestBand)
{
    // Slab 1 (top 6000) over x 0..4000; slab 2 (top 3000) under its west
    // half, slab 3 (top 0) under all of it: bands 3000 (nearest) and 0.
    const std::string slabs = Slab(1, 0, 0, 4000, 4000, 6000) + ", " + Slab(2, -500, -500, 2000, 4500, 3000) + ", " +
                              Slab(3, -500, -500, 4500, 4500, 0);
    struct Case {
        const char* name;
        std::string settings;
        bool hungCeiling;
        double elev;
    };
    // The numbers run opposite ways: 1 means the farthest band for the slab but the nearest for
    // the hung ceiling scaffold. Each entry has its own table, so a lookup in the wrong one would
    // miss the setting.
    const Case cases[] = {
        {"slab, floor method 1: the farthest", Settings("QTKSlabCalcSettings", {{"OverHighFloorElevCalcMethod", 1}}),
         false, 0},
        {"slab, floor method 2: the nearest", Settings("QTKSlabCalcSettings", {{"OverHighFloorElevCalcMethod", 2}}),
         false, 3000},
        {"hung ceiling scaffold, setting 1: as floor method 2",
         Settings("QTKHungCeilingFinishCalcSettings", {{"HungCeilingScaffoldFloorElevCalcMethod", 1}}), true, 3000},
        {"hung ceiling scaffold, setting 2: as floor method 1",
         Settings("QTKHungCeilingFinishCalcSettings", {{"HungCeilingScaffoldFloorElevCalcMethod", 2}}), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled by position: elements first, then settings.
        Load({slabs, c.settings});
        // Both functions are given the same slab 1, so any difference in the result comes from the
        // settings and the function that reads them.
        const double elev =
            c.hungCeiling ? TQTKOverHighBottomElevCalculator::GetHungCeilingScaffoldBottomElev(Edo(1).get(), Rules())
                          : TQTKOverHighBottomElevCalculator::GetSlabBottomElev(Edo(1).get(), Rules());
        EXPECT_DOUBLE_EQ(elev, c.elev);
    }
}

TEST_F(TOverHighBottomElevTest, BeamOnParallelWalls)
{
    // Beam 1 (bottom 3000) along y = 0 from 0 to 6000. Walls (bottom method
    // 4, uneven ends) give their mean end bottoms: wall 2 300, wall 3 100.
    const std::string beam = R"({"id": 1, "type": 15, "floor": 1, "props": {"SectionWidth": 200, "SectionHeight":
        500}, "shape": {"kind": "line", "start": [0, 0], "end": [6000, 0], "width": 200, "bottom": 3000,
        "top": 3500}})";
    struct Case {
        const char* name;
        std::string walls;
        int beamFloorMethod;
        double elev;
    };
    // The walls meet at x = 3000 and share the beam's axis. Their means are (0 + 600) / 2 = 300
    // and (0 + 200) / 2 = 100.
    const std::string twoWalls = Wall(2, 0, 3000, 0, 600) + ", " + Wall(3, 3000, 6000, 0, 200);
    // The last two cases use walls of the same length and the same mean of 300. The one at
    // 1000..1400 lies under the beam for all of its 400 and supports it; the one at -100..300 does
    // so for only 300 and is passed over, which leaves the ground at -450.
    const Case cases[] = {
        {"floor method 1: the lower support", twoWalls, 1, 100},
        {"floor method 2: the higher support", twoWalls, 2, 300},
        {"a wall 400 long under the beam", Wall(2, 1000, 1400, 0, 600), 1, 300},
        {"a wall sharing 300 of its 400 with the beam: no support, no band: the ground", Wall(2, -100, 300, 0, 600), 1,
         -450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({.elements = beam + ", " + c.walls});
        // Attached after Load and anew for each case, because Load throws away the former scope
        // together with its related elements.
        auto& edo = scope_->Attach<TFakeBeamEDO>(DrawObj(1));
        // Some cases have no wall 3, so the record is looked up first and only walls that exist
        // are related to the beam.
        for (int id : {2, 3})
            if (Record(id))
                edo.AddRelated(Record(id));
        EXPECT_DOUBLE_EQ(TQTKOverHighBottomElevCalculator::CalcBeamBottomElev(
                             &edo, 1, c.beamFloorMethod, 4, 2, 0, 0,
                             MakeOverHighBottomElevAnalyzer<TQTKBeamOverHighBottomElevAnalyzer>),
                         c.elev);
    }
}

TEST_F(TOverHighBottomElevTest, MissingSettingsReadAsDefaults)
{
    // Wall 1 (bottom 3000) on floor 2 with nothing below.
    const std::string wall = Wall(1, 0, 4000, 3000, 3000, 2);
    // Only the second floor, and without "FirstFloorFlag", so that region 1 has no floor marked as
    // its first.
    const std::string noFirstFloor = R"([{"ID": 2, "Name": "F2", "StartFloorNo": 2, "StructuralElevation": 3.0,
        "Height": 3.0, "RegionID": 1}])";
    struct Case {
        const char* name;
        TModel model;
        double elev;
    };
    // The first two cases tell a table that is absent from one that is there but has no rows; both
    // must read as method 0 and give the floor's 3000. In the last, the first floor's elevation
    // reads as 0, and 0 is lower than the wall's bottom at 3000. Fields not listed keep the
    // defaults of TModel.
    const Case cases[] = {
        {"no settings table: methods 0, the own floor", {wall, ""}, 3000},
        {"a settings table without its row: the same",
         {wall, R"({"name": "QTKWallCalcSettings", "fields": [{"name": "ID", "type": "integer"}], "rows": []})"},
         3000},
        {"no project: ground 0 (bottom method 1, floor method 0, first floor)",
         {Wall(1, 0, 4000, 3000, 3000, 1), Settings("QTKWallCalcSettings", {{"OverHighBottomElevCalcMethod", 1}}),
          CFloors, ""},
         0},
        {"no first floor in the region: 0, the nearer of it and the wall's bottom",
         {wall, Settings("QTKWallCalcSettings", {{"OverHighFloorElevCalcMethod", 2}}), noFirstFloor},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.model);
        EXPECT_DOUBLE_EQ(TQTKOverHighBottomElevCalculator::GetWallBottomElev(Edo(1).get(), Rules()), c.elev);
    }
}

}  // namespace
