/*
 * Works out a raft's plan area, the area of its outward faces beyond the external walls, and its
 * upright face area. The plan rules share the raft's projective calculator and the upright-face
 * rules share a kept shell, so in both groups the original rule should be read before deductions
 * cut into the shared object. The external-wall rule stands apart: it builds its own shell on each
 * call, cuts it and returns what is left.
 */
#include "Calculator/Strategies/FDStrategies/QTKRaftFDProjectiveAreaCalculator.h"

#include <memory>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprFoundation.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKRaftFDCalcEDOIntf.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKPlanarCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CTol = 0.0010123456789;
constexpr int CRaftType = 48;

// Missing information and an empty outline count as the same thing, which is what sends the search
// on to the preceding floor.
bool HasRing(const TQTKFloorExternalInfo* info)
{
    return info && !info->outline.IsEmpty();
}

// The external-wall information of the raft's floor; when that floor has
// none, the information of the floor of the row before it in "Floor" (none
// for the first row).
const TQTKFloorExternalInfo* RaftExternalWallInfo(const TableSourceRef& ruleContext, IRDXRecord* raft)
{
    const TQTKFloorExternalInfoContr* infos = GExternalWallInfos();
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(raft);
    if (!infos || !drawObj)
        return nullptr;
    const int floorId = RequireStoreyID(drawObj);
    if (const TQTKFloorExternalInfo* own = GetStoreyExternalWallInfo(floorId); HasRing(own))
        return own;
    // The rule context's database comes first; the raft's own is used only when the context
    // resolves to nothing.
    const TableSourceRef source = ResolveRuleContext(ruleContext);
    const IRDXDatabase* database = source ? source->GetDatabase() : raft->GetTable()->GetDatabase();
    const IRDXTable* floors = FindTableNear(database, "Floor");
    if (!floors)
        return nullptr;
    // Starts at 1 because row 0 has no row before it. With floor ids 5, 8, 9 in row order, a raft
    // on floor 8 gets the information of floor 5. Row order decides here, not the id or the
    // height, and the result may still be null or lack an outline, so the caller has to test it
    // again.
    for (int i = 1; i < floors->GetRowCount(); ++i)
        if (floors->GetRow(i)->GetID() == floorId)
            return GetStoreyExternalWallInfo(floors->GetRow(i - 1)->GetID());
    return nullptr;
}

// The raft's faces facing the way of its top surface; failing those, the
// faces facing the opposite way.
std::vector<int> CollectRaftExternalFaces(IQTKRaftFDCalcEDO& raft, const TVRMPolyhedron3d& solid)
{
    const TVRMPoint3d up = RaftPlaneNormal(raft, true);
    std::vector<int> faces;
    // The opposite side is tried only when the first pass finds nothing, so the list holds faces
    // of one side and does not mix top and bottom.
    for (const double side : {1.0, -1.0}) {
        // Normals are brought to unit length because the product is compared with exactly 1 or -1.
        // A face 10° off gives 0.985, which misses 1 by more than CTol and is left out.
        for (int i = 0; i < solid.GetFaceCount(); ++i)
            if (SameValue(solid.GetFace(i).GetNormal().Unit().InnerProduct(up), side, CTol))
                faces.push_back(i);
        if (!faces.empty())
            break;
    }
    return faces;
}

// Takes the space inside the external outline (over the raft's height) and
// the external walls off the shell.
void SubtractExternalWallSpace(TQTKShellCalc3d& shell, const TVRMPolyhedron3d& solid, const TQTKFloorExternalInfo& info,
                               IRDXRecord* raft)
{
    // The prism spans just the raft's height: for a solid from z = -3000 to -2200 it starts at
    // -3000 and is 800 high.
    const TVRMBox3d box = solid.GetBox();
    const std::unique_ptr<TVRMPolyhedron3d> prism =
        TVRMPolyhedron3d::CreatePrism(info.outline, box.min.z, box.max.z - box.min.z);
    if (prism && prism->HasFaces())
        shell.Subtract(*prism, raft, 3, prism.get(), true, false);
    const IRDXTable* elements = FindTableNear(raft->GetTable()->GetDatabase(), "ElementDrawObj");
    if (!elements)
        return;
    // Walls are cut with their own solids besides the prism, so the parts of them that reach
    // beyond the outline come off as well.
    for (const std::vector<TQTKExternalEdgeInfo>& ring : info.ringEdges)
        for (const TQTKExternalEdgeInfo& edge : ring) {
            // An edge with wall id 0 has no wall. Such edges, ids without a record and walls
            // without a solid are passed over, and the other edges still count.
            IRDXRecord* wall = edge.wallId != 0 ? elements->GetRecordByID(edge.wallId) : nullptr;
            const std::shared_ptr<const TVRMPolyhedron3d> wallSolid = wall ? HoldOriginalSolid(wall) : nullptr;
            if (wallSolid && wallSolid->HasFaces())
                shell.Subtract(*wallSolid, wall, 3);
        }
}

}  // namespace

double TQTKRaftFDOriginalProjectiveArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                   const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const std::shared_ptr<TQTKPlanarCalc2d> calc = RaftOf(subject.get())->GetProjectiveCalc();
    const double area = calc ? calc->GetArea() : 0.0;
    // The expression is written from the polygon as it is now, so it shows the full plan only
    // while no deduction has cut the calculator.
    if (area > CTol)
        BuildRaftFDProjectiveAreaExpr(subject.get(), &calc->GetPolygon());
    return area;
}

double TQTKRaftFDDeductRaftFDProjectiveArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                                       const TableSourceRef&, const TableSourceRef&)
{
    // Of two overlapping rafts only one loses the overlap: with ids 12 and 20, raft 20 gives it up
    // to 12, while raft 12 as subject returns 0 here.
    if (!subject || !object || subject->GetID() < object->GetID())
        return 0.0;
    const std::shared_ptr<TQTKPlanarCalc2d> calc = RaftOf(subject.get())->GetProjectiveCalc();
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    if (!calc || !solid || !solid->HasFaces())
        return 0.0;
    // The object's solid is flattened onto the XY plane, so rafts at different heights still
    // overlap if their plans do.
    const std::unique_ptr<TVRMMultiPolygon2d> plan = solid->GetProjectiveXYPoly();
    return plan ? calc->Sub(*plan, object.get(), true, true) : 0.0;
}

double TQTKRaftFDExternalAreaOfExternalWall::Calculate(const RecordRef& subject, const RecordRef&,
                                                       const TableSourceRef&, const TableSourceRef& ruleContext)
{
    if (!subject)
        return 0.0;
    const TQTKFloorExternalInfo* info = RaftExternalWallInfo(ruleContext, subject.get());
    // The fallback floor was not tested for an outline, so this check is needed for it too.
    if (!HasRing(info))
        return 0.0;
    const Ref<IQTKRaftFDCalcEDO> raft = RaftOf(subject.get());
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(raft.get());
    if (!solid || !solid->HasFaces())
        return 0.0;
    const std::vector<int> faces = CollectRaftExternalFaces(*raft, *solid);
    if (faces.empty())
        return 0.0;
    // The shell is built from the chosen faces only and belongs to this call; cutting it leaves
    // the kept shells of the raft alone.
    TQTKShellCalc3d shell(std::make_unique<TVRMPolyhedronShell3d>(*solid, faces), RecordRef(subject.get()));
    // Must come before the cut, as it reads the uncut faces from the same shell that
    // SubtractExternalWallSpace reduces.
    BuildRaftFDExternalWallAreaExpr(subject.get(), shell.GetShell());
    const double before = shell.GetArea();
    SubtractExternalWallSpace(shell, *solid, *info, subject.get());
    const double result = shell.GetArea();
    // The expression gets the part removed, the caller the part left: 100 m² of faces with 70 m²
    // remaining records 30 m² and returns 70 m².
    AppendRaftFDExternalWallDeductExpr(subject.get(), before - result);
    return result;
}

double TQTKRaftFDOriginalVerticalArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                 const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const Ref<IQTKRaftFDCalcEDO> raft = RaftOf(subject.get());
    // Set only by the maker, so a later call that finds a kept shell, perhaps already cut, does
    // not write its reduced area as the original expression.
    bool made = false;
    const std::shared_ptr<TQTKShellCalc3d> shell = KeptOrMadeRaftShell(*raft, ERaftFDShell::Vertical, [&] {
        const TVRMPoint3d up = RaftPlaneNormal(*raft, true);
        made = true;
        return RaftFaceShell(*raft, [&](const TVRMPoint3d& n) {
            // On a level raft both tests agree. On a tilted one with up = (0.1, 0, 0.995), a side
            // face with normal (0.995, 0, -0.1) has z = -0.1 but a product of 0, so only the
            // second test finds it.
            return SameValue(n.z, 0.0, CTol) || SameValue(n.InnerProduct(up), 0.0, CTol);
        });
    });
    const double area = shell ? shell->GetArea() : 0.0;
    if (made && area > CTol)
        BuildRaftFDVerticalAreaExpr(subject.get(), area);
    return area;
}

int TQTKRaftFDVerticalAreaDeductByFact::Kinds(IRDXRecord* subject, IRDXRecord* object, const TableSourceRef&) const
{
    // Unlike the formwork rule, no priority is consulted: record ids settle raft against raft, and
    // every other type gets kind 3.
    if (GetRecordElementTypeID(object) == CRaftType)
        return object->GetID() < subject->GetID() ? 3 : 1;
    return 3;
}

void RegisterRaftFDProjectiveAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKRaftFDOriginalProjectiveArea);
    QTK_REGISTER(registry, TQTKRaftFDDeductRaftFDProjectiveArea);
    QTK_REGISTER(registry, TQTKRaftFDExternalAreaOfExternalWall);
    QTK_REGISTER(registry, TQTKRaftFDOriginalVerticalArea);
    QTK_REGISTER(registry, TQTKRaftFDVerticalAreaDeductByFact);
    QTK_REGISTER(registry, TQTKRaftFDVerticalAreaDeductIrregular);
    QTK_REGISTER(registry, TQTKRaftFDVerticalAddSlabHoleSideArea);
    QTK_REGISTER(registry, TQTKRaftFDVerticalAreaDeductByTrench);
}
