// Routines the finish rules share: the original shell and area of a room's
// floor or ceiling face (kept in one of the face's finish calcs), the area of
// a shell's vertical faces, whether a finish's host is curved, one shell term
// of an expression, a list kept in step with a renumbered polygon, the shift
// of a plane; what beams, columns, piers, balconies and copings take off a
// plastered or tiled wall, what columns and piers take off or add to a
// skirting, and the measures of openings in finished walls and floors.
// Lengths mm, areas mm².
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Host/RDX/RDXIntf.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"

class IQTKAttachWallFaceEntBaseCalcEDO;
class IQTKColumnCalculatorEDO;
class IQTKElementDrawObj;
class IQTKRoomHorizonCalcEDO;
class IQTKSkirtCalcEDO;
class IQTKWallAttachCalcEDO;
class IRDXRecord;
class TQTKFinishCalcContr;
class TQTKHorizonFinishCalc;
class TQTKOutWallFaceCalc;
class TQTKOutWallFaceCalcItem;
class TQTKLinearCalc2d;
class TQTKOutFinishLinesContainer;
class TQTKOutLinesIterator;
class TQTKShellCalc3d;
class TQTkFinishCalc;
class TVRMMultiPolygon2d;
class TVRMPolygon2d;
class TVRMPlane3d;
class TVRMPolyhedron3d;
class TVRMPolyhedronShell3d;
struct TQTKFinishThick;
struct TVRMPoint3d;
using TVRMVector3d = TVRMPoint3d;
using TRecordList = std::vector<RecordRef>;

// The finish calcs of a room floor or ceiling face, by area family.
enum TQTKHorizonKind : int {
    CQTKHorizonArea = 0,
    CQTKHorizonAttachArea = 1,
    CQTKHorizonAnHui99Area = 2,
    CQTKHorizonAnHui2000Area = 3,
};

// The faces of the face's own solid that look the way its surface does,
// turned to face the room (a new shell, the caller owns it). With
// deductWalls the walls, insulating walls and parapets around it are taken
// off, except those with an end standing free inside the outline (a wall
// ending in the room is measured by the partition-wall rules); with
// partitionOnly a partition wall ("Type" 254) is taken off even then.
std::unique_ptr<TVRMPolyhedronShell3d> BuildHorizonShell(IRDXRecord* record, bool deductWalls, bool partitionOnly);
// That shell's area, the shell kept as the main shell of the kind's finish
// calc on the face's element object (replacing the one before) and its
// expression written. A kind outside 0..3 is an assertion failure.
double CalcHorizonOriginalArea(IRDXRecord* record, bool deductWalls, bool partitionOnly, int kind);
// The finish calc of the kind (0..3) on the face's element object; another
// kind is an assertion failure.
TQTKHorizonFinishCalc* GetHorizonFinishCalc(IQTKRoomHorizonCalcEDO& horizon, int kind);
// The area of the shell's faces whose normal is level (z within the length tolerance).
double GetVerticalFacesArea(const TVRMPolyhedronShell3d& shell);
// The finish belongs to an element ("EDOPID") and its host's axis line is an arc.
bool IsHostArc(IRDXRecord* record);
// Adds first x second (mm) as one shell term of the subject's current
// quantity, deducted by Object; written whatever the mode (callers call it
// in expression mode only).
void AddShellExprItem(IRDXRecord* subject, IRDXRecord* object, bool flag, double first, double second);
// An element stands on the wall a wall-attached finish covers: never for a
// finish on a column or tie column; a ribbon window or opening (8, 9) when it
// opens to the finish's side; otherwise when both name the same element in
// "EDOPID", or when the lines of their parents are parallel (0.002).
bool IsOnSameHostWall(IRDXRecord* finish, IRDXRecord* element);
// An element lies outside a composite: not when it belongs to it
// ("CompositeEDOPID"); otherwise when it has a host that does not belong to it.
bool IsOutsideComposite(IRDXRecord* element, IRDXRecord* composite);
// An element of a partition wall's "Type" (254), whatever its element type.
bool HasPartitionWallType(IRDXRecord* record);
// The element's host is a partition wall ("Type" 254); an element without a
// host is an assertion failure.
bool IsHostType254(IRDXRecord* record);
// A ceiling face (34) that is sloped: without a host, or with a face that is
// not level on a sloped slab (type 20).
bool IsSlopedCeiling(IRDXRecord* horizon);
// The part of a column or pier X on the face element F (its outline within
// F's) that stands out of X's related walls and insulating walls: false when
// no such wall reaches F's level at X (on a floor from below it to above it,
// on a ceiling from below it up to it), else whether that part is greater than
// Threshold (mm²).
bool IsPointEntAreaOnFaceGreater(IRDXRecord* element, IRDXRecord* face, double threshold);
// The pieces of Line covered by the walls and insulating walls related to the
// beam that run parallel to it (0.002) and reach the beam's top (TopFlag) or
// pass below its bottom, along the part they share with the beam's middle
// line: a wall the beam's middle line meets covers the line where its plan
// reaches, another along its middle line. Pieces of one wall are joined; when
// Covering is given, the middle line of the wall behind each piece is added to it.
TVRMSeg2dList GetWallSegsOnBeamLine(IRDXRecord* beam, bool topFlag, const TVRMCustomLine2d& line,
                                    TVRMSeg2dList* covering = nullptr);
// The same without the parallel test and without joining a wall's pieces.
TVRMSeg2dList GetRelatedWallSegsOnBeamLine(IRDXRecord* beam, bool topFlag, const TVRMCustomLine2d& line);
// The pieces of the beam's middle line (else its left, else its right line)
// on the room face H, each projected onto the beam's middle line (MiddleFlag)
// or its axis line, in Segs; true when the beam reaches the face at the first
// piece's start and follows its slope to the last piece's end (by its top, or
// by its bottom for a gradient beam). Segs is emptied when the result is false.
bool GetBeamSegsInHorizon(IRDXRecord* horizon, IRDXRecord* beam, TVRMSeg2dList& segs, bool middleFlag);
// The pieces of the line element's middle line inside the polygon, else of
// its left line, else of its right line; empty when none.
TVRMSeg2dList GetLineEntSubSegs(IRDXRecord* record, const TVRMMultiPolygon2d& polygon);
// "IntervalWallAndFinishPriority" of "QTKOtherCalcSetting" (0 when absent):
// 0 cuts partition walls out of floor and ceiling polygons. The rule context
// is required.
int GetIntervalWallAndFinishPriority(const TableSourceRef& context);
// "ParapetFormboardAngle" of "QTKParapetCalcSetting" (0 when absent).
double GetParapetFormboardAngle(const TableSourceRef& context);

// Keeps a list in step with a polygon whose edges an offset renumbered: entry
// i of the new list is the old entry Indexes[i], or an empty value where
// Indexes[i] is -1. The polygon is not read.
template <class T>
void RemapListByIndexes(const TVRMMultiPolygon2d* /*polygon*/, const std::vector<int>& indexes, std::vector<T>* list)
{
    QTK_ASSERT(list != nullptr);
    std::vector<T> remapped;
    remapped.reserve(indexes.size());
    for (int index : indexes) {
        if (index < 0) {
            remapped.push_back(T{});
            continue;
        }
        QTK_ASSERT(index < static_cast<int>(list->size()));
        remapped.push_back((*list)[static_cast<size_t>(index)]);
    }
    *list = std::move(remapped);
}

// ---------------------------------------------------------------------------
// Plan polygons of a room's floor or ceiling face
//
// The four ways a region measures a floor or ceiling: the drawn outline
// (axis), the outline pushed out to the centre lines of the walls round it
// (middle), to the centre lines of inner walls and the outer face of outer
// walls (room), and the outline less the main walls standing in it. Each
// builder returns a new set (the caller owns it); the face's own outline is
// never changed.
//
// Edge values: one entry per edge of the polygon being built, over all rings
// in ring order (the up-turn height of a floor's waterproofing, mm). The
// builders keep the list in step as edges move, split or go; an edge made
// across the end of a cut element is marked negative while cutting. The axis
// and less-main-walls builders hand the list back with every entry made
// positive again, the middle and room builders with the marks.
using TQTKEdgeValueList = std::vector<int>;

// The outline pushed to the centre lines of the walls (type 0) it runs along;
// with partition walls ("Type" 254) standing in it cut out when asked.
std::unique_ptr<TVRMMultiPolygon2d> BuildHorizonMiddlePoly(IRDXRecord* horizon, bool withPartitionWalls,
                                                           TQTKEdgeValueList* edgeValues);
// The same to the centre lines of inner walls and the outer faces of outer walls.
std::unique_ptr<TVRMMultiPolygon2d> BuildHorizonRoomPoly(IRDXRecord* horizon, bool withPartitionWalls,
                                                         TQTKEdgeValueList* edgeValues);
// The outline as drawn, less the partition walls standing in it that meet the
// face in elevation (ElevTest: a wall touching the face's top counts).
std::unique_ptr<TVRMMultiPolygon2d> BuildHorizonAxisPoly(IRDXRecord* horizon, bool elevTest, bool withPartitionWalls,
                                                         TQTKEdgeValueList* edgeValues);
// A subtraction of one element's plan from the polygon; tests give one that
// fails on purpose.
using TQTKHorizonSubtraction = std::function<std::unique_ptr<TVRMMultiPolygon2d>(
    const TVRMMultiPolygon2d& polygon, const TVRMMultiPolygon2d& plan, IRDXRecord* element)>;
// The outline less the elements of the given types round it that meet it in
// elevation (ElevTestA, ElevTestB as the face-and-line test takes them):
// parapets, walls without a free end inside the outline, partition walls with
// one only when KeepInnerPartition is set and those without one only when
// KeepOuterPartition is set. Subtracted (when given) receives each element
// taken off, once. A face under 200 mm² is returned as drawn.
std::unique_ptr<TVRMMultiPolygon2d> BuildHorizonPolyDeductedMainWall(
    IRDXRecord* horizon, bool elevTestA, bool elevTestB, bool keepInnerPartition, std::vector<RecordRef>* subtracted,
    const std::bitset<256>& types, bool keepOuterPartition, TQTKEdgeValueList* edgeValues,
    const TQTKHorizonSubtraction& subtraction = nullptr);
// The face less its main walls as the side-area rules use it: built once and
// kept on the face's element object (which owns it) until it is prepared again.
const TVRMMultiPolygon2d* GetCachedHorizonPoly(IRDXRecord* horizon);
// The ring of largest area (the first of equal ones); nil for an empty set.
const TVRMPolygon2d* GetMaxAreaPolygon(const TVRMMultiPolygon2d& polygon);
// Two consecutive edges (over all rings, the last followed by the first) meet
// end to start and run on one straight line: a straight run split in two.
bool HasCollinearEdges(const TVRMMultiPolygon2d& polygon);
// Every entry made positive (nothing without a list).
void NormalizeEdgeValues(TQTKEdgeValueList* edgeValues);
// Keeps the edge values of OldPoly in step with NewPoly, OldPoly less Cut,
// the cut element's plan: may insert vertices into NewPoly and start its rings
// at another vertex. Collinear: OldPoly has a straight run split in two.
void SplitPolyEdgesByLineEnts(const TVRMMultiPolygon2d& oldPoly, TVRMMultiPolygon2d& newPoly,
                              const TVRMMultiPolygon2d& cut, bool collinear, TQTKEdgeValueList* edgeValues,
                              IQTKElementDrawObj* element);

// ---------------------------------------------------------------------------
// Deductions from the finish calc of a wall-face finish or dado (its main
// shell and its out-wall face lists). Each returns the area it took off.
// Block selects the tiled layer (its half thickness, its column out-lines and
// its thickness entries at a column), else the plastered one.

// The finish settings (by the finish's kind, 36 or 37) say that beams
// (columns) parallel to a finish give up the faces they share with it:
// "WallFaceFinishParallelBeamCalcMethod" / "DadoFaceFinishParallelBeamCalcMethod"
// (and the column keys) equal to 1. Another kind of finish is an assertion
// failure.
bool IsParallelBeamFinishCalcMethod(IRDXRecord* finish, const TableSourceRef& context);
bool IsParallelColumnFinishCalcMethod(IRDXRecord* finish, const TableSourceRef& context);

// The beams related to the finish. On a wall, insulating wall or parapet: a
// beam parallel to the finish is taken with its solid grown toward the finish
// by the finish's half thickness, unless it lies clear of the finish in
// height or only touches its top or bottom (relation codes 0, 2, 6); any other
// beam with its own solid; both with kind set 3 when the parallel-beam
// method is on, else 1. With ParallelFilter only the beams whose parallelism
// is WantParallel count. On a column host every beam is taken with its own
// solid and kind set 1.
double SubtractBeamsFromFinish(IRDXRecord* finish, const TableSourceRef& context, TQTkFinishCalc& calc,
                               bool parallelFilter, bool wantParallel, bool block);
// The columns and tie columns related to the finish that reach into its
// height, but the finish's own host: a column no other finish meets on the
// finish's face is taken as its solid grown toward the finish by the half
// thickness; one with thickness entries for the finish band by band
// (SubtractColumnByThicknesses). Kind set 3 with the parallel-column method, else 1.
double SubtractColumnsFromFinish(IRDXRecord* finish, const TableSourceRef& context, TQTkFinishCalc& calc, bool block);
// A point element taken off by fact: its outline grown toward the finish by
// the half thickness, over the finish's height at it (kind set 1); 0 when
// the finish has no height there.
double SubtractByFactFromFinish(IRDXRecord* finish, IRDXRecord* object, TQTkFinishCalc& calc, bool block,
                                const TableSourceRef& database, const TableSourceRef& context);
// A balcony: its body, then the elements that belong to it (kind set 1):
// never its finishes, skirtings, room faces and hung ceilings (types 33-39),
// its doors, windows and openings (types 4-9) only when they stand on the
// finish's host wall, and then as holes (kind set 3).
double SubtractBalconyFromFinish(TQTkFinishCalc& calc, IRDXRecord* finish, IRDXRecord* balcony);
// A coping. On a wall, insulating wall or parapet, with kind set 3: grown
// toward the finish by the half thickness when it runs parallel to the
// finish, else its own solid (with ParallelFilter only when its parallelism
// is WantParallel). Elsewhere its own solid with kind set 1. The rule context
// is not read.
double SubtractCopingFromFinish(IRDXRecord* finish, IRDXRecord* coping, const TableSourceRef& context,
                                TQTkFinishCalc& calc, bool parallelFilter, bool wantParallel, bool block);

// A column taken off band by band where other finishes meet the finish on it
// (its thickness entries for the finish, sorted here by bottom): below the
// first and above the last entry the outline grown toward the finish by
// HalfThickness, within each entry the outline grown edge by edge by the
// thicknesses lying against it. Bands run within the finish's tiled height at
// the column cut to the column's elevations; a band of no height takes
// nothing.
double SubtractColumnByThicknesses(IQTKWallAttachCalcEDO& finish, TQTkFinishCalc& calc, IQTKColumnCalculatorEDO& column,
                                   std::vector<TQTKFinishThick>& entries, double halfThickness,
                                   bool parallelColumnMethod, bool block);
// The finish's column out-lines of the layer.
TQTKOutFinishLinesContainer* GetFinishColumnOutLines(IQTKWallAttachCalcEDO& finish, bool block);
// The groups of the column in that container, built first when it holds
// none (which also records the column's thickness entries for the finish).
std::unique_ptr<TQTKOutLinesIterator> GetFinishColumnOutLinesIterator(IQTKWallAttachCalcEDO& finish, bool block,
                                                                      IRDXRecord* column);
// Ascending by bottom (an exchange sort, as the entries are few).
void SortFinishThicknesses(std::vector<TQTKFinishThick>& entries);

// ---------------------------------------------------------------------------
// Skirtings and openings.

// The length of the skirting line calc that a point element covers, marked
// under the element's id (a record id): nothing for a pier or column when the
// skirting's host is no wall, insulating wall or parapet, nor for an element
// that does not reach the skirting's height. A column or tie column goes by
// DeductSkirtColumnByThicknesses; a pier's outline is grown toward the
// skirting by its half thickness; any other element covers its outline.
// Nil records are assertion failures.
double CalcSkirtPointEntDeduct(IRDXRecord* skirt, IRDXRecord* element, TQTKLinearCalc2d& calc, bool block);
// The column's outline marked on the calc under the column's id: as it is
// without a half thickness; else grown toward the skirting by it where no
// other finish meets the skirting on the column, and grown edge by edge by the
// thicknesses of each entry (in the order recorded) where others do. Returns
// the length marked under the column's id.
double DeductSkirtColumnByThicknesses(IQTKSkirtCalcEDO& skirt, TQTKLinearCalc2d& calc, IRDXRecord* column,
                                      double halfThickness, bool block);
// The skirting's length along the faces of the column that stand out of the
// wall (its column out-lines); 0 when the skirting's host is no wall,
// insulating wall or parapet. In detail mode the lines are written as a
// length detail of the column.
double CalcSkirtColumnOutQty(IRDXRecord* skirt, IRDXRecord* column, bool block);
TQTKOutFinishLinesContainer* GetSkirtColumnOutLines(IQTKSkirtCalcEDO& skirt, bool block);
std::unique_ptr<TQTKOutLinesIterator> GetSkirtColumnOutLinesIterator(IQTKSkirtCalcEDO& skirt, IRDXRecord* column,
                                                                     bool block);
// In detail mode, a length detail of the element: the segments (the detail
// keeps copies, whatever CopyFlag says), the element's outline and the length
// in m, under the element's current quantity. Nothing otherwise.
void AddLineDeductDetail(IRDXRecord* record, const TVRMSeg2dList& segments, bool copyFlag, double length);

// The depth of an opening's side face counted to a finish: half the host
// wall's thickness, less half the "FrameThickness", plus the "FrameOffset"
// when the finish lies on the host's left side (minus it on the right), then,
// unless the depth is 0 or the opening is an alcove (13), plus the finish's
// thickness of the layer. Ribbon openings alike; the depth may come out
// negative.
double GetHoleSideDepth(IRDXRecord* finish, IRDXRecord* opening, bool block);
// The length of a ribbon opening's bottom inside a floor: the longer of the
// pieces of its left and right lines inside the floor's outline. Side: 1 when
// the left line's piece is longer, 2 when the right's, 0 when neither lies
// in the floor; when both are equal, by the side of the left line on which
// the centre of the outline's box lies.
double CalcHoleBottomLength(IRDXRecord* floor, IRDXRecord* ribbon, int& side);
// Which side of the opening's host wall the polygon reaches at the opening:
// probes a wall thickness off the wall's middle line on both sides: 3 both,
// 1 the left side only, 2 the right side only, 0 neither.
int GetHoleBottomSide(IRDXRecord* opening, const TVRMMultiPolygon2d& polygon);
// The same probes Distance off the middle of a segment.
int GetSegSidePosition(const TVRMCustomLine2d& segment, const TVRMMultiPolygon2d& polygon, double distance);

// ---------------------------------------------------------------------------
// What openings, piers, columns and partition walls add to a finish band. The
// routines return a length (the caller multiplies it by a depth) or an area.
// Block: the tiled layer (the finish's calculation line and block
// elevations), else the plastered one (its attach face line and plastering
// elevations).

// Applied by a rule to each shell calc it builds before the neighbours are
// taken off: (finish, database, context, calc, first flag, second flag).
using TQTKFinishShellStep =
    std::function<void(IRDXRecord* finish, const TableSourceRef& database, const TableSourceRef& context,
                       TQTKShellCalc3d& calc, bool first, bool second)>;

// The length of the opening's bottom lying in the floor polygon: the opening's
// plan (a door-window whose window stands above the room face's "TopElev":
// its door part only) cut out of its host wall's line moved to the opening's
// insertion point, then cut by the floor; where that line misses the floor,
// the same stretch of the wall's side line that meets it. 0 without a host
// wall.
double CalcHoleBottomLengthInFloor(IRDXRecord* opening, const TVRMMultiPolygon2d& floorPolygon, IRDXRecord* horizon);
// The length of the opening's edges on the finish's host inside FacePolygon
// (section coordinates: x along the host's middle line, y elevation): not the
// sill of a door or door-window, nor of another opening standing at the
// finish's bottom or in a slab; without the parts behind the dados (Dado) and
// skirtings (Skirt) of the same wall, and without what lies above Limit
// (+infinity: no limit). 0 when the opening and the finish do not meet in
// height, for an empty face, and for an opening without a section on the wall.
double CalcHoleSideLength(IRDXRecord* opening, IRDXRecord* finish, const TVRMMultiPolygon2d& facePolygon, double limit,
                          bool block, bool skirt, bool dado);
// The finish area on the end of a partition wall standing against the finish:
// the face along the stretch of the finish line crossing the wall, between
// the finish's elevations there cut to the wall's; Step runs on its calc with
// Database and Context before it is measured. 0 on the finish's own host, for
// a wall-face finish or dado on a wall that a fill wall lies over (kind 2),
// and where the line only touches the wall or the finish has no height on it.
double CalcPartitionWallEndArea(IRDXRecord* finish, IRDXRecord* wall, bool block, const TQTKFinishShellStep& step,
                                const TableSourceRef& database, const TableSourceRef& context);
// Where the opening interrupts the skirting, as positions along Line from its
// start: the opening's section on the skirting's host cut at the skirting's
// top (the section's top when lower). False without a host, for an opening
// that is neither in the skirting's host nor in a parallel wall holding the
// skirting's face at the opening (a door across the room takes nothing off
// this wall's skirting), for a skirting ending at the section's bottom, for a
// door, window or door-window at the host's start that belongs to another
// wall, and when the top misses the section. Along a sloping host the
// positions are taken back to plan lengths.
bool GetSkirtOpeningRange(IRDXRecord* skirt, IRDXRecord* opening, const TVRMCustomLine2d& line, double& start,
                          double& end);
// A door-window whose section on the skirting's host the skirting's top
// crosses exactly twice (the skirting runs past its door part).
bool IsOpeningAtSkirt(IRDXRecord* skirt, IRDXRecord* opening);
// The skirting's length round the faces of a pier standing out of its wall
// (its outline grown by the skirting's half thickness, cut at the skirting's
// line, the pieces lying on the line left out); a pier standing clear of the
// line gives its perimeter less its "Len". 0 when the skirting's host is no
// wall, insulating wall or parapet.
double CalcSkirtPierSideLength(IRDXRecord* skirt, IRDXRecord* pier, bool block);
// The edges of the pier's (grown) outline Ring on the finish's side of Line,
// with the cut across it; for a line ending at the pier, only those on the
// pier's side of the line's end.
std::vector<TVRMCustomLine2d> PierSegsOnFinishSide(IQTKAttachWallFaceEntBaseCalcEDO& finish,
                                                   const TVRMCustomLine2d& line, const TVRMPolygon2d& ring,
                                                   IRDXRecord* pier);
// The point of the finish's calculation line nearest the element's insertion point.
TVRMPoint2d ProjectPointToFaceLine(IRDXRecord* finish, IRDXRecord* element);
// The column's outline touches the element's, and the column ("Type" 2)
// touches a wall related to it.
bool IsTouchingColumnWithWall(IRDXRecord* element, IRDXRecord* column);

// ---------------------------------------------------------------------------
// Neighbours taken off the shell calc of a finish band or of an element's
// faces standing out of a finished wall. Finish: the wall-attached finish
// (its host, its side and its half thickness of the layer, Block as above);
// Element: the element whose related elements are walked. Kinds: the
// superposition kind set; FormulaText: a removed part is written with its
// formula in detail mode (else as a value).

// The beams (15-18) related to the element that are not parallel to it, each
// grown through the finish on its host face by the half thickness; kind set 1.
void SubtractCrossingBeamsFromShell(IRDXRecord* finish, IRDXRecord* element, TQTKShellCalc3d& calc, bool block,
                                    bool formulaText);
// The copings (70) related to the element that are not parallel to it, grown
// as the beams; kind set 3 where the element gives way to the coping, else 1.
void SubtractCrossingCopings(IRDXRecord* finish, IRDXRecord* element, TQTKShellCalc3d& calc, bool block,
                             bool formulaText);
// The beams related to the element that meet the finish in height. With a
// finish thickness, a beam running beside a finished wall goes by its section
// grown by the thicknesses of the finishes on each side of that wall
// (BuildBeamSolidBesideFinishedWall); any other beam by its solid grown all
// round by the half thickness.
void SubtractIntersectingLineEnts(IRDXRecord* finish, IRDXRecord* element, TQTKShellCalc3d& calc, bool block, int kinds,
                                  bool formulaText);
// The wall or insulating wall beside the beam that the finish is related to:
// parallel to the beam, overlapping it in height by 0.5; the finish's own
// host when it is one of them, else the last found. Finishes receives the
// finishes of the finish's kind on that wall that the beam meets and that
// are the finish or related to it. False (Finishes empty) when there is none.
bool FindFinishedWallBesideBeam(IRDXRecord* finish, IRDXRecord* beam, TRecordList& finishes, RecordRef& wall);
// The beam's solid beside the wall: its section grown by the half thickness
// of the finishes on each side of the wall (split at the wall's middle line
// where that runs through the beam), swept along its axis between its top
// elevations. The caller owns it.
std::unique_ptr<TVRMPolyhedron3d> BuildBeamSolidBesideFinishedWall(IRDXRecord* wall, IRDXRecord* beam,
                                                                   const TRecordList& finishes, bool block);
// The columns (25; with TieColumns also 26) related to the element, grown as
// the beams; kind set 3.
void SubtractRelatedColumnsFromShell(IRDXRecord* finish, IRDXRecord* element, TQTKShellCalc3d& calc, bool block,
                                     bool tieColumns, bool formulaText);
// The slabs (19, 20) related to the element by their solids; kind set 1.
void SubtractRelatedSlabsFromShell(IRDXRecord* element, TQTKShellCalc3d& calc);
// The same, and by mode: 1 also each slab's solid raised by its vertical
// thickness where the element runs level along it, 5 lowered by it where the
// element runs up its slope; other modes nothing more.
void SubtractParallelFaceEnts(IRDXRecord* element, TQTKShellCalc3d& calc, std::uint8_t mode, bool formulaText);
// The openings (4-9) over the column with a volume rule of the column on them, by their solids.
void SubtractOpeningsOverColumn(IRDXRecord* finish, IRDXRecord* column, TQTKShellCalc3d& calc, int kinds,
                                bool formulaText);
// The columns (25) related to the element, by their solids.
void SubtractRelatedColumnSolids(IRDXRecord* element, TQTKShellCalc3d& calc, int kinds, bool formulaText);
// The openings (4-9) on the beam's side of the finish's host with a volume
// rule of the beam on them, by their solids.
void SubtractOpeningsOnBeamSide(IRDXRecord* finish, IRDXRecord* beam, TQTKShellCalc3d& calc, int kinds,
                                bool formulaText);
// The elements belonging to a balcony that a finish loses: not its finishes,
// skirtings, room faces and hung ceilings (33-39), its doors, windows and
// openings (4-9) only on the finish's host wall.
TRecordList GetBalconyMembersForFinish(IRDXRecord* finish, IRDXRecord* balcony);
// The balcony's body and those members, kind set 3; returns what they took.
double SubtractBalconyFromShell(TQTKShellCalc3d& calc, IRDXRecord* finish, IRDXRecord* balcony);
// The element's outline and the balcony's overlap (more than touching, in
// either's inside); false when either is empty.
bool IsOverlappingBalcony(IRDXRecord* element, IRDXRecord* balcony);
// The beams (15-18) related to the element taken off a bare shell, kind set 3
// where the element gives way to the beam, else 1: with Grow their sections
// grown by Record's "Thickness" and swept along their axes, else their own
// solids.
void SubtractRelatedBeamsFromShell(IRDXRecord* record, IRDXRecord* element, TVRMPolyhedronShell3d& shell, bool grow);
// The finish on the faces of an arched lintel standing out of the finish's
// wall, kept as the lintel's item of the container's lintel list: built on
// the first call (the lintel meeting the finish in height and parallel to its
// wall or parapet host): the lintel's solid grown by the half thickness less
// the cutter on the wall's side of the finish face (the faces it shares kept
// when parallel beams keep them), the faces along or across the lintel kept,
// Step run, the columns, beams and slabs around taken off. Returns the item's
// area with its expression written; in detail mode the item is dropped after
// reading. 0 without an item.
double AddParallelBeamSideFinish(IRDXRecord* finish, IRDXRecord* lintel, const TableSourceRef& database, bool block,
                                 TQTKFinishCalcContr& container, const TQTKFinishShellStep& step,
                                 const TableSourceRef& context);

// ---------------------------------------------------------------------------
// The finish on the faces of elements standing out of a finished wall, built
// once per finish and element into the finish's Container and read back on
// later calls. Nothing for a wall-face finish or dado on a wall that a fill
// wall lies over (kind 2), nor where the finish's host is no wall, insulating
// wall or parapet. Step runs on each new shell calc before its neighbours are
// taken off. Each counted item with an area writes its expression.

// The segments not lying on the line (parallel to it with their middle on
// it), last first.
std::vector<TVRMCustomLine2d> FilterSegsNotOnLine(const std::vector<TVRMCustomLine2d>& segs,
                                                  const TVRMCustomLine2d& line);
// The faces of the pier beyond the finish face (its outline grown by the
// finish's half thickness, the stretch on the face left out) over the finish's
// range at the pier, less the line elements, slabs, columns and parapets
// around. 0 for an empty range (no item kept, so a later call tries again); in
// detail mode the faces are measured and shown but kept nowhere, and 0.
double CalcPierOutWallFinishArea(IRDXRecord* finish, IRDXRecord* pier, TQTKFinishCalcContr& container, bool block,
                                 const TQTKFinishShellStep& step, const TableSourceRef& database,
                                 const TableSourceRef& context);
// The column's out-lines for the finish as vertical faces over their bands:
// those on the finish line (TakeOnLine, kept flagged) and those standing out
// of it (TakeOut) as two items of List, each less the openings over the
// column, the columns, line elements, slabs and parapets around.
void BuildColumnFaceShells(IQTKWallAttachCalcEDO& finish, IRDXRecord* column, const TableSourceRef& database,
                           const TableSourceRef& context, const TQTKFinishShellStep& step, bool block,
                           TQTKOutWallFaceCalc& list, bool takeOnLine, bool takeOut);
// The faces of all related columns (25, 26) in the finish's range, built in
// one go: the faces standing out of the finish, and with the parallel-column
// method those on its line too; a column embedded in the wall counts nothing.
// In detail mode Mode chooses the faces built (0 as the method says, 1 on the
// line, 2 standing out).
double CalcColumnWallFaceFinishArea(IRDXRecord* finish, const TableSourceRef& database, const TableSourceRef& context,
                                    const TQTKFinishShellStep& step, bool block, TQTKFinishCalcContr& container,
                                    int mode, bool writeExpr);
// The beam list of a relation group set (26, 416, 3584, any other) and the
// group option (bit value 4 of Options: the second list of sets 26 and 416).
TQTKOutWallFaceCalc* GetBeamFaceCalcByGroup(std::uint16_t group, std::uint8_t options, TQTKFinishCalcContr& container);
void SetBeamFaceCalcByGroup(std::uint16_t group, std::uint8_t options, TQTKFinishCalcContr& container,
                            std::unique_ptr<TQTKOutWallFaceCalc> list);
// The side faces of the related beams parallel to the finish's host whose
// elevation relation code is in Group (Options: the edge kinds built), less
// the openings beside them, the columns, crossing beams, slabs and the
// lintels, posts and parapets around. Without the parallel-beam method only
// the faces standing out of the finish count.
double CalcBeamOutWallFinishArea(IRDXRecord* finish, const TableSourceRef& database, const TableSourceRef& context,
                                 TQTKFinishCalcContr& container, const TQTKFinishShellStep& step, std::uint16_t group,
                                 std::uint8_t options, bool block, bool writeExpr);
// Any segment or the line is an arc.
bool HasArcSeg(const std::vector<TVRMCustomLine2d>& segs, const TVRMCustomLine2d& line);
// The faces the lintel's section edges Segs sweep along the stretch of its
// axis the finish covers (none when it is 10 or shorter), SweepPoint of the
// section riding on it from StartElev to EndElev along the lintel; Step run on
// the new calc, which List keeps under the lintel with OptionFlag.
TQTKOutWallFaceCalcItem* BuildLintelFaceItem(IRDXRecord* finish, IRDXRecord* lintel, const TVRMPoint2d& sweepPoint,
                                             double startElev, double endElev,
                                             const std::vector<TVRMCustomLine2d>& segs, const TQTKFinishShellStep& step,
                                             const TableSourceRef& database, const TableSourceRef& context,
                                             TQTKOutWallFaceCalc& list, bool optionFlag, bool block);
// The faces of a lintel parallel to the finish's wall beyond the finish face
// (its section grown by the half thickness, cut at the face; the face in the
// finish plane only with the parallel-beam method), less the columns, line
// elements and slabs around; an arched lintel by AddParallelBeamSideFinish.
// In detail mode the item is dropped once read.
double CalcLintelOutWallFinishArea(IRDXRecord* finish, IRDXRecord* lintel, const TableSourceRef& database,
                                   const TableSourceRef& context, const TQTKFinishShellStep& step,
                                   TQTKFinishCalcContr& container, bool block);
// The side faces of a coping parallel to the finish's host standing beyond
// the finish (relation codes 1-4, 9, 10), less the columns, the host, crossing
// copings and the elements around (for the tiled layer also its half-block
// solid).
double CalcCopingOutWallFinishArea(IRDXRecord* finish, IRDXRecord* coping, const TableSourceRef& database,
                                   const TableSourceRef& context, TQTKFinishCalcContr& container,
                                   const TQTKFinishShellStep& step, bool block);

// ---------------------------------------------------------------------------
// Floor waterproofing: the sheet over the floor polygon and the up-turn strips
// along its edges, kept on the floor's element object
//
// An up-turn up to "VerticalWaterProofHeight" counts with the sheet (the
// waterproof calc's up-turn list, with the to-horizon polygon); a higher one
// is vertical waterproofing (the vertical list, with the vertical original
// polygon). The list flag of the routines below chooses: true the up-turns
// counted with the sheet, false the vertical ones.

// "VerticalWaterProofHeight" and "HorizonWaterProofOffsetLenOnHole" of
// "QTKFloorFinishCalcSetting" (0 when absent), mm, whole mm read as numbers: a height
// beyond the range of an integer is that height, not the default. The rule
// context is required.
double GetVerticalWaterProofHeight(const TableSourceRef& context);
double GetHorizonWaterProofOffsetLenOnHole(const TableSourceRef& context);
// The floor's up-turn heights, one per edge of its outline over all rings: the
// waterproof value of the edge rounded to mm, 0 for an edge without one and for
// a negative one (no up-turn). Empty when no edge has an up-turn.
TQTKEdgeValueList GetWaterProofEdgeHeights(IRDXRecord* floor);
// Keeps the polygon as the floor's waterproof original polygon, lays it on the
// floor's top as the main shell of its waterproof calc (freeing the one
// before), writes the expression and returns the sheet's area (mm²).
double BuildHorizonWaterProofShell(IRDXRecord* floor, std::unique_ptr<TVRMMultiPolygon2d> polygon);
// Keeps the polygon as the vertical original polygon and makes the vertical
// list anew: a strip from the floor's "TopElev" up by h along every edge of
// the polygon whose height h (entry i of Heights, nil: none) is above
// Threshold. Returns the strips' area less what partition walls standing on
// the floor take; the expression is written when they take nothing.
double BuildVerticalWaterProofCalcs(IRDXRecord* floor, std::unique_ptr<TVRMMultiPolygon2d> polygon,
                                    const TQTKEdgeValueList* heights, double threshold);
// The same for the edges with 0 < h <= Threshold, with the to-horizon polygon
// and the up-turn list of the waterproof calc.
double BuildVerticalWaterProofCalcsAdd(IRDXRecord* floor, std::unique_ptr<TVRMMultiPolygon2d> polygon,
                                       const TQTKEdgeValueList* heights, double threshold);
// The height of the strip whose line holds the segment: the vertical strips
// first (the last one matching), then the up-turns counted with the sheet; 0
// when none does.
int GetUpturnHeightAtLine(const TVRMCustomLine2d& segment, IQTKRoomHorizonCalcEDO& floor);
// The length (mm) of an opening's outline on its wall inside the up-turn
// strips of the chosen list that run along the wall (within the wall's width
// of its line): a door, window, door-window, opening or alcove on its host
// wall, a ribbon opening or window on its own line. The sill of an opening
// standing on the floor is no side. Any other element: 0.
double CalcWaterProofHoleSideLength(IRDXRecord* floor, IRDXRecord* opening, bool withSheet);
// The up-turn area (mm²) round a column or pier standing in the floor's
// polygon of the chosen list: its outline's length inside the polygon times
// the highest up-turn of the polygon's edges it stands on, counted when that
// height belongs to the list (vertical above the set height, with the sheet
// up to it). 0 for an element not above the floor's top, and with AreaCheck
// for one of which no more than 0.3 m² stands clear of its walls on the floor.
double CalcWaterProofColumnSideArea(IRDXRecord* floor, IRDXRecord* element, const TableSourceRef& context,
                                    bool areaCheck, bool withSheet);
// The up-turn area (mm²) on the faces of a beam lying on the polygon's edges:
// the beam's faces within the up-turn band of the highest edge it lies on,
// less its walls, piers and columns; 0 when that height does not belong to the
// list or the beam does not reach into the band.
double CalcWaterProofBeamSideArea(IRDXRecord* floor, IRDXRecord* beam, const TableSourceRef& context, bool withSheet);
// Takes the element's solid off every strip of the chosen list, a pier's and
// an opening's with the faces they share with a strip; the area taken (mm²).
// With AreaCheck nothing for an element of which no more than 0.3 m² stands
// clear of its walls on the floor.
double SubtractFromVerticalWaterProofs(IRDXRecord* floor, IRDXRecord* element, bool areaCheck, bool withSheet);
// Each strip's undeducted copy of the chosen list less the wall's relation
// solid (the strips keep it); the area taken (mm²).
double SubtractFromUpturnPartitionCopies(IRDXRecord* floor, IRDXRecord* wall, bool withSheet);
// The solid taken off the floor's waterproof sheet (which must exist) for the
// element, with the superposition kinds; the area taken (mm²).
double SubtractFromWaterProofSheet(IRDXRecord* floor, IRDXRecord* element, const TVRMPolyhedron3d& solid, int kinds);
// The element's own solid taken off the sheet's undeducted copy of the face
// (the sheet keeps it); the area taken (mm²).
double SubtractFromWaterProofSheetCopy(IRDXRecord* floor, IRDXRecord* element, int kinds);
