// Insulating layers (element type 68): the element object of a layer on one
// face of a wall, insulating wall or parapet. It knows whether the layer lies
// on the host's external side, the layer's "Thickness" and
// "AirLayerThickness", and keeps the column and beam faces the rules find
// standing out of the layer (dropped when the line mode changes) and the
// column out-lines.
//
// Everything kept is owned by the object and made on first request.
#pragma once

#include <memory>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKAttachWallFaceEntBaseCalcEDO.h"

class TQTKOutFinishLinesContainer;

class TQTKInsulatingLayerCalcEDO final : public TQTKAttachWallFaceEntBaseCalcEDO,
                                         public virtual IQTKInsulatingLayerCalcEDO {
public:
    TQTKInsulatingLayerCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj);

    // IQTKCalculatorEDO
    // A floor area only with more than 100 of vertical overlap; also a
    // ribbon window or opening of the host running along it.
    bool IsIntersectWith(IRDXRecord* record) override;
    // The external side and the two thicknesses.
    void Prepare(IRDXRecord* record) override;
    // Empties the column out-lines.
    void FreeCalcCache() override;

    // IQTKInsulatingLayerCalcEDO
    TQTKOutWallFaceCalc* GetOutWallColumnCalc() override;
    TQTKOutWallFaceCalc* GetOutWallBeamCalc() override;

    bool IsOnHostExternalSide();
    double GetThickness();
    double GetAirLayerThickness();
    void SetColumnCalcParallelSideMode(bool mode);
    bool GetColumnCalcParallelSideMode();
    void SetBeamCalcParallelSideMode(bool mode);
    bool GetBeamCalcParallelSideMode();
    // Created empty on first request.
    TQTKOutFinishLinesContainer* GetColumnOutLines();

protected:
    ~TQTKInsulatingLayerCalcEDO() override;

    TQTKElementTypeSet GetConnectElementTypes() override;
    // The out-wall calcs belong to one line mode.
    void LineModeChanged() override;

private:
    struct TState;
    std::unique_ptr<TState> state_;
};
