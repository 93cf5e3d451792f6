// Results of the general boolean kept for the same pair of solids met again.
#include <bit>
#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"
#include "Host/VRM/VRMHashMix.h"

namespace vrm3d {

namespace {

// Remembers the outcomes of booleans, refusals included, in a list with the latest used entry in
// front. Find hashes both operands, looks for an entry whose hashes, kind, faces and lineages all
// agree, and hands back a copy of its result. On a miss the caller can pass the key that Find
// filled on to Keep, which stores copies of the solids and drops entries from the back while a
// limit is exceeded. The list and its running face total are shared between threads under one
// mutex.
uint64_t Bits(double v)
{
    // Comparing bits keeps 0.0 and -0.0 apart and lets a NaN match the same NaN, unlike == on
    // doubles.
    return std::bit_cast<uint64_t>(v);
}

// Every number of a face that a boolean reads, in one order: plane, tag, circle, measures added
// by curved facets, loops.
template <class TVisit>
void VisitFace(const TVRMFace3d& f, TVisit&& visit)
{
    const TVRMPlane3d& plane = f.GetPlane();
    for (double v : {plane.GetBasePoint().x, plane.GetBasePoint().y, plane.GetBasePoint().z, plane.GetNormal().x,
                     plane.GetNormal().y, plane.GetNormal().z, plane.GetErrorCoefficient()})
        visit(Bits(v));
    visit(static_cast<uint64_t>(static_cast<uint32_t>(f.GetTag())));
    if (const auto& arc = f.GetArc()) {
        // The 1 or 0 in front tells a face with a circle from one without, whatever numbers
        // follow.
        visit(1);
        for (double v : {arc->centre.x, arc->centre.y, arc->centre.z, arc->axis.x, arc->axis.y, arc->axis.z,
                         arc->radius, arc->sweep, arc->chord})
            visit(Bits(v));
    } else {
        visit(0);
    }
    visit(Bits(f.GetArcArea()));
    visit(Bits(f.GetArcVolume()));
    visit(f.GetLoops().size());
    for (const auto& loop : f.GetLoops()) {
        // Sizes mark where loops end, so two loops of 3 points differ from one loop of 6.
        visit(loop.size());
        for (const auto& p : loop) {
            visit(Bits(p.x));
            visit(Bits(p.y));
            visit(Bits(p.z));
        }
    }
}

}  // namespace

uint64_t LineageOf(const TVRMPolyhedron3d& solid)
{
    const TSolidCache* cache = CacheOf(solid).get();
    // 0 stands for both no cache and a cache that is not exact.
    return cache && cache->exact ? cache->lineage : 0;
}

uint64_t FacesHash(const TVRMPolyhedron3d& solid)
{
    TVRMHashMix h(solid.GetFaces().size());
    for (const auto& f : solid.GetFaces())
        VisitFace(f, [&h](uint64_t v) { h.Add(v); });
    return h.Value();
}

// Compares position by position, so the same faces in another order count as different.
bool SameFaces(const TVRMPolyhedron3d& x, const TVRMPolyhedron3d& y)
{
    if (x.GetFaces().size() != y.GetFaces().size())
        return false;
    // Per face x's numbers, then y's compared with them as they come.
    thread_local std::vector<uint64_t> fx;
    for (size_t i = 0; i < x.GetFaces().size(); ++i) {
        fx.clear();
        VisitFace(x.GetFaces()[i], [](uint64_t v) { fx.push_back(v); });
        size_t k = 0;
        bool same = true;
        VisitFace(y.GetFaces()[i], [&k, &same](uint64_t v) {
            // k runs on past a mismatch or the end of fx, so that the count check below also
            // catches y having more or fewer numbers.
            same = same && k < fx.size() && fx[k] == v;
            ++k;
        });
        if (!same || k != fx.size())
            return false;
    }
    return true;
}

namespace {

size_t FaceCount(const TVRMPolyhedron3d* solid)
{
    return solid ? solid->GetFaces().size() : 0;
}

}  // namespace

struct TKeptBooleans::TEntry {
    uint64_t hashA = 0, hashB = 0;
    int kind = 0;
    std::shared_ptr<const TVRMPolyhedron3d> a, b, result;  // result nil: the engine refused the pair
    size_t faces = 0;
};

TKeptBooleans& TKeptBooleans::Instance()
{
    static TKeptBooleans kept;
    return kept;
}

TKeptBooleans::TKeptBooleans() = default;
TKeptBooleans::~TKeptBooleans() = default;

bool TKeptBooleans::Find(const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, int kind, TVRMPolyhedron3d& result,
                         bool& ok, TKey& key)
{
    key = {FacesHash(a), FacesHash(b)};
    // Shared ownership keeps the result alive after the lock is released, even if another thread
    // drops its entry, so the copy is made outside the mutex.
    std::shared_ptr<const TVRMPolyhedron3d> found;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            // The cheap hash and kind tests come first; the full face comparison then rules out
            // hash collisions.
            if (it->hashA != key.a || it->hashB != key.b || it->kind != kind || !SameFaces(*it->a, a) ||
                !SameFaces(*it->b, b) || LineageOf(*it->a) != LineageOf(a) || LineageOf(*it->b) != LineageOf(b))
                continue;
            // Splicing relinks the node without copying it, so `it` stays valid below.
            entries_.splice(entries_.begin(), entries_, it);
            ok = it->result != nullptr;
            found = it->result;
            // A remembered refusal is a hit too: true is returned with ok false, and result is
            // left untouched.
            if (!ok)
                return true;
            break;
        }
    }
    if (!found)
        return false;
    result = *found;
    return true;
}

void TKeptBooleans::Keep(const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, int kind, const TKey& key,
                         const TVRMPolyhedron3d* result)
{
    TEntry entry;
    entry.hashA = key.a;
    entry.hashB = key.b;
    entry.kind = kind;
    entry.faces = a.GetFaces().size() + b.GetFaces().size() + FaceCount(result);
    if (entry.faces > kMaxFaces / 4)
        return;  // a pair that would push most others out
    entry.a = std::make_shared<const TVRMPolyhedron3d>(a);
    entry.b = std::make_shared<const TVRMPolyhedron3d>(b);
    if (result)
        entry.result = std::make_shared<const TVRMPolyhedron3d>(*result);
    // Declared before the lock, hence destroyed after it: the dropped solids are freed with the
    // mutex already released.
    std::list<TEntry> dropped;
    const std::lock_guard<std::mutex> lock(mutex_);
    faces_ += entry.faces;
    entries_.push_front(std::move(entry));
    while (entries_.size() > kMaxEntries || faces_ > kMaxFaces) {
        faces_ -= entries_.back().faces;
        dropped.splice(dropped.begin(), entries_, std::prev(entries_.end()));
    }
}

void TKeptBooleans::Clear()
{
    std::list<TEntry> dropped;
    const std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(entries_);
    faces_ = 0;
}

}  // namespace vrm3d
