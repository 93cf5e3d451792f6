// The rules of every room floor and ceiling of a 20-storey building: the
// first floor of the sample building (walls, openings, columns, beams, slabs,
// slab holes, rooms with their floors and ceilings) repeated 20 times, 3300
// apart. Each iteration builds the element objects afresh and runs each
// family's original rule on every face (not timed), then runs every
// deduction and addition of the table below on each face with each related
// element of the rule's object types, on one core; the time is reported per
// rule call (items processed).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "bench/Support/QTKRepeatedBuilding.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr int CStoreys = 20;

// A rule and the element types of the objects it is asked about.
struct TRuleObjects {
    const char* rule;
    std::set<int> objectTypes;
};

// The originals each face starts from, one per family.
const char* const COriginals[] = {"TQTKRoomHorizonAreaOriginalAxisArea", "TQTKRoomHorizonAttachAreaOriginalAxisArea",
                                  "TQTKRoomHorizonOriginalAreaAnHui99ByAxis"};

const TRuleObjects CRules[] = {
    {"TQTKRoomHorizonAreaDeductByFact", {25}},
    {"TQTKRoomHorizonAttachAreaDeductByFact", {15, 25}},
    {"TQTKRoomHorizonAreaDeductLargerThanPointThreePointEnt", {25}},
    {"TQTKRoomHorizonAreaDeductLargerThanPointOnePointEnt", {25}},
    {"TQTKRoomHorizonAreaDeductOutWallPointEnt", {25}},
    {"TQTKRoomHorizonBaseAreaDeductIndepentColumn", {25}},
    {"TQTKRoomHorizonAttachAreaDeductLargerThanPointThreeIndepentColumn", {25}},
    {"TQTKRoomHorizonAreaDeductSlabHole", {14}},
    {"TQTKRoomHorizonAttachAreaDeductLargerThanPointThreeSlabHole", {14}},
    {"TQTKFloorFinishAreaDeductAloneWall", {0}},
    {"TQTKCeilingAreaDeductHangInTheAirBeam", {15}},
    {"TQTKCeilingFitmentAreaDeductHangInTheAirBeamByAxis", {15}},
    {"TQTKCeilingAreaDeductOnWallBeam", {15}},
    {"TQTKCeilingUnderSlabBeamSideArea", {15}},
    {"TQTKRoomHorizonAreaAnHui99DeductByFact", {25}},
    {"TQTKRoomHorizonAreaAnHui99DeductSlabHole", {14}},
    // Additions.
    {"TQTKRoomHorizonAreaAddSlabSideArea", {14}},
    {"TQTKRoomHorizonAreaAnHui99AddSlabSideArea", {14}},
    {"TQTKRoomHorizonAreaAddPartitionWallArea", {0}},
    {"TQTKRoomHorizonAttachAreaAddThicknessNarrowThanOneTwoZeroWallArea", {0}},
    {"TQTKCeilingAreaAddHangInTheAirBeamSideArea", {15}},
    {"TQTKCeilingFitmentAreaAddOnWallBeamSideAreaByAxisLength", {15}},
    {"TQTKCeilingAreaAddOnWallBeamBottomArea", {15}},
    {"TQTKFloorFinishAreaAddUnderWallBeamSideArea", {15}},
    {"TQTKFloorFinishBlockAreaAddOutFloorArea", {15}},
    {"TQTKCeilingAreaAddWallSideArea", {0}},
    {"TQTKFloorFinishAreaAddHoleBottom", {4, 5}},
    {"TQTKFloorFinishBlockAreaAddHoleBottom", {4, 5}},
};

struct TCall {
    Ref<IQTKCalcStrategy> rule;
    RecordRef subject, object;
};

void BM_RoomHorizonRules(benchmark::State& state)
{
    const auto building =
        TTestBuilding::FromText(RepeatedSampleFloor(QTK_EXAMPLES_DIR, CStoreys, {0, 4, 5, 14, 15, 19, 25, 32, 33, 34}));
    std::vector<Ref<IQTKCalcStrategy>> originals;
    for (const char* name : COriginals)
        originals.push_back(Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name)));
    std::size_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        building->Activate();  // fresh element objects and shells
        std::vector<TCall> calls;
        const IRDXTable* table = building->Business()->GetDatabase()->GetTable("ElementDrawObj");
        for (int i = 0; i < table->GetRowCount(); ++i) {
            IRDXRecord* record = table->GetRow(i);
            const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
            if (!drawObj || (drawObj->GetElementTypeID() != 33 && drawObj->GetElementTypeID() != 34))
                continue;
            for (const Ref<IQTKCalcStrategy>& original : originals)
                original->Calculate(RecordRef(record), RecordRef(), building->Business(), building->RuleSet());
            const auto edo = GetCalcEDO(record, true);
            for (const TRuleObjects& rule : CRules) {
                TRecordList objects;
                for (const int type : rule.objectTypes)
                    edo->GetRelatedByType(type, &objects);
                for (const RecordRef& object : objects)
                    calls.push_back({Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule.rule)), RecordRef(record), object});
            }
        }
        state.ResumeTiming();
        for (const TCall& call : calls)
            benchmark::DoNotOptimize(
                call.rule->Calculate(call.subject, call.object, building->Business(), building->RuleSet()));
        count += calls.size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(count));
    state.counters["calls"] = static_cast<double>(count) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RoomHorizonRules)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
