/*
 * Builds solids for beams and other line elements from their section, their elevations and an axis
 * or a pair of edge lines. Rectangular sections become prisms between two lines, other sections
 * are swept along one line, and arched, gradient and haunched beams follow paths of their own.
 * BuildOffsetSolid chooses among those three and supplies the extended middle line, width and axis
 * offset from the element's calculator. The offset variants enlarge the section by the same amount
 * on each side. A null result means that the element does not suit the method, so callers must
 * test for it.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKSolidBuilder.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "Calculator/Common/QTKBeamCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKBeamSolidBuilders.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

bool IsTypeIn(int type, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

double PropFloat(const IQTKElementDrawObj* drawObj, const char* name)
{
    return EdoPropValueFloat(drawObj->GetPropValues(), name);
}

// The four elevations of a line element at the ends of a line.
struct TEndElevations {
    double startBottom, startTop, endBottom, endTop;
};

TEndElevations ElevationsAt(const IQTKLineShape& shape, const TVRMCustomLine2d& line)
{
    // The values must follow the field order of the struct: bottom before top, start before end.
    // They are read at the ends of the given line, which may differ from the ends of the shape's
    // axis.
    return {shape.GetBottomElevAt(line.StartPt()), shape.GetTopElevAt(line.StartPt()),
            shape.GetBottomElevAt(line.EndPt()), shape.GetTopElevAt(line.EndPt())};
}

// Length along the axis of a point's foot, continued past the axis's ends.
double AxisLengthAt(const TVRMCustomLine2d& axis, const TVRMPoint2d& point)
{
    if (axis.IsArc())
        return axis.LengthAtPoint(TVRMPositionFunc2d::ClosestPointTo(point, axis, true));
    // The product with the unit direction gives a signed length. On an axis from (0,0) to (1000,0)
    // the point (-200,50) gives -200 and (1200,50) gives 1200; the distance sideways has no
    // effect.
    return (point - axis.StartPt()).InnerProduct(axis.Vector().Normal());
}

// The elevations of the shape at the ends of a piece of its axis, each taken
// linearly along the axis and continued past its ends (a gradient beam's piece
// reaches beyond the drawn beam to where its height vanishes).
TEndElevations ExtrapolatedElevationsAt(const IQTKLineShape& shape, const TVRMCustomLine2d& piece)
{
    const TVRMCustomLine2d& axis = shape.GetLine();
    const double length = axis.Length();
    auto along = [&](double start, double end, const TVRMPoint2d& p) {
        // With a length of 6000, 3000 at the start and 3600 at the end, a point at 9000 gets 3000
        // + 600 * 9000 / 6000 = 3900. An axis without length takes the start value, which avoids a
        // division by zero.
        return length > CVRMEpsilon ? start + (end - start) * AxisLengthAt(axis, p) / length : start;
    };
    return {along(shape.GetStartPtBottomElev(), shape.GetEndPtBottomElev(), piece.StartPt()),
            along(shape.GetStartPtTopElev(), shape.GetEndPtTopElev(), piece.StartPt()),
            along(shape.GetStartPtBottomElev(), shape.GetEndPtBottomElev(), piece.EndPt()),
            along(shape.GetStartPtTopElev(), shape.GetEndPtTopElev(), piece.EndPt())};
}

std::unique_ptr<TVRMPolyhedron3d> BetweenLines(const TVRMCustomLine2d& a, const TEndElevations& ea,
                                               const TVRMCustomLine2d& b, const TEndElevations& eb)
{
    return TVRMPolyhedron3d::CreateBetweenLines(a, ea.startBottom, ea.startTop, ea.endBottom, ea.endTop, b,
                                                eb.startBottom, eb.startTop, eb.endBottom, eb.endTop);
}

// Changes the caller's solid in place and leaves the vector empty. Uniting, not just collecting,
// keeps overlapping volume from being counted twice.
void UniteInto(TVRMPolyhedron3d& solid, std::vector<std::unique_ptr<TVRMPolyhedron3d>>& pieces)
{
    for (const auto& piece : pieces)
        TVRMNewPolyBooleanOperator::BooleanOperate(solid, *piece, CVRMBoolUnion);
    pieces.clear();
}

// Reference point of a section for a sweep: the middle of its box across, at its top.
TVRMPoint2d TopMiddle(const TVRMMultiPolygon2d& section)
{
    // The sweeps pass this point together with top elevations, so it has to lie on the section's
    // upper edge. A box from (0,0) to (300,600) gives (150,600).
    const TVRMBox2d box = section.Box();
    return {(box.min.x + box.max.x) / 2.0, box.max.y};
}

}  // namespace

// Gives a straight line element its prism between the left and right edge lines, or null when its
// type, section or lines do not allow one.
std::unique_ptr<TVRMPolyhedron3d> TQTKSolidBuilder::BuildLineEntSolid(IQTKLineEntBaseCalcEDO* element)
{
    const IQTKElementDrawObj* drawObj = element ? element->GetElementDrawObj() : nullptr;
    if (!drawObj || IsArcLineShape(element))
        return nullptr;
    const int type = drawObj->GetElementTypeID();
    bool applies = false;
    // These types are accepted without a look at their section. Types 15 to 18 must have a
    // rectangular section and be neither arched, gradient nor haunched, since those forms have
    // builders of their own below. The last group needs just the rectangular section, and any
    // other type gives null.
    if (IsTypeIn(type, {0, 1, 36, 37, 38, 68, 86}))
        applies = true;
    else if (type >= 15 && type <= 18)
        applies = IsPrismSection(drawObj) && !IsArchDrawObj(drawObj) && !IsGradientBeamDrawObj(drawObj) &&
                  !IsHaunchedBeamDrawObj(drawObj);
    else if (IsTypeIn(type, {47, 51, 69, 70, 72, 81, 84}))
        applies = IsPrismSection(drawObj);
    // The edge lines are asked for only once the type has been accepted.
    const TVRMCustomLine2d* left = applies ? element->GetLeftLine() : nullptr;
    const TVRMCustomLine2d* right = applies ? element->GetRightLine() : nullptr;
    if (!left || !right)
        return nullptr;
    return BuildPrismBetweenLines(drawObj, *left, *right);
}

// False also when the element is null or has no line shape, so a false result does not prove that
// there is a straight axis.
bool TQTKSolidBuilder::IsArcLineShape(IQTKLineEntBaseCalcEDO* element)
{
    const IQTKLineShape* shape = GetDrawObjLineShape(element ? element->GetElementDrawObj() : nullptr);
    return shape && shape->GetLine().IsArc();
}

bool TQTKSolidBuilder::IsPrismSection(const IQTKElementDrawObj* drawObj)
{
    // A missing property reads as -1 and is refused together with 1, while 0 is accepted outright.
    // For other values the drawn section decides.
    switch (EdoPropValueInteger(drawObj->GetPropValues(), "SectionTypeID", -1)) {
        case 0:
            return true;
        case -1:
        case 1:
            return false;
        default: {
            const IQTKShape* shape = drawObj->GetShape();
            const TVRMMultiPolygon2d* section = shape ? &shape->GetPolygon() : nullptr;
            // The first polygon of the section is the one tested, and an empty section is refused
            // before it is indexed.
            return section && section->GetCount() > 0 && section->GetItems(0).IsRectangle(CVRMEpsilon);
        }
    }
}

std::unique_ptr<TVRMPolyhedron3d> TQTKSolidBuilder::BuildPrismBetweenLines(const IQTKElementDrawObj* drawObj,
                                                                           const TVRMCustomLine2d& a,
                                                                           const TVRMCustomLine2d& b)
{
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    if (!shape)
        return nullptr;
    // Each line gets elevations at its own ends, so on a sloping element two edges of different
    // length still follow the slope.
    const TEndElevations ea = ElevationsAt(*shape, a);
    const TEndElevations eb = ElevationsAt(*shape, b);
    // The top must lie above the bottom at all four line ends. One end without height, such as
    // 3000 to 3000, refuses the whole prism.
    for (const TEndElevations* e : {&ea, &eb})
        if (!GreaterThan(e->startTop, e->startBottom) || !GreaterThan(e->endTop, e->endBottom))
            return nullptr;
    return BetweenLines(a, ea, b, eb);
}

std::unique_ptr<TVRMPolyhedron3d> TQTKSolidBuilder::BuildSolidBetweenLines(const IQTKElementDrawObj* drawObj,
                                                                           const TVRMCustomLine2d& a,
                                                                           const TVRMCustomLine2d& b)
{
    // The section test is kept apart from the prism building because BuildLineEntSolid also builds
    // prisms for types whose section it does not test.
    return IsPrismSection(drawObj) ? BuildPrismBetweenLines(drawObj, a, b) : nullptr;
}

std::unique_ptr<TVRMPolyhedron3d> TQTKSolidBuilder::BuildExpandedSolidBetweenLines(const IQTKElementDrawObj* drawObj,
                                                                                   const TVRMCustomLine2d& a,
                                                                                   double offset,
                                                                                   const TVRMCustomLine2d& b)
{
    // An arc axis is refused here, before any elevation is read.
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    if (!shape || shape->GetLine().IsArc())
        return nullptr;
    auto grown = [offset](TEndElevations e) {
        // Grows the solid up and down: 3000 to 3600 with an offset of 50 becomes 2950 to 3650. The
        // lines are used as given, so growth sideways must already be in them.
        return TEndElevations{e.startBottom - offset, e.startTop + offset, e.endBottom - offset, e.endTop + offset};
    };
    return BetweenLines(a, grown(ElevationsAt(*shape, a)), b, grown(ElevationsAt(*shape, b)));
}

std::unique_ptr<TVRMPolyhedron3d> TQTKSolidBuilder::BuildSectionSolidAlongLine(const IQTKElementDrawObj* drawObj,
                                                                               const TVRMCustomLine2d& line,
                                                                               bool /*flag*/)
{
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    if (!shape || shape->GetPolygon().GetCount() == 0)
        return nullptr;
    const TVRMMultiPolygon2d& section = shape->GetPolygon();
    // The section's top middle follows the line, rising or falling between the top elevations at
    // its two ends. An empty section was refused above because its box would give no reference
    // point.
    return TVRMPolyhedron3d::CreateSweep(section, line, TopMiddle(section), shape->GetTopElevAt(line.StartPt()),
                                         shape->GetTopElevAt(line.EndPt()));
}

std::unique_ptr<TVRMPolyhedron3d> TQTKSolidBuilder::BuildOffsetSolid(const IQTKElementDrawObj* drawObj, double offset)
{
    // The reference must outlive the pointers below: lineEnt, info and the middle line all belong
    // to this calculator. The cast is needed because the call takes a draw object it may modify.
    const Ref<IQTKCalculatorEDO> edo = GetOrCreateCalcEDO(const_cast<IQTKElementDrawObj*>(drawObj), true);
    auto* lineEnt = FastCast<IQTKLineEntBaseCalcEDO>(edo.get());
    auto* info = FastCast<IQTKLineEdoInfo>(edo.get());
    const TVRMCustomLine2d* mid = lineEnt ? lineEnt->GetExtendedMidLine() : nullptr;
    if (!mid || !info)
        return nullptr;
    const double width = info->GetWidth();
    const double axisOffset = info->GetAxisOffset();
    // The order decides for a beam of more than one kind. One that is both haunched and gradient
    // goes to the haunched builder, which passes it on to the gradient one. A beam of none of
    // these kinds gives null.
    if (IsArchDrawObj(drawObj))
        return BuildArchBeamOffsetSolid(drawObj, *mid, offset, axisOffset, width);
    if (IsHaunchedBeamDrawObj(drawObj))
        return BuildHaunchedBeamOffsetSolid(drawObj, *mid, offset, axisOffset, width);
    if (IsGradientBeamDrawObj(drawObj))
        return BuildGradientBeamOffsetSolid(drawObj, *mid, offset, axisOffset, width);
    return nullptr;
}

// Part positions are counted from the start of the drawn axis, but the builder counts from the
// start of the line it is given. If the axis begins 400 along the line, a part from 1000 to 3000
// becomes 1400 to 3400.
void TQTKSolidBuilder::ShiftArchInfo(TQTKArchBeamInfo& info, const TVRMCustomLine2d& line, const TVRMCustomLine2d& axis)
{
    const TVRMPoint2d nearest = TVRMPositionFunc2d::ClosestPointTo(axis.StartPt(), line, true);
    const int shift = static_cast<int>(Round(line.LengthAtPoint(nearest)));
    for (TQTKArchPart* part : {&info.first, &info.second}) {
        part->start += shift;
        // An end of -1 stands for the line's end and not for a position, so it must not be
        // shifted.
        if (part->end != -1)
            part->end += shift;
    }
}

// Each marked part grows by Offset at both ends: its start moves back (the
// line lengthened backwards where the start would leave it, which moves every
// position on by the same length) and its end forwards (the line lengthened
// forwards where it would leave it). An end of -1 is the line's end.
void TQTKSolidBuilder::ExtendArchInfo(TQTKArchBeamInfo& info, int offset, TVRMCustomLine2d& line)
{
    for (TQTKArchPart* part : {&info.first, &info.second}) {
        // A part of another kind is not enlarged, though its positions still move when the line is
        // lengthened backwards for its partner.
        if (part->kind != 1 && part->kind != 2)
            continue;
        // The marker is turned into a position first, because the additions below would make
        // nonsense of -1.
        if (part->end == -1)
            part->end = static_cast<int>(Round(line.Length()));
        if (part->start >= offset) {
            part->start -= offset;
        } else {
            // With an offset of 50, a start of 20 and an end of 1000, the line grows backwards by
            // 30. The start becomes 0 and the end 1030, then 1080 after the forward step, so the
            // part has gained 50 at both ends.
            const int back = offset - part->start;
            line.ExtendBack(back);
            part->start = 0;
            part->end += back;
            TQTKArchPart* other = part == &info.first ? &info.second : &info.first;
            // The other part has not moved in space, but the line now starts earlier, so its
            // positions must rise by the same length.
            other->start += back;
            if (other->end != -1)
                other->end += back;
        }
        part->end += offset;
        // Adds just the missing length; a line that already reaches the part's end is left alone.
        if (line.Length() < part->end)
            line.ExtendForward(part->end - line.Length());
        // The rise grows in its own direction: with an offset of 50, 200 becomes 250 and -200
        // becomes -250.
        if (part->shapeKind == 2)
            part->rise += part->rise > 0 ? offset : -offset;
    }
}

std::unique_ptr<TVRMPolyhedron3d> TQTKSolidBuilder::BuildArchBeamSolid(const IQTKElementDrawObj* drawObj,
                                                                       const TVRMCustomLine2d& line, double axisOffset,
                                                                       double width)
{
    QTK_ASSERT(IsArchDrawObj(drawObj));
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    TQTKArchBeamInfo info = GetArchBeamInfo(*shape);
    // Must come before the build, because the line may start before the drawn axis and the parts
    // would otherwise sit too near its start.
    ShiftArchInfo(info, line, shape->GetLine());
    return BuildArchBeamPolyhedron(line, info, 1, width, axisOffset,
                                   static_cast<int>(Round(PropFloat(drawObj, "SectionHeight"))),
                                   shape->GetTopElevAt(line.StartPt()), shape->GetTopElevAt(line.EndPt()));
}

std::unique_ptr<TVRMPolyhedron3d> TQTKSolidBuilder::BuildArchBeamOffsetSolid(const IQTKElementDrawObj* drawObj,
                                                                             const TVRMCustomLine2d& line,
                                                                             double offset, double axisOffset,
                                                                             double width)
{
    QTK_ASSERT(IsArchDrawObj(drawObj));
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    // A copy, because ExtendArchInfo may lengthen it and the caller's line has to stay as it was.
    TVRMCustomLine2d path = line;
    TQTKArchBeamInfo info = GetArchBeamInfo(*shape);
    ShiftArchInfo(info, path, shape->GetLine());
    // Part positions are whole numbers, so they grow by the rounded offset, while the width and
    // the elevations use the exact one.
    const int grow = static_cast<int>(Round(offset));
    // The tops are read on the line before it is lengthened (a lengthened end
    // keeps the elevation of the end it continues).
    const double startTop = shape->GetTopElevAt(path.StartPt()) + offset;
    const double endTop = shape->GetTopElevAt(path.EndPt()) + offset;
    ExtendArchInfo(info, grow, path);
    // The height takes the offset twice but the top is raised once, so the bottom drops by the
    // same amount. A height of 600 with an offset of 50 becomes 700, reaching 50 above and 50
    // below.
    const int height = static_cast<int>(Round(PropFloat(drawObj, "SectionHeight") + 2.0 * offset));
    return BuildArchBeamPolyhedron(path, info, 1, width + 2.0 * offset, axisOffset + offset, height, startTop, endTop);
}

// Finds the stretch of the axis from the point where the beam's height runs out to the far end of
// the line. It can be much longer than the beam, so BuildGradientBeamOffsetSolid trims it
// afterwards.
TVRMCustomLine2d TQTKSolidBuilder::GetGradientBeamLine(const IQTKElementDrawObj* drawObj, const TVRMCustomLine2d& line,
                                                       double offset)
{
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    // The offset belongs in both heights, because an enlarged beam reaches zero height further out
    // than the drawn one.
    const double h1 = PropFloat(drawObj, "SectionHeight") + 2.0 * offset;
    const double h2 = PropFloat(drawObj, "EndPtGradChangeHeight") + 2.0 * offset;
    // Equal heights never run out, and they would make the divisor below zero.
    if (!shape || SameValue(h1, h2, 0.0))
        return line;
    const TVRMCustomLine2d& axis = shape->GetLine();
    const double length = axis.Length();
    // Solves h1 + (h2 - h1) * s / length = 0 for s. With a length of 6000 and heights of 400 and
    // 800 this gives -6000, a point before the start. When the height falls from 800 to 400, the
    // other branch gives 12000, beyond the end.
    if (h1 < h2)
        return TVRMPositionFunc2d::SubSeg(axis, -length * h1 / (h2 - h1), AxisLengthAt(axis, line.EndPt()), true);
    return TVRMPositionFunc2d::SubSeg(axis, AxisLengthAt(axis, line.StartPt()), length * h1 / (h1 - h2), true);
}

std::unique_ptr<TVRMPolyhedron3d> TQTKSolidBuilder::BuildGradientBeamSolid(const IQTKElementDrawObj* drawObj,
                                                                           const TVRMCustomLine2d& line,
                                                                           double axisOffset, double width)
{
    // The plain beam is the enlarged one with an offset of zero, so both share the same trimming
    // and extrapolation.
    return BuildGradientBeamOffsetSolid(drawObj, line, 0.0, axisOffset, width);
}

std::unique_ptr<TVRMPolyhedron3d> TQTKSolidBuilder::BuildGradientBeamOffsetSolid(const IQTKElementDrawObj* drawObj,
                                                                                 const TVRMCustomLine2d& line,
                                                                                 double offset, double axisOffset,
                                                                                 double width)
{
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    if (!shape)
        return nullptr;
    // The piece where the height vanishes, kept to Line's own length: the
    // wedge beyond it would be cut off by every caller, and its end of no
    // height is no solid the booleans take.
    TVRMCustomLine2d piece = GetGradientBeamLine(drawObj, line, offset);
    const TVRMCustomLine2d& axis = shape->GetLine();
    if (!axis.IsArc()) {
        // Takes the overlap of the two stretches along the axis. If the piece runs from -6000 to
        // 6100 and the line from -100 to 6100, the result is -100 to 6100. An arc axis skips this
        // step.
        const double from = std::max(AxisLengthAt(axis, piece.StartPt()), AxisLengthAt(axis, line.StartPt()));
        const double to = std::min(AxisLengthAt(axis, piece.EndPt()), AxisLengthAt(axis, line.EndPt()));
        // Without an overlap worth the name the piece stays as it was, so no segment of zero or
        // negative length is made.
        if (to - from > CVRMEpsilon)
            piece = TVRMPositionFunc2d::SubSeg(axis, from, to, true);
    }
    // The piece can reach past the drawn beam, so the elevations are continued along the slope and
    // not read from the shape at those points.
    const TEndElevations e = ExtrapolatedElevationsAt(*shape, piece);
    // The offset is applied after the extrapolation. It shifts both ends alike and so leaves the
    // slopes unchanged.
    return TVRMPolyhedron3d::CreateBand(piece, width + 2.0 * offset, axisOffset + offset, e.startBottom - offset,
                                        e.startTop + offset, e.endBottom - offset, e.endTop + offset);
}

std::unique_ptr<TVRMPolyhedron3d> TQTKSolidBuilder::BuildSolidAlongLine(const IQTKElementDrawObj* drawObj,
                                                                        const TVRMCustomLine2d& line)
{
    if (IsGradientBeamDrawObj(drawObj)) {
        const Ref<IQTKCalculatorEDO> edo = GetOrCreateCalcEDO(const_cast<IQTKElementDrawObj*>(drawObj), true);
        auto* info = FastCast<IQTKLineEdoInfo>(edo.get());
        const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
        // The calculator's width and axis offset come first; the shape's own values stand in when
        // the calculator does not provide them.
        const double width = info ? info->GetWidth() : shape->GetWidth();
        const double axisOffset = info ? info->GetAxisOffset() : shape->GetAxisOffset();
        return BuildGradientBeamSolid(drawObj, line, axisOffset, width);
    }
    // An arched beam must go to BuildArchBeamSolid, since a plain sweep would lose its arch. For a
    // haunched beam the sweep gives the section's body without the haunches, which
    // BuildHaunchedBeamSolid adds.
    QTK_ASSERT(!IsArchDrawObj(drawObj));
    return BuildSectionSolidAlongLine(drawObj, line, true);
}

std::unique_ptr<TVRMPolyhedron3d> TQTKSolidBuilder::BuildHaunchedBeamOffsetSolid(const IQTKElementDrawObj* drawObj,
                                                                                 const TVRMCustomLine2d& line,
                                                                                 double offset, double axisOffset,
                                                                                 double width)
{
    // The axis offset and width are used on this branch; the sweep below takes its breadth from
    // the enlarged outline.
    if (IsGradientBeamDrawObj(drawObj))
        return BuildGradientBeamOffsetSolid(drawObj, line, offset, axisOffset, width);
    QTK_ASSERT(!IsArchDrawObj(drawObj));
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    if (!shape || shape->GetPolygon().GetCount() == 0)
        return nullptr;
    // The height of the reference stays that of the drawn section. If its top is at 0 and the
    // enlarged outline's at 50, placing 0 at the top elevation lets the solid rise 50 above it.
    TVRMPoint2d reference = TopMiddle(shape->GetPolygon());
    const auto grown = GetOffsetLineEntOutline(drawObj->GetRecord(), false, nullptr, offset, false, false);
    if (!grown || grown->GetCount() == 0)
        return nullptr;
    // Across, the middle of the enlarged outline is used, so the solid stays centred on the line.
    reference.x = TopMiddle(*grown).x;
    auto solid = TVRMPolyhedron3d::CreateSweep(*grown, line, reference, shape->GetTopElevAt(line.StartPt()),
                                               shape->GetTopElevAt(line.EndPt()));
    std::vector<std::unique_ptr<TVRMPolyhedron3d>> haunches;
    // The haunches are enlarged by the same offset before they join the body; otherwise they would
    // fall short of the enlarged beam.
    TQTKHaunchedBeamPolyhedronBuilder::BuildByOffset(drawObj, haunches, offset);
    UniteInto(*solid, haunches);
    return solid;
}

std::unique_ptr<TVRMPolyhedron3d> TQTKSolidBuilder::BuildHaunchedBeamSolid(IQTKBeamCalcEDO* beam,
                                                                           const TVRMPolyhedron3d& solid)
{
    std::vector<std::unique_ptr<TVRMPolyhedron3d>> haunches;
    TQTKHaunchedBeamPolyhedronBuilder::BuildByEdo(beam->GetElementDrawObj(), haunches);
    // The given solid is the caller's and stays unchanged. A beam for which no haunches are built
    // gets a plain copy.
    auto result = solid.Clone();
    UniteInto(*result, haunches);
    return result;
}
