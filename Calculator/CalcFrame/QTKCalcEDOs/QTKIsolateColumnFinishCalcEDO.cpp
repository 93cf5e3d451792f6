/*
 * Holds the results stored for the two layers of a column's wrapped finish and works out, on
 * demand, whether that finish is an inner one. The setters take over a calc or face polygon per
 * layer; the getters hand out what was stored and build nothing. The inner state is remembered
 * under the same data lock. FreeCalcCache drops all of it together, so a pointer taken from a
 * getter must not be used past that call.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKIsolateColumnFinishCalcEDO.h"

#include <mutex>
#include <utility>

#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

constexpr int CDadoType = 37;
constexpr int CPerimeterQtyId = 504;
constexpr double CLengthTol = 0.0010123456789;

}  // namespace

TQTKIsolateColumnFinishCalcEDO::TQTKIsolateColumnFinishCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKCalculatorEDO(mode, drawObj)
{
}

TQTKIsolateColumnFinishCalcEDO::~TQTKIsolateColumnFinishCalcEDO() = default;

TQTkFinishCalc* TQTKIsolateColumnFinishCalcEDO::GetPlasteringFinishCalc()
{
    // The lock covers only the read of the pointer, not its later use. The object stays the owner,
    // and the result is null until a calc has been stored.
    std::lock_guard guard(DataLock());
    return plasteringCalc_.get();
}

void TQTKIsolateColumnFinishCalcEDO::SetPlasteringFinishCalc(std::unique_ptr<TQTkFinishCalc> calc)
{
    Keep(plasteringCalc_, std::move(calc));
}

TQTkFinishCalc* TQTKIsolateColumnFinishCalcEDO::GetBlockFinishCalc()
{
    std::lock_guard guard(DataLock());
    return blockCalc_.get();
}

void TQTKIsolateColumnFinishCalcEDO::SetBlockFinishCalc(std::unique_ptr<TQTkFinishCalc> calc)
{
    Keep(blockCalc_, std::move(calc));
}

const TVRMMultiPolygon2d* TQTKIsolateColumnFinishCalcEDO::GetPlasteringFacePolygon()
{
    std::lock_guard guard(DataLock());
    return plasteringPolygon_.get();
}

void TQTKIsolateColumnFinishCalcEDO::SetPlasteringFacePolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon)
{
    Keep(plasteringPolygon_, std::move(polygon));
}

const TVRMMultiPolygon2d* TQTKIsolateColumnFinishCalcEDO::GetBlockFacePolygon()
{
    std::lock_guard guard(DataLock());
    return blockPolygon_.get();
}

void TQTKIsolateColumnFinishCalcEDO::SetBlockFacePolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon)
{
    Keep(blockPolygon_, std::move(polygon));
}

bool TQTKIsolateColumnFinishCalcEDO::IsInsideExternalWallOutline() const
{
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    // The storey is looked up only when external-wall data exists; without it, or without a point
    // shape, the answer is false.
    const TQTKFloorExternalInfo* info =
        GExternalWallInfos() ? GetStoreyExternalWallInfo(RequireStoreyID(drawObj)) : nullptr;
    const auto* point = FastCast<const IQTKPointShape>(drawObj->GetShape());
    if (!info || !point)
        return false;
    // Only the insertion point is tested, not the finish's own outline.
    return TVRMPositionFunc2d::PointPosition(point->GetInsertPt(), info->outline, CLengthTol) == 0;
}

bool TQTKIsolateColumnFinishCalcEDO::DecideInner()
{
    TRecordList dados;
    // A related dado settles the question even when it is outer: the outline is not asked then,
    // and dados after the first are ignored.
    if (GetRelatedByType(CDadoType, &dados))
        return IsInnerWallRecord(dados.front().get());
    return IsInsideExternalWallOutline();
}

bool TQTKIsolateColumnFinishCalcEDO::IsInner()
{
    {
        std::lock_guard guard(DataLock());
        if (innerState_ >= 0)
            return innerState_ == 0;
    }
    // Decided with the data lock released, as it asks the relations. Two threads may both get
    // here; the second check below keeps the state stored first, and both answer from it.
    const int state = DecideInner() ? 0 : 1;
    std::lock_guard guard(DataLock());
    if (innerState_ < 0)
        innerState_ = state;
    return innerState_ == 0;
}

void TQTKIsolateColumnFinishCalcEDO::FreeCalcCache()
{
    TQTKCalculatorEDO::FreeCalcCache();
    // Declared before the guard and so destroyed after it: the old calcs and polygons are freed
    // once this lock is released.
    std::unique_ptr<TQTkFinishCalc> plastering, block;
    std::unique_ptr<TVRMMultiPolygon2d> plasteringPolygon, blockPolygon;
    std::lock_guard guard(DataLock());
    plastering = std::move(plasteringCalc_);
    block = std::move(blockCalc_);
    plasteringPolygon = std::move(plasteringPolygon_);
    blockPolygon = std::move(blockPolygon_);
    // The relations may have changed with the cache: decide again.
    innerState_ = -1;
}

void TQTKIsolateColumnFinishCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    TQTKCalculatorEDO::FillDeductDetail(qtyRecord);
    if (!qtyRecord || qtyRecord->GetID() != CPerimeterQtyId)
        return;
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    const IQTKShape* shape = GetElementDrawObj()->GetShape();
    if (!container || !shape)
        return;
    IRDXRecord* record = GetElementDrawObj()->GetRecord();
    TQTKCurrentQty qty = CurrentQtyOf(record);
    // The detail gets its own clone of the original solid, with the perimeter as its quantity: a
    // 500 by 500 mm outline measures 2000 mm and is entered as 2 m.
    auto detail = std::make_unique<TQTKSolidDeductDetail>(RecordRef(record), std::move(qty.code), std::move(qty.desc),
                                                          GetOriginalPolyhedronIntf()->GetPolyhedron()->Clone(),
                                                          nullptr, MMToM(shape->GetOutline().Perimeter()));
    detail->SetIsOriginalQty(true);
    container->Add(std::move(detail));
}
