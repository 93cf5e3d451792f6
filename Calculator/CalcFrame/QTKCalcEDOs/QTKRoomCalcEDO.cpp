/*
 * Builds a room's solid as a vertical prism over its outline, and hands neighbours an empty solid
 * when the room has no storey.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKRoomCalcEDO.h"

#include "Calculator/Common/QTKShapeOf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/RDX/RDXSync.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

std::unique_ptr<TVRMPolyhedron3d> TQTKRoomCalcEDO::BuildOriginalPolyhedron()
{
    IQTKElementDrawObj* drawObj = GetElementDrawObj();
    // The room reaches from its bottom (else its storey's floor level) to its storey's top.
    const IRDXRecord& floor = RequireStorey(drawObj);
    // Storey fields are scaled by 1000, while BottomElev is used as it is. Elevation 3.0 and
    // height 2.9 span 3000 to 5900; a BottomElev of 3050 then leaves a prism 2850 high.
    const double floorElev = FieldValueFloat(&floor, "StructuralElevation", 0.0) * 1000.0;
    const double floorTop = floorElev + FieldValueFloat(&floor, "Height", 0.0) * 1000.0;
    const IPropValues* values = drawObj->GetPropValues();
    const bool hasBottom = values && values->HasProp("BottomElev") && !values->IsPropNull("BottomElev");
    const double bottom = hasBottom ? values->GetFloat("BottomElev") : floorElev;
    const double height = floorTop - bottom;
    const IQTKShape* shape = drawObj->GetShape();
    if (height <= 0.0 || !shape)
        return std::make_unique<TVRMPolyhedron3d>();
    return TVRMPolyhedron3d::CreatePrism(shape->GetOutline(), bottom, height);
}

std::unique_ptr<TVRMPolyhedron3d> TQTKRoomCalcEDO::BuildRelationPolyhedron()
{
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    // Tested before the base builds anything, so a room without a storey gives an empty solid here
    // instead of reaching RequireStorey.
    if (!GetRecordFloor(drawObj->GetRecord()))
        return std::make_unique<TVRMPolyhedron3d>();
    return TQTKCalculatorEDO::BuildRelationPolyhedron();
}
