/*
 * Turns an opening's drawn shape and frame properties into the geometry other rules deduct with: a
 * cutting solid, a footprint across the host wall, an outline on a wall's elevation plane and a
 * detail of its own solid. Prepare has to run first, because it records the parent wall the
 * builders measure against. The opening is located by its insertion point's length along the
 * wall's line, and half widths are laid off to both sides. Results are built on first request and
 * kept under the section lock.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKWallHollowCalcEDO.h"

#include <utility>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonOpeningMeasures.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/RDX/RDXDataUtils.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

// The band prism reaches this many wall widths beyond the wall's left face
// and is this many wall widths wide.
constexpr double CBandReach = 3.5;
// The total is the wall itself plus 3.5 widths on each side, so the two constants must change
// together. For a wall 200 wide with its left face 100 from the axis, the band is 1600 wide and
// runs from 800 left to 800 right of the axis, 700 beyond either face.
constexpr double CBandWidths = 8.0;

// Gives null for a null record, a record without a draw object or a shape that is not a line, so
// callers need only one test.
const IQTKLineShape* LineShapeOfRecord(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    return drawObj ? FastCast<const IQTKLineShape>(drawObj->GetShape()) : nullptr;
}

// Position along a line of a point's foot on the line extended (not clipped to its ends).
double PositionOn(const TVRMCustomLine2d& line, const TVRMPoint2d& point, bool segment)
{
    return TVRMPositionFunc2d::LengthAtPoint(line, TVRMPositionFunc2d::ClosestPointTo(point, line, segment));
}

}  // namespace

TQTKWallHollowCalcEDO::TQTKWallHollowCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKCalculatorEDO(mode, drawObj), sectionLock_(std::make_unique<TVRMCmpxchgLock>())
{
}

// Defined here, where the polyhedron and polygon types held by unique_ptr are complete and can be
// deleted.
TQTKWallHollowCalcEDO::~TQTKWallHollowCalcEDO() = default;

void TQTKWallHollowCalcEDO::Prepare(IRDXRecord* record)
{
    TQTKCalculatorEDO::Prepare(record);
    RecordRef host(GetElementDrawObj()->GetParentRecord());
    // Declared outside the locked block, so the old outline is released only after the lock is let
    // go.
    Ref<IQTKSectionPoly> dropped;
    {
        TVRMLockGuard guard(*sectionLock_);
        hostWall_ = std::move(host);
        // The outline goes with the wall it was built for: keeping one
        // without the other would hand a later caller another wall's outline.
        cachedWall_ = nullptr;
        std::swap(dropped, cachedSection_);
    }
}

// Takes the section lock itself, so code already running under that lock, such as GetHostPlace and
// BuildPlanPolygon, reads hostWall_ directly instead.
RecordRef TQTKWallHollowCalcEDO::GetHostWallRecord() const
{
    TVRMLockGuard guard(*sectionLock_);
    return hostWall_;
}

// ---------------------------------------------------------------------------
// Properties and place

const IQTKPointShape* TQTKWallHollowCalcEDO::GetPointShape() const
{
    return FastCast<const IQTKPointShape>(GetElementDrawObj()->GetShape());
}

double TQTKWallHollowCalcEDO::PropFloat(std::string_view name) const
{
    return EdoPropValueFloat(GetElementDrawObj()->GetPropValues(), name);
}

int TQTKWallHollowCalcEDO::PropInteger(std::string_view name) const
{
    return EdoPropValueInteger(GetElementDrawObj()->GetPropValues(), name);
}

double TQTKWallHollowCalcEDO::OpeningWidth() const
{
    return GetOpeningSize(GetElementDrawObj(), "OpeningWidth");
}

bool TQTKWallHollowCalcEDO::HasProp(std::string_view name) const
{
    const IPropValues* values = GetElementDrawObj()->GetPropValues();
    return values && values->HasProp(name);
}

bool TQTKWallHollowCalcEDO::GetHostPlace(THostPlace& place) const
{
    const IQTKLineShape* wall = LineShapeOfRecord(hostWall_.get());
    const IQTKPointShape* shape = GetPointShape();
    if (!wall || !shape)
        return false;
    place.axis = wall->GetLine();
    place.width = wall->GetLeftWidth();        // the wall's whole width
    place.leftOffset = wall->GetRightWidth();  // axis to the left face
    place.position = PositionOn(place.axis, shape->GetInsertPt(), false);
    return true;
}

std::unique_ptr<TVRMPolyhedron3d> TQTKWallHollowCalcEDO::BuildWallBandPrism(const THostPlace& place, double centre,
                                                                            double half, double bottom, double top)
{
    // A frame wider than the opening ends here: 100 wide with 60 taken off each side gives a half
    // of -10. A frame that pushes the bottom up to or past the top is caught by the second test.
    if (half <= CVRMEpsilon || bottom + CVRMEpsilon >= top)
        return nullptr;
    const TVRMCustomLine2d stretch = TVRMPositionFunc2d::SubSeg(place.axis, centre - half, centre + half, false);
    return TVRMPolyhedron3d::CreateBand(stretch, CBandWidths * place.width, place.leftOffset + CBandReach * place.width,
                                        bottom, top, bottom, top);
}

std::unique_ptr<TVRMPolyhedron3d> TQTKWallHollowCalcEDO::CopyOwnSolid()
{
    return GetOriginalPolyhedronIntf()->GetPolyhedron()->Clone();
}

// ---------------------------------------------------------------------------
// Cutting solid

std::unique_ptr<TVRMPolyhedron3d> TQTKWallHollowCalcEDO::BuildClearCutSolid(double sideFrame, double bottomFrame,
                                                                            double topFrame)
{
    THostPlace place;
    // The band prism has a plain upright outline, so an opening with a section of its own falls
    // back to its drawn solid, with no frame taken off.
    if (PropInteger("SectionTypeID") != 0 || !GetHostPlace(place))
        return CopyOwnSolid();
    // GetHostPlace has succeeded, so the point shape is not null here.
    const IQTKPointShape* shape = GetPointShape();
    auto solid = BuildWallBandPrism(place, place.position, OpeningWidth() / 2 - sideFrame,
                                    shape->GetBottomElev() + bottomFrame, shape->GetTopElev() - topFrame);
    // Nothing left becomes an empty solid rather than null, so GetCutSolid keeps it and does not
    // build again on the next call.
    return solid ? std::move(solid) : std::make_unique<TVRMPolyhedron3d>();
}

std::unique_ptr<TVRMPolyhedron3d> TQTKWallHollowCalcEDO::BuildCutSolid()
{
    // With FillingWidth 60 and FillingHeight 80, an opening 1000 wide from 900 to 2400 leaves a
    // clear piece 940 wide from 940 to 2360.
    const double frame = PropFloat("FillingHeight") / 2;
    return BuildClearCutSolid(PropFloat("FillingWidth") / 2, frame, frame);
}

const TVRMPolyhedron3d* TQTKWallHollowCalcEDO::GetCutSolid()
{
    TVRMLockGuard guard(*sectionLock_);
    if (!cutSolid_)
        cutSolid_ = BuildCutSolid();
    return cutSolid_.get();
}

// ---------------------------------------------------------------------------
// Plan polygon

std::unique_ptr<TVRMMultiPolygon2d> TQTKWallHollowCalcEDO::BuildPlanPolygon(const TQTKHollowWallLines&)
{
    IRDXRecord* wall = hostWall_.get();
    if (!wall)
        RaiseShapeLacking(GetElementDrawObj(), "host wall (\"parent\")");
    const IQTKLineShape* wallShape = LineShapeOfRecord(wall);
    const IQTKPointShape* shape = GetPointShape();
    if (!shape)
        RaiseShapeLacking(GetElementDrawObj(), "point shape in its host wall");
    if (!wallShape)
        RaiseShapeLacking(GetRecordDrawObj(wall), "line shape");
    const TVRMCustomLine2d& axis = wallShape->GetLine();
    const double s = TVRMPositionFunc2d::LengthAtPoint(axis, shape->GetInsertPt());
    // The footprint takes the full width, frame included, unlike the cutting solid: an opening
    // 1000 wide at position 3000 covers 2500 to 3500.
    const double half = OpeningWidth() / 2;
    const IPropValues* wallProps = GetRecordDrawObj(wall)->GetPropValues();
    const double thickness = EdoPropValueFloat(wallProps, "Thickness");
    const double axisOffset = EdoPropValueFloat(wallProps, "AxisOffset");
    // Width "Thickness" whose centre lies Thickness / 2 - AxisOffset right of
    // the axis: AxisOffset on the axis's left, the rest on its right.
    auto polygon = TVRMMultiPolygon2d::Create();
    // Thickness 200 and AxisOffset 50 put 50 on the left and 150 on the right, which centres the
    // band 50 right of the axis.
    polygon->Add(TVRMPolygon2d::CreateBand(TVRMPositionFunc2d::SubSeg(axis, s - half, s + half, false), axisOffset,
                                           thickness - axisOffset));
    return polygon;
}

const TVRMMultiPolygon2d* TQTKWallHollowCalcEDO::GetPlanPolygon()
{
    {
        TVRMLockGuard guard(*sectionLock_);
        if (planPolygon_)
            return planPolygon_.get();
    }
    // An override may ask other element objects for these lines, so they are gathered unlocked.
    // Another thread can finish the polygon meanwhile, hence the second test below; its polygon
    // then stays and these lines go unused.
    const TQTKHollowWallLines lines = GatherPlanWallLines();
    TVRMLockGuard guard(*sectionLock_);
    if (!planPolygon_)
        planPolygon_ = BuildPlanPolygon(lines);
    return planPolygon_.get();
}

// ---------------------------------------------------------------------------
// Outline on a wall

Ref<IQTKSectionPoly> TQTKWallHollowCalcEDO::BuildSectionPoly(const TVRMCustomLine2d& wallLine) const
{
    // A shape that is neither a point nor a line leaves this empty, and the empty outline is
    // cached like any other.
    auto result = TVRMMultiPolygon2d::Create();
    const IQTKShape* shape = GetElementDrawObj()->GetShape();
    if (const auto* point = FastCast<const IQTKPointShape>(shape)) {
        // The outline in its own plane, centred on the opening's position
        // along the wall and standing on its bottom elevation.
        const double s0 = PositionOn(wallLine, point->GetInsertPt(), false);
        const double z0 = point->GetPoint().z;
        const TVRMMultiPolygon2d& own = point->GetPolygon();
        const TVRMBox2d box = own.Box();
        // The loop variable is a copy, so moving it leaves the shape's own polygon in place. With
        // a box from 0 to 900 and s0 at 2000 the shift is 1550, and the ring covers 1550 to 2450.
        for (TVRMPolygon2d ring : own.Items()) {
            ring.Move({s0 - (box.min.x + box.max.x) / 2, z0 - box.min.y});
            result->Add(std::move(ring));
        }
    } else if (const auto* line = FastCast<const IQTKLineShape>(shape)) {
        const double p1 = PositionOn(wallLine, line->GetLine().StartPt(), true);
        const double p2 = PositionOn(wallLine, line->GetLine().EndPt(), true);
        TVRMPolygon2d ring(std::vector<TVRMPoint2d>{{p1, PropFloat("StartPtBottomElev")},
                                                    {p1, PropFloat("StartPtTopElev")},
                                                    {p2, PropFloat("EndPtTopElev")},
                                                    {p2, PropFloat("EndPtBottomElev")}});
        // With p1 before p2 the corners run up, across and down, which is clockwise, so they are
        // reversed. An opening drawn against the wall's direction already runs counter-clockwise.
        if (ring.IsClockwise())
            ring.Reverse();
        result->Add(std::move(ring));
    }
    return Ref<IQTKSectionPoly>(new TQTKSectionPoly(std::move(result)));
}

// Only the outline for the last wall asked about is kept, so alternating between two walls
// rebuilds it on every change. A null wall means the host wall.
Ref<IQTKSectionPoly> TQTKWallHollowCalcEDO::GetSectionPolyOnWall(IRDXRecord* wall)
{
    RecordRef target(wall);
    {
        TVRMLockGuard guard(*sectionLock_);
        if (!target)
            target = hostWall_;
        if (target && cachedSection_ && cachedWall_.get() == target.get())
            return cachedSection_;
    }
    if (!target)
        RaiseShapeLacking(GetElementDrawObj(), "host wall (\"parent\")");
    // The wall's middle line (another element object: fetched before the lock).
    const TVRMCustomLine2d* found = GetLineEntAxisLine(target.get());
    if (!found)
        RaiseShapeLacking(GetRecordDrawObj(target.get()), "middle line");
    const TVRMCustomLine2d wallLine = *found;

    Ref<IQTKSectionPoly> result, dropped;
    {
        TVRMLockGuard guard(*sectionLock_);
        if (cachedSection_ && cachedWall_.get() == target.get())
            return cachedSection_;
        result = BuildSectionPoly(wallLine);
        dropped = std::exchange(cachedSection_, result);
        cachedWall_ = target;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Relation solid and details

std::unique_ptr<TVRMPolyhedron3d> TQTKWallHollowCalcEDO::BuildRelationPolyhedron()
{
    const IQTKLineShape* wall = LineShapeOfRecord(GetHostWallRecord().get());
    // A wall 240 wide adds 120 when its line is an arc and 30 when it is straight; without a host
    // line shape nothing is added.
    double extension = 0.0;
    if (wall)
        extension = wall->GetLeftWidth() / (wall->GetLine().IsArc() ? 2.0 : 8.0);
    return GetElementDrawObj()->BuildPolyhedron(true, nullptr, extension);
}

void TQTKWallHollowCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    // A container that already holds details is left alone, so a repeated call does not enter the
    // opening twice.
    if (!container || container->GetCount() != 0)
        return;
    IRDXRecord* record = GetElementDrawObj()->GetRecord();
    // The boolean operation below changes its first operand, so it works on a copy and the
    // original solid stays whole.
    std::unique_ptr<TVRMPolyhedron3d> solid = CopyOwnSolid();
    // The field is tested before it is read. Without a master, or without a calculation object for
    // it, the solid is entered uncut.
    IRDXRecord* master = FieldExist(record, "EDOPID") ? GetMasterRecord(record, "EDOPID") : nullptr;
    if (master)
        if (const Ref<IQTKCalculatorEDO> masterEdo = GetCalcEDO(master, true))
            TVRMNewPolyBooleanOperator::BooleanOperate(*solid, *masterEdo->GetOriginalPolyhedronIntf()->GetPolyhedron(),
                                                       0);
    TQTKCurrentQty qty = CurrentQtyOf(record);
    auto detail =
        std::make_unique<TQTKSolidDeductDetail>(RecordRef(record), std::move(qty.code), std::move(qty.desc),
                                                std::move(solid), nullptr, UnitChange(qtyRecord, GetOriginalQty()));
    detail->SetIsOriginalQty(true);
    container->Add(std::move(detail));
}
