// Every name of the pile cap rule unit answering the library's GetStrategy
// with its own class.
#include <gtest/gtest.h>

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "tests/Support/RegistryChecks.h"

namespace {

// Keys and expected class names in one, compared letter for letter. The spelling has to match the
// registration exactly, so an entry can change only together with the name it looks up.
const char* const CPileCapRuleNames[] = {
    "TQTKPileCapOriginalVolume",
    "TQTKPileCapVolumeDeduct",
    "TQTKPileCapVolumeDeductPileCapUnit",
    "TQTKPileCapVolumeDeductTieColumn",
    "TQTKPileCapOriginalFormBoardArea",
    "TQTKPileCapOriginalFormBoardAreaConsiderBrickMold",
    "TQTKPileCapFormBoardAreaDeduct",
    "TQTKPileCapMaxPerimeter",
    "TQTKPileCapOriginalHeight",
    "TQTKPileCapHeightDedcutRaftFD",
    "TQTKPileCapUnitBrickMoldOriginalVolume",
    "TQTKPileCapUnitBrickMoldVolDeductByFact",
    "TQTKPileCapUnitOriginalBottomArea",
    "TQTKPileCapUnitBtmAreaDeductPileCapUnit",
    "TQTKPileCapUnitBtmAreaDeductByFact",
    "TQTKPileCapUnitOriginalSideArea",
    "TQTKPileCapUnitSideAreaDeductPileCapUnit",
    "TQTKPileCapUnitSideAreaDeductByFact",
    "TQTKPileCapUnitOriginalTopArea",
    "TQTKPileCapUnitTopAreaDeductPileCapUnit",
    "TQTKPileCapUnitTopAreaDeductByFact",
};

// Only registration is tested here: no rule is calculated, so no building or session is set up.
TEST(PileCapRuleRegistration, EveryNameAnswersWithItsOwnClass)
{
    for (const char* name : CPileCapRuleNames) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        // Guards the dereference below and names the key that found nothing; the remaining names
        // are skipped.
        ASSERT_TRUE(rule) << name;
        // A mismatch does not stop the loop, so one run lists the names that answer with another
        // class.
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
