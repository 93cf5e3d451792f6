/*
 * Builds a stair flight's solid and writes the details of its plan, bottom, step count, volume and
 * face groups. Building the original solid of a straight flight first tests whether a parallel
 * neighbour takes the part the full solid has over the plain one; the answer picks the solid and
 * is kept in overlapped_. The detail methods work on that solid, choosing faces by their normals
 * or through the host's face map and taking walls off where the quantity calls for it. Details
 * that calculators add to the shared container are marked as original afterwards, by comparing its
 * count before and after.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKFlightCalculator.h"

#include <optional>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKFlightSolids.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKPlanarCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Also used as the tolerance for a face normal's z and for the volume shared with a neighbour, not
// just for lengths.
constexpr double CLengthTol = 0.0010123456789;
constexpr double CParallelTol = 0.002;
constexpr int CStraightFlightType = 30;
// Superposition kinds: the walls take the faces they share with the flight.
constexpr int CWallSuperposition = 3;

// Quantities whose details the flight writes.
constexpr int CQtyPlan = 272;
constexpr int CQtyBottom = 273;
constexpr int CQtyFaceGroupA = 275;
constexpr int CQtyFaceGroupB = 276;
constexpr int CQtyFaceGroupC = 277;
constexpr int CQtyStepCount = 278;
constexpr int CQtyStepCount2 = 288;

bool IsSolidQty(int id)
{
    return id == 274 || id == 284 || id == 279 || id == 280 || id == 281 || id == 289 || id == 290;
}

// Marks the details added to the container since it held `from` as original quantity.
void MarkAddedAsOriginal(TQTKDeductDetailContainer* container, int from)
{
    if (!container)
        return;
    // With 2 details before and 5 after, items 2, 3 and 4 are marked and the earlier ones keep
    // their state.
    for (int i = from; i < container->GetCount(); ++i)
        container->GetItems(i)->SetIsOriginalQty(true);
}

// A missing container counts as empty, so callers can take the count without a check of their own.
int DetailCount(const TQTKDeductDetailContainer* container)
{
    return container ? container->GetCount() : 0;
}

// The map holds the face indices of the range's two ends, both included. Ends of 4 and 9 append 4
// to 9, and a trim of 1 stops at 8; a trim that leaves nothing appends nothing.
void AppendRange(std::vector<int>& faces, const std::int32_t* map, int first, int last, int trim = 0)
{
    for (int i = map[first]; i <= map[last] - trim; ++i)
        faces.push_back(i);
}

}  // namespace

TQTKFlightCalculator::~TQTKFlightCalculator() = default;

// Neighbours see the full solid whatever the overlap test says, so this build does not depend on
// them.
std::unique_ptr<TVRMPolyhedron3d> TQTKFlightCalculator::BuildRelationPolyhedron()
{
    return GetElementDrawObj()->BuildPolyhedron(true, nullptr, 0.0);
}

std::unique_ptr<TVRMPolyhedron3d> TQTKFlightCalculator::BuildOriginalPolyhedron()
{
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    if (drawObj->GetElementTypeID() != CStraightFlightType) {
        overlapped_.store(false);
        return drawObj->BuildPolyhedron(true, nullptr, 0.0);
    }
    // The flag is stored with the solid it selects: an overlap gives the plain solid, no overlap
    // the full one. Group C of the face groups relies on the two agreeing.
    const bool overlapped = FindParallelOverlap();
    overlapped_.store(overlapped);
    return drawObj->BuildPolyhedron(!overlapped, nullptr, 0.0);
}

// Finds the flagged plan edge, isolates what the full solid has over the plain one, and intersects
// that piece with the related elements whose line runs parallel to the edge. A missing outline,
// edge, neighbour or piece means no overlap.
bool TQTKFlightCalculator::FindParallelOverlap()
{
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    const auto* shape = FastCast<const IQTKFaceShape>(drawObj->GetShape());
    if (!shape || shape->GetOutline().IsEmpty())
        return false;
    // The flight's flagged edge (the last flagged one of its plan).
    const TVRMPolygon2d& plan = shape->GetOutline().GetItems(0);
    std::optional<TVRMCustomLine2d> edgeLine;
    // Plan edges and edge infos are matched by index, so the loop stops at the shorter of the two.
    for (int i = 0; i < plan.GetEdgeCount() && i < shape->GetEdgeCount(); ++i)
        if (const auto* info = FastCast<const IFlightEdgeInfo>(shape->GetEdgeInfo(i)); info && info->GetFlag() != 0)
            edgeLine = plan.GetEdge(i);
    if (!edgeLine)
        return false;
    TRecordList related;
    GetRelatedByTypes(MakeElementTypeSet({0, 1, 15, 17, 18, 47, 69}), &related);
    if (related.empty())
        return false;
    // The part the full solid adds to the plain one: beyond the plain
    // solid's top end (cut there, so that the slab's soffit, shared by both
    // solids, leaves no sliver behind), else their difference.
    std::unique_ptr<TVRMPolyhedron3d> added = drawObj->BuildPolyhedron(true, nullptr, 0.0);
    const std::unique_ptr<TVRMPolyhedron3d> plain = drawObj->BuildPolyhedron(false, nullptr, 0.0);
    // The cut needs the face maps of both solids; without either one the boolean difference is
    // used.
    if (const std::int32_t* map = GetFlightFaceMap(*plain); map && GetFlightFaceMap(*added)) {
        std::unique_ptr<TVRMPolyhedron3d> beyond;
        added->Cut(plain->GetFace(map[CFlightFaceC]).GetPlane(), beyond);
        added = beyond ? std::move(beyond) : std::make_unique<TVRMPolyhedron3d>();
    } else {
        TVRMNewPolyBooleanOperator::BooleanOperate(*added, *plain, CVRMBoolSubtract);
    }
    // Both solids are alike here, so there is nothing a neighbour could take.
    if (!added->HasFaces())
        return false;
    for (const RecordRef& record : related) {
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
        const Ref<IQTKLineEdoInfo> line = RefCast<IQTKLineEdoInfo>(edo);
        // A line can only come from an existing object, which is why edo is used below without a
        // null check.
        if (!line || !TVRMPositionFunc2d::IsParallel(line->GetLine(), *edgeLine, CParallelTol))
            continue;
        const Ref<IQTKPolyhedron3dIntf> solid = edo->GetRelationPolyhedronIntf();
        if (!solid || !solid->GetPolyhedron())
            continue;
        // The boolean writes its result into its first operand, so it works on a clone and the
        // piece stays whole for the next neighbour.
        std::unique_ptr<TVRMPolyhedron3d> common = added->Clone();
        TVRMNewPolyBooleanOperator::BooleanOperate(*common, *solid->GetPolyhedron(), CVRMBoolIntersect);
        // A neighbour that merely touches the piece shares no volume and does not count; the first
        // one that does settles the answer.
        if (!SameValue(common->GetVolume(), 0.0, CLengthTol))
            return true;
    }
    return false;
}

bool TQTKFlightCalculator::IsOverlappedByParallelElement()
{
    // The flag is decided with the original solid: build it first, so that no
    // rule reads it undecided.
    GetOriginalPolyhedronIntf();
    return overlapped_.load();
}

// The overlap flag is not reset here, as BuildOriginalPolyhedron writes it anew with each build.
void TQTKFlightCalculator::FreeCalcCache()
{
    TQTKCalculatorEDO::FreeCalcCache();
    Keep(areaShellCalc_, {});
    Keep(projectiveAreaCalc_, {});
}

// Takes the original solids of the related walls off the calculator, passing each wall's record
// along. Walls without an object or a solid are passed over.
void TQTKFlightCalculator::SubtractWalls(TQTKShellCalc3d& calc)
{
    TRecordList walls;
    GetRelatedByTypes(MakeElementTypeSet({0, 1}), &walls);
    for (const RecordRef& wall : walls) {
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(wall, true);
        const Ref<IQTKPolyhedron3dIntf> solid = edo ? edo->GetOriginalPolyhedronIntf() : nullptr;
        if (solid && solid->GetPolyhedron())
            calc.Subtract(*solid->GetPolyhedron(), wall.get(), CWallSuperposition, nullptr, true, true);
    }
}

// Without a solid the calculator stored before stays in place.
void TQTKFlightCalculator::StoreAreaShell(const std::vector<int>& faces, bool lessWalls)
{
    const Ref<IQTKPolyhedron3dIntf> holder = GetOriginalPolyhedronIntf();
    const TVRMPolyhedron3d* solid = holder ? holder->GetPolyhedron() : nullptr;
    if (!solid)
        return;
    auto calc = std::make_shared<TQTKShellCalc3d>(std::make_unique<TVRMPolyhedronShell3d>(*solid, faces),
                                                  RecordRef(GetElementDrawObj()->GetRecord()), 1.0);
    // Stored before the walls are taken off; the pointer is shared, so the stored calculator sees
    // the deductions too.
    SetAreaShellCalc(calc);
    if (!lessWalls)
        return;
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    // The count has to be read before the subtraction, or the walls' details could not be told
    // from older ones.
    const int from = DetailCount(container);
    SubtractWalls(*calc);
    MarkAddedAsOriginal(container, from);
}

bool TQTKFlightCalculator::AddOriginalQtyDetail(IRDXRecord* qtyRecord)
{
    // The base runs first for every quantity, but its result is returned only for those not
    // handled below.
    const bool base = TQTKCalculatorEDO::AddOriginalQtyDetail(qtyRecord);
    if (!qtyRecord)
        return base;
    const int qty = qtyRecord->GetID();
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    IRDXRecord* record = drawObj->GetRecord();
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    if (qty == CQtyPlan) {
        // The plan less the walls standing on it.
        const int from = DetailCount(container);
        const IQTKShape* shape = drawObj->GetShape();
        // This calculator lives just for the block: what remains of it are the details its
        // subtractions add. A flight without a shape starts from an empty plan.
        TQTKPlanarCalc2d calc(shape ? shape->GetOutline() : TVRMMultiPolygon2d(), RecordRef(record), false);
        TRecordList walls;
        GetRelatedByTypes(MakeElementTypeSet({0, 1}), &walls);
        for (const RecordRef& wall : walls) {
            const Ref<IQTKLineEntBaseCalcEDO> line = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(wall, true));
            const TVRMMultiPolygon2d* footprint = line ? line->GetPlanPolygon() : nullptr;
            if (footprint && !footprint->IsEmpty())
                calc.Sub(*footprint, wall.get(), true, true);
        }
        MarkAddedAsOriginal(container, from);
        return true;
    }
    if (qty == CQtyStepCount || qty == CQtyStepCount2) {
        // The step count as the detail's text, on the solid.
        if (container) {
            const IPropValues* values = drawObj->GetPropValues();
            const int steps =
                GetFlightStepCount(EdoPropValueFloat(values, "Height"), EdoPropValueFloat(values, "StepHeight"));
            const TVRMPolyhedron3d* solid = GetOriginalPolyhedron();
            TQTKCurrentQty current = CurrentQtyOf(record);
            // The detail owns a clone of the solid, or an empty one if there is none, so it does
            // not depend on the flight's cached solid.
            auto detail = std::make_unique<TQTKSolidDeductDetail>(
                RecordRef(record), std::move(current.code), std::move(current.desc),
                solid ? solid->Clone() : std::make_unique<TVRMPolyhedron3d>(), nullptr, std::to_string(steps));
            detail->SetIsOriginalQty(true);
            container->Add(std::move(detail));
        }
        return true;
    }
    return base;
}

// Volume quantities get the whole solid, the bottom a temporary calculator, and the three face
// groups a calculator that is stored as the area calculator for later use.
void TQTKFlightCalculator::FillDeductDetail(IRDXRecord* qtyRecord)
{
    TQTKCalculatorEDO::FillDeductDetail(qtyRecord);
    if (!qtyRecord)
        return;
    const int qty = qtyRecord->GetID();
    if (IsSolidQty(qty)) {
        AddOriginalSolidDetail(qtyRecord);
        return;
    }
    if (qty == CQtyBottom) {
        // The faces looking down, less the walls.
        const Ref<IQTKPolyhedron3dIntf> holder = GetOriginalPolyhedronIntf();
        const TVRMPolyhedron3d* solid = holder ? holder->GetPolyhedron() : nullptr;
        if (!solid)
            return;
        std::vector<int> faces;
        // Vertical faces, with a normal z of 0, and those within the tolerance of it stay out; a
        // sloping soffit with a z of -0.85 is taken.
        for (int i = 0; i < solid->GetFaceCount(); ++i)
            if (LessThan(solid->GetFace(i).GetNormal().z, 0.0, CLengthTol))
                faces.push_back(i);
        TQTKDeductDetailContainer* container = GetDeductDetailContainer();
        const int from = DetailCount(container);
        // Unlike the face groups, this calculator is not stored, so the area calculator set before
        // is left alone.
        TQTKShellCalc3d calc(std::make_unique<TVRMPolyhedronShell3d>(*solid, faces),
                             RecordRef(GetElementDrawObj()->GetRecord()), 1.0);
        SubtractWalls(calc);
        MarkAddedAsOriginal(container, from);
        return;
    }
    if (qty != CQtyFaceGroupA && qty != CQtyFaceGroupB && qty != CQtyFaceGroupC)
        return;
    // Group A is written only while there are no details yet; groups B and C have no such
    // condition.
    if (qty == CQtyFaceGroupA && !IsDeductDetailEmpty())
        return;
    // Fetching the solid also settles overlapped_, which group C reads below. On the full solid,
    // treads at faces 10 to 19 give 10 to 18; on the plain one all ten are taken.
    const Ref<IQTKPolyhedron3dIntf> holder = GetOriginalPolyhedronIntf();
    const TVRMPolyhedron3d* solid = holder ? holder->GetPolyhedron() : nullptr;
    const std::int32_t* map = solid ? GetFlightFaceMap(*solid) : nullptr;
    // The face groups are defined by the map alone, so a solid without one gets no group details
    // and no new area calculator.
    if (!map)
        return;
    std::vector<int> faces;
    if (qty == CQtyFaceGroupA) {
        // The slab's faces: the end, the soffit and both sides.
        AppendRange(faces, map, CFlightRange4First, CFlightRange4Last);
        AppendRange(faces, map, CFlightRange3First, CFlightRange3Last);
        faces.push_back(map[CFlightFaceSideA]);
        faces.push_back(map[CFlightFaceSideB]);
        // This group is stored whole, while the walls are taken off the other two.
        StoreAreaShell(faces, false);
    } else if (qty == CQtyFaceGroupB) {
        AppendRange(faces, map, CFlightRange1First, CFlightRange1Last);
        StoreAreaShell(faces, true);
    } else {
        // The treads; the full solid's top tread lies on the landing.
        AppendRange(faces, map, CFlightRange2First, CFlightRange2Last, overlapped_.load() ? 0 : 1);
        StoreAreaShell(faces, true);
    }
}
