// What the bedding, pile and sump rules share: the bedding's element object,
// the whole solid of a trench unit's trench, and the subtraction of a solid
// from a stored calculator booked under the member that takes it (nothing for
// a missing solid).
#pragma once

#include "Calculator/Strategies/BeamStrategies/QTKBeamCalcCommon.h"
#include "Host/RDX/RDXIntf.h"

class TQTKShellCalc3d;
class TQTKSolidCalc3d;
class TVRMPolyhedron3d;
class IQTKBeddingCalcEDO;

// The bedding's element object; an element of another kind fails the item.
Ref<IQTKBeddingCalcEDO> BeddingOf(IRDXRecord* record);

// The whole solid (walls and hollow) of the trench the trench unit belongs
// to; nil for another element or a unit without a trench.
const TVRMPolyhedron3d* TrenchWholeSolidOf(IRDXRecord* trenchUnit);

// The solid off the calculator, booked under the record (detailSolid shown in
// the detail); the volume removed, 0 for a nil or empty solid. The shell form
// is the beam rules' SubtractSolid.
double SubtractSolid(TQTKSolidCalc3d& calc, const TVRMPolyhedron3d* solid, IRDXRecord* record,
                     const TVRMPolyhedron3d* detailSolid = nullptr);

// Superposition kind set of a face deduction: 3 when the subject gives way
// (its faces go wherever the object covers them), else 1.
inline int GiveWayKinds(bool givesWay)
{
    return givesWay ? 3 : 1;
}
