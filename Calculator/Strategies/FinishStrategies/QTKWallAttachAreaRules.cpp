/*
 * Works out what is taken off and added to the area of a wall-face finish or dado for four area
 * families. A rule resolves its subject to the finish's element object, the family's traits and
 * the family's finish calc, then hands the geometry to shared helpers. Deductions change that calc
 * in place, while additions build faces in a container shared by the layer's two families. The
 * hole rules leave their size limit on the element object and the reveal rule reads it back, so
 * they have to run first. The fill-wall rule likewise trims the face polygon that the reveals are
 * later measured in.
 */
#include "Calculator/Strategies/FinishStrategies/QTKWallAttachAreaRules.h"

#include <memory>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonOpeningMeasures.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Common/QTKExtendableCalcEDOIntf.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKFinishPolyAndShellBuilder.h"
#include "Calculator/Common/QTKWallAttachCalcEDOIntf.h"
#include "Calculator/Common/QTKWallHollowCalcEDOIntf.h"
#include "Calculator/Strategies/Common/QTKFamilyEDO.h"
#include "Calculator/Strategies/Common/QTKSizeLimit.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishElevRelation.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Serves as the tolerance for a thickness comparison and also for the test that a shell's area is
// zero, so changing it moves both.
constexpr double CLengthTol = 0.0010123456789;
constexpr double CParallelTol = 0.002;
constexpr int CPierType = 3;
constexpr int CRibbonWindowType = 8;
constexpr int CRibbonOpeningType = 9;

using TLimitField = double TQTKWallAttachCalcEdoLimits::*;

// What a family works on, on the finish's element object.
struct TFamilyTraits {
    TQTkFinishCalc* (IQTKWallAttachCalcEDO::*calc)();
    const TVRMMultiPolygon2d* (IQTKWallAttachCalcEDO::*facePolygon)();
    void (IQTKWallAttachCalcEDO::*setFacePolygon)(std::unique_ptr<TVRMMultiPolygon2d>);
    // The opening limits by type, door (4) to ribbon opening (9).
    TLimitField limits[6];
    // Shared with the layer's other family.
    bool block;
    // The finish's host for the by-fact and partition-wall rules is the
    // element its "EDOPID" names (else its draw object's parent), and that
    // host deducts nothing by fact (else only the others than slabs and piers).
    bool hostByEdopid;
    // Independent of the flag above: material block finds its host through the draw object's
    // parent, yet that host still deducts nothing by fact.
    bool hostNeverByFact;
    // A ribbon window or opening goes by its own solid in the hole-frame rule
    // when it opens to the finish's side (else by its cutting solid when on
    // the finish's wall, as every other opening).
    bool ribbonBySolid;
};

// The tables are function statics, built on first use and living to the end of the program, so
// TFinish can hold a plain reference to one. Their initializers are positional: the limits must
// stay in type order 4 to 9, and the four flags in the order block, hostByEdopid, hostNeverByFact,
// ribbonBySolid. Swapping two flags would still compile.
const TFamilyTraits& Traits(TQTKWallAttachFamily family)
{
    using E = IQTKWallAttachCalcEDO;
    using L = TQTKWallAttachCalcEdoLimits;
    static const TFamilyTraits plastering{&E::GetPlasteringFinishCalc,
                                          &E::GetPlasteringFacePolygon,
                                          &E::SetPlasteringFacePolygon,
                                          {&L::PlasteringDoor, &L::PlasteringWindow, &L::PlasteringDoorWin,
                                           &L::PlasteringOpening, &L::PlasteringRibbonWin, &L::PlasteringRibbonOpening},
                                          false,
                                          false,
                                          false,
                                          true};
    // The one family that finds its host by "EDOPID".
    static const TFamilyTraits block{&E::GetBlockFinishCalc,
                                     &E::GetBlockFacePolygon,
                                     &E::SetBlockFacePolygon,
                                     {&L::BlockDoor, &L::BlockWindow, &L::BlockDoorWin, &L::BlockOpening,
                                      &L::BlockRibbonWin, &L::BlockRibbonOpening},
                                     true,
                                     true,
                                     true,
                                     true};
    // Differs from plastering in its calc, polygon and limits and in one flag: ribbon openings get
    // no separate path in the hole-frame rule.
    static const TFamilyTraits materialPlastering{
        &E::GetMaterialPlasteringFinishCalc,
        &E::GetMaterialPlasteringFacePolygon,
        &E::SetMaterialPlasteringFacePolygon,
        {&L::MaterialPlasteringDoor, &L::MaterialPlasteringWindow, &L::MaterialPlasteringDoorWin,
         &L::MaterialPlasteringOpening, &L::MaterialPlasteringRibbonWin, &L::MaterialPlasteringRibbonOpening},
        false,
        false,
        false,
        false};
    // Shares the tiled layer's resources through the block flag, but differs from block in two
    // flags: the host comes from the draw object and ribbons get no separate path.
    static const TFamilyTraits materialBlock{
        &E::GetMaterialBlockFinishCalc,
        &E::GetMaterialBlockFacePolygon,
        &E::SetMaterialBlockFacePolygon,
        {&L::MaterialBlockDoor, &L::MaterialBlockWindow, &L::MaterialBlockDoorWin, &L::MaterialBlockOpening,
         &L::MaterialBlockRibbonWin, &L::MaterialBlockRibbonOpening},
        true,
        false,
        true,
        false};
    // MaterialBlock leaves the switch for the return below, so there is a result on each path. A
    // new enumerator without its own case would silently get the material block traits.
    switch (family) {
        case TQTKWallAttachFamily::Plastering:
            return plastering;
        case TQTKWallAttachFamily::Block:
            return block;
        case TQTKWallAttachFamily::MaterialPlastering:
            return materialPlastering;
        case TQTKWallAttachFamily::MaterialBlock:
            break;
    }
    return materialBlock;
}

// The layer's resources every family of it shares.
TQTKFinishCalcContr& LayerContainer(IQTKWallAttachCalcEDO& edo, bool block)
{
    TQTKFinishCalcContr* container = block ? edo.GetBlockFinishCalcContr() : edo.GetPlasteringFinishCalcContr();
    // The container is returned by reference, so a missing one has to stop here rather than be
    // dereferenced by an addition rule.
    QTK_ASSERT_MSG(container, "a finish's out-of-wall face lists");
    return *container;
}
bool DeductsDado(IQTKWallAttachCalcEDO& edo, bool block)
{
    return block ? edo.IsBlockDeductDado() : edo.IsPlasteringDeductDado();
}
bool DeductsSkirt(IQTKWallAttachCalcEDO& edo, bool block)
{
    return block ? edo.IsBlockDeductSkirt() : edo.IsPlasteringDeductSkirt();
}
bool DeductsSlabByFace(IQTKWallAttachCalcEDO& edo, bool block)
{
    return block ? edo.IsBlockDeductSlabByFace() : edo.IsPlasteringDeductSlabByFace();
}
double TopLimitAt(IQTKWallAttachCalcEDO& edo, bool block, const TVRMPoint2d& point)
{
    return block ? edo.GetBlockTopElevLimitAt(point) : edo.GetPlasteringTopElevLimitAt(point);
}
Ref<IQTKSectionPoly> LayerOriginalPolygon(IQTKWallAttachCalcEDO& edo, bool block, IRDXRecord* host)
{
    return block ? edo.GetBlockOriginalPolygon(host) : edo.GetPlasteringOriginalPolygon(host);
}

// Each new face shell of the layer loses what its original shell loses: the
// builder of the finish's kind, side and layer runs its shell step on it.
TQTKFinishShellStep LayerShellStep(bool block)
{
    // Captures just the layer flag, by value, so the step stays valid after the rule that made it
    // returns. The finish, tables and calc arrive anew with each call, and a null finish leaves
    // the shell as it is.
    return [block](IRDXRecord* finish, const TableSourceRef& database, const TableSourceRef& context,
                   TQTKShellCalc3d& calc, bool subtractPartitionWalls, bool subtractFlag) {
        if (!finish)
            return;
        // Type 37 is a dado; the other subject these rules serve, a wall-face finish, is 36.
        const bool dado = GetRecordElementTypeID(finish) == 37;
        const auto builder =
            NewWallAttachOriginalQty(RecordRef(finish), database, context, dado, block, IsInnerWallRecord(finish));
        builder->ApplyShellStep(calc, subtractPartitionWalls, subtractFlag, 0);
    };
}

// The finish's element object and the family's finish calc on it (nil until
// the original rule ran).
struct TFinish {
    // The calc is a raw pointer got from this object, so the two travel together and the object
    // stays held while a rule works on the calc.
    Ref<IQTKWallAttachCalcEDO> edo;
    const TFamilyTraits& traits;
    TQTkFinishCalc* calc;
};

// Resolves what a rule needs from its subject. A null subject fails the assertion, but a null calc
// is a normal result, so a rule must test it before dereferencing it.
TFinish FinishOf(IRDXRecord* subject, TQTKWallAttachFamily family)
{
    QTK_ASSERT(subject != nullptr);
    Ref<IQTKWallAttachCalcEDO> edo = GetFamilyEDO<IQTKWallAttachCalcEDO>(subject, "wall-face finish or dado");
    const TFamilyTraits& traits = Traits(family);
    TQTkFinishCalc* calc = ((*edo).*traits.calc)();
    return {std::move(edo), traits, calc};
}

// The element's own solid, held for the call; an element without one fails
// the item naming it.
std::shared_ptr<const TVRMPolyhedron3d> ObjectSolid(IRDXRecord* element)
{
    QTK_ASSERT(element != nullptr);
    auto solid = HoldOriginalSolid(element);
    if (!solid)
        RaiseShapeLacking(GetRecordDrawObj(element), "solid");
    return solid;
}

// The calc keeps the cut, so a region shared by two solids counts for the one subtracted first. If
// two solids of 100 overlap by 30 on the finish, they give 100 and then 70, not 200 together.
double SubtractSolid(TQTkFinishCalc& calc, const TVRMPolyhedron3d& solid, IRDXRecord* object, int kinds,
                     bool formulaText = true)
{
    return calc.SubtractFromFinishShells(solid, object, kinds, formulaText);
}

double SubtractObject(TQTkFinishCalc& calc, IRDXRecord* object, int kinds)
{
    // The local pointer holds the solid until the subtraction is over; passing on a bare reference
    // would not.
    const auto solid = ObjectSolid(object);
    return SubtractSolid(calc, *solid, object, kinds);
}

// The finish's host: its draw object's parent, or (ByEdopid) the element its
// "EDOPID" names.
IRDXRecord* FinishHost(IRDXRecord* finish, bool byEdopid)
{
    if (byEdopid)
        return GetOwnerRecord(finish);
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(finish);
    // A finish without a draw object has no host by this path. IsSameRecord then answers false, so
    // no object is mistaken for the host.
    return drawObj ? drawObj->GetParentRecord() : nullptr;
}

// Compares IDs, because one element may be reached through different record objects. A null on
// either side is no match, even when both are null.
bool IsSameRecord(const IRDXRecord* a, const IRDXRecord* b)
{
    return a && b && a->GetID() == b->GetID();
}

bool IsRibbon(int type)
{
    return type == CRibbonWindowType || type == CRibbonOpeningType;
}

Ref<IQTKWallHollowCalcEDO> OpeningEdo(IRDXRecord* opening)
{
    return GetFamilyEDO<IQTKWallHollowCalcEDO>(opening, "opening");
}

// The solid the opening cuts its wall with (reaching through the finishes on
// both faces); an opening without one fails the item naming it.
const TVRMPolyhedron3d& CutSolidOf(const Ref<IQTKWallHollowCalcEDO>& opening, IRDXRecord* record)
{
    // The solid is handed out by the opening's element object, so the caller must keep its Ref
    // alive for as long as it uses the returned reference.
    const TVRMPolyhedron3d* cut = opening->GetCutSolid();
    if (!cut)
        RaiseShapeLacking(GetRecordDrawObj(record), "cutting solid");
    return *cut;
}

// An opening taken off a layer. The tiled layer lies inside the finish, off
// the wall face where the opening's own solid ends: it loses the solid the
// opening cuts its wall with. The plastered layer, on the face, the
// opening's own solid.
double SubtractOpening(TQTkFinishCalc& calc, IRDXRecord* opening, bool block, bool formulaText = true)
{
    if (!block) {
        const auto solid = ObjectSolid(opening);
        return SubtractSolid(calc, *solid, opening, 3, formulaText);
    }
    const Ref<IQTKWallHollowCalcEDO> edo = OpeningEdo(opening);
    return SubtractSolid(calc, CutSolidOf(edo, opening), opening, 3, formulaText);
}

TLimitField LimitFieldOf(TQTKWallAttachFamily family, int type)
{
    // The range test guards the six-entry table: type 4 reads entry 0, type 5 entry 1 and type 9
    // entry 5. Outside that range the result is a null member pointer, which callers must check
    // before applying it.
    return type >= 4 && type <= 9 ? Traits(family).limits[type - 4] : nullptr;
}

}  // namespace

void RecordWallAttachOpeningLimit(IRDXRecord* finish, IRDXRecord* opening, TQTKWallAttachFamily family, double limit)
{
    const TLimitField field = LimitFieldOf(family, GetRecordElementTypeID(opening));
    if (!field)
        return;
    TQTKWallAttachCalcEdoLimits* limits =
        GetFamilyEDO<IQTKWallAttachCalcEDO>(finish, "wall-face finish or dado")->GetCalcLimits();
    QTK_ASSERT_MSG(limits, "a finish's opening limits");
    // There is one slot per opening type for the whole finish, not one per opening, so a later
    // opening of the same type overwrites it. Two hole rules of one family with different limits
    // for the same type would leave just the last one's value.
    limits->*field = limit;
}

double GetWallAttachOpeningLimit(IRDXRecord* finish, IRDXRecord* opening, TQTKWallAttachFamily family)
{
    const TLimitField field = LimitFieldOf(family, GetRecordElementTypeID(opening));
    if (!field)
        return -1.0;
    TQTKWallAttachCalcEdoLimits* limits =
        GetFamilyEDO<IQTKWallAttachCalcEDO>(finish, "wall-face finish or dado")->GetCalcLimits();
    QTK_ASSERT_MSG(limits, "a finish's opening limits");
    return limits->*field;
}

bool IsBalconyClosedAs(IRDXRecord* balcony, int closed)
{
    const IQTKElementDrawObj* drawObj = balcony ? GetRecordDrawObj(balcony) : nullptr;
    // An absent property reads as -1, so it matches neither 0 nor a positive code. Passing -1 as
    // the wanted value would accept balconies that lack the property.
    return drawObj && EdoPropValueInteger(drawObj->GetPropValues(), "BalconyIsClosed", -1) == closed;
}

// The order of the tests decides the result. The host is ruled out first for the families that
// never deduct it; slabs and piers come next, and only then is the host ruled out for the others.
// So a pier that is the host of a plastering finish is still deducted, while a host wall is not.
double TQTKWallAttachDeductByFactRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                                 const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(object != nullptr);
    const TFinish finish = FinishOf(subject.get(), Family());
    if (!finish.calc)
        return 0.0;
    const bool block = finish.traits.block;
    const bool isHost = IsSameRecord(FinishHost(subject.get(), finish.traits.hostByEdopid), object.get());
    if (isHost && finish.traits.hostNeverByFact)
        return 0.0;
    const int type = GetRecordElementTypeID(object.get());
    // With the setting off, a slab drops through to the general case at the end and is subtracted
    // with kinds 1 instead of 3, without the elevation test.
    if ((type == 19 || type == 20) && DeductsSlabByFace(*finish.edo, block)) {
        // Only a slab the finish runs past, not one it runs up into.
        if (IsFaceEntAndLineEntNotInt(object.get(), subject.get(), true, false, false))
            return 0.0;
        return SubtractObject(*finish.calc, object.get(), 3);
    }
    if (type == CPierType)
        return SubtractByFactFromFinish(subject.get(), object.get(), *finish.calc, block, business, ruleContext);
    if (isHost)
        return 0.0;
    return SubtractObject(*finish.calc, object.get(), 1);
}

double TQTKWallAttachDeductBeamRule::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                               const TableSourceRef& /*business*/, const TableSourceRef& ruleContext)
{
    const TFinish finish = FinishOf(subject.get(), Family());
    if (!finish.calc)
        return 0.0;
    // The beams are found through the rule context, not the object, so one call handles the
    // related beams together. WantParallel is the hook a derived rule overrides to take the beams
    // that cross the finish instead.
    return SubtractBeamsFromFinish(subject.get(), ruleContext, *finish.calc, true, WantParallel(), finish.traits.block);
}

double TQTKWallAttachDeductColumnRule::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                                 const TableSourceRef& /*business*/, const TableSourceRef& ruleContext)
{
    const TFinish finish = FinishOf(subject.get(), Family());
    if (!finish.calc)
        return 0.0;
    // As with beams, the columns come from the rule context and the object plays no part.
    return SubtractColumnsFromFinish(subject.get(), ruleContext, *finish.calc, finish.traits.block);
}

double TQTKWallAttachDeductLintelRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                                 const TableSourceRef& /*business*/, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(object != nullptr);
    const TFinish finish = FinishOf(subject.get(), Family());
    if (!finish.calc)
        return 0.0;
    // A lintel that is not parallel crosses the finish, so its own solid already meets the layer
    // and needs no growing.
    if (!IsLineEntsParallel(object.get(), subject.get()))
        return SubtractObject(*finish.calc, object.get(), 1);
    // Along the finish the lintel is grown through it toward the finish face.
    const auto lintel = GetFamilyEDO<IQTKExtendableCalcEdo>(object.get(), "lintel");
    // The growth needs the host, the side of it the finish lies on, and the layer's half
    // thickness. The tiled and plastered layers pass different thicknesses, so the same lintel can
    // be grown by different amounts for the two.
    const Ref<IQTKPolyhedron3dIntf> grown =
        lintel->GetExtendedPolyhedron(finish.edo->GetHostRecord().get(), finish.edo->IsOnHostLeftSide(),
                                      GetHalfThicknessWithLayer(subject.get(), finish.traits.block));
    if (!grown)
        RaiseShapeLacking(GetRecordDrawObj(object.get()), "solid");
    // A lintel along the finish follows the calculation method chosen for parallel beams: 3 when
    // that method is on, otherwise 1, as for a crossing lintel.
    const int kinds = IsParallelBeamFinishCalcMethod(subject.get(), ruleContext) ? 3 : 1;
    return SubtractSolid(*finish.calc, *grown->GetPolyhedron(), object.get(), kinds);
}

double TQTKWallAttachDeductHoleRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                               const TableSourceRef& /*business*/,
                                               const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(object != nullptr);
    const TFinish finish = FinishOf(subject.get(), Family());
    const std::optional<double> limit = SizeLimit();
    // Recorded before any of the returns below, so the reveal rule finds the limit even when this
    // opening is too small or lies on another wall. No limit is stored as -1.0, and an area, being
    // zero or more, lies above that. A rule that records only with a calc leaves the slot
    // untouched until the original rule has run.
    if (finish.calc || !RecordsLimitOnlyWithCalc())
        RecordWallAttachOpeningLimit(subject.get(), object.get(), Family(), limit.value_or(-1.0));
    if (!finish.calc)
        return 0.0;
    // With a limit of 300000, an opening of 500 by 500 (250000 mm²) is left in the finish, while
    // one of 1000 by 1500 (1500000 mm²) goes on to be deducted. Without a limit the size is not
    // tested.
    if (limit && !IsAboveSizeLimit(GetOpeningOutlineArea(object.get()), limit))
        return 0.0;
    if (!IsOnSameHostWall(subject.get(), object.get()))
        return 0.0;
    const double share = Share();
    // The exact comparison holds, since the default is the literal 1.0 and a percentage of 100
    // divided by 100.0 gives exactly 1.0.
    if (share == 1.0)
        return SubtractOpening(*finish.calc, object.get(), finish.traits.block);
    // A part of the opening: the detail this subtraction writes shows that part.
    const int details = GetDeductDetailCount();
    // The shells lose the whole opening; just the returned area is scaled. If the solid takes off
    // 2000000 mm² and the share is 0.6, the rule returns 1200000.
    const double area = SubtractOpening(*finish.calc, object.get(), finish.traits.block, false) * share;
    // The scaling works on the last detail written. If this subtraction added none, the last one
    // belongs to an earlier deduction and must not be touched, hence the count taken beforehand.
    if (GetDeductDetailCount() > details)
        ScaleLastDeductExpr(object.get(), share);
    return area;
}

double TQTKWallAttachDeductHoleFrameRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                                    const TableSourceRef& /*business*/,
                                                    const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(object != nullptr);
    const TFinish finish = FinishOf(subject.get(), Family());
    // This rule has no size limit, and it says so even before the calc exists. It also overwrites
    // any limit an earlier hole rule of the family left for this type.
    RecordWallAttachOpeningLimit(subject.get(), object.get(), Family(), -1.0);
    if (!finish.calc)
        return 0.0;
    // The side test replaces the host-wall test for ribbons. In the material families a ribbon
    // skips this branch and has to lie on the finish's own wall like any other opening.
    if (finish.traits.ribbonBySolid && IsRibbon(GetRecordElementTypeID(object.get()))) {
        if (!IsOpeningOnFaceSide(subject.get(), object.get()))
            return 0.0;
        // The layer still picks the solid inside this call: the opening's own solid for
        // plastering, its cutting solid for block.
        return SubtractOpening(*finish.calc, object.get(), finish.traits.block);
    }
    if (!IsOnSameHostWall(subject.get(), object.get()))
        return 0.0;
    // The temporary Ref lives until the end of this full expression, so the cutting solid stays
    // valid during the subtraction. Storing the returned reference for a later statement would
    // lose that.
    return SubtractSolid(*finish.calc, CutSolidOf(OpeningEdo(object.get()), object.get()), object.get(), 3);
}

// Returns reveal length times reveal depth, for example 5200 by 100 gives 520000 mm². It reads the
// finish calc as a condition but takes nothing off it, and gets its length from the working face
// polygon, so what earlier rules cut from that polygon shortens the reveals.
double TQTKWallAttachAddHoleSideRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                                const TableSourceRef& /*business*/,
                                                const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(object != nullptr);
    const TFinish finish = FinishOf(subject.get(), Family());
    IQTKWallAttachCalcEDO& edo = *finish.edo;
    // A finish on a fill wall lying in another element has no reveals of its own.
    if (edo.GetHostFillWallOverlayKind() == 2 &&
        (!finish.calc || !finish.calc->mainShell || IsZero(finish.calc->mainShell->GetArea(), CLengthTol)))
        return 0.0;
    // Reads what the family's hole rule stored, so that rule must have run on an opening of this
    // type. Otherwise the slot still holds infinity, no area exceeds it and the reveal is dropped.
    const double limit = GetWallAttachOpeningLimit(subject.get(), object.get(), Family());
    if (!finish.calc)
        return 0.0;
    IRDXRecord* finishRecord = subject.get();
    IRDXRecord* opening = object.get();
    const bool block = finish.traits.block;
    const TVRMMultiPolygon2d* facePolygon = (edo.*finish.traits.facePolygon)();
    double depth = 0.0;
    double length = 0.0;
    if (!IsAlcoveRule() && IsRibbon(GetRecordElementTypeID(opening))) {
        if (!IsAboveSizeLimit(GetOpeningOutlineArea(opening), limit) || !IsOpeningOnFaceSide(finishRecord, opening))
            return 0.0;
        // Despite the helpers' names, this result is used as the length and the next one as the
        // depth. The dado flag comes before the skirt flag here, while CalcHoleSideLength below
        // takes them the other way round; both are bool, so a swap would compile unnoticed.
        length = GetFinishHoleSideArea(opening, finishRecord, facePolygon, DeductsDado(edo, block),
                                       DeductsSkirt(edo, block), block, false, false);
        depth = GetHoleSideArea(opening, finishRecord, block);
    } else {
        const Ref<IQTKSectionPoly> section = OpeningEdo(opening)->GetSectionPolyOnWall(nullptr);
        // The size test uses the outline on the wall here, not the outline area used for ribbons.
        // An opening without such an outline counts as 0, which lies below any positive limit.
        const double area = section && section->GetPolygon() ? section->GetPolygon()->Area() : 0.0;
        if (!IsAboveSizeLimit(area, limit) || !IsOnSameHostWall(finishRecord, opening))
            return 0.0;
        depth = IsAlcoveRule() ? GetRecordPropFloat(opening, "Depth") : GetHoleSideDepth(finishRecord, opening, block);
        // The top limit can vary along the finish, so it is taken at the opening's own place,
        // projected onto the face line.
        const double top = TopLimitAt(edo, block, ProjectPointToFaceLine(finishRecord, opening));
        // The face polygon may be missing. This helper takes a reference, so an empty polygon
        // stands in, whereas the ribbon helper above accepts the pointer itself.
        length = CalcHoleSideLength(opening, finishRecord, facePolygon ? *facePolygon : TVRMMultiPolygon2d(), top,
                                    block, DeductsSkirt(edo, block), DeductsDado(edo, block));
    }
    if (IsExprMode(finishRecord) && !GIsDetailMode)
        AddShellExprItem(finishRecord, opening, true, depth, length);
    return length * depth;
}

double TQTKWallAttachAddPierRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                            const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(object != nullptr);
    const TFinish finish = FinishOf(subject.get(), Family());
    // The calc is just a gate here: the pier's faces go to the layer's container and nothing is
    // subtracted from the calc.
    if (!finish.calc)
        return 0.0;
    const bool block = finish.traits.block;
    return CalcPierOutWallFinishArea(subject.get(), object.get(), LayerContainer(*finish.edo, block), block,
                                     LayerShellStep(block), business, ruleContext);
}

double TQTKWallAttachAddColumnRule::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                              const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    const TFinish finish = FinishOf(subject.get(), Family());
    // By default a missing calc does not stop this rule, unlike the pier rule, because the faces
    // are built from the layer's container and shell step. A derived rule can demand the calc
    // through the hook.
    if (NeedsFinishCalc() && !finish.calc)
        return 0.0;
    const bool block = finish.traits.block;
    return CalcColumnWallFaceFinishArea(subject.get(), business, ruleContext, LayerShellStep(block), block,
                                        LayerContainer(*finish.edo, block), 0, true);
}

double TQTKWallAttachColumnFacesRule::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                                const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    const TFinish finish = FinishOf(subject.get(), Family());
    if (!IsHostWallOrParapet(subject.get())) {
        // A finish round a column: its own area there.
        const bool onColumn = OnFinishLine() && finish.calc && finish.calc->mainShell;
        // The current shell area is what remains after the deductions already made, so rules that
        // run later do not show in it. The variant for faces standing out of the wall gives 0 for
        // such a finish.
        return onColumn ? finish.calc->mainShell->GetArea() : 0.0;
    }
    const bool block = finish.traits.block;
    TQTKFinishCalcContr& container = LayerContainer(*finish.edo, block);
    // Called for what it leaves in the container; its returned area is ignored. The reading below
    // has to come after it, and the mode, 1 for faces in the finish line or 2 for those standing
    // out, must agree with the getter chosen at the end.
    CalcColumnWallFaceFinishArea(subject.get(), business, ruleContext, LayerShellStep(block), block, container,
                                 OnFinishLine() ? 1 : 2, false);
    const TQTKOutWallFaceCalc* columns = container.GetColumnFaceCalc();
    // No column faces were built for this layer, so there is nothing to add.
    if (!columns)
        return 0.0;
    const TQTKElementTypeSet32 types = MakeElementTypeSet32({25, 26});
    return OnFinishLine() ? columns->GetFlaggedAreaByTypes(types, subject.get())
                          : columns->GetAreaByTypes(types, subject.get());
}

double TQTKWallAttachAddLintelRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                              const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(object != nullptr);
    const TFinish finish = FinishOf(subject.get(), Family());
    // The hook defaults to true here, the reverse of the column rule, so lintel faces wait for the
    // original rule unless a derived rule says otherwise.
    if (NeedsFinishCalc() && !finish.calc)
        return 0.0;
    const bool block = finish.traits.block;
    return CalcLintelOutWallFinishArea(subject.get(), object.get(), business, ruleContext, LayerShellStep(block),
                                       LayerContainer(*finish.edo, block), block);
}

double TQTKWallAttachAddBeamRule::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                            const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    const TFinish finish = FinishOf(subject.get(), Family());
    // Tests the plastering calc whatever the rule's own family is, so a block rule with this hook
    // on also waits for plastering.
    if (NeedsPlasteringCalc() && !finish.edo->GetPlasteringFinishCalc())
        return 0.0;
    const bool block = finish.traits.block;
    // The group set is a bit mask of relation codes: 26 is 2 + 8 + 16, so codes 1, 3 and 4. The
    // sets 26, 416 and 3584 share no bit and add up to 4026, the set that takes beams above, below
    // and in the wall.
    return CalcBeamOutWallFinishArea(subject.get(), business, ruleContext, LayerContainer(*finish.edo, block),
                                     LayerShellStep(block), groups_, options_, block, true);
}

double TQTKWallAttachAddCopingRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                              const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(object != nullptr);
    const TFinish finish = FinishOf(subject.get(), Family());
    // Coping faces are added just for a finish whose host is a wall or parapet; on another host
    // the rule gives 0 even with a calc.
    if (!finish.calc || !IsHostWallOrParapet(subject.get()))
        return 0.0;
    const bool block = finish.traits.block;
    return CalcCopingOutWallFinishArea(subject.get(), object.get(), business, ruleContext,
                                       LayerContainer(*finish.edo, block), LayerShellStep(block), block);
}

double TQTKWallAttachAddPartitionEndRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                                    const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(object != nullptr);
    // Tested before the finish is resolved, since it needs the object alone. With a limit of 120,
    // a wall 120 thick passes and one 150 thick gives 0; the tolerance keeps rounding noise at 120
    // from rejecting a wall.
    if (const std::optional<double> limit = MaxThickness())
        if (GreaterThan(GetRecordPropFloat(object.get(), "Thickness"), *limit, CLengthTol))
            return 0.0;
    const TFinish finish = FinishOf(subject.get(), Family());
    IRDXRecord* host = FinishHost(subject.get(), finish.traits.hostByEdopid);
    // A missing host does not stop the rule; it is treated as not being a partition wall. The
    // finish calc is not tested, so this addition works before the original rule has run.
    if ((host && IsPartitionWallRecord(host)) || !IsPartitionWallRecord(object.get()))
        return 0.0;
    return CalcPartitionWallEndArea(subject.get(), object.get(), finish.traits.block,
                                    LayerShellStep(finish.traits.block), business, ruleContext);
}

double TQTKWallAttachDeductBalconyRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                                  const TableSourceRef& /*business*/,
                                                  const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(object != nullptr);
    const TFinish finish = FinishOf(subject.get(), Family());
    // The calc is tested first because it is dereferenced below, and the hook comes last, so a
    // derived rule judges just balconies that lie outside the composite.
    if (!finish.calc || !IsOutsideComposite(subject.get(), object.get()) || !AcceptsBalcony(object.get()))
        return 0.0;
    return SubtractBalconyFromFinish(*finish.calc, subject.get(), object.get());
}

double TQTKWallAttachDeductCopingRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                                 const TableSourceRef& /*business*/, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(object != nullptr);
    const TFinish finish = FinishOf(subject.get(), Family());
    if (!finish.calc)
        return 0.0;
    // Works on the finish calc alone. The coping faces that the add rule keeps in the layer's
    // container are not affected.
    return SubtractCopingFromFinish(subject.get(), object.get(), ruleContext, *finish.calc, false, true,
                                    finish.traits.block);
}

double TQTKWallAttachDeductFillWallFaceRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                                       const TableSourceRef& /*business*/,
                                                       const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(object != nullptr);
    const TFinish finish = FinishOf(subject.get(), Family());
    // The object must itself be a wall-face finish or dado, since its calculation line and face
    // polygon are read through the same interface as the subject's.
    const auto other = GetFamilyEDO<IQTKWallAttachCalcEDO>(object.get(), "wall-face finish or dado");
    IQTKWallAttachCalcEDO& edo = *finish.edo;
    if (!TVRMPositionFunc2d::IsParallel(edo.GetCalcLine(), other->GetCalcLine(), CParallelTol) || !finish.calc)
        return 0.0;
    const RecordRef host = edo.GetHostRecord();
    // Goes on only for a host of element type 0; a finish without a host, or on another type of
    // element, deducts nothing.
    if (!host || GetRecordElementTypeID(host.get()) != 0)
        return 0.0;
    const bool block = finish.traits.block;
    // The other finish's face is asked for on this finish's host, so the two polygons can be
    // compared on the same wall. The Ref stays in a local because the raw polygon pointer passed
    // below is obtained from it.
    const Ref<IQTKSectionPoly> otherFace = LayerOriginalPolygon(*other, block, host.get());
    std::unique_ptr<TVRMMultiPolygon2d> remainder;
    const double area =
        SubtractFillWallsFromFinish(subject.get(), object.get(), *finish.calc, (edo.*finish.traits.facePolygon)(),
                                    otherFace ? otherFace->GetPolygon() : nullptr, remainder);
    // The new polygon is stored after the subtraction, which was still reading the old one through
    // a raw pointer. A null remainder means there is no replacement, and the polygon stays as it
    // was.
    if (remainder)
        (edo.*finish.traits.setFacePolygon)(std::move(remainder));
    return area;
}
