// What neighbouring elements take off the shell of a finish band or of the
// faces of an element standing out of a finished wall: crossing beams and
// copings, beams beside finished walls, columns, slabs, openings over a
// column or beside a beam, and a balcony's body and members; and the finish
// on an arched lintel standing out of a finished wall.
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "Calculator/Common/QTKAttachWallFaceCalcEDOIntf.h"
#include "Calculator/Common/QTKBalconyAndSwingWinCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonOpening.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKExtendableCalcEDOIntf.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKFinishPolyAndShellBuilder.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Calculator/Common/QTKRuleOperator.h"
#include "Calculator/Strategies/FinishStrategies/QTKCalcOutWallShell.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommonColumn.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishElevRelation.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Each routine here cuts the solids of neighbouring elements out of a shell whose remaining faces
// carry the finish. Most follow one path: list the neighbours by type through the element's
// calculation EDO, drop those failing a plan, parallel or rule test, obtain a solid (the original,
// one grown through the finish's layer, or a swept section) and hand it to the shell calc with a
// record to book it under. The finish supplies side, host and growth distance, while the element
// supplies the neighbours. The solid for a beam beside a finished wall is kept on the finish's EDO
// and reused between faces. The lintel routine at the end builds its own shell, stores it in the
// finish's container and runs several of the other cuts on it.
constexpr double CLengthTol = 0.0010123456789;
constexpr double CParallelTol = 0.002;
const TQTKElementTypeSet CBeamTypes = MakeElementTypeSet({15, 16, 17, 18});
const TQTKElementTypeSet CSlabTypes = MakeElementTypeSet({19, 20});
const TQTKElementTypeSet COpeningTypes = MakeElementTypeSet({4, 5, 6, 7, 8, 9});
constexpr int CCopingType = 70;
constexpr int CColumnType = 25;
constexpr int CTieColumnType = 26;

TRecordList RelatedByTypes(IRDXRecord* element, const TQTKElementTypeSet& types)
{
    QTK_ASSERT(element != nullptr);
    TRecordList list;
    GetCalcEDO(element, true)->GetRelatedByTypes(types, &list);
    return list;
}

// A null solid takes nothing and answers 0.0, so callers may pass a builder's result without
// checking it.
double SubtractSolid(TQTKShellCalc3d& calc, const TVRMPolyhedron3d* solid, IRDXRecord* record, int kinds,
                     bool formulaText)
{
    return solid ? calc.Subtract(*solid, record, kinds, nullptr, true, formulaText) : 0.0;
}

// The holder is a local because only a raw pointer goes on; the solid has to stay alive until the
// subtraction returns.
double SubtractOriginal(TQTKShellCalc3d& calc, IRDXRecord* element, int kinds, bool formulaText)
{
    const auto solid = HoldOriginalSolid(element);
    return SubtractSolid(calc, solid.get(), element, kinds, formulaText);
}

// The element's solid grown by Distance through the layer on the finish's
// side of its host (all round without a host); its own solid when it offers
// none. Booked under Record.
double SubtractExtended(TQTKShellCalc3d& calc, IRDXRecord* element, IRDXRecord* host, bool leftSide, double distance,
                        int kinds, bool formulaText, IRDXRecord* record)
{
    // An element without this interface falls back to its ungrown solid, and that is booked under
    // the element itself, not under the record passed in.
    const auto extendable = RefCast<IQTKExtendableCalcEdo>(GetCalcEDO(element, true));
    if (!extendable)
        return SubtractOriginal(calc, element, kinds, formulaText);
    // A null result here subtracts nothing; it does not fall back to the original solid as a
    // missing interface does.
    const Ref<IQTKPolyhedron3dIntf> grown = extendable->GetExtendedPolyhedron(host, leftSide, distance);
    return SubtractSolid(calc, grown ? grown->GetPolyhedron() : nullptr, record, kinds, formulaText);
}

// Side, host and distance all come from the finish, so the element is grown through the layer that
// this finish lays on its host. With another block value the half thickness is asked for the other
// layer.
double SubtractThroughFinish(TQTKShellCalc3d& calc, IRDXRecord* finish, IRDXRecord* element, bool block, int kinds,
                             bool formulaText)
{
    const Ref<IQTKAttachWallFaceEntBaseCalcEDO> edo = AttachedFinishEDO(finish);
    return SubtractExtended(calc, element, edo->GetHostRecord().get(), edo->IsOnHostLeftSide(),
                            GetHalfThicknessWithLayer(finish, block), kinds, formulaText, element);
}

// The element's section swept along its axis between its top elevations,
// the section's top middle riding on the axis.
std::unique_ptr<TVRMPolyhedron3d> SweepSection(IRDXRecord* element, const TVRMMultiPolygon2d& section)
{
    const IQTKLineShape* shape = GetMeasuredLineShape(element);
    // The shape is dereferenced right below, so this relies on the raise not returning.
    if (!shape)
        RaiseShapeLacking(GetRecordDrawObj(element), "line shape");
    // The anchor is taken from the element's own box, not from the section passed in. A section
    // grown more on one side than on the other therefore keeps its offset from the axis instead of
    // being centred again. Start and end elevations are given separately, so a sloping element is
    // swept on its slope.
    return TVRMPolyhedron3d::CreateSweep(section, shape->GetLine(), GetBoxTopMidPoint(element),
                                         shape->GetStartPtTopElev(), shape->GetEndPtTopElev());
}

// Answers a usable section in each case: a distance within the tolerance, such as 0.0005, or an
// offset that fails gives the section back unchanged. A failed offset is therefore not reported to
// the caller.
TVRMMultiPolygon2d Grown(const TVRMMultiPolygon2d& section, double distance)
{
    if (IsZero(distance, CLengthTol))
        return section;
    TVRMMultiPolygon2d grown;
    return TVRMOffsetFunc2d::Offset(section, distance, grown) ? grown : section;
}

// Hands out the line the EDO points to, not a copy, so the reference must not be kept beyond the
// EDO.
const TVRMCustomLine2d& MidLine(IRDXRecord* element)
{
    const auto edo = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(element, true));
    const TVRMCustomLine2d* line = edo ? edo->GetMidLine() : nullptr;
    if (!line)
        RaiseShapeLacking(GetRecordDrawObj(element), "middle line");
    return *line;
}

// The openings of the element that pass the test and that a volume rule of
// the element on them names, by their solids.
template <class Test>
void SubtractRuledOpenings(IRDXRecord* element, TQTKShellCalc3d& calc, int kinds, bool formulaText, Test test)
{
    for (const RecordRef& opening : RelatedByTypes(element, COpeningTypes)) {
        if (!test(opening.get()))
            continue;
        // The rule is looked up only after the geometric test has passed. A rule record whose
        // CalcRuleID is null counts the same as no rule, and the opening then leaves the shell
        // untouched.
        IRDXRecord* rule = TQTKRuleQuery::FindVolumeRule(RecordRef(element), opening);
        if (!rule || rule->IsNull("CalcRuleID"))
            continue;
        SubtractOriginal(calc, opening.get(), kinds, formulaText);
    }
}

}  // namespace

// Parallelism is judged against the element, while the growth goes by the finish. Beams running
// along the element are left out here; SubtractIntersectingLineEnts applies no such filter.
void SubtractCrossingBeamsFromShell(IRDXRecord* finish, IRDXRecord* element, TQTKShellCalc3d& calc, bool block,
                                    bool formulaText)
{
    for (const RecordRef& beam : RelatedByTypes(element, CBeamTypes))
        if (!IsLineEntsParallel(element, beam.get()))
            SubtractThroughFinish(calc, finish, beam.get(), block, 1, formulaText);
}

void SubtractCrossingCopings(IRDXRecord* finish, IRDXRecord* element, TQTKShellCalc3d& calc, bool block,
                             bool formulaText)
{
    for (const RecordRef& coping : RelatedByTypes(element, MakeElementTypeSet({CCopingType}))) {
        if (IsLineEntsParallel(element, coping.get()))
            continue;
        // A coping that cuts the element is subtracted with kinds 3, one that merely crosses it
        // with 1.
        const int kinds = IsLineEntCutBy(element, coping.get(), false) ? 3 : 1;
        SubtractThroughFinish(calc, finish, coping.get(), block, kinds, formulaText);
    }
}

// Beams are listed from the element but tested for contact against the finish. A beam beside a
// finished wall gets a section grown by the finishes of that wall; any other beam that meets the
// finish is grown evenly by this finish's half thickness.
void SubtractIntersectingLineEnts(IRDXRecord* finish, IRDXRecord* element, TQTKShellCalc3d& calc, bool block, int kinds,
                                  bool formulaText)
{
    using TBeamBeside = IQTKAttachWallFaceEntBaseCalcEDO::TBeamBeside;
    const double halfThickness = GetHalfThicknessWithLayer(finish, block);
    for (const RecordRef& beam : RelatedByTypes(element, CBeamTypes)) {
        // Captures the loop variables by reference, so it has to run within this iteration and
        // must not be stored. Its answer depends on the finish, the beam and block alone; element,
        // calc and kinds stay out of it, which is what lets one kept answer serve several faces.
        const auto find = [&] {
            TBeamBeside found;
            found.meets = IsLineEntAndLineEntInt(finish, beam.get(), CLengthTol);
            TRecordList finishes;
            RecordRef wall;
            // With no layer thickness there is nothing to grow by, so the search for a wall is
            // skipped and the beam takes the plain route below.
            if (found.meets && !IsZero(halfThickness, CLengthTol) &&
                FindFinishedWallBesideBeam(finish, beam.get(), finishes, wall)) {
                // Recorded apart from the solid, so that a null solid takes nothing from the shell
                // instead of sending the beam on to the even growth.
                found.besideWall = true;
                found.solid = BuildBeamSolidBesideFinishedWall(wall.get(), beam.get(), finishes, block);
            }
            return found;
        };
        // Every face of the finish meets the same beams: the finish keeps what each takes.
        const Ref<IQTKAttachWallFaceEntBaseCalcEDO> kept =
            RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(finish, true));
        // The key is the beam's id and block. Anything new that the lambda reads has to be fixed
        // by the finish or by these two, or a kept answer would be wrong for another face. A
        // finish whose EDO lacks the interface computes the answer each time.
        const TBeamBeside met = kept ? kept->BeamBeside(beam->GetID(), block, find) : find();
        if (!met.meets)
            continue;
        if (met.besideWall) {
            SubtractSolid(calc, met.solid.get(), beam.get(), kinds, formulaText);
            continue;
        }
        // Reached when no finished wall runs beside the beam or the half thickness is zero. The
        // null host asks for growth all round, so no side of the beam is favoured.
        SubtractExtended(calc, beam.get(), nullptr, true, halfThickness, kinds, formulaText, beam.get());
    }
}

// Works in two passes: first it picks the wall, then it collects the finishes on that wall which
// touch both the beam and this finish. Both outputs are reset at the start. True means only that a
// wall was found; the list may still be empty, and the solid builder then sweeps the beam's
// ungrown section.
bool FindFinishedWallBesideBeam(IRDXRecord* finish, IRDXRecord* beam, TRecordList& finishes, RecordRef& wall)
{
    finishes.clear();
    wall = RecordRef();
    const Ref<IQTKAttachWallFaceEntBaseCalcEDO> finishEdo = AttachedFinishEDO(finish);
    const RecordRef host = finishEdo->GetHostRecord();
    for (const RecordRef& candidate : RelatedByTypes(beam, MakeElementTypeSet({0, 1}))) {
        // A wall qualifies only when it is parallel to the beam, meets it within 0.5 and is also
        // related to the finish.
        if (!IsLineEntsParallel(beam, candidate.get()) || !IsLineEntAndLineEntInt(beam, candidate.get(), 0.5) ||
            finishEdo->IndexOfRelated(candidate.get()) < 0)
            continue;
        // The finish's own host wins over any other wall.
        if (wall && host && wall->GetID() == host->GetID())
            continue;
        // Each later candidate replaces the earlier one until the finish's host has been taken, so
        // without the host among them the last one that passes stays.
        wall = candidate;
    }
    if (!wall)
        return false;
    const Ref<IQTKCalculatorEDO> beamEdo = GetCalcEDO(beam, true);
    const int finishType = GetRecordElementTypeID(finish);
    const Ref<IQTKCalculatorEDO> wallEdo = GetCalcEDO(wall, true);
    for (int i = 0; i < wallEdo->GetRelatedCount(); ++i) {
        const RecordRef other = wallEdo->GetRelated(i);
        if (GetRecordElementTypeID(other.get()) != finishType)
            continue;
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(other.get());
        // The finish must name this wall as its parent and be related to the beam. A missing
        // EDOPID reads as -1 and so does not match a wall with an ordinary id.
        if (EdoPropValueInteger(drawObj->GetPropValues(), "EDOPID", -1) != wall->GetID() ||
            beamEdo->IndexOfRelated(other.get()) < 0)
            continue;
        // The finish itself is let in by its id, since its own list of related elements need not
        // contain it.
        if (other->GetID() == finish->GetID() || finishEdo->IndexOfRelated(other.get()) >= 0)
            finishes.push_back(other);
    }
    return true;
}

// Lets the two sides of the beam grow by different amounts, because the finishes on the wall's two
// sides can differ in thickness. The elevations stay those of the beam; only the section changes
// before the sweep.
std::unique_ptr<TVRMPolyhedron3d> BuildBeamSolidBesideFinishedWall(IRDXRecord* wall, IRDXRecord* beam,
                                                                   const TRecordList& finishes, bool block)
{
    const IQTKLineShape* shape = GetMeasuredLineShape(beam);
    if (!shape)
        RaiseShapeLacking(GetRecordDrawObj(beam), "line shape");
    const TVRMCustomLine2d& beamMid = MidLine(beam);
    const TVRMCustomLine2d& wallMid = MidLine(wall);
    const double d = TVRMPositionFunc2d::SignedDistanceTo(beamMid.StartPt(), wallMid, false);
    // The wall may be drawn against the beam, and then left and right change places. With opposite
    // directions, a finish on the host's left gives true != false below and so sets the right
    // growth.
    const bool sameDirection = TVRMPositionFunc2d::IsSameDirection(beamMid, wallMid);
    // The finishes on the beam's left of the wall grow that side, the others the right one.
    double left = 0.0, right = 0.0;
    // When several finishes lie on one side the last one sets the growth; they are neither added
    // up nor compared. A side without a finish keeps 0 and stays ungrown.
    for (const RecordRef& other : finishes) {
        const double t = GetHalfThicknessWithLayer(other.get(), block);
        if (AttachedFinishEDO(other.get())->IsOnHostLeftSide() != sameDirection)
            right = t;
        else
            left = t;
    }
    const TVRMMultiPolygon2d& section = shape->GetPolygon();
    // At exactly half the width the beam still counts as clear of the wall's middle line: with a
    // width of 200, a distance of 100 takes this branch, and the whole section grows by one side's
    // amount.
    if (!LessThan(d, shape->GetWidth() / 2.0, 0.0))
        return SweepSection(beam, Grown(section, (d > 0) != sameDirection ? left : right));
    // The wall's middle line runs through the beam: each side grown by its own finishes.
    const TVRMBox2d box = section.Box();
    const double x = (box.min.x + box.max.x) / 2 + d;
    // The box is that of the ungrown section, so the line runs 1000 past it at both ends in order
    // to cross the grown copies completely.
    const TVRMCustomLine2d cut({x, box.min.y - 1000}, {x, box.max.y + 1000});
    TVRMMultiPolygon2d leftPart, rightPart, unused;
    // Each grown copy is cut along the same line and only one half of it is kept, so the two
    // halves meet at the cut and can be merged into one section.
    TVRMIntersectFunc2d::Cut(Grown(section, left), cut, leftPart, unused);
    TVRMIntersectFunc2d::Cut(Grown(section, right), cut, unused, rightPart);
    const auto merged = TVRMIntersectFunc2d::MergePolygon(leftPart, rightPart);
    return SweepSection(beam, *merged);
}

// Columns are grown through the finish's layer and taken with kinds 3. With tieColumns unset only
// type 25 is listed, so tie columns then stay in the shell.
void SubtractRelatedColumnsFromShell(IRDXRecord* finish, IRDXRecord* element, TQTKShellCalc3d& calc, bool block,
                                     bool tieColumns, bool formulaText)
{
    const TQTKElementTypeSet types =
        tieColumns ? MakeElementTypeSet({CColumnType, CTieColumnType}) : MakeElementTypeSet({CColumnType});
    const Ref<IQTKAttachWallFaceEntBaseCalcEDO> edo = AttachedFinishEDO(finish);
    const double halfThickness = GetHalfThicknessWithLayer(finish, block);
    for (const RecordRef& column : RelatedByTypes(element, types)) {
        IQTKElementDrawObj* drawObj = GetRecordDrawObj(column.get());
        SubtractExtended(calc, column.get(), edo->GetHostRecord().get(), edo->IsOnHostLeftSide(), halfThickness, 3,
                         formulaText, drawObj->GetRecord());
    }
}

// Slabs are taken by their own solids, without growth, and formula text is always requested here.
void SubtractRelatedSlabsFromShell(IRDXRecord* element, TQTKShellCalc3d& calc)
{
    for (const RecordRef& slab : RelatedByTypes(element, CSlabTypes))
        SubtractOriginal(calc, slab.get(), 1, true);
}

// Each slab is first taken by its own solid. Modes 1 and 5 then take it a second time, shifted by
// its vertical thickness, if it passes the parallelism test against the element; other modes stop
// after the first cut.
void SubtractParallelFaceEnts(IRDXRecord* element, TQTKShellCalc3d& calc, std::uint8_t mode, bool formulaText)
{
    for (const RecordRef& slab : RelatedByTypes(element, CSlabTypes)) {
        SubtractOriginal(calc, slab.get(), 1, formulaText);
        if (mode != 1 && mode != 5)
            continue;
        if (!IsFaceEntAndLineEntParallelism(slab.get(), element, mode == 1))
            continue;
        // The slab's vertical thickness (a slab without face elevations is level).
        const auto* face = FastCast<const IQTKFaceShape>(GetMeasuredShape(slab.get()));
        const IQTKFaceElevInfo* info = face ? face->GetFaceElevInfo() : nullptr;
        // The factor turns the thickness across the slab into its vertical one. A thickness of 120
        // with a factor of 1.25 gives 150, passed on as 150 in mode 1 and as -150 in mode 5.
        const double rise = GetRecordPropFloat(slab.get(), "Thickness") * (info ? info->GetThicknessFactor() : 1.0);
        SubtractRaisedSolid(calc, slab.get(), formulaText, mode == 1 ? rise : -rise);
    }
}

void SubtractOpeningsOverColumn(IRDXRecord* /*finish*/, IRDXRecord* column, TQTKShellCalc3d& calc, int kinds,
                                bool formulaText)
{
    SubtractRuledOpenings(column, calc, kinds, formulaText,
                          [column](IRDXRecord* opening) { return IsOpeningOverElement(column, opening); });
}

// Unlike SubtractRelatedColumnsFromShell, this uses the columns' own solids without growing them
// through a finish layer, and it leaves tie columns out.
void SubtractRelatedColumnSolids(IRDXRecord* element, TQTKShellCalc3d& calc, int kinds, bool formulaText)
{
    for (const RecordRef& column : RelatedByTypes(element, MakeElementTypeSet({CColumnType})))
        SubtractOriginal(calc, column.get(), kinds, formulaText);
}

// The openings and their rules are the beam's, but which of them count is judged against the wall
// that hosts the finish.
void SubtractOpeningsOnBeamSide(IRDXRecord* finish, IRDXRecord* beam, TQTKShellCalc3d& calc, int kinds,
                                bool formulaText)
{
    IRDXRecord* host = AttachedFinishEDO(finish)->GetHostRecord().get();
    SubtractRuledOpenings(beam, calc, kinds, formulaText,
                          [beam, host](IRDXRecord* opening) { return IsOpeningOnBeamSide(beam, opening, host); });
}

TRecordList GetBalconyMembersForFinish(IRDXRecord* finish, IRDXRecord* balcony)
{
    QTK_ASSERT(finish != nullptr);
    QTK_ASSERT(balcony != nullptr);
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(balcony, true);
    TRecordList members;
    for (int i = 0; i < edo->GetRelatedCount(); ++i) {
        const RecordRef element = edo->GetRelated(i);
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(element.get());
        // The related elements may include ones that do not belong to the balcony, so membership
        // is decided by the composite parent id. A missing property reads as -1 and drops out.
        if (!drawObj || EdoPropValueInteger(drawObj->GetPropValues(), "CompositeEDOPID", -1) != balcony->GetID())
            continue;
        const int type = drawObj->GetElementTypeID();
        // The balcony's own finishes are measured for themselves.
        if (type >= 33 && type <= 39)
            continue;
        // Its doors, windows and openings open the finish only on the finish's own wall.
        if (type >= 4 && type <= 9 && !IsOnSameHostWall(finish, element.get()))
            continue;
        members.push_back(element);
    }
    return members;
}

// Takes the body first and then each member, all with kinds 3 and each booked under its own
// record, and answers the sum of what the single subtractions returned.
double SubtractBalconyFromShell(TQTKShellCalc3d& calc, IRDXRecord* finish, IRDXRecord* balcony)
{
    QTK_ASSERT(balcony != nullptr);
    const auto edo = RefCast<IQTKBalconyAndSwingWinCalcEDO>(GetCalcEDO(balcony, true));
    QTK_ASSERT_MSG(edo, "a balcony or swing window");
    double total = 0.0;
    // A body that is null or has no faces is passed over; the members are still taken.
    if (const auto body = edo->GetBodySolid(0); body && body->HasFaces())
        total += SubtractSolid(calc, body.get(), balcony, 3, true);
    for (const RecordRef& member : GetBalconyMembersForFinish(finish, balcony))
        total += SubtractOriginal(calc, member.get(), 3, true);
    return total;
}

bool IsOverlappingBalcony(IRDXRecord* element, IRDXRecord* balcony)
{
    const IQTKShape* shape = GetMeasuredShape(element);
    const auto edo = RefCast<IQTKBalconyAndSwingWinCalcEDO>(GetCalcEDO(balcony, true));
    QTK_ASSERT_MSG(edo, "a balcony or swing window");
    const auto horizon = edo->GetHorizonPolygon(0);
    // These checks also protect the GetItems(0) calls below. A lacking or empty outline on either
    // side counts as no overlap.
    if (!shape || shape->GetOutline().IsEmpty() || !horizon || horizon->IsEmpty())
        return false;
    const int code =
        TVRMPositionFunc2d::PolyPolyPosition(shape->GetOutline().GetItems(0), horizon->GetItems(0), CLengthTol);
    // Only the first polygon of each outline has been compared. Position codes 0 and 2 answer
    // false, all others true.
    return code != 0 && code != 2;
}

// Works on a bare shell rather than a shell calc, so nothing is booked under the beams and no
// amount is answered. With grow set, the beam's section is widened by the Thickness property of
// the record, not by a half thickness with layer.
void SubtractRelatedBeamsFromShell(IRDXRecord* record, IRDXRecord* element, TVRMPolyhedronShell3d& shell, bool grow)
{
    for (const RecordRef& beam : RelatedByTypes(element, CBeamTypes)) {
        std::unique_ptr<TVRMPolyhedron3d> solid;
        if (grow) {
            const IQTKLineShape* shape = GetMeasuredLineShape(beam.get());
            if (!shape || shape->GetPolygon().IsEmpty())
                RaiseShapeLacking(GetRecordDrawObj(beam.get()), "section");
            // Only the first polygon of the section is grown and swept; further ones do not enter
            // the solid.
            TVRMMultiPolygon2d ring;
            ring.Add(shape->GetPolygon().GetItems(0));
            solid = SweepSection(beam.get(), Grown(ring, GetRecordPropFloat(record, "Thickness")));
        } else {
            solid = GetRecordDrawObj(beam.get())->BuildPolyhedron();
        }
        // A beam that cuts the element is subtracted with kinds 3, others with 1. A null solid is
        // skipped.
        if (solid)
            shell.Subtract(*solid, IsLineEntCutBy(element, beam.get(), false) ? 3 : 1);
    }
}

// Answers the area of finish on the lintel, building its shell on the first call and taking the
// stored item afterwards. The order matters: cut to the sides, keep the classified faces, run the
// step, store, then subtract the neighbours.
double AddParallelBeamSideFinish(IRDXRecord* finish, IRDXRecord* lintel, const TableSourceRef& database, bool block,
                                 TQTKFinishCalcContr& container, const TQTKFinishShellStep& step,
                                 const TableSourceRef& context)
{
    QTK_ASSERT(lintel != nullptr);
    TQTKOutWallFaceCalc* list = container.GetLintelFaceCalc();
    TQTKOutWallFaceCalcItem* item = list->FindByRecord(lintel);
    // A stored item is used without repeating these tests. A new one needs a lintel that meets the
    // finish within 0.5 and runs parallel to the host, which must be a wall or parapet; that is
    // checked before the host is passed on.
    if (!item && IsLineEntAndLineEntInt(lintel, finish, 0.5) && IsHostWallOrParapet(finish) &&
        IsLineEntsParallel(AttachedFinishEDO(finish)->GetHostRecord().get(), lintel)) {
        const bool parallelBeams = IsParallelBeamFinishCalcMethod(finish, context);
        const TQTKAddBeamSide& sides = TQTKAddBeamSide::Beams();
        const auto grown = sides.BuildLintelOffsetSolid(finish, lintel, block);
        // The shell starts with every face of the grown solid: for 6 faces the list is 0 to 5. The
        // cutter and the classification then reduce it.
        std::vector<int> faces(static_cast<size_t>(grown->GetFaceCount()));
        std::iota(faces.begin(), faces.end(), 0);
        auto shell = std::make_unique<TVRMPolyhedronShell3d>(*grown, faces);
        if (const auto cutter = sides.BuildLintelSideCutter(finish, lintel, block))
            TVRMNewPolyBooleanOperator::BooleanOperate(*shell, *cutter, 2, parallelBeams ? 1 : 3, 1);
        TQTKAddBeamSide::KeepClassifiedFaces(lintel, *shell);
        // The calc takes ownership of its solid, so it gets a copy of the held one; a lintel
        // without a solid passes null.
        const auto own = HoldOriginalSolid(lintel);
        auto calc = std::make_unique<TQTKShellCalc3d>(std::move(shell), RecordRef(lintel),
                                                      own ? std::make_unique<TVRMPolyhedron3d>(*own) : nullptr, 1.0);
        calc->SetIsArc(true);
        if (step)
            step(finish, database, context, *calc, false, false);
        // The calc is moved into the list here, so from now on it can be reached only through the
        // item.
        item = &list->AddShell(std::move(calc), RecordRef(lintel), parallelBeams);
        TQTKShellCalc3d& added = *item->GetShellCalc();
        SubtractRelatedColumnsFromShell(finish, lintel, added, block, true, false);
        SubtractIntersectingLineEnts(finish, lintel, added, block, 3, false);
        SubtractRelatedByTypes(lintel, added, MakeElementTypeSet({19, 20, 21, 64, 65, 69}), 1, false);
    }
    // Still null when the lintel failed the tests above, in which case it carries no finish from
    // this call.
    if (!item)
        return 0.0;
    const double area = item->GetArea();
    if (area != 0.0) {
        const TQTKShellCalc3d& calc = *item->GetShellCalc();
        std::string text;
        GShellExprParser(finish, lintel, *calc.GetShell(), text, 0, calc.GetIsArc(), area, !GIsDetailMode);
    }
    // Detail mode drops the item so that the next call builds it again. The area was read before
    // this, because the item must not be used after its removal.
    if (GIsDetailMode) {
        GSubjectEDO = lintel;
        list->Remove(item);
    }
    return area;
}
