// A small table of 16 bits per record id.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Host/Runtime/IdTable.h"

// 16 bits kept per record id, each id beside its bits in one 8-byte slot (TIdTable), at most three
// quarters full. An id that was never given bits answers 0.
class TQTKIdBitsTable {
public:
    TQTKIdBitsTable() = default;
    // Room for `ids` ids before the table first grows.
    explicit TQTKIdBitsTable(std::size_t ids) : table_(ids) {}

    std::uint16_t Find(int id) const
    {
        const std::uint16_t* bits = table_.Find(id);
        return bits ? *bits : 0;
    }
    // Adds Bits to what is kept for the id.
    void Add(int id, std::uint16_t bits)
    {
        if (std::uint16_t* kept = table_.Find(id))
            *kept |= bits;
        else if (bits != 0)
            table_.Add(id, bits);
    }

private:
    TIdTable<std::uint16_t, 3> table_;
};
