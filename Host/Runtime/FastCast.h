// A cross cast between interfaces that remembers, per thread, where the target
// interface lies in each kind of object it has seen. The interfaces of an
// element object sit at fixed places inside it, so once a dynamic_cast has
// found the place for one object layout and source interface, every later
// cast of an object of that layout is an addition; the hierarchy walk of
// dynamic_cast (which compares type names along the way) runs once per
// combination.
//
// The layout is told by the table pointer at the start of the whole object,
// not by its type: while a base part is being constructed or destroyed, the
// object's type is that base's, but where its virtual bases lie depends on the
// class being built, and each such stage has a table of its own. A cast of
// `this` in a constructor or destructor is therefore answered as dynamic_cast
// answers it.
// The places are kept per cast and thread in a small table of sets of four,
// the most recently used first in its set; the set is picked by a hash of the
// table pointer and source place, so a few dozen element kinds cast in turn
// each keep a place whatever addresses their tables happen to have. A cast
// found first in its set costs no more than a look at one slot.
// The answer is always that of dynamic_cast<T*>(p).
#pragma once

#include <cstddef>
#include <cstdint>

namespace QTKFastCastDetail {

struct TEntry {
    const void* layout = nullptr;  // table pointer of the whole object (nil: a free slot)
    std::int32_t source = 0;       // place of the source interface in it
    std::int32_t target = 0;       // place of the target, or CNone
};

inline constexpr std::int32_t CNone = INT32_MIN;
inline constexpr std::size_t CWays = 4;
inline constexpr std::size_t CSetBits = 5;
inline constexpr std::size_t CSlots = CWays << CSetBits;

// The table every thread's pointer starts at: no entry in it matches, and
// nothing is written to it (the first miss on it makes the thread a table).
extern TEntry GNoTable[CSlots];

// A table of CSlots free slots for the calling thread, freed (and *owner set
// back to GNoTable) when the thread ends; nil once the thread's tables are
// freed. *owner is the thread's pointer to it.
TEntry* NewTable(TEntry** owner);

// The first slot of the set of a table pointer and source place.
inline std::size_t SetOf(const void* layout, std::ptrdiff_t source)
{
    // Fibonacci hashing: the product's top bits depend on every bit of the key.
    const auto key = reinterpret_cast<std::uintptr_t>(layout) ^ static_cast<std::uintptr_t>(source);
    return static_cast<std::size_t>((std::uint64_t{key} * 0x9E3779B97F4A7C15u) >> (64 - CSetBits)) * CWays;
}

inline void* Place(const void* whole, std::int32_t target)
{
    return target == CNone ? nullptr : const_cast<char*>(static_cast<const char*>(whole)) + target;
}

// The cast when the set's first slot is another's: the set's other slots, else dynamic_cast.
template <class T, class S>
[[gnu::noinline]] T* Miss(S* p, const void* whole, const void* layout, std::ptrdiff_t source, TEntry* set,
                          TEntry** owner)
{
    if (*owner == GNoTable) {
        TEntry* table = NewTable(owner);
        if (!table)
            return dynamic_cast<T*>(p);
        set = table + (set - GNoTable);
    }
    for (std::size_t i = 1; i < CWays; ++i)
        if (set[i].layout == layout && set[i].source == source) {
            const TEntry found = set[i];
            for (std::size_t j = i; j > 0; --j)
                set[j] = set[j - 1];
            set[0] = found;
            return static_cast<T*>(Place(whole, found.target));
        }
    T* found = dynamic_cast<T*>(p);
    const std::ptrdiff_t target = found ? reinterpret_cast<const char*>(found) - static_cast<const char*>(whole) : 0;
    // Places beyond 32 bits (none in practice) are not kept.
    if (source <= CNone || source > INT32_MAX || target <= CNone || target > INT32_MAX)
        return found;
    for (std::size_t j = CWays - 1; j > 0; --j)
        set[j] = set[j - 1];
    set[0] = {layout, static_cast<std::int32_t>(source), found ? static_cast<std::int32_t>(target) : CNone};
    return found;
}

}  // namespace QTKFastCastDetail

template <class T, class S>
T* FastCast(S* p)
{
    using namespace QTKFastCastDetail;
    if (!p)
        return nullptr;
    const void* whole = dynamic_cast<const void*>(p);  // reads the vtable only
    const void* layout = *static_cast<const void* const*>(whole);
    const std::ptrdiff_t source = reinterpret_cast<const char*>(p) - static_cast<const char*>(whole);
    // The thread's table is made on its first miss: a thread's start does not pay for the tables
    // of every kind of cast.
    thread_local TEntry* table = GNoTable;
    TEntry* set = table + SetOf(layout, source);
    if (set->layout == layout && set->source == source)
        return static_cast<T*>(Place(whole, set->target));
    return Miss<T>(p, whole, layout, source, set, &table);
}
