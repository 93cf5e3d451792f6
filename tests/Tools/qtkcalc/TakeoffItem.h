// The bill item of one element in a take-off's result, for the take-off tests.
#pragma once

#include <stdexcept>
#include <string>

#include "Tools/qtkcalc/QTKTakeoff.h"

inline const TQTKTakeoffItem& Item(const TQTKTakeoffResult& result, int elementId, const std::string& code)
{
    for (const TQTKTakeoffElement& element : result.elements)
        if (element.id == elementId)
            for (const TQTKTakeoffItem& item : element.items)
                if (item.code == code)
                    return item;
    throw std::runtime_error("no item " + code + " of element " + std::to_string(elementId));
}
