// Bay windows (types 10 and 66 drawn from a parametric drawing):
// quantities summed over the drawing's slabs, base parapet, window, wall
// opening and finish faces, and five areas from a formula over the drawing's
// parameters chosen by its type (179, 183 to 189; for a type without a
// formula the item fails, naming the drawing). An element not drawn from a parametric drawing measures 0.
// Volumes mm³, areas mm².
#pragma once

#include <span>

#include "Calculator/Strategies/Common/QTKParamElementRules.h"

class IQTKBalconyAndSwingWinCalcEDO;
class TStrategyRegistry;

// Measures nothing.
class TQTKSwingWinStrategy : public TQTKParamElementRule {
protected:
    double Measure(const RecordRef& subject) override;
};

// The sum of one quantity item over sub-elements, times a factor (m to mm).
// The base sums the empty code of sub-element -1, which no drawing has: 0.
class TQTKSwingWinGetChildValueStrategy : public TQTKSwingWinStrategy {
protected:
    double Measure(const RecordRef& subject) override;
};

QTK_PARAM_SUM_RULE(TQTKSwingWinTopSlabVol, TQTKSwingWinGetChildValueStrategy, "TJ", 1'000'000'000.0, 0);
QTK_PARAM_SUM_RULE(TQTKSwingWinBottomSlabVol, TQTKSwingWinGetChildValueStrategy, "TJ", 1'000'000'000.0, 1);
QTK_PARAM_SUM_RULE(TQTKSwingWinBaseParapetVol, TQTKSwingWinGetChildValueStrategy, "TJ", 1'000'000'000.0, 4);
QTK_PARAM_SUM_RULE(TQTKSwingWinSideSlabVol, TQTKSwingWinGetChildValueStrategy, "TJ", 1'000'000'000.0, 9, 10, 11);
QTK_PARAM_SUM_RULE(TQTKSwingWinTopSlabFormBoard, TQTKSwingWinGetChildValueStrategy, "MBMJ", 1'000'000.0, 0);
QTK_PARAM_SUM_RULE(TQTKSwingWinBottomSlabFormBoard, TQTKSwingWinGetChildValueStrategy, "MBMJ", 1'000'000.0, 1);
QTK_PARAM_SUM_RULE(TQTKSwingWinBaseParapetFormBoard, TQTKSwingWinGetChildValueStrategy, "MBMJ", 1'000'000.0, 4);
QTK_PARAM_SUM_RULE(TQTKSwingWinSideSlabFormBoard, TQTKSwingWinGetChildValueStrategy, "MBMJ", 1'000'000.0, 9, 10, 11);
QTK_PARAM_SUM_RULE(TQTKSwingWinTopSlabSideFormBoard, TQTKSwingWinGetChildValueStrategy, "CMBMJ", 1'000'000.0, 0);
QTK_PARAM_SUM_RULE(TQTKSwingWinBottomSlabSideFormBoard, TQTKSwingWinGetChildValueStrategy, "CMBMJ", 1'000'000.0, 1);
QTK_PARAM_SUM_RULE(TQTKSwingWinTopSlabInnerSideTopFinishArea, TQTKSwingWinGetChildValueStrategy, "TPMHMJ", 1'000'000.0,
                   5);
QTK_PARAM_SUM_RULE(TQTKSwingWinTopSlabOutSideTopFinishArea, TQTKSwingWinGetChildValueStrategy, "TPMHMJ", 1'000'000.0,
                   6);
QTK_PARAM_SUM_RULE(TQTKSwingWinBottomSlabInnerSideTopFinishArea, TQTKSwingWinGetChildValueStrategy, "DMJ", 1'000'000.0,
                   7);
QTK_PARAM_SUM_RULE(TQTKSwingWinBottomSlabOutSideTopFinishArea, TQTKSwingWinGetChildValueStrategy, "DMJ", 1'000'000.0,
                   8);
QTK_PARAM_SUM_RULE(TQTKSwingWinWindowArea, TQTKSwingWinGetChildValueStrategy, "DKMJ", 1'000'000.0, 2);
QTK_PARAM_SUM_RULE(TQTKSwingWinHoleArea, TQTKSwingWinGetChildValueStrategy, "DKMJ", 1'000'000.0, 3);
QTK_PARAM_SUM_RULE(TQTKSwingWinTopSlabArea, TQTKSwingWinGetChildValueStrategy, "MJ", 1'000'000.0, 0);
QTK_PARAM_SUM_RULE(TQTKSwingWinBottomSlabArea, TQTKSwingWinGetChildValueStrategy, "MJ", 1'000'000.0, 1);
QTK_PARAM_SUM_RULE(TQTKSwingWinSideSlabArea, TQTKSwingWinGetChildValueStrategy, "MJ", 1'000'000.0, 9, 10, 11);
QTK_PARAM_SUM_RULE(TQTKSwingWinSideSlabInnerFinishArea, TQTKSwingWinGetChildValueStrategy, "QMMHMJ", 1'000'000.0, 12,
                   15, 18);
QTK_PARAM_SUM_RULE(TQTKSwingWinSideSlabOutFinishArea, TQTKSwingWinGetChildValueStrategy, "QMMHMJ", 1'000'000.0, 13, 14,
                   16, 17, 19, 20);

// The rule's formula for the drawing's type, evaluated with its expression.
class TQTKSwingWinFormulaStrategy
    : public TQTKParamTypeFormulaRule<IQTKBalconyAndSwingWinCalcEDO, TQTKSwingWinStrategy> {
protected:
    std::span<const TQTKParamFormula> GetFormulas() const override;
};

QTK_PARAM_FORMULA_RULE(TQTKSwingWinAttachWallArea, TQTKSwingWinFormulaStrategy);
QTK_PARAM_FORMULA_RULE(TQTKSwingWinTopSlabTopArea, TQTKSwingWinFormulaStrategy);
QTK_PARAM_FORMULA_RULE(TQTKSwingWinBottomSlabBottomArea, TQTKSwingWinFormulaStrategy);
QTK_PARAM_FORMULA_RULE(TQTKSwingWinBottomSlabSideArea, TQTKSwingWinFormulaStrategy);
QTK_PARAM_FORMULA_RULE(TQTKSwingWinTopSlabSideArea, TQTKSwingWinFormulaStrategy);

void RegisterSwingWinRules(TStrategyRegistry& registry);
