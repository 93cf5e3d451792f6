/*
 * Computes the special quantities of a ceiling as strategy rules: beam faces, scaffold area,
 * over-height steps and perimeter. The rule bases do the work in Calculate and ask small virtual
 * methods which face kind, polygon or count is wanted; the registered classes differ mostly in
 * those answers. Both scaffold rules build a calculator on the stack, put the judge height
 * question to it first and measure or count only when it says yes. RegisterCeilingSpecialAreaRules
 * makes the concrete rules known to the registry.
 */
#include "Calculator/Strategies/FinishStrategies/QTKCeilingSpecialAreaCalculator.h"

#include <memory>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorExprFinish.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKRoomHorizonCalcEDOIntf.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Strategies/FinishStrategies/QTKCalcOutWallShell.h"
#include "Calculator/Strategies/FinishStrategies/QTKCeilingScaffoldCalculator.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

// The part of the sloped ceiling's top over the polygon (0 without one).
double CalcSlopedCeilingTopShellArea(IRDXRecord* subject, const TVRMMultiPolygon2d& polygon)
{
    // Both a missing solid and an empty clipping result count as an area of 0 rather than as a
    // failure.
    const auto solid = HoldOriginalSolid(subject);
    if (!solid)
        return 0.0;
    const auto shell = BuildClippedTopShell(subject, *solid, polygon);
    return shell ? shell->GetArea() : 0.0;
}

}  // namespace

double TQTKCeilingUnderSlabBeamFaceRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                                   const TableSourceRef& /*business*/,
                                                   const TableSourceRef& /*ruleContext*/)
{
    // The base answers no kinds, so a derived rule that forgets to override FaceKinds yields 0
    // instead of measuring something arbitrary.
    const std::optional<int> kinds = FaceKinds();
    if (!kinds)
        return 0.0;
    const TQTKHorizonEntAddBeamSide& beams = TQTKHorizonEntAddBeamSide::Beams();
    // The axis way returns its area directly and needs no shell list; the other way sweeps section
    // edges and fills one. Both get the same face kinds, so side and bottom rules differ only in
    // that value.
    if (ByAxis())
        return beams.CalcBeamFaceAreaByAxis(subject.get(), object.get(), 10, false, *kinds, false);
    TQTKHorizonEntAddBeamSide::TFaceArgs args;
    args.horizon = subject.get();
    args.beam = object.get();
    args.sides = 10;
    args.faceKinds = *kinds;
    TVRMShellCalcList shells;  // measured only, freed with the call
    return beams.CalcBeamFaceArea(args, shells);
}

double TQTKCeilingScaffoldAreaRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                              const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject != nullptr);
    QTK_ASSERT(ruleContext != nullptr);
    const std::optional<TQTKHorizonPolyKind> kind = PolyKind();
    if (!kind)
        return 0.0;
    IRDXRecord* ceiling = subject.get();
    // Lives until the end of the call because it owns the shell that the last branch measures and
    // then hands on for the expression.
    TQTKCeilingSacffoldAreaCalculator calc(ceiling, business, ruleContext);
    // Comes before any geometry is built, so a ceiling that needs no scaffold costs only the two
    // elevations and leaves no expression from this method.
    if (!calc.IsOverJudgeHeight())
        return 0.0;
    // Has to come before the plan polygon is built: a sloped ceiling is measured on its own shell
    // and uses the polygon kind only to decide whether main walls are deducted. The Room and
    // Middle rules therefore give the same area here.
    if (IsSlopedCeiling(ceiling)) {
        const auto shell = BuildHorizonShell(ceiling, *kind == TQTKHorizonPolyKind::DeductedMainWall, true);
        BuildCeilingShellAreaExpr(ceiling, shell.get());
        return shell->GetArea();
    }
    // The plan polygon as drawn by the walls alone: no partition-wall setting here.
    const auto polygon = BuildHorizonPolyOfKind(ceiling, *kind, TQTKHorizonPolyOptions{});
    // A second, separate slope test, on the face shape rather than the ceiling. Such a face is
    // measured along its slope, so its area is larger than that of the plan polygon it covers.
    if (IsSlopedFaceShape(&RequireFaceShape(GetRecordDrawObj(ceiling)))) {
        const double area = CalcSlopedCeilingTopShellArea(ceiling, *polygon);
        // There is no shell at hand in this branch, so the expression is written from the area
        // itself; this is also the only use of the object.
        AddItemExprDetail(ceiling, object.get(), area, 1.0, true);
        return area;
    }
    // Must run before GetShell is read on the next line, since this call is what builds the
    // calculator's shell.
    const double area = calc.CalcPolygonArea(*polygon);
    BuildCeilingShellAreaExpr(ceiling, calc.GetShell());
    return area;
}

double TQTKCeilingScaffoldOverHighCountRule::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                                       const TableSourceRef& business,
                                                       const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject != nullptr);
    QTK_ASSERT(ruleContext != nullptr);
    const std::optional<int> kind = CountKind();
    if (!kind)
        return 0.0;
    TQTKCeilingScaffoldOverHighAreaCalculator calc(subject.get(), business, ruleContext);
    // The judge height decides first, even where the count alone would not be 0. With a judge
    // height of 4500 and a calculation height of 3600, a scaffold of 4300 leaves 700, which is one
    // step of kind 4, yet the result is 0. The bottom elevation found by the test is reused for
    // the count.
    return calc.IsOverJudgeHeight() ? calc.GetOverHighCount(*kind) : 0.0;
}

double TQTKCeilingPerimeter::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                       const TableSourceRef& /*business*/, const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(subject != nullptr);
    // The perimeter is offered only by the room floor and ceiling interface, so the cast is
    // asserted before use; a subject of another kind is a caller's error, not a perimeter of 0.
    const auto edo = RefCast<IQTKRoomHorizonCalcEDO>(GetCalcEDO(subject, true));
    QTK_ASSERT_MSG(edo != nullptr, "a room floor or ceiling face");
    return edo->GetPerimeter();
}

void RegisterCeilingSpecialAreaRules(TStrategyRegistry& registry)
{
    // Only the concrete classes are listed. The three rule bases stay out, as their default
    // answers make them return 0; a new variant needs its own line here as well as its class.
    QTK_REGISTER(registry, TQTKCeilingUnderSlabBeamSideArea);
    QTK_REGISTER(registry, TQTKCeilingUnderSlabBeamBottomArea);
    QTK_REGISTER(registry, TQTKCeilingUnderSlabBeamSideAreaByAxis);
    QTK_REGISTER(registry, TQTKCeilingUnderSlabBeamBottomAreaByAxis);
    QTK_REGISTER(registry, TQTKCeilingScaffoldAreaMainWall);
    QTK_REGISTER(registry, TQTKCeilingScaffoldAreaRoomArea);
    QTK_REGISTER(registry, TQTKCeilingScaffoldAreaMiddleArea);
    QTK_REGISTER(registry, TQTKCeilingScaffoldOverHighAreaCountZero);
    QTK_REGISTER(registry, TQTKCeilingScaffoldOverHighAreaCountOne);
    QTK_REGISTER(registry, TQTKCeilingScaffoldOverHighAreaCountTwo);
    QTK_REGISTER(registry, TQTKCeilingScaffoldOverHighAreaCountThree);
    QTK_REGISTER(registry, TQTKCeilingScaffoldOverHighAreaCountFour);
    QTK_REGISTER(registry, TQTKCeilingPerimeter);
}
