/*
 * Takes the parts that other elements occupy out of a cast slab's volume. The base deduction fixes
 * the order of work: ask whether the element counts, fetch the slab's calculator, fetch the
 * element's solid, subtract. The derived rules replace only the question or the solid. The
 * deductions of one slab share the calculator kept on its element object, so what a deduction
 * returns depends on those that ran before it. The original volume is read from the untouched
 * solid and does not depend on that order.
 */
#include "Calculator/Strategies/SlabStrategies/QTKSlabVolCalculator.h"

#include <memory>

#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorExprFinish.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Calculator/Common/QTKSlabCalcEDOIntf.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Calculator/Strategies/SlabStrategies/QTKSlabCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

// The slab's volume calculator, built over a copy of its solid by the first
// deduction; nil for a slab without a solid.
std::shared_ptr<TQTKSolidCalc3d> EnsureSlabVolumeCalc(IQTKSlabCalculator& slab)
{
    // A stored calculator must be reused, since it carries the earlier deductions; a new one would
    // count a part shared by two elements twice.
    if (std::shared_ptr<TQTKSolidCalc3d> calc = slab.GetVolumeCalc())
        return calc;
    const TVRMPolyhedron3d* solid = slab.GetOriginalPolyhedron();
    if (!solid)
        return nullptr;
    const IQTKElementDrawObj* drawObj = slab.GetElementDrawObj();
    // The calculator gets a clone because it is cut down by the deductions, while the original
    // volume rule still measures the slab's own solid. A slab without a draw object gets a
    // calculator with an empty record reference.
    slab.SetVolumeCalc(std::make_shared<TVRMSlabDividedSolidCalc3d>(RecordRef(drawObj ? drawObj->GetRecord() : nullptr),
                                                                    solid->Clone(), false, 1.0));
    return slab.GetVolumeCalc();
}

}  // namespace

double TQTKSlabOriginalVol::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                      const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const TVRMPolyhedron3d* solid = GetSlabEDO(subject.get())->GetOriginalPolyhedron();
    // A slab without a solid measures 0, and its expression is built all the same.
    const double result = solid ? solid->GetVolume() : 0.0;
    BuildSlabVolExpr(subject.get());
    return result;
}

double TQTKSlabThickness::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                    const TableSourceRef&)
{
    return GetRecordPropFloat(subject.get(), "Thickness");
}

double TQTKSlabVolDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                          const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    // An element that is turned down returns before VolumeOf, so it does not cause the calculator
    // to be built.
    if (!Deducts(object.get()))
        return 0.0;
    const TQTKVolumeTarget volume = VolumeOf(subject, business, ruleContext);
    const std::shared_ptr<const TVRMPolyhedron3d> solid = DeductedSolid(object.get());
    if (!volume || !solid)
        return 0.0;
    // The element goes along with its solid, and the result is the volume removed, in mm³.
    return volume.Subtract(*solid, object.get());
}

TQTKVolumeTarget TQTKSlabVolDeductByFact::VolumeOf(const RecordRef& subject, const TableSourceRef&,
                                                   const TableSourceRef&) const
{
    // The slab object keeps its calculator as long as the slab lives.
    return TQTKVolumeTarget(EnsureSlabVolumeCalc(*GetSlabEDO(subject.get())).get());
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKSlabVolDeductByFact::DeductedSolid(IRDXRecord* object) const
{
    return HoldOriginalSolid(object);
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKSlabVolDeductWallByFact::DeductedSolid(IRDXRecord* wall) const
{
    // The wall object keeps its deducted solid as long as the wall lives.
    const Ref<IQTKWallCalcEDO> edo = GetFamilyEDO<IQTKWallCalcEDO>(wall, "wall");
    // The wall object owns the solid, so the deleter does nothing. It captures the reference to
    // that object to keep it alive for as long as the pointer is held. A null solid makes the
    // pointer test false, and Calculate returns 0.
    return std::shared_ptr<const TVRMPolyhedron3d>(edo->GetDeductedSolid(), [edo](const TVRMPolyhedron3d*) {});
}

bool TQTKSlabVolDeductCrocreteExternalWallByFact::Deducts(IRDXRecord* wall) const
{
    return HasOuterFlag(wall);
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKSlabVolDeductTieColumnByFact::DeductedSolid(IRDXRecord* column) const
{
    return GetFamilyEDO<IQTKColumnCalculatorEDO>(column, "column")->GetSolidCopy();
}

bool TQTKSlabVolDeductTieColumnByArea::Deducts(IRDXRecord* column) const
{
    // Only the choice depends on the plan area; what comes off is still the solid from the parent
    // rule. With a limit of 300,000 mm², a 600 × 500 mm column stays in the slab and a 600 × 600
    // mm one comes off.
    return IsPlanAreaAboveLimit(column, SizeLimit());
}

bool TQTKSlabVolDeductExternalTieBeam::Deducts(IRDXRecord* tieBeam) const
{
    return IsExternalTieBeam(tieBeam);
}

bool TQTKSlabVolDeductByArea::Deducts(IRDXRecord* object) const
{
    return IsPlanAreaAboveLimit(object, SizeLimit());
}

bool TQTKSlabVolDeductByVol::Deducts(IRDXRecord* object) const
{
    // Without a limit the solid is not fetched and the answer is false, so the base rule deducts
    // nothing. The test takes the element's whole volume, not just the part inside the slab: at
    // 50,000,000 mm³, a 500 × 500 × 200 mm element stays and a 500 × 500 × 210 mm one (52,500,000)
    // comes off.
    const std::optional<double> limit = SizeLimit();
    const std::shared_ptr<const TVRMPolyhedron3d> solid = limit ? HoldOriginalSolid(object) : nullptr;
    return solid && IsAboveSizeLimit(solid->GetVolume(), limit);
}

bool TQTKSlabVolDeductOutBeam::Deducts(IRDXRecord* beam) const
{
    return HasOuterFlag(beam);
}

void RegisterSlabVolRules(TStrategyRegistry& registry)
{
    // Several of these classes add no code to their parent, but are registered separately so that
    // the rule table can pair them with different elements.
    QTK_REGISTER(registry, TQTKSlabOriginalVol);
    QTK_REGISTER(registry, TQTKSlabThickness);
    QTK_REGISTER(registry, TQTKSlabVolDeductByFact);
    QTK_REGISTER(registry, TQTKSlabVolDeductCrocreteByFact);
    QTK_REGISTER(registry, TQTKSlabVolDeductBrickStoneByFact);
    QTK_REGISTER(registry, TQTKSlabVolDeductColumnByFact);
    QTK_REGISTER(registry, TQTKSlabVolDeductWallByFact);
    QTK_REGISTER(registry, TQTKSlabVolDeductCrocreteExternalWallByFact);
    QTK_REGISTER(registry, TQTKSlabVolDeductTieColumnByFact);
    QTK_REGISTER(registry, TQTKSlabVolDeductTieColumnByArea);
    QTK_REGISTER(registry, TQTKSlabVolDeductTieColumnByDot3M2);
    QTK_REGISTER(registry, TQTKSlabVolDeductExternalTieBeam);
    QTK_REGISTER(registry, TQTKSlabVolDeductByArea);
    QTK_REGISTER(registry, TQTKSlabVolDeductByDot3M2);
    QTK_REGISTER(registry, TQTKSlabVolDeductBy1M2);
    QTK_REGISTER(registry, TQTKSlabVolDeductByDot05M2);
    QTK_REGISTER(registry, TQTKSlabVolDeductByVol);
    QTK_REGISTER(registry, TQTKSlabVolDeductByDot05M3);
    QTK_REGISTER(registry, TQTKSlabVolDeductWallByThickness);
    QTK_REGISTER(registry, TQTKSlabVolDeductBeamByThickness);
    QTK_REGISTER(registry, TQTKSlabVolDeductOutBeam);
}
