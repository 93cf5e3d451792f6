/*
 * Keeps what remains of a solid through a run of boolean subtractions and unions and turns each
 * change of volume into an amount. Subtract and Unite both end in Apply, which claims pieces from
 * unbooked_, runs the boolean on solid_ and then writes a detail if asked. Volume cut without a
 * record stays in the quantity, through unbooked_, until a record claims it. A failed boolean is
 * noted in failures_ and in a list per thread that TakeThreadGeometryFailures empties. The divided
 * calculator adds a log of its subtractions, and the over-height piece uses weight times
 * coefficient as its factor.
 */
#include "Host/QTKCommon/QTKSolidCalc3d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMFaceLoan.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

// The volume must already carry the factor, because the fallback converts it as it stands; the
// factor itself goes only to the formula. A nil part, or one without a formula, gives the plain m3
// text.
std::string VolumeText(const TVRMPolyhedron3d* part, double volume, double factor, bool formula)
{
    std::string text;
    if (formula && part && SolidFormulaText(*part, volume, factor, text))
        return text;
    return MM3ToM3(volume);
}

std::unique_ptr<TVRMPolyhedron3d> CopyOf(const TVRMPolyhedron3d* solid)
{
    return solid ? solid->Clone() : nullptr;
}

// Each thread has its own list, so noting a failure needs no lock.
std::vector<TQTKGeometryFailure>& ThreadGeometryFailures()
{
    thread_local std::vector<TQTKGeometryFailure> failures;
    return failures;
}

}  // namespace

TQTKGeometryFailure MakeGeometryFailure(const IRDXRecord* record, int kind)
{
    TQTKGeometryFailure failure;
    failure.record = RecordRef(const_cast<IRDXRecord*>(record));
    failure.objectId = record ? record->GetID() : -1;
    failure.kind = kind;
    ThreadGeometryFailures().push_back(failure);
    return failure;
}

// Entries pile up until they are taken, so a caller that wants only the failures of its own work
// has to empty the list before it starts.
std::vector<TQTKGeometryFailure> TakeThreadGeometryFailures()
{
    return std::exchange(ThreadGeometryFailures(), {});
}

TQTKSolidCalc3d::TQTKSolidCalc3d(std::unique_ptr<TVRMPolyhedron3d> solid, RecordRef record, double factor)
    : TQTKSolidCalc3d(std::move(solid), std::move(record), nullptr, factor)
{
}

TQTKSolidCalc3d::TQTKSolidCalc3d(std::unique_ptr<TVRMPolyhedron3d> solid, RecordRef record,
                                 std::unique_ptr<TVRMPolyhedron3d> secondSolid, double factor)
    : solid_(std::move(solid)), secondSolid_(std::move(secondSolid)), record_(std::move(record)), factor_(factor)
{
    if (!record_ || !IsDetailRecording())
        return;
    // The detail gets a copy of the shown solid, since the calculator goes on cutting its own. The
    // text is worked out from solid_ even when secondSolid_ is the one shown.
    const TQTKCurrentQty qty = CurrentQtyOf(record_.get());
    auto detail = std::make_unique<TQTKSolidDeductDetail>(
        record_, qty.code, qty.desc, CopyOf(secondSolid_ ? secondSolid_.get() : solid_.get()), nullptr,
        VolumeText(solid_.get(), GetVolume(), factor_, true));
    detail->SetIsOriginalQty(true);
    AddDeductDetail(std::move(detail));
}

// The unnamed flag only selects this overload; its value is not read.
TQTKSolidCalc3d::TQTKSolidCalc3d(std::unique_ptr<TVRMPolyhedron3d> solid, RecordRef record, double factor,
                                 bool /*unrecorded*/)
    : solid_(std::move(solid)), record_(std::move(record)), factor_(factor)
{
}

// Defined here, where TVRMPolyhedron3d is complete: the header only declares it, and the
// unique_ptr members need its destructor.
TQTKSolidCalc3d::~TQTKSolidCalc3d() = default;

// With a solid of 10 and factor 2, a cut of 3 without a record leaves 7 in solid_ and 3 in
// unbooked_, so the result stays (7 + 3) x 2 = 20. When a record then covers 2 of that piece and 1
// of the remainder, it drops to (6 + 1) x 2 = 14.
double TQTKSolidCalc3d::GetVolume() const
{
    if (!solid_)
        return 0.0;
    double volume = solidVolumeKnown_ ? solidVolume_ : solid_->GetVolume();
    for (const auto& piece : unbooked_)
        volume += piece->GetVolume();
    return volume * factor_;
}

// Not a number when the subtraction from a piece fails: what the solid covers of the wall is
// then not known, and booking nothing of it would bill the item as if it covered nothing.
double TQTKSolidCalc3d::ClaimUnbooked(const TVRMPolyhedron3d& solid)
{
    double claimed = 0.0;
    for (auto& piece : unbooked_) {
        if (!piece->GetBox().Meets(solid.GetBox()))
            continue;
        const double before = piece->GetVolume();
        // The subtraction runs on a clone, so a failed boolean leaves this piece as it was.
        std::unique_ptr<TVRMPolyhedron3d> rest = piece->Clone();
        if (!TVRMNewPolyBooleanOperator::BooleanOperate(*rest, solid, CVRMBoolSubtract))
            return std::numeric_limits<double>::quiet_NaN();
        // A loss within the tolerance is not claimed, and the piece then stays uncut, so that what
        // GetVolume still counts matches what was not booked.
        if (before - rest->GetVolume() > CVRMEpsilon) {
            claimed += before - rest->GetVolume();
            piece = std::move(rest);
        }
    }
    return claimed;
}

double TQTKSolidCalc3d::Apply(const TVRMPolyhedron3d& solid, int kind, const IRDXRecord* record,
                              const TVRMPolyhedron3d* shown, bool writeDetail, bool formulaText)
{
    if (!solid_ || !solid.HasFaces())
        return 0.0;
    // The claim comes before the box test below because a solid can miss the remainder and still
    // cover a piece that was cut out of it earlier.
    const double claimed = kind == CVRMBoolSubtract && record && !unbooked_.empty() ? ClaimUnbooked(solid) : 0.0;
    if (std::isnan(claimed)) {
        failures_.push_back(MakeGeometryFailure(record, kind));
        return 0.0;
    }
    if (kind == CVRMBoolSubtract && !solid_->GetBox().Meets(solid.GetBox()))
        return claimed * factor_;
    // Measured only on first use; after that each accepted boolean passes on the volume of its
    // result, which saves measuring the same solid again.
    if (!solidVolumeKnown_)
        solidVolume_ = solid_->GetVolume(), solidVolumeKnown_ = true;
    const double before = solidVolume_;
    auto result = std::make_unique<TVRMPolyhedron3d>();
    // The result may take the faces it keeps whole from the solid when the solid it replaces is
    // not read again (below: the piece not booked, the detail's formula); they go back when the
    // solid stays.
    const bool lend = record && !(writeDetail && formulaText && IsDetailRecording());
    TVRMFaceLoan loan;
    const TVRMBooleanOutcome outcome = lend ? loan.Operate(*solid_, solid, kind, *result)
                                            : TVRMNewPolyBooleanOperator::BooleanOperate(*solid_, solid, kind, *result);
    if (outcome == TVRMBooleanOutcome::Failed) {
        loan.GiveBack(*solid_, *result);
        failures_.push_back(MakeGeometryFailure(record, kind));
        return 0.0;
    }
    // A solid left as it was keeps its volume. A new one may become the solid that the next call
    // measures and hands to the booleans again: what they work out of it is kept with it.
    const bool unchanged = outcome == TVRMBooleanOutcome::Unchanged;
    if (!unchanged)
        result->KeepBooleanFindings();
    const double after = unchanged ? before : result->GetVolume();
    // Positive for a real change in either direction: 10 to 7 by a subtraction and 7 to 10 by a
    // union both give 3.
    const double taken = kind == CVRMBoolSubtract ? before - after : after - before;
    if (!(taken > CVRMEpsilon))
        loan.GiveBack(*solid_, *result);  // the solid stays
    if (taken <= CVRMEpsilon && claimed <= CVRMEpsilon)
        return 0.0;  // nothing taken or added: the solid keeps its faces and their order
    // When only the claim counts, taken may be slightly negative and must not reduce it. With
    // taken 0 and claimed 2 the change is 2, and solid_ stays.
    const double change = std::max(taken, 0.0) + claimed;
    if (taken > CVRMEpsilon)
        solidVolume_ = after;
    std::unique_ptr<TVRMPolyhedron3d> previous =
        taken > CVRMEpsilon ? std::exchange(solid_, std::move(result)) : solid_->Clone();
    // Nothing was lent without a record, so previous still has its faces, and its intersection
    // with the solid is just the piece removed. ClaimUnbooked cuts from that piece later.
    if (kind == CVRMBoolSubtract && !record && taken > CVRMEpsilon) {
        // Taken out of the remaining solid, not booked.
        auto piece = previous->Clone();
        if (TVRMNewPolyBooleanOperator::BooleanOperate(*piece, solid, CVRMBoolIntersect))
            unbooked_.push_back(std::move(piece));
    }
    const double amount = change * factor_;
    if (writeDetail && record && IsDetailRecording()) {
        std::unique_ptr<TVRMPolyhedron3d> part;
        if (formulaText) {
            // A subtraction's formula describes the overlap with the previous solid, not the whole
            // cutting solid. If that intersection fails, part becomes nil and the text falls back
            // to m3.
            part = kind == CVRMBoolSubtract ? std::move(previous) : solid.Clone();
            if (kind == CVRMBoolSubtract &&
                !TVRMNewPolyBooleanOperator::BooleanOperate(*part, solid, CVRMBoolIntersect))
                part.reset();
        }
        // The quantity code comes from the calculator's own record when it has one, while the
        // detail itself names the deducting record.
        const TQTKCurrentQty qty = CurrentQtyOf(record_ ? record_.get() : record);
        auto detail = std::make_unique<TQTKSolidDeductDetail>(RecordRef(const_cast<IRDXRecord*>(record)), qty.code,
                                                              qty.desc, CopyOf(shown ? shown : &solid), nullptr,
                                                              VolumeText(part.get(), amount, factor_, formulaText));
        detail->SetIsAddition(kind == CVRMBoolUnion);
        AddDeductDetail(std::move(detail));
    }
    return amount;
}

double TQTKSolidCalc3d::Subtract(const TVRMPolyhedron3d& solid, const IRDXRecord* record,
                                 const TVRMPolyhedron3d* detailSolid, bool writeDetail, bool formulaText)
{
    return Apply(solid, CVRMBoolSubtract, record, detailSolid, writeDetail, formulaText);
}

double TQTKSolidCalc3d::Unite(const TVRMPolyhedron3d& piece, const IRDXRecord* record,
                              const TVRMPolyhedron3d* hostSolid, bool writeDetail, bool formulaText)
{
    return Apply(piece, CVRMBoolUnion, record, hostSolid, writeDetail, formulaText);
}

double TQTKSolidCalc3d::HandleVolumeExpr(bool writeExpr)
{
    // This volume already has the factor in it and includes the unbooked pieces, which solid_ no
    // longer shows. It is returned unchanged whether or not the expression is written.
    const double volume = GetVolume();
    if (writeExpr && solid_ && record_) {
        std::string text;
        GVolumeExprParser(record_.get(), nullptr, *solid_, factor_, true, volume, text);
    }
    return volume;
}

// The unbooked pieces go with the solid they were cut from. Apply needs a solid, so later
// subtractions and unions return 0; the record, the second solid and the failures stay.
void TQTKSolidCalc3d::Clear()
{
    solid_.reset();
    solidVolumeKnown_ = false;
    unbooked_.clear();
}

// ---------------------------------------------------------------------------

TVRMDividedSolidCalc3d::TVRMDividedSolidCalc3d(RecordRef record, std::unique_ptr<TVRMPolyhedron3d> solid, bool /*flag*/,
                                               double factor)
    : TQTKSolidCalc3d(std::move(solid), std::move(record), factor)
{
}

// Logs the amount the base class returns, so a subtraction that removes nothing leaves no item. A
// piece taken without a record is listed with a nil record, and again under the record that later
// claims it. Unite is not overridden, so additions are not listed.
double TVRMDividedSolidCalc3d::Subtract(const TVRMPolyhedron3d& solid, const IRDXRecord* record,
                                        const TVRMPolyhedron3d* detailSolid, bool writeDetail, bool formulaText)
{
    const double removed = TQTKSolidCalc3d::Subtract(solid, record, detailSolid, writeDetail, formulaText);
    if (removed != 0.0)
        divides_.push_back({RecordRef(const_cast<IRDXRecord*>(record)), removed});
    return removed;
}

// The reference holds only until the next Subtract that adds an item, since divides_ may move its
// storage when it grows.
const TVRMDividedSolidCalc3d::TDivideItem& TVRMDividedSolidCalc3d::GetDivideItem(int index) const
{
    QTK_ASSERT(index >= 0 && index < GetDivideCount());
    return divides_[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------

TVRMOverhighSolidCalcItem3d::TVRMOverhighSolidCalcItem3d(std::unique_ptr<TVRMPolyhedron3d> piece, RecordRef record,
                                                         std::unique_ptr<TVRMPolyhedron3d> referenceSolid,
                                                         double weight, double coefficient)
    : TQTKSolidCalc3d(std::move(piece), std::move(record), weight * coefficient, true),
      referenceSolid_(std::move(referenceSolid)),
      weight_(weight),
      coefficient_(coefficient)
{
}

TVRMOverhighSolidCalcItem3d::~TVRMOverhighSolidCalcItem3d() = default;
