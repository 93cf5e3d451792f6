// What the foundation unit rule units share: the element objects of the
// records they are given, the face shells they store on a unit (built once,
// the first stored kept), the faces that take formwork below an angle, and
// the take-out of a unit's sibling units from its side area.
#pragma once

#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonComposite.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKFDUnitCalcEDOIntf.h"
#include "Calculator/Strategies/Common/QTKUnbuiltShell.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitFormboardPriority.h"
#include "Host/RDX/RDXIntf.h"
#include "Host/Runtime/FastCast.h"

class TVRMPolyhedron3d;
class TVRMPolyhedronShell3d;
class IQTKIsolatedFDUnitCalcEDO;
class IQTKStripFDUnitCalcEDO;

// The record's element object as the interface asked for; nil for another
// kind (the cast is remembered per kind of object).
template <class T>
Ref<T> EdoAs(IRDXRecord* record)
{
    const Ref<IQTKCalculatorEDO> edo = record ? GetCalcEDO(record, true) : nullptr;
    return Ref<T>(FastCast<T>(edo.get()));
}

// The unit's element object as the interface; an element of another kind
// fails the item, naming it and the kind it is not.
[[noreturn]] void RaiseNotAUnit(IRDXRecord* record, const char* kind);
template <class T>
Ref<T> UnitEdoOf(IRDXRecord* record, const char* kind)
{
    Ref<T> unit = EdoAs<T>(record);
    if (!unit)
        RaiseNotAUnit(record, kind);
    return unit;
}

// The strip foundation unit's element object; another kind fails the item.
Ref<IQTKStripFDUnitCalcEDO> StripFDUnitOf(IRDXRecord* record);
// The unit's element object, or nil for an element of another kind.
Ref<IQTKStripFDUnitCalcEDO> FindStripFDUnit(IRDXRecord* record);
// The isolated foundation unit's element object; another kind fails the item.
Ref<IQTKIsolatedFDUnitCalcEDO> IsolatedFDUnitOf(IRDXRecord* record);

// Guards the store of a unit's calculators: one is built outside any lock and
// stored under this one, the first stored staying.
std::mutex& FDUnitShellStoreLock();

// A stored calculator an original rule can use: any but an unbuilt shell,
// which a deduction stores for a kind no original has built yet.
template <class T>
bool IsStoredBuilt(const std::shared_ptr<T>& stored)
{
    if constexpr (std::is_base_of_v<TQTKShellCalc3d, T>)
        return IsBuiltShellCalc(stored);
    else
        return stored != nullptr;
}

// The stored calculator, or Build's stored when none is (the first stored
// stays); Build's in place of an unbuilt shell.
template <class Get, class Set, class Build>
auto StoredOrBuilt(Get get, Set set, Build build) -> decltype(get())
{
    if (auto stored = get(); IsStoredBuilt(stored))
        return stored;
    auto built = build();
    if (!built)
        return nullptr;
    std::lock_guard guard(FDUnitShellStoreLock());
    if (auto stored = get(); IsStoredBuilt(stored))
        return stored;
    set(built);
    return built;
}

// A shell calculator over the shell (an empty one for nil), booked under the
// unit's record at factor 1.
std::shared_ptr<TQTKShellCalc3d> UnitShellCalc(IQTKCalculatorEDO& unit, std::unique_ptr<TVRMPolyhedronShell3d> shell);

// A shell over the faces of an isolated foundation or pile cap unit's
// priority solid; nil without one.
template <class Unit>
std::shared_ptr<TQTKShellCalc3d> PriorityFaceShell(Unit& unit, const std::vector<int>& faces)
{
    const Ref<IQTKPolyhedron3dIntf> holder = unit.GetPrioritySolid();
    const TVRMPolyhedron3d* solid = holder ? holder->GetPolyhedron() : nullptr;
    return solid ? UnitShellCalc(unit, BuildFaceShell(*solid, faces)) : nullptr;
}

// The bottom faces of the lowest unit of its foundation (nil for another unit).
template <class Unit>
std::shared_ptr<TQTKShellCalc3d> BuildUnitBottomShell(Unit& unit)
{
    if (!IsFirstCompositeUnit(unit.GetElementDrawObj()))
        return nullptr;
    std::vector<int> faces;
    GetFDUnitBottomFaceIndexes(&unit, faces);
    return PriorityFaceShell(unit, faces);
}

// The top faces of the highest unit of its foundation (nil for another unit).
template <class Unit>
std::shared_ptr<TQTKShellCalc3d> BuildUnitTopShell(Unit& unit)
{
    if (!IsLastCompositeUnit(unit.GetElementDrawObj()))
        return nullptr;
    std::vector<int> faces;
    GetFDUnitTopFaceIndexes(&unit, faces);
    return PriorityFaceShell(unit, faces);
}

// The unit's stored bottom, side or top shell (Face names them Bottom, Side
// and Top), built with the builder of that face and stored first when Build.
template <class Unit>
struct TQTKUnitShellBuilders {
    std::shared_ptr<TQTKShellCalc3d> (*bottom)(Unit&);
    std::shared_ptr<TQTKShellCalc3d> (*side)(Unit&);
    std::shared_ptr<TQTKShellCalc3d> (*top)(Unit&);
};
template <class Unit, class Face>
std::shared_ptr<TQTKShellCalc3d> UnitFaceShell(Unit& unit, Face face, bool build,
                                               const TQTKUnitShellBuilders<Unit>& builders)
{
    using TGet = std::shared_ptr<TQTKShellCalc3d> (IQTKFDUnitCalcEDO::*)();
    using TSet = void (IQTKFDUnitCalcEDO::*)(std::shared_ptr<TQTKShellCalc3d>);
    struct TSlot {
        TGet get;
        TSet set;
        std::shared_ptr<TQTKShellCalc3d> (*build)(Unit&);
    };
    using U = IQTKFDUnitCalcEDO;
    const TSlot slot = face == Face::Bottom ? TSlot{&U::GetBottomShell, &U::SetBottomShell, builders.bottom}
                       : face == Face::Side ? TSlot{&U::GetSideShell, &U::SetSideShell, builders.side}
                                            : TSlot{&U::GetTopShell, &U::SetTopShell, builders.top};
    if (!build)
        return (unit.*slot.get)();
    return StoredOrBuilt([&] { return (unit.*slot.get)(); },
                         [&](std::shared_ptr<TQTKShellCalc3d> shell) { (unit.*slot.set)(std::move(shell)); },
                         [&] { return slot.build(unit); });
}

// The faces among the first Count of the solid that take formwork under the
// angle (degrees): vertical faces and faces looking up at least that
// steeply; level faces and faces looking down never.
std::vector<int> FormboardFacesByAngle(const TVRMPolyhedron3d& solid, int count, double angle);

// The other units of the unit's parent element (of its own kind) taken off
// its side shell with superposition kind 3: the faces stacked units touch
// each other by are nobody's.
void TakeOutSiblingUnits(IQTKCalculatorEDO& unit, TQTKShellCalc3d& shell);

// The object's solid off a foundation unit's face shell with the kind the
// formwork priority of foundation members gives (-1: 3, 1: 1); nothing at
// priority 0. The area removed.
double SubtractByFDUnitPriority(TQTKShellCalc3d& shell, const TVRMPolyhedron3d& solid, IRDXRecord* subject,
                                IRDXRecord* object, const TableSourceRef& ruleContext);
