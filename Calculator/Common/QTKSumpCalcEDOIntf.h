// Element-object interface of sumps.
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// Sump (type 56): sump rules.
class IQTKSumpCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // Calculators kept once each (FreeCalcCache forgets them). Volume: over
    // the concrete of the sump (empty when it is only a hole).
    virtual std::shared_ptr<TQTKSolidCalc3d> GetVolumeCalc() = 0;
    // The hole's side faces and its bottom (empty without a hole).
    virtual std::shared_ptr<TQTKShellCalc3d> GetHoleSideShell() = 0;
    virtual std::shared_ptr<TQTKShellCalc3d> GetHoleBottomShell() = 0;
    // The underside of the concrete: its level faces looking down, its sloped
    // faces at the foot, and the upright faces of the body that stand at the
    // foot (not on a step of the body), less the hole.
    virtual std::shared_ptr<TQTKShellCalc3d> GetBottomHorizonShell() = 0;
    virtual std::shared_ptr<TQTKShellCalc3d> GetBottomSideShell() = 0;
    virtual std::shared_ptr<TQTKShellCalc3d> GetBottomVerticalShell() = 0;
    // The hole solid, nil when the sump has none.
    virtual const TVRMPolyhedron3d* GetHoleSolid() = 0;
    // The body before the hole is cut; built with the original solid (ask for that first).
    virtual const TVRMPolyhedron3d* GetBodySolid() = 0;
    // Over a copy of the sump's brick mould (GetMergedSolid).
    virtual std::shared_ptr<TQTKSolidCalc3d> GetBrickMoldSolidCalc() = 0;
};
