/*
 * Provides the solid geometry and data access that earth elements share: building solids with
 * leaning sides from a plan, widening outlines, cutting at a level and joining layers again. Plans
 * are handled ring by ring, with counter-clockwise rings as earth and clockwise ones as holes, and
 * edges are numbered on through all rings, so widths and edge maps must follow that count. Cuts
 * return empty polyhedra where nothing is left, and the joining functions accept those. One piece
 * of state is kept, per thread: the object whose backfill switches are forced on, set and restored
 * by a scoped guard.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthSolidCommon.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonEarthwork.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKEarthworkCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// The ring with its edges the other way round, and the widths of its edges.
void ReverseRing(const TVRMPolygon2d& ring, const std::vector<double>& widths, TVRMPolygon2d& reversed,
                 std::vector<double>& reversedWidths)
{
    // For a ring of 4 edges, the reversed edges 0, 1, 2, 3 take the widths of edges 2, 1, 0, 3.
    // Only the last index goes negative (-1), and the added n brings it back to n - 1. Widths must
    // hold at least one value per edge.
    reversed = ring;
    reversed.Reverse();
    const int n = ring.GetEdgeCount();
    reversedWidths.assign(static_cast<size_t>(n), 0.0);
    // Edge j of the reversed ring is edge n - 2 - j of the ring.
    for (int j = 0; j < n; ++j)
        reversedWidths[static_cast<size_t>(j)] = widths[static_cast<size_t>(((n - 2 - j) % n + n) % n)];
}

// One counter-clockwise ring with leaning sides; where the widths cannot be
// laid on the ring as it is, on the ring cleaned of repeated and in-line
// points; where not even that, upright.
std::unique_ptr<TVRMPolyhedron3d> SlopedRingSolid(const TVRMPolygon2d& ring, const std::vector<double>& widths,
                                                  double bottom, double height)
{
    TVRMMultiPolygon2d plan;
    plan.Add(ring);
    bool failed = true;
    auto solid = TVRMPolyhedron3d::CreateSlopedPrism(plan, bottom, height, widths, failed);
    // The returned solid counts only when failed is False, so the flag is read after each attempt
    // and the same variable is used again for the second one.
    if (!failed)
        return solid;
    TVRMPolygon2d cleaned;
    std::vector<double> cleanedWidths;
    if (TVRMPolyhedron3d::GetOffsetBottomPoly(ring, widths, cleaned, cleanedWidths) < 2) {
        TVRMMultiPolygon2d cleanedPlan;
        cleanedPlan.Add(std::move(cleaned));
        solid = TVRMPolyhedron3d::CreateSlopedPrism(cleanedPlan, bottom, height, cleanedWidths, failed);
        if (!failed)
            return solid;
    }
    // The last resort uses the ring as it was given, not the cleaned one, and ignores the widths,
    // so the caller gets a solid with upright sides instead of an error.
    return TVRMPolyhedron3d::CreatePrism(plan, bottom, height);
}

// One tolerance serves for components of normals, elevations, corner distances, areas, volumes and
// thicknesses alike, so changing it shifts all of these tests at once.
constexpr double CLengthTol = 0.0010123456789;

// Kept per thread, so a forced build on one thread does not change what the switches say on
// another. The pointer is only compared and never followed.
thread_local const void* tSwitchesForcedOn = nullptr;

// The index of the face of Solid that looks straight up (Up) or down at the
// level Z, when there is exactly one; -1 otherwise.
int LevelFace(const TVRMPolyhedron3d& solid, double z, bool up)
{
    int found = -1;
    for (int i = 0; i < solid.GetFaceCount(); ++i) {
        const TVRMFace3d& face = solid.GetFace(i);
        // A face qualifies when it is level, has a single loop (no holes) and lies at Z. As the
        // face is level, the height of its first corner stands for all of them.
        if (!SameValue(face.GetNormal().z, up ? 1.0 : -1.0, CLengthTol) || face.GetLoopCount() != 1 ||
            !SameValue(face.GetLoop(0).front().z, z, CLengthTol))
            continue;
        // A second match makes the answer ambiguous, so the result is -1 and StackOn leaves the
        // work to the boolean.
        if (found >= 0)
            return -1;
        found = i;
    }
    return found;
}

// A layer laid on another (a frozen layer on the earth below it) whose
// bottom face is the lower solid's top face, corner for corner: the two
// faces go and the rest of both is the union, without a boolean.
bool StackOn(TVRMPolyhedron3d& lower, const TVRMPolyhedron3d& upper)
{
    const double z = upper.GetBox().min.z;
    const int top = LevelFace(lower, z, true);
    const int base = LevelFace(upper, z, false);
    if (top < 0 || base < 0)
        return false;
    const TVRMLoop3d& a = lower.GetFace(top).GetLoop(0);
    const TVRMLoop3d& b = upper.GetFace(base).GetLoop(0);
    // Corner counts and areas are compared first, being cheap. The areas also tell apart faces
    // that share all corners but join them in another order to a different shape.
    if (a.size() != b.size() || std::abs(lower.GetFace(top).GetArea() - upper.GetFace(base).GetArea()) > CLengthTol)
        return false;
    for (const TVRMPoint3d& p : a)
        if (std::none_of(b.begin(), b.end(), [&](const TVRMPoint3d& q) { return p.IsEqualTo(q, CLengthTol); }))
            return false;
    // Both contact faces are left out, since they would lie inside the joined solid. The faces are
    // copied before lower is replaced, because a and b refer into the old solids.
    std::vector<TVRMFace3d> faces;
    for (int i = 0; i < lower.GetFaceCount(); ++i)
        if (i != top)
            faces.push_back(lower.GetFace(i));
    for (int i = 0; i < upper.GetFaceCount(); ++i)
        if (i != base)
            faces.push_back(upper.GetFace(i));
    lower = TVRMPolyhedron3d(std::move(faces));
    return true;
}

}  // namespace

// True only for level faces looking up; a leaning side with an upward part in its normal does not
// count.
bool FacesUp(const TVRMFace3d& face)
{
    return SameValue(face.GetNormal().z, 1.0, CLengthTol);
}

// Kind 0 takes upright faces, kind 1 every face that neither looks straight up nor is the bottom,
// and any other kind the bottom alone. A side whose normal has z = 0.3 is thus in kind 1 but not
// in kind 0, and an upright side is in both. The caller decides what the bottom is.
bool IsEarthShellFace(int kind, const TVRMFace3d& face, bool isBottom)
{
    return kind == 0   ? SameValue(face.GetNormal().z, 0.0, CLengthTol)
           : kind == 1 ? !FacesUp(face) && !isBottom
                       : isBottom;
}

std::shared_ptr<const TVRMMultiPolygon2d> MakeEarthShapeOutline(const IQTKElementDrawObj* drawObj)
{
    const IQTKShape* shape = drawObj->GetShape();
    if (!shape)
        RaiseShapeLacking(drawObj, "outline");
    return std::make_shared<const TVRMMultiPolygon2d>(shape->GetOutline());
}

// A point shape gives its bottom level itself; for any other shape the "BottomElev" property is
// read.
double EarthBottomElev(const IQTKElementDrawObj* drawObj)
{
    if (const auto* point = FastCast<const IQTKPointShape>(drawObj->GetShape()))
        return point->GetBottomElev();
    return EdoPropValueFloat(drawObj->GetPropValues(), "BottomElev");
}

// Gives null for an index out of range or a shape that is neither face nor point. An edge without
// a source, marked -1 by WidenEarthOutline, can therefore be passed straight in.
IQTKEdgeInfo* EarthEdgeInfo(const IQTKElementDrawObj* drawObj, int index)
{
    const IQTKShape* shape = drawObj->GetShape();
    if (const auto* face = FastCast<const IQTKFaceShape>(shape))
        return index >= 0 && index < face->GetEdgeCount() ? face->GetEdgeInfo(index) : nullptr;
    if (const auto* point = FastCast<const IQTKPointShape>(shape))
        return index >= 0 && index < point->GetEdgeCount() ? point->GetEdgeInfo(index) : nullptr;
    return nullptr;
}

// A factor on the edge wins even when it is 0; the element's own factor is used only when the edge
// has no slope information and elementDefault is set.
double EarthEdgeSlopeFactor(const IQTKElementDrawObj* drawObj, int index, bool elementDefault)
{
    if (const auto* info = FastCast<const ISlopeFactorEdgeInfo>(EarthEdgeInfo(drawObj, index)))
        return info->GetSlopeFactor();
    return elementDefault ? GetDrawObjSlopeFactor(drawObj) : 0.0;
}

std::unique_ptr<TVRMPolyhedron3d> BuildLevelSlopedEarth(const TVRMMultiPolygon2d& outline,
                                                        const std::vector<double>& widths, double bottom, double height)
{
    auto result = std::make_unique<TVRMPolyhedron3d>();
    std::vector<std::unique_ptr<TVRMPolyhedron3d>> holes;
    size_t k = 0;
    for (const TVRMPolygon2d& ring : outline.Items()) {
        // Takes this ring's share of the widths. With two rings of 4 edges, the first gets widths
        // 0 to 3 and the second 4 to 7. If the list is too short, the remaining edges keep 0 and
        // stay upright.
        std::vector<double> share(static_cast<size_t>(ring.GetEdgeCount()), 0.0);
        for (double& width : share) {
            if (k < widths.size())
                width = widths[k];
            ++k;
        }
        if (ring.IsClockwise()) {
            // A hole leans into itself: the same ring the other way round, narrowing upward.
            TVRMPolygon2d reversed;
            std::vector<double> reversedWidths;
            ReverseRing(ring, share, reversed, reversedWidths);
            for (double& width : reversedWidths)
                width = -width;
            holes.push_back(SlopedRingSolid(reversed, reversedWidths, bottom, height));
        } else {
            UniteEarthLayer(*result, *SlopedRingSolid(ring, share, bottom, height));
        }
    }
    // Holes are subtracted only after all outer rings are united, so the result does not depend on
    // where a hole stands in the outline, and a ring united later cannot fill it again.
    for (const auto& hole : holes)
        if (hole->HasFaces() && result->HasFaces())
            TVRMNewPolyBooleanOperator::BooleanOperate(*result, *hole, CVRMBoolSubtract);
    return result;
}

// Offsets each ring by the width that the callback gives for an edge's number over all rings, with
// the sign turned for clockwise rings. The edge map has one list per ring of the result, leading
// from a widened edge to its source edge, or -1 where there is none.
TQTKEarthOutline WidenEarthOutline(const TVRMMultiPolygon2d& outline, const std::function<double(int)>& width,
                                   bool keepOwnEdges)
{
    TQTKEarthOutline result;
    int first = 0;  // the ring's first edge, counted over all rings
    for (const TVRMPolygon2d& ring : outline.Items()) {
        const int count = ring.GetEdgeCount();
        std::vector<double> widths(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            widths[static_cast<size_t>(i)] = ring.IsClockwise() ? -width(first + i) : width(first + i);
        TVRMPolygon2d widened;
        std::vector<int> map;
        if (TVRMOffsetFunc2d::Offset(ring, widths, widened, &map)) {
            // The offset numbers edges within the ring, so the ring's first edge is added: after
            // an outer ring of 4 edges, edge 1 of the next ring becomes 5. Negative marks must
            // stay as they are.
            for (int& edge : map)
                if (edge >= 0)
                    edge += first;
            result.outline.Add(std::move(widened));
            // If the offset fails, an outer ring is kept unwidened and a hole is left out
            // altogether. Outline and map are extended together in both cases, so their indices
            // keep matching.
            result.edgeMap.push_back(std::move(map));
        } else if (!ring.IsClockwise()) {
            map.assign(static_cast<size_t>(count), -1);
            if (keepOwnEdges)
                for (int i = 0; i < count; ++i)
                    map[static_cast<size_t>(i)] = first + i;
            result.outline.Add(ring);
            result.edgeMap.push_back(std::move(map));
        }
        // Moves on even when the ring was left out, because the numbering follows the source
        // outline and not the result.
        first += count;
    }
    return result;
}

// Returns the part below the level and, if asked, hands out the part above. A missing part becomes
// an empty polyhedron, so callers can dereference both without a test for null.
std::unique_ptr<TVRMPolyhedron3d> CutEarthAt(const TVRMPolyhedron3d& solid, double z,
                                             std::unique_ptr<TVRMPolyhedron3d>* above)
{
    const TVRMPlane3d plane({0, 0, 1}, {0, 0, z});
    std::unique_ptr<TVRMPolyhedron3d> upper;
    std::unique_ptr<TVRMPolyhedron3d> lower = solid.Cut(plane, upper, CVRMPlaneEpsilon);
    if (above)
        *above = upper ? std::move(upper) : std::make_unique<TVRMPolyhedron3d>();
    return lower ? std::move(lower) : std::make_unique<TVRMPolyhedron3d>();
}

std::unique_ptr<TVRMPolyhedron3d> EarthPartAbove(const TVRMPolyhedron3d& solid, double z)
{
    std::unique_ptr<TVRMPolyhedron3d> above;
    CutEarthAt(solid, z, &above);
    return above;
}

// The lower part ends at the level. The frozen part starts as a slab of the given thickness raised
// from the first upward face of that lower part, and is united with what erectAbove returns for
// the same level. If no face looks up, erectAbove's solid alone is the frozen part, so that
// function must not return null.
TQTKEarthFrozenSplit SplitEarthAtFrozenPlane(
    const TVRMPolyhedron3d& solid, double level, double thickness,
    const std::function<std::unique_ptr<TVRMPolyhedron3d>(double level)>& erectAbove)
{
    TQTKEarthFrozenSplit split;
    split.lower = CutEarthAt(solid, level, nullptr);
    std::unique_ptr<TVRMPolyhedron3d> frozen;
    for (const TVRMFace3d& face : split.lower->GetFaces())
        if (FacesUp(face)) {
            frozen = TVRMPolyhedron3d::CreateFromFace(face, thickness);
            break;
        }
    std::unique_ptr<TVRMPolyhedron3d> above = erectAbove(level);
    if (frozen)
        UniteEarthLayer(*frozen, *above);
    else
        frozen = std::move(above);
    split.frozen = std::move(frozen);
    return split;
}

// Only with a frozen layer is the wet earth limited from above: with cutTop at -3000, wetDepth
// 2000 and a frozen depth of 1000 it spans -3000 to -1000. Without one it runs to the top of the
// solid, whatever wetDepth says.
std::unique_ptr<TVRMPolyhedron3d> CutWetEarth(const TVRMPolyhedron3d& fact, double cutTop, double wetDepth,
                                              double frozenDepth)
{
    std::unique_ptr<TVRMPolyhedron3d> wet = EarthPartAbove(fact, cutTop);
    if (frozenDepth > CLengthTol)
        wet = CutEarthAt(*wet, cutTop + wetDepth, nullptr);
    return wet;
}

// Adds b to a in place. The quick join in StackOn is tried first and works only with a below b, so
// callers should pass the lower layer as a; any other position still works through the slower
// boolean.
void UniteEarthLayer(TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b)
{
    if (!b.HasFaces())
        return;
    if (!a.HasFaces())
        a = b;
    else if (!StackOn(a, b))
        TVRMNewPolyBooleanOperator::BooleanOperate(a, b, CVRMBoolUnion);
}

std::unique_ptr<TVRMPolyhedron3d> UniteEarthLayers(IQTKEarthworkCalcEDO& earthwork)
{
    auto total = std::make_unique<TVRMPolyhedron3d>();
    // The order runs from the bottom up, as UniteEarthLayer prefers. Layers with next to no volume
    // or without a solid are passed over, and if none is left the result is an empty polyhedron.
    for (const auto& layer :
         {earthwork.GetEarthSolidCalc(), earthwork.GetWetSolidCalc(), earthwork.GetFrozenSolidCalc()})
        if (layer->GetVolume() > CLengthTol && layer->GetSolid())
            UniteEarthLayer(*total, *layer->GetSolid());
    return total;
}

// Does nothing outside detail mode, without a container or with an empty one, so it can be called
// whether or not a detail was written.
void DropLastDeductDetail()
{
    if (GIsDetailMode)
        if (TQTKDeductDetailContainer* details = GetDeductDetailContainer(); details && details->GetCount() > 0)
            details->Delete(details->GetCount() - 1);
}

// The getters are called for their effect and their results are dropped; afterwards the first
// detail's expression is overwritten with the original quantity. An unknown kind returns before
// any detail is touched.
void FillEarthworkOriginalDetail(IQTKEarthworkCalcEDO& earthwork, int kind, double originalQty)
{
    switch (kind) {
        case 0:
            earthwork.GetEarthSolidCalc();
            break;
        case 1:
            earthwork.GetFrozenSolidCalc();
            break;
        case 2:
            earthwork.GetWetSolidCalc();
            break;
        case 3:
            earthwork.GetLaggingBoardShell();
            break;
        case 4:
            earthwork.GetTotalSolidCalc();
            break;
        default:
            return;
    }
    TQTKDeductDetailContainer* details = GetDeductDetailContainer();
    // Kind 3 is a shell and measured as an area, the others as volumes, hence the two conversions:
    // 5,000,000 mm2 become 5 m2, and 2,000,000,000 mm3 become 2 m3.
    if (details && details->GetCount() > 0)
        details->GetItems(0)->SetDedcutExpr(kind == 3 ? MM2ToM2(originalQty) : MM3ToM3(originalQty));
}

double ReadEarthLayerThickness(const IQTKElementDrawObj* drawObj, const char* name)
{
    const IPropValues* values = drawObj->GetPropValues();
    double value = 0.0;
    // The element's own value wins when present and not null, even if it is 0. Otherwise the first
    // row of "ProjInfo" is asked, with 0 as the default, and negative values from either source
    // become 0.
    if (values && values->HasProp(name) && !values->IsPropNull(name)) {
        value = EdoPropValueFloat(values, name);
    } else {
        IRDXRecord* record = drawObj->GetRecord();
        const IRDXTable* table = record ? record->GetTable() : nullptr;
        const IRDXTable* project = table ? FindTableNear(table->GetDatabase(), "ProjInfo") : nullptr;
        value = FieldValueFloat(project ? project->GetRow(0) : nullptr, name, 0.0);
    }
    return std::max(0.0, value);
}

// Remembers what was forced before, so guards can be nested. Only the innermost object is forced:
// a guard for a second object suspends the first until it ends. Guards must end in reverse order
// on the thread that made them, as local variables do.
TQTKEarthSwitchesForcedOn::TQTKEarthSwitchesForcedOn(const void* edo) : saved_(tSwitchesForcedOn)
{
    tSwitchesForcedOn = edo;
}

TQTKEarthSwitchesForcedOn::~TQTKEarthSwitchesForcedOn()
{
    tSwitchesForcedOn = saved_;
}

// The null test matters because null is also the state with nothing forced. Addresses are compared
// as plain pointers, so the guard and the question must pass the object through the same class;
// another base of it may have a different address.
bool TQTKEarthSwitchesForcedOn::IsForcedOn(const void* edo)
{
    return edo && tSwitchesForcedOn == edo;
}
