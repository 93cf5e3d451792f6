// Courtyard (element type 59): an open area drawn as a plan outline inside a
// building. Its solid (the outline over the element's box height) stands for
// it in relation tests; its plan polygon is the outline less the walls that
// stand in it at its level, which the courtyard's area, its perimeter and the
// floor areas' deduction read.
#pragma once

#include <memory>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDO.h"
#include "Calculator/Common/QTKCourtyardCalcEDOIntf.h"

class TQTKCourtyardCalcEDO final : public TQTKCalculatorEDO, public IQTKCourtyardCalcEDO {
public:
    using TQTKCalculatorEDO::TQTKCalculatorEDO;

    // Made once (again after ClearCalcCache); owned by the object.
    const TVRMMultiPolygon2d* GetPlanPolygon() override;
    // Forgets the plan polygon, so that the next request reads the walls again.
    void ClearCalcCache() override;

protected:
    std::unique_ptr<TVRMPolyhedron3d> BuildOriginalPolyhedron() override;

private:
    ~TQTKCourtyardCalcEDO() override;

    std::shared_ptr<const TVRMMultiPolygon2d> planPolygon_;
    // Polygons given up by ClearCalcCache: a rule on another thread may still read one.
    std::vector<std::shared_ptr<const TVRMMultiPolygon2d>> dropped_;
};
