// Which of two overlapping foundation members keeps the surface they share,
// and which faces of an isolated foundation or pile cap unit are its bottom
// and its top. The face rules of strip foundation, isolated foundation and
// pile cap units take an object's solid off a face shell with superposition
// kind set 3 when the priority is -1, with 1 when it is 1, and not at all
// when it is 0.
#pragma once

#include <vector>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Host/RDX/RDXIntf.h"

class IQTKCalculatorEDO;

// The faces of an isolated foundation (82) or pile cap (83) unit's priority
// solid that look straight down at the lowest elevation of its own solid (up,
// at the highest), in face order; none for a unit of another kind.
void GetFDUnitBottomFaceIndexes(IQTKCalculatorEDO* unit, std::vector<int>& faces);
void GetFDUnitTopFaceIndexes(IQTKCalculatorEDO* unit, std::vector<int>& faces);

// The formwork priority list of the "NormCalcRule" rule set (whatever rule
// set the calculation uses): -1 when the subject's element type is not in it
// (a missing list included), 1 when the object's is not, else the sign of
// the object's place less the subject's.
int CompareNormFormboardPriority(IRDXRecord* subject, IRDXRecord* object, const TableSourceRef& ruleContext);
// Between foundation members: 0 when their material ranks differ; else the
// priority list, and at equal priority the record ids (the smaller id keeps
// the surface: 1). An object without a material keeps it (1) unless it is a
// slab of type 19 or 20, which is compared as above.
int CompareFDUnitFormboardPriority(IRDXRecord* subject, IRDXRecord* object, const TableSourceRef& ruleContext);
