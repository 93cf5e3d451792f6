/*
 * Reads or derives the simple measures of one beam, each as its own strategy that is handed the
 * beam as subject. Most rules take a stored property, the measured line shape or a value of the
 * beam's calculation object and return 0 where the shape or list they need is absent. The clear
 * length works differently: the original rule and the deductions both use the deduct lines held by
 * the beam's calculation object, and each deduction subtracts one neighbour's solid from them. The
 * subclasses of TQTKBeamClearLengthDeduction change only which neighbours count.
 */
#include "Calculator/Strategies/BeamStrategies/QTKBeamPropValue.h"

#include "Calculator/Common/QTKBeamCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorExprBeam.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/BeamStrategies/QTKBeamCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKDeductPolyhedronLines.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Section heights closer than about a thousandth of a millimetre are taken as equal.
constexpr double CHeightTolerance = 0.0010123456789;

}  // namespace

double TQTKBeamPerimeter::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                    const TableSourceRef&)
{
    QTK_ASSERT(subject);
    // Leaves before the expression is built, so an arched beam gets neither a value nor an
    // expression from this rule.
    if (IsArchRecord(subject.get()))
        return 0.0;
    // Called for its effect on the record, as nothing is returned here; the number itself comes
    // from the property below.
    BuildBeamPerimeterExpr(subject.get());
    return GetRecordPropFloat(subject.get(), "Perimeter");
}

double TQTKBeamSectionArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                      const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const IQTKLineShape* shape = GetMeasuredLineShape(subject.get());
    // The shape is tested first because its polygon is used below; the arch test also keeps the
    // expression from being built for a result of 0.
    if (!shape || IsArchRecord(subject.get()))
        return 0.0;
    BuildBeamSectionAreaExpr(subject.get());
    // The area is measured on the section polygon and not as width times height, so it also holds
    // for sections that are not rectangles.
    return shape->GetPolygon().Area();
}

double TQTKBeamSectionWidth::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                       const TableSourceRef&)
{
    QTK_ASSERT(subject);
    return GetRecordPropFloat(subject.get(), "SectionWidth");
}

double TQTKBeamSectionHeght::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                       const TableSourceRef&)
{
    QTK_ASSERT(subject);
    return GetRecordPropFloat(subject.get(), "SectionHeight");
}

double TQTKBeamAverageSecrionHight::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                              const TableSourceRef&)
{
    QTK_ASSERT(subject);
    // The cast doubles as the test whether this kind of beam can have haunches at all. Failing it
    // gives 0, whereas an owner with a null list falls back to the section height.
    const auto* owner = FastCast<const IQTKBeamHaunchInfoOwner>(GetRecordDrawObj(subject.get()));
    if (!owner)
        return 0.0;
    const IQTKBeamHaunchInfoList* list = owner->GetHaunchInfos();
    const double sectionHeight = GetRecordPropFloat(subject.get(), "SectionHeight");
    if (!list)
        return sectionHeight;
    // Each record whose two section heights (at its start and at its end)
    // differ counts both; the mean of those heights.
    double sum = 0.0;
    // Counts records, not heights; each counted record puts two heights into the sum.
    int count = 0;
    for (int i = 0; i < list->GetCount(); ++i) {
        const IQTKBeamHaunchInfo* item = list->GetItem(i);
        // Records of constant height are left out of the mean. With heights 500 to 700, 600 to 600
        // and 700 to 900, the middle one is skipped, the sum is 2800, the count is 2 and the
        // result is 2800 / 4 = 700.
        if (!item || IsZero(item->GetStartHaunchTop() - item->GetEndHaunchTop(), CHeightTolerance))
            continue;
        sum += item->GetStartHaunchTop() + item->GetEndHaunchTop();
        ++count;
    }
    // The count test also guards the division when the list is empty or every record was skipped.
    return count > 0 ? sum / (2.0 * count) : sectionHeight;
}

double TQTKBeamVolAxisLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                        const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const IQTKLineShape* shape = GetMeasuredLineShape(subject.get());
    // The length rate stretches the length of the shape's line to the length along the slope: 4000
    // at a rate of 1.25 gives 5000. Without a shape the calculation object is not asked for.
    return shape ? shape->GetLine().Length() * GetBeamEdo(subject.get())->GetLengthRate() : 0.0;
}

double TQTKBeamScaffoldLengthRate::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                             const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const double rate = GetBeamEdo(subject.get())->GetLengthRate();
    // The inverse of the factor used for the axis length, so a rate of 1.25 gives 0.8. A zero rate
    // yields 0 instead of a division by zero.
    return IsZero(rate) ? 0.0 : 1.0 / rate;
}

double TQTKFDBeamlength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                   const TableSourceRef&)
{
    QTK_ASSERT(subject);
    return GetFDBeamWallWeightedLength(subject.get());
}

double TQTKBeamClearLengthOrigianlLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                    const TableSourceRef&)
{
    QTK_ASSERT(subject);
    // These are the same lines the clear length deductions subtract from, so the value is the
    // length they hold at the time of the call.
    const TQTKDeductPolyhedronLines* lines = GetBeamEdo(subject.get())->GetDeductPolyhedronLines();
    return lines ? lines->GetLength() : 0.0;
}

// ---------------------------------------------------------------------------

bool TQTKBeamClearLengthDeduction::IsDeducted(IRDXRecord*, IRDXRecord*) const
{
    return true;
}

double TQTKBeamClearLengthDeduction::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                               const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // Not const, unlike in the original length rule, because the subtraction below works on the
    // lines themselves.
    TQTKDeductPolyhedronLines* lines = GetBeamEdo(subject.get())->GetDeductPolyhedronLines();
    // The neighbour's solid is fetched only after it is accepted, so a rejected one leaves the
    // lines as they were.
    if (!lines || !IsDeducted(subject.get(), object.get()))
        return 0.0;
    // The shared pointer keeps the solid alive for the whole subtraction.
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    // Returns the length this neighbour removed, not the length left over; a neighbour without a
    // solid removes nothing.
    return solid ? lines->Subtract(*solid, true, object.get(), nullptr) : 0.0;
}

bool TQTKBeamClearLengthDeductBeam::IsDeducted(IRDXRecord* beam, IRDXRecord* object) const
{
    // A neighbour of another type passes at once; the cut test decides only between elements of
    // the same type.
    return !IsSameElementType(beam, object) || IsLineEntCutBy(beam, object, true);
}

bool TQTKBeamClearLengthDeductByFact::IsDeducted(IRDXRecord* beam, IRDXRecord* object) const
{
    return !IsStripUnitKeptByType(beam, object);
}

bool TQTKBeamClearLengthDeductNonParallelWall::IsDeducted(IRDXRecord* beam, IRDXRecord* wall) const
{
    // Both conditions must hold: a wall crossing the beam is still ignored unless the beam lies on
    // a thinner parallel wall.
    return !IsLineEntsParallel(beam, wall) && IsOnThinnerParallelWall(beam, wall);
}

bool TQTKTieBeamClearLengthDeductNonParallelWall::IsDeducted(IRDXRecord* beam, IRDXRecord* wall) const
{
    // Direction alone decides here; the thinner-wall condition of the rule above does not apply.
    return !IsLineEntsParallel(beam, wall);
}

void RegisterBeamPropValueRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKBeamPerimeter);
    QTK_REGISTER(registry, TQTKBeamSectionArea);
    QTK_REGISTER(registry, TQTKBeamSectionWidth);
    QTK_REGISTER(registry, TQTKBeamAverageSecrionHight);
    QTK_REGISTER(registry, TQTKBeamVolAxisLength);
    QTK_REGISTER(registry, TQTKFDBeamlength);
    QTK_REGISTER(registry, TQTKBeamClearLengthOrigianlLength);
    QTK_REGISTER(registry, TQTKBeamClearLengthDeductBeam);
    QTK_REGISTER(registry, TQTKBeamClearLengthDeductByFact);
    QTK_REGISTER(registry, TQTKBeamClearLengthDeductNonParallelWall);
    QTK_REGISTER(registry, TQTKTieBeamClearLengthDeductNonParallelWall);
    QTK_REGISTER(registry, TQTKBeamSectionHeght);
    QTK_REGISTER(registry, TQTKBeamScaffoldLengthRate);
}
