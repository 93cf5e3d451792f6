// Parametric stairs: quantities summed over the drawing's flights (sub-elements
// 0 to 2), landing slabs (3, 4) and beams (5 to 7), and lengths and areas
// from a formula over the drawing's parameters chosen by its type (255, 257
// to 262; a type without a formula measures 0). A stair not drawn from a
// parametric drawing measures 0. Volumes mm³, areas mm², lengths mm.
#pragma once

#include <span>
#include <string_view>

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;

// The sum of one quantity item over sub-elements, times a factor (m to mm).
// The base names no sub-element of its own and measures 0.
class TQTKParamStairBaseOneQty : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual std::span<const int> GetSubElementIds() const;
    virtual std::string_view GetQtyCode() const { return {}; }
    virtual double GetQtyFactor() const { return 1'000'000.0; }
};

#define QTK_PARAM_STAIR_SUM(Class, Code, Factor, ...)                 \
    class Class final : public TQTKParamStairBaseOneQty {             \
    protected:                                                        \
        std::span<const int> GetSubElementIds() const override        \
        {                                                             \
            static constexpr int ids[] = {__VA_ARGS__};               \
            return ids;                                               \
        }                                                             \
        std::string_view GetQtyCode() const override { return Code; } \
        double GetQtyFactor() const override { return Factor; }       \
    }

QTK_PARAM_STAIR_SUM(TQTKParamStairFlightVol, "TJ", 1'000'000'000.0, 0, 1, 2);
QTK_PARAM_STAIR_SUM(TQTKParamStairSlabVol, "TJ", 1'000'000'000.0, 3, 4);
QTK_PARAM_STAIR_SUM(TQTKParamStairBeamVol, "TJ", 1'000'000'000.0, 5, 6, 7);
QTK_PARAM_STAIR_SUM(TQTKParamStairFlightBottomArea, "DBMJ", 1'000'000.0, 0, 1, 2);
QTK_PARAM_STAIR_SUM(TQTKParamStairFlightSideArea, "CMMJ", 1'000'000.0, 0, 1, 2);
QTK_PARAM_STAIR_SUM(TQTKParamStairFlightVerticalStepArea, "TBLMMJ", 1'000'000.0, 0, 1, 2);
QTK_PARAM_STAIR_SUM(TQTKParamStairFlightPlaneStepArea, "TBPMMJ", 1'000'000.0, 0, 1, 2);
QTK_PARAM_STAIR_SUM(TQTKParamStairSlabFormboardArea, "MBMJ", 1'000'000.0, 3, 4);
QTK_PARAM_STAIR_SUM(TQTKParamStairBeam1FormboardArea, "MBMJ", 1'000'000.0, 5);
QTK_PARAM_STAIR_SUM(TQTKParamStairBeam2FormboardArea, "MBMJ", 1'000'000.0, 6);
QTK_PARAM_STAIR_SUM(TQTKParamStairBeam3FormboardArea, "MBMJ", 1'000'000.0, 7);

#undef QTK_PARAM_STAIR_SUM

// The rule's formula for the drawing's type, evaluated with its expression.
class TQTKParamStairFormulaRule : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual std::string_view GetFormulaKey() const = 0;
};

#define QTK_PARAM_STAIR_FORMULA(Class)                                     \
    class Class final : public TQTKParamStairFormulaRule {                 \
    protected:                                                             \
        std::string_view GetFormulaKey() const override { return #Class; } \
    }

QTK_PARAM_STAIR_FORMULA(TQTKParamStairBeam1PlasteringArea);
QTK_PARAM_STAIR_FORMULA(TQTKParamStairBeam2PlasteringArea);
QTK_PARAM_STAIR_FORMULA(TQTKParamStairSkirtLength);
QTK_PARAM_STAIR_FORMULA(TQTKParamStairHandrailLength);
QTK_PARAM_STAIR_FORMULA(TQTKParamStairSkidproofLength);
QTK_PARAM_STAIR_FORMULA(TQTKParamStairParapetLength);
QTK_PARAM_STAIR_FORMULA(TQTKParamStairSlabPlasteringArea);
QTK_PARAM_STAIR_FORMULA(TQTKParamStairSkirtSlopeArea);

#undef QTK_PARAM_STAIR_FORMULA

void RegisterParamStairRules(TStrategyRegistry& registry);
