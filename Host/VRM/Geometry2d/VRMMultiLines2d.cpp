/*
 * Splits a line list into connected chains in one pass, growing three parallel lists (chains,
 * errors, indexes) in step, then optionally closes the list round from its last chain to its
 * first.
 */
#include "Host/VRM/Geometry2d/VRMMultiLines2d.h"

#include <algorithm>
#include <cmath>

std::vector<std::vector<TVRMCustomLine2d>> BreakMultiLines(const std::vector<TVRMCustomLine2d>& lines,
                                                           std::vector<double>& errors,
                                                           std::vector<std::vector<int>>& indexes, bool join,
                                                           int digits)
{
    // With digits = 3 the tolerance is 0.001, used both for gaps and for the shortest line kept.
    const double tol = std::pow(10.0, -digits);
    std::vector<std::vector<TVRMCustomLine2d>> chains;
    errors.clear();
    indexes.clear();
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const TVRMCustomLine2d& line = lines[static_cast<size_t>(i)];
        if (line.Length() <= tol)
            continue;
        // The tol + 1 forces the first kept line to open a chain; later gaps are measured from the
        // last kept line, not from a skipped one.
        const double gap = chains.empty() ? tol + 1 : chains.back().back().EndPt().DistanceTo(line.StartPt());
        if (gap > tol) {
            chains.emplace_back();
            errors.push_back(0.0);
            indexes.emplace_back();
        } else {
            errors.back() = std::max(errors.back(), gap);
        }
        chains.back().push_back(line);
        indexes.back().push_back(i);
    }
    if (join && chains.size() > 1) {
        const double gap = chains.back().back().EndPt().DistanceTo(chains.front().front().StartPt());
        if (gap <= tol) {
            // Indexes {0,1}, {2}, {3,4} become {3,4,0,1}, {2}: the joined chain takes the front
            // slot and the middle ones keep their places.
            chains.back().insert(chains.back().end(), chains.front().begin(), chains.front().end());
            indexes.back().insert(indexes.back().end(), indexes.front().begin(), indexes.front().end());
            errors.back() = std::max({errors.back(), errors.front(), gap});
            chains.front() = std::move(chains.back());
            indexes.front() = std::move(indexes.back());
            errors.front() = errors.back();
            chains.pop_back();
            indexes.pop_back();
            errors.pop_back();
        }
    }
    return chains;
}
