/*
 * Holds the helpers and base rules for the face shells kept on a raft. RaftFaceShell builds a
 * shell from the faces chosen by their normals, and KeptOrMadeRaftShell stores it on the raft. The
 * deduct rules then take objects or trenches off that shell, and the hole rule adds an opening's
 * sides to it. These rules only fetch the shell and give 0 while it is missing, so it has to be
 * made before they run. Derived rules choose the shell, the area limit and, for deductions, the
 * superposition kinds.
 */
#include "Calculator/Strategies/FDStrategies/QTKRaftFDCalcCommon.h"

#include <vector>

#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKRaftFDCalcEDOIntf.h"
#include "Calculator/Strategies/FDStrategies/QTKFDMemberCommon.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitCommon.h"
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

bool PassesLimit(const std::optional<double>& limit, IRDXRecord* object)
{
    // The comparison is strict beyond the tolerance: with a limit of 300000 an outline of 300000
    // fails and one of 300001 passes. Without a limit the outline is not measured.
    return !limit || GreaterThan(OutlineAreaOf(object), *limit, CTol);
}

}  // namespace

Ref<IQTKRaftFDCalcEDO> RaftOf(IRDXRecord* record)
{
    return UnitEdoOf<IQTKRaftFDCalcEDO>(record, "raft foundation");
}

bool IsRaftFDCutBy(IRDXRecord* subject, IRDXRecord* object)
{
    // The grades are cut to whole numbers, so the equality test below is exact. Grade 30 gives way
    // to 35; at equal grades raft 9 gives way to raft 4. For two different ids exactly one
    // direction is true, so an overlap is not given up by both rafts.
    const int gs = static_cast<int>(GetRecordPropFloat(subject, "ConcGradeID"));
    const int go = static_cast<int>(GetRecordPropFloat(object, "ConcGradeID"));
    return gs < go || (gs == go && object->GetID() < subject->GetID());
}

double OutlineAreaOf(IRDXRecord* record)
{
    const IQTKShape* shape = GetMeasuredShape(record);
    // An element without a measured shape counts as area 0, and so fails a limit of zero or more.
    return shape ? shape->GetOutline().Area() : 0.0;
}

std::shared_ptr<TQTKShellCalc3d> KeptRaftShell(IQTKRaftFDCalcEDO& raft, ERaftFDShell which)
{
    switch (which) {
        case ERaftFDShell::Formboard:
            return raft.GetFormboardShell();
        case ERaftFDShell::Bevel:
            return raft.GetBevelShell();
        case ERaftFDShell::Vertical:
            return raft.GetVerticalShell();
    }
    return nullptr;
}

std::shared_ptr<TQTKShellCalc3d> KeptOrMadeRaftShell(IQTKRaftFDCalcEDO& raft, ERaftFDShell which,
                                                     const std::function<std::shared_ptr<TQTKShellCalc3d>()>& build)
{
    // The getter and the setter must name the same shell for each enum value; otherwise a built
    // shell would be stored where the next lookup does not find it.
    return StoredOrBuilt([&] { return KeptRaftShell(raft, which); },
                         [&](std::shared_ptr<TQTKShellCalc3d> shell) {
                             switch (which) {
                                 case ERaftFDShell::Formboard:
                                     raft.SetFormboardShell(std::move(shell));
                                     break;
                                 case ERaftFDShell::Bevel:
                                     raft.SetBevelShell(std::move(shell));
                                     break;
                                 case ERaftFDShell::Vertical:
                                     raft.SetVerticalShell(std::move(shell));
                                     break;
                             }
                         },
                         build);
}

TVRMPoint3d RaftPlaneNormal(IQTKRaftFDCalcEDO& raft, bool top)
{
    const IQTKElementDrawObj* drawObj = raft.GetElementDrawObj();
    const auto* shape = drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
    const std::unique_ptr<TVRMPlane3d> plane = GetFaceShapePlane(shape, top);
    if (!plane)
        return TVRMPoint3d{0, 0, top ? 1.0 : -1.0};
    return plane->GetNormal().Unit();
}

std::shared_ptr<TQTKShellCalc3d> RaftFaceShell(IQTKRaftFDCalcEDO& raft,
                                               const std::function<bool(const TVRMPoint3d&)>& take)
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(&raft);
    std::vector<int> faces;
    if (solid)
        for (int i = 0; i < solid->GetFaceCount(); ++i) {
            // Take receives unit normals, so it can compare components directly with sines or
            // cosines of an angle.
            if (take(solid->GetFace(i).GetNormal().Unit()))
                faces.push_back(i);
        }
    // Without a solid the result is an empty shell, not null, so callers get a calculator with
    // nothing in it.
    auto shell =
        solid ? std::make_unique<TVRMPolyhedronShell3d>(*solid, faces) : std::make_unique<TVRMPolyhedronShell3d>();
    return std::make_shared<TQTKShellCalc3d>(std::move(shell), RecordRef(raft.GetElementDrawObj()->GetRecord()));
}

double TQTKRaftFDShellDeduct::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                        const TableSourceRef& ruleContext)
{
    if (!subject || !object)
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> shell = KeptRaftShell(*RaftOf(subject.get()), Shell());
    // The limit is tested before the object's solid is fetched, so small objects leave the shell
    // as it is.
    if (!shell || !PassesLimit(AreaLimit(), object.get()))
        return 0.0;
    return Deduct(*shell, subject.get(), object.get(), ruleContext);
}

double TQTKRaftFDShellDeduct::Deduct(TQTKShellCalc3d& shell, IRDXRecord* subject, IRDXRecord* object,
                                     const TableSourceRef& ruleContext) const
{
    // The temporary that holds the solid lives until the end of this full expression, so the raw
    // pointer stays valid throughout the subtraction.
    return SubtractSolid(shell, HoldOriginalSolid(object).get(), object, Kinds(subject, object, ruleContext));
}

double TQTKRaftFDShellDeductByTrench::Deduct(TQTKShellCalc3d& shell, IRDXRecord* subject, IRDXRecord* object,
                                             const TableSourceRef& ruleContext) const
{
    return SubtractSolid(shell, TrenchWholeSolidOf(object), object, Kinds(subject, object, ruleContext));
}

double TQTKRaftFDShellAddHoleSide::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                             const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const Ref<IQTKRaftFDCalcEDO> raft = RaftOf(subject.get());
    const std::shared_ptr<TQTKShellCalc3d> shell = KeptRaftShell(*raft, Shell());
    if (!shell || !PassesLimit(AreaLimit(), object.get()))
        return 0.0;
    const std::shared_ptr<const TVRMPolyhedron3d> hole = HoldOriginalSolid(object.get());
    const std::shared_ptr<const TVRMPolyhedron3d> own = HoldOriginalSolid(raft.get());
    // The side loop leaves out two faces, so a solid with no more than two has no sides to offer.
    if (!hole || hole->GetFaceCount() <= 2 || !own || !own->HasFaces())
        return 0.0;
    std::vector<int> sides;
    // The last two faces are taken to be the top and bottom, which depends on the face order of
    // the opening's solid. A rectangular opening has six faces, and 0 to 3 are used.
    for (int i = 0; i < hole->GetFaceCount() - 2; ++i)
        sides.push_back(i);
    TVRMPolyhedronShell3d inside(*hole, sides);
    // Only the parts within the raft count: a 1000 by 1000 opening through a raft 500 thick gives
    // 4 x 1000 x 500 = 2,000,000 mm², however far the opening's solid extends above or below.
    TVRMNewPolyBooleanOperator::BooleanOperate(inside, *own, CVRMBoolIntersect, 3);
    const double area = inside.GetArea();
    if (area <= CTol)
        return 0.0;
    // The sides look outwards from the opening's solid, into the concrete. Turned round, they look
    // into the hole, as the raft's own faces there would.
    inside.Negate();
    shell->AddShell(inside, object.get());
    return area;
}
