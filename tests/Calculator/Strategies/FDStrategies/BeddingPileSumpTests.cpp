// What the bedding, pile and sump tables cannot say: which of two beddings
// gives way when their material ranks differ (the rank table is the
// session's), and every rule name of the four units.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/FDStrategies/QTKBeddingVolCalculator.h"
#include "Host/RDX/RDXTable.h"
#include "tests/Calculator/Geometry/GeometryTestModel.h"
#include "tests/Support/RegistryChecks.h"

namespace {

// A face bedding 1000 x 1000 x 100 at X, or a point bedding 600 x 600 over
// its right edge at X + 1000.
std::string Face(int id, double x, const char* material, int grade)
{
    const std::string x0 = std::to_string(x), x1 = std::to_string(x + 1000);
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 55, "props": {"Shape": 2, "Thickness": 100, "Material": ")" + material +
           R"(", "ConcGradeID": )" + std::to_string(grade) + R"(}, "shape": {"kind": "face", "outline": [[)" + x0 +
           ", 0], [" + x1 + ", 0], [" + x1 + ", 1000], [" + x0 + R"(, 1000]], "elev": -1500}})";
}
std::string Point(int id, double x, const char* material, int grade)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 55, "props": {"Shape": 0, "Thickness": 100, "Material": ")" + material +
           R"(", "ConcGradeID": )" + std::to_string(grade) + R"(}, "shape": {"kind": "point", "insertPt": [)" +
           std::to_string(x + 1000) + R"(, 500], "size": [600, 600], "bottom": -1600, "top": -1500}})";
}

class TBeddingPrecedenceTest : public TGeometryModelTest {};

// Material levels: concrete 1, brick 5. The greater level gives
// way whatever the grades and kinds; at equal levels concrete gives way by the
// lower grade whatever the kinds; then the kinds.
TEST_F(TBeddingPrecedenceTest, RankThenGradeThenKind)
{
    auto table = MakeRef<TRDXTable>("Material", std::vector<TRDXFieldDef>{{"ID", TRDXFieldType::Integer, ""},
                                                                          {"ElementTypeID", TRDXFieldType::Integer, ""},
                                                                          {"Description", TRDXFieldType::Text, ""},
                                                                          {"Level", TRDXFieldType::Integer, ""}});
    table->AddRow({std::int64_t{1}, std::int64_t{55}, std::string("混凝土"), std::int64_t{1}});
    table->AddRow({std::int64_t{2}, std::int64_t{55}, std::string("砖"), std::int64_t{5}});
    TQTKCalcSessionOptions options;
    options.materialTable = TableRef(table.get());
    Load("[" + Face(1, 0, "砖", 30) + "," + Point(2, 0, "混凝土", 10) + "," + Face(11, 10000, "混凝土", 10) + "," +
             Point(12, 10000, "砖", 30) + "," + Face(21, 20000, "混凝土", 30) + "," + Point(22, 20000, "混凝土", 15) +
             "," + Face(31, 30000, "混凝土", 15) + "," + Point(32, 30000, "混凝土", 15) + "," +
             Face(41, 40000, "混凝土", 15) + "," + Face(42, 40500, "混凝土", 15) + "]",
         options);
    const struct {
        int subject, object;
        bool cut;
    } cases[] = {
        {1, 2, true},                     // brick under concrete, though a face of a higher grade
        {2, 1, false},   {12, 11, true},  // brick point under a concrete face
        {11, 12, false}, {22, 21, true},  // the lower grade, though a point
        {21, 22, false}, {31, 32, true},  // equal grade: the face gives way to the point
        {32, 31, false}, {42, 41, true},  // two faces: the greater id
        {41, 42, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsBeddingCutBy(Record(c.subject), Record(c.object)), c.cut) << c.subject << " by " << c.object;
}

TEST(BeddingPileSumpRuleRegistration, EveryNameAnswersWithItsOwnClass)
{
    for (const char* name : {
             "TQTKBeddingOriginalVol",
             "TQTKBeddingDeductVolByFact",
             "TQTKBeddingDeductSumpVolByFact",
             "TQTKBeddingDeductBeddingVolByFact",
             "TQTKBeddingDeductBrickMoldVolByFact",
             "TQTKBeddingVolDeductByTrench",
             "TQTKBeddingOriginalFormboard",
             "TQTKBeddingDeductFormboardByFact",
             "TQTKBeddingDeductBeddingFormboardByFact",
             "TQTKBeddingBottomAreaOriginal",
             "TQTKBeddingBottomAreaDeductByFact",
             "TQTKBeddingBottomAreaDeductBedding",
             "TQTKBeddingDeductBrickMoldFormboardByFact",
             "TQTKBeddingBottomAreaDeductBrickMoldByFact",
             "TQTKBeddingFormBoardDeductbyTrench",
             "TQTKBeddingBottomAreaDeductByTrench",
             "TQTKPileOriginalLength",
             "TQTKPileOriginalSectionArea",
             "TQTKPileOriginalVolume",
             "TQTKPileShellVolume",
             "TQTKPileHardRockVolume",
             "TQTKPileLooseRockVolume",
             "TQTKPileLooseEarthVolume",
             "TQTKPileOriginalEarthVolume",
             "TQTKPileEarthVolumeDeduct",
             "TQTKPileSectionAreaDeductPile",
             "TQTKPileVolumeDeductPile",
             "TQTKSumpOriginalVol",
             "TQTKSumpVolDeductSumpVol",
             "TQTKSumpVolDeductByFact",
             "TQTKSumpHoleSideFormboardArea",
             "TQTKSumpHoleSideFormboardAreaDeductByFact",
             "TQTKSumpHoleSideFormboardAreaDeductSump",
             "TQTKSumpHoleBottomFormboardArea",
             "TQTKSumpHoleBottomFormboardAreaDeductByFact",
             "TQTKSumpHoleBottomFormboardAreaDeductSump",
             "TQTKSumpBottomHorizonArea",
             "TQTKSumpBottomHorizonAreaDeductByFact",
             "TQTKSumpBottomHorizonAreaDeductSump",
             "TQTKSumpBottomSideArea",
             "TQTKSumpBottomSideAreaDeductByFact",
             "TQTKSumpBottomSideAreaDeductSump",
             "TQTKSumpBottomVerticalArea",
             "TQTKSumpBottomVerticalAreaDeductByFact",
             "TQTKSumpBottomVerticalAreaDeductSump",
             "TQTKLSumpBrickMoldOriginalVolume",
             "TQTKLSumpBrickMoldVolDeductByFact",
         }) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
