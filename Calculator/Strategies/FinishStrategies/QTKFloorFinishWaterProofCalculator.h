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
// deduction and addition rules of the same quantity; the deduction and
// addition rules take a neighbour (the object) off them or add what it brings:
// the up-turn rules work on the strips of one list (vertical, or counted with
// the sheet), the horizontal rules on the sheet. Deductions and additions are
// returned positive; the host applies the sign.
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

// ---------------------------------------------------------------------------
// Up-turn rules: each works on the strips of one list, the vertical up-turns
// or those counted with the sheet; without strips it answers 0.

enum class TQTKUpturnList {
    None,
    Vertical,   // the up-turns above the set height
    WithSheet,  // the up-turns up to it, counted with the sheet
};

class TQTKFloorFinishWaterProofUpturnRule : public TQTKFloorFinishWaterProofRule {
protected:
    double CalculateWaterProof(IRDXRecord* floor, IRDXRecord* object, const TableSourceRef& ruleContext) final;
    virtual TQTKUpturnList List() const { return TQTKUpturnList::None; }
    virtual double CalculateUpturn(IRDXRecord* /*floor*/, IRDXRecord* /*object*/, const TableSourceRef& /*ruleContext*/,
                                   bool /*withSheet*/)
    {
        return 0.0;
    }
};

// The object's solid taken off every strip of the list (a pier with the faces
// it shares, anything else without); with the area check only an element
// with more than 0.3 m² standing clear of its walls on the floor.
class TQTKFloorFinishWaterProofUpturnDeductRule : public TQTKFloorFinishWaterProofUpturnRule {
protected:
    double CalculateUpturn(IRDXRecord* floor, IRDXRecord* object, const TableSourceRef& ruleContext,
                           bool withSheet) override;
    virtual bool AreaCheck() const { return false; }
};
class TQTKFloorFinishWaterProofUpturnDeductMorethan3Rule : public TQTKFloorFinishWaterProofUpturnDeductRule {
protected:
    bool AreaCheck() const override { return true; }
};

// The reveal of an opening or alcove in the up-turn: the length of its sides
// standing in the strips in front of it times the hook's depth.
class TQTKFloorFinishWaterProofRevealAddRule : public TQTKFloorFinishWaterProofUpturnRule {
protected:
    double CalculateUpturn(IRDXRecord* floor, IRDXRecord* object, const TableSourceRef& ruleContext,
                           bool withSheet) override;
    virtual double Depth(IRDXRecord* /*opening*/) const { return 0.0; }
};
// Half the wall: the host wall's, or for a ribbon window or opening (8, 9) the
// wall found along it (none: 0).
class TQTKFloorFinishWaterProofWallHoleSideRule : public TQTKFloorFinishWaterProofRevealAddRule {
protected:
    double Depth(IRDXRecord* opening) const override;
};
// Inside the frame: (wall - "FrameThickness") / 2 + "FrameOffset", the wall
// found along the opening.
class TQTKFloorFinishWaterProofFrameInsideHoleSideRule : public TQTKFloorFinishWaterProofRevealAddRule {
protected:
    double Depth(IRDXRecord* opening) const override;
};
// Outside the frame: (wall + "FrameThickness") / 2 + "FrameOffset", the host
// wall, or for a ribbon opening the wall found along it, whole in both cases.
class TQTKFloorFinishWaterProofFrameOutSideHoleSideRule : public TQTKFloorFinishWaterProofRevealAddRule {
protected:
    double Depth(IRDXRecord* opening) const override;
};
// An alcove's own "Depth".
class TQTKFloorFinishWaterProofAlcoveSideRule : public TQTKFloorFinishWaterProofRevealAddRule {
protected:
    double Depth(IRDXRecord* opening) const override;
};

// The faces of a column or pier standing on edges with an up-turn of the
// list: the up-turn height times the length of its outline in the floor.
class TQTKFloorFinishWaterProofSideAddRule : public TQTKFloorFinishWaterProofUpturnRule {
protected:
    double CalculateUpturn(IRDXRecord* floor, IRDXRecord* object, const TableSourceRef& ruleContext,
                           bool withSheet) override;
    virtual bool AreaCheck() const { return false; }
};
class TQTKFloorFinishWaterProofSideAddMorethan3Rule : public TQTKFloorFinishWaterProofSideAddRule {
protected:
    bool AreaCheck() const override { return true; }
};

// A beam's faces inside the up-turn band of the edges it lies on, less the
// walls, piers and columns round it.
class TQTKFloorFinishWaterProofBeamSideAddRule : public TQTKFloorFinishWaterProofUpturnRule {
protected:
    double CalculateUpturn(IRDXRecord* floor, IRDXRecord* object, const TableSourceRef& ruleContext,
                           bool withSheet) override;
};

// What a partition wall ("Type" 254) standing on the strips covers, measured
// on each strip's undeducted copy: the strips themselves keep it.
class TQTKFloorFinishWaterProofPartitionAddBackRule : public TQTKFloorFinishWaterProofUpturnRule {
protected:
    double CalculateUpturn(IRDXRecord* floor, IRDXRecord* object, const TableSourceRef& ruleContext,
                           bool withSheet) override;
};

// A step on one list.
template <class Step, TQTKUpturnList L>
class TQTKUpturnOn : public Step {
protected:
    TQTKUpturnList List() const override { return L; }
};
template <class Step>
using TQTKOnVertical = TQTKUpturnOn<Step, TQTKUpturnList::Vertical>;
template <class Step>
using TQTKOnSheet = TQTKUpturnOn<Step, TQTKUpturnList::WithSheet>;

// The vertical up-turns.
class TQTKFloorFinishWaterProofVerticalAreaDeductHole final
    : public TQTKOnVertical<TQTKFloorFinishWaterProofUpturnDeductRule> {};
class TQTKFloorFinishWaterProofVerticalAreaAddWallHoleSide final
    : public TQTKOnVertical<TQTKFloorFinishWaterProofWallHoleSideRule> {};
class TQTKFloorFinishWaterProofVerticalAreaAddFrameInsideHoleSide final
    : public TQTKOnVertical<TQTKFloorFinishWaterProofFrameInsideHoleSideRule> {};
class TQTKFloorFinishWaterProofVerticalAreaAddFrameOutSideHoleSide final
    : public TQTKOnVertical<TQTKFloorFinishWaterProofFrameOutSideHoleSideRule> {};
class TQTKFloorFinishWaterProofVerticalAreaAddAlcoveSide final
    : public TQTKOnVertical<TQTKFloorFinishWaterProofAlcoveSideRule> {};
class TQTKFloorFinishWaterProofVerticalAreaDeductColumn final
    : public TQTKOnVertical<TQTKFloorFinishWaterProofUpturnDeductRule> {};
class TQTKFloorFinishWaterProofVerticalAreaDeductColumnMorethan3Area final
    : public TQTKOnVertical<TQTKFloorFinishWaterProofUpturnDeductMorethan3Rule> {};
class TQTKFloorFinishWaterProofVerticalAreaAddColumnArea final
    : public TQTKOnVertical<TQTKFloorFinishWaterProofSideAddRule> {};
class TQTKFloorFinishWaterProofVerticalAreaAddColumnMorethan3Area final
    : public TQTKOnVertical<TQTKFloorFinishWaterProofSideAddMorethan3Rule> {};
class TQTKFloorFinishWaterProofVerticalAreaDeductPier final
    : public TQTKOnVertical<TQTKFloorFinishWaterProofUpturnDeductRule> {};
class TQTKFloorFinishWaterProofVerticalAreaDeductPierMorethan3Area final
    : public TQTKOnVertical<TQTKFloorFinishWaterProofUpturnDeductMorethan3Rule> {};
class TQTKFloorFinishWaterProofVerticalAreaAddPierArea final
    : public TQTKOnVertical<TQTKFloorFinishWaterProofSideAddRule> {};
class TQTKFloorFinishWaterProofVerticalAreaAddPierMorethan3Area final
    : public TQTKOnVertical<TQTKFloorFinishWaterProofSideAddMorethan3Rule> {};
class TQTKFloorFinishWaterProofVerticalAreaDeductBeam final
    : public TQTKOnVertical<TQTKFloorFinishWaterProofUpturnDeductRule> {};
class TQTKFloorFinishWaterProofVerticalAreaAddBeamArea final
    : public TQTKOnVertical<TQTKFloorFinishWaterProofBeamSideAddRule> {};
class TQTKFloorFinishWaterProofVerticalAreaAddPatitionWall final
    : public TQTKOnVertical<TQTKFloorFinishWaterProofPartitionAddBackRule> {};

// The same on the up-turns counted with the sheet.
class TQTKFloorFinishWaterProofHorizonAreaDeductHole final
    : public TQTKOnSheet<TQTKFloorFinishWaterProofUpturnDeductRule> {};
class TQTKFloorFinishWaterProofHorizonAreaAddWallHoleSide final
    : public TQTKOnSheet<TQTKFloorFinishWaterProofWallHoleSideRule> {};
class TQTKFloorFinishWaterProofHorizonAreaAddFrameInsideHoleSide final
    : public TQTKOnSheet<TQTKFloorFinishWaterProofFrameInsideHoleSideRule> {};
class TQTKFloorFinishWaterProofHorizonAreaAddFrameOutSideHoleSide final
    : public TQTKOnSheet<TQTKFloorFinishWaterProofFrameOutSideHoleSideRule> {};
class TQTKFloorFinishWaterProofHorizonAreaAddAlcoveSide final
    : public TQTKOnSheet<TQTKFloorFinishWaterProofAlcoveSideRule> {};
class TQTKFloorFinishWaterProofHorizonAreaDeductColumn final
    : public TQTKOnSheet<TQTKFloorFinishWaterProofUpturnDeductRule> {};
class TQTKFloorFinishWaterProofHorizonAreaDeductColumnMorethan3Area final
    : public TQTKOnSheet<TQTKFloorFinishWaterProofUpturnDeductMorethan3Rule> {};
class TQTKFloorFinishWaterProofHorizonAreaAddColumnArea final
    : public TQTKOnSheet<TQTKFloorFinishWaterProofSideAddRule> {};
class TQTKFloorFinishWaterProofHorizonAreaAddColumnMorethan3Area final
    : public TQTKOnSheet<TQTKFloorFinishWaterProofSideAddMorethan3Rule> {};
class TQTKFloorFinishWaterProofHorizonAreaDeductPier final
    : public TQTKOnSheet<TQTKFloorFinishWaterProofUpturnDeductRule> {};
class TQTKFloorFinishWaterProofHorizonAreaDeductPierMorethan3Area final
    : public TQTKOnSheet<TQTKFloorFinishWaterProofUpturnDeductMorethan3Rule> {};
class TQTKFloorFinishWaterProofHorizonAreaAddPierArea final : public TQTKOnSheet<TQTKFloorFinishWaterProofSideAddRule> {
};
class TQTKFloorFinishWaterProofHorizonAreaAddPierMorethan3Area final
    : public TQTKOnSheet<TQTKFloorFinishWaterProofSideAddMorethan3Rule> {};
class TQTKFloorFinishWaterProofHorizonAreaDeductBeam final
    : public TQTKOnSheet<TQTKFloorFinishWaterProofUpturnDeductRule> {};
class TQTKFloorFinishWaterProofHorizonAreaAddBeamArea final
    : public TQTKOnSheet<TQTKFloorFinishWaterProofBeamSideAddRule> {};
class TQTKFloorFinishWaterProofVerticalAreaAddPatitionWallAddToHorizon final
    : public TQTKOnSheet<TQTKFloorFinishWaterProofPartitionAddBackRule> {};

// ---------------------------------------------------------------------------
// Horizontal rules: the sheet, its undeducted copy for partition walls and
// the sheet's plan polygon. Subject and object must be given.

class TQTKFloorFinishWaterProofHorizonRule : public TQTKFloorFinishWaterProofRule {
protected:
    double CalculateWaterProof(IRDXRecord* floor, IRDXRecord* object, const TableSourceRef& ruleContext) final;
    virtual double CalculateHorizon(IRDXRecord* /*floor*/, IRDXRecord* /*object*/,
                                    const TableSourceRef& /*ruleContext*/)
    {
        return 0.0;
    }
};

// A free column, or an isolated foundation, pile cap or their units, or a
// beam, taken off the sheet of a room floor.
class TQTKFloorFinishWaterProofDeductByFact final : public TQTKFloorFinishWaterProofHorizonRule {
protected:
    double CalculateHorizon(IRDXRecord* floor, IRDXRecord* object, const TableSourceRef& ruleContext) override;
};

// The footprint of a door, window, door-window, opening or ribbon opening
// (4-9) in the sheet's polygon: at the floor's top for doors, windows and
// openings; a door-window by its door part wherever its bottom is; a ribbon
// opening at the floor's top by its wall's band, otherwise its part in the
// wall taken off the sheet. Above the size limit only openings (7) count.
class TQTKFloorFinishWaterProofDeductByDoorOfHorizon : public TQTKFloorFinishWaterProofHorizonRule {
protected:
    double CalculateHorizon(IRDXRecord* floor, IRDXRecord* object, const TableSourceRef& ruleContext) override;
    virtual std::optional<double> SizeLimit() const { return std::nullopt; }
};
class TQTKFloorFinishWaterProofDeductByOpening3mmOfHorizon final
    : public TQTKFloorFinishWaterProofDeductByDoorOfHorizon {
protected:
    std::optional<double> SizeLimit() const override { return 300000.0; }  // 0.3 m²
};

// The sheet turned into an opening standing at the floor's top: the length of
// its bottom in the floor times the hook's depth.
class TQTKFloorFinishWaterProofThresholdRule : public TQTKFloorFinishWaterProofHorizonRule {
protected:
    double CalculateHorizon(IRDXRecord* floor, IRDXRecord* object, const TableSourceRef& ruleContext) override;
    // The depth; none: the rule answers 0.
    virtual std::optional<double> Depth(IRDXRecord* /*opening*/, const TableSourceRef& /*ruleContext*/) const
    {
        return std::nullopt;
    }
};
// Doors, windows, door-windows, openings and ribbon openings: half the wall.
class TQTKFloorFinishWaterProofAddByDoorOfHorizon_HalfWall final : public TQTKFloorFinishWaterProofThresholdRule {
protected:
    std::optional<double> Depth(IRDXRecord* opening, const TableSourceRef& ruleContext) const override;
};
// The whole wall (an alcove: its depth).
class TQTKFloorFinishWaterProofAddByDoorOfHorizon_Wall final : public TQTKFloorFinishWaterProofThresholdRule {
protected:
    std::optional<double> Depth(IRDXRecord* opening, const TableSourceRef& ruleContext) const override;
};
// The wall plus "HorizonWaterProofOffsetLenOnHole" (a ribbon opening without a
// wall: the offset alone).
class TQTKFloorFinishWaterProofAddByDoorOfHorizon_WallSetting final : public TQTKFloorFinishWaterProofThresholdRule {
protected:
    std::optional<double> Depth(IRDXRecord* opening, const TableSourceRef& ruleContext) const override;
};
// Openings (7) over 0.3 m² in a room floor, by their host wall.
class TQTKFloorFinishWaterProofOpening3mmThresholdRule : public TQTKFloorFinishWaterProofThresholdRule {
protected:
    double CalculateHorizon(IRDXRecord* floor, IRDXRecord* object, const TableSourceRef& ruleContext) final;
};
class TQTKFloorFinishWaterProofAddByOpening3mmOfHorizon_HalfWall final
    : public TQTKFloorFinishWaterProofOpening3mmThresholdRule {
protected:
    std::optional<double> Depth(IRDXRecord* opening, const TableSourceRef& ruleContext) const override;
};
class TQTKFloorFinishWaterProofAddByOpening3mmOfHorizon_Wall final
    : public TQTKFloorFinishWaterProofOpening3mmThresholdRule {
protected:
    std::optional<double> Depth(IRDXRecord* opening, const TableSourceRef& ruleContext) const override;
};
// The wall's thickness read as a whole number, plus the offset.
class TQTKFloorFinishWaterProofAddByOpening3mmOfHorizon_WallSetting final
    : public TQTKFloorFinishWaterProofOpening3mmThresholdRule {
protected:
    std::optional<double> Depth(IRDXRecord* opening, const TableSourceRef& ruleContext) const override;
};

// A wall with a free end inside the floor taken off the sheet, but for a
// virtual wall and, when partition walls are cut out (priority 0), a
// partition wall.
class TQTKFloorFinishWaterProofDeductByAloneWall final : public TQTKFloorFinishWaterProofHorizonRule {
protected:
    double CalculateHorizon(IRDXRecord* floor, IRDXRecord* object, const TableSourceRef& ruleContext) override;
};

// A wall's footprint on the sheet's undeducted copy (a virtual wall none;
// with the walls first, none for a wall ending inside the floor).
class TQTKFloorFinishWaterProofAddHorizon_PartitionWall : public TQTKFloorFinishWaterProofHorizonRule {
protected:
    double CalculateHorizon(IRDXRecord* floor, IRDXRecord* object, const TableSourceRef& ruleContext) override;
    // Walls thicker than this (mm) add nothing.
    virtual std::optional<double> MaxThickness() const { return std::nullopt; }
};
class TQTKFloorFinishWaterProofAddHorizon_120Wall final : public TQTKFloorFinishWaterProofAddHorizon_PartitionWall {
protected:
    std::optional<double> MaxThickness() const override { return 120.0; }
};

// A column or pier taken off the sheet of a room floor when the hook lets it.
class TQTKFloorFinishWaterProofPointDeductRule : public TQTKFloorFinishWaterProofHorizonRule {
protected:
    double CalculateHorizon(IRDXRecord* floor, IRDXRecord* object, const TableSourceRef& ruleContext) final;
    virtual bool Deducts(IRDXRecord* /*floor*/, IRDXRecord* /*element*/) const { return false; }
};
// A free column whose outline is over 0.3 m².
class TQTKFloorFinishWaterProofDeductByAloneColumn3mm final : public TQTKFloorFinishWaterProofPointDeductRule {
protected:
    bool Deducts(IRDXRecord* floor, IRDXRecord* element) const override;
};
// A column or pier of which more than MinArea lies on the floor clear of its walls.
class TQTKFloorFinishWaterProofDeductByOutWallPointEdo : public TQTKFloorFinishWaterProofPointDeductRule {
protected:
    bool Deducts(IRDXRecord* floor, IRDXRecord* element) const override;
    virtual double MinArea() const;
};
class TQTKFloorFinishWaterProofDeductByOutWallPointEdoOn3mm final
    : public TQTKFloorFinishWaterProofDeductByOutWallPointEdo {
protected:
    double MinArea() const override { return 300000.0; }  // 0.3 m²
};

// A slab hole (24) taken off the sheet of a room floor, with the faces it shares.
class TQTKFloorFinishWaterProofDeductBySlabHole : public TQTKFloorFinishWaterProofHorizonRule {
protected:
    double CalculateHorizon(IRDXRecord* floor, IRDXRecord* object, const TableSourceRef& ruleContext) override;
    // Holes up to this (mm²) are not deducted.
    virtual std::optional<double> SizeLimit() const { return std::nullopt; }
};
class TQTKFloorFinishWaterProofDeductBySlabHoleOn3mm final : public TQTKFloorFinishWaterProofDeductBySlabHole {
protected:
    std::optional<double> SizeLimit() const override { return 300000.0; }
};

// The sheet turned down the edges of a slab hole (24): each related slab's
// stretch of the hole's edges on the floor times the slab's "Thickness".
class TQTKFloorFinishWaterProofAddBySlabHoleSide : public TQTKFloorFinishWaterProofHorizonRule {
protected:
    double CalculateHorizon(IRDXRecord* floor, IRDXRecord* object, const TableSourceRef& ruleContext) override;
    // Holes below this (mm²) have no sides; a hole of exactly it has.
    virtual std::optional<double> MinArea() const { return std::nullopt; }
};
class TQTKFloorFinishWaterProofAddBySlabHoleSide3mm final : public TQTKFloorFinishWaterProofAddBySlabHoleSide {
protected:
    std::optional<double> MinArea() const override { return 300000.0; }
};

void RegisterFloorFinishWaterProofRules(TStrategyRegistry& registry);
