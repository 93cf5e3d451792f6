// The take-off: a small building under a rule table of test rules (the
// quantities are the volumes of the element solids, so every number is known
// by hand), the same bill on one and on eight threads, one floor alone, and
// rule tables that cannot be used or that fail on one element.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthBackfillCalcEDO.h"
#include "Calculator/Common/QTKCalcStrategy.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKEarthworkCalcEDOIntf.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/SysUtils.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Tools/qtkcalc/CalcCommand.h"
#include "Tools/qtkcalc/QTKTakeoff.h"
#include "Tools/qtkcalc/TakeoffCommand.h"
#include "Tools/qtkcalc/TextColumns.h"
#include "tests/Support/RuleTableJson.h"
#include "tests/Support/SampleTakeoff.h"

#include "TakeoffItem.h"

namespace {

// The element's own volume, written as "<m3><体积>".
class TTakeoffTestVolume final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                     const TableSourceRef& rules) override
    {
        // Settings the table has and one it lacks (reported once).
        GetSettingRow(rules, "QTKTestSettings");
        GetSettingRow(rules, "QTKMissingSettings");
        const double volume = GetCalcEDO(subject, true)->GetOriginalPolyhedron()->GetVolume();
        if (IsExprMode(subject.get()))
            AddExprText(subject.get(), FloatToStr(volume / 1e9) + "<体积>");
        return volume;
    }
};

// What the object's solid covers of the subject's.
class TTakeoffTestDeductOverlap final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                     const TableSourceRef&) override
    {
        TQTKSolidCalc3d calc(GetCalcEDO(subject, true)->GetOriginalPolyhedron()->Clone(), subject);
        return calc.Subtract(*GetCalcEDO(object, true)->GetOriginalPolyhedron(), object.get());
    }
};

// A deduction whose boolean the geometry refused (noted as the solid
// calculators note it), on the column only.
class TTakeoffTestRefusedBoolean final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef&, const RecordRef& object, const TableSourceRef&, const TableSourceRef&) override
    {
        if (object->GetID() == 21)
            MakeGeometryFailure(object.get(), CVRMBoolSubtract);
        return 0.0;
    }
};

// Fails on the wall of the second floor only.
class TTakeoffTestRaise final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&, const TableSourceRef&) override
    {
        if (subject->GetID() == 12)
            throw std::runtime_error("no solid for this wall");
        return 1e9;
    }
};

// No number: infinite on the wall of the second floor, undefined on the
// other wall.
class TTakeoffTestNotFinite final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&, const TableSourceRef&) override
    {
        return subject->GetID() == 12 ? std::numeric_limits<double>::infinity()
                                      : std::numeric_limits<double>::quiet_NaN();
    }
};

// The column's volume, leaving marks on wall 11 as a rule of another element
// may: a quantity item and the material-only mode.
class TTakeoffTestMarkWall final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&, const TableSourceRef&) override
    {
        IRDXRecord* wall = GetRecordDrawObj(subject.get())->GetRecord()->GetTable()->GetRecordByID(11);
        const Ref<IQTKWallCalcEDO> edo = RefCast<IQTKWallCalcEDO>(GetCalcEDO(wall, true));
        edo->AddQtyItem("TJ", 1.0);
        edo->SetCalcByOnlyMaterial(1);
        return GetCalcEDO(subject, true)->GetOriginalPolyhedron()->GetVolume();
    }
};

// The wall's volume; raises when the wall begins with what another element left on it.
class TTakeoffTestWallAsItIs final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&, const TableSourceRef&) override
    {
        const Ref<IQTKWallCalcEDO> wall = RefCast<IQTKWallCalcEDO>(GetCalcEDO(subject, true));
        if (wall->GetQtyItem("TJ") != 0.0 || wall->GetCalcByOnlyMaterial() != 0)
            throw std::runtime_error("the wall kept the marks of another element");
        return wall->GetOriginalPolyhedron()->GetVolume();
    }
};

const TStrategyRegistry& TestRules()
{
    static const TStrategyRegistry registry = [] {
        TStrategyRegistry rules;
        QTK_REGISTER(rules, TTakeoffTestMarkWall);
        QTK_REGISTER(rules, TTakeoffTestWallAsItIs);
        QTK_REGISTER(rules, TTakeoffTestVolume);
        QTK_REGISTER(rules, TTakeoffTestDeductOverlap);
        QTK_REGISTER(rules, TTakeoffTestRaise);
        QTK_REGISTER(rules, TTakeoffTestNotFinite);
        QTK_REGISTER(rules, TTakeoffTestRefusedBoolean);
        return rules;
    }();
    return registry;
}

IQTKCalcStrategy* TestGetStrategy(const char* name)
{
    Ref<IQTKCalcStrategy> rule = TestRules().CreateStrategy(name ? name : "");
    IQTKCalcStrategy* raw = rule.get();
    raw->AddRef();
    return raw;
}

std::filesystem::path Fixture(const char* name)
{
    const char* dir = std::getenv("QTK_TEST_FIXTURES");
    return std::filesystem::path(dir ? dir : "tests/fixtures") / "takeoff" / name;
}

nlohmann::json ReadJson(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// A copy of the test rule table with a change, in a file of its own.
std::filesystem::path RulesWith(const std::string& tag, const std::function<void(nlohmann::json&)>& change)
{
    nlohmann::json rules = ReadJson(Fixture("rules.json"));
    change(rules);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("qtk-takeoff-" + tag + ".json");
    std::ofstream(file) << rules.dump(1);
    return file;
}

TQTKTakeoffResult RunTestTakeoff(const std::filesystem::path& rules, int threads = 1,
                                 std::vector<std::string> floors = {}, bool details = false)
{
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(Fixture("building.json"));
    AttachRuleSet(*model, rules);
    TQTKTakeoffOptions options;
    options.threads = threads;
    options.floors = std::move(floors);
    options.details = details;
    options.strategyEntry = TestGetStrategy;
    options.isRegistered = [](const std::string& name) { return TestRules().FindClass(name) != nullptr; };
    return RunTakeoff(*model, options);
}

std::string Bill(const TQTKTakeoffResult& result, TQTKBillFormat format, bool details)
{
    std::ostringstream out;
    WriteBill(result, format, details, out);
    return out.str();
}

TEST(Takeoff, BillsEveryItemNetOfItsDeductions)
{
    const TQTKTakeoffResult result = RunTestTakeoff(Fixture("rules.json"), 1, {}, true);
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    ASSERT_EQ(result.elements.size(), 3u);  // the window has no bill item
    EXPECT_EQ(result.missingSettings, std::vector<std::string>{"QTKMissingSettings"});
    // Floors in table order, elements by record id.
    EXPECT_EQ(result.elements[0].id, 11);
    EXPECT_EQ(result.elements[1].id, 21);
    EXPECT_EQ(result.elements[2].id, 12);
    EXPECT_EQ(result.elements[2].floorName, "第2层");

    // Wall 6000 x 240 x 3000 = 4.32 m3, less the window 1.5 x 1.5 x 0.24 =
    // 0.54 and the column's 200 x 240 x 3000 = 0.144 inside the wall's end.
    const TQTKTakeoffItem& wall = Item(result, 11, "TJ");
    EXPECT_NEAR(wall.quantity, 4.32 - 0.54 - 0.144, 1e-9);
    EXPECT_EQ(wall.expression, "4.32<体积>-0.54<扣窗>-0.144<扣柱>");
    ASSERT_EQ(wall.changes.size(), 2u);
    EXPECT_EQ(wall.changes[0].objectId, 30);
    EXPECT_EQ(wall.changes[0].rule, "TTakeoffTestDeductOverlap");
    EXPECT_NEAR(wall.changes[1].amount, 0.144, 1e-9);
    // The column 0.4 x 0.4 x 3: nothing deducts from it.
    EXPECT_NEAR(Item(result, 21, "TJ").quantity, 0.48, 1e-9);
    EXPECT_EQ(Item(result, 21, "TJ").expression, "0.48<体积>");
    EXPECT_NEAR(Item(result, 12, "TJ").quantity, 4.32, 1e-9);

    const std::string table = Bill(result, TQTKBillFormat::Table, true);
    EXPECT_NE(table.find("− 0.540 m3 element 30 C1 window TTakeoffTestDeductOverlap"), std::string::npos) << table;
    EXPECT_NE(table.find("grand total"), std::string::npos);
    // Per code over every kind: 3.636 + 0.48 + 4.32.
    EXPECT_NE(table.find("    TJ            8.436 m3\n"), std::string::npos) << table;
}

// The texts items share (codes, descriptions, units, rule and element names)
// are kept once however many items name them.
// A CSV bill is put together on threads in runs of elements: the same text as
// on one thread, with details and without, over several windows of runs.
TEST(Takeoff, ACsvBillPutTogetherOnThreadsIsTheSame)
{
    TQTKTakeoffResult result;
    for (int id = 1; id <= 5000; ++id) {
        TQTKTakeoffElement element;
        element.id = id;
        element.name = "W" + std::to_string(id % 7);
        element.floorName = id % 3 != 0 ? "F1" : "F, \"2\"";
        for (int k = 0; k < id % 4; ++k) {
            TQTKTakeoffItem item;
            item.code = "TJ";
            item.description = "volume";
            item.unit = "m3";
            item.quantity = id * 0.001 + k;
            item.expression = "1.2*3";
            if (k == 2)
                item.failure = "element " + std::to_string(id) + ": a fault";
            TQTKTakeoffChange change;
            change.objectId = id + 1;
            change.rule = "R";
            change.description = "openings";
            change.amount = 0.5 * k;
            item.changes.push_back(change);
            element.items.push_back(std::move(item));
        }
        result.elements.push_back(std::move(element));
    }
    for (const bool details : {false, true}) {
        std::ostringstream written;
        WriteBill(result, TQTKBillFormat::Csv, details, written);
        const std::string one = written.str();
        EXPECT_EQ(std::count(one.begin(), one.end(), '\n'), details ? 1 + 2 * 7500 : 1 + 7500);
        for (const size_t threads : {2, 4, 7}) {
            std::ostringstream many;
            WriteBill(result, TQTKBillFormat::Csv, details, many, threads);
            EXPECT_EQ(many.str(), one) << threads << " threads" << (details ? ", with details" : "");
        }
    }
}

// A CSV field is quoted, its quotes doubled, when it holds a comma, a quote
// or a line break (a line feed or a carriage return), and only then; a text
// a spreadsheet would read as a formula begins with an apostrophe.
TEST(Takeoff, ACsvFieldIsQuotedOnlyWhenItMustBe)
{
    struct Case {
        const char* name;
        const char* field;
    };
    const Case cases[] = {
        {"", ""},
        {"KZ1", "KZ1"},
        {"柱 1", "柱 1"},
        {"a,b", "\"a,b\""},
        {"say \"x\"", "\"say \"\"x\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {",", "\",\""},
        {"a;b\tc", "a;b\tc"},
        {"a\rb", "\"a\rb\""},
        {"=1+1", "'=1+1"},
        {"+1", "'+1"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\r=x", "\"'\r=x\""},
        {"  =x", "'  =x"},
        {"=a,\"b\"", "\"'=a,\"\"b\"\"\""},
        {"a=b-c", "a=b-c"},
    };
    for (const Case& c : cases) {
        TQTKTakeoffResult result;
        TQTKTakeoffElement element;
        element.id = 7;
        element.name = c.name;
        element.floorName = "F1";
        TQTKTakeoffItem item;
        item.code = "TJ";
        item.description = "v";
        item.unit = "m3";
        item.quantity = 1.5;
        item.expression = "1.5";
        element.items.push_back(std::move(item));
        result.elements.push_back(std::move(element));
        const std::string bill = Bill(result, TQTKBillFormat::Csv, false);
        const std::string line = bill.substr(bill.find('\n') + 1);
        EXPECT_EQ(line, "F1,7," + std::string(c.field) + "," + GetElementTypeName(result.elements[0].type) +
                            ",item,TJ,v,m3,1.5,1.5,,\n")
            << c.name;
    }
}

TEST(Takeoff, ItemsShareTheirTexts)
{
    const std::string code = "KDCMMBMJ";
    TQTKTakeoffItem first, second;
    first.code = code;
    second.code = std::string_view(code).substr(0);
    EXPECT_EQ(&first.code.str(), &second.code.str());
    EXPECT_EQ(first.code, second.code);
    EXPECT_EQ(first.code, "KDCMMBMJ");
    EXPECT_FALSE(first.code == "KDCMMBM");
    EXPECT_EQ(first.description, "") << "a new item has empty texts";
    EXPECT_EQ(first.description, TQTKBillText(std::string()));
    EXPECT_EQ("item " + first.code + ".", "item KDCMMBMJ.");
}

// On a terminal a Chinese character takes two cells: the quantities of a
// table stand in one column however long a code or description is, and a
// narrow sign such as the minus of a detail line takes one cell.
TEST(Takeoff, TheTableKeepsItsQuantitiesInOneColumn)
{
    EXPECT_EQ(DisplayWidth("体积"), 4);
    EXPECT_EQ(DisplayWidth("− m²"), 4);
    EXPECT_EQ(DisplayWidth("ＡＢ"), 4);                   // full-width forms
    EXPECT_EQ(DisplayWidth(std::string("\xE4\xBD")), 2);  // a cut sequence: a cell a byte

    TQTKTakeoffResult result;
    result.floorNames = {"基础层"};
    TQTKTakeoffElement element;
    element.id = 101;
    element.type = 25;
    element.floorName = "基础层";
    const std::pair<const char*, const char*> items[] = {
        {"TJ", "体积"}, {"ZDZC", "独立基础最大单元周长"}, {"KDCMMBMJ", "集水坑坑洞侧面模板面积"}, {"MJ", "area"}};
    for (const auto& [code, description] : items) {
        TQTKTakeoffItem item;
        item.code = code;
        item.description = description;
        item.unit = "m3";
        item.quantity = 1.5;
        element.items.push_back(item);
    }
    result.elements.push_back(element);

    std::istringstream table(Bill(result, TQTKBillFormat::Table, false));
    std::vector<int> columns;
    for (std::string line; std::getline(table, line);)
        if (const size_t unit = line.find(" m3"); unit != std::string::npos)
            columns.push_back(DisplayWidth(line.substr(0, unit)));
    // The items, the floor's totals (by kind) and the grand total (by code):
    // one column in each block.
    ASSERT_EQ(columns.size(), 12u);
    for (size_t block = 0; block < 12; block += 4)
        EXPECT_TRUE(std::all_of(columns.begin() + block, columns.begin() + block + 4, [&](int c) {
            return c == columns[block];
        })) << testing::PrintToString(columns);
}

// The columns are billed before the walls; the column's rule leaves a
// quantity item and the material-only mode on wall 11, which the wall's
// first item no longer finds: its element object was cleared before it.
TEST(Takeoff, AnElementBeginsFromItsOwnState)
{
    const auto rules = RulesWith("marks", [](nlohmann::json& r) {
        JsonTable(r, "CalcRule")["rows"].push_back({{"ID", 5}, {"StrategyName", "TTakeoffTestMarkWall"}});
        JsonTable(r, "CalcRule")["rows"].push_back({{"ID", 6}, {"StrategyName", "TTakeoffTestWallAsItIs"}});
        for (nlohmann::json& row : JsonTable(r, "InternalQtyCalcRule")["rows"]) {
            if (row["ID"] == 5)
                row["CalcRuleID"] = 5;
            if (row["ID"] == 2)
                row["CalcRuleID"] = 6;
        }
    });
    const TQTKTakeoffResult result = RunTestTakeoff(rules);
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    EXPECT_NEAR(Item(result, 11, "TJ").quantity, 4.32 - 0.54 - 0.144, 1e-9);
    EXPECT_NEAR(Item(result, 21, "TJ").quantity, 0.48, 1e-9);
}

TEST(Takeoff, OneAndEightThreadsGiveTheSameBill)
{
    const TQTKTakeoffResult one = RunTestTakeoff(Fixture("rules.json"), 1, {}, true);
    const TQTKTakeoffResult eight = RunTestTakeoff(Fixture("rules.json"), 8, {}, true);
    for (TQTKBillFormat format : {TQTKBillFormat::Table, TQTKBillFormat::Csv, TQTKBillFormat::Json})
        EXPECT_EQ(Bill(one, format, true), Bill(eight, format, true));
    // A missing settings table is reported once whatever the threads, and again by the next
    // take-off on the same thread.
    EXPECT_EQ(eight.missingSettings, one.missingSettings);
    EXPECT_EQ(RunTestTakeoff(Fixture("rules.json"), 1, {}, true).missingSettings, one.missingSettings);
}

// The set-up before the first item is reported step by step, all of it
// before the first element is counted done.
TEST(Takeoff, SetUpStepsAreReportedBeforeTheItems)
{
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(Fixture("building.json"));
    AttachRuleSet(*model, Fixture("rules.json"));
    TQTKTakeoffOptions options;
    options.strategyEntry = TestGetStrategy;
    options.isRegistered = [](const std::string& name) { return TestRules().FindClass(name) != nullptr; };
    std::vector<std::string> events;
    options.stage = [&](std::string_view name) { events.emplace_back(name); };
    options.progress = [&](int done, int total) {
        if (done == 1)
            events.push_back("1/" + std::to_string(total));
    };
    RunTakeoff(*model, options);
    EXPECT_EQ(events, (std::vector<std::string>{"the element objects", "the external wall loops", "the wall objects",
                                                "the earthwork settings", "the related lists",
                                                "the external wall sides", "1/3"}));
}

TEST(Takeoff, OneFloorAloneHasTheNumbersOfTheWholeTakeoff)
{
    const TQTKTakeoffResult whole = RunTestTakeoff(Fixture("rules.json"));
    const TQTKTakeoffResult first = RunTestTakeoff(Fixture("rules.json"), 1, {"首层"});
    ASSERT_EQ(first.elements.size(), 2u);
    EXPECT_EQ(first.floorNames, std::vector<std::string>{"首层"});
    for (const TQTKTakeoffElement& element : first.elements)
        EXPECT_DOUBLE_EQ(element.items.at(0).quantity, Item(whole, element.id, "TJ").quantity);
    EXPECT_EQ(RunTestTakeoff(Fixture("rules.json"), 1, {"2"}).elements.at(0).id, 12);  // a floor by id
    EXPECT_THROW(RunTestTakeoff(Fixture("rules.json"), 1, {"屋面"}), EQTKTakeoffError);
}

TEST(Takeoff, RuleTablesThatCannotBeUsedAreReportedByTableRowAndField)
{
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"expression",
         [](nlohmann::json& r) { JsonTable(r, "InternalQtyCalcRule")["rows"][1]["SubjectMatchExpr"] = "(("; },
         "主体匹配表达式[((]解析错误"},
        {"no-rule-table",
         [](nlohmann::json& r) {
             auto& tables = r["tables"];
             tables.erase(std::remove_if(tables.begin(), tables.end(),
                                         [](auto& t) { return t["name"] == "InternalQtyCalcRule"; }),
                          tables.end());
         },
         "no table \"InternalQtyCalcRule\""},
        {"no-type-row", [](nlohmann::json& r) { JsonTable(r, "ElementTypeDict")["rows"].erase(1); },
         "no row for element type 5 (window, element 30)"},
        {"no-calc-rule", [](nlohmann::json& r) { JsonTable(r, "InternalQtyCalcRule")["rows"][2]["CalcRuleID"] = 99; },
         "table \"InternalQtyCalcRule\", row 3, field \"CalcRuleID\": no row 99 in \"CalcRule\""},
        {"no-original", [](nlohmann::json& r) { JsonTable(r, "InternalQtyDict")["rows"].erase(3); },
         "bill item 56: no original quantity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            RunTestTakeoff(RulesWith(c.name, c.change));
            ADD_FAILURE() << "no error";
        } catch (const EQTKTakeoffError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

// A type that no item bills or deducts needs no "ElementTypeDict" row: its elements are left out of
// the bill and named once; one the table deducts still does (above).
TEST(Takeoff, AnElementTypeTheTableDoesNotUseNeedsNoRow)
{
    const auto rules = RulesWith("unused-type", [](nlohmann::json& r) {
        JsonTable(r, "ElementTypeDict")["rows"].erase(1);
        JsonTable(r, "InternalQtyDict")["rows"].erase(1);
        auto& calcRows = JsonTable(r, "InternalQtyCalcRule")["rows"];
        calcRows.erase(std::remove_if(calcRows.begin(), calcRows.end(),
                                      [](const nlohmann::json& row) { return row["InternalQtyID"] == 11; }),
                       calcRows.end());
    });
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(Fixture("building.json"));
    AttachRuleSet(*model, rules);
    TQTKTakeoffOptions options;
    options.strategyEntry = TestGetStrategy;
    options.isRegistered = [](const std::string& name) { return TestRules().FindClass(name) != nullptr; };
    std::vector<std::string> messages;
    options.messages = [&messages](std::string_view text) { messages.emplace_back(text); };
    const TQTKTakeoffResult result = RunTakeoff(*model, options);
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    EXPECT_NEAR(Item(result, 11, "TJ").quantity, 4.32 - 0.144, 1e-9);
    const auto warned = std::count_if(messages.begin(), messages.end(), [](const std::string& text) {
        return text.find("element type 5 (window): the rule table has no row for it in \"ElementTypeDict\"") !=
                   std::string::npos &&
               text.find("1 element is left out (30)") != std::string::npos;
    });
    EXPECT_EQ(warned, 1) << ::testing::PrintToString(messages);
}

TEST(Takeoff, ARuleThatRaisesFailsItsItemOnly)
{
    const auto rules = RulesWith("raise", [](nlohmann::json& r) {
        JsonTable(r, "InternalQtyCalcRule")["rows"][1]["CalcRuleID"] = 3;  // wall volume raises on wall 12
    });
    const TQTKTakeoffResult result = RunTestTakeoff(rules);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_NE(result.failures[0].find("element 12 Q2 (wall), item TJ 墙体积, rule TTakeoffTestRaise"),
              std::string::npos)
        << result.failures[0];
    EXPECT_NE(result.failures[0].find("no solid for this wall"), std::string::npos);
    EXPECT_FALSE(Item(result, 12, "TJ").failure.empty());
    EXPECT_TRUE(Item(result, 11, "TJ").failure.empty());
    EXPECT_NEAR(Item(result, 21, "TJ").quantity, 0.48, 1e-9);
    EXPECT_NE(Bill(result, TQTKBillFormat::Table, false).find("FAILED"), std::string::npos);
}

// An amount that is no number (infinite or undefined) is never billed: the
// item fails, and the column's item is billed as ever.
TEST(Takeoff, AQuantityThatIsNotFiniteFailsItsItem)
{
    const auto rules = RulesWith("not-finite", [](nlohmann::json& r) {
        JsonTable(r, "CalcRule")["rows"].push_back({{"ID", 5}, {"StrategyName", "TTakeoffTestNotFinite"}});
        JsonTable(r, "InternalQtyCalcRule")["rows"][1]["CalcRuleID"] = 5;  // the brick walls' volume
    });
    const TQTKTakeoffResult result = RunTestTakeoff(rules);
    ASSERT_EQ(result.failures.size(), 2u);
    for (const int wall : {11, 12}) {
        SCOPED_TRACE(wall);
        const TQTKTakeoffItem& item = Item(result, wall, "TJ");
        EXPECT_NE(item.failure.find("rule TTakeoffTestNotFinite, original quantity: the quantity is not a finite "
                                    "number"),
                  std::string::npos)
            << item.failure;
    }
    EXPECT_NEAR(Item(result, 21, "TJ").quantity, 0.48, 1e-9);
}

TEST(Takeoff, ABooleanTheGeometryRefusedFailsTheItem)
{
    const auto rules = RulesWith("refused", [](nlohmann::json& r) {
        JsonTable(r, "CalcRule")["rows"][1]["StrategyName"] = "TTakeoffTestRefusedBoolean";
    });
    const TQTKTakeoffResult result = RunTestTakeoff(rules);
    // Both walls relate to the column (wall 12 stands on its top); the column's own item is fine.
    ASSERT_EQ(result.failures.size(), 2u);
    EXPECT_NE(
        result.failures[0].find("element 11 Q1 (wall), item TJ 墙体积, rule TTakeoffTestRefusedBoolean, object 21: "
                                "the solid subtraction failed (object 21)"),
        std::string::npos)
        << result.failures[0];
    EXPECT_FALSE(Item(result, 12, "TJ").failure.empty());
    EXPECT_TRUE(Item(result, 21, "TJ").failure.empty());
}

TEST(Takeoff, UnregisteredRuleNamesAreReportedOnceAndMarked)
{
    const auto rules = RulesWith("unregistered", [](nlohmann::json& r) {
        JsonTable(r, "CalcRule")["rows"][1]["StrategyName"] = "TQTKNoSuchRule";
    });
    const TQTKTakeoffResult result = RunTestTakeoff(rules);
    EXPECT_EQ(result.unregistered, std::vector<std::string>{"TQTKNoSuchRule"});
    EXPECT_TRUE(Item(result, 11, "TJ").unregistered);
    EXPECT_NEAR(Item(result, 11, "TJ").quantity, 4.32, 1e-9);  // the neutral rule deducts nothing
    EXPECT_FALSE(Item(result, 21, "TJ").unregistered);
}

struct TCommandRun {
    int code = 0;
    std::string out, err;
};

TCommandRun RunCommand(const std::string& rules)
{
    TTakeoffCommandOptions options;
    options.modelPath = Fixture("building.json").string();
    options.rulesPath = rules;
    options.threads = 2;
    std::ostringstream out, err;
    const int code = RunTakeoffCommand(options, out, err, false);
    return {code, out.str(), err.str()};
}

// On a terminal the reading of the model shows before the set-up and the items.
TEST(TakeoffCommand, ProgressCoversTheReadingOfTheModel)
{
    TTakeoffCommandOptions options;
    options.modelPath = Fixture("building.json").string();
    options.rulesPath = Fixture("rules.json").string();
    options.threads = 1;
    std::ostringstream out, err;
    RunTakeoffCommand(options, out, err, true);
    const std::string text = err.str();
    const size_t reading = text.find("\rtakeoff: reading the model: the elements ");
    const size_t setUp = text.find("\rtakeoff: the external wall loops... ");
    const size_t items = text.find(" elements (100%) ");
    EXPECT_NE(reading, std::string::npos) << text;
    EXPECT_LT(reading, setUp) << text;
    EXPECT_LT(setUp, items) << text;
    EXPECT_NE(items, std::string::npos) << text;
}

TEST(TakeoffCommand, ExitCodes)
{
    // The library knows none of the test rules: the bill is printed with
    // every name reported once, exit 2.
    const TCommandRun unregistered = RunCommand(Fixture("rules.json").string());
    EXPECT_EQ(unregistered.code, 2);
    EXPECT_NE(unregistered.out.find("grand total"), std::string::npos);
    const auto once = [&](const std::string& text) {
        const size_t first = unregistered.err.find(text);
        return first != std::string::npos && unregistered.err.find(text, first + 1) == std::string::npos;
    };
    EXPECT_TRUE(once("rule \"TTakeoffTestVolume\" is not registered")) << unregistered.err;
    EXPECT_NE(unregistered.err.find("takeoff: 3 elements, 3 quantities, 0 failed"), std::string::npos);

    const TCommandRun bad = RunCommand(
        RulesWith("bad-command", [](nlohmann::json& r) { JsonTable(r, "ElementTypeDict")["rows"].erase(0); }).string());
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.out.empty());
    EXPECT_NE(bad.err.find("no row for element type 0"), std::string::npos) << bad.err;

    const TCommandRun missing = RunCommand("no-such-rules.json");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no-such-rules.json"), std::string::npos);

    // The rule set is read beside the model: when both are missing, the model is what is told.
    for (const int threads : {1, 2}) {
        TTakeoffCommandOptions options;
        options.modelPath = "no-such-model.json";
        options.rulesPath = "no-such-rules.json";
        options.threads = threads;
        std::ostringstream out, err;
        EXPECT_EQ(RunTakeoffCommand(options, out, err, false), 1);
        EXPECT_NE(err.str().find("no-such-model.json"), std::string::npos) << err.str();
        EXPECT_EQ(err.str().find("no-such-rules.json"), std::string::npos) << err.str();
    }
}

// The golden building under the registered wall rules: four 240 brick walls
// on a 6000 x 4500 axis rectangle (0-2800, mitred at the corners), a window
// 1500 x 1500 (sill 900) and a door 1000 x 2100, two 400 x 400 columns on the
// long walls' axes, a 240 x 500 beam along wall 2 (2300-2800) and a 120 slab
// on the axis rectangle (2680-2800). Each deduction removes what is left of
// its overlap, in the table's order: openings, columns, beams, slab.
TEST(Takeoff, GoldenBuildingByHand)
{
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(Fixture("golden-building.json"));
    AttachRuleSet(*model, Fixture("golden-rules.json"));
    TQTKTakeoffOptions options;
    options.details = true;
    const TQTKTakeoffResult result = RunTakeoff(*model, options);
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    EXPECT_TRUE(result.unregistered.empty());

    // Mitred plans: a long wall's band inside the slab (the inner half) is
    // the trapezoid 6000 x 120 less the two corner triangles, 705,600 mm2; a
    // short wall's 525,600 mm2. A column covers 400 x 240 of its wall, of
    // which 400 x 120 lies under the slab.
    constexpr double kWindow = 1.5 * 1.5 * 0.24, kDoor = 1.0 * 2.1 * 0.24;
    constexpr double kColumn = 0.4 * 0.24 * 2.8;
    constexpr double kLongSlab = (705600.0 - 400 * 120) * 120 / 1e9, kShortSlab = 525600.0 * 120 / 1e9;
    // The beam along wall 2: its band (5880..6120) over wall 2's mitred plan,
    // the outer half 4500 x 120 and the inner trapezoid 525,600 mm2, 500 high;
    // it holds the slab's part of wall 2 as well.
    constexpr double kBeam = (4500.0 * 120 + 525600) * 500 / 1e9;
    struct Case {
        int wall;
        double original, net;
    };
    const Case cases[] = {
        {1, 4.032, 4.032 - kWindow - kColumn - kLongSlab},
        {2, 3.024, 3.024 - kBeam},
        {3, 4.032, 4.032 - kDoor - kColumn - kLongSlab},
        {4, 3.024, 3.024 - kShortSlab},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall);
        const TQTKTakeoffItem& item = Item(result, c.wall, "TJ");
        EXPECT_NEAR(item.quantity, c.net, 1e-9);
        double changes = 0;
        for (const auto& change : item.changes)
            changes += change.amount;
        EXPECT_NEAR(c.original - changes, c.net, 1e-9);
    }
    // Expressions in m3 to 4 decimals; a change of 0 writes nothing.
    EXPECT_EQ(Item(result, 1, "TJ").expression, "4.032-0.54<扣窗>-0.2688<扣柱>-0.0789<扣板>");
    EXPECT_EQ(Item(result, 2, "TJ").expression, "3.024-0.5328<扣梁>");
    EXPECT_EQ(Item(result, 3, "TJ").expression, "4.032-0.504<扣门>-0.2688<扣柱>-0.0789<扣板>");
    EXPECT_EQ(Item(result, 4, "TJ").expression, "3.024-0.0631<扣板>");
    EXPECT_NEAR(Item(result, 7, "TJ").quantity, 0.4 * 0.4 * 2.8, 1e-9);

    // The beam by its middle line, 240 x 500 x 4500, less the slab by fact:
    // the slab ends on the beam's axis, so it takes the inner half band
    // 120 x 4500 over its 120 thickness.
    constexpr double kBeamUnderSlab = 120.0 * 4500 * 120 / 1e9;
    EXPECT_NEAR(Item(result, 9, "TJ").quantity, 0.24 * 0.5 * 4.5 - kBeamUnderSlab, 1e-9);
    EXPECT_EQ(Item(result, 9, "TJ").expression, "0.24<宽度>*0.5<高度>*4.5<中心线长度>-0.0648<扣板>");
    // The slab 6000 x 4500 x 120 less the two columns by fact: each column
    // (centred on the slab's edge) has 400 x 200 of its plan inside it.
    constexpr double kColumnInSlab = 400.0 * 200 * 120 / 1e9;
    EXPECT_NEAR(Item(result, 10, "TJ").quantity, 6.0 * 4.5 * 0.12 - 2 * kColumnInSlab, 1e-9);
    EXPECT_EQ(Item(result, 10, "TJ").expression, "(6*4.5)*0.12<厚度>-0.0096<扣柱>-0.0096<扣柱>");
}

// Asking for the details changes no item of the bill, neither its number
// nor its expression: the sample building (its concrete wall's formwork
// among them) bills alike both ways.
TEST(Takeoff, TheSampleBillsAlikeWithDetailsAndWithout)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    TQTKTakeoffResult results[2];
    for (const bool details : {false, true}) {
        const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(root / "examples/building.json");
        AttachRuleSet(*model, root / "examples/rules/sample-rules.json");
        TQTKTakeoffOptions options;
        options.details = details;
        results[details] = RunTakeoff(*model, options);
        ASSERT_TRUE(results[details].failures.empty()) << results[details].failures.front();
    }
    ASSERT_EQ(results[0].elements.size(), results[1].elements.size());
    for (const TQTKTakeoffElement& element : results[0].elements)
        for (const TQTKTakeoffItem& item : element.items) {
            SCOPED_TRACE(std::to_string(element.id) + " " + item.code);
            EXPECT_NEAR(Item(results[1], element.id, item.code).quantity, item.quantity, 1e-9);
            EXPECT_EQ(Item(results[1], element.id, item.code).expression, item.expression);
        }

    // The concrete wall Q2 (1019): both side faces 5.76 long (between the
    // brick walls' faces) and 3.7 high; its door M2 (0.9 x 2.1, on the floor
    // above the wall's bottom) takes both faces less the reveal all round,
    // 2 x 0.9 x 2.1 - (2 x 2.1 + 2 x 0.9) x 0.24.
    const TQTKTakeoffItem& formwork = Item(results[1], 1019, "MBMJ");
    ASSERT_FALSE(formwork.changes.empty());
    EXPECT_EQ(formwork.expression.rfind("42.624-2.34<扣门>", 0), 0u) << formwork.expression;
    EXPECT_EQ(formwork.changes[0].objectId, 1025);
    EXPECT_NEAR(formwork.changes[0].amount, 2 * 0.9 * 2.1 - (2 * 2.1 + 2 * 0.9) * 0.24, 1e-9);
    // Each 100 mm layer of the insulating wall BW1 (5 x 2.8) less its
    // opening DK1 (1 x 1).
    for (const int layer : {1061, 1062}) {
        SCOPED_TRACE(layer);
        const TQTKTakeoffItem& volume = Item(results[1], layer, "TJ");
        EXPECT_NEAR(volume.quantity, 5 * 0.1 * 2.8 - 1 * 0.1 * 1, 1e-9);
        EXPECT_EQ(volume.expression, "1.4-0.1<扣洞口>");
    }
}

// A formwork rule of the concrete wall Q2 (1019) run alone by qtkcalc calc,
// with nothing billed before it, gives what the take-off bills for it: the
// door M2 (1025) 2 x 0.9 x 2.1 - (2 x 2.1 + 2 x 0.9) x 0.24 = 2.34 m2 and
// each column its sides on the wall's faces.
TEST(Takeoff, AFormworkRuleRunAloneGivesWhatTheTakeoffBills)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(root / "examples/building.json");
    AttachRuleSet(*model, root / "examples/rules/sample-rules.json");
    const TQTKTakeoffResult result = RunTakeoff(*model, TQTKTakeoffOptions{});
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    const TQTKTakeoffItem& formwork = Item(result, 1019, "MBMJ");
    ASSERT_FALSE(formwork.changes.empty());
    EXPECT_EQ(formwork.changes[0].objectId, 1025);
    EXPECT_NEAR(formwork.changes[0].amount, 2 * 0.9 * 2.1 - (2 * 2.1 + 2 * 0.9) * 0.24, 1e-9);
    for (const TQTKTakeoffChange& change : formwork.changes) {
        if (change.amount == 0.0)
            continue;
        SCOPED_TRACE(change.rule + " with " + std::to_string(change.objectId));
        TCalcCommandOptions options;
        options.modelPath = (root / "examples/building.json").string();
        options.rulesPath = (root / "examples/rules/sample-rules.json").string();
        options.rule = change.rule;
        options.subject = 1019;
        options.object = change.objectId;
        std::ostringstream out, err;
        ASSERT_EQ(RunCalcCommand(options, out, err), 0) << err.str();
        const std::string text = out.str();
        const auto at = text.find("quantity ");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_NEAR(std::stod(text.substr(at + 9)) / 1e6, change.amount, 1e-9) << text;
    }
}

// The over-height formwork of the concrete wall Q3 (2042, storey 2 from 3300
// to 7200, critical height 3.6 m: one piece from 6900) run alone cuts both
// side faces (5760 long between the outer walls' faces): 2 x 5760 x 300.
TEST(Takeoff, AnOverHeightFormworkRuleRunAloneCutsBothSideFaces)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    TCalcCommandOptions options;
    options.modelPath = (root / "examples/building.json").string();
    options.rulesPath = (root / "examples/rules/sample-rules.json").string();
    options.rule = "TQTKWallOverHighFormBoardOriginalArea";
    options.subject = 2042;
    std::ostringstream out, err;
    ASSERT_EQ(RunCalcCommand(options, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("quantity 3456000\n"), std::string::npos) << out.str();
}

// The skirting's door deduction run alone: the skirting object builds its
// calculators itself, so the door's 1000 is found without its original rule.
TEST(Takeoff, TheSkirtingDoorDeductionRunAlone)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    TCalcCommandOptions options;
    options.modelPath = (root / "examples/building.json").string();
    options.rulesPath = (root / "examples/rules/sample-rules.json").string();
    options.rule = "TQTKSkirtPlasteringLengthDeductHole";
    options.subject = 1042;
    options.object = 1021;
    std::ostringstream out, err;
    ASSERT_EQ(RunCalcCommand(options, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("quantity 1000\n"), std::string::npos) << out.str();
}

// The sample bills no layer formwork; a layer formwork rule run alone by
// qtkcalc calc finds both side faces of the 100 mm layer BW1-外层 (1061): its
// opening DK1 (1063, 1 x 1 through the layer) takes 1 x 1 off each face.
TEST(Takeoff, ALayerFormworkRuleRunAloneFindsBothSideFaces)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    TCalcCommandOptions options;
    options.modelPath = (root / "examples/building.json").string();
    options.rulesPath = (root / "examples/rules/sample-rules.json").string();
    options.rule = "TQTKInsulatingUnitFormBoardDeductHollow";
    options.subject = 1061;
    options.object = 1063;
    std::ostringstream out, err;
    ASSERT_EQ(RunCalcCommand(options, out, err), 0) << err.str();
    const std::string text = out.str();
    const auto at = text.find("quantity ");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NEAR(std::stod(text.substr(at + 9)), 2 * 1000.0 * 1000, 0.01) << text;
}

// A deduction that measures from what its original rule stored (the beam's
// formwork shell) gives 0 run alone; run after the original with --first it
// gives what the take-off bills for the first object, the slab B1 (1026), and
// after the original and the deductions before it (RULE:OBJECT) what it bills
// for each further object of KL1's (1007) formwork.
TEST(Takeoff, ADeductionRunAfterItsOriginalGivesWhatTheTakeoffBills)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(root / "examples/building.json");
    AttachRuleSet(*model, root / "examples/rules/sample-rules.json");
    const TQTKTakeoffResult result = RunTakeoff(*model, TQTKTakeoffOptions{});
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    const TQTKTakeoffItem& formwork = Item(result, 1007, "MBMJ");
    const auto calc = [&](const TQTKTakeoffChange& change, std::vector<std::string> first) {
        TCalcCommandOptions options;
        options.modelPath = (root / "examples/building.json").string();
        options.rulesPath = (root / "examples/rules/sample-rules.json").string();
        options.rule = change.rule;
        options.subject = 1007;
        options.object = change.objectId;
        options.first = std::move(first);
        std::ostringstream out, err;
        EXPECT_EQ(RunCalcCommand(options, out, err), 0) << err.str();
        const std::string text = out.str();
        const auto at = text.find("quantity ");
        return at == std::string::npos ? -1.0 : std::stod(text.substr(at + 9)) / 1e6;
    };
    ASSERT_GE(formwork.changes.size(), 3u);
    EXPECT_EQ(formwork.changes[0].objectId, 1026);
    EXPECT_NEAR(formwork.changes[0].amount, 0.12 * 4.38, 1e-9);  // the slab's edge along the beam's side
    EXPECT_EQ(calc(formwork.changes[0], {}), 0.0);
    std::vector<std::string> first = {"TQTKBeamOriginalFormboardArea"};
    for (const TQTKTakeoffChange& change : formwork.changes) {
        SCOPED_TRACE(change.rule + " with " + std::to_string(change.objectId));
        EXPECT_NEAR(calc(change, first), change.amount, 1e-9);
        first.push_back(change.rule + ":" + std::to_string(change.objectId));
    }
}

// A rule that is not registered, run or run first, prints the neutral rule's 0 and ends the
// command with 2, naming the rule: never a quantity reported as computed.
TEST(CalcCommand, AnUnregisteredRuleEndsWithTwo)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    struct Case {
        const char* rule;
        std::vector<std::string> first;
        int code;
        const char* quantity;
    };
    const Case cases[] = {
        {"TQTKWallAxisLength", {}, 0, "quantity 4500\n"},
        {"TQTKNoSuchRule", {}, 2, "quantity 0\n"},
        {"TQTKWallAxisLength", {"TQTKNoSuchRule"}, 2, "quantity 4500\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule + std::string(c.first.empty() ? "" : " after " + c.first[0]));
        TCalcCommandOptions options;
        options.modelPath = (root / "examples/building.json").string();
        options.rule = c.rule;
        options.subject = 1014;
        options.first = c.first;
        std::ostringstream out, err;
        EXPECT_EQ(RunCalcCommand(options, out, err), c.code) << err.str();
        EXPECT_NE(out.str().find(c.quantity), std::string::npos) << out.str();
        EXPECT_EQ(err.str().find("rule \"TQTKNoSuchRule\" is not registered") != std::string::npos, c.code == 2)
            << err.str();
    }
}

TEST(CalcCommand, ChainedRulesAndTheExternalWallWarning)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    TCalcCommandOptions options;
    options.modelPath = (root / "examples/building.json").string();
    options.rule = "TQTKWallAxisLength";
    options.subject = 1014;
    for (const char* bad : {"TQTKWallAxisLength:x", "TQTKWallAxisLength:", "TQTKWallAxisLength:99999"}) {
        options.first = {bad};
        std::ostringstream out, err;
        EXPECT_EQ(RunCalcCommand(options, out, err), 1) << bad;
        EXPECT_TRUE(out.str().empty());
        EXPECT_FALSE(err.str().empty());
    }

    // Storey 首层 without its east wall (and the finish on it): the other
    // external walls close no loop. The rule still runs; the warning names
    // the floor once, its external walls, and the wall of the next storey
    // drawn where the missing one stands.
    nlohmann::json model = ReadJson(root / "examples/building.json");
    auto& elements = model["elements"];
    elements.erase(std::remove_if(elements.begin(), elements.end(),
                                  [](const auto& e) { return e["id"] == 1020 || e.value("parent", 0) == 1020; }),
                   elements.end());
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "qtk-calc-open-loop.json";
    std::ofstream(file) << model.dump();
    options.modelPath = file.string();
    options.first = {"TQTKWallMiddleLength"};
    std::ostringstream out, err;
    EXPECT_EQ(RunCalcCommand(options, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("quantity 4500\n"), std::string::npos) << out.str();
    EXPECT_EQ(err.str(),
              "qtkcalc calc: floor 首层: the external walls close no loop (walls 1014, 1015, 1016, 1017, 1018; "
              "external walls of other storeys would close it: 2020 (floor 第2层)); rules that need the building "
              "outline use their fallbacks\n");

    // The take-off bills the storey all the same, with the warning once.
    TTakeoffCommandOptions takeoff;
    takeoff.modelPath = file.string();
    takeoff.rulesPath = (root / "examples/rules/sample-rules.json").string();
    takeoff.threads = 2;
    std::ostringstream bill, takeoffErr;
    EXPECT_EQ(RunTakeoffCommand(takeoff, bill, takeoffErr, false), 0) << takeoffErr.str();
    const std::string warning = "qtkcalc takeoff: floor 首层: the external walls close no loop";
    const size_t at = takeoffErr.str().find(warning);
    EXPECT_NE(at, std::string::npos) << takeoffErr.str();
    EXPECT_EQ(takeoffErr.str().find(warning, at + 1), std::string::npos) << takeoffErr.str();
}

// The outer-wall scaffold of Q1 (1014) adds the outline of a balcony before
// it that faces away from the building, which it finds from the storey's
// external-wall outline: the balcony [1000, 3500] x [-1620, -120] against the
// wall's outer face adds 1500 + 2500 + 1500.
TEST(CalcCommand, ARuleReadsTheBuildingOutline)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    nlohmann::json model = ReadJson(root / "examples/building.json");
    model["elements"].push_back(nlohmann::json::parse(R"({"id": 1090, "type": 10, "floor": 1, "name": "YT1",
        "props": {"BottomElev": 2000, "TopElev": 3300, "Type": 0},
        "shape": {"kind": "point", "insertPt": [2250, -870], "size": [2500, 1500], "bottom": 2000, "top": 3300}})"));
    model["elements"].push_back(nlohmann::json::parse(R"({"id": 1091, "type": 19, "floor": 1, "name": "YTB",
        "props": {"CompositeEDOPID": 1090, "TopElev": 3300, "Thickness": 100, "Material": "混凝土"},
        "shape": {"kind": "face", "outline": [[1000, -1620], [3500, -1620], [3500, -120], [1000, -120]]}})"));
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "qtk-calc-balcony.json";
    std::ofstream(file) << model.dump();
    TCalcCommandOptions options;
    options.modelPath = file.string();
    options.rulesPath = (root / "examples/rules/sample-rules.json").string();
    options.rule = "TQTKWallOutSideScaffoldAddBalconyOutLineLength";
    options.subject = 1014;
    options.object = 1090;
    std::ostringstream out, err;
    ASSERT_EQ(RunCalcCommand(options, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("quantity 5500\n"), std::string::npos) << out.str();
}

// The sample building under its rule set in a calculation session, which
// ends with the scope (its element objects freed).
struct TSampleSession {
    TSampleSession()
    {
        const std::filesystem::path root = QTK_SOURCE_ROOT;
        model = TQTKElementModel::LoadFromFile(root / "examples/building.json");
        AttachRuleSet(*model, root / "examples/rules/sample-rules.json");
        model->Activate();
        TQTKCalcSessionOptions session;
        session.business = TableSourceRef(model->GetBusiness());
        session.calculatorSetting = TableSourceRef(model->GetRDXModel()->FindDatabase("NormCalcRule"));
        StartCalculationSession(session);
    }
    ~TSampleSession()
    {
        FreeCalcEDOs();
        model->ClearCalcEDOs();
        StartCalculationSession({});
    }
    Ref<TQTKElementModel> model;
};

// The sample building's pit JK1 (116) under foundation DJ1: 2000 x 3000 dug
// 1500 deep with a 300 working face and slopes of 1 : 0.33, as the rule set's
// earthwork switches say.
TEST(Takeoff, TheSamplePitIsThePrismoidOnPaper)
{
    const TSampleSession sample;
    const Ref<TQTKElementModel>& model = sample.model;
    const Ref<IQTKPitEarthCalcEDO> pit =
        RefCast<IQTKPitEarthCalcEDO>(GetCalcEDO(model->GetElementTable()->GetRecordByID(116), true));
    ASSERT_TRUE(pit);
    pit->UpdateByCalcSetting();
    EXPECT_TRUE(pit->HasWorkingFace() && pit->HasSlope());
    EXPECT_NEAR(pit->GetBottomPolygon()->Area(), 2600.0 * 3600, 1e-3);
    std::vector<double> widths;
    pit->GetSlopeWidths(widths, 750);
    EXPECT_EQ(widths.size(), 4u);
    for (const double width : widths)
        EXPECT_NEAR(width, 247.5, 1e-9);
    EXPECT_NEAR(pit->GetEarthSolidCalc()->GetVolume(), 19'133'550'000, 1);
    EXPECT_NEAR(pit->GetSideShell()->GetArea(), 22'714'142.0, 0.05);
    EXPECT_NEAR(pit->GetBottomShell()->GetArea(), 9'360'000, 1e-3);
    const Ref<IQTKExcavatedEarthCalcEDO> excavation =
        RefCast<IQTKExcavatedEarthCalcEDO>(GetCalcEDO(model->GetElementTable()->GetRecordByID(117), true));
    ASSERT_TRUE(excavation);
    EXPECT_GT(excavation->GetEarthSolidCalc()->GetVolume(), 4000.0 * 3000 * 1800);
}

// The sample building's ditch GC1 (114): 1000 wide at the bottom with 200
// working faces and slopes of 1 : 0.33, dug 750 deep, under the concrete
// inner wall Q2 (1019).
TEST(Takeoff, TheSampleDitchIsTheTrapezoidOnPaper)
{
    const TSampleSession sample;
    const Ref<TQTKElementModel>& model = sample.model;
    const Ref<IQTKDitchEarthCalcEDO> ditch =
        RefCast<IQTKDitchEarthCalcEDO>(GetCalcEDO(model->GetElementTable()->GetRecordByID(114), true));
    ASSERT_TRUE(ditch);
    ditch->UpdateByCalcSetting();
    EXPECT_DOUBLE_EQ(ditch->GetSectionArea(true), 1'235'625);
    EXPECT_NEAR(ditch->GetEarthSolidCalc()->GetVolume(), 1'235'625.0 * 4400, 1);
    const std::vector<Ref<IQTKCustomWallCalcEDO>> walls = ditch->GetWallsAbove();
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(walls.front()->GetElementDrawObj()->GetRecord()->GetID(), 1019);
    EXPECT_TRUE(ditch->IsWallLineUsable());
    GDitchEarthCalclineType = 2;
    EXPECT_FALSE(ditch->IsWallLineUsable());
    GDitchEarthCalclineType = 0;
}

// The sample's pit backfill JKHT1 (118) over the pit JK1, working face on and
// slopes off: unit B (3182, "Depth" 700) fills from the bottom at -1500 to
// -800, unit A (3181, 500) from there to -300, each 2600 x 3600 in plan; the
// room backfill under room 1 is 4260 x 5760, 300 thick.
TEST(Takeoff, TheSampleBackfillLayersAreTheBoxesOnPaper)
{
    const TSampleSession sample;
    const auto edo = [&](int id) { return GetCalcEDO(sample.model->GetElementTable()->GetRecordByID(id), true); };
    const Ref<TQTKEarthBackfillCalcEDO> backfill = RefCast<TQTKEarthBackfillCalcEDO>(edo(118));
    ASSERT_TRUE(backfill);
    backfill->UpdateByCalcSetting();
    EXPECT_NEAR(backfill->GetFactSolid()->GetVolume(), 2600.0 * 3600 * 1500, 1);
    const Ref<TQTKEarthBackfillUnitCalcEDO> a = RefCast<TQTKEarthBackfillUnitCalcEDO>(edo(3181));
    const Ref<TQTKEarthBackfillUnitCalcEDO> b = RefCast<TQTKEarthBackfillUnitCalcEDO>(edo(3182));
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(b->GetFactSolid()->GetVolume(), 6'552'000'000, 1);
    EXPECT_NEAR(a->GetFactSolid()->GetVolume(), 4'680'000'000, 1);
    EXPECT_NEAR(b->GetFactSolid()->GetBox().max.z, -800, 1e-6);
    const Ref<TQTKRoomBackfillCalcEDO> room = RefCast<TQTKRoomBackfillCalcEDO>(edo(119));
    ASSERT_TRUE(room);
    EXPECT_NEAR(room->GetSolidCalc()->GetVolume(), 7'361'280'000, 1);
}

// The take-off brings the earthwork settings in before any item: a pit made
// before it (with working face and slopes, as every earthwork object begins)
// digs its bottom on its own outline when "EarthworkCalcSetting" switches the
// working face off.
TEST(Takeoff, TheEarthworkSettingsReachThePit)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    nlohmann::json rules = ReadJson(root / "examples/rules/sample-rules.json");
    JsonTable(rules, "EarthworkCalcSetting")["rows"][0]["PitEarthWorkWorkingFaceCalcMethod"] = 0;
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "qtk-takeoff-no-working-face.json";
    std::ofstream(file) << rules.dump(1);
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(root / "examples/building.json");
    AttachRuleSet(*model, file);
    model->Activate();
    const Ref<IQTKPitEarthCalcEDO> pit =
        RefCast<IQTKPitEarthCalcEDO>(GetCalcEDO(model->GetElementTable()->GetRecordByID(116), true));
    ASSERT_TRUE(pit);
    EXPECT_NEAR(pit->GetBottomPolygon()->Area(), 2600.0 * 3600, 1e-3);
    const TQTKTakeoffResult result = RunTakeoff(*model, TQTKTakeoffOptions{});
    EXPECT_TRUE(result.failures.empty());
    EXPECT_NEAR(pit->GetBottomPolygon()->Area(), 2000.0 * 3000, 1e-3);
}

// The sample stair LT1 (1052) and its flight TB1 (1053), 3 x 1.2 in plan:
// 10 steps of 150; the slope length takes the top step, 3 + 3 / 9 long,
// at the slope of one step, sqrt(0.15^2 + (1/3)^2) / (1/3).
TEST(Takeoff, TheSampleFlightAndItsStair)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(root / "examples/building.json");
    AttachRuleSet(*model, root / "examples/rules/sample-rules.json");
    const TQTKTakeoffResult result = RunTakeoff(*model, TQTKTakeoffOptions());
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    EXPECT_NEAR(Item(result, 1053, "TBS").quantity, 10, 1e-9);
    EXPECT_NEAR(Item(result, 1053, "CD").quantity, 3.6553, 1e-4);
    EXPECT_NEAR(Item(result, 1052, "TYMJ").quantity, 3.6, 1e-9);
}

// The sample's wall-face finish 1031 on the inner face of wall 1014: 4260
// long between the walls' faces, 3180 high from the floor to the slab's
// bottom: 4.26 x 3.18 = 13.5468 m² of plaster less door M1 (1021, 1 x 2.1)
// plus its reveals (head and jambs 5.2 m, 90 deep: half the wall less half
// the 60 frame); its block layer 4.24 x 3.18 between the block lines joined at
// the corners. The dado 1046 on wall 1015 (1200 high, 4260 long) takes its
// band out of the plaster of finish 1038: 4.26 x (3.18 - 1.2).
TEST(Takeoff, TheSampleWallFaceFinishIsItsFaceOnPaper)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(root / "examples/building.json");
    AttachRuleSet(*model, root / "examples/rules/sample-rules.json");
    const TQTKTakeoffResult result = RunTakeoff(*model, TQTKTakeoffOptions());
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    EXPECT_NEAR(Item(result, 1031, "MHMJ").quantity, 4.26 * 3.18 - 1 * 2.1 + 5.2 * 0.09, 1e-9);
    EXPECT_EQ(Item(result, 1031, "MHMJ").expression, "3.18<长度>*4.26<宽度>-2.1<扣门>+0.468<增加门侧壁>");
    // The plaster material on its own copy of the shell: the door only.
    EXPECT_NEAR(Item(result, 1031, "CLMHMJ").quantity, 4.26 * 3.18 - 1 * 2.1, 1e-9);
    EXPECT_EQ(Item(result, 1031, "CLMHMJ").expression, "3.18<长度>*4.26<宽度>-2.1<扣门>");
    EXPECT_NEAR(Item(result, 1031, "KLMJ").quantity, 4.24 * 3.18, 1e-9);
    EXPECT_NEAR(Item(result, 1046, "MHMJ").quantity, 4.26 * 1.2, 1e-9);
    EXPECT_NEAR(Item(result, 1038, "MHMJ").quantity, 4.26 * (3.18 - 1.2), 1e-9);
}

// The sample's free column KZ3 (2047, 600 x 600) in room 2028 and its finish
// (2048) from 3.3 m up to the slab's soffit at 7.08 m: the plaster's section
// is the column's outline, 4 x 0.6 m; the tiles stand 3.78 m high.
TEST(Takeoff, TheSampleIsolatedColumnFinish)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(root / "examples/building.json");
    AttachRuleSet(*model, root / "examples/rules/sample-rules.json");
    const TQTKTakeoffResult result = RunTakeoff(*model, TQTKTakeoffOptions());
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    EXPECT_NEAR(Item(result, 2048, "MHZC").quantity, 4 * 0.6, 1e-9);
    EXPECT_NEAR(Item(result, 2048, "KLGD").quantity, 7.08 - 3.3, 1e-9);
}

// The sample's skirting 1042 along room 1's south wall (1014) from x 120 to
// 4380: 4.26 m of plaster less the 1 m door M1 (1021) it stops at; its
// plastered area, read from its calculator, 0.15 m high.
TEST(Takeoff, TheSampleSkirtingStopsAtTheDoor)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(root / "examples/building.json");
    AttachRuleSet(*model, root / "examples/rules/sample-rules.json");
    const TQTKTakeoffResult result = RunTakeoff(*model, TQTKTakeoffOptions());
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    const TQTKTakeoffItem& skirting = Item(result, 1042, "TJXCD");
    EXPECT_NEAR(skirting.quantity, 3.26, 1e-9);
    EXPECT_EQ(skirting.expression, "4.26-1<扣门>");
    ASSERT_EQ(skirting.changes.size(), 1u);
    EXPECT_EQ(skirting.changes[0].objectId, 1021);
    EXPECT_EQ(skirting.changes[0].rule, "TQTKSkirtPlasteringLengthDeductHole");
    EXPECT_NEAR(Item(result, 1042, "TJXMHMJ").quantity, (4.26 - 1) * 0.15, 1e-9);
    EXPECT_EQ(Item(result, 1042, "TJXMHMJ").expression, "0.639-0.15<扣门>");
}

// The sample's post-cast strip HJD1 (1048), 800 wide along slab B1 (1026)
// over its 6 m: 0.8 x 6 x 0.12 m3 of concrete inside the slab, the slab's
// soffit 0.8 x 6 m2 as its formwork, its two sides 2 x 6 x 0.12 m2. The
// project bids by bill of quantities, whose rule set runs free ends on: the
// strip's centre line runs from the edge of the eave (500 out from the wall
// line) to the far side of beam KL1 (120 past the other), 0.5 + 6 + 0.12 m.
TEST(Takeoff, TheSamplePostCastStrip)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(root / "examples/building.json");
    AttachRuleSet(*model, root / "examples/rules/sample-rules.json");
    const TQTKTakeoffResult result = RunTakeoff(*model, TQTKTakeoffOptions());
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    EXPECT_NEAR(Item(result, 1048, "BTJ").quantity, 0.576, 1e-9);
    EXPECT_NEAR(Item(result, 1048, "BDMMJ").quantity, 4.8, 1e-9);
    EXPECT_NEAR(Item(result, 1048, "BCMJ").quantity, 1.44, 1e-9);
    EXPECT_NEAR(Item(result, 1048, "ZXXCD").quantity, 6.62, 1e-9);
}

// The sample's parametric stair LT2 (4004, drawing 260: LTKD 1.2 m, N1 and
// N2 10 steps), billed after its projected area: skidproof strips
// 1.2 x (10 + 10 + 2) m with the drawing's names; bay window PC1 (4005) and
// dormer LHC1 (4006) by their drawings' formulas.
TEST(Takeoff, TheSampleParametricElements)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(root / "examples/building.json");
    AttachRuleSet(*model, root / "examples/rules/sample-rules.json");
    const TQTKTakeoffResult result = RunTakeoff(*model, TQTKTakeoffOptions());
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    EXPECT_NEAR(Item(result, 4004, "FHTCD").quantity, 26.4, 1e-9);
    EXPECT_EQ(Item(result, 4004, "FHTCD").expression, "1.2<梯段宽度>*(10<一跑踏步数>+10<二跑踏步数>+2)");
    EXPECT_NEAR(Item(result, 4005, "YFQMJ").quantity, 3 * (0.9 + 1.5) - 1.8 * 1.5, 1e-9);
    EXPECT_NEAR(Item(result, 4006, "CMJ").quantity, 1.2 * 0.9, 1e-9);
}

// The sample's room floors and ceilings: floor 1029 (4.26 x 5.76 m) less the
// 80 x 80 of each of its four corner columns standing in the room; ceiling
// 1030's perimeter; ceiling 2037 at 7080, 3.78 m over its floor, needs a
// scaffold over its whole area; beam L1 (2046, 250 x 500, top 7200) hangs
// 380 below it across the room's 4.26 m, its faces measured by qtkcalc calc.
// The slab hole 1047 leaves 1030's perimeter as it is: the perimeter gives
// way to walls, beams and columns only.
TEST(Takeoff, TheSampleRoomFloorsAndCeilings)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(root / "examples/building.json");
    AttachRuleSet(*model, root / "examples/rules/sample-rules.json");
    const TQTKTakeoffResult result = RunTakeoff(*model, TQTKTakeoffOptions());
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    EXPECT_NEAR(Item(result, 1029, "DMMJ").quantity, 4.26 * 5.76 - 4 * 0.08 * 0.08, 1e-9);
    EXPECT_NEAR(Item(result, 1030, "TPZC").quantity, 2 * (4.26 + 5.76), 1e-9);
    EXPECT_NEAR(Item(result, 2037, "TPJSJMJ").quantity, 4.26 * 5.76, 1e-9);
    EXPECT_NEAR(Item(result, 1030, "TPJSJMJ").quantity, 0.0, 1e-9);
    // The slab hole 1047 (1 x 1 m in slab 1026, 0.12 thick) over ceiling 1030:
    // taken off, its four sides added; the first regional edition bills floor
    // 1036 as the face finish does here.
    EXPECT_NEAR(Item(result, 1030, "TPMJ").quantity, 4.26 * 5.76 - 1.0 + 4 * 1.0 * 0.12, 1e-9);
    EXPECT_EQ(Item(result, 1030, "TPMJ").expression, "4.26*5.76-1<扣板洞>+0.48<加板洞侧面>");
    EXPECT_NEAR(Item(result, 1036, "DMMJDQ").quantity, 4.26 * 5.76 - 4 * 0.08 * 0.08, 1e-9);
    struct TCase {
        const char* rule;
        int subject;
        std::optional<int> object;
        double quantity;  // mm or mm²
    };
    for (const TCase& c : {TCase{"TQTKCeilingPerimeter", 1030, std::nullopt, 20040.0},
                           TCase{"TQTKCeilingUnderSlabBeamSideArea", 2037, 2046, 2 * (7080.0 - 6700.0) * 4260.0},
                           TCase{"TQTKCeilingUnderSlabBeamBottomArea", 2037, 2046, 250.0 * 4260.0}}) {
        SCOPED_TRACE(c.rule);
        TCalcCommandOptions options;
        options.modelPath = (root / "examples/building.json").string();
        options.rule = c.rule;
        options.subject = c.subject;
        options.object = c.object;
        std::ostringstream out, err;
        ASSERT_EQ(RunCalcCommand(options, out, err), 0) << err.str();
        const std::string text = out.str();
        const auto at = text.find("quantity ");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_NEAR(std::stod(text.substr(at + 9)), c.quantity, 0.01) << text;
    }
}

// The sample's waterproofed floor 1036 (room 1035, 4260 x 5760 as drawn):
// its sheet turns into door M2 (1025, 900 wide at the floor in wall 1019) by
// half the wall, 0.9 x 0.12 m2; floor 1029 of room 1028 runs 2 x (4.26 + 5.76)
// m along the walls round it.
TEST(Takeoff, TheSampleWaterproofingTurnsIntoTheDoorAndTheFloorRunsAlongItsWalls)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(root / "examples/building.json");
    AttachRuleSet(*model, root / "examples/rules/sample-rules.json");
    const TQTKTakeoffResult result = RunTakeoff(*model, TQTKTakeoffOptions());
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    const TQTKTakeoffItem& sheet = Item(result, 1036, "SPFSMJ");
    EXPECT_NEAR(sheet.quantity, 24.6456, 1e-9);
    EXPECT_EQ(sheet.expression, "5.76<长度>*4.26<宽度>+0.108<加门槛防水>");
    ASSERT_EQ(sheet.changes.size(), 1u);
    EXPECT_EQ(sheet.changes[0].objectId, 1025);
    EXPECT_EQ(sheet.changes[0].rule, "TQTKFloorFinishWaterProofAddByDoorOfHorizon_HalfWall");
    EXPECT_NEAR(Item(result, 1029, "KQBCD").quantity, 20.04, 1e-9);
    EXPECT_EQ(Item(result, 1029, "KQBCD").expression, "(5.76<长度>+4.26<宽度>)*2");
}

TEST(TakeoffCommand, TheSampleBuildingBillsCompletely)
{
    // make run: every element type of the sample has its dictionary row and
    // every quantity of the sample table is computed.
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    TTakeoffCommandOptions options;
    options.modelPath = (root / "examples/building.json").string();
    options.rulesPath = (root / "examples/rules/sample-rules.json").string();
    options.threads = 2;
    std::ostringstream out, err;
    EXPECT_EQ(RunTakeoffCommand(options, out, err, false), 0) << err.str();
    EXPECT_NE(out.str().find("grand total"), std::string::npos);
}

// The host is told once that the bill is written, with the whole bill in its stream already and
// the report under it (the failures, the summary) in the other, and the status the command then
// returns (qtkcalc ends the process there).
TEST(TakeoffCommand, BillWrittenIsToldOnceTheBillAndReportAreComplete)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    const struct {
        std::filesystem::path model, rules;
        int code;
    } cases[] = {
        {Fixture("building.json"), Fixture("rules.json"), 2},  // rules the library does not know
        {root / "examples/building.json", root / "examples/rules/sample-rules.json", 0},
    };
    for (const auto& c : cases)
        for (const int threads : {1, 2}) {
            SCOPED_TRACE(c.rules.string() + ", " + std::to_string(threads) + " threads");
            TTakeoffCommandOptions options;
            options.modelPath = c.model.string();
            options.rulesPath = c.rules.string();
            options.threads = threads;
            std::ostringstream out, err;
            struct TSeen {
                int code;
                std::string out, err;
            };
            std::vector<TSeen> seen;
            options.billWritten = [&](int code) { seen.push_back({code, out.str(), err.str()}); };
            const int code = RunTakeoffCommand(options, out, err, false);
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(code, c.code) << err.str();
            EXPECT_EQ(seen[0].code, code);
            EXPECT_FALSE(seen[0].out.empty());
            EXPECT_EQ(seen[0].out, out.str());
            EXPECT_EQ(seen[0].err, err.str());
            EXPECT_NE(seen[0].err.find(" quantities, "), std::string::npos) << seen[0].err;
        }
}

// The workers free the element objects they made before they end, once the
// host has had the result (none is freed while it writes its bill): after a
// take-off on several threads no element keeps an object, none is left
// registered, and the same model bills alike when asked again.
TEST(Takeoff, WorkerThreadsLeaveNoElementObjectBehind)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(root / "examples/building.json");
    AttachRuleSet(*model, root / "examples/rules/sample-rules.json");
    TQTKTakeoffOptions options;
    options.threads = 8;
    std::vector<std::pair<int, int>> heldByHost;  // objects when the host has the result, and a while later
    options.finished = [&](const TQTKTakeoffResult&) {
        const int held = GetCalcEDOCount();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        heldByHost.emplace_back(held, GetCalcEDOCount());
    };
    std::string first;
    for (int run = 0; run < 2; ++run) {
        const TQTKTakeoffResult result = RunTakeoff(*model, options);
        ASSERT_EQ(heldByHost.size(), static_cast<size_t>(run + 1));
        EXPECT_GT(heldByHost.back().first, 0);
        EXPECT_EQ(heldByHost.back().second, heldByHost.back().first);
        ASSERT_TRUE(result.failures.empty()) << result.failures.front();
        EXPECT_EQ(GetCalcEDOCount(), 0);
        for (int i = 0; i < model->GetElementCount(); ++i)
            EXPECT_EQ(model->GetElement(i)->GetCalcEDO(), nullptr) << model->GetElement(i)->GetIndexKey();
        const std::string bill = Bill(result, TQTKBillFormat::Json, false);
        if (run == 0)
            first = bill;
        else
            EXPECT_EQ(bill, first);
    }
}

// A host that raises where it is handed the result gets its error from RunTakeoff, on one thread
// and on several (whose workers wait for the hand-over, then free what they made), and the next
// take-off runs as before.
TEST(Takeoff, WhatTheHostRaisesOverTheResultReachesTheCaller)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(root / "examples/building.json");
    AttachRuleSet(*model, root / "examples/rules/sample-rules.json");
    for (int threads : {1, 4}) {
        TQTKTakeoffOptions options;
        options.threads = threads;
        options.finished = [](const TQTKTakeoffResult&) { throw std::runtime_error("the bill could not be written"); };
        try {
            RunTakeoff(*model, options);
            ADD_FAILURE() << threads << " threads: nothing raised";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "the bill could not be written") << threads;
        }
        EXPECT_EQ(GetCalcEDOCount(), 0) << threads;
        options.finished = nullptr;
        const TQTKTakeoffResult result = RunTakeoff(*model, options);
        EXPECT_TRUE(result.failures.empty()) << threads;
        EXPECT_GT(result.quantityCount, 0) << threads;
    }
}

// The sample's external insulating layer (1058) on wall Q1's (1015) outer
// face, 0 to 2.8 m: 2.8 m high, 80 thick, its area less window C1 (1022),
// 1.5 x 1.5 m, by fact and plus the window's reveals.
TEST(Takeoff, TheSampleInsulatingLayer)
{
    const TQTKTakeoffResult result = RunSampleTakeoff();
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    ExpectTakeoffItems(result, {{1058, "GD", 2.8}, {1058, "HD", 0.08}});
    const TQTKTakeoffItem* area = FindTakeoffItem(result, 1058, "MJ");
    ASSERT_NE(area, nullptr);
    EXPECT_NE(area->expression.find("-2.25<扣窗>"), std::string::npos) << area->expression;
    ASSERT_FALSE(area->changes.empty());
    EXPECT_EQ(area->changes[0].objectId, 1022);
    EXPECT_EQ(area->changes[0].rule, "TQTKInsulatingLayerAreaDeductByFact");
}

}  // namespace
