/*
 * Measures how much of a wall lies above the critical height and how openings, neighbours and
 * piers change that figure. GetOrBuildWallOverhighVolume is the shared source: the origin rule
 * calls it directly and the deduction rules reach it through the header's template alias, so they
 * work on one stored volume. The overrides here decide which neighbours count or how an opening is
 * measured, while the deduction arithmetic stays in the inherited volume rules. Piers take a
 * separate path through a temporary builder whose result is returned and then dropped.
 */
#include "Calculator/Strategies/WallStrategies/QTKWallOverhighVolCalculator.h"

#include <memory>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonOpeningMeasures.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKOverhighExprHandler.h"
#include "Calculator/Strategies/Common/OverHigh/QTKOverHighVolumeStore.h"
#include "Calculator/Strategies/Common/OverHigh/QTKWallOverHighCalcBuilder.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

// The element's line is an arc (its formwork pieces say so).
bool IsArcElement(IRDXRecord* record)
{
    // A record without a line shape counts as straight.
    const IQTKLineShape* shape = GetRecordLineShape(record);
    return shape && shape->GetLine().IsArc();
}

}  // namespace

TQTKVolumeTarget GetOrBuildWallOverhighVolume(const RecordRef& subject, const TableSourceRef& business,
                                              const TableSourceRef& ruleContext)
{
    // The template argument selects the wall builder. The arc flag is worked out before the call,
    // whether or not a volume is already stored.
    return GetOrBuildOverhighVolume<TQTkWallOverHeightCalcBuilder>(subject, business, ruleContext,
                                                                   IsArcElement(subject.get()));
}

double TQTKWallOriginOverhighVol::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef& business,
                                            const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    // The volume target is an argument, so it is fetched or built before the original figure is
    // read. This rule therefore also works as the first one run on a wall.
    return GetOverhighOriginalVolume(subject.get(), ruleContext,
                                     GetOrBuildWallOverhighVolume(subject, business, ruleContext));
}

double GetOverhighPierVolume(const RecordRef& host, const RecordRef& pier, const TableSourceRef& business,
                             const TableSourceRef& ruleContext)
{
    // The builder is made from the host, not the pier, because the host's height decides whether
    // anything counts. Asking it first avoids fetching the pier's solid for a host that is not
    // over height.
    TQTKPierOverHeightVolCalcBuilder builder(host, business, ruleContext, false);
    if (!builder.IsOverHigh())
        return 0.0;
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(pier, true);
    const Ref<IQTKPolyhedron3dIntf> holder = edo ? edo->GetOriginalPolyhedronIntf() : nullptr;
    const TVRMPolyhedron3d* solid = holder ? holder->GetPolyhedron() : nullptr;
    if (!solid)
        return 0.0;
    // The builder gets a clone, so the pier's own original polyhedron is not the one handed over
    // for cutting.
    builder.SetSolid(solid->Clone());
    const std::unique_ptr<TVRMOverhighSolidCalc3d> calc = builder.BuildVolumeCalc();
    if (!calc)
        return 0.0;
    // The calculator is released on return, so the pier's expression has to be written while it
    // still exists.
    TQTKOverhighExprHandler::BuildOverhighExpr(pier.get(), ruleContext, calc.get());
    return calc->GetVolume();
}

double TQTKWallOverhighVolAddPier::Calculate(const RecordRef& subject, const RecordRef& object,
                                             const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    // The pier must name this wall in EDOPID. Where no value can be read, -1 is used, which
    // matches no ordinary record id.
    if (FieldValueInteger(object.get(), "EDOPID", -1) != subject->GetID())
        return 0.0;
    return GetOverhighPierVolume(subject, object, business, ruleContext);
}

bool TQTKWallOverhighVolDeductHollowByFrame::IsInWall(IRDXRecord* wall, IRDXRecord* opening) const
{
    return IsOpeningInWall(wall, opening);
}

bool TQTKWallOverhighVolDeductRibbonByFrame::IsInWall(IRDXRecord* wall, IRDXRecord* opening) const
{
    // The qualified call runs the base test directly; an unqualified one would dispatch back to
    // this override and recurse without end.
    return IsLineEntsParallel(wall, opening) && TQTKWallOverhighVolDeductHollowByFrame::IsInWall(wall, opening);
}

bool TQTKWallOverhighVolDeductByFact::IsDeducted(IRDXRecord* wall, IRDXRecord* object) const
{
    // The link is asked in both directions, so the pair is refused whichever of the two is the
    // concrete wall.
    if (IsWallPairSameKind(wall, object) || IsConcreteWallLinked(wall, object) || IsConcreteWallLinked(object, wall))
        return false;
    // An object of another element type passes without the cut test; one of the wall's own type
    // has to cut this wall.
    return GetRecordElementTypeID(object) != GetRecordElementTypeID(wall) || IsLineEntCutBy(wall, object, true);
}

bool TQTKWallOverhighVolDeductHollowByFact::IsInWall(IRDXRecord* wall, IRDXRecord* opening) const
{
    return IsOpeningInWall(wall, opening);
}

bool TQTKWallOverhighVolDeductRibbon::IsDeducted(IRDXRecord* wall, IRDXRecord* object) const
{
    return IsLineEntsParallel(wall, object) && TQTKWallOverhighVolDeductByFact::IsDeducted(wall, object);
}

double TQTKWallOverHighVolDeductPointZeroM3FiveHoleVol::Measure(IRDXRecord* wall, IRDXRecord* opening) const
{
    // Area in mm² times thickness in mm gives mm³, the unit of this class's limit. A 500 x 500
    // opening in a wall 200 thick measures 250,000 x 200 = 50,000,000, exactly the limit, so it
    // stays in the wall. Without a thickness the measure is 0.
    return GetOpeningOutlineArea(opening) * GetRecordPropFloat(wall, "Thickness", 0.0);
}

bool TQTKWallOverhighVolDeductSlabByThinner::RecordJointPolygons() const
{
    return false;
}

bool TQTKWallOverhighVolDeductSlabByAve::RecordJointPolygons() const
{
    return false;
}

bool TQTKWallOverhighVolDeductFillWall::IsDeducted(IRDXRecord* wall, IRDXRecord* object) const
{
    // TQTKWallOverhighVolDeductByFact refuses a pair linked this way, so the same fill wall is not
    // deducted by both rules.
    return IsConcreteWallLinked(wall, object);
}

void RegisterWallOverhighVolRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKWallOriginOverhighVol);
    QTK_REGISTER(registry, TQTKWallOverhighVolAddPier);
    QTK_REGISTER(registry, TQTKWallOverhighVolDeductHollowByFrame);
    QTK_REGISTER(registry, TQTKWallOverhighVolDeductRibbonByFrame);
    QTK_REGISTER(registry, TQTKWallOverhighVolDeductByFact);
    QTK_REGISTER(registry, TQTKWallOverhighVolDeductHollowByFact);
    QTK_REGISTER(registry, TQTKWallOverhighVolDeductRibbon);
    QTK_REGISTER(registry, TQTKWallOverHighVolDeductPointThreeHoleVol);
    QTK_REGISTER(registry, TQTKWallOverHighVolDeductPointZeroFiveHoleVol);
    QTK_REGISTER(registry, TQTKWallOverHighVolDeduct1m2HoleVol);
    QTK_REGISTER(registry, TQTKWallOverHighVolDeductPointZeroM3FiveHoleVol);
    QTK_REGISTER(registry, TQTKWallOverhighVolDedcuctNonparallelBeam);
    QTK_REGISTER(registry, TQTKWallOverhighVolDedcuctParallelBeam);
    QTK_REGISTER(registry, TQTKWallOverhighVolDedcuctParallelIrregularBeam);
    QTK_REGISTER(registry, TQTKWallOverHighVolDeductBeamExceptParallelAndRegularBeam);
    QTK_REGISTER(registry, TQTKWallOverhighVolDeductSlabByThickness);
    QTK_REGISTER(registry, TQTKWallOverhighVolDeductIrregularColumn);
    QTK_REGISTER(registry, TQTKWallOverhighVolDeductSlabByThinner);
    QTK_REGISTER(registry, TQTKWallOverhighVolDeductSlabByAve);
    QTK_REGISTER(registry, TQTKWallOverhighVolDeductFillWall);
}
