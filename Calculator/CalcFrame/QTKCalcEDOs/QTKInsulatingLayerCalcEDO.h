// Insulating layers (element type 68): the element object of a layer on one
// face of a wall, insulating wall or parapet. It knows whether the layer lies
// on the host's external side and the layer's "Thickness" and
// "AirLayerThickness"; its middle line runs in the middle of the material
// (off the air layer). It keeps the calculation segments (the calculation
// line less crossing walls and, on the middle line, the layers it runs into),
// the area shell over them, the face polygons in the host's elevation view,
// the top and bottom planes, the column and beam faces the rules find
// standing out of the layer (dropped when the line mode changes) and the
// column out-lines.
//
// Everything kept is owned by the object and made on first request, with no
// lock held, the first one kept winning; the face polygon is built under the
// object's own spin lock, once.
#pragma once

#include <memory>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKAttachWallFaceEntBaseCalcEDO.h"
#include "Calculator/Common/QTKInsulatingLayerCalcEDOIntf.h"

class TVRMCmpxchgLock;

class TQTKInsulatingLayerCalcEDO final : public TQTKAttachWallFaceEntBaseCalcEDO,
                                         public virtual IQTKInsulatingLayerCalcEDO {
public:
    TQTKInsulatingLayerCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj);

    // IQTKCalculatorEDO
    // A floor area only with more than 100 of vertical overlap; also a
    // ribbon window or opening of the host running along it.
    bool IsIntersectWith(IRDXRecord* record) override;
    bool RelatesByTestSolids() const override { return false; }
    // A floor area by the test boxes.
    TQTKSettledFirst KindSettledFirst(int typeId) const override;
    // The external side and the two thicknesses.
    void Prepare(IRDXRecord* record) override;
    // Drops the calculation segments and the area shell; empties the column out-lines.
    void FreeCalcCache() override;
    // The area shell's details shown as volumes of the layer's material
    // (area x ("Thickness" - "AirLayerThickness")): all of them for 335, the
    // first one already written for 341.
    void FillDeductDetail(IRDXRecord* qtyRecord) override;

    // IQTKInsulatingLayerCalcEDO
    std::shared_ptr<TQTKShellCalc3d> GetAreaShellCalc() override;
    bool IsOnHostExternalSide() override;
    Ref<IQTKSectionPoly> GetFacePoly() override;
    const TVRMMultiPolygon2d* GetRelativeFacePolygon() override;
    std::shared_ptr<const TVRMSeg2dList> GetCalcSegList() override;
    const TVRMPlane3d* GetTopPlane() override;
    const TVRMPlane3d* GetBottomPlane() override;
    // In line mode 0 the planes stand half the material's depth (air layer
    // included) in from the line's ends; at the ends in the other modes.
    std::unique_ptr<TVRMPlane3d> GetStartOffsetCutPlane(const TVRMCustomLine2d& line, bool atEnd) override;
    std::unique_ptr<TVRMPlane3d> GetEndOffsetCutPlane(const TVRMCustomLine2d& line, bool atEnd) override;
    TQTKOutWallFaceCalc* GetOutWallColumnCalc() override;
    TQTKOutWallFaceCalc* GetOutWallBeamCalc() override;
    void SetColumnCalcParallelSideMode(bool mode) override;
    bool GetColumnCalcParallelSideMode() override;
    void SetBeamCalcParallelSideMode(bool mode) override;
    bool GetBeamCalcParallelSideMode() override;
    TQTKOutFinishLinesContainer* GetColumnOutLines() override;

    double GetThickness();
    double GetAirLayerThickness();

protected:
    ~TQTKInsulatingLayerCalcEDO() override;

    TQTKElementTypeSet GetConnectElementTypes() override;
    // The middle line moves off the air layer: onto the middle of the material.
    void AfterCalcLines(TVRMCustomLine2d& mid, TVRMCustomLine2d& left, TVRMCustomLine2d& right) override;
    // The out-wall calcs belong to one line mode.
    void LineModeChanged() override;

private:
    struct TState;
    std::shared_ptr<const TVRMSeg2dList> BuildCalcSegList(int lineMode);
    std::unique_ptr<TVRMMultiPolygon2d> BuildFacePolygon(bool relative);
    const TVRMPlane3d* Plane(bool top);

    std::unique_ptr<TVRMCmpxchgLock> faceLock_;
    std::unique_ptr<TState> state_;
};
