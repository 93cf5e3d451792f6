/*
 * Works out how high a column's scaffold reaches and which constant term the column adds. A height
 * rule asks the settings whether the column needs a scaffold, takes a top elevation less a bottom
 * one, and stores the result on the column object. The rule that adds the constant term above a
 * height limit reads that stored value; while it is still -1, it first runs the height rule named
 * in the quantity's rule rows.
 */
#include "Calculator/Strategies/ColumnStrategies/QTKColumnScaffoldCalculator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKColumnCalcCommon.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Calculator/Common/QTKOverHighBottomElevCalculator.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
constexpr double CConstTerm = 3600.0;       // the constant term and the height it needs
constexpr double CTopReach = 500.0;         // a slab or beam this close to the top lowers it
constexpr double CHighColumnRise = 1200.0;  // condition 4
// The quantity whose rule row tells CalcScaffoldHeight which height rule to run.
constexpr int CScaffoldHeightQtyID = 893;

// The values of the setting read in IsColumnScaffoldNeeded, so the numbers have to stay as they
// are.
enum TScaffoldCondition { CNever = 0, CAlone = 1, CAlways = 2, CTieColumnOffOuterWall = 3, CHighColumn = 4 };

const IQTKPointShape& PointShapeOf(IRDXRecord* column)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(column);
    const auto* shape = drawObj ? FastCast<const IQTKPointShape>(drawObj->GetShape()) : nullptr;
    // Callers get a reference and make no null test, so RaiseShapeLacking must not return: the
    // next statement dereferences the shape.
    if (!shape)
        RaiseShapeLacking(drawObj, "point shape");
    return *shape;
}

// A tie column ("Type" 0) against an outer wall or insulating wall that
// overlaps it in elevation.
bool IsAgainstOuterWall(IRDXRecord* column)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(column, true);
    const int count = edo->GetRelatedCount();
    for (int i = 0; i < count; ++i) {
        const RecordRef related = edo->GetRelated(i);
        const int typeId = GetRecordElementTypeID(related.get());
        // The ids 0 and 1 are tested before the geometry. The column's own "Type" is not looked at
        // here; the caller has to do that first.
        if (typeId >= 0 && typeId < 2 && IsOuterWallRecord(related.get()) &&
            IsPointEntAndLineEntInt(column, related.get(), false, false))
            return true;
    }
    return false;
}

// The top lowered by the related elements of the types whose top at the
// insertion point lies within reach of the column's top: to that top less
// the element's depth.
double LowerTopBy(IRDXRecord* column, bool withBeams)
{
    const Ref<IQTKColumnCalculatorEDO> edo = GetColumnEdo(column);
    const double columnTop = edo->GetCalcTopElev();
    const TVRMPoint2d at = PointShapeOf(column).GetInsertPt();
    // Starts at the column's own top, so the result is never above it, and stays there when no
    // related element qualifies.
    double top = columnTop;
    const int count = edo->GetRelatedCount();
    for (int i = 0; i < count; ++i) {
        const RecordRef related = edo->GetRelated(i);
        const int typeId = GetRecordElementTypeID(related.get());
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(related.get());
        const IQTKShape* shape = drawObj ? drawObj->GetShape() : nullptr;
        double elev = 0.0, depth = 0.0;
        if (typeId == 19 || typeId == 20) {
            const auto* face = FastCast<const IQTKFaceShape>(shape);
            if (!face || !face->GetFaceElevInfo())
                continue;
            // A sloped face has many elevations; the one at the insertion point stands for the
            // whole column.
            elev = face->GetFaceElevInfo()->GetElevAt(at);
            depth = GetRecordPropFloat(related.get(), "Thickness");
        } else if (withBeams && typeId >= 15 && typeId <= 18) {
            const auto* line = FastCast<const IQTKLineShape>(shape);
            if (!line)
                continue;
            elev = line->GetTopElevAt(at);
            depth = GetRecordPropFloat(related.get(), "SectionHeight");
        } else {
            // Without this skip the zeros set above would pass for an element at elevation 0, and
            // a column top of 200 would be pulled down to 0.
            continue;
        }
        // The distance is taken from the column's own top, not from the top lowered so far, so the
        // order of the elements does not matter. With the column top at 3000, a slab at 3000 that
        // is 120 thick gives 2880, and a beam at 3000 that is 500 deep gives 2500 and wins. A slab
        // at 2500 is exactly 500 away and is left out.
        if (std::fabs(columnTop - elev) < CTopReach)
            top = std::min(top, elev - depth);
    }
    return top;
}

// ---------------------------------------------------------------------------
// Height from the foundation below

constexpr int CFoundationTypes[] = {47, 48, 54, 81, 82, 83};

TRecordList FoundationElementsOf(IQTKCalculatorEDO& column)
{
    TQTKElementTypeSet types;
    for (const int typeId : CFoundationTypes)
        types.set(typeId);
    TRecordList list;
    column.GetRelatedByTypes(types, &list);
    return list;
}

// The highest top of the elements at the point.
double GetFoundationTop(const TVRMPoint2d& at, const TRecordList& elements)
{
    // Foundation tops are often below zero, so the search cannot start at 0. An empty list returns
    // minus infinity, which is why the callers test for empty first.
    double top = -std::numeric_limits<double>::infinity();
    for (const RecordRef& element : elements) {
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(element.get());
        const IQTKShape* shape = drawObj ? drawObj->GetShape() : nullptr;
        double elev = 0.0;
        // A point element has one top for its whole extent, while lines and faces are read at the
        // given point. A face without elevation info ends in the assertion, like an unknown shape.
        if (const auto* point = FastCast<const IQTKPointShape>(shape))
            elev = point->GetTopElev();
        else if (const auto* line = FastCast<const IQTKLineShape>(shape))
            elev = line->GetTopElevAt(at);
        else if (const auto* face = FastCast<const IQTKFaceShape>(shape); face && face->GetFaceElevInfo())
            elev = face->GetFaceElevInfo()->GetElevAt(at);
        else
            QTK_ASSERT_MSG(false, "a foundation element without a point, line or face shape");
        top = std::max(top, elev);
    }
    return top;
}

// The column of the same type whose top meets this column's "BottomElev".
RecordRef FindLowerColumn(IQTKCalculatorEDO& column, IRDXRecord* record)
{
    if (IsOnFoundationFloor(record))
        return {};
    // The plain property, not the calculation bottom, which a column base can raise away from the
    // top of the column beneath.
    const double bottom = GetRecordPropFloat(record, "BottomElev");
    TRecordList same;
    column.GetRelatedByType(GetRecordElementTypeID(record), &same);
    for (const RecordRef& other : same) {
        const Ref<IQTKColumnCalculatorEDO> lower = RefCast<IQTKColumnCalculatorEDO>(GetCalcEDO(other, true));
        // The first match is taken. The tolerance keeps rounding in the two elevations from hiding
        // a column that does stand directly below.
        if (lower && SameValue(lower->GetCalcTopElev(), bottom, CLengthTol))
            return other;
    }
    return {};
}

// Tries the bottoms in a fixed order: the column's own foundation elements, then those of the
// column beneath if that one is on the foundation floor, then that lower column's calculation
// bottom. Without such a lower column the column's own calculation bottom is used. A top at 6000
// over a lower column whose foundation top is at -1500 gives 7500, so the height runs through both
// storeys.
double HeightFromBase(IRDXRecord* record, const TableSourceRef& ruleContext)
{
    if (!IsColumnScaffoldNeeded(record, ruleContext) || IsOnFoundationFloor(record))
        return 0.0;
    const Ref<IQTKColumnCalculatorEDO> column = GetColumnEdo(record);
    const double top = column->GetCalcTopElev();
    const TRecordList own = FoundationElementsOf(*column);
    if (!own.empty())
        return top - GetFoundationTop(PointShapeOf(record).GetInsertPt(), own);
    const RecordRef lower = FindLowerColumn(*column, record);
    if (!lower || !IsOnFoundationFloor(lower.get()))
        return top - column->GetCalcBottomElev();
    const Ref<IQTKColumnCalculatorEDO> lowerColumn = GetColumnEdo(lower.get());
    const TRecordList below = FoundationElementsOf(*lowerColumn);
    // The point is the lower column's, since the foundation elements are related to that one and a
    // sloped top has to be read where it stands.
    if (!below.empty())
        return top - GetFoundationTop(PointShapeOf(lower.get()).GetInsertPt(), below);
    return top - lowerColumn->GetCalcBottomElev();
}

}  // namespace

// ---------------------------------------------------------------------------

bool IsColumnScaffoldNeeded(IRDXRecord* column, const TableSourceRef& ruleContext)
{
    // Comes before the setting, so that no condition, CAlways included, puts a scaffold on a
    // column of the foundation floor.
    if (IsOnFoundationFloor(column))
        return false;
    IRDXRecord* settings = GetSettingRow(ruleContext, "QTKColumnCalcSettings");
    // CNever is the fallback for a setting without a value, so that case gives no scaffold, while
    // a number outside the enum reaches the default branch and does give one.
    switch (FieldValueInteger(settings, "ConcreteColumnSacffoldAreaCalcCondition", CNever)) {
        case CNever:
            return false;
        case CAlone:
            return IsAloneColumn(column);
        case CAlways:
            return true;
        case CTieColumnOffOuterWall:
            // A type other than 0 settles the answer at once, and the related elements are
            // searched for tie columns alone.
            return GetCalcEDO(column, true)->GetType() != 0 || !IsAgainstOuterWall(column);
        case CHighColumn:
            // The rise has to be exceeded, not just met: over a floor at 3000, a column top at
            // 4200 gives no scaffold and one at 4250 does.
            return GreaterThan(GetColumnEdo(column)->GetCalcTopElev(),
                               GetFloorStructuralElev(column, true) + CHighColumnRise, CLengthTol);
        default:
            return true;
    }
}

double GetScaffoldTopBySlab(IRDXRecord* column)
{
    return LowerTopBy(column, false);
}

double GetScaffoldTopByBeamOrSlab(IRDXRecord* column)
{
    // True adds the beam types to the slabs, so the result is at most the one from
    // GetScaffoldTopBySlab.
    return LowerTopBy(column, true);
}

// ---------------------------------------------------------------------------

double TQTKColumnScaffoldAddconstCoefficient::Calculate(const RecordRef&, const RecordRef&, const TableSourceRef&,
                                                        const TableSourceRef&)
{
    // Applies whatever the height or the surroundings of the column; the two rules with a
    // condition are separate classes.
    return CConstTerm;
}

double TQTKColumnScaffoldAddCoefficient::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                   const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const Ref<IQTKColumnCalculatorEDO> column = GetColumnEdo(subject.get());
    const int count = column->GetRelatedCount();
    for (int i = 0; i < count; ++i) {
        const RecordRef related = column->GetRelated(i);
        if (GetRecordElementTypeID(related.get()) != 0)
            continue;
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(related.get());
        // One element that meets all the tests is enough to drop the term. The isolation test
        // concerns the column alone, so an isolated column gets the 3600 whatever stands around
        // it. The pointer comes first because the material test is made on it.
        if (drawObj && IsConcreteElement(drawObj) && !column->IsIsolated() &&
            IsLineEntAndPointEntInt(related.get(), subject.get(), 0.5) &&
            !IsCoveredByWalls(related.get(), subject.get()))
            return 0.0;
    }
    return CConstTerm;
}

double TQTKColumnScaffoldHeightRule::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                               const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    const TTop top = Top();
    // Leaves before anything is stored, so the height kept on the column stays as it was.
    if (top == TTop::None)
        return 0.0;
    const Ref<IQTKColumnCalculatorEDO> column = GetColumnEdo(subject.get());
    // A column that needs no scaffold stores this 0. As it differs from -1, the rule with the
    // height limit takes it as computed and adds nothing.
    double height = 0.0;
    if (IsColumnScaffoldNeeded(subject.get(), ruleContext)) {
        // The derived rule fixes the top and the kind of bottom through its hooks; the rest is
        // common to them. With a slab lowering the top to 2880 and a bottom at 0, the height is
        // 2880.
        const double topElev = top == TTop::Column ? column->GetCalcTopElev()
                               : top == TTop::Slab ? GetScaffoldTopBySlab(subject.get())
                                                   : GetScaffoldTopByBeamOrSlab(subject.get());
        height = topElev -
                 TQTKOverHighBottomElevCalculator::GetColumnScaffoldBottomElev(column.get(), ruleContext, BottomKind());
    }
    column->SetScaffoldHeight(height);
    return height;
}

double TQTKColumnScaffoldHeightFromBaseToTop::Calculate(const RecordRef& subject, const RecordRef&,
                                                        const TableSourceRef&, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    // Stored only once computed: a failure leaves what was stored before.
    const double height = HeightFromBase(subject.get(), ruleContext);
    GetColumnEdo(subject.get())->SetScaffoldHeight(height);
    return height;
}

// ---------------------------------------------------------------------------

namespace {

template <class T>
double RunHeightRule(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext)
{
    // Runs the same Calculate as a registered rule does, including its side effect: the height is
    // stored on the column, so a later call finds it there.
    const Ref<T> rule(new T());
    return rule->Calculate(subject, object, business, ruleContext);
}

}  // namespace

double TQTKColumnScaffoldAddconstCoefficientBy3Dot6::CalcScaffoldHeight(const RecordRef& subject,
                                                                        const RecordRef& object,
                                                                        const TableSourceRef& business,
                                                                        const TableSourceRef& ruleContext) const
{
    const ViewRef rows = GetInternalQtyRuleRows(ruleContext, CScaffoldHeightQtyID);
    // Without a rule row the height counts as 0 and no term is added. This 0 is not stored, so the
    // column keeps its -1 and the rows are looked up again next time.
    if (!rows || rows->GetRowCount() == 0)
        return 0.0;
    // The first row decides and further rows are ignored. A row without a rule id reads as -1 and
    // lands in the default branch.
    switch (const int ruleId = FieldValueInteger(rows->GetRow(0), "CalcRuleID", -1)) {
        case 5598:
            return RunHeightRule<TQTKClumnScaffoldFloorBottomElevToCloumnTopElev>(subject, object, business,
                                                                                  ruleContext);
        case 5599:
            return RunHeightRule<TQTKClumnScaffoldFloorBottomElevToSlapBottompElev>(subject, object, business,
                                                                                    ruleContext);
        case 5600:
            return RunHeightRule<TQTKColumnScaffoldHeightFloorToBeamOrSalbBottomElev>(subject, object, business,
                                                                                      ruleContext);
        case 5601:
            return RunHeightRule<TQTKClumnScaffoldHeightGroundElevToColumnTopElev>(subject, object, business,
                                                                                   ruleContext);
        case 5602:
            return RunHeightRule<TQTKClumnScaffoldHeightGroundElevToSlapBottomElev>(subject, object, business,
                                                                                    ruleContext);
        case 5603:
            return RunHeightRule<TQTKClumnScaffoldHeightGroundElevToBeamOrSlapBottomElev>(subject, object, business,
                                                                                          ruleContext);
        case 5604:
            return RunHeightRule<TQTKColumnScaffoldHeightHaveBaseRoomToColumnTopElev>(subject, object, business,
                                                                                      ruleContext);
        case 5605:
            return RunHeightRule<TQTKColumnScaffoldHeightHaveBaseRoomToColumnDeductSlabTopElev>(subject, object,
                                                                                                business, ruleContext);
        case 5606:
            return RunHeightRule<TQTKColumnScaffoldHeightHaveBaseRoomToColumnDeductBeamAndSlabTopElev>(
                subject, object, business, ruleContext);
        case 5944:
            return RunHeightRule<TQTKColumnScaffoldHeightFromBaseToTop>(subject, object, business, ruleContext);
        default:
            QTK_ASSERT_MSG(false, ("no column scaffold height rule " + std::to_string(ruleId)).c_str());
            return 0.0;
    }
}

double TQTKColumnScaffoldAddconstCoefficientBy3Dot6::Calculate(const RecordRef& subject, const RecordRef& object,
                                                               const TableSourceRef& business,
                                                               const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    double height = GetColumnEdo(subject.get())->GetScaffoldHeight();
    // -1 marks a height not computed yet. Computing it here on demand means the result does not
    // depend on a height rule having run before.
    if (SameValue(height, -1.0, CLengthTol))
        height = CalcScaffoldHeight(subject, object, business, ruleContext);
    // The height must be above the limit: 3600 adds nothing, while 3700 adds the full 3600 and not
    // just the 100 in excess.
    return GreaterThan(height, CConstTerm, CVRMEpsilon) ? CConstTerm : 0.0;
}

// ---------------------------------------------------------------------------

void RegisterColumnScaffoldRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKColumnScaffoldAddconstCoefficient);
    QTK_REGISTER(registry, TQTKColumnScaffoldAddconstCoefficientBy3Dot6);
    QTK_REGISTER(registry, TQTKColumnScaffoldAddCoefficient);
    // The height rules from here on are the ones CalcScaffoldHeight picks by number, so a new one
    // needs a case there as well as a line here.
    QTK_REGISTER(registry, TQTKClumnScaffoldHeightGroundElevToColumnTopElev);
    QTK_REGISTER(registry, TQTKClumnScaffoldHeightGroundElevToSlapBottomElev);
    QTK_REGISTER(registry, TQTKClumnScaffoldHeightGroundElevToBeamOrSlapBottomElev);
    QTK_REGISTER(registry, TQTKClumnScaffoldFloorBottomElevToCloumnTopElev);
    QTK_REGISTER(registry, TQTKClumnScaffoldFloorBottomElevToSlapBottompElev);
    QTK_REGISTER(registry, TQTKColumnScaffoldHeightFloorToBeamOrSalbBottomElev);
    QTK_REGISTER(registry, TQTKColumnScaffoldHeightHaveBaseRoomToColumnTopElev);
    QTK_REGISTER(registry, TQTKColumnScaffoldHeightHaveBaseRoomToColumnDeductBeamAndSlabTopElev);
    QTK_REGISTER(registry, TQTKColumnScaffoldHeightHaveBaseRoomToColumnDeductSlabTopElev);
    QTK_REGISTER(registry, TQTKColumnScaffoldHeightFromBaseToTop);
}
