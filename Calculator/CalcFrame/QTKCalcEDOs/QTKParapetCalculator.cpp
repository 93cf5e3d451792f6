/*
 * Builds a parapet's mid-height lines, its area face and its solid on request, and keeps each
 * until FreeCalcCache drops it. The middle line leads: RemainingPieces reads what deductions have
 * left of it, and the area and volume calculators are cut to those pieces. Deductions from the
 * middle line therefore have to come before the first request for area or volume, because a kept
 * calculator is not built again. FillDeductDetail lets the base class go first and then requests
 * the calculator that belongs to the quantity id.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKParapetCalculator.h"

#include <cmath>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/ElementModel/QTKSolidShapes.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKDeductPolyhedronLines.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronLines3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

// Quantity record ids that FillDeductDetail tells apart; an id outside this list gets nothing
// beyond what the base class fills in.
constexpr int CQtyVolume = 47;
constexpr int CQtyWallDetail = 49;
constexpr int CQtyInternalLine = 51;
constexpr int CQtyExternalLine = 52;
constexpr int CQtyMidLine = 54;
constexpr int CQtyArea = 343;

// Compares axis by axis, so the tolerance is a small box and not a distance. Height counts too:
// two points with the same plan position but different z are different points.
bool SamePoint(const TVRMPoint3d& a, const TVRMPoint3d& b)
{
    return std::abs(a.x - b.x) <= CVRMEpsilon && std::abs(a.y - b.y) <= CVRMEpsilon &&
           std::abs(a.z - b.z) <= CVRMEpsilon;
}

}  // namespace

TQTKParapetCalculator::TQTKParapetCalculator(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKHasSectionInfoLineEntCalcEDO(mode, drawObj)
{
    // Without a draw object the section width stays 0 and the slope rate stays 1.
    if (!drawObj)
        return;
    sectionWidth_ = EdoPropValueFloat(drawObj->GetPropValues(), "SectionWidth");
    // A parapet of no length keeps the rate 1 (no division).
    if (const auto* shape = FastCast<const IQTKLineShape>(drawObj->GetShape())) {
        // The rate is the sloped length over the plan length. A plan length of 4000 with a rise of
        // 3000 gives 5000 / 4000 = 1.25; the sign of the rise does not matter, as it is squared.
        const double length = shape->GetLine().Length();
        const double rise = shape->GetEndPtBottomElev() - shape->GetStartPtBottomElev();
        if (!IsZero(length))
            slopeLengthRate_ = std::sqrt(length * length + rise * rise) / length;
    }
}

TQTKParapetCalculator::~TQTKParapetCalculator() = default;

TQTKElementTypeSet TQTKParapetCalculator::GetConnectElementTypes()
{
    // 69 is the parapet's own element type, so only parapets are named as connecting elements.
    return MakeElementTypeSet({69});
}

bool TQTKParapetCalculator::DecideInternalIsLeft()
{
    const double left = GetLeftLine()->Length(), right = GetRightLine()->Length();
    // The side lines decide only when their lengths differ by more than the tolerance of
    // SameValue. With left 4800 and right 5000 the left side is internal.
    if (!SameValue(left, right))
        return left < right;
    // The comparison is strict, so if these lines are equal as well the answer is false and the
    // right side becomes the internal one.
    return GetAttachWallFaceLeftLine()->Length() < GetAttachWallFaceRightLine()->Length();
}

void TQTKParapetCalculator::ClearQtyItems()
{
    TQTKHasSectionInfoLineEntCalcEDO::ClearQtyItems();
    // This overwrites whatever SetInternalIsLeft stored earlier, so a rule that wants its own
    // choice has to set it after this call.
    internalIsLeft_.store(DecideInternalIsLeft());
}

void TQTKParapetCalculator::FreeCalcCache()
{
    TQTKHasSectionInfoLineEntCalcEDO::FreeCalcCache();
    // The locals are declared before the guard and so are destroyed after it. The lock covers only
    // the pointer swaps, and any calculator whose last reference is held here is destroyed with
    // the lock already released.
    std::shared_ptr<TQTKDeductPolyhedronLines> mid, internal, external;
    std::shared_ptr<TQTKShellCalc3d> area, side, bottom, head;
    std::shared_ptr<TQTKSolidCalc3d> volume;
    std::lock_guard guard(DataLock());
    mid.swap(midLines_);
    internal.swap(internalLines_);
    external.swap(externalLines_);
    area.swap(areaCalc_);
    volume.swap(volumeCalc_);
    side.swap(sideFormboard_);
    bottom.swap(bottomFormboard_);
    head.swap(headFormboard_);
}

// The line lifted to mid-height: the top along it less half the section height.
std::shared_ptr<TQTKDeductPolyhedronLines> TQTKParapetCalculator::BuildDeductLines(const TVRMCustomLine2d& line)
{
    const IQTKLineShape* shape = LineShape();
    // Half the section height is taken off the top at each end of the line: a top of 3000 with a
    // height of 600 puts the line at 2700. On a sloping parapet the two ends get different
    // heights.
    const double half = EdoPropValueFloat(GetElementDrawObj()->GetPropValues(), "SectionHeight") / 2.0;
    auto lines = std::make_unique<TVRMPolyhedronLines3d>();
    // Without a line shape the set stays empty, but the caller still gets an object and not null.
    if (shape)
        lines->AddLine(line, shape->GetTopElevAt(line.StartPt()) - half, shape->GetTopElevAt(line.EndPt()) - half);
    return std::make_shared<TQTKDeductPolyhedronLines>(std::move(lines), true);
}

std::shared_ptr<TQTKDeductPolyhedronLines> TQTKParapetCalculator::GetMidLineDeductLines()
{
    return KeepOnce(midLines_, [this] { return BuildDeductLines(*GetMidLine()); });
}

std::shared_ptr<TQTKDeductPolyhedronLines> TQTKParapetCalculator::GetInternalLineDeductLines()
{
    // The side is read when the lines are first built. Changing the internal side later does not
    // swap lines already kept; they follow the new choice only after FreeCalcCache.
    return KeepOnce(internalLines_,
                    [this] { return BuildDeductLines(GetInternalIsLeft() ? *GetLeftLine() : *GetRightLine()); });
}

std::shared_ptr<TQTKDeductPolyhedronLines> TQTKParapetCalculator::GetExternalLineDeductLines()
{
    return KeepOnce(externalLines_,
                    [this] { return BuildDeductLines(GetInternalIsLeft() ? *GetRightLine() : *GetLeftLine()); });
}

// Runs of edges that follow on end to start in space, each as its plan ends.
std::vector<std::pair<TVRMPoint2d, TVRMPoint2d>> TQTKParapetCalculator::RemainingPieces()
{
    std::vector<std::pair<TVRMPoint2d, TVRMPoint2d>> pieces;
    // Kept only looks and does not build, so if nobody has asked for the middle line yet there are
    // no pieces, and area and volume take the full parapet.
    const std::shared_ptr<TQTKDeductPolyhedronLines> lines = Kept(midLines_);
    if (!lines || lines->GetLength() <= CVRMEpsilon)
        return pieces;
    const std::vector<TVRMPolyhedronLines3d::TEdge>& edges = lines->GetLines()->GetEdges();
    if (edges.empty())
        return pieces;
    // Joins touching edges into runs. Edges 0 to 1000, 1000 to 2000 and 3000 to 4000 along a line
    // give two pieces, 0 to 2000 and 3000 to 4000. This relies on the edges being stored in order
    // along the line.
    TVRMPoint3d start = edges.front().start, end = edges.front().end;
    for (size_t i = 1; i < edges.size(); ++i) {
        if (!SamePoint(edges[i].start, end)) {
            pieces.emplace_back(TVRMPoint2d{start.x, start.y}, TVRMPoint2d{end.x, end.y});
            start = edges[i].start;
        }
        end = edges[i].end;
    }
    // The loop stores a run only when the next one starts, so the last run is added here.
    pieces.emplace_back(TVRMPoint2d{start.x, start.y}, TVRMPoint2d{end.x, end.y});
    return pieces;
}

std::shared_ptr<TQTKShellCalc3d> TQTKParapetCalculator::GetAreaShellCalc()
{
    // The pieces are read once, at the first request. Later deductions from the middle line do not
    // reach a shell that is already kept.
    return KeepOnce(areaCalc_, [this] {
        const IQTKLineShape* shape = LineShape();
        const TVRMCustomLine2d mid = *GetMidLine();
        auto shell = std::make_unique<TVRMPolyhedronShell3d>();
        const auto face = [&](const TVRMCustomLine2d& line) {
            if (shape)
                shell->AddFace(line, false, shape->GetBottomElevAt(line.StartPt()), shape->GetTopElevAt(line.StartPt()),
                               shape->GetBottomElevAt(line.EndPt()), shape->GetTopElevAt(line.EndPt()));
        };
        const auto pieces = RemainingPieces();
        if (pieces.empty()) {
            face(mid);
        } else {
            // In detail mode the entries gathered so far are dropped before the reduced face is
            // built. The full face above leaves the container as it is.
            if (GIsDetailMode && GetDeductDetailContainer())
                GetDeductDetailContainer()->Clear();
            // SubSeg works with distances along the line, so both piece ends are first turned into
            // lengths. The face then takes its bottom and top elevations at the piece's own ends,
            // which keeps a slope intact.
            for (const auto& [a, b] : pieces)
                face(TVRMPositionFunc2d::SubSeg(mid, mid.LengthAtPoint(a), mid.LengthAtPoint(b), false));
        }
        return std::make_shared<TQTKShellCalc3d>(std::move(shell), RecordRef(GetRecord()), 1.0);
    });
}

// The parapet's solid cut between the pieces of its side lines across each
// remaining piece of the middle line, united.
std::shared_ptr<TQTKSolidCalc3d> TQTKParapetCalculator::GetVolumeCalc()
{
    return KeepOnce(volumeCalc_, [this] {
        const auto pieces = RemainingPieces();
        // With no pieces the solid is used whole. It is cloned so that later deductions do not
        // change the original, and an empty solid stands in when there is none.
        if (pieces.empty()) {
            const TVRMPolyhedron3d* original = GetOriginalPolyhedron();
            return std::make_shared<TQTKSolidCalc3d>(
                original ? original->Clone() : std::make_unique<TVRMPolyhedron3d>(), RecordRef(GetRecord()), 1.0);
        }
        if (GIsDetailMode && GetDeductDetailContainer())
            GetDeductDetailContainer()->Clear();
        const TVRMCustomLine2d mid = *GetMidLine(), left = *GetLeftLine(), right = *GetRightLine();
        // A parapet given by its solid keeps it, whatever section its shape shows.
        const TVRMPolyhedron3d* original = IsShapeOfSolid(GetElementDrawObj()) ? GetOriginalPolyhedron() : nullptr;
        const std::unique_ptr<TVRMPolyhedron3d> full = original ? original->Clone() : BuildSolid();
        auto result = std::make_unique<TVRMPolyhedron3d>();
        // Piece ends lie on the middle line, not on the side lines, so each is moved to the
        // nearest point of the side line before its length along that line is read.
        const auto at = [](const TVRMCustomLine2d& line, const TVRMPoint2d& p) {
            return line.LengthAtPoint(TVRMPositionFunc2d::ClosestPointTo(p, line));
        };
        for (const auto& [a, b] : pieces) {
            double la = at(left, a), lb = at(left, b), ra = at(right, a), rb = at(right, b);
            // At the parapet's ends the side lines can be longer than the middle line, as at a
            // mitred corner, and the nearest point would miss the tip. With a left line of 5200
            // whose nearest point lies at 5100, the snap below moves lb to 5200 and keeps the last
            // 100.
            if (mid.LengthAtPoint(a) <= CVRMEpsilon)
                la = ra = 0.0;
            if (mid.LengthAtPoint(b) >= mid.Length() - CVRMEpsilon) {
                lb = left.Length();
                rb = right.Length();
            }
            // A piece whose ends come out in reverse order on either side line spans nothing that
            // can be cut, so it is left out.
            if (la > lb || ra > rb)
                continue;
            const TVRMCustomLine2d l = TVRMPositionFunc2d::SubSeg(left, la, lb, false);
            const TVRMCustomLine2d r = TVRMPositionFunc2d::SubSeg(right, ra, rb, false);
            // One side may shrink to a point and still bound a wedge; only when both do is there
            // nothing between them.
            if (!full || (IsZero(l.Length()) && IsZero(r.Length())))
                continue;
            // Cut changes the solid it is given, so each piece works on its own clone and the full
            // solid stays ready for the next one.
            std::unique_ptr<TVRMPolyhedron3d> part = full->Clone();
            TVRMNewPolyBooleanOperator::Cut(*part, l, r);
            // The first part is moved in directly, so a union is only made with a result that
            // already has faces.
            if (!result->HasFaces())
                result = std::move(part);
            else
                TVRMNewPolyBooleanOperator::BooleanOperate(*result, *part, CVRMBoolUnion);
        }
        return std::make_shared<TQTKSolidCalc3d>(std::move(result), RecordRef(GetRecord()), 1.0);
    });
}

void TQTKParapetCalculator::FillDeductDetail(IRDXRecord* qtyRecord)
{
    // The base class goes first; whether it leaves entries in the container decides which of the
    // two branches below runs.
    TQTKHasSectionInfoLineEntCalcEDO::FillDeductDetail(qtyRecord);
    const int q = qtyRecord ? qtyRecord->GetID() : -1;
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    if (!container)
        return;
    if (container->GetCount() > 0) {
        // For quantities other than the volume, entries already present are final.
        if (q != CQtyVolume)
            return;
        // Runs backwards so that deleting an entry does not shift those still to be checked. Only
        // plan line entries are removed from the volume's detail.
        for (int i = container->GetCount() - 1; i >= 0; --i)
            if (FastCast<const TQTKLine2dDeductDetail>(container->GetItems(i)))
                container->Delete(i);
        if (container->GetCount() == 0)
            GetVolumeCalc();
        return;
    }
    // The calculators returned here are not used; the calls are made so that they get built, and
    // one that is already kept is not built again.
    switch (q) {
        case CQtyVolume:
            GetVolumeCalc();
            break;
        case CQtyWallDetail: {
            // The walls it stands against, united, as the deducted solid.
            TRecordList walls;
            GetRelatedByTypes(MakeElementTypeSet({0, 1}), &walls);
            std::unique_ptr<TVRMPolyhedron3d> deducted;
            for (const RecordRef& wall : walls) {
                const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(wall, true);
                const Ref<IQTKPolyhedron3dIntf> solid = edo ? edo->GetOriginalPolyhedronIntf() : nullptr;
                if (!solid)
                    continue;
                // The first wall solid is cloned because the union writes into its left operand,
                // which would otherwise be the wall's own solid.
                if (!deducted)
                    deducted = solid->GetPolyhedron()->Clone();
                else
                    TVRMNewPolyBooleanOperator::BooleanOperate(*deducted, *solid->GetPolyhedron(), CVRMBoolUnion);
            }
            const TVRMPolyhedron3d* original = GetOriginalPolyhedron();
            const TQTKCurrentQty qty = CurrentQtyOf(GetRecord());
            // Counts the wall records found, not the solids: a wall without a solid is skipped
            // above but still makes the text show the original quantity. Without walls the text is
            // "0". The quantity is converted from mm³, so 250000000 stands for 0.25 m³.
            const bool hasWalls = !walls.empty();
            auto detail = std::make_unique<TQTKSolidDeductDetail>(
                RecordRef(GetRecord()), qty.code, qty.desc, original ? original->Clone() : nullptr, std::move(deducted),
                hasWalls ? MM3ToM3(GetOriginalQty()) : std::string("0"));
            detail->SetIsOriginalQty(true);
            container->Add(std::move(detail));
            break;
        }
        case CQtyInternalLine:
            GetInternalLineDeductLines();
            break;
        case CQtyExternalLine:
            GetExternalLineDeductLines();
            break;
        case CQtyMidLine:
            GetMidLineDeductLines();
            break;
        case CQtyArea:
            GetAreaShellCalc();
            break;
        default:
            break;
    }
}
