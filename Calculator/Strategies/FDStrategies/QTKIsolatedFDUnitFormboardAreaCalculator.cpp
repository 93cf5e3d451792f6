/*
 * Computes the formwork, bottom, side and top areas of an isolated foundation unit from face
 * shells stored on that unit. The original rules fetch a shell or build it when missing, while the
 * deductions only fetch it, so an original must run first or its deduction returns 0. The formwork
 * rules share one shell; the face rules go through FaceShell, where the concrete class's Face()
 * picks the shell. Deductions work on the stored shell itself, so what one object removes is gone
 * for the next.
 */
#include "Calculator/Strategies/FDStrategies/QTKIsolatedFDUnitFormboardAreaCalculator.h"

#include <vector>

#include "Calculator/Common/QTKCalculatorCommonComposite.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprFoundation.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKIsolatedFDCalcEDOIntf.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitCommon.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitFormboardPriority.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

// Applied alike to components of face normals, to coordinates and to the mould thickness.
constexpr double CTol = 0.0010123456789;

std::shared_ptr<TQTKShellCalc3d> FormboardShell(IQTKIsolatedFDUnitCalcEDO& unit, const TableSourceRef& ruleContext)
{
    // The settings are read only while building. Once a shell is stored it is returned as it is,
    // with earlier deductions in it, and a changed angle no longer affects it.
    return StoredOrBuilt([&] { return unit.GetFormboardShell(); },
                         [&](std::shared_ptr<TQTKShellCalc3d> shell) { unit.SetFormboardShell(std::move(shell)); },
                         [&] {
                             const IRDXRecord* settings = GetSettingRow(ruleContext, "QTKFDCalcSettings");
                             const double angle = FieldValueFloat(settings, "IsolateFDFormboardAngle", 0.0);
                             const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(&unit);
                             if (!solid)
                                 return UnitShellCalc(unit, nullptr);
                             return UnitShellCalc(
                                 unit,
                                 BuildFaceShell(*solid, FormboardFacesByAngle(*solid, solid->GetFaceCount(), angle)));
                         });
}

// A missing solid and one without faces both give a default box, so the caller gets a box in every
// case.
TVRMBox3d BoxOf(IQTKCalculatorEDO* edo)
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(edo);
    return solid && solid->HasFaces() ? solid->GetBox() : TVRMBox3d{};
}

// The inner walls and floor of a cup-shaped unit ("SectionTypeID" 3): the
// floor a level face below the solid's top centred on it, a wall one that
// looks toward the cup's axis.
bool IsCupInnerFace(const TVRMPolyhedron3d& solid, const TVRMFace3d& face, IQTKIsolatedFDUnitCalcEDO& unit)
{
    const double nz = face.GetNormal().z;
    // A face looking straight down is never part of the cup's inside, and units of other section
    // types have no such faces at all.
    if (EdoPropValueInteger(unit.GetElementDrawObj()->GetPropValues(), "SectionTypeID", 0) != 3 ||
        SameValue(nz, -1.0, CTol))
        return false;
    const TVRMBox3d box = solid.GetBox(), faceBox = face.GetBox();
    const double cx = (box.min.x + box.max.x) / 2.0, cy = (box.min.y + box.max.y) / 2.0;
    const double fx = (faceBox.min.x + faceBox.max.x) / 2.0, fy = (faceBox.min.y + faceBox.max.y) / 2.0;
    // The top rim is ruled out by its elevation. A level ring around the axis is centred on it
    // too, but its hole gives it a second loop, so the loop count keeps it out.
    if (SameValue(nz, 1.0, CTol))
        return !SameValue(faceBox.max.z, box.max.z, CTol) && face.GetLoopCount() == 1 && SameValue(fx, cx, CTol) &&
               SameValue(fy, cy, CTol);
    // Sign of the horizontal normal against the direction to the axis. With the axis at (0, 0), an
    // inner wall centred at (300, 0) with normal (-1, 0) gives 300 and counts; an outer wall at
    // (900, 0) with normal (1, 0) gives -900 and does not.
    return (cx - fx) * face.GetNormal().x + (cy - fy) * face.GetNormal().y > 0.0;
}

// Every face but the foundation's underside and top and the inside of a cup.
std::shared_ptr<TQTKShellCalc3d> BuildSideShell(IQTKIsolatedFDUnitCalcEDO& unit)
{
    // The faces are those of the priority solid, while the cup test measures against the unit's
    // own solid; both must exist.
    const Ref<IQTKPolyhedron3dIntf> holder = unit.GetPrioritySolid();
    const TVRMPolyhedron3d* solid = holder ? holder->GetPolyhedron() : nullptr;
    const std::shared_ptr<const TVRMPolyhedron3d> own = HoldOriginalSolid(&unit);
    if (!solid || !own)
        return nullptr;
    IRDXRecord* parent = unit.GetElementDrawObj()->GetParentRecord();
    const Ref<IQTKCalculatorEDO> foundation = parent ? GetCalcEDO(parent, true) : nullptr;
    // The box of the whole foundation decides which level faces go; the unit's own box stands in
    // when there is no parent object. In a footing from -2000 to -1000, a lower unit's top at
    // -1500 is not the foundation's top and stays in the side shell. The part of it covered by the
    // upper unit is taken out later by TakeOutSiblingUnits.
    const TVRMBox3d box = BoxOf(foundation ? foundation.get() : &unit);
    std::vector<int> faces;
    for (int i = 0; i < solid->GetFaceCount(); ++i) {
        const TVRMFace3d& face = solid->GetFace(i);
        const double nz = face.GetNormal().z;
        const TVRMBox3d faceBox = face.GetBox();
        if ((SameValue(nz, -1.0, CTol) && SameValue(faceBox.min.z, box.min.z, CTol)) ||
            (SameValue(nz, 1.0, CTol) && SameValue(faceBox.max.z, box.max.z, CTol)) ||
            (own->HasFaces() && IsCupInnerFace(*own, face, unit)))
            continue;
        // These indexes count faces of the priority solid, so the shell below must be built from
        // that same solid.
        faces.push_back(i);
    }
    return UnitShellCalc(unit, BuildFaceShell(*solid, faces));
}

// With build false a missing shell stays missing. The builders are given by position: bottom,
// side, top.
std::shared_ptr<TQTKShellCalc3d> FaceShell(IQTKIsolatedFDUnitCalcEDO& unit, TQTKIsolatedFDUnitFace face, bool build)
{
    return UnitFaceShell(unit, face, build,
                         TQTKUnitShellBuilders<IQTKIsolatedFDUnitCalcEDO>{
                             &BuildUnitBottomShell<IQTKIsolatedFDUnitCalcEDO>, &BuildSideShell,
                             &BuildUnitTopShell<IQTKIsolatedFDUnitCalcEDO>});
}

}  // namespace

// Stores the shell that TQTKIsolatedFDUnitFormboardAreaDeductByFact later looks for.
double TQTKIsolatedFDUnitOriginalFormboardArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                          const TableSourceRef&, const TableSourceRef& ruleContext)
{
    const Ref<IQTKIsolatedFDUnitCalcEDO> unit = IsolatedFDUnitOf(subject.get());
    const std::shared_ptr<TQTKShellCalc3d> shell = FormboardShell(*unit, ruleContext);
    BuildIsolatedFDUnitFormboardAreaExpr(subject.get());
    return shell ? shell->GetArea() : 0.0;
}

double TQTKIsolatedFDUnitBrickMoldOriginalVolumeConsiderBrickMold::Calculate(const RecordRef& subject,
                                                                             const RecordRef& object,
                                                                             const TableSourceRef& business,
                                                                             const TableSourceRef& ruleContext)
{
    const Ref<IQTKIsolatedFDUnitCalcEDO> unit = IsolatedFDUnitOf(subject.get());
    const double mould = EdoPropValueFloat(unit->GetElementDrawObj()->GetPropValues(), "BrickMoldThickness", 0.0);
    // Returns before the base rule runs, so for a unit with a mould this rule stores no formwork
    // shell and builds no expression. A formwork deduction that finds no shell then gives 0 as
    // well.
    if (!IsZero(mould, CTol))
        return 0.0;
    return TQTKIsolatedFDUnitOriginalFormboardArea::Calculate(subject, object, business, ruleContext);
}

double TQTKIsolatedFDUnitFormboardAreaDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                              const TableSourceRef&, const TableSourceRef& ruleContext)
{
    const Ref<IQTKIsolatedFDUnitCalcEDO> unit = IsolatedFDUnitOf(subject.get());
    const std::shared_ptr<TQTKShellCalc3d> shell = unit->GetFormboardShell();
    const std::shared_ptr<const TVRMPolyhedron3d> solid = object ? HoldOriginalSolid(object.get()) : nullptr;
    if (!shell || !solid || !solid->HasFaces())
        return 0.0;
    // Between units of one type the ids decide: subject 12 gives way to object 9, and 9 does not
    // give way to 12. Between types only a negative priority gives way. Priority 0 therefore still
    // subtracts, with kind 1, unlike the face deductions, which take nothing at 0.
    const bool gives = GetRecordElementTypeID(subject.get()) == GetRecordElementTypeID(object.get())
                           ? subject->GetID() > object->GetID()
                           : CompareFormboardPriority(subject.get(), object.get(), ruleContext) < 0;
    return shell->Subtract(*solid, object.get(), gives ? 3 : 1);
}

double TQTKIsolatedFDUnitFaceArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                             const TableSourceRef&)
{
    const Ref<IQTKIsolatedFDUnitCalcEDO> unit = IsolatedFDUnitOf(subject.get());
    // The shell can be null, for instance from BuildSideShell when the unit has no priority solid;
    // the area is then 0 and no expression is built.
    const std::shared_ptr<TQTKShellCalc3d> shell = FaceShell(*unit, Face(), true);
    if (!shell)
        return 0.0;
    double area = 0.0;
    switch (Face()) {
        case TQTKIsolatedFDUnitFace::Bottom:
            area = shell->GetArea();
            BuildIsolatedFDUnitBottomAreaExpr(subject.get(), area);
            break;
        case TQTKIsolatedFDUnitFace::Side:
            // Must come before the area is read, or faces in contact with the foundation's other
            // units would count as sides. The bottom and top need no such step.
            TakeOutSiblingUnits(*unit, *shell);
            area = shell->GetArea();
            BuildIsolatedFDUnitSideAreaExpr(subject.get(), area);
            break;
        case TQTKIsolatedFDUnitFace::Top:
            area = shell->GetArea();
            BuildIsolatedFDUnitTopAreaExpr(subject.get(), area);
            break;
    }
    return area;
}

// One body for six rule classes, which differ only in their Face(). The priority is worked out
// inside SubtractByFDUnitPriority, hence both records and the rule context are passed on.
double TQTKIsolatedFDUnitFaceAreaDeduct::Calculate(const RecordRef& subject, const RecordRef& object,
                                                   const TableSourceRef&, const TableSourceRef& ruleContext)
{
    const Ref<IQTKIsolatedFDUnitCalcEDO> unit = IsolatedFDUnitOf(subject.get());
    const std::shared_ptr<TQTKShellCalc3d> shell = FaceShell(*unit, Face(), false);
    const std::shared_ptr<const TVRMPolyhedron3d> solid = object ? HoldOriginalSolid(object.get()) : nullptr;
    if (!shell || !solid)
        return 0.0;
    return SubtractByFDUnitPriority(*shell, *solid, subject.get(), object.get(), ruleContext);
}

// The face rules come from the header's macro, yet each generated class still needs its line here.
void RegisterIsolatedFDUnitFormboardAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKIsolatedFDUnitOriginalFormboardArea);
    QTK_REGISTER(registry, TQTKIsolatedFDUnitBrickMoldOriginalVolumeConsiderBrickMold);
    QTK_REGISTER(registry, TQTKIsolatedFDUnitFormboardAreaDeductByFact);
    QTK_REGISTER(registry, TQTKIsolatedFDUnitOriginalBtmArea);
    QTK_REGISTER(registry, TQTKIsolatedFDUnitDeductIsolatedFDUnitBtmArea);
    QTK_REGISTER(registry, TQTKIsolatedFDUnitBtmAreaDeductByFact);
    QTK_REGISTER(registry, TQTKIsolatedFDUnitOriginalSideArea);
    QTK_REGISTER(registry, TQTKIsolatedFDUnitDeductIsolatedFDUnitSideArea);
    QTK_REGISTER(registry, TQTKIsolatedFDUnitSideAreaDeductByFact);
    QTK_REGISTER(registry, TQTKIsolatedFDUnitOriginalTopArea);
    QTK_REGISTER(registry, TQTKIsolatedFDUnitDeductIsolatedFDUnitTopArea);
    QTK_REGISTER(registry, TQTKIsolatedFDUnitTopAreaDeductByFact);
}
