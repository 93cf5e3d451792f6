// The plan polygons of a room's floor and ceiling by the four measuring
// variants, on the room fixture (tests/fixtures/finish/room.json: 240 walls
// on the axes 0..6000 x 0..4500, the floor drawn on their inner faces
// 120..5880 x 120..4380), and the small polygon routines beside them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Calculator/Common/QTKRoomHorizonCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "tests/Calculator/Strategies/FinishStrategies/FinishRoomFixture.h"

namespace {

using nlohmann::json;

// Serves for coordinates in mm and for areas in mm² alike. On the floor's 24,537,600 mm² it leaves
// room for rounding only, so an edge 5760 long that is off by 0.001 mm already fails on area.
constexpr double CTol = 1e-3;
constexpr int CFloor = 21;
// The floor as drawn: 5880 - 120 by 4380 - 120. The next two grow it by half a wall, 120, on each
// side for each step: to the wall axes, then to the outer faces (6000 + 2 * 120 by 4500 + 2 *
// 120).
constexpr double CAxisArea = 5760.0 * 4260.0;    // 24,537,600 mm²
constexpr double CMiddleArea = 6000.0 * 4500.0;  // 27,000,000 mm²
constexpr double COuterArea = 6240.0 * 4740.0;   // 29,577,600 mm²
// The partition from y 120 to 1620 used below: 120 thick, 1500 long, 180,000 mm².
constexpr double CPartitionArea = 120.0 * 1500.0;

// Read from disk on each call, so a test can change its own copy without touching another's.
json RoomModel()
{
    std::ifstream in(TTestBuilding::FixturesDir() / "finish" / "room.json");
    return json::parse(in);
}

// Returns a reference into the model, so changes through it land in the model and it must not
// outlive it. An id that is absent throws, so a fixture that lost an element stops the test
// instead of letting it run on unchanged data.
json& Element(json& model, int id)
{
    for (json& element : model["elements"])
        if (element["id"] == id)
            return element;
    throw std::invalid_argument("no element " + std::to_string(id));
}

// The four walls drawn clockwise (the fixture draws them counter-clockwise,
// the way the floor's outline runs), and each wall outer or inner.
std::unique_ptr<TTestBuilding> RoomWithWalls(bool clockwise, const std::vector<int>& outer,
                                             const std::string& more = "")
{
    json model = RoomModel();
    // Wall ids 1 to 4 are south, east, north, west, and the flag for id n is read at index n - 1.
    // The index is not checked, so callers must pass four flags.
    for (int id = 1; id <= 4; ++id) {
        json& wall = Element(model, id);
        // Swapping the ends turns the wall's direction and so its left and right sides, while its
        // axis stays in the same place.
        if (clockwise)
            std::swap(wall["shape"]["start"], wall["shape"]["end"]);
        wall["props"]["InnerOuterFlag"] = outer[static_cast<size_t>(id - 1)];
    }
    // The extra elements come as a comma-separated list without brackets. They go after the
    // fixture's own, so with the ids used here (50, 60) nothing of the fixture is replaced.
    if (!more.empty())
        for (const json& element : json::parse("[" + more + "]"))
            model["elements"].push_back(element);
    return TTestBuilding::FromText(model.dump());
}

// A partition wall 120 thick (type 0, "Type" 254), 0-3000.
std::string Partition(double x0, double y0, double x1, double y1, int id = 50)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 0, "floor": 1, "props": {"Thickness": 120, "Type": 254, "BottomElev": 0, "TopElev": 3000},
               "shape": {"kind": "line", "start": [)" +
           std::to_string(x0) + ", " + std::to_string(y0) + "], \"end\": [" + std::to_string(x1) + ", " +
           std::to_string(y1) + "]}}";
}

// The expected bounding box: lower left corner, then upper right.
struct TBox {
    double x0, y0, x1, y1;
};

// Area and box are checked together because neither is enough: a shifted polygon keeps its area,
// and one with a notch or hole can keep its box. Where the expected area equals that of the box,
// the polygon has to be the full rectangle.
void ExpectPolygon(const TVRMMultiPolygon2d& polygon, double area, const TBox& box)
{
    EXPECT_NEAR(polygon.Area(), area, CTol);
    const TVRMBox2d got = polygon.Box();
    EXPECT_NEAR(got.min.x, box.x0, CTol);
    EXPECT_NEAR(got.min.y, box.y0, CTol);
    EXPECT_NEAR(got.max.x, box.x1, CTol);
    EXPECT_NEAR(got.max.y, box.y1, CTol);
}

using TBuilder = std::function<std::unique_ptr<TVRMMultiPolygon2d>(IRDXRecord* horizon, bool partitions)>;

// The null last argument means no edge heights are kept in step; these tests look at the shape
// only.
const TBuilder CAxis = [](IRDXRecord* h, bool p) { return BuildHorizonAxisPoly(h, true, p, nullptr); };
const TBuilder CMiddle = [](IRDXRecord* h, bool p) { return BuildHorizonMiddlePoly(h, p, nullptr); };
const TBuilder CRoom = [](IRDXRecord* h, bool p) { return BuildHorizonRoomPoly(h, p, nullptr); };
// The caller's flag goes in as the fifth argument; the null after it means that the list of
// subtracted elements is not wanted.
const TBuilder CLessMainWalls = [](IRDXRecord* h, bool p) {
    return BuildHorizonPolyDeductedMainWall(h, true, true, p, nullptr, MakeElementTypeSet({0, 1, 69}), true, nullptr);
};

// Six cases, each run with the walls drawn both ways round and with the same expected result: an
// edge must move outward from the room, not towards a fixed side of the wall's line.
TEST(RoomHorizonPolygons, FourMeasuringVariantsWhicheverWayTheWallsAreDrawn)
{
    struct TCase {
        const char* name;
        // A reference to one of the constants above, which outlive the table, so no function
        // object is copied.
        const TBuilder& builder;
        std::vector<int> outer;  // "InnerOuterFlag" of the south, east, north and west walls
        double area;
        TBox box;
    };
    // With "room" measuring an inner wall moves its edge to the axis and an outer wall to the
    // outer face. With only the south wall outer the south edge goes from 120 to -120 and the
    // others to the axes, giving 4500 + 120 = 4620 in y by 6000 in x.
    const TCase cases[] = {
        {"axis", CAxis, {1, 1, 1, 1}, CAxisArea, {120, 120, 5880, 4380}},
        {"middle", CMiddle, {1, 1, 1, 1}, CMiddleArea, {0, 0, 6000, 4500}},
        {"room, all walls inner", CRoom, {0, 0, 0, 0}, CMiddleArea, {0, 0, 6000, 4500}},
        {"room, all walls outer", CRoom, {1, 1, 1, 1}, COuterArea, {-120, -120, 6120, 4620}},
        {"room, the south wall outer", CRoom, {1, 0, 0, 0}, 6000.0 * 4620.0, {0, -120, 6000, 4500}},
        // The walls only touch the outline.
        {"less main walls", CLessMainWalls, {1, 1, 1, 1}, CAxisArea, {120, 120, 5880, 4380}},
    };
    for (const TCase& c : cases) {
        for (const bool clockwise : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (clockwise ? ", walls drawn clockwise" : ""));
            const auto building = RoomWithWalls(clockwise, c.outer);
            building->Activate();
            const auto polygon = c.builder(building->Record(CFloor), true);
            ASSERT_EQ(polygon->GetCount(), 1);
            ExpectPolygon(*polygon, c.area, c.box);
        }
    }
}

// A partition is taken off only when the flag asks for it and one of its ends stands free in the
// room.
TEST(RoomHorizonPolygons, PartitionWallsCutOutWhenAsked)
{
    struct TCase {
        const char* name;
        std::string partition;
        const TBuilder& builder;
        bool partitions;
        double area;
    };
    // Starts on the south wall's inner face and ends free at y 1620.
    const std::string standing = Partition(3000, 120, 3000, 1620);
    // Both ends on the walls: no end stands free inside the outline.
    const std::string across = Partition(3000, 120, 3000, 4380);
    // For "middle" and "room" the south edge lies at y 0 and -120, below the partition's start at
    // 120. The expected loss is still 120 x 1500, so the partition is cut at its own length and
    // not drawn out to the moved edge.
    const TCase cases[] = {
        {"axis", standing, CAxis, true, CAxisArea - CPartitionArea},
        {"axis, walls first", standing, CAxis, false, CAxisArea},
        {"middle", standing, CMiddle, true, CMiddleArea - CPartitionArea},
        {"middle, walls first", standing, CMiddle, false, CMiddleArea},
        {"room", standing, CRoom, true, COuterArea - CPartitionArea},
        {"room, walls first", standing, CRoom, false, COuterArea},
        {"less main walls, kept inner partitions", standing, CLessMainWalls, true, CAxisArea - CPartitionArea},
        {"less main walls", standing, CLessMainWalls, false, CAxisArea},
        {"axis, wall to wall", across, CAxis, true, CAxisArea},
        {"middle, wall to wall", across, CMiddle, true, CMiddleArea},
        {"room, wall to wall", across, CRoom, true, COuterArea},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With the four walls outer, "room" is measured to the outer faces, hence COuterArea in
        // its rows.
        const auto building = RoomWithWalls(false, {1, 1, 1, 1}, c.partition);
        building->Activate();
        EXPECT_NEAR(c.builder(building->Record(CFloor), c.partitions)->Area(), c.area, CTol);
    }
}

// A floor face of its own outline (type 33, at 0, 30 thick) in the room.
std::string FloorFace(int id, const std::string& outline)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 33, "floor": 1, "props": {"TopElev": 0, "Thickness": 30},
               "shape": {"kind": "face", "outline": )" +
           outline + "}}";
}

TEST(RoomHorizonPolygons, SliverRingsAndSmallFaces)
{
    // A tab of Width x 260 through the south wall: 20 of it stands out beyond
    // the wall's outer face once the wall is taken off.
    const auto tabbed = [](const std::string& width) {
        // The string passed in is the x of the tab's right side, not its width: "1010" gives a tab
        // from 1000 to 1010. It runs from y 120 down to -140, and the wall covers y -120 to 120.
        return FloorFace(60, "[[120, 120], [1000, 120], [1000, -140], [" + width + ", -140], [" + width +
                                 ", 120], [5880, 120], [5880, 4380], [120, 4380]]");
    };
    struct TCase {
        const char* name;
        std::string face;
        double area;
        int rings;
    };
    // What is left beyond the wall is 7.5 x 20 = 150 mm² or 10 x 20 = 200 mm², so a piece of
    // exactly 200 still counts as large enough. The last face lies wholly within the wall's
    // thickness; were the wall subtracted, nothing would remain of it.
    const TCase cases[] = {
        {"a 150 mm² piece is dropped", tabbed("1007.5"), CAxisArea, 1},
        {"a 200 mm² piece is kept", tabbed("1010"), CAxisArea + 200.0, 2},
        // Inside the south wall, 10 x 15: returned as drawn.
        {"a face under 200 mm²", FloorFace(60, "[[1000, -10], [1010, -10], [1010, 5], [1000, 5]]"), 150.0, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = RoomWithWalls(false, {1, 1, 1, 1}, c.face);
        building->Activate();
        // Starts with an entry on purpose: with an empty list, one that was cleared could not be
        // told from one that was never touched.
        std::vector<RecordRef> subtracted{RecordRef(building->Record(1))};
        const auto polygon = BuildHorizonPolyDeductedMainWall(building->Record(60), true, true, false, &subtracted,
                                                              MakeElementTypeSet({0, 1, 69}), true, nullptr);
        EXPECT_NEAR(polygon->Area(), c.area, CTol);
        EXPECT_EQ(polygon->GetCount(), c.rings);
        // True only for the small face; the two tabbed floors are far above 200 mm².
        if (c.area < 200.0) {
            EXPECT_TRUE(subtracted.empty()) << "the list is cleared, nothing is subtracted";
        }
    }
}

TEST(RoomHorizonPolygons, WhichWallMovesAnEdge)
{
    // Only the walls given, on one storey, round the floor 120..5880 x 120..4380.
    const auto building = [](const std::string& walls) {
        return TTestBuilding::FromElements("[" + walls +
                                           R"(, {"id": 9, "type": 33, "props": {"TopElev": 0, "Thickness": 30},
                  "shape": {"kind": "face", "outline": [[120, 120], [5880, 120], [5880, 4380], [120, 4380]]}}])");
    };
    const auto wall = [](int id, double thickness, double x0, double y0, double x1, double y1) {
        // Flag 0 makes the walls inner, so "room" measures to the centre line just as "middle"
        // does and both builders can share one expected value.
        return R"({"id": )" + std::to_string(id) + R"(, "type": 0, "props": {"Thickness": )" +
               std::to_string(thickness) + R"(, "BottomElev": 0, "TopElev": 3000, "InnerOuterFlag": 0},
                  "shape": {"kind": "line", "start": [)" +
               std::to_string(x0) + ", " + std::to_string(y0) + "], \"end\": [" + std::to_string(x1) + ", " +
               std::to_string(y1) + "]}}";
    };
    struct TCase {
        const char* name;
        std::string walls;
        double southEdge;  // where the south edge ends up (y)
    };
    // The 240 wall has its axis 120 from the south edge, exactly half its thickness; the 400 wall
    // has its axis 180 away, within its half of 200. Either could move the edge, to y 0 or to y
    // -60, and swapping the ids swaps the outcome. The wall at the corner runs at 45 degrees, so
    // the edge stays at 120.
    const TCase cases[] = {
        // Square to no edge, ending at the floor's south-west corner.
        {"a wall touching a corner", wall(1, 240, -1000, -1000, 120, 120), 120},
        // Both within half their thickness of the south edge: the first in
        // the related list (ascending ids) decides.
        {"two walls along one edge, 240 first", wall(1, 240, 0, 0, 6000, 0) + "," + wall(2, 400, 0, -60, 6000, -60), 0},
        {"two walls along one edge, 400 first", wall(1, 400, 0, -60, 6000, -60) + "," + wall(2, 240, 0, 0, 6000, 0),
         -60},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = building(c.walls);
        model->Activate();
        for (const TBuilder* builder : {&CMiddle, &CRoom}) {
            const auto polygon = (*builder)(model->Record(9), true);
            EXPECT_NEAR(polygon->Box().min.y, c.southEdge, CTol);
            // Only the south side may move, as no wall runs along the other three. With the edge
            // at 0 that is 5760 x 4380; at -60 it is 5760 x 4440.
            EXPECT_NEAR(polygon->Area(), 5760.0 * (4380.0 - c.southEdge), CTol);
        }
    }
}

// Passes in its own subtraction that throws for the south wall, then checks the order of the
// calls, the shift used for the retry, and what is returned and listed in the end.
TEST(RoomHorizonPolygons, AFailedSubtractionIsRetriedNudgedAfterTheOthers)
{
    struct TCall {
        int element;
        TVRMBox2d plan;
    };
    for (const bool failsAgain : {false, true}) {
        SCOPED_TRACE(failsAgain ? "fails again" : "fails once");
        const auto building = RoomWithWalls(false, {1, 1, 1, 1});
        building->Activate();
        std::vector<TCall> calls;
        int southFailures = 0;
        const TQTKHorizonSubtraction failing = [&](const TVRMMultiPolygon2d& polygon, const TVRMMultiPolygon2d& plan,
                                                   IRDXRecord* element) {
            // Noted before the throw, so that failed attempts are in the list too.
            calls.push_back({element->GetID(), plan.Box()});
            // The counter moves only for wall 1, because the id is tested first. Its first attempt
            // always throws; the second throws only when failsAgain is set.
            if (element->GetID() == 1 && (southFailures++ == 0 || failsAgain))
                throw EVRMIntersectException("the south wall cannot be subtracted");
            return TVRMIntersectFunc2d::SyncSubPolygon(polygon, plan);
        };
        std::vector<RecordRef> subtracted;
        const auto polygon = BuildHorizonPolyDeductedMainWall(building->Record(CFloor), true, true, false, &subtracted,
                                                              MakeElementTypeSet({0, 1, 69}), true, nullptr, failing);
        // Last to first, then the south wall again.
        ASSERT_EQ(calls.size(), 5u);
        EXPECT_EQ(calls[0].element, 4);
        EXPECT_EQ(calls[3].element, 1);
        EXPECT_EQ(calls[4].element, 1);
        // The wall's plan polygon alone, nudged.
        const auto south = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(building->Record(1), true));
        const TVRMBox2d plan = south->GetPlanPolygon()->Box();
        // The lower and the upper x move by the same amount, so the wall is shifted and not
        // widened.
        EXPECT_NEAR(calls[4].plan.min.x - plan.min.x, 2.27, 1e-9);
        EXPECT_NEAR(calls[4].plan.min.y - plan.min.y, 1.98, 1e-9);
        EXPECT_NEAR(calls[4].plan.max.x - plan.max.x, 2.27, 1e-9);
        std::vector<int> ids;
        for (const RecordRef& record : subtracted)
            ids.push_back(record->GetID());
        if (failsAgain) {
            // The polygon before the retries; the wall is not listed.
            EXPECT_NEAR(polygon->Area(), CAxisArea, CTol);
            EXPECT_EQ(ids, (std::vector<int>{4, 3, 2}));
        } else {
            // The nudged wall takes a strip of about 1.98 off the south edge.
            auto nudged = south->GetPlanPolygon()->Clone();
            nudged->Move({2.27, 1.98});
            // Subtracting the nudged south wall alone is enough for the expected area, since the
            // other three take nothing off.
            const double area =
                TVRMIntersectFunc2d::SyncSubPolygon(building->DrawObj(CFloor)->GetShape()->GetOutline(), *nudged)
                    ->Area();
            // Checks the expected value itself by hand: a strip 5760 x 1.98, about 11,405 mm². The
            // tolerance of 5 mm² is less than 0.001 mm of the strip's depth.
            EXPECT_NEAR(area, 5760.0 * (4260.0 - 1.98), 5.0);
            EXPECT_NEAR(polygon->Area(), area, CTol);
            // The retried wall comes last, as the list follows the order in which subtractions
            // succeeded.
            EXPECT_EQ(ids, (std::vector<int>{4, 3, 2, 1}));
        }
    }
}

TEST(RoomHorizonPolygons, CachedPolygonLivesOnTheFace)
{
    const auto building = RoomWithWalls(false, {1, 1, 1, 1}, Partition(3000, 120, 3000, 1620));
    building->Activate();
    IRDXRecord* floor = building->Record(CFloor);
    const TVRMMultiPolygon2d* cached = GetCachedHorizonPoly(floor);
    ASSERT_NE(cached, nullptr);
    // Partition walls standing in the face are not taken off.
    EXPECT_NEAR(cached->Area(), CAxisArea, CTol);
    // Compares addresses, not shapes: a polygon built anew with the same outline would fail here.
    // The face's calculation object must hand out that same polygon as its side area polygon.
    EXPECT_EQ(GetCachedHorizonPoly(floor), cached);
    EXPECT_EQ(RefCast<IQTKRoomHorizonCalcEDO>(GetCalcEDO(floor, true))->GetSideAreaPolygon(), cached);
}

// Corners run counter-clockwise as long as x0 < x1 and y0 < y1.
TVRMPolygon2d Rectangle(double x0, double y0, double x1, double y1)
{
    return TVRMPolygon2d(std::vector<TVRMPoint2d>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

TEST(RoomHorizonPolygons, LargestRingCollinearEdgesAndEdgeValues)
{
    TVRMMultiPolygon2d none;
    EXPECT_EQ(GetMaxAreaPolygon(none), nullptr);
    TVRMMultiPolygon2d two;
    // 100 x 50 and 50 x 100 are both 5000 mm², which makes the tie; the ring added later has
    // 10,000 and wins from the last place.
    two.Add(Rectangle(0, 0, 100, 50));
    two.Add(Rectangle(200, 0, 250, 100));
    EXPECT_EQ(GetMaxAreaPolygon(two), &two.GetItems(0)) << "the first of two equal rings";
    two.Add(Rectangle(300, 0, 400, 100));
    EXPECT_EQ(GetMaxAreaPolygon(two), &two.GetItems(2));

    // The three rectangles all have an edge on y 0, but in separate rings, which does not count as
    // collinear. In the next polygon the point (3000, 0) lies between two edges of one ring that
    // run straight on.
    EXPECT_FALSE(HasCollinearEdges(two));
    TVRMMultiPolygon2d split;
    split.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{0, 0}, {3000, 0}, {6000, 0}, {6000, 4500}, {0, 4500}}));
    EXPECT_TRUE(HasCollinearEdges(split)) << "a straight edge split in two";

    // Negative heights lose their sign; positive ones and zero stay as they are.
    TQTKEdgeValueList values{300, -200, 0};
    NormalizeEdgeValues(&values);
    EXPECT_EQ(values, (TQTKEdgeValueList{300, 200, 0}));
    // A null list must be accepted, as builders may be called without edge values. There is
    // nothing to compare; the call only has to return.
    NormalizeEdgeValues(nullptr);
}

}  // namespace
