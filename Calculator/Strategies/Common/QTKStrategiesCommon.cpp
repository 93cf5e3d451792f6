/*
 * Works out which side of an opening a finish lies on and how deep the opening's frame sits from
 * the finish's wall face. Both depth functions start from the finish's parent, the host wall,
 * while the side test picks its reference line by opening type. GetOpeningFrameDepth builds on the
 * other two: it takes the centre depth, then shifts it by an offset whose sign depends on the
 * side. Both records must have draw objects, which the asserts state.
 */
#include "Calculator/Strategies/Common/QTKStrategiesCommon.h"

#include <algorithm>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"

namespace {

bool IsRibbonOpening(const IQTKElementDrawObj* drawObj)
{
    const int typeId = drawObj->GetElementTypeID();
    return typeId == 8 || typeId == 9;
}

const IQTKLineShape* LineShapeOf(const IQTKElementDrawObj* drawObj)
{
    return drawObj ? FastCast<const IQTKLineShape>(drawObj->GetShape()) : nullptr;
}

// The start of the finish's line lies left of (before) the reference line.
bool StartsLeftOf(const IQTKLineShape* finish, const IQTKLineShape* reference)
{
    // Just the start point is tested, so a finish starting exactly on the reference line counts as
    // not left, as does a missing line shape.
    return finish && reference &&
           TVRMPositionFunc2d::SignedDistanceTo(finish->GetLine().StartPt(), reference->GetLine()) < 0.0;
}

}  // namespace

bool IsFinishOnOpeningLeft(IRDXRecord* finish, IRDXRecord* opening)
{
    const IQTKElementDrawObj* finishObj = GetRecordDrawObj(finish);
    const IQTKElementDrawObj* openingObj = GetRecordDrawObj(opening);
    QTK_ASSERT(finishObj != nullptr && openingObj != nullptr);
    const IQTKElementDrawObj* reference = IsRibbonOpening(openingObj) ? openingObj : finishObj->GetParentDrawObj();
    return StartsLeftOf(LineShapeOf(finishObj), LineShapeOf(reference));
}

double GetOpeningFrameCentreDepth(IRDXRecord* finish, IRDXRecord* opening)
{
    const IQTKElementDrawObj* finishObj = GetRecordDrawObj(finish);
    const IQTKElementDrawObj* openingObj = GetRecordDrawObj(opening);
    QTK_ASSERT(finishObj != nullptr && openingObj != nullptr);
    const IPropValues* values = openingObj->GetPropValues();
    // With a 200 wall and a 60 frame this gives 100 - 30 = 70.
    double depth = GetDrawObjThickness(finishObj->GetParentDrawObj()) * 0.5;
    depth -= values->GetFloat("FrameThickness") / 2.0;  // none without a frame
    return depth;
}

double GetOpeningFrameDepth(IRDXRecord* finish, IRDXRecord* opening)
{
    double depth = GetOpeningFrameCentreDepth(finish, opening);
    const IQTKElementDrawObj* openingObj = GetRecordDrawObj(opening);
    const IPropValues* values = openingObj->GetPropValues();
    if (values->HasProp("FrameOffset")) {
        const double offset = values->GetFloat("FrameOffset");
        const bool left = IsFinishOnOpeningLeft(finish, opening);
        // From a centre depth of 70 and an offset of 50, an ordinary opening gives 120 on the left
        // and 20 on the right; a ribbon opening gives 50 on the left and 90 on the right.
        if (IsRibbonOpening(openingObj))
            depth += left ? -(offset - 30.0) : offset - 30.0;
        else
            depth += left ? offset : -offset;
    }
    // A large offset can push the sum below zero, for instance 70 - 100, which is reported as 0.
    return std::max(depth, 0.0);
}
