#include "Host/VRM/Geometry2d/VRMBooleanMemo.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <memory>
#include <utility>

#include "Host/VRM/Geometry2d/VRMGeom2dUtils.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/VRMHashMix.h"

namespace {

// A set in the block is its ring count and its rings; a ring is a head word (vertex count, item
// kind, cleaning, whether it has arc data) and its vertices' bits, x and y, then, only when the ring
// has arc data, each vertex's radius and arc kind after all the positions. Most rings have none, so
// a vertex costs two words instead of a vertex record, and a ring is written in one pass over its
// vertices (a ring with arc data takes a second over its radii). A list is its length and its ints,
// two to a word.
constexpr uint64_t CNormalizedBit = uint64_t{1} << 40;
constexpr uint64_t CArcDataBit = uint64_t{1} << 41;

uint64_t Head(const TVRMPolygon2d& ring)
{
    return static_cast<uint64_t>(ring.Vertices().size()) | static_cast<uint64_t>(ring.ItemKind()) << 32 |
           (ring.IsNormalized() ? CNormalizedBit : 0);
}

uint64_t KindWord(int kind)
{
    return static_cast<uint64_t>(static_cast<uint32_t>(kind));
}

// Whether a vertex has arc data: an arc kind or a stray radius.
bool HasArcData(const TVRMVertex2d& v)
{
    return v.kind != CVRMArcKindNone || std::bit_cast<uint64_t>(v.radius) != 0;
}

size_t Points(const TVRMMultiPolygon2d& set)
{
    size_t n = 0;
    for (const TVRMPolygon2d& ring : set.Items())
        n += ring.Vertices().size();
    return n;
}

// The most words a set of these rings and points may take.
size_t MostWords(const TVRMMultiPolygon2d& set, size_t points)
{
    return 1 + set.Items().size() + 4 * points;
}

size_t Words(const std::vector<int>& list)
{
    return 1 + (list.size() + 1) / 2;
}

// Writes the set from `p` on; returns the end of what it wrote.
uint64_t* Write(const TVRMMultiPolygon2d& set, uint64_t* p)
{
    *p++ = static_cast<uint64_t>(set.GetCount());
    for (const TVRMPolygon2d& ring : set.Items()) {
        uint64_t& head = *p++;
        bool arcs = false;
        for (const TVRMVertex2d& v : ring.Vertices()) {
            *p++ = std::bit_cast<uint64_t>(v.pt.x);
            *p++ = std::bit_cast<uint64_t>(v.pt.y);
            arcs |= HasArcData(v);
        }
        head = Head(ring) | (arcs ? CArcDataBit : 0);
        if (arcs)
            for (const TVRMVertex2d& v : ring.Vertices()) {
                *p++ = std::bit_cast<uint64_t>(v.radius);
                *p++ = KindWord(v.kind);
            }
    }
    return p;
}

uint64_t* Write(const std::vector<int>& list, uint64_t* p)
{
    *p++ = list.size();
    for (size_t k = 0; k < list.size(); k += 2) {
        const uint64_t second = k + 1 < list.size() ? static_cast<uint32_t>(list[k + 1]) : 0;
        *p++ = static_cast<uint64_t>(static_cast<uint32_t>(list[k])) | second << 32;
    }
    return p;
}

// An entry's head word: the operation's 32 bits, then whether a second operand and a list were
// kept, and its slot from bit 34.
constexpr uint64_t CHasBBit = uint64_t{1} << 32;
constexpr uint64_t CHasListBit = uint64_t{1} << 33;
constexpr int CSlotShift = 34;
constexpr uint64_t CQuestionMask = CHasListBit | CHasBBit | 0xffffffffU;

uint64_t Question(int op, bool hasB, bool hasList)
{
    return KindWord(op) | (hasB ? CHasBBit : 0) | (hasList ? CHasListBit : 0);
}

size_t SlotOf(uint64_t head)
{
    return static_cast<size_t>(head >> CSlotShift);
}

// The set written at `at` is `set`, ring for ring and bit for bit; `at` moves past it when it is.
// A ring kept without arc data matches only a ring without any.
bool Same(const uint64_t*& at, const TVRMMultiPolygon2d& set)
{
    const uint64_t* p = at;
    if (*p++ != static_cast<uint64_t>(set.GetCount()))
        return false;
    for (const TVRMPolygon2d& ring : set.Items()) {
        const uint64_t head = *p++;
        if ((head & ~CArcDataBit) != Head(ring))
            return false;
        if (head & CArcDataBit) {
            for (const TVRMVertex2d& v : ring.Vertices())
                if (*p++ != std::bit_cast<uint64_t>(v.pt.x) || *p++ != std::bit_cast<uint64_t>(v.pt.y))
                    return false;
            for (const TVRMVertex2d& v : ring.Vertices())
                if (*p++ != std::bit_cast<uint64_t>(v.radius) || *p++ != KindWord(v.kind))
                    return false;
        } else {
            // Any bit that differs, or any arc data, leaves a bit in `differ`: one test per ring,
            // two vertices a step.
            uint64_t differ = 0;
            const auto differs = [](const uint64_t* kept, const TVRMVertex2d& v) {
                return (kept[0] ^ std::bit_cast<uint64_t>(v.pt.x)) | (kept[1] ^ std::bit_cast<uint64_t>(v.pt.y)) |
                       std::bit_cast<uint64_t>(v.radius) | KindWord(v.kind);
            };
            const TVRMVertex2d* v = ring.Vertices().data();
            const size_t n = ring.Vertices().size();
            for (size_t pairs = n / 2; pairs != 0; --pairs, v += 2, p += 4)
                differ |= differs(p, v[0]) | differs(p + 2, v[1]);
            if (n % 2 != 0) {
                differ |= differs(p, *v);
                p += 2;
            }
            if (differ != 0)
                return false;
        }
    }
    at = p;
    return true;
}

// A ring as it was kept: its item kind and its cleaning come back with its vertices.
class TKeptRing : public TVRMPolygon2d {
public:
    TKeptRing(std::vector<TVRMVertex2d> vertices, uint64_t head) : TVRMPolygon2d(std::move(vertices))
    {
        itemKind_ = static_cast<TVRMPolygonKind>((head >> 32) & 0xff);
        normalized_ = (head & CNormalizedBit) != 0;
    }
};

std::unique_ptr<TVRMMultiPolygon2d> Read(const uint64_t*& at)
{
    std::unique_ptr<TVRMMultiPolygon2d> set = TVRMMultiPolygon2d::Create();
    const size_t rings = static_cast<size_t>(*at++);
    set->Items().reserve(rings);
    for (size_t r = 0; r < rings; ++r) {
        const uint64_t head = *at++;
        const size_t count = static_cast<size_t>(head & 0xffffffffU);
        std::vector<TVRMVertex2d> vertices = VRMGeom2d::MakeVertices(count, [at](size_t k) {
            TVRMVertex2d v;
            v.pt.x = std::bit_cast<double>(at[2 * k]);
            v.pt.y = std::bit_cast<double>(at[2 * k + 1]);
            return v;
        });
        at += 2 * count;
        if (head & CArcDataBit)
            for (TVRMVertex2d& v : vertices) {
                v.radius = std::bit_cast<double>(*at++);
                v.kind = static_cast<int>(static_cast<uint32_t>(*at++));
            }
        set->Add(TKeptRing(std::move(vertices), head));
    }
    return set;
}

void Read(const uint64_t* at, std::vector<int>& list)
{
    list.resize(static_cast<size_t>(*at++));
    for (size_t k = 0; k < list.size(); k += 2, ++at) {
        list[k] = static_cast<int>(static_cast<uint32_t>(*at));
        if (k + 1 < list.size())
            list[k + 1] = static_cast<int>(static_cast<uint32_t>(*at >> 32));
    }
}

// The answer kept from `at` on, and its list into `list` when one is asked for.
std::unique_ptr<TVRMMultiPolygon2d> ReadAnswer(const uint64_t* at, std::vector<int>* list)
{
    std::unique_ptr<TVRMMultiPolygon2d> result = Read(at);
    if (list)
        Read(at, *list);
    return result;
}

}  // namespace

TVRMBooleanMemo::TVRMBooleanMemo(size_t maxEntries, size_t maxPoints, void* cells)
    : maxEntries_(maxEntries),
      maxPoints_(maxPoints),
      cellCount_(CellBytes(maxEntries) / sizeof(TCell)),
      cells_(static_cast<TCell*>(cells)),
      shift_(64 - std::countr_zero(cellCount_))
{
    if (!cells_) {
        ownCells_ = std::make_unique<TCell[]>(cellCount_);
        cells_ = ownCells_.get();
    } else {
        std::uninitialized_value_construct_n(cells_, cellCount_);
    }
}

TVRMBooleanMemo::~TVRMBooleanMemo() = default;

uint64_t TVRMBooleanMemo::Key(int op, const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d* b, bool withList)
{
    TVRMHashMix h(static_cast<uint64_t>(static_cast<uint32_t>(op)) << 1 | static_cast<uint64_t>(withList));
    const auto add = [&h](const TVRMMultiPolygon2d& set) {
        h.Add(static_cast<uint64_t>(set.GetCount()));
        for (const TVRMPolygon2d& ring : set.Items()) {
            h.Add(Head(ring));
            // Positions alone, two vertices a step: operands that differ in arc data alone share a
            // key and are told apart by the comparison (Find).
            const TVRMVertex2d* v = ring.Vertices().data();
            const size_t n = ring.Vertices().size();
            for (size_t pairs = n / 2; pairs != 0; --pairs, v += 2) {
                h.Add(std::bit_cast<uint64_t>(v[0].pt.x));
                h.Add(std::bit_cast<uint64_t>(v[0].pt.y));
                h.Add(std::bit_cast<uint64_t>(v[1].pt.x));
                h.Add(std::bit_cast<uint64_t>(v[1].pt.y));
            }
            if (n % 2 != 0) {
                h.Add(std::bit_cast<uint64_t>(v->pt.x));
                h.Add(std::bit_cast<uint64_t>(v->pt.y));
            }
        }
    };
    add(a);
    h.Add(b ? 1 : 0);
    if (b)
        add(*b);
    return h.Value();
}

size_t TVRMBooleanMemo::FindEntry(uint64_t key, int op, const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d* b,
                                  bool withList, const uint64_t*& answer)
{
    const size_t cell = Lookup(key);
    if (cell == CNoSlot)
        return CNoSlot;
    const uint64_t* at = cells_[cell].words;
    const uint64_t head = *at++;
    if ((head & CQuestionMask) != Question(op, b != nullptr, withList) || !Same(at, a) || (b && !Same(at, *b)))
        return CNoSlot;
    const size_t slot = SlotOf(head);
    asked_[slot] = true;
    answer = at;
    return slot;
}

std::unique_ptr<TVRMMultiPolygon2d> TVRMBooleanMemo::Find(uint64_t key, int op, const TVRMMultiPolygon2d& a,
                                                          const TVRMMultiPolygon2d* b, std::vector<int>* list)
{
    const uint64_t* answer = nullptr;
    if (FindEntry(key, op, a, b, list != nullptr, answer) == CNoSlot)
        return nullptr;
    return ReadAnswer(answer, list);
}

bool TVRMBooleanMemo::CopyAnswer(uint64_t key, int op, const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d* b,
                                 bool withList, std::vector<uint64_t>& words)
{
    const uint64_t* answer = nullptr;
    const size_t slot = FindEntry(key, op, a, b, withList, answer);
    if (slot == CNoSlot)
        return false;
    const std::vector<uint64_t>& block = entries_[slot].words;
    words.assign(answer, block.data() + block.size());
    return true;
}

std::unique_ptr<TVRMMultiPolygon2d> TVRMBooleanMemo::Answer(const std::vector<uint64_t>& words, std::vector<int>* list)
{
    return ReadAnswer(words.data(), list);
}

void TVRMBooleanMemo::Keep(uint64_t key, int op, const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d* b,
                           const TVRMMultiPolygon2d& result, const std::vector<int>* list)
{
    if (TPacked packed = Pack(op, a, b, result, list); !packed.words.empty())
        Insert(key, std::move(packed));
}

TVRMBooleanMemo::TPacked TVRMBooleanMemo::Pack(int op, const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d* b,
                                               const TVRMMultiPolygon2d& result, const std::vector<int>* list) const
{
    TPacked packed;
    const size_t pointsA = ::Points(a), pointsB = b ? ::Points(*b) : 0, pointsResult = ::Points(result);
    packed.points = pointsA + pointsB + pointsResult;
    if (packed.points > maxPoints_ / 4)
        return packed;
    // Written first where there is room for the most words the operands and answer may take, then
    // copied to a block of the size they took. The head's slot is Insert's.
    thread_local std::vector<uint64_t> scratch;
    const size_t most = 1 + MostWords(a, pointsA) + (b ? MostWords(*b, pointsB) : 0) + MostWords(result, pointsResult) +
                        (list ? Words(*list) : 0);
    if (scratch.size() < most)
        scratch.resize(most);
    scratch[0] = Question(op, b != nullptr, list != nullptr);
    uint64_t* end = Write(a, scratch.data() + 1);
    if (b)
        end = Write(*b, end);
    end = Write(result, end);
    if (list)
        end = Write(*list, end);
    packed.words.assign(scratch.data(), end);
    return packed;
}

void TVRMBooleanMemo::Insert(uint64_t key, TPacked packed, std::vector<std::vector<uint64_t>>* released)
{
    const size_t points = packed.points;
    if (const size_t cell = Lookup(key); cell != CNoSlot) {
        const size_t slot = SlotOf(cells_[cell].words[0]);
        std::erase(order_, slot);
        Release(slot, released);
        Unindex(cell);
    }
    while (!order_.empty() && (order_.size() >= maxEntries_ || points_ + points > maxPoints_)) {
        const size_t slot = order_.front();
        order_.pop_front();
        if (asked_[slot]) {
            asked_[slot] = false;
            order_.push_back(slot);
            continue;
        }
        if (const size_t cell = Lookup(entries_[slot].key);
            cell != CNoSlot && cells_[cell].words == entries_[slot].words.data())
            Unindex(cell);
        Release(slot, released);
    }
    size_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = entries_.size();
        entries_.emplace_back();
        asked_.push_back(false);
    }
    TEntry& e = entries_[slot];
    e.key = key;
    e.points = points;
    e.words = std::move(packed.words);
    e.words[0] |= static_cast<uint64_t>(slot) << CSlotShift;
    points_ += points;
    Index(key, e.words.data());
    order_.push_back(slot);
}

size_t TVRMBooleanMemo::Lookup(uint64_t key) const
{
    const size_t mask = cellCount_ - 1;
    for (size_t i = Home(key);; i = (i + 1) & mask) {
        if (!cells_[i].words)
            return CNoSlot;
        if (cells_[i].key == key)
            return i;
    }
}

// Within the bound on entries the table stays at most half full: there is always an empty cell.
void TVRMBooleanMemo::Index(uint64_t key, uint64_t* words)
{
    const size_t mask = cellCount_ - 1;
    size_t i = Home(key);
    while (cells_[i].words)
        i = (i + 1) & mask;
    cells_[i] = {key, words};
}

// Empties a cell, moving back into it the cells after it that their probe passed it for.
void TVRMBooleanMemo::Unindex(size_t cell)
{
    const size_t mask = cellCount_ - 1;
    for (size_t j = (cell + 1) & mask; cells_[j].words; j = (j + 1) & mask)
        if (((j - Home(cells_[j].key)) & mask) >= ((j - cell) & mask)) {  // its probe started at or before `cell`
            cells_[cell] = cells_[j];
            cell = j;
        }
    cells_[cell] = TCell();
}

// The entry's room, once it is out of the order, for the next answer.
void TVRMBooleanMemo::Release(size_t slot, std::vector<std::vector<uint64_t>>* released)
{
    TEntry& e = entries_[slot];
    points_ -= e.points;
    if (released)
        released->push_back(std::move(e.words));
    e = TEntry();
    asked_[slot] = false;
    free_.push_back(slot);
}
