// The up-turn height of each floor edge kept in step with the cuts of the
// floor polygons, on the room fixture (tests/fixtures/finish/room.json: the
// floor drawn 120..5880 x 120..4380, edges 0 south, 1 east, 2 north, 3 west)
// and on cuts made by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "tests/Calculator/Strategies/FinishStrategies/FinishRoomFixture.h"

namespace {

constexpr double CTol = 1e-3;
constexpr int CFloor = 21;

// A partition wall (type 0, "Type" 254), 0-3000.
std::string Partition(double thickness, double x0, double y0, double x1, double y1, int id = 50)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 0, "floor": 1, "props": {"Thickness": )" +
           std::to_string(thickness) + R"(, "Type": 254, "BottomElev": 0, "TopElev": 3000, "InnerOuterFlag": 0},
               "shape": {"kind": "line", "start": [)" +
           std::to_string(x0) + ", " + std::to_string(y0) + "], \"end\": [" + std::to_string(x1) + ", " +
           std::to_string(y1) + "]}}";
}

// The room with its walls inner (room measuring then pushes to the centre
// lines as middle measuring does) and further elements.
std::unique_ptr<TTestBuilding> Room(const std::string& more)
{
    std::string model;
    {
        std::ifstream in(TTestBuilding::FixturesDir() / "finish" / "room.json");
        std::stringstream text;
        text << in.rdbuf();
        model = text.str();
    }
    for (size_t at = model.find(R"("InnerOuterFlag": 1)"); at != std::string::npos;
         at = model.find(R"("InnerOuterFlag": 1)", at))
        model.replace(at, 19, R"("InnerOuterFlag": 0)");
    model.insert(model.rfind(']'), "," + more);
    return TTestBuilding::FromText(model);
}

// A floor face of its own outline (rings, outer first) in the room.
std::string FloorFace(int id, const std::string& rings)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 33, "floor": 1, "parent": 20, "props": {"TopElev": 0, "Thickness": 30},
               "shape": {"kind": "face", "outline": )" +
           rings + "}}";
}

const char* const CDrawn = "[120, 120], [5880, 120], [5880, 4380], [120, 4380]";
// A shaft kept out of the floor: an existing hole, clockwise.
const char* const CShaft = "[4000, 3000], [4000, 3500], [4500, 3500], [4500, 3000]";

std::vector<TVRMCustomLine2d> EdgesOf(const TVRMMultiPolygon2d& polygon)
{
    std::vector<TVRMCustomLine2d> edges;
    for (const TVRMPolygon2d& ring : polygon.Items())
        for (int i = 0; i < ring.GetEdgeCount(); ++i)
            edges.push_back(ring.GetEdge(i));
    return edges;
}

bool IsOn(const TVRMCustomLine2d& edge, double x0, double y0, double x1, double y1)
{
    const TVRMCustomLine2d line({x0, y0}, {x1, y1}, 0.0, CVRMArcKindNone);
    return TVRMPositionFunc2d::IsSubSeg(line, edge, CTol);
}

// The value of the one edge lying on the segment; fails when none or several do.
int ValueOn(const TVRMMultiPolygon2d& polygon, const TQTKEdgeValueList& values, double x0, double y0, double x1,
            double y1)
{
    const auto edges = EdgesOf(polygon);
    EXPECT_EQ(edges.size(), values.size());
    int found = -1, value = 0;
    for (size_t i = 0; i < edges.size() && i < values.size(); ++i) {
        if (IsOn(edges[i], x0, y0, x1, y1)) {
            EXPECT_EQ(found, -1) << "two edges on (" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ")";
            found = static_cast<int>(i);
            value = values[i];
        }
    }
    EXPECT_GE(found, 0) << "no edge on (" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ")";
    return value;
}

// The length of the edges with an up-turn.
double UpturnLength(const TVRMMultiPolygon2d& polygon, const TQTKEdgeValueList& values)
{
    const auto edges = EdgesOf(polygon);
    double length = 0.0;
    for (size_t i = 0; i < edges.size(); ++i)
        if (values[i] > 0)
            length += edges[i].Length();
    return length;
}

TEST(RoomHorizonEdgeValues, PartitionStandingInFromAnEdge)
{
    for (const bool shaft : {false, true}) {
        SCOPED_TRACE(shaft ? "with a shaft" : "");
        const auto building = Room(Partition(120, 3000, 120, 3000, 1620) + "," +
                                   FloorFace(60, shaft ? "[[" + std::string(CDrawn) + "], [" + CShaft + "]]"
                                                       : "[" + std::string(CDrawn) + "]"));
        building->Activate();
        TQTKEdgeValueList values{300, 0, 300, 0};
        if (shaft)
            values.insert(values.end(), {77, 77, 77, 77});
        const auto polygon = BuildHorizonAxisPoly(building->Record(60), true, true, &values);
        EXPECT_NEAR(polygon->Area(), 5760.0 * 4260.0 - 120.0 * 1500.0 - (shaft ? 250000.0 : 0.0), CTol);
        ASSERT_EQ(values.size(), shaft ? 12u : 8u);
        EXPECT_EQ(ValueOn(*polygon, values, 120, 120, 2940, 120), 300);
        EXPECT_EQ(ValueOn(*polygon, values, 3060, 120, 5880, 120), 300);
        EXPECT_EQ(ValueOn(*polygon, values, 2940, 120, 2940, 1620), 0) << "no old edge with a height along it";
        EXPECT_EQ(ValueOn(*polygon, values, 3060, 120, 3060, 1620), 0);
        // Marked -300 while cutting; both its sides bare, so bare too.
        EXPECT_EQ(ValueOn(*polygon, values, 2940, 1620, 3060, 1620), 0);
        EXPECT_EQ(ValueOn(*polygon, values, 5880, 120, 5880, 4380), 0);
        EXPECT_EQ(ValueOn(*polygon, values, 5880, 4380, 120, 4380), 300);
        EXPECT_EQ(ValueOn(*polygon, values, 120, 4380, 120, 120), 0);
        if (shaft) {
            EXPECT_EQ(ValueOn(*polygon, values, 4000, 3000, 4000, 3500), 77);
        }
        EXPECT_NEAR(UpturnLength(*polygon, values), 2820.0 + 2820.0 + 5760.0 + (shaft ? 2000.0 : 0.0), CTol);
    }
}

TEST(RoomHorizonEdgeValues, EndEdgeBetweenCarryingSides)
{
    // 280 thick, centred 130 in from the west wall's axis, from the north
    // wall's axis down to 2000: its east side runs within its width of the
    // west edge, which carries 300.
    const auto building = Room(Partition(280, 130, 4500, 130, 2000));
    building->Activate();
    IRDXRecord* floor = building->Record(CFloor);
    struct TCase {
        const char* name;
        std::function<std::unique_ptr<TVRMMultiPolygon2d>(TQTKEdgeValueList*)> build;
        double westX;  // where the west edge lies
        int end;       // the edge across the partition's end
    };
    const TCase cases[] = {
        {"axis", [&](TQTKEdgeValueList* v) { return BuildHorizonAxisPoly(floor, true, true, v); }, 120, 300},
        {"less main walls",
         [&](TQTKEdgeValueList* v) {
             return BuildHorizonPolyDeductedMainWall(floor, true, true, true, nullptr, MakeElementTypeSet({0, 1, 69}),
                                                     true, v);
         },
         120, 300},
        {"middle", [&](TQTKEdgeValueList* v) { return BuildHorizonMiddlePoly(floor, true, v); }, 0, -300},
        {"room", [&](TQTKEdgeValueList* v) { return BuildHorizonRoomPoly(floor, true, v); }, 0, -300},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TQTKEdgeValueList values{0, 0, 0, 300};
        const auto polygon = c.build(&values);
        EXPECT_EQ(ValueOn(*polygon, values, c.westX, 2000, 270, 2000), c.end);
        EXPECT_EQ(ValueOn(*polygon, values, 270, 2000, 270, 4500), 300) << "the side along the west edge";
        EXPECT_EQ(ValueOn(*polygon, values, c.westX, 2000, c.westX, c.westX), 300) << "the west edge's piece";
    }
}

// Walls given in code: the cut element's sides and width come from its element object.
struct THandCut {
    std::unique_ptr<TTestBuilding> building;
    TVRMMultiPolygon2d floor;

    explicit THandCut(const std::string& walls, const std::vector<std::vector<TVRMPoint2d>>& rings)
        : building(TTestBuilding::FromElements("[" + walls + "]"))
    {
        building->Activate();
        for (const auto& ring : rings)
            floor.Add(TVRMPolygon2d(ring));
    }
    // The floor less the wall's outline, the values kept in step.
    std::unique_ptr<TVRMMultiPolygon2d> Cut(int wall, TQTKEdgeValueList& values, bool collinear = false)
    {
        const TVRMMultiPolygon2d& outline = building->DrawObj(wall)->GetShape()->GetOutline();
        auto cut = TVRMIntersectFunc2d::SyncSubPolygon(floor, outline);
        SplitPolyEdgesByLineEnts(floor, *cut, outline, collinear, &values, building->DrawObj(wall));
        return cut;
    }
};

std::string Wall(int id, double thickness, double x0, double y0, double x1, double y1)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 0, "props": {"Thickness": )" + std::to_string(thickness) +
           R"(, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [)" + std::to_string(x0) + ", " +
           std::to_string(y0) + "], \"end\": [" + std::to_string(x1) + ", " + std::to_string(y1) + "]}}";
}

using TRings = std::vector<std::vector<TVRMPoint2d>>;
const std::vector<TVRMPoint2d> CFloorRing{{120, 120}, {5880, 120}, {5880, 4380}, {120, 4380}};
const std::vector<TVRMPoint2d> CShaftRing{{4000, 3000}, {4000, 3500}, {4500, 3500}, {4500, 3000}};

TEST(RoomHorizonEdgeValues, WallCutThatOnlyShortensEdges)
{
    for (const bool shaft : {false, true}) {
        SCOPED_TRACE(shaft ? "with a shaft" : "");
        // 60: 600 thick along the south edge, over it to 300; 61: 5000 thick
        // across the west side, its end face at x 300.
        THandCut hand(Wall(60, 600, -1000, 0, 7000, 0) + "," + Wall(61, 5000, -1000, 2250, 300, 2250),
                      shaft ? TRings{CFloorRing, CShaftRing} : TRings{CFloorRing});
        const TQTKEdgeValueList drawn =
            shaft ? TQTKEdgeValueList{300, 200, 100, 50, 77, 77, 77, 77} : TQTKEdgeValueList{300, 200, 100, 50};
        TQTKEdgeValueList values = drawn;
        auto polygon = hand.Cut(60, values);
        ASSERT_EQ(values.size(), drawn.size());
        EXPECT_EQ(ValueOn(*polygon, values, 120, 300, 5880, 300), 300) << "along the wall's side, within its width";
        EXPECT_EQ(ValueOn(*polygon, values, 5880, 300, 5880, 4380), 200);
        EXPECT_EQ(ValueOn(*polygon, values, 5880, 4380, 120, 4380), 100);
        EXPECT_EQ(ValueOn(*polygon, values, 120, 4380, 120, 300), 50);
        if (shaft) {
            EXPECT_EQ(ValueOn(*polygon, values, 4500, 3500, 4500, 3000), 77);
        }

        values = drawn;
        polygon = hand.Cut(61, values);
        ASSERT_EQ(values.size(), drawn.size());
        EXPECT_EQ(ValueOn(*polygon, values, 300, 120, 5880, 120), 300);
        EXPECT_EQ(ValueOn(*polygon, values, 5880, 4380, 300, 4380), 100);
        EXPECT_EQ(ValueOn(*polygon, values, 300, 4380, 300, 120), 0) << "across the wall's end";
    }
}

TEST(RoomHorizonEdgeValues, CutThatAddsARing)
{
    // A partition standing free in the room, drawn westward 120 above the
    // south edge: its left line runs 10 from the south edge.
    const auto building = Room(Partition(240, 2000, 250, 1000, 250));
    building->Activate();
    IRDXRecord* floor = building->Record(CFloor);
    for (const bool axis : {true, false}) {
        SCOPED_TRACE(axis ? "axis" : "middle");
        TQTKEdgeValueList values{300, 0, 200, 0};
        const auto polygon =
            axis ? BuildHorizonAxisPoly(floor, true, true, &values) : BuildHorizonMiddlePoly(floor, true, &values);
        ASSERT_EQ(polygon->GetCount(), 2);
        const int end = axis ? 300 : -300;  // minus the south edge's height, made positive by the axis builder
        EXPECT_EQ(ValueOn(*polygon, values, 1000, 130, 1000, 370), end);
        EXPECT_EQ(ValueOn(*polygon, values, 2000, 130, 2000, 370), end);
        EXPECT_EQ(ValueOn(*polygon, values, 1000, 130, 2000, 130), 300)
            << "the side within its width of the south edge";
        EXPECT_EQ(ValueOn(*polygon, values, 1000, 370, 2000, 370), 0);
        const double edge = axis ? 120 : 0;
        EXPECT_EQ(ValueOn(*polygon, values, edge, edge, 6000 - edge, edge), 300);
    }
    building->Deactivate();
    // From wall to wall: the floor in two.
    const auto parted = Room(Partition(120, 3000, 120, 3000, 4380));
    parted->Activate();
    TQTKEdgeValueList values{300, 0, 200, 0};
    const auto polygon = BuildHorizonPolyDeductedMainWall(parted->Record(CFloor), true, true, false, nullptr,
                                                          MakeElementTypeSet({0, 1, 69}), true, &values);
    ASSERT_EQ(polygon->GetCount(), 2);
    ASSERT_EQ(values.size(), 8u);
    EXPECT_EQ(ValueOn(*polygon, values, 120, 120, 2940, 120), 300);
    EXPECT_EQ(ValueOn(*polygon, values, 3060, 120, 5880, 120), 300);
    EXPECT_EQ(ValueOn(*polygon, values, 5880, 4380, 3060, 4380), 200);
    EXPECT_EQ(ValueOn(*polygon, values, 2940, 4380, 120, 4380), 200);
}

TEST(RoomHorizonEdgeValues, SplitStraightEdgeKeepsBothHeights)
{
    THandCut hand(Wall(60, 600, -1000, 0, 7000, 0),
                  {{{120, 120}, {3000, 120}, {5880, 120}, {5880, 4380}, {120, 4380}}});
    ASSERT_TRUE(HasCollinearEdges(hand.floor));
    TQTKEdgeValueList values{300, 200, 0, 0, 0};
    const auto polygon = hand.Cut(60, values, true);
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(ValueOn(*polygon, values, 120, 300, 3000, 300), 300);
    EXPECT_EQ(ValueOn(*polygon, values, 3000, 300, 5880, 300), 200);
    // Without the flag the split point is not carried: one edge, one height.
    values = {300, 200, 0, 0, 0};
    const auto plain = hand.Cut(60, values, false);
    EXPECT_EQ(values.size(), 4u);
    EXPECT_EQ(ValueOn(*plain, values, 120, 300, 5880, 300), 300);
}

TEST(RoomHorizonEdgeValues, FirstEdgeAcrossTheEndWithNothingCarried)
{
    // The floor less a partition standing in from the south edge, its ring
    // started at the partition's end; no edge has a height.
    THandCut hand(Wall(60, 120, 3000, 120, 3000, 1620), {CFloorRing});
    TVRMMultiPolygon2d cut;
    cut.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{
        {2940, 1620}, {3060, 1620}, {3060, 120}, {5880, 120}, {5880, 4380}, {120, 4380}, {120, 120}, {2940, 120}}));
    const TVRMMultiPolygon2d& outline = hand.building->DrawObj(60)->GetShape()->GetOutline();
    for (const TQTKEdgeValueList& drawn : {TQTKEdgeValueList{0, 0, 0, 0}, TQTKEdgeValueList{0, 300, 0, 0}}) {
        TQTKEdgeValueList values = drawn;
        TVRMMultiPolygon2d polygon = cut;
        SplitPolyEdgesByLineEnts(hand.floor, polygon, outline, false, &values, hand.building->DrawObj(60));
        ASSERT_EQ(values.size(), 8u);
        EXPECT_EQ(ValueOn(polygon, values, 3060, 120, 5880, 120), 0);
        EXPECT_EQ(ValueOn(polygon, values, 5880, 120, 5880, 4380), drawn[1]);
    }
}

TEST(RoomHorizonEdgeValues, MiddleBuilderRemapsThroughTheOffset)
{
    // The south edge drawn in two along two walls of different thickness:
    // pushed 120 and 180, joined by a new edge that has no source edge.
    const auto building =
        TTestBuilding::FromElements("[" + Wall(1, 240, 0, 0, 3000, 0) + "," + Wall(2, 400, 3000, -60, 6000, -60) +
                                    R"(, {"id": 9, "type": 33, "props": {"TopElev": 0, "Thickness": 30},
              "shape": {"kind": "face", "outline": [[120, 120], [3000, 120], [5880, 120], [5880, 4380], [120, 4380]]}}])");
    building->Activate();
    TQTKEdgeValueList values{300, 200, 100, 50, 25};
    const auto polygon = BuildHorizonMiddlePoly(building->Record(9), false, &values);
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(ValueOn(*polygon, values, 120, 0, 3000, 0), 300);
    EXPECT_EQ(ValueOn(*polygon, values, 3000, 0, 3000, -60), 0);
    EXPECT_EQ(ValueOn(*polygon, values, 3000, -60, 5880, -60), 200);
    EXPECT_EQ(ValueOn(*polygon, values, 5880, -60, 5880, 4380), 100);
    EXPECT_EQ(ValueOn(*polygon, values, 5880, 4380, 120, 4380), 50);
    EXPECT_EQ(ValueOn(*polygon, values, 120, 4380, 120, 0), 25);
}

}  // namespace
