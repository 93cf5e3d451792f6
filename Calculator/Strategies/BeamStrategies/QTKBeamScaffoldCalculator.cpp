/*
 * Measures a beam's scaffolding as a length and a height. The length rules take the middle line or
 * axis and leave out what cutting beams cover. The height rules share one Calculate: the setting
 * first decides whether the beam qualifies, then the bottom elevation is found by the subclass's
 * method, the height is taken up to the subclass's top, and the setting is applied once more to
 * the result. Subclasses supply only the bottom method and the top.
 */
#include "Calculator/Strategies/BeamStrategies/QTKBeamScaffoldCalculator.h"

#include <algorithm>

#include "Calculator/Common/QTKBeamCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKOverHighBottomElevCalculator.h"
#include "Calculator/Strategies/BeamStrategies/QTKBeamCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr int CSlabType = 19;
// Applied only under condition 2, and compared with the height from the scaffold's bottom, not
// with an elevation.
constexpr double CHeightLimit = 3600.0;
constexpr double CTolerance = 0.0010123456789;

int ScaffoldCondition(const TableSourceRef& ruleContext)
{
    // A missing value reads as 0, a condition that gives no beam scaffolding.
    return FieldValueInteger(GetSettingRow(ruleContext, "QTKBeamCalcSettings"), "BeamSacffoldAreaCalcCondition", 0);
}

// The slab's top and bottom at the beam line's reference point; False
// without a face shape or a point.
bool GetSlabElevsAtBeam(IRDXRecord* beam, IRDXRecord* slab, double& top, double& bottom)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(slab);
    const auto* face = drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
    const IQTKFaceElevInfo* elev = face ? face->GetFaceElevInfo() : nullptr;
    TVRMPoint2d at;
    // The point is looked up only when the slab has elevation data, and both outputs stay
    // untouched on failure.
    if (!elev || !LineReferencePoint(beam, at))
        return false;
    top = elev->GetElevAt(at);
    // The face's GetElev is used as the slab's thickness, measured down from its top at this
    // point.
    bottom = top - face->GetElev();
    return true;
}

// The part of the height from Floor to the beam's highest top that no slab
// at the beam occupies; the average top above Floor without slabs.
double HeightToSlabUnderside(IRDXRecord* beam, IQTKCalculatorEDO& edo, double floor)
{
    const TQTKLineEndElevs elevs = GetLineEndElevs(beam);
    TRecordList slabs;
    edo.GetRelatedByType(CSlabType, &slabs);
    if (slabs.empty())
        return (elevs.startTop + elevs.endTop) / 2.0 - floor;
    // The span starts at the bottom elevation as 0 and ends at the higher beam end, while the case
    // without slabs uses the mean of both ends.
    TVRMNumericalCalc2d free(0.0, std::max(elevs.startTop, elevs.endTop) - floor, false);
    for (const RecordRef& slab : slabs) {
        double top = 0.0, bottom = 0.0;
        // Elevations are shifted to the same zero as the span. A slab whose elevations can't be
        // found is left out, so its thickness stays in the height.
        if (GetSlabElevsAtBeam(beam, slab.get(), top, bottom))
            free.AppendRange(bottom - floor, top - floor, slab->GetID(), CTolerance);
    }
    // Adds up the uncovered stretches. With floor 0, beam tops 3000 and 3200 and one slab from
    // 2880 to 3000, the result is 3200 - 120 = 3080, so a free stretch above the slab counts too.
    return free.GetNullLength();
}

}  // namespace

bool BeamScaffoldApplies(int condition, IRDXRecord* beam)
{
    // Conditions 1 and 2 admit the same beams and differ only in the later height test; any value
    // outside 1 to 5 admits none.
    switch (condition) {
        case 1:
        case 2:
            return true;
        case 3:
            // A beam without "Type2" reads as -1 and so is not excluded by the type test; it must
            // still not be an outer beam.
            return static_cast<int>(GetRecordPropFloat(beam, "Type2", -1.0)) != 1 && !IsOuterBeamByWalls(beam);
        case 4:
            return !IsOuterBeamByWalls(beam);
        case 5:
            return !IsBeamOnParallelElement(beam);
        default:
            return false;
    }
}

bool BeamScaffoldHeightPasses(int condition, double height)
{
    // The limit itself does not pass: 3600 fails and 3700 passes. The caller then keeps the full
    // 3700, not just the 100 above the limit.
    if (condition == 2)
        return GreaterThan(height, CHeightLimit, CTolerance);
    // The other known conditions accept any height, including 0, since they have already done
    // their selection on the beam.
    return condition >= 1 && condition <= 5;
}

// ---------------------------------------------------------------------------

double TQTKBeamScaffoldMiddleLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                               const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const Ref<IQTKBeamCalcEDO> beam = GetBeamEdo(subject.get());
    const TVRMCustomLine2d* middle = beam->GetMidLine();
    if (!middle)
        return 0.0;
    TQTKLinearCalc2d calc(*middle, false);
    TRecordList others;
    // The type set only gathers candidates; whether one of them shortens the line is decided by
    // the cut test in the loop.
    beam->GetRelatedByTypes(MakeElementTypeSet({15, 17, 18, 47}), &others);
    for (const RecordRef& other : others) {
        // Of two meeting beams, only the one that is cut loses the stretch, so a beam that runs
        // through keeps its full middle line.
        if (!IsLineEntCutBy(subject.get(), other.get(), true))
            continue;
        const Ref<IQTKLineEntBaseCalcEDO> line = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(other, true));
        // A neighbour without a line calculation object or plan polygon covers nothing and is
        // passed over.
        if (const TVRMMultiPolygon2d* plan = line ? line->GetPlanPolygon() : nullptr)
            calc.Append(*plan, 1, nullptr, true, CTolerance);
    }
    // What no appended plan covers. Stretches are marked as covered and not subtracted one by one,
    // so beams that overlap each other don't shorten the line twice.
    return calc.GetNullLength();
}

double TQTKBeamScaffoldNetLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                            const TableSourceRef&)
{
    QTK_ASSERT(subject);
    return GetLineEntNetLength(subject.get());
}

double TQTKBeamScaffoldHeight::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                         const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    const int condition = ScaffoldCondition(ruleContext);
    // Settled before the elevations are worked out, so a beam that gets no scaffolding costs no
    // floor search.
    if (Top() == TTop::None || !BeamScaffoldApplies(condition, subject.get()))
        return 0.0;
    const Ref<IQTKBeamCalcEDO> beam = GetBeamEdo(subject.get());
    // The bottom for all three tops, which keeps the variants of one bottom method comparable.
    const double floor = TQTKOverHighBottomElevCalculator::GetBeamBottomElevAt(beam.get(), BottomMethod(), ruleContext);
    const TQTKLineEndElevs elevs = GetLineEndElevs(subject.get());
    double height = 0.0;
    switch (Top()) {
        case TTop::BeamTop:
            // The mean of both ends, so a sloping beam is measured at its middle: tops of 3000 and
            // 3400 over a floor at 0 give 3200.
            height = (elevs.startTop + elevs.endTop) / 2.0 - floor;
            break;
        case TTop::BeamBottom:
            height = (elevs.startBottom + elevs.endBottom) / 2.0 - floor;
            break;
        case TTop::SlabUnderside:
            height = HeightToSlabUnderside(subject.get(), *beam, floor);
            break;
        case TTop::None:
            break;
    }
    // A beam lying below its scaffold's bottom has no scaffold height.
    height = std::max(height, 0.0);
    // The test sees the clamped height, and one that fails gives 0, the same result as for a beam
    // without scaffolding.
    return BeamScaffoldHeightPasses(condition, height) ? height : 0.0;
}

void RegisterBeamScaffoldRules(TStrategyRegistry& registry)
{
    // The height base class is not registered, as its default top always gives 0; its nine
    // subclasses cover three bottom methods with three tops each.
    QTK_REGISTER(registry, TQTKBeamScaffoldMiddleLength);
    QTK_REGISTER(registry, TQTKBeamScaffoldNetLength);
    QTK_REGISTER(registry, TQTKBeamScaffoHeightFromFloorElevToBeamTopElev);
    QTK_REGISTER(registry, TQTKBeamScaffoHeightFromFloorElevToBoardBottomElev);
    QTK_REGISTER(registry, TQTKBeamScaffoHeightFromFloorElevToBeamBottomElev);
    QTK_REGISTER(registry, TQTKBeamScaffoHeightFloorCorvaOrFloorElevToBeamTopElev);
    QTK_REGISTER(registry, TQTKBeamScaffoHeightFloorHasFoorUnderFloorToBeamTopElev);
    QTK_REGISTER(registry, TQTKBeamScaffoHeightFloorCorvaOrFloorElevToBeamTopElevDeductSlapHeight);
    QTK_REGISTER(registry, TQTKBeamScaffoHeightFloorHasFoorUnderFloorDeductSlap);
    QTK_REGISTER(registry, TQTKBeamScaffoHeightFloorCorvaOrFloorElevToBeamBottomElev);
    QTK_REGISTER(registry, TQTKBeamScaffoHeightFloorHasFoorUnderFloorToBeamBottomElev);
}
