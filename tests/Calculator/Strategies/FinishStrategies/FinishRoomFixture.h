// The room fixture of the finish tests (tests/fixtures/finish/room.json: a
// 6000 x 4500 room of 240 walls with wall-face finishes, skirtings, a floor
// and a ceiling) with further elements appended to its "elements".
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKWallAttachCalcEDOIntf.h"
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

// Runs the rule on the subject (no object) with the building's databases.
inline double RunFinishRule(const char* rule, const TTestBuilding& building, int subject)
{
    const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule));
    return strategy->Calculate(RecordRef(building.Record(subject)), RecordRef(), building.Business(),
                               building.RuleSet());
}

// The element object of a wall-face finish or dado.
inline Ref<IQTKWallAttachCalcEDO> WallAttachFinish(const TTestBuilding& building, int id)
{
    return RefCast<IQTKWallAttachCalcEDO>(GetCalcEDO(building.Record(id), true));
}
