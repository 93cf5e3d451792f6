/*
 * Checks how calculation objects are created for elements, attached to their draw objects and
 * prepared on request. The tests build a small model, and those that need a running session
 * activate it before asking for objects by record. Where a test must watch or disturb a
 * preparation, a probe object is attached to the draw object beforehand, so that requests meet the
 * probe instead of creating an object. The threaded tests hold a probe inside its preparation
 * through an atomic flag, which lets them arrange overlapping requests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>
#include <typeinfo>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDOCreater.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/Runtime/Assert.h"
#include "tests/Support/TestBuilding.h"

namespace {

// Calls the creater directly on a model that is not activated, so only construction is tested and
// the objects are still in state CQTKEdoNew.
TEST(CalcEDOCreaterTest, EveryTypeIdAnswers)
{
    TTestBuilding model;
    struct TCase {
        int typeId;
        TTestProps props;
        std::uint8_t expectedMode;
    };
    const std::vector<TCase> cases = {
        {2, {}, 0},
        {57, {}, 0},
        {85, {}, 0},
        {90, {}, 0},
        {-1, {}, 0},
        {15, {}, 0},
        {17, {}, 0},
        {19, {}, 0},
        {21, {}, 0},
        {30, {}, 0},
        {32, {}, 2},  // a room always has mode 2
        {55, {{"Shape", std::int64_t{1}}}, 0},
        {84, {{"Type", std::int64_t{7}}}, 0},
        {64, {{"Shape", std::int64_t{0}}}, 0},
        {64, {{"Shape", std::int64_t{1}}}, 0},
    };
    int id = 1;
    for (const TCase& c : cases) {
        auto* drawObj = model.AddPoint(id++, c.typeId, 0, 0, 100, 100, 0, 100, c.props);
        Ref<IQTKCalculatorEDO> edo = TQTKCalcEDOCreater::CreateCalcEDO(c.typeId, 0, drawObj);
        // A null result must end the test here, because the checks below dereference the object.
        ASSERT_TRUE(edo) << c.typeId;
        EXPECT_EQ(edo->GetMode(), c.expectedMode) << c.typeId;
        EXPECT_EQ(edo->GetElementDrawObj(), drawObj);
        EXPECT_EQ(edo->GetPrepareState(), CQTKEdoNew);
    }
    // After the 15 cases id stands at 16, so this element gets an unused record id. For type 64
    // the shapes 0 and 1 were accepted above, and 2 must fail the assertion.
    auto* badEave = model.AddPoint(id, 64, 0, 0, 100, 100, 0, 100, {{"Shape", std::int64_t{2}}});
    EXPECT_THROW(TQTKCalcEDOCreater::CreateCalcEDO(64, 0, badEave), EQTKAssertionFailed);
}

// The second argument decides whether the object is also prepared. Asking with false and then with
// true must give the same object, moved from new to prepared.
TEST(CalcEDOProtocolTest, OneObjectPerElementPreparedOnRequest)
{
    TTestBuilding model;
    model.AddPoint(1, 25, 0, 0, 400, 400, 0, 3000);
    model.Activate();
    Ref<IQTKCalculatorEDO> unprepared = GetCalcEDO(model.Record(1), false);
    EXPECT_EQ(unprepared->GetPrepareState(), CQTKEdoNew);
    EXPECT_EQ(unprepared->GetMode(), 2);
    Ref<IQTKCalculatorEDO> prepared = GetCalcEDO(model.Record(1), true);
    EXPECT_EQ(prepared, unprepared);
    EXPECT_EQ(prepared->GetPrepareState(), CQTKEdoPrepared);
    EXPECT_EQ(GetCalcEDOCount(), 1);
    EXPECT_EQ(GetCalcEDORecords().front()->GetID(), 1);
}

// A null record simply has no draw object, but asking for its calculation object is an assertion
// failure. A record that holds some other kind of object throws in both functions.
TEST(CalcEDOProtocolTest, RecordsWithoutADrawObject)
{
    TTestBuilding model;
    IRDXRecord* foreign = model.AddForeignRecord(7);
    EXPECT_EQ(GetRecordDrawObj(nullptr), nullptr);
    EXPECT_THROW(GetRecordDrawObj(foreign), EQTKNotElementDrawObj);
    EXPECT_THROW(GetCalcEDO(foreign, true), EQTKNotElementDrawObj);
    EXPECT_THROW(GetCalcEDO(static_cast<IRDXRecord*>(nullptr), true), EQTKAssertionFailed);
}

// An element object that counts its preparations, can be made to fail them
// or to wait in them, and notes the order in which objects were prepared.
class TProbeEDO final : public TQTKCalculatorEDO {
public:
    using TQTKCalculatorEDO::TQTKCalculatorEDO;
    void Prepare(IRDXRecord* record) override
    {
        // Counted before the wait and the failure, so failed attempts are included and another
        // thread can see that a held preparation has begun.
        prepares.fetch_add(1);
        if (log)
            log->push_back(record->GetID());
        while (hold.load())
            std::this_thread::yield();
        // Each failing call uses up one planned failure. Throwing before the base class runs
        // leaves the state at new.
        if (failures.load() > 0) {
            failures.fetch_sub(1);
            throw std::runtime_error("shape cannot be built");
        }
        TQTKCalculatorEDO::Prepare(record);
    }
    std::atomic<int> prepares{0};
    std::atomic<int> failures{0};
    std::atomic<bool> hold{false};
    // Not owned; null turns the logging off.
    std::vector<int>* log = nullptr;
};

// Must run before the first request for the element, otherwise an ordinary object would already
// have been created. The returned reference lets the test go on reading the counters.
Ref<TProbeEDO> AttachProbe(IQTKElementDrawObj* drawObj)
{
    Ref<TProbeEDO> probe(new TProbeEDO(2, drawObj));
    drawObj->SetCalcEDO(probe.get());
    return probe;
}

TEST(CalcEDOProtocolTest, AFailedPreparationIsRepeatedByTheNextRequest)
{
    TTestBuilding model;
    auto probe = AttachProbe(model.AddPoint(1, 25, 0, 0, 400, 400, 0, 3000));
    model.Activate();
    probe->failures = 1;
    EXPECT_THROW(GetOrCreateCalcEDO(probe->GetElementDrawObj(), true), std::runtime_error);
    EXPECT_EQ(probe->GetPrepareState(), CQTKEdoNew);
    GetCalcEDO(model.Record(1), true);
    // One failed and one successful preparation make 2. The third request below finds the object
    // prepared and must not raise the count.
    EXPECT_EQ(probe->prepares.load(), 2);
    EXPECT_EQ(probe->GetPrepareState(), CQTKEdoPrepared);
    GetCalcEDO(model.Record(1), true);
    EXPECT_EQ(probe->prepares.load(), 2);
}

TEST(CalcEDOProtocolTest, DetailModePreparesTheOwnerFirst)
{
    for (bool detailMode : {true, false}) {
        TTestBuilding model;
        auto* wall = model.AddLine(1, 0, 0, 0, 6000, 0, 240, 0, 3000);
        auto* door = model.AddPoint(2, 4, 1000, -120, 2000, 120, 0, 2100);
        model.SetParent(door, wall);
        std::vector<int> order;
        auto wallProbe = AttachProbe(wall);
        auto doorProbe = AttachProbe(door);
        // Both probes write to one vector, so it shows the order across the two objects: wall 1
        // before door 2 in detail mode, door 2 alone otherwise.
        wallProbe->log = doorProbe->log = &order;
        model.Activate(detailMode);
        GetCalcEDO(model.Record(2), true);
        EXPECT_EQ(order, (detailMode ? std::vector<int>{1, 2} : std::vector<int>{2})) << detailMode;
    }
}

TEST(CalcEDOProtocolTest, ConcurrentRequestsCreateAndPrepareOnce)
{
    TTestBuilding model;
    // Element 1 has no object yet, so the threads compete to create it. Element 2 already has a
    // probe, so there they compete only to prepare it.
    model.AddPoint(1, 25, 0, 0, 400, 400, 0, 3000);
    auto probe = AttachProbe(model.AddPoint(2, 25, 1000, 0, 1400, 400, 0, 3000));
    model.Activate();
    probe->hold = true;  // the first preparation waits until all threads are asking
    std::vector<std::future<std::pair<IQTKCalculatorEDO*, IQTKCalculatorEDO*>>> answers;
    std::atomic<int> started{0};
    for (int t = 0; t < 8; ++t)
        answers.push_back(std::async(std::launch::async, [&] {
            started.fetch_add(1);
            Ref<IQTKCalculatorEDO> created = GetCalcEDO(model.Record(1), true);
            Ref<IQTKCalculatorEDO> prepared = GetCalcEDO(model.Record(2), true);
            EXPECT_EQ(prepared->GetPrepareState(), CQTKEdoPrepared);
            EXPECT_EQ(created->GetPrepareState(), CQTKEdoPrepared);
            return std::make_pair(created.get(), prepared.get());
        }));
    while (started.load() < 8)
        std::this_thread::yield();
    // The counter shows only that the threads have started; the pause gives them time to reach the
    // held preparation of element 2.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Has to come before the answers are collected, since no thread can finish while the probe is
    // held.
    probe->hold = false;
    std::set<IQTKCalculatorEDO*> created;
    for (auto& answer : answers) {
        auto [a, b] = answer.get();
        created.insert(a);
        EXPECT_EQ(b, probe.get());
    }
    // Equal pointers collapse in the set, so a size of 1 means that all eight threads got the same
    // object for element 1.
    EXPECT_EQ(created.size(), 1u);
    // Only the object created for element 1 is counted; the probe was attached by hand and is not
    // registered.
    EXPECT_EQ(GetCalcEDOCount(), 1);
    EXPECT_EQ(probe->prepares.load(), 1);
}

TEST(CalcEDOProtocolTest, DifferentRecordsDoNotBlockEachOther)
{
    TTestBuilding model;
    auto slow = AttachProbe(model.AddPoint(1, 25, 0, 0, 400, 400, 0, 3000));
    model.AddPoint(2, 25, 1000, 0, 1400, 400, 0, 3000);
    model.Activate();
    slow->hold = true;
    auto waiting = std::async(std::launch::async, [&] { GetCalcEDO(model.Record(1), true); });
    // Once the count leaves 0 the preparation of element 1 is under way and held, so the request
    // for element 2 truly overlaps it.
    while (slow->prepares.load() == 0)
        std::this_thread::yield();
    auto other = std::async(std::launch::async, [&] { return GetCalcEDO(model.Record(2), true)->GetPrepareState(); });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(other.get(), CQTKEdoPrepared);
    slow->hold = false;
    waiting.get();
}

// Threads building the related lists of touching columns at the same time
// (each list reaches into its neighbours' lists) end with the same lists as
// one thread would: every column related to its touching neighbours only.
TEST(CalcEDOProtocolTest, RelatedListsBuiltOnSeveralThreadsAtOnce)
{
    TTestBuilding model;
    const int side = 6;
    // Lays out a 6 by 6 grid of columns 500 wide that share edges, numbered row by row: i = 7 is
    // the second column of the second row, with id 8.
    for (int i = 0; i < side * side; ++i)
        model.AddPoint(i + 1, 25, (i % side) * 500.0, (i / side) * 500.0, (i % side) * 500.0 + 500,
                       (i / side) * 500.0 + 500, 0, 3000);
    model.Activate();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // 7 and 36 have no common factor, so each thread visits all 36 records once, in an
            // order shifted by its number: thread 0 begins 1, 8, 15 and thread 1 begins 6, 13, 20.
            for (int k = 0; k < side * side; ++k)
                GetCalcEDO(model.Record((k * 7 + t * 5) % (side * side) + 1), true)->GetRelatedCount();
        });
    for (auto& thread : threads)
        thread.join();
    for (int i = 0; i < side * side; ++i) {
        std::vector<int> expected;
        // Diagonal neighbours touch at an edge and count too. The corner i = 0 expects 2, 7 and 8,
        // in ascending id as the list must give them.
        for (int j = 0; j < side * side; ++j)
            if (j != i && std::abs(j % side - i % side) <= 1 && std::abs(j / side - i / side) <= 1)
                expected.push_back(j + 1);
        Ref<IQTKCalculatorEDO> edo = GetCalcEDO(model.Record(i + 1), true);
        std::vector<int> ids;
        for (int k = 0; k < edo->GetRelatedCount(); ++k)
            ids.push_back(edo->GetRelated(k)->GetID());
        EXPECT_EQ(ids, expected) << i + 1;
    }
    // The threads made 288 requests, yet there is one object for each of the 36 records.
    EXPECT_EQ(GetCalcEDOCount(), side * side);
}

}  // namespace
