// Element-object interface of insulating layers.
#pragma once

#include <memory>

#include "Calculator/Common/QTKAttachWallFaceCalcEDOIntf.h"

// Insulating layer (type 68): insulating layer rules.
class IQTKInsulatingLayerCalcEDO : public virtual IQTKAttachWallFaceEntBaseCalcEDO {
public:
    // The layer's face over its calculation segments between its bottom and
    // top elevations, built once (again after FreeCalcCache).
    virtual std::shared_ptr<TQTKShellCalc3d> GetAreaShellCalc() = 0;
    // The layer lies on the host wall's external side.
    virtual bool IsOnHostExternalSide() = 0;
    // The layer's face in the host's elevation view (length along the host's
    // middle line x elevation), built once; nil unless the host is a wall,
    // an insulating wall or a parapet.
    virtual Ref<IQTKSectionPoly> GetFacePoly() = 0;
    // The same with the elevations taken from the host's bottom at its start.
    virtual const TVRMMultiPolygon2d* GetRelativeFacePolygon() = 0;
    // The pieces of the calculation line (current line mode) that crossing
    // walls (and, on the middle line, other layers) leave free.
    virtual std::shared_ptr<const TVRMSeg2dList> GetCalcSegList() = 0;
    // The planes through the layer's top and bottom along its calculation line, built once.
    virtual const TVRMPlane3d* GetTopPlane() = 0;
    virtual const TVRMPlane3d* GetBottomPlane() = 0;
    // New vertical planes cutting the layer at the ends of a plan line (nil
    // when the line meets the host face).
    virtual std::unique_ptr<TVRMPlane3d> GetStartOffsetCutPlane(const TVRMCustomLine2d& line, bool atEnd) = 0;
    virtual std::unique_ptr<TVRMPlane3d> GetEndOffsetCutPlane(const TVRMCustomLine2d& line, bool atEnd) = 0;
    // Column (beam) face groups standing out of the layer, created on demand (owned by the layer).
    virtual TQTKOutWallFaceCalc* GetOutWallColumnCalc() = 0;
    virtual TQTKOutWallFaceCalc* GetOutWallBeamCalc() = 0;
    // Kept for the rules that fill the out-wall calcs.
    virtual void SetColumnCalcParallelSideMode(bool mode) = 0;
    virtual bool GetColumnCalcParallelSideMode() = 0;
    virtual void SetBeamCalcParallelSideMode(bool mode) = 0;
    virtual bool GetBeamCalcParallelSideMode() = 0;
    // Created empty on first request.
    virtual TQTKOutFinishLinesContainer* GetColumnOutLines() = 0;
};
