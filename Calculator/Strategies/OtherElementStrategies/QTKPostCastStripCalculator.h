// Post-cast strips, billed per host kind: the strip's concrete inside the
// slabs, spiral slabs, beams, link beams, walls, rafts, strip foundation
// units, tie beams, foundation beams or insulating wall units it cuts
// through, the formwork of the host faces inside it, its own two side faces,
// and the lengths of its middle, left and right lines less the strips
// crossing it. Where strips overlap in one host, the overlap is
// counted once, in the strip that takes precedence. Each family's base names
// no host kind of its own and measures 0. Volumes mm³, lengths mm.
#pragma once

#include <memory>
#include <optional>

#include "Calculator/Common/QTKCalcStrategy.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

class IQTKCalculatorEDO;
class IRDXRecord;
class TStrategyRegistry;
class IQTKPostCastStripCalcEDO;
class TQTKShellCalc3d;
class TVRMCustomLine2d;
class TVRMFace3d;
class TVRMPolyhedron3d;

// Host kinds: 0 slab, 1 spiral slab, 2 beam, 3 link beam, 4 wall, 5 raft
// foundation, 6 strip foundation unit, 7 tie beam, 8 foundation beam,
// 9 insulating wall unit.
inline constexpr int CPostCastStripHostKindCount = 10;
// The element type of a host kind.
int PostCastStripHostElementType(int kind);

// A post-cast strip rule measures for the host kind its registered class
// names; a family's base names none.
class TQTKPostCastStripKindRule : public TQTKCalcStrategy {
protected:
    virtual std::optional<int> GetHostKind() const { return std::nullopt; }
};

// The strip's concrete inside the concrete hosts of the kind; the kind's
// volume item keeps it, so a second call gives the same.
class TQTKPostCastStripAddVol : public TQTKPostCastStripKindRule {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What the object takes of the kind's volume item (0 before the kind's add rule filled it).
class TQTKPostCastStripDeduct : public TQTKPostCastStripKindRule {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

#define QTK_POST_CAST_STRIP_KIND_OPEN(Class, Base, Kind)                 \
    class Class : public Base {                                          \
    protected:                                                           \
        std::optional<int> GetHostKind() const override { return Kind; } \
    }
#define QTK_POST_CAST_STRIP_KIND(Class, Base, Kind) QTK_POST_CAST_STRIP_KIND_OPEN(Class final, Base, Kind)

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

// The host faces inside the strip that need formwork, per kind: the faces of
// the strip's piece in each concrete host that IsFormboardFace accepts, less
// what the other hosts of the kind take (a contact face is lost by both, a
// flush face kept by the host of the greater id). The kind's item is filled
// once, by the first rule of the kind, so a second call gives the same. Areas mm².
class TQTKPostCastStripFormboardAdd : public TQTKPostCastStripKindRule {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // The kind's item, filled; nil without a kind.
    std::shared_ptr<TQTKShellCalc3d> FilledItem(IQTKPostCastStripCalcEDO& strip,
                                                const TableSourceRef& ruleContext) const;
    // Whether a face of the strip's piece in the host needs formwork.
    virtual bool IsFormboardFace(const TVRMFace3d& face, IRDXRecord* strip, IRDXRecord* host,
                                 const TableSourceRef& ruleContext) const;
    virtual bool FillsBottomItems() const = 0;
    // The piece in a host loses what strips taking precedence there hold.
    virtual bool YieldsToOtherStrips() const { return true; }
    // The other host takes its part off the host's faces.
    virtual bool CutsFacesOf(IRDXRecord* host, IRDXRecord* other) const;
};

// Side formwork: faces matching side faces of the host. The shared part of
// the test accepts a face lying on both end faces of the strip, which a strip
// with distinct ends never has.
class TQTKPostCastStripAddSideFormboard : public TQTKPostCastStripFormboardAdd {
protected:
    bool IsFormboardFace(const TVRMFace3d& face, IRDXRecord* strip, IRDXRecord* host,
                         const TableSourceRef& ruleContext) const override;
    bool FillsBottomItems() const final { return false; }
};

// Bottom formwork: faces matching the host's soffit; the beam and wall
// kinds accept none.
class TQTKPostCastStripAddBottomFormboard : public TQTKPostCastStripFormboardAdd {
protected:
    bool FillsBottomItems() const final { return true; }
};

#define QTK_POST_CAST_STRIP_FACES(Class, Base, Kind, Final)                               \
    class Class Final : public Base {                                                     \
    protected:                                                                            \
        std::optional<int> GetHostKind() const override { return Kind; }                  \
        bool IsFormboardFace(const TVRMFace3d& face, IRDXRecord* strip, IRDXRecord* host, \
                             const TableSourceRef& ruleContext) const override;           \
    }

QTK_POST_CAST_STRIP_FACES(TQTKSlabPostCastStripAddSideFormboard, TQTKPostCastStripAddSideFormboard, 0, final);
QTK_POST_CAST_STRIP_FACES(TQTKSpiralSlabPostCastStripAddSideFormboard, TQTKPostCastStripAddSideFormboard, 1, final);
// Beam sides and bottoms, and its start and end faces where nothing joins the beam there.
QTK_POST_CAST_STRIP_FACES(TQTKBeamPostCastStripAddSideFormboard, TQTKPostCastStripAddSideFormboard, 2, );
QTK_POST_CAST_STRIP_KIND(TQTKLinkBeamPostCastStripAddSideFormboard, TQTKBeamPostCastStripAddSideFormboard, 3);
QTK_POST_CAST_STRIP_FACES(TQTKWallPostCastStripAddSideFormboard, TQTKPostCastStripAddSideFormboard, 4, final);
// Raft faces steeper than "RaftFDFormboardAngle".
QTK_POST_CAST_STRIP_FACES(TQTKRaftFDPostCastStripAddSideFormboard, TQTKPostCastStripAddSideFormboard, 5, final);
// Unit faces steeper than "StripFDFormboardAngle", and its end faces.
QTK_POST_CAST_STRIP_FACES(TQTKStripFDPostCastStripAddSideFormboard, TQTKPostCastStripAddSideFormboard, 6, final);
QTK_POST_CAST_STRIP_KIND(TQTKTieBeamPostCastStripAddSideFormboard, TQTKBeamPostCastStripAddSideFormboard, 7);
QTK_POST_CAST_STRIP_KIND(TQTKFDBeamPostCastStripAddSideFormboard, TQTKBeamPostCastStripAddSideFormboard, 8);

// The unit's sides; no precedence between strips, and the units of one
// insulating wall do not cut each other's faces.
class TQTKInsulatingWallPostCastStripAddSideFormboard final : public TQTKPostCastStripAddSideFormboard {
protected:
    std::optional<int> GetHostKind() const override { return 9; }
    bool IsFormboardFace(const TVRMFace3d& face, IRDXRecord* strip, IRDXRecord* host,
                         const TableSourceRef& ruleContext) const override;
    bool YieldsToOtherStrips() const override { return false; }
    bool CutsFacesOf(IRDXRecord* host, IRDXRecord* other) const override;
};

// The slab's bottom, and its top where "DoubleFormboardAngle" makes it formwork.
QTK_POST_CAST_STRIP_FACES(TQTKSlabPostCastStripAddBottomFormboard, TQTKPostCastStripAddBottomFormboard, 0, final);
QTK_POST_CAST_STRIP_FACES(TQTKSpiralSlabPostCastStripAddBottomFormboard, TQTKPostCastStripAddBottomFormboard, 1, final);
QTK_POST_CAST_STRIP_KIND_OPEN(TQTKBeamPostCastStripAddBottomFormboard, TQTKPostCastStripAddBottomFormboard, 2);
QTK_POST_CAST_STRIP_KIND(TQTKLinkBeamPostCastStripAddBottomFormboard, TQTKBeamPostCastStripAddBottomFormboard, 3);
QTK_POST_CAST_STRIP_KIND(TQTKWallPostCastStripAddBottomFormboard, TQTKPostCastStripAddBottomFormboard, 4);
QTK_POST_CAST_STRIP_KIND(TQTKTieBeamPostCastStripAddBottomFormboard, TQTKBeamPostCastStripAddBottomFormboard, 7);
QTK_POST_CAST_STRIP_KIND(TQTKFDBeamPostCastStripAddBottomFormboard, TQTKBeamPostCastStripAddBottomFormboard, 8);

#undef QTK_POST_CAST_STRIP_FACES

// What the object covers of the kind's side and bottom formwork (a concrete
// wall by the wall routine). The bottom loses the flush faces too only where
// the strip's formwork gives way to the object's. It takes off only what the
// kind's add rules put in the items: run before them, it answers 0.
class TQTKPostCastStripDeductFormboard : public TQTKPostCastStripKindRule {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

QTK_POST_CAST_STRIP_KIND(TQTKSlabPostCastStripDeductFormboard, TQTKPostCastStripDeductFormboard, 0);
QTK_POST_CAST_STRIP_KIND(TQTKSpiralSlabPostCastStripDeductFormboard, TQTKPostCastStripDeductFormboard, 1);
QTK_POST_CAST_STRIP_KIND(TQTKBeamPostCastStripDeductFormboard, TQTKPostCastStripDeductFormboard, 2);
QTK_POST_CAST_STRIP_KIND(TQTKLinkBeamPostCastStripDeductFormboard, TQTKPostCastStripDeductFormboard, 3);
QTK_POST_CAST_STRIP_KIND(TQTKWallPostCastStripDeductFormboard, TQTKPostCastStripDeductFormboard, 4);
QTK_POST_CAST_STRIP_KIND(TQTKStripFDPostCastStripDeductFormboard, TQTKPostCastStripDeductFormboard, 6);
QTK_POST_CAST_STRIP_KIND(TQTKTieBeamPostCastStripDeductFormboard, TQTKPostCastStripDeductFormboard, 7);
QTK_POST_CAST_STRIP_KIND(TQTKFDBeamPostCastStripDeductFormboard, TQTKPostCastStripDeductFormboard, 8);
QTK_POST_CAST_STRIP_KIND(TQTKInsulatingWallPostCastStripDeductFormboard, TQTKPostCastStripDeductFormboard, 9);

// The strip's left and right side faces inside the concrete hosts of the kind.
class TQTKPostCastStripAddLeftAndRightArea : public TQTKPostCastStripKindRule {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

QTK_POST_CAST_STRIP_KIND(TQTKSlabPostCastStripAddLeftAndRightArea, TQTKPostCastStripAddLeftAndRightArea, 0);
QTK_POST_CAST_STRIP_KIND(TQTKSpiralSlabPostCastStripAddLeftAndRightArea, TQTKPostCastStripAddLeftAndRightArea, 1);
QTK_POST_CAST_STRIP_KIND(TQTKBeamPostCastStripAddLeftAndRightArea, TQTKPostCastStripAddLeftAndRightArea, 2);
QTK_POST_CAST_STRIP_KIND(TQTKLinkBeamPostCastStripAddLeftAndRightArea, TQTKPostCastStripAddLeftAndRightArea, 3);
QTK_POST_CAST_STRIP_KIND(TQTKWallPostCastStripAddLeftAndRightArea, TQTKPostCastStripAddLeftAndRightArea, 4);
QTK_POST_CAST_STRIP_KIND(TQTKRaftFDPostCastStripAddLeftAndRightArea, TQTKPostCastStripAddLeftAndRightArea, 5);
QTK_POST_CAST_STRIP_KIND(TQTKStripFDPostCastStripAddLeftAndRightArea, TQTKPostCastStripAddLeftAndRightArea, 6);
QTK_POST_CAST_STRIP_KIND(TQTKTieBeamPostCastStripAddLeftAndRightArea, TQTKPostCastStripAddLeftAndRightArea, 7);
QTK_POST_CAST_STRIP_KIND(TQTKFDBeamPostCastStripAddLeftAndRightArea, TQTKPostCastStripAddLeftAndRightArea, 8);
QTK_POST_CAST_STRIP_KIND(TQTKInsulatUnitPostCastStripAddLeftAndRightArea, TQTKPostCastStripAddLeftAndRightArea, 9);

// What the object covers of the strip's side faces of the kind.
class TQTKPostCastStripLeftRightSideAreaDeductPostCastStrip : public TQTKPostCastStripKindRule {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

QTK_POST_CAST_STRIP_KIND(TQTKSlabPostCastStripAddLeftAndRightAreaDeductPostCastStrip,
                         TQTKPostCastStripLeftRightSideAreaDeductPostCastStrip, 0);
QTK_POST_CAST_STRIP_KIND(TQTKSpiralSlabPostCastStripAddLeftAndRightAreaDeductPostCastStrip,
                         TQTKPostCastStripLeftRightSideAreaDeductPostCastStrip, 1);
QTK_POST_CAST_STRIP_KIND(TQTKBeamPostCastStripAddLeftAndRightAreaDeductPostCastStrip,
                         TQTKPostCastStripLeftRightSideAreaDeductPostCastStrip, 2);
QTK_POST_CAST_STRIP_KIND(TQTKLinkBeamPostCastStripAddLeftAndRightAreaDeductPostCastStrip,
                         TQTKPostCastStripLeftRightSideAreaDeductPostCastStrip, 3);
QTK_POST_CAST_STRIP_KIND(TQTKWallPostCastStripAddLeftAndRightAreaDeductPostCastStrip,
                         TQTKPostCastStripLeftRightSideAreaDeductPostCastStrip, 4);
QTK_POST_CAST_STRIP_KIND(TQTKRaftFDPostCastStripAddLeftAndRightAreaDeductPostCastStrip,
                         TQTKPostCastStripLeftRightSideAreaDeductPostCastStrip, 5);
QTK_POST_CAST_STRIP_KIND(TQTKStripFDPostCastStripAddLeftAndRightAreaDeductPostCastStrip,
                         TQTKPostCastStripLeftRightSideAreaDeductPostCastStrip, 6);
QTK_POST_CAST_STRIP_KIND(TQTKTieBeamPostCastStripAddLeftAndRightAreaDeductPostCastStrip,
                         TQTKPostCastStripLeftRightSideAreaDeductPostCastStrip, 7);
QTK_POST_CAST_STRIP_KIND(TQTKFDBeamPostCastStripAddLeftAndRightAreaDeductPostCastStrip,
                         TQTKPostCastStripLeftRightSideAreaDeductPostCastStrip, 8);
QTK_POST_CAST_STRIP_KIND(TQTKInsulatUnitPostCastStripAddLeftAndRightAreaDeductPostCastStrip,
                         TQTKPostCastStripLeftRightSideAreaDeductPostCastStrip, 9);

#undef QTK_POST_CAST_STRIP_KIND
#undef QTK_POST_CAST_STRIP_KIND_OPEN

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
