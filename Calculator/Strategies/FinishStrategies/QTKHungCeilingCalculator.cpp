/*
 * Measures hung ceilings: their area, what neighbours add or take off, the area to scaffold and
 * the perimeter. An original area rule builds a plan polygon, and CalcHungCeilingAreaByPolygon
 * turns it into a shell and stores both on the ceiling's element object. The deduction rules then
 * cut that stored shell and the scaffold rule reads that stored polygon, so an original rule has
 * to run before either. The perimeter rule reads a separate calc and needs neither. Results pass
 * between rules only through the element object; the rule classes hold no state of their own.
 */
#include "Calculator/Strategies/FinishStrategies/QTKHungCeilingCalculator.h"

#include <utility>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprFinish.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKHungCeilingCalcEDOIntf.h"
#include "Calculator/Common/QTKOverHighBottomElevCalculator.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonAddRule.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Used as a margin for heights in mm and for areas in mm² alike, so a value that passes a limit
// only by rounding does not count as over it.
constexpr double CLengthTol = 0.0010123456789;
// A scaffold is needed above this height (mm).
constexpr double CScaffoldHeight = 3600.0;
// In mm², like the outline areas it is compared with: a 500 x 600 column is exactly 300000 and
// does not pass, a 600 x 600 one is 360000 and does.
constexpr double CPointThreeArea = 300000.0;  // 0.3 m²

// The returned reference points into the object that the caller's hold keeps alive. Declare hold
// outside the expression and let it live as long as the reference, or whatever calc is fetched
// through it, is in use.
IQTKHungCeilingCalcEDO& CeilingEdo(IRDXRecord* subject, Ref<IQTKCalculatorEDO>& hold)
{
    hold = GetCalcEDO(subject, true);
    auto* edo = FastCast<IQTKHungCeilingCalcEDO>(hold.get());
    QTK_ASSERT_MSG(edo != nullptr, "a hung ceiling");
    return *edo;
}

}  // namespace

// Takes ownership of the polygon. The shell is built from it while it is still held here, and both
// end up on the element object, where later rules find them.
double CalcHungCeilingAreaByPolygon(IRDXRecord* subject, IQTKHungCeilingCalcEDO& edo,
                                    std::unique_ptr<TVRMMultiPolygon2d> polygon)
{
    QTK_ASSERT(subject != nullptr && polygon != nullptr);
    const IQTKFaceShape& shape = RequireFaceShape(GetRecordDrawObj(subject));
    auto calc =
        std::make_unique<TQTKShellCalc3d>(BuildFaceShapeShell(subject, *polygon, false), RecordRef(subject), 1.0);
    // Measured and explained while still this call's own: once stored, another
    // thread building the same ceiling may replace and free it.
    const double area = calc->GetArea();
    // A flagged face shape covered by one polygon is explained from the plan polygon itself. An
    // unflagged shape, or a plan that falls into two or more polygons, is explained from the shell
    // and its measured area.
    if (shape.GetFlag() != 0 && polygon->GetCount() == 1)
        BuildPolygonAreaExpr(subject, polygon.get());
    else
        BuildFinishShellAreaExpr(subject, calc.get(), area);
    // The two moves come last because the expression builders above still read calc and polygon,
    // which are both null afterwards.
    edo.GetAreaFinishCalc()->SetShell(std::move(calc));
    edo.SetOriginalPolygon(std::move(polygon));
    return area;
}

// Walks the elements related to the column and stops at the first wall that meets it, so the order
// of the relations does not affect the answer.
bool IsColumnAgainstWall(IRDXRecord* column)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(column, true);
    // A column without an element object counts as standing free, so the single column rules go on
    // to deduct it.
    if (!edo)
        return false;
    const int count = edo->GetRelatedCount();
    for (int i = 0; i < count; ++i) {
        const RecordRef related = edo->GetRelated(i);
        const int type = GetRecordElementTypeID(related.get());
        // Only types 0 and 1 are tested against the column; the lower bound keeps a negative type
        // ID from passing as a wall.
        if (type >= 0 && type < 2 && IsLineEntAndPointEntInt(related.get(), column, 0.5))
            return true;
    }
    return false;
}

double TQTKHungCeilingOriginalAreaRule::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                                  const TableSourceRef& /*business*/, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject != nullptr);
    const std::optional<TQTKHorizonPolyKind> kind = PolyKind();
    // A rule that names no polygon kind gives 0 before touching the element object, so an earlier
    // rule's shell and polygon stay in place.
    if (!kind)
        return 0.0;
    IRDXRecord* record = subject.get();
    Ref<IQTKCalculatorEDO> hold;
    IQTKHungCeilingCalcEDO& edo = CeilingEdo(record, hold);
    // Partition walls standing under the ceiling are cut out unless the walls come first.
    const bool withPartitionWalls = GetIntervalWallAndFinishPriority(ruleContext) == 0;
    // Both options follow the one priority setting: 0 switches them on together, another value
    // switches them off together.
    TQTKHorizonPolyOptions options;
    options.withPartitionWalls = withPartitionWalls;
    options.keepInnerPartition = withPartitionWalls;
    return CalcHungCeilingAreaByPolygon(record, edo, BuildHorizonPolyOfKind(record, *kind, options));
}

double TQTKHungCeilingAddPartitionWallArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                                      const TableSourceRef& /*business*/,
                                                      const TableSourceRef& ruleContext)
{
    Ref<IQTKCalculatorEDO> hold;
    TQTKHorizonFinishCalc* calc = CeilingEdo(subject.get(), hold).GetAreaFinishCalc();
    // The first item of this list is the copy kept for partition walls. Measuring on it leaves the
    // main shell, which the deduction rules cut, unchanged.
    TQTKShellCalc3d* face = calc->GetPartitionWallShells()->GetItem(0);
    QTK_ASSERT_MSG(face != nullptr, "a hung ceiling keeps a copy of its face");
    return AddPartitionWallArea(subject.get(), object.get(), face, ruleContext, MaxThickness());
}

double TQTKHungCeilingAreaDeductRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                                const TableSourceRef& /*business*/,
                                                const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(subject != nullptr);
    QTK_ASSERT(object != nullptr);
    // The hook is asked before the solid is fetched, so an element it refuses needs no solid and
    // changes nothing.
    if (!Deducts(subject.get(), object.get()))
        return 0.0;
    Ref<IQTKCalculatorEDO> hold;
    TQTKHorizonFinishCalc* calc = CeilingEdo(subject.get(), hold).GetAreaFinishCalc();
    // The cut stays in the stored shell, so the amount returned depends on which elements were
    // deducted before this one.
    return calc->SubtractFromFinishShell(*RequireOriginalSolid(object.get()), object.get(), 1);
}

bool TQTKHungCeilingAreaDeductSingleColumn::Deducts(IRDXRecord* /*ceiling*/, IRDXRecord* element) const
{
    return !IsColumnAgainstWall(element);
}

bool TQTKHungCeilingAreaDeductLargerThanPointThreeSingleColumn::Deducts(IRDXRecord* ceiling, IRDXRecord* element) const
{
    // The outline is tested first, so a 400 x 500 column (200000 mm²) is refused without looking
    // through its related walls. A larger one must still pass the free-standing test below.
    if (!GreaterThan(RequirePointShape(GetRecordDrawObj(element)).GetOutline().Area(), CPointThreeArea, CLengthTol))
        return false;
    return TQTKHungCeilingAreaDeductSingleColumn::Deducts(ceiling, element);
}

bool TQTKHungCeilingAreaDeductOutWallColumnOrPier::Deducts(IRDXRecord* ceiling, IRDXRecord* element) const
{
    // The threshold comes from a virtual method, so the 0.3 m² variant changes only that number
    // and shares this test.
    return IsPointEntAreaOnFaceGreater(element, ceiling, MinOutsideArea());
}

double TQTKHungCeilingAreaDeductOutWallColumnOrPier::MinOutsideArea() const
{
    return CLengthTol;  // any part at all
}

double TQTKHungCeilingScaffodArea::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                             const TableSourceRef& /*business*/, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject != nullptr);
    Ref<IQTKCalculatorEDO> hold;
    IQTKHungCeilingCalcEDO& edo = CeilingEdo(subject.get(), hold);
    const double top = TQTKOverHighBottomElevCalculator::GetHungCeilingScaffoldTopElev(hold.get(), ruleContext);
    const double bottom = TQTKOverHighBottomElevCalculator::GetHungCeilingScaffoldBottomElev(hold.get(), ruleContext);
    const int condition = FieldValueInteger(GetSettingRow(ruleContext, "QTKHungCeilingFinishCalcSettings"),
                                            "HungCeilingScaffoldCalcCondition", 0);
    // With the bottom at 2400, a top of 6000 gives exactly 3600 and no scaffold, while 6100 gives
    // 3700 and the whole polygon area. Being a negated greater-than, the test also gives 0 when a
    // height is not a number.
    if (condition == 0 || !(top - bottom > CScaffoldHeight + CLengthTol))
        return 0.0;
    // No original rule ran for this ceiling: nothing measured to scaffold.
    const TVRMMultiPolygon2d* original = edo.GetOriginalPolygon();
    return original ? original->Area() : 0.0;
}

double TQTKHungCeilingPerimeter::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                           const TableSourceRef& /*business*/, const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(subject != nullptr);
    Ref<IQTKCalculatorEDO> hold;
    return CeilingEdo(subject.get(), hold).GetPerimeterCalc()->GetAllLength();
}

// The two base classes whose hooks default to no polygon kind and no deduction are left out, as
// they would give 0. A new concrete rule needs its own line here.
void RegisterHungCeilingRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKHungCeilingOriginalAreaDeuductedMainWall);
    QTK_REGISTER(registry, TQTKHungCeilingOriginalAxisArea);
    QTK_REGISTER(registry, TQTKHungCeilingOriginalMiddleArea);
    QTK_REGISTER(registry, TQTKHungCeilingOriginalRoomArea);
    QTK_REGISTER(registry, TQTKHungCeilingAddPartitionWallArea);
    QTK_REGISTER(registry, TQTKHungCeilingAddThicknessNarrowThanOneTwoZeroPartitionWallArea);
    QTK_REGISTER(registry, TQTKHungCeilingAreaDeductSingleColumn);
    QTK_REGISTER(registry, TQTKHungCeilingAreaDeductLargerThanPointThreeSingleColumn);
    QTK_REGISTER(registry, TQTKHungCeilingAreaDeductOutWallColumnOrPier);
    QTK_REGISTER(registry, TQTKHungCeilingAreaDeductLargeThanPointThreeOutWallColumnOrPier);
    QTK_REGISTER(registry, TQTKHungCeilingAreaDeductBeam);
    QTK_REGISTER(registry, TQTKHungCeilingScaffodArea);
    QTK_REGISTER(registry, TQTKHungCeilingPerimeter);
}
