/*
 * Supplies the beam rules with element objects, solids, length measures and record tests. The
 * wall-span prism and the wall-weighted length both reach the beam through GetBeamEdo, which
 * raises instead of returning nil, so they use its result unchecked. A missing line or a stretch
 * without length is an ordinary case there and gives an empty solid or 0.
 */
#include "Calculator/Strategies/BeamStrategies/QTKBeamCalcCommon.h"

#include <algorithm>

#include "Calculator/Common/QTKBeamCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonPartSolid.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKTrenchCalcEDOIntf.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

Ref<IQTKBeamCalcEDO> GetBeamEdo(IRDXRecord* record)
{
    // The cast gives nil for an element of another kind as well as for a missing object, and both
    // end in the same exception.
    const Ref<IQTKBeamCalcEDO> beam = RefCast<IQTKBeamCalcEDO>(GetCalcEDO(record, true));
    if (!beam)
        throw EIntfCastError("the element is not a beam");
    return beam;
}

Ref<IQTKFDBeamCalcEDO> GetFDBeamEdo(IRDXRecord* record)
{
    const Ref<IQTKFDBeamCalcEDO> beam = RefCast<IQTKFDBeamCalcEDO>(GetCalcEDO(record, true));
    if (!beam)
        throw EIntfCastError("the element is not a foundation beam");
    return beam;
}

std::unique_ptr<TVRMPolyhedron3d> BuildBeamPrismOverWallSpan(IRDXRecord* beam, IRDXRecord* wall)
{
    const TVRMCustomLine2d* middle = GetBeamEdo(beam)->GetMidLine();
    const IQTKLineShape* wallShape = GetRecordLineShape(wall);
    if (!middle || !wallShape)
        return std::make_unique<TVRMPolyhedron3d>();
    const TVRMCustomLine2d& wallLine = wallShape->GetLine();
    // Projecting the wall's ends clips the span to the beam. With a straight beam from 0 to 4000
    // and a wall beside it from 2000 to 5000, the points fall at 2000 and 4000. A wall wholly past
    // one end projects both points onto that end, and the zero length gives the empty solid below.
    const TVRMPoint2d first = TVRMPositionFunc2d::ClosestPointTo(wallLine.StartPt(), *middle);
    const TVRMPoint2d second = TVRMPositionFunc2d::ClosestPointTo(wallLine.EndPt(), *middle);
    const TVRMCustomLine2d piece = TVRMPositionFunc2d::SubSeg(*middle, first, second);
    if (LessEqualThan(piece.Length(), 0.0))
        return std::make_unique<TVRMPolyhedron3d>();
    return BuildBeamSidePrism(beam, first, piece, second);
}

int KindsFor(bool objectFirst)
{
    return objectFirst ? CVRMSuperpositionBoth : CVRMSuperpositionContact;
}

double SubtractSolid(TQTKShellCalc3d& calc, const TVRMPolyhedron3d* solid, IRDXRecord* record, int kinds)
{
    // A solid without faces never reaches the calculator, so callers may pass on whatever a
    // neighbour returns.
    return solid && solid->HasFaces() ? calc.Subtract(*solid, record, kinds, nullptr, true, true) : 0.0;
}

double GetFDBeamWallWeightedLength(IRDXRecord* record)
{
    const Ref<IQTKBeamCalcEDO> beam = GetBeamEdo(record);
    const TVRMCustomLine2d* middle = beam->GetMidLine();
    if (!middle || LessEqualThan(middle->Length(), 0.0))
        return 0.0;
    const double length = middle->Length();
    // Records which parts of the middle line, measured from its start, a wall has already claimed.
    TVRMNumericalCalc2d covered(0.0, length, false);
    double effective = 0.0;
    TRecordList walls;
    beam->GetRelatedByType(0, &walls);
    for (const RecordRef& wallRecord : walls) {
        if (!IsLineEntsParallel(record, wallRecord.get()))
            continue;
        const Ref<IQTKWallCalcEDO> wall = RefCast<IQTKWallCalcEDO>(GetCalcEDO(wallRecord, true));
        const TVRMCustomLine2d* wallLine = wall ? wall->GetMidLine() : nullptr;
        TVRMPoint2d p1, p2;
        if (!wallLine || !TVRMPositionFunc2d::GetTwoLineOverLapPoints(*wallLine, *middle, p1, p2))
            continue;
        // The overlap points become distances along the beam. A wall drawn against the beam's
        // direction gives them in reverse, hence the swap.
        double from = middle->LengthAtPoint(TVRMPositionFunc2d::ClosestPointTo(p1, *middle));
        double to = middle->LengthAtPoint(TVRMPositionFunc2d::ClosestPointTo(p2, *middle));
        if (from > to)
            std::swap(from, to);
        const double thickness = wall->GetThickness();
        // Closes short gaps at the beam ends. With a 6000 beam and a 200 thick wall from 150 to
        // 5900, the gaps of 150 and 100 are both below 200, so the wall counts from 0 to 6000.
        if (from < thickness)
            from = 0.0;
        if (length - to < thickness)
            to = length;
        // AppendRange answers the part of the range not marked before.
        const double weight = IsOuterWallRecord(wallRecord.get()) ? 1.0 : 0.97;
        // Weighting just the newly marked part makes the order of the walls matter. On a 6000
        // beam, an inner wall over 0 to 4000 adds 3880; an outer wall over 3000 to 6000 then adds
        // 2000, not 3000, for 5880 in all.
        effective += weight * covered.AppendRange(from, to, 1);
    }
    // The stretches no wall marked count in full.
    return effective + covered.GetNullLength();
}

double MergedLength(std::vector<std::pair<double, double>> ranges)
{
    // Sorting by start means each range need be compared with the currently open one alone. Ranges
    // 0-3, 2-5 and 7-8 merge to 0-5 and 7-8, giving 6. Each pair must run from low to high, as
    // nothing here swaps them.
    std::sort(ranges.begin(), ranges.end());
    double total = 0.0, low = 0.0, high = 0.0;
    bool open = false;
    for (const auto& [from, to] : ranges) {
        // Ranges that merely touch are joined too. The maximum keeps a range nested inside the
        // open one from shortening it.
        if (open && from <= high) {
            high = std::max(high, to);
            continue;
        }
        if (open)
            total += high - low;
        low = from;
        high = to;
        open = true;
    }
    // The last open range has not been added yet; an empty list gives 0.
    return open ? total + high - low : total;
}

// The point is left untouched when the result is False.
bool LineReferencePoint(IRDXRecord* record, TVRMPoint2d& point)
{
    const IQTKLineShape* shape = GetRecordLineShape(record);
    if (!shape)
        return false;
    point = shape->GetLine().MiddlePoint();
    return true;
}

bool IsConcreteWallRecord(IRDXRecord* record)
{
    return GetRecordElementTypeID(record) == 0 && IsConcreteElement(GetRecordDrawObj(record));
}

bool IsStripUnitKeptByType(IRDXRecord* beam, IRDXRecord* object)
{
    return GetRecordElementTypeID(object) == 81 && IsConcreteElement(GetRecordDrawObj(object)) &&
           IsLineEntsParallel(beam, object) && !IsBeamCutByType(beam, object);
}

IRDXRecord* GetUnitTrench(IRDXRecord* unit)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(unit);
    IRDXRecord* trench = drawObj ? drawObj->GetParentRecord() : nullptr;
    QTK_ASSERT(trench);
    return trench;
}

// The pointer returned shares ownership of the trench, not of the solid: its deleter frees nothing
// but holds the trench reference. Callers may therefore keep the solid after their own trench
// reference is gone, but must not free it themselves.
std::shared_ptr<const TVRMPolyhedron3d> GetUnitTrenchWholeSolid(IRDXRecord* unit)
{
    const Ref<IQTKTrenchCalcEDO> trench = RefCast<IQTKTrenchCalcEDO>(GetCalcEDO(GetUnitTrench(unit), true));
    const TVRMPolyhedron3d* whole = trench ? trench->GetWholeSolid() : nullptr;
    if (!whole)
        return nullptr;
    // The trench keeps its whole solid as long as it lives.
    return std::shared_ptr<const TVRMPolyhedron3d>(whole, [trench](const TVRMPolyhedron3d*) {});
}
