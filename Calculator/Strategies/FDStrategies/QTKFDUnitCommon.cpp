/*
 * Works out which faces of a foundation unit take formwork, wraps them in shell calculators and
 * cuts neighbouring solids out of those shells. Typed lookups either raise an error or return nil
 * for an element of the wrong kind. The lock defined here is the one StoredOrBuilt holds while it
 * stores a calculator.
 */
#include "Calculator/Strategies/FDStrategies/QTKFDUnitCommon.h"

#include <cmath>
#include <string>

#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKIsolatedFDCalcEDOIntf.h"
#include "Calculator/Common/QTKStripFDCalcEDOIntf.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitFormboardPriority.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Interface.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

constexpr int CStripFDUnitType = 81;
constexpr double CTol = 0.0010123456789;
constexpr double CPi = 3.14159265358979323846;

}  // namespace

[[noreturn]] void RaiseNotAUnit(IRDXRecord* record, const char* kind)
{
    // A null record is reported as element 0.
    throw EIntfCastError("element " + std::to_string(record ? record->GetID() : 0) + " is no " + kind);
}

Ref<IQTKStripFDUnitCalcEDO> StripFDUnitOf(IRDXRecord* record)
{
    return UnitEdoOf<IQTKStripFDUnitCalcEDO>(record, "strip foundation unit");
}

Ref<IQTKStripFDUnitCalcEDO> FindStripFDUnit(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    // The type id is tested first, so the element object of another kind of element is not
    // requested at all.
    if (!drawObj || drawObj->GetElementTypeID() != CStripFDUnitType)
        return nullptr;
    return EdoAs<IQTKStripFDUnitCalcEDO>(record);
}

Ref<IQTKIsolatedFDUnitCalcEDO> IsolatedFDUnitOf(IRDXRecord* record)
{
    return UnitEdoOf<IQTKIsolatedFDUnitCalcEDO>(record, "isolated foundation unit");
}

std::mutex& FDUnitShellStoreLock()
{
    // One lock serves all units. It is not recursive, so the get and set passed to StoredOrBuilt
    // must not take it again.
    static std::mutex lock;
    return lock;
}

std::shared_ptr<TQTKShellCalc3d> UnitShellCalc(IQTKCalculatorEDO& unit, std::unique_ptr<TVRMPolyhedronShell3d> shell)
{
    // A nil shell becomes an empty one, so callers get a usable calculator with no faces instead
    // of a null pointer.
    return std::make_shared<TQTKShellCalc3d>(shell ? std::move(shell) : std::make_unique<TVRMPolyhedronShell3d>(),
                                             RecordRef(unit.GetElementDrawObj()->GetRecord()), 1.0);
}

std::vector<int> FormboardFacesByAngle(const TVRMPolyhedron3d& solid, int count, double angle)
{
    // The upper limit for the normal's z. At 30 degrees c is about 0.866: a vertical face (z 0)
    // and a slope with z 0.5 are taken, a flatter one with z 0.95 is not.
    const double c = std::cos(angle * CPi / 180.0);
    std::vector<int> faces;
    for (int i = 0; i < count && i < solid.GetFaceCount(); ++i) {
        const double nz = solid.GetFace(i).GetNormal().z;
        // Level faces need their own test: at angle 0 the limit c is 1 and would let a top face
        // through.
        if (!SameValue(std::abs(nz), 1.0, CTol) && GreaterEqualThan(nz, 0.0, CTol) && LessEqualThan(nz, c, CTol))
            faces.push_back(i);
    }
    return faces;
}

void TakeOutSiblingUnits(IQTKCalculatorEDO& unit, TQTKShellCalc3d& shell)
{
    const IQTKElementDrawObj* drawObj = unit.GetElementDrawObj();
    IRDXRecord* parent = drawObj->GetParentRecord();
    IQTKElementDrawObj* parentObj = parent ? GetRecordDrawObj(parent) : nullptr;
    if (!parentObj)
        return;
    for (int i = 0; i < parentObj->GetChildCount(); ++i) {
        IQTKElementDrawObj* child = parentObj->GetChild(i);
        // Skips the unit itself, which would otherwise wipe out its own side shell, and children
        // of another element type.
        if (!child || child->GetIndexKey() == drawObj->GetIndexKey() ||
            child->GetElementTypeID() != drawObj->GetElementTypeID())
            continue;
        const Ref<IQTKCalculatorEDO> edo = GetOrCreateCalcEDO(child, true);
        const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(edo.get());
        if (solid && solid->HasFaces())
            shell.Subtract(*solid, child->GetRecord(), 3);
    }
}

double SubtractByFDUnitPriority(TQTKShellCalc3d& shell, const TVRMPolyhedron3d& solid, IRDXRecord* subject,
                                IRDXRecord* object, const TableSourceRef& ruleContext)
{
    const int priority = CompareFDUnitFormboardPriority(subject, object, ruleContext);
    // Priority 0 leaves the shell untouched; it comes from differing material ranks, a null record
    // or a record compared with itself.
    if (priority == 0 || !solid.HasFaces())
        return 0.0;
    return shell.Subtract(solid, object, priority < 0 ? 3 : 1);
}
