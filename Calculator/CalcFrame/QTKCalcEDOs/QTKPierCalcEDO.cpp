/*
 * Splits a pier's outline into the parts against its host wall and the parts left exposed, and
 * raises each into vertical faces between the pier's bottom and top elevations.
 * GetPerimeterLinearCalc marks the edges that the wall's plan covers, and BuildShellCalc picks
 * marked or unmarked pieces for the two shell calculators. These and the volume calculator are
 * built on first request and kept until FreeCalcCache, which saves the volume figure before
 * letting them go. Solids grown by a distance are kept apart, in a slot keyed by source, side and
 * distance.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKPierCalcEDO.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

// A missing draw object reads as 0, so elevations taken through here need no check of their own.
double Prop(const IQTKElementDrawObj* drawObj, std::string_view name)
{
    return drawObj ? EdoPropValueFloat(drawObj->GetPropValues(), name) : 0.0;
}

}  // namespace

TQTKPierCalcEDO::TQTKPierCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKCalculatorEDO(mode, drawObj), wall_(drawObj ? drawObj->GetParentRecord() : nullptr)
{
}

TQTKPierCalcEDO::~TQTKPierCalcEDO()
{
    // Keep hands this object to the slot, so the slot is cleared here, while the members still
    // exist.
    extendSlot_.Remove();
}

bool TQTKPierCalcEDO::IsIntersectWith(IRDXRecord* record)
{
    // The host wall is recognised by being the same record object, with no geometry tested.
    if (record && wall_ && record == wall_.get())
        return true;
    return TQTKCalculatorEDO::IsIntersectWith(record);
}

std::unique_ptr<TVRMLinearCalcContr> TQTKPierCalcEDO::GetPerimeterLinearCalc()
{
    auto container = std::make_unique<TVRMLinearCalcContr>();
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    const IQTKShape* shape = drawObj ? drawObj->GetShape() : nullptr;
    // The container comes back empty, not null; BuildShellCalc loops over it without a check.
    if (!shape || shape->GetOutline().GetCount() == 0)
        return container;
    // Only the first polygon of the outline is used, and below only the first polygon of the
    // wall's plan.
    for (const TVRMCustomLine2d& edge : shape->GetOutline().GetItems(0).GetEdges())
        container->Add(edge);
    // A pier without a host wall touches none: its whole outline is exposed.
    const auto wall = wall_ ? RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(wall_, true)) : nullptr;
    const TVRMMultiPolygon2d* plan = wall ? wall->GetPlanPolygon() : nullptr;
    if (plan && plan->GetCount() > 0) {
        TVRMMultiPolygon2d first;
        first.Add(plan->GetItems(0));
        // Marks with 1 the stretches of the pier's edges that the wall's plan covers. An edge
        // covered in part is split, so one edge can give both contact and exposed pieces.
        container->Append(first, 1, nullptr, true, CVRMEpsilon);
    }
    return container;
}

std::shared_ptr<TQTKShellCalc3d> TQTKPierCalcEDO::BuildShellCalc(bool contact)
{
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    const double bottom = Prop(drawObj, "BottomElev"), top = Prop(drawObj, "TopElev");
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    const std::unique_ptr<TVRMLinearCalcContr> perimeter = GetPerimeterLinearCalc();
    for (int i = 0; i < perimeter->GetCount(); ++i) {
        const TQTKLinearCalc2d* calc = perimeter->GetItems(i);
        // For a 400 by 300 pier with one 400 side fully against the wall, the marked pieces add up
        // to 400 and the unmarked ones to 400 + 300 + 300 = 1000.
        const TVRMSeg2dList pieces = contact ? calc->GetMarkedSegs() : calc->BuildSubLines(CQTKNullMark);
        // Both ends get the same bottom and top, so each face is level: a piece of 1000 from 0 to
        // 3000 has an area of 3000000 mm².
        for (const TVRMCustomLine2d& piece : pieces.Items())
            shell->AddFace(piece, true, bottom, top, bottom, top);
    }
    return std::make_shared<TQTKShellCalc3d>(std::move(shell), RecordRef(GetElementDrawObj()->GetRecord()), 1.0);
}

std::shared_ptr<TQTKShellCalc3d> TQTKPierCalcEDO::GetOrnamentShellCalc()
{
    return KeepOnce(ornamentCalc_, [this] { return BuildShellCalc(false); });
}

std::shared_ptr<TQTKShellCalc3d> TQTKPierCalcEDO::GetContactWallOrnamentShellCalc()
{
    return KeepOnce(contactCalc_, [this] { return BuildShellCalc(true); });
}

std::shared_ptr<TQTKSolidCalc3d> TQTKPierCalcEDO::GetVolumeCalc()
{
    return KeepOnce(volumeCalc_, [this] {
        const TVRMPolyhedron3d* solid = GetOriginalPolyhedron();
        // Works on a clone, so deductions from the calculator leave the original solid as it was.
        // Without a solid the calculator starts empty.
        return std::make_shared<TQTKSolidCalc3d>(solid ? solid->Clone() : std::make_unique<TVRMPolyhedron3d>(),
                                                 RecordRef(GetElementDrawObj()->GetRecord()), 1.0);
    });
}

// The pier's insertion point on the right of the wall's line reads the
// wall's right side; anywhere else its left side.
bool TQTKPierCalcEDO::IsOnExternalSide()
{
    // Decided once for the life of the object; FreeCalcCache does not reset it. If the shape or
    // the wall's line is missing on the first call, the answer stays false from then on.
    std::call_once(externalOnce_, [this] {
        const IQTKElementDrawObj* drawObj = GetElementDrawObj();
        const auto* shape = drawObj ? FastCast<const IQTKPointShape>(drawObj->GetShape()) : nullptr;
        const auto wall = RefCast<IQTKCustomWallCalcEDO>(GetCalcEDO(wall_, false));
        auto* info = wall ? FastCast<IQTKLineEdoInfo>(wall.get()) : nullptr;
        if (!shape || !info)
            return;
        const bool right = TVRMPositionFunc2d::PointSegSide(shape->GetInsertPt(), info->GetLine(), CVRMEpsilon) == 2;
        external_ = right ? wall->IsRightSideExternal() : wall->IsLeftSideExternal();
    });
    return external_;
}

Ref<IQTKPolyhedron3dIntf> TQTKPierCalcEDO::GetExtendedPolyhedron(IRDXRecord* source, bool onLeft, double distance)
{
    // Distance must not be negative: this method grows the pier and does not shrink it.
    QTK_ASSERT(distance >= 0.0);
    if (IsZero(distance))
        return GetOriginalPolyhedronIntf();
    if (Ref<IQTKPolyhedron3dIntf> kept = extendSlot_.Find(source, onLeft, distance))
        return kept;
    // Built with no lock held: Source's lines come from its calculators.
    const TVRMCustomLine2d* line = nullptr;
    // Declared outside the block because line points into this calculator's data; the reference
    // has to live until the offset outline has been built.
    Ref<IQTKLineEntBaseCalcEDO> sourceLine;
    if (source) {
        sourceLine = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(RecordRef(source), true));
        // When Source has no line calculator, line stays null just as it does without a Source,
        // and the outline then grows on all sides.
        if (sourceLine)
            line = onLeft ? sourceLine->GetLeftLine() : sourceLine->GetRightLine();
    }
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    const double bottom = Prop(drawObj, "BottomElev"), top = Prop(drawObj, "TopElev");
    const std::unique_ptr<TVRMMultiPolygon2d> outline =
        GetOffsetOutline(GetElementDrawObj()->GetRecord(), line, onLeft, distance);
    // CreatePrism takes a height, not a top elevation: bottom 300 and top 3300 give 3000. If no
    // outline results, an empty solid is kept, so the same request is not worked out again.
    std::unique_ptr<TVRMPolyhedron3d> solid =
        outline ? TVRMPolyhedron3d::CreatePrism(*outline, bottom, top - bottom) : std::make_unique<TVRMPolyhedron3d>();
    return extendSlot_.Keep(this, std::move(solid), source, onLeft, distance);
}

void TQTKPierCalcEDO::FreeCalcCache()
{
    TQTKCalculatorEDO::FreeCalcCache();
    // Held outside the locked block, so the calculators are released, and the volume worked out,
    // without the lock.
    std::shared_ptr<TQTKShellCalc3d> ornament, contact;
    std::shared_ptr<TQTKSolidCalc3d> volume;
    {
        std::lock_guard guard(DataLock());
        ornament.swap(ornamentCalc_);
        contact.swap(contactCalc_);
        volume.swap(volumeCalc_);
    }
    // The calculator's volume includes the deductions made from it; the original solid serves only
    // when no calculator was built. Until this method has run once, GetVolume returns 0.
    if (volume) {
        volume_.store(volume->GetVolume());
    } else {
        const TVRMPolyhedron3d* solid = GetOriginalPolyhedron();
        volume_.store(solid ? solid->GetVolume() : 0.0);
    }
}

void TQTKPierCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    TQTKCalculatorEDO::FillDeductDetail(qtyRecord);
    // Entries left by the base class are kept; the cases below run only when there are none.
    if (!qtyRecord || !IsDeductDetailEmpty())
        return;
    // 22 is the volume, 23 the exposed faces, 24 the faces against the wall and 25 the original
    // solid. The first three calls are made only to get the calculators built, so their results
    // are dropped.
    switch (qtyRecord->GetID()) {
        case 22:
            GetVolumeCalc();
            break;
        case 23:
            GetOrnamentShellCalc();
            break;
        case 24:
            GetContactWallOrnamentShellCalc();
            break;
        case 25:
            AddOriginalSolidDetail(qtyRecord);
            break;
        default:
            break;
    }
}
