// Every rule name of the apron unit answers with its own class.
#include <gtest/gtest.h>

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "tests/Support/RegistryChecks.h"

namespace {

// Looks up each apron rule by name and checks that the strategy returned is of the class so named.
// A null answer ends the test at once, since the comparison after it dereferences the rule; a
// wrong class lets the loop continue.
TEST(ApronRuleRegistration, EveryNameAnswersWithItsOwnClass)
{
    for (const char* name : {"TQTKApronOriginalArea", "TQTKApronAreaDeductFootStep", "TQTKApronTunchWallLength",
                             "TQTKApronTunchWallLengthDeductFootStepLength", "TQTKApronPerimeter",
                             "TQTKApronPerimeterDeductTunchWallLength", "TQTKApronPerimeterDeductApronLength",
                             "TQTKApronPerimeterDeductFootStepLength", "TQTKApronLength"}) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
