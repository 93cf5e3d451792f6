// Splitting lines against polygon sets (shared by the position, intersection and cut functions;
// not part of the public interface).
#pragma once

#include <vector>

#include "Host/VRM/Geometry2d/VRMFunc2d.h"

// A piece of a line between two consecutive boundary crossings, with the position of its middle
// against the set (0 inside, 1 on the boundary, 2 outside).
struct TVRMSplitPiece {
    TVRMCustomLine2d line;
    int position = 2;
};

// An edge of a ring with its arc data (GetArcData), box (LineBox) and middle point (MiddlePoint;
// worked out when hasMiddle).
struct TVRMRingEdge {
    TVRMCustomLine2d edge;
    TVRMArcData d;
    TVRMBox2d box;
    TVRMPoint2d middle;
    bool hasMiddle = false;
};

// The edges of a set's rings with arcs, a ring's worked out when first asked for, so that the
// tests of several points and lines against one set share them (an arc's data takes a square
// root and two arc tangents, its box and middle sines and cosines).
class TVRMArcRingEdges {
public:
    explicit TVRMArcRingEdges(const TVRMMultiPolygon2d& set) : set_(set) {}
    // The edges of ring i (one with arcs) and, in box, its box (the union of the edges' boxes, as
    // TVRMPolygon2d::Box makes it).
    const std::vector<TVRMRingEdge>& Of(size_t i, TVRMBox2d& box);

private:
    struct TRing {
        bool done = false;
        TVRMBox2d box;
        std::vector<TVRMRingEdge> edges;
    };
    const TVRMMultiPolygon2d& set_;
    std::vector<TRing> rings_;
};

// TVRMPositionFunc2d::PointPosition and TVRMIntersectFunc2d::Intersect of a set, sharing the
// edges of its rings with arcs.
int PointPositionIn(const TVRMPoint2d& p, const TVRMMultiPolygon2d& set, TVRMArcRingEdges& arcEdges, double tol);
int IntersectLineSet(const TVRMCustomLine2d& line, const TVRMMultiPolygon2d& set, TVRMArcRingEdges& arcEdges,
                     std::vector<TVRMPoint2d>& points, double tol);

// A line cut at the feet of points (pieces not longer than tol are left out); the ends stay exact.
std::vector<TVRMCustomLine2d> SplitLineAt(const TVRMCustomLine2d& line, const std::vector<TVRMPoint2d>& points,
                                          double tol);

// The pieces of a line between its crossings with the set's boundary, in the line's direction;
// pieces not longer than tol are left out.
std::vector<TVRMSplitPiece> SplitLineBySet(const TVRMCustomLine2d& line, const TVRMMultiPolygon2d& set, double tol);

// Consecutive pieces whose positions are selected (bit 1 << position) joined into lines.
void CollectPieces(const std::vector<TVRMSplitPiece>& pieces, int positionMask, std::vector<TVRMCustomLine2d>& result,
                   double tol);

// The region of a set has some width beyond the tolerance (slivers and spikes do not count).
bool HasSubstance(const TVRMMultiPolygon2d& set, double tol);
