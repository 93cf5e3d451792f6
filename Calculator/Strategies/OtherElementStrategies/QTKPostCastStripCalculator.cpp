#include "Calculator/Strategies/OtherElementStrategies/QTKPostCastStripCalculator.h"

#include <cmath>
#include <memory>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/SlabStrategies/QTKSlabCalcCommon.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
constexpr int CPostCastStripType = 63;
constexpr int CCrossingJunction = 8;
constexpr int CHostTypes[CPostCastStripHostKindCount] = {19, 21, 15, 17, 0, 48, 81, 18, 47, 86};

// A kind's volume item once its hosts are in it: a later rule of the kind
// finds it filled and does not add them again over what was deducted.
class TQTKPostCastStripVolumeItem final : public TQTKSolidCalc3d {
public:
    using TQTKSolidCalc3d::TQTKSolidCalc3d;
};

Ref<IQTKPostCastStripCalcEDO> StripOf(IRDXRecord* record)
{
    QTK_ASSERT(record != nullptr);
    return GetFamilyEDO<IQTKPostCastStripCalcEDO>(record, "post-cast strip");
}

// The kind's volume item, with the strip's part of every concrete host of
// the kind in it.
std::shared_ptr<TQTKSolidCalc3d> FilledVolumeItem(IQTKPostCastStripCalcEDO& strip, int kind)
{
    if (strip.GetVolumeCount() <= kind)
        strip.SetVolumeCount(kind + 1);
    std::shared_ptr<TQTKSolidCalc3d> item = strip.GetVolumeItem(kind);
    if (std::dynamic_pointer_cast<TQTKPostCastStripVolumeItem>(item))
        return item;
    IRDXRecord* own = strip.GetElementDrawObj()->GetRecord();
    auto filled = std::make_shared<TQTKPostCastStripVolumeItem>(std::make_unique<TVRMPolyhedron3d>(), RecordRef(own));
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(&strip);
    TRecordList hosts;
    strip.GetRelatedByType(PostCastStripHostElementType(kind), &hosts);
    for (const RecordRef& host : hosts) {
        if (!solid || !IsCastConcreteElement(GetRecordDrawObj(host.get())))
            continue;
        const std::shared_ptr<const TVRMPolyhedron3d> hostSolid = HoldOriginalSolid(host.get());
        if (!hostSolid)
            continue;
        std::unique_ptr<TVRMPolyhedron3d> piece = solid->Clone();
        TVRMNewPolyBooleanOperator::BooleanOperate(*piece, *hostSolid, CVRMBoolIntersect);
        SubtractPrecedingStrips(own, host.get(), *piece);
        if (piece->HasFaces())
            filled->Unite(*piece, host.get(), hostSolid.get(), true, true);
    }
    strip.SetVolumeItem(kind, filled);
    return filled;
}

// How much the strip's line rises along the slab under it, as a slope length.
double SlopeLength(IRDXRecord* strip, const TVRMCustomLine2d* line)
{
    if (!line)
        return 0.0;
    const double length = line->Length();
    const double rise = GetStripLineRise(strip, *line);
    return std::sqrt(length * length + rise * rise);
}

// The plan length of the crossing strip's outline on each calculator, by its "EDOID".
double CrossingLength(const RecordRef& subject, const RecordRef& object,
                      std::initializer_list<std::shared_ptr<TQTKLinearCalc2d>> calcs)
{
    if (!subject || !object)
        return 0.0;
    const Ref<IQTKLineEdoInfo> a = RefCast<IQTKLineEdoInfo>(GetCalcEDO(subject, true));
    const Ref<IQTKLineEdoInfo> b = RefCast<IQTKLineEdoInfo>(GetCalcEDO(object, true));
    if (!a || !b || IntersectLineEdoShapes(a.get(), b.get()) != CCrossingJunction)
        return 0.0;
    const IRDXTable* table = object->GetTable();
    const int id = table && table->FindField("EDOID") ? object->GetAsInteger("EDOID") : object->GetID();
    const IQTKShape* shape = GetMeasuredShape(object.get());
    double length = 0.0;
    for (const std::shared_ptr<TQTKLinearCalc2d>& calc : calcs) {
        if (!calc || !shape)
            continue;
        calc->Append(shape->GetOutline(), id, object.get(), true, CLengthTol);
        length += calc->GetLengthFor(id);
    }
    return length;
}

}  // namespace

int PostCastStripHostElementType(int kind)
{
    QTK_ASSERT(kind >= 0 && kind < CPostCastStripHostKindCount);
    return CHostTypes[kind];
}

bool OtherStripTakesPrecedence(IQTKCalculatorEDO& host, IRDXRecord* strip, IRDXRecord* other)
{
    const IQTKElementDrawObj* hostObj = host.GetElementDrawObj();
    const IQTKElementDrawObj* subjectObj = GetRecordDrawObj(strip);
    const IQTKElementDrawObj* otherObj = GetRecordDrawObj(other);
    if (!hostObj || !subjectObj || !otherObj)
        return false;
    const int floor = hostObj->GetFloorID();
    const bool subjectHere = subjectObj->GetFloorID() == floor, otherHere = otherObj->GetFloorID() == floor;
    if (subjectHere != otherHere)
        return !subjectHere;
    // Same standing: the lower one (by bottom, or by floor when neither is on the host's floor).
    double mine = 0.0, theirs = 0.0;
    if (subjectHere) {
        mine = subjectObj->GetBox().min.z, theirs = otherObj->GetBox().min.z;
    } else {
        const IRDXRecord* myFloor = GetRecordFloor(strip);
        const IRDXRecord* theirFloor = GetRecordFloor(other);
        mine = myFloor ? myFloor->GetAsFloat("StructuralElevation") : 0.0;
        theirs = theirFloor ? theirFloor->GetAsFloat("StructuralElevation") : 0.0;
    }
    if (!SameValue(mine, theirs, CLengthTol))
        return mine > theirs;
    return subjectObj->GetIndexKey() > otherObj->GetIndexKey();
}

void SubtractPrecedingStrips(IRDXRecord* strip, IRDXRecord* host, TVRMPolyhedron3d& piece)
{
    const Ref<IQTKCalculatorEDO> hostEdo = GetCalcEDO(host, true);
    if (!hostEdo)
        return;
    TRecordList strips;
    hostEdo->GetRelatedByType(CPostCastStripType, &strips);
    if (strips.size() < 2)
        return;
    const IQTKElementDrawObj* own = GetRecordDrawObj(strip);
    for (const RecordRef& other : strips) {
        if (GetRecordDrawObj(other.get()) == own || !OtherStripTakesPrecedence(*hostEdo, strip, other.get()))
            continue;
        if (const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(other.get()))
            TVRMNewPolyBooleanOperator::BooleanOperate(piece, *solid, CVRMBoolSubtract);
    }
}

double GetStripLineRise(IRDXRecord* strip, const TVRMCustomLine2d& line)
{
    TRecordList slabs;
    StripOf(strip)->GetRelatedByType(19, &slabs);
    if (slabs.empty())
        return 0.0;
    const IQTKElementDrawObj* slab = GetRecordDrawObj(slabs.front().get());
    const auto* shape = slab ? dynamic_cast<const IQTKFaceShape*>(slab->GetShape()) : nullptr;
    const IQTKFaceElevInfo* elev = shape ? shape->GetFaceElevInfo() : nullptr;
    return elev ? std::abs(elev->GetElevAt(line.StartPt()) - elev->GetElevAt(line.EndPt())) : 0.0;
}

double TQTKPostCastStripAddVol::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                          const TableSourceRef&)
{
    const std::optional<int> kind = GetHostKind();
    if (!kind)
        return 0.0;
    return FilledVolumeItem(*StripOf(subject.get()), *kind)->GetVolume();
}

double TQTKPostCastStripDeduct::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                          const TableSourceRef&)
{
    const std::optional<int> kind = GetHostKind();
    if (!kind || !subject || !object)
        return 0.0;
    const Ref<IQTKPostCastStripCalcEDO> strip = StripOf(subject.get());
    // Deducted from the kind's volume as the add rule makes it, whichever runs first.
    const std::shared_ptr<TQTKSolidCalc3d> item = FilledVolumeItem(*strip, *kind);
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(strip.get());
    const std::shared_ptr<const TVRMPolyhedron3d> objectSolid = HoldOriginalSolid(object.get());
    if (!solid || !objectSolid)
        return 0.0;
    std::unique_ptr<TVRMPolyhedron3d> piece = solid->Clone();
    TVRMNewPolyBooleanOperator::BooleanOperate(*piece, *objectSolid, CVRMBoolIntersect);
    return piece->HasFaces() ? item->Subtract(*piece, object.get(), nullptr, true, true) : 0.0;
}

double TQTKPostCastStripMiddleLineOriginalLength::Calculate(const RecordRef& subject, const RecordRef&,
                                                            const TableSourceRef&, const TableSourceRef&)
{
    return SlopeLength(subject.get(), StripOf(subject.get())->GetMidLine());
}

double TQTKPostCastStripLeftRightLineOriginalLength::Calculate(const RecordRef& subject, const RecordRef&,
                                                               const TableSourceRef&, const TableSourceRef&)
{
    const Ref<IQTKPostCastStripCalcEDO> strip = StripOf(subject.get());
    return SlopeLength(subject.get(), strip->GetLeftLine()) + SlopeLength(subject.get(), strip->GetRightLine());
}

double TQTKPostCastStripMiddleLineDeductPostCastStrip::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                 const TableSourceRef&, const TableSourceRef&)
{
    return CrossingLength(subject, object, {StripOf(subject.get())->GetMidLineCalc()});
}

double TQTKPostCastStripLeftRightLineDeductPostCastStrip::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                    const TableSourceRef&, const TableSourceRef&)
{
    const Ref<IQTKPostCastStripCalcEDO> strip = StripOf(subject.get());
    return CrossingLength(subject, object, {strip->GetLeftLineCalc(), strip->GetRightLineCalc()});
}

void RegisterPostCastStripRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKPostCastStripAddVol);
    QTK_REGISTER(registry, TQTKSlabPostCastStripAdd);
    QTK_REGISTER(registry, TQTKSpiralSlabPostCastStripAdd);
    QTK_REGISTER(registry, TQTKBeamPostCastStripAdd);
    QTK_REGISTER(registry, TQTKLinkBeamPostCastStripAdd);
    QTK_REGISTER(registry, TQTKWallPostCastStripAdd);
    QTK_REGISTER(registry, TQTKRaftFDPostCastStripAdd);
    QTK_REGISTER(registry, TQTKStripFDPostCastStripAdd);
    QTK_REGISTER(registry, TQTKTieBeamPostCastStripAdd);
    QTK_REGISTER(registry, TQTKFDBeamPostCastStripAdd);
    QTK_REGISTER(registry, TQTKInsulatingWallPostCastStripAdd);
    QTK_REGISTER(registry, TQTKPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKSlabPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKSpiralSlabPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKBeamPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKLinkBeamPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKWallPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKRaftFDPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKStripFDPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKTieBeamPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKFDBeamPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKInsulatingWallPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKPostCastStripMiddleLineOriginalLength);
    QTK_REGISTER(registry, TQTKPostCastStripMiddleLineDeductPostCastStrip);
    QTK_REGISTER(registry, TQTKPostCastStripLeftRightLineOriginalLength);
    QTK_REGISTER(registry, TQTKPostCastStripLeftRightLineDeductPostCastStrip);
}
