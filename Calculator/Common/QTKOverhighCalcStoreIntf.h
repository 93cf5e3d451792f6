// The over-height calculators the over-height rules store on the objects of
// columns, column caps, walls and insulating wall units.
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// Stored by the over-height rules; nil until stored. The object keeps what is
// stored with shared ownership: a setter drops what it replaces, and a rule
// holding one keeps it usable.
class IQTKOverhighCalcStore : public virtual IQTKCalculatorEDO {
public:
    virtual std::shared_ptr<TVRMOverhighSolidCalc3d> GetOverhighVolumeCalc() = 0;
    virtual void SetOverhighVolumeCalc(std::shared_ptr<TVRMOverhighSolidCalc3d> calc) = 0;
    virtual std::shared_ptr<TVRMOverhighShellCalc3d> GetOverhighFormboardCalc() = 0;
    virtual void SetOverhighFormboardCalc(std::shared_ptr<TVRMOverhighShellCalc3d> calc) = 0;
    virtual std::shared_ptr<TFloatList> GetOverhighValueList() = 0;
    virtual void SetOverhighValueList(std::shared_ptr<TFloatList> list) = 0;
};
