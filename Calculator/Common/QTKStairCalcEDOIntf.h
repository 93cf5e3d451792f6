// Element-object interfaces of stairs and their flights.
#pragma once

#include <memory>
#include <string_view>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// Stair (type 29): stair rules.
class IQTKStairCalculator : public virtual IQTKCalculatorEDO {
public:
    // Stored by the projective-area rules; nil until stored. Storing drops the previous one.
    virtual std::shared_ptr<TQTKPlanarCalc2d> GetProjectiveAreaCalc() = 0;
    virtual void SetProjectiveAreaCalc(std::shared_ptr<TQTKPlanarCalc2d> calc) = 0;
    // The id of the stair's parametric drawing; -1 when the stair is not
    // parametric (read again by ClearQtyItems).
    virtual int GetParamPolyInfoType() = 0;
    // The formula over the drawing's parameters, never negative; with
    // BuildExpr its report text becomes the record's original expression
    // item. 0 when the stair is not parametric.
    virtual double CalcParamExpression(std::string_view formula, bool buildExpr) = 0;
};

// Flight of a stair (types 30, 31): stair and flight rules.
class IQTKFlightCalculator : public virtual IQTKCalculatorEDO {
public:
    // The flight's area calculator, which its quantity hooks and the flight
    // rules store and read back; nil until stored. Storing drops the previous
    // one (nil clears).
    virtual std::shared_ptr<TQTKShellCalc3d> GetAreaShellCalc() = 0;
    virtual void SetAreaShellCalc(std::shared_ptr<TQTKShellCalc3d> calc) = 0;
    // An element parallel to the flight's top edge takes the top step that
    // the full solid adds (a landing over it): the original solid is then
    // the plain one. Decided with the original solid (built first if need be).
    virtual bool IsOverlappedByParallelElement() = 0;
    // Stored by the projective-area rules; nil until stored.
    virtual void SetProjectiveAreaCalc(std::shared_ptr<TQTKPlanarCalc2d> calc) = 0;
    virtual std::shared_ptr<TQTKPlanarCalc2d> GetProjectiveAreaCalc() = 0;
};
