// The finish area of a room's floor or ceiling face itself (floor finish,
// ceiling), mm². With partition walls cut out (the walls' priority setting 0)
// the drawn, middle and room measurings also give up the parapets standing in
// the face.
#pragma once

#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonOriginalAreaRule.h"

class TStrategyRegistry;

class TQTKRoomHorizonAreaOriginalRule : public TQTKRoomHorizonOriginalAreaRule {};

// The face less the main walls standing in it.
class TQTKRoomHorizonAreaOriginalAreaDeuductedMainWall final : public TQTKRoomHorizonAreaOriginalRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::DeductedMainWall; }
};

// The face as drawn (to the wall axes).
class TQTKRoomHorizonAreaOriginalAxisArea final : public TQTKRoomHorizonAreaOriginalRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::Axis; }
};

// The face to the centre lines of its walls.
class TQTKRoomHorizonAreaOriginalMiddleArea final : public TQTKRoomHorizonAreaOriginalRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::Middle; }
};

// The room: inner walls to their centre lines, outer walls to their outer faces.
class TQTKRoomHorizonAreaOriginalRoomArea final : public TQTKRoomHorizonAreaOriginalRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::Room; }
};

void RegisterRoomHorizonBaseRules(TStrategyRegistry& registry);
