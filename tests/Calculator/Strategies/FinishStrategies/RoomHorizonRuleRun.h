// Running one rule on a room floor or ceiling face of a test building, and
// the face's element object, for the room horizon rule tests.
#pragma once

#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKRoomHorizonCalcEDOIntf.h"
#include "tests/Support/TestBuilding.h"

inline double RunHorizonRule(const TTestBuilding& building, const std::string& rule, int subject, int object = 0)
{
    const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule.c_str()));
    return strategy->Calculate(RecordRef(building.Record(subject)),
                               object ? RecordRef(building.Record(object)) : RecordRef(), building.Business(),
                               building.RuleSet());
}

inline Ref<IQTKRoomHorizonCalcEDO> HorizonEdo(const TTestBuilding& building, int id)
{
    return RefCast<IQTKRoomHorizonCalcEDO>(GetCalcEDO(building.Record(id), true));
}
