// The element pairs the deduction benchmark times (subject less neighbour), shared with the
// result check so that both see the same solids.
#pragma once

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "bench/Geometry3d/BuildingFrame.h"

namespace geometry3d_bench {

inline std::unique_ptr<TVRMPolyhedron3d> LSlab()
{
    const TVRMLoop3d ring{{0, 0, 2880},       {6000, 0, 2880},    {6000, 3000, 2880},
                          {3000, 3000, 2880}, {3000, 6000, 2880}, {0, 6000, 2880}};
    return TVRMPolyhedron3d::CreateExtrusion({ring}, {0, 0, 1}, {0, 0, 120}, false);
}

// A plan rectangle turned by 30 degrees about the origin, extruded from z0 to z1.
inline std::unique_ptr<TVRMPolyhedron3d> Turned(double x0, double y0, double x1, double y1, double z0, double z1)
{
    const double c = std::cos(CVRMPi / 6), s = std::sin(CVRMPi / 6);
    TVRMLoop3d ring;
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
        ring.push_back({c * x - s * y, s * x + c * y, z0});
    return TVRMPolyhedron3d::CreateExtrusion({ring}, {0, 0, 1}, {0, 0, z1 - z0}, false);
}

inline std::unique_ptr<TVRMPolyhedron3d> SlopedSlab()
{
    TVRMMultiPolygon2d plan;
    plan.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{0, 0}, {6000, 0}, {6000, 6000}, {0, 6000}}));
    return TVRMPolyhedron3d::CreateOnPlane(plan, TVRMPlane3d({-0.25, 0, 1}, {0, 0, 3000}), 150);
}

inline std::unique_ptr<TVRMPolyhedron3d> GradientBeam()
{
    return TVRMPolyhedron3d::CreateBand(TVRMCustomLine2d({0, 0}, {6000, 0}), 300, 150, 2400, 3000, 2700, 3300);
}

// A slab sloped 1:20 along x whose top is the gradient beam's top, over half of the beam's width.
inline std::unique_ptr<TVRMPolyhedron3d> SlabOnGradientBeam()
{
    TVRMMultiPolygon2d plan;
    plan.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{-1000, 0}, {7000, 0}, {7000, 4000}, {-1000, 4000}}));
    return TVRMPolyhedron3d::CreateOnPlane(plan, TVRMPlane3d({-0.05, 0, 1}, {0, 0, 3000}), 120);
}

inline std::unique_ptr<TVRMPolyhedron3d> ArcWall()
{
    return TVRMPolyhedron3d::CreateBand(TVRMCustomLine2d::ArcByCenter({0, 0}, 5000, 0, CVRMPi / 2), 200, 100, 0, 3000,
                                        0, 3000);
}

// A beam rising across a column: its axis climbs 1:2 (truly 3D).
inline std::unique_ptr<TVRMPolyhedron3d> TiltedBeam()
{
    const TVRMLoop3d section{{-2000, -150, 1000}, {-2000, 150, 1000}, {-2000, 150, 1600}, {-2000, -150, 1600}};
    return TVRMPolyhedron3d::CreateExtrusion({section}, {1, 0, 0}, {4000, 0, 2000}, false);
}

// A slab rising 1:20 along x, its top through (0, 0, 3000), 120 thick across its slope.
inline std::unique_ptr<TVRMPolyhedron3d> GentleSlab()
{
    TVRMMultiPolygon2d plan;
    plan.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{0, 0}, {6000, 0}, {6000, 6000}, {0, 6000}}));
    return TVRMPolyhedron3d::CreateOnPlane(plan, TVRMPlane3d({-0.05, 0, 1}, {0, 0, 3000}), 120);
}

// The height of GentleSlab's bottom at x.
inline double GentleSlabBottom(double x)
{
    return 3000 + 0.05 * x - 120 * std::sqrt(1 + 0.05 * 0.05);
}

// A beam along the slope of GentleSlab whose top lies in the slab's top (a beam raised to follow it).
inline std::unique_ptr<TVRMPolyhedron3d> RaisedGradientBeam()
{
    return TVRMPolyhedron3d::CreateBand(TVRMCustomLine2d({0, 3000}, {6000, 3000}), 300, 150, 2500, 3000, 2800, 3300);
}

struct Pair {
    const char* name;
    std::unique_ptr<TVRMPolyhedron3d> subject, neighbour;
};

inline const std::vector<Pair>& Pairs()
{
    static const std::vector<Pair> pairs = [] {
        std::vector<Pair> p;
        p.push_back({"beam-slab", Box(0, 0, 2400, 6000, 300, 3000), Box(-1000, -2000, 2880, 7000, 2000, 3000)});
        p.push_back({"wall-column", Box(0, -100, 0, 6000, 100, 3000), Box(-200, -200, 0, 200, 200, 3000)});
        p.push_back({"wall-window", Box(0, -100, 0, 6000, 100, 3000), Box(1500, -100, 900, 2400, 100, 2400)});
        p.push_back({"slab-column", Box(0, 0, 2880, 6000, 6000, 3000), Box(2800, 2800, 0, 3200, 3200, 3000)});
        p.push_back({"Lslab-column", LSlab(), Box(2800, 2800, 0, 3200, 3200, 3000)});
        p.push_back(
            {"rotated wall-column", Turned(0, -100, 6000, 100, 0, 3000), Turned(-200, -200, 200, 200, 0, 3000)});
        p.push_back({"round column-slab", Round(0, 0, 300, 0, 3000), Box(-3000, -3000, 2880, 3000, 3000, 3000)});
        p.push_back({"slab-round column", Box(-3000, -3000, 2880, 3000, 3000, 3000), Round(0, 0, 300, 0, 3000)});
        p.push_back({"sloped slab-beam", SlopedSlab(), Box(-500, 2850, 2000, 6500, 3150, 5000)});
        p.push_back({"gradient beam-column", GradientBeam(), Box(5800, -300, 0, 6400, 300, 3300)});
        p.push_back({"arc wall-window", ArcWall(), Box(3300, 3300, 900, 3800, 3800, 2400)});
        p.push_back({"tilted beam-column (3D)", TiltedBeam(), Box(-300, -300, 0, 300, 300, 4000)});
        // The beam's top (3900) passes the slab's top at x = 3600 and its bottom near x = 4220.
        p.push_back({"sloped slab-beam partly through", SlopedSlab(), Box(-500, 2850, 2000, 6500, 3150, 3900)});
        p.push_back({"gradient beam-slab flush on top", GradientBeam(), SlabOnGradientBeam()});
        // Level members less a slab sloped 1:20 (the column's top and the beam's within it), and a
        // slab sloped 1:4 less members that reach through part of its rise.
        p.push_back({"column-sloped slab", Box(2800, 2800, 0, 3200, 3200, 3150), GentleSlab()});
        p.push_back({"round column-sloped slab", Round(3000, 3000, 300, 0, 3150), GentleSlab()});
        p.push_back({"level beam-sloped slab", Box(2850, 0, 2600, 3150, 6000, 3150), GentleSlab()});
        p.push_back(
            {"sloped slab-beam through part of its depth", SlopedSlab(), Box(2850, -500, 3300, 3150, 6500, 3700)});
        p.push_back({"sloped slab-column through where it stands", SlopedSlab(), Box(2800, 2800, 0, 3200, 3200, 3900)});
        // Beams raised to a slab sloped 1:20: along the slope, the beam's top in the slab's top; across
        // it, a level beam whose top edge lies on the slab's bottom (they only touch).
        p.push_back({"raised gradient beam-sloped slab", RaisedGradientBeam(), GentleSlab()});
        p.push_back({"raised level beam touching sloped slab", Box(2850, 0, 2500, 3150, 6000, GentleSlabBottom(2850)),
                     GentleSlab()});
        // A level beam raised to the slab's high edge, half beyond it, its top through the slab's top edge.
        p.push_back({"raised level beam at sloped slab edge", Box(5880, 0, 2800, 6120, 6000, 3300), GentleSlab()});
        return p;
    }();
    return pairs;
}

}  // namespace geometry3d_bench
