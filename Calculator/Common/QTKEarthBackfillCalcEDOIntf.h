// Element-object interfaces of backfills, their layer units and room backfills.
#pragma once

#include <memory>
#include <vector>

#include "Calculator/Common/QTKCustomEarthworkCalcEDOIntf.h"

// Backfill of any kind (types 43-45): backfill rules.
class IQTKEarthBackfillCalcEDO : public virtual IQTKCustomEarthworkCalcEDO {
public:
    virtual bool HasSlope() = 0;
    virtual bool HasWorkingFace() = 0;
    // With working face and slopes as the settings say, and upright over the
    // bottom outline (owned by the object).
    virtual const TVRMPolyhedron3d* GetFactSolid() = 0;
    virtual const TVRMPolyhedron3d* GetErectSolid() = 0;
};

// Pit backfill (type 45): backfill rules.
class IQTKPitBackfillCalcEDO : public virtual IQTKEarthBackfillCalcEDO {
public:
    virtual void CalcSlopeWidths(std::vector<double>& widths, double height) = 0;
};

// Excavated backfill (type 43): backfill rules.
class IQTKExcavatedBackfillCalcEDO : public virtual IQTKPitBackfillCalcEDO {};

// Ditch backfill (type 44): backfill rules.
class IQTKDitchBackfillCalcEDO : public virtual IQTKEarthBackfillCalcEDO {
public:
    virtual const TVRMCustomLine2d* GetLeftLine() = 0;
    virtual const TVRMCustomLine2d* GetRightLine() = 0;
    virtual const TVRMCustomLine2d* GetLeftWorkingFaceLine() = 0;
    virtual const TVRMCustomLine2d* GetRightWorkingFaceLine() = 0;
};

// Backfill unit (types 87-89): backfill rules.
class IQTKEarthBackfillUnitCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // The backfill element that owns the unit.
    virtual RecordRef GetBackfillRecord() = 0;
    // The unit's layers of its backfill's solids (owned by the backfill).
    virtual const TVRMPolyhedron3d* GetFactSolid() = 0;
    virtual const TVRMPolyhedron3d* GetErectSolid() = 0;
};

// Room backfill (type 46): backfill rules.
class IQTKRoomBackfillCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // Over a copy of the original solid, made once.
    virtual std::shared_ptr<TQTKSolidCalc3d> GetSolidCalc() = 0;
};
