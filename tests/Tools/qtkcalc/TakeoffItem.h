// The bill item of one element in a take-off's result, and the value of a printed expression, for
// the take-off tests.
#pragma once

#include <stdexcept>
#include <string>

#include "Host/RDX/PXEIntf.h"
#include "Host/RDX/RDXIntf.h"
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

// The value of an expression as the bill prints it, labels left out.
inline double ValueOf(const std::string& expression)
{
    std::string plain;
    bool label = false;
    for (const char c : expression)
        if (c == '<' || c == '>')
            label = c == '<';
        else if (!label)
            plain += c;
    const Ref<IPXEParser> parser = RDXEngine("")->CreateParser();
    parser->Compile(plain);
    return parser->EvaluateFloat();
}
