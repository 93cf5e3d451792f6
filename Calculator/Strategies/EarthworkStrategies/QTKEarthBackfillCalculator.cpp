#include "Calculator/Strategies/EarthworkStrategies/QTKEarthBackfillCalculator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthSolidCommon.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonEarthwork.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprBackfill.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKCustomEarthworkCalcEDOIntf.h"
#include "Calculator/Common/QTKEarthBackfillCalcEDOIntf.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Strategies/EarthworkStrategies/QTKEarthworkCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/CorvaMathUtils.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/SysUtils.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CTol = 0.0010123456789;
constexpr double CCutTol = 1.0123456789e-5;

TQTKElementTypeSet TypeSet(std::initializer_list<int> ids)
{
    TQTKElementTypeSet set;
    for (const int id : ids)
        set.set(static_cast<size_t>(id));
    return set;
}

int TypeOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? drawObj->GetElementTypeID() : -1;
}

// The unit's layer limited to the earthworks it fills: above their top whole,
// below it only inside their fact solids; with Outline, the plan of those
// earthworks within the backfill's bottom outline (the backfill's bottom
// outline when it fills none).
std::unique_ptr<TVRMPolyhedron3d> LimitBackfillToEarthworks(IQTKEarthBackfillUnitCalcEDO& unit,
                                                            IQTKEarthBackfillCalcEDO& backfill,
                                                            const TVRMPolyhedron3d& layer, TVRMMultiPolygon2d* outline)
{
    TRecordList earthworks;
    unit.GetRelatedByTypes(TypeSet({40, 41, 42}), &earthworks);
    const TVRMMultiPolygon2d* bottom = backfill.GetBottomPolygon();
    std::unique_ptr<TVRMPolyhedron3d> dug;
    std::unique_ptr<TVRMMultiPolygon2d> plan;
    for (const RecordRef& record : earthworks) {
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record.get(), true);
        const TVRMPolyhedron3d* fact = edo ? GetEarthFactSolid(*edo) : nullptr;
        if (!fact || !fact->HasFaces())
            continue;
        if (!dug)
            dug = fact->Clone();
        else
            TVRMNewPolyBooleanOperator::BooleanOperate(*dug, *fact, CVRMBoolUnion);
        if (outline && edo->GetElementDrawObj()->GetShape()) {
            const TVRMMultiPolygon2d& shape = edo->GetElementDrawObj()->GetShape()->GetOutline();
            plan = plan ? TVRMIntersectFunc2d::MergePolygon(*plan, shape) : std::make_unique<TVRMMultiPolygon2d>(shape);
        }
    }
    if (!dug) {
        if (outline && bottom)
            *outline = *bottom;
        return layer.Clone();
    }
    std::unique_ptr<TVRMPolyhedron3d> above = std::make_unique<TVRMPolyhedron3d>();
    std::unique_ptr<TVRMPolyhedron3d> below = layer.Clone();
    const double top = dug->GetBox().max.z;
    if (layer.HasFaces() && layer.GetBox().max.z > top + CCutTol)
        below = CutEarthAt(layer, top, &above);
    if (below && below->HasFaces())
        TVRMNewPolyBooleanOperator::BooleanOperate(*below, *dug, CVRMBoolIntersect);
    if (above->HasFaces()) {
        if (below && below->HasFaces())
            TVRMNewPolyBooleanOperator::BooleanOperate(*above, *below, CVRMBoolUnion);
        below = std::move(above);
    }
    if (outline) {
        std::unique_ptr<TVRMMultiPolygon2d> within =
            plan && bottom ? TVRMIntersectFunc2d::IntPolygon(*plan, *bottom) : nullptr;
        *outline = within ? *within : TVRMMultiPolygon2d();
    }
    return below ? std::move(below) : std::make_unique<TVRMPolyhedron3d>();
}

using TKind = TQTKEarthBackfillRule::TKind;

// Removes Solid from the unit's calculator under the other backfill's record.
void Remove(TVRMDividedSolidCalc3d& calc, const TVRMPolyhedron3d* solid, IRDXRecord* other)
{
    if (solid && solid->HasFaces())
        calc.Subtract(*solid, other);
}

// A pit or excavated backfill the unit overlaps (excavated units: excavated
// ones only), whose bottom is not below the unit's backfill's, by the mode
// the session's earthwork rules left for the two kinds: the overlap of the
// original or of the erect solids, else the other's whole fact solid.
void DeductAreaBackfill(IQTKEarthBackfillCalcEDO& backfill, IRDXRecord* backfillRecord, IQTKCalculatorEDO& other,
                        IRDXRecord* otherRecord, std::uint8_t mode, TVRMDividedSolidCalc3d& calc)
{
    if (!IsEarthBottomNotLower(backfillRecord, otherRecord, 0))
        return;
    std::unique_ptr<TVRMPolyhedron3d> common;
    if (mode == 1)
        common = IntersectOriginalSolids(backfill, other);
    else if (mode == 2)
        common = IntersectErectSolids(backfill, other);
    Remove(calc, common ? common.get() : GetEarthFactSolid(other), otherRecord);
}

// Another ditch backfill, no elevation test: where the unit's backfill gives
// way to it, its original (modes 1, 4, 6), erect (2, 5, 7) or fact solid;
// parallel to it, nothing in modes 4 and 5 and the fact solid in 6 and 7.
void DeductDitchBackfill(IQTKEarthBackfillCalcEDO& backfill, IRDXRecord* backfillRecord, IQTKCalculatorEDO& other,
                         IRDXRecord* otherRecord, std::uint8_t mode, TVRMDividedSolidCalc3d& calc)
{
    enum { COriginal, CErect, CFact } which = CFact;
    const auto parallel = [&] { return IsLineEntsParallel(backfillRecord, otherRecord); };
    switch (mode) {
        case 1:
            which = COriginal;
            break;
        case 2:
            which = CErect;
            break;
        case 4:
        case 5:
            if (parallel())
                return;
            which = mode == 4 ? COriginal : CErect;
            break;
        case 6:
        case 7:
            which = parallel() ? CFact : mode == 6 ? COriginal : CErect;
            break;
        default:
            break;
    }
    // Nil: the other's original solid.
    const TVRMPolyhedron3d* solid = nullptr;
    if (which != COriginal) {
        solid = which == CErect ? GetEarthErectSolid(other) : GetEarthFactSolid(other);
        if (!solid)
            return;
    }
    SubtractCutterFromSolidCalc(&backfill, &other, calc, solid);
}

// A pit or excavated backfill a ditch backfill's unit overlaps: by original
// or erect solid the stretch of the ditch's band their overlap covers (when
// the bottom outlines overlap), else the other's fact solid.
void DeductBackfillFromDitch(IQTKEarthBackfillCalcEDO& backfill, IQTKCalculatorEDO& other, IRDXRecord* otherRecord,
                             std::uint8_t mode, TVRMDividedSolidCalc3d& calc)
{
    if (mode != 1 && mode != 2) {
        Remove(calc, GetEarthFactSolid(other), otherRecord);
        return;
    }
    auto* ditch = FastCast<IQTKCustomDitchCalcEDO>(&backfill);
    auto* earth = FastCast<IQTKCustomEarthworkCalcEDO>(&other);
    const TVRMMultiPolygon2d* mine = backfill.GetBottomPolygon();
    const TVRMMultiPolygon2d* theirs = earth ? earth->GetBottomPolygon() : nullptr;
    if (!ditch || !mine || !theirs || !EarthOutlinesOverlap(*mine, *theirs))
        return;
    const Ref<IQTKPolyhedron3dIntf> original = mode == 1 ? other.GetOriginalPolyhedronIntf() : nullptr;
    const TVRMPolyhedron3d* solid =
        mode == 1 ? (original ? original->GetPolyhedron() : nullptr) : GetEarthErectSolid(other);
    if (solid && solid->HasFaces())
        Remove(calc, BuildDitchOverlapSolid(*ditch->GetMidLine(), *backfill.GetFactSolid(), *solid).get(), otherRecord);
}

// The other backfills the unit overlaps: an excavated unit the excavated
// backfills; a pit unit the pit backfills, then the excavated ones; a ditch
// unit the ditch backfills, then the pit and excavated ones. One term
// "-%g<扣回填土>" of all they took.
void DeductOtherBackfills(IRDXRecord* unitRecord, IQTKEarthBackfillUnitCalcEDO& unit, IRDXRecord* backfillRecord,
                          IQTKEarthBackfillCalcEDO& backfill, TVRMDividedSolidCalc3d& calc, TKind kind)
{
    if (GIsDetailMode)
        GetEdoGlobalData(unitRecord->GetID())->SetCurDeduct("KTF", "扣回填土");
    const double before = calc.GetVolume();
    const int unitType = TypeOf(unitRecord);
    static constexpr int CPitOthers[] = {45, 43}, CExcavatedOthers[] = {43}, CDitchOthers[] = {44, 43, 45};
    const std::span<const int> types = kind == TKind::Pit     ? std::span<const int>(CPitOthers)
                                       : kind == TKind::Ditch ? std::span<const int>(CDitchOthers)
                                                              : std::span<const int>(CExcavatedOthers);
    for (const int type : types) {
        TRecordList others;
        unit.GetRelatedByType(type, &others);
        for (const RecordRef& other : others) {
            if (!other || other->GetID() == backfillRecord->GetID())
                continue;
            const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(other.get(), true);
            if (!edo)
                continue;
            const std::uint8_t mode = GetEarthStrategyList().GetDeductMode(unitType, TypeOf(other.get()));
            if (kind != TKind::Ditch)
                DeductAreaBackfill(backfill, backfillRecord, *edo, other.get(), mode, calc);
            else if (type == 44)
                DeductDitchBackfill(backfill, backfillRecord, *edo, other.get(), mode, calc);
            else
                DeductBackfillFromDitch(backfill, *edo, other.get(), mode, calc);
        }
    }
    const double amount = before - calc.GetVolume();
    const double rounded = FRound(amount * 1e-9, 4, 1e-12);
    if (rounded > CTol)
        AppendExprText(unitRecord, std::string("-").append(FormatGeneral(rounded)).append("<扣回填土>"));
}

// Whether the backfill's bottom is level: a ditch's line shape with equal
// bottoms at both ends, an excavation's face shape by its flag, a pit always.
bool IsBackfillLevel(IQTKEarthBackfillCalcEDO& backfill, TKind kind)
{
    const IQTKShape* shape = backfill.GetElementDrawObj()->GetShape();
    switch (kind) {
        case TKind::Pit:
            return true;
        case TKind::Ditch: {
            const auto* line = FastCast<const IQTKLineShape>(shape);
            return line && SameValue(line->GetEndPtBottomElev(), line->GetStartPtBottomElev());
        }
        default: {
            const auto* face = FastCast<const IQTKFaceShape>(shape);
            return face && face->GetFlag() != 0;
        }
    }
}

// The unit's share of its slope-free backfill's table increment: a pit's
// over the unit's depth; a ditch's or an excavation's over the backfill's
// depth H, times depth / H (none without a depth to share).
double UnitSlopeIncrement(IQTKEarthBackfillCalcEDO& backfill, TKind kind, int depth)
{
    const TQTKElementTypeSet neighbours = TypeSet({43, 44, 45});
    if (kind == TKind::Pit)
        return CalcPitSlopeIncVolume(backfill, neighbours, depth);
    if (kind == TKind::Ditch) {
        const auto* line = FastCast<const IQTKLineShape>(backfill.GetElementDrawObj()->GetShape());
        if (!line)
            return 0.0;
        const double height = std::max(line->GetStartPtTopElev(), line->GetEndPtTopElev()) -
                              std::min(line->GetStartPtBottomElev(), line->GetEndPtBottomElev());
        return height > CTol ? CalcDitchSlopeIncVolume(backfill, neighbours, backfill.GetCutDepth()) * depth / height
                             : 0.0;
    }
    const double height = backfill.GetCutDepth();
    return height > CTol ? CalcExcavationSlopeIncVolume(backfill, neighbours, height, 0) * depth / height : 0.0;
}

}  // namespace

double TQTKEarthBackfillRule::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                        const TableSourceRef& ruleContext)
{
    const Ref<IQTKEarthBackfillUnitCalcEDO> unit =
        subject ? RefCast<IQTKEarthBackfillUnitCalcEDO>(GetCalcEDO(subject.get(), true)) : nullptr;
    if (!unit)
        return 0.0;
    const RecordRef backfillRecord = unit->GetBackfillRecord();
    const Ref<IQTKEarthBackfillCalcEDO> backfill =
        RefCast<IQTKEarthBackfillCalcEDO>(GetCalcEDO(backfillRecord.get(), true));
    const TVRMPolyhedron3d* layer = backfill ? unit->GetFactSolid() : nullptr;
    if (!layer)
        return 0.0;
    IRDXRecord* record = subject.get();
    const TKind kind = Kind();
    double factor = 0.0;
    GetEarthSlopeFactor(backfillRecord.get(), factor);
    const bool slopeFree = SameValue(factor, 0.0);
    const bool level = IsBackfillLevel(*backfill, kind);

    // The unit's solid and its text.
    std::unique_ptr<TVRMPolyhedron3d> solid;
    if (level && slopeFree) {
        TVRMMultiPolygon2d outline;
        solid = LimitBackfillToEarthworks(*unit, *backfill, *layer, &outline);
        if (!outline.Items().empty())
            BuildEarthBackfillUnitVolExpr(record, &outline, solid.get());
    } else {
        solid = LimitBackfillToEarthworks(*unit, *backfill, *layer, nullptr);
        if (kind == TKind::Pit)
            BuildPitBackfillUnitPrismoidExpr(record, solid.get());
        else if (level && kind == TKind::Ditch)
            BuildDitchBackfillUnitPrismoidExpr(record, solid.get());
        else if (level)
            BuildExcavatedBackfillUnitPrismoidExpr(record, solid.get());
    }
    if (kind == TKind::Ditch)
        BuildDitchBackfillUnitOriginalVolExpr(record, solid.get());
    else
        BuildExcavatedBackfillUnitOriginalVolExpr(record, solid.get());
    const TVRMBox3d box = solid->GetBox();
    const bool empty = !solid->HasFaces();
    TVRMDividedSolidCalc3d calc(subject, std::move(solid), false);

    if (!empty)
        DeductRoomsFromBackfill(record, calc, ruleContext, box.min.z, box.max.z, true, true);
    DeductOtherBackfills(record, *unit, backfillRecord.get(), *backfill, calc, kind);
    if (GIsDetailMode)
        GetEdoGlobalData(record->GetID())->SetCurDeduct("KJC", "扣基础");
    TRecordList members;
    if (unit->GetRelatedByTypes(BackfillDeductTypes(), &members))
        BuildDeductDetailText(record, calc, members, true, ruleContext);
    const double volume = calc.GetVolume();
    if (!WithIncrement() || !slopeFree)
        return volume;

    const int depth = EdoPropValueInteger(unit->GetElementDrawObj()->GetPropValues(), "Depth");
    const double increment = UnitSlopeIncrement(*backfill, kind, depth);
    if (increment > CTol)
        AppendExprText(record,
                       std::string("+").append(FormatGeneral(FRound(increment * 1e-9, 4, 1e-12))).append("<放坡增量>"));
    return volume + increment;
}

void RegisterEarthBackfillRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKExcavatedBackfill);
    QTK_REGISTER(registry, TQTKExcavatedBackfillBJ01Mode);
    QTK_REGISTER(registry, TQTKPitBackfill);
    QTK_REGISTER(registry, TQTKPitBackfillBJ01Mode);
    QTK_REGISTER(registry, TQTKDitchBackfill);
    QTK_REGISTER(registry, TQTKDitchBackfillBJ01Mode);
}
