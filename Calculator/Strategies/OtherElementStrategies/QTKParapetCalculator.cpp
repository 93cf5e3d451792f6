/*
 * Measures a parapet's line lengths, section, face area, volume and formwork, and takes off what
 * neighbouring elements cut from them. The rules share state through the parapet's calculation
 * object: original rules read or build line, shell and solid calculators there, and deduction
 * rules subtract a neighbour's solid from the same calculators and return the amount removed. An
 * original formwork area read after a deduction is therefore the reduced one. Calculate holds the
 * common steps, while small hooks decide whether a neighbour counts, which part of its solid cuts,
 * and which formwork kind is meant. RegisterParapetRules makes the rules known to the registry.
 */
#include "Calculator/Strategies/OtherElementStrategies/QTKParapetCalculator.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Calculator/Common/QTKBeamCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonPartSolid.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprFlatEdge.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKKeptOriginalBox.h"
#include "Calculator/Common/QTKParapetCalcEDOIntf.h"
#include "Calculator/Strategies/Common/QTKUnbuiltShell.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKDeductPolyhedronLines.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/Interface.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronLines3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

// One tolerance for two kinds of quantity: the z component of unit normals when faces are sorted,
// and the area that must be exceeded before an expression is recorded.
constexpr double CTol = 0.0010123456789;
constexpr double CCutTol = 1.0123456789e-5;
constexpr double CPi = 3.14159265358979323846;
// These three are handed to the shell calculator's Subtract as its kinds argument. They settle how
// faces lying against the other solid are treated, so a caller picks one by who owns the shared
// face, or COpening for an opening.
constexpr int CKeepShared = 1;
constexpr int COpening = 2;
constexpr int CGiveUpShared = 3;
// What the side lines of a parallel line element reach beyond its body's
// height, below and above (mm).
constexpr double CPrismMargin = 100.0;

// Throws instead of returning null, so callers use the result without a test. The record itself
// must not be null, which is why the rules check their subject first.
Ref<IQTKParapetCalcEDO> ParapetOf(IRDXRecord* record)
{
    Ref<IQTKParapetCalcEDO> parapet = RefCast<IQTKParapetCalcEDO>(GetCalcEDO(record, true));
    if (!parapet)
        throw EIntfCastError("element " + std::to_string(record->GetID()) + " is no parapet");
    return parapet;
}

// Any value other than Internal or External gives the middle line's calculator. The result can be
// null, and both callers test for that.
std::shared_ptr<TQTKDeductPolyhedronLines> LinesOf(IQTKParapetCalcEDO& parapet, TQTKParapetLine line)
{
    switch (line) {
        case TQTKParapetLine::Internal:
            return parapet.GetInternalLineDeductLines();
        case TQTKParapetLine::External:
            return parapet.GetExternalLineDeductLines();
        default:
            return parapet.GetMidLineDeductLines();
    }
}

Ref<IQTKLineEntBaseCalcEDO> LineElementOf(IRDXRecord* record)
{
    // Null comes back for a null record as well as for an element that is no line element, so one
    // test at the caller covers both.
    return record ? RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(record, true)) : nullptr;
}

// The line element's end pieces: its solid less its full-width body, the
// prism over the stretch of its middle line where both side lines run,
// reaching 100 below and above the solid.
std::shared_ptr<const TVRMPolyhedron3d> EndPieces(IQTKLineEntBaseCalcEDO& element, IRDXRecord* record)
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(&element);
    const IQTKLineShape* shape = GetRecordLineShape(record);
    const TVRMCustomLine2d *mid = element.GetMidLine(), *left = element.GetLeftLine(), *right = element.GetRightLine();
    // Without a shape or one of the three lines no body can be formed, so the whole solid cuts
    // instead. The result may thus be null or without faces, and callers have to check.
    if (!solid || !solid->HasFaces() || !shape || !mid || !left || !right)
        return solid;
    const TVRMBox3d box = solid->GetBox();
    TQTKPrismValues values;
    values.width = shape->GetLeftWidth();
    values.leftOffset = shape->GetRightWidth();
    // The margin makes the body pass right through the solid's top and bottom, so no thin slice of
    // the full-width stretch is left over. A solid from z 2800 to 3400 gets a body from 2700 to
    // 3500.
    values.startBottom = values.endBottom = box.min.z - CPrismMargin;
    values.startTop = values.endTop = box.max.z + CPrismMargin;
    const std::unique_ptr<TVRMPolyhedron3d> body = BuildPrismFromSegments(*mid, *left, *right, values);
    // The held solid is shared and const, so the subtraction works on a clone. If no body came
    // out, the clone stays whole; if the body covers the solid completely, no pieces are left and
    // the callers' HasFaces test ends the deduction.
    std::shared_ptr<TVRMPolyhedron3d> pieces = solid->Clone();
    if (body && body->HasFaces())
        TVRMNewPolyBooleanOperator::BooleanOperate(*pieces, *body, CVRMBoolSubtract);
    return pieces;
}

// A line element running along the parapet cuts its side lines only by its
// end pieces; across it, by its whole solid.
std::shared_ptr<const TVRMPolyhedron3d> LineCuttingSolid(IRDXRecord* parapet, IRDXRecord* element, IRDXRecord* judgedBy)
{
    // judgedBy settles the direction and supplies the whole solid, while element supplies the end
    // pieces. The callers here pass the same record for both.
    if (!IsLineEntsParallel(parapet, judgedBy))
        return HoldOriginalSolid(judgedBy);
    const Ref<IQTKLineEntBaseCalcEDO> line = LineElementOf(element);
    // A parallel object that is no line element gives null, which the callers take as nothing to
    // cut.
    return line ? EndPieces(*line, element) : nullptr;
}

bool IsParallelTo(IRDXRecord* parapet, IRDXRecord* object)
{
    return IsLineEntsParallel(parapet, object);
}

// The beam's middle line runs parallel to the parapet's.
bool IsParallelBeam(IRDXRecord* parapet, IRDXRecord* beam)
{
    // The cast doubles as a type check: a record that is not a beam has no line here and counts as
    // not parallel, so the rules that ask deduct nothing for it.
    const Ref<IQTKBeamCalcEDO> edo = RefCast<IQTKBeamCalcEDO>(GetCalcEDO(beam, true));
    const TVRMCustomLine2d* beamLine = edo ? edo->GetMidLine() : nullptr;
    const TVRMCustomLine2d* own = ParapetOf(parapet)->GetMidLine();
    return beamLine && own && TVRMPositionFunc2d::IsParallel(*beamLine, *own, 0.002);
}

double TakeOff(TQTKShellCalc3d* calc, const TVRMPolyhedron3d* solid, IRDXRecord* record, int kinds)
{
    // Accepting null here lets callers pass a stored calculator or a held solid straight in.
    // Otherwise the area removed is returned and the calculator keeps the reduced shell.
    if (!calc || !solid || !solid->HasFaces())
        return 0.0;
    return calc->Subtract(*solid, record, kinds);
}

// ---------------------------------------------------------------------------
// Formwork shells

using TFormboardKind = TQTKParapetFormboard;

// Null means no calculator was set for the kind. A result that is not null may still be a
// placeholder, so code that needs a real shell asks IsBuiltShellCalc as well.
std::shared_ptr<TQTKShellCalc3d> StoredFormboard(IQTKParapetCalcEDO& parapet, TFormboardKind kind)
{
    switch (kind) {
        case TFormboardKind::Side:
            return parapet.GetSideFormboardShellCalc();
        case TFormboardKind::Bottom:
            return parapet.GetBottomFormboardShellCalc();
        default:
            return parapet.GetHeadFormboardShellCalc();
    }
}

// Replaces whatever was stored for the kind, together with the deductions already made in it. The
// cases must match those of StoredFormboard, with the head as default in both.
void StoreFormboard(IQTKParapetCalcEDO& parapet, TFormboardKind kind, std::shared_ptr<TQTKShellCalc3d> calc)
{
    switch (kind) {
        case TFormboardKind::Side:
            parapet.SetSideFormboardShellCalc(std::move(calc));
            break;
        case TFormboardKind::Bottom:
            parapet.SetBottomFormboardShellCalc(std::move(calc));
            break;
        default:
            parapet.SetHeadFormboardShellCalc(std::move(calc));
            break;
    }
}

// A face looking up (+1), sideways (0) or down (-1): steeper than 45° is a
// side; a face at exactly 45° is a side when it is taller than half the
// parapet, else it looks up or down.
int ClassifyParapetFace(const TVRMFace3d& face, double solidHeight)
{
    // The normal's z component is the cosine of the face's slope, so 45° gives about 0.7071. The
    // near-equal case has to come first, or rounding would decide which way a 45° face falls. In a
    // parapet 900 high, a 45° face 500 tall is a side, as 500 exceeds 450; one 300 tall looks up
    // or down by the sign of its normal.
    const double nz = face.GetNormal().z, limit = std::cos(CPi / 4.0);
    if (SameValue(std::abs(nz), limit, CTol)) {
        const TVRMBox3d box = face.GetBox();
        if (box.max.z - box.min.z > solidHeight / 2.0)
            return 0;
        return nz > 0 ? 1 : -1;
    }
    if (nz > limit)
        return 1;
    if (nz < -limit)
        return -1;
    return 0;
}

std::unique_ptr<TVRMPolyhedronShell3d> FormboardFaces(IQTKParapetCalcEDO& parapet, const TVRMPolyhedron3d& solid,
                                                      TFormboardKind kind, const TableSourceRef& ruleContext)
{
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    const int n = solid.GetFaceCount();
    // The end faces are read at n - 2 and n - 1, so fewer than two faces would give a negative
    // index. The empty shell returned has no area.
    if (n < 2)
        return shell;
    // The solid's last two faces are taken as its start and end, in that order. With six faces, 0
    // to 3 run along the parapet, 4 is the start and 5 the end. This rests on how the solid was
    // built, so a solid with another face order would give wrong heads.
    if (kind == TFormboardKind::Head) {
        // An end face where no line element joins the parapet.
        auto* provider = FastCast<IQTKLineEdoInfoProvider>(&parapet);
        // A parapet that offers no joint information counts as free at both ends and gets both
        // head faces.
        if (!provider || provider->GetStartLineEdoInfos().empty())
            shell->AddFace(solid.GetFace(n - 2));
        if (!provider || provider->GetEndLineEdoInfos().empty())
            shell->AddFace(solid.GetFace(n - 1));
        return shell;
    }
    const TVRMBox3d box = solid.GetBox();
    const double height = box.max.z - box.min.z;
    // Tops sloping more than the setting take bottom formwork.
    const double angle =
        FieldValueFloat(GetSettingRow(ruleContext, "QTKParapetCalcSetting"), "ParapetFormboardAngle", 0.0);
    // A larger slope means a smaller z component, so "steeper than the setting" reads as "less
    // than its cosine". At 30° the limit is about 0.866: a top sloping 40° has 0.766 and takes
    // formwork, one sloping 20° has 0.940 and takes none. With the default of 0 the limit is 1,
    // and just tops level within the tolerance are left out.
    const double steepTop = std::cos(angle * CPi / 180.0);
    // Stops before the two end faces, which belong to the head kind; otherwise a vertical end
    // would be counted as side formwork too.
    for (int i = 0; i < n - 2; ++i) {
        const TVRMFace3d& face = solid.GetFace(i);
        const int cls = ClassifyParapetFace(face, height);
        // Side and bottom share no face, since each face has one class. An upward face within the
        // angle setting goes to neither.
        const bool take = kind == TFormboardKind::Side
                              ? cls == 0
                              : cls == -1 || (cls == 1 && LessThan(face.GetNormal().z, steepTop, CTol));
        if (take)
            shell->AddFace(face);
    }
    return shell;
}

// The shell of one kind, stored on the parapet, less the elements it stands
// against (it gives up the faces it shares with those of higher formwork
// priority).
std::shared_ptr<TQTKShellCalc3d> BuildParapetFormboard(IQTKParapetCalcEDO& parapet, IRDXRecord* record,
                                                       TFormboardKind kind, const TableSourceRef& ruleContext)
{
    // A parapet without a solid still gets a calculator, around an empty shell, so the kind is
    // stored with nothing in it and the steps below need no special case.
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(&parapet);
    auto calc = std::make_shared<TQTKShellCalc3d>(
        solid ? FormboardFaces(parapet, *solid, kind, ruleContext) : std::make_unique<TVRMPolyhedronShell3d>(),
        RecordRef(record), solid ? solid->Clone() : nullptr, 1.0);
    // The parapet holds the same object that the loop goes on to reduce, so the take-offs below
    // show in the stored shell without storing it again.
    StoreFormboard(parapet, kind, calc);
    TRecordList touching;
    parapet.GetRelatedByTypes(MakeElementTypeSet({0, 1, 17, 18, 20, 21, 25, 26, 64, 65}), &touching);
    for (const RecordRef& element : touching) {
        // A negative comparison means the other element ranks higher and the parapet gives up the
        // shared faces. A tie leaves them with the parapet.
        const int kinds =
            CompareFormboardPriority(record, element.get(), ruleContext) < 0 ? CGiveUpShared : CKeepShared;
        // An element whose original lies in a box, known without the solid, that comes near no face takes
        // nothing: its solid, let go since the related list read it, is not built again for that.
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(element.get(), true);
        bool hasFaces = false;
        // The box is read just when one was kept and the element has faces. Without a kept box the
        // test fails and the solid is fetched as usual, so the shortcut changes the cost and not
        // the area.
        if (TVRMBox3d box; edo && ReadKeptOriginalBox(edo.get(), hasFaces, box) && (!hasFaces || calc->Misses(box)))
            continue;
        const std::shared_ptr<const TVRMPolyhedron3d> other = HoldOriginalSolid(edo.get());
        TakeOff(calc.get(), other.get(), element.get(), kinds);
    }
    return calc;
}

std::shared_ptr<TQTKShellCalc3d> FormboardOf(IQTKParapetCalcEDO& parapet, IRDXRecord* record, TFormboardKind kind,
                                             const TableSourceRef& ruleContext)
{
    // A built shell is reused as it stands, with the deductions made so far. A missing one or a
    // placeholder leads to a full build, which overwrites the placeholder.
    if (std::shared_ptr<TQTKShellCalc3d> calc = StoredFormboard(parapet, kind); IsBuiltShellCalc(calc))
        return calc;
    return BuildParapetFormboard(parapet, record, kind, ruleContext);
}

// Sums the kinds as they stand at the moment, which lets a caller take the total before and after
// a change and use the difference. Kinds with nothing stored are skipped.
double FormboardArea(IQTKParapetCalcEDO& parapet)
{
    double area = 0.0;
    for (const TFormboardKind kind : {TFormboardKind::Side, TFormboardKind::Head, TFormboardKind::Bottom})
        if (const std::shared_ptr<TQTKShellCalc3d> calc = StoredFormboard(parapet, kind))
            area += calc->GetArea();
    return area;
}

}  // namespace

// ---------------------------------------------------------------------------
// Lengths

double TQTKParapetOriginalMidLineLen::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    // Line() is the hook that picks the middle, internal or external line, so one method serves
    // the three original lengths.
    const std::shared_ptr<TQTKDeductPolyhedronLines> lines = LinesOf(*ParapetOf(subject.get()), Line());
    return lines ? lines->GetLength() : 0.0;
}

double TQTKParapetDeductMidLineLen::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                              const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    // Comes before the Cuts test, so a subject that is no parapet throws even when the object
    // would not have cut it.
    const Ref<IQTKParapetCalcEDO> parapet = ParapetOf(subject.get());
    if (!Cuts(subject.get(), object.get()))
        return 0.0;
    // Cuts answers whether the object counts at all, CuttingSolid which part of it does. A rule
    // can change one without the other, and a null or empty solid ends in 0 here.
    const std::shared_ptr<const TVRMPolyhedron3d> solid = CuttingSolid(subject.get(), object.get());
    const std::shared_ptr<TQTKDeductPolyhedronLines> lines = LinesOf(*parapet, Line());
    if (!lines || !solid || !solid->HasFaces())
        return 0.0;
    // Works on the calculator kept by the parapet, not on a copy, so deductions by several objects
    // build on one another.
    return lines->Subtract(*solid, true, object.get());
}

bool TQTKParapetDeductMidLineLen::Cuts(IRDXRecord* parapet, IRDXRecord* object) const
{
    const std::shared_ptr<const TVRMPolyhedron3d> own = HoldOriginalSolid(parapet);
    const std::shared_ptr<const TVRMPolyhedron3d> other = HoldOriginalSolid(object);
    // A missing or empty solid on either side counts as no cut, and the test on both solids keeps
    // Position from being asked about them.
    return own && other && own->HasFaces() && other->HasFaces() && Position(*own, *other, CCutTol) == 1;
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKParapetDeductMidLineLen::CuttingSolid(IRDXRecord*, IRDXRecord* object) const
{
    // The plain case cuts with the object's whole solid; the rules below narrow this for objects
    // that run along the parapet.
    return HoldOriginalSolid(object);
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKParapetDeductInternalLineLen::CuttingSolid(IRDXRecord* parapet,
                                                                                       IRDXRecord* object) const
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(object);
    // An object without a line shape, or one that is not parallel, cuts with its whole solid. Past
    // this point the object runs along the parapet, and its full-width body must not take away the
    // side line beside it.
    if (!GetDrawObjLineShape(drawObj) || !IsParallelTo(parapet, object))
        return HoldOriginalSolid(object);
    // Along the parapet: the element's end pieces, or its parent's.
    if (const Ref<IQTKLineEntBaseCalcEDO> line = LineElementOf(object))
        return EndPieces(*line, object);
    // The object may be a part without side lines of its own, so its parent's end pieces stand in.
    // If neither is a line element, the null below means no deduction.
    IRDXRecord* parent = drawObj ? drawObj->GetParentRecord() : nullptr;
    if (const Ref<IQTKLineEntBaseCalcEDO> line = LineElementOf(parent))
        return EndPieces(*line, parent);
    return nullptr;
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKParapetDeductLineMidLineLen::CuttingSolid(IRDXRecord* parapet,
                                                                                      IRDXRecord* object) const
{
    return LineCuttingSolid(parapet, object, object);
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKParapetDeductComplexLineMidLineLen::CuttingSolid(IRDXRecord* parapet,
                                                                                             IRDXRecord* unit) const
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(unit);
    // Direction and solid both come from the parent, not from the unit. Across the parapet this
    // means the parent's whole solid cuts, and a unit without a parent cuts nothing.
    IRDXRecord* parent = drawObj ? drawObj->GetParentRecord() : nullptr;
    return parent ? LineCuttingSolid(parapet, parent, parent) : nullptr;
}

bool TQTKParapetDeductParapetMidLineLen::Cuts(IRDXRecord* parapet, IRDXRecord* other) const
{
    // Between two parapets the joint decides which one is cut. Testing the solids alone could
    // shorten both at the same corner.
    return IsLineEntCutBy(parapet, other, true);
}

bool TQTKParapetDeductParapetInternalLineLen::Cuts(IRDXRecord* parapet, IRDXRecord* other) const
{
    const std::shared_ptr<const TVRMPolyhedron3d> own = HoldOriginalSolid(parapet);
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(other);
    // Intersecting solids are enough here, whichever parapet gives way at the joint. This differs
    // from the middle line rule above.
    return own && solid && IsIntersectant(*own, *solid);
}

double TQTKParapetLenInWall::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                       const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const Ref<IQTKParapetCalcEDO> parapet = ParapetOf(subject.get());
    TRecordList walls;
    parapet->GetRelatedByTypes(MakeElementTypeSet({0, 1}), &walls);
    const IQTKLineShape* shape = GetRecordLineShape(subject.get());
    const TVRMCustomLine2d* mid = parapet->GetMidLine();
    if (walls.empty() || !shape || !mid)
        return 0.0;
    // One line along the middle line at the top less the parapet's width.
    auto lines = std::make_unique<TVRMPolyhedronLines3d>();
    // Each end takes its own elevation, so the line follows a sloping top. Tops of 1200 and 1400
    // with a width of 200 put the ends at 1000 and 1200.
    lines->AddLine(*mid, shape->GetTopElevAt(mid->StartPt()) - shape->GetLeftWidth(),
                   shape->GetTopElevAt(mid->EndPt()) - shape->GetLeftWidth());
    // A calculator of its own keeps this measurement from shortening the lines stored on the
    // parapet, which the deduction rules work on.
    TQTKDeductPolyhedronLines calc(std::move(lines), true, 1.0);
    double length = 0.0;
    for (const RecordRef& wall : walls) {
        // A wall running along the parapet counts just by its end pieces, a crossing wall by its
        // whole solid. As one calculator serves the whole loop, a stretch taken by one wall is no
        // longer there for the next to count again.
        const std::shared_ptr<const TVRMPolyhedron3d> solid = LineCuttingSolid(subject.get(), wall.get(), wall.get());
        if (solid && solid->HasFaces())
            length += calc.Subtract(*solid, true, wall.get());
    }
    return length;
}

// ---------------------------------------------------------------------------
// Section, area and volume

double TQTKParapetBoxHeight::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                       const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const IQTKLineShape* shape = GetMeasuredLineShape(subject.get());
    // An empty polygon has no extent to measure, so it is turned away before its box is read.
    if (!shape || shape->GetPolygon().GetCount() == 0)
        return 0.0;
    // The height is the full extent of the section, overhangs and drops included: points from y =
    // -300 to y = 900 give 1200.
    const TVRMBox2d box = shape->GetPolygon().Box();
    return box.max.y - box.min.y;
}

double TQTKPolyParapetSectionArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                             const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const IQTKLineShape* shape = GetMeasuredLineShape(subject.get());
    const double area = shape ? shape->GetPolygon().Area() : 0.0;
    // The expression is recorded for areas above the tolerance, but the measured value is returned
    // either way.
    if (area > CTol)
        BuildParapetSectionAreaExpr(subject.get(), area);
    return area;
}

double TQTKParapetAreaDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                              const TableSourceRef&)
{
    // Deducts is asked before any solid or calculator is fetched, so an object the rule does not
    // count costs little and changes nothing.
    if (!subject || !object || !Deducts(subject.get(), object.get()))
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> calc = ParapetOf(subject.get())->GetAreaShellCalc();
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    // Shared faces are given up whatever the formwork priority, unlike in the formwork rules
    // below.
    return TakeOff(calc.get(), solid.get(), object.get(), CGiveUpShared);
}

bool TQTKParapetAreaDeductRibbon::Deducts(IRDXRecord* parapet, IRDXRecord* ribbon) const
{
    // A ribbon that crosses the parapet takes nothing off under this rule.
    return IsParallelTo(parapet, ribbon);
}

double TQTKParapetVolDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                             const TableSourceRef&)
{
    if (!subject || !object || !Deducts(subject.get(), object.get()))
        return 0.0;
    const std::shared_ptr<TQTKSolidCalc3d> calc = ParapetOf(subject.get())->GetVolumeCalc();
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    // With no volume calculator on the parapet there is nothing to reduce, so the answer is 0 and
    // not an error.
    if (!calc || !solid || !solid->HasFaces())
        return 0.0;
    return calc->Subtract(*solid, object.get(), nullptr, true, true);
}

bool TQTKParapetVolDeductRibbon::Deducts(IRDXRecord* parapet, IRDXRecord* ribbon) const
{
    return IsParallelTo(parapet, ribbon);
}

bool TQTKParapetVolDeductParallelBeamByFact::Deducts(IRDXRecord* parapet, IRDXRecord* beam) const
{
    // Judged by the middle lines of beam and parapet, not by IsLineEntsParallel as for ribbons. A
    // crossing beam gives no deduction.
    return IsParallelBeam(parapet, beam);
}

bool TQTKParapetVolDeductParallelBeamWithoutInWallByFact::Deducts(IRDXRecord* parapet, IRDXRecord* beam) const
{
    return IsParallelBeam(parapet, beam);
}

// ---------------------------------------------------------------------------
// Formwork

double TQTKCustomFormboardArea::Calculate(const RecordRef&, const RecordRef&, const TableSourceRef&,
                                          const TableSourceRef&)
{
    return 0.0;
}

void TQTKCustomFormboardArea::BuildFormboardCalc(IQTKParapetCalcEDO& parapet, IRDXRecord* record,
                                                 const TableSourceRef& /*ruleContext*/) const
{
    // Fills just the empty kinds, so shells already built keep their deductions. The placeholders
    // are not null, yet IsBuiltShellCalc tells them from real shells, and FormboardOf still builds
    // over them.
    for (const TFormboardKind kind : {TFormboardKind::Side, TFormboardKind::Bottom, TFormboardKind::Head})
        if (!StoredFormboard(parapet, kind))
            StoreFormboard(parapet, kind, std::make_shared<TQTKUnbuiltShellCalc>(RecordRef(record)));
}

double TQTKParapetFormboardOf::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                         const TableSourceRef& ruleContext)
{
    if (!subject)
        return 0.0;
    const TFormboardKind kind = Kind();
    const Ref<IQTKParapetCalcEDO> parapet = ParapetOf(subject.get());
    // Uses a built shell if there is one, so asking for the area twice does not build it again or
    // undo deductions.
    const double area = FormboardOf(*parapet, subject.get(), kind, ruleContext)->GetArea();
    if (area > CTol) {
        switch (kind) {
            case TFormboardKind::Side:
                BuildParapetSideFormboardAreaExpr(subject.get(), area);
                break;
            case TFormboardKind::Bottom:
                BuildParapetBottomFormboardAreaExpr(subject.get(), area);
                break;
            default:
                BuildParapetHeadFormboardAreaExpr(subject.get(), area);
                break;
        }
    }
    return area;
}

void TQTKParapetFormboardOf::BuildFormboardCalc(IQTKParapetCalcEDO& parapet, IRDXRecord* record,
                                                const TableSourceRef& ruleContext) const
{
    // Builds afresh even if a shell is stored, and so drops deductions made in the old one. It has
    // to run before the deduction rules, not between them.
    BuildParapetFormboard(parapet, record, Kind(), ruleContext);
}

double TQTKParapetFormboardAreaDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                       const TableSourceRef&, const TableSourceRef& ruleContext)
{
    if (!subject || !object || !Deducts(subject.get(), object.get()))
        return 0.0;
    const Ref<IQTKParapetCalcEDO> parapet = ParapetOf(subject.get());
    // Taken off the kinds the item's original rules built; a kind they did
    // not build holds nothing to take.
    BuildFormboardCalc(*parapet, subject.get(), ruleContext);
    // Settled once for the object and used for the three kinds alike, so a shared face is treated
    // the same on side, head and bottom.
    const int kinds = Kinds(subject.get(), object.get(), ruleContext);
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    double removed = 0.0;
    for (const TFormboardKind kind : {TFormboardKind::Head, TFormboardKind::Side, TFormboardKind::Bottom})
        removed += TakeOff(StoredFormboard(*parapet, kind).get(), solid.get(), object.get(), kinds);
    return removed;
}

int TQTKParapetFormboardAreaDeductByFact::Kinds(IRDXRecord* parapet, IRDXRecord* object,
                                                const TableSourceRef& ruleContext) const
{
    // Follows the same priority rule as BuildParapetFormboard, so a neighbour met there and again
    // here is treated alike. A result of -1 gives CGiveUpShared, 0 or 1 gives CKeepShared.
    return CompareFormboardPriority(parapet, object, ruleContext) < 0 ? CGiveUpShared : CKeepShared;
}

bool TQTKParapetFormboardAreaDeductRibbon::Deducts(IRDXRecord* parapet, IRDXRecord* ribbon) const
{
    return IsParallelTo(parapet, ribbon);
}

bool TQTKParapetFormboardAreaDeductParallelBeamByFact::Deducts(IRDXRecord* parapet, IRDXRecord* beam) const
{
    return IsParallelBeam(parapet, beam);
}

int TQTKParapetFormboardAreaDeductParapetByFact::Kinds(IRDXRecord* parapet, IRDXRecord* other,
                                                       const TableSourceRef&) const
{
    // Two parapets are told apart by their joint and not by priority: the one that is cut gives up
    // the shared faces and the other keeps them, so the contact is settled from both sides.
    return IsLineEntCutBy(parapet, other, false) ? CGiveUpShared : CKeepShared;
}

double TQTKParapetFormboardAreaDeductRibbonOpeningByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                    const TableSourceRef&,
                                                                    const TableSourceRef& ruleContext)
{
    if (!subject || !object || !IsParallelTo(subject.get(), object.get()))
        return 0.0;
    const Ref<IQTKParapetCalcEDO> parapet = ParapetOf(subject.get());
    BuildFormboardCalc(*parapet, subject.get(), ruleContext);
    // Has to be read after the placeholders are set and before the opening is taken off, as the
    // result is the difference to the total at the end.
    const double before = FormboardArea(*parapet);
    const std::shared_ptr<const TVRMPolyhedron3d> opening = HoldOriginalSolid(object.get());
    if (!opening || !opening->HasFaces())
        return 0.0;
    // The amounts returned are dropped on purpose: the reveals added below offset part of them, so
    // just the totals before and after give the net figure.
    for (const TFormboardKind kind : {TFormboardKind::Head, TFormboardKind::Side, TFormboardKind::Bottom})
        TakeOff(StoredFormboard(*parapet, kind).get(), opening.get(), object.get(), COpening);
    // The opening's reveals inside the parapet become side formwork, where
    // the item holds side formwork.
    const std::shared_ptr<const TVRMPolyhedron3d> own = HoldOriginalSolid(parapet.get());
    const std::shared_ptr<TQTKShellCalc3d> side = parapet->GetSideFormboardShellCalc();
    if (own && own->HasFaces() && IsBuiltShellCalc(side)) {
        // Lists the index of each opening face, so the shell starts as the opening's full skin.
        std::vector<int> all(opening->GetFaceCount());
        for (int i = 0; i < opening->GetFaceCount(); ++i)
            all[i] = i;
        TVRMPolyhedronShell3d reveals(*opening, all);
        // Cuts the skin down to the part within the parapet's solid; faces of the opening that
        // stick out beyond the parapet must not count as formwork.
        TVRMNewPolyBooleanOperator::BooleanOperate(reveals, *own, 0, CGiveUpShared);
        if (reveals.HasFaces())
            side->AddShell(reveals, object.get(), own.get());
        // Brings the stored area up to date after the added shell, since the total below reads it.
        side->CalcArea();
    }
    // With 10 before, 2 taken off and 0.5 added as reveals, 8.5 is left and 1.5 is returned. Where
    // the reveals outweigh the area taken, the result is negative and the formwork grows.
    return before - FormboardArea(*parapet);
}

void RegisterParapetRules(TStrategyRegistry& registry)
{
    // Each rule needs an entry of its own: registering a base rule does not cover the variants
    // that share its Calculate. A rule class added to this group has to be entered here as well.
    QTK_REGISTER(registry, TQTKParapetOriginalMidLineLen);
    QTK_REGISTER(registry, TQTKParapetOriginalInternalLineLen);
    QTK_REGISTER(registry, TQTKParapetOriginalExternalLineLen);
    QTK_REGISTER(registry, TQTKParapetDeductMidLineLen);
    QTK_REGISTER(registry, TQTKParapetDeductInternalLineLen);
    QTK_REGISTER(registry, TQTKParapetDeductExternalLineLen);
    QTK_REGISTER(registry, TQTKParapetDeductLineMidLineLen);
    QTK_REGISTER(registry, TQTKParapetDeductLineInternalLineLen);
    QTK_REGISTER(registry, TQTKParapetDeductLineExternalLineLen);
    QTK_REGISTER(registry, TQTKParapetDeductComplexLineMidLineLen);
    QTK_REGISTER(registry, TQTKParapetDeductComplexLineInternalLineLen);
    QTK_REGISTER(registry, TQTKParapetDeductComplexLineExternalLineLen);
    QTK_REGISTER(registry, TQTKParapetDeductParapetMidLineLen);
    QTK_REGISTER(registry, TQTKParapetDeductParapetInternalLineLen);
    QTK_REGISTER(registry, TQTKParapetDeductParapetExternalLineLen);
    QTK_REGISTER(registry, TQTKParapetLenInWall);
    QTK_REGISTER(registry, TQTKParapetBoxHeight);
    QTK_REGISTER(registry, TQTKPolyParapetSectionArea);
    QTK_REGISTER(registry, TQTKParapetAreaDeductByFact);
    QTK_REGISTER(registry, TQTKParapetAreaDeductRibbon);
    QTK_REGISTER(registry, TQTKParapetVolDeductByFact);
    QTK_REGISTER(registry, TQTKParapetVolDeductRibbon);
    QTK_REGISTER(registry, TQTKParapetVolDeductWithoutInWallByFact);
    QTK_REGISTER(registry, TQTKParapetVolDeductParallelBeamByFact);
    QTK_REGISTER(registry, TQTKParapetVolDeductParallelBeamWithoutInWallByFact);
    QTK_REGISTER(registry, TQTKCustomFormboardArea);
    QTK_REGISTER(registry, TQTKParapetSideFormboardArea);
    QTK_REGISTER(registry, TQTKParapetBottomFormboardArea);
    QTK_REGISTER(registry, TQTKParapetHeadFormboardArea);
    QTK_REGISTER(registry, TQTKParapetFormboardAreaDeductByFact);
    QTK_REGISTER(registry, TQTKParapetFormboardAreaDeductRibbon);
    QTK_REGISTER(registry, TQTKParapetFormboardAreaDeductParallelBeamByFact);
    QTK_REGISTER(registry, TQTKParapetFormboardAreaDeductParapetByFact);
    QTK_REGISTER(registry, TQTKParapetFormboardAreaDeductRibbonOpeningByFact);
}
