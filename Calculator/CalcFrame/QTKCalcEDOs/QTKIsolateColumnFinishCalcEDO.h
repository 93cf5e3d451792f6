// The finish wrapped around a free-standing column (element type 39), with a
// plastering and a block layer. Its object keeps the finish calcs and face
// polygons the rules and height builders store for both layers, and answers
// whether the finish is a room-side (inner) one.
#pragma once

#include <memory>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDO.h"
#include "Calculator/Common/QTKIsolateColumnFinishCalcEDOIntf.h"

class TQTKIsolateColumnFinishCalcEDO final : public TQTKCalculatorEDO, public virtual IQTKIsolateColumnFinishCalcEDO {
public:
    TQTKIsolateColumnFinishCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj);

    TQTkFinishCalc* GetPlasteringFinishCalc() override;
    void SetPlasteringFinishCalc(std::unique_ptr<TQTkFinishCalc> calc) override;
    TQTkFinishCalc* GetBlockFinishCalc() override;
    void SetBlockFinishCalc(std::unique_ptr<TQTkFinishCalc> calc) override;
    const TVRMMultiPolygon2d* GetPlasteringFacePolygon() override;
    void SetPlasteringFacePolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) override;
    const TVRMMultiPolygon2d* GetBlockFacePolygon() override;
    void SetBlockFacePolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) override;
    // Inner when the first related dado is inner; without a dado, when the
    // finish stands inside its storey's external-wall outline (outer when
    // the storey has none).
    bool IsInner() override;

    // Frees the calcs and polygons and decides the inner state again when next asked.
    void FreeCalcCache() override;
    // The perimeter (m) of the finish's plan with its solid as the original
    // quantity's detail of quantity 504.
    void FillDeductDetail(IRDXRecord* qtyRecord) override;

protected:
    bool IsRelationSameAsOriginal() const override { return true; }

private:
    ~TQTKIsolateColumnFinishCalcEDO() override;
    bool DecideInner();
    bool IsInsideExternalWallOutline() const;

    std::unique_ptr<TQTkFinishCalc> plasteringCalc_, blockCalc_;
    std::unique_ptr<TVRMMultiPolygon2d> plasteringPolygon_, blockPolygon_;
    int innerState_ = -1;  // -1 not yet known, 0 inner, 1 outer
};
