/*
 * Measures the finish area of a room's floor or ceiling face and answers plan and height questions
 * about how finishes, walls and beams meet. For an area, a shell is cut from the room's solid,
 * wall solids are optionally subtracted, and the result is measured, explained and stored in the
 * face's calculation object under its lock. The finish tests read host links, type numbers and
 * parent shapes, and mostly turn missing data into a plain false. The beam routines work in plan
 * along a line first and then use elevations to decide which walls or faces really meet the beam.
 * Helpers in the unnamed namespaces are shared between these groups, and several return null that
 * their callers must test.
 */
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"

#include <cmath>
#include <string>

#include "Calculator/Common/QTKAttachWallFaceCalcEDOIntf.h"
#include "Calculator/Common/QTKBeamCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorExprFinish.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKRoomHorizonCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKCalculatorExprContainer.h"
#include "Host/QTKCommon/QTKCalculatorThreadSyncUtil.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/VRMCalculatorExprAnalyser.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

// In the functions up to the next namespace this is compared with components of normals, so there
// it acts as a small tilt allowance and not as a distance.
constexpr double CLengthTol = 0.0010123456789;
constexpr int CPartitionWallType = 254;

// Null covers both a record without a draw object and one whose shape is not a face, so callers
// need a single test.
const IQTKFaceShape* FaceShapeOfRecord(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
}

// The sign matters: (0,0,1) and (0,0,-1) differ by 2 in z, so the opposite side of a solid does
// not match.
bool SameNormal(const TVRMVector3d& a, const TVRMVector3d& b)
{
    return std::abs(a.x - b.x) <= CLengthTol && std::abs(a.y - b.y) <= CLengthTol && std::abs(a.z - b.z) <= CLengthTol;
}

}  // namespace

// Reads the record's own "Type", unlike IsHostType254, which reads the host's. No values, no such
// property or a null one gives false.
bool HasPartitionWallType(IRDXRecord* record)
{
    const IPropValues* values = GetRecordPropValues(record);
    return values && values->HasProp("Type") && !values->IsPropNull("Type") &&
           values->GetInteger("Type") == CPartitionWallType;
}

// The result is never null: a record without a face shape or calculation object, or with no
// matching solid face, yields an empty shell. partitionOnly has an effect only together with
// deductWalls.
std::unique_ptr<TVRMPolyhedronShell3d> BuildHorizonShell(IRDXRecord* record, bool deductWalls, bool partitionOnly)
{
    QTK_ASSERT(record != nullptr);
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    const IQTKFaceShape* shape = FaceShapeOfRecord(record);
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
    if (!shape || !edo)
        return shell;
    const TVRMVector3d normal = GetFaceShapePlane(shape, true)->GetNormal();
    const Ref<IQTKPolyhedron3dIntf> solid = edo->GetRelationPolyhedronIntf();
    if (solid) {
        const TVRMPolyhedron3d& polyhedron = *solid->GetPolyhedron();
        // Every face of the solid looking the same way as the record's face is added, so a face
        // that the solid holds in several pieces is still covered in full. Position is not
        // compared, only direction.
        for (int i = 0; i < polyhedron.GetFaceCount(); ++i)
            if (SameNormal(polyhedron.GetFace(i).GetNormal(), normal))
                shell->AddFace(polyhedron.GetFace(i));
    }
    // The face of the room, seen from inside it.
    shell->Negate();
    if (!deductWalls)
        return shell;
    TRecordList walls;
    edo->GetRelatedByTypes(MakeElementTypeSet({0, 1, 69}), &walls);
    for (const RecordRef& wall : walls) {
        // A result of 0 means the wall is taken off whatever its type. With any other result it is
        // taken off only if partitionOnly is set and its Type is 254. The flag therefore adds
        // walls to the deduction: for a result of 1 and Type 254, true deducts the wall and false
        // leaves it.
        if (GetLineEndsInPolygon(wall.get(), shape->GetOutline()) != 0 &&
            !(partitionOnly && HasPartitionWallType(wall.get())))
            continue;
        // A wall standing on the floor's top touches the turned face flush:
        // both superposition kinds, so that it is taken off.
        if (const auto wallSolid = HoldOriginalSolid(wall.get()))
            shell->Subtract(*wallSolid, 3);
    }
    return shell;
}

// The returned calculator stays with the horizon object; the caller only fills it. Each kind has
// its own slot, so storing one kind leaves the results of the others in place.
TQTKHorizonFinishCalc* GetHorizonFinishCalc(IQTKRoomHorizonCalcEDO& horizon, int kind)
{
    switch (kind) {
        case CQTKHorizonArea:
            return horizon.GetAreaFinishCalc();
        case CQTKHorizonAttachArea:
            return horizon.GetAttachAreaFinishCalc();
        case CQTKHorizonAnHui99Area:
            return horizon.GetAnHui99AreaFinishCalc();
        case CQTKHorizonAnHui2000Area:
            return horizon.GetAnHui2000AreaFinishCalc();
        default:
            break;
    }
    QTK_ASSERT_MSG(false, "a horizon kind is 0 to 3");
    return nullptr;
}

// Besides returning the area, this records its explanation and replaces the shell stored for the
// given kind, so a call is not a mere query. The record must be a room floor or ceiling face and
// kind must be in range, or an assertion fails.
double CalcHorizonOriginalArea(IRDXRecord* record, bool deductWalls, bool partitionOnly, int kind)
{
    QTK_ASSERT_MSG(kind >= CQTKHorizonArea && kind <= CQTKHorizonAnHui2000Area, "a horizon kind is 0 to 3");
    const auto horizon = RefCast<IQTKRoomHorizonCalcEDO>(GetCalcEDO(record, true));
    QTK_ASSERT_MSG(horizon != nullptr, "a room floor or ceiling face");
    TQTKHorizonFinishCalc* finishCalc = GetHorizonFinishCalc(*horizon, kind);
    auto calc = std::make_unique<TQTKShellCalc3d>(BuildHorizonShell(record, deductWalls, partitionOnly),
                                                  RecordRef(record), 1.0);
    // Measured and explained while still this call's own: once stored, another
    // thread building the same face may replace and free it.
    const double area = calc->GetArea();
    // Both branches take the area measured above, so the explained figure and the returned one
    // agree.
    if (calc->GetIsArc()) {
        BuildFinishShellAreaExpr(record, calc.get(), area);
    } else {
        std::string text;
        GShellExprParser(record, nullptr, *calc->GetShell(), text, 0, calc->GetIsArc(), area, !GIsDetailMode, 0,
                         calc->GetFactor());
    }
    // The lock covers only the hand-over, so the slow geometry above runs without it. After the
    // move calc is empty, which is why the area was copied to a local first.
    horizon->LockFinishCalcs();
    finishCalc->SetShell(std::move(calc));
    horizon->UnlockFinishCalcs();
    return area;
}

// A face is vertical when its normal is horizontal, so z of the normal is tested: (1,0,0) counts,
// while (0,0,1) and a sloping (0.6,0,0.8) do not. An empty shell gives 0.
double GetVerticalFacesArea(const TVRMPolyhedronShell3d& shell)
{
    double area = 0.0;
    for (const TVRMFace3d& face : shell.GetFaces())
        if (std::abs(face.GetNormal().z) <= CLengthTol)
            area += face.GetArea();
    return area;
}

// False also covers a record without an owner and a host whose shape is not a line, so false does
// not prove a straight host.
bool IsHostArc(IRDXRecord* record)
{
    if (!GetOwnerRecord(record))
        return false;
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    const IQTKLineShape* hostLine =
        drawObj ? GetDrawObjLineShape(GetRecordDrawObj(drawObj->GetParentRecord())) : nullptr;
    return hostLine && hostLine->GetLine().IsArc();
}

// The item is filed under the quantity key current at the moment of the call, so that key must
// already be set for the quantity being explained. The container takes ownership of the item.
void AddShellExprItem(IRDXRecord* subject, IRDXRecord* object, bool flag, double first, double second)
{
    QTK_ASSERT(subject != nullptr);
    TQTKEdoGlobalData& data = *GetEdoGlobalData(subject->GetID());
    TVRMExprInfo3dRecord term;
    term.kind = 5;
    term.firstSize = first;
    term.secondSize = second;
    data.GetExprContainer().Add(std::make_unique<TQTKCalcInternalShellExprItem>(RecordRef(subject), RecordRef(object),
                                                                                data.GetCurQtyKey(), term, 1.0, flag));
}

// ---------------------------------------------------------------------------
// Finish tests and settings readers

namespace {

// Has the same value as CLengthTol but is used for elevations, lengths, areas and slope factors in
// the code below.
constexpr double CFinishLengthTol = 0.0010123456789;
constexpr double CFinishParallelTol = 0.002;

// Accepts null and returns null for a missing draw object or parent, so the result can be tested
// once at the end of a chain.
IRDXRecord* HostRecordOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    return drawObj ? drawObj->GetParentRecord() : nullptr;
}

// The fallback -1 equals none of the type numbers tested here, so a missing element simply fails
// each comparison.
int TypeOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    return drawObj ? drawObj->GetElementTypeID() : -1;
}

}  // namespace

// The tests run from special to general: excluded host types, then openings, then a shared host
// id, then host lines. The last one asks only that the two host lines be parallel, so a true
// result does not prove that both elements have one and the same wall.
bool IsOnSameHostWall(IRDXRecord* finish, IRDXRecord* element)
{
    QTK_ASSERT(finish != nullptr && element != nullptr);
    if (const auto attached = RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(finish, true))) {
        // Finishes on these two host types are refused before anything about the element is looked
        // at.
        const int hostType = attached->GetHostElementType();
        if (hostType == 25 || hostType == 26)
            return false;
    }
    const int type = TypeOf(element);
    if (type == 8 || type == 9)
        return IsOpeningOnFaceSide(finish, element);
    // An element that names no host shares none by its "EDOPID".
    const int host = FieldValueInteger(finish, "EDOPID", -1);
    // Equal ids settle the matter, but different ones do not: the host lines are still compared
    // below.
    if (host >= 0 && host == FieldValueInteger(element, "EDOPID", -1))
        return true;
    const IQTKLineShape* a = GetRecordLineShape(HostRecordOf(finish));
    const IQTKLineShape* b = GetRecordLineShape(HostRecordOf(element));
    return a && b && TVRMPositionFunc2d::IsParallel(a->GetLine(), b->GetLine(), CFinishParallelTol);
}

// True needs a host, and neither the element nor that host may belong to the composite. With
// composite id 12, an element marked 12 gives false, one marked 7 on a host marked 12 gives false,
// and one marked 7 on a host marked 7 gives true. Without a host the answer is false.
bool IsOutsideComposite(IRDXRecord* element, IRDXRecord* composite)
{
    QTK_ASSERT(element != nullptr && composite != nullptr);
    const int id = composite->GetID();
    if (FieldValueInteger(element, "CompositeEDOPID", -1) == id)
        return false;
    IRDXRecord* host = HostRecordOf(element);
    return host && FieldValueInteger(host, "CompositeEDOPID", -1) != id;
}

// The host is a precondition, held by an assertion; a host without a "Type" value reads as -1 and
// gives false.
bool IsHostType254(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    const IQTKElementDrawObj* host = drawObj ? drawObj->GetParentDrawObj() : nullptr;
    QTK_ASSERT_MSG(host != nullptr, "an element without its host");
    return EdoPropValueInteger(host->GetPropValues(), "Type", -1) == 254;
}

// A face of type 34 without a host answers true before its slope is read. With a host, both a real
// slope and host type 20 are needed.
bool IsSlopedCeiling(IRDXRecord* horizon)
{
    const IQTKElementDrawObj* drawObj = horizon ? GetRecordDrawObj(horizon) : nullptr;
    if (!drawObj || drawObj->GetElementTypeID() != 34)
        return false;
    const IQTKElementDrawObj* host = drawObj->GetParentDrawObj();
    if (!host)
        return true;
    const auto* face = FastCast<const IQTKFaceShape>(drawObj->GetShape());
    const IQTKFaceElevInfo* elev = face ? face->GetFaceElevInfo() : nullptr;
    // A factor of 1 means level. 1.0005 is within the tolerance and counts as level, while 1.05
    // counts as sloped. A face without elevation data is also treated as level.
    if (!elev || std::abs(elev->GetSlopeFactor() - 1.0) <= CFinishLengthTol)
        return false;
    return host->GetElementTypeID() == 20;
}

// The fallback is 0, so callers cannot tell an absent setting from a stored 0.
int GetIntervalWallAndFinishPriority(const TableSourceRef& context)
{
    QTK_ASSERT(context);
    return FieldValueInteger(GetSettingRow(context, "QTKOtherCalcSetting"), "IntervalWallAndFinishPriority", 0);
}

// As above, an absent setting reads as 0.0.
double GetParapetFormboardAngle(const TableSourceRef& context)
{
    return FieldValueFloat(GetSettingRow(context, "QTKParapetCalcSetting"), "ParapetFormboardAngle", 0.0);
}

// ---------------------------------------------------------------------------
// Areas on faces and beam segments

namespace {

IQTKLineEntBaseCalcEDO* LineEdoOf(const Ref<IQTKCalculatorEDO>& edo)
{
    return FastCast<IQTKLineEntBaseCalcEDO>(edo.get());
}

// Collects types 0 and 1 only, so it is narrower than the set used in BuildHorizonShell, which
// also has 69. No calculation object gives an empty list.
TRecordList RelatedWalls(IRDXRecord* record)
{
    TRecordList walls;
    if (const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true))
        edo->GetRelatedByTypes(MakeElementTypeSet({0, 1}), &walls);
    return walls;
}

// Raises an error instead of returning null, which lets callers use the reference without a test.
const IQTKLineShape& BeamLineShape(IRDXRecord* beam)
{
    const IQTKLineShape* shape = GetRecordLineShape(beam);
    if (!shape)
        RaiseShapeLacking(GetRecordDrawObj(beam), "line shape");
    return *shape;
}

// The beam's element object as a line element (its middle and side lines).
Ref<IQTKCalculatorEDO> BeamEdo(IRDXRecord* beam)
{
    // The beam cast serves purely as a check. The object is returned under its general type
    // because callers go on to reach its lines through LineEdoOf.
    Ref<IQTKCalculatorEDO> edo = GetCalcEDO(beam, true);
    if (!RefCast<IQTKBeamCalcEDO>(edo))
        throw EIntfCastError("element " + std::to_string(beam->GetID()) + " is not a beam");
    return edo;
}

// The pieces of the line inside the polygon as a line calculator marks them; empty when none.
TVRMSeg2dList GetLineSegsInPolygon(const TVRMMultiPolygon2d& polygon, const TVRMCustomLine2d& line, bool flag)
{
    // The polygon is the only thing put on this line, so the marked pieces are exactly what it
    // covers and the mark's value does not matter.
    TQTKLinearCalc2d calc(line, false);
    calc.Append(polygon, 1, nullptr, flag);
    return calc.GetMarkedSegs();
}

// The two beam-line routines: with Parallel the walls must run along the line
// and the pieces of one wall are joined.
TVRMSeg2dList WallSegsOnBeamLine(IRDXRecord* beam, bool topFlag, const TVRMCustomLine2d& line, bool parallel,
                                 TVRMSeg2dList* covering)
{
    QTK_ASSERT(beam != nullptr);
    const Ref<IQTKCalculatorEDO> beamEdo = BeamEdo(beam);
    const TVRMCustomLine2d* beamMid = LineEdoOf(beamEdo)->GetMidLine();
    const IQTKLineShape& beamShape = BeamLineShape(beam);
    TQTKLinearCalc2d calc(line, false);
    std::vector<std::pair<int, TVRMCustomLine2d>> counted;
    // Each wall passes a chain of filters (lines present, direction, overlap with the beam,
    // height) and only then puts its ranges on the calculator. The pieces are read out after the
    // last wall.
    for (const RecordRef& wall : RelatedWalls(beam)) {
        IQTKLineEntBaseCalcEDO* wallEdo = LineEdoOf(GetCalcEDO(wall.get(), true));
        const IQTKLineShape* wallShape = GetRecordLineShape(wall.get());
        const TVRMCustomLine2d* wallMid = wallEdo ? wallEdo->GetMidLine() : nullptr;
        if (!wallMid || !wallShape || !beamMid)
            continue;
        if (parallel && !TVRMPositionFunc2d::IsParallel(*wallMid, line, CFinishParallelTol))
            continue;
        TVRMCustomLine2d over;
        // The wall must share more than a tolerance of length with the beam's middle line, so one
        // that merely crosses it or touches its end is dropped. The shared stretch also supplies
        // the points for the height test.
        if (!TVRMPositionFunc2d::SubSeg(*wallMid, *beamMid, over, CFinishLengthTol) ||
            over.Length() <= CFinishLengthTol)
            continue;
        bool counts = true;
        // Both ends of the shared stretch must pass, which matters for sloping walls and beams.
        // With topFlag the wall must reach the beam's top: for a top at 3.0, a wall top of 2.9995
        // passes and 2.99 fails. Without it the wall must start clearly below the beam's bottom:
        // for 2.5, a wall bottom of 2.5 fails and 0 passes.
        for (const TVRMPoint2d& p : {over.StartPt(), over.EndPt()}) {
            counts =
                counts && (topFlag ? wallShape->GetTopElevAt(p) >= beamShape.GetTopElevAt(p) - CFinishLengthTol
                                   : wallShape->GetBottomElevAt(p) < beamShape.GetBottomElevAt(p) - CFinishLengthTol);
        }
        if (!counts)
            continue;
        // The element id serves as the mark, so pieces of one wall can be joined later and traced
        // back to it.
        const int mark = wall->GetID();
        const TVRMMultiPolygon2d* plan = wallEdo->GetPlanPolygon();
        std::vector<TVRMCustomLine2d> inside;
        // If the wall's plan area meets the beam's middle line, its plan polygon and its drawn
        // outline both go in under one mark. Otherwise the range comes from the ends of the wall's
        // middle line, taken as lengths along the given line.
        if (plan && TVRMIntersectFunc2d::Intersect(*beamMid, *plan, inside, CFinishLengthTol) > 0) {
            calc.Append(*plan, mark);
            if (const IQTKElementDrawObj* drawObj = GetRecordDrawObj(wall.get()))
                if (drawObj->GetShape())
                    calc.Append(drawObj->GetShape()->GetOutline(), mark);
        } else {
            calc.Append(line.LengthAtPoint(wallMid->StartPt()), line.LengthAtPoint(wallMid->EndPt()), mark);
        }
        counted.emplace_back(mark, *wallMid);
    }
    // This way out ignores covering.
    if (!parallel)
        return calc.GetMarkedSegs();
    // Joining has to come before the units are read, or one wall could yield several pieces.
    calc.DeleteSameMark();
    TVRMSeg2dList result;
    // Units without a mark are gaps between walls. With a gap from 0 to 2 and mark 17 from 2 to 5,
    // the result is one segment from 2 to 5.
    for (const TVRMRangeUnit& unit : calc.GetUnits()) {
        if (unit.mark == CQTKNullMark)
            continue;
        result.Add(TVRMPositionFunc2d::SubSeg(line, unit.start, unit.next, true));
        // The middle lines are appended in the order of the pieces, and the list is not cleared
        // first, so the caller should pass an empty one if the two are to be matched.
        if (covering)
            for (const auto& [id, mid] : counted)
                if (id == unit.mark)
                    covering->Add(mid);
    }
    return result;
}

}  // namespace

// Clips the element's outline to the face, removes the walls that meet the face's level and
// compares what is left. It is false when no wall was removed, however large the element is.
bool IsPointEntAreaOnFaceGreater(IRDXRecord* element, IRDXRecord* face, double threshold)
{
    QTK_ASSERT(element != nullptr && face != nullptr);
    const TRecordList walls = RelatedWalls(element);
    if (walls.empty())
        return false;
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(element);
    const auto* point = drawObj ? FastCast<const IQTKPointShape>(drawObj->GetShape()) : nullptr;
    const IQTKFaceShape* faceShape = FaceShapeOfRecord(face);
    if (!point || !faceShape)
        return false;
    std::unique_ptr<TVRMMultiPolygon2d> rest =
        TVRMIntersectFunc2d::IntPolygon(point->GetOutline(), faceShape->GetOutline());
    // One point stands for the whole element: the elevations of the face and of each wall are read
    // there, even if they slope.
    const TVRMPoint2d at = point->GetInsertPt();
    const IQTKFaceElevInfo* elevInfo = faceShape->GetFaceElevInfo();
    const double z = elevInfo ? elevInfo->GetElevAt(at) : faceShape->GetElev();
    const bool floor = TypeOf(face) == 33;
    bool subtracted = false;
    for (const RecordRef& wall : walls) {
        const IQTKLineShape* shape = GetRecordLineShape(wall.get());
        IQTKLineEntBaseCalcEDO* wallEdo = LineEdoOf(GetCalcEDO(wall.get(), true));
        if (!shape || !wallEdo || !wallEdo->GetPlanPolygon())
            continue;
        const double bottom = shape->GetBottomElevAt(at);
        const double top = shape->GetTopElevAt(at);
        // On a floor (type 33) a wall must start no higher than the face and rise above it; on
        // other faces it must start below and reach the face. For z = 3.0, a wall from 0 to 3.0
        // counts under a ceiling but is skipped on a floor, since it does not rise above 3.0.
        const bool skip = floor ? (bottom > z + CFinishLengthTol || top <= z + CFinishLengthTol)
                                : (bottom >= z - CFinishLengthTol || top < z - CFinishLengthTol);
        if (skip)
            continue;
        // Each wall is cut from what the earlier ones left, so overlapping walls are not deducted
        // twice.
        rest = SyncSubPolygon(*rest, *wallEdo->GetPlanPolygon());
        subtracted = true;
    }
    return subtracted && rest->Area() > threshold + CFinishLengthTol;
}

// Walls must run along the line here. covering may be null; otherwise it receives the middle lines
// of the walls behind the pieces.
TVRMSeg2dList GetWallSegsOnBeamLine(IRDXRecord* beam, bool topFlag, const TVRMCustomLine2d& line,
                                    TVRMSeg2dList* covering)
{
    return WallSegsOnBeamLine(beam, topFlag, line, true, covering);
}

// Takes walls at an angle to the line too, provided they overlap the beam, and does not join
// pieces by wall.
TVRMSeg2dList GetRelatedWallSegsOnBeamLine(IRDXRecord* beam, bool topFlag, const TVRMCustomLine2d& line)
{
    return WallSegsOnBeamLine(beam, topFlag, line, false, nullptr);
}

// On true, segs holds the beam's pieces within the face; on false it is empty, whatever it held
// before. A missing face shape or a record that is not a beam raises an error instead.
bool GetBeamSegsInHorizon(IRDXRecord* horizon, IRDXRecord* beam, TVRMSeg2dList& segs, bool middleFlag)
{
    QTK_ASSERT(horizon != nullptr && beam != nullptr);
    segs.Clear();
    const IQTKFaceShape* faceShape = FaceShapeOfRecord(horizon);
    if (!faceShape)
        RaiseShapeLacking(GetRecordDrawObj(horizon), "face shape");
    const Ref<IQTKCalculatorEDO> beamEdo = BeamEdo(beam);
    IQTKLineEntBaseCalcEDO* lines = LineEdoOf(beamEdo);
    const TVRMMultiPolygon2d& polygon = faceShape->GetPolygon();
    const TVRMCustomLine2d* candidates[] = {lines->GetMidLine(), lines->GetLeftLine(), lines->GetRightLine()};
    // The middle line is preferred and the sides are tried only while nothing is found, so a beam
    // along the room's edge, whose middle lies outside the face, can still be caught by a side
    // line.
    for (size_t i = 0; i < 3 && segs.GetCount() == 0; ++i)
        if (candidates[i])
            segs = GetLineSegsInPolygon(polygon, *candidates[i], i == 0);
    if (segs.GetCount() == 0)
        return false;

    const IQTKLineShape& beamShape = BeamLineShape(beam);
    const IQTKFaceElevInfo* elevInfo = faceShape->GetFaceElevInfo();
    const auto faceElevAt = [&](const TVRMPoint2d& p) {
        return elevInfo ? elevInfo->GetElevAt(p) : faceShape->GetElev();
    };
    // The pieces are taken as running in order along the line, so these are the outer ends of the
    // whole stretch. The return above guarantees at least one piece.
    const TVRMPoint2d start = segs.Items().front().StartPt();
    const TVRMPoint2d end = segs.Items().back().EndPt();
    const double z = faceElevAt(start);
    bool result = false;
    // The face's level at the start must lie between the beam's bottom and top.
    if (beamShape.GetTopElevAt(start) >= z - CFinishLengthTol &&
        beamShape.GetBottomElevAt(start) <= z + CFinishLengthTol) {
        const double faceChange = faceElevAt(end) - z;
        const auto sameChange = [&](double change) { return std::abs(faceChange - change) <= CFinishLengthTol; };
        // Face and beam must also rise alike over the stretch. For a level face and a beam top
        // rising by 0.2 this fails, unless it is a gradient beam whose bottom stays level.
        if (sameChange(beamShape.GetTopElevAt(end) - beamShape.GetTopElevAt(start)))
            result = true;
        else if (IsGradientBeamRecord(beam))
            result = sameChange(beamShape.GetBottomElevAt(end) - beamShape.GetBottomElevAt(start));
    }
    // A beam that does not reach the face has no pieces in it.
    if (!result) {
        segs.Clear();
        return false;
    }
    // The pieces may have been found on a side line, so they are carried over to the line the
    // caller wants. Without a middle line they stay where they were found.
    const TVRMCustomLine2d* onto = middleFlag ? lines->GetMidLine() : &beamShape.GetLine();
    if (onto)
        for (TVRMCustomLine2d& piece : segs.Items())
            piece = TVRMPositionFunc2d::SubSeg(*onto, piece.StartPt(), piece.EndPt());
    return true;
}

// Uses the same order of middle, left and right line as GetBeamSegsInHorizon, but for any line
// element and without a height test. An element that is not a line gives an empty list.
TVRMSeg2dList GetLineEntSubSegs(IRDXRecord* record, const TVRMMultiPolygon2d& polygon)
{
    QTK_ASSERT(record != nullptr);
    TVRMSeg2dList result;
    IQTKLineEntBaseCalcEDO* lines = LineEdoOf(GetCalcEDO(record, true));
    if (!lines)
        return result;
    for (const TVRMCustomLine2d* line : {lines->GetMidLine(), lines->GetLeftLine(), lines->GetRightLine()}) {
        if (!line)
            continue;
        std::vector<TVRMCustomLine2d> pieces;
        TVRMIntersectFunc2d::Intersect(*line, polygon, pieces, CFinishLengthTol);
        // Touching the polygon at a point can leave a piece of almost no length. Dropping these
        // before the count below means such a contact does not stop the search from moving on to
        // the next line.
        for (const TVRMCustomLine2d& piece : pieces)
            if (piece.Length() > CFinishLengthTol)
                result.Add(piece);
        if (result.GetCount() > 0)
            break;
    }
    return result;
}
