/*
 * Turns the pieces of a filled over-height calculator into expression items in the record's
 * container. The class methods that take a calculator all go through Build, which makes a
 * short-lived handler whose constructor settles the element type and partition method.
 * BuildOverhighItems then picks the pieces, GetPieceParts splits each one, and the result goes in
 * as part items or as one value item. Items are filed under the quantity key current in the
 * record's global data, so that key must be set before a call. The exception observer is the one
 * state shared by all records.
 */
#include "Calculator/Common/QTKOverhighExprHandler.h"

#include <atomic>
#include <exception>
#include <memory>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorDeductExprDirection.h"
#include "Calculator/Common/QTKCalculatorExprMeasure.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKCalculatorExprContainer.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/CorvaMathUtils.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

// Atomic because rules may run on several threads while the hook is set; null means dropped
// exceptions go unreported.
std::atomic<TQTKOverhighExprHandler::TExceptionObserver> GObserver{nullptr};

void ReportDropped(const char* message)
{
    // Loaded once, so the test and the call use the same pointer even if the observer is replaced
    // in between.
    if (const auto observer = GObserver.load())
        observer(message);
}

// The settings table that holds the element kind's partition method; nil for another kind.
const char* SettingsTableOf(int elementType)
{
    switch (elementType) {
        case 0:
        case 86:
            return "QTKWallCalcSettings";
        case 15:
        case 17:
        case 18:
            return "QTKBeamCalcSettings";
        case 19:
        case 21:
            return "QTKSlabCalcSettings";
        case 25:
        case 26:
            return "QTKColumnCalcSettings";
        case 27:
            return "QTKColumnCapCalcSetting";
        default:
            return nullptr;
    }
}

// The kinds of SettingsTableOf without 21: that kind has a partition method to read, yet gets no
// items.
bool HasOverhighItems(int elementType)
{
    switch (elementType) {
        case 0:
        case 15:
        case 17:
        case 18:
        case 19:
        case 25:
        case 26:
        case 27:
        case 86:
            return true;
        default:
            return false;
    }
}

}  // namespace

TQTKOverhighExprHandler::TQTKOverhighExprHandler(IRDXRecord* record, const TableSourceRef& ruleContext,
                                                 TQTKOverhighCalcRef calc)
    : calc_(calc), record_(record)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record);
    // The drawn element's type wins over the record's own. Without a record the type is -1, which
    // matches no case in either switch above.
    elementType_ = record ? (drawObj ? drawObj->GetElementTypeID() : GetRecordElementTypeID(record)) : -1;
    // Without a context or a table the method stays at -1, which BuildOverhighItems treats as "add
    // nothing".
    if (const char* table = ruleContext ? SettingsTableOf(elementType_) : nullptr)
        partitionMethod_ = FieldValueInteger(GetSettingRow(ruleContext, table), "OverHighPartitionMethod", -1);
    // At most one calculator remains, with the shell preferred; the methods below test the shell
    // first.
    if (calc_.shell)
        calc_.solid = nullptr;
}

void TQTKOverhighExprHandler::SetExceptionObserver(TExceptionObserver observer) noexcept
{
    GObserver.store(observer);
}

void TQTKOverhighExprHandler::Build(IRDXRecord* record, const TableSourceRef& ruleContext, TQTKOverhighCalcRef calc,
                                    bool clear, double indentRatio)
{
    if (!IsExprMode(record))
        return;
    try {
        // Cleared before anything is built, so old items disappear even when the new calculator is
        // empty or the partition method adds nothing.
        if (clear)
            GetEdoGlobalData(record->GetID())->GetExprContainer().Clear();
        TQTKOverhighExprHandler handler(record, ruleContext, calc);
        // Must be set before the items are built: GetPieceParts reads it to decide whether a piece
        // may be split.
        handler.indentRatio_ = indentRatio;
        handler.BuildOverhighItems();
    } catch (const std::exception& e) {
        ReportDropped(e.what());
    } catch (...) {
        ReportDropped("");
    }
}

void TQTKOverhighExprHandler::BuildOverhighExpr(IRDXRecord* record, const TableSourceRef& ruleContext,
                                                TQTKOverhighCalcRef calc)
{
    Build(record, ruleContext, calc, true, 0.0);
}

// Takes the same path as BuildOverhighExpr. Both empty the container, so calling one after the
// other on a record leaves just the second call's items.
void TQTKOverhighExprHandler::BuildOverhighSideFormboardExpr(IRDXRecord* record, const TableSourceRef& ruleContext,
                                                             TQTKOverhighCalcRef calc)
{
    Build(record, ruleContext, calc, true, 0.0);
}

// Here the ratio acts as a switch: any nonzero value stops the splitting into parts, and its size
// is not applied to the values. A ratio of zero would let pieces be split as usual.
void TQTKOverhighExprHandler::BuildIndentingOverhighExpr(IRDXRecord* record, const TableSourceRef& ruleContext,
                                                         double indentRatio, TQTKOverhighCalcRef calc)
{
    Build(record, ruleContext, calc, false, indentRatio);
}

void TQTKOverhighExprHandler::AddOverhighValueItem(IRDXRecord* record, double value, double factor)
{
    if (!record)
        return;
    TQTKEdoGlobalData& data = *GetEdoGlobalData(record->GetID());
    data.GetExprContainer().AddValueItem(RecordRef(record), data.GetCurQtyKey(), value, factor, CQTKUnitAsIs, true);
}

void TQTKOverhighExprHandler::BuildOverhighItems()
{
    if (IsCalcEmpty() || !HasOverhighItems(elementType_))
        return;
    // An empty range until a method widens it. Methods 0 to 2 take just piece 0, which exists
    // because the empty calculator was turned away above; method 3 takes all pieces.
    int first = 0;
    int last = -1;
    switch (partitionMethod_) {
        case 0:
        case 1:
        case 2:
            first = last = 0;
            break;
        case 3:
            last = GetPieceCount() - 1;
            break;
        default:
            return;
    }
    // Runs from the last piece to the first: with three pieces, method 3 adds pieces 2, 1, 0, and
    // the container receives them in that order.
    for (int i = last; i >= first; --i) {
        TVRMExprInfo3dArray parts;
        double value = 0.0;
        double factor = 0.0;
        GetPieceParts(i, parts, value, factor);
        if (!parts.empty())
            AddPartItems(parts, factor);
        else if (!IsZero(value))
            AddOverhighValueItem(record_.get(), value, factor);
    }
}

int TQTKOverhighExprHandler::GetPieceCount() const
{
    if (calc_.shell)
        return calc_.shell->GetCount();
    return calc_.solid ? calc_.solid->GetCount() : 0;
}

bool TQTKOverhighExprHandler::IsCalcEmpty() const
{
    return GetPieceCount() == 0;
}

void TQTKOverhighExprHandler::GetPieceParts(int index, TVRMExprInfo3dArray& parts, double& value, double& factor) const
{
    parts.clear();
    value = 0.0;
    factor = 0.0;
    double quantity = 0.0;
    if (calc_.shell) {
        const TVRMOverhighShellCalcItem3d* piece = calc_.shell->GetItem(index);
        factor = piece->GetFactor();
        quantity = piece->GetQuantity();
        // With an indent ratio the parts stay empty on purpose, which sends the piece to the value
        // branch at the end.
        if (IsZero(indentRatio_) && piece->GetShell()) {
            parts = TVRMShellInfoAnalyser::Analyse(*piece->GetShell());
            // A single part already describes the whole face. Otherwise a flagged piece has its
            // parts merged against the shell's full area.
            if (piece->GetMergeFlag() && parts.size() != 1)
                MergeDeductParts(parts, piece->GetShell()->GetArea());
        }
    } else if (calc_.solid) {
        const TVRMOverhighSolidCalcItem3d* piece = calc_.solid->GetItem(index);
        factor = piece->GetFactor();
        quantity = piece->GetQuantity();
        if (IsZero(indentRatio_) && piece->GetSolid())
            parts = TVRMColumnInfoAnalyser::Analyse(*piece->GetSolid(), true);
    }
    // The factor is stored beside the value, so it is divided out here to avoid counting it twice:
    // quantity 12 with factor 1.5 gives value 8, and 8 x 1.5 is 12 again. A zero factor leaves the
    // quantity undivided.
    if (parts.empty())
        value = IsZero(factor) ? quantity : quantity / factor;
}

void TQTKOverhighExprHandler::AddPartItems(const TVRMExprInfo3dArray& parts, double factor)
{
    TQTKEdoGlobalData& data = *GetEdoGlobalData(record_->GetID());
    for (const TVRMExprInfo3dRecord& part : parts) {
        if (calc_.shell) {
            data.GetExprContainer().Add(std::make_unique<TQTKCalcInternalShellExprItem>(
                record_, RecordRef(), data.GetCurQtyKey(), part, factor, true));
        } else if (calc_.solid) {
            TVRMExprInfo3dRecord copy = part;
            // The adjustment compares the part with the whole beam's length and height, so it is
            // tried just when one part stands for the entire piece. It works on a copy because the
            // parts are read-only here.
            if (parts.size() == 1)
                AdjustGradientBeamPart(copy);
            data.GetExprContainer().Add(std::make_unique<TQTKCalcInternalSolidExprItem>(
                record_, RecordRef(), data.GetCurQtyKey(), copy, factor, true));
        }
    }
}

void TQTKOverhighExprHandler::AdjustGradientBeamPart(TVRMExprInfo3dRecord& part) const
{
    if (elementType_ != 15 || !calc_.solid || part.kind != 4 || !IsGradientBeamRecord(record_.get()))
        return;
    const IQTKElementDrawObj* drawObj = GetExprElement(record_.get());
    const IPropValues* props = drawObj ? drawObj->GetPropValues() : nullptr;
    if (!props)
        return;
    // Mean of the two end heights: 400 and 600 give 500.
    const double height = (props->GetFloat("SectionHeight") + props->GetFloat("EndPtGradChangeHeight")) / 2.0;
    const Ref<IQTKLineEntBaseCalcEDO> beam = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(record_.get(), true));
    const TVRMCustomLine2d* midLine = beam ? beam->GetMidLine() : nullptr;
    if (!midLine)
        return;
    const double length = midLine->Length();
    // The box replaces the prism only if its side area matches the prism's base area. With length
    // 6000 and mean height 500, firstSize must be about 3,000,000; a difference of 40 scales to
    // 0.00004 and rounds away at four decimals. A beam cut by something else fails the test and
    // keeps its prism.
    if (!IsZero(FRound((height * length - part.firstSize) * 1e-6, 4, 1e-12)))
        return;
    // A prism keeps its length along the axis (here the beam's width) as its
    // third size: the box reads length x width x height.
    part.kind = 3;
    // The width has to be moved out of thirdSize before the height overwrites it.
    part.secondSize = part.thirdSize;
    part.firstSize = length;
    part.thirdSize = height;
}
