// The block length rules of a skirting: its tiled length, its deductions and
// additions.
#pragma once

#include "Calculator/Strategies/FinishStrategies/QTKSkirtRules.h"

class TStrategyRegistry;

// The length is returned in mm as the calculator holds it, with no height factor.
class TQTKSkirtBlockOriginalLength final
    : public TQTKSkirtUnitRule<TQTKSkirtOriginalLengthRule, TQTKSkirtUnit::BlockLength> {};

class TQTKSkirtBlockLengthDeductPointEntByFact final
    : public TQTKSkirtUnitRule<TQTKSkirtPointEntByFactRule, TQTKSkirtUnit::BlockLength> {};

class TQTKSkirtBlockAddPierSideLength final
    : public TQTKSkirtUnitRule<TQTKSkirtPierSideRule, TQTKSkirtUnit::BlockLength> {};

// Left open to derivation because the column-out wall rule below is built on it.
class TQTKSkirtBlockAddColumnOutLength : public TQTKSkirtUnitRule<TQTKSkirtColumnOutRule, TQTKSkirtUnit::BlockLength> {
};

// Block units measure the opening along the skirting's calculation line.
class TQTKSkirtBlockLengthDeductHole final : public TQTKSkirtUnitRule<TQTKSkirtHoleRule, TQTKSkirtUnit::BlockLength> {};

class TQTKSkirtBlockAddHoleSideLength final
    : public TQTKSkirtUnitRule<TQTKSkirtHoleSideRule, TQTKSkirtUnit::BlockLength> {};

// Two jambs on the line and a "Depth" of 120 give 240 mm.
class TQTKSkirtBlockAddAlcoveSideLength final
    : public TQTKSkirtUnitRule<TQTKSkirtAlcoveSideRule, TQTKSkirtUnit::BlockLength> {};

// Takes its unit from its base, so it reads the lengths that base stored.
class TQTKSkirtColumnOutWallBlockLength final : public TQTKSkirtColumnOutWallRule<TQTKSkirtBlockAddColumnOutLength> {};

void RegisterSkirtBlockLengthRules(TStrategyRegistry& registry);
