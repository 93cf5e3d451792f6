/*
 * Takes neighbours, walls and openings off a column's side formwork, at normal height and above
 * the critical height, and handles the extra formwork of a tie column's toothing. The general
 * deductions ask ShellOf for a target, which is either a regular or an over-height shell, and
 * subtract from it in place, so a later rule sees what earlier ones left. Openings take a path of
 * their own that depends on the material of their host. The rules that give area back measure on a
 * fresh side shell and return a negative deduction, which leaves the column's shared shells
 * untouched.
 */
#include "Calculator/Strategies/ColumnStrategies/QTKColumnFormBoardAreaCalculator.h"

#include <memory>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonOpening.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKColumnCalcCommon.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Common/QTKOverhighExprHandler.h"
#include "Calculator/Strategies/ColumnStrategies/QTKColumnOverHighStores.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

constexpr int CWallType = 0;
constexpr int CInsulatingWallType = 1;
constexpr int CStripFDType = 51;
// Shared by the touching test for openings and the level cuts through the over-height layers.
constexpr double CCutTol = 1.0123456789e-5;
// Position of two solids that only touch.
constexpr int CTouching = 2;

bool IsOpeningType(int typeId)
{
    // Both ends count: 4 and 9 are openings, 3 and 10 are not.
    return typeId >= 4 && typeId <= 9;
}

int KindsOf(bool bothKinds)
{
    // A neighbour that takes precedence removes both superposition kinds; any other removes only
    // the contact kind.
    return bothKinds ? CVRMSuperpositionBoth : CVRMSuperpositionContact;
}

bool IsConcreteRecord(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj && IsConcreteElement(drawObj);
}

// A missing draw object, missing values, an absent property and a null one all give an empty text,
// so callers need no checks of their own.
std::string MaterialText(const IQTKElementDrawObj* drawObj)
{
    const IPropValues* values = drawObj ? drawObj->GetPropValues() : nullptr;
    return values && values->HasProp("Material") && !values->IsPropNull("Material") ? values->GetPropString("Material")
                                                                                    : std::string();
}

// The opening's solid (or its part inside its concrete host) off Calc.
template <class TCalc>
double SubtractOpening(TCalc& calc, IRDXRecord* column, IRDXRecord* opening)
{
    const Ref<IQTKPolyhedron3dIntf> solid = GetOriginalSolidHolder(opening);
    if (!solid)
        return 0.0;
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(opening);
    IRDXRecord* host = drawObj ? drawObj->GetParentRecord() : nullptr;
    // An opening without a host, or in a host that is not concrete, is subtracted whole and only
    // with the flush kind. The paths below are for concrete hosts and use both kinds.
    if (!host || !IsConcreteRecord(host))
        return calc.Subtract(*solid->GetPolyhedron(), opening, CVRMSuperpositionFlush);
    const Ref<IQTKPolyhedron3dIntf> columnSolid = GetOriginalSolidHolder(column);
    const Ref<IQTKPolyhedron3dIntf> hostSolid = GetOriginalSolidHolder(host);
    // The opening is trimmed to its host only where it merely touches the column. If the two
    // solids overlap or lie apart, or if one of the holders is missing, the whole opening is
    // subtracted.
    if (columnSolid && hostSolid &&
        Position(*columnSolid->GetPolyhedron(), *solid->GetPolyhedron(), CCutTol) == CTouching) {
        // Only the opening's part inside the wall meets the column.
        auto part = solid->GetPolyhedron()->Clone();
        // The intersection overwrites its first operand, hence the clone: the opening's own solid
        // has to stay whole for other rules.
        TVRMNewPolyBooleanOperator::BooleanOperate(*part, *hostSolid->GetPolyhedron(), CVRMBoolIntersect);
        return calc.Subtract(*part, opening, CVRMSuperpositionBoth);
    }
    return calc.Subtract(*solid->GetPolyhedron(), opening, CVRMSuperpositionBoth);
}

// The rule rows that measure an opening in a masonry host over the
// toothing's full width: internal quantity and rule id of a wall, an
// insulating wall and (where it counts) a strip foundation.
struct TQTKGiveBackRows {
    int wallQty, wallRule;
    int insulatingQty, insulatingRule;
    // The -1 defaults mean that strip foundations have no row to look up.
    int stripQty = -1, stripRule = -1;
};
constexpr TQTKGiveBackRows CSideGiveBack{1002, 1768, 1003, 1770, 1006, 1778};
// Leaves out the strip foundation pair, so above the critical height an opening in a strip
// foundation is not given back.
constexpr TQTKGiveBackRows COverHighGiveBack{1049, 1874, 1050, 1876};

// The host's rule row measures an opening in it over the toothing's full width.
bool HostRuleGivesBackOpening(IRDXRecord* host, int hostType, const TableSourceRef& ruleContext,
                              const TQTKGiveBackRows& ids)
{
    // Looks at the first row alone. A row without a rule id reads as -1, which equals none of the
    // rule ids in the two tables above.
    const auto firstRuleIs = [&ruleContext](int qtyId, int ruleId) {
        const ViewRef rows = GetInternalQtyRuleRows(ruleContext, qtyId);
        return rows && rows->GetRowCount() > 0 && FieldValueInteger(rows->GetRow(0), "CalcRuleID", -1) == ruleId;
    };
    switch (hostType) {
        case CWallType: {
            const ViewRef rows = GetInternalQtyRuleRows(ruleContext, ids.wallQty);
            const int count = rows ? rows->GetRowCount() : 0;
            // A single row decides by its rule id alone, whatever its match expression says about
            // material.
            if (count == 1)
                return FieldValueInteger(rows->GetRow(0), "CalcRuleID", -1) == ids.wallRule;
            const std::string material = MaterialText(GetRecordDrawObj(host));
            // With several rows, one row must both mention the host's material and carry the
            // wanted rule id. For quantity 1002, a row that names the material under another rule
            // does not end the search; a later one that names it with rule 1768 still gives true.
            for (int i = 0; i < count; ++i) {
                IRDXRecord* row = rows->GetRow(i);
                // Among several rows, one without a match expression cannot be tied to a material
                // and is passed over.
                if (!FieldExist(row, "ObjectMatchExpr") || row->IsNull("ObjectMatchExpr"))
                    continue;
                if (row->GetAsString("ObjectMatchExpr").find(material) != std::string::npos &&
                    FieldValueInteger(row, "CalcRuleID", -1) == ids.wallRule)
                    return true;
            }
            return false;
        }
        case CInsulatingWallType:
            return firstRuleIs(ids.insulatingQty, ids.insulatingRule);
        case CStripFDType:
            // The sign test comes first so that the -1 placeholder is not used as a quantity id.
            return ids.stripQty >= 0 && firstRuleIs(ids.stripQty, ids.stripRule);
        default:
            return false;
    }
}

// The host record of an opening (its draw object's parent), nil without one.
IRDXRecord* HostOf(IRDXRecord* opening)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(opening);
    return drawObj ? drawObj->GetParentRecord() : nullptr;
}

TVRMPlane3d LevelCut(double z)
{
    // The normal points down, and the layer loop relies on this: Cut then returns the part above z
    // and leaves the part below in its output argument. Turning the normal round would swap the
    // two.
    return TVRMPlane3d(TVRMVector3d(0, 0, -1), TVRMPoint3d(0, 0, z), 0);
}

}  // namespace

// Works on the column object's own calculators, chosen by the flag, so the flag must agree with
// the kind of target the caller holds. Without the chosen calculator nothing is removed and the
// result is 0.
double DeductOpeningFromColumnShell(IRDXRecord* column, IRDXRecord* opening, bool overHigh, const TableSourceRef&)
{
    const Ref<IQTKColumnCalculatorEDO> edo = GetColumnEdo(column);
    if (overHigh) {
        const std::shared_ptr<TVRMOverhighShellCalc3d> calc = edo->GetOverhighFormboardCalc();
        return calc ? SubtractOpening(*calc, column, opening) : 0.0;
    }
    const std::shared_ptr<TQTKShellCalc3d> calc = edo->GetSideFaceShellCalc();
    return calc ? SubtractOpening(*calc, column, opening) : 0.0;
}

// Takes both tables because the first call for a column may have to build the formwork.
TQTKShellTarget GetOrBuildColumnOverHighFormboard(const RecordRef& subject, const TableSourceRef& business,
                                                  const TableSourceRef& ruleContext)
{
    return TQTKShellTarget(GetOrBuildOverhighFormboard<TQTKColumnOverHighStoreBuilder>(subject, business, ruleContext));
}

// The regular target is the column's side shell. The Calculate methods below still test for an
// over-height shell because an override can supply one.
TQTKShellTarget TQTKColumnFormBoardRule::ShellOf(const RecordRef& subject, const TableSourceRef&,
                                                 const TableSourceRef&) const
{
    // The column object keeps its shell while the rule holds the object.
    return TQTKShellTarget(GetColumnEdo(subject.get())->GetSideFaceShellCalc().get());
}

// ---------------------------------------------------------------------------

bool TQTKColumnFormBoardAreaDeductByFact::NeighbourTakesPrecedence(IRDXRecord* column, IRDXRecord* object,
                                                                   const TableSourceRef& ruleContext) const
{
    // A negative result means that the object outranks the column. Equal priority gives 0, which
    // is not precedence, so such a neighbour removes only the contact kind.
    return CompareFormboardPriority(column, object, ruleContext) < 0;
}

bool TQTKColumnFormBoardDeductIrregularWall::NeighbourTakesPrecedence(IRDXRecord* column, IRDXRecord* object,
                                                                      const TableSourceRef& ruleContext) const
{
    // A column covered by walls yields whatever the priorities say; otherwise the ordinary
    // comparison decides. The cover test takes the wall first and the column second, the reverse
    // of the comparison.
    return IsCoveredByWalls(object, column) ||
           TQTKColumnFormBoardAreaDeductByFact::NeighbourTakesPrecedence(column, object, ruleContext);
}

double TQTKColumnFormBoardAreaDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                      const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    const TQTKShellTarget shell = ShellOf(subject, business, ruleContext);
    if (!shell)
        return 0.0;
    const int typeId = GetRecordElementTypeID(object.get());
    // Openings branch off before the priority comparison, since their superposition kind depends
    // on their host and not on precedence.
    if (IsOpeningType(typeId))
        return DeductOpeningFromColumnShell(subject.get(), object.get(), shell.Overhigh() != nullptr, ruleContext);
    const bool both = NeighbourTakesPrecedence(subject.get(), object.get(), ruleContext);
    // A concrete wall goes through the target's own wall subtraction. Walls of other materials
    // fall through and are subtracted as their original solid, like any other neighbour.
    if (typeId == CWallType && IsConcreteRecord(object.get()))
        return shell.SubtractWall(object.get(), both);
    const Ref<IQTKPolyhedron3dIntf> solid = GetOriginalSolidHolder(object.get());
    return solid ? shell.Subtract(solid->GetPolyhedron(), object.get(), KindsOf(both)) : 0.0;
}

// ---------------------------------------------------------------------------

double TQTKRectangleColumnFormBoardDeductByWidenedWall::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                  const TableSourceRef& business,
                                                                  const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    // Tested first, so that a rule with no widening to apply does not fetch a shell or build a
    // band.
    const std::optional<TQTKWallWidening> widening = Widening();
    if (!widening)
        return 0.0;
    const TQTKShellTarget shell = ShellOf(subject, business, ruleContext);
    if (!shell)
        return 0.0;
    // The band built from the wall is subtracted in place of the wall's original solid. Priority
    // is still compared on the wall's own record, and if no band can be built the deduction is 0.
    const std::unique_ptr<TVRMPolyhedron3d> band = BuildWidenedWall(object.get(), *widening);
    const bool both = CompareFormboardPriority(subject.get(), object.get(), ruleContext) < 0;
    return band ? shell.Subtract(band.get(), object.get(), KindsOf(both)) : 0.0;
}

// Gives everything still left of the column's shell to the wall being handled, so the order of the
// walls matters. With 12.5 left, the first wall returns 12.5 and empties the shell, and the next
// one finds nothing. Deductions meant to act on the shell have to run before this rule.
double TQTKRectangleColumnTemplateAreaGiveNearWall::Calculate(const RecordRef& subject, const RecordRef& object,
                                                              const TableSourceRef& business,
                                                              const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    const TQTKShellTarget target = ShellOf(subject, business, ruleContext);
    if (TVRMOverhighShellCalc3d* overhigh = target.Overhigh())
        return TakeOverhighRemainder(subject.get(), ruleContext, *overhigh);
    TQTKShellCalc3d* shell = target.Regular();
    if (!shell)
        return 0.0;
    // Read before the shell is cleared, as it is both the result and the figure passed to the
    // expression.
    const double area = shell->GetArea();
    // The expression is written from the shell's geometry, so this too has to happen before
    // clearing. It is skipped in detail mode and when the calculator holds no shell.
    if (!GIsDetailMode && shell->GetShell()) {
        std::string text;
        GShellExprParser(subject.get(), object.get(), *shell->GetShell(), text, 0, shell->GetIsArc(), area, true, 0,
                         shell->GetFactor());
        AddExprText(subject.get(), text);
    }
    // Nothing is left for a later wall.
    shell->Clear();
    return area;
}

// ---------------------------------------------------------------------------

void TQTKTieColumnFormBoardAreaAddHalfIndenting::WriteExpr(IRDXRecord* subject, IRDXRecord* object,
                                                           IQTKTieColumnCalculatorEDO&, double area) const
{
    // Records the area as one finished item with a weight of 1.0, without describing the shell it
    // came from.
    AddItemExprDetail(subject, object, area, 1.0);
}

void TQTKTieColumnFormBoardAreaAddIndenting::WriteExpr(IRDXRecord* subject, IRDXRecord* object,
                                                       IQTKTieColumnCalculatorEDO& column, double area) const
{
    const std::shared_ptr<TQTKShellCalc3d> calc = column.GetIndentingSideShellCalc(LengthFactor());
    if (!calc || !calc->GetShell())
        return;
    std::string text;
    GShellExprParser(subject, object, *calc->GetShell(), text, 0, calc->GetIsArc(), area, true, 0, 1.0);
}

double TQTKTieColumnFormBoardAreaAddHalfIndenting::Amount(IQTKTieColumnCalculatorEDO& column) const
{
    return GetIndentingSideArea(column, LengthFactor());
}

// Takes an opening off the sides of the tie column's toothing and not off its plain side shell. It
// applies only where the opening ends in the column; an opening elsewhere, an empty toothing or a
// missing solid gives 0.
double TQTKTieColumnFormBoardAreaDeductHole::Calculate(const RecordRef& subject, const RecordRef& object,
                                                       const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    if (!IsOpeningEndInElement(subject.get(), object.get()))
        return 0.0;
    const Ref<IQTKTieColumnCalculatorEDO> column = GetTieColumnEdo(subject.get());
    // The toothing solid is made on demand, so it must be built before the pointer below is read.
    if (!column->GetIndentingPolyhedron())
        column->BuildIndentingPolyhedron();
    const TVRMPolyhedron3d* indenting = column->GetIndentingPolyhedron();
    const Ref<IQTKPolyhedron3dIntf> solid = GetOriginalSolidHolder(object.get());
    if (!indenting || !indenting->HasFaces() || !solid)
        return 0.0;
    // The sides of the whole toothing, whatever factor its shell was made with.
    const std::shared_ptr<TQTKShellCalc3d> calc = column->GetIndentingSideShellCalc(1.0);
    if (!calc)
        return 0.0;
    const double removed = calc->Subtract(*solid->GetPolyhedron(), object.get(), CVRMSuperpositionBoth);
    // The shell handed back may carry another factor than the 1.0 asked for, for example 0.5 from
    // an earlier half-toothing rule. The removed area is therefore converted from the shell's
    // actual factor to 1.0.
    return RescaleByFactor(removed, calc->GetFactor(), 1.0);
}

// Splits by the host's material. An opening in concrete is deducted like an ordinary hole, while
// one in another host is given back as a negative deduction, provided the host's own rule row
// measures it over the full toothing width. An opening without a host gives 0.
double TQTKTieColumnFormBoardAreaDeductHoleAllIndentingWidth::Calculate(const RecordRef& subject,
                                                                        const RecordRef& object,
                                                                        const TableSourceRef& business,
                                                                        const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    IRDXRecord* host = HostOf(object.get());
    if (!host)
        return 0.0;
    const IQTKElementDrawObj* hostObj = GetRecordDrawObj(host);
    const int hostType = GetRecordElementTypeID(host);
    bool concrete = false;
    if (hostType == CWallType)
        concrete = IsConcreteMaterialText(MaterialText(hostObj));
    else if (hostType == CStripFDType && hostObj && hostObj->GetChildCount() > 0)
        concrete = IsConcreteMaterialText(MaterialText(hostObj->GetChild(0)));
    if (concrete)
        return TQTKTieColumnFormBoardAreaDeductHole::Calculate(subject, object, business, ruleContext);
    if (!HostRuleGivesBackOpening(host, hostType, ruleContext, CSideGiveBack))
        return 0.0;
    // On a shell of its own: the column's side shell stays as it is.
    const Ref<IQTKColumnCalculatorEDO> column = GetColumnEdo(subject.get());
    const Ref<IQTKPolyhedron3dIntf> solid = GetOriginalSolidHolder(object.get());
    if (!solid)
        return 0.0;
    TQTKShellCalc3d sides(column->CreateSideFaceShell(), RecordRef(), 1.0);
    // The minus sign turns the measured area into an addition: 1.2 of column side inside the
    // opening returns -1.2, which lowers the total deducted by that much.
    return -sides.Subtract(*solid->GetPolyhedron(), object.get(), CVRMSuperpositionBoth, nullptr, false, false);
}

// ---------------------------------------------------------------------------

double TQTKColumnOverHeightOrginalFormBoardArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                           const TableSourceRef& business,
                                                           const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(ruleContext);
    // The target is a temporary that lasts until the end of this statement, which is long enough
    // for the bare pointer taken from it.
    return ReadOverhighOriginal(subject.get(), ruleContext,
                                GetOrBuildColumnOverHighFormboard(subject, business, ruleContext).Overhigh());
}

bool TQTKColumnOverHeightFormBoardDeductIrregularWall::NeighbourTakesPrecedence(IRDXRecord* column, IRDXRecord* object,
                                                                                const TableSourceRef& ruleContext) const
{
    // Stricter than the normal-height rule: being covered by walls counts only when the wall is
    // concrete. Other walls are judged by priority alone.
    return (IsConcreteRecord(object) && IsCoveredByWalls(object, column)) ||
           TQTKColumnFormBoardAreaDeductByFact::NeighbourTakesPrecedence(column, object, ruleContext);
}

double TQTKTieColumnOverHeightFormBoardAddHalfIndentingWidthArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                                            const TableSourceRef& business,
                                                                            const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    const Ref<IQTKTieColumnCalculatorEDO> column = GetTieColumnEdo(subject.get());
    // Read once and used for both building and reading, so the stored toothing formwork is
    // interpreted at the ratio this rule asked for.
    const double ratio = IndentRatio();
    return ReadToothingOverHigh(
        subject.get(), ruleContext, ratio,
        GetOrBuildToothingOverHighFormboard(*column, subject, business, ruleContext, ratio).get());
}

double TQTKTieColumnOverHeightFormBoardDeductHole::Calculate(const RecordRef& subject, const RecordRef& object,
                                                             const TableSourceRef& business,
                                                             const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    if (!IsOpeningEndInElement(subject.get(), object.get()))
        return 0.0;
    // The column must already have over-height formwork. This rule does not build it, so it
    // deducts nothing if it runs before the rules that do.
    if (!BuiltOverhighShellTarget(subject))
        return 0.0;
    // The opening's wall must face the column with at least one of its sides.
    IRDXRecord* host = HostOf(object.get());
    // Besides ending in the column, the opening needs a host with at least one side line meeting
    // it; a count of 0 rules it out.
    if (!host || CountSideLinesMeetingLine(subject.get(), host) == 0)
        return 0.0;
    const Ref<IQTKTieColumnCalculatorEDO> column = GetTieColumnEdo(subject.get());
    const Ref<IQTKPolyhedron3dIntf> solid = GetOriginalSolidHolder(object.get());
    // The sides of the whole toothing, whatever ratio its formwork was made with.
    const std::shared_ptr<TVRMOverhighShellCalc3d> calc =
        solid ? GetOrBuildToothingOverHighFormboard(*column, subject, business, ruleContext, 1.0) : nullptr;
    if (!calc)
        return 0.0;
    const double removed = calc->Subtract(*solid->GetPolyhedron(), object.get(), CVRMSuperpositionBoth);
    // Formwork stored earlier may have been made at another ratio, so the removed area is
    // converted to the full toothing before it is returned.
    return ReadAtIndentRatio(removed, calc.get(), 1.0);
}

// The over-height counterpart of the full-width rule. A concrete wall leads to the ordinary hole
// deduction; another host must have a matching rule row, and the column's sides inside the opening
// are then weighted layer by layer and returned as a negative amount.
double TQTKTieColumnOverHeightFormBoardDeductHoleAllToothWidth::Calculate(const RecordRef& subject,
                                                                          const RecordRef& object,
                                                                          const TableSourceRef& business,
                                                                          const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    if (!BuiltOverhighShellTarget(subject))
        return 0.0;
    IRDXRecord* host = HostOf(object.get());
    if (!host)
        return 0.0;
    const int hostType = GetRecordElementTypeID(host);
    if (hostType == CWallType && IsConcreteMaterialText(MaterialText(GetRecordDrawObj(host))))
        return TQTKTieColumnOverHeightFormBoardDeductHole::Calculate(subject, object, business, ruleContext);
    if (!HostRuleGivesBackOpening(host, hostType, ruleContext, COverHighGiveBack))
        return 0.0;
    const Ref<IQTKPolyhedron3dIntf> solid = GetOriginalSolidHolder(object.get());
    if (!solid)
        return 0.0;
    // The column's sides inside the opening, on a shell of its own, counted
    // layer by layer from the top at each layer's weight.
    std::unique_ptr<TVRMPolyhedronShell3d> sides = GetColumnEdo(subject.get())->CreateSideFaceShell();
    // Reduces the fresh shell to the side faces inside the opening, flush ones included. It is
    // changed in place, which is harmless because the column keeps no link to this shell.
    TVRMNewPolyBooleanOperator::BooleanOperate(*sides, *solid->GetPolyhedron(), CVRMBoolIntersect,
                                               CVRMSuperpositionFlush);
    TQTkColumnOverHeightCalcBuilder builder(subject, business, ruleContext);
    const std::vector<TQTKOverHighLayer> layers = builder.GetLayers();
    double given = 0.0;
    // Runs backwards from the top layer because each cut passes on only what lies below. With 0.5
    // of side above the upper layer's bottom at weight 2 and 0.3 in the next at weight 1, the sum
    // is 0.5 * 2 + 0.3 * 1 = 1.3 and the result is -1.3. Whatever remains under the lowest layer
    // is not counted.
    for (auto layer = layers.rbegin(); layer != layers.rend() && sides; ++layer) {
        std::unique_ptr<TVRMPolyhedronShell3d> below;
        const std::unique_ptr<TVRMPolyhedronShell3d> above = sides->Cut(LevelCut(layer->bottom), below, CCutTol);
        const double area = above ? above->GetArea() : 0.0;
        // Each layer is listed with its area negated, so the written items add up to the negative
        // value returned at the end.
        if (IsExprMode(subject.get()))
            TQTKOverhighExprHandler::AddOverhighValueItem(subject.get(), -area, layer->weight);
        given += area * layer->weight;
        // Must come last in the pass: the lower part becomes the shell for the next layer, and an
        // empty one ends the loop.
        sides = std::move(below);
    }
    return -given;
}

// ---------------------------------------------------------------------------

void RegisterColumnFormBoardAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKColumnFormBoardAreaDeductByFact);
    QTK_REGISTER(registry, TQTKRectanglColumnFormBoarAreaDeductLackOneAndHalfWallThickness);
    QTK_REGISTER(registry, TQTKRectangleColumnFormBoardAreaDeductLackSettledLenth);
    QTK_REGISTER(registry, TQTKRectangleColumnFormBoardAreaDeductLackOneThickness);
    QTK_REGISTER(registry, TQTKRectangleColumnTemplateAreaGiveNearWall);
    QTK_REGISTER(registry, TQTKColumnOverHeightOrginalFormBoardArea);
    QTK_REGISTER(registry, TQTKColumnOverHeightFormBoardAreaDeductByFact);
    QTK_REGISTER(registry, TQTKRectanglColumnOverHeightFormBoarAreaDeductLackOneAndHalfWallThickness);
    QTK_REGISTER(registry, TVRMRectangleColumnOverHeightFormBoardAreaDeductLackSettledLenth);
    QTK_REGISTER(registry, TVRMRectangleColumnOverHeightFormBoardAreaDeductLackOneThickness);
    QTK_REGISTER(registry, TVRMRectangleColumnOverHeightFormBoardAreaDeductNearWall);
    QTK_REGISTER(registry, TQTKTieColumnFormBoardAreaAddHalfIndenting);
    QTK_REGISTER(registry, TQTKTieColumnFormBoardAreaAddIndenting);
    QTK_REGISTER(registry, TQTKTieColumnFormBoardAreaDeductHole);
    QTK_REGISTER(registry, TQTKTieColumnFormBoardAreaDeductHoleAllIndentingWidth);
    QTK_REGISTER(registry, TQTKTieColumnOverHeightFormBoardAddHalfIndentingWidthArea);
    QTK_REGISTER(registry, TQTKTieColumnOverHeightFormBoardAddAllIndentingWidthArea);
    QTK_REGISTER(registry, TQTKTieColumnOverHeightFormBoardDeductHole);
    QTK_REGISTER(registry, TQTKTieColumnOverHeightFormBoardDeductHoleAllToothWidth);
    QTK_REGISTER(registry, TQTKColumnFormBoardDeductIrregularWall);
    QTK_REGISTER(registry, TQTKColumnOverHeightFormBoardDeductIrregularWall);
}
