// The external-wall information the host builds for each floor from its
// external walls' axes, and the building outline the rules grow from it
// (every wall 240 thick; the outline lies on the walls' outer faces).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKExternalWallSides.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Host/ElementModel/QTKFloorExternalWalls.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "tests/Support/TestBuilding.h"

namespace {

// A wall of storey 1 along its axis from (x0, y0) to (x1, y1); Extra adds
// shape members (an arc) and Props replaces the default properties' tail.
std::string Wall(int id, double x0, double y0, double x1, double y1, int axisOffset = 120, int innerOuter = 1,
                 const std::string& extra = "")
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 0, "floor": 1, "props": {"Thickness": 240, "AxisOffset": )" + std::to_string(axisOffset) +
           R"(, "BottomElev": 0, "TopElev": 3000, "InnerOuterFlag": )" + std::to_string(innerOuter) +
           R"(}, "shape": {"kind": "line", "start": [)" + std::to_string(x0) + ", " + std::to_string(y0) +
           "], \"end\": [" + std::to_string(x1) + ", " + std::to_string(y1) + "]" + extra + "}}";
}

std::string Elements(const std::vector<std::string>& walls)
{
    std::string text = "[";
    for (size_t i = 0; i < walls.size(); ++i)
        text += (i ? ", " : "") + walls[i];
    return text + "]";
}

// The square [0, 6000]^2 of walls 1 to 4 run counter-clockwise, the east wall as given.
std::vector<std::string> Square(const std::string& east)
{
    return {Wall(1, 0, 0, 6000, 0), east, Wall(3, 6000, 6000, 0, 6000), Wall(4, 0, 6000, 0, 0)};
}

struct TRingExpect {
    std::vector<int> wallIds;  // of the edges, in ring order
    bool hole = false;
};

struct TFloorCase {
    const char* name;
    std::vector<std::string> walls;
    std::vector<TRingExpect> rings;  // empty: no information
    double outlineArea = 0.0;        // of the outline on the outer faces
    bool warned = false;
};

// The area of the region below the circle (centre c, radius r) over
// |x - c.x| <= a and above the centre's y.
double CircleCap(double r, double a)
{
    return a * std::sqrt(r * r - a * a) + r * r * std::asin(a / r);
}

TEST(FloorExternalWalls, LoopsOfTheExternalWallAxes)
{
    const std::string arc = R"(, "radius": 5000, "arcKind": 1)";
    const std::vector<TFloorCase> cases = {
        {"L-shaped plan: one ring of six edges; wall 6 is drawn against the loop",
         {Wall(1, 0, 0, 6000, 0), Wall(2, 6000, 0, 6000, 3000), Wall(3, 6000, 3000, 3000, 3000),
          Wall(4, 3000, 3000, 3000, 6000), Wall(5, 3000, 6000, 0, 6000), Wall(6, 0, 0, 0, 6000)},
         {{{1, 2, 3, 4, 5, 6}}},
         6240.0 * 3240 + 3240.0 * 3000},
        // The courtyard walls run counter-clockwise with their left (courtyard) faces 40 from the axis:
        // the hole moves 40 into the courtyard, the outer ring 120 out.
        {"courtyard: an outer ring and a hole",
         {Wall(1, 0, 0, 12000, 0), Wall(2, 12000, 0, 12000, 12000), Wall(3, 12000, 12000, 0, 12000),
          Wall(4, 0, 12000, 0, 0), Wall(5, 4000, 4000, 8000, 4000, 40), Wall(6, 8000, 4000, 8000, 8000, 40),
          Wall(7, 8000, 8000, 4000, 8000, 40), Wall(8, 4000, 8000, 4000, 4000, 40)},
         {{{1, 2, 3, 4}}, {{8, 7, 6, 5}, true}},
         12240.0 * 12240 - 3920.0 * 3920},
        // North wall an arc of radius 5000 (centre (3000, 2000)) bulging out; its outer face has radius 5120.
        {"arc wall in the loop",
         {Wall(1, 0, 0, 6000, 0), Wall(2, 6000, 0, 6000, 6000), Wall(3, 6000, 6000, 0, 6000, 120, 1, arc),
          Wall(4, 0, 6000, 0, 0)},
         {{{1, 2, 3, 4}}},
         6240.0 * 2120 + CircleCap(5120, 3120)},
        // East wall drawn along the loop, its right face 40 from its axis ...
        {"east wall along the loop", Square(Wall(2, 6000, 0, 6000, 6000, 200)), {{{1, 2, 3, 4}}}, 6160.0 * 6240},
        // ... or against it, its left face 40 from its axis: the same outer face.
        {"east wall against the loop", Square(Wall(2, 6000, 6000, 6000, 0, 40)), {{{1, 2, 3, 4}}}, 6160.0 * 6240},
        {"open loop: no information, a warning",
         {Wall(1, 0, 0, 6000, 0), Wall(2, 6000, 0, 6000, 6000), Wall(3, 6000, 6000, 0, 6000)},
         {},
         0.0,
         true},
        {"inner walls only: no information, no warning",
         {Wall(1, 0, 0, 6000, 0, 120, 0), Wall(2, 6000, 0, 6000, 6000, 120, 0), Wall(3, 6000, 6000, 0, 6000, 120, 0),
          Wall(4, 0, 6000, 0, 0, 120, 0)},
         {}},
    };
    for (const TFloorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = TTestBuilding::FromElements(Elements(c.walls));
        std::vector<std::string> warnings;
        const auto infos = BuildFloorExternalInfos(*building->Model(),
                                                   [&](std::string_view message) { warnings.emplace_back(message); });
        if (c.warned)
            EXPECT_EQ(warnings, std::vector<std::string>{"floor F1: the external walls close no loop (walls 1, 2, 3); "
                                                         "rules that need the building outline use their fallbacks"});
        else
            EXPECT_TRUE(warnings.empty());
        TQTKCalculationScopeOptions options;
        options.session.externalWallInfos = infos;
        building->Activate(std::move(options));
        // An open loop is known as one: the storey's information holds no ring.
        EXPECT_EQ(infos->GetWallInfo(1) != nullptr, !c.rings.empty() || c.warned);
        const TQTKFloorExternalInfo* info = GetStoreyExternalWallInfo(1);
        ASSERT_EQ(info != nullptr, !c.rings.empty());
        const auto outline = BuildFloorExternalWallOutline(1);
        if (!info) {
            EXPECT_TRUE(outline->IsEmpty());
            continue;
        }
        ASSERT_EQ(info->outline.GetCount(), static_cast<int>(c.rings.size()));
        ASSERT_EQ(info->ringEdges.size(), c.rings.size());
        for (size_t r = 0; r < c.rings.size(); ++r) {
            const TVRMPolygon2d& ring = info->outline.GetItems(static_cast<int>(r));
            EXPECT_EQ(ring.IsHole(), c.rings[r].hole) << "ring " << r;
            std::vector<int> ids;
            for (const TQTKExternalEdgeInfo& edge : info->ringEdges[r])
                ids.push_back(edge.wallId);
            EXPECT_EQ(ids, c.rings[r].wallIds) << "ring " << r;
            EXPECT_EQ(ring.GetEdgeCount(), static_cast<int>(ids.size())) << "ring " << r;
        }
        EXPECT_NEAR(outline->Area(), c.outlineArea, 1.0);
    }
}

// The floors are searched side by side: on several threads the same loops, and the warnings of the
// floors whose walls close none in floor order.
TEST(FloorExternalWalls, FloorsSearchedOnSeveralThreadsAsOnOne)
{
    // Eight storeys of squares of their own size; the walls of storeys 3 and 6 leave theirs open.
    std::string floors, walls;
    for (int floor = 1; floor <= 8; ++floor) {
        const std::string f = std::to_string(floor);
        floors += (floor > 1 ? ", " : "") + std::string(R"({"ID": )") + f + R"(, "Name": "F)" + f +
                  R"(", "StructuralElevation": 0.0, "Height": 3.0})";
        std::vector<std::string> square = Square(Wall(2, 6000, 0, 6000, 6000));
        if (floor == 3 || floor == 6)
            square.pop_back();
        for (size_t k = 0; k < square.size(); ++k) {
            std::string wall = square[k];
            wall.replace(wall.find(R"("id": )") + 6, 1, std::to_string(floor * 10 + static_cast<int>(k)));
            wall.replace(wall.find(R"("floor": 1)") + 9, 1, f);
            walls += (walls.empty() ? "" : ", ") + wall;
        }
    }
    const auto building = TTestBuilding::FromText(R"({"floors": [)" + floors + R"(], "elements": [)" + walls + "]}");
    // What a search gives: per storey its loops' walls, then the warnings.
    const auto search = [&](size_t threads) {
        std::string got;
        const auto infos = BuildFloorExternalInfos(
            *building->Model(), [&](std::string_view message) { got += std::string(message) + "\n"; }, threads);
        for (int floor = 1; floor <= 8; ++floor) {
            got += std::to_string(floor) + ":";
            if (const TQTKFloorExternalInfo* info = infos->GetWallInfo(floor))
                for (const auto& ring : info->ringEdges)
                    for (const TQTKExternalEdgeInfo& edge : ring)
                        got += " " + std::to_string(edge.wallId);
            got += "\n";
        }
        return got;
    };
    const std::string one = search(1);
    EXPECT_NE(one.find("floor F3: the external walls close no loop"), std::string::npos) << one;
    EXPECT_LT(one.find("floor F3:"), one.find("floor F6:")) << one;
    EXPECT_NE(one.find("8: 80 81 82 83\n"), std::string::npos) << one;
    for (const size_t threads : {2, 4})
        EXPECT_EQ(search(threads), one) << threads << " threads";
}

// Arc walls give arc edges; a wall drawn against the loop carries the flag.
TEST(FloorExternalWalls, ArcEdgesAndFlagsOfWallsAgainstTheLoop)
{
    const auto building = TTestBuilding::FromElements(
        Elements({Wall(1, 0, 0, 6000, 0), Wall(2, 6000, 0, 6000, 6000),
                  Wall(3, 0, 6000, 6000, 6000, 120, 1, R"(, "radius": 5000, "arcKind": 2)"), Wall(4, 0, 6000, 0, 0)}));
    const auto infos = BuildFloorExternalInfos(*building->Model());
    const TQTKFloorExternalInfo* info = infos->GetWallInfo(1);
    ASSERT_NE(info, nullptr);
    const TVRMPolygon2d& ring = info->outline.GetItems(0);
    ASSERT_EQ(ring.GetEdgeCount(), 4);
    std::vector<bool> flags, arcs;
    for (int i = 0; i < 4; ++i) {
        flags.push_back(info->ringEdges[0][i].flag);
        arcs.push_back(ring.GetEdge(i).IsArc());
    }
    EXPECT_EQ(flags, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(arcs, (std::vector<bool>{false, false, true, false}));
    // The clockwise arc from west to east bulges north as the loop's counter-clockwise one did.
    EXPECT_NEAR(ring.GetEdge(2).MiddlePoint().y, 7000, 1e-6);
}

// The sample building: on each storey the external walls Q1 (the inner wall
// Q2 is not one) close one ring on their axes, [0, 9000] x [0, 6000], one edge
// per wall; their outer faces are 120 out, so the building outline is
// [-120, 9120] x [-120, 6120]. The foundation storey has no walls.
TEST(FloorExternalWalls, TheSampleBuilding)
{
    const auto building = TTestBuilding::FromFile("../../examples/building.json");
    std::vector<std::string> warnings;
    const auto infos =
        BuildFloorExternalInfos(*building->Model(), [&](std::string_view message) { warnings.emplace_back(message); });
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(infos->GetCount(), 2);
    EXPECT_EQ(infos->GetWallInfo(3), nullptr);
    TQTKCalculationScopeOptions options;
    options.session.externalWallInfos = infos;
    building->Activate(std::move(options));
    for (int floor : {1, 2}) {
        SCOPED_TRACE("floor " + std::to_string(floor));
        const TQTKFloorExternalInfo* info = infos->GetWallInfo(floor);
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->outline.GetCount(), 1);
        const int base = floor * 1000;
        // Counter-clockwise from the origin: the south walls, the east wall,
        // the north walls and the west wall (these three drawn the other way).
        std::vector<int> ids;
        std::vector<bool> flags;
        for (const TQTKExternalEdgeInfo& edge : info->ringEdges[0])
            ids.push_back(edge.wallId), flags.push_back(edge.flag);
        EXPECT_EQ(ids, (std::vector<int>{base + 14, base + 15, base + 20, base + 17, base + 16, base + 18}));
        EXPECT_EQ(flags, (std::vector<bool>{false, false, false, true, true, true}));
        EXPECT_NEAR(info->outline.Area(), 9000.0 * 6000, 1e-3);
        const auto outline = BuildFloorExternalWallOutline(floor);
        EXPECT_NEAR(outline->Area(), 9240.0 * 6240, 1e-3);
        EXPECT_NEAR(outline->Box().min.x, -120, 1e-6);
        EXPECT_NEAR(outline->Box().max.y, 6120, 1e-6);
    }
}

// The sides of the sample's walls come out the same whether the walls named
// by the loops are made ready first on four threads or one by one as their
// sides are set, and whether every element's related list is made before the
// sides or after them: each wall is handed out once, every wall of the sample
// (external or not) ends with the same sides set and external, and every
// element with the same related list.
TEST(FloorExternalWalls, SidesAreTheSameWhenTheWallsAreMadeReadyOnThreads)
{
    struct TSides {
        bool leftSet, rightSet, leftExternal, rightExternal;
        bool operator==(const TSides&) const = default;
    };
    const auto sides = [](const TQTKForEachIndex& forEach, std::vector<int>* handedOut, bool listsFirst,
                          std::vector<std::vector<int>>* lists) {
        const auto building = TTestBuilding::FromFile("../../examples/building.json");
        TQTKCalculationScopeOptions options;
        options.session.externalWallInfos = BuildFloorExternalInfos(*building->Model());
        options.session.multiThread = true;
        building->Activate(std::move(options));
        const int count = building->Model()->GetElementCount();
        const auto makeLists = [&] {
            for (int i = 0; i < count; ++i) {
                std::vector<int> ids;
                try {
                    const Ref<IQTKCalculatorEDO> edo = GetOrCreateCalcEDO(building->Model()->GetElement(i), true);
                    for (int k = 0; k < edo->GetRelatedCount(); ++k)
                        ids.push_back(edo->GetRelated(k)->GetID());
                } catch (const std::exception&) {
                    ids = {-1};  // an element whose object cannot be made
                }
                lists->push_back(std::move(ids));
            }
        };
        if (listsFirst)
            makeLists();
        SetExternalWallSides(*building->Model(), forEach ? [&](size_t count, const std::function<void(size_t)>& work) {
            handedOut->push_back(static_cast<int>(count));
            forEach(count, work);
        } : TQTKForEachIndex());
        if (!listsFirst)
            makeLists();
        std::vector<std::pair<int, TSides>> result;
        for (int i = 0; i < count; ++i) {
            IQTKElementDrawObj* drawObj = building->Model()->GetElement(i);
            if (drawObj->GetElementTypeID() != 0)
                continue;
            const auto wall = RefCast<IQTKCustomWallCalcEDO>(GetOrCreateCalcEDO(drawObj, true));
            result.push_back({drawObj->GetIndexKey(),
                              {wall->IsLeftSideSet(), wall->IsRightSideSet(), wall->IsLeftSideExternal(),
                               wall->IsRightSideExternal()}});
        }
        return result;
    };
    const auto onThreads = [](size_t count, const std::function<void(size_t)>& work) {
        std::atomic<size_t> next{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (size_t i = next++; i < count; i = next++)
                    work(i);
            });
        for (std::thread& thread : threads)
            thread.join();
    };
    std::vector<std::vector<int>> serialLists;
    const auto serial = sides({}, nullptr, false, &serialLists);
    int external = 0;
    for (const auto& [key, wall] : serial)
        external += wall.leftExternal || wall.rightExternal;
    EXPECT_EQ(external, 12);
    for (const bool listsFirst : {false, true}) {
        SCOPED_TRACE(listsFirst ? "lists first" : "sides first");
        std::vector<int> handedOut;
        std::vector<std::vector<int>> lists;
        const auto prepared = sides(onThreads, &handedOut, listsFirst, &lists);
        // Six walls on each of the two storeys with walls.
        EXPECT_EQ(handedOut, std::vector<int>{12});
        EXPECT_EQ(lists, serialLists);
        ASSERT_EQ(prepared.size(), serial.size());
        for (size_t i = 0; i < serial.size(); ++i) {
            SCOPED_TRACE(serial[i].first);
            EXPECT_EQ(prepared[i].first, serial[i].first);
            EXPECT_TRUE(prepared[i].second == serial[i].second);
        }
    }
}

}  // namespace
