// Wall size rules a table cannot set up: the side states of a wall, and
// every name of the wall units answering the library's GetStrategy with its
// own class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "tests/Support/RegistryChecks.h"
#include "tests/Support/TestBuilding.h"

namespace {

// The wall units' names as they are registered (their spellings kept).
const std::vector<std::string> CWallSizeRuleNames = {
    "TQTKWallAxisLength",
    "TQTKWallMiddleLength",
    "TQTKWallHeight",
    "TQTKWallThickness",
    "TQTKWallRatingThickness",
    "TQTKWallLeftSideLineLength",
    "TQTKWallRightSideLineLength",
    "TQTKWallExternalSidelineLength",
    "TQTKWallBrickAndConcreteMiddleLength",
    "TQTKWallConcreteMiddleLength",
};

// Each string serves twice in the registration tests: as the key passed to GetStrategy and as the
// expected class name. An entry must therefore match the registered name and the class name letter
// for letter, odd spellings such as "Dedcuct" and "Openning" included; correcting one only here
// makes its test fail.
const std::vector<std::string> CWallVolumeRuleNames = {
    "TQTKWallVolumeAddPier",
    "TQTKWallVolumeDeductByFact",
    "TQTKWallVolumeDeductDot25M3LimitedLintel",
    "TQTKWallVolumeDeductSlabByThickness",
    "TQTKWallVolumeDeductHollowByFact",
    "TQTKWallVolumeDeductDot1M2LimitedOpenning",
    "TQTKWallVolumeDeductDot3M2LimitedOpenning",
    "TQTKWallVolumeDeductDot05M2LimitedOpenning",
    "TQTKWallVolumeDeductDot05M3LimitedOpenning",
    "TQTKWallVolumeDeductHollowByFrame",
    "TQTKWallVolumeDedcuctParallelBeam",
    "TQTKWallVolumeDedcuctNonparallelBeam",
    "TQTKWallVolumeDedcuctParallelIrregularBeam",
    "TQTKWallVolumeDedcuctIrregularBeam",
    "TQTKWallVolumeDeductTrenchHollow",
    "TQTKWallVolumeDeductTrench",
    "TQTKWallVolumeDeductIrregularColumn",
    "TQTKWallVolumeDeductWholeIndenting",
    "TQTKWallVolumeDeductHalfIndenting",
    "TQTKWallVolumeDeductWall",
    "TQTKWallVolumeDeductSlabByRangeLimitThickness",
    "TQTKWallVolumeDeductSlabByThinner",
    "TQTKWallVolumeDeductSlabByAve",
    "TQTKWallVolumeDeductCoping",
    "TQTKWallVolumeDeductFillWall",
};

// Looks up each name in turn and compares the class of the object it gets with that same name. The
// function returns void because ASSERT_TRUE needs that: on failure it returns from this helper, so
// a name without a rule ends the check of its list, while a wrong class is reported and the loop
// goes on.
void ExpectEachNameAnswersWithItsOwnClass(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name.c_str()));
        // Has to come before the dereference below. The name is streamed because the loop shares
        // one assertion, and the failure would otherwise not say which entry was missing.
        ASSERT_TRUE(rule) << name;
        // A non-null answer is not enough: a name registered with a neighbouring rule's class
        // would pass the check above and fail only here.
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

TEST(WallRuleRegistration, EverySizeRuleNameAnswersWithItsOwnClass)
{
    ExpectEachNameAnswersWithItsOwnClass(CWallSizeRuleNames);
}

// Names that differ by a few characters, such as the Dot1M2 and 1m2 opening rules, are separate
// entries, and each has to answer with its own class.
const std::vector<std::string> CWallAreaRuleNames = {
    "TQTKWallAreaCalcStrategy",
    "TQTKWallAreaDeductByFact",
    "TQTKWallAreaDeductOpeningByFact",
    "TQTKWallAreaDeductRibbon",
    "TQTKWallAreaDeductDot25M3LimitedLintel",
    "TQTKWallAreaDeductDot1M2LimitedOpenning",
    "TQTKWallAreaDeductDot3M2LimitedOpenning",
    "TQTKWallAreaDeductDot05M2LimitedOpenning",
    "TQTKWallAreaDeductDot05M3LimitedOpenning",
    "TQTKWallAreaDeduct1m2LimitedOpenging",
    "TQTKWallAreaDeductHollowByFrame",
    "TQTKWallAreaDeductRibbonFrame",
    "TQTKWallAreaDedcuctParallelBeam",
    "TQTKWallAreaDedcuctNonparallelBeam",
    "TQTKWallAreaDedcuctParallelIrregularBeam",
    "TQTKWallAreaDeductIrregularColumn",
    "TQTKWallAreaDeductWholeIndenting",
    "TQTKWallAreaDeductHalfIndenting",
    "TQTKWallAreaDeductTrenchHollow",
    "TQTKWallAreaDeductTrench",
    "TQTKWallAreaAddPierByThickness",
    "TQTKWallAreaAddPierByRatingThickness",
    "TQTKWallAreaDeductWall",
    "TQTKWallAreaDeductFillWall",
};

TEST(WallRuleRegistration, EveryAreaRuleNameAnswersWithItsOwnClass)
{
    ExpectEachNameAnswersWithItsOwnClass(CWallAreaRuleNames);
}

TEST(WallRuleRegistration, EveryVolumeRuleNameAnswersWithItsOwnClass)
{
    ExpectEachNameAnswersWithItsOwnClass(CWallVolumeRuleNames);
}

// An outer wall 6000 long and 240 thick along +x: its left line at y = 120,
// its right line at y = -120, both 6000 long.
TEST(WallSizeRules, ExternalSideLineLengthCountsTheSidesThatFaceOut)
{
    struct TCase {
        const char* name;
        bool left, right;
        double expected;
    };
    // The four combinations of the two flags. The lengths add up: 6000 for one external side, 6000
    // + 6000 = 12000 for both, 0 for none.
    const std::vector<TCase> cases = {
        {"only the right side external: the right line", false, true, 6000.0},
        {"only the left side external: the left line", true, false, 6000.0},
        {"both external: both lines", true, true, 12000.0},
        {"neither: nothing", false, false, 0.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so side flags set in one case cannot carry over into the next.
        auto building = TTestBuilding::FromElements(R"([{"id": 1, "type": 0, "floor": 1,
            "props": {"Thickness": 240, "BottomElev": 0, "TopElev": 3000, "InnerOuterFlag": 1},
            "shape": {"kind": "line", "start": [0, 0], "end": [6000, 0]}}])");
        building->Activate();
        const RecordRef wall(building->Record(1));
        const auto edo = RefCast<IQTKWallCalcEDO>(GetCalcEDO(wall, true));
        ASSERT_TRUE(edo);
        // Both flags are set, false ones too, so the result does not rest on what the wall's
        // object held before. They must be set before Calculate, which is handed only the wall
        // record and no flags.
        edo->SetLeftSideExternal(c.left);
        edo->SetRightSideExternal(c.right);
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy("TQTKWallExternalSidelineLength"));
        // The two null arguments stand where rules about a pair of elements get the second element
        // and the business data; this rule is run on the wall alone.
        EXPECT_NEAR(rule->Calculate(wall, nullptr, nullptr, building->RuleSet()), c.expected, 0.001);
    }
}

// The thickness rules leave their answer as the wall's calculation thickness.
TEST(WallSizeRules, ThicknessRulesSetTheCalculationThickness)
{
    auto building = TTestBuilding::FromElements(R"([{"id": 1, "type": 0, "floor": 1,
        "props": {"Thickness": 240, "BottomElev": 0, "TopElev": 3000},
        "shape": {"kind": "line", "start": [0, 0], "end": [6000, 0]}}])");
    building->Activate();
    const RecordRef wall(building->Record(1));
    const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy("TQTKWallThickness"));
    // This call must come first, as it leaves the thickness that the next check reads. Exact
    // comparison works because 240 is a whole number that a double holds without rounding.
    EXPECT_EQ(rule->Calculate(wall, nullptr, nullptr, building->RuleSet()), 240.0);
    // The calculation object is fetched again through the wall's record, so the check also shows
    // that the value outlives the rule's call and is kept with the wall.
    EXPECT_EQ(RefCast<IQTKWallCalcEDO>(GetCalcEDO(wall, true))->GetCalcThickness(), 240);
}

}  // namespace
