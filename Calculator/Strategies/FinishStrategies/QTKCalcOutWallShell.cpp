/*
 * Works out which faces of beams, copings and lintels count for a finish, and hands them over as
 * shells or areas. For a wall finish, the element's section or solid is grown by the finish's half
 * thickness, split into faces lying in the finish plane and the others, clipped to the finish's
 * span and then cut at its top and bottom planes. For a horizon element such as a ceiling, the
 * beam is divided into pieces on or off walls, and each piece's faces are trimmed at the horizon
 * and relieved of walls, beams and other related elements. Elements whose section can't simply be
 * swept take a solid-based path beside the straight one. The helper objects are constant; results
 * leave through the arguments and return values.
 */
#include "Calculator/Strategies/FinishStrategies/QTKCalcOutWallShell.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKSolidBuilder.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKCalculatorDeductExprDirection.h"
#include "Calculator/Common/QTKFinishPolyAndShellBuilder.h"
#include "Calculator/Common/QTKInsulatingLayerCalcEDOIntf.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Calculator/Common/QTKLintelCalcEDOIntf.h"
#include "Calculator/Common/QTKRoomHorizonCalcEDOIntf.h"
#include "Calculator/Common/QTKWallAttachCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMMultiLines2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Three separate tolerances: this one for lengths and distances, about a thousandth of a
// millimetre, the next for parallelism, the third for cutting a shell at the horizon's plane. They
// are not interchangeable.
constexpr double CLengthTol = 0.0010123456789;
constexpr double CParallelTol = 0.002;
constexpr double CPlaneTol = 1.0123456789e-5;
// Section edges shorter than this are dropped before the edges are chained, so that slivers left
// by the section cut do not produce faces.
constexpr double CShortSectionEdge = 0.1;
constexpr int CAlcoveType = 13;
constexpr int CDadoType = 37;
constexpr int CInsulatingLayerType = 68;
constexpr int CCopingType = 70;
// Superposition kind sets (bit values).
constexpr int CContactKinds = 1;
// Contact bit and the second bit together. Cuts that must leave faces lying exactly on their
// boundary pass this set; passing the contact bit alone would treat such faces differently.
constexpr int CBothKinds = 3;

// Asserts instead of returning null, as does the line-element helper below, so callers use the
// result without a check of their own.
Ref<IQTKAttachWallFaceEntBaseCalcEDO> AttachedEDO(IRDXRecord* finish)
{
    QTK_ASSERT(finish != nullptr);
    Ref<IQTKAttachWallFaceEntBaseCalcEDO> edo = RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(finish, true));
    QTK_ASSERT_MSG(edo, "an element attached to a wall face");
    return edo;
}

Ref<IQTKLineEntBaseCalcEDO> LineEDO(IRDXRecord* record)
{
    Ref<IQTKLineEntBaseCalcEDO> edo = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(record, true));
    QTK_ASSERT_MSG(edo, "a line element");
    return edo;
}

const IQTKLineShape& LineShape(IRDXRecord* record)
{
    // The raise has to leave by an exception, since the pointer is dereferenced straight after it.
    const IQTKLineShape* shape = GetMeasuredLineShape(record);
    if (!shape)
        RaiseShapeLacking(GetRecordDrawObj(record), "line shape");
    return *shape;
}

TVRMBox2d SectionBox(IRDXRecord* record)
{
    return LineShape(record).GetPolygon().Box();
}

bool SameDirection(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b)
{
    return TVRMPositionFunc2d::IsSameDirection(a, b);
}

// The side set a finish face takes away from a section cut at it: the side
// toward the wall, by the finish's side of its host and the face line's
// direction against the beam's middle line.
int SideSetAtFinish(const TVRMCustomLine2d& faceLine, const TVRMCustomLine2d& midLine, bool left)
{
    // A finish on the host's left has the wall on its right, so with both lines running alike the
    // right side of the section goes. Turning either line, or moving the finish to the other side,
    // swaps the answer: left finish with opposed lines gives the left set, and so does a right
    // finish with lines running alike.
    if (SameDirection(faceLine, midLine))
        return left ? CQTKSideSetRight : CQTKSideSetLeft;
    return left ? CQTKSideSetLeft : CQTKSideSetRight;
}

// P moved away from X by the fraction K of their distance.
TVRMPoint2d Extrapolate(const TVRMPoint2d& p, const TVRMPoint2d& x, double k)
{
    // With P at 10, X at 0 and K 0.5 the result is 15. K is a fraction of the distance, so a
    // longer ray moves its end further.
    return p + (p - x) * k;
}

std::unique_ptr<TVRMPolyhedron3d> OriginalSolidCopy(IRDXRecord* record)
{
    // The shell calculators take ownership of the solid they are given, so they get a copy and the
    // element's held solid stays as it is. An element without a solid yields null.
    const auto solid = HoldOriginalSolid(record);
    return solid ? std::make_unique<TVRMPolyhedron3d>(*solid) : nullptr;
}

// The shell of every face of the solid.
TVRMPolyhedronShell3d ShellOfSolid(const TVRMPolyhedron3d& solid)
{
    std::vector<int> all(static_cast<size_t>(solid.GetFaceCount()));
    for (int i = 0; i < solid.GetFaceCount(); ++i)
        all[static_cast<size_t>(i)] = i;
    return TVRMPolyhedronShell3d(solid, all);
}

bool IsCoping(IRDXRecord* record)
{
    return GetRecordElementTypeID(record) == CCopingType;
}

// The vertical line in the beam's section frame at which the finish cuts the
// section (AtFace: where the finish face lies, the line run 10000 on beyond
// the section; otherwise the section's own centre line), and the side set the
// cut takes away.
int CutSectionAtFinish(IRDXRecord* finish, IRDXRecord* beam, bool block, bool atFace, TVRMCustomLine2d& line)
{
    const TVRMCustomLine2d face = GetAttachedFaceLine(finish, block);
    const TVRMCustomLine2d* mid = LineEDO(beam)->GetMidLine();
    QTK_ASSERT(mid != nullptr);
    const TVRMBox2d box = SectionBox(beam);
    // The section frame has its x across the beam. With a box from -150 to 150 the centre is 0; a
    // finish face 100 away on side 1 of the middle line puts the cut at x = -100, on the other
    // side at x = 100.
    double x = (box.min.x + box.max.x) / 2;
    if (atFace) {
        const TVRMPoint2d p = face.MiddlePoint();
        const double d = TVRMPositionFunc2d::DistanceTo(p, *mid);
        x += TVRMPositionFunc2d::PointSegSide(p, *mid, CLengthTol) == 1 ? -d : d;
    }
    line = TVRMCustomLine2d({x, box.min.y}, {x, box.max.y});
    if (atFace) {
        // The section that gets cut at the face is the one grown by the finish's half thickness,
        // which is taller than this box, so the line is run well beyond it.
        line.ExtendBack(10000);
        line.ExtendForward(10000);
    }
    return SideSetAtFinish(face, *mid, IsFinishOnHostLeftSide(finish));
}

// Trims the solid to the band between two copies of Line laid onto Onto
// (moved by the vector from Line's middle to its foot on Onto, Line first
// turned to run along Onto) and moved sideways by the two offsets.
// A side line of a two-line cut that runs on an arc meets the faces standing
// on its circle, which the element's solid and the cut's own prism facet at
// angles of their own: a facet of either may stand up to a sagitta inside the
// circle. Moved out by twice that, the line leaves those faces whole (keeping
// their circles); nothing of the element lies beyond them.
TVRMCustomLine2d MovedOutForFacets(const TVRMCustomLine2d& line, bool right)
{
    if (!line.IsArc())
        return line;
    // The sagitta is the greatest gap between an arc and its facet's chord. If the facet angle
    // were 10 degrees, a radius of 5000 would give 5000 * (1 - cos 5°), about 19, and so an
    // allowance of about 38. A straight line has no facets and is returned unchanged above.
    const double sagitta = line.Radius() * (1 - std::cos(CVRMArcFacetAngle / 2));
    const double allowance = 2 * sagitta + CLengthTol;
    return TVRMOffsetFunc2d::Offset(line, right ? allowance : -allowance);
}

void TrimToBand(TVRMPolyhedron3d& solid, TVRMCustomLine2d line, const TVRMCustomLine2d& onto, double first,
                double second)
{
    // The offsets below are signed, negative to the left and positive to the right, so the line
    // must run with Onto before they are applied; otherwise the band would be mirrored. Line is
    // taken by value because it is turned and moved here.
    if (!SameDirection(line, onto))
        line.Reverse();
    line.Move(TVRMPositionFunc2d::ClosestPointTo(line.MiddlePoint(), onto, false) - line.MiddlePoint());
    TVRMNewPolyBooleanOperator::Cut(solid, MovedOutForFacets(TVRMOffsetFunc2d::Offset(line, first), false),
                                    MovedOutForFacets(TVRMOffsetFunc2d::Offset(line, second), true));
}

// The prism Width wide on Line, on the side of it where Reference lies,
// reaching 10000 beyond the element's box in height; empty when Line's
// middle lies on Reference.
std::unique_ptr<TVRMPolyhedron3d> CutterTowards(const TVRMCustomLine2d& line, const TVRMCustomLine2d& reference,
                                                double width, IRDXRecord* element)
{
    // The side tells where Line lies from Reference, so the prism has to go the opposite way: for
    // side 1 it takes no width to the left of Line, otherwise its whole width.
    const int side = TVRMPositionFunc2d::PointSegSide(line.MiddlePoint(), reference, CLengthTol);
    // The empty solid has no faces; the curved path tests for that and then takes nothing away.
    if (side == 0)
        return std::make_unique<TVRMPolyhedron3d>();
    const TVRMBox3d box = GetRecordDrawObj(element)->GetBox();
    // The body to be cut has been grown by the finish's half thickness and so stands out of the
    // element's own box; the large reserve keeps the cutter above and below it.
    const double bottom = box.min.z - 10000, top = box.max.z + 10000;
    return TVRMPolyhedron3d::CreateBand(line, width, side == 1 ? 0.0 : width, bottom, top, bottom, top);
}

}  // namespace

bool IsFinishOnHostLeftSide(IRDXRecord* finish)
{
    return AttachedEDO(finish)->IsOnHostLeftSide();
}

TVRMCustomLine2d GetAttachedFaceLine(IRDXRecord* finish, bool block)
{
    // Three lines can stand for the face: the calculation line for the tiling, the attach face
    // line for plastering that takes an insulating layer into account, and the plain face line for
    // the rest. A copy is returned, so callers may extend or turn it without touching the finish.
    const Ref<IQTKAttachWallFaceEntBaseCalcEDO> edo = AttachedEDO(finish);
    if (block)
        return edo->GetCalcLine();
    const TVRMCustomLine2d* line =
        edo->IsPlasteringConsiderInsulatingLayer() ? edo->GetAttachFaceLine() : edo->GetFaceLine();
    QTK_ASSERT(line != nullptr);
    return *line;
}

TVRMPoint2d GetBoxTopMidPoint(IRDXRecord* record)
{
    // The anchor of the section frame: a sweep lays this point on its path at the beam's top
    // elevation. A path used with it must therefore run along the beam's middle, not along one of
    // its sides.
    const TVRMBox2d box = SectionBox(record);
    return {(box.min.x + box.max.x) / 2, box.max.y};
}

void AddSweptFaces(TVRMPolyhedronShell3d& shell, const std::vector<TVRMCustomLine2d>& sectionLines,
                   const TVRMCustomLine2d& path, const TVRMPoint2d& reference, double startElevation,
                   double endElevation)
{
    // Faces are appended to what the shell already holds. Different start and end elevations tilt
    // the sweep, which is how a sloping beam gets its slope.
    for (const TVRMCustomLine2d& line : sectionLines)
        for (const TVRMFace3d& face :
             TVRMPolyhedron3d::CreateSweptFaces(line, path, reference, startElevation, endElevation))
            shell.AddFace(face);
}

// Codes serve as bit numbers in the face masks: 0 top, 1 upward edge below the top, 2 side, 3
// bottom, 4 downward edge above the bottom. The split relies on the ring running
// counter-clockwise, bottom edges toward larger x. In a 300 by 600 section the edge (0,0)-(300,0)
// gets 3 and (300,600)-(0,600) gets 0, while a ledge running toward larger x at y = 400 gets 4.
int ClassifySectionEdge(const TVRMCustomLine2d& edge, const TVRMBox2d& box)
{
    const TVRMPoint2d s = edge.StartPt(), e = edge.EndPt();
    // An edge at exactly 45 degrees counts as a side, because equality falls on this branch.
    if (LessEqualThan(std::abs(e.x - s.x), std::abs(e.y - s.y), CLengthTol))
        return 2;
    const TVRMBox2d own = edge.Box();
    if (e.x > s.x)
        return SameValue(own.min.y, box.min.y, CLengthTol) ? 3 : 4;
    return SameValue(own.max.y, box.max.y, CLengthTol) ? 0 : 1;
}

std::vector<TVRMCustomLine2d> CutSectionEdges(const TVRMPolygon2d& section, const TVRMCustomLine2d& cut, int sides)
{
    // The cut took three flags: keep the cut segment, cut away the left side
    // (code 1), cut away the right side (code 2); the side set {1} set the
    // first two, {2} the first and the third, any other set all three. As the
    // mask of the sides cut away: {1} -> 2, {2} -> 4, otherwise 6. The cut
    // segment is always kept.
    const int mask = sides == CQTKSideSetLeft || sides == CQTKSideSetRight ? sides : CQTKSideSetLeft | CQTKSideSetRight;
    return TVRMMiscFunc2d::CutEdges(section, cut, mask, CLengthTol);
}

// ---------------------------------------------------------------------------
// TQTKAddBeamSide

const TQTKAddBeamSide& TQTKAddBeamSide::Beams()
{
    static const TQTKAddBeamSide instance;
    return instance;
}

std::unique_ptr<TVRMMultiPolygon2d> TQTKAddBeamSide::GetSidePolygon(IRDXRecord* beam, IRDXRecord* host, double distance,
                                                                    bool left, bool perEdge) const
{
    // The coping version of this method differs only in the second argument, which is true there.
    return GetOffsetLineEntOutline(beam, false, host, distance, left, perEdge);
}

int TQTKAddBeamSide::GetSideLine(IRDXRecord* finish, IRDXRecord* beam, TVRMCustomLine2d& line, bool block) const
{
    return CutSectionAtFinish(finish, beam, block, true, line);
}

void TQTKAddBeamSide::BuildSideShells(IRDXRecord* finish, IRDXRecord* beam, int relation, int edgeKinds,
                                      TQTKOutWallFaceCalc& out, bool parallelBeam, bool block,
                                      TQTKShellCalc3dDynArray& calcs) const
{
    // Arched, gradient and haunched beams have no single section to sweep along a line, so their
    // faces are taken from a solid. Both paths clear Calcs first and fill it with plain pointers
    // to calculators owned by Out, so Calcs must not be used once Out has let them go.
    if (IsArchRecord(beam) || IsGradientBeamRecord(beam) || IsHaunchedBeamRecord(beam))
        BuildCurvedBeamSideShells(finish, beam, relation, edgeKinds, out, parallelBeam, block, calcs);
    else
        BuildStraightBeamSideShells(finish, beam, relation, edgeKinds, out, parallelBeam, block, calcs);
}

void TQTKAddBeamSide::BuildStraightBeamSideShells(IRDXRecord* finish, IRDXRecord* beam, int relation, int edgeKinds,
                                                  TQTKOutWallFaceCalc& out, bool parallelBeam, bool block,
                                                  TQTKShellCalc3dDynArray& calcs) const
{
    calcs.clear();
    const double halfThickness = GetHalfThicknessWithLayer(finish, block);
    TVRMCustomLine2d cut;
    const int sides = GetSideLine(finish, beam, cut, block);
    // Entry 0 holds the faces in the finish plane, entry 1 the rest. Either may be null when no
    // edge of the wanted kinds fell to it.
    TSweptEntries entries = BuildSectionSweepShells(beam, finish, cut, sides, edgeKinds, halfThickness);
    // A coping keeps its faces whatever its height against the finish.
    const bool coping = IsCoping(beam);
    // A dado is cut at its top whatever the relation; for other finishes only relations 2, 3, 4
    // and 10 ask for it. The bottom cut goes by relations 6, 7, 8 and 11 for dados too. With any
    // other code that plane is left uncut.
    const bool topCut = !coping && (GetRecordElementTypeID(finish) == CDadoType || relation == 2 || relation == 3 ||
                                    relation == 4 || relation == 10);
    const bool bottomCut = !coping && (relation == 6 || relation == 7 || relation == 8 || relation == 11);
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<TVRMPolyhedronShell3d>& shell = entries.shells[i];
        // The faces in the finish plane count only with the parallel-beam
        // method. A coping is cut on its own centre line, inside it: the
        // piece on the cut is no face of it.
        if (!shell || (i == 0 && (!parallelBeam || coping)))
            continue;
        double area = shell->GetArea();
        // Clipping has to come before the calculator is built, because the calculator takes the
        // shell over. A shell with nothing left is skipped and leaves no entry in Out or Calcs.
        if (!ClipShellToFinishSpan(finish, beam, block, *shell))
            continue;
        auto calc = std::make_unique<TQTKShellCalc3d>(std::move(shell), RecordRef(beam), OriginalSolidCopy(beam), 1.0);
        calc->SetIsArc(entries.curved[i]);
        // Three losses are recorded in fixed order: span clipping, top cut, bottom cut. A swept
        // area of 1000000 clipped to 800000, cut at the top to 700000 and not cut below gives
        // 200000, 100000 and 0. A cut that isn't made still adds its 0, so the positions keep
        // their meaning.
        std::vector<double> extra = {area - calc->GetArea()};
        area = calc->GetArea();
        for (const bool top : {true, false}) {
            if (top ? topCut : bottomCut)
                if (const TVRMPlane3d* plane = GetFinishCutPlane(finish, top, block))
                    calc->Cut(*plane, beam, true, true);
            extra.push_back(area - calc->GetArea());
            area = calc->GetArea();
        }
        // The plain pointer has to be taken before the next step moves the calculator into Out.
        calcs.push_back(calc.get());
        TQTKOutWallFaceCalcItem& item = out.AddShell(std::move(calc), RecordRef(beam), i == 0);
        item.SetFaceDims(entries.dims[i]);
        item.SetExtraDeductAreas(std::move(extra));
    }
}

TQTKAddBeamSide::TSweptEntries TQTKAddBeamSide::BuildSectionSweepShells(IRDXRecord* beam, IRDXRecord* finish,
                                                                        const TVRMCustomLine2d& cut, int sides,
                                                                        int edgeKinds, double halfThickness) const
{
    TSweptEntries result;
    const bool curved = ShapeHasArc(GetRecordDrawObj(beam));
    const std::unique_ptr<TVRMMultiPolygon2d> section = GetSidePolygon(
        beam, AttachedEDO(finish)->GetHostRecord().get(), halfThickness, IsFinishOnHostLeftSide(finish), true);
    if (!section || section->Items().empty())
        return result;
    // The box is that of the whole grown section, taken before the cut, so that top and bottom
    // edges are judged against the full section and not against the remaining piece.
    const TVRMBox2d box = section->Box();
    std::vector<TVRMCustomLine2d> segments = CutSectionEdges(section->Items().front(), cut, sides);
    std::erase_if(segments, [](const TVRMCustomLine2d& s) { return s.Length() < CShortSectionEdge; });
    std::vector<double> errors;
    std::vector<std::vector<int>> indexes;
    const std::vector<std::vector<TVRMCustomLine2d>> chains = BreakMultiLines(segments, errors, indexes, true, 4);
    if (chains.empty())
        return result;
    // Edges on the cut line make the faces in the finish plane.
    std::vector<TVRMCustomLine2d> lists[2];
    for (const std::vector<TVRMCustomLine2d>& chain : chains)
        for (const TVRMCustomLine2d& edge : chain) {
            // EdgeKinds is a mask over the edge codes: 12, which is 4 + 8, takes sides and bottom
            // and drops the top and the ledges.
            if ((edgeKinds & (1 << ClassifySectionEdge(edge, box))) == 0)
                continue;
            // Being parallel is not enough, as the far side of the beam is parallel to the cut as
            // well; the edge's middle must also lie on the cut line.
            const bool onCut = TVRMPositionFunc2d::IsParallel(edge, cut, CParallelTol) &&
                               IsZero(TVRMPositionFunc2d::DistanceTo(edge.MiddlePoint(), cut), CLengthTol);
            lists[onCut ? 0 : 1].push_back(edge);
        }
    const TVRMCustomLine2d path = GetSweepPath(beam, finish, !IsZero(halfThickness, CLengthTol));
    // A finish that has no stretch in common with the beam leaves a path without length, and both
    // entries stay null.
    if (!GreaterThan(path.Length(), 0.0, CLengthTol))
        return result;
    const IQTKLineShape& shape = LineShape(beam);
    const double startTop = shape.GetTopElevAt(path.StartPt()), endTop = shape.GetTopElevAt(path.EndPt());
    const TVRMPoint2d reference = GetBoxTopMidPoint(beam);
    // The true length along the slope, kept for the dimensions: a path of 4000 in plan with a
    // difference of 300 in height measures about 4011.2. It goes out together with the summed
    // length of the section edges.
    const double slopedLength = std::hypot(path.Length(), startTop - endTop);
    for (int i = 0; i < 2; ++i) {
        if (lists[i].empty())
            continue;
        auto shell = std::make_unique<TVRMPolyhedronShell3d>();
        AddSweptFaces(*shell, lists[i], path, reference, startTop, endTop);
        double edges = 0.0;
        for (const TVRMCustomLine2d& edge : lists[i])
            edges += edge.Length();
        result.shells[i] = std::move(shell);
        result.curved[i] = curved;
        // The dimensions describe the faces as swept, before the span clipping and the plane cuts;
        // what those take is reported separately by the caller.
        result.dims[i] = {{edges, slopedLength}};
    }
    return result;
}

TVRMCustomLine2d TQTKAddBeamSide::GetSweepPath(IRDXRecord* beam, IRDXRecord* finish, bool useCalcLine) const
{
    const TVRMCustomLine2d beamLine = LineShape(beam).GetLine();
    const TVRMCustomLine2d finishLine = LineShape(finish).GetLine();
    const Ref<IQTKAttachWallFaceEntBaseCalcEDO> edo = AttachedEDO(finish);
    const TVRMCustomLine2d* hostSide = edo->GetHostSideLine();
    QTK_ASSERT(hostSide != nullptr);
    const bool left = edo->IsOnHostLeftSide();
    // The path is first found on the beam's side face next to the finish, where the finish's ends
    // can be related to it, and is moved to the middle only at the end.
    const TVRMCustomLine2d* sidePtr = GetBeamSideLineAtFinish(beam, *hostSide, beamLine, left);
    QTK_ASSERT(sidePtr != nullptr);
    const TVRMCustomLine2d side = *sidePtr;
    const TVRMCustomLine2d ref = useCalcLine ? edo->GetCalcLine() : finishLine;
    // The side line stretched to cover the beam line.
    const TVRMCustomLine2d stretched =
        TVRMPositionFunc2d::SubSeg(side, std::min(0.0, side.LengthAtPoint(beamLine.StartPt())),
                                   std::max(side.Length(), side.LengthAtPoint(beamLine.EndPt())));
    const double beamLength = beamLine.Length(), length = stretched.Length();
    // These tell whether the beam's side line reaches past the beam line at either end, as it may
    // where beams meet at a corner. In that case the path is run 100 further instead of stopping
    // flush.
    const bool before = LessThan(beamLine.LengthAtPoint(side.StartPt()), 0.0, CLengthTol);
    const bool after = GreaterThan(beamLine.LengthAtPoint(side.EndPt()), beamLength, CLengthTol);
    double a = beamLine.LengthAtPoint(finishLine.StartPt()), b = beamLine.LengthAtPoint(finishLine.EndPt());
    // Tracks whether the start of Ref is the finish's end further along the beam. Both a Ref
    // running against the finish line and the swap below turn the answer, so together they cancel
    // out.
    bool reversed = !SameDirection(finishLine, ref);
    if (GreaterThan(a, b, CLengthTol)) {
        std::swap(a, b);
        reversed = !reversed;
    }
    // Turns a position along the beam line into one along the stretched side line. With a beam of
    // 6000 and a finish from -500 to 4000, the start becomes 0, or -100 where the side line
    // reaches past, and the end becomes the place of Ref's matching end point.
    const auto limit = [&](double at, bool first) {
        if (LessEqualThan(at, 0.0, CLengthTol))
            return before ? -100.0 : 0.0;
        if (GreaterEqualThan(at, beamLength, CLengthTol))
            return after ? length + 100.0 : length;
        return stretched.LengthAtPoint(first != reversed ? ref.StartPt() : ref.EndPt());
    };
    a = limit(a, true);
    b = limit(b, false);
    const TVRMCustomLine2d path = TVRMPositionFunc2d::SubSeg(stretched, std::min(a, b), std::max(a, b));
    // From the beam's face to its middle.
    const double half = GetRecordPropFloat(beam, "SectionWidth") / 2;
    // The sweep anchors the section's top middle on the path, so the path goes half a section
    // width inward: to the right from the left face, to the left from the right one. For a width
    // of 300 that is 150.
    return TVRMOffsetFunc2d::Offset(path, SameDirection(*hostSide, beamLine) == left ? half : -half);
}

bool TQTKAddBeamSide::ClipShellToFinishSpan(IRDXRecord* finish, IRDXRecord* beam, bool block,
                                            TVRMPolyhedronShell3d& shell) const
{
    const Ref<IQTKAttachWallFaceEntBaseCalcEDO> edo = AttachedEDO(finish);
    const auto hostEdo = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(edo->GetHostRecord(), true));
    const TVRMCustomLine2d* hostMid = hostEdo ? hostEdo->GetMidLine() : nullptr;
    bool startCut = false, endCut = false;
    const std::optional<TVRMCustomLine2d> found = GetBeamSideClipLine(beam, finish, startCut, endCut);
    // Without a host middle line or a side line of the beam there is nothing to clip by, so the
    // shell passes whole and counts as kept.
    if (!hostMid || !found)
        return true;
    TVRMCustomLine2d host = *hostMid, clip = *found;
    OffsetClipLine(finish, beam, block, startCut, endCut, clip);
    // The cut below takes its first line as the left boundary and the second as the right one,
    // which holds only if both run the same way.
    if (!SameDirection(clip, host))
        clip.Reverse();
    if (IsCoping(beam))
        AdjustClipLinesForCoping(finish, clip, host, block, beam);
    // The shell is emptied as well as refused, so a caller that ignored the answer would still
    // find no area in it.
    if (!GreaterThan(clip.Length(), 0.0, CLengthTol)) {
        shell.Clear();
        return false;
    }
    // The beam's face beyond the finish lies on the clip line itself: faces
    // lying on the cut's boundary stay, whichever way they face.
    clip = MovedOutForFacets(clip, TVRMPositionFunc2d::PointSegSide(clip.MiddlePoint(), host, CLengthTol) == 2);
    // The host's middle line is the other boundary, so faces past the middle of the wall are
    // dropped and belong to the finish on its other side. For a finish on the left the clip line
    // is the left boundary, otherwise the right one.
    if (edo->IsOnHostLeftSide())
        TVRMNewPolyBooleanOperator::Cut(shell, clip, host, CBothKinds);
    else
        TVRMNewPolyBooleanOperator::Cut(shell, host, clip, CBothKinds);
    return true;
}

std::optional<TVRMCustomLine2d> TQTKAddBeamSide::GetBeamSideClipLine(IRDXRecord* beam, IRDXRecord* finish,
                                                                     bool& startCut, bool& endCut) const
{
    const TVRMCustomLine2d beamLine = LineShape(beam).GetLine();
    TVRMCustomLine2d finishLine = LineShape(finish).GetLine();
    // The finish's start and end are matched to the beam's start and end below, so the two lines
    // must first run alike.
    if (!SameDirection(finishLine, beamLine))
        finishLine.Reverse();
    const Ref<IQTKAttachWallFaceEntBaseCalcEDO> edo = AttachedEDO(finish);
    const TVRMCustomLine2d* hostSide = edo->GetHostSideLine();
    const TVRMCustomLine2d* sidePtr =
        hostSide ? GetBeamSideLineAtFinish(beam, *hostSide, beamLine, edo->IsOnHostLeftSide()) : nullptr;
    if (!sidePtr)
        return std::nullopt;
    const TVRMCustomLine2d side = *sidePtr;
    const double beamLength = beamLine.Length(), sideLength = side.Length();
    // Where the finish's end lies along the side line; an end at or beyond
    // the beam's end takes the side line's end.
    const auto at = [&](const TVRMPoint2d& finishEnd, bool& cut) {
        const TVRMPoint2d p = TVRMPositionFunc2d::ClosestPointTo(finishEnd, beamLine, true);
        double along = beamLine.LengthAtPoint(p);
        if (along <= CLengthTol)
            along = 0.0;
        if (beamLength - CLengthTol > along) {
            cut = true;
            return side.LengthAtPoint(p);
        }
        return sideLength;
    };
    // Where the side line begins at the beam's own end, the clip runs 500 past it so that the
    // beam's end is not trimmed. For a beam of 6000 whose side line starts at 200, a finish
    // starting at 1000 gives 800 here with StartCut set; at the flush far end the side length of
    // 5800 becomes 6300.
    const double s =
        IsZero(beamLine.LengthAtPoint(side.StartPt()), CLengthTol) ? -500.0 : at(finishLine.StartPt(), startCut);
    const double e = SameValue(beamLine.LengthAtPoint(side.EndPt()), beamLength, CLengthTol)
                         ? sideLength + 500.0
                         : at(finishLine.EndPt(), endCut);
    return TVRMPositionFunc2d::SubSeg(side, std::min(s, e), std::max(s, e));
}

void TQTKAddBeamSide::OffsetClipLine(IRDXRecord* finish, IRDXRecord* beam, bool block, bool startCut, bool endCut,
                                     TVRMCustomLine2d& clip) const
{
    const Ref<IQTKAttachWallFaceEntBaseCalcEDO> edo = AttachedEDO(finish);
    const TVRMCustomLine2d* hostSide = edo->GetHostSideLine();
    QTK_ASSERT(hostSide != nullptr);
    const bool left = edo->IsOnHostLeftSide();
    // Offsets are positive to the right: toward the finish is the negative way when this holds.
    const bool negative = SameDirection(*hostSide, clip) == left;
    const double halfThickness = GetHalfThicknessWithLayer(finish, block);
    const double arc = GetArcAllowance(beam);
    // With no finish thickness the grown section equals the beam's own, so only the allowance for
    // a round section is left to apply.
    if (IsZero(halfThickness, CLengthTol)) {
        if (!IsZero(arc, CLengthTol))
            clip = TVRMOffsetFunc2d::Offset(clip, negative ? -arc : arc);
        return;
    }
    const std::unique_ptr<TVRMMultiPolygon2d> widened =
        GetSidePolygon(beam, edo->GetHostRecord().get(), halfThickness, left, true);
    if (!widened || widened->Items().empty())
        return;
    const TVRMBox2d grown = widened->Box(), own = SectionBox(beam);
    // The growth is read from the two section boxes on the finish's side: a left edge going from
    // -150 to -170 gives 20. Taking it from the boxes means that a side that did not grow adds
    // nothing.
    const double s = arc + (negative ? own.min.x - grown.min.x : grown.max.x - own.max.x);
    if (IsZero(s, CLengthTol))
        return;
    const TVRMCustomLine2d* axis = GetLineEntAxisLine(beam);
    QTK_ASSERT(axis != nullptr);
    const double g = TVRMPositionFunc2d::DistanceTo(clip.StartPt(), *axis);
    // A clip line on the axis has no rays to follow, and the ratio below would divide by zero, so
    // a plain parallel offset is used.
    if (IsZero(g, CLengthTol)) {
        clip = TVRMOffsetFunc2d::Offset(clip, negative ? -s : s);
        return;
    }
    // The ends move out along the rays from the axis (its foot where the
    // finish sets the end, its end point otherwise).
    const TVRMPoint2d startFrom =
        startCut ? TVRMPositionFunc2d::ClosestPointTo(clip.StartPt(), *axis, true) : axis->StartPt();
    const TVRMPoint2d endFrom = endCut ? TVRMPositionFunc2d::ClosestPointTo(clip.EndPt(), *axis, true) : axis->EndPt();
    // The ratio is taken from the perpendicular distance, while each end moves along its own ray.
    // With S 20 and G 150, an end straight out from the axis moves 20, and one on a slanted ray of
    // 300 moves 40, so the slant at the beam's end is kept as the line moves out.
    const TVRMPoint2d start = Extrapolate(clip.StartPt(), startFrom, s / g);
    const TVRMPoint2d end = Extrapolate(clip.EndPt(), endFrom, s / g);
    clip = TVRMOffsetFunc2d::Offset(clip, negative ? -s : s);
    clip = TVRMPositionFunc2d::SubSeg(clip, start, end);
}

void TQTKAddBeamSide::AdjustClipLinesForCoping(IRDXRecord* finish, const TVRMCustomLine2d& clip, TVRMCustomLine2d& host,
                                               bool block, IRDXRecord* coping) const
{
    const Ref<IQTKAttachWallFaceEntBaseCalcEDO> edo = AttachedEDO(finish);
    IRDXRecord* hostRecord = edo->GetHostRecord().get();
    const double halfThickness = GetHalfThicknessWithLayer(finish, block);
    const double thickness = GetRecordThickness(hostRecord);
    // Half the wall plus the finish's half thickness: a 200 wall and a half thickness of 20 give
    // 120.
    const double d = thickness / 2 + halfThickness;
    const double dist = TVRMPositionFunc2d::DistanceTo(host.MiddlePoint(), clip);
    const double arc = GetArcAllowance(coping);
    // With the two lines on each other there is no direction to move the host line away in, and
    // the ratio below would be meaningless. The line is rebuilt from the wall's two faces instead
    // and limited to their extent; if either face is lacking it stays unchanged.
    if (!GreaterThan(dist, arc, CLengthTol)) {
        // The host line lies on the clip line: the host's middle between its faces.
        const auto hostEdo = LineEDO(hostRecord);
        const TVRMCustomLine2d* leftFace = hostEdo->GetAttachWallFaceLeftLine();
        const TVRMCustomLine2d* rightFace = hostEdo->GetAttachWallFaceRightLine();
        if (!leftFace || !rightFace)
            return;
        const TVRMCustomLine2d middle = OffsetLineBetweenEnds(*leftFace, *rightFace, thickness / 2);
        host = TVRMPositionFunc2d::SubSeg(middle, std::max(middle.LengthAtPoint(host.StartPt()), 0.0),
                                          std::min(middle.LengthAtPoint(host.EndPt()), middle.Length()));
        return;
    }
    if (IsZero(d, CLengthTol))
        return;
    // The host line is moved away from the clip line, to the far side of the wall, so that the
    // coping is kept across the wall's whole thickness. At a distance of 150 and a shift of 120
    // each end goes on by 0.8 of its ray from the clip line.
    const TVRMPoint2d start = Extrapolate(host.StartPt(), clip.StartPt(), d / dist);
    const TVRMPoint2d end = Extrapolate(host.EndPt(), clip.EndPt(), d / dist);
    host = TVRMOffsetFunc2d::Offset(host, edo->IsOnHostLeftSide() ? d : -d);
    host = TVRMPositionFunc2d::SubSeg(host, start, end);
}

const TVRMPlane3d* TQTKAddBeamSide::GetFinishCutPlane(IRDXRecord* finish, bool top, bool block)
{
    // The plane belongs to the finish's element object, so it is usable only while that object
    // lives; the reference held here ends on return. Callers take a null plane as no cut on that
    // side. An insulating layer has one pair of planes, and Block plays no part for it.
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(finish, true);
    if (GetRecordElementTypeID(finish) == CInsulatingLayerType) {
        auto* layer = FastCast<IQTKInsulatingLayerCalcEDO>(edo.get());
        QTK_ASSERT_MSG(layer != nullptr, "an insulating layer");
        return top ? layer->GetTopPlane() : layer->GetBottomPlane();
    }
    auto* attached = FastCast<IQTKWallAttachCalcEDO>(edo.get());
    QTK_ASSERT_MSG(attached != nullptr, "a wall-face finish or dado");
    if (top)
        return block ? attached->GetBlockTopPlane() : attached->GetPlasteringTopPlane();
    return block ? attached->GetBlockBottomPlane() : attached->GetPlasteringBottomPlane();
}

double TQTKAddBeamSide::GetArcAllowance(IRDXRecord* record)
{
    // A round section touches its side line at one point only, so the clip line is moved 1 mm
    // outward to keep clear of it. Any other section gets no allowance.
    const TVRMMultiPolygon2d& section = LineShape(record).GetPolygon();
    return std::any_of(section.Items().begin(), section.Items().end(),
                       [](const TVRMPolygon2d& ring) { return ring.IsCircle(CLengthTol); })
               ? 1.0
               : 0.0;
}

const TVRMCustomLine2d* TQTKAddBeamSide::GetBeamSideLineAtFinish(IRDXRecord* beam, const TVRMCustomLine2d& hostSideLine,
                                                                 const TVRMCustomLine2d& beamLine, bool left)
{
    const Ref<IQTKLineEntBaseCalcEDO> edo = LineEDO(beam);
    // For a finish on the host's left the beam's left line is wanted if beam and host side line
    // run alike, and its right line if they don't. The result may be null: the sweep path asserts
    // on that, and the clip line turns it into no clipping.
    return SameDirection(hostSideLine, beamLine) == left ? edo->GetAttachWallFaceLeftLine()
                                                         : edo->GetAttachWallFaceRightLine();
}

// ---------------------------------------------------------------------------
// The curved path

void TQTKAddBeamSide::BuildCurvedBeamSideShells(IRDXRecord* finish, IRDXRecord* beam, int /*relation*/, int edgeKinds,
                                                TQTKOutWallFaceCalc& out, bool parallelBeam, bool block,
                                                TQTKShellCalc3dDynArray& calcs) const
{
    // The order matters: the solid is grown, its faces taken, the part toward the beam's middle
    // cut away, the rest sorted by kind, and only then clipped and cut at the planes. Sorting
    // works on whole faces, so each face must already have its final plane.
    calcs.clear();
    const std::unique_ptr<TVRMPolyhedron3d> solid = BuildBeamOffsetSolid(finish, beam, block);
    if (!solid || !solid->HasFaces())
        return;
    TVRMPolyhedronShell3d shell = ShellOfSolid(*solid);
    const std::unique_ptr<TVRMPolyhedron3d> cutter = BuildBeamSideCutter(finish, beam, block);
    if (cutter && cutter->HasFaces())
        TVRMNewPolyBooleanOperator::BooleanOperate(shell, *cutter, 2, CContactKinds, 1);
    std::unique_ptr<TVRMPolyhedronShell3d> entries[2];
    SplitShellFacesBySide(finish, beam, block, shell, edgeKinds, entries);
    for (int i = 0; i < 2; ++i) {
        if (!entries[i] || (i == 0 && !parallelBeam))
            continue;
        if (!ClipShellToFinishSpan(finish, beam, block, *entries[i]))
            continue;
        auto calc =
            std::make_unique<TQTKShellCalc3d>(std::move(entries[i]), RecordRef(beam), OriginalSolidCopy(beam), 1.0);
        // Marked as curved whatever the line looks like, since no single section length times path
        // length describes these faces.
        calc->SetIsArc(true);
        // Unlike the straight path, the relation is not consulted: both planes cut whenever the
        // finish has them, and no separate losses are recorded.
        for (const bool top : {true, false})
            if (const TVRMPlane3d* plane = GetFinishCutPlane(finish, top, block))
                calc->Cut(*plane, beam, true, true);
        calcs.push_back(calc.get());
        out.AddShell(std::move(calc), RecordRef(beam), i == 0);
    }
}

std::unique_ptr<TVRMPolyhedron3d> TQTKAddBeamSide::BuildBeamOffsetSolid(IRDXRecord* finish, IRDXRecord* beam,
                                                                        bool block) const
{
    const TVRMCustomLine2d path = GetSweepPath(beam, finish, block);
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(beam);
    const IQTKLineShape& shape = LineShape(beam);
    // The axis need not be central. With an axis offset of 100, a width of 300 and a half
    // thickness of 20, the trimming band below runs from -120 to 220, so it is 340 wide: the beam
    // plus 20 on each side.
    const double width = shape.GetWidth(), axisOffset = shape.GetAxisOffset();
    const TVRMCustomLine2d* extended = LineEDO(beam)->GetExtendedMidLine();
    QTK_ASSERT(extended != nullptr);
    const double halfThickness = GetHalfThicknessWithLayer(finish, block);
    std::unique_ptr<TVRMPolyhedron3d> solid;
    // Each kind has its own builder. An element of none of the three leaves the solid null and
    // comes back as an empty polyhedron, which the caller skips.
    if (IsArchRecord(beam))
        solid = TQTKSolidBuilder::BuildArchBeamOffsetSolid(drawObj, *extended, halfThickness, axisOffset, width);
    else if (IsHaunchedBeamRecord(beam))
        solid = TQTKSolidBuilder::BuildHaunchedBeamOffsetSolid(drawObj, *extended, halfThickness, axisOffset, width);
    else if (IsGradientBeamRecord(beam))
        solid = TQTKSolidBuilder::BuildGradientBeamOffsetSolid(drawObj, *extended, halfThickness, axisOffset, width);
    if (!solid)
        return std::make_unique<TVRMPolyhedron3d>();
    // Trimmed to the path's stretch between the side faces grown by the half thickness.
    TrimToBand(*solid, path, *extended, -(axisOffset + halfThickness), width - axisOffset + halfThickness);
    return solid;
}

std::unique_ptr<TVRMPolyhedron3d> TQTKAddBeamSide::BuildBeamSideCutter(IRDXRecord* finish, IRDXRecord* beam,
                                                                       bool block) const
{
    const double halfThickness = GetHalfThicknessWithLayer(finish, block);
    TVRMCustomLine2d face = GetAttachedFaceLine(finish, block);
    const TVRMCustomLine2d* midPtr = LineEDO(beam)->GetMidLine();
    QTK_ASSERT(midPtr != nullptr);
    TVRMCustomLine2d mid = *midPtr;
    // The side is read from the middle line and applied to the face line, so both must run the
    // same way or the cutter would lie on the wrong side of the face.
    if (!SameDirection(mid, face))
        mid.Reverse();
    // The face line may be much shorter than the beam. Extending it by more than the beam's length
    // makes the cutter span the whole beam; the finish's own span is imposed later by the
    // clipping.
    face.ExtendBack(mid.Length() + 1000);
    face.ExtendForward(mid.Length() + 1000);
    // Section width plus the growth on both sides, 340 for a 300 beam and a half thickness of 20,
    // so the prism covers the grown beam from the finish face inward.
    return CutterTowards(face, mid, GetRecordPropFloat(beam, "SectionWidth") + 2 * halfThickness, beam);
}

void TQTKAddBeamSide::SplitShellFacesBySide(IRDXRecord* finish, IRDXRecord* beam, bool block,
                                            const TVRMPolyhedronShell3d& shell, int edgeKinds,
                                            std::unique_ptr<TVRMPolyhedronShell3d> (&entries)[2]) const
{
    entries[0].reset();
    entries[1].reset();
    const TVRMPoint2d p2 = GetAttachedFaceLine(finish, block).MiddlePoint();
    const TVRMPoint3d p{p2.x, p2.y, 0.0};
    const TVRMCustomLine2d* mid = LineEDO(beam)->GetMidLine();
    QTK_ASSERT(mid != nullptr);
    TVRMVector3d normal;
    GetInclinedLineNormal(GetRecordDrawObj(beam), normal);
    const double margin = LineShape(beam).GetLeftWidth();
    for (const TVRMFace3d& face : shell.GetFaces()) {
        if (face.GetLoopCount() == 0)
            continue;
        const int code = ClassifyFaceByLine(*mid, face, normal, margin);
        // Maps the face codes onto the bits used for section edges: 1 and 2 are sides (4), 3 the
        // bottom (8), 4 the top (1). Any other code gives 0 and is dropped, so masks with only
        // bits 2 or 16 select nothing here.
        const int bit = code == 1 || code == 2 ? 4 : code == 3 ? 8 : code == 4 ? 1 : 0;
        if ((edgeKinds & bit) == 0)
            continue;
        // The probe point lies at height 0. That is enough because only side faces are tested, and
        // the distance to an upright plane does not depend on height.
        const bool inFinishPlane = bit == 4 && IsZero(face.GetPlane().GetDistance(p), CLengthTol);
        std::unique_ptr<TVRMPolyhedronShell3d>& entry = entries[inFinishPlane ? 0 : 1];
        if (!entry)
            entry = std::make_unique<TVRMPolyhedronShell3d>();
        entry->AddFace(face, true);
    }
}

// ---------------------------------------------------------------------------
// Lintels

namespace {

// The lintel's calculation line moved to the finish face and on by the half
// thickness; an alcove's lintel from the alcove's face.
TVRMCustomLine2d LintelLineAtFinish(IRDXRecord* finish, IRDXRecord* lintel, bool block)
{
    const Ref<IQTKAttachWallFaceEntBaseCalcEDO> edo = AttachedEDO(finish);
    IRDXRecord* host = edo->GetHostRecord().get();
    const TVRMCustomLine2d& hostLine = LineShape(host).GetLine();
    const double thickness = GetRecordThickness(host);
    const double halfThickness = GetHalfThicknessWithLayer(finish, block);
    double p = 0.0;
    const IQTKElementDrawObj* parent = GetRecordDrawObj(lintel)->GetParentDrawObj();
    if (parent && parent->GetElementTypeID() == CAlcoveType) {
        // An alcove's lintel lies off the wall's middle. For a 240 wall and an alcove 120 deep the
        // shift is 60, its sign given by the side of the host line on which the alcove's insertion
        // point lies.
        p = -(thickness - EdoPropValueFloat(parent->GetPropValues(), "Depth")) / 2;
        const auto* point = FastCast<const IQTKPointShape>(parent->GetShape());
        if (point && TVRMPositionFunc2d::PointSegSide(point->GetInsertPt(), hostLine, CLengthTol) == 1)
            p = -p;
    }
    // The distance from the lintel's line to the finish. With the wall above, a shift of 60 and a
    // half thickness of 20, a left finish is 120 + 20 - 60 = 80 to the left and a right finish 120
    // + 20 + 60 = 200 to the right.
    p = edo->IsOnHostLeftSide() ? -(thickness / 2 + halfThickness - p) : thickness / 2 + halfThickness + p;
    const auto lintelEdo = RefCast<IQTKLintelCalcEDO>(GetCalcEDO(lintel, true));
    QTK_ASSERT_MSG(lintelEdo, "a lintel");
    const TVRMCustomLine2d* line = lintelEdo->GetCalcLine();
    if (!line)
        RaiseShapeLacking(GetRecordDrawObj(lintel), "calculation line");
    // The shift is signed for the host line's direction, so it changes sign for a lintel that runs
    // the other way.
    return TVRMOffsetFunc2d::Offset(*line, SameDirection(*line, hostLine) ? p : -p);
}

}  // namespace

std::unique_ptr<TVRMPolyhedron3d> TQTKAddBeamSide::BuildLintelOffsetSolid(IRDXRecord* finish, IRDXRecord* lintel,
                                                                          bool block) const
{
    const IQTKLineShape& shape = LineShape(lintel);
    // The historical widths: the left width is the whole width, the right one the axis offset.
    const double width = shape.GetLeftWidth(), axisOffset = shape.GetRightWidth();
    const double halfThickness = GetHalfThicknessWithLayer(finish, block);
    // Lintels go through the arch beam builder, then through the same trimming band as curved
    // beams, here along the finish's face line so that only the stretch beside the finish remains.
    std::unique_ptr<TVRMPolyhedron3d> solid = TQTKSolidBuilder::BuildArchBeamOffsetSolid(
        GetRecordDrawObj(lintel), shape.GetLine(), halfThickness, axisOffset, width);
    if (!solid)
        return std::make_unique<TVRMPolyhedron3d>();
    TrimToBand(*solid, GetAttachedFaceLine(finish, block), shape.GetLine(), -(axisOffset + halfThickness),
               width - axisOffset + halfThickness);
    return solid;
}

std::unique_ptr<TVRMPolyhedron3d> TQTKAddBeamSide::BuildLintelSideCutter(IRDXRecord* finish, IRDXRecord* lintel,
                                                                         bool block) const
{
    const double halfThickness = GetHalfThicknessWithLayer(finish, block);
    const auto lintelEdo = RefCast<IQTKLintelCalcEDO>(GetCalcEDO(lintel, true));
    QTK_ASSERT_MSG(lintelEdo, "a lintel");
    const TVRMCustomLine2d* calcLine = lintelEdo->GetCalcLine();
    if (!calcLine)
        RaiseShapeLacking(GetRecordDrawObj(lintel), "calculation line");
    TVRMCustomLine2d reference = *calcLine;
    if (!SameDirection(reference, GetAttachedFaceLine(finish, block)))
        reference.Reverse();
    TVRMCustomLine2d line = LintelLineAtFinish(finish, lintel, block);
    // The extension lets the cutter reach past both ends of the lintel, so that no strip is left
    // uncut there.
    line.ExtendBack(1000);
    line.ExtendForward(1000);
    // The element's Width property goes first and the shape's width stands in when the property is
    // lacking; the growth is added for both sides.
    const double width = GetRecordPropFloat(lintel, "Width", LineShape(lintel).GetWidth()) + 2 * halfThickness;
    return CutterTowards(line, reference, width, lintel);
}

void TQTKAddBeamSide::KeepClassifiedFaces(IRDXRecord* record, TVRMPolyhedronShell3d& shell)
{
    const TVRMCustomLine2d line = LineShape(record).GetLine();
    TVRMVector3d normal;
    GetInclinedLineNormal(GetRecordDrawObj(record), normal);
    // Runs backwards because deleting a face shifts the indexes of those after it. A face without
    // loops is given code 0 and goes out together with codes 0 and 5.
    for (int i = shell.GetFaceCount() - 1; i >= 0; --i) {
        const TVRMFace3d& face = shell.GetFace(i);
        const int code = face.GetLoopCount() == 0 ? 0 : ClassifyFaceByLine(line, face, normal, -1.0);
        if (code == 0 || code == 5)
            shell.DeleteFace(i);
    }
}

// ---------------------------------------------------------------------------
// TQTKGetCopingSide

const TQTKGetCopingSide& TQTKGetCopingSide::Copings()
{
    static const TQTKGetCopingSide instance;
    return instance;
}

std::unique_ptr<TVRMMultiPolygon2d> TQTKGetCopingSide::GetSidePolygon(IRDXRecord* beam, IRDXRecord* host,
                                                                      double distance, bool left, bool perEdge) const
{
    // True in the second argument is all that sets this outline apart from the one for beams;
    // cutting and sweeping are shared.
    return GetOffsetLineEntOutline(beam, true, host, distance, left, perEdge);
}

int TQTKGetCopingSide::GetSideLine(IRDXRecord* finish, IRDXRecord* beam, TVRMCustomLine2d& line, bool block) const
{
    // A coping is cut on its own centre line.
    return CutSectionAtFinish(finish, beam, block, false, line);
}

// ---------------------------------------------------------------------------
// TQTKHorizonEntAddBeamSide

namespace {

// Pieces, side lines and edges this short give nothing.
constexpr double CShortPiece = 10.0;
constexpr int CCeilingType = 34;
// Marks laid on a probe line when a beam piece is shared between horizon elements; a stretch
// covered by none keeps the null mark.
constexpr int CRelatedHorizonMark = 2;
constexpr int COwnHorizonMark = 1;

// Side sets: what lies below the horizon's plane is kept (and the walls
// passing below the beam cover it), else what lies above it.
bool KeepsBelowHorizon(int sides)
{
    // The two side masks are tested independently. A value of 4 keeps what is below and looks at
    // the walls under the beam, 64 keeps what is above and looks at the upper walls.
    return (sides & (2 | 4 | 8 | 16)) != 0;
}

bool UsesUpperWalls(int sides)
{
    return (sides & (32 | 64 | 128 | 256)) != 0;
}

const IQTKFaceShape& HorizonShape(IRDXRecord* horizon)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(horizon);
    const auto* shape = drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
    if (!shape)
        RaiseShapeLacking(drawObj, "face shape");
    return *shape;
}

double HorizonElevAt(const IQTKFaceShape& shape, const TVRMPoint2d& p)
{
    // A face without elevation data is level, so its single elevation holds at every point.
    const IQTKFaceElevInfo* info = shape.GetFaceElevInfo();
    return info ? info->GetElevAt(p) : shape.GetElev();
}

double HorizonOffset(IRDXRecord* horizon, bool thickness)
{
    // Half the thickness, because the beam's section is grown by this amount on each side.
    return thickness ? GetRecordPropFloat(horizon, "Thickness") / 2 : 0.0;
}

// The section swept along the beam's extended middle line, the section's
// top middle on the beam's top at the line's ends.
void SweepAlongBeam(IRDXRecord* beam, const std::vector<TVRMCustomLine2d>& edges, TVRMPolyhedronShell3d& shell)
{
    // The sweep follows the extended middle line, longer than any one piece needs. The pieces are
    // cut out of it later between their side lines, so corners where beams meet are not left
    // short.
    const TVRMCustomLine2d* extended = LineEDO(beam)->GetExtendedMidLine();
    QTK_ASSERT(extended != nullptr);
    const IQTKLineShape& shape = LineShape(beam);
    AddSweptFaces(shell, edges, *extended, GetBoxTopMidPoint(beam), shape.GetTopElevAt(extended->StartPt()),
                  shape.GetTopElevAt(extended->EndPt()));
}

// The piece of the line that the segment's ends project onto.
TVRMCustomLine2d ProjectSegOntoLine(const TVRMCustomLine2d& segment, const TVRMCustomLine2d& line)
{
    return TVRMPositionFunc2d::SubSeg(line, TVRMPositionFunc2d::ClosestPointTo(segment.StartPt(), line, false),
                                      TVRMPositionFunc2d::ClosestPointTo(segment.EndPt(), line, false));
}

// The edge's projection onto the line overlaps the line.
bool IsEdgeAlongLine(const TVRMCustomLine2d& edge, const TVRMCustomLine2d& line)
{
    // For a line of 5000, an edge projecting to 4000-7000 overlaps it (5000 > 4000), while one
    // projecting to 5000-8000 only touches it and does not count.
    double a = line.LengthAtPoint(TVRMPositionFunc2d::ClosestPointTo(edge.StartPt(), line, false));
    double b = line.LengthAtPoint(TVRMPositionFunc2d::ClosestPointTo(edge.EndPt(), line, false));
    if (a > b)
        std::swap(a, b);
    return GreaterThan(std::min(b, line.Length()), std::max(a, 0.0), CLengthTol);
}

// The vertical plane through the edge, its normal to the edge's right: a cut
// keeps its left side as the first part.
TVRMPlane3d PlaneRightOf(const TVRMCustomLine2d& edge)
{
    // An edge running toward larger x gets the normal (0, -1, 0), which is its right. The edge
    // needs a length in plan, as it is divided by; the caller checks that before the cut.
    const TVRMVector2d v = edge.Vector();
    const double length = std::hypot(v.x, v.y);
    return TVRMPlane3d(TVRMVector3d{v.y / length, -v.x / length, 0.0},
                       TVRMPoint3d{edge.StartPt().x, edge.StartPt().y, 0.0});
}

void AppendFaces(TVRMPolyhedronShell3d& to, const TVRMPolyhedronShell3d& from)
{
    for (const TVRMFace3d& face : from.GetFaces())
        to.AddFace(face);
}

}  // namespace

const TQTKHorizonEntAddBeamSide& TQTKHorizonEntAddBeamSide::Beams()
{
    static const TQTKHorizonEntAddBeamSide instance;
    return instance;
}

double TQTKHorizonEntAddBeamSide::CalcBeamFaceArea(const TFaceArgs& args, TVRMShellCalcList& shells) const
{
    // The two paths differ only in how the base shell is made, from swept section edges or from a
    // grown solid; dividing, trimming and summing are common to both.
    if (IsArchRecord(args.beam) || IsGradientBeamRecord(args.beam) || IsHaunchedBeamRecord(args.beam))
        return CalcCurvedBeamFaceArea(args, shells);
    return CalcStraightBeamFaceArea(args, shells);
}

double TQTKHorizonEntAddBeamSide::CalcStraightBeamFaceArea(const TFaceArgs& args, TVRMShellCalcList& shells) const
{
    return SumSegmentFaces(args, shells, false);
}

double TQTKHorizonEntAddBeamSide::CalcCurvedBeamFaceArea(const TFaceArgs& args, TVRMShellCalcList& shells) const
{
    return SumSegmentFaces(args, shells, true);
}

double TQTKHorizonEntAddBeamSide::SumSegmentFaces(const TFaceArgs& args, TVRMShellCalcList& shells,
                                                  bool curvedPath) const
{
    TVRMSeg2dList segs;
    // The lookup's failure ends the calculation only when Require is set; otherwise whatever
    // segments were filled in are still processed.
    if (!GetBeamSegsInHorizon(args.horizon, args.beam, segs, true) && args.require)
        return 0.0;
    const double offset = HorizonOffset(args.horizon, args.thickness);
    const IQTKFaceShape& face = HorizonShape(args.horizon);
    const bool sloped = IsSlopedFaceShape(&face);
    double total = 0.0;
    for (const TVRMCustomLine2d& segment : segs.Items()) {
        const std::unique_ptr<TVRMPlane3d> plane = GetHorizonPlane(args.horizon);
        TVRMSeg2dList cover;
        const TVRMSeg2dList pieces =
            GetCoveredBeamSegs(args.horizon, args.beam, segment, args.covered, args.sides, cover);
        bool arcs = false;
        const std::unique_ptr<TVRMPolyhedronShell3d> shell =
            curvedPath ? BuildCurvedFaceShell(args, offset) : BuildStraightFaceShell(args, offset, arcs);
        // No faces of the kinds asked for: the sum so far.
        if (!shell)
            return total;
        // One base shell serves all pieces of the segment; each piece cuts its own copy, so none
        // sees what another has removed.
        for (const TVRMCustomLine2d& piece : pieces.Items()) {
            if (piece.Length() <= CShortPiece)
                continue;
            const TPieceArgs at{
                &piece, offset, &face.GetOutline(), shell.get(), 1, plane.get(), arcs || sloped || piece.IsArc()};
            total += AddPieceShells(args, at, shells);
        }
    }
    return total;
}

std::unique_ptr<TVRMPolyhedronShell3d> TQTKHorizonEntAddBeamSide::BuildStraightFaceShell(const TFaceArgs& args,
                                                                                         double offset,
                                                                                         bool& arcs) const
{
    const std::unique_ptr<TVRMMultiPolygon2d> polygon =
        GetOffsetLineEntOutline(args.beam, false, nullptr, offset, false, true);
    if (!polygon)
        return nullptr;
    const std::vector<TVRMCustomLine2d> edges = GetSectionEdges(args.covered, *polygon, args.faceKinds);
    if (edges.empty())
        return nullptr;
    arcs = std::any_of(edges.begin(), edges.end(), [](const TVRMCustomLine2d& e) { return e.IsArc(); });
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    SweepAlongBeam(args.beam, edges, *shell);
    return shell;
}

std::unique_ptr<TVRMPolyhedronShell3d> TQTKHorizonEntAddBeamSide::BuildCurvedFaceShell(const TFaceArgs& args,
                                                                                       double offset) const
{
    const std::unique_ptr<TVRMPolyhedron3d> solid =
        TQTKSolidBuilder::BuildOffsetSolid(GetRecordDrawObj(args.beam), offset);
    if (!solid || !solid->HasFaces())
        return nullptr;
    auto shell = std::make_unique<TVRMPolyhedronShell3d>(ShellOfSolid(*solid));
    // A grown solid offers no section edges to choose from, so the wanted kinds are picked out of
    // its finished faces.
    FilterShellFaces(args.beam, args.faceKinds, *shell);
    return shell;
}

double TQTKHorizonEntAddBeamSide::AddPieceShells(const TFaceArgs& args, TPieceArgs piece,
                                                 TVRMShellCalcList& shells) const
{
    // A piece on a wall is trimmed at the horizon's edge along the beam.
    if (args.covered) {
        piece.trim = 0;
        return AddSegmentFaceShell(args, piece, shells);
    }
    TVRMSeg2dList shared, own;
    if (!SplitSegmentByNeighbours(args.beam, args.horizon, *piece.piece, true, shared, own)) {
        piece.trim = 1;
        return AddSegmentFaceShell(args, piece, shells);
    }
    double total = 0.0;
    // Stretches shared with a neighbouring horizon element are trimmed at the horizon's edge, so
    // the faces on the neighbour's side are not counted here as well; the others keep both sides.
    // The piece arguments hold pointers, so they are good only for the call made with them.
    for (const TVRMSeg2dList* list : {&shared, &own})
        for (const TVRMCustomLine2d& part : list->Items()) {
            TPieceArgs at = piece;
            at.piece = &part;
            at.trim = list == &shared ? 0 : 1;
            total += AddSegmentFaceShell(args, at, shells);
        }
    return total;
}

TVRMSeg2dList TQTKHorizonEntAddBeamSide::GetCoveredBeamSegs(IRDXRecord* /*horizon*/, IRDXRecord* beam,
                                                            const TVRMCustomLine2d& segment, bool covered, int sides,
                                                            TVRMSeg2dList& cover) const
{
    cover.Clear();
    const bool upper = UsesUpperWalls(sides);
    // On a wall, the pieces and their covering walls come back as parallel lists, which the count
    // check guards.
    if (covered) {
        TVRMSeg2dList pieces = GetWallSegsOnBeamLine(beam, upper, segment, &cover);
        QTK_ASSERT_MSG(cover.GetCount() == pieces.GetCount(), "one covering wall for each covered piece");
        return pieces;
    }
    // A hanging beam: the pieces no wall stands under (or on).
    TQTKLinearCalc2d calc(segment, false);
    const TVRMSeg2dList walls = GetRelatedWallSegsOnBeamLine(beam, upper, segment);
    for (const TVRMCustomLine2d& wall : walls.Items()) {
        // Walls may run against the segment, hence the ordering. A wall at 1000-2500 on a segment
        // of 6000 leaves the pieces 0-1000 and 2500-6000.
        const double a = segment.LengthAtPoint(wall.StartPt()), b = segment.LengthAtPoint(wall.EndPt());
        calc.Append(std::min(a, b), std::max(a, b), 1);
    }
    QTK_ASSERT_MSG(cover.GetCount() == 0, "no covering walls for hanging pieces");
    return calc.BuildSubLines(CQTKNullMark);
}

std::vector<TVRMCustomLine2d> TQTKHorizonEntAddBeamSide::GetSectionEdges(bool covered,
                                                                         const TVRMMultiPolygon2d& polygon,
                                                                         int faceKinds) const
{
    std::vector<TVRMCustomLine2d> result;
    if (polygon.Items().empty())
        return result;
    // On a wall only the bottom edge itself can carry a face.
    const int kinds = covered && (faceKinds == 8 || faceKinds == 24) ? 8 : faceKinds;
    TVRMPolygon2d ring = polygon.Items().front();
    // Arcs are broken into short straight edges first, so that each part of a rounded section gets
    // its own kind instead of one for the whole arc.
    TVRMMiscFunc2d::ComminutePolyArcSeg(ring, CVRMArcFacetAngle);
    const TVRMBox2d box = polygon.Box();
    // A mask of 0 means no restriction, so all edges are kept.
    for (const TVRMCustomLine2d& edge : ring.GetEdges())
        if (kinds == 0 || (kinds & (1 << ClassifySectionEdge(edge, box))) != 0)
            result.push_back(edge);
    return result;
}

void TQTKHorizonEntAddBeamSide::FilterShellFaces(IRDXRecord* beam, int faceKinds, TVRMPolyhedronShell3d& shell) const
{
    if (faceKinds == 0)
        return;
    const TVRMCustomLine2d* mid = LineEDO(beam)->GetMidLine();
    QTK_ASSERT(mid != nullptr);
    TVRMVector3d normal;
    GetInclinedLineNormal(GetRecordDrawObj(beam), normal);
    const double margin = LineShape(beam).GetLeftWidth();
    // Backwards, as each deletion moves the later faces down by one.
    for (int i = static_cast<int>(shell.GetFaces().size()) - 1; i >= 0; --i) {
        const TVRMFace3d& face = shell.GetFaces()[static_cast<size_t>(i)];
        bool keep = false;
        if (face.GetLoopCount() > 0) {
            const int code = ClassifyFaceByLine(*mid, face, normal, margin);
            // The same mapping from face codes to edge bits as in the wall-finish split; the two
            // have to change together, because masks given by callers mean the same in both.
            const int bit = code == 1 || code == 2 ? 4 : code == 3 ? 8 : code == 4 ? 1 : 0;
            keep = (faceKinds & bit) != 0;
        }
        if (!keep)
            shell.DeleteFace(i);
    }
}

std::unique_ptr<TVRMPlane3d> TQTKHorizonEntAddBeamSide::GetHorizonPlane(IRDXRecord* horizon) const
{
    // The plane is a private copy, which allows it to be raised below without touching the horizon
    // element.
    std::unique_ptr<TVRMPlane3d> plane = GetFaceShapePlane(&HorizonShape(horizon), true);
    QTK_ASSERT(plane != nullptr);
    // Elevations relative to a parent face are raised by the parent's.
    const IQTKElementDrawObj* parent = GetRecordDrawObj(horizon)->GetParentDrawObj();
    const auto* parentShape = parent ? FastCast<const IQTKFaceShape>(parent->GetShape()) : nullptr;
    const IQTKFaceElevInfo* info = parentShape ? parentShape->GetFaceElevInfo() : nullptr;
    // Only a parent flagged as relative raises the plane: a child plane at 50 on a parent at 2800
    // ends up at 2850.
    if (info && info->GetElevFlag())
        OffsetPlane(TVRMVector3d{0, 0, 1}, *plane, parentShape->GetElev());
    return plane;
}

bool TQTKHorizonEntAddBeamSide::GetBeamSideLinesAt(IRDXRecord* beam, const TVRMCustomLine2d& piece, double offset,
                                                   TVRMCustomLine2d& left, TVRMCustomLine2d& right) const
{
    const Ref<IQTKLineEntBaseCalcEDO> edo = LineEDO(beam);
    const TVRMCustomLine2d* leftLine = edo->GetAttachWallFaceLeftLine();
    const TVRMCustomLine2d* rightLine = edo->GetAttachWallFaceRightLine();
    const TVRMCustomLine2d* mid = edo->GetMidLine();
    if (!leftLine || !rightLine || !mid)
        return false;
    auto first = std::make_unique<TVRMCustomLine2d>(*leftLine);
    auto second = std::make_unique<TVRMCustomLine2d>(*rightLine);
    // The pair is spread by twice the offset in all, so that each side line moves out by one
    // offset, to where the grown section's sides lie.
    WidenLinePair(first, second, 2 * offset);
    // An end of the piece at the beam's end keeps the side line's end; the
    // others are the feet of the piece's ends.
    const auto cut = [&](const TVRMCustomLine2d& side) {
        const auto at = [&](const TVRMPoint2d& p) {
            // At a corner the side line is longer or shorter than the middle line, so the foot of
            // the beam's end would miss the side line's end. Taking the side line's own ends keeps
            // the corner whole.
            if (p.DistanceTo(mid->StartPt()) <= CLengthTol)
                return 0.0;
            if (p.DistanceTo(mid->EndPt()) <= CLengthTol)
                return side.Length();
            return side.LengthAtPoint(TVRMPositionFunc2d::ClosestPointTo(p, side, false));
        };
        const double a = at(piece.StartPt()), b = at(piece.EndPt());
        return TVRMPositionFunc2d::SubSeg(side, std::min(a, b), std::max(a, b));
    };
    left = cut(*first);
    right = cut(*second);
    // Both sides must have a usable length; if one of them is too short, the piece contributes
    // nothing.
    return left.Length() > CShortPiece && right.Length() > CShortPiece;
}

double TQTKHorizonEntAddBeamSide::AddSegmentFaceShell(const TFaceArgs& args, const TPieceArgs& piece,
                                                      TVRMShellCalcList& shells) const
{
    TVRMCustomLine2d left, right;
    if (!GetBeamSideLinesAt(args.beam, *piece.piece, piece.offset, left, right))
        return 0.0;
    const double lw = LineShape(args.beam).GetLeftWidth();
    // Trim 1 takes side 2 without asking, because no edge is passed for it and both sides stay.
    // Otherwise the piece's position against the outline decides, and position 0 ends with no
    // area.
    const int side = piece.trim == 1 ? 2 : GetSegSidePosition(*piece.piece, *piece.outline, lw);
    if (side == 0)
        return 0.0;
    // A copy, since the base shell is needed again for the next pieces.
    auto shell = std::make_unique<TVRMPolyhedronShell3d>(*piece.base);
    // The beam's own side faces lie on the side lines: they stay.
    TVRMNewPolyBooleanOperator::Cut(*shell, left, right, CBothKinds);
    if (piece.trim == 1) {
        TrimShellToHorizon(args, *shell, side, *piece.plane, nullptr);
    } else {
        // The horizon's edge along the beam, when one runs under it.
        const TVRMCustomLine2d* mid = LineEDO(args.beam)->GetMidLine();
        QTK_ASSERT(mid != nullptr);
        // An edge that overlaps the beam's middle line wins and ends the search. The first
        // parallel edge found close enough is held back as a substitute for when none overlaps.
        std::optional<TVRMCustomLine2d> along, near;
        for (const TVRMPolygon2d& ring : piece.outline->Items()) {
            for (const TVRMCustomLine2d& edge : ring.GetEdges()) {
                if (!TVRMPositionFunc2d::IsParallel(edge, *mid, CParallelTol) || edge.Length() < CShortPiece)
                    continue;
                const TVRMPoint2d m = edge.MiddlePoint();
                if (m.DistanceTo(TVRMPositionFunc2d::ClosestPointTo(m, *mid, false)) >= lw / 2)
                    continue;
                if (!near)
                    near = edge;
                if (IsEdgeAlongLine(edge, *mid)) {
                    along = edge;
                    break;
                }
            }
            if (along)
                break;
        }
        const std::optional<TVRMCustomLine2d>& edge = along ? along : near;
        TrimShellToHorizon(args, *shell, side, *piece.plane, edge ? &*edge : nullptr);
    }
    // The area has to be read here, before the shell is moved into the list.
    const double area = shell->GetArea();
    if (!GIsDetailMode) {
        std::string text;
        BuildDeductShellExpr(args.horizon, args.beam, *shell, 1.0, true, area, piece.curved, nullptr, text);
    }
    TQTKShellCalc3d& calc = shells.AddShell(std::move(shell), RecordRef(args.beam), OriginalSolidCopy(args.beam));
    calc.SetIsArc(piece.curved);
    return area;
}

void TQTKHorizonEntAddBeamSide::TrimShellToHorizon(const TFaceArgs& args, TVRMPolyhedronShell3d& shell, int side,
                                                   const TVRMPlane3d& plane, const TVRMCustomLine2d* edge) const
{
    if ((side == 1 || side == 2) && edge && GreaterThan(edge->Length(), 0.0, CLengthTol)) {
        // Side is meant for the beam's direction, but the cut goes by the edge's. If they are
        // opposed, 1 becomes 2 and 2 becomes 1.
        if (!SameDirection(*edge, LineShape(args.beam).GetLine()))
            side = 3 - side;
        std::unique_ptr<TVRMPolyhedronShell3d> second;
        std::unique_ptr<TVRMPolyhedronShell3d> first = shell.Cut(PlaneRightOf(*edge), second);
        // The first part of the cut is the one to the left of the edge and belongs to side 1. If
        // the wanted part doesn't exist, the shell becomes empty and the later steps find nothing.
        std::unique_ptr<TVRMPolyhedronShell3d>& kept = side == 1 ? first : second;
        shell = kept ? std::move(*kept) : TVRMPolyhedronShell3d();
    }
    const IQTKFaceShape& face = HorizonShape(args.horizon);
    bool curved = false;
    if (GetRecordElementTypeID(args.horizon) == CCeilingType) {
        const auto edo = RefCast<IQTKRoomHorizonCalcEDO>(GetCalcEDO(args.horizon, true));
        curved = edo && edo->IsCurvedFaceShape();
    }
    std::unique_ptr<TVRMPolyhedronShell3d> above;
    std::unique_ptr<TVRMPolyhedronShell3d> below = shell.Cut(plane, above, CPlaneTol);
    if (!below)
        below = std::make_unique<TVRMPolyhedronShell3d>();
    if (!above)
        above = std::make_unique<TVRMPolyhedronShell3d>();
    // Takes the horizon's own solid off a part and then drops faces by the slope of its face.
    // Needed only for curved ceilings, where the plane alone does not separate the two sides.
    const auto lessHorizon = [&](TVRMPolyhedronShell3d& part, bool dropAbove, bool simplifyFirst) {
        if (const auto solid = HoldOriginalSolid(args.horizon))
            TVRMNewPolyBooleanOperator::BooleanOperate(part, *solid, 2, CBothKinds);
        if (simplifyFirst)
            part.SimpleFace();
        DeleteFacesOffSlope(part, face, dropAbove);
        if (!simplifyFirst)
            part.SimpleFace();
    };
    const bool below_ = KeepsBelowHorizon(args.sides);
    if (!curved) {
        shell = std::move(below_ ? *below : *above);
    } else if (below_) {
        // For a rising curved face it is the part above the plane that the solid has to divide,
        // otherwise the part below. If the divided part is not the one being kept, what is left of
        // it is joined to the kept one: above to below here, below to above in the opposite case.
        if (IsSlopedFaceRising(&face)) {
            lessHorizon(*above, true, true);
            AppendFaces(*below, *above);
        } else {
            lessHorizon(*below, true, true);
        }
        shell = std::move(*below);
    } else {
        if (IsSlopedFaceRising(&face)) {
            lessHorizon(*above, false, true);
        } else {
            lessHorizon(*below, false, false);
            AppendFaces(*above, *below);
        }
        shell = std::move(*above);
    }
    // Reached by all branches: related walls, then beams, then the listed element types come off
    // the trimmed shell, so the area the caller reads afterwards is already net.
    SubtractRelatedWalls(args.beam, shell);
    SubtractRelatedBeamsFromShell(args.horizon, args.beam, shell, args.thickness);
    BooleanWithRelatedByTypes(args.beam, shell, MakeElementTypeSet({19, 20, 21, 25, 26, 27, 28}), CBothKinds);
}

void TQTKHorizonEntAddBeamSide::SubtractRelatedWalls(IRDXRecord* beam, TVRMPolyhedronShell3d& shell) const
{
    TRecordList walls;
    GetCalcEDO(beam, true)->GetRelatedByTypes(MakeElementTypeSet({0, 1, 69}), &walls);
    // Only the contact bit is passed here, unlike the subtraction of the other element types. A
    // wall without a solid covers nothing and is passed over.
    for (const RecordRef& wall : walls)
        if (const auto solid = HoldOriginalSolid(wall.get()))
            shell.Subtract(*solid, CContactKinds);
}

bool TQTKHorizonEntAddBeamSide::SplitSegmentByNeighbours(IRDXRecord* beam, IRDXRecord* horizon,
                                                         const TVRMCustomLine2d& piece, bool leftFirst,
                                                         TVRMSeg2dList& shared, TVRMSeg2dList& own) const
{
    shared.Clear();
    own.Clear();
    TRecordList neighbours;
    GetCalcEDO(beam, true)->GetRelatedByType(GetRecordElementTypeID(horizon), &neighbours);
    // The relation may list the horizon element itself; left in, it would count as its own
    // neighbour. False means the piece isn't shared, and the caller then treats it as a whole.
    std::erase_if(neighbours, [&](const RecordRef& r) { return r.get() == horizon; });
    if (neighbours.empty())
        return false;
    const IQTKLineShape& shape = LineShape(beam);
    const double lw = shape.GetLeftWidth();
    // Probes half a left width to both sides of the piece (offsets positive
    // to the right).
    const TVRMCustomLine2d first = TVRMOffsetFunc2d::Offset(piece, leftFirst ? -lw / 2 : -shape.GetRightWidth());
    // The two probes lie one left width apart. With a left width of 300 and LeftFirst set they run
    // at -150 and 150 from the piece, one along each side of the beam.
    TQTKLinearCalc2d probes[2] = {TQTKLinearCalc2d(first, false),
                                  TQTKLinearCalc2d(TVRMOffsetFunc2d::Offset(first, lw), false)};
    const TVRMMultiPolygon2d& outline = HorizonShape(horizon).GetOutline();
    for (TQTKLinearCalc2d& probe : probes)
        probe.Append(outline, COwnHorizonMark);
    // The probe with more uncovered length is on the side this horizon element does not reach,
    // which is where a neighbour can be. If that side too is uncovered for no more than 10, the
    // element lies on both sides and nothing is shared.
    TQTKLinearCalc2d& probe = probes[0].GetNullLength() > probes[1].GetNullLength() ? probes[0] : probes[1];
    if (probe.GetNullLength() <= CShortPiece)
        return false;
    for (const RecordRef& neighbour : neighbours)
        probe.Append(HorizonShape(neighbour.get()).GetOutline(), CRelatedHorizonMark);
    const TVRMSeg2dList onBorder = probe.BuildSubLines(CRelatedHorizonMark);
    if (onBorder.GetCount() == 0)
        return false;
    const TVRMCustomLine2d* mid = LineEDO(beam)->GetMidLine();
    QTK_ASSERT(mid != nullptr);
    // The stretches were found on a probe beside the beam, so they are brought back to its middle
    // line, on which the later steps expect their pieces.
    for (const TVRMCustomLine2d& s : onBorder.Items())
        shared.Add(ProjectSegOntoLine(s, *mid));
    // Stretches over the element itself and those over nothing both count as its own, so together
    // with the shared ones they cover the whole piece.
    for (const int mark : {COwnHorizonMark, CQTKNullMark}) {
        const TVRMSeg2dList pieces = probe.BuildSubLines(mark);
        for (const TVRMCustomLine2d& s : pieces.Items())
            own.Add(ProjectSegOntoLine(s, *mid));
    }
    return true;
}

double TQTKHorizonEntAddBeamSide::CalcBeamFaceAreaByAxis(IRDXRecord* horizon, IRDXRecord* beam, int sides, bool depth,
                                                         int faceKinds, bool require) const
{
    // The quick way without shells: the area comes from the pieces' lengths and elevations, so no
    // walls, beams or slabs are taken off the result.
    TVRMSeg2dList segs;
    if (!GetBeamSegsInHorizon(horizon, beam, segs, false) && require)
        return 0.0;
    double total = 0.0;
    for (const TVRMCustomLine2d& segment : segs.Items()) {
        TVRMSeg2dList cover;
        const TVRMSeg2dList pieces = GetCoveredBeamSegs(horizon, beam, segment, depth, sides, cover);
        for (const TVRMCustomLine2d& piece : pieces.Items())
            if (piece.Length() > CShortPiece)
                total += CalcSegmentFaceAreaByAxis(horizon, beam, piece, depth, faceKinds);
    }
    return total;
}

double TQTKHorizonEntAddBeamSide::CalcSegmentFaceAreaByAxis(IRDXRecord* horizon, IRDXRecord* beam,
                                                            const TVRMCustomLine2d& piece, bool depth,
                                                            int faceKinds) const
{
    const IQTKFaceShape& face = HorizonShape(horizon);
    const IQTKLineShape& shape = LineShape(beam);
    const TVRMPoint2d a = piece.StartPt(), b = piece.EndPt();
    // Elevations are taken at the piece's own ends, which lets both a sloping beam and a sloping
    // horizon into the result.
    const double za = HorizonElevAt(face, a), zb = HorizonElevAt(face, b);
    // The beam's top must stand above the horizon at both ends.
    if (!GreaterThan(shape.GetTopElevAt(a) - za, 0.0, CLengthTol) ||
        !GreaterThan(shape.GetTopElevAt(b) - zb, 0.0, CLengthTol))
        return 0.0;
    const int position = GetSegSidePosition(piece, face.GetOutline(), GetRecordPropFloat(beam, "SectionWidth"));
    if (position == 0)
        return 0.0;
    // The beam's depth below the horizon at each end: horizon at 2900 and beam bottom at 2500 give
    // 400.
    const double d1 = za - shape.GetBottomElevAt(a), d2 = zb - shape.GetBottomElevAt(b);
    double s = 0.0, e = 0.0, w = 0.0;
    if (depth) {
        // Position 3 stands for both sides of the beam, so the depth counts twice: a piece of 4000
        // with a depth of 400 gives 3200000 there and 1600000 at positions 1 or 2.
        const double k = position == 3 ? 2.0 : 1.0;
        s = k * d1;
        e = k * d2;
    } else {
        w = (faceKinds & 8) != 0 ? GetRecordPropFloat(beam, "SectionWidth") : 0.0;
        if ((faceKinds & 4) != 0) {
            s = 2 * d1;
            e = 2 * d2;
        }
    }
    const double length = piece.Length();
    // The sides form a trapezoid between the two end depths, the bottom a rectangle. With 400 deep
    // sides on both faces, a width of 300 and a length of 4000, it is 4000 * 800 + 4000 * 300 =
    // 4400000.
    const double area = length * (s + e) / 2 + length * w;
    // The detail is written as one depth times one length, so it is left out for unequal depths or
    // a counted bottom. The returned area is the same either way.
    if (!IsZero(s, CLengthTol) && !IsZero(length, CLengthTol) && !GIsDetailMode && SameValue(e, s, CLengthTol) &&
        IsZero(w, CLengthTol))
        AddAreaExprDetail(horizon, beam, s, length, 1.0, true);
    return area;
}

double TQTKHorizonEntAddBeamSide::SubtractHangingBeams(IRDXRecord* horizon, IRDXRecord* beam, int sides, bool covered,
                                                       bool thickness, TQTKShellCalc3d& calc, bool require,
                                                       bool formulaText) const
{
    TVRMSeg2dList segs;
    if (!GetBeamSegsInHorizon(horizon, beam, segs, true) && require)
        return 0.0;
    if (segs.GetCount() == 0)
        return 0.0;
    const double offset = HorizonOffset(horizon, thickness);
    std::unique_ptr<TVRMPolyhedron3d> solid = TQTKSolidBuilder::BuildOffsetSolid(GetRecordDrawObj(beam), offset);
    // If no grown solid can be built, the grown section is swept along the extended middle line
    // instead. If that fails too, nothing is deducted.
    if (!solid || !solid->HasFaces()) {
        const std::unique_ptr<TVRMMultiPolygon2d> polygon =
            GetOffsetLineEntOutline(beam, false, nullptr, offset, false, true);
        const TVRMCustomLine2d* extended = LineEDO(beam)->GetExtendedMidLine();
        if (!polygon || !extended)
            return 0.0;
        const IQTKLineShape& shape = LineShape(beam);
        solid = TVRMPolyhedron3d::CreateSweep(*polygon, *extended, GetBoxTopMidPoint(beam),
                                              shape.GetTopElevAt(extended->StartPt()),
                                              shape.GetTopElevAt(extended->EndPt()));
        if (!solid)
            return 0.0;
    }
    double total = 0.0;
    for (const TVRMCustomLine2d& segment : segs.Items()) {
        TVRMSeg2dList cover;
        const TVRMSeg2dList pieces = GetCoveredBeamSegs(horizon, beam, segment, covered, sides, cover);
        for (const TVRMCustomLine2d& piece : pieces.Items()) {
            TVRMCustomLine2d left, right;
            if (piece.Length() <= CShortPiece || !GetBeamSideLinesAt(beam, piece, offset, left, right))
                continue;
            // Each piece cuts its own copy, as the grown solid is needed again for the next one.
            TVRMPolyhedron3d part(*solid);
            TVRMNewPolyBooleanOperator::Cut(part, left, right);
            // The calculator is changed as it goes, so a later piece can only take what earlier
            // ones left, and an overlap is not deducted twice. The sum returned is what the
            // calculator reports for each step.
            total += calc.Subtract(part, beam, CBothKinds, nullptr, true, formulaText);
        }
    }
    return total;
}
