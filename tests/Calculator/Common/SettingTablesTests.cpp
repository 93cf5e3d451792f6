// The settings tables the rules read (QTKSettingTables): the list is the one
// the code reads, and a rule set's slips are named: every field of every
// settings table misspelt, every table's name misspelt, a second row, a table
// or a database no rule reads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKSettingTables.h"
#include "Host/RDX/RDXJsonModel.h"
#include "Host/RDX/RDXTable.h"

namespace {

using nlohmann::json;

std::filesystem::path SourceRoot()
{
    return std::filesystem::path(QTK_SOURCE_ROOT);
}

// A model whose "NormCalcRule" holds `tables`, after the business data and
// before the databases `more`.
Ref<TRDXModel> ModelWith(const json& tables, const json& more = json::array())
{
    json databases = json::array(
        {{{"name", "Business"}, {"tables", json::array()}}, {{"name", "NormCalcRule"}, {"tables", tables}}});
    for (const json& database : more)
        databases.push_back(database);
    return LoadRDXModel(json{{"databases", databases}}, SourceRoot());
}

std::vector<TQTKRuleSetFinding> Check(const json& tables)
{
    const Ref<TRDXModel> model = ModelWith(tables);
    return CheckRuleSetTables(*model->GetDatabaseByName("NormCalcRule"));
}

std::string Listed(const std::vector<TQTKRuleSetFinding>& findings)
{
    std::string text;
    for (const TQTKRuleSetFinding& finding : findings)
        text += (finding.error ? "error: " : "warning: ") + finding.message + "\n";
    return text;
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A settings table as the catalogue lists it, every field given a value (a
// detail list one row), with `rename` applied to the field names: a field
// renamed to "" is left out.
json SettingsTable(const TQTKSettingTable& table, const std::vector<std::pair<std::string, std::string>>& rename = {})
{
    const auto nameOf = [&](std::string_view name) {
        for (const auto& [from, to] : rename)
            if (from == name)
                return to;
        return std::string(name);
    };
    json fields = json::array({{{"name", "ID"}, {"type", "integer"}}});
    json row = {{"ID", 1}};
    for (const TQTKSettingField& field : table.fields) {
        const std::string name = nameOf(field.name);
        if (name.empty())
            continue;
        if (field.detail.empty()) {
            fields.push_back({{"name", name}, {"type", "integer"}});
            row[name] = 1;
            continue;
        }
        json detailFields = json::array(), detailRow = json::object();
        for (std::string_view sub : field.detail) {
            // A list's field is renamed as "<list>.<field>".
            const std::string key = std::string(field.name) + "." + std::string(sub), subName = nameOf(key);
            const std::string given = subName == key ? std::string(sub) : subName;
            detailFields.push_back({{"name", given}, {"type", "integer"}});
            detailRow[given] = 1;
        }
        fields.push_back({{"name", name}, {"type", "detail"}, {"fields", detailFields}});
        row[name] = json::array({detailRow});
    }
    return {{"name", table.name}, {"fields", fields}, {"rows", json::array({row})}};
}

// Slips of the typist on a name: two letters swapped, a letter left out, a
// letter doubled; none the same as the name.
std::vector<std::string> Misspellings(const std::string& name)
{
    std::vector<std::string> slips;
    const size_t at = name.size() / 2;
    std::string swapped = name;
    for (size_t i = at; i + 1 < name.size(); ++i)
        if (name[i] != name[i + 1]) {
            std::swap(swapped[i], swapped[i + 1]);
            break;
        }
    slips.push_back(swapped);
    slips.push_back(name.substr(0, at) + name.substr(at + 1));
    slips.push_back(name.substr(0, at) + name[at] + name.substr(at));
    return slips;
}

// Every name the catalogue knows, in any table: a slip that is itself a known
// name is no slip.
std::set<std::string> KnownNames()
{
    std::set<std::string> names;
    for (const TQTKSettingTable& table : GetSettingTables()) {
        names.insert(std::string(table.name));
        for (const TQTKSettingField& field : table.fields) {
            names.insert(std::string(field.name));
            for (std::string_view sub : field.detail)
                names.insert(std::string(sub));
        }
    }
    return names;
}

// ---------------------------------------------------------------------------
// A rule set with a slip

TEST(SettingTables, TheCatalogueTablesAsTheyAreHaveNoFindings)
{
    json tables = json::array();
    for (const TQTKSettingTable& table : GetSettingTables())
        tables.push_back(SettingsTable(table));
    EXPECT_EQ(Listed(Check(tables)), "");
}

TEST(SettingTables, TheSampleRuleTableHasNoFindings)
{
    const Ref<TRDXDatabase> rules =
        LoadRDXDatabaseFile(SourceRoot() / "examples" / "rules" / "sample-rules.json", "NormCalcRule");
    EXPECT_EQ(Listed(CheckRuleSetTables(*rules)), "");
}

// Every field of every settings table (a detail list's fields too), each of
// its misspellings: in place of the field, the rules would read their default
// for it, so the rule set is refused naming table, row, field and the field
// meant; beside the field, the misspelt one is only read by no rule.
TEST(SettingTables, EveryMisspeltFieldOfEverySettingsTableIsNamed)
{
    const std::set<std::string> known = KnownNames();
    int variants = 0;
    for (const TQTKSettingTable& table : GetSettingTables()) {
        std::vector<std::pair<std::string, std::string>> fields;  // catalogue key, name
        for (const TQTKSettingField& field : table.fields) {
            fields.emplace_back(std::string(field.name), std::string(field.name));
            for (std::string_view sub : field.detail)
                fields.emplace_back(std::string(field.name) + "." + std::string(sub), std::string(sub));
        }
        for (const auto& [key, right] : fields) {
            const bool inList = key != right;
            const std::string where = "settings table \"" + std::string(table.name) + "\"" +
                                      (inList ? ", list \"" + key.substr(0, key.find('.')) + "\"" : "");
            for (const std::string& slip : Misspellings(right)) {
                if (known.count(slip))
                    continue;
                SCOPED_TRACE(std::string(table.name) + " " + key + " as " + slip);
                ++variants;
                const std::vector<TQTKRuleSetFinding> instead =
                    Check(json::array({SettingsTable(table, {{key, slip}})}));
                ASSERT_EQ(instead.size(), 1u) << Listed(instead);
                EXPECT_TRUE(instead[0].error) << Listed(instead);
                EXPECT_TRUE(Has(instead[0].message, where + ", row 1, field \"" + slip + "\": no rule reads it") &&
                            Has(instead[0].message, "the rules read \"" + right + "\""))
                    << instead[0].message;
                if (inList)
                    continue;  // a detail list's rows hold one field of each name
                json beside = SettingsTable(table);
                beside["fields"].push_back({{"name", slip}, {"type", "integer"}});
                beside["rows"][0][slip] = 2;
                const std::vector<TQTKRuleSetFinding> both = Check(json::array({beside}));
                ASSERT_EQ(both.size(), 1u) << Listed(both);
                EXPECT_FALSE(both[0].error) << Listed(both);
                EXPECT_EQ(both[0].message,
                          where + ", field \"" + slip + "\": no rule reads it (the rules read \"" + right + "\")");
            }
        }
    }
    EXPECT_GT(variants, 300);
}

// A field no rule reads that is like none of the table's is named; a field
// the table leaves out is the rules' default, as before.
TEST(SettingTables, AFieldLikeNoneIsNamedAndAnAbsentOneIsNot)
{
    const TQTKSettingTable& wall = GetSettingTables().front();
    json table = SettingsTable(wall, {{"AreaCalcMethod", ""}});
    table["fields"].push_back({{"name", "Remark"}, {"type", "text"}});
    table["rows"][0]["Remark"] = "checked";
    const std::vector<TQTKRuleSetFinding> findings = Check(json::array({table}));
    ASSERT_EQ(findings.size(), 1u) << Listed(findings);
    EXPECT_FALSE(findings[0].error);
    EXPECT_EQ(findings[0].message,
              "settings table \"" + std::string(wall.name) + "\", field \"Remark\": no rule reads it");
}

// Every settings table's name misspelt: without the table the rules would
// read their defaults, so the rule set is refused, naming the table meant;
// beside it, the misspelt table is only read by no rule.
TEST(SettingTables, EveryMisspeltSettingsTableIsNamed)
{
    const std::set<std::string> known = KnownNames();
    for (const TQTKSettingTable& table : GetSettingTables()) {
        for (const std::string& slip : Misspellings(std::string(table.name))) {
            if (known.count(slip))
                continue;
            SCOPED_TRACE(slip);
            json misspelt = SettingsTable(table);
            misspelt["name"] = slip;
            const std::vector<TQTKRuleSetFinding> alone = Check(json::array({misspelt}));
            ASSERT_EQ(alone.size(), 1u) << Listed(alone);
            EXPECT_TRUE(alone[0].error);
            EXPECT_EQ(alone[0].message, "table \"" + slip +
                                            "\": no rule reads it; the rules read the settings table \"" +
                                            std::string(table.name) +
                                            "\", which the rule set lacks, and would use their defaults for it");
            const std::vector<TQTKRuleSetFinding> beside = Check(json::array({SettingsTable(table), misspelt}));
            ASSERT_EQ(beside.size(), 1u) << Listed(beside);
            EXPECT_FALSE(beside[0].error);
            EXPECT_EQ(beside[0].message,
                      "table \"" + slip + "\": no rule reads it (the rules read \"" + std::string(table.name) + "\")");
        }
    }
}

// The rule set's own tables, and the field tables of the types it lists, are
// known; any other table is named.
TEST(SettingTables, TheRuleTablesAreKnownAndAnyOtherTableIsNamed)
{
    const json empty = json::array();
    const json tables = json::array({{{"name", "ElementTypeDict"},
                                      {"fields", json::array({{{"name", "ElementTypeID"}, {"type", "integer"}},
                                                              {{"name", "Code"}, {"type", "text"}}})},
                                      {"rows", json::array({{{"ElementTypeID", 0}, {"Code", "Wall"}}})}},
                                     {{"name", "Wall_GEO"}, {"fields", empty}, {"rows", empty}},
                                     {{"name", "Wall_QTK"}, {"fields", empty}, {"rows", empty}},
                                     {{"name", "Beam_GEO"}, {"fields", empty}, {"rows", empty}},
                                     {{"name", "CalcRule"}, {"fields", empty}, {"rows", empty}},
                                     {{"name", "Notes"}, {"fields", empty}, {"rows", empty}}});
    const std::vector<TQTKRuleSetFinding> findings = Check(tables);
    ASSERT_EQ(findings.size(), 2u) << Listed(findings);
    EXPECT_EQ(findings[0].message, "table \"Beam_GEO\": no rule reads it");
    EXPECT_EQ(findings[1].message, "table \"Notes\": no rule reads it");
    EXPECT_FALSE(findings[0].error || findings[1].error);
}

// The rules read a settings table's first row: a second row like it is named;
// one that gives a field the first row leaves empty refuses the rule set.
TEST(SettingTables, ASecondRowIsNamed)
{
    for (const TQTKSettingTable& table : GetSettingTables()) {
        SCOPED_TRACE(table.name);
        json twice = SettingsTable(table);
        json second = twice["rows"][0];
        second["ID"] = 2;
        twice["rows"].push_back(second);
        const std::vector<TQTKRuleSetFinding> same = Check(json::array({twice}));
        ASSERT_EQ(same.size(), 1u) << Listed(same);
        EXPECT_FALSE(same[0].error);
        EXPECT_EQ(same[0].message, "settings table \"" + std::string(table.name) +
                                       "\": rows 2 to 2 are read by no rule (the rules read the first row)");
        const std::string field(table.fields.back().name);
        twice["rows"][0].erase(field);
        const std::vector<TQTKRuleSetFinding> lost = Check(json::array({twice}));
        ASSERT_EQ(lost.size(), 1u) << Listed(lost);
        EXPECT_TRUE(lost[0].error);
        EXPECT_EQ(lost[0].message, "settings table \"" + std::string(table.name) + "\", row 2, field \"" + field +
                                       "\": the rules read the first row only, which leaves it empty");
    }
}

// A database no rule reads is named; one like a rule set the model lacks
// refuses it (a bid by bill of quantities would read its settings from
// nothing).
TEST(SettingTables, ADatabaseNoRuleReadsIsNamed)
{
    const json none = json::array();
    const Ref<TRDXModel> model = ModelWith(
        none, json::array({{{"name", "BQCalcRules"}, {"tables", none}}, {{"name", "Extra"}, {"tables", none}}}));
    const std::vector<TQTKRuleSetFinding> findings = CheckModelDatabases(*model);
    ASSERT_EQ(findings.size(), 2u) << Listed(findings);
    EXPECT_TRUE(findings[0].error);
    EXPECT_EQ(findings[0].message,
              "database \"BQCalcRules\": no rule reads it; the rules read \"BQCalcRule\", which "
              "the model lacks");
    EXPECT_FALSE(findings[1].error);
    EXPECT_EQ(findings[1].message, "database \"Extra\": no rule reads it");
    const Ref<TRDXModel> both = ModelWith(
        none, json::array({{{"name", "BQCalcRule"}, {"tables", none}}, {{"name", "BQCalcRules"}, {"tables", none}}}));
    const std::vector<TQTKRuleSetFinding> beside = CheckModelDatabases(*both);
    ASSERT_EQ(beside.size(), 1u) << Listed(beside);
    EXPECT_FALSE(beside[0].error);
    EXPECT_THROW(FindUnreadRuleTables(*model, *model->GetDatabaseByName("NormCalcRule")), std::runtime_error);
}

TEST(SettingTables, SpellingDistance)
{
    EXPECT_EQ(SpellingDistance("OverHighCriticalHieght", "OverHighCriticalHeight"), 1);
    EXPECT_EQ(SpellingDistance("abc", "ABC"), 0);
    EXPECT_EQ(SpellingDistance("abc", "ab"), 1);
    EXPECT_EQ(SpellingDistance("", "abc"), 3);
    EXPECT_EQ(SpellingDistance("kitten", "sitting"), 3);
}

// ---------------------------------------------------------------------------
// The catalogue is what the code reads

// The string literals of the rule library's and the host's sources, but the
// catalogue's own and the settings limits' (which list names, not read them).
std::set<std::string> SourceLiterals()
{
    std::set<std::string> literals;
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (const char* dir : {"Calculator", "Host"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(SourceRoot() / dir)) {
            const std::filesystem::path& path = entry.path();
            if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h") ||
                path.stem() == "QTKSettingTables" || path.stem() == "QTKSettingLimits")
                continue;
            std::ifstream file(path);
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            // Each quoted run of letters, digits and underscores ("a" "b" in
            // "a b" included: a name is never such a pair's middle).
            for (size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open + 1)) {
                size_t end = open + 1;
                while (end < text.size() && word(text[end]))
                    ++end;
                if (end > open + 1 && end < text.size() && text[end] == '"')
                    literals.insert(text.substr(open + 1, end - open - 1));
            }
        }
    }
    return literals;
}

// Each table and field of the catalogue is named in the code that reads it;
// each name in the code that reads like a settings table or a settings field
// is in the catalogue; so is each field whose values the settings limits
// check.
TEST(SettingTables, TheCatalogueIsWhatTheCodeReads)
{
    const std::set<std::string> literals = SourceLiterals();
    const std::set<std::string> known = KnownNames();
    for (const std::string& name : known)
        EXPECT_TRUE(literals.count(name)) << name << " is listed but read nowhere";
    const std::regex tableName("(QTK[A-Za-z]*|[A-Za-z]*Calc)Settings?");
    const std::regex fieldName(
        "[A-Z][A-Za-z]*(CalcMethod|CalcMethord|CalcCondition|CaclCondition|FormboardAngle|"
        "FormboardMethod|Priority|Modulus|JudgeHeight|CalcHeight|CriticalHeight|"
        "PartitionHeight|WaterProofHeight|OnHole|AutoExtendLength|GetFloorCalcSetting|"
        "DefinedThickness|ActualThickness)");
    for (const std::string& literal : literals) {
        if (std::regex_match(literal, tableName) || std::regex_match(literal, fieldName)) {
            EXPECT_TRUE(known.count(literal)) << literal << " is read but not listed";
        }
    }
    std::ifstream limits(SourceRoot() / "Calculator" / "Common" / "QTKSettingLimits.cpp");
    const std::string text((std::istreambuf_iterator<char>(limits)), std::istreambuf_iterator<char>());
    const std::regex limit("(?:Range|Choice|Angle)\\(\"(\\w+)\", \"(\\w+)\"");
    int checked = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), limit); it != std::sregex_iterator(); ++it) {
        const std::string table = (*it)[1], field = (*it)[2];
        bool listed = false;
        for (const TQTKSettingTable& t : GetSettingTables())
            for (const TQTKSettingField& f : t.fields)
                listed = listed || (t.name == table && f.name == field);
        EXPECT_TRUE(listed) << table << "." << field << " has limits but is not listed";
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

}  // namespace
