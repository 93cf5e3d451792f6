/*
 * Builds the calculation text of haunch formwork and of insulating layers on outer wall columns
 * and beams. For a layer, LayerCalc finds the calculator behind the record, and each of its items
 * is turned into a piece of text while a total in m² is kept beside it. StoreLayerText writes the
 * joined text only when that total agrees with the quantity. Text and total must therefore change
 * together: a term added to one and not to the other makes the comparison fail. Input areas are
 * mm² and lengths mm, printed as m² and m.
 */
#include "Calculator/Common/QTKCalculatorExprCommon.h"

#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKInsulatingLayerCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/Runtime/CorvaMathUtils.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/SysUtils.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// A printed haunch area counts as zero within this (m²).
constexpr double CHaunchZero = 0.0004;
// Agreement of an insulating layer's printed terms with its area (m²).
constexpr double CLayerTolerance = 0.0001;

// Rounds to four decimals, so 0.12345678 becomes 0.1235. Printed terms and running totals both go
// through here, which keeps the comparison close to what a reader gets from the text.
double Printed(double value)
{
    return FRound(value, 4, 1e-12);
}

// The deduction label of an element type; nil for a type the builder does not name.
const char* DeductLabel(int elementType, bool beam)
{
    // Walls, beams and slabs are named for columns and beams alike. The other three types have a
    // label only when a beam is being stated; on a column they give nil and so suppress the whole
    // text.
    switch (elementType) {
        case 0:
            return "-%g<扣墙面积>";
        case 15:
            return "-%g<扣梁面积>";
        case 19:
            return "-%g<扣板面积>";
        case 25:
            return beam ? "-%g<扣柱面积>" : nullptr;
        case 27:
            return beam ? "-%g<扣柱墩柱冒面积>" : nullptr;
        case 68:
            return beam ? "-%g<扣保温层面积>" : nullptr;
        default:
            return nullptr;
    }
}

// The deduction terms of an item and their sum (m²). False when a row's
// element type has no label: its area would count without a term, and the
// text would not state the quantity.
bool AppendDeductions(const TQTKOutWallFaceCalcItem& item, bool beam, std::string& text, double& sum)
{
    // The sum starts anew for each item, unlike PerFaceTerms, which adds to what the caller passes
    // in.
    sum = 0.0;
    for (const TQTKOutWallFaceDeduct& row : item.GetDeductAreas()) {
        const double d = Printed(row.area * 1e-6);
        const char* label = DeductLabel(static_cast<int>(Round(row.elementType)), beam);
        // The text may already hold earlier rows at this point, so a caller must drop it on False,
        // as both callers do by returning.
        if (!label)
            return false;
        sum += d;
        text += Format(label, {d});
    }
    return true;
}

// "a*b+c*d" of the item's faces; adds their rounded areas to Sum.
std::string PerFaceTerms(const TQTKOutWallFaceCalcItem& item, double& sum)
{
    std::string terms;
    for (const TQTKOutWallFaceDim& dim : item.GetFaceDims()) {
        // The area is rounded once from the raw sizes and is not the product of the two printed
        // ones. For 333.33 by 3000 the sum gains 1, while the text reads 0.3333*3, or 0.9999.
        sum += Printed(dim.length * dim.height * 1e-6);
        if (!terms.empty())
            terms += '+';
        terms += Format("%g*%g", {Printed(dim.length * 0.001), Printed(dim.height * 0.001)});
    }
    return terms;
}

// The out-wall face calculator of the layer behind the record; nil when the
// record is no insulating layer or its object offers none.
const TQTKOutWallFaceCalc* LayerCalc(IRDXRecord* record, bool beam)
{
    // The mode is tested before the calculation object is fetched, so a record outside expression
    // mode costs nothing more.
    if (!IsExprMode(record))
        return nullptr;
    const auto* drawObj = FastCast<const IQTKElementDrawObj>(record->GetObject());
    if (!drawObj || drawObj->GetElementTypeID() != 68)
        return nullptr;
    const Ref<IQTKInsulatingLayerCalcEDO> layer = RefCast<IQTKInsulatingLayerCalcEDO>(GetCalcEDO(record, true));
    if (!layer)
        return nullptr;
    return beam ? layer->GetOutWallBeamCalc() : layer->GetOutWallColumnCalc();
}

void AppendItemText(std::string& text, const std::string& itemText)
{
    if (!text.empty())
        text += '+';
    text += itemText;
}

// An empty text covers a calculator without items. Otherwise 2560000 mm² becomes 2.56 and must lie
// within the layer tolerance of the total.
void StoreLayerText(IRDXRecord* record, const std::string& text, double area, double total)
{
    if (!text.empty() && SameValue(Printed(area * 1e-6), total, CLayerTolerance))
        AddExprText(record, text);
}

}  // namespace

void BuildHaunchFormboardAreaExpr(IRDXRecord* record, double deductedArea, double netArea)
{
    if (!IsExprMode(record))
        return;
    // The added area is the gross one: 0.12 m² deducted and 0.3 net give 0.42 added, and the text
    // 0.42 - 0.12 leads back to the net 0.3.
    const double added = Printed((deductedArea + netArea) * 1e-6);
    const double deducted = Printed(deductedArea * 1e-6);
    // The zero test is made on the rounded values, so a term of 0.0003 is left out although it
    // would still print as a number.
    const bool noAdded = IsZero(added, CHaunchZero);
    const bool noDeducted = IsZero(deducted, CHaunchZero);
    if (noAdded && noDeducted)
        return;
    if (noDeducted)
        AddExprText(record, Format("%g<加加腋模板面积>", {added}));
    else if (noAdded)
        AddExprText(record, Format("%g<扣加腋模板面积>", {deducted}));
    else
        AddExprText(record, Format("%g<加加腋模板面积> - %g<扣加腋模板面积>", {added, deducted}));
}

// Items of one common height are stated as a sum of lengths times that height, the others face by
// face. One item with an unnamed deduction leaves the whole layer without text.
void BuildInsulatingLayerOutWallColumnAreaExpr(IRDXRecord* record, double area)
{
    const TQTKOutWallFaceCalc* calc = LayerCalc(record, false);
    if (!calc)
        return;
    // With more than one item each gets its own brackets, so its deductions are visibly tied to it
    // in the joined sum.
    const bool several = calc->GetCount() > 1;
    std::string text;
    double total = 0.0;
    for (int i = 0; i < calc->GetCount(); ++i) {
        const TQTKOutWallFaceCalcItem& item = calc->GetItem(i);
        std::string deductText;
        double deductSum = 0.0;
        if (!AppendDeductions(item, false, deductText, deductSum))
            return;
        std::string itemText;
        if (item.GetSameHeight()) {
            std::string lengths;
            double lengthSum = 0.0;
            for (const TQTKOutWallFaceDim& dim : item.GetFaceDims()) {
                const double l = Printed(dim.length * 0.001);
                lengthSum += l;
                if (!lengths.empty())
                    lengths += '+';
                lengths += Format("%g", {l});
            }
            // The common height is read from the first face; the test for an empty list keeps
            // front from being called on nothing.
            const double h = item.GetFaceDims().empty() ? 0.0 : Printed(item.GetFaceDims().front().height * 0.001);
            itemText = Format(several ? "((%s)*%g%s)" : "(%s)*%g%s", {lengths, h, deductText});
            // Faces of 600 and 400 with height 2800 give (0.6 + 0.4) * 2.8 = 2.8, from which the
            // deductions are taken.
            total += lengthSum * h - deductSum;
        } else {
            // The face areas go straight into the running total, so only the deductions are left
            // to subtract.
            const std::string faces = PerFaceTerms(item, total);
            total -= deductSum;
            itemText = Format(several ? "(%s%s)" : "%s%s", {faces, deductText});
        }
        AppendItemText(text, itemText);
    }
    StoreLayerText(record, text, area, total);
}

void BuildInsulatingLayerOutWallBeamAreaExpr(IRDXRecord* record, double area)
{
    // The order of the labels is the order of the extra areas: end, top, bottom. The loop below
    // picks the label by the same index.
    static constexpr const char* CExtraLabels[] = {"-%g<扣端头面积>", "-%g<扣顶部面积>", "-%g<扣底部面积>"};
    const TQTKOutWallFaceCalc* calc = LayerCalc(record, true);
    if (!calc)
        return;
    const bool several = calc->GetCount() > 1;
    std::string text;
    double total = 0.0;
    for (int i = 0; i < calc->GetCount(); ++i) {
        const TQTKOutWallFaceCalcItem& item = calc->GetItem(i);
        // An item without its end, top and bottom areas leaves the element without text.
        if (item.GetExtraDeductAreas().empty())
            return;
        std::string extraText;
        double extraSum = 0.0;
        // The bound of 3 is the number of labels; a shorter list simply yields fewer terms.
        for (size_t k = 0; k < item.GetExtraDeductAreas().size() && k < 3; ++k) {
            const double v = item.GetExtraDeductAreas()[k];
            // An area of zero or less gives neither a term nor a share of the sum, so no "-0"
            // appears in the text.
            if (v <= 0.0)
                continue;
            const double e = Printed(v * 1e-6);
            extraSum += e;
            extraText += Format(CExtraLabels[k], {e});
        }
        std::string deductText;
        double deductSum = 0.0;
        if (!AppendDeductions(item, true, deductText, deductSum))
            return;
        double faceSum = 0.0;
        const std::string faces = PerFaceTerms(item, faceSum);
        // The total is faces less deductions less extra areas. The text places the extra areas
        // before the element deductions, which does not alter the result.
        total += faceSum - deductSum - extraSum;
        AppendItemText(text, Format(several ? "(%s%s%s)" : "%s%s%s", {faces, extraText, deductText}));
    }
    StoreLayerText(record, text, area, total);
}
