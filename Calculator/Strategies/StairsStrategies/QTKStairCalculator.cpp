/*
 * Measures the plan area of a stair and the parts that stairwells and other solids take out of it.
 * The original area rule builds the plan, from the stair's own outline or from its components, and
 * stores it as a planar calculation on the stair's calculator. The deduction rule then cuts each
 * object's projection from that stored plan, so the original area should run first; otherwise the
 * deduction starts from the stair's own outline alone. The width rule is a gate in front of the
 * same deduction. The stairwell area rule stands apart and measures an element's own polygon.
 */
#include "Calculator/Strategies/StairsStrategies/QTKStairCalculator.h"

#include <cmath>
#include <memory>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonComposite.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Calculator/Common/QTKStairCalcEDOIntf.h"
#include "Calculator/Strategies/SlabStrategies/QTKSlabCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKPlanarCalc2d.h"
#include "Host/RDX/RDXIntf.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;

Ref<IQTKStairCalculator> StairOf(IRDXRecord* record)
{
    QTK_ASSERT(record != nullptr);
    return GetFamilyEDO<IQTKStairCalculator>(record, "stair");
}

// Returns a pointer into the shape, not a copy, so it is good only while the shape keeps that
// outline. Null means there is no drawing object or no shape.
const TVRMMultiPolygon2d* OutlineOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj && drawObj->GetShape() ? &drawObj->GetShape()->GetOutline() : nullptr;
}

bool HasCompositeField(IRDXRecord* record)
{
    const IRDXTable* table = record->GetTable();
    return table && table->FindField("CompositeEDOPID") != nullptr;
}

// Doors, windows, door-windows and ribbon windows and openings among a
// stair's components have no plan of their own in it.
bool IsOpeningType(int type)
{
    return type == 4 || type == 5 || type == 6 || type == 8 || type == 9;
}

// The plan of a stair: its outline, or the first piece of the union of its
// components when that is larger.
TVRMMultiPolygon2d StairPlan(IRDXRecord* stair)
{
    // A stair given only by a solid that shows no plan fails naming it.
    const IQTKShape* shape = GetMeasuredShape(stair);
    const TVRMMultiPolygon2d own = shape ? shape->GetOutline() : TVRMMultiPolygon2d();
    const ViewRef children = HasCompositeField(stair) ? GetCompositeChildRecords(stair) : ViewRef();
    if (!children || children->GetRowCount() == 0)
        return own;
    TVRMMultiPolygon2d plan;
    for (int i = 0; i < children->GetRowCount(); ++i) {
        IRDXRecord* child = children->GetRow(i);
        // Skipped components add nothing to the plan, so a stair made only of these falls back to
        // its own outline.
        if (IsVirtualWallRecord(child) || IsOpeningType(GetRecordElementTypeID(child)))
            continue;
        const TVRMMultiPolygon2d* childPlan = nullptr;
        // A line element supplies its own plan polygon; any other component uses its drawn
        // outline. This reference lasts to the end of the pass, which keeps the calculator alive
        // while childPlan points to its polygon.
        const Ref<IQTKLineEntBaseCalcEDO> line = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(child, true));
        if (line)
            childPlan = line->GetPlanPolygon();
        else
            childPlan = OutlineOf(child);
        if (!childPlan || childPlan->IsEmpty())
            continue;
        // The plan starts empty and grows with each component. A merge that returns null leaves it
        // as it was, without that component.
        if (std::unique_ptr<TVRMMultiPolygon2d> merged = TVRMIntersectFunc2d::MergePolygon(plan, *childPlan))
            plan = std::move(*merged);
    }
    // Every component skipped: the stair's own outline.
    if (plan.IsEmpty())
        return own;
    // Only the first piece competes with the outline. If the union has pieces of 6,000,000 and
    // 2,000,000 mm² and the outline has 5,000,000, the result is the 6,000,000 piece and not the
    // sum. On a tie the outline wins.
    TVRMMultiPolygon2d first;
    first.Add(plan.GetItems(0));
    return GreaterThan(first.Area(), own.Area(), CLengthTol) ? first : own;
}

// The stairwell of a parametric stair by the formula of its drawing.
double ParamStairwellArea(IQTKStairCalculator& stair)
{
    switch (stair.GetParamPolyInfoType()) {
        case 255:
            // Nothing is taken out until TJKD is greater than KTJ. With N1 9, TBKD 300, TJKD 200
            // and KTJ 100 the result is 9 * 300 * 200 = 540,000 mm²; with KTJ 200 it is 0.
            return stair.CalcParamExpression("IIF(TJKD<=KTJ,0,N1*TBKD*TJKD)", false);
        case 257:
        case 258:
            return stair.CalcParamExpression("IIF(TJKD<=KTJ,0,(PT2CD+N2*TB2KD)*TJKD)", false);
        default:
            // 259 to 262 have no stairwell; a drawing of another kind is not a
            // stair drawing this rule knows: nothing is taken out.
            return 0.0;
    }
}

}  // namespace

// Gives a width only for a single ring of four straight sides with at least one parallel pair.
// Anything else returns -1, which can't exceed a limit of zero or more.
double GetStairwellWidth(const TVRMMultiPolygon2d& outline)
{
    if (outline.GetCount() != 1 || outline.GetItems(0).GetCount() != 4)
        return -1.0;
    const TVRMPolygon2d& ring = outline.GetItems(0);
    TVRMPoint2d p[4];
    for (int k = 0; k < 4; ++k) {
        if (ring.GetVertex(k).IsArc())
            return -1.0;
        p[k] = ring.GetVertex(k).pt;
    }
    // The edges run head to tail round the ring, so 0 and 2 are opposite, as are 1 and 3.
    const TVRMVector2d e[4] = {p[1] - p[0], p[2] - p[1], p[3] - p[2], p[0] - p[3]};
    // The distance of q from the line through a along e.
    auto across = [](const TVRMPoint2d& q, const TVRMPoint2d& a, const TVRMVector2d& e) {
        const double len = e.Length();
        // The cross product is the area of a parallelogram on e, and dividing by its length leaves
        // the height. A zero-length edge gives 0 instead of a division by zero.
        return len > 0.0 ? std::abs(e.CrossProduct(q - a)) / len : 0.0;
    };
    // Takes the smaller of the gap between the sides and their mean length, so the starting corner
    // doesn't matter. A 300 by 2000 rectangle gives a gap of 300 and a mean of 2000, or the
    // reverse, and the width is 300 both ways.
    if (e[0].IsParallelTo(e[2], CLengthTol))
        return std::min(across(p[2], p[0], e[0]), (e[0].Length() + e[2].Length()) / 2);
    // Reached when the first pair isn't parallel, as in a trapezoid whose parallel sides are edges
    // 1 and 3.
    if (e[1].IsParallelTo(e[3], CLengthTol))
        return std::min(across(p[0], p[1], e[1]), (e[1].Length() + e[3].Length()) / 2);
    return -1.0;
}

double TQTKStairOriginalProjectiveArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                  const TableSourceRef&)
{
    const Ref<IQTKStairCalculator> stair = StairOf(subject.get());
    const TVRMMultiPolygon2d plan = StairPlan(subject.get());
    double area = plan.Area();
    // The whole plan is stored, before any parametric stairwell is taken off. That stairwell
    // lowers only the returned number: 10,000,000 less 540,000 gives 9,460,000 mm².
    stair->SetProjectiveAreaCalc(std::make_shared<TQTKPlanarCalc2d>(plan, subject, false));
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(subject.get());
    if (drawObj && drawObj->IsParametric())
        area -= ParamStairwellArea(*stair);
    return area;
}

double TQTKStairDeductProjectiveArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                                const TableSourceRef&, const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const Ref<IQTKStairCalculator> stair = StairOf(subject.get());
    std::shared_ptr<TQTKPlanarCalc2d> calc = stair->GetProjectiveAreaCalc();
    // With no stored plan, one is made from the outline and stored, so later deductions on this
    // stair work on the same calculation.
    if (!calc) {
        const IQTKShape* shape = GetMeasuredShape(subject.get());
        calc = std::make_shared<TQTKPlanarCalc2d>(shape ? shape->GetOutline() : TVRMMultiPolygon2d(), subject, false);
        stair->SetProjectiveAreaCalc(calc);
    }
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(object, true);
    const Ref<IQTKPolyhedron3dIntf> solid = edo ? edo->GetOriginalPolyhedronIntf() : nullptr;
    if (!solid || !solid->GetPolyhedron())
        return 0.0;
    // The object is cut out by the shadow of its solid on the XY plane, so its height plays no
    // part. Without a solid or a projection, nothing is deducted.
    const std::unique_ptr<TVRMMultiPolygon2d> plan = solid->GetPolyhedron()->GetProjectiveXYPoly();
    return plan ? calc->Sub(*plan, object.get(), true, true) : 0.0;
}

double TQTKStairwellArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                    const TableSourceRef&)
{
    // An element given only by a solid has no plan to measure: it fails naming the element.
    const auto* shape = FastCast<const IQTKFaceShape>(GetMeasuredShape(subject.get()));
    // Only a face shape carries the polygon measured below; other shapes count as 0.
    if (!shape)
        return 0.0;
    const double area = shape->GetPolygon().Area();
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    if (GIsDetailMode && container) {
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(subject, true);
        const Ref<IQTKPolyhedron3dIntf> solid = edo ? edo->GetOriginalPolyhedronIntf() : nullptr;
        TQTKCurrentQty qty = CurrentQtyOf(subject.get());
        // The detail gets a clone of the solid, or an empty one if there is none, so it owns its
        // geometry. The area goes in as m², while the rule returns mm².
        auto detail = std::make_unique<TQTKSolidDeductDetail>(
            subject, std::move(qty.code), std::move(qty.desc),
            solid && solid->GetPolyhedron() ? solid->GetPolyhedron()->Clone() : std::make_unique<TVRMPolyhedron3d>(),
            nullptr, MM2ToM2(area));
        detail->SetIsOriginalQty(true);
        container->Add(std::move(detail));
    }
    return area;
}

double TQTKStairDeductStairwellProjectiveAreaByWidth::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                const TableSourceRef& business,
                                                                const TableSourceRef& ruleContext)
{
    const std::optional<double> limit = GetStairwellWidthLimit();
    if (!limit || !object)
        return 0.0;
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(object.get());
    const auto* shape = drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
    const double width = shape ? GetStairwellWidth(shape->GetOutline()) : -1.0;
    // The width must be over the limit, not equal to it: with a limit of 500, a width of 500 gives
    // 0 and 600 goes on. An outline without a width carries -1 and stops here too.
    if (!GreaterThan(width, *limit, CLengthTol))
        return 0.0;
    // Naming the class runs that version directly; a plain Calculate call would come back to this
    // method.
    return TQTKStairDeductProjectiveArea::Calculate(subject, object, business, ruleContext);
}

// The deduction has five entries: the general one, the width rule and its three named sizes. A
// rule class without a line here isn't added by this function.
void RegisterStairRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKStairOriginalProjectiveArea);
    QTK_REGISTER(registry, TQTKStairDeductProjectiveArea);
    QTK_REGISTER(registry, TQTKStairwellArea);
    QTK_REGISTER(registry, TQTKStairDeductStairwellProjectiveAreaByWidth);
    QTK_REGISTER(registry, TQTKStairDeductStairwellProjectiveAreaBy200MM);
    QTK_REGISTER(registry, TQTKStairDeductStairwellProjectiveAreaBy300MM);
    QTK_REGISTER(registry, TQTKStairDeductStairwellProjectiveAreaBy500MM);
}
