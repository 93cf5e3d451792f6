/*
 * Decides which custom elements deduct from a given one and takes their solids off its volume. The
 * subject's type, the related type and the subject's level are looked up in a constant table.
 * ForEachDeductingCustomElement applies that test to the related records and hands the ones that
 * pass to a callback, which CustomElementNetVolume uses to subtract solids one at a time.
 */
#include "Calculator/Strategies/CustomElementStrategies/QTKCustomElementCalcCommon.h"

#include <initializer_list>
#include <memory>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"

namespace {

constexpr unsigned Levels(std::initializer_list<int> levels)
{
    // Bit n stands for level n, so {1, 3} becomes 2 + 8 = 10. Each level must stay below the width
    // of unsigned.
    unsigned mask = 0;
    for (const int level : levels)
        mask |= 1u << level;
    return mask;
}

// The levels at which a related kind deducts from a subject kind.
struct TDeductLevels {
    int subject, related;
    unsigned levels;
};

// A pair without a row never deducts, as with point against point or face against face. For a line
// at level 6, the point row holds 6 while the line and face rows do not, so points alone deduct.
constexpr TDeductLevels CDeductLevels[] = {
    {CQTKCustomFaceType, CQTKCustomPointType, Levels({1, 3})},
    {CQTKCustomFaceType, CQTKCustomLineType, Levels({2, 3})},
    {CQTKCustomPointType, CQTKCustomLineType, Levels({2, 3})},
    {CQTKCustomPointType, CQTKCustomFaceType, Levels({1, 3})},
    {CQTKCustomLineType, CQTKCustomPointType, Levels({2, 3, 6, 7})},
    {CQTKCustomLineType, CQTKCustomLineType, Levels({0, 1, 2, 3})},
    {CQTKCustomLineType, CQTKCustomFaceType, Levels({1, 3, 5, 7})},
};

// A missing element reads as level 0, the same as the default for the property. At level 0 the
// table lets nothing deduct except a line from a line.
int DeductLevelOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? EdoPropValueInteger(drawObj->GetPropValues(), "DeductLevel", 0) : 0;
}

}  // namespace

const IQTKShape* CustomElementShapeOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    if (!drawObj)
        return nullptr;
    // A record without an element is an ordinary nil result, but an element without a shape is an
    // error and is raised here.
    if (!drawObj->GetShape())
        RaiseShapeLacking(drawObj, "outline");
    return drawObj->GetShape();
}

int CustomElementTypeOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? drawObj->GetElementTypeID() : -1;
}

bool IsCustomElementDeducting(int subjectType, int relatedType, int level)
{
    // The first row for the pair settles the answer. The range test comes before the shift because
    // shifting by a negative count or by 32 or more is undefined for a 32-bit mask.
    for (const TDeductLevels& row : CDeductLevels)
        if (row.subject == subjectType && row.related == relatedType)
            return level >= 0 && level < 32 && (row.levels >> level & 1u) != 0;
    return false;
}

void ForEachDeductingCustomElement(IRDXRecord* subject, const std::function<void(IRDXRecord*, int)>& visit)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(subject, true);
    if (!edo)
        return;
    const int subjectType = CustomElementTypeOf(subject);
    const int level = DeductLevelOf(subject);
    TRecordList related;
    edo->GetRelatedByTypes(MakeElementTypeSet({CQTKCustomPointType, CQTKCustomLineType, CQTKCustomFaceType}), &related);
    for (const RecordRef& other : related) {
        const int type = CustomElementTypeOf(other.get());
        if (!IsCustomElementDeducting(subjectType, type, level))
            continue;
        // Two lines could otherwise each deduct the other and lose their crossing twice, so the
        // cut test must also find that the subject gives way.
        if (subjectType == CQTKCustomLineType && type == CQTKCustomLineType &&
            !IsLineEntCutBy(subject, other.get(), true))
            continue;
        visit(other.get(), type);
    }
}

double CustomElementNetVolume(IRDXRecord* subject, TQTKSolidCalc3d* volume)
{
    if (!volume)
        return 0.0;
    // An element without an original solid is skipped. The shared pointer keeps the solid alive
    // for the whole subtraction.
    ForEachDeductingCustomElement(subject, [volume](IRDXRecord* other, int) {
        if (const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(other))
            volume->Subtract(*solid, other, nullptr, true, true);
    });
    return volume->GetVolume();
}
