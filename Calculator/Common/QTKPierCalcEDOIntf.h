// Element-object interfaces of piers, and of the walls whose side faces piers add to.
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// Wall or insulating wall unit whose side-face shell piers add their exposed
// faces to: the formwork pier rules, so that a pier adds its faces once.
class IQTKPierFormboardHolder : public virtual IInterface {
public:
    // What the pier behind Record added to the side-face shell since the last
    // FreeCalcCache; false when it added nothing yet.
    virtual bool FindPierFormboard(IRDXRecord* pier, double& area) = 0;
    virtual void KeepPierFormboard(IRDXRecord* pier, double area) = 0;
};

// Pier (type 3): pier and wall rules.
class IQTKPierCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // A new container of one calculator per edge of the outline's first ring,
    // the pieces on the host wall's plan polygon marked; owned by the caller.
    virtual std::unique_ptr<TVRMLinearCalcContr> GetPerimeterLinearCalc() = 0;
    // The vertical faces on the exposed (unmarked) outline pieces, and on the
    // pieces against the wall, from "BottomElev" to "TopElev"; built once.
    virtual std::shared_ptr<TQTKShellCalc3d> GetOrnamentShellCalc() = 0;
    virtual std::shared_ptr<TQTKShellCalc3d> GetContactWallOrnamentShellCalc() = 0;
    // Over a copy of the original solid, factor 1; built once.
    virtual std::shared_ptr<TQTKSolidCalc3d> GetVolumeCalc() = 0;
    // The volume kept by the last FreeCalcCache (0 before any).
    virtual double GetVolume() = 0;
    // The host wall's side the pier stands on faces out; computed once.
    virtual bool IsOnExternalSide() = 0;
};
