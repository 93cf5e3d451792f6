/*
 * Counts the area left on a shell of faces while solids and planes take parts away. Subtract first
 * claims from the unbooked pieces, then cuts the shell, and works area_ out again from both, so a
 * part taken without a record stays counted until a recorded call covers it. Cut and Clear lower
 * the area at once. area_ is held without the factor, which is applied on reading. The derived
 * classes at the end reuse this path and differ in how they build the shell or the factor, or in
 * what else they measure.
 */
#include "Host/QTKCommon/QTKShellCalc3d.h"

#include <algorithm>
#include <span>
#include <utility>

#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

// The area passed in already includes the factor; the fallback text prints it as it is.
std::string AreaText(const TVRMPolyhedronShell3d& part, double area, double factor, bool formula)
{
    std::string text;
    if (formula && ShellFormulaText(part, area, factor, text))
        return text;
    return MM2ToM2(area);
}

TVRMBox3d ShellBox(const TVRMPolyhedronShell3d& shell)
{
    TVRMBox3d box;
    for (const TVRMFace3d& face : shell.GetFaces())
        box.Extend(face.GetBox());
    return box;
}

// Whether the box of some face meets the solid's box. A face whose box misses it by more than
// the tolerance lies apart from the solid for the shell booleans too (they test at a finer one),
// so a shell none of whose faces comes near the solid loses nothing: this stands for testing the
// box of all the faces, without joining them on every call.
bool SomeFaceMeets(std::span<const TVRMBox3d> faceBoxes, const TVRMBox3d& solidBox)
{
    return std::any_of(faceBoxes.begin(), faceBoxes.end(),
                       [&solidBox](const TVRMBox3d& faceBox) { return faceBox.Meets(solidBox); });
}

}  // namespace

TQTKShellCalc3d::TQTKShellCalc3d(std::unique_ptr<TVRMPolyhedronShell3d> shell, RecordRef record, double factor)
    : TQTKShellCalc3d(std::move(shell), std::move(record), nullptr, factor)
{
}

// Delegates to the constructor that writes no detail, then writes the original area itself. An
// over-height piece uses that other constructor directly and so skips this detail.
TQTKShellCalc3d::TQTKShellCalc3d(std::unique_ptr<TVRMPolyhedronShell3d> shell, RecordRef record,
                                 std::unique_ptr<TVRMPolyhedron3d> elementSolid, double factor)
    : TQTKShellCalc3d(std::move(shell), std::move(record), factor, true)
{
    elementSolid_ = std::move(elementSolid);
    if (!record_ || !IsDetailRecording())
        return;
    const TQTKCurrentQty qty = CurrentQtyOf(record_.get());
    // The detail gets clones, because later subtractions change shell_ in place.
    auto detail = std::make_unique<TQTKShellDeductDetail>(record_, qty.code, qty.desc, shell_->Clone(),
                                                          elementSolid_ ? elementSolid_->Clone() : nullptr,
                                                          AreaText(*shell_, GetArea(), factor_, !isArc_));
    detail->SetArea(GetArea());
    detail->SetIsOriginalQty(true);
    AddDeductDetail(std::move(detail));
}

// A null shell becomes an empty one, so the other methods use shell_ without a null test. area_
// reads shell_ here, which relies on shell_ being declared before it.
TQTKShellCalc3d::TQTKShellCalc3d(std::unique_ptr<TVRMPolyhedronShell3d> shell, RecordRef record, double factor,
                                 bool /*unrecorded*/)
    : shell_(shell ? std::move(shell) : std::make_unique<TVRMPolyhedronShell3d>()),
      record_(std::move(record)),
      factor_(factor),
      area_(shell_->GetArea())
{
}

TQTKShellCalc3d::~TQTKShellCalc3d() = default;

double TQTKShellCalc3d::GetArea() const
{
    // A new factor also applies to what was left before it was set: area_ 200 reads as 200 with
    // factor 1 and as 100 with factor 0.5.
    return area_ * factor_;
}

double TQTKShellCalc3d::CalcArea()
{
    area_ = shell_->GetArea() + UnbookedArea();
    return GetArea();
}

void TQTKShellCalc3d::SetFactor(double factor)
{
    factor_ = factor;
}

void TQTKShellCalc3d::WriteRemovedDetail(const TVRMPolyhedronShell3d& removed, double amount, const IRDXRecord* record,
                                         const TVRMPolyhedron3d* shown, bool formulaText) const
{
    // The quantity comes from the calculator's own record when it has one, while the detail itself
    // is attached to the deducting record.
    const TQTKCurrentQty qty = CurrentQtyOf(record_ ? record_.get() : record);
    auto detail = std::make_unique<TQTKShellDeductDetail>(RecordRef(const_cast<IRDXRecord*>(record)), qty.code,
                                                          qty.desc, removed.Clone(), shown ? shown->Clone() : nullptr,
                                                          AreaText(removed, amount, factor_, formulaText && !isRatio_));
    detail->SetArea(amount);
    AddDeductDetail(std::move(detail));
}

double TQTKShellCalc3d::UnbookedArea() const
{
    double sum = 0.0;
    for (const auto& piece : unbooked_)
        sum += piece->GetArea();
    return sum;
}

// Takes the solid out of each unbooked piece and sums what was covered: a piece of 30 covered over
// 12 keeps 18 and adds 12. Since the piece shrinks, the same part can't be claimed again. The
// result is without the factor.
double TQTKShellCalc3d::ClaimUnbooked(const TVRMPolyhedron3d& solid, const TVRMBox3d& solidBox, int kinds,
                                      TVRMPolyhedronShell3d* claimed)
{
    double sum = 0.0;
    for (auto& piece : unbooked_) {
        // Pieces used up by earlier claims stay in the list with no faces and are skipped here.
        if (!piece->HasFaces() || !ShellBox(*piece).Meets(solidBox))
            continue;
        // Copied before Subtract changes the piece; the copy is then intersected with the same
        // solid to get the covered faces.
        std::unique_ptr<TVRMPolyhedronShell3d> covered = claimed ? piece->Clone() : nullptr;
        const double area = piece->Subtract(solid, solidBox, {}, kinds);
        if (area <= CVRMEpsilon)
            continue;
        sum += area;
        if (covered) {
            covered->Intersect(solid, solidBox, {}, kinds);
            for (const TVRMFace3d& face : covered->GetFaces())
                claimed->AddFace(face);
        }
    }
    return sum;
}

bool TQTKShellCalc3d::ShellMeets(const TVRMBox3d& box)
{
    return shell_->HasFaces() && SomeFaceMeets(shell_->GetFaceBoxes(), box);
}

bool TQTKShellCalc3d::Misses(const TVRMBox3d& box)
{
    // An unbooked piece rules out a miss even far from the box, because this test does not compare
    // the pieces' boxes.
    return unbooked_.empty() && !ShellMeets(box);
}

// Example with factor 1 and a shell of 100: a call without a record takes 30 and returns 30,
// leaving a shell of 70, 30 unbooked and an area of 100. A recorded call that covers 10 of the
// unbooked part and 5 of the shell returns 15, leaving 65 and 20 unbooked, so the area is 85.
double TQTKShellCalc3d::Subtract(const TVRMPolyhedron3d& solid, const IRDXRecord* record, int kinds,
                                 const TVRMPolyhedron3d* detailSolid, bool writeDetail, bool formulaText)
{
    if (!solid.HasFaces())
        return 0.0;
    const bool recording = writeDetail && record && IsDetailRecording();
    auto removed = std::make_unique<TVRMPolyhedronShell3d>();
    const bool claiming = record && !unbooked_.empty();
    // Worked out only when something will be tested against it; an empty shell fails ShellMeets
    // before the default box is looked at.
    const TVRMBox3d solidBox = claiming || shell_->HasFaces() ? solid.GetBox() : TVRMBox3d();
    const double claimed = claiming ? ClaimUnbooked(solid, solidBox, kinds, recording ? removed.get() : nullptr) : 0.0;
    double area = 0.0;
    // Whether the shell or a piece was cut (the pieces the solid meets are, when claiming).
    bool cut = claiming;
    // The faces' boxes, kept by the shell, for the test below and the subtraction (which changes
    // them only once every face is worked out); the copy taken keeps them as they were.
    if (ShellMeets(solidBox)) {
        cut = true;
        // The part taken is kept unbooked without a record, shown in the detail with one.
        std::unique_ptr<TVRMPolyhedronShell3d> taken = !record || recording ? shell_->Clone() : nullptr;
        int unresolved = 0;
        area = shell_->Subtract(solid, solidBox, shell_->GetFaceBoxes(), kinds, &unresolved);
        // The failure is noted and the call goes on with the area that could be removed.
        if (unresolved > 0)
            failures_.push_back(MakeGeometryFailure(record, CVRMBoolSubtract));
        if (area > CVRMEpsilon && taken) {
            // A copy of the shell as it was: the same faces, the same boxes.
            taken->Intersect(solid, solidBox, taken->GetFaceBoxes(), kinds);
            if (!record) {
                unbooked_.push_back(std::move(taken));
            } else {
                for (const TVRMFace3d& face : taken->GetFaces())
                    removed->AddFace(face);
            }
        }
        // A negative result must not eat into the claimed area when the two are added below.
        area = std::max(area, 0.0);
    }
    // A shell and pieces left as they were keep the area worked out for them (the same sum).
    if (cut)
        area_ = shell_->GetArea() + UnbookedArea();
    // No record means nothing was claimed, so only the shell's own loss is returned, while the
    // piece kept above holds area_ up.
    if (!record)
        return area > CVRMEpsilon ? area * factor_ : 0.0;
    if (area + claimed <= CVRMEpsilon)
        return 0.0;
    const double amount = (area + claimed) * factor_;
    // One detail covers both sources: removed holds the claimed faces and those just taken from
    // the shell.
    if (recording)
        WriteRemovedDetail(*removed, amount, record, detailSolid ? detailSolid : &solid, formulaText);
    return amount;
}

double TQTKShellCalc3d::AddShell(const TVRMPolyhedronShell3d& shell, const IRDXRecord* /*record*/,
                                 const TVRMPolyhedron3d* /*solid*/)
{
    for (const TVRMFace3d& face : shell.GetFaces())
        shell_->AddFace(face);
    // area_ still has the value from before the faces were added, so the difference is the gain.
    const double before = area_;
    area_ = shell_->GetArea() + UnbookedArea();
    return (area_ - before) * factor_;
}

// Unlike Subtract, a cut without a record keeps nothing unbooked: what lies beyond the plane
// leaves the area at once.
void TQTKShellCalc3d::Cut(const TVRMPlane3d& plane, const IRDXRecord* record, bool writeDetail, bool formulaText)
{
    auto removed = std::make_unique<TVRMPolyhedronShell3d>();
    // Every part beyond the plane goes, the unbooked pieces' included (booked by the cut).
    const auto cutOff = [&](std::unique_ptr<TVRMPolyhedronShell3d>& shell) {
        if (!shell->HasFaces())
            return;
        std::unique_ptr<TVRMPolyhedronShell3d> beyond;
        std::unique_ptr<TVRMPolyhedronShell3d> kept = shell->Cut(plane, beyond);
        if (!beyond || beyond->GetArea() <= CVRMEpsilon)
            return;  // nothing beyond the plane: the shell keeps its faces
        for (const TVRMFace3d& face : beyond->GetFaces())
            removed->AddFace(face);
        // A shell wholly beyond the plane is replaced by an empty one, so neither shell_ nor a
        // piece becomes null.
        shell = kept ? std::move(kept) : std::make_unique<TVRMPolyhedronShell3d>();
    };
    cutOff(shell_);
    for (auto& piece : unbooked_)
        cutOff(piece);
    const double area = removed->GetArea();
    // cutOff changes a shell only when more than the tolerance lies beyond, so here nothing was
    // changed and area_ still holds.
    if (area <= CVRMEpsilon)
        return;
    area_ = shell_->GetArea() + UnbookedArea();
    if (writeDetail && record && IsDetailRecording())
        WriteRemovedDetail(*removed, area * factor_, record, nullptr, formulaText);
}

void TQTKShellCalc3d::Clear()
{
    shell_->Clear();
    // The pieces must go too, or a later CalcArea would bring their area back. Noted failures are
    // kept.
    unbooked_.clear();
    area_ = 0.0;
}

// Adds up the outlines face by face, so an edge shared by two faces counts for both: two adjoining
// squares of side 1 give 8. Unbooked pieces and the factor play no part.
double TQTKShellPerimterCalcItem3d::GetPerimter() const
{
    double sum = 0.0;
    for (const TVRMFace3d& face : GetShell()->GetFaces())
        sum += face.GetLength();
    return sum;
}

namespace {

// Extends the first shell and returns it; the second is only read. Either may be null, and two
// nulls give an empty shell.
std::unique_ptr<TVRMPolyhedronShell3d> Joined(std::unique_ptr<TVRMPolyhedronShell3d> first,
                                              const std::unique_ptr<TVRMPolyhedronShell3d>& second)
{
    if (!first)
        first = std::make_unique<TVRMPolyhedronShell3d>();
    if (second)
        for (const TVRMFace3d& face : second->GetFaces())
            first->AddFace(face);
    return first;
}

}  // namespace

// The faces are joined before the base is built, so the original area and its detail cover both
// shells.
TQTKFDBottomAreaShellCalc3d::TQTKFDBottomAreaShellCalc3d(std::unique_ptr<TVRMPolyhedronShell3d> bottomShell,
                                                         double factor, RecordRef record,
                                                         std::unique_ptr<TVRMPolyhedronShell3d> inclinedShell)
    : TQTKShellCalc3d(Joined(std::move(bottomShell), inclinedShell), std::move(record), factor)
{
}

double TQTKFDBottomAreaShellCalc3d::Subtract(const TVRMPolyhedron3d& solid, const IRDXRecord* record, int kinds,
                                             const TVRMPolyhedron3d* detailSolid, bool writeDetail, bool formulaText,
                                             bool /*lastFlag*/)
{
    return TQTKShellCalc3d::Subtract(solid, record, kinds, detailSolid, writeDetail, formulaText);
}

// The weight serves as the base's factor, so removed areas come back weighted: weight 2 with ratio
// 0.5 counts an area of 10 as 10 with useRatio set and as 20 without it.
TVRMOverhighShellCalcItem3d::TVRMOverhighShellCalcItem3d(std::unique_ptr<TVRMPolyhedronShell3d> piece, RecordRef record,
                                                         std::unique_ptr<TVRMPolyhedron3d> referenceSolid,
                                                         double weight, double ratio, bool isArc, bool useRatio)
    : TQTKShellCalc3d(std::move(piece), std::move(record), useRatio ? weight * ratio : weight, true),
      referenceSolid_(std::move(referenceSolid)),
      weight_(weight),
      ratio_(ratio),
      useRatio_(useRatio)
{
    SetIsArc(isArc);
}

// Defined here because the header only forward-declares the solid that the unique_ptr must delete.
TVRMOverhighShellCalcItem3d::~TVRMOverhighShellCalcItem3d() = default;
