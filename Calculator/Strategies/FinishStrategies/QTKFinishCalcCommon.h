// Routines the finish rules share: the original shell and area of a room's
// floor or ceiling face (kept in one of the face's finish calcs), the area of
// a shell's vertical faces, whether a finish's host is curved, one shell term
// of an expression, a list kept in step with a renumbered polygon, and the
// shift of a plane. Lengths mm, areas mm².
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Host/RDX/RDXIntf.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"

class IRDXRecord;
class TVRMMultiPolygon2d;
class TVRMPlane3d;
class TVRMPolyhedronShell3d;
struct TVRMPoint3d;
using TVRMVector3d = TVRMPoint3d;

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

// Moves the plane's base point by Distance along Direction.
void OffsetPlane(const TVRMVector3d& direction, TVRMPlane3d& plane, double distance);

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
