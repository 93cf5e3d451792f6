// Element-object interface of lintels.
#pragma once

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// Lintel (type 12): lintel rules and the outline routines (its section).
class IQTKLintelCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // Over a copy of the lintel's solid, built once (owned by the object).
    virtual TQTKSolidCalc3d* GetVolumeCalc() = 0;
    // Side (end) faces less the walls it rests on, appended to the formwork shell; the area.
    virtual double CalcSideFormboardArea() = 0;
    virtual double CalcEndFormboardArea() = 0;
    // Over the formwork shell filled so far, which it takes over; built once.
    virtual TQTKShellCalc3d* GetFormboardShellCalc() = 0;
    // Over the bottom (and arch top) faces less the supports, openings kept; built once.
    virtual TQTKShellCalc3d* GetBottomShellCalc() = 0;
    // The lintel's section polygon (x across the lintel, y up), built once
    // (owned by the object).
    virtual const TVRMMultiPolygon2d* GetPlanPolygon() = 0;
    // Sideways offset of an alcove's lintel from Wall's axis; 0 over any other opening.
    virtual double GetAlcoveOffset(IRDXRecord* wall) = 0;
    // The plan line the lintel is calculated along (owned by the object; nil when it has none).
    virtual const TVRMCustomLine2d* GetCalcLine() = 0;
    // The lintel's outline in a wall's elevation plane (x along the wall line, y elevation); nil when it has none.
    virtual Ref<IQTKSectionPoly> CalcProjectionOnWall(IRDXRecord* wall) = 0;
};
