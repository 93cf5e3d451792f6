/*
 * Turns a flight's properties, its plan outline and the faces of its solid into the lengths, areas
 * and volumes of a straight flight. The measures build on one another: the net length gives the
 * step width, both give the slope length, and that feeds the slab volume and the side lengths, so
 * a change to the net length spreads through the rest. Rules that read faces fetch the mapped
 * solid first and give 0 where it has no map. Measures are worked out afresh on each call, while
 * the area deductions share one calculator kept on the flight, so their results depend on the
 * order of the objects.
 */
#include "Calculator/Strategies/StairsStrategies/QTKFlightCalculator.h"

#include <cmath>
#include <optional>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Common/QTKStairCalcEDOIntf.h"
#include "Calculator/Strategies/SlabStrategies/QTKSlabCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKFlightSolids.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKPlanarCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronLines3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Serves as a length in mm and also, in SideLength, as the limit for a sine, so changing it moves
// both kinds of test.
constexpr double CLengthTol = 0.0010123456789;
constexpr double CCutTol = 1.0123456789e-5;
// The parallel tests of the flight rules.
constexpr double CRunParallelTol = 0.01;
// Compared with the cross product of two unit directions, which is the sine of the angle between
// them: 0.1 lets through about 5.7 degrees either way.
constexpr double CBeamCrossTol = 0.1;
// Superposition kinds: the object keeps the faces it shares (1) or takes them (3).
constexpr int CObjectKeeps = 1;
constexpr int CObjectTakes = 3;

const TQTKElementTypeSet& WallTypes()
{
    static const TQTKElementTypeSet types = MakeElementTypeSet({0, 1});
    return types;
}

Ref<IQTKFlightCalculator> FlightOf(IRDXRecord* record)
{
    QTK_ASSERT(record != nullptr);
    return GetFamilyEDO<IQTKFlightCalculator>(record, "flight");
}

double Prop(IRDXRecord* record, const char* name)
{
    return GetRecordPropFloat(record, name);
}

// The flight's original solid with its face map; nil solid or map: none.
struct TFlightSolid {
    // Holds the solid while the raw pointers below are in use; keep the whole struct, not just a
    // pointer taken from it.
    Ref<IQTKPolyhedron3dIntf> holder;
    const TVRMPolyhedron3d* solid = nullptr;
    const std::int32_t* map = nullptr;
};

TFlightSolid MappedSolid(IQTKFlightCalculator& flight)
{
    // A flight given only by a solid has no face map: the measure fails naming it.
    GetMeasuredShape(flight.GetElementDrawObj()->GetRecord());
    TFlightSolid s;
    s.holder = flight.GetOriginalPolyhedronIntf();
    s.solid = s.holder ? s.holder->GetPolyhedron() : nullptr;
    s.map = s.solid ? GetFlightFaceMap(*s.solid) : nullptr;
    return s;
}

// Needs a solid with a face map: callers test `map` before coming here.
const TVRMLoop3d& ReferenceLoop(const TFlightSolid& s)
{
    return s.solid->GetFace(s.map[CFlightFaceReference]).GetLoop(0);
}

// The flight's element object and the soffit's loop of its mapped solid
// (kept alive by `solid`); no loop without a face map or with fewer than
// three corners.
struct TFlightSoffit {
    Ref<IQTKFlightCalculator> flight;
    TFlightSolid solid;
    const TVRMLoop3d* loop = nullptr;
};

// The loop pointer leads into the polyhedron, not into this struct, so returning the struct by
// value leaves it valid as long as the holder travels with it.
TFlightSoffit SoffitOf(IRDXRecord* record)
{
    TFlightSoffit f;
    f.flight = FlightOf(record);
    f.solid = MappedSolid(*f.flight);
    if (f.solid.map && ReferenceLoop(f.solid).size() >= 3)
        f.loop = &ReferenceLoop(f.solid);
    return f;
}

// Points from the edge's end back to its start. Callers that compare two edges must take both from
// here, so that the reversal cancels out. The index wraps, so the last edge closes on corner 0.
TVRMVector3d EdgeDirection(const TVRMLoop3d& loop, size_t i)
{
    const TVRMPoint3d& a = loop[i];
    const TVRMPoint3d& b = loop[(i + 1) % loop.size()];
    return TVRMVector3d{a.x - b.x, a.y - b.y, a.z - b.z};
}

TVRMPoint3d Middle(const TVRMLoop3d& loop, size_t i)
{
    const TVRMPoint3d& a = loop[i];
    const TVRMPoint3d& b = loop[(i + 1) % loop.size()];
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

// The flight's face shape; a flight given only by a solid fails naming it.
const IQTKFaceShape* FaceShapeOf(IRDXRecord* record)
{
    return FastCast<const IQTKFaceShape>(GetMeasuredShape(record));
}

// The base edge of the flight's plan; nil without a four-cornered plan.
std::optional<TVRMCustomLine2d> BaseEdge(IRDXRecord* flight, int* index = nullptr)
{
    // `index` is written only when an edge is found; on the empty returns it keeps the caller's
    // value.
    const IQTKFaceShape* shape = FaceShapeOf(flight);
    if (!shape || shape->GetOutline().IsEmpty())
        return std::nullopt;
    const TVRMPolygon2d& plan = shape->GetOutline().GetItems(0);
    const int base = GetFlightBaseEdge(*shape);
    if (base < 0)
        return std::nullopt;
    if (index)
        *index = base;
    return plan.GetEdge(base);
}

// The line of an element's line shape; nil for another shape.
std::optional<TVRMCustomLine2d> LineOf(IRDXRecord* record)
{
    const IQTKLineShape* shape = GetRecordLineShape(record);
    return shape ? std::optional<TVRMCustomLine2d>(shape->GetLine()) : std::nullopt;
}

const TVRMPolyhedron3d* SolidOf(const Ref<IQTKPolyhedron3dIntf>& holder)
{
    return holder ? holder->GetPolyhedron() : nullptr;
}

// Edge 0 of the soffit is its foot, edge 1 the left side and the last edge the right side. The
// slope length is measured square to the foot, so a slanting side is longer by 1 / sine: a length
// of 3000 mm with a side at 60 degrees gives 3000 / 0.866, about 3464 mm. The sine is the length
// of a cross product and so not negative, whichever way the loop turns.
double SideLength(IRDXRecord* record, bool left)
{
    const TFlightSoffit soffit = SoffitOf(record);
    if (!soffit.loop)
        return 0.0;
    const TVRMLoop3d& loop = *soffit.loop;
    const TVRMVector3d u0 = EdgeDirection(loop, 0).Unit();
    const TVRMVector3d u1 = EdgeDirection(loop, left ? 1 : loop.size() - 1).Unit();
    const double sine = u0.CrossProduct(u1).Length();
    // Sides in line with the foot have no length along them.
    return SameValue(sine, 0.0, CLengthTol) ? 0.0 : CalcFlightLength(record) / sine;
}

// Steps whose triangles count: one less when a landing takes the top step.
int CountedSteps(IRDXRecord* record)
{
    // Ten steps of 300 by 150 mm have triangles of 22,500 mm² each, 225,000 mm² in all; when a
    // landing takes the top step nine remain, 202,500 mm².
    const int steps = GetFlightStepCount(record);
    return FlightOf(record)->IsOverlappedByParallelElement() ? steps - 1 : steps;
}

}  // namespace

// Reads the two properties and leaves the rounding to the overload that takes plain heights, so
// both ways of counting agree.
int GetFlightStepCount(IRDXRecord* flight)
{
    return GetFlightStepCount(Prop(flight, "Height"), Prop(flight, "StepHeight"));
}

double CalcFlightNetWidth(IRDXRecord* record)
{
    const TFlightSoffit soffit = SoffitOf(record);
    if (!soffit.loop)
        return 0.0;
    const TVRMLoop3d& loop = *soffit.loop;
    TVRMPolyhedronLines3d line;
    // Joins the middles of the two side edges, so on a tapering soffit this is the width half way
    // up the slope.
    line.AddEdge(Middle(loop, 1), Middle(loop, loop.size() - 1));
    // Taken before the walls are cut out, because it is the fallback when nothing of the line is
    // left.
    const double width = line.GetLength();
    TRecordList walls;
    soffit.flight->GetRelatedByTypes(WallTypes(), &walls);
    // Walls without a calculation object or a solid are passed over and leave the width as it is.
    // Each subtraction works on what the former ones left, so overlapping walls are not counted
    // twice.
    for (const RecordRef& wall : walls)
        if (const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(wall, true))
            if (const TVRMPolyhedron3d* solid = SolidOf(edo->GetOriginalPolyhedronIntf()))
                line.Subtract(*solid, false);
    // Walls that take the whole line leave the flight its whole width.
    return line.GetEdgeCount() > 0 && line.GetLength() > CLengthTol ? line.GetLength() : width;
}

double CalcFlightNetLength(IRDXRecord* record)
{
    const Ref<IQTKFlightCalculator> flight = FlightOf(record);
    const IQTKFaceShape* shape = FaceShapeOf(record);
    // The opposite edge is found by counting two edges on, which holds only for four corners; any
    // other plan measures 0, and with it the step width and slope length.
    if (!shape || shape->GetOutline().IsEmpty() || shape->GetOutline().GetItems(0).GetCount() != 4)
        return 0.0;
    int base = 0;
    const std::optional<TVRMCustomLine2d> edge = BaseEdge(record, &base);
    if (!edge)
        return 0.0;
    // With base edge 3 this is (3 + 2) % 4 = edge 1.
    const TVRMCustomLine2d opposite = shape->GetOutline().GetItems(0).GetEdge((base + 2) % 4);
    // Half way to the nearer end of the opposite edge: the middle line.
    const double d1 = TVRMPositionFunc2d::SignedDistanceTo(opposite.StartPt(), *edge);
    const double d2 = TVRMPositionFunc2d::SignedDistanceTo(opposite.EndPt(), *edge);
    // The distances are compared without their sign, but the halved one keeps it, so the offset
    // goes towards the opposite edge. Distances of 1200 and 1000 mm give an offset of 500 mm.
    const double h = std::abs(d1) >= std::abs(d2) ? d2 / 2 : d1 / 2;
    // The base edge is moved sideways and keeps its direction: it runs along the flight, so this
    // line measures the run and not the width.
    const TVRMCustomLine2d middle = TVRMOffsetFunc2d::Offset(*edge, h);
    TQTKLinearCalc2d calc(middle, true, 1.0);
    const int count = flight->GetRelatedCount();
    for (int i = 0; i < count; ++i) {
        const RecordRef other = flight->GetRelated(i);
        const int type = GetRecordElementTypeID(other.get());
        if (type != 0 && type != 1 && type != 69)
            continue;
        // Elements without a line or a shape cannot be placed across the run. Those parallel to
        // the middle line flank the flight and do not shorten it.
        const std::optional<TVRMCustomLine2d> line = LineOf(other.get());
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(other.get());
        if (!line || !drawObj || !drawObj->GetShape() || TVRMPositionFunc2d::IsParallel(*line, middle, CRunParallelTol))
            continue;
        calc.Append(drawObj->GetShape()->GetOutline(), other->GetID(), other.get(), true, CLengthTol);
    }
    // The outlines appended above cover parts of the line; the uncovered rest is the net length.
    return calc.GetNullLength();
}

double CalcFlightStepWidth(IRDXRecord* flight)
{
    // A flight of one step (or none) has no tread between its risers.
    const int steps = GetFlightStepCount(flight);
    // The division counts the treads between risers: 10 steps over a net length of 2700 mm have 9
    // treads of 300 mm. The test also keeps a single step from dividing by zero.
    return steps > 1 ? CalcFlightNetLength(flight) / (steps - 1) : 0.0;
}

double CalcFlightLength(IRDXRecord* record)
{
    const double w = CalcFlightStepWidth(record);
    // A flight without a tread width has no slope to work out, and the width is the divisor below.
    if (SameValue(w, 0.0, CLengthTol))
        return 0.0;
    const double h = Prop(record, "StepHeight");
    double l = CalcFlightNetLength(record);
    // The net length holds one tread fewer than there are steps, so the top step is added back
    // unless a landing already takes it.
    if (!FlightOf(record)->IsOverlappedByParallelElement())
        l += w;
    // The root over the width is the slope length for each mm of plan length. With h = 150, w =
    // 300 and a net length of 2700, the factor is 335.4 / 300 = 1.118: 3000 mm gives about 3354
    // mm, and 2700 mm under a landing about 3019 mm.
    return std::sqrt(h * h + w * w) / w * l;
}

double TQTKCustomFlight::Calculate(const RecordRef&, const RecordRef&, const TableSourceRef&, const TableSourceRef&)
{
    return 0.0;
}

// The macro defines the class's Calculate and declares `record` from the subject; the expression
// may use that name. These rules ignore the object and change nothing they share, so they can run
// in any order.
QTK_FLIGHT_MEASURE(TQTKFlightHeight, Prop(record, "Height"))

QTK_FLIGHT_MEASURE(TQTKFlightSlabVol, CalcFlightLength(record) * Prop(record, "Thickness") * CalcFlightNetWidth(record))

QTK_FLIGHT_MEASURE(TQTKFlightSlabArea, CalcFlightLength(record) * Prop(record, "Thickness"))

QTK_FLIGHT_MEASURE(TQTKFlightStepVol, CalcFlightStepWidth(record) * 0.5 * Prop(record, "StepHeight") *
                                          CountedSteps(record) * CalcFlightNetWidth(record))

QTK_FLIGHT_MEASURE(TQTKFlightStepArea,
                   CalcFlightStepWidth(record) * 0.5 * Prop(record, "StepHeight") * CountedSteps(record))

QTK_FLIGHT_MEASURE(TQTKFlightNetLen, CalcFlightNetLength(record))

QTK_FLIGHT_MEASURE(TQTKFlightNetWidth, CalcFlightNetWidth(record))

QTK_FLIGHT_MEASURE(TQTKFlightStepCount, GetFlightStepCount(record))

QTK_FLIGHT_MEASURE(TQTKFlightStepHeight, Prop(record, "StepHeight"))

QTK_FLIGHT_MEASURE(TQTKFlightThickness, Prop(record, "Thickness"))

double TQTKFlightAddBeamArea::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                        const TableSourceRef&)
{
    // The beam's faces are gathered into an open shell, which is then trimmed to the space below
    // the flight and cleared of other elements; the area left is the result.
    if (!subject || !object)
        return 0.0;
    const Ref<IQTKFlightCalculator> flight = FlightOf(subject.get());
    const TFlightSolid s = MappedSolid(*flight);
    const std::optional<TVRMCustomLine2d> beamLine = LineOf(object.get());
    if (!s.map || !beamLine)
        return 0.0;
    // A beam across the flight's width (along the soffit's foot) adds nothing.
    const TVRMLoop3d& loop = ReferenceLoop(s);
    const TVRMPoint3d& p0 = loop[0];
    const TVRMPoint3d& p1 = loop[1 % loop.size()];
    // Only the plan direction counts here, so the slope of the soffit does not affect the test.
    const TVRMVector2d dir1 = TVRMVector2d{p1.x - p0.x, p1.y - p0.y}.Normal();
    const TVRMVector2d dir2 = (beamLine->EndPt() - beamLine->StartPt()).Normal();
    if (SameValue(dir1.CrossProduct(dir2), 0.0, CBeamCrossTol))
        return 0.0;
    const Ref<IQTKCalculatorEDO> beam = GetCalcEDO(object, true);
    const TVRMPolyhedron3d* beamSolid = beam ? SolidOf(beam->GetOriginalPolyhedronIntf()) : nullptr;
    if (!beamSolid)
        return 0.0;
    // The beam's faces but its two end faces, save those parallel to the soffit.
    const TVRMPlane3d& reference = s.solid->GetFace(s.map[CFlightFaceReference]).GetPlane();
    // Relies on the beam's solid listing its two end faces last: of a box's six faces, 0 to 3 are
    // looked at, and those parallel to the soffit then drop out.
    std::vector<int> faces;
    for (int i = 0; i < beamSolid->GetFaceCount() - 2; ++i)
        if (!beamSolid->GetFace(i).GetPlane().IsParallelism(reference, CCutTol))
            faces.push_back(i);
    auto shell = std::make_unique<TVRMPolyhedronShell3d>(*beamSolid, faces);
    // Under the soffit, then inside the sides, the top end and the bottom.
    std::unique_ptr<TVRMPolyhedronShell3d> outside;
    // Here the part beyond the plane is kept and the returned part dropped, the reverse of the
    // loop below, because the beam's faces to be measured lie outside the flight, under its
    // soffit.
    shell->Cut(reference, outside, CCutTol);
    // With nothing under the soffit an empty shell takes over, so the cuts below still have an
    // object to work on.
    shell = outside ? std::move(outside) : std::make_unique<TVRMPolyhedronShell3d>();
    for (int entry : {CFlightFaceSideA, CFlightFaceSideB, CFlightFaceC, CFlightFaceD}) {
        // A negative entry means the solid has no such face, and the shell stays unbounded on that
        // side.
        if (s.map[entry] < 0)
            continue;
        std::unique_ptr<TVRMPolyhedronShell3d> beyond;
        shell = shell->Cut(s.solid->GetFace(s.map[entry]).GetPlane(), beyond, CCutTol);
    }
    TRecordList others;
    flight->GetRelatedByTypes(MakeElementTypeSet({0, 1, 15}), &others);
    for (const RecordRef& other : others) {
        // The beam may itself be among the related elements, and its own solid must not be taken
        // off its own faces.
        if (other.get() == object.get())
            continue;
        if (const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(other, true))
            if (const TVRMPolyhedron3d* solid = SolidOf(edo->GetOriginalPolyhedronIntf()))
                shell->Subtract(*solid, CObjectKeeps);
    }
    return shell->GetArea();
}

void TQTKFlightDeductAreaByFact::BuildFlightAreaShell(IQTKFlightCalculator& flight) const
{
    // Without a face map no calculator is stored; Calculate then finds none and returns 0.
    const TFlightSolid s = MappedSolid(flight);
    if (!s.map)
        return;
    std::vector<int> faces;
    for (auto [first, last] :
         {std::pair{CFlightRange4First, CFlightRange4Last}, std::pair{CFlightRange3First, CFlightRange3Last}})
        for (int i = s.map[first]; i <= s.map[last]; ++i)
            faces.push_back(i);
    faces.push_back(s.map[CFlightFaceSideA]);
    faces.push_back(s.map[CFlightFaceSideB]);
    auto shell = std::make_unique<TVRMPolyhedronShell3d>(*s.solid, faces);
    IRDXRecord* record = flight.GetElementDrawObj()->GetRecord();
    // Without a base edge the direction of the run is unknown, so no wall is taken off here, but
    // the shell is stored all the same.
    if (const std::optional<TVRMCustomLine2d> base = BaseEdge(record)) {
        TRecordList others;
        flight.GetRelatedByTypes(MakeElementTypeSet({0, 1, 69}), &others);
        for (const RecordRef& other : others) {
            // Elements along the run are left in the shell; they come off only when Calculate is
            // called with them as the object.
            const std::optional<TVRMCustomLine2d> line = LineOf(other.get());
            if (!line || TVRMPositionFunc2d::IsParallel(*line, *base, CRunParallelTol))
                continue;
            // Uses the relation solid, whereas the other rules here subtract the original one.
            if (const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(other, true))
                if (const TVRMPolyhedron3d* solid = SolidOf(edo->GetRelationPolyhedronIntf()))
                    shell->Subtract(*solid, CObjectTakes);
        }
    }
    // The calculator takes over the shell and stays on the flight, where every later deduction
    // works on it.
    flight.SetAreaShellCalc(std::make_shared<TQTKShellCalc3d>(std::move(shell), RecordRef(record), 1.0));
}

double TQTKFlightDeductAreaByFact::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                             const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const Ref<IQTKFlightCalculator> flight = FlightOf(subject.get());
    // Built once and then reused, already reduced by earlier objects. Clearing or rebuilding it
    // between deductions would count shared areas again.
    std::shared_ptr<TQTKShellCalc3d> calc = flight->GetAreaShellCalc();
    if (!calc) {
        BuildFlightAreaShell(*flight);
        calc = flight->GetAreaShellCalc();
    }
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(object, true);
    const TVRMPolyhedron3d* solid = edo ? SolidOf(edo->GetOriginalPolyhedronIntf()) : nullptr;
    if (!calc || !solid)
        return 0.0;
    const double before = calc->GetArea();
    // Changes the stored calculator for good, so the difference below is only what this object
    // newly takes: 4,000,000 mm² before and 3,400,000 mm² after give 600,000 mm². A face area two
    // objects share goes to the one deducted first.
    calc->Subtract(*solid, object.get(), CObjectTakes, nullptr, true, true);
    return before - calc->GetArea();
}

double TQTKFlightFactVol::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                    const TableSourceRef&)
{
    const Ref<IQTKFlightCalculator> flight = FlightOf(subject.get());
    const TVRMPolyhedron3d* original = SolidOf(flight->GetOriginalPolyhedronIntf());
    if (!original)
        return 0.0;
    // The walls are cut from a copy, since the original solid is read by the other measures and
    // must stay whole.
    std::unique_ptr<TVRMPolyhedron3d> rest = original->Clone();
    TRecordList walls;
    flight->GetRelatedByTypes(WallTypes(), &walls);
    // The cuts follow one another on the same copy, so a region where two walls overlap is removed
    // once.
    for (const RecordRef& wall : walls)
        if (const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(wall, true))
            if (const TVRMPolyhedron3d* solid = SolidOf(edo->GetOriginalPolyhedronIntf()))
                TVRMNewPolyBooleanOperator::BooleanOperate(*rest, *solid, CVRMBoolSubtract);
    return rest->GetVolume();
}

// Left is soffit edge 1 and right the last edge, so the two names depend on the corner order of
// the mapped solid.
QTK_FLIGHT_MEASURE(TQTKFlightLeftLen, SideLength(record, true))

QTK_FLIGHT_MEASURE(TQTKFlightRightLen, SideLength(record, false))

QTK_FLIGHT_MEASURE(TQTKFlightLength, CalcFlightLength(record))

QTK_FLIGHT_MEASURE(TQTKFlightStepWidth, CalcFlightStepWidth(record))

double TQTKRectangleFlightLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                            const TableSourceRef&)
{
    // The shape test comes first because FaceShapeOf may give null; the length is then the same
    // slope length as for any straight flight.
    const IQTKFaceShape* shape = FaceShapeOf(subject.get());
    return shape && shape->GetPolygon().IsRectangle() ? CalcFlightLength(subject.get()) : 0.0;
}

void RegisterFlightRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKCustomFlight);
    QTK_REGISTER(registry, TQTKFlightHeight);
    QTK_REGISTER(registry, TQTKFlightSlabVol);
    QTK_REGISTER(registry, TQTKFlightSlabArea);
    QTK_REGISTER(registry, TQTKFlightStepVol);
    QTK_REGISTER(registry, TQTKFlightStepArea);
    QTK_REGISTER(registry, TQTKFlightNetLen);
    QTK_REGISTER(registry, TQTKFlightNetWidth);
    QTK_REGISTER(registry, TQTKFlightStepCount);
    QTK_REGISTER(registry, TQTKFlightStepHeight);
    QTK_REGISTER(registry, TQTKFlightThickness);
    QTK_REGISTER(registry, TQTKFlightAddBeamArea);
    QTK_REGISTER(registry, TQTKFlightDeductAreaByFact);
    QTK_REGISTER(registry, TQTKFlightFactVol);
    QTK_REGISTER(registry, TQTKFlightLeftLen);
    QTK_REGISTER(registry, TQTKFlightRightLen);
    QTK_REGISTER(registry, TQTKFlightLength);
    QTK_REGISTER(registry, TQTKFlightStepWidth);
    // Classes that add no code of their own, such as this one and the two non-rectangular side
    // lengths, still need their own entry to be registered, though they run the parent's
    // Calculate.
    QTK_REGISTER(registry, TQTKFlightDeductWallAreaByFact);
    QTK_REGISTER(registry, TQTKNonRectangleFlightLeftLen);
    QTK_REGISTER(registry, TQTKNonRectangleFlightRightLen);
    QTK_REGISTER(registry, TQTKRectangleFlightLength);
    QTK_REGISTER(registry, TQTKSpiralFlightOriginalProjectiveArea);
    QTK_REGISTER(registry, TQTKSpiralFlightProjectiveArea);
    QTK_REGISTER(registry, TQTKSpiralFlightBottomArea);
    QTK_REGISTER(registry, TQTKSpiralFlightVol);
    QTK_REGISTER(registry, TQTKSpiralFlightSpiralAngle);
    QTK_REGISTER(registry, TQTKSpiralFlightInternalRadius);
    QTK_REGISTER(registry, TQTKSpiralFlightHeight);
    QTK_REGISTER(registry, TQTKSpiralFlightWidth);
    QTK_REGISTER(registry, TQTKSpiralStairwellProjectiveAreaByDia);
    QTK_REGISTER(registry, TQTKSpiralStairwellOriginalProjectiveArea);
    QTK_REGISTER(registry, TQTKSpiralStairwellProjectiveAreaBy200mm);
    QTK_REGISTER(registry, TQTKSpiralStairwellProjectiveAreaBy300mm);
    QTK_REGISTER(registry, TQTKSpiralStairwellProjectiveAreaBy500mm);
    QTK_REGISTER(registry, TQTKSpiralFlightCustomSideArea);
    QTK_REGISTER(registry, TQTKSpiralFlightInternalSideAreaByFact);
    QTK_REGISTER(registry, TQTKSpiralFlightExternalSideAreaByFact);
    QTK_REGISTER(registry, TQTKSpiralFlightStepVerticalPlaneArea);
    QTK_REGISTER(registry, TQTKSpiralFlightStepHorizontalPlaneArea);
}
