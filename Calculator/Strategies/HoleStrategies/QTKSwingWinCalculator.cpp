/*
 * Measures bay window quantities along two paths. The sum rules, made by macros in the header, add
 * one quantity item over fixed sub-elements through SumSubQty. The five formula rules take the
 * text of an expression from the table below, picked by rule name and drawing type. The names in
 * the table are plain strings that spell the rule classes, so a renamed class needs its rows
 * renamed too. RegisterSwingWinRules enters both groups in the registry it is given.
 */
#include "Calculator/Strategies/HoleStrategies/QTKSwingWinCalculator.h"

#include "Calculator/Common/QTKBalconyAndSwingWinCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"

namespace {

// The formulas by rule and drawing type, as the drawings' authors wrote them.
constexpr TQTKParamFormula CSwingWinFormulas[] = {
    {"TQTKSwingWinAttachWallArea", 179, R"(CC * (CG + ZG) - DK * DG)"},
    {"TQTKSwingWinAttachWallArea", 183, R"(CTQC * (CG + ZG) - DK * DG)"},
    {"TQTKSwingWinAttachWallArea", 184, R"(CTQC * (CG + ZG) - DK * DG)"},
    {"TQTKSwingWinAttachWallArea", 185, R"(CTQC * (CG + ZG) - DK * DG)"},
    {"TQTKSwingWinAttachWallArea", 186, R"((CC1-CC2+CK2-CK1)*(CG+ZG)-(D1+D2)*DG)"},
    {"TQTKSwingWinAttachWallArea", 187, R"((CC1-CC2+CK2-CK1)*(CG+ZG)-(D1+D2)*DG)"},
    {"TQTKSwingWinAttachWallArea", 188, R"((CC1-CC2+CK2-CK1)*(CG+ZG)-(D1+D2)*DG)"},
    {"TQTKSwingWinAttachWallArea", 189, R"(CC1 * (CG + ZG) - D1 * DG)"},
    {"TQTKSwingWinTopSlabTopArea", 179, R"((CC+X5+X6)*(CK+X4))"},
    {"TQTKSwingWinTopSlabTopArea", 183,
     R"(((CC+2*(X2*SQRT(SQR(CK)+SQR(1/2*(CTQC-CC)))-1/2*X2*(CTQC-CC))/CK)+(CTQC+2*X2*SQRT(SQR(CK)+SQR(1/2*(CTQC-CC)))/CK))*(CK+X2)/2)"},
    {"TQTKSwingWinTopSlabTopArea", 184,
     R"((CTQC+2*X2*SQRT(SQR(1/2*CTQC)+SQR(CK))/CK)*(CK+2*X2*SQRT(SQR(1/2*CTQC)+SQR(CK))/CTQC)/2)"},
    {"TQTKSwingWinTopSlabTopArea", 185,
     R"(1/2*SQR((SQR(CTQC)+4*SQR(CK)+8*CK*X2)/(8*CK))*2*arccos((SQR(CTQC)-4*SQR(CK))/(SQR(CTQC)+4*SQR(CK)+8*CK*X2))-tan(arccos((SQR(CTQC)-4*SQR(CK))/(SQR(CTQC)+4*SQR(CK)+8*CK*X2)))*(SQR(CTQC)-4*SQR(CK))/(8*CK)*(SQR(CTQC)-4*SQR(CK))/(8*CK))"},
    {"TQTKSwingWinTopSlabTopArea", 186, R"((CC1+2*X2)*(CK1+X2)+(CC2+X2)*(CK2-CK1+X2))"},
    {"TQTKSwingWinTopSlabTopArea", 187, R"((CC1+X2+CBH)*(CK1+X2)+(CC2+X2)*(CK2-CK1+X2))"},
    {"TQTKSwingWinTopSlabTopArea", 188, R"((CC1+X2+YCBH)*(CK1+X2)+(CC2+X2+ZCBH)*(CK2-CK1))"},
    {"TQTKSwingWinTopSlabTopArea", 189, R"((CC1+X2)*(CK1+X2))"},
    {"TQTKSwingWinBottomSlabBottomArea", 179, R"((CC+X2+X3)*(CK+X1))"},
    {"TQTKSwingWinBottomSlabBottomArea", 183,
     R"(((CC+2*(X1*sqrt(sqr(CK)+sqr(1/2*(CTQC-CC)))-1/2*X1*(CTQC-CC))/CK)+(CTQC+2*X1*SQRT(SQR(CK)+SQR(1/2*(CTQC-CC)))/CK))*(CK+X1)/2)"},
    {"TQTKSwingWinBottomSlabBottomArea", 184,
     R"((CTQC+2*X1*SQRT(SQR(1/2*CTQC)+SQR(CK))/CK)*(CK+2*X1*SQRT(SQR(1/2*CTQC)+SQR(CK))/CTQC)/2)"},
    {"TQTKSwingWinBottomSlabBottomArea", 185,
     R"(1/2*SQR((SQR(CTQC)+4*SQR(CK)+8*CK*X1)/(8*CK))*2*arccos((SQR(CTQC)-4*SQR(CK))/(SQR(CTQC)+4*SQR(CK)+8*CK*X1))-tan(arccos((SQR(CTQC)-4*SQR(CK))/(SQR(CTQC)+4*SQR(CK)+8*CK*X1)))*(SQR(CTQC)-4*SQR(CK))/(8*CK)*(SQR(CTQC)-4*SQR(CK))/(8*CK))"},
    {"TQTKSwingWinBottomSlabBottomArea", 186, R"((CC1+2*X1)*(CK1+X1)+(CC2+X1)*(CK2-CK1+X1))"},
    {"TQTKSwingWinBottomSlabBottomArea", 187, R"((CC1+X1+CBH)*(CK1+X1)+(CC2+X1)*(CK2-CK1+X1))"},
    {"TQTKSwingWinBottomSlabBottomArea", 188, R"((CC1+X1+YCBH)*(CK1+X1)+(CC2+X1+ZCBH)*(CK2-CK1))"},
    {"TQTKSwingWinBottomSlabBottomArea", 189, R"((CC1+X1)*(CK1+X1))"},
    {"TQTKSwingWinBottomSlabSideArea", 179, R"((CC+X2+X3+2*CK+2*X1)*H1)"},
    {"TQTKSwingWinBottomSlabSideArea", 183,
     R"(((CC+2*(X1*SQRT(SQR(CK)+SQR(1/2*(CTQC-CC)))-1/2*X1*(CTQC-CC))/CK)+2*(CK+X1)*SQRT(SQR(CK)+SQR(1/2*(CTQC-CC)))/CK)*H1)"},
    {"TQTKSwingWinBottomSlabSideArea", 184,
     R"(2*SQRT(SQR(1/2*CTQC+X1*SQRT(SQR(1/2*CTQC)+SQR(CK))/CK)+SQR(CK+2*X1*SQRT(SQR(1/2*CTQC)+SQR(CK))/CTQC))*H1)"},
    {"TQTKSwingWinBottomSlabSideArea", 185,
     R"(((SQR(CTQC)+4*SQR(CK))/(8*CK)+X1)*2*arccos((SQR(CTQC)-4*SQR(CK))/(SQR(CTQC)+4*SQR(CK)+8*CK*X1))*H1)"},
    {"TQTKSwingWinBottomSlabSideArea", 186, R"((CC1+CC2+CK1+CK2+6*X1)*H1)"},
    {"TQTKSwingWinBottomSlabSideArea", 187, R"((CC1+CK2+CC2+4*X1+IIF(CBH=0, 0,CBH+CK1+X1))*H1)"},
    {"TQTKSwingWinBottomSlabSideArea", 188, R"((CC1+CK2+2*X1+IIF(YCBH=0,0,YCBH+CK1+X1)+IIF(ZCBH=0,0,ZCBH+CC2+X1))*H1)"},
    {"TQTKSwingWinBottomSlabSideArea", 189, R"((CC1+CK1+2*X1)*H1)"},
    {"TQTKSwingWinTopSlabSideArea", 179, R"(((CC+X5+X6)+2*(CK+X4))*H2)"},
    {"TQTKSwingWinTopSlabSideArea", 183,
     R"(((CC+2*(X2*SQRT(SQR(CK)+SQR(1/2*(CTQC-CC)))-1/2*X2*(CTQC-CC))/CK)+2*(CK+X2)*SQRT(SQR(CK)+SQR(1/2*(CTQC-CC)))/CK)*H2)"},
    {"TQTKSwingWinTopSlabSideArea", 184,
     R"(2*SQRT(SQR(1/2*CTQC+X2*SQRT(SQR(1/2*CTQC)+SQR(CK))/CK)+SQR(CK+2*X2*SQRT(SQR(1/2*CTQC)+SQR(CK))/CTQC))*H2)"},
    {"TQTKSwingWinTopSlabSideArea", 185,
     R"(((SQR(CTQC)+4*SQR(CK))/(8*CK)+X2)*2*arccos((SQR(CTQC)-4*SQR(CK))/(SQR(CTQC)+4*SQR(CK)+8*CK*X2))*H2)"},
    {"TQTKSwingWinTopSlabSideArea", 186, R"((CC1+CC2+CK1+CK2+6*X2)*H2)"},
    {"TQTKSwingWinTopSlabSideArea", 187, R"((CC1+CK2+CC2+4*X2 +IIF(CBH=0, 0,CBH+CK1+X2))*H2)"},
    {"TQTKSwingWinTopSlabSideArea", 188, R"((CC1+CK2+2*X2+IIF(YCBH=0,0,YCBH+CK1+X2)+IIF(ZCBH=0,0,ZCBH+CC2+X2))*H2)"},
    {"TQTKSwingWinTopSlabSideArea", 189, R"((CC1+CK1+2*X2)*H2)"},
};

}  // namespace

// Gives 0 without reading the subject, so a derived rule has a quantity only if it, or a class
// between, overrides this method.
double TQTKSwingWinStrategy::Measure(const RecordRef&)
{
    return 0.0;
}

// The rules built on this class differ only in the item code, factor and sub-element numbers their
// macro line supplies. The side slab volume, for example, adds "TJ" of sub-elements 9, 10 and 11:
// 0.2, 0.1 and 0.1 m³ make 0.4, and the factor 1,000,000,000 turns that into 400,000,000 mm³. Area
// rules use 1,000,000 instead.
double TQTKSwingWinGetChildValueStrategy::Measure(const RecordRef& subject)
{
    return SumSubQty(subject);
}

// Hands out the whole table, not just the rows of one rule. For type 189 the attached wall area is
// CC1 * (CG + ZG) - D1 * DG: with CC1 2000, CG 1500, ZG 300, D1 1800 and DG 1500 it is 3,600,000 -
// 2,700,000 = 900,000 mm². The slab formulas of types 183 to 185 divide by CK, and those of 184 by
// CTQC as well, so these parameters must not be zero.
std::span<const TQTKParamFormula> TQTKSwingWinFormulaStrategy::GetFormulas() const
{
    // The span only views the array, which has static storage and so outlives each caller. Its
    // length follows the array, so a new row needs no count changed.
    return CSwingWinFormulas;
}

// A new rule needs its line here as well as its declaration in the header, and a formula rule also
// needs its rows in the table.
void RegisterSwingWinRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKSwingWinStrategy);
    QTK_REGISTER(registry, TQTKSwingWinGetChildValueStrategy);
    QTK_REGISTER(registry, TQTKSwingWinTopSlabVol);
    QTK_REGISTER(registry, TQTKSwingWinBottomSlabVol);
    QTK_REGISTER(registry, TQTKSwingWinBaseParapetVol);
    QTK_REGISTER(registry, TQTKSwingWinSideSlabVol);
    QTK_REGISTER(registry, TQTKSwingWinTopSlabFormBoard);
    QTK_REGISTER(registry, TQTKSwingWinBottomSlabFormBoard);
    QTK_REGISTER(registry, TQTKSwingWinBaseParapetFormBoard);
    QTK_REGISTER(registry, TQTKSwingWinSideSlabFormBoard);
    QTK_REGISTER(registry, TQTKSwingWinTopSlabSideFormBoard);
    QTK_REGISTER(registry, TQTKSwingWinBottomSlabSideFormBoard);
    // The inner and outer finish rules read the same item code but different sub-elements: 5 and 6
    // for the top slab, 7 and 8 for the bottom slab.
    QTK_REGISTER(registry, TQTKSwingWinTopSlabInnerSideTopFinishArea);
    QTK_REGISTER(registry, TQTKSwingWinTopSlabOutSideTopFinishArea);
    QTK_REGISTER(registry, TQTKSwingWinBottomSlabInnerSideTopFinishArea);
    QTK_REGISTER(registry, TQTKSwingWinBottomSlabOutSideTopFinishArea);
    QTK_REGISTER(registry, TQTKSwingWinWindowArea);
    QTK_REGISTER(registry, TQTKSwingWinHoleArea);
    QTK_REGISTER(registry, TQTKSwingWinTopSlabArea);
    QTK_REGISTER(registry, TQTKSwingWinBottomSlabArea);
    QTK_REGISTER(registry, TQTKSwingWinSideSlabArea);
    // The inner faces are sub-elements 12, 15 and 18, the outer ones 13, 14, 16, 17, 19 and 20.
    // The two lists must stay disjoint, or a face would count in both areas.
    QTK_REGISTER(registry, TQTKSwingWinSideSlabInnerFinishArea);
    QTK_REGISTER(registry, TQTKSwingWinSideSlabOutFinishArea);
    // The formula rules start here. A further drawing type needs a row for each of the five.
    QTK_REGISTER(registry, TQTKSwingWinAttachWallArea);
    QTK_REGISTER(registry, TQTKSwingWinTopSlabTopArea);
    QTK_REGISTER(registry, TQTKSwingWinBottomSlabBottomArea);
    QTK_REGISTER(registry, TQTKSwingWinBottomSlabSideArea);
    QTK_REGISTER(registry, TQTKSwingWinTopSlabSideArea);
}
