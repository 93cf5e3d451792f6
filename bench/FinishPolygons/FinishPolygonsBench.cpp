// The four plan polygons of room floors (axis, middle, room, less main walls)
// on a storey of 50 rooms of 6000 x 4500 in a 10 x 5 grid of shared 240 walls
// (outer walls round the grid, inner walls between the rooms), each floor
// drawn on its walls' inner faces with a partition wall standing in it; and
// the twelve floor waterproofing original rules on the same floors, and their
// 51 deduction and addition rules against a door, a column, a slab hole and
// the partition wall of each room. Each iteration builds the element objects
// afresh; the time is per room (per room and rule).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "bench/Support/QTKBenchClock.h"
#include "tests/Support/FloorWaterProofRuleNames.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr int CColumns = 10;
constexpr int CRows = 5;
constexpr double CWidth = 6000.0;
constexpr double CDepth = 4500.0;
constexpr int CFloorIds = 10000;

std::string Wall(int id, double x0, double y0, double x1, double y1, bool outer, double thickness = 240,
                 bool partition = false)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 0, "props": {"Thickness": )" + std::to_string(thickness) +
           R"(, "BottomElev": 0, "TopElev": 3000, "InnerOuterFlag": )" + (outer ? "1" : "0") +
           (partition ? R"(, "Type": 254)" : "") + R"(}, "shape": {"kind": "line", "start": [)" + std::to_string(x0) +
           ", " + std::to_string(y0) + R"(], "end": [)" + std::to_string(x1) + ", " + std::to_string(y1) + "]}}";
}

std::string Storey()
{
    std::string elements;
    int id = 1;
    const auto add = [&](const std::string& element) { elements += (elements.empty() ? "" : ",") + element; };
    for (int j = 0; j <= CRows; ++j)
        for (int i = 0; i < CColumns; ++i)
            add(Wall(id++, i * CWidth, j * CDepth, (i + 1) * CWidth, j * CDepth, j == 0 || j == CRows));
    for (int i = 0; i <= CColumns; ++i)
        for (int j = 0; j < CRows; ++j)
            add(Wall(id++, i * CWidth, j * CDepth, i * CWidth, (j + 1) * CDepth, i == 0 || i == CColumns));
    for (int j = 0; j < CRows; ++j) {
        for (int i = 0; i < CColumns; ++i) {
            const double x0 = i * CWidth + 120, y0 = j * CDepth + 120;
            const double x1 = (i + 1) * CWidth - 120, y1 = (j + 1) * CDepth - 120;
            add(Wall(id++, x0 + 2880, y0, x0 + 2880, y0 + 1500, false, 120, true));
            add(R"({"id": )" + std::to_string(CFloorIds + j * CColumns + i) +
                R"(, "type": 33, "props": {"TopElev": 0, "Thickness": 30}, "shape": {"kind": "face", "outline": [[)" +
                std::to_string(x0) + ", " + std::to_string(y0) + "], [" + std::to_string(x1) + ", " +
                std::to_string(y0) + "], [" + std::to_string(x1) + ", " + std::to_string(y1) + "], [" +
                std::to_string(x0) + ", " + std::to_string(y1) + "]]}}");
        }
    }
    return "[" + elements + "]";
}

enum TBuilderKind { CAxis, CMiddle, CRoom, CLessMainWalls };

void BM_FloorPolygon(benchmark::State& state)
{
    const auto building = TTestBuilding::FromElements(Storey());
    const auto kind = static_cast<TBuilderKind>(state.range(0));
    std::size_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        building->Activate();  // fresh element objects: walls' middle lines and plans are built again
        std::vector<IRDXRecord*> floors;
        for (int k = 0; k < CColumns * CRows; ++k) {
            floors.push_back(building->Record(CFloorIds + k));
            GetCalcEDO(floors.back(), true);
        }
        state.ResumeTiming();
        for (IRDXRecord* floor : floors) {
            std::unique_ptr<TVRMMultiPolygon2d> polygon;
            switch (kind) {
                case CAxis:
                    polygon = BuildHorizonAxisPoly(floor, true, true, nullptr);
                    break;
                case CMiddle:
                    polygon = BuildHorizonMiddlePoly(floor, true, nullptr);
                    break;
                case CRoom:
                    polygon = BuildHorizonRoomPoly(floor, true, nullptr);
                    break;
                case CLessMainWalls:
                    polygon = BuildHorizonPolyDeductedMainWall(floor, true, true, true, nullptr,
                                                               MakeElementTypeSet({0, 1, 69}), true, nullptr);
                    break;
            }
            benchmark::DoNotOptimize(polygon->Area());
        }
        count += floors.size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(count));
}
BENCHMARK(BM_FloorPolygon)
    ->ArgName("axis,middle,room,less")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The twelve floor waterproofing original rules on each floor of the same
// storey, the floors waterproofed with up-turns of 300, 301, none and 300 and
// "VerticalWaterProofHeight" 300. The time is per floor and rule.
const char* const CWaterProofRules[] = {
    "TQTKFloorFinishWaterProofOriginalArea",
    "TQTKFloorFinishWaterProofOriginalAxisArea",
    "TQTKFloorFinishWaterProofOriginalMiddleArea",
    "TQTKFloorFinishWaterProofOriginalRoomArea",
    "TQTKFloorFinishWaterProofVerticalOriginalArea",
    "TQTKFloorFinishWaterProofVerticalOriginalAxisArea",
    "TQTKFloorFinishWaterProofVerticalOriginalMiddleArea",
    "TQTKFloorFinishWaterProofVerticalOriginalRoomArea",
    "TQTKFloorFinishWaterProofVerticalOriginalAreaAddtoHorizon",
    "TQTKFloorFinishWaterProofVerticalOriginalAxisAreaAddtoHorizon",
    "TQTKFloorFinishWaterProofVerticalOriginalMiddleAreaAddtoHorizon",
    "TQTKFloorFinishWaterProofVerticalOriginalRoomAreaAddtoHorizon",
};

std::string WaterProofedStorey()
{
    std::string storey = Storey();
    const std::string plain = R"("props": {"TopElev": 0, "Thickness": 30}, "shape": {"kind": "face", "outline": )";
    const std::string waterproofed =
        R"("props": {"TopElev": 0, "Thickness": 30, "NeedCalcWaterProof": 1}, "shape": {"kind": "face", "edges": [{"kind": "waterproof", "value": 300}, {"kind": "waterproof", "value": 301}, null, {"kind": "waterproof", "value": 300}], "outline": )";
    for (size_t at = storey.find(plain); at != std::string::npos; at = storey.find(plain, at + waterproofed.size()))
        storey.replace(at, plain.size(), waterproofed);
    const std::string settings =
        R"({"name": "QTKFloorFinishCalcSetting", "fields": [{"name": "ID", "type": "integer"},
             {"name": "VerticalWaterProofHeight", "type": "integer"}], "rows": [{"ID": 1, "VerticalWaterProofHeight": 300}]})";
    return R"({"project": {"Name": "waterproofed storey"},
      "databases": [{"name": "Business", "tables": []}, {"name": "NormCalcRule", "tables": [)" +
           settings + R"(]}],
      "floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.0}],
      "elements": )" +
           storey + "}";
}

void BM_FloorWaterProofRule(benchmark::State& state)
{
    const auto building = TTestBuilding::FromText(WaterProofedStorey());
    const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(CWaterProofRules[state.range(0)]));
    std::size_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        building->Activate();
        std::vector<IRDXRecord*> floors;
        for (int k = 0; k < CColumns * CRows; ++k) {
            floors.push_back(building->Record(CFloorIds + k));
            GetCalcEDO(floors.back(), true);
        }
        state.ResumeTiming();
        for (IRDXRecord* floor : floors)
            benchmark::DoNotOptimize(
                rule->Calculate(RecordRef(floor), RecordRef(), building->Business(), building->RuleSet()));
        count += floors.size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(count));
}
BENCHMARK(BM_FloorWaterProofRule)->DenseRange(0, 11)->Unit(benchmark::kMillisecond)->Iterations(3);

// The deduction and addition rules of floor waterproofing, each after the
// original rule of its quantity (measured on the polygon as drawn), against
// one neighbour of each room: a door 1000 x 2100 at the floor in its south
// wall, a free column 600 x 600 (the sheet's column rules), a column 400 x 400
// against the south wall (the up-turns' and the out-of-wall ones), a slab hole
// 600 x 500 in the slab under the storey and its partition wall. Only the rule's own call is timed: per room
// and rule.
constexpr int CDoorIds = 20000, CColumnIds = 30000, CWallColumnIds = 35000, CHoleIds = 50000, CSlabId = 40000;
// The rooms' partition walls follow the 115 outer and inner walls, one a room.
constexpr int CPartitionIds = (CRows + 1) * CColumns + (CColumns + 1) * CRows + 1;

std::string NeighbourStorey()
{
    std::string text = WaterProofedStorey();
    std::string more =
        R"({"id": )" + std::to_string(CSlabId) +
        R"(, "type": 19, "props": {"Thickness": 120, "TopElev": 0}, "shape": {"kind": "face", "outline": [[-120, -120], [60120, -120], [60120, 22620], [-120, 22620]]}})";
    for (int j = 0; j < CRows; ++j) {
        for (int i = 0; i < CColumns; ++i) {
            const int k = j * CColumns + i;
            const double x0 = i * CWidth + 120, y0 = j * CDepth + 120;
            const auto at = [](double x, double y) {
                return std::string("[").append(std::to_string(x)).append(", ").append(std::to_string(y)).append("]");
            };
            more +=
                R"(, {"id": )" + std::to_string(CDoorIds + k) + R"(, "type": 4, "parent": )" +
                std::to_string(j * CColumns + i + 1) +
                R"(, "props": {"OpeningWidth": 1000, "OpeningHeight": 2100, "AboveFloorHeight": 0, "FrameThickness": 60}, "shape": {"kind": "opening", "at": 1500}})";
            more +=
                R"(, {"id": )" + std::to_string(CColumnIds + k) +
                R"(, "type": 25, "props": {"SectionWidth": 600, "SectionHeight": 600, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "point", "insertPt": )" +
                at(x0 + 1500, y0 + 2000) + "}}";
            more +=
                R"(, {"id": )" + std::to_string(CWallColumnIds + k) +
                R"(, "type": 25, "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "point", "insertPt": )" +
                at(x0 + 4500, y0 + 80) + "}}";
            more += R"(, {"id": )" + std::to_string(CHoleIds + k) + R"(, "type": 24, "parent": )" +
                    std::to_string(CSlabId) + R"(, "props": {}, "shape": {"kind": "face", "outline": [)" +
                    at(x0 + 3500, y0 + 2500) + ", " + at(x0 + 4100, y0 + 2500) + ", " + at(x0 + 4100, y0 + 3000) +
                    ", " + at(x0 + 3500, y0 + 3000) + R"(], "elev": 0, "thickness": 120}})";
        }
    }
    text.insert(text.rfind(']'), "," + more);
    return text;
}

// The neighbour a rule is asked about, by what its name says it takes.
int NeighbourOf(const std::string& rule, int room)
{
    if (rule.find("SlabHole") != std::string::npos)
        return CHoleIds + room;
    if (rule.find("PointEdo") != std::string::npos)
        return CWallColumnIds + room;
    if (rule.find("Wall") != std::string::npos && rule.find("HoleSide") == std::string::npos &&
        rule.find("DoorOfHorizon") == std::string::npos && rule.find("3mmOfHorizon") == std::string::npos)
        return CPartitionIds + room;
    if (rule.find("Hole") != std::string::npos || rule.find("Door") != std::string::npos ||
        rule.find("Opening") != std::string::npos || rule.find("Alcove") != std::string::npos)
        return CDoorIds + room;
    if (rule.find("Fact") != std::string::npos || rule.find("AloneColumn") != std::string::npos)
        return CColumnIds + room;
    return CWallColumnIds + room;
}

// The original rule of the rule's quantity; the partition wall rules measure
// the up-turns less the main walls, which keep partition walls standing on them.
const char* OriginalOf(const std::string& rule)
{
    if (rule.find("PatitionWall") != std::string::npos)
        return rule.find("AddToHorizon") != std::string::npos
                   ? "TQTKFloorFinishWaterProofVerticalOriginalAreaAddtoHorizon"
                   : "TQTKFloorFinishWaterProofVerticalOriginalArea";
    if (rule.find("VerticalArea") != std::string::npos && rule.find("AddToHorizon") == std::string::npos)
        return "TQTKFloorFinishWaterProofVerticalOriginalAxisArea";
    if (rule.find("HorizonArea") != std::string::npos || rule.find("AddToHorizon") != std::string::npos)
        return "TQTKFloorFinishWaterProofVerticalOriginalAxisAreaAddtoHorizon";
    return "TQTKFloorFinishWaterProofOriginalAxisArea";
}

void BM_FloorWaterProofNeighbourRule(benchmark::State& state)
{
    const auto building = TTestBuilding::FromText(NeighbourStorey());
    const std::string name = CFloorWaterProofNeighbourRules[state.range(0)];
    const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name.c_str()));
    const auto original = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(OriginalOf(name)));
    std::size_t count = 0;
    double quantity = 0.0;
    for (auto _ : state) {
        building->Activate();
        double seconds = 0.0;
        for (int k = 0; k < CColumns * CRows; ++k) {
            const RecordRef floor(building->Record(CFloorIds + k));
            const RecordRef object(building->Record(NeighbourOf(name, k)));
            original->Calculate(floor, RecordRef(), building->Business(), building->RuleSet());
            // The neighbour's own geometry is built before the clock starts, as earlier items would have.
            GetCalcEDO(object.get(), true)->GetOriginalPolyhedronIntf();
            const auto from = std::chrono::steady_clock::now();
            quantity += rule->Calculate(floor, object, building->Business(), building->RuleSet());
            seconds += Seconds(from);
        }
        state.SetIterationTime(seconds);
        count += CColumns * CRows;
    }
    state.SetItemsProcessed(static_cast<int64_t>(count));
    // What a rule answers on average, to tell a rule at work from one that turns the neighbour down.
    state.counters["mm_per_room"] = count ? quantity / static_cast<double>(count) : 0.0;
}
BENCHMARK(BM_FloorWaterProofNeighbourRule)
    ->DenseRange(0, 50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
