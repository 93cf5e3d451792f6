// Element-object interfaces of piles, pile caps and pile cap units.
// Foundations keep the calculators, shells and solids their rules store on
// them with shared ownership: a setter or a reset drops the object's
// reference, and what a rule received stays usable for as long as the rule
// holds it. Polygons stay owned by the object.
#pragma once

#include <memory>

#include "Calculator/Common/QTKFDUnitCalcEDOIntf.h"

class IQTKPileCapUnitCalcEDO;

// Pile (type 54): pile rules.
class IQTKPileCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // The pile's plan section, made once: every section deduction takes from
    // this one calculator (again after ClearQtyItems).
    virtual std::shared_ptr<TQTKPlanarCalc2d> GetSectionCalc() = 0;
    // Two separate calculators over the pile's solid: the earth dug for it and its volume.
    virtual std::shared_ptr<TQTKSolidCalc3d> GetEarthSolidCalc() = 0;
    virtual std::shared_ptr<TQTKSolidCalc3d> GetVolumeCalc() = 0;
};

// Pile cap (type 53): pile cap rules and its units.
class IQTKPileCapCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // Lists a prepared unit by its unit index (equal indexes in arrival order).
    virtual void AddUnit(IQTKPileCapUnitCalcEDO* unit) = 0;
    // The largest perimeter of the cap's unit records' shapes; 0 without units.
    virtual double GetMaxUnitPerimeter() = 0;
    // The range "BottomElev" to "BottomElev" + "Height", made once.
    virtual std::shared_ptr<TVRMNumericalCalc2d> GetHeightCalc() = 0;
};

// Pile cap unit (type 83): pile cap rules.
class IQTKPileCapUnitCalcEDO : public virtual IQTKFDUnitCalcEDO {
public:
    // Over a copy of the unit's solid, made once.
    virtual std::shared_ptr<TQTKSolidCalc3d> GetVolumeCalc() = 0;
    // The faces standing at least "PileCapFormboardAngle" ("QTKFDCalcSettings"
    // of the rule context) from straight up, never a face looking straight
    // down; made once. Without a context: an empty shell, not kept.
    virtual std::shared_ptr<TQTKShellCalc3d> GetFormboardShell(const TableSourceRef& ruleContext) = 0;
};
