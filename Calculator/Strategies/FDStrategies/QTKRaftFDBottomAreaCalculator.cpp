/*
 * Works out the area of a raft's underside and how elements that meet the raft change it. The
 * rules share state kept on the raft: the bottom shell, from which covered area is subtracted and
 * to which new faces are added, and the union of elements handled so far, which keeps later
 * elements from adding the same faces again. Results therefore depend on the order in which
 * objects arrive. A plain deduction returns the area removed; the adding rules subtract from that
 * the faces reaching below the raft, found by AddUnderside, and only then grow the union.
 */
#include "Calculator/Strategies/FDStrategies/QTKRaftFDBottomAreaCalculator.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprFoundation.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKRaftFDCalcEDOIntf.h"
#include "Calculator/Common/QTKTrenchCalcEDOIntf.h"
#include "Calculator/Strategies/FDStrategies/QTKFDMemberCommon.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitCommon.h"
#include "Calculator/Strategies/FDStrategies/QTKRaftFDCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CTol = 0.0010123456789;
// Coinciding planes are tested a hundred times more tightly than CTol, which serves lengths, areas
// and components of unit normals alike.
constexpr double CPlaneTol = 0.000010123456789;
constexpr int CRaftType = 48;

using TSolidRef = std::shared_ptr<const TVRMPolyhedron3d>;

// A solid its owner keeps (an element object's), held without owning it.
TSolidRef Unowned(const TVRMPolyhedron3d* solid)
{
    // The empty deleter leaves destruction to the owner, so the owner must outlive every copy of
    // this reference.
    return solid ? TSolidRef(solid, [](const TVRMPolyhedron3d*) {}) : nullptr;
}

const IQTKFaceShape* FaceShapeOf(IRDXRecord* record)
{
    // A record without a drawing object gives null, so callers have to test the result before
    // reading edges from it.
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
}

// The highest point of the raft's underside (its downward faces).
double UndersideTop(const TVRMPolyhedron3d& raft)
{
    // A solid without downward faces returns this sentinel. No real elevation lies below it, so
    // the callers' "reaches below the underside" test then fails and no faces are added.
    double top = -1e300;
    for (const TVRMFace3d& face : raft.GetFaces())
        if (LessThan(face.GetNormal().Unit().z, 0.0, CTol))
            top = std::max(top, face.GetBox().max.z);
    return top;
}

// The lowest point the object reaches: a beam's lower end bottom, else its
// "BottomElev" (the solid's lowest point when it has none).
double ObjectBottom(IRDXRecord* object, const TVRMPolyhedron3d& solid)
{
    switch (GetRecordElementTypeID(object)) {
        case 15:
        case 17:
        case 18:
        case 47: {
            const TQTKLineEndElevs ends = GetLineEndElevs(object);
            // On a sloping member the deeper end counts: ends at -1200 and -1500 give -1500, so a
            // prism started there takes in the whole length.
            return std::min(ends.startBottom, ends.endBottom);
        }
        default: {
            const IPropValues* values = GetRecordPropValues(object);
            return values && values->HasProp("BottomElev") ? GetRecordPropFloat(object, "BottomElev")
                                                           : solid.GetBox().min.z;
        }
    }
}

// The raft's outline from Bottom up to Top; nil when there is no height.
std::unique_ptr<TVRMPolyhedron3d> OutlinePrism(IRDXRecord* raft, double bottom, double top)
{
    const IQTKShape* shape = GetMeasuredShape(raft);
    if (!shape || !GreaterThan(top, bottom, CTol))
        return nullptr;
    // The last argument is a height, not an elevation: bottom -1500 and top -300 make a prism 1200
    // high.
    return TVRMPolyhedron3d::CreatePrism(shape->GetOutline(), bottom, top - bottom);
}

// The union of the elements handled so far grows by the solid.
void UniteIntoBottomUnion(IQTKRaftFDCalcEDO& raft, const TVRMPolyhedron3d& solid)
{
    const Ref<IQTKPolyhedron3dIntf> kept = raft.GetBottomAreaCalc();
    // The union is only grown here, not started: while the raft holds none, this does nothing and
    // AddUnderside has no earlier elements to subtract.
    if (!kept || !kept->GetPolyhedron())
        return;
    // The boolean changes its first operand, so it runs on a clone and the raft receives the
    // finished result as a new solid.
    std::unique_ptr<TVRMPolyhedron3d> grown = kept->GetPolyhedron()->Clone();
    TVRMNewPolyBooleanOperator::BooleanOperate(*grown, solid, CVRMBoolUnion);
    raft.SetBottomAreaCalc(std::move(grown));
}

// Facing is the inner product wanted between the two unit normals: 1 for faces looking the same
// way, -1 for faces looking at each other. Only the planes are compared, not the extents of the
// faces.
bool HasFaceOn(const TVRMPolyhedron3d& solid, const TVRMFace3d& face, double facing)
{
    const TVRMPoint3d normal = face.GetNormal().Unit();
    for (const TVRMFace3d& other : solid.GetFaces())
        if (SameValue(other.GetNormal().Unit().InnerProduct(normal), facing, CTol) &&
            other.GetPlane().IsSuperposition(face.GetPlane(), CPlaneTol))
            return true;
    return false;
}

// An upright face resting against the raft's side and flush with the side of
// another raft the object meets.
bool IsFaceFlushWithOtherRaft(IQTKRaftFDCalcEDO& raft, const TVRMFace3d& face, IRDXRecord* object)
{
    if (!SameValue(face.GetNormal().Unit().z, 0.0, CTol))
        return false;
    const TSolidRef own = HoldOriginalSolid(&raft);
    // The face must look against a side of this raft (-1); further down, the other raft's side has
    // to look the same way as the face (1).
    if (!own || !HasFaceOn(*own, face, -1.0))
        return false;
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(object, true);
    TRecordList rafts;
    // With one related raft or none there is no second raft whose side could be flush with the
    // face.
    if (!edo || !edo->GetRelatedByType(CRaftType, &rafts) || rafts.size() <= 1)
        return false;
    const int ownKey = raft.GetElementDrawObj()->GetIndexKey();
    for (const RecordRef& other : rafts) {
        if (other->GetID() == ownKey)
            continue;
        const TSolidRef solid = HoldOriginalSolid(other.get());
        if (solid && HasFaceOn(*solid, face, 1.0))
            return true;
    }
    return false;
}

// One solid to take off the candidate faces, with the superposition kinds its subtraction uses.
// The solid may be null; AddUnderside then skips the entry.
struct TUndersideCut {
    TSolidRef solid;
    int kinds;
};

// The faces of the cutting solid inside the prism and outside the raft (and
// the other cutters) and the elements handled before, that lie under a
// downward face of the raft (containing their plan point when Contained):
// added to the bottom shell under the record. Returns the area added.
double AddUnderside(IQTKRaftFDCalcEDO& raft, TQTKFDBottomAreaShellCalc3d& bottom, const TVRMPolyhedron3d& cutting,
                    const TVRMPolyhedron3d& prism, const std::vector<TUndersideCut>& cutters, IRDXRecord* record,
                    bool contained, const TVRMPolyhedron3d* flushCut, IRDXRecord* flushRecord)
{
    const TSolidRef own = HoldOriginalSolid(&raft);
    if (!own)
        return 0.0;
    // Every face of the cutting solid is a candidate, so pit walls can become underside as well as
    // the pit's bottom.
    std::vector<int> all(cutting.GetFaceCount());
    for (int i = 0; i < cutting.GetFaceCount(); ++i)
        all[i] = i;
    TVRMPolyhedronShell3d faces(cutting, all);
    // The faces on the prism's boundary stay (the object's own bottom lies on
    // the prism's base).
    TVRMNewPolyBooleanOperator::BooleanOperate(faces, prism, CVRMBoolIntersect, 2);
    for (const TUndersideCut& cutter : cutters)
        if (cutter.solid && cutter.solid->HasFaces())
            TVRMNewPolyBooleanOperator::BooleanOperate(faces, *cutter.solid, CVRMBoolSubtract, cutter.kinds);
    faces.SimpleFace();
    // Faces inside elements handled earlier drop out, so two overlapping pits do not both add the
    // shared part. This relies on callers uniting the present solid only after this call;
    // otherwise the solid would be subtracted from its own faces.
    if (const Ref<IQTKPolyhedron3dIntf> handled = raft.GetBottomAreaCalc(); handled && handled->GetPolyhedron())
        TVRMNewPolyBooleanOperator::BooleanOperate(faces, *handled->GetPolyhedron(), CVRMBoolSubtract, 3);

    const double top = raft.GetElementDrawObj()->GetBox().max.z;
    TVRMPolyhedronShell3d added;
    for (const TVRMFace3d& face : faces.GetFaces()) {
        // One point stands for the whole face in the tests below. That works because the booleans
        // above have already trimmed the faces to the prism and the cutters.
        TVRMPoint3d p;
        if (!face.GetOnePointInLoop(p) || GreaterEqualThan(p.z, top, CTol))
            continue;
        for (const TVRMFace3d& under : own->GetFaces()) {
            // z is the height of the raft face's plane straight above or below the point. With the
            // plane at -500, a point at -2000 lies under it and counts, while a point at -500 is
            // level with it and does not.
            double z = 0.0;
            if (!(under.GetNormal().z < 0.0) || !under.GetPlane().GetZ(p.x, p.y, z) || !GreaterThan(z, p.z, CTol))
                continue;
            // The plane extends beyond its face, so this check also wants the point within the
            // face's loop. Without Contained the plane alone decides, and the prism's outline is
            // what limits the plan.
            if (contained && under.VertexPosition(TVRMPoint3d{p.x, p.y, z}, CTol) == -1)
                continue;
            added.AddFace(face);
            // A wall flush with a neighbouring raft is trimmed by the object's solid, with kind
            // set 2, after it has been added.
            if (flushCut && IsFaceFlushWithOtherRaft(raft, face, flushRecord))
                added.Subtract(*flushCut, 2);
            // One raft face above is enough; going on would add the same face again for each
            // further downward face over the point.
            break;
        }
    }
    // The added faces go into the kept shell under the record, so later deductions can take area
    // off them too.
    return added.HasFaces() ? bottom.AddShell(added, record, &cutting) : 0.0;
}

}  // namespace

// For example, with the top at 0 and "Thickness" 500, a kind 0 edge gives -500 and a kind 3 edge
// with first value 200 gives -300, so the upper group yields -300. Kind 1 edges with second values
// 800 and 900 yield -900. The result is the greater, -300.
double GetRaftOuterBottomElev(IRDXRecord* raft)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(raft);
    if (!drawObj)
        return 0.0;
    const double top = drawObj->GetBox().max.z;
    const IQTKFaceShape* shape = FaceShapeOf(raft);
    if (!shape)
        return top;
    const double thickness = GetRecordPropFloat(raft, "Thickness");
    std::optional<double> upper, lower;
    // The smaller of the two counts bounds the loop, so an outline with more vertices than edges,
    // or the reverse, does not index past the edges.
    const int edges = std::min(static_cast<int>(shape->GetVertexList().size()), shape->GetEdgeCount());
    for (int i = 0; i < edges; ++i) {
        const auto* info = FastCast<const IRaftEdgeInfo>(shape->GetEdgeInfo(i));
        if (!info)
            continue;
        const std::vector<double>& values = info->GetValues();
        switch (info->GetKind()) {
            case 0:
            case 3: {
                const double rise = info->GetKind() == 3 && !values.empty() ? values[0] : 0.0;
                // The extreme seed lets the first edge of the group win; the optional stays empty
                // when no edge belongs to the group, which the final choice depends on.
                upper = std::max(upper.value_or(-1e300), top - thickness + rise);
                break;
            }
            case 1:
            case 2:
                // The level needs the second value; an edge with a shorter list takes no part in
                // the result.
                if (values.size() > 1)
                    lower = std::min(lower.value_or(1e300), top - values[1]);
                break;
            default:
                break;
        }
    }
    if (upper && lower)
        return std::max(*upper, *lower);
    return upper ? *upper : lower ? *lower : top;
}

double TQTKRaftFDOriginalBottomArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                               const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const std::shared_ptr<TQTKFDBottomAreaShellCalc3d> bottom = RaftOf(subject.get())->GetBottomShell();
    const double area = bottom ? bottom->GetArea() : 0.0;
    // The expression is built only for an area above the tolerance, but the area itself is
    // returned either way.
    if (area > CTol)
        BuildRaftFDBottomAreaExpr(subject.get());
    return area;
}

double TQTKRaftFDDeductBottomArea::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                             const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const Ref<IQTKRaftFDCalcEDO> raft = RaftOf(subject.get());
    const std::shared_ptr<TQTKFDBottomAreaShellCalc3d> bottom = raft->GetBottomShell();
    const TSolidRef solid = HoldOriginalSolid(object.get());
    if (!bottom || !solid || !solid->HasFaces())
        return 0.0;
    // The area is measured by the removal itself, so what earlier objects have already taken from
    // the shell is not counted again.
    const double result = bottom->Subtract(*solid, object.get(), 3, nullptr, true, true, false);
    // The solid joins the union even when it removed nothing, because its volume still has to hide
    // the faces of elements that come later.
    UniteIntoBottomUnion(*raft, *solid);
    return result;
}

double TQTKRaftFDDeductRaftFDBottomArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                                   const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    if (!subject || !object)
        return 0.0;
    const IQTKFaceShape* other = FaceShapeOf(object.get());
    // Of two rafts on one plane only one gives way: with ids 5 and 8, subject 5 gets 0 from object
    // 8, while subject 8 is cut by object 5. A greater id goes on only when both planes exist and
    // differ; a missing plane gives 0.
    if (object->GetID() > subject->GetID()) {
        const std::unique_ptr<TVRMPlane3d> own = GetFaceShapePlane(FaceShapeOf(subject.get()), false);
        const std::unique_ptr<TVRMPlane3d> theirs = GetFaceShapePlane(other, false);
        if (!own || !theirs || own->IsSuperposition(*theirs, CPlaneTol))
            return 0.0;
    }
    // One kind 3 edge is enough, and the loop stops at the first. Without a face shape this stays
    // false, which also keeps the test below from reading the flag through a null pointer.
    bool bevelled = false;
    for (int i = 0; other && i < other->GetEdgeCount() && !bevelled; ++i)
        if (const auto* info = FastCast<const IRaftEdgeInfo>(other->GetEdgeInfo(i)))
            bevelled = info->GetKind() == 3;
    if (!bevelled || !other->GetFlag())
        return TQTKRaftFDDeductBottomArea::Calculate(subject, object, business, ruleContext);
    // A raft whose edge steps up: its plan prism of its thickness from its bottom.
    const double bottom = GetRecordPropFloat(object.get(), "BottomElev");
    // With "BottomElev" -1500 and "Thickness" 500 the prism runs from -1500 to -1000, so the parts
    // of the other raft above that do not cut the underside.
    const std::unique_ptr<TVRMPolyhedron3d> prism =
        OutlinePrism(object.get(), bottom, bottom + GetRecordPropFloat(object.get(), "Thickness"));
    const std::shared_ptr<TQTKFDBottomAreaShellCalc3d> shell = RaftOf(subject.get())->GetBottomShell();
    return prism && shell ? shell->Subtract(*prism, object.get(), 3, nullptr, true, true, false) : 0.0;
}

double TQTKRaftFDDeductBottomAreaAddArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                                    const TableSourceRef&, const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const Ref<IQTKRaftFDCalcEDO> raft = RaftOf(subject.get());
    const std::shared_ptr<TQTKFDBottomAreaShellCalc3d> bottom = raft->GetBottomShell();
    const TSolidRef cutting = GetCuttingSolid(object.get());
    const TSolidRef own = HoldOriginalSolid(raft.get());
    if (!bottom || !cutting || !cutting->HasFaces() || !own)
        return 0.0;
    // The covered part comes off before new faces go in; in the reverse order the solid could
    // remove faces it had just added.
    double result = DeductCoveredBottom(*raft, *cutting, object.get());
    // An object whose lowest point is not below the highest part of the underside has no faces to
    // add, and it does not join the union.
    if (!LessThan(cutting->GetBox().min.z, UndersideTop(*own), CTol))
        return result;
    const std::unique_ptr<TVRMPolyhedron3d> prism =
        OutlinePrism(subject.get(), ObjectBottom(object.get(), *cutting), raft->GetElementDrawObj()->GetBox().max.z);
    if (prism) {
        const TSolidRef original = HoldOriginalSolid(object.get());
        // The result may go negative: a pit covering 4,000,000 mm² that adds a 4,000,000 bottom
        // and 6,000,000 of walls gives -6,000,000. The raft's own solid is a cutter, so only faces
        // outside it count. The flush trim uses the object's original solid, which differs from
        // the cutting solid in the box rule.
        result -= AddUnderside(*raft, *bottom, *cutting, *prism, {{own, 1}}, object.get(), true, original.get(),
                               object.get());
    }
    // This has to follow AddUnderside, which subtracts the union from the candidate faces.
    UniteIntoBottomUnion(*raft, *cutting);
    return result;
}

double TQTKRaftFDDeductBottomAreaAddArea::DeductCoveredBottom(IQTKRaftFDCalcEDO& raft, const TVRMPolyhedron3d& solid,
                                                              IRDXRecord* record) const
{
    // The shell is used without a test, so callers must first make sure that the raft has one, as
    // Calculate does.
    return raft.GetBottomShell()->Subtract(solid, record, 1, nullptr, true, true, false);
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKRaftFDDeductBottomAreaAddArea::GetCuttingSolid(IRDXRecord* object) const
{
    return HoldOriginalSolid(object);
}

double TQTKRaftFDDeductSumpBottomAreaAddArea::DeductCoveredBottom(IQTKRaftFDCalcEDO& raft,
                                                                  const TVRMPolyhedron3d& solid,
                                                                  IRDXRecord* record) const
{
    // Unlike the base rule, this passes the solid itself along and sets the last flag; kind set
    // and booking are the same.
    return raft.GetBottomShell()->Subtract(solid, record, 1, &solid, true, true, true);
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKRaftFDDeductBoxBottomAreaAddArea::GetCuttingSolid(IRDXRecord* object) const
{
    const TSolidRef solid = HoldOriginalSolid(object);
    // Null makes Calculate return 0 before it touches the shell, so an empty solid never becomes a
    // box.
    if (!solid || !solid->HasFaces())
        return nullptr;
    // The box fills the solid's full extents, so slopes and recesses count as solid in both the
    // deduction and the added faces.
    return TVRMPolyhedron3d::CreateBox(solid->GetBox());
}

double TQTKRaftFDBottomAreaDeductByTrench::Calculate(const RecordRef& subject, const RecordRef& object,
                                                     const TableSourceRef&, const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const std::shared_ptr<TQTKFDBottomAreaShellCalc3d> bottom = RaftOf(subject.get())->GetBottomShell();
    const TVRMPolyhedron3d* whole = TrenchWholeSolidOf(object.get());
    if (!bottom || !whole || !whole->HasFaces())
        return 0.0;
    // The solid spans the whole trench although the record is only one unit, so the area goes to
    // whichever unit removes it first.
    return bottom->Subtract(*whole, object.get(), 3, nullptr, true, true, false);
}

double TQTKRaftFDBottomAreaDeductByTrenchAddBottomOutArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                     const TableSourceRef&, const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const Ref<IQTKTrenchUnitCalcEDO> unit = EdoAs<IQTKTrenchUnitCalcEDO>(object.get());
    // A missing unit or trench falls through as an empty reference and ends in the return of 0
    // below, before the trench is marked as handled.
    const RecordRef trench = unit ? unit->GetTrenchRecord() : RecordRef();
    const Ref<IQTKTrenchCalcEDO> trenchEdo = trench ? EdoAs<IQTKTrenchCalcEDO>(trench.get()) : nullptr;
    if (!trenchEdo)
        return 0.0;
    const Ref<IQTKRaftFDCalcEDO> raft = RaftOf(subject.get());
    if (raft->IsHandledId(trench->GetID()))
        return 0.0;
    // Marked before the work starts, so the trench counts as handled even when a check below
    // returns early.
    raft->AddHandledId(trench->GetID());

    const std::shared_ptr<TQTKFDBottomAreaShellCalc3d> bottom = raft->GetBottomShell();
    // The trench's element object keeps this solid; trenchEdo holds that object for the rest of
    // the method.
    const TSolidRef whole = Unowned(trenchEdo->GetWholeSolid());
    const TSolidRef own = HoldOriginalSolid(raft.get());
    if (!bottom || !whole || !whole->HasFaces() || !own)
        return 0.0;
    // Booked under the trench, not the unit, since the first unit does the work for the whole.
    double result = bottom->Subtract(*whole, trench.get(), 3, nullptr, true, true, false);
    if (!LessThan(whole->GetBox().min.z, UndersideTop(*own), CTol))
        return result;
    const TQTKLineEndElevs ends = GetLineEndElevs(trench.get());
    // The prism ends at the raft's outer bottom level, not at the top of its box as in the general
    // rule, so trench faces above that level are not added.
    const std::unique_ptr<TVRMPolyhedron3d> prism =
        OutlinePrism(subject.get(), std::min(ends.startBottom, ends.endBottom), GetRaftOuterBottomElev(subject.get()));
    if (prism) {
        // The rafts, pile caps and beddings the trench meets keep what they hold of it.
        std::vector<TUndersideCut> cutters;
        TRecordList related;
        if (trenchEdo->GetRelatedByTypes(MakeElementTypeSet({48, 53, 55}), &related))
            for (const RecordRef& record : related)
                cutters.push_back({HoldOriginalSolid(record.get()), 3});
        // Containment is off here, so a face need only lie below the plane of a downward raft
        // face.
        result -= AddUnderside(*raft, *bottom, *whole, *prism, cutters, trench.get(), false, whole.get(), trench.get());
    }
    // Joined last, so the trench does not hide its own faces, while elements handled later see it.
    UniteIntoBottomUnion(*raft, *whole);
    return result;
}

// A rule class added to this unit needs its own line here to reach the registry.
void RegisterRaftFDBottomAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKRaftFDOriginalBottomArea);
    QTK_REGISTER(registry, TQTKRaftFDDeductBottomArea);
    QTK_REGISTER(registry, TQTKRaftFDDeductRaftFDBottomArea);
    QTK_REGISTER(registry, TQTKRaftFDDeductBottomAreaAddArea);
    QTK_REGISTER(registry, TQTKRaftFDDeductSumpBottomAreaAddArea);
    QTK_REGISTER(registry, TQTKRaftFDDeductBoxBottomAreaAddArea);
    QTK_REGISTER(registry, TQTKRaftFDBottomAreaDeductByTrench);
    QTK_REGISTER(registry, TQTKRaftFDBottomAreaDeductByTrenchAddBottomOutArea);
}
