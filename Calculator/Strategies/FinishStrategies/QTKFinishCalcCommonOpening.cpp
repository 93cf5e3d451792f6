// Measures of openings in finished walls and floors: how deep a reveal runs
// to the finish, how much of a ribbon opening's bottom lies in a floor, and
// on which side of a wall a floor lies at an opening.
#include <algorithm>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKRibbonCalcEDOIntf.h"
#include "Calculator/Strategies/Common/QTKStrategiesCommon.h"
#include "Calculator/Strategies/FinishStrategies/QTKCalcOutWallShell.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
constexpr int CAlcoveType = 13;

// The length of the line inside the polygon.
double LengthInside(const TVRMCustomLine2d* line, const TVRMMultiPolygon2d& polygon)
{
    if (!line)
        return 0.0;
    TQTKLinearCalc2d calc(*line, false);
    calc.Append(polygon, 1, nullptr, false, CLengthTol);
    return calc.GetLengthFor(1);
}

// Probes Distance off Point on both sides of Direction: 3 both inside the
// polygon, 1 only the left one, 2 only the right one, 0 neither (the codes of
// PointSegSide).
int SideProbes(const TVRMPoint2d& point, const TVRMVector2d& direction, double distance,
               const TVRMMultiPolygon2d& polygon)
{
    const TVRMVector2d right = direction.Normal().RotateHalfPi(true) * distance;
    const bool rightIn = TVRMPositionFunc2d::PointPosition(point + right, polygon, CLengthTol) == 0;
    const bool leftIn = TVRMPositionFunc2d::PointPosition(point - right, polygon, CLengthTol) == 0;
    if (rightIn && leftIn)
        return 3;
    if (rightIn)
        return 2;
    return leftIn ? 1 : 0;
}

}  // namespace

double GetHoleSideDepth(IRDXRecord* finish, IRDXRecord* opening, bool block)
{
    double depth = GetOpeningFrameCentreDepth(finish, opening);
    const IQTKElementDrawObj* openingObj = GetRecordDrawObj(opening);
    const IPropValues* values = openingObj->GetPropValues();
    // A ribbon opening moves its frame by the whole offset, as any other opening.
    if (values->HasProp("FrameOffset")) {
        const double offset = values->GetFloat("FrameOffset");
        depth += IsFinishOnHostLeftSide(finish) ? offset : -offset;
    }
    if (!IsZero(depth, CLengthTol) && openingObj->GetElementTypeID() != CAlcoveType)
        depth += GetThicknessWithLayer(finish, block);
    return depth;
}

double CalcHoleBottomLength(IRDXRecord* floor, IRDXRecord* ribbon, int& side)
{
    QTK_ASSERT(floor != nullptr);
    QTK_ASSERT(ribbon != nullptr);
    const TVRMMultiPolygon2d& outline = GetMeasuredShape(floor)->GetOutline();
    const auto edo = RefCast<IQTKRibbonOpeningCalcEDO>(GetCalcEDO(ribbon, true));
    QTK_ASSERT_MSG(edo, "a ribbon window or ribbon opening");
    const TVRMCustomLine2d* left = edo->GetLeftLine();
    const double leftLength = LengthInside(left, outline);
    const double rightLength = LengthInside(edo->GetRightLine(), outline);
    if (GreaterThan(leftLength, rightLength, CLengthTol)) {
        side = 1;
    } else if (LessThan(leftLength, rightLength, CLengthTol)) {
        side = 2;
    } else if (IsZero(leftLength, CLengthTol)) {
        side = 0;
    } else {
        const TVRMBox2d box = outline.Box();
        const TVRMPoint2d centre{(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2};
        side = TVRMPositionFunc2d::PointSegSide(centre, *left, CLengthTol) == 1 ? 1 : 2;
    }
    return std::max(leftLength, rightLength);
}

int GetHoleBottomSide(IRDXRecord* opening, const TVRMMultiPolygon2d& polygon)
{
    const IQTKElementDrawObj* openingObj = GetRecordDrawObj(opening);
    QTK_ASSERT(openingObj != nullptr);
    IRDXRecord* wall = openingObj->GetParentRecord();
    const auto wallEdo = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(wall, true));
    QTK_ASSERT_MSG(wallEdo, "an opening in a wall");
    const TVRMCustomLine2d* mid = wallEdo->GetMidLine();
    const auto* point = FastCast<const IQTKPointShape>(GetMeasuredShape(opening));
    if (!mid || !point)
        RaiseShapeLacking(openingObj, "insertion point on a wall line");
    const TVRMPoint2d q = TVRMPositionFunc2d::ClosestPointTo(point->GetInsertPt(), *mid);
    return SideProbes(q, mid->TangentAt(q), GetRecordThickness(wall), polygon);
}

int GetSegSidePosition(const TVRMCustomLine2d& segment, const TVRMMultiPolygon2d& polygon, double distance)
{
    const TVRMPoint2d q = segment.MiddlePoint();
    return SideProbes(q, segment.TangentAt(q), distance, polygon);
}
