// A bill's numbers do not depend on whether the deductions are kept for the details: every model
// of the fixtures and the sample, as it stands and turned and moved far from the origin, under the
// volume rules and the sample's, bills the same quantity to the last bit and the same failures with
// details and without.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Host/ElementModel/QTKElementModel.h"
#include "Tools/qtkcalc/QTKTakeoff.h"
#include "tests/Support/ModelTransform.h"

#include "TakeoffItem.h"

namespace {

std::vector<std::filesystem::path> Models()
{
    std::vector<std::filesystem::path> models;
    for (const char* folder : {"deductions", "solids", "mixed"})
        for (const auto& entry : std::filesystem::directory_iterator(Fixtures() / folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() == ".json" && name.find("rules") == std::string::npos &&
                name != "volumes.json")
                models.push_back(entry.path());
        }
    std::sort(models.begin(), models.end());
    models.push_back(std::filesystem::path(QTK_SOURCE_ROOT) / "examples/building.json");
    return models;
}

}  // namespace

TEST(DetailMode, NoQuantityDependsOnWhetherTheDetailsAreKept)
{
    const std::filesystem::path root(QTK_SOURCE_ROOT);
    const std::vector<std::filesystem::path> rules = {Fixtures() / "solids" / "volume-rules.json",
                                                      root / "examples/rules/sample-rules.json"};
    std::vector<TModelTransform> transforms(2);
    transforms[1].turnDegrees = 211.43, transforms[1].moveX = -1e7, transforms[1].moveY = 1e7;
    for (const std::filesystem::path& path : Models()) {
        SCOPED_TRACE(path.filename().string());
        const std::string text = ReadText(path);
        for (const TModelTransform& transform : transforms) {
            SCOPED_TRACE(transform.Name());
            const std::string model = TransformModel(text, transform);
            for (const std::filesystem::path& table : rules) {
                SCOPED_TRACE(table.filename().string());
                TQTKTakeoffResult plain, detailed;
                try {
                    plain = TakeoffOfText(model, table, false);
                } catch (const std::exception&) {
                    // A kind the table has no row for (the volume rules know only the kinds they
                    // measure): the table refuses the model, with details or without.
                    EXPECT_ANY_THROW(TakeoffOfText(model, table, true));
                    continue;
                }
                detailed = TakeoffOfText(model, table, true);
                CompareItems(plain, detailed, [](const TQTKTakeoffItem& a, const TQTKTakeoffItem& b) {
                    EXPECT_EQ(std::memcmp(&a.quantity, &b.quantity, sizeof(double)), 0)
                        << a.quantity << " vs " << b.quantity;
                    EXPECT_EQ(a.failure, b.failure);
                });
            }
        }
    }
}
