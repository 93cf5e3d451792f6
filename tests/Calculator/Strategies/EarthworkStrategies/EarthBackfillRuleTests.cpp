// The backfill unit rules where a table row cannot say it: the modes the
// session's earthwork rules left, settings other than the fixture's, the
// deduction terms of the members inside, the storeys whose rooms are taken,
// and every rule name of the unit.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Strategies/EarthworkStrategies/QTKEarthBackfillCalculator.h"
#include "Calculator/Strategies/EarthworkStrategies/QTKEarthworkCalcCommon.h"
#include "Host/QTKCommon/QTKCalculationScope.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Support/TestBuilding.h"

namespace {

nlohmann::json Fixture()
{
    std::ifstream in(std::string(QTK_SOURCE_ROOT) + "tests/Calculator/Strategies/EarthworkStrategies/backfills.json");
    return nlohmann::json::parse(in);
}

nlohmann::json& Element(nlohmann::json& model, int id)
{
    for (nlohmann::json& element : model["elements"])
        if (element["id"] == id)
            return element;
    throw std::runtime_error("no element " + std::to_string(id));
}

nlohmann::json& SettingRow(nlohmann::json& model, const std::string& table)
{
    for (nlohmann::json& t : model["databases"][0]["tables"])
        if (t["name"] == table)
            return t["rows"][0];
    throw std::runtime_error("no table " + table);
}

struct TRun {
    double quantity = 0.0;
    std::string expr;
};

class TBackfillRuleTest : public ::testing::Test {
protected:
    void Load(const nlohmann::json& model, bool detailMode = false)
    {
        building_ = TTestBuilding::FromText(model.dump());
        TQTKCalculationScopeOptions options;
        options.session.detailMode = detailMode;
        options.exprMode = true;
        scope_ = &building_->Activate(std::move(options));
    }
    TRun Run(const char* name, int subject)
    {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        scope_->BeginQuantity(subject, name);
        TRun run;
        run.quantity = rule->Calculate(RecordRef(building_->Record(subject)), RecordRef(), building_->Business(),
                                       building_->RuleSet());
        run.expr = scope_->ExprText(subject, name).value_or("");
        return run;
    }
    IRDXRecord* Record(int id) const { return building_->Record(id); }

    std::unique_ptr<TTestBuilding> building_;
    TQTKCalculationScope* scope_ = nullptr;
};

// Pit backfills 10 and 12 overlap by 1100 of their 2600 x 2600 x 1500
// boxes; the later one's unit (13) gives way. Before any earthwork rule the
// other's whole fact solid goes; after a rule by original solids for the pit
// kinds, the overlap of the two original solids, which lean out by 0.33:
// 2600 x (1100 x 1500 + 0.33 x 1500^2 / 2); by erect solids the boxes' overlap.
TEST_F(TBackfillRuleTest, OverlappingBackfillsByTheSessionsMode)
{
    const double box = 2600.0 * 2600 * 1500;
    struct TCase {
        const char* name;
        double (*earthRule)(IRDXRecord*, IRDXRecord*);
        double taken;
        const char* term;
    } cases[] = {
        {"no earthwork rule", nullptr, 1100.0 * 2600 * 1500, "-4.29<扣回填土>"},
        {"by original", &DeductEarthByOriginal, 2600 * (1100.0 * 1500 + 0.33 * 1500 * 1500 / 2), "-5.2553<扣回填土>"},
        {"by erect", &DeductEarthByErect, 1100.0 * 2600 * 1500, "-4.29<扣回填土>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(Fixture());
        // An earthwork rule of the pit kinds ran first in the session.
        if (c.earthRule)
            c.earthRule(Record(1), Record(10));
        const TRun run = Run("TQTKPitBackfill", 13);
        EXPECT_NEAR(run.quantity, box - c.taken, 10);
        EXPECT_EQ(run.expr, std::string("2.6<长度>*2.6<宽度>*1.5<挖土深度>") + c.term);
    }
}

// The table increment goes only to a backfill without slope factors; a
// backfill without depth never divides by it.
TEST_F(TBackfillRuleTest, DitchIncrementShares)
{
    nlohmann::json model = Fixture();
    SettingRow(model, "QTKEarthworkBackfillCalcSetting")["DitchEarthBackfillSlopeCalcMethod"] = 1;
    Load(model);
    EXPECT_NEAR(Run("TQTKDitchBackfillBJ01Mode", 31).quantity - Run("TQTKDitchBackfill", 31).quantity,
                10'000.0 * 2000 * 590 / 4, 1);

    nlohmann::json& sloped = Element(model, 30)["props"];
    sloped["LeftSlopeFactor"] = 0.5;
    sloped["RightSlopeFactor"] = 0.5;
    Load(model);
    const double plain = Run("TQTKDitchBackfill", 31).quantity;
    EXPECT_GT(plain, 7e9);
    EXPECT_DOUBLE_EQ(Run("TQTKDitchBackfillBJ01Mode", 31).quantity, plain);

    // Filled to its bottom: nothing to share.
    model = Fixture();
    for (const char* key : {"StartPtTopElev", "EndPtTopElev"})
        Element(model, 30)["props"][key] = -2000;
    Element(model, 30)["shape"]["startTop"] = -2000;
    Element(model, 30)["shape"]["endTop"] = -2000;
    Load(model);
    EXPECT_EQ(Run("TQTKDitchBackfillBJ01Mode", 31).quantity, 0.0);
}

// One term per type in ascending type id, each the type's volume in m³ named
// by its "ElementTypeDict" description; a finish of no thickness takes
// nothing; wrapped as the flags and the text before say.
TEST_F(TBackfillRuleTest, DeductionTerms)
{
    const std::string model = R"({"project": {"Name": "p"}, "floors": [{"ID": 1, "Name": "F1",
        "StructuralElevation": 0, "Height": 3.0, "RegionID": 1}],
      "databases": [{"name": "NormCalcRule", "tables": [{"name": "ElementTypeDict", "fields": [
        {"name": "ID", "type": "integer"}, {"name": "ElementTypeID", "type": "integer"},
        {"name": "Description", "type": "text"}], "rows": [{"ID": 1, "ElementTypeID": 0, "Description": "墙"},
        {"ID": 6, "ElementTypeID": 25, "Description": "柱"}]}]}],
      "elements": [
        {"id": 1, "type": 45, "floor": 1, "props": {"BottomElev": 0, "WorkingFaceWidth": 0},
         "shape": {"kind": "point", "insertPt": [5000, 5000], "size": [10000, 10000], "bottom": 0, "top": 1000}},
        {"id": 2, "type": 25, "floor": 1, "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": 0,
         "TopElev": 1000}, "shape": {"kind": "point", "insertPt": [2000, 2000]}},
        {"id": 3, "type": 25, "floor": 1, "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": 0,
         "TopElev": 1000}, "shape": {"kind": "point", "insertPt": [8000, 2000]}},
        {"id": 4, "type": 0, "floor": 1, "props": {"Thickness": 240, "AxisOffset": 120, "BottomElev": 0,
         "TopElev": 1000}, "shape": {"kind": "line", "start": [0, 5000], "end": [10000, 5000]}},
        {"id": 5, "type": 36, "floor": 1, "parent": 4, "props": {"Thickness": 0, "BottomElev": 0, "TopElev": 1000},
         "shape": {"kind": "line", "start": [0, 5000], "end": [10000, 5000], "width": 1}}]})";
    struct TCase {
        const char* name;
        bool minus;
        const char* before;
        const char* text;
    } cases[] = {
        {"minus", true, "", "-(2.4<扣墙>+0.32<扣柱>)"},
        {"alone", false, "", "(2.4<扣墙>+0.32<扣柱>)"},
        {"after a text", false, "1", "1+(2.4<扣墙>+0.32<扣柱>)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(nlohmann::json::parse(model));
        scope_->BeginQuantity(1, "TJ");
        if (*c.before)
            AppendExprText(Record(1), c.before);
        TVRMDividedSolidCalc3d calc(RecordRef(Record(1)),
                                    TVRMPolyhedron3d::CreateBox({{0, 0, 0}, {10'000, 10'000, 1000}}), false);
        TRecordList members;
        for (const int id : {3, 5, 4, 2})
            members.emplace_back(Record(id));
        BuildDeductDetailText(Record(1), calc, members, c.minus, building_->RuleSet());
        EXPECT_NEAR(calc.GetVolume(), 97.28e9, 1);
        EXPECT_EQ(scope_->ExprText(1, "TJ").value_or(""), c.text);
    }
}

// A wall takes part in a storey's room search only when its box reaches
// more than 1 above the storey's bottom and starts more than 2 below its
// top; the foundation storey's rooms only in all-storeys mode.
TEST_F(TBackfillRuleTest, StoreysOfTheRooms)
{
    const double room = 5760.0 * 3760;
    struct TCase {
        const char* name;
        double wallBottom, wallTop;
        bool allStoreys;
        double volume;
    } cases[] = {
        {"1 mm into the first storey", -900, 1, false, 0},
        {"3 mm into it", -900, 3, false, room * 3},
        {"the foundation storey too", -900, 1, true, room * 500},
        {"from the first storey's top less 2", 3298, 6000, false, 0},
    };
    for (const bool detailMode : {false, true})
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (detailMode ? ", detail mode" : ""));
            nlohmann::json model = Fixture();
            for (const int wall : {42, 43, 44, 45}) {
                Element(model, wall)["props"]["BottomElev"] = c.wallBottom;
                Element(model, wall)["props"]["TopElev"] = c.wallTop;
            }
            Load(model, detailMode);
            double volume = 0.0;
            for (const auto& solid : CollectRoomSolids(Record(41), building_->RuleSet(), c.allStoreys, -500, 500)) {
                const TVRMBox3d box = solid->GetBox();
                // Clipped to the unit's height as a calculator would.
                volume += solid->GetVolume() * (std::min(box.max.z, 500.0) - std::max(box.min.z, -500.0)) /
                          (box.max.z - box.min.z);
            }
            EXPECT_NEAR(volume, c.volume, 1);
        }
}

template <class T>
bool IsRuleOf(IQTKCalcStrategy* rule)
{
    return dynamic_cast<T*>(rule) != nullptr;
}

TEST(EarthBackfillRules, EveryNameAnswersWithItsClass)
{
    struct TCase {
        const char* name;
        bool (*isOf)(IQTKCalcStrategy*);
    };
    // clang-format off
#define QTK_BACKFILL_CASE(name) {#name, &IsRuleOf<name>}
    // clang-format on
    const TCase cases[] = {
        QTK_BACKFILL_CASE(TQTKExcavatedBackfill), QTK_BACKFILL_CASE(TQTKExcavatedBackfillBJ01Mode),
        QTK_BACKFILL_CASE(TQTKPitBackfill),       QTK_BACKFILL_CASE(TQTKPitBackfillBJ01Mode),
        QTK_BACKFILL_CASE(TQTKDitchBackfill),     QTK_BACKFILL_CASE(TQTKDitchBackfillBJ01Mode),
    };
#undef QTK_BACKFILL_CASE
    for (const TCase& c : cases) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(c.name));
        EXPECT_TRUE(c.isOf(rule.get())) << c.name;
    }
}

}  // namespace
