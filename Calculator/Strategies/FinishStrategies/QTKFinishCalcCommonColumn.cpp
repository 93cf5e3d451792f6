/*
 * Supplies the finish calculations with checked element access and with the column geometry they
 * measure against. The typed accessors stop on a wrong element, while the lookup of a neighbouring
 * finish answers with an empty result instead. That result feeds the outline offset, which widens
 * a column's plan edge by edge by the finishes lying on it. The out-lines lookup builds a column's
 * groups on first request and reuses them afterwards.
 */
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommonColumn.h"

#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKFinishColumnOutLines.h"
#include "Calculator/Common/QTKWallAttachCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKColumnOutLines.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/RDX/RDXIntf.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
constexpr double CParallelTol = 0.002;

}  // namespace

Ref<IQTKAttachWallFaceEntBaseCalcEDO> AttachedFinishEDO(IRDXRecord* finish)
{
    QTK_ASSERT(finish != nullptr);
    Ref<IQTKAttachWallFaceEntBaseCalcEDO> edo = RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(finish, true));
    QTK_ASSERT_MSG(edo, "a finish lying on a host face");
    return edo;
}

Ref<IQTKWallAttachCalcEDO> WallAttachFinishEDO(IRDXRecord* finish)
{
    QTK_ASSERT(finish != nullptr);
    Ref<IQTKWallAttachCalcEDO> edo = RefCast<IQTKWallAttachCalcEDO>(GetCalcEDO(finish, true));
    QTK_ASSERT_MSG(edo, "a wall-face finish or dado");
    return edo;
}

const IQTKPointShape& MeasuredPointShape(IRDXRecord* element)
{
    const auto* shape = FastCast<const IQTKPointShape>(GetMeasuredShape(element));
    // An empty outline is refused along with a missing shape, so callers can take the first ring
    // unchecked. The return below relies on the raise not coming back.
    if (!shape || shape->GetOutline().IsEmpty())
        RaiseShapeLacking(GetRecordDrawObj(element), "outline");
    return *shape;
}

TQTKOtherFinishSide GetOtherFinishSide(IRDXRecord* finish, const TQTKFinishThick& entry, bool block, bool opposite)
{
    TQTKOtherFinishSide other;
    // The entry's ID is resolved in the finish's own table. A null finish, an unknown ID or an
    // element of another kind leaves Line null, which the outline offset reads as no neighbour.
    const IRDXTable* table = finish ? finish->GetTable() : nullptr;
    IRDXRecord* record = table ? table->GetRecordByID(entry.Id) : nullptr;
    if (!record)
        return other;
    other.EDO = RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(record, true));
    if (!other.EDO)
        return other;
    other.Line = opposite ? other.EDO->GetHostOppositeSideLine() : other.EDO->GetHostSideLine();
    other.OnLeft = other.EDO->IsOnHostLeftSide();
    other.HalfThickness = GetHalfThicknessWithLayer(record, block);
    return other;
}

TVRMMultiPolygon2d OffsetColumnOutlineByThicknesses(const TVRMMultiPolygon2d& outline, const TVRMCustomLine2d& faceLine,
                                                    int side, double halfThickness, const TQTKOtherFinishSide& other)
{
    // The outline must hold at least one ring; further rings do not reach the result.
    const TVRMPolygon2d& ring = outline.Items().front();
    std::vector<double> widths;
    for (const TVRMCustomLine2d& edge : ring.GetEdges()) {
        double width = 0.0;
        // Tested first, so both the near and far edges of a rectangular column match: with a half
        // thickness of 10 it grows by 20 across the face line.
        if (TVRMPositionFunc2d::IsParallel(edge, faceLine, CParallelTol)) {
            width = halfThickness;
        } else if (TVRMPositionFunc2d::PointSegSide(edge.StartPt(), faceLine, CLengthTol) == side ||
                   TVRMPositionFunc2d::PointSegSide(edge.EndPt(), faceLine, CLengthTol) == side) {
            if (other.Line && TVRMPositionFunc2d::IsParallel(edge, *other.Line, CParallelTol)) {
                const int otherSide = TVRMPositionFunc2d::PointSegSide(edge.StartPt(), *other.Line, CLengthTol);
                // Side code 1 pairs with a left-side finish and 2 with a right-side one; any other
                // code leaves the width at 0.
                if ((otherSide == 1 && other.OnLeft) || (otherSide == 2 && !other.OnLeft))
                    width = other.HalfThickness;
            }
        }
        // Unmoved edges push 0 too, keeping one width per edge in ring order for the offset.
        widths.push_back(width);
    }
    TVRMPolygon2d grown;
    TVRMMultiPolygon2d plan;
    plan.Add(TVRMOffsetFunc2d::Offset(ring, widths, grown) ? grown : ring);
    return plan;
}

std::unique_ptr<TQTKOutLinesIterator> GetColumnOutLinesIterator(TQTKOutFinishLinesContainer* container,
                                                                IRDXRecord* column, IRDXRecord* finish, bool block)
{
    QTK_ASSERT(container != nullptr);
    QTK_ASSERT(column != nullptr);
    // The container is not passed to the build, so it must be the one the build fills for this
    // finish and block.
    if (!container->HasKey(column->GetID()))
        TQTKColumnOutLinesCalculator::BuildOutLines(column, finish, block);
    return container->GetByKey(column->GetID());
}
