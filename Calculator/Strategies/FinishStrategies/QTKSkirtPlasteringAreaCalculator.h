// The plastering area rules of a skirting: its height, its plastered area's
// deductions and additions (no original rule: the area item reads the
// skirting's calculator).
#pragma once

#include "Calculator/Strategies/FinishStrategies/QTKSkirtRules.h"

class TStrategyRegistry;

// The skirting's "Height".
class TQTKSkirtHeight final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// A covered length of 200 mm at a "Height" of 150 deducts 30000 mm².
class TQTKSkirtPlasteringAreaDeductPointEntByFact final
    : public TQTKSkirtUnitRule<TQTKSkirtPointEntByFactRule, TQTKSkirtUnit::PlasteringArea> {};

class TQTKSkirtPlasteringAreaAddPierSideArea final
    : public TQTKSkirtUnitRule<TQTKSkirtPierSideRule, TQTKSkirtUnit::PlasteringArea> {};

// Left open to derivation because the column-out wall rule below is built on it.
class TQTKSkirtPlasteringAreaAddColumnOutArea
    : public TQTKSkirtUnitRule<TQTKSkirtColumnOutRule, TQTKSkirtUnit::PlasteringArea> {};

// Measured along the attach face line; a skirting without that line deducts 0.
class TQTKSkirtPlasteringAreaDeductHole final
    : public TQTKSkirtUnitRule<TQTKSkirtHoleRule, TQTKSkirtUnit::PlasteringArea> {};

// For a ribbon opening the area comes ready from the measuring function and is not multiplied by
// "Height" here.
class TQTKSkirtPlasteringAreaAddHoleSideArea final
    : public TQTKSkirtUnitRule<TQTKSkirtHoleSideRule, TQTKSkirtUnit::PlasteringArea> {};

class TQTKSkirtPlasteringAreaAddAlcoveSideArea final
    : public TQTKSkirtUnitRule<TQTKSkirtAlcoveSideRule, TQTKSkirtUnit::PlasteringArea> {};

// The value kept for a column is already an area, so it is returned without a second
// multiplication by "Height".
class TQTKSkirtColumnOutWallPlasteringArea final
    : public TQTKSkirtColumnOutWallRule<TQTKSkirtPlasteringAreaAddColumnOutArea> {};

void RegisterSkirtPlasteringAreaRules(TStrategyRegistry& registry);
