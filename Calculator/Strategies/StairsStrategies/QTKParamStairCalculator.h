// Parametric stairs: quantities summed over the drawing's flights (sub-elements
// 0 to 2), landing slabs (3, 4) and beams (5 to 7), and lengths and areas
// from a formula over the drawing's parameters chosen by its type (255, 257
// to 262; for a type without a formula the item fails, naming the drawing). A stair not drawn from a
// parametric drawing measures 0. Volumes mm³, areas mm², lengths mm.
#pragma once

#include <span>

#include "Calculator/Strategies/Common/QTKParamElementRules.h"

class IQTKStairCalculator;
class TStrategyRegistry;

// The sum of one quantity item over sub-elements, times a factor (m to mm).
// The base names no sub-element of its own and measures 0.
class TQTKParamStairBaseOneQty : public TQTKParamElementRule {};

QTK_PARAM_SUM_RULE(TQTKParamStairFlightVol, TQTKParamStairBaseOneQty, "TJ", 1'000'000'000.0, 0, 1, 2);
QTK_PARAM_SUM_RULE(TQTKParamStairSlabVol, TQTKParamStairBaseOneQty, "TJ", 1'000'000'000.0, 3, 4);
QTK_PARAM_SUM_RULE(TQTKParamStairBeamVol, TQTKParamStairBaseOneQty, "TJ", 1'000'000'000.0, 5, 6, 7);
QTK_PARAM_SUM_RULE(TQTKParamStairFlightBottomArea, TQTKParamStairBaseOneQty, "DBMJ", 1'000'000.0, 0, 1, 2);
QTK_PARAM_SUM_RULE(TQTKParamStairFlightSideArea, TQTKParamStairBaseOneQty, "CMMJ", 1'000'000.0, 0, 1, 2);
QTK_PARAM_SUM_RULE(TQTKParamStairFlightVerticalStepArea, TQTKParamStairBaseOneQty, "TBLMMJ", 1'000'000.0, 0, 1, 2);
QTK_PARAM_SUM_RULE(TQTKParamStairFlightPlaneStepArea, TQTKParamStairBaseOneQty, "TBPMMJ", 1'000'000.0, 0, 1, 2);
QTK_PARAM_SUM_RULE(TQTKParamStairSlabFormboardArea, TQTKParamStairBaseOneQty, "MBMJ", 1'000'000.0, 3, 4);
QTK_PARAM_SUM_RULE(TQTKParamStairBeam1FormboardArea, TQTKParamStairBaseOneQty, "MBMJ", 1'000'000.0, 5);
QTK_PARAM_SUM_RULE(TQTKParamStairBeam2FormboardArea, TQTKParamStairBaseOneQty, "MBMJ", 1'000'000.0, 6);
QTK_PARAM_SUM_RULE(TQTKParamStairBeam3FormboardArea, TQTKParamStairBaseOneQty, "MBMJ", 1'000'000.0, 7);

// The rule's formula for the drawing's type, evaluated with its expression.
class TQTKParamStairFormulaRule : public TQTKParamTypeFormulaRule<IQTKStairCalculator> {
protected:
    std::span<const TQTKParamFormula> GetFormulas() const override;
};

QTK_PARAM_FORMULA_RULE(TQTKParamStairBeam1PlasteringArea, TQTKParamStairFormulaRule);
QTK_PARAM_FORMULA_RULE(TQTKParamStairBeam2PlasteringArea, TQTKParamStairFormulaRule);
QTK_PARAM_FORMULA_RULE(TQTKParamStairSkirtLength, TQTKParamStairFormulaRule);
QTK_PARAM_FORMULA_RULE(TQTKParamStairHandrailLength, TQTKParamStairFormulaRule);
QTK_PARAM_FORMULA_RULE(TQTKParamStairSkidproofLength, TQTKParamStairFormulaRule);
QTK_PARAM_FORMULA_RULE(TQTKParamStairParapetLength, TQTKParamStairFormulaRule);
QTK_PARAM_FORMULA_RULE(TQTKParamStairSlabPlasteringArea, TQTKParamStairFormulaRule);
QTK_PARAM_FORMULA_RULE(TQTKParamStairSkirtSlopeArea, TQTKParamStairFormulaRule);

void RegisterParamStairRules(TStrategyRegistry& registry);
