// What the trench table cannot say: the deductions a shell's build shows as
// original quantity in detail mode, the bottom board's answer 1 (the other
// trench's hollow alone) on a small test unit, side walls at the junction
// kinds where the other trench gives way, the free-head flag, and every rule
// name of the two units answering with its own class.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKTrenchCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "tests/Calculator/CalcFrame/FakeCalcEDOs.h"
#include "tests/Calculator/Geometry/GeometryTestModel.h"
#include "tests/Support/RegistryChecks.h"

namespace {

const std::filesystem::path CHere = std::filesystem::path(QTK_SOURCE_ROOT) / "tests/Calculator/Strategies/FDStrategies";

double Calc(const char* rule, IRDXRecord* subject, IRDXRecord* object = nullptr)
{
    const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule));
    return strategy->Calculate(RecordRef(subject), RecordRef(object), GBusiness(), GCalculatorSetting());
}

// A 600 x 600 ring trench from (X0, Y0) to (X1, Y1) and its units Id + 1 ..
// Id + 4: bottom board, left and right side walls 100 x 400, cover board.
std::string Ring(int id, double x0, double y0, double x1, double y1)
{
    std::string s = R"({"id": )" + std::to_string(id) +
                    R"(, "type": 80, "props": {"Width": 600, "AxisOffset": 300, "Height": 600, "StartPtBottomElev": 0},
        "shape": {"kind": "line", "start": [)" +
                    std::to_string(x0) + ", " + std::to_string(y0) + R"(], "end": [)" + std::to_string(x1) + ", " +
                    std::to_string(y1) + R"(], "width": 600, "axisOffset": 300, "bottom": 0, "top": 600}})";
    const struct {
        int type;
        double l, r, b, t;
    } units[] = {{0, -300, 300, 0, 100}, {1, -300, -200, 100, 500}, {1, 200, 300, 100, 500}, {2, -300, 300, 500, 600}};
    int unitId = id;
    for (const auto& u : units)
        s += R"(, {"id": )" + std::to_string(++unitId) + R"(, "type": 84, "parent": )" + std::to_string(id) +
             R"(, "props": {"EDOPID": )" + std::to_string(id) + R"(, "Type": )" + std::to_string(u.type) +
             R"(, "Offset": )" + std::to_string((u.l + u.r) / 2) + R"(, "BottomElev": )" + std::to_string(u.b) +
             R"(, "SectionWidth": )" + std::to_string(u.r - u.l) + R"(}, "shape": {"kind": "line", "start": [)" +
             std::to_string(x0) + ", " + std::to_string(y0) + R"(], "end": [)" + std::to_string(x1) + ", " +
             std::to_string(y1) + R"(], "width": )" + std::to_string(u.r - u.l) + R"(, "axisOffset": )" +
             std::to_string(-u.l) + R"(, "bottom": )" + std::to_string(u.b) + R"(, "top": )" + std::to_string(u.t) +
             R"(, "section": [[)" + std::to_string(u.l) + ", 0], [" + std::to_string(u.r) + ", 0], [" +
             std::to_string(u.r) + ", " + std::to_string(u.t - u.b) + "], [" + std::to_string(u.l) + ", " +
             std::to_string(u.t - u.b) + "]]}}";
    return s;
}

class TTrenchRuleTest : public ::testing::Test {
protected:
    void Open(const char* file, bool detailMode = false)
    {
        building_ = TTestBuilding::FromFile(CHere / file);
        building_->Activate(detailMode);
    }
    void TearDown() override
    {
        SetDeductDetailContainer(nullptr);
        for (IQTKElementDrawObj* drawObj : attached_)
            drawObj->SetCalcEDO(nullptr);
        building_.reset();
    }
    IRDXRecord* Record(int id) const { return building_->Record(id); }

    std::unique_ptr<TTestBuilding> building_;
    std::vector<IQTKElementDrawObj*> attached_;
};

struct TSeenDetail {
    int record;
    bool original;
};

std::vector<TSeenDetail> Details(const TQTKDeductDetailContainer& container, int from)
{
    std::vector<TSeenDetail> seen;
    for (int i = from; i < container.GetCount(); ++i) {
        const TQTKDeductDetail* detail = container.GetItems(i);
        seen.push_back({detail->GetRecord() ? detail->GetRecord()->GetID() : 0, detail->GetIsOriginalQty()});
    }
    return seen;
}

// With the free ends billed on their own, the cover board's formwork build
// takes the two end walls off (booked under the trench 1) and the side walls
// 3 and 4 under it; in detail mode those deductions are shown as part of the
// original quantity, and a detail already in the container is left alone.
// The plastering build takes the end walls off the bottom board the same way
// but shows them as deductions.
TEST_F(TTrenchRuleTest, ShellBuildsShowTheirTakeOutsAsOriginalOnlyForFormwork)
{
    Open("trench-free-heads.json", true);
    TQTKDetailModeScope detailMode(true);
    TQTKDeductDetailContainer container;
    container.Add(std::make_unique<TQTKDeductDetail>(RecordRef(Record(2)), "", "", "1"));
    SetDeductDetailContainer(&container);
    EXPECT_NEAR(Calc("TQTKTrenchUnitOriginalFormboardArea", Record(5)), 1840000, 1);
    std::vector<TSeenDetail> formwork = Details(container, 1);
    EXPECT_FALSE(container.GetItems(0)->GetIsOriginalQty());
    int heads = 0, walls = 0;
    for (const TSeenDetail& d : formwork) {
        EXPECT_TRUE(d.original) << d.record;
        heads += d.record == 1;
        walls += d.record == 3 || d.record == 4;
    }
    EXPECT_EQ(heads, 2);
    EXPECT_EQ(walls, 2);

    const int from = container.GetCount();
    EXPECT_NEAR(Calc("TQTKTrenchOriginalPlasteringArea", Record(2)), 1120000, 1);
    heads = 0;
    for (const TSeenDetail& d : Details(container, from))
        if (d.record == 1) {
            ++heads;
            EXPECT_FALSE(d.original);
        }
    EXPECT_EQ(heads, 2);
}

// A bottom board that answers the other trench with code 1 loses only that
// trench's hollow; with 2 or more also the other trench's unit; with 0
// nothing. The test unit 100 (of trench 1) is a box x 1100..1400, y
// -1000..-900, z 0..600 standing in trench 10 (hollow x 1300..1700, left
// side wall 12 at x 1200..1300, both z 100..500): 100 x 100 x 400 of each.
TEST_F(TTrenchRuleTest, BottomBoardByItsAnswerToTheOtherTrench)
{
    const std::string alone = R"({"id": 100, "type": 84, "props": {"Type": 0, "BottomElev": 0, "SectionWidth": 300},
        "shape": {"kind": "line", "start": [20000, 20000], "end": [21000, 20000], "width": 300, "bottom": 0, "top": 600}})";
    const struct {
        int code;
        double volume;
    } cases[] = {{0, 0}, {1, 4e6}, {2, 8e6}, {3, 8e6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        building_ = TTestBuilding::FromElements("[" + Ring(1, 0, 0, 3000, 0) + "," + Ring(10, 1500, -2000, 1500, 2000) +
                                                "," + alone + "]");
        building_->Activate();
        IQTKElementDrawObj* drawObj = building_->DrawObj(100);
        Ref<TFakeTrenchUnitEDO> unit(new TFakeTrenchUnitEDO(drawObj));
        unit->trench = RecordRef(Record(1));
        unit->freeHeadOf = static_cast<std::uint8_t>(c.code);
        unit->solid = *Box(1100, -1000, 0, 1400, -900, 600);
        unit->SetPrepareState(CQTKEdoPrepared);
        drawObj->SetCalcEDO(static_cast<IQTKCalculatorEDO*>(unit.get()));
        attached_.push_back(drawObj);
        EXPECT_NEAR(Calc("TQTKTrenchUnitDeductTrenchVolByFact", Record(100), Record(12)), c.volume, 1);
        drawObj->SetCalcEDO(nullptr);
        attached_.clear();
    }
}

// Side wall against side wall where the other trench gives way (junction
// kinds 7 and 10 of the subject's trench against the other's): the faces
// stay, only the other trench's hollow comes off; where the subject's trench
// gives way (8) the other side wall comes off too. Hand values:
// - 10: the 800 trench 40's left wall (faces x 1100 and 1200) loses the 600
//   trench 30's hollow beside its own (x 0..1200, y 9800..10200, z 100..500)
//   on both faces: 2 x 400 x 400;
// - 8: the 600 trench's left wall (faces y 9700 and 9800) loses the other
//   left wall where it passes through its outer face (100 x 400) and the
//   other hollow on both faces (2 x 600 x 400);
// - 7: the through trench's left wall (faces y 200 and 300) loses the stem's
//   hollow (x 2800..3200) on both faces: 2 x 400 x 400; the stem's side wall
//   standing against its outer face would take 100 x 400 more.
TEST_F(TTrenchRuleTest, SideWallsWhereTheOtherTrenchGivesWay)
{
    struct Case {
        const char* name;
        int subjectTrench, objectTrench, subject, object, code;
        double area;
    };
    const Case crossing[] = {
        {"the wider trench (10)", 40, 30, 42, 32, 10, 2 * 400.0 * 400},
        {"the narrower trench (8)", 30, 40, 32, 42, 8, 100.0 * 400 + 2 * 600.0 * 400},
    };
    for (const Case& c : crossing) {
        SCOPED_TRACE(c.name);
        Open("trench.json");
        auto* a = dynamic_cast<IQTKLineEdoInfo*>(GetCalcEDO(Record(c.subjectTrench), true).get());
        auto* b = dynamic_cast<IQTKLineEdoInfo*>(GetCalcEDO(Record(c.objectTrench), true).get());
        ASSERT_TRUE(a && b);
        EXPECT_EQ(IntersectLineEdoShapes(a, b), c.code);
        Calc("TQTKTrenchUnitOriginalFormboardArea", Record(c.subject));
        EXPECT_NEAR(Calc("TQTKTrenchUnitDeductTrenchFormboardAreaByFact", Record(c.subject), Record(c.object)), c.area,
                    1);
    }
    // A T: trench 1 through from (0, 0) to (6000, 0), the stem 10 from (3000, 0) up.
    building_ = TTestBuilding::FromElements("[" + Ring(1, 0, 0, 6000, 0) + "," + Ring(10, 3000, 0, 3000, 3000) + "]");
    building_->Activate();
    auto* through = dynamic_cast<IQTKLineEdoInfo*>(GetCalcEDO(Record(1), true).get());
    auto* stem = dynamic_cast<IQTKLineEdoInfo*>(GetCalcEDO(Record(10), true).get());
    ASSERT_TRUE(through && stem);
    EXPECT_EQ(IntersectLineEdoShapes(through, stem), 7);
    Calc("TQTKTrenchUnitOriginalFormboardArea", Record(3));
    EXPECT_NEAR(Calc("TQTKTrenchUnitDeductTrenchFormboardAreaByFact", Record(3), Record(12)), 2 * 400.0 * 400, 1);
}

// Each side wall adds the end wall at its own end: the left wall the start's,
// the right wall the end's, 400 x 400 x 100 each; the trench then knows its
// free heads were added.
TEST_F(TTrenchRuleTest, FreeHeadsAreAddedOncePerEnd)
{
    Open("trench.json");
    const Ref<IQTKTrenchCalcEDO> trench = RefCast<IQTKTrenchCalcEDO>(GetCalcEDO(Record(1), true));
    ASSERT_TRUE(trench);
    EXPECT_FALSE(trench->IsFreeHeadAdded());
    double total = 0;
    for (const int wall : {3, 4}) {
        total += Calc("TQTKTrenchSideWallDeductTrenchVolAddFreeHead", Record(wall));
        const auto unit = RefCast<IQTKTrenchUnitCalcEDO>(GetCalcEDO(Record(wall), true));
        EXPECT_NEAR(unit->GetVolumeCalc()->GetVolume(), 100.0 * 400 * 3000 + 400.0 * 400 * 100, 1) << wall;
    }
    EXPECT_TRUE(trench->IsFreeHeadAdded());
    EXPECT_NEAR(total, 2 * 400.0 * 400 * 100, 1);
}

const char* const CTrenchRuleNames[] = {
    "TQTKTrenchLen",
    "TQTKTrenchUnitSectionArea",
    "TQTKTrenchUnitOriginalLen",
    "TQTKTrenchUnitDeductVolByFact",
    "TQTKTrenchUnitDeductStripFDVolByFact",
    "TQTKTrenchUnitDeductParallelVolByFact",
    "TQTKTrenchUnitDeductWallVolByFact",
    "TQTKTrenchUnitDeductUnparallelWallVolByFact",
    "TQTKTrenchUnitDeductTrenchVolByFact",
    "TQTKTrenchSideWallDeductTrenchVolAddFreeHead",
    "TQTKTrenchUnitOriginalFormboardArea",
    "TQTKTrenchUnitDeductFormboardAreaByFact",
    "TQTKTrenchUnitDeductStripFDFormboardAreaByFact",
    "TQTKTrenchUnitDeductWallFormboardAreaByFact",
    "TQTKTrenchUnitDeductUnparallelWallFormboardAreaByFact",
    "TQTKTrenchSideWallDeductFormboardAreaAddFreeHead",
    "TQTKTrenchUnitDeductTrenchFormboardAreaByFact",
    "TQTKTrenchUnitDeductFormboardAreaByParallel",
    "TQTKTrenchOriginalPlasteringArea",
    "TQTKTrenchDeductPlasteringAreaByFact",
    "TQTKTrenchDeductStripFDPlasteringAreaByFact",
    "TQTKTrenchDeductWallPlasteringAreaByFact",
    "TQTKTrenchDeductUnparallelWallPlasteringAreaByFact",
    "TQTKTrenchDeductPlasteringAreaAddFreeHead",
    "TQTKTrenchDeductTrenchPlasteringAreaByFact",
    "TQTKTrenchDeductPlasteringAreaByParallel",
};

TEST(TrenchRuleRegistration, EveryNameAnswersWithItsOwnClass)
{
    for (const char* name : CTrenchRuleNames) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
