/*
 * Works out how one neighbouring element changes a wall's volume in mm³, with a strategy class for
 * each kind of neighbour and basis of deduction. A deducting Calculate tests whether its rule
 * applies, gets a solid (the neighbour's own, or one built or intersected for the purpose) and
 * hands it to SubtractFromWall; the beam rules go through DeductPart instead. The volume
 * calculator is shared by the rules that run on a wall, so the order they run in decides which
 * neighbour is credited with an overlap. Derived rules mostly replace small virtual tests and
 * measures and inherit Calculate. The pier rule stands apart: it returns an addition and cuts
 * nothing.
 */
#include "Calculator/Strategies/WallStrategies/QTKWallVolumeCalculator.h"

#include <memory>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonOpeningMeasures.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorCommonPartSolid.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKCopingCalcEDOIntf.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Common/QTKInsulatingWallCalcEDOIntf.h"
#include "Calculator/Common/QTKPierCalcEDOIntf.h"
#include "Calculator/Common/QTKSlabCalcEDOIntf.h"
#include "Calculator/Common/QTKTrenchCalcEDOIntf.h"
#include "Calculator/Common/QTKWallHollowCalcEDOIntf.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Element type IDs, needed only where TQTKWallVolumeDeductByFact traces an alcove back to the wall
// that holds it.
constexpr int CAlcoveType = 13;
constexpr int CWallType = 0;
constexpr int CInsulatingWallUnitType = 86;

template <class T>
Ref<T> EdoAs(IRDXRecord* record)
{
    // A failed cast throws instead of giving null, so callers use the result unchecked. Where
    // another kind of element is acceptable, the code asks Supports and tests the pointer.
    const Ref<T> edo = RefCast<T>(GetCalcEDO(record, true));
    if (!edo)
        throw EIntfCastError("the element is not of the kind the rule expects");
    return edo;
}

// Takes Solid off the wall's volume on behalf of Record (Shown: the element's
// own solid in the detail) and returns the volume removed. In expression mode
// the part of the wall that Solid covers is written as the expression.
double SubtractFromWall(IQTKCalculatorEDO& wall, IRDXRecord* subject, const TVRMPolyhedron3d& solid, IRDXRecord* record,
                        const TVRMPolyhedron3d* shown, const TQTKVolumeTarget& target)
{
    // Without a regular calculator the target does the subtraction itself, and no expression text
    // is written here.
    TQTKSolidCalc3d* volume = target.Regular();
    if (!volume)
        return target.Subtract(solid, record, shown);
    const double removed = volume->Subtract(solid, record, shown, true, true);
    if (IsExprMode(subject) && removed > 0.0) {
        // The text describes the wall's original solid, not what earlier deductions have left of
        // it. BooleanOperate changes its first operand in place, hence the clone. A neighbour that
        // removes nothing, for instance because an earlier one already took the same space, gets
        // no text.
        if (const std::shared_ptr<const TVRMPolyhedron3d> wallSolid = HoldOriginalSolid(&wall)) {
            auto part = wallSolid->Clone();
            TVRMNewPolyBooleanOperator::BooleanOperate(*part, solid, CVRMBoolIntersect);
            std::string text;
            GVolumeExprParser(subject, record, *part, volume->GetFactor(), true, removed, text);
            AddExprText(subject, text);
        }
    }
    return removed;
}

// The same on the wall's volume calculator.
double SubtractFromWall(IQTKWallCalcEDO& wall, IRDXRecord* subject, const TVRMPolyhedron3d& solid, IRDXRecord* record,
                        const TVRMPolyhedron3d* shown)
{
    // For rules that do not go through VolumeOf: the target is fixed to the wall's own calculator.
    return SubtractFromWall(wall, subject, solid, record, shown, TQTKVolumeTarget(wall.GetVolumeCalc().get()));
}

// A wall of no thickness (an insulating wall unit: its layer's volume shows it).
bool HasNoThickness(IQTKCalculatorEDO& element)
{
    // An element without the wall interface gives false, so the opening rules carry on with it.
    auto* wall = Supports<IQTKWallCalcEDO>(&element);
    return wall && SameValue(wall->GetThickness(), 0.0);
}

// The band a slab joint strip crosses: a wall's material-only plan and side
// lines when it calculates by material only, else its ordinary ones; an
// insulating wall unit's own.
struct TJointBand {
    // Borrowed from the element, not owned here. Any of them may be null, and the caller checks
    // all three before use.
    const TVRMMultiPolygon2d* plan = nullptr;
    const TVRMCustomLine2d* left = nullptr;
    const TVRMCustomLine2d* right = nullptr;
};
// Plan and side lines come from the same set; a material-only plan with ordinary side lines would
// describe two different bands. An element that is neither a wall nor an insulating wall unit
// throws.
TJointBand JointBandOf(IQTKCalculatorEDO& element)
{
    if (auto* wall = Supports<IQTKWallCalcEDO>(&element)) {
        if (wall->GetCalcByOnlyMaterial() != 0)
            return {wall->GetOnlyMaterialPolygon(), wall->GetOnlyMaterialLeftLine(), wall->GetOnlyMaterialRightLine()};
        return {wall->GetPlanPolygon(), wall->GetLeftLine(), wall->GetRightLine()};
    }
    if (auto* unit = Supports<IQTKInsulatingWallUnitCalcEDO>(&element))
        return {unit->GetPlanPolygon(), unit->GetLeftLine(), unit->GetRightLine()};
    throw EIntfCastError("the element is not a wall");
}

// The thickness quotient of another wall: calculation thickness / thickness,
// 0 for a wall of no thickness.
double WallThicknessRatio(IQTKWallCalcEDO& wall, const TableSourceRef& ruleContext)
{
    // The zero test guards the division. The cast keeps the fraction: a calculation thickness of
    // 180 over a thickness of 240 gives 0.75, where integer division would give 0.
    const int thickness = wall.GetThickness();
    if (SameValue(thickness, 0.0))
        return 0.0;
    return static_cast<double>(wall.CalcInternalQtyThickness(ruleContext)) / thickness;
}

}  // namespace

// ---------------------------------------------------------------------------

double TQTKWallVolumeAddPier::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                        const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // A missing EDOPID reads as -1, which does not match a wall with an ordinary ID, so such a
    // pier adds nothing.
    if (FieldValueInteger(object.get(), "EDOPID", -1) != subject->GetID())
        return 0.0;
    const Ref<IQTKPierCalcEDO> pier = EdoAs<IQTKPierCalcEDO>(object.get());
    // Outside detail mode the pier's own calculator supplies the volume. It is only returned,
    // never merged into the wall's solid, so later deductions from the wall do not cut it.
    if (!GIsDetailMode) {
        const std::shared_ptr<TQTKSolidCalc3d> volume = pier->GetVolumeCalc();
        return volume ? volume->HandleVolumeExpr(true) : 0.0;
    }
    // Detail mode: the addition is shown as a detail and counts as outside
    // it, the pier's whole solid (what its volume calculator starts from; the
    // calculator itself is not made here, it would show the pier as an
    // original quantity of its own).
    const Ref<IQTKWallCalcEDO> wall = EdoAs<IQTKWallCalcEDO>(subject.get());
    // The result is dropped; the call is made for its effect. Making a calculator shows its
    // element as an original quantity, and here the wall has to be shown that way before the
    // pier's addition is attached.
    wall->GetVolumeCalc();
    const std::shared_ptr<const TVRMPolyhedron3d> pierSolid = HoldOriginalSolid(pier.get());
    if (!pierSolid)
        return 0.0;
    // The clone becomes the visible addition: the solids of related elements of the three listed
    // types are cut from it, and those without a solid are skipped. The pier's own solid stays
    // untouched for the return value.
    auto added = pierSolid->Clone();
    TRecordList covering;
    pier->GetRelatedByTypes(MakeElementTypeSet({15, 19, 20}), &covering);
    for (const RecordRef& member : covering)
        if (const std::shared_ptr<const TVRMPolyhedron3d> memberSolid = HoldOriginalSolid(member.get()))
            TVRMNewPolyBooleanOperator::BooleanOperate(*added, *memberSolid, CVRMBoolSubtract);
    TQTKCurrentQty qty = CurrentQtyOf(subject.get());
    // Computed before the detail is built, because the constructor call moves the added solid
    // away. The amount and the return value can differ: a pier of 300,000,000 mm³ with 50,000,000
    // mm³ covered shows 0.25 m³ in the detail, yet 300,000,000 is returned.
    const std::string amount = MM3ToM3(added->GetVolume());
    auto detail = std::make_unique<TQTKSolidDeductDetail>(object, std::move(qty.code), std::move(qty.desc),
                                                          pierSolid->Clone(), std::move(added), amount);
    // The shared pointer is kept in a local so that the raw wallSolid pointer stays valid until it
    // has been cloned.
    const std::shared_ptr<const TVRMPolyhedron3d> original = HoldOriginalSolid(wall.get());
    const TVRMPolyhedron3d* wallSolid = wall->GetCalcByOnlyMaterial() ? wall->GetOnlyMaterialSolid() : original.get();
    if (wallSolid)
        detail->AddCorrecticeEDO(std::make_unique<TQTKCorrectiveEDO>(subject, wallSolid->Clone()));
    // Marks the detail as an addition before ownership passes to AddDeductDetail; the local
    // pointer is empty afterwards.
    detail->SetIsAddition(true);
    AddDeductDetail(std::move(detail));
    return pierSolid->GetVolume();
}

// ---------------------------------------------------------------------------

TQTKVolumeTarget TQTKWallVolumeRule::VolumeOf(const RecordRef& subject, const TableSourceRef&,
                                              const TableSourceRef&) const
{
    // Throws when the subject is not a wall. Being virtual, it lets a derived rule aim the same
    // deduction at another volume, which is why the Calculate methods using it fetch the subject
    // through GetCalcEDO and not as a wall.
    return TQTKVolumeTarget(EdoAs<IQTKWallCalcEDO>(subject.get())->GetVolumeCalc().get());
}

// Also the answer for curved slabs, which TQTKWallVolumeDeductSlabByThinner sends through this
// class's Calculate.
bool TQTKWallVolumeDeductByFact::IsDeducted(IRDXRecord*, IRDXRecord*) const
{
    return true;
}

// Ends in one of two subtractions. The neighbour's own solid is used for anything but an alcove,
// and for an alcove without a parent or hosted by this very wall. An alcove hosted elsewhere is
// first reduced to the niche in its host. No volume or no solid gives 0.
double TQTKWallVolumeDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                             const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    if (!IsDeducted(subject.get(), object.get()))
        return 0.0;
    const TQTKVolumeTarget volume = VolumeOf(subject, business, ruleContext);
    const Ref<IQTKCalculatorEDO> wall = GetCalcEDO(subject, true);
    if (!volume)
        return 0.0;
    const Ref<IQTKCalculatorEDO> element = GetCalcEDO(object, true);
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(element.get());
    if (!solid)
        return 0.0;
    const IQTKElementDrawObj* drawObj = element->GetElementDrawObj();
    // The parent is looked up for alcoves only, so a null host also means that this is an ordinary
    // neighbour.
    IRDXRecord* host = drawObj->GetElementTypeID() == CAlcoveType ? drawObj->GetParentRecord() : nullptr;
    if (!host || host->GetID() == subject->GetID())
        return SubtractFromWall(*wall, subject.get(), *solid, object.get(), nullptr, volume);
    // An alcove of another wall: the niche it cuts out of its own host.
    if (GetRecordElementTypeID(host) == CInsulatingWallUnitType)
        if (const IQTKElementDrawObj* unit = GetRecordDrawObj(host); unit && unit->GetParentRecord())
            host = unit->GetParentRecord();
    // By now an insulating wall unit has been replaced by the record it belongs to, if it has one;
    // otherwise the unit itself remains the host.
    const Ref<IQTKCalculatorEDO> hostEdo = GetCalcEDO(host, true);
    auto* hostWall = GetRecordElementTypeID(host) == CWallType ? Supports<IQTKWallCalcEDO>(hostEdo.get()) : nullptr;
    const std::shared_ptr<const TVRMPolyhedron3d> original = HoldOriginalSolid(hostEdo.get());
    // A host calculating by material only is represented by its material-only solid. The local
    // shared pointer keeps the other choice alive while the raw pointer is in use.
    const TVRMPolyhedron3d* hostSolid =
        hostWall && hostWall->GetCalcByOnlyMaterial() ? hostWall->GetOnlyMaterialSolid() : original.get();
    if (!hostSolid)
        return 0.0;
    // Only the overlap of alcove and host counts: if the alcove's solid runs 400 mm deep through a
    // 240 mm host, the niche is 240 mm deep. The host's solid is cloned because the intersection
    // overwrites its first operand.
    auto niche = hostSolid->Clone();
    TVRMNewPolyBooleanOperator::BooleanOperate(*niche, *solid, CVRMBoolIntersect);
    return SubtractFromWall(*wall, subject.get(), *niche, object.get(), nullptr, volume);
}

// The limit is 25,000,000 mm³, that is 0.025 m³, whatever the class name suggests. A lintel of
// 1000 x 200 x 100 mm is 20,000,000 mm³ and stays; one of 1500 x 240 x 120 mm is 43,200,000 mm³
// and is deducted. The limit itself stays, and a lintel without a solid is not deducted.
bool TQTKWallVolumeDeductDot25M3LimitedLintel::IsDeducted(IRDXRecord*, IRDXRecord* object) const
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object);
    return solid && !LessEqualThan(solid->GetVolume(), 25'000'000.0);
}

// ---------------------------------------------------------------------------

double TQTKWallVolumeDeductSlabByThickness::Calculate(const RecordRef& subject, const RecordRef& object,
                                                      const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    const TQTKVolumeTarget volume = VolumeOf(subject, business, ruleContext);
    if (!volume)
        return 0.0;
    const Ref<IQTKCalculatorEDO> wall = GetCalcEDO(subject, true);
    const Ref<IQTKCalculatorEDO> slab = GetCalcEDO(object, true);
    // The solid taken off is built for this wall and differs from the slab's real shape, so the
    // slab's own solid is passed along for display. Its temporary shared pointer lives until the
    // end of the statement, which covers the call.
    const auto solid = BuildSlabSolidOverWall(object.get(), subject.get());
    return SubtractFromWall(*wall, subject.get(), *solid, object.get(), HoldOriginalSolid(slab.get()).get(), volume);
}

// ---------------------------------------------------------------------------

bool TQTKWallVolumeDeductHollowByFact::IsInWall(IRDXRecord* wall, IRDXRecord* opening) const
{
    // The hook the inherited Calculate asks first. TQTKWallVolumeDeductHollowByFrame repeats it
    // because the two classes share only TQTKWallVolumeRule, which has no such test.
    return IsHoleOnLineEnt(wall, opening);
}

bool TQTKWallVolumeDeductHollowByFrame::IsInWall(IRDXRecord* wall, IRDXRecord* opening) const
{
    return IsHoleOnLineEnt(wall, opening);
}

// The unit has to agree with SizeLimit: mm² here, so the area limits are in mm² as well. A class
// that overrides one with another unit must override both.
double TQTKWallVolumeDeductHollowByFact::Measure(IRDXRecord*, IRDXRecord* opening) const
{
    return GetOpeningOutlineArea(opening);
}

// Switches the measure to mm³ to match that class's limit of 50,000,000. An opening without a
// solid measures 0, falls under the limit and is left in the wall.
double TQTKWallVolumeDeductDot05M3LimitedOpenning::Measure(IRDXRecord*, IRDXRecord* opening) const
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(opening);
    return solid ? solid->GetVolume() : 0.0;
}

// The tests run before the volume is fetched, so an opening that stays in the wall leaves the
// calculator alone. The limit is compared with the whole opening, not with the part actually
// removed.
double TQTKWallVolumeDeductHollowByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                   const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    const Ref<IQTKCalculatorEDO> wall = GetCalcEDO(subject, true);
    if (HasNoThickness(*wall) || !IsInWall(subject.get(), object.get()))
        return 0.0;
    // With the 100,000 mm² limit, a 300 x 300 mm opening (90,000) stays and a 400 x 300 mm one
    // (120,000) goes. Without a limit Measure is not called.
    if (const std::optional<double> limit = SizeLimit();
        limit && LessEqualThan(Measure(subject.get(), object.get()), *limit))
        return 0.0;
    const TQTKVolumeTarget volume = VolumeOf(subject, business, ruleContext);
    const std::shared_ptr<const TVRMPolyhedron3d> solid = volume ? HoldOriginalSolid(object.get()) : nullptr;
    return solid ? SubtractFromWall(*wall, subject.get(), *solid, object.get(), nullptr, volume) : 0.0;
}

// Has no size limit, and takes off the hollow's cut solid where TQTKWallVolumeDeductHollowByFact
// takes the opening's original solid.
double TQTKWallVolumeDeductHollowByFrame::Calculate(const RecordRef& subject, const RecordRef& object,
                                                    const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    const Ref<IQTKCalculatorEDO> wall = GetCalcEDO(subject, true);
    if (HasNoThickness(*wall) || !IsInWall(subject.get(), object.get()))
        return 0.0;
    const TQTKVolumeTarget volume = VolumeOf(subject, business, ruleContext);
    if (!volume)
        return 0.0;
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(object, true);
    const TVRMPolyhedron3d* cut = nullptr;
    // The pointer stays null both for an element that is no hollow and for a hollow without a cut
    // solid; either ends in the exception, not in a result of 0.
    if (auto* hollow = Supports<IQTKWallHollowCalcEDO>(edo.get()))
        cut = hollow->GetCutSolid();
    if (!cut)
        throw EIntfCastError("the element is not an opening");
    // The clear opening is what is removed, while the detail gets the opening's complete solid.
    return SubtractFromWall(*wall, subject.get(), *cut, object.get(), HoldOriginalSolid(edo.get()).get(), volume);
}

// ---------------------------------------------------------------------------

TQTKWallVolumeDeductBeamPart::TPart TQTKWallVolumeDeductBeamPart::PartOf(bool, IRDXRecord*, IRDXRecord*) const
{
    // The base class therefore removes nothing; a beam rule takes effect only by overriding this
    // choice.
    return TPart::None;
}

// PartOf makes the decision and DeductPart does the cutting, told by its flag whether the beam is
// parallel or crossing. Mind the argument order: the parallel test takes wall then beam, PartOf
// takes beam then wall.
double TQTKWallVolumeDeductBeamPart::Calculate(const RecordRef& subject, const RecordRef& object,
                                               const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    const TPart part = PartOf(IsLineEntsParallel(subject.get(), object.get()), object.get(), subject.get());
    if (part == TPart::None)
        return 0.0;
    return VolumeOf(subject, business, ruleContext).DeductPart(object.get(), part == TPart::Parallel);
}

// Exact counterpart of the nonparallel rule below: a given beam is cut by one of the two and
// ignored by the other.
TQTKWallVolumeDeductBeamPart::TPart TQTKWallVolumeDedcuctParallelBeam::PartOf(bool parallel, IRDXRecord*,
                                                                              IRDXRecord*) const
{
    return parallel ? TPart::Parallel : TPart::None;
}

TQTKWallVolumeDeductBeamPart::TPart TQTKWallVolumeDedcuctNonparallelBeam::PartOf(bool parallel, IRDXRecord*,
                                                                                 IRDXRecord*) const
{
    return parallel ? TPart::None : TPart::Crossing;
}

// The width test is reached only for parallel beams. A 240 mm wall lying within a 300 mm beam
// gives None; under a 200 mm beam it cannot lie within the width, so the result is Parallel.
TQTKWallVolumeDeductBeamPart::TPart TQTKWallVolumeDedcuctParallelIrregularBeam::PartOf(bool parallel, IRDXRecord* beam,
                                                                                       IRDXRecord* wall) const
{
    return parallel && !IsWallWithinBeamWidth(beam, wall) ? TPart::Parallel : TPart::None;
}

// Three outcomes: a crossing beam is cut whatever its width, a parallel one only when the wall
// reaches beyond its width, and a parallel beam that spans the wall is left out.
TQTKWallVolumeDeductBeamPart::TPart TQTKWallVolumeDedcuctIrregularBeam::PartOf(bool parallel, IRDXRecord* beam,
                                                                               IRDXRecord* wall) const
{
    if (!parallel)
        return TPart::Crossing;
    return IsWallWithinBeamWidth(beam, wall) ? TPart::None : TPart::Parallel;
}

// ---------------------------------------------------------------------------

double TQTKWallVolumeDeductTrenchHollow::Calculate(const RecordRef& subject, const RecordRef& object,
                                                   const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // The object is a trench unit, but the solids belong to its parent trench. A unit without a
    // parent breaks the precondition and trips the assertion.
    const IQTKElementDrawObj* unit = GetRecordDrawObj(object.get());
    IRDXRecord* trenchRecord = unit ? unit->GetParentRecord() : nullptr;
    QTK_ASSERT(trenchRecord);
    const Ref<IQTKWallCalcEDO> wall = EdoAs<IQTKWallCalcEDO>(subject.get());
    const Ref<IQTKTrenchCalcEDO> trench = EdoAs<IQTKTrenchCalcEDO>(trenchRecord);
    const TVRMPolyhedron3d* solid = WholeSolid() ? trench->GetWholeSolid() : trench->GetHoleSolid();
    // The cut is booked on the unit, not on the trench whose solid is used. A trench without the
    // requested solid removes nothing.
    return solid ? SubtractFromWall(*wall, subject.get(), *solid, object.get(), nullptr) : 0.0;
}

// ---------------------------------------------------------------------------

double TQTKWallVolumeDeductIrregularColumn::Calculate(const RecordRef& subject, const RecordRef& object,
                                                      const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    // A column held wholly by walls is dropped before any solid is fetched.
    if (IsCoveredByWalls(subject.get(), object.get()))
        return 0.0;
    const TQTKVolumeTarget volume = VolumeOf(subject, business, ruleContext);
    const Ref<IQTKCalculatorEDO> wall = GetCalcEDO(subject, true);
    const std::shared_ptr<const TVRMPolyhedron3d> solid = volume ? HoldOriginalSolid(object.get()) : nullptr;
    return solid ? SubtractFromWall(*wall, subject.get(), *solid, object.get(), nullptr, volume) : 0.0;
}

double TQTKWallVolumeDeductWholeIndenting::Calculate(const RecordRef& subject, const RecordRef& object,
                                                     const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // Comes ahead of the type test, so a subject that is not a wall throws even when the column
    // would have been skipped.
    const Ref<IQTKWallCalcEDO> wall = EdoAs<IQTKWallCalcEDO>(subject.get());
    if (!IsTypeZeroElement(object.get()))
        return 0.0;
    // The built solid includes the teeth, and Whole() picks their width; the half-width rule
    // overrides that flag and nothing else.
    const auto solid = BuildColumnIndentingSolid(object.get(), Whole());
    return SubtractFromWall(*wall, subject.get(), *solid, object.get(), nullptr);
}

// ---------------------------------------------------------------------------

bool TQTKWallVolumeDeductWall::IsDeducted(IRDXRecord* wall, IRDXRecord* other) const
{
    // This and the fill wall version below supply only the condition; cutting and scaling are
    // shared in Calculate.
    return IsWallDeductedByWall(wall, other);
}

bool TQTKWallVolumeDeductFillWall::IsDeducted(IRDXRecord* wall, IRDXRecord* other) const
{
    return IsConcreteWallLinked(wall, other);
}

double TQTKWallVolumeDeductWall::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                           const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    const Ref<IQTKWallCalcEDO> wall = EdoAs<IQTKWallCalcEDO>(subject.get());
    if (!IsDeducted(subject.get(), object.get()))
        return 0.0;
    // Cast only after IsDeducted has accepted the pair, so a rejected neighbour returns 0 without
    // having to be a wall.
    const Ref<IQTKWallCalcEDO> other = EdoAs<IQTKWallCalcEDO>(object.get());
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(other.get());
    if (!solid)
        return 0.0;
    // The solid is taken off in full; only the returned number is scaled, by the other wall's
    // thicknesses and not this one's. With 1,000,000 mm³ removed and a ratio of 180 / 240, the
    // result is 750,000.
    const double removed = SubtractFromWall(*wall, subject.get(), *solid, object.get(), nullptr);
    return removed * WallThicknessRatio(*other, ruleContext);
}

// ---------------------------------------------------------------------------

double TQTKWallVolumeDeductSlabByRangeLimitThickness::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    const Ref<IQTKWallCalcEDO> wall = EdoAs<IQTKWallCalcEDO>(subject.get());
    const Ref<IQTKCalculatorEDO> slab = GetCalcEDO(object, true);
    // The fixed thickness needs an outline and a plane to build on, so a slab whose shape is not a
    // face shape gives 0.
    const auto* faceShape = FastCast<const IQTKFaceShape>(slab->GetElementDrawObj()->GetShape());
    if (!faceShape)
        return 0.0;
    // Thin slabs by 90 mm, the others by 140 mm.
    const double thickness = LessEqualThan(GetRecordThickness(object.get()), 120.0) ? 90.0 : 140.0;
    // The slab's entire outline is extruded from its plane by the fixed thickness, without
    // trimming to the wall; the subtraction itself limits the effect to the part inside. A 120 mm
    // slab thus cuts 90 mm and a 150 mm slab 140 mm. The slab's real solid is passed for display.
    const std::unique_ptr<TVRMPlane3d> plane = GetFaceShapePlane(faceShape, true);
    const auto solid = TVRMPolyhedron3d::CreateOnPlane(faceShape->GetOutline(), *plane, thickness);
    return SubtractFromWall(*wall, subject.get(), *solid, object.get(), HoldOriginalSolid(slab.get()).get());
}

// ---------------------------------------------------------------------------

double TQTKWallVolumeDeductSlabByThinner::CombineThickness(double a, double b) const
{
    // Slabs of 120 and 100 mm meeting over the wall give a strip of 100 mm.
    return std::min(a, b);
}

bool TQTKWallVolumeDeductSlabByThinner::RecordJointPolygons() const
{
    return true;
}

// Both the joint strips and the remaining slab area pass through here, so an override changes how
// all pieces are taken off. The wall's record is recovered from its drawing object because the
// signature carries no subject.
double TQTKWallVolumeDeductSlabByThinner::DeductPiece(IQTKCalculatorEDO& wall, const TQTKVolumeTarget& volume,
                                                      const TVRMPolyhedron3d& solid, IRDXRecord* slab) const
{
    IRDXRecord* subject = wall.GetElementDrawObj()->GetRecord();
    return SubtractFromWall(wall, subject, solid, slab, HoldOriginalSolid(slab).get(), volume);
}

// Slabs of 120 and 100 mm give a strip of 110 mm.
double TQTKWallVolumeDeductSlabByAve::CombineThickness(double a, double b) const
{
    return (a + b) / 2.0;
}

bool TQTKWallVolumeDeductSlabByAve::RecordJointPolygons() const
{
    return false;
}

// Splits the slab's outline in two: strips where another slab meets it over the wall, cut at a
// combined thickness, and the rest, cut at the slab's own. Calls to the virtual hooks let
// TQTKWallVolumeDeductSlabByAve reuse the whole path.
double TQTKWallVolumeDeductSlabByThinner::Calculate(const RecordRef& subject, const RecordRef& object,
                                                    const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    const Ref<IQTKSlabCalculator> slab = EdoAs<IQTKSlabCalculator>(object.get());
    // A curved slab leaves before any plane or outline work. The qualified call names the by-fact
    // version explicitly; a plain call would come straight back to this method.
    if (slab->IsCurvedFaceShape())
        return TQTKWallVolumeDeductByFact::Calculate(subject, object, business, ruleContext);
    const TQTKVolumeTarget volume = VolumeOf(subject, business, ruleContext);
    if (!volume)
        return 0.0;
    const Ref<IQTKCalculatorEDO> wall = GetCalcEDO(subject, true);
    // Used here only as a precondition: without a reference plane, or without a shape to supply
    // the outline, nothing is deducted.
    const std::optional<TVRMPlane3d> reference = GetSlabReferencePlane(*slab);
    const IQTKShape* slabShape = slab->GetElementDrawObj()->GetShape();
    if (!reference || !slabShape)
        return 0.0;
    const auto [plan, left, right] = JointBandOf(*wall);
    if (!plan || !left || !right)
        return 0.0;
    // A working copy that the strip step receives and that is read again afterwards, so the slab's
    // own outline is not the one handed over.
    auto rest = slabShape->GetOutline().Clone();
    TQTKSlabJointHooks hooks;
    // The hooks capture this object and local variables by reference, so they must not be kept
    // beyond this call.
    hooks.combineThickness = [this](double a, double b) { return CombineThickness(a, b); };
    hooks.recordJointPolygons = RecordJointPolygons();
    hooks.deductPiece = [&](const TVRMPolyhedron3d& piece) { return DeductPiece(*wall, volume, piece, object.get()); };
    // Has to run before the remaining area is built, because that solid is made from what rest
    // holds once the strips are done. Reversing the two would use the full outline at the slab's
    // own thickness. Strips removing 2,000,000 mm³ and a rest removing 10,000,000 return
    // 12,000,000.
    const double result = DeductSlabJointStrips(*wall, *slab, object.get(), *plan, *left, *right, rest, hooks);
    const auto solid = BuildSlabPolygonSolidOverWall(object.get(), subject.get(), *rest);
    return result + DeductPiece(*wall, volume, *solid, object.get());
}

// ---------------------------------------------------------------------------

double TQTKWallVolumeDeductCoping::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                             const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    const Ref<IQTKWallCalcEDO> wall = EdoAs<IQTKWallCalcEDO>(subject.get());
    // A coping that crosses the wall is ignored before it is cast, so the coping interface is
    // demanded only of parallel elements.
    if (!IsLineEntsParallel(subject.get(), object.get()))
        return 0.0;
    const std::shared_ptr<const TVRMPolyhedron3d> solid =
        HoldOriginalSolid(EdoAs<IQTKCopingCalcEDO>(object.get()).get());
    return solid ? SubtractFromWall(*wall, subject.get(), *solid, object.get(), nullptr) : 0.0;
}

// ---------------------------------------------------------------------------

void RegisterWallVolumeRules(TStrategyRegistry& registry)
{
    // A new rule has to be added to this list to enter the registry. TQTKWallVolumeRule and
    // TQTKWallVolumeDeductBeamPart are absent because they serve only as bases. The names must be
    // spelled exactly as the classes are declared, including "Dedcuct" and "Openning".
    QTK_REGISTER(registry, TQTKWallVolumeAddPier);
    QTK_REGISTER(registry, TQTKWallVolumeDeductByFact);
    QTK_REGISTER(registry, TQTKWallVolumeDeductDot25M3LimitedLintel);
    QTK_REGISTER(registry, TQTKWallVolumeDeductSlabByThickness);
    QTK_REGISTER(registry, TQTKWallVolumeDeductHollowByFact);
    QTK_REGISTER(registry, TQTKWallVolumeDeductDot1M2LimitedOpenning);
    QTK_REGISTER(registry, TQTKWallVolumeDeductDot3M2LimitedOpenning);
    QTK_REGISTER(registry, TQTKWallVolumeDeductDot05M2LimitedOpenning);
    QTK_REGISTER(registry, TQTKWallVolumeDeductDot05M3LimitedOpenning);
    QTK_REGISTER(registry, TQTKWallVolumeDeductHollowByFrame);
    QTK_REGISTER(registry, TQTKWallVolumeDedcuctParallelBeam);
    QTK_REGISTER(registry, TQTKWallVolumeDedcuctNonparallelBeam);
    QTK_REGISTER(registry, TQTKWallVolumeDedcuctParallelIrregularBeam);
    QTK_REGISTER(registry, TQTKWallVolumeDedcuctIrregularBeam);
    QTK_REGISTER(registry, TQTKWallVolumeDeductTrenchHollow);
    QTK_REGISTER(registry, TQTKWallVolumeDeductTrench);
    QTK_REGISTER(registry, TQTKWallVolumeDeductIrregularColumn);
    QTK_REGISTER(registry, TQTKWallVolumeDeductWholeIndenting);
    QTK_REGISTER(registry, TQTKWallVolumeDeductHalfIndenting);
    QTK_REGISTER(registry, TQTKWallVolumeDeductWall);
    QTK_REGISTER(registry, TQTKWallVolumeDeductSlabByRangeLimitThickness);
    QTK_REGISTER(registry, TQTKWallVolumeDeductSlabByThinner);
    QTK_REGISTER(registry, TQTKWallVolumeDeductSlabByAve);
    QTK_REGISTER(registry, TQTKWallVolumeDeductCoping);
    QTK_REGISTER(registry, TQTKWallVolumeDeductFillWall);
}
