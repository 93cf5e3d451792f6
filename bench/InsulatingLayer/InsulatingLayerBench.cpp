// The insulating layer on the faces standing out of a façade: a wall 40 m
// long on three storeys, each storey with 10 columns of 400 x 400 and 10
// beams of 400 x 500 standing 200 and 160 out of the wall's outer face, 20
// windows and an 80 mm layer over the face. Each iteration builds the
// element objects afresh and sets the layers' line mode (argument: 0 the
// layer's middle, 1 the wall's face), not timed, then runs the seven rules of
// the faces standing out on each storey's layer, on one core: the pier sides
// with each column (no pier: nothing), the columns and the beams without an
// object in both parallel-side variants (the second building the faces anew)
// and their bases. ms_per_layer is the time of one layer's seven rules.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "bench/Support/QTKBenchClock.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr int CStoreys = 3;
// Facade() spaces the bays 4000 apart, so 10 of them fill CLength exactly; change the two
// together, or the columns run past the wall's end or leave a bare stretch.
constexpr int CBays = 10;
constexpr double CLength = 40000;
// In mm like the shapes and element props; the floor entries take metres, so Facade() divides by
// 1000 there.
constexpr double CStoreyHeight = 3000;

// Element ids: storey s uses 1000 s + the offsets below.
constexpr int CWall = 1;
constexpr int CLayer = 2;
// Columns and beams take one id per bay and windows two, so bay 3 of storey 2 has column 2103,
// beam 2203 and windows 2306 and 2307. The gaps of 100 keep the ranges apart up to 100 bays.
constexpr int CColumns = 100;
constexpr int CBeams = 200;
constexpr int CWindows = 300;

// Builds the building as JSON text for TTestBuilding::FromText. In the nested braces, a list made
// up wholly of pairs that start with a string becomes an object, and another list, such as a point
// {x, y}, becomes an array; a missing brace level can therefore change the structure and still
// compile.
std::string Facade()
{
    using nlohmann::json;
    json floors = json::array(), elements = json::array();
    for (int s = 0; s < CStoreys; ++s) {
        // Ids count storeys from 1 while s counts from 0: s = 1 gives floor 2, base 2000 and z =
        // 3000. The benchmark's loops run from 1 to find the same ids.
        const int floor = s + 1, base = 1000 * floor;
        const double z = CStoreyHeight * s;
        floors.push_back({{"ID", floor},
                          {"Name", std::string("F").append(std::to_string(floor))},
                          {"StartFloorNo", 1},
                          {"StructuralElevation", z / 1000},
                          {"Height", CStoreyHeight / 1000},
                          {"RegionID", 1}});
        elements.push_back({{"id", base + CWall},
                            {"type", 0},
                            {"floor", floor},
                            {"props",
                             {{"Thickness", 240},
                              {"AxisOffset", 120},
                              {"BottomElev", z},
                              {"TopElev", z + CStoreyHeight},
                              {"Material", "砖"},
                              {"InnerOuterFlag", 1}}},
                            {"shape", {{"kind", "line"}, {"start", {0, 0}}, {"end", {CLength, 0}}}}});
        // The layer's line lies on the wall's outer face, y = -120, half the 240 thickness off the
        // wall's line at y = 0. It runs against the wall's direction, from x = 40000 back to 0.
        elements.push_back({{"id", base + CLayer},
                            {"type", 68},
                            {"floor", floor},
                            {"parent", base + CWall},
                            {"props",
                             {{"EDOPID", base + CWall},
                              {"Thickness", 80},
                              {"AxisOffset", 80},
                              {"AirLayerThickness", 0},
                              {"BottomElev", z},
                              {"TopElev", z + CStoreyHeight}}},
                            {"shape", {{"kind", "line"}, {"start", {CLength, -120}}, {"end", {0, -120}}}}});
        for (int i = 0; i < CBays; ++i) {
            const double x = 4000.0 * i;
            // Set on the outer face line, so half of the 400 depth, 200, stands out of the wall.
            elements.push_back({{"id", base + CColumns + i},
                                {"type", 25},
                                {"floor", floor},
                                {"props",
                                 {{"SectionWidth", 400},
                                  {"SectionHeight", 400},
                                  {"BottomElev", z},
                                  {"TopElev", z + CStoreyHeight},
                                  {"Material", "混凝土"}}},
                                {"shape", {{"kind", "point"}, {"insertPt", {x + 2000, -120}}}}});
            // A beam spans from one column's side to the next: in bay 0 the column covers x 1800
            // to 2200, the beam 2200 to 5800, where the next column begins. The last bay has no
            // next column, so its beam runs from 38200 to the wall's end at 40000.
            const double end = i + 1 < CBays ? x + 5800 : CLength;
            elements.push_back({{"id", base + CBeams + i},
                                {"type", 15},
                                {"floor", floor},
                                {"props",
                                 {{"SectionWidth", 400},
                                  {"SectionHeight", 500},
                                  {"TopElev", z + CStoreyHeight},
                                  {"AxisOffset", 120},
                                  {"Material", "混凝土"}}},
                                {"shape", {{"kind", "line"}, {"start", {x + 2200, 0}}, {"end", {end, 0}}}}});
            // The windows sit 1200 to either side of the bay's column at x + 2000. Their heights
            // count from the floor, so the same numbers serve each storey, unlike the elevations
            // above, which include z.
            for (int w = 0; w < 2; ++w)
                elements.push_back({{"id", base + CWindows + 2 * i + w},
                                    {"type", 5},
                                    {"floor", floor},
                                    {"parent", base + CWall},
                                    {"props",
                                     {{"EDOPID", base + CWall},
                                      {"OpeningWidth", 1000},
                                      {"OpeningHeight", 1500},
                                      {"WinAboveFloorHeight", 900},
                                      {"AboveFloorHeight", 900},
                                      {"FrameThickness", 60}}},
                                    {"shape", {{"kind", "opening"}, {"at", x + (w ? 3200 : 800)}}}});
        }
    }
    // The tables are spelled json::array() because bare empty braces would not give an empty
    // array.
    const json model = {
        {"databases",
         {{{"name", "Business"}, {"tables", json::array()}}, {{"name", "NormCalcRule"}, {"tables", json::array()}}}},
        {"project", {{"Name", "facade"}, {"GroundElev", -0.45}}},
        {"floors", floors},
        {"elements", elements}};
    // dump() throws on strings that are not valid UTF-8, so the material names need this source to
    // be kept and compiled as UTF-8.
    return model.dump();
}

// The model is parsed once per argument, outside the loop; what changes between iterations is the
// set of element objects that Activate() renews.
void BM_InsulatingLayerOutWall(benchmark::State& state)
{
    const auto building = TTestBuilding::FromText(Facade());
    // These six run with an empty second record, whereas the pier rule needs a column there and is
    // kept apart. They run in this order on the same element objects, so moving a name can shift
    // cost from one rule to another.
    const char* const objectless[] = {"TQTKInsulatingLayerAreaOutWallColumnAreaIncludeParallelSide",
                                      "TQTKInsulatingLayerAreaOutWallColumnAreaNotIncludeParallelSide",
                                      "TQTKInsulatingLayerAreaOutWallColumnArea",
                                      "TQTKInsulatingLayerAreaOutWallBeamAreaAddParallelSide",
                                      "TQTKInsulatingLayerAreaOutWallBeamAreaNotAddParallelSide",
                                      "TQTKInsulatingLayerAreaOutWallBeamArea"};
    std::vector<Ref<IQTKCalcStrategy>> rules;
    for (const char* name : objectless)
        rules.push_back(Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name)));
    const auto pierRule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy("TQTKInsulatingLayerAreaAddExposePier"));
    // Called for its effect on the layer; the length it returns is dropped.
    const auto sideline = Ref<IQTKCalcStrategy>::Adopt(GetStrategy("TQTKInsulatingLayerHostSidelineLength"));
    double total = 0.0, seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        building->Activate();  // fresh element objects: every rule builds what it reads
        // Has to follow Activate(), since the mode set on the previous iteration's objects does
        // not carry over to the fresh ones.
        if (state.range(0) == 1)
            for (int s = 1; s <= CStoreys; ++s)
                sideline->Calculate(RecordRef(building->Record(1000 * s + CLayer)), RecordRef(), building->Business(),
                                    building->RuleSet());
        state.ResumeTiming();
        // A second clock beside the library's: it starts after ResumeTiming() and is read before
        // the next PauseTiming(), so ms_per_layer leaves out the cost of those calls as well as
        // the setup.
        const auto start = std::chrono::steady_clock::now();
        // Reset here so that area_m2 reports one pass over the façade, while seconds adds up over
        // all iterations.
        total = 0.0;
        for (int s = 1; s <= CStoreys; ++s) {
            const RecordRef layer(building->Record(1000 * s + CLayer));
            // The pier rule takes one column at a time, so a layer costs 10 pier calls plus the 6
            // others, 16 in all.
            for (int i = 0; i < CBays; ++i)
                total += pierRule->Calculate(layer, RecordRef(building->Record(1000 * s + CColumns + i)),
                                             building->Business(), building->RuleSet());
            for (const Ref<IQTKCalcStrategy>& rule : rules)
                total += rule->Calculate(layer, RecordRef(), building->Business(), building->RuleSet());
        }
        benchmark::DoNotOptimize(total);
        seconds += Seconds(start);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * CStoreys);
    state.counters["layers"] = CStoreys;
    state.counters["area_m2"] = total / 1e6;
    // Divides by iterations times storeys: 10 iterations over 3 layers make 30, so 0.6 s in total
    // would show as 20 ms.
    state.counters["ms_per_layer"] = seconds * 1e3 / (static_cast<double>(state.iterations()) * CStoreys);
}
// The iteration count is fixed, so the library does not pick one from the timed part alone, which
// would ignore how long the untimed Activate() takes.
BENCHMARK(BM_InsulatingLayerOutWall)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
