/*
 * Lays out an element that lies on the face of a wall or column: its face line, its middle and
 * side lines, plan polygons, solids, end neighbours, and whether an end is free. The constructor
 * fixes the host and the side, Prepare resets what depends on neighbours, and most of the rest is
 * worked out on first request. Results are computed outside the data lock and the first one stored
 * wins. Lines are handed out as raw pointers, so replaced geometry is moved to a list of dropped
 * objects instead of being destroyed.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKAttachWallFaceEntBaseCalcEDO.h"

#include <algorithm>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/LineCalculator/QTKLineCalculator.h"
#include "Host/ElementModel/LineCalculator/QTKLineCalculatorImpl.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/ElementModel/QTKSolidShapes.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
constexpr double CParallelTol = 0.002;
constexpr int CWallType = 0;
constexpr int CColumnType = 25;
constexpr int CTieColumnType = 26;
constexpr int CInsulatingLayerType = 68;

bool IsWallHostType(int type)
{
    return type == 0 || type == 1 || type == 69;
}

bool IsColumnType(int type)
{
    return type == CColumnType || type == CTieColumnType;
}

// The -1 for a missing object is neither a wall nor a column type, so the constructor refuses such
// a host.
int TypeOf(const IQTKElementDrawObj* drawObj)
{
    return drawObj ? drawObj->GetElementTypeID() : -1;
}

// Null covers both a missing object and one whose shape is not a line; callers test for it before
// taking the line.
const IQTKLineShape* LineShapeOf(const IQTKElementDrawObj* drawObj)
{
    return drawObj ? FastCast<const IQTKLineShape>(drawObj->GetShape()) : nullptr;
}

// A wall's fill-wall overlay state; 1 for anything else.
int OverlayState(IQTKCalculatorEDO* edo)
{
    const auto* wall = FastCast<IQTKWallCalcEDO>(edo);
    return wall ? const_cast<IQTKWallCalcEDO*>(wall)->GetFillWallOverlayState() : 1;
}

int OverlayState(IQTKLineEdoInfo* info)
{
    auto* wall = FastCast<IQTKWallLineEdoInfo>(info);
    return wall ? wall->GetFillWallOverlayState() : 1;
}

// Intersection codes 1 to 3 count as a meeting, the same range that EndCutPlane tests; the points
// found are not used.
bool Meets(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b)
{
    std::vector<TVRMPoint2d> points;
    const int code = TVRMIntersectFunc2d::Intersect(a, b, points, CLengthTol);
    return code >= 1 && code <= 3;
}

std::unique_ptr<TVRMMultiPolygon2d> PolygonFromLines(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b)
{
    auto set = std::make_unique<TVRMMultiPolygon2d>();
    set->Add(TVRMPolygon2d::CreateBetweenLines(a, b));
    return set;
}

// The related list a connected search keeps for an attached element: the
// elements of the types on the walls around its host (or, on a column, its
// own related elements on the same host).
const TRecordList& FindAttachedRelated(IQTKCalculatorEDO* edo, const TQTKElementTypeSet& types, TRecordList& out)
{
    // The result is either this list or the one kept by the element. Callers must read the
    // returned reference, because the list passed in stays empty when a kept one is found.
    out.clear();
    auto* attached = FastCast<IQTKAttachWallFaceEntBaseCalcEDO>(edo);
    if (!attached) {
        edo->GetRelatedByTypes(types, &out);
        return out;
    }
    // Read in place: a copy would count a reference on every record, on every thread.
    if (const TRecordList* kept = attached->FindKeptRelatedList())
        return *kept;
    const RecordRef host = attached->GetHostRecord();
    if (attached->IsHostWallType()) {
        TRecordList walls;
        if (const Ref<IQTKCalculatorEDO> hostEdo = host ? GetCalcEDO(host, true) : nullptr)
            hostEdo->GetRelatedByTypes(MakeElementTypeSet({0, 1, 69}), &walls);
        // The walls are walked from last to first, which sets the order of the list. An element
        // related to several walls is taken only under the wall that is its parent.
        for (auto wall = walls.rbegin(); wall != walls.rend(); ++wall) {
            const Ref<IQTKCalculatorEDO> wallEdo = GetCalcEDO(*wall, false);
            TRecordList onWall;
            if (wallEdo)
                wallEdo->GetRelatedByTypes(types, &onWall);
            for (const RecordRef& element : onWall) {
                const IQTKElementDrawObj* drawObj = GetRecordDrawObj(element.get());
                const IRDXRecord* parent = drawObj ? drawObj->GetParentRecord() : nullptr;
                if (parent && parent->GetID() == (*wall)->GetID())
                    out.push_back(element);
            }
        }
    } else {
        TRecordList own;
        edo->GetRelatedByTypes(types, &own);
        // On a column the parent is matched by id; a record without the field reads as -1.
        for (const RecordRef& element : own)
            if (host && FieldValueInteger(element.get(), "EDOPID", -1) == host->GetID())
                out.push_back(element);
    }
    attached->KeepRelatedList(out);
    return out;
}

}  // namespace

// An element whose host is missing or of an unsuitable type raises here, so later methods may use
// host_ without a null test. The side and the direction are worked out for wall hosts only.
TQTKAttachWallFaceEntBaseCalcEDO::TQTKAttachWallFaceEntBaseCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKOwnLineEdoInfo(mode, drawObj),
      host_(drawObj->GetParentRecord()),
      hostType_(TypeOf(drawObj->GetParentDrawObj())),
      geometryLock_(std::make_unique<TVRMCmpxchgLock>())
{
    if (!host_)
        RaiseShapeLacking(drawObj, "host wall or column (\"parent\")");
    // A finish lies on the face of a wall, an insulating wall, a parapet or a
    // column; a room or a slab has no such face.
    if (!IsWallHostType(hostType_) && !IsColumnType(hostType_))
        RaiseShapeLacking(drawObj, ("host wall or column (\"parent\" is element " + std::to_string(host_->GetID()) +
                                    ", a " + GetElementTypeName(hostType_) + ")")
                                       .c_str());
    if (IsWallHostType(hostType_)) {
        // A wall given by a solid that shows no axis has no face line to lie along: the finish's
        // items fail naming the wall, and the elements that look for it as a neighbour pass it by.
        if (!GetDrawObjLineShape(drawObj->GetParentDrawObj()))
            RaiseShapeLacking(drawObj->GetParentDrawObj(), "line shape");
        const TVRMCustomLine2d own = LineShape() ? LineShape()->GetLine() : TVRMCustomLine2d();
        const TVRMCustomLine2d centre = GetLineEntCenterLine(host_.get());
        // The middle of the drawn line decides the side. A middle that is not found to the left,
        // including one on the centre line, counts as right.
        onLeft_ = TVRMPositionFunc2d::PointSegSide(own.MiddlePoint(), centre, CLengthTol) == 1;
        // The element may be drawn against its host. Its start then lies towards the host's end,
        // and DecideFreeEnd uses this flag to swap the two.
        sameDirection_ = TVRMPositionFunc2d::IsSameDirection(centre, own);
    }
}

// Geometry a changed setting dropped while a rule may still read it.
struct TQTKAttachWallFaceEntBaseCalcEDO::TDropped {
    std::unique_ptr<TBand> band;
    std::unique_ptr<TVRMCustomLine2d> faceLine, attachFaceLine;
    std::unique_ptr<TVRMMultiPolygon2d> planPolygon, halfPlanPolygon;
};

TQTKAttachWallFaceEntBaseCalcEDO::~TQTKAttachWallFaceEntBaseCalcEDO() = default;

void TQTKAttachWallFaceEntBaseCalcEDO::DropFaceGeometry()
{
    // Everything derived from the face line goes together, so that the next request lays it out
    // from the new setting. The old objects move to dropped_ and stay readable for callers that
    // still hold a pointer.
    auto dropped = std::make_unique<TDropped>();
    {
        std::lock_guard guard(DataLock());
        dropped->band = std::move(band_);
        dropped->faceLine = std::move(faceLine_.line);
        dropped->attachFaceLine = std::move(attachFaceLine_.line);
        // FaceLine reads this pointer without the lock; if it were left set, the old line would go
        // on being returned.
        faceLine_.seen.store(nullptr, std::memory_order_release);
        attachFaceLine_.seen.store(nullptr, std::memory_order_release);
        dropped->planPolygon = std::move(planPolygon_);
        dropped->halfPlanPolygon = std::move(halfPlanPolygon_);
        startFree_ = endFree_ = TFreeEnd{};
        dropped_.push_back(std::move(dropped));
        beamsBeside_.clear();
    }
    // The cached solids run along the block face line too, so they are stale as well.
    GFinishHalfBlockPolyhedronList.Remove(halfBlockItem_);
    GFinishExtendOriginalPolyhedronList.Remove(extendOriginalItem_);
}

bool TQTKAttachWallFaceEntBaseCalcEDO::IsParallelRibbonOnHost(IRDXRecord* record)
{
    const int type = GetRecordElementTypeID(record);
    if ((type != 8 && type != 9) || !host_)
        return false;
    // A missing host object, a missing line shape or a ribbon the host does not list as related
    // gives false, not an error.
    const Ref<IQTKCalculatorEDO> hostEdo = GetCalcEDO(host_.get(), false);
    const IQTKLineShape* ribbon = LineShapeOf(GetRecordDrawObj(record));
    const IQTKLineShape* hostShape = LineShapeOf(GetRecordDrawObj(host_.get()));
    return hostEdo && ribbon && hostShape && hostEdo->IndexOfRelated(record) != -1 &&
           TVRMPositionFunc2d::IsParallel(ribbon->GetLine(), hostShape->GetLine(), CParallelTol);
}

const IQTKLineShape* TQTKAttachWallFaceEntBaseCalcEDO::LineShape() const
{
    return LineShapeOf(GetElementDrawObj());
}

bool TQTKAttachWallFaceEntBaseCalcEDO::IsHostWallType()
{
    return IsWallHostType(hostType_);
}

// ---------------------------------------------------------------------------
// Preparation and caches

void TQTKAttachWallFaceEntBaseCalcEDO::Prepare(IRDXRecord* record)
{
    TQTKCalculatorEDO::Prepare(record);
    {
        std::lock_guard guard(DataLock());
        // Lines laid out before the object was prepared go with the end
        // neighbours they came from, so that the next request lays them out
        // again and reports the junctions with them (a reader may still hold
        // the old lines: they stay alive with the object).
        if (band_) {
            auto dropped = std::make_unique<TDropped>();
            dropped->band = std::move(band_);
            dropped_.push_back(std::move(dropped));
        }
        // A new object is made instead of clearing the old one, so a caller that still holds the
        // old junctions sees no change in them.
        connected_ = MakeRef<TQTKConnectedEdoIDInfo>();
        startInfos_ = endInfos_ = TEndInfos{};
        joinSteps_.Clear();
        startFree_ = endFree_ = TFreeEnd{};
        beamsBeside_.clear();
    }
    startAtHostEnd_.store(true);
    endAtHostEnd_.store(true);
    lineMode_.store(0);
    // This decision rests on boxes, drawn lines and related elements, so it needs none of the
    // lines dropped above.
    belowHost_.store(DecideBelowHost());
}

// The arrays go with their "computed" marks: emptied arrays marked computed
// would read as "no neighbour" until the next preparation.
void TQTKAttachWallFaceEntBaseCalcEDO::ClearCalcCache()
{
    TQTKCalculatorEDO::ClearCalcCache();
    // The band, the face lines and the polygons stay; only the neighbour searches and the beam
    // results are forgotten.
    std::lock_guard guard(DataLock());
    startInfos_ = endInfos_ = TEndInfos{};
    joinSteps_.Clear();
    beamsBeside_.clear();
}

TQTKAttachWallFaceEntBaseCalcEDO::TBeamBeside TQTKAttachWallFaceEntBaseCalcEDO::BeamBeside(
    int beamId, bool block, const std::function<TBeamBeside()>& find)
{
    // The mode is read once, so a result is filed under the mode in force when the search began,
    // even if the mode changes meanwhile.
    const int mode = lineMode_.load();
    // Must be called with the data lock held, since the list can grow on another thread. The same
    // beam can have several entries, one for each block flag and line mode.
    const auto kept = [&]() -> const TKeptBeam* {
        for (const TKeptBeam& beam : beamsBeside_)
            if (beam.beamId == beamId && beam.block == block && beam.lineMode == mode)
                return &beam;
        return nullptr;
    };
    {
        std::lock_guard guard(DataLock());
        if (const TKeptBeam* beam = kept())
            return beam->beside;
    }
    // The search runs unlocked, so two threads may both do it; the second look below makes them
    // agree on the entry stored first.
    TBeamBeside found = find();
    std::lock_guard guard(DataLock());
    if (const TKeptBeam* beam = kept())
        return beam->beside;
    beamsBeside_.push_back({beamId, block, mode, found});
    return found;
}

void TQTKAttachWallFaceEntBaseCalcEDO::ClearQtyItems()
{
    TQTKCalculatorEDO::ClearQtyItems();
    auxiliary_.store(false);
    byHostAxis_.store(false);
}

void TQTKAttachWallFaceEntBaseCalcEDO::SetLineMode(int mode)
{
    // LineModeChanged runs while lineMode_ still holds the old mode. Setting the mode already in
    // force triggers nothing.
    if (mode != lineMode_.load())
        LineModeChanged();
    lineMode_.store(mode);
}

void TQTKAttachWallFaceEntBaseCalcEDO::LockGeometry()
{
    // This lock is separate from DataLock(), so holding it does not block the cached reads in this
    // class. Each call needs a matching UnlockGeometry.
    geometryLock_->Enter();
}

void TQTKAttachWallFaceEntBaseCalcEDO::UnlockGeometry()
{
    geometryLock_->Leave();
}

void TQTKAttachWallFaceEntBaseCalcEDO::KeepRelatedList(TRecordList list)
{
    std::lock_guard guard(DataLock());
    // A second list is refused because readers may already hold a pointer to the first one.
    if (relatedKept_.load(std::memory_order_relaxed))
        return;
    relatedList_ = std::move(list);
    // Set after the list is filled: the release here and the acquire in FindKeptRelatedList let a
    // reader use the whole list without a lock.
    relatedKept_.store(true, std::memory_order_release);
}

const TRecordList* TQTKAttachWallFaceEntBaseCalcEDO::FindKeptRelatedList()
{
    return relatedKept_.load(std::memory_order_acquire) ? &relatedList_ : nullptr;
}

// ---------------------------------------------------------------------------
// Line element information

double TQTKAttachWallFaceEntBaseCalcEDO::GetWidth()
{
    return EdoPropValueFloat(GetElementDrawObj()->GetPropValues(), "Thickness");
}

double TQTKAttachWallFaceEntBaseCalcEDO::GetAxisOffset()
{
    // The line is the edge against the host in both cases. With thickness 20, an element on the
    // left has offset 20 and lies wholly to the left of its line; on the right the offset is 0 and
    // it lies to the right.
    return onLeft_ ? GetWidth() : 0.0;
}

IQTKLineShape* TQTKAttachWallFaceEntBaseCalcEDO::GetShape()
{
    return const_cast<IQTKLineShape*>(LineShape());
}

Ref<IQTKConnectedEdoIDInfo> TQTKAttachWallFaceEntBaseCalcEDO::GetConnectedEdoIDInfo()
{
    // The junctions are known once the lines are laid out.
    Band();
    std::lock_guard guard(DataLock());
    // A zero-thickness element gets no junctions from Band(), so an empty object is made and the
    // caller does not receive null.
    if (!connected_)
        connected_ = MakeRef<TQTKConnectedEdoIDInfo>();
    return connected_;
}

TQTKLineEdoInfoArray TQTKAttachWallFaceEntBaseCalcEDO::EndInfos(bool atStart)
{
    // The computed flag tells an end without neighbours from one not searched yet; an empty array
    // alone could mean either.
    TEndInfos& slot = atStart ? startInfos_ : endInfos_;
    {
        std::lock_guard guard(DataLock());
        if (slot.computed)
            return slot.infos;
    }
    // A chain of finishes is walked from each of its members: each element
    // keeps the candidates that pass the pair tests at each end.
    const TQTKJoinStepsFunc keptSteps = [](IQTKCalculatorEDO* edo, const TQTKElementTypeSet& types, bool end,
                                           TQTKJoinSteps& steps) {
        // For an element of another class the answer is false and the steps are left untouched.
        auto* finish = FastCast<TQTKAttachWallFaceEntBaseCalcEDO>(edo);
        return finish && finish->JoinSteps(types, end, steps);
    };
    // No lock is held here, because the search can come back through JoinSteps, which uses the
    // data lock of the element it reaches.
    TQTKLineEdoInfoArray infos =
        GetOverlappingLineEdoInfos(this, GetConnectElementTypes(), atStart, FindAttachedRelated, keptSteps);
    std::lock_guard guard(DataLock());
    if (!slot.computed) {
        slot.infos = std::move(infos);
        slot.computed = true;
    }
    return slot.infos;
}

bool TQTKAttachWallFaceEntBaseCalcEDO::JoinSteps(const TQTKElementTypeSet& types, bool atStart, TQTKJoinSteps& steps)
{
    return joinSteps_.Get(this, DataLock(), types, atStart, FindAttachedRelated, steps);
}

// ---------------------------------------------------------------------------
// Host lines

const TVRMCustomLine2d* TQTKAttachWallFaceEntBaseCalcEDO::SelectHostSideLine(bool outside, bool ownSide)
{
    const Ref<IQTKCalculatorEDO> hostEdo = GetCalcEDO(host_, true);
    auto* line = FastCast<IQTKLineEntBaseCalcEDO>(hostEdo.get());
    // A host that is not a line element, such as a column, has no side lines; callers must handle
    // null.
    if (!line)
        return nullptr;
    // For an element on the right, its own side compares false with true and gives the right line,
    // and the opposite side compares false with false and gives the left.
    const bool left = onLeft_ == ownSide;
    if (outside)
        return left ? line->GetAttachWallFaceLeftLineWithInsulatingLayer()
                    : line->GetAttachWallFaceRightLineWithInsulatingLayer();
    return left ? line->GetAttachWallFaceLeftLine() : line->GetAttachWallFaceRightLine();
}

const TVRMCustomLine2d* TQTKAttachWallFaceEntBaseCalcEDO::GetHostSideLine()
{
    return SelectHostSideLine(false, true);
}

const TVRMCustomLine2d* TQTKAttachWallFaceEntBaseCalcEDO::GetHostOppositeSideLine()
{
    return SelectHostSideLine(false, false);
}

std::unique_ptr<TVRMCustomLine2d> TQTKAttachWallFaceEntBaseCalcEDO::BuildFaceLine(bool outside)
{
    // The face is the host's side line cut to the element's extent and then shortened by walls
    // standing on it. Without a host line shape or side line, the element's drawn line is used as
    // it is.
    const TVRMCustomLine2d p = LineShape() ? LineShape()->GetLine() : TVRMCustomLine2d();
    const IQTKLineShape* hostShape = LineShapeOf(GetRecordDrawObj(host_.get()));
    const TVRMCustomLine2d* hostSide = hostType_ == CColumnType ? nullptr : SelectHostSideLine(outside, true);
    if (!hostShape || !hostSide)
        return std::make_unique<TVRMCustomLine2d>(p);
    const TVRMCustomLine2d& q = hostShape->GetLine();
    const TVRMCustomLine2d& h = *hostSide;
    // A host given by its solid shows an axis that may reach past where its middle line ends after
    // its joins (a body mitred at a corner reaches the outer corner, its twin drawn as a line the
    // middle of the mitre): an end of the element at either is at the host's end.
    // A drawn host's object is not asked for.
    const Ref<IQTKCalculatorEDO> hostEdo =
        IsShapeOfSolid(GetRecordDrawObj(host_.get())) ? GetCalcEDO(host_, true) : Ref<IQTKCalculatorEDO>();
    auto* hostLine = FastCast<IQTKLineEntBaseCalcEDO>(hostEdo.get());
    const TVRMCustomLine2d* joined = hostLine ? hostLine->GetMidLine() : nullptr;
    // Where an end of the element lies along the host side line; an end
    // within the host's length is not at a host end.
    const auto along = [&](const TVRMPoint2d& end, std::atomic<bool>& atHostEnd) {
        for (const TVRMCustomLine2d* axis : {&q, joined}) {
            // An axis of no length would pass one of the two tests below for any point, and every
            // end would then snap to a host end.
            if (!axis || (axis == joined && axis->Length() <= CLengthTol))
                continue;
            const double at = axis->LengthAtPoint(end);
            if (at <= CLengthTol)
                return 0.0;
            // An end at the host's end takes the full side line, whatever its length: on an axis
            // of 6000 with a side line of 5760, an end at 6000 gives 5760. An end at 2500 is
            // projected on the side line itself.
            if (at >= axis->Length() - CLengthTol)
                return h.Length();
        }
        // Prepare sets both flags to true; this clears the one whose end lies inside the host's
        // length.
        atHostEnd.store(false);
        return h.LengthAtPoint(end);
    };
    const double r = along(p.StartPt(), startAtHostEnd_), s = along(p.EndPt(), endAtHostEnd_);
    // Ordering the two positions makes the face line run in the host's direction even when the
    // element is drawn the other way.
    auto line =
        std::make_unique<TVRMCustomLine2d>(TVRMPositionFunc2d::SubSeg(h, std::min(r, s), std::max(r, s), false));

    // Walls standing on the face shorten it: the one uncovered piece is the face.
    TRecordList walls;
    GetRelatedByTypes(MakeElementTypeSet({0, 1, 69}), &walls);
    TQTKLinearCalc2d cover(*line, false, 1.0, 0.0);
    IRDXRecord* self = GetRecord();
    for (const RecordRef& wall : walls) {
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(wall.get());
        if (!drawObj || wall->GetID() == host_->GetID())
            continue;
        const bool isWall = drawObj->GetElementTypeID() == CWallType;
        if (isWall) {
            const int type = EdoPropValueInteger(drawObj->GetPropValues(), "Type");
            if (type == 254 || type == 255)
                continue;
        }
        if (!IsLineEntAndLineEntInt(self, wall.get(), 1) || !SameStorey(drawObj, GetElementDrawObj()))
            continue;
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(wall, true);
        if (isWall && OverlayState(edo.get()) == 2)
            continue;
        auto* lineEdo = FastCast<IQTKLineEntBaseCalcEDO>(edo.get());
        const TVRMMultiPolygon2d* polygon = lineEdo ? lineEdo->GetAttachWallFacePolygon() : nullptr;
        if (!polygon)
            continue;
        // A wall is marked only if it covers an end of the line. One that stands clear of both
        // ends would split the face in two, so it is passed over.
        if (TVRMPositionFunc2d::PointPosition(line->StartPt(), *polygon, CLengthTol) != 2 ||
            TVRMPositionFunc2d::PointPosition(line->EndPt(), *polygon, CLengthTol) != 2)
            cover.Append(*polygon, 1, nullptr, false, CLengthTol);
    }
    const TVRMSeg2dList uncovered = cover.BuildSubLines(-1);
    // With the last 240 of a 3000 line covered, the single free piece of 2760 becomes the face. If
    // nothing or more than one piece is left uncovered, the full line is kept.
    if (uncovered.GetCount() == 1)
        *line = uncovered.GetItems(0);
    return line;
}

const TVRMCustomLine2d* TQTKAttachWallFaceEntBaseCalcEDO::FaceLine(TKeptLine& slot, bool outside)
{
    // The acquire pairs with the release below, so a non-null pointer leads to a finished line and
    // the usual call takes no lock.
    if (const TVRMCustomLine2d* seen = slot.seen.load(std::memory_order_acquire))
        return seen;
    std::unique_ptr<TVRMCustomLine2d> line = BuildFaceLine(outside);
    std::lock_guard guard(DataLock());
    // A thread that finishes second discards its own line, and all callers share the stored one.
    if (!slot.line) {
        slot.line = std::move(line);
        slot.seen.store(slot.line.get(), std::memory_order_release);
    }
    return slot.line.get();
}

const TVRMCustomLine2d* TQTKAttachWallFaceEntBaseCalcEDO::GetFaceLine()
{
    return FaceLine(faceLine_, false);
}

const TVRMCustomLine2d* TQTKAttachWallFaceEntBaseCalcEDO::GetAttachFaceLine()
{
    return FaceLine(attachFaceLine_, true);
}

const TVRMCustomLine2d* TQTKAttachWallFaceEntBaseCalcEDO::GetBlockFaceLine()
{
    return IsBlockConsiderInsulatingLayer() ? GetAttachFaceLine() : GetFaceLine();
}

TVRMCustomLine2d TQTKAttachWallFaceEntBaseCalcEDO::GetCalcLine()
{
    // Mode 0 gives the laid-out middle line, mode 2 the drawn centre line fitted to the host's
    // length, and other modes the block face line.
    switch (lineMode_.load()) {
        case 0:
            return *GetMidLine();
        case 2: {
            const IQTKLineShape* shape = LineShape();
            const IQTKLineShape* hostShape = LineShapeOf(GetRecordDrawObj(host_.get()));
            if (!shape || !hostShape)
                return *GetBlockFaceLine();
            // Moves the drawn line to the middle of the thickness: with width 20 the shift is -10
            // for an axis offset of 20 and +10 for an offset of 0.
            const TVRMCustomLine2d l =
                TVRMOffsetFunc2d::Offset(shape->GetLine(), shape->GetWidth() / 2 - shape->GetAxisOffset());
            // Half of the excess length goes from each end: a line of 3100 on a host of 3000 gives
            // 50 and keeps the stretch from 50 to 3050.
            const double d = (l.Length() - hostShape->GetLine().Length()) / 2;
            return TVRMPositionFunc2d::SubSeg(l, d, l.Length() - d, false);
        }
        default:
            return *GetBlockFaceLine();
    }
}

// ---------------------------------------------------------------------------
// Band lines and polygons

const TQTKAttachWallFaceEntBaseCalcEDO::TBand& TQTKAttachWallFaceEntBaseCalcEDO::Band()
{
    {
        std::lock_guard guard(DataLock());
        if (band_)
            return *band_;
    }
    // The calculator gets this object as its provider, and the neighbour queries take the data
    // lock, so the band is built without holding it.
    auto band = std::make_unique<TBand>();
    Ref<IQTKConnectedEdoIDInfo> info;
    // Without thickness the three lines coincide with the block face line, and no junctions are
    // worked out.
    if (SameValue(GetWidth(), 0.0, CLengthTol)) {
        band->mid = band->left = band->right = *GetBlockFaceLine();
    } else {
        TLineCalcArgs args;
        args.self = this;
        args.provider = this;
        args.priority = [](IQTKLineEdoInfo* a, IQTKLineEdoInfo* b) {
            return CompareEdoDrawObjMaterialRank(FastCast<IQTKCalculatorEDO>(a), FastCast<IQTKCalculatorEDO>(b));
        };
        args.topLevel = CompareJunctionTopLevel;
        args.bottomLevel = CompareJunctionBottomLevel;
        args.attachMode = true;
        args.key = GetElementDrawObj()->GetIndexKey();
        args.elementType = TypeOf(GetElementDrawObj());
        TQTKActualMiddleCalculator(args).Calculate(band->mid, band->left, band->right, info);
        // Subclasses can still adjust the lines here, before other threads can see them.
        AfterCalcLines(band->mid, band->left, band->right);
    }
    std::lock_guard guard(DataLock());
    if (!band_) {
        band_ = std::move(band);
        // The junctions are replaced only together with the band they came from, so a thread that
        // lost the race cannot pair its junctions with another thread's lines.
        if (info)
            connected_ = info;
    }
    return *band_;
}

const TVRMCustomLine2d* TQTKAttachWallFaceEntBaseCalcEDO::GetMidLine()
{
    return &Band().mid;
}

// Unlike GetMidLine, this does not lay the lines out: it returns null until Band() has run.
// GetRightLine behaves the same way.
const TVRMCustomLine2d* TQTKAttachWallFaceEntBaseCalcEDO::GetLeftLine()
{
    std::lock_guard guard(DataLock());
    return band_ ? &band_->left : nullptr;
}

const TVRMCustomLine2d* TQTKAttachWallFaceEntBaseCalcEDO::GetRightLine()
{
    std::lock_guard guard(DataLock());
    return band_ ? &band_->right : nullptr;
}

const TVRMMultiPolygon2d* TQTKAttachWallFaceEntBaseCalcEDO::PolygonBetween(std::unique_ptr<TVRMMultiPolygon2d>& slot,
                                                                           const TVRMCustomLine2d* a,
                                                                           const TVRMCustomLine2d* b)
{
    // A missing line yields an empty polygon, not null, and that empty result is kept like any
    // other.
    auto polygon = a && b ? PolygonFromLines(*a, *b) : std::make_unique<TVRMMultiPolygon2d>();
    std::lock_guard guard(DataLock());
    if (!slot)
        slot = std::move(polygon);
    return slot.get();
}

const TVRMMultiPolygon2d* TQTKAttachWallFaceEntBaseCalcEDO::GetPlanPolygon()
{
    {
        std::lock_guard guard(DataLock());
        if (planPolygon_)
            return planPolygon_.get();
    }
    if (SameValue(GetWidth(), 0.0, CLengthTol))
        return PolygonBetween(planPolygon_, nullptr, nullptr);
    const TBand& band = Band();
    // An insulating layer is filled from its outer side line right up to the block face line, not
    // to its own inner side line.
    if (TypeOf(GetElementDrawObj()) == CInsulatingLayerType)
        return onLeft_ ? PolygonBetween(planPolygon_, &band.left, GetBlockFaceLine())
                       : PolygonBetween(planPolygon_, GetBlockFaceLine(), &band.right);
    return PolygonBetween(planPolygon_, &band.left, &band.right);
}

const TVRMMultiPolygon2d* TQTKAttachWallFaceEntBaseCalcEDO::GetHalfPlanPolygon()
{
    {
        std::lock_guard guard(DataLock());
        if (halfPlanPolygon_)
            return halfPlanPolygon_.get();
    }
    if (SameValue(GetWidth(), 0.0, CLengthTol))
        return PolygonBetween(halfPlanPolygon_, nullptr, nullptr);
    const TBand& band = Band();
    // This is the half next to the host: on the host's left the element's right side faces the
    // wall, and on the right its left side does.
    return onLeft_ ? PolygonBetween(halfPlanPolygon_, &band.mid, &band.right)
                   : PolygonBetween(halfPlanPolygon_, &band.left, &band.mid);
}

// ---------------------------------------------------------------------------
// Solids

Ref<IQTKPolyhedron3dIntf> TQTKAttachWallFaceEntBaseCalcEDO::CachedBand(TQTKPolyhedronCacheList& list,
                                                                       TQTKCacheSlot& slot, bool halfBlock)
{
    // A solid still in the cache list is reused; otherwise it is built again and the slot is
    // filled anew.
    if (Ref<IQTKPolyhedron3dIntf> holder = list.Touch(slot))
        return holder;
    const IPropValues* props = GetElementDrawObj()->GetPropValues();
    double width = EdoPropValueFloat(props, "Thickness");
    if (halfBlock) {
        width /= 2;
        // Half of the air layer is added to half of the thickness: 20 with an air layer of 10
        // gives 10 + 5 = 15.
        if (props && props->HasProp("AirLayerThickness"))
            width += EdoPropValueFloat(props, "AirLayerThickness") / 2;
    }
    std::unique_ptr<TVRMPolyhedron3d> solid;
    if (!SameValue(width, 0.0, CLengthTol)) {
        // Bottom and top are taken separately at each end, so the solid follows a sloping element.
        const TQTKLineEndElevs e = GetLineEndElevs(GetRecord());
        solid = TVRMPolyhedron3d::CreateBand(*GetBlockFaceLine(), width, onLeft_ ? width : 0.0, e.startBottom,
                                             e.startTop, e.endBottom, e.endTop);
    }
    // An element without width still gets an empty solid, so the lists have something to hold and
    // callers get an item.
    if (!solid)
        solid = std::make_unique<TVRMPolyhedron3d>();
    return halfBlock ? list.AddHalfBlockItem(this, std::move(solid), slot)
                     : list.AddExtendOriginalItem(this, std::move(solid), slot);
}

Ref<IQTKPolyhedron3dIntf> TQTKAttachWallFaceEntBaseCalcEDO::GetHalfBlockPolyhedron()
{
    return CachedBand(GFinishHalfBlockPolyhedronList, halfBlockItem_, true);
}

Ref<IQTKPolyhedron3dIntf> TQTKAttachWallFaceEntBaseCalcEDO::GetExtendOriginalPolyhedron()
{
    return CachedBand(GFinishExtendOriginalPolyhedronList, extendOriginalItem_, false);
}

void TQTKAttachWallFaceEntBaseCalcEDO::ReleaseHalfBlockPolyhedronItem(const TQTKFinishHalfBlockPolyhedronItem* item)
{
    halfBlockItem_.Forget(item);
}

void TQTKAttachWallFaceEntBaseCalcEDO::ReleaseExtendOriginalPolyhedronItem(
    const TQTKFinishExtendOriginalPolyhedronItem* item)
{
    extendOriginalItem_.Forget(item);
}

// ---------------------------------------------------------------------------
// Host questions

RecordRef TQTKAttachWallFaceEntBaseCalcEDO::GetHostInsulatingLayerRecord()
{
    {
        std::lock_guard guard(DataLock());
        // The separate flag is needed because an empty record is a valid answer: the host may have
        // no layer on this side.
        if (hostLayerFound_)
            return hostLayer_;
    }
    RecordRef layer;
    if (!IsColumnType(hostType_))
        if (const auto line = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(host_, true)))
            layer = line->GetInsulatingLayerRecord(onLeft_);
    std::lock_guard guard(DataLock());
    if (!hostLayerFound_) {
        hostLayer_ = layer;
        hostLayerFound_ = true;
    }
    return hostLayer_;
}

double TQTKAttachWallFaceEntBaseCalcEDO::GetHostInsulatingLayerThickness()
{
    double thickness = hostLayerThickness_.load();
    // The value -1 marks a thickness not asked for yet. Two threads may both work it out, and each
    // stores what it found.
    if (SameValue(thickness, -1.0)) {
        const RecordRef layer = GetHostInsulatingLayerRecord();
        thickness = layer ? GetRecordThickness(layer.get()) : 0.0;
        hostLayerThickness_.store(thickness);
    }
    return thickness;
}

int TQTKAttachWallFaceEntBaseCalcEDO::GetHostFillWallOverlayKind()
{
    if (hostType_ != CWallType)
        return 1;
    return OverlayState(GetCalcEDO(host_, true).get());
}

bool TQTKAttachWallFaceEntBaseCalcEDO::FreeEnd(bool atStart)
{
    // The answer depends on neighbours and on the face line, so both Prepare and DropFaceGeometry
    // reset it.
    TFreeEnd& slot = atStart ? startFree_ : endFree_;
    {
        std::lock_guard guard(DataLock());
        if (slot.computed)
            return slot.free;
    }
    const bool free = DecideFreeEnd(atStart);
    std::lock_guard guard(DataLock());
    if (!slot.computed) {
        slot.free = free;
        slot.computed = true;
    }
    return slot.free;
}

bool TQTKAttachWallFaceEntBaseCalcEDO::DecideFreeEnd(bool atStart)
{
    // An end inside the host's length is never free, nor is any end on a column.
    if (!IsWallHostType(hostType_) || !(atStart ? startAtHostEnd_ : endAtHostEnd_).load())
        return false;
    const Ref<IQTKCalculatorEDO> hostEdo = GetCalcEDO(host_, true);
    auto* hostInfo = FastCast<IQTKLineEdoInfo>(hostEdo.get());
    auto* hostProvider = FastCast<IQTKLineEdoInfoProvider>(hostEdo.get());
    if (!hostInfo || !hostProvider)
        return false;
    // The host's end where this element's end lies.
    const bool atHostStart = atStart == sameDirection_;
    // For an element drawn against its host, its start is looked up among the neighbours at the
    // host's end, and its end among those at the host's start.
    TQTKLineEdoInfoArray infos =
        atHostStart ? hostProvider->GetStartSameKindLineEdoInfos() : hostProvider->GetEndSameKindLineEdoInfos();
    const bool hostOverlays = hostType_ == CWallType && OverlayState(hostEdo.get()) == 2;
    // A host in overlay state 2 is compared only with walls in that same state. For other hosts,
    // walls whose state is not 1 are ignored and neighbours that are not walls stay.
    std::erase_if(infos, [&](const Ref<IQTKLineEdoInfo>& info) {
        const bool isWall = TypeOf(GetRecordDrawObj(info->GetRecord())) == CWallType;
        if (hostOverlays)
            return !isWall || OverlayState(info.get()) != 2;
        return isWall && OverlayState(info.get()) != 1;
    });
    if (infos.empty())
        return true;
    const TVRMCustomLine2d face = *GetBlockFaceLine();
    const TVRMCustomLine2d hostLine = hostInfo->GetLine();
    bool free = true;
    // The end stays free only if each neighbour meets the host with code 1 to 3, runs parallel to
    // it and has neither side line meeting the face. Any other code rules it out.
    for (const Ref<IQTKLineEdoInfo>& info : infos) {
        const int k = IntersectShape(hostInfo, info.get());
        if (k >= 1 && k <= 3) {
            const TVRMCustomLine2d line = info->GetLine();
            if (!TVRMPositionFunc2d::IsParallel(line, hostLine, CParallelTol))
                return false;
            // A collinear neighbour whose side lines run on past the face line covers the end.
            const TVRMCustomLine2d left = TVRMOffsetFunc2d::Offset(line, -info->GetAxisOffset());
            if (Meets(face, left))
                return false;
            // This is the neighbour's second side: with width 240 and axis offset 120, the two
            // lines tested lie at -120 and +120 from its own line.
            if (Meets(face, TVRMOffsetFunc2d::Offset(left, info->GetWidth())))
                return false;
        } else if (k == 5 || k == 6 || (k >= 11 && k <= 14)) {
            return false;
        } else {
            free = false;
        }
    }
    if (!free)
        return false;
    // The face line runs in the host's direction, so the element's start is at the start of the
    // face only when the two directions agree.
    const TVRMPoint2d p = atStart == sameDirection_ ? face.StartPt() : face.EndPt();
    TRecordList columns;
    GetRelatedByTypes(MakeElementTypeSet({CColumnType, CTieColumnType}), &columns);
    for (const RecordRef& column : columns) {
        if (!IsLineEntAndPointEntInt(GetRecord(), column.get(), 0.5))
            continue;
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(column.get());
        const IQTKShape* shape = drawObj ? drawObj->GetShape() : nullptr;
        // A column that contains the end point or has it on its edge covers the end; one without a
        // shape is passed over.
        if (shape && TVRMPositionFunc2d::PointPosition(p, shape->GetOutline(), CLengthTol) != 2)
            return false;
    }
    return true;
}

bool TQTKAttachWallFaceEntBaseCalcEDO::DecideBelowHost()
{
    const IQTKElementDrawObj* hostObj = GetRecordDrawObj(host_.get());
    if (!hostObj)
        return false;
    const double hostBottom = hostObj->GetBox().min.z;
    // The element's own bottom settles the matter when it is lower than the host's. Otherwise a
    // lower neighbour of the host can still make the answer true.
    if (GetElementDrawObj()->GetBox().min.z < hostBottom - CLengthTol)
        return true;
    const Ref<IQTKCalculatorEDO> hostEdo = GetCalcEDO(host_, true);
    if (!hostEdo)
        return false;
    TRecordList around;
    if (IsColumnType(hostType_)) {
        hostEdo->GetRelatedByTypes(MakeElementTypeSet({CColumnType, CTieColumnType}), &around);
        return std::any_of(around.begin(), around.end(), [&](const RecordRef& column) {
            const IQTKElementDrawObj* drawObj = GetRecordDrawObj(column.get());
            return drawObj && drawObj->GetBox().min.z < hostBottom - CLengthTol;
        });
    }
    const TVRMCustomLine2d own = LineShape() ? LineShape()->GetLine() : TVRMCustomLine2d();
    hostEdo->GetRelatedByTypes(MakeElementTypeSet({0, 1, 51, 69}), &around);
    for (const RecordRef& element : around) {
        // Only a lower neighbour that is longer than 100, parallel to the element and beside some
        // part of its run counts.
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(element.get());
        const IQTKLineShape* shape = LineShapeOf(drawObj);
        if (!shape || !(drawObj->GetBox().min.z < hostBottom - CLengthTol) || shape->GetLine().Length() <= 100 ||
            !TVRMPositionFunc2d::IsParallel(shape->GetLine(), own, CParallelTol))
            continue;
        // The neighbour's ends are projected on the element's line and put in order, as it may run
        // the other way.
        double s = own.LengthAtPoint(shape->GetLine().StartPt()), e = own.LengthAtPoint(shape->GetLine().EndPt());
        if (s > e)
            std::swap(s, e);
        // On a line of 3000, a neighbour from 2500 to 4000 overlaps and counts; one that starts at
        // 3000 only touches the end and does not.
        if (e > CLengthTol && s < own.Length() - CLengthTol)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Cut planes

std::unique_ptr<TVRMPlane3d> TQTKAttachWallFaceEntBaseCalcEDO::EndCutPlane(const TVRMCustomLine2d& line, bool atStart,
                                                                           double offset, bool atEnd)
{
    // Gives an upright plane near one end of the line, facing along the host's side line. The
    // result is null when the host has no side line or when the line already meets it, so callers
    // must test for it.
    const TVRMCustomLine2d* side = GetHostSideLine();
    if (!side)
        return nullptr;
    std::vector<TVRMPoint2d> points;
    const int meet = TVRMIntersectFunc2d::Intersect(*side, line, points, CLengthTol);
    if (meet >= 1 && meet <= 3)
        return nullptr;
    const bool left = IsOnHostLeftSide();
    const bool same = TVRMPositionFunc2d::IsSameDirection(line, *GetBlockFaceLine());
    // The end of the line that answers the element's start (end).
    const bool first = atStart == same;
    TVRMPoint2d p;
    if (SameValue(offset, 0.0, CLengthTol)) {
        p = first ? line.StartPt() : line.EndPt();
    } else {
        // The sign follows the side and the direction together, so the line moves away from the
        // host in all four combinations.
        const TVRMCustomLine2d moved = TVRMOffsetFunc2d::Offset(line, (left == same) ? -offset : offset);
        if (atEnd)
            p = first ? moved.StartPt() : moved.EndPt();
        else
            p = first ? moved.PointAtLength(offset) : moved.PointAtLength(moved.Length() - offset);
    }
    const TVRMPoint2d towards = atStart ? side->StartPt() : side->EndPt();
    TVRMVector2d v{towards.x - p.x, towards.y - p.y};
    // Turned square to the side line, away from the element's run.
    const bool clockwise = atStart == left;
    // At the start on the left, with the side line starting at (0, 0) and p at (0, 120), the
    // vector (0, -120) turns clockwise to (-120, 0). At the end the opposite turn gives (120, 0),
    // so both normals point outwards.
    v = clockwise ? TVRMVector2d{v.y, -v.x} : TVRMVector2d{-v.y, v.x};
    return std::make_unique<TVRMPlane3d>(TVRMVector3d{v.x, v.y, 0}, TVRMPoint3d{p.x, p.y, 0}, 0);
}
