#include "Calculator/Strategies/EarthworkStrategies/QTKEarthBackfillCalculator.h"

#include <cmath>
#include <memory>
#include <span>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthBackfillCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthSolidCommon.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonEarthwork.h"
#include "Calculator/Common/QTKCalculatorExprBackfill.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Strategies/EarthworkStrategies/QTKEarthworkCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/CorvaMathUtils.h"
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
std::unique_ptr<TVRMPolyhedron3d> LimitBackfillToEarthworks(TQTKEarthBackfillUnitCalcEDO& unit,
                                                            TQTKEarthBackfillCalcEDO& backfill,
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

// The other backfills the unit overlaps: pit backfills, then excavated
// backfills (excavated units: those only), each one whose bottom is not below
// the unit's backfill's, by the mode the session's earthwork rules left for
// the two kinds: the overlap of the original or of the erect solids, else
// the other's whole fact solid.
void DeductOtherBackfills(IRDXRecord* unitRecord, TQTKEarthBackfillUnitCalcEDO& unit, IRDXRecord* backfillRecord,
                          TQTKEarthBackfillCalcEDO& backfill, TVRMDividedSolidCalc3d& calc, bool pit)
{
    if (GIsDetailMode)
        GetEdoGlobalData(unitRecord->GetID())->SetCurDeduct("KTF", "扣回填土");
    const double before = calc.GetVolume();
    const int unitType = TypeOf(unitRecord);
    static constexpr int CPitOthers[] = {45, 43}, CExcavatedOthers[] = {43};
    for (const int type : pit ? std::span<const int>(CPitOthers) : std::span<const int>(CExcavatedOthers)) {
        TRecordList others;
        unit.GetRelatedByType(type, &others);
        for (const RecordRef& other : others) {
            if (!other || other->GetID() == backfillRecord->GetID() ||
                !IsEarthBottomNotLower(backfillRecord, other.get(), 0))
                continue;
            const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(other.get(), true);
            if (!edo)
                continue;
            const std::uint8_t mode = GetEarthStrategyList().GetDeductMode(unitType, TypeOf(other.get()));
            std::unique_ptr<TVRMPolyhedron3d> common;
            const TVRMPolyhedron3d* cutter = nullptr;
            if (mode == 1) {
                common = IntersectOriginalSolids(backfill, *edo);
                cutter = common.get();
            } else if (mode == 2) {
                common = IntersectErectSolids(backfill, *edo);
                cutter = common.get();
            } else {
                cutter = GetEarthFactSolid(*edo);
            }
            if (cutter && cutter->HasFaces())
                calc.Subtract(*cutter, other.get());
        }
    }
    const double amount = before - calc.GetVolume();
    const double rounded = FRound(amount * 1e-9, 4, 1e-12);
    if (rounded > CTol)
        AppendExprText(unitRecord, "-" + FormatGeneral(rounded) + "<扣回填土>");
}

}  // namespace

double TQTKEarthBackfillRule::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                        const TableSourceRef& ruleContext)
{
    const Ref<TQTKEarthBackfillUnitCalcEDO> unit =
        subject ? RefCast<TQTKEarthBackfillUnitCalcEDO>(GetCalcEDO(subject.get(), true)) : nullptr;
    if (!unit)
        return 0.0;
    const RecordRef backfillRecord = unit->GetBackfillRecord();
    const Ref<TQTKEarthBackfillCalcEDO> backfill =
        RefCast<TQTKEarthBackfillCalcEDO>(GetCalcEDO(backfillRecord.get(), true));
    const TVRMPolyhedron3d* layer = backfill ? unit->GetFactSolid() : nullptr;
    if (!layer)
        return 0.0;
    IRDXRecord* record = subject.get();
    double factor = 0.0;
    GetEarthSlopeFactor(backfillRecord.get(), factor);
    const bool slopeFree = SameValue(factor, 0.0);
    const auto* face = dynamic_cast<const IQTKFaceShape*>(backfill->GetElementDrawObj()->GetShape());
    const bool level = IsPit() || (face && face->GetFlag() != 0);

    // The unit's solid and its text.
    std::unique_ptr<TVRMPolyhedron3d> solid;
    if (level && slopeFree) {
        TVRMMultiPolygon2d outline;
        solid = LimitBackfillToEarthworks(*unit, *backfill, *layer, &outline);
        if (!outline.Items().empty())
            BuildEarthBackfillUnitVolExpr(record, &outline, solid.get());
    } else {
        solid = LimitBackfillToEarthworks(*unit, *backfill, *layer, nullptr);
        if (IsPit())
            BuildPitBackfillUnitPrismoidExpr(record, solid.get());
        else if (level)
            BuildExcavatedBackfillUnitPrismoidExpr(record, solid.get());
    }
    BuildExcavatedBackfillUnitOriginalVolExpr(record, solid.get());
    const TVRMBox3d box = solid->GetBox();
    const bool empty = !solid->HasFaces();
    TVRMDividedSolidCalc3d calc(subject, std::move(solid), false);

    if (!empty)
        DeductRoomsFromBackfill(record, calc, ruleContext, box.min.z, box.max.z, true, true);
    DeductOtherBackfills(record, *unit, backfillRecord.get(), *backfill, calc, IsPit());
    if (GIsDetailMode)
        GetEdoGlobalData(record->GetID())->SetCurDeduct("KJC", "扣基础");
    TRecordList members;
    if (unit->GetRelatedByTypes(BackfillDeductTypes(), &members))
        BuildDeductDetailText(record, calc, members, true, ruleContext);
    const double volume = calc.GetVolume();
    if (!WithIncrement() || !slopeFree)
        return volume;

    // The unit's share of the backfill's table increment.
    const int depth = EdoPropValueInteger(unit->GetElementDrawObj()->GetPropValues(), "Depth");
    double increment = 0.0;
    const TQTKElementTypeSet neighbours = TypeSet({43, 44, 45});
    if (IsPit()) {
        increment = CalcPitSlopeIncVolume(*backfill, neighbours, depth);
    } else {
        // Over the backfill's depth: a share of depth / H, none without depth.
        const double height = backfill->GetCutDepth();
        if (height > CTol)
            increment = CalcExcavationSlopeIncVolume(*backfill, neighbours, height, 0) * depth / height;
    }
    if (increment > CTol)
        AppendExprText(record, "+" + FormatGeneral(FRound(increment * 1e-9, 4, 1e-12)) + "<放坡增量>");
    return volume + increment;
}

void RegisterEarthBackfillRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKExcavatedBackfill);
    QTK_REGISTER(registry, TQTKExcavatedBackfillBJ01Mode);
    QTK_REGISTER(registry, TQTKPitBackfill);
    QTK_REGISTER(registry, TQTKPitBackfillBJ01Mode);
}
