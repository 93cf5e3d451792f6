// Element-object interfaces of isolated foundations and their units.
// Foundations keep the calculators, shells and solids their rules store on
// them with shared ownership: a setter or a reset drops the object's
// reference, and what a rule received stays usable for as long as the rule
// holds it. Polygons stay owned by the object.
#pragma once

#include <memory>

#include "Calculator/Common/QTKFDUnitCalcEDOIntf.h"

// Isolated foundation (type 52): isolated foundation rules.
class IQTKIsolatedFDCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // Stored by the foundation height rules; nil until set.
    virtual std::shared_ptr<TVRMPolyhedronLines3d> GetHeightLines() = 0;
    virtual void SetHeightLines(std::shared_ptr<TVRMPolyhedronLines3d> lines) = 0;
    // The scaffold outline (empty when no foundation scaffold is needed) and
    // the area calculator over it; made once, again after FreeCalcCache.
    virtual const TVRMMultiPolygon2d* GetScaffoldPolygon() = 0;
    virtual std::shared_ptr<TQTKPlanarCalc2d> GetScaffoldCalc() = 0;
    // The first outline ring grown outward by 500 mm (the ring itself when it
    // cannot be grown): the foundation's reach; kept for the object's life.
    virtual const TVRMMultiPolygon2d* GetExpandedPolygon() = 0;
};

// Isolated foundation unit (type 82): isolated foundation rules and the column
// volume rules. ClearQtyItems forgets its face shells and its priority solid.
class IQTKIsolatedFDUnitCalcEDO : public virtual IQTKFDUnitCalcEDO {
public:
    // Stored by the unit rules (the volume calculator also when quantity 417
    // or 632 begins); nil until set.
    virtual std::shared_ptr<TQTKSolidCalc3d> GetVolumeCalc() = 0;
    virtual void SetVolumeCalc(std::shared_ptr<TQTKSolidCalc3d> calc) = 0;
    virtual std::shared_ptr<TQTKShellCalc3d> GetFormboardShell() = 0;
    virtual void SetFormboardShell(std::shared_ptr<TQTKShellCalc3d> shell) = 0;
    // A parametric section ("SectionTypeID" 3) of the cup kind.
    virtual bool IsCupulate() = 0;
};
