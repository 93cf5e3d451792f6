/*
 * Builds the plan footprint of a niche in a wall in two steps. The host wall's middle, left and
 * right lines are copied first; the insertion point is then placed along the middle line, its side
 * picks one face, and a band of the opening's width is drawn from that face. Lines the host could
 * not supply stay empty in the first step and raise an error in the second.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKAlcoveCalcEDO.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
constexpr int CLeftSide = 1;

std::optional<TVRMCustomLine2d> CopyOf(const TVRMCustomLine2d* line)
{
    return line ? std::optional<TVRMCustomLine2d>(*line) : std::nullopt;
}

}  // namespace

TQTKAlcoveCalcEDO::~TQTKAlcoveCalcEDO() = default;

TQTKHollowWallLines TQTKAlcoveCalcEDO::GatherPlanWallLines()
{
    const RecordRef wall = GetHostWallRecord();
    if (!wall)
        RaiseShapeLacking(GetElementDrawObj(), "host wall (\"parent\")");
    TQTKHollowWallLines lines;
    if (const auto lineEnt = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(wall, true))) {
        lines.mid = CopyOf(lineEnt->GetMidLine());
        lines.left = CopyOf(lineEnt->GetLeftLine());
        lines.right = CopyOf(lineEnt->GetRightLine());
    }
    return lines;
}

std::unique_ptr<TVRMMultiPolygon2d> TQTKAlcoveCalcEDO::BuildPlanPolygon(const TQTKHollowWallLines& lines)
{
    const IQTKPointShape* shape = GetPointShape();
    if (!shape)
        RaiseShapeLacking(GetElementDrawObj(), "point shape in its host wall");
    if (!lines.mid || !lines.left || !lines.right)
        RaiseShapeLacking(GetRecordDrawObj(GetHostWallRecord().get()), "side lines");
    const TVRMPoint2d insertPt = shape->GetInsertPt();
    const double s = TVRMPositionFunc2d::LengthAtPoint(*lines.mid, insertPt);
    const double half = OpeningWidth() / 2;
    const double depth = PropFloat("Depth");
    // From the face on the insertion point's side, "Depth" into the wall.
    const bool onLeft = TVRMPositionFunc2d::PointSegSide(insertPt, *lines.mid, CLengthTol) == CLeftSide;
    const TVRMCustomLine2d& face = onLeft ? *lines.left : *lines.right;
    // An insertion point at 3000 with an opening 900 wide takes the stretch from 2550 to 3450 of
    // the face.
    const TVRMCustomLine2d stretch = TVRMPositionFunc2d::SubSeg(face, s - half, s + half, false);
    auto polygon = TVRMMultiPolygon2d::Create();
    // The two widths trade places with the side, so that the band grows from either face towards
    // the middle line.
    polygon->Add(onLeft ? TVRMPolygon2d::CreateBand(stretch, 0.0, depth)
                        : TVRMPolygon2d::CreateBand(stretch, depth, 0.0));
    return polygon;
}
