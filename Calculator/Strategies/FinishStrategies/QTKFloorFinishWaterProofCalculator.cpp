#include "Calculator/Strategies/FinishStrategies/QTKFloorFinishWaterProofCalculator.h"

#include <memory>
#include <utility>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"

double TQTKFloorFinishWaterProofRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                                const TableSourceRef& /*business*/, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject != nullptr);
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(subject.get());
    const IPropValues* values = drawObj ? drawObj->GetPropValues() : nullptr;
    if (!values || values->GetInteger("NeedCalcWaterProof", 0) == 0)
        return 0.0;
    return CalculateWaterProof(subject.get(), object.get(), ruleContext);
}

double TQTKFloorFinishWaterProofOriginalRule::CalculateWaterProof(IRDXRecord* floor, IRDXRecord* /*object*/,
                                                                  const TableSourceRef& ruleContext)
{
    const std::optional<TQTKHorizonPolyKind> kind = PolyKind();
    if (!kind)
        return 0.0;
    const TQTKWaterProofQuantity quantity = Quantity();
    const bool upturns = quantity != TQTKWaterProofQuantity::Horizontal;
    TQTKEdgeValueList heights = upturns ? GetWaterProofEdgeHeights(floor) : TQTKEdgeValueList();
    TQTKEdgeValueList* list = heights.empty() ? nullptr : &heights;

    // Partition walls standing on the floor are cut out unless the walls come
    // first; never out of the up-turns' polygon less the main walls.
    const bool cut = GetIntervalWallAndFinishPriority(ruleContext) == 0;
    TQTKHorizonPolyOptions options;
    options.elevTestA = true;
    options.elevTestB = true;
    options.withPartitionWalls = cut;
    options.keepInnerPartition = cut && !upturns;
    options.edgeValues = list;
    std::unique_ptr<TVRMMultiPolygon2d> polygon = BuildHorizonPolyOfKind(floor, *kind, options);
    if (*kind != TQTKHorizonPolyKind::DeductedMainWall) {
        const bool collinear = HasCollinearEdges(*polygon);
        // Parapets standing on the floor go with the partition walls.
        if (cut)
            SubtractParapets(floor, polygon, list, collinear);
    }
    switch (quantity) {
        case TQTKWaterProofQuantity::Horizontal:
            return BuildHorizonWaterProofShell(floor, std::move(polygon));
        case TQTKWaterProofQuantity::Vertical:
            return BuildVerticalWaterProofCalcs(floor, std::move(polygon), list,
                                                GetVerticalWaterProofHeight(ruleContext));
        case TQTKWaterProofQuantity::AddToHorizon:
            return BuildVerticalWaterProofCalcsAdd(floor, std::move(polygon), list,
                                                   GetVerticalWaterProofHeight(ruleContext));
    }
    return 0.0;
}

void RegisterFloorFinishWaterProofRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofOriginalArea);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofOriginalAxisArea);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalOriginalArea);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalOriginalAxisArea);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalOriginalMiddleArea);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalOriginalRoomArea);
    // The vertical deduction and addition rules take their place here.
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalOriginalAreaAddtoHorizon);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalOriginalAxisAreaAddtoHorizon);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalOriginalMiddleAreaAddtoHorizon);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalOriginalRoomAreaAddtoHorizon);
    // The horizontal deduction and addition rules take their place here.
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofOriginalMiddleArea);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofOriginalRoomArea);
    // The deductions by fact, doors, openings, walls and slab holes follow here.
}
