// Eaves and canopies (type 64 and 65): a face kind (a plan with a thickness)
// and a line kind (a section along a line, "Shape" 1). The plan area, the
// thickness and the concrete, with the beams and parapets a canopy carries;
// the low parapets a canopy's edge merges into it (area, volume, formwork up
// to a height); the side lengths of the parapets along its edge and the
// length where it touches walls. A rule of the face kind measures 0 for the
// line kind. Lengths mm, areas mm², volumes mm³.
#pragma once

#include <memory>
#include <optional>

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;
class TVRMMultiPolygon2d;

// The plan area of a face-kind eave over the polygon its hook gives, which it
// keeps on the eave for the carried volumes. No polygon: 0.
class TQTKEaveAndCanopyHorionAreaBase : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual std::unique_ptr<TVRMMultiPolygon2d> Polygon(IRDXRecord* /*eave*/) const { return nullptr; }
};
// The plan as drawn.
class TQTKEaveAndCanopyHorizonArea final : public TQTKEaveAndCanopyHorionAreaBase {
protected:
    std::unique_ptr<TVRMMultiPolygon2d> Polygon(IRDXRecord* eave) const override;
};
// The plan less the walls and members of its floor that cross it.
class TQTKEaveAndCanopyExtendHorizonArea final : public TQTKEaveAndCanopyHorionAreaBase {
protected:
    std::unique_ptr<TVRMMultiPolygon2d> Polygon(IRDXRecord* eave) const override;
};

// "Thickness" (else "SectionWidth") of a face-kind eave.
class TQTKEaveAndCanopyThickness final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};
// The concrete: section by length along the slope, or plan by thickness.
class TQTKEaveVolOrigin final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};
// The same net of the walls a line-kind eave crosses, or of the members of
// its floor crossing a face-kind one.
class TQTKEaveVolExtendOrigin final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};
// The volume of the element's solid.
class TQTKCanopySlabVol final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The volume ("TJ") of the carried members of a kind, by the share of their
// middle line over the canopy's plan; members along a wall carry nothing.
class TQTKCanopyConvertVolBase : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // The carried members' element types; none: 0.
    virtual bool IsCarried(int /*elementType*/) const { return false; }
};
class TQTKCanopyBeamVol final : public TQTKCanopyConvertVolBase {
protected:
    bool IsCarried(int elementType) const override
    {
        return elementType == 15 || elementType == 17 || elementType == 18;
    }
};
class TQTKCanopyParateVol final : public TQTKCanopyConvertVolBase {
protected:
    bool IsCarried(int elementType) const override { return elementType == 69; }
};

// Formwork and finishes over the faces of the element's solid that its
// slope class picks ("EaveFormboardAngle" of "QTKEaveCalcSettings", 0 when
// absent), less the elements touching it; a line eave also less the line
// eaves it touches.
class TQTKEaveAndCanopyFaceAreaBase : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Slope classes: 2 sides, 4 upward, 8 downward faces; none: 0.
    virtual int SlopeClasses() const { return 0; }
    // Formwork: who gives way decides what touching faces go, and the
    // deductions make the expression.
    virtual bool IsFormwork() const { return false; }
};
// The soffit and the sides.
class TQTKEaveAndCanopyFactFormBoardArea final : public TQTKEaveAndCanopyFaceAreaBase {
protected:
    int SlopeClasses() const override { return 2 | 8; }
    bool IsFormwork() const override { return true; }
};
// The plan less the members of its floor crossing it, kept on the canopy.
class TQTKEaveAndCanopyExtendHorizonFormBoardArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};
// The formwork ("MBMJ") of the parapets standing on it.
class TQTKEaveAndCanopyFormBoardAreaAddParaFormBoardArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};
class TQTKCanopyTopFinihArea final : public TQTKEaveAndCanopyFaceAreaBase {
protected:
    int SlopeClasses() const override { return 4; }
};
class TQTKCanopyBottomFinishArea final : public TQTKEaveAndCanopyFaceAreaBase {
protected:
    int SlopeClasses() const override { return 8; }
};
class TQTKCanopySideFinishArea final : public TQTKEaveAndCanopyFaceAreaBase {
protected:
    int SlopeClasses() const override { return 2; }
};
// The finish of the parapets standing on a face-kind canopy: their sides
// (none for a parapet whose middle line runs through the centre of the
// canopy's outline box) and tops less the walls and columns against them, and
// their end faces less those and other parapets. A line-kind eave: 0.
class TQTKCanopyParapetFinishArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What the low parapets on a canopy's edge add to it: each parapet at most
// HeightLimit high (none: every one), or only the one the object names.
enum class TQTKParapetAddOn { Area, Volume, Formwork };
class TQTKEaveAndCanopyAddParapetBase : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual std::optional<double> HeightLimit() const { return std::nullopt; }
    virtual TQTKParapetAddOn AddOn() const { return TQTKParapetAddOn::Area; }
};
template <int Limit, TQTKParapetAddOn Kind>
class TQTKEaveAndCanopyAddParapetUpTo : public TQTKEaveAndCanopyAddParapetBase {
protected:
    std::optional<double> HeightLimit() const override
    {
        return Limit > 0 ? std::optional<double>(Limit) : std::nullopt;
    }
    TQTKParapetAddOn AddOn() const override { return Kind; }
};
// Area: the face rising above the canopy's top along the parapet.
class TQTKEaveAndCanopyAddSixtyHeightParapet final
    : public TQTKEaveAndCanopyAddParapetUpTo<60, TQTKParapetAddOn::Area> {};
class TQTKEaveAndCanopyAddTwoHundredHeightParapet final
    : public TQTKEaveAndCanopyAddParapetUpTo<200, TQTKParapetAddOn::Area> {};
class TQTKEaveAndCanopyAddThreeHundredHeightParapet final
    : public TQTKEaveAndCanopyAddParapetUpTo<300, TQTKParapetAddOn::Area> {};
class TQTKEaveAndCanopyAddFourHundredHeightParapet final
    : public TQTKEaveAndCanopyAddParapetUpTo<400, TQTKParapetAddOn::Area> {};
class TQTKEaveAndCanopyAddFiveHundredHeightParapet final
    : public TQTKEaveAndCanopyAddParapetUpTo<500, TQTKParapetAddOn::Area> {};
class TQTKEaveAndCanopyAddSixHundredHeightParapet final
    : public TQTKEaveAndCanopyAddParapetUpTo<600, TQTKParapetAddOn::Area> {};
class TQTKEaveAndCanopyAddParapet final : public TQTKEaveAndCanopyAddParapetUpTo<0, TQTKParapetAddOn::Area> {};
// Volume: the parapet's "TJ".
class TQTKEaceAndCanopyAddSixtyHeightParapetVol final
    : public TQTKEaveAndCanopyAddParapetUpTo<60, TQTKParapetAddOn::Volume> {};
class TQTKEaceAndCanopyAddTwoHundredHeightParapetVol final
    : public TQTKEaveAndCanopyAddParapetUpTo<200, TQTKParapetAddOn::Volume> {};
class TQTKEaceAndCanopyAddThreeHundredHeightParapetVol final
    : public TQTKEaveAndCanopyAddParapetUpTo<300, TQTKParapetAddOn::Volume> {};
class TQTKEaceAndCanopyAddFourHundredHeightParapetVol final
    : public TQTKEaveAndCanopyAddParapetUpTo<400, TQTKParapetAddOn::Volume> {};
class TQTKEaceAndCanopyAddFiveHundredHeightParapetVol final
    : public TQTKEaveAndCanopyAddParapetUpTo<500, TQTKParapetAddOn::Volume> {};
class TQTKEaveAndCanopyAddSixHundredHeightParapetVol final
    : public TQTKEaveAndCanopyAddParapetUpTo<600, TQTKParapetAddOn::Volume> {};
class TQTKEaveAndCanopyAddParapetVol final : public TQTKEaveAndCanopyAddParapetUpTo<0, TQTKParapetAddOn::Volume> {};
// Formwork: the parapet's side and bottom formwork ("CMMBMJ" + "DMMBMJ").
class TQTKCanopyFormBoardAddSixthHeightParapedFormBoardArea final
    : public TQTKEaveAndCanopyAddParapetUpTo<60, TQTKParapetAddOn::Formwork> {};
class TQTKCanopyFormBoardAddTwoHundredHeightParapedFormBoardArea final
    : public TQTKEaveAndCanopyAddParapetUpTo<200, TQTKParapetAddOn::Formwork> {};
class TQTKCanopyFormBoardAddThreeHundredHeightParapedFormBoardArea final
    : public TQTKEaveAndCanopyAddParapetUpTo<300, TQTKParapetAddOn::Formwork> {};
class TQTKCanopyFormBoardAddFiveHundredHeightParapedFormBoardArea final
    : public TQTKEaveAndCanopyAddParapetUpTo<500, TQTKParapetAddOn::Formwork> {};

// The inner (0), middle-line (1) and outer (2) lengths of the parapets along
// a face-kind eave's edge.
class TQTKEaveAndCanopyParepetSideLengthBase : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual int Side() const { return 1; }
};
class TQTKEaveAndCanopyParepetInnerSideLength final : public TQTKEaveAndCanopyParepetSideLengthBase {
protected:
    int Side() const override { return 0; }
};
class TQTKEaveAndCanopyParepetMiddleLineLength final : public TQTKEaveAndCanopyParepetSideLengthBase {};
class TQTKEaveAndCanopyParepetOutSideLength final : public TQTKEaveAndCanopyParepetSideLengthBase {
protected:
    int Side() const override { return 2; }
};
// The length along which the eave touches walls.
class TQTKEaveAndCanopyTouchWallLength final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

void RegisterEaveAndCanopyRules(TStrategyRegistry& registry);
