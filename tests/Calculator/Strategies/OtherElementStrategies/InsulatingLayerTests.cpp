// What the insulating layer table cannot say: the line mode each length rule
// leaves on the layer, the layer's own area, the column faces standing out
// of the wall kept on the layer (their rows, their reuse, the parallel-side
// variants), the other layers taken off beam sides only on the layer's
// middle, and every name of the unit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKFinishColumnOutLines.h"
#include "Calculator/Common/QTKInsulatingLayerCalcEDOIntf.h"
#include "Calculator/Strategies/OtherElementStrategies/QTKInsulatingLayerCalculator.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "tests/Support/RegistryChecks.h"
#include "tests/Support/TestBuilding.h"

namespace {

constexpr double CTol = 1e-3;

std::filesystem::path Fixture()
{
    return std::filesystem::path(QTK_SOURCE_ROOT) /
           "tests/Calculator/Strategies/OtherElementStrategies/insulating-layers.json";
}

// The table's fixture with more elements.
std::unique_ptr<TTestBuilding> Building(const std::vector<nlohmann::json>& more = {})
{
    std::ifstream in(Fixture());
    nlohmann::json model = nlohmann::json::parse(in);
    for (const nlohmann::json& element : more)
        model["elements"].push_back(element);
    auto building = TTestBuilding::FromText(model.dump());
    building->Activate();
    return building;
}

Ref<IQTKInsulatingLayerCalcEDO> Layer(TTestBuilding& building, int id)
{
    return RefCast<IQTKInsulatingLayerCalcEDO>(GetCalcEDO(building.Record(id), true));
}

double RunRule(TTestBuilding& building, const char* rule, int subject, int object = 0)
{
    const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule));
    return strategy->Calculate(RecordRef(building.Record(subject)),
                               RecordRef(object ? building.Record(object) : nullptr), GBusiness(),
                               GCalculatorSetting());
}

constexpr const char* CIncludeColumns = "TQTKInsulatingLayerAreaOutWallColumnAreaIncludeParallelSide";
constexpr const char* CExcludeColumns = "TQTKInsulatingLayerAreaOutWallColumnAreaNotIncludeParallelSide";

// Each length rule leaves its line on the layer for the rules after it: on
// a wall the axis rule the host-centred line (2), on a parapet the face (1);
// off a wall or parapet the mode stays.
TEST(InsulatingLayerLineMode, EachLengthRuleLeavesItsMode)
{
    struct TCase {
        const char* rule;
        int layer;
        int mode;
    };
    for (const TCase& c :
         {TCase{"TQTKInsulatingLayerHostAxisLineLength", 42, 2}, TCase{"TQTKInsulatingLayerHostAxisLineLength", 32, 1},
          TCase{"TQTKInsulatingLayerHostSidelineLength", 42, 1}, TCase{"TQTKInsulatingLayerMidlineLength", 32, 0},
          TCase{"TQTKInsulatingLayerHostMidlineLength", 42, 0},
          TCase{"TQTKInsulatingLayerHostAxisLineLength", 53, 1}}) {
        SCOPED_TRACE(std::string(c.rule) + " on " + std::to_string(c.layer));
        const auto building = Building();
        const auto layer = Layer(*building, c.layer);
        layer->SetLineMode(1);
        RunRule(*building, "TQTKInsulatingLayerMidlineLength", 2);  // another layer's mode is its own
        RunRule(*building, c.rule, c.layer);
        EXPECT_EQ(layer->GetLineMode(), c.mode);
    }
}

// The layer's own area is its object's shell: 6000 x 3000 on the face; the
// half depth the standing elements grow by: (80 + 0) / 2 on the middle only.
TEST(InsulatingLayerArea, OwnAreaAndHalfDepth)
{
    const auto building = Building();
    RunRule(*building, "TQTKInsulatingLayerHostSidelineLength", 2);
    EXPECT_NEAR(Layer(*building, 2)->GetAreaShellCalc()->GetArea(), 1.8e7, CTol);
    for (const auto& [rule, depth] :
         {std::pair{"TQTKInsulatingLayerMidlineLength", 40.0}, std::pair{"TQTKInsulatingLayerHostSidelineLength", 0.0},
          std::pair{"TQTKInsulatingLayerHostAxisLineLength", 0.0}}) {
        RunRule(*building, rule, 2);
        EXPECT_NEAR(GetLayerHalfDepth(building->Record(2)), depth, CTol) << rule;
    }
}

// The column standing 200 out: one item with the two returns and the front
// at one height, nothing taken off; both variants measure it alike.
TEST(InsulatingLayerOutWallColumn, ItemRowsAndSingleHeight)
{
    for (const char* rule : {CIncludeColumns, CExcludeColumns}) {
        SCOPED_TRACE(rule);
        const auto building = Building();
        RunRule(*building, "TQTKInsulatingLayerHostSidelineLength", 12);
        EXPECT_NEAR(RunRule(*building, rule, 12, 13), 2.4e6, CTol);
        const TQTKOutWallFaceCalc& list = *Layer(*building, 12)->GetOutWallColumnCalc();
        ASSERT_EQ(list.GetCount(), 1);
        const TQTKOutWallFaceCalcItem& item = list.GetItem(0);
        EXPECT_EQ(item.GetRecord()->GetID(), 13);
        EXPECT_TRUE(item.GetSameHeight());
        double length = 0.0;
        for (const TQTKOutWallFaceDim& dim : item.GetFaceDims()) {
            EXPECT_NEAR(dim.height, 3000, CTol);
            length += dim.length;
        }
        EXPECT_NEAR(length, 800, CTol);
        EXPECT_TRUE(item.GetDeductAreas().empty());
    }
}

// Asking twice with one variant reads the item kept; the other variant
// builds the list anew.
TEST(InsulatingLayerOutWallColumn, OtherVariantRebuildsTheItems)
{
    const auto building = Building();
    RunRule(*building, "TQTKInsulatingLayerHostSidelineLength", 12);
    TQTKOutWallFaceCalc& list = *Layer(*building, 12)->GetOutWallColumnCalc();
    RunRule(*building, CIncludeColumns, 12, 13);
    ASSERT_EQ(list.GetCount(), 1);
    const TQTKShellCalc3d* first = list.GetItem(0).GetShellCalc();
    EXPECT_NEAR(RunRule(*building, CIncludeColumns, 12, 13), 2.4e6, CTol);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetItem(0).GetShellCalc(), first);
    EXPECT_NEAR(RunRule(*building, CExcludeColumns, 12, 13), 2.4e6, CTol);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_NE(list.GetItem(0).GetShellCalc(), first);
    EXPECT_FALSE(Layer(*building, 12)->GetColumnCalcParallelSideMode());
}

// The column's out-lines lie off the layer's middle in line mode 0 and on its
// face in mode 1: one layer asked in turn in each mode measures as a fresh
// layer in that mode, whichever length rule ran before.
TEST(InsulatingLayerOutWallColumn, EachLineModeMeasuresItsOwnOutLines)
{
    constexpr const char* CMiddle = "TQTKInsulatingLayerMidlineLength";
    constexpr const char* CFace = "TQTKInsulatingLayerHostSidelineLength";
    const auto fresh = [](const char* lengthRule) {
        const auto building = Building();
        RunRule(*building, lengthRule, 12);
        return RunRule(*building, CExcludeColumns, 12, 13);
    };
    const double onMiddle = fresh(CMiddle), onFace = fresh(CFace);
    EXPECT_NEAR(onFace, 2.4e6, CTol);
    EXPECT_GT(onMiddle, onFace + 1.0);
    const auto building = Building();
    for (const auto& [lengthRule, area] :
         {std::pair{CMiddle, onMiddle}, std::pair{CFace, onFace}, std::pair{CMiddle, onMiddle}}) {
        SCOPED_TRACE(lengthRule);
        RunRule(*building, lengthRule, 12);
        EXPECT_NEAR(RunRule(*building, CExcludeColumns, 12, 13), area, CTol);
    }
}

// A column's out-lines as the layer keeps them: a face on the layer's line
// (flagged) counts only when parallel sides are included; bands of two
// heights clear the single-height flag.
TEST(InsulatingLayerOutWallColumn, FlaggedFacesAndBands)
{
    struct TCase {
        const char* rule;
        bool secondBand;
        double area;
        bool sameHeight;
    };
    for (const TCase& c :
         {TCase{CIncludeColumns, false, (400.0 + 200) * 3000, true}, TCase{CExcludeColumns, false, 200.0 * 3000, true},
          TCase{CExcludeColumns, true, 200.0 * 3000 + 300.0 * 1000, false}}) {
        SCOPED_TRACE(std::string(c.rule) + (c.secondBand ? " with a second band" : ""));
        const auto building = Building();
        RunRule(*building, "TQTKInsulatingLayerHostSidelineLength", 12);
        TQTKOutFinishLinesContainer& container = *Layer(*building, 12)->GetColumnOutLines();
        auto group = std::make_unique<TQTKOutFinishLines>();
        group->Key = 13;
        group->BottomElev = 0;
        group->TopElev = 3000;
        group->AddLine(std::make_unique<TVRMCustomLine2d>(TVRMPoint2d{21800, -320}, TVRMPoint2d{22200, -320}), true);
        group->AddLine(std::make_unique<TVRMCustomLine2d>(TVRMPoint2d{22200, -120}, TVRMPoint2d{22200, -320}), false);
        container.Add(std::move(group));
        if (c.secondBand) {
            auto upper = std::make_unique<TQTKOutFinishLines>();
            upper->Key = 13;
            upper->BottomElev = 3000;
            upper->TopElev = 4000;
            upper->AddLine(std::make_unique<TVRMCustomLine2d>(TVRMPoint2d{21800, -320}, TVRMPoint2d{21800, -20}),
                           false);
            container.Add(std::move(upper));
        }
        EXPECT_NEAR(RunRule(*building, c.rule, 12, 13), c.area, CTol);
        const TQTKOutWallFaceCalc& list = *Layer(*building, 12)->GetOutWallColumnCalc();
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.GetItem(0).GetSameHeight(), c.sameHeight);
    }
}

// A layer on the east face of a wall across beam 24's standing part: its
// half thickness comes off the beam's faces on the layer's middle only.
TEST(InsulatingLayerOutWallBeam, OtherLayersOnTheMiddleOnly)
{
    const std::vector<nlohmann::json> more = {
        {{"id", 25},
         {"type", 0},
         {"floor", 1},
         {"props",
          {{"Thickness", 240},
           {"AxisOffset", 120},
           {"BottomElev", 0},
           {"TopElev", 3000},
           {"Material", "砖"},
           {"InnerOuterFlag", 0}}},
         {"shape", {{"kind", "line"}, {"start", {44500, -120}}, {"end", {44500, -3000}}}}},
        {{"id", 26},
         {"type", 68},
         {"floor", 1},
         {"parent", 25},
         {"props",
          {{"EDOPID", 25},
           {"Thickness", 80},
           {"AxisOffset", 80},
           {"AirLayerThickness", 0},
           {"BottomElev", 0},
           {"TopElev", 3000}}},
         {"shape", {{"kind", "line"}, {"start", {44620, -120}}, {"end", {44620, -3000}}}}}};
    for (const char* lengthRule : {"TQTKInsulatingLayerMidlineLength", "TQTKInsulatingLayerHostSidelineLength",
                                   "TQTKInsulatingLayerHostAxisLineLength"}) {
        SCOPED_TRACE(lengthRule);
        const auto building = Building(more);
        RunRule(*building, lengthRule, 22);
        EXPECT_GT(RunRule(*building, "TQTKInsulatingLayerAreaOutWallBeamAreaNotAddParallelSide", 22, 24), 0.0);
        const TQTKOutWallFaceCalc& list = *Layer(*building, 22)->GetOutWallBeamCalc();
        bool layerRow = false;
        for (int i = 0; i < list.GetCount(); ++i)
            for (const TQTKOutWallFaceDeduct& row : list.GetItem(i).GetDeductAreas())
                layerRow = layerRow || row.elementType == 68;
        EXPECT_EQ(layerRow, std::string(lengthRule) == "TQTKInsulatingLayerMidlineLength");
    }
}

TEST(InsulatingLayerRuleRegistration, EveryNameAnswersWithItsOwnClass)
{
    for (const char* name : {"TQTKInsulatingLayerMidlineLength",
                             "TQTKInsulatingLayerHostMidlineLength",
                             "TQTKInsulatingLayerHostSidelineLength",
                             "TQTKInsulatingLayerHostAxisLineLength",
                             "TQTKInsulatingLayerHeight",
                             "TQTKInsulatingLayerThickness",
                             "TQTKInsulatingLayerAirLayerThickness",
                             "TQTKInsulatingLayerHostColumnPerimeter",
                             "TQTKInsulatingLayerHostColumnOriginalHeight",
                             "TQTKInsulatingLayerHostColumnNetHeight",
                             "TQTKInsulatingLayerAreaDeductByFact",
                             "TQTKInsulatingLayerAreaDeductDot1M2LimitedOpenning",
                             "TQTKInsulatingLayerAreaDeductDot3M2LimitedOpenning",
                             "TQTKInsulatingLayerAreaDeductHollowByFrame",
                             "TQTKAddHollowAddPerimeterSide",
                             "TQTKAddHollowAddWithoutBottomSide",
                             "TQTKAddDot1M2LimitedOpenningAddPerimeterSide",
                             "TQTKAddDot1M2LimitedOpenningAddWithoutBottomSide",
                             "TQTKAddDot3M2LimitedOpenningAddPerimeterSide",
                             "TQTKAddDot3M2LimitedOpenningAddWithoutBottomSide",
                             "TQTKInsulatingLayerAreaDedcutColumn",
                             "TQTKInsulatingLayerAreaDedcutColumnIncludeParallelSide",
                             "TQTKInsulatingLayerAreaDedcutColumnNotIncludeParallelSide",
                             "TQTKInsulatingLayerAreaDedcutBeam",
                             "TQTKInsulatingLayerAreaDedcutBeamIncludeParallelSide",
                             "TQTKInsulatingLayerAreaDedcutBeamNotIncludeParallelSide",
                             "TQTKInsulatingLayerAreaDedcutBalcony",
                             "TQTKInsulatingLayerAreaDeductHalfCloseBalcony",
                             "TQTKInsulatingLayerAreaDeductCloseBalcony",
                             "TQTKInsulatingLayerAreaAddExposePier",
                             "TQTKInsulatingLayerAreaOutWallColumnArea",
                             "TQTKInsulatingLayerAreaOutWallColumnAreaIncludeParallelSide",
                             "TQTKInsulatingLayerAreaOutWallColumnAreaNotIncludeParallelSide",
                             "TQTKInsulatingLayerAreaOutWallBeamArea",
                             "TQTKInsulatingLayerAreaOutWallBeamAreaAddParallelSide",
                             "TQTKInsulatingLayerAreaOutWallBeamAreaNotAddParallelSide"}) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
