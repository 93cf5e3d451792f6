// The floor area object (type 58): its solid over the storey, the polygons,
// area and method the area rules keep on it, and the clear space height
// above it (from the floor areas above, else from the slabs above), also
// with many threads asking at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKFloorAreaCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Support/TestBuilding.h"

namespace {

// std::to_string writes six decimals, so 2000 enters the JSON as 2000.000000 and anything finer
// than a millionth is rounded away.
std::string Num(double v)
{
    return std::to_string(v);
}

// A floor area over x0..x1, y0..y1 with its top at Top (on floor 1 unless said; 0: none).
std::string FloorArea(int id, double x0, double y0, double x1, double y1, double top, int floor = 1)
{
    // A floor of 0 leaves the "floor" entry out instead of writing a zero. The top value fills
    // TopElev, BottomElev and the level of the shape, so the element as described is flat and its
    // height has to come from the storey.
    return R"({"id": )" + std::to_string(id) + R"(, "type": 58, )" +
           (floor ? R"("floor": )" + std::to_string(floor) + ", " : std::string()) + R"("props": {"TopElev": )" +
           Num(top) + R"(, "BottomElev": )" + Num(top) + R"(}, "shape": {"kind": "face", "outline": [[)" + Num(x0) +
           ", " + Num(y0) + "], [" + Num(x1) + ", " + Num(y0) + "], [" + Num(x1) + ", " + Num(y1) + "], [" + Num(x0) +
           ", " + Num(y1) + R"(]], "elevation": {"kind": "level", "elev": )" + Num(top) + "}}}";
}

// A slab 100 thick with its top at the given level. It runs from y -1000 to 5000, past both sides
// of the 0..2000 floor area under it, so x0 and x1 alone decide how much of that it covers.
std::string Slab(int id, double x0, double x1, double top)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 19, "floor": 1, "props": {"Thickness": 100, "TopElev": )" +
           Num(top) + R"(}, "shape": {"kind": "face", "outline": [[)" + Num(x0) + ", -1000], [" + Num(x1) +
           ", -1000], [" + Num(x1) + ", 5000], [" + Num(x0) + R"(, 5000]], "elevation": {"kind": "level", "elev": )" +
           Num(top) + R"(}, "thickness": 100}})";
}

// Floors 1 (0, 3 m) and 2 (3 m, 3 m); settings "QTKFloorAreaCalcSettings"
// with the two methods (none when Untop is negative).
std::unique_ptr<TTestBuilding> Building(const std::string& elements, int untop = 1, int top = 0)
{
    // Left empty for a negative untop, which turns the table list below into a valid empty array;
    // top is then ignored.
    std::string settings;
    if (untop >= 0)
        settings = R"({"name": "QTKFloorAreaCalcSettings", "fields": [{"name": "ID", "type": "integer"},
            {"name": "UnTopFloorAreaGetFloorCalcSetting", "type": "integer"},
            {"name": "TopFloorAreaGetFloorCalcSetting", "type": "integer"}],
            "rows": [{"ID": 1, "UnTopFloorAreaGetFloorCalcSetting": )" +
                   std::to_string(untop) + R"(, "TopFloorAreaGetFloorCalcSetting": )" + std::to_string(top) + "}]}";
    // Floor elevations and heights are given in metres, while shapes and expected results are in
    // millimetres: the 3.0 of floor 2 shows up as 3000 in the tests.
    auto building = TTestBuilding::FromText(
        R"({"databases": [{"name": "Business", "tables": []}, {"name": "NormCalcRule", "tables": [)" + settings +
        R"(]}], "floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.0},
                       {"ID": 2, "Name": "F2", "StructuralElevation": 3.0, "Height": 3.0}],
        "elements": [)" +
        elements + "]}");
    building->Activate();
    return building;
}

Ref<IQTKFloorAreaCalcEDO> FloorAreaEdo(const TTestBuilding& building, int id)
{
    // The cast gives an empty reference if the element's calculator object has another type.
    // EXPECT is used because the ASSERT macros cannot return from a function that has a result, so
    // the reference is handed on even after a failure.
    Ref<IQTKFloorAreaCalcEDO> edo = RefCast<IQTKFloorAreaCalcEDO>(GetCalcEDO(building.Record(id), true));
    EXPECT_TRUE(edo) << "element " << id;
    return edo;
}

TVRMMultiPolygon2d Rect(double x0, double y0, double x1, double y1)
{
    TVRMMultiPolygon2d set;
    // The rectangle takes its centre and half its sizes: Rect(2000, 0, 3000, 2000) becomes centre
    // (2500, 1000) with halves 500 and 1000.
    set.Add(TVRMRectangle2d({(x0 + x1) / 2, (y0 + y1) / 2}, (x1 - x0) / 2, (y1 - y0) / 2));
    return set;
}

TEST(FloorAreaEDOTest, SolidOverTheStoreyAndAFloorAreaWithoutFloor)
{
    // Element 1 stands on floor 2, so its solid must span that storey, 3000 to 6000. Element 2 has
    // an outline but no floor to take heights from, and asking for its solid must throw.
    const auto building = Building(FloorArea(1, 0, 0, 2000, 3000, 0, 2) + ", " + FloorArea(2, 0, 0, 1000, 1000, 0, 0));
    const TVRMPolyhedron3d* solid = FloorAreaEdo(*building, 1)->GetOriginalPolyhedron();
    ASSERT_NE(solid, nullptr);
    EXPECT_NEAR(solid->GetBox().min.z, 3000, 1e-6);
    EXPECT_NEAR(solid->GetBox().max.z, 6000, 1e-6);
    EXPECT_NEAR(solid->GetVolume(), 2000.0 * 3000 * 3000, 1e-3);
    EXPECT_THROW(FloorAreaEdo(*building, 2)->GetOriginalPolyhedron(), EQTKShapeLacking);
}

TEST(FloorAreaEDOTest, AreaRulesKeepTheirPolygonsAreaAndMethodUntilClearQtyItems)
{
    const auto building = Building(FloorArea(1, 0, 0, 2000, 2000, 0));
    const Ref<IQTKFloorAreaCalcEDO> edo = FloorAreaEdo(*building, 1);
    // Without added polygons only the own outline is taken off.
    EXPECT_NEAR(edo->GetUncoveredPolygon(Rect(0, 0, 4000, 2000))->Area(), 2000.0 * 2000, 1e-3);
    // Adds the strip x 2000..3000 next to the own outline x 0..2000. Of a plan 4000 wide,
    // uncovered leaves 1000 (outline and strip off), unadded leaves 3000 (strip off).
    edo->AddAreaPolygon(std::make_unique<TVRMMultiPolygon2d>(Rect(2000, 0, 3000, 2000)));
    // The area is kept as set and not worked out from the polygons: the outline has 4e6 and the
    // added strip 2e6, yet 5e6 must come back.
    edo->SetArea(5e6);
    edo->SetAreaCalcMethod(1);
    EXPECT_NEAR(edo->GetUncoveredPolygon(Rect(0, 0, 4000, 2000))->Area(), 1000.0 * 2000, 1e-3);
    // The outline stays in what the added polygons leave.
    EXPECT_NEAR(edo->GetUnaddedPolygon(Rect(0, 0, 4000, 2000))->Area(), 3000.0 * 2000, 1e-3);
    EXPECT_EQ(edo->GetArea(), 5e6);
    EXPECT_EQ(edo->GetAreaCalcMethod(), 1);
    EXPECT_EQ(edo->GetTopElevMinusTwo(), -2.0);
    edo->ClearQtyItems();
    EXPECT_NEAR(edo->GetUncoveredPolygon(Rect(0, 0, 4000, 2000))->Area(), 2000.0 * 2000, 1e-3);
    EXPECT_EQ(edo->GetArea(), 0.0);
    EXPECT_EQ(edo->GetAreaCalcMethod(), 0);
}

// Added polygons apart from the plan asked about are passed over: what is left
// is, vertex for vertex, the plan less every added polygon in turn.
TEST(FloorAreaEDOTest, UnaddedPolygonLessEveryAddedPolygonItMeets)
{
    // The outline equals the plan asked about below, so a result that also took the outline off
    // would be empty.
    const auto building = Building(FloorArea(1, 0, 0, 4000, 2000, 0));
    const Ref<IQTKFloorAreaCalcEDO> edo = FloorAreaEdo(*building, 1);
    const TVRMMultiPolygon2d added[] = {
        Rect(10000, 0, 11000, 1000),     // apart, the first added
        Rect(3500, 500, 4500, 1500),     // over the right edge: 500 x 1000
        Rect(4000, 0, 5000, 2000),       // against the right edge
        Rect(-1000, -1000, -500, -500),  // apart
        Rect(1000, 1000, 1200, 1200),    // inside: a hole
        Rect(-300, 0, -0.5, 2000),       // half a millimetre off the left edge
    };
    std::unique_ptr<TVRMMultiPolygon2d> expected = Rect(0, 0, 4000, 2000).Clone();
    for (const TVRMMultiPolygon2d& polygon : added) {
        // The object takes ownership of what it is given, so it gets a copy and the original stays
        // usable for the subtraction that follows.
        edo->AddAreaPolygon(polygon.Clone());
        // Subtracts in the order of adding, the apart ones included, because the vertices are
        // compared exactly and another order could start or split the rings differently.
        expected = TVRMIntersectFunc2d::SyncSubPolygon(*expected, polygon);
    }
    const std::unique_ptr<TVRMMultiPolygon2d> rest = edo->GetUnaddedPolygon(Rect(0, 0, 4000, 2000));
    // 8,000,000 less 500,000 for the part over the right edge and 40,000 for the hole gives
    // 7,460,000; the other four take nothing off.
    EXPECT_NEAR(rest->Area(), 4000.0 * 2000 - 500.0 * 1000 - 200.0 * 200, 1e-3);
    ASSERT_EQ(rest->GetCount(), expected->GetCount());
    for (int i = 0; i < rest->GetCount(); ++i) {
        const auto& got = rest->GetItems(i).Vertices();
        const auto& want = expected->GetItems(i).Vertices();
        ASSERT_EQ(got.size(), want.size()) << "ring " << i;
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].pt.x, want[k].pt.x) << "ring " << i << " vertex " << k;
            EXPECT_EQ(got[k].pt.y, want[k].pt.y) << "ring " << i << " vertex " << k;
        }
    }
}

TEST(FloorAreaEDOTest, SpaceHeightFromTheFloorAreasAbove)
{
    // Floor area 1 (0..2000 square, top 0) under floor areas 2 and 3.
    struct Case {
        const char* name;
        std::string above;
        int untop, top;
        double height;
    };
    // The two settings number their methods the opposite way: with floor areas above, 1 picks the
    // higher and 2 the lower; with slabs above, 1 picks the lowest and 2 the highest. Slab heights
    // count from 2 below the floor area's top, hence 2500 - (0 - 2) = 2502, and the slab's
    // thickness is not taken off. The strip case overlaps by 100 x 1000, which is 0.1 m2.
    const Case cases[] = {
        {"100 higher does not count: the storey", FloorArea(2, 0, 0, 2000, 2000, 100), 1, 0, 3000},
        {"101 higher counts", FloorArea(2, 0, 0, 2000, 2000, 101), 1, 0, 101},
        {"a cover under 0.25 m2 does not count", FloorArea(2, 0, 0, 400, 400, 2000), 1, 0, 3000},
        {"two covers, method 1: the higher",
         FloorArea(2, 0, 0, 1000, 2000, 2000) + ", " + FloorArea(3, 1000, 0, 2000, 2000, 2800), 1, 0, 2800},
        {"two covers, method 2: the lower",
         FloorArea(2, 0, 0, 1000, 2000, 2000) + ", " + FloorArea(3, 1000, 0, 2000, 2000, 2800), 2, 0, 2000},
        {"a cover, method 0: the storey", FloorArea(2, 0, 0, 2000, 2000, 2000), 0, 0, 3000},
        {"one beside, one over: the one over",
         FloorArea(2, 3000, 0, 5000, 2000, 1500) + ", " + FloorArea(3, 0, 0, 2000, 2000, 2500), 1, 0, 2500},
        {"one over a strip of 0.1 m2 at the edge does not count", FloorArea(2, 1900, 0, 3000, 1000, 2000), 1, 0, 3000},
        {"no settings: the storey", FloorArea(2, 0, 0, 2000, 2000, 2000), -1, 0, 3000},
        {"top floor area, method 1: the lowest slab above",
         Slab(2, -500, 1000, 2500) + ", " + Slab(3, 1000, 2500, 2700), 1, 1, 2502},
        {"top floor area, method 2: the highest slab above",
         Slab(2, -500, 1000, 2500) + ", " + Slab(3, 1000, 2500, 2700), 1, 2, 2702},
        {"top floor area, nothing above: the storey", "", 1, 1, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building =
            Building(FloorArea(1, 0, 0, 2000, 2000, 0) + (c.above.empty() ? "" : ", " + c.above), c.untop, c.top);
        EXPECT_NEAR(FloorAreaEdo(*building, 1)->GetSpaceHeight(), c.height, 1e-6);
    }
    // Floor area 2 is a cover that counts, so the method is really looked up, and 3 is none of the
    // known ones.
    const auto building = Building(FloorArea(1, 0, 0, 2000, 2000, 0) + ", " + FloorArea(2, 0, 0, 2000, 2000, 2000), 3);
    EXPECT_THROW(FloorAreaEdo(*building, 1)->GetSpaceHeight(), EQTKAssertionFailed);
}

TEST(FloorAreaEDOTest, ManyThreadsPrepareAndAskAtOnce)
{
    // A stack of 16 floor areas 1000 apart: each one's space is 1000, the
    // top one's the storey (nothing above it).
    constexpr int CCount = 16;
    std::string elements;
    for (int i = 1; i <= CCount; ++i)
        elements += (i > 1 ? ", " : "") + FloorArea(i, 0, 0, 2000, 2000, 1000.0 * (CCount - i));
    // Method 2 takes the lowest cover, which is the next one up. With method 1 the bottom floor
    // area would measure to the top of the stack, 15000, instead of 1000.
    const auto building = Building(elements, 2, 0);
    std::vector<Ref<IQTKCalculatorEDO>> edos;
    // Fetched before the threads start; these references keep the objects alive while the threads
    // work through plain pointers.
    for (int i = 1; i <= CCount; ++i)
        edos.push_back(GetCalcEDO(building->Record(i), false));
    std::vector<std::thread> threads;
    // One slot per thread, so the counts need no lock.
    std::vector<int> wrong(16, 0);
    for (int t = 0; t < 16; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round)
                for (int i = 0; i < CCount; ++i) {
                    // Starting at index t spreads the threads over different elements, while each
                    // still visits all 16 in a round.
                    IQTKCalculatorEDO* edo = edos[static_cast<size_t>((i + t) % CCount)].get();
                    if (t < 8) {  // preparing and clearing
                        // Record ids start at 1, the vector at 0. Clearing right after preparing
                        // makes readers meet objects in changing states, and the height must come
                        // out right in each of them.
                        edo->Prepare(building->Record((i + t) % CCount + 1));
                        edo->ClearCalcCache();
                        edo->ClearQtyItems();
                    } else {  // reading
                        // Index 0 is id 1, the highest at 15000, so it gets the storey's 3000.
                        const double expected = (i + t) % CCount == 0 ? 3000.0 : 1000.0;
                        const double height =
                            RefCast<IQTKFloorAreaCalcEDO>(Ref<IQTKCalculatorEDO>(edo))->GetSpaceHeight();
                        if (height != expected)
                            ++wrong[static_cast<size_t>(t)];
                    }
                }
        });
    // Joined before the check, since the threads still use the local vectors and the counts are
    // complete only then.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(16, 0));
}

}  // namespace
