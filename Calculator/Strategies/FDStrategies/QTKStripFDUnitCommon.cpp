/*
 * Turns a record into the strip foundation unit interface in two ways: one throws for an element
 * of another kind, the other answers nil so the caller can carry on.
 */
#include "Calculator/Strategies/FDStrategies/QTKStripFDUnitCommon.h"

#include <string>

#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/Runtime/Interface.h"

namespace {

constexpr int CStripFDUnitType = 81;

}  // namespace

Ref<IQTKStripFDUnitCalcEDO> StripFDUnitOf(IRDXRecord* record)
{
    Ref<IQTKStripFDUnitCalcEDO> unit = EdoAs<IQTKStripFDUnitCalcEDO>(record);
    if (!unit)
        throw EIntfCastError("element " + std::to_string(record ? record->GetID() : 0) +
                             " is no strip foundation unit");
    return unit;
}

Ref<IQTKStripFDUnitCalcEDO> FindStripFDUnit(IRDXRecord* record)
{
    // The type is compared first, so a record of another type never gets as far as GetCalcEDO.
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    if (!drawObj || drawObj->GetElementTypeID() != CStripFDUnitType)
        return nullptr;
    return EdoAs<IQTKStripFDUnitCalcEDO>(record);
}
