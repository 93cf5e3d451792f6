/*
 * Each rule here fetches the same volume calculator from the subject bedding and either cuts a
 * solid out of it or reads it. A deduction returns the volume it took away, and
 * TQTKBeddingOriginalVol returns what is left, so its result depends on which deductions ran
 * before it. Where two beddings meet, IsBeddingCutBy picks the one that loses volume, going from
 * line junction to material, concrete grade and shape kind until one of them decides.
 */
#include "Calculator/Strategies/FDStrategies/QTKBeddingVolCalculator.h"

#include <string>

#include "Calculator/Common/QTKBeddingCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprFoundation.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/FDStrategies/QTKFDMemberCommon.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

// The order of the values is the ranking IsBeddingCutByShapeKind compares, with the lower value
// keeping its volume. Reordering them changes which bedding is cut.
enum class TBeddingKind { Point, Face, Line };

TBeddingKind KindOf(IRDXRecord* record)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
    if (FastCast<IQTKPointBeddingCalcEDO>(edo.get()))
        return TBeddingKind::Point;
    if (FastCast<IQTKFaceBeddingCalcEDO>(edo.get()))
        return TBeddingKind::Face;
    if (FastCast<IQTKLineBeddingCalcEDO>(edo.get()))
        return TBeddingKind::Line;
    throw EIntfCastError("element " + std::to_string(record->GetID()) + " is no bedding");
}

// Among equal materials and grades: the point bedding keeps its volume
// against the others, the face bedding against line beddings, and of one
// kind the smaller record id.
bool IsBeddingCutByShapeKind(IRDXRecord* subject, IRDXRecord* object)
{
    // A line bedding against a point bedding compares 2 > 0 and gives way; asked the other way
    // round, 0 > 2 is false and the point bedding stays whole.
    const TBeddingKind s = KindOf(subject), o = KindOf(object);
    // The strict comparison lets just one of a pair give way: of ids 12 and 7, bedding 12 is cut.
    // A record compared with itself gives false.
    if (s == o)
        return subject->GetID() > object->GetID();
    return static_cast<int>(s) > static_cast<int>(o);
}

}  // namespace

bool IsBeddingCutBy(IRDXRecord* subject, IRDXRecord* object)
{
    if (!subject || !object)
        return false;
    const Ref<IQTKLineBeddingCalcEDO> lineS = EdoAs<IQTKLineBeddingCalcEDO>(subject);
    const Ref<IQTKLineBeddingCalcEDO> lineO = EdoAs<IQTKLineBeddingCalcEDO>(object);
    // For two line beddings the junction alone settles it; material, grade and id are not looked
    // at.
    if (lineS && lineO)
        return IsLineEdoCutBy(lineS.get(), lineO.get(), true);
    const IQTKElementDrawObj* s = GetRecordDrawObj(subject);
    const int rank = CompareMaterialRank(s, GetRecordDrawObj(object));
    // A negative rank means that the subject gives way, and the same sign rule holds for the grade
    // below. Zero passes the choice on to the next criterion.
    if (rank != 0)
        return rank < 0;
    if (IsConcreteElement(s)) {
        const int grade = CompareConcGrade(subject, object);
        if (grade != 0)
            return grade < 0;
    }
    return IsBeddingCutByShapeKind(subject, object);
}

std::shared_ptr<TQTKSolidCalc3d> BuildBeddingVolumeCalc(IQTKBeddingCalcEDO& bedding)
{
    // The calculator works on a clone because subtracting changes it, while the bedding's original
    // solid is still needed whole when this bedding is the object of another one's deduction.
    // Without a solid nothing is stored, so a later call tries the build again.
    return StoredOrBuilt([&] { return bedding.GetVolumeCalc(); },
                         [&](std::shared_ptr<TQTKSolidCalc3d> calc) { bedding.SetVolumeCalc(std::move(calc)); },
                         [&]() -> std::shared_ptr<TQTKSolidCalc3d> {
                             const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(&bedding);
                             if (!solid)
                                 return nullptr;
                             return std::make_shared<TQTKSolidCalc3d>(
                                 solid->Clone(), RecordRef(bedding.GetElementDrawObj()->GetRecord()), 1.0);
                         });
}

double TQTKBeddingOriginalVol::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                         const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const std::shared_ptr<TQTKSolidCalc3d> calc = BuildBeddingVolumeCalc(*BeddingOf(subject.get()));
    if (!calc)
        return 0.0;
    // The expression is built from the calculator in its present state, before the volume is read.
    BuildBeddingVolExpr(subject.get(), calc.get());
    return calc->GetVolume();
}

double TQTKBeddingDeductVolByFact::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                             const TableSourceRef&)
{
    // Deducts is asked before the calculator is fetched, so a refused pair neither builds nor
    // changes anything.
    if (!subject || !object || !Deducts(subject.get(), object.get()))
        return 0.0;
    const std::shared_ptr<TQTKSolidCalc3d> calc = BuildBeddingVolumeCalc(*BeddingOf(subject.get()));
    if (!calc)
        return 0.0;
    // The object's own solid goes first and its merged solid second, both off the same calculator.
    // Where the two overlap, the volume is already gone at the second cut and is not counted twice
    // in the sum.
    double removed = SubtractSolid(*calc, HoldOriginalSolid(object.get()).get(), object.get());
    if (WithBrickMold())
        removed += SubtractSolid(*calc, GetCalcEDO(object.get(), true)->GetMergedSolid(), object.get());
    return removed;
}

bool TQTKBeddingDeductBeddingVolByFact::Deducts(IRDXRecord* subject, IRDXRecord* object) const
{
    return IsBeddingCutBy(subject, object);
}

double TQTKBeddingVolDeductByTrench::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                               const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const std::shared_ptr<TQTKSolidCalc3d> calc = BuildBeddingVolumeCalc(*BeddingOf(subject.get()));
    // An object that is no trench unit, or a unit without a trench, yields a nil solid, which
    // SubtractSolid turns into 0.
    return calc ? SubtractSolid(*calc, TrenchWholeSolidOf(object.get()), object.get()) : 0.0;
}

void RegisterBeddingVolRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKBeddingOriginalVol);
    QTK_REGISTER(registry, TQTKBeddingDeductVolByFact);
    // This class overrides nothing, so it computes exactly as TQTKBeddingDeductVolByFact does
    // under a name of its own.
    QTK_REGISTER(registry, TQTKBeddingDeductSumpVolByFact);
    QTK_REGISTER(registry, TQTKBeddingDeductBeddingVolByFact);
    QTK_REGISTER(registry, TQTKBeddingDeductBrickMoldVolByFact);
    QTK_REGISTER(registry, TQTKBeddingVolDeductByTrench);
}
