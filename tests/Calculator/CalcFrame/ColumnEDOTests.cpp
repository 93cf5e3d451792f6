// Column, tie column, column base and column cap objects: net elevations
// between a base and a cap, the extended solid cache, originals let go of and
// built again, projections on walls, standing free, finish thicknesses, the tie
// column's toothing and relation solid, and the face groups of stepped bases
// and frustum caps.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKColumnBaseCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKColumnCapCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKTieColumnCalcEDO.h"
#include "Calculator/Common/QTKCalcEDORelease.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Calculator/Common/QTKExtendableCalcEDOIntf.h"
#include "Calculator/Common/QTKFloatList.h"
#include "Calculator/Common/QTKKeptOriginalBox.h"
#include "Calculator/Common/QTKRelationPolyhedronList.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronLines3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "tests/Calculator/CalcFrame/ColumnTestModel.h"

namespace {

constexpr double CTol = 1e-3;

class ColumnEDOTest : public TColumnModelTest {
protected:
    // Three 400 columns 0..3000 and a cap: 1 between its own elevations, 2 under the cap, 4 with an
    // original laid on it and taken off again.
    void LoadColumnsToLetGo()
    {
        Load({PointJson(1, 25, 0, 0, 400, 400, 0, 3000), PointJson(2, 25, 2000, 0, 400, 400, 0, 3000),
              PointJson(3, 27, 2000, 0, 800, 800, 2700, 3000), PointJson(4, 25, 4000, 0, 400, 400, 0, 3000)});
        auto* laidOn = dynamic_cast<TQTKCalculatorEDO*>(Edo<IQTKColumnCalculatorEDO>(4).get());
        ASSERT_NE(laidOn, nullptr);
        laidOn->SetOriginalPolyhedron(laidOn->GetOriginalPolyhedron()->Clone());
        laidOn->SetOriginalPolyhedron(nullptr);
    }
};

TEST_F(ColumnEDOTest, NetElevationsBetweenBaseAndCap)
{
    // A 400 column 0..3000 with an 800 base 0..300 below and an 800 cap 2700..3000 above.
    Load({PointJson(1, 25, 0, 0, 400, 400, 0, 3000), PointJson(2, 28, 0, 0, 800, 800, 0, 300),
          PointJson(3, 27, 0, 0, 800, 800, 2700, 3000)});
    const auto column = Edo<IQTKColumnCalculatorEDO>(1);
    EXPECT_DOUBLE_EQ(column->GetCalcBottomElev(), 300);
    EXPECT_DOUBLE_EQ(column->GetCalcTopElev(), 2700);
    const TVRMBox3d box = column->GetOriginalPolyhedron()->GetBox();
    EXPECT_NEAR(box.min.z, 300, CTol);
    EXPECT_NEAR(box.max.z, 2700, CTol);
    EXPECT_NEAR(column->GetVolumeCalc()->GetVolume(), 400.0 * 400 * 2400, 1.0);
    // Side faces: every face but top and bottom; the centre line from top to bottom.
    EXPECT_NEAR(column->GetSideFaceShellCalc()->GetArea(), 1600.0 * 2400, 1.0);
    const TVRMPolyhedronLines3d* centre = column->GetCenterLine3d();
    ASSERT_EQ(centre->GetEdgeCount(), 1);
    EXPECT_NEAR(centre->GetEdge(0).start.z, 2700, CTol);
    EXPECT_NEAR(centre->GetEdge(0).end.z, 300, CTol);
    EXPECT_NEAR(centre->GetEdge(0).start.x, 0, CTol);
}

// A column between its own elevations relates by its original solid: the
// object keeps that solid once for both, whichever was asked first (a
// neighbour's related list asks for the relation solid before the column's own
// quantities ask for the original). Under a cap the two differ (the original
// stops at the cap) and each is its own.
TEST_F(ColumnEDOTest, RelationSolidSharesTheOriginalWhereTheyAreTheSame)
{
    for (const bool relationFirst : {false, true}) {
        SCOPED_TRACE(relationFirst ? "relation solid asked first" : "original asked first");
        Load({PointJson(1, 25, 0, 0, 400, 400, 0, 3000), PointJson(2, 25, 2000, 0, 400, 400, 0, 3000),
              PointJson(3, 27, 2000, 0, 800, 800, 2700, 3000)});
        {
            const auto plain = Edo<IQTKColumnCalculatorEDO>(1);
            const auto capped = Edo<IQTKColumnCalculatorEDO>(2);
            const auto both = [relationFirst](IQTKColumnCalculatorEDO& column) {
                Ref<IQTKPolyhedron3dIntf> original, relation;
                if (relationFirst)
                    relation = column.GetRelationPolyhedronIntf();
                original = column.GetOriginalPolyhedronIntf();
                if (!relationFirst)
                    relation = column.GetRelationPolyhedronIntf();
                return std::pair{original, relation};
            };
            const auto [plainOriginal, plainRelation] = both(*plain);
            EXPECT_EQ(plainRelation->GetPolyhedron(), plainOriginal->GetPolyhedron());
            EXPECT_EQ(plain->GetOriginalPolyhedronIntf(), plainOriginal);
            EXPECT_NEAR(plainOriginal->GetPolyhedron()->GetVolume(), 400.0 * 400 * 3000, 1.0);
            const auto [original, relation] = both(*capped);
            EXPECT_NE(original->GetPolyhedron(), relation->GetPolyhedron());
            EXPECT_NEAR(original->GetPolyhedron()->GetVolume(), 400.0 * 400 * 2700, 1.0);
            EXPECT_NEAR(relation->GetPolyhedron()->GetVolume(), 400.0 * 400 * 3000, 1.0);
        }
        TearDown();
    }
}

// The original is the prism of the outline between the net elevations and the
// relation solid the element's own, whichever is asked first; the object takes
// one for the other unbuilt only where the element's own solid is that prism.
TEST_F(ColumnEDOTest, OriginalAndRelationSolidAreEachTheirOwnBuild)
{
    const std::string wall = WallJson(2, -3000, 0, 3000, 0, 240, 0, 3000);
    struct Case {
        const char* name;
        std::vector<std::string> elements;
        bool shared;
    } cases[] = {
        {"plain prism", {PointJson(1, 25, 0, 0, 400, 400, 0, 3000)}, true},
        {"under a cap",
         {PointJson(1, 25, 0, 0, 400, 400, 0, 3000), PointJson(3, 27, 0, 0, 800, 800, 2700, 3000)},
         false},
        {"on a base", {PointJson(1, 25, 0, 0, 400, 400, 0, 3000), PointJson(3, 28, 0, 0, 800, 800, 0, 300)}, false},
        {"given by faces",
         {PointJson(1, 25, 0, 0, 400, 400, 0, 3000, "",
                    R"(, "solid": {"vertices": [[-200,-200,0],[200,-200,0],[200,200,0],[-200,200,0],
                       [-200,-200,1500],[200,-200,1500],[200,200,1500],[-200,200,1500]],
                       "faces": [[0,3,2,1],[4,5,6,7],[0,1,5,4],[1,2,6,5],[2,3,7,6],[3,0,4,7]]})")},
         false},
        {"in a wall",
         {wall, R"({"id": 1, "type": 25, "floor": 1, "parent": 2, "props": {"OpeningWidth": 400,
             "OpeningHeight": 3000, "BottomElev": 0}, "shape": {"kind": "opening", "at": 3000}})"},
         false},
    };
    for (const Case& c : cases)
        for (const bool relationFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (relationFirst ? ", relation solid asked first" : ""));
            Load(c.elements);
            {
                const auto column = Edo<IQTKColumnCalculatorEDO>(1);
                Ref<IQTKPolyhedron3dIntf> original, relation;
                if (relationFirst)
                    relation = column->GetRelationPolyhedronIntf();
                original = column->GetOriginalPolyhedronIntf();
                if (!relationFirst)
                    relation = column->GetRelationPolyhedronIntf();
                const auto* shape = FastCast<const IQTKPointShape>(DrawObj(1)->GetShape());
                ASSERT_NE(shape, nullptr);
                const double bottom = column->GetCalcBottomElev();
                const auto prism =
                    TVRMPolyhedron3d::CreatePrism(shape->GetOutline(), bottom, column->GetCalcTopElev() - bottom);
                EXPECT_TRUE(original->GetPolyhedron()->IsSameAs(*prism));
                EXPECT_TRUE(relation->GetPolyhedron()->IsSameAs(*DrawObj(1)->BuildPolyhedron(true, nullptr, 0.0, 0)));
                if (c.shared)
                    EXPECT_EQ(original->GetPolyhedron(), relation->GetPolyhedron());
                else
                    EXPECT_FALSE(original->GetPolyhedron()->IsSameAs(*relation->GetPolyhedron()));
            }
            TearDown();
        }
}

TEST_F(ColumnEDOTest, ExtendedSolidIsCachedByDistanceModeAndSource)
{
    Load({PointJson(1, 25, 0, 0, 400, 400, 0, 3000), WallJson(2, 200, 0, 3000, 0, 240, 0, 3000),
          WallJson(3, -3000, 0, -200, 0, 240, 0, 3000)});
    const auto column = Edo<IQTKColumnCalculatorEDO>(1);
    auto* extendable = dynamic_cast<IQTKExtendableCalcEdo*>(column.get());
    ASSERT_NE(extendable, nullptr);
    // Distance 0: the original solid itself.
    EXPECT_EQ(extendable->GetExtendedPolyhedron(nullptr, true, 0.0)->GetPolyhedron(), column->GetOriginalPolyhedron());
    // Without a source the whole outline grows: 500 x 500.
    const Ref<IQTKPolyhedron3dIntf> all = extendable->GetExtendedPolyhedron(nullptr, true, 50);
    EXPECT_NEAR(all->GetPolyhedron()->GetVolume(), 500.0 * 500 * 3000, 1.0);
    EXPECT_EQ(extendable->GetExtendedPolyhedron(nullptr, true, 50).get(), all.get());
    const Ref<IQTKPolyhedron3dIntf> a = extendable->GetExtendedPolyhedron(Record(2), true, 50);
    EXPECT_NE(a.get(), all.get());
    EXPECT_EQ(extendable->GetExtendedPolyhedron(Record(2), true, 50).get(), a.get());
    const Ref<IQTKPolyhedron3dIntf> b = extendable->GetExtendedPolyhedron(Record(3), true, 50);
    EXPECT_NE(b.get(), a.get());
    EXPECT_THROW(extendable->GetExtendedPolyhedron(nullptr, true, -1.0), EQTKAssertionFailed);
}

// Between two element kinds the take-off empties the caches of the solids an
// element built for its own quantities: the extended solid goes (a reader
// keeps its own), the next request builds the same solid again; the relation
// solid stays. The take-off's workers take the solids out at once and free
// them in parts as they go on: the caches are empty from the taking on.
TEST_F(ColumnEDOTest, EmptiedSolidCachesBuildTheSameSolidAgain)
{
    Load({PointJson(1, 25, 0, 0, 400, 400, 0, 3000)});
    const auto column = Edo<IQTKColumnCalculatorEDO>(1);
    auto* extendable = dynamic_cast<IQTKExtendableCalcEdo*>(column.get());
    ASSERT_NE(extendable, nullptr);
    const Ref<IQTKPolyhedron3dIntf> relation = column->GetRelationPolyhedronIntf();
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "taken, then freed in two parts" : "emptied");
        const Ref<IQTKPolyhedron3dIntf> kept = extendable->GetExtendedPolyhedron(nullptr, true, 50);
        const int relations = GRelationPolyhedronList.GetCount();
        TQTKTakenSolids solids;
        if (taken)
            solids = TakeSolidCaches();
        else
            EmptySolidCaches();
        EXPECT_EQ(GExtendPolyhedronList.GetCount(), 0);
        EXPECT_EQ(GRelationPolyhedronList.GetCount(), relations);
        EXPECT_EQ(column->GetRelationPolyhedronIntf().get(), relation.get());
        const Ref<IQTKPolyhedron3dIntf> again = extendable->GetExtendedPolyhedron(nullptr, true, 50);
        EXPECT_NE(again.get(), kept.get());
        EXPECT_TRUE(again->GetPolyhedron()->IsSameAs(*kept->GetPolyhedron()));
        solids.Free(1, 2);
        solids.Free(0, 2);
        EXPECT_NEAR(kept->GetPolyhedron()->GetVolume(), 500.0 * 500 * 3000, 1.0);
        EXPECT_EQ(extendable->GetExtendedPolyhedron(nullptr, true, 50).get(), again.get());
    }
}

// At the end of a take-off its workers take the relation solids as well, and
// free them in parts: the caches are empty from the taking on, a reader keeps
// its own, and an object asked again builds the same solid again.
TEST_F(ColumnEDOTest, AllSolidCachesTakenAtTheEndAreFreedInParts)
{
    Load({PointJson(1, 25, 0, 0, 400, 400, 0, 3000)});
    const auto column = Edo<IQTKColumnCalculatorEDO>(1);
    auto* extendable = dynamic_cast<IQTKExtendableCalcEdo*>(column.get());
    ASSERT_NE(extendable, nullptr);
    const Ref<IQTKPolyhedron3dIntf> relation = column->GetRelationPolyhedronIntf();
    const Ref<IQTKPolyhedron3dIntf> extended = extendable->GetExtendedPolyhedron(nullptr, true, 50);
    TQTKTakenSolids solids = TakeAllSolidCaches();
    EXPECT_EQ(GRelationPolyhedronList.GetCount(), 0);
    EXPECT_EQ(GExtendPolyhedronList.GetCount(), 0);
    solids.Free(0, 2);
    solids.Free(1, 2);
    EXPECT_NEAR(relation->GetPolyhedron()->GetVolume(), 400.0 * 400 * 3000, 1.0);
    const Ref<IQTKPolyhedron3dIntf> again = column->GetRelationPolyhedronIntf();
    EXPECT_NE(again.get(), relation.get());
    EXPECT_TRUE(again->GetPolyhedron()->IsSameAs(*relation->GetPolyhedron()));
}

// Between two element kinds the take-off also has every object let go of the
// original solid it built itself when first asked: a reader keeps its own, the
// next request builds the same solid again. A solid laid on an object stays.
TEST_F(ColumnEDOTest, OriginalsBuiltOnDemandAreLetGoAndBuiltTheSameAgain)
{
    Load({PointJson(1, 25, 0, 0, 400, 400, 0, 3000), PointJson(2, 25, 5000, 0, 400, 400, 0, 3000)});
    const auto built = Edo<IQTKColumnCalculatorEDO>(1);
    const auto laidOn = Edo<IQTKColumnCalculatorEDO>(2);
    auto* laidOnObject = dynamic_cast<TQTKCalculatorEDO*>(laidOn.get());
    ASSERT_NE(laidOnObject, nullptr);
    const Ref<IQTKPolyhedron3dIntf> kept = built->GetOriginalPolyhedronIntf();
    laidOnObject->SetOriginalPolyhedron(laidOn->GetOriginalPolyhedron()->Clone());
    const TVRMPolyhedron3d* laid = laidOn->GetOriginalPolyhedron();
    LetGoOfRebuildableOriginals(MakeElementTypeSet({}));
    EXPECT_NEAR(kept->GetPolyhedron()->GetVolume(), 400.0 * 400 * 3000, 1.0);
    const Ref<IQTKPolyhedron3dIntf> again = built->GetOriginalPolyhedronIntf();
    EXPECT_NE(again.get(), kept.get());
    EXPECT_TRUE(again->GetPolyhedron()->IsSameAs(*kept->GetPolyhedron()));
    EXPECT_EQ(laidOn->GetOriginalPolyhedron(), laid);
}

// Handed to the take-off (whose workers free them side by side as the next kind starts), the
// originals let go of are out of their objects at once but live until the take-off frees its
// parts: the two parts of two columns' originals, one each.
TEST_F(ColumnEDOTest, OriginalsLetGoToTheTakeoffLiveUntilItFreesThem)
{
    Load({PointJson(1, 25, 0, 0, 400, 400, 0, 3000), PointJson(2, 25, 5000, 0, 400, 400, 0, 3000)});
    const auto refs = [](const Ref<IQTKPolyhedron3dIntf>& holder) {
        return dynamic_cast<const TInterfacedObject&>(*holder).RefCount();
    };
    const Ref<IQTKPolyhedron3dIntf> first = Edo<IQTKColumnCalculatorEDO>(1)->GetOriginalPolyhedronIntf();
    const Ref<IQTKPolyhedron3dIntf> second = Edo<IQTKColumnCalculatorEDO>(2)->GetOriginalPolyhedronIntf();
    ASSERT_EQ(refs(first), 2);
    ASSERT_EQ(refs(second), 2);
    TQTKTakenSolids letGo;
    LetGoOfRebuildableOriginals(MakeElementTypeSet({}), &letGo);
    EXPECT_NE(Edo<IQTKColumnCalculatorEDO>(1)->GetOriginalPolyhedronIntf().get(), first.get());
    EXPECT_EQ(refs(first), 2);
    EXPECT_EQ(refs(second), 2);
    letGo.Free(0, 2);
    EXPECT_EQ(refs(first) + refs(second), 3);
    letGo.Free(1, 2);
    EXPECT_EQ(refs(first), 1);
    EXPECT_EQ(refs(second), 1);
}

// A kind still to come keeps the originals its objects built; an object asked
// again after letting go of its original lets go of it again at the next end
// of a kind.
TEST_F(ColumnEDOTest, OriginalsOfAKindToComeStayAndOnesBuiltAgainAreLetGoAgain)
{
    Load({PointJson(1, 25, 0, 0, 400, 400, 0, 3000)});
    const auto column = Edo<IQTKColumnCalculatorEDO>(1);
    const Ref<IQTKPolyhedron3dIntf> first = column->GetOriginalPolyhedronIntf();
    LetGoOfRebuildableOriginals(MakeElementTypeSet({25}));
    EXPECT_EQ(column->GetOriginalPolyhedronIntf().get(), first.get());
    LetGoOfRebuildableOriginals(MakeElementTypeSet({}));
    const Ref<IQTKPolyhedron3dIntf> second = column->GetOriginalPolyhedronIntf();
    EXPECT_NE(second.get(), first.get());
    LetGoOfRebuildableOriginals(MakeElementTypeSet({}));
    const Ref<IQTKPolyhedron3dIntf> third = column->GetOriginalPolyhedronIntf();
    EXPECT_NE(third.get(), second.get());
    EXPECT_TRUE(third->GetPolyhedron()->IsSameAs(*first->GetPolyhedron()));
}

// Originals let go and asked for again, kind after kind, while the relation
// solids stay held: a column whose relation solid is its original gets that
// solid back, one under a cap (the two differ) is built again, and so is one
// whose original was laid on it and taken off; every time the same solid, bit
// for bit, as it had first.
TEST_F(ColumnEDOTest, OriginalsAskedAgainAreTheSameEveryTime)
{
    ASSERT_NO_FATAL_FAILURE(LoadColumnsToLetGo());
    struct Case {
        const char* name;
        int id;
        bool shared;  // the relation solid is the original
        double volume;
    };
    const Case cases[] = {
        {"between its own elevations", 1, true, 400.0 * 400 * 3000},
        {"under a cap", 2, false, 400.0 * 400 * 2700},
        {"an original laid on it and taken off", 4, true, 400.0 * 400 * 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto column = Edo<IQTKColumnCalculatorEDO>(c.id);
        const Ref<IQTKPolyhedron3dIntf> relation = column->GetRelationPolyhedronIntf();
        const Ref<IQTKPolyhedron3dIntf> first = column->GetOriginalPolyhedronIntf();
        EXPECT_NEAR(first->GetPolyhedron()->GetVolume(), c.volume, 1.0);
        for (int round = 0; round < 3; ++round) {
            LetGoOfRebuildableOriginals(MakeElementTypeSet({}));
            const Ref<IQTKPolyhedron3dIntf> again = column->GetOriginalPolyhedronIntf();
            EXPECT_EQ(again.get() == relation.get(), c.shared);
            EXPECT_TRUE(again->GetPolyhedron()->IsSameAs(*first->GetPolyhedron()));
        }
    }
}

// An original that is the relation solid as well stays on its column past the end of a kind in which
// it was asked, and goes at the end of one in which it was not (built again then, the same). Under a
// cap (the two differ) or once an original was laid on the column it goes at once.
TEST_F(ColumnEDOTest, AnOriginalThatIsTheRelationSolidStaysWhileAsked)
{
    ASSERT_NO_FATAL_FAILURE(LoadColumnsToLetGo());
    struct Case {
        const char* name;
        int id;
        bool kept;  // the original stays past the end of a kind that asked for it
    };
    const Case cases[] = {
        {"between its own elevations", 1, true},
        {"under a cap", 2, false},
        {"an original laid on it and taken off", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto column = Edo<IQTKColumnCalculatorEDO>(c.id);
        const Ref<IQTKPolyhedron3dIntf> relation = column->GetRelationPolyhedronIntf();
        const Ref<IQTKPolyhedron3dIntf> first = column->GetOriginalPolyhedronIntf();
        GRelationPolyhedronList.Clear();
        LetGoOfRebuildableOriginals(MakeElementTypeSet({}));
        const Ref<IQTKPolyhedron3dIntf> asked = column->GetOriginalPolyhedronIntf();
        EXPECT_EQ(asked.get() == first.get(), c.kept);
        EXPECT_TRUE(asked->GetPolyhedron()->IsSameAs(*first->GetPolyhedron()));
        // Asked in this kind: kept again where it was; not asked in the next: let go.
        LetGoOfRebuildableOriginals(MakeElementTypeSet({}));
        LetGoOfRebuildableOriginals(MakeElementTypeSet({}));
        const Ref<IQTKPolyhedron3dIntf> again = column->GetOriginalPolyhedronIntf();
        EXPECT_NE(again.get(), asked.get());
        EXPECT_TRUE(again->GetPolyhedron()->IsSameAs(*first->GetPolyhedron()));
        EXPECT_TRUE(column->GetRelationPolyhedronIntf()->GetPolyhedron()->IsSameAs(*relation->GetPolyhedron()));
    }
}

// The box of an original let go is read without building it again: where the
// original is the relation solid whose box the tests read, that box bit for
// bit; else the box kept when the original built was let go, rounded out to
// hold it. Never once an original was laid on the object.
TEST_F(ColumnEDOTest, AnOriginalsBoxIsKnownWithoutItOnceBuiltAndLetGo)
{
    ASSERT_NO_FATAL_FAILURE(LoadColumnsToLetGo());
    struct Case {
        const char* name;
        int id;
        bool known;
        bool exact;
    };
    const Case cases[] = {
        {"between its own elevations", 1, true, true},
        {"under a cap", 2, true, false},
        {"an original laid on it and taken off", 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto column = Edo<IQTKColumnCalculatorEDO>(c.id);
        auto* object = dynamic_cast<TQTKCalculatorEDO*>(column.get());
        ASSERT_NE(object, nullptr);
        bool hasFaces = false;
        TVRMBox3d box;
        ASSERT_TRUE(object->ReadTestBox(hasFaces, box));
        const TVRMBox3d original = column->GetOriginalPolyhedron()->GetBox();
        GRelationPolyhedronList.Clear();
        LetGoOfRebuildableOriginals(MakeElementTypeSet({}));
        LetGoOfRebuildableOriginals(MakeElementTypeSet({}));
        ASSERT_FALSE(object->HasOriginalPolyhedron());
        hasFaces = false;
        box = TVRMBox3d();
        EXPECT_EQ(ReadKeptOriginalBox(column.get(), hasFaces, box), c.known);
        if (!c.known)
            continue;
        EXPECT_TRUE(hasFaces);
        if (c.exact) {
            EXPECT_TRUE(box.min == original.min && box.max == original.max);
        } else {
            EXPECT_TRUE(box.Contains(original.min, 0.0) && box.Contains(original.max, 0.0));
            EXPECT_NEAR(box.max.z, original.max.z, 1e-3);
        }
        // An original laid on the object: the box kept says nothing of it.
        std::unique_ptr<TVRMPolyhedron3d> moved = column->GetOriginalPolyhedron()->Clone();
        moved->Move(TVRMVector3d(0.0, 0.0, 5000.0));
        object->SetOriginalPolyhedron(std::move(moved));
        LetGoOfRebuildableOriginals(MakeElementTypeSet({}));
        EXPECT_FALSE(ReadKeptOriginalBox(column.get(), hasFaces, box));
    }
}

TEST_F(ColumnEDOTest, ProjectionOnAWall)
{
    // Wall 2 passes through the 400 column (0..3000); wall 3 ends on its face; wall 4 misses it.
    Load({PointJson(1, 25, 0, 0, 400, 400, 0, 3000), WallJson(2, -3000, 0, 3000, 0, 240, 500, 2800),
          WallJson(3, -200, 2000, -200, 5000, 240, 0, 3000), WallJson(4, 1000, 3000, 5000, 3000, 240, 0, 3000)});
    const auto column = Edo<IQTKColumnCalculatorEDO>(1);
    const Ref<IQTKSectionPoly> through = column->CalcProjectionOnWall(Record(2));
    ASSERT_TRUE(through);
    // From the first to the last crossing along the wall line (2800..3200),
    // clipped to the wall's 500..2800 within the column's 0..3000.
    const TVRMBox2d box = through->GetPolygon()->Box();
    EXPECT_NEAR(box.min.x, 2800, CTol);
    EXPECT_NEAR(box.max.x, 3200, CTol);
    EXPECT_NEAR(box.min.y, 500, CTol);
    EXPECT_NEAR(box.max.y, 2800, CTol);
    EXPECT_NEAR(through->GetPolygon()->Area(), 400.0 * 2300, CTol);
    EXPECT_EQ(column->CalcProjectionOnWall(Record(2)).get(), through.get());
    EXPECT_FALSE(column->CalcProjectionOnWall(Record(4)));
    EXPECT_FALSE(column->CalcProjectionOnWall(nullptr));
}

TEST_F(ColumnEDOTest, WallTouchingTheOutlineInOnePointGivesNoProjection)
{
    // The wall's middle line ends on the column's left face.
    Load({PointJson(1, 25, 0, 0, 400, 400, 0, 3000), WallJson(2, -3000, 0, -200, 0, 240, 0, 3000)});
    EXPECT_FALSE(Edo<IQTKColumnCalculatorEDO>(1)->CalcProjectionOnWall(Record(2)));
}

TEST_F(ColumnEDOTest, StandingFree)
{
    struct Case {
        const char* name;
        std::string wall;
        bool isolated;
    } cases[] = {
        {"no wall", WallJson(2, 5000, 5000, 9000, 5000, 240, 0, 3000), true},
        {"a wall wholly above", WallJson(2, -3000, 0, 3000, 0, 240, 3000, 6000), true},
        {"a virtual wall through it", WallJson(2, -3000, 0, 3000, 0, 240, 0, 3000, R"(, "Type": 255)"), true},
        {"a wall through it", WallJson(2, -3000, 0, 3000, 0, 240, 0, 3000), false},
        {"a wall against its face", WallJson(2, 200, 0, 3000, 0, 240, 0, 3000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({PointJson(1, 25, 0, 0, 400, 400, 0, 3000), c.wall});
        EXPECT_EQ(Edo<IQTKColumnCalculatorEDO>(1)->IsIsolated(), c.isolated);
        TearDown();
    }
}

TEST_F(ColumnEDOTest, AWallGivenOnlyByASlopedSolidMeetsTheColumnAlongItsAxis)
{
    // The wall through the column is a 6000 x 240 solid rising from 3000 to 3300 along its length:
    // it shows its axis all the same, so the column stands in a wall.
    Load({PointJson(1, 25, 0, 0, 400, 400, 0, 3000),
          R"({"id": 2, "type": 0, "floor": 1, "props": {"Thickness": 240, "BottomElev": 0, "TopElev": 3000},
              "solid": {"vertices": [[-3000, -120, 0], [3000, -120, 0], [3000, 120, 0], [-3000, 120, 0],
                                     [-3000, -120, 3000], [3000, -120, 3300], [3000, 120, 3300], [-3000, 120, 3000]],
                        "faces": [[0, 3, 2, 1], [4, 5, 6, 7], [0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]]}})"});
    EXPECT_FALSE(Edo<IQTKColumnCalculatorEDO>(1)->IsIsolated());
}

TEST_F(ColumnEDOTest, VirtualWallsAreKeptApartFromTheRelatedList)
{
    Load({PointJson(1, 25, 0, 0, 400, 400, 0, 3000), WallJson(2, -3000, 0, 3000, 0, 240, 0, 3000, R"(, "Type": 255)"),
          WallJson(3, -3000, 300, 3000, 300, 240, 0, 3000)});
    const auto column = Edo<IQTKColumnCalculatorEDO>(1);
    EXPECT_EQ(column->IndexOfRelated(Record(2)), -1);
    EXPECT_NE(column->IndexOfRelated(Record(3)), -1);
    const TRecordList virtualWalls = column->GetRelatedLineEntList();
    ASSERT_EQ(virtualWalls.size(), 1u);
    EXPECT_EQ(virtualWalls[0]->GetID(), 2);
}

TEST_F(ColumnEDOTest, FinishThicknessesWidenPerKeyIdAndSide)
{
    Load({PointJson(1, 25, 0, 0, 400, 400, 0, 3000)});
    const auto column = Edo<IQTKColumnCalculatorEDO>(1);
    column->AddFinishThickness(1, 7, 20, 30, 0);
    column->AddFinishThickness(1, 7, 10, 25, 0);
    column->AddFinishThickness(1, 8, 5, 6, 0);
    column->AddFinishThickness(2, 7, 1, 2, 0);
    std::vector<TQTKFinishThick> list;
    column->GetFinishThicknesses(1, 0, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Id, 7);
    EXPECT_FLOAT_EQ(list[0].Low, 10);
    EXPECT_FLOAT_EQ(list[0].High, 30);
    EXPECT_EQ(list[1].Id, 8);
    column->GetFinishThicknesses(1, 1, list);
    EXPECT_TRUE(list.empty());
    // Elevations high up read back as recorded, within the length tolerance
    // the bands are told apart by.
    column->AddFinishThickness(3, 9, 9999.999, 10000.001, 1);
    column->GetFinishThicknesses(3, 1, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Low, 9999.999);
    EXPECT_EQ(list[0].High, 10000.001);
}

TEST_F(ColumnEDOTest, StoredValuesAndTheSolidCopy)
{
    Load({PointJson(1, 25, 0, 0, 400, 400, 0, 3000)});
    const auto column = Edo<IQTKColumnCalculatorEDO>(1);
    std::weak_ptr<TFloatList> first;
    {
        auto list = std::make_shared<TFloatList>();
        first = list;
        column->SetOverhighValueList(std::move(list));
    }
    column->SetOverhighValueList(std::make_shared<TFloatList>());
    EXPECT_TRUE(first.expired());  // the list it replaced is freed
    column->SetScaffoldHeight(3600);
    EXPECT_DOUBLE_EQ(column->GetScaffoldHeight(), 3600);
    const std::shared_ptr<TVRMPolyhedron3d> copy = column->GetSolidCopy();
    EXPECT_EQ(column->GetSolidCopy(), copy);
    column->ClearQtyItems();
    EXPECT_NE(column->GetSolidCopy(), copy);
}

// A beam's cut of the solid copy is made when the copy is read, cuts in the
// order noted; a copy read before keeps as it was, and ClearQtyItems forgets
// the cuts not yet made with the copy.
TEST_F(ColumnEDOTest, SolidCopyCutsAreMadeWhenTheCopyIsRead)
{
    Load({PointJson(1, 25, 0, 0, 400, 400, 0, 3000)});
    const auto column = Edo<IQTKColumnCalculatorEDO>(1);
    const double plan = 400.0 * 400;
    const auto slab = [](double bottom, double top) {
        return MakePolyhedronHolder(TVRMPolyhedron3d::CreateBox({{-1000, -1000, bottom}, {1000, 1000, top}}));
    };
    const std::shared_ptr<TVRMPolyhedron3d> whole = column->GetSolidCopy();
    column->CutSolidCopy(slab(2500, 3500));
    column->CutSolidCopy(slab(-500, 500));
    column->CutSolidCopy(nullptr);  // nothing to cut
    const std::shared_ptr<TVRMPolyhedron3d> cut = column->GetSolidCopy();
    EXPECT_NEAR(whole->GetVolume(), plan * 3000, 1.0);
    EXPECT_NEAR(cut->GetVolume(), plan * 2000, 1.0);
    EXPECT_EQ(column->GetSolidCopy(), cut);  // each cut made once
    column->CutSolidCopy(slab(1000, 2000));
    column->ClearQtyItems();
    EXPECT_NEAR(column->GetSolidCopy()->GetVolume(), plan * 3000, 1.0);
    column->CutSolidCopy(slab(1000, 2000));
    column->SetSolidCopy(std::shared_ptr<TVRMPolyhedron3d>(whole->Clone()));  // a copy set replaces the cuts too
    EXPECT_NEAR(column->GetSolidCopy()->GetVolume(), plan * 3000, 1.0);
}

// ---------------------------------------------------------------------------
// Tie columns

TEST_F(ColumnEDOTest, TieColumnOfType1HasNoToothing)
{
    Load({PointJson(1, 26, 0, 0, 400, 400, 0, 3000, R"(, "Type": 1, "IndentingWidth": 100)"),
          WallJson(2, -3000, 0, 3000, 0, 240, 0, 3000, R"(, "Material": "砖")")});
    const auto tie = Edo<IQTKTieColumnCalculatorEDO>(1);
    EXPECT_EQ(tie->GetIndentingPolyhedron(), nullptr);
    tie->BuildIndentingPolyhedron();
    ASSERT_NE(tie->GetIndentingPolyhedron(), nullptr);
    EXPECT_FALSE(tie->GetIndentingPolyhedron()->HasFaces());
    EXPECT_NEAR(tie->CalcIndentingVolume(1.0)->GetVolume(), 0.0, CTol);
    EXPECT_NEAR(tie->GetRelationPolyhedronIntf()->GetPolyhedron()->GetVolume(), 400.0 * 400 * 3000, 1.0);
}

TEST_F(ColumnEDOTest, TieColumnToothingIntoABlockWall)
{
    // A 400 tie column in a 240 brick wall through it, W = 100: two bands 100 x 240.
    Load({PointJson(1, 26, 0, 0, 400, 400, 0, 3000, R"(, "Type": 0, "IndentingWidth": 100)"),
          WallJson(2, -3000, 0, 3000, 0, 240, 0, 2800, R"(, "Material": "砖")")});
    const auto tie = Edo<IQTKTieColumnCalculatorEDO>(1);
    tie->BuildIndentingPolyhedron();
    EXPECT_NEAR(tie->GetIndentingPolyhedron()->GetVolume(), 2 * 100.0 * 240 * 2800, 1.0);
    EXPECT_NEAR(tie->CalcIndentingVolume(1.0)->GetVolume(), 2 * 100.0 * 240 * 2800, 1.0);
    // Built once: a second factor does not rebuild it.
    EXPECT_EQ(tie->CalcIndentingVolume(2.0), tie->CalcIndentingVolume(1.0));
}

TEST_F(ColumnEDOTest, TieColumnIndentingSolidByRule974)
{
    // A 400 tie column between two brick walls along x whose axes run into it.
    struct Case {
        const char* rows;
        double width;  // of the indenting solid along x; the teeth lie in the 240 walls
    } cases[] = {
        {R"({"InternalQtyID": 974, "CalcRuleID": 5559})", 500},  // each wall-facing edge out by W / 2
        {R"({"InternalQtyID": 974, "CalcRuleID": 5558})", 600},  // by the whole W
        {R"({"InternalQtyID": 974, "CalcRuleID": 1})", 400},     // the column's own solid
        {"", 400},                                               // no row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        Load({PointJson(1, 26, 0, 0, 400, 400, 0, 3000, R"(, "Type": 0, "IndentingWidth": 100)"),
              WallJson(2, -3000, 0, 0, 0, 240, 0, 3000, R"(, "Material": "砖")"),
              WallJson(3, 0, 0, 3000, 0, 240, 0, 3000, R"(, "Material": "砖")")},
             c.rows);
        const TVRMPolyhedron3d* solid = Edo<IQTKTieColumnCalculatorEDO>(1)->GetIndentingSolid();
        const TVRMBox3d box = solid->GetBox();
        EXPECT_NEAR(box.max.x - box.min.x, c.width, CTol);
        EXPECT_NEAR(box.max.y - box.min.y, 400, CTol);
        EXPECT_NEAR(solid->GetVolume(), (400.0 * 400 + (c.width - 400) * 240) * 3000, 1.0);
        TearDown();
    }
}

TEST_F(ColumnEDOTest, TieColumnRelationSolidSpansOneRange)
{
    // Drawn 0..3000 over a 300 base (net bottom 300), and drawn standing on
    // the base: the relation solid reaches the top either way.
    struct Case {
        double drawnBottom, bottom;
    } cases[] = {{0, 0}, {300, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawnBottom);
        Load({PointJson(1, 26, 0, 0, 400, 400, c.drawnBottom, 3000, R"(, "Type": 0, "IndentingWidth": 50)"),
              PointJson(2, 28, 0, 0, 800, 800, 0, 300)});
        const auto tie = Edo<IQTKTieColumnCalculatorEDO>(1);
        EXPECT_DOUBLE_EQ(tie->GetCalcBottomElev(), 300);
        const TVRMBox3d box = tie->GetRelationPolyhedronIntf()->GetPolyhedron()->GetBox();
        EXPECT_NEAR(box.min.z, c.bottom, CTol);
        EXPECT_NEAR(box.max.z, 3000, CTol);
        EXPECT_NEAR(box.max.x - box.min.x, 500, CTol);  // the outline grown by "IndentingWidth"
        TearDown();
    }
}

// ---------------------------------------------------------------------------
// Column bases and caps

// A stepped base: [0,1000]^2 x [0,300] under [250,750]^2 x [300,600].
const char* CSteppedSolid = R"("solid": {"vertices": [
    [0,0,0],[1000,0,0],[1000,1000,0],[0,1000,0],[0,0,300],[1000,0,300],[1000,1000,300],[0,1000,300],
    [250,250,300],[750,250,300],[750,750,300],[250,750,300],[250,250,600],[750,250,600],[750,750,600],[250,750,600]],
  "faces": [[0,3,2,1],[0,1,5,4],[1,2,6,5],[2,3,7,6],[3,0,4,7],[4,5,9,8],[5,6,10,9],[6,7,11,10],[7,4,8,11],
    [8,9,13,12],[9,10,14,13],[10,11,15,14],[11,8,12,15],[12,13,14,15]]})";

TEST_F(ColumnEDOTest, SteppedBaseFaceGroups)
{
    struct Case {
        int baseType;
        bool brickModel;
        double formboard;
    } cases[] = {
        {3, true, 1.8e6},    // formwork: the side faces of both steps
        {5, false, 2.04e6},  // formwork: the host's side shell of the base with its 1200 mould to 300
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseType);
        Load({R"({"id": 1, "type": 28, "floor": 1, "props": {"ColumnBaseType": )" + std::to_string(c.baseType) +
              R"(}, )" + CSteppedSolid +
              R"(, "subSolids": [{"vertices": [[-100,-100,0],[1100,-100,0],[1100,1100,0],[-100,1100,0],
                [-100,-100,300],[1100,-100,300],[1100,1100,300],[-100,1100,300]],
                "faces": [[0,3,2,1],[0,1,5,4],[1,2,6,5],[2,3,7,6],[3,0,4,7],[4,5,6,7]]}]})"});
        const auto base = Edo<IQTKColumnBaseCalculatorEDO>(1);
        base->ClearQtyItems();
        EXPECT_EQ(base->IsBrickModelType(), c.brickModel);
        // Sides: 4 x 1000 x 300 + 4 x 500 x 300, all vertical; the top is the upper step's (the last upward face).
        EXPECT_NEAR(base->GetSideFaceShellCalc()->GetArea(), 1.8e6, 1.0);
        EXPECT_NEAR(base->GetVerticalSideFaceShellCalc()->GetArea(), 1.8e6, 1.0);
        EXPECT_NEAR(base->GetTopFaceShellCalc()->GetArea(), 250000, 1.0);
        EXPECT_NEAR(base->GetBottomFaceShellCalc()->GetArea(), 1e6, 1.0);
        EXPECT_NEAR(base->GetVolumeCalc()->GetVolume(), 1e6 * 300 + 250000.0 * 300, 1.0);
        EXPECT_NEAR(base->GetFormboardShellCalc()->GetArea(), c.formboard, 1.0);
        const auto brick = base->GetBrickModelVolumeCalc();
        if (c.brickModel)
            EXPECT_EQ(brick, nullptr);
        else
            EXPECT_NEAR(brick->GetVolume(), 1200.0 * 1200 * 300, 1.0);
        TearDown();
    }
}

TEST_F(ColumnEDOTest, InvertedFrustumCapFaceGroups)
{
    // 400 square at 2600 widening to 1000 at 3000: sloped sides of slant 500.
    Load({R"({"id": 1, "type": 27, "floor": 1, "props": {"BottomElev": 2600, "TopElev": 3000},
        "shape": {"kind": "point", "insertPt": [0, 0], "size": [1000, 1000], "bottom": 2600, "top": 3000},
        "solid": {"vertices": [[-200,-200,2600],[200,-200,2600],[200,200,2600],[-200,200,2600],
          [-500,-500,3000],[500,-500,3000],[500,500,3000],[-500,500,3000]],
          "faces": [[0,3,2,1],[0,1,5,4],[1,2,6,5],[2,3,7,6],[3,0,4,7],[4,5,6,7]]}})"});
    const auto cap = Edo<IQTKColumnCapCalculatorEDO>(1);
    EXPECT_NEAR(cap->GetTopFaceShellCalc()->GetArea(), 160000, 1.0);                  // slot 52: lowest level face
    EXPECT_NEAR(cap->GetSideFaceShellCalc()->GetArea(), 4 * 350000.0, 1.0);           // slot 51: the sloped faces
    EXPECT_NEAR(cap->CreateFormboardShell()->GetArea(), 4 * 350000.0 + 160000, 1.0);  // slot 57: all but the top
    EXPECT_NEAR(cap->GetFormboardShellCalc()->GetArea(), 4 * 350000.0 + 160000, 1.0);
    const auto volume = cap->GetVolumeCalc();
    cap->ClearQtyItems();
    EXPECT_NE(cap->GetVolumeCalc(), volume);
}

TEST_F(ColumnEDOTest, FactoryMakesTheColumnFamily)
{
    Load({PointJson(1, 25, 0, 0, 400, 400, 0, 3000), PointJson(2, 26, 5000, 0, 400, 400, 0, 3000),
          PointJson(3, 27, 10000, 0, 800, 800, 2700, 3000), PointJson(4, 28, 15000, 0, 800, 800, 0, 300)});
    EXPECT_TRUE(Edo<IQTKColumnCalculatorEDO>(1));
    EXPECT_FALSE(RefCast<IQTKTieColumnCalculatorEDO>(GetCalcEDO(Record(1), true)));
    EXPECT_TRUE(Edo<IQTKTieColumnCalculatorEDO>(2));
    EXPECT_TRUE(Edo<IQTKColumnCapCalculatorEDO>(3));
    EXPECT_TRUE(Edo<IQTKColumnBaseCalculatorEDO>(4));
}

}  // namespace
