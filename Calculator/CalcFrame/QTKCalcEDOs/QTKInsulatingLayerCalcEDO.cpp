/*
 * Computes the calculation segments, area shell, face polygons, limiting planes and finish
 * calculators of a layer attached to a host, with an optional air gap inside its thickness.
 * Prepare stores the thicknesses and the host side in the state, and the line mode decides which
 * calculation line the rest is built on. GetCalcSegList cuts that line at walls and other layers,
 * and GetAreaShellCalc raises the remaining pieces between the layer's bottom and top heights.
 * Results are kept on first request. LineModeChanged sets the mode-dependent calculators aside
 * instead of freeing them, since callers hold plain pointers to them.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKInsulatingLayerCalcEDO.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKFinishColumnOutLines.h"
#include "Calculator/Common/QTKFinishPolyAndShellBuilder.h"
#include "Calculator/Common/QTKInsulatingLayerHeight.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/VRMThreadSyncUtils.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
constexpr int CWallType = 0;
constexpr int CInsulatingWallType = 1;
constexpr int CFloorAreaType = 58;
constexpr int CParapetType = 69;
constexpr int CInsulatingLayerType = 68;
// A floor area counts only with more than this much vertical overlap.
constexpr double CFloorAreaOverlap = 100.0;

bool IsWallHost(int type)
{
    return type == CWallType || type == CInsulatingWallType || type == CParapetType;
}

}  // namespace

// Holds what the layer keeps between calls. Segment lists and the area shell are shared, so a rule
// holding one can go on using it after FreeCalcCache resets the slot. The unique_ptr members are
// handed out as raw pointers, so freeing or replacing one leaves earlier callers with a dead
// pointer.
struct TQTKInsulatingLayerCalcEDO::TState {
    bool external = false;
    // One list per line mode: the rules measure in all three.
    std::array<std::shared_ptr<const TVRMSeg2dList>, 3> segs;
    std::shared_ptr<TQTKShellCalc3d> areaShell;
    Ref<IQTKSectionPoly> facePoly;
    std::unique_ptr<TVRMMultiPolygon2d> relativeFace;
    std::unique_ptr<TVRMPlane3d> topPlane, bottomPlane;
    // The thickness includes the air gap: 100 with an air layer of 20 leaves 80 of material.
    double thickness = 0.0, airLayerThickness = 0.0;
    bool columnParallelSide = false, beamParallelSide = false;
    std::unique_ptr<TQTKOutWallFaceCalc> columnCalc, beamCalc;
    std::unique_ptr<TQTKOutFinishLinesContainer> outLines;
    // What a line-mode change dropped while a rule may still read it.
    std::vector<std::unique_ptr<TQTKOutWallFaceCalc>> dropped;
    std::vector<std::unique_ptr<TQTKOutFinishLinesContainer>> droppedOutLines;
};

TQTKInsulatingLayerCalcEDO::TQTKInsulatingLayerCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKAttachWallFaceEntBaseCalcEDO(mode, drawObj),
      faceLock_(std::make_unique<TVRMCmpxchgLock>()),
      state_(std::make_unique<TState>())
{
}

TQTKInsulatingLayerCalcEDO::~TQTKInsulatingLayerCalcEDO() = default;

TQTKElementTypeSet TQTKInsulatingLayerCalcEDO::GetConnectElementTypes()
{
    return MakeElementTypeSet({CInsulatingLayerType});
}

void TQTKInsulatingLayerCalcEDO::Prepare(IRDXRecord* record)
{
    TQTKAttachWallFaceEntBaseCalcEDO::Prepare(record);
    bool external = false;
    const RecordRef host = GetHostRecord();
    // Only host types 0 and 1 are asked whether the side the layer lies on is external. With
    // another host, such as a parapet, or with none, the flag stays false.
    if (host && GetHostElementType() <= 1) {
        const auto wall = RefCast<IQTKCustomWallCalcEDO>(GetCalcEDO(host.get(), true));
        if (wall)
            external = IsOnHostLeftSide() ? wall->IsLeftSideExternal() : wall->IsRightSideExternal();
    }
    const double thickness = GetRecordPropFloat(GetRecord(), "Thickness");
    const double air = GetRecordPropFloat(GetRecord(), "AirLayerThickness");
    // The host and the properties are read before locking, so DataLock is not held while another
    // element's object is fetched.
    std::lock_guard guard(DataLock());
    state_->external = external;
    state_->thickness = thickness;
    state_->airLayerThickness = air;
}

TQTKSettledFirst TQTKInsulatingLayerCalcEDO::KindSettledFirst(int typeId) const
{
    // What IsIntersectWith reads of a floor area before the common test only says False.
    return FloorAreasByTestBoxes(typeId);
}

bool TQTKInsulatingLayerCalcEDO::IsIntersectWith(IRDXRecord* record)
{
    if (GetRecordElementTypeID(record) == CFloorAreaType) {
        const Ref<IQTKCalculatorEDO> area = GetCalcEDO(record, true);
        const Ref<IQTKPolyhedron3dIntf> solid = area ? area->GetRelationPolyhedronIntf() : nullptr;
        if (!solid || !solid->GetPolyhedron())
            return false;
        const TVRMBox3d a = GetElementDrawObj()->GetBox();
        const TVRMBox3d b = solid->GetPolyhedron()->GetBox();
        // For a layer from 0 to 3000, a floor area starting at 2950 is refused, because 2950 + 100
        // reaches 3000; one starting at 2850 goes on to the common test. The second half of the
        // condition applies the same limit to a floor area ending near the layer's bottom.
        if (b.min.z + CFloorAreaOverlap >= a.max.z || a.min.z + CFloorAreaOverlap >= b.max.z)
            return false;
        // Calls the common test directly and so bypasses the attached-layer test used for other
        // element types below.
        return TQTKCalculatorEDO::IsIntersectWith(record);
    }
    // A parallel ribbon on the host counts as related even when the inherited test finds no
    // intersection.
    return TQTKAttachWallFaceEntBaseCalcEDO::IsIntersectWith(record) || IsParallelRibbonOnHost(record);
}

void TQTKInsulatingLayerCalcEDO::FreeCalcCache()
{
    TQTKAttachWallFaceEntBaseCalcEDO::FreeCalcCache();
    {
        std::lock_guard guard(DataLock());
        for (auto& segs : state_->segs)
            segs.reset();
        state_->areaShell.reset();
    }
    // The container is emptied and not replaced, so a pointer obtained earlier stays valid. If
    // there is none yet, this call creates an empty one.
    GetColumnOutLines()->Clear();
}

void TQTKInsulatingLayerCalcEDO::AfterCalcLines(TVRMCustomLine2d& mid, TVRMCustomLine2d& left, TVRMCustomLine2d& right)
{
    const double thickness = GetRecordPropFloat(GetRecord(), "Thickness");
    const double air = GetRecordPropFloat(GetRecord(), "AirLayerThickness");
    // Without an air gap the material's middle is already the band's middle, and a thickness of 0
    // would be a divisor below.
    if (SameValue(air, 0.0, CLengthTol) || SameValue(thickness, 0.0, CLengthTol))
        return;
    // The material's middle lies this far across the band from the host side.
    const double w = air / (2 * thickness) + 0.5;
    const bool onLeft = IsOnHostLeftSide();
    // Weights of the left and right lines. With thickness 100 and air 20, w is 0.6: on the host's
    // left side the point lies 0.6 of the way from the right line to the left one, 60 from the
    // host. On the other side the weights swap to 0.4 and 0.6, which again measures 60 from the
    // host.
    const double a = onLeft ? w : 1 - w, b = 1 - a;
    const TVRMPoint2d s{a * left.StartPt().x + b * right.StartPt().x, a * left.StartPt().y + b * right.StartPt().y};
    const TVRMPoint2d e{a * left.EndPt().x + b * right.EndPt().x, a * left.EndPt().y + b * right.EndPt().y};
    // Shifts the middle line by half the air gap, 10 in the example above, away from the host. The
    // shifted line is then trimmed to the interpolated end points, so its length is right even
    // where the left and right lines are not equally long.
    const TVRMCustomLine2d moved = TVRMOffsetFunc2d::Offset(mid, onLeft ? -air / 2 : air / 2);
    mid = TVRMPositionFunc2d::SubSeg(moved, s, e);
}

// ---------------------------------------------------------------------------
// Calculation segments and the area shell

std::shared_ptr<const TVRMSeg2dList> TQTKInsulatingLayerCalcEDO::GetCalcSegList()
{
    // The mode indexes an array of three, so a value outside 0 to 2 is brought into range. It is
    // read once, so that the slot checked here is also the one filled below.
    const int mode = std::clamp(GetLineMode(), 0, 2);
    {
        std::lock_guard guard(DataLock());
        if (state_->segs[mode])
            return state_->segs[mode];
    }
    // Built without the lock, because it asks other elements for their outlines. If two threads
    // build at once, the first list stored is returned to both.
    std::shared_ptr<const TVRMSeg2dList> built = BuildCalcSegList(mode);
    std::lock_guard guard(DataLock());
    if (!state_->segs[mode])
        state_->segs[mode] = std::move(built);
    return state_->segs[mode];
}

// The calculation line less the crossing walls (not the host; none on the
// host-centred line) and, on the middle line, the layers this one runs into.
std::shared_ptr<const TVRMSeg2dList> TQTKInsulatingLayerCalcEDO::BuildCalcSegList(int lineMode)
{
    TQTKLinearCalc2d calc(GetCalcLine(), true, 1.0, 0.0);
    if (lineMode != 2) {
        TRecordList walls;
        GetRelatedByTypes(MakeElementTypeSet({CWallType, CInsulatingWallType, CParapetType}), &walls);
        const RecordRef host = GetHostRecord();
        for (const RecordRef& wall : walls) {
            // Compared by ID, so the host is recognised even if the related list holds a different
            // reference to its record.
            if (host && wall->GetID() == host->GetID())
                continue;
            const IQTKElementDrawObj* drawObj = GetRecordDrawObj(wall.get());
            if (drawObj && drawObj->GetShape() && IsLineEntAndLineEntInt(GetRecord(), wall.get(), 0.5))
                calc.Append(drawObj->GetShape()->GetOutline(), 1, nullptr, false, CLengthTol);
        }
    }
    if (lineMode == 0) {
        TRecordList layers;
        GetRelatedByType(CInsulatingLayerType, &layers);
        for (const RecordRef& layer : layers) {
            bool atEnd = false;
            if (!IsLineEntCutByForFinish(GetRecord(), layer.get(), atEnd))
                continue;
            const auto other = RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(layer.get(), true));
            // A layer met at this one's end cuts with its half plan polygon only; one met
            // elsewhere along the line cuts with its whole plan polygon.
            const TVRMMultiPolygon2d* polygon =
                other ? (atEnd ? other->GetHalfPlanPolygon() : other->GetPlanPolygon()) : nullptr;
            if (polygon)
                calc.Append(*polygon, 2, nullptr, false, CLengthTol);
        }
    }
    return std::make_shared<const TVRMSeg2dList>(calc.BuildSubLines(-1));
}

std::shared_ptr<TQTKShellCalc3d> TQTKInsulatingLayerCalcEDO::GetAreaShellCalc()
{
    {
        std::lock_guard guard(DataLock());
        if (state_->areaShell)
            return state_->areaShell;
    }
    // The segments are made here when no rule asked for them first.
    const std::shared_ptr<const TVRMSeg2dList> segs = GetCalcSegList();
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    const TInsulatingLayerHeight height(GetRecord(), this, GetCalculatorSetting());
    const bool onLeft = IsOnHostLeftSide();
    for (const TVRMCustomLine2d& seg : segs->Items()) {
        // Heights are taken at the ends of the piece itself, not of the whole line. Under a top
        // rising from 2800 to 3200 over 4000, a piece from 1000 to 2000 gets tops of 2900 and
        // 3000, so the slope is kept across the gaps.
        const TVRMPoint2d s = seg.StartPt(), e = seg.EndPt();
        shell->AddFace(seg, onLeft, height.GetBottomElevAt(s), height.GetTopElevAt(s), height.GetBottomElevAt(e),
                       height.GetTopElevAt(e));
    }
    auto built = std::make_shared<TQTKShellCalc3d>(std::move(shell), RecordRef(GetRecord()), 1.0);
    std::lock_guard guard(DataLock());
    if (!state_->areaShell)
        state_->areaShell = std::move(built);
    return state_->areaShell;
}

void TQTKInsulatingLayerCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    TQTKAttachWallFaceEntBaseCalcEDO::FillDeductDetail(qtyRecord);
    const int id = qtyRecord ? qtyRecord->GetID() : -1;
    TQTKDeductDetailContainer* details = GetDeductDetailContainer();
    if (!details)
        return;
    // The depth of material alone. With 100 and 20 it is 80, and an area detail of 2,000,000 mm²
    // is shown as 160,000,000 mm³, that is 0.16 m³. Details that are not shell areas keep their
    // own expression.
    const double depth = GetThickness() - GetAirLayerThickness();
    // An area detail shown as the material's volume behind it.
    const auto asVolume = [&](int index) {
        TQTKDeductDetail* detail = details->GetItems(index);
        if (const auto* area = FastCast<const TQTKShellDeductDetail>(detail))
            detail->SetDedcutExpr(MM3ToM3(area->GetArea() * depth));
    };
    // With no details yet, only ids 334 and 335 have the area shell requested, and 335 also gets
    // its area details rewritten as volumes. The count is read again after that request. When
    // details exist already, only the first one is converted, and only for id 341.
    if (details->GetCount() == 0) {
        if (id != 334 && id != 335)
            return;
        GetAreaShellCalc();
        if (id == 335)
            for (int i = 0; i < details->GetCount(); ++i)
                asVolume(i);
    } else if (id == 341) {
        asVolume(0);
    }
}

// ---------------------------------------------------------------------------
// Face polygons and planes

std::unique_ptr<TVRMMultiPolygon2d> TQTKInsulatingLayerCalcEDO::BuildFacePolygon(bool relative)
{
    const RecordRef host = GetHostRecord();
    const auto hostEdo = host ? RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(host.get(), true)) : nullptr;
    const TVRMCustomLine2d* reference = hostEdo ? hostEdo->GetMidLine() : nullptr;
    // The host's middle line is the axis the face is laid out along. Without it the result is an
    // empty polygon, not null.
    if (!reference)
        return std::make_unique<TVRMMultiPolygon2d>();
    const TVRMCustomLine2d line = GetCalcLine();
    const TInsulatingLayerHeight height(GetRecord(), this, GetCalculatorSetting());
    const TVRMPoint2d s = line.StartPt(), e = line.EndPt();
    double base = 0.0;
    if (relative) {
        const IQTKElementDrawObj* hostDrawObj = GetRecordDrawObj(host.get());
        const auto* shape = hostDrawObj ? FastCast<const IQTKLineShape>(hostDrawObj->GetShape()) : nullptr;
        // Relative elevations count from the host's bottom at the start of its middle line: a top
        // of 5900 on a host starting at 3000 becomes 2900. The one base serves all four corners,
        // so a sloping host bottom does not tilt the face.
        base = shape ? shape->GetBottomElevAt(reference->StartPt()) : 0.0;
    }
    // The elevations go round the face, from start top to start bottom, end bottom and end top,
    // unlike the bottom-then-top pairs used for the shell faces.
    return BuildElevFacePolygon(*reference, line, height.GetTopElevAt(s) - base, height.GetBottomElevAt(s) - base,
                                height.GetBottomElevAt(e) - base, height.GetTopElevAt(e) - base);
}

Ref<IQTKSectionPoly> TQTKInsulatingLayerCalcEDO::GetFacePoly()
{
    // Null tells the caller that the host is not a wall, insulating wall or parapet; a suitable
    // host without a middle line gives an empty polygon instead.
    if (!IsWallHost(GetHostElementType()))
        return nullptr;
    {
        std::lock_guard guard(DataLock());
        if (state_->facePoly)
            return state_->facePoly;
    }
    // One thread builds it; the others wait and take it.
    faceLock_->Enter();
    // Leaves the lock on every way out, including the early return below and an exception during
    // the build.
    struct TLeave {
        TVRMCmpxchgLock& lock;
        ~TLeave() { lock.Leave(); }
    } leave{*faceLock_};
    {
        // Checked a second time because another thread may have stored the polygon while this one
        // waited for faceLock_.
        std::lock_guard guard(DataLock());
        if (state_->facePoly)
            return state_->facePoly;
    }
    Ref<IQTKSectionPoly> poly(new TQTKSectionPoly(BuildFacePolygon(false)));
    std::lock_guard guard(DataLock());
    state_->facePoly = poly;
    return poly;
}

const TVRMMultiPolygon2d* TQTKInsulatingLayerCalcEDO::GetRelativeFacePolygon()
{
    if (!IsWallHost(GetHostElementType()))
        return nullptr;
    return KeepOwnedOnce(state_->relativeFace, [this] { return BuildFacePolygon(true); });
}

const TVRMPlane3d* TQTKInsulatingLayerCalcEDO::Plane(bool top)
{
    // One helper serves both planes: the flag picks the slot, the pair of end heights and the last
    // argument of the plane builder. The elevations at the two line ends determine the plane, so a
    // sloping layer gets a sloping plane.
    return KeepOwnedOnce(top ? state_->topPlane : state_->bottomPlane, [&] {
        const TVRMCustomLine2d line = GetCalcLine();
        const TInsulatingLayerHeight height(GetRecord(), this, GetCalculatorSetting());
        const TVRMPoint2d s = line.StartPt(), e = line.EndPt();
        return top ? BuildPlaneAlongLine(line, height.GetTopElevAt(s), height.GetTopElevAt(e), true)
                   : BuildPlaneAlongLine(line, height.GetBottomElevAt(s), height.GetBottomElevAt(e), false);
    });
}

const TVRMPlane3d* TQTKInsulatingLayerCalcEDO::GetTopPlane()
{
    return Plane(true);
}

const TVRMPlane3d* TQTKInsulatingLayerCalcEDO::GetBottomPlane()
{
    return Plane(false);
}

std::unique_ptr<TVRMPlane3d> TQTKInsulatingLayerCalcEDO::GetStartOffsetCutPlane(const TVRMCustomLine2d& line,
                                                                                bool atEnd)
{
    // In mode 0 the cut is shifted by the distance from the host side to the material's middle:
    // (100 + 20) / 2 = 60, the same 60 that AfterCalcLines places the middle line at. Other modes
    // use no shift.
    const double d = GetLineMode() == 0 ? (GetThickness() + GetAirLayerThickness()) / 2 : 0.0;
    return EndCutPlane(line, true, d, atEnd);
}

std::unique_ptr<TVRMPlane3d> TQTKInsulatingLayerCalcEDO::GetEndOffsetCutPlane(const TVRMCustomLine2d& line, bool atEnd)
{
    // Must stay the same distance as in GetStartOffsetCutPlane, or the two ends would be cut
    // differently.
    const double d = GetLineMode() == 0 ? (GetThickness() + GetAirLayerThickness()) / 2 : 0.0;
    return EndCutPlane(line, false, d, atEnd);
}

void TQTKInsulatingLayerCalcEDO::LineModeChanged()
{
    std::lock_guard guard(DataLock());
    // Moving the objects out empties the slots, so the next request builds new ones, while
    // pointers already handed out stay valid until the layer itself is destroyed.
    for (auto* slot : {&state_->columnCalc, &state_->beamCalc})
        if (*slot)
            state_->dropped.push_back(std::move(*slot));
    // The column out-lines lie off the layer's middle in mode 0 and on its
    // face otherwise: a column asked in another mode is built again.
    if (state_->outLines)
        state_->droppedOutLines.push_back(std::move(state_->outLines));
}

TQTKOutWallFaceCalc* TQTKInsulatingLayerCalcEDO::GetOutWallColumnCalc()
{
    // Created empty on first request. After a line-mode change the next call returns a different
    // object, so callers should ask again and not keep the pointer.
    return KeepOwnedOnce(state_->columnCalc, [] { return std::make_unique<TQTKOutWallFaceCalc>(); });
}

TQTKOutWallFaceCalc* TQTKInsulatingLayerCalcEDO::GetOutWallBeamCalc()
{
    return KeepOwnedOnce(state_->beamCalc, [] { return std::make_unique<TQTKOutWallFaceCalc>(); });
}

TQTKOutFinishLinesContainer* TQTKInsulatingLayerCalcEDO::GetColumnOutLines()
{
    return KeepOwnedOnce(state_->outLines, [] { return std::make_unique<TQTKOutFinishLinesContainer>(); });
}

bool TQTKInsulatingLayerCalcEDO::IsOnHostExternalSide()
{
    // Answers from the last Prepare; before that the flag is false.
    std::lock_guard guard(DataLock());
    return state_->external;
}

double TQTKInsulatingLayerCalcEDO::GetThickness()
{
    // The value stored by the last Prepare, 0 before it, with the air gap included. AfterCalcLines
    // reads the record directly and so does not depend on this.
    std::lock_guard guard(DataLock());
    return state_->thickness;
}

double TQTKInsulatingLayerCalcEDO::GetAirLayerThickness()
{
    std::lock_guard guard(DataLock());
    return state_->airLayerThickness;
}

void TQTKInsulatingLayerCalcEDO::SetColumnCalcParallelSideMode(bool mode)
{
    // The flag is only kept for the callers; none of the methods here changes its result because
    // of it.
    std::lock_guard guard(DataLock());
    state_->columnParallelSide = mode;
}

bool TQTKInsulatingLayerCalcEDO::GetColumnCalcParallelSideMode()
{
    std::lock_guard guard(DataLock());
    return state_->columnParallelSide;
}

void TQTKInsulatingLayerCalcEDO::SetBeamCalcParallelSideMode(bool mode)
{
    // Separate from the column flag, so a rule can set one without affecting the other.
    std::lock_guard guard(DataLock());
    state_->beamParallelSide = mode;
}

bool TQTKInsulatingLayerCalcEDO::GetBeamCalcParallelSideMode()
{
    std::lock_guard guard(DataLock());
    return state_->beamParallelSide;
}
