// The first floor of the sample building (examples/building.json) repeated
// storey over storey, 3300 apart, keeping the element types asked for: the
// model text of a tall building for the benchmarks.
#pragma once

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

// Reads the sample model, replaces its floors with generated ones and copies the kept first-floor
// elements once per storey. Each copy gets shifted ids, links and elevations, so the storeys don't
// collide. The project entry is carried over as it is, and the result is returned as JSON text. A
// file that can't be opened or parsed ends in a parse exception.
inline std::string RepeatedSampleFloor(const std::string& examplesDir, int storeys, const std::set<int>& kept)
{
    constexpr double CStoreyHeight = 3300;
    std::ifstream in(examplesDir + "/building.json");
    const nlohmann::json sample = nlohmann::json::parse(in);
    nlohmann::json model = {
        {"project", sample["project"]},
        {"floors", nlohmann::json::array()},
        {"databases", nlohmann::json::array({{{"name", "Business"}, {"tables", nlohmann::json::array()}},
                                             {{"name", "NormCalcRule"}, {"tables", nlohmann::json::array()}}})},
        {"elements", nlohmann::json::array()}};
    for (int s = 0; s < storeys; ++s) {
        std::string name = "F";
        name += std::to_string(s + 1);
        model["floors"].push_back({{"ID", s + 1},
                                   {"Name", name},
                                   {"FloorNo", s + 1},
                                   {"StructuralElevation", s * CStoreyHeight / 1000},
                                   {"Height", CStoreyHeight / 1000},
                                   {"StartFloorNo", s + 1}});
        // Iterates by value: the edits below touch a copy, so the next storey starts again from
        // the unshifted sample element.
        for (nlohmann::json element : sample["elements"]) {
            if (element.value("floor", 0) != 1 || !kept.count(element["type"].get<int>()))
                continue;
            // Element 7 becomes 100007 on the first storey and 200007 on the second. Ids stay
            // unique as long as the sample's are below 100000, and links take the same offset to
            // stay within their storey.
            const int offset = (s + 1) * 100000;
            element["id"] = element["id"].get<int>() + offset;
            element["floor"] = s + 1;
            for (const char* key : {"parent", "owner"})
                if (element.contains(key))
                    element[key] = element[key].get<int>() + offset;
            if (element["props"].contains("EDOPID"))
                element["props"]["EDOPID"] = element["props"]["EDOPID"].get<int>() + offset;
            // Elevations here are in millimetres, while the floor entries above are in metres.
            // Values that aren't numbers are kept unshifted.
            for (const char* key : {"BottomElev", "TopElev"})
                if (element["props"].contains(key) && element["props"][key].is_number())
                    element["props"][key] = element["props"][key].get<double>() + s * CStoreyHeight;
            model["elements"].push_back(element);
        }
    }
    return model.dump();
}
