// Formwork and face areas of a strip foundation unit. Side formwork is laid on
// the unit's faces at least as steep as the project's formwork angle
// ("StripFDFormboardAngle" of "QTKFDCalcSettings"); end formwork on its end
// faces where the strip foundation ends freely. Waterproofing and cushion
// items need the unit's bottom (on the lowest unit), its top (on the highest)
// and its sides; faces touching other units of the foundation are nobody's.
// Each area is a shell stored on the unit; deductions take the solids of
// neighbouring members off it and return the area removed (mm²).
#pragma once

#include <memory>
#include <optional>

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;
class TVRMPolyhedron3d;
class IQTKStripFDUnitCalcEDO;

// What a deduction takes off the unit's formwork shells: a solid booked
// under a record with a superposition kind set (3: the unit gives up the
// shared faces, 1: it keeps them), off the end and side shells or the side
// shell only.
struct TQTKStripFDUnitFormboardCut {
    std::shared_ptr<const TVRMPolyhedron3d> solid;
    RecordRef record;
    int kinds = 1;
    bool sideOnly = false;
};

// The formwork family: a deduction builds the unit's two formwork shells when
// they are missing and takes its member's cut off them; this base names no
// cut and deducts nothing.
class TQTKStripFDUnitCustomFormboardArea : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // What the object takes off; no value: nothing.
    virtual std::optional<TQTKStripFDUnitFormboardCut> CutOf(IQTKStripFDUnitCalcEDO& unit, IRDXRecord* subject,
                                                             IRDXRecord* object,
                                                             const TableSourceRef& ruleContext) const;
};

// Side formwork: what remains of the side shell (built when missing).
class TQTKStripFDUnitSideFormboardArea final : public TQTKStripFDUnitCustomFormboardArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// End formwork at the foundation's free ends: what remains of the end shell.
class TQTKStripFDUnitHeadFormboardArea final : public TQTKStripFDUnitCustomFormboardArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// Any member's solid, off both shells; the unit gives up the shared faces
// where the member's formwork comes first.
class TQTKStripFDUnitFormboardAreaDudectByFact : public TQTKStripFDUnitCustomFormboardArea {
protected:
    std::optional<TQTKStripFDUnitFormboardCut> CutOf(IQTKStripFDUnitCalcEDO& unit, IRDXRecord* subject,
                                                     IRDXRecord* object,
                                                     const TableSourceRef& ruleContext) const override;
};

// Another strip foundation unit: the lower material gives up the shared
// faces; between equal materials the foundation that gives way at the junction.
class TQTKStripFDUnitFormboardAreaDudectStripFDUnitByFact final : public TQTKStripFDUnitCustomFormboardArea {
protected:
    std::optional<TQTKStripFDUnitFormboardCut> CutOf(IQTKStripFDUnitCalcEDO& unit, IRDXRecord* subject,
                                                     IRDXRecord* object,
                                                     const TableSourceRef& ruleContext) const override;
};

// A unit of a foundation under walls, against a unit of one that is not:
// the shared faces are given up.
class TQTKStrioFDUnitFromBoardAreaInnerDeductOutStripFDUnit final : public TQTKStripFDUnitCustomFormboardArea {
protected:
    std::optional<TQTKStripFDUnitFormboardCut> CutOf(IQTKStripFDUnitCalcEDO& unit, IRDXRecord* subject,
                                                     IRDXRecord* object,
                                                     const TableSourceRef& ruleContext) const override;
};

// A trench unit: its trench's whole solid, booked under the trench.
class TQTKStripFDUnitFormboardAreaDudectTrenchByFact final : public TQTKStripFDUnitCustomFormboardArea {
protected:
    std::optional<TQTKStripFDUnitFormboardCut> CutOf(IQTKStripFDUnitCalcEDO& unit, IRDXRecord* subject,
                                                     IRDXRecord* object,
                                                     const TableSourceRef& ruleContext) const override;
};

// A hole larger than the member's limit: the by-fact deduction less the
// hole's own side faces, which need formwork themselves.
class TQTKStripFDUnitFormboardAreaDudectByArea : public TQTKStripFDUnitFormboardAreaDudectByFact {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Holes whose last face is this large or smaller stay (mm²).
    virtual double GetOpeningAreaLimit() const { return 0.0; }
};

// ... larger than 0.3 m².
class TQTKStripFDUnitFormboardAreaDudectByDot3 final : public TQTKStripFDUnitFormboardAreaDudectByArea {
protected:
    double GetOpeningAreaLimit() const override { return 300'000.0; }
};

// Any member's solid off the side shell only, the shared faces given up.
class TQTKStripFDUnitSideFormboardAreaDudectByFact final : public TQTKStripFDUnitCustomFormboardArea {
protected:
    std::optional<TQTKStripFDUnitFormboardCut> CutOf(IQTKStripFDUnitCalcEDO& unit, IRDXRecord* subject,
                                                     IRDXRecord* object,
                                                     const TableSourceRef& ruleContext) const override;
};

// Which face area of the unit a rule works on.
enum class TQTKStripFDUnitFace { Bottom, Side, Top };

// A face area as it remains (its shell built when missing); 0 when the
// foundation's "CalcWaterproof" is set, or for the bottom (top) of a unit
// that is not the lowest (highest).
class TQTKStripFDUnitFaceArea : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual TQTKStripFDUnitFace Face() const = 0;
};

class TQTKStripFDUnitOriginalBottomArea final : public TQTKStripFDUnitFaceArea {
protected:
    TQTKStripFDUnitFace Face() const override { return TQTKStripFDUnitFace::Bottom; }
};

// The deductions of a face area: the object's solid taken off the shell with
// the kind the formwork priority gives (nothing at priority 0).
class TQTKStripFDUnitFaceAreaDeduct : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual TQTKStripFDUnitFace Face() const = 0;
    // By fact: a trench by its whole solid, an opening only where its host
    // runs along the unit; otherwise any member by its own solid.
    virtual bool ByFact() const = 0;
};

class TQTKStripFDUnitBottomAreaDeductStripFDUnit final : public TQTKStripFDUnitFaceAreaDeduct {
protected:
    TQTKStripFDUnitFace Face() const override { return TQTKStripFDUnitFace::Bottom; }
    bool ByFact() const override { return false; }
};

class TQTKStripFDUnitBottomAreaDeductByFact final : public TQTKStripFDUnitFaceAreaDeduct {
protected:
    TQTKStripFDUnitFace Face() const override { return TQTKStripFDUnitFace::Bottom; }
    bool ByFact() const override { return true; }
};

// The side area, once the other units of the foundation are taken out.
class TQTKStripFDUnitOriginalSideArea final : public TQTKStripFDUnitFaceArea {
protected:
    TQTKStripFDUnitFace Face() const override { return TQTKStripFDUnitFace::Side; }
};

class TQTKStripFDUnitSideAreaDeductStripFDUnit final : public TQTKStripFDUnitFaceAreaDeduct {
protected:
    TQTKStripFDUnitFace Face() const override { return TQTKStripFDUnitFace::Side; }
    bool ByFact() const override { return false; }
};

class TQTKStripFDUnitSideAreaDeductByFact final : public TQTKStripFDUnitFaceAreaDeduct {
protected:
    TQTKStripFDUnitFace Face() const override { return TQTKStripFDUnitFace::Side; }
    bool ByFact() const override { return true; }
};

// The side faces of an opening through the unit, where its host runs along the unit.
class TQTKStripFDUnitSideAreaAddHoleSide final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

class TQTKStripFDUnitOriginalTopArea final : public TQTKStripFDUnitFaceArea {
protected:
    TQTKStripFDUnitFace Face() const override { return TQTKStripFDUnitFace::Top; }
};

class TQTKStripFDUnitTopAreaDeductStripFDUnit final : public TQTKStripFDUnitFaceAreaDeduct {
protected:
    TQTKStripFDUnitFace Face() const override { return TQTKStripFDUnitFace::Top; }
    bool ByFact() const override { return false; }
};

// ... an opening always with kind set 2, whatever the priority.
class TQTKStripFDUnitTopAreaDeductByFact final : public TQTKStripFDUnitFaceAreaDeduct {
protected:
    TQTKStripFDUnitFace Face() const override { return TQTKStripFDUnitFace::Top; }
    bool ByFact() const override { return true; }
};

// The side faces of a hole through the unit: the hole's outline inside the
// unit's elevation profile times the unit's "SectionWidth" (mm²).
double GetStripFDUnitHoleSideArea(IRDXRecord* unit, IRDXRecord* opening);

void RegisterStripFDUnitFormboardRules(TStrategyRegistry& registry);
