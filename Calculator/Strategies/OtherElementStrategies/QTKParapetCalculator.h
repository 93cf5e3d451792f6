// A parapet on a roof, slab or balcony edge: its lengths along the middle
// line and along its internal and external sides, each net of what cuts into
// it; its section, area and volume less what other elements take; and its
// side, bottom and head (end) formwork, each a shell built once on the
// parapet's element object less the elements it stands against, that the
// deductions then shrink. Lengths mm, areas mm², volumes mm³.
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;
class TVRMPolyhedron3d;
class TQTKDeductPolyhedronLines;
class TQTKShellCalc3d;
class IQTKParapetCalcEDO;

// The three lines at mid-height the length rules measure.
enum class TQTKParapetLine { Mid, Internal, External };

// ---------------------------------------------------------------------------
// Lengths

// What is left of the middle line.
class TQTKParapetOriginalMidLineLen : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual TQTKParapetLine Line() const { return TQTKParapetLine::Mid; }
};

// ... of the internal side.
class TQTKParapetOriginalInternalLineLen final : public TQTKParapetOriginalMidLineLen {
protected:
    TQTKParapetLine Line() const override { return TQTKParapetLine::Internal; }
};

// ... of the external side.
class TQTKParapetOriginalExternalLineLen final : public TQTKParapetOriginalMidLineLen {
protected:
    TQTKParapetLine Line() const override { return TQTKParapetLine::External; }
};

// An element cutting into the parapet: its solid takes its pieces off the
// middle line.
class TQTKParapetDeductMidLineLen : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual TQTKParapetLine Line() const { return TQTKParapetLine::Mid; }
    // Whether the object cuts the parapet at all: their solids' interiors meet.
    virtual bool Cuts(IRDXRecord* parapet, IRDXRecord* object) const;
    // The solid that takes the pieces off (nil: none): the object's own.
    virtual std::shared_ptr<const TVRMPolyhedron3d> CuttingSolid(IRDXRecord* parapet, IRDXRecord* object) const;
};

// ... off the internal side; an element running along the parapet (or a unit
// of one) only by its end pieces, not by its full-width body.
class TQTKParapetDeductInternalLineLen : public TQTKParapetDeductMidLineLen {
protected:
    TQTKParapetLine Line() const override { return TQTKParapetLine::Internal; }
    std::shared_ptr<const TVRMPolyhedron3d> CuttingSolid(IRDXRecord* parapet, IRDXRecord* object) const override;
};

// ... off the external side.
class TQTKParapetDeductExternalLineLen final : public TQTKParapetDeductInternalLineLen {
protected:
    TQTKParapetLine Line() const override { return TQTKParapetLine::External; }
};

// A line element: running along the parapet by its end pieces, else whole.
class TQTKParapetDeductLineMidLineLen : public TQTKParapetDeductMidLineLen {
protected:
    std::shared_ptr<const TVRMPolyhedron3d> CuttingSolid(IRDXRecord* parapet, IRDXRecord* object) const override;
};

class TQTKParapetDeductLineInternalLineLen final : public TQTKParapetDeductLineMidLineLen {
protected:
    TQTKParapetLine Line() const override { return TQTKParapetLine::Internal; }
};

class TQTKParapetDeductLineExternalLineLen final : public TQTKParapetDeductLineMidLineLen {
protected:
    TQTKParapetLine Line() const override { return TQTKParapetLine::External; }
};

// A unit of a complex line element, judged by its parent: a parent running
// along the parapet by its end pieces, else the parent whole.
class TQTKParapetDeductComplexLineMidLineLen : public TQTKParapetDeductMidLineLen {
protected:
    std::shared_ptr<const TVRMPolyhedron3d> CuttingSolid(IRDXRecord* parapet, IRDXRecord* object) const override;
};

class TQTKParapetDeductComplexLineInternalLineLen final : public TQTKParapetDeductComplexLineMidLineLen {
protected:
    TQTKParapetLine Line() const override { return TQTKParapetLine::Internal; }
};

class TQTKParapetDeductComplexLineExternalLineLen final : public TQTKParapetDeductComplexLineMidLineLen {
protected:
    TQTKParapetLine Line() const override { return TQTKParapetLine::External; }
};

// Another parapet: off the middle line only where this one gives way.
class TQTKParapetDeductParapetMidLineLen final : public TQTKParapetDeductMidLineLen {
protected:
    bool Cuts(IRDXRecord* parapet, IRDXRecord* other) const override;
};

// ... off the side lines wherever the two meet.
class TQTKParapetDeductParapetInternalLineLen : public TQTKParapetDeductMidLineLen {
protected:
    TQTKParapetLine Line() const override { return TQTKParapetLine::Internal; }
    bool Cuts(IRDXRecord* parapet, IRDXRecord* other) const override;
};

class TQTKParapetDeductParapetExternalLineLen final : public TQTKParapetDeductParapetInternalLineLen {
protected:
    TQTKParapetLine Line() const override { return TQTKParapetLine::External; }
};

// The length of the parapet that lies in the walls related to it.
class TQTKParapetLenInWall final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// ---------------------------------------------------------------------------
// Section, area and volume

// Height of the section's box.
class TQTKParapetBoxHeight final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// Area of the section, with its formula.
class TQTKPolyParapetSectionArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// Any element, as it stands, off the parapet's area; the parapet gives up
// the faces it shares with it.
class TQTKParapetAreaDeductByFact : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual bool Deducts(IRDXRecord* /*parapet*/, IRDXRecord* /*object*/) const { return true; }
};

// ... a ribbon window or opening running along the parapet.
class TQTKParapetAreaDeductRibbon final : public TQTKParapetAreaDeductByFact {
protected:
    bool Deducts(IRDXRecord* parapet, IRDXRecord* ribbon) const override;
};

// Any element, as it stands, off the parapet's volume.
class TQTKParapetVolDeductByFact : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual bool Deducts(IRDXRecord* /*parapet*/, IRDXRecord* /*object*/) const { return true; }
};

// ... a ribbon window or opening running along the parapet.
class TQTKParapetVolDeductRibbon final : public TQTKParapetVolDeductByFact {
protected:
    bool Deducts(IRDXRecord* parapet, IRDXRecord* ribbon) const override;
};

// The same as by fact (the rule table pairs it with the length in walls).
class TQTKParapetVolDeductWithoutInWallByFact : public TQTKParapetVolDeductByFact {};

// A beam whose middle line runs parallel to the parapet's.
class TQTKParapetVolDeductParallelBeamByFact final : public TQTKParapetVolDeductByFact {
protected:
    bool Deducts(IRDXRecord* parapet, IRDXRecord* beam) const override;
};

// ... the same, paired with the length in walls.
class TQTKParapetVolDeductParallelBeamWithoutInWallByFact final : public TQTKParapetVolDeductWithoutInWallByFact {
protected:
    bool Deducts(IRDXRecord* parapet, IRDXRecord* beam) const override;
};

// ---------------------------------------------------------------------------
// Formwork

// The family's base: measures nothing; its builder stores an empty shell for
// each of the parapet's three formwork kinds that has none yet, so that a
// deduction takes off only what the item's original rules built.
class TQTKCustomFormboardArea : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Stores what the rule needs: the base an empty shell for every missing
    // kind (side, bottom, head); an original rule its own kind's shell, less
    // the elements the parapet stands against.
    virtual void BuildFormboardCalc(IQTKParapetCalcEDO& parapet, IRDXRecord* record,
                                    const TableSourceRef& ruleContext) const;
};

// Which of the parapet's formwork shells an original rule measures.
enum class TQTKParapetFormboard { Side, Bottom, Head };

// One of the shells, built when missing (or held empty by a deduction run
// before it), with its formula.
class TQTKParapetFormboardOf : public TQTKCustomFormboardArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    void BuildFormboardCalc(IQTKParapetCalcEDO& parapet, IRDXRecord* record,
                            const TableSourceRef& ruleContext) const override;
    virtual TQTKParapetFormboard Kind() const { return TQTKParapetFormboard::Side; }
};

// The side faces (steeper than 45°, or at 45° and taller than half the parapet).
class TQTKParapetSideFormboardArea final : public TQTKParapetFormboardOf {};

// The faces looking down, and tops sloping more than "ParapetFormboardAngle".
class TQTKParapetBottomFormboardArea final : public TQTKParapetFormboardOf {
protected:
    TQTKParapetFormboard Kind() const override { return TQTKParapetFormboard::Bottom; }
};

// The end faces at ends where no line element joins the parapet.
class TQTKParapetHeadFormboardArea final : public TQTKParapetFormboardOf {
protected:
    TQTKParapetFormboard Kind() const override { return TQTKParapetFormboard::Head; }
};

// Any element off the head, side and bottom formwork: the parapet gives up
// the faces it shares with an element of higher formwork priority.
class TQTKParapetFormboardAreaDeductByFact : public TQTKCustomFormboardArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual bool Deducts(IRDXRecord* /*parapet*/, IRDXRecord* /*object*/) const { return true; }
    // The superposition kind set: 3 (give up shared faces) or 1 (keep them).
    virtual int Kinds(IRDXRecord* parapet, IRDXRecord* object, const TableSourceRef& ruleContext) const;
};

// ... a ribbon window or opening running along the parapet.
class TQTKParapetFormboardAreaDeductRibbon final : public TQTKParapetFormboardAreaDeductByFact {
protected:
    bool Deducts(IRDXRecord* parapet, IRDXRecord* ribbon) const override;
};

// ... a beam whose middle line runs parallel to the parapet's.
class TQTKParapetFormboardAreaDeductParallelBeamByFact final : public TQTKParapetFormboardAreaDeductByFact {
protected:
    bool Deducts(IRDXRecord* parapet, IRDXRecord* beam) const override;
};

// ... another parapet: shared faces go where this one gives way.
class TQTKParapetFormboardAreaDeductParapetByFact final : public TQTKParapetFormboardAreaDeductByFact {
protected:
    int Kinds(IRDXRecord* parapet, IRDXRecord* other, const TableSourceRef& ruleContext) const override;
};

// A ribbon opening along the parapet: what it cuts out of the formwork less
// its reveals inside the parapet, which become side formwork (can be negative).
class TQTKParapetFormboardAreaDeductRibbonOpeningByFact final : public TQTKCustomFormboardArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

void RegisterParapetRules(TStrategyRegistry& registry);
