/*
 * Measures a balcony's plan area from its horizontal polygon, and a member's volume from the
 * quantities that member already holds. The area rule needs only the subject; the volume rule
 * needs subject and object, and checks that the two belong together before it reads the volume.
 * Lacking geometry or a foreign member gives 0, not an error. RegisterBalconyRules enters the area
 * rule and the three named volume rules, not their shared base.
 */
#include "Calculator/Strategies/OtherElementStrategies/QTKBalconyCalculator.h"

#include <memory>

#include "Calculator/Common/QTKBalconyAndSwingWinCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorExprFlatEdge.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/OtherElementStrategies/QTKPlanPolygonDetail.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CTol = 0.0010123456789;

}  // namespace

double TQTKBalconyHorizonArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                         const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const Ref<IQTKBalconyAndSwingWinCalcEDO> balcony =
        RefCast<IQTKBalconyAndSwingWinCalcEDO>(GetCalcEDO(subject, true));
    const std::shared_ptr<const TVRMMultiPolygon2d> polygon = balcony ? balcony->GetHorizonPolygon(0) : nullptr;
    if (!polygon)
        return 0.0;
    const double area = polygon->Area();
    // The formula is written only for an area above the tolerance, while the detail below is added
    // for each polygon found, even one of zero area.
    if (GreaterThan(area, 0.0, CTol))
        BuildBalconyHorizonAreaExpr(subject.get(), polygon.get());
    AddPlanPolygonOriginalDetail(subject.get(), *polygon, MM2ToM2(area));
    return area;
}

double TQTKBalconyMemberVolBase::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                           const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const IQTKElementDrawObj* member = GetRecordDrawObj(object.get());
    const IQTKElementDrawObj* owner = member ? member->GetOwnerObject() : nullptr;
    // Ownership is settled by comparing the owner's index key with the balcony's record id.
    if (!owner || owner->GetIndexKey() != subject->GetID())
        return 0.0;
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(object, true);
    // The item is held in m³, and 1e9 brings it to mm³: 0.25 becomes 250,000,000.
    return edo ? edo->GetQtyItem("TJ") * 1e9 : 0.0;
}

void RegisterBalconyRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKBalconyHorizonArea);
    QTK_REGISTER(registry, TQTKBalconyBeamVol);
    QTK_REGISTER(registry, TQTKBalconyParapetVol);
    QTK_REGISTER(registry, TQTKBalconySlabVol);
}
