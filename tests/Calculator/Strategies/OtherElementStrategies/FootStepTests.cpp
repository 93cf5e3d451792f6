// What the foot step table cannot say: the volume marks only its own details
// as original quantity, and every rule name of the unit answers with its class.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "tests/Support/RegistryChecks.h"
#include "tests/Support/TestBuilding.h"

namespace {

TEST(FootStepVol, MarksOnlyTheDetailsItAddsAsOriginalQuantity)
{
    const auto building = TTestBuilding::FromFile(std::filesystem::path(QTK_SOURCE_ROOT) /
                                                  "tests/Calculator/Strategies/OtherElementStrategies/footstep.json");
    ASSERT_TRUE(building);
    // Calculate is never handed this scope, yet the details it adds are read back from it below,
    // so the building has to be activated before the rule runs.
    TQTKCalculationScope& scope = building->Activate(true);
    // A detail another element's quantity left in the container.
    scope.Details().Add(std::make_unique<TQTKDeductDetail>(RecordRef(building->Record(1)), "TJ", "体积", "1"));

    const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy("TQTKFootStepVol"));
    // The second record is empty: the rule measures element 3 with no counterpart element.
    const double volume =
        rule->Calculate(RecordRef(building->Record(3)), RecordRef(), GBusiness(), GCalculatorSetting());
    // 2,025,000,000 less 162,000,000 leaves 1,863,000,000, so a tolerance of 1.0 only absorbs
    // rounding.
    EXPECT_NEAR(volume, 3000.0 * 1500 * 450 - 240.0 * 1500 * 450, 1.0);

    // One seeded detail plus at least one from the rule; with fewer, the loop below would check
    // nothing and still pass.
    ASSERT_GE(scope.Details().GetCount(), 2);
    EXPECT_FALSE(scope.Details().GetItems(0)->GetIsOriginalQty());
    for (int i = 1; i < scope.Details().GetCount(); ++i)
        EXPECT_TRUE(scope.Details().GetItems(i)->GetIsOriginalQty());
}

TEST(FootStepRuleRegistration, EveryNameAnswersWithItsOwnClass)
{
    // Lookup goes by the exact string, so the spelling "Foor" in TQTKFoorStepSideArea has to match
    // the registered name.
    for (const char* name :
         {"TQTKFootStepHorizonArea", "TQTKFootStepHorizonAreaTopStepExtendThreeHundred",
          "TQTKFootStepHorizonAreaExtendStepWidth", "TQTKFootStepHorizonAreaTopStepDeductThreeHundred",
          "TQTKFootStepOriginalFlatArea", "TQTKFootStepSpreadArea", "TQTKFoorStepSideArea", "TQTKFootStepVol"}) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        // Stops the test before the next line dereferences an empty rule; names later in the list
        // then go unchecked.
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
