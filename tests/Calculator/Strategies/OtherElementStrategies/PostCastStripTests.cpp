// Post-cast strips: what a table cannot say. The add rules fill a kind's
// item once, the bases measure nothing and leave the strip's lists alone,
// every name of the unit answers with its own class, and the details of a
// kind add up to its quantity.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKPostCastStripCalcEDOIntf.h"
#include "Host/QTKCommon/QTKCalculationScope.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "tests/Support/RegistryChecks.h"
#include "tests/Support/TestBuilding.h"

namespace {

// Slabs A and B, strip S1 (11) through A, S2 (12) across their joint, column 20 through S1.
std::unique_ptr<TTestBuilding> Strips()
{
    auto building = TTestBuilding::FromFile(std::filesystem::path(QTK_POST_CAST_STRIP_DIR) / "post-cast-strip.json");
    building->Activate();
    return building;
}

double RunStrip(const std::string& rule, const TTestBuilding& building, int subject, int object = 0)
{
    const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule.c_str()));
    return strategy->Calculate(RecordRef(building.Record(subject)),
                               RecordRef(object ? building.Record(object) : nullptr), GBusiness(), building.RuleSet());
}

const char* const CKinds[] = {"Slab",   "SpiralSlab", "Beam",    "LinkBeam", "Wall",
                              "RaftFD", "StripFD",    "TieBeam", "FDBeam",   "InsulatingWall"};

std::vector<std::string> UnitNames()
{
    std::vector<std::string> names{"TQTKPostCastStripAddVol"};
    for (const char* kind : CKinds)
        names.push_back(std::string("TQTK") + kind + "PostCastStripAdd");
    names.push_back("TQTKPostCastStripDeduct");
    for (const char* kind : CKinds)
        names.push_back(std::string("TQTK") + kind + "PostCastStripDeduct");
    for (const char* name :
         {"TQTKPostCastStripMiddleLineOriginalLength", "TQTKPostCastStripMiddleLineDeductPostCastStrip",
          "TQTKPostCastStripLeftRightLineOriginalLength", "TQTKPostCastStripLeftRightLineDeductPostCastStrip",
          "TQTKPostCastStripAddSideFormboard"})
        names.push_back(name);
    for (const char* kind : CKinds)
        names.push_back(std::string("TQTK") + kind + "PostCastStripAddSideFormboard");
    names.push_back("TQTKPostCastStripAddBottomFormboard");
    for (const char* kind : {"Slab", "SpiralSlab", "Beam", "LinkBeam", "Wall", "TieBeam", "FDBeam"})
        names.push_back(std::string("TQTK") + kind + "PostCastStripAddBottomFormboard");
    names.push_back("TQTKPostCastStripDeductFormboard");
    for (const char* kind :
         {"Slab", "SpiralSlab", "Beam", "LinkBeam", "Wall", "StripFD", "TieBeam", "FDBeam", "InsulatingWall"})
        names.push_back(std::string("TQTK") + kind + "PostCastStripDeductFormboard");
    const char* const areaKinds[] = {"Slab",   "SpiralSlab", "Beam",    "LinkBeam", "Wall",
                                     "RaftFD", "StripFD",    "TieBeam", "FDBeam",   "InsulatUnit"};
    names.push_back("TQTKPostCastStripAddLeftAndRightArea");
    for (const char* kind : areaKinds)
        names.push_back(std::string("TQTK") + kind + "PostCastStripAddLeftAndRightArea");
    names.push_back("TQTKPostCastStripLeftRightSideAreaDeductPostCastStrip");
    for (const char* kind : areaKinds)
        names.push_back(std::string("TQTK") + kind + "PostCastStripAddLeftAndRightAreaDeductPostCastStrip");
    return names;
}

}  // namespace

// Each add rule fills its kind's item once: a second call returns the same,
// for S1 in one slab and for S2 across the joint.
TEST(PostCastStripItems, ASecondCallOfAnAddRuleGivesTheSame)
{
    const auto building = Strips();
    for (const char* rule : {"TQTKSlabPostCastStripAdd", "TQTKSlabPostCastStripAddSideFormboard",
                             "TQTKSlabPostCastStripAddBottomFormboard", "TQTKSlabPostCastStripAddLeftAndRightArea"}) {
        for (const int strip : {11, 12}) {
            const double first = RunStrip(rule, *building, strip);
            EXPECT_GT(first, 0.0) << rule << " on " << strip;
            EXPECT_DOUBLE_EQ(RunStrip(rule, *building, strip), first) << rule << " on " << strip;
        }
    }
}

// The bases name no host kind: 0, and the strip's lists stay empty.
TEST(PostCastStripItems, TheBasesMeasureNothingAndGrowNoList)
{
    const auto building = Strips();
    for (const char* rule :
         {"TQTKPostCastStripAddVol", "TQTKPostCastStripDeduct", "TQTKPostCastStripAddSideFormboard",
          "TQTKPostCastStripAddBottomFormboard", "TQTKPostCastStripDeductFormboard",
          "TQTKPostCastStripAddLeftAndRightArea", "TQTKPostCastStripLeftRightSideAreaDeductPostCastStrip"})
        EXPECT_EQ(RunStrip(rule, *building, 11, 20), 0.0) << rule;
    const auto strip = RefCast<IQTKPostCastStripCalcEDO>(GetCalcEDO(building->Record(11), true));
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->GetVolumeCount(), 0);
    EXPECT_EQ(strip->GetSideFormboardCount(), 0);
    EXPECT_EQ(strip->GetBottomFormboardCount(), 0);
}

TEST(PostCastStripRegistration, EveryNameAnswersWithItsOwnClass)
{
    const std::vector<std::string> names = UnitNames();
    ASSERT_EQ(names.size(), 77u);
    for (const std::string& name : names) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name.c_str()));
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

// Detail mode changes no number, and the details of each kind add up to what
// the kind's rule returns: the volume as the strip's item of the kind and one
// addition per host of the kind (S2 across slabs A and B; the strip over the
// steep raft bevel), the formwork and side areas as the original detail of
// the strip's shell; no original detail of nothing beside them.
TEST(PostCastStripDetails, EachKindAddsUp)
{
    struct TCase {
        const char* fixture;
        int strip, kind;
        const char *volume, *side, *bottom, *area;
        std::vector<int> hosts;
    };
    const TCase cases[] = {
        {"post-cast-strip.json",
         12,
         0,
         "TQTKSlabPostCastStripAdd",
         "TQTKSlabPostCastStripAddSideFormboard",
         "TQTKSlabPostCastStripAddBottomFormboard",
         "TQTKSlabPostCastStripAddLeftAndRightArea",
         {1, 2}},
        {"post-cast-strip-raft.json",
         11,
         5,
         "TQTKRaftFDPostCastStripAdd",
         "TQTKRaftFDPostCastStripAddSideFormboard",
         nullptr,
         "TQTKRaftFDPostCastStripAddLeftAndRightArea",
         {1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::filesystem::path file = std::filesystem::path(QTK_POST_CAST_STRIP_DIR) / c.fixture;
        std::vector<const char*> rules{c.volume, c.side, c.area};
        if (c.bottom)
            rules.push_back(c.bottom);
        for (const char* rule : rules) {
            SCOPED_TRACE(rule);
            double expected = 0.0;
            {
                const auto plain = TTestBuilding::FromFile(file);
                plain->Activate(false);
                expected = RunStrip(rule, *plain, c.strip);
            }
            EXPECT_GT(expected, 0.0);

            const auto building = TTestBuilding::FromFile(file);
            TQTKCalculationScope& scope = building->Activate(true);
            scope.BeginQuantity(c.strip, rule);
            EXPECT_NEAR(RunStrip(rule, *building, c.strip), expected, 1e-6);
            const auto strip = RefCast<IQTKPostCastStripCalcEDO>(GetCalcEDO(building->Record(c.strip), true));
            ASSERT_TRUE(strip);
            double shells = 0.0;
            std::vector<int> added;
            for (int i = 0; i < scope.Details().GetCount(); ++i) {
                const TQTKDeductDetail* detail = scope.Details().GetItems(i);
                const auto* shell = dynamic_cast<const TQTKShellDeductDetail*>(detail);
                if (shell && detail->GetIsOriginalQty() && shell->GetShell())
                    shells += shell->GetShell()->GetArea();
                // Every original detail shows something measured: none reads 0.
                if (detail->GetIsOriginalQty()) {
                    const auto* solid = dynamic_cast<const TQTKSolidDeductDetail*>(detail);
                    const double amount = shell   ? shell->GetArea()
                                          : solid ? (solid->GetSolid() ? solid->GetSolid()->GetVolume() : 0.0)
                                                  : 1.0;
                    EXPECT_GT(amount, 0.0) << detail->GetDedcutExpr();
                }
                if (detail->GetIsAddition())
                    added.push_back(detail->GetRecord()->GetID());
            }
            if (rule == c.volume) {
                EXPECT_NEAR(strip->GetVolumeItem(c.kind)->GetVolume(), expected, 1e-3);
                EXPECT_EQ(added, c.hosts);
            } else {
                EXPECT_NEAR(shells, expected, 1e-3);
            }
        }
    }
}
