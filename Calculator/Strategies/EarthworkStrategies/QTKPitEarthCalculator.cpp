#include "Calculator/Strategies/EarthworkStrategies/QTKPitEarthCalculator.h"

#include <cmath>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonEarthwork.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorEDOIntf.h"
#include "Calculator/Common/QTKCalculatorExprEarthwork.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/EarthworkStrategies/QTKEarthworkCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

constexpr double CTol = 0.0010123456789;
constexpr int CPitEarthType = 42;

template <class T>
Ref<T> EarthOf(IRDXRecord* record)
{
    return record ? RefCast<T>(GetCalcEDO(record, true)) : Ref<T>();
}

// The earthwork's plan area at depth X above its bottom: the outline its
// slopes stand on, widened edge by edge by the slopes' widths there.
double SlopedArea(IQTKPitEarthCalcEDO& earth, IRDXRecord* subject, double x)
{
    if (!earth.HasSlope()) {
        const TVRMMultiPolygon2d* bottom = earth.GetSlopeBottomPolygon();
        return bottom ? std::abs(bottom->Area()) : 0.0;
    }
    std::vector<double> widths;
    earth.GetSlopeWidths(widths, x);
    return GetEarthPolygonOffsetArea(subject, widths);
}

TQTKElementTypeSet EarthTypes()
{
    TQTKElementTypeSet types;
    for (const int type : {40, 41, 42})
        types.set(static_cast<size_t>(type));
    return types;
}

// No table increment for an earthwork that slopes of its own.
double ExcavationIncrement(IQTKPitEarthCalcEDO& earth, IRDXRecord* subject, int deepBandMethod)
{
    double factor = 0.0;
    GetEarthSlopeFactor(subject, factor);
    if (std::abs(factor) > CTol)
        return 0.0;
    return CalcExcavationSlopeIncVolume(earth, EarthTypes(), earth.GetCutDepth(), deepBandMethod);
}

int TypeOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? drawObj->GetElementTypeID() : -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Measures

double TQTKPitEarthMeasure::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                      const TableSourceRef&)
{
    const Ref<IQTKPitEarthCalcEDO> earth = EarthOf<IQTKPitEarthCalcEDO>(subject.get());
    return earth ? Measure(*earth, subject.get()) : 0.0;
}

double TQTKPitEarthCutDepth::Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord*) const
{
    return earth.GetCutDepth();
}

double TQTKPitEarthFrozenDepth::Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord*) const
{
    return earth.GetFrozenDepth();
}

double TQTKPitEarthWetDepth::Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord*) const
{
    return earth.GetWetDepth();
}

double TQTKExcavatedEarthBtmArea::Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord* subject) const
{
    const TVRMMultiPolygon2d* bottom = earth.GetSlopeBottomPolygon();
    const double area = bottom ? std::abs(bottom->Area()) : 0.0;
    if (area > 0)
        BuildPitEarthBottomAreaExpr(subject);
    return area;
}

double TQTKPitEarthBtmArea::Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord*) const
{
    const TVRMMultiPolygon2d* bottom = earth.GetSlopeBottomPolygon();
    return bottom ? std::abs(bottom->Area()) : 0.0;
}

double TQTKPitEarthTopArea::Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord* subject) const
{
    return SlopedArea(earth, subject, earth.GetCutDepth());
}

double TQTKPitEarthMidArea::Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord* subject) const
{
    return SlopedArea(earth, subject, earth.GetCutDepth() / 2);
}

double TQTKPitEarthVolumeSlopeIncrement::Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord*) const
{
    return CalcPitSlopeIncVolume(earth, EarthTypes(), earth.GetCutDepth());
}

double TQTKExcavatedEarthVolumeSlopeIncrement::Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord* subject) const
{
    return ExcavationIncrement(earth, subject, 0);
}

double TQTKExcavatedEarthVolumeSlopeIncrement2::Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord* subject) const
{
    return ExcavationIncrement(earth, subject, 1);
}

// The wet layer lies on the ordinary earth here, from D to D + W.
double TQTKPitEarthWetTopArea::Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord* subject) const
{
    return SlopedArea(earth, subject, earth.GetCutDepth() + earth.GetWetDepth());
}

double TQTKPitEarthWetBottomArea::Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord* subject) const
{
    return SlopedArea(earth, subject, earth.GetCutDepth());
}

double TQTKPitEarthWetMidArea::Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord* subject) const
{
    return SlopedArea(earth, subject, earth.GetCutDepth() + earth.GetWetDepth() / 2);
}

// ---------------------------------------------------------------------------
// Shells

double TQTKPitEarthShellArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                        const TableSourceRef&)
{
    const Ref<IQTKEarthworkCalcEDO> earth = EarthOf<IQTKEarthworkCalcEDO>(subject.get());
    if (!earth)
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> shell = ((*earth).*Shell())();
    const double area = shell ? shell->GetArea() : 0.0;
    if (area > CTol)
        WriteExpr(subject.get());
    return area;
}

double TQTKPitEarthShellDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                const TableSourceRef&, const TableSourceRef&)
{
    const Ref<IQTKEarthworkCalcEDO> earth = EarthOf<IQTKEarthworkCalcEDO>(subject.get());
    const Ref<IQTKCalculatorEDO> other = object ? GetCalcEDO(object.get(), true) : nullptr;
    if (!earth || !other)
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> shell = ((*earth).*Shell())();
    const TVRMPolyhedron3d* fact = GetEarthFactSolid(*other);
    if (!shell || !fact || !fact->HasFaces())
        return 0.0;
    const bool givesWay = TypeOf(subject.get()) == TypeOf(object.get())
                              ? IsEarthBottomNotLower(subject.get(), object.get(), 0)
                              : IsEarthKindBefore(subject.get(), object.get());
    return shell->Subtract(*fact, object.get(), givesWay ? 3 : 1);
}

#define QTK_PIT_EARTH_SHELL(cls, getter)               \
    TQTKPitEarthShellRule::TShellOf cls::Shell() const \
    {                                                  \
        return &IQTKEarthworkCalcEDO::getter;          \
    }
QTK_PIT_EARTH_SHELL(TQTKPitEarthLaggingBoardOriginalArea, GetLaggingBoardShell)
QTK_PIT_EARTH_SHELL(TQTKPitEarthLaggingBoardAreaDeduct, GetLaggingBoardShell)
QTK_PIT_EARTH_SHELL(TQTKPitEarthSideAreaOriginal, GetSideShell)
QTK_PIT_EARTH_SHELL(TQTKPitEarthSideAreaDeductByFact, GetSideShell)
QTK_PIT_EARTH_SHELL(TQTKPitEarthBottomAreaOriginal, GetBottomShell)
QTK_PIT_EARTH_SHELL(TQTKPitEarthBottomAreaDeductByFact, GetBottomShell)
#undef QTK_PIT_EARTH_SHELL

void TQTKPitEarthLaggingBoardOriginalArea::WriteExpr(IRDXRecord* subject) const
{
    BuildEarthLaggingBoardAreaExpr(subject);
}

void TQTKPitEarthSideAreaOriginal::WriteExpr(IRDXRecord* subject) const
{
    BuildEarthSideAreaExpr(subject);
}

void TQTKPitEarthBottomAreaOriginal::WriteExpr(IRDXRecord* subject) const
{
    BuildEarthBottomAreaExpr(subject);
}

// ---------------------------------------------------------------------------
// Volumes

double TQTKPitEarthVolumeDeduct::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                           const TableSourceRef&)
{
    if (!subject || !object || !EarthOf<IQTKEarthworkCalcEDO>(subject.get()))
        return 0.0;
    if (LayerMode() >= 0 && !IsEarthBottomNotLower(subject.get(), object.get(), LayerMode()))
        return 0.0;
    return Deduct()(subject.get(), object.get());
}

#define QTK_PIT_EARTH_DEDUCT_BY(cls, routine)             \
    TQTKPitEarthVolumeDeduct::TDeduct cls::Deduct() const \
    {                                                     \
        return &routine;                                  \
    }
QTK_PIT_EARTH_DEDUCT_BY(TQTKPitEarthVolumeDeductOriginal, DeductEarthByOriginal)
QTK_PIT_EARTH_DEDUCT_BY(TQTKPitEarthVolumeDeductFact, DeductEarthByFact)
QTK_PIT_EARTH_DEDUCT_BY(TQTKPitEarthVolumeDeductFactPitEarth, DeductEarthByFact)
QTK_PIT_EARTH_DEDUCT_BY(TQTKPitEarthVolumeDeductErect, DeductEarthByErect)
QTK_PIT_EARTH_DEDUCT_BY(TQTKPitEarthVolumeDeductErectPitEarth, DeductEarthByErect)
QTK_PIT_EARTH_DEDUCT_BY(TQTKPitEarthFrozenVolumeDeductFrozen, DeductFrozenEarthByFact)
QTK_PIT_EARTH_DEDUCT_BY(TQTKPitEarthFrozenVolumeDeductFrozenPitEarth, DeductFrozenEarthByFact)
QTK_PIT_EARTH_DEDUCT_BY(TQTKPitEarthWetVolumeDeductWet, DeductWetEarthByFact)
QTK_PIT_EARTH_DEDUCT_BY(TQTKPitEarthWetVolumeDeductWetPitEarth, DeductWetEarthByFact)
#undef QTK_PIT_EARTH_DEDUCT_BY

double TQTKPitEarthLayerVolume::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                          const TableSourceRef&)
{
    const Ref<IQTKEarthworkCalcEDO> earth = EarthOf<IQTKEarthworkCalcEDO>(subject.get());
    if (!earth)
        return 0.0;
    const std::shared_ptr<TVRMDividedSolidCalc3d> calc = ((*earth).*Calc())();
    const double volume = calc ? calc->GetVolume() : 0.0;
    if (AlwaysExpr() || volume > CTol)
        (TypeOf(subject.get()) == CPitEarthType ? PitExpr() : ExcavationExpr())(subject.get(), volume);
    return volume;
}

#define QTK_PIT_EARTH_LAYER(cls, getter, pitExpr, excavationExpr, always) \
    TQTKPitEarthLayerVolume::TCalcOf cls::Calc() const                    \
    {                                                                     \
        return &IQTKEarthworkCalcEDO::getter;                             \
    }                                                                     \
    TQTKPitEarthLayerVolume::TExpr cls::PitExpr() const                   \
    {                                                                     \
        return &pitExpr;                                                  \
    }                                                                     \
    TQTKPitEarthLayerVolume::TExpr cls::ExcavationExpr() const            \
    {                                                                     \
        return &excavationExpr;                                           \
    }                                                                     \
    bool cls::AlwaysExpr() const                                          \
    {                                                                     \
        return always;                                                    \
    }
QTK_PIT_EARTH_LAYER(TQTKExcavatedEarthOriginalVolume, GetEarthSolidCalc, BuildPitEarthVolExpr,
                    BuildExcavatedEarthVolExpr, true)
QTK_PIT_EARTH_LAYER(TQTKExcavatedEarthOriginalWetVolume, GetWetSolidCalc, BuildPitEarthWetVolExpr,
                    BuildExcavatedEarthWetVolExpr, false)
QTK_PIT_EARTH_LAYER(TQTKExcavatedEarthOriginalFrozenVolume, GetFrozenSolidCalc, BuildPitEarthFrozenVolExpr,
                    BuildExcavatedEarthFrozenVolExpr, false)
// The pit's own texts whatever the subject.
QTK_PIT_EARTH_LAYER(TQTKPitEarthOriginalWetVolume, GetWetSolidCalc, BuildPitEarthWetVolExpr, BuildPitEarthWetVolExpr,
                    false)
QTK_PIT_EARTH_LAYER(TQTKPitEarthOriginalFrozenVolume, GetFrozenSolidCalc, BuildPitEarthFrozenVolExpr,
                    BuildPitEarthFrozenVolExpr, false)
#undef QTK_PIT_EARTH_LAYER

double TQTKPlainSolidVolumeDeductFoundtionRoom::Calculate(const RecordRef& subject, const RecordRef& object,
                                                          const TableSourceRef&, const TableSourceRef&)
{
    const Ref<IQTKEarthworkCalcEDO> earth = EarthOf<IQTKEarthworkCalcEDO>(subject.get());
    if (!earth)
        return 0.0;
    const std::shared_ptr<TVRMDividedSolidCalc3d> total = earth->GetTotalSolidCalc();
    if (!total)
        return 0.0;
    TRecordList rooms;
    if (object)
        rooms.push_back(object);
    else
        earth->GetRelatedByType(32, &rooms);
    double removed = 0.0;
    for (const RecordRef& room : rooms) {
        if (!room || !IsOnFoundationFloor(room.get()))
            continue;
        const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(room.get());
        if (solid && solid->HasFaces())
            removed += total->Subtract(*solid, room.get());
    }
    return removed;
}

void RegisterPitEarthRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKPitEarthCutDepth);
    QTK_REGISTER(registry, TQTKPitEarthFrozenDepth);
    QTK_REGISTER(registry, TQTKPitEarthWetDepth);
    QTK_REGISTER(registry, TQTKExcavatedEarthBtmArea);
    QTK_REGISTER(registry, TQTKPitEarthBtmArea);
    QTK_REGISTER(registry, TQTKPitEarthTopArea);
    QTK_REGISTER(registry, TQTKPitEarthMidArea);
    QTK_REGISTER(registry, TQTKPitEarthVolumeSlopeIncrement);
    QTK_REGISTER(registry, TQTKExcavatedEarthVolumeSlopeIncrement);
    QTK_REGISTER(registry, TQTKExcavatedEarthVolumeSlopeIncrement2);
    QTK_REGISTER(registry, TQTKPitEarthWetTopArea);
    QTK_REGISTER(registry, TQTKPitEarthWetBottomArea);
    QTK_REGISTER(registry, TQTKPitEarthWetMidArea);
    QTK_REGISTER(registry, TQTKPitEarthLaggingBoardOriginalArea);
    QTK_REGISTER(registry, TQTKPitEarthLaggingBoardAreaDeduct);
    QTK_REGISTER(registry, TQTKPitEarthVolumeDeductOriginal);
    QTK_REGISTER(registry, TQTKPitEarthVolumeDeductFact);
    QTK_REGISTER(registry, TQTKPitEarthVolumeDeductFactPitEarth);
    QTK_REGISTER(registry, TQTKPitEarthVolumeDeductErect);
    QTK_REGISTER(registry, TQTKPitEarthVolumeDeductErectPitEarth);
    QTK_REGISTER(registry, TQTKPitEarthFrozenVolumeDeductFrozen);
    QTK_REGISTER(registry, TQTKPitEarthFrozenVolumeDeductFrozenPitEarth);
    QTK_REGISTER(registry, TQTKPitEarthWetVolumeDeductWet);
    QTK_REGISTER(registry, TQTKPitEarthWetVolumeDeductWetPitEarth);
    QTK_REGISTER(registry, TQTKPitEarthSideAreaOriginal);
    QTK_REGISTER(registry, TQTKPitEarthSideAreaDeductByFact);
    QTK_REGISTER(registry, TQTKPitEarthBottomAreaOriginal);
    QTK_REGISTER(registry, TQTKPitEarthBottomAreaDeductByFact);
    QTK_REGISTER(registry, TQTKExcavatedEarthOriginalVolume);
    QTK_REGISTER(registry, TQTKExcavatedEarthOriginalWetVolume);
    QTK_REGISTER(registry, TQTKExcavatedEarthOriginalFrozenVolume);
    QTK_REGISTER(registry, TQTKPlainSolidVolumeDeductFoundtionRoom);
    QTK_REGISTER(registry, TQTKPitEarthOriginalWetVolume);
    QTK_REGISTER(registry, TQTKPitEarthOriginalFrozenVolume);
}
