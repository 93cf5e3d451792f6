// Special quantities of a room floor: the length of its edges that run along
// the inner faces of the walls round it (mm).
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;

// The floor less its main walls, edge by edge: an edge counts when a related
// wall or insulating wall runs along it, its middle line parallel, of the same
// kind (both straight and overlapping, or both arcs) and no more than half the
// wall's thickness away. Rings under 100 mm² count nothing. A floor of one
// ring whose every edge counts writes its perimeter as the expression.
class TQTKFloorInnerWallLength final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

void RegisterSpecialQtyRules(TStrategyRegistry& registry);
