// Hashing of numbers for the geometry layers' lookup tables.
#pragma once

#include <cstdint>

// A hash of a run of 64-bit words (an operation and its operands' numbers, a solid's faces), mixed
// in one at a time; tables keyed by it still compare what they find with what they were asked.
class TVRMHashMix {
public:
    explicit constexpr TVRMHashMix(uint64_t seed = 0) noexcept : h_(0xcbf29ce484222325ULL ^ seed) {}
    constexpr void Add(uint64_t v) noexcept { h_ = (h_ ^ v) * 0x100000001b3ULL; }
    constexpr uint64_t Value() const noexcept { return h_ ^ (h_ >> 31); }

private:
    uint64_t h_;
};
