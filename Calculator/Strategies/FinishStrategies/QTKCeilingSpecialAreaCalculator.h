// The special quantities of a room's ceiling (34): the faces of the beams
// hanging under it, the area needing a scaffold (the ceiling higher above its
// floor than the judge height of the ceiling finish settings), the
// over-height steps of that scaffold and the ceiling's perimeter. Areas mm²,
// lengths mm; the counts are plain numbers.
#pragma once

#include <optional>

#include "Calculator/Common/QTKCalcStrategy.h"
#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonOriginalAreaRule.h"

class TStrategyRegistry;

// The faces of a beam (the object) under the ceiling, where no wall stands
// under it: by its section's edges of the kinds swept along it, or by its
// axis (length x depth below the ceiling, length x width for the bottom).
class TQTKCeilingUnderSlabBeamFaceRule : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // The section edge kinds measured (4 the sides, 8 the bottom); none: 0.
    virtual std::optional<int> FaceKinds() const { return std::nullopt; }
    virtual bool ByAxis() const { return false; }
};

class TQTKCeilingUnderSlabBeamSideArea final : public TQTKCeilingUnderSlabBeamFaceRule {
protected:
    std::optional<int> FaceKinds() const override { return 4; }
};

class TQTKCeilingUnderSlabBeamBottomArea final : public TQTKCeilingUnderSlabBeamFaceRule {
protected:
    std::optional<int> FaceKinds() const override { return 8; }
};

class TQTKCeilingUnderSlabBeamSideAreaByAxis final : public TQTKCeilingUnderSlabBeamFaceRule {
protected:
    std::optional<int> FaceKinds() const override { return 4; }
    bool ByAxis() const override { return true; }
};

class TQTKCeilingUnderSlabBeamBottomAreaByAxis : public TQTKCeilingUnderSlabBeamFaceRule {
protected:
    std::optional<int> FaceKinds() const override { return 8; }
    bool ByAxis() const override { return true; }
};

// The ceiling's area on a plan polygon when it needs a scaffold, else 0: a
// sloped ceiling by its own shell (less the walls for the less-main-walls
// measuring), a sloped face by the part of its top over the polygon, a level
// one by the polygon laid on it.
class TQTKCeilingScaffoldAreaRule : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // The polygon measured; a rule without one returns 0.
    virtual std::optional<TQTKHorizonPolyKind> PolyKind() const { return std::nullopt; }
};

// The ceiling less the main walls standing in it.
class TQTKCeilingScaffoldAreaMainWall final : public TQTKCeilingScaffoldAreaRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::DeductedMainWall; }
};

// The room: inner walls to their centre lines, outer walls to their outer faces.
class TQTKCeilingScaffoldAreaRoomArea final : public TQTKCeilingScaffoldAreaRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::Room; }
};

// The ceiling to the centre lines of its walls.
class TQTKCeilingScaffoldAreaMiddleArea final : public TQTKCeilingScaffoldAreaRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::Middle; }
};

// The over-height steps of the ceiling's scaffold (by the over-height
// settings), of the kind the member counts; 0 below the judge height.
class TQTKCeilingScaffoldOverHighCountRule : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual std::optional<int> CountKind() const { return std::nullopt; }
};

// One step as soon as the scaffold rises above the counting height.
class TQTKCeilingScaffoldOverHighAreaCountZero final : public TQTKCeilingScaffoldOverHighCountRule {
protected:
    std::optional<int> CountKind() const override { return 0; }
};

// Steps of 1.2 m, to the nearest (halves to even).
class TQTKCeilingScaffoldOverHighAreaCountOne final : public TQTKCeilingScaffoldOverHighCountRule {
protected:
    std::optional<int> CountKind() const override { return 1; }
};

// Whole steps of 0.6 m, counted half.
class TQTKCeilingScaffoldOverHighAreaCountTwo final : public TQTKCeilingScaffoldOverHighCountRule {
protected:
    std::optional<int> CountKind() const override { return 2; }
};

// Steps of 1 m, to the nearest (halves to even).
class TQTKCeilingScaffoldOverHighAreaCountThree final : public TQTKCeilingScaffoldOverHighCountRule {
protected:
    std::optional<int> CountKind() const override { return 3; }
};

// Whole steps of 2 m, the first from 0.6 m.
class TQTKCeilingScaffoldOverHighAreaCountFour final : public TQTKCeilingScaffoldOverHighCountRule {
protected:
    std::optional<int> CountKind() const override { return 4; }
};

// The length of the ceiling's edges: its outline less the walls, beams and
// columns around it. No expression.
class TQTKCeilingPerimeter final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

void RegisterCeilingSpecialAreaRules(TStrategyRegistry& registry);
