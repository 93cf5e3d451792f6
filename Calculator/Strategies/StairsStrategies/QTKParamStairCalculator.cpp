/*
 * Holds the formulas behind eight parametric stair quantities and enters the parametric stair
 * rules in the strategy registry. A formula rule hands its base the whole table, and the base
 * picks the row by rule name and drawing type and evaluates its text with the drawing's
 * parameters. The arithmetic therefore lives in strings, which the compiler can't check for a
 * misspelt parameter or a missing bracket. The rules that sum sub-elements use nothing from the
 * table and meet the others only at registration. The table is constant, so the formula rules
 * share it without any order between them.
 */
#include "Calculator/Strategies/StairsStrategies/QTKParamStairCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKStairCalcEDOIntf.h"

namespace {

// The formulas by rule and drawing type, as the drawings' authors wrote them
// (the beam-2 plastering of types 255 and 258 reads beam 1's TL1GD and TL1KD
// in places: kept as written).
constexpr TQTKParamFormula CStairFormulas[] = {
    {"TQTKParamStairBeam1PlasteringArea", 255,
     R"(((TL1GD*2-2*SQRT(SQR(TBKD)+SQR(TBGD))*TBHD/TBKD-TBGD)*(LTKD-TJKD)/2+(TL1GD-PTBHD+TL1KD)*LTKD+TL1GD*TJKD))"},
    {"TQTKParamStairBeam1PlasteringArea", 257,
     R"(((TL1GD-SQRT(SQR(TB1KD)+SQR(TB1GD))*TB1HD/TB1KD-TB1GD)*(LTKD-TJKD)/2+(TL1GD-SQRT(SQR(TB2KD)+SQR(TB2GD))*TB2HD/TB2KD)*(LTKD-TJKD)/2+(TL1GD-PTB1HD+TL1KD)*LTKD+TL1GD*TJKD))"},
    {"TQTKParamStairBeam1PlasteringArea", 258,
     R"(((TL1GD-SQRT(SQR(TB1KD)+SQR(TB1GD))*TB1HD/TB1KD-TB1GD)*(LTKD-TJKD)/2+(TL1GD-PTB2HD)*(LTKD-TJKD)/2+(TL1GD-PTB1HD+TL1KD)*LTKD+TL1GD*TJKD))"},
    {"TQTKParamStairBeam1PlasteringArea", 259,
     R"(((TL1GD-SQRT(SQR(TB1KD)+SQR(TB1GD))*TB1HD/TB1KD)*T1KD+(TL1GD-LB1HD+TL1KD)*T1KD))"},
    {"TQTKParamStairBeam1PlasteringArea", 260,
     R"(((TL1GD-SQRT(SQR(TB1KD)+SQR(TB1GD))*TB1HD/TB1KD)*LTKD+(TL1GD-LB1HD+TL1KD)*LTKD))"},
    {"TQTKParamStairBeam1PlasteringArea", 261,
     R"(((TL1GD*2-SQRT(SQR(TB1KD)+SQR(TB1GD))*TB1HD/TB1KD-LB1HD+TL1KD)*LTKD))"},
    {"TQTKParamStairBeam1PlasteringArea", 262,
     R"(((TL1GD-SQRT(SQR(TB3KD)+SQR(TB3GD))*TB3HD/TB3KD-TB3GD)*N3KD+(N1KD+N2*TB2KD)*TL1GD+(TL1GD+TL1KD-LBHD)*(T1KD+N2*TB2KD+T3KD)))"},
    {"TQTKParamStairBeam2PlasteringArea", 255,
     R"(((TL2GD*2-2*SQRT(SQR(TBKD)+SQR(TBGD))*TBHD/TBKD-TBGD)*(LTKD-TJKD)/2+(TL2GD-LBHD+TL2KD)*LTKD+TL1GD*TJKD))"},
    {"TQTKParamStairBeam2PlasteringArea", 257,
     R"(((TL2GD-SQRT(SQR(TB1KD)+SQR(TB1GD))*TB1HD/TB1KD-TB1GD)*(LTKD-TJKD)/2+(TL2GD-PTB2HD)*(LTKD-TJKD)/2+(TL2GD-LBHD+TL1KD)*LTKD+TL2GD*TJKD))"},
    {"TQTKParamStairBeam2PlasteringArea", 258,
     R"(((TL2GD-SQRT(SQR(TB2KD)+SQR(TB2GD))*TB2HD/TB2KD-TB2GD)*(LTKD-TJKD)/2+(TL2GD-SQRT(SQR(TB1KD)+SQR(TB1GD))*TB1HD/TB1KD)*(LTKD-TJKD)/2+(TL1GD-LBHD+TL1KD)*LTKD+TL1GD*TJKD))"},
    {"TQTKParamStairBeam2PlasteringArea", 259,
     R"(((TL2GD-SQRT(SQR(TB2KD)+SQR(TB2GD))*TB2HD/TB2KD-TB2GD)*T2KD+(TL2GD-LB2HD+TL1KD)*T2KD))"},
    {"TQTKParamStairBeam2PlasteringArea", 260,
     R"(((TL2GD-SQRT(SQR(TB2KD)+SQR(TB2GD))*TB2HD/TB2KD-TB2GD)*LTKD+(TL2GD-LB2HD+TL1KD)*LTKD))"},
    {"TQTKParamStairBeam2PlasteringArea", 261,
     R"(((TL2GD*2-SQRT(SQR(TB1KD)+SQR(TB1GD))*TB1HD/TB1KD-LB1HD-TB1GD+TL2KD)*LTKD))"},
    {"TQTKParamStairBeam2PlasteringArea", 262, "0"},
    {"TQTKParamStairSkirtLength", 255, R"((((TBKD+TBGD)*N1+TBGD)*2+PTCD*2+LTKD*2+LBKD*2))"},
    {"TQTKParamStairSkirtLength", 257,
     R"(((TB1KD+TB1GD)*N1+TB1GD+(TB2KD+TB2GD)*N2+TB2GD+PT1CD*2+LTKD*2+PT2CD+LBKD*2))"},
    {"TQTKParamStairSkirtLength", 258,
     R"(((TB1KD+TB1GD)*N1+TB1GD+(TB2KD+TB2GD)*N2+TB2GD+PT1CD*2+LTKD*2+PT2CD+LBKD*2))"},
    {"TQTKParamStairSkirtLength", 259, R"((N1*(TB1KD+TB1GD)+TB1GD+N2*(TB2KD+TB2GD)+TB2GD+TL1KD+TL2KD))"},
    {"TQTKParamStairSkirtLength", 260, "0"},
    {"TQTKParamStairSkirtLength", 261, R"((TB1KD+TB1GD)*N1+TB1GD)"},
    {"TQTKParamStairSkirtLength", 262,
     R"((TB1KD+TB1GD)*N1+TB1GD+T2KD+T1KD+(TB2KD+TB2GD)*N2+TB2GD+T3KD+T2KD+(TB3KD+TB3GD)*N3+TB3GD)"},
    {"TQTKParamStairHandrailLength", 255, R"((N1*SQRT(SQR(TBKD)+SQR(TBGD))*2+PTCD*2+LTKD))"},
    {"TQTKParamStairHandrailLength", 257,
     R"((SQRT(SQR(TB1KD)+SQR(TB1GD))*N1+N2*SQRT(SQR(TB2KD)+SQR(TB2GD))+PT1CD*2+LTKD+PT2CD))"},
    {"TQTKParamStairHandrailLength", 258,
     R"((SQRT(SQR(TB1KD)+SQR(TB1GD))*N1+N2*SQRT(SQR(TB2KD)+SQR(TB2GD))+PT1CD*2+LTKD+PT2CD))"},
    {"TQTKParamStairHandrailLength", 259,
     R"(((N1+1)*SQRT(SQR(TB1KD)+SQR(TB1GD))+(N2+1)*SQRT(SQR(TB2KD)+SQR(TB2GD))-TB1KD/2-TB2KD/2+T1KD+T2KD))"},
    {"TQTKParamStairHandrailLength", 260, "0"},
    {"TQTKParamStairHandrailLength", 261, R"((N1+1)*SQRT(SQR(TB1KD)+SQR(TB1GD)))"},
    {"TQTKParamStairHandrailLength", 262,
     R"(SQRT(SQR(TB1KD)+SQR(TB1GD))*N1+N2*SQRT(SQR(TB2KD)+SQR(TB2GD))+N3*SQRT(SQR(TB3KD)+SQR(TB3GD))+T2KD*2+T1KD+T3KD)"},
    {"TQTKParamStairSkidproofLength", 255, R"(((LTKD-TJKD)*(N1+1)))"},
    {"TQTKParamStairSkidproofLength", 257, R"(((LTKD-TJKD)/2*(N1+N2+2)))"},
    {"TQTKParamStairSkidproofLength", 258, R"(((LTKD-TJKD)/2*(N1+N2+2)))"},
    {"TQTKParamStairSkidproofLength", 259, R"((T1KD*(N1+1)+T2KD*(N2+1)))"},
    {"TQTKParamStairSkidproofLength", 260, R"((LTKD*(N1+N2+2)))"},
    {"TQTKParamStairSkidproofLength", 261, R"(LTKD*(N1+1))"},
    {"TQTKParamStairSkidproofLength", 262, R"(T1KD*(N1+1)+T2KD*(N2+1)+T3KD*(N3+1))"},
    {"TQTKParamStairParapetLength", 255, R"(((N1+1)*SQRT(SQR(TBKD)+SQR(TBGD))*2+TJKD*2+LGJB*4))"},
    {"TQTKParamStairParapetLength", 257,
     R"((SQRT(SQR(TB1KD)+SQR(TB1GD))*(N1+1)+(N2+1)*SQRT(SQR(TB2KD)+SQR(TB2GD))+PT2CD+TJKD*2+LGJB*4))"},
    {"TQTKParamStairParapetLength", 258,
     R"(((N1+1)*SQRT(SQR(TB1KD)+SQR(TB1GD))+(N2+1)*SQRT(SQR(TB2KD)+SQR(TB2GD))+PT2CD+TJKD*2+LGJB*4))"},
    {"TQTKParamStairParapetLength", 259, R"(((N1+1)*SQRT(SQR(TB1KD)+SQR(TB1GD))+ (N2+1)*SQRT(SQR(TB2KD)+SQR(TB2GD))))"},
    {"TQTKParamStairParapetLength", 260,
     R"(((SQRT(SQR(TB1KD)+SQR(TB1GD))*(N1+1)+SQRT(SQR(TB2KD)+SQR(TB2GD))*(N2+1)+PT1CD-TB1KD/2-TB2KD/2))*2)"},
    {"TQTKParamStairParapetLength", 261, R"((N1+1)*SQRT(SQR(TB1KD)+SQR(TB1GD)))"},
    {"TQTKParamStairParapetLength", 262,
     R"((N1+1)*SQRT(SQR(TB1KD)+SQR(TB1GD))+(N2+1)*SQRT(SQR(TB2KD)+SQR(TB2GD))+(N3+1)*SQRT(SQR(TB3KD)+SQR(TB3GD))+LGJB*6+N2*TB2KD)"},
    {"TQTKParamStairSlabPlasteringArea", 255, R"((PTCD-TL1KD)*LTKD)"},
    {"TQTKParamStairSlabPlasteringArea", 257, R"(((PT1CD-TL1KD)*LTKD+(PT2CD-TB2KD+PTB2HD*TB2GD/TB2KD)*(LTKD-TJKD)/2))"},
    {"TQTKParamStairSlabPlasteringArea", 258, R"((PT1CD-TL1KD)*LTKD+PT2CD*(LTKD-TJKD)/2)"},
    {"TQTKParamStairSlabPlasteringArea", 259, R"(T2KD*T1KD)"},
    {"TQTKParamStairSlabPlasteringArea", 260, R"((PT1CD-TB1KD+PTB1HD*TB1GD/TB1KD)*LTKD)"},
    {"TQTKParamStairSlabPlasteringArea", 261, "0"},
    {"TQTKParamStairSlabPlasteringArea", 262, R"((T2KD-TB1KD)*T1KD+(T3KD-TB2KD)*T2KD)"},
    {"TQTKParamStairSkirtSlopeArea", 255,
     R"((LBKD*2+SQRT(SQR(N1*TBKD)+SQR(N1*TBGD))*2+2*PTCD+LTKD*2)*TJXGD+(TBGD+TJXGD*TBKD/TBGD)*TJXGD+N1*TBKD*TBGD)"},
    {"TQTKParamStairSkirtSlopeArea", 257,
     R"((LBKD*2+SQRT(SQR(N1*TB1KD)+SQR(N1*TB1GD))+SQRT(SQR(N2*TB2KD)+SQR(N2*TB2GD))+2*PT1CD+LTKD*2+PT2CD)*TJXGD+N1*TB1KD*TB1GD/2+N2*TB2KD*TB2GD/2+(TB1GD/2+(TJXGD*TB1KD/TB1GD)/2)*TJXGD+(TB2GD/2+(TJXGD*TB2KD/TB2GD)/2)*TJXGD)"},
    {"TQTKParamStairSkirtSlopeArea", 258,
     R"((LBKD*2+SQRT(SQR(N1*TB1KD)+SQR(N1*TB1GD))+SQRT(SQR(N2*TB2KD)+SQR(N2*TB2GD))+2*PT1CD+LTKD*2+PT2CD)*TJXGD+N1*TB1KD*TB1GD/2+N2*TB2KD*TB2GD/2+(TB1GD/2+(TJXGD*TB1KD/TB1GD)/2)*TJXGD+(TB2GD/2+(TJXGD*TB2KD/TB2GD)/2)*TJXGD)"},
    {"TQTKParamStairSkirtSlopeArea", 259,
     R"((SQRT(SQR(N1*TB1KD)+SQR(N1*TB1GD))+SQRT(SQR(N2*TB2KD)+SQR(N2*TB2GD))+T1KD+T2KD)*TJXGD+N1*TB1KD*TB1GD/2+N2*TB2KD*TB2GD/2+(TB1KD*2+TB1GD+TJXGD*TB1KD/TB1GD)*TJXGD/2+(TB2KD*2+TB2GD+TJXGD*TB2KD/TB2GD)*TJXGD/2)"},
    {"TQTKParamStairSkirtSlopeArea", 260, "0"},
    {"TQTKParamStairSkirtSlopeArea", 261,
     R"(SQRT(SQR(N1*TB1KD)+SQR(N1*TB1GD))*TJXGD+N1*TB1KD*TB1GD/2+(TJXGD*TB1KD/TB1GD+TB1GD*TJXGD/TB1KD)*TJXGD/2)"},
    {"TQTKParamStairSkirtSlopeArea", 262,
     R"(SQRT(SQR(N1*TB1KD)+SQR(N1*TB1GD))*TJXGD+N1*TB1KD*TB1GD/2+(TJXGD*TB1KD/TB1GD+TB1GD*TJXGD/TB1KD)*TJXGD/2+(T2KD+T1KD)*TJXGD+SQRT(SQR(N2*TB2KD)+SQR(N2*TB2GD))*TJXGD+N2*TB2KD*TB2GD/2+(TJXGD*TB2KD/TB2GD+TB2GD*TJXGD/TB2KD)*TJXGD/2+(T3KD+T2KD)*TJXGD+SQRT(SQR(N3*TB3KD)+SQR(N3*TB3GD))*TJXGD+N3*TB3KD*TB3GD/2+(TJXGD*TB3KD/TB3GD+TB3GD*TJXGD/TB3KD)*TJXGD/2+TL1KD*TJXGD)"},
};

}  // namespace

// Every formula rule gets the same 56 rows, seven types for each of eight rules, and not just its
// own. The rule names in the rows are plain text, so a renamed class needs its seven rows changed
// by hand. A row of "0" is a real answer, as for the skirt length of type 260, and isn't the same
// as having no row. Parameter names depend on the type: 255 reads TBKD and TBGD, while the other
// types number them, as in TB1KD, so a formula can't simply be copied between them.
std::span<const TQTKParamFormula> TQTKParamStairFormulaRule::GetFormulas() const
{
    // The span only points at the table, which lives as long as the program, so callers may keep
    // it. Its length follows the array, and a new row needs no count changed.
    return CStairFormulas;
}

// A new formula rule needs three things that must agree: its declaration in the header, a row for
// each drawing type and a line here.
void RegisterParamStairRules(TStrategyRegistry& registry)
{
    // This base gets an entry of its own, whereas the base of the formula rules has none.
    QTK_REGISTER(registry, TQTKParamStairBaseOneQty);
    // The three volume rules read the same item and differ only in their sub-elements. Flights of
    // 0.6 and 0.5 m³ add up to 1.1 and are returned as 1,100,000,000 mm³.
    QTK_REGISTER(registry, TQTKParamStairFlightVol);
    QTK_REGISTER(registry, TQTKParamStairSlabVol);
    QTK_REGISTER(registry, TQTKParamStairBeamVol);
    // The four flight areas go over the same sub-elements and differ in the item they read. Here
    // the factor is a million: 2.5 and 2.0 m² give 4,500,000 mm².
    QTK_REGISTER(registry, TQTKParamStairFlightBottomArea);
    QTK_REGISTER(registry, TQTKParamStairFlightSideArea);
    QTK_REGISTER(registry, TQTKParamStairFlightVerticalStepArea);
    QTK_REGISTER(registry, TQTKParamStairFlightPlaneStepArea);
    QTK_REGISTER(registry, TQTKParamStairSlabFormboardArea);
    // Beam volume is one sum over three beams, but formwork has a rule for each beam, told apart
    // only by the sub-element number.
    QTK_REGISTER(registry, TQTKParamStairBeam1FormboardArea);
    QTK_REGISTER(registry, TQTKParamStairBeam2FormboardArea);
    QTK_REGISTER(registry, TQTKParamStairBeam3FormboardArea);
    // These formulas divide by step sizes such as TB1KD, which must not be zero. For type 261 with
    // TL1GD 400, TB1KD 400, TB1GD 300, TB1HD 120, LB1HD 100, TL1KD 200 and LTKD 1200, the root is
    // 500 and its term 500 * 120 / 400 = 150, so the area is (800 - 150 - 100 + 200) * 1200 =
    // 900,000 mm².
    QTK_REGISTER(registry, TQTKParamStairBeam1PlasteringArea);
    QTK_REGISTER(registry, TQTKParamStairBeam2PlasteringArea);
    // Follows the outline of the steps. Type 261 with TB1KD 300, TB1GD 150 and N1 9 gives 450 * 9
    // + 150 = 4200 mm.
    QTK_REGISTER(registry, TQTKParamStairSkirtLength);
    // Runs along the slope instead: the same type 261 values give 10 * 335.41, about 3354 mm. Type
    // 255 multiplies the root by N1 and not N1 + 1, so the count differs between types.
    QTK_REGISTER(registry, TQTKParamStairHandrailLength);
    QTK_REGISTER(registry, TQTKParamStairSkidproofLength);
    // Types 255, 257 and 258 add LGJB four times and type 262 six times; the other three don't
    // read it.
    QTK_REGISTER(registry, TQTKParamStairParapetLength);
    QTK_REGISTER(registry, TQTKParamStairSlabPlasteringArea);
    // A strip of height TJXGD along the stair plus the step triangles. Type 255 has no division by
    // 2 in N1*TBKD*TBGD because it covers two equal flights: 9 * 300 * 150 = 405,000 mm². These
    // formulas also divide by the TBGD sizes, so those can't be zero either.
    QTK_REGISTER(registry, TQTKParamStairSkirtSlopeArea);
}
