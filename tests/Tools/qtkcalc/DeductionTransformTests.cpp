// A volume less what its neighbours' solids take does not depend on where the model stands or on
// how the faces of its solids are given: every model of fixtures/deductions and fixtures/solids
// whose solids bound something, with its solids in triangles (two ways), faces cut into coplanar
// pieces, each face's vertices listed from another, the whole model turned about z by several
// angles and moved 10 km, bills each volume as it stands, within 1e-9 of it, and fails none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Host/ElementModel/QTKElementModel.h"
#include "Tools/qtkcalc/QTKTakeoff.h"
#include "tests/Support/ModelTransform.h"

#include "TakeoffItem.h"

namespace {

// The volume rules; the sloped frame, which has foundations and earthwork, takes the sample's.
std::filesystem::path RulesOf(const std::filesystem::path& model)
{
    if (model.filename() == "sloped-frame.json")
        return std::filesystem::path(QTK_SOURCE_ROOT) / "examples/rules/sample-rules.json";
    return Fixtures() / "solids" / "volume-rules.json";
}

bool IsVolume(const TQTKTakeoffItem& item)
{
    return item.unit == "m3";
}

// The models of both folders, rule tables left out, and those whose solids bound nothing (a
// surface folded over itself, a face without area: their items fail by design, naming the element).
std::vector<std::filesystem::path> Models()
{
    const std::set<std::string> folded = {"wall-beam-mesh.json", "slab-pin-folded.json", "column-quads-folded.json",
                                          "wall-beam-sliver.json"};
    std::vector<std::filesystem::path> models;
    for (const char* folder : {"deductions", "solids"})
        for (const auto& entry : std::filesystem::directory_iterator(Fixtures() / folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() == ".json" && name.find("rules") == std::string::npos && !folded.count(name))
                models.push_back(entry.path());
        }
    std::sort(models.begin(), models.end());
    return models;
}

std::vector<TModelTransform> Transforms()
{
    std::vector<TModelTransform> transforms(9);
    transforms[0].triangleStart = 0;
    transforms[1].triangleStart = 1;
    transforms[2].splitFaces = true;
    transforms[3].rotateFaceVertices = 1;
    transforms[4].turnDegrees = 37.3;
    transforms[5].turnDegrees = 128.9, transforms[5].moveX = 1e7, transforms[5].moveY = -1e7;
    transforms[6].turnDegrees = -71.7, transforms[6].moveX = 1e7, transforms[6].triangleStart = 2;
    transforms[7].turnDegrees = 211.43, transforms[7].moveX = -1e7, transforms[7].moveY = 1e7;
    transforms[8].turnDegrees = 8.9, transforms[8].moveY = 1e7, transforms[8].splitFaces = true,
    transforms[8].rotateFaceVertices = 2;
    return transforms;
}

std::string FailedVolumes(const TQTKTakeoffResult& bill)
{
    std::string text;
    for (const TQTKTakeoffElement& element : bill.elements)
        for (const TQTKTakeoffItem& item : element.items)
            if (IsVolume(item) && !item.failure.empty())
                text += "element " + std::to_string(element.id) + " " + item.code + ": " + item.failure + "\n";
    return text;
}

}  // namespace

TEST(DeductionTransform, AVolumeLessItsNeighboursDoesNotChangeWithTheFacesOrThePlaceOfTheSolids)
{
    const std::vector<TModelTransform> transforms = Transforms();
    const std::vector<std::filesystem::path> models = Models();
    ASSERT_FALSE(models.empty());
    for (const std::filesystem::path& path : models) {
        SCOPED_TRACE(path.filename().string());
        const std::string text = ReadText(path);
        const std::filesystem::path rules = RulesOf(path);
        const TQTKTakeoffResult bill = TakeoffOfText(text, rules, false);
        EXPECT_EQ(FailedVolumes(bill), "");
        for (const TModelTransform& transform : transforms) {
            SCOPED_TRACE(transform.Name());
            const TQTKTakeoffResult other = TakeoffOfText(TransformModel(text, transform), rules, false);
            EXPECT_EQ(FailedVolumes(other), "");
            CompareItems(bill, other, [](const TQTKTakeoffItem& want, const TQTKTakeoffItem& got) {
                if (!IsVolume(want))
                    return;
                EXPECT_EQ(got.code, want.code);
                EXPECT_NEAR(got.quantity, want.quantity,
                            1e-9 * std::max(std::fabs(want.quantity), std::fabs(got.quantity)) + 1e-12);
            });
        }
    }
}
