// The original plastering and block area rules of wall-face finishes on a
// 20-storey building: the first floor of the sample building (walls, columns,
// beams, slabs, openings, wall-face finishes and dados) repeated 20 times,
// 3300 apart. Each iteration builds the element objects afresh and runs both
// rules on every wall-face finish; the time is reported per finish (items
// processed).
#include <benchmark/benchmark.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr int CStoreys = 20;
constexpr double CStoreyHeight = 3300;

std::string RepeatedBuilding()
{
    std::ifstream in(std::string(QTK_EXAMPLES_DIR) + "/building.json");
    const nlohmann::json sample = nlohmann::json::parse(in);
    const std::set<int> kept = {0, 4, 5, 15, 19, 25, 36, 37};
    nlohmann::json model = {
        {"project", sample["project"]},
        {"floors", nlohmann::json::array()},
        {"databases", nlohmann::json::array({{{"name", "Business"}, {"tables", nlohmann::json::array()}},
                                             {{"name", "NormCalcRule"}, {"tables", nlohmann::json::array()}}})},
        {"elements", nlohmann::json::array()}};
    for (int s = 0; s < CStoreys; ++s) {
        model["floors"].push_back({{"ID", s + 1},
                                   {"Name", "F" + std::to_string(s + 1)},
                                   {"FloorNo", s + 1},
                                   {"StructuralElevation", s * CStoreyHeight / 1000},
                                   {"Height", CStoreyHeight / 1000},
                                   {"StartFloorNo", s + 1}});
        for (nlohmann::json element : sample["elements"]) {
            if (element.value("floor", 0) != 1 || !kept.count(element["type"].get<int>()))
                continue;
            const int offset = (s + 1) * 100000;
            element["id"] = element["id"].get<int>() + offset;
            element["floor"] = s + 1;
            for (const char* key : {"parent", "owner"})
                if (element.contains(key))
                    element[key] = element[key].get<int>() + offset;
            if (element["props"].contains("EDOPID"))
                element["props"]["EDOPID"] = element["props"]["EDOPID"].get<int>() + offset;
            for (const char* key : {"BottomElev", "TopElev"})
                if (element["props"].contains(key) && element["props"][key].is_number())
                    element["props"][key] = element["props"][key].get<double>() + s * CStoreyHeight;
            model["elements"].push_back(element);
        }
    }
    return model.dump();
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

}  // namespace

BENCHMARK_MAIN();
