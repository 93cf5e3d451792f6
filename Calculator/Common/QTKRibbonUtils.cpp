/*
 * Measures how much of a ribbon's length, and of the height at its open ends, deducting elements
 * leave uncovered. The width calculator follows the ribbon from its root through same-type
 * children, gives each segment a linear calculator of its middle line, and lets deducting polygons
 * mark stretches on those lines. After each deduction it sums the uncovered lengths again and
 * returns the decrease, folding the detail records of that deduction into one. The height
 * calculator is built from a width calculator and places upright faces at the free end points as
 * they stand at that moment, so width deductions that should shift the faces must come first. Both
 * calculators hold their lock while they deduct or report a length.
 */
#include "Calculator/Common/QTKRibbonUtils.h"

#include <cmath>
#include <utility>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

// One tolerance serves lengths, the z part of a face normal and the area of a cut shell; a value
// at or below it counts as zero.
constexpr double CLen = 0.0010123456789;
// Height deductions share this one mark, whereas width deductions are marked with the deducting
// record's id.
constexpr int CHeightMark = 1;

bool IsRibbonType(int type)
{
    return type == 8 || type == 9;
}

// The pointer is borrowed: it takes no reference, so the caller must keep the element object alive
// while using it.
IQTKLineEdoInfo* LineInfoOf(const Ref<IQTKRibbonOpeningCalcEDO>& edo)
{
    return FastCast<IQTKLineEdoInfo>(edo.get());
}

const IQTKLineShape* LineShapeOf(const Ref<IQTKRibbonOpeningCalcEDO>& edo)
{
    return edo ? GetDrawObjLineShape(edo->GetElementDrawObj()) : nullptr;
}

// The faces of the solid facing down (Down) or up.
std::shared_ptr<TVRMPolyhedronShell3d> BuildFaceShell(const TVRMPolyhedron3d& solid, bool down)
{
    auto shell = std::make_shared<TVRMPolyhedronShell3d>();
    for (const TVRMFace3d& face : solid.GetFaces()) {
        // Sloped faces count as well as level ones. An upright face has z = 0, fails both tests
        // and so belongs to neither the bottom nor the top shell.
        const double z = face.GetNormal().z;
        if (down ? z < -CLen : z > CLen)
            shell->AddFace(face);
    }
    return shell;
}

// The default point stands for an end that is not free or a line with no uncovered stretch. It
// serves as the "before" value in ApplyToSegment, which tests both conditions again before it
// compares.
TVRMPoint2d NullPoint(const TQTKLinearCalc2d& calc, bool free, bool atStart)
{
    TVRMPoint2d point;
    if (free && !(atStart ? calc.GetStartNullPoint(point) : calc.GetEndNullPoint(point)))
        point = {};
    return point;
}

// The element joined at the deducting element's start (end), as its
// connected-ID info records it under the element's own key, meets the segment.
bool IsJoinedByConnectedId(IQTKLineEdoInfoProvider* provider, IQTKLineEdoInfo* deducting, IQTKLineEdoInfo* segment,
                           bool atStart)
{
    const Ref<IQTKConnectedEdoIDInfo> info = provider->GetConnectedEdoIDInfo();
    IRDXRecord* own = deducting->GetRecord();
    const IQTKElementDrawObj* drawObj = own ? GetRecordDrawObj(own) : nullptr;
    if (!info || !drawObj)
        return false;
    // The connection info is looked up by the deducting element's own key, and the id found there
    // is resolved in that element's own table.
    const int key = drawObj->GetIndexKey();
    if (!(atStart ? info->IsStartConnected(key) : info->IsEndConnected(key)))
        return false;
    const int id = atStart ? info->GetStartConnectedID(key) : info->GetEndConnectedID(key);
    IRDXRecord* joined = own->GetTable() ? own->GetTable()->GetRecordByID(id) : nullptr;
    // This reference keeps the joined object alive while the raw interface pointer taken from it
    // below is in use.
    const Ref<IQTKCalculatorEDO> joinedEdo = joined ? GetCalcEDO(joined, false) : nullptr;
    auto* joinedInfo = FastCast<IQTKLineEdoInfo>(joinedEdo.get());
    // The joined element need not be the segment itself; it is enough that the two shapes meet.
    return joinedInfo && IntersectLineEdoShapes(joinedInfo, segment) != 0;
}

}  // namespace

// Climbs while the parent is a ribbon window or opening, so the way up may change between types 8
// and 9 and stops below the first other parent. A record without a draw object is its own root,
// and null gives null.
RecordRef GetRibbonRootRecord(IRDXRecord* record)
{
    IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    if (!drawObj)
        return RecordRef(record);
    while (IQTKElementDrawObj* parent = drawObj->GetParentDrawObj()) {
        if (!IsRibbonType(parent->GetElementTypeID()))
            break;
        drawObj = parent;
    }
    return RecordRef(drawObj->GetRecord());
}

// Takes the first child of exactly the same type and ignores further ones, so a ribbon is followed
// as a single chain. Unlike the climb to the root, this step does not pass from type 8 to type 9
// or back.
RecordRef GetSameTypeChildRecord(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    for (int i = 0; drawObj && i < drawObj->GetChildCount(); ++i)
        if (const IQTKElementDrawObj* child = drawObj->GetChild(i);
            child && child->GetElementTypeID() == drawObj->GetElementTypeID())
            return RecordRef(child->GetRecord());
    return nullptr;
}

// ---------------------------------------------------------------------------
// Width calculator

TQTKRibbonWidthCalculator::TQTKRibbonWidthCalculator(IRDXRecord* record, double rate, bool bottomFaces, bool trimLines)
    : record_(record), trimLines_(trimLines)
{
    const RecordRef root = GetRibbonRootRecord(record);
    // A segment that is not the root collects nothing and reports a length of 0, so the ribbon's
    // length is counted at its root and not again at each child.
    if (root && record && root->GetID() == record->GetID())
        CollectSegments(root.get(), rate, bottomFaces);
    // Must come before the detail below, which records this total as the original quantity.
    UpdateNullLength();
    if (infos_.empty() || !IsDetailRecording())
        return;
    TVRMSeg2dList segments;
    TVRMMultiPolygon2d outline;
    for (const TQTKRibbonWidthInfo& info : infos_) {
        segments.Add(info.Calc->GetLine());
        outline.Add(ShapeOf(info.EDO->GetElementDrawObj()).GetOutline());
    }
    const TQTKCurrentQty qty = CurrentQtyOf(record);
    auto detail = std::make_unique<TQTKLine2dDeductDetail>(record_, qty.code, qty.desc, std::move(segments),
                                                           std::move(outline), MMToM(nullLength_));
    // The raw length is stored here, while the constructor above received the same length
    // converted by MMToM.
    detail->SetLength(nullLength_);
    detail->SetIsOriginalQty(true);
    AddDeductDetail(std::move(detail));
}

TQTKRibbonWidthCalculator::~TQTKRibbonWidthCalculator() = default;

// Turns a length in plan into the length along a slope that runs from height a to height b. For a
// line of 4000 and a height difference of 3000 the slope is 0.75 and the factor sqrt(0.5625 + 1) =
// 1.25, giving 5000. The sign of the difference does not matter because it is squared.
double TQTKRibbonWidthCalculator::GetSlopeRate(const TVRMCustomLine2d& line, double a, double b)
{
    const double length = line.Length();
    // A line without length has no slope to speak of; returning 1 also avoids dividing by zero.
    if (length <= CLen)
        return 1.0;
    const double slope = (a - b) / length;
    return std::sqrt(slope * slope + 1.0);
}

void TQTKRibbonWidthCalculator::CollectSegments(IRDXRecord* root, double rate, bool bottomFaces)
{
    for (RecordRef segment(root); segment; segment = GetSameTypeChildRecord(segment.get())) {
        TQTKRibbonWidthInfo info;
        info.EDO = RefCast<IQTKRibbonOpeningCalcEDO>(GetCalcEDO(segment, true));
        // The chain ends at the first segment without a ribbon object, so the segments below it
        // are not collected either.
        if (!info.EDO)
            break;
        info.Rate = rate;
        info.Calc = std::make_shared<TQTKLinearCalc2d>(*info.EDO->GetCalcMidLine(), true, rate);
        // Both flags are read once here and not refreshed, so later deductions judge the ends by
        // the connections found at construction.
        info.StartFree = info.EDO->IsStartUnconnected();
        info.EndFree = info.EDO->IsEndUnconnected();
        const Ref<IQTKPolyhedron3dIntf> relation = info.EDO->GetRelationPolyhedronIntf();
        // A segment without a solid gets an empty shell, not null, because ApplyToSegment clones
        // it unchecked. An empty shell has no area to meet, so a deduction that brings a solid and
        // asks for the shell check leaves such a segment alone.
        info.Shell = relation ? BuildFaceShell(*relation->GetPolyhedron(), bottomFaces)
                              : std::make_shared<TVRMPolyhedronShell3d>();
        infos_.push_back(std::move(info));
    }
}

// Sums afresh instead of adjusting the old total, so the result cannot drift from the calculators.
// It takes no lock itself; the deducting methods already hold it when they call.
void TQTKRibbonWidthCalculator::UpdateNullLength()
{
    double sum = 0.0;
    for (const TQTKRibbonWidthInfo& info : infos_)
        sum += info.Calc->GetNullLength();
    nullLength_ = sum;
}

double TQTKRibbonWidthCalculator::GetNullLength()
{
    std::lock_guard guard(lock_);
    return nullLength_;
}

// Nothing happens unless the solid (when one is given and CheckShell) meets
// the segment's bottom (top) faces and the polygon overlaps the segment's
// drawn outline with some area. The polygon then marks the middle line under
// the deducting record's id: along the stretch where it meets a band of the
// segment's width (UseWidth), else where the line runs inside it. A free end
// that moves inwards trims the segment's lines there.
void TQTKRibbonWidthCalculator::ApplyToSegment(TQTKRibbonWidthInfo& info, const TVRMMultiPolygon2d& polygon,
                                               bool checkShell, bool useWidth, IRDXRecord* record,
                                               const TVRMPolyhedron3d* solid)
{
    if (checkShell && solid) {
        // Intersect changes the shell in place, so the test works on a copy and the segment's own
        // faces stay whole for the next deduction.
        const std::unique_ptr<TVRMPolyhedronShell3d> shell = info.Shell->Clone();
        shell->Intersect(*solid, CVRMSuperpositionBoth);
        if (shell->GetArea() <= CLen)
            return;
    }
    const TVRMMultiPolygon2d& outline = ShapeOf(info.EDO->GetElementDrawObj()).GetOutline();
    // Measuring the overlap by area rejects a polygon that merely touches the outline along an
    // edge or at a corner.
    const std::unique_ptr<TVRMMultiPolygon2d> part = TVRMIntersectFunc2d::IntPolygon(polygon, outline);
    if (!part || part->Area() <= CVRMEpsilon)
        return;
    // A width of 0, asked for or real, selects the append without a band below.
    const double width = useWidth ? LineInfoOf(info.EDO)->GetWidth() : 0.0;
    // A deduction without a record is marked 0.
    const int mark = record ? record->GetID() : 0;
    const auto append = [&] {
        if (width > CLen)
            info.Calc->Append(polygon, width, width / 2.0, mark, record, true, CLen);
        else
            info.Calc->Append(polygon, mark, record, true, CLen);
    };
    if (!trimLines_) {
        append();
        return;
    }
    // The end points must be read before the append, which may move them. Example: on a line from
    // 0 to 5000 with a free start, covering 0 to 300 moves the start point to 300 and the lines
    // are cut there; covering 2000 to 2300 moves neither end and cuts nothing.
    const TVRMPoint2d startBefore = NullPoint(*info.Calc, info.StartFree, true);
    const TVRMPoint2d endBefore = NullPoint(*info.Calc, info.EndFree, false);
    append();
    TVRMPoint2d point;
    // A segment covered whole keeps its lines (there is no new end to trim to).
    if (info.StartFree && info.Calc->GetStartNullPoint(point) && !point.IsEqualTo(startBefore, CLen))
        info.EDO->TrimLinesAtPoint(true, point);
    if (info.EndFree && info.Calc->GetEndNullPoint(point) && !point.IsEqualTo(endBefore, CLen))
        info.EDO->TrimLinesAtPoint(false, point);
}

// Replaces the details added since the container held Count items by a single one for the whole
// deduction. Length is the net decrease worked out by the caller, not a sum over the merged
// segments. Without a container or new items nothing is added.
void TQTKRibbonWidthCalculator::MergeLengthDetails(int count, IRDXRecord* record, double length)
{
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    if (!container || container->GetCount() <= count)
        return;
    TVRMSeg2dList segments;
    TVRMMultiPolygon2d outline;
    TQTKCurrentQty qty = CurrentQtyOf(record);
    while (container->GetCount() > count) {
        const int last = container->GetCount() - 1;
        if (const auto* piece = FastCast<const TQTKLine2dDeductDetail>(container->GetItems(last))) {
            // Items are taken from last to first and their segments, also reversed, go in at the
            // front, which restores the order of recording. With details (a1, a2) and (b1) the
            // list grows as b1, then a2 b1, then a1 a2 b1.
            for (auto it = piece->GetSegments().Items().rbegin(); it != piece->GetSegments().Items().rend(); ++it)
                segments.Items().insert(segments.Items().begin(), *it);
            // The outline comes from the most recently added detail that has one; outlines of
            // earlier pieces are not merged in.
            if (outline.IsEmpty())
                outline = piece->GetOutline();
        }
        // Deleting must wait until the segments and outline are copied, since piece points to this
        // item. Items of another kind are removed too, without contributing anything.
        container->Delete(last);
    }
    auto detail = std::make_unique<TQTKLine2dDeductDetail>(RecordRef(record), std::move(qty.code), std::move(qty.desc),
                                                           std::move(segments), std::move(outline), MMToM(length));
    detail->SetLength(length);
    container->Add(std::move(detail));
}

double TQTKRibbonWidthCalculator::DeductPolygon(const TVRMMultiPolygon2d* polygon, const TVRMPolyhedron3d* solid,
                                                IRDXRecord* record)
{
    if (!polygon)
        return 0.0;
    std::lock_guard guard(lock_);
    const double old = nullLength_;
    const TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    // Remembers where this deduction's own details begin, so that the merge leaves earlier ones
    // untouched.
    const int count = container ? container->GetCount() : 0;
    for (TQTKRibbonWidthInfo& info : infos_)
        ApplyToSegment(info, *polygon, true, true, record, solid);
    // The total must be refreshed before the merge, because both the detail and the result are old
    // minus new: 8000 before and 6800 after give 1200.
    UpdateNullLength();
    MergeLengthDetails(count, record, old - nullLength_);
    return old - nullLength_;
}

double TQTKRibbonWidthCalculator::DeductElement(IQTKLineEdoInfo* info, const TVRMMultiPolygon2d* polygon,
                                                IRDXRecord* record, const TVRMPolyhedron3d* solid)
{
    if (!info || !polygon)
        return 0.0;
    std::lock_guard guard(lock_);
    const double old = nullLength_;
    const TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    const int count = container ? container->GetCount() : 0;
    const TVRMCustomLine2d line = info->GetLine();
    for (TQTKRibbonWidthInfo& segment : infos_) {
        IQTKLineEdoInfo* segInfo = LineInfoOf(segment.EDO);
        // Held by value, so trimming the segment at one end in the loop below cannot shift the end
        // point used for the other.
        const TVRMCustomLine2d segLine = segInfo->GetLine();
        // Crossing elements are handled completely in this branch. One joined at a free end
        // applies at once; the test against walls is made just for those accepted by the kind of
        // intersection.
        if (!TVRMPositionFunc2d::IsParallel(segLine, line, CVRMParallelEpsilon)) {
            bool applies = false;
            if (segment.StartFree && segment.EDO->IsConnectedAtStart(record)) {
                applies = true;
            } else if (segment.EndFree && segment.EDO->IsConnectedAtEnd(record)) {
                applies = true;
            } else if (const int kind = IntersectLineEdoShapes(segInfo, info); kind >= 5 && kind <= 10) {
                // Not where a wall parallel to the deducting element already
                // stands in it (the deducting element runs inside that wall).
                applies = true;
                TRecordList walls;
                segment.EDO->GetRelatedByTypes(MakeElementTypeSet({0, 1, 69}), &walls);
                for (const RecordRef& wall : walls) {
                    const Ref<IQTKCalculatorEDO> wallEdo = GetCalcEDO(wall, false);
                    auto* wallInfo = FastCast<IQTKLineEdoInfo>(wallEdo.get());
                    // The deducting element may itself be among the related walls. It is parallel
                    // to itself, so without this test it could rule itself out.
                    if (!wallInfo || wallInfo == info ||
                        !TVRMPositionFunc2d::IsParallel(wallInfo->GetLine(), line, CVRMParallelEpsilon))
                        continue;
                    const int k = IntersectLineEdoShapes(info, wallInfo);
                    if (k == 5 || k == 6 || k == 11) {
                        // One such wall is enough to drop the deduction for this segment; the
                        // other segments are still judged on their own.
                        applies = false;
                        break;
                    }
                }
            }
            if (applies)
                ApplyToSegment(segment, *polygon, true, true, record, solid);
            continue;
        }
        // The connection info and the side lines come from two further interfaces; a parallel
        // element lacking either is skipped for this segment.
        auto* provider = FastCast<IQTKLineEdoInfoProvider>(info);
        auto* lineEnt = FastCast<IQTKLineEntBaseCalcEDO>(info);
        if (!provider || !lineEnt)
            continue;
        // A parallel element joined at a free end of the segment takes the
        // triangle by which it overhangs there.
        for (const bool atStart : {true, false}) {
            if (!(atStart ? segment.StartFree : segment.EndFree))
                continue;
            if (!IsJoinedByConnectedId(provider, info, segInfo, atStart))
                continue;
            // Both sides must agree: the deducting element's connection info has to lead to
            // something that meets the segment, and the segment has to know the record as joined
            // at this end.
            if (!(atStart ? segment.EDO->IsConnectedAtStart(record) : segment.EDO->IsConnectedAtEnd(record)))
                continue;
            const TVRMPoint2d end = atStart ? segLine.StartPt() : segLine.EndPt();
            // True when the deducting line's start is the end nearer to the segment. For a segment
            // end at 0 and a line from 10 to 3000, the distances are 3000 and 10, so it is true;
            // equal distances give false.
            const bool farEnd = end.DistanceTo(line.EndPt()) > end.DistanceTo(line.StartPt());
            const std::unique_ptr<TVRMMultiPolygon2d> piece =
                BuildLineEndPiecePolygon(*lineEnt->GetLeftLine(), *lineEnt->GetRightLine(), farEnd);
            // The piece skips the face check, so the solid plays no part, and it marks just the
            // stretch where the middle line runs inside it, without the band of the segment's
            // width.
            if (piece && !piece->IsEmpty())
                ApplyToSegment(segment, *piece, false, false, record, solid);
        }
    }
    UpdateNullLength();
    MergeLengthDetails(count, record, old - nullLength_);
    return old - nullLength_;
}

// ---------------------------------------------------------------------------
// Height calculator

TQTKRibbonHeightInfo::~TQTKRibbonHeightInfo() = default;

namespace {

// The end face of a segment at P (a point of its middle line): across the
// drawn width, square to the axis, from the bottom to the top elevation
// interpolated along the axis; facing backwards at a start (AtStart), forwards at an end.
std::unique_ptr<TQTKRibbonHeightInfo> MakeEndFace(const Ref<IQTKRibbonOpeningCalcEDO>& source, const TVRMPoint2d& p,
                                                  bool atStart)
{
    const IQTKLineShape* shape = LineShapeOf(source);
    if (!shape)
        return nullptr;
    const TVRMCustomLine2d& axis = shape->GetLine();
    const double length = axis.Length();
    // P is projected onto the drawn axis first, since it comes from the calculation's middle line
    // and the elevations are given along the axis.
    const double at = axis.LengthAtPoint(TVRMPositionFunc2d::ClosestPointTo(p, axis, false));
    // With length 4000 and P at 1000 the ratio is 0.25, so a top rising from 3000 to 3400 gives
    // 3100 here. An axis without length uses the start elevations.
    const double ratio = length > CLen ? at / length : 0.0;
    const double top = shape->GetStartPtTopElev() + (shape->GetEndPtTopElev() - shape->GetStartPtTopElev()) * ratio;
    const double bottom =
        shape->GetStartPtBottomElev() + (shape->GetEndPtBottomElev() - shape->GetStartPtBottomElev()) * ratio;
    const TVRMVector2d d = axis.DirectionAt(at).Normal();
    const double half = shape->GetWidth() / 2.0;
    const TVRMPoint2d left = p + d.RotateHalfPi(false) * half;
    const TVRMPoint2d right = p + d.RotateHalfPi(true) * half;
    auto info = std::make_unique<TQTKRibbonHeightInfo>();
    info->Source = source;
    // The calculator and the shell describe the same face from bottom to top: DeductSolid cuts the
    // shell to find the covered range and marks that range in the calculator.
    info->Calc = std::make_unique<TVRMNumericalCalc2d>(bottom, top, false);
    info->Shell = std::make_unique<TVRMPolyhedronShell3d>();
    // From the left to the right face: its left normal points forwards.
    info->Shell->AddFace(TVRMCustomLine2d(left, right), !atStart, bottom, top, bottom, top);
    return info;
}

}  // namespace

TQTKRibbonHeightCalculator::TQTKRibbonHeightCalculator(IQTKRibbonWidthCalculator* width)
{
    // Without a width calculator there are no faces, and both end heights stay 0.
    if (!width)
        return;
    record_ = width->GetRecord();
    const TQTKRibbonWidthInfoDynArray& infos = width->GetWidthInfos();
    bool anyStart = false, anyEnd = false;
    for (const TQTKRibbonWidthInfo& info : infos) {
        anyStart = anyStart || info.StartFree;
        anyEnd = anyEnd || info.EndFree;
    }
    // Judged over the whole ribbon by its free flags, before any face is placed, because place
    // needs the answer from the first segment on.
    const bool bothEnds = anyStart && anyEnd;
    const auto place = [&](std::unique_ptr<TQTKRibbonHeightInfo>& preferred,
                           std::unique_ptr<TQTKRibbonHeightInfo>& other, const TQTKRibbonWidthInfo& info,
                           const TVRMPoint2d& p, bool atStart) {
        // Start faces go to the first slot and end faces to the second. The other slot is used
        // when the ribbon has free ends of one kind only: two segments with free starts and no
        // free end fill first and then second. With both kinds present, a further face of the same
        // kind is dropped.
        if (!preferred)
            preferred = MakeEndFace(info.EDO, p, atStart);
        else if (!bothEnds && !other)
            other = MakeEndFace(info.EDO, p, atStart);
    };
    for (const TQTKRibbonWidthInfo& info : infos) {
        TVRMPoint2d p;
        // A free end whose line has no uncovered stretch gives no point and therefore no face.
        if (info.StartFree && info.Calc->GetStartNullPoint(p))
            place(first_, second_, info, p, true);
        if (info.EndFree && info.Calc->GetEndNullPoint(p))
            place(second_, first_, info, p, false);
    }
}

TQTKRibbonHeightCalculator::~TQTKRibbonHeightCalculator() = default;

double TQTKRibbonHeightCalculator::GetFirstEndNullLength()
{
    std::lock_guard guard(lock_);
    // An end without a face counts as height 0.
    return first_ ? first_->Calc->GetNullLength() : 0.0;
}

double TQTKRibbonHeightCalculator::GetSecondEndNullLength()
{
    std::lock_guard guard(lock_);
    return second_ ? second_->Calc->GetNullLength() : 0.0;
}

void TQTKRibbonHeightCalculator::DeductSolid(const TVRMPolyhedron3d* solid, IRDXRecord* record)
{
    if (!solid)
        return;
    std::lock_guard guard(lock_);
    for (TQTKRibbonHeightInfo* face : {first_.get(), second_.get()}) {
        if (!face)
            continue;
        // The cut is made on a copy, so each solid meets the full face and not what earlier solids
        // left of it.
        const std::unique_ptr<TVRMPolyhedronShell3d> covered = face->Shell->Clone();
        covered->Intersect(*solid, CVRMSuperpositionBoth);
        if (!covered->HasFaces())
            continue;
        // Only the height range of the covered part counts, not how much of the width it takes. On
        // a face from 0 to 2700, a solid covering it from 2300 to 2700 marks 400 and leaves 2300
        // if nothing was marked before.
        TVRMBox3d box;
        for (const TVRMFace3d& f : covered->GetFaces())
            box.Extend(f.GetBox());
        if (box.IsValid())
            face->Calc->Append(box.min.z, box.max.z, CHeightMark, record, CLen);
    }
}
