// A small table of 16 bits per record id.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// 16 bits kept per record id, each id and its bits in one 8-byte slot of an
// open-addressing table (0 a free slot), at most three quarters full. An id
// that was never given bits answers 0. For the many small per-element and
// per-search tables of ids, where a node-based map cost an allocation and,
// once a building outgrew the processor's caches, a cache miss per id.
class TQTKIdBitsTable {
public:
    TQTKIdBitsTable() = default;
    // Room for `ids` ids before the table first grows.
    explicit TQTKIdBitsTable(std::size_t ids) : slots_(std::bit_ceil(4 * ids / 3 + 1), 0) {}

    std::uint16_t Find(int id) const
    {
        const std::uint64_t* slot = SlotOf(id);
        return slot ? static_cast<std::uint16_t>(*slot & 0xFFFF) : 0;
    }
    // Adds Bits to what is kept for the id.
    void Add(int id, std::uint16_t bits)
    {
        if (const std::uint64_t* slot = SlotOf(id)) {
            slots_[static_cast<std::size_t>(slot - slots_.data())] |= bits;
            return;
        }
        if (4 * (count_ + 1) > 3 * slots_.size())
            Grow();
        Place((Key(id) << 16) | bits);
        ++count_;
    }

private:
    static std::uint64_t Key(int id) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) + 1; }
    std::size_t Home(int id) const
    {
        return static_cast<std::size_t>((Key(id) * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
    }
    // The id's slot; nil when the id has none.
    const std::uint64_t* SlotOf(int id) const
    {
        if (slots_.empty())
            return nullptr;
        for (std::size_t i = Home(id);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == 0)
                return nullptr;
            if ((slots_[i] >> 16) == Key(id))
                return &slots_[i];
        }
    }
    void Place(std::uint64_t slot)
    {
        const int id = static_cast<int>(static_cast<std::uint32_t>((slot >> 16) - 1));
        std::size_t i = Home(id);
        while (slots_[i] != 0)
            i = (i + 1) & (slots_.size() - 1);
        slots_[i] = slot;
    }
    void Grow()
    {
        std::vector<std::uint64_t> old(slots_.empty() ? 8 : 2 * slots_.size(), 0);
        std::swap(old, slots_);
        for (const std::uint64_t slot : old)
            if (slot != 0)
                Place(slot);
    }

    std::vector<std::uint64_t> slots_;  // a power of two in size
    std::size_t count_ = 0;
};
