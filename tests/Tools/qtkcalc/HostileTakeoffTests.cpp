// Models and rule tables as a hostile user would give them to the take-off
// (fixtures/takeoff/hostile): each was a crash, a wrong number, a bill that
// changed with the way it was asked for, or a message that did not say what
// was wrong. The take-off ends with 0 (complete), 1 (the model or table cannot
// be used) or 2 (some items failed); never otherwise, and its items are the
// same on one thread and on eight, with the details and without.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

#include "Host/ElementModel/QTKElementLimits.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/RDX/PXEIntf.h"
#include "Host/Runtime/FileText.h"
#include "Host/Runtime/SysUtils.h"
#include "Tools/qtkcalc/CalcCommand.h"
#include "Tools/qtkcalc/CheckCommand.h"
#include "Tools/qtkcalc/QTKTakeoff.h"
#include "Tools/qtkcalc/TakeoffCommand.h"
#include "Tools/qtkcalc/TextColumns.h"
#include "tests/Support/ModelTransform.h"
#include "tests/Support/ThreadCount.h"

#include "TakeoffItem.h"
#include "tests/Support/ReadFault.h"

namespace {

std::filesystem::path Hostile(const std::string& name)
{
    const char* dir = std::getenv("QTK_TEST_FIXTURES");
    return std::filesystem::path(dir ? dir : "tests/fixtures") / "takeoff" / "hostile" / name;
}

std::filesystem::path Sample(const std::string& name)
{
    return std::filesystem::path(QTK_SOURCE_ROOT) / "examples" / name;
}

struct TRun {
    int code = 0;
    std::string out, err;
};

TRun Takeoff(const std::filesystem::path& model, const std::filesystem::path& rules, int threads, bool details,
             const std::string& format = "json")
{
    TTakeoffCommandOptions options;
    options.modelPath = model.string();
    options.rulesPath = rules.string();
    options.threads = threads;
    options.details = details;
    options.format = format;
    std::ostringstream out, err;
    const int code = RunTakeoffCommand(options, out, err, false);
    return {code, out.str(), err.str()};
}

// The bill's items as JSON, without the detail lines and with a failure
// only as the fact of it.
nlohmann::json Items(const TRun& run)
{
    if (run.out.empty())
        return nlohmann::json();
    nlohmann::json bill = nlohmann::json::parse(run.out);
    nlohmann::json& elements = bill["elements"];
    for (nlohmann::json& element : elements)
        for (nlohmann::json& item : element["items"]) {
            item.erase("changes");
            if (item.contains("failed"))
                item["failed"] = true;
        }
    return elements;
}

const nlohmann::json& Item(const nlohmann::json& elements, int id, const std::string& code)
{
    for (const nlohmann::json& element : elements)
        if (element["id"] == id)
            for (const nlohmann::json& item : element["items"])
                if (item["code"] == code)
                    return item;
    throw std::runtime_error("no item " + code + " of element " + std::to_string(id));
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

}  // namespace

// Whatever a rule or an element object raises at any step of an item (here
// the lintels drawn as points, whose line the lintel object asks for when it
// is made ready for the quantity and its details) fails that item only, on
// one thread or several, with the details or without.
TEST(HostileTakeoff, WhatAnItemRaisesFailsThatItemOnly)
{
    for (const int threads : {1, 2})
        for (const bool details : {false, true}) {
            SCOPED_TRACE(std::to_string(threads) + (details ? " threads, details" : " threads"));
            const TRun run =
                Takeoff(Hostile("lintel-point-shape.json"), Hostile("rules-lintel-volume.json"), threads, details);
            EXPECT_EQ(run.code, 2) << run.err;
            EXPECT_TRUE(Has(run.err, "failed: element 1 GL-point (lintel), item TJ")) << run.err;
            EXPECT_TRUE(Has(run.err, "failed: element 2 GL-point2 (lintel), item TJ")) << run.err;
            EXPECT_TRUE(Has(run.err, "2 elements, 2 quantities, 2 failed")) << run.err;
        }
}

// An insulating wall whose outer layer has no thickness: that layer measures
// 0 and its 100 mm sibling its own 5 x 0.1 x 2.8.
TEST(HostileTakeoff, ALayerOfNoThicknessMeasuresNothingAndItsSiblingItself)
{
    for (const bool details : {false, true}) {
        SCOPED_TRACE(details ? "details" : "no details");
        const TRun run =
            Takeoff(Hostile("insulating-layer-thickness-0.json"), Hostile("rules-layer-volume.json"), 2, details);
        ASSERT_EQ(run.code, 0) << run.err;
        const nlohmann::json items = Items(run);
        EXPECT_EQ(Item(items, 1061, "TJ")["quantity"].get<double>(), 0.0);
        EXPECT_NEAR(Item(items, 1062, "TJ")["quantity"].get<double>(), 5 * 0.1 * 2.8, 1e-9);
    }
}

// Three half-circle walls of radius 5000, 200 thick: the top rising from 0 to
// 4000, its mirror image falling from 4000 to 0, and level at 2000. Between
// concentric faces each holds 0.2 x (the integral of its height along its
// centre line) = 0.2 x 2 x pi x 5 m3; the centre planes 2 x pi x 5 m2.
TEST(HostileTakeoff, ArcWallsWithSlopingTopsHoldTheirVolume)
{
    const TRun run =
        Takeoff(Hostile("arc-wall-sloped-top.json"), Hostile("rules-wall-volume-centre-area.json"), 1, false);
    ASSERT_EQ(run.code, 0) << run.err;
    const nlohmann::json items = Items(run);
    for (const int wall : {1, 2, 3}) {
        SCOPED_TRACE(wall);
        EXPECT_NEAR(Item(items, wall, "TJ")["quantity"].get<double>(), 0.2 * 2 * M_PI * 5, 1e-9);
        EXPECT_EQ(Item(items, wall, "TJ")["expression"], "6.2832");
        EXPECT_NEAR(Item(items, wall, "ZXMJ")["quantity"].get<double>(), 2 * M_PI * 5, 1e-9);
    }
}

// A slab 4.5 x 6 alone: its plan area is written by its sides whether the
// details are asked for or not.
TEST(HostileTakeoff, TheDetailsChangeNoExpression)
{
    for (const bool details : {false, true}) {
        SCOPED_TRACE(details ? "details" : "no details");
        const TRun run = Takeoff(Hostile("slab-alone.json"), Hostile("rules-slab-projective-area.json"), 1, details);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(Item(Items(run), 1, "TYMJ")["expression"], "4.5*6");
    }
}

// The fuzzer's invariants over the sample building and the hostile models:
// the take-off ends with 0, 1 or 2, the same on one thread and on eight, with
// the details and without, and no item (quantity, expression, failure) changes
// between the four ways of asking.
TEST(HostileTakeoff, TheBillIsTheSameHoweverItIsAskedFor)
{
    struct Case {
        std::filesystem::path model, rules;
    };
    const Case cases[] = {
        {Sample("building.json"), Sample("rules/sample-rules.json")},
        {Hostile("insulating-layer-thickness-0.json"), Hostile("rules-layer-volume.json")},
        {Hostile("lintel-point-shape.json"), Hostile("rules-lintel-volume.json")},
        {Hostile("arc-wall-sloped-top.json"), Hostile("rules-wall-volume-centre-area.json")},
        {Hostile("slab-alone.json"), Hostile("rules-slab-projective-area.json")},
        {Hostile("wall-at-1e10-mm.json"), Hostile("rules-wall-volume.json")},
        {Hostile("beam-4500-high.json"), Hostile("rules-beam-overheight-method-7.json")},
        {Hostile("beam-4500-high.json"), Hostile("rules-deduction-rule-as-original.json")},
        {Hostile("slab-alone.json"), Hostile("include-fanout/inc0.json")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model.filename().string() + " under " + c.rules.filename().string());
        const TRun first = Takeoff(c.model, c.rules, 1, false);
        EXPECT_TRUE(first.code == 0 || first.code == 1 || first.code == 2) << first.code << first.err;
        const nlohmann::json items = Items(first);
        for (const int threads : {1, 8})
            for (const bool details : {false, true}) {
                SCOPED_TRACE(std::to_string(threads) + (details ? " threads, details" : " threads"));
                const TRun run = Takeoff(c.model, c.rules, threads, details);
                EXPECT_EQ(run.code, first.code) << run.err;
                EXPECT_EQ(Items(run), items);
            }
    }
}

// A system that cannot start as many threads as asked (out of memory or of
// threads): the take-off goes on with the workers it could start, or on the
// calling thread when it could start none, says so, and bills the same; the
// bill it hands over once, as its last item is done, is the one it returns.
TEST(HostileTakeoff, ThreadsThatCannotStartLeaveTheBillAsItIs)
{
    const auto run = [](int threads, int startable, std::string* said, std::string* handed = nullptr) {
        const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(Sample("building.json"));
        AttachRuleSet(*model, Sample("rules/sample-rules.json"));
        TQTKTakeoffOptions options;
        options.threads = threads;
        int started = 0;
        options.startThread = [&](std::function<void()> work) {
            if (started == startable)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            ++started;
            return std::thread(std::move(work));
        };
        options.messages = [said](std::string_view message) {
            if (said)
                *said += std::string(message) + "\n";
        };
        options.finished = [handed](const TQTKTakeoffResult& done) {
            std::ostringstream bill;
            WriteBill(done, TQTKBillFormat::Csv, false, bill);
            if (handed)
                *handed += bill.str();
        };
        return RunTakeoff(*model, options);
    };
    const TQTKTakeoffResult one = run(1, 0, nullptr);
    for (const int startable : {0, 3}) {
        SCOPED_TRACE(startable);
        std::string said, handed;
        const TQTKTakeoffResult result = run(100, startable, &said, &handed);
        EXPECT_TRUE(Has(said, "only " + std::to_string(startable) + " of ")) << said;
        std::ostringstream returned;
        WriteBill(result, TQTKBillFormat::Csv, false, returned);
        EXPECT_EQ(handed, returned.str());
        ASSERT_EQ(result.elements.size(), one.elements.size());
        for (size_t e = 0; e < one.elements.size(); ++e) {
            ASSERT_EQ(result.elements[e].items.size(), one.elements[e].items.size());
            for (size_t i = 0; i < one.elements[e].items.size(); ++i) {
                const TQTKTakeoffItem &expected = one.elements[e].items[i], &item = result.elements[e].items[i];
                SCOPED_TRACE(std::to_string(one.elements[e].id) + " " + expected.code);
                EXPECT_EQ(item.quantity, expected.quantity);
                EXPECT_EQ(item.expression, expected.expression);
                EXPECT_EQ(item.failure, expected.failure);
            }
        }
    }
}

// Rule-table files that name other files without end: eight small files each
// naming the next ten times (ten million reads) are refused after a bounded
// number of reads, and files that name one another in a circle are refused
// with the circle named.
TEST(HostileTakeoff, RuleTableFilesAreReadABoundedNumberOfTimes)
{
    const TRun fanout = Takeoff(Hostile("slab-alone.json"), Hostile("include-fanout/inc0.json"), 1, false);
    EXPECT_EQ(fanout.code, 1);
    EXPECT_TRUE(Has(fanout.err, "inc0.json")) << fanout.err;
    EXPECT_TRUE(Has(fanout.err, "more than 1000 table files to read")) << fanout.err;

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qtk-hostile-circle";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "a.json") << R"({"tables": [{"file": "b.json"}]})";
    std::ofstream(dir / "b.json") << R"({"tables": [{"file": "a.json"}]})";
    const TRun circle = Takeoff(Hostile("slab-alone.json"), dir / "a.json", 1, false);
    EXPECT_EQ(circle.code, 1);
    EXPECT_TRUE(Has(circle.err, "name one another in a circle: \"" + (dir / "a.json").string() + "\" -> \"" +
                                    (dir / "b.json").string() + "\" -> \"" + (dir / "a.json").string() + "\""))
        << circle.err;
}

// A model path that never ends is refused once it passes the size limit,
// while it is read.
TEST(HostileTakeoff, AModelThatNeverEndsIsRefusedWhileItIsRead)
{
    try {
        TQTKElementModel::LoadFromFile("/dev/zero", std::uintmax_t{1} << 20);
        FAIL() << "read";
    } catch (const EQTKModelError& error) {
        EXPECT_TRUE(Has(error.what(), "the model file \"/dev/zero\" is larger than 1 MB")) << error.what();
    }
    std::string text;
    EXPECT_EQ(ReadFileText("/dev/zero", text, 1000), TQTKFileRead::TooLarge);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(ReadFileText(Hostile("slab-alone.json"), text, 1000), TQTKFileRead::Read);
    EXPECT_EQ(text.size(), std::filesystem::file_size(Hostile("slab-alone.json")));
    EXPECT_EQ(ReadFileText(Hostile("slab-alone.json"), text, 10), TQTKFileRead::TooLarge);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(ReadFileText(Hostile("no-such-model.json"), text), TQTKFileRead::CannotOpen);
}

// A directory given as the model or as the rule table is named so, never read as a file that
// ends at once (which read "not valid JSON: unexpected end of input").
TEST(HostileTakeoff, ADirectoryForAFileIsNamed)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    std::string text;
    EXPECT_EQ(ReadFileText(dir, text), TQTKFileRead::CannotRead);
    const TRun model = Takeoff(dir, Sample("rules/sample-rules.json"), 1, false);
    EXPECT_EQ(model.code, 1);
    EXPECT_TRUE(Has(model.err, "cannot read the model file \"" + dir.string() + "\": it is a directory")) << model.err;
    const TRun rules = Takeoff(Sample("building.json"), dir, 1, false);
    EXPECT_EQ(rules.code, 1);
    EXPECT_TRUE(Has(rules.err, "cannot read the table file \"" + dir.string() + "\": it is a directory")) << rules.err;
}

// Messages that say what is wrong: an over-height top method the beams do
// not know refuses the rule table, naming the settings table, the field and
// the value; a deduction
// rule named as an original quantity says it needs an object element.
TEST(HostileTakeoff, FailuresNameWhatIsWrong)
{
    const TRun method =
        Takeoff(Hostile("beam-4500-high.json"), Hostile("rules-beam-overheight-method-7.json"), 1, false);
    EXPECT_EQ(method.code, 1);
    EXPECT_TRUE(method.out.empty());
    EXPECT_TRUE(Has(method.err,
                    "rules-beam-overheight-method-7.json: settings table \"QTKBeamCalcSettings\", field "
                    "\"OverHighTopElevCalcMethod\": value 7 is not one of 0, 1, 2, 3, 4, 5, 6"))
        << method.err;

    const TRun deduction =
        Takeoff(Hostile("beam-4500-high.json"), Hostile("rules-deduction-rule-as-original.json"), 1, false);
    EXPECT_EQ(deduction.code, 2);
    EXPECT_TRUE(Has(deduction.err,
                    "rule TQTKBeamVolDeductByFact, original quantity: rule TQTKBeamVolDeductByFact "
                    "needs an object element"))
        << deduction.err;
}

// A wall that ends at the bound of coordinates (1e10 mm from the origin) is
// measured like any other: 0.24 x 4.5 x 3. One 2e11 mm away is refused,
// naming the wall, the coordinate and its value.
TEST(HostileTakeoff, AWallFarFromTheOriginIsMeasuredLikeAnyOther)
{
    const TRun run = Takeoff(Hostile("wall-at-1e10-mm.json"), Hostile("rules-wall-volume.json"), 1, false);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NEAR(Item(Items(run), 1, "TJ")["quantity"].get<double>(), 0.24 * 4.5 * 3, 1e-9);
    const TRun beyond = Takeoff(Hostile("wall-at-2e11-mm.json"), Hostile("rules-wall-volume.json"), 1, false);
    EXPECT_EQ(beyond.code, 2);
    EXPECT_TRUE(Has(beyond.err,
                    "refused: element 1, field \"shape.start\": the number 200000000000 is out of range: a "
                    "coordinate or a length lies within 10000000000 mm of 0"))
        << beyond.err;
}

// ---------------------------------------------------------------------------
// The sample building and its rule table with one change each, as a careless
// or hostile user sends them: what no element can be is refused, what one
// element lacks fails that element's items only, and a setting no rule knows
// refuses the rule table; never a silent 0 or default in the bill.

namespace {

nlohmann::json ReadJson(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

nlohmann::json& ElementOf(nlohmann::json& model, int id)
{
    for (nlohmann::json& element : model["elements"])
        if (element["id"] == id)
            return element;
    throw std::runtime_error("no element " + std::to_string(id));
}

nlohmann::json& TableOf(nlohmann::json& rules, const std::string& name)
{
    for (nlohmann::json& table : rules["tables"])
        if (table["name"] == name)
            return table;
    throw std::runtime_error("no table " + name);
}

// The sample's model or rule table with a change, in a file of its own.
std::filesystem::path SampleWith(const std::string& sample, const std::string& tag,
                                 const std::function<void(nlohmann::json&)>& change)
{
    nlohmann::json content = ReadJson(Sample(sample));
    change(content);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("qtk-bad-input-" + tag + ".json");
    std::ofstream(file) << content.dump(1);
    return file;
}

std::filesystem::path ModelWith(const std::string& tag, const std::function<void(nlohmann::json&)>& change)
{
    return SampleWith("building.json", tag, change);
}

std::filesystem::path RulesWith(const std::string& tag, const std::function<void(nlohmann::json&)>& change)
{
    return SampleWith("rules/sample-rules.json", tag, change);
}

// A change to the sample building and what the take-off says of it.
struct TModelChange {
    const char* what;
    std::function<void(nlohmann::json&)> change;
    const char* message;
};

// One property of one element of the sample building, set.
std::function<void(nlohmann::json&)> SetProp(int element, const std::string& prop, const nlohmann::json& value)
{
    return [=](nlohmann::json& model) { ElementOf(model, element)["props"][prop] = value; };
}

// One field of a settings table of the sample rule table, set (and declared
// when the sample's table does not hold it).
std::function<void(nlohmann::json&)> SetSetting(const std::string& table, const std::string& field,
                                                const nlohmann::json& value)
{
    return [=](nlohmann::json& rules) {
        nlohmann::json& settings = TableOf(rules, table);
        bool declared = false;
        for (const nlohmann::json& declaredField : settings["fields"])
            declared = declared || declaredField["name"] == field;
        if (!declared)
            settings["fields"].push_back({{"name", field}, {"type", value.is_number_integer() ? "integer" : "float"}});
        settings["rows"][0][field] = value;
    };
}

const nlohmann::json& SampleItems()
{
    static const nlohmann::json items =
        Items(Takeoff(Sample("building.json"), Sample("rules/sample-rules.json"), 2, false));
    return items;
}

// The items of the bill but those of the elements (all their items) and the
// items ("element/code") named.
nlohmann::json ItemsBut(nlohmann::json elements, const std::vector<int>& changedElements,
                        const std::vector<std::string>& changedItems = {})
{
    nlohmann::json kept = nlohmann::json::array();
    for (nlohmann::json& element : elements) {
        const int id = element["id"].get<int>();
        if (std::find(changedElements.begin(), changedElements.end(), id) != changedElements.end())
            continue;
        nlohmann::json items = nlohmann::json::array();
        for (nlohmann::json& item : element["items"]) {
            const std::string name = std::to_string(id) + "/" + item["code"].get<std::string>();
            if (std::find(changedItems.begin(), changedItems.end(), name) == changedItems.end())
                items.push_back(item);
        }
        element["items"] = items;
        kept.push_back(element);
    }
    return kept;
}

}  // namespace

// An element that lacks what its kind needs, but that the reader cannot
// judge, fails its own items with a message naming it, the field and the
// value; the rest of the bill is the sample's. A wall-face finish on a room,
// on a slab or on nothing was met first while the outer sides of the walls
// were set, before any item, and stopped the whole bill: the finish now fails
// alone, and the finishes at its two corners (1032, 1034) tile up to their
// walls' ends.
TEST(HostileTakeoff, AnElementThatLacksWhatItNeedsFailsItsOwnItemsOnly)
{
    const auto hostOf = [](int host) {
        return [host](nlohmann::json& model) {
            nlohmann::json& finish = ElementOf(model, 1031);
            if (host == 0) {
                finish.erase("parent");
                finish["props"].erase("EDOPID");
            } else {
                finish["parent"] = host;
                finish["props"]["EDOPID"] = host;
            }
        };
    };
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        const char* failure;
        std::vector<int> changedElements;
        std::vector<std::string> changedItems;
    };
    const Case cases[] = {
        {"a wall-face finish on a room",
         hostOf(1028),
         "failed: element 1031 墙面 (wall-face finish): element 1031 (wall-face finish) has no host wall or column "
         "(\"parent\" is element 1028, a room)",
         {1031},
         {"1032/KLMJ", "1034/KLMJ"}},
        {"a wall-face finish on a slab",
         hostOf(1026),
         "has no host wall or column (\"parent\" is element 1026, a slab)",
         {1031},
         {"1032/KLMJ", "1034/KLMJ"}},
        {"a wall-face finish on nothing",
         hostOf(0),
         "has no host wall or column (\"parent\")",
         {1031},
         {"1032/KLMJ", "1034/KLMJ"}},
        {"a swing window of a drawing no rule knows",
         [](nlohmann::json& model) { ElementOf(model, 4005)["param"]["polyID"] = 99999; },
         "failed: element 4005 PC1 (swing window), item YFQMJ 飘窗依附墙面积, rule TQTKSwingWinAttachWallArea, "
         "original quantity: field \"param.polyID\": no formula measures drawing 99999",
         {},
         {"4005/YFQMJ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TRun run = Takeoff(ModelWith(c.what, c.change), Sample("rules/sample-rules.json"), 2, false);
        EXPECT_EQ(run.code, 2) << run.err;
        EXPECT_TRUE(Has(run.err, c.failure)) << run.err;
        const nlohmann::json items = Items(run);
        EXPECT_EQ(ItemsBut(items, c.changedElements, c.changedItems),
                  ItemsBut(SampleItems(), c.changedElements, c.changedItems));
    }
}

// A two-flight parametric stair measured by formulas of its drawing: a
// formula dividing by a parameter of 0 fails its item naming the element,
// the formula and the parameter; every printed formula is an expression
// whose value is the item's quantity (in m2 or m), the terms of a parameter
// of 0 written as 0 where a sum cannot leave them out (SQR(0), not SQR()).
TEST(HostileTakeoff, AFormulaWithoutAValueFailsItsItemAndEveryPrintedFormulaIsWorthItsQuantity)
{
    const char* rules[] = {"TQTKParamStairBeam1PlasteringArea", "TQTKParamStairSkirtSlopeArea",
                           "TQTKParamStairParapetLength"};
    const auto rulesFile = RulesWith("param-stair-rules", [&](nlohmann::json& r) {
        for (int k = 0; k < 3; ++k) {
            const int id = 900001 + k;
            const std::string code = "P" + std::to_string(id);
            TableOf(r, "ElementQtyDict")["rows"].push_back({{"ID", id},
                                                            {"ElementTypeID", 29},
                                                            {"Code", code},
                                                            {"Description", rules[k]},
                                                            {"Unit", k == 2 ? "m" : "m2"}});
            TableOf(r, "InternalQtyDict")["rows"].push_back(
                {{"ID", id}, {"SubjectElementTypeID", 29}, {"Description", rules[k]}, {"QtyID", id}});
            TableOf(r, "InternalQtyCalcRule")["rows"].push_back(
                {{"ID", id}, {"InternalQtyID", id}, {"CalcRuleID", id}});
            TableOf(r, "CalcRule")["rows"].push_back({{"ID", id}, {"StrategyName", rules[k]}});
        }
    });
    for (const int riser : {0, 150}) {
        SCOPED_TRACE("first flight's riser " + std::to_string(riser));
        const auto model = ModelWith("param-stair-" + std::to_string(riser), [riser](nlohmann::json& m) {
            nlohmann::json& param = ElementOf(m, 4004)["param"];
            param["polyID"] = 259;
            param["values"] = {{"N1", 10},     {"N2", 10},     {"TB1KD", 280}, {"TB1GD", riser}, {"TB2KD", 280},
                               {"TB2GD", 150}, {"TB1HD", 120}, {"TB2HD", 120}, {"TL1GD", 400},   {"TL2GD", 400},
                               {"TL1KD", 250}, {"TL2KD", 250}, {"LB1HD", 100}, {"LB2HD", 100},   {"T1KD", 1200},
                               {"T2KD", 1200}, {"TJXGD", 150}};
        });
        const TRun run = Takeoff(model, rulesFile, 1, false);
        EXPECT_EQ(run.code, riser == 0 ? 2 : 0) << run.err;
        if (riser == 0) {
            EXPECT_TRUE(Has(run.err,
                            "failed: element 4004 LT2 (stair), item P900002 TQTKParamStairSkirtSlopeArea, "
                            "rule TQTKParamStairSkirtSlopeArea, original quantity: the formula "
                            "\"(SQRT(SQR(N1*TB1KD)+SQR(N1*TB1GD))"))
                << run.err;
            EXPECT_TRUE(Has(run.err, "cannot be evaluated: it divides by \"TB1GD\", which is 0")) << run.err;
        }
        const nlohmann::json items = Items(run);
        int measured = 0;
        for (const nlohmann::json& element : items) {
            if (element["id"] != 4004)
                continue;
            for (const nlohmann::json& item : element["items"]) {
                const std::string code = item["code"].get<std::string>();
                SCOPED_TRACE(code);
                if (item.contains("failed")) {
                    EXPECT_TRUE(riser == 0 && code == "P900002");
                    continue;
                }
                const std::string expression = item["expression"].get<std::string>();
                EXPECT_FALSE(Has(expression, "()")) << expression;
                const double quantity = item["quantity"].get<double>();
                EXPECT_NEAR(ValueOf(expression), quantity, 1e-4 * std::max(1.0, quantity)) << expression;
                ++measured;
            }
        }
        EXPECT_EQ(measured, riser == 0 ? 4 : 5);
    }
}

// A setting whose value is a choice among methods or a range of sizes
// refuses the rule table when it holds a value no rule knows, naming table,
// field and value; the values at the ends of each range are taken.
TEST(HostileTakeoff, SettingsNoRuleKnowsRefuseTheRuleTable)
{
    struct Case {
        const char* table;
        const char* field;
        double value;
        const char* refusal;  // nil: the value is taken
    };
    const Case cases[] = {
        {"EarthworkCalcSetting", "PitEarthSlopeCalcMethod", 9, "value 9 is not one of 0, 1"},
        {"EarthworkCalcSetting", "DitchEarthWorkWorkingFaceCalcMethod", -1, "value -1 is not one of 0, 1"},
        {"EarthworkCalcSetting", "DitchEarthSlopeCalcMethod", 0, nullptr},
        {"QTKEarthworkBackfillCalcSetting", "DitchEarthBackfillSlopeCalcMethod", 9, "value 9 is not one of 0, 1"},
        {"QTKWallFaceFinishSettings", "WallFaceFinishPlasteringBottomElevCalcMethod", 7, "value 7 is not one of 0, 1"},
        {"QTKOtherCalcSetting", "IntervalWallAndFinishPriority", 42, "value 42 is not one of 0, 1"},
        {"QTKOtherCalcSetting", "IntervalWallAndFinishPriority", 1, nullptr},
        {"QTKInsulatingLayerCalcSettings", "InsulatingLayerBottomElevCalcMethod", 5, "value 5 is not one of 0, 1"},
        {"QTKHungCeilingFinishCalcSettings", "HungCeilingScaffoldCalcCondition", 99, "value 99 is not one of 0, 1"},
        {"QTKFDCalcSettings", "StripFDFormboardAngle", 1000, "value 1000 is out of range: at least 0 and at most 90"},
        {"QTKFDCalcSettings", "StripFDFormboardAngle", 90, nullptr},
        {"QTKSlabCalcSettings", "DoubleFormboardAngle", -60, "value -60 is out of range: at least 0 and at most 90"},
        {"QTKSlabCalcSettings", "DoubleFormboardAngle", 0, nullptr},
        {"QTKWallCalcSettings", "OverHighPartitionHeight", 0, "value 0 is out of range: above 0 and at most 10000000"},
        {"QTKWallCalcSettings", "OverHighPartitionHeight", 0.001, nullptr},
        {"QTKBeamCalcSettings", "OverHighTopElevCalcMethod", 7, "value 7 is not one of 0, 1, 2, 3, 4, 5, 6"},
        {"QTKBeamCalcSettings", "OverHighTopElevCalcMethod", 6, nullptr},
        {"QTKWallCalcSettings", "OverHighTopElevCalcMethod", 6, "value 6 is not one of 0, 1, 2, 3, 4, 5"},
        {"QTKBeamCalcSettings", "BeamSacffoldAreaCalcCondition", 5, nullptr},
        {"QTKBeamCalcSettings", "BeamSacffoldAreaCalcCondition", 6, "value 6 is not one of 0, 1, 2, 3, 4, 5"},
        // Values a rule reads in a way of its own are taken: a beam's partition
        // method beyond 2 is layers, a column's top method beyond 2 its own
        // top, a round method beyond 1 rounds, a wall-face plastering top
        // method above 7 passes the hung ceilings over.
        {"QTKBeamCalcSettings", "OverHighPartitionMethod", 4, nullptr},
        {"QTKColumnCalcSettings", "OverHighTopElevCalcMethod", 5, nullptr},
        {"QTKWallCalcSettings", "OverHighRoundMethod", 2, nullptr},
        {"QTKWallFaceFinishSettings", "WallFaceFinishPlasteringTopElevCalcMethod", 8, nullptr},
        {"QTKColumnCapCalcSetting", "OverHighPartitionMethod", 4, "value 4 is not one of 0, 1, 2, 3"},
        {"QTKColumnCapCalcSetting", "OverHighPartitionHeight", 0,
         "value 0 is out of range: above 0 and at most 10000000"},
        {"QTKBeamCalcSettings", "ArchBeamFormboardMethod", 2, "value 2 is not one of 0, 1"},
        {"QTKLintelCalcSettings", "HangOutLintelCalcMethod", -120,
         "value -120 is out of range: at least 0 and at most 10000000000"},
        {"QTKLintelCalcSettings", "HangOutLintelCalcMethod", 120, nullptr},
        {"QTKEaveCalcSettings", "EaveFormboardAngle", 91, "value 91 is out of range: at least 0 and at most 90"},
        {"QTKDadoFinishSettings", "OutDadoFinishBlockOConsiderInsulatingLayerCalcMethod", -1,
         "value -1 is not one of 0, 1"},
        {"QTKSkirtCalcSettings", "SkirtPlasteringConsiderInsulatingLayerCalcMethod", 2, "value 2 is not one of 0, 1"},
        {"QTKIsolatedColumnFinsishCalcSettings", "InnerICFPlasteringTopElevCalcMethod", 7,
         "value 7 is not one of 0, 1, 2, 3, 4, 5, 6"},
        {"QTKIsolatedColumnFinsishCalcSettings", "InnerICFPlasteringTopElevCalcMethod", 6, nullptr},
        {"QTKFloorAreaCalcSettings", "TopFloorAreaGetFloorCalcSetting", 3, "value 3 is not one of 0, 1, 2"},
        {"QTKFloorFinishCalcSetting", "VerticalWaterProofHeight", CQTKMaxModelLength, nullptr},
        {"QTKFloorFinishCalcSetting", "VerticalWaterProofHeight", -1,
         "value -1 is out of range: at least 0 and at most 10000000000"},
    };
    for (const Case& c : cases) {
        const std::string tag = std::string(c.field) + "-" + FloatToStr(c.value);
        SCOPED_TRACE(std::string(c.table) + "." + tag);
        const auto rules = RulesWith(tag, SetSetting(c.table, c.field, c.value));
        const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(Sample("building.json"));
        try {
            AttachRuleSet(*model, rules);
            EXPECT_EQ(c.refusal, nullptr) << "taken";
        } catch (const EQTKTakeoffError& error) {
            ASSERT_NE(c.refusal, nullptr) << error.what();
            const std::string said =
                "settings table \"" + std::string(c.table) + "\", field \"" + c.field + "\": " + c.refusal;
            EXPECT_TRUE(Has(error.what(), said)) << error.what();
        }
    }
    // As the take-off meets it: exit 1 and no bill.
    const TRun run =
        Takeoff(Sample("building.json"),
                RulesWith("pit-slope-9", SetSetting("EarthworkCalcSetting", "PitEarthSlopeCalcMethod", 9)), 1, false);
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.out.empty());
    EXPECT_TRUE(Has(run.err, "settings table \"EarthworkCalcSetting\", field \"PitEarthSlopeCalcMethod\": value 9"))
        << run.err;
}

// A waterproofing height beyond the range of an integer is that height, not
// 0: every up-turn of the floor counts with its sheet, as under any height
// above them all, and none is vertical.
TEST(HostileTakeoff, AWaterproofHeightBeyondAnIntegerIsThatHeight)
{
    const auto run = [](double height) {
        const TRun result =
            Takeoff(Sample("building.json"),
                    RulesWith("waterproof-" + FloatToStr(height),
                              SetSetting("QTKFloorFinishCalcSetting", "VerticalWaterProofHeight", height)),
                    1, false);
        EXPECT_EQ(result.code, 0) << result.err;
        return Items(result);
    };
    const nlohmann::json huge = run(CQTKMaxModelLength);
    EXPECT_EQ(huge, run(100000));
    EXPECT_EQ(Item(huge, 1036, "LMFSMJ")["quantity"].get<double>(), 0.0);
    const nlohmann::json& sample = SampleItems();
    EXPECT_GT(Item(sample, 1036, "LMFSMJ")["quantity"].get<double>(), 0.0);
    EXPECT_NEAR(
        Item(huge, 1036, "JBFSMJ")["quantity"].get<double>(),
        Item(sample, 1036, "JBFSMJ")["quantity"].get<double>() + Item(sample, 1036, "LMFSMJ")["quantity"].get<double>(),
        1e-9);
}

// A flight that cannot be stepped (a slab of no thickness, a spiral flight
// without its ring or its step sizes) is measured as its plan up by its
// height, and the take-off says which element it took so.
TEST(HostileTakeoff, AFlightMeasuredAsItsPlanIsNamed)
{
    const TRun run = Takeoff(ModelWith("flight-thickness-0", SetProp(1053, "Thickness", 0)),
                             Sample("rules/sample-rules.json"), 1, false);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(Has(run.err,
                    "qtkcalc takeoff: note: element 1053 (flight): it cannot be stepped, so it is measured "
                    "as its plan up by its height"))
        << run.err;
    const TRun sample = Takeoff(Sample("building.json"), Sample("rules/sample-rules.json"), 1, false);
    EXPECT_FALSE(Has(sample.err, "note:")) << sample.err;
    // So is a spiral flight without its ring or its step sizes (its items that read one fail
    // naming it).
    for (const char* prop : {"InternalRadius", "Width", "SpiralAngle", "StepHeight", "Thickness"})
        for (const bool null : {false, true}) {
            SCOPED_TRACE(std::string(prop) + (null ? " null" : " absent"));
            const TRun lacking = Takeoff(ModelWith(std::string("spiral-flight-without-") + prop,
                                                   [&](nlohmann::json& model) {
                                                       nlohmann::json& props = ElementOf(model, 1067)["props"];
                                                       if (null)
                                                           props[prop] = nullptr;
                                                       else
                                                           props.erase(prop);
                                                   }),
                                         Sample("rules/sample-rules.json"), 1, false);
            EXPECT_TRUE(lacking.code == 0 || lacking.code == 2) << lacking.err;
            EXPECT_TRUE(Has(lacking.err,
                            "note: element 1067 (flight): it cannot be stepped, so it is measured as "
                            "its plan up by its height"))
                << lacking.err;
            std::istringstream lines(lacking.err);
            for (std::string line; std::getline(lines, line);)
                if (Has(line, "failed: ")) {
                    EXPECT_TRUE(
                        Has(line, "element 1067 (flight), field \"props." + std::string(prop) + "\": the property is"))
                        << line;
                }
        }
}

// A rule-table row naming a rule that does not exist is reported, answers 0
// and ends the take-off with 2.
TEST(HostileTakeoff, ARuleThatDoesNotExistIsReported)
{
    const TRun run = Takeoff(Sample("building.json"),
                             RulesWith("no-such-rule",
                                       [](nlohmann::json& r) {
                                           for (nlohmann::json& row : TableOf(r, "CalcRule")["rows"])
                                               if (row["StrategyName"] == "TQTKColumnVolDeductByFact")
                                                   row["StrategyName"] = "TQTKNoSuchRule";
                                       }),
                             1, false);
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(Has(run.err, "rule \"TQTKNoSuchRule\" is not registered; the neutral rule answers 0")) << run.err;
}

// The reader's limits, kind by kind, at their ends: a value just past the end
// is refused naming element, field and value, the value at the end is read.
TEST(HostileTakeoff, TheReaderKeepsTheLimitsOfEachKind)
{
    struct Case {
        int element;  // of the sample building
        const char* field;
        nlohmann::json value;
        const char* refusal;  // nil: read
    };
    const Case cases[] = {
        // earthwork backfill unit: a depth
        {3181, "Depth", 0, nullptr},
        {3181, "Depth", -0.5, "-0.5 is out of range: it is at least 0"},
        // ditch, pit, excavation and pit backfill: slopes and working faces
        {114, "RightSlopeFactor", 0, nullptr},
        {114, "RightSlopeFactor", -0.01, "-0.01 is out of range: it is at least 0"},
        {114, "RightWorkingFaceWidth", -1, "-1 is out of range: it is at least 0"},
        {116, "SlopeFactor", -0.33, "-0.33 is out of range: it is at least 0"},
        {117, "WorkingFaceWidth", -300, "-300 is out of range: it is at least 0"},
        {118, "WorkingFaceWidth", 0, nullptr},
        {123, "LeftSlopeFactor", -1, "-1 is out of range: it is at least 0"},
        // foot step: a count
        {1059, "StepCount", 0, nullptr},
        {1059, "StepCount", 2.5, "2.5 is out of range: it is a whole number at least 0"},
        {1059, "StepCount", 1000, nullptr},
        {1059, "StepCount", 1001, "1001 is out of range: it is a whole number at least 0 and at most 1000"},
        // flights: a height and a step height
        {1053, "StepHeight", 1.5, nullptr},
        {1053, "StepHeight", 0.5,
         "0.5 is out of range: a \"Height\" of 1500 in steps of \"StepHeight\" 0.5 makes 3000 steps"},
        {1053, "StepHeight", -150, "-150 is out of range: it is above 0"},
        {1067, "Height", 0, "0 is out of range: it is above 0"},
        // spiral flight: a turn of at most a full one, a width, a stairwell
        {1067, "SpiralAngle", 360, nullptr},
        {1067, "SpiralAngle", 360.5, "360.5 is out of range: it is above 0 and at most 360"},
        {1067, "SpiralAngle", -90, "-90 is out of range: it is above 0 and at most 360"},
        {1067, "Width", 0, "0 is out of range: it is above 0"},
        {1067, "InternalRadius", 0, nullptr},
        {1067, "InternalRadius", -1, "-1 is out of range: it is at least 0"},
        // any kind: a length within the bound of coordinates
        {1068, "Width", CQTKMaxModelLength, nullptr},
        {1068, "Width", 2e10, "20000000000 is out of range: a length lies within 10000000000 mm of 0"},
        {1014, "Thickness", -2e10, "-20000000000 is out of range: a length lies within 10000000000 mm of 0"},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.element) + " " + c.field + " " + c.value.dump();
        SCOPED_TRACE(what);
        nlohmann::json model = ReadJson(Sample("building.json"));
        ElementOf(model, c.element)["props"][c.field] = c.value;
        if (const std::optional<EQTKModelError> error = ReadFault(model.dump(), Sample("")); !error) {
            EXPECT_EQ(c.refusal, nullptr) << "read";
        } else {
            ASSERT_NE(c.refusal, nullptr) << error->what();
            EXPECT_TRUE(Has(error->what(),
                            "element " + std::to_string(c.element) + ", field \"props." + c.field + "\": " + c.refusal))
                << error->what();
        }
    }
    // A "slope" edge of an excavation, too.
    nlohmann::json model = ReadJson(Sample("building.json"));
    ElementOf(model, 117)["shape"]["edges"][0]["slopeFactor"] = -0.33;
    if (const std::optional<EQTKModelError> error = ReadFault(model.dump(), Sample("")); !error) {
        ADD_FAILURE() << "read";
    } else {
        EXPECT_TRUE(Has(error->what(),
                        "element 117, field \"shape.edges[0].slopeFactor\": -0.33 is out of range: it "
                        "is at least 0"))
            << error->what();
    }
}

namespace {

// The floor (in the sample's order), the project or the region with a field set.
std::function<void(nlohmann::json&)> SetPart(const std::string& part, int index, const std::string& field,
                                             const nlohmann::json& value)
{
    return [=](nlohmann::json& model) {
        nlohmann::json& values = part == "project" ? model["project"] : model[part][index];
        values[field] = value;
    };
}

// `qtkcalc check` on a model file: its exit status and what it wrote on stderr.
std::pair<int, std::string> Check(const std::filesystem::path& model)
{
    std::ostringstream out, err;
    const int code = RunCheckCommand(model.string(), out, err);
    return {code, err.str()};
}

// The lengths and elevations an element gives as properties (mm), as
// docs/model-format.md lists them.
const char* const kLengthProps[] = {"AboveFloorHeight",
                                    "AirLayerThickness",
                                    "AxisOffset",
                                    "BottomElev",
                                    "BottomWidth",
                                    "BrickMoldThickness",
                                    "Depth",
                                    "EndPtBottomElev",
                                    "EndPtTopElev",
                                    "FrameThickness",
                                    "Height",
                                    "InternalRadius",
                                    "Len",
                                    "Offset",
                                    "OpeningHeight",
                                    "OpeningWidth",
                                    "Outside",
                                    "SectionHeight",
                                    "SectionWidth",
                                    "StartPtBottomElev",
                                    "StartPtTopElev",
                                    "StepHeight",
                                    "Thickness",
                                    "TopElev",
                                    "Width",
                                    "WinAboveFloorHeight",
                                    "WorkingFaceWidth",
                                    "LeftWorkingFaceWidth",
                                    "RightWorkingFaceWidth"};

}  // namespace

namespace {

std::filesystem::path Refused(const std::string& name)
{
    return std::filesystem::path(QTK_SOURCE_ROOT) / "tests" / "fixtures" / "takeoff" / "refused" / name;
}

// The items of a bill (JSON) by element id and code, failures with their text.
std::map<std::pair<int, std::string>, nlohmann::json> ItemsById(const std::string& bill)
{
    std::map<std::pair<int, std::string>, nlohmann::json> items;
    nlohmann::json parsed = nlohmann::json::parse(bill);
    for (nlohmann::json& element : parsed["elements"])
        for (nlohmann::json& item : element["items"]) {
            item.erase("changes");
            items[{element["id"].get<int>(), item.value("code", "")}] = item;
        }
    return items;
}

// What differs from the sample's bill other than by failing naming a refused element: each item
// of the sample is in the bill as it was, or fails naming one of them (alone, or as the one item
// of an element that failed whole); their own items all fail.
// The sample's bill (ItemsById), taken off once.
const std::map<std::pair<int, std::string>, nlohmann::json>& SampleItemsById()
{
    static const std::map<std::pair<int, std::string>, nlohmann::json> sample =
        ItemsById(Takeoff(Sample("building.json"), Sample("rules/sample-rules.json"), 2, false).out);
    return sample;
}

std::vector<std::string> ChangedButByFailing(const TRun& run, const std::vector<int>& refused)
{
    const auto& sample = SampleItemsById();
    const auto items = ItemsById(run.out);
    const auto failsNaming = [&](const nlohmann::json* item) {
        return item && item->contains("failed") && std::any_of(refused.begin(), refused.end(), [&](int element) {
                   return Has((*item)["failed"].get<std::string>(), "element " + std::to_string(element) + ",");
               });
    };
    std::vector<std::string> changed;
    for (const auto& [key, item] : sample) {
        const auto it = items.find(key);
        const nlohmann::json* now = it == items.end() ? nullptr : &it->second;
        const auto whole = items.find({key.first, ""});
        const bool failed = failsNaming(now) || (whole != items.end() && failsNaming(&whole->second));
        const bool own = std::find(refused.begin(), refused.end(), key.first) != refused.end();
        if (own ? !failed : !failed && (!now || *now != item))
            changed.push_back(std::to_string(key.first) + "/" + key.second + ": " + (now ? now->dump() : "none"));
    }
    return changed;
}

// Each item of `failing` ("element/code") fails naming the refused element (or its element fails
// whole so), and every item of the elements `asSample` is the sample's.
void ExpectFailingNamingAndAsSample(const std::map<std::pair<int, std::string>, nlohmann::json>& items, int refused,
                                    const std::vector<std::string>& failing, const std::vector<int>& asSample)
{
    const std::string naming = "element " + std::to_string(refused) + ",";
    for (const std::string& key : failing) {
        const size_t slash = key.find('/');
        const int element = std::stoi(key.substr(0, slash));
        auto found = items.find({element, key.substr(slash + 1)});
        if (found == items.end())
            found = items.find({element, ""});
        ASSERT_NE(found, items.end()) << key;
        EXPECT_TRUE(Has(found->second.value("failed", ""), naming)) << key << ": " << found->second;
    }
    for (const int element : asSample)
        for (const auto& [key, item] : SampleItemsById())
            if (key.first == element) {
                const auto found = items.find(key);
                ASSERT_NE(found, items.end()) << key.first << "/" << key.second;
                EXPECT_EQ(found->second, item) << key.first << "/" << key.second;
            }
}

// `check` and the take-off on bad data: a model that cannot be read is refused whole (exit 1,
// nothing billed); one whose elements' data are bad has those elements refused alone: `check`
// lists them (exit 1), and the take-off (exit 2) says which and bills the rest, each item as the
// sample's or failing naming one of them (`asSample` false: the change moves other numbers too).
void ExpectRefused(const std::filesystem::path& model, const std::string& message, bool asSample = true)
{
    const auto [code, said] = Check(model);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(Has(said, message)) << said;
    const TRun run = Takeoff(model, Sample("rules/sample-rules.json"), 1, false);
    EXPECT_TRUE(Has(run.err, message)) << run.err;
    std::vector<int> refused;
    try {
        // The model held while its refusals are read (the loop would outlive a temporary).
        const Ref<TQTKElementModel> loaded = TQTKElementModel::LoadFromFile(model);
        for (const EQTKModelError& refusal : loaded->GetRefusals())
            refused.push_back(refusal.Element());
    } catch (const EQTKModelError&) {
        EXPECT_EQ(run.code, 1) << run.err;
        EXPECT_TRUE(run.out.empty());
        return;
    }
    EXPECT_EQ(run.code, 2) << run.err;
    ASSERT_FALSE(refused.empty());
    EXPECT_TRUE(Has(run.err, "refused: " + message)) << run.err;
    if (asSample) {
        EXPECT_EQ(ChangedButByFailing(run, refused), std::vector<std::string>{});
    }
}

}  // namespace

// What no element of its kind can be refuses that element, naming element,
// field and value: `check` lists it, the take-off bills the rest (exit 2) and
// every item that changes fails naming it.
TEST(HostileTakeoff, ModelsNoBuildingCanHaveAreRefusedNamingElementFieldAndValue)
{
    const TModelChange cases[] = {
        {"a room backfill made a ditch backfill unit, without the backfill it belongs to",
         [](nlohmann::json& model) { ElementOf(model, 119)["type"] = 88; },
         "element 119, field \"parent\": none given: a unit is a layer of its ditch backfill, its parent"},
        {"backfill units of depth -500 and -300",
         [](nlohmann::json& model) {
             ElementOf(model, 3181)["props"]["Depth"] = -500;
             ElementOf(model, 3231)["props"]["Depth"] = -300;
         },
         "element 3181, field \"props.Depth\": -500 is out of range: it is at least 0"},
        {"a trench of no width (its units would be cut to nothing)", SetProp(115, "Width", 0),
         "element 115, field \"props.Width\": 0 is out of range: it is above 0"},
        {"a ditch of slope factor -0.33", SetProp(114, "LeftSlopeFactor", -0.33),
         "element 114, field \"props.LeftSlopeFactor\": -0.33 is out of range: it is at least 0"},
        {"a ditch of working face -200", SetProp(114, "LeftWorkingFaceWidth", -200),
         "element 114, field \"props.LeftWorkingFaceWidth\": -200 is out of range: it is at least 0"},
        {"a foot step of -3 steps", SetProp(1059, "StepCount", -3),
         "element 1059, field \"props.StepCount\": -3 is out of range: it is a whole number at least 0"},
        {"a flight of step height 0", SetProp(1053, "StepHeight", 0),
         "element 1053, field \"props.StepHeight\": 0 is out of range: it is above 0"},
        {"a flight of height 0", SetProp(1053, "Height", 0),
         "element 1053, field \"props.Height\": 0 is out of range: it is above 0"},
        {"a spiral flight turning 1e9 degrees", SetProp(1067, "SpiralAngle", 1e9),
         "element 1067, field \"props.SpiralAngle\": 1000000000 is out of range: it is above 0 and at most 360"},
        {"a spiral flight of step height 0", SetProp(1067, "StepHeight", 0),
         "element 1067, field \"props.StepHeight\": 0 is out of range: it is above 0"},
        {"a spiral slab 1e300 wide", SetProp(1068, "Width", 1e300),
         "element 1068, field \"props.Width\": 1E300 is out of range: a length lies within 10000000000 mm of 0"},
        // A property value no record of the building can hold.
        {"a wall's thickness as a text", SetProp(1014, "Thickness", "thick"),
         "element 1014, field \"props.Thickness\": a text value where other rows hold integer values"},
        {"a wall's material as a number", SetProp(1019, "Material", 3),
         "element 1019, field \"props.Material\": an integer value where other rows hold text values"},
        {"a column's material as a Boolean", SetProp(1064, "Material", true),
         "element 1064, field \"props.Material\": a boolean value where other rows hold text values"},
        {"a beam's width as a list", SetProp(1007, "SectionWidth", nlohmann::json::array({1, 2})),
         "element 1007, field \"props.SectionWidth\": a value must be a number, a text, a Boolean or null"},
        {"a slab's property named as a record field", SetProp(1026, "ParentID", 1014),
         "element 1026, field \"props.ParentID\": the name is one of the record's own fields"},
        {"a wall belonging to no element", SetProp(1014, "EDOPID", 999999),
         "element 1014, field \"props.EDOPID\": element 999999 does not exist"},
        // A link or a name no element can have.
        {"an outer wall on a storey that does not exist",
         [](nlohmann::json& model) { ElementOf(model, 1014)["floor"] = 99; },
         "element 1014, field \"floor\": floor 99 does not exist"},
        {"a column on storey 1.5", [](nlohmann::json& model) { ElementOf(model, 1064)["floor"] = 1.5; },
         "element 1064, field \"floor\": expected an integer, got 1.5"},
        {"a door in a wall that does not exist",
         [](nlohmann::json& model) { ElementOf(model, 1025)["parent"] = 99999; },
         "element 1025, field \"parent\": element 99999 does not exist"},
        {"a strip foundation unit its own parent",
         [](nlohmann::json& model) { ElementOf(model, 3131)["parent"] = 3131; },
         "element 3131, field \"parent\": an element cannot be its own parent"},
        {"a slab named by a number", [](nlohmann::json& model) { ElementOf(model, 1026)["name"] = 7; },
         "element 1026, field \"name\": expected a text"},
        // A type no element of ours has: what stands in it, the composite it is a part of, and its
        // storey's external walls (its "InnerOuterFlag" is 1) cannot be known without its kind.
        {"an outer wall of an unknown type", [](nlohmann::json& model) { ElementOf(model, 1014)["type"] = 9000; },
         "element 1014, field \"type\": unknown element type id 9000"},
        {"an outer wall without a type", [](nlohmann::json& model) { ElementOf(model, 1014).erase("type"); },
         "element 1014, field \"type\": the element has no element type id"},
        {"an isolated foundation's unit of type 82.5",
         [](nlohmann::json& model) { ElementOf(model, 3011)["type"] = 82.5; },
         "element 3011, field \"type\": expected an integer, got 82.5"},
        {"a balcony's slab of an unknown type", [](nlohmann::json& model) { ElementOf(model, 2054)["type"] = -19; },
         "element 2054, field \"type\": unknown element type id -19"},
    };
    for (const TModelChange& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefused(ModelWith(c.what, c.change), c.message);
    }
}

// Each fault of the bad-input samples, and its like in the same class, as
// one change of the sample building: `check` and the take-off refuse the
// element (or the model, for a fault outside the elements) naming it, the
// field and the value; the rest of the bill is the sample's.
TEST(HostileTakeoff, DataNoBuildingHasIsRefusedByCheckAndTakeoff)
{
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        const char* message;
    };
    const nlohmann::json bowTie = {{-500, 0}, {500, 0}, {-500, 600}, {500, 600}};
    const nlohmann::json crossed = {{-500, 0}, {500, 0}, {-300, 600}, {500, 300}};
    const Case cases[] = {
        {"storey 2 at 1e306 m", SetPart("floors", 2, "StructuralElevation", 1e306),
         "model, field \"floors[2].StructuralElevation\": 1E306 is out of range: an elevation lies within "
         "10000000 m of 0"},
        {"storey 2 at -2e7 m", SetPart("floors", 2, "StructuralElevation", -2e7),
         "model, field \"floors[2].StructuralElevation\": -20000000 is out of range"},
        {"a storey of height 0", SetPart("floors", 1, "Height", 0),
         "model, field \"floors[1].Height\": 0 is out of range: a storey's height is above 0 and at most "
         "10000000 m"},
        {"a storey of height -3.3", SetPart("floors", 1, "Height", -3.3),
         "model, field \"floors[1].Height\": -3.3 is out of range"},
        {"a storey of height 1e306", SetPart("floors", 1, "Height", 1e306),
         "model, field \"floors[1].Height\": 1E306 is out of range"},
        {"a storey's elevation as text", SetPart("floors", 1, "StructuralElevation", "0"),
         "model, field \"floors[1].StructuralElevation\": expected a number, got \"0\""},
        {"the ground at -1e306 m", SetPart("project", 0, "GroundElev", -1e306),
         "model, field \"project.GroundElev\": -1E306 is out of range: an elevation lies within 10000000 m of 0"},
        {"a region's base at 1e8 m", SetPart("regions", 1, "BaseElevation", 1e8),
         "model, field \"regions[1].BaseElevation\": 100000000 is out of range"},
        {"a frozen earth 1e306 thick", SetPart("project", 0, "FrozenEarthThickness", 1e306),
         "model, field \"project.FrozenEarthThickness\": 1E306 is out of range: a length lies within"},
        {"bid mode 2", SetPart("project", 0, "BidMode", 2),
         "model, field \"project.BidMode\": 2 is not a bid mode: it is 0 (a norm's bid) or 1 (a bill of "
         "quantities' bid)"},
        {"bid mode -1", SetPart("project", 0, "BidMode", -1), "field \"project.BidMode\": -1 is not a bid mode"},
        {"bid mode 0.999", SetPart("project", 0, "BidMode", 0.999),
         "field \"project.BidMode\": 0.999 is not a bid mode"},
        {"bid mode \"1\"", SetPart("project", 0, "BidMode", "1"),
         "field \"project.BidMode\": expected a number, got \"1\""},
        {"two first floors in the flagged region", SetPart("floors", 3, "FirstFloorFlag", true),
         "floor 5 (\"塔楼首层\"), field \"FirstFloorFlag\": region 2 is measured from its first floor, and floor 4 "
         "(\"塔楼基础层\") is its first floor already"},
        {"a beam rising 1e9 over 4.5 m",
         [](nlohmann::json& model) {
             ElementOf(model, 1007)["props"]["StartPtTopElev"] = 3300;
             ElementOf(model, 1007)["props"]["EndPtTopElev"] = 1000003300.0;
         },
         "element 1007, field \"props.EndPtTopElev\": 1000003300 is out of range: the top rises 1000000000 "
         "over an axis 4500 long, steeper than 100 in 1"},
        {"a beam whose bottom rises 1e6 over 4.5 m",
         [](nlohmann::json& model) { ElementOf(model, 1007)["props"]["StartPtBottomElev"] = -1000000; },
         "element 1007, field \"props.StartPtBottomElev\": -1000000 is out of range: the bottom rises 1002800"},
        {"a drawn section crossing itself, its area not 0",
         [&](nlohmann::json& model) { ElementOf(model, 3601)["shape"]["section"] = crossed; },
         "element 3601, field \"shape.section\": the section crosses itself: edges 1 and 3 cross"},
        {"a drawn section crossing itself, its area 0",
         [&](nlohmann::json& model) { ElementOf(model, 3601)["shape"]["section"] = bowTie; },
         "element 3601, field \"shape.section\""},
        {"section type 9", SetProp(3601, "SectionTypeID", 9),
         "element 3601, field \"props.SectionTypeID\": 9 is out of range: it is a whole number at least 0 and at "
         "most 4"},
        {"section type -1", SetProp(3601, "SectionTypeID", -1),
         "element 3601, field \"props.SectionTypeID\": -1 is out of range"},
        {"an eave of shape 2", SetProp(1056, "Shape", 2),
         "element 1056, field \"props.Shape\": 2 is out of range: it is a whole number at least 0 and at most 1"},
        {"a pit backfill unit under a wall", [](nlohmann::json& model) { ElementOf(model, 3181)["parent"] = 1014; },
         "element 3181, field \"parent\": 1014 is not the unit's composite: element 1014 is of type 0 (wall), a "
         "unit of type 89 is a part of one of type 45 (pit backfill)"},
        {"a pit backfill unit under another unit",
         [](nlohmann::json& model) { ElementOf(model, 3181)["parent"] = 3231; },
         "element 3181, field \"parent\": 3231 is not the unit's composite"},
        {"a window wider than its wall", SetProp(1022, "OpeningWidth", 4600),
         "element 1022, field \"props.OpeningWidth\": 4600 does not fit: the opening is wider than its host wall "
         "1015 (the axis is 4500 long)"},
        {"a window passing the end of its wall",
         [](nlohmann::json& model) { ElementOf(model, 1022)["shape"]["at"] = 4000; },
         "element 1022, field \"shape.at\": 4000 does not fit: the opening, 1500 wide, passes the end of its host "
         "wall 1015 by 250 (the axis is 4500 long)"},
        {"a window wholly above its wall", SetProp(1022, "AboveFloorHeight", 3000),
         "element 1022, field \"props.AboveFloorHeight\": 3000 does not fit: the opening, from 3000 to 4500, lies "
         "wholly above its host wall 1015 (0 to 2800 where it lies)"},
        {"a foot step of 1e9 steps", SetProp(1059, "StepCount", 1e9),
         "element 1059, field \"props.StepCount\": 1000000000 is out of range: it is a whole number at least 0 and at "
         "most 1000"},
        {"a storey standing for 1e9 storeys", SetPart("floors", 2, "StdFloorCount", 1e9),
         "model, field \"floors[2].StdFloorCount\": 1000000000 is out of range: a storey stands for a whole number of "
         "storeys, at least 0 and at most 1000"},
        {"a storey standing for -2 storeys", SetPart("floors", 2, "StdFloorCount", -2),
         "model, field \"floors[2].StdFloorCount\": -2 is out of range"},
        {"a storey standing for 2.5 storeys", SetPart("floors", 2, "StdFloorCount", 2.5),
         "model, field \"floors[2].StdFloorCount\": 2.5 is out of range"},
        {"a storey numbered 1e306", SetPart("floors", 1, "StartFloorNo", 1e306),
         "model, field \"floors[1].StartFloorNo\": 1E306 is out of range: a storey's number is a whole number within "
         "1000 of 0"},
        {"a window wholly below its wall", SetProp(1022, "BottomElev", -1600),
         "element 1022, field \"props.BottomElev\": -1600 does not fit: the opening, from -1600 to -100, lies "
         "wholly below its host wall 1015 (0 to 2800 where it lies)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An opening moved out of its wall leaves the wall whole whether it is refused or not.
        ExpectRefused(ModelWith(c.what, c.change), c.message, !Has(c.message, "does not fit"));
    }
}

// The ends of the ranges are read: a storey of the least height, elevations
// at the bound, both bid modes, a beam rising 100 in 1, a beam whose ends give
// their tops only, one first floor marked in each region, storey counts and
// numbers at the bound of counts, an opening flush with its wall's top or bottom.
TEST(HostileTakeoff, TheEndsOfTheBoundsAreRead)
{
    const std::function<void(nlohmann::json&)> changes[] = {
        SetPart("floors", 1, "Height", 0.001),
        SetPart("floors", 4, "StructuralElevation", -CQTKMaxModelElevation),
        SetPart("floors", 4, "Height", CQTKMaxModelElevation),
        SetPart("project", 0, "GroundElev", CQTKMaxModelElevation),
        SetPart("regions", 0, "BaseElevation", -CQTKMaxModelElevation),
        SetPart("project", 0, "BidMode", 0),
        SetPart("project", 0, "BidMode", 1.0),
        [](nlohmann::json& model) {  // two first floors in a region that is not flagged
            model["floors"][0]["FirstFloorFlag"] = true;
            model["floors"][1]["FirstFloorFlag"] = true;
        },
        SetProp(3601, "SectionTypeID", 4),
        [](nlohmann::json& model) { ElementOf(model, 1007)["props"]["EndPtTopElev"] = 3300 + 450000; },
        SetPart("floors", 2, "StdFloorCount", 1000),
        SetPart("floors", 2, "StdFloorCount", 0),
        SetPart("floors", 0, "StartFloorNo", -1000),
        SetPart("floors", 2, "StartFloorNo", 1000),
        // a window whose head is the top of its wall, and a door standing on its bottom
        SetProp(1022, "AboveFloorHeight", 1300),
        SetProp(1022, "BottomElev", 0),
    };
    for (const auto& change : changes) {
        nlohmann::json model = ReadJson(Sample("building.json"));
        change(model);
        EXPECT_NO_THROW(TQTKElementModel::LoadFromText(model.dump(), Sample("")));
    }
    // A beam whose ends give their tops and not their bottoms keeps its 500
    // at each end: its axis rises as its top does, its volume is its level
    // twin's along the longer axis.
    const auto rising = ModelWith("beam-tops-only", [](nlohmann::json& model) {
        ElementOf(model, 1007)["props"]["StartPtTopElev"] = 3300;
        ElementOf(model, 1007)["props"]["EndPtTopElev"] = 3300 + 4500;
    });
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(rising);
    const TVRMBox3d box = model->FindElement(1007)->GetBox();
    EXPECT_NEAR(box.min.z, 2800, 1e-6);
    EXPECT_NEAR(box.max.z, 7800, 1e-6);
}

// An element measured by its storey without one fails its own items that
// need the storey and those measured against it, each naming it and "floor",
// never another element's and never with the text of an assertion; the rest
// of the bill is the sample's. A floor area spans its storey; a hung ceiling
// hangs above the storey's floor, and the wall-face finishes under it stop at
// it (its plan area is its own); no item of the sample measures a room's
// solid (which reaches its storey's top); an element's over-height is
// measured from its storey's floor. An element of any kind without a
// storey and without elevations of its own fails, with what is measured
// against it, naming it and "floor" (and the elevation it lacks). In a model
// without storeys only such failures come.
TEST(HostileTakeoff, AnElementMeasuredByItsStoreyWithoutOneFailsOnlyWhatNeedsIt)
{
    struct Case {
        int element;
        const char* says;
        std::vector<std::string> failing;  // "element/code"; "element/*": all its items
        std::vector<std::string> kept;     // the element's own items that do not need the storey
    };
    const Case cases[] = {
        {2049,
         "failed: element 2049 JZMJ2 (floor area): element 2049 (floor area) has no storey (\"floor\")",
         {"2049/*"},
         {}},
        {2045,
         "failed: element 2038 墙面 (wall-face finish), item MHMJ 墙面抹灰面积, rule "
         "TQTKWallFacePlasteringAreaOriginalQty, original quantity: element 2045 (hung ceiling) has no storey "
         "(\"floor\")",
         {"2038/MHMJ", "2038/KLMJ", "2038/CLMHMJ", "2039/MHMJ", "2039/KLMJ", "2039/CLMHMJ", "2040/MHMJ", "2040/KLMJ",
          "2040/CLMHMJ", "2041/MHMJ", "2041/KLMJ", "2041/CLMHMJ", "2045/*"},
         {"DDMJ"}},
        {1028, nullptr, {}, {}},
        {2035, nullptr, {}, {}},
        // A column with its own elevations: its over-height is measured from its storey's floor.
        {2003,
         "failed: element 2003 KZ1 (column), item CGTJ 柱超高体积, rule TQTKColumnOverHeihtOriginalVol, original "
         "quantity: element 2003 (column) has no storey (\"floor\")",
         {"2003/*", "2003/CGTJ", "2003/CGMBMJ"},
         {"TJ", "CMMJ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const TRun run = Takeoff(ModelWith("no-floor-" + std::to_string(c.element),
                                           [&](nlohmann::json& model) { ElementOf(model, c.element).erase("floor"); }),
                                 Sample("rules/sample-rules.json"), 2, false);
        EXPECT_EQ(run.code, c.says ? 2 : 0) << run.err;
        if (c.says) {
            EXPECT_TRUE(Has(run.err, c.says)) << run.err;
        }
        EXPECT_FALSE(Has(run.err, "ssert")) << run.err;
        std::istringstream lines(run.err);
        for (std::string line; std::getline(lines, line);)
            if (Has(line, "failed: element ")) {
                EXPECT_TRUE(Has(line, "element " + std::to_string(c.element) + " (")) << line;
            }
        const nlohmann::json items = Items(run);
        std::vector<int> whole;
        std::vector<std::string> failing;
        for (const std::string& item : c.failing)
            if (item.substr(item.find('/')) == "/*")
                whole.push_back(std::stoi(item));
            else
                failing.push_back(item);
        for (const std::string& item : failing) {
            const size_t slash = item.find('/');
            EXPECT_TRUE(Item(items, std::stoi(item), item.substr(slash + 1)).contains("failed")) << item;
        }
        EXPECT_EQ(ItemsBut(items, whole, failing), ItemsBut(SampleItems(), whole, failing));
        for (const std::string& code : c.kept)
            EXPECT_EQ(Item(items, c.element, code), Item(SampleItems(), c.element, code)) << code;
    }

    // One element of each kind without its storey and without the elevations it gives as
    // properties, and, where its shape gives elevations, without those too: each item stays the
    // sample's, or fails naming the element and "floor"; an element refused names itself. Such
    // an element may stand at any height: every element over or under its plan finds it. An
    // element whose shape still places it stands where the sample's does.
    const nlohmann::json sample = ReadJson(Sample("building.json"));
    const char* const shapeElevations[] = {"bottom",    "top",    "startBottom", "startTop",
                                           "endBottom", "endTop", "elev",        "elevation"};
    std::map<int, int> firstOfKind;
    std::set<int> placedByShape;  // kinds whose first element's shape gives elevations
    for (const nlohmann::json& element : sample["elements"])
        if (firstOfKind.emplace(element["type"].get<int>(), element["id"].get<int>()).second)
            for (const char* elevation : shapeElevations)
                if (element.contains("shape") && element["shape"].contains(elevation))
                    placedByShape.insert(element["type"].get<int>());
    std::map<std::pair<int, std::string>, nlohmann::json> sampleItems;
    for (const nlohmann::json& element : SampleItems())
        for (const nlohmann::json& item : element["items"])
            sampleItems[{element["id"].get<int>(), item["code"].get<std::string>()}] = item;
    std::vector<std::tuple<int, int, bool>> runs;  // type, element, without its shape's elevations
    for (const auto& [type, id] : firstOfKind) {
        runs.emplace_back(type, id, false);
        if (placedByShape.count(type))
            runs.emplace_back(type, id, true);
    }
    int failedKinds = 0;
    for (const auto& [type, id, shapeToo] : runs) {
        SCOPED_TRACE("element " + std::to_string(id) + " (type " + std::to_string(type) + ") without its storey" +
                     (shapeToo ? " and its shape's elevations" : ""));
        const TRun run =
            Takeoff(ModelWith("no-floor-kind-" + std::to_string(type) + (shapeToo ? "-unplaced" : ""),
                              [&, id = id, shapeToo = shapeToo](nlohmann::json& model) {
                                  nlohmann::json& element = ElementOf(model, id);
                                  element.erase("floor");
                                  for (const char* elevation : {"BottomElev", "TopElev", "StartPtBottomElev",
                                                                "StartPtTopElev", "EndPtBottomElev", "EndPtTopElev"})
                                      if (element.contains("props"))
                                          element["props"].erase(elevation);
                                  if (shapeToo)
                                      for (const char* elevation : shapeElevations)
                                          element["shape"].erase(elevation);
                              }),
                    Sample("rules/sample-rules.json"), 2, false);
        EXPECT_TRUE(run.code == 0 || run.code == 1 || run.code == 2) << run.err;
        EXPECT_FALSE(Has(run.err, "ssert")) << run.err;
        if (run.code == 1) {
            EXPECT_TRUE(Has(run.err, "element " + std::to_string(id) + ", field ")) << run.err;
            continue;
        }
        failedKinds += run.code == 2 && !shapeToo;
        std::istringstream lines(run.err);
        for (std::string line; std::getline(lines, line);)
            if (Has(line, "failed: element ")) {
                EXPECT_TRUE(Has(line, "element " + std::to_string(id) + " (") && Has(line, "(\"floor\")")) << line;
            }
        for (const nlohmann::json& element : Items(run))
            for (const nlohmann::json& item : element["items"]) {
                if (item.contains("failed"))
                    continue;  // its line names the element
                const auto was = sampleItems.find({element["id"].get<int>(), item["code"].get<std::string>()});
                ASSERT_NE(was, sampleItems.end()) << element["id"] << " " << item["code"];
                EXPECT_EQ(item, was->second) << "element " << element["id"];
            }
    }
    EXPECT_GT(failedKinds, 20);

    const TRun none = Takeoff(ModelWith("no-storeys",
                                        [](nlohmann::json& model) {
                                            model.erase("floors");
                                            model.erase("regions");
                                            for (nlohmann::json& element : model["elements"])
                                                element.erase("floor");
                                        }),
                              Sample("rules/sample-rules.json"), 2, false);
    EXPECT_EQ(none.code, 2) << none.err;
    EXPECT_FALSE(Has(none.err, "ssert")) << none.err;
    // Every failure names an element and its storey: one measured by it, or one that gives no
    // elevation of its own.
    std::istringstream lines(none.err);
    int noStorey = 0;
    for (std::string line; std::getline(lines, line);)
        if (Has(line, "failed: element ")) {
            EXPECT_TRUE(Has(line, " has no storey (\"floor\")") ||
                        Has(line, "the element has no storey (\"floor\") to give it, and this measure needs it"))
                << line;
            noStorey += Has(line, "element 1049 (floor area) has no storey") ||
                        Has(line, "element 2049 (floor area) has no storey") ||
                        Has(line, "element 2045 (hung ceiling) has no storey");
        }
    EXPECT_GT(noStorey, 0);
}

namespace {

// The take-off of the sample building with a change, in this process, on two threads, under
// the sample rule table (read from its text kept once).
TQTKTakeoffResult SampleTakeoffWith(const std::function<void(nlohmann::json&)>& change)
{
    static const nlohmann::json sample = ReadJson(Sample("building.json"));
    nlohmann::json model = sample;
    change(model);
    const Ref<TQTKElementModel> loaded = TQTKElementModel::LoadFromText(model.dump(), Sample(""));
    AttachRuleSet(*loaded, Sample("rules/sample-rules.json"));
    TQTKTakeoffOptions options;
    options.threads = 2;
    return RunTakeoff(*loaded, options);
}

}  // namespace

// Each element of the sample building in turn without its storey ("floor" left out, its own
// elevations kept): the bill holds the sample's items, and an item differs from the sample's
// only by failing, naming that element and "floor" -- its own items, and those of elements
// measured against it or with the elements of its storey (an external wall without a storey
// leaves every storey's external walls unknown).
TEST(HostileTakeoff, EveryElementWithoutItsStoreyChangesOnlyItemsThatFailNamingIt)
{
    const TQTKTakeoffResult sample = SampleTakeoffWith([](nlohmann::json&) {});
    std::map<std::pair<int, std::string>, const TQTKTakeoffItem*> was;
    for (const TQTKTakeoffElement& element : sample.elements)
        for (const TQTKTakeoffItem& item : element.items) {
            ASSERT_TRUE(item.failure.empty()) << element.id << " " << item.code << ": " << item.failure;
            was[{element.id, item.code.str()}] = &item;
        }
    std::set<int> failedElsewhere;  // elements whose storey fails other elements' items
    const nlohmann::json building = ReadJson(Sample("building.json"));
    for (const nlohmann::json& source : building["elements"]) {
        const int id = source["id"].get<int>();
        SCOPED_TRACE("element " + std::to_string(id) + " without its storey");
        const TQTKTakeoffResult run =
            SampleTakeoffWith([id](nlohmann::json& model) { ElementOf(model, id).erase("floor"); });
        std::set<std::pair<int, std::string>> billed;
        std::set<int> failedElements;
        for (const TQTKTakeoffElement& element : run.elements)
            for (const TQTKTakeoffItem& item : element.items) {
                if (!item.failure.empty()) {
                    EXPECT_TRUE(Has(item.failure, "element " + std::to_string(id) + " ") &&
                                Has(item.failure, "(\"floor\")"))
                        << element.id << " " << item.code << ": " << item.failure;
                    failedElements.insert(element.id);
                    if (element.id != id)
                        failedElsewhere.insert(id);
                    continue;
                }
                const auto found = was.find({element.id, item.code.str()});
                ASSERT_NE(found, was.end()) << element.id << " " << item.code;
                billed.insert(found->first);
                EXPECT_EQ(item.quantity, found->second->quantity) << element.id << " " << item.code;
                EXPECT_EQ(item.expression, found->second->expression) << element.id << " " << item.code;
            }
        // An element whose object fails bills that failure in place of its items.
        for (const auto& [key, item] : was)
            EXPECT_TRUE(billed.count(key) || failedElements.count(key.first)) << key.first << " " << key.second;
    }
    // Among them an external wall and the hung ceiling the wall-face finishes stop at.
    for (const int id : {1014, 2045})
        EXPECT_TRUE(failedElsewhere.count(id)) << id;
}

// The sample with external wall 1014 without its storey, and with external wall 1020 drawn on
// the next storey. Without a storey, no storey's loops of external walls are known: the items
// that read an outer side or the building outline (the steel mesh along the beams of the
// storey's external walls, 4.1 m each, doubled when both sides count) fail naming the wall and
// "floor". On the wrong storey, the first storey's walls close no loop: the fallback (both sides
// outside) stays, and the warnings name the walls that would close the loop and, after the
// take-off, each wall with the items it served, the same on one thread and on two.
TEST(HostileTakeoff, AnExternalWallOffItsStoreyFailsOrIsNamedWithTheItemsItChanges)
{
    struct Case {
        const char* model;
        int code;
        std::vector<std::string> said;
        std::vector<std::string> failing;  // "element/code"
    };
    const Case cases[] = {
        {"wall-no-floor.json",
         2,
         {"external walls without a storey (\"floor\"): 1014; rules that need the building outline fail naming them",
          "failed: element 1015 Q1 (wall), item WGSWCD 外墙钢丝网长度, rule TQTKWallOuterBeamOriginalSteelMesh, object "
          "1007: element 1014 (wall) has no storey (\"floor\")"},
         {"1014/WGSWCD", "1015/WGSWCD", "1016/WGSWCD", "1017/WGSWCD", "1018/WJSJCD"}},
        {"element-wrong-storey.json",
         0,
         {"floor 首层: the external walls close no loop (walls 1014, 1015, 1016, 1017, 1018; external walls of other "
          "storeys would close it: 1020 (floor 第2层), 2020 (floor 第2层))",
          "floor 首层: external wall 1015 stands on no loop of the storey's external walls; items that took both its "
          "sides as outside: 1015 WGSWCD, 1015 WJSJCD\n",
          "floor 第2层: external walls on no loop of the storey's external walls: 2020; their rules take both sides as "
          "outside"},
         {}},
    };
    for (const Case& c : cases)
        for (const int threads : {1, 2}) {
            SCOPED_TRACE(std::string(c.model) + " on " + std::to_string(threads) + " threads");
            const TRun run = Takeoff(Hostile(c.model), Sample("rules/sample-rules.json"), threads, false);
            EXPECT_EQ(run.code, c.code) << run.err;
            for (const std::string& said : c.said)
                EXPECT_TRUE(Has(run.err, said)) << said << "\n" << run.err;
            const nlohmann::json items = Items(run);
            for (const std::string& item : c.failing)
                EXPECT_TRUE(Item(items, std::stoi(item), item.substr(item.find('/') + 1)).contains("failed")) << item;
        }
}

// An excavation or an excavated backfill drawn as a face is dug from its "BottomElev": one that
// leaves it out, or gives it as null, stands on its storey's floor and bills as one given the
// storey's elevation. Without a storey either, it loads, and its items and those measured against
// it (the backfill layers in it) fail naming it and "floor"; every other item is the bill's with
// "BottomElev" given. The sample gains an excavated backfill in two layers over excavation 117,
// wider than it, so both bottoms show in the layers' volumes.
TEST(HostileTakeoff, AnExcavationWithoutABottomStandsOnItsStoreyOrFailsNamingIt)
{
    const auto withBackfill = [](nlohmann::json& model) {
        const nlohmann::json outline = {{-9500, -500}, {-4500, -500}, {-4500, 3500}, {-9500, 3500}};
        const nlohmann::json shape = {
            {"kind", "face"}, {"outline", outline}, {"elevation", {{"kind", "level"}, {"elev", 0}}}};
        nlohmann::json& elements = model["elements"];
        elements.push_back({{"id", 9043},
                            {"type", 43},
                            {"floor", 3},
                            {"props", {{"BottomElev", -1800}, {"WorkingFaceWidth", 300}}},
                            {"shape", shape}});
        elements.back()["shape"]["depth"] = 1800;
        for (const auto& [id, depth] : {std::pair{9871, 800}, std::pair{9872, 1000}}) {
            elements.push_back({{"id", id},
                                {"type", 87},
                                {"floor", 3},
                                {"parent", 9043},
                                {"props", {{"Depth", depth}}},
                                {"shape", shape}});
            elements.back()["shape"]["depth"] = depth;
        }
    };
    const std::filesystem::path rules = RulesWith("excavation-billed", [](nlohmann::json& rules) {
        TableOf(rules, "ElementTypeDict")["rows"] +=
            {{"ID", 9043}, {"ElementTypeID", 43}, {"Code", "ExcavatedBackfill"}};
        TableOf(rules, "ElementTypeDict")["rows"] +=
            {{"ID", 9087}, {"ElementTypeID", 87}, {"Code", "ExcavatedBackfillUnit"}};
        for (const auto& [type, id, rule] : {std::tuple{40, 9040, 42010}, std::tuple{87, 9087, 9087}}) {
            TableOf(rules, "ElementQtyDict")["rows"] +=
                {{"ID", id}, {"ElementTypeID", type}, {"Code", "TJ"}, {"Description", "TJ"}, {"Unit", "m3"}};
            TableOf(rules, "InternalQtyDict")["rows"] +=
                {{"ID", id}, {"SubjectElementTypeID", type}, {"Description", "TJ"}, {"QtyID", id}};
            TableOf(rules, "InternalQtyCalcRule")["rows"] += {{"ID", id}, {"InternalQtyID", id}, {"CalcRuleID", rule}};
        }
        TableOf(rules, "CalcRule")["rows"] += {{"ID", 9087}, {"StrategyName", "TQTKExcavatedBackfill"}};
    });
    const TRun given = Takeoff(ModelWith("excavation-given", withBackfill), rules, 2, false);
    ASSERT_EQ(given.code, 0) << given.err;
    const nlohmann::json givenItems = Items(given);
    for (const int id : {117, 9043}) {
        SCOPED_TRACE(id);
        const auto takeoff = [&](const std::string& tag, const std::function<void(nlohmann::json&)>& change) {
            return Takeoff(ModelWith("excavation-" + std::to_string(id) + "-" + tag,
                                     [&](nlohmann::json& model) {
                                         withBackfill(model);
                                         change(ElementOf(model, id));
                                     }),
                           rules, 2, false);
        };
        const TRun atStorey = takeoff("at-storey", [](nlohmann::json& e) { e["props"]["BottomElev"] = -1500; });
        ASSERT_EQ(atStorey.code, 0) << atStorey.err;
        EXPECT_NE(Items(atStorey), givenItems);  // the layers' volumes show the bottom
        for (const bool asNull : {false, true}) {
            SCOPED_TRACE(asNull ? "null" : "absent");
            const TRun run = takeoff(asNull ? "null" : "absent", [&](nlohmann::json& e) {
                if (asNull)
                    e["props"]["BottomElev"] = nullptr;
                else
                    e["props"].erase("BottomElev");
            });
            EXPECT_EQ(run.code, 0) << run.err;
            EXPECT_EQ(Items(run), Items(atStorey));
        }

        const TRun run = takeoff("neither", [](nlohmann::json& e) {
            e.erase("floor");
            e["props"].erase("BottomElev");
        });
        EXPECT_EQ(run.code, 2) << run.err;
        EXPECT_FALSE(Has(run.err, "ssert")) << run.err;
        std::istringstream lines(run.err);
        for (std::string line; std::getline(lines, line);)
            if (Has(line, "failed: element ")) {
                EXPECT_TRUE(Has(line, "element " + std::to_string(id) + " (") &&
                            Has(line, "field \"props.BottomElev\"") && Has(line, "(\"floor\")"))
                    << line;
            }
        const nlohmann::json items = Items(run);
        for (const int layer : {9871, 9872})
            EXPECT_TRUE(Item(items, layer, "TJ").contains("failed")) << layer;
        for (const nlohmann::json& element : items)
            if (element["id"] == id)
                for (const nlohmann::json& item : element["items"]) {
                    EXPECT_TRUE(item.contains("failed")) << item;
                }
        std::map<std::pair<int, std::string>, nlohmann::json> was;
        for (const nlohmann::json& element : givenItems)
            for (const nlohmann::json& item : element["items"])
                was[{element["id"].get<int>(), item["code"].get<std::string>()}] = item;
        int failed = 0;
        for (const nlohmann::json& element : items)
            for (const nlohmann::json& item : element["items"]) {
                if (item.contains("failed")) {
                    ++failed;
                    continue;  // its line names the element
                }
                const auto before = was.find({element["id"].get<int>(), item["code"].get<std::string>()});
                ASSERT_NE(before, was.end()) << element["id"] << " " << item["code"];
                EXPECT_EQ(item, before->second) << "element " << element["id"];
            }
        EXPECT_GE(failed, 2);
    }
}

// The rule of each class across the kinds. Every opening kind, wider than
// its wall, past its end, wholly above or below it, is refused naming it and the field; every length and elevation any
// element of the sample gives, at 1e306 or -1e306, is refused naming element, field and value, and at 0 or -1000 is
// refused naming that element or read; every count of an element or a storey at 0, -1, 1e9 or 1e306 is refused naming
// element (or storey), field and value where no building has it, and read where one may; every parameter of a
// parametric element beyond the bound of coordinates is refused naming it. An element of each kind with all its lengths
// at 0 (or -1000) fails its own items and those measured against it only, each naming it, never with the text of an
// assertion.
TEST(HostileTakeoff, EachClassOfBadDataIsJudgedInEveryKind)
{
    struct Misfit {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        const char* field;
    };
    const Misfit misfits[] = {
        {"wider", [](nlohmann::json& e) { e["props"]["OpeningWidth"] = 4501; }, "props.OpeningWidth"},
        {"past the start", [](nlohmann::json& e) { e["shape"]["at"] = 700; }, "shape.at"},
        {"above", [](nlohmann::json& e) { e["props"]["AboveFloorHeight"] = 2800; }, "props.AboveFloorHeight"},
        {"above, by its bottom", [](nlohmann::json& e) { e["props"]["BottomElev"] = 5000; }, "props.BottomElev"},
        {"below", [](nlohmann::json& e) { e["props"]["BottomElev"] = -1500; }, "props.BottomElev"},
        {"below, by its shape", [](nlohmann::json& e) { e["shape"]["bottom"] = -3000; }, "shape.bottom"},
    };
    for (const int type : {4, 5, 6, 7, 13})
        for (const Misfit& m : misfits) {
            SCOPED_TRACE("type " + std::to_string(type) + ", " + m.what);
            nlohmann::json model = ReadJson(Sample("building.json"));
            nlohmann::json& opening = ElementOf(model, 1022);
            opening["type"] = type;
            m.change(opening);
            if (const std::optional<EQTKModelError> error = ReadFault(model.dump(), Sample("")); !error) {
                ADD_FAILURE() << "read";
            } else {
                EXPECT_EQ(error->Element(), 1022) << error->what();
                EXPECT_EQ(error->Field(), m.field) << error->what();
                EXPECT_TRUE(Has(error->what(), "does not fit")) << error->what();
            }
        }

    const nlohmann::json sample = ReadJson(Sample("building.json"));
    std::vector<std::pair<int, std::string>> lengths;
    for (const nlohmann::json& element : sample["elements"])
        if (element.contains("props"))
            for (const auto& [name, value] : element["props"].items())
                if (value.is_number() &&
                    std::find(std::begin(kLengthProps), std::end(kLengthProps), name) != std::end(kLengthProps))
                    lengths.emplace_back(element["id"].get<int>(), name);
    ASSERT_GT(lengths.size(), 500u);
    for (const auto& [id, name] : lengths)
        for (const double value : {1e306, -1e306, 0.0, -1000.0}) {
            SCOPED_TRACE(std::to_string(id) + " " + name + " " + FloatToStr(value));
            nlohmann::json model = sample;
            ElementOf(model, id)["props"][name] = value;
            if (const std::optional<EQTKModelError> error = ReadFault(model.dump(), Sample("")); !error) {
                EXPECT_LE(std::abs(value), CQTKMaxModelLength) << "read";
            } else {
                // An opening that no longer fits its wall names itself and the wall.
                EXPECT_TRUE(error->Element() == id || Has(error->what(), "host wall " + std::to_string(id)))
                    << error->what();
                if (std::abs(value) > CQTKMaxModelLength) {
                    EXPECT_TRUE(Has(error->what(), "field \"props." + name + "\": " + FloatToStr(value)))
                        << error->what();
                }
            }
        }

    // Every parameter of every parametric element, beyond the bound of coordinates.
    int paramsSwept = 0;
    for (const nlohmann::json& element : sample["elements"])
        if (element.contains("param") && element["param"].contains("values"))
            for (const auto& [code, given] : element["param"]["values"].items())
                for (const double value : {1e306, -1e306, 2 * CQTKMaxModelLength}) {
                    const int id = element["id"].get<int>();
                    SCOPED_TRACE(std::to_string(id) + " param " + code + " " + FloatToStr(value));
                    ++paramsSwept;
                    nlohmann::json model = sample;
                    ElementOf(model, id)["param"]["values"][code] = value;
                    if (const std::optional<EQTKModelError> error = ReadFault(model.dump(), Sample("")); !error) {
                        ADD_FAILURE() << "read";
                    } else {
                        EXPECT_EQ(error->Element(), id) << error->what();
                        EXPECT_TRUE(Has(error->what(), "field \"param.values." + code + "\": the number ") &&
                                    Has(error->what(), " is out of range"))
                            << error->what();
                    }
                }
    EXPECT_GT(paramsSwept, 0);

    // Counts: an element's, and a storey's (the storeys a standard storey
    // stands for, its number), with the least each may be.
    struct TCount {
        const char* field;
        double least;
    };
    const TCount elementCounts[] = {{"StepCount", 0}};
    const TCount storeyCounts[] = {{"StdFloorCount", 0}, {"StartFloorNo", -1000}};
    const auto judged = [&](const std::function<void(nlohmann::json&)>& change, const TCount& count, double value,
                            int element, const std::string& field) {
        SCOPED_TRACE(field + " of " + std::to_string(element) + " at " + FloatToStr(value));
        nlohmann::json model = sample;
        change(model);
        if (const std::optional<EQTKModelError> error = ReadFault(model.dump(), Sample("")); !error) {
            EXPECT_TRUE(value >= count.least && value <= 1000) << "read";
        } else {
            EXPECT_FALSE(value >= count.least && value <= 1000) << error->what();
            EXPECT_EQ(error->Element(), element) << error->what();
            EXPECT_TRUE(Has(error->what(), "field \"" + field + "\": " + FloatToStr(value) + " is out of range"))
                << error->what();
        }
    };
    int elementCountsSwept = 0;
    for (const nlohmann::json& element : sample["elements"])
        for (const TCount& count : elementCounts)
            if (element.contains("props") && element["props"].contains(count.field)) {
                const int id = element["id"].get<int>();
                ++elementCountsSwept;
                for (const double value : {0.0, -1.0, 1e9, 1e306})
                    judged([&](nlohmann::json& model) { ElementOf(model, id)["props"][count.field] = value; }, count,
                           value, id, std::string("props.") + count.field);
            }
    EXPECT_GT(elementCountsSwept, 0);
    for (size_t floor = 0; floor < sample["floors"].size(); ++floor)
        for (const TCount& count : storeyCounts)
            for (const double value : {0.0, -1.0, 1e9, 1e306})
                judged(SetPart("floors", static_cast<int>(floor), count.field, value), count, value, 0,
                       "floors[" + std::to_string(floor) + "]." + count.field);

    // One element of each kind, its lengths all at 0 or all at -1000, through the take-off.
    std::map<int, int> firstOfKind;
    for (const nlohmann::json& element : sample["elements"])
        firstOfKind.emplace(element["type"].get<int>(), element["id"].get<int>());
    for (const auto& [type, id] : firstOfKind)
        for (const double value : {0.0, -1000.0}) {
            SCOPED_TRACE("element " + std::to_string(id) + " (type " + std::to_string(type) + ") at " +
                         FloatToStr(value));
            nlohmann::json model = sample;
            bool changed = false;
            for (const auto& [element, name] : lengths)
                if (element == id) {
                    ElementOf(model, id)["props"][name] = value;
                    changed = true;
                }
            if (!changed)
                continue;
            const std::filesystem::path file =
                std::filesystem::temp_directory_path() / ("qtk-bad-input-kind-" + std::to_string(id) + ".json");
            std::ofstream(file) << model.dump();
            const TRun run = Takeoff(file, Sample("rules/sample-rules.json"), 2, false);
            EXPECT_TRUE(run.code == 0 || run.code == 1 || run.code == 2) << run.code;
            EXPECT_FALSE(Has(run.err, "ssert")) << run.err;
            if (run.code == 1) {
                EXPECT_TRUE(Has(run.err, "element " + std::to_string(id) + ", field ")) << run.err;
            }
            std::istringstream lines(run.err);
            for (std::string line; std::getline(lines, line);)
                if (Has(line, "failed: element ")) {
                    EXPECT_TRUE(Has(line, "element " + std::to_string(id) + " ") ||
                                Has(line, "element " + std::to_string(id) + ",") ||
                                Has(line, "element " + std::to_string(id) + ")"))
                        << line;
                }
        }
}

// A refused element fails the same items whether the bill keeps its details or not: a wall's
// fault never reaches the fill areas of the windows and doors of other walls through the solids
// a viewer would be shown. A backfill unit given a wall as its parent is refused and read without
// it: the wall's door bills as in the sample.
TEST(HostileTakeoff, ARefusedElementFailsTheSameItemsWithDetailsOrWithout)
{
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        int refused;
        std::vector<int> asSample;
    };
    const Case cases[] = {
        {"a wall of the ground floor with a text for its bottom",
         SetProp(1014, "BottomElev", "line"),
         1014,
         {1022, 1023, 1024}},
        {"a wall of the floor above with a text for its bottom",
         SetProp(2014, "BottomElev", "line"),
         2014,
         {1021, 1022, 1023, 1024}},
        {"a pit backfill unit under a wall",
         [](nlohmann::json& model) { ElementOf(model, 3181)["parent"] = 1014; },
         3181,
         {1021, 1015, 1019}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path model = ModelWith(c.what, c.change);
        const TRun details = Takeoff(model, Sample("rules/sample-rules.json"), 2, true);
        const TRun plain = Takeoff(model, Sample("rules/sample-rules.json"), 2, false);
        EXPECT_EQ(details.code, 2) << details.err;
        EXPECT_EQ(Items(details), Items(plain));
        ExpectFailingNamingAndAsSample(ItemsById(plain.out), c.refused, {}, c.asSample);
    }
}

// A refused element fails the items that ask for elements of its kind where it may lie (those of
// no known kind: of any), naming it, and no other: an item never measures without it in silence.
// The roof with a text for its bottom may reach down without bound, yet only the items that look
// for roofs there fail; a beam refused so fails the beams it may join and what measures them.
TEST(HostileTakeoff, ARefusedElementFailsOnlyTheItemsThatAskForItsKind)
{
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        int refused;
        std::vector<std::string> failing;  // every failing item ("element/code"), when given
        std::vector<std::string> alsoFailing;
        std::vector<int> asSample;
    };
    const Case cases[] = {
        {"a roof with a text for its bottom",
         SetProp(4003, "BottomElev", "line"),
         4003,
         {"1019/MBMJ", "1030/TPMJ", "1048/", "4003/"},
         {},
         {1001, 1014, 1026, 1029, 2014, 2026, 2035}},
        {"a beam with a text for its bottom",
         SetProp(1008, "BottomElev", "line"),
         1008,
         {},
         {"1007/TJ", "1001/TJ"},
         {1029, 1049, 2035}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TRun run = Takeoff(ModelWith(c.what, c.change), Sample("rules/sample-rules.json"), 2, false);
        EXPECT_EQ(run.code, 2) << run.err;
        EXPECT_EQ(ChangedButByFailing(run, {c.refused}), std::vector<std::string>{});
        const auto items = ItemsById(run.out);
        if (!c.failing.empty()) {
            std::vector<std::string> failing;
            for (const auto& [key, item] : items)
                if (item.contains("failed"))
                    failing.push_back(std::to_string(key.first) + "/" + key.second);
            EXPECT_EQ(failing, c.failing);
        }
        ExpectFailingNamingAndAsSample(items, c.refused, c.failing.empty() ? c.alsoFailing : c.failing, c.asSample);
    }
}

// An element given the kind of another: a ceiling without its room, an insulating wall's unit in
// a foundation, a foundation's unit in a backfill. It is refused naming it, or it fails its own
// items and those measured against it, each naming it, never with the text of an assertion; the
// other elements bill.
TEST(HostileTakeoff, AnElementOfAnotherKindFailsOnlyItsOwnItems)
{
    const nlohmann::json sample = ReadJson(Sample("building.json"));
    // A wall, a beam, a column, a slab, a strip foundation, an isolated foundation's unit, a pit,
    // a pit backfill's unit, a room, a wall-face finish, a window and a flight.
    for (const int id : {1014, 1007, 1001, 1026, 113, 3011, 118, 3181, 1028, 1031, 1022, 1053})
        for (const int type : {34, 86, 81, 89}) {
            SCOPED_TRACE("element " + std::to_string(id) + " as type " + std::to_string(type));
            nlohmann::json model = sample;
            ElementOf(model, id)["type"] = type;
            const std::filesystem::path file =
                std::filesystem::temp_directory_path() /
                ("qtk-other-kind-" + std::to_string(id) + "-" + std::to_string(type) + ".json");
            std::ofstream(file) << model.dump();
            const TRun run = Takeoff(file, Sample("rules/sample-rules.json"), 2, false);
            std::filesystem::remove(file);
            EXPECT_TRUE(run.code == 0 || run.code == 1 || run.code == 2) << run.code;
            EXPECT_FALSE(Has(run.err, "ssert")) << run.err;
            if (run.code == 1) {
                // It, or a unit of it that no longer lies in its composite, naming it.
                EXPECT_TRUE(Has(run.err, "element " + std::to_string(id) + ", field ") ||
                            Has(run.err, "\": " + std::to_string(id) + " is not the unit's composite: element " +
                                             std::to_string(id) + " is of type " + std::to_string(type)))
                    << run.err;
            }
            const std::string self = std::to_string(id);
            std::istringstream lines(run.err);
            for (std::string line; std::getline(lines, line);)
                if (Has(line, "failed: element ")) {
                    EXPECT_TRUE(Has(line, "element " + self + " ") || Has(line, "element " + self + ",") ||
                                Has(line, "element " + self + ")") || Has(line, "object " + self))
                        << line;
                }
        }
}

// A settings field no rule reads, as the take-off meets it: beside the field
// it is a slip of, a warning on stderr and the sample's bill; in its place
// (the over-height rules would run on their default critical height), the
// rule table refused, naming table, row, field and the field meant.
TEST(HostileTakeoff, AMisspeltSettingsFieldIsNamed)
{
    const auto misspell = [](bool keepRight) {
        return [keepRight](nlohmann::json& rules) {
            nlohmann::json& wall = TableOf(rules, "QTKWallCalcSettings");
            wall["fields"].push_back({{"name", "OverHighCriticalHieght"}, {"type", "float"}});
            wall["rows"][0]["OverHighCriticalHieght"] = 0.1;
            if (!keepRight)
                wall["rows"][0].erase("OverHighCriticalHeight");
        };
    };
    const TRun beside = Takeoff(Sample("building.json"), RulesWith("misspelt-beside", misspell(true)), 1, false);
    EXPECT_EQ(beside.code, 0) << beside.err;
    EXPECT_TRUE(Has(beside.err, "qtkcalc takeoff: warning: ")) << beside.err;
    EXPECT_TRUE(Has(beside.err,
                    "misspelt-beside.json: settings table \"QTKWallCalcSettings\", field "
                    "\"OverHighCriticalHieght\": no rule reads it (the rules read "
                    "\"OverHighCriticalHeight\")"))
        << beside.err;
    EXPECT_EQ(Items(beside), SampleItems());
    const TRun instead = Takeoff(Sample("building.json"), RulesWith("misspelt-instead", misspell(false)), 1, false);
    EXPECT_EQ(instead.code, 1);
    EXPECT_TRUE(instead.out.empty());
    EXPECT_TRUE(Has(instead.err,
                    "misspelt-instead.json: settings table \"QTKWallCalcSettings\", row 1, field "
                    "\"OverHighCriticalHieght\": no rule reads it; the rules read "
                    "\"OverHighCriticalHeight\", which the row leaves empty"))
        << instead.err;
    const TRun sample = Takeoff(Sample("building.json"), Sample("rules/sample-rules.json"), 1, false);
    EXPECT_FALSE(Has(sample.err, "sample-rules.json: ")) << sample.err;
}

// The sample building moved up to the bound of coordinates (1e10 mm less
// 100 m, along x and y, either way) bills as it does in place, each item
// within 1e-9 of its quantity: the bound is where the geometry holds. 1e11 mm
// away some items fail and others differ by far more.
TEST(HostileTakeoff, TheSampleMovedToTheBoundOfCoordinatesBillsAsInPlace)
{
    const std::string text = ReadText(Sample("building.json"));
    const nlohmann::json& base = SampleItems();
    const double far = CQTKMaxModelLength - 100000;  // the sample spans less than 100 m
    for (const double x : {far, -far})
        for (const double y : {far, -far}) {
            SCOPED_TRACE("moved (" + FloatToStr(x) + ", " + FloatToStr(y) + ")");
            TModelTransform move;
            move.moveX = x, move.moveY = y;
            const std::filesystem::path file = std::filesystem::temp_directory_path() / "qtk-sample-at-the-bound.json";
            std::ofstream(file) << TransformModel(text, move);
            const TRun run = Takeoff(file, Sample("rules/sample-rules.json"), 2, false);
            ASSERT_EQ(run.code, 0) << run.err;
            const nlohmann::json items = Items(run);
            ASSERT_EQ(items.size(), base.size());
            for (size_t e = 0; e < base.size(); ++e) {
                ASSERT_EQ(items[e]["items"].size(), base[e]["items"].size());
                for (size_t i = 0; i < base[e]["items"].size(); ++i) {
                    const nlohmann::json &was = base[e]["items"][i], &is = items[e]["items"][i];
                    EXPECT_EQ(is["code"], was["code"]);
                    const double q = was["quantity"].get<double>();
                    EXPECT_NEAR(is["quantity"].get<double>(), q, 1e-9 * std::abs(q))
                        << "element " << base[e]["id"] << " item " << was["code"];
                }
            }
        }
}

// A polygon two of whose edges cross is refused whatever area it encloses, in every polygon field
// of every kind: a face's, a point's or an opening's outline (a hole too), a drawn section, a
// roof polygon and the section polygon an element offers. The refusal names the element, the
// field, the two edges as the file counts them and where they cross; a bow-tie whose lobes are
// equal (no area) as well as one whose lobes are not.
TEST(HostileTakeoff, APolygonThatCrossesItselfIsRefusedInEveryFieldOfEveryKind)
{
    struct TBowTie {
        const char* what;
        nlohmann::json ring;
        const char* crossing;  // its edges 0 and 2 cross there
    };
    const TBowTie bowTies[] = {
        {"unequal lobes", {{0, 0}, {1000, 1000}, {1000, 0}, {0, 3000}}, "(750, 750)"},
        {"equal lobes", {{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}}, "(500, 500)"},
    };
    const nlohmann::json sample = ReadJson(Sample("building.json"));
    std::map<int, const nlohmann::json*> firstOfKind;
    for (const nlohmann::json& element : sample["elements"])
        firstOfKind.emplace(element["type"].get<int>(), &element);
    std::set<std::string> fieldsSwept;
    int cases = 0;
    for (const auto& [type, element] : firstOfKind) {
        const int id = (*element)["id"].get<int>();
        const std::string kind = element->contains("shape") ? (*element)["shape"]["kind"].get<std::string>() : "";
        // The polygon fields the element's shape and the element itself hold, and how each is set.
        struct TField {
            std::string name;
            std::function<void(nlohmann::json&, const nlohmann::json&)> set;
            int firstEdge;  // the file's count of the edge the bow-tie starts at
        };
        std::vector<TField> fields;
        const auto shapeMember = [](const std::string& member, std::vector<std::string> dropped = {}) {
            return [=](nlohmann::json& e, const nlohmann::json& polygon) {
                for (const std::string& name : dropped)
                    e["shape"].erase(name);
                e["shape"][member] = polygon;
            };
        };
        if (kind == "line")
            fields.push_back({"shape.section", shapeMember("section"), 0});
        if (kind == "face" || kind == "roof" || kind == "point" || kind == "opening") {
            fields.push_back({"shape.outline", shapeMember("outline", {"size", "width", "height"}), 0});
            // The bow-tie as a hole in a square about it: its edges come after the square's four.
            fields.push_back(
                {"shape.outline",
                 [](nlohmann::json& e, const nlohmann::json& ring) {
                     e["shape"].erase("size");
                     e["shape"]["outline"] = {{{-5000, -5000}, {5000, -5000}, {5000, 5000}, {-5000, 5000}}, ring};
                 },
                 4});
        }
        if (kind == "roof")
            fields.push_back({"shape.roofPolygon", shapeMember("roofPolygon"), 0});
        if (!element->contains("haunches"))
            fields.push_back({"sectionPolygon",
                              [](nlohmann::json& e, const nlohmann::json& polygon) { e["sectionPolygon"] = polygon; },
                              0});
        for (const TField& field : fields)
            for (const TBowTie& bowTie : bowTies) {
                SCOPED_TRACE("element " + std::to_string(id) + " (type " + std::to_string(type) + "), " + field.name +
                             (field.firstEdge ? " (a hole)" : "") + ", " + bowTie.what);
                ++cases;
                fieldsSwept.insert(field.name);
                nlohmann::json model = sample;
                field.set(ElementOf(model, id), bowTie.ring);
                if (const std::optional<EQTKModelError> error = ReadFault(model.dump(), Sample("")); !error) {
                    ADD_FAILURE() << "read";
                } else {
                    EXPECT_EQ(error->Element(), id) << error->what();
                    // A ring of no area is named by its place in the list.
                    EXPECT_EQ(error->Field().substr(0, field.name.size()), field.name) << error->what();
                    const bool own = error->Field() != field.name;
                    const int first = own ? 0 : field.firstEdge;
                    EXPECT_TRUE(Has(error->what(), " crosses itself: edges " + std::to_string(first) + " and " +
                                                       std::to_string(first + 2) + " cross at " + bowTie.crossing))
                        << error->what();
                }
            }
    }
    EXPECT_EQ(fieldsSwept,
              (std::set<std::string>{"shape.outline", "shape.section", "shape.roofPolygon", "sectionPolygon"}));
    EXPECT_GT(cases, 100);
}

// The samples of impossible or doubtful geometry: a door standing on the floor
// under a raised partition bills; a hole outside its slab refuses the slab
// alone; a floor finish beyond its room is measured within it and named; a
// wall copied onto its own place and two storeys of one region that overlap
// are named, both of them, and measured as given.
TEST(HostileTakeoff, ImpossibleGeometryIsRefusedElementByElementAndDoubtfulGeometryIsNamed)
{
    struct Case {
        const char* file;
        int checkCode, takeoffCode;
        const char* said;  // on the take-off's stderr
        int element;
        const char* code;
        double quantity;  // NaN: fails naming the element
    };
    const double failed = std::nan("");
    const Case cases[] = {
        {"door-below-raised-wall.json", 0, 0, "takeoff: 157 elements, 538 quantities, 0 failed", 1019, "ZXMJ", 11.808},
        {"door-below-raised-wall.json", 0, 0, "", 1019, "TJ", 2.83392},
        {"slab-hole-outside.json", 1, 2,
         "refused: element 1026, field \"shape.outline[1]\": the hole lies outside its outline (ring 0)", 1026, "TJ",
         failed},
        // The slab beside it bills as in the sample: its volume never reads the refused one.
        {"slab-hole-outside.json", 1, 2, "", 1027, "TJ", 3.2208},
        {"slab-hole-outside.json", 1, 2, "", 1014, "TJ", 2.87},
        {"floor-finish-bigger-than-room.json", 0, 0,
         "note: element 1029 (floor finish), field \"shape.outline\": the outline reaches 171.4624 m2 beyond its "
         "room 1028: it is measured within the room",
         1029, "DMMJ", 24.512},
        {"wall-duplicate-copy.json", 0, 0,
         "note: elements 1014 and 900000 (wall) have one body: each is measured, so what they make is measured 2 "
         "times",
         900000, "TJ", 2.52},
        {"floors-overlap-height.json", 0, 0,
         "note: floor 1 (\"首层\"), 0 to 5000, and floor 2 (\"第2层\"), 3300 to 7200, of one region overlap by 1700",
         1049, "CGJSJMJ", 23.1808},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.element) + "/" + c.code);
        EXPECT_EQ(Check(Refused(c.file)).first, c.checkCode);
        const TRun run = Takeoff(Refused(c.file), Sample("rules/sample-rules.json"), 2, false);
        EXPECT_EQ(run.code, c.takeoffCode) << run.err;
        EXPECT_TRUE(Has(run.err, c.said)) << run.err;
        // An item, or the one failure of an element that fails whole.
        const auto items = ItemsById(run.out);
        const auto found =
            items.count({c.element, c.code}) ? items.find({c.element, c.code}) : items.find({c.element, ""});
        ASSERT_NE(found, items.end());
        const nlohmann::json& item = found->second;
        if (std::isnan(c.quantity))
            EXPECT_TRUE(Has(item.value("failed", ""), "element 1026,")) << item;
        else
            EXPECT_NEAR(item.value("quantity", failed), c.quantity, 1e-9) << item;
    }
}

// A door standing on the floor in a partition raised 500 off it (the public
// building), in every opening kind the rule table bills, and the same opening rising past the top
// of a partition lowered to 1800, or both: the take-off bills with nothing
// failed, the opening bills what it bills in a wall that holds it, and the
// wall loses only what of it lies in the wall (its centre area 900 wide by
// the height within).
TEST(HostileTakeoff, AnOpeningPastItsWallsTopOrBottomBillsItsSizeAndTheWallLosesWhatLiesInIt)
{
    struct Placement {
        const char* what;
        double bottom, top;  // of wall 1019, which holds 1025 (900 x 2100 from the floor)
        double within;       // the height of the opening within the wall
    };
    const Placement placements[] = {{"below", 500, 2800, 1600}, {"above", -900, 1800, 1800}, {"both", 500, 1800, 1300}};
    const auto kind = [](int type) {
        return [type](nlohmann::json& model) {
            nlohmann::json& opening = ElementOf(model, 1025);
            opening["type"] = type;
            opening["props"]["WinAboveFloorHeight"] = 0;
        };
    };
    // The sample's rule table bills no door-window (6) nor alcove (13).
    for (const int type : {4, 5, 7}) {
        const std::string tag = "opening-kind-" + std::to_string(type);
        const auto held =
            ItemsById(Takeoff(ModelWith(tag, kind(type)), Sample("rules/sample-rules.json"), 2, false).out);
        for (const Placement& p : placements) {
            SCOPED_TRACE("type " + std::to_string(type) + ", " + p.what);
            const TRun run = Takeoff(ModelWith(tag + "-" + p.what,
                                               [&](nlohmann::json& model) {
                                                   kind(type)(model);
                                                   ElementOf(model, 1019)["props"]["BottomElev"] = p.bottom;
                                                   ElementOf(model, 1019)["props"]["TopElev"] = p.top;
                                               }),
                                     Sample("rules/sample-rules.json"), 2, true);
            EXPECT_EQ(run.code, 0) << run.err;
            const auto items = ItemsById(run.out);
            for (const auto& [key, item] : held) {
                if (key.first == 1025) {
                    EXPECT_EQ(items.at(key), item);
                }
            }
            int deducted = 0;
            const nlohmann::json bill = nlohmann::json::parse(run.out);
            for (const nlohmann::json& element : bill["elements"])
                if (element["id"] == 1019)
                    for (const nlohmann::json& item : element["items"])
                        if (item["code"] == "ZXMJ")
                            for (const nlohmann::json& change : item.value("changes", nlohmann::json::array()))
                                if (change["object"] == 1025) {
                                    ++deducted;
                                    EXPECT_NEAR(change["amount"].get<double>(), 0.9 * p.within / 1000, 1e-9) << change;
                                }
            if (type == 4 || type == 5) {
                EXPECT_EQ(deducted, 1);
            }
        }
    }
}

// One element of each kind of the sample building, refused for a width beyond
// the bound of coordinates: `check` lists it, and the take-off bills the rest
// of the building, every item as the sample's or failing naming the element
// (its own items all fail): its neighbours' numbers never move in silence.
TEST(HostileTakeoff, EachRefusedElementFailsAloneWhileTheRestBills)
{
    const nlohmann::json sample = ReadJson(Sample("building.json"));
    std::map<int, int> firstOfKind;
    for (const nlohmann::json& element : sample["elements"])
        firstOfKind.emplace(element["type"].get<int>(), element["id"].get<int>());
    ASSERT_GT(firstOfKind.size(), 50u);
    for (const auto& [type, id] : firstOfKind) {
        SCOPED_TRACE("element " + std::to_string(id) + " (type " + std::to_string(type) + ")");
        ExpectRefused(ModelWith("refused-" + std::to_string(id), SetProp(id, "Width", 2e10)),
                      "element " + std::to_string(id) + ", field \"props.Width\": 20000000000 is out of range");
    }
}

// A refused door, window or opening is looked for in its wall: it fails its
// own items and those that measure against it (its wall's and the wall
// finishes' deductions of it), each naming it; the columns, beams and trench
// around a wall standing free of them bill as in the sample (they failed
// naming the opening, looked for as far out as its position along the wall).
// An opening drawn by an outline in its wall's plane is looked for in its
// wall too: the outline's corners are no places in plan (read as such, the
// wall missed it and billed its whole volume, while the columns and the beam
// by the outline's corners failed naming it).
TEST(HostileTakeoff, ARefusedOpeningFailsWhatMeasuresAgainstItAndNotItsWallsNeighbours)
{
    struct Case {
        const char* what;
        int opening;
        std::function<void(nlohmann::json&)> change;
        std::vector<std::string> failing;  // "element/code", each failing naming the opening (or its element)
        std::vector<int> asSample;         // every item as the sample's
    };
    const Case cases[] = {
        {"an opening in an insulating wall",
         1063,
         SetProp(1063, "Width", 2e10),
         {"1061/TJ", "1062/TJ"},
         {1005, 1006, 1008, 1010, 1013, 1015, 1017, 1020, 1027, 1060, 115}},
        {"a door drawn by an outline in its wall's plane",
         1025,
         [](nlohmann::json& model) {
             nlohmann::json& door = ElementOf(model, 1025);
             door["shape"]["outline"] = {{0, 0}, {900, 0}, {900, 2100}, {0, 2100}};
             door["props"]["Width"] = 2e10;
         },
         {"1019/TJ", "1019/ZXMJ", "1019/MBMJ", "1032/MHMJ", "1041/MHMJ"},
         {1001, 1002, 1011}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TRun run = Takeoff(ModelWith("refused-opening-" + std::to_string(c.opening), c.change),
                                 Sample("rules/sample-rules.json"), 1, false);
        EXPECT_EQ(run.code, 2) << run.err;
        ExpectFailingNamingAndAsSample(ItemsById(run.out), c.opening, c.failing, c.asSample);
    }
}

// A refused element is looked for about the places in plan its shape gives (a line's ends, a
// point's insertion point, an outline's vertices, not an arc vertex's radius or a size), from
// the heights its elevations give (a bottom it may lie below when that is what was refused): the
// items around it fail naming it, the others bill as in the sample. Read as places, a spiral
// flight's arc radii and a wall's elevations made the whole building fail with either.
TEST(HostileTakeoff, ARefusedElementIsLookedForAboutItsPlacesInPlan)
{
    struct Case {
        const char* what;
        int element;
        std::function<void(nlohmann::json&)> change;
        size_t failingAtMost;
        std::vector<std::string> failing;  // "element/code", each failing naming the element
        std::vector<int> asSample;         // every item as the sample's
    };
    const Case cases[] = {
        {"a spiral flight by arcs", 1067, SetProp(1067, "TopElev", 1e12), 10, {}, {2042, 1014, 1052}},
        {"a wall on the second floor", 2042, SetProp(2042, "Width", 2e10), 110, {"2042/TJ"}, {1001, 1002, 1003}},
        {"a column refused for its bottom", 1064, SetProp(1064, "BottomElev", 2e10), 15, {"3070/DMMJ"}, {2042}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TRun run = Takeoff(ModelWith("refused-places-" + std::to_string(c.element), c.change),
                                 Sample("rules/sample-rules.json"), 1, false);
        EXPECT_EQ(run.code, 2) << run.err;
        EXPECT_EQ(ChangedButByFailing(run, {c.element}), std::vector<std::string>{});
        const auto items = ItemsById(run.out);
        size_t failed = 0;
        for (const auto& [key, item] : items)
            failed += item.contains("failed");
        EXPECT_LE(failed, c.failingAtMost);
        ExpectFailingNamingAndAsSample(items, c.element, c.failing, c.asSample);
    }
}

// The external walls of a storey close its loops together: with one refused, the loops are not
// known, and every item that reads them (a wall's outer side, the building outline) fails naming
// it. Made without it, the other walls' outer lengths changed silently.
TEST(HostileTakeoff, ARefusedExternalWallFailsWhatReadsItsStoreysLoops)
{
    const char* dir = std::getenv("QTK_TEST_FIXTURES");
    const std::filesystem::path fixture =
        std::filesystem::path(dir ? dir : "tests/fixtures") / "mixed" / "mixed-columns.json";
    const auto whole = ItemsById(Takeoff(fixture, Sample("rules/sample-rules.json"), 1, false).out);
    // Refused for its width, and for its flag (a text among numbers; its name in another letter
    // case): a wall refused for its flag may be external.
    const std::pair<const char*, std::function<void(nlohmann::json&)>> changes[] = {
        {"width", [](nlohmann::json& props) { props["Width"] = 2e10; }},
        {"flag", [](nlohmann::json& props) { props["InnerOuterFlag"] = "x"; }},
        {"flag spelt otherwise",
         [](nlohmann::json& props) {
             props.erase("InnerOuterFlag");
             props["innerouterflag"] = "x";
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        nlohmann::json model = ReadJson(fixture);
        change(ElementOf(model, 100)["props"]);
        const std::filesystem::path changed = std::filesystem::temp_directory_path() / "qtk-refused-external-wall.json";
        std::ofstream(changed) << model.dump();
        const TRun run = Takeoff(changed, Sample("rules/sample-rules.json"), 2, false);
        EXPECT_EQ(run.code, 2) << run.err;
        EXPECT_TRUE(Has(run.err, "external wall 100 is refused")) << run.err;
        const auto items = ItemsById(run.out);
        for (const char* code : {"WJSJCD", "WGSWCD"}) {
            ASSERT_TRUE(items.count({104, code})) << code;
            EXPECT_TRUE(Has(items.at({104, code}).value("failed", ""), "element 100,")) << items.at({104, code});
        }
        // Nothing else changes but by failing naming it.
        for (const auto& [key, item] : whole) {
            const auto found = items.find(key);
            const auto all = items.find({key.first, ""});
            const bool failing = (found != items.end() && Has(found->second.value("failed", ""), "element 100,")) ||
                                 (all != items.end() && Has(all->second.value("failed", ""), "element 100,"));
            if (!failing && key.first != 100) {
                ASSERT_NE(found, items.end()) << key.first << "/" << key.second;
                EXPECT_EQ(found->second, item) << key.first << "/" << key.second;
            }
        }
    }
}

// A floor finish and a ceiling in a refused room are refused with it (the room has no outline
// they can be fitted to), as an opening is with its wall: they were read as if they fitted.
TEST(HostileTakeoff, AFinishInARefusedRoomIsRefusedWithIt)
{
    const Ref<TQTKElementModel> model =
        TQTKElementModel::LoadFromFile(ModelWith("refused-room", SetProp(1028, "Width", 2e10)));
    std::map<int, std::string> refusals;
    for (const EQTKModelError& refusal : model->GetRefusals())
        refusals[refusal.Element()] = refusal.what();
    for (const int part : {1029, 1030}) {
        SCOPED_TRACE(part);
        ASSERT_TRUE(refusals.count(part));
        EXPECT_TRUE(Has(refusals[part], "element " + std::to_string(part) +
                                            ", field \"parent\": it lies in a refused room (element 1028, field "
                                            "\"props.Width\""))
            << refusals[part];
    }
}

// Two beams on one line in plan, on two storeys: each is measured with its
// own joins. The upper beam, mitred into the beam it meets at a corner, kept
// the plain end of the one below it (the lower id) and billed 5.97 m of its 6 m
// centre line: a beam refused below it moved its number.
TEST(HostileTakeoff, ABeamOverAnotherInPlanKeepsItsOwnJoins)
{
    const nlohmann::json sample = ReadJson(Sample("building.json"));
    const auto beams = [&](std::initializer_list<int> ids) {
        return [&sample, ids](nlohmann::json& model) {
            model["elements"] = nlohmann::json::array();
            for (const nlohmann::json& element : sample["elements"])
                if (std::find(ids.begin(), ids.end(), element["id"].get<int>()) != ids.end())
                    model["elements"].push_back(element);
        };
    };
    // 1011 lies under 2011; 2011 and 2007 meet at a corner, 1011 meets nothing.
    const auto alone = ItemsById(
        Takeoff(ModelWith("beam-corner", beams({2007, 2011})), Sample("rules/sample-rules.json"), 1, false).out);
    const auto stacked = ItemsById(Takeoff(ModelWith("beam-corner-over-beam", beams({1011, 2007, 2011})),
                                           Sample("rules/sample-rules.json"), 1, false)
                                       .out);
    EXPECT_NEAR(alone.at({2011, "TJ"}).value("quantity", 0.0), 0.24 * 0.5 * 6, 1e-9);
    for (const auto& [key, item] : alone) {
        const auto found = stacked.find(key);
        ASSERT_NE(found, stacked.end()) << key.first << "/" << key.second;
        EXPECT_EQ(found->second, item) << key.first << "/" << key.second;
    }
}

// Holes that no slab has: outside its outline, the outline itself, one given
// twice or within another. The slab is refused naming the hole's ring; a hole
// within the outline and two holes side by side are read.
TEST(HostileTakeoff, AHoleNotWithinItsOutlineOrTakenTwiceRefusesItsElement)
{
    const nlohmann::json outer = {{0, 0}, {4500, 0}, {4500, 6000}, {0, 6000}};
    const nlohmann::json inside = {{1000, 1000}, {1000, 2000}, {2000, 2000}, {2000, 1000}};
    struct Case {
        const char* what;
        nlohmann::json rings;
        const char* refusal;  // nil: read
    };
    const Case cases[] = {
        {"outside",
         {outer, {{6000, 1000}, {6000, 2000}, {7000, 2000}, {7000, 1000}}},
         "field \"shape.outline[1]\": the hole lies outside its outline (ring 0)"},
        {"the outline",
         {outer, {{0, 0}, {0, 6000}, {4500, 6000}, {4500, 0}}},
         "field \"shape.outline[1]\": the hole is its outline (ring 0): it leaves nothing of it"},
        {"twice",
         {outer, inside, inside},
         "field \"shape.outline[2]\": the hole coincides with hole 1: what they cut would be taken twice"},
        {"within another",
         {outer, inside, {{1200, 1200}, {1200, 1800}, {1800, 1800}, {1800, 1200}}},
         "field \"shape.outline[2]\": the hole overlaps hole 1"},
        {"within", {outer, inside}, nullptr},
        {"side by side", {outer, inside, {{2500, 1000}, {2500, 2000}, {3000, 2000}, {3000, 1000}}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json model = ReadJson(Sample("building.json"));
        ElementOf(model, 1026)["shape"]["outline"] = c.rings;
        const std::optional<EQTKModelError> fault = ReadFault(model.dump(), Sample(""));
        if (!c.refusal) {
            EXPECT_FALSE(fault) << fault->what();
            continue;
        }
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->Element(), 1026);
        EXPECT_TRUE(Has(fault->what(), c.refusal)) << fault->what();
    }
}

// Samples a take-off fuzzer found in the sample building. A line end far
// beyond the bound of coordinates, at its first value or its last, refuses
// its element naming it, the field and the value (it once freed the values
// read before it twice on its way out, and the bill died); a frame thicker
// than its wall refuses the opening (its reveals were less than nothing:
// the finishes beside it billed -2,549,979.5 m2); a solid with a warped face
// fails what needs it, naming the face (a column's over-height volume billed
// -0.0311 m3); a formula naming a parameter the element leaves out fails its
// item naming "param.values" and the parameter (a dormer said "Assertion
// failed", a stair billed 0). No item bills a negative quantity.
TEST(HostileTakeoff, FuzzerSamplesAreNamedAndBillNoNegativeQuantity)
{
    const auto erase = [](int id, const char* key, const char* member) {
        return [=](nlohmann::json& model) { ElementOf(model, id)[key]["values"].erase(member); };
    };
    const TModelChange cases[] = {
        {"an insulating wall unit ending 1e11 below its start",
         [](nlohmann::json& m) { ElementOf(m, 1062)["shape"]["endBottom"] = 1e11; },
         "element 1062, field \"shape.endBottom\": the number 100000000000.0 is out of range"},
        {"a wall starting 1e11 high", [](nlohmann::json& m) { ElementOf(m, 1014)["shape"]["startTop"] = 1e11; },
         "element 1014, field \"shape.startTop\": the number 100000000000.0 is out of range"},
        // A top below the bottom names the field the top came from.
        {"a wall whose top elevation lies below its bottom", SetProp(1014, "TopElev", -500),
         "element 1014, field \"props.TopElev\": the top lies below the bottom"},
        {"a wall of a negative height",
         [](nlohmann::json& m) {
             ElementOf(m, 1014)["props"].erase("TopElev");
             ElementOf(m, 1014)["props"]["Height"] = -500;
         },
         "element 1014, field \"props.Height\": the top lies below the bottom"},
        {"a wall whose end top lies below its bottom",
         [](nlohmann::json& m) { ElementOf(m, 1014)["shape"]["endTop"] = -100; },
         "element 1014, field \"shape.endTop\": the top lies below the bottom at an end"},
        {"a door frame 1e9 thick", SetProp(2025, "FrameThickness", 1e9),
         "element 2025, field \"props.FrameThickness\": 1000000000 does not fit: the frame is thicker than its host "
         "wall 2019 (240 thick)"},
        {"a door frame 300 thick in a 240 wall", SetProp(2025, "FrameThickness", 300),
         "element 2025, field \"props.FrameThickness\": 300 does not fit"},
        {"a door frame -60 thick", SetProp(2025, "FrameThickness", -60),
         "element 2025, field \"props.FrameThickness\": -60 is out of range: it is at least 0"},
        {"a solid-only column whose box leans at one top corner",
         [](nlohmann::json& m) {
             nlohmann::json& column = ElementOf(m, 2001);
             column.erase("shape");
             column["solid"] = {
                 {"vertices",
                  {{-200, -200, 3300},
                   {200, -200, 3300},
                   {200, 200, 3300},
                   {-200, 200, 3300},
                   {-200, -200, 7200},
                   {700, -200, 7200},
                   {200, 200, 7200},
                   {-200, 200, 7200}}},
                 {"faces", {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}}}};
         },
         "element 2001, field \"solid\": face 3 is not flat: vertex 5 lies 211.687051118999 off the plane of the face"},
        {"a dormer without its width", erase(4006, "param", "B"),
         "failed: element 4006 LHC1 (dormer window), item CMJ 老虎窗窗面积, rule TQTKDormerWindowArea, original "
         "quantity: element 4006 (dormer window), field \"param.values\": the parameter \"B\" is absent, and the "
         "formula \"B*H1\" names it"},
        {"a stair without its flight width", erase(4004, "param", "LTKD"),
         "element 4004 (stair), field \"param.values\": the parameter \"LTKD\" is absent, and the formula "
         "\"(LTKD*(N1+N2+2))\" names it"},
    };
    for (const TModelChange& c : cases) {
        SCOPED_TRACE(c.what);
        const TRun run = Takeoff(ModelWith(c.what, c.change), Sample("rules/sample-rules.json"), 2, false);
        EXPECT_EQ(run.code, 2) << run.err;
        EXPECT_TRUE(Has(run.err, c.message)) << run.err;
        EXPECT_FALSE(Has(run.err, "Assertion")) << run.err;
        for (const nlohmann::json& element : Items(run))
            for (const nlohmann::json& item : element["items"])
                EXPECT_TRUE(item.contains("failed") || item["quantity"].get<double>() >= 0.0)
                    << element["id"] << " " << item["code"] << " " << item["quantity"];
    }
}

// The fuzzer's classes of values over the numeric properties of the sample
// building: 0, a negative value, a value just above its host's size (the same
// property of its parent, else the parent's thickness; without a parent, the
// height of its storey) and the bound of lengths. Every element has one of
// its properties changed, and every property name is changed in the first
// element that has it; the changes take the classes in turn (so each class
// meets every kind), each taken off alone, on the element's storey
// (QTK_PROPERTY_SWEEP=all changes every property to every class): no item
// bills a negative
// quantity, none says an assertion failed, and the take-off ends (a refused
// element fails its own items and those measured against it, naming it); a
// model refused names the element (or one whose fit in it the value undid)
// and a field.
TEST(PropertySweep, NoValueOfAnyPropertyBillsANegativeQuantity)
{
    const nlohmann::json sample = ReadJson(Sample("building.json"));
    const std::filesystem::path rulesFile = Sample("rules/sample-rules.json");
    std::map<int, double> storeyHeights;
    for (const nlohmann::json& floor : sample["floors"])
        storeyHeights[floor["ID"].get<int>()] = floor["Height"].get<double>() * 1000.0;
    std::map<int, const nlohmann::json*> byId;
    for (const nlohmann::json& element : sample["elements"])
        byId[element["id"].get<int>()] = &element;
    const auto aboveHost = [&](const nlohmann::json& element, const std::string& prop) {
        const auto parent = element.find("parent");
        if (parent == element.end())
            return storeyHeights.at(element["floor"].get<int>()) + 1.0;
        const nlohmann::json props = byId.at(parent->get<int>())->value("props", nlohmann::json::object());
        for (const std::string& size : {prop, std::string("Thickness"), std::string("Width")})
            if (props.contains(size) && props[size].is_number())
                return std::abs(props[size].get<double>()) + 1.0;
        return storeyHeights.at(element["floor"].get<int>()) + 1.0;
    };
    const char* sweep = std::getenv("QTK_PROPERTY_SWEEP");
    const bool all = sweep && std::string(sweep) == "all";
    int changes = 0, refused = 0;
    std::set<std::string> propsSwept;
    for (const nlohmann::json& element : sample["elements"]) {
        const int id = element["id"].get<int>();
        // The properties with their values: each the next class in turn, or every class.
        const auto changesOf = [&](const std::vector<std::string>& props) {
            std::vector<std::pair<std::string, double>> made;
            for (const std::string& prop : props) {
                const double v = element["props"][prop].get<double>();
                const double values[] = {0.0, -std::max(std::abs(v), 1.0), aboveHost(element, prop),
                                         CQTKMaxModelLength};
                for (int k = 0; k < 4; ++k)
                    if (all || k == changes % 4)
                        made.emplace_back(prop, values[k]);
                ++changes;
            }
            return made;
        };
        // The element's numeric properties not yet swept in another element, else one in turn.
        std::vector<std::string> numeric, unswept;
        // Held: an element may have no properties, and a const json has no member it lacks.
        const nlohmann::json elementProps = element.value("props", nlohmann::json::object());
        for (const auto& [prop, given] : elementProps.items())
            if (given.is_number())
                (propsSwept.insert(prop).second ? unswept : numeric).push_back(prop);
        if (all)
            unswept.insert(unswept.end(), numeric.begin(), numeric.end());
        else if (unswept.empty() && !numeric.empty())
            unswept.push_back(numeric[static_cast<size_t>(id) % numeric.size()]);
        for (const auto& [prop, value] : changesOf(unswept)) {
            SCOPED_TRACE("element " + std::to_string(id) + ", " + prop + " = " + FloatToStr(value));
            nlohmann::json model = sample;
            ElementOf(model, id)["props"][prop] = value;
            Ref<TQTKElementModel> loaded;
            try {
                loaded = TQTKElementModel::LoadFromText(model.dump(), Sample(""));
            } catch (const EQTKModelError& error) {
                ++refused;
                // The element, or one standing in it whose fit the value undid, and a field.
                const int named = error.Element();
                EXPECT_TRUE(named == id || (byId.count(named) && (*byId.at(named)).value("parent", 0) == id))
                    << error.what();
                EXPECT_FALSE(error.Field().empty()) << error.what();
                continue;
            }
            AttachRuleSet(*loaded, rulesFile);
            TQTKTakeoffOptions options;
            options.floors = {std::to_string(element["floor"].get<int>())};
            options.threads = 2;
            const TQTKTakeoffResult bill = RunTakeoff(*loaded, options);
            for (const TQTKTakeoffElement& billed : bill.elements)
                for (const TQTKTakeoffItem& item : billed.items) {
                    EXPECT_TRUE(!item.failure.empty() || item.quantity >= 0.0)
                        << billed.id << " " << item.code << " " << item.quantity << " " << item.expression;
                    EXPECT_FALSE(Has(item.failure, "Assertion")) << item.failure;
                }
        }
    }
    std::cout << changes << " changes, " << refused << " refused by the reader\n";
}

namespace {

// Where a text holds a byte a terminal would obey rather than show (a C0 or C1 control, DEL; a line
// end apart), else npos.
size_t ControlAt(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7F ||
            (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0))
            return i;
    }
    return std::string::npos;
}

}  // namespace

// What the commands say on stderr shows the texts of the model and the rule table as the table bill
// shows them: a rule, a table, a settings field and a shape's kind named with control characters
// are each named with their escapes, in a warning or in the refusal, and no control character
// reaches the terminal.
TEST(HostileTakeoff, MessagesShowTheTextsOfTheInputAsTheTableBillDoes)
{
    const std::string odd = "\x1b[2J\a\r\x01\x7f\xC2\x9B";
    // A settings field beside the wall's critical height, or in its place: a slip of it by one
    // character (an escape) refuses the table there.
    const auto field = [](const std::string& name, bool keepRight) {
        return [=](nlohmann::json& rules) {
            nlohmann::json& wall = TableOf(rules, "QTKWallCalcSettings");
            wall["fields"].push_back({{"name", name}, {"type", "float"}});
            wall["rows"][0][name] = 0.1;
            if (!keepRight)
                wall["rows"][0].erase("OverHighCriticalHeight");
        };
    };
    const auto names = [&](nlohmann::json& rules) {
        field("OverHighCriticalHieght" + odd, true)(rules);
        TableOf(rules, "CalcRule")["rows"][0]["StrategyName"] = "TNoSuchRule" + odd;
        rules["tables"].push_back({{"name", "Unread" + odd},
                                   {"fields", {{{"name", "ID"}, {"type", "integer"}}}},
                                   {"rows", nlohmann::json::array()}});
    };
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> rules;
        int code;
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {"warnings", names, 2, {"TNoSuchRule" + odd, "OverHighCriticalHieght" + odd, "Unread" + odd}},
        {"refusal", field("OverHighCriticalHeigh\x1b", false), 1, {"OverHighCriticalHeigh\x1b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TRun run =
            Takeoff(Sample("building.json"), RulesWith(std::string("odd-") + c.what, c.rules), 2, false, "table");
        EXPECT_EQ(run.code, c.code) << run.err;
        for (const std::string& name : c.named)
            EXPECT_TRUE(Has(run.err, "\"" + VisibleText(name) + "\"")) << run.err;
        EXPECT_EQ(ControlAt(run.err), std::string::npos) << run.err;
    }

    const auto [code, said] = Check(ModelWith("odd-kind", [&](nlohmann::json& model) {
        ElementOf(model, 117)["shape"]["elevation"] = {{"kind", "level" + odd}, {"elev", 3000}};
    }));
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(Has(said, "\"" + VisibleText("level" + odd) + "\"")) << said;
    EXPECT_EQ(ControlAt(said), std::string::npos) << said;
}

// A bill or a summary that cannot be written (a full disk) ends its command with 1 and names the
// failure: the command never reports what it could not write as written.
TEST(HostileTakeoff, AnOutputThatCannotBeWrittenFailsItsCommand)
{
    const std::string failure = ": the output could not be written: No space left on device\n";
    for (const char* format : {"table", "csv", "json"}) {
        SCOPED_TRACE(format);
        TTakeoffCommandOptions options;
        options.modelPath = Sample("building.json").string();
        options.rulesPath = Sample("rules/sample-rules.json").string();
        options.threads = 2;
        options.format = format;
        std::ofstream full("/dev/full");
        std::ostringstream err;
        EXPECT_EQ(RunTakeoffCommand(options, full, err, false), 1);
        EXPECT_TRUE(Has(err.str(), "qtkcalc takeoff" + failure)) << err.str();
    }
    {
        std::ofstream full("/dev/full");
        std::ostringstream err;
        EXPECT_EQ(RunCheckCommand(Sample("building.json").string(), full, err), 1);
        EXPECT_TRUE(Has(err.str(), "qtkcalc check" + failure)) << err.str();
    }
    {
        TCalcCommandOptions options;
        options.modelPath = Sample("building.json").string();
        options.rule = "TQTKWallOriginOverhighVol";
        options.subject = 1014;
        std::ofstream full("/dev/full");
        std::ostringstream err;
        EXPECT_EQ(RunCalcCommand(options, full, err), 1);
        EXPECT_TRUE(Has(err.str(), "qtkcalc calc" + failure)) << err.str();
    }
}

// More threads than the cores: the bill is the one of one thread, byte for byte, and no more
// threads are started than there are cores (100,000 threads took minutes and most of a gigabyte).
TEST(HostileTakeoff, ThreadsBeyondTheCoresAreNotStarted)
{
    const TRun one = Takeoff(Sample("building.json"), Sample("rules/sample-rules.json"), 1, true, "csv");
    const int before = ThreadCount();
    const TRun many = Takeoff(Sample("building.json"), Sample("rules/sample-rules.json"), 100000, true, "csv");
    EXPECT_EQ(many.code, one.code) << many.err;
    EXPECT_EQ(many.out, one.out);
    EXPECT_LE(ThreadCount() - before, static_cast<int>(std::thread::hardware_concurrency()));
}
