// Walls and columns given only by their solids, in any form and in any faces: their volumes and
// the deductions by fact come from the solids, the measures along a wall's axis or on a column's
// section from the shape each solid shows. A bill does not change when the solids come in other
// faces or the whole model is turned and moved. The models and their rule table are in
// fixtures/solids (and fixtures/deductions).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Host/ElementModel/QTKElementModel.h"
#include "Tools/qtkcalc/QTKTakeoff.h"
#include "tests/Support/ModelTransform.h"

#include "TakeoffItem.h"

namespace {

std::filesystem::path Fixtures()
{
    const char* dir = std::getenv("QTK_TEST_FIXTURES");
    return std::filesystem::path(dir ? dir : "tests/fixtures");
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TQTKTakeoffResult TakeoffOfText(const std::string& text)
{
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromText(text, Fixtures());
    AttachRuleSet(*model, Fixtures() / "solids" / "volume-rules.json");
    return RunTakeoff(*model, TQTKTakeoffOptions{});
}

std::string Failures(const TQTKTakeoffResult& bill)
{
    std::string text;
    for (const TQTKTakeoffElement& element : bill.elements)
        for (const TQTKTakeoffItem& item : element.items)
            if (!item.failure.empty())
                text += "element " + std::to_string(element.id) + " " + item.code + ": " + item.failure + "\n";
    return text;
}

}  // namespace

// A solid in triangles, a column with a corbel, a wall whose top slopes beside a room: each bills
// what a cost engineer measures by hand, with no failed item.
TEST(SolidShapeTakeoff, AnyClosedSolidGivesItsWallOrColumnItsShape)
{
    struct Case {
        const char* model;
        std::vector<std::tuple<int, const char*, double>> items;  // element, item code, quantity
    } cases[] = {
        // The 400 x 400 x 3000 box column with each face in two triangles.
        {"column-solid-only-tri.json", {{1, "TJ", 0.464}, {2, "TJ", 0.48}, {3, "TJ", 1.096}, {4, "TJ", 1.456}}},
        // The same column with a 200 x 200 x 300 corbel touching nothing: the column is its solid.
        {"column-corbel-solid.json", {{1, "TJ", 0.464}, {2, "TJ", 0.492}, {3, "TJ", 1.096}, {4, "TJ", 1.456}}},
        // A wall in triangles touched by the window of another wall: nothing to deduct.
        {"solidwall-foreign-window-tri.json", {{3, "TJ", 2.28}}},
        // A wall whose top slopes 3000 -> 3400 beside a 4 x 3 m room: the room's floor, ceiling and
        // skirting as beside a wall drawn as a line.
        {"room-slopedwall-solid.json", {{3, "DMMJ", 12}, {3, "DMMJ1", 12}, {3, "KQBCD", 4}, {4, "TPMJ", 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const TQTKTakeoffResult bill = TakeoffOfText(ReadText(Fixtures() / "solids" / c.model));
        EXPECT_EQ(bill.failedCount, 0) << Failures(bill);
        for (const auto& [element, code, quantity] : c.items) {
            SCOPED_TRACE("element " + std::to_string(element) + " item " + code);
            EXPECT_EQ(Item(bill, element, code).failure, "");
            EXPECT_NEAR(Item(bill, element, code).quantity, quantity, 1e-9);
        }
    }
}

// Every model of elements given by solids, rewritten in ways that change nothing built: each
// solid in triangles (two ways), faces cut into coplanar pieces, each face's vertices listed from
// another, the whole model turned about z and moved 10 km. Each bill stays the same, item for
// item, within 1e-9 of each quantity, and no item fails.
TEST(SolidShapeTakeoff, ABillDoesNotChangeWithTheFacesOrThePlaceOfItsSolids)
{
    const std::string models[] = {
        "solids/column-solid-only.json",
        "solids/column-solid-only-tri.json",
        "solids/column-corbel-solid.json",
        "solids/room-solidwall.json",
        "solids/room-slopedwall-solid.json",
        "solids/solidwall-touching-window.json",
        "solids/solidwall-foreign-window-tri.json",
        "solids/wall-solid-no-thickness.json",
        "solids/wall-beam-mesh-valid.json",
        "solids/walls-steel-beams.json",
        "deductions/wall-2beams-touch.json",
    };
    std::vector<TModelTransform> transforms(7);
    transforms[0].triangleStart = 0;
    transforms[1].triangleStart = 1;
    transforms[2].splitFaces = true;
    transforms[3].rotateFaceVertices = 1;
    transforms[4].turnDegrees = 37.3;
    transforms[5].turnDegrees = 128.9, transforms[5].moveX = 1e7, transforms[5].moveY = -1e7;
    transforms[6].turnDegrees = -71.7, transforms[6].moveX = 1e7, transforms[6].triangleStart = 2;
    for (const std::string& name : models) {
        SCOPED_TRACE(name);
        const std::string text = ReadText(Fixtures() / name);
        const TQTKTakeoffResult bill = TakeoffOfText(text);
        EXPECT_EQ(bill.failedCount, 0) << Failures(bill);
        for (const TModelTransform& transform : transforms) {
            SCOPED_TRACE(transform.Name());
            const TQTKTakeoffResult other = TakeoffOfText(TransformModel(text, transform));
            EXPECT_EQ(other.failedCount, 0) << Failures(other);
            ASSERT_EQ(other.elements.size(), bill.elements.size());
            for (size_t e = 0; e < bill.elements.size(); ++e) {
                ASSERT_EQ(other.elements[e].items.size(), bill.elements[e].items.size());
                for (size_t i = 0; i < bill.elements[e].items.size(); ++i) {
                    const TQTKTakeoffItem &got = other.elements[e].items[i], &want = bill.elements[e].items[i];
                    SCOPED_TRACE("element " + std::to_string(bill.elements[e].id) + " item " + want.code);
                    EXPECT_EQ(got.code, want.code);
                    EXPECT_NEAR(got.quantity, want.quantity,
                                1e-9 * std::max(std::fabs(want.quantity), std::fabs(got.quantity)) + 1e-12);
                }
            }
        }
    }
}
