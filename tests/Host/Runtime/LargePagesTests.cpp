#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstring>

#include "Host/Runtime/LargePages.h"

namespace {

// A block starts on a large page and takes whole ones, whatever the size asked for; a size that
// cannot be rounded up to whole pages gets none.
TEST(LargePagesTest, StartsOnALargePageAndTakesWholeOnes)
{
    const struct {
        std::size_t bytes;
        std::size_t pages;
    } cases[] = {
        {1, 1}, {CQTKLargePage - 1, 1}, {CQTKLargePage, 1}, {CQTKLargePage + 1, 2}, {5 * CQTKLargePage / 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const TQTKLargePages block = AllocLargePages(c.bytes);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.get()) % CQTKLargePage, 0u);
        EXPECT_GE(malloc_usable_size(block.get()), c.pages * CQTKLargePage);
        std::memset(block.get(), 1, c.pages * CQTKLargePage);
    }
    EXPECT_EQ(AllocLargePages(SIZE_MAX), nullptr);
    EXPECT_EQ(AllocLargePages(SIZE_MAX - CQTKLargePage + 2), nullptr);
}

}  // namespace
