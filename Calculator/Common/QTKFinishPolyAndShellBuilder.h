// The original (undeducted) finish shell of a wall-face finish, dado or
// skirting: the vertical face along the finish's face line from its bottom to
// its top, trimmed where the top comes down to the bottom, wrapped round the
// free wall ends it reaches, less the walls that cross the host at the face
// and the insulating layers of other hosts. The same builder answers what the
// finish's element object asks of the layer it measures: its elevations at a
// point, its top and bottom planes, its face polygon in a wall's elevation
// plane and its original solid.
//
// A builder measures one layer of one finish: the plastering layer here, the
// block (tiling) layer in a kind that says so. It is made, used once on one
// thread and freed; it keeps nothing on the element object. What it hands
// back is new and the caller's. Lengths and elevations mm, areas mm².
//
// Every face the builder adds faces away from the host: the superposition
// kinds of the later deductions depend on that orientation.
#pragma once

#include <bitset>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Host/RDX/RDXIntf.h"
#include "Host/Runtime/Interface.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"

class IQTKAttachWallFaceEntBaseCalcEDO;
class IQTKIsolateColumnFinishCalcEDO;
class IQTKPolyhedron3dIntf;
class TQTKShellCalc3d;
class TQTkFinishCalc;
class TVRMMultiPolygon2d;
class TVRMPlane3d;
class TVRMPolyhedron3d;
class TVRMPolyhedronShell3d;

// A set of element type ids 0..255.
using TQTKElementTypeSet = std::bitset<256>;
// Element records handed out by the related-element queries.
using TRecordList = std::vector<RecordRef>;

// Holds an attached element's geometry lock for a scope. The lock is a plain
// spin lock: never take it twice on one thread, and ask nothing of another
// element while holding it.
class TQTKAttachGeometryLockGuard {
public:
    explicit TQTKAttachGeometryLockGuard(IQTKAttachWallFaceEntBaseCalcEDO& edo);
    ~TQTKAttachGeometryLockGuard();
    TQTKAttachGeometryLockGuard(const TQTKAttachGeometryLockGuard&) = delete;
    TQTKAttachGeometryLockGuard& operator=(const TQTKAttachGeometryLockGuard&) = delete;

private:
    IQTKAttachWallFaceEntBaseCalcEDO& edo_;
};

class TRoomFinishOriginalQty {
public:
    // Record: the finish; Database: the calculation database (held, not
    // read); Context: the rule context, whose finish settings row (wall-face
    // finishes: "QTKWallFaceFinishSettings", dados and skirtings:
    // "QTKDadoFinishSettings") the kinds read. None may be nil.
    TRoomFinishOriginalQty(RecordRef record, TableSourceRef database, TableSourceRef context);
    virtual ~TRoomFinishOriginalQty();
    TRoomFinishOriginalQty(const TRoomFinishOriginalQty&) = delete;
    TRoomFinishOriginalQty& operator=(const TRoomFinishOriginalQty&) = delete;

    // The layer measured: false for the plastering layer.
    virtual bool IsBlock() const { return false; }
    // The face over half the host's end where the finish wraps round a free
    // wall end (AtStart: the finish's start).
    virtual void AddEndFace(bool atStart, TVRMPolyhedronShell3d& shell, double halfThickness,
                            double insulatingThickness);
    // The finish's top and bottom at a plan point (its line shape's).
    virtual double GetTopElevAt(const TVRMPoint2d& point);
    virtual double GetBottomElevAt(const TVRMPoint2d& point);
    // A new prism of the layer: the face line run on at free ends and past
    // neighbours that do not continue it, deep enough to take whatever stands
    // against the face; empty when the finish has no height anywhere.
    virtual std::unique_ptr<TVRMPolyhedron3d> BuildOriginalPolyhedron();
    // What the original quantity itself loses: the walls crossing the host at
    // the face (shell kind 0 only) and other hosts' insulating layers when the
    // layer is measured outside them.
    virtual void ApplyShellStep(TQTKShellCalc3d& shellCalc, bool subtractPartitionWalls, bool subtractFlag,
                                int shellKind);
    // The highest the layer may reach at the point: no limit here.
    virtual double GetTopElevLimitAt(const TVRMPoint2d& point);

    // Builds the shell of the kind (0 along the finish's own face line, 1 by
    // the host's middle line, 2 by the host's axis line; 1 and 2 fall back to
    // 0 on a host that is not a wall and then subtract no host walls), runs
    // the shell step, gives the shell calc to FinishCalc as its main shell
    // and returns its area.
    double CalcOriginalQty(TQTkFinishCalc& finishCalc, bool subtractPartitionWalls, int shellKind, bool subtractFlag);

    // Planes through the finish's own line at its bottom (normal downward or,
    // sloping, square to the slope and away from the top) and at its top.
    std::unique_ptr<TVRMPlane3d> BuildBottomPlane();
    std::unique_ptr<TVRMPlane3d> BuildTopPlane();
    // Elevations interpolated along the shell line (level within 1 mm: the start's).
    double GetBottomElevOnShellLine(const TVRMPoint2d& point);
    double GetTopElevOnShellLine(const TVRMPoint2d& point);
    void GetElevRangeOnShellLine(const TVRMPoint2d& point, double& top, double& bottom);
    // The face in the elevation plane of Reference (x along its middle line,
    // y the elevation); without a reference, of the host. Nil when the
    // reference has no middle line.
    std::unique_ptr<TVRMMultiPolygon2d> BuildFacePolygon(IRDXRecord* reference);
    std::unique_ptr<TVRMMultiPolygon2d> BuildFacePolygonAlong(IRDXRecord* reference);

    // The face line trimmed where top and bottom meet and run on by half the
    // block thickness at free wall ends; built once.
    const TVRMCustomLine2d& GetShellLine();
    // The face line run on at free ends (new).
    TVRMCustomLine2d GetSolidLine();
    double GetSolidDepth();
    double GetAverageHeight(const TVRMCustomLine2d& line);
    // The side flag of every face the builder adds: the finish lies on the host's left.
    bool GetHostSide();
    std::unique_ptr<TVRMPolyhedronShell3d> BuildShell();
    // Nil on a host that is not a wall, insulating wall or parapet.
    std::unique_ptr<TQTKShellCalc3d> BuildShellByHostMiddleLine();
    std::unique_ptr<TQTKShellCalc3d> BuildShellByHostAxisLine();

    // The walls related to the host (with parapets when WithParapets) that
    // cross it at the face, taken from the shell.
    void SubtractHostWallsFromFinishShell(TQTKShellCalc3d& shellCalc, bool withParapets, bool subtractPartitionWalls,
                                          bool subtractFlag);
    // The insulating layers related to the finish that another host carries.
    void SubtractOtherInsulatingLayers(TQTKShellCalc3d& shellCalc, bool subtractFlag);

    IRDXRecord* GetRecord() const { return record_.get(); }
    // The finish settings row; nil when the context lacks the table.
    IRDXRecord* GetSettings() const { return settings_; }
    const TableSourceRef& GetContext() const { return context_; }
    bool IsInShellStep() const { return inShellStep_; }
    // The finish's element object (asked for each time); raises naming the
    // element when it is not one lying on a host face.
    Ref<IQTKAttachWallFaceEntBaseCalcEDO> Attached() const;

protected:
    // The "Thickness" of the finish.
    double Thickness() const;
    // The face line of the layer: read under the element's geometry lock in
    // line mode 0, or as the element answers now.
    TVRMCustomLine2d LockedFaceLine();
    TVRMCustomLine2d CurrentFaceLine();
    TVRMCustomLine2d FaceLineOf(IQTKAttachWallFaceEntBaseCalcEDO& edo) const;
    // One subtraction of the builder: kind set 1, with detail.
    static void SubtractSolid(TQTKShellCalc3d& shellCalc, const TVRMPolyhedron3d& solid, IRDXRecord* record,
                              bool subtractFlag);

private:
    std::unique_ptr<TQTKShellCalc3d> NewShellCalc(std::unique_ptr<TVRMPolyhedronShell3d> shell) const;
    std::unique_ptr<TVRMPlane3d> BuildPlane(bool top);
    double ElevOnShellLine(const TVRMPoint2d& point, bool top);

    RecordRef record_;
    TableSourceRef database_;
    TableSourceRef context_;
    IRDXRecord* settings_ = nullptr;
    bool inShellStep_ = true;
    std::optional<TVRMCustomLine2d> shellLine_;
};

// ---------------------------------------------------------------------------
// Routines of the kinds below

// The elevation is the base elevation of the record's region (within 10 mm);
// always for an element without storey, never in a region the host does not know.
bool IsAtRegionBaseElev(IRDXRecord* record, double elevation);
// The project's ground elevation (mm).
double GetGroundElev(IRDXRecord* record);
// The plane through a plan line's top (bottom) rising from E0 at its start to
// E1 at its end: level when they agree, else tilted about the line, its
// normal up (down) and across to the line's left (right).
std::unique_ptr<TVRMPlane3d> BuildPlaneAlongLine(const TVRMCustomLine2d& line, double e0, double e1, bool top);
// A face on a plan line drawn in the elevation view of a reference line:
// x the length along the reference line, y the elevation.
std::unique_ptr<TVRMMultiPolygon2d> BuildElevFacePolygon(const TVRMCustomLine2d& reference,
                                                         const TVRMCustomLine2d& line, double startTop,
                                                         double startBottom, double endBottom, double endTop);
// The "Height" of a dado (skirting) measured up its slope: a dado whose
// bottom slopes along its line, a skirting on a host whose bottom does.
double GetDadoHeight(IRDXRecord* record);
double GetSkirtHeight(IRDXRecord* record);
// A's axis runs along B's for some length.
bool HasLineOverlap(IRDXRecord* a, IRDXRecord* b);
// Two parallel lines moved onto each other do not meet (they lie apart along their direction).
bool AreParallelLinesApart(const TVRMCustomLine2d& l1, const TVRMCustomLine2d& l2);
// The top of the lowest non-floor slab related to the finish that stands at
// or above the hung ceiling and covers more than 0.01 m² of it; false when none.
bool GetSlabTopAboveHungCeiling(IRDXRecord* record, IRDXRecord* hungCeiling, double& elevation);
// The space over the hung ceiling from Offset above it up to the slab above
// the finish (10000 without one), kept in the shared hung-ceiling cache; with
// the ceiling's plate as the shown solid.
void SubtractHungCeilingGap(TQTKShellCalc3d& shellCalc, IRDXRecord* record, IRDXRecord* hungCeiling, double offset,
                            bool subtractFlag);
// The same, but the ceiling's own solid when the gap is the ceiling's own height to its slab.
void SubtractHungCeilingGapOrSolid(TQTKShellCalc3d& shellCalc, IRDXRecord* record, IRDXRecord* hungCeiling,
                                   double offset, bool subtractFlag);
// A non-floor slab with its soffit moved: down by Offset (Mode false) or up to
// Offset above its surface (Mode true), Offset measured vertically.
void SubtractSlabWithOffset(TQTKShellCalc3d& shellCalc, IRDXRecord* slab, bool mode, double offset, bool subtractFlag);

// ---------------------------------------------------------------------------
// Subtractions of neighbours' solids from finish shells, for the out-of-wall,
// room horizon, fill-wall and other element rules. They keep no state. A
// type set holds element types 0..255; a type above 255 is never in it.
// Kinds: the superposition kind set (1 the first kind, 3 both); SubtractFlag:
// the removed part is written with its formula in detail mode.

// The original solids of the record's related elements whose type is in the
// set, in the related list's order.
void SubtractRelatedByTypes(IRDXRecord* record, TQTKShellCalc3d& shellCalc, const TQTKElementTypeSet& types, int kinds,
                            bool subtractFlag);
// The piers (3) related to the record, each grown by Distance toward the
// wall-attached Finish's host face (the side the finish lies on) and shown by
// its original solid: kind set 1 for a pier with a smaller id than the
// record's, both kinds otherwise.
void SubtractExtendableRelatives(IRDXRecord* record, IRDXRecord* finish, TQTKShellCalc3d& shellCalc, double distance,
                                 bool subtractFlag);
// The original solids of every element related to the record (kind set 1),
// in the related list's order; the shell calculator's own element (the finish
// whose faces it measures) takes nothing from them.
void SubtractAllRelatedFromShell(IRDXRecord* record, TQTKShellCalc3d& shellCalc);
// The elements related to Element that can be grown (columns, piers,
// lintels, beams; kind set 1): with Extend each grown toward the wall-attached
// Finish's host face by the finish's half thickness, else as it stands. Line
// elements parallel to the finish only with IncludeParallel.
void SubtractExtendables(IRDXRecord* finish, IRDXRecord* element, TQTKShellCalc3d& shellCalc, bool subtractFlag,
                         bool includeParallel, bool extend);
// Only those line elements parallel to the finish, the same way.
void SubtractParallelExtendables(IRDXRecord* finish, IRDXRecord* element, TQTKShellCalc3d& shellCalc, bool extend,
                                 bool subtractFlag);
// A finish on a wall that is not a fill wall loses what a parallel finish
// Other on an adjoining fill wall covers: a band of the finish's thickness +
// 10 centred on Other's calc line, between Other's face-polygon elevations
// (its line shape's when that polygon is not a 4-vertex rectangle), taken
// from FinishCalc's shells. Returns the area deducted, and in Remainder (set
// anew; nil when nothing was deducted) FacePolygon less OtherFacePolygon.
// 0 when a host is not a wall, the fill-wall roles do not hold or the face
// lines do not overlap.
double SubtractFillWallsFromFinish(IRDXRecord* finish, IRDXRecord* other, TQTkFinishCalc& finishCalc,
                                   const TVRMMultiPolygon2d* facePolygon, const TVRMMultiPolygon2d* otherFacePolygon,
                                   std::unique_ptr<TVRMMultiPolygon2d>& remainder);
// The shell loses what the original solids of the record's related elements
// whose type is in the set take (superposition kinds as given).
void BooleanWithRelatedByTypes(IRDXRecord* record, TVRMPolyhedronShell3d& shell, const TQTKElementTypeSet& types,
                               int superposition);
// The record's original solid moved up by Rise (down when negative),
// subtracted with kind set 1 (shown by itself in detail mode).
void SubtractRaisedSolid(TQTKShellCalc3d& shellCalc, IRDXRecord* record, bool subtractFlag, double rise);

// ---------------------------------------------------------------------------
// The kinds: inner / outer x wall-face finish / dado / skirting x plastering /
// block. Each takes off at the shell step what its regional settings make
// part of the original quantity (hung ceilings, slabs, dados, skirtings, the
// finishes meeting it at a corner), then the walls and layers of the base.

// How a kind subtracts a neighbour's solid at the shell step.
enum class TQTKFinishStepPath {
    Plain,           // the solid, kinds {first}
    Detail,          // in detail mode shown with the element's own solid
    InvertedDetail,  // shown with the element's own solid outside detail mode
    BothKinds,       // kinds {first, second} outside detail mode, shown with the element's solid in it
};

// The neighbour's solid a row takes (Holder keeps it alive; Plain: the
// half-block solid of a corner, always taken plainly).
struct TQTKFinishStepSolid {
    Ref<IQTKPolyhedron3dIntf> holder;
    const TVRMPolyhedron3d* solid = nullptr;
    bool plain = false;
};

// One row of a kind's shell step: the related elements of a type (or of two)
// that meet the condition lose the row's solid along its path, or the row acts itself.
struct TQTKFinishStepRow {
    int type = -1;
    int otherType = -1;
    bool (*applies)(TRoomFinishOriginalQty& builder, IRDXRecord* related) = nullptr;
    TQTKFinishStepSolid (*solid)(TRoomFinishOriginalQty& builder, IRDXRecord* related) = nullptr;
    TQTKFinishStepPath path = TQTKFinishStepPath::Plain;
    void (*act)(TRoomFinishOriginalQty& builder, TQTKShellCalc3d& shellCalc, IRDXRecord* related,
                bool subtractFlag) = nullptr;
};
using TQTKFinishStepRows = std::vector<TQTKFinishStepRow>;

// The rows of each kind's shell step, in the order they are tried.
const TQTKFinishStepRows& InnerPlasteringStepRows();
const TQTKFinishStepRows& InnerBlockStepRows();
const TQTKFinishStepRows& OutWallFacePlasteringStepRows();
const TQTKFinishStepRows& OutWallFaceBlockStepRows();
const TQTKFinishStepRows& InnerDadoPlasteringStepRows();
const TQTKFinishStepRows& InnerDadoBlockStepRows();
const TQTKFinishStepRows& OutDadoBlockStepRows();
// Every related element of the finish, in the related list's order, through the first row that takes it.
void RunFinishStepRows(TRoomFinishOriginalQty& builder, TQTKShellCalc3d& shellCalc, const TQTKFinishStepRows& rows,
                       bool subtractFlag);

// An integer of the builder's settings row (0 when the row or key is missing).
int FinishSetting(const TRoomFinishOriginalQty& builder, const char* key);

class TFinishInnerPlasteringOriginalQty : public TRoomFinishOriginalQty {
public:
    using TRoomFinishOriginalQty::TRoomFinishOriginalQty;
    void ApplyShellStep(TQTKShellCalc3d& shellCalc, bool subtractPartitionWalls, bool subtractFlag,
                        int shellKind) override;
    // Under a hung ceiling, by the plastering top method (+infinity elsewhere).
    double GetTopElevLimitAt(const TVRMPoint2d& point) override;
    // A related dado's axis overlaps the finish's.
    bool HasOverlappingDado();
};

class TFinishInnerBlockOriginalQty : public TRoomFinishOriginalQty {
public:
    using TRoomFinishOriginalQty::TRoomFinishOriginalQty;
    bool IsBlock() const override { return true; }
    void ApplyShellStep(TQTKShellCalc3d& shellCalc, bool subtractPartitionWalls, bool subtractFlag,
                        int shellKind) override;
    // 10 under a hung ceiling.
    double GetTopElevLimitAt(const TVRMPoint2d& point) override;
};

class TFinishOutWallFacePlasteringOrigianlQty : public TRoomFinishOriginalQty {
public:
    using TRoomFinishOriginalQty::TRoomFinishOriginalQty;
    // Down to the project ground at the region's base, by the outer plastering method.
    double GetBottomElevAt(const TVRMPoint2d& point) override;
    void ApplyShellStep(TQTKShellCalc3d& shellCalc, bool subtractPartitionWalls, bool subtractFlag,
                        int shellKind) override;
};

class TFinishOutWallFaceBlockOrigianlQty : public TRoomFinishOriginalQty {
public:
    using TRoomFinishOriginalQty::TRoomFinishOriginalQty;
    bool IsBlock() const override { return true; }
    double GetBottomElevAt(const TVRMPoint2d& point) override;
    void ApplyShellStep(TQTKShellCalc3d& shellCalc, bool subtractPartitionWalls, bool subtractFlag,
                        int shellKind) override;
};

// A dado: its top is its bottom plus its height; on a column its solid is a band.
class TFinishDadoOriaginalQty : public TRoomFinishOriginalQty {
public:
    using TRoomFinishOriginalQty::TRoomFinishOriginalQty;
    double GetTopElevAt(const TVRMPoint2d& point) override;
    std::unique_ptr<TVRMPolyhedron3d> BuildOriginalPolyhedron() override;
};

class TFinishInnerDadoPlasteringOriaginalQty : public TFinishDadoOriaginalQty {
public:
    using TFinishDadoOriaginalQty::TFinishDadoOriaginalQty;
    void ApplyShellStep(TQTKShellCalc3d& shellCalc, bool subtractPartitionWalls, bool subtractFlag,
                        int shellKind) override;
};

class TFinishInnerDadoBlockOriaginalQty : public TFinishDadoOriaginalQty {
public:
    using TFinishDadoOriaginalQty::TFinishDadoOriaginalQty;
    bool IsBlock() const override { return true; }
    void ApplyShellStep(TQTKShellCalc3d& shellCalc, bool subtractPartitionWalls, bool subtractFlag,
                        int shellKind) override;
};

class TFinishOutDadoPlasteringOriaginalQty : public TFinishDadoOriaginalQty {
public:
    using TFinishDadoOriaginalQty::TFinishDadoOriaginalQty;
    // Down to the project ground at the region's base, by the outer dado method.
    double GetBottomElevAt(const TVRMPoint2d& point) override;
};

class TFinishOutDadoBlockOriaginalQty : public TFinishDadoOriaginalQty {
public:
    using TFinishDadoOriaginalQty::TFinishDadoOriaginalQty;
    bool IsBlock() const override { return true; }
    double GetBottomElevAt(const TVRMPoint2d& point) override;
    void ApplyShellStep(TQTKShellCalc3d& shellCalc, bool subtractPartitionWalls, bool subtractFlag,
                        int shellKind) override;
};

// The original builder of a wall-face finish or, with dado, a dado: of its
// block or plastering layer, on the inner or the outer side of its host.
std::unique_ptr<TRoomFinishOriginalQty> NewWallAttachOriginalQty(RecordRef record, TableSourceRef database,
                                                                 TableSourceRef context, bool dado, bool block,
                                                                 bool inner);

// A skirting, measured as a block layer on its band's middle line; its top is
// its bottom plus its height.
class TSkirtOrigianlQty : public TRoomFinishOriginalQty {
public:
    using TRoomFinishOriginalQty::TRoomFinishOriginalQty;
    bool IsBlock() const override { return true; }
    double GetTopElevAt(const TVRMPoint2d& point) override;
    double GetBottomElevAt(const TVRMPoint2d& point) override;
};

class TSkirtPlasteringOriginalQty : public TSkirtOrigianlQty {
public:
    using TSkirtOrigianlQty::TSkirtOrigianlQty;
    std::unique_ptr<TVRMPolyhedron3d> BuildOriginalPolyhedron() override;
};

class TSkirtBlockOriginalQty : public TSkirtPlasteringOriginalQty {
public:
    using TSkirtPlasteringOriginalQty::TSkirtPlasteringOriginalQty;
};

// The band a dado or skirting makes on a column: between the face line and
// its offset by the solid depth, from the lowest bottom to the highest top at
// the line's ends (empty when the top is not above the bottom). Nil on other hosts.
std::unique_ptr<TVRMPolyhedron3d> BuildColumnBandSolid(TRoomFinishOriginalQty& builder);

// ---------------------------------------------------------------------------
// Heights of an isolated column finish (type 39, its parent the column)

// How far a slab's soffit moves for a finish offset measured vertically: the
// offset over the slab's thickness factor (1 for a level slab).
double GetSlabSoffitOffset(IRDXRecord* slab, double offset);

// The plastering or block height of an isolated column finish: the vertical
// shell around the layer's face polygon, from the finish's bottom (raised to
// the highest column base under the column's top; for an outer finish at the
// region's base, lowered to the project ground) to its top (lowered to the
// lowest column cap), cut at the top and bottom by the kind's keys of
// "QTKIsolatedColumnFinsishCalcSettings" (a value the kind does not list
// adjusts nothing), stored on the element object as the layer's finish calc,
// and its area divided by the polygon's perimeter. A later call reuses the
// stored calc. Made for one rule call.
class TIsolateColumnFinishHeight {
public:
    // Record: the finish; Database: the calculation database; Context: the
    // rule context (settings). The record must be an isolated column finish.
    TIsolateColumnFinishHeight(RecordRef record, TableSourceRef database, TableSourceRef context);
    virtual ~TIsolateColumnFinishHeight();
    TIsolateColumnFinishHeight(const TIsolateColumnFinishHeight&) = delete;
    TIsolateColumnFinishHeight& operator=(const TIsolateColumnFinishHeight&) = delete;

    // The layer measured and the side of the kind.
    virtual bool IsPlastering() const = 0;
    virtual bool IsInnerKind() const = 0;
    // The cuts at the top and the bottom of a freshly built shell.
    virtual void ApplyTopElev(TQTkFinishCalc& finishCalc) = 0;
    virtual void ApplyBottomElev(TQTkFinishCalc& finishCalc) = 0;

    // The layer's area over its face polygon's perimeter; 0 (nothing built)
    // without a face polygon or with a perimeter of 0.
    double GetHeight();
    // The layer's shell from bottom to top over the face polygon, stored on
    // the element object (empty when the top is not above the bottom).
    TQTkFinishCalc& BuildShell();
    // The bottom of the lowest column cap (27) not below the column's bottom,
    // +infinity without; the top of the highest column base (28) below the
    // column's top, -infinity without. Only with an "EDOPID".
    double GetColumnCapBottomElev();
    double GetColumnBaseTopElev();
    // The related elements of the types; face elements only when they meet
    // the finish (touching its top counts).
    TRecordList GetOverlappingRelated(std::initializer_list<int> types);
    bool HasOverlappingRelated(std::initializer_list<int> types);
    // "GroundElev" of "ProjInfo" (mm).
    double GetProjectGroundElev();
    // The space over a hung ceiling from Offset above it up to the slab above
    // (10000 without one), from the main shell, when at least Offset high.
    void SubtractHungCeilingGap(TQTkFinishCalc& finishCalc, IRDXRecord* hungCeiling, double offset);
    void SubtractHungCeilingGaps(TQTkFinishCalc& finishCalc, const TRecordList& hungCeilings, double offset);
    // Each slab with its soffit moved (GetSlabSoffitOffset of Offset): up to
    // that far under its surface (Mode), else down by it; from every shell.
    // A slab thinner than the move is passed over.
    void SubtractSlabs(TQTkFinishCalc& finishCalc, const TRecordList& slabs, bool mode, double offset);
    // The layer's original solid of each dado or skirting, from the main shell.
    void SubtractFinishSolids(TQTkFinishCalc& finishCalc, const TRecordList& finishes);
    void SubtractFinishSolid(TQTkFinishCalc& finishCalc, IRDXRecord* finish);
    // Everything below the finish's "BottomElev".
    void CutBelowBottomElev(TQTkFinishCalc& finishCalc);
    // An integer of the settings row (0 when the row or the key is missing).
    int Setting(const char* key) const;

    IRDXRecord* GetRecord() const { return record_.get(); }

protected:
    // The outer kinds' bottom: with Cut the part below the finish's bottom
    // goes on the first storey of a region; with Dados the dados' solids go.
    void ApplyOuterBottom(TQTkFinishCalc& finishCalc, bool cut, bool dados);

private:
    TQTkFinishCalc* StoredCalc();
    const TVRMMultiPolygon2d* FacePolygon();
    double FinishElev(const char* key);

    RecordRef record_;
    Ref<IQTKIsolateColumnFinishCalcEDO> edo_;
    TableSourceRef database_;
    TableSourceRef context_;
};

class TInnerIsolateColumnFinishPlateringHeight : public TIsolateColumnFinishHeight {
public:
    using TIsolateColumnFinishHeight::TIsolateColumnFinishHeight;
    bool IsPlastering() const override { return true; }
    bool IsInnerKind() const override { return true; }
    void ApplyTopElev(TQTkFinishCalc& finishCalc) override;
    void ApplyBottomElev(TQTkFinishCalc& finishCalc) override;
};

class TInnerIsolateColumnFinishBlockHeight : public TIsolateColumnFinishHeight {
public:
    using TIsolateColumnFinishHeight::TIsolateColumnFinishHeight;
    bool IsPlastering() const override { return false; }
    bool IsInnerKind() const override { return true; }
    void ApplyTopElev(TQTkFinishCalc& finishCalc) override;
    void ApplyBottomElev(TQTkFinishCalc& finishCalc) override;
};

// The outer kinds cut nothing at the top.
class TOutIsolateColumnFinishPlasteringHeight : public TIsolateColumnFinishHeight {
public:
    using TIsolateColumnFinishHeight::TIsolateColumnFinishHeight;
    bool IsPlastering() const override { return true; }
    bool IsInnerKind() const override { return false; }
    void ApplyTopElev(TQTkFinishCalc& /*finishCalc*/) override {}
    void ApplyBottomElev(TQTkFinishCalc& finishCalc) override;
};

class TOutIsolateColumnFinishBlockHeight : public TIsolateColumnFinishHeight {
public:
    using TIsolateColumnFinishHeight::TIsolateColumnFinishHeight;
    bool IsPlastering() const override { return false; }
    bool IsInnerKind() const override { return false; }
    void ApplyTopElev(TQTkFinishCalc& /*finishCalc*/) override {}
    void ApplyBottomElev(TQTkFinishCalc& finishCalc) override;
};

// The height kind of a layer on the finish's side.
std::unique_ptr<TIsolateColumnFinishHeight> NewIsolateColumnFinishHeight(RecordRef record, TableSourceRef database,
                                                                         TableSourceRef context, bool plastering,
                                                                         bool inner);
