/*
 * Implements the two ways a parametric element is measured: looking up a formula by rule and
 * drawing type, and summing a quantity over sub-elements. Calculate screens out non-parametric
 * records, then hands over to the virtual Measure, which sums unless a family overrides it.
 */
#include "Calculator/Strategies/Common/QTKParamElementRules.h"

#include <stdexcept>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"

std::optional<std::string_view> FindParamFormula(std::span<const TQTKParamFormula> table, std::string_view rule,
                                                 int type)
{
    for (const TQTKParamFormula& row : table) {
        // The first matching row wins, so a later duplicate is ignored.
        if (row.type == type && row.rule == rule)
            return row.formula;
    }
    return std::nullopt;
}

std::string_view RequireParamFormula(std::span<const TQTKParamFormula> table, std::string_view rule, int type)
{
    if (const std::optional<std::string_view> formula = FindParamFormula(table, rule, type))
        return *formula;
    throw std::runtime_error("field \"param.polyID\": no formula measures drawing " + std::to_string(type));
}

// A null record, or one without a draw object, counts as not parametric.
bool IsParametricRecord(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    return drawObj && drawObj->IsParametric();
}

double SumParamSubQty(IRDXRecord* record, std::span<const int> ids, std::string_view code, double factor)
{
    if (!IsParametricRecord(record))
        return 0.0;
    double sum = 0.0;
    for (const int id : ids) {
        for (IQTKElementDrawObj* sub : GetParamSubDrawObjs(record, id)) {
            // Sub-elements without an element object are skipped. Quantities of 1.5 and 2.0 with
            // factor 1,000,000 give 3,500,000; an id listed twice is summed twice.
            if (const Ref<IQTKCalculatorEDO> edo = GetOrCreateCalcEDO(sub, true))
                sum += edo->GetQtyItem(code);
        }
    }
    return sum * factor;
}

std::span<const int> TQTKParamElementRule::GetSubElementIds() const
{
    // Static, because the returned span refers to the array after the call ends.
    static constexpr int none[] = {-1};
    return none;
}

double TQTKParamElementRule::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                       const TableSourceRef&)
{
    return IsParametricRecord(subject.get()) ? Measure(subject) : 0.0;
}

double TQTKParamElementRule::Measure(const RecordRef& subject)
{
    return SumSubQty(subject);
}

double TQTKParamElementRule::SumSubQty(const RecordRef& subject) const
{
    return SumParamSubQty(subject.get(), GetSubElementIds(), GetQtyCode(), GetQtyFactor());
}

Ref<IQTKCalculatorEDO> TQTKParamElementRule::GetParamEDO(const RecordRef& subject) const
{
    return GetCalcEDO(subject, true);
}
