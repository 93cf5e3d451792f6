/*
 * Measures a pier's section, height and perimeter and takes neighbouring elements off its volume
 * and its facing. Section area and height read the record directly; the other measures and the
 * deductions go through PierEDO, which gives access to the pier's calculators and raises for an
 * element of another kind. Volume deductions end in the pier's volume calculator, facing
 * deductions in one of its two shells. The subclasses add no geometry of their own: they only
 * decide, by the pier's side and host wall, whether a deduction happens and which shell it meets.
 */
#include "Calculator/Strategies/WallStrategies/QTKPierCalculator.h"

#include <cmath>
#include <memory>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKPierCalcEDOIntf.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Never returns an empty reference, so callers use the result without a check. The message reports
// a null record as element 0.
Ref<IQTKPierCalcEDO> PierEDO(IRDXRecord* record)
{
    const Ref<IQTKPierCalcEDO> pier = RefCast<IQTKPierCalcEDO>(GetCalcEDO(record, true));
    if (!pier)
        throw EIntfCastError("element " + std::to_string(record ? record->GetID() : 0) + " is no pier");
    return pier;
}

// The pier's host wall is concrete; a pier without a wall is not on concrete.
bool IsOnConcreteHost(IRDXRecord* pier)
{
    // Goes from the pier's draw object to its parent record and on to that wall's draw object; a
    // gap at any step gives false. The brick rules negate this result, so a pier without a host
    // passes them.
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(pier);
    IRDXRecord* wall = drawObj ? drawObj->GetParentRecord() : nullptr;
    const IQTKElementDrawObj* wallDrawObj = wall ? GetRecordDrawObj(wall) : nullptr;
    return wallDrawObj && IsConcreteElement(wallDrawObj);
}

bool IsExternal(IRDXRecord* pier)
{
    return PierEDO(pier)->IsOnExternalSide();
}

// Walls, insulating walls, piers, columns and insulating layers hide a pier's side.
const TQTKElementTypeSet& NeighbourTypes()
{
    // Built on the first call and shared from then on, so the exposed length can test each
    // neighbour's type cheaply.
    static const TQTKElementTypeSet types = MakeElementTypeSet({0, 1, 3, 25, 68});
    return types;
}

}  // namespace

double TQTKPierSectionArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                      const TableSourceRef&)
{
    // A section area given with the pier is its own; without one the pier's plan is measured (a
    // pier given only by its solid: the plan its solid shows), or the item fails naming the pier.
    IRDXRecord* pier = subject.get();
    // NaN as the default separates a missing "Area" from a stored one: a stored 0 is returned as 0
    // and does not lead to measuring the plan.
    if (const double given = FieldValueFloat(pier, "Area", std::nan("")); !std::isnan(given))
        return given;
    return ShapeOf(GetRecordDrawObj(pier)).GetOutline().Area();
}

double TQTKPierHeight::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                 const TableSourceRef&)
{
    // The element's elevations: a pier given only by its solid has its solid's, or fails naming the one it lacks.
    const double height =
        GetRecordPropFloat(subject.get(), "TopElev", 0.0) - GetRecordPropFloat(subject.get(), "BottomElev", 0.0);
    // With a top of 3000 and a bottom of 200 the height is 2800; a top below the bottom gives a
    // negative difference and so 0.
    return LessThan(height, 1.0) ? 0.0 : height;
}

double TQTKContactWallLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                        const TableSourceRef&)
{
    // The pier's outline is measured: a pier given only by a solid fails naming it.
    GetMeasuredShape(subject.get());
    // A new container each call, released here.
    const std::unique_ptr<TVRMLinearCalcContr> perimeter = PierEDO(subject.get())->GetPerimeterLinearCalc();
    // Only the length held under 1 is read from the container; a pier that yields no container
    // measures 0.
    return perimeter ? perimeter->GetLengthFor(1) : 0.0;
}

// Lays the neighbours' outlines over the pier's own and returns the length that none of them
// covers. A pier of 400 x 200 has a perimeter of 1200; with one 400 side against a wall, 800 stays
// exposed.
double TQTKPierExposeLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                       const TableSourceRef&)
{
    const Ref<IQTKPierCalcEDO> pier = PierEDO(subject.get());
    const IQTKElementDrawObj* drawObj = pier->GetElementDrawObj();
    // A pier given only by a solid has no outline to measure: it fails naming the pier.
    if (!drawObj || GetMeasuredShape(subject.get())->GetOutline().GetCount() == 0)
        return 0.0;
    // Only the first contour of the outline is measured; further contours do not enter the length.
    TVRMPolyLinearCalc2d calc(ShapeOf(drawObj).GetOutline().GetItems(0), true);
    const int count = pier->GetRelatedCount();
    for (int i = 0; i < count; ++i) {
        const RecordRef related = pier->GetRelated(i);
        const IQTKElementDrawObj* neighbour = GetRecordDrawObj(related.get());
        // The related elements may include other kinds and other storeys. They are skipped without
        // an error, since an element above or below can share the plan position without hiding
        // this pier's side.
        if (!neighbour || !NeighbourTypes().test(neighbour->GetElementTypeID()) || !SameStorey(neighbour, drawObj))
            continue;
        // A neighbour without an outline covers nothing, so the side behind it still counts as
        // exposed.
        const IQTKShape* shape = neighbour->GetShape();
        if (!shape || shape->GetOutline().GetCount() == 0)
            continue;
        // Append is given a multi-polygon, so the neighbour's first contour is wrapped in one; its
        // other contours are ignored.
        TVRMMultiPolygon2d first;
        first.Add(shape->GetOutline().GetItems(0));
        calc.Append(first, 1, nullptr, true, CVRMEpsilon);
    }
    return calc.GetNullLength();
}

double TQTKPierDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                       const TableSourceRef&)
{
    // The pier is judged before the object's solid is fetched; a missing object simply deducts
    // nothing.
    if (!object || !Deducts(subject.get()))
        return 0.0;
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    return solid ? PierEDO(subject.get())->GetVolumeCalc()->Subtract(*solid, object.get(), nullptr, true, true) : 0.0;
}

bool TQTKPierDeductByFact::Deducts(IRDXRecord*) const
{
    return true;
}

// Refuses just one combination: an external pier whose host is not concrete. Internal piers pass
// whatever the host, external ones only on concrete.
bool TQTKNonBrickExternalPierDeductByFact::Deducts(IRDXRecord* pier) const
{
    return !IsExternal(pier) || IsOnConcreteHost(pier);
}

// Both conditions must hold, so an external pier is refused even on brick, and an internal one is
// refused on concrete.
bool TQTKBrickInternalPierDeductByFact::Deducts(IRDXRecord* pier) const
{
    return !IsExternal(pier) && !IsOnConcreteHost(pier);
}

// The side is not asked about, so internal and external piers are treated alike.
bool TQTKBrickPierDeductByFact::Deducts(IRDXRecord* pier) const
{
    return !IsOnConcreteHost(pier);
}

// The wall is found through the master id in "EDOPID", not through the draw object's parent as in
// IsOnConcreteHost, so the two tests rely on different links.
bool TQTKPartitionWallPierDeductByFact::Deducts(IRDXRecord* pier) const
{
    return IsPartitionWallRecord(FindMasterRecord(pier, "EDOPID"));
}

double TQTKPierFacingDeduct::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                       const TableSourceRef&)
{
    if (!object)
        return 0.0;
    const Ref<IQTKPierCalcEDO> pier = PierEDO(subject.get());
    // Only the internal variants reach the side question, because the flag is tested first.
    if (InternalOnly() && pier->IsOnExternalSide())
        return 0.0;
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    if (!solid)
        return 0.0;
    // The exposed faces and the faces against the wall are kept in separate shells, so a deduction
    // from one leaves the other's area unchanged. A pier without the chosen shell deducts nothing.
    const auto shell = OnContactFaces() ? pier->GetContactWallOrnamentShellCalc() : pier->GetOrnamentShellCalc();
    return shell ? shell->Subtract(*solid, object.get(), CVRMSuperpositionContact, nullptr, true, true) : 0.0;
}

void RegisterPierRules(TStrategyRegistry& registry)
{
    // The slab, precast slab and beam classes share one Calculate, and none checks the kind of its
    // object: a beam handed to a slab rule would be deducted all the same. Choosing the right
    // class is up to the rule table.
    QTK_REGISTER(registry, TQTKPierSectionArea);
    QTK_REGISTER(registry, TQTKPierHeight);
    QTK_REGISTER(registry, TQTKContactWallLength);
    QTK_REGISTER(registry, TQTKPierExposeLength);
    QTK_REGISTER(registry, TQTKPierDeductByFact);
    QTK_REGISTER(registry, TQTKNonBrickExternalPierDeductByFact);
    QTK_REGISTER(registry, TQTKBrickInternalPierDeductByFact);
    QTK_REGISTER(registry, TQTKBrickPierDeductByFact);
    QTK_REGISTER(registry, TQTKPartitionWallPierDeductByFact);
    QTK_REGISTER(registry, TQTKPierOrnamentAreaDeductSlab);
    QTK_REGISTER(registry, TQTKInternalPierOrnamentAreaDeductSlab);
    QTK_REGISTER(registry, TQTKPierOrnamentAreaDeductPrecastSlab);
    QTK_REGISTER(registry, TQTKInternalPierOrnamentAreaDeductPrecastSlab);
    QTK_REGISTER(registry, TQTKPierOrnamentAreaDeductBeam);
    QTK_REGISTER(registry, TQTKInternalPierOrnamentAreaDeductBeam);
    QTK_REGISTER(registry, TQTKPierContactWallOrnamentAreaDeductSlab);
    QTK_REGISTER(registry, TQTKInternalPierContactWallOrnamentAreaDeductSlab);
    QTK_REGISTER(registry, TQTKPierContactWallOrnamentAreaDeductPrecastSlab);
    QTK_REGISTER(registry, TQTKInternalPierContactWallOrnamentAreaDeductPrecastSlab);
    QTK_REGISTER(registry, TQTKPierContactWallOrnamentAreaDeductBeam);
    QTK_REGISTER(registry, TQTKInternalPierContactWallOrnamentAreaDeductBeam);
}
