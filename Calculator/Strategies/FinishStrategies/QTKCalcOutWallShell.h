// The faces of elements standing out of a finished wall face. Where a beam
// (or a coping) runs along a wall and is wider than it, its faces beyond the
// finish face carry the same plaster or tiles as the wall: the side, bottom
// and top strips of its section swept along the stretch of the beam the
// finish covers, clipped to the finish's span and height, each kept as a
// shell calculator in an out-wall face list of the finish. Also which side of
// its host a wall-attached finish covers and the line it is measured on, and
// the faces of beams at a room's floor or ceiling. Lengths mm, areas mm².
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Calculator/Common/QTKFinishCalc.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"

class IQTKAttachWallFaceEntBaseCalcEDO;
class IRDXRecord;
class TQTKShellCalc3d;
class TVRMFace3d;
class TVRMPlane3d;
class TVRMPolyhedron3d;
class TVRMPolyhedronShell3d;

// The finish (a wall-face finish, dado, skirting or insulating layer) lies on
// its host's left side, looking along the host's line. A record without an
// attached-finish object is an assertion failure.
bool IsFinishOnHostLeftSide(IRDXRecord* finish);
// The line a finish is measured on: the tiled layer's calculation line; the
// plastered layer's host face line, outside the host's insulating layer when
// the finish measures its plastering there.
TVRMCustomLine2d GetAttachedFaceLine(IRDXRecord* finish, bool block);
// The middle of the top of a line element's section box (section frame: x
// across, y up): the point of the section that rides on its line at its top
// elevation.
TVRMPoint2d GetBoxTopMidPoint(IRDXRecord* record);
// Adds the faces that the section lines sweep along the path, the section's
// Reference point riding on the path at the two elevations; each faces to the
// right of its section line.
void AddSweptFaces(TVRMPolyhedronShell3d& shell, const std::vector<TVRMCustomLine2d>& sectionLines,
                   const TVRMCustomLine2d& path, const TVRMPoint2d& reference, double startElevation,
                   double endElevation);

// Edge kinds of a section edge against the section's box: 2 a steep edge (a
// side face); 3 an edge running toward +x on the bottom of the box, 4 one
// running toward +x elsewhere; 0 an edge running toward -x on the top of the
// box, 1 one elsewhere. Counter-clockwise sections have their bottom edges
// running +x and their top edges -x. An edge-kind set is a bit set over these
// kinds (all five: 31).
int ClassifySectionEdge(const TVRMCustomLine2d& edge, const TVRMBox2d& box);

// Side sets: the sides of a directed line (PointSegSide codes) a section cut
// takes away, as bits: {1} (left) = 2, {2} (right) = 4.
inline constexpr int CQTKSideSetLeft = 2;
inline constexpr int CQTKSideSetRight = 4;
// The section's edges on the side of the cut line that the set leaves, and
// the cut itself.
std::vector<TVRMCustomLine2d> CutSectionEdges(const TVRMPolygon2d& section, const TVRMCustomLine2d& cut, int sides);

// The shell calculators made for one beam; the out-wall face list owns them.
using TQTKShellCalc3dDynArray = std::vector<TQTKShellCalc3d*>;

// The beam side faces at a wall face. The procedure is one; two hooks (the
// widened section and the cut line in it) differ for copings. Stateless: use
// the shared instances.
class TQTKAddBeamSide {
public:
    virtual ~TQTKAddBeamSide() = default;
    static const TQTKAddBeamSide& Beams();

    // The beam's section widened by Distance on the finish's side (Left: the
    // finish on its host's left), edge by edge against the host's face when
    // PerEdge. Nil when the beam has no section.
    virtual std::unique_ptr<TVRMMultiPolygon2d> GetSidePolygon(IRDXRecord* beam, IRDXRecord* host, double distance,
                                                               bool left, bool perEdge) const;
    // The finish face's place in the beam's section frame (Line, a vertical
    // line) and the side set of the section it takes away (the side toward
    // the wall).
    virtual int GetSideLine(IRDXRecord* finish, IRDXRecord* beam, TVRMCustomLine2d& line, bool block) const;

    // The entry: empties Calcs, then builds the shells of the beam's faces
    // beyond the finish face whose edge kinds (straight path) or face kinds
    // (curved path: 1 up, 4 sides, 8 down) are in EdgeKinds, clipped to the
    // finish, and appends each to Out (faces in the finish plane only with
    // ParallelBeam, as flagged items) and to Calcs. Relation: the finish's
    // elevation relation code to the beam. Arched, gradient and haunched
    // beams take the curved path.
    void BuildSideShells(IRDXRecord* finish, IRDXRecord* beam, int relation, int edgeKinds, TQTKOutWallFaceCalc& out,
                         bool parallelBeam, bool block, TQTKShellCalc3dDynArray& calcs) const;
    void BuildStraightBeamSideShells(IRDXRecord* finish, IRDXRecord* beam, int relation, int edgeKinds,
                                     TQTKOutWallFaceCalc& out, bool parallelBeam, bool block,
                                     TQTKShellCalc3dDynArray& calcs) const;
    void BuildCurvedBeamSideShells(IRDXRecord* finish, IRDXRecord* beam, int relation, int edgeKinds,
                                   TQTKOutWallFaceCalc& out, bool parallelBeam, bool block,
                                   TQTKShellCalc3dDynArray& calcs) const;

    // The swept section edges: entry 0 the edges lying on the cut line (faces
    // in the finish plane), entry 1 the others; each with its curved flag and
    // its face-dimension row [length of the section edges, sloped length of
    // the path]. No entry for a section without edges or a path without length.
    struct TSweptEntries {
        std::unique_ptr<TVRMPolyhedronShell3d> shells[2];
        bool curved[2] = {false, false};
        std::vector<TQTKOutWallFaceDim> dims[2];
    };
    TSweptEntries BuildSectionSweepShells(IRDXRecord* beam, IRDXRecord* finish, const TVRMCustomLine2d& cut, int sides,
                                          int edgeKinds, double halfThickness) const;
    // The stretch of the beam's centre line the finish covers (its own line,
    // or its calculation line with UseCalcLine), run 100 on where the beam's
    // side line passes beyond the beam's line.
    TVRMCustomLine2d GetSweepPath(IRDXRecord* beam, IRDXRecord* finish, bool useCalcLine) const;
    // Keeps the part of the shell between the finish's clip line on the
    // beam's side and the host's middle line. False, the shell emptied, when
    // the clip line has no length.
    bool ClipShellToFinishSpan(IRDXRecord* finish, IRDXRecord* beam, bool block, TVRMPolyhedronShell3d& shell) const;
    // The beam's side line at the finish over the finish's span (500 on
    // beyond a side line that starts or ends with the beam); none without a
    // side line. StartCut / EndCut: an end set by the finish.
    std::optional<TVRMCustomLine2d> GetBeamSideClipLine(IRDXRecord* beam, IRDXRecord* finish, bool& startCut,
                                                        bool& endCut) const;
    // Moves the clip line out by what the widened section adds on the
    // finish's side (and the arc allowance), its ends kept on the rays from
    // the beam's axis.
    void OffsetClipLine(IRDXRecord* finish, IRDXRecord* beam, bool block, bool startCut, bool endCut,
                        TVRMCustomLine2d& clip) const;
    // A coping's clip lines: the host line moved to the far face of the host
    // (plus the half thickness), or put on the host's middle between its faces
    // when the clip line lies on it.
    void AdjustClipLinesForCoping(IRDXRecord* finish, const TVRMCustomLine2d& clip, TVRMCustomLine2d& host, bool block,
                                  IRDXRecord* coping) const;

    // The finish's top (bottom) plane of the layer; an insulating layer's own.
    static const TVRMPlane3d* GetFinishCutPlane(IRDXRecord* finish, bool top, bool block);
    // 1 when the element's section holds a circle, else 0.
    static double GetArcAllowance(IRDXRecord* record);
    // The beam's face line on the finish's side (by the host side line's
    // direction against the beam line's).
    static const TVRMCustomLine2d* GetBeamSideLineAtFinish(IRDXRecord* beam, const TVRMCustomLine2d& hostSideLine,
                                                           const TVRMCustomLine2d& beamLine, bool left);

    // The curved path: the beam's solid grown by the half thickness between
    // its side faces, the prism on the beam's side of the finish face that
    // takes it away, and the split of what is left into faces in the finish
    // plane (entry 0) and the others (entry 1).
    std::unique_ptr<TVRMPolyhedron3d> BuildBeamOffsetSolid(IRDXRecord* finish, IRDXRecord* beam, bool block) const;
    std::unique_ptr<TVRMPolyhedron3d> BuildBeamSideCutter(IRDXRecord* finish, IRDXRecord* beam, bool block) const;
    void SplitShellFacesBySide(IRDXRecord* finish, IRDXRecord* beam, bool block, const TVRMPolyhedronShell3d& shell,
                               int edgeKinds, std::unique_ptr<TVRMPolyhedronShell3d> (&entries)[2]) const;

    // Lintels standing out of a finished wall face. The lintel's arched solid
    // grown by the finish's half thickness between its side faces; the prism
    // on the wall's side of the finish face (on the lintel's line moved to
    // the finish face, for an alcove's lintel to the alcove's face); and the
    // shell less its faces that are neither along nor across the lintel's
    // line (end faces and faces not classified).
    std::unique_ptr<TVRMPolyhedron3d> BuildLintelOffsetSolid(IRDXRecord* finish, IRDXRecord* lintel, bool block) const;
    std::unique_ptr<TVRMPolyhedron3d> BuildLintelSideCutter(IRDXRecord* finish, IRDXRecord* lintel, bool block) const;
    static void KeepClassifiedFaces(IRDXRecord* record, TVRMPolyhedronShell3d& shell);

protected:
    TQTKAddBeamSide() = default;
};

// Copings: the section widened on every edge running toward -x as well, and
// cut on its own centre line.
class TQTKGetCopingSide : public TQTKAddBeamSide {
public:
    static const TQTKGetCopingSide& Copings();

    std::unique_ptr<TVRMMultiPolygon2d> GetSidePolygon(IRDXRecord* beam, IRDXRecord* host, double distance, bool left,
                                                       bool perEdge) const override;
    int GetSideLine(IRDXRecord* finish, IRDXRecord* beam, TVRMCustomLine2d& line, bool block) const override;

protected:
    TQTKGetCopingSide() = default;
};

// The faces of a beam at a room floor or ceiling (the horizon). A ceiling
// finish goes round the beams hanging below it, down their sides to the
// soffit and under them; a floor finish runs up the beams standing on it.
// The beam's pieces inside the horizon are measured: those no wall stands
// under (or on) for the hanging beam, those lying on walls with Covered. The
// procedure is one; the members are its steps. Stateless: use the shared
// instance.
//
// Face kinds: a bit set over the section edge kinds above (0 every edge);
// on the curved path bit 0 counts faces turned up, bit 2 side faces, bit 3
// faces turned down. Side set: 2, 4, 8 or 16 keep what lies below the
// horizon's plane (a ceiling: 10), 32, 64, 128 or 256 what lies above it (a
// floor: 160) and take the walls reaching the beam's top. Thickness: the
// faces move out by half the horizon's "Thickness". Require: nothing unless
// the beam reaches into the horizon.
class TQTKHorizonEntAddBeamSide {
public:
    virtual ~TQTKHorizonEntAddBeamSide() = default;
    static const TQTKHorizonEntAddBeamSide& Beams();

    struct TFaceArgs {
        IRDXRecord* horizon = nullptr;
        IRDXRecord* beam = nullptr;
        int sides = 10;
        bool covered = false;
        int faceKinds = 0;
        bool thickness = false;
        bool require = false;
    };

    // The area of the beam's faces, each piece's shell appended to Shells
    // (with the beam and its solid). Arched, gradient and haunched beams take
    // the curved path.
    double CalcBeamFaceArea(const TFaceArgs& args, TVRMShellCalcList& shells) const;
    // The same by the beam's axis, without shells: length x depth below the
    // horizon (Depth: the on-wall pieces, both sides when the horizon lies on
    // both) and x width for the bottom.
    double CalcBeamFaceAreaByAxis(IRDXRecord* horizon, IRDXRecord* beam, int sides, bool depth, int faceKinds,
                                  bool require) const;
    // Takes the beam's pieces off the horizon's shell calculator; the area
    // taken. FormulaText: the deduction detail shows the removed part's formula.
    double SubtractHangingBeams(IRDXRecord* horizon, IRDXRecord* beam, int sides, bool covered, bool thickness,
                                TQTKShellCalc3d& calc, bool require, bool formulaText) const;

    virtual double CalcStraightBeamFaceArea(const TFaceArgs& args, TVRMShellCalcList& shells) const;
    virtual double CalcCurvedBeamFaceArea(const TFaceArgs& args, TVRMShellCalcList& shells) const;
    // The faces of one beam segment before they are cut to its pieces: the
    // section's edges of the face kinds swept along the beam (Arcs: an arc
    // edge among them), or the beam's grown solid less the faces of other
    // kinds. Nil when there are none.
    virtual std::unique_ptr<TVRMPolyhedronShell3d> BuildStraightFaceShell(const TFaceArgs& args, double offset,
                                                                          bool& arcs) const;
    virtual std::unique_ptr<TVRMPolyhedronShell3d> BuildCurvedFaceShell(const TFaceArgs& args, double offset) const;

    // The pieces of Segment to measure: with Covered those lying on walls
    // (Cover: the middle line of the wall under each), otherwise those no
    // wall covers (Cover left empty).
    virtual TVRMSeg2dList GetCoveredBeamSegs(IRDXRecord* horizon, IRDXRecord* beam, const TVRMCustomLine2d& segment,
                                             bool covered, int sides, TVRMSeg2dList& cover) const;
    // The section's edges of the face kinds (Covered: 24 counts as 8).
    virtual std::vector<TVRMCustomLine2d> GetSectionEdges(bool covered, const TVRMMultiPolygon2d& polygon,
                                                          int faceKinds) const;
    // Drops the faces not of the face kinds (curved path).
    virtual void FilterShellFaces(IRDXRecord* beam, int faceKinds, TVRMPolyhedronShell3d& shell) const;
    // The plane of the horizon's surface, normal up.
    virtual std::unique_ptr<TVRMPlane3d> GetHorizonPlane(IRDXRecord* horizon) const;
    // The beam's side lines over the piece, moved apart by 2 Offset each;
    // false when either is 10 or shorter.
    virtual bool GetBeamSideLinesAt(IRDXRecord* beam, const TVRMCustomLine2d& piece, double offset,
                                    TVRMCustomLine2d& left, TVRMCustomLine2d& right) const;

    // One piece's shell: Base cut to the piece, trimmed to the horizon (Trim
    // 1: the side toward the horizon's inside; 0: at the horizon's edge along
    // the beam, on the side the horizon lies), appended to Shells.
    struct TPieceArgs {
        const TVRMCustomLine2d* piece = nullptr;
        double offset = 0.0;
        const TVRMMultiPolygon2d* outline = nullptr;
        const TVRMPolyhedronShell3d* base = nullptr;
        int trim = 1;
        const TVRMPlane3d* plane = nullptr;
        bool curved = false;
    };
    virtual double AddSegmentFaceShell(const TFaceArgs& args, const TPieceArgs& piece, TVRMShellCalcList& shells) const;
    // A piece's shells: on a wall trimmed at the horizon's edge; otherwise
    // split where the beam runs along a neighbouring horizon.
    double AddPieceShells(const TFaceArgs& args, TPieceArgs piece, TVRMShellCalcList& shells) const;
    // Keeps the part of the shell on the horizon's side of its plane (and on
    // Side of Edge when given), less the walls, beams (grown by the horizon's
    // thickness with Thickness), slabs and columns around the beam.
    virtual void TrimShellToHorizon(const TFaceArgs& args, TVRMPolyhedronShell3d& shell, int side,
                                    const TVRMPlane3d& plane, const TVRMCustomLine2d* edge) const;
    virtual void SubtractRelatedWalls(IRDXRecord* beam, TVRMPolyhedronShell3d& shell) const;
    // Splits a piece where the beam runs along the border of another horizon
    // of the same type: Shared the stretches on that border, Own the rest,
    // both on the beam's middle line; false when there is no such border.
    virtual bool SplitSegmentByNeighbours(IRDXRecord* beam, IRDXRecord* horizon, const TVRMCustomLine2d& piece,
                                          bool leftFirst, TVRMSeg2dList& shared, TVRMSeg2dList& own) const;
    // One piece by the axis.
    virtual double CalcSegmentFaceAreaByAxis(IRDXRecord* horizon, IRDXRecord* beam, const TVRMCustomLine2d& piece,
                                             bool depth, int faceKinds) const;

protected:
    TQTKHorizonEntAddBeamSide() = default;

private:
    double SumSegmentFaces(const TFaceArgs& args, TVRMShellCalcList& shells, bool curvedPath) const;
};
