/*
 * Measures a beam's merged solid and takes other elements off it. Both rules fetch the calculator
 * from the beam's element object on each call and give 0 when there is none. The volume rule reads
 * it and may add an expression text to the beam, while the deduction rule passes it on as
 * modifiable to the shared brick-mould routine.
 */
#include "Calculator/Strategies/BeamStrategies/QTKBeamBrickMoldCalculator.h"

#include <string>

#include "Calculator/Common/QTKBeamCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Strategies/BeamStrategies/QTKBeamCalcCommon.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

double TQTKBeamBrickMoldOriginalVolume::Calculate(const RecordRef& subject, const RecordRef& object,
                                                  const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const TQTKSolidCalc3d* mould = GetBeamEdo(subject.get())->GetMergedSolidCalc();
    if (!mould)
        return 0.0;
    const double volume = mould->GetVolume();
    // The text is a by-product: a volume of 0.0005 falls inside the tolerance and gets none, yet
    // is still returned unchanged.
    if (!IsZero(volume, 0.0010123456789) && mould->GetSolid() && IsExprMode(subject.get())) {
        std::string text;
        // Nothing is added to the beam when the parser reports failure.
        if (GVolumeExprParser(subject.get(), object.get(), *mould->GetSolid(), mould->GetFactor(), !GIsDetailMode,
                              volume, text))
            AddExprText(subject.get(), text);
    }
    return volume;
}

double TQTKBeamBrickMoldVolDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                   const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    TQTKSolidCalc3d* mould = GetBeamEdo(subject.get())->GetMergedSolidCalc();
    if (!mould)
        return 0.0;
    // Subject is the beam that owns the calculator, object the element taken off it.
    return DeductFromBrickMold(*mould, subject.get(), object.get());
}

void RegisterBeamBrickMoldRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKBeamBrickMoldOriginalVolume);
    QTK_REGISTER(registry, TQTKBeamBrickMoldVolDeductByFact);
}
