// The material the host matched to an element through its construction
// method: a wall-face finish or dado drawn without a material of its own
// takes it. A draw object that has one offers it (test with a cast).
#pragma once

#include <string>

#include "Host/Runtime/Interface.h"

class IQTKElementDrawObj;

class IQTKMatchedMaterialOwner : public virtual IInterface {
public:
    // "" when the host matched none.
    virtual std::string GetMatchedMaterial() const = 0;
};

// The element's matched material; "" for a nil element or one that offers none.
std::string GetMatchedMaterial(const IQTKElementDrawObj* drawObj);
