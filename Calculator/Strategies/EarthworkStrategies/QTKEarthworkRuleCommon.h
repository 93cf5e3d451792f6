// What the pit and the ditch earth rule units share: a measure of the
// earthwork alone, the face groups kept on its element object (their area as
// the deductions left it, and what another earthwork's fact solid takes of
// them), a layer's volume with its text, and a layer's deduction by one of
// the earthwork deduction routines. A subject that is not the earthwork the
// rule measures gives 0.
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalcStrategy.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKEarthworkCalcEDOIntf.h"
#include "Host/Runtime/FastCast.h"

class TQTKShellCalc3d;
class TVRMDividedSolidCalc3d;

// The record's element object as the earthwork interface asked for; nil for
// another kind.
template <class TEarth>
Ref<TEarth> EarthEdoOf(IRDXRecord* record)
{
    const Ref<IQTKCalculatorEDO> edo = record ? GetCalcEDO(record, true) : nullptr;
    return Ref<TEarth>(FastCast<TEarth>(edo.get()));
}

// The element type of a record's element (-1 without one).
int EarthRecordType(IRDXRecord* record);
// The earthwork types (40 excavated, 41 ditch, 42 pit earth): the neighbours
// of an earthwork's table slope increment.
const TQTKElementTypeSet& EarthworkTypes();

// A measure of the earthwork alone.
template <class TEarth>
class TQTKEarthMeasure : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&, const TableSourceRef&) override
    {
        const Ref<TEarth> earth = EarthEdoOf<TEarth>(subject.get());
        return earth ? Measure(*earth, subject.get()) : 0.0;
    }

protected:
    virtual double Measure(TEarth& earth, IRDXRecord* subject) const = 0;
};

// A rule of the earthwork's own calculators: of any earthwork, or of ditches only.
class TQTKEarthRule : public TQTKCalcStrategy {
protected:
    virtual bool DitchOnly() const { return false; }
    // The subject's earthwork object when the rule measures it; nil otherwise.
    Ref<IQTKEarthworkCalcEDO> SubjectEarth(IRDXRecord* record) const;
};

// One face group of the earthwork (a shell kept on its element object).
class TQTKEarthShellRule : public TQTKEarthRule {
protected:
    using TShellOf = std::shared_ptr<TQTKShellCalc3d> (IQTKEarthworkCalcEDO::*)();
    virtual TShellOf Shell() const = 0;
};

// The group's area as the deductions left it, its text written when there is any.
class TQTKEarthShellArea : public TQTKEarthShellRule {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual void WriteExpr(IRDXRecord* subject, double area) const = 0;
};

// What the object's fact solid takes of the group: superposition kinds 3 when
// the subject gives way, else 1.
class TQTKEarthShellDeductByFact : public TQTKEarthShellRule {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Two earthworks of one type: the subject's bottom is not below the
    // object's; of two types: by kind (IsEarthKindBefore).
    virtual bool GivesWay(IRDXRecord* subject, IRDXRecord* object) const;
};

// What another element takes of a layer's volume, by a deduction routine.
class TQTKEarthVolumeDeduct : public TQTKEarthRule {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    using TDeduct = double (*)(IRDXRecord* subject, IRDXRecord* object);
    virtual TDeduct Deduct() const = 0;
    // Only when the object's bottom is not below the subject's in this layer
    // mode (0 bottoms, 1 frozen, 2 wet); -1 always.
    virtual int LayerMode() const { return -1; }
};

// A layer's volume as the deductions left it, with its text (the subject's
// own text by its type).
class TQTKEarthLayerVolume : public TQTKEarthRule {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    using TCalcOf = std::shared_ptr<TVRMDividedSolidCalc3d> (IQTKEarthworkCalcEDO::*)();
    using TExpr = void (*)(IRDXRecord* record, double volume);
    virtual TCalcOf Calc() const = 0;
    virtual TExpr Expr(IRDXRecord* subject) const = 0;
    // The text also for an empty layer.
    virtual bool AlwaysExpr() const { return false; }
};

// Declares a volume deduction (in a unit's header); QTK_EARTH_VOLUME_DEDUCT_BY
// gives its routine and layer mode (in the unit's source).
#define QTK_EARTH_VOLUME_DEDUCT(cls)                 \
    class cls final : public TQTKEarthVolumeDeduct { \
    protected:                                       \
        TDeduct Deduct() const override;             \
        int LayerMode() const override;              \
    }
#define QTK_EARTH_VOLUME_DEDUCT_BY(cls, routine, mode) \
    TQTKEarthVolumeDeduct::TDeduct cls::Deduct() const \
    {                                                  \
        return &routine;                               \
    }                                                  \
    int cls::LayerMode() const                         \
    {                                                  \
        return mode;                                   \
    }

// Gives a shell rule its face group (in the unit's source).
#define QTK_EARTH_SHELL(cls, getter)                \
    TQTKEarthShellRule::TShellOf cls::Shell() const \
    {                                               \
        return &IQTKEarthworkCalcEDO::getter;       \
    }
