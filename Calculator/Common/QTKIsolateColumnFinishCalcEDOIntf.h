// Element-object interface of isolated-column finishes.
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// Isolated-column finish (type 39): isolated-column finish rules and their
// height builders keep the finish calcs and face polygons of both layers here
// (the element owns them; a setter frees what it replaces).
class IQTKIsolateColumnFinishCalcEDO : public virtual IQTKCalculatorEDO {
public:
    virtual TQTkFinishCalc* GetPlasteringFinishCalc() = 0;
    virtual void SetPlasteringFinishCalc(std::unique_ptr<TQTkFinishCalc> calc) = 0;
    virtual TQTkFinishCalc* GetBlockFinishCalc() = 0;
    virtual void SetBlockFinishCalc(std::unique_ptr<TQTkFinishCalc> calc) = 0;
    virtual const TVRMMultiPolygon2d* GetPlasteringFacePolygon() = 0;
    virtual void SetPlasteringFacePolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) = 0;
    virtual const TVRMMultiPolygon2d* GetBlockFacePolygon() = 0;
    virtual void SetBlockFacePolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) = 0;
    // A room-side finish: its first related dado is inner, else (no dado) it
    // stands inside its storey's external-wall outline. Decided once until
    // the cache is freed.
    virtual bool IsInner() = 0;
};
