// The four plan polygons of room floors (axis, middle, room, less main walls)
// on a storey of 50 rooms of 6000 x 4500 in a 10 x 5 grid of shared 240 walls
// (outer walls round the grid, inner walls between the rooms), each floor
// drawn on its walls' inner faces with a partition wall standing in it; and
// the twelve floor waterproofing original rules on the same floors. Each
// iteration builds the element objects afresh; the time is per room (per room
// and rule).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOIntf.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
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

}  // namespace

BENCHMARK_MAIN();
