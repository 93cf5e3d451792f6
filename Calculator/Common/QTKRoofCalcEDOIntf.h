// Element-object interface of roofs.
// The element keeps the calculators it builds or its rules store with shared
// ownership; a setter drops the object's reference to the previous one.
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// Roof (type 67): roof rules.
class IQTKRoofCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // The area and waterproof calculators: what the rules stored (nil
    // before); a curved roof builds each from its solid's downward faces on
    // first request.
    virtual std::shared_ptr<TQTKShellCalc3d> GetAreaShellCalc() = 0;
    virtual void SetAreaShellCalc(std::shared_ptr<TQTKShellCalc3d> calc) = 0;
    virtual std::shared_ptr<TQTKShellCalc3d> GetWaterproofShellCalc() = 0;
    virtual void SetWaterproofShellCalc(std::shared_ptr<TQTKShellCalc3d> calc) = 0;
    // The quantity id of the last quantity begun for the roof (330 area, 332 waterproof area).
    virtual int GetCurrentQtyItemID() = 0;
    // The roof's surface is curved (elevation kind 4, 5 or 6); read by ClearQtyItems.
    virtual bool IsCurvedFaceShape() = 0;
};
