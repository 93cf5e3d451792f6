/*
 * Takes element solids apart with plan bands, upright planes and prisms, and passes neighbours'
 * part solids to volume calculators. The deduct functions share one lookup that finds an element's
 * part solid and keeps its owner referenced until the calculator has finished. The two line-band
 * functions share one routine that raises a plan band to a prism and runs the boolean on a copy,
 * so the caller's solid stays unchanged. Functions that return a solid give an empty polyhedron,
 * not a null pointer, when their input checks fail. No state is kept between calls.
 */
#include "Calculator/Common/QTKCalculatorCommonPartSolid.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKInsulatingWallCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKLineCalculator.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Length tolerance for this code: a line or piece no longer than this counts as having no length,
// and an arc radius within it of the band width counts as equal.
constexpr double CTol = 0.0010123456789;
// Extra height below and above the solid, so that the band prism's end faces never lie in the
// solid's own top or bottom face during the boolean.
constexpr double CBandMargin = 100.0;
constexpr int CInsulatingWallUnitType = 86;

// The element's part solid (its solid less the elements it gives way to) and
// its original solid; the object is held while they are used.
struct TPartSolid {
    // Must outlive every use of part, which is a bare pointer obtained from this object; hence the
    // struct is returned whole and not just the pointer.
    Ref<IQTKCalculatorEDO> holder;
    Ref<IQTKPolyhedron3dIntf> original;
    const TVRMPolyhedron3d* part = nullptr;
};

// The element type decides which interface is asked. A record of the insulating wall unit type
// whose object lacks the unit interface is not tried as a line element; it ends with a null part,
// which callers treat as nothing to deduct.
TPartSolid PartSolidOf(IRDXRecord* record)
{
    QTK_ASSERT(record != nullptr);
    TPartSolid solids;
    solids.holder = GetCalcEDO(record, true);
    if (GetRecordElementTypeID(record) == CInsulatingWallUnitType) {
        if (auto* unit = FastCast<IQTKInsulatingWallUnitCalcEDO>(solids.holder.get()))
            solids.part = unit->GetSolidWithoutPriorElements();
    } else if (auto* line = FastCast<IQTKLineEntBaseCalcEDO>(solids.holder.get())) {
        solids.part = line->GetSolidWithoutPriorElements();
    }
    // The original solid only accompanies a part solid, so it is not fetched without one. A
    // non-null part also proves that the holder is set, which makes the call possible.
    if (solids.part)
        solids.original = solids.holder->GetOriginalPolyhedronIntf();
    return solids;
}

// The result belongs to the holder, so the caller has to keep its reference while using the
// pointer.
const TVRMPolyhedron3d* SolidOf(const Ref<IQTKPolyhedron3dIntf>& holder)
{
    return holder ? holder->GetPolyhedron() : nullptr;
}

// The band beside the line: the sector under an arc no wider than the band
// whose band side faces its centre, else the ring between the line and its
// offset by the width.
TVRMPolygon2d BandPolygon(const TVRMCustomLine2d& line, bool rightSide, double width)
{
    TVRMPoint2d center;
    // With width 300, an arc of radius 200 or 300 goes on to the sector test, because an inward
    // offset would reach or pass the centre. Radius 400 leaves a ring between radii 400 and 100.
    // An arc without an obtainable centre also takes the ring path.
    if (line.IsArc() && LessEqualThan(line.Radius(), width, CTol) && line.CenterPt(center)) {
        // The centre lies right of a clockwise arc and left of a counter-clockwise one.
        if (line.IsClockwise() == rightSide) {
            // Counter-clockwise: along a counter-clockwise arc and back to the
            // centre, or from the centre along a clockwise arc taken backwards.
            TVRMPolygon2d sector;
            if (line.IsClockwise()) {
                sector.Add(center);
                // A vertex carries the arc that leaves it. Walking the clockwise arc from end to
                // start reverses its turn, so the kind must be swapped too, with a major arc
                // staying major; otherwise the edge would bulge the wrong way or take the other
                // part of the circle.
                sector.Add(TVRMVertex2d{line.EndPt(), line.Radius(),
                                        line.ArcKind() == CVRMArcKindCW ? CVRMArcKindCCW : CVRMArcKindCCWMajor});
                sector.Add(line.StartPt());
            } else {
                sector.Add(TVRMVertex2d{line.StartPt(), line.Radius(), line.ArcKind()});
                sector.Add(line.EndPt());
                sector.Add(center);
            }
            return sector;
        }
    }
    TVRMCustomLine2d offset = line;
    // The sign selects the side: a positive distance moves the line to its right, a negative one
    // to its left.
    TVRMOffsetFunc2d::Offset(line, rightSide ? width : -width, offset);
    return TVRMPolygon2d::CreateBetweenLines(line, offset);
}

}  // namespace

double DeductPartSolid(TQTKSolidCalc3d& calc, IRDXRecord* record)
{
    // The local keeps the element object and its original solid referenced until Subtract returns.
    const TPartSolid solids = PartSolidOf(record);
    return solids.part ? calc.Subtract(*solids.part, record, SolidOf(solids.original), true, true) : 0.0;
}

double AddPartSolid(TQTKSolidCalc3d& calc, IRDXRecord* record)
{
    return DeductPartSolid(calc, record);
}

double OverhighDeductParallelPart(TVRMOverhighSolidCalc3d& calc, IRDXRecord* record)
{
    const TPartSolid solids = PartSolidOf(record);
    return solids.part ? calc.Subtract(*solids.part, record, SolidOf(solids.original)) : 0.0;
}

double OverhighDeductCrossingPart(TVRMOverhighSolidCalc3d& calc, IRDXRecord* record)
{
    return OverhighDeductParallelPart(calc, record);
}

namespace {

// Solid with the band prism beside Line intersected (Kind CVRMBoolIntersect)
// or taken away (CVRMBoolSubtract); without a band, nothing or all of it.
std::unique_ptr<TVRMPolyhedron3d> OperateWithLineBand(const TVRMPolyhedron3d& solid, const TVRMCustomLine2d& line,
                                                      bool rightSide, double width, int kind)
{
    // Tested on the line as given, before it is lengthened. Written as negated comparisons, the
    // tests also send a NaN width or length down this path. No band means an intersection has
    // nothing to keep and a subtraction has nothing to remove.
    if (!solid.HasFaces() || !(width > 0.0) || !(line.Length() > CTol))
        return kind == CVRMBoolSubtract ? solid.Clone() : std::make_unique<TVRMPolyhedron3d>();
    TVRMCustomLine2d extended = line;
    double endExt = 0.0, startExt = 0.0;
    CalcLineEDOExtendLength(line, endExt, startExt, -1);
    extended.ExtendBack(endExt);
    extended.ExtendForward(endExt);
    TVRMMultiPolygon2d band;
    band.Add(BandPolygon(extended, rightSide, width));
    const TVRMBox3d box = solid.GetBox();
    // For a solid from z = 0 to 3000 the prism starts at -100 and is 3200 high, so it ends at
    // 3100. The cut therefore depends on the plan band alone.
    const auto prism =
        TVRMPolyhedron3d::CreatePrism(band, box.min.z - CBandMargin, box.max.z - box.min.z + 2 * CBandMargin);
    // The boolean works in place on its first operand, hence the copy.
    auto result = solid.Clone();
    TVRMNewPolyBooleanOperator::BooleanOperate(*result, *prism, kind);
    return result;
}

}  // namespace

std::unique_ptr<TVRMPolyhedron3d> CutSolidByLineBand(const TVRMPolyhedron3d& solid, const TVRMCustomLine2d& line,
                                                     bool rightSide, double width)
{
    return OperateWithLineBand(solid, line, rightSide, width, CVRMBoolIntersect);
}

std::unique_ptr<TVRMPolyhedron3d> CutLineBandFromSolid(const TVRMPolyhedron3d& solid, const TVRMCustomLine2d& line,
                                                       bool rightSide, double width)
{
    return OperateWithLineBand(solid, line, rightSide, width, CVRMBoolSubtract);
}

// P1 and P2 only choose where the elevations are read; the plan course comes from the piece. P1
// must therefore belong to the piece's start and P2 to its end, or a sloping beam gets its slope
// reversed.
std::unique_ptr<TVRMPolyhedron3d> BuildBeamSidePrism(IRDXRecord* beam, const TVRMPoint2d& p1,
                                                     const TVRMCustomLine2d& piece, const TVRMPoint2d& p2)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(beam);
    const auto* shape = drawObj ? FastCast<const IQTKLineShape>(drawObj->GetShape()) : nullptr;
    if (!shape)
        return std::make_unique<TVRMPolyhedron3d>();
    const double width = EdoPropValueFloat(drawObj->GetPropValues(), "SectionWidth");
    // Half the width as left offset centres the prism: a 300 wide beam reaches 150 to each side of
    // the piece.
    return TVRMPolyhedron3d::CreateBand(piece, width, width / 2.0, shape->GetBottomElevAt(p1), shape->GetTopElevAt(p1),
                                        shape->GetBottomElevAt(p2), shape->GetTopElevAt(p2));
}

std::unique_ptr<TVRMPolyhedron3d> CutSolidAtLineSide(IRDXRecord* record, bool clockwiseNormal,
                                                     std::unique_ptr<TVRMPolyhedron3d>& second)
{
    QTK_ASSERT(record != nullptr);
    // Set before any early return, so the caller gets a valid object in Second on every path and
    // loses whatever it held before.
    second = std::make_unique<TVRMPolyhedron3d>();
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    const auto* shape = drawObj ? FastCast<const IQTKLineShape>(drawObj->GetShape()) : nullptr;
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
    // This reference has to live until the cut is done, since the solid used below is a bare
    // pointer taken from it.
    const Ref<IQTKPolyhedron3dIntf> original = edo ? edo->GetOriginalPolyhedronIntf() : nullptr;
    const TVRMPolyhedron3d* solid = SolidOf(original);
    if (!shape || !solid || !GreaterThan(shape->GetLine().Length(), 0.0, CTol))
        return std::make_unique<TVRMPolyhedron3d>();
    const TVRMCustomLine2d& line = shape->GetLine();
    // Only the start direction counts, so an arc is cut along its tangent at the start. For a line
    // running towards +x, a clockwise turn gives the normal (0, -1): Second gets the part with
    // smaller y and the return value the part with larger y.
    const TVRMVector2d normal = line.StartDirection().RotateHalfPi(clockwiseNormal);
    // A zero z component keeps the plane upright, so the height chosen for its point does not
    // matter.
    const TVRMPlane3d plane({normal.x, normal.y, 0.0}, {line.StartPt().x, line.StartPt().y, 0.0});
    auto first = solid->Cut(plane, second, 1.0123456789e-5);
    // The cut may leave either part null; both are replaced by empty solids so that callers need
    // no null test.
    if (!second)
        second = std::make_unique<TVRMPolyhedron3d>();
    return first ? std::move(first) : std::make_unique<TVRMPolyhedron3d>();
}

std::unique_ptr<TVRMPolyhedron3d> BuildPrismFromSegments(const TVRMCustomLine2d& line, const TVRMCustomLine2d& segment1,
                                                         const TVRMCustomLine2d& segment2,
                                                         const TQTKPrismValues& values)
{
    std::vector<TVRMPoint2d> feet;
    for (const TVRMPoint2d& p : {segment1.StartPt(), segment1.EndPt(), segment2.StartPt(), segment2.EndPt()})
        feet.push_back(TVRMPositionFunc2d::ClosestPointTo(p, line, true));
    // The points must be sorted before the middle two are picked, as the segments may run in
    // either direction or come in either order.
    TVRMPositionFunc2d::SortPoint(feet, line);
    // The middle two feet bound the overlap, or the gap if the segments are apart. Segments at 0
    // to 5 and 3 to 8 give 3 to 5; segments at 0 to 2 and 5 to 8 also give a prism, from 2 to 5.
    // Segments that only touch give equal lengths and an empty result.
    const double from = line.LengthAtPoint(feet[1]);
    const double to = line.LengthAtPoint(feet[2]);
    if (!GreaterThan(to, from, CTol))
        return std::make_unique<TVRMPolyhedron3d>();
    return TVRMPolyhedron3d::CreateBand(line.SubLine(from, to), values.width, values.leftOffset, values.startBottom,
                                        values.startTop, values.endBottom, values.endTop);
}
