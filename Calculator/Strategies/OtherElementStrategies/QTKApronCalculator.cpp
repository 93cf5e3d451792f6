/*
 * Measures aprons and what steps, walls and other aprons take from them. The area rules cut solids
 * out of the shell calculator kept by the apron's element object, and the length rules mark
 * outlines on its two length calculators. These calculators are shared between rules, so a rule's
 * result depends on which rules ran before it. The length along the wall axes is the exception: it
 * works on calculators of its own and leaves the shared ones as they were.
 */
#include "Calculator/Strategies/OtherElementStrategies/QTKApronCalculator.h"

#include <algorithm>
#include <memory>
#include <string>

#include "Calculator/Common/QTKApronCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprFlatEdge.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/CorvaMathUtils.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/SysUtils.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

// Shared by the Append calls below, so that outlines, wall bands and side lines are all matched
// with one tolerance.
constexpr double CTol = 0.0010123456789;
constexpr int CKinds = 3;
constexpr int CApronType = 61;
// The mark for the apron's outline on a wall's side line. It is used only on calculators local to
// one calculation, so it cannot clash with the element ids that serve as marks elsewhere.
constexpr int CCovered = 1;

// Throws instead of returning nil, so callers use the result unchecked. The record itself must not
// be null, which is why each rule tests its subject first.
Ref<IQTKApronCalcEDO> ApronOf(IRDXRecord* record)
{
    Ref<IQTKApronCalcEDO> apron = RefCast<IQTKApronCalcEDO>(GetCalcEDO(record, true));
    if (!apron)
        throw EIntfCastError("element " + std::to_string(record->GetID()) + " is no apron");
    return apron;
}

// The outline of a face or point element; nil without one.
const TVRMMultiPolygon2d* OutlineOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    const IQTKShape* shape = drawObj ? drawObj->GetShape() : nullptr;
    // An empty outline counts as none, so callers need a single test. The pointer refers to the
    // shape's own outline and must not be deleted.
    return shape && !shape->GetOutline().IsEmpty() ? &shape->GetOutline() : nullptr;
}

// The object's outline marked on the calculator under its id; the length of
// that mark.
double MarkOutline(TVRMLinearCalcContr& lengths, IRDXRecord* object, const IRDXRecord* record)
{
    const TVRMMultiPolygon2d* outline = OutlineOf(object);
    if (!outline)
        return 0.0;
    const int mark = object->GetID();
    // This changes the calculator: the stretch now carries the object's mark and no longer belongs
    // to the length the plain rules report.
    lengths.Append(*outline, mark, record, true, CTol);
    return lengths.GetLengthFor(mark);
}

// Does nothing for an element without a solid or faces. The area taken is not returned; the caller
// finds it by comparing GetArea before and after.
void SubtractSolidOf(TQTKShellCalc3d& calc, IRDXRecord* element)
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(element);
    if (solid && solid->HasFaces())
        calc.Subtract(*solid, element, CKinds, nullptr, true, true);
}

// A wall without a thickness that stands for no masonry takes no area.
bool IsThinVirtualWall(IRDXRecord* wall)
{
    return IsVirtualWallRecord(wall) && GetRecordPropFloat(wall, "Thickness") == 0.0;
}

// The length of a stretch [s, t] of a side line of length sideLength,
// measured on the axis: its ends where they fall inside the side line are
// found on the axis (clamped to it), an end before the side line's start
// counts from the axis start and one past its end at the axis end.
double AxisLength(const TVRMCustomLine2d& side, const TVRMCustomLine2d& axis, const TVRMCustomLine2d& stretch)
{
    // Example: the side line is 5000 long and the axis 5200. A stretch from 1000 to 5000 on the
    // side, whose start falls at 1100 on the axis, ends at the side's end and so counts to 5200,
    // giving 4100.
    const double sideLength = side.Length(), axisLength = axis.Length();
    const auto onAxis = [&](const TVRMPoint2d& p) { return std::clamp(axis.LengthAtPoint(p), 0.0, axisLength); };
    double u = side.LengthAtPoint(stretch.StartPt());
    // A stretch that starts at or past the side line's end lies wholly outside it. The test on the
    // end point below does the same for one lying before the start.
    if (u >= sideLength)
        return 0.0;
    u = u <= 0.0 ? 0.0 : onAxis(stretch.StartPt());
    double v = side.LengthAtPoint(stretch.EndPt());
    if (v <= 0.0)
        return 0.0;
    v = v >= sideLength ? axisLength : onAxis(stretch.EndPt());
    return v - u;
}

}  // namespace

// Cuts in two passes and reads the area after each, so that the expression can show the shares
// apart. From 10,000,000 mm², aprons that leave 9,200,000 and walls that leave 9,000,000 give
// deductions of 800,000 and 200,000 and a result of 9,000,000. The cuts stay in the shared
// calculator for the foot step rule.
double TQTKApronOriginalArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                        const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const Ref<IQTKApronCalcEDO> apron = ApronOf(subject.get());
    const std::shared_ptr<TQTKShellCalc3d> calc = apron->GetAreaShellCalc();
    if (!calc)
        return 0.0;
    const int count = apron->GetRelatedCount();
    const double a0 = calc->GetArea();
    // The apron listed first keeps an overlap.
    for (int i = count - 1; i >= 0; --i) {
        const RecordRef other = apron->GetRelated(i);
        // Of two overlapping aprons only the one with the larger index loses the overlap, so it is
        // counted once. Being strict, the comparison also passes over the subject, should it be
        // among its own related elements.
        if (GetRecordElementTypeID(other.get()) == CApronType && other->GetRecordIndex() < subject->GetRecordIndex())
            SubtractSolidOf(*calc, other.get());
    }
    const double a1 = calc->GetArea();
    // This must follow the pass over the aprons: where a wall stands on an overlap, that area is
    // already gone and counts as the aprons' share.
    for (int i = count - 1; i >= 0; --i) {
        const RecordRef other = apron->GetRelated(i);
        const int type = GetRecordElementTypeID(other.get());
        if ((type == 0 || type == 1) && !IsThinVirtualWall(other.get()))
            SubtractSolidOf(*calc, other.get());
    }
    const double area = calc->GetArea();
    if (area > 0.0)
        BuildApronAreaExpr(subject.get(), a0 - a1, a1 - area);
    return area;
}

// Cuts with a prism raised from the step's outline rather than with the step's solid, so the
// step's own height does not decide how much is covered.
double TQTKApronAreaDeductFootStep::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                              const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> calc = ApronOf(subject.get())->GetAreaShellCalc();
    const TVRMMultiPolygon2d* outline = OutlineOf(object.get());
    const TVRMPolyhedronShell3d* shell = calc ? calc->GetShell() : nullptr;
    if (!outline || !shell || !shell->HasFaces())
        return 0.0;
    // The step's outline standing from 100 below the apron to its top.
    TVRMBox3d box = shell->GetFace(0).GetBox();
    // The boxes of all faces together give the apron's full height range. A shell from z -50 to 30
    // gets a prism that starts at -150 and is 80 + 100 = 180 high, so it ends at 30.
    for (const TVRMFace3d& face : shell->GetFaces())
        box.Extend(face.GetBox());
    const std::unique_ptr<TVRMPolyhedron3d> prism =
        TVRMPolyhedron3d::CreatePrism(*outline, box.min.z - 100.0, box.max.z - box.min.z + 100.0);
    if (!prism || !prism->HasFaces())
        return 0.0;
    const std::shared_ptr<const TVRMPolyhedron3d> step = HoldOriginalSolid(object.get());
    // The step's solid is only handed along and may be null; the prism does the cutting. The shell
    // stays reduced for the rules that follow.
    return calc->Subtract(*prism, object.get(), CKinds, step.get(), true, true);
}

// Reports only the unmarked length, so it has to run after the deductions it should reflect. A
// missing calculator counts as 0, and no expression is written for a zero length.
double TQTKApronTunchWallLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                           const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const std::shared_ptr<TVRMLinearCalcContr> lengths = ApronOf(subject.get())->GetTunchWallLengthCalc();
    const double length = lengths ? lengths->GetNullLength() : 0.0;
    if (length > 0.0)
        BuildApronTouchWallLengthExpr(subject.get(), length);
    return length;
}

// The shared procedure of the two covered-length rules: the subclass picks the calculator through
// Lengths, and the object's outline is marked on it.
double TQTKApronCoveredLength::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                         const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const Ref<IQTKApronCalcEDO> apron = ApronOf(subject.get());
    // A plain pointer without ownership. The element object keeps the calculator, so the reference
    // to the apron has to be held until the marking is done.
    TVRMLinearCalcContr* lengths = Lengths(*apron);
    return lengths ? MarkOutline(*lengths, object.get(), object.get()) : 0.0;
}

TVRMLinearCalcContr* TQTKApronTunchWallLengthDeductFootStepLength::Lengths(IQTKApronCalcEDO& apron) const
{
    return apron.GetTunchWallLengthCalc().get();
}

TVRMLinearCalcContr* TQTKApronPerimeterDeductApronLength::Lengths(IQTKApronCalcEDO& apron) const
{
    return apron.GetPerimeterCalc().get();
}

double TQTKApronPerimeter::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                     const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const std::shared_ptr<TVRMMultiPolyLinearCalc2d> lengths = ApronOf(subject.get())->GetPerimeterCalc();
    const double length = lengths ? lengths->GetNullLength() : 0.0;
    if (length > 0.0)
        BuildApronPerimeterExpr(subject.get(), length);
    return length;
}

// Marks each related wall under its own id and adds up the lengths. The marks remain on the
// perimeter calculator, so a later perimeter rule no longer sees these stretches as free.
double TQTKApronPerimeterDeductTunchWallLength::Calculate(const RecordRef& subject, const RecordRef&,
                                                          const TableSourceRef&, const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const Ref<IQTKApronCalcEDO> apron = ApronOf(subject.get());
    const std::shared_ptr<TVRMMultiPolyLinearCalc2d> lengths = apron->GetPerimeterCalc();
    if (!lengths)
        return 0.0;
    TRecordList walls;
    apron->GetRelatedByTypes(MakeElementTypeSet({0, 1}), &walls);
    double sum = 0.0;
    for (const RecordRef& wall : walls) {
        // An element that offers no line object or no middle line is passed over and adds nothing.
        const Ref<IQTKLineEntBaseCalcEDO> line = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(wall, true));
        const TVRMCustomLine2d* middle = line ? line->GetMidLine() : nullptr;
        if (!middle)
            continue;
        // A wall's thickness on both sides of its middle line: the apron touches
        // the wall on whichever side it lies, however the wall was drawn.
        const double thickness = GetRecordPropFloat(wall.get(), "Thickness");
        TVRMMultiPolygon2d band;
        // The thickness is laid off on each side, so a 240 wall gets a band 480 wide.
        band.Add(TVRMPolygon2d::CreateBand(*middle, thickness, thickness));
        const int mark = wall->GetID();
        lengths->Append(band, mark, wall.get(), true, CTol);
        sum += lengths->GetLengthFor(mark);
    }
    return sum;
}

// Example: a step covers 3000 of the perimeter, 1200 of it along walls, and the result is 1800.
// Both calculators are marked on the way, so this rule also shortens what the wall-touching length
// reports afterwards.
double TQTKApronPerimeterDeductFootStepLength::Calculate(const RecordRef& subject, const RecordRef& object,
                                                         const TableSourceRef&, const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const Ref<IQTKApronCalcEDO> apron = ApronOf(subject.get());
    const std::shared_ptr<TVRMMultiPolyLinearCalc2d> perimeter = apron->GetPerimeterCalc();
    const std::shared_ptr<TVRMLinearCalcContr> touching = apron->GetTunchWallLengthCalc();
    // Only the perimeter is indispensable. Without the wall-touching calculator nothing is taken
    // off and the whole covered length counts.
    if (!perimeter)
        return 0.0;
    // The same measure in every mode: detail mode only adds the details.
    const double covered = MarkOutline(*perimeter, object.get(), object.get());
    const double alongWalls = touching ? MarkOutline(*touching, object.get(), nullptr) : 0.0;
    return covered - alongWalls;
}

// Takes each related element in turn, finds which of its two sides the apron covers more, and
// converts the covered stretches of that side to lengths on the axis.
double TQTKApronLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                  const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const Ref<IQTKApronCalcEDO> apron = ApronOf(subject.get());
    const TVRMMultiPolygon2d* outline = OutlineOf(subject.get());
    TRecordList elements;
    apron->GetRelatedByTypes(MakeElementTypeSet({0, 1, 69}), &elements);
    if (!outline || elements.empty())
        return 0.0;
    double result = 0.0;
    std::string text;
    int number = 0;
    for (const RecordRef& element : elements) {
        ++number;
        const Ref<IQTKLineEntBaseCalcEDO> line = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(element, true));
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(element.get());
        const auto* shape = drawObj ? FastCast<const IQTKLineShape>(drawObj->GetShape()) : nullptr;
        const TVRMCustomLine2d* left = line ? line->GetLeftLine() : nullptr;
        const TVRMCustomLine2d* right = line ? line->GetRightLine() : nullptr;
        double sum = 0.0;
        if (shape && left && right) {
            // Fresh calculators for each element, so marks from one wall cannot affect the next.
            TQTKLinearCalc2d onLeft(*left, false), onRight(*right, false);
            const double coveredLeft = onLeft.Append(*outline, CCovered, nullptr, false, CTol);
            const double coveredRight = onRight.Append(*outline, CCovered, nullptr, false, CTol);
            // Only one side counts, or an apron reaching across the wall would be measured twice.
            // On a tie the right side is used.
            const bool useLeft = coveredLeft > coveredRight;
            const TQTKLinearCalc2d& side = useLeft ? onLeft : onRight;
            const TVRMSeg2dList stretches = side.BuildSubLines(CCovered);
            // The cover may be broken into several stretches; each is converted by itself, so the
            // gaps between them are not counted.
            for (const TVRMCustomLine2d& stretch : stretches.Items())
                sum += AxisLength(side.GetLine(), shape->GetLine(), stretch);
        }
        result += sum;
        if (!text.empty())
            text.push_back('+');
        // Elements that add nothing still get a term, so the numbers follow the places in the
        // list. Sums of 4100 and 0 give "4.1<1>+0<2>", in metres, while the result stays in mm.
        text += Format("%g<%s>", {FRound(sum / 1000.0, 4, 1e-12), std::to_string(number)});
    }
    if (result > 0.0)
        AddExprText(subject.get(), text);
    return result;
}

// TQTKApronCoveredLength is left out because it is abstract; its two subclasses are registered
// instead.
void RegisterApronRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKApronOriginalArea);
    QTK_REGISTER(registry, TQTKApronAreaDeductFootStep);
    QTK_REGISTER(registry, TQTKApronTunchWallLength);
    QTK_REGISTER(registry, TQTKApronTunchWallLengthDeductFootStepLength);
    QTK_REGISTER(registry, TQTKApronPerimeter);
    QTK_REGISTER(registry, TQTKApronPerimeterDeductTunchWallLength);
    QTK_REGISTER(registry, TQTKApronPerimeterDeductApronLength);
    QTK_REGISTER(registry, TQTKApronPerimeterDeductFootStepLength);
    QTK_REGISTER(registry, TQTKApronLength);
}
