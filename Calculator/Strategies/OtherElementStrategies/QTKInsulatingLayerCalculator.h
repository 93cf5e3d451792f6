// An external insulating layer (element type 68) fixed on a face of a wall,
// insulating wall, parapet or column: its lengths along the three lines it
// can be measured on, its height and thicknesses, the size of a host column,
// what openings, piers, columns, beams and balconies take off its area, what
// the reveals of openings add to it, and the area it gains running round the
// piers, columns and beams standing out of the wall. The layer's own area is
// its element object's area shell; these rules take from it or add to it.
// Lengths mm, areas mm².
#pragma once

#include <optional>
#include <string_view>

#include "Calculator/Common/QTKCalcStrategy.h"

class IQTKInsulatingLayerCalcEDO;
class TQTKOutWallFaceCalc;
class TStrategyRegistry;
class TVRMMultiPolygon2d;

// ---------------------------------------------------------------------------
// Dimensions

// A length of the layer: on a host the rule serves, the calculation segments
// of the line mode the rule sets on the layer's object (the object keeps it
// for the rules after it); on any other host the layer's own axis line.
class TQTKInsulatingLayerLineLength : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // The line mode measured on a host of the type (0 the middle of the
    // layer, 1 the host face, 2 the host-centred line); none: the axis line.
    virtual std::optional<int> LineModeOn(int hostType) const = 0;
};

// On a wall or parapet, along the middle of the layer.
class TQTKInsulatingLayerMidlineLength : public TQTKInsulatingLayerLineLength {
protected:
    std::optional<int> LineModeOn(int hostType) const override;
};

// The same value under the host's name.
class TQTKInsulatingLayerHostMidlineLength final : public TQTKInsulatingLayerMidlineLength {};

// On a wall or parapet, along the host face.
class TQTKInsulatingLayerHostSidelineLength final : public TQTKInsulatingLayerLineLength {
protected:
    std::optional<int> LineModeOn(int hostType) const override;
};

// On a wall along the host-centred line, on a parapet along its face.
class TQTKInsulatingLayerHostAxisLineLength final : public TQTKInsulatingLayerLineLength {
protected:
    std::optional<int> LineModeOn(int hostType) const override;
};

// The mean height at the two ends of the calculation segments (the bottom
// lowered to the ground where the layer settings say); 0 off a wall or
// parapet and when nothing of the line is left.
class TQTKInsulatingLayerHeight final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// A property of the layer as it is entered.
class TQTKInsulatingLayerPropertyValue : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual std::string_view PropertyName() const = 0;
};

class TQTKInsulatingLayerThickness final : public TQTKInsulatingLayerPropertyValue {
protected:
    std::string_view PropertyName() const override { return "Thickness"; }
};

class TQTKInsulatingLayerAirLayerThickness final : public TQTKInsulatingLayerPropertyValue {
protected:
    std::string_view PropertyName() const override { return "AirLayerThickness"; }
};

// The perimeter of the host column's outline; 0 off a column.
class TQTKInsulatingLayerHostColumnPerimeter final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// A height of the host column, 0 off a column; in detail mode the column's
// faces up to that height are shown as the original quantity.
class TQTKInsulatingLayerHostColumnHeight : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual double ColumnHeight(IRDXRecord* column) const = 0;
};

// "TopElev" less "BottomElev".
class TQTKInsulatingLayerHostColumnOriginalHeight final : public TQTKInsulatingLayerHostColumnHeight {
protected:
    double ColumnHeight(IRDXRecord* column) const override;
};

// The height the slabs and column caps against the column leave free.
class TQTKInsulatingLayerHostColumnNetHeight final : public TQTKInsulatingLayerHostColumnHeight {
protected:
    double ColumnHeight(IRDXRecord* column) const override;
};

// ---------------------------------------------------------------------------
// Deductions from the layer's area and the reveals of openings

// The object's solid as it stands (a pier of the host measured to the
// layer's middle: grown to it); openings only on the layer's own wall.
class TQTKInsulatingLayerAreaDeductByFact : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Openings of the layer's wall whose outline area is at or below the
    // limit are not deducted; none: every element is.
    virtual std::optional<double> SizeLimit() const { return std::nullopt; }
};

class TQTKInsulatingLayerAreaDeductDot1M2LimitedOpenning final : public TQTKInsulatingLayerAreaDeductByFact {
protected:
    std::optional<double> SizeLimit() const override { return 100'000.0; }  // 0.1 m²
};

class TQTKInsulatingLayerAreaDeductDot3M2LimitedOpenning final : public TQTKInsulatingLayerAreaDeductByFact {
protected:
    std::optional<double> SizeLimit() const override { return 300'000.0; }  // 0.3 m²
};

// The opening's cutting solid (frame included), on the layer's own wall.
class TQTKInsulatingLayerAreaDeductHollowByFrame final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The reveals of an opening in the layer's wall: the length of its edges in
// the layer's face times the depth from the face to the frame plus the
// layer's thickness (an alcove without the thickness). Nothing where a
// balcony the opening belongs to covers the layer.
class TQTKInsulatingLayerRevealRule : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual double RevealLength(IRDXRecord* opening, IRDXRecord* layer, const TVRMMultiPolygon2d* face) const = 0;
    // Openings at or below the limit add nothing; none: every opening adds.
    virtual std::optional<double> SizeLimit() const { return std::nullopt; }
};

// Every side of the opening (the sill where it stands above the floor).
class TQTKAddHollowAddPerimeterSide : public TQTKInsulatingLayerRevealRule {
protected:
    double RevealLength(IRDXRecord* opening, IRDXRecord* layer, const TVRMMultiPolygon2d* face) const override;
};

// The jambs and the head, not the sill.
class TQTKAddHollowAddWithoutBottomSide : public TQTKInsulatingLayerRevealRule {
protected:
    double RevealLength(IRDXRecord* opening, IRDXRecord* layer, const TVRMMultiPolygon2d* face) const override;
};

class TQTKAddDot1M2LimitedOpenningAddPerimeterSide final : public TQTKAddHollowAddPerimeterSide {
protected:
    std::optional<double> SizeLimit() const override { return 100'000.0; }
};

class TQTKAddDot1M2LimitedOpenningAddWithoutBottomSide final : public TQTKAddHollowAddWithoutBottomSide {
protected:
    std::optional<double> SizeLimit() const override { return 100'000.0; }
};

class TQTKAddDot3M2LimitedOpenningAddPerimeterSide final : public TQTKAddHollowAddPerimeterSide {
protected:
    std::optional<double> SizeLimit() const override { return 300'000.0; }
};

class TQTKAddDot3M2LimitedOpenningAddWithoutBottomSide final : public TQTKAddHollowAddWithoutBottomSide {
protected:
    std::optional<double> SizeLimit() const override { return 300'000.0; }
};

// A column or beam standing against the layer's wall, grown to the layer's
// middle when the layer is measured there; the faces it shares with the
// layer go with it only when parallel sides are included.
class TQTKInsulatingLayerAreaDeductStanding : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // None: the rule takes nothing.
    virtual std::optional<bool> IncludesParallelSide() const { return std::nullopt; }
    // The object deducts at all.
    virtual bool IsDeducting(IRDXRecord* /*layer*/, IRDXRecord* /*object*/) const { return true; }
};

class TQTKInsulatingLayerAreaDedcutColumn : public TQTKInsulatingLayerAreaDeductStanding {};

class TQTKInsulatingLayerAreaDedcutColumnIncludeParallelSide final : public TQTKInsulatingLayerAreaDedcutColumn {
protected:
    std::optional<bool> IncludesParallelSide() const override { return true; }
};

class TQTKInsulatingLayerAreaDedcutColumnNotIncludeParallelSide final : public TQTKInsulatingLayerAreaDedcutColumn {
protected:
    std::optional<bool> IncludesParallelSide() const override { return false; }
};

// A beam along the layer only where it reaches into the layer's height
// (not clear of it, nor only touching its top or bottom); a crossing beam
// where the two overlap in height.
class TQTKInsulatingLayerAreaDedcutBeam : public TQTKInsulatingLayerAreaDeductStanding {
protected:
    bool IsDeducting(IRDXRecord* layer, IRDXRecord* beam) const override;
};

class TQTKInsulatingLayerAreaDedcutBeamIncludeParallelSide final : public TQTKInsulatingLayerAreaDedcutBeam {
protected:
    std::optional<bool> IncludesParallelSide() const override { return true; }
};

class TQTKInsulatingLayerAreaDedcutBeamNotIncludeParallelSide final : public TQTKInsulatingLayerAreaDedcutBeam {
protected:
    std::optional<bool> IncludesParallelSide() const override { return false; }
};

// A balcony outside the layer's composite standing on the layer's wall (its
// body and the members in it); another element where it overlaps a balcony.
class TQTKInsulatingLayerAreaDedcutBalcony : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual bool IsBalconyToDeduct(IRDXRecord* /*balcony*/) const { return true; }
};

// Only balconies whose "BalconyIsClosed" is 1.
class TQTKInsulatingLayerAreaDeductHalfCloseBalcony final : public TQTKInsulatingLayerAreaDedcutBalcony {
protected:
    bool IsBalconyToDeduct(IRDXRecord* balcony) const override;
};

// Only balconies whose "BalconyIsClosed" is 0.
class TQTKInsulatingLayerAreaDeductCloseBalcony final : public TQTKInsulatingLayerAreaDedcutBalcony {
protected:
    bool IsBalconyToDeduct(IRDXRecord* balcony) const override;
};

// ---------------------------------------------------------------------------
// The layer on piers, columns and beams standing out of the wall

// The sides of a pier of the layer's wall beyond the layer's line, over the
// layer's height at the pier, less what stands against them.
class TQTKInsulatingLayerAreaAddExposePier final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The faces of the columns (beams) standing out of the layer's wall: built
// once per element into the layer's column (beam) list, with the sizes and
// the deductions the expression prints, and read back on later calls; a rule
// of the other parallel-side variant builds the list anew. With an object
// element its faces; without one those of every related column (beam), with
// the expression.
class TQTKInsulatingLayerOutWallArea : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Whether the faces lying on the layer's line count; none: nothing does.
    virtual std::optional<bool> IncludesParallelSide() const { return std::nullopt; }

    // The related elements measured (25 columns, 15 beams); the layer keeps
    // a list for each.
    virtual int ElementType() const = 0;
    // The element counts at all.
    virtual bool IsInRange(IRDXRecord* /*layer*/, IRDXRecord* /*element*/) const { return true; }
    // Builds the element's items into the list; their area.
    virtual double BuildArea(IQTKInsulatingLayerCalcEDO& layer, IRDXRecord* element, TQTKOutWallFaceCalc& list,
                             bool include) const = 0;
    virtual void WriteExpr(IRDXRecord* layer, double area) const = 0;

private:
    double ElementArea(IQTKInsulatingLayerCalcEDO& layer, IRDXRecord* element, TQTKOutWallFaceCalc& list,
                       bool include) const;
};

// Columns within the layer's height, by their out-lines at the layer.
class TQTKInsulatingLayerAreaOutWallColumnArea : public TQTKInsulatingLayerOutWallArea {
protected:
    int ElementType() const override { return 25; }
    bool IsInRange(IRDXRecord* layer, IRDXRecord* column) const override;
    double BuildArea(IQTKInsulatingLayerCalcEDO& layer, IRDXRecord* column, TQTKOutWallFaceCalc& list,
                     bool include) const override;
    void WriteExpr(IRDXRecord* layer, double area) const override;
};

class TQTKInsulatingLayerAreaOutWallColumnAreaIncludeParallelSide final
    : public TQTKInsulatingLayerAreaOutWallColumnArea {
protected:
    std::optional<bool> IncludesParallelSide() const override { return true; }
};

class TQTKInsulatingLayerAreaOutWallColumnAreaNotIncludeParallelSide final
    : public TQTKInsulatingLayerAreaOutWallColumnArea {
protected:
    std::optional<bool> IncludesParallelSide() const override { return false; }
};

// Beams along the layer reaching into its height, by their side faces.
class TQTKInsulatingLayerAreaOutWallBeamArea : public TQTKInsulatingLayerOutWallArea {
protected:
    int ElementType() const override { return 15; }
    double BuildArea(IQTKInsulatingLayerCalcEDO& layer, IRDXRecord* beam, TQTKOutWallFaceCalc& list,
                     bool include) const override;
    void WriteExpr(IRDXRecord* layer, double area) const override;
};

class TQTKInsulatingLayerAreaOutWallBeamAreaAddParallelSide final : public TQTKInsulatingLayerAreaOutWallBeamArea {
protected:
    std::optional<bool> IncludesParallelSide() const override { return true; }
};

class TQTKInsulatingLayerAreaOutWallBeamAreaNotAddParallelSide final : public TQTKInsulatingLayerAreaOutWallBeamArea {
protected:
    std::optional<bool> IncludesParallelSide() const override { return false; }
};

// How far standing elements are grown toward the layer: half its thickness
// with the air layer when it is measured on its middle (line mode 0), else 0.
double GetLayerHalfDepth(IRDXRecord* layer);

void RegisterInsulatingLayerRules(TStrategyRegistry& registry);
