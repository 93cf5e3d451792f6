// Element-object interfaces of eaves and canopies.
// The element keeps the calculators it builds or its rules store with shared
// ownership; a setter drops the object's reference to the previous one.
#pragma once

#include <memory>

#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"

// Eave or canopy face (types 64 with shape 0, 65): eave and canopy rules.
class IQTKEaveAndCanopyCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // Stored by the horizontal-area rules; nil until stored. The object owns
    // what is stored and drops the polygon it replaces.
    virtual std::shared_ptr<const TVRMMultiPolygon2d> GetHorizonPolygon() = 0;
    virtual void SetHorizonPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) = 0;
};

// Eave line (type 64 with shape 1): eave rules. The face-area rules add shells
// to the three calculators; ClearQtyItems makes them afresh (empty).
class IQTKEaveLineCalcEDO : public virtual IQTKLineEntBaseCalcEDO {
public:
    virtual std::shared_ptr<TQTKShellCalc3d> GetOuterAreaCalc() = 0;
    virtual void SetOuterAreaCalc(std::shared_ptr<TQTKShellCalc3d> calc) = 0;
    virtual std::shared_ptr<TQTKShellCalc3d> GetInnerAreaShellCalc() = 0;
    virtual void SetInnerAreaShellCalc(std::shared_ptr<TQTKShellCalc3d> calc) = 0;
    virtual std::shared_ptr<TQTKShellCalc3d> GetTopAreaShellCalc() = 0;
    virtual void SetTopAreaShellCalc(std::shared_ptr<TQTKShellCalc3d> calc) = 0;
};
