// The original (undeducted) area of a wall-face finish (36) or dado (37),
// plastering or block layer: the rule that builds the layer's finish calc on
// the element object, with an independent copy for the material family, and
// answers the stored area on later calls. Areas mm².
#pragma once

#include <cstdint>

#include "Calculator/Common/QTKCalcStrategy.h"

class TQTKWallAttachOriginalAreaRule : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
    // The line the original finish is measured along: 0 the finish's own
    // line, 1 the host's middle line, 2 the host's axis line. The first
    // original rule of a layer that runs on an element decides it.
    virtual std::uint8_t GetOriginalLineKind() const { return 0; }

protected:
    // The block (tiling) layer; else the plastering layer.
    virtual bool IsBlockLayer() const { return false; }
    // A dado; else a wall-face finish.
    virtual bool IsDadoRule() const { return false; }
};
