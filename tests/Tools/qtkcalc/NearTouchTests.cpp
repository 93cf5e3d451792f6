// A solid that nearly touches another is deducted as if it touched: a slab on two beams (the
// sample's first bay, fixtures/neartouch/beam-slab.json) with one corner moved a tenth of a micron
// along either axis either way, or its top or its thickness changed by that much, bills every item
// under the sample rule table, none failed, each within what the change moves of the slab of the
// bill of the slab as drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Host/ElementModel/QTKElementModel.h"
#include "Tools/qtkcalc/QTKTakeoff.h"

#include "TakeoffItem.h"

namespace {

using json = nlohmann::json;

TQTKTakeoffResult TakeoffOf(const json& model)
{
    const Ref<TQTKElementModel> loaded = TQTKElementModel::LoadFromText(model.dump(), Fixtures());
    AttachRuleSet(*loaded, std::filesystem::path(QTK_SOURCE_ROOT) / "examples/rules/sample-rules.json");
    return RunTakeoff(*loaded, TQTKTakeoffOptions{});
}

json& SlabOf(json& model)
{
    for (json& element : model["elements"])
        if (element["type"] == 19)
            return element;
    throw std::runtime_error("no slab");
}

// A change of the slab, and how much of the slab it moves: the volume (mm3), the area (mm2) and
// the length (mm) an item may change by.
struct TNearly {
    std::string name;
    std::function<void(json& slab)> change;
    double volume, area, length;
};

}  // namespace

TEST(NearTouch, ASlabNearlyTouchingItsBeamsIsDeductedAsTouching)
{
    const json model = json::parse(ReadText(Fixtures() / "neartouch" / "beam-slab.json"));
    json drawn = model;
    const json outline = SlabOf(drawn)["shape"]["outline"];
    const double thickness = SlabOf(drawn)["props"]["Thickness"], d = 1e-4;
    ASSERT_EQ(outline.size(), 4u);
    double area = 0, perimeter = 0;
    for (size_t k = 0; k < 4; ++k) {
        const json &p = outline[k], &q = outline[(k + 1) % 4];
        area += (p[0].get<double>() * q[1].get<double>() - q[0].get<double>() * p[1].get<double>()) / 2;
        perimeter += std::hypot(q[0].get<double>() - p[0].get<double>(), q[1].get<double>() - p[1].get<double>());
    }
    std::vector<TNearly> cases;
    for (size_t k = 0; k < 4; ++k)
        for (const auto& [dx, dy] : {std::pair{d, 0.0}, std::pair{-d, 0.0}, std::pair{0.0, d}, std::pair{0.0, -d}}) {
            // A corner moved by d sweeps two triangles at most, on the edges that meet there.
            const json &p = outline[(k + 3) % 4], &c = outline[k], &q = outline[(k + 1) % 4];
            const double edges =
                std::hypot(c[0].get<double>() - p[0].get<double>(), c[1].get<double>() - p[1].get<double>()) +
                std::hypot(q[0].get<double>() - c[0].get<double>(), q[1].get<double>() - c[1].get<double>());
            const double swept = d * edges / 2;
            cases.push_back(
                {"corner " + std::to_string(k) + " moved (" + std::to_string(dx) + ", " + std::to_string(dy) + ")",
                 [k, dx, dy](json& slab) {
                     json& corner = slab["shape"]["outline"][k];
                     corner[0] = corner[0].get<double>() + dx, corner[1] = corner[1].get<double>() + dy;
                 },
                 swept * thickness, swept + d * thickness, d});
        }
    for (const char* field : {"TopElev", "Thickness"})
        for (const double by : {d, -d})
            cases.push_back(
                {std::string(field) + " changed by " + std::to_string(by),
                 [field, by](json& slab) { slab["props"][field] = slab["props"][field].get<double>() + by; }, d * area,
                 d * perimeter, d});
    const TQTKTakeoffResult touching = TakeoffOf(drawn);
    ASSERT_EQ(touching.failedCount, 0) << Failures(touching);
    for (const TNearly& c : cases) {
        SCOPED_TRACE(c.name);
        json nearly = model;
        c.change(SlabOf(nearly));
        const TQTKTakeoffResult bill = TakeoffOf(nearly);
        EXPECT_EQ(bill.failedCount, 0) << Failures(bill);
        ASSERT_EQ(bill.elements.size(), touching.elements.size());
        for (size_t e = 0; e < touching.elements.size(); ++e) {
            ASSERT_EQ(bill.elements[e].items.size(), touching.elements[e].items.size());
            for (size_t i = 0; i < touching.elements[e].items.size(); ++i) {
                const TQTKTakeoffItem &got = bill.elements[e].items[i], &want = touching.elements[e].items[i];
                ASSERT_EQ(got.code, want.code);
                const double bound = want.unit == "m3"   ? c.volume * 1e-9
                                     : want.unit == "m2" ? c.area * 1e-6
                                     : want.unit == "m"  ? c.length * 1e-3
                                                         : 0.0;
                EXPECT_NEAR(got.quantity, want.quantity, bound + 1e-12)
                    << "element " << touching.elements[e].id << " " << want.code.str();
            }
        }
    }
}
