// A hung ceiling (element type 35): a ceiling plane hung at a height above
// the storey floor. Its object knows the ceiling's elevation and the slab
// above it, gives its neighbours a thin plate under the ceiling to deduct,
// takes as its own solid the space from the ceiling up to the slab above (the
// gap a wall-face finish does not reach), and keeps for the hung ceiling
// rules the area finish calc, the original polygon, the net face polygon and
// the perimeter calc. It owns all of them.
//
// Threads: what is built on first request is built with no lock held and the
// first one kept wins.
#pragma once

#include <memory>
#include <optional>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDO.h"
#include "Calculator/Common/QTKHungCeilingCalcEDOIntf.h"

class TQTKHungCeilingCalcEDO final : public TQTKCalculatorEDO, public virtual IQTKHungCeilingCalcEDO {
public:
    TQTKHungCeilingCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj);

    TQTKHorizonFinishCalc* GetAreaFinishCalc() override;
    const TVRMMultiPolygon2d* GetOriginalPolygon() override;
    void SetOriginalPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) override;
    // The storey's floor level and "AboveFloorHeight"; a ceiling without a storey fails naming it.
    double GetElevation() override { return Elevation(); }
    const TVRMMultiPolygon2d* GetNetFacePolygon() override;
    TVRMMultiPolyLinearCalc2d* GetPerimeterCalc() override;
    double GetHeightToSlabAbove() override;

    // The net face polygon, the perimeter calc and the slab above are found again when next asked for.
    void ClearQtyItems() override;
    // The solid is built again when the wall-face finish settings' top
    // method changed since it was built.
    void ResetForQty(IRDXRecord* qtyRecord) override;
    // Frees everything kept and finds the slab above again.
    void FreeCalcCache() override;

protected:
    // From the ceiling (by the block top method, 100 above it) up to the slab above.
    std::unique_ptr<TVRMPolyhedron3d> BuildOriginalPolyhedron() override;
    // An 18 mm plate whose top lies 2 mm under the ceiling.
    std::unique_ptr<TVRMPolyhedron3d> BuildRelationPolyhedron() override;

private:
    ~TQTKHungCeilingCalcEDO() override;
    struct TSlabAbove {
        bool searched = false;
        bool found = false;
        double height = 0.0;
    };
    TSlabAbove FindSlabAbove() const;
    std::unique_ptr<TVRMMultiPolygon2d> BuildNetFacePolygon();
    std::unique_ptr<TQTKHorizonFinishCalc> BuildAreaFinishCalc();
    static int ReadTopElevMethod();
    void DropRunState();

    double Elevation() const;

    const std::optional<double> elevation_;
    std::unique_ptr<TQTKHorizonFinishCalc> areaCalc_;
    std::unique_ptr<TVRMMultiPolygon2d> originalPolygon_;
    std::unique_ptr<TVRMMultiPolygon2d> netFacePolygon_;
    std::unique_ptr<TVRMMultiPolyLinearCalc2d> perimeterCalc_;
    TSlabAbove slabAbove_;
    int solidMethod_ = -1;  // the top method the kept solid was built with
};
