// The area of the layer fixed onto a room's floor or ceiling face (floor
// block finish, ceiling fitment), mm².
#pragma once

#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonOriginalAreaRule.h"

class TStrategyRegistry;

class TQTKRoomHorizonAttachAreaOriginalRule : public TQTKRoomHorizonOriginalAreaRule {
protected:
    bool IsAttachFamily() const override { return true; }
};

// The face less the main walls standing in it.
class TQTKRoomHorizonAttachAreaOriginalAreaDeuductedMainWall final : public TQTKRoomHorizonAttachAreaOriginalRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::DeductedMainWall; }
};

// The face as drawn (to the wall axes).
class TQTKRoomHorizonAttachAreaOriginalAxisArea final : public TQTKRoomHorizonAttachAreaOriginalRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::Axis; }
};

// The face to the centre lines of its walls.
class TQTKRoomHorizonAttachAreaOriginalMiddleArea final : public TQTKRoomHorizonAttachAreaOriginalRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::Middle; }
};

// The room: inner walls to their centre lines, outer walls to their outer faces.
class TQTKRoomHorizonAttachAreaOriginalRoomArea final : public TQTKRoomHorizonAttachAreaOriginalRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::Room; }
};

// The blocks inside the wall finishes: the face less the main walls and less
// the bands of the wall-face finishes, dados and skirtings (with a thickness)
// on the walls taken off.
class TQTKRoomHorizonAttachAreaBlockInnerArea final : public TQTKRoomHorizonAttachAreaOriginalRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::BlockInner; }
};

void RegisterRoomHorizonAttachRules(TStrategyRegistry& registry);
