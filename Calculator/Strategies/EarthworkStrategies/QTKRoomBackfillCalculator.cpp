/*
 * Works out a room backfill's outline area and thickness and cuts other elements out of its
 * volume. The area comes from the drawn shape and the thickness from a property, while the
 * deductions change the solid calculator held by the element object, so each one returns only what
 * earlier ones left. The basement rule is the general deduction behind a storey test.
 */
#include "Calculator/Strategies/EarthworkStrategies/QTKRoomBackfillCalculator.h"

#include <cmath>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprBackfill.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKEarthBackfillCalcEDOIntf.h"
#include "Calculator/Strategies/EarthworkStrategies/QTKEarthworkCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

// Areas up to this size are returned as they are but get no text.
constexpr double CTol = 0.0010123456789;

}  // namespace

double TQTKRoomBackfillArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                       const TableSourceRef&)
{
    // A record that is missing or is no room backfill gives 0, before its shape is looked at.
    if (!subject || !RefCast<IQTKRoomBackfillCalcEDO>(GetCalcEDO(subject.get(), true)))
        return 0.0;
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(subject.get());
    // The area is its outline's: a room backfill given only by a solid has none.
    const auto* face = FastCast<const IQTKFaceShape>(drawObj->GetShape());
    // A missing outline is an error here, not an area of 0. The call must not return, because the
    // face is used straight after it.
    if (!face)
        RaiseShapeLacking(drawObj, "outline");
    const double area = std::abs(face->GetPolygon().Area());
    if (area > CTol)
        BuildRoomBackfillAreaExpr(subject.get());
    return area;
}

double TQTKRoomBackfillThickness::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                            const TableSourceRef&)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(subject.get());
    // A record without a draw object has no properties to read and gives 0.
    return drawObj ? EdoPropValueFloat(drawObj->GetPropValues(), "Thickness") : 0.0;
}

double TQTKRoomBackfillVolumeDeduct::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                               const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const Ref<IQTKRoomBackfillCalcEDO> backfill = RefCast<IQTKRoomBackfillCalcEDO>(GetCalcEDO(subject.get(), true));
    if (!backfill)
        return 0.0;
    const std::shared_ptr<const TVRMPolyhedron3d> solid = GetDeductingSolid(object.get());
    // An object with no solid, or an empty one, takes nothing and leaves the calculator untouched.
    return solid && solid->HasFaces() ? backfill->GetSolidCalc()->Subtract(*solid, object.get()) : 0.0;
}

double TQTKRoomBackfillVolumeDeductBasement::Calculate(const RecordRef& subject, const RecordRef& object,
                                                       const TableSourceRef& business,
                                                       const TableSourceRef& ruleContext)
{
    if (!subject || !IsOnBasementFloor(subject.get()))
        return 0.0;
    // The class name in front is needed: a plain Calculate would find this override again and
    // recurse without end.
    return TQTKRoomBackfillVolumeDeduct::Calculate(subject, object, business, ruleContext);
}

void RegisterRoomBackfillRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKRoomBackfillArea);
    QTK_REGISTER(registry, TQTKRoomBackfillThickness);
    QTK_REGISTER(registry, TQTKRoomBackfillVolumeDeduct);
    QTK_REGISTER(registry, TQTKRoomBackfillVolumeDeductBasement);
}
