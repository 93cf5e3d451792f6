// Loading a model of 20,000 elements (walls, columns and slabs of a storey
// grid, repeated over storeys) and querying the box service with element
// boxes, as the element objects do when they collect related elements.
//
// BM_LoadColumnGrid: loading N columns of one storey (a 6 m grid, as
// column-grid.py beside this file writes them for qtkcalc check). The CPU time
// per column must stay about the same from 10,000 columns to 100,000.
//
// BM_ExternalWallLoopsOneFloor: the loops of the external walls of one floor
// that a take-off finds before its first item, for N walls: blocks of 18
// external walls (a 12 x 9 m outline, 5 segments on each long side and 4 on
// each short one) laid out on a 15 x 12 m grid. The CPU time per wall must
// stay about the same from 8,000 walls to 80,000.
#include <benchmark/benchmark.h>

#include <time.h>

#include <string>

#include "Host/ElementModel/QTKElementModel.h"
#include "Host/ElementModel/QTKFloorExternalWalls.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"

namespace {

constexpr int kElements = 20000;

// Bays of 6000 x 6000: per bay a column, two walls and a slab; 10 storeys.
std::string MakeModelText()
{
    std::string text = R"({"floors": [)";
    const int floors = 10;
    for (int f = 1; f <= floors; ++f)
        text += (f > 1 ? "," : "") + std::string(R"({"ID": )") + std::to_string(f) + R"(, "StructuralElevation": )" +
                std::to_string((f - 1) * 3) + R"(, "Height": 3})";
    text += R"(], "elements": [)";
    const int perFloor = kElements / floors / 4;  // bays per storey
    const int side = 23;                          // bays per row
    int id = 0;
    for (int f = 1; f <= floors; ++f) {
        for (int b = 0; b < perFloor; ++b) {
            const int x = (b % side) * 6000, y = (b / side) * 6000;
            const std::string fl = std::to_string(f), xs = std::to_string(x), ys = std::to_string(y);
            const std::string x1 = std::to_string(x + 6000), y1 = std::to_string(y + 6000);
            auto add = [&](const std::string& body) {
                if (id > 0)
                    text += ",";
                ++id;
                text += R"({"id": )" + std::to_string(id) + R"(, "floor": )" + fl + ", " + body + "}";
            };
            add(R"("type": 25, "props": {"SectionWidth": 400, "SectionHeight": 400},
                   "shape": {"kind": "point", "insertPt": [)" +
                xs + "," + ys + "]}");
            add(R"("type": 0, "props": {"Thickness": 240, "Material": "砖"},
                   "shape": {"kind": "line", "start": [)" +
                xs + "," + ys + "], \"end\": [" + x1 + "," + ys + "]}");
            add(R"("type": 0, "props": {"Thickness": 240, "Material": "砖"},
                   "shape": {"kind": "line", "start": [)" +
                xs + "," + ys + "], \"end\": [" + xs + "," + y1 + "]}");
            add(R"("type": 19, "props": {"Thickness": 120, "TopElev": )" + std::to_string(f * 3000) +
                R"(}, "shape": {"kind": "face", "outline": [[)" + xs + "," + ys + "],[" + x1 + "," + ys + "],[" + x1 +
                "," + y1 + "],[" + xs + "," + y1 + "]]}");
        }
    }
    return text + "]}";
}

const std::string& ModelText()
{
    static const std::string text = MakeModelText();
    return text;
}

void BM_Load20000Elements(benchmark::State& state)
{
    for (auto _ : state) {
        auto model = TQTKElementModel::LoadFromText(ModelText(), ".");
        benchmark::DoNotOptimize(model.get());
    }
    state.counters["elements"] = kElements;
}
BENCHMARK(BM_Load20000Elements)->Unit(benchmark::kMillisecond);

// One query per element with its own box: all 20,000 queries per iteration.
void BM_QueryEveryElementBox(benchmark::State& state)
{
    const auto model = TQTKElementModel::LoadFromText(ModelText(), ".");
    const IQTKBoxService* service = model->GetBoxService();
    size_t hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < model->GetElementCount(); ++i)
            hits += service->Query(model->GetElement(i)->GetBox(), 1).size();
    }
    state.counters["queries"] = model->GetElementCount();
    state.counters["hits_per_query"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations()) / model->GetElementCount();
}
BENCHMARK(BM_QueryEveryElementBox)->Unit(benchmark::kMillisecond);

constexpr int CBlockWalls = 18;

std::string ExternalWallsText(int walls)
{
    std::string text = R"({"floors": [{"ID": 1, "StructuralElevation": 0, "Height": 3}], "elements": [)";
    const int blocks = walls / CBlockWalls;
    int side = 1;
    while (side * side < blocks)
        ++side;
    int id = 0;
    const auto wall = [&](double x0, double y0, double x1, double y1) {
        if (id > 0)
            text += ",";
        ++id;
        text += R"({"id": )";
        text += std::to_string(id);
        text +=
            R"(, "floor": 1, "type": 0, "props": {"Thickness": 240, "InnerOuterFlag": 1}, "shape": {"kind": "line", "start": [)";
        text += std::to_string(x0) + "," + std::to_string(y0);
        text += R"(], "end": [)";
        text += std::to_string(x1) + "," + std::to_string(y1);
        text += "]}}";
    };
    // The outline from (x, y) counter-clockwise, each side in pieces.
    const auto outlineSide = [&](double x, double y, double dx, double dy, int pieces) {
        for (int k = 0; k < pieces; ++k)
            wall(x + dx * k / pieces, y + dy * k / pieces, x + dx * (k + 1) / pieces, y + dy * (k + 1) / pieces);
    };
    for (int b = 0; b < blocks; ++b) {
        const double x = (b % side) * 15000.0, y = (b / side) * 12000.0;
        outlineSide(x, y, 12000, 0, 5);
        outlineSide(x + 12000, y, 0, 9000, 4);
        outlineSide(x + 12000, y + 9000, -12000, 0, 5);
        outlineSide(x, y + 9000, 0, -9000, 4);
    }
    return text + "]}";
}

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string ColumnGridText(int columns)
{
    std::string text = R"({"floors": [{"ID": 1, "StructuralElevation": 0, "Height": 3}], "elements": [)";
    int side = 1;
    while (side * side < columns)
        ++side;
    for (int i = 0; i < columns; ++i) {
        text += i > 0 ? "," : "";
        text += R"({"id": )" + std::to_string(i + 1) +
                R"(, "floor": 1, "type": 25, "props": {"SectionWidth": 400, "SectionHeight": 400}, )"
                R"("shape": {"kind": "point", "insertPt": [)" +
                std::to_string(i % side * 6000) + "," + std::to_string(i / side * 6000) + "]}}";
    }
    return text + "]}";
}

void BM_LoadColumnGrid(benchmark::State& state)
{
    const int columns = static_cast<int>(state.range(0));
    const std::string text = ColumnGridText(columns);
    double cpu = 0.0;
    for (auto _ : state) {
        const double start = CpuSeconds();
        auto model = TQTKElementModel::LoadFromText(text, ".");
        benchmark::DoNotOptimize(model.get());
        model = nullptr;
        cpu += CpuSeconds() - start;
    }
    state.counters["cpu_us_per_column"] = cpu * 1e6 / static_cast<double>(state.iterations()) / columns;
}
BENCHMARK(BM_LoadColumnGrid)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExternalWallLoopsOneFloor(benchmark::State& state)
{
    const int walls = static_cast<int>(state.range(0));
    const auto model = TQTKElementModel::LoadFromText(ExternalWallsText(walls), ".");
    double cpu = 0.0;
    int loops = 0;
    for (auto _ : state) {
        const double start = CpuSeconds();
        const auto infos = BuildFloorExternalInfos(*model, {});
        cpu += CpuSeconds() - start;
        const TQTKFloorExternalInfo* info = infos->GetWallInfo(1);
        loops = info ? info->outline.GetCount() : 0;
    }
    if (loops != walls / CBlockWalls)
        state.SkipWithError("a block's outline was not found");
    state.counters["loops"] = loops;
    state.counters["cpu_us_per_wall"] = cpu * 1e6 / static_cast<double>(state.iterations()) / walls;
}
BENCHMARK(BM_ExternalWallLoopsOneFloor)->Arg(8010)->Arg(80010)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
