// The waterproofing of a room floor (type 33), mm²: the sheet over the floor
// (horizontal), the up-turns along its edges higher than
// "VerticalWaterProofHeight" (vertical), and the lower up-turns, which count
// with the sheet (added to the horizontal). Each edge carries its own up-turn
// height. Each quantity is measured on one of four plan polygons: less the main
// walls, as drawn (to the wall axes), to the wall centre lines, the room.
//
// A floor is waterproofed only when its "NeedCalcWaterProof" is not 0; every
// rule answers 0 and touches nothing otherwise. The original rules leave the
// sheet, the strips and their polygons on the floor's element object for the
// deduction and addition rules of the same quantity.
#pragma once

#include <optional>

#include "Calculator/Common/QTKCalcStrategy.h"
#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonOriginalAreaRule.h"

class TStrategyRegistry;

// Every rule of the unit: the floor is waterproofed, else 0.
class TQTKFloorFinishWaterProofRule : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) final;

protected:
    virtual double CalculateWaterProof(IRDXRecord* /*floor*/, IRDXRecord* /*object*/,
                                       const TableSourceRef& /*ruleContext*/)
    {
        return 0.0;
    }
};

// Which waterproofing quantity an original rule measures.
enum class TQTKWaterProofQuantity {
    Horizontal,    // the sheet over the floor
    Vertical,      // up-turns above the set height
    AddToHorizon,  // up-turns up to the set height, counted with the sheet
};

// An original quantity on a plan polygon: builds what the quantity's
// deduction and addition rules then work on (a fresh sheet or fresh strips at
// every call).
class TQTKFloorFinishWaterProofOriginalRule : public TQTKFloorFinishWaterProofRule {
protected:
    double CalculateWaterProof(IRDXRecord* floor, IRDXRecord* object, const TableSourceRef& ruleContext) override;
    virtual std::optional<TQTKHorizonPolyKind> PolyKind() const { return std::nullopt; }
    virtual TQTKWaterProofQuantity Quantity() const { return TQTKWaterProofQuantity::Horizontal; }
};

template <TQTKHorizonPolyKind Kind, TQTKWaterProofQuantity What>
class TQTKFloorFinishWaterProofOriginalOf : public TQTKFloorFinishWaterProofOriginalRule {
protected:
    std::optional<TQTKHorizonPolyKind> PolyKind() const override { return Kind; }
    TQTKWaterProofQuantity Quantity() const override { return What; }
};

// The sheet over the floor less its main walls.
class TQTKFloorFinishWaterProofOriginalArea final
    : public TQTKFloorFinishWaterProofOriginalOf<TQTKHorizonPolyKind::DeductedMainWall,
                                                 TQTKWaterProofQuantity::Horizontal> {};
// The sheet to the wall axes.
class TQTKFloorFinishWaterProofOriginalAxisArea final
    : public TQTKFloorFinishWaterProofOriginalOf<TQTKHorizonPolyKind::Axis, TQTKWaterProofQuantity::Horizontal> {};
// The sheet to the wall centre lines.
class TQTKFloorFinishWaterProofOriginalMiddleArea final
    : public TQTKFloorFinishWaterProofOriginalOf<TQTKHorizonPolyKind::Middle, TQTKWaterProofQuantity::Horizontal> {};
// The sheet over the room.
class TQTKFloorFinishWaterProofOriginalRoomArea final
    : public TQTKFloorFinishWaterProofOriginalOf<TQTKHorizonPolyKind::Room, TQTKWaterProofQuantity::Horizontal> {};

// The vertical up-turns, on the same four polygons.
class TQTKFloorFinishWaterProofVerticalOriginalArea final
    : public TQTKFloorFinishWaterProofOriginalOf<TQTKHorizonPolyKind::DeductedMainWall,
                                                 TQTKWaterProofQuantity::Vertical> {};
class TQTKFloorFinishWaterProofVerticalOriginalAxisArea final
    : public TQTKFloorFinishWaterProofOriginalOf<TQTKHorizonPolyKind::Axis, TQTKWaterProofQuantity::Vertical> {};
class TQTKFloorFinishWaterProofVerticalOriginalMiddleArea final
    : public TQTKFloorFinishWaterProofOriginalOf<TQTKHorizonPolyKind::Middle, TQTKWaterProofQuantity::Vertical> {};
class TQTKFloorFinishWaterProofVerticalOriginalRoomArea final
    : public TQTKFloorFinishWaterProofOriginalOf<TQTKHorizonPolyKind::Room, TQTKWaterProofQuantity::Vertical> {};

// The up-turns counted with the sheet, on the same four polygons.
class TQTKFloorFinishWaterProofVerticalOriginalAreaAddtoHorizon final
    : public TQTKFloorFinishWaterProofOriginalOf<TQTKHorizonPolyKind::DeductedMainWall,
                                                 TQTKWaterProofQuantity::AddToHorizon> {};
class TQTKFloorFinishWaterProofVerticalOriginalAxisAreaAddtoHorizon final
    : public TQTKFloorFinishWaterProofOriginalOf<TQTKHorizonPolyKind::Axis, TQTKWaterProofQuantity::AddToHorizon> {};
class TQTKFloorFinishWaterProofVerticalOriginalMiddleAreaAddtoHorizon final
    : public TQTKFloorFinishWaterProofOriginalOf<TQTKHorizonPolyKind::Middle, TQTKWaterProofQuantity::AddToHorizon> {};
class TQTKFloorFinishWaterProofVerticalOriginalRoomAreaAddtoHorizon final
    : public TQTKFloorFinishWaterProofOriginalOf<TQTKHorizonPolyKind::Room, TQTKWaterProofQuantity::AddToHorizon> {};

void RegisterFloorFinishWaterProofRules(TStrategyRegistry& registry);
