/*
 * Measures the scaffolds of external and internal walls: the length along a chosen wall line, the
 * height up to slabs or beams, and the share of balconies and piers. A length rule picks a line,
 * lays crossing walls or columns over it in a linear calculator and leaves that calculator on the
 * wall. The deduction and finish-height rules then read it back, so they need a length rule to
 * have run first and return 0 when no calculator is stored. Access to these stores goes through a
 * lock held for one read or write. Conditions on storey, fill-wall state and height decide
 * beforehand whether a wall takes part.
 */
#include "Calculator/Strategies/WallStrategies/QTKWallScaffoldCalculator.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Calculator/Common/QTKBalconyAndSwingWinCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKCompositeElementCalcCommon.h"
#include "Calculator/Common/QTKPierCalcEDOIntf.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Common/QTKStrategiesCommonSlabTop.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// These ids select related elements by type; CWallType also serves as the fallback type of a wall
// without a draw object.
constexpr int CWallType = 0;
constexpr int CInsulatingWallType = 1;
constexpr int CColumnType = 25;
constexpr int CSwingWindowType = 66;

// Height limits of the conditions.
constexpr double CHighWallLimit = 3600.0;
constexpr double CLowWallLimit = 1200.0;
constexpr double COverhighInsideLimit = 4500.0;
// A pier at most this wide adds nothing to the outside scaffold.
constexpr double CPierWidthLimit = 240.0;
// A wall runs along a balcony when the balcony covers more of its side line
// than its width and this margin.
constexpr double CBalconyMargin = 100.0;
// Elevation ranges must overlap by more than this.
constexpr double CElevOverlap = 0.5;

// Holds a wall's scaffold lock for one read-and-write of its stores.
class TScaffoldGuard {
public:
    // The guards in this code are not nested on one wall: helpers that lock for themselves, such
    // as StoreCalc and ClearWallScaffoldCalc, are called with no guard open. Keep it so unless the
    // lock is known to be re-entrant.
    explicit TScaffoldGuard(IQTKCustomWallCalcEDO& wall) : wall_(wall) { wall_.LockScaffold(); }
    // Unlocking in the destructor also covers early returns and exceptions thrown while the lock
    // is held.
    ~TScaffoldGuard() { wall_.UnlockScaffold(); }
    // A copy would unlock the same wall a second time.
    TScaffoldGuard(const TScaffoldGuard&) = delete;
    TScaffoldGuard& operator=(const TScaffoldGuard&) = delete;

private:
    // Held by reference, so the caller's Ref to the wall must outlive the guard. Declaring the Ref
    // first ensures this, since locals are destroyed in reverse order.
    IQTKCustomWallCalcEDO& wall_;
};

// Throws instead of returning null, which is why callers use the result without a check. A null
// record is reported as element 0.
Ref<IQTKCustomWallCalcEDO> ScaffoldWall(IRDXRecord* record)
{
    const Ref<IQTKCustomWallCalcEDO> wall = RefCast<IQTKCustomWallCalcEDO>(GetCalcEDO(record, true));
    if (!wall)
        throw EIntfCastError("element " + std::to_string(record ? record->GetID() : 0) + " is no wall");
    return wall;
}

// Overlay state 2 alone counts; an element whose calculator object lacks the wall interface gives
// false.
bool IsOverlaidFillWall(IRDXRecord* record)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
    auto* wall = Supports<IQTKWallCalcEDO>(edo.get());
    return wall && wall->GetFillWallOverlayState() == 2;
}

// The wall takes part in a scaffold at all: not on the foundation storey, not
// a fill wall laid in another wall.
bool IsScaffoldWall(IRDXRecord* wall)
{
    // The null test comes first because the other two tests are given the record.
    return wall && !IsOnFoundationFloor(wall) && !IsOverlaidFillWall(wall);
}

bool IsInComposite(IRDXRecord* wall)
{
    // The field's existence is tested before its value, and any non-null value counts as
    // membership, zero included.
    return FieldExist(wall, "CompositeEDOPID") && !wall->IsNull("CompositeEDOPID");
}

double TopUnderSlab(IRDXRecord* wall)
{
    // Height condition 1 and the slab-based Top overrides both read the slab underside through
    // here, so they agree on the same figure.
    return GetWallTopUnderSlab(wall, 0, 1);
}

// Condition values 0 to 3 of the scaffold area settings.
bool IsScaffoldConditionMet(IRDXRecord* wall, int value, const TableSourceRef& ruleContext)
{
    double top = 0.0, limit = 0.0;
    // Value 1 measures to the slab underside and values 2 and 3 to the average wall top; 2 uses
    // the high limit and 3 the low one. Value 0 skips the height altogether, and an unknown value
    // refuses the wall.
    switch (value) {
        case 0:
            return true;
        case 1:
            top = TopUnderSlab(wall);
            limit = CHighWallLimit;
            break;
        case 2:
            top = GetWallAverageTopElev(wall);
            limit = CHighWallLimit;
            break;
        case 3:
            top = GetWallAverageTopElev(wall);
            limit = CLowWallLimit;
            break;
        default:
            return false;
    }
    // The comparison is strict. With a bottom at 0, a top of 3600 fails conditions 1 and 2, while
    // end tops of 3500 and 3900 average 3700 and meet condition 2.
    return GreaterThan(top - GetWallScaffoldBottomElev(wall, 0, ruleContext), limit);
}

// A setting that cannot be read counts as 0. For the area conditions that means no height limit;
// for the inside length rules it is the value that switches them on.
int SettingValue(const TableSourceRef& ruleContext, std::string_view key)
{
    return FieldValueInteger(GetSettingRow(ruleContext, "QTKWallCalcSettings"), key, 0);
}

// Takes over the calculator and places it on the wall. A false storeLine skips the line setter
// altogether, so the line argument may then be null.
void StoreCalc(IQTKCustomWallCalcEDO& wall, std::unique_ptr<TQTKLinearCalc2d> calc, const TVRMCustomLine2d* line,
               bool storeLine)
{
    // Line and calculator change under one lock, so TQTKWallFinishScaffoldHeight, which reads both
    // under the same lock, cannot see one without the other.
    TScaffoldGuard guard(wall);
    if (storeLine)
        wall.SetScaffoldLine(line);
    wall.SetScaffoldLinearCalc(std::move(calc));
}

// ---------------------------------------------------------------------------
// What covers a scaffold line

// Walls and insulating walls meeting the wall in elevation, by plan polygon
// or face polygon, each marked with its record id. A parallel wall of the
// wall's own kind counts only when the wall gives way to it.
void AppendCrossingWallsToScaffoldCalc(IRDXRecord* wall, TQTKLinearCalc2d& calc, bool byPlanPolygon)
{
    // The wall's own type decides which neighbours face the stricter parallel test below.
    const IQTKElementDrawObj* wallDrawObj = GetRecordDrawObj(wall);
    const int ownType = wallDrawObj ? wallDrawObj->GetElementTypeID() : CWallType;
    TRecordList others;
    GetCalcEDO(wall, true)->GetRelatedByTypes(MakeElementTypeSet({CWallType, CInsulatingWallType}), &others);
    for (const RecordRef& other : others) {
        // The related list may contain the wall itself, which would otherwise cover its whole
        // line. Neighbours that overlap it in elevation by no more than the tolerance are passed
        // over too.
        if (other->GetID() == wall->GetID() || !IsLineEntAndLineEntInt(wall, other.get(), CElevOverlap))
            continue;
        IQTKElementDrawObj* drawObj = GetRecordDrawObj(other.get());
        if (!drawObj)
            continue;
        // A parallel neighbour of the same type counts only if it cuts this wall, which keeps two
        // such walls from each taking the shared stretch without regard to which gives way. A
        // parallel insulating wall beside an ordinary wall skips this test.
        if (drawObj->GetElementTypeID() == ownType && IsLineEntsParallel(wall, other.get()) &&
            !IsLineEntCutBy(wall, other.get(), true))
            continue;
        const Ref<IQTKCalculatorEDO> edo = GetOrCreateCalcEDO(drawObj, true);
        auto* line = Supports<IQTKLineEntBaseCalcEDO>(edo.get());
        if (!line)
            continue;
        const TVRMMultiPolygon2d* polygon = byPlanPolygon ? line->GetPlanPolygon() : line->GetAttachWallFacePolygon();
        // The neighbour's id marks its stretch, so TQTKWallScaffoldLenDeduct can later ask the
        // stored calculator for one element's length by that id.
        if (polygon)
            calc.Append(*polygon, other->GetID(), other.get(), true);
    }
}

// The columns (not tie columns) meeting the wall in elevation, by outline.
void AppendColumnsToScaffoldCalc(IRDXRecord* wall, TQTKLinearCalc2d& calc)
{
    TRecordList columns;
    GetCalcEDO(wall, true)->GetRelatedByType(CColumnType, &columns);
    for (const RecordRef& column : columns) {
        // Columns are point elements, so they need the line-to-point form of the elevation test,
        // with the same tolerance as for walls.
        if (!IsLineEntAndPointEntInt(wall, column.get(), CElevOverlap))
            continue;
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(column.get());
        if (drawObj && drawObj->GetShape())
            calc.Append(drawObj->GetShape()->GetOutline(), column->GetID(), column.get(), true);
    }
}

// Chooses which polygon of a crossing wall covers the line; None leaves crossing walls out of the
// calculator.
enum class TCrossing { None, PlanPolygons, FacePolygons };

// Callers fill this by position, as in {TCrossing::None, true, false}. The two flags share a type,
// so swapping their order would still compile and silently change the lengths.
struct TMeasure {
    TCrossing crossing = TCrossing::None;
    bool columns = false;
    bool wholeLength = false;  // else the length nothing covers
};

// A calculator over Line with what Measure appends, stored on the wall.
double MeasureScaffold(IRDXRecord* record, IQTKCustomWallCalcEDO& wall, const TVRMCustomLine2d& line,
                       const TMeasure& measure)
{
    auto calc = std::make_unique<TQTKLinearCalc2d>(line, true, 1.0, 0.0);
    if (measure.crossing != TCrossing::None)
        AppendCrossingWallsToScaffoldCalc(record, *calc, measure.crossing == TCrossing::PlanPolygons);
    if (measure.columns)
        AppendColumnsToScaffoldCalc(record, *calc);
    // The length is read before the calculator is moved away in the next step. On a 6000 line with
    // 400 covered by a column, the uncovered length is 5600 and the whole length 6000.
    const double length = measure.wholeLength ? calc->GetAllLength() : calc->GetNullLength();
    StoreCalc(wall, std::move(calc), nullptr, false);
    return length;
}

// A missing line counts as length 0, so the composite branches can compare both faces without
// separate null tests.
double LengthOf(const TVRMCustomLine2d* line)
{
    return line ? line->Length() : 0.0;
}

// The outer side of an external wall: the middle line when both sides face
// out (crossing walls by plan polygon), else the external face line (the left
// one reversed, so that the line runs with the outside on its right); in a
// composite the longer face line.
double CalcExWallExScaffoldLen(IRDXRecord* record)
{
    const Ref<IQTKCustomWallCalcEDO> wall = ScaffoldWall(record);
    const TVRMCustomLine2d* left = wall->GetAttachWallFaceLeftLine();
    const TVRMCustomLine2d* right = wall->GetAttachWallFaceRightLine();
    TVRMCustomLine2d line;
    TCrossing crossing = TCrossing::FacePolygons;
    if (!IsInComposite(record)) {
        // Outside a composite the side flags alone choose the line, and the lengths of the faces
        // play no part.
        const bool leftOut = wall->IsLeftSideExternal(), rightOut = wall->IsRightSideExternal();
        if (leftOut && rightOut) {
            // With both sides external neither face is preferred. The middle line runs inside the
            // wall body, hence the switch to plan polygons for the crossing walls.
            line = *wall->GetMidLine();
            crossing = TCrossing::PlanPolygons;
        } else if (leftOut) {
            line = left->Reversed();
        } else if (rightOut) {
            line = *right;
        } else {
            return 0.0;
        }
    } else {
        // Inside a composite the side flags are not consulted. Faces of 6000 on the left and 5800
        // on the right give the reversed left line. A missing face has length 0 and loses to the
        // other; if both are missing, the lengths are equal and the middle line is taken.
        const double leftLength = LengthOf(left), rightLength = LengthOf(right);
        if (SameValue(leftLength, rightLength))
            line = *wall->GetMidLine();
        else
            line = leftLength > rightLength ? left->Reversed() : *right;
    }
    // Columns stay in the length here; what is returned is the part of the line that crossing
    // walls leave free.
    return MeasureScaffold(record, *wall, line, {crossing, false, false});
}

// The inner side of an external wall (none when both sides face out); in a
// composite the shorter face line, and with EqualBySideLines the shorter
// calculated side line where the face lines are equal.
double CalcExWallInScaffold(IRDXRecord* record, bool withoutColumns)
{
    const Ref<IQTKCustomWallCalcEDO> wall = ScaffoldWall(record);
    const TVRMCustomLine2d* left = wall->GetAttachWallFaceLeftLine();
    const TVRMCustomLine2d* right = wall->GetAttachWallFaceRightLine();
    TVRMCustomLine2d line;
    if (!IsInComposite(record)) {
        const bool leftOut = wall->IsLeftSideExternal(), rightOut = wall->IsRightSideExternal();
        // CalcExWallExScaffoldLen already measures such a wall once along its middle line, so
        // there is no inner side left to add.
        if (leftOut && rightOut)
            return 0.0;
        // The right face is taken when the left one is external. In the remaining cases, including
        // a wall with no external side, it is the reversed left face.
        line = leftOut ? *right : left->Reversed();
    } else {
        const double leftLength = LengthOf(left), rightLength = LengthOf(right);
        if (!SameValue(leftLength, rightLength)) {
            // The comparison is the opposite of the one in CalcExWallExScaffoldLen. For faces of
            // 5800 and 6000 the outer scaffold runs along the 6000 face and the inner one along
            // the 5800 face.
            line = leftLength < rightLength ? left->Reversed() : *right;
        } else {
            // The flag has two effects: it lets equal faces fall back on the side lines, and it
            // lays the columns over the line in the measurement below. Without it, equal faces
            // give 0.
            if (!withoutColumns)
                return 0.0;
            const double leftSide = LengthOf(wall->GetLeftLine()), rightSide = LengthOf(wall->GetRightLine());
            if (SameValue(leftSide, rightSide))
                return 0.0;
            line = leftSide < rightSide ? *wall->GetLeftLine() : *wall->GetRightLine();
        }
    }
    return MeasureScaffold(record, *wall, line, {TCrossing::FacePolygons, withoutColumns, false});
}

double CalcExWallInScaffoldLen(IRDXRecord* record)
{
    return CalcExWallInScaffold(record, false);
}

double CalcExWallInScaffoldLenWithoutColumns(IRDXRecord* record)
{
    return CalcExWallInScaffold(record, true);
}

// Shared by the four middle-line lengths, which differ in their measure alone. On an 8000 line
// with 200 covered by crossing walls and a separate 400 by a column, CalcWallMidLineLen gives
// 8000, CalcWallMidLineLenWithoutColumns 7600, CalcWallNetMidLineLen 7800 and
// CalcWallNetMidLineLenWithoutColumns 7400.
double CalcOnMidLine(IRDXRecord* record, const TMeasure& measure)
{
    const Ref<IQTKCustomWallCalcEDO> wall = ScaffoldWall(record);
    return MeasureScaffold(record, *wall, *wall->GetMidLine(), measure);
}

double CalcWallMidLineLen(IRDXRecord* record)
{
    return CalcOnMidLine(record, {TCrossing::None, false, true});
}

double CalcWallMidLineLenWithoutColumns(IRDXRecord* record)
{
    return CalcOnMidLine(record, {TCrossing::None, true, false});
}

double CalcWallNetMidLineLen(IRDXRecord* record)
{
    return CalcOnMidLine(record, {TCrossing::PlanPolygons, false, false});
}

double CalcWallNetMidLineLenWithoutColumns(IRDXRecord* record)
{
    return CalcOnMidLine(record, {TCrossing::PlanPolygons, true, false});
}

// A line stored with its whole-length calculator.
double StoreLineAndWholeLength(IQTKCustomWallCalcEDO& wall, const TVRMCustomLine2d* line)
{
    // The line is dereferenced at once, so it must not be null. Unlike MeasureScaffold, this path
    // stores the line as well, and the finish height is then measured along that same face.
    auto calc = std::make_unique<TQTKLinearCalc2d>(*line, true, 1.0, 0.0);
    const double length = calc->GetAllLength();
    StoreCalc(wall, std::move(calc), line, true);
    return length;
}

// ---------------------------------------------------------------------------
// Balconies

// The balcony covers more of the wall's side line (left, else right) than the
// wall's width and the margin.
bool IsWallAlongBalcony(IRDXRecord* wall, IRDXRecord* balcony)
{
    const Ref<IQTKCustomWallCalcEDO> edo = ScaffoldWall(wall);
    const IQTKElementDrawObj* balconyDrawObj = GetRecordDrawObj(balcony);
    const IQTKLineShape* shape = GetDrawObjLineShape(edo->GetElementDrawObj());
    if (!balconyDrawObj || !balconyDrawObj->GetShape() || !shape)
        return false;
    const TVRMMultiPolygon2d& outline = balconyDrawObj->GetShape()->GetOutline();
    // The width comes from the left width of the line shape. With a left width of 100 the limit is
    // 200, so a covered stretch of 150 does not count and one of 1500 does.
    const double limit = shape->GetLeftWidth() + CBalconyMargin;
    for (const TVRMCustomLine2d* line : {edo->GetLeftLine(), edo->GetRightLine()}) {
        std::vector<TVRMPoint2d> points;
        TVRMIntersectFunc2d::Intersect(*line, outline, points);
        // A single point is a touch, not a stretch. The distance runs from the first crossing to
        // the last, gaps between them included, and it is signed, so the points have to come in
        // the running order of the line.
        if (points.size() >= 2 && line->LengthAtPoint(points.back()) - line->LengthAtPoint(points.front()) > limit)
            return true;
    }
    return false;
}

// The length of the wall's outer line that the balconies and swing windows of
// its storey cover.
double GetWallBalconyCoveredLength(IRDXRecord* record)
{
    const Ref<IQTKCustomWallCalcEDO> wall = ScaffoldWall(record);
    const bool leftOut = wall->IsLeftSideExternal(), rightOut = wall->IsRightSideExternal();
    // The choice follows the side flags as for the outer scaffold, but the left face is not
    // reversed, since nothing except a covered length is read from it.
    const TVRMCustomLine2d* line = leftOut && rightOut ? wall->GetMidLine()
                                   : leftOut           ? wall->GetAttachWallFaceLeftLine()
                                   : rightOut          ? wall->GetAttachWallFaceRightLine()
                                                       : nullptr;
    if (!line)
        return 0.0;
    // This calculator is local, so measuring the coverage leaves the scaffold calculator stored on
    // the wall unchanged.
    TQTKLinearCalc2d calc(*line, true, 1.0, 0.0);
    TRecordList covering;
    wall->GetRelatedByTypes(MakeElementTypeSet({10, CSwingWindowType}), &covering);
    for (const RecordRef& element : covering) {
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(element.get());
        if (!drawObj || !SameStorey(drawObj, wall->GetElementDrawObj()))
            continue;
        const auto balcony = RefCast<IQTKBalconyAndSwingWinCalcEDO>(GetCalcEDO(element, true));
        // All covering elements share mark 1, so the single query after the loop returns their
        // coverage together.
        if (const auto polygon = balcony ? balcony->GetHorizonPolygon(0) : nullptr)
            calc.Append(*polygon, 1, nullptr, false);
    }
    return calc.GetLengthFor(1);
}

// The other external walls along the balcony that share its outline with the
// subject; the subject counts the balcony only when it has the lowest id.
bool CountsBalconyOutline(IRDXRecord* wall, IRDXRecord* balcony, std::vector<RecordRef>& others)
{
    TRecordList walls;
    GetCalcEDO(balcony, true)->GetRelatedByType(CWallType, &walls);
    // With fewer than two related walls there is nobody to share the outline with, so the run
    // along the balcony is not tested.
    if (walls.size() < 2)
        return true;
    const bool listed =
        std::any_of(walls.begin(), walls.end(), [&](const RecordRef& w) { return w->GetID() == wall->GetID(); });
    if (!listed || !IsWallAlongBalcony(wall, balcony))
        return false;
    for (const RecordRef& other : walls) {
        // Inner walls, members of a composite and walls that do not run along the balcony neither
        // take the outline over nor reduce it.
        if (IsInnerWallRecord(other.get()) || IsInComposite(other.get()) || !IsWallAlongBalcony(other.get(), balcony))
            continue;
        // Of walls 12, 15 and 20 along one balcony, 12 gets true with 15 and 20 as others, while
        // 15 and 20 get false. On a false result the list may be partly filled, and the caller
        // ignores it.
        if (other->GetID() < wall->GetID())
            return false;
        if (other->GetID() != wall->GetID())
            others.push_back(other);
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Conditions and the shared stores

bool TQTKExWallExScaffoldAreaCalc::CanCalc(IRDXRecord* wall, const TableSourceRef&)
{
    // The outer scaffold has no height condition, unlike the inner and internal ones.
    return IsScaffoldWall(wall);
}

bool TQTKExWallInScaffoldAreaCalc::CanCalc(IRDXRecord* wall, const TableSourceRef& ruleContext)
{
    // The wall test runs first, so the setting and the elevations are read just for walls that can
    // have a scaffold.
    return IsScaffoldWall(wall) &&
           IsScaffoldConditionMet(wall, SettingValue(ruleContext, "ExternalWallInternalScaffoldAreaCalcCondition"),
                                  ruleContext);
}

bool TQTKInWallScaffoldAreaCalc::CanCalc(IRDXRecord* wall, const TableSourceRef& ruleContext)
{
    return IsScaffoldWall(wall) &&
           IsScaffoldConditionMet(wall, SettingValue(ruleContext, "InternalWallScaffoldAreaCalcCondition"),
                                  ruleContext);
}

bool TQTKWallInsideScaffoldLenCalc::CanCalc(IRDXRecord* wall, const TableSourceRef& ruleContext)
{
    // Here the setting must be 0 for the rule to apply at all, and the height test is still
    // required, unlike value 0 of the area conditions.
    return IsScaffoldWall(wall) && SettingValue(ruleContext, "InsideLenScaffoldCalcCondition") == 0 &&
           GreaterThan(GetWallAverageTopElev(wall) - GetWallScaffoldBottomElev(wall, 0, ruleContext), CHighWallLimit);
}

// Called when a side has no scaffold. Later deductions and the finish height then find no
// calculator and return 0 instead of measuring an earlier line. The stored line needs no clearing
// for this, because its reader looks for the calculator first.
void ClearWallScaffoldCalc(IRDXRecord* wall)
{
    const Ref<IQTKCustomWallCalcEDO> edo = ScaffoldWall(wall);
    TScaffoldGuard guard(*edo);
    edo->SetScaffoldLinearCalc(nullptr);
}

void StoreWallScaffoldHeight(IRDXRecord* wall, double height)
{
    const Ref<IQTKCustomWallCalcEDO> edo = ScaffoldWall(wall);
    TScaffoldGuard guard(*edo);
    edo->SetScaffoldHeight(height);
}

double GetWallScaffoldBottomElev(IRDXRecord* wall, int kind, const TableSourceRef& ruleContext)
{
    return ScaffoldWall(wall)->GetOverHighBottomElev(kind, ruleContext);
}

double GetWallAverageTopElev(IRDXRecord* wall)
{
    // On a sloping wall the middle height decides: end tops of 3000 and 4000 give 3500.
    const TQTKLineEndElevs elevs = GetLineEndElevs(wall);
    return (elevs.startTop + elevs.endTop) / 2.0;
}

// ---------------------------------------------------------------------------
// External walls

double TQTKExWallExLen::Length(IRDXRecord* wall) const
{
    return CalcExWallExScaffoldLen(wall);
}

double TQTKExWallFinishOutSideFinishLen::Length(IRDXRecord* record) const
{
    const Ref<IQTKCustomWallCalcEDO> wall = ScaffoldWall(record);
    const bool leftOut = wall->IsLeftSideExternal(), rightOut = wall->IsRightSideExternal();
    const TVRMCustomLine2d* line = leftOut && rightOut ? wall->GetMidLine()
                                   : leftOut           ? wall->GetAttachWallFaceLeftLine()
                                   : rightOut          ? wall->GetAttachWallFaceRightLine()
                                                       : nullptr;
    if (!line) {
        // Neither side faces out, so a calculator left by an earlier length rule is dropped before
        // returning 0.
        ClearWallScaffoldCalc(record);
        return 0.0;
    }
    // The full face length is stored, with nothing laid over it; deductions append to this
    // calculator afterwards.
    return StoreLineAndWholeLength(*wall, line);
}

double TQTKExWallMidLen::Length(IRDXRecord* wall) const
{
    return CalcWallMidLineLen(wall);
}

double TQTKExWallMidLenWithoutNontieColumn::Length(IRDXRecord* wall) const
{
    return CalcWallMidLineLenWithoutColumns(wall);
}

double TQTKExWallExScaffoldLenAddPierWidthExceeds24cm::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                 const TableSourceRef&,
                                                                 const TableSourceRef& ruleContext)
{
    if (!object || !CanCalc(subject.get(), ruleContext))
        return 0.0;
    const auto pier = RefCast<IQTKPierCalcEDO>(GetCalcEDO(object, true));
    if (!pier || !pier->IsOnExternalSide())
        return 0.0;
    // The pier's sizes: one given only by its solid has its solid's, or fails naming the one it lacks.
    const double width = GetRecordPropFloat(object.get(), "Width", 0.0);
    // The limit itself is excluded, with a small tolerance: a pier 240 wide adds nothing, one 370
    // wide adds 740 for its two flanks.
    if (width <= CPierWidthLimit + CVRMEpsilon)
        return 0.0;
    // This block affects the display alone; the returned length is the same with or without detail
    // mode.
    if (GIsDetailMode) {
        // The pier's two sides, shown beside the wall's scaffold.
        const Ref<IQTKCustomWallCalcEDO> wall = ScaffoldWall(subject.get());
        const auto* shape = FastCast<const IQTKPointShape>(GetRecordDrawObj(object.get())->GetShape());
        if (shape) {
            const TVRMPoint2d at = shape->GetInsertPt();
            // The side of the middle line on which the pier is inserted selects both the wall line
            // to start from and the direction of the turn below.
            const bool right = TVRMPositionFunc2d::PointSegSide(at, *wall->GetMidLine()) == 2;
            const TVRMCustomLine2d& line = right ? *wall->GetRightLine() : *wall->GetLeftLine();
            // The two flanks lie half the pier's Len either side of its insertion point. At 2000
            // along the line with a Len of 500 they stand at 1750 and 2250.
            const double along = line.LengthAtPoint(at), half = GetRecordPropFloat(object.get(), "Len", 0.0) / 2.0;
            // The segment list belongs to the wall, so the lock covers both fetching it and adding
            // the two segments.
            TScaffoldGuard guard(*wall);
            TVRMSeg2dList* segs = wall->GetScaffoldSegList();
            for (const double position : {along - half, along + half}) {
                const TVRMPoint2d foot = line.PointAtLength(position);
                // The line direction turned by a right angle points away from the wall on the
                // pier's side, and scaling it by the width gives the flank's full depth.
                const TVRMVector2d out = line.DirectionAt(position).RotateHalfPi(right);
                segs->Add(TVRMCustomLine2d(foot, foot + out * width));
            }
        }
    }
    return 2.0 * width;
}

double TQTKExWallInScaffoldLen::Length(IRDXRecord* wall) const
{
    return CalcExWallInScaffoldLen(wall);
}

double TQTKExWallInScaffoldLenWithoutNontieColumn::Length(IRDXRecord* wall) const
{
    return CalcExWallInScaffoldLenWithoutColumns(wall);
}

double TQTKExWallInScaffoldHeightToSlabBtm::Top(IRDXRecord* wall) const
{
    return TopUnderSlab(wall);
}

double TQTKExWallInScaffoldHeightToSlabOrNontieBeamBtm::Top(IRDXRecord* wall) const
{
    // The lower obstacle limits the scaffold: with the slab underside at 2900 and a member at
    // 2500, the top is 2500.
    return std::min(TopUnderSlab(wall), GetWallTopUnderMembers(wall, MakeElementTypeSet({15, 17})));
}

// ---------------------------------------------------------------------------
// Internal walls

double TQTKInWallScaffoldMiddleLineLen::Length(IRDXRecord* record) const
{
    const Ref<IQTKCustomWallCalcEDO> wall = ScaffoldWall(record);
    const IQTKLineShape* shape = GetMeasuredLineShape(record);
    if (!shape)
        return 0.0;
    // Measures the line of the wall's shape over its whole length, where the net rules use the
    // middle line held by the calculator object.
    return MeasureScaffold(record, *wall, shape->GetLine(), {TCrossing::None, false, true});
}

double TQTKInWallScaffoldNetLineLen::Length(IRDXRecord* wall) const
{
    // Nothing is taken off at this point; the uncut middle line is stored, and the deduction rules
    // append to it.
    return CalcWallMidLineLen(wall);
}

// Reports how much of the stored scaffold line one neighbour covers. It adds the neighbour to the
// calculator left by the length rule, and the three hooks SkipsOverlaidFillWall, IsLineObject and
// ByGiveWay adapt the same steps to different neighbours.
double TQTKWallScaffoldLenDeduct::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                            const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    if (SkipsOverlaidFillWall() && IsOverlaidFillWall(subject.get()))
        return 0.0;
    const bool meets = IsLineObject() ? IsLineEntAndLineEntInt(subject.get(), object.get(), CElevOverlap)
                                      : IsLineEntAndPointEntInt(subject.get(), object.get(), CElevOverlap);
    // A neighbour out of elevation range takes nothing. Under ByGiveWay it must also cut this
    // wall, so a wall that ends against the subject does not shorten it.
    if (!meets || (ByGiveWay() && !IsLineEntCutBy(subject.get(), object.get(), true)))
        return 0.0;
    const TVRMMultiPolygon2d* polygon = nullptr;
    // Rules that test giving way use the neighbour's plan polygon, the others its plain shape
    // outline.
    if (ByGiveWay()) {
        const auto line = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(object, true));
        polygon = line ? line->GetPlanPolygon() : nullptr;
    } else if (const IQTKElementDrawObj* drawObj = GetRecordDrawObj(object.get()); drawObj && drawObj->GetShape()) {
        polygon = &drawObj->GetShape()->GetOutline();
    }
    const Ref<IQTKCustomWallCalcEDO> wall = ScaffoldWall(subject.get());
    // Append changes the shared calculator, so the lock is held until the length has been read
    // back.
    TScaffoldGuard guard(*wall);
    TQTKLinearCalc2d* calc = wall->GetScaffoldLinearCalc();
    // No calculator means that no length rule has stored one or that it was cleared for lack of a
    // scaffold, so there is nothing to deduct from.
    if (!calc)
        return 0.0;
    if (polygon)
        calc->Append(*polygon, object->GetID(), object.get(), true);
    // The neighbour's own id limits the answer to its stretch. Without a polygon this still
    // returns what was recorded earlier under that id.
    return calc->GetLengthFor(object->GetID());
}

double TQTKInWallScaffoldLen::Length(IRDXRecord* wall) const
{
    return CalcWallNetMidLineLen(wall);
}

double TQTKInWallFinishScaffoldLeftSideLen::Length(IRDXRecord* record) const
{
    const Ref<IQTKCustomWallCalcEDO> wall = ScaffoldWall(record);
    // An external left side has no inner finish scaffold. Clearing the calculator makes a
    // following finish height 0 as well.
    if (wall->IsLeftSideExternal()) {
        ClearWallScaffoldCalc(record);
        return 0.0;
    }
    return StoreLineAndWholeLength(*wall, wall->GetAttachWallFaceLeftLine());
}

double TQTKInWallFinishScaffoldRightSideLen::Length(IRDXRecord* record) const
{
    const Ref<IQTKCustomWallCalcEDO> wall = ScaffoldWall(record);
    // The mirror of the left-side rule; the two share one calculator slot on the wall, so the side
    // measured last is the one later rules see.
    if (wall->IsRightSideExternal()) {
        ClearWallScaffoldCalc(record);
        return 0.0;
    }
    return StoreLineAndWholeLength(*wall, wall->GetAttachWallFaceRightLine());
}

double TQTKInWallScaffoldLenWithoutNontieColumn::Length(IRDXRecord* wall) const
{
    return CalcWallNetMidLineLenWithoutColumns(wall);
}

// Takes the height over the line that the preceding length rule stored, so it has to follow that
// rule for the same side. With no stored calculator the height is 0.
double TQTKWallFinishScaffoldHeight::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                               const TableSourceRef& ruleContext)
{
    // The height is read along the wall's axis line: a wall given only by a solid fails naming it.
    GetMeasuredLineShape(subject.get());
    const Ref<IQTKCustomWallCalcEDO> wall = ScaffoldWall(subject.get());
    TVRMCustomLine2d line;
    bool stored = false;
    {
        // The line is copied by value under the lock and the lock is then released. The later
        // steps need no pointer into the store, and StoreWallScaffoldHeight can take the lock
        // itself.
        TScaffoldGuard guard(*wall);
        if (const TQTKLinearCalc2d* calc = wall->GetScaffoldLinearCalc()) {
            const TVRMCustomLine2d* scaffoldLine = wall->GetScaffoldLine();
            // A line stored on purpose, such as a finish face, takes precedence over the one
            // inside the calculator.
            line = scaffoldLine ? *scaffoldLine : calc->GetLine();
            stored = true;
        }
    }
    double height = 0.0;
    if (stored) {
        const IQTKLineShape* shape = GetDrawObjLineShape(wall->GetElementDrawObj());
        // The starting top is the higher end of the wall, or 0 without a line shape. A rule
        // measuring to the slab replaces it instead of taking the lower of the two.
        double top = shape ? std::max(shape->GetStartPtTopElev(), shape->GetEndPtTopElev()) : 0.0;
        if (ToSlab())
            top = GetScaffoldHeightToSlabBottom(subject.get(), line, 0);
        // Members can only lower the top. With a slab underside at 3000, a beam at 2600 and a
        // bottom at 100, the height is 2600 - 100 = 2500. Only the scaffold line is examined, so
        // the two sides of one wall can differ.
        switch (Members()) {
            case TQTKScaffoldTopMembers::None:
                break;
            case TQTKScaffoldTopMembers::Beams:
                top = std::min(top, GetWallTopUnderMembersOnLine(subject.get(), MakeElementTypeSet({15, 17}), line));
                break;
            case TQTKScaffoldTopMembers::BeamsAndTieBeams:
                top =
                    std::min(top, GetWallTopUnderMembersOnLine(subject.get(), MakeElementTypeSet({15, 17, 18}), line));
                break;
        }
        height = top - GetWallScaffoldBottomElev(subject.get(), 0, ruleContext);
    }
    // A height of 0 is stored too, replacing one left from a previous side or run.
    StoreWallScaffoldHeight(subject.get(), height);
    return height;
}

double TQTKInWallScaffoldHeightToSlabBtm::Top(IRDXRecord* wall) const
{
    return TopUnderSlab(wall);
}

double TQTKInWallScaffoldHeightToNontieBeamBtm::Top(IRDXRecord* wall) const
{
    return GetWallTopUnderMembers(wall, MakeElementTypeSet({15, 17}));
}

double TQTKInWallScaffoldHeightToSlabOrNontieBeamBtm::Top(IRDXRecord* wall) const
{
    return std::min(TopUnderSlab(wall), GetWallTopUnderMembers(wall, MakeElementTypeSet({15, 17})));
}

double TQTKInWallScaffoldHeightToSlabOrBeamBtm::Top(IRDXRecord* wall) const
{
    return std::min(TopUnderSlab(wall), GetWallTopUnderMembers(wall, MakeElementTypeSet({15, 18})));
}

// ---------------------------------------------------------------------------
// Inside scaffolds

double TQTKWallInsideScaffoldNetLen::Length(IRDXRecord* wall) const
{
    return CalcWallNetMidLineLen(wall);
}

double TQTKWallInsideScaffoldNetLenWithoutNontieColumn::Length(IRDXRecord* wall) const
{
    return CalcWallNetMidLineLenWithoutColumns(wall);
}

namespace {

// Needs an eligible wall, setting value 0 and an average height strictly above 4500.
// TQTKWallInsideScaffoldLenCalc uses 3600 and a separate setting, so a wall 4600 high can satisfy
// both.
bool IsOverhighInside(IRDXRecord* wall, const TableSourceRef& ruleContext)
{
    return IsScaffoldWall(wall) && SettingValue(ruleContext, "InsideScaffoldOverhighLenCalcCondition") == 0 &&
           GreaterThan(GetWallAverageTopElev(wall) - GetWallScaffoldBottomElev(wall, 0, ruleContext),
                       COverhighInsideLimit);
}

}  // namespace

double TQTKWallInsideScaffoldOverhighLen::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                    const TableSourceRef& ruleContext)
{
    // The condition is tested before anything is measured, so a wall that fails it gets 0 without
    // its stored calculator being touched.
    return IsOverhighInside(subject.get(), ruleContext) ? CalcWallNetMidLineLen(subject.get()) : 0.0;
}

double TQTKWallInsideScaffoldOverhighNetLenWithoutNontieColumn::Calculate(const RecordRef& subject, const RecordRef&,
                                                                          const TableSourceRef&,
                                                                          const TableSourceRef& ruleContext)
{
    // The net middle line less the columns, as its name says and as its twins
    // measure (not the inner face of an external wall).
    return IsOverhighInside(subject.get(), ruleContext) ? CalcWallNetMidLineLenWithoutColumns(subject.get()) : 0.0;
}

// ---------------------------------------------------------------------------
// Balconies

double TQTKWallOutSideScaffoldAddBalconyOutLineLength::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                 const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(object);
    if (IsOverlaidFillWall(subject.get()))
        return 0.0;
    std::vector<RecordRef> others;
    // One wall answers for the outline on behalf of the others along the same balcony, which keeps
    // it from being counted once per wall.
    if (!CountsBalconyOutline(subject.get(), object.get(), others))
        return 0.0;
    // The extra argument is not read by the outline routine.
    const double outline = CalcBalconyOutLineLength(object.get(), subject.get(), 0);
    double covered = 0.0;
    for (const RecordRef& other : others)
        covered += GetWallBalconyCoveredLength(other.get());
    // An outline of 7000 with two other walls covering 1500 and 1200 leaves 4300. Coverage beyond
    // the outline gives 0, not a negative length.
    return std::max(0.0, outline - covered);
}

double TQTKWallOutSideScaffoldAddBalonySideLineLength::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                 const TableSourceRef&, const TableSourceRef&)
{
    // The lowest related id takes the side lines, so several walls at one balcony do not add them
    // repeatedly.
    if (!object || IsOverlaidFillWall(subject.get()) || !IsLowestRelatedId(subject.get(), object.get()))
        return 0.0;
    // A missing or empty Type gives 0 here, before the value is read.
    if (!FieldExist(object.get(), "Type") || object->IsNull("Type"))
        return 0.0;
    const int type = FieldValueInteger(object.get(), "Type", -1);
    // Types 0 and 5 alone add their side lines; any other value gives 0.
    return type == 0 || type == 5 ? CalcBalconySideLineLength(object.get()) : 0.0;
}

// A new rule class in this family needs its own line here to enter the given registry; defining it
// is not enough.
void RegisterWallScaffoldRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKExWallExScaffoldAreaCalc);
    QTK_REGISTER(registry, TQTKExWallExLen);
    QTK_REGISTER(registry, TQTKExWallFinishOutSideFinishLen);
    QTK_REGISTER(registry, TQTKExWallMidLen);
    QTK_REGISTER(registry, TQTKExWallMidLenWithoutNontieColumn);
    QTK_REGISTER(registry, TQTKExWallExScaffoldLenAddPierWidthExceeds24cm);
    QTK_REGISTER(registry, TQTKExWallExScaffoldHeight);
    QTK_REGISTER(registry, TQTKExWallExScaffoldHeightByBasement);
    QTK_REGISTER(registry, TQTKExWallInScaffoldAreaCalc);
    QTK_REGISTER(registry, TQTKExWallInScaffoldLen);
    QTK_REGISTER(registry, TQTKExWallInScaffoldLenWithoutNontieColumn);
    QTK_REGISTER(registry, TQTKExWallInScaffoldHeightToSlabBtm);
    QTK_REGISTER(registry, TQTKExWallInScaffoldHeightToSlabOrNontieBeamBtm);
    QTK_REGISTER(registry, TQTKExWallInScaffoldHeight);
    QTK_REGISTER(registry, TQTKInWallScaffoldAreaCalc);
    QTK_REGISTER(registry, TQTKInWallScaffoldMiddleLineLen);
    QTK_REGISTER(registry, TQTKInWallScaffoldNetLineLen);
    QTK_REGISTER(registry, TQTKInWallScaffoldLenDeductWall);
    QTK_REGISTER(registry, TQTKInWallScaffoldLenDeductByFact);
    QTK_REGISTER(registry, TQTKInWallScaffoldLen);
    QTK_REGISTER(registry, TQTKInWallFinishScaffoldLeftSideLen);
    QTK_REGISTER(registry, TQTKInWallFinishScaffoldRightSideLen);
    QTK_REGISTER(registry, TQTKInWallScaffoldLenWithoutNontieColumn);
    QTK_REGISTER(registry, TQTKInWallFinishScaffoldHeightToSlabBtm);
    QTK_REGISTER(registry, TQTKInWallFinishScaffoldHeightToNontieBeamBtm);
    QTK_REGISTER(registry, TQTKInWallFinishScaffoldHeightToSlabOrNontieBeamBtm);
    QTK_REGISTER(registry, TQTKInWallFinishScaffoldHeightToSlabOrBeamBtm);
    QTK_REGISTER(registry, TQTKInWallScaffoldHeightToSlabBtm);
    QTK_REGISTER(registry, TQTKInWallScaffoldHeightToNontieBeamBtm);
    QTK_REGISTER(registry, TQTKInWallScaffoldHeightToSlabOrNontieBeamBtm);
    QTK_REGISTER(registry, TQTKInWallScaffoldHeightToSlabOrBeamBtm);
    QTK_REGISTER(registry, TQTKInWallScaffoldHeight);
    QTK_REGISTER(registry, TQTKWallInsideScaffoldLenCalc);
    QTK_REGISTER(registry, TQTKWallInsideScaffoldNetLen);
    QTK_REGISTER(registry, TQTKWallInsideScaffoldNetLenWithoutNontieColumn);
    QTK_REGISTER(registry, TQTKWallOutSideScaffoldAddBalconyOutLineLength);
    QTK_REGISTER(registry, TQTKWallOutSideScaffoldAddBalonySideLineLength);
    QTK_REGISTER(registry, TQTKWallInsideScaffoldOverhighLen);
    QTK_REGISTER(registry, TQTKWallInsideScaffoldOverhighNetLenWithoutNontieColumn);
    QTK_REGISTER(registry, TQTKlFinishScaffoldDeductLineEntByFact);
    QTK_REGISTER(registry, TQTKFinishScaffoldDeductPointEntByFact);
}
