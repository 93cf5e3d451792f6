/*
 * Measures ribbon windows largely through width and height calculators reached from the ribbon's
 * calculation object. The deduct rules hand a covering element to a width calculator and the width
 * rules read the length it has left, so a width depends on which deductions ran before it. The
 * base classes hold the Calculate bodies, and their subclasses choose the line, the end or the
 * share through small virtual answers. Drawn heights and filling sizes bypass the calculators and
 * come from the line shape and the properties.
 */
#include "Calculator/Strategies/HoleStrategies/QTKRibbonWinCalculator.h"

#include <memory>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKRibbonCalcEDOIntf.h"
#include "Calculator/Common/QTKRibbonUtils.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/RDX/RDXDataUtils.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"

namespace {

// The result may be null, and the callers test it before use.
Ref<IQTKRibbonOpeningCalcEDO> RibbonOf(IRDXRecord* record)
{
    return record ? RefCast<IQTKRibbonOpeningCalcEDO>(GetCalcEDO(record, true)) : nullptr;
}

// Width and deduct rules both choose their calculator here, so rules with the same WidthLine
// answer work on the same line of the ribbon. Middle is served by the default branch.
Ref<IQTKRibbonWidthCalculator> WidthCalculatorOf(IQTKRibbonOpeningCalcEDO& ribbon, TQTKRibbonWidthLine line)
{
    switch (line) {
        case TQTKRibbonWidthLine::Bottom:
            return ribbon.GetBottomWidthCalculator();
        case TQTKRibbonWidthLine::Top:
            return ribbon.GetTopWidthCalculator();
        default:
            return ribbon.GetWidthCalculator();
    }
}

Ref<IQTKRibbonWidthCalculator> WidthCalculatorOf(IRDXRecord* record, TQTKRibbonWidthLine line)
{
    const Ref<IQTKRibbonOpeningCalcEDO> ribbon = RibbonOf(record);
    return ribbon ? WidthCalculatorOf(*ribbon, line) : nullptr;
}

// Nil without an element; an element without a line shape fails, naming it.
const IQTKLineShape* LineShapeOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    if (!drawObj)
        return nullptr;
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    if (!shape)
        RaiseShapeLacking(drawObj, "line shape");
    return shape;
}

// An element that is missing or lacks the property gives 0 rather than failing the item.
double PropOf(IRDXRecord* record, std::string_view name)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? EdoPropValueFloat(drawObj->GetPropValues(), name, 0.0) : 0.0;
}

// The reference is empty when there is no object or no master record behind "EDOPID"; the caller
// must check it.
RecordRef ParentOf(IRDXRecord* object)
{
    return RecordRef(object ? GetMasterRecord(object, "EDOPID") : nullptr);
}

}  // namespace

double TQTKRibbonWinCount::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                     const TableSourceRef&)
{
    const RecordRef root = GetRibbonRootRecord(subject.get());
    // Compares record IDs, not pointers, so the count does not rely on both references holding the
    // same object.
    return root && subject && root->GetID() == subject->GetID() ? 1.0 : 0.0;
}

double TQTKRibbonWinWidthRule::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                         const TableSourceRef&)
{
    const Ref<IQTKRibbonWidthCalculator> width = WidthCalculatorOf(subject.get(), WidthLine());
    // Reads what is left at this moment and takes nothing off itself; a subject without a
    // calculator gives 0.
    return width ? width->GetNullLength() : 0.0;
}

double TQTKRibbonWinDeductWidthRule::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                               const TableSourceRef&)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(object.get());
    const Ref<IQTKRibbonWidthCalculator> width = WidthCalculatorOf(subject.get(), WidthLine());
    // All three are needed before anything is deducted: the outline comes from the object's shape,
    // the calculator from the subject.
    if (!drawObj || !drawObj->GetShape() || !width)
        return 0.0;
    // Held in a local so that the raw pointer handed to DeductPolygon stays valid during the call.
    // It may be null and is passed on as it is.
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    return width->DeductPolygon(&drawObj->GetShape()->GetOutline(), solid.get(), object.get());
}

double TQTKRibbonWinDeductLineWidthBase::Calculate(const RecordRef& subject, const RecordRef& object,
                                                   const TableSourceRef&, const TableSourceRef&)
{
    // The base class answers false to HasWidthLine, so it deducts nothing until a subclass opts
    // in.
    if (!HasWidthLine() || !object)
        return 0.0;
    const RecordRef deducting = ByParent() ? ParentOf(object.get()) : object;
    if (!deducting)
        return 0.0;
    // Keeps the calculation object alive while the raw interface pointers line and info, taken
    // from it, are in use.
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(deducting, true);
    auto* line = Supports<IQTKLineEntBaseCalcEDO>(edo.get());
    auto* info = Supports<IQTKLineEdoInfo>(edo.get());
    // A point or face element standing where a line element is expected takes nothing.
    if (!line || !info)
        return 0.0;
    const Ref<IQTKRibbonWidthCalculator> width = WidthCalculatorOf(subject.get(), WidthLine());
    const TVRMMultiPolygon2d* planPolygon = line->GetPlanPolygon();
    if (!width || !planPolygon)
        return 0.0;
    // edo cannot be null here, because both interfaces were found on it.
    const IQTKShape* shape = edo->GetElementDrawObj()->GetShape();
    // Either branch yields a polygon owned here: the plan merged with the outline or, without a
    // shape, a copy of the plan alone. The calculator's own plan polygon is left unchanged.
    const std::unique_ptr<TVRMMultiPolygon2d> plan =
        shape ? TVRMIntersectFunc2d::MergePolygon(*planPolygon, shape->GetOutline()) : planPolygon->Clone();
    const Ref<IQTKPolyhedron3dIntf> solid = edo->GetRelationPolyhedronIntf();
    // In the by-parent case the plan, line info and solid come from the parent, while the record
    // passed along is still the original object. A missing solid goes in as null.
    return width->DeductElement(info, plan.get(), object.get(), solid ? solid->GetPolyhedron() : nullptr);
}

double TQTKRibbonWinHeightRule::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                          const TableSourceRef&)
{
    const IQTKLineShape* shape = LineShapeOf(subject.get());
    if (!shape)
        return 0.0;
    const double start = shape->GetStartPtTopElev() - shape->GetStartPtBottomElev();
    const double end = shape->GetEndPtTopElev() - shape->GetEndPtBottomElev();
    // Weights the two ends: heights of 1500 and 1300 give 1400 at share 0.5, 1500 at share 1 and
    // 1300 at share 0.
    return StartShare() * start + (1.0 - StartShare()) * end;
}

double TQTKRibbonWinEndHeightRule::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                             const TableSourceRef&)
{
    const Ref<IQTKRibbonOpeningCalcEDO> ribbon = RibbonOf(subject.get());
    const Ref<IQTKRibbonHeightCalculator> height = ribbon ? ribbon->GetHeightCalculator() : nullptr;
    if (!height)
        return 0.0;
    // These are the uncovered lengths kept by the height calculator, unlike
    // TQTKRibbonWinHeightRule, which takes elevations from the line shape and ignores coverings.
    return AtStart() ? height->GetFirstEndNullLength() : height->GetSecondEndNullLength();
}

double TQTKRibbonWinFillingHeight::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                             const TableSourceRef&)
{
    return PropOf(subject.get(), "FillingHeight");
}

double TQTKRibbonWinFillingWidth::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                            const TableSourceRef&)
{
    return PropOf(subject.get(), "FillingWidth");
}

// The shared bases, named ...Rule or ...Base, are not entered. The by-parent variants have entries
// of their own, since ByParent is fixed by the class and not by an argument.
void RegisterRibbonWinRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKRibbonWinCount);
    QTK_REGISTER(registry, TQTKRibbonWinOriginalWidth);
    QTK_REGISTER(registry, TQTKRibbonWinOriginalBottomWidth);
    QTK_REGISTER(registry, TQTKRibbonWinOriginalTopWidth);
    QTK_REGISTER(registry, TQTKRibbonWinDeductWidth);
    QTK_REGISTER(registry, TQTKRibbonWinDeductBottomWidth);
    QTK_REGISTER(registry, TQTKRibbonWinDeductTopWidth);
    QTK_REGISTER(registry, TQTKRibbonWinDeductLineWidth);
    QTK_REGISTER(registry, TQTKRibbonWinDeductComplexLineWidth);
    QTK_REGISTER(registry, TQTKRibbonWinDeductLineBottomWidth);
    QTK_REGISTER(registry, TQTKRibbonWinDeductComplexLineBottomWidth);
    QTK_REGISTER(registry, TQTKRibbonWinDeductLineTopWidth);
    QTK_REGISTER(registry, TQTKRibbonWinDeductComplexLineTopWidth);
    QTK_REGISTER(registry, TQTKRibbonWinOriginalStartPtHeight);
    QTK_REGISTER(registry, TQTKRibbonWinOriginalEndPtHeight);
    QTK_REGISTER(registry, TQTKRibbonWinOriginalHeight);
    QTK_REGISTER(registry, TQTKRibbonWinStartPtHeight);
    QTK_REGISTER(registry, TQTKRibbonWinEndPtHeight);
    QTK_REGISTER(registry, TQTKRibbonWinFillingHeight);
    QTK_REGISTER(registry, TQTKRibbonWinFillingWidth);
}
