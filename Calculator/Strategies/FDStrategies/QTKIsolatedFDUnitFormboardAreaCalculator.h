// Formwork and face areas of an isolated foundation unit (a slab, a frustum
// or a cup of a pad footing). Formwork lies on the faces at least as steep as
// "IsolateFDFormboardAngle" of "QTKFDCalcSettings"; waterproofing and cushion
// items need the unit's bottom (on the lowest unit), its top (on the highest)
// and its sides, where faces touching the other units of the foundation and
// the inside of a cup are nobody's. Each area is a shell its original rule
// stores on the unit; the deductions take other members' solids off it and
// return the area removed (mm²). They never build a shell.
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;

// The formwork area (its shell built when missing).
class TQTKIsolatedFDUnitOriginalFormboardArea : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// ... none for a unit cast in a brick mould ("BrickMoldThickness" not 0).
class TQTKIsolatedFDUnitBrickMoldOriginalVolumeConsiderBrickMold final
    : public TQTKIsolatedFDUnitOriginalFormboardArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What the object takes off the formwork: between units of one kind the
// greater record id gives up the shared faces, otherwise the formwork
// priority decides.
class TQTKIsolatedFDUnitFormboardAreaDeductByFact final : public TQTKIsolatedFDUnitOriginalFormboardArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// Which face area of the unit a rule works on.
enum class TQTKIsolatedFDUnitFace { Bottom, Side, Top };

// A face area as it remains (its shell built when missing): the bottom of the
// lowest unit, the top of the highest, the sides less the sibling units.
class TQTKIsolatedFDUnitFaceArea : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual TQTKIsolatedFDUnitFace Face() const = 0;
};

// What the object takes off a face area, by the foundation members' formwork
// priority (nothing at 0).
class TQTKIsolatedFDUnitFaceAreaDeduct : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual TQTKIsolatedFDUnitFace Face() const = 0;
};

#define QTK_ISOLATED_FD_UNIT_FACE_RULE(Class, Base, FaceValue)             \
    class Class final : public Base {                                      \
    protected:                                                             \
        TQTKIsolatedFDUnitFace Face() const override { return FaceValue; } \
    };

QTK_ISOLATED_FD_UNIT_FACE_RULE(TQTKIsolatedFDUnitOriginalBtmArea, TQTKIsolatedFDUnitFaceArea,
                               TQTKIsolatedFDUnitFace::Bottom)
QTK_ISOLATED_FD_UNIT_FACE_RULE(TQTKIsolatedFDUnitDeductIsolatedFDUnitBtmArea, TQTKIsolatedFDUnitFaceAreaDeduct,
                               TQTKIsolatedFDUnitFace::Bottom)
QTK_ISOLATED_FD_UNIT_FACE_RULE(TQTKIsolatedFDUnitBtmAreaDeductByFact, TQTKIsolatedFDUnitFaceAreaDeduct,
                               TQTKIsolatedFDUnitFace::Bottom)
QTK_ISOLATED_FD_UNIT_FACE_RULE(TQTKIsolatedFDUnitOriginalSideArea, TQTKIsolatedFDUnitFaceArea,
                               TQTKIsolatedFDUnitFace::Side)
QTK_ISOLATED_FD_UNIT_FACE_RULE(TQTKIsolatedFDUnitDeductIsolatedFDUnitSideArea, TQTKIsolatedFDUnitFaceAreaDeduct,
                               TQTKIsolatedFDUnitFace::Side)
QTK_ISOLATED_FD_UNIT_FACE_RULE(TQTKIsolatedFDUnitSideAreaDeductByFact, TQTKIsolatedFDUnitFaceAreaDeduct,
                               TQTKIsolatedFDUnitFace::Side)
QTK_ISOLATED_FD_UNIT_FACE_RULE(TQTKIsolatedFDUnitOriginalTopArea, TQTKIsolatedFDUnitFaceArea,
                               TQTKIsolatedFDUnitFace::Top)
QTK_ISOLATED_FD_UNIT_FACE_RULE(TQTKIsolatedFDUnitDeductIsolatedFDUnitTopArea, TQTKIsolatedFDUnitFaceAreaDeduct,
                               TQTKIsolatedFDUnitFace::Top)
QTK_ISOLATED_FD_UNIT_FACE_RULE(TQTKIsolatedFDUnitTopAreaDeductByFact, TQTKIsolatedFDUnitFaceAreaDeduct,
                               TQTKIsolatedFDUnitFace::Top)

#undef QTK_ISOLATED_FD_UNIT_FACE_RULE

void RegisterIsolatedFDUnitFormboardAreaRules(TStrategyRegistry& registry);
