// Regions through the take-off and `qtkcalc calc`: a podium (region 1, not
// flagged) and a tower (region 2, flagged, its first floor at 0.0), both based
// at 0.0, on a project ground of -0.45 (fixtures/regions). The session takes
// its region information from the model, so the branches that read a region
// are reached from a model file.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "Host/ElementModel/QTKElementModel.h"
#include "Tools/qtkcalc/CalcCommand.h"
#include "Tools/qtkcalc/QTKTakeoff.h"

#include "TakeoffItem.h"

namespace {

constexpr int CFinish = 61;           // outer wall-face finish of the podium's wall 1, from -5 to 3000
constexpr int CPodiumFD = 71;         // isolated foundation on the podium's foundation storey, bottom -2300
constexpr int CTowerFD = 72;          // the same on the tower's
constexpr double CLowered = 21.528;   // m2: 6240 x 3450, taken down to the ground at -450
constexpr double CAsDrawn = 18.7512;  // m2: 6240 x 3005

std::filesystem::path Fixture(const std::string& name)
{
    const char* dir = std::getenv("QTK_TEST_FIXTURES");
    return std::filesystem::path(dir ? dir : "tests/fixtures") / "regions" / name;
}

nlohmann::json ReadJson(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

nlohmann::json Model()
{
    return ReadJson(Fixture("podium-and-tower.json"));
}

nlohmann::json& ElementOf(nlohmann::json& model, int id)
{
    for (nlohmann::json& element : model["elements"])
        if (element["id"] == id)
            return element;
    throw std::runtime_error("no element " + std::to_string(id));
}

// The take-off of the model under the fixture rules, the outer plastering
// bottom method ("OutWallFaceFinishPlasteringCalcMethod") set to `method`.
TQTKTakeoffResult Takeoff(const nlohmann::json& model, int method, int threads = 1)
{
    nlohmann::json rules = ReadJson(Fixture("podium-and-tower-rules.json"));
    for (nlohmann::json& table : rules["tables"])
        if (table["name"] == "QTKWallFaceFinishSettings")
            table["rows"][0]["OutWallFaceFinishPlasteringCalcMethod"] = method;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("qtk-region-rules-" + std::to_string(getpid()) + "-" + std::to_string(method) + ".json");
    std::ofstream(file) << rules.dump();
    const Ref<TQTKElementModel> loaded = TQTKElementModel::LoadFromText(model.dump(), Fixture(""));
    AttachRuleSet(*loaded, file);
    std::filesystem::remove(file);
    TQTKTakeoffOptions options;
    options.threads = threads;
    return RunTakeoff(*loaded, options);
}

// An outer finish reaching 5 mm below the bottom of its wall, on its region's
// base: taken down to the ground where the bottom method or the region says
// so, else measured as drawn. A finish without its storey has no region to
// ask: its item fails naming it and "floor" (no area).
TEST(RegionTakeoff, OuterFinishTakenDownToItsRegionsGround)
{
    const auto onFloor = [](int floor) {
        return [floor](nlohmann::json& model) { ElementOf(model, CFinish)["floor"] = floor; };
    };
    const struct {
        const char* what;
        int method;
        std::function<void(nlohmann::json&)> change;
        std::optional<double> area;
    } cases[] = {
        {"podium, method 2", 2, onFloor(1), CLowered},
        {"tower, method 2: whatever the flag", 2, onFloor(3), CLowered},
        {"podium, method 0: a region without the flag", 0, onFloor(1), CLowered},
        {"tower, method 0: a flagged region keeps the bottom", 0, onFloor(3), CAsDrawn},
        {"no storey, method 0", 0, [](nlohmann::json& m) { ElementOf(m, CFinish).erase("floor"); }, std::nullopt},
        {"no storey, method 2", 2, [](nlohmann::json& m) { ElementOf(m, CFinish).erase("floor"); }, std::nullopt},
        {"podium based at 1.0 m: the finish is not at its base", 2,
         [](nlohmann::json& m) { m["regions"][0]["BaseElevation"] = 1.0; }, CAsDrawn},
        {"podium based 10 mm below", 2, [](nlohmann::json& m) { m["regions"][0]["BaseElevation"] = -0.01; }, CLowered},
        {"a model without regions: as before", 2, [](nlohmann::json& m) { m.erase("regions"); }, CAsDrawn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json model = Model();
        c.change(model);
        const TQTKTakeoffResult result = Takeoff(model, c.method);
        const TQTKTakeoffItem& item = Item(result, CFinish, "MHMJ");
        if (c.area) {
            EXPECT_EQ(result.failedCount, 0) << Failures(result);
            EXPECT_NEAR(item.quantity, *c.area, 1e-9);
        } else {
            EXPECT_EQ(Failures(result), "element " + std::to_string(CFinish) + " MHMJ: " + item.failure + "\n");
            EXPECT_NE(item.failure.find("element " + std::to_string(CFinish) + " "), std::string::npos) << item.failure;
            EXPECT_NE(item.failure.find("\"floor\""), std::string::npos) << item.failure;
        }
    }
}

// A foundation needs a scaffold when it lies more than 2 m below its
// reference: the first floor of a flagged region (0.0: 2.3 m), else the
// project ground (-0.45: 1.85 m). The scaffold is the 1600 x 1600 outline.
// The workers of a take-off on several threads read the same regions.
TEST(RegionTakeoff, FoundationScaffoldFromItsRegionsFirstFloor)
{
    const struct {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        double podium, tower;
    } cases[] = {
        {"the tower flagged", [](nlohmann::json&) {}, 0.0, 2.56},
        {"the tower not flagged", [](nlohmann::json& m) { m["regions"][1]["Flag"] = false; }, 0.0, 0.0},
        {"both flagged",
         [](nlohmann::json& m) {
             m["regions"][0]["Flag"] = true;
             m["floors"][0]["FirstFloorFlag"] = true;
         },
         2.56, 2.56},
    };
    for (const auto& c : cases)
        for (int threads : {1, 3}) {
            SCOPED_TRACE(std::string(c.what) + " on " + std::to_string(threads) + " threads");
            nlohmann::json model = Model();
            c.change(model);
            const TQTKTakeoffResult result = Takeoff(model, 2, threads);
            EXPECT_EQ(result.failedCount, 0);
            EXPECT_NEAR(Item(result, CPodiumFD, "JSJMJ").quantity, c.podium, 1e-9);
            EXPECT_NEAR(Item(result, CTowerFD, "JSJMJ").quantity, c.tower, 1e-9);
        }
}

// `qtkcalc calc` fills the same region information from the model file.
TEST(RegionTakeoff, CalcCommandReadsTheModelsRegions)
{
    const struct {
        const char* rule;
        int subject;
        const char* quantity;
    } cases[] = {
        {"TQTKWallFacePlasteringAreaOriginalQty", CFinish, "quantity 21528000\n"},
        {"TQTKIsolatedFDScaffoldOriginalArea", CTowerFD, "quantity 2560000\n"},
        {"TQTKIsolatedFDScaffoldOriginalArea", CPodiumFD, "quantity 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " on " + std::to_string(c.subject));
        TCalcCommandOptions options;
        options.modelPath = Fixture("podium-and-tower.json").string();
        options.rulesPath = Fixture("podium-and-tower-rules.json").string();
        options.rule = c.rule;
        options.subject = c.subject;
        std::ostringstream out, err;
        ASSERT_EQ(RunCalcCommand(options, out, err), 0) << err.str();
        EXPECT_NE(out.str().find(c.quantity), std::string::npos) << out.str();
    }
}

}  // namespace
