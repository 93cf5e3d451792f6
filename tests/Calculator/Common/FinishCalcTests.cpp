// The finish shell containers: out-wall face items and lists, the finish calc
// of wall-attached finishes, the up-turn strips of floor waterproofing and the
// hole thresholds of wall-attached finishes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Calculator/Common/QTKFinishCalc.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "tests/Support/TestBuilding.h"

namespace {

// Absolute, in mm²; the areas compared run up to 4.5e6.
constexpr double CTol = 1e-6;
// Faces of a box: -y, +x, +y, -x, top, bottom.
constexpr int CFront = 0;
constexpr int CTop = 4;

// The first three numbers are the low corner, the last three the high one.
std::unique_ptr<TVRMPolyhedron3d> Box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return TVRMPolyhedron3d::CreateBox(TVRMBox3d({x0, y0, z0}, {x1, y1, z1}));
}

// A shell calculator on one face of a 1000 x 1000 x 1000 box at the origin (1,000,000 mm²).
std::unique_ptr<TQTKShellCalc3d> FaceCalc(int face, RecordRef record = nullptr)
{
    // The box is gone when this returns, while the shell lives on in the calculator, so the shell
    // must not refer back to it.
    const auto box = Box(0, 0, 0, 1000, 1000, 1000);
    return std::make_unique<TQTKShellCalc3d>(std::make_unique<TVRMPolyhedronShell3d>(*box, face), std::move(record),
                                             1.0);
}

// A column (1), a beam (2), a hung ceiling (3, type 35), a wall along x (4)
// with a door (5), a wall along y (6) with a door (7), and a wall 20 mm off
// x over its 6000 (8) with a door (9).
class TFinishCalcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests build their shells and solids with Box near the origin, not from these shapes.
        // An element serves as the owner of a face or of a solid, so its id, type and, for a door,
        // its parent wall are what count. Wall 8 rises 20 over 6000, a slope of 0.0033.
        building_ = TTestBuilding::FromElements(R"([
          {"id": 1, "type": 25, "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": 0, "TopElev": 3000},
           "shape": {"kind": "point", "insertPt": [20000, 0]}},
          {"id": 2, "type": 15, "props": {"SectionWidth": 250, "SectionHeight": 500},
           "shape": {"kind": "line", "start": [20000, 2000], "end": [26000, 2000], "bottom": 2500, "top": 3000}},
          {"id": 3, "type": 35, "props": {"TopElev": 2800},
           "shape": {"kind": "face", "outline": [[30000, 0], [31000, 0], [31000, 1000], [30000, 1000]]}},
          {"id": 4, "type": 0, "props": {"Thickness": 240, "BottomElev": 0, "TopElev": 3000},
           "shape": {"kind": "line", "start": [0, -5000], "end": [6000, -5000]}},
          {"id": 5, "type": 4, "parent": 4, "props": {"OpeningWidth": 1000, "OpeningHeight": 2100},
           "shape": {"kind": "opening", "at": 3000}},
          {"id": 6, "type": 0, "props": {"Thickness": 240, "BottomElev": 0, "TopElev": 3000},
           "shape": {"kind": "line", "start": [-5000, 0], "end": [-5000, 6000]}},
          {"id": 7, "type": 4, "parent": 6, "props": {"OpeningWidth": 1000, "OpeningHeight": 2100},
           "shape": {"kind": "opening", "at": 3000}},
          {"id": 8, "type": 0, "props": {"Thickness": 240, "BottomElev": 0, "TopElev": 3000},
           "shape": {"kind": "line", "start": [0, -9000], "end": [6000, -8980]}},
          {"id": 9, "type": 4, "parent": 8, "props": {"OpeningWidth": 1000, "OpeningHeight": 2100},
           "shape": {"kind": "opening", "at": 3000}}])");
        building_->Activate();
    }
    // AddShell takes a RecordRef; Subtract and FindByRecord take the plain pointer from
    // building_->Record.
    RecordRef Rec(int id) const { return RecordRef(building_->Record(id)); }

    std::unique_ptr<TTestBuilding> building_;
};

// The owner's solid and another element's solid are the same box here, so only the record passed
// with it can change the result. The refused call comes first, to show that the face is still
// whole for the second.
TEST_F(TFinishCalcTest, AnElementNeverTakesItsOwnFace)
{
    TQTKOutWallFaceCalc list;
    TQTKOutWallFaceCalcItem& item = list.AddShell(FaceCalc(CFront), Rec(1), false);
    // Overshoots the face by 100 at the left, below, above and in front, and reaches 500 behind
    // it. The face plane y = 0 therefore runs through the solid and no flush contact plays a part.
    // What it covers is x 0..500 over the full height of 1000.
    const auto solid = Box(-100, -100, -100, 500, 500, 1100);
    EXPECT_EQ(item.Subtract(*solid, building_->Record(1), 3, true), 0.0);
    EXPECT_NEAR(item.GetArea(), 1e6, CTol);
    // Another element takes what its solid covers.
    EXPECT_NEAR(list.Subtract(*solid, building_->Record(2), 3, true), 500.0 * 1000, CTol);
    EXPECT_NEAR(list.GetArea(), 500.0 * 1000, CTol);
    EXPECT_EQ(list.FindByRecord(building_->Record(1)), &item);
    // Element 2 took area from the list but owns no item in it.
    EXPECT_EQ(list.FindByRecord(building_->Record(2)), nullptr);
}

// Builds three items of 1e6, cuts one to half, and reads the 2.5e6 left through the type filters,
// with flagged and unflagged items summed apart. Two faces of type 35 then raise the plain total
// alone.
TEST_F(TFinishCalcTest, AreasByTypeSplitByOptionFlag)
{
    TQTKOutWallFaceCalc list;
    list.AddShell(FaceCalc(CFront), Rec(1), false);  // column, 1 m²
    list.AddShell(FaceCalc(CTop), Rec(2), true);     // beam, flagged, 1 m²
    TQTKOutWallFaceCalcItem& beam = list.AddShell(FaceCalc(CFront), Rec(2), false);
    const auto half = Box(-100, -100, -100, 500, 500, 1100);
    // The solid is passed as the wall's: passed as the beam's own (2) it would take nothing, and
    // the 0.5e6 expected below would be 1e6.
    beam.Subtract(*half, building_->Record(4), 3, true);  // 0.5 m² left
    const IRDXRecord* subject = building_->Record(4);
    // 1.5e6 unflagged (column 1e6, cut beam face 0.5e6) plus 1e6 flagged makes the 2.5e6 of the
    // whole list.
    EXPECT_NEAR(list.GetAreaByTypes(CQTKAllElementTypes32, subject) +
                    list.GetFlaggedAreaByTypes(CQTKAllElementTypes32, subject),
                list.GetArea(), CTol);
    struct TCase {
        const char* name;
        TQTKElementTypeSet32 set;
        double unflagged, flagged;
    };
    // The beam has one face in either column: the cut one unflagged, the top one flagged. With 32
    // and 40 dropped, the last row keeps only type 15 and so repeats the beams row.
    const TCase cases[] = {
        {"all", CQTKAllElementTypes32, 1.5e6, 1e6},
        {"columns", MakeElementTypeSet32({25}), 1e6, 0},
        {"beams", MakeElementTypeSet32({15}), 0.5e6, 1e6},
        {"walls", MakeElementTypeSet32({0}), 0, 0},
        {"ids over 31 are dropped", MakeElementTypeSet32({15, 32, 40}), 0.5e6, 1e6},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(list.GetAreaByTypes(c.set, subject), c.unflagged, CTol);
        // Takes no subject record, yet must agree with the unflagged sum above.
        EXPECT_NEAR(list.GetAreaByTypesNoExpr(c.set), c.unflagged, CTol);
        EXPECT_NEAR(list.GetFlaggedAreaByTypes(c.set, subject), c.flagged, CTol);
    }
    // A face of an element of type 35 counts in the list's area but in no type set.
    list.AddShell(FaceCalc(CFront), Rec(3), false);
    // One type 35 face with the flag and one without, so that both sums are shown to pass it over.
    // The list's own area goes from 2.5e6 to 4.5e6.
    list.AddShell(FaceCalc(CFront), Rec(3), true);
    EXPECT_NEAR(list.GetArea(), 4.5e6, CTol);
    EXPECT_NEAR(list.GetAreaByTypes(CQTKAllElementTypes32, subject), 1.5e6, CTol);
    EXPECT_NEAR(list.GetFlaggedAreaByTypes(CQTKAllElementTypes32, subject), 1e6, CTol);
    // Removing an item frees it; an item of another list is left alone.
    TQTKOutWallFaceCalc other;
    // Has the same record as the first item of the other list. Remove must go by the item itself:
    // going by record it would drop the column's face and leave 4 items, not 5.
    TQTKOutWallFaceCalcItem& foreign = other.AddShell(FaceCalc(CFront), Rec(1), false);
    list.Remove(&foreign);
    EXPECT_EQ(list.GetCount(), 5);
    list.Remove(&list.GetItem(0));
    EXPECT_EQ(list.GetCount(), 4);
    list.Clear();
    EXPECT_EQ(list.GetArea(), 0.0);
}

// A box's top face lies flush on the box: kind set 3 takes it, kind set 1 does not.
TEST_F(TFinishCalcTest, FinishCalcListsAlwaysUseTheFirstKindOnly)
{
    // Its top at z = 1000 coincides with the CTop face of FaceCalc.
    const auto solid = Box(0, 0, 0, 1000, 1000, 1000);
    TQTkFinishCalc alone;
    // Neither list is set here; the main shell alone must do.
    alone.mainShell = FaceCalc(CTop);
    EXPECT_NEAR(alone.SubtractFromFinishShells(*solid, building_->Record(1), 3, true), 1e6, CTol);

    TQTkFinishCalc withLists;
    withLists.mainShell = FaceCalc(CTop);
    withLists.firstList = std::make_unique<TQTKOutWallFaceCalc>();
    // Owned by element 2 while the solid is passed as element 1's, so the rule about an element's
    // own face cannot be what spares the lists.
    withLists.firstList->AddShell(FaceCalc(CTop), Rec(2), false);
    withLists.thirdList = std::make_unique<TQTKOutWallFaceCalc>();
    withLists.thirdList->AddShell(FaceCalc(CTop), Rec(2), false);
    // The main shell gives its 1e6 under kind set 3. Had the lists followed that set too, the sum
    // would be 3e6.
    EXPECT_NEAR(withLists.SubtractFromFinishShells(*solid, building_->Record(1), 3, true), 1e6, CTol);
    EXPECT_NEAR(withLists.firstList->GetArea() + withLists.thirdList->GetArea(), 2e6, CTol);
    // A solid through the list faces takes them with either kind set.
    const auto through = Box(0, 0, 500, 1000, 1000, 1500);
    // The list faces at z = 1000 now lie inside the solid (z 500..1500). The main shell was used
    // up by the call before, so the 2e6 returned is the two lists' share, which shows that the
    // result counts them.
    EXPECT_NEAR(withLists.SubtractFromFinishShells(*through, building_->Record(1), 1, true), 2e6, CTol);
}

// A clone carries over the record and the option flag, but not the face dimensions, the
// same-height flag or the record held by the shell calculator. The source has all of these set, so
// a default on the clone means it was left behind.
TEST_F(TFinishCalcTest, CloneIsIndependentOfItsSource)
{
    TQTKOutWallFaceCalc list;
    TQTKOutWallFaceCalcItem& source = list.AddShell(FaceCalc(CFront, Rec(1)), Rec(1), true);
    source.AddFaceDim(1000, 1000);
    source.SetSameHeight(true);
    TQTKOutWallFaceCalc copies;
    copies.AddClones(list);
    // An ASSERT, because GetItem(0) below needs an item to be there.
    ASSERT_EQ(copies.GetCount(), 1);
    TQTKOutWallFaceCalcItem& clone = copies.GetItem(0);
    EXPECT_EQ(clone.GetRecord().get(), building_->Record(1));
    EXPECT_TRUE(clone.GetOptionFlag());
    EXPECT_TRUE(clone.GetFaceDims().empty());
    EXPECT_FALSE(clone.GetSameHeight());
    EXPECT_EQ(clone.GetShellCalc()->GetRecord(), nullptr);
    EXPECT_EQ(clone.GetShellCalc()->GetFactor(), 1.0);
    const auto solid = Box(-100, -100, -100, 500, 500, 1100);
    EXPECT_NEAR(clone.Subtract(*solid, building_->Record(2), 3, true), 5e5, CTol);
    EXPECT_NEAR(source.GetArea(), 1e6, CTol);
    // The clone lost x 0..500; the source now loses x 500..1000. If the two shared one shell, the
    // first cut would show in the source's area above and this one in the clone's area below.
    EXPECT_NEAR(source.Subtract(*Box(500, -100, -100, 1100, 500, 1100), building_->Record(2), 3, true), 5e5, CTol);
    EXPECT_NEAR(clone.GetArea(), 5e5, CTol);
}

// An up-turn strip along y = 0 loses an opening only when the opening's wall
// runs along it (within 0.005); any other element always.
TEST_F(TFinishCalcTest, UpturnStripLosesOnlyOpeningsAlongItsEdge)
{
    const auto solid = Box(-100, -100, -100, 500, 500, 1100);
    struct TCase {
        const char* name;
        int record;
        double removed;
    };
    // Solid and strip are the same in all rows; only the record differs. A door is judged by its
    // parent wall: wall 4 runs along x like the strip, wall 6 along y, and wall 8 is off by 20 /
    // 6000 = 0.0033, under the 0.005 allowed.
    const TCase cases[] = {
        {"door in a wall along the edge", 5, 5e5},
        {"door in a wall across the edge", 7, 0},
        {"door in a wall 0.0033 off the edge", 9, 5e5},
        {"column", 1, 5e5},
        {"beam", 2, 5e5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new strip for each row, since Subtract uses up the shell. The shell is 1000 high and
        // is not trimmed to the strip's 300: 500 x 1000 = 5e5 is removed, and GetHeight still
        // gives the number from the constructor.
        TQTKVerticalWaterProofCalc strip(TVRMCustomLine2d({0, 0}, {1000, 0}), 300);
        strip.SetShell(FaceCalc(CFront));
        EXPECT_NEAR(strip.Subtract(*solid, building_->Record(c.record), 3, true, true), c.removed, CTol);
        EXPECT_EQ(strip.GetHeight(), 300);
    }
    // No SetShell: subtracting must fail loudly, not return 0.
    TQTKVerticalWaterProofCalc bare(TVRMCustomLine2d({0, 0}, {1000, 0}), 300);
    EXPECT_THROW(bare.Subtract(*solid, building_->Record(1), 3, true, true), EQTKAssertionFailed);
}

// Covers the state before anything is set: limits at plus infinity, lists that appear on first use
// or stay null until set, and calculators that refuse to subtract without a shell.
TEST(FinishCalcContainers, FreshLimitsAndLazyLists)
{
    const TQTKWallAttachCalcEdoLimits limits;
    // Pointers to members, so that one loop can check the fields by name.
    const double TQTKWallAttachCalcEdoLimits::*const fields[] = {
        &TQTKWallAttachCalcEdoLimits::BlockDoor,
        &TQTKWallAttachCalcEdoLimits::BlockDoorWin,
        &TQTKWallAttachCalcEdoLimits::BlockOpening,
        &TQTKWallAttachCalcEdoLimits::BlockWindow,
        &TQTKWallAttachCalcEdoLimits::MaterialBlockDoor,
        &TQTKWallAttachCalcEdoLimits::MaterialBlockDoorWin,
        &TQTKWallAttachCalcEdoLimits::MaterialBlockOpening,
        &TQTKWallAttachCalcEdoLimits::MaterialBlockWindow,
        &TQTKWallAttachCalcEdoLimits::MaterialPlasteringDoor,
        &TQTKWallAttachCalcEdoLimits::MaterialPlasteringDoorWin,
        &TQTKWallAttachCalcEdoLimits::MaterialPlasteringOpening,
        &TQTKWallAttachCalcEdoLimits::MaterialPlasteringWindow,
        &TQTKWallAttachCalcEdoLimits::PlasteringDoor,
        &TQTKWallAttachCalcEdoLimits::PlasteringDoorWin,
        &TQTKWallAttachCalcEdoLimits::PlasteringOpening,
        &TQTKWallAttachCalcEdoLimits::PlasteringWindow,
        &TQTKWallAttachCalcEdoLimits::MaterialPlasteringRibbonWin,
        &TQTKWallAttachCalcEdoLimits::MaterialBlockRibbonWin,
        &TQTKWallAttachCalcEdoLimits::MaterialPlasteringRibbonOpening,
        &TQTKWallAttachCalcEdoLimits::MaterialBlockRibbonOpening,
        &TQTKWallAttachCalcEdoLimits::PlasteringRibbonWin,
        &TQTKWallAttachCalcEdoLimits::BlockRibbonWin,
        &TQTKWallAttachCalcEdoLimits::PlasteringRibbonOpening,
        &TQTKWallAttachCalcEdoLimits::BlockRibbonOpening,
    };
    // Breaks the build when a double is added to or dropped from the struct, as a reminder to
    // change the table above; the 24 is kept in step by hand.
    static_assert(sizeof(TQTKWallAttachCalcEdoLimits) == 24 * sizeof(double));
    // isinf also holds for minus infinity, hence the test of the sign.
    for (auto field : fields)
        EXPECT_TRUE(std::isinf(limits.*field) && limits.*field > 0);

    // Lists made on first use; a setter frees the list it replaces (the
    // sanitizer build checks the items go with it).
    TQTKFinishCalcContr contr;
    // Two calls must give one and the same list, not a new one each time.
    EXPECT_EQ(contr.GetLintelFaceCalc(), contr.GetLintelFaceCalc());
    // Unlike the lintel list, this one is not made by reading it.
    EXPECT_EQ(contr.GetBeamFaceCalcA(), nullptr);
    auto first = std::make_unique<TQTKOutWallFaceCalc>();
    first->AddShell(FaceCalc(CFront), nullptr, false);
    contr.SetBeamFaceCalcA(std::move(first));
    auto second = std::make_unique<TQTKOutWallFaceCalc>();
    // Taken before the move, which leaves second empty.
    TQTKOutWallFaceCalc* kept = second.get();
    contr.SetBeamFaceCalcA(std::move(second));
    EXPECT_EQ(contr.GetBeamFaceCalcA(), kept);

    TQTKHorizonFinishCalc horizon;
    // Asked before GetPartitionWallShells, which gives an empty list and not null.
    EXPECT_FALSE(horizon.HasPartitionWallShells());
    EXPECT_EQ(horizon.GetPartitionWallShells()->GetCount(), 0);
    EXPECT_THROW(horizon.SubtractFromFinishShell(*Box(0, 0, 0, 1, 1, 1), nullptr, 3), EQTKAssertionFailed);
    horizon.SetShell(FaceCalc(CTop));
    // Replaces the top face just set. The solid below ends at z = 500 and cannot reach a face at z
    // = 1000, so the 1000 x 500 = 5e5 it takes can only come from the front face.
    horizon.SetShell(FaceCalc(CFront));
    // The null record stands for no element and does not stop the subtraction.
    EXPECT_NEAR(horizon.SubtractFromFinishShell(*Box(0, -100, 0, 1000, 100, 500), nullptr, 3), 5e5, CTol);
    TQTKHorizonWaterProofCalc waterProof;
    EXPECT_THROW(waterProof.Subtract(*Box(0, 0, 0, 1, 1, 1), nullptr, 3), EQTKAssertionFailed);
    EXPECT_TRUE(waterProof.GetUpturns().empty());
}

}  // namespace
