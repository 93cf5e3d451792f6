/*
 * Sends each request for a wall's scaffold bottom elevation through one replaceable routine shared
 * by the whole process, which starts out as the calculator's own wall analysis.
 */
#include "Calculator/Common/QTKWallScaffoldBottomElev.h"

#include <atomic>

#include "Calculator/Common/QTKOverHighBottomElevCalculator.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"

namespace {

double CalculatorElev(IQTKCustomWallCalcEDO* wall, int kind, const TableSourceRef& ruleContext)
{
    return TQTKOverHighBottomElevCalculator::GetWallScaffoldBottomElev(wall, kind, ruleContext);
}

std::atomic<TQTKWallScaffoldBottomElevFunc> GWallScaffoldBottomElev{CalculatorElev};

}  // namespace

TQTKWallScaffoldBottomElevFunc SetWallScaffoldBottomElevFunc(TQTKWallScaffoldBottomElevFunc func)
{
    // One atomic step swaps the routine, and nil is replaced first, so the reader below always has
    // something to call.
    return GWallScaffoldBottomElev.exchange(func ? func : CalculatorElev);
}

double GetWallScaffoldBottomElev(IQTKCustomWallCalcEDO* wall, int kind, const TableSourceRef& ruleContext)
{
    return GWallScaffoldBottomElev.load()(wall, kind, ruleContext);
}
