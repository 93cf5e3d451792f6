// Eaves and canopies: what a table cannot say. The low parapets a canopy
// merges in (they read quantities the parapets hold), the beams it carries
// by the share of their line over its plan, and every name of the unit.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKEaveCalcEDOIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "tests/Support/RegistryChecks.h"
#include "tests/Support/TestBuilding.h"

namespace {

double RunEave(const char* rule, const TTestBuilding& building, int subject, int object = 0)
{
    const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule));
    return strategy->Calculate(RecordRef(building.Record(subject)),
                               RecordRef(object ? building.Record(object) : nullptr), GBusiness(), building.RuleSet());
}

// Canopy 1, 3000 x 1200 with its top at 3000; parapet 2 (120 x SectionHeight)
// along its 3000 edge, topped at 3300, holding "ZXXCD" 3 m and "TJ" 0.108 m3;
// beam 3 (0.2 m3) half over the canopy; a wall 4 away from everything.
std::unique_ptr<TTestBuilding> CanopyWithParapet(double parapetHeight)
{
    const std::string h = std::to_string(parapetHeight);
    auto building = TTestBuilding::FromElements(R"([
      {"id": 1, "type": 65, "floor": 1, "props": {"Thickness": 100, "TopElev": 3000, "Material": "混凝土"},
       "shape": {"kind": "face", "elev": 3000, "outline": [[0, 0], [3000, 0], [3000, 1200], [0, 1200]]}},
      {"id": 2, "type": 69, "floor": 1, "props": {"SectionWidth": 120, "SectionHeight": )" +
                                                h +
                                                R"(, "StartPtTopElev": 3300,
        "EndPtTopElev": 3300, "TopElev": 3300, "Material": "混凝土"},
       "shape": {"kind": "line", "start": [0, 60], "end": [3000, 60], "width": 120, "bottom": 3000, "top": 3300}},
      {"id": 3, "type": 15, "floor": 1, "props": {"SectionWidth": 200, "SectionHeight": 400, "TopElev": 3000,
        "Material": "混凝土"},
       "shape": {"kind": "line", "start": [1500, 600], "end": [4500, 600], "width": 200}}])");
    building->Activate();
    GetCalcEDO(building->Record(2), true)->AddQtyItem("ZXXCD", 3.0);
    GetCalcEDO(building->Record(2), true)->AddQtyItem("TJ", 0.108);
    GetCalcEDO(building->Record(3), true)->AddQtyItem("TJ", 0.2);
    return building;
}

// A 300 parapet counts for the limits 300 and above (and without a limit),
// exactly at the limit too; its area is the 300 it rises above the canopy
// along its 3 m, its volume its 0.108 m3. A 301 parapet stays out of the 300 rule.
TEST(EaveAndCanopyParapets, AddOnsByHeightLimit)
{
    struct TRule {
        const char* name;
        double limit;  // infinity: none
        bool volume;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const TRule rules[] = {
        {"TQTKEaveAndCanopyAddSixtyHeightParapet", 60, false},
        {"TQTKEaveAndCanopyAddTwoHundredHeightParapet", 200, false},
        {"TQTKEaveAndCanopyAddThreeHundredHeightParapet", 300, false},
        {"TQTKEaveAndCanopyAddFourHundredHeightParapet", 400, false},
        {"TQTKEaveAndCanopyAddFiveHundredHeightParapet", 500, false},
        {"TQTKEaveAndCanopyAddSixHundredHeightParapet", 600, false},
        {"TQTKEaveAndCanopyAddParapet", inf, false},
        {"TQTKEaceAndCanopyAddSixtyHeightParapetVol", 60, true},
        {"TQTKEaceAndCanopyAddTwoHundredHeightParapetVol", 200, true},
        {"TQTKEaceAndCanopyAddThreeHundredHeightParapetVol", 300, true},
        {"TQTKEaceAndCanopyAddFourHundredHeightParapetVol", 400, true},
        {"TQTKEaceAndCanopyAddFiveHundredHeightParapetVol", 500, true},
        {"TQTKEaveAndCanopyAddSixHundredHeightParapetVol", 600, true},
        {"TQTKEaveAndCanopyAddParapetVol", inf, true},
    };
    for (const double height : {300.0, 300.001, 301.0}) {
        const auto building = CanopyWithParapet(height);
        for (const TRule& rule : rules) {
            SCOPED_TRACE(std::string(rule.name) + " " + std::to_string(height));
            const bool counts = height <= rule.limit + 0.0010123456789;
            const double amount = rule.volume ? 1.08e8 : 300.0 * 3000.0;
            EXPECT_NEAR(RunEave(rule.name, *building, 1), counts ? amount : 0.0, 1e-3);
            // Named as the object: the same for it alone; another element adds nothing.
            EXPECT_NEAR(RunEave(rule.name, *building, 1, 2), counts ? amount : 0.0, 1e-3);
            EXPECT_NEAR(RunEave(rule.name, *building, 1, 3), 0.0, 1e-9);
        }
    }
}

// A parapet topped below the canopy adds no negative area.
TEST(EaveAndCanopyParapets, AParapetBelowTheCanopyTopAddsNothing)
{
    auto building = TTestBuilding::FromElements(R"([
      {"id": 1, "type": 65, "floor": 1, "props": {"Thickness": 100, "TopElev": 3000},
       "shape": {"kind": "face", "elev": 3000, "outline": [[0, 0], [3000, 0], [3000, 1200], [0, 1200]]}},
      {"id": 2, "type": 69, "floor": 1, "props": {"SectionWidth": 120, "SectionHeight": 200, "StartPtTopElev": 2900},
       "shape": {"kind": "line", "start": [0, 60], "end": [3000, 60], "width": 120, "bottom": 2700, "top": 2900}}])");
    building->Activate();
    GetCalcEDO(building->Record(2), true)->AddQtyItem("ZXXCD", 3.0);
    EXPECT_NEAR(RunEave("TQTKEaveAndCanopyAddParapet", *building, 1), 0.0, 1e-9);
}

// Beam 3 lies half over the canopy: half its 0.2 m3, whether or not a plan
// area rule stored the plan first.
TEST(EaveAndCanopyCarried, BeamHalfOverThePlan)
{
    for (const bool areaFirst : {false, true}) {
        SCOPED_TRACE(areaFirst);
        const auto building = CanopyWithParapet(300);
        if (areaFirst) {
            EXPECT_NEAR(RunEave("TQTKEaveAndCanopyHorizonArea", *building, 1), 3.6e6, 1e-3);
        }
        EXPECT_NEAR(RunEave("TQTKCanopyBeamVol", *building, 1), 1e8, 1e-3);
        EXPECT_NEAR(RunEave("TQTKCanopyParateVol", *building, 1), 1.08e8, 1e-3);
    }
}

// The formwork the parapets add: their "MBMJ"; in detail mode each parapet's
// solid with the amount it adds, flagged as this quantity's.
TEST(EaveAndCanopyParapets, AddedFormworkShowsEachParapetInDetailMode)
{
    const auto building = CanopyWithParapet(300);
    GetCalcEDO(building->Record(2), true)->AddQtyItem("MBMJ", 2.1);
    TQTKDetailModeScope detailMode(true);
    TQTKDeductDetailContainer container;
    SetDeductDetailContainer(&container);
    EXPECT_NEAR(RunEave("TQTKEaveAndCanopyFormBoardAreaAddParaFormBoardArea", *building, 1), 2.1e6, 1e-3);
    ASSERT_EQ(container.GetCount(), 1);
    const TQTKDeductDetail* detail = container.GetItems(0);
    EXPECT_EQ(detail->GetRecord()->GetID(), 2);
    EXPECT_EQ(detail->GetDedcutExpr(), "2.1");
    EXPECT_EQ(detail->GetFlag(), 1);
    EXPECT_NE(dynamic_cast<const TQTKSolidDeductDetail*>(detail), nullptr);
    SetDeductDetailContainer(nullptr);
}

TEST(EaveAndCanopyRegistration, EveryNameAnswersWithItsOwnClass)
{
    const std::vector<std::string> names = {
        "TQTKEaveAndCanopyHorionAreaBase",
        "TQTKEaveAndCanopyHorizonArea",
        "TQTKEaveAndCanopyExtendHorizonArea",
        "TQTKEaveAndCanopyThickness",
        "TQTKEaveVolOrigin",
        "TQTKEaveVolExtendOrigin",
        "TQTKCanopySlabVol",
        "TQTKCanopyBeamVol",
        "TQTKCanopyParateVol",
        "TQTKEaveAndCanopyFactFormBoardArea",
        "TQTKEaveAndCanopyExtendHorizonFormBoardArea",
        "TQTKEaveAndCanopyFormBoardAreaAddParaFormBoardArea",
        "TQTKCanopyTopFinihArea",
        "TQTKCanopyBottomFinishArea",
        "TQTKCanopySideFinishArea",
        "TQTKCanopyParapetFinishArea",
        "TQTKEaveAndCanopyAddSixtyHeightParapet",
        "TQTKEaveAndCanopyAddTwoHundredHeightParapet",
        "TQTKEaveAndCanopyAddThreeHundredHeightParapet",
        "TQTKEaveAndCanopyAddFourHundredHeightParapet",
        "TQTKEaveAndCanopyAddFiveHundredHeightParapet",
        "TQTKEaveAndCanopyAddSixHundredHeightParapet",
        "TQTKEaveAndCanopyAddParapet",
        "TQTKEaceAndCanopyAddSixtyHeightParapetVol",
        "TQTKEaceAndCanopyAddTwoHundredHeightParapetVol",
        "TQTKEaceAndCanopyAddThreeHundredHeightParapetVol",
        "TQTKEaceAndCanopyAddFourHundredHeightParapetVol",
        "TQTKEaceAndCanopyAddFiveHundredHeightParapetVol",
        "TQTKEaveAndCanopyAddSixHundredHeightParapetVol",
        "TQTKEaveAndCanopyAddParapetVol",
        "TQTKCanopyFormBoardAddSixthHeightParapedFormBoardArea",
        "TQTKCanopyFormBoardAddTwoHundredHeightParapedFormBoardArea",
        "TQTKCanopyFormBoardAddThreeHundredHeightParapedFormBoardArea",
        "TQTKCanopyFormBoardAddFiveHundredHeightParapedFormBoardArea",
        "TQTKEaveAndCanopyParepetInnerSideLength",
        "TQTKEaveAndCanopyParepetMiddleLineLength",
        "TQTKEaveAndCanopyParepetOutSideLength",
        "TQTKEaveAndCanopyTouchWallLength",
        "TQTKEaveOriginOuterArea",
        "TQTKEaveOriginInnerArea",
        "TQTKEaveOriginTopArea",
    };
    for (const std::string& name : names) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name.c_str()));
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

// The line eave 13 of the face fixture crossing its wall's right face: each
// call lays a fresh calculator on the eave, so a second call and a call after
// the cache is freed measure the same, and the stored calculator holds it.
TEST(EaveLineFaces, EveryCallMeasuresAfresh)
{
    const auto building = TTestBuilding::FromFile(std::filesystem::path("..") / "Calculator" / "Strategies" /
                                                  "OtherElementStrategies" / "eave-line-faces.json");
    building->Activate();
    const Ref<IQTKEaveLineCalcEDO> eave = RefCast<IQTKEaveLineCalcEDO>(GetCalcEDO(building->Record(13), true));
    ASSERT_TRUE(eave);
    const struct {
        const char* rule;
        double area;
        std::shared_ptr<TQTKShellCalc3d> (IQTKEaveLineCalcEDO::*stored)();
    } faces[] = {
        {"TQTKEaveOriginOuterArea", 480.0 * 6000, &IQTKEaveLineCalcEDO::GetOuterAreaCalc},
        {"TQTKEaveOriginInnerArea", 0.0, &IQTKEaveLineCalcEDO::GetInnerAreaShellCalc},
        {"TQTKEaveOriginTopArea", 380.0 * 6000, &IQTKEaveLineCalcEDO::GetTopAreaShellCalc},
    };
    for (const auto& face : faces) {
        SCOPED_TRACE(face.rule);
        for (int call = 0; call < 3; ++call) {
            if (call == 2)
                eave->FreeCalcCache();
            EXPECT_NEAR(RunEave(face.rule, *building, 13), face.area, 1e-3);
            const auto calc = (eave.get()->*face.stored)();
            ASSERT_TRUE(calc);
            EXPECT_NEAR(calc->GetArea(), face.area, 1e-3);
        }
    }
}

}  // namespace
