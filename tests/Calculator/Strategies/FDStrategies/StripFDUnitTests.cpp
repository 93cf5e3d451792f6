// Strip foundation unit rules a table cannot say: junctions decided by the
// units' materials (a material table), the remaining volumes at a T, an L and
// a crossing, the session's line type under two threads, the brick mould
// against another unit, and every name of both units answering the library's
// GetStrategy with its own class.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKStripFDCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXTable.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Calculator/Geometry/GeometryTestModel.h"
#include "tests/Support/RegistryChecks.h"

namespace {

// A strip foundation along (x0,y0)-(x1,y1), its width centred on the axis,
// -1500 to -1200, with one unit of the whole section in Material (a
// trapezoid when Top is narrower than Width).
std::string StripWithUnit(int id, double x0, double y0, double x1, double y1, double width, const char* material,
                          double top = 0)
{
    const auto n = [](double v) { return std::to_string(v); };
    const double t = top > 0 ? top : width;
    return R"({"id": )" + std::to_string(id) + R"(, "type": 51, "props": {"Width": )" + n(width) +
           R"(, "AxisOffset": )" + n(width / 2) + R"(}, "shape": {"kind": "line", "start": [)" + n(x0) + ", " + n(y0) +
           R"(], "end": [)" + n(x1) + ", " + n(y1) + R"(], "width": )" + n(width) + R"(, "axisOffset": )" +
           n(width / 2) + R"(, "bottom": -1500, "top": -1200}},
        {"id": )" +
           std::to_string(id + 1) + R"(, "type": 81, "parent": )" + std::to_string(id) +
           R"(, "props": {"Type": 0, "Offset": 0, "BottomElev": 0, "Material": ")" + material +
           R"("}, "shape": {"kind": "line", "start": [)" + n(x0) + ", " + n(y0) + R"(], "end": [)" + n(x1) + ", " +
           n(y1) + R"(], "width": )" + n(width) + R"(, "bottom": -1500, "top": -1200, "section": [[)" + n(-width / 2) +
           ", 0], [" + n(width / 2) + ", 0], [" + n(t / 2) + ", 300], [" + n(-t / 2) + ", 300]]}}";
}

// Material levels of strip foundation units: concrete 1 before brick 5.
TQTKCalcSessionOptions WithMaterials(Ref<TRDXTable>& table)
{
    table = MakeRef<TRDXTable>("Material", std::vector<TRDXFieldDef>{{"ID", TRDXFieldType::Integer, ""},
                                                                     {"ElementTypeID", TRDXFieldType::Integer, ""},
                                                                     {"Description", TRDXFieldType::Text, ""},
                                                                     {"Level", TRDXFieldType::Integer, ""}});
    table->AddRow({std::int64_t{1}, std::int64_t{81}, std::string("C30"), std::int64_t{1}});
    table->AddRow({std::int64_t{2}, std::int64_t{81}, std::string("砖"), std::int64_t{5}});
    TQTKCalcSessionOptions options;
    options.materialTable = TableRef(table.get());
    return options;
}

class TStripFDUnitTest : public TGeometryModelTest {
protected:
    void TearDown() override
    {
        GStripFDCalclineType = 0;
        TGeometryModelTest::TearDown();
    }
    double Run(const char* rule, int subject, int object = 0)
    {
        const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule));
        return strategy->Calculate(RecordRef(Record(subject)), RecordRef(object ? Record(object) : nullptr),
                                   GBusiness(), TableSourceRef());
    }
    double Remaining(int unit)
    {
        const auto edo = RefCast<IQTKStripFDUnitCalcEDO>(GetCalcEDO(Record(unit), true));
        return edo && edo->GetVolumeCalc() ? edo->GetVolumeCalc()->GetVolume() : -1.0;
    }
};

// A T: the through foundation 1 (brick, 1000 x 300) gives way by material to
// the concrete stem 10 (a trapezoid 1200 at the bottom, 600 at the top, 300
// high) that meets it at 5 m. The through loses its whole section between
// lines 600, 1200 or 900 apart; the stem, were it the brick one, loses the
// part inside the through.
TEST_F(TStripFDUnitTest, TJunctionByMaterial)
{
    const struct {
        const char* rule;
        double span;
    } cases[] = {
        {"TQTKStripFDUnitDeductStripFDToMin", 600},
        {"TQTKStripFDUnitDeductStripFDToMax", 1200},
        {"TQTKStripFDUnitDeductStripFDToAve", 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        Ref<TRDXTable> materials;
        Load("[" + StripWithUnit(1, 0, 0, 10000, 0, 1000, "砖") + "," +
                 StripWithUnit(10, 5000, 0, 5000, 5000, 1200, "C30", 600) + "]",
             WithMaterials(materials));
        EXPECT_NEAR(Run("TQTKStripFDUnitLengthByMiddleLine", 2), 10000, 1e-6);
        EXPECT_NEAR(Remaining(2), 300000.0 * 10000, 1.0);
        EXPECT_NEAR(Run(c.rule, 2, 11), 300000.0 * c.span, 1.0);
        EXPECT_NEAR(Remaining(2), 300000.0 * (10000 - c.span), 1.0);
        // The stem does not give way to the brick through: nothing.
        Run("TQTKStripFDUnitLengthByMiddleLine", 11);
        EXPECT_EQ(Run(c.rule, 11, 2), 0.0);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("brick stem, ") + c.rule);
        Ref<TRDXTable> materials;
        Load("[" + StripWithUnit(1, 0, 0, 10000, 0, 1000, "C30") + "," +
                 StripWithUnit(10, 5000, 0, 5000, 5000, 1200, "砖", 600) + "]",
             WithMaterials(materials));
        Run("TQTKStripFDUnitLengthByMiddleLine", 11);
        Run(c.rule, 11, 2);
        // What stays of the stem lies beyond the through's face.
        EXPECT_NEAR(Remaining(11), 270000.0 * 4500, 1.0);
        Run("TQTKStripFDUnitLengthByMiddleLine", 2);
        EXPECT_EQ(Run(c.rule, 2, 11), 0.0);
    }
}

// With a 240 wall standing on the stem, the through loses its section
// between the wall's faces only.
TEST_F(TStripFDUnitTest, ByWallStopsAtTheFacesOfTheWallOnTheOtherFoundation)
{
    Ref<TRDXTable> materials;
    Load("[" + StripWithUnit(1, 0, 0, 10000, 0, 1000, "砖") + "," +
             StripWithUnit(10, 5000, 0, 5000, 5000, 1200, "C30", 600) + "," +
             R"({"id": 20, "type": 0, "props": {"Thickness": 240, "InnerOuterFlag": 0}, "shape": {"kind": "line",
                 "start": [5000, 0], "end": [5000, 5000], "width": 240, "bottom": -1200, "top": 3000}}])",
         WithMaterials(materials));
    Run("TQTKStripFDUnitLengthByMiddleLine", 2);
    EXPECT_NEAR(Run("TQTKStripFDUnitDeductStripFDByWall", 2, 11), 300000.0 * 240, 1.0);
}

// Measured by the axis, the foundations' junction test alone decides which
// unit gives way (the strip foundation's own priority), in either direction
// and with either material arrangement.
TEST_F(TStripFDUnitTest, AxisLengthModeAsksTheJunctionOnly)
{
    for (const bool brickThrough : {true, false}) {
        SCOPED_TRACE(brickThrough ? "brick through" : "brick stem");
        Ref<TRDXTable> materials;
        Load("[" + StripWithUnit(1, 0, 0, 10000, 0, 1000, brickThrough ? "砖" : "C30") + "," +
                 StripWithUnit(10, 5000, 0, 5000, 5000, 1200, brickThrough ? "C30" : "砖", 600) + "]",
             WithMaterials(materials));
        const auto join = [this](int strip, int other) {
            return RefCast<IQTKStripFDCalcEDO>(GetCalcEDO(Record(strip), true))->GetJoinType(Record(other), true);
        };
        Run("TQTKStripFDUnitLengthByStripFDAxis", 2);
        Run("TQTKStripFDUnitLengthByStripFDAxis", 11);
        EXPECT_EQ(Run("TQTKStripFDUnitDeductStripFDByFact", 2, 11) > 0.0, join(1, 10) == 1);
        EXPECT_EQ(Run("TQTKStripFDUnitDeductStripFDByFact", 11, 2) > 0.0, join(10, 1) == 1);
        // The brick one gives way by the middle line.
        Run("TQTKStripFDUnitLengthByMiddleLine", 2);
        Run("TQTKStripFDUnitLengthByMiddleLine", 11);
        EXPECT_EQ(Run("TQTKStripFDUnitDeductStripFDByFact", 2, 11) > 0.0, brickThrough);
        EXPECT_EQ(Run("TQTKStripFDUnitDeductStripFDByFact", 11, 2) > 0.0, !brickThrough);
    }
}

// An L and a crossing of two 1000 x 300 units, the brick one giving way: what
// both keep is their union, counted once.
TEST_F(TStripFDUnitTest, LAndCrossingCountTheOverlapOnce)
{
    const struct {
        const char* name;
        double x0, y0, x1, y1;
    } cases[] = {
        {"L", 10000, 0, 10000, 5000},
        {"crossing", 5000, -5000, 5000, 5000},
    };
    for (const auto& c : cases) {
        for (const char* rule : {"TQTKStripFDUnitDeductStripFDToMin", "TQTKStripFDUnitDeductStripFDToMax",
                                 "TQTKStripFDUnitDeductStripFDToAve", "TQTKStripFDUnitDeductStripFDByWall"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + rule);
            Ref<TRDXTable> materials;
            Load("[" + StripWithUnit(1, 0, 0, 10000, 0, 1000, "砖") + "," +
                     StripWithUnit(10, c.x0, c.y0, c.x1, c.y1, 1000, "C30") + "]",
                 WithMaterials(materials));
            for (int unit : {2, 11})
                Run("TQTKStripFDUnitLengthByMiddleLine", unit);
            EXPECT_GT(Run(rule, 2, 11), 0.0);
            EXPECT_EQ(Run(rule, 11, 2), 0.0);
            std::unique_ptr<TVRMPolyhedron3d> both = HoldOriginalSolid(Record(2))->Clone();
            TVRMNewPolyBooleanOperator::BooleanOperate(*both, *HoldOriginalSolid(Record(11)), 1, 1);
            EXPECT_NEAR(Remaining(2) + Remaining(11), both->GetVolume(), 10.0);
        }
    }
}

// After a length rule the unit's calculator holds section x length, and the
// session's line type rests at 0 again; no length rule: nothing stored.
TEST_F(TStripFDUnitTest, LengthRulesStoreTheVolumeAndRestTheLineType)
{
    Load("[" + StripWithUnit(1, 0, 0, 10000, 0, 1000, "C30") + "]");
    EXPECT_EQ(Remaining(2), -1.0);
    for (const char* rule :
         {"TQTKStripFDUnitLengthByStripFDAxis", "TQTKStripFDUnitLengthByMiddleLine", "TQTKStripFDUnitLengthByWall",
          "TQTKStripFDUnitLengthByWallDot97", "TQTKStripFDUnitLengthByShanghai93"}) {
        SCOPED_TRACE(rule);
        EXPECT_NEAR(Run(rule, 2), 10000, 1e-6);
        EXPECT_NEAR(Remaining(2), 300000.0 * 10000, 1.0);
        EXPECT_EQ(GStripFDCalclineType, 0);
    }
}

// A length rule holds the session's line type set (here 1, the wall's line)
// while it measures. Another thread that reads the foundations' lines
// meanwhile waits until the rule has restored the resting type and refreshed
// the lines, and reads the lines of the resting type: the through's own
// width and the stem's middle line up to the through's axis (with the type
// set: up to the wall's face).
TEST_F(TStripFDUnitTest, LinesReadOnAnotherThreadWaitForTheRuleThatSetTheLineType)
{
    Load("[" + StripWithUnit(1, 0, 0, 10000, 0, 1000, "C30") + "," +
         StripWithUnit(10, 5000, 0, 5000, 5000, 1000, "C30") +
         R"(, {"id": 20, "type": 0, "props": {"Thickness": 240, "AxisOffset": 120, "BottomElev": -1200,
              "TopElev": 3000, "InnerOuterFlag": 1}, "shape": {"kind": "line", "start": [0, 0], "end": [10000, 0]}}])");
    const auto through = RefCast<IQTKStripFDCalcEDO>(GetCalcEDO(Record(1), true));
    const auto stem = RefCast<IQTKStripFDCalcEDO>(GetCalcEDO(Record(10), true));
    auto* throughInfo = dynamic_cast<IQTKLineEdoInfo*>(through.get());
    ASSERT_TRUE(through && stem && throughInfo);
    EXPECT_NEAR(stem->GetMidLine()->Length(), 5000, 1e-6);

    std::atomic<bool> typeSet{false}, restored{false}, readBeforeRestore{false};
    double width = 0.0, stemLength = 0.0, setWidth = 0.0, setLength = 0.0;
    std::thread rule([&] {
        TQTKSessionSwitchLock lock;
        GStripFDCalclineType = 1;
        stem->RefreshCalcLine();
        setWidth = throughInfo->GetWidth();
        setLength = stem->GetMidLine()->Length();
        typeSet = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        GStripFDCalclineType = 0;
        stem->RefreshCalcLine();
        restored = true;
    });
    while (!typeSet)
        std::this_thread::yield();
    std::thread reader([&] {
        width = throughInfo->GetWidth();
        stemLength = stem->GetMidLine()->Length();
        readBeforeRestore = !restored;
    });
    reader.join();
    rule.join();
    EXPECT_NEAR(setWidth, 240, 1e-6);
    EXPECT_NEAR(setLength, 4880, 1e-6);
    EXPECT_FALSE(readBeforeRestore);
    EXPECT_NEAR(width, 1000, 1e-6);
    EXPECT_NEAR(stemLength, 5000, 1e-6);
}

// A unit without its foundation, or an element of another kind, fails the
// rule with a message naming the element.
TEST_F(TStripFDUnitTest, AnElementOfAnotherKindFailsNamingIt)
{
    Load(R"([{"id": 5, "type": 81, "props": {"Type": 0}, "shape": {"kind": "line", "start": [0, 0],
              "end": [6000, 0], "width": 600, "bottom": 0, "top": 300}},
             {"id": 6, "type": 25, "props": {}, "shape": {"kind": "point", "insertPt": [0, 0], "size": [400, 400],
              "bottom": 0, "top": 3000}}])");
    for (int id : {5, 6}) {
        try {
            Run("TQTKStripFDUnitLengthByMiddleLine", id);
            ADD_FAILURE() << id;
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find("element " + std::to_string(id)), std::string::npos)
                << error.what();
        }
    }
}

const char* const CStripFDUnitRuleNames[] = {
    "TQTKStripFDUnitSectionArea",         "TQTKStripFDUnitLengthByCalcline",   "TQTKStripFDUnitLengthByStripFDAxis",
    "TQTKStripFDUnitLengthByMiddleLine",  "TQTKStripFDUnitLengthByWall",       "TQTKStripFDUnitLengthByWallDot97",
    "TQTKStripFDUnitLengthByShanghai93",  "TQTKStripFDUnitDeductByFact",       "TQTKStripFDUnitDeductTrenchByFact",
    "TQTKStripFDUnitDeductStripFDByFact", "TQTKStripFDUnitDeductTieColumn",    "TQTKStripFDUnitDeductToMin",
    "TQTKStripFDUnitDeductStripFDToMin",  "TQTKStripFDUnitDeductStripFDToMax", "TQTKStripFDUnitDeductStripFDToAve",
    "TQTKStripFDUnitDeductStripFDByWall", "TQTKStripFDUnitDeductHoleByArea",   "TQTKStripFDUnitDeductHoleByFact",
    "TQTKStripFDUnitDeductHoleByDot3M2",  "TQTKStripFDBrickMoldOriginalVol",   "TQTKStripFDBrickMoldVolDeductByFact",
};

TEST(StripFDUnitRuleRegistration, EveryNameAnswersWithItsOwnClass)
{
    for (const char* name : CStripFDUnitRuleNames) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
