// The room fixture of the finish tests (tests/fixtures/finish/room.json: a
// 6000 x 4500 room of 240 walls with wall-face finishes, skirtings, a floor
// and a ceiling) with further elements appended to its "elements".
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "tests/Support/TestBuilding.h"

// Settings: tables of a rule set (model-file form, comma-separated) put in
// the room's "NormCalcRule" database (empty as the fixture has it).
inline std::unique_ptr<TTestBuilding> FinishRoom(const std::string& more = "", const std::string& settings = "")
{
    std::ifstream in(TTestBuilding::FixturesDir() / "finish" / "room.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string model = text.str();
    if (!more.empty())
        model.insert(model.rfind(']'), "," + more);
    if (!settings.empty()) {
        const std::string ruleSet = R"({"name": "NormCalcRule", "tables": [)";
        model.insert(model.find(ruleSet) + ruleSet.size(), settings);
    }
    return TTestBuilding::FromText(model);
}
