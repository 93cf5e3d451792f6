/*
 * Measures a beam's volume and changes it neighbour by neighbour through the volume calculator on
 * the beam's calculation object. The measuring rules set the axis or middle-line mode before they
 * ask for the calculator, and the deductions then cut whatever was built. A deduction decides
 * whether the neighbour counts, fetches or builds a solid and subtracts it under the neighbour's
 * record. The result is what that cut really removed, so it depends on the cuts made before.
 * Simple rules override only the choice or the solid, while the lintel, ring beam and slab rules
 * work out prisms of their own.
 */
#include "Calculator/Strategies/BeamStrategies/QTKBeamVolCalculator.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKBeamCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonPartSolid.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorExprBeam.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKSlabCalcEDOIntf.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Calculator/Strategies/BeamStrategies/QTKBeamCalcCommon.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKDeductPolyhedronLines.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr int CWallType = 0;
// This and the next two are the type numbers handed to GetRelatedByType to fetch a member's
// neighbours.
constexpr int CLintelType = 12;
constexpr int CBeamType = 15;
constexpr int CTieBeamType = 18;

// Takes Solid off the beam's volume on behalf of Record; the volume removed.
double SubtractFromBeam(IQTKBeamCalcEDO& beam, const TVRMPolyhedron3d& solid, IRDXRecord* record)
{
    // A beam without a calculator has nothing to cut, which counts as 0 removed.
    TQTKSolidCalc3d* volume = beam.GetVolumeCalc();
    return volume ? volume->Subtract(solid, record, nullptr, true, true) : 0.0;
}

double TypeTwoOf(IRDXRecord* record)
{
    // The fallback of -1 differs from 1, so a record without the property is not taken for a
    // secondary beam under the slab.
    return GetRecordPropFloat(record, "Type2", -1.0);
}

// The line shape of another member stacked with Own at a point, or nil: not
// Own itself, and not a parallel one sharing 100 mm of axis or less.
const IQTKLineShape* StackedShape(const RecordRef& other, IRDXRecord* own, const IQTKLineShape& ownShape)
{
    const IQTKLineShape* shape = GetRecordLineShape(other.get());
    if (other->GetID() == own->GetID() || !shape)
        return nullptr;
    TVRMCustomLine2d piece;
    // A crossing member skips the overlap test, as it shares no stretch of axis that could be
    // measured. Members that pass are only candidates: the callers still compare their elevations
    // at one point.
    if (TVRMPositionFunc2d::IsParallel(shape->GetLine(), ownShape.GetLine(), 0.002) &&
        !(TVRMPositionFunc2d::SubSeg(shape->GetLine(), ownShape.GetLine(), piece) &&
          GreaterThan(piece.Length(), 100.0)))
        return nullptr;
    return shape;
}

}  // namespace

// ---------------------------------------------------------------------------

double TQTKBeamVolByMiddleLine::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                          const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const Ref<IQTKBeamCalcEDO> beam = GetBeamEdo(subject.get());
    // The mode has to be set before the lines are fetched, because it decides which line the
    // length follows.
    beam->SetUseAxisLength(ByAxisLine());
    const TQTKDeductPolyhedronLines* lines = beam->GetDeductPolyhedronLines();
    return lines ? lines->GetLength() : 0.0;
}

double TQTKBeamOriginalVolumeByMiddleLine::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                     const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const Ref<IQTKBeamCalcEDO> beam = GetBeamEdo(subject.get());
    // Set before the calculator is asked for, since that is built once along the line then in
    // force. The flag stays on the beam object, where TQTkBeamVolDuductBelowBoardSubBeam reads it
    // again.
    beam->SetUseAxisLength(ByAxisLine());
    const TQTKSolidCalc3d* volume = beam->GetVolumeCalc();
    const double result = volume ? volume->GetVolume() : 0.0;
    // The expression receives the same mode and the same number as the caller, also when the
    // volume is 0 for want of a calculator.
    BuildBeamVolExpr(subject.get(), ByAxisLine(), result);
    return result;
}

// ---------------------------------------------------------------------------

double TQTKFDOriginalVolumeByWall::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                             const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const Ref<IQTKBeamCalcEDO> beam = GetBeamEdo(subject.get());
    // The weight below is a share of the middle line's length, so the volume has to follow the
    // middle line too.
    beam->SetUseAxisLength(false);
    const TVRMCustomLine2d* middle = beam->GetMidLine();
    // Guards the division below: a missing or zero-length middle line ends the rule with 0.
    if (!middle || LessEqualThan(middle->Length(), 0.0))
        return 0.0;
    const double length = middle->Length();
    const double effective = GetFDBeamWallWeightedLength(subject.get());
    // With a middle line of 6000 mm, 2000 mm of it over a parallel inner wall, the weighted length
    // is 2000 * 0.97 + 4000 = 5940 mm and the factor 0.99.
    const double factor = effective / length;
    beam->CreateVolumeCalc(factor);
    TQTKSolidCalc3d* volume = beam->GetVolumeCalc();
    if (!volume)
        return 0.0;
    // A calculator another rule built first keeps its solid but takes this weight.
    volume->SetFactor(factor);
    return volume->GetVolume();
}

// ---------------------------------------------------------------------------

TQTKVolumeTarget TQTKBeamVolumeRule::VolumeOf(const RecordRef& subject, const TableSourceRef&,
                                              const TableSourceRef&) const
{
    // The calculations of this family reach the volume through this method, so a derived rule can
    // point them at another volume by overriding it alone.
    return TQTKVolumeTarget(GetBeamEdo(subject.get())->GetVolumeCalc());
}

bool TQTKBeamVolDeductByFact::IsDeducted(IRDXRecord* beam, IRDXRecord* object) const
{
    // The helper can refuse only openings; an element that is not an opening passes.
    return IsHoleOnLineEnt(beam, object);
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKBeamVolDeductByFact::DeductedSolid(IRDXRecord* object) const
{
    // The shared pointer keeps the neighbour's solid alive until Calculate has finished
    // subtracting it.
    return HoldOriginalSolid(object);
}

double TQTKBeamVolDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                          const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    if (!IsDeducted(subject.get(), object.get()))
        return 0.0;
    const TQTKVolumeTarget volume = VolumeOf(subject, business, ruleContext);
    // The solid is fetched last, so a refused neighbour or a beam without a volume costs no solid.
    const std::shared_ptr<const TVRMPolyhedron3d> solid = volume ? DeductedSolid(object.get()) : nullptr;
    return solid ? volume.Subtract(*solid, object.get()) : 0.0;
}

bool TQTKBeamVolDeductBeam::IsDeducted(IRDXRecord* beam, IRDXRecord* object) const
{
    // Between beams of one type the cut relation has to decide, otherwise two crossing beams could
    // each lose the same overlap.
    return !IsSameElementType(beam, object) || IsLineEntCutBy(beam, object, true);
}

bool TQTKSingleBeamVolDeductTieColumn::IsDeducted(IRDXRecord* beam, IRDXRecord*) const
{
    // Only the beam is tested. The neighbour's type is not checked here, nor in the inner-beam
    // rule that follows.
    return IsSingleBeamRecord(beam);
}

bool TQTKInnerBeamVolDeductBoard::IsDeducted(IRDXRecord* beam, IRDXRecord*) const
{
    return !HasOuterFlag(beam);
}

bool TQTKBeamVolDeductBeelineStearSeg::IsDeducted(IRDXRecord* beam, IRDXRecord* object) const
{
    return IsBeamOverStairSegment(beam, object);
}

bool TQTKFDBeamVolDeductNotParellelTrench::IsDeducted(IRDXRecord* beam, IRDXRecord* object) const
{
    // Replaces the inherited opening test, so direction alone decides. The override below swaps in
    // the whole trench for the unit's own solid, and the inherited Calculate uses both.
    return !IsLineEntsParallel(beam, object);
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKFDBeamVolDeductNotParellelTrench::DeductedSolid(IRDXRecord* object) const
{
    return GetUnitTrenchWholeSolid(object);
}

bool TQTKTieBeamVolDeductNonFDColumn::IsDeducted(IRDXRecord* beam, IRDXRecord* object) const
{
    // The floor test is added to the inherited one and does not replace it, so the condition on
    // openings still holds.
    return !IsOnFoundationFloor(beam) && TQTKBeamVolDeductByFact::IsDeducted(beam, object);
}

// ---------------------------------------------------------------------------

double TQTkBeamVolDuductBelowBoardSubBeam::Calculate(const RecordRef& subject, const RecordRef& object,
                                                     const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    const Ref<IQTKBeamCalcEDO> beam = GetBeamEdo(subject.get());
    // In axis mode a parallel neighbour is left alone altogether. Crossing neighbours, and all
    // neighbours in middle-line mode, go on to the tests below.
    if (beam->GetUseAxisLength()) {
        const Ref<IQTKLineEntBaseCalcEDO> other = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(object, true));
        const TVRMCustomLine2d* own = beam->GetMidLine();
        const TVRMCustomLine2d* theirs = other ? other->GetMidLine() : nullptr;
        if (own && theirs && TVRMPositionFunc2d::IsParallel(*own, *theirs, 0.002))
            return 0.0;
    }
    if (!SameValue(TypeTwoOf(subject.get()), 1.0))
        return 0.0;
    bool deducted = false;
    // A neighbour that is itself a "Type2" 1 beam counts only when this beam is secondary to it.
    // For any other neighbour the decision comes from the related beams instead, and a single
    // match is enough.
    if (SameValue(TypeTwoOf(object.get()), 1.0)) {
        deducted = IsSubBeam(subject.get(), object.get());
    } else {
        // Another secondary beam under the slab that this one is secondary to.
        TRecordList beams;
        beam->GetRelatedByType(CBeamType, &beams);
        for (const RecordRef& other : beams)
            if (SameValue(TypeTwoOf(other.get()), 1.0) && IsSubBeam(subject.get(), other.get())) {
                deducted = true;
                break;
            }
    }
    // The solid removed is the object's own, even where a third beam found in the loop settled the
    // decision.
    const std::shared_ptr<const TVRMPolyhedron3d> solid = deducted ? HoldOriginalSolid(object.get()) : nullptr;
    return solid ? SubtractFromBeam(*beam, *solid, object.get()) : 0.0;
}

// ---------------------------------------------------------------------------

TQTKBeamVolWallPart::TPart TQTKBeamVolWallPart::PartOf(bool, IRDXRecord*, IRDXRecord*) const
{
    return TPart::None;
}

double TQTKBeamVolWallPart::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                                      const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    // The direction is judged once and handed to both PartOf and DeductPart, so the choice of part
    // and the cut cannot disagree about it.
    const bool parallel = IsLineEntsParallel(subject.get(), object.get());
    const TPart part = PartOf(parallel, subject.get(), object.get());
    if (part == TPart::None)
        return 0.0;
    const TQTKVolumeTarget volume = VolumeOf(subject, business, ruleContext);
    if (!volume)
        return 0.0;
    switch (part) {
        case TPart::PartSolid:
            return volume.DeductPart(object.get(), parallel);
        case TPart::SpanPrism: {
            // A prism without faces means there is no beam section over the wall's span, and
            // nothing is subtracted.
            const auto prism = BuildBeamPrismOverWallSpan(subject.get(), object.get());
            return prism->HasFaces() ? volume.Subtract(*prism, object.get()) : 0.0;
        }
        case TPart::DeductedSolid: {
            // The solid is only borrowed from the wall object, so this reference has to stay in
            // scope until the subtraction is done. A neighbour that is not a wall gives 0.
            const Ref<IQTKWallCalcEDO> wall = RefCast<IQTKWallCalcEDO>(GetCalcEDO(object, true));
            const TVRMPolyhedron3d* solid = wall ? wall->GetDeductedSolid() : nullptr;
            return solid ? volume.Subtract(*solid, object.get()) : 0.0;
        }
        // None has already returned above; it is listed so that the switch names each value of
        // TPart.
        case TPart::None:
            break;
    }
    return 0.0;
}

TQTKBeamVolWallPart::TPart TQTKBeamVolDeductParellelWall::PartOf(bool parallel, IRDXRecord*, IRDXRecord*) const
{
    return parallel ? TPart::PartSolid : TPart::None;
}

TQTKBeamVolWallPart::TPart TQTKBeamVolAddInParallelWall::PartOf(bool parallel, IRDXRecord*, IRDXRecord*) const
{
    // Takes the beam's own section over the wall, where TQTKBeamVolDeductParellelWall takes the
    // wall's remaining solid, so the two can remove different amounts for the same wall.
    return parallel ? TPart::SpanPrism : TPart::None;
}

TQTKBeamVolWallPart::TPart TQTKBeamVolAddInParallelAndSameThickWall::PartOf(bool parallel, IRDXRecord* beam,
                                                                            IRDXRecord* wall) const
{
    return parallel && IsWallWithinBeamWidth(beam, wall) ? TPart::PartSolid : TPart::None;
}

TQTKBeamVolWallPart::TPart TQTKBeamVolDeductNotParallelWall::PartOf(bool parallel, IRDXRecord* beam,
                                                                    IRDXRecord* wall) const
{
    return !parallel && IsOnThinnerParallelWall(beam, wall) ? TPart::PartSolid : TPart::None;
}

TQTKBeamVolWallPart::TPart TQTKBeamVolGiveParallelWallDeductNotParallelWall::PartOf(bool parallel, IRDXRecord*,
                                                                                    IRDXRecord*) const
{
    // None is not among the outcomes, so a wall in either direction is considered: along the beam
    // by the beam's section, across it by the wall's deducted solid.
    return parallel ? TPart::SpanPrism : TPart::DeductedSolid;
}

TQTKBeamVolWallPart::TPart TQTKBeamVolAddInParallelAndSameThickWallDeductNotParallelWall::PartOf(bool parallel,
                                                                                                 IRDXRecord* beam,
                                                                                                 IRDXRecord* wall) const
{
    // Joins the tests of TQTKBeamVolAddInParallelAndSameThickWall and
    // TQTKBeamVolDeductNotParallelWall. A change to either of those has to be repeated here if the
    // combined rule is to stay in step.
    const bool taken = parallel ? IsWallWithinBeamWidth(beam, wall) : IsOnThinnerParallelWall(beam, wall);
    return taken ? TPart::PartSolid : TPart::None;
}

// ---------------------------------------------------------------------------

double TQTKBeamVolAddHaunchVol::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                          const TableSourceRef&)
{
    QTK_ASSERT(subject);
    if (!IsHaunchedBeamRecord(subject.get()))
        return 0.0;
    const Ref<IQTKBeamCalcEDO> beam = GetBeamEdo(subject.get());
    const TVRMPolyhedron3d* withoutHaunches = beam->GetArchSolid();
    const TVRMPolyhedron3d* original = beam->GetOriginalPolyhedron();
    TQTKSolidCalc3d* volume = beam->GetVolumeCalc();
    if (!withoutHaunches || !original || !volume)
        return 0.0;
    // Kept so that the growth can be returned at the end.
    const double before = volume->GetVolume();
    // The haunches are cut out of a copy, because the original belongs to the beam object and is
    // passed on to Unite below.
    auto haunches = original->Clone();
    TVRMNewPolyBooleanOperator::BooleanOperate(*haunches, *withoutHaunches, CVRMBoolSubtract);
    volume->Unite(*haunches, subject.get(), original, true, true);
    // The growth is returned, not the haunches' own volume, so whatever the calculator already
    // held adds nothing. If it goes from 300 to 320 million mm³, the result is 20 million.
    return volume->GetVolume() - before;
}

// ---------------------------------------------------------------------------

double TQTKTieBeamVolGiveLintelIntLength::Calculate(const RecordRef& subject, const RecordRef& object,
                                                    const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    const Ref<IQTKBeamCalcEDO> beam = GetBeamEdo(subject.get());
    const TQTKVolumeTarget volume = VolumeOf(subject, business, ruleContext);
    if (!volume)
        return 0.0;
    const TVRMCustomLine2d* middle = beam->GetMidLine();
    const IQTKElementDrawObj* lintel = GetRecordDrawObj(object.get());
    // A lintel without "Len" reads as 0 and is dropped by the check below.
    const double length = GetRecordPropFloat(object.get(), "Len", 0.0);
    if (!middle || !lintel || LessEqualThan(length, 0.0))
        return 0.0;
    // The lintel's point: its insertion point, or the middle of its line (one
    // given only by a solid has neither: it fails naming the element).
    TVRMPoint2d at;
    if (const auto* point = FastCast<const IQTKPointShape>(GetMeasuredShape(object.get())))
        at = point->GetInsertPt();
    else if (!LineReferencePoint(object.get(), at))
        return 0.0;
    // The lintel's point is projected onto the middle line and turned into a distance along it, so
    // a lintel drawn beside the axis still finds its place.
    const double along = middle->LengthAtPoint(TVRMPositionFunc2d::ClosestPointTo(at, *middle));
    // The piece is centred on that place: at 2000 mm along the line with a "Len" of 1500 it runs
    // from 1250 to 2750 mm.
    const TVRMCustomLine2d piece =
        TVRMPositionFunc2d::SubSeg(*middle, along - length / 2.0, along + length / 2.0, true);
    // The section comes from the beam; the lintel supplies only the place and the length.
    const auto prism = BuildBeamSidePrism(subject.get(), piece.StartPt(), piece, piece.EndPt());
    return prism->HasFaces() ? volume.Subtract(*prism, object.get()) : 0.0;
}

// ---------------------------------------------------------------------------

namespace {

// The lintel prism of a lintel over an opening of the wall: the lintel's band
// from its bottom up to the ring beam's top less (section height - x) less
// the height of lintels stacked under it; nil when the lintel does not reach
// below the ring beam or another lintel sits between them.
std::unique_ptr<TVRMPolyhedron3d> BuildLintelPrism(IRDXRecord* ringBeam, IRDXRecord* wall, IRDXRecord* lintel,
                                                   const TRecordList& wallLintels, double lowered)
{
    const IQTKLineShape* ring = GetRecordLineShape(ringBeam);
    const IQTKLineShape* wallShape = GetRecordLineShape(wall);
    const IQTKLineShape* own = GetRecordLineShape(lintel);
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(lintel);
    TVRMPoint2d at;
    if (!ring || !wallShape || !own || !drawObj || !LineReferencePoint(lintel, at))
        return nullptr;
    // The bounding box gives one bottom height for the whole band, while the other members'
    // elevations are read at the lintel's reference point.
    const double ownBottom = drawObj->GetBox().min.z;
    if (!GreaterThan(ring->GetBottomElevAt(at), ownBottom))
        return nullptr;
    std::vector<std::pair<double, double>> stacked;
    for (const RecordRef& other : wallLintels) {
        const IQTKLineShape* shape = StackedShape(other, lintel, *own);
        if (!shape)
            continue;
        const double bottom = shape->GetBottomElevAt(at);
        // A lintel that starts below the wall's bottom at this point is left out of the stack.
        if (bottom < wallShape->GetBottomElevAt(at))
            continue;
        // A lower lintel counts up to this one's bottom at most, so the part beside this lintel is
        // not counted. One that starts at this bottom or higher, but still below the ring beam,
        // cancels the prism.
        if (bottom < ownBottom)
            stacked.emplace_back(bottom, std::min(shape->GetTopElevAt(at), ownBottom));
        else if (bottom < ring->GetBottomElevAt(at))
            return nullptr;
    }
    // The intervals may overlap, so their merged length is taken and not their sum: 0 to 120 and
    // 100 to 200 make 200 mm, not 220.
    const double below = MergedLength(std::move(stacked));
    const TVRMCustomLine2d& line = own->GetLine();
    double startTop = 0.0, endTop = 0.0;
    // Along the ring beam the top is read at both ends, so the band follows a slope. Across it the
    // crossing point gives one height for both ends, and without exactly one crossing there is no
    // height to use.
    if (TVRMPositionFunc2d::IsParallel(line, ring->GetLine(), 0.002)) {
        startTop = ring->GetTopElevAt(line.StartPt());
        endTop = ring->GetTopElevAt(line.EndPt());
    } else {
        std::vector<TVRMPoint2d> crossing;
        if (TVRMIntersectFunc2d::Intersect(line, ring->GetLine(), crossing) != 1)
            return nullptr;
        startTop = endTop = ring->GetTopElevAt(crossing.front());
    }
    // With a ring beam top at 3000, a section height of 400, x of 250 and 120 mm of lintels
    // underneath, lowered is 150 and the band ends at 3000 - 150 - 120 = 2730.
    startTop -= lowered + below;
    endTop -= lowered + below;
    return TVRMPolyhedron3d::CreateBand(line, own->GetWidth(), own->GetAxisOffset(), ownBottom, startTop, ownBottom,
                                        endTop);
}

}  // namespace

double TQTKTieBeamDeductLintelWhenMergeHeightLargerThanCerteinHeight::Calculate(const RecordRef& subject,
                                                                                const RecordRef& object,
                                                                                const TableSourceRef&,
                                                                                const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    const Ref<IQTKBeamCalcEDO> beam = GetBeamEdo(subject.get());
    const Ref<IQTKWallCalcEDO> wall = RefCast<IQTKWallCalcEDO>(GetCalcEDO(object, true));
    // Both are measured along their axis lines: one given only by a solid fails naming it.
    const IQTKLineShape* ring = GetMeasuredLineShape(subject.get());
    const IQTKLineShape* wallShape = GetMeasuredLineShape(object.get());
    TVRMPoint2d at;
    if (!wall || !ring || !wallShape || !LineReferencePoint(subject.get(), at))
        return 0.0;
    const double threshold = IsInnerWallRecord(object.get()) ? 250.0 : 350.0;
    // What other ring beams on the wall below this one already make up.
    const double ownBottom = ring->GetBottomElevAt(at), wallBottom = wallShape->GetBottomElevAt(at);
    std::vector<std::pair<double, double>> stacked;
    TRecordList ringBeams;
    wall->GetRelatedByType(CTieBeamType, &ringBeams);
    for (const RecordRef& other : ringBeams) {
        const IQTKLineShape* shape = StackedShape(other, subject.get(), *ring);
        if (!shape)
            continue;
        const double bottom = shape->GetBottomElevAt(at);
        // Only ring beams that start between the wall's bottom and this one's bottom count.
        // Capping the top leaves out any height they share with this ring beam.
        if (bottom >= wallBottom && bottom < ownBottom)
            stacked.emplace_back(bottom, std::min(shape->GetTopElevAt(at), ownBottom));
    }
    // On an outer wall with 200 mm of ring beam lower down, x is 350 - 200 = 150. Once 350 mm or
    // more is made up below, nothing is left for this ring beam to give.
    const double x = threshold - MergedLength(std::move(stacked));
    if (LessEqualThan(x, 0.0))
        return 0.0;
    // The wall's band from its bottom up to the lowest x of the ring beam.
    const double lowered = beam->GetSectionHeight() - x;
    const TVRMCustomLine2d* wallLine = wall->GetMidLine();
    if (!wallLine)
        return 0.0;
    std::unique_ptr<TVRMPolyhedron3d> prism;
    const double thickness = wall->GetThickness();
    // Along the wall the prism covers the shared stretch and follows the slope between its ends.
    // Across it the prism runs the wall's whole length at the heights of the crossing, and the
    // subtraction limits it to the beam.
    if (TVRMPositionFunc2d::IsParallel(*wallLine, ring->GetLine(), 0.002)) {
        TVRMCustomLine2d piece;
        if (!TVRMPositionFunc2d::SubSeg(*wallLine, ring->GetLine(), piece))
            return 0.0;
        const double startTop = ring->GetTopElevAt(piece.StartPt()) - lowered;
        const double endTop = ring->GetTopElevAt(piece.EndPt()) - lowered;
        const double startBottom = wallShape->GetBottomElevAt(piece.StartPt());
        const double endBottom = wallShape->GetBottomElevAt(piece.EndPt());
        // Both ends have to rise above the wall's bottom; if either does not, no band is built.
        if (!GreaterThan(startTop, startBottom) || !GreaterThan(endTop, endBottom))
            return 0.0;
        // An offset of half the thickness centres the band on the wall's middle line.
        prism =
            TVRMPolyhedron3d::CreateBand(piece, thickness, thickness / 2.0, startBottom, startTop, endBottom, endTop);
    } else {
        std::vector<TVRMPoint2d> crossing;
        // Without exactly one crossing there is no single height to read, so nothing is removed.
        if (TVRMIntersectFunc2d::Intersect(*wallLine, ring->GetLine(), crossing) != 1)
            return 0.0;
        const double top = ring->GetTopElevAt(crossing.front()) - lowered;
        const double bottom = wallShape->GetBottomElevAt(crossing.front());
        if (!GreaterThan(top, bottom))
            return 0.0;
        prism = TVRMPolyhedron3d::CreateBand(*wallLine, thickness, thickness / 2.0, bottom, top, bottom, top);
    }
    // Not above the wall's own lintels (those over its openings).
    TRecordList lintels, wallLintels;
    wall->GetRelatedByType(CLintelType, &wallLintels);
    for (const RecordRef& lintel : wallLintels) {
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(lintel.get());
        // Ownership is found two steps up: the lintel's parent is the opening and the opening's
        // parent the wall. A break in that chain, or another host, drops the lintel from the
        // exemption.
        IRDXRecord* opening = drawObj ? drawObj->GetParentRecord() : nullptr;
        const IQTKElementDrawObj* openingObj = opening ? GetRecordDrawObj(opening) : nullptr;
        IRDXRecord* host = openingObj ? openingObj->GetParentRecord() : nullptr;
        if (host && host->GetID() == object->GetID())
            lintels.push_back(lintel);
    }
    // Only the wall's own lintels cut the prism, but the whole related list goes along, so lintels
    // of other hosts still count when the stack is judged.
    for (const RecordRef& lintel : lintels)
        if (const auto lintelPrism = BuildLintelPrism(subject.get(), object.get(), lintel.get(), wallLintels, lowered))
            TVRMNewPolyBooleanOperator::BooleanOperate(*prism, *lintelPrism, CVRMBoolSubtract);
    // The prism reaches down to the wall's bottom, yet only its overlap with the beam's volume is
    // removed, booked on the wall.
    return SubtractFromBeam(*beam, *prism, object.get());
}

// ---------------------------------------------------------------------------

double TQTKBeamVolumeDeductSlabByThinner::CombineThickness(double a, double b) const
{
    // Slabs of 120 and 100 mm give a joint strip of 100 mm here, and one of 110 mm under
    // TQTKBeamVolumeDeductSlabByAve.
    return std::min(a, b);
}

double TQTKBeamVolumeDeductSlabByThinner::DeductPiece(const TQTKVolumeTarget& volume, const TVRMPolyhedron3d& solid,
                                                      IRDXRecord* slab) const
{
    // Joint strips and the rest of the slab both pass through this hook, so an override affects
    // the two alike.
    return volume.Subtract(solid, slab);
}

bool TQTKBeamVolumeDeductSlabByThinner::RecordJointPolygons() const
{
    return true;
}

double TQTKBeamVolumeDeductSlabByAve::CombineThickness(double a, double b) const
{
    return (a + b) / 2.0;
}

bool TQTKBeamVolumeDeductSlabByAve::RecordJointPolygons() const
{
    return false;
}

bool TQTKBeamVolDeductSlabByThinnerExceptSingleBeam::IsDeducted(IRDXRecord* beam, IRDXRecord* object) const
{
    return !IsSingleBeamRecord(beam) && TQTKBeamVolumeDeductSlabByThinner::IsDeducted(beam, object);
}

double TQTKBeamVolumeDeductSlabByThinner::Calculate(const RecordRef& subject, const RecordRef& object,
                                                    const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    const Ref<IQTKSlabCalculator> slab = RefCast<IQTKSlabCalculator>(GetCalcEDO(object, true));
    // Throws where the wall rules would return 0 for a neighbour of the wrong kind.
    if (!slab)
        throw EIntfCastError("the element is not a slab");
    // The base calculation calls IsDeducted virtually, so a derived rule's exclusion, such as that
    // of single beams, holds for curved slabs too.
    if (slab->IsCurvedFaceShape())
        return TQTKBeamVolDeductByFact::Calculate(subject, object, business, ruleContext);
    const Ref<IQTKBeamCalcEDO> beam = GetBeamEdo(subject.get());
    if (!IsDeducted(subject.get(), object.get()))
        return 0.0;
    const TQTKVolumeTarget volume = VolumeOf(subject, business, ruleContext);
    if (!volume)
        return 0.0;
    // The slab is laid out from its outline: one given only by a solid fails naming it.
    const IQTKShape* slabShape = GetMeasuredShape(object.get());
    const std::optional<TVRMPlane3d> reference = GetSlabReferencePlane(*slab);
    const TVRMMultiPolygon2d* plan = beam->GetPlanPolygon();
    const TVRMCustomLine2d* left = beam->GetLeftLine();
    const TVRMCustomLine2d* right = beam->GetRightLine();
    // The strips need all of these; if one is missing the slab is not deducted, not even by its
    // own solid.
    if (!reference || !slabShape || !plan || !left || !right)
        return 0.0;
    // A working copy, so that cutting strips out of it leaves the slab's own outline alone.
    auto rest = slabShape->GetOutline().Clone();
    // The hooks hold this object and local variables by reference, so they are valid only during
    // this call.
    TQTKSlabJointHooks hooks;
    hooks.combineThickness = [this](double a, double b) { return CombineThickness(a, b); };
    hooks.recordJointPolygons = RecordJointPolygons();
    hooks.deductPiece = [&](const TVRMPolyhedron3d& piece) { return DeductPiece(volume, piece, object.get()); };
    // Has to run before the last solid is built, as it takes the strips out of rest. In the
    // opposite order the joints would be cut at the slab's full thickness first.
    const double joints = DeductSlabJointStrips(*beam, *slab, object.get(), *plan, *left, *right, rest, hooks);
    // The rest of the slab at its own thickness.
    const auto solid = TVRMPolyhedron3d::CreateOnPlane(*rest, *reference, slab->GetThickness());
    // The rest may extend beyond the beam; the amount added is only what it removes from the
    // volume.
    return joints + DeductPiece(volume, *solid, object.get());
}

// ---------------------------------------------------------------------------

void RegisterBeamVolRules(TStrategyRegistry& registry)
{
    // The bases TQTKBeamVolumeRule and TQTKBeamVolWallPart are not registered, since on their own
    // they deduct nothing.
    QTK_REGISTER(registry, TQTKBeamVolByMiddleLine);
    QTK_REGISTER(registry, TQTKBeamVolByAxisLine);
    QTK_REGISTER(registry, TQTKBeamOriginalVolumeByMiddleLine);
    QTK_REGISTER(registry, TQTKBeamOriginalVolumeByAxisLine);
    QTK_REGISTER(registry, TQTKFDOriginalVolumeByWall);
    QTK_REGISTER(registry, TQTKBeamVolDeductBeam);
    QTK_REGISTER(registry, TQTKBeamVolDeductByFact);
    QTK_REGISTER(registry, TQTkBeamVolDuductBelowBoardSubBeam);
    QTK_REGISTER(registry, TQTKBeamVolDeductParellelWall);
    QTK_REGISTER(registry, TQTKBeamVolAddInParallelWall);
    QTK_REGISTER(registry, TQTKBeamVolAddInParallelAndSameThickWall);
    QTK_REGISTER(registry, TQTKBeamVolDeductNotParallelWall);
    QTK_REGISTER(registry, TQTKBeamVolGiveParallelWallDeductNotParallelWall);
    QTK_REGISTER(registry, TQTKBeamVolAddInParallelAndSameThickWallDeductNotParallelWall);
    QTK_REGISTER(registry, TQTKSingleBeamVolDeductTieColumn);
    QTK_REGISTER(registry, TQTKInnerBeamVolDeductBoard);
    QTK_REGISTER(registry, TQTKBeamVolDeductBeelineStearSeg);
    QTK_REGISTER(registry, TQTKBeamVolAddHaunchVol);
    QTK_REGISTER(registry, TQTKTieBeamDeductLintelWhenMergeHeightLargerThanCerteinHeight);
    QTK_REGISTER(registry, TQTKTieBeamVolGiveLintelIntLength);
    QTK_REGISTER(registry, TQTKFDBeamVolDeductNotParellelTrench);
    QTK_REGISTER(registry, TQTKBeamVolumeDeductSlabByThinner);
    QTK_REGISTER(registry, TQTKBeamVolumeDeductSlabByAve);
    QTK_REGISTER(registry, TQTKBeamVolDeductSlabByThinnerExceptSingleBeam);
    QTK_REGISTER(registry, TQTKTieBeamVolDeductNonFDColumn);
}
