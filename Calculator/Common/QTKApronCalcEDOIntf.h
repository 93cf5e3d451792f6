// Element-object interface of aprons.
// The element keeps the calculators it builds or its rules store with shared
// ownership; a setter drops the object's reference to the previous one.
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// Apron (type 61): apron rules. Each is made on first request (again after FreeCalcCache).
class IQTKApronCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // The apron edges that touch walls: the floor's external wall outline
    // where it lies on the apron, else the side lines of the related walls
    // along the apron's inner boundary.
    virtual std::shared_ptr<TVRMLinearCalcContr> GetTunchWallLengthCalc() = 0;
    // The edges of the net face polygon.
    virtual std::shared_ptr<TVRMMultiPolyLinearCalc2d> GetPerimeterCalc() = 0;
    // The upward faces of the apron's solid.
    virtual std::shared_ptr<TQTKShellCalc3d> GetAreaShellCalc() = 0;
    // The outline less the outlines of the related walls and insulating walls
    // that have a thickness.
    virtual std::shared_ptr<const TVRMMultiPolygon2d> GetNetFacePolygon() = 0;
};
