// The isolated column finish rules beyond their case table: the height kinds
// under their settings (tests/fixtures/finish/isolated-column.json: finish 61
// on a free column in a room, 0-3180; 63 beside it, 0-3300 through the slab
// at 3180-3300; 71 on a column outside the room, 0-3300), caps, hung
// ceilings, sloped slabs, the ground under an outer finish, face polygons
// that are missing, outlines that cannot be offset and the registered names.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKFinishPolyAndShellBuilder.h"
#include "Calculator/Common/QTKIsolateColumnFinishCalcEDOIntf.h"
#include "Host/ElementModel/QTKFloorExternalWalls.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Support/RegistryChecks.h"
#include "tests/Support/SettingsTable.h"
#include "tests/Support/TestBuilding.h"

namespace {

using nlohmann::json;
using TSettings = std::vector<std::pair<std::string, int>>;

constexpr int CSlab = 5;
constexpr int CInner = 61;    // 0-3180, under the slab
constexpr int CThrough = 63;  // 0-3300, through the slab
constexpr int COuter = 71;    // outside the room, 0-3300
constexpr const char* CPlasteringHeight = "TQTKIsolateColumnPlasteringHeight";
constexpr const char* CBlockHeight = "TQTKIsolateColumnFinishBlockHeight";

// A hung ceiling at 2800 over the room (the room 20 its parent).
const char* const CHungCeiling =
    R"([{"id": 20, "type": 32, "floor": 1, "props": {"BottomElev": 0},
         "shape": {"kind": "face", "outline": [[120, 120], [5880, 120], [5880, 4380], [120, 4380]]}},
        {"id": 21, "type": 35, "floor": 1, "parent": 20, "props": {"AboveFloorHeight": 2800, "TopElev": 2800},
         "shape": {"kind": "face", "outline": [[120, 120], [5880, 120], [5880, 4380], [120, 4380]]}}])";

// A skirting 150 high and 10 thick along the south face of column 60 (y 1950).
const char* const CSkirting =
    R"([{"id": 90, "type": 38, "floor": 1, "parent": 60, "props": {"EDOPID": 60, "Height": 150, "Thickness": 10, "BottomElev": 0, "TopElev": 150},
         "shape": {"kind": "line", "start": [1700, 1950], "end": [2300, 1950], "width": 10, "bottom": 0, "top": 150}}])";

struct TSetup {
    std::vector<int> without{};  // elements left out
    std::string more = "[]";     // elements added
    TSettings settings{};        // "QTKIsolatedColumnFinsishCalcSettings"
    bool region = false;         // the storey is the first of region 1 (base 0)
    bool regionFlag = true;      // that region's flag
};

std::unique_ptr<TTestBuilding> Build(const TSetup& setup)
{
    std::ifstream in(TTestBuilding::FixturesDir() / "finish" / "isolated-column.json");
    json model = json::parse(in);
    json& elements = model["elements"];
    for (int id : setup.without)
        for (auto it = elements.begin(); it != elements.end(); ++it)
            if ((*it)["id"] == id) {
                elements.erase(it);
                break;
            }
    for (const json& element : json::parse(setup.more))
        elements.push_back(element);
    if (!setup.settings.empty())
        model["databases"][1]["tables"].push_back(
            json::parse(IntegerSettingsTable("QTKIsolatedColumnFinsishCalcSettings", setup.settings)));
    if (setup.region) {
        model["floors"][0]["RegionID"] = 1;
        model["floors"][0]["FirstFloorFlag"] = true;
    }
    auto building = TTestBuilding::FromText(model.dump());
    TQTKCalculationScopeOptions options;
    options.session.externalWallInfos = BuildFloorExternalInfos(*building->Model());
    if (setup.region)
        options.session.regions = {{1, setup.regionFlag, 0.0}};
    building->Activate(std::move(options));
    return building;
}

double RunRule(const TTestBuilding& building, const char* rule, int subject, int object = 0)
{
    const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule));
    return strategy->Calculate(RecordRef(building.Record(subject)),
                               object ? RecordRef(building.Record(object)) : RecordRef(), building.Business(),
                               building.RuleSet());
}

// The settings of the four kinds, each key with its listed values and one
// it does not list (which adjusts nothing).
TEST(IsolateColumnFinishHeights, SettingsOfTheFourKinds)
{
    struct TCase {
        const char* name;
        TSetup setup;
        const char* rule;
        int subject;
        double height;
    };
    const auto hung = [](const char* key, int value) { return TSetup{{CSlab}, CHungCeiling, {{key, value}}}; };
    const auto slab = [](const char* key, int value) { return TSetup{{}, "[]", {{key, value}}}; };
    const auto ground = [](const char* key, int value, bool flag = true) {
        return TSetup{{}, "[]", {{key, value}}, true, flag};
    };
    // The skirting's band (105 deep) widens by 100 each side from the column
    // face to its front: at the tiles' line, 10 out, 600 + 2 x 10 x 100 / 105.
    constexpr double CSkirtAtTiles = 600 + 2 * 10 * 100 / 105.0;
    const auto skirt = [](const char* key, int value) { return TSetup{{}, CSkirting, {{key, value}}}; };
    constexpr const char* CPB = "InnerICFPlasteringBottomElevCalcMethod";
    constexpr const char* CBB = "InnerICFBlockBottomElevCalcMethod";
    constexpr const char* CPT = "InnerICFPlasteringTopElevCalcMethod";
    constexpr const char* CBT = "InnerICFBlockTopElevCalcMethod";
    constexpr const char* COP = "OutICFBottomElevPlasteringCalcMethod";
    constexpr const char* COB = "OutICFBottomElevBlockCalcMethod";
    const TCase cases[] = {
        // Under a hung ceiling at 2800 (no slab): the space from the offset above it up.
        {"plastering top 0 at the ceiling", hung(CPT, 0), CPlasteringHeight, CInner, 2800},
        {"plastering top 1: 100 above", hung(CPT, 1), CPlasteringHeight, CInner, 2900},
        {"plastering top 2: 200 above", hung(CPT, 2), CPlasteringHeight, CInner, 3000},
        {"plastering top 3 at the ceiling", hung(CPT, 3), CPlasteringHeight, CInner, 2800},
        {"plastering top 4: 200 above", hung(CPT, 4), CPlasteringHeight, CInner, 3000},
        {"plastering top 5: 150 above", hung(CPT, 5), CPlasteringHeight, CInner, 2950},
        {"plastering top 6: 100 above", hung(CPT, 6), CPlasteringHeight, CInner, 2900},
        {"plastering top 9 is not listed", hung(CPT, 9), CPlasteringHeight, CInner, 3180},
        {"block top 0 at the ceiling", hung(CBT, 0), CBlockHeight, CInner, 2800},
        {"block top 1: 100 above", hung(CBT, 1), CBlockHeight, CInner, 2900},
        {"block top 7: 100 above", hung(CBT, 7), CBlockHeight, CInner, 2900},
        // Through the slab 3180-3300: its soffit as it is, or 80 under its surface.
        {"plastering top 0 under the slab", slab(CPT, 0), CPlasteringHeight, CThrough, 3180},
        {"plastering top 3 without a dado", slab(CPT, 3), CPlasteringHeight, CThrough, 3180},
        {"plastering top 6: 80 under the surface", slab(CPT, 6), CPlasteringHeight, CThrough, 3220},
        {"plastering top 9 is not listed", slab(CPT, 9), CPlasteringHeight, CThrough, 3300},
        {"block top under the slab", slab(CBT, 1), CBlockHeight, CThrough, 3180},
        // An outer finish from the region's base: down to the ground (-300), cut back to its bottom or not.
        {"outer plastering 0: cut on the region's first storey", ground(COP, 0), CPlasteringHeight, COuter, 3300},
        {"outer plastering 0 in a region without its flag", ground(COP, 0, false), CPlasteringHeight, COuter, 3600},
        {"outer plastering 1: cut", ground(COP, 1), CPlasteringHeight, COuter, 3300},
        {"outer plastering 2: from the ground", ground(COP, 2), CPlasteringHeight, COuter, 3600},
        {"outer plastering 5 is not listed", ground(COP, 5), CPlasteringHeight, COuter, 3600},
        {"outer block 0: cut", ground(COB, 0), CBlockHeight, COuter, 3300},
        {"outer block 1: from the ground", ground(COB, 1), CBlockHeight, COuter, 3600},
        {"outer block 4 is not listed", ground(COB, 4), CBlockHeight, COuter, 3600},
        {"outer, no region: from its bottom", slab(COP, 2), CPlasteringHeight, COuter, 3300},
        // A skirting 150 high on the column's south face takes 600 x 150 of the
        // plaster's 2400 round, its width at the tiles' line x 150 of their 2480, or nothing.
        {"plastering bottom 0 keeps the skirting", skirt(CPB, 0), CPlasteringHeight, CInner, 3180},
        {"plastering bottom 1 takes it", skirt(CPB, 1), CPlasteringHeight, CInner, 3180 - 600 * 150 / 2400.0},
        {"plastering bottom 4 is not listed", skirt(CPB, 4), CPlasteringHeight, CInner, 3180},
        {"block bottom 0 takes it", skirt(CBB, 0), CBlockHeight, CInner, 3180 - CSkirtAtTiles * 150 / 2480.0},
        {"block bottom 1 keeps it", skirt(CBB, 1), CBlockHeight, CInner, 3180},
        {"block bottom 4 is not listed", skirt(CBB, 4), CBlockHeight, CInner, 3180},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Build(c.setup);
        EXPECT_NEAR(RunRule(*building, c.rule, c.subject), c.height, 1e-3);
    }
}

// Caps on the column (bottoms 3000 and 3100) under a finish up to 3500: it ends at the lower.
TEST(IsolateColumnFinishHeights, CapsAndBasesEndTheFinish)
{
    // Finish 61 up to 3500 on column 60 with caps at 3000 and 3100 and a base up to 200.
    TSetup setup;
    setup.without = {CInner};
    setup.more =
        R"([{"id": 61, "type": 39, "floor": 1, "parent": 60, "props": {"EDOPID": 60, "Thickness": 20, "BottomElev": 0, "TopElev": 3500},
                      "shape": {"kind": "point", "insertPt": [2000, 2250], "size": [600, 600]}},
                     {"id": 80, "type": 27, "floor": 1, "props": {"BottomElev": 3000, "TopElev": 3300},
                      "shape": {"kind": "point", "insertPt": [2000, 2250], "size": [1000, 1000]}},
                     {"id": 81, "type": 27, "floor": 1, "props": {"BottomElev": 3100, "TopElev": 3300},
                      "shape": {"kind": "point", "insertPt": [2000, 2250], "size": [900, 900]}},
                     {"id": 82, "type": 28, "floor": 1, "props": {"BottomElev": -500, "TopElev": 200},
                      "shape": {"kind": "point", "insertPt": [2000, 2250], "size": [1000, 1000]}}])";
    const auto building = Build(setup);
    const auto height = NewIsolateColumnFinishHeight(RecordRef(building->Record(CInner)), building->Business(),
                                                     building->RuleSet(), true, true);
    EXPECT_NEAR(height->GetColumnCapBottomElev(), 3000, 1e-9) << "the lowest cap, whatever the list order";
    EXPECT_NEAR(height->GetColumnBaseTopElev(), 200, 1e-9);
    EXPECT_NEAR(RunRule(*building, CPlasteringHeight, CInner), 3000 - 200, 1e-6);
}

TEST(IsolateColumnFinishHeights, SlopedSlabsMoveTheirSoffitsSquare)
{
    // Slopes whose thickness factors are 1.2 and 1.5 (sqrt(1 + r^2)).
    const std::string slabs =
        R"([{"id": 90, "type": 20, "floor": 1, "props": {"Thickness": 120, "TopElev": 3300},
             "shape": {"kind": "face", "outline": [[0, 0], [3000, 0], [3000, 3000], [0, 3000]],
                       "elevation": {"kind": "ratio", "edge": 0, "elev": 3300, "ratio": 0.66332495807}}},
            {"id": 91, "type": 20, "floor": 1, "props": {"Thickness": 120, "TopElev": 3300},
             "shape": {"kind": "face", "outline": [[0, 0], [3000, 0], [3000, 3000], [0, 3000]],
                       "elevation": {"kind": "ratio", "edge": 0, "elev": 3300, "ratio": 1.11803398875}}}])";
    const auto building = Build(TSetup{.more = slabs});
    EXPECT_NEAR(GetSlabSoffitOffset(building->Record(90), 80), 80 / 1.2, 1e-6);
    EXPECT_NEAR(GetSlabSoffitOffset(building->Record(91), 80), 80 / 1.5, 1e-6);
    EXPECT_NEAR(GetSlabSoffitOffset(building->Record(CSlab), 80), 80, 1e-9);
}

// Without a face polygon, or with one of no perimeter, the height is 0 and nothing is built.
TEST(IsolateColumnFinishHeights, NoFacePolygonNoHeight)
{
    const auto building = Build(TSetup{});
    const auto edo = RefCast<IQTKIsolateColumnFinishCalcEDO>(GetCalcEDO(building->Record(CInner), true));
    const auto height = [&](bool plastering) {
        return NewIsolateColumnFinishHeight(RecordRef(building->Record(CInner)), building->Business(),
                                            building->RuleSet(), plastering, true)
            ->GetHeight();
    };
    EXPECT_EQ(height(true), 0.0);
    EXPECT_EQ(edo->GetPlasteringFinishCalc(), nullptr);
    edo->SetBlockFacePolygon(std::make_unique<TVRMMultiPolygon2d>());
    EXPECT_EQ(height(false), 0.0);
    EXPECT_EQ(edo->GetBlockFinishCalc(), nullptr);
}

// An outline shrunk to nothing (a "Thickness" of -1200 on the 600 column):
// the block layer keeps the column's own outline.
TEST(IsolateColumnFinishRules, AnOutlineThatCannotBeOffset)
{
    TSetup setup;
    setup.without = {CInner};
    setup.more =
        R"([{"id": 61, "type": 39, "floor": 1, "parent": 60, "props": {"EDOPID": 60, "Thickness": -1200, "BottomElev": 0, "TopElev": 3180},
                      "shape": {"kind": "point", "insertPt": [2000, 2250], "size": [600, 600]}}])";
    const auto building = Build(setup);
    EXPECT_NEAR(RunRule(*building, "TQTKIsolateColumnFinishBlockLength", CInner), 2400, 1e-6);
    EXPECT_NEAR(RunRule(*building, "TQTKIsolateColumnFinishBlockSectionPerimeter", CInner), 2400, 1e-6);
    EXPECT_NEAR(RunRule(*building, CBlockHeight, CInner), 3180, 1e-6);
}

TEST(IsolateColumnFinishRules, OtherSubjectsFailNamingThemselves)
{
    const auto building = Build(TSetup{});
    EXPECT_THROW(RunRule(*building, "TQTKIsolateColumnPlasteringSectionPerimeter", 60), EIntfCastError);
    EXPECT_THROW(RunRule(*building, CPlasteringHeight, 1), EIntfCastError);
}

const char* const CIsolateColumnFinishRuleNames[] = {
    "TQTKIsolateColumnPlasteringSectionPerimeter",  "TQTKIsolateColumnPlasteringHeight",
    "TQTKIsolateColumnFinishBlockHeight",           "TQTKIsolateColumnFinishBlockSectionPerimeter",
    "TQTKIsolateColumnFinishBlockLength",           "TQTKIsolateColumnFinishPlasteringAreaDeductByFact",
    "TQTKIsolateColumnFinishBlockAreaDeductByFact",
};

TEST(IsolateColumnFinishRuleRegistration, EveryNameAnswersWithItsOwnClass)
{
    for (const char* name : CIsolateColumnFinishRuleNames) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
