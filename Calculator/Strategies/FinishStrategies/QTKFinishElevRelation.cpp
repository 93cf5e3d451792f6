#include "Calculator/Strategies/FinishStrategies/QTKFinishElevRelation.h"

#include <algorithm>
#include <array>
#include <span>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKFinishPolyAndShellBuilder.h"
#include "Calculator/Common/QTKInsulatingLayerHeight.h"
#include "Calculator/Common/QTKWallAttachCalcEDOIntf.h"
#include "Host/ElementModel/QTKBeamSolidBuilders.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;

constexpr int CWallFaceFinishType = 36;
constexpr int CDadoType = 37;
constexpr int CSkirtType = 38;
constexpr int CInsulatingLayerType = 68;

const IQTKPointShape* PointShapeOf(IRDXRecord* record)
{
    return FastCast<const IQTKPointShape>(GetMeasuredShape(record));
}

// ---------------------------------------------------------------------------
// The decision table. Each row names the comparisons it needs and the
// outcomes it accepts; the first row whose every comparison agrees gives the
// code. A row marked inclusive gives its code only with the inclusive flag
// and 0 without.

enum TElevPair : std::uint8_t {
    TopATopA,        // subject top at A against object top at A
    TopBTopB,        // subject top at B against object top at B
    TopABottomA,     // subject top at A against object bottom at A
    TopBBottomB,     // subject top at B against object bottom at B
    BottomABottomA,  // subject bottom at A against object bottom at A
    BottomBBottomB,  // subject bottom at B against object bottom at B
    BottomATopA,     // subject bottom at A against object top at A
    BottomBTopB,     // subject bottom at B against object top at B
    TopBTopA,        // subject top at B against object top at A
};

// Outcomes of a comparison, as a set.
constexpr std::uint8_t Lt = 1, Eq = 2, Gt = 4, Le = Lt | Eq, Ge = Eq | Gt;

struct TCondition {
    TElevPair pair;
    std::uint8_t accepted;
};

struct TRelationRow {
    std::array<TCondition, 5> conditions;
    std::uint8_t count;
    std::uint8_t code;
    bool inclusiveOnly;
};

constexpr TRelationRow Row(std::uint8_t code, std::initializer_list<TCondition> conditions, bool inclusiveOnly = false)
{
    TRelationRow row{};
    for (const TCondition& condition : conditions)
        row.conditions[row.count++] = condition;
    row.code = code;
    row.inclusiveOnly = inclusiveOnly;
    return row;
}

// Read top-down. The two rows that ask whether the subject's top at B lies
// below the object's top at A stand as a pair (10, else 9).
const TRelationRow CRelationTable[] = {
    // The subject's top below the object's at A.
    Row(10, {{TopATopA, Lt}, {TopBTopB, Gt}}),
    Row(4, {{TopATopA, Lt}, {TopBTopB, Eq}, {TopABottomA, Lt}}),
    Row(3, {{TopATopA, Lt}, {TopBTopB, Eq}, {TopABottomA, Ge}}),
    Row(0, {{TopATopA, Lt}, {TopBTopB, Lt}, {TopABottomA, Lt}, {TopBBottomB, Lt}}),
    Row(4, {{TopATopA, Lt}, {TopBTopB, Lt}, {TopABottomA, Lt}, {TopBBottomB, Eq}}, true),
    Row(4, {{TopATopA, Lt}, {TopBTopB, Lt}, {TopABottomA, Lt}, {TopBBottomB, Gt}}),
    Row(3, {{TopATopA, Lt}, {TopBTopB, Lt}, {TopABottomA, Eq}, {TopBBottomB, Lt}}, true),
    Row(2, {{TopATopA, Lt}, {TopBTopB, Lt}, {TopABottomA, Eq}, {TopBBottomB, Eq}}),
    Row(4, {{TopATopA, Lt}, {TopBTopB, Lt}, {TopABottomA, Eq}, {TopBBottomB, Gt}}),
    Row(3, {{TopATopA, Lt}, {TopBTopB, Lt}, {TopABottomA, Gt}, {TopBBottomB, Lt}}),
    Row(2, {{TopATopA, Lt}, {TopBTopB, Lt}, {TopABottomA, Gt}, {TopBBottomB, Eq}}),
    Row(4, {{TopATopA, Lt}, {TopBTopB, Lt}, {TopABottomA, Gt}, {TopBBottomB, Gt}}),
    // The tops flush at A.
    Row(3, {{TopATopA, Eq}, {TopBTopB, Lt}}),
    Row(1, {{TopATopA, Eq}, {TopBTopB, Eq}}),
    Row(9, {{TopATopA, Eq}, {TopBTopB, Gt}, {TopBBottomB, Le}}),
    Row(11, {{TopATopA, Eq}, {TopBTopB, Gt}, {TopBBottomB, Gt}}),
    // The subject's top above the object's at A.
    Row(10, {{TopATopA, Gt}, {BottomABottomA, Lt}, {BottomBBottomB, Lt}, {TopBTopA, Lt}}),
    Row(9, {{TopATopA, Gt}, {BottomABottomA, Lt}, {BottomBBottomB, Lt}, {TopBTopA, Ge}}),
    Row(9, {{TopATopA, Gt}, {BottomABottomA, Lt}, {BottomBBottomB, Eq}}),
    Row(11, {{TopATopA, Gt}, {BottomABottomA, Lt}, {BottomBBottomB, Gt}}),
    Row(10, {{TopATopA, Gt}, {BottomABottomA, Eq}, {BottomBBottomB, Lt}, {TopBTopA, Lt}}),
    Row(9, {{TopATopA, Gt}, {BottomABottomA, Eq}, {BottomBBottomB, Lt}, {TopBTopA, Ge}}),
    Row(5, {{TopATopA, Gt}, {BottomABottomA, Eq}, {BottomBBottomB, Eq}}),
    Row(7, {{TopATopA, Gt}, {BottomABottomA, Eq}, {BottomBBottomB, Gt}}),
    Row(11, {{TopATopA, Gt}, {BottomABottomA, Gt}, {BottomBBottomB, Lt}, {BottomATopA, Le}}),
    Row(7, {{TopATopA, Gt}, {BottomABottomA, Gt}, {BottomBBottomB, Lt}, {BottomATopA, Gt}, {BottomBTopB, Le}}),
    Row(8, {{TopATopA, Gt}, {BottomABottomA, Gt}, {BottomBBottomB, Lt}, {BottomATopA, Gt}, {BottomBTopB, Gt}}),
    Row(7, {{TopATopA, Gt}, {BottomABottomA, Gt}, {BottomBBottomB, Eq}, {BottomATopA, Le}}),
    Row(8, {{TopATopA, Gt}, {BottomABottomA, Gt}, {BottomBBottomB, Eq}, {BottomATopA, Gt}}),
    Row(7, {{TopATopA, Gt}, {BottomABottomA, Gt}, {BottomBBottomB, Gt}, {BottomATopA, Lt}, {BottomBTopB, Le}}),
    Row(8, {{TopATopA, Gt}, {BottomABottomA, Gt}, {BottomBBottomB, Gt}, {BottomATopA, Lt}, {BottomBTopB, Gt}}),
    Row(7, {{TopATopA, Gt}, {BottomABottomA, Gt}, {BottomBBottomB, Gt}, {BottomATopA, Eq}, {BottomBTopB, Lt}}),
    Row(6, {{TopATopA, Gt}, {BottomABottomA, Gt}, {BottomBBottomB, Gt}, {BottomATopA, Eq}, {BottomBTopB, Eq}}),
    Row(8, {{TopATopA, Gt}, {BottomABottomA, Gt}, {BottomBBottomB, Gt}, {BottomATopA, Eq}, {BottomBTopB, Gt}}, true),
    Row(8, {{TopATopA, Gt}, {BottomABottomA, Gt}, {BottomBBottomB, Gt}, {BottomATopA, Gt}, {BottomBTopB, Lt}}),
    Row(8, {{TopATopA, Gt}, {BottomABottomA, Gt}, {BottomBBottomB, Gt}, {BottomATopA, Gt}, {BottomBTopB, Eq}}, true),
    Row(0, {{TopATopA, Gt}, {BottomABottomA, Gt}, {BottomBBottomB, Gt}, {BottomATopA, Gt}, {BottomBTopB, Gt}}),
};

std::uint8_t Outcome(double a, double b)
{
    switch (CompareValue(a, b, CLengthTol)) {
        case 0:
            return Eq;
        case 1:
            return Gt;
        default:
            return Lt;
    }
}

std::uint8_t Compare(const TQTKLineElevs& e, TElevPair pair)
{
    switch (pair) {
        case TopATopA:
            return Outcome(e.subjectTopA, e.objectTopA);
        case TopBTopB:
            return Outcome(e.subjectTopB, e.objectTopB);
        case TopABottomA:
            return Outcome(e.subjectTopA, e.objectBottomA);
        case TopBBottomB:
            return Outcome(e.subjectTopB, e.objectBottomB);
        case BottomABottomA:
            return Outcome(e.subjectBottomA, e.objectBottomA);
        case BottomBBottomB:
            return Outcome(e.subjectBottomB, e.objectBottomB);
        case BottomATopA:
            return Outcome(e.subjectBottomA, e.objectTopA);
        case BottomBTopB:
            return Outcome(e.subjectBottomB, e.objectTopB);
        case TopBTopA:
            return Outcome(e.subjectTopB, e.objectTopA);
    }
    return 0;
}

// A point of the arch to read the subject at: the object's end for a part
// running to it, else the middle of the part; none for a part the arch lacks.
bool ArchProbePoint(const TQTKArchPart& part, const TVRMCustomLine2d& axis, TVRMPoint2d& point)
{
    if (part.kind == 0)
        return false;
    point = part.end == -1 ? axis.EndPt() : axis.PointAtLength((part.start + part.end) / 2.0);
    return true;
}

}  // namespace

bool IsHostWallOrParapet(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    IRDXRecord* host = drawObj ? drawObj->GetParentRecord() : nullptr;
    if (!host)
        return false;
    const int type = GetRecordElementTypeID(host);
    return type == 0 || type == 1 || type == 69;
}

void GetAttachedElevRangeAt(IRDXRecord* finish, const TVRMPoint2d& point, bool block, double& top, double& bottom)
{
    top = bottom = 0.0;
    const int type = GetRecordElementTypeID(finish);
    if (type == CWallFaceFinishType || type == CDadoType) {
        const auto edo = RefCast<IQTKWallAttachCalcEDO>(GetCalcEDO(finish, true));
        if (edo) {
            if (block)
                edo->GetBlockElevRangeAt(point, top, bottom);
            else
                edo->GetPlasteringElevRangeAt(point, top, bottom);
            return;
        }
    }
    if (type == CInsulatingLayerType) {
        const TInsulatingLayerHeight height(finish, GCalculatorSetting());
        top = height.GetTopElevAt(point);
        bottom = height.GetBottomElevAt(point);
        return;
    }
    const IQTKLineShape* shape = GetMeasuredLineShape(finish);
    if (!shape)
        return;
    bottom = shape->GetBottomElevAt(point);
    // A skirting stands its height up from its bottom, as its builder measures it.
    top = type == CSkirtType ? bottom + GetSkirtHeight(finish) : shape->GetTopElevAt(point);
}

bool IsInFinishElevRange(IRDXRecord* finish, IRDXRecord* element, bool block)
{
    const IQTKLineShape* finishShape = GetMeasuredLineShape(finish);
    const IQTKPointShape* pointShape = PointShapeOf(element);
    if (!finishShape || !pointShape)
        return false;
    const TVRMPoint2d at = TVRMPositionFunc2d::ClosestPointTo(pointShape->GetInsertPt(), finishShape->GetLine(), true);
    double top = 0.0, bottom = 0.0;
    GetAttachedElevRangeAt(finish, at, block, top, bottom);
    const double overlap = std::min(pointShape->GetTopElev(), top) - std::max(pointShape->GetBottomElev(), bottom);
    return GreaterThan(overlap, 0.01 * (top - bottom), CLengthTol);
}

std::uint8_t DecideLineElevRelation(const TQTKLineElevs& elevs, bool inclusive)
{
    for (const TRelationRow& row : CRelationTable) {
        const std::span<const TCondition> conditions(row.conditions.data(), row.count);
        const bool holds = std::all_of(conditions.begin(), conditions.end(),
                                       [&](const TCondition& c) { return (Compare(elevs, c.pair) & c.accepted) != 0; });
        if (holds)
            return row.inclusiveOnly && !inclusive ? 0 : row.code;
    }
    return 0;
}

std::uint8_t ReviseArchRelation(std::uint8_t code, const TQTKArchElevs& arch)
{
    if (code == 6 && (GreaterThan(arch.archTop, arch.firstProbeBottom, CLengthTol) ||
                      GreaterThan(arch.archTop, arch.secondProbeBottom, CLengthTol)))
        return 7;
    if (code == 2 && (LessThan(arch.archBottom, arch.secondProbeTop, CLengthTol) ||
                      LessThan(arch.archBottom, arch.firstProbeTop, CLengthTol)))
        return 3;
    return code;
}

std::uint8_t CalcLineElevRelation(IRDXRecord* subject, IRDXRecord* object, bool inclusive)
{
    const IQTKLineShape* s = GetMeasuredLineShape(subject);
    const IQTKLineShape* o = GetMeasuredLineShape(object);
    if (!s || !o)
        return 0;
    const TVRMCustomLine2d& objectAxis = o->GetLine();
    const TVRMPoint2d a = TVRMPositionFunc2d::ClosestPointTo(s->GetLine().StartPt(), objectAxis, true);
    const TVRMPoint2d b = TVRMPositionFunc2d::ClosestPointTo(s->GetLine().EndPt(), objectAxis, true);
    if (a.DistanceTo(b) <= CLengthTol)
        return 0;

    TQTKLineElevs elevs;
    elevs.subjectTopA = s->GetTopElevAt(a);
    elevs.subjectTopB = s->GetTopElevAt(b);
    elevs.subjectBottomA = s->GetBottomElevAt(a);
    elevs.subjectBottomB = s->GetBottomElevAt(b);
    elevs.objectTopA = o->GetTopElevAt(a);
    elevs.objectTopB = o->GetTopElevAt(b);
    elevs.objectBottomA = o->GetBottomElevAt(a);
    elevs.objectBottomB = o->GetBottomElevAt(b);
    std::uint8_t code = DecideLineElevRelation(elevs, inclusive);

    if (IsArchRecord(object)) {
        const TQTKArchBeamInfo info = GetArchBeamInfo(*o);
        if (info.count > 0) {
            // The arch's crown: the object's top there and its bottom raised
            // (or, for a hanging arch, lowered) by the rise.
            const TQTKArchPart& crown = info.first.kind != 0 ? info.first : info.second;
            TVRMPoint2d at = objectAxis.MiddlePoint();
            ArchProbePoint(crown, objectAxis, at);
            TQTKArchElevs arch;
            arch.archTop = o->GetTopElevAt(at);
            arch.archBottom = o->GetBottomElevAt(at) + crown.rise;
            TVRMPoint2d probe;
            arch.firstProbeTop = arch.firstProbeBottom = arch.archTop;
            if (ArchProbePoint(info.first, objectAxis, probe)) {
                arch.firstProbeTop = s->GetTopElevAt(probe);
                arch.firstProbeBottom = s->GetBottomElevAt(probe);
            }
            arch.secondProbeTop = arch.secondProbeBottom = arch.archBottom;
            if (ArchProbePoint(info.second, objectAxis, probe)) {
                arch.secondProbeTop = s->GetTopElevAt(probe);
                arch.secondProbeBottom = s->GetBottomElevAt(probe);
            }
            code = ReviseArchRelation(code, arch);
        }
    }
    // A dado is measured whole: wherever it meets the object from below or
    // flush, the object lies within it.
    if (GetRecordElementTypeID(subject) == CDadoType && code >= 1 && code <= 4)
        return 9;
    return code;
}

void TQTKAddColumnSide::GetFinishElevRangeAt(IRDXRecord* finish, IRDXRecord* column, const TVRMCustomLine2d& finishLine,
                                             bool block, double& top, double& bottom,
                                             const TableSourceRef& /*database*/,
                                             const TableSourceRef& /*context*/) const
{
    top = bottom = 0.0;
    const IQTKPointShape* columnShape = PointShapeOf(column);
    if (!columnShape)
        return;
    const TVRMPoint2d at = TVRMPositionFunc2d::ClosestPointTo(columnShape->GetInsertPt(), finishLine, true);
    GetAttachedElevRangeAt(finish, at, block, top, bottom);
    top = std::min(GetRecordPropFloat(column, "TopElev", columnShape->GetTopElev()), top);
    bottom = std::max(GetRecordPropFloat(column, "BottomElev", columnShape->GetBottomElev()), bottom);
}
