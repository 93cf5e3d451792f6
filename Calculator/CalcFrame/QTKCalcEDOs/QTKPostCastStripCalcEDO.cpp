/*
 * Works out the line, the solid and the quantity calculators of a strip that cuts through
 * cast-concrete hosts. The drawn axis is run on at its free ends to the hosts' edges and cached;
 * the solid is a band round the mid line, as deep as the hosts it crosses. Side areas are then cut
 * from the faces of that solid, one calculator per host kind. Line and side-area calculators are
 * built on first request and kept in slots, while the volume and formboard lists are sized and
 * filled by their callers. The caches are read and swapped under the data lock, but the line is
 * built outside it, because building it leads to neighbours that may ask back.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKPostCastStripCalcEDO.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Used for plan intersections as well as for elevations, so a host that overlaps the strip by less
// than about 0.001 counts as merely touching it.
constexpr double CLengthTol = 0.0010123456789;
// The strip's own element type: strips connect with this type and never serve each other as hosts
// when the line is extended.
constexpr int CPostCastStripType = 63;
// How far a side line is run on to find a host's edges.
constexpr double CFarReach = 1e7;

// The cast hosts a strip cuts through (its solid reaches through their
// height): the host kinds of its side areas.
constexpr const std::array<int, 10>& CPostCastStripSubtractTypeSet = CPostCastStripHostTypes;

RecordRef OwnRecord(const IQTKCalculatorEDO& edo)
{
    return RecordRef(edo.GetElementDrawObj()->GetRecord());
}

// The reach of a side line into a host's outline: the nearest edge crossing
// before the start (0 without one) and after the end (the length without one),
// measured along the axis.
void SideReach(const TVRMCustomLine2d& side, const TVRMCustomLine2d& axis, const TVRMMultiPolygon2d& outline,
               double& startReach, double& endReach)
{
    // Positions are measured along the axis even though the crossings lie on a side line, so that
    // the results for both sides can be compared. With a length of 6000 and crossings at -800,
    // -300, 2500 and 6400, the reach is -300 to 6400; the crossing at 2500 lies within the strip
    // and is ignored.
    const double length = axis.Length();
    startReach = 0.0;
    endReach = length;
    // Run on both ways, because the edges looked for lie beyond the ends of the side line itself.
    const TVRMCustomLine2d far = TVRMPositionFunc2d::SubSeg(side, -CFarReach, side.Length() + CFarReach);
    std::vector<TVRMPoint2d> points;
    TVRMIntersectFunc2d::Intersect(far, outline, points, CLengthTol);
    // The infinities stand for "no crossing found"; the finite tests below then leave 0 and the
    // length in place.
    double before = -std::numeric_limits<double>::infinity();
    double after = std::numeric_limits<double>::infinity();
    for (const TVRMPoint2d& p : points) {
        const double at = axis.LengthAtPoint(p);
        // A crossing within the tolerance of an end falls in neither branch, so a strip that
        // already ends on a host's edge is not moved.
        if (LessThan(at, 0.0, CLengthTol))
            before = std::max(before, at);
        else if (GreaterThan(at, length, CLengthTol))
            after = std::min(after, at);
    }
    if (std::isfinite(before))
        startReach = before;
    if (std::isfinite(after))
        endReach = after;
}

// Asked for the axis and both side lines, so a host that is met by only one side of the strip
// still counts.
bool Meets(const TVRMCustomLine2d& line, const TVRMMultiPolygon2d& outline)
{
    const int position = TVRMPositionFunc2d::LineMultiPolyPosition(line, outline, CLengthTol);
    return position >= 2 && position <= 5;
}

}  // namespace

TQTKPostCastStripCalcEDO::~TQTKPostCastStripCalcEDO() = default;

// Hosts are not listed here: they are found through the related elements and by box search
// instead.
TQTKElementTypeSet TQTKPostCastStripCalcEDO::GetConnectElementTypes()
{
    return MakeElementTypeSet({CPostCastStripType});
}

double TQTKPostCastStripCalcEDO::GetWidth()
{
    return EdoPropValueFloat(GetElementDrawObj()->GetPropValues(), "Width");
}

// Walks from the element's record to the project row and on to the settings of the matching rule
// set. Where a link is missing, null is passed on and 0 is the default, and a setting of 0 leaves
// the line at the drawn axis.
int TQTKPostCastStripCalcEDO::GetAutoExtendLength()
{
    const IRDXRecord* record = GetElementDrawObj()->GetRecord();
    const IRDXTable* table = record ? record->GetTable() : nullptr;
    const IRDXDatabase* business = table ? table->GetDatabase() : nullptr;
    const IRDXTable* project = FindTableNear(business, "ProjInfo");
    // Without a stored mode the default 0 selects the norm's rule set.
    const int bidMode = FieldValueInteger(project ? project->GetRow(0) : nullptr, "BidMode", 0);
    // A bill-of-quantities bid measures by its own rule set, any other by the norm's.
    const char* const ruleSetName = bidMode == 1 ? "BQCalcRule" : "NormCalcRule";
    const IRDXModel* model = business ? business->GetModel() : nullptr;
    const IRDXDatabase* ruleSet = model ? model->GetDatabaseByName(ruleSetName) : nullptr;
    const IRDXTable* settings = ruleSet ? ruleSet->GetTable("QTKFDCalcSettings") : nullptr;
    return FieldValueInteger(settings ? settings->GetRow(0) : nullptr, "PostCastStripAutoExtendLength", 0);
}

// Returns the extended line, built at the first request. If strip A asks for B's line while
// building its own and B asks for A's, B gets A's bare axis, which ends the recursion.
TVRMCustomLine2d TQTKPostCastStripCalcEDO::GetLine()
{
    {
        // The lock covers only the lookup and is released before building, since the build calls
        // into neighbours that can come back to this object.
        std::lock_guard guard(DataLock());
        if (calcLine_)
            return *calcLine_;
    }
    // Finding the free ends asks for the neighbours' lines, and theirs for
    // this one's: a line asked for while it is being made is the axis.
    thread_local std::vector<const TQTKPostCastStripCalcEDO*> building;
    // The list belongs to the thread, so it detects only re-entry. A second thread asking at the
    // same time builds the line for itself.
    if (std::find(building.begin(), building.end(), this) != building.end())
        return TQTKHasThicknessInfoLineEntCalcEDO::GetLine();
    building.push_back(this);
    TVRMCustomLine2d line;
    try {
        line = BuildCalcLine();
    } catch (...) {
        // A refused neighbour makes the build throw. If the entry stayed in the list, later calls
        // on this thread would quietly get the bare axis instead of the failure.
        building.pop_back();
        throw;
    }
    building.pop_back();
    std::lock_guard guard(DataLock());
    // Another thread may have stored its line meanwhile; the first one stored is kept, so callers
    // agree on one line.
    if (!calcLine_)
        calcLine_ = line;
    return *calcLine_;
}

// Extends the axis at free ends only. Take a length of 6000 and a setting of 500: a beam edge at
// -300 moves the start to -300, while a slab edge at 6700 lies beyond 6500 and leaves the end at
// 6000. Hosts drawn as lines are followed to their edge however far it is, since the setting
// limits face hosts alone.
TVRMCustomLine2d TQTKPostCastStripCalcEDO::BuildCalcLine()
{
    const TVRMCustomLine2d axis = TQTKHasThicknessInfoLineEntCalcEDO::GetLine();
    const double reach = GetAutoExtendLength();
    // A setting below 1 switches the extension off before any neighbour is examined.
    if (LessThan(reach, 1.0, CLengthTol))
        return axis;
    const double length = axis.Length();
    const double width = GetWidth();
    const TVRMCustomLine2d left = TVRMOffsetFunc2d::Offset(axis, -width / 2);
    const TVRMCustomLine2d right = TVRMOffsetFunc2d::Offset(axis, width / 2);
    // An end joined to another element keeps its drawn position. When both ends are joined the
    // loop below does not run and the axis comes back at its own length.
    const bool startFree = GetStartLineEdoInfos().empty();
    const bool endFree = GetEndLineEdoInfos().empty();
    // Reaches into hosts drawn as lines (beams, walls) and as faces (slabs, foundations).
    double lineStart = 0.0, lineEnd = length, faceStart = 0.0, faceEnd = length;
    const int floor = GetElementDrawObj()->GetFloorID();
    for (int i = 0; i < GetRelatedCount() && (startFree || endFree); ++i) {
        const RecordRef record = GetRelated(i);
        const IQTKElementDrawObj* host = GetRecordDrawObj(record.get());
        // Storeys differ only when both ids are set. An id of 0 passes here and is dealt with
        // further down, once the host is known to matter.
        const bool otherStorey = host && floor != 0 && host->GetFloorID() != 0 && host->GetFloorID() != floor;
        if (!host || host->GetElementTypeID() == CPostCastStripType)
            continue;
        // A refused neighbour, whose outline is not known, fails the line, naming it.
        RaiseIfRefused(host);
        // Every neighbour's material is read first (a refused one fails the line here), unnamed: one
        // without "Material" is named with its kind's default only where that decides, on a host the
        // strip meets, where it is asked again.
        IsCastConcreteElement(host, false);
        // This skip follows the two checks above on purpose of order: a refused neighbour stops
        // the line even when it stands on another storey or has no shape.
        if (otherStorey || !host->GetShape())
            continue;
        const TVRMMultiPolygon2d& outline = host->GetShape()->GetOutline();
        if (outline.IsEmpty() || !(Meets(axis, outline) || Meets(left, outline) || Meets(right, outline)) ||
            !IsCastConcreteElement(host))
            continue;
        // Either without a storey (both among them): whether they share one is not known.
        RequireStoreyID(GetElementDrawObj());
        RequireStoreyID(host);
        // The kind of shape decides which pair of reaches the host feeds, and so whether the limit
        // after the loop applies to it.
        const bool lineHost = FastCast<const IQTKLineShape>(host->GetShape()) != nullptr;
        // An edge skew to the strip crosses its two sides at different places. If the left side
        // meets it at 6200 and the right at 6500, the end moves to 6500, so that the full width
        // reaches the edge.
        for (const TVRMCustomLine2d* side : {&left, &right}) {
            double startReach = 0.0, endReach = length;
            SideReach(*side, axis, outline, startReach, endReach);
            double& start = lineHost ? lineStart : faceStart;
            double& end = lineHost ? lineEnd : faceEnd;
            if (startFree)
                start = std::min(start, startReach);
            if (endFree)
                end = std::max(end, endReach);
        }
    }
    // A slab or foundation edge farther than the setting is not reached for.
    if (GreaterThan(faceEnd, length + reach, CLengthTol))
        faceEnd = length;
    if (LessThan(faceStart, -reach, CLengthTol))
        faceStart = 0.0;
    // The starts are never above 0 and the ends never below the length, so the result is at least
    // as long as the axis.
    return TVRMPositionFunc2d::SubSeg(axis, std::min(lineStart, faceStart), std::max(lineEnd, faceEnd));
}

// Builds a band of the strip's width whose height covers both the strip and the hosts it crosses.
// A strip from 2900 to 3000 crossing a beam from 2400 to 3000 gives a band from 2400 to 3000.
std::unique_ptr<TVRMPolyhedron3d> TQTKPostCastStripCalcEDO::BuildSolid()
{
    const double width = GetWidth();
    const IQTKLineShape* shape = LineShape();
    // Without a width or a line shape the result is an empty solid, not null.
    if (SameValue(width, 0.0, CLengthTol) || !shape)
        return std::make_unique<TVRMPolyhedron3d>();
    const IQTKElementDrawObj* own = GetElementDrawObj();
    const TVRMMultiPolygon2d& plan = shape->GetOutline();
    const TVRMBox3d ownBox = own->GetBox();
    double zMax = -1.7e308, zMin = 1.7e308;
    // Tells whether the extreme starting values above were replaced; without a host they must not
    // reach the elevations.
    bool counted = false;
    for (IQTKElementDrawObj* host : TQTKBoxServiceOp::GetBoxIntersectEDOs(
             own->GetRecord()->GetTable(), own->GetBox(), std::span<const int>(CPostCastStripSubtractTypeSet))) {
        if (host != own)
            RaiseIfRefused(host);  // where it stands is not known
        // The emptiness tests must stay ahead of the meeting test, which takes the first polygon
        // of both outlines.
        if (host == own || !host->GetShape() || host->GetShape()->GetOutline().IsEmpty() || plan.IsEmpty() ||
            !TVRMPositionFunc2d::PolysMeet(host->GetShape()->GetOutline().GetItems(0), plan.GetItems(0), CLengthTol))
            continue;
        const TVRMBox3d box = host->GetBox();
        // A host that only touches the strip from above or below is not cut by it.
        if (!box.IsValid() || !GreaterThan(box.max.z, ownBox.min.z, CLengthTol) ||
            !LessThan(box.min.z, ownBox.max.z, CLengthTol))
            continue;
        zMax = std::max(zMax, box.max.z);
        zMin = std::min(zMin, box.min.z);
        counted = true;
    }
    const TVRMCustomLine2d& mid = *GetExtendedMidLine();
    // Elevations are read once, at the start of the extended line, and the same pair is passed for
    // both ends of the band.
    double top = shape->GetTopElevAt(mid.StartPt());
    double bottom = shape->GetBottomElevAt(mid.StartPt());
    if (counted) {
        top = std::max(zMax, top);
        bottom = std::min(zMin, bottom);
    }
    return TVRMPolyhedron3d::CreateBand(mid, width, width / 2, bottom, top, bottom, top);
}

// ---------------------------------------------------------------------------
// The calculator lists

template <class T, class Make>
void TQTKPostCastStripCalcEDO::SetCount(std::vector<std::shared_ptr<T>>& list, int count, Make make)
{
    // A negative count empties the list. Growing from 3 to 5 keeps the three items already there
    // and appends two empty ones.
    count = std::max(count, 0);
    // Declared before the guard and therefore destroyed after it: the removed calculators are
    // released once the lock is free.
    std::vector<std::shared_ptr<T>> removed;
    std::lock_guard guard(DataLock());
    if (count < static_cast<int>(list.size())) {
        removed.assign(list.begin() + count, list.end());
        list.resize(static_cast<size_t>(count));
        return;
    }
    // The factory runs with the lock held, so it should do no more than create an empty item.
    while (static_cast<int>(list.size()) < count)
        list.push_back(make());
}

namespace {

// A new item of a list: empty until a rule fills it, so it writes no detail
// of its own (a detail of nothing would read 0 beside the measured ones).
template <class Calc, class Geometry>
class TQTKStripEmptyItem final : public Calc {
public:
    explicit TQTKStripEmptyItem(RecordRef record) : Calc(std::make_unique<Geometry>(), std::move(record), 1.0, true) {}
};

// The caller must hold the data lock. The returned shared pointer keeps the item alive even if the
// list is shortened right afterwards.
template <class T>
std::shared_ptr<T> ItemAt(const std::vector<std::shared_ptr<T>>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

// Swapping hands the old item back through the caller's parameter, which outlives the lock guard
// there, so the old calculator is released outside the lock. An index out of range changes
// nothing.
template <class T>
void SetItemAt(std::vector<std::shared_ptr<T>>& list, int index, std::shared_ptr<T>& item)
{
    if (index >= 0 && index < static_cast<int>(list.size()))
        std::swap(list[static_cast<size_t>(index)], item);
}

}  // namespace

std::shared_ptr<TQTKSolidCalc3d> TQTKPostCastStripCalcEDO::GetVolumeItem(int index)
{
    std::lock_guard guard(DataLock());
    return ItemAt(volumeItems_, index);
}

// Never lengthens the list: the count has to be set first, or the item is discarded.
void TQTKPostCastStripCalcEDO::SetVolumeItem(int index, std::shared_ptr<TQTKSolidCalc3d> item)
{
    std::lock_guard guard(DataLock());
    SetItemAt(volumeItems_, index, item);
}

int TQTKPostCastStripCalcEDO::GetVolumeCount()
{
    std::lock_guard guard(DataLock());
    return static_cast<int>(volumeItems_.size());
}

void TQTKPostCastStripCalcEDO::SetVolumeCount(int count)
{
    SetCount(volumeItems_, count, [this] {
        return std::make_shared<TQTKStripEmptyItem<TQTKSolidCalc3d, TVRMPolyhedron3d>>(OwnRecord(*this));
    });
}

std::shared_ptr<TQTKShellCalc3d> TQTKPostCastStripCalcEDO::GetSideFormboardItem(int index)
{
    std::lock_guard guard(DataLock());
    return ItemAt(sideFormboardItems_, index);
}

void TQTKPostCastStripCalcEDO::SetSideFormboardItem(int index, std::shared_ptr<TQTKShellCalc3d> item)
{
    std::lock_guard guard(DataLock());
    SetItemAt(sideFormboardItems_, index, item);
}

int TQTKPostCastStripCalcEDO::GetSideFormboardCount()
{
    std::lock_guard guard(DataLock());
    return static_cast<int>(sideFormboardItems_.size());
}

// Works as for the volumes, except that new items hold an empty shell instead of an empty solid.
void TQTKPostCastStripCalcEDO::SetSideFormboardCount(int count)
{
    SetCount(sideFormboardItems_, count, [this] {
        return std::make_shared<TQTKStripEmptyItem<TQTKShellCalc3d, TVRMPolyhedronShell3d>>(OwnRecord(*this));
    });
}

std::shared_ptr<TQTKShellCalc3d> TQTKPostCastStripCalcEDO::GetBottomFormboardItem(int index)
{
    std::lock_guard guard(DataLock());
    return ItemAt(bottomFormboardItems_, index);
}

void TQTKPostCastStripCalcEDO::SetBottomFormboardItem(int index, std::shared_ptr<TQTKShellCalc3d> item)
{
    std::lock_guard guard(DataLock());
    SetItemAt(bottomFormboardItems_, index, item);
}

int TQTKPostCastStripCalcEDO::GetBottomFormboardCount()
{
    std::lock_guard guard(DataLock());
    return static_cast<int>(bottomFormboardItems_.size());
}

void TQTKPostCastStripCalcEDO::SetBottomFormboardCount(int count)
{
    SetCount(bottomFormboardItems_, count, [this] {
        return std::make_shared<TQTKStripEmptyItem<TQTKShellCalc3d, TVRMPolyhedronShell3d>>(OwnRecord(*this));
    });
}

// ---------------------------------------------------------------------------
// Length and side-area calculators

std::shared_ptr<TQTKLinearCalc2d> TQTKPostCastStripCalcEDO::LineCalc(std::shared_ptr<TQTKLinearCalc2d>& slot,
                                                                     const TVRMCustomLine2d* line, bool middle)
{
    // Set only when the factory really runs, so the detail below is written along with the first
    // build and not on later requests.
    bool built = false;
    // A missing line still gives a calculator, over an empty line, so callers need no null check
    // for it.
    std::shared_ptr<TQTKLinearCalc2d> calc = KeepOnce(slot, [&] {
        built = true;
        return std::make_shared<TQTKLinearCalc2d>(line ? *line : TVRMCustomLine2d(), false, 1.0, 0.0);
    });
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    // Outside detail mode, or with no detail listed, there is no expression to replace.
    if (!built || !line || !GIsDetailMode || !container || container->GetCount() == 0)
        return calc;
    // The length detail shows the line along the slab's slope.
    if (middle && container->GetCount() != 1)
        return calc;
    // Only the displayed expression follows the slope; the calculator keeps the plan line. A plan
    // length of 4000 with a rise of 3000 shows 5000, converted to 5 metres.
    const double rise = GetSlabRiseAlongLine(GetElementDrawObj()->GetRecord(), *line);
    // The mid line is written only when its detail is the sole one. The side lines come as a pair,
    // so each takes the last detail, the one belonging to the line just built.
    TQTKDeductDetail* detail = middle ? container->GetItems(0) : container->GetLast();
    detail->SetDedcutExpr(MMToM(std::sqrt(rise * rise + line->Length() * line->Length())));
    return calc;
}

std::shared_ptr<TQTKLinearCalc2d> TQTKPostCastStripCalcEDO::GetMidLineCalc()
{
    return LineCalc(midLineCalc_, GetMidLine(), true);
}

std::shared_ptr<TQTKLinearCalc2d> TQTKPostCastStripCalcEDO::GetLeftLineCalc()
{
    return LineCalc(leftLineCalc_, GetLeftLine(), false);
}

std::shared_ptr<TQTKLinearCalc2d> TQTKPostCastStripCalcEDO::GetRightLineCalc()
{
    return LineCalc(rightLineCalc_, GetRightLine(), false);
}

// Each position in the host-kind list has its own slot, so the kinds are built independently and
// only when asked for. A kind without related hosts yields a calculator over an empty shell.
std::shared_ptr<TQTKShellCalc3d> TQTKPostCastStripCalcEDO::GetSideAreaCalc(int index)
{
    // An index outside the host kinds has no calculator (the rule then gives 0).
    if (index < 0 || index >= static_cast<int>(CPostCastStripHostTypes.size()))
        return nullptr;
    return KeepOnce(sideAreaCalcs_[static_cast<size_t>(index)],
                    [&] { return BuildSideAreaCalc(CPostCastStripHostTypes[static_cast<size_t>(index)]); });
}

// Intersects the strip's side faces with each cast host of one kind and gathers the pieces in one
// shell. Hosts of other kinds are not considered, so a face lying in hosts of two kinds appears in
// the calculators of both.
std::shared_ptr<TQTKShellCalc3d> TQTKPostCastStripCalcEDO::BuildSideAreaCalc(int hostType)
{
    // Kept in a named reference because the solid below is used through it for the rest of the
    // method.
    const Ref<IQTKPolyhedron3dIntf> holder = GetOriginalPolyhedronIntf();
    const TVRMPolyhedron3d& solid = *holder->GetPolyhedron();
    std::vector<int> sides;
    GetFaceIndicesByDirection(solid, *GetMidLine(), MakeFaceCodeSet({1, 2}), sides, GetEndFaceIndexes(), 0.0);
    const TVRMPolyhedronShell3d sideShell(solid, sides);
    auto result = std::make_unique<TVRMPolyhedronShell3d>();
    TRecordList hosts;
    GetRelatedByType(hostType, &hosts);
    for (const RecordRef& host : hosts) {
        if (!IsCastConcreteElement(GetRecordDrawObj(host.get())))
            continue;
        // A fresh copy for each host, since the Boolean operations change the shell in place.
        TVRMPolyhedronShell3d part = sideShell;
        const Ref<IQTKPolyhedron3dIntf> hostSolid = GetCalcEDO(host, true)->GetOriginalPolyhedronIntf();
        TVRMNewPolyBooleanOperator::BooleanOperate(part, *hostSolid->GetPolyhedron(), CVRMBoolIntersect,
                                                   CVRMSuperpositionFlush);
        // A face inside (or on) two hosts of the kind is counted with the one of the smaller id.
        for (const RecordRef& other : hosts) {
            // With hosts 5 and 8 overlapping, 5 keeps the common face and 8 has it subtracted. A
            // smaller id that is not cast concrete is passed over, because it contributes nothing
            // itself and would otherwise remove area from a cast host.
            if (other->GetID() >= host->GetID() || !IsCastConcreteElement(GetRecordDrawObj(other.get())))
                continue;
            const Ref<IQTKPolyhedron3dIntf> otherSolid = GetCalcEDO(other, true)->GetOriginalPolyhedronIntf();
            TVRMNewPolyBooleanOperator::BooleanOperate(part, *otherSolid->GetPolyhedron(), CVRMBoolSubtract,
                                                       CVRMSuperpositionBoth);
        }
        for (const TVRMFace3d& face : part.GetFaces())
            result->AddFace(face);
    }
    return std::make_shared<TQTKShellCalc3d>(std::move(result), OwnRecord(*this));
}

// ---------------------------------------------------------------------------
// Lifecycle

void TQTKPostCastStripCalcEDO::FreeCalcCache()
{
    TQTKHasThicknessInfoLineEntCalcEDO::FreeCalcCache();
    // The old calculators move into locals declared ahead of the guard, so they are destroyed only
    // after the lock is released. Those still held by a caller live on.
    std::shared_ptr<TQTKLinearCalc2d> mid, left, right;
    std::vector<std::shared_ptr<TQTKSolidCalc3d>> volumes;
    std::vector<std::shared_ptr<TQTKShellCalc3d>> sides, bottoms;
    std::array<std::shared_ptr<TQTKShellCalc3d>, CPostCastStripHostTypes.size()> areas;
    std::lock_guard guard(DataLock());
    std::swap(mid, midLineCalc_);
    std::swap(left, leftLineCalc_);
    std::swap(right, rightLineCalc_);
    std::swap(volumes, volumeItems_);
    std::swap(sides, sideFormboardItems_);
    std::swap(bottoms, bottomFormboardItems_);
    std::swap(areas, sideAreaCalcs_);
}

// Steps in only when the base class left the detail empty. Requesting the calculators is enough,
// because building them is what brings their details about; the returned pointers are not needed.
void TQTKPostCastStripCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    TQTKHasThicknessInfoLineEntCalcEDO::FillDeductDetail(qtyRecord);
    if (!qtyRecord || !IsDeductDetailEmpty())
        return;
    if (qtyRecord->GetID() == 324) {
        GetMidLineCalc();
    } else if (qtyRecord->GetID() == 328) {
        // Left and right must follow one another as separate calls, since each build adjusts the
        // detail that is last at that moment.
        GetLeftLineCalc();
        GetRightLineCalc();
    }
}
