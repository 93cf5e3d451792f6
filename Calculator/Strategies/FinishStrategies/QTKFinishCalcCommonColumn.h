// What the finish routines share: the finish's element object, the
// column's point shape, the other finish of a thickness entry, the column
// outline grown by the thicknesses lying against it, and the column's groups
// in a finish's out-lines container.
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"

class IQTKPointShape;
class TQTKOutFinishLinesContainer;
class TQTKOutLinesIterator;
struct TQTKFinishThick;
class IQTKAttachWallFaceEntBaseCalcEDO;
class IQTKWallAttachCalcEDO;

// The element object of a finish lying on a host face (wall-face finish,
// dado, skirting, insulating layer), of a wall-face finish or dado; another
// element is an assertion failure.
Ref<IQTKAttachWallFaceEntBaseCalcEDO> AttachedFinishEDO(IRDXRecord* finish);
Ref<IQTKWallAttachCalcEDO> WallAttachFinishEDO(IRDXRecord* finish);

// The point shape of a column or pier; EQTKShapeLacking naming the element
// when it has none (or no outline).
const IQTKPointShape& MeasuredPointShape(IRDXRecord* element);

// The finish a thickness entry names, as the column outline meets it: the
// host face line it lies against, whether it lies on its host's left side and
// its half thickness of the layer. No line when the finish is not found.
struct TQTKOtherFinishSide {
    Ref<IQTKAttachWallFaceEntBaseCalcEDO> EDO;
    const TVRMCustomLine2d* Line = nullptr;
    bool OnLeft = false;
    double HalfThickness = 0.0;
};
// Finish: the record whose table holds the entry's finish. Opposite: the
// line on the other face of that finish's host (what a skirting meets).
TQTKOtherFinishSide GetOtherFinishSide(IRDXRecord* finish, const TQTKFinishThick& entry, bool block, bool opposite);

// The first ring of the column outline with its edges moved out one by one:
// an edge parallel to the finish's face line by the finish's half thickness;
// an edge with an end on the finish's side (Side, a PointSegSide code) that
// runs parallel to the other finish's line and starts on that finish's side
// by the other finish's half thickness; no other edge. A failed offset keeps
// the outline.
TVRMMultiPolygon2d OffsetColumnOutlineByThicknesses(const TVRMMultiPolygon2d& outline, const TVRMCustomLine2d& faceLine,
                                                    int side, double halfThickness, const TQTKOtherFinishSide& other);

// The column's groups in the container, built first for the finish's layer
// when it holds none.
std::unique_ptr<TQTKOutLinesIterator> GetColumnOutLinesIterator(TQTKOutFinishLinesContainer* container,
                                                                IRDXRecord* column, IRDXRecord* finish, bool block);
