// The plastering length rules of a skirting: its plastered length, its
// deductions and additions.
#pragma once

#include "Calculator/Strategies/FinishStrategies/QTKSkirtRules.h"

class TStrategyRegistry;

// Returned in mm with no height factor; a deduction run earlier makes it smaller.
class TQTKSkirtPlasteringLengthOriginalLength final
    : public TQTKSkirtUnitRule<TQTKSkirtOriginalLengthRule, TQTKSkirtUnit::PlasteringLength> {};

class TQTKSkirtPlasteringLengthDeductPointEntByFact final
    : public TQTKSkirtUnitRule<TQTKSkirtPointEntByFactRule, TQTKSkirtUnit::PlasteringLength> {};

class TQTKSkirtPlasteringLengthAddPierSideLength final
    : public TQTKSkirtUnitRule<TQTKSkirtPierSideRule, TQTKSkirtUnit::PlasteringLength> {};

// Left open to derivation because the column-out wall rule below is built on it.
class TQTKSkirtPlasteringLengthAddColumnOutLength
    : public TQTKSkirtUnitRule<TQTKSkirtColumnOutRule, TQTKSkirtUnit::PlasteringLength> {};

// Measured along the attach face line, unlike the block length rule.
class TQTKSkirtPlasteringLengthDeductHole final
    : public TQTKSkirtUnitRule<TQTKSkirtHoleRule, TQTKSkirtUnit::PlasteringLength> {};

// The result is a length in mm, since this unit applies no "Height".
class TQTKSkirtPlasteringLengthAddHoleSideArea final
    : public TQTKSkirtUnitRule<TQTKSkirtHoleSideRule, TQTKSkirtUnit::PlasteringLength> {};

class TQTKSkirtPlasteringLengthAddAlcoveSideLength final
    : public TQTKSkirtUnitRule<TQTKSkirtAlcoveSideRule, TQTKSkirtUnit::PlasteringLength> {};

// Reads the store of its own unit, so a value kept by the block rules is not picked up here.
class TQTKSkirtColumnOutWallPlasteringLength final
    : public TQTKSkirtColumnOutWallRule<TQTKSkirtPlasteringLengthAddColumnOutLength> {};

void RegisterSkirtPlasteringLengthRules(TStrategyRegistry& registry);
