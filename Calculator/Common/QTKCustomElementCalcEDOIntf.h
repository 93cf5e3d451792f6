// Element-object interfaces of custom line, face and point elements.
// The element keeps the calculators it builds or its rules store with shared
// ownership; a setter drops the object's reference to the previous one.
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// Custom line element (type 72): custom element rules.
class IQTKCustomLineCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // The joined middle line (owned by the object).
    virtual const TVRMCustomLine2d* GetMidLine() = 0;
    // A length calculator on the middle line, made once.
    virtual std::shared_ptr<TQTKLinearCalc2d> GetLengthCalc() = 0;
    // Over a copy of the original solid, made once.
    virtual std::shared_ptr<TQTKSolidCalc3d> GetVolumeSolidCalc() = 0;
    // The joined side lines (owned by the object).
    virtual const TVRMCustomLine2d* GetLeftLine() = 0;
    virtual const TVRMCustomLine2d* GetRightLine() = 0;
};

// Custom face element (type 73): custom element rules.
class IQTKCustomFaceCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // Over the element's outline laid on its top surface, made once.
    virtual std::shared_ptr<TQTKShellCalc3d> GetAreaShellCalc() = 0;
    // Over a copy of the original solid, made once.
    virtual std::shared_ptr<TQTKSolidCalc3d> GetVolumeSolidCalc() = 0;
};

// Custom point element (type 71): custom element rules.
class IQTKCustomPointCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // Over a copy of the original solid, made once.
    virtual std::shared_ptr<TQTKSolidCalc3d> GetVolumeSolidCalc() = 0;
};
