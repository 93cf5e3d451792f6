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
// The answer is always that of dynamic_cast<T*>(p).
#pragma once

#include <cstddef>
#include <cstdint>

namespace QTKFastCastDetail {

struct TEntry {
    const void* layout = nullptr;  // table pointer of the whole object
    std::ptrdiff_t source = 0;     // place of the source interface in it
    std::ptrdiff_t target = 0;     // place of the target, or CNone
};

inline constexpr std::ptrdiff_t CNone = PTRDIFF_MIN;
inline constexpr std::size_t CSlots = 64;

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
    thread_local TEntry cache[CSlots];
    const auto key = reinterpret_cast<std::uintptr_t>(layout) ^ static_cast<std::uintptr_t>(source);
    TEntry& entry = cache[(key >> 4) % CSlots];
    if (entry.layout != layout || entry.source != source) {
        T* found = dynamic_cast<T*>(p);
        entry.layout = layout;
        entry.source = source;
        entry.target = found ? reinterpret_cast<const char*>(found) - static_cast<const char*>(whole) : CNone;
        return found;
    }
    if (entry.target == CNone)
        return nullptr;
    return reinterpret_cast<T*>(const_cast<char*>(static_cast<const char*>(whole)) + entry.target);
}
