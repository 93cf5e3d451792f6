// The shape an element is drawn with, for measures that read a neighbour's or
// a part's outline or section, and the storey an element measured by its
// storey stands on.
#pragma once

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/Runtime/FastCast.h"

// The element's shape. An element given only by a solid has none: reading its
// outline or section fails naming the element (EQTKShapeLacking), as a nil
// draw object does.
inline const IQTKShape& ShapeOf(const IQTKElementDrawObj* drawObj)
{
    const IQTKShape* shape = drawObj ? drawObj->GetShape() : nullptr;
    if (!shape)
        RaiseShapeLacking(drawObj, "shape");
    return *shape;
}

// The face shape of a face element (floor, ceiling, slab and the like); any
// other shape fails as a missing one does.
inline const IQTKFaceShape& RequireFaceShape(const IQTKElementDrawObj* drawObj)
{
    const auto* shape = drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
    if (!shape)
        RaiseShapeLacking(drawObj, "face shape");
    return *shape;
}

// The point shape of a point element (column, pier and the like); any other
// shape fails as a missing one does.
inline const IQTKPointShape& RequirePointShape(const IQTKElementDrawObj* drawObj)
{
    const auto* shape = drawObj ? FastCast<const IQTKPointShape>(drawObj->GetShape()) : nullptr;
    if (!shape)
        RaiseShapeLacking(drawObj, "point shape");
    return *shape;
}

// The line shape of a line element (wall, beam and the like); any other shape
// fails as a missing one does.
inline const IQTKLineShape& RequireLineShape(const IQTKElementDrawObj* drawObj)
{
    const auto* shape = drawObj ? FastCast<const IQTKLineShape>(drawObj->GetShape()) : nullptr;
    if (!shape)
        RaiseShapeLacking(drawObj, "line shape");
    return *shape;
}

// The element's own solid held for the call; an element without one fails
// naming the element.
inline std::shared_ptr<const TVRMPolyhedron3d> RequireOriginalSolid(IRDXRecord* record)
{
    auto solid = HoldOriginalSolid(record);
    if (!solid)
        RaiseShapeLacking(GetRecordDrawObj(record), "solid");
    return solid;
}

// The storey of an element that takes its elevation or its height from it (a
// room, a floor area, a hung ceiling); one without a storey fails naming the
// element and "floor", as a missing shape does.
inline const IRDXRecord& RequireStorey(const IQTKElementDrawObj* drawObj)
{
    const IRDXRecord* floor = drawObj ? GetRecordFloor(drawObj->GetRecord()) : nullptr;
    if (!floor)
        RaiseShapeLacking(drawObj, "storey (\"floor\")");
    return *floor;
}

// The storey of an element's row, for a measure that reads it: an element
// without one fails as above; a row that is no element's gives nil.
inline const IRDXRecord* RequireRecordStorey(const IRDXRecord* record)
{
    if (const IRDXRecord* floor = GetRecordFloor(record))
        return floor;
    if (const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(const_cast<IRDXRecord*>(record)) : nullptr)
        RaiseShapeLacking(drawObj, "storey (\"floor\")");
    return nullptr;
}

// The storey id of an element measured with the elements of its storey; one
// without a storey fails as above.
inline int RequireStoreyID(const IQTKElementDrawObj* drawObj)
{
    const int floor = drawObj ? drawObj->GetFloorID() : 0;
    if (floor == 0)
        RaiseShapeLacking(drawObj, "storey (\"floor\")");
    return floor;
}

// Whether two elements stand on one storey. Either without a storey fails
// naming it and "floor": it may stand on any, and two without one are not on
// one storey by that.
inline bool SameStorey(const IQTKElementDrawObj* own, const IQTKElementDrawObj* other)
{
    return RequireStoreyID(own) == RequireStoreyID(other);
}
