#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDO.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKRelationPolyhedronList.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Support/TestBuilding.h"

namespace {

std::vector<int> Ids(const TRecordList& list)
{
    std::vector<int> ids;
    for (const auto& record : list)
        ids.push_back(record ? record->GetID() : -1);
    return ids;
}

std::vector<int> RelatedIds(IQTKCalculatorEDO& edo)
{
    std::vector<int> ids;
    for (int i = 0; i < edo.GetRelatedCount(); ++i)
        ids.push_back(edo.GetRelated(i)->GetID());
    return ids;
}

Ref<IQTKCalculatorEDO> NewEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
{
    return Ref<IQTKCalculatorEDO>(new TQTKCalculatorEDO(mode, drawObj));
}

TEST(CalculatorEDOTest, OnlyAVirtualWallOverridesItsMode)
{
    struct TCase {
        int typeId;
        TTestProps props;
        std::uint8_t mode, expected;
    };
    const std::vector<TCase> cases = {
        {0, {{"Type", std::int64_t{255}}}, 0, 2},  // virtual wall
        {0, {{"Type", std::int64_t{1}}}, 0, 0},
        {0, {}, 1, 1},
        {15, {{"Type", std::int64_t{255}}}, 0, 0},  // a beam of that type is no virtual wall
    };
    TTestBuilding model;
    int id = 1;
    for (const TCase& c : cases) {
        auto* drawObj = model.AddLine(id++, c.typeId, 0, 0, 1000, 0, 200, 0, 3000, c.props);
        Ref<IQTKCalculatorEDO> edo = NewEDO(c.mode, drawObj);
        EXPECT_EQ(edo->GetMode(), c.expected) << "type " << c.typeId;
        EXPECT_EQ(edo->IsModeChanged(), c.expected != 2);
    }
}

TEST(CalculatorEDOTest, MaterialAndTypeReadFromTheElement)
{
    TTestBuilding model;
    auto* plain = model.AddPoint(1, 25, 0, 0, 400, 400, 0, 3000);
    auto* nullType = model.AddPoint(2, 25, 0, 0, 400, 400, 0, 3000, {{"Type", TRDXValue{}}, {"Material", "混凝土"}});
    auto* typed = model.AddPoint(3, 25, 0, 0, 400, 400, 0, 3000, {{"Type", std::int64_t{3}}});
    EXPECT_EQ(NewEDO(2, plain)->GetMaterial(), "");
    EXPECT_EQ(NewEDO(2, plain)->GetType(), -1);
    EXPECT_EQ(NewEDO(2, nullType)->GetType(), 0);
    EXPECT_EQ(NewEDO(2, nullType)->GetMaterial(), "混凝土");
    EXPECT_EQ(NewEDO(2, typed)->GetType(), 3);
}

TEST(CalculatorEDOTest, QuantityItemsIntersectionCacheAndFlags)
{
    TTestBuilding model;
    auto* drawObj = model.AddPoint(1, 25, 0, 0, 400, 400, 0, 3000);
    model.AddPoint(2, 25, 0, 0, 400, 400, 0, 3000);
    Ref<IQTKCalculatorEDO> edo = NewEDO(2, drawObj);

    edo->AddQtyItem("Volume", 1.5);
    edo->AddQtyItem("VOLUME", 2.5);
    EXPECT_DOUBLE_EQ(edo->GetQtyItem("volume"), 1.5);  // first wins, any letter case
    EXPECT_DOUBLE_EQ(edo->GetQtyItem("Area"), 0.0);
    edo->ClearQtyItems();
    EXPECT_DOUBLE_EQ(edo->GetQtyItem("Volume"), 0.0);

    bool intersects = true;
    EXPECT_FALSE(edo->FindIntersectCache(model.Record(2), intersects));
    edo->AddIntersectCache(model.Record(2), false);
    edo->AddIntersectCache(model.Record(2), true);
    EXPECT_TRUE(edo->FindIntersectCache(model.Record(2), intersects));
    EXPECT_FALSE(intersects);

    EXPECT_EQ(edo->GetMaterialLevel(), 2147483647);  // no material table: no rank
    EXPECT_FALSE(edo->IsOptionBit1Set());
    edo->SetOptionBit2(true);
    EXPECT_TRUE(edo->IsOptionBit2Set());
    EXPECT_FALSE(edo->IsOptionBit1Set());
    edo->SetOptionBit2(false);
    EXPECT_FALSE(edo->IsOptionBit2Set());
}

// An element keeps an answer for each neighbour it was tested with: many of
// them (the table grows several times), each found again, the first answer of
// an id kept, an id never stored not found.
TEST(CalculatorEDOTest, IntersectionCacheKeepsManyAnswers)
{
    TTestBuilding model;
    auto* drawObj = model.AddPoint(1, 25, 0, 0, 400, 400, 0, 3000);
    const int count = 300;
    for (int id = 2; id <= count + 1; ++id)
        model.AddPoint(id, 25, 0, 0, 400, 400, 0, 3000);
    model.AddPoint(count + 2, 25, 0, 0, 400, 400, 0, 3000);
    Ref<IQTKCalculatorEDO> edo = NewEDO(2, drawObj);
    for (int id = 2; id <= count + 1; ++id) {
        edo->AddIntersectCache(model.Record(id), id % 3 == 0);
        edo->AddIntersectCache(model.Record(id), id % 3 != 0);  // the first answer stays
    }
    for (int id = 2; id <= count + 1; ++id) {
        bool intersects = id % 3 != 0;
        ASSERT_TRUE(edo->FindIntersectCache(model.Record(id), intersects)) << id;
        EXPECT_EQ(intersects, id % 3 == 0) << id;
    }
    bool intersects = true;
    EXPECT_FALSE(edo->FindIntersectCache(model.Record(count + 2), intersects));
    EXPECT_TRUE(intersects);  // untouched
}

TEST(CalculatorEDOTest, ListArgumentsAndUnbuiltListsAreChecked)
{
    TTestBuilding model;
    auto* drawObj = model.AddPoint(1, 25, 0, 0, 400, 400, 0, 3000);
    model.Activate();
    Ref<IQTKCalculatorEDO> edo = GetCalcEDO(model.Record(1), false);
    EXPECT_THROW(edo->GetRelated(0), EQTKAssertionFailed);
    EXPECT_THROW(edo->GetRelatedByType(25, nullptr), EQTKAssertionFailed);

    TRecordList list{RecordRef(model.Record(1))};
    EXPECT_TRUE(edo->GetRelatedByTypeOrNil(-1, &list));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, -1}));
    EXPECT_FALSE(edo->GetRelatedByTypeOrNil(25, &list));
    EXPECT_TRUE(list.empty());
    (void)drawObj;
}

TEST(CalculatorEDOTest, MergedSolidIsEmptyWithoutSubSolids)
{
    TTestBuilding model;
    Ref<IQTKCalculatorEDO> edo = NewEDO(2, model.AddPoint(1, 25, 0, 0, 400, 400, 0, 3000));
    ASSERT_NE(edo->GetMergedSolid(), nullptr);
    EXPECT_FALSE(edo->GetMergedSolid()->HasFaces());
    EXPECT_EQ(edo->GetMergedSolid(), edo->GetMergedSolid());
}

// An element without sub-solids relates by its original solid: the relation
// cache keeps the original's solid itself, built or not before, and again
// once the cache let go of it.
TEST(CalculatorEDOTest, RelationSolidWithoutSubSolidsIsTheOriginalItself)
{
    TTestBuilding model;
    for (const bool originalFirst : {false, true}) {
        SCOPED_TRACE(originalFirst ? "original asked first" : "relation asked first");
        Ref<IQTKCalculatorEDO> edo = NewEDO(2, model.AddPoint(originalFirst ? 2 : 1, 25, 0, 0, 400, 400, 0, 3000));
        const Ref<IQTKPolyhedron3dIntf> original =
            originalFirst ? edo->GetOriginalPolyhedronIntf() : edo->GetRelationPolyhedronIntf();
        EXPECT_NEAR(original->GetPolyhedron()->GetVolume(), 400.0 * 400 * 3000, 1.0);
        EXPECT_EQ(edo->GetRelationPolyhedronIntf().get(), original.get());
        EXPECT_EQ(edo->GetOriginalPolyhedronIntf().get(), original.get());
        GRelationPolyhedronList.Clear();
        EXPECT_EQ(edo->GetRelationPolyhedronIntf().get(), original.get());
    }
}

TEST(CalculatorEDOTest, OriginalSolidIsBuiltOnceAndReplacedBySetter)
{
    TTestBuilding model;
    Ref<IQTKCalculatorEDO> iedo = NewEDO(2, model.AddPoint(1, 25, 0, 0, 400, 400, 0, 3000));
    auto* edo = dynamic_cast<TQTKCalculatorEDO*>(iedo.get());
    EXPECT_FALSE(edo->HasOriginalPolyhedron());
    Ref<IQTKPolyhedron3dIntf> first = edo->GetOriginalPolyhedronIntf();
    EXPECT_NEAR(first->GetPolyhedron()->GetVolume(), 400.0 * 400 * 3000, 1.0);
    EXPECT_EQ(edo->GetOriginalPolyhedronIntf(), first);
    edo->SetOriginalPolyhedron(TVRMPolyhedron3d::CreateBox({{0, 0, 0}, {10, 10, 10}}));
    EXPECT_NEAR(edo->GetOriginalPolyhedron()->GetVolume(), 1000.0, 1e-6);
    EXPECT_NEAR(first->GetPolyhedron()->GetVolume(), 400.0 * 400 * 3000, 1.0);  // a reader keeps the old one
    edo->SetOriginalPolyhedron(nullptr);
    EXPECT_FALSE(edo->HasOriginalPolyhedron());
}

TEST(CalculatorEDOTest, OriginalSolidDetailGoesToTheCurrentContainer)
{
    TTestBuilding model;
    Ref<IQTKCalculatorEDO> iedo = NewEDO(2, model.AddPoint(1, 25, 0, 0, 400, 400, 0, 3000));
    auto* edo = dynamic_cast<TQTKCalculatorEDO*>(iedo.get());
    edo->AddOriginalSolidDetail(nullptr);  // no container: nothing
    TQTKDeductDetailContainer container;
    SetDeductDetailContainer(&container);
    edo->SetOriginalQty(4.8e8);
    edo->AddOriginalSolidDetail(nullptr);
    SetDeductDetailContainer(nullptr);
    ASSERT_EQ(container.GetCount(), 1);
    auto* detail = dynamic_cast<TQTKSolidDeductDetail*>(container.GetItems(0));
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->GetIsOriginalQty());
    EXPECT_EQ(detail->GetRecord()->GetID(), 1);
    EXPECT_NEAR(detail->GetSolid()->GetVolume(), 4.8e8, 1.0);
    EXPECT_NE(detail->GetSolid(), edo->GetOriginalPolyhedron());
}

// An element object that keeps its original solid in the shared cache and
// counts how often it builds it.
class TCachedSolidEDO final : public TQTKCalculatorEDO {
public:
    using TQTKCalculatorEDO::TQTKCalculatorEDO;
    int builds = 0;
    auto LineInfos() { return GetLineEdoInfos(); }

protected:
    bool IsOriginalPolyhedronOwned() const override { return false; }
    std::unique_ptr<TVRMPolyhedron3d> BuildOriginalPolyhedron() override
    {
        ++builds;
        return TQTKCalculatorEDO::BuildOriginalPolyhedron();
    }
};

TEST(CalculatorEDOTest, ACachedSolidIsRebuiltAfterEviction)
{
    TTestBuilding model;
    const int saved = GOriginalPolyhedronList.GetMaximum();
    GOriginalPolyhedronList.SetMaximum(1);
    EXPECT_THROW(Ref<TCachedSolidEDO>(new TCachedSolidEDO(2, model.AddPoint(9, 25, 0, 0, 1, 1, 0, 1)))->LineInfos(),
                 EQTKAssertionFailed);
    Ref<TCachedSolidEDO> a(new TCachedSolidEDO(2, model.AddPoint(1, 25, 0, 0, 400, 400, 0, 3000)));
    Ref<TCachedSolidEDO> b(new TCachedSolidEDO(2, model.AddPoint(2, 25, 0, 0, 400, 400, 0, 3000)));
    Ref<IQTKPolyhedron3dIntf> held = a->GetOriginalPolyhedronIntf();
    a->GetOriginalPolyhedronIntf();
    EXPECT_EQ(a->builds, 1);
    b->GetOriginalPolyhedronIntf();  // evicts A's solid
    EXPECT_FALSE(a->HasOriginalPolyhedron());
    EXPECT_NEAR(held->GetPolyhedron()->GetVolume(), 4.8e8, 1.0);
    a->GetOriginalPolyhedron();
    EXPECT_EQ(a->builds, 2);
    GOriginalPolyhedronList.Clear();
    GOriginalPolyhedronList.SetMaximum(saved);
}

// A wall (20) on the x axis, a door (30) in it and a slab (10) resting on it:
// each finds the ones it touches, whichever side builds first, in ascending
// record id.
TEST(RelatedListTest, WallDoorAndSlabFindEachOtherFromBothSides)
{
    for (int first : {10, 20, 30}) {
        TTestBuilding model;
        model.AddFace(10, 19, -1000, -2000, 7000, 2000, 3120, 120);
        TQTKElementDrawObj* wallObj = model.AddLine(20, 0, 0, 0, 6000, 0, 240, 0, 3000);
        model.SetParent(model.AddPoint(30, 4, 1000, -120, 2000, 120, 0, 2100), wallObj);  // a door sits in its wall
        model.AddPoint(40, 25, 20000, 0, 20400, 400, 0, 3000);                            // far away
        model.Activate();
        GetCalcEDO(model.Record(first), true)->GetRelatedCount();
        EXPECT_EQ(RelatedIds(*GetCalcEDO(model.Record(20), true)), (std::vector<int>{10, 30})) << first;
        EXPECT_EQ(RelatedIds(*GetCalcEDO(model.Record(30), true)), (std::vector<int>{20})) << first;
        EXPECT_EQ(RelatedIds(*GetCalcEDO(model.Record(10), true)), (std::vector<int>{20})) << first;
        EXPECT_EQ(RelatedIds(*GetCalcEDO(model.Record(40), true)), (std::vector<int>{})) << first;

        Ref<IQTKCalculatorEDO> wall = GetCalcEDO(model.Record(20), true);
        TRecordList list;
        EXPECT_TRUE(wall->GetRelatedByType(4, &list));
        EXPECT_EQ(Ids(list), (std::vector<int>{30}));
        EXPECT_TRUE(wall->GetRelatedByTypes(MakeElementTypeSet({4, 19}), &list));
        EXPECT_EQ(Ids(list), (std::vector<int>{10, 30}));
        EXPECT_FALSE(wall->GetRelatedByType(25, &list));
        EXPECT_EQ(wall->IndexOfRelated(model.Record(30)), 1);
        EXPECT_EQ(wall->IndexOfRelated(model.Record(40)), -1);
    }
}

// Relates every candidate the search box and the kind filters let through,
// without the solid test, so that a test sees exactly those candidates.
class TAcceptAllEDO final : public TQTKCalculatorEDO {
public:
    using TQTKCalculatorEDO::TQTKCalculatorEDO;
    bool TryAddRelated(IRDXRecord* record) override
    {
        AddRelated(record);
        return true;
    }
    bool RelatesByTestSolids() const override { return false; }
};

void AttachAcceptAll(IQTKElementDrawObj* drawObj)
{
    drawObj->SetCalcEDO(new TAcceptAllEDO(2, drawObj));
}

// The host's relation test has the last word over touching solids.
class TRejectingEDO final : public TQTKCalculatorEDO {
public:
    using TQTKCalculatorEDO::TQTKCalculatorEDO;
    bool IsHostRelated(IRDXRecord* record) override { return record->GetID() != rejected; }
    int rejected = 0;
};

TEST(RelatedListTest, TheHostRelationTestCanRejectATouchingElement)
{
    TTestBuilding model;
    auto* column = model.AddPoint(1, 25, 0, 0, 400, 400, 0, 3000);
    model.AddPoint(2, 25, 400, 0, 800, 400, 0, 3000);
    model.AddPoint(3, 25, 0, 400, 400, 800, 0, 3000);
    Ref<TRejectingEDO> edo(new TRejectingEDO(2, column));
    edo->rejected = 3;
    column->SetCalcEDO(edo.get());
    model.Activate();
    EXPECT_EQ(RelatedIds(*edo), (std::vector<int>{2}));
}

// Counts the reads of its test solid by its intersection tests, and is given
// its original again (the same box) before the test of one candidate.
class TGivenOriginalEDO final : public TQTKCalculatorEDO {
public:
    using TQTKCalculatorEDO::TQTKCalculatorEDO;
    bool IsIntersectWith(IRDXRecord* record) override
    {
        if (record->GetID() == givenAt)
            SetOriginalPolyhedron(TVRMPolyhedron3d::CreateBox({{0, 0, 0}, {400, 400, 3000}}));
        testing = true;
        const bool intersects = TQTKCalculatorEDO::IsIntersectWith(record);
        testing = false;
        return intersects;
    }
    int givenAt = 0;
    int reads = 0;

protected:
    Ref<IQTKPolyhedron3dIntf> GetIntersectTestPolyhedronIntf() override
    {
        reads += testing ? 1 : 0;
        return TQTKCalculatorEDO::GetIntersectTestPolyhedronIntf();
    }

private:
    bool testing = false;
};

// A related list reads the element's test solid once for all its candidates,
// and again after an original was given.
TEST(RelatedListTest, TheOwnTestSolidIsReadOnceUnlessAnOriginalIsGiven)
{
    struct TCase {
        int givenAt;
        int reads;
    };
    for (const TCase& c : {TCase{0, 1}, TCase{2, 1}, TCase{3, 2}, TCase{4, 2}}) {
        TTestBuilding model;
        auto* column = model.AddPoint(1, 25, 0, 0, 400, 400, 0, 3000);
        model.AddPoint(2, 25, 400, 0, 800, 400, 0, 3000);
        model.AddPoint(3, 25, 0, 400, 400, 800, 0, 3000);
        model.AddPoint(4, 25, -400, 0, 0, 400, 0, 3000);
        Ref<TGivenOriginalEDO> edo(new TGivenOriginalEDO(2, column));
        edo->givenAt = c.givenAt;
        column->SetCalcEDO(edo.get());
        model.Activate();
        EXPECT_EQ(RelatedIds(*edo), (std::vector<int>{2, 3, 4})) << c.givenAt;
        EXPECT_EQ(edo->reads, c.reads) << c.givenAt;
    }
}

// What element objects share across a model (the elements with wide search
// boxes, found with the model's element table and box service) goes when the
// calculation ends: the model's table and box service are held by nothing of
// the library afterwards, whether or not wide searchers were found.
TEST(RelatedListTest, AnEndedCalculationHoldsNoTableOrBoxServiceOfItsModel)
{
    const auto refCount = [](const IInterface* object) {
        return dynamic_cast<const TInterfacedObject*>(object)->RefCount();
    };
    const struct {
        const char* name;
        int secondType;  // 25 a column; 48 a raft (a wide search box)
    } cases[] = {{"columns only", 25}, {"a raft among them", 48}};
    for (const auto& c : cases) {
        TTestBuilding model;
        model.AddPoint(1, 25, 0, 0, 400, 400, 0, 3000);
        if (c.secondType == 48)
            model.AddFace(2, 48, -1000, -1000, 2000, 2000, 0, 500);
        else
            model.AddPoint(2, 25, 400, 0, 800, 400, 0, 3000);
        const TableRef table(model.Record(1)->GetTable());
        const int tableRefs = refCount(table.get());
        model.Activate();
        const Ref<IQTKBoxService> service(GetQTKModelRuntimeOptions().GetBoxService());
        const int serviceRefs = refCount(service.get());
        EXPECT_EQ(RelatedIds(*GetCalcEDO(model.Record(1), true)), (std::vector<int>{2})) << c.name;
        EXPECT_GT(refCount(table.get()), tableRefs) << c.name;  // the shared searchers hold it meanwhile
        model.Deactivate();
        EXPECT_EQ(refCount(table.get()), tableRefs) << c.name;
        EXPECT_EQ(refCount(service.get()), serviceRefs - 1) << c.name;  // no longer the runtime's either
    }
}

// A host element that does not count one neighbour among its relations.
class TRefusingDrawObj final : public TQTKElementDrawObj {
public:
    TRefusingDrawObj(TQTKElementDrawObjData data, int refused) : TQTKElementDrawObj(std::move(data)), refused_(refused)
    {
    }
    bool IsRelated(const IRDXRecord* record, int flag = 1) const override
    {
        return record->GetID() != refused_ && TQTKElementDrawObj::IsRelated(record, flag);
    }

private:
    int refused_;
};

// The host element's own test decides, not an override of the element object.
TEST(RelatedListTest, AHostRefusalKeepsATouchingElementOut)
{
    TTestBuilding model;
    model.SetNextDrawObjMaker(
        [](TQTKElementDrawObjData data) { return MakeRef<TRefusingDrawObj>(std::move(data), 3); });
    model.AddPoint(1, 25, 0, 0, 400, 400, 0, 3000);
    model.AddPoint(2, 25, 400, 0, 800, 400, 0, 3000);
    model.AddPoint(3, 25, 0, 400, 400, 800, 0, 3000);
    model.Activate();
    Ref<IQTKCalculatorEDO> column = GetCalcEDO(model.Record(1), true);
    EXPECT_EQ(RelatedIds(*column), (std::vector<int>{2}));
    EXPECT_TRUE(column->IsIntersectWith(model.Record(3)));  // the solids do touch
    EXPECT_FALSE(column->IsHostRelated(model.Record(3)));
}

// The host's relation tests: any other element of the model may be related
// (a record of another kind, or the element itself, may not), and elements
// the host links (parent and child) are related without touching.
TEST(RelatedListTest, HostRelationTests)
{
    TTestBuilding model;
    auto* wall = model.AddLine(1, 0, 0, 0, 6000, 0, 240, 0, 3000);
    auto* child = model.AddPoint(2, 4, 50000, 0, 51000, 240, 0, 2100);  // far away, but the wall's
    model.AddPoint(3, 25, 60000, 0, 60400, 400, 0, 3000);               // far away, not linked
    IRDXRecord* foreign = model.AddForeignRecord(4);
    model.SetParent(child, wall);
    model.Activate();
    Ref<IQTKCalculatorEDO> edo = GetCalcEDO(model.Record(1), true);
    struct Case {
        IRDXRecord* record;
        bool hostRelated;
    };
    for (const Case& c :
         {Case{model.Record(2), true}, Case{model.Record(3), true}, Case{foreign, false}, Case{model.Record(1), false}})
        EXPECT_EQ(edo->IsHostRelated(c.record), c.hostRelated) << c.record->GetID();
    EXPECT_TRUE(edo->TryAddRelated(model.Record(2)));
    EXPECT_FALSE(edo->TryAddRelated(model.Record(3)));
    EXPECT_EQ(edo->IndexOfRelated(model.Record(2)), 0);
    EXPECT_EQ(edo->IndexOfRelated(model.Record(3)), -1);
}

TEST(RelatedListTest, KindsThatAreNeverRelated)
{
    TTestBuilding model;
    auto* earth = model.AddPoint(1, 40, 0, 0, 5000, 5000, -2000, 0);  // excavated earth
    auto* column = model.AddPoint(2, 25, 1000, 1000, 1400, 1400, -2000, 3000);
    auto* room = model.AddPoint(3, 32, 0, 0, 5000, 5000, 0, 3000);
    model.AddLine(4, 0, 0, 1200, 5000, 1200, 240, -2000, 3000, {{"Type", std::int64_t{255}}});  // virtual wall
    model.AddPoint(5, 2, 0, 0, 5000, 5000, -2000, 3000);  // a kind without relations
    for (auto* drawObj : {earth, column, room})
        AttachAcceptAll(drawObj);
    model.Activate();
    EXPECT_EQ(RelatedIds(*GetCalcEDO(model.Record(1), true)), (std::vector<int>{2, 3}));  // earth sees the room
    // A column sees virtual walls; the room finds the column, so the relation
    // is made from the room's side.
    EXPECT_EQ(RelatedIds(*GetCalcEDO(model.Record(2), true)), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(RelatedIds(*GetCalcEDO(model.Record(3), true)), (std::vector<int>{1, 2}));
}

TEST(RelatedListTest, FloorAreaSearchesAboveItsBottomOnlyWithAFloorRow)
{
    for (bool hasFloor : {true, false}) {
        TTestBuilding model;
        if (hasFloor)
            model.AddFloor(0);
        AttachAcceptAll(model.AddFace(1, 58, 0, 0, 1000, 1000, 0, 0, {{"BottomElev", 0.0}}));  // floor area
        model.AddPoint(2, 25, 50000, 0, 50400, 400, -3000, 0);   // far away in plan, ending at the bottom
        model.AddFace(3, 19, 50000, 0, 60000, 1000, 600, 100);   // slab 500..600 above the bottom
        model.AddFace(4, 19, 50000, 0, 60000, 1000, 1600, 100);  // slab 1500..1600
        model.Activate();
        const std::vector<int> expected = hasFloor ? std::vector<int>{2, 3} : std::vector<int>{2};
        EXPECT_EQ(RelatedIds(*GetCalcEDO(model.Record(1), true)), expected) << hasFloor;
    }
}

// A storey of blocks side by side, each with its floor area: every floor area
// searches the storey's first metre, but relates only the elements of its
// own block (whose solids meet its own) and a column far away that the host
// links to it; an element relates only its block's floor area. The lists do
// not depend on whether the floor areas or the elements ask first.
TEST(RelatedListTest, FloorAreasOfAStoreyOfBlocks)
{
    std::string elements;
    for (int block = 0; block < 3; ++block) {
        const std::string x0 = std::to_string(block * 20000), x1 = std::to_string(block * 20000 + 10000);
        const std::string id = std::to_string(block + 1), wall = std::to_string(10 * (block + 1) + 1),
                          column = std::to_string(10 * (block + 1) + 2);
        elements +=
            (block ? "," : "") + std::string(R"({"id": )") + id +
            R"(, "type": 58, "floor": 1, "props": {"TopElev": 0, "BottomElev": 0}, "shape": {"kind": "face", "outline": [[)" +
            x0 + ", 0], [" + x1 + ", 0], [" + x1 + ", 8000], [" + x0 +
            R"(, 8000]], "elevation": {"kind": "level", "elev": 0}}}, {"id": )" + wall +
            R"(, "type": 0, "floor": 1, "props": {"Thickness": 200, "AxisOffset": 100, "BottomElev": 0, "TopElev": 3000, "Material": "砖"}, "shape": {"kind": "line", "start": [)" +
            x0 + R"(, 4000], "end": [)" + x1 + R"(, 4000]}}, {"id": )" + column +
            R"(, "type": 25, "floor": 1, "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": 0, "TopElev": 3000, "Material": "混凝土"}, "shape": {"kind": "point", "insertPt": [)" +
            std::to_string(block * 20000 + 2000) + ", 2000]}}";
    }
    // Linked to the first floor area, standing in no block.
    elements +=
        R"(, {"id": 99, "type": 25, "floor": 1, "parent": 1, "props": {"SectionWidth": 400, "SectionHeight": 400, "BottomElev": 0, "TopElev": 3000, "Material": "混凝土"}, "shape": {"kind": "point", "insertPt": [90000, 2000]}})";
    const auto floorAreas = [](const std::vector<int>& ids) {
        std::vector<int> areas;
        std::copy_if(ids.begin(), ids.end(), std::back_inserter(areas), [](int id) { return id < 10; });
        return areas;
    };
    for (const bool areasFirst : {true, false}) {
        SCOPED_TRACE(areasFirst ? "floor areas first" : "elements first");
        const auto model = TTestBuilding::FromElements("[" + elements + "]");
        model->Activate();
        std::map<int, std::vector<int>> lists;
        const std::vector<int> areas = {1, 2, 3}, others = {11, 12, 21, 22, 31, 32, 99};
        for (const auto& ids : areasFirst ? std::vector{areas, others} : std::vector{others, areas})
            for (int id : ids)
                lists[id] = RelatedIds(*GetCalcEDO(model->Record(id), true));
        EXPECT_EQ(lists[1], (std::vector<int>{11, 12, 99}));
        EXPECT_EQ(lists[2], (std::vector<int>{21, 22}));
        EXPECT_EQ(lists[3], (std::vector<int>{31, 32}));
        for (int block = 1; block <= 3; ++block)
            for (int id : {10 * block + 1, 10 * block + 2})
                EXPECT_EQ(floorAreas(lists[id]), (std::vector<int>{block})) << id;
        EXPECT_EQ(floorAreas(lists[99]), (std::vector<int>{1}));
    }
}

// A swing window relates to the floor areas of its storey by their outlines
// (touching within the length tolerance), not by their solids: one standing
// 0.0005 mm off a floor area's edge, as converted models give, is related to
// it from both sides, although the boxes of the two solids lie apart.
TEST(RelatedListTest, SwingWindowsRelateToFloorAreasByTheirOutlines)
{
    for (const bool areaFirst : {true, false}) {
        SCOPED_TRACE(areaFirst ? "floor area first" : "swing window first");
        const auto model = TTestBuilding::FromElements(
            R"([{"id": 1, "type": 58, "floor": 1, "props": {"TopElev": 0, "BottomElev": 0}, "shape": {"kind": "face",
                 "outline": [[0, 0], [10000, 0], [10000, 8000], [0, 8000]], "elevation": {"kind": "level", "elev": 0}}},
                {"id": 2, "type": 66, "floor": 1, "props": {}, "shape": {"kind": "point", "insertPt": [5000, 8300.0005],
                 "size": [3000, 600], "bottom": 600, "top": 2700}},
                {"id": 3, "type": 66, "floor": 1, "props": {}, "shape": {"kind": "point", "insertPt": [5000, 8310],
                 "size": [3000, 600], "bottom": 600, "top": 2700}}])");
        model->Activate();
        ASSERT_NEAR(model->Record(2)->GetObject() ? GetRecordDrawObj(model->Record(2))->GetBox().min.y : 0, 8000.0005,
                    1e-9);
        std::map<int, std::vector<int>> lists;
        for (int id : areaFirst ? std::vector{1, 2, 3} : std::vector{2, 3, 1})
            lists[id] = RelatedIds(*GetCalcEDO(model->Record(id), true));
        EXPECT_EQ(lists[1], (std::vector<int>{2}));
        EXPECT_EQ(lists[2], (std::vector<int>{1}));
        EXPECT_EQ(lists[3], (std::vector<int>{}));
    }
}

// Balconies, swing windows and stairs are offered only the floor areas of
// their storey whose outlines come near their own: in a storey of blocks,
// each relates the floor area it stands 0.0005 mm off and the one the host
// links to it far away, and no other; one 10 mm off relates none.
TEST(RelatedListTest, BalconiesAndSwingWindowsAmongTheFloorAreasOfAStorey)
{
    const auto area = [](int id, int x0) {
        const std::string a = std::to_string(x0), b = std::to_string(x0 + 10000);
        return R"({"id": )" + std::to_string(id) +
               R"(, "type": 58, "floor": 1, "props": {"TopElev": 0, "BottomElev": 0}, "shape": {"kind": "face", "outline": [[)" +
               a + ", 0], [" + b + ", 0], [" + b + ", 8000], [" + a +
               R"(, 8000]], "elevation": {"kind": "level", "elev": 0}}})";
    };
    const auto element = [](int id, int type, const std::string& y, const std::string& link) {
        return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) + R"(, "floor": 1)" + link +
               R"(, "props": {}, "shape": {"kind": "point", "insertPt": [5000, )" + y +
               R"(], "size": [3000, 600], "bottom": 600, "top": 2700}})";
    };
    for (const int type : {10, 66, 29}) {
        for (const bool areasFirst : {true, false}) {
            SCOPED_TRACE(std::to_string(type) + (areasFirst ? " floor areas first" : " floor areas last"));
            const auto model = TTestBuilding::FromElements(
                "[" + area(1, 0) + "," + area(4, 20000) + "," + area(5, 100000) + "," +
                element(2, type, "8300.0005", R"(, "parent": 5)") + "," + element(3, type, "8310", "") + "]");
            model->Activate();
            std::map<int, std::vector<int>> lists;
            const std::vector<int> areas = {1, 4, 5}, others = {2, 3};
            for (const auto& ids : areasFirst ? std::vector{areas, others} : std::vector{others, areas})
                for (int id : ids)
                    lists[id] = RelatedIds(*GetCalcEDO(model->Record(id), true));
            // The floor area's own test reads a swing window's outline, a balcony's solid.
            EXPECT_EQ(lists[1], type == 66 ? std::vector<int>{2} : std::vector<int>{});
            EXPECT_EQ(lists[2], (std::vector<int>{1, 5}));
            EXPECT_EQ(lists[3], (std::vector<int>{}));
            EXPECT_EQ(lists[4], (std::vector<int>{}));
            EXPECT_EQ(lists[5], (std::vector<int>{2}));
        }
    }
}

}  // namespace
