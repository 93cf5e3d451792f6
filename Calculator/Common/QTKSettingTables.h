// The settings tables the rules read, each with its fields and whether the
// rules read its first row only (QTKSettingTables.cpp, a line a table), and
// the check of a rule set against them: a table, field, row or database that
// no rule reads is named before anything is measured (docs/rule-tables.md).
// What only goes unread is a warning; what would leave a rule on a default the
// user did not choose (a misspelt table or field whose right name is then
// missing, a value in a second row where the first has none) is an error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class IRDXDatabase;
class IRDXModel;

// A field of a settings table; a detail field (a nested list of rows) has its
// own fields.
struct TQTKSettingField {
    std::string_view name;
    std::vector<std::string_view> detail;
};

struct TQTKSettingTable {
    std::string_view name;
    // The rules read the first row only; a detail list is read whole.
    bool oneRow = true;
    std::vector<TQTKSettingField> fields;
};

// Every settings table a rule reads.
const std::vector<TQTKSettingTable>& GetSettingTables();

struct TQTKRuleSetFinding {
    bool error = false;
    std::string message;
};

// The tables of a rule set that no rule reads, their unknown fields, their
// rows past the first and the model's databases no rule reads, in the order
// of the database and its tables. The rule set's own tables besides the
// settings ("ElementTypeDict", "CalcRule", "<Code>_GEO", ...) are known.
std::vector<TQTKRuleSetFinding> CheckRuleSetTables(const IRDXDatabase& ruleSet);
std::vector<TQTKRuleSetFinding> CheckModelDatabases(const IRDXModel& model);

// Both checks on a model and the rule set attached to it (and on the model's
// "BQCalcRule" when it has one): raises std::runtime_error with the first
// error's message; returns the warnings' messages.
std::vector<std::string> FindUnreadRuleTables(const IRDXModel& model, const IRDXDatabase& ruleSet);

// Optimal string alignment distance, without regard to case: the number of
// letters put in, left out, changed or swapped with the next.
int SpellingDistance(std::string_view a, std::string_view b);
