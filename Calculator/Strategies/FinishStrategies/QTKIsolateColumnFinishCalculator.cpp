/*
 * Measures the plastering and block layers laid round an isolated column: section perimeters,
 * heights and deductions from their areas. One set of rule bodies serves both layers, and
 * IsBlockLayer selects the outline, the stored polygon and the finish calc. A perimeter rule
 * stores the layer's face polygon, a height rule reuses it or stores one itself, and a deduction
 * cuts the layer's finish calc. A deduction run before that calc exists gives 0, so the height
 * comes first.
 */
#include "Calculator/Strategies/FinishStrategies/QTKIsolateColumnFinishCalculator.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKFinishPolyAndShellBuilder.h"
#include "Calculator/Common/QTKIsolateColumnFinishCalcEDOIntf.h"
#include "Calculator/Strategies/Common/QTKFamilyEDO.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"

Ref<IQTKIsolateColumnFinishCalcEDO> TQTKIsolateColumnFinishRule::FinishEdo(IRDXRecord* subject)
{
    return GetFamilyEDO<IQTKIsolateColumnFinishCalcEDO>(subject, "isolated column finish");
}

std::unique_ptr<TVRMMultiPolygon2d> TQTKIsolateColumnFinishRule::BuildLayerOutline(IRDXRecord* subject) const
{
    IQTKElementDrawObj* drawObj = GetRecordDrawObj(subject);
    IQTKElementDrawObj* column = drawObj ? drawObj->GetParentDrawObj() : nullptr;
    // The finish has no outline of its own here; it is taken from the parent column. A missing
    // parent is reported against the finish, a missing shape against the column.
    if (!column)
        RaiseShapeLacking(drawObj, "column to stand round");
    if (!column->GetShape())
        RaiseShapeLacking(column, "shape");  // the column's refusal says why
    auto outline = std::make_unique<TVRMMultiPolygon2d>(column->GetShape()->GetOutline());
    if (!IsBlockLayer())
        return outline;
    // Half the thickness is added on each side: with a thickness of 20, a 400 x 400 column gives a
    // 420 x 420 outline, and the perimeter goes from 1600 to 1680.
    auto offset = std::make_unique<TVRMMultiPolygon2d>();
    // When the offset fails its result is dropped and the plain column outline returned, so the
    // block layer then measures the same perimeter as the plastering.
    if (!TVRMOffsetFunc2d::Offset(*outline, GetRecordPropFloat(subject, "Thickness") / 2.0, *offset))
        return outline;
    return offset;
}

// The slot is chosen by the same test the height rule reads it with; the two must agree, or a
// height would miss the polygon stored for its layer.
void TQTKIsolateColumnFinishRule::StoreFacePolygon(IQTKIsolateColumnFinishCalcEDO& edo,
                                                   std::unique_ptr<TVRMMultiPolygon2d> polygon) const
{
    if (IsBlockLayer())
        edo.SetBlockFacePolygon(std::move(polygon));
    else
        edo.SetPlasteringFacePolygon(std::move(polygon));
}

double TQTKIsolateColumnSectionPerimeterRule::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                                        const TableSourceRef& /*business*/,
                                                        const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(subject);
    const auto edo = FinishEdo(subject.get());
    auto outline = BuildLayerOutline(subject.get());
    // Measured before the move below, which leaves outline null. Any polygon already stored for
    // the layer is replaced, not reused.
    const double perimeter = outline->Perimeter();
    StoreFacePolygon(*edo, std::move(outline));
    return perimeter;
}

double TQTKIsolateColumnHeightRule::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                              const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(business);
    QTK_ASSERT(ruleContext);
    const auto edo = FinishEdo(subject.get());
    const TVRMMultiPolygon2d* held = IsBlockLayer() ? edo->GetBlockFacePolygon() : edo->GetPlasteringFacePolygon();
    // A polygon left by the perimeter rule is kept as it is; the outline is built only when the
    // slot is empty.
    if (!held)
        StoreFacePolygon(*edo, BuildLayerOutline(subject.get()));
    // The layer flag is inverted for this call: the argument is true for plastering and false for
    // the block layer.
    return NewIsolateColumnFinishHeight(subject, business, ruleContext, !IsBlockLayer(), edo->IsInner())->GetHeight();
}

double TQTKIsolateColumnAreaDeductByFactRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                                        const TableSourceRef& /*business*/,
                                                        const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    const auto edo = FinishEdo(subject.get());
    const int type = GetRecordElementTypeID(object.get());
    // All the conditions must hold to skip the object: a slab against an outer finish, or one that
    // does not meet the finish, is still deducted.
    if ((type == 19 || type == 20) && edo->IsInner() &&
        IsPointEntAndFaceEntInt(subject.get(), object.get(), false, true))
        return 0.0;
    // Each layer has its own calc, so deducting an object from the plastering leaves the block
    // area as it was, and the other way round.
    TQTkFinishCalc* calc = IsBlockLayer() ? edo->GetBlockFinishCalc() : edo->GetPlasteringFinishCalc();
    const auto solid = HoldOriginalSolid(object.get());
    if (!calc || !solid)
        return 0.0;
    return calc->SubtractFromFinishShells(*solid, object.get(), 1, true);
}

// Block length and block section perimeter are registered as separate rules although they
// calculate the same value.
void RegisterIsolateColumnFinishRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKIsolateColumnPlasteringSectionPerimeter);
    QTK_REGISTER(registry, TQTKIsolateColumnPlasteringHeight);
    QTK_REGISTER(registry, TQTKIsolateColumnFinishBlockHeight);
    QTK_REGISTER(registry, TQTKIsolateColumnFinishBlockSectionPerimeter);
    QTK_REGISTER(registry, TQTKIsolateColumnFinishBlockLength);
    QTK_REGISTER(registry, TQTKIsolateColumnFinishPlasteringAreaDeductByFact);
    QTK_REGISTER(registry, TQTKIsolateColumnFinishBlockAreaDeductByFact);
}
