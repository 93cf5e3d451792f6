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
    return static_cast<std::int64_t>(std::floor((v - (y ? origin_.y : origin_.x)) / cell_));
}

std::uint64_t TVRMBoxGrid2d::Key(std::int64_t ix, std::int64_t iy)
{
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(ix)) << 32 | static_cast<std::uint32_t>(iy);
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
