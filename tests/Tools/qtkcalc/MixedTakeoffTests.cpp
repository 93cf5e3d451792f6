// Buildings that mix walls, columns, beams, slabs and rooms drawn as lines, points and faces with
// elements given only by a closed solid of the forms converted models bring: triangulated boxes,
// chamfered, corbelled, L- and I-section columns, walls with a pocket or cut by a roof, clipped
// extrusions, a steel beam meshed in some two thousand triangles, a column base given by a
// frustum, slabs given by their solid;
// each building also turned by an odd angle and moved some 10 km from the origin. The models and
// the solids' volumes (worked out from their dimensions) are written by
// fixtures/mixed/make_mixed.py.
//
// Each is taken off with the sample rule table and with a table of volumes and deductions: every
// item complete but those listed in `kKnownFailures` (items the take-off cannot yet bill for these
// forms; the list only shrinks), the bill on one thread and on eight the same to the byte, and a
// building turned and moved bills what it bills where it was drawn.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Host/ElementModel/QTKElementModel.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Tools/qtkcalc/QTKTakeoff.h"

namespace {

const std::filesystem::path& Root()
{
    static const std::filesystem::path root = QTK_SOURCE_ROOT;
    return root;
}

// Each building, then the same turned and moved.
const char* const kModels[] = {"mixed-columns.json", "mixed-columns-turned.json", "mixed-roof-steel.json",
                               "mixed-roof-steel-turned.json"};

struct RuleSet {
    const char* name;
    const char* path;
};
const RuleSet kRuleSets[] = {{"sample", "examples/rules/sample-rules.json"},
                             {"volumes", "tests/fixtures/solids/volume-rules.json"}};

// Items that fail today, as "rule set|model|element|item code". An item billed complete is taken off
// this list; an item failing that is not on it fails the test.
const std::set<std::string> kKnownFailures = {};

std::filesystem::path Model(const std::string& name)
{
    return Root() / "tests/fixtures/mixed" / name;
}

TQTKTakeoffResult Takeoff(const std::string& model, const RuleSet& rules, int threads)
{
    const Ref<TQTKElementModel> loaded = TQTKElementModel::LoadFromFile(Model(model));
    AttachRuleSet(*loaded, Root() / rules.path);
    TQTKTakeoffOptions options;
    options.threads = threads;
    options.details = true;
    return RunTakeoff(*loaded, options);
}

std::string Csv(const TQTKTakeoffResult& bill)
{
    std::ostringstream out;
    WriteBill(bill, TQTKBillFormat::Csv, true, out);
    return out.str();
}

// An item complete in both bills has the same quantity in each.
void ExpectSameQuantities(const TQTKTakeoffResult& bill, const TQTKTakeoffResult& turned)
{
    std::map<std::pair<int, std::string>, double> quantities;
    for (const TQTKTakeoffElement& element : bill.elements)
        for (const TQTKTakeoffItem& item : element.items)
            if (item.failure.empty())
                quantities[{element.id, item.code.str()}] = item.quantity;
    int compared = 0;
    for (const TQTKTakeoffElement& element : turned.elements)
        for (const TQTKTakeoffItem& item : element.items) {
            const auto found = quantities.find({element.id, item.code.str()});
            if (!item.failure.empty() || found == quantities.end())
                continue;
            EXPECT_NEAR(item.quantity, found->second, 1e-7 * std::max(1.0, std::fabs(found->second)))
                << "element " << element.id << " item " << item.code;
            ++compared;
        }
    EXPECT_GT(compared, 0);
}

}  // namespace

TEST(MixedTakeoff, EveryItemIsCompleteAndTheBillIsTheSameOnOneThreadAndOnEight)
{
    std::vector<std::string> mended;
    for (const RuleSet& rules : kRuleSets) {
        std::map<std::string, TQTKTakeoffResult> bills;
        for (const char* model : kModels) {
            SCOPED_TRACE(std::string(rules.name) + " " + model);
            TQTKTakeoffResult& one = bills[model];
            one = Takeoff(model, rules, 1);
            EXPECT_GT(one.quantityCount, 0);
            int failed = 0;
            for (const TQTKTakeoffElement& element : one.elements)
                for (const TQTKTakeoffItem& item : element.items) {
                    const std::string key = std::string(rules.name) + "|" + model + "|" + std::to_string(element.id) +
                                            "|" + item.code.str();
                    const bool known = kKnownFailures.count(key) != 0;
                    if (item.failure.empty()) {
                        if (known)
                            mended.push_back(key);
                        continue;
                    }
                    ++failed;
                    EXPECT_TRUE(known) << "\"" << key << "\": " << item.failure;
                }
            std::cout << rules.name << " " << model << ": " << one.quantityCount << " items, " << failed << " failed\n";
            EXPECT_EQ(Csv(one), Csv(Takeoff(model, rules, 8)));
        }
        for (size_t m = 0; m + 1 < std::size(kModels); m += 2) {
            SCOPED_TRACE(std::string(rules.name) + " " + kModels[m + 1]);
            ExpectSameQuantities(bills[kModels[m]], bills[kModels[m + 1]]);
        }
    }
    for (const std::string& key : mended)
        std::cout << "complete now, to be taken off the known failures: \"" << key << "\"\n";
}

// The solid-only elements measure the volumes of their solids, worked out from their dimensions: as
// the element builds its solid and, where its volume item is complete, as the bill has it before
// its deductions and additions.
TEST(MixedTakeoff, SolidOnlyElementsMeasureTheirVolumes)
{
    std::ifstream in(Root() / "tests/fixtures/mixed/volumes.json");
    const nlohmann::json volumes = nlohmann::json::parse(in);
    for (const char* model : kModels) {
        SCOPED_TRACE(model);
        const nlohmann::json& expected = volumes.at(model);
        ASSERT_FALSE(expected.empty());
        const Ref<TQTKElementModel> loaded = TQTKElementModel::LoadFromFile(Model(model));
        for (const auto& [id, m3] : expected.items()) {
            SCOPED_TRACE("element " + id);
            IQTKElementDrawObj* element = loaded->FindElement(std::stoi(id));
            ASSERT_NE(element, nullptr);
            EXPECT_NEAR(element->BuildPolyhedron()->GetVolume(), m3.get<double>() * 1e9, 1e-9 * m3.get<double>() * 1e9);
        }
        const TQTKTakeoffResult bill = Takeoff(model, kRuleSets[1], 1);
        int compared = 0;
        for (const TQTKTakeoffElement& element : bill.elements) {
            if (!expected.contains(std::to_string(element.id)))
                continue;
            for (const TQTKTakeoffItem& item : element.items) {
                if (item.code.str() != "TJ" || !item.failure.empty())
                    continue;
                SCOPED_TRACE("element " + std::to_string(element.id) + " item TJ");
                double whole = item.quantity;
                for (const TQTKTakeoffChange& change : item.changes)
                    whole -= change.sign * change.amount;
                EXPECT_NEAR(whole, expected[std::to_string(element.id)].get<double>(), 1e-9);
                ++compared;
            }
        }
        EXPECT_GT(compared, 0);
    }
}

// A finish on a wall given by a solid that shows no axis (its top slopes) cannot find the face it
// lies on: its items fail naming the wall, as do those of the finish beside it that measure along
// that wall, while the walls bill complete (they used to fail with the finishes, each looking at
// them as neighbours, on an assertion that named no element).
TEST(MixedTakeoff, AFinishOnAWallWithoutAnAxisFailsNamingTheWall)
{
    const std::string text = R"({"floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0, "Height": 3}],
      "elements": [
        {"id": 1, "type": 0, "floor": 1, "props": {"Thickness": 200, "BottomElev": 0, "TopElev": 3000, "Material": "砖"},
         "shape": {"kind": "line", "start": [0, 0], "end": [4000, 0], "axisOffset": 100}},
        {"id": 2, "type": 0, "floor": 1, "props": {"Thickness": 200, "BottomElev": 0, "TopElev": 3400, "Material": "砖"},
         "solid": {"vertices": [[1900, 100, 0], [2100, 100, 0], [2100, 3000, 0], [1900, 3000, 0], [1900, 100, 3000],
                                [2100, 100, 3000], [2100, 3000, 3400], [1900, 3000, 3400]],
                   "faces": [[0, 3, 2, 1], [4, 5, 6, 7], [0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]]}},
        {"id": 3, "type": 36, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "Thickness": 20, "AxisOffset": 20,
         "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [0, 100], "end": [1900, 100]}},
        {"id": 4, "type": 36, "floor": 1, "parent": 2, "props": {"EDOPID": 2, "Thickness": 20, "AxisOffset": 20,
         "BottomElev": 0, "TopElev": 3000}, "shape": {"kind": "line", "start": [1900, 3000], "end": [1900, 100]}}]})";
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromText(text, {});
    AttachRuleSet(*model, Root() / kRuleSets[1].path);
    const TQTKTakeoffResult bill = RunTakeoff(*model, TQTKTakeoffOptions{});
    int walls = 0;
    for (const TQTKTakeoffElement& element : bill.elements)
        for (const TQTKTakeoffItem& item : element.items) {
            SCOPED_TRACE("element " + std::to_string(element.id) + " item " + item.code.str());
            if (element.type != 0 || item.code.str() == "MJ") {
                // Complete where the wall's axis is found from its solid; else failing, naming it.
                if (!item.failure.empty()) {
                    EXPECT_NE(item.failure.find("element 2 (wall) has no line shape"), std::string::npos)
                        << item.failure;
                }
                continue;
            }
            EXPECT_EQ(item.failure, "");
            if (item.code.str() == "TJ") {
                EXPECT_NEAR(item.quantity, element.id == 1 ? 2.4 : 2.9 * 0.2 * 3.2, 1e-9);
                ++walls;
            }
        }
    EXPECT_EQ(walls, 2);
}

// The partition under the roof storey loses only the steel beam through it (its section, 5385.73
// mm2 with the fillets' chords, by the wall's 200): the I-section column given by its solid in the
// storey above stands on the slab, clear of the wall, and takes nothing.
TEST(MixedTakeoff, AColumnInTheStoreyAboveTakesNothingFromAWall)
{
    for (const char* model : {"mixed-roof-steel.json", "mixed-roof-steel-turned.json"}) {
        SCOPED_TRACE(model);
        const TQTKTakeoffResult bill = Takeoff(model, kRuleSets[1], 1);
        for (const TQTKTakeoffElement& element : bill.elements)
            for (const TQTKTakeoffItem& item : element.items)
                if (element.id == 14 && item.code.str() == "TJ") {
                    EXPECT_EQ(item.failure, "");
                    EXPECT_NEAR(item.quantity, 2.912 - 5385.734840741941 * 200 / 1e9, 1e-9);
                }
    }
}
