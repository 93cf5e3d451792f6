// A boolean whose result takes over the faces its first operand keeps whole, and gives them back
// when the caller keeps the operand after all.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"

class TVRMFaceLoan {
public:
    // a op b into `result` as BooleanOperate(const a, b, kind, result) gives it, the faces the
    // result keeps whole moved out of a instead of copied: a is then no solid to use until
    // GiveBack, unless the caller drops it for the result.
    TVRMBooleanOutcome Operate(TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, int kind, TVRMPolyhedron3d& result);
    // a as it was before Operate, what is known of it too; `result` is then no solid to use.
    void GiveBack(TVRMPolyhedron3d& a, TVRMPolyhedron3d& result);

private:
    std::vector<std::pair<size_t, size_t>> faces_;  // lent: the face's place in the result, in a
    std::shared_ptr<const vrm3d::TSolidCache> cache_;
};
