/*
 * Takes neighbouring elements off the finish shell of a floor or ceiling face and reports the area
 * each one removes. Calculate fetches the face's element object and the family's finish calc,
 * bundles them into one call and passes it through Measure to Deduct. The general Deduct stores a
 * threshold, asks Deducts and subtracts DeductedSolid, while the foot step and beam rules replace
 * it and work on the shell directly. The shell is shared state: the original area rule has to
 * install it first, and where two objects overlap, the one deducted first gets the common area.
 */
#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonDeductRule.h"

#include <memory>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKExtendableCalcEDOIntf.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKRoomHorizonCalcEDOIntf.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Common/QTKTrenchCalcEDOIntf.h"
#include "Calculator/Strategies/Common/QTKSizeLimit.h"
#include "Calculator/Strategies/FinishStrategies/QTKCalcOutWallShell.h"
#include "Calculator/Strategies/FinishStrategies/QTKCeilingSpecialAreaCalculator.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
constexpr int CFloorType = 33;
constexpr int CPartitionWallType = 254;
// Covered stretches of a beam shorter than this stay on the ceiling (mm).
constexpr double CMinCoveredPiece = 10.0;

bool IsBeamType(int type)
{
    return type == 15 || type == 17 || type == 18;
}

// Holds a solid the element object keeps while the object lives.
template <class Holder>
std::shared_ptr<const TVRMPolyhedron3d> HoldKept(const Ref<Holder>& holder, const TVRMPolyhedron3d* solid)
{
    // The deleter frees nothing. It captures the holder, so the owning object stays referenced
    // until the last copy of this pointer goes; a bare pointer could dangle once the caller's
    // local reference ends.
    return std::shared_ptr<const TVRMPolyhedron3d>(solid, [holder](const TVRMPolyhedron3d*) {});
}

// The elevation of the face's surface at the column: the parent's face less
// its depth when the face has a parent drawn as a face, else the face's own.
double FaceElevAtColumn(IRDXRecord* face, IRDXRecord* column)
{
    // Measured at the column's insertion point, since a sloped face has a different height at each
    // place.
    const TVRMPoint2d at = RequirePointShape(GetRecordDrawObj(column)).GetInsertPt();
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(face);
    const IQTKElementDrawObj* parent = drawObj ? drawObj->GetParentDrawObj() : nullptr;
    // A parent at 3000 here with a GetElev of 120 gives 2880. A missing parent, a parent that is
    // no face shape and a parent without elevation data all fall through to the face's own
    // elevation.
    if (const auto* parentFace = parent ? FastCast<const IQTKFaceShape>(parent->GetShape()) : nullptr) {
        if (const IQTKFaceElevInfo* elev = parentFace->GetFaceElevInfo())
            return elev->GetElevAt(at) - parentFace->GetElev();
    }
    const IQTKFaceShape& own = RequireFaceShape(drawObj);
    const IQTKFaceElevInfo* elev = own.GetFaceElevInfo();
    // The raise must not return, because elev is dereferenced right after it.
    if (!elev)
        RaiseShapeLacking(drawObj, "face elevation");
    return elev->GetElevAt(at);
}

}  // namespace

double TQTKRoomHorizonObjectRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                            const TableSourceRef& /*business*/, const TableSourceRef& ruleContext)
{
    // The independent column and hanging beam rules switch these checks off, so their records
    // reach the lookups below untested.
    if (AssertsRecords()) {
        QTK_ASSERT(subject != nullptr);
        QTK_ASSERT(object != nullptr);
    }
    // This local reference keeps the element object alive while the call carries plain references
    // to it and to its calc.
    const Ref<IQTKRoomHorizonCalcEDO> edo = GetRoomHorizonEdo(subject.get());
    TQTKHorizonFinishCalc* calc = GetHorizonFamilyCalc(*edo, Family());
    QTK_ASSERT(calc != nullptr);
    return Measure({subject.get(), object.get(), *edo, *calc, ruleContext});
}

double TQTKRoomHorizonDeductRule::Deduct(const TQTKHorizonRuleCall& call) const
{
    // Stored before the test, so the threshold is set even when this object is not deducted. It
    // belongs to the whole family, not to this object, and the AnHui2000 family has no place for
    // one and asserts.
    if (const std::optional<double> threshold = Threshold())
        SetHorizonDeductThreshold(call.edo, Family(), *threshold);
    if (!Deducts(call))
        return 0.0;
    const auto solid = DeductedSolid(call);
    return call.calc.SubtractFromFinishShell(*solid, call.object, Kinds());
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKRoomHorizonDeductRule::DeductedSolid(const TQTKHorizonRuleCall& call) const
{
    return RequireOriginalSolid(call.object);
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKRoomHorizonDeductByFactRule::DeductedSolid(
    const TQTKHorizonRuleCall& call) const
{
    // The block layer under a floor reaches round a beam by half its depth.
    if (IsAttachFamily() && GetRecordElementTypeID(call.subject) == CFloorType &&
        IsBeamType(GetRecordElementTypeID(call.object))) {
        const auto extendable = RefCast<IQTKExtendableCalcEdo>(GetCalcEDO(call.object, true));
        QTK_ASSERT_MSG(extendable != nullptr, "a beam grows its solid");
        // Half the thickness is the growth: a floor with a Thickness of 100 grows the beam by 50.
        const Ref<IQTKPolyhedron3dIntf> grown =
            extendable->GetExtendedPolyhedron(nullptr, true, GetRecordPropFloat(call.subject, "Thickness") / 2.0);
        // The grown solid belongs to the object just returned, so both are handed on together.
        return HoldKept(grown, grown->GetPolyhedron());
    }
    return TQTKRoomHorizonDeductRule::DeductedSolid(call);
}

bool TQTKRoomHorizonDeductPointEntRule::Deducts(const TQTKHorizonRuleCall& call) const
{
    // An empty limit is passed on as it is and left to the helper, unlike in the threshold and
    // column rules, which test for it themselves.
    return IsAboveSizeLimit(RequirePointShape(GetRecordDrawObj(call.object)).GetOutline().Area(), SizeLimit());
}

std::optional<double> TQTKRoomHorizonDeductByThresholdRule::Threshold() const
{
    // No hole can have an area of -1 or less, so without a limit no hole falls under the
    // threshold. A limit of 300000 is stored unchanged.
    return SizeLimit().value_or(-1.0);
}

bool TQTKRoomHorizonDeductByThresholdRule::Deducts(const TQTKHorizonRuleCall& call) const
{
    // The limit is the one Deduct has just stored, which keeps this choice in step with the
    // threshold that the side additions read.
    return !SizeLimit() || IsPlanAreaAboveLimit(call.object, SizeLimit());
}

bool TQTKRoomHorizonDeductOutWallPointEntRule::Deducts(const TQTKHorizonRuleCall& call) const
{
    return IsPointEntAreaOnFaceGreater(call.object, call.subject, OnFaceSize());
}

double TQTKRoomHorizonDeductOutWallPointEntRule::OnFaceSize() const
{
    // A tiny positive size instead of zero keeps rounding noise from counting as an overlap.
    return CLengthTol;  // any part at all
}

bool TQTKRoomHorizonDeductIndependentColumnRule::Deducts(const TQTKHorizonRuleCall& call) const
{
    const double elev = FaceElevAtColumn(call.subject, call.object);
    // A face without a draw object counts as not being at the floor.
    const bool atFloor = call.edo.GetElementDrawObj() && call.edo.GetElementDrawObj()->GetElementTypeID() == CFloorType;
    if (!IsIndependentColumn(call.object, atFloor, elev))
        return false;
    return !SizeLimit() || IsAboveSizeLimit(ShapeOf(GetRecordDrawObj(call.object)).GetPolygon().Area(), SizeLimit());
}

bool TQTKRoomHorizonDeductAloneWallRule::Deducts(const TQTKHorizonRuleCall& call) const
{
    if (IsVirtualWallRecord(call.object))
        return false;
    // Wrapped in a lambda so that the polygon test runs only on the paths that need it.
    const auto endsInFace = [&] {
        return GetLineEndsInPolygon(call.object, ShapeOf(GetRecordDrawObj(call.subject)).GetPolygon()) != 0;
    };
    if (IsAttachFamily())
        return endsInFace();
    // At priority 0 the original area rule already asks for partition walls to be cut out of the
    // plan, so they are left out below and not deducted twice. At other values they are still in
    // the shell and are taken here.
    if (GetIntervalWallAndFinishPriority(call.context) != 0)
        return true;
    return endsInFace() && static_cast<int>(GetRecordPropFloat(call.object, "Type")) != CPartitionWallType;
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKRoomHorizonDeductTrenchRule::DeductedSolid(
    const TQTKHorizonRuleCall& call) const
{
    const auto trench = RefCast<IQTKTrenchCalcEDO>(GetCalcEDO(call.object, true));
    const TVRMPolyhedron3d* whole = trench ? trench->GetWholeSolid() : nullptr;
    // A missing trench object and a missing solid end the same way, since Deduct dereferences the
    // result without a test.
    if (!whole)
        RaiseShapeLacking(GetRecordDrawObj(call.object), "trench solid");
    return HoldKept(trench, whole);
}

double TQTKRoomHorizonDeductFootStepRule::Deduct(const TQTKHorizonRuleCall& call) const
{
    TQTKShellCalc3d* shell = call.calc.GetShell();
    // Without faces the box below would stay empty and give the prism no real height.
    if (!shell || !shell->GetShell()->HasFaces())
        return 0.0;
    TVRMBox3d box;
    for (const TVRMFace3d& face : shell->GetShell()->GetFaces())
        box.Extend(face.GetBox());
    // A level shell at z = 0 gives a prism from -100 with height 100. Without the extra 100, a
    // flat shell would get a prism of no height that cuts nothing.
    const TVRMMultiPolygon2d& outline = RequireFaceShape(GetRecordDrawObj(call.object)).GetOutline();
    // From 100 below the shell's lowest point to its highest.
    const auto prism = TVRMPolyhedron3d::CreatePrism(outline, box.min.z - 100.0, box.max.z - box.min.z + 100.0);
    const auto own = RequireOriginalSolid(call.object);
    return shell->Subtract(*prism, call.object, 3, own.get(), true, true);
}

double TQTKRoomHorizonDeductHangingBeamRule::Deduct(const TQTKHorizonRuleCall& call) const
{
    TQTKShellCalc3d* shell = call.calc.GetShell();
    if (!shell)
        return 0.0;
    const double taken = TQTKHorizonEntAddBeamSide::Beams().SubtractHangingBeams(call.subject, call.object, 10, false,
                                                                                 false, *shell, false, !ByAxis());
    // The shell has already lost the pieces at this point. By axis only the reported number
    // changes, so it can differ from the area the shell lost.
    if (!ByAxis())
        return taken;
    // The bottom as the beam's axis measures it.
    TQTKCeilingUnderSlabBeamBottomAreaByAxis byAxis;
    return byAxis.Calculate(RecordRef(call.subject), RecordRef(call.object), TableSourceRef(), call.context);
}

double TQTKRoomHorizonDeductOnWallBeamRule::Deduct(const TQTKHorizonRuleCall& call) const
{
    TQTKShellCalc3d* shell = call.calc.GetShell();
    if (!shell)
        return 0.0;
    TVRMSeg2dList segs;
    if (!GetBeamSegsInHorizon(call.subject, call.object, segs, true))
        return 0.0;
    const TVRMPoint2d reference = GetBoxTopMidPoint(call.object);
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(call.object);
    const auto* line = drawObj ? FastCast<const IQTKLineShape>(drawObj->GetShape()) : nullptr;
    if (!line)
        RaiseShapeLacking(drawObj, "line shape");
    const int kinds = IsAttachFamily() ? 1 : 3;
    double taken = 0.0;
    for (const TVRMCustomLine2d& segment : segs.Items()) {
        TVRMSeg2dList covering;
        const TVRMSeg2dList pieces =
            GetWallSegsOnBeamLine(call.object, false, segment, IsAttachFamily() ? &covering : nullptr);
        for (const TVRMCustomLine2d& piece : pieces.Items()) {
            // A piece of 9.9 is skipped, one of exactly 10 is swept.
            if (piece.Length() < CMinCoveredPiece)
                continue;
            // The top is read at both ends of the piece, so the swept section follows a sloping
            // beam.
            const auto prism =
                TVRMPolyhedron3d::CreateSweep(line->GetPolygon(), piece, reference, line->GetTopElevAt(piece.StartPt()),
                                              line->GetTopElevAt(piece.EndPt()));
            // A sweep may yield no solid or one without faces, and such pieces add nothing. Each
            // cut works on what the earlier ones left, so overlapping pieces are not summed twice.
            if (prism && prism->HasFaces())
                taken += shell->Subtract(*prism, call.object, kinds, nullptr, true, true);
        }
    }
    return taken;
}
