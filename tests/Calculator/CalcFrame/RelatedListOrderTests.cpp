// Related lists, solids and boxes of the sample building do not depend on the
// order of the elements in the file nor on how many threads ask for them, nor
// in which order. The one order a model means is that of an earth backfill's
// layer units (its first unit is its top layer): they keep theirs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Calculator/Common/QTKCalcEDORelease.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Support/TestBuilding.h"

namespace {

std::filesystem::path Examples()
{
    const char* dir = std::getenv("QTK_TEST_FIXTURES");
    return (dir ? std::filesystem::path(dir) : std::filesystem::path("tests/fixtures")).parent_path().parent_path() /
           "examples";
}

// What the calculation sees of one element.
struct TElementView {
    std::vector<int> related;
    double volume = 0.0;
    std::array<double, 6> box{};
    bool operator==(const TElementView&) const = default;
};

// Loads the sample building with its elements in the given order, then lets
// `threads` threads ask for the element objects in `askOrder` (ids), each
// thread taking the next id in turn; with `wideFirst` the elements with wide
// search boxes are found before, and the searches of the whole storeys made
// on those threads in that order, as a take-off on several threads does.
std::map<int, TElementView> Calculate(const nlohmann::json& building, const std::vector<size_t>& fileOrder,
                                      const std::vector<int>& askOrder, int threads, bool wideFirst = false)
{
    nlohmann::json shuffled = building;
    shuffled["elements"] = nlohmann::json::array();
    for (size_t i : fileOrder)
        shuffled["elements"].push_back(building["elements"][i]);
    const auto model = TTestBuilding::FromText(shuffled.dump(), Examples());
    model->Activate();
    const auto onThreads = [&](const auto& each) {
        std::atomic<size_t> next{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                for (size_t k = next++; k < askOrder.size(); k = next++)
                    each(askOrder[k]);
            });
        for (auto& t : pool)
            t.join();
    };
    if (wideFirst) {
        FindWideSearchersNow();
        onThreads([&](int id) { MakeStoreySearchNow(model->Record(id)); });
    }

    std::map<int, TElementView> views;
    std::mutex lock;
    onThreads([&](int id) {
        Ref<IQTKCalculatorEDO> edo = GetCalcEDO(model->Record(id), true);
        TElementView view;
        for (int i = 0; i < edo->GetRelatedCount(); ++i)
            view.related.push_back(edo->GetRelated(i)->GetID());
        view.volume = edo->GetOriginalPolyhedron()->GetVolume();
        const TVRMBox3d box = edo->GetElementDrawObj()->GetBox();
        view.box = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
        std::lock_guard guard(lock);
        views[id] = std::move(view);
    });
    return views;
}

TEST(RelatedListOrder, SameListsSolidsAndBoxesForAnyOrderAndThreadCount)
{
    std::ifstream in(Examples() / "building.json");
    const nlohmann::json building = nlohmann::json::parse(in);
    const size_t count = building["elements"].size();
    std::vector<size_t> fileOrder(count);
    std::vector<int> ids(count);
    for (size_t i = 0; i < count; ++i) {
        fileOrder[i] = i;
        ids[i] = building["elements"][i]["id"].get<int>();
    }
    const auto reference = Calculate(building, fileOrder, ids, 1);
    ASSERT_EQ(reference.size(), count);
    // Rooms are related to the finishes they find: from the room's side.
    size_t relations = 0;
    for (const auto& [id, view] : reference)
        relations += view.related.size();
    EXPECT_GT(relations, count);

    // The positions of each backfill's layer units in the file.
    const auto isLayerUnit = [&](size_t i) {
        const int type = building["elements"][i]["type"].get<int>();
        return type >= 87 && type <= 89 && building["elements"][i].contains("parent");
    };
    const auto keepLayerOrder = [&](std::vector<size_t>& order) {
        std::map<int, std::vector<size_t>> slots, units;
        for (size_t k = 0; k < order.size(); ++k)
            if (isLayerUnit(order[k])) {
                const int parent = building["elements"][order[k]]["parent"].get<int>();
                slots[parent].push_back(k);
                units[parent].push_back(order[k]);
            }
        for (auto& [parent, list] : units) {
            std::sort(list.begin(), list.end());
            for (size_t j = 0; j < list.size(); ++j)
                order[slots[parent][j]] = list[j];
        }
    };

    std::mt19937 random(20261210);
    for (int round = 0; round < 4; ++round) {
        std::shuffle(fileOrder.begin(), fileOrder.end(), random);
        keepLayerOrder(fileOrder);
        std::vector<int> askOrder = ids;
        std::shuffle(askOrder.begin(), askOrder.end(), random);
        if (round == 0)
            std::reverse(askOrder.begin(), askOrder.end());
        for (int threads : {1, 2, 8}) {
            const bool wideFirst = round % 2 == 1;
            SCOPED_TRACE(testing::Message() << "round " << round << ", " << threads << " threads"
                                            << (wideFirst ? ", wide searchers first" : ""));
            const auto views = Calculate(building, fileOrder, askOrder, threads, wideFirst);
            for (const auto& [id, view] : reference) {
                auto it = views.find(id);
                ASSERT_NE(it, views.end()) << "element " << id;
                EXPECT_EQ(it->second.related, view.related) << "element " << id;
                EXPECT_EQ(it->second.volume, view.volume) << "element " << id;
                EXPECT_EQ(it->second.box, view.box) << "element " << id;
            }
        }
    }
}

// Before the lists are made, a request for the related elements of some kinds
// searches those kinds only (or gives the answer found before): it answers
// what the list, made afterwards, holds of those kinds, in its order, for one
// kind or several.
TEST(RelatedListOrder, SearchesByKindsBeforeListsAnswerAsTheListsDo)
{
    std::ifstream in(Examples() / "building.json");
    const nlohmann::json building = nlohmann::json::parse(in);
    const auto model = TTestBuilding::FromText(building.dump(), Examples());
    model->Activate();
    std::vector<int> ids;
    std::set<int> kinds;
    for (const auto& element : building["elements"]) {
        ids.push_back(element["id"].get<int>());
        kinds.insert(element["type"].get<int>());
    }
    // Each kind of the building alone, and the sets the set-up steps and rules ask.
    std::vector<TQTKElementTypeSet> asked;
    for (int kind : kinds)
        asked.push_back(MakeElementTypeSet({kind}));
    for (const auto& set : {MakeElementTypeSet({0, 1}), MakeElementTypeSet({0, 1, 69}),
                            MakeElementTypeSet({0, 1, 15, 17, 18, 25, 26, 47}), MakeElementTypeSet({33, 34, 58})})
        asked.push_back(set);

    const auto idsOf = [](const TRecordList& list) {
        std::vector<int> out;
        for (const RecordRef& record : list)
            out.push_back(record->GetID());
        return out;
    };
    struct TByKinds {
        TByKinds() { SetRelatedByKindsBeforeLists(true); }
        ~TByKinds() { SetRelatedByKindsBeforeLists(false); }
    };
    std::map<int, std::vector<std::vector<int>>> searched;
    std::map<int, std::vector<std::vector<int>>> searchedOne;
    {
        const TByKinds byKinds;
        for (int id : ids) {
            Ref<IQTKCalculatorEDO> edo = GetCalcEDO(model->Record(id), true);
            for (const TQTKElementTypeSet& set : asked) {
                TRecordList list;
                const bool any = edo->GetRelatedByTypes(set, &list);
                EXPECT_EQ(any, !list.empty());
                searched[id].push_back(idsOf(list));
            }
            for (int kind : kinds) {
                TRecordList list;
                edo->GetRelatedByType(kind, &list);
                searchedOne[id].push_back(idsOf(list));
            }
        }
        // Asked again, each answers as it did the first time.
        for (int id : ids) {
            Ref<IQTKCalculatorEDO> edo = GetCalcEDO(model->Record(id), true);
            for (size_t k = 0; k < asked.size(); ++k) {
                TRecordList list;
                edo->GetRelatedByTypes(asked[k], &list);
                EXPECT_EQ(idsOf(list), searched[id][k]) << "element " << id << ", kind set " << k;
            }
        }
    }
    size_t found = 0;
    for (int id : ids) {
        Ref<IQTKCalculatorEDO> edo = GetCalcEDO(model->Record(id), true);
        std::vector<std::pair<int, int>> related;  // id, kind, in list order
        for (int i = 0; i < edo->GetRelatedCount(); ++i) {
            IRDXRecord* record = edo->GetRelated(i).get();
            related.emplace_back(record->GetID(), GetRecordDrawObj(record)->GetElementTypeID());
        }
        const auto inList = [&](const TQTKElementTypeSet& set) {
            std::vector<int> out;
            for (const auto& [other, kind] : related)
                if (set.test(static_cast<size_t>(kind)))
                    out.push_back(other);
            return out;
        };
        for (size_t k = 0; k < asked.size(); ++k) {
            EXPECT_EQ(searched[id][k], inList(asked[k])) << "element " << id << ", kind set " << k;
            found += searched[id][k].size();
        }
        size_t k = 0;
        for (int kind : kinds)
            EXPECT_EQ(searchedOne[id][k++], inList(MakeElementTypeSet({kind})))
                << "element " << id << ", kind " << kind;
    }
    EXPECT_GT(found, ids.size());
}

}  // namespace
