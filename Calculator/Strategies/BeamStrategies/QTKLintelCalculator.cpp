/*
 * Calculates a lintel's length, width, height, section area, volume and formwork areas, and what
 * neighbouring elements take off the volume and formwork. Most strategies fetch the lintel's
 * calculation object through GetLintelEdo and read or subtract from its volume, side and bottom
 * calculators, while a few read record properties directly. The original quantities and the
 * deductions meet in those calculators, which belong to the calculation object and not to the
 * strategies. The wall volume rule also looks at the other members in the same wall, to decide how
 * much of the lintel's height is deducted.
 */
#include "Calculator/Strategies/BeamStrategies/QTKLintelCalculator.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorExprBeam.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKLintelCalcEDOIntf.h"
#include "Calculator/Strategies/BeamStrategies/QTKBeamCalcCommon.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Host/ElementModel/QTKArchSectionPolygons.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// The first two types are the members StackedHeight collects from a wall. The last two are the
// openings whose wall TQTKLintelWidth has to search for.
constexpr int CLintelType = 12;
constexpr int CTieBeamType = 18;
constexpr int CRibbonWindowType = 8;
constexpr int CRibbonOpeningType = 9;
constexpr double CMergeTolerance = 0.0010123456789;

Ref<IQTKLintelCalcEDO> GetLintelEdo(IRDXRecord* record)
{
    const Ref<IQTKLintelCalcEDO> lintel = RefCast<IQTKLintelCalcEDO>(GetCalcEDO(record, true));
    // Throwing here lets callers use the result without a null check.
    if (!lintel)
        throw EIntfCastError("the element is not a lintel");
    return lintel;
}

// One arch record's length along the lintel of plan length Length.
double ArchLength(const std::array<int, 5>& r, double length, bool half)
{
    // For a partial arch the span is mirrored about the lintel's end and half of the whole arc is
    // taken. With length 3000 and r[0] = 500, the arc runs from 500 to 2 * 3000 - 500 = 5500, and
    // half of it is added to the straight 500.
    if (half)
        return r[0] + GetArcLength(r[0], static_cast<int>(Round(2.0 * length - r[0])), r[2], r[3], r[4]) / 2.0;
    // The straight parts lie on both sides of the arc. With length 3000, r[0] = 500 and r[1] =
    // 2500 they come to 3000 - 2500 + 500 = 1000, and the arc between 500 and 2500 is added.
    return (length - r[1] + r[0]) + GetArcLength(r[0], r[1], r[2], r[3], r[4]);
}

// The height the wall's other lintels and ring beams along this lintel (more
// than 100 mm of the lintel's line in common) make up between the wall's
// bottom and the lintel's bottom, at the lintel's reference point.
double StackedHeight(IRDXRecord* lintel, IRDXRecord* wall)
{
    const Ref<IQTKCalculatorEDO> wallEdo = GetCalcEDO(wall, true);
    const IQTKLineShape* own = GetRecordLineShape(lintel);
    const IQTKLineShape* wallShape = GetRecordLineShape(wall);
    TVRMPoint2d at;
    // A zero here makes the caller work with its full threshold, as if nothing were stacked below
    // the lintel.
    if (!wallEdo || !own || !wallShape || !LineReferencePoint(lintel, at))
        return 0.0;
    const double ownBottom = own->GetEndPtBottomElev();
    const double wallBottom = wallShape->GetBottomElevAt(at);
    std::vector<std::pair<double, double>> ranges;
    TRecordList members;
    wallEdo->GetRelatedByTypes(MakeElementTypeSet({CLintelType, CTieBeamType}), &members);
    for (const RecordRef& other : members) {
        const IQTKLineShape* shape = GetRecordLineShape(other.get());
        // The wall's related members can include the lintel itself, which must not count towards
        // its own stack.
        if (other->GetID() == lintel->GetID() || !shape ||
            !TVRMPositionFunc2d::IsParallel(shape->GetLine(), own->GetLine(), 0.002))
            continue;
        TVRMCustomLine2d piece;
        // A member that shares exactly 100 mm with the lintel, within tolerance, is still left
        // out.
        if (!TVRMPositionFunc2d::SubSeg(shape->GetLine(), own->GetLine(), piece) ||
            !GreaterThan(piece.Length(), 100.0, CMergeTolerance))
            continue;
        const double bottom = shape->GetBottomElevAt(at);
        // A member that starts below the wall's bottom is dropped whole, not clipped, while one
        // that reaches past the lintel's bottom is cut there. With a wall bottom of 0 and a lintel
        // bottom of 2400, a member from 2100 to 2500 gives the range 2100 to 2400.
        if (GreaterEqualThan(bottom, wallBottom, CMergeTolerance) && LessThan(bottom, ownBottom, CMergeTolerance))
            ranges.emplace_back(bottom, std::min(shape->GetTopElevAt(at), ownBottom));
    }
    // The ranges are handed over together instead of being summed, since members can overlap in
    // height: 2100 to 2300 and 2200 to 2400 cover 300 mm, not 400.
    return MergedLength(std::move(ranges));
}

}  // namespace

// ---------------------------------------------------------------------------

double TQTKLintelLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                   const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const IQTKLineShape* shape = GetMeasuredLineShape(subject.get());
    const bool half = IsPartialArchDrawObj(GetRecordDrawObj(subject.get()));
    if (shape && (half || IsArchRecord(subject.get()))) {
        const TQTKLineSectionInfo& info = shape->GetSectionInfo();
        const double length = shape->GetLine().Length();
        // The section carries two arch records, and the result is their mean: 3200 and 3000 give
        // 3100.
        return (ArchLength(info.firstArch, length, half) + ArchLength(info.secondArch, length, half)) / 2.0;
    }
    // A lintel that is not an arch, or has no measured line shape, takes the length of its
    // calculation line, or zero if it has none.
    const TVRMCustomLine2d* line = GetLintelEdo(subject.get())->GetCalcLine();
    return line ? line->Length() : 0.0;
}

double TQTKLintelWidth::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                  const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const double width = GetRecordPropFloat(subject.get(), "SectionWidth");
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(subject.get());
    IRDXRecord* opening = drawObj ? drawObj->GetParentRecord() : nullptr;
    // The lintel's own section width wins when it is set. The wall thickness is only a fallback,
    // and it needs a parent opening to start from.
    if (!IsZero(width, CMergeTolerance) || !opening)
        return width;
    const int type = GetRecordElementTypeID(opening);
    // For other opening types the wall is the opening's parent record. The two ribbon types go
    // through FindOpeningWall instead.
    if (type != CRibbonWindowType && type != CRibbonOpeningType) {
        const IQTKElementDrawObj* openingObj = GetRecordDrawObj(opening);
        IRDXRecord* wall = openingObj ? openingObj->GetParentRecord() : nullptr;
        return wall ? GetRecordPropFloat(wall, "Thickness") : 0.0;
    }
    RecordRef wall;
    return FindOpeningWall(opening, wall) ? GetRecordPropFloat(wall.get(), "Thickness") : 0.0;
}

double TQTKLintelHeight::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                   const TableSourceRef&)
{
    QTK_ASSERT(subject);
    return GetRecordPropFloat(subject.get(), "SectionHeight");
}

double TQTKLintelSectionArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                        const TableSourceRef&)
{
    QTK_ASSERT(subject);
    // Arched lintels report no section area and get no expression.
    if (IsArchRecord(subject.get()))
        return 0.0;
    const TVRMMultiPolygon2d* section = GetLintelEdo(subject.get())->GetPlanPolygon();
    const double area = section ? section->Area() : 0.0;
    if (!IsZero(area))
        BuildSectionAreaExpr(subject.get(), section);
    return area;
}

double TQTKLintelVolDeductByFace::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                            const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    TQTKSolidCalc3d* volume = GetLintelEdo(subject.get())->GetVolumeCalc();
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    // The subtraction runs on the lintel's own volume calculator, the one TQTKLintelOriginalVol
    // reads its volume from.
    return volume && solid ? volume->Subtract(*solid, object.get(), nullptr, true, false) : 0.0;
}

double TQTKLintelVolDeductWallWhenMergeHeightLargerThanCerteinHeight::Calculate(const RecordRef& subject,
                                                                                const RecordRef& object,
                                                                                const TableSourceRef&,
                                                                                const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    const Ref<IQTKLintelCalcEDO> lintel = GetLintelEdo(subject.get());
    // An inner wall needs 250 mm of stacked members before the deduction falls away, any other
    // wall 350 mm. With 100 mm stacked in an inner wall the shortfall is 150 mm. At or above the
    // threshold the result is zero.
    const double threshold = IsInnerWallRecord(object.get()) ? 250.0 : 350.0;
    const double shortfall = threshold - StackedHeight(subject.get(), object.get());
    if (LessEqualThan(shortfall, 0.0, CMergeTolerance))
        return 0.0;
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(subject.get());
    const std::shared_ptr<const TVRMPolyhedron3d> own = HoldOriginalSolid(subject.get());
    const std::shared_ptr<const TVRMPolyhedron3d> wallSolid = HoldOriginalSolid(object.get());
    TQTKSolidCalc3d* volume = lintel->GetVolumeCalc();
    if (!drawObj || !own || !wallSolid || !volume)
        return 0.0;
    // The lintel's lowest Shortfall, where the wall holds it.
    const double cut = drawObj->GetBox().min.z + shortfall;
    std::unique_ptr<TVRMPolyhedron3d> above;
    // The plane is horizontal. The part below it is kept as the piece, and the part above is
    // received only because Cut hands it back.
    const std::unique_ptr<TVRMPolyhedron3d> piece =
        own->Cut(TVRMPlane3d(TVRMVector3d(0, 0, 1), TVRMPoint3d(0, 0, cut)), above, 1.0123456789e-5);
    if (!piece || !piece->HasFaces())
        return 0.0;
    // The intersection replaces the piece in place, so parts of the lintel outside the wall are
    // not deducted. It can leave nothing, which is why the faces are tested again before
    // subtracting.
    TVRMNewPolyBooleanOperator::BooleanOperate(*piece, *wallSolid, CVRMBoolIntersect, 1);
    return piece->HasFaces() ? volume->Subtract(*piece, object.get(), nullptr, true, false) : 0.0;
}

double TQTKLintelSideFormBoardArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                              const TableSourceRef&)
{
    QTK_ASSERT(subject);
    return GetLintelEdo(subject.get())->CalcSideFormboardArea();
}

double TQTKLintelOutBottomFormBoardArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                   const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const TQTKShellCalc3d* bottom = GetLintelEdo(subject.get())->GetBottomShellCalc();
    const double area = bottom ? bottom->GetArea() : 0.0;
    // The expression is built even when there is no bottom shell. The builder then receives a null
    // shell and a zero area.
    BuildLintelOutBottomFormboardAreaExpr(subject.get(), bottom, area);
    return area;
}

double TQTKLintelEndFormBoardArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                             const TableSourceRef&)
{
    QTK_ASSERT(subject);
    return GetLintelEdo(subject.get())->CalcEndFormboardArea();
}

double TQTKLintelFormBoardAreaDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                      const TableSourceRef&, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    const Ref<IQTKLintelCalcEDO> lintel = GetLintelEdo(subject.get());
    const bool objectFirst = CompareFormboardPriority(subject.get(), object.get(), ruleContext) < 0;
    TQTKShellCalc3d* sides = lintel->GetFormboardShellCalc();
    TQTKShellCalc3d* bottom = lintel->GetBottomShellCalc();
    // Concrete walls have their own subtraction helper, which is run on the sides and the bottom
    // whichever element goes first. Precedence is only passed on to it.
    if (IsConcreteWallRecord(object.get())) {
        double area = 0.0;
        if (sides)
            area += SubtractWallFromShell(*sides, object.get(), objectFirst, false);
        if (bottom)
            area += SubtractWallFromShell(*bottom, object.get(), objectFirst, false);
        return area;
    }
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    double area = sides ? SubtractSolid(*sides, solid.get(), object.get(), KindsFor(objectFirst)) : 0.0;
    // Other objects always act on the sides, with the kinds chosen by precedence, but they reduce
    // the bottom only when they go first.
    if (objectFirst && bottom)
        area += SubtractSolid(*bottom, solid.get(), object.get(), KindsFor(true));
    return area;
}

double TQTKStdLintelVolume::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                      const TableSourceRef&)
{
    QTK_ASSERT(subject);
    // The factor turns cubic metres into cubic millimetres: 0.036 becomes 36000000.
    return GetRecordPropFloat(subject.get(), "Volume") * 1000000000.0;
}

double TQTKLintelOriginalVol::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                        const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const TQTKSolidCalc3d* volume = GetLintelEdo(subject.get())->GetVolumeCalc();
    const double result = volume ? volume->GetVolume() : 0.0;
    // The expression is written for a zero volume too, unlike the section area, which skips it.
    BuildLintelVolExpr(subject.get(), result);
    return result;
}

void RegisterLintelRules(TStrategyRegistry& registry)
{
    // Each strategy defined above has its own line here, so a newly added one needs a line as
    // well.
    QTK_REGISTER(registry, TQTKLintelLength);
    QTK_REGISTER(registry, TQTKLintelWidth);
    QTK_REGISTER(registry, TQTKLintelHeight);
    QTK_REGISTER(registry, TQTKLintelSectionArea);
    QTK_REGISTER(registry, TQTKLintelVolDeductByFace);
    QTK_REGISTER(registry, TQTKLintelVolDeductWallWhenMergeHeightLargerThanCerteinHeight);
    QTK_REGISTER(registry, TQTKLintelSideFormBoardArea);
    QTK_REGISTER(registry, TQTKLintelOutBottomFormBoardArea);
    QTK_REGISTER(registry, TQTKLintelEndFormBoardArea);
    QTK_REGISTER(registry, TQTKLintelFormBoardAreaDeductByFact);
    QTK_REGISTER(registry, TQTKStdLintelVolume);
    QTK_REGISTER(registry, TQTKLintelOriginalVol);
}
