/*
 * Supplies the over-height side of the beam volume rules: one rule reads the whole over-height
 * volume, and the others reuse the ordinary beam volume rules on that volume.
 * GetOrBuildBeamOverHighVolume is the shared entry point, so whichever rule runs first builds the
 * volume and later ones work on the same one. What remains here are the overrides where an
 * over-height rule chooses its neighbours or records its joints differently, and the registration
 * of the rules.
 */
#include "Calculator/Strategies/BeamStrategies/QTKBeamOverHighVolCalculator.h"

#include <memory>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/Common/OverHigh/QTKBeamOverHighCalcBuilder.h"
#include "Calculator/Strategies/Common/OverHigh/QTKOverHighVolumeStore.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Assert.h"

namespace {

// Compared with the neighbour's element type ID to tell beam against beam from the other pairs.
constexpr int CBeamType = 15;

}  // namespace

TQTKVolumeTarget GetOrBuildBeamOverHighVolume(const RecordRef& subject, const TableSourceRef& business,
                                              const TableSourceRef& ruleContext)
{
    // The template argument selects the beam builder. The header also passes this function to
    // TQTKVolumeRuleOn, which ties the deductions to the same volume as the original rule.
    return GetOrBuildOverhighVolume<TQTkBeamOverHighCalcBuilder>(subject, business, ruleContext);
}

double TQTKBeamOriginalOverHighVol::Calculate(const RecordRef& subject, const RecordRef&,
                                              const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    return GetOverhighOriginalVolume(subject.get(), ruleContext,
                                     GetOrBuildBeamOverHighVolume(subject, business, ruleContext));
}

bool TQTKBeamOverHighVolDeductBelowBoardSlab::IsDeducted(IRDXRecord* beam, IRDXRecord* object) const
{
    // Replaces the inherited choice completely: only the sub-beam relation counts, whatever the
    // type of the neighbour.
    return IsSubBeam(beam, object);
}

bool TQTKBeamOverHighVolDeductByFact::IsDeducted(IRDXRecord* beam, IRDXRecord* object) const
{
    // Join priority is compared only between beams; a neighbour of another type counts when it is
    // a hole on this beam.
    if (GetRecordElementTypeID(object) != CBeamType)
        return IsHoleOnLineEnt(beam, object);
    const Ref<IQTKCalculatorEDO> own = GetCalcEDO(beam, true);
    const Ref<IQTKCalculatorEDO> other = GetCalcEDO(object, true);
    // A negative result means this beam gives way. Equal priority (0) deducts nothing, and neither
    // does a pair in which one calculation object is missing.
    return own && other && CompareBeamJoinPriority(own.get(), other.get()) < 0;
}

double TQTKBeamOverHighVolAddHaunchingVol::Calculate(const RecordRef&, const RecordRef&, const TableSourceRef&,
                                                     const TableSourceRef&)
{
    // A constant, so the over-height volume is neither built nor touched by this rule.
    return 0.0;
}

bool TQTKBeamOverhighVolDeductSlabByThinner::RecordJointPolygons() const
{
    // Also inherited by the variant that excepts single beams.
    return false;
}

bool TQTKBeamOverhighVolDeductSlabByAve::RecordJointPolygons() const
{
    return false;
}

bool TQTKBeamOverHighVolDeductSlabByThinnerExceptSingleBeam::IsDeducted(IRDXRecord* beam, IRDXRecord* object) const
{
    // The qualified call runs the thinner-slab test itself; an unqualified one would come back to
    // this override and recurse without end.
    return !IsSingleBeamRecord(beam) && TQTKBeamOverhighVolDeductSlabByThinner::IsDeducted(beam, object);
}

void RegisterBeamOverHighVolRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKBeamOriginalOverHighVol);
    QTK_REGISTER(registry, TQTKBeamOverHighVolDeductBeam);
    QTK_REGISTER(registry, TQTKBeamOverHighVolDeductBelowBoardSlab);
    QTK_REGISTER(registry, TQTKBeamOverHighVolDeductByFact);
    QTK_REGISTER(registry, TQTKBeamOverHighVolDeductParellelWall);
    QTK_REGISTER(registry, TQTKBeamOverHighVolDeductNotParellelWall);
    QTK_REGISTER(registry, TQTKBeamOverHighVolGiveParellelWall);
    QTK_REGISTER(registry, TQTKBeamOverHighVolGiveSameThickWall);
    QTK_REGISTER(registry, TQTKBeamOverHighVolDeductParellelAndNotParellelWall);
    QTK_REGISTER(registry, TQTKSingleBeamOverHighVolDeductTieColumn);
    QTK_REGISTER(registry, TQTKInnerBeamOverHighVolDeductBoard);
    QTK_REGISTER(registry, TQTKBeamOverHighVolDeductBeelineStearSeg);
    QTK_REGISTER(registry, TQTKBeamOverHighVolAddHaunchingVol);
    QTK_REGISTER(registry, TQTKBeamOverHighVolGiveLintelIntLength);
    QTK_REGISTER(registry, TQTKBeamOverhighVolDeductSlabByThinner);
    QTK_REGISTER(registry, TQTKBeamOverhighVolDeductSlabByAve);
    QTK_REGISTER(registry, TQTKBeamOverHighVolDeductSlabByThinnerExceptSingleBeam);
}
