// The answers of the last polygon booleans a thread worked out, found again by their operands.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class TVRMMultiPolygon2d;

// A bounded table of boolean answers by an operation code and one or two operand sets. An answer
// is found only for operands equal to those kept in every field a boolean reads (ring order and
// count, item kind, cleaning mark, every vertex's coordinates, radius and arc kind), bit for bit:
// 0 and -0 differ, as a boolean may tell them apart. So what is found is the answer the boolean
// would give again, handed out as a copy of its own. A list of ints (the answer's edge origins)
// may be kept with an answer; it is then found only when asked for with a list, and the other way
// round.
//
// Operands and answer are packed into one block of words per entry. Within the bounds the owner
// gives (entries, and vertices over the operands and answers), the oldest entries make room, but
// an entry found again since it was kept (or since it last came round) goes round once more. A
// boolean with more than a quarter of the vertex bound is not kept: it would push out many small
// ones, and a large boolean is seldom asked again.
class TVRMBooleanMemo {
public:
    // `cells`, when given, is room of CellBytes(maxEntries) bytes, aligned for a pointer, that the
    // owner keeps for the memo's life; otherwise the memo takes its own.
    TVRMBooleanMemo(size_t maxEntries, size_t maxPoints, void* cells = nullptr);
    static constexpr size_t CellBytes(size_t maxEntries) noexcept
    {
        return std::bit_ceil(2 * (maxEntries > 1 ? maxEntries : 1)) * sizeof(TCell);
    }
    TVRMBooleanMemo(const TVRMBooleanMemo&) = delete;
    TVRMBooleanMemo& operator=(const TVRMBooleanMemo&) = delete;
    ~TVRMBooleanMemo();

    // A hash over the operation code, whether a list goes with the answer, and the operands' rings
    // and vertex positions (b may be null); arc data is left to the comparison.
    static uint64_t Key(int op, const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d* b, bool withList = false);

    // The answer kept for these operands (and its list into `list` when one is asked for), or null.
    std::unique_ptr<TVRMMultiPolygon2d> Find(uint64_t key, int op, const TVRMMultiPolygon2d& a,
                                             const TVRMMultiPolygon2d* b, std::vector<int>* list = nullptr);
    void Keep(uint64_t key, int op, const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d* b,
              const TVRMMultiPolygon2d& result, const std::vector<int>* list = nullptr);

    // Find and Keep in two steps each, for a memo that threads share under a lock: what makes an
    // answer or an entry (its rings and vertices, allocated and written) runs outside it.
    //
    // The words of the answer (and of its list) kept for these operands, copied into `words`;
    // False when none is kept. Marks the entry found as Find does.
    bool CopyAnswer(uint64_t key, int op, const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d* b, bool withList,
                    std::vector<uint64_t>& words);
    // The answer in words CopyAnswer gave (and its list into `list`, when it was asked with one).
    static std::unique_ptr<TVRMMultiPolygon2d> Answer(const std::vector<uint64_t>& words,
                                                      std::vector<int>* list = nullptr);
    // An entry packed for Insert; no words when the memo would not keep it (more than a quarter of
    // its vertex bound).
    struct TPacked {
        std::vector<uint64_t> words;
        size_t points = 0;
    };
    TPacked Pack(int op, const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d* b, const TVRMMultiPolygon2d& result,
                 const std::vector<int>* list = nullptr) const;
    // Keeps what Pack gave under the key. The blocks of the entries it replaces or pushes out go
    // to `released` when given (for the caller to free), else are freed here.
    void Insert(uint64_t key, TPacked packed, std::vector<std::vector<uint64_t>>* released = nullptr);

    size_t Size() const noexcept { return order_.size(); }
    size_t Points() const noexcept { return points_; }

private:
    // An entry's block begins with a head word: the operation, whether a second operand and a
    // list were kept, and the entry's slot. A look-up reads the cell and the block, not the entry.
    struct TEntry {
        uint64_t key = 0;
        size_t points = 0;
        std::vector<uint64_t> words;
    };

    // The index of the kept entries by key: open addressing from the top bits of the key times a
    // large odd number (the low bits of a key over round coordinates vary little), at most half
    // full: a plain table of cells, without a division or a node per entry to reach. A cell holds
    // its entry's block.
    static constexpr size_t CNoSlot = ~size_t{0};
    struct TCell {
        uint64_t key = 0;
        uint64_t* words = nullptr;
    };
    size_t Home(uint64_t key) const noexcept { return static_cast<size_t>((key * 0x9e3779b97f4a7c15ULL) >> shift_); }
    size_t Lookup(uint64_t key) const;  // the cell holding key, or CNoSlot
    // The slot of the entry kept under the key for this question with these operands, marked found,
    // with `answer` at the first word of its answer; CNoSlot when none is kept.
    size_t FindEntry(uint64_t key, int op, const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d* b, bool withList,
                     const uint64_t*& answer);
    void Index(uint64_t key, uint64_t* words);
    void Unindex(size_t cell);

    void Release(size_t slot, std::vector<std::vector<uint64_t>>* released = nullptr);

    size_t maxEntries_, maxPoints_;
    std::vector<TEntry> entries_;
    // By slot: whether the entry was found since it was kept, or since it last came round in the
    // order (a byte each, apart from the entries: the order's round reads it for many entries).
    std::vector<char> asked_;
    std::vector<size_t> free_;
    std::deque<size_t> order_;  // the kept entries, oldest first
    std::unique_ptr<TCell[]> ownCells_;
    size_t cellCount_;
    TCell* cells_;
    int shift_;  // 64 less the bits of a cell's number
    size_t points_ = 0;
};
