/*
 * Measures a coping's length, section, volume, formwork and exposed faces, and takes off what
 * other elements cover. The deduction rules fetch a solid or shell calculator from the coping's
 * calculation object and subtract the other element's solid from it. The exposed-area rules build
 * their own shell calculator, take walls and parapets off it and store it on the coping;
 * TQTKCopingOutAreaDeductCoping reads that one back, so an exposed-area rule has to run before it.
 * The inner-side variant changes only which faces go into the shell.
 */
#include "Calculator/Strategies/OtherElementStrategies/QTKCopingCalculator.h"

#include <memory>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprBeam.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKCopingCalcEDOIntf.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Interface.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

constexpr int CWallType = 0;
constexpr int CCopingType = 70;
constexpr double CTol = 0.0010123456789;
constexpr double CFaceAngle = 45.0;
// Passed to the subtractions and cuts: whether the coping keeps the faces it shares with the other
// body, or gives them up.
constexpr int CKeepShared = 1;
constexpr int CGiveUpShared = 3;
// Which side of the coping is its inner side: 1 the left, 2 the right, 3 both.
constexpr int CInnerLeft = 1, CInnerRight = 2, CInnerBoth = 3;

// Throws for an element of another kind, so callers use the result without a test. The record
// itself must not be null, as its id goes into the message.
Ref<IQTKCopingCalcEDO> CopingOf(IRDXRecord* record)
{
    Ref<IQTKCopingCalcEDO> coping = RefCast<IQTKCopingCalcEDO>(GetCalcEDO(record, true));
    if (!coping)
        throw EIntfCastError("element " + std::to_string(record->GetID()) + " is no coping");
    return coping;
}

// Gives -1 for a null record or one without a draw object; 0 would not do, because it is the wall
// type.
int ElementTypeOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    return drawObj ? drawObj->GetElementTypeID() : -1;
}

// A missing section shape is an error, but a section of zero area is returned as it is, and the
// callers compare it with the tolerance.
double SectionArea(IRDXRecord* coping)
{
    const IQTKLineShape* shape = GetMeasuredLineShape(coping);
    if (!shape)
        throw EIntfCastError("element " + std::to_string(coping->GetID()) + " has no section to measure");
    return shape->GetPolygon().Area();
}

// Subtracts the object's original solid from the calculator, which is changed by it, and returns
// the amount Subtract reports. An object without a solid or without faces leaves the calculator
// untouched and gives 0.
double TakeOff(TQTKShellCalc3d& calc, IRDXRecord* object, int kinds)
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object);
    if (!solid || !solid->HasFaces())
        return 0.0;
    return calc.Subtract(*solid, object, kinds);
}

// The coping's faces of the direction codes, its end faces left out.
std::unique_ptr<TVRMPolyhedronShell3d> FacesOf(IRDXRecord* record, TQTKFaceCodeSet codes)
{
    const Ref<IQTKCopingCalcEDO> coping = CopingOf(record);
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(coping.get());
    const TVRMCustomLine2d* line = coping->GetMidLine();
    // Missing geometry gives an empty shell, not null, because BuildOutShell calls HasFaces and
    // GetFaces on the result without testing the pointer.
    if (!solid || !solid->HasFaces() || !line)
        return std::make_unique<TVRMPolyhedronShell3d>();
    return BuildShellByDirection(*solid, *line, codes, coping->GetEndFaceIndexes(), CFaceAngle);
}

// The elements of the types related to the coping that run parallel to it.
TRecordList ParallelRelated(IQTKCopingCalcEDO& coping, IRDXRecord* record, std::initializer_list<int> types)
{
    TRecordList related, parallel;
    coping.GetRelatedByTypes(MakeElementTypeSet(types), &related);
    for (const RecordRef& other : related)
        if (IsLineEntsParallel(record, other.get()))
            parallel.push_back(other);
    return parallel;
}

// The coping's inner side: both on a parapet; on walls exactly as wide as the
// coping, the side away from a wall's one external side (both sides when a
// wall has two or none, or the walls disagree); both when nothing tells.
int FindCopingInnerSide(IRDXRecord* record)
{
    const Ref<IQTKCopingCalcEDO> coping = CopingOf(record);
    if (!ParallelRelated(*coping, record, {69}).empty())
        return CInnerBoth;
    const IQTKLineShape* own = GetRecordLineShape(record);
    if (!own)
        return CInnerBoth;
    const TVRMCustomLine2d axis = own->GetLine();
    // 0 means that no wall has decided yet. The first usable wall sets the side, an equal one
    // confirms it and a different one turns it into 3, where it stays: 1, 1 gives 1, while 1, 2, 1
    // gives 3.
    int result = 0;
    for (const RecordRef& other : ParallelRelated(*coping, record, {0, 1})) {
        const IQTKLineShape* shape = GetRecordLineShape(other.get());
        const Ref<IQTKCustomWallCalcEDO> wall = RefCast<IQTKCustomWallCalcEDO>(GetCalcEDO(other, true));
        // Left widths are compared without a tolerance, so a wall at 100 beside a coping at 120
        // has no say in the result.
        if (!shape || !wall || shape->GetLeftWidth() != own->GetLeftWidth())
            continue;
        const bool left = wall->IsLeftSideExternal(), right = wall->IsRightSideExternal();
        int code = CInnerBoth;
        // Equal flags mean two external sides or none, which leaves the code at both.
        if (left != right) {
            const TVRMCustomLine2d* mid = wall->GetMidLine();
            // A wall's left and right follow its own line, so a wall drawn against the coping's
            // direction has its sides swapped as seen from the coping. Without a middle line the
            // directions count as equal.
            const bool same = !mid || TVRMPositionFunc2d::IsSameDirection(*mid, axis);
            // The inner side is opposite the external one. Left external and same direction gives
            // the right; left external and opposite direction gives the left; right external and
            // same direction gives the left.
            code = (same == left) ? CInnerRight : CInnerLeft;
        }
        result = result == 0 || result == code ? code : CInnerBoth;
    }
    return result == 0 ? CInnerBoth : result;
}

}  // namespace

double TQTKCopingLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                   const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const double area = SectionArea(subject.get());
    // Leaves before the division below, which a section of no area would spoil.
    if (area <= CTol)
        return 0.0;
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(subject.get());
    // A solid of 60,000,000 mm³ over a section of 30,000 mm² gives 2,000 mm. The solid is the
    // original one, so deductions made by other rules do not shorten the length.
    return solid ? solid->GetVolume() / area : 0.0;
}

double TQTKCopingSectiongArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                         const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const double area = SectionArea(subject.get());
    // Only the formula depends on the tolerance; the area is returned in either case.
    if (area > CTol)
        BuildCopingSectionAreaExpr(subject.get());
    return area;
}

double TQTKCopingVolDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                            const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const Ref<IQTKCopingCalcEDO> coping = CopingOf(subject.get());
    // Between two copings the overlap is taken off only if the subject is the one being cut.
    // Elements of other types go straight to the subtraction.
    if (ElementTypeOf(object.get()) == CCopingType && !IsLineEntCutBy(subject.get(), object.get(), true))
        return 0.0;
    const std::shared_ptr<TQTKSolidCalc3d> calc = coping->GetVolumeSolidCalc();
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    if (!calc || !solid || !solid->HasFaces())
        return 0.0;
    return calc->Subtract(*solid, object.get(), nullptr, true, true);
}

// Reads the area from the same formwork calculator that TQTKCopingFormBoardDeductByFact subtracts
// from, and writes a formula only above the tolerance.
double TQTKCopingFormBoardOriginalArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                  const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> calc = CopingOf(subject.get())->GetFormboardShellCalc();
    const double area = calc ? calc->GetArea() : 0.0;
    if (area > CTol)
        BuildCopingFormboardAreaExpr(subject.get(), calc.get());
    return area;
}

double TQTKCopingFormBoardDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                  const TableSourceRef&, const TableSourceRef& ruleContext)
{
    if (!subject || !object)
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> calc = CopingOf(subject.get())->GetFormboardShellCalc();
    if (!calc)
        return 0.0;
    // Below 0 the object comes first and the coping gives up the shared faces; above 0 the coping
    // keeps them; 0 is a tie, settled further down.
    const int priority = CompareFormboardPriority(subject.get(), object.get(), ruleContext);
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(object.get());
    // Tested ahead of the priority branches, so a concrete wall takes this way at any priority;
    // the sign only decides whether the coping gives up the shared faces.
    if (drawObj && drawObj->GetElementTypeID() == CWallType && IsConcreteElement(drawObj))
        return SubtractWallFromShell(*calc, object.get(), priority < 0, true);
    if (priority < 0)
        return TakeOff(*calc, object.get(), CGiveUpShared);
    if (priority > 0)
        return TakeOff(*calc, object.get(), CKeepShared);
    // On a tie the cut decides: a coping cut by the object gives up the shared faces, and one that
    // is not cut loses nothing at all.
    if (IsLineEntCutBy(subject.get(), object.get(), false))
        return TakeOff(*calc, object.get(), CGiveUpShared);
    return 0.0;
}

double TQTKCopingOriginalOutArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                            const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const Ref<IQTKCopingCalcEDO> coping = CopingOf(subject.get());
    // BuildOutShell is virtual, so this one Calculate serves the full and the inner-side area
    // alike.
    auto calc = std::make_shared<TQTKShellCalc3d>(BuildOutShell(subject.get()), subject, 1.0);
    TRecordList under;
    coping->GetRelatedByTypes(MakeElementTypeSet({0, 1, 69}), &under);
    for (const RecordRef& element : under) {
        // The count is taken before the subtraction, so that just the details this element adds
        // are marked as part of the original quantity, and earlier details keep their state.
        const int from = GetDeductDetailCount();
        TakeOff(*calc, element.get(), CKeepShared);
        MarkDeductDetailsOriginalSince(from);
    }
    const double area = calc->GetArea();
    // Stored whatever the area, zero included, after the elements underneath are off; other
    // copings are then subtracted from this remainder.
    coping->SetOutAreaCalc(calc);
    BuildCopingFaceAreaExpr(subject.get(), calc.get(), true);
    return area;
}

std::unique_ptr<TVRMPolyhedronShell3d> TQTKCopingOriginalOutArea::BuildOutShell(IRDXRecord* coping) const
{
    return FacesOf(coping, MakeFaceCodeSet({CQTKFaceDirLeft, CQTKFaceDirRight, CQTKFaceDirBottom, CQTKFaceDirTop}));
}

// Puts the shell together from two parts, because only the bottom is halved at the middle line
// while the side and the top go in whole. An undecided side falls back to the full shell of the
// base.
std::unique_ptr<TVRMPolyhedronShell3d> TQTKCopingInnerSideOriginalOutArea::BuildOutShell(IRDXRecord* coping) const
{
    const int side = FindCopingInnerSide(coping);
    if (side == CInnerBoth)
        return TQTKCopingOriginalOutArea::BuildOutShell(coping);
    // The bottom on the inner side of the middle line, the inner side and the top.
    std::unique_ptr<TVRMPolyhedronShell3d> shell = FacesOf(coping, MakeFaceCodeSet({CQTKFaceDirBottom}));
    const Ref<IQTKCopingCalcEDO> edo = CopingOf(coping);
    const IQTKLineShape* shape = GetRecordLineShape(coping);
    const TVRMCustomLine2d* mid = edo->GetMidLine();
    if (mid && shape && shell->HasFaces()) {
        // Twice the left width and 1 mm more carries the cutting strip past the coping's edge: a
        // left width of 120 gives 241.
        const double reach = 2.0 * shape->GetLeftWidth() + 1.0;
        // A negative offset lies to the left of the middle line and a positive one to the right.
        // Both calls pass the left border of the strip first.
        if (side == CInnerLeft)
            TVRMNewPolyBooleanOperator::Cut(*shell, TVRMOffsetFunc2d::Offset(*mid, -reach), *mid, CGiveUpShared);
        else
            TVRMNewPolyBooleanOperator::Cut(*shell, *mid, TVRMOffsetFunc2d::Offset(*mid, reach), CGiveUpShared);
    }
    // Fetched after the cut and added to the shell afterwards, so that the cut cannot trim the
    // side and top faces.
    const std::unique_ptr<TVRMPolyhedronShell3d> rest =
        FacesOf(coping, MakeFaceCodeSet({side == CInnerLeft ? CQTKFaceDirLeft : CQTKFaceDirRight, CQTKFaceDirTop}));
    for (const TVRMFace3d& face : rest->GetFaces())
        shell->AddFace(face);
    return shell;
}

// Subtracts from the calculator an exposed-area rule stored on the subject; where none is held
// there is nothing to reduce and the result is 0.
double TQTKCopingOutAreaDeductCoping::Calculate(const RecordRef& subject, const RecordRef& object,
                                                const TableSourceRef&, const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> calc = CopingOf(subject.get())->GetOutAreaCalc();
    if (!calc)
        return 0.0;
    // The coping laid later (greater record id) gives up the faces it shares
    // with the earlier one.
    return TakeOff(*calc, object.get(), object->GetID() < subject->GetID() ? CGiveUpShared : CKeepShared);
}

void RegisterCopingRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKCopingLength);
    QTK_REGISTER(registry, TQTKCopingSectiongArea);
    QTK_REGISTER(registry, TQTKCopingVolDeductByFact);
    QTK_REGISTER(registry, TQTKCopingFormBoardOriginalArea);
    QTK_REGISTER(registry, TQTKCopingFormBoardDeductByFact);
    QTK_REGISTER(registry, TQTKCopingOriginalOutArea);
    QTK_REGISTER(registry, TQTKCopingInnerSideOriginalOutArea);
    QTK_REGISTER(registry, TQTKCopingOutAreaDeductCoping);
}
