/*
 * Works out a pile's length, section, concrete, earth and layer quantities, and what a cutting
 * object takes from them. Original rules read a property of the record or ask the pile for a
 * calculator; deduct rules first ask IsPileCutBy, then subtract the object's solid or outline
 * through the same pile getters the original rules read. The two volume bases hold the shared
 * arithmetic, and their subclasses supply the property name, the calculator and, for deductions,
 * whether to scale.
 */
#include "Calculator/Strategies/FDStrategies/QTKPileCalculator.h"

#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKPileCalcEDOIntf.h"
#include "Calculator/Strategies/FDStrategies/QTKFDMemberCommon.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKPlanarCalc2d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

constexpr int CPileType = 54;
// Applied here to a drawn volume in mm³: anything at or below it counts as no volume, so the share
// is never divided by zero or near zero.
constexpr double CTol = 0.0010123456789;
// mm³ in a m³.
constexpr double CMM3PerM3 = 1e9;

Ref<IQTKPileCalcEDO> PileOf(IRDXRecord* record)
{
    return UnitEdoOf<IQTKPileCalcEDO>(record, "pile");
}

bool IsStatedVolumePile(IRDXRecord* pile)
{
    // The property is read as a float and truncated by the cast, so 3.0 and 3.9 both match while
    // 2.999 becomes 2 and the pile is measured.
    return static_cast<int>(GetRecordPropFloat(pile, "SectionTypeID")) == 3;
}

}  // namespace

double TQTKPileOriginalLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                         const TableSourceRef&)
{
    return subject ? GetRecordPropFloat(subject.get(), "Height") : 0.0;
}

double TQTKPileOriginalSectionArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                              const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const std::shared_ptr<TQTKPlanarCalc2d> section = PileOf(subject.get())->GetSectionCalc();
    return section ? section->GetArea() : 0.0;
}

double TQTKPileStatedVolume::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                       const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    // A type 3 pile skips the calculator altogether. A null calculator also falls through to the
    // property, which is how the shell, rock and loose earth rules always end up there. A stated
    // 2.5 m³ comes back as 2.5e9 mm³.
    if (const std::shared_ptr<TQTKSolidCalc3d> calc =
            IsStatedVolumePile(subject.get()) ? nullptr : MeasuredCalc(*PileOf(subject.get())))
        return calc->GetVolume();
    return GetRecordPropFloat(subject.get(), VolumeProp()) * CMM3PerM3;
}

std::shared_ptr<TQTKSolidCalc3d> TQTKPileOriginalVolume::MeasuredCalc(IQTKPileCalcEDO& pile) const
{
    return pile.GetVolumeCalc();
}

std::shared_ptr<TQTKSolidCalc3d> TQTKPileOriginalEarthVolume::MeasuredCalc(IQTKPileCalcEDO& pile) const
{
    return pile.GetEarthSolidCalc();
}

double TQTKPileVolumeDeduct::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                       const TableSourceRef&)
{
    if (!subject || !object || !IsPileCutBy(subject.get(), object.get()))
        return 0.0;
    const std::shared_ptr<TQTKSolidCalc3d> calc = Calc(*PileOf(subject.get()));
    if (!calc)
        return 0.0;
    // The subtraction runs before the section type is looked at, so the calculator has been worked
    // on even when the scaling below ends in 0. The temporary holder of the object's solid lives
    // until the call returns, which keeps the raw pointer valid.
    const double removed = SubtractSolid(*calc, HoldOriginalSolid(object.get()).get(), object.get());
    if (!IsStatedVolumePile(subject.get()) || !Scales(GetRecordElementTypeID(object.get()) == CPileType))
        return removed;
    // The overlap's share of the drawn solid, of the stated volume; a drawn
    // solid without volume gives no share.
    const std::shared_ptr<const TVRMPolyhedron3d> own = HoldOriginalSolid(subject.get());
    const double drawn = own ? own->GetVolume() : 0.0;
    if (drawn <= CTol)
        return 0.0;
    // With an overlap of 5e8 mm³, a drawn solid of 2e9 mm³ and a stated 3 m³, the share is 0.25
    // and the result 7.5e8 mm³.
    return removed / drawn * GetRecordPropFloat(subject.get(), VolumeProp()) * CMM3PerM3;
}

std::shared_ptr<TQTKSolidCalc3d> TQTKPileEarthVolumeDeduct::Calc(IQTKPileCalcEDO& pile) const
{
    return pile.GetEarthSolidCalc();
}

std::shared_ptr<TQTKSolidCalc3d> TQTKPileVolumeDeductPile::Calc(IQTKPileCalcEDO& pile) const
{
    return pile.GetVolumeCalc();
}

double TQTKPileSectionAreaDeductPile::Calculate(const RecordRef& subject, const RecordRef& object,
                                                const TableSourceRef&, const TableSourceRef&)
{
    if (!subject || !object || !IsPileCutBy(subject.get(), object.get()))
        return 0.0;
    const std::shared_ptr<TQTKPlanarCalc2d> section = PileOf(subject.get())->GetSectionCalc();
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(object.get());
    const IQTKShape* shape = drawObj ? drawObj->GetShape() : nullptr;
    if (!section || !shape || shape->GetOutline().GetCount() == 0)
        return 0.0;
    return section->Sub(shape->GetOutline(), object.get(), true, true);
}

// A new concrete rule needs its own line here; the bases TQTKPileStatedVolume and
// TQTKPileVolumeDeduct are abstract and stay out.
void RegisterPileRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKPileOriginalLength);
    QTK_REGISTER(registry, TQTKPileOriginalSectionArea);
    QTK_REGISTER(registry, TQTKPileOriginalVolume);
    QTK_REGISTER(registry, TQTKPileShellVolume);
    QTK_REGISTER(registry, TQTKPileHardRockVolume);
    QTK_REGISTER(registry, TQTKPileLooseRockVolume);
    QTK_REGISTER(registry, TQTKPileLooseEarthVolume);
    QTK_REGISTER(registry, TQTKPileOriginalEarthVolume);
    QTK_REGISTER(registry, TQTKPileEarthVolumeDeduct);
    QTK_REGISTER(registry, TQTKPileSectionAreaDeductPile);
    QTK_REGISTER(registry, TQTKPileVolumeDeductPile);
}
