/*
 * Turns JSON case rows into GoogleTest tests and runs each one against a calculation rule. Reading
 * does not stop at a bad row: the fault is kept in the case's error, and running that case returns
 * it as the failure text. A run loads the model, looks up the rules, opens a calculation scope on
 * the building, runs the "first" rules and then the row's own, and compares the outcome. The tests
 * refer to the registry without owning it, so it must outlive them.
 */
#include "tests/Support/RuleCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKExternalWallSides.h"
#include "Calculator/Strategies/QTKStrategyUnits.h"
#include "Host/ElementModel/QTKFloorExternalWalls.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/Runtime/NameList.h"
#include "Host/Runtime/SysUtils.h"
#include "tests/Support/TestBuilding.h"

namespace {

// Accepted as a rule name even when the registry has no such class; RunRuleCase then creates the
// plain base strategy.
constexpr const char* CNeutralRule = "TQTKCalcStrategy";

// A static inside a function exists from its first use. The units are added by static objects of
// other source files, whose initialization order is not fixed, so a plain global might not be
// constructed yet.
std::vector<TRuleUnitRegistration>& TestUnits()
{
    static std::vector<TRuleUnitRegistration> units;
    return units;
}

// Missing keys are reported through the returned error, while a value of the wrong type throws.
// LoadRuleCases catches that, but its case then stays at the defaults, so such a row has no rule
// name in its test.
TRuleCase ReadRow(const nlohmann::json& row, const std::string& defaultFixture)
{
    TRuleCase c;
    if (!row.is_object()) {
        c.error = "a row is an object";
        return c;
    }
    // Leaves the target alone when the key is absent, which is what lets the file's default
    // fixture survive.
    const auto text = [&](const char* key, std::string& into) {
        if (row.contains(key))
            into = row.at(key).get<std::string>();
    };
    text("rule", c.rule);
    c.fixture = defaultFixture;
    text("fixture", c.fixture);
    // Inline elements win over the row's fixture and the file's default. The empty fixture is also
    // how LoadModel tells the two kinds of model apart, and "elements": null ends as a row without
    // a model.
    if (row.contains("elements")) {
        c.elements = row.at("elements");
        c.fixture.clear();
    }
    if (c.rule.empty())
        c.error = "no \"rule\"";
    else if (!row.contains("subject"))
        c.error = "no \"subject\"";
    else if (!row.contains("expected") && !row.contains("raises"))
        c.error = "no \"expected\" quantity (or \"raises\")";
    else if (c.fixture.empty() && c.elements.is_null())
        c.error = "no model: give \"fixture\" or \"elements\"";
    if (!c.error.empty())
        return c;
    c.subject = row.at("subject").get<int>();
    // An explicit null means the same as no object.
    if (row.contains("object") && !row.at("object").is_null())
        c.object = row.at("object").get<int>();
    // With both keys given, "raises" wins and the expected quantity is not read.
    if (row.contains("raises"))
        c.raises = row.at("raises").get<std::string>();
    else
        c.expected = row.at("expected").get<double>();
    if (row.contains("tolerance"))
        c.tolerance = row.at("tolerance").get<double>();
    if (row.contains("expr"))
        c.expr = row.at("expr").get<std::string>();
    if (row.contains("detailMode"))
        c.detailMode = row.at("detailMode").get<bool>();
    // An empty list is still a check, that the rule leaves no details; only an absent key skips
    // it.
    if (row.contains("details"))
        c.details = row.at("details").get<std::vector<std::string>>();
    for (const std::string& text : row.value("first", std::vector<std::string>())) {
        const std::optional<TQTKRuleWithObject> named = ParseRuleWithObject(text);
        if (!named)
            throw std::invalid_argument("\"first\": \"" + text + "\" is not RULE or RULE:OBJECT (an element id)");
        c.first.push_back({named->rule, named->object});
    }
    return c;
}

// The start of every failure text, such as "a.json row 3 (rule R, subject 20, object 2): ". A file
// that cannot be read gives "a.json row 0: ".
std::string Describe(const TRuleCase& c)
{
    std::string text = c.file.filename().string() + " row " + std::to_string(c.row);
    if (!c.rule.empty()) {
        text += " (rule " + c.rule + ", subject " + std::to_string(c.subject);
        if (c.object)
            text += ", object " + std::to_string(*c.object);
        text += ")";
    }
    return text + ": ";
}

// Must give the form the case files use for "details", as the texts are compared exactly. A detail
// without a record gets id 0, and the original mark takes precedence over the addition mark.
std::string DetailText(const TQTKDeductDetail& detail)
{
    std::string text =
        std::to_string(detail.GetRecord() ? detail.GetRecord()->GetID() : 0) + " " + detail.GetDedcutExpr();
    if (detail.GetIsOriginalQty())
        text += " (original)";
    else if (detail.GetIsAddition())
        text += " (addition)";
    return text;
}

std::string Join(const std::vector<std::string>& items)
{
    std::string text = "[";
    for (size_t i = 0; i < items.size(); ++i)
        text += (i ? ", \"" : "\"") + items[i] + "\"";
    return text + "]";
}

// Returns null with the reason in problem. Exceptions from loading end here, so a broken model
// fails its own row only.
std::unique_ptr<TTestBuilding> LoadModel(const TRuleCase& c, std::string& problem)
{
    try {
        if (c.fixture.empty())
            return TTestBuilding::FromElements(c.elements.dump());
        const std::filesystem::path path = c.file.parent_path() / c.fixture;
        if (!std::filesystem::exists(path)) {
            problem = "fixture " + path.string() + " not found";
            return nullptr;
        }
        return TTestBuilding::FromFile(path);
    } catch (const std::exception& error) {
        problem = "model cannot be loaded: " + std::string(error.what());
        return nullptr;
    }
}

// Made through RegisterTest instead of a TEST macro, with its own copy of the case.
class TRuleCaseTest : public ::testing::Test {
public:
    TRuleCaseTest(TRuleCase c, const TStrategyRegistry& registry) : case_(std::move(c)), registry_(registry) {}
    void TestBody() override
    {
        const std::string problem = RunRuleCase(case_, registry_);
        // The row's index takes the place of a line number: "a.json:3" points to the third case,
        // not to the third line of text.
        if (!problem.empty())
            ADD_FAILURE_AT(case_.file.string().c_str(), case_.row) << problem;
    }

private:
    TRuleCase case_;
    const TStrategyRegistry& registry_;
};

// Makes a text usable as a GoogleTest name: "wall-area.v2" becomes "wall_area_v2". The cast is
// needed because isalnum is undefined for negative char values.
std::string TestName(std::string text)
{
    for (char& ch : text)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return text;
}

}  // namespace

std::vector<TRuleCase> LoadRuleCases(const std::filesystem::path& file)
{
    std::vector<TRuleCase> cases;
    try {
        std::ifstream in(file);
        if (!in)
            throw std::runtime_error("cannot be opened");
        const nlohmann::json doc = nlohmann::json::parse(in);
        const std::string fixture = doc.value("fixture", std::string());
        int row = 0;
        for (const nlohmann::json& item : doc.at("cases")) {
            TRuleCase c;
            // The inner try confines a fault to its row, so the rows after it are still read and
            // keep their numbers.
            try {
                c = ReadRow(item, fixture);
            } catch (const std::exception& error) {
                c.error = error.what();
            }
            // Set after ReadRow, whose result replaces the whole case, and outside the try so that
            // failed rows carry their position too.
            c.file = file;
            c.row = ++row;
            cases.push_back(std::move(c));
        }
    } catch (const std::exception& error) {
        TRuleCase c;
        c.file = file;
        c.error = "case file cannot be read: " + std::string(error.what());
        cases.push_back(std::move(c));
    }
    return cases;
}

// Checks everything that can be checked before calculating, so a wrong name or id is reported as
// such and not as a wrong quantity.
std::string RunRuleCase(const TRuleCase& c, const TStrategyRegistry& registry)
{
    if (!c.error.empty())
        return Describe(c) + c.error;
    const TQTKStrategyClass ruleClass = registry.FindClass(c.rule);
    if (!ruleClass && CompareText(c.rule, CNeutralRule) != 0)
        return Describe(c) + "rule \"" + c.rule + "\" is not registered";
    std::string problem;
    // Declared before the strategies, so it is destroyed after them; the record pointers below are
    // used only while it lives.
    const std::unique_ptr<TTestBuilding> building = LoadModel(c, problem);
    if (!building)
        return Describe(c) + problem;
    IRDXRecord* subject = building->Record(c.subject);
    IRDXRecord* object = c.object ? building->Record(*c.object) : nullptr;
    if (!subject)
        return Describe(c) + "no element " + std::to_string(c.subject) + " in the model";
    if (c.object && !object)
        return Describe(c) + "no element " + std::to_string(*c.object) + " in the model";

    // Filled in the order of c.first, so the same index gives the name of a failing rule.
    std::vector<std::pair<Ref<IQTKCalcStrategy>, IRDXRecord*>> firsts;
    for (const TRuleCase::TFirst& first : c.first) {
        const TQTKStrategyClass firstClass = registry.FindClass(first.rule);
        if (!firstClass)
            return Describe(c) + "first rule \"" + first.rule + "\" is not registered";
        IRDXRecord* firstObject = first.object ? building->Record(*first.object) : nullptr;
        if (first.object && !firstObject)
            return Describe(c) + "no element " + std::to_string(*first.object) + " in the model";
        firsts.emplace_back(Ref<IQTKCalcStrategy>(firstClass()), firstObject);
    }

    TQTKCalculationScopeOptions options;
    options.session.detailMode = c.detailMode;
    if (building->Model())
        options.session.externalWallInfos = BuildFloorExternalInfos(*building->Model());
    // The expression is asked for only when the row checks it.
    options.exprMode = c.expr.has_value();
    TQTKCalculationScope& scope = building->Activate(std::move(options));
    if (building->Model())
        SetExternalWallSides(*building->Model());
    const Ref<IQTKCalcStrategy> rule(ruleClass ? ruleClass() : new TQTKCalcStrategy());
    double got = 0.0;
    std::string failingFirst;  // the first rule running, empty for the row's own
    try {
        // The host begins the element: its quantities cleared, then reset for
        // the quantity; the rules this one reads from run first.
        if (const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(subject, true)) {
            edo->ClearQtyItems();
            edo->ResetForQty(nullptr);
        }
        for (size_t i = 0; i < firsts.size(); ++i) {
            failingFirst = c.first[i].rule;
            scope.BeginQuantity(c.subject, failingFirst);
            firsts[i].first->Calculate(RecordRef(subject), RecordRef(firsts[i].second), GBusiness(),
                                       GCalculatorSetting());
        }
        // From here an exception belongs to the row's own rule. The details of the first rules are
        // dropped, so that "details" covers this rule alone.
        failingFirst.clear();
        scope.Details().Clear();
        scope.BeginQuantity(c.subject, c.rule);
        got = rule->Calculate(RecordRef(subject), RecordRef(object), GBusiness(), GCalculatorSetting());
    } catch (const std::exception& error) {
        // Only the row's own rule can satisfy "raises", and a part of the message is enough:
        // "height" matches "no height given".
        if (c.raises && failingFirst.empty() && std::string_view(error.what()).find(*c.raises) != std::string::npos)
            return {};
        return Describe(c) + (failingFirst.empty() ? "the rule raised: " : "first rule " + failingFirst + " raised: ") +
               error.what();
    }
    if (c.raises)
        return Describe(c) + "expected the rule to raise \"" + *c.raises + "\", got " + FloatToStr(got);

    // Mismatches are collected, so one run shows a wrong quantity, expression and details
    // together.
    std::vector<std::string> problems;
    // Written as a negated <= so that a NaN result fails, since every comparison with NaN is
    // false. With 480000000 expected and tolerance 1, 480000001 passes and 480000002 fails.
    if (!(std::fabs(got - c.expected) <= c.tolerance))
        problems.push_back("expected " + FloatToStr(c.expected) + " (within " + FloatToStr(c.tolerance) + "), got " +
                           FloatToStr(got));
    if (c.expr) {
        const std::string text = scope.ExprText(c.subject, c.rule).value_or("(none)");
        if (text != *c.expr)
            problems.push_back("expected expression \"" + *c.expr + "\", got \"" + text + "\"");
    }
    if (c.details) {
        std::vector<std::string> details;
        for (int i = 0; i < scope.Details().GetCount(); ++i)
            details.push_back(DetailText(*scope.Details().GetItems(i)));
        // Number, order and text of the details must all match.
        if (details != *c.details)
            problems.push_back("expected details " + Join(*c.details) + ", got " + Join(details));
    }
    if (problems.empty())
        return {};
    std::string text = Describe(c);
    for (size_t i = 0; i < problems.size(); ++i)
        text += (i ? "; " : "") + problems[i];
    return text;
}

void RegisterRuleCaseTests(const std::filesystem::path& file, const TStrategyRegistry& registry)
{
    const std::string suite = TestName(file.stem().string());
    for (TRuleCase& c : LoadRuleCases(file)) {
        // Gives names such as "row3_TQTKExampleDeduction"; the row number keeps two cases of the
        // same rule apart.
        const std::string name = TestName("row" + std::to_string(c.row) + (c.rule.empty() ? "" : "_" + c.rule));
        // Copied out first because the lambda below moves the case, and the order in which call
        // arguments are evaluated is not fixed.
        const int line = c.row;
        ::testing::RegisterTest(
            suite.c_str(), name.c_str(), nullptr, nullptr, file.string().c_str(), line,
            [c = std::move(c), &registry]() -> ::testing::Test* { return new TRuleCaseTest(c, registry); });
    }
}

// Only stores the function; it is called when RuleCaseRegistry builds the registry.
TRuleCaseUnit::TRuleCaseUnit(TRuleUnitRegistration registration)
{
    TestUnits().push_back(registration);
}

// Built once, on the first call, with the library's units before the test units. A unit added
// after that call is not picked up.
const TStrategyRegistry& RuleCaseRegistry()
{
    static const TStrategyRegistry registry = [] {
        TStrategyRegistry r;
        RegisterAllStrategyUnits(r);
        for (TRuleUnitRegistration registration : TestUnits())
            registration(r);
        return r;
    }();
    return registry;
}
