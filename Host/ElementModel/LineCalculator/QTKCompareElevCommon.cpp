/*
 * Relates line, point and face elements by height, mostly in the same steps: ShapeOf turns a
 * record or draw object into the shape the test needs, outlines are compared in plan, one plan
 * point is chosen, and each element's bottom and top are evaluated there. The resulting ranges go
 * to Overlap, RangesMeet or PassesThroughPlate, which compare with the tolerance helpers. Sloping
 * elements are therefore judged at that single point, not along their whole run. No state is kept
 * between calls.
 */
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Host/ElementModel/LineCalculator/QTKLineBand.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"

namespace {

struct TElevRange {
    double bottom = 0.0;
    double top = 0.0;
};

template <class TShape>
const TShape* ShapeOf(const IQTKElementDrawObj* drawObj)
{
    // A null result stands for both a missing object and a shape of another kind, so callers test
    // it before any dereference.
    return drawObj ? FastCast<const TShape>(drawObj->GetShape()) : nullptr;
}

template <class TShape>
const TShape* ShapeOf(IRDXRecord* record)
{
    return record ? ShapeOf<TShape>(FastCast<const IQTKElementDrawObj>(record->GetObject())) : nullptr;
}

TElevRange RangeAt(const IQTKLineShape& line, const TVRMPoint2d& p)
{
    return {line.GetBottomElevAt(p), line.GetTopElevAt(p)};
}

TElevRange RangeAt(const IQTKFaceShape& face, const TVRMPoint2d& p)
{
    const IQTKFaceElevInfo* info = face.GetFaceElevInfo();
    const double top = info ? info->GetElevAt(p) : face.GetElev();
    // Thickness is measured downwards from the surface and scaled by the factor on faces with
    // elevation info. A surface at 3000 with thickness 100 and factor 1.25 gives 2875 to 3000;
    // without info it gives 2900 to 3000.
    return {top - face.GetThickness() * (info ? info->GetThicknessFactor() : 1.0), top};
}

TElevRange RangeOf(const IQTKPointShape& point)
{
    return {point.GetBottomElev(), point.GetTopElev()};
}

double Overlap(const TElevRange& a, const TElevRange& b)
{
    // Negative when there is a gap: 0 to 3000 against 2900 to 3100 gives 100, against 3000 to 3100
    // gives 0, and against 3200 to 3300 gives -200.
    return std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
}

// b meets a: overlapping, or touching a's top / bottom where allowed.
bool RangesMeet(const TElevRange& a, const TElevRange& b, bool touchTop, bool touchBottom)
{
    // The comparison is strict, so ranges that merely touch (overlap 0) fall through to the flags,
    // which are read relative to a. Swapping the arguments swaps the meaning of touchTop and
    // touchBottom.
    if (GreaterThan(Overlap(a, b), 0.0))
        return true;
    return (touchTop && SameValue(b.bottom, a.top)) || (touchBottom && SameValue(b.top, a.bottom));
}

// A face without thickness (a hung ceiling's plate, a ceiling finish drawn
// without "Thickness") meets what passes through it.
bool PassesThroughPlate(const TElevRange& plate, const TElevRange& other)
{
    // Overlap yields 0 for a plate at 2700 inside a post from 0 to 3000, so RangesMeet alone would
    // miss it. Both bounds are strict: a post ending exactly at the plate is left to the touch
    // flags.
    return SameValue(plate.top, plate.bottom) && GreaterThan(plate.bottom, other.bottom) &&
           LessThan(plate.top, other.top);
}

bool PlansMeet(const IQTKShape& a, const IQTKShape& b)
{
    return TVRMPositionFunc2d::MultiPolysMeet(a.GetOutline(), b.GetOutline());
}

TQTKLineBand BandOf(const IQTKLineShape& line)
{
    return TQTKLineBand::Of(line.GetLine(), line.GetWidth(), line.GetAxisOffset());
}

// Where a line element lies on another shape: the middle of the first piece of its axis inside
// the shape's outline; false when the axis does not reach it.
bool PointOnFace(const IQTKLineShape& line, const IQTKShape& face, TVRMPoint2d& p)
{
    std::vector<TVRMCustomLine2d> pieces;
    TVRMIntersectFunc2d::Intersect(line.GetLine(), face.GetOutline(), pieces);
    // On false p is left untouched, so the caller must supply another point or give up.
    if (pieces.empty())
        return false;
    p = pieces.front().MiddlePoint();
    return true;
}

// Elevation of a line element at a point: linear along its axis, continued past its ends.
double LineElevAt(const IQTKLineShape& line, const TVRMPoint2d& p, bool top)
{
    const TVRMCustomLine2d& axis = line.GetLine();
    const double s = top ? line.GetStartPtTopElev() : line.GetStartPtBottomElev();
    const double e = top ? line.GetEndPtTopElev() : line.GetEndPtBottomElev();
    const double length = axis.Length();
    // The length test keeps a degenerate axis from dividing by zero; it uses the start elevation
    // instead. With 3000 at the start, 3600 at the end and length 6000, a point 2000 along gives
    // 3200.
    return length > CVRMEpsilon ? s + (e - s) * axis.LengthAtPoint(p) / length : s;
}

int CompareLineElevLevel(const IQTKElementDrawObj* a, const IQTKElementDrawObj* b, const TVRMPoint2d& p, bool top)
{
    const IQTKLineShape* la = ShapeOf<IQTKLineShape>(a);
    const IQTKLineShape* lb = ShapeOf<IQTKLineShape>(b);
    if (!la || !lb)
        return 0;
    return CompareValue(LineElevAt(*la, p, top), LineElevAt(*lb, p, top));
}

}  // namespace

int CompareLineTopElevLevel(const IQTKElementDrawObj* a, const IQTKElementDrawObj* b, const TVRMPoint2d& point)
{
    return CompareLineElevLevel(a, b, point, true);
}

int CompareLineBottomElevLevel(const IQTKElementDrawObj* a, const IQTKElementDrawObj* b, const TVRMPoint2d& point)
{
    return CompareLineElevLevel(a, b, point, false);
}

bool IsLineEntAndLineEntIntByLength(IRDXRecord* a, IRDXRecord* b, double minOverlap)
{
    const IQTKLineShape* la = ShapeOf<IQTKLineShape>(a);
    const IQTKLineShape* lb = ShapeOf<IQTKLineShape>(b);
    if (!la || !lb)
        return false;
    // Plans are not tested here, so the junction point is used even when the outlines lie apart;
    // IsLineEntAndLineEntInt adds that test. A minOverlap of 0 also accepts ranges that just
    // touch.
    const TVRMPoint2d p = BandJunctionPoint(BandOf(*la), BandOf(*lb));
    return GreaterEqualThan(Overlap(RangeAt(*la, p), RangeAt(*lb, p)), minOverlap);
}

bool IsLineEntAndLineEntInt(IRDXRecord* a, IRDXRecord* b, double minOverlap)
{
    const IQTKLineShape* la = ShapeOf<IQTKLineShape>(a);
    const IQTKLineShape* lb = ShapeOf<IQTKLineShape>(b);
    return la && lb && PlansMeet(*la, *lb) && IsLineEntAndLineEntIntByLength(a, b, minOverlap);
}

bool IsLineEntAndPointEntInt(IRDXRecord* line, IRDXRecord* point, double minOverlap)
{
    const IQTKLineShape* l = ShapeOf<IQTKLineShape>(line);
    const IQTKPointShape* p = ShapeOf<IQTKPointShape>(point);
    // The line's height is read at the insertion point even when its axis runs beside that point.
    return l && p && PlansMeet(*l, *p) &&
           GreaterEqualThan(Overlap(RangeAt(*l, p->GetInsertPt()), RangeOf(*p)), minOverlap);
}

bool IsLineEntAndPointEntIntOnHeight(IRDXRecord* line, IRDXRecord* point, bool atFloor, double elevation)
{
    const IQTKLineShape* l = ShapeOf<IQTKLineShape>(line);
    const IQTKPointShape* p = ShapeOf<IQTKPointShape>(point);
    if (!l || !p || !PlansMeet(*l, *p))
        return false;
    const TElevRange r = RangeAt(*l, p->GetInsertPt());
    // The equal case goes to opposite ends, so a line from 0 to 3000 counts at floor 0 and ceiling
    // 3000, but not at floor 3000 or ceiling 0.
    return atFloor ? LessEqualThan(r.bottom, elevation) && GreaterThan(r.top, elevation)
                   : LessThan(r.bottom, elevation) && GreaterEqualThan(r.top, elevation);
}

bool IsPointEntAndLineEntInt(IRDXRecord* point, IRDXRecord* line, bool touchTop, bool touchBottom)
{
    const IQTKPointShape* p = ShapeOf<IQTKPointShape>(point);
    const IQTKLineShape* l = ShapeOf<IQTKLineShape>(line);
    // The point element's range goes first, so the touch flags refer to its own top and bottom.
    return p && l && PlansMeet(*p, *l) && RangesMeet(RangeOf(*p), RangeAt(*l, p->GetInsertPt()), touchTop, touchBottom);
}

bool IsPointEntAndFaceEntInt(IRDXRecord* point, IRDXRecord* face, bool touchTop, bool touchBottom)
{
    const IQTKPointShape* p = ShapeOf<IQTKPointShape>(point);
    const IQTKFaceShape* f = ShapeOf<IQTKFaceShape>(face);
    // A face without thickness strictly between the point element's ends has overlap 0 and gives
    // false here; IsFaceEntAndPointEdoInt handles that case.
    return p && f && PlansMeet(*p, *f) && RangesMeet(RangeOf(*p), RangeAt(*f, p->GetInsertPt()), touchTop, touchBottom);
}

bool IsFaceEntAndPointEdoInt(IRDXRecord* face, IRDXRecord* point, bool touchTop, bool touchBottom)
{
    const IQTKPointShape* p = ShapeOf<IQTKPointShape>(point);
    const IQTKFaceShape* f = ShapeOf<IQTKFaceShape>(face);
    if (!p || !f || !PlansMeet(*p, *f))
        return false;
    const TElevRange plate = RangeAt(*f, p->GetInsertPt());
    const TElevRange post = RangeOf(*p);
    // With the face's range first, touchTop now means the post's bottom stands on the face's
    // surface.
    return PassesThroughPlate(plate, post) || RangesMeet(plate, post, touchTop, touchBottom);
}

namespace {

// The elevation ranges of a face and a line element whose plans meet, taken
// where the line lies on the face (beside it: at the line's middle).
bool FaceAndLineRanges(IRDXRecord* face, IRDXRecord* line, TElevRange& faceRange, TElevRange& lineRange)
{
    const IQTKFaceShape* f = ShapeOf<IQTKFaceShape>(face);
    const IQTKLineShape* l = ShapeOf<IQTKLineShape>(line);
    if (!f || !l || !PlansMeet(*f, *l))
        return false;
    TVRMPoint2d p;
    // Outlines can meet while the axis misses the face, for example when only one side of a wide
    // line reaches over its edge.
    if (!PointOnFace(*l, *f, p))
        p = l->GetLine().MiddlePoint();
    faceRange = RangeAt(*f, p);
    lineRange = RangeAt(*l, p);
    return true;
}

}  // namespace

bool IsFaceEntAndLineEntInt(IRDXRecord* face, IRDXRecord* line, bool touchTop, bool touchBottom)
{
    TElevRange f, l;
    // The ranges are filled only when FaceAndLineRanges returns true, so it has to be evaluated
    // first.
    return FaceAndLineRanges(face, line, f, l) && (PassesThroughPlate(f, l) || RangesMeet(f, l, touchTop, touchBottom));
}

bool IsFaceEntAndLineEntNotInt(IRDXRecord* face, IRDXRecord* line, bool atTop, bool touchTop, bool touchBottom)
{
    TElevRange b, a;
    // The line's range goes first here, unlike in IsFaceEntAndLineEntInt, so the touch flags refer
    // to the line's ends.
    if (!FaceAndLineRanges(face, line, b, a) || !RangesMeet(a, b, touchTop, touchBottom))
        return false;
    const double end = atTop ? a.top : a.bottom;
    // For a face from 2900 to 3050, a line from 0 to 3000 passes with atTop because 3000 lies
    // inside; one from 0 to 3300 runs past and fails.
    return GreaterEqualThan(end, b.bottom) && LessEqualThan(end, b.top);
}

bool IsLineEntOnPosition(IRDXRecord* a, IRDXRecord* b, bool touchTop, bool touchBottom)
{
    const IQTKLineShape* la = ShapeOf<IQTKLineShape>(a);
    const IQTKLineShape* lb = ShapeOf<IQTKLineShape>(b);
    if (!la || !lb)
        return false;
    const int position = TVRMPositionFunc2d::MultiPolyMultiPolyPosition(la->GetOutline(), lb->GetOutline());
    // This is stricter than PlansMeet, which also accepts outlines that only touch.
    if (position == 0 || position == 2)
        return false;
    TVRMPoint2d p;
    // The point comes from a's axis over b's outline, so exchanging a and b can change where the
    // heights are compared.
    if (!PointOnFace(*la, *lb, p))
        p = la->GetLine().MiddlePoint();
    return RangesMeet(RangeAt(*la, p), RangeAt(*lb, p), touchTop, touchBottom);
}

bool IsSlabOnWallTop(IRDXRecord* element, IRDXRecord* slab)
{
    const IQTKFaceShape* s = ShapeOf<IQTKFaceShape>(slab);
    if (!s)
        return false;
    TVRMPoint2d p;
    double top = 0.0;
    if (const IQTKLineShape* l = ShapeOf<IQTKLineShape>(element)) {
        // There is no fallback to the line's middle here: a line whose axis misses the slab is
        // refused even if its outline overlaps it.
        if (!PointOnFace(*l, *s, p))
            return false;
        top = l->GetTopElevAt(p);
    } else if (const IQTKPointShape* pt = ShapeOf<IQTKPointShape>(element)) {
        p = pt->GetInsertPt();
        if (TVRMPositionFunc2d::PointPosition(p, s->GetOutline()) == 2)
            return false;
        top = pt->GetTopElev();
    } else {
        return false;
    }
    const TElevRange r = RangeAt(*s, p);
    // Both limits are inclusive. For a slab from 2850 to 3000, tops at 2850 and 3000 pass, while
    // 2800 and 3100 fail.
    return GreaterEqualThan(top, r.bottom) && LessEqualThan(top, r.top);
}

bool IsFaceEntAndLineEntParallelism(IRDXRecord* face, IRDXRecord* line, bool level)
{
    const IQTKFaceShape* f = ShapeOf<IQTKFaceShape>(face);
    const IQTKLineShape* l = ShapeOf<IQTKLineShape>(line);
    if (!f || !l)
        return false;
    const IQTKFaceElevInfo* info = f->GetFaceElevInfo();
    const TVRMVector3d normal = info ? info->GetNormal() : TVRMVector3d{0.0, 0.0, 1.0};
    // The face's slope direction in plan: its normal's horizontal part.
    const TVRMVector2d slope{normal.x, normal.y};
    // A level face has no slope direction, and the divisions below would be by almost zero.
    // Returning here also accepts arcs and very short axes when level is asked for.
    if (slope.Length() <= CVRMParallelEpsilon)
        return level;
    const TVRMCustomLine2d& axis = l->GetLine();
    // On a sloping face an arc has no single direction to compare, and a vanishing axis has none
    // at all.
    if (axis.IsArc() || axis.Length() <= CVRMEpsilon)
        return false;
    const TVRMVector2d along = axis.StartDirection();
    // Dividing by the slope's length leaves the sine of the angle between axis and slope. With
    // slope (0.6, 0), an axis along (1, 0) gives 0 and runs up the slope; (0, 1) gives 1 and runs
    // level; a diagonal gives about 0.71 in both tests and is neither. The absolute value makes
    // the axis's drawing direction irrelevant.
    const double cross = std::abs(along.x * slope.y - along.y * slope.x) / slope.Length();
    const bool runsUpSlope = cross <= CVRMParallelEpsilon;
    // Square to the slope the face keeps its height.
    const bool runsLevel = std::abs(along.x * slope.x + along.y * slope.y) / slope.Length() <= CVRMParallelEpsilon;
    return level ? runsLevel : runsUpSlope;
}

bool IsSameFaceElevInfo(const IQTKFaceShape* a, const IQTKFaceShape* b)
{
    if (!a || !b || a->GetElevKind() != b->GetElevKind())
        return false;
    // Both outlines are walked because surfaces that agree at one face's corners may differ at the
    // other's. Only surface elevations are compared, so faces of different thickness can still
    // match.
    for (const IQTKFaceShape* outline : {a, b})
        for (const TVRMPoint2d& v : outline->GetVertexList())
            if (!SameValue(RangeAt(*a, v).top, RangeAt(*b, v).top))
                return false;
    return true;
}
