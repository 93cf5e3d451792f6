// Element objects of rooms, floor and ceiling faces and isolated-column
// finishes: the factory rows, the face shells the room horizon builds for its
// rule families, its fresh and cleared state, when a floor meets a beam, the
// room's solid and whether a column finish is a room-side one.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDOCreater.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKRoomCalcEDO.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKIsolateColumnFinishCalcEDOIntf.h"
#include "Calculator/Common/QTKRoomHorizonCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "tests/Calculator/CalcFrame/QtyTable.h"
#include "tests/Support/TestBuilding.h"

namespace {

// One absolute tolerance serves lengths in mm and areas in mm² alike. Against the floor area of
// 24.5 million mm² a thousandth leaves room for floating-point rounding only, so even a sliver cut
// from a face shows up.
constexpr double CTol = 1e-3;
// The sides are 5760 = 5880 - 120 and 4260 = 4380 - 120, the same corners the room solid test
// writes in its outlines. If those outlines or the fixture's faces change, this value has to
// follow.
constexpr double CFloorArea = 5760.0 * 4260.0;  // 24,537,600 mm²
// The room fixture's room, floor face and ceiling face.
constexpr int CRoom = 20;
constexpr int CFloor = 21;
constexpr int CCeiling = 22;

// Looks up the calculation object of one element and casts it to the interface under test. A wrong
// class is reported with the element's id, but through a non-fatal check, because gtest's fatal
// ones work only in functions returning void. The caller then receives an empty reference, so the
// recorded failure comes just before whatever the caller does with it.
template <class T>
Ref<T> Edo(const TTestBuilding& building, int id)
{
    Ref<T> edo = RefCast<T>(GetCalcEDO(building.Record(id), true));
    EXPECT_TRUE(edo) << "element " << id;
    return edo;
}

// Each call loads the fixture again, so a test may change thresholds, flags and caches without
// touching the next one. The building still has to be activated before calculation objects are
// asked for.
std::unique_ptr<TTestBuilding> Room()
{
    return TTestBuilding::FromFile("finish/room.json");
}

// The state shared by a new horizon, one after ClearQtyItems and one after FreeCalcCache. The
// waterproof strips and the original area polygon are not covered here, so a test that fills them
// checks them itself.
void ExpectClearedState(IQTKRoomHorizonCalcEDO& horizon)
{
    // isinf accepts both infinities, hence the sign check: a cleared threshold is plus infinity,
    // which no finite area can exceed, while minus infinity would be exceeded by every one.
    EXPECT_TRUE(std::isinf(horizon.GetAreaDeductThreshold()) && horizon.GetAreaDeductThreshold() > 0);
    EXPECT_TRUE(std::isinf(horizon.GetAttachAreaDeductThreshold()) && horizon.GetAttachAreaDeductThreshold() > 0);
    EXPECT_TRUE(std::isinf(horizon.GetAnHui99DeductThreshold()) && horizon.GetAnHui99DeductThreshold() > 0);
    EXPECT_FALSE(horizon.GetCalcFlagA());
    EXPECT_FALSE(horizon.GetCalcFlagB());
    EXPECT_FALSE(horizon.GetCalcFlagC());
    // Unlike the three calculation flags, this one is true when cleared. A reset that simply set
    // all flags to false would fail here.
    EXPECT_TRUE(horizon.IsAddBeamSideArea());
    EXPECT_EQ(horizon.GetSideAreaPolygon(), nullptr);
    EXPECT_EQ(horizon.GetCalcData(), nullptr);
}

TEST(FinishEDOTest, FactoryGivesEachTypeItsClass)
{
    const auto building = TTestBuilding::FromElements(R"([
      {"id": 1, "type": 32, "floor": 1, "shape": {"kind": "face", "outline": [[0, 0], [1000, 0], [1000, 1000], [0, 1000]]}},
      {"id": 2, "type": 33, "props": {"TopElev": 0},
       "shape": {"kind": "face", "outline": [[0, 0], [1000, 0], [1000, 1000], [0, 1000]]}},
      {"id": 3, "type": 34, "props": {"TopElev": 2800},
       "shape": {"kind": "face", "outline": [[0, 0], [1000, 0], [1000, 1000], [0, 1000]]}},
      {"id": 4, "type": 39, "props": {"Thickness": 20, "BottomElev": 0, "TopElev": 3000},
       "shape": {"kind": "point", "insertPt": [0, 0], "size": [600, 600]}}])");
    building->Activate();
    // The class check is a plain function pointer, which works because the lambdas capture
    // nothing. That lets one table hold a different cast for each row.
    struct TCase {
        const char* name;
        int id;
        bool (*isOfClass)(IQTKCalculatorEDO*);
    };
    // The room is checked against its concrete class, the others only through their interfaces.
    // Floor and ceiling faces share one interface, so these rows would not notice if the two were
    // swapped.
    const TCase cases[] = {
        {"32 room", 1, [](IQTKCalculatorEDO* e) { return dynamic_cast<TQTKRoomCalcEDO*>(e) != nullptr; }},
        {"33 floor face", 2, [](IQTKCalculatorEDO* e) { return RefCast<IQTKRoomHorizonCalcEDO>(Ref(e)) != nullptr; }},
        {"34 ceiling face", 3, [](IQTKCalculatorEDO* e) { return RefCast<IQTKRoomHorizonCalcEDO>(Ref(e)) != nullptr; }},
        {"39 isolated-column finish", 4,
         [](IQTKCalculatorEDO* e) { return RefCast<IQTKIsolateColumnFinishCalcEDO>(Ref(e)) != nullptr; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Goes to the factory directly, not through GetCalcEDO as the other tests do, so what is
        // checked is the object the type id alone leads to.
        const Ref<IQTKCalculatorEDO> edo =
            TQTKCalcEDOCreater::CreateCalcEDO(building->DrawObj(c.id)->GetElementTypeID(), 0, building->DrawObj(c.id));
        ASSERT_TRUE(edo);
        EXPECT_TRUE(c.isOfClass(edo.get()));
    }
    // The room's object has a solid of its own (its room prism), not its shape's.
    EXPECT_NEAR(HoldOriginalSolid(building->Record(1))->GetVolume(), 1e6 * 3000, 1.0);
}

// A room without a storey has no top: reading its solid fails naming it and
// "floor" (it was an empty solid, measured as nothing), and its relation
// solid is empty, so that its neighbours' lists and items are their own.
TEST(FinishEDOTest, ARoomWithoutAStoreyHasNoSolid)
{
    // Both rooms have the same outline. Room 1 has a bottom but no storey, room 2 a storey but no
    // bottom, so the failure can only come from the missing storey. Room 2 is measured last and
    // must still give 1000 x 1000 x 3000 mm³ after the other room has thrown.
    const auto building = TTestBuilding::FromElements(R"([
      {"id": 1, "type": 32, "props": {"BottomElev": 0},
       "shape": {"kind": "face", "outline": [[0, 0], [1000, 0], [1000, 1000], [0, 1000]]}},
      {"id": 2, "type": 32, "floor": 1, "shape": {"kind": "face", "outline": [[0, 0], [1000, 0], [1000, 1000], [0, 1000]]}}])");
    building->Activate();
    // Caught by hand because the exact message matters as well as the type. If nothing is thrown,
    // ADD_FAILURE reports it; an exception of another type leaves the test body and gtest fails
    // the test.
    try {
        HoldOriginalSolid(building->Record(1));
        ADD_FAILURE() << "measured";
    } catch (const EQTKShapeLacking& error) {
        EXPECT_STREQ(error.what(), "element 1 (room) has no storey (\"floor\")");
    }
    // The same room that throws for its own solid must answer this request without throwing, with
    // a polyhedron that exists but has no faces.
    EXPECT_FALSE(GetCalcEDO(building->Record(1), true)->GetRelationPolyhedronIntf()->GetPolyhedron()->HasFaces());
    EXPECT_NEAR(HoldOriginalSolid(building->Record(2))->GetVolume(), 1e6 * 3000, 1.0);
}

// ---------------------------------------------------------------------------
// Room horizon

TEST(RoomHorizonEDOTest, FreshAndClearedObjectsAgree)
{
    const auto building = Room();
    building->Activate();
    const Ref<IQTKRoomHorizonCalcEDO> floor = Edo<IQTKRoomHorizonCalcEDO>(*building, CFloor);
    ExpectClearedState(*floor);
    // From here every value covered by ExpectClearedState is moved off its cleared one. Otherwise
    // the check after ClearQtyItems could pass on a member the reset had missed; a member added to
    // that helper needs a setter call here too.
    floor->SetAreaDeductThreshold(300000);
    floor->SetAttachAreaDeductThreshold(-1);
    floor->SetAnHui99DeductThreshold(100000);
    floor->SetCalcFlagA(true);
    floor->SetCalcFlagB(true);
    floor->SetCalcFlagC(true);
    floor->SetAddBeamSideArea(false);
    floor->SetSideAreaPolygon(std::make_unique<TVRMMultiPolygon2d>());
    floor->SetSideAreaPolygon(std::make_unique<TVRMMultiPolygon2d>());  // the first one is freed
    floor->SetCalcData(std::make_unique<TQTKCalcDataObject>());
    TQTKHorizonWaterProofCalc* waterProof = floor->GetWaterProofCalc();
    ASSERT_NE(waterProof, nullptr);
    floor->GetVerticalWaterProofItems()->push_back(
        std::make_unique<TQTKVerticalWaterProofCalc>(TVRMCustomLine2d({120, 120}, {5880, 120}), 300));
    floor->ClearQtyItems();
    ExpectClearedState(*floor);
    EXPECT_TRUE(floor->GetVerticalWaterProofItems()->empty());
    EXPECT_FALSE(floor->IsCurvedFaceShape());

    // Freeing the cache lets every kept shell go; the next request builds anew.
    TQTKHorizonFinishCalc* area = floor->GetAreaFinishCalc();
    // A second request without a reset in between must return the kept object, not build another.
    EXPECT_EQ(area, floor->GetAreaFinishCalc());
    floor->SetAreaOriginalPolygon(std::make_unique<TVRMMultiPolygon2d>());
    // Has to do all that ClearQtyItems does to the state and also drop the original area polygon.
    // The old area pointer is not used past this point; comparing it with the new one would prove
    // nothing, since a new object may be given the same address.
    floor->FreeCalcCache();
    ExpectClearedState(*floor);
    EXPECT_EQ(floor->GetAreaOriginalPolygon(), nullptr);
    ASSERT_NE(floor->GetAreaFinishCalc(), nullptr);
    EXPECT_EQ(floor->GetAreaFinishCalc()->GetPartitionWallShells()->GetCount(), 2);
}

// Every family gets a calculation object, even where it has no face to work on: the floor fills
// only its area family, and its other three come back with empty lists, not as null. The ceiling
// fills all four with two copies each.
TEST(RoomHorizonEDOTest, FaceShellsOfEachFamily)
{
    const auto building = Room();
    building->Activate();
    const Ref<IQTKRoomHorizonCalcEDO> floor = Edo<IQTKRoomHorizonCalcEDO>(*building, CFloor);
    const Ref<IQTKRoomHorizonCalcEDO> ceiling = Edo<IQTKRoomHorizonCalcEDO>(*building, CCeiling);
    // The getter is a member function pointer, so floor and ceiling run through the same checks.
    // In rows with no copies z and normalZ are never read, and their zeros mean nothing.
    struct TCase {
        const char* name;
        IQTKRoomHorizonCalcEDO* horizon;
        TQTKHorizonFinishCalc* (IQTKRoomHorizonCalcEDO::*get)();
        int copies;
        double z, normalZ;
    };
    const TCase cases[] = {
        {"floor area", floor.get(), &IQTKRoomHorizonCalcEDO::GetAreaFinishCalc, 2, 0, 1},
        {"floor attach area", floor.get(), &IQTKRoomHorizonCalcEDO::GetAttachAreaFinishCalc, 0, 0, 0},
        {"floor regional 1999", floor.get(), &IQTKRoomHorizonCalcEDO::GetAnHui99AreaFinishCalc, 0, 0, 0},
        {"floor regional 2000", floor.get(), &IQTKRoomHorizonCalcEDO::GetAnHui2000AreaFinishCalc, 0, 0, 0},
        {"ceiling area", ceiling.get(), &IQTKRoomHorizonCalcEDO::GetAreaFinishCalc, 2, 2880, -1},
        {"ceiling attach area", ceiling.get(), &IQTKRoomHorizonCalcEDO::GetAttachAreaFinishCalc, 2, 2880, -1},
        {"ceiling regional 1999", ceiling.get(), &IQTKRoomHorizonCalcEDO::GetAnHui99AreaFinishCalc, 2, 2880, -1},
        {"ceiling regional 2000", ceiling.get(), &IQTKRoomHorizonCalcEDO::GetAnHui2000AreaFinishCalc, 2, 2880, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TQTKHorizonFinishCalc* calc = (c.horizon->*c.get)();
        ASSERT_NE(calc, nullptr);
        // The face goes into the partition-wall copies only; the calculation's own shell is still
        // unset at this stage.
        EXPECT_EQ(calc->GetShell(), nullptr);
        TVRMShellCalcList& copies = *calc->GetPartitionWallShells();
        // Fatal, because the loop below indexes the list by the expected count.
        ASSERT_EQ(copies.GetCount(), c.copies);
        for (int i = 0; i < c.copies; ++i) {
            const TQTKShellCalc3d& copy = *copies.GetItem(i);
            EXPECT_NEAR(copy.GetArea(), CFloorArea, CTol);
            // Each copy carries the record of the face it was built from, not that of the room.
            EXPECT_EQ(copy.GetRecord()->GetID(), c.horizon->GetElementDrawObj()->GetRecord()->GetID());
            ASSERT_EQ(copy.GetShell()->GetFaceCount(), 1);
            // The sign shows which way the face looks: the floor's points up into the room with
            // +1, the ceiling's points down into it with -1.
            EXPECT_NEAR(copy.GetShell()->GetFace(0).GetNormal().z, c.normalZ, 1e-9);
            EXPECT_NEAR(copy.GetShell()->GetFace(0).GetPlane().GetBasePoint().z, c.z, 1e-6);
        }
        if (c.copies == 2) {
            // The two copies must hold separate shells, not share one, or a cut made in the first
            // would appear in the second as well.
            EXPECT_NE(copies.GetItem(0)->GetShell(), copies.GetItem(1)->GetShell());
        }
    }
    // The floor's waterproofing starts from its face; its strips copy their shells.
    TQTKHorizonWaterProofCalc* waterProof = floor->GetWaterProofCalc();
    // One copy here, where the floor's area family has two.
    ASSERT_EQ(waterProof->GetPartitionWallShells()->GetCount(), 1);
    EXPECT_NEAR(waterProof->GetPartitionWallShells()->GetItem(0)->GetArea(), CFloorArea, CTol);
    // A strip along one edge of the floor, from x = 120 to 5880 and 300 high, so its face measures
    // 5760 x 300 = 1,728,000 mm². Nothing given to the strip or its shell names the floor; the
    // floor's id found on the copy below must therefore come from the horizon that builds it.
    auto strip = std::make_unique<TQTKVerticalWaterProofCalc>(TVRMCustomLine2d({120, 120}, {5880, 120}), 300);
    auto stripShell = std::make_unique<TVRMPolyhedronShell3d>();
    stripShell->AddFace(TVRMCustomLine2d({120, 120}, {5880, 120}), true, 0, 300, 0, 300);
    strip->SetShell(std::make_unique<TQTKShellCalc3d>(std::move(stripShell), nullptr, 1.0));
    waterProof->GetUpturns().push_back(std::move(strip));
    // Must come after the strip is added, since it works on the strips present at the time of the
    // call. The strip was moved into the list, so it is reached through the list from then on.
    floor->BuildVerticalWaterProofShells(true);
    TVRMShellCalcList& stripCopies = *waterProof->GetUpturns()[0]->GetPartitionWallShells();
    ASSERT_EQ(stripCopies.GetCount(), 1);
    EXPECT_NEAR(stripCopies.GetItem(0)->GetArea(), 5760.0 * 300, CTol);
    EXPECT_EQ(stripCopies.GetItem(0)->GetRecord()->GetID(), CFloor);
}

// Building the shells is no deduction: in detail mode nothing is recorded
// and the mode stays on.
TEST(RoomHorizonEDOTest, BuildingInDetailModeRecordsNoDetail)
{
    const auto building = Room();
    building->Activate(true);
    TQTKDeductDetailContainer container;
    // The container is a local that the calculation reaches through a global setting, so it is
    // detached again at the end of the test, before it goes out of scope.
    SetDeductDetailContainer(&container);
    const Ref<IQTKRoomHorizonCalcEDO> ceiling = Edo<IQTKRoomHorizonCalcEDO>(*building, CCeiling);
    // Without detail mode an empty container would prove nothing, so the test stops here if the
    // mode is not on.
    ASSERT_TRUE(GIsDetailMode);
    ceiling->GetAreaFinishCalc();
    ceiling->GetAttachAreaFinishCalc();
    Edo<IQTKRoomHorizonCalcEDO>(*building, CFloor)->GetWaterProofCalc();
    Edo<IQTKRoomHorizonCalcEDO>(*building, CFloor)->GetPerimeter();
    EXPECT_TRUE(GIsDetailMode);
    EXPECT_EQ(container.GetCount(), 0);
    SetDeductDetailContainer(nullptr);
}

// The ceiling's perimeter (its outline less the four walls) is the same
// whether asked before its related list is made, after it (when the ceiling
// works it out), or again after the object is cleared; working it out does
// not take the failures the calling thread had noted.
TEST(RoomHorizonEDOTest, CeilingPerimeterWheneverAsked)
{
    // The third case sets both switches: the list is made, the perimeter asked, the object cleared
    // and the perimeter asked again. Only the last answer is compared.
    struct TCase {
        const char* name;
        bool listFirst;
        bool clearBetween;
    };
    for (const TCase& c : {TCase{"asked first", false, false}, TCase{"list made first", true, false},
                           TCase{"asked again after clearing", true, true}}) {
        SCOPED_TRACE(c.name);
        const auto building = Room();
        building->Activate();
        const Ref<IQTKRoomHorizonCalcEDO> ceiling = Edo<IQTKRoomHorizonCalcEDO>(*building, CCeiling);
        // Taking the failures empties the thread's list, so anything left from loading or from an
        // earlier test is not counted. One known failure is then planted, with element 1 serving
        // merely as its carrier.
        TakeThreadGeometryFailures();
        MakeGeometryFailure(building->Record(1), CVRMBoolUnion);
        if (c.listFirst) {
            EXPECT_GT(ceiling->GetRelatedCount(), 0);
        }
        double perimeter = ceiling->GetPerimeter();
        if (c.clearBetween) {
            ceiling->ClearQtyItems();
            ceiling->FreeCalcCache();
            perimeter = ceiling->GetPerimeter();
        }
        const std::vector<TQTKGeometryFailure> noted = TakeThreadGeometryFailures();
        // Exactly one entry means two things: working out the perimeter neither took the planted
        // failure nor added one of its own.
        ASSERT_EQ(noted.size(), 1u);
        EXPECT_EQ(noted[0].objectId, 1);
        EXPECT_EQ(noted[0].kind, CVRMBoolUnion);
        // The full outline, 2 x (5760 + 4260) = 20,040 mm, is expected in each case.
        EXPECT_NEAR(perimeter, 2 * (5760.0 + 4260.0), CTol);
    }
}

TEST(RoomHorizonEDOTest, EightThreadsGetOneFinishCalc)
{
    const auto building = Room();
    TQTKCalculationScopeOptions options;
    options.session.multiThread = true;
    building->Activate(std::move(options));
    const Ref<IQTKRoomHorizonCalcEDO> floor = Edo<IQTKRoomHorizonCalcEDO>(*building, CFloor);
    // Sized before the threads start, so each one writes to its own slot and the vector needs no
    // lock. The index is captured by value because the loop variable goes on changing while the
    // threads run.
    std::vector<TQTKHorizonFinishCalc*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { seen[static_cast<size_t>(i)] = floor->GetAreaFinishCalc(); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(std::set<TQTKHorizonFinishCalc*>(seen.begin(), seen.end()).size(), 1u);
    // Still two copies, as when a single thread asks. Had each thread added its own pair to the
    // shared object, there would be more.
    EXPECT_EQ(seen[0]->GetPartitionWallShells()->GetCount(), 2);
}

// A floor 30 thick with its top at 0 over [0, 6000] x [0, 4000]: a beam whose
// top lies under the floor's top meets it only where the elevations meet.
TEST(RoomHorizonEDOTest, FloorMeetsBeamsOnlyAboveItsBottom)
{
    // The floor's bottom is at 0 - 30 = -30. Beam 2 and column 3 both end exactly there, beam 4
    // ends at -10 and so reaches 20 into the floor, and wall 5 starts at the floor's top. In plan
    // all of them cross or touch the floor, which leaves the elevations to decide.
    const auto building = TTestBuilding::FromElements(R"([
      {"id": 1, "type": 33, "props": {"TopElev": 0, "Thickness": 30},
       "shape": {"kind": "face", "outline": [[0, 0], [6000, 0], [6000, 4000], [0, 4000]]}},
      {"id": 2, "type": 15, "props": {"SectionWidth": 250, "SectionHeight": 470},
       "shape": {"kind": "line", "start": [-1000, 2000], "end": [7000, 2000], "bottom": -500, "top": -30}},
      {"id": 3, "type": 25, "props": {"SectionWidth": 400, "SectionHeight": 400},
       "shape": {"kind": "point", "insertPt": [3000, 1000], "bottom": -500, "top": -30}},
      {"id": 4, "type": 15, "props": {"SectionWidth": 250, "SectionHeight": 490},
       "shape": {"kind": "line", "start": [-1000, 3000], "end": [7000, 3000], "bottom": -500, "top": -10}},
      {"id": 5, "type": 0, "props": {"Thickness": 240},
       "shape": {"kind": "line", "start": [0, 0], "end": [6000, 0], "bottom": 0, "top": 3000}}])");
    building->Activate();
    const Ref<IQTKCalculatorEDO> floor = GetCalcEDO(building->Record(1), true);
    // Beam 2 and column 3 have the same top, yet only the column counts as meeting the floor: mere
    // touching is not enough for a beam.
    EXPECT_FALSE(floor->IsIntersectWith(building->Record(2))) << "beam under the floor's bottom";
    EXPECT_TRUE(floor->IsIntersectWith(building->Record(3))) << "column touching the floor's bottom";
    EXPECT_TRUE(floor->IsIntersectWith(building->Record(4))) << "beam reaching into the floor";
    EXPECT_TRUE(floor->IsIntersectWith(building->Record(5))) << "wall standing on the floor";
}

// ---------------------------------------------------------------------------
// Room

TEST(RoomEDOTest, SolidFromItsBottomToTheStoreyTop)
{
    // The storey's top is at 3000. Room 2 starts exactly there and room 3 starts 500 above it;
    // both must give an empty solid, not a negative volume. Room 4 keeps 3000 - 500 = 2500 of
    // height, and room 5, which names no bottom, is measured from 0 like room 1.
    const auto building = TTestBuilding::FromElements(R"([
      {"id": 1, "type": 32, "floor": 1, "props": {"BottomElev": 0},
       "shape": {"kind": "face", "outline": [[120, 120], [5880, 120], [5880, 4380], [120, 4380]]}},
      {"id": 2, "type": 32, "floor": 1, "props": {"BottomElev": 3000},
       "shape": {"kind": "face", "outline": [[120, 120], [5880, 120], [5880, 4380], [120, 4380]]}},
      {"id": 3, "type": 32, "floor": 1, "props": {"BottomElev": 3500},
       "shape": {"kind": "face", "outline": [[120, 120], [5880, 120], [5880, 4380], [120, 4380]]}},
      {"id": 4, "type": 32, "floor": 1, "props": {"BottomElev": 500},
       "shape": {"kind": "face", "outline": [[120, 120], [5880, 120], [5880, 4380], [120, 4380]]}},
      {"id": 5, "type": 32, "floor": 1,
       "shape": {"kind": "face", "outline": [[120, 120], [5880, 120], [5880, 4380], [120, 4380]]}}])");
    building->Activate();
    struct TCase {
        int id;
        double volume, bottom;
    };
    for (const TCase& c : {TCase{1, CFloorArea * 3000, 0}, TCase{2, 0, 0}, TCase{3, 0, 0},
                           TCase{4, CFloorArea * 2500, 500}, TCase{5, CFloorArea * 3000, 0}}) {
        SCOPED_TRACE(c.id);
        const auto solid = HoldOriginalSolid(building->Record(c.id));
        // An empty room still returns a solid object, one without faces, so this holds for rooms 2
        // and 3 as well. Their box is not read, as there are no points to give it a lowest z.
        ASSERT_TRUE(solid);
        EXPECT_NEAR(solid->GetVolume(), c.volume, 1.0);
        if (c.volume > 0)
            EXPECT_NEAR(solid->GetBox().min.z, c.bottom, 1e-6);
        else
            EXPECT_EQ(solid->GetFaceCount(), 0);
    }
}

// ---------------------------------------------------------------------------
// Isolated-column finish

// On storey 1, finish 1 stands at (500, 500) inside the outline [0, 10000] x
// [0, 8000]; finish 2 at (20000, 500) outside it, related to an inner dado (3)
// on a column (4); finish 5 outside with an outer dado (6) on a column (7).
class TColumnFinishTest : public ::testing::Test {
protected:
    // Each test calls this first, as the building does not exist before it. With externalWalls
    // false the elements are the same and the session just gets no outline, so a different answer
    // can only come from that.
    void Load(bool externalWalls)
    {
        // A finish is 600 wide: its column's 560 plus 20 on each side. Each dado runs along the
        // lower edge of its finish, for instance from x = 20000 - 300 to 20000 + 300 at y = 500 -
        // 300 = 200, and names the column as its parent, not the finish. Finish 1 has neither
        // column nor dado.
        building_ = TTestBuilding::FromElements(R"([
          {"id": 1, "type": 39, "floor": 1, "props": {"Thickness": 20, "BottomElev": 0, "TopElev": 3000},
           "shape": {"kind": "point", "insertPt": [500, 500], "size": [600, 600]}},
          {"id": 2, "type": 39, "floor": 1, "props": {"Thickness": 20, "BottomElev": 0, "TopElev": 3000},
           "shape": {"kind": "point", "insertPt": [20000, 500], "size": [600, 600]}},
          {"id": 4, "type": 25, "floor": 1, "props": {"SectionWidth": 560, "SectionHeight": 560, "BottomElev": 0, "TopElev": 3000},
           "shape": {"kind": "point", "insertPt": [20000, 500]}},
          {"id": 3, "type": 37, "floor": 1, "parent": 4, "props": {"Thickness": 20, "InnerOuterFlag": 0},
           "shape": {"kind": "line", "start": [19700, 200], "end": [20300, 200], "width": 20, "bottom": 0, "top": 1200}},
          {"id": 5, "type": 39, "floor": 1, "props": {"Thickness": 20, "BottomElev": 0, "TopElev": 3000},
           "shape": {"kind": "point", "insertPt": [30000, 500], "size": [600, 600]}},
          {"id": 7, "type": 25, "floor": 1, "props": {"SectionWidth": 560, "SectionHeight": 560, "BottomElev": 0, "TopElev": 3000},
           "shape": {"kind": "point", "insertPt": [30000, 500]}},
          {"id": 6, "type": 37, "floor": 1, "parent": 7, "props": {"Thickness": 20, "InnerOuterFlag": 1},
           "shape": {"kind": "line", "start": [29700, 200], "end": [30300, 200], "width": 20, "bottom": 0, "top": 1200}}])");
        TQTKCalculationScopeOptions options;
        if (externalWalls) {
            TQTKFloorExternalInfo info;
            // The outline is filed under the storey id of element 1, and all the elements here
            // stand on that storey.
            info.floorId = building_->DrawObj(1)->GetFloorID();
            TVRMPolygon2d ring;
            for (const TVRMPoint2d& p :
                 {TVRMPoint2d{0, 0}, TVRMPoint2d{10000, 0}, TVRMPoint2d{10000, 8000}, TVRMPoint2d{0, 8000}})
                ring.Add(p);
            info.outline.Add(ring);
            auto infos = std::make_shared<TQTKFloorExternalInfoContr>();
            infos->Add(std::move(info));
            options.session.externalWallInfos = infos;
        }
        building_->Activate(std::move(options));
    }
    bool Inner(int id) { return Edo<IQTKIsolateColumnFinishCalcEDO>(*building_, id)->IsInner(); }

    std::unique_ptr<TTestBuilding> building_;
};

// Finish 2 lies outside the outline and is still inner, so a dado outweighs the position. Finish 1
// has no dado, which leaves its position to decide.
TEST_F(TColumnFinishTest, InnerByDadoElseByExternalOutline)
{
    Load(true);
    EXPECT_TRUE(Inner(1)) << "inside the outline";
    EXPECT_TRUE(Inner(2)) << "outside, with an inner dado";
    EXPECT_FALSE(Inner(5)) << "outside, with an outer dado";
}

// Finish 1 has not moved, but with no outline to lie inside it counts as outer. Finish 2 stays
// inner, so the answer from a dado does not depend on the outline.
TEST_F(TColumnFinishTest, WithoutExternalWallsOrDadoItIsOuter)
{
    Load(false);
    EXPECT_FALSE(Inner(1));
    EXPECT_TRUE(Inner(2));
}

TEST_F(TColumnFinishTest, FreeingTheCacheDecidesAgainAndFreesTheStores)
{
    Load(true);
    const Ref<IQTKIsolateColumnFinishCalcEDO> finish = Edo<IQTKIsolateColumnFinishCalcEDO>(*building_, 1);
    EXPECT_TRUE(finish->IsInner());
    // Set twice on purpose: the second store replaces the first, which the finish owns and has to
    // release.
    finish->SetPlasteringFinishCalc(std::make_unique<TQTkFinishCalc>());
    finish->SetPlasteringFinishCalc(std::make_unique<TQTkFinishCalc>());
    finish->SetBlockFacePolygon(std::make_unique<TVRMMultiPolygon2d>());
    EXPECT_NE(finish->GetPlasteringFinishCalc(), nullptr);
    // The same finish in a session without external-wall information.
    TQTKCalcSessionOptions session;
    session.business = building_->Business();
    // The finish object outlives the change of session and keeps its earlier answer. Whoever
    // changes the external-wall information must free the cache for it to take effect.
    StartCalculationSession(session);
    EXPECT_TRUE(finish->IsInner()) << "kept until the cache is freed";
    finish->FreeCalcCache();
    EXPECT_EQ(finish->GetPlasteringFinishCalc(), nullptr);
    EXPECT_EQ(finish->GetBlockFacePolygon(), nullptr);
    // The answer turns from true to false because the new session has no outline and finish 1 has
    // no dado.
    EXPECT_FALSE(finish->IsInner()) << "decided again";
}

TEST_F(TColumnFinishTest, OnlyThePerimeterQuantityAddsItsDetail)
{
    Load(true);
    TQtyTable qty;
    const Ref<IQTKCalculatorEDO> finish = GetCalcEDO(building_->Record(1), true);
    TQTKDeductDetailContainer container;
    SetDeductDetailContainer(&container);
    // Quantity 505 must leave the container empty; 504, asked next on the same object, adds the
    // single entry. The order matters, since both write to the same container.
    finish->FillDeductDetail(qty.Qty(505, "m"));
    EXPECT_EQ(container.GetCount(), 0);
    finish->FillDeductDetail(qty.Qty(504, "m"));
    // Detached before the fatal check below, which could leave the test early while the setting
    // still pointed at the local container.
    SetDeductDetailContainer(nullptr);
    ASSERT_EQ(container.GetCount(), 1);
    // The perimeter of the 600 x 600 finish in metres: 4 x 600 / 1000 = 2.4.
    EXPECT_EQ(container.GetItems(0)->GetDedcutExpr(), "2.4");
    EXPECT_TRUE(container.GetItems(0)->GetIsOriginalQty());
    EXPECT_EQ(container.GetItems(0)->GetRecord()->GetID(), 1);
}

}  // namespace
