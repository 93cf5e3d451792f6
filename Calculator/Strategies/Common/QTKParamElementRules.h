// What the rules of parametric elements (stairs, bay windows, dormers)
// share: quantities summed over the drawing's sub-elements, and formulas over
// the drawing's parameters chosen by rule and drawing type from a table.
#pragma once

#include <optional>
#include <span>
#include <string_view>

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
