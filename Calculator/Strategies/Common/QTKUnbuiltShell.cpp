/*
 * Builds a shell calculator around a new, empty polyhedron shell and tells it from a real one by
 * its dynamic type.
 */
#include "Calculator/Strategies/Common/QTKUnbuiltShell.h"

#include <utility>

#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

TQTKUnbuiltShellCalc::TQTKUnbuiltShellCalc(RecordRef record)
    : TQTKShellCalc3d(std::make_unique<TVRMPolyhedronShell3d>(), std::move(record), 1.0, true)
{
}

bool IsBuiltShellCalc(const std::shared_ptr<TQTKShellCalc3d>& calc)
{
    return calc && !std::dynamic_pointer_cast<TQTKUnbuiltShellCalc>(calc);
}
