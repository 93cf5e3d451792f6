/*
 * Measures a strip foundation unit's section and length, and takes the volumes of neighbouring
 * members off its solid. A length rule must run first: it stores a fresh volume calculator on the
 * unit and records on the foundation whether the axis was measured, and the deductions return 0
 * while that calculator is missing. By-fact deductions subtract a member's solid as it stands.
 * Section-point deductions work out two boundary points along the unit's line, turn them into a
 * band and subtract that. Between strip foundations a junction test first decides which side gives
 * way, and it reads the axis flag the length rule left behind.
 */
#include "Calculator/Strategies/FDStrategies/QTKStripFDUnitVolCalculator.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonComposite.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprTrench.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Calculator/Common/QTKRuleOperator.h"
#include "Calculator/Common/QTKStripFDCalcEDOIntf.h"
#include "Calculator/Common/QTKTrenchCalcEDOIntf.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/Interface.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

// DeductJunction compares this with the element type of each member of the other foundation and
// skips members of another type.
constexpr int CStripFDUnitType = 81;
// Tolerance for the lengths, elevations and positions compared here, and also for the hole area in
// TQTKStripFDUnitDeductHoleByArea. The finer CCutTol goes only to the two horizontal cuts in
// DeductJunction.
constexpr double CTol = 0.0010123456789;
constexpr double CCutTol = 1.0123456789e-5;

// Ends the rule with an exception instead of a zero quantity, so a broken model is not mistaken
// for an empty one. A null record is reported as element 0.
[[noreturn]] void RaiseNoUnit(IRDXRecord* record, const char* what)
{
    throw EIntfCastError("element " + std::to_string(record ? record->GetID() : 0) + " " + what);
}

// Used for the rule's subject: callers dereference the result without a null test. For objects
// that may be some other kind of element use FindUnit, whose callers do test for null.
Ref<IQTKStripFDUnitCalcEDO> UnitOf(IRDXRecord* record)
{
    return StripFDUnitOf(record);
}

Ref<IQTKStripFDUnitCalcEDO> FindUnit(IRDXRecord* record)
{
    return FindStripFDUnit(record);
}

// The unit's strip foundation; a unit without one fails the item.
Ref<IQTKStripFDCalcEDO> StripOf(IQTKStripFDUnitCalcEDO& unit, IRDXRecord* unitRecord)
{
    const RecordRef strip = unit.GetStripFDRecord();
    Ref<IQTKStripFDCalcEDO> edo = strip ? EdoAs<IQTKStripFDCalcEDO>(strip.get()) : nullptr;
    if (!edo)
        RaiseNoUnit(unitRecord, "is a strip foundation unit without its strip foundation");
    return edo;
}

// The foundation's axis length and the fall of its bottom from start to end.
void AxisAndFall(IQTKStripFDCalcEDO& strip, IRDXRecord* unitRecord, double& length, double& fall)
{
    // The length is taken in plan, and the fall is positive when the start lies higher than the
    // end. The callers square the fall or test it against zero, so its sign does not reach the
    // quantity.
    const IQTKLineShape* shape = GetDrawObjLineShape(strip.GetElementDrawObj());
    if (!shape)
        RaiseNoUnit(unitRecord, "lies on a strip foundation without an axis line");
    length = shape->GetLine().Length();
    fall = shape->GetStartPtBottomElev() - shape->GetEndPtBottomElev();
}

// A sloping foundation is measured along its slope: the axis's sloped length
// over its plan length. A level foundation, or one without plan length, 1.
double SlopeFactor(IQTKStripFDCalcEDO& strip, IRDXRecord* unitRecord)
{
    double length = 0.0, fall = 0.0;
    AxisAndFall(strip, unitRecord, length, fall);
    // The length test also keeps the division below from a zero divisor. Example: a plan length of
    // 4000 with a fall of 3000 gives sqrt(16,000,000 + 9,000,000) / 4000 = 1.25.
    if (IsZero(fall, CTol) || length <= CTol)
        return 1.0;
    return std::sqrt(length * length + fall * fall) / length;
}

// A new volume calculator on the unit over a copy of the solid given.
void StoreVolumeCalc(IQTKStripFDUnitCalcEDO& unit, const TVRMPolyhedron3d* solid)
{
    // The calculator gets its own clone, so the caller's solid is not shared with it. A null solid
    // still yields a calculator, over an empty polyhedron. Measuring again replaces the
    // calculator, so deductions booked on the previous one are not carried over.
    unit.SetVolumeCalc(std::make_shared<TQTKSolidCalc3d>(solid ? solid->Clone() : std::make_unique<TVRMPolyhedron3d>(),
                                                         RecordRef(unit.GetElementDrawObj()->GetRecord()), 1.0));
}

void StoreVolumeCalcOverOwnSolid(IQTKStripFDUnitCalcEDO& unit)
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(&unit);
    StoreVolumeCalc(unit, solid.get());
}

// The flag outlives the length rule: TQTKStripJunctionTest::ByAxis reads it back, and when it is
// set, material rank is ignored at junctions. Each length rule here therefore sets it explicitly,
// to true or to false.
void SetUseAxisLength(IQTKStripFDCalcEDO& strip, bool value)
{
    strip.SetUseAxisLength(value);
}

// Runs Body with the session's strip foundation line type set to Type, then
// sets it back to 0 and lets the foundation rebuild its lines, also when Body
// raises. The switch's lock is held throughout, so no other rule sets the
// type meanwhile.
template <class Body>
auto WithCalclineType(IQTKStripFDCalcEDO& strip, uint8_t type, Body body)
{
    // Declared before the type is changed, so it is released last, after the restore. Body has to
    // call RefreshCalcLine itself before reading lines, because setting the type here does not
    // rebuild them.
    TQTKSessionSwitchLock lock;
    GStripFDCalclineType = type;
    // Both steps belong together: resetting the type alone would leave the foundation with lines
    // built for the type Body used.
    const auto restore = [&strip] {
        GStripFDCalclineType = 0;
        strip.RefreshCalcLine();
    };
    try {
        // The result is held by value before the restore, so Body should return a plain value and
        // not a reference to a line that the refresh rebuilds.
        auto result = body();
        restore();
        return result;
    } catch (...) {
        // A second failure while restoring is swallowed so that the exception already in flight is
        // the one the caller sees.
        try {
            restore();
        } catch (...) {
        }
        throw;
    }
}

double Area(const TVRMMultiPolygon2d& polygon)
{
    return polygon.Area();
}

// Takes over the merged solid and hands back the union. An empty piece returns it unchanged, so
// the result is null if no piece so far had faces; callers must test for null before using it.
std::unique_ptr<TVRMPolyhedron3d> Unite(std::unique_ptr<TVRMPolyhedron3d> merged, const TVRMPolyhedron3d& piece)
{
    if (!piece.HasFaces())
        return merged;
    // The first piece with faces is cloned, because later unions change the merged solid in place
    // and the pieces are shared, constant solids.
    if (!merged || !merged->HasFaces())
        return piece.Clone();
    TVRMNewPolyBooleanOperator::BooleanOperate(*merged, piece, 1, 1);
    return merged;
}

// The rule's match rule decides on the candidate; a rule called without one
// takes every candidate.
bool Matches(const TQTKCalcStrategy& rule, IRDXRecord* candidate)
{
    return MatchRuleAccepts(rule.GetMatchRule(), candidate);
}

}  // namespace

// The junction test of a unit's strip foundation against another strip
// foundation, asked at most once: every unit of the other foundation meets
// this one at the same junction.
class TQTKStripJunctionTest {
public:
    // Keeps a reference to the subject unit, so the test must not outlive it. The object's
    // foundation may be null; Yields then answers false.
    TQTKStripJunctionTest(IQTKStripFDUnitCalcEDO& subject, RecordRef objectStrip)
        : subject_(subject), objectStrip_(std::move(objectStrip))
    {
    }
    // Whether the subject's foundation gives way to the other at their junction.
    bool Yields()
    {
        // Strip() has to come first: it fills strip_, which the last operand dereferences. A
        // missing foundation on either side is remembered as false, meaning the subject does not
        // give way.
        if (!answer_)
            answer_ = Strip() && objectStrip_ && strip_->GetJoinType(objectStrip_.get(), true) == 1;
        return *answer_;
    }
    // Measured by the foundation's axis: the junction alone decides.
    bool ByAxis() { return Strip() && strip_->GetUseAxisLength(); }
    bool HasStrips() { return Strip() && objectStrip_; }
    const RecordRef& ObjectStrip() const { return objectStrip_; }

private:
    IQTKStripFDCalcEDO* Strip()
    {
        // The flag records that the lookup was made, not that it succeeded, so a unit without a
        // foundation is not looked up again on every call.
        if (!stripAsked_) {
            stripAsked_ = true;
            const RecordRef subjectStrip = subject_.GetStripFDRecord();
            if (subjectStrip)
                strip_ = EdoAs<IQTKStripFDCalcEDO>(subjectStrip.get());
        }
        return strip_.get();
    }

    IQTKStripFDUnitCalcEDO& subject_;
    RecordRef objectStrip_;
    Ref<IQTKStripFDCalcEDO> strip_;
    bool stripAsked_ = false;
    std::optional<bool> answer_;
};

namespace {

// Whether the subject unit gives way to the object unit (a unit of the
// foundation the junction test was made for): measured by the axis, by the
// junction alone; otherwise the lower material gives way, and between equal
// materials the junction decides.
bool IsStripFDUnitCutBy(IQTKStripFDUnitCalcEDO& subject, IQTKStripFDUnitCalcEDO& object,
                        TQTKStripJunctionTest& junction)
{
    // Without both foundations there is no junction to judge, so the subject keeps its volume even
    // if its material ranks lower.
    if (!junction.HasStrips())
        return false;
    if (!junction.ByAxis()) {
        // A negative rank means the subject has the lower material and gives way; a positive one
        // means it stays whole. Only a rank of 0 goes on to the junction, so GetJoinType is not
        // asked when the materials already decide.
        const int rank = CompareEdoMaterialRank(&subject, &object);
        if (rank != 0)
            return rank < 0;
    }
    return junction.Yields();
}

// For a single pair of units. Code that tests several units of one foundation should share one
// junction test and use the overload above, which keeps the answer.
bool IsStripFDUnitCutBy(IQTKStripFDUnitCalcEDO& subject, IQTKStripFDUnitCalcEDO& object)
{
    TQTKStripJunctionTest junction(subject, object.GetStripFDRecord());
    return IsStripFDUnitCutBy(subject, object, junction);
}

// Sorts the points of a list by their place along the line.
void SortAlong(const TVRMCustomLine2d& line, const std::vector<TVRMPoint3d>& points, TQTKSectionPointList& list)
{
    // Fills two parallel arrays: positions[i] is the place of points[i] along the line. The
    // pickers rely on the ascending order, reading front() as the nearest point and back() as the
    // farthest.
    std::vector<std::pair<double, TVRMPoint3d>> placed;
    placed.reserve(points.size());
    for (const TVRMPoint3d& p : points)
        placed.emplace_back(TVRMPositionFunc2d::LengthAtPoint(line, TVRMPoint2d{p.x, p.y}), p);
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return LessThan(a.first, b.first, CTol); });
    list.points.clear();
    list.positions.clear();
    for (const auto& [at, p] : placed) {
        list.positions.push_back(at);
        list.points.push_back(p);
    }
}

// A from list 0 and B from list 1, picked by the rule between the side whose
// points reach less far along the line (row) and the other; false when either
// list is empty or the rule finds no pair.
bool SortAndPickPoints(const TQTKStripFDUnitDeductToMin& rule, const TVRMCustomLine2d& line,
                       const std::vector<TVRMPoint3d>& first, const std::vector<TVRMPoint3d>& second, TVRMPoint3d& a,
                       TVRMPoint3d& b)
{
    // Both lists must hold a point before front() and back() are read below, and the averaging
    // rule divides by the number of places it finds.
    if (first.empty() || second.empty())
        return false;
    TQTKSectionPointList lists[2];
    SortAlong(line, first, lists[0]);
    SortAlong(line, second, lists[1]);
    // Row is the list that ends first along the line. With list 0 at 0 to 500 and list 1 at 0 to
    // 300, row is 1. If both end together, the one that starts earlier is taken: 200 to 500
    // against 0 to 500 also gives row 1. A full tie gives 0.
    const int last = CompareValue(lists[0].positions.back(), lists[1].positions.back(), CTol);
    const int row =
        last == 1 || (last == 0 && CompareValue(lists[0].positions.front(), lists[1].positions.front(), CTol) == 1) ? 1
                                                                                                                    : 0;
    if (!rule.PickSectionPoints(lists, row, a, b))
        return false;
    // The pickers return the first point from the row list. Swapping when row is 1 restores what
    // the callers expect: a from list 0 and b from list 1.
    if (row == 1)
        std::swap(a, b);
    return true;
}

// A prism over the polygon through the solid's height.
std::unique_ptr<TVRMPolyhedron3d> PrismThrough(const TVRMMultiPolygon2d& plan, double bottom, double top)
{
    // An empty plan or a height within the tolerance gives a solid without faces, never null, so
    // callers can dereference the result. SubtractFrom then returns 0 for it.
    if (plan.GetCount() == 0 || top - bottom <= CTol)
        return std::make_unique<TVRMPolyhedron3d>();
    return TVRMPolyhedron3d::CreatePrism(plan, bottom, top - bottom);
}

double SubtractFrom(IQTKStripFDUnitCalcEDO& unit, const TVRMPolyhedron3d& solid, IRDXRecord* object,
                    const TVRMPolyhedron3d* detail)
{
    // The common exit of the volume deductions here: it returns what the calculator reports for
    // the subtraction. A unit not measured yet, or a solid without faces, gives 0 and books
    // nothing.
    const std::shared_ptr<TQTKSolidCalc3d> calc = unit.GetVolumeCalc();
    if (!calc || !solid.HasFaces())
        return 0.0;
    return calc->Subtract(solid, object, detail, true, true);
}

// The overlap of the unit with the object's solids, taken off between the two
// section points that the rule picks along the unit's line: a band across the
// line as wide as the overlap, through each object solid's height.
double DeductBetweenSectionPoints(const TQTKStripFDUnitDeductToMin& rule, IQTKStripFDUnitCalcEDO& unit,
                                  const TVRMPolyhedron3d& merged, IRDXRecord* object,
                                  const std::vector<std::shared_ptr<const TVRMPolyhedron3d>>& objects,
                                  const TVRMPolyhedron3d* detail)
{
    if (!unit.GetVolumeCalc())
        return 0.0;
    const std::shared_ptr<const TVRMPolyhedron3d> own = HoldOriginalSolid(&unit);
    if (!own || !own->HasFaces() || !merged.HasFaces())
        return 0.0;
    // The boolean operation changes its first operand, so it works on a clone and leaves the
    // unit's original solid intact.
    std::unique_ptr<TVRMPolyhedron3d> overlap = own->Clone();
    TVRMNewPolyBooleanOperator::BooleanOperate(*overlap, merged, 0, 1);
    const std::vector<TVRMPoint3d> vertices = overlap->GetVertices();
    if (vertices.empty())
        return 0.0;
    const TVRMCustomLine2d line = *unit.GetUnitLine();
    // Each vertex of the overlap is probed a short step back and a short step ahead along the
    // unit's line. A position of 2 behind it puts the vertex on the start side, a position of 2
    // ahead on the end side. The two tests are independent, so a vertex may land in both lists or
    // in neither.
    std::vector<TVRMPoint3d> startSide, endSide;
    for (const TVRMPoint3d& v : vertices) {
        const TVRMPoint2d plan{v.x, v.y};
        TVRMVector2d d = line.TangentAt(plan);
        const double norm = std::hypot(d.x, d.y);
        // A vanishing tangent gives no direction to step in and would make the scaling below
        // divide by zero.
        if (norm <= 0.0)
            continue;
        // Scales the step to 0.1 whatever the tangent's length, well above the tolerance used by
        // the probe. A tangent of (3, 4) has norm 5 and becomes (0.06, 0.08).
        d = d * (0.1 / norm);
        if (overlap->VertexPosition(TVRMPoint3d{v.x - d.x, v.y - d.y, v.z}, CTol) == 2)
            startSide.push_back(v);
        if (overlap->VertexPosition(TVRMPoint3d{v.x + d.x, v.y + d.y, v.z}, CTol) == 2)
            endSide.push_back(v);
    }
    TVRMPoint3d a, b;
    if (!SortAndPickPoints(rule, line, startSide, endSide, a, b))
        return 0.0;
    // From here on the picked points count only by their place along the line; how far they lie to
    // the side is covered by the band's width below.
    const TVRMCustomLine2d span = TVRMPositionFunc2d::SubSeg(line, line.LengthAtPoint(TVRMPoint2d{a.x, a.y}),
                                                             line.LengthAtPoint(TVRMPoint2d{b.x, b.y}), false);
    if (IsZero(span.Length(), CTol))
        return 0.0;
    // All overlap vertices set the width, not only the two picked points. Distances of -150, 0 and
    // 250 give a band from -150 to 250, which is 400 wide. The infinite start values let the first
    // vertex set both limits.
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (const TVRMPoint3d& v : vertices) {
        const double d = TVRMPositionFunc2d::SignedDistanceTo(TVRMPoint2d{v.x, v.y}, span, false);
        if (LessThan(d, low, CTol))
            low = d;
        if (LessThan(high, d, CTol))
            high = d;
    }
    if (SameValue(low, high, CTol))
        return 0.0;
    const std::unique_ptr<TVRMMultiPolygon2d> band =
        CreateMultiPolygonFromLines(TVRMOffsetFunc2d::Offset(span, low), TVRMOffsetFunc2d::Offset(span, high));
    if (!band)
        return 0.0;
    std::unique_ptr<TVRMPolyhedron3d> deducted;
    // Each object's prism has that object's own height, so a gap between stacked objects stays
    // undeducted. Uniting them first keeps overlapping heights from being taken off twice.
    for (const auto& solid : objects) {
        const TVRMBox3d box = solid->GetBox();
        deducted = Unite(std::move(deducted), *PrismThrough(*band, box.min.z, box.max.z));
    }
    if (!deducted)
        return 0.0;
    // The detail solid is passed on only in detail mode here, whereas the junction rules below
    // pass it every time.
    return SubtractFrom(unit, *deducted, object, GIsDetailMode ? detail : nullptr);
}

// The two lines parallel to the other foundation's axis at the section points
// that the rule picks on either side of its middle line, found where the
// object's solid crosses the plane square to that line at its middle.
bool GetObjectSectionLines(const TQTKStripFDUnitDeductToMin& rule, IQTKStripFDCalcEDO& strip,
                           const TVRMCustomLine2d& unitLine, const TVRMPolyhedron3d& merged, TVRMCustomLine2d& first,
                           TVRMCustomLine2d& second)
{
    const TVRMCustomLine2d middle = *strip.GetMidLine();
    TVRMPoint2d centre;
    TVRMPlane3d plane;
    // On an arc the plane passes through the arc's middle point and contains the radius there.
    // With the centre at (0, 0) and the middle at (0, 1000), the normal is (-1000, 0), the tangent
    // direction, and the plane is x = 0.
    if (middle.IsArc() && middle.CenterPt(centre)) {
        const TVRMPoint2d at = middle.MiddlePoint();
        const TVRMVector2d radial = at - centre;
        plane = TVRMPlane3d(TVRMVector3d{-radial.y, radial.x, 0.0}, TVRMPoint3d{at.x, at.y, 0.0});
    } else {
        // On a straight line the direction itself is the normal. From (0, 0) to (4000, 0) the
        // plane stands at x = 2000.
        const TVRMPoint2d s = middle.StartPt(), e = middle.EndPt();
        plane = TVRMPlane3d(TVRMVector3d{e.x - s.x, e.y - s.y, 0.0},
                            TVRMPoint3d{(s.x + e.x) / 2.0, (s.y + e.y) / 2.0, 0.0});
    }
    std::vector<TVRMPoint3d> sides[2];
    for (int side = 0; side < 2; ++side) {
        // The flag asks for the side faces on one side of the middle line first and on the other
        // side next, so sides[0] and sides[1] hold section points of opposite flanks.
        for (int index : GetArcSideFaceIndices(middle, merged, side == 0, 0, {})) {
            TVRMEdgeIterator edges(merged.GetFace(index));
            TVRMPoint3d p1, p2, hit;
            while (edges.Next(p1, p2)) {
                // Collects where a face's edges meet the plane: inside the edge, at its first or
                // second end, or along the whole edge, when both ends count. Neighbouring edges
                // can report the same corner twice; MeanOfPlaces allows for such repeats.
                switch (plane.Intersect(p1, p2, hit)) {
                    case 0:
                        sides[side].push_back(hit);
                        break;
                    case 1:
                        sides[side].push_back(p1);
                        break;
                    case 2:
                        sides[side].push_back(p2);
                        break;
                    case 3:
                        sides[side].push_back(p1);
                        sides[side].push_back(p2);
                        break;
                    default:
                        break;
                }
            }
        }
    }
    TVRMPoint3d a, b;
    // The points are ordered along the line of the unit being cut, not along the other foundation,
    // because the rules compare how much of this unit's length is lost.
    if (!SortAndPickPoints(rule, unitLine, sides[0], sides[1], a, b))
        return false;
    const IQTKElementDrawObj* drawObj = strip.GetElementDrawObj();
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    if (!shape)
        return false;
    const TVRMCustomLine2d axis = shape->GetLine();
    const double width = EdoPropValueFloat(drawObj->GetPropValues(), "Width");
    const double axisOffset = EdoPropValueFloat(drawObj->GetPropValues(), "AxisOffset");
    // Only the point's distance from the axis is used. The section is taken at one place, the
    // middle, and its two offsets then stand for the whole length of the other foundation.
    first = strip.GetUnitAxisLine(-TVRMPositionFunc2d::SignedDistanceTo(TVRMPoint2d{a.x, a.y}, axis, true), width,
                                  axisOffset);
    second = strip.GetUnitAxisLine(-TVRMPositionFunc2d::SignedDistanceTo(TVRMPoint2d{b.x, b.y}, axis, true), width,
                                   axisOffset);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Section and lengths

double TQTKStripFDUnitSectionArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                             const TableSourceRef&)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(subject.get());
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    if (!shape)
        RaiseNoUnit(subject.get(), "has no section to measure");
    const double area = Area(shape->GetPolygon());
    // The expression is built only for a positive area; a section without area still returns its
    // value but leaves no expression.
    if (area > 0.0)
        BuildStripFDUnitSectionAreaExpr(subject.get(), area);
    return area;
}

double TQTKStripFDUnitLengthByCalcline::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                  const TableSourceRef&)
{
    // The derived rules supply CalcLength; a rule that yields no value counts as length 0.
    return CalcLength(subject.get()).value_or(0.0);
}

// Gives the sloped length of the whole foundation's axis, not of this unit's line: 4000 in plan
// with a fall of 3000 gives 5000. The axis is read first, so a foundation without one raises
// before the unit or the flag is changed. The volume calculator starts from a newly built
// polyhedron here, not from the original solid the other length rules use.
std::optional<double> TQTKStripFDUnitLengthByStripFDAxis::CalcLength(IRDXRecord* record) const
{
    const Ref<IQTKStripFDUnitCalcEDO> unit = UnitOf(record);
    const Ref<IQTKStripFDCalcEDO> strip = StripOf(*unit, record);
    double length = 0.0, fall = 0.0;
    AxisAndFall(*strip, record, length, fall);
    const std::unique_ptr<TVRMPolyhedron3d> solid = unit->GetElementDrawObj()->BuildPolyhedron(true, nullptr, 0.0, 0);
    StoreVolumeCalc(*unit, solid.get());
    SetUseAxisLength(*strip, true);
    return std::sqrt(length * length + fall * fall);
}

std::optional<double> TQTKStripFDUnitLengthByMiddleLine::CalcLength(IRDXRecord* record) const
{
    const Ref<IQTKStripFDUnitCalcEDO> unit = UnitOf(record);
    const Ref<IQTKStripFDCalcEDO> strip = StripOf(*unit, record);
    // Uses the unit's own line, corrected by the foundation's slope: a line of 2000 on a slope
    // factor of 1.25 counts as 2500.
    const double length = unit->GetUnitLine()->Length() * SlopeFactor(*strip, record);
    StoreVolumeCalcOverOwnSolid(*unit);
    SetUseAxisLength(*strip, false);
    return length;
}

std::optional<double> TQTKStripFDUnitLengthByWall::CalcLength(IRDXRecord* record) const
{
    const Ref<IQTKStripFDUnitCalcEDO> unit = UnitOf(record);
    const Ref<IQTKStripFDCalcEDO> strip = StripOf(*unit, record);
    const double k = GetInnerWallFactor();
    const double result = WithCalclineType(*strip, 1, [&] {
        // Rebuilds the lines for the type just set; without it the unit line read next would still
        // belong to the previous type. The line is then copied, since the restore rebuilds the
        // foundation's lines again.
        strip->RefreshCalcLine();
        const TVRMCustomLine2d line = *unit->GetUnitLine();
        StoreVolumeCalcOverOwnSolid(*unit);
        // The stretches of the unit line under inner walls (0), outer walls (1) and none (-1).
        TVRMNumRangeCalc2d ranges(0.0, line.Length());
        // Each wall's middle line is projected onto the unit line by its two ends and booked under
        // the wall's inner or outer flag.
        for (const Ref<IQTKCustomWallCalcEDO>& wall : strip->GetWallsAbove()) {
            const TVRMCustomLine2d& mid = *wall->GetMidLine();
            const double a = line.LengthAtPoint(mid.StartPt()), b = line.LengthAtPoint(mid.EndPt());
            // A wall may be drawn against the direction of the unit line. Ends at 3000 and 500 are
            // therefore appended as the range 500 to 3000.
            const bool ordered = LessThan(a, b, CTol);
            ranges.Append(ordered ? a : b, ordered ? b : a, wall->GetInnerOuterFlag(), nullptr, CTol);
        }
        const double inner = ranges.GetLengthFor(0), outer = ranges.GetLengthFor(1), free = ranges.GetNullLength();
        // Inner stretches are scaled by the factor and outer ones count in full; stretches without
        // a wall follow the outer ones if the wall line is usable, otherwise the inner ones. With
        // k = 0.9, inner 2000, outer 3000 and free 1000 the lengths are 5800 and 5700.
        const double length = strip->IsWallLineUsable() ? inner * k + outer + free : (inner + free) * k + outer;
        return length * SlopeFactor(*strip, record);
    });
    // Set after the line type is back to 0. If the measurement raises, the flag keeps its earlier
    // value.
    SetUseAxisLength(*strip, false);
    return result;
}

std::optional<double> TQTKStripFDUnitLengthByShanghai93::CalcLength(IRDXRecord* record) const
{
    const Ref<IQTKStripFDUnitCalcEDO> unit = UnitOf(record);
    const Ref<IQTKStripFDCalcEDO> strip = StripOf(*unit, record);
    const IPropValues* props = unit->GetElementDrawObj()->GetPropValues();
    // "Type" 0 on the topmost "Type" 0 unit's line, 1 on the topmost "Type" 1
    // (else "Type" 0) unit's, 2 on the topmost "Type" 2 unit's; else the foundation's own.
    uint8_t type = 0;
    // A missing or null property, or a value outside 0 to 2, leaves type 0, which is also the type
    // the session returns to afterwards.
    if (props && props->HasProp("Type") && !props->IsPropNull("Type")) {
        switch (EdoPropValueInteger(props, "Type")) {
            case 0:
                type = 2;
                break;
            case 1:
                type = 4;
                break;
            case 2:
                type = 3;
                break;
            default:
                break;
        }
    }
    // Line, slope and solid are all taken while the chosen type is in force; only the resulting
    // length leaves the block.
    const double result = WithCalclineType(*strip, type, [&] {
        strip->RefreshCalcLine();
        const double length = unit->GetUnitLine()->Length() * SlopeFactor(*strip, record);
        StoreVolumeCalcOverOwnSolid(*unit);
        return length;
    });
    SetUseAxisLength(*strip, false);
    return result;
}

// ---------------------------------------------------------------------------
// Deductions by fact

std::shared_ptr<const TVRMPolyhedron3d> TQTKStripFDUnitDeductByFact::DeductedSolid(IRDXRecord*,
                                                                                   IRDXRecord* object) const
{
    return HoldOriginalSolid(object);
}

// The frame for the by-fact rules: Deducts decides whether the object counts and DeductedSolid
// what is taken off. A derived rule changes either one, and both a refusal and a null solid end in
// 0.
double TQTKStripFDUnitDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                              const TableSourceRef&)
{
    const Ref<IQTKStripFDUnitCalcEDO> unit = UnitOf(subject.get());
    if (!object || !unit->GetVolumeCalc() || !Deducts(subject.get(), object.get()))
        return 0.0;
    const std::shared_ptr<const TVRMPolyhedron3d> solid = DeductedSolid(subject.get(), object.get());
    return solid ? SubtractFrom(*unit, *solid, object.get(), nullptr) : 0.0;
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKStripFDUnitDeductTrenchByFact::DeductedSolid(IRDXRecord*,
                                                                                         IRDXRecord* trenchUnit) const
{
    // Follows the trench unit to its trench and takes the solid of the whole trench, not of the
    // unit. A break anywhere in this chain yields null, so nothing is deducted.
    const Ref<IQTKTrenchUnitCalcEDO> unit = RefCast<IQTKTrenchUnitCalcEDO>(GetCalcEDO(trenchUnit, true));
    const RecordRef trenchRecord = unit ? unit->GetTrenchRecord() : RecordRef();
    const Ref<IQTKTrenchCalcEDO> trench =
        trenchRecord ? RefCast<IQTKTrenchCalcEDO>(GetCalcEDO(trenchRecord, true)) : nullptr;
    const TVRMPolyhedron3d* whole = trench ? trench->GetWholeSolid() : nullptr;
    if (!whole)
        return nullptr;
    // Held with the trench's object, which owns the solid.
    return std::shared_ptr<const TVRMPolyhedron3d>(whole->Clone());
}

bool TQTKStripFDUnitDeductStripFDByFact::Deducts(IRDXRecord* unit, IRDXRecord* object) const
{
    // An object that is not a strip foundation unit is refused here, not raised as an error.
    const Ref<IQTKStripFDUnitCalcEDO> other = FindUnit(object);
    return other && IsStripFDUnitCutBy(*UnitOf(unit), *other);
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKStripFDUnitDeductTieColumn::DeductedSolid(IRDXRecord* unit,
                                                                                      IRDXRecord* column) const
{
    // In a concrete unit the column is taken off by its own solid. In a unit of another material
    // the column's indenting solid is used instead, and a tie column without one deducts nothing.
    // A column that offers no tie column interface falls back to its own solid.
    if (IsConcreteElement(GetRecordDrawObj(unit)))
        return HoldOriginalSolid(column);
    const Ref<IQTKTieColumnCalculatorEDO> tie = RefCast<IQTKTieColumnCalculatorEDO>(GetCalcEDO(column, true));
    if (!tie)
        return HoldOriginalSolid(column);
    const TVRMPolyhedron3d* indenting = tie->GetIndentingSolid();
    return indenting ? std::shared_ptr<const TVRMPolyhedron3d>(indenting->Clone()) : nullptr;
}

bool TQTKStripFDUnitDeductHoleByArea::Deducts(IRDXRecord*, IRDXRecord* hole) const
{
    const std::optional<double> limit = GetHoleAreaLimit();
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(hole);
    if (!limit || !drawObj || !drawObj->GetParentRecord())
        return false;
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(hole);
    if (!solid || !solid->HasFaces())
        return false;
    // The area of the solid's last face stands for the size of the opening, so this depends on the
    // order in which the solid's faces are built. The comparison is strict: with a limit of
    // 300,000, a 500 by 600 face stays and a 600 by 600 face is deducted.
    const double area = solid->GetFace(solid->GetFaceCount() - 1).GetArea();
    return LessThan(*limit, area, CTol);
}

// ---------------------------------------------------------------------------
// Deductions between section points

bool TQTKStripFDUnitDeductToMin::PickSectionPoints(const TQTKSectionPointList lists[2], int row, TVRMPoint3d& a,
                                                   TVRMPoint3d& b) const
{
    // Takes the last row point not beyond the other list's start, and the first other point not
    // before the row's end. With the row at 0 and 100 and the other list at 400 and 500, it picks
    // 100 and 400, a span of 300. A row at 100 and 200 against 50 and 500 has no point at or
    // before 50 and fails.
    const TQTKSectionPointList &own = lists[row], &other = lists[1 - row];
    int first = -1, second = -1;
    for (int i = static_cast<int>(own.points.size()) - 1; i >= 0 && first < 0; --i)
        if (LessEqualThan(own.positions[i], other.positions.front(), CTol))
            first = i;
    for (int i = 0; i < static_cast<int>(other.points.size()) && second < 0; ++i)
        if (GreaterEqualThan(other.positions[i], own.positions.back(), CTol))
            second = i;
    if (first < 0 || second < 0)
        return false;  // the overlap has no narrowest span to take: nothing is deducted
    a = own.points[first];
    b = other.points[second];
    return true;
}

bool TQTKStripFDUnitDeductStripFDToMax::PickSectionPoints(const TQTKSectionPointList lists[2], int row, TVRMPoint3d& a,
                                                          TVRMPoint3d& b) const
{
    // The widest span, from the row's nearest point to the other list's farthest. Points at 0 and
    // 100 against 400 and 500 give 0 to 500. It cannot fail, since SortAndPickPoints passes no
    // empty list.
    a = lists[row].points.front();
    b = lists[1 - row].points.back();
    return true;
}

namespace {

// The mean of the list's points, each place along the line counted once.
TVRMPoint3d MeanOfPlaces(const TQTKSectionPointList& list)
{
    TVRMPoint3d sum{0.0, 0.0, 0.0};
    int count = 0;
    for (size_t i = 0; i < list.points.size(); ++i) {
        // Comparing with the previous entry is enough because the list is sorted. Places 0, 0 and
        // 100 average to 50, not 33.3, so corners reported twice do not pull the mean towards
        // them.
        if (i > 0 && SameValue(list.positions[i], list.positions[i - 1], CTol))
            continue;
        sum = TVRMPoint3d{sum.x + list.points[i].x, sum.y + list.points[i].y, sum.z + list.points[i].z};
        ++count;
    }
    return TVRMPoint3d{sum.x / count, sum.y / count, sum.z / count};
}

}  // namespace

bool TQTKStripFDUnitDeductStripFDToAve::PickSectionPoints(const TQTKSectionPointList lists[2], int row, TVRMPoint3d& a,
                                                          TVRMPoint3d& b) const
{
    // Lies between the other two rules: points at 0 and 100 against 400 and 500 average to 50 and
    // 450, a span of 400.
    a = MeanOfPlaces(lists[row]);
    b = MeanOfPlaces(lists[1 - row]);
    return true;
}

double TQTKStripFDUnitDeductToMin::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                             const TableSourceRef&)
{
    const Ref<IQTKStripFDUnitCalcEDO> unit = UnitOf(subject.get());
    const IQTKElementDrawObj* drawObj = object ? GetRecordDrawObj(object.get()) : nullptr;
    if (!drawObj || !unit->GetVolumeCalc())
        return 0.0;
    std::vector<std::shared_ptr<const TVRMPolyhedron3d>> objects;
    std::unique_ptr<TVRMPolyhedron3d> merged;
    IRDXRecord* parent = drawObj->GetParentRecord();
    const TRecordList units = parent ? GetCompositeUnitRecords(parent) : TRecordList();
    // Having a parent is not enough: the object must itself be listed among the parent's units.
    // Otherwise it is handled alone, by its own solid.
    const bool isUnit =
        std::any_of(units.begin(), units.end(), [&](const RecordRef& r) { return r.get() == object.get(); });
    if (!isUnit) {
        // A stand-alone element: its own solid.
        if (std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get())) {
            merged = solid->Clone();
            objects.push_back(std::move(solid));
        }
    } else {
        // The unit with the lowest id takes off the matching units of its composite together.
        for (const RecordRef& other : units)
            if (other->GetID() < object->GetID())
                return 0.0;
        for (const RecordRef& other : units) {
            if (!Matches(*this, other.get()))
                continue;
            if (std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(other.get())) {
                // Both forms are needed: the united solid gives the overlap and its section
                // points, while the separate solids give each prism its height. The union comes
                // first because the next line moves the pointer away.
                merged = Unite(std::move(merged), *solid);
                objects.push_back(std::move(solid));
            }
        }
    }
    if (!merged)
        return 0.0;
    const std::shared_ptr<const TVRMPolyhedron3d> detail = HoldOriginalSolid(object.get());
    return DeductBetweenSectionPoints(*this, *unit, *merged, object.get(), objects, detail.get());
}

// ---------------------------------------------------------------------------
// Junctions of strip foundations

bool TQTKStripFDUnitDeductStripFDToMin::AcceptsObjectUnit(IQTKStripFDUnitCalcEDO& unit, IRDXRecord* candidate,
                                                          TQTKStripJunctionTest& junction) const
{
    // The checks run from the match rule through the material and junction decision to the
    // intersection of the solids, so the geometry is compared only for units that would really cut
    // this one.
    if (!Matches(*this, candidate))
        return false;
    const Ref<IQTKStripFDUnitCalcEDO> other = FindUnit(candidate);
    if (!other || !IsStripFDUnitCutBy(unit, *other, junction))
        return false;
    const std::shared_ptr<const TVRMPolyhedron3d> own = HoldOriginalSolid(&unit);
    const std::shared_ptr<const TVRMPolyhedron3d> theirs = HoldOriginalSolid(other.get());
    return own && theirs && own->HasFaces() && theirs->HasFaces() && IsIntersectant(*own, *theirs, 0);
}

namespace {

// Whether the solid reaches into the elevation range of the box by more than
// the tolerance: one that only touches it leaves nothing once cut to it.
bool ReachesInto(const TVRMPolyhedron3d& solid, const TVRMBox3d& range)
{
    const TVRMBox3d box = solid.GetBox();
    // Both comparisons are strict beyond the tolerance. For a range of 0 to 500, a solid from 500
    // to 900 only touches and is refused, while one from 400 to 900 reaches in.
    return LessThan(box.min.z, range.max.z, CTol) && LessThan(range.min.z, box.max.z, CTol);
}

// The elevation ranges the solids fill together, overlapping and touching
// ranges joined, from the lowest up.
std::vector<std::pair<double, double>> HeightRanges(const std::vector<std::shared_ptr<const TVRMPolyhedron3d>>& solids)
{
    std::vector<std::pair<double, double>> ranges;
    for (const auto& solid : solids) {
        const TVRMBox3d box = solid->GetBox();
        ranges.emplace_back(box.min.z, box.max.z);
    }
    // Sorting by the lower end lets each range be compared with the last joined one only. Ranges
    // of 0 to 300, 300 to 500 and 800 to 900 become 0 to 500 and 800 to 900; a range inside
    // another does not shorten it.
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<double, double>> joined;
    for (const auto& range : ranges) {
        if (!joined.empty() && LessEqualThan(range.first, joined.back().second, CTol))
            joined.back().second = std::max(joined.back().second, range.second);
        else
            joined.push_back(range);
    }
    return joined;
}

}  // namespace

// Takes off what the whole other foundation cuts from this unit, not just the object unit: its
// accepted units are united, section lines are drawn from them, and the band between the lines is
// subtracted. The junction test must have been made for this unit and the object's foundation. The
// object itself only supplies the record and the detail solid.
double TQTKStripFDUnitDeductStripFDToMin::DeductJunction(IQTKStripFDUnitCalcEDO& unit, const RecordRef& subject,
                                                         const RecordRef& object, TQTKStripJunctionTest& junction) const
{
    const Ref<IQTKStripFDUnitCalcEDO> other = FindUnit(object.get());
    if (!other)
        return 0.0;
    const RecordRef& otherStripRecord = junction.ObjectStrip();
    const Ref<IQTKStripFDCalcEDO> otherStrip =
        otherStripRecord ? EdoAs<IQTKStripFDCalcEDO>(otherStripRecord.get()) : nullptr;
    const std::shared_ptr<const TVRMPolyhedron3d> own = HoldOriginalSolid(&unit);
    if (!otherStrip || !own || !own->HasFaces())
        return 0.0;
    const bool parallel = IsLineEntsParallel(subject.get(), object.get());
    const TVRMBox3d ownBox = own->GetBox();
    const bool clip = ClipsToSubjectElevation();

    std::vector<std::shared_ptr<const TVRMPolyhedron3d>> objects;
    std::unique_ptr<TVRMPolyhedron3d> merged;
    for (const RecordRef& candidate : GetCompositeUnitRecords(otherStripRecord.get())) {
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(candidate.get());
        if (!drawObj || drawObj->GetElementTypeID() != CStripFDUnitType)
            continue;
        std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(candidate.get());
        // A unit wholly above or below this one is cut away below and its band
        // takes nothing from this unit: it need not be asked.
        if (!solid || (clip && !ReachesInto(*solid, ownBox)) || !AcceptsObjectUnit(unit, candidate.get(), junction))
            continue;
        // The solid is united before its pointer moves into the list. The list keeps the uncut
        // solids, whose full heights serve the prisms further down.
        merged = Unite(std::move(merged), *solid);
        objects.push_back(std::move(solid));
    }
    if (!merged || !merged->HasFaces())
        return 0.0;
    // Trims only the united solid, so that section points come from the part beside this unit.
    // With this unit at 0 to 500 and the others at -200 to 800, the cuts at 500 and at 0 leave 0
    // to 500.
    if (clip) {
        const TVRMBox3d box = merged->GetBox();
        if (LessThan(ownBox.max.z, box.max.z, CTol)) {
            std::unique_ptr<TVRMPolyhedron3d> above;
            merged = merged->Cut(TVRMPlane3d(TVRMVector3d{0.0, 0.0, 1.0}, TVRMPoint3d{0.0, 0.0, ownBox.max.z}), above,
                                 CCutTol);
        }
        if (merged && merged->HasFaces() && LessThan(box.min.z, ownBox.min.z, CTol)) {
            std::unique_ptr<TVRMPolyhedron3d> below;
            merged = merged->Cut(TVRMPlane3d(TVRMVector3d{0.0, 0.0, -1.0}, TVRMPoint3d{0.0, 0.0, ownBox.min.z}), below,
                                 CCutTol);
        }
        if (!merged || !merged->HasFaces())
            return 0.0;
    }
    TVRMCustomLine2d first, second;
    // If no section lines can be found, the united solid itself, trimmed where clipping applies,
    // is subtracted instead of a band.
    if (GetObjectSectionLines(*this, *otherStrip, *unit.GetUnitLine(), *merged, first, second)) {
        std::unique_ptr<TVRMPolyhedron3d> band;
        // When the foundations cross, the band can be bounded by this foundation's own outline
        // between the two lines. Parallel ones take the other branch, where the two lines alone
        // bound the plan.
        if (UsesOwnOutline() && !parallel) {
            // One prism over this unit's height stands for every unit of the other foundation.
            const Ref<IQTKStripFDCalcEDO> ownStrip = StripOf(unit, subject.get());
            const std::unique_ptr<TVRMMultiPolygon2d> plan = ownStrip->GetOutlinePolygonBetween(first, second);
            if (!objects.empty())
                band = PrismThrough(*plan, ownBox.min.z, ownBox.max.z);
        } else {
            const std::unique_ptr<TVRMMultiPolygon2d> plan = CreateMultiPolygonFromLines(first, second);
            // A band through each unit's height: units stacked one on another share one prism.
            if (plan)
                for (const auto& [low, high] : HeightRanges(objects))
                    band = Unite(std::move(band), *PrismThrough(*plan, low, high));
        }
        // Once section lines exist the band replaces the united solid, even when it came out
        // empty; the deduction is then 0 and does not fall back to the solid.
        merged = band ? std::move(band) : std::make_unique<TVRMPolyhedron3d>();
    }
    const std::shared_ptr<const TVRMPolyhedron3d> detail = HoldOriginalSolid(other.get());
    return SubtractFrom(unit, *merged, object.get(), detail.get());
}

double TQTKStripFDUnitDeductStripFDToMin::Calculate(const RecordRef& subject, const RecordRef& object,
                                                    const TableSourceRef&, const TableSourceRef&)
{
    const Ref<IQTKStripFDUnitCalcEDO> unit = UnitOf(subject.get());
    const Ref<IQTKStripFDUnitCalcEDO> other = FindUnit(object.get());
    if (!other || !unit->GetVolumeCalc())
        return 0.0;
    // One test serves both the check below and every candidate in DeductJunction, so the junction
    // is asked at most once for the whole deduction.
    TQTKStripJunctionTest junction(*unit, other->GetStripFDRecord());
    if (!IsStripFDUnitCutBy(*unit, *other, junction))
        return 0.0;
    return DeductJunction(*unit, subject, object, junction);
}

double TQTKStripFDUnitDeductStripFDByWall::Calculate(const RecordRef& subject, const RecordRef& object,
                                                     const TableSourceRef&, const TableSourceRef&)
{
    const Ref<IQTKStripFDUnitCalcEDO> unit = UnitOf(subject.get());
    const Ref<IQTKStripFDUnitCalcEDO> other = FindUnit(object.get());
    // Parallel foundations deduct nothing under this rule, unlike
    // TQTKStripFDUnitDeductStripFDToMin, which handles them with a band between the section lines.
    if (!other || !unit->GetVolumeCalc() || IsLineEntsParallel(subject.get(), object.get()))
        return 0.0;
    TQTKStripJunctionTest junction(*unit, other->GetStripFDRecord());
    if (!IsStripFDUnitCutBy(*unit, *other, junction))
        return 0.0;
    const RecordRef& otherStripRecord = junction.ObjectStrip();
    const Ref<IQTKStripFDCalcEDO> otherStrip =
        otherStripRecord ? EdoAs<IQTKStripFDCalcEDO>(otherStripRecord.get()) : nullptr;
    if (!otherStrip)
        return 0.0;
    const std::vector<Ref<IQTKCustomWallCalcEDO>> walls = otherStrip->GetWallsAbove();
    // Without a wall on the other foundation there are no faces to measure to, so the inherited
    // section-point deduction applies.
    if (walls.empty())
        return DeductJunction(*unit, subject, object, junction);
    // Up to the faces of the first wall on the other foundation.
    const Ref<IQTKStripFDCalcEDO> ownStrip = StripOf(*unit, subject.get());
    // The strip removed is as wide as the wall, not as the foundation below it, and is bounded by
    // this foundation's outline. Further walls on the other foundation are not looked at.
    const std::unique_ptr<TVRMMultiPolygon2d> plan =
        ownStrip->GetOutlinePolygonBetween(*walls.front()->GetLeftLine(), *walls.front()->GetRightLine());
    const std::shared_ptr<const TVRMPolyhedron3d> own = HoldOriginalSolid(unit.get());
    if (!plan || !own || !own->HasFaces())
        return 0.0;
    // The prism spans this unit's full height, whatever the elevation of the other unit.
    const TVRMBox3d box = own->GetBox();
    const std::shared_ptr<const TVRMPolyhedron3d> detail = HoldOriginalSolid(other.get());
    return SubtractFrom(*unit, *PrismThrough(*plan, box.min.z, box.max.z), object.get(), detail.get());
}

// Base rules are entered next to the rules derived from them, because a base such as
// TQTKStripFDUnitDeductToMin is also a working rule of its own.
void RegisterStripFDUnitVolRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKStripFDUnitSectionArea);
    QTK_REGISTER(registry, TQTKStripFDUnitLengthByCalcline);
    QTK_REGISTER(registry, TQTKStripFDUnitLengthByStripFDAxis);
    QTK_REGISTER(registry, TQTKStripFDUnitLengthByMiddleLine);
    QTK_REGISTER(registry, TQTKStripFDUnitLengthByWall);
    QTK_REGISTER(registry, TQTKStripFDUnitLengthByWallDot97);
    QTK_REGISTER(registry, TQTKStripFDUnitLengthByShanghai93);
    QTK_REGISTER(registry, TQTKStripFDUnitDeductByFact);
    QTK_REGISTER(registry, TQTKStripFDUnitDeductTrenchByFact);
    QTK_REGISTER(registry, TQTKStripFDUnitDeductStripFDByFact);
    QTK_REGISTER(registry, TQTKStripFDUnitDeductTieColumn);
    QTK_REGISTER(registry, TQTKStripFDUnitDeductToMin);
    QTK_REGISTER(registry, TQTKStripFDUnitDeductStripFDToMin);
    QTK_REGISTER(registry, TQTKStripFDUnitDeductStripFDToMax);
    QTK_REGISTER(registry, TQTKStripFDUnitDeductStripFDToAve);
    QTK_REGISTER(registry, TQTKStripFDUnitDeductStripFDByWall);
    QTK_REGISTER(registry, TQTKStripFDUnitDeductHoleByArea);
    QTK_REGISTER(registry, TQTKStripFDUnitDeductHoleByFact);
    QTK_REGISTER(registry, TQTKStripFDUnitDeductHoleByDot3M2);
}
