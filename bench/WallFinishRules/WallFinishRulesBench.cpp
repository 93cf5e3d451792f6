// The wall-face finish rules on a 20-storey building: the first floor of the
// sample building (walls, columns, beams, slabs, openings, wall-face finishes
// and dados) repeated 20 times, 3300 apart. Each iteration builds the element
// objects afresh. The original plastering and block area rules run on every
// wall-face finish (time per finish); the plastering deductions (beams,
// columns, every opening of the finish's wall with its reveals) and the same
// of the material plastering run after the original (time per deduction).
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "bench/Support/QTKRepeatedBuilding.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr int CStoreys = 20;

std::string RepeatedBuilding()
{
    return RepeatedSampleFloor(QTK_EXAMPLES_DIR, CStoreys, {0, 4, 5, 15, 19, 25, 36, 37});
}

void BM_WallFaceFinishOriginalAreas(benchmark::State& state)
{
    const auto building = TTestBuilding::FromText(RepeatedBuilding());
    const auto rule = [](const char* name) { return Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name)); };
    const Ref<IQTKCalcStrategy> plastering = rule("TQTKWallFacePlasteringAreaOriginalQty");
    const Ref<IQTKCalcStrategy> block = rule("TQTKWallFaceBlockAreaOriginalQty");
    std::size_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        building->Activate();  // fresh element objects, so every call builds
        std::vector<RecordRef> finishes;
        const IRDXTable* table = building->Business()->GetDatabase()->GetTable("ElementDrawObj");
        for (int i = 0; i < table->GetRowCount(); ++i) {
            IRDXRecord* record = table->GetRow(i);
            const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
            if (drawObj && drawObj->GetElementTypeID() == 36) {
                GetCalcEDO(record, true);
                finishes.emplace_back(record);
            }
        }
        state.ResumeTiming();
        for (const RecordRef& finish : finishes) {
            benchmark::DoNotOptimize(plastering->Calculate(finish, nullptr, building->Business(), building->RuleSet()));
            benchmark::DoNotOptimize(block->Calculate(finish, nullptr, building->Business(), building->RuleSet()));
        }
        count += finishes.size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(count));
    state.counters["finishes"] = static_cast<double>(count) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WallFaceFinishOriginalAreas)->Unit(benchmark::kMillisecond)->Iterations(3);

// The deductions of one family: per finish its beams and columns, and each
// opening of its host wall with the reveals the hole rule leaves.
struct TDeductionRules {
    const char* beams;
    const char* columns;
    const char* hole;
    const char* reveals;
};

void RunDeductions(benchmark::State& state, const TDeductionRules& names)
{
    const auto building = TTestBuilding::FromText(RepeatedBuilding());
    const auto rule = [](const char* name) { return Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name)); };
    const Ref<IQTKCalcStrategy> original = rule("TQTKWallFacePlasteringAreaOriginalQty");
    const Ref<IQTKCalcStrategy> beams = rule(names.beams);
    const Ref<IQTKCalcStrategy> columns = rule(names.columns);
    const Ref<IQTKCalcStrategy> hole = rule(names.hole);
    const Ref<IQTKCalcStrategy> reveals = rule(names.reveals);
    std::size_t count = 0;
    double area = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        building->Activate();
        std::vector<std::pair<RecordRef, std::vector<RecordRef>>> finishes;
        const IRDXTable* table = building->Business()->GetDatabase()->GetTable("ElementDrawObj");
        std::vector<RecordRef> openings;
        for (int i = 0; i < table->GetRowCount(); ++i) {
            IRDXRecord* record = table->GetRow(i);
            const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
            const int type = drawObj ? drawObj->GetElementTypeID() : -1;
            if (type >= 4 && type <= 9)
                openings.emplace_back(record);
        }
        for (int i = 0; i < table->GetRowCount(); ++i) {
            IRDXRecord* record = table->GetRow(i);
            const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
            if (!drawObj || drawObj->GetElementTypeID() != 36)
                continue;
            GetCalcEDO(record, true);
            original->Calculate(RecordRef(record), nullptr, building->Business(), building->RuleSet());
            std::vector<RecordRef> own;
            for (const RecordRef& opening : openings)
                if (GetRecordDrawObj(opening.get())->GetParentRecord() == drawObj->GetParentRecord())
                    own.push_back(opening);
            finishes.emplace_back(RecordRef(record), std::move(own));
        }
        state.ResumeTiming();
        for (const auto& [finish, own] : finishes) {
            area += beams->Calculate(finish, nullptr, building->Business(), building->RuleSet());
            area += columns->Calculate(finish, nullptr, building->Business(), building->RuleSet());
            for (const RecordRef& opening : own) {
                area += hole->Calculate(finish, opening, building->Business(), building->RuleSet());
                area += reveals->Calculate(finish, opening, building->Business(), building->RuleSet());
            }
            count += 2 + 2 * own.size();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(count));
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["deductions"] = static_cast<double>(count) / iterations;
    // What they measured, m² per building (the same for both families).
    state.counters["m2"] = area / 1e6 / iterations;
}

void BM_WallFacePlasteringDeductions(benchmark::State& state)
{
    RunDeductions(state, {"TQTKPlasteringAreaDeductBeam", "TQTKPlasteringAreaDeductColumn",
                          "TQTKPlasteringAreaDeductHole", "TQTKPlasteringAreaAddHoleSideArea"});
}
BENCHMARK(BM_WallFacePlasteringDeductions)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WallFaceMaterialPlasteringDeductions(benchmark::State& state)
{
    RunDeductions(state, {"TQTKMaterialPlasteringAreaDeductBeam", "TQTMaterialPlasteringAreaDeductColumn",
                          "TQTKMaterialPlasteringAreaDeductHole", "TQTKMaterialPlasteringAreaAddHoleSideArea"});
}
BENCHMARK(BM_WallFaceMaterialPlasteringDeductions)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
