/*
 * Exercises the data that calculations share during a session: per-record blocks, switches, host
 * sources, deduction details, expression texts, internal quantities, wall lists and room solids.
 * Most tests follow one path: start a session, fill something, read it back, often from a second
 * thread, then start another session and expect it empty. This shows which state belongs to the
 * session, which to the thread and which to one record. The threaded tests join their workers
 * before checking, so that the totals are final.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Host/QTKCommon/QTKCalculatorExprContainer.h"
#include "Host/QTKCommon/QTKCalculatorThreadSyncUtil.h"
#include "Host/QTKCommon/QTKEdoGlobalDataRelease.h"
#include "QTKCommonTestUtils.h"

using CommonData = TQTKSessionTest;

// The first text stored under the current quantity stays: a second add is refused, and only an
// append can extend it. An append with nothing stored is refused too. Clearing drops the texts of
// every quantity, after which an add succeeds again.
TEST_F(CommonData, ExprTextsFirstWriterWinsAndAppendNeedsAText)
{
    TQTKEdoGlobalData* data = GetEdoGlobalData(7);
    EXPECT_EQ(data, GetEdoGlobalData(7));
    data->SetCurQty("MJ", "MJ", "面积");
    EXPECT_FALSE(data->AppendExprText("-1<扣>"));
    EXPECT_TRUE(data->AddExprText("3.6<长度>*0.24<宽度>"));
    EXPECT_FALSE(data->AddExprText("9<面积>"));
    EXPECT_TRUE(data->AppendExprText("-0.1<扣>"));
    std::string text;
    ASSERT_TRUE(data->GetExprText("mj", text));  // keys compare without case
    EXPECT_EQ(text, "3.6<长度>*0.24<宽度>-0.1<扣>");
    data->SetCurQty("TJ", "TJ", "体积");
    EXPECT_TRUE(data->AddExprText("1<体积>"));
    data->ClearExprTexts();
    EXPECT_FALSE(data->GetExprText("MJ", text));
    EXPECT_TRUE(data->AddExprText("2<体积>"));
}

// Workers that are done with a session free its per-record data by parts; a record asked for
// afterwards gets a fresh block, also on a thread whose last answer was the freed one.
TEST_F(CommonData, PerRecordDataFreedByPartsComesBackEmpty)
{
    for (int id : {7, 8}) {
        TQTKEdoGlobalData* data = GetEdoGlobalData(id);
        data->SetCurQty("TJ", "TJ", "体积");
        EXPECT_TRUE(data->AddExprText("1<体积>"));
    }
    // The parts are freed on another thread, so the main thread, whose last answer was record 8,
    // gets no call of its own that could drop what it remembered.
    std::thread([] {
        ReleaseEdoGlobalData(0, 2);
        ReleaseEdoGlobalData(1, 2);
    }).join();
    std::string text;
    // Record 8 is asked for first because it was the last one this thread looked up; asking for 7
    // first would replace that answer and hide a stale pointer.
    for (int id : {8, 7}) {
        EXPECT_FALSE(GetEdoGlobalData(id)->GetExprText("TJ", text)) << id;
        EXPECT_EQ(GetEdoGlobalData(id)->GetCurQtyCode(), "") << id;
    }
}

// A host done with some records takes their blocks out before the session ends; the other
// records keep theirs, and a taken record asked for again gets a fresh block, also on the
// thread whose last answer was the taken one.
TEST_F(CommonData, PerRecordDataTakenOutComesBackEmptyOthersKeepTheirs)
{
    // Record 7 comes last here so that the block taken out below is the one this thread looked up
    // most recently.
    for (int id : {8, 7}) {
        TQTKEdoGlobalData* data = GetEdoGlobalData(id);
        data->SetCurQty("TJ", "TJ", "体积");
        data->SetIsExprMode(true);
        EXPECT_TRUE(data->AddExprText("1<体积>"));
    }
    const int taken[] = {7, 9};  // 9 has no block
    // The caller owns the blocks it gets back, with their texts intact. Record 9 never had a block
    // and is skipped without a null entry, so two ids give one block.
    const std::vector<std::unique_ptr<TQTKEdoGlobalData>> blocks = TakeEdoGlobalData(taken);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0]->GetRecordID(), 7);
    std::string text;
    EXPECT_TRUE(blocks[0]->GetExprText("TJ", text));
    TQTKEdoGlobalData* fresh = GetEdoGlobalData(7);
    // The taken block is still alive in the vector, so its address cannot be reused and a
    // different pointer proves a new block.
    EXPECT_NE(fresh, blocks[0].get());
    EXPECT_FALSE(fresh->GetExprText("TJ", text));
    EXPECT_FALSE(fresh->GetIsExprMode());
    EXPECT_EQ(fresh->GetCurQtyCode(), "");
    EXPECT_TRUE(GetEdoGlobalData(8)->GetExprText("TJ", text));
    EXPECT_EQ(text, "1<体积>");
    EXPECT_TRUE(GetEdoGlobalData(8)->GetIsExprMode());
}

// Many records of one shard (ids a multiple of 64 apart, negative ones too) share runs of
// slots: taking some out in any order leaves every other record its own block.
TEST_F(CommonData, TakingBlocksOutOfCrowdedShardKeepsTheOthers)
{
    struct TCase {
        const char* name;
        int count;
        int step;      // every step-th record is taken
        bool reverse;  // taken last id first
    };
    const TCase cases[] = {
        {"few", 5, 2, false},   {"every other", 3000, 2, false}, {"every third back", 3000, 3, true},
        {"all", 700, 1, false}, {"all back", 700, 1, true},
    };
    for (const TCase& c : cases) {
        StartCalculationSession({});
        std::vector<int> ids;
        std::vector<TQTKEdoGlobalData*> blocks;
        for (int k = 0; k < c.count; ++k) {
            // Signs alternate while the size grows in pairs: k = 0, 1, 2, 3 gives 64, -64, 128,
            // -128. All are multiples of 64, which puts them in one shard.
            ids.push_back((k % 2 ? -64 : 64) * (k / 2 + 1));
            blocks.push_back(GetEdoGlobalData(ids.back()));
            // The position k serves as the block's mark: a block that was kept still shows its
            // number, while a fresh one shows an empty code.
            blocks.back()->SetCurQty("K", std::to_string(k), "");
        }
        std::vector<int> taken;
        // With a count of 5 and a step of 2 this takes positions 0, 2 and 4, that is ids 64, 128
        // and 192, leaving -64 and -128 in place.
        for (int k = 0; k < c.count; k += c.step)
            taken.push_back(ids[static_cast<size_t>(k)]);
        if (c.reverse)
            std::reverse(taken.begin(), taken.end());
        const std::vector<std::unique_ptr<TQTKEdoGlobalData>> out = TakeEdoGlobalData(taken);
        ASSERT_EQ(out.size(), taken.size()) << c.name;
        // Blocks come back in the order of the ids asked for, also when that order is reversed.
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i]->GetRecordID(), taken[i]) << c.name;
        // Has to run before the loop below, which creates fresh blocks for the taken ids; a second
        // take would then find them.
        EXPECT_TRUE(TakeEdoGlobalData(taken).empty()) << c.name;
        for (int k = 0; k < c.count; ++k) {
            const size_t i = static_cast<size_t>(k);
            // Asking for a taken id puts a fresh block back among the survivors, so the later
            // rounds also check that such an insertion hides or moves none of them.
            TQTKEdoGlobalData* now = GetEdoGlobalData(ids[i]);
            if (k % c.step == 0) {
                EXPECT_EQ(now->GetCurQtyCode(), "") << c.name << " " << ids[i];
            } else {
                EXPECT_EQ(now, blocks[i]) << c.name << " " << ids[i];
                EXPECT_EQ(now->GetCurQtyCode(), std::to_string(k)) << c.name << " " << ids[i];
            }
        }
    }
}

TEST_F(CommonData, CurrentDeductionAndExpressionModeLastForTheSession)
{
    TQTKEdoGlobalData* data = GetEdoGlobalData(7);
    EXPECT_EQ(data->GetCurDeductCode(), "");
    EXPECT_FALSE(data->GetIsExprMode());
    data->SetCurQty("TJ", "TJ", "体积");
    data->SetCurDeduct("KFJ", "扣房间");
    data->SetIsExprMode(true);
    EXPECT_EQ(GetEdoGlobalData(7)->GetCurQtyCode(), "TJ");
    EXPECT_EQ(GetEdoGlobalData(7)->GetCurQtyDesc(), "体积");
    EXPECT_EQ(GetEdoGlobalData(7)->GetCurDeductCode(), "KFJ");
    EXPECT_EQ(GetEdoGlobalData(7)->GetCurDeductName(), "扣房间");
    EXPECT_TRUE(GetEdoGlobalData(7)->GetIsExprMode());
    EXPECT_FALSE(GetEdoGlobalData(8)->GetIsExprMode());  // per record
    StartCalculationSession({});
    // Looked up again rather than reusing the earlier pointer, which belongs to the session that
    // has just been replaced.
    data = GetEdoGlobalData(7);
    EXPECT_EQ(data->GetCurQtyKey(), "");
    EXPECT_EQ(data->GetCurDeductName(), "");
    EXPECT_FALSE(data->GetIsExprMode());
}

TEST_F(CommonData, PerRecordDataIsSafeFromSeveralThreads)
{
    constexpr int threads = 6, records = 50;
    std::vector<std::thread> pool;
    std::atomic<int> stored{0};
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (int id = 0; id < records; ++id) {
                TQTKEdoGlobalData* data = GetEdoGlobalData(1000 + id);
                // Every thread sets the same key, so whichever of them wrote last, the add that
                // follows goes to K.
                data->SetCurQty("K", "K", "");
                // Only the first add to a record's K returns true. Six threads try each of the 50
                // records, so the total must be 50, not 300.
                stored += data->AddExprText(std::to_string(t)) ? 1 : 0;
                // Value items have no first-writer rule: each thread's item is kept, which gives
                // six per record at the end.
                data->GetExprContainer().AddValueItem(nullptr, "K", t, 1.0);
            }
        });
    for (auto& th : pool)
        th.join();
    EXPECT_EQ(stored.load(), records);  // one writer per record won
    for (int id = 0; id < records; ++id)
        EXPECT_EQ(GetEdoGlobalData(1000 + id)->GetExprContainer().GetCount(), threads);
}

TEST_F(CommonData, DetailModeBelongsToTheThreadAndSessionsResetIt)
{
    EXPECT_FALSE(GIsDetailMode);
    GIsDetailMode = true;
    // Starts as the opposite of the expected answer, so that false can only come from the other
    // thread.
    bool seenByOther = true;
    std::thread([&] { seenByOther = GIsDetailMode; }).join();
    EXPECT_FALSE(seenByOther);
    {
        TQTKDetailModeScope off(false);
        EXPECT_FALSE(GIsDetailMode);
    }
    EXPECT_TRUE(GIsDetailMode);

    TQTKCalcSessionOptions options;
    options.detailMode = true;
    StartCalculationSession(options);
    EXPECT_TRUE(GIsDetailMode);
    EXPECT_EQ(GetDeductDetailContainer(), nullptr);  // a new session forgets the thread's container
    // A thread started now takes its detail mode from the session, which has it on. The earlier
    // thread saw false although this one had switched it on, because that was a change to this
    // thread alone.
    std::thread([&] { seenByOther = GIsDetailMode; }).join();
    EXPECT_TRUE(seenByOther);
}

TEST_F(CommonData, SessionSwitchesResetAtSessionStart)
{
    {
        // Both switches are written while the lock object is alive. The joined thread reads one of
        // them without a lock of its own.
        TQTKSessionSwitchLock lock;
        GStripFDCalclineType = 3;
        GDitchEarthCalclineType = 2;
        EXPECT_EQ(GStripFDCalclineType, 3);
        uint8_t seen = 0;
        std::thread([&] { seen = GDitchEarthCalclineType; }).join();
        EXPECT_EQ(seen, 2);  // one value for the session
    }
    TQTKCalcSessionOptions options;
    options.billRule = true;
    options.multiThread = true;
    options.regions = {{4, true, 1200.0}};
    StartCalculationSession(options);
    // The switches return to zero because the options do not carry them, while the bill rule,
    // threading flag and regions take the values given in the options.
    EXPECT_EQ(GStripFDCalclineType, 0);
    EXPECT_EQ(GDitchEarthCalclineType, 0);
    EXPECT_EQ(GIsBillRule, 1);
    EXPECT_TRUE(IsCalculatorMultiThread());
    ASSERT_NE(GetRegionInfo(4), nullptr);
    EXPECT_DOUBLE_EQ(GetRegionInfo(4)->elevation, 1200.0);
    EXPECT_EQ(GetRegionInfo(5), nullptr);
    EXPECT_EQ(GExternalWallInfos(), nullptr);
    EXPECT_FALSE(GBusiness());
}

TEST_F(CommonData, HostSourcesBelongToTheSession)
{
    const Ref<TRDXDatabase> business(new TRDXDatabase("Business"));
    const Ref<TRDXDatabase> settings(new TRDXDatabase("NormCalcRule"));
    TQTKCalcSessionOptions options;
    options.business = TableSourceRef(business.get());
    options.calculatorSetting = TableSourceRef(settings.get());
    options.materialTable = TableRef(TestRecord(1)->GetTable());
    options.reportRecord = RecordRef(TestRecord(3));
    StartCalculationSession(options);
    // Raw pointers are enough here, since they are only compared by address while the local
    // references keep both databases alive.
    IRDXTableSource* seen[2] = {};
    std::thread([&] { seen[0] = GBusiness().get(), seen[1] = GCalculatorSetting().get(); }).join();
    EXPECT_EQ(seen[0], business.get());
    EXPECT_EQ(seen[1], settings.get());
    EXPECT_EQ(GMaterialTable().get(), TestRecord(1)->GetTable());
    EXPECT_EQ(GReportRecord().get(), TestRecord(3));
    StartCalculationSession({});
    EXPECT_FALSE(GBusiness());
    EXPECT_FALSE(GCalculatorSetting());
    EXPECT_FALSE(GMaterialTable());  // may be nil
    EXPECT_FALSE(GReportRecord());
}

TEST_F(CommonData, MaterialLevelsKeepTheFirstValue)
{
    int level = 0;
    EXPECT_FALSE(GMaterialHelper().Find(3, level));
    GMaterialHelper().Add(3, 5);
    // The second level for material 3 is ignored, so the lookup still gives 5. Only a new session
    // forgets it.
    GMaterialHelper().Add(3, 9);
    ASSERT_TRUE(GMaterialHelper().Find(3, level));
    EXPECT_EQ(level, 5);
    StartCalculationSession({});
    EXPECT_FALSE(GMaterialHelper().Find(3, level));
}

TEST_F(CommonData, ExternalWallInfosByFloor)
{
    auto infos = std::make_shared<TQTKFloorExternalInfoContr>();
    TQTKFloorExternalInfo floor;
    floor.floorId = 2;
    // One ring with two edges: index [0][1] below is the second edge, which belongs to wall 12.
    floor.ringEdges = {{{11, true}, {12, false}}};
    infos->Add(floor);
    TQTKCalcSessionOptions options;
    options.externalWallInfos = infos;
    StartCalculationSession(options);
    ASSERT_NE(GExternalWallInfos(), nullptr);
    ASSERT_NE(GExternalWallInfos()->GetWallInfo(2), nullptr);
    EXPECT_EQ(GExternalWallInfos()->GetWallInfo(2)->ringEdges[0][1].wallId, 12);
    EXPECT_EQ(GExternalWallInfos()->GetWallInfo(3), nullptr);
    // Every thread reads the session it is in, and a new session's on the same thread.
    TQTKCalcSessionOptions next;
    next.externalWallInfos = std::make_shared<TQTKFloorExternalInfoContr>();
    next.regions = {TQTKRegionInfo{}};
    next.regions[0].regionId = 4;
    const TQTKFloorExternalInfoContr* seen = nullptr;
    std::thread([&] { seen = GExternalWallInfos(); }).join();
    EXPECT_EQ(seen, infos.get());
    // Region 4 is already in the prepared options but not yet visible: options take effect when a
    // session is started with them.
    EXPECT_EQ(GetRegionInfo(4), nullptr);
    StartCalculationSession(next);
    // This thread has already read the old session's infos, so the check fails if it goes on
    // answering from the earlier session.
    EXPECT_EQ(GExternalWallInfos(), next.externalWallInfos.get());
    ASSERT_NE(GetRegionInfo(4), nullptr);
    EXPECT_EQ(GetRegionInfo(4)->regionId, 4);
    EXPECT_EQ(GetRegionInfo(5), nullptr);
}

// Lengths are divided by 1e3, areas by 1e6 and volumes by 1e9, then written with at most four
// decimals and no trailing zeros. So 987.654 becomes 0.987654 and reads 0.9877, while 49990 cubic
// millimetres are 0.00004999 cubic metres and read 0.
TEST(UnitTexts, MetresSquareAndCubicMetres)
{
    struct Case {
        std::string text, expected;
    } cases[] = {
        {MMToM(987.654), "0.9877"}, {MMToM(5000), "5"},    {MM2ToM2(864000), "0.864"}, {MM2ToM2(-123450), "-0.1235"},
        {MM3ToM3(3.6e9), "3.6"},    {MM3ToM3(49990), "0"}, {MM3ToM3(5.4e8), "0.54"},   {MM2ToM2(6.25e6), "6.25"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

TEST(UnitTexts, UnitChangeByTheQuantityUnit)
{
    EXPECT_EQ(GetUnitFunctioin("M3")(2.5e9), "2.5");
    EXPECT_EQ(GetUnitFunctioin("平方米")(2.5e6), "2.5");
    EXPECT_EQ(GetUnitFunctioin("m")(2500), "2.5");
    // A counting unit is not scaled, but the value is still rounded to four decimals, so 3.00004
    // reads 3.
    EXPECT_EQ(GetUnitFunctioin("个")(3.00004), "3");
    EXPECT_EQ(UnitChange(TestRecord(1), 1.2e9), "1.2");  // "m3"
    EXPECT_EQ(UnitChange(TestRecord(2), 1.2e6), "1.2");  // "m2"
    // Without a record there is no unit to go by, and the number is written unscaled.
    EXPECT_EQ(UnitChange(nullptr, 7.5), "7.5");
}

TEST_F(CommonData, DetailContainerOwnsAddsDeletesAndAppends)
{
    TQTKDeductDetailContainer& c = Details();
    EXPECT_EQ(GetDeductDetailContainer(), &c);
    // Refused although a container is installed, because detail mode is still off. Recording needs
    // both, and the end of this test checks the other half.
    EXPECT_FALSE(AddDeductDetail(std::make_unique<TQTKDeductDetail>(TestRecord(1), "TJ", "体积", "1")));
    GIsDetailMode = true;
    EXPECT_TRUE(AddDeductDetail(std::make_unique<TQTKDeductDetail>(TestRecord(1), "TJ", "体积", "1")));
    c.Add(std::make_unique<TQTKDeductDetail>(TestRecord(2), "TJ", "体积", "2"));
    // A null detail is ignored, so the count stays at two and the last item is still the real one.
    c.Add(nullptr);
    ASSERT_EQ(c.GetCount(), 2);
    EXPECT_EQ(c.GetLast()->GetDedcutExpr(), "2");
    c.GetLast()->SetDedcutExpr("2.5");
    c.GetLast()->SetIsOriginalQty(true);
    EXPECT_TRUE(c.GetItems(1)->GetIsOriginalQty());
    c.GetLast()->AddCorrecticeEDO(std::make_unique<TQTKCorrectiveEDO>(TestRecord(5), nullptr));
    ASSERT_EQ(c.GetLast()->GetCorrectiveEDOCount(), 1);
    EXPECT_EQ(c.GetLast()->GetCorrectiveEDO(0)->GetRecord().get(), TestRecord(5));

    TQTKDeductDetailContainer other;
    other.Add(std::make_unique<TQTKPoly2dDeductDetail>(TestRecord(3), "MJ", "面积", TVRMMultiPolygon2d{},
                                                       TVRMMultiPolygon2d{}, "0.5"));
    // Appending moves the details over: the source ends up empty, and the polygon detail keeps its
    // own type, as the cast below shows.
    c.Append(other);
    EXPECT_EQ(other.GetCount(), 0);
    ASSERT_EQ(c.GetCount(), 3);
    EXPECT_NE(dynamic_cast<TQTKPoly2dDeductDetail*>(c.GetItems(2)), nullptr);
    // Later details move down by one, so the edited one from index 1 is now at 0. Two remain, and
    // deleting index 5 is an assertion failure rather than a silent no-op.
    c.Delete(0);
    EXPECT_EQ(c.GetItems(0)->GetDedcutExpr(), "2.5");
    EXPECT_THROW(c.Delete(5), EQTKAssertionFailed);
    c.Clear();
    EXPECT_EQ(c.GetLast(), nullptr);
    SetDeductDetailContainer(nullptr);  // detail mode without a container records nothing
    EXPECT_FALSE(IsDetailRecording());
    EXPECT_FALSE(AddDeductDetail(std::make_unique<TQTKDeductDetail>(TestRecord(1), "TJ", "体积", "1")));
}

TEST_F(CommonData, ExprContainerTextsPerQuantity)
{
    TQTKCalcInternalExprContainer c;
    c.AddValueItem(TestRecord(1), "MJ", 2.5e6, 1.0, CQTKUnitArea);
    c.AddValueItem(TestRecord(1), "TJ", 3.6e9, 1.0, CQTKUnitVolume);
    c.AddValueItem(TestRecord(1), "MJ", 1e6, 0.5, CQTKUnitArea);
    c.Add(std::make_unique<TQTKCalcInternalOriginalExprItem>(TestRecord(1), "MJ", "3<长度>*2<高度>", 1.0, true));
    EXPECT_EQ(c.GetCount(), 4);
    // Items of one quantity are joined in the order they were added, skipping those of other
    // quantities. A factor of 1 is left out and 0.5 is written, so 2.5e6, then 1e6 times 0.5, read
    // 2.5 + 1 * 0.5; the ready-made text follows unchanged.
    EXPECT_EQ(c.GetExprText("MJ"), "2.5 + 1 * 0.5 + 3<长度>*2<高度>");
    EXPECT_EQ(c.GetExprText("TJ"), "3.6");
    EXPECT_EQ(c.GetExprText("CD"), "");
    c.Clear();
    EXPECT_EQ(c.GetCount(), 0);
}

TEST_F(CommonData, HostListsAndSubjectBelongToTheSession)
{
    GCalcEDORecords().Add(Ref<IInterface>(TestRecord(4)));
    GEdoQtyManager().Add(false, 25, "TJ", {4, 0.48});
    GEdoQtyManager().Add(false, 25, "TJ", {5, 0.5});
    // The flag, the number 25 and the quantity key together select the entries. The key ignores
    // case, but the other flag value finds nothing.
    const auto found = GEdoQtyManager().FindInternalQty(false, 25, "tj");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_DOUBLE_EQ(found[1].value, 0.5);
    EXPECT_TRUE(GEdoQtyManager().FindInternalQty(true, 25, "TJ").empty());

    GSubjectEDO = TestRecord(4);
    // Starts non-null, so that null afterwards proves the subject record is not shared with other
    // threads.
    IRDXRecord* seenByOther = TestRecord(1);
    std::thread([&] { seenByOther = GSubjectEDO.get(); }).join();
    EXPECT_EQ(seenByOther, nullptr);
    EXPECT_EQ(GSubjectEDO.get(), TestRecord(4));

    StartCalculationSession({});
    EXPECT_EQ(GCalcEDORecords().GetCount(), 0);
    EXPECT_TRUE(GEdoQtyManager().FindInternalQty(false, 25, "TJ").empty());
    EXPECT_FALSE(GSubjectEDO);
}

// The take-off's workers add the quantities of their own elements side by side: every entry is
// found, by record id whatever the order of the adds, one record's in the order it added them.
TEST_F(CommonData, InternalQuantitiesAddedOnSeveralThreadsComeByRecord)
{
    constexpr int CThreads = 4, CPerThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < CThreads; ++t)
        threads.emplace_back([t] {
            // Each thread takes every fourth record backwards, so that adds of neighbours interleave.
            for (int k = CPerThread - 1; k >= 0; --k) {
                // Gives each id from 1 to 2000 to exactly one thread: k = 0 yields 1 to 4 for the
                // four threads, and k = 499 yields 1997 to 2000.
                const int id = k * CThreads + t + 1;
                GEdoQtyManager().Add(false, 0, "TJ", {id, id * 0.5});
                // A second entry for the same record, with a value that no first entry has, makes
                // the order within a record visible.
                GEdoQtyManager().Add(false, 0, "TJ", {id, -1.0});
                GEdoQtyManager().Add(false, 0, "MJ", {id, 2.0});
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    const std::vector<TQTKInternalQtyEntry> found = GEdoQtyManager().FindInternalQty(false, 0, "tj");
    ASSERT_EQ(found.size(), size_t{2 * CThreads * CPerThread});
    for (size_t i = 0; i < found.size(); ++i) {
        // Two entries per record in id order: positions 0 and 1 belong to id 1, positions 2 and 3
        // to id 2. The even position holds the first add, half the id, and the odd one holds -1.
        const int id = static_cast<int>(i / 2) + 1;
        EXPECT_EQ(found[i].recordId, id);
        EXPECT_DOUBLE_EQ(found[i].value, i % 2 == 0 ? id * 0.5 : -1.0);
    }
    EXPECT_EQ(GEdoQtyManager().FindInternalQty(false, 0, "MJ").size(), size_t{CThreads * CPerThread});
    EXPECT_TRUE(GEdoQtyManager().FindInternalQty(true, 0, "TJ").empty());
    GEdoQtyManager().Clear();
    EXPECT_TRUE(GEdoQtyManager().FindInternalQty(false, 0, "TJ").empty());
}

TEST(ThreadSyncUtil, ReadsAndPolygonSubtractionThroughOneUnit)
{
    IRDXRecord* record = TestRecord(2);
    // Field names are matched without regard to case: the same field is read as Unit below.
    EXPECT_TRUE(FieldExist(record, "unit"));
    EXPECT_FALSE(FieldExist(record, "Thickness"));
    EXPECT_EQ(FieldValueInteger(record, "ID", -1), 2);
    EXPECT_DOUBLE_EQ(FieldValueFloat(record, "Unit", 1.5), 1.5);  // not a number: the default
    const ViewRef view = SyncCreateRdxStaticView(record->GetTable(), "ID > 7");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetRowCount(), 2);

    TVRMMultiPolygon2d a, b;
    a.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}));
    b.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{500, 0}, {1500, 0}, {1500, 1000}, {500, 1000}}));
    // The squares overlap in a strip 500 wide and 1000 high, so subtracting leaves 500 by 1000, an
    // area of 5e5.
    EXPECT_NEAR(SyncSubPolygon(a, b)->Area(), 5e5, 1e-6);
}

namespace {

// An element table with walls (types 0 and 1) among other rows.
Ref<TRDXTable> ElementTable()
{
    // Ids run from 1 to 5 beside the types 0, 25, 1, 15, 0, so the walls are the records 1, 3 and
    // 5.
    Ref<TRDXTable> t(new TRDXTable(
        "ElementDrawObj", {{"ID", TRDXFieldType::Integer, ""}, {"ElementTypeID", TRDXFieldType::Integer, ""}}));
    const int types[] = {0, 25, 1, 15, 0};
    for (int i = 0; i < 5; ++i)
        t->AddRow({int64_t{i + 1}, int64_t{types[i]}});
    return t;
}

std::vector<int> IdsOf(const TQTKWallList& walls)
{
    std::vector<int> ids;
    for (const RecordRef& r : walls)
        ids.push_back(r->GetID());
    return ids;
}

}  // namespace

TEST_F(CommonData, WallListIsKeptForTheSessionOutsideDetailMode)
{
    const Ref<TRDXTable> table = ElementTable();
    EXPECT_EQ(IdsOf(CollectWallRecords(table.get())), (std::vector<int>{1, 3, 5}));
    EXPECT_TRUE(CollectWallRecords(nullptr).empty());

    const auto first = GAllWallList(table.get());
    EXPECT_EQ(IdsOf(*first), (std::vector<int>{1, 3, 5}));
    table->AddRow({int64_t{6}, int64_t{0}});
    // Compares the pointers, not the contents: the kept list is handed out again and does not see
    // the wall just added as row 6.
    EXPECT_EQ(GAllWallList(table.get()), first);  // built once
    {
        TQTKDetailModeScope detail(true);
        const auto fresh = GAllWallList(table.get());
        // Detail mode builds a new list from the table as it is now, with four walls, and leaves
        // the kept one alone.
        EXPECT_NE(fresh, first);
        EXPECT_EQ(fresh->size(), 4u);
    }
    StartCalculationSession({});
    EXPECT_EQ(GAllWallList(table.get())->size(), 4u);
    EXPECT_EQ(first->size(), 3u);  // a list handed out stays valid
}

TEST_F(CommonData, RoomSolidsArePerStoreyAndComputedOnce)
{
    int computed = 0;
    // The height marks which computation a solid came from: the base is 1000 by 1000, so a height
    // of 3000 gives a volume of 3e9. The counter tells whether the computation ran at all.
    auto rooms = [&computed](double height) {
        return [&computed, height] {
            ++computed;
            TQTKSolidList solids;
            solids.push_back(Box(0, 0, 0, 1000, 1000, height));
            return solids;
        };
    };
    TQTKWallRoomInfo& info = GAllWallRoomInfo();
    EXPECT_EQ(info.GetCount(), 0);
    struct Step {
        int storey;
        double height;  // of the room the computation would give
        bool detailMode;
        int computedAfter;
        double volume;  // of the solid handed out
    } steps[] = {
        {1, 3000, false, 1, 3e9},                             // slot 1 filled
        {1, 2000, false, 1, 3e9},                             // a copy of the kept solid
        {0, 2000, false, 2, 2e9}, {1, 2500, true, 3, 2.5e9},  // detail mode: computed, not kept
        {1, 2500, false, 3, 3e9}, {5, 1000, false, 4, 1e9},   // no slot: computed each time
        {5, 1000, false, 5, 1e9},
    };
    for (const Step& s : steps) {
        TQTKDetailModeScope mode(s.detailMode);
        // The second argument sets the number of slots, here 3, so storeys 0 to 2 can be kept and
        // storey 5 cannot. Before the first call there are no slots.
        const TQTKSolidList solids = info.GetRoomSolids(s.storey, 3, rooms(s.height));
        ASSERT_EQ(solids.size(), 1u);
        EXPECT_NEAR(solids[0]->GetVolume(), s.volume, 1e-3) << "storey " << s.storey;
        EXPECT_EQ(computed, s.computedAfter) << "storey " << s.storey;
    }
    EXPECT_EQ(info.GetCount(), 3);
    EXPECT_TRUE(info.IsFilled(1));
    EXPECT_FALSE(info.IsFilled(2));
    EXPECT_FALSE(info.IsFilled(5));
    StartCalculationSession({});
    EXPECT_EQ(GAllWallRoomInfo().GetCount(), 0);
}

TEST_F(CommonData, RoomSolidsOfAStoreyAreComputedOnceUnderSeveralThreads)
{
    std::atomic<int> computed{0};
    std::vector<std::thread> pool;
    std::atomic<int> handedOut{0};
    for (int t = 0; t < 8; ++t)
        pool.emplace_back([&, t] {
            // Eight threads ask for two storeys, four threads each, so the computation may run
            // only twice.
            const TQTKSolidList solids = GAllWallRoomInfo().GetRoomSolids(t % 2, 2, [&] {
                ++computed;
                // Keeps the first computation running while the other threads arrive, so that a
                // second one for the same storey would show in the counter.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                TQTKSolidList list;
                list.push_back(Box(0, 0, 0, 1000, 1000, 1000));
                return list;
            });
            handedOut += static_cast<int>(solids.size());
        });
    for (auto& th : pool)
        th.join();
    EXPECT_EQ(computed.load(), 2);
    // Each thread gets a list with one solid, including those that waited for another thread's
    // result.
    EXPECT_EQ(handedOut.load(), 8);
}
