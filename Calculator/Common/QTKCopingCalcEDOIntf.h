// Element-object interface of copings.
// The element keeps the calculators it builds or its rules store with shared
// ownership; a setter drops the object's reference to the previous one.
#pragma once

#include <memory>

#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"

// Coping (type 70): coping rules.
class IQTKCopingCalcEDO : public virtual IQTKHasSectionInfoWithLengthRateCalcEDO {
public:
    // Over a copy of the original solid, made once (again after FreeCalcCache).
    virtual std::shared_ptr<TQTKSolidCalc3d> GetVolumeSolidCalc() = 0;
    // The two sides, the bottom and the faces along the line (the end faces)
    // less the solids of the related copings: with the shared faces where this
    // coping gives way, without them where it does not; made once.
    virtual std::shared_ptr<TQTKShellCalc3d> GetFormboardShellCalc() = 0;
    // Stored by the out-area rules; nil until stored.
    virtual std::shared_ptr<TQTKShellCalc3d> GetOutAreaCalc() = 0;
    virtual void SetOutAreaCalc(std::shared_ptr<TQTKShellCalc3d> calc) = 0;
};
