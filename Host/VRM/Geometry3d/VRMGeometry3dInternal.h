// Helpers shared by the 3D geometry units; not part of the library's interface.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

#include "Host/VRM/Geometry2d/VRMPoint2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace vrm3d {

// Points of a rebuilt face closer than this are one node (mm).
inline constexpr double kMergeTol = 1e-7;
// A solid of this many faces or more is a mesh: a steel member or a pipe given as triangles (the
// general boolean keeps such a solid's triangles for its next boolean).
inline constexpr size_t kMeshFaces = 64;

struct TPoint2 {
    double x = 0, y = 0;
};

// Plan frame of a plane: the two coordinate axes left when the dominant axis
// of the normal is dropped, ordered so that counter-clockwise in the frame is
// counter-clockwise about the normal. Coordinates are copied, not rotated.
struct TFrame {
    int a = 0, b = 1, drop = 2;
    explicit TFrame(const TVRMVector3d& normal)  // in line: the plane section makes one per face it crosses
    {
        const double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
        drop = (ax >= ay && ax >= az) ? 0 : (ay >= az ? 1 : 2);
        a = (drop + 1) % 3;
        b = (drop + 2) % 3;
        if (normal[drop] < 0)
            std::swap(a, b);
    }
    TPoint2 To2d(const TVRMPoint3d& p) const { return {p[a], p[b]}; }
};

// A face's frame (TFrame), its two axes also as members of a point: a point taken into the
// frame (TFrame::To2d, the same coordinates) without the branches of reading a coordinate by
// its number.
struct TFrameAxes {
    using TAxis = double TVRMPoint3d::*;
    int a = 0, b = 1, drop = 2;
    TAxis ma = &TVRMPoint3d::x, mb = &TVRMPoint3d::y;
    explicit TFrameAxes(const TFrame& frame) : a(frame.a), b(frame.b), drop(frame.drop), ma(Axis(a)), mb(Axis(b)) {}
    explicit TFrameAxes(const TVRMVector3d& normal) : TFrameAxes(TFrame(normal)) {}
    // The coordinate of a point numbered k (0 x, 1 y, 2 z), as a member.
    static TAxis Axis(int k) { return k == 0 ? &TVRMPoint3d::x : k == 1 ? &TVRMPoint3d::y : &TVRMPoint3d::z; }
    TPoint2 To2d(const TVRMPoint3d& p) const { return {p.*ma, p.*mb}; }
};

// Where a plane crosses the edge p-q, p and q at distances dp and dq from it: computed from the
// ordered end points so that the face on the other side of the edge finds the same point. Kept
// in line: the clean section asks for two on every face it crosses.
[[gnu::always_inline]] inline TVRMPoint3d PlaneCrossing(const TVRMPoint3d& p, const TVRMPoint3d& q, double dp,
                                                        double dq)
{
    const bool pFirst = std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z);
    const TVRMPoint3d& a = pFirst ? p : q;
    const TVRMPoint3d& b = pFirst ? q : p;
    const double da = pFirst ? dp : dq, db = pFirst ? dq : dp;
    return a + (b - a) * (da / (da - db));
}

// Twice the signed area of the triangle o p q; in line (the plane section asks for it on every
// face it crosses).
inline double Cross2(const TPoint2& o, const TPoint2& p, const TPoint2& q)
{
    return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
}
double SignedArea2(const std::vector<TPoint2>& ring);
// 0 inside, 1 on the boundary (within tol), 2 outside of one ring (either orientation).
int PointInRing2(const TPoint2& p, const std::vector<TPoint2>& ring, double tol);
// 0 inside, 1 on the boundary, 2 outside of a face given as loops (outer + holes).
int PointInLoops2(const TPoint2& p, const std::vector<std::vector<TPoint2>>& loops, double tol);
std::vector<TPoint2> ToFrame(const TFrame& frame, const TVRMLoop3d& loop);
// SignedArea2 of the ring of n points point(0) ... point(n - 1), in 2D, the terms summed from point(0)
// round; in line, as Cross2.
template <class Point>
double SignedArea2Of(size_t n, const Point& point)
{
    if (n < 3)
        return 0;
    const TPoint2 o = point(0);
    TPoint2 p = o;
    double s = 0;
    for (size_t i = 0; i < n; ++i) {
        const TPoint2 q = i + 1 < n ? point(i + 1) : o;
        s += (p.x - o.x) * (q.y - o.y) - (q.x - o.x) * (p.y - o.y);
        p = q;
    }
    return s / 2;
}
// SignedArea2 of a loop taken into a frame (TFrame, or any other with To2d) as it is read (no
// copy); in line, as Cross2.
template <class Frame>
double SignedArea2(const Frame& frame, const TVRMLoop3d& ring)
{
    return SignedArea2Of(ring.size(), [&](size_t i) { return frame.To2d(ring[i]); });
}
// PointInLoops2 of loops taken into the frame as they are read (no copies).
int PointInLoops2(const TPoint2& p, const TFrame& frame, const std::vector<TVRMLoop3d>& loops, double tol);
// TVRMFace3d::VertexPosition: -1 not on the face, 0 inside it, 1 on its boundary.
int FacePosition(const TVRMFace3d& face, const TVRMPoint3d& p, double tol);

// The side faces of a vertical prism that a new prism may take over instead of building
// them again (a deduction leaves most of a notched slab's sides as they were): a face of
// `solid` whose one loop is exactly the quad to be built. A prism's side face is the face
// its quad gives (TVRMFace3d::FromLoop), so the donor's face is the face that would be built.
// The new prism leaves such a face empty (its tag and circle only): the caller moves the
// donor's face in (TakeFaces) once it no longer needs the donor.
class TFaceDonor {
public:
    explicit TFaceDonor(const TVRMPolyhedron3d& solid) : solid_(solid) {}
    const TVRMPolyhedron3d& Solid() const { return solid_; }
    // The face of the solid on the quad (p, q, q + up, p + up) not taken yet, or -1. Only for
    // edges of at least kMinLength: a face's probe (RestoreOrigins) then lies well inside
    // that face alone. With `piece`, where no face is found among those looked at by the
    // plan point p, the first one the quad lies on as a piece of it (an upright quad over p-q
    // from p's level or below to the quad's top and 2e-3 above p or more: the probe lies well
    // inside it), or -1.
    int Find(const TVRMPoint3d& p, const TVRMPoint3d& q, const TVRMVector3d& up, int* piece = nullptr);
    // Per face of the prism built: the solid's face it stands for, -2 - i for a piece of the
    // solid's face i, or -1 (built anew).
    std::vector<int> taken;
    static constexpr double kMinLength = 1e-2;

private:
    const TVRMPolyhedron3d& solid_;
    int next_ = 0;             // the face after the last one found: the next edge's usual donor
    std::vector<int> table_;   // faces by their plane's base point in plan (open addressing)
    std::vector<char> given_;  // per face: taken already
    size_t Slot(double x, double y) const;
};

// Moves the donor's faces into the places `taken` gives (as reordered with the faces), whole
// (with their tags, circles and measures). The donor's solid loses them.
void TakeFaces(TVRMPolyhedron3d& result, const std::vector<int>& taken, TVRMPolyhedron3d& donor);

// Facets' circles lifted to the level of their facets' feet: the facets of one circle at one
// level, met one after another, share one lifted circle (the same bits), as they shared the one
// they were lifted from.
class TArcLift {
public:
    const TVRMFaceArcRef& To(const TVRMFaceArcRef& arc, double z);

private:
    const TVRMFaceArc* from_ = nullptr;
    TVRMFaceArcRef lifted_;
};

// Extrusion of rings by v (see TVRMPolyhedron3d::CreateExtrusion); arcs, when
// given, holds per ring the circle of each edge (side facets keep it). With a
// donor (an upward extrusion), side faces it holds are left to it.
std::unique_ptr<TVRMPolyhedron3d> ExtrudeRings(const std::vector<TVRMLoop3d>& rings,
                                               const std::vector<std::vector<TVRMFaceArcRef>>* arcs,
                                               const TVRMVector3d& ringNormal, const TVRMVector3d& v,
                                               bool capsBaseFirst, struct TPlanarMeasure* measure = nullptr,
                                               TFaceDonor* donor = nullptr);
// A cap of ExtrudeRings: the rings moved by `shift`, facing the unit ring normal m or away
// from it (the rings reversed). `loops`: storage to fill (a discarded face's), or none.
TVRMFace3d ExtrusionCap(const std::vector<TVRMLoop3d>& rings, const TVRMVector3d& m, const TVRMVector3d& shift,
                        bool facesRingNormal, std::vector<TVRMLoop3d> loops = {});
// The loops (with their storage) of faces given up (a solid replaced or destroyed), for the
// faces the booleans build next: a deduction's result takes the place of a solid that had
// about as many faces. Per thread, a few at most: side quads' storage and larger (caps).
class TSpareLoops {
public:
    // This thread's store.
    static TSpareLoops& Local();
    // Storage of the kind (a quad's loops, or a cap's), or none.
    std::vector<TVRMLoop3d> Take(bool cap)
    {
        std::vector<std::vector<TVRMLoop3d>>& spare = cap ? caps_ : quads_;
        if (spare.empty())
            return {};
        std::vector<TVRMLoop3d> loops = std::move(spare.back());
        spare.pop_back();
        return loops;
    }

    // Storage for a face of `rings` loops, empty, the first of `points` points (of the kind
    // that size takes), or new.
    std::vector<TVRMLoop3d> TakeFor(size_t rings, size_t points)
    {
        std::vector<TVRMLoop3d> loops = Take(points > kQuadSize);
        for (auto& l : loops)
            l.clear();
        loops.resize(rings);
        return loops;
    }

    // The face TVRMFace3d::FromLoop gives for the quad (a, b, c, d), added to `faces`.
    void AddQuad(std::vector<TVRMFace3d>& faces, const TVRMPoint3d& a, const TVRMPoint3d& b, const TVRMPoint3d& c,
                 const TVRMPoint3d& d);

private:
    friend void GiveUpFaces(std::vector<TVRMFace3d>& faces) noexcept;
    static constexpr size_t kQuads = 256, kCaps = 4, kQuadSize = 8;  // a loop up to kQuadSize is a quad's
    std::vector<std::vector<TVRMLoop3d>> quads_, caps_;
    TSpareLoops();
    ~TSpareLoops();
};
// A copy of a face (tag, circle and measures too) whose loops take the storage of faces given up
// before, when there is some.
TVRMFace3d CopyFace(const TVRMFace3d& face);
// The plane TVRMFace3d::FromLoop fits to a loop (Newell normal, through its first corner).
TVRMPlane3d LoopPlane(const TVRMLoop3d& outer);
// TVRMPolyhedron3d::CreatePrism, taking side faces from a donor when given.
std::unique_ptr<TVRMPolyhedron3d> PrismOver(const TVRMMultiPolygon2d& plan, double bottom, double height,
                                            TFaceDonor* donor);

// Volume and area of a solid's planar faces alone (without what curved facets add), and
// the solid's box (GetBox), measured in one pass.
struct TPlanarMeasure {
    double volume = 0, area = 0;
    TVRMBox3d box;
};
TPlanarMeasure PlanarMeasure(const TVRMPolyhedron3d& solid);
// The measure of the prism that level rings (counter-clockwise outer rings, clockwise holes)
// give extruded upward by v: the plan area times the height, both caps and the sides, the box
// of the rings and their copies moved by v.
TPlanarMeasure PrismMeasure(const std::vector<TVRMLoop3d>& rings, const TVRMVector3d& v);
// PrismMeasure taken edge by edge, for a caller that walks the rings itself: Add every ring
// edge p-q (rings in order, each in vertex order, from rings[0][0]) with its plan length,
// then Measure.
class TPrismMeasurer {
public:
    explicit TPrismMeasurer(const TVRMPoint3d& origin) : origin_(origin), lo_(origin), hi_(origin) {}
    void Add(const TVRMPoint3d& p, const TVRMPoint3d& q, double length)
    {
        twice_ += (p.x - origin_.x) * (q.y - origin_.y) - (p.y - origin_.y) * (q.x - origin_.x);
        perimeter_ += length;
        lo_.x = std::min(lo_.x, p.x), lo_.y = std::min(lo_.y, p.y), lo_.z = std::min(lo_.z, p.z);
        hi_.x = std::max(hi_.x, p.x), hi_.y = std::max(hi_.y, p.y), hi_.z = std::max(hi_.z, p.z);
    }
    TPlanarMeasure Measure(const TVRMVector3d& v) const
    {
        TPlanarMeasure m;
        m.volume = twice_ / 2 * v.z;
        m.area = std::fabs(twice_) + perimeter_ * v.z;
        // The shifted rings' box is the rings' box shifted: rounding a sum keeps the order of
        // its terms, so the extreme corners stay the extreme ones.
        const TVRMPoint3d toLo = lo_ + v, toHi = hi_ + v;
        m.box = TVRMBox3d({std::min(lo_.x, toLo.x), std::min(lo_.y, toLo.y), std::min(lo_.z, toLo.z)},
                          {std::max(hi_.x, toHi.x), std::max(hi_.y, toHi.y), std::max(hi_.z, toHi.z)});
        return m;
    }

private:
    TVRMPoint3d origin_, lo_, hi_;
    double twice_ = 0, perimeter_ = 0;
};

// What a constructor or a boolean knows of a solid's faces: their measure, and for a vertical
// prism (every face upright or level, one plan between two levels) that plan as its bottom
// faces give it (AsStack's plan) and the levels of its bottom and top faces.
// The faces by the x of their normals (sorted pairs of that x and the face's index) are worked
// out once, when a boolean first looks for faces by their normal (a neighbour met again and
// again: a column under several slabs and beams).
struct TSlopedSolid;     // the booleans' description of a sloped solid (VRMPolyBooleanOperator.cpp)
struct TBetweenSolid;    // a solid between a top and a bottom plane (VRMPolyBooleanOperator.cpp)
struct TExtrudedMember;  // a member given as an extruded section (VRMMemberCut3d.cpp)
struct TUprightPrism;    // a prism standing between two levels, as level planes cut it (VRMPolyhedronCut3d.cpp)
// The reach of each face plane of a closed solid: the farthest any vertex of the solid lies in
// front of it (a rounding error for a convex solid): a point behind every plane lies in the
// solid when its faces lie in their planes, one in front of a plane by more than that reach
// lies outside it. A plane's reach is worked out when first asked for (a point inside a round
// column asks for none), from the corners kept here (VRMPolyhedron3d.cpp). The planes are read
// from the faces of the solid that asks: every solid sharing the cache has the same faces (a
// change of the faces drops the cache), so no copy of them is kept.
struct TPlaneReach {
    double warp = 0;  // the farthest a corner of a face lies off that face's own plane
    // Each plane's reach as the bits of the number, a NaN's while not known.
    std::unique_ptr<std::atomic<uint64_t>[]> farthest;
    // The corners: those the solid's cache keeps where all are finite, else those listed here.
    const std::vector<TVRMPoint3d>* kept = nullptr;
    std::vector<TVRMPoint3d> listed;
    // The first corner of each x and y, for the upright planes' reach where no difference of
    // coordinates can overflow (upright).
    std::vector<double> planX, planY;
    bool upright = false;
};

// A part of what is known of a solid worked out when first asked for, by whichever thread asks
// first, or set by the boolean that built the solid (before the cache is shared). Not a once
// flag: completing one wakes waiters by a system call, which a result's cache, set once and
// then read, need not pay.
template <class T>
class TLazyPart {
public:
    using TMake = std::shared_ptr<const T> (*)(const TVRMPolyhedron3d&);
    const T* Get(const TVRMPolyhedron3d& solid, TMake make) const
    {
        if (!known_.load(std::memory_order_acquire)) {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!known_.load(std::memory_order_relaxed)) {
                value_ = make(solid);
                known_.store(true, std::memory_order_release);
            }
        }
        return value_.get();
    }
    void Set(std::shared_ptr<const T> value)
    {
        value_ = std::move(value);
        known_.store(true, std::memory_order_release);
    }

private:
    mutable std::atomic<bool> known_{false};
    mutable std::mutex mutex_;
    mutable std::shared_ptr<const T> value_;
};

// The closed triangle mesh on exact numbers that the general boolean built a solid from, before
// its corners were rounded to doubles (defined with the engine).
struct TExactSurface;

// Cuts on plans, one after the other, whose results the engine may not take as they stand (a cut
// between a member's planes that does not close, a difference of stacked prisms, and the engine's
// mended result of a solid so made): the solid the first was cut from, and what each took from
// it, in order.
struct TPlanCut {
    std::shared_ptr<const TVRMPolyhedron3d> from;
    std::vector<std::shared_ptr<const TVRMPolyhedron3d>> less;
};

struct TSolidCache {
    // With `measured` false, the measure of the faces is worked out when first asked for
    // (Measure) and kept here.
    mutable TPlanarMeasure measure;
    bool measured = true;  // false: the measure is not known yet
    // The surface the general boolean built the solid as (nil for any other solid), and what
    // names it: the operation and the two operands it came from, themselves so named. The next
    // boolean of the solid works on that surface, not on its rounded faces, as long as the faces
    // bound the same space (merged or put in another order they still do).
    std::shared_ptr<const TExactSurface> exact;
    uint64_t lineage = 0;
    // The cuts on plans that made the solid, where the engine may not take their results (caps
    // from the plan engine's grid that do not meet their sides, cut exactly; a plan whose ring
    // touches itself): a later boolean the engine refuses on the solid is made on the engine's own
    // result of those cuts. Nil for any other.
    std::shared_ptr<const TPlanCut> planCut;
    std::shared_ptr<const TVRMMultiPolygon2d> plan;  // nil: not known to be a prism
    double planArea = -1;                            // plan->Area(); negative: not worked out
    TVRMBox2d planBox;                               // VertexBox(*plan), when planBoxed
    bool planBoxed = false;
    double z0 = 0, z1 = 0;
    // Per vertex of the plan (its rings in order): the face standing on the plan edge from it,
    // or -1 (an edge without length); empty when not known.
    std::vector<int> sides;
    const std::vector<std::pair<double, int>>& ByNormalX(const TVRMPolyhedron3d& solid) const;
    // The sloped description of the solid: as the boolean that built it gave it (SetSloped,
    // before the cache is shared), else worked out by `make` when first asked for; nil when
    // the solid is not such a solid.
    using TMakeSloped = TLazyPart<TSlopedSolid>::TMake;
    const TSlopedSolid* Sloped(const TVRMPolyhedron3d& solid, TMakeSloped make) const
    {
        return sloped_.Get(solid, make);
    }
    void SetSloped(std::shared_ptr<const TSlopedSolid> sloped) { sloped_.Set(std::move(sloped)); }
    // The solid as one between a top and a bottom plane (a slab, a beam, a column), and a slab
    // laid on its plane (its sides along the plane's normal) sheared so that they stand upright,
    // as its deduction from a member needs them (worked out once: a slab is deducted from every
    // member around it); nil for another solid.
    const TBetweenSolid* Between(const TVRMPolyhedron3d& solid, TLazyPart<TBetweenSolid>::TMake make) const
    {
        return between_.Get(solid, make);
    }
    // The solid as a member given as an extruded section (a steel member converted to triangles),
    // worked out once; nil for another solid.
    const TExtrudedMember* Member(const TVRMPolyhedron3d& solid, TLazyPart<TExtrudedMember>::TMake make) const
    {
        return member_.Get(solid, make);
    }
    // The solid's face planes with their reach (TPlaneReach), worked out once when first asked
    // for: a round column is tested against every solid around it.
    const TPlaneReach* Reach(const TVRMPolyhedron3d& solid, TLazyPart<TPlaneReach>::TMake make) const
    {
        return reach_.Get(solid, make);
    }
    // Whether SectionCaps found the section of the solid by a plane square to an axis (a level
    // plane, an upright one along x or y) not clean, by the plane's normal, its base point's
    // coordinate along that axis and the tolerance, bit for bit (the distances of the solid's
    // corners from such a plane depend on nothing else). False when it was clean or is not kept.
    // A round column is cut at the level of each beam's bottom framing into it and of the slab on
    // it, and along the sides of beams in line, beam after beam. The ring of a clean section is
    // not kept: the faces in its plane read what it takes (SectionTaken), and the ring is worked
    // out again only for kinds not asked before (on 10,000 elements a round column's rings took
    // some 12 MB, and 256 of 11,500 were read again).
    bool UncleanSection(const TVRMVector3d& normal, double base, double tol) const;
    // The solid as a prism standing between two levels (TUprightPrism), worked out when first cut
    // by a plane square to an axis; nil for another solid.
    const TUprightPrism* Upright(const TVRMPolyhedron3d& solid, TLazyPart<TUprightPrism>::TMake make) const
    {
        return upright_.Get(solid, make);
    }
    // Keeps the section's verdict, unless that plane's is kept already.
    void KeepSquareSection(const TVRMVector3d& normal, double base, double tol, bool clean) const;
    // What a shell face lying in such a plane loses to the solid where the kept section is clean:
    // its caps as the face's frame sees them merged as superposition kinds 0-3 take them, as the
    // shell's subtraction made it from that section the first time. Nil when not kept. A round
    // column's section at a slab's level is taken from every face of the slab's formwork and of
    // the floors around it, and at a beam's side from that side's faces.
    std::shared_ptr<const TVRMMultiPolygon2d> SectionTaken(const TVRMVector3d& normal, double base, double tol,
                                                           int kinds) const;
    // Keeps it with the section (nothing when the section is not kept, or not clean).
    void KeepSectionTaken(const TVRMVector3d& normal, double base, double tol, int kinds,
                          std::shared_ptr<const TVRMMultiPolygon2d> taken) const;
    // The points of the solid's loops, each once (the same point to the bit), in the order the
    // loops first meet them, worked out when first asked for: a round column's corners are
    // tested in every solid around it. A thread that finds them set by another meanwhile drops
    // its own (the same points): a pointer is all a cache that never asks holds.
    const std::vector<TVRMPoint3d>& Corners(const TVRMPolyhedron3d& solid) const;
    // The measure of the faces: as given, else worked out once (a solid that many shells and
    // booleans meet is asked again and again).
    TPlanarMeasure Measure(const TVRMPolyhedron3d& solid) const;
    // The solid's GetVolume, worked out when first asked for (with the measure, when that is
    // not known either: one pass over the faces). A thread that finds either set by another
    // meanwhile keeps its own (the same numbers).
    double Volume(const TVRMPolyhedron3d& solid) const;
    // Whether the solid is small and convex as `test` tells (the shell subtraction's test), worked
    // out when first asked for: a slab or a beam is taken from every shell face around it. A
    // thread that finds it set by another meanwhile keeps its own (the same answer).
    bool SmallConvex(const TVRMPolyhedron3d& solid, bool (*test)(const TVRMPolyhedron3d&)) const
    {
        int8_t known = smallConvex_.load(std::memory_order_relaxed);
        if (known < 0) {
            known = test(solid) ? 1 : 0;
            smallConvex_.store(known, std::memory_order_relaxed);
        }
        return known == 1;
    }
    TSolidCache() = default;
    TSolidCache(const TSolidCache&) = delete;
    TSolidCache& operator=(const TSolidCache&) = delete;
    ~TSolidCache() { delete corners_.load(std::memory_order_acquire); }

private:
    mutable std::once_flag byNormalOnce_;
    mutable std::vector<std::pair<double, int>> byNormalX_;
    TLazyPart<TSlopedSolid> sloped_;
    TLazyPart<TBetweenSolid> between_;
    TLazyPart<TExtrudedMember> member_;
    TLazyPart<TPlaneReach> reach_;
    TLazyPart<TUprightPrism> upright_;
    struct TSquareSection {
        TVRMVector3d normal;
        double base, tol;
        bool clean;
        std::shared_ptr<const TVRMMultiPolygon2d> taken[4];  // by superposition kinds
    };
    // The kept section by that plane, or nil; under sectionsMutex_.
    TSquareSection* FindSection(const TVRMVector3d& normal, double base, double tol) const;
    mutable std::mutex sectionsMutex_;
    mutable std::vector<TSquareSection> sections_;
    mutable std::atomic<const std::vector<TVRMPoint3d>*> corners_{nullptr};
    // Measure: 0 not kept, 1 being written, 2 kept (an unmeasured cache's measure).
    mutable std::atomic<uint8_t> measureKept_{0};
    mutable std::atomic<int8_t> smallConvex_{-1};  // SmallConvex: -1 not known, 0 no, 1 yes
    // The bits of the volume, or kNoVolume: a signalling NaN, which no sum gives.
    static constexpr uint64_t kNoVolume = 0x7FF0DEAD0000BEEFULL;
    mutable std::atomic<uint64_t> volume_{kNoVolume};
    void KeepVolume(double volume) const;
};
// The cache of a solid that keeps its sections by a plane square to an axis (TSolidCache::
// SquareSection), and the plane's base coordinate along that axis (all such a section depends on
// besides the plane's normal); nil for another plane, or a solid of few faces.
const TSolidCache* SquareSectionCache(const TVRMPolyhedron3d& solid, const TVRMPlane3d& plane, double& base);
// The box of a plan's vertices (arc edges by their ends).
TVRMBox2d VertexBox(const TVRMMultiPolygon2d& plan);
// Whether a ring of the plan has an arc edge (a deduction between planes or a sloped earth
// solid takes none).
bool HasArcEdge(const TVRMMultiPolygon2d& plan);
// Whether some value v of `values` lies off the nearest of `set` at or above it, or off the
// nearest below it, by more than kMergeTol and at most CVRMEpsilon. The shorter list is sorted:
// `set` to look each value up, or `values`, each then given its nearest on either side in one
// pass over the set among those that lie within the tolerance of it (one farther off neither
// counts nor hides a nearer one): the same answer both ways. `finite`: every value is finite
// (else the set is sorted).
bool NearlyOff(std::vector<double>& set, std::vector<double>& values, bool finite);
// The cached measure, else the measure of the faces.
TPlanarMeasure MeasureOf(const TVRMPolyhedron3d& solid);
// Caches a vertical prism just built (ExtrudeRings, upward) on level rings, its measure and
// its top level: the rings as its plan, and with `sidesInOrder` (its side faces as ExtrudeRings
// gave them, one per edge with length) the side face of each plan edge; with `boxed` the plan's
// box too (a solid built by a constructor, met by many booleans). Nothing for the empty solid.
void CachePrism(TVRMPolyhedron3d& solid, const TPlanarMeasure& measure, const std::vector<TVRMLoop3d>& rings, double z1,
                bool sidesInOrder = false, bool boxed = false);

// A solid without volume: its mean thickness (3 volume / surface) is below the
// length tolerance or not a number (no faces, non-finite coordinates, a flat
// or folded surface). Constructors give the empty solid instead; the booleans
// take such an operand as empty.
bool IsFlat(const TVRMPolyhedron3d& solid);
bool IsFlat(const TPlanarMeasure& measure);
std::unique_ptr<TVRMPolyhedron3d> EmptyIfFlat(std::unique_ptr<TVRMPolyhedron3d> solid);

// Orders the faces of a boolean result by the face of `a` they lie on (its
// tag kept), then by the face of `b` (tag -1; reversed for a difference).
// `known`, when given, holds per face of the result the face i of `a` it stands
// for (TFaceDonor::taken: that face is empty yet and is left as it is, for
// TakeFaces to move a's face in), or -2 - i for a piece of a's face i (its
// origin without a search), or -1; it is reordered with the faces. `indexes`, when given,
// holds indexes of the result's faces (-1 for none): each turns to where its face now stands.
void RestoreOrigins(TVRMPolyhedron3d& result, const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, int kind,
                    std::vector<int>* known = nullptr, std::vector<int>* indexes = nullptr);

// Directed edge of a planar region, the region on its left.
struct TEdge3 {
    TVRMPoint3d from, to;
};

// Builds faces from directed boundary edges lying in `plane` (region on the
// left seen from the normal side): shared opposite edges cancel, edges are
// chained into loops (sharpest left turn at junctions), counter-clockwise
// loops become outer loops and clockwise loops holes of the smallest outer
// loop containing them. Returns false when an edge chain does not close. A loop of
// too little area to be a face is left out; with `slivers`, it is added there.
bool BuildFacesFromEdges(const std::vector<TEdge3>& edges, const TVRMPlane3d& plane, int tag,
                         std::vector<TVRMFace3d>& faces, bool splitAtVertices = false,
                         std::vector<TVRMLoop3d>* slivers = nullptr);

enum class TClip { Done, Coplanar, Failed };

// Clips `face` to the closed side of `plane` that `away` points away from
// (away = +normal keeps the part against the normal). Pieces go to `pieces`;
// their edges lying in the plane are added to `onPlane`. Coplanar: the face
// lies in the plane (nothing added).
TClip ClipFace(const TVRMFace3d& face, const TVRMPlane3d& plane, const TVRMVector3d& away, double tol,
               std::vector<TVRMFace3d>& pieces, std::vector<TEdge3>& onPlane);

// Closed solids share a point, within tol.
bool SolidsMeet(const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, double tol);
// Whether a point lies in a closed solid or on it within tol (its VertexPosition is not 2), `box`
// the solid's GetBox. A solid of many faces that keeps a cache (a round column) is told by its
// face planes where they settle it, its faces walked only where they do not.
bool InOrOnSolid(const TVRMPolyhedron3d& solid, const TVRMBox3d& box, const TVRMPoint3d& p, double tol);

// Keeps the circle of `source` on `piece` when the piece spans the facet's
// whole width (a piece cut short across the facet loses it). `shape`, when
// given, is the piece's geometry (the piece itself is still empty).
void InheritArc(const TVRMFace3d& source, TVRMFace3d& piece, const TVRMFace3d* shape = nullptr);

// Pieces of a solid on one side of the plane and its cap there. `away` points away from the
// kept side; the cap faces carry `away` as normal. Without `pieces` only the cap is wanted.
// With `from`, per piece added the index of the solid's face it is cut from. False when the
// section cannot be closed.
bool CutSide(const TVRMPolyhedron3d& solid, const TVRMPlane3d& plane, const TVRMVector3d& away, double tol,
             std::vector<TVRMFace3d>* pieces, std::vector<TVRMFace3d>& caps, std::vector<int>* from = nullptr);

// Both sides of a solid at a plane, as faces in that plane: `below` is the
// region where the solid lies just behind the plane (against the normal; the
// faces carry the plane normal), `above` the region where it lies just in
// front (the faces carry the reversed normal). A face of the solid lying in
// the plane is part of the side its material is on. False when the section
// cannot be closed. With `cleanBack`, a section cut cleanly (no corner of the
// solid near the plane, each face it crosses cut in one stretch: one cap each
// side) is given as the ring of the cap behind the plane alone, the faces left
// as they were: the cap in front is that ring run the other way from its first
// edge's end (b1, b0, b(k-1), ..., b2). The ring is left as it was otherwise.
bool SectionCaps(const TVRMPolyhedron3d& solid, const TVRMPlane3d& plane, double tol, std::vector<TVRMFace3d>& below,
                 std::vector<TVRMFace3d>& above, TVRMLoop3d* cleanBack = nullptr);

// General boolean of two closed solids by corefinement (CGAL). kind 0
// intersection, 1 union, 2 difference (a - b). False when the engine cannot
// handle the input (open or self-intersecting meshes). A pair met again (the
// same faces bit for bit) gets the answer kept from the first time.
bool CorefineBoolean(const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, int kind, TVRMPolyhedron3d& result);
// Whether the engine can take the solid as an operand (its faces make a closed triangle mesh that
// does not fold back on itself); the mesh is kept for that boolean.
bool TakesNextBoolean(const TVRMPolyhedron3d& solid);
// a op b by the general engine where a or b is the result of cuts on plans that the engine could
// not take as they stand (TSolidCache::planCut) and refuses now: on the engine's own result of
// those cuts. A slab cut on plans between a beam's planes, whose caps from the plan engine's grid
// leave slits a hair wide along its sides, mended so that it closes, crosses itself where the
// next beam cuts it. The result then differs from one of the solids as they stand by no more than
// the slits hold. False where neither keeps such cuts, or the engine refuses a cut again.
bool RedoPlanCut(const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, int kind, TVRMPolyhedron3d& result);

// a - b (kind 2) or a * b (kind 0) where b is a member given as an extruded section (two ends in
// parallel planes across one coordinate axis, its sides along it: a steel member converted to
// triangles) and the faces of a near b are plainly a wall's around it: each either crossed by b
// between its ends, the whole section within the face, or lying flush with one of b's sides, b
// within a. False, with nothing done, for any other pair (the general boolean takes it).
bool MemberBoolean(const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, int kind, TVRMPolyhedron3d& result);
// Whether a solid given as an extruded section (a steel member, a tube, a plate with holes) plainly
// crosses itself nowhere, told from its section: rings that are simple, meet each other nowhere
// and bound the section once (holes within it), its ends of triangles all turning the section's
// way and run along the rings, each side two triangles halving it along one diagonal, every edge
// run once each way. False where that is not plain (the full look for crossings then tells). `turn` tells exactly how
// three points turn (1 left, -1 right, 0 in line).
using TTurn = int (*)(const TPoint2& p, const TPoint2& q, const TPoint2& r);
bool MemberCrossesNowhere(const TVRMPolyhedron3d& solid, TTurn turn);
// Hash of three numbers: a cell of a grid, or a corner by its coordinates (0 and -0 alike, as
// they compare equal).
struct TTripleHash {
    // A number's bits (a double's: 0 for both zeros), not hashed through the byte hash.
    static uint64_t Bits(long long v) { return static_cast<uint64_t>(v); }
    static uint64_t Bits(double v) { return v == 0 ? 0 : std::bit_cast<uint64_t>(v); }
    template <class T>
    size_t operator()(const std::tuple<T, T, T>& c) const
    {
        const auto& [x, y, z] = c;
        uint64_t h = Bits(x) ^ (Bits(y) * 0x9e3779b97f4a7c15ull) ^ (Bits(z) * 0xc2b2ae3d27d4eb4full);
        h ^= h >> 29;
        h *= 0xbf58476d1ce4e5b9ull;
        return static_cast<size_t>(h ^ (h >> 32));
    }
};

// The distinct corners of a solid's faces in the order the faces give them (as GetVertices lists
// them; the two zeros are one number), and per corner of every loop, in order, its index among
// them. False when a corner is not finite.
bool IndexCorners(const TVRMPolyhedron3d& solid, std::vector<TVRMPoint3d>& points, std::vector<uint32_t>& corners);
// Keys of edges (two corners' indexes below `corners`, one in each half of the key) put in order:
// counted out by the low half, then, keeping that order, by the high half.
void SortEdgeKeys(std::vector<uint64_t>& keys, size_t corners);

// A hash of every number of a solid's faces (planes, tags, circles, loops), bit for bit.
uint64_t FacesHash(const TVRMPolyhedron3d& solid);
// What names the exact surface the solid carries (TSolidCache::lineage); 0 for none.
uint64_t LineageOf(const TVRMPolyhedron3d& solid);
// The same faces in the same order, every number bit for bit (what FacesHash reads).
bool SameFaces(const TVRMPolyhedron3d& x, const TVRMPolyhedron3d& y);

// The answers of the general boolean for the pairs met last, shared by all threads: a wall's
// volume items (net and gross) take the same beams off the same solid one after the other, and
// the part of the wall a member covers is asked again for each item's expression. A pair is
// found again only when both solids have the same faces bit for bit and carry the same exact
// surface (or none); the answer is the one the engine gave the first time (a failure too).
// Bounded by entries and by faces held.
class TKeptBooleans {
public:
    static TKeptBooleans& Instance();
    struct TKey {
        uint64_t a = 0, b = 0;  // hashes of the two solids' faces
    };
    // True with the kept answer (`ok`, and the result when ok); `key` is what Keep needs.
    bool Find(const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, int kind, TVRMPolyhedron3d& result, bool& ok,
              TKey& key);
    // Keeps the answer (result nil: refused).
    void Keep(const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, int kind, const TKey& key,
              const TVRMPolyhedron3d* result);
    // Forgets every answer (a bench timing the engine run after run).
    void Clear();

private:
    struct TEntry;
    static constexpr size_t kMaxEntries = 64, kMaxFaces = 200000;
    std::mutex mutex_;
    std::list<TEntry> entries_;  // the last used first
    size_t faces_ = 0;
    TKeptBooleans();
    ~TKeptBooleans();
};

// Forgets the triangle meshes kept of solids met by the general boolean, and what the mesh
// reader's check found of them (a bench timing a load and a take-off run after run).
void ForgetKeptMeshes();

}  // namespace vrm3d
