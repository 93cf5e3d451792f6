/*
 * Sorts shear walls into kinds by how long their limbs are for their thickness, judging walls that
 * touch as one group. Recognize starts from a wall whose flag on its calculation object is still
 * 0, CollectGroup gathers the walls joined to it on its storey, directly or through others, and
 * Classify gives them one kind. Classify needs the complete group, because GetLimbLength extends
 * each limb into the walls it meets. GetCreationKind stands apart: it reads a kind from the wall's
 * own properties and measures nothing.
 */
#include "Calculator/Common/QTKShortArmShearWallBuilder.h"
#include "Calculator/Common/QTKShapeOf.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"

namespace {

// An element type ID. The 0 that IsShearWall tests is a value of the "Type" property and has
// nothing to do with it.
constexpr int CWallType = 0;
// Parallel test of a limb against a joined wall's side line.
constexpr double CLimbParallelTolerance = 0.01;
// How far a limb's axis is extended to find where it leaves a wall it overlaps.
constexpr double CLimbSearchReach = 1.0e7;

// Only the first polygon of an outline is used. Nil stands for a missing object, a missing shape
// or an empty outline, and callers pass over such walls.
const TVRMPolygon2d* FirstOutlinePolygon(const IQTKElementDrawObj* drawObj)
{
    const IQTKShape* shape = drawObj ? drawObj->GetShape() : nullptr;
    if (!shape || shape->GetOutline().GetCount() == 0)
        return nullptr;
    return &shape->GetOutline().GetItems(0);
}

IQTKLineEdoInfo* LineInfoOf(const Ref<IQTKCalculatorEDO>& edo)
{
    return FastCast<IQTKLineEdoInfo>(edo.get());
}

bool IsOneOf(int kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

TQTKShortArmShearWallBuilder::TQTKShortArmShearWallBuilder(IRDXTable* elements) : elements_(elements)
{
    // A nil table means the one in the current business data. If that is missing too, `elements_`
    // stays nil and CollectGroup returns the starting wall alone.
    if (!elements_) {
        const TableSourceRef business = GBusiness();
        IRDXDatabase* database = business ? business->GetDatabase() : nullptr;
        elements_ = database ? database->GetTable("ElementDrawObj") : nullptr;
    }
}

// A wall without the "Type" property is not a shear wall; the property must be present and equal
// to 0.
bool TQTKShortArmShearWallBuilder::IsShearWall(const IQTKElementDrawObj* drawObj)
{
    const IPropValues* values = drawObj ? drawObj->GetPropValues() : nullptr;
    return values && values->HasProp("Type") && values->GetInteger("Type") == 0;
}

// Gives 5 when the project lacks the flag or the element is no shear wall. Property values 0 to 3
// pass through unchanged and others become 4, so 2 stays 2, while 7 and -1 both give 4.
std::uint8_t TQTKShortArmShearWallBuilder::GetCreationKind(const IQTKElementDrawObj* drawObj)
{
    if (!GProjectHasShortArmShearFlag || !IsShearWall(drawObj))
        return 5;
    const int kind = EdoPropValueInteger(drawObj->GetPropValues(), "ShortArmShearWall");
    return kind >= 0 && kind <= 3 ? static_cast<std::uint8_t>(kind) : 4;
}

// Returns true whatever happens, also for rows that are not walls; the result shows only on the
// walls' calculation objects.
bool TQTKShortArmShearWallBuilder::Recognize(IRDXRecord* record)
{
    if (GetRecordElementTypeID(record) != CWallType)
        return true;
    const auto wall = RefCast<IQTKWallCalcEDO>(GetCalcEDO(record, false));
    // A flag other than 0 means the wall has its kind already, so its group is not collected
    // again.
    if (wall && wall->GetShortArmShearWallFlag() == 0) {
        TRecordList group;
        CollectGroup(record, &group);
        Classify(group);
    }
    return true;
}

// The list is both the result and the queue. If A touches B and B touches C, starting from A gives
// A, B, C, though A and C do not touch.
void TQTKShortArmShearWallBuilder::CollectGroup(IRDXRecord* record, TRecordList* list)
{
    QTK_ASSERT(list != nullptr);
    list->clear();
    list->emplace_back(record);
    std::unordered_set<int> marked{record->GetID()};
    IQTKBoxService* service = GetQTKModelRuntimeOptions().GetBoxService();
    // Spreads from each wall in the order the walls joined the group.
    for (size_t next = 0; next < list->size() && service && elements_; ++next) {
        // A pointer to the record is taken rather than a reference to the list's entry, because
        // emplace_back below may move the entries.
        IRDXRecord* current = (*list)[next].get();
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(current);
        const TVRMPolygon2d* outline = FirstOutlinePolygon(drawObj);
        if (!outline)
            continue;
        // The box query only narrows the candidates; the outlines decide below.
        for (int id : service->Query(drawObj->GetBox(), 1)) {
            IRDXRecord* other = elements_->GetRecordByID(id);
            if (!other || other == current || marked.count(id))
                continue;
            const IQTKElementDrawObj* otherObj = GetRecordDrawObj(other);
            if (otherObj)
                RaiseIfRefusedOfKind(otherObj, otherObj->GetElementTypeID() == CWallType);
            if (!otherObj || otherObj->GetElementTypeID() != CWallType || !IsShearWall(otherObj))
                continue;
            // SameStorey comes last because it raises for an element without a storey, so only
            // walls that really touch can fail on it. A wall turned down here stays unmarked,
            // since it may still touch another wall of the group.
            const TVRMPolygon2d* otherOutline = FirstOutlinePolygon(otherObj);
            if (otherOutline && TVRMPositionFunc2d::PolysMeet(*outline, *otherOutline, CVRMEpsilon) &&
                SameStorey(otherObj, drawObj)) {
                list->emplace_back(other);
                marked.insert(id);
            }
        }
    }
}

// Measures the axis and adds how far the limb runs on into the walls it touches at either end. A
// wall without a line shape counts as 0.
double TQTKShortArmShearWallBuilder::GetLimbLength(IRDXRecord* wall, const TRecordList& group)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(wall);
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    const TVRMPolygon2d* outline = FirstOutlinePolygon(drawObj);
    if (!shape)
        return 0.0;
    const TVRMCustomLine2d& axis = shape->GetLine();
    const double length = axis.Length();
    // S: the reach beyond the start, measured from the end; E: beyond the end, from the start.
    double s = length, e = length;
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(wall, false);
    for (const RecordRef& other : group) {
        const IQTKElementDrawObj* otherObj = GetRecordDrawObj(other.get());
        const IQTKLineShape* otherShape = GetDrawObjLineShape(otherObj);
        const TVRMPolygon2d* otherOutline = FirstOutlinePolygon(otherObj);
        if (other.get() == wall || !otherShape || !outline || !otherOutline ||
            !drawObj->GetBox().Meets(otherObj->GetBox()) ||
            !TVRMPositionFunc2d::PolysMeet(*outline, *otherOutline, CVRMEpsilon))
            continue;
        // Only walls that touch this one directly get this far; the rest of the group does not
        // lengthen this limb.
        const Ref<IQTKCalculatorEDO> otherEdo = GetCalcEDO(other, false);
        IQTKLineEdoInfo* a = LineInfoOf(edo);
        IQTKLineEdoInfo* b = LineInfoOf(otherEdo);
        // Kind 0, used when either wall lacks line information, matches neither branch below and
        // adds nothing.
        const int kind = a && b ? IntersectLineEdoShapes(a, b) : 0;
        if (IsOneOf(kind, {1, 2, 5, 6})) {
            // The other wall's two faces, drawn from its axis: a width of 200 with an axis offset
            // of 100 gives lines at -100 and 100.
            const double w = otherShape->GetWidth(), ao = otherShape->GetAxisOffset();
            const TVRMCustomLine2d sides[2] = {TVRMOffsetFunc2d::Offset(otherShape->GetLine(), -ao),
                                               TVRMOffsetFunc2d::Offset(otherShape->GetLine(), w - ao)};
            // Faces parallel to the limb's axis give no crossing to measure to.
            if (TVRMPositionFunc2d::IsParallel(axis, sides[1], CLimbParallelTolerance))
                continue;
            const bool atStart = kind == 1 || kind == 5;
            for (const TVRMCustomLine2d& side : sides) {
                std::vector<TVRMPoint2d> points;
                if (TVRMIntersectFunc2d::ExtIntersect(axis, side, points) == 0 || points.empty())
                    continue;
                // Taking the maximum over both faces extends the limb to the far one. An axis of
                // 1000 that ends in the middle of a wall 200 thick crosses the faces at 900 and
                // 1100, so `e` becomes 1100.
                if (atStart)
                    s = std::max(s, axis.EndPt().DistanceTo(points.front()));
                else
                    e = std::max(e, axis.StartPt().DistanceTo(points.front()));
            }
        } else if (IsOneOf(kind, {3, 11, 13, 14}) && !axis.IsArc()) {
            // The axis is lengthened both ways so that it surely crosses the far edge of the
            // overlapped outline, then cut with that outline.
            const TVRMCustomLine2d reach =
                TVRMPositionFunc2d::SubSeg(axis, -CLimbSearchReach, length + CLimbSearchReach, false);
            TVRMMultiPolygon2d set;
            set.Add(*otherOutline);
            std::vector<TVRMPoint2d> points;
            TVRMIntersectFunc2d::Intersect(reach, set, points);
            for (const TVRMPoint2d& q : points) {
                // A crossing counts for the end it lies nearer to. With an axis of 1000, one 150
                // past the end is 1150 from the start and raises `e`; one 100 before the start is
                // 1100 from the end and raises `s`.
                const double fromStart = axis.StartPt().DistanceTo(q), fromEnd = axis.EndPt().DistanceTo(q);
                if (GreaterThan(fromStart, e, CVRMEpsilon) && GreaterThan(fromStart, fromEnd, CVRMEpsilon))
                    e = fromStart;
                if (GreaterThan(fromEnd, s, CVRMEpsilon) && GreaterThan(fromEnd, fromStart, CVRMEpsilon))
                    s = fromEnd;
            }
        }
    }
    // Adds the two overruns to the axis: a length of 1000 with `s` 1100 and `e` 1200 gives 1300.
    return length + (s - length) + (e - length);
}

// The wall with the largest ratio of limb length to thickness decides for the whole group.
void TQTKShortArmShearWallBuilder::Classify(const TRecordList& group)
{
    if (group.empty())
        return;
    double largest = -1.0;
    for (const RecordRef& wall : group) {
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(wall.get());
        const double thickness = drawObj ? EdoPropValueFloat(drawObj->GetPropValues(), "Thickness") : 0.0;
        // Walls without a positive thickness are left out, which also avoids dividing by zero.
        if (thickness > 0.0)
            largest = std::max(largest, GetLimbLength(wall.get(), group) / thickness);
    }
    // Below 5 the kind is 4 for a single wall and 1 for joined ones, from 5 to 8 inclusive it is
    // 2, and above that 3. A limb of 1300 at thickness 200 has ratio 6.5 and gives 2; one of 900
    // has 4.5 and gives 4 if it stands alone.
    std::uint8_t kind = 3;
    if (LessThan(largest, 5.0, CVRMEpsilon))
        kind = group.size() == 1 ? 4 : 1;
    else if (LessEqualThan(largest, 8.0, CVRMEpsilon))
        kind = 2;
    for (const RecordRef& record : group) {
        const auto wall = RefCast<IQTKWallCalcEDO>(GetCalcEDO(record, false));
        // The flag is tested again for each wall, so one that already has a kind keeps it even
        // when its group is classified later.
        if (wall && wall->GetShortArmShearWallFlag() == 0)
            wall->SetShortArmShearWallType(kind);
    }
}
