// Cost of one floor area's building area: a storey 40 x 40 m under 60 slabs
// (a grid of 10 x 6, each 4000 x 6667, 120 thick; the ten of the first row
// sloped, soffit 1300 to 2000 above the floor, the others flat at 3000), with
// 150 walls (200 thick, on the slab joints and 14 partitions), 100 columns
// (400 x 400, at the grid's nodes and in 23 cells) and 4 balconies of
// 3000 x 1200 outside the four sides. One floor area over the whole storey
// runs the clear-height area, then adds the four balconies and its columns,
// as the take-off's area item does. By hand: 1600 m², less half of the
// sloped row where no flat slab's cover reaches (40 x 6.566 / 2 = 131.32),
// plus the balconies' 4 x 3.6 and the outer halves and quarters of the 32
// columns on the edge (28 x 0.08 + 4 x 0.12 = 2.72): 1485.8 m²; the rules
// give 1485.37, the sloped covers taking the wall crossings on that edge too.
//
// "cold" times the first item on a fresh model (every element object, middle
// line and related list built inside it); "warm" the same item again on the
// same objects, as the next floor area item or a later take-off of the
// storey meets them. Reported per floor area, split into the clear-height
// area and the additions, with the area the rules give. On a loaded machine:
// cold 20.5-21.7 ms (18.3-19.4 of it the clear height), warm 6.5-7.0 ms.
//
// BM_FloorAreaColumnsOnEdge: one floor area, a strip 2 m deep, with N columns
// (400 x 400, 2 m apart) standing on its long edge, half outside: the column
// rule adds each column's outer half. The cost per column must not grow with
// the columns the floor area already took: 1,000 columns within a small
// factor of ten times 100, and 4,000 of four times 1,000.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr double CSize = 40000.0;
constexpr int CColumnsX = 10, CRowsY = 6;
constexpr double CSlabX = CSize / CColumnsX, CSlabY = CSize / CRowsY;

std::string N(double v)
{
    return std::to_string(v);
}

std::string Rect(double x0, double y0, double x1, double y1)
{
    return "[[" + N(x0) + ", " + N(y0) + "], [" + N(x1) + ", " + N(y0) + "], [" + N(x1) + ", " + N(y1) + "], [" +
           N(x0) + ", " + N(y1) + "]]";
}

std::string Slab(int id, double x, double y, bool sloped)
{
    const std::string elevation = sloped ? R"({"kind": "points", "points": [[0, 1420], [1, 2120], [2, 2120]]})"
                                         : R"({"kind": "level", "elev": 3000})";
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 19, "floor": 1, "props": {"Thickness": 120, "Material": "混凝土"}, "shape": {"kind": "face", "outline": )" +
           Rect(x, y, x + CSlabX, y + CSlabY) + R"(, "thickness": 120, "elevation": )" + elevation + "}}";
}

std::string Wall(int id, double x0, double y0, double x1, double y1)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 0, "floor": 1, "props": {"Thickness": 200, "AxisOffset": 100, "BottomElev": 0, "TopElev": 3000, "Material": "砖"}, "shape": {"kind": "line", "start": [)" +
           N(x0) + ", " + N(y0) + R"(], "end": [)" + N(x1) + ", " + N(y1) + "]}}";
}

std::string Column(int id, double x, double y)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 25, "floor": 1, "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": 0, "TopElev": 3000, "Material": "混凝土"}, "shape": {"kind": "point", "insertPt": [)" +
           N(x) + ", " + N(y) + "]}}";
}

// A balcony at the floor and its slab (Id + 100), which gives its plan.
std::string Balcony(int id, double x, double y, double sx, double sy)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 10, "floor": 1, "shape": {"kind": "point", "insertPt": [)" +
           N(x) + ", " + N(y) + R"(], "size": [)" + N(sx) + ", " + N(sy) + R"(], "bottom": -120, "top": 0}}, {"id": )" +
           std::to_string(id + 100) + R"(, "type": 19, "floor": 1, "owner": )" + std::to_string(id) +
           R"(, "props": {"CompositeEDOPID": )" + std::to_string(id) +
           R"(, "TopElev": 0, "Thickness": 120, "Material": "混凝土"}, "shape": {"kind": "face", "outline": )" +
           Rect(x - sx / 2, y - sy / 2, x + sx / 2, y + sy / 2) + "}}";
}

std::string Model()
{
    std::string s =
        R"([{"id": 1, "type": 58, "floor": 1, "props": {"TopElev": 0, "BottomElev": 0}, "shape": {"kind": "face", "outline": )" +
        Rect(0, 0, CSize, CSize) + R"(, "elevation": {"kind": "level", "elev": 0}}})";
    int id = 100;
    for (int i = 0; i < CColumnsX; ++i)
        for (int j = 0; j < CRowsY; ++j)
            s.append(",").append(Slab(++id, i * CSlabX, j * CSlabY, j == 0));
    id = 1000;
    int walls = 0;
    for (int i = 0; i <= CColumnsX; ++i)
        for (int j = 0; j < CRowsY; ++j, ++walls)
            s.append(",").append(Wall(++id, i * CSlabX, j * CSlabY, i * CSlabX, (j + 1) * CSlabY));
    for (int j = 0; j <= CRowsY; ++j)
        for (int i = 0; i < CColumnsX; ++i, ++walls)
            s.append(",").append(Wall(++id, i * CSlabX, j * CSlabY, (i + 1) * CSlabX, j * CSlabY));
    // Partitions across the middle of cells of the second and third rows.
    for (int k = 0; walls < 150; ++k, ++walls) {
        const double x = (k % CColumnsX) * CSlabX, y = (1 + k / CColumnsX + 0.5) * CSlabY;
        s.append(",").append(Wall(++id, x, y, x + CSlabX, y));
    }
    id = 2000;
    int columns = 0;
    for (int i = 0; i <= CColumnsX; ++i)
        for (int j = 0; j <= CRowsY; ++j, ++columns)
            s.append(",").append(Column(++id, i * CSlabX, j * CSlabY));
    for (int k = 0; columns < 100; ++k, ++columns)
        s.append(",").append(Column(++id, (k % CColumnsX + 0.5) * CSlabX, (k / CColumnsX + 2.5) * CSlabY));
    s.append(",").append(Balcony(3001, CSize / 2, -600, 3000, 1200));
    s.append(",").append(Balcony(3002, CSize / 2, CSize + 600, 3000, 1200));
    s.append(",").append(Balcony(3003, -600, CSize / 2, 1200, 3000));
    s.append(",").append(Balcony(3004, CSize + 600, CSize / 2, 1200, 3000));
    return s + "]";
}

double Rule(const char* name, IRDXRecord* subject, IRDXRecord* object = nullptr)
{
    const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
    return rule->Calculate(RecordRef(subject), RecordRef(object), GBusiness(), GCalculatorSetting());
}

struct TItemTimes {
    double clearHeight = 0.0, additions = 0.0;
};

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The area item: clear-height area, balconies, columns; the building area.
double AreaItem(const TTestBuilding& building, TItemTimes& times)
{
    IRDXRecord* floorArea = building.Record(1);
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(floorArea, true);
    edo->ClearQtyItems();
    auto start = std::chrono::steady_clock::now();
    double area = Rule("TQTKFloorAreaCalcAreaCalcMethod1", floorArea);
    times.clearHeight += Since(start);
    start = std::chrono::steady_clock::now();
    for (int id = 3001; id <= 3004; ++id)
        area += Rule("TQTKFloorAreaAddBalconyArea", floorArea, building.Record(id));
    area += Rule("TQTKFloorAreaAddColumnArea", floorArea);
    times.additions += Since(start);
    edo->FreeCalcCache();
    return area;
}

void BM_FloorAreaClearHeightAndAdditions(benchmark::State& state)
{
    const std::string model = Model();
    TItemTimes cold, warm;
    double area = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TTestBuilding> building = TTestBuilding::FromElements(model);
        building->Activate();
        state.ResumeTiming();
        area = AreaItem(*building, cold);
        if (AreaItem(*building, warm) != area)
            state.SkipWithError("the second item gave another area");
        state.PauseTiming();
        building.reset();
        state.ResumeTiming();
    }
    const double ms = 1e3 / static_cast<double>(state.iterations());
    state.counters["cold_ms_per_floor_area"] = (cold.clearHeight + cold.additions) * ms;
    state.counters["cold_clear_height_ms"] = cold.clearHeight * ms;
    state.counters["cold_additions_ms"] = cold.additions * ms;
    state.counters["warm_ms_per_floor_area"] = (warm.clearHeight + warm.additions) * ms;
    state.counters["warm_clear_height_ms"] = warm.clearHeight * ms;
    state.counters["warm_additions_ms"] = warm.additions * ms;
    state.counters["building_area_m2"] = area / 1e6;
}
BENCHMARK(BM_FloorAreaClearHeightAndAdditions)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr double CColumnPitch = 2000.0;

std::string ColumnsOnEdgeModel(int columns)
{
    const double length = columns * CColumnPitch;
    std::string s =
        R"([{"id": 1, "type": 58, "floor": 1, "props": {"TopElev": 0, "BottomElev": 0}, "shape": {"kind": "face", "outline": )" +
        Rect(0, 0, length, 2000) + R"(, "elevation": {"kind": "level", "elev": 0}}})";
    for (int i = 0; i < columns; ++i)
        s.append(",").append(Column(100 + i, (i + 0.5) * CColumnPitch, 0));
    return s + "]";
}

void BM_FloorAreaColumnsOnEdge(benchmark::State& state)
{
    const int columns = static_cast<int>(state.range(0));
    const std::string model = ColumnsOnEdgeModel(columns);
    double area = 0.0, cpu = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TTestBuilding> building = TTestBuilding::FromElements(model);
        building->Activate();
        IRDXRecord* floorArea = building->Record(1);
        // The related lists are built before the clock runs: the rule's own cost is timed.
        GetCalcEDO(floorArea, true)->GetRelatedCount();
        state.ResumeTiming();
        const double start = ThreadCpuSeconds();
        area = Rule("TQTKFloorAreaAddColumnArea", floorArea);
        cpu += ThreadCpuSeconds() - start;
        state.PauseTiming();
        building.reset();
        state.ResumeTiming();
    }
    // CPU time of the thread: a figure a busy machine does not move much.
    state.counters["cpu_us_per_column"] = cpu * 1e6 / static_cast<double>(state.iterations()) / columns;
    state.counters["added_m2"] = area / 1e6;
    if (std::abs(area - columns * 400.0 * 200.0) > 1e-3 * columns)
        state.SkipWithError("the columns' outer halves were not added");
}
BENCHMARK(BM_FloorAreaColumnsOnEdge)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
