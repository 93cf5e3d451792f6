// Cost of billing post-cast strips: 10 x 5 concrete slabs of 6000 x 4000 x
// 120, crossed by four strips 800 wide along the x axis (one through each of
// the first four rows of slabs, 60 m long) and two across them (20 m long),
// so every strip crosses slab joints and other strips. One run bills each
// strip as the take-off does: its volume, side formwork, bottom formwork and
// side area inside the slabs, each item on a fresh object (the calculators
// freed after it). Reported per strip and quantity, with the sums that check
// the geometry: each of the eight crossings of 800 x 800 counted once, the
// volume is 4 x 60 x 0.8 x 0.12 + 2 x 20 x 0.8 x 0.12 - 8 x 0.8 x 0.8 x 0.12
// = 26.2656 m³, the bottom formwork 4 x 48 + 2 x 16 - 8 x 0.64 = 218.88 m²,
// the side formwork the slab edges at the strips' ends, 12 x 0.8 x 0.12 =
// 1.152 m².
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "tests/Support/TestBuilding.h"

namespace {

std::string N(double v)
{
    return std::to_string(v);
}

std::string Slab(int id, double x, double y)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 19, "floor": 1, "props": {"Thickness": 120, "TopElev": 3000, "Material": "混凝土"},
        "shape": {"kind": "face", "outline": [[)" +
           N(x) + ", " + N(y) + "], [" + N(x + 6000) + ", " + N(y) + "], [" + N(x + 6000) + ", " + N(y + 4000) +
           "], [" + N(x) + ", " + N(y + 4000) + "]]}}";
}

std::string Strip(int id, double x0, double y0, double x1, double y1)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 63, "floor": 1, "props": {"Thickness": 120, "Material": "混凝土", "Width": 800},
        "shape": {"kind": "line", "start": [)" +
           N(x0) + ", " + N(y0) + R"(], "end": [)" + N(x1) + ", " + N(y1) +
           R"(], "width": 800, "bottom": 2880, "top": 3000}})";
}

std::string Model(std::vector<int>& strips)
{
    std::string s = "[";
    int id = 0;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 5; ++j) {
            s += id ? "," : "";
            s += Slab(++id, i * 6000.0, j * 4000.0);
        }
    for (int k = 0; k < 4; ++k) {
        strips.push_back(1000 + k);
        s.append(",").append(Strip(1000 + k, 0, 2000 + k * 4000.0, 60000, 2000 + k * 4000.0));
    }
    for (const double x : {15000.0, 45000.0}) {
        strips.push_back(1000 + static_cast<int>(strips.size()));
        s.append(",").append(Strip(strips.back(), x, 0, x, 20000));
    }
    return s + "]";
}

double Rule(const char* name, IRDXRecord* subject)
{
    const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
    return rule->Calculate(RecordRef(subject), RecordRef(nullptr), GBusiness(), GCalculatorSetting());
}

void BM_BillPostCastStrips(benchmark::State& state)
{
    const char* const rules[] = {"TQTKSlabPostCastStripAdd", "TQTKSlabPostCastStripAddSideFormboard",
                                 "TQTKSlabPostCastStripAddBottomFormboard", "TQTKSlabPostCastStripAddLeftAndRightArea"};
    std::vector<int> strips;
    const std::string model = Model(strips);
    double seconds = 0.0, totals[4] = {0, 0, 0, 0};
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TTestBuilding> building = TTestBuilding::FromElements(model);
        building->Activate();
        // The slabs and strips prepared as the take-off's earlier phases leave them.
        for (const int id : strips)
            GetCalcEDO(building->Record(id), true)->GetOriginalPolyhedron();
        for (int id = 1; id <= 50; ++id)
            GetCalcEDO(building->Record(id), true)->GetOriginalPolyhedron();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (const int id : strips) {
            IRDXRecord* record = building->Record(id);
            const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
            for (int q = 0; q < 4; ++q) {
                totals[q] += Rule(rules[q], record);
                edo->FreeCalcCache();
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        building.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["strips"] = static_cast<double>(strips.size());
    state.counters["ms_per_strip_quantity"] = seconds / runs / (strips.size() * 4.0) * 1e3;
    state.counters["volume_m3"] = totals[0] / runs / 1e9;
    state.counters["side_formwork_m2"] = totals[1] / runs / 1e6;
    state.counters["bottom_formwork_m2"] = totals[2] / runs / 1e6;
    state.counters["side_area_m2"] = totals[3] / runs / 1e6;
}
BENCHMARK(BM_BillPostCastStrips)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
