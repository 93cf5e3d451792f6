// Cost of backfills. 20 pit backfills 2000 x 2000 filled 2500 deep with a 300
// working face and slopes of 1 : 0.33, each in five layer units of 500.
//
// BM_PitBackfillLayers: per backfill on one core, its object (with the
// relation solid), the settings update, the sloped solid and the five units'
// layers of it.
//
// BM_PitBackfillUnitVolume: per unit on one core, the volume rule of one
// unit 2500 deep (one unit per backfill) with ten 300 x 300 columns standing
// through it: the unit's layer, the rooms of the storeys it reaches (a room
// walled off beside the backfills, its solids made once per session) and the
// ten members taken off the sloped solid.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthBackfillCalcEDO.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "bench/Support/QTKBenchClock.h"
#include "tests/Support/TestBuilding.h"

namespace {

// The id arithmetic in Model and in both benchmarks relies on this count staying below 1001:
// backfills take ids 1 to CBackfills, and everything else is numbered from 1001 up.
constexpr int CBackfills = 20;
// With units of 500 each, five fill the depth of 2500 exactly; changing the count alone would
// leave the stack of layers short of the pit or beyond it.
constexpr int CUnits = 5;
constexpr int CColumns = 10;

std::string N(double v)
{
    return std::to_string(v);
}

// Column of a grid five wide with a pitch of 10000: i = 7 gives X = 20000 and, by the integer
// division in Y, 10000. A working face of 300 and a slope of 0.33 over 2500 widen a pit to about
// 2125 each side of its centre, so neighbours stay apart.
double X(int i)
{
    return (i % 5) * 10000.0;
}

double Y(int i)
{
    return (i / 5) * 10000.0;
}

// Written without a leading comma, unlike Unit, Column and Wall, which begin with one and so can
// only follow another element. Model puts the separator before each backfill but the first.
std::string Backfill(int id, double x, double y)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 45, "floor": 3, "props": {"BottomElev": -2500,
        "TopElev": 0, "WorkingFaceWidth": 300, "SlopeFactor": 0.33}, "shape": {"kind": "point", "insertPt": [)" +
           N(x) + ", " + N(y) + R"(], "size": [2000, 2000], "bottom": -2500, "top": 0}})";
}

// The shape gives no bottom or top; the unit carries its Depth and the id of its backfill as
// parent.
std::string Unit(int id, int parent, double x, double y, double depth)
{
    return R"(, {"id": )" + std::to_string(id) + R"(, "type": 89, "floor": 3, "parent": )" + std::to_string(parent) +
           R"(, "props": {"Depth": )" + N(depth) + R"(}, "shape": {"kind": "point", "insertPt": [)" + N(x) + ", " +
           N(y) + R"(], "size": [2000, 2000]}})";
}

std::string Column(int id, double x, double y)
{
    return R"(, {"id": )" + std::to_string(id) + R"(, "type": 25, "floor": 3, "props": {"SectionWidth": 300,
        "SectionHeight": 300, "BottomElev": -2500, "TopElev": 0}, "shape": {"kind": "point", "insertPt": [)" +
           N(x) + ", " + N(y) + "]}}";
}

std::string Wall(int id, double x0, double y0, double x1, double y1)
{
    return R"(, {"id": )" + std::to_string(id) + R"(, "type": 0, "floor": 3, "props": {"Thickness": 240,
        "AxisOffset": 120, "BottomElev": -2500, "TopElev": 0}, "shape": {"kind": "line", "start": [)" +
           N(x0) + ", " + N(y0) + "], \"end\": [" + N(x1) + ", " + N(y1) + "]}}";
}

// Layered: five units per backfill; else one unit and ten columns each, and a walled room.
std::string Model(bool layered)
{
    std::string elements;
    // Incremented before each use, so the first unit is 1001. Layered, unit u of backfill i gets
    // 1001 + 5 i + u; otherwise backfill i takes eleven ids, its unit 1001 + 11 i and then its ten
    // columns. The benchmarks work out the same ids by themselves, so a change of order here must
    // be made there too.
    int id = 1000;
    for (int i = 0; i < CBackfills; ++i) {
        const int backfill = i + 1;
        elements += (i ? ", " : "") + Backfill(backfill, X(i), Y(i));
        if (layered) {
            for (int u = 0; u < CUnits; ++u)
                elements += Unit(++id, backfill, X(i), Y(i), 500);
            continue;
        }
        elements += Unit(++id, backfill, X(i), Y(i), 2500);
        // Two rows of five: offsets -1000 to 1000 in x, and -500 or 500 in y, about the backfill's
        // insertion point.
        for (int c = 0; c < CColumns; ++c)
            elements += Column(++id, X(i) - 1000 + (c % 5) * 500, Y(i) - 500 + (c / 5) * 1000);
    }
    if (!layered) {
        // The four walls run end to end round a closed 6000 x 4000 rectangle, x from -10000 to
        // -4000 and y from -10000 to -6000, clear of the first pit at the origin.
        const double x0 = -10000, y0 = -10000;
        elements += Wall(++id, x0, y0, x0 + 6000, y0);
        elements += Wall(++id, x0 + 6000, y0, x0 + 6000, y0 + 4000);
        elements += Wall(++id, x0 + 6000, y0 + 4000, x0, y0 + 4000);
        elements += Wall(++id, x0, y0 + 4000, x0, y0);
    }
    // Floor elevations and heights are in metres, element elevations in millimetres: -2.5 here is
    // the -2500 of the elements, all of which stand on floor 3.
    return R"({"project": {"Name": "p"}, "floors": [{"ID": 3, "Name": "F0", "StructuralElevation": -2.5,
        "Height": 2.5, "RegionID": 1, "StartFloorNo": 0}, {"ID": 1, "Name": "F1", "StructuralElevation": 0,
        "Height": 3.0, "RegionID": 1, "StartFloorNo": 1}],
        "databases": [{"name": "NormCalcRule", "tables": [{"name": "QTKEarthworkBackfillCalcSetting", "fields": [
          {"name": "PitEarthBackfillWorkingFaceCalcMethod", "type": "integer"},
          {"name": "PitEarthBackfillSlopeCalcMethod", "type": "integer"}],
          "rows": [{"PitEarthBackfillWorkingFaceCalcMethod": 1, "PitEarthBackfillSlopeCalcMethod": 1}]}]}],
        "elements": [)" +
           elements + "]}";
}

void BM_PitBackfillLayers(benchmark::State& state)
{
    const std::string model = Model(true);
    double seconds = 0, volume = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TTestBuilding> building = TTestBuilding::FromText(model);
        building->Activate();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        // Follows the numbering of Model(true), five units in a row for each backfill.
        int unit = 1000;
        for (int i = 0; i < CBackfills; ++i) {
            const Ref<TQTKEarthBackfillCalcEDO> backfill =
                RefCast<TQTKEarthBackfillCalcEDO>(GetCalcEDO(building->Record(i + 1), true));
            // Comes before the solid is asked for, and the units come last, because their layers
            // are cut from the backfill's sloped solid.
            backfill->UpdateByCalcSetting();
            benchmark::DoNotOptimize(backfill->GetFactSolid());
            for (int u = 0; u < CUnits; ++u) {
                const Ref<TQTKEarthBackfillUnitCalcEDO> layer =
                    RefCast<TQTKEarthBackfillUnitCalcEDO>(GetCalcEDO(building->Record(++unit), true));
                volume += layer->GetFactSolid()->GetVolume();
            }
        }
        // Read before the building is freed, so the counters leave out teardown as well as
        // parsing.
        seconds += Seconds(start);
        state.PauseTiming();
        building.reset();
        // The timer has to be running again when the iteration ends, since the next one starts by
        // pausing it.
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["backfills"] = CBackfills;
    // Seconds summed over all runs, brought to one backfill: 0.6 s in 3 runs of 20 backfills gives
    // 10 ms.
    state.counters["ms_per_backfill"] = seconds / runs / CBackfills * 1e3;
    // Cubic millimetres to cubic metres. The volume also keeps the timed work from being dropped
    // as unused.
    state.counters["m3_per_backfill"] = volume / runs / CBackfills / 1e9;
}
BENCHMARK(BM_PitBackfillLayers)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PitBackfillUnitVolume(benchmark::State& state)
{
    const std::string model = Model(false);
    const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy("TQTKPitBackfill"));
    double seconds = 0, volume = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TTestBuilding> building = TTestBuilding::FromText(model);
        building->Activate();
        std::vector<int> units;
        // Steps over each unit's ten columns: 1001, 1012, 1023 and so on to 1210.
        for (int i = 0, id = 1001; i < CBackfills; ++i, id += 1 + CColumns)
            units.push_back(id);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        // No element object is requested before the clock starts, so the time includes making
        // those the rule needs. What is made once per session, such as the room solids, is thereby
        // spread over the 20 units.
        for (const int unit : units)
            volume += rule->Calculate(RecordRef(building->Record(unit)), RecordRef(), building->Business(),
                                      building->RuleSet());
        seconds += Seconds(start);
        state.PauseTiming();
        building.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["units"] = CBackfills;
    state.counters["ms_per_unit"] = seconds / runs / CBackfills * 1e3;
    state.counters["m3_per_unit"] = volume / runs / CBackfills / 1e9;
}
BENCHMARK(BM_PitBackfillUnitVolume)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
