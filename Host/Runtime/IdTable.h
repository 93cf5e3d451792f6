// A table of values by record id.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A value per record id, each id beside its value in one slot of an open-addressing table with
// linear probing, at most QuartersFull quarters full. A value that tests false (0, nil) is not
// kept: its slot is free. A value taken out leaves no tombstone (the slots after it move back).
// For the many per-element, per-search and per-shard tables of ids, where a node-based map cost
// an allocation and, once a building outgrew the processor's caches, a cache miss per id.
template <class TValue, unsigned QuartersFull>
class TIdTable {
    static_assert(QuartersFull >= 1 && QuartersFull <= 3);

public:
    TIdTable() = default;
    // Room for `ids` ids before the table first grows.
    explicit TIdTable(std::size_t ids) { Resize(std::bit_ceil(4 * ids / QuartersFull + 1)); }

    // The id's value; nil when it has none.
    TValue* Find(int id) noexcept
    {
        const std::size_t slot = SlotOf(id);
        return slot == CNone ? nullptr : &slots_[slot].value;
    }
    const TValue* Find(int id) const noexcept
    {
        const std::size_t slot = SlotOf(id);
        return slot == CNone ? nullptr : &slots_[slot].value;
    }

    // Keeps `value` (one that tests true) for an id that has none. The value's place serves until
    // the table next changes.
    TValue& Add(int id, TValue value)
    {
        if (4 * (count_ + 1) > QuartersFull * slots_.size())
            Grow();
        ++count_;
        TSlot& slot = slots_[FreeFrom(Home(id))];
        slot = {id, std::move(value)};
        return slot.value;
    }

    // The id's value taken out; a free value when it has none.
    TValue Take(int id) noexcept
    {
        std::size_t hole = SlotOf(id);
        if (hole == CNone)
            return TValue{};
        TValue taken = std::move(slots_[hole].value);
        slots_[hole].value = TValue{};
        --count_;
        // The slots after the hole, up to a free one, move back into it when their home does not
        // lie between the hole and them: every id stays reachable from its home.
        for (std::size_t next = (hole + 1) & Mask(); slots_[next].value; next = (next + 1) & Mask())
            if (((next - Home(slots_[next].id)) & Mask()) >= ((next - hole) & Mask())) {
                std::swap(slots_[hole], slots_[next]);
                hole = next;
            }
        return taken;
    }

    std::size_t Count() const noexcept { return count_; }

    void Swap(TIdTable& other) noexcept
    {
        slots_.swap(other.slots_);
        std::swap(count_, other.count_);
    }

private:
    static constexpr std::size_t CNone = ~std::size_t{0};
    static constexpr std::size_t CFirstSize = 8;
    // Without member initialisers: a vector of them is made as zeros (a free slot).
    struct TSlot {
        int id;
        TValue value;
    };

    std::size_t Mask() const noexcept { return slots_.size() - 1; }
    // Fibonacci hashing from the middle bits of the product: on the ids of an element's neighbours
    // and of a search's steps it probes less than from the top bits.
    std::size_t Home(int id) const noexcept
    {
        return static_cast<std::size_t>(((std::uint64_t{static_cast<std::uint32_t>(id)} + 1) * 0x9E3779B97F4A7C15u) >>
                                        32) &
               Mask();
    }
    std::size_t SlotOf(int id) const noexcept
    {
        if (slots_.empty())
            return CNone;
        for (std::size_t slot = Home(id);; slot = (slot + 1) & Mask()) {
            if (!slots_[slot].value)
                return CNone;
            if (slots_[slot].id == id)
                return slot;
        }
    }
    std::size_t FreeFrom(std::size_t slot) const noexcept
    {
        while (slots_[slot].value)
            slot = (slot + 1) & Mask();
        return slot;
    }
    void Resize(std::size_t size) { slots_.resize(size < CFirstSize ? CFirstSize : size); }
    void Grow()
    {
        std::vector<TSlot> old;
        old.swap(slots_);
        Resize(2 * old.size());
        for (TSlot& kept : old)
            if (kept.value)
                slots_[FreeFrom(Home(kept.id))] = std::move(kept);
    }

    std::vector<TSlot> slots_;  // a power of two of them, or none
    std::size_t count_ = 0;
};
