// The area of the layer fixed onto a room's floor or ceiling face (floor
// block finish, ceiling fitment), mm².
#pragma once

#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonBaseCalculator.h"
#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonOriginalAreaRule.h"

// Only a reference to the registry is passed here, so its full definition is not needed.
class TStrategyRegistry;

// Names the family once for the original areas below, so each of them only has to choose its
// polygon. Without this override they would measure on the default family of the shared rule
// instead of the layer's own slots.
class TQTKRoomHorizonAttachAreaOriginalRule : public TQTKRoomHorizonOriginalAreaRule {
protected:
    TQTKHorizonFamily Family() const override { return TQTKHorizonFamily::Attach; }
};

// The face less the main walls standing in it.
class TQTKRoomHorizonAttachAreaOriginalAreaDeuductedMainWall final : public TQTKRoomHorizonAttachAreaOriginalRule {
protected:
    // For a face of 4000 by 3000 drawn to the axes of 200 thick walls centred on them, this leaves
    // 3800 by 2800, or 10,640,000 mm².
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::DeductedMainWall; }
};

// The face as drawn (to the wall axes).
class TQTKRoomHorizonAttachAreaOriginalAxisArea final : public TQTKRoomHorizonAttachAreaOriginalRule {
protected:
    // The same face counts in full here: 4000 by 3000, or 12,000,000 mm².
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::Axis; }
};

// The face to the centre lines of its walls.
class TQTKRoomHorizonAttachAreaOriginalMiddleArea final : public TQTKRoomHorizonAttachAreaOriginalRule {
protected:
    // Differs from the drawn face only where a wall's axis is off its centre line. If the centre
    // line of one 3000 side lies 50 outside the axis, the area is 4050 by 3000, or 12,150,000 mm².
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::Middle; }
};

// The room: inner walls to their centre lines, outer walls to their outer faces.
class TQTKRoomHorizonAttachAreaOriginalRoomArea final : public TQTKRoomHorizonAttachAreaOriginalRule {
protected:
    // If one 3000 side is an outer wall 200 thick and centred on its axis, that edge moves out by
    // 100, giving 4100 by 3000, or 12,300,000 mm².
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::Room; }
};

// The blocks inside the wall finishes: the face less the main walls and less
// the bands of the wall-face finishes, dados and skirtings (with a thickness)
// on the walls taken off.
class TQTKRoomHorizonAttachAreaBlockInnerArea : public TQTKRoomHorizonAttachAreaOriginalRule {
protected:
    // A finish 20 thick on all four walls narrows the 3800 by 2800 inner face to 3760 by 2760, or
    // 10,377,600 mm². This rule is not final, unlike the other original areas, and the 1999
    // regional edition takes it as the rule of a twin.
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::BlockInner; }
};

// ---------------------------------------------------------------------------
// Deductions: the twins of the floor finish and ceiling rules
// (QTKRoomHorizonBaseCalculator.h) on the layer's own shell and threshold.
template <class AreaRule>
using TQTKAttachTwin = TQTKHorizonTwin<AreaRule, TQTKHorizonFamily::Attach>;

// Sets no size limit, so an element counts however small it is.
class TQTKRoomHorizonAttachAreaDeductByFact final : public TQTKAttachTwin<TQTKRoomHorizonAreaDeductByFact> {};
class TQTKRoomHorizonAttachAreaDeductLargerThanPointThreePointEnt final
    : public TQTKAttachTwin<TQTKRoomHorizonAreaDeductLargerThanPointThreePointEnt> {};
class TQTKRoomHorizonAttachAreaDeductLargerThanPointFivePointEnt final
    : public TQTKAttachTwin<TQTKRoomHorizonAreaDeductLargerThanPointFivePointEnt> {};
// This limit and the 0.1 m² one below are kept as the layer's threshold; the 0.3 and 0.5 m² rules
// above are built on a different base rule.
class TQTKRoomHorizonAttachAreaDeductLargerThanOneCentiarePointEnt final
    : public TQTKAttachTwin<TQTKRoomHorizonAreaDeductLargerThanOneCentiarePointEnt> {};
class TQTKRoomHorizonAttachAreaDeductLargerThanPointOnePointEnt final
    : public TQTKAttachTwin<TQTKRoomHorizonAreaDeductLargerThanPointOnePointEnt> {};
class TQTKRoomHorizonAttachAreaDeductOutWallPointEnt final
    : public TQTKAttachTwin<TQTKRoomHorizonAreaDeductOutWallPointEnt> {};
// Only the part outside the walls is compared with 300,000 mm². A 600 by 600 column half inside a
// wall leaves 180,000 mm² on the face, so it is not deducted here, though the 0.1 m² rule below
// would deduct it.
class TQTKRoomHorizonAttachAreaDeductLargerThanPointThreeOutWallPointEnt final
    : public TQTKAttachTwin<TQTKRoomHorizonAreaDeductLargerThanPointThreeOutWallPointEnt> {};
class TQTKRoomHorizonAttachAreaDeductLargerThanPointOneOutWallPointEnt final
    : public TQTKAttachTwin<TQTKRoomHorizonAreaDeductLargerThanPointOneOutWallPointEnt> {};
// Without a limit the threshold is -1, which lies below the area of any hole, so each hole is
// deducted and its sides qualify for the slab side addition.
class TQTKRoomHorizonAttachAreaDeductHole final : public TQTKAttachTwin<TQTKRoomHorizonAreaDeductSlabHole> {};
class TQTKRoomHorizonAttachAreaDeductLargerThanPointThreeSlabHole final
    : public TQTKAttachTwin<TQTKRoomHorizonAreaDeductLargerThanPointThreeSlabHole> {};
class TQTKRoomHorizonAttachAreaDeductLargerThanPointFiveSlabHole final
    : public TQTKAttachTwin<TQTKRoomHorizonAreaDeductLargerThanPointFiveSlabHole> {};
class TQTKRoomHorizonAttachAreaDeductLargerThanPointSZeroFiveSlabHole final
    : public TQTKAttachTwin<TQTKRoomHorizonAreaDeductLargerThanPointZeroFiveSlabHole> {};
class TQTKRoomHorizonAttachAreaDeductIndepentColumn final
    : public TQTKAttachTwin<TQTKRoomHorizonBaseAreaDeductIndepentColumn> {};
// A free column of 600 by 600 has 360,000 mm² and is deducted; one of 500 by 500 has 250,000 mm²
// and stays in the area.
class TQTKRoomHorizonAttachAreaDeductLargerThanPointThreeIndepentColumn final
    : public TQTKAttachTwin<TQTKRoomHorizonBaseAreaDeductLargerThanPointThreeIndepentColumn> {};
class TQTKRoomHorizonAttachAreaDeductLargerThanPointOneIndepentColumn final
    : public TQTKAttachTwin<TQTKRoomHorizonBaseAreaDeductLargerThanPointOneIndepentColumn> {};
class TQTKFloorFinishBlockDeductAloneWall final : public TQTKAttachTwin<TQTKFloorFinishAreaDeductAloneWall> {};
class TQTKRoomHorizonAttachAreaDeductTrenchArea final : public TQTKAttachTwin<TQTKRoomHorizonAreaAreaDeductTrenchArea> {
};
class TQTKRoomHorizonAttachAreaDeductFootStepArea final
    : public TQTKAttachTwin<TQTKRoomHorizonAreaAreaDeductFootStepArea> {};
class TQTKCeilingFitmentAreaDeductHangInTheAirBeam final
    : public TQTKAttachTwin<TQTKCeilingAreaDeductHangInTheAirBeam> {};
// Differs from the rule above in ByAxis alone, which makes it report the beam's bottom.
class TQTKCeilingFitmentAreaDeductHangInTheAirBeamByAxis final
    : public TQTKAttachTwin<TQTKCeilingAreaDeductHangInTheAirBeamByAxis> {};
class TQTKCeilingFitmentAreaDeductOnWallBeam final : public TQTKAttachTwin<TQTKCeilingAreaDeductOnWallBeam> {};

// Additions.
class TQTKRoomHorizonAttachAreaAddPartitionWallArea final
    : public TQTKAttachTwin<TQTKRoomHorizonAreaAddPartitionWallArea> {};
// Only walls thicker than 120 are turned away, so one of exactly 120 is still measured. A wall of
// 150 adds 0 and leaves the copy of the face whole for the walls after it. The layer uses the
// second copy, so its walls do not eat into the floor finish's.
class TQTKRoomHorizonAttachAreaAddThicknessNarrowThanOneTwoZeroWallArea final
    : public TQTKAttachTwin<TQTKRoomHorizonAreaAddThicknessNarrowThanOneTwoZeroWallArea> {};
class TQTKCeilingFitmentAreaAddHangInTheAirBeamSideArea final
    : public TQTKAttachTwin<TQTKCeilingAreaAddHangInTheAirBeamSideArea> {};
// Measures the sides and bottom by the beam's axis. Clearing the face's beam side flag belongs to
// the face finish, not to this layer.
class TQTKCeilingFitmentAreaAddHangInTheAirBeamSideAreaByAxisLength final
    : public TQTKAttachTwin<TQTKCeilingAreaAddHangInTheAirBeamSideAreaByAxisLength> {};
class TQTKCeilingFitmentAreaAddOnWallBeamSideArea final : public TQTKAttachTwin<TQTKCeilingAreaAddOnWallBeamSideArea> {
};
class TQTKCeilingFitmentAreaAddOnWallBeamSideAreaByAxisLength final
    : public TQTKAttachTwin<TQTKCeilingAreaAddOnWallBeamSideAreaByAxisLength> {};
// The layer keeps these bottoms in its beam face list, whereas the ceiling keeps them with the
// sides; attachBeamFaceList makes the difference.
class TQTKCeilingFitmentAreaAddOnWallBeamBottomArea final
    : public TQTKAttachTwin<TQTKCeilingAreaAddOnWallBeamBottomArea> {};
// Adds nothing unless the beam reaches into the face. For this layer the measured faces move out
// by half its thickness, as attachThickness asks, so the area differs from that of the floor
// finish on the same beam. The top and out-of-floor rules below do the same.
class TQTKFloorFinishBlcokAreaAddUnderWallBeamSideArea final
    : public TQTKAttachTwin<TQTKFloorFinishAreaAddUnderWallBeamSideArea> {};
class TQTKFloorFinishBlockAreaAddUnderWallBeamTopArea final
    : public TQTKAttachTwin<TQTKFloorFinishAreaAddUnderWallBeamTopArea> {};
class TQTKFloorFinishBlockAreaAddOutFloorArea final : public TQTKAttachTwin<TQTKFloorFinishAreaAddOutFloorArea> {};
// Must follow the layer's slab hole deduction, whose threshold it reads. A lost hole of 800 by 500
// wholly over a flat face, in a slab 120 thick, adds 2600 by 120, or 312,000 mm².
class TQTKRoomHorizonAttachAreaAddSlabSideArea final : public TQTKAttachTwin<TQTKRoomHorizonAreaAddSlabSideArea> {};
class TQTKCeilingFitmentAreaAddParapetSideArea final : public TQTKAttachTwin<TQTKCeilingAreaAddParapetSideArea> {};
// Takes the wall's "Thickness" and the face's outline, where the parapet rule above takes
// "SectionWidth" and the face's polygon.
class TQTKCeilingFitmentAreaAddWallSideArea final : public TQTKAttachTwin<TQTKCeilingAreaAddWallSideArea> {};
// An alcove running 1500 along the floor with a "Depth" of 300 adds 450,000 mm².
class TQTKFloorFinishBlockAreaAddAlcova final : public TQTKAttachTwin<TQTKFloorFinishAreaAddAlcova> {};
// Only the part of the wall's thickness toward the floor counts: an opening 900 long with 120 on
// that side adds 108,000 mm².
class TQTKFloorFinishBlockAreaAddHoleBottom final : public TQTKAttachTwin<TQTKFloorFinishAreaAddHoleBottom> {};

void RegisterRoomHorizonAttachRules(TStrategyRegistry& registry);
