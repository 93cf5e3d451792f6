// What neighbouring elements take off a plastered or tiled wall face: beams
// framing into it, columns standing in it, piers counted by fact, balconies
// and copings; and the column thickness entries those deductions go by.
#include <algorithm>
#include <memory>
#include <utility>

#include "Calculator/Common/QTKBalconyAndSwingWinCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Calculator/Common/QTKExtendableCalcEDOIntf.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKFinishColumnOutLines.h"
#include "Calculator/Common/QTKWallAttachCalcEDOIntf.h"
#include "Calculator/Common/QTKWallHollowCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommonColumn.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishElevRelation.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Cuts neighbouring solids out of the finish shells held by a TQTkFinishCalc and returns the sum
// of what those cuts report. The public functions gather related elements, or take the one given,
// and choose its shape: its own solid, a solid grown by half the finish's thickness, or prisms
// raised from offset outlines. Apart from a balcony's body, the cuts run through SubtractSolid,
// with 1 or 3 as the kinds. Columns need an order of calls: the out-lines are asked for first, and
// the thickness entries are read from the column after that.
constexpr double CLengthTol = 0.0010123456789;
constexpr int CWallFaceFinishType = 36;
constexpr int CDadoType = 37;

// One of the finish settings by the finish's kind: the wall-face key for a
// wall-face finish, the dado key for a dado.
bool ReadFinishMethod(IRDXRecord* finish, const TableSourceRef& context, const char* wallFaceKey, const char* dadoKey)
{
    const int type = GetRecordElementTypeID(finish);
    QTK_ASSERT_MSG(type == CWallFaceFinishType || type == CDadoType, "a wall-face finish or dado");
    // The setting counts as on at exactly 1; the default of 0 leaves it off.
    if (type == CWallFaceFinishType)
        return FieldValueInteger(GetSettingRow(context, "QTKWallFaceFinishSettings"), wallFaceKey, 0) == 1;
    return FieldValueInteger(GetSettingRow(context, "QTKDadoFinishSettings"), dadoKey, 0) == 1;
}

double SubtractSolid(TQTkFinishCalc& calc, const TVRMPolyhedron3d* solid, IRDXRecord* element, int kinds)
{
    // A nil solid takes nothing off, so callers can hand on what they got without testing it.
    return solid ? calc.SubtractFromFinishShells(*solid, element, kinds, true) : 0.0;
}

double SubtractOriginalSolid(TQTkFinishCalc& calc, IRDXRecord* element, int kinds)
{
    const auto solid = HoldOriginalSolid(element);
    return SubtractSolid(calc, solid.get(), element, kinds);
}

// The element's solid grown toward the finish by Distance (its extended solid
// against the face of the finish's host on the finish's side); its own solid
// when it offers none.
double SubtractGrownSolid(TQTkFinishCalc& calc, IQTKAttachWallFaceEntBaseCalcEDO& finish, IRDXRecord* element,
                          double distance, int kinds)
{
    // The fallback to the own solid hangs on the interface alone: an extendable element that
    // returns no grown solid takes nothing off.
    const auto extendable = RefCast<IQTKExtendableCalcEdo>(GetCalcEDO(element, true));
    if (!extendable)
        return SubtractOriginalSolid(calc, element, kinds);
    const Ref<IQTKPolyhedron3dIntf> grown =
        extendable->GetExtendedPolyhedron(finish.GetHostRecord().get(), finish.IsOnHostLeftSide(), distance);
    return SubtractSolid(calc, grown ? grown->GetPolyhedron() : nullptr, element, kinds);
}

// The prism of Plan from Bottom to Top; nothing for a band of no height (an
// entry reaching beyond the finish's range leaves a band of negative height
// there).
double SubtractPrism(TQTkFinishCalc& calc, const TVRMMultiPolygon2d& plan, double bottom, double top,
                     IRDXRecord* element, int kinds)
{
    // A bottom of 3000 with a top of 2800 would make a band of -200 and stops here, so
    // SubtractColumnByThicknesses need not check the order of its heights.
    if (!GreaterThan(top, bottom, CLengthTol))
        return 0.0;
    const auto prism = TVRMPolyhedron3d::CreatePrism(plan, bottom, top - bottom);
    return SubtractSolid(calc, prism.get(), element, kinds);
}

}  // namespace

bool IsParallelBeamFinishCalcMethod(IRDXRecord* finish, const TableSourceRef& context)
{
    return ReadFinishMethod(finish, context, "WallFaceFinishParallelBeamCalcMethod",
                            "DadoFaceFinishParallelBeamCalcMethod");
}

bool IsParallelColumnFinishCalcMethod(IRDXRecord* finish, const TableSourceRef& context)
{
    return ReadFinishMethod(finish, context, "WallFaceFinishParallelColumnCalcMethod",
                            "DadoFaceFinishParallelColumnCalcMethod");
}

// With parallelFilter set, wantParallel picks either the parallel beams or the others, so a caller
// can book them separately; with it clear, wantParallel is ignored and both are taken. Beams are
// told apart only on a wall or parapet host.
double SubtractBeamsFromFinish(IRDXRecord* finish, const TableSourceRef& context, TQTkFinishCalc& calc,
                               bool parallelFilter, bool wantParallel, bool block)
{
    const Ref<IQTKWallAttachCalcEDO> edo = WallAttachFinishEDO(finish);
    TRecordList beams;
    if (!edo->GetRelatedByTypes(MakeElementTypeSet({15, 16, 17, 18}), &beams))
        return 0.0;
    const bool parallelMethod = IsParallelBeamFinishCalcMethod(finish, context);
    double total = 0.0;
    // On another kind of host neither the filter nor the parallel-beam setting plays a part: the
    // related beams go by their own solids with kinds 1.
    if (!IsHostWallOrParapet(finish)) {
        for (const RecordRef& beam : beams)
            total += SubtractOriginalSolid(calc, beam.get(), 1);
        return total;
    }
    const double halfThickness = GetHalfThicknessWithLayer(finish, block);
    // The parallel-beam setting widens the kinds for crossing beams too, not just for parallel
    // ones.
    const int kinds = parallelMethod ? 3 : 1;
    for (const RecordRef& beam : beams) {
        const bool parallel = IsLineEntsParallel(finish, beam.get());
        if (parallelFilter && parallel != wantParallel)
            continue;
        if (!parallel) {
            total += SubtractOriginalSolid(calc, beam.get(), kinds);
            continue;
        }
        // A parallel beam clear of the finish, or only touching its top or
        // its bottom, takes nothing.
        const std::uint8_t code = CalcLineElevRelation(finish, beam.get(), false);
        if (code == 0 || code == 2 || code == 6)
            continue;
        // A parallel beam can end at the wall's face, short of the layer lying off it; growing the
        // beam by half the thickness carries it toward the finish's shell.
        total += SubtractGrownSolid(calc, *edo, beam.get(), halfThickness, kinds);
    }
    return total;
}

double SubtractColumnsFromFinish(IRDXRecord* finish, const TableSourceRef& context, TQTkFinishCalc& calc, bool block)
{
    const Ref<IQTKWallAttachCalcEDO> edo = WallAttachFinishEDO(finish);
    TRecordList columns;
    if (!edo->GetRelatedByTypes(MakeElementTypeSet({25, 26}), &columns))
        return 0.0;
    const bool parallelMethod = IsParallelColumnFinishCalcMethod(finish, context);
    const double halfThickness = GetHalfThicknessWithLayer(finish, block);
    const RecordRef host = edo->GetHostRecord();
    double total = 0.0;
    for (const RecordRef& column : columns) {
        if (!IsInFinishElevRange(finish, column.get(), block))
            continue;
        // A finish on a column does not lose that column.
        if (host && host->GetID() == column->GetID())
            continue;
        // The out-lines record the thickness entries of the finishes meeting on the column.
        GetFinishColumnOutLinesIterator(*edo, block, column.get());
        const auto columnEdo = RefCast<IQTKColumnCalculatorEDO>(GetCalcEDO(column, true));
        TQTKFinishThickArr entries;
        // A column that lacks this interface leaves entries empty and so goes by its grown solid
        // below; the other branch can therefore dereference columnEdo.
        if (columnEdo)
            columnEdo->GetFinishThicknesses(finish->GetID(), block ? 1 : 0, entries);
        if (entries.empty())
            total += SubtractGrownSolid(calc, *edo, column.get(), halfThickness, parallelMethod ? 3 : 1);
        else
            total += SubtractColumnByThicknesses(*edo, calc, *columnEdo, entries, halfThickness, parallelMethod, block);
    }
    return total;
}

// Cuts the column as a stack of prisms. For a shared range of 0 to 3000 and entries at 500 to 1200
// and 1200 to 2600, the bands 0 to 500 and 2600 to 3000 use the plainly grown outline, and the two
// entries each use a plan of their own. The caller's entries are left sorted. Without entries
// nothing is cut, which is why SubtractColumnsFromFinish handles that case itself.
double SubtractColumnByThicknesses(IQTKWallAttachCalcEDO& finish, TQTkFinishCalc& calc, IQTKColumnCalculatorEDO& column,
                                   std::vector<TQTKFinishThick>& entries, double halfThickness,
                                   bool parallelColumnMethod, bool block)
{
    SortFinishThicknesses(entries);
    IRDXRecord* columnRecord = column.GetElementDrawObj()->GetRecord();
    const IQTKPointShape& shape = MeasuredPointShape(columnRecord);
    const TVRMCustomLine2d* faceLine = finish.GetFaceLine();
    QTK_ASSERT(faceLine != nullptr);
    const int side = finish.IsOnHostLeftSide() ? 1 : 2;
    double top = 0.0, bottom = 0.0;
    finish.GetBlockElevRangeAt(shape.GetInsertPt(), top, bottom);
    // The finish's range is narrowed to the column's: a finish from 0 to 3000 and a column from
    // -500 to 2700 leave 0 to 2700.
    bottom = std::max(bottom, GetRecordPropFloat(columnRecord, "BottomElev", shape.GetBottomElev()));
    top = std::min(top, GetRecordPropFloat(columnRecord, "TopElev", shape.GetTopElev()));
    const int kinds = parallelColumnMethod ? 3 : 1;
    IRDXRecord* finishRecord = finish.GetElementDrawObj()->GetRecord();
    // Below the first and above the last entry the column meets this finish alone.
    const auto grown = [&] {
        // The outline is offset when the lambda is called, so at most twice, and not at all when
        // the entries reach exactly from bottom to top.
        return GetOffsetOutline(columnRecord, finish.GetHostSideLine(), finish.IsOnHostLeftSide(), halfThickness);
    };
    double total = 0.0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const TQTKFinishThick& entry = entries[i];
        // After sorting, the first entry has the lowest bottom. One that starts below the range
        // also passes this test, and SubtractPrism then drops the negative band.
        if (i == 0 && !SameValue(bottom, entry.Low, CLengthTol))
            total += SubtractPrism(calc, *grown(), bottom, entry.Low, columnRecord, kinds);
        if (i + 1 == entries.size() && !SameValue(top, entry.High, CLengthTol))
            total += SubtractPrism(calc, *grown(), entry.High, top, columnRecord, kinds);
        // The plan depends on the other finish meeting this one on the column, which can change
        // from entry to entry, so it is worked out anew for each band.
        const TQTKOtherFinishSide other = GetOtherFinishSide(finishRecord, entry, block, false);
        const TVRMMultiPolygon2d plan =
            OffsetColumnOutlineByThicknesses(shape.GetOutline(), *faceLine, side, halfThickness, other);
        total += SubtractPrism(calc, plan, entry.Low, entry.High, columnRecord, kinds);
    }
    return total;
}

// The object's own solid is not used: its outline is grown on the finish's side by half the
// thickness and raised over the height range TQTKAddColumnSide reports. The database and context
// serve that lookup alone. A finish without a line shape, or a range of no height, gives 0.
double SubtractByFactFromFinish(IRDXRecord* finish, IRDXRecord* object, TQTkFinishCalc& calc, bool block,
                                const TableSourceRef& database, const TableSourceRef& context)
{
    const Ref<IQTKWallAttachCalcEDO> edo = WallAttachFinishEDO(finish);
    QTK_ASSERT(object != nullptr);
    const IQTKLineShape* finishShape = GetMeasuredLineShape(finish);
    if (!finishShape)
        return 0.0;
    double top = 0.0, bottom = 0.0;
    TQTKAddColumnSide().GetFinishElevRangeAt(finish, object, finishShape->GetLine(), block, top, bottom, database,
                                             context);
    if (!GreaterThan(top, bottom, CLengthTol))
        return 0.0;
    const auto plan = GetOffsetOutline(object, edo->GetHostSideLine(), edo->IsOnHostLeftSide(),
                                       GetHalfThicknessWithLayer(finish, block));
    return SubtractPrism(calc, *plan, bottom, top, object, 1);
}

double SubtractBalconyFromFinish(TQTkFinishCalc& calc, IRDXRecord* finish, IRDXRecord* balcony)
{
    QTK_ASSERT(finish != nullptr);
    QTK_ASSERT(balcony != nullptr);
    const auto edo = RefCast<IQTKBalconyAndSwingWinCalcEDO>(GetCalcEDO(balcony, true));
    QTK_ASSERT_MSG(edo, "a balcony or swing window");
    double total = 0.0;
    // The body is optional: a missing one, or one without faces, is passed over and the members
    // are still cut.
    if (const auto body = edo->GetBodySolid(0); body && body->HasFaces())
        total += calc.SubtractFromFinishShells(*body, balcony, 1, true);
    for (const RecordRef& member : GetBalconyMembersForFinish(finish, balcony)) {
        // Doors, windows and openings go through the wall and the finishes on
        // its faces (the tiled layer lies off the face, where their own
        // solids end): they take the finish by the solid they cut the wall
        // with, as a hole does, with both kinds.
        const int type = GetRecordElementTypeID(member.get());
        // A member of types 4 to 9 that does not offer the hollow interface is treated like the
        // remaining members and cut by its own solid with kinds 1.
        const auto opening = type >= 4 && type <= 9 ? RefCast<IQTKWallHollowCalcEDO>(GetCalcEDO(member.get(), true))
                                                    : Ref<IQTKWallHollowCalcEDO>();
        total += opening ? SubtractSolid(calc, opening->GetCutSolid(), member.get(), 3)
                         : SubtractOriginalSolid(calc, member.get(), 1);
    }
    return total;
}

// On a wall or parapet the kinds are 3 whether the coping is parallel or not, and no setting is
// asked, unlike for beams. On another host the coping goes by its own solid with kinds 1 before
// the parallel filter is looked at.
double SubtractCopingFromFinish(IRDXRecord* finish, IRDXRecord* coping, const TableSourceRef& /*context*/,
                                TQTkFinishCalc& calc, bool parallelFilter, bool wantParallel, bool block)
{
    const Ref<IQTKWallAttachCalcEDO> edo = WallAttachFinishEDO(finish);
    QTK_ASSERT(coping != nullptr);
    if (!IsHostWallOrParapet(finish))
        return SubtractOriginalSolid(calc, coping, 1);
    const double halfThickness = GetHalfThicknessWithLayer(finish, block);
    const bool parallel = IsLineEntsParallel(finish, coping);
    if (parallelFilter && parallel != wantParallel)
        return 0.0;
    if (parallel)
        return SubtractGrownSolid(calc, *edo, coping, halfThickness, 3);
    return SubtractOriginalSolid(calc, coping, 3);
}

TQTKOutFinishLinesContainer* GetFinishColumnOutLines(IQTKWallAttachCalcEDO& finish, bool block)
{
    return block ? finish.GetBlockColumnOutLines() : finish.GetPlasteringColumnOutLines();
}

std::unique_ptr<TQTKOutLinesIterator> GetFinishColumnOutLinesIterator(IQTKWallAttachCalcEDO& finish, bool block,
                                                                      IRDXRecord* column)
{
    // The block flag picks the container and is handed on as well, so both have to speak of the
    // same layer.
    return GetColumnOutLinesIterator(GetFinishColumnOutLines(finish, block), column,
                                     finish.GetElementDrawObj()->GetRecord(), block);
}

// Equal bottoms can change places: entries A at 500, B at 500 and C at 200 swap A with C in the
// first pass and come out as C, B, A, where a stable sort would give C, A, B.
// SubtractColumnByThicknesses takes its upper band from the last entry's High, so another sort
// could change the result.
void SortFinishThicknesses(std::vector<TQTKFinishThick>& entries)
{
    // An exchange sort: entries of one bottom come out as it leaves them.
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j)
            if (entries[i].Low > entries[j].Low)
                std::swap(entries[i], entries[j]);
}
