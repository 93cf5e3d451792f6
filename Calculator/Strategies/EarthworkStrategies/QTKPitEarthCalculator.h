// Pit earth (type 42) and excavated earth (type 40): depths, the bottom, top
// and middle-section areas of the ordinary and the wet earth, the table slope
// increments, the lagging-board, side and bottom areas, the volumes of the
// three earth layers and what overlapping earthworks, lime-soil layers, the
// members built inside and the rooms take of them. Every calculator and shell lives on the earthwork's
// element object: the deductions shrink them, the original rules report what
// remains. A subject that is no pit or excavation gives 0.
// Lengths mm, areas mm², volumes mm³.
#pragma once

#include "Calculator/Strategies/EarthworkStrategies/QTKEarthworkRuleCommon.h"

class TStrategyRegistry;
class IQTKPitEarthCalcEDO;

using TQTKPitEarthMeasure = TQTKEarthMeasure<IQTKPitEarthCalcEDO>;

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

#define QTK_PIT_EARTH_SHELL_AREA(cls)                                    \
    class cls final : public TQTKEarthShellArea {                        \
    protected:                                                           \
        TShellOf Shell() const override;                                 \
        void WriteExpr(IRDXRecord* subject, double area) const override; \
    }
// What another earthwork's fact solid takes of a face group: the subject
// gives way to one of its own type whose bottom is not above its own, and to
// another type by kind.
#define QTK_PIT_EARTH_SHELL_DEDUCT(cls)                   \
    class cls final : public TQTKEarthShellDeductByFact { \
    protected:                                            \
        TShellOf Shell() const override;                  \
    }

QTK_PIT_EARTH_SHELL_AREA(TQTKPitEarthLaggingBoardOriginalArea);
QTK_PIT_EARTH_SHELL_DEDUCT(TQTKPitEarthLaggingBoardAreaDeduct);

// What another earthwork takes of a layer's volume; the rules ending in
// PitEarth only when the object's bottom (of that layer) is not below the
// subject's.
QTK_EARTH_VOLUME_DEDUCT(TQTKPitEarthVolumeDeductOriginal);
QTK_EARTH_VOLUME_DEDUCT(TQTKPitEarthVolumeDeductFact);
QTK_EARTH_VOLUME_DEDUCT(TQTKPitEarthVolumeDeductFactPitEarth);
QTK_EARTH_VOLUME_DEDUCT(TQTKPitEarthVolumeDeductErect);
QTK_EARTH_VOLUME_DEDUCT(TQTKPitEarthVolumeDeductErectPitEarth);
QTK_EARTH_VOLUME_DEDUCT(TQTKPitEarthFrozenVolumeDeductFrozen);
QTK_EARTH_VOLUME_DEDUCT(TQTKPitEarthFrozenVolumeDeductFrozenPitEarth);
QTK_EARTH_VOLUME_DEDUCT(TQTKPitEarthWetVolumeDeductWet);
QTK_EARTH_VOLUME_DEDUCT(TQTKPitEarthWetVolumeDeductWetPitEarth);

// What a lime-soil layer (the object, a backfill unit) takes of the three
// layers together: its layer less the rooms of every storey it reaches.
class TQTKPlainSoilVolumeDeductGraySoil final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What the rooms of the storeys it reaches (not the foundation storey's) and
// everything built inside it take of the three layers together, with one
// term per type of member ("扣基础" in the details).
class TQTKPlainSoilVolumeDeductFoundation final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

QTK_PIT_EARTH_SHELL_AREA(TQTKPitEarthSideAreaOriginal);
QTK_PIT_EARTH_SHELL_DEDUCT(TQTKPitEarthSideAreaDeductByFact);
QTK_PIT_EARTH_SHELL_AREA(TQTKPitEarthBottomAreaOriginal);
QTK_PIT_EARTH_SHELL_DEDUCT(TQTKPitEarthBottomAreaDeductByFact);

// A layer's volume as the deductions left it, with the pit's text (type 42)
// or the excavation's.
#define QTK_PIT_EARTH_LAYER_VOLUME(cls)                 \
    class cls final : public TQTKEarthLayerVolume {     \
    protected:                                          \
        TCalcOf Calc() const override;                  \
        TExpr Expr(IRDXRecord* subject) const override; \
        bool AlwaysExpr() const override;               \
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
