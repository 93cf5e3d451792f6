#include "Calculator/Strategies/FinishStrategies/QTKSpecialQtyCalculator.h"

#include <memory>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKCalculatorExprFinish.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
constexpr double CParallelTol = 0.002;
// A ring of the floor smaller than this (mm²) has no edges worth counting.
constexpr double CMinRingArea = 100.0;

// Both arcs, or both straight and side by side along a common stretch (the
// edge lies half a wall off the middle line, so the stretch is read along the
// line); a straight line and an arc never.
bool IsSameKindOverlapping(const TVRMCustomLine2d& edge, const TVRMCustomLine2d& line)
{
    if (edge.IsArc() || line.IsArc())
        return edge.IsArc() && line.IsArc();
    TVRMCustomLine2d common;
    return TVRMPositionFunc2d::SubSeg(line, edge, common, CLengthTol);
}

// The first related wall the edge runs along, by its middle line: parallel,
// of the same kind and within half the wall's thickness of it.
bool RunsAlongWall(const TVRMCustomLine2d& edge, const TRecordList& walls)
{
    for (const RecordRef& wall : walls) {
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(wall.get(), true);
        auto* line = FastCast<IQTKLineEntBaseCalcEDO>(edo.get());
        const TVRMCustomLine2d* middle = line ? line->GetMidLine() : nullptr;
        if (!middle || !TVRMPositionFunc2d::IsParallel(edge, *middle, CParallelTol) ||
            !IsSameKindOverlapping(edge, *middle))
            continue;
        const TVRMPoint2d foot = TVRMPositionFunc2d::ClosestPointTo(edge.MiddlePoint(), *middle);
        if (LessEqualThan(TVRMPositionFunc2d::DistanceTo(foot, edge), GetRecordThickness(wall.get()) / 2.0, CLengthTol))
            return true;
    }
    return false;
}

// In detail mode the measured floor, lying at its top, as its original quantity.
void AddFloorLengthDetail(IRDXRecord* floor, const TVRMMultiPolygon2d& polygon, double length)
{
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    if (!container)
        return;
    const TVRMPlane3d plane(TVRMVector3d{0.0, 0.0, 1.0}, TVRMPoint3d{0.0, 0.0, GetRecordPropFloat(floor, "TopElev")});
    TQTKCurrentQty current = CurrentQtyOf(floor);
    auto detail =
        std::make_unique<TQTKShellDeductDetail>(RecordRef(floor), std::move(current.code), std::move(current.desc),
                                                BuildPolygonOnPlaneShell(polygon, &plane), nullptr, MMToM(length));
    detail->SetIsOriginalQty(true);
    container->Add(std::move(detail));
}

}  // namespace

double TQTKFloorInnerWallLength::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                           const TableSourceRef& /*business*/, const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(subject != nullptr);
    IRDXRecord* floor = subject.get();
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(floor, true);
    TRecordList walls;
    if (!edo || !edo->GetRelatedByTypes(MakeElementTypeSet({0, 1}), &walls) || walls.empty())
        return 0.0;
    // A floor drawn without thickness meets its walls by the second test only.
    const bool elevTestA = !SameValue(GetRecordPropFloat(floor, "Thickness"), 0.0, CLengthTol);
    std::unique_ptr<TVRMMultiPolygon2d> polygon = BuildHorizonPolyDeductedMainWall(
        floor, elevTestA, true, false, nullptr, MakeElementTypeSet({0, 1, 69}), false, nullptr);
    double total = 0.0;
    for (TVRMPolygon2d& ring : polygon->Items()) {
        ring.Normalize(CLengthTol);
        if (ring.Area() < CMinRingArea)
            continue;
        int counted = 0;
        for (int i = 0; i < ring.GetEdgeCount(); ++i) {
            const TVRMCustomLine2d edge = ring.GetEdge(i);
            if (!RunsAlongWall(edge, walls))
                continue;
            total += edge.Length();
            ++counted;
        }
        if (polygon->GetCount() == 1 && counted == ring.GetEdgeCount())
            BuildFloorPerimeterExpr(floor, &ring);
    }
    if (GIsDetailMode)
        AddFloorLengthDetail(floor, *polygon, total);
    return total;
}

void RegisterSpecialQtyRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKFloorInnerWallLength);
}
