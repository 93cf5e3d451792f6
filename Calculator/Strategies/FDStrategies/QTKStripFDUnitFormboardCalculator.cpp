/*
 * Measures the formwork of strip foundation units and their bottom, side and top areas on face
 * shells stored with the unit's element object. An original rule fetches or builds a shell and
 * reports its area; the deductions take other elements' solids off that same shell and return what
 * was removed, so an earlier deduction can leave less for a later one. The formwork deductions
 * share one Calculate and differ in CutOf, which chooses the solid, the record and the kinds. A
 * face area deduction gives 0 while no shell is stored, whereas a formwork deduction first puts
 * empty shells in place.
 */
#include "Calculator/Strategies/FDStrategies/QTKStripFDUnitFormboardCalculator.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonComposite.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprFoundation.h"
#include "Calculator/Common/QTKCalculatorExprTrench.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKStripFDCalcEDOIntf.h"
#include "Calculator/Common/QTKTrenchCalcEDOIntf.h"
#include "Calculator/Common/QTKWallHollowCalcEDOIntf.h"
#include "Calculator/Strategies/Common/QTKUnbuiltShell.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitCommon.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitFormboardPriority.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/Interface.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

constexpr int COpeningType = 7;
constexpr int CTrenchType = 80;
// One tolerance serves plan positions, elevations, areas and the components of normals alike, so
// changing it shifts all of these tests together.
constexpr double CTol = 0.0010123456789;

Ref<IQTKStripFDUnitCalcEDO> UnitOf(IRDXRecord* record)
{
    return StripFDUnitOf(record);
}

Ref<IQTKStripFDUnitCalcEDO> FindUnit(IRDXRecord* record)
{
    return FindStripFDUnit(record);
}

// ---------------------------------------------------------------------------
// Formwork shells

// The unit's faces (its end faces, the last two, left out) that need side
// formwork: vertical ones and those looking up at least as steeply as the
// formwork angle; level and downward faces never.
std::shared_ptr<TQTKShellCalc3d> BuildSideFormboardShell(IQTKStripFDUnitCalcEDO& unit,
                                                         const TableSourceRef& ruleContext)
{
    const IRDXRecord* settings = GetSettingRow(ruleContext, "QTKFDCalcSettings");
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(&unit);
    std::vector<int> faces;
    // The last two faces are the ends, so a solid needs at least three faces to have a side at
    // all. A box with 6 faces offers indices 0 to 3; with fewer than three faces the list stays
    // empty.
    if (solid && solid->GetFaceCount() >= 3)
        faces = FormboardFacesByAngle(*solid, solid->GetFaceCount() - 2,
                                      FieldValueFloat(settings, "StripFDFormboardAngle", 0.0));
    return UnitShellCalc(unit, solid ? BuildFaceShell(*solid, faces) : nullptr);
}

// The unit's end faces where its strip foundation ends freely: the start face
// (second to last face of a line element's solid) and the end face (last).
std::shared_ptr<TQTKShellCalc3d> BuildHeadFormboardShell(IQTKStripFDUnitCalcEDO& unit)
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(&unit);
    std::vector<int> faces;
    // Relies on the solid keeping its end faces last: with 6 faces the start face is index 4 and
    // the end face index 5.
    if (solid && solid->GetFaceCount() > 1) {
        const RecordRef stripRecord = unit.GetStripFDRecord();
        const Ref<IQTKCalculatorEDO> strip = stripRecord ? GetCalcEDO(stripRecord, true) : nullptr;
        auto* provider = strip ? FastCast<IQTKLineEdoInfoProvider>(strip.get()) : nullptr;
        const Ref<IQTKConnectedEdoIDInfo> info = provider ? provider->GetConnectedEdoIDInfo() : nullptr;
        // The junction info is asked with the foundation's key, not the unit's, since it was
        // obtained from the foundation. The 0 is used only without a foundation; info is null
        // then, so the key is never read.
        const int key = strip ? strip->GetElementDrawObj()->GetIndexKey() : 0;
        // Without the junction info nothing joins the foundation: both ends are free.
        if (!info || info->IsStartFree(key))
            faces.push_back(solid->GetFaceCount() - 2);
        if (!info || info->IsEndFree(key))
            faces.push_back(solid->GetFaceCount() - 1);
    }
    return UnitShellCalc(unit, solid ? BuildFaceShell(*solid, faces) : nullptr);
}

// Hands StoredOrBuilt the three steps it needs: read the stored shell, store a new one, build one.
// The rule context reaches only the build step, so the formwork angle has no effect on a shell
// that is merely read back.
std::shared_ptr<TQTKShellCalc3d> SideFormboardShell(IQTKStripFDUnitCalcEDO& unit, const TableSourceRef& ruleContext)
{
    return StoredOrBuilt([&] { return unit.GetSideFormboardShell(); },
                         [&](std::shared_ptr<TQTKShellCalc3d> shell) { unit.SetSideFormboardShell(std::move(shell)); },
                         [&] { return BuildSideFormboardShell(unit, ruleContext); });
}

// Works like SideFormboardShell but needs no rule context, because the end faces depend on the
// junctions and not on a setting.
std::shared_ptr<TQTKShellCalc3d> HeadFormboardShell(IQTKStripFDUnitCalcEDO& unit)
{
    return StoredOrBuilt([&] { return unit.GetHeadFormboardShell(); },
                         [&](std::shared_ptr<TQTKShellCalc3d> shell) { unit.SetHeadFormboardShell(std::move(shell)); },
                         [&] { return BuildHeadFormboardShell(unit); });
}

// Run by a deduction before it takes anything off: a kind that no original
// rule of the item has built gets an empty shell, so the deduction takes
// nothing off it (and the kind's original rule builds the real one over it).
void EnsureFormboardShells(IQTKStripFDUnitCalcEDO& unit)
{
    if (unit.GetHeadFormboardShell())
        return;
    const RecordRef own(unit.GetElementDrawObj()->GetRecord());
    // The shells are tested again under the lock, because another thread may have stored one since
    // the test above. Without the second test an empty shell would replace it.
    std::lock_guard guard(FDUnitShellStoreLock());
    if (!unit.GetSideFormboardShell())
        unit.SetSideFormboardShell(std::make_shared<TQTKUnbuiltShellCalc>(own));
    if (!unit.GetHeadFormboardShell())
        unit.SetHeadFormboardShell(std::make_shared<TQTKUnbuiltShellCalc>(own));
}

// Turns a priority comparison into the kinds passed to Subtract: a negative result gives 3, a tie
// or a positive one gives 1. So -1 becomes 3, while 0 and 2 become 1.
int KindsByPriority(int priority)
{
    return priority < 0 ? 3 : 1;
}

// ---------------------------------------------------------------------------
// Face tests

// Codes of a unit's face: 0 bottom, 1 top, 2 side, 3 end (vertical, its
// normal along the line).
int ClassifyUnitFace(const TVRMFace3d& face, const TVRMCustomLine2d& line, double angle)
{
    // The face is located by the midpoint of its first edge: corners (0,0,0) and (400,0,0) give
    // (200,0,0). The first loop must hold at least one point, which PriorityFaceShellWhere makes
    // sure of with HasLoop before it runs a face test.
    const TVRMLoop3d& loop = face.GetLoop(0);
    const TVRMPoint3d point = loop.size() > 1 ? (loop[0] + loop[1]) * 0.5 : loop[0];
    const TVRMVector3d& normal = face.GetNormal();
    switch (ClassifyFaceDirection(normal, point, line, angle)) {
        case CQTKFaceDirTop:
            return 1;
        case CQTKFaceDirBottom:
            return 0;
        case CQTKFaceDirLeft:
        case CQTKFaceDirRight:
            return 2;
        case CQTKFaceDirAlong:
            // A face whose normal runs along the line is an end only if it is vertical. A sloping
            // one goes by the sign of z: normal (0.6, 0, 0.8) gives 1 and (0.6, 0, -0.8) gives 0.
            if (IsZero(normal.z, CTol))
                return 3;
            return normal.z > 0.0 ? 1 : 0;
        default:
            return 2;
    }
}

// Guards the face tests, which read the first loop and its first point without checking that they
// exist.
bool HasLoop(const TVRMFace3d& face)
{
    return face.GetLoopCount() > 0 && !face.GetLoop(0).empty();
}

bool IsFaceAcrossLine(const TVRMFace3d& face, const TVRMCustomLine2d& line)
{
    // Side 1 is left and side 2 is right. Corners on sides 1, 1, 2, 2 make the face cross the
    // line, while corners that are all on side 1 do not.
    bool left = false, right = false;
    for (const TVRMPoint3d& p : face.GetLoop(0)) {
        const int side = TVRMPositionFunc2d::PointSegSide(TVRMPoint2d{p.x, p.y}, line, CTol);
        left = left || side == 1;
        right = right || side == 2;
    }
    return left && right;
}

bool IsFaceBetweenLines(const TVRMFace3d& face, const TVRMCustomLine2d& first, const TVRMCustomLine2d& second)
{
    // One corner left of the first line and one right of the second are enough, and they need not
    // be the same corner. Swapping the two lines changes the answer, so they must be passed in the
    // order the unit returns them.
    bool leftOfFirst = false, rightOfSecond = false;
    for (const TVRMPoint3d& p : face.GetLoop(0)) {
        const TVRMPoint2d plan{p.x, p.y};
        leftOfFirst = leftOfFirst || TVRMPositionFunc2d::PointSegSide(plan, first, CTol) == 1;
        rightOfSecond = rightOfSecond || TVRMPositionFunc2d::PointSegSide(plan, second, CTol) == 2;
    }
    return leftOfFirst && rightOfSecond;
}

// False for a vertical face closing the unit at either end of its line.
bool IsNotUnitEndFace(const TVRMFace3d& face, const TVRMCustomLine2d& line)
{
    // One corner is enough to place a vertical face that stands square to the line. For a line
    // from (0,0) to (1000,0), a face with its first corner at (1000,200) and normal (1,0) has its
    // closest point at (1000,0), the end point, so the result is false. The same face at x = 500
    // gives true.
    const TVRMPoint3d& p = face.GetLoop(0).front();
    const TVRMPoint2d closest = TVRMPositionFunc2d::ClosestPointTo(TVRMPoint2d{p.x, p.y}, line);
    const TVRMVector2d normal{face.GetNormal().x, face.GetNormal().y};
    if (!normal.IsParallelTo(line.TangentAt(closest)))
        return true;
    return !(closest.IsEqualTo(line.StartPt(), CTol) || closest.IsEqualTo(line.EndPt(), CTol));
}

// Whether the face looks toward the unit's notch line (a notched section's
// inner faces count as top).
bool IsFacingSectionLine(const TVRMFace3d& face, IQTKStripFDUnitCalcEDO& unit, const TVRMCustomLine2d& unitLine)
{
    const TVRMCustomLine2d* section = unit.GetSectionLine();
    if (!section)
        return false;
    // A top face has no useful plan direction, so it is judged by position instead: it must cross
    // the notch line. A face with more than one loop is refused.
    if (ClassifyUnitFace(face, unitLine, 45.0) == 1)
        return face.GetLoopCount() == 1 && IsFaceAcrossLine(face, *section);
    const TVRMBox3d box = face.GetBox();
    const TVRMPoint2d centre{(box.min.x + box.max.x) / 2.0, (box.min.y + box.max.y) / 2.0};
    const TVRMPoint2d closest = TVRMPositionFunc2d::ClosestPointTo(centre, *section);
    // Any other face is judged by the angle between its plan normal and the way to the notch line.
    // With the centre at (0,0), the closest point at (0,300) and normal (0,1) the product is 1, so
    // the face looks at the line; normal (0,-1) gives -1 and fails.
    TVRMVector2d toward = closest - centre;
    TVRMVector2d normal{face.GetNormal().x, face.GetNormal().y};
    const double a = std::hypot(toward.x, toward.y), b = std::hypot(normal.x, normal.y);
    // A centre lying on the notch line or a normal without a plan part has no direction to
    // compare, and dividing by its length would be a division by zero.
    if (a <= 0.0 || b <= 0.0)
        return false;
    return (toward * (1.0 / a)).InnerProduct(normal * (1.0 / b)) > 0.0;
}

// The unit's own line shape rises or falls along an arc.
bool IsSlopedArc(IQTKStripFDUnitCalcEDO& unit)
{
    // Only the bottom elevations of the two ends are compared, so an arc whose ends are level does
    // not count, nor does a straight line that slopes.
    const IQTKLineShape* shape = GetDrawObjLineShape(unit.GetElementDrawObj());
    return shape && shape->GetLine().IsArc() &&
           !SameValue(shape->GetStartPtBottomElev(), shape->GetEndPtBottomElev(), CTol);
}

bool IsBottomAreaFace(const TVRMFace3d& face, IQTKStripFDUnitCalcEDO& unit, const TVRMCustomLine2d& unitLine,
                      double bottom)
{
    if (ClassifyUnitFace(face, unitLine, 45.0) != 0)
        return false;
    // The face's lowest point is compared, so a tilted bottom face still counts as long as it
    // reaches the given elevation.
    if (SameValue(face.GetBox().min.z, bottom, CTol))
        return true;
    if (!IsSlopedArc(unit))
        return false;
    // On a sloped arc a bottom face may lie wholly above the lowest elevation, so its plan
    // position between the two bottom lines decides instead. With any other number of lines the
    // face is refused.
    const std::vector<TVRMCustomLine2d> lines = unit.GetSectionBottomLines();
    return lines.size() == 2 && IsFaceBetweenLines(face, lines[0], lines[1]);
}

bool IsTopAreaFace(const TVRMFace3d& face, IQTKStripFDUnitCalcEDO& unit, const TVRMCustomLine2d& unitLine, double top)
{
    // The angle is 1.0 here against 45.0 in the bottom test. IsFacingSectionLine classifies the
    // face again with 45.0, so a sloping face may be a side here and a top there.
    switch (ClassifyUnitFace(face, unitLine, 1.0)) {
        case 1: {
            if (SameValue(face.GetBox().max.z, top, CTol))
                return true;
            if (IsSlopedArc(unit)) {
                // The side lines are read as pairs, 0 with 1, then 2 with 3, and lying between the
                // lines of one pair is enough. A last line without a partner is ignored.
                const std::vector<TVRMCustomLine2d> lines = unit.GetSectionSideLines();
                for (size_t i = 0; i + 1 < lines.size(); i += 2)
                    if (IsFaceBetweenLines(face, lines[i], lines[i + 1]))
                        return true;
            }
            return IsFacingSectionLine(face, unit, unitLine);
        }
        case 2:
            return IsFacingSectionLine(face, unit, unitLine);
        // Bottom and end faces never belong to the top, even where they reach the top elevation.
        default:
            return false;
    }
}

// The face areas are measured only while the strip foundation's "CalcWaterproof" is 0.
bool IsWaterproofFlagZero(IQTKStripFDUnitCalcEDO& unit)
{
    IRDXRecord* parent = unit.GetElementDrawObj()->GetParentRecord();
    const IQTKElementDrawObj* parentObj = parent ? GetRecordDrawObj(parent) : nullptr;
    // The fallback is 0, so a foundation that does not carry the property is measured.
    return EdoPropValueInteger(parentObj ? parentObj->GetPropValues() : nullptr, "CalcWaterproof", 0) == 0;
}

// Whether the opening's host runs along the unit.
bool IsObjectHostParallel(IRDXRecord* unit, IRDXRecord* opening)
{
    // The host is the opening's parent record. An opening without one counts as not parallel,
    // which makes the rules that ask return 0.
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(opening);
    IRDXRecord* host = drawObj ? drawObj->GetParentRecord() : nullptr;
    return host && IsLineEntsParallel(unit, host);
}

// A shell over the faces of the unit's priority solid that Keep accepts;
// nil without a priority solid.
template <class Keep>
std::shared_ptr<TQTKShellCalc3d> PriorityFaceShellWhere(IQTKStripFDUnitCalcEDO& unit, Keep keep)
{
    // The faces come from the priority solid, while the elevations they are compared with come
    // from the original solid through OwnBox. The holder stays in a variable because the
    // polyhedron is only a raw pointer obtained from it.
    const Ref<IQTKPolyhedron3dIntf> holder = unit.GetPrioritySolid();
    const TVRMPolyhedron3d* solid = holder ? holder->GetPolyhedron() : nullptr;
    if (!solid)
        return nullptr;
    std::vector<int> faces;
    // HasLoop has to come first, since the face tests behind keep read the first point of the loop
    // directly.
    for (int i = 0; i < solid->GetFaceCount(); ++i)
        if (HasLoop(solid->GetFace(i)) && keep(solid->GetFace(i)))
            faces.push_back(i);
    return UnitShellCalc(unit, BuildFaceShell(*solid, faces));
}

// A missing or faceless solid yields a default box, so callers always get elevations to compare
// with.
TVRMBox3d OwnBox(IQTKCalculatorEDO& edo)
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(&edo);
    return solid && solid->HasFaces() ? solid->GetBox() : TVRMBox3d{};
}

std::shared_ptr<TQTKShellCalc3d> BuildBottomShell(IQTKStripFDUnitCalcEDO& unit)
{
    // Only the first unit of a composite foundation carries its bottom. The others get no shell,
    // and both the area and its deductions are then 0.
    if (!IsWaterproofFlagZero(unit) || !IsFirstCompositeUnit(unit.GetElementDrawObj()))
        return nullptr;
    const double bottom = OwnBox(unit).min.z;
    const TVRMCustomLine2d line = *unit.GetUnitLine();
    return PriorityFaceShellWhere(unit,
                                  [&](const TVRMFace3d& face) { return IsBottomAreaFace(face, unit, line, bottom); });
}

std::shared_ptr<TQTKShellCalc3d> BuildTopShell(IQTKStripFDUnitCalcEDO& unit)
{
    // The mirror of the bottom case: only the last unit of the composite carries the top, so a
    // unit standing alone as both first and last can have both shells.
    if (!IsWaterproofFlagZero(unit) || !IsLastCompositeUnit(unit.GetElementDrawObj()))
        return nullptr;
    const double top = OwnBox(unit).max.z;
    const TVRMCustomLine2d line = *unit.GetUnitLine();
    return PriorityFaceShellWhere(unit, [&](const TVRMFace3d& face) { return IsTopAreaFace(face, unit, line, top); });
}

// Every face but the foundation's bottom (on the lowest unit) and top (on the
// highest), and but the end faces at the ends of the unit's line.
std::shared_ptr<TQTKShellCalc3d> BuildSideShell(IQTKStripFDUnitCalcEDO& unit)
{
    if (!IsWaterproofFlagZero(unit))
        return nullptr;
    const IQTKElementDrawObj* drawObj = unit.GetElementDrawObj();
    const bool first = IsFirstCompositeUnit(drawObj), last = IsLastCompositeUnit(drawObj);
    IRDXRecord* parent = drawObj->GetParentRecord();
    const Ref<IQTKCalculatorEDO> strip = parent ? GetCalcEDO(parent, true) : nullptr;
    // The elevations are those of the whole foundation, with the unit's own box as a fallback. In
    // a foundation from -1500 to -900 whose first unit ends at -1200, that unit's upper face is
    // not the foundation's top and stays in the side shell; TQTKStripFDUnitFaceArea then takes the
    // sibling units out of it.
    const TVRMBox3d box = strip ? OwnBox(*strip) : OwnBox(unit);
    const TVRMCustomLine2d line = *unit.GetUnitLine();
    return PriorityFaceShellWhere(unit, [&](const TVRMFace3d& face) {
        if ((first && IsBottomAreaFace(face, unit, line, box.min.z)) ||
            (last && IsTopAreaFace(face, unit, line, box.max.z)))
            return false;
        // Only vertical faces are tested for closing the line's ends. A sloping or level face that
        // got past the test above is kept as it is.
        return !IsZero(face.GetNormal().z, CTol) || IsNotUnitEndFace(face, line);
    });
}

// The unit's stored shell of the face area, built first when Build.
std::shared_ptr<TQTKShellCalc3d> FaceShell(IQTKStripFDUnitCalcEDO& unit, TQTKStripFDUnitFace face, bool build)
{
    // The builders are matched by position as bottom, side, top. All three share one signature, so
    // swapping them would still compile but measure the wrong faces.
    return UnitFaceShell(
        unit, face, build,
        TQTKUnitShellBuilders<IQTKStripFDUnitCalcEDO>{&BuildBottomShell, &BuildSideShell, &BuildTopShell});
}

void BuildFaceAreaExpr(TQTKStripFDUnitFace face, IRDXRecord* record, double area)
{
    switch (face) {
        case TQTKStripFDUnitFace::Bottom:
            BuildStripFDUnitBottomAreaExpr(record, area);
            break;
        case TQTKStripFDUnitFace::Side:
            BuildStripFDUnitSideAreaExpr(record, area);
            break;
        case TQTKStripFDUnitFace::Top:
            BuildStripFDUnitTopAreaExpr(record, area);
            break;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Formwork

double TQTKStripFDUnitCustomFormboardArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                                     const TableSourceRef&, const TableSourceRef& ruleContext)
{
    // The subject is resolved before the object is looked at, so a subject of another kind fails
    // the item even when there is no object.
    const Ref<IQTKStripFDUnitCalcEDO> unit = UnitOf(subject.get());
    if (!object)
        return 0.0;
    const std::optional<TQTKStripFDUnitFormboardCut> cut = CutOf(*unit, subject.get(), object.get(), ruleContext);
    if (!cut || !cut->solid || !cut->solid->HasFaces())
        return 0.0;
    // Taken off the shells the item's original rules built: end faces first, then sides.
    EnsureFormboardShells(*unit);
    const std::shared_ptr<TQTKShellCalc3d> head = unit->GetHeadFormboardShell();
    const std::shared_ptr<TQTKShellCalc3d> side = unit->GetSideFormboardShell();
    double removed = 0.0;
    // The end faces are skipped for a side-only cut. Otherwise the same solid is taken off both
    // shells and the two removed areas are added: 300 off the ends and 1200 off the sides return
    // 1500.
    if (!cut->sideOnly && head)
        removed += head->Subtract(*cut->solid, cut->record.get(), cut->kinds);
    if (side)
        removed += side->Subtract(*cut->solid, cut->record.get(), cut->kinds);
    return removed;
}

// The base takes nothing: without a cut, Calculate returns 0 before it touches the shells. Derived
// rules override this to name their solid.
std::optional<TQTKStripFDUnitFormboardCut> TQTKStripFDUnitCustomFormboardArea::CutOf(IQTKStripFDUnitCalcEDO&,
                                                                                     IRDXRecord*, IRDXRecord*,
                                                                                     const TableSourceRef&) const
{
    return std::nullopt;
}

double TQTKStripFDUnitSideFormboardArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                   const TableSourceRef& ruleContext)
{
    const Ref<IQTKStripFDUnitCalcEDO> unit = UnitOf(subject.get());
    const std::shared_ptr<TQTKShellCalc3d> shell = SideFormboardShell(*unit, ruleContext);
    const double area = shell ? shell->GetArea() : 0.0;
    // The expression is written only for a positive area, so a unit without side formwork returns
    // 0 and leaves none behind.
    if (area > 0.0)
        BuildStripFDUnitSideFormboardAreaExpr(subject.get(), area);
    return area;
}

double TQTKStripFDUnitHeadFormboardArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                   const TableSourceRef&)
{
    const Ref<IQTKStripFDUnitCalcEDO> unit = UnitOf(subject.get());
    // Where both ends of the foundation join others, the shell is built from no faces, and the
    // rule then returns 0 without an expression.
    const std::shared_ptr<TQTKShellCalc3d> shell = HeadFormboardShell(*unit);
    const double area = shell ? shell->GetArea() : 0.0;
    if (area > 0.0)
        BuildStripFDUnitHeadFormboardAreaExpr(subject.get(), area);
    return area;
}

std::optional<TQTKStripFDUnitFormboardCut> TQTKStripFDUnitFormboardAreaDudectByFact::CutOf(
    IQTKStripFDUnitCalcEDO&, IRDXRecord* subject, IRDXRecord* object, const TableSourceRef& ruleContext) const
{
    // The object's own solid is taken off both shells. The kinds follow the formwork priority: a
    // subject that compares below the object gives up 3, an equal or higher one 1.
    return TQTKStripFDUnitFormboardCut{HoldOriginalSolid(object), RecordRef(object),
                                       KindsByPriority(CompareFormboardPriority(subject, object, ruleContext)), false};
}

std::optional<TQTKStripFDUnitFormboardCut> TQTKStripFDUnitFormboardAreaDudectStripFDUnitByFact::CutOf(
    IQTKStripFDUnitCalcEDO& unit, IRDXRecord*, IRDXRecord* object, const TableSourceRef&) const
{
    const Ref<IQTKCalculatorEDO> other = GetCalcEDO(object, true);
    // The material rank decides first, with a negative rank giving 3 and a positive one 1. Only a
    // tie goes on to look at the junction.
    const int rank = CompareEdoMaterialRank(&unit, other.get());
    int kinds = rank < 0 ? 3 : 1;
    if (rank == 0) {
        // Equal materials: the foundation that gives way at the junction gives up the faces.
        const Ref<IQTKStripFDUnitCalcEDO> otherUnit = FindUnit(object);
        const RecordRef otherStrip = otherUnit ? otherUnit->GetStripFDRecord() : RecordRef();
        const RecordRef ownStripRecord = unit.GetStripFDRecord();
        const Ref<IQTKStripFDCalcEDO> ownStrip =
            ownStripRecord ? EdoAs<IQTKStripFDCalcEDO>(ownStripRecord.get()) : nullptr;
        // The join type is asked from this unit's foundation about the other one, and only the
        // answer 1 gives 3. If either foundation cannot be found, the tie stays at 1.
        kinds = ownStrip && otherStrip && ownStrip->GetJoinType(otherStrip.get(), false) == 1 ? 3 : 1;
    }
    return TQTKStripFDUnitFormboardCut{HoldOriginalSolid(object), RecordRef(object), kinds, false};
}

std::optional<TQTKStripFDUnitFormboardCut> TQTKStrioFDUnitFromBoardAreaInnerDeductOutStripFDUnit::CutOf(
    IQTKStripFDUnitCalcEDO& unit, IRDXRecord*, IRDXRecord* object, const TableSourceRef&) const
{
    const Ref<IQTKStripFDUnitCalcEDO> other = FindUnit(object);
    const RecordRef otherStripRecord = other ? other->GetStripFDRecord() : RecordRef();
    const RecordRef ownStripRecord = unit.GetStripFDRecord();
    const Ref<IQTKStripFDCalcEDO> otherStrip =
        otherStripRecord ? EdoAs<IQTKStripFDCalcEDO>(otherStripRecord.get()) : nullptr;
    const Ref<IQTKStripFDCalcEDO> ownStrip = ownStripRecord ? EdoAs<IQTKStripFDCalcEDO>(ownStripRecord.get()) : nullptr;
    // Applies in one direction only: the other foundation must lie under walls and this one must
    // not. Two foundations of the same sort, or a missing one, give no cut and so 0.
    if (!otherStrip || !ownStrip || !otherStrip->IsUnderWalls() || ownStrip->IsUnderWalls())
        return std::nullopt;
    return TQTKStripFDUnitFormboardCut{HoldOriginalSolid(object), RecordRef(object), 3, false};
}

std::optional<TQTKStripFDUnitFormboardCut> TQTKStripFDUnitFormboardAreaDudectTrenchByFact::CutOf(
    IQTKStripFDUnitCalcEDO&, IRDXRecord* subject, IRDXRecord* object, const TableSourceRef& ruleContext) const
{
    // The object is a unit of a trench, but the whole trench is what gets cut out, so the path
    // goes from the unit to its trench record and on to that trench's solid.
    const Ref<IQTKTrenchUnitCalcEDO> trenchUnit = EdoAs<IQTKTrenchUnitCalcEDO>(object);
    const RecordRef trenchRecord = trenchUnit ? trenchUnit->GetTrenchRecord() : RecordRef();
    const Ref<IQTKTrenchCalcEDO> trench = trenchRecord ? EdoAs<IQTKTrenchCalcEDO>(trenchRecord.get()) : nullptr;
    const TVRMPolyhedron3d* whole = trench ? trench->GetWholeSolid() : nullptr;
    if (!whole)
        return std::nullopt;
    // The solid is cloned because the cut owns its solid, while the trench hands out only a raw
    // pointer. The cut carries the trench's record, yet the priority is still compared with the
    // trench unit that was passed in.
    return TQTKStripFDUnitFormboardCut{std::shared_ptr<const TVRMPolyhedron3d>(whole->Clone()), trenchRecord,
                                       KindsByPriority(CompareFormboardPriority(subject, object, ruleContext)), false};
}

double TQTKStripFDUnitFormboardAreaDudectByArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                                           const TableSourceRef& business,
                                                           const TableSourceRef& ruleContext)
{
    // The result is not needed; the call is there to fail a subject of another kind before the
    // opening is examined.
    UnitOf(subject.get());
    const std::shared_ptr<const TVRMPolyhedron3d> hole = object ? HoldOriginalSolid(object.get()) : nullptr;
    if (!hole || !hole->HasFaces())
        return 0.0;
    // The opening's size is the area of the last face of its solid. It has to exceed the limit by
    // more than the tolerance, so an opening exactly at the limit is not deducted.
    const double area = hole->GetFace(hole->GetFaceCount() - 1).GetArea();
    if (!GreaterThan(area, GetOpeningAreaLimit(), CTol))
        return 0.0;
    // This already takes the opening off the stored shells, whatever is returned below.
    const double removed = TQTKStripFDUnitFormboardAreaDudectByFact::Calculate(subject, object, business, ruleContext);
    // If nothing was removed, the hole's sides must not be counted either, or the result would
    // turn negative.
    if (IsZero(removed, CTol))
        return 0.0;
    // The formwork lost to the opening is set against the sides it adds. With 500000 removed and
    // hole sides of 400000 the deduction is 100000; larger sides make it negative.
    return removed - GetStripFDUnitHoleSideArea(subject.get(), object.get());
}

std::optional<TQTKStripFDUnitFormboardCut> TQTKStripFDUnitSideFormboardAreaDudectByFact::CutOf(
    IQTKStripFDUnitCalcEDO&, IRDXRecord*, IRDXRecord* object, const TableSourceRef&) const
{
    // No priority is compared here: the kinds are fixed at 3, and the side-only flag leaves the
    // end faces untouched.
    return TQTKStripFDUnitFormboardCut{HoldOriginalSolid(object), RecordRef(object), 3, true};
}

double GetStripFDUnitHoleSideArea(IRDXRecord* unitRecord, IRDXRecord* opening)
{
    // Elements of another kind give 0 here and do not throw, so callers that must fail on a wrong
    // subject call UnitOf themselves.
    const Ref<IQTKStripFDUnitCalcEDO> unit = EdoAs<IQTKStripFDUnitCalcEDO>(unitRecord);
    const Ref<IQTKWallHollowCalcEDO> hollow = EdoAs<IQTKWallHollowCalcEDO>(opening);
    if (!unit || !hollow)
        return 0.0;
    const double width = EdoPropValueFloat(unit->GetElementDrawObj()->GetPropValues(), "SectionWidth");
    const TVRMMultiPolygon2d* profile = unit->GetPlanPolygon();
    // The section is held in a variable because the outline is a raw pointer obtained from it.
    const Ref<IQTKSectionPoly> section = hollow->GetSectionPolyOnWall(unitRecord);
    const TVRMMultiPolygon2d* outline = section ? section->GetPolygon() : nullptr;
    if (!profile || profile->GetCount() == 0 || !outline)
        return 0.0;
    TVRMMultiPolygon2d first;
    // Only the first polygon of the unit's profile bounds the hole; further ones are left out.
    first.Add(profile->GetItems(0));
    // The hole's outline inside the unit's profile: its edges less what lies
    // outside or on the profile's boundary.
    std::vector<TVRMCustomLine2d> edges;
    for (int i = 0; i < outline->GetCount(); ++i)
        for (const TVRMCustomLine2d& edge : outline->GetItems(i).GetEdges())
            edges.push_back(edge);
    std::vector<TVRMCustomLine2d> outsideAndInside, outside;
    TVRMIntersectFunc2d::SubLines(edges, first, outsideAndInside, false, true);
    TVRMIntersectFunc2d::SubLines(edges, first, outside, false, false);
    double inside = 0.0;
    // The length inside is the difference of two sums. If the pieces of the first list add up to
    // 2600 and those of the second to 600, then 2000 lies inside, and a SectionWidth of 300 gives
    // an area of 600000.
    for (const TVRMCustomLine2d& piece : outsideAndInside)
        inside += piece.Length();
    for (const TVRMCustomLine2d& piece : outside)
        inside -= piece.Length();
    // A length within the tolerance, or a negative difference, counts as no hole side at all.
    return inside > CTol ? inside * width : 0.0;
}

// ---------------------------------------------------------------------------
// Bottom, side and top areas

double TQTKStripFDUnitFaceArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                          const TableSourceRef&)
{
    const Ref<IQTKStripFDUnitCalcEDO> unit = UnitOf(subject.get());
    const std::shared_ptr<TQTKShellCalc3d> shell = FaceShell(*unit, Face(), true);
    if (!shell)
        return 0.0;
    // The sibling units must come off before the area is read, because the side shell still holds
    // the faces where the units of one foundation touch. The bottom and top shells skip this step.
    if (Face() == TQTKStripFDUnitFace::Side)
        TakeOutSiblingUnits(*unit, *shell);
    const double area = shell->GetArea();
    // Unlike the formwork rules, this writes the expression for an area of 0 too, provided there
    // is a shell.
    BuildFaceAreaExpr(Face(), subject.get(), area);
    return area;
}

double TQTKStripFDUnitFaceAreaDeduct::Calculate(const RecordRef& subject, const RecordRef& object,
                                                const TableSourceRef&, const TableSourceRef& ruleContext)
{
    const Ref<IQTKStripFDUnitCalcEDO> unit = UnitOf(subject.get());
    // The shell is only looked up, never built, so nothing is deducted from a face area that has
    // none stored.
    const std::shared_ptr<TQTKShellCalc3d> shell = FaceShell(*unit, Face(), false);
    const IQTKElementDrawObj* drawObj = object ? GetRecordDrawObj(object.get()) : nullptr;
    if (!shell || !drawObj)
        return 0.0;
    const int type = drawObj->GetElementTypeID();
    // Openings get special treatment only in a by-fact rule for the side or top. For the bottom an
    // opening is handled like any other element, without the test of its host.
    const bool opening = ByFact() && type == COpeningType && Face() != TQTKStripFDUnitFace::Bottom;
    if (opening && !IsObjectHostParallel(subject.get(), object.get()))
        return 0.0;
    std::shared_ptr<const TVRMPolyhedron3d> solid;
    // Here the object is the trench itself, not one of its units as in the formwork rule. Its
    // whole solid is cloned because the pointer belongs to the trench; without one the solid stays
    // empty and the result is 0.
    if (ByFact() && type == CTrenchType) {
        const Ref<IQTKTrenchCalcEDO> trench = EdoAs<IQTKTrenchCalcEDO>(object.get());
        const TVRMPolyhedron3d* whole = trench ? trench->GetWholeSolid() : nullptr;
        if (whole)
            solid.reset(whole->Clone().release());
    } else {
        solid = HoldOriginalSolid(object.get());
    }
    if (!solid || !solid->HasFaces())
        return 0.0;
    // An opening in the top skips the priority comparison and is taken off with the fixed kinds 2.
    // All the remaining cases go by the priority of the two elements.
    if (opening && Face() == TQTKStripFDUnitFace::Top)
        return shell->Subtract(*solid, object.get(), 2);
    return SubtractByFDUnitPriority(*shell, *solid, subject.get(), object.get(), ruleContext);
}

double TQTKStripFDUnitSideAreaAddHoleSide::Calculate(const RecordRef& subject, const RecordRef& object,
                                                     const TableSourceRef&, const TableSourceRef&)
{
    UnitOf(subject.get());
    // The opening must have a host running along the unit, the same condition under which the side
    // deduction takes an opening off.
    if (!object || !IsObjectHostParallel(subject.get(), object.get()))
        return 0.0;
    // Returned as a positive area to be added; the stored side shell is not changed.
    return GetStripFDUnitHoleSideArea(subject.get(), object.get());
}

// Registers the formwork rules first and the face area rules after them. The formwork base class
// is registered as well, and with its own CutOf it yields 0 for any strip foundation unit.
void RegisterStripFDUnitFormboardRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKStripFDUnitCustomFormboardArea);
    QTK_REGISTER(registry, TQTKStripFDUnitSideFormboardArea);
    QTK_REGISTER(registry, TQTKStripFDUnitHeadFormboardArea);
    QTK_REGISTER(registry, TQTKStripFDUnitFormboardAreaDudectByFact);
    QTK_REGISTER(registry, TQTKStripFDUnitFormboardAreaDudectStripFDUnitByFact);
    QTK_REGISTER(registry, TQTKStrioFDUnitFromBoardAreaInnerDeductOutStripFDUnit);
    QTK_REGISTER(registry, TQTKStripFDUnitFormboardAreaDudectTrenchByFact);
    QTK_REGISTER(registry, TQTKStripFDUnitFormboardAreaDudectByArea);
    QTK_REGISTER(registry, TQTKStripFDUnitFormboardAreaDudectByDot3);
    QTK_REGISTER(registry, TQTKStripFDUnitSideFormboardAreaDudectByFact);
    QTK_REGISTER(registry, TQTKStripFDUnitOriginalBottomArea);
    QTK_REGISTER(registry, TQTKStripFDUnitBottomAreaDeductStripFDUnit);
    QTK_REGISTER(registry, TQTKStripFDUnitBottomAreaDeductByFact);
    QTK_REGISTER(registry, TQTKStripFDUnitOriginalSideArea);
    QTK_REGISTER(registry, TQTKStripFDUnitSideAreaDeductStripFDUnit);
    QTK_REGISTER(registry, TQTKStripFDUnitSideAreaDeductByFact);
    QTK_REGISTER(registry, TQTKStripFDUnitSideAreaAddHoleSide);
    QTK_REGISTER(registry, TQTKStripFDUnitOriginalTopArea);
    QTK_REGISTER(registry, TQTKStripFDUnitTopAreaDeductStripFDUnit);
    QTK_REGISTER(registry, TQTKStripFDUnitTopAreaDeductByFact);
}
