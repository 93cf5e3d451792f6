// What the rules of parametric elements (stairs, bay windows, dormers)
// share: quantities summed over the drawing's sub-elements, and formulas over
// the drawing's parameters chosen by rule and drawing type from a table.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "Calculator/Common/QTKCalcStrategy.h"

class IQTKCalculatorEDO;
class IRDXRecord;

// One formula of a rule for one drawing type; "0" is a rule that measures
// nothing for that type.
struct TQTKParamFormula {
    std::string_view rule;
    int type;
    std::string_view formula;
};

// The formula of the rule for the type; none when the table has no row.
std::optional<std::string_view> FindParamFormula(std::span<const TQTKParamFormula> table, std::string_view rule,
                                                 int type);
// The rule's formula for the drawing type (the element's "polyID"); raises,
// naming the field and the value, when the table has no row for them: a
// drawing the rule does not know fails its item rather than bill 0.
std::string_view RequireParamFormula(std::span<const TQTKParamFormula> table, std::string_view rule, int type);
// The element is drawn from a parametric drawing.
bool IsParametricRecord(IRDXRecord* record);
// The sum of the quantity item Code (m, m² or m³) over the element's
// parametric sub-elements with the ids, in the order of the ids, times
// Factor; 0 for an element not drawn from a parametric drawing.
double SumParamSubQty(IRDXRecord* record, std::span<const int> ids, std::string_view code, double factor);
// The rule's formula for the type evaluated by Evaluate; 0 without a row or
// for a row "0", which is not evaluated.
template <class Evaluate>
double EvaluateParamFormula(std::span<const TQTKParamFormula> table, std::string_view rule, int type, Evaluate evaluate)
{
    const std::optional<std::string_view> formula = FindParamFormula(table, rule, type);
    return formula && *formula != "0" ? evaluate(*formula) : 0.0;
}
// The same where every drawing the rule measures has its row: a drawing
// without one raises (RequireParamFormula).
template <class Evaluate>
double EvaluateRequiredParamFormula(std::span<const TQTKParamFormula> table, std::string_view rule, int type,
                                    Evaluate evaluate)
{
    RequireParamFormula(table, rule, type);
    return EvaluateParamFormula(table, rule, type, evaluate);
}

// A rule of a parametric element (stair, bay window, dormer): an element not
// drawn from a parametric drawing measures 0; a parametric one measures what
// the family measures (Measure), by default the sum of the quantity item
// GetQtyCode over the sub-elements GetSubElementIds times GetQtyFactor (m,
// m² or m³ to mm). The base sums the empty code of sub-element -1, which no
// drawing has: 0.
class TQTKParamElementRule : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual std::span<const int> GetSubElementIds() const;
    virtual std::string_view GetQtyCode() const { return {}; }
    virtual double GetQtyFactor() const { return 1'000'000.0; }
    // The rule's row in the family's formula table; none for a sum.
    virtual std::string_view GetFormulaKey() const { return {}; }
    virtual double Measure(const RecordRef& subject);
    double SumSubQty(const RecordRef& subject) const;
    // The element's prepared element object.
    Ref<IQTKCalculatorEDO> GetParamEDO(const RecordRef& subject) const;
};

// The answers of a sum rule: the quantity item, its factor and the
// sub-elements, in the body of a registered class.
#define QTK_PARAM_SUM_ANSWERS(Code, Factor, ...)           \
    std::span<const int> GetSubElementIds() const override \
    {                                                      \
        static constexpr int ids[] = {__VA_ARGS__};        \
        return ids;                                        \
    }                                                      \
    std::string_view GetQtyCode() const override           \
    {                                                      \
        return Code;                                       \
    }                                                      \
    double GetQtyFactor() const override                   \
    {                                                      \
        return Factor;                                     \
    }

// A registered sum rule of the family whose base is Base.
#define QTK_PARAM_SUM_RULE(Class, Base, Code, Factor, ...) \
    class Class final : public Base {                      \
    protected:                                             \
        QTK_PARAM_SUM_ANSWERS(Code, Factor, __VA_ARGS__)   \
    }

// The formula rules of a family whose element object (Intf) answers its
// drawing type (GetParamPolyInfoType) and evaluates an expression over the
// drawing's parameters (CalcParamExpression, the formula's text kept for the
// bill). Every drawing type the rule measures has its row in the family's
// table (GetFormulas): a drawing without one fails the item. An element
// without the family's object measures 0.
template <class Intf, class Base = TQTKParamElementRule>
class TQTKParamTypeFormulaRule : public Base {
protected:
    double Measure(const RecordRef& subject) override;
    virtual std::span<const TQTKParamFormula> GetFormulas() const = 0;
};

template <class Intf, class Base>
double TQTKParamTypeFormulaRule<Intf, Base>::Measure(const RecordRef& subject)
{
    const Ref<Intf> element = RefCast<Intf>(this->GetParamEDO(subject));
    if (!element)
        return 0.0;
    return EvaluateRequiredParamFormula(
        GetFormulas(), this->GetFormulaKey(), element->GetParamPolyInfoType(),
        [&](std::string_view formula) { return element->CalcParamExpression(formula, true); });
}

// A registered formula rule of the family whose base is Base: its row in
// the table is its own name.
#define QTK_PARAM_FORMULA_RULE(Class, Base)                                \
    class Class final : public Base {                                      \
    protected:                                                             \
        std::string_view GetFormulaKey() const override { return #Class; } \
    }
