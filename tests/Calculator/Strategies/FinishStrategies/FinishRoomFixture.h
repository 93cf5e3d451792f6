// The room fixture of the finish tests (tests/fixtures/finish/room.json: a
// 6000 x 4500 room of 240 walls with wall-face finishes, skirtings, a floor
// and a ceiling) with further elements appended to its "elements".
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "tests/Support/TestBuilding.h"

inline std::unique_ptr<TTestBuilding> FinishRoom(const std::string& more = "")
{
    std::ifstream in(TTestBuilding::FixturesDir() / "finish" / "room.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string model = text.str();
    if (!more.empty())
        model.insert(model.rfind(']'), "," + more);
    return TTestBuilding::FromText(model);
}
