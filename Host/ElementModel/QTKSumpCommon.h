// The host's sump builder.
//
// A sump is drawn as its hole: a point element whose outline is the hole's
// plan, standing from its bottom to its top. "Depth" is the hole's depth below
// the top and "Outside" how far the concrete body reaches beyond the hole on
// every side. The body is the outline grown by "Outside" from the bottom to
// the top, before the hole is cut; a sump without a margin whose hole reaches
// its bottom is only a hole (it has no body). Without a "Depth" the sump has
// no hole and its outline is the body's. A sump drawn any other way is its
// element solid, without a hole.
#pragma once

#include <memory>

class IQTKElementDrawObj;
class IQTKPointShape;
class IPropValues;
class TVRMPolygon2d;
class TVRMPolyhedron3d;
class TVRMPolyhedronShell3d;

class TSumpPolyhedronBuilder {
public:
    explicit TSumpPolyhedronBuilder(const IQTKElementDrawObj* drawObj) : drawObj_(drawObj) {}

    // The body before the hole is cut; nil when the sump is only a hole (or
    // has no element). The flag is kept for the callers and has no effect.
    std::unique_ptr<TVRMPolyhedron3d> BuildSumpPoly3d(bool full = false) const;
    // The hole, its coplanar faces merged (a prism: sides, top n-2, bottom
    // n-1); nil when the sump has none.
    std::unique_ptr<TVRMPolyhedron3d> BuildSumpHolePoly3d() const;
    // The hole's side faces; nil when the sump has none.
    std::unique_ptr<TVRMPolyhedronShell3d> GetSumpHoleShell3d() const;
    // The outer ring of the body's lowest downward face in plan, counter-
    // clockwise; nil without an element, a body or such a face.
    std::unique_ptr<TVRMPolygon2d> GetBottomPoly() const;

    // The sump as cast (what its element solid is): the body less the hole,
    // the hole alone without a body. Nil for a sump not drawn as a point.
    static std::unique_ptr<TVRMPolyhedron3d> BuildCastSolid(const IQTKPointShape& shape, const IPropValues* values);

private:
    const IQTKElementDrawObj* drawObj_;
};
