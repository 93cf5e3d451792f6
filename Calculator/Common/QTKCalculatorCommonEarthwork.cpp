/*
 * Answers three questions about excavations, ditches and pits: which solid-deduction mode was
 * stored between two kinds, how wide a ditch is at a given earth layer, and how steep an element's
 * sides are. Element type numbers are first reduced to one of three kinds, and that kind picks
 * both the cell in the mode table and the place a slope factor is read from. Slope queries ask the
 * calculation object whether the element slopes at all, and only then read the factor from its
 * shape or properties. The mode table is shared by all callers and is emptied on the first request
 * of a new calculation session, so it must be reached through its accessor. The outline functions
 * at the end stand apart: they take ready-made widths and do no slope look-up.
 */
#include "Calculator/Common/QTKCalculatorCommonEarthwork.h"

#include <algorithm>
#include <mutex>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKEarthBackfillCalcEDOIntf.h"
#include "Calculator/Common/QTKEarthworkCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"

namespace {

// Each kind test joins three element types: the earthwork (40-42), its backfill (43-45) and a
// backfill unit (87-89), the same ranges GetEarthSlopeFactor branches on. A type added to one
// place has to be added to the other.
bool IsExcavationKind(int type)
{
    return type == 40 || type == 43 || type == 87;
}

bool IsDitchKind(int type)
{
    return type == 41 || type == 44 || type == 88;
}

bool IsPitKind(int type)
{
    return type == 42 || type == 45 || type == 89;
}

const IPropValues* PropsOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? drawObj->GetPropValues() : nullptr;
}

// The largest slope factor over the edges of the first ring of a shape's
// polygon; an edge without slope information takes the element's own factor.
template <class TShape>
double MaxEdgeSlopeFactor(const IQTKElementDrawObj* drawObj)
{
    // The cast gives null for a shape of another class as well, so such an element yields 0 just
    // like a missing one.
    const auto* shape = drawObj ? FastCast<const TShape>(drawObj->GetShape()) : nullptr;
    if (!shape || shape->GetPolygon().IsEmpty())
        return 0.0;
    const double own = GetDrawObjSlopeFactor(drawObj);
    const int edgeCount = shape->GetPolygon().GetItems(0).GetEdgeCount();
    double result = 0.0;
    for (int i = 0; i < edgeCount; ++i) {
        const auto* info = FastCast<const ISlopeFactorEdgeInfo>(shape->GetEdgeInfo(i));
        // With an own factor of 0.5 and edges of 0.33, 0.75 and one without information, the
        // candidates are 0.33, 0.75 and 0.5, and the result is 0.75.
        result = std::max(result, info ? info->GetSlopeFactor() : own);
    }
    return result;
}

// Whether the excavation, ditch or pit object (the backfill object) behind
// the record slopes; False without such an object.
bool EarthworkHasSlope(IRDXRecord* record)
{
    const auto earthwork = RefCast<IQTKEarthworkCalcEDO>(GetCalcEDO(record, true));
    return earthwork && earthwork->HasSlope();
}

bool BackfillHasSlope(IRDXRecord* record)
{
    const auto backfill = RefCast<IQTKEarthBackfillCalcEDO>(GetCalcEDO(record, true));
    return backfill && backfill->HasSlope();
}

}  // namespace

// ---------------------------------------------------------------------------
// TQTKEarthStrategyList

void TQTKEarthStrategyList::Clear() noexcept
{
    for (auto& row : modes_)
        for (auto& mode : row)
            mode.store(0, std::memory_order_relaxed);
}

int TQTKEarthStrategyList::IndexOfEarthKind(int elementTypeId) noexcept
{
    if (IsExcavationKind(elementTypeId))
        return 0;
    if (IsDitchKind(elementTypeId))
        return 1;
    if (IsPitKind(elementTypeId))
        return 2;
    return -1;
}

void TQTKEarthStrategyList::SetDeductMode(int subjectType, int objectType, std::uint8_t mode) noexcept
{
    const int i = IndexOfEarthKind(subjectType);
    const int j = IndexOfEarthKind(objectType);
    if (i != -1 && j != -1)
        modes_[i][j].store(mode, std::memory_order_relaxed);
}

std::uint8_t TQTKEarthStrategyList::GetDeductMode(int subjectType, int objectType) const noexcept
{
    const int i = IndexOfEarthKind(subjectType);
    const int j = IndexOfEarthKind(objectType);
    if (i == -1 || j == -1)
        return 1;
    return modes_[i][j].load(std::memory_order_relaxed);
}

TQTKEarthStrategyList& GetEarthStrategyList()
{
    // The list starts with all modes 0 and the session number at 0, so a session numbered 0 needs
    // no clearing.
    static TQTKEarthStrategyList list;
    static std::atomic<uint64_t> session{0};
    static std::mutex lock;
    const uint64_t current = GetCalculationSessionNumber();
    // The acquire load pairs with the release store below: a thread that sees the current number
    // also sees the cleared modes, and skips the lock.
    if (session.load(std::memory_order_acquire) != current) {
        std::lock_guard guard(lock);
        // Checked again under the lock, because another thread may have cleared the list while
        // this one waited; a second clearing would wipe modes already stored in this session.
        if (session.load(std::memory_order_relaxed) != current) {
            list.Clear();
            // Published only after the clearing, or another thread could pass the outer check and
            // read modes of the previous session.
            session.store(current, std::memory_order_release);
        }
    }
    return list;
}

// ---------------------------------------------------------------------------
// Ditch layers and slope factors

double GetDitchEarthLayerWidth(IRDXRecord* record, int layer, bool atLowerDepth)
{
    QTK_ASSERT(record != nullptr);
    const auto earth = RefCast<IQTKEarthworkCalcEDO>(GetCalcEDO(record, true));
    QTK_ASSERT_MSG(earth, "the record has no earthwork object");
    const double cut = earth->GetCutDepth();
    double lower = 0.0;
    double upper = cut;
    // With a cut of 2000, a wet depth of 500 and a frozen depth of 300, layer 0 spans 0 to 2000,
    // layer 1 spans 2000 to 2500 and any other layer 2500 to 2800.
    if (layer == 1) {
        lower = cut;
        upper = cut + earth->GetWetDepth();
    } else if (layer != 0) {
        lower = cut + earth->GetWetDepth();
        upper = lower + earth->GetFrozenDepth();
    }
    const IPropValues* props = PropsOf(record);
    double width = EdoPropValueInteger(props, "BottomWidth");
    if (earth->HasWorkingFace())
        width +=
            EdoPropValueInteger(props, "LeftWorkingFaceWidth") + EdoPropValueInteger(props, "RightWorkingFaceWidth");
    double slope = 0.0;
    // The largest factor only decides whether the sides widen the ditch; the widening itself uses
    // the left and right factors separately. For a bottom width of 1000, no working faces, factors
    // 0.5 and 0.25 and a depth of 2000, the width is 1000 + 1000 + 500 = 2500.
    GetEarthSlopeFactor(record, slope);
    if (slope > CVRMEpsilon) {
        const double depth = atLowerDepth ? lower : upper;
        width +=
            EdoPropValueFloat(props, "LeftSlopeFactor") * depth + EdoPropValueFloat(props, "RightSlopeFactor") * depth;
    }
    return width;
}

bool GetEdoSlopeFactor(IQTKCalculatorEDO* edo, double& factor)
{
    factor = 0.0;
    const IQTKElementDrawObj* drawObj = edo ? edo->GetElementDrawObj() : nullptr;
    if (!drawObj)
        return false;
    const int type = drawObj->GetElementTypeID();
    // Stricter than GetEarthSlopeFactor: backfills and their units are refused here, and the
    // result tells a sloping earthwork from everything else.
    if (type < 40 || type > 42)
        return false;
    auto* earthwork = FastCast<IQTKEarthworkCalcEDO>(edo);
    if (!earthwork || !earthwork->HasSlope())
        return false;
    factor = GetMaxSlopeFactor(drawObj->GetRecord());
    return true;
}

bool GetEarthSlopeFactor(IRDXRecord* record, double& factor)
{
    factor = 0.0;
    const int type = GetRecordElementTypeID(record);
    if (type >= 40 && type <= 42) {
        if (!EarthworkHasSlope(record))
            return true;
    } else if (type >= 43 && type <= 45) {
        if (!BackfillHasSlope(record))
            return true;
    } else if (type >= 87 && type <= 89) {
        // A unit has no slope flag consulted here; its backfill decides whether it slopes, while
        // the factor below is still read from the unit's own record.
        const auto unit = RefCast<IQTKEarthBackfillUnitCalcEDO>(GetCalcEDO(record, true));
        const RecordRef backfill = unit ? unit->GetBackfillRecord() : RecordRef();
        if (!backfill || !BackfillHasSlope(backfill.get()))
            return true;
    }
    factor = GetMaxSlopeFactor(record);
    return true;
}

double GetMaxSlopeFactor(IRDXRecord* record)
{
    const int type = GetRecordElementTypeID(record);
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    if (IsExcavationKind(type))
        return MaxEdgeSlopeFactor<IQTKFaceShape>(drawObj);
    if (IsPitKind(type))
        return MaxEdgeSlopeFactor<IQTKPointShape>(drawObj);
    if (IsDitchKind(type)) {
        const IPropValues* props = drawObj ? drawObj->GetPropValues() : nullptr;
        // The leading 0.0 keeps two negative factors from giving a negative result.
        return std::max(
            {0.0, EdoPropValueFloat(props, "LeftSlopeFactor"), EdoPropValueFloat(props, "RightSlopeFactor")});
    }
    QTK_ASSERT_MSG(false, "not an earthwork element");
    return 0.0;
}

double GetDrawObjSlopeFactor(const IQTKElementDrawObj* drawObj)
{
    return EdoPropValueFloat(drawObj ? drawObj->GetPropValues() : nullptr, "SlopeFactor", 0.0);
}

// ---------------------------------------------------------------------------
// Outlines moved by slope widths

std::unique_ptr<TVRMMultiPolygon2d> OffsetPolygonEdges(const TVRMMultiPolygon2d& polygon,
                                                       const std::vector<double>& widths)
{
    auto result = TVRMMultiPolygon2d::Create();
    // Runs on across the rings and is never reset. With six widths and rings of four and three
    // edges, the first ring takes widths 0 to 3, the second takes 4 and 5, and its last edge gets
    // 0.
    size_t k = 0;
    for (const TVRMPolygon2d& ring : polygon.Items()) {
        std::vector<double> ringWidths(static_cast<size_t>(ring.GetCount()), 0.0);
        for (double& width : ringWidths) {
            if (k < widths.size())
                width = widths[k];
            ++k;
        }
        TVRMPolygon2d moved;
        // The ring's widths are already consumed at this point, so a ring that fails to move does
        // not shift the widths of the rings after it.
        if (TVRMOffsetFunc2d::Offset(ring, ringWidths, moved))
            result->Add(std::move(moved));
        else
            result->Add(ring);
    }
    return result;
}

double GetOffsetPolygonArea(const TVRMMultiPolygon2d& polygon, const std::vector<double>& widths)
{
    return OffsetPolygonEdges(polygon, widths)->Area();
}

std::unique_ptr<TVRMMultiPolygon2d> GetEarthPolygonOffset(IRDXRecord* record, const std::vector<double>& widths)
{
    QTK_ASSERT(record != nullptr);
    const auto pit = RefCast<IQTKPitEarthCalcEDO>(GetCalcEDO(record, true));
    QTK_ASSERT_MSG(pit, "the record has no pit or excavation object");
    const TVRMMultiPolygon2d* bottom = pit->GetSlopeBottomPolygon();
    // An empty set stands in for a missing outline, since GetEarthPolygonOffsetArea uses the
    // result without a null test.
    return bottom ? OffsetPolygonEdges(*bottom, widths) : TVRMMultiPolygon2d::Create();
}

double GetEarthPolygonOffsetArea(IRDXRecord* record, const std::vector<double>& widths)
{
    return GetEarthPolygonOffset(record, widths)->Area();
}
