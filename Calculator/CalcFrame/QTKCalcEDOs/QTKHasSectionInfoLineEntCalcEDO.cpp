/*
 * Works out the slope factor of a line element and answers requests for its solid widened by a
 * distance. Such a request looks for a kept solid under a lock, builds one with the lock released
 * when none matches, and looks again before keeping its own. Distance zero and positive distances
 * have separate slots, each with the key its solid was built for. Preparing the element drops both
 * solids, because they rest on its lines. The build tries a ready offset solid first, then shapes
 * one from the section's offset outline and the lines.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKHasSectionInfoLineEntCalcEDO.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKSolidBuilder.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/RDX/RDXIntf.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

constexpr int CCopingType = 70;

}  // namespace

TQTKHasSectionInfoLineEntCalcEDO::~TQTKHasSectionInfoLineEntCalcEDO()
{
    // The list was handed this object together with its slots, so both entries must leave it
    // before the members are destroyed.
    GExtendPolyhedronList.Remove(extendItem_);
    GExtendPolyhedronList.Remove(zeroExtendItem_);
}

void TQTKHasSectionInfoLineEntCalcEDO::Prepare(IRDXRecord* record)
{
    TQTKLineEntBaseCalcEDO::Prepare(record);
    // Given only by a solid: no line to slope along.
    const double length = LineShape() ? GetMidLine()->Length() : 0.0;
    const IPropValues* props = GetElementDrawObj()->GetPropValues();
    const double rise = std::abs(EdoPropValueFloat(props, "StartPtTopElev") - EdoPropValueFloat(props, "EndPtTopElev"));
    // Ratio of sloping length to plan length: a rise of 3000 over 4000 gives 1.25. A level line,
    // or one without length, gets 1.0, so the division never meets zero.
    lengthRate_.store(IsZero(rise) || IsZero(length) ? 1.0 : 1.0 / std::cos(std::atan(rise / length)));
    // Solids kept from before were built on the earlier lines and would be handed out again under
    // an unchanged key.
    GExtendPolyhedronList.Remove(extendItem_);
    GExtendPolyhedronList.Remove(zeroExtendItem_);
}

bool TQTKHasSectionInfoLineEntCalcEDO::IsMidlineConnectable()
{
    // Asked for every candidate of every joined-line search: read once.
    int connectable = midlineConnectable_.load(std::memory_order_relaxed);
    // Negative means not worked out yet. Two threads may both do the work, but they store the same
    // answer and publish nothing else with it, so relaxed order is enough.
    if (connectable < 0) {
        const IQTKLineShape* shape = LineShape();
        // A line shorter than its width is refused: 200 long and 300 wide gives 0. So is an
        // element without a line shape.
        connectable = shape && GreaterEqualThan(shape->GetLine().Length(), shape->GetWidth()) &&
                              !IsPartialArchDrawObj(GetElementDrawObj())
                          ? 1
                          : 0;
        midlineConnectable_.store(connectable, std::memory_order_relaxed);
    }
    return connectable == 1;
}

std::unique_ptr<TVRMPolyhedron3d> TQTKHasSectionInfoLineEntCalcEDO::BuildSolid()
{
    return TQTKSolidBuilder::BuildSectionSolidAlongLine(GetElementDrawObj(), *GetExtendedMidLine(), false);
}

// ---------------------------------------------------------------------------
// Extended solid

Ref<IQTKPolyhedron3dIntf> TQTKHasSectionInfoLineEntCalcEDO::GetExtendedPolyhedron(IRDXRecord* source, bool mode,
                                                                                  double distance)
{
    QTK_ASSERT(distance >= 0.0);
    const bool zero = IsZero(distance);
    // With two slots, a request at distance zero does not push out the solid kept for a positive
    // distance, or the reverse.
    TQTKCacheSlot& slot = zero ? zeroExtendItem_ : extendItem_;
    TExtendKey& key = zero ? zeroExtendKey_ : extendKey_;
    const auto hit = [&]() -> Ref<IQTKPolyhedron3dIntf> {
        // To be called with extendLock_ held, as it reads the key and the slot together. The
        // source is matched by identity, not by content.
        if (key.source.get() != static_cast<IInterface*>(source) || key.mode != mode ||
            !SameValue(key.distance, distance))
            return nullptr;
        return GExtendPolyhedronList.Touch(slot);
    };
    {
        std::lock_guard guard(extendLock_);
        if (Ref<IQTKPolyhedron3dIntf> kept = hit())
            return kept;
    }
    // Built with no lock held: the source's lines and this element's face
    // lines come from calculators that ask other elements.
    bool parallel = false;
    // No source, or one whose calculator is not a line's, counts as not parallel.
    if (source) {
        const Ref<IQTKCalculatorEDO> sourceEdo = GetCalcEDO(source, true);
        auto* sourceLine = FastCast<IQTKLineEntBaseCalcEDO>(sourceEdo.get());
        parallel = sourceLine && TVRMPositionFunc2d::IsParallel(*GetMidLine(), *sourceLine->GetMidLine());
    }
    std::unique_ptr<TVRMPolyhedron3d> solid = BuildExtendedPolyhedron(source, mode, parallel, distance);
    // An empty solid stands for a failed build, so the failure is kept like a result and callers
    // get an object either way.
    if (!solid)
        solid = std::make_unique<TVRMPolyhedron3d>();
    std::lock_guard guard(extendLock_);
    if (Ref<IQTKPolyhedron3dIntf> kept = hit())
        return kept;  // another thread kept the same one meanwhile
    // Key and slot change under the same lock, so no reader sees the new key with the former
    // solid.
    key = TExtendKey{Ref<IInterface>(source), mode, distance};
    return GExtendPolyhedronList.AddExtendItem(this, std::move(solid), distance, mode ? 1 : 0, key.source, slot);
}

// The caller does not say which slot the item belongs to, so both are told.
void TQTKHasSectionInfoLineEntCalcEDO::ReleaseExtendItem(const TQTKExtendPolyhedronItem* item)
{
    extendItem_.Forget(item);
    zeroExtendItem_.Forget(item);
}

// Returns null when there is no line shape or no outline; GetExtendedPolyhedron turns that into an
// empty solid.
std::unique_ptr<TVRMPolyhedron3d> TQTKHasSectionInfoLineEntCalcEDO::BuildExtendedPolyhedron(IRDXRecord* source,
                                                                                            bool mode, bool parallel,
                                                                                            double distance)
{
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    // The attach-wall-face lines moved Distance apart.
    const auto widened = [&] {
        // Copies are widened, since the face lines themselves are shared with other callers.
        auto left = std::make_unique<TVRMCustomLine2d>(*GetAttachWallFaceLeftLine());
        auto right = std::make_unique<TVRMCustomLine2d>(*GetAttachWallFaceRightLine());
        WidenLinePair(left, right, distance);
        return std::pair(std::move(left), std::move(right));
    };
    const auto cutBetweenFaces = [&](std::unique_ptr<TVRMPolyhedron3d> solid) {
        if (solid && solid->HasFaces()) {
            const auto [left, right] = widened();
            TVRMNewPolyBooleanOperator::Cut(*solid, *left, *right);
        }
        return solid;
    };
    if (auto solid = TQTKSolidBuilder::BuildOffsetSolid(drawObj, distance))
        return cutBetweenFaces(std::move(solid));

    const IQTKLineShape* shape = LineShape();
    if (!shape || shape->GetPolygon().GetCount() == 0)
        return nullptr;
    // Box of the drawn section, not of the offset outline, so the reference points given to the
    // sweep do not shift with the distance.
    const TVRMBox2d box = shape->GetPolygon().Box();
    const std::unique_ptr<TVRMMultiPolygon2d> outline = GetOffsetLineEntOutline(
        GetRecord(), drawObj->GetElementTypeID() == CCopingType, source, distance, mode, parallel);
    if (!outline || outline->GetCount() == 0)
        return nullptr;
    const auto sweep = [&](const TVRMCustomLine2d& path, const TVRMPoint2d& reference) {
        return TVRMPolyhedron3d::CreateSweep(*outline, path, reference, shape->GetTopElevAt(path.StartPt()),
                                             shape->GetTopElevAt(path.EndPt()));
    };

    if (parallel) {
        // Along the face towards (Mode) or away from the source, over the drawn length at least.
        const IQTKElementDrawObj* sourceDrawObj = GetRecordDrawObj(source);
        const auto* sourceShape = sourceDrawObj ? FastCast<const IQTKLineShape>(sourceDrawObj->GetShape()) : nullptr;
        const bool sameDirection =
            sourceShape && TVRMPositionFunc2d::IsSameDirection(sourceShape->GetLine(), *GetMidLine());
        // Same direction with mode set takes the left face, opposite direction with mode set the
        // right one; clearing mode swaps them.
        const bool onLeft = sameDirection == mode;
        const TVRMCustomLine2d& face = onLeft ? *GetAttachWallFaceLeftLine() : *GetAttachWallFaceRightLine();
        const TVRMCustomLine2d axis = GetLine();
        // The face may be shorter than the drawn axis or begin after it. With a face 5000 long and
        // axis ends at -200 and 4900 along it, the sweep runs from -200 to 5000.
        const double from = std::min(0.0, face.LengthAtPoint(axis.StartPt()));
        const double to = std::max(face.Length(), face.LengthAtPoint(axis.EndPt()));
        return sweep(TVRMPositionFunc2d::SubSeg(face, from, to, false), {onLeft ? box.min.x : box.max.x, box.max.y});
    }
    if (outline->GetItems(0).IsRectangle(CVRMEpsilon)) {
        if (IsZero(distance))
            return TQTKSolidBuilder::BuildExpandedSolidBetweenLines(drawObj, *GetAttachWallFaceLeftLine(), 0.0,
                                                                    *GetAttachWallFaceRightLine());
        // Up and down by the distance square to a sloping top.
        const double length = GetLine().Length();
        const IPropValues* props = drawObj->GetPropValues();
        const double rise = EdoPropValueFloat(props, "StartPtTopElev") - EdoPropValueFloat(props, "EndPtTopElev");
        // Turns a distance square to the slope into a vertical one: length 4000 and rise 3000 give
        // 1.25, so a distance of 100 becomes 125 up and down.
        const double scale =
            IsZero(rise) || length < 0.0 || IsZero(length) ? 1.0 : std::sqrt(length * length + rise * rise) / length;
        const auto [left, right] = widened();
        // When this gives nothing, the general sweep below takes over.
        if (auto solid = TQTKSolidBuilder::BuildExpandedSolidBetweenLines(drawObj, *left, distance * scale, *right))
            return solid;
    }
    // The middle of the section's top edge follows the extended middle line, and the widened faces
    // then trim the sweep.
    return cutBetweenFaces(sweep(*GetExtendedMidLine(), {(box.min.x + box.max.x) / 2.0, box.max.y}));
}
