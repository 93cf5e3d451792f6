/*
 * Holds the face shells that finishes and waterproofing are measured on and takes the solids of
 * other elements off them. A list owns its items, an item owns one shell calculator, and callers
 * work with plain pointers or references into them. A subtraction goes down from the finish to its
 * lists and items, and the amounts returned are added up on the way back. Main shells must be set
 * before anything is subtracted, while the secondary lists of the containers are made when first
 * asked for.
 */
#include "Calculator/Common/QTKFinishCalc.h"

#include <algorithm>
#include <limits>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

// An up-turn strip runs along an opening's wall within this.
constexpr double CUpturnParallelTol = 0.005;

// Compares IDs, so two record objects with the same ID count as one element. A nil record equals
// nothing, not even another nil, which means an item without a record is never passed over in
// Subtract.
bool SameRecord(const IRDXRecord* a, const IRDXRecord* b)
{
    return a && b && a->GetID() == b->GetID();
}

}  // namespace

// ---------------------------------------------------------------------------
// TQTKOutWallFaceCalcItem

TQTKOutWallFaceCalcItem::TQTKOutWallFaceCalcItem() = default;

TQTKOutWallFaceCalcItem::TQTKOutWallFaceCalcItem(std::unique_ptr<TQTKShellCalc3d> shellCalc, bool optionFlag,
                                                 RecordRef record)
    : shellCalc_(std::move(shellCalc)), record_(std::move(record)), optionFlag_(optionFlag)
{
}

TQTKOutWallFaceCalcItem::~TQTKOutWallFaceCalcItem() = default;

// The shell is copied, so a later subtraction from the clone leaves the source's shell as it was.
// The new calculator is built with nullptr and 1.0 and does not take over the source calculator's
// own settings; the item's flag and record do carry over. An item with no shell gives a clone with
// no calculator, whose area is 0.
std::unique_ptr<TQTKOutWallFaceCalcItem> TQTKOutWallFaceCalcItem::Clone() const
{
    std::unique_ptr<TQTKShellCalc3d> copy;
    if (shellCalc_ && shellCalc_->GetShell())
        copy = std::make_unique<TQTKShellCalc3d>(shellCalc_->GetShell()->Clone(), nullptr, 1.0);
    return std::make_unique<TQTKOutWallFaceCalcItem>(std::move(copy), optionFlag_, record_);
}

double TQTKOutWallFaceCalcItem::GetArea() const
{
    return shellCalc_ ? shellCalc_->GetArea() : 0.0;
}

double TQTKOutWallFaceCalcItem::Subtract(const TVRMPolyhedron3d& solid, const IRDXRecord* record, int kinds,
                                         bool formulaText)
{
    // An element is not taken off the face recorded for that same element. Returning 0 lets the
    // list add up its items without a special case.
    if (!shellCalc_ || SameRecord(record, record_.get()))
        return 0.0;
    return shellCalc_->Subtract(solid, record, kinds, nullptr, true, formulaText);
}

// ---------------------------------------------------------------------------
// TQTKOutWallFaceCalc

TQTKOutWallFaceCalc::TQTKOutWallFaceCalc() = default;
TQTKOutWallFaceCalc::~TQTKOutWallFaceCalc() = default;

// Items are held by pointer, so the returned reference survives later additions to the list. It
// ends when the item is removed or the list is cleared.
TQTKOutWallFaceCalcItem& TQTKOutWallFaceCalc::AddShell(std::unique_ptr<TQTKShellCalc3d> shellCalc, RecordRef record,
                                                       bool optionFlag)
{
    items_.push_back(std::make_unique<TQTKOutWallFaceCalcItem>(std::move(shellCalc), optionFlag, std::move(record)));
    return *items_.back();
}

TQTKOutWallFaceCalcItem& TQTKOutWallFaceCalc::AddItem()
{
    items_.push_back(std::make_unique<TQTKOutWallFaceCalcItem>());
    return *items_.back();
}

void TQTKOutWallFaceCalc::Add(std::unique_ptr<TQTKOutWallFaceCalcItem> item)
{
    // The loops below call into each item without a null test, so a null must not get in.
    QTK_ASSERT(item != nullptr);
    items_.push_back(std::move(item));
}

// Destroys the item, after which pointers to it are dead. A pointer that is not in the list
// changes nothing.
void TQTKOutWallFaceCalc::Remove(const TQTKOutWallFaceCalcItem* item)
{
    const auto it = std::find_if(items_.begin(), items_.end(), [item](const auto& p) { return p.get() == item; });
    if (it != items_.end())
        items_.erase(it);
}

void TQTKOutWallFaceCalc::Clear()
{
    items_.clear();
}

TQTKOutWallFaceCalcItem& TQTKOutWallFaceCalc::GetItem(int index) const
{
    // Checked while still signed, as a negative index would turn into a huge one in the cast.
    QTK_ASSERT(index >= 0 && index < GetCount());
    return *items_[static_cast<size_t>(index)];
}

// A plain sum over the items: where two faces overlap, the shared part counts twice.
double TQTKOutWallFaceCalc::GetArea() const
{
    double sum = 0.0;
    for (const auto& item : items_)
        sum += item->GetArea();
    return sum;
}

// Matches the record object itself, not its ID as SameRecord does, and gives the first match in
// order of addition. A nil record finds the first item that has no record.
TQTKOutWallFaceCalcItem* TQTKOutWallFaceCalc::FindByRecord(const IRDXRecord* record) const
{
    for (const auto& item : items_)
        if (item->GetRecord().get() == record)
            return item.get();
    return nullptr;
}

// Adds up either the flagged or the unflagged items whose element type is in the set. With
// unflagged areas of 2 and 3 for types in the set and a flagged one of 4, the unflagged sum is 5
// and the flagged sum leaves both out.
double TQTKOutWallFaceCalc::SumByTypes(TQTKElementTypeSet32 typeSet, bool flagged, const IRDXRecord* exprRecord,
                                       bool writeExpr) const
{
    double sum = 0.0;
    for (const auto& item : items_) {
        // Without a record there is no element type to look up, so such an item counts in neither
        // sum, although GetArea includes it.
        if (item->GetOptionFlag() != flagged || !item->GetRecord())
            continue;
        IRDXRecord* element = item->GetRecord().get();
        int typeId = -1;
        // Flagged items take the type from a field of their record, the others from the record's
        // draw object. The type stays -1 when neither source gives one.
        if (flagged) {
            typeId = FieldValueInteger(element, "ElementTypeID", -1);
        } else if (const IQTKElementDrawObj* drawObj = GetRecordDrawObj(element)) {
            typeId = drawObj->GetElementTypeID();
        }
        if (!ElementTypeSet32Has(typeSet, typeId))
            continue;
        const double area = item->GetArea();
        // Added before and apart from any expression, so the sums with and without expressions
        // agree for the same set.
        sum += area;
        const TQTKShellCalc3d* calc = item->GetShellCalc();
        if (writeExpr && calc && calc->GetShell()) {
            std::string text;
            GShellExprParser(exprRecord, calc->GetRecord().get(), *calc->GetShell(), text, 0, calc->GetIsArc(), area,
                             !GIsDetailMode, 0, calc->GetFactor());
        }
    }
    return sum;
}

double TQTKOutWallFaceCalc::GetAreaByTypes(TQTKElementTypeSet32 typeSet, const IRDXRecord* record) const
{
    return SumByTypes(typeSet, false, record, true);
}

double TQTKOutWallFaceCalc::GetFlaggedAreaByTypes(TQTKElementTypeSet32 typeSet, const IRDXRecord* record) const
{
    return SumByTypes(typeSet, true, record, true);
}

double TQTKOutWallFaceCalc::GetAreaByTypesNoExpr(TQTKElementTypeSet32 typeSet) const
{
    return SumByTypes(typeSet, false, nullptr, false);
}

double TQTKOutWallFaceCalc::Subtract(const TVRMPolyhedron3d& solid, const IRDXRecord* record, int kinds,
                                     bool formulaText)
{
    double sum = 0.0;
    for (const auto& item : items_)
        sum += item->Subtract(solid, record, kinds, formulaText);
    return sum;
}

void TQTKOutWallFaceCalc::AddClones(const TQTKOutWallFaceCalc& source)
{
    if (&source == this) {
        // The count is fixed before the first clone is added. Walking the list with iterators
        // while it grows would invalidate them, and testing against the live count would never
        // end; this way three items become six.
        const int count = GetCount();
        for (int i = 0; i < count; ++i)
            items_.push_back(items_[static_cast<size_t>(i)]->Clone());
        return;
    }
    for (const auto& item : source.items_)
        items_.push_back(item->Clone());
}

// ---------------------------------------------------------------------------
// TQTkFinishCalc

TQTkFinishCalc::TQTkFinishCalc() = default;
TQTkFinishCalc::~TQTkFinishCalc() = default;

// Takes one solid off the main shell and whichever of the three lists exist, and returns the
// total: 2 from the main shell and 0.5 from one list give 2.5. The main shell has no own-record
// test here, while the list items do.
double TQTkFinishCalc::SubtractFromFinishShells(const TVRMPolyhedron3d& solid, const IRDXRecord* record, int kinds,
                                                bool formulaText)
{
    QTK_ASSERT_MSG(mainShell != nullptr, "a finish calc is stored with its main shell");
    double sum = mainShell->Subtract(solid, record, kinds, nullptr, true, formulaText);
    // The caller's kinds apply to the main shell alone; the lists are always subtracted with kinds
    // 1.
    for (TQTKOutWallFaceCalc* list : {firstList.get(), secondList.get(), thirdList.get()})
        if (list)
            sum += list->Subtract(solid, record, 1, formulaText);
    return sum;
}

// ---------------------------------------------------------------------------
// TQTKFinishCalcContr

TQTKFinishCalcContr::TQTKFinishCalcContr() = default;
TQTKFinishCalcContr::~TQTKFinishCalcContr() = default;

// Never returns null, and asking is enough to create an empty list. The container keeps ownership,
// and later calls return the same list; the pier and coping lists work the same way.
TQTKOutWallFaceCalc* TQTKFinishCalcContr::GetLintelFaceCalc()
{
    if (!lintels_)
        lintels_ = std::make_unique<TQTKOutWallFaceCalc>();
    return lintels_.get();
}

TQTKOutWallFaceCalc* TQTKFinishCalcContr::GetPierFaceCalc()
{
    if (!piers_)
        piers_ = std::make_unique<TQTKOutWallFaceCalc>();
    return piers_.get();
}

TQTKOutWallFaceCalc* TQTKFinishCalcContr::GetCopingFaceCalc()
{
    if (!copings_)
        copings_ = std::make_unique<TQTKOutWallFaceCalc>();
    return copings_.get();
}

// ---------------------------------------------------------------------------
// TVRMShellCalcList

TVRMShellCalcList::TVRMShellCalcList() = default;
TVRMShellCalcList::~TVRMShellCalcList() = default;

// Takes over the shell and the solid. The calculator is held by pointer, so the returned reference
// stays good while the list grows.
TQTKShellCalc3d& TVRMShellCalcList::AddShell(std::unique_ptr<TVRMPolyhedronShell3d> shell, RecordRef record,
                                             std::unique_ptr<TVRMPolyhedron3d> solid)
{
    items_.push_back(std::make_unique<TQTKShellCalc3d>(std::move(shell), std::move(record), std::move(solid), 1.0));
    return *items_.back();
}

void TVRMShellCalcList::Add(std::unique_ptr<TQTKShellCalc3d> calc)
{
    QTK_ASSERT(calc != nullptr);
    items_.push_back(std::move(calc));
}

TQTKShellCalc3d* TVRMShellCalcList::GetItem(int index) const
{
    QTK_ASSERT(index >= 0 && index < GetCount());
    return items_[static_cast<size_t>(index)].get();
}

namespace {

// Takes the owner's slot by reference so that the new list is stored there. A by-value pointer
// could not fill the member, and each request would then start from an empty list.
TVRMShellCalcList* ListOnFirstUse(std::unique_ptr<TVRMShellCalcList>& slot)
{
    if (!slot)
        slot = std::make_unique<TVRMShellCalcList>();
    return slot.get();
}

}  // namespace

// ---------------------------------------------------------------------------
// TQTKHorizonFinishCalc

TQTKHorizonFinishCalc::TQTKHorizonFinishCalc() = default;
TQTKHorizonFinishCalc::~TQTKHorizonFinishCalc() = default;

// Destroys the calculator held before, so pointers to it must not be kept across this call.
// Setting null makes the next subtraction fail its assertion.
void TQTKHorizonFinishCalc::SetShell(std::unique_ptr<TQTKShellCalc3d> calc)
{
    shell_ = std::move(calc);
}

TVRMShellCalcList* TQTKHorizonFinishCalc::GetBeamFaceShells()
{
    return ListOnFirstUse(beamFaces_);
}

TVRMShellCalcList* TQTKHorizonFinishCalc::GetSideShells()
{
    return ListOnFirstUse(sides_);
}

TVRMShellCalcList* TQTKHorizonFinishCalc::GetPartitionWallShells()
{
    return ListOnFirstUse(partitions_);
}

// Works on the main finish shell alone. The beam face, side and partition wall lists are left as
// they are, so a solid that should also reduce those has to be subtracted from them separately.
double TQTKHorizonFinishCalc::SubtractFromFinishShell(const TVRMPolyhedron3d& solid, const IRDXRecord* record,
                                                      int kinds)
{
    QTK_ASSERT_MSG(shell_ != nullptr, "the original-quantity rule builds the finish shell first");
    return shell_->Subtract(solid, record, kinds, nullptr, true, true);
}

// ---------------------------------------------------------------------------
// TQTKHorizonWaterProofCalc

TQTKHorizonWaterProofCalc::TQTKHorizonWaterProofCalc() = default;
TQTKHorizonWaterProofCalc::~TQTKHorizonWaterProofCalc() = default;

void TQTKHorizonWaterProofCalc::SetShell(std::unique_ptr<TQTKShellCalc3d> calc)
{
    shell_ = std::move(calc);
}

TVRMShellCalcList* TQTKHorizonWaterProofCalc::GetPartitionWallShells()
{
    return ListOnFirstUse(partitions_);
}

// The partition wall shells are not touched here either; the result covers the main waterproof
// shell only.
double TQTKHorizonWaterProofCalc::Subtract(const TVRMPolyhedron3d& solid, const IRDXRecord* record, int kinds)
{
    QTK_ASSERT_MSG(shell_ != nullptr, "the original-quantity rule builds the waterproof shell first");
    return shell_->Subtract(solid, record, kinds, nullptr, true, true);
}

// ---------------------------------------------------------------------------
// TQTKVerticalWaterProofCalc

TQTKVerticalWaterProofCalc::TQTKVerticalWaterProofCalc(const TVRMCustomLine2d& line, int height)
    : line_(line), height_(height)
{
}

TQTKVerticalWaterProofCalc::~TQTKVerticalWaterProofCalc() = default;

void TQTKVerticalWaterProofCalc::SetShell(std::unique_ptr<TQTKShellCalc3d> calc)
{
    shell_ = std::move(calc);
}

TVRMShellCalcList* TQTKVerticalWaterProofCalc::GetPartitionWallShells()
{
    return ListOnFirstUse(partitions_);
}

bool TQTKVerticalWaterProofCalc::IsParallelTo(const TVRMCustomLine2d& line) const
{
    // Tests direction only, not distance: a parallel line far away from the strip also passes.
    return TVRMPositionFunc2d::IsParallel(line_, line, CUpturnParallelTol);
}

// Takes an element off the up-turn strip, but openings count only when they stand along the strip.
// A type 5 element in a wall at right angles to the strip returns 0 and leaves the shell alone,
// while the same element in a parallel wall is subtracted. Types outside the switch, and records
// without a draw object (type -1), go straight to the subtraction.
double TQTKVerticalWaterProofCalc::Subtract(const TVRMPolyhedron3d& solid, IRDXRecord* record, int kinds,
                                            bool writeDetail, bool formulaText)
{
    QTK_ASSERT_MSG(shell_ != nullptr, "the up-turn strip is stored with its shell");
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    const int typeId = drawObj ? drawObj->GetElementTypeID() : -1;
    // The line the element stands along: an opening's or alcove's wall, a
    // ribbon opening's own line; none for any other element.
    const IQTKLineShape* along = nullptr;
    // Tells apart two cases that both leave the line null: an element that needs no line is
    // subtracted, one whose line is needed but cannot be found is not.
    bool alongTested = false;
    switch (typeId) {
        case 4:
        case 5:
        case 6:
        case 7:
        case 13:
            alongTested = true;
            // The draw object is not null in these cases, since the type came from it. The line is
            // that of the parent record, because these elements are placed in a wall.
            along = GetDrawObjLineShape(GetRecordDrawObj(drawObj->GetParentRecord()));
            break;
        case 8:
        case 9:
            alongTested = true;
            along = GetDrawObjLineShape(drawObj);
            break;
        default:
            break;
    }
    if (alongTested && (!along || !IsParallelTo(along->GetLine())))
        return 0.0;
    return shell_->Subtract(solid, record, kinds, nullptr, writeDetail, formulaText);
}

// ---------------------------------------------------------------------------
// TQTKWallAttachCalcEdoLimits

TQTKWallAttachCalcEdoLimits::TQTKWallAttachCalcEdoLimits()
{
    // Infinity is greater than every finite number, so no finite value exceeds a limit that has
    // not been given another value. Starting from 0 instead would make every positive value exceed
    // it.
    constexpr double inf = std::numeric_limits<double>::infinity();
    BlockDoor = BlockDoorWin = BlockOpening = BlockWindow = inf;
    MaterialBlockDoor = MaterialBlockDoorWin = MaterialBlockOpening = MaterialBlockWindow = inf;
    MaterialPlasteringDoor = MaterialPlasteringDoorWin = MaterialPlasteringOpening = MaterialPlasteringWindow = inf;
    PlasteringDoor = PlasteringDoorWin = PlasteringOpening = PlasteringWindow = inf;
    MaterialPlasteringRibbonWin = MaterialBlockRibbonWin = MaterialPlasteringRibbonOpening =
        MaterialBlockRibbonOpening = inf;
    PlasteringRibbonWin = BlockRibbonWin = PlasteringRibbonOpening = BlockRibbonOpening = inf;
}
