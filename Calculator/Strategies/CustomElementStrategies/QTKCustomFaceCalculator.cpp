/*
 * Answers the measures of a custom face, each rule on its own and straight from the subject
 * record. Perimeter and thickness are read from the shape and the properties and no neighbour
 * affects them. Area and volume start from the element's own calculators, and the shared level
 * test then decides which related elements are subtracted. A subject without a record or a
 * calculation object measures 0.
 */
#include "Calculator/Strategies/CustomElementStrategies/QTKCustomFaceCalculator.h"

#include <memory>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKCustomElementCalcEDOIntf.h"
#include "Calculator/Strategies/CustomElementStrategies/QTKCustomElementCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"

namespace {

// Touching and flush faces go with the deducting element.
constexpr int CContactAndFlush = 3;

// The cast also filters by kind: a record whose calculation object is not a custom face ends up as
// null, and the area and volume rules then answer 0.
Ref<IQTKCustomFaceCalcEDO> FaceOf(IRDXRecord* record)
{
    return record ? RefCast<IQTKCustomFaceCalcEDO>(GetCalcEDO(record, true)) : nullptr;
}

}  // namespace

double TQTKCustomFacePremiter::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                         const TableSourceRef&)
{
    // An element that exists but has no shape raises an error here instead of measuring 0.
    const IQTKShape* shape = CustomElementShapeOf(subject.get());
    return shape ? shape->GetOutline().Perimeter() : 0.0;
}

double TQTKCustomFaceOriginalArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                             const TableSourceRef&)
{
    const Ref<IQTKCustomFaceCalcEDO> face = FaceOf(subject.get());
    if (!face)
        return 0.0;
    // Called for its check alone, with the result dropped: an element without a shape must fail
    // here and not yield an area.
    CustomElementShapeOf(subject.get());  // its area lies on its outline
    const std::shared_ptr<TQTKShellCalc3d> area = face->GetAreaShellCalc();
    if (!area)
        return 0.0;
    ForEachDeductingCustomElement(subject.get(), [&area](IRDXRecord* other, int type) {
        // Solids of points and lines cut the area; a related face does not, in step with the level
        // table, which has no row for face against face.
        if (type != CQTKCustomPointType && type != CQTKCustomLineType)
            return;
        if (const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(other))
            area->Subtract(*solid, other, CContactAndFlush, nullptr, true, true);
    });
    // Read after the visits, because each subtraction changes the calculator.
    return area->GetArea();
}

double TQTKCustomFaceOriginalVol::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                            const TableSourceRef&)
{
    const Ref<IQTKCustomFaceCalcEDO> face = FaceOf(subject.get());
    return face ? CustomElementNetVolume(subject.get(), face->GetVolumeSolidCalc().get()) : 0.0;
}

double TQTKCustomFaceThickness::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                          const TableSourceRef&)
{
    // The stated property is returned as it stands, with no deduction and no measuring of the
    // solid; without the property the answer is 0.
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(subject.get());
    return drawObj ? EdoPropValueFloat(drawObj->GetPropValues(), "Thickness", 0.0) : 0.0;
}

void RegisterCustomFaceRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKCustomFacePremiter);
    QTK_REGISTER(registry, TQTKCustomFaceOriginalArea);
    QTK_REGISTER(registry, TQTKCustomFaceOriginalVol);
    QTK_REGISTER(registry, TQTKCustomFaceThickness);
}
