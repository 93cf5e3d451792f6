// The room (element type 32): its solid is the room's outline from its
// bottom ("BottomElev", else the storey's structural elevation) up to the
// top of its storey; empty when the bottom lies at or above that top. A room
// without a storey has none: what measures its solid fails naming it and
// "floor", and it relates to nothing (its neighbours' own items are theirs).
#pragma once

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDO.h"

class TQTKRoomCalcEDO final : public TQTKCalculatorEDO {
public:
    using TQTKCalculatorEDO::TQTKCalculatorEDO;

protected:
    std::unique_ptr<TVRMPolyhedron3d> BuildOriginalPolyhedron() override;
    std::unique_ptr<TVRMPolyhedron3d> BuildRelationPolyhedron() override;

private:
    ~TQTKRoomCalcEDO() override = default;
};
