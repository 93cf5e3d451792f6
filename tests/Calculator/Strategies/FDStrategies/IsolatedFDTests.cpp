// Every name of the isolated foundation and isolated foundation unit rule units answering the
// library's GetStrategy with its own class.
#include <gtest/gtest.h>

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "tests/Support/RegistryChecks.h"

namespace {

// Each string serves twice, as the key given to GetStrategy and as the class name expected back,
// so renaming a rule means changing its entry here too. The list is written by hand: a rule
// registered but not entered here goes unchecked.
const char* const CIsolatedFDUnitRuleNames[] = {
    "TQTKIsolatedFDMaxPerimeter",
    "TQTKIsolatedFDHeight",
    "TQTKIsolatedFDHeightDeductRaftFD",
    "TQTKIsolatedFDScaffoldOriginalArea",
    "TQTKIsolatedFDScaffoldDeductIsolatedFD",
    "TQTKIsolatedFDScaffoldDeductRaftFD",
    "TQTKIsolatedFDUnitOriginalFormboardArea",
    "TQTKIsolatedFDUnitBrickMoldOriginalVolumeConsiderBrickMold",
    "TQTKIsolatedFDUnitFormboardAreaDeductByFact",
    "TQTKIsolatedFDUnitOriginalBtmArea",
    "TQTKIsolatedFDUnitDeductIsolatedFDUnitBtmArea",
    "TQTKIsolatedFDUnitBtmAreaDeductByFact",
    "TQTKIsolatedFDUnitOriginalSideArea",
    "TQTKIsolatedFDUnitDeductIsolatedFDUnitSideArea",
    "TQTKIsolatedFDUnitSideAreaDeductByFact",
    "TQTKIsolatedFDUnitOriginalTopArea",
    "TQTKIsolatedFDUnitDeductIsolatedFDUnitTopArea",
    "TQTKIsolatedFDUnitTopAreaDeductByFact",
    "TQTKIsolatedFDUnitOriginalVol",
    "TQTKIsolatedFDUnitVolDeductByFact",
    "TQTKIsolatedFDUnitVolDeductIsolated",
    "TQTKIsolatedFDUnitVolDeductTieColumn",
    "TQTKIsolatedFDUnitBrickMoldOriginalVolume",
    "TQTKIsolatedFDUnitBrickMoldVolDeductByFact",
};

TEST(IsolatedFDUnitRuleRegistration, EveryNameAnswersWithItsOwnClass)
{
    for (const char* name : CIsolatedFDUnitRuleNames) {
        // The lookup goes through the library's own GetStrategy, so a name that was not registered
        // shows up here.
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        // The rule is dereferenced next, so a null must stop the test; names after the missing one
        // are then not tried.
        ASSERT_TRUE(rule) << name;
        // A non-null answer alone would miss a name registered to another rule's class.
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
