// Extension lengths of calculated middle lines, found again by their end points or by the band
// of the element that owns them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "Host/ElementModel/LineCalculator/QTKLineBand.h"
#include "Host/ElementModel/LineCalculator/QTKLineCalculator.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"

namespace {

// A middle line and what the look-ups read of its owner's drawn band (its
// centre line, widths and id): a building's middle lines stay to the end of
// a calculation, tens of thousands of them.
struct TExtendEntry {
    TVRMCustomLine2d mid;
    TVRMCustomLine2d centre;
    double width = 0.0;
    double half = 0.0;
    double startExt = 0.0;
    double endExt = 0.0;
    int id = 0;
    int elementType = -1;
    bool valid = false;

    TExtendEntry(const TVRMCustomLine2d& line, const TQTKLineBand& owner, double start, double end, int type)
        : mid(line),
          centre(owner.centre),
          width(owner.width),
          half(owner.half),
          startExt(start),
          endExt(end),
          id(owner.id),
          elementType(type),
          valid(owner.valid)
    {
    }
    bool Contains(const TVRMPoint2d& p) const { return valid && TQTKLineBand::Holds(centre, half, p); }
    // The owner's band as a neighbour's reach reads it.
    TQTKLineBand Band() const
    {
        TQTKLineBand band;
        band.id = id;
        band.centre = centre;
        band.width = width;
        band.half = half;
        band.valid = valid;
        return band;
    }
};

// Entries by the 1 mm cells within the tolerance of their middle line's start point: a look-up by
// a point reads the point's cell alone. These cells lie half a millimetre off those of CellIndex (a
// model's points lie mostly on whole millimetres, which would put most starts within the tolerance
// of four cells, and every entry in each).
class TExtendRegistry {
public:
    void Add(TExtendEntry entry)
    {
        std::unique_lock lock(mutex_);
        const TVRMPoint2d start = entry.mid.StartPt();
        const uint64_t own = CellOf(start);
        std::vector<TCellItem>& cell = cells_[KeptCellOf(start)];
        // The first kept of the owner's entries with these ends whose start has the same cell.
        const TCellItem* same = nullptr;
        for (const TCellItem& item : cell)
            if (item.own == own && item.id == entry.id && (!same || item.index < same->index) &&
                SameEnds(entries_[item.index].mid, start, entry.mid.EndPt()))
                same = &item;
        if (same) {
            TExtendEntry& e = entries_[same->index];
            const bool startMoved = !(e.mid.StartPt() == start);
            e = std::move(entry);
            if (startMoved)
                KeepNear(start, TCellItem(*same));
            return;
        }
        const TCellItem item{entries_.size(), entry.id, own};
        entries_.push_back(std::move(entry));
        KeepNear(start, item);
    }

    void Clear()
    {
        std::unique_lock lock(mutex_);
        entries_.clear();
        cells_.clear();
    }

    void Find(const TVRMCustomLine2d& line, int elementType, int ownId, double& startExt, double& endExt) const
    {
        std::shared_lock lock(mutex_);
        if (FindByEnds(line, elementType, ownId, startExt, endExt))
            return;
        bool found = false;
        const TVRMPoint2d middle = line.MiddlePoint();
        for (const TExtendEntry& e : entries_) {
            if (!IsOfType(e, elementType) || !e.Contains(middle) || !TVRMPositionFunc2d::IsParallel(line, e.centre))
                continue;
            const bool same = TVRMPositionFunc2d::IsSameDirection(line, e.centre);
            startExt = std::max(found ? startExt : 0.0, same ? e.startExt : e.endExt);
            endExt = std::max(found ? endExt : 0.0, same ? e.endExt : e.startExt);
            found = true;
        }
        if (found)
            return;
        // No owner: the elements of that type whose band holds an end are its neighbours there.
        for (const bool atStart : {true, false}) {
            const TVRMPoint2d& end = atStart ? line.StartPt() : line.EndPt();
            std::vector<TQTKLineBand> neighbours;
            double half = 0.0;
            for (const TExtendEntry& e : entries_)
                if (IsOfType(e, elementType) && e.Contains(end)) {
                    neighbours.push_back(e.Band());
                    half = std::max(half, e.half);
                }
            (atStart ? startExt : endExt) = ReachPastNeighbours(line, atStart, half, neighbours);
        }
    }

private:
    // An entry as a cell keeps it: with its owner's id and its own cell, which a look-up reads
    // without reading the entry.
    struct TCellItem {
        size_t index;
        int id;
        uint64_t own;
    };

    // The cell a point is looked up in.
    static uint64_t KeptCellOf(const TVRMPoint2d& p) { return CellOf(CellIndex(p.x + 0.5), CellIndex(p.y + 0.5)); }

    // Puts the item in the cells of the points within twice the tolerance of `start` (at most four;
    // most often one), where it is not yet.
    void KeepNear(const TVRMPoint2d& start, const TCellItem& item)
    {
        constexpr double CNear = 2.0 * CVRMEpsilon;
        const double x = start.x + 0.5, y = start.y + 0.5;
        const int64_t xs[] = {CellIndex(x - CNear), CellIndex(x + CNear)};
        const int64_t ys[] = {CellIndex(y - CNear), CellIndex(y + CNear)};
        for (int i = 0; i < 4; ++i) {
            const int64_t cx = xs[i / 2], cy = ys[i % 2];
            if ((i / 2 == 1 && cx == xs[0]) || (i % 2 == 1 && cy == ys[0]))
                continue;  // a cell met already
            std::vector<TCellItem>& cell = cells_[CellOf(cx, cy)];
            if (std::none_of(cell.begin(), cell.end(),
                             [&item](const TCellItem& kept) { return kept.index == item.index; }))
                cell.push_back(item);
        }
    }

    // The cell number of a coordinate: its 1 mm cell (0 for a coordinate no
    // cell number holds, which a model never has).
    static int64_t CellIndex(double v)
    {
        return std::isfinite(v) && std::fabs(v) < 9e18 ? static_cast<int64_t>(std::floor(v)) : 0;
    }
    static uint64_t CellOf(const TVRMPoint2d& p) { return CellOf(CellIndex(p.x), CellIndex(p.y)); }
    // Mixed in unsigned arithmetic, which wraps: the cell numbers of
    // coordinates far from the origin overflow any signed product.
    static uint64_t CellOf(int64_t cx, int64_t cy)
    {
        return static_cast<uint64_t>(cx) * 73856093u ^ static_cast<uint64_t>(cy) * 19349663u;
    }
    static bool IsOfType(const TExtendEntry& e, int elementType)
    {
        return elementType == -1 || e.elementType == elementType;
    }
    static bool SameEnds(const TVRMCustomLine2d& l, const TVRMPoint2d& s, const TVRMPoint2d& e)
    {
        return l.StartPt().IsEqualTo(s) && l.EndPt().IsEqualTo(e);
    }

    // A middle line with the line's end points (either way round), in the cell of its start.
    // Of several, the asking element's own (a beam over another on the storey below has its ends in
    // plan, and its own joins), then one of the type asked for (a beam drawn on a wall's line has
    // the wall's ends), then one running the same way, then the lowest id: the same whatever was
    // worked out first.
    // Of entries alike in these, the first in the order of their own cells among the 3 x 3 around
    // the start's (x, then y, from below), then the first kept.
    bool FindByEnds(const TVRMCustomLine2d& line, int elementType, int ownId, double& startExt, double& endExt) const
    {
        const TExtendEntry* best = nullptr;
        std::tuple<bool, bool, bool, int, int, size_t> bestRank;
        for (const bool reversed : {false, true}) {
            const TVRMPoint2d& s = reversed ? line.EndPt() : line.StartPt();
            const TVRMPoint2d& e = reversed ? line.StartPt() : line.EndPt();
            const int64_t cx = CellIndex(s.x);
            const int64_t cy = CellIndex(s.y);
            const auto it = cells_.find(KeptCellOf(s));
            if (it == cells_.end())
                continue;
            for (const TCellItem& item : it->second) {
                const TExtendEntry& entry = entries_[item.index];
                if (!SameEnds(entry.mid, s, e))
                    continue;
                const std::tuple<bool, bool, bool, int, int, size_t> rank{ownId == 0 || entry.id != ownId,
                                                                          !IsOfType(entry, elementType),
                                                                          reversed,
                                                                          entry.id,
                                                                          AroundPlace(cx, cy, item.own),
                                                                          item.index};
                if (best && !(rank < bestRank))
                    continue;
                best = &entry, bestRank = rank;
                startExt = reversed ? entry.endExt : entry.startExt;
                endExt = reversed ? entry.startExt : entry.endExt;
            }
        }
        return best != nullptr;
    }

    // The place of a cell number among those of the 3 x 3 cells around (cx, cy), x then y from
    // below (9 when none has it).
    static int AroundPlace(int64_t cx, int64_t cy, uint64_t cell)
    {
        int place = 0;
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy, ++place)
                if (CellOf(cx + dx, cy + dy) == cell)
                    return place;
        return place;
    }

    mutable std::shared_mutex mutex_;
    // Grown by blocks, never moved (a vector doubling its room would hold up
    // to twice the entries, and both copies while it moves them).
    std::deque<TExtendEntry> entries_;
    std::unordered_map<uint64_t, std::vector<TCellItem>> cells_;
};

TExtendRegistry& Registry()
{
    static TExtendRegistry registry;
    return registry;
}

}  // namespace

void RegisterLineExtension(const TVRMCustomLine2d& mid, const TQTKLineBand& owner, double startExt, double endExt,
                           int elementType)
{
    Registry().Add(TExtendEntry(mid, owner, startExt, endExt, elementType));
}

void CalcLineEDOExtendLength(const TVRMCustomLine2d& line, double& endExt, double& startExt, int elementType, int ownId)
{
    endExt = startExt = 0.0;
    Registry().Find(line, elementType, ownId, startExt, endExt);
}

void ClearLineExtendRegistry()
{
    Registry().Clear();
}
