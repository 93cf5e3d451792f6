// The base of elements lying on a wall or column face: side and direction,
// the face line and whether the element's ends stop at free host ends, the
// band lines, plan polygons and cached solids.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKAttachWallFaceEntBaseCalcEDO.h"
#include "Calculator/Common/QTKAttachWallFaceCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/QTKCommon/QTKCalculationScope.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Support/TestBuilding.h"

namespace {

// A wall-face finish as the finish family will make it: joining wall-face finishes.
class TTestFinishEDO final : public TQTKAttachWallFaceEntBaseCalcEDO {
public:
    using TQTKAttachWallFaceEntBaseCalcEDO::TQTKAttachWallFaceEntBaseCalcEDO;

protected:
    // 36 is the type number the free function Finish writes into its elements, so the set names
    // finishes and leaves out walls, which Wall writes as type 0.
    TQTKElementTypeSet GetConnectElementTypes() override { return MakeElementTypeSet({36}); }
};

std::string Num(double v)
{
    // std::to_string writes a double in fixed notation with six decimals, so 240 becomes
    // 240.000000, a valid JSON number without an exponent.
    return std::to_string(v);
}

// A wall along (x0,0)-(x1,0), centred, 0 to 3000 high.
std::string Wall(int id, double x0, double x1, double thickness)
{
    // The axis lies on y = 0, so a 240 thick wall has its faces at y = 120 and y = -120; the tests
    // draw their finishes on these lines.
    return R"({"id": )" + std::to_string(id) + R"(, "type": 0, "floor": 1, "props": {"Thickness": )" + Num(thickness) +
           R"(, "Material": "砖"}, "shape": {"kind": "line", "start": [)" + Num(x0) + R"(, 0], "end": [)" + Num(x1) +
           R"(, 0], "bottom": 0, "top": 3000}})";
}

// A wall-face finish on Parent along (x0,y)-(x1,y).
std::string Finish(int id, int parent, double x0, double x1, double y, double thickness)
{
    // A thickness of 0 still goes into the props as 0, but the shape then gets a width of 1, so
    // the drawn shape never has zero width. The parent id must belong to an element of the same
    // model text.
    return R"({"id": )" + std::to_string(id) + R"(, "type": 36, "floor": 1, "parent": )" + std::to_string(parent) +
           R"(, "props": {"Thickness": )" + Num(thickness) + R"(}, "shape": {"kind": "line", "start": [)" + Num(x0) +
           ", " + Num(y) + "], \"end\": [" + Num(x1) + ", " + Num(y) + R"(], "width": )" +
           Num(thickness > 0 ? thickness : 1) + R"(, "bottom": 0, "top": 3000}})";
}

// A test may call Load once for each of its cases; each call replaces the building, so the finish
// has to be fetched again afterwards.
class TAttachWallFaceTest : public ::testing::Test {
protected:
    // Every id in the finishes list must name an element in the text, as its draw object is looked
    // up to receive the test's calculation object.
    void Load(const std::string& elements, std::initializer_list<int> finishes,
              TQTKCalculationScopeOptions options = {})
    {
        building_ = TTestBuilding::FromElements("[" + elements + "]");
        for (int id : finishes) {
            IQTKElementDrawObj* drawObj = building_->DrawObj(id);
            // The temporary Ref keeps the new object alive until the call returns. This happens
            // before Activate, so the calculation starts with the test objects already in place.
            drawObj->SetCalcEDO(Ref<IQTKCalculatorEDO>(new TTestFinishEDO(0, drawObj)).get());
        }
        building_->Activate(std::move(options));
    }
    // Inside the fixture's tests this member hides the free function of the same name, which is
    // why they write ::Finish to make the element text.
    Ref<IQTKAttachWallFaceEntBaseCalcEDO> Finish(int id) const
    {
        auto finish = RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(building_->Record(id), true));
        // A fatal ASSERT needs a function returning void, so a failed cast is reported here
        // without ending the test.
        EXPECT_TRUE(finish) << "finish " << id;
        return finish;
    }
    // Takes one y for both ends, so it suits lines parallel to the x axis only. Start and end are
    // compared separately: a line running the other way fails.
    static void ExpectLine(const TVRMCustomLine2d& line, double x0, double x1, double y)
    {
        EXPECT_NEAR(line.StartPt().x, x0, 1e-6);
        EXPECT_NEAR(line.EndPt().x, x1, 1e-6);
        EXPECT_NEAR(line.StartPt().y, y, 1e-6);
        EXPECT_NEAR(line.EndPt().y, y, 1e-6);
    }
    std::unique_ptr<TTestBuilding> building_;
};

TEST_F(TAttachWallFaceTest, SideDirectionAndFaceLine)
{
    // The expected face line runs the wall's way in both cases: the second finish is drawn from
    // 3000 to 1000, yet its face line goes from 1000 to 3000.
    struct {
        const char* name;
        double x0, x1, y;
        bool left, same;
        double faceX0, faceX1, faceY;
    } const cases[] = {
        {"left face, the wall's way", 1000, 3000, 120, true, true, 1000, 3000, 120},
        {"right face, against the wall's way", 3000, 1000, -120, false, false, 1000, 3000, -120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(Wall(1, 0, 6000, 240) + "," + ::Finish(10, 1, c.x0, c.x1, c.y, 20), {10});
        const auto finish = Finish(10);
        EXPECT_EQ(finish->GetHostElementType(), 0);
        EXPECT_EQ(finish->IsOnHostLeftSide(), c.left);
        EXPECT_EQ(finish->IsSameDirectionAsHost(), c.same);
        ExpectLine(*finish->GetFaceLine(), c.faceX0, c.faceX1, c.faceY);
        // The band lies on the side away from the wall: 20 wide.
        EXPECT_NEAR(finish->GetPlanPolygon()->Area(), 2000.0 * 20, 1e-6);
        // The half polygon covers 10 of the 20 thickness over the same 2000 length.
        EXPECT_NEAR(finish->GetHalfPlanPolygon()->Area(), 2000.0 * 10, 1e-6);
        const TVRMBox3d box = finish->GetExtendOriginalPolyhedron()->GetPolyhedron()->GetBox();
        // On the right face the band lies between y = -140 and y = -120. Negating and swapping its
        // limits gives 120 and 140, so the same numbers serve both sides.
        EXPECT_NEAR(c.left ? box.min.y : -box.max.y, 120, 1e-6);
        EXPECT_NEAR(c.left ? box.max.y : -box.min.y, 140, 1e-6);
        EXPECT_NEAR(finish->GetExtendOriginalPolyhedron()->GetPolyhedron()->GetVolume(), 2000.0 * 20 * 3000, 1e-3);
        EXPECT_NEAR(finish->GetHalfBlockPolyhedron()->GetPolyhedron()->GetVolume(), 2000.0 * 10 * 3000, 1e-3);
    }
}

TEST_F(TAttachWallFaceTest, ThicknessZeroGivesTheFaceLineAndNothingElse)
{
    // The shape carries a width of 1 here while Thickness is 0, so the empty results also show
    // that the shape's width does not give the band its thickness.
    Load(Wall(1, 0, 6000, 240) + "," + ::Finish(10, 1, 1000, 3000, 120, 0), {10});
    const auto finish = Finish(10);
    const TVRMCustomLine2d face = *finish->GetFaceLine();
    ExpectLine(face, 1000, 3000, 120);
    ExpectLine(*finish->GetMidLine(), 1000, 3000, 120);
    ExpectLine(*finish->GetLeftLine(), 1000, 3000, 120);
    ExpectLine(*finish->GetRightLine(), 1000, 3000, 120);
    EXPECT_TRUE(finish->GetPlanPolygon()->IsEmpty());
    EXPECT_TRUE(finish->GetHalfPlanPolygon()->IsEmpty());
    // Both solids are still there to be asked; they just have no faces.
    EXPECT_FALSE(finish->GetHalfBlockPolyhedron()->GetPolyhedron()->HasFaces());
    EXPECT_FALSE(finish->GetExtendOriginalPolyhedron()->GetPolyhedron()->HasFaces());
}

TEST_F(TAttachWallFaceTest, FinishOnAColumnKeepsItsOwnLine)
{
    Load(R"({"id": 2, "type": 25, "floor": 1, "props": {"Material": "混凝土"}, "shape": {"kind": "point",
        "insertPt": [200, 200], "size": [400, 400], "bottom": 0, "top": 3000}},)" +
             ::Finish(10, 2, 0, 400, -10, 20),
         {10});
    // The line drawn at y = -10 comes back unchanged. With a column as host, neither end counts as
    // a free wall end, and the insulating layer is reported as no record and thickness 0.
    const auto finish = Finish(10);
    EXPECT_FALSE(finish->IsHostWallType());
    ExpectLine(*finish->GetFaceLine(), 0, 400, -10);
    EXPECT_FALSE(finish->IsStartAtFreeWallEnd());
    EXPECT_FALSE(finish->IsEndAtFreeWallEnd());
    EXPECT_EQ(finish->GetHostInsulatingLayerRecord(), nullptr);
    EXPECT_EQ(finish->GetHostInsulatingLayerThickness(), 0.0);
}

// A lone wall's ends are free: a finish end at the host's end stops there,
// one inside the wall's length does not.
TEST_F(TAttachWallFaceTest, FinishEndsAtTheHostsEnds)
{
    // The host runs from 0 to 6000, so only x0 = 0 and x1 = 6000 may give a free end. A finish
    // from 3000 to 6000 gives false for its start and true for its end.
    struct {
        const char* name;
        double x0, x1;
        bool startFree, endFree;
    } const cases[] = {
        {"starting exactly at the host start", 0, 3000, true, false},
        {"ending exactly at the host end", 3000, 6000, false, true},
        {"inside the host's length", 1000, 3000, false, false},
        {"the whole face", 0, 6000, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(Wall(1, 0, 6000, 240) + "," + ::Finish(10, 1, c.x0, c.x1, 120, 20), {10});
        const auto finish = Finish(10);
        ExpectLine(*finish->GetFaceLine(), c.x0, c.x1, 120);
        EXPECT_EQ(finish->IsStartAtFreeWallEnd(), c.startFree);
        EXPECT_EQ(finish->IsEndAtFreeWallEnd(), c.endFree);
    }
}

// The finish runs on the left face (y = 120) of wall 1 up to its end at
// x = 6000, where wall 3 continues or turns.
TEST_F(TAttachWallFaceTest, ConnectedHostEnds)
{
    // The side lines of the 120 thick neighbour lie at y = 60 and y = -60 and miss the face line
    // at 120, so the end stays free; those of the 240 thick one lie at 120 and -120, and one
    // carries the face line on.
    struct {
        const char* name;
        std::string neighbour;
        bool endFree;
    } const cases[] = {
        {"a thinner collinear wall whose side lines miss the face line", Wall(3, 6000, 9000, 120), true},
        {"a collinear wall of the same width: its side line meets the face line", Wall(3, 6000, 9000, 240), false},
        {"a perpendicular wall", R"({"id": 3, "type": 0, "floor": 1, "props": {"Thickness": 240, "Material": "砖"},
            "shape": {"kind": "line", "start": [6000, 0], "end": [6000, -4000], "bottom": 0, "top": 3000}})",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(Wall(1, 0, 6000, 240) + "," + c.neighbour + "," + ::Finish(10, 1, 3000, 6000, 120, 20), {10});
        const auto finish = Finish(10);
        EXPECT_EQ(finish->IsEndAtFreeWallEnd(), c.endFree);
        // The start at x = 3000 lies within the host's length, so the neighbour at 6000 must not
        // change it.
        EXPECT_FALSE(finish->IsStartAtFreeWallEnd());
    }
}

// Finish 10 on wall 1 meets finish 11 on the collinear wall 3 at x = 6000.
TEST_F(TAttachWallFaceTest, ClearCalcCacheGathersTheNeighboursAgain)
{
    Load(Wall(1, 0, 6000, 240) + "," + Wall(3, 6000, 9000, 240) + "," + ::Finish(10, 1, 3000, 6000, 120, 20) + "," +
             ::Finish(11, 3, 6000, 9000, 120, 20),
         {10, 11});
    const auto finish = Finish(10);
    // The neighbours are asked for through a second interface of the same object. The raw pointer
    // is good only while the Ref in finish holds that object.
    auto* provider = dynamic_cast<IQTKLineEdoInfoProvider*>(finish.get());
    ASSERT_NE(provider, nullptr);
    const auto before = provider->GetEndLineEdoInfos();
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before.front()->GetID(), 11);
    // Both answers are taken before the cache is cleared, so that those worked out afterwards can
    // be compared with them.
    const bool startFree = finish->IsStartAtFreeWallEnd(), endFree = finish->IsEndAtFreeWallEnd();
    finish->ClearCalcCache();
    const auto after = provider->GetEndLineEdoInfos();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.front()->GetID(), 11);
    EXPECT_EQ(finish->IsStartAtFreeWallEnd(), startFree);
    EXPECT_EQ(finish->IsEndAtFreeWallEnd(), endFree);
}

// The related list kept for the connected search is read in place: the first
// list kept stays where it is, whatever is kept after it.
TEST_F(TAttachWallFaceTest, TheFirstKeptRelatedListStays)
{
    Load(Wall(1, 0, 6000, 240) + "," + Wall(3, 6000, 9000, 240) + "," + ::Finish(10, 1, 3000, 6000, 120, 20) + "," +
             ::Finish(11, 3, 6000, 9000, 120, 20),
         {10, 11});
    const auto finish = Finish(10);
    // Null means that no list has been kept yet.
    EXPECT_EQ(finish->FindKeptRelatedList(), nullptr);
    finish->KeepRelatedList({RecordRef(building_->Record(11))});
    const TRecordList* kept = finish->FindKeptRelatedList();
    ASSERT_NE(kept, nullptr);
    // This second list names the two walls instead of finish 11. The pointer from before must
    // still be returned and still show the single entry 11, so a later list neither replaces nor
    // extends the first.
    finish->KeepRelatedList({RecordRef(building_->Record(1)), RecordRef(building_->Record(3))});
    EXPECT_EQ(finish->FindKeptRelatedList(), kept);
    ASSERT_EQ(kept->size(), 1u);
    EXPECT_EQ(kept->front()->GetID(), 11);
}

// Threads that gather the neighbours of the same finishes at once each find
// the other finish, reading the lists kept while others keep theirs.
TEST_F(TAttachWallFaceTest, EightThreadsGatherTheSameNeighbours)
{
    TQTKCalculationScopeOptions options;
    options.session.multiThread = true;
    Load(Wall(1, 0, 6000, 240) + "," + Wall(3, 6000, 9000, 240) + "," + ::Finish(10, 1, 3000, 6000, 120, 20) + "," +
             ::Finish(11, 3, 6000, 9000, 120, 20),
         {10, 11}, std::move(options));
    // Both finishes are fetched before any thread starts, and these Refs hold them until all
    // threads have been joined.
    const Ref<IQTKAttachWallFaceEntBaseCalcEDO> finishes[] = {Finish(10), Finish(11)};
    // One slot for each thread, sized beforehand: no two threads write the same element and the
    // vector never grows, so the results need no lock.
    std::vector<int> found(8, 0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < found.size(); ++i)
        threads.emplace_back([&, i] {
            auto* provider = dynamic_cast<IQTKLineEdoInfoProvider*>(finishes[i % 2].get());
            // Even threads ask finish 10 for its end and odd ones ask finish 11 for its start;
            // both points are x = 6000, where the two meet.
            const auto infos = i % 2 == 0 ? provider->GetEndLineEdoInfos() : provider->GetStartLineEdoInfos();
            // Anything but exactly one neighbour is stored as -1, which matches neither expected
            // id.
            found[i] = infos.size() == 1 ? infos.front()->GetID() : -1;
        });
    // The joins must come before the results are read, as they make the threads' writes visible
    // here.
    for (std::thread& t : threads)
        t.join();
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_EQ(found[i], i % 2 == 0 ? 11 : 10) << "thread " << i;
}

TEST_F(TAttachWallFaceTest, LineModes)
{
    Load(Wall(1, 0, 6000, 240) + "," + ::Finish(10, 1, 1000, 3000, 120, 20), {10});
    const auto finish = Finish(10);
    EXPECT_EQ(finish->GetLineMode(), 0);
    // Mode 0 gives the middle of the band: the face at 120 plus half of the 20 thickness is 130.
    // Mode 1 below gives the face line itself at 120.
    ExpectLine(finish->GetCalcLine(), 1000, 3000, 130);
    // The mode is changed, read and set back to 0 between the lock and the unlock.
    finish->LockGeometry();
    finish->SetLineMode(1);
    ExpectLine(finish->GetCalcLine(), 1000, 3000, 120);
    finish->SetLineMode(0);
    finish->UnlockGeometry();
    finish->SetAuxiliaryFlag(true);
    finish->SetCalcByHostAxisLine(true);
    // The host axis setting was switched on just above; clearing the quantity items has to switch
    // it off again.
    finish->ClearQtyItems();
    EXPECT_FALSE(finish->IsCalcByHostAxisLine());
}

}  // namespace
