/*
 * Turns an earthwork record into the figures its quantity rules ask for. Measures read depths and
 * outlines and compute a value on the spot, while shell and layer rules mostly name a getter and a
 * text builder for their base classes to use. The plain soil rules cut solids out of the
 * calculator that GetTotalSolidCalc hands out. Because each cut changes that calculator, a
 * deduction reports only what was still there when it ran, so the order of the rules decides how
 * an overlap is split between them.
 */
#include "Calculator/Strategies/EarthworkStrategies/QTKPitEarthCalculator.h"

#include <cmath>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonEarthwork.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprEarthwork.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKEarthBackfillCalcEDOIntf.h"
#include "Calculator/Common/QTKEarthworkCalcEDOIntf.h"
#include "Calculator/Strategies/EarthworkStrategies/QTKEarthworkCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

// Slope factors up to this size count as no slope. The test takes the absolute value, so a
// negative factor beyond it is a slope too.
constexpr double CTol = 0.0010123456789;
// Picks the wording of the layer volume texts: a record of this type gets the pit's, any other the
// excavation's.
constexpr int CPitEarthType = 42;

// The earthwork's plan area at depth X above its bottom: the outline its
// slopes stand on, widened edge by edge by the slopes' widths there.
double SlopedArea(IQTKPitEarthCalcEDO& earth, IRDXRecord* subject, double x)
{
    // Without slopes x plays no part, so the bottom, middle and top areas all come out as the
    // bottom outline's.
    if (!earth.HasSlope()) {
        const TVRMMultiPolygon2d* bottom = earth.GetSlopeBottomPolygon();
        // The absolute value keeps the result independent of the sign Area gives, and a missing
        // outline yields 0.
        return bottom ? std::abs(bottom->Area()) : 0.0;
    }
    // The widths come from the element object but the offset area is worked out from the record,
    // so earth and subject must stand for the same earthwork.
    std::vector<double> widths;
    earth.GetSlopeWidths(widths, x);
    return GetEarthPolygonOffsetArea(subject, widths);
}

// No table increment for an earthwork that slopes of its own.
double ExcavationIncrement(IQTKPitEarthCalcEDO& earth, IRDXRecord* subject, int deepBandMethod)
{
    // The factor comes back through the reference. Starting from 0 means that a factor left unset
    // counts as no slope and the table increment is still worked out.
    double factor = 0.0;
    GetEarthSlopeFactor(subject, factor);
    if (std::abs(factor) > CTol)
        return 0.0;
    // Only the cut depth D goes in, without the frozen or wet depth. The two callers differ in
    // nothing but deepBandMethod.
    return CalcExcavationSlopeIncVolume(earth, EarthworkTypes(), earth.GetCutDepth(), deepBandMethod);
}

}  // namespace

// ---------------------------------------------------------------------------
// Measures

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

// Gives the same figure as TQTKPitEarthBtmArea but also has a text built for the record.
double TQTKExcavatedEarthBtmArea::Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord* subject) const
{
    const TVRMMultiPolygon2d* bottom = earth.GetSlopeBottomPolygon();
    const double area = bottom ? std::abs(bottom->Area()) : 0.0;
    // An earthwork with no outline, or with an empty one, returns 0 and gets no text.
    if (area > 0)
        BuildPitEarthBottomAreaExpr(subject);
    return area;
}

// Reads the outline directly instead of through SlopedArea: this is the outline the slopes stand
// on, so there is nothing to widen, with slopes or without.
double TQTKPitEarthBtmArea::Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord*) const
{
    const TVRMMultiPolygon2d* bottom = earth.GetSlopeBottomPolygon();
    return bottom ? std::abs(bottom->Area()) : 0.0;
}

// x counts upwards from the bottom, so the full cut depth gives the top section.
double TQTKPitEarthTopArea::Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord* subject) const
{
    return SlopedArea(earth, subject, earth.GetCutDepth());
}

// This is the area of a real section, not the mean of bottom and top. Take a square of 10000 whose
// slopes widen each side by 500 at D / 2 and by 1000 at D, corners kept square: the middle is
// 11000 x 11000 = 121 million mm², while the mean of 100 and 144 million would be 122 million.
double TQTKPitEarthMidArea::Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord* subject) const
{
    return SlopedArea(earth, subject, earth.GetCutDepth() / 2);
}

// Asks for no slope factor first, in contrast to ExcavationIncrement, so the increment is computed
// for a pit with slopes of its own as well.
double TQTKPitEarthVolumeSlopeIncrement::Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord*) const
{
    return CalcPitSlopeIncVolume(earth, EarthworkTypes(), earth.GetCutDepth());
}

// An excavation with a slope factor beyond CTol gives 0 here and in the second variant alike, so
// the two can differ only for unsloped ones.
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
    // With D = 3000 and W = 1000 the three wet sections lie at 4000 for the top, 3000 for the
    // bottom and 3500 for the middle.
    return SlopedArea(earth, subject, earth.GetCutDepth() + earth.GetWetDepth());
}

// The same section as TQTKPitEarthTopArea, because the wet layer begins where the ordinary earth
// ends. Change one without the other and the two layers no longer meet.
double TQTKPitEarthWetBottomArea::Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord* subject) const
{
    return SlopedArea(earth, subject, earth.GetCutDepth());
}

double TQTKPitEarthWetMidArea::Measure(IQTKPitEarthCalcEDO& earth, IRDXRecord* subject) const
{
    // Only W is halved. With D = 3000 and W = 1000, halving the sum would give 2000, a section
    // inside the ordinary earth, instead of 3500.
    return SlopedArea(earth, subject, earth.GetCutDepth() + earth.GetWetDepth() / 2);
}

// ---------------------------------------------------------------------------
// Shells

QTK_EARTH_SHELL(TQTKPitEarthLaggingBoardOriginalArea, GetLaggingBoardShell)
QTK_EARTH_SHELL(TQTKPitEarthLaggingBoardAreaDeduct, GetLaggingBoardShell)
QTK_EARTH_SHELL(TQTKPitEarthSideAreaOriginal, GetSideShell)
QTK_EARTH_SHELL(TQTKPitEarthSideAreaDeductByFact, GetSideShell)
QTK_EARTH_SHELL(TQTKPitEarthBottomAreaOriginal, GetBottomShell)
QTK_EARTH_SHELL(TQTKPitEarthBottomAreaDeductByFact, GetBottomShell)

void TQTKPitEarthLaggingBoardOriginalArea::WriteExpr(IRDXRecord* subject, double) const
{
    // The area handed in goes unused, since the builder takes the record alone. The same holds for
    // the side and bottom texts below.
    BuildEarthLaggingBoardAreaExpr(subject);
}

void TQTKPitEarthSideAreaOriginal::WriteExpr(IRDXRecord* subject, double) const
{
    BuildEarthSideAreaExpr(subject);
}

void TQTKPitEarthBottomAreaOriginal::WriteExpr(IRDXRecord* subject, double) const
{
    BuildEarthBottomAreaExpr(subject);
}

// ---------------------------------------------------------------------------
// Volumes

QTK_EARTH_VOLUME_DEDUCT_BY(TQTKPitEarthVolumeDeductOriginal, DeductEarthByOriginal, -1)
QTK_EARTH_VOLUME_DEDUCT_BY(TQTKPitEarthVolumeDeductFact, DeductEarthByFact, -1)
QTK_EARTH_VOLUME_DEDUCT_BY(TQTKPitEarthVolumeDeductFactPitEarth, DeductEarthByFact, 0)
QTK_EARTH_VOLUME_DEDUCT_BY(TQTKPitEarthVolumeDeductErect, DeductEarthByErect, -1)
QTK_EARTH_VOLUME_DEDUCT_BY(TQTKPitEarthVolumeDeductErectPitEarth, DeductEarthByErect, 0)
QTK_EARTH_VOLUME_DEDUCT_BY(TQTKPitEarthFrozenVolumeDeductFrozen, DeductFrozenEarthByFact, -1)
QTK_EARTH_VOLUME_DEDUCT_BY(TQTKPitEarthFrozenVolumeDeductFrozenPitEarth, DeductFrozenEarthByFact, 1)
QTK_EARTH_VOLUME_DEDUCT_BY(TQTKPitEarthWetVolumeDeductWet, DeductWetEarthByFact, -1)
QTK_EARTH_VOLUME_DEDUCT_BY(TQTKPitEarthWetVolumeDeductWetPitEarth, DeductWetEarthByFact, 2)

#define QTK_PIT_EARTH_LAYER(cls, getter, pitExpr, excavationExpr, always)              \
    TQTKEarthLayerVolume::TCalcOf cls::Calc() const                                    \
    {                                                                                  \
        return &IQTKEarthworkCalcEDO::getter;                                          \
    }                                                                                  \
    TQTKEarthLayerVolume::TExpr cls::Expr(IRDXRecord* subject) const                   \
    {                                                                                  \
        return EarthRecordType(subject) == CPitEarthType ? &pitExpr : &excavationExpr; \
    }                                                                                  \
    bool cls::AlwaysExpr() const                                                       \
    {                                                                                  \
        return always;                                                                 \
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

// ---------------------------------------------------------------------------
// Plain soil: the three layers together

double TQTKPlainSoilVolumeDeductGraySoil::Calculate(const RecordRef& subject, const RecordRef& object,
                                                    const TableSourceRef&, const TableSourceRef& ruleContext)
{
    const Ref<IQTKEarthworkCalcEDO> earth = EarthEdoOf<IQTKEarthworkCalcEDO>(subject.get());
    const Ref<IQTKEarthBackfillUnitCalcEDO> unit = EarthEdoOf<IQTKEarthBackfillUnitCalcEDO>(object.get());
    // Either cast fails when the record is missing or of another kind, and the rule then takes
    // nothing.
    if (!earth || !unit)
        return 0.0;
    const std::shared_ptr<TVRMDividedSolidCalc3d> total = earth->GetTotalSolidCalc();
    const TVRMPolyhedron3d* layer = unit->GetFactSolid();
    // An empty layer is turned away before the copy, as it has no extent from which to take the
    // storey range.
    if (!total || !layer || !layer->HasFaces())
        return 0.0;
    // The rooms are cut out of the solid in place, so this works on a copy. The original belongs
    // to the backfill unit and must keep its full shape for other rules.
    const std::unique_ptr<TVRMPolyhedron3d> solid = layer->Clone();
    // Taken before the rooms are cut, so the height range covers the whole layer and not just what
    // is left of it.
    const TVRMBox3d box = solid->GetBox();
    // Space filled by rooms must not be credited to the layer: if 2 m³ of a 10 m³ layer is room,
    // at most 8 m³ can come off the earth.
    SubtractRoomsFromSolid(object.get(), *solid, ruleContext, true, box.min.z, box.max.z);
    // The rooms may use up the whole layer, which gives 0. Otherwise the result can be less than
    // the layer's volume, where it reaches outside the earth or into parts already cut.
    return solid->HasFaces() ? total->Subtract(*solid, object.get()) : 0.0;
}

double TQTKPlainSoilVolumeDeductFoundation::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                      const TableSourceRef& ruleContext)
{
    const Ref<IQTKEarthworkCalcEDO> earth = EarthEdoOf<IQTKEarthworkCalcEDO>(subject.get());
    const std::shared_ptr<TVRMDividedSolidCalc3d> total = earth ? earth->GetTotalSolidCalc() : nullptr;
    if (!total)
        return 0.0;
    IRDXRecord* record = subject.get();
    // The helpers below cut the calculator without handing back an amount used here, so the result
    // is the difference: 120 before and 85 after gives 35. Where a room and a member overlap, the
    // common part is therefore counted once.
    const double before = total->GetVolume();
    // The solid's box supplies the height range for the rooms. With no solid left the rooms are
    // skipped, though the related members are still looked up.
    if (const TVRMPolyhedron3d* solid = total->GetSolid(); solid && solid->HasFaces()) {
        const TVRMBox3d box = solid->GetBox();
        DeductRoomsFromBackfill(record, *total, ruleContext, box.min.z, box.max.z, false, false);
    }
    // The current deduction is named before the member terms are built, and only in detail mode.
    if (GIsDetailMode)
        GetEdoGlobalData(record->GetID())->SetCurDeduct("KJC", "扣基础");
    TRecordList members;
    // This call does more than write text. It receives the calculator itself and is the only step
    // that sees the members, so moving it under the detail mode test would change the volume
    // returned.
    if (earth->GetRelatedByTypes(BackfillDeductTypes(), &members))
        BuildDeductDetailText(record, *total, members, false, ruleContext);
    return before - total->GetVolume();
}

double TQTKPlainSolidVolumeDeductFoundtionRoom::Calculate(const RecordRef& subject, const RecordRef& object,
                                                          const TableSourceRef&, const TableSourceRef&)
{
    const Ref<IQTKEarthworkCalcEDO> earth = EarthEdoOf<IQTKEarthworkCalcEDO>(subject.get());
    if (!earth)
        return 0.0;
    const std::shared_ptr<TVRMDividedSolidCalc3d> total = earth->GetTotalSolidCalc();
    if (!total)
        return 0.0;
    TRecordList rooms;
    // With an object the rule handles that one room; without one it goes through the related
    // records of type 32.
    if (object)
        rooms.push_back(object);
    else
        earth->GetRelatedByType(32, &rooms);
    double removed = 0.0;
    for (const RecordRef& room : rooms) {
        // The storey test applies to a room passed as the object as well, so one from another
        // storey gives 0. Those rooms are left to TQTKPlainSoilVolumeDeductFoundation.
        if (!room || !IsOnFoundationFloor(room.get()))
            continue;
        const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(room.get());
        // Each cut works on what the previous one left, so the sum counts shared space once: two
        // rooms of 30 that overlap by 5 give 30 + 25 = 55.
        if (solid && solid->HasFaces())
            removed += total->Subtract(*solid, room.get());
    }
    return removed;
}

// A new rule class has to be added here as well as declared and defined, or the registry is not
// told of it.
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
    QTK_REGISTER(registry, TQTKPlainSoilVolumeDeductGraySoil);
    QTK_REGISTER(registry, TQTKPlainSoilVolumeDeductFoundation);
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
