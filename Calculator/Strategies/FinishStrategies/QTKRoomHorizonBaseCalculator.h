// The finish area of a room's floor or ceiling face itself (floor finish,
// ceiling), mm². With partition walls cut out (the walls' priority setting 0)
// the drawn, middle and room measurings also give up the parapets standing in
// the face.
#pragma once

#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonAddRule.h"
#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonDeductRule.h"
#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonOriginalAreaRule.h"

class TStrategyRegistry;

class TQTKRoomHorizonAreaOriginalRule : public TQTKRoomHorizonOriginalAreaRule {};

// The face less the main walls standing in it.
class TQTKRoomHorizonAreaOriginalAreaDeuductedMainWall : public TQTKRoomHorizonAreaOriginalRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::DeductedMainWall; }
};

// The face as drawn (to the wall axes).
class TQTKRoomHorizonAreaOriginalAxisArea : public TQTKRoomHorizonAreaOriginalRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::Axis; }
};

// The face to the centre lines of its walls.
class TQTKRoomHorizonAreaOriginalMiddleArea : public TQTKRoomHorizonAreaOriginalRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::Middle; }
};

// The room: inner walls to their centre lines, outer walls to their outer faces.
class TQTKRoomHorizonAreaOriginalRoomArea : public TQTKRoomHorizonAreaOriginalRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::Room; }
};

// ---------------------------------------------------------------------------
// Deductions. The floor block and ceiling fitment twins are in
// QTKRoomHorizonAttachCalculator.h.

// Any element as it stands.
class TQTKRoomHorizonAreaDeductByFact : public TQTKRoomHorizonDeductByFactRule {};

// Point elements above 0.3 and 0.5 m².
class TQTKRoomHorizonAreaDeductLargerThanPointThreePointEnt : public TQTKRoomHorizonDeductPointEntRule {
protected:
    std::optional<double> SizeLimit() const override { return 300'000.0; }
};
class TQTKRoomHorizonAreaDeductLargerThanPointFivePointEnt : public TQTKRoomHorizonDeductPointEntRule {
protected:
    std::optional<double> SizeLimit() const override { return 500'000.0; }
};

// Point elements above 1 and 0.1 m², the limit kept as the threshold.
class TQTKRoomHorizonAreaDeductLargerThanOneCentiarePointEnt : public TQTKRoomHorizonDeductByThresholdRule {
protected:
    std::optional<double> SizeLimit() const override { return 1'000'000.0; }
};
class TQTKRoomHorizonAreaDeductLargerThanPointOnePointEnt : public TQTKRoomHorizonDeductByThresholdRule {
protected:
    std::optional<double> SizeLimit() const override { return 100'000.0; }
};

// Columns and piers lying on the face outside the walls: any part, more than
// 0.3 m², more than 0.1 m².
class TQTKRoomHorizonAreaDeductOutWallPointEnt : public TQTKRoomHorizonDeductOutWallPointEntRule {};
class TQTKRoomHorizonAreaDeductLargerThanPointThreeOutWallPointEnt : public TQTKRoomHorizonDeductOutWallPointEntRule {
protected:
    double OnFaceSize() const override { return 300'000.0; }
};
class TQTKRoomHorizonAreaDeductLargerThanPointOneOutWallPointEnt : public TQTKRoomHorizonDeductOutWallPointEntRule {
protected:
    double OnFaceSize() const override { return 100'000.0; }
};

// Slab holes: every one (threshold -1), above 0.3, 0.5 and 0.05 m².
class TQTKRoomHorizonAreaDeductSlabHole : public TQTKRoomHorizonDeductByThresholdRule {};
class TQTKRoomHorizonAreaDeductLargerThanPointThreeSlabHole : public TQTKRoomHorizonDeductByThresholdRule {
protected:
    std::optional<double> SizeLimit() const override { return 300'000.0; }
};
class TQTKRoomHorizonAreaDeductLargerThanPointFiveSlabHole : public TQTKRoomHorizonDeductByThresholdRule {
protected:
    std::optional<double> SizeLimit() const override { return 500'000.0; }
};
class TQTKRoomHorizonAreaDeductLargerThanPointZeroFiveSlabHole : public TQTKRoomHorizonDeductByThresholdRule {
protected:
    std::optional<double> SizeLimit() const override { return 50'000.0; }
};

// Independent columns: every one, above 0.3 and 0.1 m².
class TQTKRoomHorizonBaseAreaDeductIndepentColumn : public TQTKRoomHorizonDeductIndependentColumnRule {};
class TQTKRoomHorizonBaseAreaDeductLargerThanPointThreeIndepentColumn
    : public TQTKRoomHorizonDeductIndependentColumnRule {
protected:
    std::optional<double> SizeLimit() const override { return 300'000.0; }
};
class TQTKRoomHorizonBaseAreaDeductLargerThanPointOneIndepentColumn
    : public TQTKRoomHorizonDeductIndependentColumnRule {
protected:
    std::optional<double> SizeLimit() const override { return 100'000.0; }
};

class TQTKFloorFinishAreaDeductAloneWall : public TQTKRoomHorizonDeductAloneWallRule {};
class TQTKRoomHorizonAreaAreaDeductTrenchArea : public TQTKRoomHorizonDeductTrenchRule {};
class TQTKRoomHorizonAreaAreaDeductFootStepArea : public TQTKRoomHorizonDeductFootStepRule {};

// Beams hanging under the ceiling; by axis the beam's bottom is reported.
class TQTKCeilingAreaDeductHangInTheAirBeam : public TQTKRoomHorizonDeductHangingBeamRule {};
class TQTKCeilingAreaDeductHangInTheAirBeamByAxis : public TQTKRoomHorizonDeductHangingBeamRule {
protected:
    bool ByAxis() const override { return true; }
};
class TQTKCeilingAreaDeductOnWallBeam : public TQTKRoomHorizonDeductOnWallBeamRule {};

// ---------------------------------------------------------------------------
// Additions. The floor block and ceiling fitment twins are in
// QTKRoomHorizonAttachCalculator.h.

// The face under a partition wall, and under one up to 120 thick.
class TQTKRoomHorizonAreaAddPartitionWallArea : public TQTKRoomHorizonAddPartitionWallRule {};
class TQTKRoomHorizonAreaAddThicknessNarrowThanOneTwoZeroWallArea : public TQTKRoomHorizonAreaAddPartitionWallArea {
protected:
    std::optional<double> MaxThickness() const override { return 120.0; }
};

// Beams hanging under the ceiling: every face below its plane; by axis the
// sides and bottom (and the face's beam side flag cleared).
class TQTKCeilingAreaAddHangInTheAirBeamSideArea : public TQTKRoomHorizonAddBeamFaceRule {
protected:
    std::optional<TQTKBeamFaceMeasure> Measure() const override { return TQTKBeamFaceMeasure{.faceKinds = 0}; }
};
class TQTKCeilingAreaAddHangInTheAirBeamSideAreaByAxisLength : public TQTKRoomHorizonAddBeamFaceRule {
protected:
    std::optional<TQTKBeamFaceMeasure> Measure() const override
    {
        return TQTKBeamFaceMeasure{.byAxis = true, .faceKinds = 28, .clearsBeamSideFlag = true};
    }
};

// Beams standing on walls: the sides and bottoms of the stretches walls cover.
class TQTKCeilingAreaAddOnWallBeamSideArea : public TQTKRoomHorizonAddBeamFaceRule {
protected:
    std::optional<TQTKBeamFaceMeasure> Measure() const override
    {
        return TQTKBeamFaceMeasure{.faceKinds = 6, .covered = true};
    }
};
class TQTKCeilingAreaAddOnWallBeamSideAreaByAxisLength : public TQTKRoomHorizonAddBeamFaceRule {
protected:
    std::optional<TQTKBeamFaceMeasure> Measure() const override
    {
        return TQTKBeamFaceMeasure{.byAxis = true, .faceKinds = 6, .covered = true};
    }
};
class TQTKCeilingAreaAddOnWallBeamBottomArea : public TQTKRoomHorizonAddBeamFaceRule {
protected:
    std::optional<TQTKBeamFaceMeasure> Measure() const override
    {
        return TQTKBeamFaceMeasure{.attachBeamFaceList = true, .faceKinds = 24, .covered = true};
    }
};

// Beams under walls standing on the floor: their sides and tops above it;
// and the faces of beams reaching into the floor outside it.
class TQTKFloorFinishAreaAddUnderWallBeamSideArea : public TQTKRoomHorizonAddBeamFaceRule {
protected:
    std::optional<TQTKBeamFaceMeasure> Measure() const override
    {
        return TQTKBeamFaceMeasure{
            .require = true, .attachThickness = true, .faceKinds = 20, .covered = true, .sides = 160};
    }
};
class TQTKFloorFinishAreaAddUnderWallBeamTopArea : public TQTKRoomHorizonAddBeamFaceRule {
protected:
    std::optional<TQTKBeamFaceMeasure> Measure() const override
    {
        return TQTKBeamFaceMeasure{.require = true,
                                   .beamFaceList = true,
                                   .attachThickness = true,
                                   .faceKinds = 3,
                                   .covered = true,
                                   .sides = 160};
    }
};
class TQTKFloorFinishAreaAddOutFloorArea : public TQTKRoomHorizonAddBeamFaceRule {
protected:
    std::optional<TQTKBeamFaceMeasure> Measure() const override
    {
        return TQTKBeamFaceMeasure{.require = true, .attachThickness = true, .faceKinds = 0, .sides = 160};
    }
};

class TQTKRoomHorizonAreaAddSlabSideArea : public TQTKRoomHorizonAddSlabSideRule {};

// A balcony's parapet and wall sides toward the room.
class TQTKCeilingAreaAddParapetSideArea : public TQTKRoomHorizonAddBalconySideRule {};
class TQTKCeilingAreaAddWallSideArea : public TQTKRoomHorizonAddBalconySideRule {
protected:
    bool IsWall() const override { return true; }
};

class TQTKFloorFinishAreaAddAlcova : public TQTKRoomHorizonAddAlcoveRule {};
class TQTKFloorFinishAreaAddHoleBottom : public TQTKRoomHorizonAddHoleBottomRule {};

void RegisterRoomHorizonBaseRules(TStrategyRegistry& registry);
