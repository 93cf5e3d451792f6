// Dormers (type 11 drawn from a parametric drawing, in a sloped roof slab):
// for the shapes 174 and 178 every quantity is a formula over the drawing's
// parameters, with the roof slab's thickness BH and slope PDXS; for the
// other shapes it is the sum of a quantity item over one sub-element.
// Two finish areas add a term of their own on top. A dormer not drawn from
// a parametric drawing measures 0. Volumes mm³, areas mm², lengths mm.
#pragma once

#include <string_view>

#include "Calculator/Common/QTKCalcStrategy.h"
#include "Calculator/Strategies/Common/QTKParamElementRules.h"

class IQTKDormerWinCalcEDO;
class TStrategyRegistry;

// The arched front's line on the sloped roof, summed over 16 chords on each half.
std::string_view DormerChordSum();

// The formula of the shape, or the sum of one quantity item over a
// sub-element times a factor (m to mm); then the extra term. The base sums
// the empty code of sub-element -1, which no drawing has: 0.
class TQTKDormerCalcStrategy : public TQTKParamElementRule {
protected:
    double Measure(const RecordRef& subject) override;
    virtual bool HasExtraTerm() const { return false; }

private:
    double CalcDormerFormula(IQTKDormerWinCalcEDO& dormer) const;
    double GetDormerExtraTerm(IQTKDormerWinCalcEDO& dormer) const;
};

#define QTK_DORMER_RULE(Class, Code, Id, Factor, Extra)                    \
    class Class final : public TQTKDormerCalcStrategy {                    \
    protected:                                                             \
        QTK_PARAM_SUM_ANSWERS(Code, Factor, Id)                            \
        std::string_view GetFormulaKey() const override { return #Class; } \
        bool HasExtraTerm() const override { return Extra; }               \
    }

QTK_DORMER_RULE(TQTKDormerFrontWallVol, "TJ", 1, 1'000'000'000.0, false);
QTK_DORMER_RULE(TQTKDormerSideWallVol, "TJ", 2, 1'000'000'000.0, false);
QTK_DORMER_RULE(TQTKDormerTopSlabVol, "TJ", 0, 1'000'000'000.0, false);
QTK_DORMER_RULE(TQTKDormerFrontWallFormBoard, "MBMJ", 1, 1'000'000.0, false);
QTK_DORMER_RULE(TQTKDormerSideWallFormBoard, "MBMJ", 2, 1'000'000.0, false);
QTK_DORMER_RULE(TQTKDormerTopSlabFormBoard, "MBMJ", 0, 1'000'000.0, false);
QTK_DORMER_RULE(TQTKDormerTopSlabSideFormBoard, "CMBMJ", 0, 1'000'000.0, false);
QTK_DORMER_RULE(TQTKDormerTopSlabInnerFinishArea, "TPMHMJ", 5, 1'000'000.0, false);
QTK_DORMER_RULE(TQTKDormerTopSlabOutFinishArea, "TPMHMJ", 8, 1'000'000.0, false);
QTK_DORMER_RULE(TQTKDormerWindowArea, "DKMJ", 6, 1'000'000.0, false);
QTK_DORMER_RULE(TQTKDormerSlabHoleArea, "MJ", 7, 1'000'000.0, false);
QTK_DORMER_RULE(TQTKDormerSlabHolePerimeter, "ZC", 7, 1000.0, false);
QTK_DORMER_RULE(TQTKDormerFrontWallInnerFinishArea, "QMMHMJ", 3, 1'000'000.0, true);
QTK_DORMER_RULE(TQTKDormerFrontWallOutFinishArea, "QMMHMJ", 4, 1'000'000.0, false);
QTK_DORMER_RULE(TQTKDormerSideWallInnerFinishArea, "QMMHMJ", 9, 1'000'000.0, true);
QTK_DORMER_RULE(TQTKDormerSideWallOutFinishArea, "QMMHMJ", 10, 1'000'000.0, false);
QTK_DORMER_RULE(TQTKDormerTopSlabArea, "MJ", 0, 1'000'000.0, false);
QTK_DORMER_RULE(TQTKDormerFrontWallArea, "MJ", 1, 1'000'000.0, false);
QTK_DORMER_RULE(TQTKDormerSideWallArea, "MJ", 2, 1'000'000.0, false);

#undef QTK_DORMER_RULE

// The roof slope: the tangent of the dormer's "SlabAngle" (degrees).
class TQTKDormerSlabSlop final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

void RegisterDormerRules(TStrategyRegistry& registry);
