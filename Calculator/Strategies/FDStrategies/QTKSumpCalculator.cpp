/*
 * Measures a sump's volume, five areas of its shells and the volume of its brick mould, and takes
 * other elements off them. The starting rules and the deductions both fetch a solid or shell
 * calculator from the sump's record, and the deductions hand it on by reference together with the
 * other element's solid. Where two sumps meet, IsSumpCutBy settles which one gives way, for volume
 * and shells alike. The shell rules share one body per operation and differ in the getter that
 * Shell() names. A missing record or calculator makes a rule return 0.
 */
#include "Calculator/Strategies/FDStrategies/QTKSumpCalculator.h"

#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprSump.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/FDStrategies/QTKFDMemberCommon.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

// Differences up to this size count as equal when sumps are ranked, and a volume or area no larger
// than this gets no expression.
constexpr double CTol = 0.0010123456789;

Ref<IQTKSumpCalcEDO> SumpOf(IRDXRecord* record)
{
    return UnitEdoOf<IQTKSumpCalcEDO>(record, "sump");
}

// Lowest z of the element's bounding box. A record without a drawing object counts as standing at
// 0, and is ranked at that height by IsSumpCutBy.
double BottomOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? drawObj->GetBox().min.z : 0.0;
}

// The object sump's hole; nil for another member or a sump without a hole.
const TVRMPolyhedron3d* HoleOf(IRDXRecord* object)
{
    const Ref<IQTKSumpCalcEDO> sump = EdoAs<IQTKSumpCalcEDO>(object);
    return sump ? sump->GetHoleSolid() : nullptr;
}

}  // namespace

// Ranks two sumps by grade ID, then bottom height, then record ID, going on to the next test only
// on a tie. With distinct record IDs, swapping the arguments reverses the answer, so exactly one
// sump of a pair gives way. The volume and shell rules both rely on this, so a change here moves
// both.
bool IsSumpCutBy(IRDXRecord* subject, IRDXRecord* object)
{
    if (!subject || !object)
        return false;
    const double gs = static_cast<int>(GetRecordPropFloat(subject, "ConcGradeID"));
    // The fraction is cut off before comparing, so 30.2 and 30.9 tie at 30. The smaller ID gives
    // way: a subject with 20 against an object with 30 is cut.
    const double go = static_cast<int>(GetRecordPropFloat(object, "ConcGradeID"));
    if (gs < go - CTol)
        return true;
    if (gs > go + CTol)
        return false;
    // At equal grade the deeper sump keeps its body. A subject with its bottom at -3000 is not cut
    // by an object at -2500, while the reverse pair is; -3000 and -3000.0005 count as level.
    const double zs = BottomOf(subject), zo = BottomOf(object);
    if (zs < zo - CTol)
        return false;
    if (zs > zo + CTol)
        return true;
    // The last tie-break lets the later ID give way. Being strict, it also means that a sump
    // compared with itself is not cut.
    return subject->GetID() > object->GetID();
}

double TQTKSumpOriginalVol::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                      const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const std::shared_ptr<TQTKSolidCalc3d> calc = SumpOf(subject.get())->GetVolumeCalc();
    const double volume = calc ? calc->GetVolume() : 0.0;
    // The expression is written only for a volume above the tolerance, but the volume is returned
    // as measured either way.
    if (volume > CTol)
        TQTKSumpExprHandler::BuildSumpVolExpr(subject.get());
    return volume;
}

// The two sumps of a pair lose different things: the one that gives way loses the other's whole
// solid, the one that prevails only the other's hole. The shared body is thus taken from one side
// only, while the hole stays empty in both.
double TQTKSumpVolDeductSumpVol::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                           const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const std::shared_ptr<TQTKSolidCalc3d> calc = SumpOf(subject.get())->GetVolumeCalc();
    if (!calc)
        return 0.0;
    // Held in a local so that the raw pointers passed below stay valid during either call.
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    if (IsSumpCutBy(subject.get(), object.get()))
        return SubtractSolid(*calc, solid.get(), object.get());
    // The subject prevails here. HoleOf yields null when the object has no hole, and the object's
    // whole solid goes along as an extra argument.
    return SubtractSolid(*calc, HoleOf(object.get()), object.get(), solid.get());
}

// Takes off the whole solid of the object without ranking the two, unlike the rule for another
// sump.
double TQTKSumpVolDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                          const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const std::shared_ptr<TQTKSolidCalc3d> calc = SumpOf(subject.get())->GetVolumeCalc();
    return calc ? SubtractSolid(*calc, HoldOriginalSolid(object.get()).get(), object.get()) : 0.0;
}

std::shared_ptr<TQTKShellCalc3d> TQTKSumpShellRule::ShellOf(IRDXRecord* sump) const
{
    const Ref<IQTKSumpCalcEDO> edo = SumpOf(sump);
    // Shell() returns a pointer to a getter of the sump's interface. The outer parentheses are
    // needed because the call operator binds tighter than the member pointer operator.
    return ((*edo).*Shell())();
}

double TQTKSumpShellArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                    const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> shell = ShellOf(subject.get());
    const double area = shell ? shell->GetArea() : 0.0;
    // A missing shell leaves the area at 0, so the shell is dereferenced only where it exists.
    if (area > CTol)
        WriteExpr(subject.get(), *shell, area);
    return area;
}

double TQTKSumpShellDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                            const TableSourceRef& ruleContext)
{
    if (!subject || !object)
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> shell = ShellOf(subject.get());
    if (!shell)
        return 0.0;
    // Only a negative comparison counts as giving way; equal priority is treated like a higher
    // one. The answer selects the kinds passed to SubtractSolid.
    const int kinds = GiveWayKinds(CompareFormboardPriority(subject.get(), object.get(), ruleContext) < 0);
    return SubtractSolid(*shell, HoldOriginalSolid(object.get()).get(), object.get(), kinds);
}

// Ranks the pair by IsSumpCutBy instead of the formboard priority, so the rule context plays no
// part.
double TQTKSumpShellDeductSump::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                          const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> shell = ShellOf(subject.get());
    if (!shell)
        return 0.0;
    const int kinds = GiveWayKinds(IsSumpCutBy(subject.get(), object.get()));
    // The kinds come from the same ranking in both branches; ByHole() changes only which solid is
    // taken off, the object's hole or its whole body.
    if (ByHole())
        return SubtractSolid(*shell, HoleOf(object.get()), object.get(), kinds);
    return SubtractSolid(*shell, HoldOriginalSolid(object.get()).get(), object.get(), kinds);
}

// Defines a class's Shell() as the address of one getter. The starting area and its two deductions
// must name the same getter, or the deductions would come off a different shell from the one
// measured.
#define QTK_SUMP_SHELL(cls, getter)                \
    TQTKSumpShellRule::TShellOf cls::Shell() const \
    {                                              \
        return &IQTKSumpCalcEDO::getter;           \
    }
QTK_SUMP_SHELL(TQTKSumpHoleSideFormboardArea, GetHoleSideShell)
QTK_SUMP_SHELL(TQTKSumpHoleSideFormboardAreaDeductByFact, GetHoleSideShell)
QTK_SUMP_SHELL(TQTKSumpHoleSideFormboardAreaDeductSump, GetHoleSideShell)
QTK_SUMP_SHELL(TQTKSumpHoleBottomFormboardArea, GetHoleBottomShell)
QTK_SUMP_SHELL(TQTKSumpHoleBottomFormboardAreaDeductByFact, GetHoleBottomShell)
QTK_SUMP_SHELL(TQTKSumpHoleBottomFormboardAreaDeductSump, GetHoleBottomShell)
QTK_SUMP_SHELL(TQTKSumpBottomHorizonArea, GetBottomHorizonShell)
QTK_SUMP_SHELL(TQTKSumpBottomHorizonAreaDeductByFact, GetBottomHorizonShell)
QTK_SUMP_SHELL(TQTKSumpBottomHorizonAreaDeductSump, GetBottomHorizonShell)
QTK_SUMP_SHELL(TQTKSumpBottomSideArea, GetBottomSideShell)
QTK_SUMP_SHELL(TQTKSumpBottomSideAreaDeductByFact, GetBottomSideShell)
QTK_SUMP_SHELL(TQTKSumpBottomSideAreaDeductSump, GetBottomSideShell)
QTK_SUMP_SHELL(TQTKSumpBottomVerticalArea, GetBottomVerticalShell)
QTK_SUMP_SHELL(TQTKSumpBottomVerticalAreaDeductByFact, GetBottomVerticalShell)
QTK_SUMP_SHELL(TQTKSumpBottomVerticalAreaDeductSump, GetBottomVerticalShell)
#undef QTK_SUMP_SHELL

void TQTKSumpHoleSideFormboardArea::WriteExpr(IRDXRecord* sump, const TQTKShellCalc3d&, double area) const
{
    TQTKSumpExprHandler::BuildSumpHoleSideFormboardAreaExpr(sump, area);
}

void TQTKSumpHoleBottomFormboardArea::WriteExpr(IRDXRecord* sump, const TQTKShellCalc3d&, double area) const
{
    TQTKSumpExprHandler::BuildSumpHoleBottomFormboardAreaExpr(sump, area);
}

void TQTKSumpBottomHorizonArea::WriteExpr(IRDXRecord* sump, const TQTKShellCalc3d& shell, double area) const
{
    // This expression needs the shell's geometry as well as the area; the two formboard
    // expressions above take the area alone.
    TQTKSumpExprHandler::BuildSumpBottomHorizonAreaExpr(sump, shell.GetShell(), area);
}

void TQTKSumpBottomVerticalArea::WriteExpr(IRDXRecord* sump, const TQTKShellCalc3d& shell, double) const
{
    // The expression is built from the shell alone, so the measured area is not passed on.
    TQTKSumpExprHandler::BuildSumpBottomVerticalAreaExpr(sump, shell.GetShell());
}

// Returns the mould's volume without writing an expression, unlike the sump's own volume.
double TQTKLSumpBrickMoldOriginalVolume::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                   const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const std::shared_ptr<TQTKSolidCalc3d> mould = SumpOf(subject.get())->GetBrickMoldSolidCalc();
    return mould ? mould->GetVolume() : 0.0;
}

double TQTKLSumpBrickMoldVolDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                    const TableSourceRef&, const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const std::shared_ptr<TQTKSolidCalc3d> mould = SumpOf(subject.get())->GetBrickMoldSolidCalc();
    // The subject goes along with its mould calculator, because this deduction runs through
    // DeductFromBrickMold and not through SubtractSolid.
    return mould ? DeductFromBrickMold(*mould, subject.get(), object.get()) : 0.0;
}

// A new rule class needs its own line here, and a shell rule also needs one in the macro list
// above.
void RegisterSumpRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKSumpOriginalVol);
    QTK_REGISTER(registry, TQTKSumpVolDeductSumpVol);
    QTK_REGISTER(registry, TQTKSumpVolDeductByFact);
    QTK_REGISTER(registry, TQTKSumpHoleSideFormboardArea);
    QTK_REGISTER(registry, TQTKSumpHoleSideFormboardAreaDeductByFact);
    QTK_REGISTER(registry, TQTKSumpHoleSideFormboardAreaDeductSump);
    QTK_REGISTER(registry, TQTKSumpHoleBottomFormboardArea);
    QTK_REGISTER(registry, TQTKSumpHoleBottomFormboardAreaDeductByFact);
    QTK_REGISTER(registry, TQTKSumpHoleBottomFormboardAreaDeductSump);
    QTK_REGISTER(registry, TQTKSumpBottomHorizonArea);
    QTK_REGISTER(registry, TQTKSumpBottomHorizonAreaDeductByFact);
    QTK_REGISTER(registry, TQTKSumpBottomHorizonAreaDeductSump);
    QTK_REGISTER(registry, TQTKSumpBottomSideArea);
    QTK_REGISTER(registry, TQTKSumpBottomSideAreaDeductByFact);
    QTK_REGISTER(registry, TQTKSumpBottomSideAreaDeductSump);
    QTK_REGISTER(registry, TQTKSumpBottomVerticalArea);
    QTK_REGISTER(registry, TQTKSumpBottomVerticalAreaDeductByFact);
    QTK_REGISTER(registry, TQTKSumpBottomVerticalAreaDeductSump);
    QTK_REGISTER(registry, TQTKLSumpBrickMoldOriginalVolume);
    QTK_REGISTER(registry, TQTKLSumpBrickMoldVolDeductByFact);
}
