// Stair flight (element types 30 and 31): one run of a stair's steps on its
// sloping slab.
//
// The host builds a flight's solid with its steps and a face map naming its
// sides, its soffit, its end faces, its risers and its treads
// (Host/ElementModel/QTKFlightSolids.h). The full solid carries the top step
// beyond the flight's plan; where a wall, beam or parapet parallel to the
// flight's top edge takes that step (a landing over it), the flight is
// measured on the plain solid and counts one step less. The object keeps the
// area calculator and the projective-area calculator its rules store, and
// writes the details of its own quantities: plan, bottom, step count, volume
// and the face groups of its solid.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDO.h"
#include "Calculator/Common/QTKStairCalcEDOIntf.h"

class TQTKFlightCalculator final : public TQTKCalculatorEDO, public IQTKFlightCalculator {
public:
    using TQTKCalculatorEDO::TQTKCalculatorEDO;

    std::shared_ptr<TQTKShellCalc3d> GetAreaShellCalc() override { return Kept(areaShellCalc_); }
    void SetAreaShellCalc(std::shared_ptr<TQTKShellCalc3d> calc) override { Keep(areaShellCalc_, std::move(calc)); }
    bool IsOverlappedByParallelElement() override;
    void SetProjectiveAreaCalc(std::shared_ptr<TQTKPlanarCalc2d> calc) override
    {
        Keep(projectiveAreaCalc_, std::move(calc));
    }
    std::shared_ptr<TQTKPlanarCalc2d> GetProjectiveAreaCalc() override { return Kept(projectiveAreaCalc_); }

    // Forgets both stored calculators.
    void FreeCalcCache() override;
    // The plan less the walls (272) and the step count (278, 288).
    bool AddOriginalQtyDetail(IRDXRecord* qtyRecord) override;
    // The bottom less the walls (273), the solid (the volume quantities) and
    // the face groups (275 to 277), the latter stored as the area calculator.
    void FillDeductDetail(IRDXRecord* qtyRecord) override;

protected:
    // Type 31 and an unobstructed type 30: the full solid; else the plain one.
    std::unique_ptr<TVRMPolyhedron3d> BuildOriginalPolyhedron() override;
    // The full solid.
    std::unique_ptr<TVRMPolyhedron3d> BuildRelationPolyhedron() override;

private:
    ~TQTKFlightCalculator() override;
    // Some element of the wall, beam and parapet kinds parallel to the top
    // edge takes part of the top step.
    bool FindParallelOverlap();
    // A calculator over the original solid's faces, stored as the area calculator.
    void StoreAreaShell(const std::vector<int>& faces, bool lessWalls);
    void SubtractWalls(TQTKShellCalc3d& calc);

    std::shared_ptr<TQTKShellCalc3d> areaShellCalc_;
    std::shared_ptr<TQTKPlanarCalc2d> projectiveAreaCalc_;
    std::atomic<bool> overlapped_{false};
};
