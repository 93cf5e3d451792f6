/*
 * Measures what a skirting gains or loses at its neighbours, with one body per kind of rule for
 * all four units. A rule takes its unit's row of traits, fetches the skirting's element object,
 * finds a length in mm against the neighbour and turns it into the unit's quantity. Two things on
 * that object outlast a call: the stretches marked on a calculator, which reduce the uncovered
 * length read later, and the column-out quantities kept by column id, which the column-out wall
 * rule reuses.
 */
#include "Calculator/Strategies/FinishStrategies/QTKSkirtRules.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonOpening.h"
#include "Calculator/Common/QTKCalculatorCommonOpeningMeasures.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Calculator/Common/QTKSkirtCalcEDOIntf.h"
#include "Calculator/Strategies/Common/QTKFamilyEDO.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishElevRelation.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// About a micron, as lengths are in mm. The jamb tests, the marking of openings and the test for a
// kept value share it.
constexpr double CLengthTol = 0.0010123456789;
constexpr int CAlcoveType = 13;

// What tells the four units apart.
struct TSkirtUnitTraits {
    // A member pointer, so that one rule body can reach the calculator of whichever unit it
    // serves.
    TQTKLinearCalc2d* (IQTKSkirtCalcEDO::*calc)();
    // Passed on to the measuring functions to choose block or plastering measurement.
    bool block;
    bool byHeight;
    // These two must name the same store, or the column-out wall rule would not find what the
    // column-out rule kept.
    void (IQTKSkirtCalcEDO::*storeColumnOut)(int, double);
    double (IQTKSkirtCalcEDO::*readColumnOut)(int);
    // The opening deduction measures along the attach face line, else along
    // the calculation line.
    bool holeOnAttachFaceLine;
};

// The rows are static, so the reference returned stays valid after the call.
const TSkirtUnitTraits& Traits(TQTKSkirtUnit unit)
{
    static const TSkirtUnitTraits blockArea{
        &IQTKSkirtCalcEDO::GetBlockAreaCalc,      true, true, &IQTKSkirtCalcEDO::AddBlockColumnOutArea,
        &IQTKSkirtCalcEDO::GetBlockColumnOutArea, false};
    static const TSkirtUnitTraits blockLength{
        &IQTKSkirtCalcEDO::GetBlockLengthCalc,      true, false, &IQTKSkirtCalcEDO::AddBlockColumnOutLength,
        &IQTKSkirtCalcEDO::GetBlockColumnOutLength, false};
    static const TSkirtUnitTraits plasteringArea{
        &IQTKSkirtCalcEDO::GetPlasteringAreaCalc,      false, true, &IQTKSkirtCalcEDO::AddPlasteringColumnOutArea,
        &IQTKSkirtCalcEDO::GetPlasteringColumnOutArea, true};
    static const TSkirtUnitTraits plasteringLength{
        &IQTKSkirtCalcEDO::GetPlasteringLengthCalc,      false, false, &IQTKSkirtCalcEDO::AddPlasteringColumnOutLength,
        &IQTKSkirtCalcEDO::GetPlasteringColumnOutLength, true};
    switch (unit) {
        case TQTKSkirtUnit::BlockArea:
            return blockArea;
        case TQTKSkirtUnit::BlockLength:
            return blockLength;
        case TQTKSkirtUnit::PlasteringArea:
            return plasteringArea;
        case TQTKSkirtUnit::PlasteringLength:
            // This unit takes the return after the switch, which also gives every path a row.
            break;
    }
    return plasteringLength;
}

// The skirting's element object; a skirting given only by its solid, or
// another kind of element, fails the rule naming it.
Ref<IQTKSkirtCalcEDO> SkirtEdo(IRDXRecord* skirt)
{
    Ref<IQTKSkirtCalcEDO> edo = GetFamilyEDO<IQTKSkirtCalcEDO>(skirt, "skirting");
    // The shape returned is dropped; the call is made only for its failure.
    GetMeasuredLineShape(skirt);
    return edo;
}

// The skirting's object for a rule that measures against the neighbour's
// shape: a neighbour given only by its solid fails the rule naming it.
Ref<IQTKSkirtCalcEDO> SkirtEdo(IRDXRecord* skirt, IRDXRecord* neighbour)
{
    Ref<IQTKSkirtCalcEDO> edo = SkirtEdo(skirt);
    GetMeasuredShape(neighbour);
    return edo;
}

TQTKLinearCalc2d& UnitCalc(IQTKSkirtCalcEDO& edo, const TSkirtUnitTraits& traits)
{
    TQTKLinearCalc2d* calc = (edo.*traits.calc)();
    QTK_ASSERT_MSG(calc, "a skirting's calculator");
    return *calc;
}

// A length found, as the unit bills it: times the skirting's "Height" in the
// area units.
double UnitQty(IRDXRecord* skirt, const TSkirtUnitTraits& traits, double length)
{
    // A length of 1500 mm at a "Height" of 100 gives 150000 mm² in an area unit and stays 1500 mm
    // in a length unit.
    return traits.byHeight ? length * GetRecordPropFloat(skirt, "Height") : length;
}

// The skirting stands on a wall and meets the element in height.
bool IsOnWallAtElement(IRDXRecord* skirt, IRDXRecord* element)
{
    return IsHostWallOrParapet(skirt) && IsLineEntAndPointEntInt(skirt, element, 0.5);
}

TVRMPoint2d InsertPointOf(IRDXRecord* element)
{
    // An element whose shape has no insertion point raises an error here, because the jambs cannot
    // be placed without one.
    const auto* point = FastCast<const IQTKPointShape>(GetMeasuredShape(element));
    if (!point)
        RaiseShapeLacking(GetRecordDrawObj(element), "insertion point");
    return point->GetInsertPt();
}

// The jambs of the element (by its insertion point and width, GetOpeningSize) on the
// skirting's calculation line.
int CountElementJambs(IQTKSkirtCalcEDO& skirt, IRDXRecord* element)
{
    // The insertion point is turned into a position along this line and taken as the opening's
    // centre, so position and line length are measured from the same start.
    const TVRMCustomLine2d line = skirt.GetCalcLine();
    return CountSkirtJambs(line.LengthAtPoint(InsertPointOf(element)),
                           GetOpeningSize(GetRecordDrawObj(element), "OpeningWidth"), line.Length());
}

}  // namespace

int CountSkirtJambs(double pos, double width, double length)
{
    const double left = pos - width / 2.0;
    const double right = pos + width / 2.0;
    int count = 0;
    // The bounds mirror each other: an opening exactly as long as the line counts both jambs,
    // while one that merely touches an end from outside counts none.
    if (!LessThan(left, 0.0, CLengthTol) && LessThan(left, length, CLengthTol))
        ++count;
    if (GreaterThan(right, 0.0, CLengthTol) && !GreaterThan(right, length, CLengthTol))
        ++count;
    return count;
}

// No height factor is applied here; the rule is instantiated for the two length units only.
double TQTKSkirtOriginalLengthRule::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                              const TableSourceRef& /*business*/, const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(subject);
    return UnitCalc(*SkirtEdo(subject.get()), Traits(Unit())).GetNullLength();
}

double TQTKSkirtPointEntByFactRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                              const TableSourceRef& /*business*/, const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    const TSkirtUnitTraits& traits = Traits(Unit());
    // Passed by reference to the deduction, which works on the unit's own calculator.
    TQTKLinearCalc2d& calc = UnitCalc(*SkirtEdo(subject.get(), object.get()), traits);
    return UnitQty(subject.get(), traits, CalcSkirtPointEntDeduct(subject.get(), object.get(), calc, traits.block));
}

double TQTKSkirtPierSideRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                        const TableSourceRef& /*business*/, const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    // Called for its checks alone. It stands before the test below, so a neighbour given only by
    // its solid fails the rule even where the answer would be 0.
    SkirtEdo(subject.get(), object.get());
    if (!IsOnWallAtElement(subject.get(), object.get()))
        return 0.0;
    const TSkirtUnitTraits& traits = Traits(Unit());
    return UnitQty(subject.get(), traits, CalcSkirtPierSideLength(subject.get(), object.get(), traits.block));
}

double TQTKSkirtColumnOutRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                         const TableSourceRef& /*business*/, const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    const Ref<IQTKSkirtCalcEDO> edo = SkirtEdo(subject.get(), object.get());
    // Leaving here stores nothing for the column, so a later column-out wall call measures again
    // and gets 0 again.
    if (!IsOnWallAtElement(subject.get(), object.get()))
        return 0.0;
    const TSkirtUnitTraits& traits = Traits(Unit());
    // Converted before it is stored, so the kept value is in the unit's own measure and can be
    // returned later as it is.
    const double qty = UnitQty(subject.get(), traits, CalcSkirtColumnOutQty(subject.get(), object.get(), traits.block));
    (edo.get()->*traits.storeColumnOut)(object->GetID(), qty);
    return qty;
}

double TQTKSkirtColumnOutRule::ColumnOutWall(const RecordRef& subject, const RecordRef& object,
                                             const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    const TSkirtUnitTraits& traits = Traits(Unit());
    const Ref<IQTKSkirtCalcEDO> edo = SkirtEdo(subject.get(), object.get());
    // Off a wall the column's own share is not measured and nothing is kept. An uncovered length
    // of 2400 mm at a "Height" of 150 gives 360000 mm² in the area units.
    if (!IsHostWallOrParapet(subject.get()))
        return UnitQty(subject.get(), traits, UnitCalc(*edo, traits).GetNullLength());
    // A kept 0 is measured again: it cannot be told from none kept.
    const double kept = (edo.get()->*traits.readColumnOut)(object->GetID());
    if (!IsZero(kept, CLengthTol))
        return kept;
    // The class name is needed: it bypasses virtual dispatch. The column-out wall rule overrides
    // Calculate to call this method, so a plain call would recurse without end.
    return TQTKSkirtColumnOutRule::Calculate(subject, object, business, ruleContext);
}

double TQTKSkirtHoleRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                    const TableSourceRef& /*business*/, const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    const TSkirtUnitTraits& traits = Traits(Unit());
    const Ref<IQTKSkirtCalcEDO> edo = SkirtEdo(subject.get(), object.get());
    TVRMCustomLine2d line;
    if (traits.holeOnAttachFaceLine) {
        // Without an attach face line the rule returns 0 before anything is marked.
        const TVRMCustomLine2d* face = edo->GetAttachFaceLine();
        if (!face)
            return 0.0;
        line = *face;
    } else {
        line = edo->GetCalcLine();
    }
    double start = 0.0;
    double end = 0.0;
    // Start and end are positions along the line chosen above; with no range the calculator stays
    // unmarked.
    if (!GetSkirtOpeningRange(subject.get(), object.get(), line, start, end))
        return 0.0;
    // The length under the opening's id, so that a second call answers the
    // same stretch again rather than nothing.
    TQTKLinearCalc2d& calc = UnitCalc(*edo, traits);
    // Marking must come before reading, because the answer is the length the calculator holds
    // under this id, not end minus start.
    calc.Append(start, end, object->GetID(), object.get(), CLengthTol);
    return UnitQty(subject.get(), traits, calc.GetLengthFor(object->GetID()));
}

double TQTKSkirtHoleSideRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                        const TableSourceRef& /*business*/, const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    IRDXRecord* skirt = subject.get();
    IRDXRecord* opening = object.get();
    const TSkirtUnitTraits& traits = Traits(Unit());
    const Ref<IQTKSkirtCalcEDO> edo = SkirtEdo(skirt, object.get());
    const TVRMCustomLine2d line = edo->GetCalcLine();
    double start = 0.0;
    double end = 0.0;
    // Serves only as a test that the opening meets the skirting; start and end are not used
    // further.
    if (!GetSkirtOpeningRange(skirt, opening, line, start, end))
        return 0.0;
    int count = 0;
    double depth = 0.0;
    // A ribbon opening is placed by its middle line, other openings by insertion point and width.
    if (IsRibbonOpeningType(GetRecordElementTypeID(opening))) {
        // A finished area, so it skips the jamb count and the conversion at the end.
        if (traits.byHeight)
            return GetSkirtHoleSideArea(skirt, opening, traits.block);
        if (!IsOpeningOnFaceSide(skirt, opening))
            return 0.0;
        const auto ribbon = GetFamilyEDO<IQTKLineEntBaseCalcEDO>(opening, "ribbon opening");
        const TVRMCustomLine2d* middle = ribbon->GetMidLine();
        if (!middle)
            RaiseShapeLacking(GetRecordDrawObj(opening), "middle line");
        depth = GetHoleSideArea(opening, skirt, traits.block);
        count = CountSkirtJambs(line.LengthAtPoint(middle->MiddlePoint()), middle->Length(), line.Length());
    } else {
        depth = GetHoleSideDepth(skirt, opening, traits.block);
        count = CountElementJambs(*edo, opening);
    }
    // A door-window whose door part the skirting runs past turns into both
    // its jambs.
    if (count == 1 && IsOpeningAtSkirt(skirt, opening))
        count = 2;
    // Two jambs with a depth of 100 give 200 mm, or 30000 mm² at a "Height" of 150; with no jamb
    // on the line the result is 0.
    return UnitQty(skirt, traits, count * depth);
}

double TQTKSkirtAlcoveSideRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                          const TableSourceRef& /*business*/, const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    IRDXRecord* skirt = subject.get();
    const Ref<IQTKSkirtCalcEDO> edo = SkirtEdo(skirt, object.get());
    double start = 0.0;
    double end = 0.0;
    // As with openings, the range only decides whether the alcove meets the skirting; the jambs
    // are counted separately from its insertion point and width.
    if (!GetSkirtOpeningRange(skirt, object.get(), edo->GetCalcLine(), start, end))
        return 0.0;
    const int count = CountElementJambs(*edo, object.get());
    // The depth is read from the alcove's record and is the same for block and plastering. One
    // jamb at a "Depth" of 300 and a "Height" of 100 gives 300 mm or 30000 mm².
    return UnitQty(skirt, Traits(Unit()), count * GetRecordPropFloat(object.get(), "Depth"));
}
