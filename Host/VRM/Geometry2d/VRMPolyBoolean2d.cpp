// Polygon booleans on the Clipper engine, behind our own adapter.
//
// Coordinates are scaled to integers (CScale units per mm). Arc edges are approximated by chords
// with an error of at most CChordError of the radius; every chord point is tagged with its arc,
// and after the boolean the runs of result edges that follow one arc are put back as one arc of
// that circle, so areas stay exact also where an arc was cut. Arcs of one circle (a room's
// curved edge on a curved wall's face) are faceted from their own start points, so their chords
// cross and the result runs through points of both and crossings between them: such a run is
// that circle's arc, whichever arc its points came from. A short result edge between two points
// off every arc's chord points (two crossings of one chord) is a piece of that chord, so of its
// circle too: a straight corner lying on an arc, cut off by the chord, comes back whole. Result
// points that are input vertices get their exact input coordinates back.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "Host/Runtime/LargePages.h"
#include "Host/VRM/Geometry2d/VRMBooleanMemo.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMGeom2dUtils.h"
#include "Host/VRM/Geometry2d/VRMGrazingCrossings2d.h"
#include "Host/VRM/VRMCommon2d.h"

using namespace VRMGeom2d;
using ClipperLib::cInt;
using ClipperLib::IntPoint;

namespace {

constexpr double CScale = 1e4;
constexpr double CChordError = 1e-6;
// Grid steps within which a crossing beside an input vertex is that vertex.
constexpr cInt CCrossingSteps = 2;
// Two arcs lie on one circle when their centres and radii agree within this part of the radius
// (plus a nanometre): what one circle computed two ways differs by.
constexpr double CSameCircle = 1e-9;
// Coordinates beyond this (mm) do not fit the engine's fast integer range safely.
constexpr double CMaxCoordinate = 1e11;
// An arc's steps farther than this many steps from every other edge go in as longer chords of
// at most CLongChord steps each: such a chord lies within a third of a step of its arc.
constexpr double CGuardSteps = 4.0;
constexpr int CLongChord = 32;

struct TArcInfo {
    TVRMPoint2d center;
    double radius;
    double step;        // chord length of one tessellation step
    int circle;         // the first arc on the same circle (itself when it is the first)
    double circleStep;  // on that first arc: the longest step of the arcs on its circle
};

struct TTag {
    int arc;    // index into the arc table, -1 for an input vertex
    int index;  // step index along the arc
};

struct TPointInfo {
    TVRMPoint2d exact;  // the input vertex at this grid point (when hasExact)
    bool hasExact = false;
    // The arcs through this point; a point on more than CMaxTags arcs keeps the first ones only
    // (a run along the others then comes back as chords).
    static constexpr int CMaxTags = 4;
    std::array<TTag, CMaxTags> tagList{};
    int tagCount = 0;

    void AddTag(const TTag& tag)
    {
        if (tagCount < CMaxTags)
            tagList[tagCount++] = tag;
    }
    std::span<const TTag> Tags() const { return {tagList.data(), static_cast<size_t>(tagCount)}; }
};

// An input vertex where a boolean of a few straight rings looks a grid point up: what TPointInfo
// tells of a point that is an input vertex and on no arc.
struct TInputCorner {
    TVRMPoint2d exact;
    static constexpr bool hasExact = true;
};

// The grid points of one boolean with what is known of each: an open-addressing table of
// indexes into the entries (the booleans look points up many times per point they add).
class TPointTable {
public:
    void Reserve(size_t count)
    {
        entries_.reserve(count);
        if (2 * count > slots_.size())
            Rehash(2 * count);
    }

    // The point's entry, added empty when missing.
    TPointInfo& operator[](const IntPoint& p)
    {
        if (2 * (entries_.size() + 1) > slots_.size())
            Rehash(2 * slots_.size());
        const size_t k = Slot(p);
        if (slots_[k] == 0) {
            entries_.emplace_back(p, TPointInfo{});
            slots_[k] = static_cast<uint32_t>(entries_.size());
        }
        return entries_[slots_[k] - 1].second;
    }

    const TPointInfo* Find(const IntPoint& p) const
    {
        if (slots_.empty())
            return nullptr;
        const uint32_t at = slots_[Slot(p)];
        return at == 0 ? nullptr : &entries_[at - 1].second;
    }

private:
    // The slot holding the point, or the empty slot where it goes.
    size_t Slot(const IntPoint& p) const
    {
        const size_t mask = slots_.size() - 1;
        uint64_t h =
            static_cast<uint64_t>(p.X) * 0x9E3779B97F4A7C15ULL ^ static_cast<uint64_t>(p.Y) * 0xC2B2AE3D27D4EB4FULL;
        size_t k = static_cast<size_t>(h ^ (h >> 29)) & mask;
        while (slots_[k] != 0 && entries_[slots_[k] - 1].first != p)
            k = (k + 1) & mask;
        return k;
    }

    void Rehash(size_t atLeast)
    {
        size_t size = 16;
        while (size < atLeast)
            size *= 2;
        slots_.assign(size, 0);
        for (size_t i = 0; i < entries_.size(); ++i)
            slots_[Slot(entries_[i].first)] = static_cast<uint32_t>(i + 1);
    }

    std::vector<std::pair<IntPoint, TPointInfo>> entries_;
    std::vector<uint32_t> slots_;  // 0 empty, else the entry's index + 1
};

// An axis-aligned rectangle on the grid, given as one counter-clockwise ring of its four corners.
struct TGridRectangle {
    cInt x0, y0, x1, y1;
};

bool AsRectangle(const ClipperLib::Path& p, TGridRectangle& r)
{
    if (p.size() != 4)
        return false;
    // The usual ring: its box's corners one after another, its sides along the axes in turn.
    // The sum below then comes to twice the box's area, its sign the sense of the first turn;
    // any other ring is looked at side by side below.
    const IntPoint &a = p[0], &b = p[1], &c = p[2], &d = p[3];
    if (a.X == b.X && b.Y == c.Y && c.X == d.X && d.Y == a.Y && a.Y != b.Y && a.X != c.X) {
        r = {std::min(a.X, c.X), std::min(a.Y, b.Y), std::max(a.X, c.X), std::max(a.Y, b.Y)};
        return (b.Y > a.Y) != (c.X > b.X);
    }
    if (a.Y == b.Y && b.X == c.X && c.Y == d.Y && d.X == a.X && a.X != b.X && a.Y != c.Y) {
        r = {std::min(a.X, b.X), std::min(a.Y, c.Y), std::max(a.X, b.X), std::max(a.Y, c.Y)};
        return (b.X > a.X) == (c.Y > b.Y);
    }
    r = {p[0].X, p[0].Y, p[0].X, p[0].Y};
    for (const IntPoint& v : p)
        r.x0 = std::min(r.x0, v.X), r.x1 = std::max(r.x1, v.X), r.y0 = std::min(r.y0, v.Y), r.y1 = std::max(r.y1, v.Y);
    if (r.x0 == r.x1 || r.y0 == r.y1)
        return false;
    // The sense from the corners measured from the rectangle's own lower left corner: far from
    // the origin the products of the coordinates themselves lose the digits of a small area, and
    // a clockwise ring (which fills nothing) could read as counter-clockwise.
    double area2 = 0;
    for (size_t i = 0; i < 4; ++i) {
        const IntPoint &a = p[i], &b = p[(i + 1) % 4];
        if ((a.X != b.X) == (a.Y != b.Y))
            return false;  // an edge off the axes, or of no length
        if ((a.X != r.x0 && a.X != r.x1) || (a.Y != r.y0 && a.Y != r.y1))
            return false;
        area2 += static_cast<double>(a.X - r.x0) * static_cast<double>(b.Y - r.y0) -
                 static_cast<double>(b.X - r.x0) * static_cast<double>(a.Y - r.y0);
    }
    return area2 > 0;
}

// A rectangle as the engine gives it back: counter-clockwise from its corner of greatest x and y.
ClipperLib::Path RectangleRing(cInt x0, cInt y0, cInt x1, cInt y1)
{
    return {{x1, y1}, {x0, y1}, {x0, y0}, {x1, y0}};
}

// What is left of rectangle s less rectangle c, added to `rings` as the engine gives it (each
// ring's first point and sense as the engine's sweep leaves them, told apart by the sides of s
// that the common part reaches, the rings of s in the engine's order); `alone`: s is the whole
// subject, or taken as if it were. False where that is not known here: a side of c on a side of
// s across x but where listed below for s alone, c within s (a hole) or into the bottom of s only
// but for s alone.
bool RectangleLess(const TGridRectangle& s, const TGridRectangle& c, bool alone, ClipperLib::Paths& rings)
{
    // c against the left or right side of s from outside: s is left whole, but the engine starts
    // its ring after the corner where the sweep met an end of c's side first.
    if (c.x1 == s.x0) {
        if ((c.y1 > s.y0 && c.y1 < s.y1) || (c.y1 == s.y1 && c.y0 > s.y0))
            rings.push_back({{s.x1, s.y0}, {s.x1, s.y1}, {s.x0, s.y1}, {s.x0, s.y0}});
        else
            rings.push_back(RectangleRing(s.x0, s.y0, s.x1, s.y1));
        return true;
    }
    if (c.x0 == s.x1) {
        if (c.y0 > s.y0 && c.y0 < s.y1 && c.y1 >= s.y1)
            rings.push_back({{s.x0, s.y1}, {s.x0, s.y0}, {s.x1, s.y0}, {s.x1, s.y1}});
        else
            rings.push_back(RectangleRing(s.x0, s.y0, s.x1, s.y1));
        return true;
    }
    // A side of c on a side of s across x (the engine starts its rings elsewhere in some cases,
    // and orders those of several parts otherwise): answered below for s alone, as listed.
    const bool onLeft = c.x0 == s.x0, onRight = c.x1 == s.x1;
    if (!alone && (onLeft || onRight))
        return false;
    const cInt x0 = std::max(s.x0, c.x0), x1 = std::min(s.x1, c.x1), y0 = std::max(s.y0, c.y0),
               y1 = std::min(s.y1, c.y1);
    if (x0 >= x1 || y0 >= y1) {
        rings.push_back(RectangleRing(s.x0, s.y0, s.x1, s.y1));  // apart
        return true;
    }
    enum { CLeft = 1, CRight = 2, CBottom = 4, CTop = 8 };
    const int sides =
        (x0 == s.x0 ? CLeft : 0) | (x1 == s.x1 ? CRight : 0) | (y0 == s.y0 ? CBottom : 0) | (y1 == s.y1 ? CTop : 0);
    // The sides of s the common part reaches where c lies on its left side, its right side or
    // both and the engine starts its rings as below all the same.
    constexpr int COnLeft = (1 << (CLeft | CRight | CBottom)) | (1 << (CLeft | CBottom | CTop)) | (1 << 15);
    constexpr int COnRight = (1 << CRight) | (1 << (CLeft | CRight)) | (1 << (CRight | CBottom)) |
                             (1 << (CLeft | CRight | CBottom)) | (1 << (CRight | CBottom | CTop)) | (1 << 15);
    constexpr int COnBoth = (1 << (CLeft | CRight | CBottom)) | (1 << 15);
    // The point of the ring listed below that the engine starts at (the points before it go last).
    size_t start = 0;
    const auto startAt = [&rings, &start]() {
        ClipperLib::Path& ring = rings.back();
        std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(start), ring.end());
        return true;
    };
    if ((onLeft || onRight) && (!(((onLeft && onRight ? COnBoth : onLeft ? COnLeft : COnRight) >> sides) & 1))) {
        // Two more the engine starts elsewhere: c over the top across the whole width (from a
        // corner of the part left that depends on which sides c lies on), a band through the
        // middle along the left side (the part below it from its lower right corner).
        if (sides == (CLeft | CRight | CTop)) {
            if (onRight)
                rings.push_back({{s.x0, y0}, {s.x0, s.y0}, {s.x1, s.y0}, {s.x1, y0}});
            else if (c.y1 == s.y1)
                rings.push_back({{s.x1, s.y0}, {s.x1, y0}, {s.x0, y0}, {s.x0, s.y0}});
            else
                rings.push_back(RectangleRing(s.x0, s.y0, s.x1, y0));
            return true;
        }
        if (sides == (CLeft | CRight)) {
            rings.push_back(RectangleRing(s.x0, y1, s.x1, s.y1));
            rings.push_back({{s.x1, s.y0}, {s.x1, y0}, {s.x0, y0}, {s.x0, s.y0}});
            return true;
        }
        // A notch into the left side from its left end (the ring from the lower right corner of s,
        // or from the notch's lower right corner where it reaches the bottom too, or from the lower
        // right corner of s where it reaches the top and c ends level with it), over the upper
        // right corner from its right end (from the notch's lower left corner).
        if (sides == CLeft)
            start = 7;
        else if (sides == (CLeft | CBottom))
            start = 4;
        else if (sides == (CLeft | CTop))
            start = c.y1 == s.y1 ? 5 : 0;
        else if (sides == (CRight | CTop))
            start = 1;
        else
            return false;
    }
    switch (sides) {
        case CLeft | CRight | CBottom | CTop:
            return true;  // all of it taken
        case CLeft | CRight | CTop:
            rings.push_back(RectangleRing(s.x0, s.y0, s.x1, y0));
            return true;
        case CLeft | CRight | CBottom:
            rings.push_back(RectangleRing(s.x0, y1, s.x1, s.y1));
            return true;
        case CBottom | CTop:  // a band up through the middle, from below s: the part left of it first
            if (c.y0 == s.y0) {
                // From the level of its bottom: the part right of it first, the other from its top left.
                rings.push_back(RectangleRing(x1, s.y0, s.x1, s.y1));
                rings.push_back({{s.x0, s.y1}, {s.x0, s.y0}, {x0, s.y0}, {x0, s.y1}});
                return true;
            }
            rings.push_back(RectangleRing(s.x0, s.y0, x0, s.y1));
            rings.push_back(RectangleRing(x1, s.y0, s.x1, s.y1));
            return true;
        case CLeft | CRight:  // a band through the middle: the part above it first
            rings.push_back(RectangleRing(s.x0, y1, s.x1, s.y1));
            rings.push_back(RectangleRing(s.x0, s.y0, s.x1, y0));
            return true;
        case CBottom | CTop | CLeft:
            rings.push_back(RectangleRing(x1, s.y0, s.x1, s.y1));
            return true;
        case CBottom | CTop | CRight:
            rings.push_back(RectangleRing(s.x0, s.y0, x0, s.y1));
            return true;
        case CTop:
            rings.push_back(
                {{s.x1, s.y1}, {x1, s.y1}, {x1, y0}, {x0, y0}, {x0, s.y1}, {s.x0, s.y1}, {s.x0, s.y0}, {s.x1, s.y0}});
            return true;
        case CTop | CRight:
            rings.push_back({{s.x1, y0}, {x0, y0}, {x0, s.y1}, {s.x0, s.y1}, {s.x0, s.y0}, {s.x1, s.y0}});
            return startAt();
        case CTop | CLeft:
            rings.push_back({{s.x1, s.y1}, {x1, s.y1}, {x1, y0}, {s.x0, y0}, {s.x0, s.y0}, {s.x1, s.y0}});
            return startAt();
        case CBottom | CLeft:
            rings.push_back({{s.x1, s.y1}, {s.x0, s.y1}, {s.x0, y1}, {x1, y1}, {x1, s.y0}, {s.x1, s.y0}});
            return startAt();
        case CBottom | CRight:
            rings.push_back({{x0, y1}, {s.x1, y1}, {s.x1, s.y1}, {s.x0, s.y1}, {s.x0, s.y0}, {x0, s.y0}});
            return true;
        case CRight:
            rings.push_back(
                {{s.x1, y0}, {x0, y0}, {x0, y1}, {s.x1, y1}, {s.x1, s.y1}, {s.x0, s.y1}, {s.x0, s.y0}, {s.x1, s.y0}});
            return true;
        case CLeft:
            rings.push_back(
                {{s.x1, s.y1}, {s.x0, s.y1}, {s.x0, y1}, {x1, y1}, {x1, y0}, {s.x0, y0}, {s.x0, s.y0}, {s.x1, s.y0}});
            return startAt();
        case 0:  // for s alone: s, then the hole from its lower left corner
            if (!alone)
                return false;
            rings.push_back(RectangleRing(s.x0, s.y0, s.x1, s.y1));
            rings.push_back({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
            return true;
        case CBottom:  // for s alone: from the notch's upper right corner where c ends level with s
            if (!alone)
                return false;
            rings.push_back(
                {{s.x1, s.y1}, {s.x0, s.y1}, {s.x0, s.y0}, {x0, s.y0}, {x0, y1}, {x1, y1}, {x1, s.y0}, {s.x1, s.y0}});
            start = c.y0 == s.y0 ? 5 : 0;
            return startAt();
        default:
            return false;
    }
}

cInt RingTop(const ClipperLib::Path& ring)
{
    cInt top = ring[0].Y;
    for (const IntPoint& v : ring)
        top = std::max(top, v.Y);
    return top;
}

// The engine's answer where it is known without the sweep: rectangles apart from each other (a
// round column's formwork facet in its own plane, a thin upright rectangle, or the parts an
// earlier cut left of it) less one rectangle (the band or end of a beam or slab through it), or
// a rectangle joined with itself or alone. Each answer is the engine's, ring for ring and point
// for point: the rings of one rectangle as RectangleLess gives them, those of several in the
// order the sweep meets their tops, highest first (two rings whose tops are level go the
// engine's way). False (solution untouched) for any other case.
bool RectangleBoolean(ClipperLib::ClipType op, const ClipperLib::Paths& subject, const ClipperLib::Paths& clip,
                      ClipperLib::Paths& solution)
{
    if ((op != ClipperLib::ctUnion && op != ClipperLib::ctDifference) || subject.empty() || clip.size() > 1)
        return false;
    thread_local std::vector<TGridRectangle> parts;
    parts.resize(subject.size());
    for (size_t i = 0; i < subject.size(); ++i) {
        const TGridRectangle& r = parts[i];
        if (!AsRectangle(subject[i], parts[i]))
            return false;
        for (size_t j = 0; j < i; ++j)
            if (!(r.x0 > parts[j].x1 || parts[j].x0 > r.x1 || r.y0 > parts[j].y1 || parts[j].y0 > r.y1))
                return false;  // rectangles that meet or overlap are joined by the engine
    }
    TGridRectangle c;
    if (!clip.empty() && !AsRectangle(clip[0], c))
        return false;
    // Kept for the thread's next boolean: its room for rings stays (the rings go to `solution`).
    thread_local ClipperLib::Paths rings;
    rings.clear();
    if (op == ClipperLib::ctUnion) {
        if (parts.size() != 1 || (!clip.empty() && (c.x0 != parts[0].x0 || c.y0 != parts[0].y0 || c.x1 != parts[0].x1 ||
                                                    c.y1 != parts[0].y1)))
            return false;
        rings.push_back(RectangleRing(parts[0].x0, parts[0].y0, parts[0].x1, parts[0].y1));
    }
    // Two parts, the first clear of c (not even touching it): a facet in two pieces side by side
    // where c reaches one. The engine takes the second part as if it were alone; its rings keep
    // their place after the first part's where their tops are level (both parts' tops level) and,
    // where a side of c lies on a side of the second part across x, only then.
    const bool firstClear = op == ClipperLib::ctDifference && parts.size() == 2 && !clip.empty() &&
                            (c.x0 > parts[0].x1 || c.x1 < parts[0].x0 || c.y0 > parts[0].y1 || c.y1 < parts[0].y0);
    if (op == ClipperLib::ctDifference) {
        for (const TGridRectangle& s : parts) {
            if (clip.empty())
                rings.push_back(RectangleRing(s.x0, s.y0, s.x1, s.y1));
            else if (!RectangleLess(s, c, parts.size() == 1 || firstClear, rings))
                return false;
        }
    }
    if (parts.size() > 1) {
        // Highest top first, rings of level tops in their order (a stable insertion sort: a few
        // rings, each top worked out once).
        thread_local std::vector<cInt> tops;
        tops.resize(rings.size());
        for (size_t i = 0; i < rings.size(); ++i) {
            const cInt top = RingTop(rings[i]);
            size_t j = i;
            for (; j > 0 && tops[j - 1] < top; --j) {
                tops[j] = tops[j - 1];
                rings[j].swap(rings[j - 1]);
            }
            tops[j] = top;
        }
        const cInt level = parts[0].y1;
        const bool levelParts = firstClear && parts[1].y1 == level;
        for (size_t i = 1; i < rings.size(); ++i)
            if (tops[i] == tops[i - 1] && !(levelParts && tops[i] == level))
                return false;
        if (firstClear && (c.x0 == parts[1].x0 || c.x1 == parts[1].x1))
            for (const cInt top : tops)
                if (top != level)
                    return false;
    }
    solution.swap(rings);
    return true;
}

// Sorts items no two of which are equal (`<` a strict order): the runs that rise or fall in
// that order, as they come, merged pair by pair (a ring's points taken going round come in a few
// such runs); a list of many short runs is sorted outright. Either gives the one sorted order.
template <class T>
void SortByRuns(std::vector<T>& items)
{
    const size_t n = items.size();
    thread_local std::vector<size_t> starts;  // of the runs, then n
    starts.clear();
    for (size_t i = 0; i < n;) {
        starts.push_back(i);
        size_t j = i + 1;
        if (j < n && items[j] < items[i]) {
            while (j + 1 < n && items[j + 1] < items[j])
                ++j;
            ++j;
            std::reverse(items.begin() + static_cast<std::ptrdiff_t>(i),
                         items.begin() + static_cast<std::ptrdiff_t>(j));
        } else {
            while (j < n && items[j - 1] < items[j])
                ++j;
        }
        i = j;
    }
    starts.push_back(n);
    if (starts.size() > n / 8 + 2) {
        std::sort(items.begin(), items.end());
        return;
    }
    thread_local std::vector<T> merged;
    merged.resize(n);
    const auto at = [](std::vector<T>& v, size_t k) { return v.begin() + static_cast<std::ptrdiff_t>(k); };
    while (starts.size() > 2) {
        size_t kept = 0;
        for (size_t r = 0; r + 1 < starts.size(); r += 2) {
            const size_t from = starts[r], middle = starts[r + 1];
            const size_t to = r + 2 < starts.size() ? starts[r + 2] : middle;
            std::merge(at(items, from), at(items, middle), at(items, middle), at(items, to), at(merged, from));
            starts[kept++] = from;
        }
        starts[kept++] = n;
        starts.resize(kept);
        items.swap(merged);
    }
}

class TClipperAdapter {
public:
    // The most points of a ring that SmallAndClean looks at.
    static constexpr size_t CFew = 16;

    // An input straight edge and its direction.
    using TStraight = std::pair<TVRMCustomLine2d, TVRMVector2d>;

    // Room in the point table for this many input vertices (arc steps come on top).
    void Reserve(size_t vertices)
    {
        points_.Reserve(vertices);
        straights_.reserve(vertices);
    }

    // The rings of a set, but those marked in skip.
    ClipperLib::Paths Convert(const TVRMMultiPolygon2d& set, const std::vector<bool>& skip)
    {
        ClipperLib::Paths paths;
        // A set given wholly the wrong way round (clockwise) is read as its counter-clockwise self.
        const bool reverse = set.SignArea() < 0.0;
        for (int k = 0; k < set.GetCount(); ++k) {
            const TVRMPolygon2d& ring = set.GetItems(k);
            if (skip[k])
                continue;
            const std::vector<TVRMVertex2d>& vertices = ring.Vertices();
            ClipperLib::Path path;
            path.reserve(vertices.size());
            for (int i = 0; i < ring.GetEdgeCount(); ++i) {
                const TVRMVertex2d& v = vertices[i];
                if (v.IsArc())
                    AddEdge(ring.GetEdge(i), path);
                else
                    AddStraight(v.pt, vertices[(i + 1) % vertices.size()].pt, path);
            }
            if (path.size() < 3)
                continue;
            if (reverse)
                std::reverse(path.begin(), path.end());
            paths.push_back(std::move(path));
        }
        return paths;
    }

    // An input vertex of one operand that lies on an edge of the other as given (a cut strip's
    // corner on a column's side, the pair turned in plan), but that rounding to the grid put a
    // step or two off that edge, goes into the edge too: both boundaries then pass through one
    // grid point, and the engine sees the strip reach the side (the column cut in two) instead
    // of stopping a step short of it (a hole whose edge lies on the outline: a solid built on
    // it has a wall of no thickness there).
    void MeetOnEdges(ClipperLib::Paths& subject, ClipperLib::Paths& clip) const
    {
        thread_local std::vector<IntPoint> ofSubject, ofClip;
        InputVertices(subject, clip, ofSubject);
        InputVertices(clip, subject, ofClip);
        PutOnEdges(subject, ofClip);
        PutOnEdges(clip, ofSubject);
    }

    std::unique_ptr<TVRMMultiPolygon2d> Execute(ClipperLib::ClipType op, const ClipperLib::Paths& subject,
                                                const ClipperLib::Paths& clip)
    {
        ClipperLib::Paths solution;
        if (!RectangleBoolean(op, subject, clip, solution)) {
            try {
                ClipperLib::Clipper clipper;
                clipper.AddPaths(subject, ClipperLib::ptSubject, true);
                clipper.AddPaths(clip, ClipperLib::ptClip, true);
                if (!clipper.Execute(op, solution, ClipperLib::pftPositive, ClipperLib::pftPositive))
                    throw EVRMIntersectException("polygon boolean failed");
            } catch (const ClipperLib::clipperException& e) {
                throw EVRMIntersectException(e.what());
            }
        }
        auto result = TVRMMultiPolygon2d::Create();
        for (ClipperLib::Path& path : solution)
            DropCrossingsAtVertices(path);
        SplitSlits(solution);
        for (const ClipperLib::Path& path : solution) {
            TVRMPolygon2d ring = Restore(path);
            if (ring.Normalize(CVRMEpsilon))
                result->Add(std::move(ring));
        }
        return result;
    }

    // a - b or a + b (a alone where b is null) where a's rings and b's ring, if any, are each
    // four straight edges and the rectangle answer settles it (a facet of a round column, whole
    // or in the parts an earlier cut left, less the section of a beam or slab through it; the
    // section's two caps joined, or one alone): the steps of Compute and Execute on the corners
    // at hand instead of the tables of an adapter, so the same rings bit for bit. False, with
    // nothing done, where one of the steps the rectangle answer does not take would act (a
    // corner that may go into an edge of the other ring, a crossing dropped beside a corner, a
    // ring to split), and for any other operands: the general way takes those.
    static bool QuadBoolean(ClipperLib::ClipType op, const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d* b,
                            std::unique_ptr<TVRMMultiPolygon2d>& result)
    {
        constexpr size_t CMaxParts = 4;  // a facet is seldom cut in more parts than this
        const size_t parts = static_cast<size_t>(a.GetCount()), cutters = b ? static_cast<size_t>(b->GetCount()) : 0;
        if ((op != ClipperLib::ctDifference && op != ClipperLib::ctUnion) || parts == 0 || parts > CMaxParts ||
            cutters > 1)
            return false;
        const size_t rings = parts + cutters, corners = 4 * rings;
        // Per corner (a's, then b's): its grid point and its input vertex. The one found at a grid
        // point is the first corner there, as the adapter's table keeps it.
        std::array<IntPoint, 4 * (CMaxParts + 1)> grid;
        std::array<TInputCorner, 4 * (CMaxParts + 1)> info;
        thread_local ClipperLib::Paths subject, clip, solution;
        std::array<const std::vector<TVRMVertex2d>*, CMaxParts + 1> ringVertices;
        subject.resize(parts);
        clip.resize(cutters);
        for (size_t r = 0; r < rings; ++r) {
            const TVRMMultiPolygon2d& set = r < parts ? a : *b;
            const std::vector<TVRMVertex2d>& vertices = set.GetItems(static_cast<int>(r < parts ? r : 0)).Vertices();
            if (vertices.size() != 4)
                return false;
            ringVertices[r] = &vertices;
            ClipperLib::Path& path = r < parts ? subject[r] : clip[0];
            path.resize(4);
            for (size_t i = 0; i < 4; ++i) {
                const TVRMPoint2d& p = vertices[i].pt;
                if (vertices[i].IsArc() || !std::isfinite(p.x) || !std::isfinite(p.y) ||
                    std::abs(p.x) > CMaxCoordinate || std::abs(p.y) > CMaxCoordinate)
                    return false;
                const size_t k = 4 * r + i;
                path[i] = grid[k] = ToGridChecked(p);
                info[k].exact = p;
            }
        }
        // A set given wholly the wrong way round is read as its counter-clockwise self.
        if (a.SignArea() < 0.0)
            for (ClipperLib::Path& path : subject)
                std::reverse(path.begin(), path.end());
        if (cutters > 0 && b->SignArea() < 0.0)
            std::reverse(clip[0].begin(), clip[0].end());
        const auto find = [&grid, &info, corners](const IntPoint& p) -> const TInputCorner* {
            for (size_t c = 0; c < corners; ++c)
                if (grid[c] == p)
                    return &info[c];
            return nullptr;
        };
        if (cutters > 0)
            for (const ClipperLib::Path& path : subject)
                if (MayMeetOnEdges(path, clip[0]) || MayMeetOnEdges(clip[0], path))
                    return false;
        solution.clear();
        if (!RectangleBoolean(op, subject, clip, solution))
            return false;
        // Per point of each result ring (at most CFew of them once SmallAndClean holds), the input
        // corner there, looked up once.
        using TRingCorners = std::array<const TInputCorner*, CFew>;
        thread_local std::vector<TRingCorners> ringCorners;
        ringCorners.resize(solution.size());
        for (size_t r = 0; r < solution.size(); ++r) {
            const ClipperLib::Path& path = solution[r];
            const size_t n = path.size();
            if (n < 4 || !SmallAndClean(path))
                return false;
            TRingCorners& at = ringCorners[r];
            for (size_t i = 0; i < n; ++i)
                at[i] = find(path[i]);
            // No crossing beside a corner that DropCrossingsAtVertices would drop.
            for (size_t i = 0; i < n; ++i) {
                const size_t prev = (i + n - 1) % n, next = (i + 1) % n;
                if (!at[i] && ((at[prev] && Near(path[prev], path[i])) || (at[next] && Near(path[next], path[i]))))
                    return false;
            }
        }
        // The input edges, their directions unit, made when first needed (most results need no
        // snap), in the adapter's order.
        thread_local std::vector<TStraight> straights;
        bool made = false;
        const auto inputStraight = [&](const TVRMPoint2d& p, const TVRMPoint2d& q) {
            if (!made) {
                straights.clear();
                for (size_t r = 0; r < rings; ++r)
                    for (size_t i = 0; i < 4; ++i) {
                        const TVRMPoint2d &u = (*ringVertices[r])[i].pt, &v = (*ringVertices[r])[(i + 1) % 4].pt;
                        straights.push_back({TVRMCustomLine2d(u, v), (v - u).Normal()});
                    }
                made = true;
            }
            return InputStraightOf(straights, p, q);
        };
        result = TVRMMultiPolygon2d::Create();
        result->Items().reserve(solution.size());
        for (size_t r = 0; r < solution.size(); ++r) {
            const TRingCorners& at = ringCorners[r];
            TVRMPolygon2d ring = RestoreStraightBy(
                solution[r], [&at](size_t i) { return at[i]; },
                [&inputStraight](const TVRMPoint2d& p, const TVRMPoint2d& prev, const TVRMPoint2d& next) {
                    return SnapStraightBy(inputStraight, p, prev, next);
                });
            if (ring.Normalize(CVRMEpsilon))
                result->Add(std::move(ring));
        }
        return true;
    }

    // a + b where a is one ring of straight edges, counter-clockwise, and b that ring from another
    // start (the two caps of a clean section): the engine gives the ring back as it is, from the
    // point after its lowest on the grid (after the second where two are lowest), when the ring on
    // the grid turns left at every point, once round, and no point lies within the crossing steps
    // of an edge's line but its own ends (nothing put into an edge, dropped or split, every point
    // an input vertex). The ring lies within a box of under 2^26 steps a side: the products below
    // are exact. False, with nothing done, for any other operands.
    static bool SameRingUnion(const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d& b,
                              std::unique_ptr<TVRMMultiPolygon2d>& result)
    {
        if (a.GetCount() != 1 || b.GetCount() != 1)
            return false;
        const std::vector<TVRMVertex2d>& ring = a.GetItems(0).Vertices();
        const std::vector<TVRMVertex2d>& other = b.GetItems(0).Vertices();
        const size_t n = ring.size();
        if (n < 3 || other.size() != n)
            return false;
        size_t shift = 0;
        while (shift < n && !(ring[shift] == other[0]))
            ++shift;
        if (shift == n)
            return false;
        for (size_t i = 0; i < n; ++i) {
            const TVRMPoint2d& p = ring[i].pt;
            if (ring[i].IsArc() || !(other[i] == ring[(shift + i) % n]) || !std::isfinite(p.x) || !std::isfinite(p.y) ||
                std::abs(p.x) > CMaxCoordinate || std::abs(p.y) > CMaxCoordinate)
                return false;
        }
        if (!(a.SignArea() > 0.0))
            return false;
        thread_local ClipperLib::Path grid;
        grid.resize(n);
        for (size_t i = 0; i < n; ++i)
            grid[i] = ToGridChecked(ring[i].pt);
        cInt x0 = grid[0].X, y0 = grid[0].Y, x1 = x0, y1 = y0;
        size_t lowest = 0;
        for (size_t i = 0; i < n; ++i) {
            const IntPoint& v = grid[i];
            x0 = std::min(x0, v.X), x1 = std::max(x1, v.X), y0 = std::min(y0, v.Y), y1 = std::max(y1, v.Y);
            if (v.Y < grid[lowest].Y)
                lowest = i;
        }
        constexpr cInt CExact = cInt(1) << 26;
        if (x1 - x0 >= CExact || y1 - y0 >= CExact)
            return false;
        // Edges turning from upward (or rightward along x) to downward: once for a ring once round.
        const auto upward = [](double dx, double dy) { return dy > 0 || (dy == 0 && dx > 0); };
        size_t turns = 0;
        for (size_t i = 0; i < n; ++i) {
            const IntPoint &p = grid[i], &q = grid[(i + 1) % n];
            const IntPoint &before = grid[(i + n - 1) % n], &after = grid[(i + 2) % n];
            const double dx = static_cast<double>(q.X - p.X), dy = static_cast<double>(q.Y - p.Y);
            const double len2 = dx * dx + dy * dy;
            // Left of the edge, off its line by more than the crossing steps: the points next to
            // its ends (on a ring turning left once round, the others lie farther off it).
            for (const IntPoint* v : {&before, &after}) {
                const double vx = static_cast<double>(v->X - p.X), vy = static_cast<double>(v->Y - p.Y);
                const double cross = vx * dy - vy * dx;
                if (!(cross < 0) || cross * cross <= CCrossingSteps * CCrossingSteps * len2)
                    return false;
            }
            const double ex = static_cast<double>(after.X - q.X), ey = static_cast<double>(after.Y - q.Y);
            if (upward(dx, dy) && !upward(ex, ey))
                ++turns;
        }
        if (turns != 1)
            return false;
        // The point after the lowest ones (two lowest follow one another; the first found is the
        // second of them only where they are the last and the first).
        size_t start = (lowest + 1) % n;
        if (grid[start].Y == grid[lowest].Y)
            start = (start + 1) % n;
        std::vector<TVRMVertex2d> vertices;
        vertices.reserve(n);
        for (size_t i = 0; i < n; ++i)
            vertices.push_back({ring[(start + i) % n].pt});
        TVRMPolygon2d restored(std::move(vertices));
        result = TVRMMultiPolygon2d::Create();
        if (restored.Normalize(CVRMEpsilon))
            result->Add(std::move(restored));
        return true;
    }

private:
    // Whether PutOnEdges may put a vertex of `from` (within the crossing steps of the box of
    // `into`) into an edge of `into`: the tests it makes before it looks at the vertices as given.
    static bool MayMeetOnEdges(const ClipperLib::Path& from, const ClipperLib::Path& into)
    {
        cInt x0 = into[0].X, y0 = into[0].Y, x1 = x0, y1 = y0;
        for (const IntPoint& v : into)
            x0 = std::min(x0, v.X), x1 = std::max(x1, v.X), y0 = std::min(y0, v.Y), y1 = std::max(y1, v.Y);
        const size_t n = into.size();
        for (const IntPoint& v : from) {
            if (v.X < x0 - CCrossingSteps || v.X > x1 + CCrossingSteps || v.Y < y0 - CCrossingSteps ||
                v.Y > y1 + CCrossingSteps)
                continue;
            for (size_t i = 0; i < n; ++i) {
                const IntPoint &p = into[i], &q = into[(i + 1) % n];
                if (v.X < std::min(p.X, q.X) - CCrossingSteps || v.X > std::max(p.X, q.X) + CCrossingSteps ||
                    v.Y < std::min(p.Y, q.Y) - CCrossingSteps || v.Y > std::max(p.Y, q.Y) + CCrossingSteps ||
                    Near(v, p) || Near(v, q))
                    continue;
                const double dx = static_cast<double>(q.X - p.X), dy = static_cast<double>(q.Y - p.Y);
                if (PlaceOnEdge(p, dx, dy, dx * dx + dy * dy, v, true))
                    return true;
            }
        }
        return false;
    }

    // The input vertices of a set's rings within the crossing steps of the other set's box, by x.
    void InputVertices(const ClipperLib::Paths& paths, const ClipperLib::Paths& other,
                       std::vector<IntPoint>& vertices) const
    {
        vertices.clear();
        cInt x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        for (const ClipperLib::Path& path : other)
            for (const IntPoint& v : path) {
                if (x0 > x1)
                    x0 = x1 = v.X, y0 = y1 = v.Y;
                x0 = std::min(x0, v.X), x1 = std::max(x1, v.X), y0 = std::min(y0, v.Y), y1 = std::max(y1, v.Y);
            }
        for (const ClipperLib::Path& path : paths)
            for (const IntPoint& v : path)
                if (v.X >= x0 - CCrossingSteps && v.X <= x1 + CCrossingSteps && v.Y >= y0 - CCrossingSteps &&
                    v.Y <= y1 + CCrossingSteps)
                    if (const TPointInfo* info = Info(v); info && info->hasExact)
                        vertices.push_back(v);
        std::sort(vertices.begin(), vertices.end(), [](const IntPoint& p, const IntPoint& q) { return p.X < q.X; });
    }

    // The vertices (by x) that lie on an edge of a ring of `into` (see MeetOnEdges) put into
    // it, in order along it; a vertex within the crossing steps of the edge's ends is left to
    // DropCrossingsAtVertices.
    void PutOnEdges(ClipperLib::Paths& into, const std::vector<IntPoint>& vertices) const
    {
        if (vertices.empty())
            return;
        std::vector<std::pair<double, IntPoint>> on;
        ClipperLib::Path out;
        for (ClipperLib::Path& path : into) {
            out.clear();
            const size_t n = path.size();
            for (size_t i = 0; i < n; ++i) {
                const IntPoint &p = path[i], &q = path[(i + 1) % n];
                if (!out.empty())
                    out.push_back(p);
                const double dx = static_cast<double>(q.X - p.X), dy = static_cast<double>(q.Y - p.Y);
                const double len2 = dx * dx + dy * dy;
                const cInt low = std::min(p.X, q.X) - CCrossingSteps, high = std::max(p.X, q.X) + CCrossingSteps;
                // Off the edge's extent across y too, a vertex is not placed on it (PlaceOnEdge's
                // first test, told here before the ends are looked at).
                const cInt below = std::min(p.Y, q.Y) - CCrossingSteps, above = std::max(p.Y, q.Y) + CCrossingSteps;
                auto k = std::lower_bound(vertices.begin(), vertices.end(), low,
                                          [](const IntPoint& v, cInt x) { return v.X < x; });
                on.clear();
                const TPointInfo *ip = nullptr, *iq = nullptr;
                for (; k != vertices.end() && k->X <= high; ++k) {
                    const IntPoint& v = *k;
                    if (v.Y < below || v.Y > above || Near(v, p) || Near(v, q))
                        continue;
                    const std::optional<double> t = PlaceOnEdge(p, dx, dy, len2, v, true);
                    if (!t)
                        continue;
                    if (!ip)
                        ip = Info(p), iq = Info(q);
                    if (!ip || !iq || !ip->hasExact || !iq->hasExact)
                        break;  // an arc's chord: its points are not where the arc runs
                    // On the edge as given: within half a grid step of the line through its ends.
                    const TVRMPoint2d &a = ip->exact, &b = iq->exact, &c = Info(v)->exact;
                    const TVRMVector2d e = b - a;
                    if (std::abs(e.CrossProduct(c - a)) <= 0.5 / CScale * e.Length())
                        on.emplace_back(*t, v);
                }
                if (on.empty())
                    continue;
                if (out.empty())
                    out.assign(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(i + 1));
                std::sort(on.begin(), on.end(), [](const auto& s, const auto& t) { return s.first < t.first; });
                for (const auto& [t, v] : on)
                    if (out.back() != v)
                        out.push_back(v);
            }
            if (!out.empty())
                path.swap(out);
        }
    }

    static bool Near(const IntPoint& p, const IntPoint& q)
    {
        return std::abs(p.X - q.X) <= CCrossingSteps && std::abs(p.Y - q.Y) <= CCrossingSteps;
    }

    static IntPoint ToGrid(const TVRMPoint2d& p)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > CMaxCoordinate ||
            std::abs(p.y) > CMaxCoordinate)
            throw EVRMIntersectException("polygon coordinates out of range");
        return ToGridChecked(p);
    }

    // ToGrid of a point already found finite and within the grid's range.
    static IntPoint ToGridChecked(const TVRMPoint2d& p)
    {
        return IntPoint(RoundHalfAway(p.x * CScale), RoundHalfAway(p.y * CScale));
    }

    // std::llround of a value within the grid's range (|v| < 2^52): the nearest integer, a half
    // away from zero. The fraction v - trunc(v) of a double is itself a double, exactly.
    static cInt RoundHalfAway(double v)
    {
        const cInt t = static_cast<cInt>(v);
        const double f = v - static_cast<double>(t);
        return f >= 0.5 ? t + 1 : f <= -0.5 ? t - 1 : t;
    }

    void AddVertex(const TVRMPoint2d& p, ClipperLib::Path& path)
    {
        const IntPoint ip = ToGrid(p);
        TPointInfo& info = points_[ip];
        if (!info.hasExact)
            info.exact = p, info.hasExact = true;
        path.push_back(ip);
    }

    // A straight edge from p to q (its end comes onto the grid as the start of the next edge).
    void AddStraight(const TVRMPoint2d& p, const TVRMPoint2d& q, ClipperLib::Path& path)
    {
        AddVertex(p, path);
        straights_.push_back({TVRMCustomLine2d(p, q), q - p});
    }

    void AddEdge(const TVRMCustomLine2d& edge, ClipperLib::Path& path)
    {
        AddVertex(edge.StartPt(), path);
        const IntPoint end = ToGrid(edge.EndPt());  // the end's coordinates are checked before an arc is faceted
        const TVRMArcData d = edge.GetArcData();
        if (!d.valid) {
            straights_.push_back({TVRMCustomLine2d(edge.StartPt(), edge.EndPt()), edge.Vector()});
            return;
        }
        const double r = edge.Radius();
        const double maxStep = 2.0 * std::acos(1.0 - CChordError);
        const int steps = std::max(1, static_cast<int>(std::ceil(d.sweep / maxStep)));
        const double angle = d.sweep / steps;
        const int arc = static_cast<int>(arcs_.size());
        const double step = 2.0 * r * std::sin(angle / 2.0);
        arcs_.push_back({d.center, r, step, FirstOnCircle(d.center, r, arc), step});
        TArcInfo& first = arcs_[arcs_[arc].circle];
        first.circleStep = std::max(first.circleStep, step);
        maxStep_ = std::max(maxStep_, step);
        if (arcs_[arc].circle == arc)
            circles_.push_back(arc);
        else if (std::find(shared_.begin(), shared_.end(), first.circle) == shared_.end())
            shared_.push_back(first.circle);
        points_[path.back()].AddTag({arc, 0});
        // The point of the arc k steps from its start.
        const auto stepPoint = [&d, angle, r](int k) {
            const double a = d.startAngle + d.sense * angle * k;
            return d.center + TVRMVector2d{std::cos(a), std::sin(a)} * r;
        };
        if (guards_.empty()) {
            for (int k = 1; k < steps; ++k) {
                const IntPoint ip = ToGrid(stepPoint(k));
                points_[ip].AddTag({arc, k});
                path.push_back(ip);
            }
            points_[end].AddTag({arc, steps});
            return;
        }
        // A run of steps far from every guard edge goes in as one chord: no edge comes near
        // enough to cross it, so the engine cuts the arc where it did with every step, and the
        // run comes back as the same arc. The points are tagged in the order they go in (what
        // tells a result edge on the arc from one across it is that their tags follow).
        // Only the steps at angles where the circle comes near a guard's line are worked out to
        // be measured; the others are far from every guard.
        thread_local std::vector<char> far;
        const double margin = CGuardSteps * step;
        MarkStepsNearGuards(d, r, margin, angle, steps, far);
        far[0] = FarFromGuards(edge.StartPt(), margin);
        far[static_cast<size_t>(steps)] = FarFromGuards(edge.EndPt(), margin);
        for (int k = 1; k < steps; ++k)
            if (!far[static_cast<size_t>(k)])
                far[static_cast<size_t>(k)] = FarFromGuards(stepPoint(k), margin);
        int tag = 0, last = 0;
        for (int k = 1; k < steps; ++k) {
            const size_t u = static_cast<size_t>(k);
            if (far[u - 1] && far[u] && far[u + 1] && k - last < CLongChord)
                continue;
            last = k;
            const IntPoint ip = ToGrid(stepPoint(k));
            points_[ip].AddTag({arc, ++tag});
            path.push_back(ip);
        }
        points_[end].AddTag({arc, tag + 1});
    }

    // Marks (0 in `far`, of steps + 1) the steps of an arc, its step point k at the angle
    // d.startAngle + d.sense * angle * k, that may lie within margin of a guard edge; the others
    // (1) are farther from every guard. A step is marked where the circle comes within margin of a
    // guard's line, with a slack far above what rounding moves a step point or its distance, and a
    // step more either way. Every step is marked for a guard of no length or where a number is not
    // finite.
    void MarkStepsNearGuards(const TVRMArcData& d, double r, double margin, double angle, int steps,
                             std::vector<char>& far) const
    {
        far.assign(static_cast<size_t>(steps) + 1, 1);
        const auto markAll = [&far]() { std::fill(far.begin(), far.end(), 0); };
        const double turn = 2.0 * CVRMPi;
        for (const auto& [s, e] : guards_) {
            const TVRMVector2d v = e - s;
            const double len = std::hypot(v.x, v.y);
            const double scale = std::abs(d.center.x) + std::abs(d.center.y) + std::abs(s.x) + std::abs(s.y) +
                                 std::abs(e.x) + std::abs(e.y) + r + margin + std::abs(d.startAngle);
            if (!(len > 0.0) || !std::isfinite(scale) || !(angle > 0.0))
                return markAll();
            // The point at angle a lies off the line by |offset + r cos(a - phi)|: within reach where
            // the angle lies from `from` to `to` off phi, either way round.
            const TVRMVector2d normal{-v.y / len, v.x / len};
            const double offset = normal.InnerProduct(d.center - s), phi = std::atan2(normal.y, normal.x);
            const double reach = margin + 1e-6 * (1.0 + scale);
            const double low = (-reach - offset) / r, high = (reach - offset) / r;
            if (low > 1.0 || high < -1.0)
                continue;  // the circle stays beyond reach of the line
            constexpr double CAngleSlack = 1e-6;
            const double from = high >= 1.0 ? 0.0 : std::max(0.0, std::acos(high) - CAngleSlack);
            const double to = low <= -1.0 ? CVRMPi : std::min(CVRMPi, std::acos(low) + CAngleSlack);
            for (const auto& [a0, a1] : {std::pair{phi + from, phi + to}, std::pair{phi - to, phi - from}}) {
                // The range as steps along the arc from its start, a turn at a time.
                const double t0 = d.sense > 0 ? a0 - d.startAngle : d.startAngle - a1;
                const double t1 = d.sense > 0 ? a1 - d.startAngle : d.startAngle - a0;
                const double first = std::floor((-angle - t1) / turn),
                             last = std::ceil((steps * angle + angle - t0) / turn);
                if (!(last - first < 8.0))
                    return markAll();
                for (double m = first; m <= last; ++m) {
                    const double k0 = std::floor((t0 + m * turn) / angle) - 1.0,
                                 k1 = std::ceil((t1 + m * turn) / angle) + 1.0;
                    if (k1 < 0.0 || k0 > steps)
                        continue;
                    const int lo = static_cast<int>(std::max(k0, 0.0)),
                              hi = static_cast<int>(std::min(k1, static_cast<double>(steps)));
                    std::fill(far.begin() + lo, far.begin() + hi + 1, 0);
                }
            }
        }
    }

    // Whether p is farther than margin from every guard edge.
    bool FarFromGuards(const TVRMPoint2d& p, double margin) const
    {
        for (const auto& [s, e] : guards_) {
            if (p.x < std::min(s.x, e.x) - margin || p.x > std::max(s.x, e.x) + margin ||
                p.y < std::min(s.y, e.y) - margin || p.y > std::max(s.y, e.y) + margin)
                continue;
            const TVRMVector2d v = e - s, w = p - s;
            const double len2 = v.x * v.x + v.y * v.y;
            const double t = len2 > 0.0 ? std::clamp((w.x * v.x + w.y * v.y) / len2, 0.0, 1.0) : 0.0;
            const TVRMVector2d off = w - v * t;
            if (off.x * off.x + off.y * off.y <= margin * margin)
                return false;
        }
        return true;
    }

public:
    // Before Convert: where one ring of the operands (less those skipped) has arcs and all the
    // others are straight, the straight edges of all of them guard that ring's arcs: the steps
    // of an arc far from them are put in as fewer, longer chords.
    void GuardArcs(const std::vector<const TVRMMultiPolygon2d*>& operands, const std::vector<std::vector<bool>>& skip)
    {
        guards_.clear();
        const TVRMPolygon2d* arcRing = nullptr;
        for (size_t x = 0; x < operands.size(); ++x)
            for (int k = 0; k < operands[x]->GetCount(); ++k) {
                const TVRMPolygon2d& ring = operands[x]->GetItems(k);
                if (skip[x][static_cast<size_t>(k)] || std::none_of(ring.Vertices().begin(), ring.Vertices().end(),
                                                                    [](const TVRMVertex2d& v) { return v.IsArc(); }))
                    continue;
                if (arcRing)
                    return;  // arcs of two rings: every step goes in
                arcRing = &ring;
            }
        if (!arcRing || !OneCircleOneWay(*arcRing))
            return;
        for (size_t x = 0; x < operands.size(); ++x)
            for (int k = 0; k < operands[x]->GetCount(); ++k) {
                if (skip[x][static_cast<size_t>(k)])
                    continue;
                const std::vector<TVRMVertex2d>& vertices = operands[x]->GetItems(k).Vertices();
                for (size_t i = 0; i < vertices.size(); ++i)
                    if (!vertices[i].IsArc())
                        guards_.push_back({vertices[i].pt, vertices[(i + 1) % vertices.size()].pt});
            }
    }

private:
    // Whether the arcs of a ring all lie on one circle and turn the same way (a round column's
    // plan, whole or cut by straight edges): they cannot come near each other but at their ends,
    // so the other arcs need not guard an arc's steps.
    static bool OneCircleOneWay(const TVRMPolygon2d& ring)
    {
        std::optional<TVRMArcData> first;
        double radius = 0.0;
        for (int i = 0; i < ring.GetEdgeCount(); ++i) {
            if (!ring.Vertices()[static_cast<size_t>(i)].IsArc())
                continue;
            const TVRMCustomLine2d edge = ring.GetEdge(i);
            const TVRMArcData d = edge.GetArcData();
            if (!d.valid)
                return false;
            if (!first) {
                first = d, radius = edge.Radius();
                continue;
            }
            const double tol = CSameCircle * radius + 1e-6;
            if (d.sense != first->sense || std::abs(edge.Radius() - radius) > tol ||
                d.center.DistanceTo(first->center) > tol)
                return false;
        }
        return first.has_value();
    }

    // The first arc of the table on the circle about center with radius r (arc itself when none).
    int FirstOnCircle(const TVRMPoint2d& center, double r, int arc) const
    {
        const double tol = CSameCircle * r + 1e-6;
        for (int k = 0; k < arc; ++k)
            if (arcs_[k].circle == k && std::abs(arcs_[k].radius - r) <= tol &&
                arcs_[k].center.DistanceTo(center) <= tol)
                return k;
        return arc;
    }

    // A crossing the engine put a grid step or two beside an input vertex that lies on the
    // other boundary (a slab's corner on a beam's end, both given in doubles): the vertex is the
    // crossing, the step between them rounding. The crossing goes, so the ring keeps the
    // vertex as given and not a point beside it (which one the cleaning would keep of the two
    // depends on their order in the ring).
    void DropCrossingsAtVertices(ClipperLib::Path& path) const
    {
        const size_t n = path.size();
        if (n < 4)
            return;
        auto exact = [this](const IntPoint& p) {
            const TPointInfo* info = Info(p);
            return info && info->hasExact;
        };
        thread_local std::vector<char> drop;
        drop.assign(n, 0);
        bool any = false;
        for (size_t i = 0; i < n; ++i) {
            if (Info(path[i]))
                continue;  // an input vertex or a point of an arc's chords
            const IntPoint &prev = path[(i + n - 1) % n], &next = path[(i + 1) % n];
            if ((exact(prev) && Near(prev, path[i])) || (exact(next) && Near(next, path[i])))
                drop[i] = any = true;
        }
        if (!any)
            return;
        size_t k = 0;
        for (size_t i = 0; i < n; ++i)
            if (!drop[i])
                path[k++] = path[i];
        path.resize(k);
    }

    // A region of two parts that meet along a line (a column whose top two beams cut through in
    // a line, the first cut's notch given as a hole on the outline) can come back as one ring that
    // runs out along that line and back again, its way back lying on a longer edge of its way out.
    // A solid built on such a ring has a face of no thickness there, and the next cut on it fails.
    // Each such ring is split where it runs back into the rings of its parts; a ring without
    // such a run is left as it is.
    static void SplitSlits(ClipperLib::Paths& paths)
    {
        const size_t count = paths.size();
        thread_local ClipperLib::Paths parts;
        for (size_t r = 0; r < count; ++r) {
            if (SmallAndClean(paths[r]))
                continue;  // no point twice, none on an edge: nothing to split
            parts.resize(1);
            if (!WithPointsOnEdges(paths[r], parts[0]))
                continue;  // a run back passes a point twice
            // Each split drops the two ends of the run from the parts: it comes to an end.
            bool split = false;
            for (size_t k = 0; k < parts.size(); ++k)
                while (SplitAtRunBack(parts[k], parts))
                    split = true;
            if (!split)
                continue;
            paths[r] = std::move(parts[0]);
            for (size_t k = 1; k < parts.size(); ++k)
                paths.push_back(std::move(parts[k]));
        }
        std::erase_if(paths, [](const ClipperLib::Path& p) { return p.size() < 3; });
    }

    // A ring of a few points (most results: a facet's rectangle or what a band leaves of it) with
    // no point twice and no vertex on an edge by the test of WithPointsOnEdges, checked pair by
    // pair instead of through a sorted index. False also for a larger ring (not looked at).
    static bool SmallAndClean(const ClipperLib::Path& path)
    {
        const size_t n = path.size();
        if (n > CFew)
            return false;
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                if (path[i] == path[j])
                    return false;
        for (size_t i = 0; i < n; ++i) {
            const IntPoint &p = path[i], &q = path[(i + 1) % n];
            const double dx = static_cast<double>(q.X - p.X), dy = static_cast<double>(q.Y - p.Y);
            const double len2 = dx * dx + dy * dy;
            if (len2 == 0)
                continue;
            const cInt low = std::min(p.X, q.X) - CCrossingSteps, high = std::max(p.X, q.X) + CCrossingSteps;
            for (const IntPoint& v : path) {
                if (v.X < low || v.X > high || v == p || v == q)
                    continue;
                if (PlaceOnEdge(p, dx, dy, len2, v))
                    return false;
            }
        }
        return true;
    }

    // Where V lies on the edge from P (Dx, Dy along it, Len2 its squared length; none on an edge
    // of no length), off its ends and within the crossing steps of it: its place along the edge,
    // between 0 and 1. With OffLine, a V on the edge's line exactly does not count.
    static std::optional<double> PlaceOnEdge(const IntPoint& p, double dx, double dy, double len2, const IntPoint& v,
                                             bool offLine = false)
    {
        // Within the crossing steps of the edge, V lies within them of its extent across y too:
        // most points far from it are told without the division.
        const double vy = static_cast<double>(v.Y - p.Y);
        if (vy < std::min(0.0, dy) - CCrossingSteps || vy > std::max(0.0, dy) + CCrossingSteps)
            return std::nullopt;
        const double vx = static_cast<double>(v.X - p.X);
        const double t = (vx * dx + vy * dy) / len2, cross = vx * dy - vy * dx;
        if (t > 0 && t < 1 && !(offLine && cross == 0) && cross * cross <= CCrossingSteps * CCrossingSteps * len2)
            return t;
        return std::nullopt;
    }

    // The ring with every vertex of its own that lies on one of its edges (within the crossing
    // steps, off the edge's ends) put into that edge, in order along it; whether a point comes
    // twice in it (a vertex so put in comes twice, as the ring's own and on the edge; else the
    // ring as given must repeat one). The vertices are looked up by x (then y) within each
    // edge's extent.
    static bool WithPointsOnEdges(const ClipperLib::Path& path, ClipperLib::Path& out)
    {
        const size_t n = path.size();
        // Each vertex with its place in the ring, by x, then y (then place: the order among equal
        // points does not matter, as what is found on an edge is sorted along it).
        struct TByX {
            cInt x, y;
            size_t at;
            bool operator<(const TByX& o) const
            {
                return x < o.x || (x == o.x && (y < o.y || (y == o.y && at < o.at)));
            }
        };
        thread_local std::vector<TByX> byX;
        byX.resize(n);
        for (size_t k = 0; k < n; ++k)
            byX[k] = {path[k].X, path[k].Y, k};
        SortByRuns(byX);
        bool repeated = false;
        for (size_t k = 1; k < n && !repeated; ++k)
            repeated = byX[k - 1].x == byX[k].x && byX[k - 1].y == byX[k].y;
        out.clear();
        out.reserve(n);
        thread_local std::vector<std::pair<double, size_t>> on;
        for (size_t i = 0; i < n; ++i) {
            const IntPoint &p = path[i], &q = path[(i + 1) % n];
            out.push_back(p);
            const double dx = static_cast<double>(q.X - p.X), dy = static_cast<double>(q.Y - p.Y);
            const double len2 = dx * dx + dy * dy;
            if (len2 == 0)
                continue;
            const cInt low = std::min(p.X, q.X) - CCrossingSteps, high = std::max(p.X, q.X) + CCrossingSteps;
            auto k = std::lower_bound(byX.begin(), byX.end(), low, [](const TByX& s, cInt x) { return s.x < x; });
            on.clear();
            for (; k != byX.end() && k->x <= high; ++k) {
                const IntPoint& v = path[k->at];
                if (v == p || v == q)
                    continue;
                if (const std::optional<double> t = PlaceOnEdge(p, dx, dy, len2, v))
                    on.emplace_back(*t, k->at);
            }
            std::sort(on.begin(), on.end());
            for (const auto& [t, at] : on)
                if (out.back() != path[at]) {
                    out.push_back(path[at]);
                    repeated = true;
                }
        }
        return repeated;
    }

    // Where the ring runs along an edge u-v and later back v-u: the part between the two runs
    // goes to `rest` as a ring of its own, the ring keeps the other part. False when it has no
    // such run.
    static bool SplitAtRunBack(ClipperLib::Path& ring, ClipperLib::Paths& rest)
    {
        const size_t n = ring.size();
        for (size_t i = 0; i < n; ++i) {
            const IntPoint &u = ring[i], &v = ring[(i + 1) % n];
            for (size_t j = i + 1; j < n; ++j) {
                if (ring[j] != v || ring[(j + 1) % n] != u)
                    continue;
                // Edge i runs u-v, edge j runs v-u: the ring is u v A v u B; A and B are the parts.
                ClipperLib::Path a(ring.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                   ring.begin() + static_cast<std::ptrdiff_t>(j));
                ClipperLib::Path b;
                for (size_t k = (j + 1) % n; k != i; k = (k + 1) % n)
                    b.push_back(ring[k]);
                ring = std::move(b);  // before `rest` grows: `ring` may be one of its rings
                rest.push_back(std::move(a));
                return true;
            }
        }
        return false;
    }

    const TPointInfo* Info(const IntPoint& p) const { return points_.Find(p); }

    // A grid point in mm.
    static TVRMPoint2d GridPoint(const IntPoint& p)
    {
        return {static_cast<double>(p.X) / CScale, static_cast<double>(p.Y) / CScale};
    }

    TVRMPoint2d ToPoint(const IntPoint& p) const
    {
        const TPointInfo* info = Info(p);
        if (info && info->hasExact)
            return info->exact;
        return GridPoint(p);
    }

    bool NearCircle(const IntPoint& p, int arc) const
    {
        const TArcInfo& a = arcs_[arc];
        const TVRMPoint2d q = GridPoint(p);
        return std::abs(q.DistanceTo(a.center) - a.radius) <= 2.0 * CChordError * a.radius + 3.0 / CScale;
    }

    // The input arc that the result edge u-v follows by its chord points, or -1.
    int EdgeArc(const IntPoint& u, const IntPoint& v) const
    {
        const TPointInfo* iu = Info(u);
        const TPointInfo* iv = Info(v);
        const bool tagsU = iu && iu->tagCount > 0, tagsV = iv && iv->tagCount > 0;
        if (tagsU && tagsV) {
            for (const TTag& a : iu->Tags())
                for (const TTag& b : iv->Tags())
                    if (a.arc == b.arc && a.index != b.index && std::abs(a.index - b.index) <= 3)
                        return a.arc;
        }
        // A point where the boolean cut the arc, next to a chord point of it.
        const TPointInfo* tagged = tagsU ? iu : (tagsV ? iv : nullptr);
        const IntPoint& other = tagsU ? v : u;
        if (tagged && !(tagsU && tagsV)) {
            const double length = std::hypot(static_cast<double>(u.X - v.X), static_cast<double>(u.Y - v.Y)) / CScale;
            for (const TTag& t : tagged->Tags())
                if (NearCircle(other, t.arc) && length <= 1.5 * arcs_[t.arc].step + 3.0 / CScale)
                    return t.arc;
        }
        return -1;
    }

    // A result edge u-v that no single arc claims by its chord points, within a step or so of a
    // circle and both ends on it, lies on that circle unless it lies on an input straight edge:
    // on a circle that several arcs share, its ends may be chord points of either arc or
    // crossings of their chords; on any circle, two points that are no arc's chord points are
    // crossings of one chord with other edges (a straight corner on the arc cut off by the chord).
    int CircleArc(const IntPoint& u, const IntPoint& v) const
    {
        const double length = std::hypot(static_cast<double>(u.X - v.X), static_cast<double>(u.Y - v.Y)) / CScale;
        if (circles_.empty() || length > 1.5 * maxStep_ + 3.0 / CScale)
            return -1;
        const auto tagged = [this](const IntPoint& p) {
            const TPointInfo* info = Info(p);
            return info && info->tagCount > 0;
        };
        const std::vector<int>& circles = tagged(u) || tagged(v) ? shared_ : circles_;
        for (const int circle : circles) {
            TVRMCustomLine2d line;
            if (length <= 1.5 * arcs_[circle].circleStep + 3.0 / CScale && NearCircle(u, circle) &&
                NearCircle(v, circle) && !InputLine(ToPoint(u), ToPoint(v), line))
                return circle;
        }
        return -1;
    }

    // A run of result edges: along one arc (arc >= 0) or one straight edge.
    struct TRun {
        size_t start;  // index of its first vertex in the path
        size_t count;  // number of edges
        int arc;
    };

    // The circle of an arc as a line value (ExtIntersect takes arcs as whole circles).
    TVRMCustomLine2d CircleOf(int arc) const
    {
        return TVRMCustomLine2d::ArcByCenter(arcs_[arc].center, arcs_[arc].radius, 0.0, CVRMPi / 2.0);
    }

    // The input straight edge that a result edge p-q lies on, if any.
    bool InputLine(const TVRMPoint2d& p, const TVRMPoint2d& q, TVRMCustomLine2d& line) const
    {
        const TStraight* straight = InputStraight(p, q);
        if (straight)
            line = straight->first;
        return straight != nullptr;
    }

    // InputLine's edge with its unit direction, or null.
    const TStraight* InputStraight(const TVRMPoint2d& p, const TVRMPoint2d& q) const
    {
        if (!unitsReady_) {  // the directions made unit when first needed (most results need no snap)
            for (auto& [s, u] : straights_)
                u = u.Normal();
            unitsReady_ = true;
        }
        return InputStraightOf(straights_, p, q);
    }

    // InputStraight among the given straight edges (their directions unit): the nearest, the
    // first of equals.
    static const TStraight* InputStraightOf(std::span<const TStraight> straights, const TVRMPoint2d& p,
                                            const TVRMPoint2d& q)
    {
        const double slack = 1e-5 * std::max(1.0, p.DistanceTo(q)) + 3.0 / CScale;
        double best = HUGE_VAL;
        const TStraight* found = nullptr;
        for (const TStraight& straight : straights) {
            const auto& [s, u] = straight;
            const double dp = std::abs(u.CrossProduct(p - s.StartPt()));
            if (!(dp <= slack))
                continue;
            const double dq = std::abs(u.CrossProduct(q - s.StartPt()));
            if (dq <= slack && dp + dq < best)
                best = dp + dq, found = &straight;
        }
        return found;
    }

    // A point where the boolean cut an arc lies on a chord, up to the chord error inside its
    // circle: put it back on the exact crossing of the circle with the other boundary.
    TVRMPoint2d Snap(const TVRMPoint2d& p, int arc, int otherArc, const TVRMPoint2d& otherEnd) const
    {
        std::vector<TVRMPoint2d> points;
        TVRMCustomLine2d other;
        if (otherArc >= 0 && otherArc != arc)
            other = CircleOf(otherArc);
        else if (otherArc < 0 && !InputLine(p, otherEnd, other))
            other = TVRMCustomLine2d();
        if (other.IsValidaty(0.0))
            TVRMIntersectFunc2d::ExtIntersect(CircleOf(arc), other, points, 0.0);
        if (points.empty()) {
            // No crossing to go by: onto the circle along its radius.
            const TArcInfo& a = arcs_[arc];
            return a.center + (p - a.center).Normal() * a.radius;
        }
        TVRMPoint2d best = points.front();
        for (const TVRMPoint2d& q : points)
            if (q.DistanceTo(p) < best.DistanceTo(p))
                best = q;
        // A grazing crossing moves far along the other boundary; it stays within one chord.
        const double limit = arcs_[arc].step + 3.0 / CScale;
        return best.DistanceTo(p) <= limit ? best : p;
    }

    // A crossing of two straight input edges, rounded to the grid by the engine: back onto the
    // exact crossing of the two edges' lines.
    TVRMPoint2d SnapStraight(const TVRMPoint2d& p, const TVRMPoint2d& prevPt, const TVRMPoint2d& nextPt) const
    {
        return SnapStraightBy([this](const TVRMPoint2d& u, const TVRMPoint2d& v) { return InputStraight(u, v); }, p,
                              prevPt, nextPt);
    }

    // SnapStraight with the input edges found by `inputStraight` (as InputStraight finds them).
    // The crossing is the one TVRMIntersectFunc2d::ExtIntersect gives for the two lines, worked
    // out here from their unit directions at hand: none where the lines are parallel or one.
    template <class TInputStraight>
    static TVRMPoint2d SnapStraightBy(const TInputStraight& inputStraight, const TVRMPoint2d& p,
                                      const TVRMPoint2d& prevPt, const TVRMPoint2d& nextPt)
    {
        const TStraight* in = inputStraight(prevPt, p);
        if (!in)
            return p;
        const TStraight* out = inputStraight(p, nextPt);
        if (!out)
            return p;
        const TVRMVector2d &ua = in->second, &ub = out->second;
        const double cross = ua.CrossProduct(ub);
        if (std::abs(cross) <= 1e-9)
            return p;
        const TVRMPoint2d& a = in->first.StartPt();
        const TVRMPoint2d &b = out->first.StartPt(), &bEnd = out->first.EndPt();
        if (std::abs(ua.CrossProduct(b - a)) <= 0.0 && std::abs(ua.CrossProduct(bEnd - a)) <= 0.0)
            return p;
        const TVRMPoint2d crossing = a + ua * ((b - a).CrossProduct(ub) / cross);
        const double moved = crossing.DistanceTo(p);
        if (moved <= 3.0 / CScale)
            return crossing;
        // Lines at a small angle: the grid moves their crossing along them by up to its rounding
        // over the sine of the angle (TVRMExactGrazingCrossings).
        if (TVRMExactGrazingCrossings::On() && moved <= 3.0 / CScale / std::abs(cross) &&
            (crossing - prevPt).InnerProduct(p - prevPt) > 0 && (nextPt - crossing).InnerProduct(nextPt - p) > 0)
            return crossing;
        return p;
    }

    // Restore of a ring where no operand had an arc: each edge a run of its own, each point off
    // the input vertices snapped back onto the crossing of its input lines, in ring order.
    TVRMPolygon2d RestoreStraight(const ClipperLib::Path& path) const
    {
        return RestoreStraightBy(
            path, [this, &path](size_t i) { return Info(path[i]); },
            [this](const TVRMPoint2d& p, const TVRMPoint2d& prev, const TVRMPoint2d& next) {
                return SnapStraight(p, prev, next);
            });
    }

    // RestoreStraight with the input vertex at each point found by `info` (from the point's place
    // in the ring) and the crossings snapped by `snap` (as Info and SnapStraight do).
    template <class TInfo, class TSnap>
    static TVRMPolygon2d RestoreStraightBy(const ClipperLib::Path& path, const TInfo& info, const TSnap& snap)
    {
        const size_t n = path.size();
        thread_local std::vector<TVRMPoint2d> pts;
        thread_local std::vector<char> exact;
        pts.resize(n);
        exact.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const auto* found = info(i);
            exact[i] = found && found->hasExact;
            pts[i] = exact[i] ? found->exact : GridPoint(path[i]);
        }
        std::vector<TVRMVertex2d> vertices;
        vertices.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            if (!exact[i])
                pts[i] = snap(pts[i], pts[(i + n - 1) % n], pts[(i + 1) % n]);
            vertices.push_back({pts[i]});
        }
        return TVRMPolygon2d(std::move(vertices));
    }

    TVRMPolygon2d Restore(const ClipperLib::Path& path) const
    {
        if (arcs_.empty())
            return RestoreStraight(path);
        const size_t n = path.size();
        std::vector<TVRMPoint2d> pts(n);
        std::vector<int> arcOf(n), inputArc(n);
        std::vector<double> turn(n, 0.0);
        for (size_t i = 0; i < n; ++i)
            pts[i] = ToPoint(path[i]);
        for (size_t i = 0; i < n; ++i) {
            inputArc[i] = EdgeArc(path[i], path[(i + 1) % n]);
            arcOf[i] = inputArc[i] >= 0 ? arcs_[inputArc[i]].circle : CircleArc(path[i], path[(i + 1) % n]);
            if (arcOf[i] >= 0)
                turn[i] = (pts[i] - arcs_[arcOf[i]].center).CrossProduct(pts[(i + 1) % n] - pts[i]);
        }
        // Two arcs of one circle that meet at an input vertex stay two arcs.
        const auto sameRun = [&](size_t i, size_t j) {
            const TPointInfo* info = Info(path[j]);
            return arcOf[i] >= 0 && arcOf[i] == arcOf[j] && (turn[i] > 0.0) == (turn[j] > 0.0) &&
                   !(info && info->hasExact && inputArc[i] >= 0 && inputArc[j] >= 0 && inputArc[i] != inputArc[j]);
        };
        // Start at an edge that begins a run; a ring wholly on one arc is a circle, split in halves.
        size_t first = 0;
        bool wholeCircle = true;
        for (size_t i = 0; i < n; ++i)
            if (!sameRun((i + n - 1) % n, i)) {
                first = i;
                wholeCircle = false;
                break;
            }
        std::vector<TRun> runs;
        for (size_t k = 0; k < n;) {
            const size_t i = (first + k) % n;
            size_t count = 1;
            if (arcOf[i] >= 0)
                while (k + count < n && sameRun(i, (first + k + count) % n) && !(wholeCircle && count == n / 2))
                    ++count;
            runs.push_back({i, count, arcOf[i]});
            k += count;
        }
        // Snap the cut points at the ends of arc runs.
        const size_t m = runs.size();
        for (size_t r = 0; r < m; ++r) {
            const TRun& prev = runs[(r + m - 1) % m];
            const TRun& cur = runs[r];
            const TPointInfo* info = Info(path[cur.start]);
            if ((info && info->hasExact) || (prev.arc == cur.arc && cur.arc >= 0))
                continue;
            TVRMPoint2d& p = pts[cur.start];
            if (prev.arc < 0 && cur.arc < 0)
                p = SnapStraight(p, pts[prev.start], pts[(cur.start + 1) % n]);
            else if (cur.arc >= 0)
                p = Snap(p, cur.arc, prev.arc, pts[prev.start]);
            else
                p = Snap(p, prev.arc, cur.arc, pts[(cur.start + 1) % n]);
        }
        TVRMPolygon2d ring;
        for (size_t r = 0; r < m; ++r) {
            const TRun& run = runs[r];
            if (run.arc < 0) {
                ring.Add(pts[run.start]);
                continue;
            }
            const TArcInfo& arc = arcs_[run.arc];
            // Sweep from the run's ends around the centre in its turning sense.
            const double sense = turn[run.start] < 0.0 ? -1.0 : 1.0;
            const TVRMPoint2d& endPt = pts[(run.start + run.count) % n];
            const double sweep = VRMGeom2d::NormalizeAngle(sense * (endPt - arc.center).Angle() -
                                                           sense * (pts[run.start] - arc.center).Angle());
            ring.Add(TVRMVertex2d{pts[run.start], arc.radius, GetSweepArcKind(turn[run.start] < 0.0, sweep)});
        }
        return ring;
    }

    std::vector<TArcInfo> arcs_;
    std::vector<int> circles_;  // every circle, by its first arc
    std::vector<int> shared_;   // the circles (by their first arc) that more than one arc lies on
    double maxStep_ = 0.0;      // the longest step of all arcs
    // Input straight edges with their directions (unit once unitsReady_).
    mutable std::vector<TStraight> straights_;
    mutable bool unitsReady_ = false;
    TPointTable points_;
    // Straight edges that the arcs' steps near them keep to (none: every step goes in).
    std::vector<std::pair<TVRMPoint2d, TVRMPoint2d>> guards_;
};

// No contact between the edges of two rings (touching within the tolerance counts as contact).
bool RingsApart(const TVRMPolygon2d& r, const TVRMPolygon2d& s)
{
    if (!r.Box().Meets(s.Box(), CVRMEpsilon))
        return true;
    std::vector<TVRMPoint2d> points;
    const std::vector<TVRMCustomLine2d> edgesS = s.GetEdges();
    for (const TVRMCustomLine2d& e : r.GetEdges()) {
        const TVRMBox2d box = e.Box();
        for (const TVRMCustomLine2d& f : edgesS) {
            if (!box.Meets(f.Box(), CVRMEpsilon))
                continue;
            const int code = TVRMIntersectFunc2d::Intersect(e, f, points, CVRMEpsilon);
            if (code >= 1 && code <= 3)
                return false;
        }
    }
    return true;
}

// For rings apart: whether inner lies in outer.
bool RingInside(const TVRMPolygon2d& inner, const TVRMPolygon2d& outer)
{
    return outer.Box().Meets(inner.Box(), 0.0) &&
           TVRMPositionFunc2d::PointPosition(inner.GetVertex(0).pt, outer, CVRMEpsilon) == 0;
}

// Rings with arc edges that touch no other ring pass the boolean whole: their chords would be the
// costly part of the engine's work, and their part in the result follows from their position.
// Marks them in skip and collects into passed those that belong to the result. False when no
// ring has an arc.
bool PassIsolatedArcRings(ClipperLib::ClipType op, const std::vector<const TVRMMultiPolygon2d*>& operands,
                          std::vector<std::vector<bool>>& skip, TVRMMultiPolygon2d& passed)
{
    const auto hasArc = [](const TVRMPolygon2d& ring) {
        return std::any_of(ring.Vertices().begin(), ring.Vertices().end(),
                           [](const TVRMVertex2d& v) { return v.IsArc(); });
    };
    if (std::none_of(operands.begin(), operands.end(), [&](const TVRMMultiPolygon2d* set) {
            return std::any_of(set->Items().begin(), set->Items().end(), hasArc);
        }))
        return false;  // no arc ring to pass
    for (const TVRMMultiPolygon2d* set : operands)
        if (set->SignArea() < 0.0)
            return true;  // a set given the wrong way round goes the general way
    std::vector<std::vector<TVRMBox2d>> boxes(operands.size());
    for (size_t x = 0; x < operands.size(); ++x)
        for (const TVRMPolygon2d& ring : operands[x]->Items())
            boxes[x].push_back(ring.Box());
    for (size_t x = 0; x < operands.size(); ++x) {
        for (int k = 0; k < operands[x]->GetCount(); ++k) {
            const TVRMPolygon2d& ring = operands[x]->GetItems(k);
            const TVRMBox2d& box = boxes[x][k];
            if (!hasArc(ring) || ring.IsHole() || !std::isfinite(box.min.x + box.min.y + box.max.x + box.max.y))
                continue;
            bool isolated = true;
            int windingOther = 0;
            for (size_t y = 0; y < operands.size() && isolated; ++y)
                for (int j = 0; j < operands[y]->GetCount() && isolated; ++j) {
                    const TVRMPolygon2d& other = operands[y]->GetItems(j);
                    if ((x == y && j == k) || skip[y][j] || !box.Meets(boxes[y][j], CVRMEpsilon))
                        continue;
                    if (!RingsApart(ring, other) || RingInside(other, ring)) {
                        isolated = false;
                    } else if (RingInside(ring, other)) {
                        isolated = x != y;  // inside a ring of its own set: the general way
                        windingOther += other.IsHole() ? -1 : 1;
                    }
                }
            if (!isolated)
                continue;
            skip[x][k] = true;
            const bool inside = windingOther > 0;
            const bool cutter = op == ClipperLib::ctDifference && x == 1;
            if (!cutter && (op == ClipperLib::ctIntersection ? inside : !inside)) {
                passed.Add(ring);
            } else if (cutter && inside) {
                passed.Add(ring);  // a hole cut wholly inside the region
                passed.GetItems(passed.GetCount() - 1).Reverse();
            }
        }
    }
    return true;
}

std::unique_ptr<TVRMMultiPolygon2d> Compute(ClipperLib::ClipType op, const TVRMMultiPolygon2d& a,
                                            const TVRMMultiPolygon2d* b)
{
    if (std::unique_ptr<TVRMMultiPolygon2d> quads; TClipperAdapter::QuadBoolean(op, a, b, quads))
        return quads;
    if (std::unique_ptr<TVRMMultiPolygon2d> same;
        op == ClipperLib::ctUnion && b && TClipperAdapter::SameRingUnion(a, *b, same))
        return same;
    std::vector<const TVRMMultiPolygon2d*> operands{&a};
    if (b)
        operands.push_back(b);
    thread_local std::vector<std::vector<bool>> skip;  // kept for the thread's next boolean
    skip.resize(operands.size());
    for (size_t x = 0; x < operands.size(); ++x)
        skip[x].assign(static_cast<size_t>(operands[x]->GetCount()), false);
    TVRMMultiPolygon2d passed;
    const bool arcs = PassIsolatedArcRings(op, operands, skip, passed);
    TClipperAdapter adapter;
    if (arcs)
        adapter.GuardArcs(operands, skip);
    adapter.Reserve(static_cast<size_t>(a.GetEdgeCount()) + (b ? static_cast<size_t>(b->GetEdgeCount()) : 0));
    ClipperLib::Paths subject = adapter.Convert(a, skip[0]);
    ClipperLib::Paths clip = b ? adapter.Convert(*b, skip[1]) : ClipperLib::Paths();
    if (b)
        adapter.MeetOnEdges(subject, clip);
    std::unique_ptr<TVRMMultiPolygon2d> result =
        subject.empty() && clip.empty() ? TVRMMultiPolygon2d::Create() : adapter.Execute(op, subject, clip);
    result->Add(passed);
    return result;
}

// The answers of the last booleans worked out: the deductions ask the same boolean again and again
// (a slab's area and its projection less one column, a face shell's subtraction and the part of it
// booked, a room's floor and ceiling less the same columns). The storeys of a building repeat their
// plans: a round column's layer plans (many chords each) are asked again a storey later, and those
// found again stay for the next storey. A round column's formwork asks one boolean per facet a
// slab or beam crosses, and the columns on one grid line ask the same ones again some 35,000
// booleans later: room for 49,152 answers and 1,048,576 vertices keeps them (with 6,144 answers,
// 44,000 of 84,000 such repeats on 10,000 elements went back to the engine), for about 20 MB.
// The threads share the answers: each works on its own part of the building, and the plans one
// storey repeats are asked on the parts of the others too (with a memo per thread, 4 threads ran
// the engine on nearly twice the booleans one thread did). The memo is cut by key into shards,
// each under its own lock, so that threads seldom wait for each other; a shard keeps a sixteenth
// of the room (an answer of more than 16,384 vertices with its operands is not kept). The shards'
// cells lie in one block aligned to its 2 MB, which the take-off's allocator backs with one huge
// page: with a table of its own per shard, a look-up at 100,000 elements often missed the address
// cache (in 3 runs of 5, 2-3 % of the time went to its first read of a cell, against 0.5 %).
class TSharedBooleanMemo {
public:
    TSharedBooleanMemo()
    {
        std::byte* room = static_cast<std::byte*>(cells_.get());
        for (TShard& shard : shards_) {
            shard.memo.emplace(CEntries, CPoints, room);
            if (room)
                room += TVRMBooleanMemo::CellBytes(CEntries);
        }
    }

    // Under a shard's lock only the table's step: an answer found is copied out as words and made
    // after, and an entry is packed before and the blocks it pushes out are freed after. The
    // threads ask the same booleans at about the same time (the storeys repeat their plans): with
    // the whole of Find and Keep under the lock, the workers of a take-off of round columns on 4
    // threads waited for each other here more often than at the ends of the phases.
    std::unique_ptr<TVRMMultiPolygon2d> Find(uint64_t key, int op, const TVRMMultiPolygon2d& a,
                                             const TVRMMultiPolygon2d* b)
    {
        thread_local std::vector<uint64_t> words;
        {
            TShard& shard = ShardOf(key);
            const std::lock_guard guard(shard.lock);
            if (!shard.memo->CopyAnswer(key, op, a, b, false, words))
                return nullptr;
        }
        return TVRMBooleanMemo::Answer(words);
    }

    void Keep(uint64_t key, int op, const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d* b,
              const TVRMMultiPolygon2d& result)
    {
        TShard& shard = ShardOf(key);
        TVRMBooleanMemo::TPacked packed = shard.memo->Pack(op, a, b, result);
        if (packed.words.empty())
            return;
        thread_local std::vector<std::vector<uint64_t>> released;
        {
            const std::lock_guard guard(shard.lock);
            shard.memo->Insert(key, std::move(packed), &released);
        }
        released.clear();
    }

private:
    static constexpr size_t CShards = 16;
    static constexpr size_t CEntries = 49152 / CShards, CPoints = (size_t{1} << 20) / CShards;
    static_assert(CShards * TVRMBooleanMemo::CellBytes(CEntries) <= CQTKLargePage);
    struct alignas(64) TShard {
        std::mutex lock;
        std::optional<TVRMBooleanMemo> memo;
    };
    // By the key's top bits: a shard's table places its keys by others.
    TShard& ShardOf(uint64_t key) noexcept { return shards_[static_cast<size_t>(key >> 60)]; }

    TQTKLargePages cells_ = AllocLargePages(CQTKLargePage);
    std::array<TShard, CShards> shards_;
};

std::unique_ptr<TVRMMultiPolygon2d> Boolean(ClipperLib::ClipType op, const TVRMMultiPolygon2d& a,
                                            const TVRMMultiPolygon2d* b)
{
    static TSharedBooleanMemo memo;
    // The answers of the two ways of placing grazing crossings are kept apart.
    const int kept = op + (TVRMExactGrazingCrossings::On() ? 16 : 0);
    const uint64_t key = TVRMBooleanMemo::Key(kept, a, b);
    if (std::unique_ptr<TVRMMultiPolygon2d> known = memo.Find(key, kept, a, b))
        return known;
    std::unique_ptr<TVRMMultiPolygon2d> result = Compute(op, a, b);
    memo.Keep(key, kept, a, b, *result);
    return result;
}

thread_local bool tExactGrazing = false;

}  // namespace

TVRMExactGrazingCrossings::TVRMExactGrazingCrossings() : was_(tExactGrazing)
{
    tExactGrazing = true;
}

TVRMExactGrazingCrossings::~TVRMExactGrazingCrossings()
{
    tExactGrazing = was_;
}

bool TVRMExactGrazingCrossings::On()
{
    return tExactGrazing;
}

std::unique_ptr<TVRMMultiPolygon2d> TVRMIntersectFunc2d::IntPolygon(const TVRMMultiPolygon2d& a,
                                                                    const TVRMMultiPolygon2d& b)
{
    if (a.IsEmpty() || b.IsEmpty() || !a.Box().Meets(b.Box(), 0.0))
        return TVRMMultiPolygon2d::Create();
    return Boolean(ClipperLib::ctIntersection, a, &b);
}

std::unique_ptr<TVRMMultiPolygon2d> TVRMIntersectFunc2d::MergePolygon(const TVRMMultiPolygon2d& a,
                                                                      const TVRMMultiPolygon2d& b)
{
    return Boolean(ClipperLib::ctUnion, a, &b);
}

std::unique_ptr<TVRMMultiPolygon2d> TVRMIntersectFunc2d::MergePolygon(const TVRMMultiPolygon2d& a)
{
    return Boolean(ClipperLib::ctUnion, a, nullptr);
}

std::unique_ptr<TVRMMultiPolygon2d> TVRMIntersectFunc2d::SyncSubPolygon(const TVRMMultiPolygon2d& a,
                                                                        const TVRMMultiPolygon2d& b)
{
    // Every call works on its own engine and tables: nothing is shared between threads.
    if (a.IsEmpty())
        return TVRMMultiPolygon2d::Create();
    return Boolean(ClipperLib::ctDifference, a, &b);
}
