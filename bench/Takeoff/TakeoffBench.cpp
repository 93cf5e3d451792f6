// The take-off of a generated building under the sample rule table: 10 x 5
// bays of 6000 x 4500 on 24 storeys, each storey with its walls (a window in
// each), the beams over them, the columns at the grid points and a slab per
// bay, about 11,000 elements; on 1, 2, 4 and 8 threads, with the CPU time of
// all threads and the peak memory of the process.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <sstream>
#include <string>

#include "Host/ElementModel/QTKElementModel.h"
#include "Tools/qtkcalc/QTKTakeoff.h"

namespace {

// Each storey holds 115 walls (6 x 10 along x, 11 x 5 along y) with a window and a beam each, 66
// columns and 50 slabs: 461 elements, or 11,064 on 24 storeys.
constexpr int CBaysX = 10, CBaysY = 5, CStoreys = 24;
constexpr double CBayX = 6000, CBayY = 4500, CStorey = 3000;

// Writes the model directly as JSON text: the floors first, then the elements storey by storey.
// Ids run from 1 in the order of writing, so a child must be written after its parent's id is
// known.
std::string GeneratedBuilding()
{
    std::ostringstream out;
    out << R"({"project": {"Name": "generated", "GroundElev": -0.3}, "floors": [)";
    for (int s = 0; s < CStoreys; ++s)
        out << (s ? "," : "") << R"({"ID": )" << s + 1 << R"(, "Name": "F)" << s + 1 << R"(", "FloorNo": )" << s + 1
            << R"(, "StructuralElevation": )" << s * CStorey / 1000 << R"(, "Height": 3.0, "StartFloorNo": 1})";
    out << R"(], "elements": [)";
    int id = 1;
    bool first = true;
    // Takes the next id on every call and puts a comma before all elements but the first. A parent
    // of 0 means none, which is unambiguous because ids start at 1.
    const auto element = [&](int type, int floor, const std::string& props, const std::string& shape, int parent = 0) {
        out << (first ? "" : ",") << R"({"id": )" << id++ << R"(, "type": )" << type << R"(, "floor": )" << floor;
        if (parent)
            out << R"(, "parent": )" << parent;
        out << R"(, "props": {)" << props << R"(}, "shape": )" << shape << "}";
        first = false;
    };
    for (int s = 0; s < CStoreys; ++s) {
        const int floor = s + 1;
        const double bottom = s * CStorey, top = bottom + CStorey;
        // The wall stops 600 below the storey top and the beam fills the rest: on the first storey
        // 0 to 2400 and 2400 to 3000. The window's 900 plus 1500 also comes to 2400.
        const std::string wallProps = R"("Thickness": 240, "Material": "砖", "BottomElev": )" + std::to_string(bottom) +
                                      R"(, "TopElev": )" + std::to_string(top - 600);
        const std::string beamProps =
            R"("SectionWidth": 240, "SectionHeight": 600, "Material": "混凝土", "BottomElev": )" +
            std::to_string(top - 600) + R"(, "TopElev": )" + std::to_string(top);
        const auto line = [](double x0, double y0, double x1, double y1) {
            std::ostringstream l;
            l << R"({"kind": "line", "start": [)" << x0 << ", " << y0 << R"(], "end": [)" << x1 << ", " << y1 << "]}";
            return l.str();
        };
        const auto walls = [&](double x0, double y0, double x1, double y1) {
            // Taken before the wall is written, since writing it advances the counter; the window
            // then names this id as its parent.
            const int wall = id;
            element(0, floor, wallProps, line(x0, y0, x1, y1));
            // The position is half the wall's length. The sum of differences equals that length
            // only because each wall runs along one axis in the positive direction: 6000 gives
            // 3000, 4500 gives 2250.
            element(5, floor, R"("OpeningWidth": 1500, "OpeningHeight": 1500, "AboveFloorHeight": 900)",
                    R"({"kind": "opening", "at": )" + std::to_string((x1 - x0 + y1 - y0) / 2) + "}", wall);
            element(15, floor, beamProps, line(x0, y0, x1, y1));
        };
        for (int j = 0; j <= CBaysY; ++j)
            for (int i = 0; i < CBaysX; ++i)
                walls(i * CBayX, j * CBayY, (i + 1) * CBayX, j * CBayY);
        for (int i = 0; i <= CBaysX; ++i)
            for (int j = 0; j < CBaysY; ++j)
                walls(i * CBayX, j * CBayY, i * CBayX, (j + 1) * CBayY);
        // Both loops include the far edge, as columns stand on grid points, not in bays: 11 x 6.
        for (int i = 0; i <= CBaysX; ++i)
            for (int j = 0; j <= CBaysY; ++j)
                element(25, floor,
                        R"("SectionWidth": 400, "SectionHeight": 400, "Material": "混凝土", "BottomElev": )" +
                            std::to_string(bottom) + R"(, "TopElev": )" + std::to_string(top),
                        R"({"kind": "point", "insertPt": [)" + std::to_string(i * CBayX) + ", " +
                            std::to_string(j * CBayY) + "]}");
        for (int i = 0; i < CBaysX; ++i)
            for (int j = 0; j < CBaysY; ++j) {
                const double x0 = i * CBayX, y0 = j * CBayY, x1 = x0 + CBayX, y1 = y0 + CBayY;
                std::ostringstream face;
                face << R"({"kind": "face", "outline": [[)" << x0 << ", " << y0 << "], [" << x1 << ", " << y0 << "], ["
                     << x1 << ", " << y1 << "], [" << x0 << ", " << y1 << "]]}";
                element(19, floor, R"("Thickness": 120, "Material": "混凝土", "TopElev": )" + std::to_string(top),
                        face.str());
            }
    }
    out << "]}";
    return out.str();
}

// User and system time of all the process's threads.
double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The argument is the take-off's own thread count, passed through its options; the benchmark loop
// itself runs on one thread.
void BM_TakeoffOfAGeneratedBuilding(benchmark::State& state)
{
    // Static, so the text is generated once and shared by the runs for all four thread counts.
    static const std::string text = GeneratedBuilding();
    int elements = 0;
    int quantities = 0;
    double cpu = 0;
    for (auto _ : state) {
        // Loading the model and attaching the rules stay outside the measured time. Each iteration
        // takes a newly loaded model, so no run starts from results an earlier one left in it.
        state.PauseTiming();
        Ref<TQTKElementModel> model = TQTKElementModel::LoadFromText(text, {});
        AttachRuleSet(*model, std::string(QTK_EXAMPLES_DIR) + "/rules/sample-rules.json");
        TQTKTakeoffOptions options;
        options.threads = static_cast<int>(state.range(0));
        const double cpu0 = ProcessCpuSeconds();
        state.ResumeTiming();
        const TQTKTakeoffResult result = RunTakeoff(*model, options);
        // Adds up the CPU time of all threads, so with several threads it can exceed the elapsed
        // time.
        cpu += ProcessCpuSeconds() - cpu0;
        elements = model->GetElementCount();
        quantities = result.quantityCount;
        if (result.failedCount)
            state.SkipWithError("some quantities failed");
        // Freeing the model is not the take-off's, as loading it is not.
        state.PauseTiming();
        model = nullptr;
        state.ResumeTiming();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["elements"] = elements;
    state.counters["quantities"] = quantities;
    state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024. It is a high-water mark of
    // the whole process and never falls, so a later thread count reports at least the peak of the
    // earlier ones.
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_TakeoffOfAGeneratedBuilding)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
