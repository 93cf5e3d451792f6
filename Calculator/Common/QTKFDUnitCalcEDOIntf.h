// Element-object interface every foundation unit offers: the units of strip
// foundations, isolated foundations and pile caps.
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// A unit of a strip foundation, an isolated foundation or a pile cap: the
// foundation unit rules keep its face shells here, and ask its brick mould
// and the solid it keeps against the elements it takes precedence over.
class IQTKFDUnitCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // Over a copy of the unit's brick mould solid (GetMergedSolid), made once.
    virtual std::shared_ptr<TQTKSolidCalc3d> GetBrickMoldSolidCalc() = 0;
    // The bottom, side and top face shells the unit area rules store.
    virtual std::shared_ptr<TQTKShellCalc3d> GetBottomShell() = 0;
    virtual void SetBottomShell(std::shared_ptr<TQTKShellCalc3d> shell) = 0;
    virtual std::shared_ptr<TQTKShellCalc3d> GetSideShell() = 0;
    virtual void SetSideShell(std::shared_ptr<TQTKShellCalc3d> shell) = 0;
    virtual std::shared_ptr<TQTKShellCalc3d> GetTopShell() = 0;
    virtual void SetTopShell(std::shared_ptr<TQTKShellCalc3d> shell) = 0;
    // The unit's solid less its related foundation-level elements of a lower
    // material rank, made once.
    virtual Ref<IQTKPolyhedron3dIntf> GetPrioritySolid() = 0;
};
