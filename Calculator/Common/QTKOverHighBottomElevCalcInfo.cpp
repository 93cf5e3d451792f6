/*
 * Finds the elements that lie under an element, or above a floor area, and the elevations they
 * reach. Analyze calls FindBottomElement, which passes the source outline to CollectElevInfos;
 * there the box service yields candidates, each becomes one elevation band per storey, and the
 * bands are sorted and tried from the nearest on. A coverage calculator keeps what is still
 * uncovered, as area or as length of side lines, and changes it only when a band takes enough; the
 * walk ends once the element counts as covered. The derived analyzers steer this through the
 * search box, the band tests and the tolerance. Elevations are in millimetres, so storey values
 * read in metres are multiplied by 1000.
 */
#include "Calculator/Common/QTKOverHighBottomElevCalcInfo.h"

#include <algorithm>
#include <cmath>

#include "Calculator/Common/QTKAttachWallFaceCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKHungCeilingCalcEDOIntf.h"
#include "Calculator/Common/QTKInsulatingWallCalcEDOIntf.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorThreadSyncUtil.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Stands for no limit in z: it opens one end of the search boxes and is the starting value for
// minimum and maximum searches, so real elevations have to stay well inside it.
constexpr double COpenBound = 2147483647.0;

bool IsSlabType(int type)
{
    return type == 19 || type == 20;
}

bool IsSlabOrRaftType(int type)
{
    return IsSlabType(type) || type == 48;
}

// Bands that are taken whenever they cover something (the others stop the
// walk once a band holding the element's bottom has been taken).
bool IsAlwaysCoveringType(int type)
{
    switch (type) {
        case 21:
        case 28:
        case 29:
        case 30:
        case 31:
        case 47:
        case 51:
        case 52:
        case 53:
        case 85:
            return true;
        default:
            return false;
    }
}

// A missing draw object gives -1, which matches none of the type numbers tested here, so callers
// need no null check of their own.
int TypeOf(const IQTKElementDrawObj* drawObj)
{
    return drawObj ? drawObj->GetElementTypeID() : -1;
}

// A missing object or property reads as 0, which cannot be told apart from a stored 0.
double Prop(const IQTKElementDrawObj* drawObj, std::string_view name)
{
    return EdoPropValueFloat(drawObj ? drawObj->GetPropValues() : nullptr, name, 0.0);
}

const IQTKPointShape* PointShapeOf(const IQTKElementDrawObj* drawObj)
{
    return drawObj ? FastCast<const IQTKPointShape>(drawObj->GetShape()) : nullptr;
}

// The top face of a face element is level.
bool HasLevelTop(const IQTKFaceShape& shape)
{
    // A true result also guarantees that the top plane exists, and CollectElevInfos relies on that
    // when it dereferences the plane without a check.
    const std::unique_ptr<TVRMPlane3d> top = GetFaceShapePlane(&shape, true);
    return top && SameValue(top->GetNormal().z, 1.0, CVRMPlaneEpsilon);
}

// Lowest and highest point of a sloped top face over the part of its outline
// inside Outline; False when the two do not overlap.
bool SlopedTopRangeOver(const IQTKFaceShape& shape, const TVRMMultiPolygon2d& outline, double& low, double& high)
{
    const std::unique_ptr<TVRMPlane3d> top = GetFaceShapePlane(&shape, true);
    const std::unique_ptr<TVRMMultiPolygon2d> over = TVRMIntersectFunc2d::IntPolygon(shape.GetOutline(), outline);
    if (!top || !over || over->IsEmpty())
        return false;
    // The bounds start inverted, so that if the plane gives no z at any sampled point, low stays
    // above high and the closing comparison returns False.
    low = COpenBound;
    high = -COpenBound;
    auto take = [&](const TVRMPoint2d& p) {
        double z = 0.0;
        if (top->GetZ(p.x, p.y, z)) {
            low = std::min(low, z);
            high = std::max(high, z);
        }
    };
    // A plane over a straight-edged outline has its extremes at the corners, so edge starts are
    // enough there; an arc can bulge past its ends, so its middle point is sampled as well.
    for (const TVRMPolygon2d& ring : over->Items())
        for (const TVRMCustomLine2d& edge : ring.GetEdges()) {
            take(edge.StartPt());
            if (edge.IsArc())
                take(edge.MiddlePoint());
        }
    return low <= high;
}

// Orders bands for a walk that starts at the back. Ascending puts the highest top last, descending
// the lowest: tops 2700 and 3000 are tried as 3000, 2700 when ascending and as 2700, 3000
// otherwise. On equal tops the slab or raft is therefore tried before the other element.
int CompareBandTops(const TQTKElevEDOInfo& a, const TQTKElevEDOInfo& b, bool ascending)
{
    const int byTop = ascending ? CompareValue(a.GetSecondElev(), b.GetSecondElev())
                                : CompareValue(b.GetSecondElev(), a.GetSecondElev());
    if (byTop != 0)
        return byTop;
    // Equal tops: a slab or raft comes after any other element.
    return static_cast<int>(IsSlabOrRaftType(TypeOf(a.GetDrawObj()))) -
           static_cast<int>(IsSlabOrRaftType(TypeOf(b.GetDrawObj())));
}

}  // namespace

// ---------------------------------------------------------------------------
// TQTKElevEDOInfo

TQTKElevEDOInfo::TQTKElevEDOInfo(IQTKElementDrawObj* drawObj, double refElev, double secondElev, double firstElev)
    : drawObj_(drawObj), refElev_(refElev), secondElev_(secondElev), firstElev_(firstElev)
{
}

TQTKElevEDOInfo::~TQTKElevEDOInfo() = default;

// Returns a reference into the shape, or into this band for a spiral slab, so it must not outlive
// either. A spiral slab covers only the sector it sweeps between the band's two elevations; that
// polygon is built on the first request and kept.
const TVRMMultiPolygon2d& TQTKElevEDOInfo::GetPolygon()
{
    if (TypeOf(drawObj_) != 21)
        return ShapeOf(drawObj_).GetOutline();
    if (!spiralPolygon_)
        spiralPolygon_ = BuildSpiralSlabBandPolygon(*drawObj_, refElev_, firstElev_, secondElev_);
    return *spiralPolygon_;
}

// The spiral polygon is not carried over; the copy builds its own when asked. The draw object is
// shared with the source band.
Ref<TQTKElevEDOInfo> TQTKElevEDOInfo::Copy() const
{
    return MakeRef<TQTKElevEDOInfo>(drawObj_, refElev_, secondElev_, firstElev_);
}

// Turns a height range of a spiral slab into the plan sector it sweeps. RefElev is the elevation
// of the slab's top in the storey concerned. The result is empty, not null, when the object has no
// point shape or its height is zero, which would otherwise be a divisor.
std::unique_ptr<TVRMMultiPolygon2d> BuildSpiralSlabBandPolygon(const IQTKElementDrawObj& drawObj, double refElev,
                                                               double firstElev, double secondElev)
{
    auto result = std::make_unique<TVRMMultiPolygon2d>();
    const IQTKPointShape* shape = PointShapeOf(&drawObj);
    const double height = Prop(&drawObj, "TopElev") - Prop(&drawObj, "BottomElev");
    if (!shape || IsZero(height))
        return result;
    const bool clockwise = EdoPropValueInteger(drawObj.GetPropValues(), "ClockWise", 0) == 1;
    const double spiral = Prop(&drawObj, "SpiralAngle");
    auto angleAt = [&](double z) {
        // The angle grows evenly from 0 at the slab's bottom to the full spiral at refElev. With a
        // height of 3000, refElev 3000 and a spiral of 360 degrees, z 1500 gives 360 * 1500 / 3000
        // = 180 degrees. For a repeated storey z and refElev rise together, so the angle stays the
        // same.
        const double degrees = spiral * (z - refElev + height) / height;
        return (clockwise ? -degrees : degrees) * CVRMPi / 180.0;
    };
    const double a1 = angleAt(firstElev), a2 = angleAt(secondElev);
    const double inner = Prop(&drawObj, "InternalRadius");
    const double outer = inner + Prop(&drawObj, "Width");

    // The ring's centre is the origin of the shape's own frame: mirrored
    // about the line through the base point along x, turned about the base
    // point, then moved onto the insertion point.
    const TVRMPoint2d base = shape->GetBasePoint();
    const bool mirrored = shape->IsMirrored();
    const double turn = shape->GetRotateAngle();
    // Mirroring about the horizontal line through the base point sends the origin to twice the
    // base's y. This must come before the turn, since the two steps do not commute.
    TVRMPoint2d centre{0.0, mirrored ? 2.0 * base.y : 0.0};
    const double dx = centre.x - base.x, dy = centre.y - base.y;
    const TVRMPoint3d insert = shape->GetPoint();
    // The base point cancels out except for the turned offset. With base (100, 0), no mirroring
    // and a quarter turn, the centre ends up at the insertion point moved by (0, -100).
    centre = {base.x + dx * std::cos(turn) - dy * std::sin(turn) + insert.x - base.x,
              base.y + dx * std::sin(turn) + dy * std::cos(turn) + insert.y - base.y};
    // Mirroring about a horizontal line reverses the sense of an angle, so it is negated before
    // the turn is added; the sweep below changes sign for the same reason.
    auto placed = [&](double angle) { return (mirrored ? -angle : angle) + turn; };

    // A sweep of a full turn or more would overlap itself as a band, so it is drawn as a complete
    // ring instead, with an inner circle only when the inner radius is above zero.
    if (LessThan(std::fabs(a2 - a1), 2.0 * CVRMPi)) {
        const double mid = (inner + outer) / 2.0;
        const double sweep = mirrored ? -(a2 - a1) : a2 - a1;
        // The arc runs midway between the radii and is widened by half the width to both sides:
        // radii 1000 and 2200 give an arc at 1600 and 600 either way.
        const TVRMCustomLine2d arc = TVRMCustomLine2d::ArcByCenter(centre, mid, placed(a1), sweep);
        TVRMPolygon2d band = TVRMPolygon2d::CreateBand(arc, (outer - inner) / 2.0, (outer - inner) / 2.0);
        if (band.IsClockwise())
            band.Reverse();
        result->Add(std::move(band));
    } else {
        result->Add(TVRMPolygon2d::CreateCircle(centre, outer));
        if (inner > 0.0)
            result->Add(TVRMPolygon2d::CreateCircle(centre, inner, true));
    }
    return result;
}

// ---------------------------------------------------------------------------
// Coverage calculators

TQTKPointFaceElevEDOCalculator::TQTKPointFaceElevEDOCalculator(IQTKCalculatorEDO* edo, double tolerance)
{
    Tolerance = tolerance;
    const IQTKElementDrawObj* drawObj = edo ? edo->GetElementDrawObj() : nullptr;
    QTK_ASSERT(drawObj != nullptr);
    Outline = ShapeOf(drawObj).GetOutline();
    Remaining = Outline.Clone();
    // For a slab, the parts standing on related elements of these types are taken off first, so
    // bands have to cover only what those elements leave open.
    if (IsSlabType(drawObj->GetElementTypeID())) {
        TRecordList walls;
        edo->GetRelatedByTypes(MakeElementTypeSet({0, 1, 15, 16, 17, 18, 25, 26}), &walls);
        for (const RecordRef& record : walls)
            if (const IQTKElementDrawObj* other = GetRecordDrawObj(record.get()))
                Remaining = SyncSubPolygon(*Remaining, ShapeOf(other).GetOutline());
    }
    FullArea = Remaining->Area();
    // If the related elements take up the whole slab, the full outline is used again. FullArea is
    // then zero only when the outline itself has no area, which is what IsValid reports.
    if (FullArea == 0.0) {
        Remaining = Outline.Clone();
        FullArea = Remaining->Area();
    }
    RemainingArea = FullArea;
}

bool TQTKPointFaceElevEDOCalculator::IsValid() const
{
    return FullArea != 0.0;
}

bool TQTKPointFaceElevEDOCalculator::IsCovered() const
{
    // The first test demands that something has been taken off. Without it, an element of 200000
    // square millimetres under a tolerance of 250000 would count as covered before a single band
    // was tried.
    return !SameValue(RemainingArea, FullArea) && CompareValue(RemainingArea, 0.0, Tolerance) <= 0;
}

bool TQTKPointFaceElevEDOCalculator::TryCover(const TVRMMultiPolygon2d& polygon)
{
    std::unique_ptr<TVRMMultiPolygon2d> next = SyncSubPolygon(*Remaining, polygon);
    const double nextArea = next->Area();
    // A band counts when it removes the full area at once or more than the tolerance. With
    // tolerance 250000, a band taking 200000 off 1000000 is refused, and since Remaining is left
    // as it was, such small pieces do not add up. The first test lets an element smaller than the
    // tolerance be covered by one band.
    bool holds = SameValue(RemainingArea - nextArea, FullArea) || CompareValue(RemainingArea, nextArea, Tolerance) > 0;
    if (!holds && Tolerance == 0.0) {
        // A band that only touches (or exactly meets) the outline holds.
        auto meets = [](const TVRMPolygon2d& item, const TVRMMultiPolygon2d& set) {
            for (const TVRMPolygon2d& other : set.Items())
                switch (TVRMPositionFunc2d::PolyPolyPosition(item, other, CVRMEpsilon)) {
                    case 2:
                    case 3:
                    case 4:
                    case 7:
                        return true;
                    default:
                        break;
                }
            return false;
        };
        // The same ring must meet both the outline and what is still uncovered, so contact with a
        // part that earlier bands have already covered is not enough.
        for (const TVRMPolygon2d& item : polygon.Items())
            if (meets(item, Outline) && meets(item, *Remaining)) {
                holds = true;
                break;
            }
    }
    if (holds) {
        // Area and polygon are replaced together, and only for an accepted band; IsCovered and the
        // next call depend on their agreeing.
        Remaining = std::move(next);
        RemainingArea = nextArea;
    }
    return holds;
}

TQTKLineElevEDOCalculator::TQTKLineElevEDOCalculator(IQTKCalculatorEDO* edo, double tolerance)
{
    Tolerance = tolerance;
    Mark = 1;
    const TVRMCustomLine2d* left = nullptr;
    const TVRMCustomLine2d* right = nullptr;
    bool sided = true;
    // Three unrelated interfaces can supply the side lines, and the first that fits is used. A
    // side that comes back nil is replaced by the drawn line of the shape, so a missing shape is
    // an error only when a side is missing too.
    if (auto* line = FastCast<IQTKLineEntBaseCalcEDO>(edo)) {
        left = line->GetLeftLine();
        right = line->GetRightLine();
    } else if (auto* unit = FastCast<IQTKInsulatingWallUnitCalcEDO>(edo)) {
        left = unit->GetLeftLine();
        right = unit->GetRightLine();
    } else if (auto* face = FastCast<IQTKAttachWallFaceEntBaseCalcEDO>(edo)) {
        left = face->GetLeftLine();
        right = face->GetRightLine();
    } else {
        sided = false;
    }
    const IQTKLineShape* shape = GetDrawObjLineShape(edo ? edo->GetElementDrawObj() : nullptr);
    QTK_ASSERT_MSG(sided, "the element offers no side lines");
    if (!shape && !(left && right))
        RaiseShapeLacking(edo->GetElementDrawObj(), "line shape");
    LeftCalc = std::make_unique<TQTKLinearCalc2d>(left ? *left : shape->GetLine(), false);
    RightCalc = std::make_unique<TQTKLinearCalc2d>(right ? *right : shape->GetLine(), false);
}

TQTKLineElevEDOCalculator::~TQTKLineElevEDOCalculator() = default;

bool TQTKLineElevEDOCalculator::IsValid() const
{
    return LeftCalc->GetAllLength() + RightCalc->GetAllLength() != 0.0;
}

bool TQTKLineElevEDOCalculator::IsCovered() const
{
    // Both sides have to pass. A side fails while its whole length is uncovered, even if that is
    // within the tolerance: a 400 mm side under a tolerance of 500 still needs a band. Otherwise
    // up to the tolerance may stay open.
    for (const TQTKLinearCalc2d* calc : {LeftCalc.get(), RightCalc.get()})
        if (SameValue(calc->GetNullLength(), calc->GetAllLength()) ||
            CompareValue(calc->GetNullLength(), 0.0, Tolerance) > 0)
            return false;
    return true;
}

bool TQTKLineElevEDOCalculator::TryCover(const TVRMMultiPolygon2d& polygon)
{
    // The band is laid on both lines before it can be judged, so copies are kept to put both back
    // if it is refused.
    const TQTKLinearCalc2d savedLeft = *LeftCalc, savedRight = *RightCalc;
    LeftCalc->Append(polygon, Mark, nullptr, false, CVRMEpsilon);
    RightCalc->Append(polygon, Mark, nullptr, false, CVRMEpsilon);
    const double a = LeftCalc->GetLengthFor(Mark), b = RightCalc->GetLengthFor(Mark);
    // One side is enough, but the two are not added up: with tolerance 500, 300 mm on each of two
    // long sides is refused, while 600 mm on one side is accepted. A side shorter than the
    // tolerance counts when the band covers it completely.
    const bool holds = SameValue(a, LeftCalc->GetAllLength()) || SameValue(b, RightCalc->GetAllLength()) ||
                       CompareValue(std::max(a, b), 0.0, Tolerance) > 0;
    if (!holds) {
        *LeftCalc = savedLeft;
        *RightCalc = savedRight;
    }
    // The mark moves on after a refused band too, so a number is not used twice and GetLengthFor
    // measures the current band alone.
    ++Mark;
    return holds;
}

// ---------------------------------------------------------------------------
// The search

bool TQTKCustomOverHighBottomElevAnalyzer::CollectElevInfos(const TVRMMultiPolygon2d& outline, const IRDXTable* table,
                                                            int regionId, int recordId, TQTKElevEDOInfoList& elevInfos,
                                                            double lowerBound)
{
    elevInfos.clear();
    std::vector<Ref<TQTKElevEDOInfo>> bands;

    // The top of the region's foundation floor: bands at or below it are not
    // looked at (unless foundations are). No such floor: no bound.
    double floor0Top = CQTKNoLowerBound;
    if (!IncludesFoundations()) {
        const IRDXTable* floors = table ? FindTableNear(table->GetDatabase(), "Floor") : nullptr;
        for (int i = 0; floors && i < floors->GetRowCount(); ++i) {
            const IRDXRecord* row = floors->GetRow(i);
            // A row without "StartFloorNo" reads as 1 and is passed over. A missing "RegionID"
            // reads as -1, the same value FindBottomElement passes for a source storey without
            // one, so those two match.
            if (FieldValueInteger(row, "RegionID", -1) == regionId && FieldValueInteger(row, "StartFloorNo", 1) == 0) {
                // A structural elevation of -3.0 and a height of 2.9 give a bound of -100 mm.
                floor0Top =
                    (FieldValueFloat(row, "StructuralElevation", 0.0) + FieldValueFloat(row, "Height", 0.0)) * 1000.0;
                break;
            }
        }
    }

    const IQTKBoxService* service = GetQTKModelRuntimeOptions().GetBoxService();
    // Without a box service or a table there are no candidates, and the search ends with an empty
    // list and False.
    const std::vector<int> ids = service && table ? service->Query(GetSearchBox(), 1) : std::vector<int>();
    const TQTKElementTypeSet foundationTypes = GetFoundationTypes();
    for (int id : ids) {
        IRDXRecord* candidate = table->GetRecordByID(id);
        // The element would otherwise find itself in its own search box; a recordId of -1, passed
        // for a source without a record, excludes nothing.
        if (!candidate || candidate->GetID() == recordId)
            continue;
        IQTKElementDrawObj* drawObj = GetRecordDrawObj(candidate);
        if (!drawObj)
            continue;
        const int type = drawObj->GetElementTypeID();
        const TVRMBox3d box = drawObj->GetBox();
        // Threshold is what a band's bottom must exceed. Where a case below sets it to lowerBound
        // + bottom - top, the test amounts to comparing the top with lowerBound: with lowerBound
        // 0, bottom -500 and top 1000 the threshold is -1500, so the band passes although its
        // bottom lies below 0.
        double bottom = 0.0, top = 0.0, ref = 0.0, threshold = lowerBound;
        switch (type) {
            case 19:
            case 20: {
                RaiseIfRefused(drawObj);  // a refused one of the kinds below may stand below
                const auto* face = FastCast<const IQTKFaceShape>(drawObj->GetShape());
                if (!face || EdoPropValueInteger(drawObj->GetPropValues(), "IsFloorSlab", 0) != 0 ||
                    TQTKOverHighBottomElevAnalyzer::IsStairPart(drawObj))
                    continue;
                if (HasLevelTop(*face)) {
                    top = GetFaceShapePlane(face, true)->GetBasePoint().z;
                    // This tests the slab's own storey before repeats are considered, so a level
                    // slab at or below the bound is dropped along with its repeated storeys.
                    if (!GreaterThan(top, floor0Top))
                        continue;
                    bottom = GetFaceShapePlane(face, false)->GetBasePoint().z;
                    ref = top;
                } else if (AcceptsSlopedSlabs()) {
                    // The part of the sloped top over the element, from its
                    // lowest to its highest point.
                    if (!SlopedTopRangeOver(*face, outline, bottom, top))
                        continue;
                    // Bottom and top here both lie on the upper face, so the band says nothing of
                    // the slab's underside.
                    ref = box.max.z;
                    threshold = lowerBound + bottom - top;
                } else {
                    continue;
                }
                break;
            }
            case 21:
                RaiseIfRefused(drawObj);
                if (TQTKOverHighBottomElevAnalyzer::IsStairPart(drawObj))
                    continue;
                top = Prop(drawObj, "TopElev");
                bottom = Prop(drawObj, "BottomElev");
                ref = top;
                threshold = lowerBound + bottom - top;
                break;
            case 30:
            case 31:
                RaiseIfRefused(drawObj);
                if (!AcceptsStairs())
                    continue;
                bottom = Prop(drawObj, "BottomElev");
                top = bottom + Prop(drawObj, "Height");
                ref = top;
                threshold = lowerBound + bottom - top;
                break;
            case 29:
            case 85:
            case 48:
                RaiseIfRefused(drawObj);
                // Type 48 is taken whether or not the analyzer accepts stairs; the other two share
                // its box elevations but not that exemption.
                if (type != 48 && !AcceptsStairs())
                    continue;
                top = box.max.z;
                bottom = box.min.z;
                ref = top;
                threshold = lowerBound + bottom - top;
                break;
            case 28:
            case 47:
            case 51:
            case 52:
            case 53:
            case 54: {
                RaiseIfRefused(drawObj);
                // Two conditions apply: foundations must be switched on, and the analyzer must
                // name this type among those it can rest on.
                if (!IncludesFoundations() || !foundationTypes.test(static_cast<size_t>(type)))
                    continue;
                TVRMPoint2d probe;
                if (const IQTKLineShape* line = GetDrawObjLineShape(drawObj)) {
                    // A sloping foundation is read right under the probe point if the analyzer has
                    // one. Otherwise the ends are averaged: end tops of 100 and 300 give 200.
                    if (GetProbePoint(probe)) {
                        top = line->GetTopElevAt(probe);
                        bottom = line->GetBottomElevAt(probe);
                    } else {
                        top = (line->GetStartPtTopElev() + line->GetEndPtTopElev()) / 2.0;
                        bottom = (line->GetStartPtBottomElev() + line->GetEndPtBottomElev()) / 2.0;
                    }
                } else {
                    top = box.max.z;
                    bottom = box.min.z;
                }
                ref = box.max.z;
                break;
            }
            default:
                RaiseIfRefusedOfKind(drawObj, false);  // one of none of ours may be of any
                continue;
        }

        // One band per storey of the candidate's standard floor. A floor row
        // without "StdFloorCount" is one storey.
        const IRDXRecord* floor = RequireRecordStorey(candidate);
        const double storey = FieldValueFloat(floor, "Height", 0.0) * 1000.0;
        const int count = FieldValueInteger(floor, "StdFloorCount", 1);
        // A standard floor is stored once but stands for several storeys. With height 3.0, count 3
        // and a slab from 2880 to 3000, the tops are 3000, 6000 and 9000. The reference elevation
        // rises with them, and a count of 0 yields no band.
        for (int k = 0; k < count; ++k) {
            const double raisedBottom = bottom + k * storey, raisedTop = top + k * storey;
            if (GreaterThan(raisedBottom, threshold) && GreaterThan(raisedTop, floor0Top) &&
                AcceptsBand(drawObj, raisedBottom, raisedTop))
                bands.push_back(MakeRef<TQTKElevEDOInfo>(drawObj, ref + k * storey, raisedTop, raisedBottom));
        }
    }

    const bool ascending = IsAscending();
    // The sort is stable, so bands that compare equal keep the order in which the box service
    // returned them.
    std::stable_sort(bands.begin(), bands.end(),
                     [ascending](const auto& a, const auto& b) { return CompareBandTops(*a, *b, ascending) < 0; });

    // The nearest band is the last one.
    const std::unique_ptr<TQTKElevEDOCalculator> calc = CreateElevCalculator();
    if (!calc->IsValid())
        return false;
    bool foundInBand = false;
    for (auto it = bands.rbegin(); it != bands.rend(); ++it) {
        TQTKElevEDOInfo& band = **it;
        // These types neither set foundInBand nor stop the walk, so a stair met on the way does
        // not decide whether farther slabs are still looked at.
        if (IsAlwaysCoveringType(TypeOf(band.GetDrawObj()))) {
            if (calc->TryCover(band.GetPolygon()))
                elevInfos.push_back(band.Copy());
        } else {
            const bool inBand = IsInBand(band);
            // Once a band at the element's own level has been taken, the first one off that level
            // ends the search, even if part of the element is still open. A wall at 3000 half
            // covered by a slab from 2880 to 3000 is thus not extended down to a slab at 2500.
            if (foundInBand && !inBand)
                break;
            if (calc->TryCover(band.GetPolygon())) {
                foundInBand = foundInBand || inBand;
                elevInfos.push_back(band.Copy());
            }
        }
        if (calc->IsCovered())
            break;
    }
    // On False the list may still hold the bands that were taken, nearest first; it is not
    // emptied.
    return calc->IsCovered();
}

TQTKOverHighBottomElevAnalyzer::TQTKOverHighBottomElevAnalyzer(IQTKElementDrawObj* source) : Source(source)
{
    QTK_ASSERT(source != nullptr);
    IncludeFoundations = false;
}

// Only the direct parent is looked at. Parts of a stair are left out of the search because the
// stair, type 29, is a candidate of its own.
bool TQTKOverHighBottomElevAnalyzer::IsStairPart(const IQTKElementDrawObj* drawObj)
{
    const IQTKElementDrawObj* parent = drawObj ? drawObj->GetParentDrawObj() : nullptr;
    return parent && parent->GetElementTypeID() == 29;
}

Ref<IQTKCalculatorEDO> TQTKOverHighBottomElevAnalyzer::SourceEDO()
{
    return GetCalcEDO(Source->GetRecord(), true);
}

// Gives the accepted bands from the nearest on and returns whether they cover the element. Unlike
// Analyze, it keeps spiral slabs and stairs in the list.
bool TQTKOverHighBottomElevAnalyzer::FindBottomElement(TQTKElevEDOInfoList& elevInfos, double lowerBound)
{
    elevInfos.clear();
    IRDXRecord* record = Source->GetRecord();
    const int regionId = FieldValueInteger(RequireRecordStorey(record), "RegionID", -1);
    return CollectElevInfos(ShapeOf(Source).GetOutline(), record ? record->GetTable() : nullptr, regionId,
                            record ? static_cast<int>(record->GetID()) : -1, elevInfos, lowerBound);
}

void TQTKOverHighBottomElevAnalyzer::Analyze(TQTKOverHighBottomElevInfo& info, double lowerBound)
{
    TQTKElevEDOInfoList list;
    info = TQTKOverHighBottomElevInfo();
    info.NotCovered = !FindBottomElement(list, lowerBound);
    info.Elevs.reserve(list.size());
    for (const Ref<IQTKElevEDOInfo>& band : list) {
        const int type = TypeOf(band->GetDrawObj());
        switch (type) {
            case 19:
            case 20: {
                const auto* face = FastCast<const IQTKFaceShape>(band->GetDrawObj()->GetShape());
                // The order of the pair depends on the slab. A level one from 2880 to 3000 is
                // stored as top, then bottom: 3000, 2880. A sloped one whose top runs from 2700 to
                // 3100 is stored as lowest, then highest point: 2700, 3100.
                if (face && HasLevelTop(*face))
                    info.Elevs.push_back({band->GetSecondElev(), band->GetFirstElev()});
                else
                    info.Elevs.push_back({band->GetFirstElev(), band->GetSecondElev()});
                break;
            }
            case 28:
            case 47:
            case 48:
            case 51:
            case 52:
            case 53:
            case 54:
                info.Elevs.push_back({band->GetSecondElev(), band->GetFirstElev()});
                break;
            case 21:
                info.HasSpiralSlab = true;
                // Spiral slabs and the other elements leave a flag but no elevation, and the jump
                // also skips the FirstInBand test, which must see only bands that were stored.
                continue;
            default:
                info.HasOtherElement = true;
                continue;
        }
        // Runs once, for the nearest band that gave an elevation; a spiral slab or stair found
        // before it does not count.
        if (info.Elevs.size() == 1)
            info.FirstInBand = IsInBand(*band);
    }
}

// ---------------------------------------------------------------------------
// The analyzers

namespace {

// Keeps the plan extent and replaces the height range; the box is passed by value, so the caller's
// stays unchanged.
TVRMBox3d WithZ(TVRMBox3d box, double low, double high)
{
    box.min.z = low;
    box.max.z = high;
    return box;
}

// Bottom elevations of a line element's ends (0 without a line shape).
void LineEndBottoms(const IQTKElementDrawObj* drawObj, double& start, double& end)
{
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    start = shape ? shape->GetStartPtBottomElev() : 0.0;
    end = shape ? shape->GetEndPtBottomElev() : 0.0;
}

// Below a line element: down from the higher of its end bottoms.
TVRMBox3d LineSearchBox(const IQTKElementDrawObj* drawObj)
{
    // For ends at 3000 and 3600 the box reaches up to 3600, so elements under the higher end are
    // found as well.
    double start = 0.0, end = 0.0;
    LineEndBottoms(drawObj, start, end);
    return WithZ(drawObj->GetBox(), -COpenBound, std::max(start, end));
}

// An element without a point shape falls back to the lowest point of its box.
double PointBottom(const IQTKElementDrawObj* drawObj)
{
    const IQTKPointShape* shape = PointShapeOf(drawObj);
    return shape ? shape->GetBottomElev() : drawObj->GetBox().min.z;
}

}  // namespace

TVRMBox3d TQTKWallOverHighBottomElevAnalyzer::GetSearchBox()
{
    return LineSearchBox(Source);
}

// A band is refused only when it starts above the higher end of the wall.
bool TQTKWallOverHighBottomElevAnalyzer::AcceptsBand(IQTKElementDrawObj*, double bottom, double)
{
    double start = 0.0, end = 0.0;
    LineEndBottoms(Source, start, end);
    return GreaterEqualThan(std::max(start, end), bottom);
}

bool TQTKWallOverHighBottomElevAnalyzer::IsInBand(IQTKElevEDOInfo& band)
{
    double start = 0.0, end = 0.0;
    LineEndBottoms(Source, start, end);
    // The range between the wall's end bottoms has to overlap the band, touching included. Ends at
    // 2900 and 3100 meet a band from 2880 to 3000, though one of them lies above it.
    return LessEqualThan(std::min(start, end), band.GetSecondElev()) &&
           GreaterEqualThan(std::max(start, end), band.GetFirstElev());
}

std::unique_ptr<TQTKElevEDOCalculator> TQTKWallOverHighBottomElevAnalyzer::CreateElevCalculator()
{
    // The tolerance is a length: a band must cover more than 500 mm of a side, or a whole side,
    // and up to 500 mm of each side may stay open.
    return std::make_unique<TQTKLineElevEDOCalculator>(SourceEDO().get(), 500.0);
}

TQTKElementTypeSet TQTKWallOverHighBottomElevAnalyzer::GetFoundationTypes()
{
    return MakeElementTypeSet({47, 51});
}

TVRMBox3d TQTKColumnOverHighBottomElevAnalyzer::GetSearchBox()
{
    return WithZ(Source->GetBox(), -COpenBound, PointBottom(Source));
}

bool TQTKColumnOverHighBottomElevAnalyzer::AcceptsBand(IQTKElementDrawObj*, double bottom, double)
{
    return GreaterEqualThan(PointBottom(Source), bottom);
}

bool TQTKColumnOverHighBottomElevAnalyzer::IsInBand(IQTKElevEDOInfo& band)
{
    const double bottom = PointBottom(Source);
    return LessEqualThan(band.GetFirstElev(), bottom) && LessEqualThan(bottom, band.GetSecondElev());
}

std::unique_ptr<TQTKElevEDOCalculator> TQTKColumnOverHighBottomElevAnalyzer::CreateElevCalculator()
{
    // Zero tolerance also turns on the contact test in TryCover, so a band that merely touches the
    // column's outline can be taken.
    return std::make_unique<TQTKPointFaceElevEDOCalculator>(SourceEDO().get(), 0.0);
}

TQTKElementTypeSet TQTKColumnOverHighBottomElevAnalyzer::GetFoundationTypes()
{
    return MakeElementTypeSet({28, 51, 52, 53});
}

bool TQTKColumnOverHighBottomElevAnalyzer::GetProbePoint(TVRMPoint2d& point)
{
    const IQTKPointShape* shape = PointShapeOf(Source);
    if (!shape)
        return false;
    // Foundations with a line shape are thus measured where the column stands, not at the average
    // of their ends.
    point = shape->GetInsertPt();
    return true;
}

TVRMBox3d TQTKSlabOverHighBottomElevAnalyzer::GetSearchBox()
{
    const TVRMBox3d box = Source->GetBox();
    return WithZ(box, -COpenBound, box.min.z);
}

bool TQTKSlabOverHighBottomElevAnalyzer::AcceptsBand(IQTKElementDrawObj* drawObj, double bottom, double top)
{
    const TVRMBox3d box = Source->GetBox();
    const int type = TypeOf(drawObj);
    if (IsSlabType(type)) {
        // The analysed slab's upward face comes second to last in its solid.
        const Ref<IQTKPolyhedron3dIntf> solid = SourceEDO()->GetOriginalPolyhedronIntf();
        const TVRMPolyhedron3d* polyhedron = solid ? solid->GetPolyhedron() : nullptr;
        // A missing solid or one with fewer than two faces counts as not level, which leads to the
        // looser test.
        const bool levelTop =
            polyhedron && polyhedron->GetFaceCount() >= 2 &&
            SameValue(polyhedron->GetFace(polyhedron->GetFaceCount() - 2).GetNormal().z, 1.0, CVRMPlaneEpsilon);
        // For a level slab the other one must lie entirely below: with an underside at 2880, a
        // slab whose top is at 2880 is refused and one at 2700 accepted. A sloped slab may overlap
        // others in height, so there the band merely has to start no higher than the lowest point.
        return levelTop ? LessThan(top, box.min.z) : LessEqualThan(bottom, box.min.z);
    }
    if (type == 48)
        return LessThan(top, box.min.z);
    return LessEqualThan(bottom, box.max.z);
}

std::unique_ptr<TQTKElevEDOCalculator> TQTKSlabOverHighBottomElevAnalyzer::CreateElevCalculator()
{
    // Here the tolerance is an area, equal to a square of 500 by 500 mm.
    return std::make_unique<TQTKPointFaceElevEDOCalculator>(SourceEDO().get(), 250000.0);
}

TVRMBox3d TQTKBeamOverHighBottomElevAnalyzer::GetSearchBox()
{
    return LineSearchBox(Source);
}

bool TQTKBeamOverHighBottomElevAnalyzer::AcceptsBand(IQTKElementDrawObj* drawObj, double bottom, double)
{
    const TVRMBox3d box = Source->GetBox();
    if (!IsSlabOrRaftType(TypeOf(drawObj)))
        return LessEqualThan(bottom, box.max.z);
    double start = 0.0, end = 0.0;
    LineEndBottoms(Source, start, end);
    // Under a level beam, a slab or raft starting exactly at the beam's lowest point is refused;
    // under a sloping one it is accepted.
    return SameValue(start, end) ? LessThan(bottom, box.min.z) : LessEqualThan(bottom, box.min.z);
}

std::unique_ptr<TQTKElevEDOCalculator> TQTKBeamOverHighBottomElevAnalyzer::CreateElevCalculator()
{
    return std::make_unique<TQTKLineElevEDOCalculator>(SourceEDO().get(), 500.0);
}

double TQTKFloorAreaOverHighBottomElevAnalyzer::BaseElev()
{
    return Prop(Source, "BottomElev");
}

TVRMBox3d TQTKFloorAreaOverHighBottomElevAnalyzer::GetSearchBox()
{
    // The search runs upward from the base elevation, the opposite of the wall, column, slab and
    // beam analyzers.
    return WithZ(Source->GetBox(), BaseElev(), COpenBound);
}

bool TQTKFloorAreaOverHighBottomElevAnalyzer::AcceptsBand(IQTKElementDrawObj*, double bottom, double)
{
    // An element that begins below the base elevation is left out even if it reaches above it.
    return GreaterEqualThan(bottom, BaseElev());
}

std::unique_ptr<TQTKElevEDOCalculator> TQTKFloorAreaOverHighBottomElevAnalyzer::CreateElevCalculator()
{
    return std::make_unique<TQTKPointFaceElevEDOCalculator>(SourceEDO().get(), 250000.0);
}

double TQTKHungCeilingOverHighBottomElevAnalyzer::BaseElev()
{
    const Ref<IQTKHungCeilingCalcEDO> ceiling = RefCast<IQTKHungCeilingCalcEDO>(SourceEDO());
    // The elevation from the calculation object takes precedence; the stored property serves only
    // when the source does not offer the ceiling interface.
    return ceiling ? ceiling->GetElevation() : Prop(Source, "BottomElev");
}
