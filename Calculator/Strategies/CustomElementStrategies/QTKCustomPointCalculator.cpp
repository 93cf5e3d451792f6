/*
 * Measures the section area and the net volume of custom points. The area is read straight from
 * the shape, while the volume goes through the shared routine that subtracts the solids of the
 * deducting elements.
 */
#include "Calculator/Strategies/CustomElementStrategies/QTKCustomPointCalculator.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKCustomElementCalcEDOIntf.h"
#include "Calculator/Strategies/CustomElementStrategies/QTKCustomElementCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"

double TQTKCustomPointSectionArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                             const TableSourceRef&)
{
    // No deductions apply here. A record without an element gives 0, while an element without a
    // shape raises an error.
    const IQTKShape* shape = CustomElementShapeOf(subject.get());
    return shape ? shape->GetPolygon().Area() : 0.0;
}

double TQTKCustomPointVol::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                     const TableSourceRef&)
{
    // A null subject, or one whose calculation object is of another kind, ends as 0 here.
    const Ref<IQTKCustomPointCalcEDO> point =
        subject ? RefCast<IQTKCustomPointCalcEDO>(GetCalcEDO(subject, true)) : nullptr;
    return point ? CustomElementNetVolume(subject.get(), point->GetVolumeSolidCalc().get()) : 0.0;
}

void RegisterCustomPointRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKCustomPointSectionArea);
    QTK_REGISTER(registry, TQTKCustomPointVol);
}
