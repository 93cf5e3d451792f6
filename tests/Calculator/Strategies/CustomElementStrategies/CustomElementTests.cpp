// Custom elements: the "DeductLevel" table and every name of the three units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/CustomElementStrategies/QTKCustomElementCalcCommon.h"
#include "tests/Support/RegistryChecks.h"

namespace {

// Which kinds deduct from which at each level; levels outside the table deduct nothing.
TEST(CustomElementDeductLevels, TheTable)
{
    // The subject comes first in each row, and the order matters: {F, L, 2} deducts while {L, F,
    // 2} does not. A kind against itself is no uniform case either: at level 3 lines deduct from
    // lines, but faces and points do not from their own kind.
    constexpr int P = CQTKCustomPointType, L = CQTKCustomLineType, F = CQTKCustomFaceType;
    struct TCase {
        int subject, related, level;
        bool deducts;
    } const cases[] = {
        {F, P, 1, true},   {F, P, 2, false},  {F, P, 3, true},  {F, L, 2, true}, {F, L, 1, false}, {F, L, 3, true},
        {F, F, 3, false},  {P, L, 2, true},   {P, L, 3, true},  {P, F, 1, true}, {P, F, 2, false}, {P, P, 3, false},
        {L, P, 7, true},   {L, F, 7, true},   {L, L, 7, false}, {L, P, 3, true}, {L, F, 3, true},  {L, L, 3, true},
        {L, P, 1, false},  {L, F, 2, false},  {L, L, 4, false}, {L, F, 5, true}, {L, P, 6, true},  {F, P, 8, false},
        {L, L, -1, false}, {P, F, 99, false},
    };
    // A mismatch doesn't end the loop, so one run reports every wrong row; the streamed subject,
    // related and level identify it, since the compared booleans alone would not.
    for (const TCase& c : cases)
        EXPECT_EQ(IsCustomElementDeducting(c.subject, c.related, c.level), c.deducts)
            << c.subject << " " << c.related << " " << c.level;
}

TEST(CustomElementRegistration, EveryNameAnswersWithItsOwnClass)
{
    // The list is written by hand, not read from the register, so a newly registered rule stays
    // unchecked until its name is added here.
    const std::vector<std::string> names = {
        "TQTKCustomFacePremiter",  "TQTKCustomFaceOriginalArea", "TQTKCustomFaceOriginalVol",
        "TQTKCustomFaceThickness", "TQTKCustomLineLength",       "TQTKCustomLineSectionArea",
        "TQTKCustomLineVol",       "TQTKCustomPointSectionArea", "TQTKCustomPointVol",
    };
    for (const std::string& name : names) {
        // The assertion after the lookup ends the test on an unknown name, before the null rule
        // could be dereferenced.
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name.c_str()));
        ASSERT_TRUE(rule) << name;
        // Catches a name bound to another rule's class, which the null check lets through.
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
