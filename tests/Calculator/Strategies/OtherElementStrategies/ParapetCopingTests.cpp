// Every rule name of the parapet and coping units answers with its own class.
#include <gtest/gtest.h>

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "tests/Support/RegistryChecks.h"

namespace {

// Each string serves twice, as the key for the lookup and as the class name expected back, so its
// spelling must match the registered one exactly, "TQTKCopingSectiongArea" included. A rule left
// out of this list goes unchecked here.
const char* const CParapetCopingRuleNames[] = {
    "TQTKParapetOriginalMidLineLen",
    "TQTKParapetOriginalInternalLineLen",
    "TQTKParapetOriginalExternalLineLen",
    "TQTKParapetDeductMidLineLen",
    "TQTKParapetDeductInternalLineLen",
    "TQTKParapetDeductExternalLineLen",
    "TQTKParapetDeductLineMidLineLen",
    "TQTKParapetDeductLineInternalLineLen",
    "TQTKParapetDeductLineExternalLineLen",
    "TQTKParapetDeductComplexLineMidLineLen",
    "TQTKParapetDeductComplexLineInternalLineLen",
    "TQTKParapetDeductComplexLineExternalLineLen",
    "TQTKParapetDeductParapetMidLineLen",
    "TQTKParapetDeductParapetInternalLineLen",
    "TQTKParapetDeductParapetExternalLineLen",
    "TQTKParapetLenInWall",
    "TQTKParapetBoxHeight",
    "TQTKPolyParapetSectionArea",
    "TQTKParapetAreaDeductByFact",
    "TQTKParapetAreaDeductRibbon",
    "TQTKParapetVolDeductByFact",
    "TQTKParapetVolDeductRibbon",
    "TQTKParapetVolDeductWithoutInWallByFact",
    "TQTKParapetVolDeductParallelBeamByFact",
    "TQTKParapetVolDeductParallelBeamWithoutInWallByFact",
    "TQTKCustomFormboardArea",
    "TQTKParapetSideFormboardArea",
    "TQTKParapetBottomFormboardArea",
    "TQTKParapetHeadFormboardArea",
    "TQTKParapetFormboardAreaDeductByFact",
    "TQTKParapetFormboardAreaDeductRibbon",
    "TQTKParapetFormboardAreaDeductParallelBeamByFact",
    "TQTKParapetFormboardAreaDeductParapetByFact",
    "TQTKParapetFormboardAreaDeductRibbonOpeningByFact",
    "TQTKCopingLength",
    "TQTKCopingSectiongArea",
    "TQTKCopingVolDeductByFact",
    "TQTKCopingFormBoardOriginalArea",
    "TQTKCopingFormBoardDeductByFact",
    "TQTKCopingOriginalOutArea",
    "TQTKCopingInnerSideOriginalOutArea",
    "TQTKCopingOutAreaDeductCoping",
};

// Only the lookup is exercised: no building is loaded and no rule calculates, so a pass says
// nothing about quantities.
TEST(ParapetCopingRuleRegistration, EveryNameAnswersWithItsOwnClass)
{
    for (const char* name : CParapetCopingRuleNames) {
        // The Ref lives for one pass of the loop, so a rule is held only while its own name is
        // checked.
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        ASSERT_TRUE(rule) << name;
        // A null rule has already ended the test, which makes the dereference valid. A mismatch
        // here only records a failure and the loop goes on, so one run reports every wrong class
        // up to the first missing rule. If "TQTKParapetLenInWall" answered with the class of
        // "TQTKParapetBoxHeight", the null check would pass and this comparison would fail.
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
