// What columns and piers take off a skirting's length, and the skirting run
// along the faces of columns standing out of the wall.
#include <memory>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Calculator/Common/QTKFinishColumnOutLines.h"
#include "Calculator/Common/QTKSkirtCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommonColumn.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishElevRelation.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Works in plan and in lengths. One path marks the outline of a column or pier, widened by the
// skirting's layer where it has one, on a linear calc under that element's id and reads back the
// length marked there. The other path walks the face lines of columns standing out of the wall and
// adds up their lengths. Both draw on outlines held by the skirting's EDO, in separate containers
// for block and plastering, and in detail mode the second path also records the lines it counted.
constexpr double CLengthTol = 0.0010123456789;
constexpr int CPierType = 3;
constexpr int CColumnType = 25;
constexpr int CTieColumnType = 26;

Ref<IQTKSkirtCalcEDO> SkirtEDO(IRDXRecord* skirt)
{
    Ref<IQTKSkirtCalcEDO> edo = RefCast<IQTKSkirtCalcEDO>(GetCalcEDO(skirt, true));
    QTK_ASSERT_MSG(edo, "a skirting");
    return edo;
}

// Marks the plan on the calc under the element's id (its "EDOID", which is
// its record id) and answers the length marked under that id.
double MarkElement(TQTKLinearCalc2d& calc, const TVRMMultiPolygon2d& plan, IRDXRecord* element)
{
    calc.Append(plan, element->GetID(), element, true, CLengthTol);
    return calc.GetLengthFor(element->GetID());
}

}  // namespace

// The early zero covers piers and columns but not tie columns, which are still measured when the
// skirting's host is no wall or parapet. Types other than pier, column and tie column are marked
// by their plain outline.
double CalcSkirtPointEntDeduct(IRDXRecord* skirt, IRDXRecord* element, TQTKLinearCalc2d& calc, bool block)
{
    QTK_ASSERT(skirt != nullptr);
    QTK_ASSERT(element != nullptr);
    const int type = GetRecordElementTypeID(element);
    // A skirting round a column runs on the column itself: no pier or column cuts it.
    if ((type == CPierType || type == CColumnType) && !IsHostWallOrParapet(skirt))
        return 0.0;
    if (!IsLineEntAndPointEntInt(skirt, element, 0.5))
        return 0.0;
    if (type == CColumnType || type == CTieColumnType)
        return DeductSkirtColumnByThicknesses(*SkirtEDO(skirt), calc, element, GetHalfThicknessWithLayer(skirt, block),
                                              block);
    if (type == CPierType) {
        const double halfThickness = GetHalfThicknessWithLayer(skirt, block);
        // A pier with no layer in front of it falls through to its plain outline at the end.
        if (!IsZero(halfThickness, CLengthTol)) {
            const Ref<IQTKSkirtCalcEDO> edo = SkirtEDO(skirt);
            const auto grown =
                GetOffsetOutline(element, edo->GetHostSideLine(), edo->IsOnHostLeftSide(), halfThickness);
            return MarkElement(calc, *grown, element);
        }
    }
    return MarkElement(calc, MeasuredPointShape(element).GetOutline(), element);
}

// Picks one of three outlines: the plain one at zero half thickness, one offset evenly when no
// thicknesses are recorded for this skirting, or one offset outline for each recorded entry.
double DeductSkirtColumnByThicknesses(IQTKSkirtCalcEDO& skirt, TQTKLinearCalc2d& calc, IRDXRecord* column,
                                      double halfThickness, bool block)
{
    QTK_ASSERT(column != nullptr);
    const IQTKPointShape& shape = MeasuredPointShape(column);
    if (IsZero(halfThickness, CLengthTol))
        return MarkElement(calc, shape.GetOutline(), column);
    // The returned iterator is dropped; the call matters only for what it leaves behind, so it has
    // to stay ahead of the reading of thicknesses below.
    GetSkirtColumnOutLinesIterator(skirt, column, block);
    IRDXRecord* skirtRecord = skirt.GetElementDrawObj()->GetRecord();
    TQTKFinishThickArr entries;
    // A column whose EDO lacks this interface leaves the entries empty and so takes the even
    // offset.
    if (const auto columnEdo = RefCast<IQTKColumnCalculatorEDO>(GetCalcEDO(column, true)))
        columnEdo->GetFinishThicknesses(skirtRecord->GetID(), block ? 1 : 0, entries);
    if (entries.empty()) {
        const auto grown = GetOffsetOutline(column, skirt.GetHostSideLine(), skirt.IsOnHostLeftSide(), halfThickness);
        return MarkElement(calc, *grown, column);
    }
    // The face line is needed only for recorded entries, so the earlier returns do not ask for it.
    const TVRMCustomLine2d* faceLine = skirt.GetFaceLine();
    QTK_ASSERT(faceLine != nullptr);
    const int side = skirt.IsOnHostLeftSide() ? 1 : 2;
    // In plan only: the entries in the order recorded, no elevation bands.
    for (const TQTKFinishThick& entry : entries) {
        const TQTKOtherFinishSide other = GetOtherFinishSide(skirtRecord, entry, block, true);
        calc.Append(OffsetColumnOutlineByThicknesses(shape.GetOutline(), *faceLine, side, halfThickness, other),
                    column->GetID(), column, true, CLengthTol);
    }
    // All entries were marked under the one column id, so this single reading stands for the
    // column as a whole.
    return calc.GetLengthFor(column->GetID());
}

// Adds up the lines of all groups: lines of 300, 500 and 300 give 1100. The total is the same in
// and out of detail mode, which only adds the collecting of lines. A skirting not hosted by a wall
// or parapet gives 0.
double CalcSkirtColumnOutQty(IRDXRecord* skirt, IRDXRecord* column, bool block)
{
    QTK_ASSERT(skirt != nullptr);
    if (!IsHostWallOrParapet(skirt))
        return 0.0;
    const auto groups = GetSkirtColumnOutLinesIterator(*SkirtEDO(skirt), column, block);
    const bool detail = GIsDetailMode;
    TVRMSeg2dList lines;
    double total = 0.0;
    while (!groups->IsDone()) {
        const TQTKOutFinishLines* group = groups->Next();
        for (int i = 0; i < group->GetCount(); ++i) {
            const TVRMCustomLine2d& line = *group->GetItem(i).Line;
            total += line.Length();
            if (detail)
                lines.Add(line);
        }
    }
    if (detail)
        AddLineDeductDetail(column, lines, false, total);
    return total;
}

// The container stays with the skirting's EDO; callers get a pointer into it and must not delete
// it.
TQTKOutFinishLinesContainer* GetSkirtColumnOutLines(IQTKSkirtCalcEDO& skirt, bool block)
{
    return block ? skirt.GetBlockColumnOutLines() : skirt.GetPlasteringColumnOutLines();
}

// The same block value selects the container and goes to the iterator, so the two cannot disagree
// about the layer.
std::unique_ptr<TQTKOutLinesIterator> GetSkirtColumnOutLinesIterator(IQTKSkirtCalcEDO& skirt, IRDXRecord* column,
                                                                     bool block)
{
    return GetColumnOutLinesIterator(GetSkirtColumnOutLines(skirt, block), column,
                                     skirt.GetElementDrawObj()->GetRecord(), block);
}

// Does nothing unless detail mode is on and recording is active, so callers need not test the
// second condition.
void AddLineDeductDetail(IRDXRecord* record, const TVRMSeg2dList& segments, bool /*copyFlag*/, double length)
{
    if (!GIsDetailMode || !IsDetailRecording())
        return;
    QTK_ASSERT(record != nullptr);
    const IQTKShape* shape = GetMeasuredShape(record);
    TQTKCurrentQty qty = CurrentQtyOf(record);
    // The code and description are moved out, so qty must not be read after this. An element
    // without a shape gets an empty outline. The constructor receives metres, 1.5 for a length of
    // 1500, while SetLength receives the unconverted value.
    auto detail =
        std::make_unique<TQTKLine2dDeductDetail>(RecordRef(record), std::move(qty.code), std::move(qty.desc), segments,
                                                 shape ? shape->GetOutline() : TVRMMultiPolygon2d(), MMToM(length));
    detail->SetLength(length);
    detail->SetFlag(1);
    AddDeductDetail(std::move(detail));
}
