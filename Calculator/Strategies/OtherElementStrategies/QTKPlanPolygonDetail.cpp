/*
 * Files the plan polygon and text behind a measured quantity with the shared deduct-detail
 * container, and does nothing outside detail mode or without a container or record.
 */
#include "Calculator/Strategies/OtherElementStrategies/QTKPlanPolygonDetail.h"

#include <memory>
#include <utility>

#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"

void AddPlanPolygonOriginalDetail(IRDXRecord* record, const TVRMMultiPolygon2d& polygon, std::string text)
{
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    if (!GIsDetailMode || !container || !record)
        return;
    TQTKCurrentQty qty = CurrentQtyOf(record);
    // qty's code and desc are moved out here, so neither may be read afterwards.
    auto detail = std::make_unique<TQTKPoly2dDeductDetail>(RecordRef(record), std::move(qty.code), std::move(qty.desc),
                                                           polygon, TVRMMultiPolygon2d(), std::move(text));
    detail->SetIsOriginalQty(true);
    container->Add(std::move(detail));
}
