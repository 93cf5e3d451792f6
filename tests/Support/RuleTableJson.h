// A rule table (or model) file as JSON, for tests that change it one table at a time.
#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

// The table of that name of a file of tables; raises when there is none.
inline nlohmann::json& JsonTable(nlohmann::json& tables, const std::string& name)
{
    for (nlohmann::json& table : tables["tables"])
        if (table["name"] == name)
            return table;
    throw std::runtime_error("no table " + name);
}

// A model file with one element's property left out, or given as null.
inline nlohmann::json WithoutProp(nlohmann::json model, int id, const std::string& prop, bool asNull)
{
    for (nlohmann::json& element : model["elements"])
        if (element["id"] == id) {
            if (asNull)
                element["props"][prop] = nullptr;
            else
                element["props"].erase(prop);
        }
    return model;
}
