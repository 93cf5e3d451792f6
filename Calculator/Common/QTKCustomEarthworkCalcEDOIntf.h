// Element-object interfaces every earthwork and backfill offers.
#pragma once

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// Element whose geometry depends on the earthwork settings ("EarthworkCalcSetting"): the take-off.
class IQTKCalcSettingAffectedCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // Drops the geometry built so far, so that the next requests build it
    // with the settings as they now stand.
    virtual void UpdateByCalcSetting() = 0;
};

// Any earthwork or backfill element: earthwork and backfill rules.
class IQTKCustomEarthworkCalcEDO : public virtual IQTKCalcSettingAffectedCalcEDO {
public:
    virtual double GetBottomElev() = 0;
    // Bottom outline, widened by the working face when it applies (owned by the object).
    virtual const TVRMMultiPolygon2d* GetBottomPolygon() = 0;
    // Depth of the ordinary earth: total depth less the frozen and wet thicknesses, never below 0.
    virtual double GetCutDepth() = 0;
    virtual double GetFrozenDepth() = 0;
    virtual double GetWetDepth() = 0;
};

// Ditch-like earthwork: ditch earthwork rules.
class IQTKCustomDitchCalcEDO : public virtual IQTKCustomEarthworkCalcEDO {
public:
    virtual const TVRMCustomLine2d* GetMidLine() = 0;
};
