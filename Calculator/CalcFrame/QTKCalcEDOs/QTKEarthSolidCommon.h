// What the earthwork objects (pits, excavations, ditches) share in building
// their solids: horizontal cuts into layers, laying one layer on another, the
// layer thicknesses of the element or the project, and the switches that are
// on whatever the settings say while an object builds its own solid.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Host/VRM/Geometry2d/VRMPolygon2d.h"

class IQTKElementDrawObj;
class IQTKEarthworkCalcEDO;
class IQTKEdgeInfo;
class TVRMFace3d;
class TVRMPolyhedron3d;

// A bottom outline widened by a working face, and for each of its rings, per
// edge, the outline edge (counted over all rings) it stands on, or -1 for a
// corner the widening made.
struct TQTKEarthOutline {
    TVRMMultiPolygon2d outline;
    std::vector<std::vector<int>> edgeMap;
};
// Each ring widened edge by edge by Width(edge) (a hole narrows). A ring that
// cannot be widened is dropped when it runs clockwise, else kept as it is,
// its edges mapped to themselves (KeepOwnEdges) or to -1.
TQTKEarthOutline WidenEarthOutline(const TVRMMultiPolygon2d& outline, const std::function<double(int)>& width,
                                   bool keepOwnEdges);

// The outline of an earthwork's shape; an element given only by a solid has
// none to lay its working face and slopes out from: that fails the item.
std::shared_ptr<const TVRMMultiPolygon2d> MakeEarthShapeOutline(const IQTKElementDrawObj* drawObj);

// The bottom elevation of an earthwork or a backfill outside a ditch: a pit's
// (drawn as a point) its shape's bottom, from which its depth is measured to
// its shape's top (the read fails naming the element when it has no storey to
// give it); an excavation's (drawn as a face) its "BottomElev", which the
// model reader sets to its storey's floor when it leaves it out.
double EarthBottomElev(const IQTKElementDrawObj* drawObj);

// The per-edge information of an earthwork's point or face shape (nil when
// none), and the slope factor of edge Index: its own information's, else the
// element's "SlopeFactor" (ElementDefault) or 0.
IQTKEdgeInfo* EarthEdgeInfo(const IQTKElementDrawObj* drawObj, int index);
double EarthEdgeSlopeFactor(const IQTKElementDrawObj* drawObj, int index, bool elementDefault);

// The solid over a level bottom outline from Bottom, Height high, each edge
// leaning out by its width (edges counted over all rings; a hole narrows
// upward). A ring whose sides cannot be laid stands upright.
std::unique_ptr<TVRMPolyhedron3d> BuildLevelSlopedEarth(const TVRMMultiPolygon2d& outline,
                                                        const std::vector<double>& widths, double bottom,
                                                        double height);

// The part of Solid below the level Z; with Above, the part above it there.
// Empty parts are empty solids, never nil.
std::unique_ptr<TVRMPolyhedron3d> CutEarthAt(const TVRMPolyhedron3d& solid, double z,
                                             std::unique_ptr<TVRMPolyhedron3d>* above);
std::unique_ptr<TVRMPolyhedron3d> EarthPartAbove(const TVRMPolyhedron3d& solid, double z);
// A sloped earth split where the frozen layer starts: the part below Level, and
// the frozen layer over it (its top faces raised by Thickness, with the part of
// the upright solid above Level laid on; that part alone where the lower part
// has no top face). ErectAbove gives the upright solid's part above a level.
struct TQTKEarthFrozenSplit {
    std::unique_ptr<TVRMPolyhedron3d> lower;
    std::unique_ptr<TVRMPolyhedron3d> frozen;
};
TQTKEarthFrozenSplit SplitEarthAtFrozenPlane(
    const TVRMPolyhedron3d& solid, double level, double thickness,
    const std::function<std::unique_ptr<TVRMPolyhedron3d>(double level)>& erectAbove);
// The wet layer of the dug solid: its part above CutTop (the top of the
// ordinary earth), below CutTop + WetDepth where a frozen layer lies on it.
std::unique_ptr<TVRMPolyhedron3d> CutWetEarth(const TVRMPolyhedron3d& fact, double cutTop, double wetDepth,
                                              double frozenDepth);
// A := A united with B; an empty A becomes a copy of B. A layer whose bottom
// face is A's top face corner for corner is laid on it face to face (no boolean).
void UniteEarthLayer(TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b);

bool FacesUp(const TVRMFace3d& face);
// Whether a face of the earth below the frozen layer belongs to shell Kind:
// 0 lagging boards (upright faces), 1 sides (neither facing up nor the
// bottom), 2 the bottom. IsBottom says whether the face is the bottom.
bool IsEarthShellFace(int kind, const TVRMFace3d& face, bool isBottom);

// The solid of the earth, wet and frozen layers together (each that holds
// any volume, from its calculator); in detail mode the detail that making the
// total's calculator over it then records is to go: DropLastDetail.
std::unique_ptr<TVRMPolyhedron3d> UniteEarthLayers(IQTKEarthworkCalcEDO& earthwork);
void DropLastDeductDetail();
// The original-quantity details of an earthwork's layer Kind (0 earth, 1
// frozen, 2 wet, 3 lagging boards, 4 all three layers): the calculator
// records its own, and the first detail states the original quantity.
void FillEarthworkOriginalDetail(IQTKEarthworkCalcEDO& earthwork, int kind, double originalQty);

// "FrozenEarthThickness" or "WetEarthThickness": the element's own value when
// it has one, else the project's ("ProjInfo"), else 0; never below 0.
double ReadEarthLayerThickness(const IQTKElementDrawObj* drawObj, const char* name);

// While one lives on a thread, the working face and the slopes of the given
// object count there whatever the settings say (its original solid is built so).
class TQTKEarthSwitchesForcedOn {
public:
    explicit TQTKEarthSwitchesForcedOn(const void* edo);
    ~TQTKEarthSwitchesForcedOn();
    TQTKEarthSwitchesForcedOn(const TQTKEarthSwitchesForcedOn&) = delete;
    TQTKEarthSwitchesForcedOn& operator=(const TQTKEarthSwitchesForcedOn&) = delete;

    static bool IsForcedOn(const void* edo);

private:
    const void* saved_;
};
