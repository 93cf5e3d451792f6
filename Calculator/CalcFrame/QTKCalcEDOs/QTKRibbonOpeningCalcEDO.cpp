/*
 * Lays out the segments of ribbon openings and windows, cuts walls with them and supplies their
 * quantity details. A calculation band is fixed once from the drawn shape and the parallel walls;
 * TWideScope then makes GetWidth and GetAxisOffset answer with that band while the base class
 * works out lines and solid. GetCutSolid derives from that solid, and the window subclass takes
 * its frame off it. Calculators are made on demand, and their length details feed
 * FillDeductDetail. TrimLinesAtPoint and ClearQtyItems change the lines and so retire the cutting
 * solid; clearing the cache drops calculators and end connections but leaves the band.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKRibbonOpeningCalcEDO.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKRibbonUtils.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Host/ElementModel/LineCalculator/QTKLineCalculator.h"
#include "Host/ElementModel/LineCalculator/QTKLineCalculatorImpl.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

// Tolerance for the length comparisons and for outlines that meet, in the same unit as the drawn
// lengths (millimetres, as the MMToM conversions show).
constexpr double CLen = 0.0010123456789;
// The relation band of a segment is at least this wide.
constexpr double CMinRelationWidth = 120.0;
// Band of a tight arc: at most this much wider than the walls, and this far
// inside the centre (width, axis offset).
constexpr double CArcBandMargin = 60.0;
constexpr double CArcBandInset = 15.0;
constexpr double CArcOffsetInset = 25.0;

// The segments a thread is laying out in wide mode.
thread_local std::vector<const void*> tWideSegments;

// One set serves the band width, the corner walls and the end connections, so all three agree on
// what counts as a wall. It is built at the first call; initialising a local static is
// thread-safe.
const TQTKElementTypeSet& WallTypes()
{
    static const TQTKElementTypeSet types = MakeElementTypeSet({0, 1, 69});
    return types;
}

// The result is a borrowed pointer into the object: the caller must keep its Ref alive while using
// it. IsConnected passes an empty reference when it has no record and counts on a null answer.
IQTKLineEdoInfo* LineInfoOf(const Ref<IQTKCalculatorEDO>& edo)
{
    return FastCast<IQTKLineEdoInfo>(edo.get());
}

// Compares object identity, not geometry: two different objects on the same line are not the same
// entry.
bool Contains(const TQTKLineEdoInfoArray& infos, IQTKLineEdoInfo* info)
{
    return std::any_of(infos.begin(), infos.end(), [info](const Ref<IQTKLineEdoInfo>& i) { return i.get() == info; });
}

}  // namespace

// Wide mode for the calling thread while the scope lasts.
class TQTKRibbonOpeningCalcEDO::TWideScope {
public:
    explicit TWideScope(TQTKRibbonOpeningCalcEDO& edo) : edo_(&edo) { tWideSegments.push_back(edo_); }
    ~TWideScope()
    {
        // Scopes nest: BuildSolid opens one and GetExtendedMidLine opens another for the same
        // segment, so the list holds it twice. Searching from the back removes only the innermost
        // entry, and the segment stays wide until the outer scope ends. A reverse iterator's
        // base() lies one element further on, hence the std::next before it.
        const auto it = std::find(tWideSegments.rbegin(), tWideSegments.rend(), edo_);
        if (it != tWideSegments.rend())
            tWideSegments.erase(std::next(it).base());
    }
    // A copy would remove an entry it never added and could end the wide mode of an enclosing
    // scope.
    TWideScope(const TWideScope&) = delete;
    TWideScope& operator=(const TWideScope&) = delete;

private:
    const void* edo_;
};

// The side lines and middle line at the drawn width, kept apart from the band lines that the base
// class holds.
struct TQTKRibbonOpeningCalcEDO::TOwnLines {
    TVRMCustomLine2d mid, left, right;
};

TQTKRibbonOpeningCalcEDO::TQTKRibbonOpeningCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKHasThicknessInfoLineEntCalcEDO(mode, drawObj), sectionLock_(std::make_unique<TVRMCmpxchgLock>())
{
}

TQTKRibbonOpeningCalcEDO::~TQTKRibbonOpeningCalcEDO() = default;

TQTKRibbonWinCalcEDO::~TQTKRibbonWinCalcEDO() = default;

bool TQTKRibbonOpeningCalcEDO::IsWide() const
{
    // The list belongs to the calling thread, so the answer can differ between threads for the
    // same object. The pointers match because both sides convert to void* from this same class; an
    // entry stored through another base class pointer could hold a different address.
    return std::find(tWideSegments.begin(), tWideSegments.end(), this) != tWideSegments.end();
}

double TQTKRibbonOpeningCalcEDO::PropFloat(std::string_view name) const
{
    return EdoPropValueFloat(GetElementDrawObj()->GetPropValues(), name);
}

// ---------------------------------------------------------------------------
// Calculation band

double TQTKRibbonOpeningCalcEDO::GetBandWidth()
{
    // GetBandWidth, GetBandAxisOffset and Prepare share one flag, so whichever comes first
    // computes both values and the others wait for it. A finished once_flag cannot be reset: later
    // changes to the walls do not alter the band. Without a line shape both values stay 0.
    std::call_once(bandOnce_, [this] { CalcRibbonWidths(); });
    return bandWidth_.load();
}

double TQTKRibbonOpeningCalcEDO::GetBandAxisOffset()
{
    std::call_once(bandOnce_, [this] { CalcRibbonWidths(); });
    return bandAxisOffset_.load();
}

// EL and ER: how far the band reaches left and right of the axis line,
// at least half the drawn width and over every parallel wall whose outline
// meets the segment's. Then a margin of 1.5 times the width on each side;
// on an arc too tight for that, a band that stays clear of the centre.
void TQTKRibbonOpeningCalcEDO::CalcRibbonWidths()
{
    const IQTKLineShape* shape = LineShape();
    if (!shape)
        return;
    const TVRMCustomLine2d& axis = shape->GetLine();
    // Read from the shape and not through this object's GetWidth, which in wide mode would ask for
    // the band and enter bandOnce_ again from inside its own call.
    const double drawn = shape->GetWidth();
    double left = drawn / 2.0, right = drawn / 2.0;
    const TVRMMultiPolygon2d& outline = shape->GetOutline();
    TRecordList walls;
    GetRelatedByTypes(WallTypes(), &walls);
    for (const RecordRef& wall : walls) {
        const IQTKLineShape* wallShape = GetDrawObjLineShape(GetRecordDrawObj(wall.get()));
        if (!wallShape || !TVRMPositionFunc2d::IsParallel(wallShape->GetLine(), axis, CVRMParallelEpsilon))
            continue;
        const TVRMMultiPolygon2d& wallOutline = wallShape->GetOutline();
        if (outline.IsEmpty() || wallOutline.IsEmpty() ||
            !TVRMPositionFunc2d::PolysMeet(outline.GetItems(0), wallOutline.GetItems(0), CLen))
            continue;
        // The wall's faces, as signed distances to the right of the ribbon's
        // axis line; a wall drawn the other way has its left face on the right.
        const double d = TVRMPositionFunc2d::SignedDistanceTo(wallShape->GetLine().StartPt(), axis, false);
        // The axis offset runs from a line to its left face. A wall 240 wide with offset 120 whose
        // start is 30 to the right of the axis has faces at -90 and 150 when drawn the same way;
        // drawn the other way they are 150 and -90. Taking the minimum and maximum makes the order
        // irrelevant: left becomes at least 90 and right at least 150. A wall wholly on one side
        // leaves the other side's reach as it was.
        const bool same = TVRMPositionFunc2d::IsSameDirection(wallShape->GetLine(), axis);
        const double leftFace = same ? d - wallShape->GetAxisOffset() : d + wallShape->GetAxisOffset();
        const double rightFace = same ? leftFace + wallShape->GetWidth() : leftFace - wallShape->GetWidth();
        left = std::max(left, -std::min(leftFace, rightFace));
        right = std::max(right, std::max(leftFace, rightFace));
    }
    const double total = left + right;
    // The centre of the covered strip, as an offset to the right of the axis: with left 90 and
    // right 150, total is 240 and the centre lies 120 - 90 = 30 to the right.
    const TVRMCustomLine2d mid = TVRMOffsetFunc2d::Offset(axis, total / 2.0 - left);
    // For left 90 and right 150 the margin is 360 on each side: width 960 = 360 + 240 + 360, and
    // the left edge lies 90 + 360 = 450 from the axis. The band is therefore centred on mid.
    double width = 4.0 * total;
    double axisOffset = left + 1.5 * total;
    // The regular band reaches 2 * total to either side of mid. On an arc whose radius is smaller
    // than that, the inner edge would pass the centre and the offset line would have no valid
    // radius. With total 240 the limit is a radius of 480.
    if (mid.IsArc() && GreaterThan(2.0 * total, mid.Radius(), CLen)) {
        const double radius = mid.Radius();
        width = std::min(total + CArcBandMargin, radius - CArcBandInset);
        axisOffset = std::min(width * 2.0 / 3.0 + left, radius - CArcOffsetInset);
    }
    bandWidth_.store(width);
    bandAxisOffset_.store(axisOffset);
}

double TQTKRibbonOpeningCalcEDO::GetWidth()
{
    // The same object has two widths. Code that needs the band whatever the mode must call
    // GetBandWidth, as the window's cutting solid does.
    return IsWide() ? GetBandWidth() : TQTKHasThicknessInfoLineEntCalcEDO::GetWidth();
}

double TQTKRibbonOpeningCalcEDO::GetAxisOffset()
{
    return IsWide() ? GetBandAxisOffset() : TQTKHasThicknessInfoLineEntCalcEDO::GetAxisOffset();
}

// ---------------------------------------------------------------------------
// Lines and solids of the band

const TVRMCustomLine2d* TQTKRibbonOpeningCalcEDO::GetMidLine()
{
    // While the scope is open, a call from the base class back into GetWidth, GetAxisOffset or the
    // connection lists gets the wide-mode answer. Without it, a line first worked out here would
    // take the drawn width. The other line and polygon getters below follow the same pattern.
    TWideScope wide(*this);
    return TQTKHasThicknessInfoLineEntCalcEDO::GetMidLine();
}

const TVRMCustomLine2d* TQTKRibbonOpeningCalcEDO::GetLeftLine()
{
    TWideScope wide(*this);
    return TQTKHasThicknessInfoLineEntCalcEDO::GetLeftLine();
}

const TVRMCustomLine2d* TQTKRibbonOpeningCalcEDO::GetRightLine()
{
    TWideScope wide(*this);
    return TQTKHasThicknessInfoLineEntCalcEDO::GetRightLine();
}

const TVRMCustomLine2d* TQTKRibbonOpeningCalcEDO::GetExtendedMidLine()
{
    TWideScope wide(*this);
    return TQTKHasThicknessInfoLineEntCalcEDO::GetExtendedMidLine();
}

const TVRMMultiPolygon2d* TQTKRibbonOpeningCalcEDO::GetExtendedPolygon()
{
    TWideScope wide(*this);
    return TQTKHasThicknessInfoLineEntCalcEDO::GetExtendedPolygon();
}

const TVRMMultiPolygon2d* TQTKRibbonOpeningCalcEDO::GetPlanPolygon()
{
    TWideScope wide(*this);
    return TQTKHasThicknessInfoLineEntCalcEDO::GetPlanPolygon();
}

std::unique_ptr<TVRMPolyhedron3d> TQTKRibbonOpeningCalcEDO::BuildSolid()
{
    // The scope covers the band construction as well as the line: GetExtendedMidLine closes its
    // own scope on return, and BuildBandOn would then read the drawn width.
    TWideScope wide(*this);
    return BuildBandOn(*GetExtendedMidLine());
}

// Built at the first request and then kept; nothing in this class resets it, so trimming and
// ClearQtyItems leave these lines alone. The reference and the pointers handed out by the
// GetCalc...Line methods stay good because ownLines_ keeps the structure alive. The first request
// must not come from inside a wide scope of this segment, or band lines would be kept.
const TQTKRibbonOpeningCalcEDO::TOwnLines& TQTKRibbonOpeningCalcEDO::OwnLines()
{
    if (const std::shared_ptr<TOwnLines> lines = Kept(ownLines_))
        return *lines;
    // Outside wide mode the calculator reads the drawn width and offset.
    auto lines = std::make_shared<TOwnLines>();
    Ref<IQTKConnectedEdoIDInfo> info;
    TQTKActualMiddleCalculator(MakeArgs(false, false)).Calculate(lines->mid, lines->left, lines->right, info);
    return *KeepOnce(ownLines_, [&] { return lines; });
}

const TVRMCustomLine2d* TQTKRibbonOpeningCalcEDO::GetCalcMidLine()
{
    return &OwnLines().mid;
}

const TVRMCustomLine2d* TQTKRibbonOpeningCalcEDO::GetCalcLeftLine()
{
    return &OwnLines().left;
}

const TVRMCustomLine2d* TQTKRibbonOpeningCalcEDO::GetCalcRightLine()
{
    return &OwnLines().right;
}

void TQTKRibbonOpeningCalcEDO::TrimLinesAtPoint(bool atStart, const TVRMPoint2d& point)
{
    const auto trim = [&](const TVRMCustomLine2d& line) {
        const double at = line.LengthAtPoint(TVRMPositionFunc2d::ClosestPointTo(point, line, true));
        return atStart ? TVRMPositionFunc2d::SubSeg(line, at, line.Length(), false)
                       : TVRMPositionFunc2d::SubSeg(line, 0.0, at, false);
    };
    // All three are computed before any is replaced, so each cut starts from the lines as they
    // were.
    TVRMCustomLine2d mid = trim(*GetMidLine());
    TVRMCustomLine2d left = trim(*GetLeftLine());
    TVRMCustomLine2d right = trim(*GetRightLine());
    {
        TWideScope wide(*this);
        ReplaceLines(std::move(mid), std::move(left), std::move(right));
    }
    // GetCutSolid hands out a bare pointer, so the old solid is moved aside instead of deleted: a
    // caller may still be using it. The list is not emptied before the object itself goes. Doing
    // this after the lines are replaced lets the next request build from the new ones.
    std::lock_guard guard(DataLock());
    if (cutSolid_)
        retiredCutSolids_.push_back(std::move(cutSolid_));
}

// Ribbon segments of the same ribbon meeting this one at that end; in wide
// mode also the walls parallel to such a segment that meet it at the same
// node, so that the band turns the corner with the walls.
TQTKLineEdoInfoArray TQTKRibbonOpeningCalcEDO::CalcConnectedLineEdoInfos(bool atStart)
{
    TQTKLineEdoInfoArray result;
    TRecordList segments;
    if (!GetRelatedByTypes(GetConnectElementTypes(), &segments))
        return result;
    // Being related and of the right type is not enough, since two ribbons can touch. Only
    // segments whose chain leads to the same root id are taken; without a root nothing is.
    const RecordRef root = GetRibbonRootRecord(GetRecord());
    const bool wide = IsWide();
    for (const RecordRef& segment : segments) {
        const RecordRef segmentRoot = GetRibbonRootRecord(segment.get());
        if (!root || !segmentRoot || segmentRoot->GetID() != root->GetID())
            continue;
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(segment, false);
        IQTKLineEdoInfo* info = LineInfoOf(edo);
        bool endMeets = false, startMeets = false;
        if (!info || !IsIntersect(this, atStart, info, endMeets, startMeets))
            continue;
        result.emplace_back(info);
        // Outside wide mode the list holds ribbon segments only.
        if (!wide)
            continue;
        TRecordList walls;
        edo->GetRelatedByTypes(WallTypes(), &walls);
        for (const RecordRef& wall : walls) {
            const Ref<IQTKCalculatorEDO> wallEdo = GetCalcEDO(wall, false);
            IQTKLineEdoInfo* wallInfo = LineInfoOf(wallEdo);
            // The wall is compared with the neighbour's line, not with this segment's: at a corner
            // it is the wall of the next leg that is wanted.
            if (!wallInfo || !TVRMPositionFunc2d::IsParallel(wallInfo->GetLine(), info->GetLine(), CVRMParallelEpsilon))
                continue;
            // The wall must meet the neighbour at the end that touches this segment. If both of
            // the neighbour's ends touch it, the start decides. One wall can be related to several
            // segments, hence the test for duplicates.
            if ((startMeets && IsIntersect(info, true, wallInfo)) ||
                (!startMeets && endMeets && IsIntersect(info, false, wallInfo)))
                if (!Contains(result, wallInfo))
                    result.emplace_back(wallInfo);
        }
    }
    return result;
}

TQTKLineEdoInfoArray TQTKRibbonOpeningCalcEDO::GetStartLineEdoInfos()
{
    return CalcConnectedLineEdoInfos(true);
}

TQTKLineEdoInfoArray TQTKRibbonOpeningCalcEDO::GetEndLineEdoInfos()
{
    return CalcConnectedLineEdoInfos(false);
}

// The same list as GetStartLineEdoInfos: in wide mode it includes the walls too, although they are
// of another element type.
TQTKLineEdoInfoArray TQTKRibbonOpeningCalcEDO::GetStartSameKindLineEdoInfos()
{
    return CalcConnectedLineEdoInfos(true);
}

TQTKLineEdoInfoArray TQTKRibbonOpeningCalcEDO::GetEndSameKindLineEdoInfos()
{
    return CalcConnectedLineEdoInfos(false);
}

// ---------------------------------------------------------------------------
// Walls met at the ends

void TQTKRibbonOpeningCalcEDO::DropConnections()
{
    std::lock_guard guard(DataLock());
    connections_ = TConnections{};
}

bool TQTKRibbonOpeningCalcEDO::IsConnected(IRDXRecord* record, bool atStart)
{
    const Ref<IQTKCalculatorEDO> edo = record ? GetCalcEDO(record, false) : nullptr;
    IQTKLineEdoInfo* info = LineInfoOf(edo);
    if (!info)
        return false;
    {
        // The search below runs without the lock, so several threads may do it at once; the first
        // to store its lists wins and the others answer from those. Both ends are searched
        // together, which lets one flag vouch for both lists.
        std::lock_guard guard(DataLock());
        if (connections_.computed)
            return Contains(atStart ? connections_.atStart : connections_.atEnd, info);
    }
    // Declared before the second guard and so destroyed after it: lists that lost the race are
    // released once the lock is free.
    TConnections found;
    found.atStart = GetOverlappingLineEdoInfos(this, WallTypes(), true);
    found.atEnd = GetOverlappingLineEdoInfos(this, WallTypes(), false);
    found.computed = true;
    std::lock_guard guard(DataLock());
    if (!connections_.computed)
        connections_ = std::move(found);
    return Contains(atStart ? connections_.atStart : connections_.atEnd, info);
}

bool TQTKRibbonOpeningCalcEDO::IsConnectedAtStart(IRDXRecord* record)
{
    return IsConnected(record, true);
}

bool TQTKRibbonOpeningCalcEDO::IsConnectedAtEnd(IRDXRecord* record)
{
    return IsConnected(record, false);
}

// ---------------------------------------------------------------------------
// Calculators

Ref<IQTKRibbonWidthCalculator> TQTKRibbonOpeningCalcEDO::GetWidthCalculator()
{
    // The mutex is recursive because GetHeightCalculator calls this method while holding it.
    std::lock_guard guard(calcLock_);
    if (!widthCalc_)
        widthCalc_ = MakeRef<TQTKRibbonWidthCalculator>(GetRecord(), 1.0, true, true);
    return widthCalc_;
}

Ref<IQTKRibbonWidthCalculator> TQTKRibbonOpeningCalcEDO::GetBottomWidthCalculator()
{
    std::lock_guard guard(calcLock_);
    if (!bottomWidthCalc_) {
        const IQTKLineShape* shape = LineShape();
        // The end elevation goes in before the start elevation. Without a shape the rate falls
        // back to 1.0, the value the plain width calculator uses.
        const double rate = shape ? TQTKRibbonWidthCalculator::GetSlopeRate(
                                        shape->GetLine(), shape->GetEndPtBottomElev(), shape->GetStartPtBottomElev())
                                  : 1.0;
        bottomWidthCalc_ = MakeRef<TQTKRibbonWidthCalculator>(GetRecord(), rate, true, false);
    }
    return bottomWidthCalc_;
}

Ref<IQTKRibbonWidthCalculator> TQTKRibbonOpeningCalcEDO::GetTopWidthCalculator()
{
    std::lock_guard guard(calcLock_);
    if (!topWidthCalc_) {
        const IQTKLineShape* shape = LineShape();
        const double rate = shape ? TQTKRibbonWidthCalculator::GetSlopeRate(shape->GetLine(), shape->GetEndPtTopElev(),
                                                                            shape->GetStartPtTopElev())
                                  : 1.0;
        topWidthCalc_ = MakeRef<TQTKRibbonWidthCalculator>(GetRecord(), rate, false, false);
    }
    return topWidthCalc_;
}

// The end heights less the beams running along the ribbon and the slabs
// over it, each when it covers half the axis line or more.
Ref<IQTKRibbonHeightCalculator> TQTKRibbonOpeningCalcEDO::GetHeightCalculator()
{
    std::lock_guard guard(calcLock_);
    if (heightCalc_)
        return heightCalc_;
    const Ref<IQTKRibbonWidthCalculator> width = GetWidthCalculator();
    auto height = MakeRef<TQTKRibbonHeightCalculator>(width.get());
    const IQTKLineShape* shape = LineShape();
    TRecordList covers;
    if (shape && GetRelatedByTypes(MakeElementTypeSet({15, 17, 18, 19, 20}), &covers)) {
        const TVRMCustomLine2d& axis = shape->GetLine();
        const double length = axis.Length();
        for (const RecordRef& cover : covers) {
            const IQTKElementDrawObj* drawObj = GetRecordDrawObj(cover.get());
            if (!drawObj || !drawObj->GetShape())
                continue;
            const int type = drawObj->GetElementTypeID();
            // Of the types asked for, 15, 17 and 18 must run parallel to the axis; 19 and 20 skip
            // this test and are judged by coverage alone.
            if (type <= 18) {
                const IQTKLineShape* beam = GetDrawObjLineShape(drawObj);
                if (!beam || !TVRMPositionFunc2d::IsParallel(beam->GetLine(), axis, CVRMParallelEpsilon))
                    continue;
            }
            // Measured anew for each cover, so lengths do not add up: on an axis of 6000 a slab
            // over 3000 is deducted, while two slabs over 2500 each are both left out, although
            // together they cover more than half.
            TQTKLinearCalc2d along(axis, false);
            along.Append(ShapeOf(drawObj).GetOutline(), 1, nullptr, false, CLen);
            if (LessThan(along.GetLengthFor(1), length / 2.0, CLen))
                continue;
            if (const Ref<IQTKCalculatorEDO> coverEdo = GetCalcEDO(cover, true))
                if (const Ref<IQTKPolyhedron3dIntf> solid = coverEdo->GetOriginalPolyhedronIntf())
                    height->DeductSolid(solid->GetPolyhedron(), cover.get());
        }
    }
    // Stored only when all deductions are in, so an exception on the way leaves no half-finished
    // calculator behind.
    heightCalc_ = height;
    return heightCalc_;
}

// ---------------------------------------------------------------------------
// Opening

std::unique_ptr<TVRMPolyhedron3d> TQTKRibbonOpeningCalcEDO::BuildCutSolid()
{
    // A copy, because the window version goes on to cut pieces out of it and the segment's own
    // solid must stay whole.
    return GetOriginalPolyhedronIntf()->GetPolyhedron()->Clone();
}

const TVRMPolyhedron3d* TQTKRibbonOpeningCalcEDO::GetCutSolid()
{
    {
        std::lock_guard guard(DataLock());
        if (cutSolid_)
            return cutSolid_.get();
    }
    // Built without the lock, since building calls back into methods of this object. Two threads
    // may both build; the first result is kept and the other is freed after the guard, being
    // declared before it.
    std::unique_ptr<TVRMPolyhedron3d> solid = BuildCutSolid();
    std::lock_guard guard(DataLock());
    if (!cutSolid_)
        cutSolid_ = std::move(solid);
    return cutSolid_.get();
}

std::unique_ptr<TVRMPolyhedron3d> TQTKRibbonWinCalcEDO::BuildCutSolid()
{
    std::unique_ptr<TVRMPolyhedron3d> solid = TQTKRibbonOpeningCalcEDO::BuildCutSolid();
    // Half the frame width on all four sides, the bottom and top too.
    const double frame = PropFloat("FillingWidth") / 2.0;
    const IQTKLineShape* shape = LineShape();
    // With no "FillingWidth" the property reads 0 and the window cuts with its whole solid, like
    // an opening.
    if (IsZero(frame, CLen) || !shape || !solid->HasFaces())
        return solid;
    // The strips must be as wide as the solid. GetWidth would give the drawn width here and leave
    // uncut slabs on both sides; an axis offset of width / 2 centres each strip on its line.
    const double width = GetBandWidth();
    const TVRMCustomLine2d mid = *GetMidLine();
    const TVRMBox3d box = solid->GetBox();
    const auto subtract = [&](const TVRMCustomLine2d& line, double sb, double st, double eb, double et) {
        const auto strip = TVRMPolyhedron3d::CreateBand(line, width, width / 2.0, sb, st, eb, et);
        TVRMNewPolyBooleanOperator::BooleanOperate(*solid, *strip, CVRMBoolSubtract);
    };
    const double length = mid.Length();
    // An end joined to another segment has no frame post, so the cut runs on into the neighbour.
    // With "FillingWidth" 100 and a middle line of 3000, free ends lose 0 to 50 and 2950 to 3000.
    // The box heights make the strip cover the whole height even when bottom or top slopes.
    if (IsStartUnconnected())
        subtract(TVRMPositionFunc2d::SubSeg(mid, 0.0, frame, false), box.min.z, box.max.z, box.min.z, box.max.z);
    if (IsEndUnconnected())
        subtract(TVRMPositionFunc2d::SubSeg(mid, length - frame, length, false), box.min.z, box.max.z, box.min.z,
                 box.max.z);
    // The solid stands on the extended line, so the bottom and top strips must run as far, or
    // slivers would remain at the joints. Elevations are read at the extended ends to follow a
    // slope: a level window from 900 to 2400 with frame 50 cuts from 950 to 2350.
    const TVRMCustomLine2d ext = *GetExtendedMidLine();
    const double sb = shape->GetBottomElevAt(ext.StartPt()), eb = shape->GetBottomElevAt(ext.EndPt());
    const double st = shape->GetTopElevAt(ext.StartPt()), et = shape->GetTopElevAt(ext.EndPt());
    subtract(ext, sb, sb + frame, eb, eb + frame);
    subtract(ext, st - frame, st, et - frame, et);
    return solid;
}

// The quadrilateral under the middle line between the bottom and the top at
// its ends. On a wall it stands on the wall's middle line: from where the
// segment's start lies on it when both run the same way, else mirrored and
// from where its end lies.
Ref<IQTKSectionPoly> TQTKRibbonOpeningCalcEDO::GetSectionPolyOnWall(IRDXRecord* wall)
{
    const TVRMCustomLine2d mid = *GetMidLine();
    std::optional<TVRMCustomLine2d> wallLine;
    if (wall) {
        const TVRMCustomLine2d* found = GetLineEntAxisLine(wall);
        if (!found)
            RaiseShapeLacking(GetRecordDrawObj(wall), "middle line");
        wallLine = *found;
    }
    const IQTKLineShape* shape = LineShape();
    if (!shape)
        RaiseShapeLacking(GetElementDrawObj(), "line shape");
    const double length = mid.Length();
    // Heights in the ring are relative to the bottom at the segment's start. They become
    // elevations only when the ring is moved by z0 on a wall.
    const double z0 = shape->GetBottomElevAt(mid.StartPt());
    TVRMPolygon2d ring(std::vector<TVRMPoint2d>{{0.0, 0.0},
                                                {length, shape->GetBottomElevAt(mid.EndPt()) - z0},
                                                {length, shape->GetTopElevAt(mid.EndPt()) - z0},
                                                {0.0, shape->GetTopElevAt(mid.StartPt()) - z0}});
    if (wallLine) {
        const TVRMPoint2d wallStart = wallLine->StartPt();
        // The tangent is taken where the segment comes nearest to the wall's start, so that on
        // arcs directions at matching places are compared.
        const TVRMVector2d tangent = mid.TangentAt(TVRMPositionFunc2d::ClosestPointTo(wallStart, mid, false));
        const bool same = wallLine->StartDirection().InnerProduct(tangent) > 0.0;
        TVRMPoint2d anchor = mid.StartPt();
        if (!same) {
            // Example: a segment 2000 long with its bottom at 900 and its top at 2400 runs against
            // a wall, from 3000 back to 1000 along it. The ring is mirrored about x = 1000, and
            // the anchor is the segment's end, at 1000. After the move it spans 1000 to 3000 and
            // 900 to 2400, with its start side at 3000.
            TVRMMirrorFunc2d::Mirror(ring, TVRMCustomLine2d({length / 2.0, 0.0}, {length / 2.0, 1.0}));
            anchor = mid.EndPt();
        }
        ring.Move({wallLine->LengthAtPoint(TVRMPositionFunc2d::ClosestPointTo(anchor, *wallLine, false)), z0});
    }
    // Mirroring reverses the winding, so the ring is brought back to counter-clockwise for both
    // directions.
    if (ring.IsClockwise())
        ring.Reverse();
    auto polygon = TVRMMultiPolygon2d::Create();
    polygon->Add(std::move(ring));
    Ref<IQTKSectionPoly> result(new TQTKSectionPoly(std::move(polygon)));
    Ref<IQTKSectionPoly> dropped;
    {
        // The previous outline is only swapped out under the lock and released after it. The
        // caller gets its own result, which another thread's call cannot replace.
        TVRMLockGuard guard(*sectionLock_);
        dropped = std::exchange(section_, result);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Relation solid

std::unique_ptr<TVRMPolyhedron3d> TQTKRibbonOpeningCalcEDO::BuildRelationPolyhedron()
{
    IRDXRecord* own = GetRecord();
    const RecordRef root = GetRibbonRootRecord(own);
    // Segments other than the root copy the root's solid, so the union is worked out in one place.
    // If the root has none, the answer is an empty solid, not null.
    if (root && own && root->GetID() != own->GetID()) {
        const Ref<IQTKCalculatorEDO> rootEdo = GetCalcEDO(root, false);
        const Ref<IQTKPolyhedron3dIntf> solid = rootEdo ? rootEdo->GetRelationPolyhedronIntf() : nullptr;
        return solid ? solid->GetPolyhedron()->Clone() : std::make_unique<TVRMPolyhedron3d>();
    }
    std::unique_ptr<TVRMPolyhedron3d> result;
    for (RecordRef segment = root; segment; segment = GetSameTypeChildRecord(segment.get())) {
        const IQTKLineShape* shape = GetDrawObjLineShape(GetRecordDrawObj(segment.get()));
        // A segment without a line shape ends the chain: the segments after it are left out as
        // well.
        if (!shape)
            break;
        const double w = shape->GetWidth();
        // A segment 100 wide with axis offset 50 becomes 120 wide with offset 60, gaining 10 on
        // each side. One of 200 keeps its width and offset.
        const double widened = std::max(CMinRelationWidth, w);
        auto band = TVRMPolyhedron3d::CreateBand(
            shape->GetLine(), widened, shape->GetAxisOffset() + (widened - w) / 2.0, shape->GetStartPtBottomElev(),
            shape->GetStartPtTopElev(), shape->GetEndPtBottomElev(), shape->GetEndPtTopElev());
        if (!result)
            result = std::move(band);
        else
            TVRMNewPolyBooleanOperator::BooleanOperate(*result, *band, CVRMBoolUnion);
    }
    return result ? std::move(result) : std::make_unique<TVRMPolyhedron3d>();
}

// ---------------------------------------------------------------------------
// Lifecycle

void TQTKRibbonOpeningCalcEDO::Prepare(IRDXRecord* record)
{
    // Takes effect at the first preparation only, while the end connections are searched again
    // after each one, since neighbours may have changed.
    std::call_once(bandOnce_, [this] { CalcRibbonWidths(); });
    DropConnections();
    TQTKHasThicknessInfoLineEntCalcEDO::Prepare(record);
}

void TQTKRibbonOpeningCalcEDO::ClearQtyItems()
{
    TQTKHasThicknessInfoLineEntCalcEDO::ClearQtyItems();
    {
        // Without wide mode the lines and solid would be rebuilt at the drawn width and no longer
        // reach through the walls. The calculators are kept here; only the cache methods drop
        // them.
        TWideScope wide(*this);
        RecalcLinesAndSolid();
    }
    std::lock_guard guard(DataLock());
    if (cutSolid_)
        retiredCutSolids_.push_back(std::move(cutSolid_));
}

void TQTKRibbonOpeningCalcEDO::ClearCalcCache()
{
    TQTKHasThicknessInfoLineEntCalcEDO::ClearCalcCache();
    DropCalculators();
}

void TQTKRibbonOpeningCalcEDO::FreeCalcCache()
{
    TQTKHasThicknessInfoLineEntCalcEDO::FreeCalcCache();
    DropCalculators();
}

void TQTKRibbonOpeningCalcEDO::DropCalculators()
{
    // Released outside the lock: a calculator may hold the last reference to
    // a neighbour segment.
    Ref<IQTKRibbonWidthCalculator> width, bottom, top;
    // Declared last and so released first: the height calculator was built on the width
    // calculator.
    Ref<IQTKRibbonHeightCalculator> height;
    {
        std::lock_guard guard(calcLock_);
        width = std::exchange(widthCalc_, nullptr);
        bottom = std::exchange(bottomWidthCalc_, nullptr);
        top = std::exchange(topWidthCalc_, nullptr);
        height = std::exchange(heightCalc_, nullptr);
    }
    DropConnections();
}

// ---------------------------------------------------------------------------
// Details

// The length details of the width calculator become faces h high over their
// pieces: the ribbon's own as an original-quantity face, each deduction as
// the deducting element's face with its solid. Areas from each detail's length.
void TQTKRibbonOpeningCalcEDO::FillFillingAreaDetails(double height)
{
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    if (!container)
        return;
    if (container->GetCount() == 0)
        GetWidthCalculator();
    const IQTKLineShape* shape = LineShape();
    IRDXRecord* own = GetRecord();
    // The new details are gathered apart because the loop still reads the old ones, including
    // their records, from the container. It is cleared only when every face is ready.
    std::vector<std::unique_ptr<TQTKDeductDetail>> faces;
    for (int i = 0; i < container->GetCount(); ++i) {
        const auto* length = FastCast<const TQTKLine2dDeductDetail>(container->GetItems(i));
        QTK_ASSERT_MSG(length != nullptr, "a ribbon's filling areas are made from length details only");
        auto shell = std::make_unique<TVRMPolyhedronShell3d>();
        for (const TVRMCustomLine2d& piece : length->GetSegments().Items()) {
            // Each end of a piece takes its own bottom elevation, so the face follows a sloping
            // sill at constant height. Without a shape it stands at elevation 0.
            const double sb = shape ? shape->GetBottomElevAt(piece.StartPt()) : 0.0;
            const double eb = shape ? shape->GetBottomElevAt(piece.EndPt()) : 0.0;
            shell->AddFace(piece, true, sb, sb + height, eb, eb + height);
        }
        // A piece of 3000 under a height of 1500 gives 4.5 square metres.
        const std::string text = MM2ToM2(length->GetLength() * height);
        const RecordRef& source = length->GetRecord();
        // A detail counts as the ribbon's own if it is flagged as original or its record has the
        // segment's id. The others also carry the deducting element's solid, when it has one.
        const bool isOwn = length->GetIsOriginalQty() || (source && own && source->GetID() == own->GetID());
        std::unique_ptr<TVRMPolyhedron3d> deducting;
        if (!isOwn && source)
            if (const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(source, true))
                if (const Ref<IQTKPolyhedron3dIntf> solid = edo->GetOriginalPolyhedronIntf())
                    deducting = solid->GetPolyhedron()->Clone();
        auto detail = std::make_unique<TQTKShellDeductDetail>(source, length->GetQtyCode(), length->GetQtyDesc(),
                                                              std::move(shell), std::move(deducting), text);
        detail->SetIsOriginalQty(isOwn);
        faces.push_back(std::move(detail));
    }
    container->Clear();
    for (auto& detail : faces)
        container->Add(std::move(detail));
}

// By quantity id: 230, 391 the uncovered end heights (average) as a face
// over the middle line; 231, 392 the filling areas at that height, 232 at
// that height less "FillingHeight"; 233-235, 393-395 the solid; 236, 396 the
// face over the middle line from bottom to top; 613, 618 (615, 620 and 617,
// 621) the lengths of the width (top, bottom) calculator.
void TQTKRibbonOpeningCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    TQTKHasThicknessInfoLineEntCalcEDO::FillDeductDetail(qtyRecord);
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    if (!GIsDetailMode || !container || !qtyRecord)
        return;
    IRDXRecord* own = GetRecord();
    const IQTKLineShape* shape = LineShape();
    const TVRMCustomLine2d mid = *GetMidLine();
    const TQTKCurrentQty qty = CurrentQtyOf(own);
    const auto endHeights = [this](double& h1, double& h2) {
        const Ref<IQTKRibbonHeightCalculator> height = GetHeightCalculator();
        h1 = height->GetFirstEndNullLength();
        h2 = height->GetSecondEndNullLength();
    };
    const auto addShell = [&](std::unique_ptr<TVRMPolyhedronShell3d> shell, std::string text) {
        auto detail = std::make_unique<TQTKShellDeductDetail>(RecordRef(own), qty.code, qty.desc, std::move(shell),
                                                              nullptr, std::move(text));
        detail->SetIsOriginalQty(true);
        container->Add(std::move(detail));
    };
    const double sb = shape ? shape->GetBottomElevAt(mid.StartPt()) : 0.0;
    const double eb = shape ? shape->GetBottomElevAt(mid.EndPt()) : 0.0;
    switch (qtyRecord->GetID()) {
        case 230:
        case 391: {
            double h1 = 0.0, h2 = 0.0;
            endHeights(h1, h2);
            // Cleared after the heights are fetched, because building the calculators may itself
            // add length details. The filling area cases below do not clear:
            // FillFillingAreaDetails turns those length details into faces.
            container->Clear();
            auto shell = std::make_unique<TVRMPolyhedronShell3d>();
            shell->AddFace(mid, true, sb, sb + h1, eb, eb + h2);
            // End heights of 2400 and 2600 give 2.5 metres, the average; the face itself keeps
            // both heights.
            addShell(std::move(shell), MMToM((h1 + h2) / 2.0));
            break;
        }
        case 231:
        case 392:
        case 232: {
            double h1 = 0.0, h2 = 0.0;
            endHeights(h1, h2);
            double h = (h1 + h2) / 2.0;
            // With the same heights and a "FillingHeight" of 500, 232 works with 2000 where 231
            // uses 2500. An absent property reads 0 and makes the two equal.
            if (qtyRecord->GetID() == 232)
                h -= PropFloat("FillingHeight");
            FillFillingAreaDetails(h);
            break;
        }
        case 233:
        case 234:
        case 235:
        case 393:
        case 394:
        case 395: {
            container->Clear();
            auto detail = std::make_unique<TQTKSolidDeductDetail>(RecordRef(own), qty.code, qty.desc,
                                                                  GetOriginalPolyhedronIntf()->GetPolyhedron()->Clone(),
                                                                  nullptr, MM3ToM3(GetOriginalQty()));
            detail->SetIsOriginalQty(true);
            container->Add(std::move(detail));
            break;
        }
        case 236:
        case 396: {
            container->Clear();
            auto shell = std::make_unique<TVRMPolyhedronShell3d>();
            const double st = shape ? shape->GetTopElevAt(mid.StartPt()) : 0.0;
            const double et = shape ? shape->GetTopElevAt(mid.EndPt()) : 0.0;
            shell->AddFace(mid, true, sb, st, eb, et);
            // Taken from the face itself, so sloping edges and differing end heights are accounted
            // for.
            const double area = shell->GetArea();
            addShell(std::move(shell), MM2ToM2(area));
            break;
        }
        case 613:
        case 618:
            // The calculator is asked for because of the details that building it leaves in the
            // container, not for its return value. Details already there are kept.
            if (container->GetCount() == 0)
                GetWidthCalculator();
            break;
        case 615:
        case 620:
            if (container->GetCount() == 0)
                GetTopWidthCalculator();
            break;
        case 617:
        case 621:
            if (container->GetCount() == 0)
                GetBottomWidthCalculator();
            break;
        default:
            break;
    }
}
