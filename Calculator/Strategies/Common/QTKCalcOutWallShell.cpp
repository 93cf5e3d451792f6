/*
 * Asks the finish's own element object for its side, asserting first that the record and then that
 * the object exists.
 */
#include "Calculator/Strategies/Common/QTKCalcOutWallShell.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOIntf.h"
#include "Host/Runtime/Assert.h"

bool IsFinishOnHostLeftSide(IRDXRecord* finish)
{
    QTK_ASSERT(finish != nullptr);
    const auto edo = RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(finish, true));
    QTK_ASSERT_MSG(edo, "an element attached to a wall face");
    return edo->IsOnHostLeftSide();
}
