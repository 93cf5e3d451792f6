// The settings fields whose values are a choice among methods or a range of
// sizes, each with the values it allows: one table (QTKSettingLimits.cpp), a
// line a field, so that a new setting is covered by a line. A rule set whose
// settings hold a value no rule knows is refused before anything is measured,
// rather than read as "off" or as a default (docs/rule-tables.md).
#pragma once

#include <optional>
#include <string>

class IRDXDatabase;

// The first value of the first row of a settings table in `settings` that
// its field does not allow, as "settings table "T", field "F": value V is
// not one of ..."; none when all are allowed. Tables, rows and fields that are
// absent, and null values, are not checked (the rules read their defaults).
std::optional<std::string> FindBadSettingValue(const IRDXDatabase& settings);
