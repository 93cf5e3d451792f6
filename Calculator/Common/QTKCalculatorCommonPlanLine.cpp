/*
 * Works out plan geometry for quantity rules: arc tests, centre and axis lines, the strip of a box
 * between two lines, and a storey's external outline on its walls' outer faces. Measures come from
 * an element's property values when its record has a draw object, and from the record's fields
 * otherwise. The outline path first checks the host's wall information, then fetches per-edge
 * distances from a cache shared by the threads, and finally offsets ring by ring. That cache is
 * valid for one calculation session and one element table. Where a needed wall or line measure is
 * lacking, several functions raise an error naming the element instead of going on with a guess.
 */
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKExternalWallSides.h"
#include "Calculator/Common/QTKInsulatingWallCalcEDOIntf.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Common/QTKStripFDCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKSessionStamp.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"

namespace {

constexpr int CSlabTypeID = 19;
constexpr int CBeddingTypeID = 55;
constexpr int CStripFDUnitTypeID = 81;
constexpr int CInsulatingWallUnitTypeID = 86;

// A property of the element behind the record: its property values when it
// has a draw object, else the record's field.
double ElementFloat(IRDXRecord* record, std::string_view name, double defaultValue)
{
    // The two sources are not mixed: once there is a draw object, a property it lacks gives the
    // default, even if the record has a field of that name.
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? EdoPropValueFloat(drawObj->GetPropValues(), name, defaultValue)
                   : FieldValueFloat(record, name, defaultValue);
}

// The moved copy of a line, its ends k1 * own + k2 * other, trimmed to them.
TVRMCustomLine2d WidenedLine(const TVRMCustomLine2d& own, const TVRMCustomLine2d& other, double offset, double k1,
                             double k2)
{
    const TVRMCustomLine2d moved = TVRMOffsetFunc2d::Offset(own, offset);
    const auto blend = [&](const TVRMPoint2d& p, const TVRMPoint2d& q) {
        // The weights the caller passes add up to 1, so the blended point lies on the straight
        // line through p and q. A k1 above 1 puts it beyond p, on the side away from q.
        return TVRMPoint2d{k1 * p.x + k2 * q.x, k1 * p.y + k2 * q.y};
    };
    const TVRMPoint2d from = blend(own.StartPt(), other.StartPt());
    const TVRMPoint2d to = blend(own.EndPt(), other.EndPt());
    // Ends that fall on one point mark off no piece of the line, so the moved line is returned
    // untrimmed.
    if (from.IsEqualTo(to))
        return moved;
    return TVRMPositionFunc2d::SubSeg(moved, from, to);
}

TVRMMultiPolygon2d Single(const TVRMPolygon2d& polygon)
{
    TVRMMultiPolygon2d set;
    set.Add(polygon);
    return set;
}

// Per ring of a floor's external outline, per edge, how far the edge moves
// out onto the outer face of the wall standing on it.
using TRingWidths = std::vector<std::vector<double>>;

TRingWidths ReadRingWidths(const IRDXTable& table, const TQTKFloorExternalInfo& info)
{
    TRingWidths ringWidths;
    for (int r = 0; r < info.outline.GetCount(); ++r) {
        const TVRMPolygon2d& ring = info.outline.GetItems(r);
        // Each edge starts at 0, so any edge skipped below stays where the outline has it.
        std::vector<double>& widths = ringWidths.emplace_back(ring.GetEdgeCount(), 0.0);
        for (int i = 0; i < ring.GetEdgeCount(); ++i) {
            // The edge lists may be shorter than the outline; an edge without an entry has no
            // known wall and is not moved.
            if (r >= static_cast<int>(info.ringEdges.size()) || i >= static_cast<int>(info.ringEdges[r].size()))
                continue;
            const TQTKExternalEdgeInfo& edge = info.ringEdges[r][i];
            IRDXRecord* wall = table.GetRecordByID(edge.wallId);
            const IQTKElementDrawObj* drawObj = wall ? GetRecordDrawObj(wall) : nullptr;
            const int type = drawObj ? drawObj->GetElementTypeID() : FieldValueInteger(wall, "ElementTypeID", -1);
            const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
            const double thickness = ElementFloat(wall, "Thickness", shape ? shape->GetWidth() : 0.0);
            if (!wall || type == -1 || type == -2 || IsZero(thickness))
                continue;
            const double axisOffset = ElementFloat(wall, "AxisOffset", shape ? shape->GetAxisOffset() : 0.0);
            // The wall's axis splits its thickness into AxisOffset on one side and the remainder
            // on the other, and the edge's flag picks the side. With a thickness of 200 and an
            // offset of 50, a flagged edge moves 50 and an unflagged one 150.
            widths[i] = edge.flag ? axisOffset : thickness - axisOffset;
        }
        // A courtyard's ring (a hole) moves away from the building too: into
        // the courtyard, which the ring's own offset would widen.
        if (ring.IsHole())
            for (double& width : widths)
                width = -width;
    }
    return ringWidths;
}

// The ring widths of each floor, read once per calculation session and table:
// every apron of a storey asks for the loops beside it, and a storey holds the
// loops of every block.
class TRingWidthsCache {
public:
    // Hands out shared ownership, so a caller can go on using its widths after another thread has
    // emptied the map. The key is the address of the floor's information, not its content.
    std::shared_ptr<const TRingWidths> Get(const IRDXTable& table, const TQTKFloorExternalInfo& info)
    {
        const uint64_t session = GetCalculationSessionNumber();
        {
            std::lock_guard guard(lock_);
            // A new session or another table may bring different floor information at an address
            // already used as a key, so the old entries must go before the lookup.
            if (stamp_.Renew(session, &table))
                byFloor_.clear();
            if (const auto it = byFloor_.find(&info); it != byFloor_.end())
                return it->second;
        }
        // Read outside the lock; two threads that read a floor at once keep the first.
        auto read = std::make_shared<const TRingWidths>(ReadRingWidths(table, info));
        std::lock_guard guard(lock_);
        // The lock was released during the read, so the stamp may have moved on to another session
        // or table. The widths are then still right for this caller but must not enter the map.
        if (!stamp_.Holds(session, &table))
            return read;
        return byFloor_.emplace(&info, std::move(read)).first->second;
    }

private:
    // Guards the stamp and the map together; they are only meaningful as a pair.
    std::mutex lock_;
    TQTKSessionStamp<const IRDXTable*> stamp_;
    std::unordered_map<const TQTKFloorExternalInfo*, std::shared_ptr<const TRingWidths>> byFloor_;
};

TRingWidthsCache& SharedRingWidths()
{
    // One cache serves all threads. A function-local static is built on first use, and the
    // language makes that step thread-safe.
    static TRingWidthsCache cache;
    return cache;
}

}  // namespace

bool ShapeHasArc(const IQTKElementDrawObj* drawObj)
{
    const IQTKShape* shape = drawObj ? drawObj->GetShape() : nullptr;
    if (const auto* line = FastCast<const IQTKLineShape>(shape))
        return line->GetLine().IsArc() || PolygonHasArc(line->GetPolygon());
    if (const auto* point = FastCast<const IQTKPointShape>(shape))
        return PolygonHasArc(point->GetPolygon());
    if (const auto* face = FastCast<const IQTKFaceShape>(shape))
        return PolygonHasArc(face->GetOutline());
    return false;
}

bool LineElementHasArc(IRDXRecord* record)
{
    const IQTKLineShape& shape = RequireLineShape(GetRecordDrawObj(record));
    return shape.GetLine().IsArc() || PolygonHasArc(shape.GetPolygon());
}

bool MultiLinesHasArc(const std::vector<TVRMLines2d>& lines)
{
    for (const TVRMLines2d& polyline : lines) {
        const auto& vertices = polyline.Vertices();
        // The last vertex is left out because no segment of the polyline starts from it. Writing i
        // + 1 < size() also keeps an empty list from wrapping the unsigned size around.
        for (size_t i = 0; i + 1 < vertices.size(); ++i)
            if (vertices[i].IsArc())
                return true;
    }
    return false;
}

TVRMCustomLine2d GetLineEntCenterLine(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    const IQTKLineShape& shape = RequireLineShape(drawObj);
    // Without "Thickness" or "SectionWidth" a line element is as wide as its line shape.
    double width = ElementFloat(record, "Thickness", -1.0);
    // A negative width stands for "not given". A stored thickness of 0 therefore counts as given:
    // it ends the search here and is refused below.
    if (width < 0.0)
        width = ElementFloat(record, "SectionWidth", -1.0);
    if (width < 0.0)
        width = shape.GetWidth();
    // The negated comparison refuses a NaN as well as zero and negative widths.
    if (!(width > 0.0))
        RaiseShapeLacking(drawObj, "\"Thickness\"");
    const double axisOffset = ElementFloat(record, "AxisOffset", shape.GetAxisOffset());
    // The axis lies AxisOffset from one face and the centre half the width from it, so the
    // difference is the way to go. A width of 200 with an offset of 50 moves the line by 50; an
    // offset of 100 leaves it in place.
    return TVRMOffsetFunc2d::Offset(shape.GetLine(), width / 2.0 - axisOffset);
}

const TVRMCustomLine2d* GetLineEntAxisLine(IRDXRecord* record)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
    // Objects with the line element interface answer for themselves; the type switch below is for
    // elements whose object lacks it.
    if (const auto lineEnt = RefCast<IQTKLineEntBaseCalcEDO>(edo))
        return lineEnt->GetMidLine();
    IQTKElementDrawObj* drawObj = edo->GetElementDrawObj();
    switch (drawObj->GetElementTypeID()) {
        case CBeddingTypeID:
            return &RequireLineShape(drawObj).GetLine();
        case CStripFDUnitTypeID:
            if (const auto unit = RefCast<IQTKStripFDUnitCalcEDO>(edo))
                return unit->GetUnitLine();
            // A unit whose object lacks the expected interface leaves the switch and ends in the
            // error below, like an unlisted type.
            break;
        case CInsulatingWallUnitTypeID:
            if (const auto unit = RefCast<IQTKInsulatingWallUnitCalcEDO>(edo))
                return unit->GetMidLine();
            break;
        default:
            break;
    }
    RaiseShapeLacking(drawObj, "axis line");
}

TVRMPolygon2d CreatePolygonFromLines(const TVRMCustomLine2d& first, const TVRMCustomLine2d& second)
{
    return TVRMPolygon2d::CreateBetweenLines(first, second);
}

std::unique_ptr<TVRMMultiPolygon2d> ClipBoxBetweenLines(const TVRMBox2d& box, const TVRMCustomLine2d& first,
                                                        const TVRMCustomLine2d& second)
{
    // The rectangle is given by its centre and half sizes: a box from (0, 0) to (10, 4) becomes
    // centre (5, 2) with halves 5 and 2.
    const TVRMMultiPolygon2d boxSet = Single(
        TVRMRectangle2d({(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2}, box.Width() / 2, box.Height() / 2));
    TVRMPoint2d c1, c2;
    if (first.IsArc() && first.CenterPt(c1) && second.CenterPt(c2)) {
        const double r1 = first.Radius(), r2 = second.Radius();
        // The arcs may come in either order, so the smaller radius is taken as the inner circle,
        // and each centre must travel with its own radius.
        const bool firstInner = LessThan(r1, r2);
        const auto inner = Single(TVRMPolygon2d::CreateCircle(firstInner ? c1 : c2, firstInner ? r1 : r2));
        const auto outer = Single(TVRMPolygon2d::CreateCircle(firstInner ? c2 : c1, firstInner ? r2 : r1));
        const auto ring = TVRMIntersectFunc2d::IntPolygon(*TVRMIntersectFunc2d::SyncSubPolygon(boxSet, inner), outer);
        // The ring still runs the full circle round; the region between the two lines cuts it down
        // to the stretch the arcs cover.
        return TVRMIntersectFunc2d::IntPolygon(*ring, Single(CreatePolygonFromLines(first, second)));
    }
    // Keep the left of each directed line: of A reversed (the side towards B) and of B.
    TVRMMultiPolygon2d afterFirst, drop, between;
    TVRMIntersectFunc2d::Cut(boxSet, first.Reversed(), afterFirst, drop);
    TVRMIntersectFunc2d::Cut(afterFirst, second, between, drop);
    // The set is local, so the caller gets a copy of its own. The cut-off sides gathered in drop
    // are discarded.
    return between.Clone();
}

void WidenLinePair(std::unique_ptr<TVRMCustomLine2d>& first, std::unique_ptr<TVRMCustomLine2d>& second, double d)
{
    QTK_ASSERT(first && second);
    if (IsZero(d))
        return;
    // One distance, from the first line's start to the second line, stands for the whole pair, so
    // the lines are expected to run equally far apart.
    const double apart = std::abs(TVRMPositionFunc2d::SignedDistanceTo(first->StartPt(), *second, false));
    std::unique_ptr<TVRMCustomLine2d> newFirst, newSecond;
    if (IsZero(apart)) {
        // Lines on each other have no side to move away from.
        newFirst = std::make_unique<TVRMCustomLine2d>(TVRMOffsetFunc2d::Offset(*first, -d));
        newSecond = std::make_unique<TVRMCustomLine2d>(TVRMOffsetFunc2d::Offset(*second, d));
    } else {
        const double k1 = d / apart + 1.0, k2 = -d / apart;
        newFirst = std::make_unique<TVRMCustomLine2d>(WidenedLine(*first, *second, -d, k1, k2));
        newSecond = std::make_unique<TVRMCustomLine2d>(WidenedLine(*second, *first, d, k1, k2));
    }
    // The old lines are replaced only now because each new line was built from both of them.
    first = std::move(newFirst);
    second = std::move(newSecond);
}

namespace {

// Does not return. If the wall's draw object can be found, the shared shape error describes it;
// otherwise the exception carries the bare id, so the message still tells which wall is meant.
[[noreturn]] void RaiseWallLacking(int wallId, const char* what)
{
    const TableSourceRef business = GBusiness();
    const IRDXDatabase* database = business ? business->GetDatabase() : nullptr;
    const IRDXTable* table = database ? database->GetTable("ElementDrawObj") : nullptr;
    IRDXRecord* wall = table ? table->GetRecordByID(wallId) : nullptr;
    if (const IQTKElementDrawObj* drawObj = wall ? GetRecordDrawObj(wall) : nullptr)
        RaiseShapeLacking(drawObj, what);
    throw EQTKShapeLacking("element " + std::to_string(wallId) + " (wall) has no " + what);
}

}  // namespace

void RequireStoreyExternalWallsKnown(int floorId)
{
    const TQTKFloorExternalInfoContr* infos = GExternalWallInfos();
    QTK_ASSERT_MSG(infos != nullptr, "the host gave no external wall information");
    // The information of floor 0 lists the external walls without a storey.
    if (const TQTKFloorExternalInfo* storeyless = infos->GetWallInfo(0))
        RaiseWallLacking(storeyless->ringEdges.front().front().wallId, "storey (\"floor\")");
    // A refusedWallId of 0 means that no wall was refused. Floor 0 is not looked up again, since
    // an entry there has already raised above.
    if (const TQTKFloorExternalInfo* info = floorId != 0 ? infos->GetWallInfo(floorId) : nullptr;
        info && info->refusedWallId != 0)
        RaiseWallLacking(info->refusedWallId, "shape");  // its refusal says why
}

const TQTKFloorExternalInfo* GetStoreyExternalWallInfo(int floorId)
{
    // Has to come first: it asserts that the host's information exists, which the next line uses
    // without a test of its own.
    RequireStoreyExternalWallsKnown(floorId);
    const TQTKFloorExternalInfo* info = floorId != 0 ? GExternalWallInfos()->GetWallInfo(floorId) : nullptr;
    if (info && info->outline.IsEmpty()) {
        NoteOutlineFallback({floorId, 0});  // its external walls close no loop
        return nullptr;
    }
    return info;
}

std::unique_ptr<TVRMMultiPolygon2d> BuildFloorExternalWallOutline(int floorId, const TVRMBox2d* near)
{
    // Without an element table or a known outline the caller gets this empty set, not null. The
    // errors of the storey check pass through to the caller.
    auto result = TVRMMultiPolygon2d::Create();
    const TableSourceRef business = GBusiness();
    const IRDXDatabase* database = business ? business->GetDatabase() : nullptr;
    const IRDXTable* table = database ? database->GetTable("ElementDrawObj") : nullptr;
    if (!table)
        return result;
    const TQTKFloorExternalInfo* info = GetStoreyExternalWallInfo(floorId);
    if (!info)
        return result;
    // Holding the shared pointer for the whole loop keeps the widths alive even if another thread
    // renews the cache meanwhile.
    const std::shared_ptr<const TRingWidths> ringWidths = SharedRingWidths().Get(*table, *info);
    for (int r = 0; r < info->outline.GetCount(); ++r) {
        const TVRMPolygon2d& ring = info->outline.GetItems(r);
        const std::vector<double>& widths = (*ringWidths)[static_cast<size_t>(r)];
        // A ring moves by its widths at most: one whose box stays that far from
        // the box asked about cannot reach it.
        if (near) {
            // Widths can be negative, so their absolute values count: 150 and -50 give a reach of
            // 150. A ring 200 away from the box is then skipped, while one 100 away is still moved
            // and added.
            double reach = 0.0;
            for (const double width : widths)
                reach = std::max(reach, std::fabs(width));
            if (!ring.Box().Meets(*near, reach + CVRMEpsilon))
                continue;
        }
        TVRMPolygon2d moved;
        if (TVRMOffsetFunc2d::Offset(ring, widths, moved))
            result->Add(std::move(moved));
    }
    return result;
}

double GetPointElementPerimeter(IRDXRecord* record)
{
    QTK_ASSERT(record != nullptr);
    return RequirePointShape(GetRecordDrawObj(record)).GetPolygon().Perimeter();
}

std::uint8_t GetLineEndsInPolygon(IRDXRecord* record, const TVRMMultiPolygon2d& polygon)
{
    const IQTKLineShape* shape = &RequireLineShape(GetRecordDrawObj(record));
    const auto lineEnt = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(record, true));
    if (!lineEnt)
        return 0;
    const auto inside = [&](const TVRMPoint2d& p) { return TVRMPositionFunc2d::PointPosition(p, polygon) == 0; };
    std::uint8_t ends = 0;
    // Connection is tested before position, so a connected end never sets its bit. The bits are
    // independent, and 3 means that both free ends lie inside.
    if (lineEnt->IsStartUnconnected() && inside(shape->GetLine().StartPt()))
        ends |= 1;
    if (lineEnt->IsEndUnconnected() && inside(shape->GetLine().EndPt()))
        ends |= 2;
    return ends;
}

double GetSlabRiseAlongLine(IRDXRecord* record, const TVRMCustomLine2d& line)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
    TRecordList slabs;
    if (!edo || !edo->GetRelatedByType(CSlabTypeID, &slabs) || slabs.empty())
        return 0.0;
    const IQTKElementDrawObj* slab = GetRecordDrawObj(slabs.front().get());
    const auto* shape = slab ? FastCast<const IQTKFaceShape>(slab->GetShape()) : nullptr;
    const IQTKFaceElevInfo* info = shape ? shape->GetFaceElevInfo() : nullptr;
    if (!info)
        return 0.0;
    // Only the two ends are compared, so a ridge between them does not show. Elevations of 3200
    // and 3050 give 150, whichever end is higher.
    return std::abs(info->GetElevAt(line.StartPt()) - info->GetElevAt(line.EndPt()));
}
