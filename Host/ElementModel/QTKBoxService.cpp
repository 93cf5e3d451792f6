#include "Host/ElementModel/QTKBoxService.h"

#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/SharedOut.h"
#include "Host/Runtime/VRMThreadSyncUtils.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A box as the index keeps it.
struct TIndexBox {
    double lo[3];
    double hi[3];
};

// Boxes under one box of the level above: a query tests them together.
constexpr size_t CFanOut = 8;

// CFanOut boxes axis by axis (a place no box fills holds an empty box, lower above upper).
struct alignas(64) TBoxGroup {
    double lo[3][CFanOut];
    double hi[3][CFanOut];
};

// Bit i set when box i of the group meets the query (closed boxes meet unless one lies wholly
// beyond the other on some axis).
unsigned MeetMask(const TBoxGroup& group, const TIndexBox& query)
{
    unsigned mask = 0;
#if defined(__SSE2__)
    // Two boxes at a time: _mm_cmpnlt_pd(a, b) is !(a < b) and _mm_cmpngt_pd(a, b) is !(a > b), as
    // in the plain test below.
    const __m128d lo[3] = {_mm_set1_pd(query.lo[0]), _mm_set1_pd(query.lo[1]), _mm_set1_pd(query.lo[2])};
    const __m128d hi[3] = {_mm_set1_pd(query.hi[0]), _mm_set1_pd(query.hi[1]), _mm_set1_pd(query.hi[2])};
    for (size_t i = 0; i < CFanOut; i += 2) {
        __m128d meets = _mm_cmpnlt_pd(_mm_loadu_pd(&group.hi[0][i]), lo[0]);
        meets = _mm_and_pd(meets, _mm_cmpngt_pd(_mm_loadu_pd(&group.lo[0][i]), hi[0]));
        for (int a = 1; a < 3; ++a) {
            meets = _mm_and_pd(meets, _mm_cmpnlt_pd(_mm_loadu_pd(&group.hi[a][i]), lo[a]));
            meets = _mm_and_pd(meets, _mm_cmpngt_pd(_mm_loadu_pd(&group.lo[a][i]), hi[a]));
        }
        mask |= static_cast<unsigned>(_mm_movemask_pd(meets)) << i;
    }
#else
    for (size_t i = 0; i < CFanOut; ++i) {
        bool meets = true;
        for (int a = 0; a < 3; ++a)
            meets = meets && !(group.hi[a][i] < query.lo[a]) && !(group.lo[a][i] > query.hi[a]);
        mask |= static_cast<unsigned>(meets) << i;
    }
#endif
    return mask;
}

// The groups of CFanOut consecutive boxes of a list.
std::vector<TBoxGroup> Grouped(const std::vector<TIndexBox>& boxes)
{
    std::vector<TBoxGroup> groups((boxes.size() + CFanOut - 1) / CFanOut);
    for (TBoxGroup& group : groups)
        for (int a = 0; a < 3; ++a)
            for (size_t i = 0; i < CFanOut; ++i) {
                group.lo[a][i] = DBL_MAX;
                group.hi[a][i] = -DBL_MAX;
            }
    for (size_t k = 0; k < boxes.size(); ++k)
        for (int a = 0; a < 3; ++a) {
            groups[k / CFanOut].lo[a][k % CFanOut] = boxes[k].lo[a];
            groups[k / CFanOut].hi[a][k % CFanOut] = boxes[k].hi[a];
        }
    return groups;
}

// Open bounds (+-2147483647, infinities) stay finite for the index.
double Clamp(double v)
{
    return std::clamp(v, -DBL_MAX / 4, DBL_MAX / 4);
}

TIndexBox ToBox(const TVRMBox3d& b, double grow)
{
    return {{Clamp(b.min.x - grow), Clamp(b.min.y - grow), Clamp(b.min.z - grow)},
            {Clamp(b.max.x + grow), Clamp(b.max.y + grow), Clamp(b.max.z + grow)}};
}

// An item while the index is laid out: its box's centre and its place in the list given.
struct TPlacing {
    double centre[3];
    uint32_t item;
};

// Lays out [first, last) in runs of `part` items (the last one shorter) that lie together in space:
// halves along the axis their centres spread most on, cut at a multiple of `part`.
void SplitInRuns(std::vector<TPlacing>& items, size_t first, size_t last, size_t part)
{
    if (last - first <= part)
        return;
    double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (size_t i = first; i < last; ++i)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], items[i].centre[a]);
            hi[a] = std::max(hi[a], items[i].centre[a]);
        }
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (hi[a] - lo[a] > hi[axis] - lo[axis])
            axis = a;
    const size_t runs = (last - first + part - 1) / part;
    const size_t mid = first + (runs + 1) / 2 * part;
    std::nth_element(
        items.begin() + static_cast<std::ptrdiff_t>(first), items.begin() + static_cast<std::ptrdiff_t>(mid),
        items.begin() + static_cast<std::ptrdiff_t>(last), [axis](const TPlacing& a, const TPlacing& b) {
            return a.centre[axis] < b.centre[axis] || (a.centre[axis] == b.centre[axis] && a.item < b.item);
        });
    SplitInRuns(items, first, mid, part);
    SplitInRuns(items, mid, last, part);
}

// Lays out [first, last), which a subtree of `capacity` items (a power of CFanOut) holds, so that
// each run of capacity / CFanOut items from `first` on lies together, and so on within each run.
void LayOut(std::vector<TPlacing>& items, size_t first, size_t last, size_t capacity)
{
    if (capacity <= 1 || last - first <= 1)
        return;
    const size_t part = capacity / CFanOut;
    SplitInRuns(items, first, last, part);
    for (size_t run = first; run < last; run += part)
        LayOut(items, run, std::min(run + part, last), part);
}

// At least this many items are laid out on several threads.
constexpr size_t CSharedLayOut = 2048;

// Lays out the items as LayOut(items, 0, size, capacity) does, on up to `threads` threads (the
// calling one among them): a level's subtrees are split into their runs side by side, and once
// there are a few runs for each thread, each is laid out whole on one.
void LayOutShared(std::vector<TPlacing>& items, size_t capacity, size_t threads)
{
    if (threads < 2 || items.size() < CSharedLayOut) {
        LayOut(items, 0, items.size(), capacity);
        return;
    }
    struct TRange {
        size_t first, last;
    };
    std::vector<TRange> ranges{{0, items.size()}};
    for (; capacity > 1 && ranges.size() < 4 * threads; capacity /= CFanOut) {
        const size_t part = capacity / CFanOut;
        RunSharedOut(threads, ranges.size(), 1,
                     [&](size_t k) { SplitInRuns(items, ranges[k].first, ranges[k].last, part); });
        std::vector<TRange> runs;
        for (const TRange& range : ranges)
            if (range.last - range.first > 1)
                for (size_t run = range.first; run < range.last; run += part)
                    runs.push_back({run, std::min(run + part, range.last)});
        ranges = std::move(runs);
    }
    RunSharedOut(threads, ranges.size(), 1,
                 [&](size_t k) { LayOut(items, ranges[k].first, ranges[k].last, capacity); });
}

}  // namespace

// A packed tree in flat arrays: levels[0] holds the items' boxes in groups of CFanOut (their ids in
// `ids`, item k in place k), laid out so that every aligned run of CFanOut, CFanOut^2, ... items lies
// together in space; box j of group g of levels[k + 1] is the box over group g * CFanOut + j of
// levels[k]; the last level has one group.
struct TQTKBoxService::TImpl {
    std::vector<std::vector<TBoxGroup>> levels;
    std::vector<int> ids;

    void Collect(size_t level, size_t group, const TIndexBox& query, std::vector<int>& found) const
    {
        for (unsigned mask = MeetMask(levels[level][group], query); mask != 0; mask &= mask - 1) {
            const size_t below = group * CFanOut + static_cast<size_t>(std::countr_zero(mask));
            if (level == 0)
                found.push_back(ids[below]);
            else
                Collect(level - 1, below, query, found);
        }
    }
};

TQTKBoxService::TQTKBoxService(std::span<const std::pair<int, TVRMBox3d>> items, size_t threads)
    : impl_(std::make_unique<TImpl>())
{
    std::vector<TIndexBox> kept(items.size());  // each valid item's box as the index keeps it
    std::vector<TPlacing> placing;
    placing.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        if (const TVRMBox3d& box = items[i].second; box.IsValid()) {
            const TIndexBox& b = kept[i] = ToBox(box, 0.0);
            placing.push_back({{b.lo[0] / 2 + b.hi[0] / 2, b.lo[1] / 2 + b.hi[1] / 2, b.lo[2] / 2 + b.hi[2] / 2},
                               static_cast<uint32_t>(i)});
        }
    if (placing.empty())
        return;
    size_t capacity = 1;
    while (capacity < placing.size())
        capacity *= CFanOut;
    LayOutShared(placing, capacity, threads);
    std::vector<TIndexBox> boxes;
    boxes.reserve(placing.size());
    impl_->ids.reserve(placing.size());
    for (const TPlacing& placed : placing) {
        boxes.push_back(kept[placed.item]);
        impl_->ids.push_back(items[placed.item].first);
    }
    impl_->levels.push_back(Grouped(boxes));
    while (impl_->levels.back().size() > 1) {
        // The box over each group of the level below.
        const std::vector<TBoxGroup>& below = impl_->levels.back();
        std::vector<TIndexBox> over(below.size());
        for (size_t g = 0; g < below.size(); ++g)
            for (int a = 0; a < 3; ++a) {
                over[g].lo[a] = *std::min_element(std::begin(below[g].lo[a]), std::end(below[g].lo[a]));
                over[g].hi[a] = *std::max_element(std::begin(below[g].hi[a]), std::end(below[g].hi[a]));
            }
        impl_->levels.push_back(Grouped(over));
    }
}

TQTKBoxService::~TQTKBoxService() = default;

std::vector<int> TQTKBoxService::Query(const TVRMBox3d& box, int /*flag*/) const
{
    if (!box.IsValid() || impl_->levels.empty())
        return {};
    // Found in the thread's own list, kept from query to query; the answer is one block of its size.
    thread_local std::vector<int> found;
    found.clear();
    // Growing the query by the tolerance makes touching within it count;
    // the index's own test is closed.
    impl_->Collect(impl_->levels.size() - 1, 0, ToBox(box, CVRMEpsilon), found);
    std::sort(found.begin(), found.end());
    return std::vector<int>(found.begin(), std::unique(found.begin(), found.end()));
}

int TQTKBoxService::GetCount() const
{
    return static_cast<int>(impl_->ids.size());
}

bool IsBox3dIntersectant(const TVRMBox3d& a, const TVRMBox3d& b, int /*flag*/)
{
    return a.Meets(b, CVRMEpsilon);
}

IQTKBoxService* TQTKModelRuntimeOptions::GetBoxService() const
{
    return boxService_.Peek();  // borrowed: the options keep their reference
}

void TQTKModelRuntimeOptions::SetBoxService(IQTKBoxService* service)
{
    boxService_.Set(Ref<IQTKBoxService>(service));
}

TableRef TQTKModelRuntimeOptions::GetParamPolyParamTable() const
{
    return paramPolyParamTable_.Get();
}

void TQTKModelRuntimeOptions::SetParamPolyParamTable(IRDXTable* table)
{
    paramPolyParamTable_.Set(TableRef(table));
}

TQTKModelRuntimeOptions& GetQTKModelRuntimeOptions()
{
    static TQTKModelRuntimeOptions options;
    return options;
}

std::vector<IQTKElementDrawObj*> TQTKBoxServiceOp::GetBoxIntersectEDOs(const IRDXTable* ownerTable,
                                                                       const TVRMBox3d& box, std::span<const int> types)
{
    std::vector<IQTKElementDrawObj*> found;
    const IQTKBoxService* service = GetQTKModelRuntimeOptions().GetBoxService();
    if (!ownerTable || !service)
        return found;
    for (int id : service->Query(box, 1)) {
        const IRDXRecord* record = ownerTable->GetRecordByID(id);
        auto* drawObj = record ? FastCast<IQTKElementDrawObj>(record->GetObject()) : nullptr;
        if (!drawObj)
            continue;
        // An element refused for its kind (of none of ours) may be of any kind asked for.
        if (types.empty() || drawObj->GetElementTypeID() < 0 ||
            std::find(types.begin(), types.end(), drawObj->GetElementTypeID()) != types.end())
            found.push_back(drawObj);
    }
    return found;
}
