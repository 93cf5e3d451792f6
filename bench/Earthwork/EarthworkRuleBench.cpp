// Cost of the earthwork rules between overlapping earthworks.
//
// BM_PitVolumeItem: a row of 22 pits 2000 x 3000 with a 300 working face and
// slopes of 1 : 0.33, dug 1500 deep, 2500 apart: each overlaps the pits on
// either side. Per pit of the 20 inner ones on one core, its volume item as
// the take-off runs it: the settings update, the deductions of its two
// neighbours by original (argument 0), erect (1) or fact solid (2), and the
// original volume rule with its text. Also per deduction alone.
//
// BM_ExcavationSlopeIncrement: 20 excavations, each a 20-sided outline
// (radius 6000) whose bottom slopes from 1000 to 9000 deep, with ten level
// neighbours (3000 x 3000, 2000 to 11000 deep) over its boundary. Per
// excavation on one core: the table slope increment over its depth (the band
// cuts of its edges and the neighbours' outlines, the covering passes).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalcStrategyIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKCustomEarthworkCalcEDOIntf.h"
#include "Calculator/Strategies/EarthworkStrategies/QTKEarthworkCalcCommon.h"
#include "bench/Support/QTKBenchClock.h"
#include "tests/Support/TestBuilding.h"

namespace {

std::string N(double v)
{
    return std::to_string(v);
}

std::string Model(const std::string& elements)
{
    return R"({"project": {"Name": "p"}, "floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0,
        "Height": 3.0, "RegionID": 1}],
        "databases": [{"name": "NormCalcRule", "tables": [{"name": "EarthworkCalcSetting", "fields": [
          {"name": "PitEarthWorkWorkingFaceCalcMethod", "type": "integer"},
          {"name": "PitEarthSlopeCalcMethod", "type": "integer"},
          {"name": "ExcavatedEarthWorkWorkingFaceCalcMethod", "type": "integer"},
          {"name": "ExcavateEarthSlopeCalcMethod", "type": "integer"}],
          "rows": [{"PitEarthWorkWorkingFaceCalcMethod": 1, "PitEarthSlopeCalcMethod": 1,
                    "ExcavatedEarthWorkWorkingFaceCalcMethod": 0, "ExcavateEarthSlopeCalcMethod": 0}]}]}],
        "elements": [)" +
           elements + "]}";
}

constexpr int CPits = 22;

std::string PitModel()
{
    std::string elements;
    for (int i = 0; i < CPits; ++i)
        elements += std::string(i ? ", " : "") + R"({"id": )" + std::to_string(i + 1) +
                    R"(, "type": 42, "floor": 1, "props": {"BottomElev": -1500, "TopElev": 0,
            "WorkingFaceWidth": 300, "SlopeFactor": 0.33}, "shape": {"kind": "point", "insertPt": [)" +
                    N(i * 2500.0) + R"(, 0], "size": [2000, 3000], "bottom": -1500, "top": 0}})";
    return Model(elements);
}

double RunRule(IQTKCalcStrategy& rule, TTestBuilding& building, int subject, int object)
{
    return rule.Calculate(RecordRef(building.Record(subject)), RecordRef(object ? building.Record(object) : nullptr),
                          building.Business(), building.RuleSet());
}

void BM_PitVolumeItem(benchmark::State& state)
{
    static const char* const CDeductions[] = {"TQTKPitEarthVolumeDeductOriginal", "TQTKPitEarthVolumeDeductErect",
                                              "TQTKPitEarthVolumeDeductFact"};
    const std::string model = PitModel();
    const auto deduct = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(CDeductions[state.range(0)]));
    const auto original = Ref<IQTKCalcStrategy>::Adopt(GetStrategy("TQTKExcavatedEarthOriginalVolume"));
    double item = 0, deductions = 0, volume = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TTestBuilding> building = TTestBuilding::FromText(model);
        TQTKCalculationScopeOptions options;
        options.exprMode = true;
        TQTKCalculationScope& scope = building->Activate(std::move(options));
        // Prepared beforehand, as the take-off's element phase does.
        for (int id = 1; id <= CPits; ++id)
            GetCalcEDO(building->Record(id), true);
        state.ResumeTiming();
        for (int id = 2; id < CPits; ++id) {
            const auto start = std::chrono::steady_clock::now();
            scope.BeginQuantity(id, "TJ");
            RefCast<IQTKCalcSettingAffectedCalcEDO>(GetCalcEDO(building->Record(id), true))->UpdateByCalcSetting();
            const auto deductStart = std::chrono::steady_clock::now();
            RunRule(*deduct, *building, id, id - 1);
            RunRule(*deduct, *building, id, id + 1);
            deductions += Seconds(deductStart);
            volume += RunRule(*original, *building, id, 0);
            item += Seconds(start);
        }
        state.PauseTiming();
        building.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    const int items = CPits - 2;
    state.counters["pits"] = items;
    state.counters["item_ms_per_pit"] = item / runs / items * 1e3;
    state.counters["ms_per_deduction"] = deductions / runs / items / 2 * 1e3;
    state.counters["m3_per_pit"] = volume / runs / items / 1e9;
}
BENCHMARK(BM_PitVolumeItem)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int CExcavations = 20;
constexpr int CNeighbours = 10;

std::string SlopedExcavation(int id, double cx, double cy)
{
    std::string outline = "[";
    for (int i = 0; i < 20; ++i) {
        const double a = 2 * M_PI * i / 20;
        outline += (i ? ", [" : "[") + N(cx + 6000 * std::cos(a)) + ", " + N(cy + 6000 * std::sin(a)) + "]";
    }
    outline += "]";
    // Edge 5 (near the top of the circle) deepest; the bottom rises 8000 over the 12,000 across.
    return R"({"id": )" + std::to_string(id) + R"(, "type": 40, "floor": 1, "props": {"BottomElev": -9000,
        "WorkingFaceWidth": 0, "SlopeFactor": 0}, "shape": {"kind": "face", "outline": )" +
           outline + R"(, "elevation": {"kind": "ratio", "edge": 5, "elev": -9000, "ratio": 0.66},
           "depth": 9000}})";
}

std::string LevelExcavation(int id, double cx, double cy, double depth)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 40, "floor": 1, "props": {"BottomElev": )" + N(-depth) +
           R"(, "WorkingFaceWidth": 0, "SlopeFactor": 0}, "shape": {"kind": "face", "outline": [[)" + N(cx - 1500) +
           ", " + N(cy - 1500) + "], [" + N(cx + 1500) + ", " + N(cy - 1500) + "], [" + N(cx + 1500) + ", " +
           N(cy + 1500) + "], [" + N(cx - 1500) + ", " + N(cy + 1500) +
           R"(]], "elevation": {"kind": "level", "elev": 0}, "thickness": )" + N(depth) + R"(, "depth": )" + N(depth) +
           "}}";
}

std::string ExcavationModel()
{
    std::string elements;
    int neighbour = 1000;
    for (int i = 0; i < CExcavations; ++i) {
        const double cx = (i % 5) * 20000.0, cy = (i / 5) * 20000.0;
        elements += std::string(i ? ", " : "") + SlopedExcavation(i + 1, cx, cy);
        for (int k = 0; k < CNeighbours; ++k) {
            const double a = 2 * M_PI * (k + 0.5) / CNeighbours;
            elements +=
                ", " + LevelExcavation(++neighbour, cx + 6000 * std::cos(a), cy + 6000 * std::sin(a), 2000 + 1000 * k);
        }
    }
    return Model(elements);
}

void BM_ExcavationSlopeIncrement(benchmark::State& state)
{
    const std::string model = ExcavationModel();
    TQTKElementTypeSet types;
    types.set(40);
    double elapsed = 0, volume = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TTestBuilding> building = TTestBuilding::FromText(model);
        building->Activate();
        std::vector<Ref<IQTKCalculatorEDO>> excavations;
        for (int id = 1; id <= CExcavations; ++id) {
            excavations.push_back(GetCalcEDO(building->Record(id), true));
            // Its neighbours found and their objects made, as after the earlier items.
            TRecordList related;
            excavations.back()->GetRelatedByTypes(types, &related);
            for (const RecordRef& record : related)
                GetCalcEDO(record.get(), true);
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (const Ref<IQTKCalculatorEDO>& excavation : excavations)
            volume += CalcExcavationSlopeIncVolume(*excavation, types, 9000, 0);
        elapsed += Seconds(start);
        state.PauseTiming();
        excavations.clear();
        building.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["excavations"] = CExcavations;
    state.counters["ms_per_excavation"] = elapsed / runs / CExcavations * 1e3;
    state.counters["m3_per_excavation"] = volume / runs / CExcavations / 1e9;
}
BENCHMARK(BM_ExcavationSlopeIncrement)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
