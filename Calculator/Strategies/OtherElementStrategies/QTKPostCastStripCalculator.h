// Post-cast strips, billed per host kind: the strip's concrete inside the
// slabs, spiral slabs, beams, link beams, walls, rafts, strip foundation
// units, tie beams, foundation beams or insulating wall units it cuts
// through, and the lengths of its middle, left and right lines less the
// strips crossing it. Where strips overlap in one host, the overlap is
// counted once, in the strip that takes precedence. Each family's base names
// no host kind of its own and measures 0. Volumes mm³, lengths mm.
#pragma once

#include <optional>

#include "Calculator/Common/QTKCalcStrategy.h"

class IQTKCalculatorEDO;
class IRDXRecord;
class TStrategyRegistry;
class TVRMCustomLine2d;
class TVRMPolyhedron3d;

// Host kinds: 0 slab, 1 spiral slab, 2 beam, 3 link beam, 4 wall, 5 raft
// foundation, 6 strip foundation unit, 7 tie beam, 8 foundation beam,
// 9 insulating wall unit.
inline constexpr int CPostCastStripHostKindCount = 10;
// The element type of a host kind.
int PostCastStripHostElementType(int kind);

// The strip's concrete inside the concrete hosts of the kind; the kind's
// volume item keeps it, so a second call gives the same.
class TQTKPostCastStripAddVol : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual std::optional<int> GetHostKind() const { return std::nullopt; }
};

// What the object takes of the kind's volume item.
class TQTKPostCastStripDeduct : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual std::optional<int> GetHostKind() const { return std::nullopt; }
};

#define QTK_POST_CAST_STRIP_KIND(Class, Base, Kind)                      \
    class Class final : public Base {                                    \
    protected:                                                           \
        std::optional<int> GetHostKind() const override { return Kind; } \
    }

QTK_POST_CAST_STRIP_KIND(TQTKSlabPostCastStripAdd, TQTKPostCastStripAddVol, 0);
QTK_POST_CAST_STRIP_KIND(TQTKSpiralSlabPostCastStripAdd, TQTKPostCastStripAddVol, 1);
QTK_POST_CAST_STRIP_KIND(TQTKBeamPostCastStripAdd, TQTKPostCastStripAddVol, 2);
QTK_POST_CAST_STRIP_KIND(TQTKLinkBeamPostCastStripAdd, TQTKPostCastStripAddVol, 3);
QTK_POST_CAST_STRIP_KIND(TQTKWallPostCastStripAdd, TQTKPostCastStripAddVol, 4);
QTK_POST_CAST_STRIP_KIND(TQTKRaftFDPostCastStripAdd, TQTKPostCastStripAddVol, 5);
QTK_POST_CAST_STRIP_KIND(TQTKStripFDPostCastStripAdd, TQTKPostCastStripAddVol, 6);
QTK_POST_CAST_STRIP_KIND(TQTKTieBeamPostCastStripAdd, TQTKPostCastStripAddVol, 7);
QTK_POST_CAST_STRIP_KIND(TQTKFDBeamPostCastStripAdd, TQTKPostCastStripAddVol, 8);
QTK_POST_CAST_STRIP_KIND(TQTKInsulatingWallPostCastStripAdd, TQTKPostCastStripAddVol, 9);
QTK_POST_CAST_STRIP_KIND(TQTKSlabPostCastStripDeduct, TQTKPostCastStripDeduct, 0);
QTK_POST_CAST_STRIP_KIND(TQTKSpiralSlabPostCastStripDeduct, TQTKPostCastStripDeduct, 1);
QTK_POST_CAST_STRIP_KIND(TQTKBeamPostCastStripDeduct, TQTKPostCastStripDeduct, 2);
QTK_POST_CAST_STRIP_KIND(TQTKLinkBeamPostCastStripDeduct, TQTKPostCastStripDeduct, 3);
QTK_POST_CAST_STRIP_KIND(TQTKWallPostCastStripDeduct, TQTKPostCastStripDeduct, 4);
QTK_POST_CAST_STRIP_KIND(TQTKRaftFDPostCastStripDeduct, TQTKPostCastStripDeduct, 5);
QTK_POST_CAST_STRIP_KIND(TQTKStripFDPostCastStripDeduct, TQTKPostCastStripDeduct, 6);
QTK_POST_CAST_STRIP_KIND(TQTKTieBeamPostCastStripDeduct, TQTKPostCastStripDeduct, 7);
QTK_POST_CAST_STRIP_KIND(TQTKFDBeamPostCastStripDeduct, TQTKPostCastStripDeduct, 8);
QTK_POST_CAST_STRIP_KIND(TQTKInsulatingWallPostCastStripDeduct, TQTKPostCastStripDeduct, 9);

#undef QTK_POST_CAST_STRIP_KIND

// The middle line along the slope of the slab it lies in.
class TQTKPostCastStripMiddleLineOriginalLength final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};
// The plan length of the middle line that a strip crossing it covers.
class TQTKPostCastStripMiddleLineDeductPostCastStrip final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};
// The left and right lines along the slope, added.
class TQTKPostCastStripLeftRightLineOriginalLength final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};
// Their plan lengths that a strip crossing them covers.
class TQTKPostCastStripLeftRightLineDeductPostCastStrip final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// Takes off the piece every part that another strip taking precedence on the host holds.
void SubtractPrecedingStrips(IRDXRecord* strip, IRDXRecord* host, TVRMPolyhedron3d& piece);
// On a shared host the strip of the host's floor keeps an overlap, then the
// strip of the lower floor, then the lower strip, then the smaller index key.
bool OtherStripTakesPrecedence(IQTKCalculatorEDO& host, IRDXRecord* strip, IRDXRecord* other);
// How much the slab the strip lies in rises along the line (0 without a slab).
double GetStripLineRise(IRDXRecord* strip, const TVRMCustomLine2d& line);

void RegisterPostCastStripRules(TStrategyRegistry& registry);
