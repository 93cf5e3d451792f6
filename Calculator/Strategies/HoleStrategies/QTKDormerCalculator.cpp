/*
 * Holds the dormer quantities as formula text and evaluates them against one dormer's parameters.
 * Measure does the work for the rule classes: it takes either the formula row of the shape or the
 * sum over a sub-element, then adds the extra term where a rule has one. Rows are found by rule
 * name and shape number, and the name is the class name turned into a string, so renaming a class
 * means renaming its rows. The slope rule stands apart: it overrides Calculate and reads the slab
 * angle itself.
 */
#include "Calculator/Strategies/HoleStrategies/QTKDormerCalculator.h"

#include <cmath>
#include <numbers>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKDormerWinCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"

namespace {

// Each of the 16 terms is one chord over a strip B/32 wide, from the arch's foot at 16*B/32 to its
// crown. A height step dy on the arch also runs dy/PDXS along the roof, so a chord is sqrt(dx*dx +
// dy*dy*(1+1/PDXS/PDXS)). With B=3200, R=2000 and PDXS=1, the first has dx=100 and
// dy=1322.9-1200=122.9, about 200.5 long. A macro is needed because only literals join their
// neighbours at compile time; the text is a product, so a further factor may follow it. It needs R
// of at least B/2 and a PDXS other than 0.
#define QTK_DORMER_CHORD_SUM \
    R"(2*(sqrt(sqr(B/32)+(1+1/PDXS/PDXS)*sqr(sqrt(R*R-sqr(15*B/32))-sqrt(R*R-B*B/4)))+sqrt(sqr(B/32)+(1+1/PDXS/PDXS)*sqr(sqrt(R*R-sqr(14*B/32))-sqrt(R*R-sqr(15*B/32))))+sqrt(sqr(B/32)+(1+1/PDXS/PDXS)*sqr(sqrt(R*R-sqr(13*B/32))-sqrt(R*R-sqr(14*B/32))))+sqrt(sqr(B/32)+(1+1/PDXS/PDXS)*sqr(sqrt(R*R-sqr(12*B/32))-sqrt(R*R-sqr(13*B/32))))+sqrt(sqr(B/32)+(1+1/PDXS/PDXS)*sqr(sqrt(R*R-sqr(11*B/32))-sqrt(R*R-sqr(12*B/32))))+sqrt(sqr(B/32)+(1+1/PDXS/PDXS)*sqr(sqrt(R*R-sqr(10*B/32))-sqrt(R*R-sqr(11*B/32))))+sqrt(sqr(B/32)+(1+1/PDXS/PDXS)*sqr(sqrt(R*R-sqr(9*B/32))-sqrt(R*R-sqr(10*B/32))))+sqrt(sqr(B/32)+(1+1/PDXS/PDXS)*sqr(sqrt(R*R-sqr(8*B/32))-sqrt(R*R-sqr(9*B/32))))+sqrt(sqr(B/32)+(1+1/PDXS/PDXS)*sqr(sqrt(R*R-sqr(7*B/32))-sqrt(R*R-sqr(8*B/32))))+sqrt(sqr(B/32)+(1+1/PDXS/PDXS)*sqr(sqrt(R*R-sqr(6*B/32))-sqrt(R*R-sqr(7*B/32))))+sqrt(sqr(B/32)+(1+1/PDXS/PDXS)*sqr(sqrt(R*R-sqr(5*B/32))-sqrt(R*R-sqr(6*B/32))))+sqrt(sqr(B/32)+(1+1/PDXS/PDXS)*sqr(sqrt(R*R-sqr(4*B/32))-sqrt(R*R-sqr(5*B/32))))+sqrt(sqr(B/32)+(1+1/PDXS/PDXS)*sqr(sqrt(R*R-sqr(3*B/32))-sqrt(R*R-sqr(4*B/32))))+sqrt(sqr(B/32)+(1+1/PDXS/PDXS)*sqr(sqrt(R*R-sqr(2*B/32))-sqrt(R*R-sqr(3*B/32))))+sqrt(sqr(B/32)+(1+1/PDXS/PDXS)*sqr(sqrt(R*R-sqr(B/32))-sqrt(R*R-sqr(2*B/32))))+sqrt(sqr(B/32)+(1+1/PDXS/PDXS)*sqr(R-sqrt(R*R-sqr(B/32))))))"

// The formulas of the shapes 174 and 178 by rule, as the drawings' authors
// wrote them (the front wall's formwork of shape 178 adds both B*B2 and
// 2*B*B2: kept as written).
constexpr TQTKParamFormula CDormerFormulas[] = {
    {"TQTKDormerFrontWallVol", 174, R"((R*R*arcsin(B/2/R)-B/2*sqrt(R*R-B*B/4)+B*H2)*B2)"},
    {"TQTKDormerFrontWallVol", 178, R"((B*H2+R*R*arcsin(B/2/R)-B/2*sqrt(R*R-B*B/4))*B2)"},
    {"TQTKDormerSideWallVol", 174, R"(sqr(H1+H2-(sqrt(R*R-B*B/4)-sqrt(R*R-sqr(B/2+B1/2))))/PDXS*B1)"},
    {"TQTKDormerSideWallVol", 178, R"((H1+H2)*(H1+H2)/PDXS*B1)"},
    {"TQTKDormerTopSlabVol", 174,
     R"(A*(2*(R+A/2)*arcsin((B/2+B1+B3)/(R+A/2))*(B4+(H1+H2-(sqrt(R*R-B*B/4)-sqrt(sqr(R+A/2)-sqr(B/2+B1+B3))))/PDXS)+((R+A/2)*(B+2*B1+2*B3)-(R+A/2)*sqrt(sqr(R+A/2)-sqr(B/2+B1+B3))*(PI-2*arccos((B+2*B1+2*B3)/2/(R+A/2))))/PDXS))"},
    {"TQTKDormerTopSlabVol", 178,
     R"(A*(2*(R+A/2)*arcsin(sqrt(sqr(R+A/2)-sqr(sqrt(R*R-B*B/4)+A/2))/(R+A/2))*(B4+(H1+H2+A/2)/PDXS)+2*(B1+B3+B/2-sqrt(sqr(R+A/2)-sqr(sqrt(R*R-B*B/4)+A/2)))*(B4+(H1+H2+A/2)/PDXS)))"},
    {"TQTKDormerFrontWallFormBoard", 174,
     R"((R*R*arcsin(B/2/R)-B/2*sqrt(R*R-B*B/4)+B*H2)*2+B*BH*sqrt(1+PDXS*PDXS)-B*BH*PDXS+2*B*B2)"},
    {"TQTKDormerFrontWallFormBoard", 178, R"((B*H2+R*R*arcsin(B/2/R)-B/2*sqrt(R*R-B*B/4))*2+B*B2-B*BH*PDXS+2*B*B2)"},
    {"TQTKDormerSideWallFormBoard", 174,
     R"((sqr(H1+H2-(sqrt(R*R-B*B/4)-sqrt(R*R-sqr(B/2+B1/2))))/PDXS)*2+2*B1*(H1+H2-(sqrt(R*R-B*B/4)-sqrt(R*R-sqr(B/2+B1/2))))-2*B2*(H2-B2*PDXS/2)+(2*sqrt(sqr(H1+H2-B2*PDXS)+sqr((H1+H2-B2*PDXS)/PDXS)))*BH*sqrt(1+PDXS*PDXS))"},
    {"TQTKDormerSideWallFormBoard", 178,
     R"(2*((H1+H2)*(H1+H2)/PDXS+B1*(H1+H2))-2*(H2-B2*PDXS/2)*B2+2*sqrt(sqr(H1+H2-B2*PDXS)+sqr((H1+H2-B2*PDXS)/PDXS))*BH*sqrt(1+PDXS*PDXS))"},
    {"TQTKDormerTopSlabFormBoard", 174,
     R"(2*R*arcsin((B/2+B1+B3)/R)*(B4+(H1+H2-(sqrt(R*R-B*B/4)-sqrt(sqr(R)-sqr(B/2+B1+B3))))/PDXS)+(R*(B+2*B1+2*B3)-R*sqrt(sqr(R)-sqr(B/2+B1+B3))*(PI-2*arccos((B+2*B1+2*B3)/2/R)))/PDXS-2*R*(arcsin((B/2+B1)/R)-arcsin(B/2/R))*(H1+H2-(sqrt(R*R-B*B/4)-sqrt(R*R-sqr(B/2+B1/2))))/PDXS+)" QTK_DORMER_CHORD_SUM
     R"(*sqrt(1+PDXS*PDXS)*BH/PDXS)"},
    {"TQTKDormerTopSlabFormBoard", 178,
     R"(2*R*arcsin(B/2/R)*(B4+(H1+H2)/PDXS)+(R*B-R*sqrt(R*R-B*B/4)*(PI-2*arccos(B/2/R)))/PDXS+2*B3*(H1+H2)/PDXS+)" QTK_DORMER_CHORD_SUM
     R"(*sqrt(1+PDXS*PDXS)*BH/PDXS-2*B2*R*arcsin(B/2/R))"},
    {"TQTKDormerTopSlabSideFormBoard", 174, R"((2*(R+A/2)*arcsin((B/2+B1+B3)/(R+A/2))+2*(H1+H2+A/2-B2)/PDXS)*A)"},
    {"TQTKDormerTopSlabSideFormBoard", 178,
     R"((2*(R+A/2)*arcsin(sqrt(sqr(R+A/2)-sqr(sqrt(R*R-B*B/4)+A/2))/(R+A/2))+B1+B3+B/2-sqrt(sqr(R+A/2)-sqr(sqrt(R*R-B*B/4)+A/2))+2*(H1+H2+A/2-B2)/PDXS)*A)"},
    {"TQTKDormerTopSlabInnerFinishArea", 174,
     R"((2*R*(H1+H2)*arcsin(B/2/R)+R*B-R*sqrt(R*R-B*B/4)*(PI-2*arccos(B/2/R)))/PDXS-2*R*arcsin(B/2/R)*B2+)" QTK_DORMER_CHORD_SUM
     R"(*sqrt(1+PDXS*PDXS)*BH/PDXS)"},
    {"TQTKDormerTopSlabInnerFinishArea", 178,
     R"((2*R*(H1+H2)*arcsin(B/2/R)+R*B-R*sqrt(R*R-B*B/4)*(PI-2*arccos(B/2/R)))/PDXS-2*R*arcsin(B/2/R)*B2+)" QTK_DORMER_CHORD_SUM
     R"(*sqrt(1+PDXS*PDXS)*BH/PDXS)"},
    {"TQTKDormerTopSlabOutFinishArea", 174,
     R"(2*(R+A/2)*arcsin((B/2+B1+B3)/(R+A/2))*B4+2*(R+A/2)*arcsin(B3/(R+A/2))*(H1+H2+A/2-B2)/PDXS)"},
    {"TQTKDormerTopSlabOutFinishArea", 178,
     R"((2*(R+A/2)*arcsin(sqrt(sqr(R+A/2)-sqr(sqrt(R*R-B*B/4)+A/2))/(R+A/2))+B1+B3+B/2-sqrt(sqr(R+A/2)-sqr(sqrt(R*R-B*B/4)+A/2)))*B4+2*B3*(H1+H2+A/2-B2)/PDXS)"},
    {"TQTKDormerWindowArea", 174, R"(B*H1)"},
    {"TQTKDormerWindowArea", 178, R"(B*H1)"},
    {"TQTKDormerSlabHoleArea", 174,
     R"((B*(H1+H2-B2*PDXS)+R*R*arcsin(B/2/R)-0.5*B*sqrt(R*R-B*B/4))*sqrt(1+1/PDXS/PDXS))"},
    {"TQTKDormerSlabHoleArea", 178,
     R"((B*(H1+H2-B2*PDXS)+R*R*arcsin(B/2/R)-0.5*B*sqrt(R*R-B*B/4))*sqrt(1+1/PDXS/PDXS))"},
    {"TQTKDormerSlabHolePerimeter", 174,
     QTK_DORMER_CHORD_SUM R"(+B+2*sqrt(sqr(H1+H2-B2*PDXS)+sqr((H1+H2-B2*PDXS)/PDXS)))"},
    {"TQTKDormerSlabHolePerimeter", 178,
     QTK_DORMER_CHORD_SUM R"(+B+2*sqrt(sqr(H1+H2-B2*PDXS)+sqr((H1+H2-B2*PDXS)/PDXS)))"},
    {"TQTKDormerFrontWallInnerFinishArea", 174,
     R"(B*(H2-B2*PDXS)-2*B*(H2-B2*PDXS/2)+(B+2*sqrt(sqr(H1+H2-B2*PDXS)+sqr((H1+H2-B2*PDXS)/PDXS)))*BH*sqrt(1+PDXS*PDXS))"},
    {"TQTKDormerFrontWallInnerFinishArea", 178,
     R"((B+2*sqrt(sqr(H1+H2-B2*PDXS)+sqr((H1+H2-B2*PDXS)/PDXS)))*BH*sqrt(1+PDXS*PDXS)-2*B*(H2-B2*PDXS/2))"},
    {"TQTKDormerFrontWallOutFinishArea", 174, R"(2*R*R*arcsin(B/2/R)-B/2*sqrt(R*R-B*B/4)+B*H2)"},
    {"TQTKDormerFrontWallOutFinishArea", 178, R"(B*H2+2*R*R*arcsin(B/2/R)-B/2*sqrt(R*R-B*B/4))"},
    {"TQTKDormerSideWallInnerFinishArea", 174, R"((H1+H2)*(H1+H2)/PDXS)"},
    {"TQTKDormerSideWallInnerFinishArea", 178, R"((H1+H2)*(H1+H2)/PDXS)"},
    {"TQTKDormerSideWallOutFinishArea", 174,
     R"(sqr(H1+H2-(sqrt(R*R-B*B/4)-sqrt(R*R-sqr(B/2+B1))))/PDXS+2*B1*(H1+H2-(sqrt(R*R-B*B/4)-sqrt(R*R-sqr(B/2+B1/2)))))"},
    {"TQTKDormerSideWallOutFinishArea", 178, R"((H1+H2)*(H1+H2)/PDXS+2*B1*(H1+H2))"},
    {"TQTKDormerTopSlabArea", 174,
     R"(2*(R+A/2)*arcsin((B/2+B1+B3)/(R+A/2))*(B4+(H1+H2-(sqrt(R*R-B*B/4)-sqrt(sqr(R+A/2)-sqr(B/2+B1+B3))))/PDXS)+((R+A/2)*(B+2*B1+2*B3)-(R+A/2)*sqrt(sqr(R+A/2)-sqr(B/2+B1+B3))*(PI-2*arccos((B+2*B1+2*B3)/2/(R+A/2))))/PDXS)"},
    {"TQTKDormerTopSlabArea", 178,
     R"(2*(R+A/2)*arcsin(sqrt(sqr(R+A/2)-sqr(sqrt(R*R-B*B/4)+A/2))/(R+A/2))*(B4+(H1+H2+A/2)/PDXS)+2*(B1+B3+B/2-sqrt(sqr(R+A/2)-sqr(sqrt(R*R-B*B/4)+A/2)))*(B4+(H1+H2+A/2)/PDXS))"},
    {"TQTKDormerFrontWallArea", 174, R"(R*R*arcsin(B/2/R)-B/2*sqrt(R*R-B*B/4)+B*H2)"},
    {"TQTKDormerFrontWallArea", 178, R"(B*H2+R*R*arcsin(B/2/R)-B/2*sqrt(R*R-B*B/4))"},
    {"TQTKDormerSideWallArea", 174, R"(sqr(H1+H2-(sqrt(R*R-B*B/4)-sqrt(R*R-sqr(B/2+B1/2))))/PDXS)"},
    {"TQTKDormerSideWallArea", 178, R"((H1+H2)*(H1+H2)/PDXS)"},
};

// The extra terms by rule and shape; -1: any shape not listed.
constexpr TQTKParamFormula CDormerExtraTerms[] = {
    {"TQTKDormerFrontWallInnerFinishArea", 175, R"((BH*sqrt(1+PDXS*PDXS)-B1*PDXS/2)*B)"},
    {"TQTKDormerFrontWallInnerFinishArea", 174, R"((BH*sqrt(1+PDXS*PDXS)-B2*PDXS/2)*B)"},
    {"TQTKDormerFrontWallInnerFinishArea", 178, R"((BH*sqrt(1+PDXS*PDXS)-B2*PDXS/2)*B)"},
    {"TQTKDormerFrontWallInnerFinishArea", -1, R"((BH*sqrt(1+PDXS*PDXS)-B2*PDXS/2)*B)"},
    {"TQTKDormerSideWallInnerFinishArea", 175, "0"},
    {"TQTKDormerSideWallInnerFinishArea", 174,
     R"(2*sqrt(sqr(H1+H2-B2*PDXS)+sqr((H1+H2-B2*PDXS)/PDXS))*BH*sqrt(1+PDXS*PDXS))"},
    {"TQTKDormerSideWallInnerFinishArea", 178,
     R"(2*sqrt(sqr(H1+H2-B2*PDXS)+sqr((H1+H2-B2*PDXS)/PDXS))*BH*sqrt(1+PDXS*PDXS))"},
    {"TQTKDormerSideWallInnerFinishArea", -1,
     R"(2*sqrt(sqr(H2+H3-B2*PDXS)+sqr((H2+H3-B2*PDXS)/PDXS))*BH*sqrt(1+PDXS*PDXS))"},
};

}  // namespace

// Hands out formula text, not a length: it still has to be evaluated with a dormer's B, R and
// PDXS. The view points into a string literal, so it stays valid for the whole run.
std::string_view DormerChordSum()
{
    return QTK_DORMER_CHORD_SUM;
}

#undef QTK_DORMER_CHORD_SUM

// The dormer evaluates the row's text with its own parameters. For the side walls' volume of shape
// 178, H1=1000, H2=500, PDXS=0.5 and B1=200 give 1500*1500/0.5*200 = 900,000,000 mm³: each wall is
// a triangle 1500 high and 3000 long, and two of them make the full product. In the arch terms,
// R*R*arcsin(B/2/R) is the circle sector over the width B; taking off B/2*sqrt(R*R-B*B/4), the
// triangle down to the centre, leaves the segment above the chord.
double TQTKDormerCalcStrategy::CalcDormerFormula(IQTKDormerWinCalcEDO& dormer) const
{
    return EvaluateParamFormula(CDormerFormulas, GetFormulaKey(), dormer.GetShapeId(),
                                [&](std::string_view formula) { return dormer.CalcParamValue(formula); });
}

// Of the rules declared with QTK_DORMER_RULE, only the inner finish areas of the front and side
// walls get past the first test.
double TQTKDormerCalcStrategy::GetDormerExtraTerm(IQTKDormerWinCalcEDO& dormer) const
{
    if (!HasExtraTerm())
        return 0.0;
    // A shape without a row of its own takes the row of any other shape (-1).
    const int shape = dormer.GetShapeId();
    // A row of the shape's own must win over the common one, as the two can differ. For the side
    // walls' inner finish, shape 175 finds its own "0" and adds nothing, while shape 176 falls to
    // -1 and adds the term with H2+H3.
    const bool own = FindParamFormula(CDormerExtraTerms, GetFormulaKey(), shape).has_value();
    return EvaluateParamFormula(CDormerExtraTerms, GetFormulaKey(), own ? shape : -1,
                                [&](std::string_view term) { return dormer.CalcParamValue(term); });
}

// Both ways of measuring must end in the same mm-based unit, since the result does not tell which
// one was used. The sub-element's items are in m, hence the factor of each rule: 0.9 m³ becomes
// 900,000,000 mm³.
double TQTKDormerCalcStrategy::Measure(const RecordRef& subject)
{
    const Ref<IQTKDormerWinCalcEDO> dormer = RefCast<IQTKDormerWinCalcEDO>(GetParamEDO(subject));
    if (!dormer)
        return 0.0;
    // The sum is not tried after a formula, so a shape newly accepted by IsSupportedShape needs a
    // row in CDormerFormulas for each rule.
    const double result = dormer->IsSupportedShape() ? CalcDormerFormula(*dormer) : SumSubQty(subject);
    // The term is added to a summed result as well, which is where the rows for 175 and -1 come
    // in.
    return result + GetDormerExtraTerm(*dormer);
}

// Gives the slope as rise over run, the sense PDXS has in the formulas above, where a height
// divided by PDXS is a horizontal length: 45 degrees give 1, 30 degrees about 0.577.
double TQTKDormerSlabSlop::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                     const TableSourceRef&)
{
    // An angle of 0 also gives 0, so a caller cannot tell the two cases apart and must check
    // before dividing by the result.
    if (!IsParametricRecord(subject.get()))
        return 0.0;
    // "SlabAngle" is stored in degrees, as the dormer's own PDXS reads it.
    const double angle = EdoPropValueFloat(GetRecordDrawObj(subject.get())->GetPropValues(), "SlabAngle");
    return std::tan(angle * std::numbers::pi / 180.0);
}

// A new formula rule needs a class in the header, rows for shapes 174 and 178 under that class's
// name, and a line here. One with an extra term also needs rows in CDormerExtraTerms, including -1
// for the remaining shapes.
void RegisterDormerRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKDormerCalcStrategy);
    QTK_REGISTER(registry, TQTKDormerFrontWallVol);
    QTK_REGISTER(registry, TQTKDormerSideWallVol);
    QTK_REGISTER(registry, TQTKDormerTopSlabVol);
    QTK_REGISTER(registry, TQTKDormerFrontWallFormBoard);
    QTK_REGISTER(registry, TQTKDormerSideWallFormBoard);
    QTK_REGISTER(registry, TQTKDormerTopSlabFormBoard);
    QTK_REGISTER(registry, TQTKDormerTopSlabSideFormBoard);
    QTK_REGISTER(registry, TQTKDormerTopSlabInnerFinishArea);
    QTK_REGISTER(registry, TQTKDormerTopSlabOutFinishArea);
    QTK_REGISTER(registry, TQTKDormerWindowArea);
    QTK_REGISTER(registry, TQTKDormerSlabHoleArea);
    QTK_REGISTER(registry, TQTKDormerSlabHolePerimeter);
    QTK_REGISTER(registry, TQTKDormerFrontWallInnerFinishArea);
    QTK_REGISTER(registry, TQTKDormerFrontWallOutFinishArea);
    QTK_REGISTER(registry, TQTKDormerSideWallInnerFinishArea);
    QTK_REGISTER(registry, TQTKDormerSideWallOutFinishArea);
    QTK_REGISTER(registry, TQTKDormerTopSlabArea);
    QTK_REGISTER(registry, TQTKDormerFrontWallArea);
    QTK_REGISTER(registry, TQTKDormerSideWallArea);
    QTK_REGISTER(registry, TQTKDormerSlabSlop);
}
