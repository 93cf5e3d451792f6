/*
 * Builds the geometry behind a paved face's quantities on first request and keeps it until
 * FreeCalcCache. The outline less the related walls feeds the perimeter calculator, while the area
 * comes from the original solid. The touch length is taken from the storey's external wall outline
 * and, where that gives nothing, from the wall sides that run through the apron's holes. In the
 * wall-touch report the touch length request also marks the shared perimeter calculator, so that
 * one request changes what the other returns.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKApronCalcEDO.h"

#include <optional>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKCalculatorThreadSyncUtil.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/NameList.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
constexpr int CMarkInner = 2;

const TQTKElementTypeSet& WallTypes()
{
    static const TQTKElementTypeSet types = MakeElementTypeSet({0, 1});
    return types;
}

const TVRMMultiPolygon2d& OutlineOf(const IQTKElementDrawObj* drawObj)
{
    return ShapeOf(drawObj).GetOutline();
}

// A wall of zero thickness takes nothing from the net face, and its middle line stands in for both
// of its sides.
bool HasThickness(const IQTKElementDrawObj* drawObj)
{
    return !IsZero(EdoPropValueFloat(drawObj->GetPropValues(), "Thickness"));
}

// In detail mode, the report whose wall-touch lengths are reported by the
// walls themselves.
bool IsWallTouchReport()
{
    if (!GIsDetailMode)
        return false;
    const RecordRef report = GReportRecord();
    return report && SameText(report->GetAsString("Code"), "WWCD");
}

// Marks the pieces of the line inside the apron's holes (inner boundary
// included) with CMarkInner; pieces outside the apron's outer rings never lie
// in a hole.
void MarkInnerPieces(TQTKLinearCalc2d& calc, const TVRMMultiPolygon2d& outline)
{
    for (const TVRMPolygon2d& ring : outline.Items())
        if (ring.IsHole()) {
            TVRMPolygon2d region = ring;
            // The hole's ring is turned round on a copy, so that Append takes the inside of the
            // hole as the region to mark.
            region.Reverse();
            calc.Append(region, CMarkInner, nullptr, false, CLengthTol);
        }
}

}  // namespace

TQTKApronCalcEDO::~TQTKApronCalcEDO() = default;

TRecordList TQTKApronCalcEDO::WallsOnFloor()
{
    // The walls of its storey: an apron without one fails naming it and "floor".
    RequireStorey(GetElementDrawObj());
    // Walls without a drawing object are left out, so callers may use the drawing object of each
    // returned wall without a null test.
    TRecordList walls, onFloor;
    GetRelatedByTypes(WallTypes(), &walls);
    for (const RecordRef& wall : walls)
        if (const IQTKElementDrawObj* drawObj = GetRecordDrawObj(wall.get());
            drawObj && SameStorey(drawObj, GetElementDrawObj()))
            onFloor.push_back(wall);
    return onFloor;
}

std::shared_ptr<const TVRMMultiPolygon2d> TQTKApronCalcEDO::GetNetFacePolygon()
{
    return KeepOnce(netFacePolygon_, [this]() -> std::shared_ptr<const TVRMMultiPolygon2d> {
        const TVRMMultiPolygon2d& outline = OutlineOf(GetElementDrawObj());
        TRecordList walls;
        if (!GetRelatedByTypes(WallTypes(), &walls))
            return std::make_shared<TVRMMultiPolygon2d>(outline);
        std::unique_ptr<TVRMMultiPolygon2d> net;
        // Either branch leaves net set: the first thick wall is cut from the outline, later ones
        // from the result so far, and a thin wall that comes first puts in a plain copy. Walls are
        // not filtered by storey here.
        for (const RecordRef& wall : walls) {
            const IQTKElementDrawObj* drawObj = GetRecordDrawObj(wall.get());
            if (drawObj && HasThickness(drawObj))
                net = SyncSubPolygon(net ? *net : outline, OutlineOf(drawObj));
            else if (!net)
                net = std::make_unique<TVRMMultiPolygon2d>(outline);
        }
        net->Normalize(CLengthTol);
        return net;
    });
}

std::shared_ptr<TVRMMultiPolyLinearCalc2d> TQTKApronCalcEDO::GetPerimeterCalc()
{
    // Callers share one calculator, and GetTunchWallLengthCalc appends wall marks to this same
    // object.
    return KeepOnce(perimeterCalc_, [this] {
        auto calc = std::make_shared<TVRMMultiPolyLinearCalc2d>();
        calc->Add(*GetNetFacePolygon(), false);
        return calc;
    });
}

std::shared_ptr<TQTKShellCalc3d> TQTKApronCalcEDO::GetAreaShellCalc()
{
    return KeepOnce(areaShellCalc_, [this] {
        const Ref<IQTKPolyhedron3dIntf> solid = GetOriginalPolyhedronIntf();
        return std::make_shared<TQTKShellCalc3d>(BuildTopOrBottomFaceShell(*solid->GetPolyhedron(), true),
                                                 RecordRef(GetElementDrawObj()->GetRecord()), 1.0);
    });
}

std::shared_ptr<TVRMLinearCalcContr> TQTKApronCalcEDO::GetTunchWallLengthCalc()
{
    if (auto kept = Kept(tunchWallLengthCalc_))
        return kept;
    const bool wallTouchReport = IsWallTouchReport();
    std::shared_ptr<TVRMLinearCalcContr> built;
    {
        // The walls report the lengths themselves: no details of the apron's own.
        std::optional<TQTKDetailModeScope> detailsOff;
        // The optional holds the scope open to the end of this block only, so the perimeter below
        // is marked with detail mode restored.
        if (wallTouchReport)
            detailsOff.emplace(false);
        built = BuildTunchWallLengthCalc();
    }
    {
        std::lock_guard guard(DataLock());
        // When two threads build at once, the later one returns the stored result here and skips
        // the marking below, so the walls are not appended to the perimeter twice.
        if (tunchWallLengthCalc_)
            return tunchWallLengthCalc_;
        tunchWallLengthCalc_ = built;
    }
    if (wallTouchReport) {
        const std::shared_ptr<TVRMMultiPolyLinearCalc2d> perimeter = GetPerimeterCalc();
        for (const RecordRef& wall : WallsOnFloor()) {
            const IQTKElementDrawObj* drawObj = GetRecordDrawObj(wall.get());
            perimeter->Append(OutlineOf(drawObj), drawObj->GetIndexKey(), nullptr, true, CLengthTol);
        }
    }
    return built;
}

std::shared_ptr<TVRMLinearCalcContr> TQTKApronCalcEDO::BuildTunchWallLengthCalc()
{
    auto container = std::make_shared<TVRMLinearCalcContr>();
    const IQTKElementDrawObj* own = GetElementDrawObj();
    RequireStorey(own);  // it lies against the outer walls of its storey
    const TVRMMultiPolygon2d& outline = OutlineOf(own);
    // The loops of the floor that can touch the apron: the length marked on
    // the others would be none.
    TVRMBox2d near = outline.Box();
    // Growing the box by the tolerance on each side keeps loops that merely touch the apron: a box
    // from 0 to 1000 becomes about -0.001 to 1000.001.
    near.Add(TVRMPoint2d{near.min.x - CLengthTol, near.min.y - CLengthTol});
    near.Add(TVRMPoint2d{near.max.x + CLengthTol, near.max.y + CLengthTol});
    const std::unique_ptr<TVRMMultiPolygon2d> external = BuildFloorExternalWallOutline(own->GetFloorID(), &near);
    if (!external->IsEmpty()) {
        TVRMMultiPolyLinearCalc2d edges;
        edges.Add(*external, true);
        edges.Append(outline, 1, nullptr, true, CLengthTol);
        const TVRMSeg2dList marked = edges.GetMarkedSegs();
        for (const TVRMCustomLine2d& seg : marked.Items())
            container->Add(seg);
        // An external outline that touches nowhere leaves the container empty, and the walls are
        // then tried one by one.
        if (container->GetCount() > 0)
            return container;
    }
    for (const RecordRef& wall : WallsOnFloor()) {
        const Ref<IQTKLineEntBaseCalcEDO> line = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(wall.get(), true));
        if (!line)
            continue;
        // For a thin wall both sides are the same middle line, so the comparison below ties and
        // the line is still added once.
        const bool thick = HasThickness(GetRecordDrawObj(wall.get()));
        const TVRMCustomLine2d* leftLine = thick ? line->GetAttachWallFaceLeftLine() : line->GetMidLine();
        const TVRMCustomLine2d* rightLine = thick ? line->GetAttachWallFaceRightLine() : line->GetMidLine();
        if (!leftLine || !rightLine)
            continue;
        TQTKLinearCalc2d left(*leftLine, false), right(*rightLine, false);
        MarkInnerPieces(left, outline);
        MarkInnerPieces(right, outline);
        // One side for each wall: with 3000 of the left and 2760 of the right inside the holes,
        // the left is used. A tie takes the right.
        const TQTKLinearCalc2d& longer = left.GetLengthFor(CMarkInner) > right.GetLengthFor(CMarkInner) ? left : right;
        const TVRMSeg2dList inner = longer.BuildSubLines(CMarkInner);
        for (const TVRMCustomLine2d& seg : inner.Items())
            container->Add(seg);
    }
    return container;
}

void TQTKApronCalcEDO::FreeCalcCache()
{
    // Callers that still hold one of these shared pointers keep their object; the next request
    // here builds a new one.
    Keep(tunchWallLengthCalc_, {});
    Keep(perimeterCalc_, {});
    Keep(areaShellCalc_, {});
    Keep(netFacePolygon_, {});
    TQTKCalculatorEDO::FreeCalcCache();
}
