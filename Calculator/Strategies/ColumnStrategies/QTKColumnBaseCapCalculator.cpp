/*
 * Holds the shared calculation behind the cap and base rules, with hooks that subclasses override
 * to choose the calculator and the conditions. An original rule asks for a volume calculator, then
 * for an area one, and returns its quantity, writing an expression where one is chosen. A
 * deduction tests precedence first, then finds its target and subtracts the neighbour's solid from
 * it. The perimeter rule stands apart and measures the plan projection of the element's solid
 * directly.
 */
#include "Calculator/Strategies/ColumnStrategies/QTKColumnBaseCapCalculator.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprColumnBaseCap.h"
#include "Calculator/Common/QTKColumnCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// How far a quantity must exceed 0 before an expression is written; 0.0005 is still returned, but
// without one. It serves volumes, areas and perimeters alike.
constexpr double CLengthTol = 0.0010123456789;
constexpr int CWallType = 0;

}  // namespace

// The getter is a member pointer, so one function serves each face or formwork calculator; the
// cast guards against elements that are not caps.
std::shared_ptr<TQTKShellCalc3d> CapShellCalc(IQTKCalculatorEDO& element, TQTKCapShellGetter get)
{
    auto* cap = FastCast<IQTKColumnCapCalculatorEDO>(&element);
    return cap ? (cap->*get)() : nullptr;
}

std::shared_ptr<TQTKShellCalc3d> BaseShellCalc(IQTKCalculatorEDO& element, TQTKBaseShellGetter get)
{
    auto* base = FastCast<IQTKColumnBaseCalculatorEDO>(&element);
    return base ? (base->*get)() : nullptr;
}

TQTKShellTarget CapShellOf(const RecordRef& subject, TQTKCapShellGetter get)
{
    // The target receives a plain pointer and the shared_ptr ends with the return statement, so
    // the element's object has to keep the calculator alive while the target is in use.
    const Ref<IQTKCalculatorEDO> element = GetCalcEDO(subject, true);
    return element ? TQTKShellTarget(CapShellCalc(*element, get).get()) : TQTKShellTarget();
}

TQTKShellTarget BaseShellOf(const RecordRef& subject, TQTKBaseShellGetter get)
{
    const Ref<IQTKCalculatorEDO> element = GetCalcEDO(subject, true);
    return element ? TQTKShellTarget(BaseShellCalc(*element, get).get()) : TQTKShellTarget();
}

// A null result here sends Calculate on to the area hook; a rule that overrides neither hook
// yields 0.
std::shared_ptr<TQTKSolidCalc3d> TQTKColumnBaseCapOriginalQty::SolidCalcOf(IQTKCalculatorEDO&) const
{
    return nullptr;
}

std::shared_ptr<TQTKShellCalc3d> TQTKColumnBaseCapOriginalQty::ShellCalcOf(IQTKCalculatorEDO&) const
{
    return nullptr;
}

double TQTKColumnBaseCapOriginalQty::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                               const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const Ref<IQTKCalculatorEDO> element = GetCalcEDO(subject, true);
    if (!element)
        return 0.0;
    IRDXRecord* record = subject.get();
    // A volume calculator settles the result: ShellCalcOf is then not asked, and an expression
    // other than Volume writes nothing.
    if (const std::shared_ptr<TQTKSolidCalc3d> volume = SolidCalcOf(*element)) {
        const double quantity = volume->GetVolume();
        if (GreaterThan(quantity, 0.0, CLengthTol) && Expr() == TQTKBaseCapExpr::Volume)
            TQTKColumnBaseCapExprHandler::BuildColumnBaseCapVolExpr(record, volume->GetSolid(), quantity);
        return quantity;
    }
    const std::shared_ptr<TQTKShellCalc3d> area = ShellCalcOf(*element);
    if (!area)
        return 0.0;
    const double quantity = area->GetArea();
    // The expression is skipped for a quantity at about 0, but the quantity is returned either
    // way.
    if (GreaterThan(quantity, 0.0, CLengthTol))
        switch (Expr()) {
            case TQTKBaseCapExpr::FormboardAndSoffit:
            case TQTKBaseCapExpr::Sides:
                // Both kinds share one builder; the flag is true only for FormboardAndSoffit,
                // which adds the length x width term.
                TQTKColumnBaseCapExprHandler::BuildColumnBaseCapFormboardAreaExpr(
                    record, Expr() == TQTKBaseCapExpr::FormboardAndSoffit, quantity);
                break;
            case TQTKBaseCapExpr::Face:
                TQTKColumnBaseCapExprHandler::BuildColumnBaseCapFaceAreaExpr(record, area->GetShell(), quantity);
                break;
            // None, and Volume on an area rule, leave the record without a new expression.
            default:
                break;
        }
    return quantity;
}

// ---------------------------------------------------------------------------

TQTKVolumeTarget TQTKColumnBaseCapDeductByFact::VolumeOf(const RecordRef&, const TableSourceRef&,
                                                         const TableSourceRef&) const
{
    // An empty target makes Calculate try ShellOf instead, so an area rule need not override this.
    return TQTKVolumeTarget();
}

TQTKShellTarget TQTKColumnBaseCapDeductByFact::ShellOf(const RecordRef&, const TableSourceRef&,
                                                       const TableSourceRef&) const
{
    return TQTKShellTarget();
}

bool TQTKColumnBaseCapDeductByFact::GivesWay(IRDXRecord*, IRDXRecord*) const
{
    return true;
}

int TQTKColumnBaseCapDeductByFact::Kinds(IRDXRecord*, IRDXRecord*, const TableSourceRef&) const
{
    return CVRMSuperpositionBoth;
}

// A negative comparison means the neighbour goes first: -1 gives both kinds, while 0 or 1 gives
// contact only, so a tie counts as contact.
int TQTKColumnBaseCapFormBoardDeductByFact::Kinds(IRDXRecord* subject, IRDXRecord* object,
                                                  const TableSourceRef& ruleContext) const
{
    return CompareFormboardPriority(subject, object, ruleContext) < 0 ? CVRMSuperpositionBoth
                                                                      : CVRMSuperpositionContact;
}

// Returns the amount taken off, and 0 when precedence, target or solid is missing. The hooks are
// called in a fixed order: GivesWay, VolumeOf, ShellOf, Kinds.
double TQTKColumnBaseCapDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    // Tested before any target is fetched, so a subject that keeps the overlap leaves its
    // calculator alone.
    if (!GivesWay(subject.get(), object.get()))
        return 0.0;
    const Ref<IQTKPolyhedron3dIntf> solid = GetOriginalSolidHolder(object.get());
    // A volume target ends the search here, even when the neighbour has no solid; the
    // superposition kinds apply to areas only.
    if (const TQTKVolumeTarget volume = VolumeOf(subject, business, ruleContext))
        return solid ? volume.Subtract(*solid->GetPolyhedron(), object.get()) : 0.0;
    const TQTKShellTarget shell = ShellOf(subject, business, ruleContext);
    if (!shell)
        return 0.0;
    const int kinds = Kinds(subject.get(), object.get(), ruleContext);
    // Decided before the solid is checked, so a concrete wall is handled even without an original
    // solid. A wall that is not concrete, or has no draw object, falls through to the general
    // subtraction.
    if (WallsByOwnSolid() && GetRecordElementTypeID(object.get()) == CWallType) {
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(object.get());
        if (drawObj && IsConcreteElement(drawObj))
            return shell.SubtractWall(object.get(), kinds == CVRMSuperpositionBoth);
    }
    return solid ? shell.Subtract(solid->GetPolyhedron(), object.get(), kinds) : 0.0;
}

// ---------------------------------------------------------------------------

double TQTKColumnBaseCapSectionPerimeterRule::Calculate(const RecordRef& subject, const RecordRef&,
                                                        const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const Ref<IQTKPolyhedron3dIntf> solid = GetOriginalSolidHolder(subject.get());
    if (!solid)
        return 0.0;
    // The perimeter comes from the projection of the original solid onto the XY plane, so what
    // deductions took off the calculators does not change it.
    const std::unique_ptr<TVRMMultiPolygon2d> plan = solid->GetPolyhedron()->GetProjectiveXYPoly();
    // A missing projection counts as 0 and so gets no expression.
    const double perimeter = plan ? plan->Perimeter() : 0.0;
    if (GreaterThan(perimeter, 0.0, CLengthTol))
        TQTKColumnBaseCapExprHandler::BuildColumnBaseCapPerimeterExpr(subject.get(), perimeter);
    return perimeter;
}
