// What the strip foundation unit rule units share: the element objects of
// the records they are given, as the interfaces they work with.
#pragma once

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOIntf.h"
#include "Host/Runtime/FastCast.h"

// The record's element object as the interface asked for; nil for another
// kind (the cast is remembered per kind of object).
template <class T>
Ref<T> EdoAs(IRDXRecord* record)
{
    const Ref<IQTKCalculatorEDO> edo = record ? GetCalcEDO(record, true) : nullptr;
    return Ref<T>(FastCast<T>(edo.get()));
}

// The unit's element object; an element of another kind fails the item, naming it.
Ref<IQTKStripFDUnitCalcEDO> StripFDUnitOf(IRDXRecord* record);
// The unit's element object, or nil for an element of another kind.
Ref<IQTKStripFDUnitCalcEDO> FindStripFDUnit(IRDXRecord* record);
