#include "Calculator/Common/QTKFinishPolyAndShellBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorEDOIntf.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
constexpr double CParallelTol = 0.002;
constexpr int CWallType = 0;
constexpr int CColumnType = 25;
constexpr int CWallFaceFinishType = 36;
constexpr int CInsulatingLayerType = 68;

bool IsWallHostType(int type)
{
    return type == 0 || type == 1 || type == 69;
}

const IQTKLineShape* LineShapeOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    return drawObj ? dynamic_cast<const IQTKLineShape*>(drawObj->GetShape()) : nullptr;
}

IQTKLineEntBaseCalcEDO* LineEdoOf(const Ref<IQTKCalculatorEDO>& edo)
{
    return dynamic_cast<IQTKLineEntBaseCalcEDO*>(edo.get());
}

// A lies on the line of B: parallel, A's start on B's line.
bool IsCollinearLine(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b)
{
    return TVRMPositionFunc2d::IsParallel(a, b, CParallelTol) &&
           SameValue(TVRMPositionFunc2d::SignedDistanceTo(a.StartPt(), b, false), 0.0, CLengthTol);
}

int SideOf(const TVRMPoint2d& p, const TVRMCustomLine2d& line)
{
    return TVRMPositionFunc2d::PointSegSide(p, line, CLengthTol);
}

}  // namespace

TQTKAttachGeometryLockGuard::TQTKAttachGeometryLockGuard(IQTKAttachWallFaceEntBaseCalcEDO& edo) : edo_(edo)
{
    edo_.LockGeometry();
}

TQTKAttachGeometryLockGuard::~TQTKAttachGeometryLockGuard()
{
    edo_.UnlockGeometry();
}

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

TVRMCustomLine2d TRoomFinishOriginalQty::FaceLineOf(IQTKAttachWallFaceEntBaseCalcEDO& edo) const
{
    if (IsBlock())
        return edo.GetCalcLine();
    return edo.IsPlasteringConsiderInsulatingLayer() ? *edo.GetAttachFaceLine() : *edo.GetFaceLine();
}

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

const TVRMCustomLine2d& TRoomFinishOriginalQty::GetShellLine()
{
    if (shellLine_)
        return *shellLine_;
    const TVRMCustomLine2d l = LockedFaceLine();
    const auto edo = Attached();
    if (edo->GetHostFillWallOverlayKind() == 2) {
        shellLine_ = l;
        return *shellLine_;
    }
    const double h = IsBlock() ? Thickness() / 2 : 0.0;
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
    if (CompareValue(t0, b0, CLengthTol) < 0)
        from = s0 + d * (b0 - t0) / s;
    if (CompareValue(t1, b1, CLengthTol) < 0)
        s1 = s0 + d - d * (b1 - t1) / s;
    shellLine_ = TVRMPositionFunc2d::SubSeg(l, from, s1);
    return *shellLine_;
}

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
    const double e = IsBlock() ? std::max(30.0, Thickness() / 2) : 0.5;
    // The solid only reaches further: the finish's own ends decide, whichever
    // way it runs along the host.
    const double from = edo->IsStartAtFreeWallEnd() ? -e : 0.0;
    const double to = edo->IsEndAtFreeWallEnd() ? l.Length() + e : l.Length();
    return TVRMPositionFunc2d::SubSeg(l, from, to);
}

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
    const IQTKLineShape* shape = LineShapeOf(record_.get());
    return shape ? shape->GetTopElevAt(point) : 0.0;
}

double TRoomFinishOriginalQty::GetBottomElevAt(const TVRMPoint2d& point)
{
    const IQTKLineShape* shape = LineShapeOf(record_.get());
    return shape ? shape->GetBottomElevAt(point) : 0.0;
}

double TRoomFinishOriginalQty::GetTopElevLimitAt(const TVRMPoint2d&)
{
    return std::numeric_limits<double>::infinity();
}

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
    const double d = 0.1 + halfThickness;
    const TVRMPoint2d p1 = atHostStart ? side->PointAtLength(-d) : side->PointAtLength(side->Length() + d);
    const TVRMPoint2d p2 = atHostStart ? opposite->PointAtLength(-d) : opposite->PointAtLength(opposite->Length() + d);
    const TVRMPoint2d m{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    TVRMCustomLine2d line(p1, m);
    if (!SameValue(halfThickness + insulatingThickness, 0.0, CLengthTol))
        line.ExtendBack(halfThickness + insulatingThickness);
    const TVRMPoint2d at = atHostStart ? side->StartPt() : side->EndPt();
    const double bottom = GetBottomElevAt(at), top = GetTopElevAt(at);
    if (!GreaterThan(top, bottom, CLengthTol))
        return;
    // The line runs from the face into the host: its outward normal is the
    // one away from the host's end.
    shell.AddFace(line, atHostStart != GetHostSide(), bottom, top, bottom, top);
}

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
    if (f.IsArc()) {
        // The centred piece of the finish's arc as long as the host's axis.
        const double c = (f.Length() - hostShape->GetLine().Length()) * 0.5;
        line = TVRMPositionFunc2d::SubSeg(f, c, f.Length() - c);
    }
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

double TRoomFinishOriginalQty::CalcOriginalQty(TQTkFinishCalc& finishCalc, bool subtractPartitionWalls, int shellKind,
                                               bool subtractFlag)
{
    std::unique_ptr<TQTKShellCalc3d> calc;
    if (shellKind == 1)
        calc = BuildShellByHostMiddleLine();
    else if (shellKind == 2)
        calc = BuildShellByHostAxisLine();
    if (!calc)
        calc = NewShellCalc(BuildShell());
    inShellStep_ = false;
    try {
        ApplyShellStep(*calc, subtractPartitionWalls, subtractFlag, shellKind);
    } catch (...) {
        inShellStep_ = true;
        throw;
    }
    inShellStep_ = true;
    TQTKShellCalc3d& kept = *calc;
    finishCalc.mainShell = std::move(calc);
    const double area = kept.GetArea();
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
    if (shellKind == 0)
        SubtractHostWallsFromFinishShell(shellCalc, inShellStep_, subtractPartitionWalls, subtractFlag);
    const auto edo = Attached();
    if (IsBlock() ? edo->IsBlockConsiderInsulatingLayer() : edo->IsPlasteringConsiderInsulatingLayer())
        SubtractOtherInsulatingLayers(shellCalc, subtractFlag);
}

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
        if (wall->GetID() == host->GetID() || IsVirtualWallRecord(wall.get()) ||
            (!subtractPartitionWalls && IsPartitionWallRecord(wall.get())))
            continue;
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
            const int hostSide = SideOf(hostMid->StartPt(), face);
            const bool onFaceLineSameSide =
                ((left && IsCollinearLine(face, *left)) || (right && IsCollinearLine(face, *right))) && mid &&
                SideOf(mid->StartPt(), face) == hostSide;
            const bool whollyOnHostSide = left && right && SideOf(left->StartPt(), face) == hostSide &&
                                          SideOf(right->StartPt(), face) == hostSide;
            if (!onFaceLineSameSide && !whollyOnHostSide && mid) {
                // A parallel wall standing in front of the face: a band on its
                // middle line as wide as the wall and the finish together.
                auto* wallEdoOfWall = dynamic_cast<IQTKWallCalcEDO*>(wallEdo.get());
                const IQTKLineShape* shape = LineShapeOf(wall.get());
                const double width = Thickness() + (wallEdoOfWall ? wallEdoOfWall->GetThickness() : 0);
                const auto prism = TVRMPolyhedron3d::CreateBand(*mid, width, width / 2,
                                                                shape ? shape->GetBottomElevAt(mid->StartPt()) : 0.0,
                                                                shape ? shape->GetTopElevAt(mid->StartPt()) : 0.0,
                                                                shape ? shape->GetBottomElevAt(mid->EndPt()) : 0.0,
                                                                shape ? shape->GetTopElevAt(mid->EndPt()) : 0.0);
                if (prism)
                    SubtractSolid(shellCalc, *prism, wall.get(), subtractFlag);
                continue;
            }
        }
        const Ref<IQTKPolyhedron3dIntf> relation = wallEdo->GetRelationPolyhedronIntf();
        if (relation)
            SubtractSolid(shellCalc, *relation->GetPolyhedron(), wall.get(), subtractFlag);
    }
}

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
    const IQTKLineShape* shape = LineShapeOf(record_.get());
    const TVRMCustomLine2d f = shape ? shape->GetLine() : TVRMCustomLine2d();
    const TVRMPoint2d s = f.StartPt(), e = f.EndPt();
    const TVRMVector2d v = e - s;
    const double e0 = top ? GetTopElevAt(s) : GetBottomElevAt(s);
    const double e1 = top ? GetTopElevAt(e) : GetBottomElevAt(e);
    TVRMVector3d normal{0, 0, top ? 1.0 : -1.0};
    if (!SameValue(e0, e1, CLengthTol)) {
        // Square to the slope, across the line toward the top (bottom) side.
        const TVRMVector3d along{v.x, v.y, e1 - e0};
        const TVRMVector3d across = top ? TVRMVector3d{-v.y, v.x, 0} : TVRMVector3d{v.y, -v.x, 0};
        normal = along.CrossProduct(across);
    }
    return std::make_unique<TVRMPlane3d>(normal, TVRMPoint3d{s.x, s.y, e0}, 0);
}

std::unique_ptr<TVRMPlane3d> TRoomFinishOriginalQty::BuildBottomPlane()
{
    return BuildPlane(false);
}

std::unique_ptr<TVRMPlane3d> TRoomFinishOriginalQty::BuildTopPlane()
{
    return BuildPlane(true);
}

std::unique_ptr<TVRMMultiPolygon2d> TRoomFinishOriginalQty::BuildFacePolygonAlong(IRDXRecord* reference)
{
    IQTKLineEntBaseCalcEDO* line = reference ? LineEdoOf(GetCalcEDO(reference, true)) : nullptr;
    const TVRMCustomLine2d* mid = line ? line->GetMidLine() : nullptr;
    if (!mid)
        return nullptr;
    const TVRMCustomLine2d l = CurrentFaceLine();
    const double u0 = mid->LengthAtPoint(l.StartPt()), u1 = mid->LengthAtPoint(l.EndPt());
    TVRMPolygon2d ring(std::vector<TVRMPoint2d>{{u0, GetTopElevAt(l.StartPt())},
                                                {u0, GetBottomElevAt(l.StartPt())},
                                                {u1, GetBottomElevAt(l.EndPt())},
                                                {u1, GetTopElevAt(l.EndPt())}});
    auto polygon = std::make_unique<TVRMMultiPolygon2d>();
    polygon->Add(std::move(ring));
    return polygon;
}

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
    const double depth = GetSolidDepth();
    TVRMCustomLine2d l = GetSolidLine();
    const auto edo = Attached();
    double offset = depth / 2;
    if (edo->GetHostElementType() == CColumnType) {
        offset = IsBlock() ? depth / 2 : 0.0;
    } else {
        // Run on past an end unless a finish of the same kind continues the
        // line there (it takes over from this one).
        auto* provider = dynamic_cast<IQTKLineEdoInfoProvider*>(edo.get());
        const auto continued = [&](const TQTKLineEdoInfoArray& infos) {
            return std::any_of(infos.begin(), infos.end(), [&](const Ref<IQTKLineEdoInfo>& info) {
                return info && TVRMPositionFunc2d::IsParallel(info->GetLine(), l, CParallelTol);
            });
        };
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
    double t0 = GetTopElevAt(l.StartPt()), b0 = GetBottomElevAt(l.StartPt());
    double t1 = GetTopElevAt(l.EndPt()), b1 = GetBottomElevAt(l.EndPt());
    const double length = l.Length();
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
