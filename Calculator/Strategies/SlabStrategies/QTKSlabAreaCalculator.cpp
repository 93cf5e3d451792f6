/*
 * Measures a cast slab's area and what neighbouring elements take off it, with one shell
 * calculator per slab stored on its element object. Whichever rule asks first builds the
 * calculator, so the deduct rules do not depend on the original area having been calculated
 * before. They share one Calculate, and the subclasses change only the test that lets an element
 * take part, or the size limit behind that test.
 */
#include "Calculator/Strategies/SlabStrategies/QTKSlabAreaCalculator.h"

#include <memory>

#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorExprFinish.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKSlabCalcEDOIntf.h"
#include "Calculator/Strategies/SlabStrategies/QTKSlabCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// The faces a slab's area is measured on.
constexpr int CContactAndFlushKinds = 3;

// The slab's area calculator: over the outer side of a curved slab's
// surface, else over its soffit; built by the first rule that needs it.
std::shared_ptr<TQTKShellCalc3d> EnsureSlabAreaCalc(IQTKSlabCalculator& slab)
{
    // A stored calculator is reused, so successive deductions meet on the same one instead of each
    // starting from the full surface.
    if (!slab.GetAreaCalc())
        slab.SetAreaCalc(NewSlabSurfaceCalc(slab, slab.GetCurvedSolid()));
    return slab.GetAreaCalc();
}

}  // namespace

double TQTKSlabOriginalArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                       const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const Ref<IQTKSlabCalculator> slab = GetSlabEDO(subject.get());
    const std::shared_ptr<TQTKShellCalc3d> calc = EnsureSlabAreaCalc(*slab);
    const TVRMPolyhedron3d* solid = slab->GetOriginalPolyhedron();
    if (slab->IsCurvedFaceShape()) {
        // Its volume over its thickness; a slab of no thickness has no area.
        const double thickness = GetRecordPropFloat(subject.get(), "Thickness");
        // A volume of 2.4e9 mm³ at a thickness of 120 mm gives 2.0e7 mm², that is 20 m².
        return solid && !SameValue(thickness, 0.0) ? solid->GetVolume() / thickness : 0.0;
    }
    if (!solid || solid->GetFaceCount() == 0)
        return 0.0;
    // Taken from the solid's face, not from the calculator, so deductions already made there do
    // not change this number.
    const double result = solid->GetFace(solid->GetFaceCount() - 1).GetArea();
    // The result is fixed by now; the shape only picks how the formula is written. A shape that is
    // not a face shape gets the formula made from the calculator.
    const auto* shape = FastCast<const IQTKFaceShape>(slab->GetElementDrawObj()->GetShape());
    if (shape && shape->IsLevel())
        BuildPolygonAreaExpr(subject.get(), slab->GetCalcPolygon());
    else
        BuildSlabAreaExpr(subject.get(), calc.get());
    return result;
}

double TQTKSlabDeductAreaByFact::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                           const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // Asked before the calculator is fetched, so an element the rule leaves out neither builds it
    // nor cuts it.
    if (!Deducts(object.get()))
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> calc = AreaCalcOf(subject.get());
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    return solid && calc ? calc->Subtract(*solid, object.get(), CContactAndFlushKinds, nullptr, true, true) : 0.0;
}

std::shared_ptr<TQTKShellCalc3d> TQTKSlabDeductAreaByFact::AreaCalcOf(IRDXRecord* slab) const
{
    return EnsureSlabAreaCalc(*GetSlabEDO(slab));
}

bool TQTKSlabDeductMonosparAreaByFact::Deducts(IRDXRecord* beam) const
{
    // A beam without "Type2" reads as 0 and so counts as a single beam.
    return EdoPropValueInteger(GetRecordPropValues(beam), "Type2", 0) == 0;
}

bool TQTKSlabDeductAreaByArea::Deducts(IRDXRecord* object) const
{
    // SizeLimit is virtual: the 0.3 m² rule runs this same line with 300 000 mm², while this class
    // itself passes no limit.
    return IsPlanAreaAboveLimit(object, SizeLimit());
}

bool TQTKSlabDeductOutBeamArea::Deducts(IRDXRecord* beam) const
{
    return HasOuterFlag(beam);
}

void RegisterSlabAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKSlabOriginalArea);
    QTK_REGISTER(registry, TQTKSlabDeductAreaByFact);
    QTK_REGISTER(registry, TQTKSlabDeductMonosparAreaByFact);
    QTK_REGISTER(registry, TQTKSlabDeductAreaByArea);
    QTK_REGISTER(registry, TQTKSlabDeductAreaByDot3M2);
    QTK_REGISTER(registry, TQTKSlabDeductAreaBy1M2);
    QTK_REGISTER(registry, TQTKSlabDeductAreaBy5M2);
    QTK_REGISTER(registry, TQTKSlabDeductOutBeamArea);
}
