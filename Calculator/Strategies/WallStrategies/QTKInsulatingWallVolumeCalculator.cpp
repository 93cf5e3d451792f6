/*
 * Measures one layer of an insulating wall and works out what openings, beams, crossing walls and
 * tie columns take off its volume and what piers add. Calculate gets the layer as subject and the
 * neighbour as object; the strategies hold no fields, so what carries over from one rule to the
 * next is the layer's volume calculator, reached through GetInsulatingUnitEDO. Most deductions
 * funnel through SubtractFromUnit, while the variants only override a small question (Deducts,
 * TakesCrossingBeams, Whole) that the shared Calculate asks. A pier changes nothing in that
 * calculator: its volume is only returned.
 */
#include "Calculator/Strategies/WallStrategies/QTKInsulatingWallVolumeCalculator.h"

#include <memory>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonOpeningMeasures.h"
#include "Calculator/Common/QTKCalculatorCommonPartSolid.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKInsulatingWallCalcEDOIntf.h"
#include "Calculator/Common/QTKPierCalcEDOIntf.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Element type by which the by-fact rule sees that the object is itself an insulating layer, so
// that the two walls have to be compared first.
constexpr int CInsulatingWallUnitType = 86;
// A mean height of 0.4 is reported as 0, one of 1.5 stays 1.5.
constexpr double CMinHeight = 1.0;

// A record without a draw object reads as 0.0, so callers cannot tell a missing element from a
// property that is really zero.
double PropFloat(IRDXRecord* record, std::string_view name)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? EdoPropValueFloat(drawObj->GetPropValues(), name) : 0.0;
}

// Solid taken off the unit's volume on behalf of Record.
double SubtractFromUnit(IRDXRecord* unit, const TVRMPolyhedron3d* solid, IRDXRecord* record, bool formulaText = true)
{
    // Callers hand over solids unchecked: a null or faceless one ends here, before the calculator
    // is fetched.
    if (!solid || !solid->HasFaces())
        return 0.0;
    // This is the unit's own calculator, not a copy. Subtract changes it, so a call here is no
    // mere query and the order of deductions decides which one is credited with an overlap.
    const std::shared_ptr<TQTKSolidCalc3d> volume = GetInsulatingUnitEDO(unit)->GetVolumeCalc();
    return volume ? volume->Subtract(*solid, record, nullptr, true, formulaText) : 0.0;
}

// For a layer this is the insulating wall it belongs to. The result may be null, which the caller
// has to rule out before using it.
IRDXRecord* ParentOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? drawObj->GetParentRecord() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Measures

double TQTKInsulatingWallMiddleLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                 const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const TVRMCustomLine2d* line = GetInsulatingUnitEDO(subject.get())->GetMidLine();
    // A layer without a middle line measures 0 instead of failing the item.
    return line ? line->Length() : 0.0;
}

double TQTKInsulatingWallHeight::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                           const TableSourceRef&)
{
    QTK_ASSERT(subject);
    IRDXRecord* record = subject.get();
    // Sum of both tops less both bottoms, halved. Tops 3000 and 3600 over bottoms 0 and 200 give
    // (6600 - 0 - 200) / 2 = 3200, the mean of the end heights 3000 and 3400.
    const double height = ((PropFloat(record, "StartPtTopElev") + PropFloat(record, "EndPtTopElev")) -
                           PropFloat(record, "StartPtBottomElev") - PropFloat(record, "EndPtBottomElev")) /
                          2.0;
    // The floor also turns a negative mean, from bottoms lying above the tops, into 0.
    return LessThan(height, CMinHeight) ? 0.0 : height;
}

// Neither rounds nor consults the settings table, unlike the rated thickness below.
double TQTKInsulatingWallThickness::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                              const TableSourceRef&)
{
    QTK_ASSERT(subject);
    return PropFloat(subject.get(), "Thickness");
}

double TQTKInsulatingWallRatingThickness::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                    const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    const double thickness = PropFloat(subject.get(), "Thickness");
    const IRDXRecord* settings = GetSettingRow(ruleContext, "QTKWallCalcSettings");
    // A settings row whose "ThicknessModulus" holds no table rates nothing.
    const IRDXTable* modulus = settings ? settings->GetDetail("ThicknessModulus") : nullptr;
    // The table is keyed by whole numbers, so the drawn value is rounded for the lookup only.
    // Drawn 49.8 looks for row 50; if that row says 53, the result is 53, and if there is no such
    // row, 49.8 comes back unrounded.
    const auto defined = static_cast<int>(Round(thickness));
    for (int i = 0; modulus && i < modulus->GetRowCount(); ++i) {
        const IRDXRecord* row = modulus->GetRow(i);
        // The first matching row wins. The default -1 keeps a row without "DefinedThickness" from
        // matching a real thickness, and a matching row without "ActualThickness" yields the
        // rounded thickness.
        if (FieldValueInteger(row, "DefinedThickness", -1) == defined)
            return FieldValueInteger(row, "ActualThickness", defined);
    }
    return thickness;
}

// ---------------------------------------------------------------------------
// Openings

double TQTKInsulatingWallVolumeDeductHollowByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                             const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // Asked before any geometry is touched, so a refused opening leaves the layer's calculator as
    // it was.
    if (!Deducts(subject.get(), object.get()))
        return 0.0;
    const double thickness = PropFloat(subject.get(), "Thickness");
    // Must come before the subtraction: the thickness is the divisor below, and returning later
    // would leave the opening cut out of the volume although 0 is reported.
    if (SameValue(thickness, 0.0))
        return 0.0;
    // Formula text is switched off because the expression is rewritten below in terms of the area.
    const double volume = SubtractFromUnit(subject.get(), HoldOriginalSolid(object.get()).get(), object.get(), false);
    // With 120,000,000 mm³ removed from a layer 50 mm thick the area is 2,400,000 mm², shown in
    // the detail as 2.4 m².
    const double area = volume / thickness;
    // The detail shows the layer area the opening takes (m²).
    ReplaceLastDeductExpr(object.get(), MM2ToM2, area);
    return area;
}

// A ribbon that crosses the layer's line is refused; the amount itself still comes from the
// inherited Calculate.
bool TQTKInsulatingWallVolumeDeductRibbonByFact::Deducts(IRDXRecord* unit, IRDXRecord* ribbon) const
{
    return IsLineEntsParallel(unit, ribbon);
}

bool TQTKInsulatingWallVolumeDeductDot3M2LimitedOpenning::Deducts(IRDXRecord*, IRDXRecord* opening) const
{
    // The limit of 300,000 mm² is itself not deducted: an opening of 500 x 600 stays in the layer,
    // one of 600 x 600 (360,000 mm²) is taken off.
    return !LessEqualThan(GetOpeningOutlineArea(opening), 300'000.0);
}

// ---------------------------------------------------------------------------
// By fact and beams

double TQTKInsulatingWallVolumeDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                       const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    if (!Deducts(subject.get(), object.get()))
        return 0.0;
    // Only another insulating layer needs the comparison of walls; any other element goes straight
    // to the subtraction.
    if (GetRecordElementTypeID(object.get()) == CInsulatingWallUnitType) {
        IRDXRecord* wall = ParentOf(subject.get());
        IRDXRecord* otherWall = ParentOf(object.get());
        QTK_ASSERT(wall && otherWall);
        // Where two walls cross, the shared body must go from one of them only. For equal widths
        // and ids 12 and 15, the layers of 15 lose it and those of 12 return 0 here.
        if (wall->GetID() == otherWall->GetID() || !IsInsulatingWallCutBy(wall, otherWall))
            return 0.0;
    }
    // The held solid is a temporary that lives until the end of this statement, long enough for
    // the raw pointer to be used inside the call.
    return SubtractFromUnit(subject.get(), HoldOriginalSolid(object.get()).get(), object.get());
}

// The exact opposite of the parallel rule below, so a given layer and beam satisfy one of the two
// and never both.
bool TQTKInsulatingWallVolumeDeductNotParallelBeam::Deducts(IRDXRecord* unit, IRDXRecord* beam) const
{
    return !IsLineEntsParallel(unit, beam);
}

// Direction alone decides; the beam's width against the layer plays no part, unlike in the regular
// rule that follows.
bool TQTKInsulatingWallVolumeDeductParallelBeam::Deducts(IRDXRecord* unit, IRDXRecord* beam) const
{
    return IsLineEntsParallel(unit, beam);
}

double TQTKInsulatingWallVolumeDeductRegularParallelBeam::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                    const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // Fetched directly instead of through SubtractFromUnit, because the part-solid helpers work on
    // the calculator itself.
    const std::shared_ptr<TQTKSolidCalc3d> volume = GetInsulatingUnitEDO(subject.get())->GetVolumeCalc();
    if (!volume)
        return 0.0;
    // A crossing beam ends here in either case: the regular rule ignores it, the irregular one
    // takes its remaining part off.
    if (!IsLineEntsParallel(subject.get(), object.get()))
        return TakesCrossingBeams() ? DeductPartSolid(*volume, object.get()) : 0.0;
    // A layer lying wholly within the beam's width is left alone.
    if (IsWallWithinBeamWidth(object.get(), subject.get()))
        return 0.0;
    return AddPartSolid(*volume, object.get());
}

// ---------------------------------------------------------------------------
// Tie columns and piers

double TQTKInsulatingWallVolumeDeductWholeIndenting::Calculate(const RecordRef& subject, const RecordRef& object,
                                                               const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // Columns of another type return before a toothed solid is built for them.
    if (!IsTypeZeroElement(object.get()))
        return 0.0;
    // The solid is built for this call and released on return. For an "IndentingWidth" of 60 the
    // teeth measure 60 here and 30 in the half variant.
    const std::unique_ptr<TVRMPolyhedron3d> toothed = BuildColumnIndentingSolid(object.get(), Whole());
    return SubtractFromUnit(subject.get(), toothed.get(), object.get());
}

// Pier and layer belong together when both name the same master in "EDOPID". The defaults differ,
// -1 and -2, so that two records that both lack the field do not count as a match.
double TQTKInsulatingWallVolumeAddPier::Calculate(const RecordRef& subject, const RecordRef& object,
                                                  const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // The same number with details kept or not (the take-off bills it either way).
    if (FieldValueInteger(object.get(), "EDOPID", -1) != FieldValueInteger(subject.get(), "EDOPID", -2))
        return 0.0;
    // Once the masters match, an object that is no pier raises instead of quietly adding 0.
    const Ref<IQTKPierCalcEDO> pier = RefCast<IQTKPierCalcEDO>(GetCalcEDO(object, true));
    if (!pier)
        throw EIntfCastError("element " + std::to_string(object->GetID()) + " is no pier");
    // In detail mode the pier's whole solid, what its volume calculator starts
    // from (made there, the calculator would show the pier as a quantity of its own).
    if (GIsDetailMode) {
        const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(pier.get());
        return solid ? solid->GetVolume() : 0.0;
    }
    // Outside detail mode the pier's own calculator supplies the volume, so what has already been
    // taken off the pier there can count; without a calculator the pier adds 0.
    const std::shared_ptr<TQTKSolidCalc3d> volume = pier->GetVolumeCalc();
    return volume ? volume->HandleVolumeExpr(true) : 0.0;
}

// ---------------------------------------------------------------------------

void RegisterInsulatingWallVolumeRules(TStrategyRegistry& registry)
{
    // The base classes are registered next to their variants because they are complete rules too:
    // with the default Deducts they accept every object.
    QTK_REGISTER(registry, TQTKInsulatingWallMiddleLength);
    QTK_REGISTER(registry, TQTKInsulatingWallHeight);
    QTK_REGISTER(registry, TQTKInsulatingWallThickness);
    QTK_REGISTER(registry, TQTKInsulatingWallRatingThickness);
    QTK_REGISTER(registry, TQTKInsulatingWallVolumeDeductHollowByFact);
    QTK_REGISTER(registry, TQTKInsulatingWallVolumeDeductRibbonByFact);
    QTK_REGISTER(registry, TQTKInsulatingWallVolumeDeductDot3M2LimitedOpenning);
    QTK_REGISTER(registry, TQTKInsulatingWallVolumeDeductByFact);
    QTK_REGISTER(registry, TQTKInsulatingWallVolumeDeductNotParallelBeam);
    QTK_REGISTER(registry, TQTKInsulatingWallVolumeDeductParallelBeam);
    QTK_REGISTER(registry, TQTKInsulatingWallVolumeDeductRegularParallelBeam);
    QTK_REGISTER(registry, TQTKInsulatingWallVolumeDeductIrRegularParallelBeam);
    QTK_REGISTER(registry, TQTKInsulatingWallVolumeDeductWholeIndenting);
    QTK_REGISTER(registry, TQTKInsulatingWallVolumeDeductHalfIndenting);
    QTK_REGISTER(registry, TQTKInsulatingWallVolumeAddPier);
}
