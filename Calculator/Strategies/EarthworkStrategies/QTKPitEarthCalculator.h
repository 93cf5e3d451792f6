// Pit earth (type 42) and excavated earth (type 40): depths, the bottom, top
// and middle-section areas of the ordinary and the wet earth, the table slope
// increments, the lagging-board, side and bottom areas, the volumes of the
// three earth layers and what overlapping earthworks and foundation-storey
// rooms take of them. Every calculator and shell lives on the earthwork's
// element object: the deductions shrink them, the original rules report what
// remains. A subject that is no pit or excavation gives 0.
// Lengths mm, areas mm², volumes mm³.
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalcStrategy.h"

class IQTKEarthworkCalcEDO;
class IQTKPitEarthCalcEDO;
class TQTKShellCalc3d;
class TStrategyRegistry;
class TVRMDividedSolidCalc3d;

// A measure of the earthwork alone.
class TQTKPitEarthMeasure : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual double Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord* subject) const = 0;
};

#define QTK_PIT_EARTH_MEASURE(cls)                                                      \
    class cls final : public TQTKPitEarthMeasure {                                      \
    protected:                                                                          \
        double Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord* subject) const override; \
    }

// D, the frozen and the wet depth.
QTK_PIT_EARTH_MEASURE(TQTKPitEarthCutDepth);
QTK_PIT_EARTH_MEASURE(TQTKPitEarthFrozenDepth);
QTK_PIT_EARTH_MEASURE(TQTKPitEarthWetDepth);
// The area of the outline the slopes stand on (with its text for an excavation).
QTK_PIT_EARTH_MEASURE(TQTKExcavatedEarthBtmArea);
QTK_PIT_EARTH_MEASURE(TQTKPitEarthBtmArea);
// The sloped area at D, D / 2 (without slopes the bottom outline's).
QTK_PIT_EARTH_MEASURE(TQTKPitEarthTopArea);
QTK_PIT_EARTH_MEASURE(TQTKPitEarthMidArea);
// The table increment over D, with the excavations, ditches and pits it meets.
QTK_PIT_EARTH_MEASURE(TQTKPitEarthVolumeSlopeIncrement);
// The same for an excavation without slopes, deep band by method 0 or 1.
QTK_PIT_EARTH_MEASURE(TQTKExcavatedEarthVolumeSlopeIncrement);
QTK_PIT_EARTH_MEASURE(TQTKExcavatedEarthVolumeSlopeIncrement2);
// The wet layer's sloped areas at D + W, D and D + W / 2.
QTK_PIT_EARTH_MEASURE(TQTKPitEarthWetTopArea);
QTK_PIT_EARTH_MEASURE(TQTKPitEarthWetBottomArea);
QTK_PIT_EARTH_MEASURE(TQTKPitEarthWetMidArea);

// One face group of the earthwork (a shell kept on its element object).
class TQTKPitEarthShellRule : public TQTKCalcStrategy {
protected:
    using TShellOf = std::shared_ptr<TQTKShellCalc3d> (IQTKEarthworkCalcEDO::*)();
    virtual TShellOf Shell() const = 0;
};

// The group's area as the deductions left it, its text written when there is any.
class TQTKPitEarthShellArea : public TQTKPitEarthShellRule {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual void WriteExpr(IRDXRecord* subject) const = 0;
};

// What the object's fact solid takes of the group: superposition kinds 3 when
// the subject gives way (the same type: its bottom is not above the object's;
// two types: by kind), else 1.
class TQTKPitEarthShellDeductByFact : public TQTKPitEarthShellRule {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

class TQTKPitEarthLaggingBoardOriginalArea final : public TQTKPitEarthShellArea {
protected:
    TShellOf Shell() const override;
    void WriteExpr(IRDXRecord* subject) const override;
};
class TQTKPitEarthLaggingBoardAreaDeduct final : public TQTKPitEarthShellDeductByFact {
protected:
    TShellOf Shell() const override;
};

// What another earthwork takes of a layer's volume.
class TQTKPitEarthVolumeDeduct : public TQTKCalcStrategy {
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

#define QTK_PIT_EARTH_DEDUCT(cls, mode)                 \
    class cls final : public TQTKPitEarthVolumeDeduct { \
    protected:                                          \
        TDeduct Deduct() const override;                \
        int LayerMode() const override { return mode; } \
    }

QTK_PIT_EARTH_DEDUCT(TQTKPitEarthVolumeDeductOriginal, -1);
QTK_PIT_EARTH_DEDUCT(TQTKPitEarthVolumeDeductFact, -1);
QTK_PIT_EARTH_DEDUCT(TQTKPitEarthVolumeDeductFactPitEarth, 0);
QTK_PIT_EARTH_DEDUCT(TQTKPitEarthVolumeDeductErect, -1);
QTK_PIT_EARTH_DEDUCT(TQTKPitEarthVolumeDeductErectPitEarth, 0);
QTK_PIT_EARTH_DEDUCT(TQTKPitEarthFrozenVolumeDeductFrozen, -1);
QTK_PIT_EARTH_DEDUCT(TQTKPitEarthFrozenVolumeDeductFrozenPitEarth, 1);
QTK_PIT_EARTH_DEDUCT(TQTKPitEarthWetVolumeDeductWet, -1);
QTK_PIT_EARTH_DEDUCT(TQTKPitEarthWetVolumeDeductWetPitEarth, 2);

class TQTKPitEarthSideAreaOriginal final : public TQTKPitEarthShellArea {
protected:
    TShellOf Shell() const override;
    void WriteExpr(IRDXRecord* subject) const override;
};
class TQTKPitEarthSideAreaDeductByFact final : public TQTKPitEarthShellDeductByFact {
protected:
    TShellOf Shell() const override;
};
class TQTKPitEarthBottomAreaOriginal final : public TQTKPitEarthShellArea {
protected:
    TShellOf Shell() const override;
    void WriteExpr(IRDXRecord* subject) const override;
};
class TQTKPitEarthBottomAreaDeductByFact final : public TQTKPitEarthShellDeductByFact {
protected:
    TShellOf Shell() const override;
};

// A layer's volume as the deductions left it, with its text.
class TQTKPitEarthLayerVolume : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    using TCalcOf = std::shared_ptr<TVRMDividedSolidCalc3d> (IQTKEarthworkCalcEDO::*)();
    using TExpr = void (*)(IRDXRecord* record, double volume);
    virtual TCalcOf Calc() const = 0;
    // The text of a pit (type 42) and of an excavation.
    virtual TExpr PitExpr() const = 0;
    virtual TExpr ExcavationExpr() const = 0;
    // The text also for an empty layer.
    virtual bool AlwaysExpr() const { return false; }
};

#define QTK_PIT_EARTH_LAYER_VOLUME(cls)                \
    class cls final : public TQTKPitEarthLayerVolume { \
    protected:                                         \
        TCalcOf Calc() const override;                 \
        TExpr PitExpr() const override;                \
        TExpr ExcavationExpr() const override;         \
        bool AlwaysExpr() const override;              \
    }

QTK_PIT_EARTH_LAYER_VOLUME(TQTKExcavatedEarthOriginalVolume);
QTK_PIT_EARTH_LAYER_VOLUME(TQTKExcavatedEarthOriginalWetVolume);
QTK_PIT_EARTH_LAYER_VOLUME(TQTKExcavatedEarthOriginalFrozenVolume);

// The foundation-storey rooms it holds (or the object, one such room), from
// the three layers together.
class TQTKPlainSolidVolumeDeductFoundtionRoom final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

QTK_PIT_EARTH_LAYER_VOLUME(TQTKPitEarthOriginalWetVolume);
QTK_PIT_EARTH_LAYER_VOLUME(TQTKPitEarthOriginalFrozenVolume);

void RegisterPitEarthRules(TStrategyRegistry& registry);
