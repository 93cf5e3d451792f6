

#include "Calculator/Strategies/FDStrategies/QTKTrenchUnitCalculator.h"
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonComposite.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprTrench.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKStripFDCalcEDOIntf.h"
#include "Calculator/Common/QTKTrenchCalcEDOIntf.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXIntf.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/Interface.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

constexpr int CWallType = 0;
constexpr int CStripFDUnitType = 81;
constexpr int CTrenchUnitType = 84;
constexpr int CBottomBoard = 0, CSideWall = 1, CCoverBoard = 2;
constexpr double CTol = 0.0010123456789;
// Rows of "InternalQtyCalcRule" that bill the trench's free ends on their own.
constexpr int CFormboardFreeHeadQty = 3250;
constexpr int CPlasteringFreeHeadQty = 3255;
// Superposition kind sets: keep the faces shared with the object / give them up.
constexpr int CKeepShared = 1;
constexpr int CGiveUpShared = 3;

IRDXRecord* RecordOf(IQTKCalculatorEDO& edo)
{
    const IQTKElementDrawObj* drawObj = edo.GetElementDrawObj();
    return drawObj ? drawObj->GetRecord() : nullptr;
}

int ElementTypeOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    return drawObj ? drawObj->GetElementTypeID() : -1;
}

// "Type" of a unit: 0 bottom board, 1 side wall, anything else a cover board.
int UnitKind(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    return drawObj ? EdoPropValueInteger(drawObj->GetPropValues(), "Type") : -1;
}

// The subject's unit object; an element of another kind fails the item.
Ref<IQTKTrenchUnitCalcEDO> UnitOf(IRDXRecord* record)
{
    Ref<IQTKTrenchUnitCalcEDO> unit = RefCast<IQTKTrenchUnitCalcEDO>(GetCalcEDO(record, true));
    if (!unit)
        throw EIntfCastError("element " + std::to_string(record->GetID()) + " is no trench unit");
    return unit;
}

// The object's unit object, or nil for an element of another kind.
Ref<IQTKTrenchUnitCalcEDO> FindUnit(IRDXRecord* record)
{
    if (ElementTypeOf(record) != CTrenchUnitType)
        return nullptr;
    return RefCast<IQTKTrenchUnitCalcEDO>(GetCalcEDO(record, true));
}

Ref<IQTKTrenchCalcEDO> TrenchOf(IRDXRecord* trench)
{
    return trench ? RefCast<IQTKTrenchCalcEDO>(GetCalcEDO(trench, true)) : nullptr;
}

Ref<IQTKTrenchCalcEDO> TrenchOf(IQTKTrenchUnitCalcEDO& unit)
{
    return TrenchOf(unit.GetTrenchRecord().get());
}

// Whether the project's rule table bills the trench's free ends as a quantity
// of their own: the first row of the quantity exists and names a rule.
bool BillsFreeHeads(const TableSourceRef& ruleContext, int qtyId)
{
    const TableSourceRef context = ResolveRuleContext(ruleContext);
    const IRDXTable* rules = context ? FindTableNear(context->GetDatabase(), "InternalQtyCalcRule") : nullptr;
    for (int i = 0; rules && i < rules->GetRowCount(); ++i) {
        const IRDXRecord* row = rules->GetRow(i);
        if (FieldValueInteger(row, "InternalQtyID", -1) == qtyId)
            return !row->IsNull("CalcRuleID");
    }
    return false;
}

// ---------------------------------------------------------------------------
// Volume

std::shared_ptr<TQTKSolidCalc3d> VolumeCalcOf(IQTKTrenchUnitCalcEDO& unit)
{
    if (std::shared_ptr<TQTKSolidCalc3d> calc = unit.GetVolumeCalc())
        return calc;
    BuildTrenchUnitVolumeCalc(unit);
    return unit.GetVolumeCalc();
}

double TakeOff(TQTKSolidCalc3d& calc, const TVRMPolyhedron3d* solid, IRDXRecord* record)
{
    if (!solid || !solid->HasFaces())
        return 0.0;
    return calc.Subtract(*solid, record, nullptr, true, true);
}

double TakeOffOriginal(TQTKSolidCalc3d& calc, IRDXRecord* object)
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object);
    return TakeOff(calc, solid.get(), object);
}

// The end wall closing the channel at one end of the trench: the hollow's end
// face turned towards the hollow and thickened into it by Thickness; empty
// where the hollow has no face at that end.
std::unique_ptr<TVRMPolyhedron3d> FreeHeadPiece(IQTKTrenchCalcEDO& trench, bool atStart, double thickness)
{
    const TVRMPolyhedron3d* hollow = trench.GetHoleSolid();
    const TVRMCustomLine2d* left = trench.GetLeftLine();
    const TVRMCustomLine2d* right = trench.GetRightLine();
    if (!hollow || !hollow->HasFaces() || !left || !right || thickness <= CTol)
        return std::make_unique<TVRMPolyhedron3d>();
    TVRMPolyhedron3d copy(*hollow);
    const int face = copy.MergeFace(*left, *right, atStart);
    if (face < 0)
        return std::make_unique<TVRMPolyhedron3d>();
    TVRMFace3d inward = copy.GetFace(face);
    inward.Negate();
    std::unique_ptr<TVRMPolyhedron3d> piece = TVRMPolyhedron3d::CreateFromFace(inward, thickness);
    return piece ? std::move(piece) : std::make_unique<TVRMPolyhedron3d>();
}

// ---------------------------------------------------------------------------
// Shells

// The unit's formwork faces: its end faces at the trench's ends, then every
// face but its end faces and its level faces (a cover board: but its top).
std::unique_ptr<TVRMPolyhedronShell3d> FormboardFaces(IQTKTrenchUnitCalcEDO& unit, const TVRMPolyhedron3d* solid)
{
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    if (!solid || !solid->HasFaces())
        return shell;
    const int kind = UnitKind(RecordOf(unit));
    for (const int face : unit.GetFreeHeadFaceIndexes())
        if (face >= 0 && face < solid->GetFaceCount())
            shell->AddFace(solid->GetFace(face));
    const int start = unit.GetStartFaceIndex(), end = unit.GetEndFaceIndex();
    for (int i = 0; i < solid->GetFaceCount(); ++i) {
        if (i == start || i == end)
            continue;
        const double z = solid->GetFace(i).GetNormal().z;
        const bool up = std::abs(z - 1.0) <= CTol, down = std::abs(z + 1.0) <= CTol;
        if (up || (down && kind != CCoverBoard))
            continue;
        shell->AddFace(solid->GetFace(i));
    }
    return shell;
}

struct TShellTakeOuts {
    double freeHeads = 0.0;  // the end walls, when billed on their own
    double units = 0.0;      // the trench's other units
};

// What a new shell of the unit loses at once: the end walls at the trench's
// free ends (booked under the trench, the unit keeping the faces it shares
// with them) when the table bills them on their own, then the other units of
// the trench (each under its own record, the unit giving up shared faces).
// MarkOriginal: in detail mode those deductions are shown as part of the
// original quantity.
TShellTakeOuts TakeOutOfNewShell(TQTKShellCalc3d& calc, IQTKTrenchUnitCalcEDO& unit, IRDXRecord* unitRecord,
                                 bool freeHeads, bool markOriginal)
{
    TShellTakeOuts out;
    const RecordRef trenchRecord = unit.GetTrenchRecord();
    const Ref<IQTKTrenchCalcEDO> trench = TrenchOf(trenchRecord.get());
    if (!trench)
        return out;
    const auto takeOff = [&](const TVRMPolyhedron3d* solid, IRDXRecord* record, int kinds) {
        if (!solid || !solid->HasFaces())
            return 0.0;
        const int from = GetDeductDetailCount();
        const double removed = calc.Subtract(*solid, record, kinds);
        if (markOriginal)
            MarkDeductDetailsOriginalSince(from);
        return removed;
    };
    if (freeHeads) {
        out.freeHeads += takeOff(trench->GetStartFreeHeadSolid(), trenchRecord.get(), CKeepShared);
        out.freeHeads += takeOff(trench->GetEndFreeHeadSolid(), trenchRecord.get(), CKeepShared);
    }
    for (const RecordRef& record : GetCompositeUnitRecords(trenchRecord.get())) {
        if (record.get() == unitRecord)
            continue;
        if (const Ref<IQTKTrenchUnitCalcEDO> other = FindUnit(record.get()))
            out.units += takeOff(other->GetDeductedSolid(), record.get(), CGiveUpShared);
    }
    return out;
}

std::shared_ptr<TQTKShellCalc3d> BuildTrenchUnitFormboardShell(IQTKTrenchUnitCalcEDO& unit, IRDXRecord* record,
                                                               const TableSourceRef& ruleContext)
{
    const int kind = UnitKind(record);
    if (kind != CBottomBoard && kind != CSideWall && kind != CCoverBoard) {
        // A unit of another kind takes no formwork: an empty shell, nothing to take out of it.
        auto calc =
            std::make_shared<TQTKShellCalc3d>(std::make_unique<TVRMPolyhedronShell3d>(), RecordRef(record), 1.0);
        unit.SetFormboardShell(calc);
        return calc;
    }
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(&unit);
    auto calc = std::make_shared<TQTKShellCalc3d>(FormboardFaces(unit, solid.get()), RecordRef(record),
                                                  solid ? solid->Clone() : nullptr, 1.0);
    unit.SetFormboardShell(calc);
    TakeOutOfNewShell(*calc, unit, record, BillsFreeHeads(ruleContext, CFormboardFreeHeadQty), true);
    return calc;
}

std::shared_ptr<TQTKShellCalc3d> BuildTrenchUnitPlasteringShell(IQTKTrenchUnitCalcEDO& unit, IRDXRecord* record,
                                                                const TableSourceRef& ruleContext,
                                                                TShellTakeOuts* takeOuts = nullptr)
{
    std::unique_ptr<TVRMPolyhedronShell3d> faces = unit.BuildPlasteringShell();
    auto calc = std::make_shared<TQTKShellCalc3d>(faces ? std::move(faces) : std::make_unique<TVRMPolyhedronShell3d>(),
                                                  RecordRef(record), 1.0);
    unit.SetPlasteringShell(calc);
    const TShellTakeOuts out =
        TakeOutOfNewShell(*calc, unit, record, BillsFreeHeads(ruleContext, CPlasteringFreeHeadQty), false);
    if (takeOuts)
        *takeOuts = out;
    return calc;
}

std::shared_ptr<TQTKShellCalc3d> FormboardOf(IQTKTrenchUnitCalcEDO& unit, IRDXRecord* record,
                                             const TableSourceRef& ruleContext)
{
    if (std::shared_ptr<TQTKShellCalc3d> calc = unit.GetFormboardShell())
        return calc;
    return BuildTrenchUnitFormboardShell(unit, record, ruleContext);
}

std::shared_ptr<TQTKShellCalc3d> PlasteringOf(IQTKTrenchUnitCalcEDO& unit, IRDXRecord* record,
                                              const TableSourceRef& ruleContext)
{
    if (std::shared_ptr<TQTKShellCalc3d> calc = unit.GetPlasteringShell())
        return calc;
    return BuildTrenchUnitPlasteringShell(unit, record, ruleContext);
}

double TakeOff(TQTKShellCalc3d& calc, const TVRMPolyhedron3d* solid, IRDXRecord* record, int kinds)
{
    if (!solid || !solid->HasFaces())
        return 0.0;
    return calc.Subtract(*solid, record, kinds);
}

// The other trench's hollow: all of it where this trench gives way to the
// other, else what lies outside this trench's own hollow (booked under the
// other trench).
double TakeOffHollow(TQTKShellCalc3d& calc, IQTKTrenchCalcEDO& own, IQTKTrenchCalcEDO& other, IRDXRecord* otherRecord)
{
    const TVRMPolyhedron3d* hollow = other.GetHoleSolid();
    if (!hollow || !hollow->HasFaces())
        return 0.0;
    if (own.IsIntersectTrench(otherRecord))
        return TakeOff(calc, hollow, otherRecord, CGiveUpShared);
    std::unique_ptr<TVRMPolyhedron3d> outside = hollow->Clone();
    if (const TVRMPolyhedron3d* ownHollow = own.GetHoleSolid(); ownHollow && ownHollow->HasFaces())
        TVRMNewPolyBooleanOperator::BooleanOperate(*outside, *ownHollow, CVRMBoolSubtract);
    return TakeOff(calc, outside.get(), otherRecord, CGiveUpShared);
}

// The unit of another trench: the subject's trench and the object's, or
// false when the object is no unit, either lacks its trench, or both units
// belong to one trench.
struct TTrenchPair {
    Ref<IQTKTrenchUnitCalcEDO> unit, other;
    Ref<IQTKTrenchCalcEDO> own, otherTrench;
    RecordRef otherTrenchRecord;
};

bool GetTrenchPair(IRDXRecord* subject, IRDXRecord* object, TTrenchPair& pair)
{
    pair.unit = UnitOf(subject);
    pair.other = FindUnit(object);
    if (!pair.other)
        return false;
    const RecordRef ownRecord = pair.unit->GetTrenchRecord();
    pair.otherTrenchRecord = pair.other->GetTrenchRecord();
    if (!ownRecord || !pair.otherTrenchRecord || ownRecord.get() == pair.otherTrenchRecord.get())
        return false;
    pair.own = TrenchOf(ownRecord.get());
    pair.otherTrench = TrenchOf(pair.otherTrenchRecord.get());
    return pair.own && pair.otherTrench;
}

// Junctions at which the other trench gives way to this one: this one's side
// walls keep their faces against the other's side walls.
bool OtherGivesWay(IQTKTrenchCalcEDO& own, IQTKTrenchCalcEDO& other)
{
    auto* a = FastCast<IQTKLineEdoInfo>(&own);
    auto* b = FastCast<IQTKLineEdoInfo>(&other);
    if (!a || !b)
        return false;
    switch (IntersectLineEdoShapes(a, b)) {
        case 4:
        case 7:
        case 10:
        case 13:
        case 14:
            return true;
        default:
            return false;
    }
}

// A free-head rule's unit: nil (the rule adds nothing) for a unit that
// carries no free head.
Ref<IQTKTrenchUnitCalcEDO> FreeHeadCarrier(IRDXRecord* subject, int& kind)
{
    Ref<IQTKTrenchUnitCalcEDO> unit = UnitOf(subject);
    kind = unit->GetFreeHeadKind();
    return kind == -1 ? nullptr : unit;
}

// The unit's formwork or plastering shell, built when the original rule has not.
using TShellOf = std::shared_ptr<TQTKShellCalc3d> (*)(IQTKTrenchUnitCalcEDO&, IRDXRecord*, const TableSourceRef&);

// What the object covers of the unit's shell, the unit giving up the faces
// they share; nothing for an object the rule does not deduct. With
// WallsByWallRoutine a concrete wall is taken off by the wall routine.
double DeductShellByFact(const RecordRef& subject, const RecordRef& object, const TableSourceRef& ruleContext,
                         TShellOf shellOf, const std::function<bool(IQTKTrenchUnitCalcEDO&, IRDXRecord*)>& deducts,
                         bool wallsByWallRoutine)
{
    if (!subject || !object)
        return 0.0;
    const Ref<IQTKTrenchUnitCalcEDO> unit = UnitOf(subject.get());
    if (!deducts(*unit, object.get()))
        return 0.0;
    TQTKShellCalc3d& calc = *shellOf(*unit, subject.get(), ruleContext);
    if (wallsByWallRoutine) {
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(object.get());
        if (drawObj && drawObj->GetElementTypeID() == CWallType && IsConcreteElement(drawObj))
            return SubtractWallFromShell(calc, object.get(), true, true);
    }
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    return TakeOff(calc, solid.get(), object.get(), CGiveUpShared);
}

// What a unit of another trench and that trench's hollow take of the unit's
// shell: only of what the unit's original rule built (none, nothing to take).
// With ByUnitKind (formwork) side walls keep their faces against the side
// walls of a trench that gives way to theirs, and of crossing trenches' cover
// boards only the one with the greater id gives up the faces they share.
double DeductShellByOtherTrench(const RecordRef& subject, const RecordRef& object,
                                std::shared_ptr<TQTKShellCalc3d> (IQTKTrenchUnitCalcEDO::*built)(), bool byUnitKind)
{
    if (!subject || !object)
        return 0.0;
    TTrenchPair pair;
    if (!GetTrenchPair(subject.get(), object.get(), pair))
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> shell = ((*pair.unit).*built)();
    if (!shell)
        return 0.0;
    TQTKShellCalc3d& calc = *shell;
    IRDXRecord* otherTrench = pair.otherTrenchRecord.get();
    const TVRMPolyhedron3d* otherSolid = pair.other->GetDeductedSolid();
    double removed = 0.0;
    switch (byUnitKind ? UnitKind(subject.get()) : -1) {
        case CSideWall:
            if (!(UnitKind(object.get()) == CSideWall && OtherGivesWay(*pair.own, *pair.otherTrench)))
                removed += TakeOff(calc, otherSolid, object.get(), CKeepShared);
            break;
        case CCoverBoard:
            // Cover boards of crossing trenches: the one with the lower id
            // keeps the faces they share.
            if (UnitKind(object.get()) != CCoverBoard || !pair.own->IsIntersectTrench(otherTrench))
                return 0.0;
            return TakeOff(calc, otherSolid, otherTrench,
                           subject->GetID() < object->GetID() ? CKeepShared : CGiveUpShared);
        default:
            removed += TakeOff(calc, otherSolid, object.get(), CKeepShared);
            break;
    }
    return removed + TakeOffHollow(calc, *pair.own, *pair.otherTrench, otherTrench);
}

}  // namespace

// ---------------------------------------------------------------------------
// Filters the deduction families share

bool IsTrenchConnectedToStripFDUnit(IQTKTrenchUnitCalcEDO& unit, IRDXRecord* object)
{
    if (ElementTypeOf(object) != CStripFDUnitType)
        return false;
    const Ref<IQTKStripFDUnitCalcEDO> stripUnit = RefCast<IQTKStripFDUnitCalcEDO>(GetCalcEDO(object, true));
    const RecordRef strip = stripUnit ? stripUnit->GetStripFDRecord() : nullptr;
    const Ref<IQTKTrenchCalcEDO> trench = TrenchOf(unit);
    return strip && trench && trench->IsConnectedStripFD(strip.get());
}

bool IsTrenchConnectedToWall(IQTKTrenchUnitCalcEDO& unit, IRDXRecord* wall)
{
    const Ref<IQTKTrenchCalcEDO> trench = TrenchOf(unit);
    return trench && trench->IsConnectedWall(wall);
}

bool IsTrenchUnitParallelTo(IQTKTrenchUnitCalcEDO& unit, IRDXRecord* object)
{
    return IsLineEntsParallel(RecordOf(unit), object);
}

// ---------------------------------------------------------------------------
// Section and length

double TQTKTrenchUnitSectionArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                            const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const IQTKLineShape* shape = GetMeasuredLineShape(subject.get());
    if (!shape)
        throw EIntfCastError("element " + std::to_string(subject->GetID()) + " has no section to measure");
    const double area = shape->GetPolygon().Area();
    if (area > 0.0)
        BuildTrenchUnitSectionAreaExpr(subject.get(), area);
    return area;
}

double TQTKTrenchUnitOriginalLen::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                            const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const TVRMCustomLine2d* line = UnitOf(subject.get())->GetUnitLine();
    return line ? line->Length() : 0.0;
}

// ---------------------------------------------------------------------------
// Volume

double TQTKTrenchUnitDeductVolByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                const TableSourceRef&, const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const Ref<IQTKTrenchUnitCalcEDO> unit = UnitOf(subject.get());
    if (!Deducts(*unit, object.get()))
        return 0.0;
    return TakeOffOriginal(*VolumeCalcOf(*unit), object.get());
}

double TQTKTrenchUnitDeductTrenchVolByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                      const TableSourceRef&, const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    TTrenchPair pair;
    if (!GetTrenchPair(subject.get(), object.get(), pair))
        return 0.0;
    IRDXRecord* otherTrench = pair.otherTrenchRecord.get();
    switch (UnitKind(subject.get())) {
        case CBottomBoard: {
            // 1: the other trench's hollow runs on over the board; 2 or more:
            // the other trench takes the board's end, unit and hollow.
            const int code = pair.unit->IsFreeHeadOf(otherTrench);
            if (code == 0)
                return 0.0;
            TQTKSolidCalc3d& calc = *VolumeCalcOf(*pair.unit);
            double removed = TakeOff(calc, pair.otherTrench->GetHoleSolid(), otherTrench);
            if (code >= 2)
                removed += TakeOffOriginal(calc, object.get());
            return removed;
        }
        case CSideWall: {
            TQTKSolidCalc3d& calc = *VolumeCalcOf(*pair.unit);
            double removed = 0.0;
            if (pair.own->IsIntersectTrench(otherTrench))
                removed += TakeOffOriginal(calc, object.get());
            return removed + TakeOff(calc, pair.otherTrench->GetHoleSolid(), otherTrench);
        }
        default:
            if (UnitKind(object.get()) != CCoverBoard || !pair.own->IsIntersectTrench(otherTrench))
                return 0.0;
            return TakeOffOriginal(*VolumeCalcOf(*pair.unit), object.get());
    }
}

double TQTKTrenchSideWallDeductTrenchVolAddFreeHead::Calculate(const RecordRef& subject, const RecordRef&,
                                                               const TableSourceRef&, const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const Ref<IQTKTrenchUnitCalcEDO> unit = UnitOf(subject.get());
    const Ref<IQTKTrenchCalcEDO> trench = TrenchOf(*unit);
    if (!trench)
        return 0.0;
    trench->SetFreeHeadAdded(true);
    const int kind = unit->GetFreeHeadKind();
    const double thickness = GetRecordPropFloat(subject.get(), "SectionWidth");
    double added = 0.0;
    const auto add = [&](bool atStart) {
        const std::unique_ptr<TVRMPolyhedron3d> piece = FreeHeadPiece(*trench, atStart, thickness);
        if (!piece->HasFaces())
            return;
        added += piece->GetVolume();
        VolumeCalcOf(*unit)->Unite(*piece, subject.get(), nullptr, true, true);
    };
    if ((kind == 0 || kind == 2) && trench->IsStartFreeHead())
        add(true);
    if ((kind == 1 || kind == 2) && trench->IsEndFreeHead())
        add(false);
    return added;
}

// ---------------------------------------------------------------------------
// Formwork

double TQTKTrenchUnitOriginalFormboardArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                      const TableSourceRef& ruleContext)
{
    if (!subject)
        return 0.0;
    const Ref<IQTKTrenchUnitCalcEDO> unit = UnitOf(subject.get());
    const double area = FormboardOf(*unit, subject.get(), ruleContext)->GetArea();
    if (area > 0.0)
        BuildTrenchUnitFormboardAreaExpr(subject.get(), area);
    return area;
}

double TQTKTrenchUnitDeductFormboardAreaByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                          const TableSourceRef&, const TableSourceRef& ruleContext)
{
    return DeductShellByFact(
        subject, object, ruleContext, FormboardOf,
        [this](IQTKTrenchUnitCalcEDO& unit, IRDXRecord* other) { return Deducts(unit, other); }, true);
}

double TQTKTrenchSideWallDeductFormboardAreaAddFreeHead::Calculate(const RecordRef& subject, const RecordRef&,
                                                                   const TableSourceRef&,
                                                                   const TableSourceRef& ruleContext)
{
    if (!subject)
        return 0.0;
    int kind = -1;
    const Ref<IQTKTrenchUnitCalcEDO> unit = FreeHeadCarrier(subject.get(), kind);
    if (!unit)
        return 0.0;
    TQTKShellCalc3d& calc = *FormboardOf(*unit, subject.get(), ruleContext);
    const std::unique_ptr<TVRMPolyhedronShell3d> heads = unit->GetFreeHeadFormboardShell(kind);
    if (!heads || !heads->HasFaces())
        return 0.0;
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(unit.get());
    const double added = calc.AddShell(*heads, subject.get(), solid.get());
    calc.CalcArea();
    if (added > 0.0)
        BuildTrenchUnitHeadFormboardAreaExpr(subject.get(), added);
    return added;
}

double TQTKTrenchUnitDeductTrenchFormboardAreaByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                const TableSourceRef&, const TableSourceRef&)
{
    return DeductShellByOtherTrench(subject, object, &IQTKTrenchUnitCalcEDO::GetFormboardShell, true);
}

// ---------------------------------------------------------------------------
// Plastering

double TQTKTrenchOriginalPlasteringArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                   const TableSourceRef& ruleContext)
{
    if (!subject)
        return 0.0;
    const Ref<IQTKTrenchUnitCalcEDO> unit = UnitOf(subject.get());
    TShellTakeOuts takeOuts;
    std::shared_ptr<TQTKShellCalc3d> calc = unit->GetPlasteringShell();
    if (!calc)
        calc = BuildTrenchUnitPlasteringShell(*unit, subject.get(), ruleContext, &takeOuts);
    const double area = calc->GetArea();
    if (area > 0.0)
        BuildTrenchPlasteringAreaExpr(subject.get(), area, takeOuts.freeHeads, takeOuts.units);
    return area;
}

double TQTKTrenchDeductPlasteringAreaByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                       const TableSourceRef&, const TableSourceRef& ruleContext)
{
    return DeductShellByFact(
        subject, object, ruleContext, PlasteringOf,
        [this](IQTKTrenchUnitCalcEDO& unit, IRDXRecord* other) { return Deducts(unit, other); }, false);
}

double TQTKTrenchDeductPlasteringAreaAddFreeHead::Calculate(const RecordRef& subject, const RecordRef&,
                                                            const TableSourceRef&, const TableSourceRef& ruleContext)
{
    if (!subject)
        return 0.0;
    int kind = -1;
    const Ref<IQTKTrenchUnitCalcEDO> unit = FreeHeadCarrier(subject.get(), kind);
    if (!unit)
        return 0.0;
    TQTKShellCalc3d& calc = *PlasteringOf(*unit, subject.get(), ruleContext);
    const std::unique_ptr<TVRMPolyhedronShell3d> heads = unit->GetFreeHeadPlasteringShell(kind);
    if (!heads || !heads->HasFaces())
        return 0.0;
    const double area = heads->GetArea();
    if (area > 0.0)
        BuildTrenchFreeHeadPlasteringAreaExpr(subject.get(), heads.get());
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(unit.get());
    calc.AddShell(*heads, subject.get(), solid.get());
    calc.CalcArea();
    return area;
}

double TQTKTrenchDeductTrenchPlasteringAreaByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                             const TableSourceRef&, const TableSourceRef&)
{
    return DeductShellByOtherTrench(subject, object, &IQTKTrenchUnitCalcEDO::GetPlasteringShell, false);
}

void RegisterTrenchUnitRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKTrenchUnitSectionArea);
    QTK_REGISTER(registry, TQTKTrenchUnitOriginalLen);
    QTK_REGISTER(registry, TQTKTrenchUnitDeductVolByFact);
    QTK_REGISTER(registry, TQTKTrenchUnitDeductStripFDVolByFact);
    QTK_REGISTER(registry, TQTKTrenchUnitDeductParallelVolByFact);
    QTK_REGISTER(registry, TQTKTrenchUnitDeductWallVolByFact);
    QTK_REGISTER(registry, TQTKTrenchUnitDeductUnparallelWallVolByFact);
    QTK_REGISTER(registry, TQTKTrenchUnitDeductTrenchVolByFact);
    QTK_REGISTER(registry, TQTKTrenchSideWallDeductTrenchVolAddFreeHead);
    QTK_REGISTER(registry, TQTKTrenchUnitOriginalFormboardArea);
    QTK_REGISTER(registry, TQTKTrenchUnitDeductFormboardAreaByFact);
    QTK_REGISTER(registry, TQTKTrenchUnitDeductStripFDFormboardAreaByFact);
    QTK_REGISTER(registry, TQTKTrenchUnitDeductWallFormboardAreaByFact);
    QTK_REGISTER(registry, TQTKTrenchUnitDeductUnparallelWallFormboardAreaByFact);
    QTK_REGISTER(registry, TQTKTrenchSideWallDeductFormboardAreaAddFreeHead);
    QTK_REGISTER(registry, TQTKTrenchUnitDeductTrenchFormboardAreaByFact);
    QTK_REGISTER(registry, TQTKTrenchUnitDeductFormboardAreaByParallel);
    QTK_REGISTER(registry, TQTKTrenchOriginalPlasteringArea);
    QTK_REGISTER(registry, TQTKTrenchDeductPlasteringAreaByFact);
    QTK_REGISTER(registry, TQTKTrenchDeductStripFDPlasteringAreaByFact);
    QTK_REGISTER(registry, TQTKTrenchDeductWallPlasteringAreaByFact);
    QTK_REGISTER(registry, TQTKTrenchDeductUnparallelWallPlasteringAreaByFact);
    QTK_REGISTER(registry, TQTKTrenchDeductPlasteringAreaAddFreeHead);
    QTK_REGISTER(registry, TQTKTrenchDeductTrenchPlasteringAreaByFact);
    QTK_REGISTER(registry, TQTKTrenchDeductPlasteringAreaByParallel);
}
