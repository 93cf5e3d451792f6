// How a neighbouring element meets a wall-attached finish in height: whether
// the finish hangs on a wall-like host, whether a column or pier reaches into
// the finish's height at its place, how two line elements lie against each
// other in elevation (the relation code), and the band of a finish at a
// column. The wall-face, dado, skirting and insulating-layer rules decide by
// them whether a beam deducts from a finish, adds its side faces or does
// nothing. Elevations mm.
#pragma once

#include <cstdint>

#include "Host/RDX/RDXIntf.h"

class IRDXRecord;
class TVRMCustomLine2d;
struct TVRMPoint2d;

// The element's host (its parent) is a wall, an insulating wall or a parapet
// (types 0, 1, 69); false without a host.
bool IsHostWallOrParapet(IRDXRecord* record);

// The top and bottom of a wall-attached element at a plan point, the layer
// chosen by Block: a wall-face finish or dado (36, 37) from its element
// object's block or plastering range; a skirting (38) from its bottom up by
// its height; an insulating layer (68) as its height reads it (its host's
// height there, the bottom lowered to the ground where the settings say); any
// other line element from its line shape. An element without a line shape
// gives top and bottom 0.
void GetAttachedElevRangeAt(IRDXRecord* finish, const TVRMPoint2d& point, bool block, double& top, double& bottom);

// A point element (a column, a pier) reaches into the finish's height at the
// point of the finish's axis nearest to it: it covers more than one hundredth
// of the finish's height there. False unless the finish has a line shape and
// the element a point shape.
bool IsInFinishElevRange(IRDXRecord* finish, IRDXRecord* element, bool block);

// Relation codes of two line elements by elevation, the subject against the
// object (the relation is not symmetric):
//   0 no contact (or a common stretch of no length)
//   1 the tops are flush
//   2 the subject's top is flush with the object's bottom
//   3, 4 the subject's top reaches up to or into the object from below
//   5 the bottoms are flush, the subject's top above the object's
//   6 the subject's bottom is flush with the object's top
//   7, 8 the subject's bottom lies within the object's height or just over its top
//   9 the object lies within the subject's height
//   10, 11 the subject's top or bottom crosses the object between the two ends
// A and B are the points of the object's axis nearest to the subject's start
// and end; each elevation is read there.
struct TQTKLineElevs {
    double subjectTopA = 0.0, subjectTopB = 0.0;
    double subjectBottomA = 0.0, subjectBottomB = 0.0;
    double objectTopA = 0.0, objectTopB = 0.0;
    double objectBottomA = 0.0, objectBottomB = 0.0;
};
// The code of the decision table for these elevations (compared with the
// length tolerance). Inclusive: a subject touching the object at one end
// only still counts in the rows that depend on it.
std::uint8_t DecideLineElevRelation(const TQTKLineElevs& elevs, bool inclusive);

// An arched object is judged again at its arch: its top and bottom at the
// arch, and the subject's top and bottom at the two probe points of the arch
// (a probe the object does not have takes the arch's own top, or bottom,
// in both). Only a code 6 or 2 can change: 6 becomes 7 when the arch's top
// rises above the subject's bottom at a probe, 2 becomes 3 when the arch's
// bottom comes down below the subject's top at a probe.
struct TQTKArchElevs {
    double archTop = 0.0, archBottom = 0.0;
    double firstProbeTop = 0.0, firstProbeBottom = 0.0;
    double secondProbeTop = 0.0, secondProbeBottom = 0.0;
};
std::uint8_t ReviseArchRelation(std::uint8_t code, const TQTKArchElevs& arch);

// The relation code of Subject against Object (both line elements), with the
// arch revision for an arched object and a dado subject's codes 1 to 4 read
// as 9. 0 when either has no line shape. An insulating layer's rules call it
// with the layer as the subject.
std::uint8_t CalcLineElevRelation(IRDXRecord* subject, IRDXRecord* object, bool inclusive);

// The band in which a wall-attached finish exists at a column: the finish's
// top and bottom at the point of FinishLine nearest to the column's insertion
// point (the block or the plastering layer), cut to the column's "TopElev"
// and "BottomElev". The band may come out with its bottom above its top (a
// finish wholly above or below the column); callers test top > bottom. The
// database and rule context are the callers' and not read. A subclass may
// change how the band is found.
class TQTKAddColumnSide {
public:
    virtual ~TQTKAddColumnSide() = default;
    virtual void GetFinishElevRangeAt(IRDXRecord* finish, IRDXRecord* column, const TVRMCustomLine2d& finishLine,
                                      bool block, double& top, double& bottom, const TableSourceRef& database,
                                      const TableSourceRef& context) const;
};
