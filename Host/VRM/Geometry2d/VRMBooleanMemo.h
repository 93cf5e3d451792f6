// The answers of the last polygon booleans a thread worked out, found again by their operands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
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
    TVRMBooleanMemo(size_t maxEntries, size_t maxPoints);
    TVRMBooleanMemo(const TVRMBooleanMemo&) = delete;
    TVRMBooleanMemo& operator=(const TVRMBooleanMemo&) = delete;
    ~TVRMBooleanMemo();

    // A hash over the operation code, whether a list goes with the answer, and every number of the
    // operands (b may be null).
    static uint64_t Key(int op, const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d* b, bool withList = false);

    // The answer kept for these operands (and its list into `list` when one is asked for), or null.
    std::unique_ptr<TVRMMultiPolygon2d> Find(uint64_t key, int op, const TVRMMultiPolygon2d& a,
                                             const TVRMMultiPolygon2d* b, std::vector<int>* list = nullptr);
    void Keep(uint64_t key, int op, const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d* b,
              const TVRMMultiPolygon2d& result, const std::vector<int>* list = nullptr);

    size_t Size() const noexcept { return order_.size(); }
    size_t Points() const noexcept { return points_; }

private:
    struct TEntry {
        uint64_t key = 0;
        int op = 0;
        bool hasB = false;
        bool hasList = false;
        bool asked = false;  // found since it was kept, or since it last came round in the order
        size_t points = 0;
        std::vector<uint64_t> words;
    };

    void Release(size_t slot);

    size_t maxEntries_, maxPoints_;
    std::vector<TEntry> entries_;
    std::vector<size_t> free_;
    std::deque<size_t> order_;  // the kept entries, oldest first
    std::unordered_map<uint64_t, size_t> index_;
    size_t points_ = 0;
};
