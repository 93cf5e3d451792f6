// The one guarded way to reach a wall's steel-mesh container: offered by the
// wall object (cast to it). Rules of one wall on several threads get the same
// container; the first one made is kept.
#pragma once

#include <functional>
#include <memory>

#include "Host/Runtime/Interface.h"

class TQTKWallSteelMeshCalcContnr;

class IQTKWallSteelMeshContnrHolder : public virtual IInterface {
public:
    // The stored container, or the one Create makes when none is stored yet.
    virtual std::shared_ptr<TQTKWallSteelMeshCalcContnr> GetOrCreateSteelMeshCalcContnr(
        const std::function<std::shared_ptr<TQTKWallSteelMeshCalcContnr>()>& create) = 0;
};
