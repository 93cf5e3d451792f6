#pragma once

#include <string>
#include <utility>
#include <vector>

// A settings table of one row ("ID" 1) with the given integer keys, in the
// model file's table form.
inline std::string IntegerSettingsTable(const std::string& table, const std::vector<std::pair<std::string, int>>& keys)
{
    std::string fields = R"({"name": "ID", "type": "integer"})", row = R"("ID": 1)";
    for (const auto& [key, value] : keys) {
        fields += R"(, {"name": ")" + key + R"(", "type": "integer"})";
        row += R"(, ")" + key + R"(": )" + std::to_string(value);
    }
    return R"({"name": ")" + table + R"(", "fields": [)" + fields + R"(], "rows": [{)" + row + "}]}";
}
