// Element-object interface of dormer windows.
#pragma once

#include <string_view>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// Dormer window (type 11): dormer rules.
class IQTKDormerWinCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // The dormer is parametric with one of the shapes its rules know (174, 178).
    virtual bool IsSupportedShape() = 0;
    // The id of its parametric shape; -1 when it is not parametric.
    virtual int GetShapeId() = 0;
    // A formula over the shape's parameters, never negative; "BH" (base
    // thickness) and "PDXS" (slope tangent) are supplied when the shape lacks
    // them. 0 when the dormer is not parametric.
    virtual double CalcParamValue(std::string_view formula) = 0;
};
