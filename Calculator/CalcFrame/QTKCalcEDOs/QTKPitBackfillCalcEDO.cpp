/*
 * Builds the outlines, slope widths and earth solids of backfills that fill a pit or an
 * excavation. The element's own outline is widened into the bottom outline, whose edge map ties
 * each edge back to its slope factor, and from these the sloped, upright and plain solids are
 * raised. A level bottom gives prisms or sloped earth, an inclined one goes through
 * BuildOnInclinedBottom. Outlines are kept after first use, and DropOutlines retires the bottom
 * one so that it is rebuilt.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKPitBackfillCalcEDO.h"

#include <algorithm>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthSolidCommon.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonEarthwork.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/QTKSlopeEarthPolyBuilder.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

TQTKPitBackfillCalcEDO::~TQTKPitBackfillCalcEDO() = default;
TQTKExcavatedBackfillCalcEDO::~TQTKExcavatedBackfillCalcEDO() = default;

double TQTKPitBackfillCalcEDO::GetBottomElev()
{
    return EarthBottomElev(GetElementDrawObj());
}

double TQTKPitBackfillCalcEDO::GetDepth()
{
    const auto* shape = FastCast<const IQTKPointShape>(GetElementDrawObj()->GetShape());
    // A top at -1000 over a bottom at -3500 gives 2500; a shape that is no point shape gives 0.
    return shape ? shape->GetTopElev() - shape->GetBottomElev() : 0.0;
}

double TQTKExcavatedBackfillCalcEDO::GetDepth()
{
    const auto* shape = FastCast<const IQTKFaceShape>(GetElementDrawObj()->GetShape());
    // The face shape's elevation value serves as the height above GetBottomElev, not as a level.
    return shape ? shape->GetElev() : 0.0;
}

bool TQTKExcavatedBackfillCalcEDO::IsLevel()
{
    const auto* shape = FastCast<const IQTKFaceShape>(GetElementDrawObj()->GetShape());
    // An element without a face shape counts as not level; the inclined path then finds no plane
    // and yields an empty solid.
    return GetElementDrawObj()->GetElementTypeID() == 43 && shape && shape->IsLevel();
}

double TQTKPitBackfillCalcEDO::SlopeFactorOfEdge(int index) const
{
    return EarthEdgeSlopeFactor(GetElementDrawObj(), index, true);
}

const TVRMMultiPolygon2d* TQTKPitBackfillCalcEDO::GetShapeOutline()
{
    // The raw pointer stays owned by outline_, which DropOutlines leaves in place.
    return KeepOnce(outline_, [this] { return MakeEarthShapeOutline(GetElementDrawObj()); }).get();
}

std::shared_ptr<const TQTKEarthOutline> TQTKPitBackfillCalcEDO::Bottom()
{
    return KeepOnce(bottom_, [this] {
        // The empty edge map is a signal to SlopeFactors: the edges are those of the element's
        // outline, index for index.
        if (!HasWorkingFace())
            return std::make_shared<const TQTKEarthOutline>(TQTKEarthOutline{*GetShapeOutline(), {}});
        const double width = EdoPropValueFloat(GetElementDrawObj()->GetPropValues(), "WorkingFaceWidth");
        return std::make_shared<const TQTKEarthOutline>(WidenEarthOutline(
            *GetShapeOutline(), [width](int) { return width; }, false));
    });
}

const TVRMMultiPolygon2d* TQTKPitBackfillCalcEDO::GetBottomPolygon()
{
    return &Bottom()->outline;
}

std::vector<std::vector<int>> TQTKPitBackfillCalcEDO::GetEdgeMap()
{
    return Bottom()->edgeMap;
}

std::vector<double> TQTKPitBackfillCalcEDO::SlopeFactors()
{
    const std::shared_ptr<const TQTKEarthOutline> bottom = Bottom();
    std::vector<double> factors;
    if (!bottom->edgeMap.empty()) {
        // With the ring {0, -1, 1, -1} and factors 0.5 and 0.3 for edges 0 and 1, the result is
        // 0.5, 0, 0.3, 0. The order must match the bottom outline's edges, as the builders pair
        // them by position.
        for (const std::vector<int>& ring : bottom->edgeMap)
            for (const int edge : ring)
                factors.push_back(edge >= 0 ? SlopeFactorOfEdge(edge) : 0.0);
        return factors;
    }
    for (int i = 0; i < GetShapeOutline()->GetEdgeCount(); ++i)
        factors.push_back(SlopeFactorOfEdge(i));
    return factors;
}

void TQTKPitBackfillCalcEDO::CalcSlopeWidths(std::vector<double>& widths, double height)
{
    // A factor of 0.5 at a height of 2000 gives a width of 1000.
    widths = SlopeFactors();
    for (double& width : widths)
        width *= height;
}

std::unique_ptr<TVRMPolyhedron3d> TQTKPitBackfillCalcEDO::BuildOnInclinedBottom(const TVRMMultiPolygon2d& outline,
                                                                                const std::vector<double>& factors,
                                                                                bool& failed)
{
    // Set first, so that the early return for a missing plane also reports failure.
    failed = true;
    const auto* shape = FastCast<const IQTKFaceShape>(GetElementDrawObj()->GetShape());
    const std::unique_ptr<TVRMPlane3d> plane = shape ? GetFaceShapePlane(shape, true) : nullptr;
    if (!plane)
        return std::make_unique<TVRMPolyhedron3d>();
    return TQTKSlopeEarthPolyBuilder(*plane, GetBottomElev() + GetDepth())
        .BuildEarthPoly(outline, factors, failed, true);
}

std::unique_ptr<TVRMPolyhedron3d> TQTKPitBackfillCalcEDO::BuildFactSolid()
{
    if (!HasSlope())
        return BuildErectSolid();
    if (!IsLevel()) {
        bool failed = true;
        std::unique_ptr<TVRMPolyhedron3d> solid = BuildOnInclinedBottom(*GetBottomPolygon(), SlopeFactors(), failed);
        // When the slopes cannot be built over the inclined bottom, upright sides stand in for
        // them.
        return failed ? BuildErectSolid() : std::move(solid);
    }
    std::vector<double> widths;
    CalcSlopeWidths(widths, GetDepth());
    return BuildLevelSlopedEarth(*GetBottomPolygon(), widths, GetBottomElev(), GetDepth());
}

std::unique_ptr<TVRMPolyhedron3d> TQTKPitBackfillCalcEDO::BuildErectSolid()
{
    if (IsLevel())
        return TVRMPolyhedron3d::CreatePrism(*GetBottomPolygon(), GetBottomElev(), GetDepth());
    bool failed = true;
    const TVRMMultiPolygon2d& outline = *GetBottomPolygon();
    // Zero factors, one per edge, make the sides upright.
    return BuildOnInclinedBottom(outline, std::vector<double>(static_cast<size_t>(outline.GetEdgeCount()), 0.0),
                                 failed);
}

std::unique_ptr<TVRMPolyhedron3d> TQTKPitBackfillCalcEDO::BuildPlainSolid()
{
    // Starts from the element's own outline, so neither the working face nor the slopes count
    // here.
    if (IsLevel())
        return TVRMPolyhedron3d::CreatePrism(*GetShapeOutline(), GetBottomElev(), GetDepth());
    bool failed = true;
    const TVRMMultiPolygon2d& outline = *GetShapeOutline();
    return BuildOnInclinedBottom(outline, std::vector<double>(static_cast<size_t>(outline.GetEdgeCount()), 0.0),
                                 failed);
}

void TQTKPitBackfillCalcEDO::DropOutlines()
{
    std::lock_guard guard(DataLock());
    // Moving the pointer empties bottom_, so the next request builds a new outline, while pointers
    // handed out by GetBottomPolygon stay valid as long as this object lives.
    droppedOutlines_.push_back(std::move(bottom_));
}
