/*
 * Keeps a horizontal polygon for a face-drawn eave and turns it into the solid that states the
 * original volume. The polygon has to be stored before FillDeductDetail runs, and FreeCalcCache
 * drops it; without one, the detail falls back to the face's own outline. Floor areas are related
 * in plan and by storey, other elements by the inherited test.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEaveAndCanopyCalcEDO.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
constexpr int CFloorAreaType = 58;

}  // namespace

TQTKEaveAndCanopyCalcEDO::~TQTKEaveAndCanopyCalcEDO() = default;

void TQTKEaveAndCanopyCalcEDO::SetHorizonPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon)
{
    Keep(horizonPolygon_, std::shared_ptr<const TVRMMultiPolygon2d>(std::move(polygon)));
}

bool TQTKEaveAndCanopyCalcEDO::IsIntersectWith(IRDXRecord* record)
{
    const IQTKElementDrawObj* other = GetRecordDrawObj(record);
    if (!other || other->GetElementTypeID() != CFloorAreaType)
        return TQTKCalculatorEDO::IsIntersectWith(record);
    const IQTKElementDrawObj* own = GetElementDrawObj();
    // Outlines carry no elevation, so without the storey test a floor area lying over the same
    // plan on another storey would count as related.
    return TVRMIntersectFunc2d::IsMultiPolyInt(ShapeOf(own).GetOutline(), ShapeOf(other).GetOutline(), CLengthTol) &&
           SameStorey(own, other);
}

void TQTKEaveAndCanopyCalcEDO::FreeCalcCache()
{
    TQTKCalculatorEDO::FreeCalcCache();
    Keep(horizonPolygon_, {});
}

void TQTKEaveAndCanopyCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    // Other quantities leave here with their details untouched; the inherited fill is not called
    // for any quantity.
    if (!qtyRecord || (qtyRecord->GetID() != 344 && qtyRecord->GetID() != 475))
        return;
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    if (!container)
        return;
    // Runs from the end because a deletion shifts the later items down: deleting item 1 of three
    // moves item 2 into its place, which has already been checked.
    for (int i = container->GetCount() - 1; i >= 0; --i)
        if (!FastCast<const TQTKSolidDeductDetail>(container->GetItems(i)))
            container->Delete(i);
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    const auto* face = FastCast<const IQTKFaceShape>(drawObj->GetShape());
    if (!face)
        return;
    // No horizontal polygon stored: the face's own outline.
    const std::shared_ptr<const TVRMMultiPolygon2d> stored = GetHorizonPolygon();
    // The local share in stored keeps the referenced polygon alive even if another one is set
    // meanwhile.
    const TVRMMultiPolygon2d& polygon = stored ? *stored : face->GetOutline();
    std::unique_ptr<TVRMPolyhedron3d> solid = TVRMPolyhedron3d::CreateOnPlane(
        polygon, *GetFaceShapePlane(face, true), EdoPropValueFloat(drawObj->GetPropValues(), "Thickness"));
    // When no solid can be made, an empty one stands in, so the detail is still added.
    if (!solid)
        solid = std::make_unique<TVRMPolyhedron3d>();
    IRDXRecord* record = drawObj->GetRecord();
    TQTKCurrentQty qty = CurrentQtyOf(record);
    // Measured before the solid is moved into the detail. A level 5000 by 2000 outline with a
    // Thickness of 100 gives 1,000,000,000 mm3, stated as 1 m3.
    const double volume = solid->GetVolume();
    auto detail = std::make_unique<TQTKSolidDeductDetail>(RecordRef(record), std::move(qty.code), std::move(qty.desc),
                                                          std::move(solid), nullptr, MM3ToM3(volume));
    detail->SetIsOriginalQty(true);
    container->Add(std::move(detail));
}
