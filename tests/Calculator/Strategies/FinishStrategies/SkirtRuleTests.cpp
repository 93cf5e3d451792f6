// The skirting rules beyond their case table (tests/fixtures/finish/skirt-room.json:
// skirting 90 on wall 1's inner face, 4260 long, 150 high; column 96 400 x 400
// against it): the jambs counted at the line's ends, the column-out quantity
// kept on the skirting and read back, and the registered names.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKOriginalQty.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKSkirtCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKSkirtRules.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "tests/Support/RegistryChecks.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr double CTol = 1e-3;
constexpr int CSkirt = 90;
constexpr int CColumn = 96;

std::unique_ptr<TTestBuilding> SkirtRoom()
{
    auto building = TTestBuilding::FromFile(TTestBuilding::FixturesDir() / "finish" / "skirt-room.json");
    building->Activate();
    return building;
}

double RunRule(const TTestBuilding& building, const char* rule, int subject, int object)
{
    const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule));
    return strategy->Calculate(RecordRef(building.Record(subject)), RecordRef(building.Record(object)),
                               building.Business(), building.RuleSet());
}

Ref<IQTKSkirtCalcEDO> SkirtEdo(const TTestBuilding& building)
{
    return RefCast<IQTKSkirtCalcEDO>(GetCalcEDO(building.Record(CSkirt), true));
}

}  // namespace

// An opening's jambs on a skirting line 4000 long: a left jamb exactly at the
// start counts, a right one there does not; a right jamb exactly at the end
// counts, a left one there does not.
TEST(SkirtRules, JambsAtTheLineEnds)
{
    struct TCase {
        const char* name;
        double pos, width;
        int expected;
    };
    const TCase cases[] = {
        {"both inside", 2000, 1000, 2},
        {"left jamb at the start", 500, 1000, 2},
        {"right jamb at the start", -500, 1000, 0},
        {"right jamb at the end", 3500, 1000, 2},
        {"left jamb at the end", 4500, 1000, 0},
        {"left jamb before the start", 300, 1000, 1},
        {"right jamb beyond the end", 3800, 1000, 1},
        {"wider than the line", 2000, 5000, 0},
        {"left jamb within the tolerance before the start", 499.999, 1000, 2},
        {"right jamb within the tolerance beyond the end", 3500.001, 1000, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CountSkirtJambs(c.pos, c.width, 4000), c.expected);
    }
}

// Called before the column-out rule, the column-out-wall rule measures the
// quantity and keeps it; called after, it answers what is kept.
TEST(SkirtRules, ColumnOutWallReadsTheKeptQuantity)
{
    {
        const auto building = SkirtRoom();
        EXPECT_NEAR(RunRule(*building, "TQTKSkirtColumnOutWallPlasteringLength", CSkirt, CColumn), 1200, CTol);
        EXPECT_NEAR(SkirtEdo(*building)->GetPlasteringColumnOutLength(CColumn), 1200, CTol);
        EXPECT_NEAR(SkirtEdo(*building)->GetPlasteringColumnOutArea(CColumn), 0, CTol);
    }
    {
        const auto building = SkirtRoom();
        EXPECT_NEAR(RunRule(*building, "TQTKSkirtPlasteringAreaAddColumnOutArea", CSkirt, CColumn), 180000, CTol);
        EXPECT_NEAR(SkirtEdo(*building)->GetPlasteringColumnOutArea(CColumn), 180000, CTol);
    }
    {
        // What is kept is answered as it is, without measuring again.
        const auto building = SkirtRoom();
        SkirtEdo(*building)->AddBlockColumnOutLength(CColumn, 777);
        EXPECT_NEAR(RunRule(*building, "TQTKSkirtColumnOutWallBlockLength", CSkirt, CColumn), 777, CTol);
    }
}

// The same door deducted twice answers its stretch both times and leaves the
// skirting 1000 shorter, not 2000.
TEST(SkirtRules, DoorDeductedTwice)
{
    const auto building = SkirtRoom();
    EXPECT_NEAR(RunRule(*building, "TQTKSkirtPlasteringLengthDeductHole", CSkirt, 11), 1000, CTol);
    EXPECT_NEAR(RunRule(*building, "TQTKSkirtPlasteringLengthDeductHole", CSkirt, 11), 1000, CTol);
    EXPECT_NEAR(SkirtEdo(*building)->GetPlasteringLengthCalc()->GetNullLength(), 3260, CTol);
}

// The skirting's areas have no original rule: the take-off reads them from
// its area calculators by quantity id, after the deductions marked on them.
TEST(SkirtRules, AreasReadByQuantityId)
{
    const auto building = SkirtRoom();
    const Ref<IQTKSkirtCalcEDO> edo = SkirtEdo(*building);
    EXPECT_NEAR(*GetOriginalQtyByQtyId(edo.get(), CQTKSkirtQtyPlasteringArea), 4260.0 * 150, CTol);
    EXPECT_NEAR(RunRule(*building, "TQTKSkirtPlasteringAreaDeductHole", CSkirt, 11), 1000.0 * 150, CTol);
    EXPECT_NEAR(*GetOriginalQtyByQtyId(edo.get(), CQTKSkirtQtyPlasteringArea), 3260.0 * 150, CTol);
    EXPECT_NEAR(*GetOriginalQtyByQtyId(edo.get(), CQTKSkirtQtyPlasteringAreaAlt), 3260.0 * 150, CTol);
    EXPECT_NEAR(RunRule(*building, "TQTKSkirtBlockAeaDeductHole", CSkirt, 11), 1000.0 * 150, CTol);
    EXPECT_NEAR(*GetOriginalQtyByQtyId(edo.get(), CQTKSkirtQtyBlockArea),
                *GetOriginalQtyByQtyId(edo.get(), CQTKSkirtQtyBlockAreaAlt), CTol);
    EXPECT_NEAR(*GetOriginalQtyByQtyId(edo.get(), CQTKSkirtQtyBlockArea),
                (edo->GetBlockLengthCalc()->GetAllLength() - 1000) * 150, CTol);
    EXPECT_FALSE(GetOriginalQtyByQtyId(edo.get(), 574));
}

// Every name the four skirting units register makes a rule of its own class.
TEST(SkirtRules, RegisteredNames)
{
    const char* const names[] = {
        "TQTKSkirtBlockAreaDeductPointEntByFact",
        "TQTKSkirtBlockAddPierSideArea",
        "TQTKSkirtBlockAddColumnOutArea",
        "TQTKSkirtBlockAeaDeductHole",
        "TQTKSkirtBlockAddHoleSideArea",
        "TQTKSkirtBlockAddAlcoveSideArea",
        "TQTKSkirtColumnOutWallBlockArea",
        "TQTKSkirtBlockOriginalLength",
        "TQTKSkirtBlockLengthDeductPointEntByFact",
        "TQTKSkirtBlockAddPierSideLength",
        "TQTKSkirtBlockAddColumnOutLength",
        "TQTKSkirtBlockLengthDeductHole",
        "TQTKSkirtBlockAddHoleSideLength",
        "TQTKSkirtBlockAddAlcoveSideLength",
        "TQTKSkirtColumnOutWallBlockLength",
        "TQTKSkirtHeight",
        "TQTKSkirtPlasteringAreaDeductPointEntByFact",
        "TQTKSkirtPlasteringAreaAddPierSideArea",
        "TQTKSkirtPlasteringAreaAddColumnOutArea",
        "TQTKSkirtPlasteringAreaDeductHole",
        "TQTKSkirtPlasteringAreaAddHoleSideArea",
        "TQTKSkirtPlasteringAreaAddAlcoveSideArea",
        "TQTKSkirtColumnOutWallPlasteringArea",
        "TQTKSkirtPlasteringLengthOriginalLength",
        "TQTKSkirtPlasteringLengthDeductPointEntByFact",
        "TQTKSkirtPlasteringLengthAddPierSideLength",
        "TQTKSkirtPlasteringLengthAddColumnOutLength",
        "TQTKSkirtPlasteringLengthDeductHole",
        "TQTKSkirtPlasteringLengthAddHoleSideArea",
        "TQTKSkirtPlasteringLengthAddAlcoveSideLength",
        "TQTKSkirtColumnOutWallPlasteringLength",
    };
    EXPECT_EQ(std::size(names), 7u + 8u + 8u + 8u);
    for (const char* name : names) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}
