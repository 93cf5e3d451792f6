// Chains of connected lines: a list of lines (the edges a cut left of a ring,
// say) broken where a line does not start at the end of the one before it.
#pragma once

#include <vector>

#include "Host/VRM/Geometry2d/VRMLine2d.h"

// The lines in their order, broken into chains: a chain goes on while a line
// starts within 10^-Digits mm of the end of the one before it. With Join, a
// last chain ending where the first one starts is put in front of it (the
// lines of a ring, listed from some edge on, make one chain). Errors gets,
// per chain, the largest gap it closes; Indexes the positions of its lines in
// the list. Lines without length are left out.
std::vector<std::vector<TVRMCustomLine2d>> BreakMultiLines(const std::vector<TVRMCustomLine2d>& lines,
                                                           std::vector<double>& errors,
                                                           std::vector<std::vector<int>>& indexes, bool join,
                                                           int digits);
