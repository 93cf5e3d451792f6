/*
 * Gives the volume of a raft's brick mould and what members and trenches take out of it. The three
 * rules work on one solid calculator obtained from the raft, and each gives 0 when the raft has
 * none.
 */
#include "Calculator/Strategies/FDStrategies/QTKRaftFDBrickMoldCalculator.h"

#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKRaftFDCalcEDOIntf.h"
#include "Calculator/Strategies/FDStrategies/QTKFDMemberCommon.h"
#include "Calculator/Strategies/FDStrategies/QTKRaftFDCalcCommon.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"

double TQTKRaftFDBrickMoldOriginalVolume::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                    const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const std::shared_ptr<TQTKSolidCalc3d> mould = RaftOf(subject.get())->GetBrickMoldSolidCalc();
    // This reads the calculator's present volume, so it stands for the original only while no
    // deduction has been made on it.
    return mould ? mould->GetVolume() : 0.0;
}

double TQTKRaftFDBrickMoldVolDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                     const TableSourceRef&, const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const std::shared_ptr<TQTKSolidCalc3d> mould = RaftOf(subject.get())->GetBrickMoldSolidCalc();
    // Both records go along because the subject and object together decide whether the object's
    // own mould is taken too.
    return mould ? DeductFromBrickMold(*mould, subject.get(), object.get()) : 0.0;
}

double TQTKRaftFDBrickMoldVolDeductByTrench::Calculate(const RecordRef& subject, const RecordRef& object,
                                                       const TableSourceRef&, const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const std::shared_ptr<TQTKSolidCalc3d> mould = RaftOf(subject.get())->GetBrickMoldSolidCalc();
    // The solid is the whole trench's, but the record is the unit's, so the amount shows under the
    // unit.
    return mould ? SubtractSolid(*mould, TrenchWholeSolidOf(object.get()), object.get()) : 0.0;
}

void RegisterRaftFDBrickMoldRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKRaftFDBrickMoldOriginalVolume);
    QTK_REGISTER(registry, TQTKRaftFDBrickMoldVolDeductByFact);
    QTK_REGISTER(registry, TQTKRaftFDBrickMoldVolDeductByTrench);
}
