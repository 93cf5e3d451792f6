// The room (element type 32): its solid is the room's outline from its
// bottom ("BottomElev", else the storey's structural elevation) up to the
// top of its storey; empty when the bottom lies at or above that top.
#pragma once

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDO.h"

class TQTKRoomCalcEDO final : public TQTKCalculatorEDO {
public:
    using TQTKCalculatorEDO::TQTKCalculatorEDO;

protected:
    std::unique_ptr<TVRMPolyhedron3d> BuildOriginalPolyhedron() override;

private:
    ~TQTKRoomCalcEDO() override = default;
};
