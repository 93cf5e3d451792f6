// The ditch, pit and room backfill earth rules where a table row cannot say
// it: the session's ditch line type around the length rules (put back, on
// several threads at once), the line mode the axis length leaves, the
// deduction code of what is built inside an earthwork, and every rule name of
// the three units.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKEarthworkCalcEDOIntf.h"
#include "Calculator/Strategies/EarthworkStrategies/QTKDitchEarthCalculator.h"
#include "Calculator/Strategies/EarthworkStrategies/QTKPitEarthCalculator.h"
#include "Calculator/Strategies/EarthworkStrategies/QTKRoomBackfillCalculator.h"
#include "Host/QTKCommon/QTKCalculationScope.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "tests/Support/TestBuilding.h"

namespace {

class TDitchRuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        building_ = TTestBuilding::FromFile(std::string(QTK_SOURCE_ROOT) +
                                            "tests/Calculator/Strategies/EarthworkStrategies/ditches.json");
        building_->Activate(false);
    }
    // Looks the rule up by its registered name, takes over the reference GetStrategy hands out and
    // releases it on return. The second record is empty because these rules measure the subject
    // alone. Nothing is stored in the fixture, which matters because LengthRulesOnThreads calls
    // this from four threads at once.
    double Run(const char* name, int subject)
    {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        return rule->Calculate(RecordRef(building_->Record(subject)), RecordRef(), building_->Business(),
                               building_->RuleSet());
    }

    std::unique_ptr<TTestBuilding> building_;
};

// Each length rule measures with its own line type and puts back the one it found.
TEST_F(TDitchRuleTest, LengthRulesPutTheLineTypeBack)
{
    struct TCase {
        const char* rule;
        int subject;
        double length;
    };
    // On the same ditch 7 three rules agree on 10000 and only the 97 rule gives 9700, so a rule
    // that measured with another rule's line type would show up as a difference of 300.
    const TCase cases[] = {
        {"TQTKDitchEarthMidLength", 7, 10000},
        {"TQTKDitchEarthWallMidLength", 7, 10000},
        {"TQTKDitchEarthWallMidLength97", 7, 9700},
        {"TQTKDitchEarthAxisLength", 7, 10000},
    };
    // Starting from 0 alone would also pass for a rule that simply resets the type to 0; starting
    // from 1 and 2 as well shows that the value found is the one restored. This makes 3 x 4 = 12
    // runs.
    for (const std::uint8_t found : {0, 1, 2}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.rule) + " after line type " + std::to_string(found));
            // Set again before each run, so that one rule failing to restore the type does not
            // spoil the next case.
            GDitchEarthCalclineType = found;
            EXPECT_NEAR(Run(c.rule, c.subject), c.length, 1e-6);
            EXPECT_EQ(GDitchEarthCalclineType, found);
        }
    }
    // AxisLengthLeavesTheAxisLineMode and LengthRulesOnThreads expect 0 without setting it
    // themselves. The checks above are EXPECT, not ASSERT, so a failed one still lets the test get
    // here.
    GDitchEarthCalclineType = 0;
}

// The ditch is built again with the type put back: what the rules after a
// length rule read is the ditch of the resting type.
TEST_F(TDitchRuleTest, DitchIsRebuiltWithTheTypePutBack)
{
    // Held for the whole test: ditch below is only a borrowed view of this object and is read
    // again after the rule has run.
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(building_->Record(7), true);
    auto* ditch = dynamic_cast<IQTKDitchEarthCalcEDO*>(edo.get());
    ASSERT_NE(ditch, nullptr);
    // Must be taken before the rule runs, as it is the reference for the bottom area compared
    // afterwards.
    const double outline = ditch->GetBottomPolygon()->Area();
    EXPECT_NEAR(Run("TQTKDitchEarthWallMidLength97", 7), 9700, 1e-6);
    EXPECT_TRUE(ditch->IsWallLineUsable());
    EXPECT_NEAR(ditch->GetBottomPolygon()->Area(), outline, 1e-3);
    // In cubic millimetres, so 32.25 m3. Over a length of 10000 that is a mean section of 3.225e6
    // mm2; the same section over 9700 would give only 3.12825e10, far outside the tolerance of 1.
    EXPECT_NEAR(ditch->GetEarthSolidCalc()->GetVolume(), 3.225e10, 1);
}

// The axis length leaves the ditch's length-line mode on its axis.
TEST_F(TDitchRuleTest, AxisLengthLeavesTheAxisLineMode)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(building_->Record(1), true);
    auto* ditch = dynamic_cast<IQTKDitchEarthCalcEDO*>(edo.get());
    ASSERT_NE(ditch, nullptr);
    EXPECT_NEAR(Run("TQTKDitchEarthAxisLength", 1), 10000, 1e-6);
    // The line mode belongs to the ditch object and stays changed after the rule, unlike the line
    // type checked next, which is back at 0. Code that reads this ditch after the axis length rule
    // therefore meets mode 2.
    EXPECT_EQ(ditch->GetCalcLineMode(), 2);
    EXPECT_EQ(GDitchEarthCalclineType, 0);
}

// Length rules on several threads at once each measure with their own type.
TEST_F(TDitchRuleTest, LengthRulesOnThreads)
{
    // Workers only count their mismatches here, and the main thread does the checking once they
    // are done. Atomic because all four may increment it at the same time.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    // Four threads of 20 rounds make 80 rule runs. The thread number t is captured by value since
    // the loop goes on changing it, while wrong and the fixture are shared by reference.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                // The parity makes neighbouring threads want different line types: in round 0
                // threads 0 and 2 run the 97 rule while 1 and 3 run the mid length, and in round 1
                // they swap. Even threads take the mid length of ditch 1, odd ones that of ditch
                // 7, the ditch the 97 rule is also measuring.
                const bool inner = (t + i) % 2 == 0;
                const double length = inner ? Run("TQTKDitchEarthWallMidLength97", 7)
                                            : Run("TQTKDitchEarthMidLength", t % 2 == 0 ? 1 : 7);
                if (std::abs(length - (inner ? 9700 : 10000)) > 1e-6)
                    ++wrong;
                // Outside a length rule every ditch reads the resting type.
                const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(building_->Record(7), true);
                // Counted apart from the length, so one round can add two to wrong.
                if (!dynamic_cast<IQTKDitchEarthCalcEDO*>(edo.get())->IsWallLineUsable())
                    ++wrong;
            }
        });
    // All threads must be joined before wrong is read, and before the vector goes out of scope,
    // since destroying a joinable std::thread ends the program.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(GDitchEarthCalclineType, 0);
}

// In detail mode what is built inside an earthwork goes as "扣基础" (code
// "KJC"), the same amount as without details.
TEST(PlainSoilRules, FoundationDeductionInDetailMode)
{
    // Each pass loads a new building, so neither expression text nor deduction data carries over
    // from the first mode to the second.
    for (const bool detailMode : {false, true}) {
        SCOPED_TRACE(detailMode ? "detail mode" : "no details");
        const auto building = TTestBuilding::FromFile(std::string(QTK_SOURCE_ROOT) +
                                                      "tests/Calculator/Strategies/EarthworkStrategies/plainsoil.json");
        TQTKCalculationScopeOptions options;
        options.session.detailMode = detailMode;
        options.exprMode = true;
        TQTKCalculationScope& scope = building->Activate(std::move(options));
        // Has to come before Calculate: the expression is read back below under this same element
        // 20 and code "TJ".
        scope.BeginQuantity(20, "TJ");
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy("TQTKPlainSoilVolumeDeductFoundation"));
        // No object is passed, so the rule itself finds what stands inside the earthwork. The
        // column takes 176,000,000 mm3 and the two foundation steps 768,000,000 + 100,000,000,
        // together 1,044,000,000 mm3.
        EXPECT_NEAR(
            rule->Calculate(RecordRef(building->Record(20)), RecordRef(), building->Business(), building->RuleSet()),
            400.0 * 400 * 1100 + 1600.0 * 1600 * 300 + 1000.0 * 1000 * 100, 1);
        // The same amounts in cubic metres, with both foundation steps merged into one term: 0.768
        // + 0.1 = 0.868. If no text was recorded, value_or turns that into an ordinary mismatch.
        EXPECT_EQ(scope.ExprText(20, "TJ").value_or(""), "(0.176<扣柱>+0.868<扣独立基础>)");
        if (detailMode) {
            EXPECT_EQ(GetEdoGlobalData(20)->GetCurDeductCode(), "KJC");
            EXPECT_EQ(GetEdoGlobalData(20)->GetCurDeductName(), "扣基础");
        }
    }
}

// A class derived from T counts as T too, and a null rule answers false. Being a template, it
// yields one plain function per class, whose address fits the isOf pointer of the table.
template <class T>
bool IsRuleOf(IQTKCalcStrategy* rule)
{
    return dynamic_cast<T*>(rule) != nullptr;
}

// Pairs a registered name with the check for its class. QTK_RULE_CASE makes both from one token,
// so the string is always spelled exactly like the class, and a class that does not exist fails to
// compile.
struct TNameCase {
    const char* name;
    bool (*isOf)(IQTKCalcStrategy*);
};
// clang-format off
#define QTK_RULE_CASE(name) {#name, &IsRuleOf<name>}
// clang-format on

TEST(EarthworkRules, EveryNameAnswersWithItsClass)
{
    const TNameCase cases[] = {
        // The ditch earth unit, in its order.
        QTK_RULE_CASE(TQTKDitchEarthSectionArea),
        QTK_RULE_CASE(TQTKDitchEarthFrozenSectionArea),
        QTK_RULE_CASE(TQTKDitchEarthWetSectionArea),
        QTK_RULE_CASE(TQTKDitchEarthMidLength),
        QTK_RULE_CASE(TQTKDitchEarthWallMidLength),
        QTK_RULE_CASE(TQTKDitchEarthWallMidLength97),
        QTK_RULE_CASE(TQTKDitchEarthVolumeIncrement),
        QTK_RULE_CASE(TQTKDitchEarthVolumeDeductFact),
        QTK_RULE_CASE(TQTKDitchEarthVolumeDeductFactDitch),
        QTK_RULE_CASE(TQTKDitchEarthVolumeDeductDitchByWall),
        QTK_RULE_CASE(TQTKDitchEarthVolumeDeductOriginal),
        QTK_RULE_CASE(TQTKDitchEarthVolumeDeductOriginalNonparallelDitchEarth),
        QTK_RULE_CASE(TQTKDitchEarthVolumeDeductOriginalDitchEarth),
        QTK_RULE_CASE(TQTKDitchEarthVolumeDeductErect),
        QTK_RULE_CASE(TQTKDitchEarthVolumeDeductErectNonparallelDitchEarth),
        QTK_RULE_CASE(TQTKDitchEarthVolumeDeductErectDitchEarth),
        QTK_RULE_CASE(TQTKDitchEarthFrozenVolumeDeductFrozen),
        QTK_RULE_CASE(TQTKDitchEarthFrozenVolumeDeductFrozenDitch),
        QTK_RULE_CASE(TQTKDitchEarthFrozenVolumeDeductOriginalEarthwork),
        QTK_RULE_CASE(TQTKDitchEarthFrozenVolumeDeductOriginalDitchEarth),
        QTK_RULE_CASE(TQTKDitchEarthFrozenVolumeDeductErectEarthwork),
        QTK_RULE_CASE(TQTKDitchEarthFrozenVolumeDeductErectDitchEarth),
        QTK_RULE_CASE(TQTKDitchEarthWetVolumeDeductWet),
        QTK_RULE_CASE(TQTKDitchEarthWetVolumeDeductWetDitch),
        QTK_RULE_CASE(TQTKDitchEarthWetVolumeDeductOriginal),
        QTK_RULE_CASE(TQTKDitchEarthWetVolumeDeductOriginalDitchEarth),
        QTK_RULE_CASE(TQTKDitchEarthWetVolumeDeductErect),
        QTK_RULE_CASE(TQTKDitchEarthWetVolumeDeductErectDitchEarth),
        QTK_RULE_CASE(TQTKDitchEarthLaggingBoardOriginalArea),
        QTK_RULE_CASE(TQTKDitchEarthLaggingBoardAreaDeduct),
        QTK_RULE_CASE(TQTKDitchEarthSideAreaOriginal),
        QTK_RULE_CASE(TQTKDitchEarthSideAreaDeductByFact),
        QTK_RULE_CASE(TQTKDitchEarthBottomAreaOriginal),
        QTK_RULE_CASE(TQTKDitchEarthBottomAreaDeductByFact),
        QTK_RULE_CASE(TQTKDitchEarthVolume),
        QTK_RULE_CASE(TQTKDitchEarthWetVolume),
        QTK_RULE_CASE(TQTKDitchEarthFrozonVolume),
        QTK_RULE_CASE(TQTKDitchEarthAxisLength),
        // The pit and excavated earth unit.
        QTK_RULE_CASE(TQTKPitEarthCutDepth),
        QTK_RULE_CASE(TQTKPitEarthFrozenDepth),
        QTK_RULE_CASE(TQTKPitEarthWetDepth),
        QTK_RULE_CASE(TQTKExcavatedEarthBtmArea),
        QTK_RULE_CASE(TQTKPitEarthBtmArea),
        QTK_RULE_CASE(TQTKPitEarthTopArea),
        QTK_RULE_CASE(TQTKPitEarthMidArea),
        QTK_RULE_CASE(TQTKPitEarthVolumeSlopeIncrement),
        QTK_RULE_CASE(TQTKExcavatedEarthVolumeSlopeIncrement),
        QTK_RULE_CASE(TQTKExcavatedEarthVolumeSlopeIncrement2),
        QTK_RULE_CASE(TQTKPitEarthWetTopArea),
        QTK_RULE_CASE(TQTKPitEarthWetBottomArea),
        QTK_RULE_CASE(TQTKPitEarthWetMidArea),
        QTK_RULE_CASE(TQTKPitEarthLaggingBoardOriginalArea),
        QTK_RULE_CASE(TQTKPitEarthLaggingBoardAreaDeduct),
        QTK_RULE_CASE(TQTKPitEarthVolumeDeductOriginal),
        QTK_RULE_CASE(TQTKPitEarthVolumeDeductFact),
        QTK_RULE_CASE(TQTKPitEarthVolumeDeductFactPitEarth),
        QTK_RULE_CASE(TQTKPitEarthVolumeDeductErect),
        QTK_RULE_CASE(TQTKPitEarthVolumeDeductErectPitEarth),
        QTK_RULE_CASE(TQTKPitEarthFrozenVolumeDeductFrozen),
        QTK_RULE_CASE(TQTKPitEarthFrozenVolumeDeductFrozenPitEarth),
        QTK_RULE_CASE(TQTKPitEarthWetVolumeDeductWet),
        QTK_RULE_CASE(TQTKPitEarthWetVolumeDeductWetPitEarth),
        QTK_RULE_CASE(TQTKPlainSoilVolumeDeductGraySoil),
        QTK_RULE_CASE(TQTKPlainSoilVolumeDeductFoundation),
        QTK_RULE_CASE(TQTKPitEarthSideAreaOriginal),
        QTK_RULE_CASE(TQTKPitEarthSideAreaDeductByFact),
        QTK_RULE_CASE(TQTKPitEarthBottomAreaOriginal),
        QTK_RULE_CASE(TQTKPitEarthBottomAreaDeductByFact),
        QTK_RULE_CASE(TQTKExcavatedEarthOriginalVolume),
        QTK_RULE_CASE(TQTKExcavatedEarthOriginalWetVolume),
        QTK_RULE_CASE(TQTKExcavatedEarthOriginalFrozenVolume),
        QTK_RULE_CASE(TQTKPlainSolidVolumeDeductFoundtionRoom),
        QTK_RULE_CASE(TQTKPitEarthOriginalWetVolume),
        QTK_RULE_CASE(TQTKPitEarthOriginalFrozenVolume),
        // The room backfill unit.
        QTK_RULE_CASE(TQTKRoomBackfillArea),
        QTK_RULE_CASE(TQTKRoomBackfillThickness),
        QTK_RULE_CASE(TQTKRoomBackfillVolumeDeduct),
        QTK_RULE_CASE(TQTKRoomBackfillVolumeDeductBasement),
    };
    // One term per unit: ditch, pit and room backfill, 78 in all. A rule added to or removed from
    // the table needs its term changed too, so a row cannot drop out unnoticed.
    EXPECT_EQ(std::size(cases), 38u + 36u + 4u);
    // EXPECT keeps the loop going after a failure, so one run reports every name that does not
    // match.
    for (const TNameCase& c : cases) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(c.name));
        EXPECT_TRUE(c.isOf(rule.get())) << c.name;
    }
}
#undef QTK_RULE_CASE

}  // namespace
