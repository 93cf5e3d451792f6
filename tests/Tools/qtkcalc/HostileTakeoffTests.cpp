// Models and rule tables as a hostile user would give them to the take-off
// (fixtures/takeoff/hostile): each was a crash, a wrong number, a bill that
// changed with the way it was asked for, or a message that did not say what
// was wrong. The take-off ends with 0 (complete), 1 (the model or table cannot
// be used) or 2 (some items failed); never otherwise, and its items are the
// same on one thread and on eight, with the details and without.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "Host/ElementModel/QTKElementModel.h"
#include "Host/Runtime/FileText.h"
#include "Tools/qtkcalc/QTKTakeoff.h"
#include "Tools/qtkcalc/TakeoffCommand.h"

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
        {Hostile("wall-at-2e11-mm.json"), Hostile("rules-wall-volume.json")},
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
// calling thread when it could start none, says so, and bills the same.
TEST(HostileTakeoff, ThreadsThatCannotStartLeaveTheBillAsItIs)
{
    const auto run = [](int threads, int startable, std::string* said) {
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
        return RunTakeoff(*model, options);
    };
    const TQTKTakeoffResult one = run(1, 0, nullptr);
    for (const int startable : {0, 3}) {
        SCOPED_TRACE(startable);
        std::string said;
        const TQTKTakeoffResult result = run(100, startable, &said);
        EXPECT_TRUE(Has(said, "only " + std::to_string(startable) + " of ")) << said;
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
    EXPECT_EQ(ReadFileText(Hostile("no-such-model.json"), text), TQTKFileRead::CannotOpen);
}

// Messages that say what is wrong: an over-height top method the beams do
// not know names the settings table, the field and the value; a deduction
// rule named as an original quantity says it needs an object element.
TEST(HostileTakeoff, FailuresNameWhatIsWrong)
{
    const TRun method =
        Takeoff(Hostile("beam-4500-high.json"), Hostile("rules-beam-overheight-method-7.json"), 1, false);
    EXPECT_EQ(method.code, 2);
    EXPECT_TRUE(Has(method.err,
                    "failed: element 1 KL1 (beam), item CGTJ CGTJ, rule TQTKBeamOriginalOverHighVol, "
                    "original quantity: Assertion failed: settings table \"QTKBeamCalcSettings\", field "
                    "\"OverHighTopElevCalcMethod\": unknown value 7"))
        << method.err;

    const TRun deduction =
        Takeoff(Hostile("beam-4500-high.json"), Hostile("rules-deduction-rule-as-original.json"), 1, false);
    EXPECT_EQ(deduction.code, 2);
    EXPECT_TRUE(Has(deduction.err,
                    "rule TQTKBeamVolDeductByFact, original quantity: rule TQTKBeamVolDeductByFact "
                    "needs an object element"))
        << deduction.err;
}

// A wall 2e11 mm from the origin (the reader takes coordinates up to 1e12)
// is measured like any other: 0.24 x 4.5 x 3.
TEST(HostileTakeoff, AWallFarFromTheOriginIsMeasuredLikeAnyOther)
{
    const TRun run = Takeoff(Hostile("wall-at-2e11-mm.json"), Hostile("rules-wall-volume.json"), 1, false);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NEAR(Item(Items(run), 1, "TJ")["quantity"].get<double>(), 0.24 * 4.5 * 3, 1e-9);
}
