// The block area rules of a skirting: its tiled area's deductions and additions
// (no original rule: the area item reads the skirting's calculator).
#pragma once

#include "Calculator/Strategies/FinishStrategies/QTKSkirtRules.h"

class TStrategyRegistry;

class TQTKSkirtBlockAreaDeductPointEntByFact final
    : public TQTKSkirtUnitRule<TQTKSkirtPointEntByFactRule, TQTKSkirtUnit::BlockArea> {};

class TQTKSkirtBlockAddPierSideArea final : public TQTKSkirtUnitRule<TQTKSkirtPierSideRule, TQTKSkirtUnit::BlockArea> {
};

class TQTKSkirtBlockAddColumnOutArea : public TQTKSkirtUnitRule<TQTKSkirtColumnOutRule, TQTKSkirtUnit::BlockArea> {};

class TQTKSkirtBlockAeaDeductHole final : public TQTKSkirtUnitRule<TQTKSkirtHoleRule, TQTKSkirtUnit::BlockArea> {};

class TQTKSkirtBlockAddHoleSideArea final : public TQTKSkirtUnitRule<TQTKSkirtHoleSideRule, TQTKSkirtUnit::BlockArea> {
};

class TQTKSkirtBlockAddAlcoveSideArea final
    : public TQTKSkirtUnitRule<TQTKSkirtAlcoveSideRule, TQTKSkirtUnit::BlockArea> {};

class TQTKSkirtColumnOutWallBlockArea final : public TQTKSkirtColumnOutWallRule<TQTKSkirtBlockAddColumnOutArea> {};

void RegisterSkirtBlockAreaRules(TStrategyRegistry& registry);
