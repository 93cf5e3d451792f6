// Wall-clock seconds for the benchmarks that time parts of an iteration by hand.
#pragma once

#include <chrono>

inline double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}
