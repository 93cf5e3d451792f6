// The element object of a rule's subject in the family the rule serves.
#pragma once

#include "Calculator/Common/QTKCalculatorCommon.h"

// Raises the interface-cast error for an element that is not of the family.
[[noreturn]] void RaiseNotOfFamily(IRDXRecord* record, const char* family);
// The element object of a record in the family a rule expects; an element of
// another kind raises (the take-off fails that item only).
template <class T>
Ref<T> GetFamilyEDO(IRDXRecord* record, const char* family)
{
    Ref<T> edo = RefCast<T>(GetCalcEDO(record, true));
    if (!edo)
        RaiseNotOfFamily(record, family);
    return edo;
}
