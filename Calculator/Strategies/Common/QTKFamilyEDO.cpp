/*
 * Builds the cast error's text, with id 0 for a null record.
 */
#include "Calculator/Strategies/Common/QTKFamilyEDO.h"

#include <string>

void RaiseNotOfFamily(IRDXRecord* record, const char* family)
{
    throw EIntfCastError("element " + std::to_string(record ? record->GetID() : 0) + " is no " + family);
}
