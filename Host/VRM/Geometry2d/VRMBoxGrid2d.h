// Plan boxes filed in a grid of square cells, to find the boxes that meet one another or hold a
// point without testing every box against every other: a storey of tens of thousands of walls
// spread over a site costs what its neighbourhoods cost, whichever way its lines run.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Host/VRM/Geometry2d/VRMPoint2d.h"

class TVRMBoxGrid2d {
public:
    // Files the boxes (empty ones are left out) widened by tol; the cell follows the boxes' typical
    // size, grown where a few very large boxes would otherwise fill too many cells.
    TVRMBoxGrid2d(std::vector<TVRMBox2d> boxes, double tol);

    // Every pair (i, j), i < j, of boxes that meet within tol (TVRMBox2d::Meets), ascending.
    std::vector<std::pair<int, int>> MeetingPairs() const;
    // The boxes that hold the point within tol, ascending.
    std::vector<int> Holding(const TVRMPoint2d& p) const;

private:
    std::int64_t CellOf(double v, bool y) const;
    static std::uint64_t Key(std::int64_t ix, std::int64_t iy);

    std::vector<TVRMBox2d> boxes_;
    double tol_;
    TVRMPoint2d origin_{0.0, 0.0};
    double cell_ = 1.0;
    std::unordered_map<std::uint64_t, std::vector<int>> cells_;
    std::vector<int> loose_;  // boxes with a coordinate that is not finite
};

// Plan boxes filed one at a time in a grid of square cells of a size given, to find among those
// filed so far the ones that may meet a box: a search costs what the boxes near it cost, not what
// all filed do. A box over more than CMostCells cells, far out (beyond 10^15 cells) or with a bound
// that is not finite is filed in no cell and offered to every search.
class TVRMBoxFile2d {
public:
    static constexpr std::int64_t CMostCells = 64;

    explicit TVRMBoxFile2d(double cell);

    // Files the box under the next number (0, 1, ...); an empty box is numbered and never offered.
    void Add(const TVRMBox2d& box);
    // The numbers of the filed boxes that may meet Box within Tol, ascending: every one that meets it
    // (TVRMBox2d::Meets) and perhaps some that do not.
    std::vector<int> Near(const TVRMBox2d& box, double tol) const;
    void Clear();

private:
    double cell_;
    int count_ = 0;
    std::unordered_map<std::uint64_t, std::vector<int>> cells_;
    std::vector<int> loose_;  // boxes filed in no cell
};
