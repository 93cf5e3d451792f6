#include "Host/VRM/Geometry2d/VRMBoxGrid2d.h"

#include <algorithm>
#include <cmath>

namespace {

// Cells filed per box, on average, before the cell is made larger.
constexpr std::int64_t CCellsPerBox = 16;
constexpr std::int64_t CCellsBase = 4096;

bool Finite(const TVRMBox2d& b)
{
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.max.x) && std::isfinite(b.max.y);
}

std::int64_t CellIndex(double v, double origin, double cell)
{
    return static_cast<std::int64_t>(std::floor((v - origin) / cell));
}

std::uint64_t CellKey(std::int64_t ix, std::int64_t iy)
{
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(ix)) << 32 | static_cast<std::uint32_t>(iy);
}

}  // namespace

TVRMBoxGrid2d::TVRMBoxGrid2d(std::vector<TVRMBox2d> boxes, double tol) : boxes_(std::move(boxes)), tol_(tol)
{
    TVRMBox2d all;
    std::vector<double> sizes;
    for (int i = 0; i < static_cast<int>(boxes_.size()); ++i) {
        const TVRMBox2d& b = boxes_[i];
        if (b.IsEmpty())
            continue;
        if (!Finite(b)) {
            loose_.push_back(i);  // filed in no cell: met against every box
            continue;
        }
        all.Add(b);
        sizes.push_back(std::max(b.Width(), b.Height()) + 2.0 * tol_);
    }
    if (sizes.empty())
        return;
    origin_ = all.min;
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<long>(sizes.size() / 2), sizes.end());
    cell_ = std::max({sizes[sizes.size() / 2], 4.0 * tol_, 1e-6});
    const auto filed = [&] {
        std::int64_t count = 0;
        for (const TVRMBox2d& b : boxes_)
            if (!b.IsEmpty() && Finite(b))
                count += (CellOf(b.max.x + tol_, false) - CellOf(b.min.x - tol_, false) + 1) *
                         (CellOf(b.max.y + tol_, true) - CellOf(b.min.y - tol_, true) + 1);
        return count;
    };
    const std::int64_t most = CCellsPerBox * static_cast<std::int64_t>(sizes.size()) + CCellsBase;
    while (filed() > most)
        cell_ *= 2.0;
    for (int i = 0; i < static_cast<int>(boxes_.size()); ++i) {
        const TVRMBox2d& b = boxes_[i];
        if (b.IsEmpty() || !Finite(b))
            continue;
        for (std::int64_t ix = CellOf(b.min.x - tol_, false); ix <= CellOf(b.max.x + tol_, false); ++ix)
            for (std::int64_t iy = CellOf(b.min.y - tol_, true); iy <= CellOf(b.max.y + tol_, true); ++iy)
                cells_[Key(ix, iy)].push_back(i);
    }
}

std::int64_t TVRMBoxGrid2d::CellOf(double v, bool y) const
{
    return CellIndex(v, y ? origin_.y : origin_.x, cell_);
}

std::uint64_t TVRMBoxGrid2d::Key(std::int64_t ix, std::int64_t iy)
{
    return CellKey(ix, iy);
}

std::vector<std::pair<int, int>> TVRMBoxGrid2d::MeetingPairs() const
{
    std::vector<std::pair<int, int>> pairs;
    for (const auto& [key, filed] : cells_)
        for (size_t m = 0; m < filed.size(); ++m) {
            const TVRMBox2d& a = boxes_[filed[m]];
            for (size_t k = m + 1; k < filed.size(); ++k) {
                const TVRMBox2d& b = boxes_[filed[k]];
                if (!a.Meets(b, tol_))
                    continue;
                // Both widened boxes hold the low corner of their overlap: the pair is taken in
                // that corner's cell only.
                const std::int64_t ix = CellOf(std::max(a.min.x, b.min.x) - tol_, false);
                const std::int64_t iy = CellOf(std::max(a.min.y, b.min.y) - tol_, true);
                if (Key(ix, iy) == key)
                    pairs.emplace_back(filed[m], filed[k]);
            }
        }
    // A box that is filed nowhere is met against every other (two such boxes once).
    for (int i : loose_)
        for (int j = 0; j < static_cast<int>(boxes_.size()); ++j)
            if (j != i && (Finite(boxes_[j]) || j > i) && boxes_[i].Meets(boxes_[j], tol_))
                pairs.emplace_back(std::min(i, j), std::max(i, j));
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

std::vector<int> TVRMBoxGrid2d::Holding(const TVRMPoint2d& p) const
{
    std::vector<int> found;
    for (int i : loose_)
        if (boxes_[i].Contains(p, tol_))
            found.push_back(i);
    const bool filed = !cells_.empty() && std::isfinite(p.x) && std::isfinite(p.y);
    if (const auto it = !filed ? cells_.end() : cells_.find(Key(CellOf(p.x, false), CellOf(p.y, true)));
        it != cells_.end())
        for (int i : it->second)
            if (boxes_[i].Contains(p, tol_))
                found.push_back(i);
    std::sort(found.begin(), found.end());
    return found;
}

namespace {

// The cells a box widened by tol lies over, when they are at most `most` (counted in doubles: a
// box far out or very large is no range of cells at all).
struct TCellRange {
    std::int64_t x0, x1, y0, y1;
};

bool CellsOf(const TVRMBox2d& b, double tol, double cell, double most, TCellRange& range)
{
    const double x0 = std::floor((b.min.x - tol) / cell), x1 = std::floor((b.max.x + tol) / cell);
    const double y0 = std::floor((b.min.y - tol) / cell), y1 = std::floor((b.max.y + tol) / cell);
    constexpr double CFar = 1e15;  // cell numbers stay exact, far within 64 bits
    if (!(std::fabs(x0) < CFar && std::fabs(x1) < CFar && std::fabs(y0) < CFar && std::fabs(y1) < CFar) ||
        (x1 - x0 + 1) * (y1 - y0 + 1) > most)
        return false;
    range = {static_cast<std::int64_t>(x0), static_cast<std::int64_t>(x1), static_cast<std::int64_t>(y0),
             static_cast<std::int64_t>(y1)};
    return true;
}

}  // namespace

TVRMBoxFile2d::TVRMBoxFile2d(double cell) : cell_(cell) {}

void TVRMBoxFile2d::Add(const TVRMBox2d& b)
{
    const int number = count_++;
    if (b.IsEmpty())
        return;
    TCellRange r;
    if (!CellsOf(b, 0.0, cell_, static_cast<double>(CMostCells), r)) {
        loose_.push_back(number);
        return;
    }
    for (std::int64_t ix = r.x0; ix <= r.x1; ++ix)
        for (std::int64_t iy = r.y0; iy <= r.y1; ++iy)
            cells_[CellKey(ix, iy)].push_back(number);
}

std::vector<int> TVRMBoxFile2d::Near(const TVRMBox2d& b, double tol) const
{
    std::vector<int> found;
    if (b.IsEmpty())
        return found;
    // Widened a little beyond tol: the rounding of the widening never leaves out a box that Meets,
    // rounding its own way, takes.
    const double reach = std::max({std::fabs(b.min.x), std::fabs(b.min.y), std::fabs(b.max.x), std::fabs(b.max.y)});
    const double wide = tol + 1e-9 * (1.0 + reach);
    // A box over more cells than are filed, far out or without finite bounds, is offered every box.
    TCellRange r;
    if (!CellsOf(b, wide, cell_, static_cast<double>(cells_.size()), r)) {
        found.resize(static_cast<size_t>(count_));
        for (int i = 0; i < count_; ++i)
            found[static_cast<size_t>(i)] = i;
        return found;
    }
    found = loose_;
    for (std::int64_t ix = r.x0; ix <= r.x1; ++ix)
        for (std::int64_t iy = r.y0; iy <= r.y1; ++iy)
            if (const auto it = cells_.find(CellKey(ix, iy)); it != cells_.end())
                found.insert(found.end(), it->second.begin(), it->second.end());
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

void TVRMBoxFile2d::Clear()
{
    count_ = 0;
    cells_.clear();
    loose_.clear();
}
