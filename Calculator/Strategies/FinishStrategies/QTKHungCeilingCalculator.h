// A hung ceiling (type 35): its area by the four plan measurings a room
// ceiling knows, what partition walls standing under it add, what columns,
// piers and beams passing through it take away, its scaffold area and its
// perimeter. Areas mm², lengths mm.
//
// The original rule lays the plan polygon on the ceiling as the main shell of
// its area finish calc (a fresh, undeducted shell at every call) and keeps the
// polygon; the deduction rules then take elements off that shell for good.
// The partition wall rules measure on the second copy of the face the
// ceiling's element object keeps, never on the main shell.
#pragma once

#include <memory>
#include <optional>

#include "Calculator/Common/QTKCalcStrategy.h"
#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonOriginalAreaRule.h"

class IQTKHungCeilingCalcEDO;
class TStrategyRegistry;
class TVRMMultiPolygon2d;

// The area of the ceiling measured on a plan polygon: partition walls
// standing in it are cut out when the walls' priority setting is 0.
class TQTKHungCeilingOriginalAreaRule : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual std::optional<TQTKHorizonPolyKind> PolyKind() const { return std::nullopt; }
};

// The ceiling less the main walls standing in it.
class TQTKHungCeilingOriginalAreaDeuductedMainWall final : public TQTKHungCeilingOriginalAreaRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::DeductedMainWall; }
};

// The ceiling as drawn (to the wall axes).
class TQTKHungCeilingOriginalAxisArea final : public TQTKHungCeilingOriginalAreaRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::Axis; }
};

// The ceiling to the centre lines of its walls.
class TQTKHungCeilingOriginalMiddleArea final : public TQTKHungCeilingOriginalAreaRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::Middle; }
};

// The room: inner walls to their centre lines, outer walls to their outer faces.
class TQTKHungCeilingOriginalRoomArea final : public TQTKHungCeilingOriginalAreaRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return TQTKHorizonPolyKind::Room; }
};

// The ceiling area over a partition wall (the object), measured on the
// ceiling's undeducted copy: a second wall over the same spot adds only what
// is left. With the walls first (priority setting not 0) a partition wall
// ending inside the ceiling adds nothing. Either way the wall's last
// deduction detail is flagged, as the detail view expects.
class TQTKHungCeilingAddPartitionWallArea : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Walls thicker than this (mm) are not measured by the rule.
    virtual std::optional<double> MaxThickness() const { return std::nullopt; }
};

// The same for walls up to 120 thick.
class TQTKHungCeilingAddThicknessNarrowThanOneTwoZeroPartitionWallArea final
    : public TQTKHungCeilingAddPartitionWallArea {
protected:
    std::optional<double> MaxThickness() const override { return 120.0; }
};

// Takes the object's solid off the ceiling's area when the hook lets it;
// otherwise 0 with every shell left as it was.
class TQTKHungCeilingAreaDeductRule : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual bool Deducts(IRDXRecord* /*ceiling*/, IRDXRecord* /*element*/) const { return false; }
};

// A column standing free of the walls.
class TQTKHungCeilingAreaDeductSingleColumn : public TQTKHungCeilingAreaDeductRule {
protected:
    bool Deducts(IRDXRecord* ceiling, IRDXRecord* element) const override;
};

// A free column whose outline is over 0.3 m².
class TQTKHungCeilingAreaDeductLargerThanPointThreeSingleColumn final : public TQTKHungCeilingAreaDeductSingleColumn {
protected:
    bool Deducts(IRDXRecord* ceiling, IRDXRecord* element) const override;
};

// A column or pier of which some part lies on the ceiling outside the walls.
class TQTKHungCeilingAreaDeductOutWallColumnOrPier : public TQTKHungCeilingAreaDeductRule {
protected:
    bool Deducts(IRDXRecord* ceiling, IRDXRecord* element) const override;
    virtual double MinOutsideArea() const;
};

// The same when more than 0.3 m² of it lies there.
class TQTKHungCeilingAreaDeductLargeThanPointThreeOutWallColumnOrPier final
    : public TQTKHungCeilingAreaDeductOutWallColumnOrPier {
protected:
    double MinOutsideArea() const override { return 300000.0; }
};

// A beam passing through the ceiling.
class TQTKHungCeilingAreaDeductBeam final : public TQTKHungCeilingAreaDeductRule {
protected:
    bool Deducts(IRDXRecord* /*ceiling*/, IRDXRecord* /*element*/) const override { return true; }
};

// The area needing a scaffold: the plan polygon of the original rule that ran
// last (undeducted), when the scaffold settings ask for one and the ceiling
// lies more than 3.6 m above the scaffold's bottom; 0 without such a polygon.
class TQTKHungCeilingScaffodArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The length of the ceiling's edges: its outline less the walls, beams and
// columns related to it.
class TQTKHungCeilingPerimeter final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// Keeps the polygon as the ceiling's original polygon, lays it on the
// ceiling's face as the main shell of its area finish calc (freeing the one
// before), writes the expression and returns the area (mm²).
double CalcHungCeilingAreaByPolygon(IRDXRecord* subject, IQTKHungCeilingCalcEDO& edo,
                                    std::unique_ptr<TVRMMultiPolygon2d> polygon);
// A wall or insulating wall related to the column meets it in elevation (0.5).
bool IsColumnAgainstWall(IRDXRecord* column);

void RegisterHungCeilingRules(TStrategyRegistry& registry);
