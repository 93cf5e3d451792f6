// Element-object interfaces of the openings in a wall: doors, windows,
// door-windows, wall openings and alcoves.
#pragma once

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// Any opening in a wall (door, window, door-window, opening, alcove): the wall, beam and column deduction rules,
// the face and formwork rules and the opening rules.
class IQTKWallHollowCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // The solid the opening cuts its host wall with: the clear opening inside
    // its frame, reaching 3.5 wall widths beyond each face of the wall (the
    // opening's own solid when it has no host wall or a section of its own;
    // empty when the frame fills it). Built once; owned by the object.
    virtual const TVRMPolyhedron3d* GetCutSolid() = 0;
    // The opening's outline in the wall's elevation plane (x along the wall's
    // middle line from its start, y elevation); nil stands for the host wall.
    // Asking again for the same wall gives the same object.
    virtual Ref<IQTKSectionPoly> GetSectionPolyOnWall(IRDXRecord* wall) = 0;
    // The opening's footprint across its host wall (an alcove's: its niche
    // from the wall face). Built once; owned by the object. The opening must
    // have a host wall.
    virtual const TVRMMultiPolygon2d* GetPlanPolygon() = 0;
};

// Door (type 4): door rules and wall deductions.
class IQTKDoorCalcEDO : public virtual IQTKWallHollowCalcEDO {};

// Window (type 5): window rules and wall deductions.
class IQTKWindowCalcEDO : public virtual IQTKWallHollowCalcEDO {};

// Wall opening (type 7): opening rules and wall deductions.
class IQTKOpeningCalcEDO : public virtual IQTKWallHollowCalcEDO {};

// Alcove (type 13): alcove rules and wall deductions.
class IQTKAlcoveCalcEDO : public virtual IQTKWallHollowCalcEDO {};

// Door-window (type 6): door-window rules and wall deductions.
class IQTKDoorWinCalcEDO : public virtual IQTKWallHollowCalcEDO {};
