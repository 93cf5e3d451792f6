// The original-quantity detail of a quantity measured on a plan polygon (an
// area or a perimeter), shared by the small plan-measured element units.
#pragma once

#include <string>

#include "Host/RDX/RDXIntf.h"

class TVRMMultiPolygon2d;

// Detail mode only: a plan-area detail of the record's quantity in progress
// with a copy of the polygon and the text, marked as the original quantity.
void AddPlanPolygonOriginalDetail(IRDXRecord* record, const TVRMMultiPolygon2d& polygon, std::string text);
