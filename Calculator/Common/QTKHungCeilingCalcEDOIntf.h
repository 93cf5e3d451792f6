// Element-object interface of hung ceilings.
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// Hung ceiling (type 35): hung ceiling and ceiling finish rules, and the
// finishes and scaffolds under it. The element owns what it keeps; what is
// built on first request is built again after FreeCalcCache.
class IQTKHungCeilingCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // The face laid on its plane as item 0 of the partition wall list; built on first request.
    virtual TQTKHorizonFinishCalc* GetAreaFinishCalc() = 0;
    // Stored by the original-area rules (nil until then); a setter frees the one it replaces.
    virtual const TVRMMultiPolygon2d* GetOriginalPolygon() = 0;
    virtual void SetOriginalPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) = 0;
    // The storey's structural elevation plus the ceiling's "AboveFloorHeight" (mm).
    virtual double GetElevation() = 0;
    // The face polygon less the outlines of the walls, beams and columns
    // related to the ceiling that have a thickness; built on first request.
    virtual const TVRMMultiPolygon2d* GetNetFacePolygon() = 0;
    // The edges of the net face polygon; built on first request.
    virtual TVRMMultiPolyLinearCalc2d* GetPerimeterCalc() = 0;
    // From the ceiling up to the top of the lowest non-floor slab above that
    // covers more than 0.01 m² of it; 10000 when none does.
    virtual double GetHeightToSlabAbove() = 0;
};
