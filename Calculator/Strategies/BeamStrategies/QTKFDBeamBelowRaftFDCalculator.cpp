/*
 * Calculates the side and end formwork areas of a foundation beam below a raft, and the areas
 * neighbouring elements take off them. The original-area strategies ask the beam's calculation
 * object for their figures, at the formwork angle read from the rule context. The deductions work
 * on the shell calculator which that object hands out. The by-fact and trench rules only override
 * hooks of TQTKBeamShellDeduction, while the opening rule subtracts from the shell itself and then
 * corrects the result for the reveals.
 */
#include "Calculator/Strategies/BeamStrategies/QTKFDBeamBelowRaftFDCalculator.h"

#include <memory>

#include "Calculator/Common/QTKBeamCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonOpeningMeasures.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/BeamStrategies/QTKBeamCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CTolerance = 0.0010123456789;

}  // namespace

double TQTKFDBeamBelowRaftFDSideOriginalArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                        const TableSourceRef&, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    return GetFDBeamEdo(subject.get())->CalcSideFormboardArea(GetBeamFormboardAngle(ruleContext));
}

double TQTKFDBeamBelowRaftFDEndOriginalArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                       const TableSourceRef&, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    return GetFDBeamEdo(subject.get())->CalcEndFormboardArea(GetBeamFormboardAngle(ruleContext));
}

// The rule context is ignored because this shell is fetched without a formwork angle. The opening
// rule below fetches its shell through the same call.
TQTKShellCalc3d* TQTKFDBeamBelowRaftFormBoardAreaDeductByFact::Shell(IRDXRecord* beam, const TableSourceRef&) const
{
    return GetFDBeamEdo(beam)->GetFDFormboardShellCalc();
}

bool TQTKFDBeamBelowRaftFormBoardAreaDeductByFact::IsObjectFirst(IRDXRecord* beam, IRDXRecord* object,
                                                                 const TableSourceRef& ruleContext) const
{
    // A negative result means the object goes first. A tie gives zero and leaves the beam first.
    return CompareFormboardPriority(beam, object, ruleContext) < 0;
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKFDBeamBelowRaftFormBoardAreaDeductTrench::DeductedSolid(
    IRDXRecord* object) const
{
    return GetUnitTrenchWholeSolid(object);
}

IRDXRecord* TQTKFDBeamBelowRaftFormBoardAreaDeductTrench::DeductedRecord(IRDXRecord* object) const
{
    return GetUnitTrench(object);
}

double TQTKFDBeamBelowRaftFormBoardAreaDeductHole::Calculate(const RecordRef& subject, const RecordRef& object,
                                                             const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    const Ref<IQTKFDBeamCalcEDO> beam = GetFDBeamEdo(subject.get());
    TQTKShellCalc3d* shell = beam->GetFDFormboardShellCalc();
    const std::shared_ptr<const TVRMPolyhedron3d> opening = HoldOriginalSolid(object.get());
    // With no shell, no remaining area or no opening solid, nothing can be deducted, so the edge
    // work below is skipped as well.
    if (!shell || IsZero(shell->GetArea(), CTolerance) || !opening || !opening->HasFaces())
        return 0.0;
    const double deducted = shell->Subtract(*opening, object.get(), CVRMSuperpositionBoth, nullptr, true, false);
    // The opening's edges between the beam's bottom and the top of its formwork faces.
    const std::unique_ptr<TVRMLinearCalcContr> edges = BuildOpeningEdgeCalc(object.get(), nullptr, false);
    const IQTKElementDrawObj* openingObj = GetRecordDrawObj(object.get());
    const auto* point = openingObj ? FastCast<const IQTKPointShape>(openingObj->GetShape()) : nullptr;
    const IQTKLineShape* beamShape = GetRecordLineShape(subject.get());
    // The reveal can only be worked out for an opening with a point shape on a beam with a line
    // shape. Otherwise the plain solid deduction stands.
    if (!edges || !point || !beamShape)
        return deducted;
    // The object's ID tags the appended edges, and GetLengthFor must be given the same value to
    // read their length back.
    const int mark = static_cast<int>(object->GetID());
    edges->AppendY(beamShape->GetBottomElevAt(point->GetInsertPt()), beam->GetMaxFaceElev(), mark, nullptr, false,
                   CTolerance);
    // For example, a beam 300 mm wide with 800 mm of opening edges has 300 * 800 = 240000 mm² of
    // reveal, which lowers the deduction by that amount.
    return deducted - GetRecordPropFloat(subject.get(), "SectionWidth") * edges->GetLengthFor(mark);
}

void RegisterFDBeamBelowRaftFDRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKFDBeamBelowRaftFDSideOriginalArea);
    QTK_REGISTER(registry, TQTKFDBeamBelowRaftFDEndOriginalArea);
    QTK_REGISTER(registry, TQTKFDBeamBelowRaftFormBoardAreaDeductByFact);
    QTK_REGISTER(registry, TQTKFDBeamBelowRaftFormBoardAreaDeductHole);
    QTK_REGISTER(registry, TQTKFDBeamBelowRaftFormBoardAreaDeductTrench);
}
