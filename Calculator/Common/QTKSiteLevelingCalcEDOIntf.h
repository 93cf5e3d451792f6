// Element-object interface of site levellings.
#pragma once

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// Site levelling (type 60): site levelling rules.
class IQTKSiteLevelingCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // The first ring of the outline grown outward by 2000 mm (further rings
    // as they are); empty when the ring cannot be grown. Made once, owned by
    // the object.
    virtual const TVRMMultiPolygon2d* GetExtendTwoMeterPolygon() = 0;
};
