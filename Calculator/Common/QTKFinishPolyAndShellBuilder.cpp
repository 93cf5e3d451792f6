/*
 * Builds the face shells and solids of finishes on walls and columns and takes the neighbours'
 * solids off them, so that the remaining shell area gives a quantity. For a wall finish
 * CalcOriginalQty picks a shell, sends it through ApplyShellStep and hands it to the
 * TQTkFinishCalc; the kinds differ in their elevation overrides and in the rows that
 * RunFinishStepRows matches against related elements. Isolated columns take a second path:
 * TIsolateColumnFinishHeight builds a shell from a plan polygon, trims its top, then its bottom,
 * and divides area by perimeter. Both read numeric methods from a settings row, with 0 as the
 * default.
 */
#include "Calculator/Common/QTKFinishPolyAndShellBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKExtendableCalcEDOIntf.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKHungCeilingCalcEDOIntf.h"
#include "Calculator/Common/QTKIsolateColumnFinishCalcEDOIntf.h"
#include "Calculator/Common/QTKRelationPolyhedronList.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Common/QTKSkirtCalcEDOIntf.h"
#include "Calculator/Common/QTKWallAttachCalcEDOIntf.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/ElementModel/QTKWallOverlay.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKCalculatorThreadSyncUtil.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/SysUtils.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMMoveFace3d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Tolerance passed where lengths and elevations are compared. Directions use CParallelTol instead,
// so the two cannot be exchanged.
constexpr double CLengthTol = 0.0010123456789;
constexpr double CParallelTol = 0.002;
constexpr int CWallType = 0;
constexpr int CColumnType = 25;
constexpr int CWallFaceFinishType = 36;
constexpr int CInsulatingLayerType = 68;

// Decides whether a host counts as a wall. The two shells built from the host's middle or axis
// line exist for these hosts alone; for another type they return null and CalcOriginalQty falls
// back to BuildShell.
bool IsWallHostType(int type)
{
    return type == 0 || type == 1 || type == 69;
}

// Every stage may be missing: a null record, no draw object or a shape that is not a line all end
// in null, so callers test one pointer instead of three. The pointer is borrowed and must not be
// deleted.
const IQTKLineShape* LineShapeOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    return drawObj ? FastCast<const IQTKLineShape>(drawObj->GetShape()) : nullptr;
}

IQTKLineEntBaseCalcEDO* LineEdoOf(const Ref<IQTKCalculatorEDO>& edo)
{
    return FastCast<IQTKLineEntBaseCalcEDO>(edo.get());
}

// A lies on the line of B: parallel, A's start on B's line.
bool IsCollinearLine(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b)
{
    return TVRMPositionFunc2d::IsParallel(a, b, CParallelTol) &&
           SameValue(TVRMPositionFunc2d::SignedDistanceTo(a.StartPt(), b, false), 0.0, CLengthTol);
}

// The code returned here is used by comparing two results for the same line, as
// SubtractHostWallsFromFinishShell does with the host's middle line and a wall's lines. Its value
// alone carries no meaning for the callers.
int SideOf(const TVRMPoint2d& p, const TVRMCustomLine2d& line)
{
    return TVRMPositionFunc2d::PointSegSide(p, line, CLengthTol);
}

}  // namespace

// Locks for the lifetime of the object, so the geometry is unlocked on return and on an exception
// alike. It holds a reference, which means that the element object has to outlive the guard.
TQTKAttachGeometryLockGuard::TQTKAttachGeometryLockGuard(IQTKAttachWallFaceEntBaseCalcEDO& edo) : edo_(edo)
{
    edo_.LockGeometry();
}

TQTKAttachGeometryLockGuard::~TQTKAttachGeometryLockGuard()
{
    edo_.UnlockGeometry();
}

// The parameters are moved from, so the body has to work with the members. The settings row
// follows the element type: a wall face finish reads its own table, and whatever else is built
// through this class, skirtings included, reads the dado table.
TRoomFinishOriginalQty::TRoomFinishOriginalQty(RecordRef record, TableSourceRef database, TableSourceRef context)
    : record_(std::move(record)), database_(std::move(database)), context_(std::move(context))
{
    QTK_ASSERT(record_ != nullptr);
    QTK_ASSERT(database_ != nullptr);
    QTK_ASSERT(context_ != nullptr);
    const bool wallFace = GetRecordElementTypeID(record_.get()) == CWallFaceFinishType;
    settings_ = GetSettingRow(context_, wallFace ? "QTKWallFaceFinishSettings" : "QTKDadoFinishSettings");
}

TRoomFinishOriginalQty::~TRoomFinishOriginalQty() = default;

// Looks the element object up on each call and throws when the record is not attached to a host
// face. That is why callers dereference the result without a test.
Ref<IQTKAttachWallFaceEntBaseCalcEDO> TRoomFinishOriginalQty::Attached() const
{
    auto edo = RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(record_.get(), true));
    if (!edo)
        throw EIntfCastError("element " + std::to_string(record_->GetID()) + " lies on no host face");
    return edo;
}

double TRoomFinishOriginalQty::Thickness() const
{
    return GetRecordPropFloat(record_.get(), "Thickness");
}

bool TRoomFinishOriginalQty::GetHostSide()
{
    return Attached()->IsOnHostLeftSide();
}

// ---------------------------------------------------------------------------
// Lines

TVRMCustomLine2d TRoomFinishOriginalQty::CurrentFaceLine()
{
    return FaceLineOf(*Attached());
}

// Chooses which of the element's lines stands for the face: the calculation line for a block, the
// attach face line for plastering that takes the insulating layer into account, the plain face
// line otherwise. The last two come as pointers and are copied here, so the result does not depend
// on the element's later state.
TVRMCustomLine2d TRoomFinishOriginalQty::FaceLineOf(IQTKAttachWallFaceEntBaseCalcEDO& edo) const
{
    if (IsBlock())
        return edo.GetCalcLine();
    return edo.IsPlasteringConsiderInsulatingLayer() ? *edo.GetAttachFaceLine() : *edo.GetFaceLine();
}

// The first pass discards its results; it is made so that the lines exist by the time the lock is
// taken. The mode has to be set before the second read. The returned copy is complete before the
// guard's destructor releases the lock.
TVRMCustomLine2d TRoomFinishOriginalQty::LockedFaceLine()
{
    const auto edo = Attached();
    // The lines are computed before the lock is taken: computing them asks
    // the neighbours, which must never happen under it. Under the lock only
    // the line mode is set and the line copied.
    if (IsBlock())
        edo->GetMidLine();
    else
        FaceLineOf(*edo);
    TQTKAttachGeometryLockGuard lock(*edo);
    edo->SetLineMode(0);
    return FaceLineOf(*edo);
}

// Computed on first use and kept, so elevations that change afterwards do not move the line. The
// elevation methods are called from here while the cache is still empty: an override of
// GetTopElevAt or GetBottomElevAt that asked for an elevation on the shell line would come back
// here without end.
const TVRMCustomLine2d& TRoomFinishOriginalQty::GetShellLine()
{
    if (shellLine_)
        return *shellLine_;
    const TVRMCustomLine2d l = LockedFaceLine();
    const auto edo = Attached();
    // With overlay kind 2 the face line is taken as it is, without running on at free ends and
    // without shortening by height. BuildShell leaves out the end faces for the same kind.
    if (edo->GetHostFillWallOverlayKind() == 2) {
        shellLine_ = l;
        return *shellLine_;
    }
    const double h = IsBlock() ? Thickness() / 2 : 0.0;
    // The free-end flags belong to the finish's own ends, while s0 and s1 are measured along the
    // line. For a finish that runs against its host the flags are exchanged, so s0 answers to the
    // finish's end and s1 to its start.
    const bool same = edo->IsSameDirectionAsHost();
    const bool startFree = same ? edo->IsStartAtFreeWallEnd() : edo->IsEndAtFreeWallEnd();
    const bool endFree = same ? edo->IsEndAtFreeWallEnd() : edo->IsStartAtFreeWallEnd();
    const double s0 = startFree ? -h : 0.0;
    double s1 = endFree ? l.Length() + h : l.Length();
    const TVRMPoint2d p0 = l.PointAtLength(s0), p1 = l.PointAtLength(s1);
    const double t0 = GetTopElevAt(p0), b0 = GetBottomElevAt(p0);
    const double t1 = GetTopElevAt(p1), b1 = GetBottomElevAt(p1);
    const double s = std::abs(b0 - t0) + std::abs(t1 - b1);
    const double d = s1 - s0;
    // Where the top comes down to the bottom the line stops, by linear
    // interpolation over the run from s0 to s1; both positions are taken
    // from the line's start, the run beginning at s0.
    double from = s0;
    // Example: a block 100 thick with a free start on a line of 2950 has s0 = -50 and d = 3000. If
    // the top is 100 below the bottom at the start and 300 above it at the end, s is 400 and the
    // line begins at -50 + 3000 * 100 / 400 = 700. The division is reached only when an end is
    // inverted, so s is not zero then. With both ends inverted the two cuts fall on the same
    // position and the line shrinks to a point.
    if (CompareValue(t0, b0, CLengthTol) < 0)
        from = s0 + d * (b0 - t0) / s;
    if (CompareValue(t1, b1, CLengthTol) < 0)
        s1 = s0 + d - d * (b1 - t1) / s;
    shellLine_ = TVRMPositionFunc2d::SubSeg(l, from, s1);
    return *shellLine_;
}

// Mean of the heights at the two ends, which is the true mean for a straight top and bottom: 3000
// and 2000 give 2500. An end whose top lies below its bottom counts as negative, so a result near
// or below zero tells BuildShell that there is no face to make.
double TRoomFinishOriginalQty::GetAverageHeight(const TVRMCustomLine2d& line)
{
    return (GetTopElevAt(line.StartPt()) + GetTopElevAt(line.EndPt()) - GetBottomElevAt(line.StartPt()) -
            GetBottomElevAt(line.EndPt())) /
           2;
}

TVRMCustomLine2d TRoomFinishOriginalQty::GetSolidLine()
{
    const TVRMCustomLine2d l = LockedFaceLine();
    const auto edo = Attached();
    // Blocks run on by half their thickness but at least by 30, other finishes by 0.5: a block 100
    // thick gains 50 at a free end, one 40 thick gains 30. Elevations do not shorten this line as
    // they do in GetShellLine; BuildOriginalPolyhedron cuts it after its own extension.
    const double e = IsBlock() ? std::max(30.0, Thickness() / 2) : 0.5;
    // The solid only reaches further: the finish's own ends decide, whichever
    // way it runs along the host.
    const double from = edo->IsStartAtFreeWallEnd() ? -e : 0.0;
    const double to = edo->IsEndAtFreeWallEnd() ? l.Length() + e : l.Length();
    return TVRMPositionFunc2d::SubSeg(l, from, to);
}

// The depth is the width of the band that stands for the finish, far more than its thickness, so
// that it reaches well through what it has to cut. A thickness of 20 gives 2000 on a wall and 100
// on a column. On an arc the depth stays 1 below the radius, so radius 1500 gives 1499; the column
// case returns before the shell line is needed.
double TRoomFinishOriginalQty::GetSolidDepth()
{
    const double t = Thickness();
    if (Attached()->GetHostElementType() == CColumnType)
        return std::max(t, 100.0);
    double depth = std::max(100 * t, 1000.0);
    const TVRMCustomLine2d& shellLine = GetShellLine();
    if (shellLine.IsArc())
        depth = std::min(depth, shellLine.Radius() - 1);
    return depth;
}

// ---------------------------------------------------------------------------
// Elevations

double TRoomFinishOriginalQty::GetTopElevAt(const TVRMPoint2d& point)
{
    // Reads the drawn shape; without a line shape the elevation is 0. The shell and solid code
    // asks for elevations through this method and its bottom twin, so an override in a kind
    // reaches the shell line, the faces and the solids together.
    const IQTKLineShape* shape = LineShapeOf(record_.get());
    return shape ? shape->GetTopElevAt(point) : 0.0;
}

double TRoomFinishOriginalQty::GetBottomElevAt(const TVRMPoint2d& point)
{
    const IQTKLineShape* shape = LineShapeOf(record_.get());
    return shape ? shape->GetBottomElevAt(point) : 0.0;
}

// Infinity means that nothing limits the top, which lets a caller take a minimum without a special
// case. The inner wall face kinds replace this with a limit taken from the hung ceilings over the
// point.
double TRoomFinishOriginalQty::GetTopElevLimitAt(const TVRMPoint2d&)
{
    return std::numeric_limits<double>::infinity();
}

// Interpolates between the elevations at the shell line's ends instead of asking the shape at the
// point itself. With 3000 at the start, 3400 at the end and a length of 4000, a point whose foot
// lies at 1000 gets 3100. Ends that agree within 1.0 give the start's value, and so does a line
// shorter than 1.0, which also keeps the division away from zero.
double TRoomFinishOriginalQty::ElevOnShellLine(const TVRMPoint2d& point, bool top)
{
    const TVRMCustomLine2d& line = GetShellLine();
    const auto at = [&](const TVRMPoint2d& p) { return top ? GetTopElevAt(p) : GetBottomElevAt(p); };
    const double e0 = at(line.StartPt()), e1 = at(line.EndPt());
    const double length = line.Length();
    if (SameValue(e0, e1, 1.0) || length < 1.0)
        return e0;
    const TVRMPoint2d foot = TVRMPositionFunc2d::ClosestPointTo(point, line, true);
    return e0 + (e1 - e0) * line.LengthAtPoint(foot) / length;
}

double TRoomFinishOriginalQty::GetBottomElevOnShellLine(const TVRMPoint2d& point)
{
    return ElevOnShellLine(point, false);
}

double TRoomFinishOriginalQty::GetTopElevOnShellLine(const TVRMPoint2d& point)
{
    return ElevOnShellLine(point, true);
}

void TRoomFinishOriginalQty::GetElevRangeOnShellLine(const TVRMPoint2d& point, double& top, double& bottom)
{
    top = GetTopElevOnShellLine(point);
    bottom = GetBottomElevOnShellLine(point);
}

// ---------------------------------------------------------------------------
// Shells

std::unique_ptr<TQTKShellCalc3d> TRoomFinishOriginalQty::NewShellCalc(
    std::unique_ptr<TVRMPolyhedronShell3d> shell) const
{
    return std::make_unique<TQTKShellCalc3d>(std::move(shell), record_, 1.0);
}

// Makes the face along the shell line and, at free wall ends, the faces across the host's end. Too
// little height gives an empty shell, not null, so that the result can be wrapped and measured
// like another one. Half the thickness counts for blocks alone; the insulating layer counts for
// both sorts, each under its own condition.
std::unique_ptr<TVRMPolyhedronShell3d> TRoomFinishOriginalQty::BuildShell()
{
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    const TVRMCustomLine2d line = GetShellLine();
    if (!GreaterThan(GetAverageHeight(line), 1.0, CLengthTol))
        return shell;
    shell->AddFace(line, GetHostSide(), GetBottomElevAt(line.StartPt()), GetTopElevAt(line.StartPt()),
                   GetBottomElevAt(line.EndPt()), GetTopElevAt(line.EndPt()));
    const auto edo = Attached();
    double halfThickness = 0.0, insulatingThickness = 0.0;
    if (IsBlock()) {
        halfThickness = Thickness() / 2;
        if (edo->IsBlockConsiderInsulatingLayer())
            insulatingThickness = edo->GetHostInsulatingLayerThickness();
    } else if (edo->IsPlasteringConsiderInsulatingLayer()) {
        insulatingThickness = edo->GetHostInsulatingLayerThickness();
    }
    if (edo->GetHostFillWallOverlayKind() != 2) {
        if (edo->IsStartAtFreeWallEnd())
            AddEndFace(true, *shell, halfThickness, insulatingThickness);
        if (edo->IsEndAtFreeWallEnd())
            AddEndFace(false, *shell, halfThickness, insulatingThickness);
    }
    return shell;
}

// Adds the strip that covers the host's end from the finish's side up to the middle between the
// two side lines, so one finish covers half of the end. Without both side lines nothing is added.
void TRoomFinishOriginalQty::AddEndFace(bool atStart, TVRMPolyhedronShell3d& shell, double halfThickness,
                                        double insulatingThickness)
{
    const auto edo = Attached();
    const TVRMCustomLine2d* side = edo->GetHostSideLine();
    const TVRMCustomLine2d* opposite = edo->GetHostOppositeSideLine();
    if (!side || !opposite)
        return;
    // The finish's start lies at the host's start when it runs the host's way.
    const bool atHostStart = atStart == edo->IsSameDirectionAsHost();
    // The end face stands off the host's end by half the block's thickness plus 0.1. For a wall
    // 200 thick with square ends and a block of 40, d is 20.1, the line runs 100 from the side to
    // the middle, and the extension backward by 20 makes it 120, beginning at the block's own
    // middle line.
    const double d = 0.1 + halfThickness;
    const TVRMPoint2d p1 = atHostStart ? side->PointAtLength(-d) : side->PointAtLength(side->Length() + d);
    const TVRMPoint2d p2 = atHostStart ? opposite->PointAtLength(-d) : opposite->PointAtLength(opposite->Length() + d);
    const TVRMPoint2d m{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    TVRMCustomLine2d line(p1, m);
    if (!SameValue(halfThickness + insulatingThickness, 0.0, CLengthTol))
        line.ExtendBack(halfThickness + insulatingThickness);
    // Elevations are read where the host's side line ends, not on the shifted line, and serve both
    // ends of the strip, which is therefore level at the top and the bottom. Without height there
    // the strip is left out.
    const TVRMPoint2d at = atHostStart ? side->StartPt() : side->EndPt();
    const double bottom = GetBottomElevAt(at), top = GetTopElevAt(at);
    if (!GreaterThan(top, bottom, CLengthTol))
        return;
    // The line runs from the face into the host: its outward normal is the
    // one away from the host's end.
    shell.AddFace(line, atHostStart != GetHostSide(), bottom, top, bottom, top);
}

// Shell kind 1: carries the finish's drawn ends over to the host's middle line and cuts the face
// line to the stretch between them. A null result is no error; it tells CalcOriginalQty to use
// BuildShell. Elevations are asked at the points on the middle line, not at those on the face
// line.
std::unique_ptr<TQTKShellCalc3d> TRoomFinishOriginalQty::BuildShellByHostMiddleLine()
{
    const auto edo = Attached();
    if (!IsWallHostType(edo->GetHostElementType()))
        return nullptr;
    const RecordRef host = edo->GetHostRecord();
    const IQTKLineShape* hostShape = LineShapeOf(host.get());
    const IQTKLineShape* ownShape = LineShapeOf(record_.get());
    IQTKLineEntBaseCalcEDO* hostLine = LineEdoOf(GetCalcEDO(host.get(), true));
    const TVRMCustomLine2d* mid = hostLine ? hostLine->GetMidLine() : nullptr;
    if (!hostShape || !ownShape || !mid)
        return nullptr;
    const TVRMCustomLine2d& a = hostShape->GetLine();
    const TVRMCustomLine2d& m = *mid;
    // Maps a point by its length along the host's drawn line. Ends of that line go to the ends of
    // the middle line, which may differ in length; a point in between goes to the closest point; a
    // point outside keeps its length, measured from the middle line's start. Without the two end
    // tests a finish over the full host could miss the middle line's ends.
    const auto onMiddle = [&](const TVRMPoint2d& e) {
        const double b = a.LengthAtPoint(e);
        if (SameValue(b, 0.0, CLengthTol))
            return m.StartPt();
        if (SameValue(b, a.Length(), CLengthTol))
            return m.EndPt();
        if (b > 0 && b < a.Length())
            return TVRMPositionFunc2d::ClosestPointTo(e, m, true);
        return m.PointAtLength(b);
    };
    const TVRMPoint2d q0 = onMiddle(ownShape->GetLine().StartPt());
    const TVRMPoint2d q1 = onMiddle(ownShape->GetLine().EndPt());
    const TVRMCustomLine2d face = CurrentFaceLine();
    // The piece keeps the face line's direction, so that the face looks away from the host.
    const bool forward = face.LengthAtPoint(q0) <= face.LengthAtPoint(q1);
    const TVRMCustomLine2d line = TVRMPositionFunc2d::SubSeg(face, forward ? q0 : q1, forward ? q1 : q0);
    const TVRMPoint2d& e0 = forward ? q0 : q1;
    const TVRMPoint2d& e1 = forward ? q1 : q0;
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    shell->AddFace(line, GetHostSide(), GetBottomElevAt(e0), GetTopElevAt(e0), GetBottomElevAt(e1), GetTopElevAt(e1));
    return NewShellCalc(std::move(shell));
}

// Shell kind 2: lays the face on the finish's own drawn line, turned to the host's direction. Null
// has the same meaning as for kind 1. Other than there, the host's shape is asked for the length
// of its axis only, and only for an arc.
std::unique_ptr<TQTKShellCalc3d> TRoomFinishOriginalQty::BuildShellByHostAxisLine()
{
    const auto edo = Attached();
    if (!IsWallHostType(edo->GetHostElementType()))
        return nullptr;
    const IQTKLineShape* hostShape = LineShapeOf(edo->GetHostRecord().get());
    const IQTKLineShape* ownShape = LineShapeOf(record_.get());
    if (!hostShape || !ownShape)
        return nullptr;
    const TVRMCustomLine2d& f = ownShape->GetLine();
    TVRMCustomLine2d line = f;
    // A finish arc of 3300 on a host axis of 3000 gives c = 150, so the piece runs from 150 to
    // 3150. If the host's axis were the longer one, c would be negative and the piece would reach
    // past both ends.
    if (f.IsArc()) {
        // The centred piece of the finish's arc as long as the host's axis.
        const double c = (f.Length() - hostShape->GetLine().Length()) * 0.5;
        line = TVRMPositionFunc2d::SubSeg(f, c, f.Length() - c);
    }
    // The elevations belong to the ends of the whole drawn line, also when an arc has been
    // shortened above. They are tied to start and end, so reversing the line below has to exchange
    // both pairs as well, or a sloping finish would slope the wrong way.
    double b0 = GetBottomElevAt(f.StartPt()), t0 = GetTopElevAt(f.StartPt());
    double b1 = GetBottomElevAt(f.EndPt()), t1 = GetTopElevAt(f.EndPt());
    if (!edo->IsSameDirectionAsHost()) {
        // Laid the host's way, so that the face looks away from the host.
        line.Reverse();
        std::swap(b0, b1);
        std::swap(t0, t1);
    }
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    shell->AddFace(line, GetHostSide(), b0, t0, b1, t1);
    return NewShellCalc(std::move(shell));
}

// Picks the shell by shellKind, subtracts the neighbours, leaves the result in
// finishCalc.mainShell and returns its area. The shell stays available there for later
// subtractions.
double TRoomFinishOriginalQty::CalcOriginalQty(TQTkFinishCalc& finishCalc, bool subtractPartitionWalls, int shellKind,
                                               bool subtractFlag)
{
    std::unique_ptr<TQTKShellCalc3d> calc;
    if (shellKind == 1)
        calc = BuildShellByHostMiddleLine();
    else if (shellKind == 2)
        calc = BuildShellByHostAxisLine();
    // Reached for other kinds and also when kind 1 or 2 found no suitable host. shellKind keeps
    // the requested value in that case, so the base ApplyShellStep still passes over the host's
    // walls.
    if (!calc)
        calc = NewShellCalc(BuildShell());
    // ApplyShellStep hands this member on as withParapets, so while it is false walls of type 69
    // are not collected. It has to return to true on both ways out, since it is state of the
    // builder and a later ApplyShellStep on the same builder would otherwise leave those walls out
    // as well.
    inShellStep_ = false;
    try {
        ApplyShellStep(*calc, subtractPartitionWalls, subtractFlag, shellKind);
    } catch (...) {
        inShellStep_ = true;
        throw;
    }
    inShellStep_ = true;
    // The reference is taken before the move, because calc is null afterwards; the object itself
    // stays where it is and now belongs to finishCalc.
    TQTKShellCalc3d& kept = *calc;
    finishCalc.mainShell = std::move(calc);
    const double area = kept.GetArea();
    // Marks whatever the detail container holds at this point, so the deductions recorded by the
    // shell step count towards the original quantity. Entries already there from before the call
    // are marked too.
    if (GIsDetailMode)
        if (TQTKDeductDetailContainer* details = GetDeductDetailContainer())
            for (int i = 0; i < details->GetCount(); ++i)
                if (TQTKDeductDetail* detail = details->GetItems(i))
                    detail->SetIsOriginalQty(true);
    return area;
}

// ---------------------------------------------------------------------------
// Shell step

void TRoomFinishOriginalQty::SubtractSolid(TQTKShellCalc3d& shellCalc, const TVRMPolyhedron3d& solid,
                                           IRDXRecord* record, bool subtractFlag)
{
    shellCalc.Subtract(solid, record, 1, nullptr, true, subtractFlag);
}

void TRoomFinishOriginalQty::ApplyShellStep(TQTKShellCalc3d& shellCalc, bool subtractPartitionWalls, bool subtractFlag,
                                            int shellKind)
{
    // Host walls are taken off for kind 0 alone. The kinds override this method, run their own
    // rows and then call this one, so the two subtractions here apply to them as well.
    if (shellKind == 0)
        SubtractHostWallsFromFinishShell(shellCalc, inShellStep_, subtractPartitionWalls, subtractFlag);
    const auto edo = Attached();
    if (IsBlock() ? edo->IsBlockConsiderInsulatingLayer() : edo->IsPlasteringConsiderInsulatingLayer())
        SubtractOtherInsulatingLayers(shellCalc, subtractFlag);
}

// Goes through the walls related to the host, not to the finish, and takes off those that cover
// its face. A finish without a host, or whose host has no element object, is left as it is.
void TRoomFinishOriginalQty::SubtractHostWallsFromFinishShell(TQTKShellCalc3d& shellCalc, bool withParapets,
                                                              bool subtractPartitionWalls, bool subtractFlag)
{
    const auto edo = Attached();
    const RecordRef host = edo->GetHostRecord();
    const Ref<IQTKCalculatorEDO> hostEdo = host ? GetCalcEDO(host.get(), true) : nullptr;
    if (!hostEdo)
        return;
    const int hostType = edo->GetHostElementType();
    const bool hostIsWall = IsWallHostType(hostType);
    TRecordList walls;
    hostEdo->GetRelatedByTypes(withParapets ? MakeElementTypeSet({0, 1, 69}) : MakeElementTypeSet({0, 1}), &walls);
    const TVRMCustomLine2d face = *edo->GetFaceLine();
    IQTKLineEntBaseCalcEDO* hostLine = LineEdoOf(hostEdo);
    const TVRMCustomLine2d* hostMid = hostLine ? hostLine->GetMidLine() : nullptr;
    for (const RecordRef& wall : walls) {
        // The host is compared by ID, because its own solid would cut the finish lying on it.
        // Virtual walls are passed over, and partition walls too unless the caller asks for them.
        if (wall->GetID() == host->GetID() || IsVirtualWallRecord(wall.get()) ||
            (!subtractPartitionWalls && IsPartitionWallRecord(wall.get())))
            continue;
        // A parallel wall counts only when it meets the host within 0.1; one that runs alongside
        // at a distance is dropped here, before its element object is fetched.
        const bool parallel = hostIsWall && IsLineEntsParallel(host.get(), wall.get());
        if (parallel && !IsLineEntAndLineEntInt(host.get(), wall.get(), 0.1))
            continue;
        const Ref<IQTKCalculatorEDO> wallEdo = GetCalcEDO(wall.get(), true);
        if (!wallEdo)
            continue;
        const int wallType = GetRecordElementTypeID(wall.get());
        IQTKLineEntBaseCalcEDO* wallLine = LineEdoOf(wallEdo);
        if (parallel && wallType == CWallType && hostType == CWallType && wallLine && hostMid) {
            const TVRMCustomLine2d* left = wallLine->GetLeftLine();
            const TVRMCustomLine2d* right = wallLine->GetRightLine();
            const TVRMCustomLine2d* mid = wallLine->GetMidLine();
            // A wall with a side on the face line and its middle on the host's side, or with both
            // sides over there, does not stand in front of the finish. It falls through to the
            // general case, which takes its own relation solid. The sides are compared with that
            // of the host's middle line, so the direction of the face line does not matter.
            const int hostSide = SideOf(hostMid->StartPt(), face);
            const bool onFaceLineSameSide =
                ((left && IsCollinearLine(face, *left)) || (right && IsCollinearLine(face, *right))) && mid &&
                SideOf(mid->StartPt(), face) == hostSide;
            const bool whollyOnHostSide = left && right && SideOf(left->StartPt(), face) == hostSide &&
                                          SideOf(right->StartPt(), face) == hostSide;
            if (!onFaceLineSameSide && !whollyOnHostSide && mid) {
                // A parallel wall standing in front of the face: a band on its
                // middle line as wide as the wall and the finish together.
                auto* wallEdoOfWall = FastCast<IQTKWallCalcEDO>(wallEdo.get());
                const IQTKLineShape* shape = LineShapeOf(wall.get());
                // A finish of 20 and a wall of 200 give a band 220 wide, 110 to each side of the
                // wall's middle line, so it reaches 10 past both wall faces. A plain wall solid
                // would merely touch a face that lies against it.
                const double width = Thickness() + (wallEdoOfWall ? wallEdoOfWall->GetThickness() : 0);
                const auto prism = TVRMPolyhedron3d::CreateBand(*mid, width, width / 2,
                                                                shape ? shape->GetBottomElevAt(mid->StartPt()) : 0.0,
                                                                shape ? shape->GetTopElevAt(mid->StartPt()) : 0.0,
                                                                shape ? shape->GetBottomElevAt(mid->EndPt()) : 0.0,
                                                                shape ? shape->GetTopElevAt(mid->EndPt()) : 0.0);
                if (prism)
                    SubtractSolid(shellCalc, *prism, wall.get(), subtractFlag);
                // The band replaces the relation solid; without this the same wall would be taken
                // off twice.
                continue;
            }
        }
        const Ref<IQTKPolyhedron3dIntf> relation = wallEdo->GetRelationPolyhedronIntf();
        if (relation)
            SubtractSolid(shellCalc, *relation->GetPolyhedron(), wall.get(), subtractFlag);
    }
}

// Takes off insulating layers that belong to other hosts. The layer of the finish's own host is
// passed over, since BuildShell already adds its thickness to the end faces. A layer without a
// parent cannot be matched to the host and is taken off.
void TRoomFinishOriginalQty::SubtractOtherInsulatingLayers(TQTKShellCalc3d& shellCalc, bool subtractFlag)
{
    const auto edo = Attached();
    const RecordRef host = edo->GetHostRecord();
    TRecordList layers;
    edo->GetRelatedByType(CInsulatingLayerType, &layers);
    for (const RecordRef& layer : layers) {
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(layer.get());
        const IRDXRecord* parent = drawObj ? drawObj->GetParentRecord() : nullptr;
        if (parent && host && parent->GetID() == host->GetID())
            continue;
        const Ref<IQTKCalculatorEDO> layerEdo = GetCalcEDO(layer.get(), true);
        const Ref<IQTKPolyhedron3dIntf> relation = layerEdo ? layerEdo->GetRelationPolyhedronIntf() : nullptr;
        if (relation)
            SubtractSolid(shellCalc, *relation->GetPolyhedron(), layer.get(), subtractFlag);
    }
}

// ---------------------------------------------------------------------------
// Planes and face polygons

std::unique_ptr<TVRMPlane3d> TRoomFinishOriginalQty::BuildPlane(bool top)
{
    // The plane follows the drawn line, not the shell line, so neither the run-on at free ends nor
    // the shortening by height affects it. Elevations do come from the overridable methods, so the
    // rules of the kinds hold here too.
    const IQTKLineShape* shape = LineShapeOf(record_.get());
    const TVRMCustomLine2d f = shape ? shape->GetLine() : TVRMCustomLine2d();
    const TVRMPoint2d s = f.StartPt(), e = f.EndPt();
    return top ? BuildPlaneAlongLine(f, GetTopElevAt(s), GetTopElevAt(e), true)
               : BuildPlaneAlongLine(f, GetBottomElevAt(s), GetBottomElevAt(e), false);
}

std::unique_ptr<TVRMPlane3d> TRoomFinishOriginalQty::BuildBottomPlane()
{
    return BuildPlane(false);
}

std::unique_ptr<TVRMPlane3d> TRoomFinishOriginalQty::BuildTopPlane()
{
    return BuildPlane(true);
}

// The polygon's x is the length along the reference element's middle line and its y the elevation.
// Polygons of several finishes made with the same reference therefore share one coordinate system
// and can be subtracted from each other. A reference without a middle line gives null.
std::unique_ptr<TVRMMultiPolygon2d> TRoomFinishOriginalQty::BuildFacePolygonAlong(IRDXRecord* reference)
{
    IQTKLineEntBaseCalcEDO* line = reference ? LineEdoOf(GetCalcEDO(reference, true)) : nullptr;
    const TVRMCustomLine2d* mid = line ? line->GetMidLine() : nullptr;
    if (!mid)
        return nullptr;
    const TVRMCustomLine2d l = CurrentFaceLine();
    return BuildElevFacePolygon(*mid, l, GetTopElevAt(l.StartPt()), GetBottomElevAt(l.StartPt()),
                                GetBottomElevAt(l.EndPt()), GetTopElevAt(l.EndPt()));
}

// Without a reference the finish's parent serves as one. A finish that has neither trips the
// assertion instead of returning null.
std::unique_ptr<TVRMMultiPolygon2d> TRoomFinishOriginalQty::BuildFacePolygon(IRDXRecord* reference)
{
    if (reference)
        return BuildFacePolygonAlong(reference);
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record_.get());
    IRDXRecord* parent = drawObj ? drawObj->GetParentRecord() : nullptr;
    QTK_ASSERT_MSG(parent != nullptr, "a finish face polygon without a reference needs the finish's host");
    return BuildFacePolygonAlong(parent);
}

// ---------------------------------------------------------------------------
// Original solid

std::unique_ptr<TVRMPolyhedron3d> TRoomFinishOriginalQty::BuildOriginalPolyhedron()
{
    // Gathers depth and line, runs the line on where no finish of the same kind takes over, cuts
    // away the stretch without height and makes a band of what is left. A missing result is turned
    // into an empty polyhedron, so the caller gets an object in either case.
    const double depth = GetSolidDepth();
    TVRMCustomLine2d l = GetSolidLine();
    const auto edo = Attached();
    double offset = depth / 2;
    // On a column the line keeps its length, and plastering has offset 0, so its band lies on one
    // side of the line; a block's band is centred on it. On other hosts both sorts are centred, as
    // the start value of offset says.
    if (edo->GetHostElementType() == CColumnType) {
        offset = IsBlock() ? depth / 2 : 0.0;
    } else {
        // Run on past an end unless a finish of the same kind continues the
        // line there (it takes over from this one).
        auto* provider = FastCast<IQTKLineEdoInfoProvider>(edo.get());
        const auto continued = [&](const TQTKLineEdoInfoArray& infos) {
            return std::any_of(infos.begin(), infos.end(), [&](const Ref<IQTKLineEdoInfo>& info) {
                return info && TVRMPositionFunc2d::IsParallel(info->GetLine(), l, CParallelTol);
            });
        };
        // A neighbour at this end counts as a continuation when its line is parallel to this one;
        // a finish around a corner does not, so the solid runs on there. An element object that
        // offers no such neighbour lists is extended at both ends.
        const bool extendStart = !provider || !continued(provider->GetStartSameKindLineEdoInfos());
        const bool extendEnd = !provider || !continued(provider->GetEndSameKindLineEdoInfos());
        double e = 1000.0;
        if ((extendStart || extendEnd) && l.IsArc())
            e = std::max(0.0, std::min(1000.0, l.Radius() * 2 * CVRMPi - l.Length() - 10));
        if (extendStart)
            l.ExtendBack(e);
        if (extendEnd)
            l.ExtendForward(e);
    }
    // Read after the extension, because the band needs the elevations at its final ends; on a
    // sloping finish they differ from those at the drawn ends.
    double t0 = GetTopElevAt(l.StartPt()), b0 = GetBottomElevAt(l.StartPt());
    double t1 = GetTopElevAt(l.EndPt()), b1 = GetBottomElevAt(l.EndPt());
    const double length = l.Length();
    // Cuts the inverted end at the point where top and bottom cross: 100 too low at the start and
    // 300 high at the end of a line of 4000 removes 100 / 400 of it, the first 1000. At the new
    // end both elevations come from the shell line's interpolation. If the other end has no height
    // either, the empty polyhedron is returned before the division.
    if (CompareValue(t0, b0, CLengthTol) < 0) {
        if (!GreaterThan(t1, b1, CLengthTol))
            return std::make_unique<TVRMPolyhedron3d>();  // no height anywhere
        l = TVRMPositionFunc2d::SubSeg(l, (b0 - t0) / ((b0 - t0) + t1 - b1) * length, length);
        b0 = GetBottomElevOnShellLine(l.StartPt());
        t0 = GetTopElevOnShellLine(l.StartPt());
    } else if (CompareValue(t1, b1, CLengthTol) < 0) {
        if (!GreaterThan(t0, b0, CLengthTol))
            return std::make_unique<TVRMPolyhedron3d>();
        l = TVRMPositionFunc2d::SubSeg(l, 0.0, length - (b1 - t1) / ((b1 - t1) + t0 - b0) * length);
        b1 = GetBottomElevOnShellLine(l.EndPt());
        t1 = GetTopElevOnShellLine(l.EndPt());
    }
    auto solid = TVRMPolyhedron3d::CreateBand(l, depth, offset, b0, t0, b1, t1);
    return solid ? std::move(solid) : std::make_unique<TVRMPolyhedron3d>();
}

// ---------------------------------------------------------------------------
// The kinds of the original finish shell: what each takes off at the shell
// step, the top limits under hung ceilings, the outer bottoms at the ground,
// the heights of dados and skirtings and their bands on columns.

namespace {

// Used as the gap when no slab is found above a hung ceiling. The space taken off then runs from
// the offset over the ceiling up to 10000 above it.
constexpr double CNoSlabGap = 10000.0;
constexpr int CHungCeilingType = 35;
constexpr int CDadoType = 37;
constexpr int CSkirtType = 38;
constexpr int CSlabType = 19;
constexpr int CSlabType20 = 20;

const IQTKFaceShape* FaceShapeOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    return drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
}

IRDXRecord* ParentOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    return drawObj ? drawObj->GetParentRecord() : nullptr;
}

// The factor by which a slab's vertical thickness is its "Thickness".
double ThicknessFactorOf(IRDXRecord* slab)
{
    const IQTKFaceShape* face = FaceShapeOf(slab);
    const IQTKFaceElevInfo* info = face ? face->GetFaceElevInfo() : nullptr;
    return info ? info->GetThicknessFactor() : 1.0;
}

// The height measured up a slope that falls by Delta over the plan length L.
double AlongSlope(double height, double length, double delta)
{
    // Example: a height of 1000 on a line of 4000 that falls by 3000 becomes 1000 * 5000 / 4000 =
    // 1250. The sign of the fall does not matter, since it is squared. A line without length has
    // no slope, so its height stays as it is.
    if (SameValue(length, 0.0, CLengthTol))
        return height;
    return height * std::sqrt(length * length + delta * delta) / length;
}

Ref<IQTKAttachWallFaceEntBaseCalcEDO> AttachedOf(IRDXRecord* record)
{
    return RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(record, true));
}

Ref<IQTKWallAttachCalcEDO> WallAttachedOf(IRDXRecord* record)
{
    return RefCast<IQTKWallAttachCalcEDO>(GetCalcEDO(record, true));
}

// The neighbour runs along the finish.
bool Along(TRoomFinishOriginalQty& b, IRDXRecord* r)
{
    // Both tests are needed: parallel alone would also accept a neighbour further along the wall
    // or on the wall opposite.
    return IsLineEntsParallel(b.GetRecord(), r) && HasLineOverlap(b.GetRecord(), r);
}

// Neither host is a concrete wall overlaid by the other as a fill wall.
bool UnlinkedHosts(TRoomFinishOriginalQty& b, IRDXRecord* r)
{
    // A finish without a parent cannot be overlaid, so it counts as unlinked and its solid is
    // taken off. The link is asked in both orders, because either host may be the concrete one.
    IRDXRecord* own = ParentOf(b.GetRecord());
    IRDXRecord* other = ParentOf(r);
    if (!own || !other)
        return true;
    return !IsConcreteWallLinked(own, other) && !IsConcreteWallLinked(other, own);
}

bool AlongUnlinked(TRoomFinishOriginalQty& b, IRDXRecord* r)
{
    return Along(b, r) && UnlinkedHosts(b, r);
}

// The holder keeps the polyhedron alive for as long as the step solid exists, while solid is a
// bare pointer into it. A missing element object or polyhedron leaves solid null, which
// RunFinishStepRows reads as nothing to subtract.
TQTKFinishStepSolid OriginalSolidOf(TRoomFinishOriginalQty&, IRDXRecord* r)
{
    TQTKFinishStepSolid s;
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(r, true);
    s.holder = edo ? edo->GetOriginalPolyhedronIntf() : nullptr;
    s.solid = s.holder ? s.holder->GetPolyhedron() : nullptr;
    return s;
}

TQTKFinishStepSolid DadoPlasteringSolid(TRoomFinishOriginalQty&, IRDXRecord* r)
{
    TQTKFinishStepSolid s;
    if (const auto dado = WallAttachedOf(r))
        s.solid = dado->GetPlasteringOriginalPolyhedron();
    return s;
}

TQTKFinishStepSolid DadoBlockSolid(TRoomFinishOriginalQty&, IRDXRecord* r)
{
    TQTKFinishStepSolid s;
    if (const auto dado = WallAttachedOf(r))
        s.solid = dado->GetBlockOriginalPolyhedron();
    return s;
}

// A finish of the same kind meeting this one at a corner: its half-block
// solid where the two meet end to end, its extended solid otherwise; nothing
// when it does not cut this one.
TQTKFinishStepSolid CornerSolid(TRoomFinishOriginalQty& b, IRDXRecord* r)
{
    // The returned struct stays empty on each early way out, and an empty one means that this
    // neighbour cuts nothing. Only a neighbour of the finish's own element type is considered.
    TQTKFinishStepSolid s;
    IRDXRecord* f = b.GetRecord();
    const int type = GetRecordElementTypeID(f);
    if (GetRecordElementTypeID(r) != type)
        return s;
    const IQTKLineShape* own = LineShapeOf(f);
    const IQTKLineShape* other = LineShapeOf(r);
    // Parallel finishes that do not reach each other cannot form a corner. AreParallelLinesApart
    // expects parallel lines, so the parallel test has to come before it.
    if ((type == CWallFaceFinishType || type == CDadoType) && own && other &&
        TVRMPositionFunc2d::IsParallel(own->GetLine(), other->GetLine(), CParallelTol) &&
        AreParallelLinesApart(own->GetLine(), other->GetLine()))
        return s;
    bool endJunction = false;
    if (!IsLineEntCutByForFinish(f, r, endJunction))
        return s;
    const auto attached = AttachedOf(r);
    if (!attached)
        return s;
    s.holder = endJunction ? attached->GetHalfBlockPolyhedron() : attached->GetExtendOriginalPolyhedron();
    s.solid = s.holder ? s.holder->GetPolyhedron() : nullptr;
    // Travels with the solid to RunFinishStepRows, where it overrides the row's path: a half-block
    // at an end junction is subtracted the plain way whatever the row says.
    s.plain = endJunction;
    return s;
}

void SubtractByPath(TQTKShellCalc3d& calc, const TVRMPolyhedron3d& solid, IRDXRecord* r, TQTKFinishStepPath path,
                    bool subtractFlag)
{
    // Detail mode and path together choose the call. Detail uses the element subtraction in detail
    // mode, InvertedDetail uses it outside that mode, and BothKinds uses it in detail mode but
    // passes 3 instead of 1 for the kinds otherwise. Where a case breaks out, the plain
    // subtraction at the end applies.
    const bool detail = GIsDetailMode;
    switch (path) {
        case TQTKFinishStepPath::Detail:
            if (detail) {
                SubtractElementSolidFromShell(calc, solid, r, 1, subtractFlag);
                return;
            }
            break;
        case TQTKFinishStepPath::InvertedDetail:
            if (!detail) {
                SubtractElementSolidFromShell(calc, solid, r, 1, subtractFlag);
                return;
            }
            break;
        case TQTKFinishStepPath::BothKinds:
            if (detail)
                SubtractElementSolidFromShell(calc, solid, r, 1, subtractFlag);
            else
                calc.Subtract(solid, r, 3, nullptr, true, subtractFlag);
            return;
        case TQTKFinishStepPath::Plain:
            break;
    }
    calc.Subtract(solid, r, 1, nullptr, true, subtractFlag);
}

// The hung-ceiling offsets of the inner plastering by its top method (and the block's).
void InnerPlasteringHungCeiling(TRoomFinishOriginalQty& b, TQTKShellCalc3d& calc, IRDXRecord* r, bool subtractFlag)
{
    // When plastering and block share the same method, values 0 and 1 act, through the variant
    // that may use the ceiling's own solid, and other shared values take nothing off. When the
    // methods differ, the plastering's one selects the offset below.
    const int pt = FinishSetting(b, "WallFaceFinishPlasteringTopElevCalcMethod");
    const int bt = FinishSetting(b, "WallFaceFinishBlockTopElevCalcMethod");
    if (pt == bt) {
        if (pt == 0 || pt == 1)
            SubtractHungCeilingGapOrSolid(calc, b.GetRecord(), r, pt == 0 ? 0.0 : 100.0, subtractFlag);
        return;
    }
    double offset = -1;
    // Offset above the ceiling up to which the plastering stays. GetTopElevLimitAt of the inner
    // plastering groups the same method numbers and gives a limit 10 lower in each case, such as
    // 90 for 100 and 190 for 200, so a change in one switch belongs in the other as well.
    switch (pt) {
        case 0:
            offset = 0;
            break;
        case 1:
        case 3:
        case 6:
            offset = 100;
            break;
        case 2:
        case 4:
            offset = 200;
            break;
        case 5:
            offset = 150;
            break;
        case 7:
            offset = 20;
            break;
        default:
            return;
    }
    SubtractHungCeilingGap(calc, b.GetRecord(), r, offset, subtractFlag);
}

void InnerBlockHungCeiling(TRoomFinishOriginalQty& b, TQTKShellCalc3d& calc, IRDXRecord* r, bool subtractFlag)
{
    // Method 1 leaves the block standing 100 above the ceiling; other values remove it from the
    // ceiling's elevation upward.
    const int bt = FinishSetting(b, "WallFaceFinishBlockTopElevCalcMethod");
    SubtractHungCeilingGapOrSolid(calc, b.GetRecord(), r, bt == 1 ? 100.0 : 0.0, subtractFlag);
}

// The slab a finish runs up into (not one it stands across).
bool SlabAtTheFinish(TRoomFinishOriginalQty& b, IRDXRecord* r)
{
    return IsFaceEntAndLineEntNotInt(r, b.GetRecord(), 1, false, false);
}

bool InnerPlasteringSlabApplies(TRoomFinishOriginalQty& b, IRDXRecord* r)
{
    // Methods above 7 leave the slab untouched. Negative ones pass this test and are turned away
    // inside InnerPlasteringSlab.
    return SlabAtTheFinish(b, r) && FinishSetting(b, "WallFaceFinishPlasteringTopElevCalcMethod") <= 7;
}

void InnerPlasteringSlab(TRoomFinishOriginalQty& b, TQTKShellCalc3d& calc, IRDXRecord* r, bool subtractFlag)
{
    const int pt = FinishSetting(b, "WallFaceFinishPlasteringTopElevCalcMethod");
    // The cast relies on this action standing in the inner plastering's rows alone, which are run
    // by that class itself; in another table it would be invalid. Method 3 without an overlapping
    // dado falls through to the whole slab. The offset call passes true instead of the caller's
    // flag.
    if (pt == 3 && static_cast<TFinishInnerPlasteringOriginalQty&>(b).HasOverlappingDado()) {
        SubtractSlabWithOffset(calc, r, false, 100, true);
        return;
    }
    if (pt == 6) {
        SubtractSlabWithOffset(calc, r, true, 80, subtractFlag);
        return;
    }
    if (pt < 0 || pt == 4)
        return;
    const TQTKFinishStepSolid s = OriginalSolidOf(b, r);
    if (s.solid)
        SubtractByPath(calc, *s.solid, r, TQTKFinishStepPath::Plain, subtractFlag);
}

bool IsSetting(TRoomFinishOriginalQty& b, const char* key, int value)
{
    return FinishSetting(b, key) == value;
}

// The ceiling's surface elevation at a point under it; false when the point lies outside it.
bool HungCeilingElevAt(IRDXRecord* ceiling, const TVRMPoint2d& point, double& elev)
{
    const IQTKFaceShape* face = FaceShapeOf(ceiling);
    if (!face || TVRMPositionFunc2d::PointPosition(point, face->GetOutline(), CLengthTol) == 2)
        return false;
    // A ceiling with elevation info is asked at the point, so a sloping one gives its height right
    // there; otherwise the face's single elevation serves. On a false return elev has not been
    // set.
    const IQTKFaceElevInfo* info = face->GetFaceElevInfo();
    elev = info ? info->GetElevAt(point) : face->GetElev();
    return true;
}

// The lowest ceiling elevation plus Delta over the point; +infinity when no ceiling covers it.
double TopLimitUnderCeilings(const TRecordList& ceilings, const TVRMPoint2d& point, double delta)
{
    // The type test is needed because the inner plastering passes its whole related list. Points
    // under two ceilings take the lower one: 2600 and 2800 with a delta of 90 give 2690.
    double limit = std::numeric_limits<double>::infinity();
    for (const RecordRef& ceiling : ceilings) {
        double elev = 0.0;
        if (GetRecordElementTypeID(ceiling.get()) == CHungCeilingType && HungCeilingElevAt(ceiling.get(), point, elev))
            limit = std::min(limit, elev + delta);
    }
    return limit;
}

TRecordList RelatedList(IQTKCalculatorEDO& edo)
{
    // Copies the references first, so a loop over the result works on a fixed set and holds its
    // elements while it subtracts. Null entries are dropped, and callers need not test for them.
    TRecordList list;
    const int count = edo.GetRelatedCount();
    for (int i = 0; i < count; ++i)
        if (RecordRef r = edo.GetRelated(i))
            list.push_back(std::move(r));
    return list;
}

// The ground replaces the bottom of an outer finish that reaches below its
// host at the region's base (Ground: the flag of the settings that allow it).
double OuterBottom(TRoomFinishOriginalQty& b, const TVRMPoint2d& point, double bottom, bool ground, bool testTop)
{
    // The bottom is exchanged for the ground only if the finish reaches below its host, the
    // setting allows it and the bottom lies at the region's base elevation; otherwise it is
    // returned unchanged. testTop adds that the top must not lie under the ground, which would
    // turn the face upside down.
    const auto edo = AttachedOf(b.GetRecord());
    if (!edo || !edo->IsBelowHostBottom())
        return bottom;
    if (!ground || !IsAtRegionBaseElev(b.GetRecord(), bottom))
        return bottom;
    const double g = GetGroundElev(b.GetRecord());
    if (testTop && !GreaterEqualThan(b.GetTopElevAt(point), g, CLengthTol))
        return bottom;
    return g;
}

double OuterDadoBottom(TRoomFinishOriginalQty& b, const TVRMPoint2d& point, double bottom)
{
    const int m = FinishSetting(b, "OutDadoBlockBottomElevCalcMethod");
    // Method 1 allows the ground in each region, method 0 only where the region flag is unset,
    // other methods not at all. The top is not tested: TFinishDadoOriaginalQty derives its top
    // from the bottom, so asking for it here would lead back into this calculation without end.
    return OuterBottom(b, point, bottom, m == 1 || (m == 0 && !GetRegionFlag(b.GetRecord())), false);
}

}  // namespace

int FinishSetting(const TRoomFinishOriginalQty& builder, const char* key)
{
    return FieldValueInteger(builder.GetSettings(), key, 0);
}

// A record without a storey counts as being at the base, while a storey whose region is not found
// does not. The tolerance is a wide 10: with a base of -450 a bottom at -445 is accepted and one
// at -435 is not.
bool IsAtRegionBaseElev(IRDXRecord* record, double elevation)
{
    const IRDXRecord* floor = RequireRecordStorey(record);
    if (!floor)
        return true;
    const TQTKRegionInfo* info = floor ? GetRegionInfo(FieldValueInteger(floor, "RegionID", -1)) : nullptr;
    return info && SameValue(elevation, info->elevation, 10.0);
}

double GetGroundElev(IRDXRecord* record)
{
    return GetProjectGroundElev(record);
}

// The plane passes through the line's start at e0. A level edge gets a vertical normal. For a run
// of 4 along x that rises by 3, the top normal is (-12, 0, 16) and the bottom one (12, 0, -16), so
// z shows the side in both cases; the length is not brought to 1 here. An arc is represented by
// its chord from start to end.
std::unique_ptr<TVRMPlane3d> BuildPlaneAlongLine(const TVRMCustomLine2d& line, double e0, double e1, bool top)
{
    const TVRMPoint2d s = line.StartPt();
    const TVRMVector2d v = line.EndPt() - s;
    TVRMVector3d normal{0, 0, top ? 1.0 : -1.0};
    if (!SameValue(e0, e1, CLengthTol)) {
        // Square to the slope, across the line toward the top (bottom) side.
        const TVRMVector3d along{v.x, v.y, e1 - e0};
        const TVRMVector3d across = top ? TVRMVector3d{-v.y, v.x, 0} : TVRMVector3d{v.y, -v.x, 0};
        normal = along.CrossProduct(across);
    }
    return std::make_unique<TVRMPlane3d>(normal, TVRMPoint3d{s.x, s.y, e0}, 0);
}

// The vertices go start top, start bottom, end bottom, end top, and SubtractFillWallsFromFinish
// reads them back by index, so this order must not change. The parameters follow the same order. x
// values are lengths along the reference line, so a line running against it has its start at the
// greater x.
std::unique_ptr<TVRMMultiPolygon2d> BuildElevFacePolygon(const TVRMCustomLine2d& reference,
                                                         const TVRMCustomLine2d& line, double startTop,
                                                         double startBottom, double endBottom, double endTop)
{
    const double u0 = reference.LengthAtPoint(line.StartPt()), u1 = reference.LengthAtPoint(line.EndPt());
    TVRMPolygon2d ring(std::vector<TVRMPoint2d>{{u0, startTop}, {u0, startBottom}, {u1, endBottom}, {u1, endTop}});
    auto polygon = std::make_unique<TVRMMultiPolygon2d>();
    polygon->Add(std::move(ring));
    return polygon;
}

// The height is given upright and measured here along the slope of the dado's own bottom, so a
// sloping dado gets a greater value than its "Height". Without a line shape or a slope the
// property is returned as it is.
double GetDadoHeight(IRDXRecord* record)
{
    const double height = GetRecordPropFloat(record, "Height");
    const IQTKLineShape* shape = LineShapeOf(record);
    if (!shape)
        return height;
    const double delta = shape->GetStartPtBottomElev() - shape->GetEndPtBottomElev();
    if (SameValue(delta, 0.0, CLengthTol))
        return height;
    return AlongSlope(height, shape->GetLine().Length(), delta);
}

// Here the slope comes from the host's bottom at the skirting's two ends, not from the skirting's
// own shape. It is applied for wall hosts with a sloping bottom; on a column or a level wall the
// property stands.
double GetSkirtHeight(IRDXRecord* record)
{
    const double height = GetRecordPropFloat(record, "Height");
    IRDXRecord* host = ParentOf(record);
    const IQTKLineShape* shape = LineShapeOf(record);
    const IQTKLineShape* hostShape = LineShapeOf(host);
    if (!shape || !hostShape || !IsWallHostType(GetRecordElementTypeID(host)) ||
        SameValue(hostShape->GetStartPtBottomElev(), hostShape->GetEndPtBottomElev(), CLengthTol))
        return height;
    const TVRMCustomLine2d& line = shape->GetLine();
    const double delta = hostShape->GetBottomElevAt(line.StartPt()) - hostShape->GetBottomElevAt(line.EndPt());
    return AlongSlope(height, line.Length(), delta);
}

// Lines that merely touch at a point share a piece without length and do not count as overlapping.
bool HasLineOverlap(IRDXRecord* a, IRDXRecord* b)
{
    const IQTKLineShape* la = LineShapeOf(a);
    const IQTKLineShape* lb = LineShapeOf(b);
    TVRMCustomLine2d piece;
    return la && lb && TVRMPositionFunc2d::SubSeg(la->GetLine(), lb->GetLine(), piece, CLengthTol) &&
           GreaterThan(piece.Length(), 0.0, CLengthTol);
}

// Moves l1 onto the line of l2 and asks whether the two still fail to meet, that is, whether they
// are apart lengthwise. The distance is signed against l2 while the offset follows l1's own
// direction, hence the change of sign when both run the same way. The lines have to be parallel,
// which the caller checks.
bool AreParallelLinesApart(const TVRMCustomLine2d& l1, const TVRMCustomLine2d& l2)
{
    double d = TVRMPositionFunc2d::SignedDistanceTo(l1.StartPt(), l2, false);
    if (TVRMPositionFunc2d::IsSameDirection(l1, l2))
        d = -d;
    const TVRMCustomLine2d moved = TVRMOffsetFunc2d::Offset(l1, d);
    std::vector<TVRMPoint2d> points;
    return TVRMIntersectFunc2d::Intersect(moved, l2, points, CLengthTol) == 0;
}

// Finds the lowest slab top at or above the ceiling. On a false return the elevation is infinity,
// so callers have to look at the result before they subtract with it.
bool GetSlabTopAboveHungCeiling(IRDXRecord* record, IRDXRecord* hungCeiling, double& elevation)
{
    elevation = std::numeric_limits<double>::infinity();
    const IQTKElementDrawObj* ceilingObj = GetRecordDrawObj(hungCeiling);
    const auto ceiling =
        ceilingObj
            ? RefCast<IQTKHungCeilingCalcEDO>(GetOrCreateCalcEDO(const_cast<IQTKElementDrawObj*>(ceilingObj), true))
            : nullptr;
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
    if (!ceiling || !edo)
        return false;
    const double e0 = ceiling->GetElevation();
    const TVRMMultiPolygon2d& outline = ceilingObj->GetShape()->GetOutline();
    TRecordList slabs;
    edo->GetRelatedByTypes(MakeElementTypeSet({CSlabType, CSlabType20}), &slabs);
    bool found = false;
    for (const RecordRef& slab : slabs) {
        const double top = GetRecordPropFloat(slab.get(), "TopElev");
        // The out parameter doubles as the running minimum: a slab not lower than the best one so
        // far is dropped right away, and the costly polygon intersection comes last. Slabs whose
        // thickness factor is not 1 are not considered.
        if (!GreaterEqualThan(top, e0, CLengthTol) || !LessThan(top, elevation, CLengthTol) ||
            !IsNonFloorSlabRecord(slab.get()) || !SameValue(ThicknessFactorOf(slab.get()), 1.0, CLengthTol))
            continue;
        const IQTKFaceShape* face = FaceShapeOf(slab.get());
        const auto common = face ? TVRMIntersectFunc2d::IntPolygon(outline, face->GetOutline()) : nullptr;
        // An overlap of 10000 or less in plan is ignored, so a slab that only touches the
        // ceiling's edge does not set the gap.
        if (!common || !GreaterThan(common->Area(), 10000.0, CLengthTol))
            continue;
        elevation = top;
        found = true;
    }
    return found;
}

namespace {

// Takes off the space between a hung ceiling and the slab above it, beginning at offset over the
// ceiling. With orOwnSolid the ceiling's own original solid is used when its stored height to the
// slab agrees with the gap found; the offset plays no part in that case.
void SubtractGap(TQTKShellCalc3d& calc, IRDXRecord* record, IRDXRecord* hungCeiling, double offset, bool subtractFlag,
                 bool orOwnSolid)
{
    IQTKElementDrawObj* ceilingObj = GetRecordDrawObj(hungCeiling);
    const auto ceiling = ceilingObj ? RefCast<IQTKHungCeilingCalcEDO>(GetOrCreateCalcEDO(ceilingObj, true)) : nullptr;
    if (!ceiling)
        return;
    const double e0 = ceiling->GetElevation();
    double slabTop = 0.0;
    const double gap = GetSlabTopAboveHungCeiling(record, hungCeiling, slabTop) ? slabTop - e0 : CNoSlabGap;
    const Ref<IQTKPolyhedron3dIntf> plate = ceiling->GetRelationPolyhedronIntf();
    const TVRMPolyhedron3d* shown = plate ? plate->GetPolyhedron() : nullptr;
    if (orOwnSolid && CompareValue(gap, ceiling->GetHeightToSlabAbove(), CLengthTol) == 0) {
        const Ref<IQTKPolyhedron3dIntf> own = ceiling->GetOriginalPolyhedronIntf();
        calc.Subtract(*own->GetPolyhedron(), hungCeiling, 1, shown, true, subtractFlag);
        return;
    }
    // An offset greater than the gap means that the finish ends within the space below the slab,
    // so nothing is removed. With the ceiling at 2600, a slab top at 3000 and an offset of 100,
    // the prism runs from 2700 up to 3000 and the key holds these two elevations after the
    // ceiling's ID.
    if (!GreaterEqualThan(gap, offset, CLengthTol))
        return;
    // Finishes under one ceiling with different slabs above them have
    // different gaps: the top is part of the key.
    const std::string key =
        std::to_string(hungCeiling->GetID()) + "+" + FloatToStr(offset + e0) + "+" + FloatToStr(e0 + gap);
    Ref<IQTKPolyhedron3dIntf> solid;
    {
        // Search and insertion happen under one lock, so two threads asking for the same key do
        // not both build the prism. The catch block releases the lock before passing the exception
        // on. The subtraction runs outside the lock and uses the reference taken inside it.
        GHungCeilingPoly.Lock();
        try {
            solid = GHungCeilingPoly.Find(key);
            if (!solid)
                solid = GHungCeilingPoly.Add(key, TVRMPolyhedron3d::CreatePrism(ceilingObj->GetShape()->GetOutline(),
                                                                                e0 + offset, gap - offset));
        } catch (...) {
            GHungCeilingPoly.Unlock();
            throw;
        }
        GHungCeilingPoly.Unlock();
    }
    calc.Subtract(*solid->GetPolyhedron(), hungCeiling, 1, shown, true, subtractFlag);
}

}  // namespace

void SubtractHungCeilingGap(TQTKShellCalc3d& shellCalc, IRDXRecord* record, IRDXRecord* hungCeiling, double offset,
                            bool subtractFlag)
{
    SubtractGap(shellCalc, record, hungCeiling, offset, subtractFlag, false);
}

void SubtractHungCeilingGapOrSolid(TQTKShellCalc3d& shellCalc, IRDXRecord* record, IRDXRecord* hungCeiling,
                                   double offset, bool subtractFlag)
{
    SubtractGap(shellCalc, record, hungCeiling, offset, subtractFlag, true);
}

// Takes off a slab whose last face has been moved, so the finish may keep part of the slab's
// depth. The offset is divided by the thickness factor first, with 0 treated as 1. A slab without
// an element object is left alone, as is one that IsNonFloorSlabRecord rejects.
void SubtractSlabWithOffset(TQTKShellCalc3d& shellCalc, IRDXRecord* slab, bool mode, double offset, bool subtractFlag)
{
    if (!IsNonFloorSlabRecord(slab))
        return;
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(slab, true);
    if (!edo)
        return;
    const double thickness = GetRecordPropFloat(slab, "Thickness");
    const double factor = ThicknessFactorOf(slab);
    const double d = offset / (SameValue(factor, 0.0, CLengthTol) ? 1.0 : factor);
    const Ref<IQTKPolyhedron3dIntf> original = edo->GetOriginalPolyhedronIntf();
    const TVRMPolyhedron3d& solid = *original->GetPolyhedron();
    // An empty solid would give the face index -1 below.
    if (solid.GetFaceCount() == 0)
        return;
    // Relies on the last face being the one to move. For a slab 120 thick with factor 1, an offset
    // of 80 in mode true moves it by 80 - 120 = -40, and an offset of 100 in mode false by -100.
    const auto moved = MoveFace(solid, solid.GetFaceCount() - 1, mode ? d - thickness : -d);
    const Ref<IQTKPolyhedron3dIntf> relation = edo->GetRelationPolyhedronIntf();
    const auto shown = relation ? relation->GetPolyhedron()->Clone() : nullptr;
    shellCalc.Subtract(*moved, slab, 1, shown.get(), true, subtractFlag);
}

// Matches each related element, in list order, against the rows. The first row with a fitting type
// whose condition holds is used, and the search then ends even if it had nothing to subtract; a
// row whose condition fails lets later rows try.
void RunFinishStepRows(TRoomFinishOriginalQty& builder, TQTKShellCalc3d& shellCalc, const TQTKFinishStepRows& rows,
                       bool subtractFlag)
{
    const auto edo = builder.Attached();
    for (const RecordRef& related : RelatedList(*edo)) {
        const int type = GetRecordElementTypeID(related.get());
        for (const TQTKFinishStepRow& row : rows) {
            if (row.type != type && row.otherType != type)
                continue;
            if (row.applies && !row.applies(builder, related.get()))
                continue;
            // An action takes precedence over a solid and does its own subtracting, so the row's
            // path has no effect for it.
            if (row.act) {
                row.act(builder, shellCalc, related.get(), subtractFlag);
            } else if (row.solid) {
                const TQTKFinishStepSolid s = row.solid(builder, related.get());
                if (s.solid)
                    SubtractByPath(shellCalc, *s.solid, related.get(), s.plain ? TQTKFinishStepPath::Plain : row.path,
                                   subtractFlag);
            }
            break;
        }
    }
}

// The table is built once, on the first call, and shared by all builders, so its functions must
// keep no state and get what they need through the builder. No type appears twice here, so the
// order of the rows does not decide anything. A skirting is taken off under bottom method 1 and
// only where it runs along the finish.
const TQTKFinishStepRows& InnerPlasteringStepRows()
{
    static const TQTKFinishStepRows rows = {
        {CHungCeilingType, -1, nullptr, nullptr, TQTKFinishStepPath::Plain, InnerPlasteringHungCeiling},
        {CDadoType, -1, AlongUnlinked, DadoPlasteringSolid, TQTKFinishStepPath::Detail},
        {CSkirtType, -1,
         [](TRoomFinishOriginalQty& b, IRDXRecord* r) {
             return IsSetting(b, "WallFaceFinishPlasteringBottomElevCalcMethod", 1) && Along(b, r);
         },
         OriginalSolidOf, TQTKFinishStepPath::Detail},
        {CSlabType, CSlabType20, InnerPlasteringSlabApplies, nullptr, TQTKFinishStepPath::Plain, InnerPlasteringSlab},
    };
    return rows;
}

// Differs from the plastering's table in three ways: a slab is taken off whole whatever the top
// method, finishes of the same type cut at corners, and skirtings and corners use the inverted
// path, that is, the element subtraction outside detail mode.
const TQTKFinishStepRows& InnerBlockStepRows()
{
    static const TQTKFinishStepRows rows = {
        {CHungCeilingType, -1, nullptr, nullptr, TQTKFinishStepPath::Plain, InnerBlockHungCeiling},
        {CDadoType, -1, AlongUnlinked, DadoBlockSolid, TQTKFinishStepPath::Detail},
        {CSkirtType, -1,
         [](TRoomFinishOriginalQty& b, IRDXRecord* r) {
             return IsSetting(b, "WallFaceFinishBlockBottomElevCalcMethod", 1) && Along(b, r);
         },
         OriginalSolidOf, TQTKFinishStepPath::InvertedDetail},
        {CSlabType, CSlabType20, SlabAtTheFinish, OriginalSolidOf, TQTKFinishStepPath::Plain},
        {CWallFaceFinishType, -1, nullptr, CornerSolid, TQTKFinishStepPath::InvertedDetail},
    };
    return rows;
}

// Dados along the finish are taken off unless the method is 1. It is the one table with the
// BothKinds path, so outside detail mode the subtraction gets 3 for its kinds.
const TQTKFinishStepRows& OutWallFacePlasteringStepRows()
{
    static const TQTKFinishStepRows rows = {
        {CDadoType, -1,
         [](TRoomFinishOriginalQty& b, IRDXRecord* r) {
             return !IsSetting(b, "OutWallFaceFinishPlasteringCalcMethod", 1) && AlongUnlinked(b, r);
         },
         DadoPlasteringSolid, TQTKFinishStepPath::BothKinds},
    };
    return rows;
}

const TQTKFinishStepRows& OutWallFaceBlockStepRows()
{
    static const TQTKFinishStepRows rows = {
        {CDadoType, -1, AlongUnlinked, DadoBlockSolid, TQTKFinishStepPath::Detail},
        {CWallFaceFinishType, -1, nullptr, CornerSolid, TQTKFinishStepPath::Detail},
    };
    return rows;
}

// The setting works the other way round than for wall face finishes: here the skirting is taken
// off unless the method is 1, there only if it is 1. InnerDadoBlockStepRows follows the same
// sense.
const TQTKFinishStepRows& InnerDadoPlasteringStepRows()
{
    static const TQTKFinishStepRows rows = {
        {CSkirtType, -1,
         [](TRoomFinishOriginalQty& b, IRDXRecord* r) {
             return !IsSetting(b, "InnerDadoPlateringBottomElevCalcMethod", 1) && Along(b, r);
         },
         OriginalSolidOf, TQTKFinishStepPath::Detail},
    };
    return rows;
}

const TQTKFinishStepRows& InnerDadoBlockStepRows()
{
    static const TQTKFinishStepRows rows = {
        {CSkirtType, -1,
         [](TRoomFinishOriginalQty& b, IRDXRecord* r) {
             return Along(b, r) && !IsSetting(b, "InnerDadoBlockBottomElevCalcMethod", 1);
         },
         OriginalSolidOf, TQTKFinishStepPath::Detail},
        {CDadoType, -1, nullptr, CornerSolid, TQTKFinishStepPath::Detail},
    };
    return rows;
}

const TQTKFinishStepRows& OutDadoBlockStepRows()
{
    static const TQTKFinishStepRows rows = {
        {CDadoType, -1, nullptr, CornerSolid, TQTKFinishStepPath::Plain},
    };
    return rows;
}

// ---------------------------------------------------------------------------
// Kinds

void TFinishInnerPlasteringOriginalQty::ApplyShellStep(TQTKShellCalc3d& shellCalc, bool subtractPartitionWalls,
                                                       bool subtractFlag, int shellKind)
{
    // The kind's rows come first, then the base step. The base version has to be called
    // explicitly, or the host's walls and the insulating layers would stay on the shell.
    RunFinishStepRows(*this, shellCalc, InnerPlasteringStepRows(), subtractFlag);
    TRoomFinishOriginalQty::ApplyShellStep(shellCalc, subtractPartitionWalls, subtractFlag, shellKind);
}

double TFinishInnerPlasteringOriginalQty::GetTopElevLimitAt(const TVRMPoint2d& point)
{
    // Each limit is the hung-ceiling offset of the same method less 10: with a ceiling at 2600,
    // method 1 gives 2690 and method 0 gives 2590. An unlisted method returns infinity without
    // looking at the ceilings.
    double delta = 0.0;
    switch (FinishSetting(*this, "WallFaceFinishPlasteringTopElevCalcMethod")) {
        case 0:
            delta = -10;
            break;
        case 2:
        case 4:
            delta = 190;
            break;
        case 5:
            delta = 140;
            break;
        case 7:
            delta = 10;
            break;
        case 1:
        case 3:
        case 6:
            delta = 90;
            break;
        default:
            return std::numeric_limits<double>::infinity();  // the ceiling is passed over
    }
    return TopLimitUnderCeilings(RelatedList(*Attached()), point, delta);
}

bool TFinishInnerPlasteringOriginalQty::HasOverlappingDado()
{
    const IQTKLineShape* own = LineShapeOf(GetRecord());
    if (!own)
        return false;
    TRecordList dados;
    Attached()->GetRelatedByTypes(MakeElementTypeSet({CDadoType}), &dados);
    for (const RecordRef& dado : dados) {
        const IQTKLineShape* shape = LineShapeOf(dado.get());
        std::vector<TVRMPoint2d> points;
        // The result 3 is the one taken for lines that share a stretch; dados that only cross or
        // touch do not count. One such dado is enough, and it changes how plastering method 3
        // treats the slab.
        if (shape && TVRMIntersectFunc2d::Intersect(own->GetLine(), shape->GetLine(), points, CLengthTol) == 3)
            return true;
    }
    return false;
}

void TFinishInnerBlockOriginalQty::ApplyShellStep(TQTKShellCalc3d& shellCalc, bool subtractPartitionWalls,
                                                  bool subtractFlag, int shellKind)
{
    RunFinishStepRows(*this, shellCalc, InnerBlockStepRows(), subtractFlag);
    TRoomFinishOriginalQty::ApplyShellStep(shellCalc, subtractPartitionWalls, subtractFlag, shellKind);
}

double TFinishInnerBlockOriginalQty::GetTopElevLimitAt(const TVRMPoint2d& point)
{
    TRecordList ceilings;
    Attached()->GetRelatedByType(CHungCeilingType, &ceilings);
    return TopLimitUnderCeilings(ceilings, point, -10);
}

double TFinishOutWallFacePlasteringOrigianlQty::GetBottomElevAt(const TVRMPoint2d& point)
{
    const double bottom = TRoomFinishOriginalQty::GetBottomElevAt(point);
    // Method 2 allows the ground everywhere, other methods only where the region flag is unset.
    // With the top test switched on, a finish that ends below the ground keeps its drawn bottom.
    // The block kind does the same with method 1 of its own setting.
    const bool ground = IsSetting(*this, "OutWallFaceFinishPlasteringCalcMethod", 2) || !GetRegionFlag(GetRecord());
    return OuterBottom(*this, point, bottom, ground, true);
}

void TFinishOutWallFacePlasteringOrigianlQty::ApplyShellStep(TQTKShellCalc3d& shellCalc, bool subtractPartitionWalls,
                                                             bool subtractFlag, int shellKind)
{
    RunFinishStepRows(*this, shellCalc, OutWallFacePlasteringStepRows(), subtractFlag);
    TRoomFinishOriginalQty::ApplyShellStep(shellCalc, subtractPartitionWalls, subtractFlag, shellKind);
}

double TFinishOutWallFaceBlockOrigianlQty::GetBottomElevAt(const TVRMPoint2d& point)
{
    const double bottom = TRoomFinishOriginalQty::GetBottomElevAt(point);
    const bool ground = IsSetting(*this, "OutWallFaceFinishBlockCalcMethod", 1) || !GetRegionFlag(GetRecord());
    return OuterBottom(*this, point, bottom, ground, true);
}

void TFinishOutWallFaceBlockOrigianlQty::ApplyShellStep(TQTKShellCalc3d& shellCalc, bool subtractPartitionWalls,
                                                        bool subtractFlag, int shellKind)
{
    RunFinishStepRows(*this, shellCalc, OutWallFaceBlockStepRows(), subtractFlag);
    TRoomFinishOriginalQty::ApplyShellStep(shellCalc, subtractPartitionWalls, subtractFlag, shellKind);
}

double TFinishDadoOriaginalQty::GetTopElevAt(const TVRMPoint2d& point)
{
    // The top hangs on the bottom: an override that lowers the bottom to the ground moves the top
    // down by the same amount, and the height stays. That is also why a bottom override must not
    // ask for the top.
    return GetBottomElevAt(point) + GetDadoHeight(GetRecord());
}

std::unique_ptr<TVRMPolyhedron3d> TFinishDadoOriaginalQty::BuildOriginalPolyhedron()
{
    // Null means that the host is no column and the general solid applies. A column band without
    // height comes back as an empty polyhedron, which is not null and is therefore returned as the
    // answer.
    if (auto band = BuildColumnBandSolid(*this))
        return band;
    return TRoomFinishOriginalQty::BuildOriginalPolyhedron();
}

void TFinishInnerDadoPlasteringOriaginalQty::ApplyShellStep(TQTKShellCalc3d& shellCalc, bool subtractPartitionWalls,
                                                            bool subtractFlag, int shellKind)
{
    RunFinishStepRows(*this, shellCalc, InnerDadoPlasteringStepRows(), subtractFlag);
    TRoomFinishOriginalQty::ApplyShellStep(shellCalc, subtractPartitionWalls, subtractFlag, shellKind);
}

void TFinishInnerDadoBlockOriaginalQty::ApplyShellStep(TQTKShellCalc3d& shellCalc, bool subtractPartitionWalls,
                                                       bool subtractFlag, int shellKind)
{
    RunFinishStepRows(*this, shellCalc, InnerDadoBlockStepRows(), subtractFlag);
    TRoomFinishOriginalQty::ApplyShellStep(shellCalc, subtractPartitionWalls, subtractFlag, shellKind);
}

double TFinishOutDadoPlasteringOriaginalQty::GetBottomElevAt(const TVRMPoint2d& point)
{
    return OuterDadoBottom(*this, point, TRoomFinishOriginalQty::GetBottomElevAt(point));
}

double TFinishOutDadoBlockOriaginalQty::GetBottomElevAt(const TVRMPoint2d& point)
{
    return OuterDadoBottom(*this, point, TRoomFinishOriginalQty::GetBottomElevAt(point));
}

void TFinishOutDadoBlockOriaginalQty::ApplyShellStep(TQTKShellCalc3d& shellCalc, bool subtractPartitionWalls,
                                                     bool subtractFlag, int shellKind)
{
    RunFinishStepRows(*this, shellCalc, OutDadoBlockStepRows(), subtractFlag);
    TRoomFinishOriginalQty::ApplyShellStep(shellCalc, subtractPartitionWalls, subtractFlag, shellKind);
}

double TSkirtOrigianlQty::GetBottomElevAt(const TVRMPoint2d& point)
{
    return RequireLineShape(GetRecordDrawObj(GetRecord())).GetBottomElevAt(point);
}

double TSkirtOrigianlQty::GetTopElevAt(const TVRMPoint2d& point)
{
    return GetBottomElevAt(point) + GetSkirtHeight(GetRecord());
}

std::unique_ptr<TVRMPolyhedron3d> TSkirtPlasteringOriginalQty::BuildOriginalPolyhedron()
{
    if (auto band = BuildColumnBandSolid(*this))
        return band;
    return TRoomFinishOriginalQty::BuildOriginalPolyhedron();
}

// Solid of a finish on a column: a level prism between the face line and a line set off from it by
// the solid's depth. Null tells the caller that the host is no column and that the general solid
// is to be used.
std::unique_ptr<TVRMPolyhedron3d> BuildColumnBandSolid(TRoomFinishOriginalQty& builder)
{
    const auto edo = builder.Attached();
    if (edo->GetHostElementType() != CColumnType)
        return nullptr;
    const double depth = builder.GetSolidDepth();
    TVRMCustomLine2d l = builder.GetSolidLine();
    if (!l.IsArc()) {
        // Straight lines grow by the depth at both ends, so with a depth of 100 a line of 600
        // becomes 800 while the face line keeps its length. The plan is then wider at the far edge
        // than at the face. Arcs are not extended.
        l.ExtendBack(depth);
        l.ExtendForward(depth);
    }
    const TVRMCustomLine2d face = *edo->GetFaceLine();
    // The line must run the face's way before it is set off, because the sign of the offset and
    // the order of the two lines in the plan both depend on the host's side seen in that
    // direction.
    if (!TVRMPositionFunc2d::IsSameDirection(l, face))
        l.Reverse();
    const bool left = edo->IsOnHostLeftSide();
    l = TVRMOffsetFunc2d::Offset(l, left ? -depth : depth);
    TVRMMultiPolygon2d plan;
    plan.Add(left ? TVRMPolygon2d::CreateBetweenLines(l, face) : TVRMPolygon2d::CreateBetweenLines(face, l));
    // A prism has one top and one bottom, so a sloping finish takes the higher top and the lower
    // bottom of the two ends. The band then covers the whole slope and reaches past it at the
    // other end.
    const double top = std::max(builder.GetTopElevAt(l.StartPt()), builder.GetTopElevAt(l.EndPt()));
    const double bottom = std::min(builder.GetBottomElevAt(l.StartPt()), builder.GetBottomElevAt(l.EndPt()));
    if (!GreaterThan(top, bottom, CLengthTol))
        return std::make_unique<TVRMPolyhedron3d>();
    auto solid = TVRMPolyhedron3d::CreatePrism(plan, bottom, top - bottom);
    return solid ? std::move(solid) : std::make_unique<TVRMPolyhedron3d>();
}

// ---------------------------------------------------------------------------
// Builder choice

namespace {

// The order of the template arguments is the contract: inner block, inner plastering, outer block,
// outer plastering. Exchanging two would still compile and build the wrong kind. Each branch
// returns, so the references are moved once.
template <class TInnerBlock, class TInnerPlastering, class TOuterBlock, class TOuterPlastering>
std::unique_ptr<TRoomFinishOriginalQty> NewOriginalQtyOf(RecordRef record, TableSourceRef database,
                                                         TableSourceRef context, bool block, bool inner)
{
    if (inner && block)
        return std::make_unique<TInnerBlock>(std::move(record), std::move(database), std::move(context));
    if (inner)
        return std::make_unique<TInnerPlastering>(std::move(record), std::move(database), std::move(context));
    if (block)
        return std::make_unique<TOuterBlock>(std::move(record), std::move(database), std::move(context));
    return std::make_unique<TOuterPlastering>(std::move(record), std::move(database), std::move(context));
}

}  // namespace

std::unique_ptr<TRoomFinishOriginalQty> NewWallAttachOriginalQty(RecordRef record, TableSourceRef database,
                                                                 TableSourceRef context, bool dado, bool block,
                                                                 bool inner)
{
    if (dado)
        return NewOriginalQtyOf<TFinishInnerDadoBlockOriaginalQty, TFinishInnerDadoPlasteringOriaginalQty,
                                TFinishOutDadoBlockOriaginalQty, TFinishOutDadoPlasteringOriaginalQty>(
            std::move(record), std::move(database), std::move(context), block, inner);
    return NewOriginalQtyOf<TFinishInnerBlockOriginalQty, TFinishInnerPlasteringOriginalQty,
                            TFinishOutWallFaceBlockOrigianlQty, TFinishOutWallFacePlasteringOrigianlQty>(
        std::move(record), std::move(database), std::move(context), block, inner);
}

// ---------------------------------------------------------------------------
// Subtractions of neighbours' solids

namespace {

bool IsInTypeSet(const TQTKElementTypeSet& types, IRDXRecord* record)
{
    // The range is tested first because a negative type would become a huge index when converted
    // to size_t.
    const int type = GetRecordElementTypeID(record);
    return type >= 0 && type < static_cast<int>(types.size()) && types.test(static_cast<size_t>(type));
}

// The related elements of the record's element object whose type is in the set, in list order.
TRecordList RelatedOfTypes(IRDXRecord* record, const TQTKElementTypeSet& types)
{
    // A record without an element object has an empty list, so the callers' loops simply do
    // nothing.
    QTK_ASSERT(record != nullptr);
    TRecordList related;
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
    if (!edo)
        return related;
    const int count = edo->GetRelatedCount();
    for (int i = 0; i < count; ++i) {
        RecordRef r = edo->GetRelated(i);
        if (r && IsInTypeSet(types, r.get()))
            related.push_back(std::move(r));
    }
    return related;
}

bool IsWallOfFillKind(IRDXRecord* host, bool fill)
{
    const IQTKElementDrawObj* drawObj = host ? GetRecordDrawObj(host) : nullptr;
    // A missing host or one that is no wall gives false for either value of fill. A negated call
    // therefore does not mean that the wall is of the other sort.
    return drawObj && drawObj->GetElementTypeID() == CWallType && GetIsFillWall(drawObj) == fill;
}

}  // namespace

void SubtractRelatedByTypes(IRDXRecord* record, TQTKShellCalc3d& shellCalc, const TQTKElementTypeSet& types, int kinds,
                            bool subtractFlag)
{
    for (const RecordRef& related : RelatedOfTypes(record, types))
        if (const auto solid = HoldOriginalSolid(related.get()))
            shellCalc.Subtract(*solid, related.get(), kinds, nullptr, true, subtractFlag);
}

// Takes off elements of type 3 related to record, grown by distance toward the face on which the
// finish lies. The finish has to be attached to a host, otherwise this throws; related elements
// that cannot be extended are skipped.
void SubtractExtendableRelatives(IRDXRecord* record, IRDXRecord* finish, TQTKShellCalc3d& shellCalc, double distance,
                                 bool subtractFlag)
{
    QTK_ASSERT(record != nullptr && finish != nullptr);
    const auto attached = RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(finish, true));
    if (!attached)
        throw EIntfCastError("element " + std::to_string(finish->GetID()) + " lies on no host face");
    const RecordRef host = attached->GetHostRecord();
    const bool mode = attached->IsOnHostLeftSide();
    for (const RecordRef& pier : RelatedOfTypes(record, MakeElementTypeSet({3}))) {
        const auto extendable = RefCast<IQTKExtendableCalcEdo>(GetCalcEDO(pier.get(), true));
        if (!extendable)
            continue;
        const Ref<IQTKPolyhedron3dIntf> grown = extendable->GetExtendedPolyhedron(host.get(), mode, distance);
        if (!grown || !grown->GetPolyhedron())
            continue;
        // The lower ID decides: for record 50, element 20 is subtracted with 1 and element 80 with
        // 3. The solid without growth is handed along beside the grown one.
        const int kinds = pier->GetID() < record->GetID() ? 1 : 3;
        const auto shown = HoldOriginalSolid(pier.get());
        shellCalc.Subtract(*grown->GetPolyhedron(), pier.get(), kinds, shown.get(), true, subtractFlag);
    }
}

void SubtractAllRelatedFromShell(IRDXRecord* record, TQTKShellCalc3d& shellCalc)
{
    QTK_ASSERT(record != nullptr);
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
    if (!edo)
        return;
    const IRDXRecord* own = shellCalc.GetRecord().get();
    const int count = edo->GetRelatedCount();
    for (int i = 0; i < count; ++i) {
        const RecordRef related = edo->GetRelated(i);
        // The related list can hold the very element the shell belongs to, whose own solid would
        // cut it away; it is recognised by its ID.
        if (!related || (own && related->GetID() == own->GetID()))
            continue;
        if (const auto solid = HoldOriginalSolid(related.get()))
            shellCalc.Subtract(*solid, related.get(), 1, nullptr, true, false);
    }
}

namespace {

// The extendable elements related to Element, grown toward the finish's host
// face with Extend; Parallel chooses the line elements parallel to the finish
// (true: only those, false: all but those, nil: all).
void SubtractExtendablesOf(IRDXRecord* finish, IRDXRecord* element, TQTKShellCalc3d& shellCalc, bool subtractFlag,
                           std::optional<bool> parallel, bool extend)
{
    QTK_ASSERT(finish != nullptr && element != nullptr);
    const auto attached = RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(finish, true));
    if (!attached)
        throw EIntfCastError("element " + std::to_string(finish->GetID()) + " lies on no host face");
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(element, true);
    if (!edo)
        return;
    const RecordRef host = attached->GetHostRecord();
    const bool left = attached->IsOnHostLeftSide();
    // Without extend the distance is 0 and the loop takes the original solids. The same happens
    // when the half thickness with the layer comes out as zero.
    const double distance = extend ? GetHalfThicknessWithLayer(finish, true) : 0.0;
    const IQTKLineShape* finishShape = GetRecordLineShape(finish);
    const int count = edo->GetRelatedCount();
    for (int i = 0; i < count; ++i) {
        const RecordRef related = edo->GetRelated(i);
        const auto extendable = related ? RefCast<IQTKExtendableCalcEdo>(GetCalcEDO(related.get(), true)) : nullptr;
        if (!extendable)
            continue;
        // Tests whether a choice was given, not whether it is true. An element without a line
        // shape counts as not parallel, so it is kept when the choice is false and dropped when it
        // is true.
        if (parallel) {
            const IQTKLineShape* shape = GetRecordLineShape(related.get());
            const bool isParallel =
                shape && finishShape &&
                TVRMPositionFunc2d::IsParallel(shape->GetLine(), finishShape->GetLine(), CParallelTol);
            if (isParallel != *parallel)
                continue;
        }
        const auto shown = HoldOriginalSolid(related.get());
        // With a distance the grown solid is subtracted and the original one is handed along; if
        // growing yields nothing the element is skipped, with no return to the original solid.
        if (distance > 0.0) {
            const Ref<IQTKPolyhedron3dIntf> grown = extendable->GetExtendedPolyhedron(host.get(), left, distance);
            if (grown && grown->GetPolyhedron())
                shellCalc.Subtract(*grown->GetPolyhedron(), related.get(), 1, shown.get(), true, subtractFlag);
        } else if (shown) {
            shellCalc.Subtract(*shown, related.get(), 1, nullptr, true, subtractFlag);
        }
    }
}

}  // namespace

void SubtractExtendables(IRDXRecord* finish, IRDXRecord* element, TQTKShellCalc3d& shellCalc, bool subtractFlag,
                         bool includeParallel, bool extend)
{
    // An empty optional lets every extendable through, while one that holds false leaves the
    // parallel ones out; a plain false in place of the empty value would change the result.
    SubtractExtendablesOf(finish, element, shellCalc, subtractFlag,
                          includeParallel ? std::nullopt : std::optional<bool>(false), extend);
}

void SubtractParallelExtendables(IRDXRecord* finish, IRDXRecord* element, TQTKShellCalc3d& shellCalc, bool extend,
                                 bool subtractFlag)
{
    SubtractExtendablesOf(finish, element, shellCalc, subtractFlag, true, extend);
}

// Takes the band of a finish on a fill wall off a finish on a wall that is not one, where their
// face lines overlap, and returns the amount deducted. remainder is cleared first, so each early
// return leaves it null together with 0.
double SubtractFillWallsFromFinish(IRDXRecord* finish, IRDXRecord* other, TQTkFinishCalc& finishCalc,
                                   const TVRMMultiPolygon2d* facePolygon, const TVRMMultiPolygon2d* otherFacePolygon,
                                   std::unique_ptr<TVRMMultiPolygon2d>& remainder)
{
    remainder.reset();
    QTK_ASSERT(finish != nullptr && other != nullptr);
    const IQTKElementDrawObj* finishObj = GetRecordDrawObj(finish);
    const IQTKElementDrawObj* otherObj = GetRecordDrawObj(other);
    IRDXRecord* finishHost = finishObj ? finishObj->GetParentRecord() : nullptr;
    IRDXRecord* otherHost = otherObj ? otherObj->GetParentRecord() : nullptr;
    if (!IsWallOfFillKind(finishHost, false) || !IsWallOfFillKind(otherHost, true))
        return 0.0;
    const auto finishEdo = RefCast<IQTKWallAttachCalcEDO>(GetCalcEDO(finish, true));
    const auto otherEdo = RefCast<IQTKWallAttachCalcEDO>(GetCalcEDO(other, true));
    if (!finishEdo || !otherEdo)
        return 0.0;
    const TVRMCustomLine2d* faceLine = finishEdo->GetFaceLine();
    const TVRMCustomLine2d* otherFaceLine = otherEdo->GetFaceLine();
    std::vector<TVRMPoint2d> points;
    if (!faceLine || !otherFaceLine ||
        TVRMIntersectFunc2d::Intersect(*faceLine, *otherFaceLine, points, CLengthTol) != 3)
        return 0.0;

    // The allowance of 10 makes the band wider than the finish: a thickness of 20 gives 30, laid
    // 15 to each side of the other finish's calculation line.
    const double width = GetRecordPropFloat(finish, "Thickness") + 10.0;
    const TVRMCustomLine2d line = otherEdo->GetCalcLine();
    double startBottom = 0.0, startTop = 0.0, endBottom = 0.0, endTop = 0.0;
    const TVRMPolygon2d* rectangle =
        otherFacePolygon && !otherFacePolygon->IsEmpty() ? &otherFacePolygon->GetItems(0) : nullptr;
    // The vertex order is the one BuildElevFacePolygon writes, and only the first polygon is
    // looked at. If the face has been cut to another number of corners, the elevations come from
    // the drawn shape instead, and a finish without a line shape then throws.
    if (rectangle && rectangle->GetCount() == 4) {
        // The face rectangle: top and bottom at the line's start, bottom and top at its end.
        startTop = rectangle->GetVertex(0).pt.y;
        startBottom = rectangle->GetVertex(1).pt.y;
        endBottom = rectangle->GetVertex(2).pt.y;
        endTop = rectangle->GetVertex(3).pt.y;
    } else {
        const IQTKLineShape* shape = LineShapeOf(other);
        if (!shape)
            throw EIntfCastError("element " + std::to_string(other->GetID()) + " has no line shape");
        startBottom = shape->GetBottomElevAt(line.StartPt());
        startTop = shape->GetTopElevAt(line.StartPt());
        endBottom = shape->GetBottomElevAt(line.EndPt());
        endTop = shape->GetTopElevAt(line.EndPt());
    }
    const auto prism = TVRMPolyhedron3d::CreateBand(line, width, width / 2.0, startBottom, startTop, endBottom, endTop);
    const double deducted = finishCalc.SubtractFromFinishShells(*prism, other, 1, true);
    // Without a face polygon there is no remainder. With one but no counterpart to subtract, the
    // caller gets a copy, so that it owns the result in both cases.
    if (facePolygon && otherFacePolygon)
        remainder = SyncSubPolygon(*facePolygon, *otherFacePolygon);
    else if (facePolygon)
        remainder = facePolygon->Clone();
    return deducted;
}

void BooleanWithRelatedByTypes(IRDXRecord* record, TVRMPolyhedronShell3d& shell, const TQTKElementTypeSet& types,
                               int superposition)
{
    // Works on the bare shell instead of a shell calc, so the record belonging to a solid is not
    // passed along with the subtraction.
    for (const RecordRef& related : RelatedOfTypes(record, types))
        if (const auto solid = HoldOriginalSolid(related.get()))
            TVRMNewPolyBooleanOperator::BooleanOperate(shell, *solid, CVRMBoolSubtract, superposition, 1);
}

void SubtractRaisedSolid(TQTKShellCalc3d& shellCalc, IRDXRecord* record, bool subtractFlag, double rise)
{
    const auto solid = HoldOriginalSolid(record);
    if (!solid)
        return;
    // Move changes the polyhedron in place, hence the copy: the held original solid must stay
    // where it is. A negative rise lowers the copy.
    const std::unique_ptr<TVRMPolyhedron3d> raised = solid->Clone();
    raised->Move(TVRMVector3d{0.0, 0.0, rise});
    if (GIsDetailMode)
        SubtractElementSolidFromShell(shellCalc, *raised, record, 1, subtractFlag);
    else
        shellCalc.Subtract(*raised, record, 1, nullptr, true, subtractFlag);
}

// ---------------------------------------------------------------------------
// Heights of an isolated column finish

namespace {

constexpr int CColumnCapType = 27;
constexpr int CColumnBaseType = 28;
constexpr const char* CIsolatedColumnSettings = "QTKIsolatedColumnFinsishCalcSettings";

const IQTKPointShape* PointShapeOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    return drawObj ? FastCast<const IQTKPointShape>(drawObj->GetShape()) : nullptr;
}

// In detail mode the removed part is shown with the solid itself.
void SubtractShown(TQTKShellCalc3d& shellCalc, const TVRMPolyhedron3d& solid, IRDXRecord* record)
{
    if (GIsDetailMode)
        SubtractElementSolidFromShell(shellCalc, solid, record, 1, true);
    else
        shellCalc.Subtract(solid, record, 1, nullptr, true, true);
}

}  // namespace

double GetSlabSoffitOffset(IRDXRecord* slab, double offset)
{
    // Turns an upright offset into one in the measure of the slab's "Thickness": with a factor of
    // 0.8, 100 becomes 125. A factor of 0 is treated as 1 to keep the division valid.
    const double factor = ThicknessFactorOf(slab);
    return offset / (SameValue(factor, 0.0, CLengthTol) ? 1.0 : factor);
}

TIsolateColumnFinishHeight::TIsolateColumnFinishHeight(RecordRef record, TableSourceRef database,
                                                       TableSourceRef context)
    : record_(std::move(record)), database_(std::move(database)), context_(std::move(context))
{
    QTK_ASSERT(record_ != nullptr);
    // Fetched once and kept, as the shells are stored in this object later. A record of another
    // sort throws here, so the methods use edo_ without a test.
    edo_ = RefCast<IQTKIsolateColumnFinishCalcEDO>(GetCalcEDO(record_.get(), true));
    if (!edo_)
        throw EIntfCastError("element " + std::to_string(record_->GetID()) + " is no isolated column finish");
}

TIsolateColumnFinishHeight::~TIsolateColumnFinishHeight() = default;

// The shell calc belongs to the element object; null means that none has been built for this sort
// of finish yet.
TQTkFinishCalc* TIsolateColumnFinishHeight::StoredCalc()
{
    return IsPlastering() ? edo_->GetPlasteringFinishCalc() : edo_->GetBlockFinishCalc();
}

const TVRMMultiPolygon2d* TIsolateColumnFinishHeight::FacePolygon()
{
    return IsPlastering() ? edo_->GetPlasteringFacePolygon() : edo_->GetBlockFacePolygon();
}

// The drawn elevation serves as the default for the property. The key is compared by content, and
// a key other than "TopElev" gets the drawn bottom.
double TIsolateColumnFinishHeight::FinishElev(const char* key)
{
    const IQTKPointShape* shape = PointShapeOf(record_.get());
    const bool top = std::string_view(key) == "TopElev";
    const double drawn = shape ? (top ? shape->GetTopElev() : shape->GetBottomElev()) : 0.0;
    return GetRecordPropFloat(record_.get(), key, drawn);
}

int TIsolateColumnFinishHeight::Setting(const char* key) const
{
    return FieldValueInteger(GetSettingRow(context_, CIsolatedColumnSettings), key, 0);
}

// Height is the remaining shell area over the perimeter, an average around the column: a perimeter
// of 2400 and an area of 6720000 give 2800, and a cut of 100 along half the perimeter lowers it by
// 50. A stored calc is used as it is, without applying the elevations again. Without a perimeter
// the height is 0.
double TIsolateColumnFinishHeight::GetHeight()
{
    const TVRMMultiPolygon2d* polygon = FacePolygon();
    const double perimeter = polygon ? polygon->Perimeter() : 0.0;
    if (!GreaterThan(perimeter, 0.0, CLengthTol))
        return 0.0;
    TQTkFinishCalc* calc = StoredCalc();
    if (!calc) {
        calc = &BuildShell();
        ApplyTopElev(*calc);
        ApplyBottomElev(*calc);
    }
    return calc->mainShell ? calc->mainShell->GetArea() / perimeter : 0.0;
}

namespace {

// The column's related parts of a type (with the column's own shape); none without "EDOPID".
TRecordList ColumnPartsOf(IRDXRecord* finish, int type, const IQTKPointShape*& columnShape)
{
    TRecordList parts;
    // The parent counts as the column only when the finish carries an "EDOPID". If the column or
    // its point shape is missing the list stays empty, which is why the callers may use
    // columnShape inside their loops without a test.
    IRDXRecord* column = FieldValueInteger(finish, "EDOPID", -1) >= 0 ? ParentOf(finish) : nullptr;
    columnShape = PointShapeOf(column);
    const Ref<IQTKCalculatorEDO> edo = column ? GetCalcEDO(column, true) : nullptr;
    if (edo && columnShape)
        edo->GetRelatedByTypes(MakeElementTypeSet({type}), &parts);
    return parts;
}

}  // namespace

double TIsolateColumnFinishHeight::GetColumnCapBottomElev()
{
    // The finish ends at the first cap it meets going up.
    double lowest = std::numeric_limits<double>::infinity();
    const IQTKPointShape* column = nullptr;
    // Caps that begin below the column's own bottom are ignored. Infinity without a cap leaves the
    // finish's own top in force when BuildShell takes the minimum.
    for (const RecordRef& cap : ColumnPartsOf(record_.get(), CColumnCapType, column))
        if (const IQTKPointShape* shape = PointShapeOf(cap.get());
            shape && GreaterEqualThan(shape->GetBottomElev(), column->GetBottomElev(), CLengthTol))
            lowest = std::min(lowest, shape->GetBottomElev());
    return lowest;
}

double TIsolateColumnFinishHeight::GetColumnBaseTopElev()
{
    double highest = -std::numeric_limits<double>::infinity();
    const IQTKPointShape* column = nullptr;
    // The mirror image for bases: the highest top counts, as long as it lies below the column's
    // top, and minus infinity leaves the bottom unchanged in the maximum.
    for (const RecordRef& base : ColumnPartsOf(record_.get(), CColumnBaseType, column))
        if (const IQTKPointShape* shape = PointShapeOf(base.get());
            shape && LessThan(shape->GetTopElev(), column->GetTopElev(), CLengthTol))
            highest = std::max(highest, shape->GetTopElev());
    return highest;
}

double TIsolateColumnFinishHeight::GetProjectGroundElev()
{
    // The leading :: is needed: without it the name would find this member function, which takes
    // no argument.
    return ::GetProjectGroundElev(record_.get());
}

TQTkFinishCalc& TIsolateColumnFinishHeight::BuildShell()
{
    // The order matters: the cap limits the top first, the ground may then replace an outer
    // finish's bottom if it lies below that top, and a column base raises the bottom last. With a
    // top of 3000, a cap at 2700, ground at -300 and a base top at -100, the shell runs from -100
    // to 2700.
    const double top = std::min(GetColumnCapBottomElev(), FinishElev("TopElev"));
    double bottom = FinishElev("BottomElev");
    if (!IsInnerKind() && IsAtRegionBaseElev(record_.get(), bottom)) {
        const double ground = GetProjectGroundElev();
        if (GreaterThan(top, ground, CLengthTol))
            bottom = ground;
    }
    bottom = std::max(GetColumnBaseTopElev(), bottom);
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    const TVRMMultiPolygon2d* polygon = FacePolygon();
    // With no polygon or no height the shell stays empty but is still stored, so the area is 0 and
    // later steps have a shell to work on.
    if (polygon && GreaterThan(top, bottom, CLengthTol))
        shell->AddFace(*polygon, bottom, top, false);
    auto calc = std::make_unique<TQTkFinishCalc>();
    calc->mainShell = std::make_unique<TQTKShellCalc3d>(std::move(shell), record_, 1.0);
    // The reference is taken before ownership passes to the element object, so what the caller
    // subtracts afterwards changes the stored calc itself.
    TQTkFinishCalc& kept = *calc;
    if (IsPlastering())
        edo_->SetPlasteringFinishCalc(std::move(calc));
    else
        edo_->SetBlockFinishCalc(std::move(calc));
    return kept;
}

TRecordList TIsolateColumnFinishHeight::GetOverlappingRelated(std::initializer_list<int> types)
{
    TRecordList related;
    edo_->GetRelatedByTypes(MakeElementTypeSet(types), &related);
    related.erase(std::remove_if(related.begin(), related.end(),
                                 [&](const RecordRef& r) {
                                     // Removes face-shaped elements, such as slabs and ceilings,
                                     // that do not meet the column finish. Elements without a face
                                     // shape are kept untested, so dados and skirtings pass
                                     // through on the strength of the relation alone.
                                     return FaceShapeOf(r.get()) &&
                                            !IsFaceEntAndPointEdoInt(r.get(), record_.get(), false, true);
                                 }),
                  related.end());
    return related;
}

bool TIsolateColumnFinishHeight::HasOverlappingRelated(std::initializer_list<int> types)
{
    return !GetOverlappingRelated(types).empty();
}

void TIsolateColumnFinishHeight::SubtractHungCeilingGap(TQTkFinishCalc& finishCalc, IRDXRecord* hungCeiling,
                                                        double offset)
{
    IQTKElementDrawObj* drawObj = hungCeiling ? GetRecordDrawObj(hungCeiling) : nullptr;
    const auto ceiling = drawObj ? RefCast<IQTKHungCeilingCalcEDO>(GetOrCreateCalcEDO(drawObj, true)) : nullptr;
    if (!ceiling || !finishCalc.mainShell || !drawObj->GetShape())
        return;
    const double e0 = ceiling->GetElevation();
    double slabTop = 0.0;
    const double gap = GetSlabTopAboveHungCeiling(record_.get(), hungCeiling, slabTop) ? slabTop - e0 : CNoSlabGap;
    // Same arithmetic as for wall finishes, but the prism is built anew each time instead of being
    // shared, and the ceiling's own solid is not considered. An offset beyond the gap removes
    // nothing.
    if (!GreaterEqualThan(gap, offset, CLengthTol))
        return;
    const auto space = TVRMPolyhedron3d::CreatePrism(drawObj->GetShape()->GetOutline(), e0 + offset, gap - offset);
    SubtractShown(*finishCalc.mainShell, *space, hungCeiling);
}

void TIsolateColumnFinishHeight::SubtractHungCeilingGaps(TQTkFinishCalc& finishCalc, const TRecordList& hungCeilings,
                                                         double offset)
{
    for (const RecordRef& ceiling : hungCeilings)
        SubtractHungCeilingGap(finishCalc, ceiling.get(), offset);
}

void TIsolateColumnFinishHeight::SubtractSlabs(TQTkFinishCalc& finishCalc, const TRecordList& slabs, bool mode,
                                               double offset)
{
    for (const RecordRef& slab : slabs) {
        const double thickness = GetRecordPropFloat(slab.get(), "Thickness");
        const double d = GetSlabSoffitOffset(slab.get(), offset);
        const auto original = HoldOriginalSolid(slab.get());
        // A slab no thicker than the offset has nothing left to take off and is skipped. With an
        // offset of 100, a slab of 120 has its last face moved by -100 and one of 80 is passed
        // over. Testing the face count here also keeps the index below from becoming -1.
        if (!LessThan(d, thickness, CLengthTol) || !original || original->GetFaceCount() == 0)
            continue;
        const auto moved = MoveFace(*original, original->GetFaceCount() - 1, mode ? d - thickness : -d);
        if (GIsDetailMode && finishCalc.mainShell)
            SubtractElementSolidFromShell(*finishCalc.mainShell, *moved, slab.get(), 1, true);
        finishCalc.SubtractFromFinishShells(*moved, slab.get(), 1, true);
    }
}

void TIsolateColumnFinishHeight::SubtractFinishSolids(TQTkFinishCalc& finishCalc, const TRecordList& finishes)
{
    for (const RecordRef& finish : finishes)
        SubtractFinishSolid(finishCalc, finish.get());
}

void TIsolateColumnFinishHeight::SubtractFinishSolid(TQTkFinishCalc& finishCalc, IRDXRecord* finish)
{
    if (!finish || !finishCalc.mainShell)
        return;
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(finish, true);
    // The solid matches the sort being calculated: plastering takes off the neighbour's
    // plastering, a block the neighbour's block. An element that is neither a skirting nor a wall
    // attachment leaves the pointer null and cuts nothing.
    const TVRMPolyhedron3d* solid = nullptr;
    if (const auto skirt = RefCast<IQTKSkirtCalcEDO>(edo))
        solid = IsPlastering() ? skirt->GetPlasteringOriginalPolyhedron() : skirt->GetBlockOriginalPolyhedron();
    else if (const auto attached = RefCast<IQTKWallAttachCalcEDO>(edo))
        solid = IsPlastering() ? attached->GetPlasteringOriginalPolyhedron() : attached->GetBlockOriginalPolyhedron();
    if (solid)
        SubtractShown(*finishCalc.mainShell, *solid, finish);
}

void TIsolateColumnFinishHeight::CutBelowBottomElev(TQTkFinishCalc& finishCalc)
{
    // Cuts with a downward-facing plane at the finish's own bottom elevation. There is something
    // below it only if BuildShell took the bottom down to the ground.
    if (finishCalc.mainShell)
        finishCalc.mainShell->Cut(TVRMPlane3d({0, 0, -1}, {0, 0, FinishElev("BottomElev")}), nullptr);
}

void TIsolateColumnFinishHeight::ApplyOuterBottom(TQTkFinishCalc& finishCalc, bool cut, bool dados)
{
    // The cut needs all three: the method that asks for it, the first floor and a set region flag.
    // The dados are independent of these and follow the second parameter alone.
    if (cut && IsOnFirstFloor(record_.get()) && GetRegionFlag(record_.get()))
        CutBelowBottomElev(finishCalc);
    if (dados)
        SubtractFinishSolids(finishCalc, GetOverlappingRelated({CDadoType}));
}

void TInnerIsolateColumnFinishPlateringHeight::ApplyTopElev(TQTkFinishCalc& finishCalc)
{
    const int m = Setting("InnerICFPlasteringTopElevCalcMethod");
    const TRecordList hungCeilings = GetOverlappingRelated({CHungCeilingType});
    // Hung ceilings take precedence: if one meets the finish the slabs are not looked at, even
    // when the method cuts nothing.
    if (!hungCeilings.empty()) {
        // The offset above the hung ceiling by method; another method cuts nothing.
        static constexpr double CGapOffsets[] = {0, 100, 200, 0, 200, 150, 100};
        // The bounds test also protects the table index. Method 2, for instance, keeps the finish
        // up to 200 above the ceiling.
        if (m >= 0 && m <= 6)
            SubtractHungCeilingGaps(finishCalc, hungCeilings, CGapOffsets[m]);
        return;
    }
    const TRecordList slabs = GetOverlappingRelated({CSlabType, CSlabType20});
    if (slabs.empty())
        return;
    // Method 3 has to be tested before the range that contains it; with a dado at the column it
    // keeps an offset of 100, without one it is treated like the other methods up to 5. Method 6
    // works with 80 in the other mode, and further values leave the slabs alone.
    if (m == 3 && HasOverlappingRelated({CDadoType}))
        SubtractSlabs(finishCalc, slabs, false, 100);
    else if (m >= 0 && m <= 5)
        SubtractSlabs(finishCalc, slabs, false, 0);
    else if (m == 6)
        SubtractSlabs(finishCalc, slabs, true, 80);
}

void TInnerIsolateColumnFinishPlateringHeight::ApplyBottomElev(TQTkFinishCalc& finishCalc)
{
    // Dados take precedence over skirtings: once one is present the skirting setting is not read.
    const TRecordList dados = GetOverlappingRelated({CDadoType});
    if (!dados.empty())
        SubtractFinishSolids(finishCalc, dados);
    else if (Setting("InnerICFPlasteringBottomElevCalcMethod") == 1)
        SubtractFinishSolids(finishCalc, GetOverlappingRelated({CSkirtType}));
}

void TInnerIsolateColumnFinishBlockHeight::ApplyTopElev(TQTkFinishCalc& finishCalc)
{
    const TRecordList hungCeilings = GetOverlappingRelated({CHungCeilingType});
    if (hungCeilings.empty())
        SubtractSlabs(finishCalc, GetOverlappingRelated({CSlabType, CSlabType20}), false, 0);
    else
        SubtractHungCeilingGaps(finishCalc, hungCeilings, Setting("InnerICFBlockTopElevCalcMethod") != 0 ? 100 : 0);
}

void TInnerIsolateColumnFinishBlockHeight::ApplyBottomElev(TQTkFinishCalc& finishCalc)
{
    const TRecordList dados = GetOverlappingRelated({CDadoType});
    // Same precedence as for plastering, but here the skirting is taken off under method 0, not 1.
    if (!dados.empty())
        SubtractFinishSolids(finishCalc, dados);
    else if (Setting("InnerICFBlockBottomElevCalcMethod") == 0)
        SubtractFinishSolids(finishCalc, GetOverlappingRelated({CSkirtType}));
}

void TOutIsolateColumnFinishPlasteringHeight::ApplyBottomElev(TQTkFinishCalc& finishCalc)
{
    // Method 0 applies both the cut and the dados, 1 the cut alone and 2 the dados alone; other
    // values change nothing.
    switch (Setting("OutICFBottomElevPlasteringCalcMethod")) {
        case 0:
            ApplyOuterBottom(finishCalc, true, true);
            break;
        case 1:
            ApplyOuterBottom(finishCalc, true, false);
            break;
        case 2:
            ApplyOuterBottom(finishCalc, false, true);
            break;
        default:
            break;
    }
}

void TOutIsolateColumnFinishBlockHeight::ApplyBottomElev(TQTkFinishCalc& finishCalc)
{
    // The numbers differ from the plastering setting: here 1 means the dados alone, which is 2
    // there, and no method cuts without them.
    switch (Setting("OutICFBottomElevBlockCalcMethod")) {
        case 0:
            ApplyOuterBottom(finishCalc, true, true);
            break;
        case 1:
            ApplyOuterBottom(finishCalc, false, true);
            break;
        default:
            break;
    }
}

// The flag is plastering here, the opposite sense of block in NewWallAttachOriginalQty, so the
// value must not be passed from one to the other unchanged.
std::unique_ptr<TIsolateColumnFinishHeight> NewIsolateColumnFinishHeight(RecordRef record, TableSourceRef database,
                                                                         TableSourceRef context, bool plastering,
                                                                         bool inner)
{
    if (inner && plastering)
        return std::make_unique<TInnerIsolateColumnFinishPlateringHeight>(std::move(record), std::move(database),
                                                                          std::move(context));
    if (inner)
        return std::make_unique<TInnerIsolateColumnFinishBlockHeight>(std::move(record), std::move(database),
                                                                      std::move(context));
    if (plastering)
        return std::make_unique<TOutIsolateColumnFinishPlasteringHeight>(std::move(record), std::move(database),
                                                                         std::move(context));
    return std::make_unique<TOutIsolateColumnFinishBlockHeight>(std::move(record), std::move(database),
                                                                std::move(context));
}
