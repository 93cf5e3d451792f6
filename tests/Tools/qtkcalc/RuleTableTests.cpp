// A rule table means what it says: the sample rule table with one change at a
// time, swept over the whole table where the change is of a kind (every match
// expression, every sign, every settings table, every order of the bill
// items). What would change the bill in silence is refused, named, or fails
// the item that cannot be computed by name.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Calculator/Common/QTKSettingTables.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Tools/qtkcalc/QTKTakeoff.h"
#include "tests/Support/RuleTableJson.h"
#include "tests/Support/SampleTakeoff.h"

namespace {

const std::filesystem::path CRoot = QTK_SOURCE_ROOT;

nlohmann::json ReadJson(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

const nlohmann::json& SampleRules()
{
    static const nlohmann::json rules = ReadJson(CRoot / "examples/rules/sample-rules.json");
    return rules;
}

std::filesystem::path Written(const nlohmann::json& content, const std::string& name)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("qtk-rule-table-" + name + ".json");
    std::ofstream(file) << content.dump();
    return file;
}

// The sample model, loaded once for the rule tables that are refused before anything is measured.
TQTKElementModel& SampleModel()
{
    static const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(CRoot / "examples/building.json");
    return *model;
}

// What the take-off refuses of the sample model under the rules ("" when it is not refused: then
// the test has failed, and the take-off is not run to its end).
std::string Refusal(const nlohmann::json& rules)
{
    try {
        AttachRuleSet(SampleModel(), Written(rules, "refused"));
        TQTKTakeoffOptions options;
        options.threads = 1;
        options.stage = [](std::string_view) { throw std::runtime_error("not refused"); };
        RunTakeoff(SampleModel(), options);
    } catch (const EQTKTakeoffError& error) {
        return error.what();
    } catch (const std::runtime_error&) {
    }
    return "";
}

struct TTakeoff {
    TQTKTakeoffResult result;
    std::vector<std::string> messages;
};

// The whole take-off of a model under rules (the sample files when not given).
TTakeoff Takeoff(const nlohmann::json* rules = nullptr, const nlohmann::json* model = nullptr)
{
    TTakeoff done;
    const Ref<TQTKElementModel> loaded =
        TQTKElementModel::LoadFromFile(model ? Written(*model, "model") : CRoot / "examples/building.json");
    AttachRuleSet(*loaded, rules ? Written(*rules, "rules") : CRoot / "examples/rules/sample-rules.json");
    TQTKTakeoffOptions options;
    options.threads = 2;
    options.messages = [&done](std::string_view message) { done.messages.emplace_back(message); };
    done.result = RunTakeoff(*loaded, options);
    return done;
}

const TQTKTakeoffResult& SampleBill()
{
    static const TQTKTakeoffResult bill = Takeoff().result;
    return bill;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The identifiers of a match expression (not the texts in quotes, not the words of the language).
std::vector<std::string> Identifiers(const std::string& expression)
{
    static const std::regex word("'[^']*'|[A-Za-z_][A-Za-z_0-9]*");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(expression.begin(), expression.end(), word); it != std::sregex_iterator();
         ++it) {
        const std::string token = it->str();
        if (token[0] != '\'' && !std::regex_match(token, std::regex("and|or|not|in|true|false", std::regex::icase)))
            names.push_back(token);
    }
    return names;
}

// Gives the sample's outer-wall scaffold row ("InnerOuterFlag = 1") another subject expression;
// returns its row number.
std::string SetOuterScaffoldMatch(nlohmann::json& rules, const std::string& expression)
{
    nlohmann::json& rows = JsonTable(rules, "InternalQtyCalcRule")["rows"];
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r].value("SubjectMatchExpr", nlohmann::json()) == "InnerOuterFlag = 1") {
            rows[r]["SubjectMatchExpr"] = expression;
            return std::to_string(r + 1);
        }
    throw std::runtime_error("no outer-wall scaffold row");
}

TEST(RuleTable, AMatchIdentifierThatNoTableOfTheKindHasIsRefused)
{
    // The sample: the outer walls' scaffold row with "InnerOuterFlg".
    nlohmann::json sample = SampleRules();
    const std::string row = SetOuterScaffoldMatch(sample, "InnerOuterFlg = 1");
    EXPECT_EQ(Refusal(sample), "table \"InternalQtyCalcRule\", row " + row +
                                   ", field \"SubjectMatchExpr\": identifier \"InnerOuterFlg\" is no field of element "
                                   "type 0 (tables \"Wall_GEO\", \"Wall_QTK\" and \"Element\") and no wall of the "
                                   "model has it: the expression would read it as empty");

    // Every match expression of the sample table with one identifier misspelt (its second last
    // letter left out) is refused naming its row, field and the identifier.
    nlohmann::json copy = SampleRules();
    const nlohmann::json sampleRows = JsonTable(copy, "InternalQtyCalcRule")["rows"];
    for (size_t r = 0; r < sampleRows.size(); ++r)
        for (const char* field : {"SubjectMatchExpr", "ObjectMatchExpr"}) {
            const nlohmann::json& text = sampleRows[r].contains(field) ? sampleRows[r][field] : nlohmann::json();
            const std::string expression = text.is_string() ? text.get<std::string>() : std::string();
            for (const std::string& name : Identifiers(expression)) {
                std::string misspelt = name;
                misspelt.erase(misspelt.size() - 2, 1);
                nlohmann::json rules = SampleRules();
                JsonTable(rules, "InternalQtyCalcRule")["rows"][r][field] =
                    std::regex_replace(expression, std::regex("\\b" + name + "\\b"), misspelt);
                SCOPED_TRACE(std::to_string(r + 1) + " " + field + " " + misspelt);
                EXPECT_TRUE(Contains(Refusal(rules), "table \"InternalQtyCalcRule\", row " + std::to_string(r + 1) +
                                                         ", field \"" + field + "\": identifier \"" + misspelt +
                                                         "\" is no field of element type"));
            }
        }
}

TEST(RuleTable, ASignOtherThanADeductionOrAnAdditionIsRefused)
{
    // Every change row of the sample table at 0 (the sample: the columns' beam deduction), 2 and -3.
    nlohmann::json copy = SampleRules();
    const nlohmann::json rows = JsonTable(copy, "InternalQtyDict")["rows"];
    for (size_t r = 0; r < rows.size(); ++r) {
        if (!rows[r].contains("ObjectElementTypeID") || rows[r]["ObjectElementTypeID"].is_null())
            continue;
        for (const int sign : {0, 2, -3}) {
            nlohmann::json rules = SampleRules();
            JsonTable(rules, "InternalQtyDict")["rows"][r]["Sign"] = sign;
            SCOPED_TRACE(std::to_string(r + 1) + " " + std::to_string(sign));
            EXPECT_EQ(Refusal(rules), "table \"InternalQtyDict\", row " + std::to_string(r + 1) +
                                          ", field \"Sign\": value " + std::to_string(sign) +
                                          " is neither -1 (a deduction) nor 1 (an addition)");
        }
    }
}

TEST(RuleTable, ASettingsTableThatSetsNothingIsNamedAsAMissingOneIs)
{
    // Every settings table of the sample emptied, and left with a row that sets nothing: named,
    // the table loads. The sample itself names none.
    const auto warnings = [](const nlohmann::json& rules) {
        std::vector<std::string> found;
        AttachRuleSet(SampleModel(), Written(rules, "settings"), &found);
        return found;
    };
    for (const std::string& warning : warnings(SampleRules()))
        EXPECT_FALSE(Contains(warning, "the rules use their defaults")) << warning;
    for (const nlohmann::json& table : SampleRules()["tables"]) {
        const std::string name = table["name"];
        const auto& settings = GetSettingTables();
        if (std::none_of(settings.begin(), settings.end(), [&](const TQTKSettingTable& s) { return s.name == name; }))
            continue;
        SCOPED_TRACE(name);
        for (const bool keepRow : {false, true}) {
            nlohmann::json rules = SampleRules();
            nlohmann::json& rows = JsonTable(rules, name)["rows"];
            if (keepRow)
                for (auto& [field, value] : rows.at(0).items())
                    value = field == "ID" ? value : nlohmann::json();
            else
                rows = nlohmann::json::array();
            const std::vector<std::string> found = warnings(rules);
            const std::string expected =
                keepRow ? "settings table \"" + name +
                              "\": no row gives a field a value; the rules use their "
                              "defaults"
                        : "settings table \"" + name + "\" has no row; the rules use their defaults";
            EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const std::string& w) {
                return Contains(w, expected);
            })) << expected;
        }
    }
}

TEST(RuleTable, AnElementTypeNoKindHasOrThatContradictsItsItemIsRefused)
{
    // Every internal quantity of the sample given a subject type that is not its item's (the next
    // kind's), or none; every change given an object type no kind has; every item given a type no
    // kind has.
    const nlohmann::json sample = SampleRules();
    nlohmann::json copy = sample;
    std::map<int, int> itemTypes;
    for (const nlohmann::json& item : JsonTable(copy, "ElementQtyDict")["rows"])
        itemTypes[item["ID"].get<int>()] = item["ElementTypeID"].get<int>();
    const nlohmann::json rows = JsonTable(copy, "InternalQtyDict")["rows"];
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::string at = "table \"InternalQtyDict\", row " + std::to_string(r + 1);
        const int itemType = itemTypes.at(rows[r]["QtyID"].get<int>());
        SCOPED_TRACE(at);
        nlohmann::json rules = sample;
        JsonTable(rules, "InternalQtyDict")["rows"][r]["SubjectElementTypeID"] = itemType + 1;
        EXPECT_EQ(Refusal(rules), at + ", field \"SubjectElementTypeID\": element type " +
                                      std::to_string(itemType + 1) + " is not the type of bill item " +
                                      rows[r]["QtyID"].dump() + " (" + std::to_string(itemType) + ")");
        rules = sample;
        JsonTable(rules, "InternalQtyDict")["rows"][r].erase("SubjectElementTypeID");
        EXPECT_EQ(Refusal(rules), at + ", field \"SubjectElementTypeID\": no value");
        if (rows[r].value("ObjectElementTypeID", nlohmann::json()).is_null())
            continue;
        rules = sample;
        JsonTable(rules, "InternalQtyDict")["rows"][r]["ObjectElementTypeID"] = 9000;
        EXPECT_EQ(Refusal(rules), at + ", field \"ObjectElementTypeID\": unknown element type id 9000");
    }
    const size_t items = JsonTable(copy, "ElementQtyDict")["rows"].size();
    for (size_t r = 0; r < items; ++r) {
        nlohmann::json rules = sample;
        JsonTable(rules, "ElementQtyDict")["rows"][r]["ElementTypeID"] = -19;
        EXPECT_EQ(Refusal(rules), "table \"ElementQtyDict\", row " + std::to_string(r + 1) +
                                      ", field \"ElementTypeID\": unknown element type id -19");
    }
}

// Every item of a bill by element and code: quantity, expression and failure.
std::map<std::pair<int, std::string>, std::tuple<double, std::string, std::string>> Items(const TQTKTakeoffResult& bill)
{
    std::map<std::pair<int, std::string>, std::tuple<double, std::string, std::string>> items;
    for (const TQTKTakeoffElement& element : bill.elements)
        for (const TQTKTakeoffItem& item : element.items)
            items[{element.id, item.code.str()}] = {item.quantity, item.expression, item.failure};
    return items;
}

TEST(RuleTable, TheBillIsTheSameWhateverTheOrderOfItsItems)
{
    // Reversed (the sample: the floor area's over-height scaffold and the balcony's slab volume
    // read quantities listed after them) and shuffled.
    const auto expected = Items(SampleBill());
    std::mt19937 random(173);
    for (const bool reversed : {true, false}) {
        SCOPED_TRACE(reversed ? "reversed" : "shuffled");
        nlohmann::json rules = SampleRules();
        nlohmann::json& rows = JsonTable(rules, "ElementQtyDict")["rows"];
        if (reversed)
            std::reverse(rows.begin(), rows.end());
        else
            std::shuffle(rows.begin(), rows.end(), random);
        const TTakeoff done = Takeoff(&rules);
        EXPECT_EQ(done.result.failedCount, 0);
        const auto items = Items(done.result);
        ASSERT_EQ(items.size(), expected.size());
        for (const auto& [key, value] : expected) {
            SCOPED_TRACE(std::to_string(key.first) + " " + key.second);
            ASSERT_TRUE(items.count(key));
            EXPECT_NEAR(std::get<0>(items.at(key)), std::get<0>(value), 1e-9);
            EXPECT_EQ(std::get<1>(items.at(key)), std::get<1>(value));
        }
    }
    ExpectTakeoffItems(SampleBill(), {{2049, "CGJSJMJ", 23.1808}, {2053, "BTJ", 0.432}}, 1e-4);
}

TEST(RuleTable, ASettingTheRulesReadWithoutAValueIsNamed)
{
    // Every settings field the sample sets, left out of its row in turn: where the bill changes,
    // the take-off names the table and the field, and it names no field the table sets. Set to
    // null, the walls' over-height start is named so too.
    const auto named = [](const TQTKTakeoffResult& bill) {
        std::set<std::pair<std::string, std::string>> fields;
        for (const TQTKSettingDefault& setting : bill.settingDefaults)
            fields.emplace(setting.table, setting.field);
        return fields;
    };
    const auto sampleNamed = named(SampleBill());
    const auto sampleItems = Items(SampleBill());
    int changed = 0;
    for (const nlohmann::json& table : SampleRules()["tables"]) {
        const std::string name = table["name"];
        const auto& settings = GetSettingTables();
        if (table["rows"].empty() ||
            std::none_of(settings.begin(), settings.end(), [&](const TQTKSettingTable& s) { return s.name == name; }))
            continue;
        for (const auto& [field, value] : table["rows"][0].items()) {
            if (field == "ID" || value.is_null())
                continue;
            SCOPED_TRACE(name + " " + field);
            nlohmann::json rules = SampleRules();
            JsonTable(rules, name)["rows"][0].erase(field);
            const TTakeoff done = Takeoff(&rules);
            std::set<std::pair<std::string, std::string>> expected = sampleNamed;
            expected.emplace(name, field);
            const auto found = named(done.result);
            EXPECT_TRUE(std::includes(expected.begin(), expected.end(), found.begin(), found.end()));
            if (Items(done.result) != sampleItems) {
                ++changed;
                EXPECT_TRUE(found.count({name, field}));
            }
        }
    }
    EXPECT_GT(changed, 0);
    nlohmann::json rules = SampleRules();
    JsonTable(rules, "QTKWallCalcSettings")["rows"][0]["OverHighStartCalcHeight"] = nullptr;
    EXPECT_TRUE(named(Takeoff(&rules).result).count({"QTKWallCalcSettings", "OverHighStartCalcHeight"}));
}

TEST(RuleTable, AUnitIsReadWithoutItsBlanksAndAnItemWithoutOneIsRefused)
{
    // The walls' volume (the first item) in "m3 ", "m³" and "\u3000m3" is billed in cubic metres
    // as in the sample, not in mm3 as a count would be; without a unit it is refused.
    const TQTKTakeoffItem* volume = FindTakeoffItem(SampleBill(), 1014, "TJ");
    ASSERT_NE(volume, nullptr);
    for (const char* unit : {"m3 ", "m\u00b3", "\u3000m3", " M3\t"}) {
        SCOPED_TRACE(unit);
        nlohmann::json rules = SampleRules();
        JsonTable(rules, "ElementQtyDict")["rows"][0]["Unit"] = unit;
        ExpectTakeoffItems(Takeoff(&rules).result, {{1014, "TJ", volume->quantity}});
    }
    for (const nlohmann::json& unit : {nlohmann::json(""), nlohmann::json(" "), nlohmann::json()}) {
        nlohmann::json rules = SampleRules();
        JsonTable(rules, "ElementQtyDict")["rows"][0]["Unit"] = unit;
        EXPECT_EQ(Refusal(rules), "table \"ElementQtyDict\", row 1, field \"Unit\": no value");
    }
}

TEST(RuleTable, AnItemThatReadsWhatNoItemComputesFailsNamingIt)
{
    // The floor area's over-height scaffold billed without its building area.
    nlohmann::json rules = SampleRules();
    const auto drop = [&](const char* table, const char* field, int id) {
        nlohmann::json& rows = JsonTable(rules, table)["rows"];
        rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const nlohmann::json& r) { return r[field] == id; }),
                   rows.end());
    };
    drop("ElementQtyDict", "ID", 5801);
    for (const int internal : {58010, 58011}) {
        drop("InternalQtyDict", "ID", internal);
        drop("InternalQtyCalcRule", "InternalQtyID", internal);
    }
    const TTakeoff done = Takeoff(&rules);
    const auto items = Items(done.result);
    ASSERT_TRUE(items.count({2049, "CGJSJMJ"}));
    EXPECT_TRUE(Contains(std::get<2>(items.at({2049, "CGJSJMJ"})),
                         "it reads the building area of floor area 2049, which no item of the floor area has measured "
                         "before it"))
        << std::get<2>(items.at({2049, "CGJSJMJ"}));
}

TEST(RuleTable, ADivisionByZeroWhileMatchingFailsTheItemNamingTheRow)
{
    // The outer walls' scaffold row divides by 0: each wall's item fails naming the row (the row
    // decides for every wall); the inner walls' scaffold is billed as in the sample.
    nlohmann::json rules = SampleRules();
    const std::string row = SetOuterScaffoldMatch(rules, "InnerOuterFlag / 0 > 1");
    const TTakeoff done = Takeoff(&rules);
    int walls = 0;
    for (const TQTKTakeoffElement& element : done.result.elements) {
        walls += element.type == 0;
        for (const TQTKTakeoffItem& item : element.items) {
            if (item.failure.empty())
                continue;
            SCOPED_TRACE(std::to_string(element.id) + " " + item.code.str());
            EXPECT_EQ(item.code, "WJSJCD");
            EXPECT_TRUE(Contains(item.failure, "table \"InternalQtyCalcRule\", row " + row +
                                                   ", field \"SubjectMatchExpr\": the expression \"InnerOuterFlag / "
                                                   "0 > 1\" divides by 0 at position 16"))
                << item.failure;
        }
    }
    EXPECT_EQ(done.result.failedCount, walls);  // every wall, where the row decides
    for (const auto& [key, value] : Items(SampleBill()))
        if (key.second == "NJSJCD")
            ExpectTakeoffItems(done.result, {{key.first, "NJSJCD", std::get<0>(value)}});
}

TEST(RuleTable, AMaterialIsMatchedTrimmedAndOneNoExpressionNamesIsNamed)
{
    // Wall 1019's "混凝土" with a trailing space, a NUL or an ideographic space is billed as the
    // sample bills it; as "C30混凝土" it is named once, with its wall.
    const nlohmann::json sample = ReadJson(CRoot / "examples/building.json");
    const auto withMaterial = [&](const std::string& material) {
        nlohmann::json model = sample;
        for (nlohmann::json& element : model["elements"])
            if (element["id"] == 1019)
                element["props"]["Material"] = material;
        return model;
    };
    const TQTKTakeoffItem* formwork = FindTakeoffItem(SampleBill(), 1019, "MBMJ");
    ASSERT_NE(formwork, nullptr);
    for (const std::string& material :
         {std::string("混凝土 "), std::string("混凝土\0", 10), std::string("\u3000混凝土")}) {
        const nlohmann::json model = withMaterial(material);
        const TTakeoff done = Takeoff(nullptr, &model);
        ExpectTakeoffItems(done.result, {{1019, "MBMJ", formwork->quantity}});
    }
    const nlohmann::json model = withMaterial("C30混凝土");
    const TTakeoff done = Takeoff(nullptr, &model);
    EXPECT_EQ(FindTakeoffItem(done.result, 1019, "MBMJ"), nullptr);
    const auto named = std::count_if(done.messages.begin(), done.messages.end(),
                                     [](const std::string& m) { return Contains(m, "material \"C30混凝土\""); });
    EXPECT_EQ(named, 1);
    EXPECT_TRUE(std::any_of(done.messages.begin(), done.messages.end(), [](const std::string& m) {
        return Contains(m,
                        "warning: material \"C30混凝土\": no match expression of wall names it (they name "
                        "\"混凝土\"), so the items matched on the material are not billed for 1 element (1019)");
    }));
}

TEST(RuleTable, APropertyAMatchExpressionReadsAsEmptyIsNamedWithItsElement)
{
    // The brick mould's volume of strip foundation unit 3601 matches "BrickMoldThickness > 0", and
    // trench side 3152's formwork its "Type": left out (or null), the item is not billed and the
    // take-off names the element and the field. The sample names none.
    const nlohmann::json sample = ReadJson(CRoot / "examples/building.json");
    for (const auto& [id, prop, code] : {std::tuple{3601, "BrickMoldThickness", "ZTMTJ"}, {3152, "Type", "MBMJ"}})
        for (const bool asNull : {false, true}) {
            SCOPED_TRACE(std::string(prop) + (asNull ? " null" : " absent"));
            ASSERT_NE(FindTakeoffItem(SampleBill(), id, code), nullptr);
            const nlohmann::json model = WithoutProp(sample, id, prop, asNull);
            const TTakeoff done = Takeoff(nullptr, &model);
            EXPECT_EQ(FindTakeoffItem(done.result, id, code), nullptr);
            const std::string expected = "element " + std::to_string(id) + " (" +
                                         GetElementTypeName(id == 3601 ? 81 : 84) + "), field \"props." + prop +
                                         "\" has no value: the match expressions that read it read it as empty";
            EXPECT_EQ(std::count(done.messages.begin(), done.messages.end(), expected), 1) << expected;
        }
    // (Its finishes without "Material" are named with a stated default: the post-cast strip asks
    // whether they are cast in place.)
    for (const std::string& message : Takeoff().messages)
        EXPECT_FALSE(Contains(message, "read it as empty")) << message;
}

TEST(RuleTable, ALayerHeightThatWouldPassTheLayerCapFailsNamingIt)
{
    // The walls' over-height by layers of 1e-9 m: wall 2042's over-height volume fails naming the
    // setting; so does every wall over height, and nothing else.
    nlohmann::json rules = SampleRules();
    nlohmann::json& row = JsonTable(rules, "QTKWallCalcSettings")["rows"][0];
    row["OverHighCriticalHeight"] = 0;
    row["OverHighPartitionHeight"] = 1e-9;
    row["OverHighPartitionMethod"] = 3;
    const TTakeoff done = Takeoff(&rules);
    const auto items = Items(done.result);
    ASSERT_TRUE(items.count({2042, "CGTJ"}));
    EXPECT_TRUE(Contains(std::get<2>(items.at({2042, "CGTJ"})),
                         "settings table \"QTKWallCalcSettings\", field \"OverHighPartitionHeight\": 1E-9 m makes"))
        << std::get<2>(items.at({2042, "CGTJ"}));
    EXPECT_GT(done.result.failedCount, 0);
}

// No item is billed below nothing. Every change of the sample taken three times, its additions turned
// into deductions: an item whose changes now take more than it has fails naming them, and no item
// is billed below nothing.
TEST(RuleTable, ChangesThatTakeMoreThanAnItemHasFailIt)
{
    nlohmann::json rules = SampleRules();
    nlohmann::json& dict = JsonTable(rules, "InternalQtyDict")["rows"];
    nlohmann::json& calc = JsonTable(rules, "InternalQtyCalcRule")["rows"];
    int nextId = 900000;
    for (size_t r = 0, end = dict.size(); r < end; ++r) {
        if (dict[r].value("ObjectElementTypeID", nlohmann::json()).is_null())
            continue;
        dict[r]["Sign"] = -1;
        const int id = dict[r]["ID"];
        for (int copy = 0; copy < 2; ++copy) {
            nlohmann::json again = dict[r];
            again["ID"] = ++nextId;
            dict.push_back(again);
            for (size_t c = 0, calcEnd = calc.size(); c < calcEnd; ++c)
                if (calc[c]["InternalQtyID"] == id) {
                    nlohmann::json rule = calc[c];
                    rule["ID"] = nextId * 10 + copy;
                    rule["InternalQtyID"] = nextId;
                    calc.push_back(rule);
                }
        }
    }
    const TTakeoff done = Takeoff(&rules);
    int failedByChanges = 0;
    for (const TQTKTakeoffElement& element : done.result.elements)
        for (const TQTKTakeoffItem& item : element.items) {
            SCOPED_TRACE(std::to_string(element.id) + " " + item.code.str());
            if (!item.failure.empty()) {
                failedByChanges += Contains(item.failure, ", net quantity: the changes take ") &&
                                   Contains(item.failure, " from an original quantity of ");
                continue;
            }
            EXPECT_GE(item.quantity, 0.0);
        }
    EXPECT_GT(failedByChanges, 0);
}

}  // namespace
