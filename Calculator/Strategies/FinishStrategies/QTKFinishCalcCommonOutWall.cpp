// The finish on the faces of piers, columns, lintels, beams and copings standing out of
// a finished wall: built once per finish and element into the finish's calc
// container, reduced by what covers them, read back on later calls.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKFinishColumnOutLines.h"
#include "Calculator/Common/QTKFinishPolyAndShellBuilder.h"
#include "Calculator/Common/QTKLintelCalcEDOIntf.h"
#include "Calculator/Common/QTKWallAttachCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKCalcOutWallShell.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommonColumn.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishElevRelation.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
// A group is a bit mask in which bit n stands for relation code n: 26 is 2 + 8 + 16, so bits 1, 3
// and 4. CalcBeamOutWallFinishArea tests single bits of it, while the two list selectors below
// compare the whole mask, so changing a value here changes both which beams are taken and which
// list holds them.
constexpr std::uint16_t CGroupA = 26;     // relation codes 1, 3, 4
constexpr std::uint16_t CGroupB = 416;    // 5, 7, 8
constexpr std::uint16_t CGroupC = 3584;   // 9, 10, 11
constexpr std::uint8_t CGroupOption = 4;  // the group's second list

// Both the record and its interface are asserted here, so callers use the result without a null
// check. Calling it on a record that is not a wall-attached finish is a programming error, not an
// empty case.
Ref<IQTKAttachWallFaceEntBaseCalcEDO> FinishEdo(IRDXRecord* finish)
{
    QTK_ASSERT(finish != nullptr);
    Ref<IQTKAttachWallFaceEntBaseCalcEDO> edo = RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(finish, true));
    QTK_ASSERT_MSG(edo, "a wall-attached finish");
    return edo;
}

// A wall-face finish or dado on a wall that a fill wall lies over (kind 2)
// has no faces of its own beyond the wall.
bool IsOnOverlaidFillWall(IRDXRecord* finish)
{
    const int type = GetRecordElementTypeID(finish);
    // The type test has to come first: it short-circuits, so FinishEdo and its assertion are not
    // reached for other types of record.
    return (type == 36 || type == 37) && FinishEdo(finish)->GetHostFillWallOverlayKind() == 2;
}

std::unique_ptr<TVRMPolyhedron3d> SolidCopy(IRDXRecord* record)
{
    // The calc is given a solid of its own, copied from the held one, so it does not depend on how
    // long the hold lasts. A record without a solid gives null.
    const auto held = HoldOriginalSolid(record);
    return held ? std::make_unique<TVRMPolyhedron3d>(*held) : nullptr;
}

// Writes the item's expression for the finish when it has an area; returns it.
double ItemArea(IRDXRecord* finish, IRDXRecord* other, const TQTKOutWallFaceCalcItem& item, bool writeExpr = true)
{
    const double area = item.GetArea();
    // The comparison with zero is exact: an area that is tiny but not zero still gets an
    // expression. The area is returned whether or not one was written.
    if (writeExpr && area != 0.0) {
        const TQTKShellCalc3d& calc = *item.GetShellCalc();
        std::string text;
        GShellExprParser(finish, other, *calc.GetShell(), text, 0, calc.GetIsArc(), area, !GIsDetailMode, 0,
                         calc.GetFactor());
    }
    return area;
}

// Vertical faces on the segments from Bottom to Top, each facing away from
// the outline it was cut from.
std::unique_ptr<TVRMPolyhedronShell3d> FacesOnSegs(const std::vector<TVRMCustomLine2d>& segs, const TVRMPolygon2d& ring,
                                                   double bottom, double top, bool& arc)
{
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    // A counter-clockwise ring has its inside on the left of its segments, so outward is the right
    // and the flag passed is false; a clockwise ring turns this round. It holds as long as the
    // segments keep the direction they had in the ring; their order does not matter.
    const bool ccw = !ring.IsClockwise();
    for (const TVRMCustomLine2d& seg : segs) {
        // The flag is only ever raised here, not reset, so the caller has to start it at false.
        arc = arc || seg.IsArc();
        shell->AddFace(seg, !ccw, bottom, top, bottom, top);
    }
    return shell;
}

// Cuts the pier's outline down to the segments on the finish's side, raises vertical faces on them
// and takes away what covers those faces. Null means that there is nothing to finish, either
// because the heights do not overlap or because the outline is empty; the caller turns that into
// an area of 0 and stores nothing.
std::unique_ptr<TQTKShellCalc3d> BuildPierFaceCalc(IRDXRecord* finish, IRDXRecord* pier, bool block,
                                                   const TQTKFinishShellStep& step, const TableSourceRef& database,
                                                   const TableSourceRef& context)
{
    const Ref<IQTKAttachWallFaceEntBaseCalcEDO> edo = FinishEdo(finish);
    const IQTKLineShape* finishShape = GetMeasuredLineShape(finish);
    if (!finishShape)
        RaiseShapeLacking(GetRecordDrawObj(finish), "line shape");
    double top = 0.0;
    double bottom = 0.0;
    // The range comes back through the two reference arguments, top before bottom. Swapping them
    // would make the height test below reject ordinary piers.
    TQTKAddColumnSide().GetFinishElevRangeAt(finish, pier, finishShape->GetLine(), block, top, bottom, database,
                                             context);
    if (!GreaterThan(top, bottom, CLengthTol))
        return nullptr;
    const TVRMCustomLine2d line = GetAttachedFaceLine(finish, block);
    const double half = GetHalfThicknessWithLayer(finish, block);
    const auto outline = GetOffsetOutline(pier, nullptr, true, half);
    if (!outline || outline->IsEmpty())
        return nullptr;
    const TVRMPolygon2d& ring = outline->GetItems(0);
    // Segments lying on the finish's own line are dropped, since there the pier does not stand out
    // and the faces would repeat the wall's finish.
    const std::vector<TVRMCustomLine2d> segs = FilterSegsNotOnLine(PierSegsOnFinishSide(*edo, line, ring, pier), line);
    bool arc = false;
    // FacesOnSegs sets arc by reference while the calc is being constructed, so SetIsArc has to
    // follow as a separate statement.
    auto calc = std::make_unique<TQTKShellCalc3d>(FacesOnSegs(segs, ring, bottom, top, arc), RecordRef(pier),
                                                  SolidCopy(pier), 1.0);
    calc->SetIsArc(arc);
    // The step is optional and sees the full faces here, before any of the subtractions below has
    // reduced them.
    if (step)
        step(finish, database, context, *calc, true, false);
    SubtractIntersectingLineEnts(finish, pier, *calc, block, 1, false);
    SubtractRelatedByTypes(pier, *calc, MakeElementTypeSet({19, 20, 21, 25, 26, 64, 65, 69}), 1, false);
    SubtractExtendableRelatives(pier, finish, *calc, half, false);
    return calc;
}

TRecordList RelatedOf(IRDXRecord* record, std::initializer_list<int> types)
{
    TRecordList related;
    // A record without a calculation interface yields an empty list, so the callers' loops simply
    // do not run.
    if (const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true))
        edo->GetRelatedByTypes(MakeElementTypeSet(types), &related);
    return related;
}

}  // namespace

// Both tests are needed to drop a segment. With the line along y = 0, the segment (0,0)-(4,0)
// goes; (0,1)-(4,1) is parallel but off the line and stays; (2,-1)-(2,1) has its middle on the
// line but is not parallel and stays too. The result comes out in reverse order, though the
// segments keep their own direction.
std::vector<TVRMCustomLine2d> FilterSegsNotOnLine(const std::vector<TVRMCustomLine2d>& segs,
                                                  const TVRMCustomLine2d& line)
{
    std::vector<TVRMCustomLine2d> kept;
    for (auto it = segs.rbegin(); it != segs.rend(); ++it) {
        const bool onLine = TVRMPositionFunc2d::IsParallel(*it, line, 0.002) &&
                            TVRMPositionFunc2d::PointSegSide(it->MiddlePoint(), line, CLengthTol) == 0;
        if (!onLine)
            kept.push_back(*it);
    }
    return kept;
}

// Looks the pier up in the container's list and builds its faces on the first call that needs
// them. A build that gives null is not recorded, so such a pier is tried again on the next call.
double CalcPierOutWallFinishArea(IRDXRecord* finish, IRDXRecord* pier, TQTKFinishCalcContr& container, bool block,
                                 const TQTKFinishShellStep& step, const TableSourceRef& database,
                                 const TableSourceRef& context)
{
    QTK_ASSERT(pier != nullptr);
    if (IsOnOverlaidFillWall(finish))
        return 0.0;
    TQTKOutWallFaceCalc* list = container.GetPierFaceCalc();
    TQTKOutWallFaceCalcItem* item = list->FindByRecord(pier);
    // A pier already in the list is read back without asking about the host again; the host test
    // guards building alone.
    if (!item && IsHostWallOrParapet(finish)) {
        std::unique_ptr<TQTKShellCalc3d> calc = BuildPierFaceCalc(finish, pier, block, step, database, context);
        if (!calc)
            return 0.0;
        if (GIsDetailMode) {
            // Shown in the details and kept nowhere; the area is the one a
            // run without details gives.
            GSubjectEDO = pier;
            std::string text;
            GShellExprParser(finish, pier, *calc->GetShell(), text, 0, calc->GetIsArc(), calc->GetArea(), false);
            return calc->GetArea();
        }
        // The list takes ownership of the calc, and item points at the list's own entry, so the
        // new and the found case go through the same ItemArea call.
        item = &list->AddShell(std::move(calc), RecordRef(pier), false);
    }
    return item ? ItemArea(finish, pier, *item) : 0.0;
}

// Sorts the finish pieces around one column into two shells, index 0 for pieces on the reference
// line and index 1 for those off it, and adds up to two items for the column to the list. The
// option flag marks the on-line item, which lets CalcColumnWallFaceFinishArea leave it out later
// without rebuilding.
void BuildColumnFaceShells(IQTKWallAttachCalcEDO& finish, IRDXRecord* column, const TableSourceRef& database,
                           const TableSourceRef& context, const TQTKFinishShellStep& step, bool block,
                           TQTKOutWallFaceCalc& list, bool takeOnLine, bool takeOut)
{
    IRDXRecord* finishRecord = finish.GetElementDrawObj()->GetRecord();
    const auto groups = GetFinishColumnOutLinesIterator(finish, block, column);
    std::unique_ptr<TVRMPolyhedronShell3d> shells[2] = {std::make_unique<TVRMPolyhedronShell3d>(),
                                                        std::make_unique<TVRMPolyhedronShell3d>()};
    bool arcs[2] = {false, false};
    // The insertion point stands for the column's inside when the faces are turned: a piece with
    // this point on its left faces right, and any other piece faces left.
    const TVRMPoint2d at = MeasuredPointShape(column).GetInsertPt();
    while (!groups->IsDone()) {
        const TQTKOutFinishLines* group = groups->Next();
        for (int i = 0; i < group->GetCount(); ++i) {
            const TQTKOutFinishLine& piece = group->GetItem(i);
            // The two switches are independent: takeOnLine governs pieces on the reference line
            // and takeOut the rest, so with both false nothing is collected.
            if (piece.OnRefLine ? !takeOnLine : !takeOut)
                continue;
            const int which = piece.OnRefLine ? 0 : 1;
            const TVRMCustomLine2d& line = *piece.Line;
            // Facing away from the column.
            const bool left = TVRMPositionFunc2d::PointSegSide(at, line, CLengthTol) != 1;
            shells[which]->AddFace(line, left, group->BottomElev, group->TopElev, group->BottomElev, group->TopElev);
            arcs[which] = arcs[which] || line.IsArc();
        }
    }
    for (int which = 0; which < 2; ++which) {
        // An empty shell gets no item, so a column without faces is not found in the list and adds
        // nothing to the sum.
        if (IsZero(shells[which]->GetArea(), CLengthTol))
            continue;
        // The calc carries the finish's record and solid, while the list item is filed under the
        // column. Lookups by column therefore go through the item's record, not the calc's.
        auto calc = std::make_unique<TQTKShellCalc3d>(std::move(shells[which]), RecordRef(finishRecord),
                                                      SolidCopy(finishRecord), 1.0);
        calc->SetIsArc(arcs[which]);
        // The calc is changed after it has joined the list, through this reference, so the
        // subtractions below act on the stored faces. Here the step runs after openings and
        // related column solids are taken off, but before the line elements are.
        TQTKShellCalc3d& added = *list.AddShell(std::move(calc), RecordRef(column), which == 0).GetShellCalc();
        SubtractOpeningsOverColumn(finishRecord, column, added, 2, false);
        SubtractRelatedColumnSolids(column, added, 1, false);
        if (step)
            step(finishRecord, database, context, added, true, false);
        SubtractIntersectingLineEnts(finishRecord, column, added, block, 1, false);
        SubtractRelatedByTypes(column, added, MakeElementTypeSet({19, 20, 21, 64, 65, 69}), 1, false);
    }
}

double CalcColumnWallFaceFinishArea(IRDXRecord* finish, const TableSourceRef& database, const TableSourceRef& context,
                                    const TQTKFinishShellStep& step, bool block, TQTKFinishCalcContr& container,
                                    int mode, bool writeExpr)
{
    if (IsOnOverlaidFillWall(finish)) {
        // An empty list is stored so that the container has one after this call, even though no
        // faces are built.
        if (!container.GetColumnFaceCalc())
            container.SetColumnFaceCalc(std::make_unique<TQTKOutWallFaceCalc>());
        return 0.0;
    }
    if (!IsHostWallOrParapet(finish))
        return 0.0;
    const bool parallelColumns = IsParallelColumnFinishCalcMethod(finish, context);
    const TRecordList columns = RelatedOf(finish, {25, 26});
    // One list serves all related columns and is built once; its presence is the sign that this
    // was done, even if it ended up empty. The later summing pass works the same for a fresh list
    // and a stored one.
    if (!container.GetColumnFaceCalc()) {
        container.SetColumnFaceCalc(std::make_unique<TQTKOutWallFaceCalc>());
        // Outside detail mode both kinds are built and the mode is not consulted. In detail mode,
        // mode 0 takes the off-line pieces, plus the on-line ones if parallel columns count; mode
        // 1 takes on-line pieces alone, mode 2 off-line pieces alone, and another value takes
        // none.
        bool takeOnLine = true;
        bool takeOut = true;
        if (GIsDetailMode) {
            takeOnLine = (mode == 0 && parallelColumns) || mode == 1;
            takeOut = mode == 0 || mode == 2;
        }
        if (takeOnLine || takeOut) {
            const auto edo = RefCast<IQTKWallAttachCalcEDO>(GetCalcEDO(finish, true));
            QTK_ASSERT_MSG(edo, "a wall-face finish or dado");
            for (const RecordRef& column : columns)
                if (IsInFinishElevRange(finish, column.get(), block))
                    BuildColumnFaceShells(*edo, column.get(), database, context, step, block,
                                          *container.GetColumnFaceCalc(), takeOnLine, takeOut);
        }
    }
    const TQTKOutWallFaceCalc& list = *container.GetColumnFaceCalc();
    IRDXRecord* host = FinishEdo(finish)->GetHostRecord().get();
    double total = 0.0;
    for (const RecordRef& column : columns) {
        // Columns that touch the host wall are passed over in the sum, although their faces may be
        // in the list.
        if (!list.FindByRecord(column.get()) || IsTouchingColumnWithWall(host, column.get()))
            continue;
        // A column can have two items, so the whole list is scanned rather than stopping at the
        // first match. With an on-line item of 2.0 and an off-line one of 1.5, the column adds 3.5
        // when parallel columns count and 1.5 when they do not.
        for (int i = 0; i < list.GetCount(); ++i) {
            const TQTKOutWallFaceCalcItem& item = list.GetItem(i);
            if (item.GetRecord().get() == column.get() && (parallelColumns || !item.GetOptionFlag()))
                total += ItemArea(finish, column.get(), item, writeExpr);
        }
    }
    return total;
}

// Null means that the list for this group has not been built yet, which is what
// CalcBeamOutWallFinishArea checks. The option is tested as a bit, so options 4 and 5 both pick
// the second list of groups A and B.
TQTKOutWallFaceCalc* GetBeamFaceCalcByGroup(std::uint16_t group, std::uint8_t options, TQTKFinishCalcContr& container)
{
    const bool second = (options & CGroupOption) != 0;
    switch (group) {
        case CGroupA:
            return second ? container.GetBeamFaceCalcAOpt() : container.GetBeamFaceCalcA();
        case CGroupB:
            return second ? container.GetBeamFaceCalcBOpt() : container.GetBeamFaceCalcB();
        case CGroupC:
            // Group C and the default case have a single list and ignore the option bit. Masks
            // other than the three named ones share the default list.
            return container.GetBeamFaceCalcC();
        default:
            return container.GetBeamFaceCalcOther();
    }
}

// Must choose the same slot as GetBeamFaceCalcByGroup for the same arguments:
// CalcBeamOutWallFinishArea stores a list here, fetches it back at once and uses it without a null
// check. A new group has to be added to both switches.
void SetBeamFaceCalcByGroup(std::uint16_t group, std::uint8_t options, TQTKFinishCalcContr& container,
                            std::unique_ptr<TQTKOutWallFaceCalc> list)
{
    const bool second = (options & CGroupOption) != 0;
    switch (group) {
        case CGroupA:
            second ? container.SetBeamFaceCalcAOpt(std::move(list)) : container.SetBeamFaceCalcA(std::move(list));
            return;
        case CGroupB:
            second ? container.SetBeamFaceCalcBOpt(std::move(list)) : container.SetBeamFaceCalcB(std::move(list));
            return;
        case CGroupC:
            container.SetBeamFaceCalcC(std::move(list));
            return;
        default:
            container.SetBeamFaceCalcOther(std::move(list));
    }
}

// Builds the side faces of all related beams whose relation code is in the group, once per group
// list, then reads the area from that list. Later calls skip straight to the reading.
double CalcBeamOutWallFinishArea(IRDXRecord* finish, const TableSourceRef& database, const TableSourceRef& context,
                                 TQTKFinishCalcContr& container, const TQTKFinishShellStep& step, std::uint16_t group,
                                 std::uint8_t options, bool block, bool writeExpr)
{
    if (IsOnOverlaidFillWall(finish))
        return 0.0;
    const bool parallelBeams = IsParallelBeamFinishCalcMethod(finish, context);
    TQTKOutWallFaceCalc* list = GetBeamFaceCalcByGroup(group, options, container);
    if (!list) {
        // The list is stored before anything is known about the beams, so a finish with no
        // suitable beam or host keeps an empty list and is not examined again.
        SetBeamFaceCalcByGroup(group, options, container, std::make_unique<TQTKOutWallFaceCalc>());
        list = GetBeamFaceCalcByGroup(group, options, container);
        IRDXRecord* host = GetRecordDrawObj(finish)->GetParentRecord();
        if (host && IsHostWallOrParapet(finish)) {
            for (const RecordRef& beam : RelatedOf(finish, {15, 16, 17, 18})) {
                if (!IsLineEntsParallel(host, beam.get()))
                    continue;
                const int code = CalcLineElevRelation(finish, beam.get(), false);
                // The mask has 16 bits, so higher codes cannot belong to it. For group 26, code 3
                // gives 26 >> 3 = 3, whose lowest bit is 1, and the beam is taken; code 2 gives 6,
                // whose lowest bit is 0, and it is skipped.
                if (code > 15 || ((group >> code) & 1) == 0)
                    continue;
                TQTKShellCalc3dDynArray calcs;
                TQTKAddBeamSide::Beams().BuildSideShells(finish, beam.get(), code, options, *list, parallelBeams, block,
                                                         calcs);
                // The area is later read from the list and not from calcs, so these shells have to
                // be changed in place; working on copies would lose the subtractions.
                for (TQTKShellCalc3d* calc : calcs) {
                    if (step)
                        step(finish, database, context, *calc, true, false);
                    SubtractOpeningsOnBeamSide(finish, beam.get(), *calc, 2, false);
                    SubtractRelatedColumnsFromShell(finish, beam.get(), *calc, block, true, false);
                    SubtractCrossingBeamsFromShell(finish, beam.get(), *calc, block, false);
                    SubtractParallelFaceEnts(beam.get(), *calc, static_cast<std::uint8_t>(code), false);
                    SubtractRelatedByTypes(beam.get(), *calc, MakeElementTypeSet({12, 27, 28, 64, 65, 69}), 1, false);
                }
            }
        }
    }
    // When parallel beams count, the whole list is the result, and the loop over the items is
    // there just to write expressions, so its areas are discarded. Otherwise the sum is limited to
    // items of the four beam types queried above.
    if (parallelBeams) {
        if (writeExpr)
            for (int i = 0; i < list->GetCount(); ++i)
                ItemArea(finish, list->GetItem(i).GetShellCalc()->GetRecord().get(), list->GetItem(i));
        return list->GetArea();
    }
    const TQTKElementTypeSet32 beams = MakeElementTypeSet32({15, 16, 17, 18});
    return writeExpr ? list->GetAreaByTypes(beams, finish) : list->GetAreaByTypesNoExpr(beams);
}

// Builds the coping's faces in a temporary list, reduces them, and clones them into the
// container's list, which is shared by all copings of the finish and searched by record.
double CalcCopingOutWallFinishArea(IRDXRecord* finish, IRDXRecord* coping, const TableSourceRef& database,
                                   const TableSourceRef& context, TQTKFinishCalcContr& container,
                                   const TQTKFinishShellStep& step, bool block)
{
    QTK_ASSERT(coping != nullptr);
    if (IsOnOverlaidFillWall(finish))
        return 0.0;
    TQTKOutWallFaceCalc* list = container.GetCopingFaceCalc();
    // A coping that yields no faces leaves no entry behind, so it goes through the build again on
    // the next call.
    if (!list->FindByRecord(coping)) {
        const Ref<IQTKAttachWallFaceEntBaseCalcEDO> edo = FinishEdo(finish);
        const RecordRef host = edo->GetHostRecord();
        // The pointers in calcs belong with this local list, so it has to outlive the loop that
        // reduces them.
        TQTKOutWallFaceCalc built;
        if (host && IsHostWallOrParapet(finish) && IsLineEntsParallel(host.get(), coping)) {
            const int code = CalcLineElevRelation(finish, coping, true);
            // Relation codes 5 to 8 and those above 10 give no coping faces; built then stays
            // empty and the sum below is 0.
            if (code == 1 || code == 2 || code == 3 || code == 4 || code == 9 || code == 10) {
                TQTKShellCalc3dDynArray calcs;
                TQTKGetCopingSide::Copings().BuildSideShells(finish, coping, code, 31, built, true, block, calcs);
                // The host's solid and the half block are fetched once, before the loop, because
                // the same two bodies are taken from every shell. The half block is null outside
                // block mode, and its subtraction is then skipped.
                const auto hostSolid = HoldOriginalSolid(host.get());
                const Ref<IQTKPolyhedron3dIntf> halfBlock = block ? edo->GetHalfBlockPolyhedron() : nullptr;
                for (TQTKShellCalc3d* calc : calcs) {
                    if (step)
                        step(finish, database, context, *calc, true, false);
                    SubtractRelatedColumnsFromShell(finish, coping, *calc, block, true, false);
                    if (hostSolid)
                        calc->Subtract(*hostSolid, host.get(), 1, nullptr, true, false);
                    SubtractCrossingCopings(finish, coping, *calc, block, false);
                    SubtractRelatedByTypes(coping, *calc, MakeElementTypeSet({12, 19, 20, 27, 64, 65, 69}), 1, false);
                    if (halfBlock)
                        calc->Subtract(*halfBlock->GetPolyhedron(), finish, 1, nullptr, true, false);
                }
            }
        }
        // Cloning has to wait until the subtractions are done, as the clones are what later calls
        // read.
        list->AddClones(built);
    }
    // One coping may own several items, one for each side shell, so all matches are added up.
    double total = 0.0;
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetItem(i).GetRecord().get() == coping)
            total += ItemArea(finish, coping, list->GetItem(i));
    return total;
}

// The sweep line counts as well as the segments: straight segments carried along an arc still make
// curved faces.
bool HasArcSeg(const std::vector<TVRMCustomLine2d>& segs, const TVRMCustomLine2d& line)
{
    for (const TVRMCustomLine2d& seg : segs)
        if (seg.IsArc())
            return true;
    return line.IsArc();
}

// Sweeps the section's segments along the stretch of the lintel's axis that the finish line
// covers, and files the result under the lintel. An item is added even if that stretch is missing
// or too short; its shell is then empty, but the lintel will be found in the list.
TQTKOutWallFaceCalcItem* BuildLintelFaceItem(IRDXRecord* finish, IRDXRecord* lintel, const TVRMPoint2d& sweepPoint,
                                             double startElev, double endElev,
                                             const std::vector<TVRMCustomLine2d>& segs, const TQTKFinishShellStep& step,
                                             const TableSourceRef& database, const TableSourceRef& context,
                                             TQTKOutWallFaceCalc& list, bool optionFlag, bool block)
{
    const Ref<IQTKAttachWallFaceEntBaseCalcEDO> edo = FinishEdo(finish);
    TVRMCustomLine2d finishLine;
    // Block mode measures along the calculation line. Otherwise the line is the attach face or the
    // plain face, depending on whether the insulating layer counts, and a missing one is reported
    // before it is copied.
    if (block) {
        finishLine = edo->GetCalcLine();
    } else {
        const TVRMCustomLine2d* line =
            edo->IsPlasteringConsiderInsulatingLayer() ? edo->GetAttachFaceLine() : edo->GetFaceLine();
        if (!line)
            RaiseShapeLacking(GetRecordDrawObj(finish), "face line on its host");
        finishLine = *line;
    }
    const IQTKLineShape* lintelShape = GetMeasuredLineShape(lintel);
    if (!lintelShape)
        RaiseShapeLacking(GetRecordDrawObj(lintel), "line shape");
    const TVRMCustomLine2d& axis = lintelShape->GetLine();
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    bool arc = false;
    TVRMCustomLine2d sub;
    // The stretch must be longer than 10 by more than the tolerance; one of exactly 10 gives no
    // faces.
    if (TVRMPositionFunc2d::SubSeg(axis, finishLine, sub) && GreaterThan(sub.Length(), 10.0, CLengthTol)) {
        // The top elevation along the lintel at the stretch's ends.
        const auto elevAt = [&](const TVRMPoint2d& point) {
            // The height is interpolated along the whole axis, not along the stretch. On an axis
            // of length 4000 rising from 3000 to 3200, a stretch starting at 1000 gets 3000 + 200
            // * 0.25 = 3050 there. An axis of zero length falls back to the start elevation
            // instead of dividing by zero.
            const double length = axis.Length();
            const double at = length > 0.0 ? axis.LengthAtPoint(point) / length : 0.0;
            return startElev + (endElev - startElev) * at;
        };
        AddSweptFaces(*shell, segs, sub, sweepPoint, elevAt(sub.StartPt()), elevAt(sub.EndPt()));
        arc = HasArcSeg(segs, sub);
    }
    auto calc = std::make_unique<TQTKShellCalc3d>(std::move(shell), RecordRef(lintel), SolidCopy(lintel), 1.0);
    calc->SetIsArc(arc);
    if (step)
        step(finish, database, context, *calc, false, false);
    return &list.AddShell(std::move(calc), RecordRef(lintel), optionFlag);
}

// Finds where the finish's face cuts the lintel's section, keeps the section's edges on the
// finish's side of that cut and has BuildLintelFaceItem sweep them along the wall. Arches take
// another route entirely and do not touch the lintel list.
double CalcLintelOutWallFinishArea(IRDXRecord* finish, IRDXRecord* lintel, const TableSourceRef& database,
                                   const TableSourceRef& context, const TQTKFinishShellStep& step,
                                   TQTKFinishCalcContr& container, bool block)
{
    QTK_ASSERT(lintel != nullptr);
    if (IsOnOverlaidFillWall(finish))
        return 0.0;
    if (IsArchRecord(lintel))
        return AddParallelBeamSideFinish(finish, lintel, database, block, container, step, context);
    TQTKOutWallFaceCalc* list = container.GetLintelFaceCalc();
    TQTKOutWallFaceCalcItem* item = list->FindByRecord(lintel);
    const RecordRef host = FinishEdo(finish)->GetHostRecord();
    if (!item && host && IsLineEntAndLineEntInt(lintel, finish, 0.5) && IsHostWallOrParapet(finish) &&
        IsLineEntsParallel(host.get(), lintel)) {
        const double half = GetHalfThicknessWithLayer(finish, block);
        const bool parallelBeams = IsParallelBeamFinishCalcMethod(finish, context);
        const bool left = IsFinishOnHostLeftSide(finish);
        const auto lintelEdo = RefCast<IQTKLintelCalcEDO>(GetCalcEDO(lintel, true));
        // The polygon is read as a cross-section: x runs across the wall and y runs upwards, with
        // the middle of its box taken as the middle of the wall.
        const TVRMMultiPolygon2d* section = lintelEdo ? lintelEdo->GetPlanPolygon() : nullptr;
        if (!section || section->IsEmpty())
            RaiseShapeLacking(GetRecordDrawObj(lintel), "section");
        const TVRMBox2d box = section->Box();
        const double mx = (box.min.x + box.max.x) / 2.0;
        const double t = GetRecordPropFloat(host.get(), "Thickness") / 2.0;
        // Over an alcove the lintel stands off the wall's middle by the
        // alcove's depth beyond the wall.
        double p = 0.0;
        IRDXRecord* parent = GetRecordDrawObj(lintel)->GetParentRecord();
        if (parent && GetRecordElementTypeID(parent) == 13) {
            // With an alcove depth of 400 and a wall thickness of 200, t is 100 and p is (400 -
            // 200) / 2 = 100. The sign turns when the alcove's insertion point lies left of the
            // host's line, so that the shift follows the side the alcove is on.
            p = (GetRecordPropFloat(parent, "Depth") - 2.0 * t) / 2.0;
            const IQTKLineShape* hostShape = GetMeasuredLineShape(host.get());
            const auto* alcove = FastCast<const IQTKPointShape>(GetMeasuredShape(parent));
            if (hostShape && alcove &&
                TVRMPositionFunc2d::PointSegSide(alcove->GetInsertPt(), hostShape->GetLine(), CLengthTol) == 1)
                p = -p;
        }
        // The cut stands half the wall plus half the finish away from the middle. For mx = 0, t =
        // 100, half = 10 and p = 0 it lies at -110 for a finish on the left and at 110 on the
        // right; p = 100 moves these to -10 and 210. The side code passed to CutEdges follows the
        // same flag and must change with it.
        const double x = left ? mx - t - half + p : mx + t + half + p;
        const int sides = left ? 4 : 2;
        const TVRMCustomLine2d cut(TVRMPoint2d{x, box.min.y}, TVRMPoint2d{x, box.max.y});
        const auto grown = GetOffsetLineEntOutline(lintel, false, host.get(), half, left, true);
        if (grown && !grown->IsEmpty()) {
            const std::vector<TVRMCustomLine2d> segs =
                TVRMMiscFunc2d::CutEdges(grown->GetItems(0), cut, sides, CLengthTol);
            // The top middle of the section is the point carried along the axis, which is why the
            // lintel's top elevations are the ones passed with it.
            const TVRMPoint2d sweepPoint{mx, box.max.y};
            const double startElev = GetRecordPropFloat(lintel, "StartPtTopElev");
            const double endElev = GetRecordPropFloat(lintel, "EndPtTopElev");
            // When parallel beams count, the edges lying on the cut itself are kept, and the item
            // is flagged accordingly; otherwise they are filtered out and just the parts standing
            // out remain.
            item = BuildLintelFaceItem(finish, lintel, sweepPoint, startElev, endElev,
                                       parallelBeams ? segs : FilterSegsNotOnLine(segs, cut), step, database, context,
                                       *list, parallelBeams, block);
            TQTKShellCalc3d& calc = *item->GetShellCalc();
            SubtractRelatedColumnsFromShell(finish, lintel, calc, block, true, false);
            SubtractIntersectingLineEnts(finish, lintel, calc, block, 3, false);
            SubtractRelatedByTypes(lintel, calc, MakeElementTypeSet({19, 20, 21, 64, 65, 69}), 1, false);
        }
    }
    if (!item)
        return 0.0;
    // The area has to be taken before the detail branch, since Remove takes the item out of the
    // list. A detail run thus leaves no entry for the lintel, and the next call builds it afresh.
    const double area = ItemArea(finish, lintel, *item);
    if (GIsDetailMode) {
        GSubjectEDO = lintel;
        list->Remove(item);
    }
    return area;
}
