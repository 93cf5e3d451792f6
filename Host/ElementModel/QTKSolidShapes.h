// The shape a closed solid shows: an element given only by its solid is measured on the solid, and
// a rule that measures along its axis, on its section or on its plan reads the shape taken from the
// solid here. One analysis serves every form (a prism, a corbelled or chamfered column, a wall
// whose top slopes, a column in triangles) whatever faces the solid comes in: the solid is cut level
// between each two consecutive levels of its vertices, so coplanar faces, triangles and the order
// of a face's vertices make no difference.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"

struct TQTKSolidData;
class IQTKElementDrawObj;

// A horizontal section of a closed solid: its rings (outer rings counter-clockwise, holes
// clockwise, no vertex on a straight run, each starting at its least (x, y) vertex, larger rings
// first) and the height over which it holds.
struct TQTKSolidSection {
    TVRMMultiPolygon2d plan;
    double height = 0.0;
};

// The solid's horizontal sections, one per distinct section, bottom up: the solid is cut level
// mid-way between each two consecutive distinct levels of its vertices (levels within 0.001 mm are
// one) and equal sections (every vertex within 0.001 mm) are one, their heights added. A cut whose
// rings are all no wider than 0.001 mm shows no section and adds to none: a sliver of the solid
// (a hair over the lowest corner of a sloped member rolled about its axis, an edge of its end all
// but level there, a rise a little over 0.001 mm along it). Empty when the solid has no height, no
// cut shows a section or a cut does not close into rings (faces that do not bound a solid).
std::vector<TQTKSolidSection> SolidSections(const TQTKSolidData& data);

// The solid's section at level z; nil when the cut does not close into rings or shows none.
std::optional<TVRMMultiPolygon2d> SolidSectionAt(const TQTKSolidData& data, double z);

// The section that holds over the greatest share of the solid's height (of equal shares, the
// lowest); nil as SolidSections is empty.
std::optional<TQTKSolidSection> MainSolidSection(const TQTKSolidData& data);

// What an element given only by its solid is measured on.
enum class TQTKSolidPlan {
    // Its body: the main section (a wall's thickness, a column's shaft; a pocket, a corbel or a
    // sloped top leaves it as it is).
    Body,
    // Its footprint: all the solid covers in plan, the union of its sections (a cap's head,
    // a base's foot).
    Footprint,
};

// The shape an element of the type given only by its solid takes from it; nil for a kind that
// takes none, or when the solid shows no section. One rule for every kind drawn along a line or
// as a point: kinds laid out by a thickness (walls, insulating walls, parapets, post-cast strips)
// and shafts (columns, tie columns, piers) are measured on their body; kinds drawn by a section
// (lintels, copings, custom lines) and column caps, column bases, custom points and stairs on their
// footprint (a stair's plan is all its solid covers seen from above). A slab takes its face shape
// (FaceShapeOfSolid).
Ref<IQTKShape> ShapeOfSolid(const TQTKSolidData& data, int typeID);

// A property of an element given only by its solid that the shape its solid shows gives: its value,
// or none where the shape cannot give it (a top that slopes has no one "TopElev", a section that
// is no rectangle no "SectionWidth"); `always` where the shape's value stands for any the element
// gives (its axis offset: the shape's axis runs mid-way across the solid).
struct TQTKSolidGivenProp {
    std::string_view name;
    std::optional<double> value;
    bool always = false;
};

// What the shape an element of the kind given only by its solid shows gives in place of its
// properties: along a line its width (a wall's and an insulating wall's "Thickness", a post-cast
// strip's "Width", the others' "SectionWidth"), the height of a kind drawn by a section
// ("SectionHeight", mid-way along: the mean of its ends'), the elevations of its ends and, where
// both ends agree, its "TopElev" and "BottomElev", and its "AxisOffset"; a point its "BottomElev" and
// "TopElev", and a column's or a tie column's "SectionWidth" (the side nearer the x axis) and
// "SectionHeight" where its plan is a rectangle, a pier's "Len" (the side nearer the axis of its
// host wall `host`, where it is nearest the pier) and "Width" (the other, how far it stands out)
// where its plan is a rectangle and it has a host wall; a slab its "Thickness".
std::vector<TQTKSolidGivenProp> SolidGivenProps(int typeID, const IQTKShape& shape,
                                                const IQTKLineShape* host = nullptr);

// The direction a pier's "Len" runs: along the axis of its host wall `host` where that runs nearest
// the pier's insertion point `at`; nil without a host wall (or one whose axis has no length). A pier
// drawn by its "Len" and "Width" is laid out along it, and one given only by its solid read along it.
std::optional<TVRMVector2d> PierAlongWall(const IQTKLineShape* host, const TVRMPoint2d& at);

// The sides of a point element's plan where it is a rectangle: a column's or a tie column's
// "SectionWidth" (the side nearer the x axis) and "SectionHeight", a pier's "Len" (the side nearer
// its host wall `host`, read along PierAlongWall) and "Width"; each nil where the plan is no
// rectangle or a pier has no host wall; none for other kinds. A pier drawn without its "Len" or
// "Width" has them from its drawn plan so too.
std::vector<TQTKSolidGivenProp> PlanGivenSides(int typeID, const IQTKPointShape& point, const IQTKLineShape* host);

// Whether the element's shape is the one its solid shows: the element is measured on that solid
// (its volume, and what a neighbour deducts of it), its shape serving the measures along its axis
// or on its section.
bool IsShapeOfSolid(const IQTKElementDrawObj* drawObj);

// A point shape: the plan (main section or footprint) about its centroid, from the solid's lowest
// vertex to its highest. Nil when the solid shows no section.
Ref<IQTKShape> PointShapeOfSolid(const TQTKSolidData& data, TQTKSolidPlan plan = TQTKSolidPlan::Body);

// A line shape: the least rectangle about the plan (main section or footprint; by area, its side
// along one of the plan's hull edges) gives the axis, mid-way between its long sides from one
// short side to the other (running towards +x, or +y when upright in plan), and the width, its
// short side; at each end the bottom and top are the lowest and highest vertex of the solid on the
// end's line (within 0.001 mm; the solid's bottom and top when it has no upright edge there, one
// of its edges joining two of them that rises by more than 0.001 mm and by more than it runs in
// plan: an end square to a sloped axis has none); an opening's "at" is measured from where the
// axis first meets the main section (the middle of a mitred start). Nil when the solid shows no
// section.
Ref<IQTKShape> LineShapeOfSolid(const TQTKSolidData& data, TQTKSolidPlan plan = TQTKSolidPlan::Body);

class TVRMPolyhedron3d;

// A face element's solid laid out as one drawn as a face: the faces in its top plane merged into
// one face second to last, those in its bottom plane into one face last, the others before them
// in their order. Its top plane is the plane facing up in which its faces cover the greatest area
// (of equal areas, the highest), its bottom plane the one facing down (of equal areas, the
// lowest); a face within 1e-6 of upright faces neither way. False, and the solid untouched, when
// it has no top or no bottom plane or the faces in one of them do not join into one face.
bool PlaceFaceElementCaps(TVRMPolyhedron3d& solid);

// The solid of an element given only by it, with the face roles one drawn as its shape has
// (QTKElementSolids.cpp), whatever order, triangles or orientation its faces come in: each face
// with a role is its pieces in its plane merged into one where they join (the others stay as
// given); its top (the largest face in the plane facing up in
// which its faces cover the most area, of equal areas the highest) and its bottom (facing down, the
// lowest) after the other faces; along a straight line shape also its right and left sides first
// (the upright faces facing right and left that lie farthest out, of these the largest) and its
// start and end faces (the outmost upright faces facing back and on along the axis) last, the
// start's second to last. The faces without a role come between, in the order of the directions
// they face (in plan counter-clockwise from +x, then up) and of where they lie.
std::unique_ptr<TVRMPolyhedron3d> PlaceSolidFaceRoles(const TVRMPolyhedron3d& solid, const IQTKShape& shape);

// A slab's face shape: its top face (PlaceFaceElementCaps) as outline, level at its highest vertex
// when it is level within 0.001 mm, else sloped on its plane through three of its vertices; as
// thick, square to that plane, as the solid's deepest vertex under it. Nil when the top face cannot
// be placed.
Ref<IQTKShape> FaceShapeOfSolid(const TQTKSolidData& data);

// Whether the faces of a solid, as given (faces that bound no volume included), lie apart from a
// closed solid: square to a face of either (its Newell normal), the given faces' vertices and the
// closed solid span ranges more than 0.001 mm apart. False where no face shows such a gap (they may
// meet).
bool SolidFacesApart(const TQTKSolidData& data, const TVRMPolyhedron3d& solid);
