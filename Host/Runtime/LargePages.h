// Blocks of memory that start on a large page (2 MB) and take whole ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

inline constexpr std::size_t CQTKLargePage = std::size_t{2} << 20;

struct TQTKLargePagesFree {
    void operator()(void* block) const noexcept { std::free(block); }
};
using TQTKLargePages = std::unique_ptr<void, TQTKLargePagesFree>;

// A block of `bytes` rounded up to whole large pages, from the allocator, starting on a large
// page: memory filled at once there is backed by huge pages where the allocator asks for them,
// not faulted in one small page at a time. Nil when the memory cannot be had.
inline TQTKLargePages AllocLargePages(std::size_t bytes)
{
    if (bytes > SIZE_MAX - (CQTKLargePage - 1))
        return nullptr;
    return TQTKLargePages(
        std::aligned_alloc(CQTKLargePage, (bytes + CQTKLargePage - 1) / CQTKLargePage * CQTKLargePage));
}
