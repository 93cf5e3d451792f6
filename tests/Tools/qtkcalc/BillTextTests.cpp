// The texts of a bill as its readers meet them: a CSV bill opened by a
// spreadsheet holds no formula and keeps its numbers numbers, and a table on a
// terminal shows control characters instead of obeying them, whatever the
// names, materials and rule-table texts begin with or hold.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Calculator/Common/QTKCalcStrategy.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Tools/qtkcalc/QTKTakeoff.h"
#include "Tools/qtkcalc/TextColumns.h"

namespace {

using nlohmann::json;

// The element's own volume, negative: the bill's expression of the item
// begins with a minus.
class TBillTextVolume final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&, const TableSourceRef&) override
    {
        return -GetCalcEDO(subject, true)->GetOriginalPolyhedron()->GetVolume();
    }
};

// A tenth of a cubic metre.
class TBillTextDeduct final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef&, const RecordRef&, const TableSourceRef&, const TableSourceRef&) override
    {
        return 1e8;
    }
};

const TStrategyRegistry& BillTextRules()
{
    static const TStrategyRegistry registry = [] {
        TStrategyRegistry rules;
        QTK_REGISTER(rules, TBillTextVolume);
        QTK_REGISTER(rules, TBillTextDeduct);
        return rules;
    }();
    return registry;
}

IQTKCalcStrategy* BillTextGetStrategy(const char* name)
{
    Ref<IQTKCalcStrategy> rule = BillTextRules().CreateStrategy(name ? name : "");
    IQTKCalcStrategy* raw = rule.get();
    raw->AddRef();
    return raw;
}

std::filesystem::path Fixture(const char* name)
{
    const char* dir = std::getenv("QTK_TEST_FIXTURES");
    return std::filesystem::path(dir ? dir : "tests/fixtures") / "takeoff" / name;
}

json ReadJson(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return json::parse(in);
}

// The rows of a CSV text as a spreadsheet reads them (RFC 4180): fields apart
// by commas; a field in quotes may hold commas, line breaks and quotes
// (doubled); outside quotes a carriage return, a line feed or both end a row.
std::vector<std::vector<std::string>> SpreadsheetRows(std::string_view csv)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            if (c != '"')
                field += c;
            else if (i + 1 < csv.size() && csv[i + 1] == '"')
                field += c, ++i;
            else
                quoted = false;
        } else if (c == '"' && field.empty()) {
            quoted = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
        } else if (c == '\r' || c == '\n') {
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
            if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n')
                ++i;
        } else {
            field += c;
        }
    }
    if (!field.empty() || !row.empty()) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Whether a spreadsheet reads a cell as a formula: it begins with a tab or a
// carriage return, or its first character after any white space is one of = + - @.
bool IsFormula(std::string_view cell)
{
    if (cell.empty())
        return false;
    const size_t first = cell.find_first_not_of(" \t\r\n\v\f");
    return cell.front() == '\t' || cell.front() == '\r' ||
           (first != std::string_view::npos && std::string_view("=+-@").find(cell[first]) != std::string_view::npos);
}

// A text as the CSV bill writes it (before any apostrophe): a NUL as the table shows it.
std::string CsvText(std::string text)
{
    for (size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at))
        text.replace(at, 1, "\\x00");
    return text;
}

bool IsNumber(const std::string& cell)
{
    char* end = nullptr;
    std::strtod(cell.c_str(), &end);
    return !cell.empty() && end == cell.c_str() + cell.size();
}

// The beginnings a spreadsheet reads as a formula; every text is one of them
// and then a text holding what a CSV field must quote and control characters.
constexpr const char* CFormulaStarts[] = {
    "=", "+", "-", "@", "\t", "\r", " =", "\n-", " \t=", "\n\t=", " \r=", "\v@", "=cmd|' /C calc'!A0 "};

std::string Tricky(const std::string& start, const std::string& what)
{
    return start + what + "1+1,\"q\",\r\n x\ry\n\x1b[31m\a\x01\x7f\xC2\x9B" + "z" + std::string(1, '\0') + "0";
}

// The fixture building and the test rule table, every text of them beginning
// with `start`: the storeys', elements' and project's names, the materials,
// codes, descriptions and units (of items and of deductions, which the
// expressions quote).
TQTKTakeoffResult TrickyTakeoff(const std::string& start, const std::string& tag, json& model)
{
    model = ReadJson(Fixture("building.json"));
    model["project"]["Name"] = Tricky(start, "project");
    for (json& floor : model["floors"])
        floor["Name"] = Tricky(start, "floor " + std::to_string(floor["ID"].get<int>()));
    for (json& element : model["elements"]) {
        element["name"] = Tricky(start, "element " + std::to_string(element["id"].get<int>()));
        if (element["props"].contains("Material"))
            element["props"]["Material"] = Tricky(start, "material");
    }
    json rules = ReadJson(Fixture("rules.json"));
    for (json& table : rules["tables"]) {
        for (json& row : table["rows"]) {
            if (table["name"] == "ElementQtyDict")
                for (const char* field : {"Code", "Description", "Unit"})
                    row[field] = Tricky(start, field + std::to_string(row["ID"].get<int>()));
            if (table["name"] == "InternalQtyDict")
                row["Description"] = Tricky(start, "deduction " + std::to_string(row["ID"].get<int>()));
            if (table["name"] == "CalcRule")
                row["StrategyName"] = row["ID"] == 2 ? "TBillTextDeduct" : "TBillTextVolume";
        }
    }
    const auto dir = std::filesystem::temp_directory_path();
    const auto modelFile = dir / ("qtk-bill-text-" + tag + ".json");
    const auto rulesFile = dir / ("qtk-bill-text-" + tag + ".rules.json");
    std::ofstream(modelFile) << model.dump(1);
    std::ofstream(rulesFile) << rules.dump(1);
    const Ref<TQTKElementModel> loaded = TQTKElementModel::LoadFromFile(modelFile);
    AttachRuleSet(*loaded, rulesFile);
    TQTKTakeoffOptions options;
    options.details = true;
    options.strategyEntry = BillTextGetStrategy;
    options.isRegistered = [](const std::string& name) { return BillTextRules().FindClass(name) != nullptr; };
    TQTKTakeoffResult result = RunTakeoff(*loaded, options);
    std::filesystem::remove(modelFile);
    std::filesystem::remove(rulesFile);
    return result;
}

std::string Bill(const TQTKTakeoffResult& result, TQTKBillFormat format)
{
    std::ostringstream out;
    WriteBill(result, format, true, out);
    return out.str();
}

// Opened by a spreadsheet, the CSV bill of a building whose every text
// begins as a formula does (after white space of any kind) holds no formula:
// each row has its twelve cells, each text cell is its text (after the
// apostrophe that makes it one; a NUL shown as the table shows it, never as
// the byte), and the ids and quantities are numbers.
TEST(BillTexts, ACsvBillOpensInASpreadsheetWithoutAFormula)
{
    const std::vector<size_t> numbers = {1, 8, 10};  // element, quantity, object
    for (const char* start : CFormulaStarts) {
        SCOPED_TRACE(testing::PrintToString(std::string(start)));
        json model;
        const TQTKTakeoffResult result = TrickyTakeoff(start, "csv", model);
        ASSERT_TRUE(result.failures.empty()) << result.failures.front();
        size_t lines = 1;
        for (const TQTKTakeoffElement& element : result.elements)
            for (const TQTKTakeoffItem& item : element.items)
                lines += 1 + item.changes.size();
        ASSERT_EQ(lines, 5u);  // the header, three items, the window deducted from its wall

        const std::string csv = Bill(result, TQTKBillFormat::Csv);
        EXPECT_EQ(csv.find('\0'), std::string::npos);
        const std::vector<std::vector<std::string>> rows = SpreadsheetRows(csv);
        ASSERT_EQ(rows.size(), lines);
        std::map<std::string, std::string> names;  // element id -> name
        for (const json& element : model["elements"])
            names[std::to_string(element["id"].get<int>())] = CsvText(element["name"]);
        std::set<std::string> floors;
        for (const json& floor : model["floors"])
            floors.insert(CsvText(floor["Name"]));
        for (size_t r = 1; r < rows.size(); ++r) {
            const std::vector<std::string>& row = rows[r];
            ASSERT_EQ(row.size(), 12u) << "row " << r;
            for (size_t k = 0; k < row.size(); ++k) {
                if (std::find(numbers.begin(), numbers.end(), k) != numbers.end())
                    EXPECT_TRUE(IsNumber(row[k]) || (k != 1 && row[k].empty())) << "row " << r << ": " << row[k];
                else
                    EXPECT_FALSE(IsFormula(row[k])) << "row " << r << ", cell " << k << ": " << row[k];
            }
            // The texts themselves, after their apostrophe.
            EXPECT_EQ(row[0], "'" + row[0].substr(1));
            EXPECT_TRUE(floors.count(row[0].substr(1))) << row[0];
            EXPECT_EQ(row[2], "'" + names.at(row[1])) << row[2];
            if (row[4] == "item") {
                EXPECT_EQ(row[9].substr(0, 2), "'-") << row[9];
            }
        }
    }
}

// A number is no text: a negative quantity or amount stays a number.
TEST(BillTexts, ANegativeQuantityStaysANumber)
{
    TQTKTakeoffResult result;
    TQTKTakeoffElement element;
    element.id = 7;
    element.name = "-Q";
    element.floorName = "F1";
    TQTKTakeoffItem item;
    item.code = "-TJ";
    item.quantity = -0.25;
    item.expression = "-0.25";
    TQTKTakeoffChange change;
    change.objectId = 8;
    change.amount = -1e-7;
    item.changes.push_back(change);
    element.items.push_back(item);
    result.elements.push_back(element);
    const std::vector<std::vector<std::string>> rows = SpreadsheetRows(Bill(result, TQTKBillFormat::Csv));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][2], "'-Q");
    EXPECT_EQ(rows[1][5], "'-TJ");
    EXPECT_EQ(rows[1][8], "-0.25");
    EXPECT_EQ(rows[1][9], "'-0.25");
    EXPECT_TRUE(IsNumber(rows[2][8]) && rows[2][8][0] == '-') << rows[2][8];
}

// On a terminal the table shows each control character as an escape: no
// byte of the bill but its line ends moves the cursor or begins a sequence.
TEST(BillTexts, ATableShowsControlCharactersAsEscapes)
{
    EXPECT_EQ(VisibleText("Q1"), "Q1");
    EXPECT_EQ(VisibleText("层 1"), "层 1");
    EXPECT_EQ(VisibleText("a\nb\rc\td"), "a\\nb\\rc\\td");
    EXPECT_EQ(VisibleText("\x1b[2J\a\x7f"), "\\x1b[2J\\x07\\x7f");
    EXPECT_EQ(VisibleText("\xC2\x9B"
                          "31m\xC2\xA0"),
              "\\u009b31m\xC2\xA0");                            // a C1 control, a no-break space
    EXPECT_EQ(VisibleText("\xFF\xE5\xB1"), "\\xff\\xe5\\xb1");  // bytes that begin no character
    EXPECT_EQ(DisplayWidth(VisibleText("\x1b")), 4);

    for (const char* start : CFormulaStarts) {
        SCOPED_TRACE(testing::PrintToString(std::string(start)));
        json model;
        const std::string table = Bill(TrickyTakeoff(start, "table", model), TQTKBillFormat::Table);
        for (size_t i = 0; i < table.size(); ++i) {
            const auto c = static_cast<unsigned char>(table[i]);
            ASSERT_TRUE((c >= 0x20 && c != 0x7F) || c == '\n') << "byte " << i << ": " << table.substr(i, 40);
            ASSERT_FALSE(c == 0xC2 && i + 1 < table.size() && static_cast<unsigned char>(table[i + 1]) < 0xA0)
                << "byte " << i;
        }
        for (const json& floor : model["floors"])
            EXPECT_NE(table.find(VisibleText(floor["Name"].get<std::string>())), std::string::npos);
        for (const json& element : model["elements"])
            EXPECT_NE(table.find(VisibleText(element["name"].get<std::string>())), std::string::npos);
    }
}

// The JSON bill keeps each text as it is: a program reads it as JSON.
TEST(BillTexts, AJsonBillKeepsTheTexts)
{
    json model;
    const json bill = json::parse(Bill(TrickyTakeoff("=", "json", model), TQTKBillFormat::Json));
    std::map<int, std::string> names;
    for (const json& element : model["elements"])
        names[element["id"].get<int>()] = element["name"];
    ASSERT_FALSE(bill["elements"].empty());
    for (const json& element : bill["elements"])
        EXPECT_EQ(element["name"], names.at(element["id"].get<int>()));
}

}  // namespace
