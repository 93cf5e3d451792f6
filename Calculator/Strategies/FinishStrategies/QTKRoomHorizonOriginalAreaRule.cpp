/*
 * Works out the original finish area of a floor or ceiling face and leaves behind the shell that
 * later deductions cut. Calculate chooses a plan polygon by kind, takes parapets off where the
 * family asks for it, and hands the polygon over to CalcHorizonAreaByPolygon. That function lays
 * it on the face as a shell, measures it, then stores the shell in the family's finish calc and
 * the polygon in the element object. Sloped ceilings leave this path early for a calculation of
 * their own. The remaining functions map a family to its finish calc and deduction threshold.
 */
#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonOriginalAreaRule.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Calculator/Common/QTKAttachWallFaceCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprFinish.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Calculator/Common/QTKRoomHorizonCalcEDOIntf.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorThreadSyncUtil.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
constexpr int CFloorType = 33;
constexpr int CCeilingType = 34;
constexpr int CParapetType = 69;

// The returned reference points into the object that hold keeps, so hold must outlive every use of
// it.
IQTKRoomHorizonCalcEDO& HorizonEdo(IRDXRecord* subject, Ref<IQTKRoomHorizonCalcEDO>& hold)
{
    hold = GetRoomHorizonEdo(subject);
    return *hold;
}

// The face carries a thickness: the walls are tested against its depth.
bool HasThickness(IRDXRecord* subject)
{
    // Missing properties, a missing Thickness and one within the tolerance all count as none. The
    // sign is ignored, so -20 counts as a thickness.
    const IPropValues* values = GetRecordPropValues(subject);
    return values && values->HasProp("Thickness") && std::abs(values->GetFloat("Thickness")) > CLengthTol;
}

// The face less its main walls and less the bands of the wall-face finishes,
// dados and skirtings with a thickness on the walls taken off.
std::unique_ptr<TVRMMultiPolygon2d> BlockInnerPolygon(IRDXRecord* subject, bool withPartitionWalls)
{
    // The builder fills this list with the walls it took off, and the loop below relies on it to
    // choose the finishes. The elevation flag depends on the element type here, not on the
    // thickness as in Calculate.
    TRecordList subtracted;
    const bool ceiling = GetRecordElementTypeID(subject) == CCeilingType;
    auto polygon = BuildHorizonPolyDeductedMainWall(subject, !ceiling, false, withPartitionWalls, &subtracted,
                                                    MakeElementTypeSet({0, 1, 69}), true, nullptr);
    Ref<IQTKRoomHorizonCalcEDO> hold;
    IQTKRoomHorizonCalcEDO& edo = HorizonEdo(subject, hold);
    const int count = edo.GetRelatedCount();
    for (int i = 0; i < count; ++i) {
        const RecordRef finish = edo.GetRelated(i);
        const int type = GetRecordElementTypeID(finish.get());
        // A finish of zero thickness covers no band in plan, so there is nothing to take off for
        // it.
        if (type < 36 || type > 38 || std::abs(GetRecordPropFloat(finish.get(), "Thickness")) <= CLengthTol)
            continue;
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(finish.get());
        IRDXRecord* wall = drawObj ? drawObj->GetParentRecord() : nullptr;
        // Records are compared by identity. Cutting the band of a wall that is still part of the
        // plan would carve a strip beside a wall that was never removed.
        const bool onSubtractedWall =
            wall && std::any_of(subtracted.begin(), subtracted.end(),
                                [wall](const RecordRef& record) { return record.get() == wall; });
        if (!onSubtractedWall)
            continue;
        // Held in a local because the plan polygon is borrowed from this object and must last
        // until the subtraction is done.
        const Ref<IQTKCalculatorEDO> finishEdo = GetCalcEDO(finish.get(), true);
        auto* attached = FastCast<IQTKAttachWallFaceEntBaseCalcEDO>(finishEdo.get());
        if (const TVRMMultiPolygon2d* plan = attached ? attached->GetPlanPolygon() : nullptr)
            polygon = SyncSubPolygon(*polygon, *plan);
    }
    return polygon;
}

}  // namespace

double TQTKRoomHorizonOriginalAreaRule::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                                  const TableSourceRef& /*business*/, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject != nullptr);
    // Without a kind the rule returns before storing anything, so no shell is installed for the
    // family.
    const std::optional<TQTKHorizonPolyKind> kind = PolyKind();
    if (!kind)
        return 0.0;
    IRDXRecord* record = subject.get();
    // On this path the kind matters only in being DeductedMainWall or not; the partition wall and
    // parapet steps below are skipped.
    if (IsSlopedCeiling(record))
        return CalcHorizonOriginalArea(record, *kind == TQTKHorizonPolyKind::DeductedMainWall, true,
                                       static_cast<int>(Family()));
    // Partition walls standing in the face are cut out unless the walls come first.
    const bool withPartitionWalls = GetIntervalWallAndFinishPriority(ruleContext) == 0;
    std::unique_ptr<TVRMMultiPolygon2d> polygon;
    if (*kind == TQTKHorizonPolyKind::BlockInner) {
        polygon = BlockInnerPolygon(record, withPartitionWalls);
    } else {
        // Both partition options get the same value because the builders read different ones:
        // DeductedMainWall looks at keepInnerPartition, the other kinds at withPartitionWalls.
        TQTKHorizonPolyOptions options;
        options.elevTestA = HasThickness(record);
        options.elevTestB = true;
        options.withPartitionWalls = withPartitionWalls;
        options.keepInnerPartition = withPartitionWalls;
        polygon = BuildHorizonPolyOfKind(record, *kind, options);
    }
    // The face's own finish also gives up what parapets standing in it take
    // (not in the first regional edition).
    const bool pushedOrDrawn = *kind == TQTKHorizonPolyKind::Axis || *kind == TQTKHorizonPolyKind::Middle ||
                               *kind == TQTKHorizonPolyKind::Room;
    const bool cutsParapets = Family() == TQTKHorizonFamily::Area || Family() == TQTKHorizonFamily::AnHui2000;
    // The two kinds built from main walls stay out, as their builder is already given the parapet
    // type 69 along with the wall types.
    if (cutsParapets && withPartitionWalls && pushedOrDrawn)
        SubtractParapets(record, polygon, nullptr, false);
    return CalcHorizonAreaByPolygon(record, std::move(polygon), Family());
}

// Replaces the caller's polygon after each parapet, so the next one is cut from what is left. The
// edge values are optional: null or an empty list skips the splitting.
void SubtractParapets(IRDXRecord* subject, std::unique_ptr<TVRMMultiPolygon2d>& polygon, TQTKEdgeValueList* edgeValues,
                      bool collinear)
{
    Ref<IQTKRoomHorizonCalcEDO> hold;
    TRecordList parapets;
    HorizonEdo(subject, hold).GetRelatedByType(CParapetType, &parapets);
    for (const RecordRef& parapet : parapets) {
        // Parapets related to the face that do not meet it are passed over, as are those without a
        // plan polygon further down.
        if (!IsFaceEntAndLineEntInt(subject, parapet.get(), false, true))
            continue;
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(parapet.get(), true);
        auto* line = FastCast<IQTKLineEntBaseCalcEDO>(edo.get());
        const TVRMMultiPolygon2d* plan = line ? line->GetPlanPolygon() : nullptr;
        if (!plan)
            continue;
        // The result is kept apart from the old polygon because splitting the edge values needs
        // the shapes before and after the cut. Moving it in earlier would lose the first one.
        auto next = SyncSubPolygon(*polygon, *plan);
        if (edgeValues && !edgeValues->empty())
            SplitPolyEdgesByLineEnts(*polygon, *next, *plan, collinear, edgeValues, GetRecordDrawObj(parapet.get()));
        polygon = std::move(next);
    }
}

// Each kind uses only some of the options: elevTestA counts for DeductedMainWall alone, elevTestB
// also for Axis, and Middle and Room ignore both.
std::unique_ptr<TVRMMultiPolygon2d> BuildHorizonPolyOfKind(IRDXRecord* horizon, TQTKHorizonPolyKind kind,
                                                           const TQTKHorizonPolyOptions& options)
{
    switch (kind) {
        case TQTKHorizonPolyKind::DeductedMainWall:
            return BuildHorizonPolyDeductedMainWall(horizon, options.elevTestA, options.elevTestB,
                                                    options.keepInnerPartition, nullptr, MakeElementTypeSet({0, 1, 69}),
                                                    true, options.edgeValues);
        case TQTKHorizonPolyKind::Axis:
            return BuildHorizonAxisPoly(horizon, options.elevTestB, options.withPartitionWalls, options.edgeValues);
        case TQTKHorizonPolyKind::Middle:
            return BuildHorizonMiddlePoly(horizon, options.withPartitionWalls, options.edgeValues);
        case TQTKHorizonPolyKind::Room:
            return BuildHorizonRoomPoly(horizon, options.withPartitionWalls, options.edgeValues);
        // Calculate builds this kind through BlockInnerPolygon, so asking for it here ends in the
        // assertion and a null polygon.
        case TQTKHorizonPolyKind::BlockInner:
            break;
    }
    QTK_ASSERT_MSG(false, "a plan polygon kind the builders know");
    return nullptr;
}

// Takes over the polygon and replaces the family's stored shell. A second call for the same face
// and family therefore starts from a full shell again, without the deductions made in between.
double CalcHorizonAreaByPolygon(IRDXRecord* subject, std::unique_ptr<TVRMMultiPolygon2d> polygon,
                                TQTKHorizonFamily family)
{
    QTK_ASSERT(subject != nullptr && polygon != nullptr);
    Ref<IQTKRoomHorizonCalcEDO> hold;
    IQTKRoomHorizonCalcEDO& edo = HorizonEdo(subject, hold);
    const IQTKFaceShape& shape = RequireFaceShape(GetRecordDrawObj(subject));
    const bool sloped = IsSlopedFaceShape(&shape);
    std::unique_ptr<TVRMPolyhedronShell3d> shell;
    if (GetRecordElementTypeID(subject) == CFloorType) {
        shell = BuildFaceShapeShell(subject, *polygon, true);
    } else if (sloped) {
        // Without an original solid the shell stays null here and is replaced by an empty one
        // below.
        const auto solid = HoldOriginalSolid(hold.get());
        if (solid)
            shell = BuildClippedTopShell(subject, *solid, *polygon);
    } else {
        // A level ceiling: its underside, moved down by the face's depth.
        std::unique_ptr<TVRMPlane3d> plane = GetFaceShapePlane(&shape, false);
        // The normal is negated, so a depth of 50 moves the plane 50 to the side opposite its
        // normal, and a depth of 0 leaves it in place.
        OffsetPlane(-plane->GetNormal(), *plane, shape.GetElev());
        shell = BuildPolygonOnPlaneShell(*polygon, plane.get());
    }
    // Storing an empty shell lets later rules find one without faces, a case the foot step rule
    // tests for, instead of a null shell left to be dereferenced here.
    if (!shell)
        shell = std::make_unique<TVRMPolyhedronShell3d>();

    auto calc = std::make_unique<TQTKShellCalc3d>(std::move(shell), RecordRef(subject), 1.0);
    // Measured and explained while still this call's own: once stored, another
    // thread building the same face may replace and free it.
    const double area = calc->GetArea();
    // Only the written explanation depends on these branches; the area is already fixed. A flagged
    // face with a single polygon is explained from its outline, other level faces from the shell,
    // and sloped ones get no explanation here.
    if (!sloped) {
        if (shape.GetFlag() != 0 && polygon->GetCount() == 1)
            BuildPolygonAreaExpr(subject, polygon.get());
        else
            BuildFinishShellAreaExpr(subject, calc.get(), area);
    }
    TQTKHorizonFinishCalc* finishCalc = GetHorizonFamilyCalc(edo, family);
    // Measuring and explaining are finished by now, so the lock covers just the swap. The local
    // calc is empty after the move and must not be used again.
    edo.LockFinishCalcs();
    finishCalc->SetShell(std::move(calc));
    edo.UnlockFinishCalcs();

    // The polygon moves into the slot of its own family, so one family's result does not overwrite
    // another's. This has to come after its last use above.
    switch (family) {
        case TQTKHorizonFamily::Area:
            edo.SetAreaOriginalPolygon(std::move(polygon));
            break;
        case TQTKHorizonFamily::Attach:
            edo.SetAttachAreaOriginalPolygon(std::move(polygon));
            break;
        case TQTKHorizonFamily::AnHui99:
            edo.SetAnHui99OriginalPolygon(std::move(polygon));
            break;
        case TQTKHorizonFamily::AnHui2000:
            edo.SetAnHui2000OriginalPolygon(std::move(polygon));
            break;
    }
    // The value measured before storing is returned, as the stored shell shrinks with each later
    // deduction.
    return area;
}

// Callers dereference the result without a test, so a record of another kind has to be stopped by
// this assertion.
Ref<IQTKRoomHorizonCalcEDO> GetRoomHorizonEdo(IRDXRecord* subject)
{
    auto edo = RefCast<IQTKRoomHorizonCalcEDO>(GetCalcEDO(subject, true));
    QTK_ASSERT_MSG(edo != nullptr, "a room floor or ceiling face");
    return edo;
}

TQTKHorizonFinishCalc* GetHorizonFamilyCalc(IQTKRoomHorizonCalcEDO& edo, TQTKHorizonFamily family)
{
    // The enum's numeric values are passed on as they are, so renumbering the families would
    // select a different calc.
    return GetHorizonFinishCalc(edo, static_cast<int>(family));
}

double GetHorizonDeductThreshold(IQTKRoomHorizonCalcEDO& edo, TQTKHorizonFamily family)
{
    switch (family) {
        case TQTKHorizonFamily::Area:
            return edo.GetAreaDeductThreshold();
        case TQTKHorizonFamily::Attach:
            return edo.GetAttachAreaDeductThreshold();
        case TQTKHorizonFamily::AnHui99:
            return edo.GetAnHui99DeductThreshold();
        // This family keeps no threshold, so asking for one is a caller's mistake and ends in the
        // assertion below.
        case TQTKHorizonFamily::AnHui2000:
            break;
    }
    QTK_ASSERT_MSG(false, "a family keeping a deduction threshold");
    return 0.0;
}

// Must cover the same families as the getter above. Deduct calls it only when a rule's Threshold
// gives a value, so rules without one can still serve the AnHui2000 family.
void SetHorizonDeductThreshold(IQTKRoomHorizonCalcEDO& edo, TQTKHorizonFamily family, double value)
{
    switch (family) {
        case TQTKHorizonFamily::Area:
            return edo.SetAreaDeductThreshold(value);
        case TQTKHorizonFamily::Attach:
            return edo.SetAttachAreaDeductThreshold(value);
        case TQTKHorizonFamily::AnHui99:
            return edo.SetAnHui99DeductThreshold(value);
        case TQTKHorizonFamily::AnHui2000:
            break;
    }
    QTK_ASSERT_MSG(false, "a family keeping a deduction threshold");
}
