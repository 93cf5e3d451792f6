/*
 * Small helpers that turn records into the element objects and solids the deduction rules work
 * with, and pass a solid on to a volume calculator only when it has faces.
 */
#include "Calculator/Strategies/FDStrategies/QTKFDMemberCommon.h"

#include "Calculator/Common/QTKBeddingCalcEDOIntf.h"
#include "Calculator/Common/QTKTrenchCalcEDOIntf.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitCommon.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

Ref<IQTKBeddingCalcEDO> BeddingOf(IRDXRecord* record)
{
    return UnitEdoOf<IQTKBeddingCalcEDO>(record, "bedding");
}

const TVRMPolyhedron3d* TrenchWholeSolidOf(IRDXRecord* trenchUnit)
{
    // The way leads from unit to trench record to trench element object; a nil at any step ends in
    // a nil solid.
    const Ref<IQTKTrenchUnitCalcEDO> unit = EdoAs<IQTKTrenchUnitCalcEDO>(trenchUnit);
    const RecordRef trench = unit ? unit->GetTrenchRecord() : RecordRef();
    const Ref<IQTKTrenchCalcEDO> edo = trench ? EdoAs<IQTKTrenchCalcEDO>(trench.get()) : nullptr;
    return edo ? edo->GetWholeSolid() : nullptr;
}

double SubtractSolid(TQTKSolidCalc3d& calc, const TVRMPolyhedron3d* solid, IRDXRecord* record,
                     const TVRMPolyhedron3d* detailSolid)
{
    // Callers may pass a looked-up solid on without testing it first.
    if (!solid || !solid->HasFaces())
        return 0.0;
    return calc.Subtract(*solid, record, detailSolid, true, true);
}
