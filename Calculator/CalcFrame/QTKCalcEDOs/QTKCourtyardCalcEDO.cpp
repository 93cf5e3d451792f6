/*
 * Builds a courtyard's solid from its outline and box height, and its plan polygon by cutting the
 * footprints of related walls out of that outline one after another. The plan is kept after the
 * first request and handed out as a raw pointer. ClearCalcCache therefore sets the old polygon
 * aside instead of freeing it, and the next request cuts the walls again.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCourtyardCalcEDO.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorThreadSyncUtil.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

bool IsCompositeMember(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    const IPropValues* values = drawObj ? drawObj->GetPropValues() : nullptr;
    // The property must exist and hold a value; a record without a draw object or property values
    // counts as no member.
    return values && values->HasProp("CompositeEDOPID") && !values->IsPropNull("CompositeEDOPID");
}

}  // namespace

TQTKCourtyardCalcEDO::~TQTKCourtyardCalcEDO() = default;

std::unique_ptr<TVRMPolyhedron3d> TQTKCourtyardCalcEDO::BuildOriginalPolyhedron()
{
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    const IQTKShape* shape = drawObj->GetShape();
    const TVRMBox3d box = drawObj->GetBox();
    // Without a shape or a valid box the result is an empty solid, not null.
    if (!shape || !box.IsValid())
        return std::make_unique<TVRMPolyhedron3d>();
    return TVRMPolyhedron3d::CreatePrism(shape->GetOutline(), box.min.z, box.max.z - box.min.z);
}

const TVRMMultiPolygon2d* TQTKCourtyardCalcEDO::GetPlanPolygon()
{
    return KeepOnce(
               planPolygon_,
               [this]() -> std::shared_ptr<const TVRMMultiPolygon2d> {
                   const IQTKShape* shape = GetElementDrawObj()->GetShape();
                   auto plan = std::make_shared<TVRMMultiPolygon2d>(shape ? shape->GetOutline() : TVRMMultiPolygon2d());
                   IRDXRecord* own = GetElementDrawObj()->GetRecord();
                   TRecordList walls;
                   GetRelatedByTypes(MakeElementTypeSet({0, 1}), &walls);
                   for (const RecordRef& wall : walls) {
                       // A member of a composite element is cut out with its composite, not by itself.
                       if (IsCompositeMember(wall.get()) || !IsFaceEntAndLineEntInt(own, wall.get(), true, false))
                           continue;
                       // The reference is held through the subtraction because the footprint is a
                       // raw pointer obtained from the wall's object.
                       const Ref<IQTKLineEntBaseCalcEDO> line = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(wall, true));
                       const TVRMMultiPolygon2d* footprint = line ? line->GetPlanPolygon() : nullptr;
                       if (!footprint || footprint->IsEmpty())
                           continue;
                       // Each wall is cut from what the earlier ones left: a 10 by 10 outline less
                       // a 10 by 0.2 wall inside it keeps an area of 98. A null result becomes an
                       // empty polygon, so the next wall still has a plan to work on.
                       std::unique_ptr<TVRMMultiPolygon2d> rest = SyncSubPolygon(*plan, *footprint);
                       plan = rest ? std::make_shared<TVRMMultiPolygon2d>(std::move(*rest))
                                   : std::make_shared<TVRMMultiPolygon2d>();
                   }
                   return plan;
               })
        .get();
}

void TQTKCourtyardCalcEDO::ClearCalcCache()
{
    TQTKCalculatorEDO::ClearCalcCache();
    std::lock_guard guard(DataLock());
    // Polygons set aside here live as long as this object, which keeps pointers from
    // GetPlanPolygon valid after a clear.
    if (planPolygon_)
        dropped_.push_back(std::move(planPolygon_));
    planPolygon_.reset();
}
