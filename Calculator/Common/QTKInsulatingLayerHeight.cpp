/*
 * Answers an insulating layer's top and bottom elevation at a plan point. The constructor settles
 * on one line shape that both getters read. The bottom then passes a chain of tests, each able to
 * return it unchanged, before the ground elevation replaces it.
 */
#include "Calculator/Common/QTKInsulatingLayerHeight.h"

#include <utility>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKFinishPolyAndShellBuilder.h"
#include "Calculator/Common/QTKInsulatingLayerCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;

const IQTKLineShape* LineShapeOfRecord(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    return drawObj ? FastCast<const IQTKLineShape>(drawObj->GetShape()) : nullptr;
}

}  // namespace

TInsulatingLayerHeight::TInsulatingLayerHeight(IRDXRecord* record, TableSourceRef context)
    : TInsulatingLayerHeight(record, nullptr, std::move(context))
{
}

TInsulatingLayerHeight::TInsulatingLayerHeight(IRDXRecord* record, IQTKInsulatingLayerCalcEDO* edo,
                                               TableSourceRef context)
    : record_(record), edo_(edo), context_(std::move(context))
{
    if (!edo_ && record)
        edo_ = RefCast<IQTKInsulatingLayerCalcEDO>(GetCalcEDO(record, true));
    const RecordRef host = edo_ ? edo_->GetHostRecord() : nullptr;
    shape_ = LineShapeOfRecord(host.get());
    // Reached with no host as well as with a host lacking a line shape; if the layer has none
    // either, both elevations are 0.
    if (!shape_)
        shape_ = LineShapeOfRecord(record);
}

double TInsulatingLayerHeight::GetTopElevAt(const TVRMPoint2d& point) const
{
    return shape_ ? shape_->GetTopElevAt(point) : 0.0;
}

double TInsulatingLayerHeight::GetBottomElevAt(const TVRMPoint2d& point) const
{
    const double bottom = shape_ ? shape_->GetBottomElevAt(point) : 0.0;
    if (!edo_ || !edo_->IsOnHostExternalSide())
        return bottom;
    // A method other than 0 or 1 never lowers the bottom.
    const int method = FieldValueInteger(GetSettingRow(context_, "QTKInsulatingLayerCalcSettings"),
                                         "InsulatingLayerBottomElevCalcMethod", 1);
    // 0: lowered only outside the regions that keep their own base; 1: always.
    const bool lowers = method == 1 || (method == 0 && !GetRegionFlag(record_.get()));
    // The base test takes the bottom at this point, so on a sloping host the answer can differ
    // between points.
    if (!lowers || !edo_->IsBelowHostBottom() || !IsAtRegionBaseElev(record_.get(), bottom))
        return bottom;
    const double ground = GetGroundElev(record_.get());
    // Ground level with the top would leave no height: top 3000 and ground -300 give -300, but
    // ground 3000 keeps the shape's bottom.
    return GreaterThan(GetTopElevAt(point), ground, CLengthTol) ? ground : bottom;
}
