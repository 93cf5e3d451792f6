/*
 * Computes the solids of a slab hole by cutting the hole's own prism with the elements around it.
 * BuildOriginalPolyhedron intersects the prism with the solids held by the calculators of the
 * parent and of related parallel elements, then unites the pieces. BuildRelationPolyhedron trims
 * the prism with two planes instead, or with nearby slabs when the parent is curved.
 * FillDeductDetail copies the original solid into a detail. The boolean operator changes its first
 * operand in place, so the prism is cloned before each intersection.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKSlabHoleCalcEDO.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
// Used both as a limit on the cross product of two normals and as the tolerance of the plane cuts.
constexpr double CPlaneTol = 1.0123456789e-5;
constexpr int CRaftType = 48;
constexpr int CSlabType = 19;

const IQTKFaceShape* FaceShapeOf(const IQTKElementDrawObj* drawObj)
{
    return drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
}

// Both elements have face shapes whose top planes are parallel.
bool HaveParallelFaces(const IQTKElementDrawObj* a, const IQTKElementDrawObj* b)
{
    const auto pa = GetFaceShapePlane(FaceShapeOf(a), true);
    const auto pb = GetFaceShapePlane(FaceShapeOf(b), true);
    // For unit normals the cross product's length is the sine of the angle between them, so it is
    // near zero for equal and for opposite directions alike. The distance between the planes plays
    // no part.
    return pa && pb && pa->GetNormal().CrossProduct(pb->GetNormal()).Length() <= CPlaneTol;
}

// Merges the level faces of each top and bottom plane, then puts the last
// top face at N-2 and the last bottom face at N-1.
void OrderSlabFaces(TVRMPolyhedron3d& solid)
{
    // The face count is read again on each pass because merging can shorten the list. The plane is
    // copied first, as the merge changes the faces it came from.
    for (int i = 0; i < solid.GetFaceCount(); ++i) {
        const TVRMPlane3d plane = solid.GetFace(i).GetPlane();
        // The tolerance applies to the z part of a unit normal, so a face tilted by up to about
        // 2.6 degrees still counts as level.
        if (SameValue(std::abs(plane.GetNormal().z), 1.0, CLengthTol))
            solid.MergeFace(plane);
    }
    const int n = solid.GetFaceCount();
    if (n <= 2)
        return;
    int top = -1, bottom = -1;
    for (int i = 0; i < n; ++i) {
        const double z = solid.GetFace(i).GetNormal().z;
        if (SameValue(z, 1.0, CLengthTol))
            top = i;
        else if (SameValue(z, -1.0, CLengthTol))
            bottom = i;
    }
    if (top >= 0 && top != n - 2) {
        solid.ExchangeFace(top, n - 2);
        // The exchange may have moved the bottom face. With 6 faces, top at 5 and bottom at 4, it
        // puts the top at 4 and the bottom at 5; without this update the next step would use the
        // stale index and swap them back.
        if (bottom == n - 2)
            bottom = top;
    }
    if (bottom >= 0 && bottom != n - 1)
        solid.ExchangeFace(bottom, n - 1);
}

}  // namespace

std::unique_ptr<TVRMPolyhedron3d> TQTKSlabHoleCalcEDO::BuildOriginalPolyhedron()
{
    auto result = std::make_unique<TVRMPolyhedron3d>();
    IQTKElementDrawObj* drawObj = GetElementDrawObj();
    IRDXRecord* parent = drawObj->GetParentRecord();
    const IQTKElementDrawObj* parentObj = parent ? GetRecordDrawObj(parent) : nullptr;
    // The parent's own type is added so that neighbours of the same kind, which the hole may also
    // pass through, contribute material.
    TQTKElementTypeSet types = MakeElementTypeSet({33, 34, 67});
    if (parentObj)
        types.set(static_cast<size_t>(parentObj->GetElementTypeID()));
    TRecordList related;
    if (!GetRelatedByTypes(types, &related))
        return result;
    // Built once and cloned for each related element, since every intersection must start from the
    // whole prism.
    const auto prism = drawObj->BuildPolyhedron(true, nullptr, 0, 0);
    for (const RecordRef& record : related) {
        // The parent is accepted without the parallel test; the other elements must match its top
        // plane.
        const bool isParent = parent && record->GetID() == parent->GetID();
        if (!isParent && !HaveParallelFaces(parentObj, GetRecordDrawObj(record.get())))
            continue;
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
        if (!edo)
            continue;
        const Ref<IQTKPolyhedron3dIntf> solid = edo->GetOriginalPolyhedronIntf();
        auto piece = prism->Clone();
        TVRMNewPolyBooleanOperator::BooleanOperate(*piece, *solid->GetPolyhedron(), CVRMBoolIntersect);
        if (!piece->HasFaces())
            continue;
        // The union counts material shared by two overlapping elements once. The first piece is
        // moved in, as there is nothing yet to unite it with.
        if (result->HasFaces())
            TVRMNewPolyBooleanOperator::BooleanOperate(*result, *piece, CVRMBoolUnion);
        else
            result = std::move(piece);
    }
    // Comes last, because the face positions have to hold for the finished solid and not for the
    // single pieces.
    OrderSlabFaces(*result);
    return result;
}

std::unique_ptr<TVRMPolyhedron3d> TQTKSlabHoleCalcEDO::BuildRelationPolyhedron()
{
    IQTKElementDrawObj* drawObj = GetElementDrawObj();
    // This full prism is also the answer when there is no parent to trim it by.
    auto result = drawObj->BuildPolyhedron(true, nullptr, 0, 0);
    IRDXRecord* parent = drawObj->GetParentRecord();
    const IQTKElementDrawObj* parentObj = parent ? GetRecordDrawObj(parent) : nullptr;
    if (!parentObj)
        return result;
    const bool raft = parentObj->GetElementTypeID() == CRaftType;
    if (!raft && IsSlopedFaceDrawObj(parentObj)) {
        // Under a curved slab: the prism within the slabs around the hole.
        IRDXTable* table = nullptr;
        if (const TableSourceRef business = GetBusiness())
            if (IRDXDatabase* database = business->GetDatabase())
                table = database->GetTable("ElementDrawObj");
        QTK_ASSERT(table != nullptr);
        IQTKBoxService* service = GetQTKModelRuntimeOptions().GetBoxService();
        std::unique_ptr<TVRMPolyhedron3d> within;
        // Without a box service the list is empty, the loop does nothing and the untrimmed prism
        // is returned.
        for (int id : service ? service->Query(drawObj->GetBox(), 1) : std::vector<int>{}) {
            IRDXRecord* record = table->GetRecordByID(id);
            const IQTKElementDrawObj* other = record ? GetRecordDrawObj(record) : nullptr;
            if (other)
                RaiseIfRefusedOfKind(other, other->GetElementTypeID() == CSlabType);
            if (!other || other->GetElementTypeID() != CSlabType)
                continue;
            const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
            // Each slab cuts its own copy, so result stays whole and can serve as the fallback
            // when no slab meets the hole.
            auto piece = result->Clone();
            TVRMNewPolyBooleanOperator::BooleanOperate(*piece, *edo->GetOriginalPolyhedronIntf()->GetPolyhedron(),
                                                       CVRMBoolIntersect);
            if (!piece->HasFaces())
                continue;
            if (within)
                TVRMNewPolyBooleanOperator::BooleanOperate(*within, *piece, CVRMBoolUnion);
            else
                within = std::move(piece);
        }
        return within ? std::move(within) : std::move(result);
    }
    const auto slab = parentObj->BuildPolyhedron(true, nullptr);
    TVRMPlane3d first, second;
    if (raft) {
        // A raft is trimmed to the highest and lowest level of its box, whatever its face order: a
        // box from -1200 to -600 gives planes at -600 and -1200, with normals pointing outward.
        const TVRMBox3d box = slab->GetBox();
        first = TVRMPlane3d({0, 0, 1}, {0, 0, box.max.z}, 0);
        second = TVRMPlane3d({0, 0, -1}, {0, 0, box.min.z}, 0);
    } else {
        const int n = slab->GetFaceCount();
        // The last two faces are taken as bottom and top, so a solid with too few faces leaves the
        // prism untrimmed.
        if (n <= 2)
            return result;
        first = slab->GetFace(n - 1).GetPlane();
        second = slab->GetFace(n - 2).GetPlane();
    }
    for (const TVRMPlane3d* plane : {&first, &second}) {
        std::unique_ptr<TVRMPolyhedron3d> other;
        // The part that Cut returns goes on to the second plane; the part put in other is
        // discarded at the end of the pass.
        result = result->Cut(*plane, other, CPlaneTol);
    }
    return result;
}

void TQTKSlabHoleCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    TQTKCalculatorEDO::FillDeductDetail(qtyRecord);
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    // Details that are already there take precedence, and nothing is added to them.
    if (!container || container->GetCount() > 0)
        return;
    IRDXRecord* record = GetElementDrawObj()->GetRecord();
    auto solid = GetOriginalPolyhedronIntf()->GetPolyhedron()->Clone();
    // The subtraction works on the clone, so the hole's own solid is unchanged. Without a master
    // or its calculator the detail shows the full solid.
    if (IRDXRecord* master = FindMasterRecord(record, "EDOPID"))
        if (const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(master, true))
            TVRMNewPolyBooleanOperator::BooleanOperate(*solid, *edo->GetOriginalPolyhedronIntf()->GetPolyhedron(),
                                                       CVRMBoolSubtract);
    TQTKCurrentQty current = CurrentQtyOf(record);
    // The volume comes from the original quantity and is not measured on the solid just cut.
    // 250000000 cubic millimetres are stored as 0.25 cubic metres.
    auto detail =
        std::make_unique<TQTKSolidDeductDetail>(RecordRef(record), std::move(current.code), std::move(current.desc),
                                                std::move(solid), nullptr, MM3ToM3(GetOriginalQty()));
    detail->SetIsOriginalQty(true);
    container->Add(std::move(detail));
}
