/*
 * Divides an insulating wall into its units and derives each unit's lines, solid, areas, polygons
 * and relations from that layout. Preparing the wall lays the units out through SetLines, and a
 * unit asked for its lines before that prepares the wall to get them. A unit takes the bottom and
 * top of its solid from its own drawn shape, but the elevations of its face areas from the wall.
 * Laid-out data is guarded by the unit's data lock, and what a new layout replaces is retired,
 * because callers may still hold raw pointers to it. Meetings between units are recorded as
 * relations between their walls.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKInsulatingWallCalcEDO.h"

#include <algorithm>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonComposite.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr int CInsulatingWallType = 1;
constexpr int CUnitType = 86;
// Serves as the smallest wall width that can be divided among units, and as the height difference
// below which a unit's end counts as having no face.
constexpr double CLengthTol = 0.0010123456789;

// Gives -1 for a null record or one without a draw object, so callers can compare or switch on the
// result without testing the record first.
int TypeOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    return drawObj ? drawObj->GetElementTypeID() : -1;
}

// Null when there is no draw object or its shape is not a line shape; callers must test the result
// before reading elevations or the axis.
const IQTKLineShape* LineShapeOf(const IQTKElementDrawObj* drawObj)
{
    return drawObj ? FastCast<const IQTKLineShape>(drawObj->GetShape()) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The wall

TQTKInsulatingWallCalcEDO::TQTKInsulatingWallCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKCustomWallCalcEDO(mode, drawObj), units_(GetCompositeUnitRecords(drawObj->GetRecord()))
{
}

// Returns a copy of the list read from the record in the constructor, so changes a caller makes to
// it do not reach the layout.
TRecordList TQTKInsulatingWallCalcEDO::GetUnitList()
{
    return units_;
}

void TQTKInsulatingWallCalcEDO::Prepare(IRDXRecord* record)
{
    // The base preparation comes first, since the layout reads this wall's side lines and each
    // unit's solid then reads its extended middle line.
    TQTKCustomWallCalcEDO::Prepare(record);
    LayOutUnits();
}

// Works on one cross-section: each unit's distance from the wall's left line is measured at the
// start, then carried to both ends as a fraction of the wall's width. This keeps the units' ends
// on the lines joining the wall's side lines, even where those ends are not square.
void TQTKInsulatingWallCalcEDO::LayOutUnits()
{
    if (units_.empty())
        return;
    const TVRMCustomLine2d left = *GetLeftLine(), right = *GetRightLine();
    // A single unit takes the wall's own side lines unchanged, whatever its thickness and without
    // the width check below.
    if (units_.size() == 1) {
        if (const auto unit = RefCast<IQTKInsulatingWallUnitCalcEDO>(GetCalcEDO(units_.front(), true)))
            unit->SetLines(left, right);
        return;
    }
    const TVRMPoint2d r = left.StartPt();
    const double w = TVRMPositionFunc2d::DistanceTo(r, right);
    // The width divides every distance in across, so a wall of practically no width is left
    // without a layout. Writing the test as a negation also stops a NaN width.
    if (!(w > CLengthTol))
        return;
    const TVRMPoint2d ls = left.StartPt(), le = left.EndPt(), rs = right.StartPt(), re = right.EndPt();
    // The point at distance D from the left line on the section through the start (end) points.
    const auto across = [&](const TVRMPoint2d& onLeft, const TVRMPoint2d& onRight, double d) {
        // Plain interpolation: with w = 300 and d = 100 the point lies a third of the way from the
        // left line to the right one.
        return onLeft + (onRight - onLeft) * (d / w);
    };
    for (const RecordRef& record : units_) {
        const auto unit = RefCast<IQTKInsulatingWallUnitCalcEDO>(GetCalcEDO(record, true));
        if (!unit)
            continue;
        // A layer of no thickness lies on its drawn axis and measures 0; its
        // siblings are laid out by their own thicknesses all the same.
        const double h =
            std::max(0.0, EdoPropValueFloat(unit->GetElementDrawObj()->GetPropValues(), "Thickness") / 2.0);
        const IQTKLineShape* shape = LineShapeOf(unit->GetElementDrawObj());
        // With neither a thickness nor a line shape there is nothing to place the unit by. It gets
        // no lines from this pass, and the other units are still laid out.
        if (!(h > 0.0) && !shape)
            continue;
        const TVRMCustomLine2d centre = h > 0.0 ? GetLineEntCenterLine(record.get()) : shape->GetLine();
        const TVRMPoint2d p = TVRMPositionFunc2d::ClosestPointTo(r, centre, false);
        const double dl = TVRMPositionFunc2d::DistanceTo(p, left);
        // Cuts the centre line to the stretch between the wall's two end sections at distance d,
        // then shifts that piece sideways. Cutting at the side's own distance, not the centre's,
        // makes the two sides end at different points where the wall's end is oblique.
        const auto sideLine = [&](double d, double offset) {
            const TVRMCustomLine2d piece = TVRMPositionFunc2d::SubSeg(centre, across(ls, rs, d), across(le, re, d));
            return TVRMOffsetFunc2d::Offset(piece, offset);
        };
        // For a unit 50 thick whose centre lies 125 from the left line, h is 25: the left side is
        // cut at 100 and shifted by -25, the right side is cut at 150 and shifted by 25.
        unit->SetLines(sideLine(dl - h, -h), sideLine(dl + h, h));
    }
}

TQTKSettledFirst TQTKInsulatingWallCalcEDO::KindSettledFirst(int typeId) const
{
    // A floor area meets the common test (see IsIntersectWith).
    return FloorAreasByTestBoxes(typeId);
}

bool TQTKInsulatingWallCalcEDO::IsIntersectWith(IRDXRecord* record)
{
    IRDXRecord* self = GetElementDrawObj()->GetRecord();
    // A unit is judged by its parent wall, so the test runs on the parent's record.
    if (TypeOf(record) == CUnitType) {
        const IQTKElementDrawObj* unit = GetRecordDrawObj(record);
        IRDXRecord* parent = unit ? unit->GetParentRecord() : nullptr;
        if (!parent)
            return false;
        if (!TQTKCustomWallCalcEDO::IsIntersectWith(parent))
            return false;
        // The relation is entered on the other wall as well, so both know of it whichever was
        // tested first. The ID check keeps a wall from being related to itself through its own
        // units.
        if (const Ref<IQTKCalculatorEDO> wall = GetCalcEDO(parent, false); wall && parent->GetID() != self->GetID())
            wall->AddRelated(self);
        return true;
    }
    const bool result = TQTKCustomWallCalcEDO::IsIntersectWith(record);
    if (result && TypeOf(record) == CInsulatingWallType)
        if (const Ref<IQTKCalculatorEDO> other = GetCalcEDO(record, false))
            other->AddRelated(self);
    return result;
}

// ---------------------------------------------------------------------------
// The unit

TQTKInsulatingWallUnitCalcEDO::TQTKInsulatingWallUnitCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKOwnLineEdoInfo(mode, drawObj)
{
    // A unit cannot work without its wall: later methods use wall_ without testing it, so a
    // missing parent is reported at construction.
    IRDXRecord* parent = drawObj->GetParentRecord();
    if (!parent)
        RaiseShapeLacking(drawObj, "insulating wall (\"parent\")");
    wall_ = RecordRef(parent);
}

TQTKInsulatingWallUnitCalcEDO::~TQTKInsulatingWallUnitCalcEDO() = default;

Ref<IQTKCalculatorEDO> TQTKInsulatingWallUnitCalcEDO::WallEdo(bool prepare)
{
    return GetCalcEDO(wall_, prepare);
}

double TQTKInsulatingWallUnitCalcEDO::Thickness()
{
    return EdoPropValueFloat(GetElementDrawObj()->GetPropValues(), "Thickness");
}

// The reference stays usable after the lock is released, because SetLines moves replaced lines to
// retired_ instead of destroying them.
const TQTKInsulatingWallUnitCalcEDO::TLaidLines& TQTKInsulatingWallUnitCalcEDO::Lines()
{
    {
        std::lock_guard guard(DataLock());
        if (lines_)
            return *lines_;
    }
    // Must run without the data lock held: the wall's preparation calls SetLines on this same
    // unit, and SetLines takes that lock.
    WallEdo(true);  // its preparation lays the units out
    std::lock_guard guard(DataLock());
    if (!lines_)  // a unit whose parent is no insulating wall
        RaiseShapeLacking(GetElementDrawObj(), "insulating wall to lay it out");
    return *lines_;
}

const TVRMCustomLine2d* TQTKInsulatingWallUnitCalcEDO::GetMidLine()
{
    return &Lines().mid;
}

const TVRMCustomLine2d* TQTKInsulatingWallUnitCalcEDO::GetLeftLine()
{
    return &Lines().left;
}

const TVRMCustomLine2d* TQTKInsulatingWallUnitCalcEDO::GetRightLine()
{
    return &Lines().right;
}

// Never returns a null solid: without a line-based wall or a line shape, or when the band cannot
// be made, it gives an empty polyhedron with no end faces. The lines are passed in because
// SetLines calls this before storing them.
TQTKInsulatingWallUnitCalcEDO::TLaidSolid TQTKInsulatingWallUnitCalcEDO::BuildLaidSolid(const TLaidLines& lines)
{
    TLaidSolid laid;
    // Asks for the wall without preparing it, since this also runs from inside the wall's own
    // preparation, by way of SetLines.
    const Ref<IQTKCalculatorEDO> wall = WallEdo(false);
    auto* wallLine = FastCast<IQTKLineEntBaseCalcEDO>(wall.get());
    const IQTKLineShape* shape = LineShapeOf(GetElementDrawObj());
    if (!wallLine || !shape) {
        laid.solid = std::make_unique<TVRMPolyhedron3d>();
        return laid;
    }
    const TVRMCustomLine2d& extended = *wallLine->GetExtendedMidLine();
    const TVRMCustomLine2d& m = lines.mid;
    // The band follows the unit's middle line over the stretch given by the ends of the wall's
    // extended middle line, not just between the unit's own ends. The elevations below are
    // therefore read at the ends of this stretch.
    const TVRMCustomLine2d l =
        TVRMPositionFunc2d::SubSeg(m, m.LengthAtPoint(extended.StartPt()), m.LengthAtPoint(extended.EndPt()), false);
    const double t = Thickness();
    // The offset of half the thickness centres the band on the line: a unit 100 thick gets 50 on
    // each side.
    laid.solid =
        TVRMPolyhedron3d::CreateBand(l, t, t / 2, shape->GetBottomElevAt(l.StartPt()), shape->GetTopElevAt(l.StartPt()),
                                     shape->GetBottomElevAt(l.EndPt()), shape->GetTopElevAt(l.EndPt()));
    if (!laid.solid)
        laid.solid = std::make_unique<TVRMPolyhedron3d>();
    if (laid.solid->HasFaces())
        TVRMNewPolyBooleanOperator::Cut(*laid.solid, lines.left, lines.right);
    // The end faces are looked up only after the cut, because the indexes must refer to the faces
    // of the finished solid. An end that is not found stays -1 and is left out, so the list may
    // hold fewer than two entries.
    int start = -1, end = -1;
    TQTKLineEntBaseCalcEDO::LocateEndFaces(*laid.solid, lines.left, lines.right, start, end);
    for (int index : {start, end})
        if (index != -1)
            laid.endFaces.push_back(index);
    return laid;
}

// May be called again when the wall is laid out anew; everything derived from the earlier lines is
// then set aside and rebuilt on request.
void TQTKInsulatingWallUnitCalcEDO::SetLines(const TVRMCustomLine2d& left, const TVRMCustomLine2d& right)
{
    auto lines = std::make_unique<TLaidLines>();
    lines->left = left;
    lines->right = right;
    lines->mid = OffsetLineBetweenEnds(left, right, Thickness() / 2);
    // Built before the lock is taken, so that no geometry work or call to the wall happens while
    // it is held.
    TLaidSolid laid = BuildLaidSolid(*lines);
    {
        std::lock_guard guard(DataLock());
        // GetMidLine, GetPlanPolygon and similar getters return raw pointers into these objects,
        // so they are kept alive in retired_; destroying them here would leave such pointers
        // dangling.
        if (lines_)
            retired_.emplace_back(std::move(lines_));
        if (plan_)
            retired_.emplace_back(std::move(plan_));
        if (profile_)
            retired_.emplace_back(std::move(profile_));
        if (solidWithoutPrior_)
            retired_.emplace_back(std::move(solidWithoutPrior_));
        lines_ = std::move(lines);
        endFaces_ = laid.endFaces;
    }
    SetOriginalPolyhedron(std::move(laid.solid));
}

// The end face indexes are stored together with the solid they belong to; replacing one without
// the other would make GetEndFaceIndexes point at wrong faces.
std::unique_ptr<TVRMPolyhedron3d> TQTKInsulatingWallUnitCalcEDO::BuildOriginalPolyhedron()
{
    TLaidSolid laid = BuildLaidSolid(Lines());
    std::lock_guard guard(DataLock());
    endFaces_ = laid.endFaces;
    return std::move(laid.solid);
}

// Uses the drawn axis, width and elevations instead of the laid-out lines, so it does not need the
// wall's layout.
std::unique_ptr<TVRMPolyhedron3d> TQTKInsulatingWallUnitCalcEDO::BuildRelationPolyhedron()
{
    const IQTKLineShape* shape = LineShapeOf(GetElementDrawObj());
    if (!shape)
        return std::make_unique<TVRMPolyhedron3d>();
    auto solid = TVRMPolyhedron3d::CreateBand(shape->GetLine(), shape->GetWidth(), shape->GetAxisOffset(),
                                              shape->GetStartPtBottomElev(), shape->GetStartPtTopElev(),
                                              shape->GetEndPtBottomElev(), shape->GetEndPtTopElev());
    return solid ? std::move(solid) : std::make_unique<TVRMPolyhedron3d>();
}

std::vector<int> TQTKInsulatingWallUnitCalcEDO::GetEndFaceIndexes()
{
    // Called for its effect: building the solid is what fills endFaces_. It comes before the lock
    // because the build takes the lock itself.
    GetOriginalPolyhedron();
    std::lock_guard guard(DataLock());
    return endFaces_;
}

std::shared_ptr<TQTKSolidCalc3d> TQTKInsulatingWallUnitCalcEDO::GetVolumeCalc()
{
    // The calculation gets a clone, so the unit keeps its own original polyhedron. The result is
    // kept until FreeCalcCache.
    return KeepOnce(volumeCalc_, [this] {
        return std::make_shared<TQTKSolidCalc3d>(GetOriginalPolyhedronIntf()->GetPolyhedron()->Clone(),
                                                 RecordRef(GetRecord()), 1.0);
    });
}

// Outermost is decided by record ID, not by measured position, and only on a side the wall reports
// as external. With units 11, 12 and 13, unit 11 is the outer one on the left and 13 on the right;
// a lone unit can be outer on both.
bool TQTKInsulatingWallUnitCalcEDO::IsOuterUnit(bool left)
{
    const auto wall = RefCast<IQTKInsulatingWallCalcEDO>(WallEdo(true));
    if (!wall || !(left ? wall->IsLeftSideExternal() : wall->IsRightSideExternal()))
        return false;
    const int id = GetID();
    for (const RecordRef& unit : wall->GetUnitList())
        if (left ? unit->GetID() < id : unit->GetID() > id)
            return false;
    return true;
}

double TQTKInsulatingWallUnitCalcEDO::GetAverageHeight()
{
    const TQTKLineEndElevs e = GetLineEndElevs(wall_.get());
    // The mean of the heights at the two ends: with bottoms at 0 and tops at 3000 and 3600 it
    // gives 6600 / 2 = 3300.
    return (e.startTop + e.endTop - e.startBottom - e.endBottom) / 2.0;
}

// One face standing on the unit's middle line, but as high as the wall, whose end elevations are
// used in place of the unit's.
std::shared_ptr<TQTKShellCalc3d> TQTKInsulatingWallUnitCalcEDO::GetMidFaceShellCalc()
{
    return KeepOnce(midFaceCalc_, [this] {
        auto shell = std::make_unique<TVRMPolyhedronShell3d>();
        const TQTKLineEndElevs e = GetLineEndElevs(wall_.get());
        shell->AddFace(*GetMidLine(), true, e.startBottom, e.startTop, e.endBottom, e.endTop);
        auto calc = std::make_shared<TQTKShellCalc3d>(std::move(shell), RecordRef(GetRecord()), 1.0);
        calc->SetIsArc(GetLine().IsArc());
        return calc;
    });
}

const TVRMPolyhedronShell3d* TQTKInsulatingWallUnitCalcEDO::GetSideFaceShell()
{
    return sideFaces_.Get(SideFaceMaker());
}

std::shared_ptr<TQTKShellCalc3d> TQTKInsulatingWallUnitCalcEDO::GetSideFaceShellCalc()
{
    return sideFaces_.GetCalc(SideFaceMaker(), [this](std::unique_ptr<TVRMPolyhedronShell3d> shell) {
        auto calc = std::make_shared<TQTKShellCalc3d>(std::move(shell), RecordRef(GetRecord()), 1.0);
        calc->SetIsArc(GetLine().IsArc());
        return calc;
    });
}

// A face on the left line facing left, on the right one facing right, between
// the wall's end elevations.
TQTKSideFaceShell::TMakeSideFace TQTKInsulatingWallUnitCalcEDO::SideFaceMaker()
{
    // The line and elevations are read when the maker is called, not when it is created. It
    // captures this, so it must not outlive the unit.
    return [this](bool left, TVRMPolyhedronShell3d& face) {
        const TVRMCustomLine2d line = *(left ? GetLeftLine() : GetRightLine());
        const TQTKLineEndElevs e = GetLineEndElevs(wall_.get());
        face.AddFace(line, left, e.startBottom, e.startTop, e.endBottom, e.endTop);
        return true;
    };
}

// Builds a face across each end of the unit, takes away what related units cover and returns the
// area left. A square end 200 thick and 3000 high starts at 600000. The result is not kept, so
// each call repeats the subtraction.
double TQTKInsulatingWallUnitCalcEDO::GetEndFormboardArea()
{
    const TLaidLines& lines = Lines();
    const TQTKLineEndElevs e = GetLineEndElevs(wall_.get());
    const double sb = e.startBottom, st = e.startTop, eb = e.endBottom, et = e.endTop;
    TVRMPolyhedronShell3d ends;
    // An end whose bottom and top coincide has no height, so no degenerate face is added for it.
    if (!SameValue(sb, st, CLengthTol))
        ends.AddFace(TVRMCustomLine2d(lines.left.StartPt(), lines.right.StartPt()), false, sb, st, sb, st);
    if (!SameValue(eb, et, CLengthTol))
        ends.AddFace(TVRMCustomLine2d(lines.left.EndPt(), lines.right.EndPt()), true, eb, et, eb, et);
    TRecordList units;
    GetRelatedByType(CUnitType, &units);
    for (const RecordRef& unit : units) {
        const Ref<IQTKCalculatorEDO> other = GetCalcEDO(unit, true);
        const Ref<IQTKPolyhedron3dIntf> solid = other ? other->GetOriginalPolyhedronIntf() : nullptr;
        if (!solid)
            continue;
        // A negative comparison means this unit gives way, and the other solid is then subtracted
        // in the wider mode; otherwise only contact counts.
        const bool yields = CompareFormboardPriority(GetRecord(), unit.get(), GetCalculatorSetting()) < 0;
        ends.Subtract(*solid->GetPolyhedron(), yields ? CVRMSuperpositionBoth : CVRMSuperpositionContact);
    }
    // Done after the subtraction, so the side face shells receive only the uncovered parts of the
    // ends.
    sideFaces_.AddEndsOnce(ends);
    return ends.GetArea();
}

const TVRMMultiPolygon2d* TQTKInsulatingWallUnitCalcEDO::GetPlanPolygon()
{
    // Fetched before locking, since Lines takes the same lock and may prepare the wall.
    const TLaidLines& lines = Lines();
    std::lock_guard guard(DataLock());
    if (!plan_) {
        plan_ = std::make_unique<TVRMMultiPolygon2d>();
        plan_->Add(TVRMPolygon2d::CreateBetweenLines(lines.left, lines.right));
    }
    return plan_.get();
}

// An elevation view with the distance along the middle line as x, from 0 to its length, and the
// elevation as y. Without a line shape an empty polygon is kept, so the result is never null.
const TVRMMultiPolygon2d* TQTKInsulatingWallUnitCalcEDO::GetProfilePolygon()
{
    const TLaidLines& lines = Lines();
    const IQTKLineShape* shape = LineShapeOf(GetElementDrawObj());
    std::lock_guard guard(DataLock());
    if (!profile_) {
        profile_ = std::make_unique<TVRMMultiPolygon2d>();
        if (shape) {
            const TVRMPoint2d s = lines.mid.StartPt(), e = lines.mid.EndPt();
            const double d = lines.mid.Length();
            profile_->Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{0, shape->GetBottomElevAt(s)},
                                                                 {d, shape->GetBottomElevAt(e)},
                                                                 {d, shape->GetTopElevAt(e)},
                                                                 {0, shape->GetTopElevAt(s)}}));
        }
    }
    return profile_.get();
}

// The unit's solid less the walls that take precedence over its own wall. It depends on the
// relations found so far, so they must be settled before the first call; the result then stays
// until SetLines replaces it, as FreeCalcCache does not drop it.
const TVRMPolyhedron3d* TQTKInsulatingWallUnitCalcEDO::GetSolidWithoutPriorElements()
{
    {
        std::lock_guard guard(DataLock());
        if (solidWithoutPrior_)
            return solidWithoutPrior_.get();
    }
    auto solid = GetOriginalPolyhedronIntf()->GetPolyhedron()->Clone();
    TRecordList walls;
    GetRelatedByTypes(MakeElementTypeSet({0, 1}), &walls);
    for (const RecordRef& other : walls) {
        // Precedence is decided between whole walls, not between units, and insulating walls
        // follow a different rule from the other wall type.
        const bool givesWay = TypeOf(other.get()) == CInsulatingWallType
                                  ? IsInsulatingWallCutBy(wall_.get(), other.get())
                                  : IsLineEntCutBy(wall_.get(), other.get(), true);
        if (!givesWay)
            continue;
        const Ref<IQTKCalculatorEDO> cutter = GetCalcEDO(other, true);
        if (const Ref<IQTKPolyhedron3dIntf> cutterSolid = cutter ? cutter->GetOriginalPolyhedronIntf() : nullptr)
            TVRMNewPolyBooleanOperator::BooleanOperate(*solid, *cutterSolid->GetPolyhedron(), CVRMBoolSubtract);
    }
    // The solid was built without the lock, so another caller may have stored one meanwhile. The
    // first one stored is kept, and pointers already returned stay valid.
    std::lock_guard guard(DataLock());
    if (!solidWithoutPrior_)
        solidWithoutPrior_ = std::move(solid);
    return solidWithoutPrior_.get();
}

TQTKSettledFirst TQTKInsulatingWallUnitCalcEDO::KindSettledFirst(int typeId) const
{
    // A floor area meets the common test (see IsIntersectWith).
    return FloorAreasByTestBoxes(typeId);
}

bool TQTKInsulatingWallUnitCalcEDO::IsIntersectWith(IRDXRecord* record)
{
    switch (TypeOf(record)) {
        case CUnitType: {
            const IQTKElementDrawObj* unit = GetRecordDrawObj(record);
            IRDXRecord* parent = unit ? unit->GetParentRecord() : nullptr;
            if (!parent)
                return false;
            const Ref<IQTKCalculatorEDO> wall = WallEdo(false);
            // A relation already recorded between the walls settles the question without testing
            // solids.
            if (wall->IndexOfRelated(parent) != -1)
                return true;
            const Ref<IQTKCalculatorEDO> other = GetCalcEDO(parent, false);
            const bool meet = IsIntersectant(*wall->GetRelationPolyhedronIntf()->GetPolyhedron(),
                                             *other->GetRelationPolyhedronIntf()->GetPolyhedron(), 1);
            // Both walls record the meeting, so later tests between their other units can take the
            // shortcut above. Units of one wall share the parent and add nothing.
            if (meet && parent->GetID() != wall_->GetID()) {
                wall->AddRelated(parent);
                other->AddRelated(wall_.get());
            }
            return meet;
        }
        case CInsulatingWallType:
            return WallEdo(false)->IsIntersectWith(record);
        case 8:
        case 9:
            // These two types are not tested here: the answer is read from the wall's relations,
            // so the wall must have been related to them beforehand.
            return WallEdo(false)->IndexOfRelated(record) != -1;
        default:
            return TQTKCalculatorEDO::IsIntersectWith(record);
    }
}

void TQTKInsulatingWallUnitCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    TQTKCalculatorEDO::FillDeductDetail(qtyRecord);
    // The whole original solid is written only when the base method left no detail, so it never
    // adds to details already there.
    if (IsDeductDetailEmpty())
        AddOriginalSolidDetail(qtyRecord);
}

void TQTKInsulatingWallUnitCalcEDO::FreeCalcCache()
{
    TQTKCalculatorEDO::FreeCalcCache();
    sideFaces_.Clear();
    // Dropped outside the lock.
    std::shared_ptr<TQTKSolidCalc3d> volume;
    std::shared_ptr<TQTKShellCalc3d> mid;
    std::shared_ptr<TVRMOverhighSolidCalc3d> overhighVolume;
    std::shared_ptr<TVRMOverhighShellCalc3d> overhighFormboard;
    std::shared_ptr<TFloatList> values;
    // The locals above are declared before this guard, so they are destroyed after it and the lock
    // is free by then. Lines, solids and end face indexes are kept, as they belong to the layout
    // and not to the calculation.
    std::lock_guard guard(DataLock());
    std::swap(volume, volumeCalc_);
    std::swap(mid, midFaceCalc_);
    std::swap(overhighVolume, overhighVolumeCalc_);
    std::swap(overhighFormboard, overhighFormboardCalc_);
    std::swap(values, overhighValues_);
    pierFormboard_.Clear();
}

// ---------------------------------------------------------------------------
// What the line calculators read

TVRMCustomLine2d TQTKInsulatingWallUnitCalcEDO::GetLine()
{
    // The line calculators get the drawn axis, not the laid-out middle line. Without a line shape
    // they get a default line here, and a width and axis offset of 0 below.
    const IQTKLineShape* shape = LineShapeOf(GetElementDrawObj());
    return shape ? shape->GetLine() : TVRMCustomLine2d();
}

double TQTKInsulatingWallUnitCalcEDO::GetWidth()
{
    const IQTKLineShape* shape = LineShapeOf(GetElementDrawObj());
    return shape ? shape->GetWidth() : 0.0;
}

double TQTKInsulatingWallUnitCalcEDO::GetAxisOffset()
{
    const IQTKLineShape* shape = LineShapeOf(GetElementDrawObj());
    return shape ? shape->GetAxisOffset() : 0.0;
}

IQTKLineShape* TQTKInsulatingWallUnitCalcEDO::GetShape()
{
    // The cast only removes const to fit the interface; the shape still belongs to the draw
    // object, and the result is null when it is not a line shape.
    return const_cast<IQTKLineShape*>(LineShapeOf(GetElementDrawObj()));
}
