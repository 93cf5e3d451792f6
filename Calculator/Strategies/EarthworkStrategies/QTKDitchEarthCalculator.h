// Ditch earth (type 41): the section areas, the lengths along the ditch's
// lines, the table slope increment, the volumes of the ordinary, frozen and
// wet earth with what overlapping earthworks take of them, and the
// lagging-board, side and bottom areas. Every calculator and shell lives on
// the ditch's element object: the deductions shrink them, the original rules
// report what remains. A subject that is no ditch gives 0.
//
// The length rules measure with the session's ditch line type set to their
// own (0 the ditch's band, 1 along the walls over it, 2 along the walls with
// ditches under inner walls at 97 %): they hold the session switch lock from
// setting the type until they have put back the type they found and built
// the ditch again with it, so no other thread sees their type and every rule
// after them finds the ditch as it was. Rebuilding keeps the calculators:
// what deductions took stays taken.
// Lengths mm, areas mm², volumes mm³.
#pragma once

#include <cstdint>

#include "Calculator/Strategies/EarthworkStrategies/QTKEarthworkRuleCommon.h"

class TStrategyRegistry;
class IQTKDitchEarthCalcEDO;

using TQTKDitchEarthMeasure = TQTKEarthMeasure<IQTKDitchEarthCalcEDO>;

#define QTK_DITCH_EARTH_MEASURE(cls)                                                      \
    class cls final : public TQTKDitchEarthMeasure {                                      \
    protected:                                                                            \
        double Measure(IQTKDitchEarthCalcEDO& ditch, IRDXRecord* subject) const override; \
    }

// A length of the ditch with the session's ditch line type set to LineType.
class TQTKDitchEarthLength : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual std::uint8_t LineType() const = 0;
    // Before the type is set (the axis length: the line mode).
    virtual void BeforeRebuild(IQTKDitchEarthCalcEDO&) const {}
    virtual double Length(IQTKDitchEarthCalcEDO& ditch, IRDXRecord* subject) const = 0;
};

#define QTK_DITCH_EARTH_LENGTH(cls)                                                      \
    class cls final : public TQTKDitchEarthLength {                                      \
    protected:                                                                           \
        std::uint8_t LineType() const override;                                          \
        double Length(IQTKDitchEarthCalcEDO& ditch, IRDXRecord* subject) const override; \
    }

// The solids a deduction takes of another earthwork.
enum class TQTKDitchDeductSolid : std::uint8_t { None, Fact, Original, Erect };
// The layer a deduction shrinks.
enum class TQTKDitchDeductLayer : std::uint8_t { Earth, Frozen, Wet };

// One row of the ditch's deduction table: the layer it shrinks, the mode it
// stores for the two kinds first (0: none), the object's solid it takes when
// the two are parallel and when not, and whether it takes that solid where
// the ditch gives way at their junction (Cutter) or the stretch of the
// ditch's band that the solid overlaps (Overlap).
struct TQTKDitchDeductRow {
    TQTKDitchDeductLayer layer;
    std::uint8_t mode;
    TQTKDitchDeductSolid parallel, otherwise;
    bool overlap;
};

// What another earthwork takes of a layer, as the row says.
class TQTKDitchEarthSolidDeduct : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual TQTKDitchDeductRow Row() const = 0;
};

#define QTK_DITCH_EARTH_DEDUCT(cls, layer, mode, parallel, otherwise, overlap)         \
    class cls final : public TQTKDitchEarthSolidDeduct {                               \
    protected:                                                                         \
        TQTKDitchDeductRow Row() const override                                        \
        {                                                                              \
            return {TQTKDitchDeductLayer::layer, mode, TQTKDitchDeductSolid::parallel, \
                    TQTKDitchDeductSolid::otherwise, overlap};                         \
        }                                                                              \
    }

// What another ditch with walls over it takes where it crosses: the strip of
// the ditch's bottom between the first wall's faces, at the other ditch's
// height, where the ditch gives way (parallel ditches, or one without walls:
// its fact solid).
class TQTKDitchEarthVolumeDeductDitchByWall final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The ditch unit's rules of the shared families measure ditches only.
#define QTK_DITCH_EARTH_VOLUME_DEDUCT(cls)               \
    class cls final : public TQTKEarthVolumeDeduct {     \
    protected:                                           \
        bool DitchOnly() const override { return true; } \
        TDeduct Deduct() const override;                 \
        int LayerMode() const override;                  \
    }

#define QTK_DITCH_EARTH_SHELL_AREA(cls)                                  \
    class cls final : public TQTKEarthShellArea {                        \
    protected:                                                           \
        bool DitchOnly() const override { return true; }                 \
        TShellOf Shell() const override;                                 \
        void WriteExpr(IRDXRecord* subject, double area) const override; \
    }

// The lagging boards another earthwork's fact solid takes: of another ditch
// the ditch gives way to one whose bottom is not above its own when the two
// run parallel; of another type by kind.
class TQTKDitchEarthLaggingBoardAreaDeduct final : public TQTKEarthShellDeductByFact {
protected:
    bool DitchOnly() const override { return true; }
    TShellOf Shell() const override;
    bool GivesWay(IRDXRecord* subject, IRDXRecord* object) const override;
};

// The side (bottom) faces another earthwork's fact solid takes: the ditch
// gives way to another type, and to a ditch it meets end on.
class TQTKDitchEarthFaceDeductByFact : public TQTKEarthShellDeductByFact {
protected:
    bool DitchOnly() const override { return true; }
    bool GivesWay(IRDXRecord* subject, IRDXRecord* object) const override;
};

#define QTK_DITCH_EARTH_FACE_DEDUCT(cls)                      \
    class cls final : public TQTKDitchEarthFaceDeductByFact { \
    protected:                                                \
        TShellOf Shell() const override;                      \
    }

#define QTK_DITCH_EARTH_LAYER_VOLUME(cls)                \
    class cls final : public TQTKEarthLayerVolume {      \
    protected:                                           \
        bool DitchOnly() const override { return true; } \
        TCalcOf Calc() const override;                   \
        TExpr Expr(IRDXRecord* subject) const override;  \
    }

// Section areas (level or not) of the ordinary, frozen and wet earth.
QTK_DITCH_EARTH_MEASURE(TQTKDitchEarthSectionArea);
QTK_DITCH_EARTH_MEASURE(TQTKDitchEarthFrozenSectionArea);
QTK_DITCH_EARTH_MEASURE(TQTKDitchEarthWetSectionArea);
// The centre line of the ditch's own band (type 0); the bottom centre line
// along the walls (type 1), at 97 % under inner walls only (type 2).
QTK_DITCH_EARTH_LENGTH(TQTKDitchEarthMidLength);
QTK_DITCH_EARTH_LENGTH(TQTKDitchEarthWallMidLength);
QTK_DITCH_EARTH_LENGTH(TQTKDitchEarthWallMidLength97);
// The table increment over the cut depth, with the earthworks it meets.
QTK_DITCH_EARTH_MEASURE(TQTKDitchEarthVolumeIncrement);

QTK_DITCH_EARTH_VOLUME_DEDUCT(TQTKDitchEarthVolumeDeductFact);
QTK_DITCH_EARTH_DEDUCT(TQTKDitchEarthVolumeDeductFactDitch, Earth, 3, Fact, Fact, false);
QTK_DITCH_EARTH_VOLUME_DEDUCT(TQTKDitchEarthVolumeDeductOriginal);
QTK_DITCH_EARTH_DEDUCT(TQTKDitchEarthVolumeDeductOriginalNonparallelDitchEarth, Earth, 4, None, Original, false);
QTK_DITCH_EARTH_DEDUCT(TQTKDitchEarthVolumeDeductOriginalDitchEarth, Earth, 6, Fact, Original, false);
QTK_DITCH_EARTH_VOLUME_DEDUCT(TQTKDitchEarthVolumeDeductErect);
QTK_DITCH_EARTH_DEDUCT(TQTKDitchEarthVolumeDeductErectNonparallelDitchEarth, Earth, 5, None, Erect, false);
QTK_DITCH_EARTH_DEDUCT(TQTKDitchEarthVolumeDeductErectDitchEarth, Earth, 7, Fact, Erect, false);
QTK_DITCH_EARTH_VOLUME_DEDUCT(TQTKDitchEarthFrozenVolumeDeductFrozen);
QTK_DITCH_EARTH_DEDUCT(TQTKDitchEarthFrozenVolumeDeductFrozenDitch, Frozen, 0, Fact, Fact, false);
QTK_DITCH_EARTH_DEDUCT(TQTKDitchEarthFrozenVolumeDeductOriginalEarthwork, Frozen, 0, Original, Original, true);
QTK_DITCH_EARTH_DEDUCT(TQTKDitchEarthFrozenVolumeDeductOriginalDitchEarth, Frozen, 0, Original, Original, false);
QTK_DITCH_EARTH_DEDUCT(TQTKDitchEarthFrozenVolumeDeductErectEarthwork, Frozen, 0, Erect, Erect, true);
QTK_DITCH_EARTH_DEDUCT(TQTKDitchEarthFrozenVolumeDeductErectDitchEarth, Frozen, 0, Erect, Erect, false);
QTK_DITCH_EARTH_VOLUME_DEDUCT(TQTKDitchEarthWetVolumeDeductWet);
QTK_DITCH_EARTH_DEDUCT(TQTKDitchEarthWetVolumeDeductWetDitch, Wet, 0, Fact, Fact, false);
QTK_DITCH_EARTH_DEDUCT(TQTKDitchEarthWetVolumeDeductOriginal, Wet, 0, Original, Original, true);
QTK_DITCH_EARTH_DEDUCT(TQTKDitchEarthWetVolumeDeductOriginalDitchEarth, Wet, 0, Original, Original, false);
QTK_DITCH_EARTH_DEDUCT(TQTKDitchEarthWetVolumeDeductErect, Wet, 0, Erect, Erect, true);
QTK_DITCH_EARTH_DEDUCT(TQTKDitchEarthWetVolumeDeductErectDitchEarth, Wet, 0, Erect, Erect, false);

QTK_DITCH_EARTH_SHELL_AREA(TQTKDitchEarthLaggingBoardOriginalArea);
QTK_DITCH_EARTH_SHELL_AREA(TQTKDitchEarthSideAreaOriginal);
QTK_DITCH_EARTH_FACE_DEDUCT(TQTKDitchEarthSideAreaDeductByFact);
QTK_DITCH_EARTH_SHELL_AREA(TQTKDitchEarthBottomAreaOriginal);
QTK_DITCH_EARTH_FACE_DEDUCT(TQTKDitchEarthBottomAreaDeductByFact);

// The layers' volumes as the deductions left them, with their texts.
QTK_DITCH_EARTH_LAYER_VOLUME(TQTKDitchEarthVolume);
QTK_DITCH_EARTH_LAYER_VOLUME(TQTKDitchEarthWetVolume);
QTK_DITCH_EARTH_LAYER_VOLUME(TQTKDitchEarthFrozonVolume);

// The ditch's own axis line, with its length-line mode left on the axis.
class TQTKDitchEarthAxisLength final : public TQTKDitchEarthLength {
protected:
    std::uint8_t LineType() const override { return 0; }
    void BeforeRebuild(IQTKDitchEarthCalcEDO& ditch) const override;
    double Length(IQTKDitchEarthCalcEDO& ditch, IRDXRecord* subject) const override;
};

void RegisterDitchEarthRules(TStrategyRegistry& registry);
