// Element-object interfaces of beddings.
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// Bedding of any shape (type 55): bedding rules.
class IQTKBeddingCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // A new calculator over the faces that take formwork (a face bedding's
    // faces standing at Angle degrees or more from level; a point or line
    // bedding's own choice); the caller stores it.
    virtual std::shared_ptr<TQTKShellCalc3d> BuildFormboardShell(double angle) = 0;
    // Stored by the rules (a setter drops what it replaces); nil until set.
    virtual std::shared_ptr<TQTKSolidCalc3d> GetVolumeCalc() = 0;
    virtual void SetVolumeCalc(std::shared_ptr<TQTKSolidCalc3d> calc) = 0;
    virtual std::shared_ptr<TQTKShellCalc3d> GetFormboardShell() = 0;
    virtual void SetFormboardShell(std::shared_ptr<TQTKShellCalc3d> shell) = 0;
    // "Thickness", mm.
    virtual double GetThickness() = 0;
    // The faces the layer rests on, made once.
    virtual std::shared_ptr<TQTKShellCalc3d> GetBottomShell() = 0;
};

// Bedding under a point element (type 55, point shape): bedding rules.
class IQTKPointBeddingCalcEDO : public virtual IQTKBeddingCalcEDO {};

// Bedding under a face element (type 55, face shape): bedding rules.
class IQTKFaceBeddingCalcEDO : public virtual IQTKBeddingCalcEDO {};

// Bedding under a line element (type 55, line shape): bedding rules.
class IQTKLineBeddingCalcEDO : public virtual IQTKBeddingCalcEDO {
public:
    virtual const TVRMCustomLine2d* GetMidLine() = 0;
    // 1 / cos of the slope between the start and end top elevations; 1.0 when level.
    virtual double GetSlopeFactor() = 0;
};
