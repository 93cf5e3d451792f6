// Sets of 3D line segments measured by length (deduction lines, edges).
#pragma once

#include <vector>

#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

class TVRMCustomLine2d;

class TVRMPolyhedronLines3d {
public:
    struct TEdge {
        TVRMPoint3d start, end;
        int tag = -1;
    };

    void AddEdge(const TVRMPoint3d& start, const TVRMPoint3d& end, int tag = -1);
    // A plan line lifted from its start elevation to its end elevation (an arc by facets).
    void AddLine(const TVRMCustomLine2d& line, double startElevation, double endElevation, int tag = -1);
    // A plan line (straight or arc) lifted onto a curved surface, by facets
    // whose chords stray at most 0.0001 mm from the curve: a cylinder
    // of Radius about the level axis line Axis (plan, extended) at AxisElev;
    // a sphere of Radius about (Centre, CentreElev); a cone rising Rise from
    // BaseElev at ConeRadius from Centre to its apex over Centre. Outside the
    // cylinder or sphere the line runs at the axis's or centre's elevation.
    // Nothing for a radius that is not positive.
    void AddArchByRadius(const TVRMCustomLine2d& line, const TVRMCustomLine2d& axis, double axisElev, double radius,
                         int tag = -1);
    void AddSphereByRadius(const TVRMCustomLine2d& line, const TVRMPoint2d& centre, double centreElev, double radius,
                           int tag = -1);
    void AddConeByRadius(const TVRMCustomLine2d& line, const TVRMPoint2d& centre, double baseElev, double coneRadius,
                         double rise, int tag = -1);
    // The edges of every loop of a face.
    void AddFaceEdges(const TVRMFace3d& face, int tag = -1);
    void Add(const TVRMPolyhedronLines3d& other);
    void Clear() { edges_.clear(); }

    int GetEdgeCount() const { return static_cast<int>(edges_.size()); }
    const TEdge& GetEdge(int i) const;
    const std::vector<TEdge>& GetEdges() const { return edges_; }
    double GetLength() const;

    // Removes the pieces lying in the closed solid (its boundary included) and
    // returns the length removed. The flag has no effect.
    double Subtract(const TVRMPolyhedron3d& solid, bool flag = true);
    // Keeps only the pieces lying in the closed solid (boundary pieces kept)
    // and returns the length removed. The flag has no effect.
    double Intersect(const TVRMPolyhedron3d& solid, bool flag = false);
    // Keeps the part on the side opposite the plane normal.
    void Cut(const TVRMPlane3d& plane, bool flag = false);
    void Move(const TVRMVector3d& v);

private:
    template <class TElev>
    void AddOnSurface(const TVRMCustomLine2d& line, TElev elevation, double tol, int tag);
    double Keep(const TVRMPolyhedron3d& solid, bool inside);

    std::vector<TEdge> edges_;
};
