// Pile caps: the concrete, formwork and brick mould of each unit (a step of
// the cap) with what other members take off them, the cap's largest unit
// perimeter, its height and the part of it a raft occupies, and the units'
// bottom, side and top areas, where the faces stacked units touch are
// nobody's. Between two caps' units the lower material rank, then the higher
// cap, then the greater record id gives way. Lengths mm, areas mm², volumes mm³.
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;

// What the unit's volume calculator holds.
class TQTKPileCapOriginalVolume final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What the object's solid takes off the unit's volume.
class TQTKPileCapVolumeDeduct : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Whether the object takes anything off.
    virtual bool Deducts(IRDXRecord*, IRDXRecord*) const { return true; }
    // A masonry object (a tie column) takes its indenting solid off.
    virtual bool ByIndenting() const { return false; }
};

// Another cap's unit, where this unit gives way to it.
class TQTKPileCapVolumeDeductPileCapUnit final : public TQTKPileCapVolumeDeduct {
protected:
    bool Deducts(IRDXRecord* subject, IRDXRecord* object) const override;
};

// A tie column: a masonry one with its indenting part, a concrete one its own solid.
class TQTKPileCapVolumeDeductTieColumn final : public TQTKPileCapVolumeDeduct {
protected:
    bool ByIndenting() const override { return true; }
};

// The unit's formwork (the faces at least "PileCapFormboardAngle" from straight up).
class TQTKPileCapOriginalFormBoardArea : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// ... none for a unit with a brick mould ("BrickMoldThickness" not exactly 0).
class TQTKPileCapOriginalFormBoardAreaConsiderBrickMold final : public TQTKPileCapOriginalFormBoardArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What the object takes off the formwork: another cap's unit by the units'
// precedence, any other member by the formwork priority.
class TQTKPileCapFormBoardAreaDeduct final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

class TQTKPileCapMaxPerimeter final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

class TQTKPileCapOriginalHeight final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The part of the cap's height range the raft's range ("BottomElev" and
// "Thickness") covers, each raft booked once.
class TQTKPileCapHeightDedcutRaftFD final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

class TQTKPileCapUnitBrickMoldOriginalVolume final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

class TQTKPileCapUnitBrickMoldVolDeductByFact final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// Which face area of the unit a rule works on.
enum class TQTKPileCapUnitFace { Bottom, Side, Top };

// A face area as it remains (its shell built when missing).
class TQTKPileCapUnitFaceArea : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual TQTKPileCapUnitFace Face() const = 0;
};

// What the object takes off a face area, by the formwork priority of
// foundation members (nothing at 0).
class TQTKPileCapUnitFaceAreaDeduct : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual TQTKPileCapUnitFace Face() const = 0;
};

#define QTK_PILE_CAP_UNIT_FACE_RULE(Class, Base, FaceValue)             \
    class Class final : public Base {                                   \
    protected:                                                          \
        TQTKPileCapUnitFace Face() const override { return FaceValue; } \
    };

QTK_PILE_CAP_UNIT_FACE_RULE(TQTKPileCapUnitOriginalBottomArea, TQTKPileCapUnitFaceArea, TQTKPileCapUnitFace::Bottom)
QTK_PILE_CAP_UNIT_FACE_RULE(TQTKPileCapUnitBtmAreaDeductPileCapUnit, TQTKPileCapUnitFaceAreaDeduct,
                            TQTKPileCapUnitFace::Bottom)
QTK_PILE_CAP_UNIT_FACE_RULE(TQTKPileCapUnitBtmAreaDeductByFact, TQTKPileCapUnitFaceAreaDeduct,
                            TQTKPileCapUnitFace::Bottom)
QTK_PILE_CAP_UNIT_FACE_RULE(TQTKPileCapUnitOriginalSideArea, TQTKPileCapUnitFaceArea, TQTKPileCapUnitFace::Side)
QTK_PILE_CAP_UNIT_FACE_RULE(TQTKPileCapUnitSideAreaDeductPileCapUnit, TQTKPileCapUnitFaceAreaDeduct,
                            TQTKPileCapUnitFace::Side)
QTK_PILE_CAP_UNIT_FACE_RULE(TQTKPileCapUnitSideAreaDeductByFact, TQTKPileCapUnitFaceAreaDeduct,
                            TQTKPileCapUnitFace::Side)
QTK_PILE_CAP_UNIT_FACE_RULE(TQTKPileCapUnitOriginalTopArea, TQTKPileCapUnitFaceArea, TQTKPileCapUnitFace::Top)
QTK_PILE_CAP_UNIT_FACE_RULE(TQTKPileCapUnitTopAreaDeductPileCapUnit, TQTKPileCapUnitFaceAreaDeduct,
                            TQTKPileCapUnitFace::Top)
QTK_PILE_CAP_UNIT_FACE_RULE(TQTKPileCapUnitTopAreaDeductByFact, TQTKPileCapUnitFaceAreaDeduct, TQTKPileCapUnitFace::Top)

#undef QTK_PILE_CAP_UNIT_FACE_RULE

void RegisterPileCapRules(TStrategyRegistry& registry);
