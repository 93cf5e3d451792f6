// Element-object interfaces of insulating walls and their units.
#pragma once

#include <memory>
#include <vector>

#include "Calculator/Common/QTKOverhighCalcStoreIntf.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"

// Insulating wall (type 1): insulating-wall rules.
class IQTKInsulatingWallCalcEDO : public virtual IQTKCustomWallCalcEDO {
public:
    // The records of the wall's layers (units, type 86) in child order.
    virtual TRecordList GetUnitList() = 0;
};

// Unit of an insulating wall (type 86): plan-line routines and insulating-wall rules.
// The lines exist once the owning wall was prepared (the getters prepare it);
// calculators are made once and dropped by FreeCalcCache (the over-height
// ones the over-height rules store too).
class IQTKInsulatingWallUnitCalcEDO : public virtual IQTKOverhighCalcStore {
public:
    // The unit's middle line, laid out by its wall (owned by the unit).
    virtual const TVRMCustomLine2d* GetMidLine() = 0;
    // The unit's side lines (owned by the unit).
    virtual const TVRMCustomLine2d* GetLeftLine() = 0;
    virtual const TVRMCustomLine2d* GetRightLine() = 0;
    // The unit's elevation polygon in its own plane, as a wall's (owned by the unit).
    virtual const TVRMMultiPolygon2d* GetProfilePolygon() = 0;
    // The unit's solid less the elements it gives way to (owned by the unit).
    virtual const TVRMPolyhedron3d* GetSolidWithoutPriorElements() = 0;
    // Lays the unit between its side lines: the middle line, and the solid
    // along it cut between them (its end faces last) as the original solid.
    virtual void SetLines(const TVRMCustomLine2d& left, const TVRMCustomLine2d& right) = 0;
    // Over a copy of the original solid.
    virtual std::shared_ptr<TQTKSolidCalc3d> GetVolumeCalc() = 0;
    // The wall's left (right) side is external and no unit of the wall has a
    // smaller (greater) record id.
    virtual bool IsLeftOuterUnit() = 0;
    virtual bool IsRightOuterUnit() = 0;
    // The owning wall's mean height from its four end elevations.
    virtual double GetAverageHeight() = 0;
    // One face on the middle line; a copy of the side-face shell.
    virtual std::shared_ptr<TQTKShellCalc3d> GetMidFaceShellCalc() = 0;
    virtual std::shared_ptr<TQTKShellCalc3d> GetSideFaceShellCalc() = 0;
    // The end faces (where the start or end elevations differ) less the
    // related units; they join the side-face shell on the first call only.
    // Returns their area.
    virtual double GetEndFormboardArea() = 0;
    // Add the face on the left (right) line to the side-face shell, once each.
    virtual void AddLeftSideFace() = 0;
    virtual void AddRightSideFace() = 0;
    // Owned by the unit; both side faces are put in on first request.
    virtual const TVRMPolyhedronShell3d* GetSideFaceShell() = 0;
    // The polygon between the side lines (owned by the unit).
    virtual const TVRMMultiPolygon2d* GetPlanPolygon() = 0;
    // The start and end faces of the original solid that were found.
    virtual std::vector<int> GetEndFaceIndexes() = 0;
};
