// Element-object interface of courtyards.
#pragma once

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// Courtyard (type 59): courtyard rules.
class IQTKCourtyardCalcEDO : public virtual IQTKCalculatorEDO {
public:
    virtual const TVRMMultiPolygon2d* GetPlanPolygon() = 0;
};
