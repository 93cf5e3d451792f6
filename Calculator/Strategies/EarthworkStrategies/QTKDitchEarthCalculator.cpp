/*
 * Measures ditch earthwork: section areas, lengths, the slope increment, face areas and layer
 * volumes, and takes other elements off the volumes. Length rules rebuild the ditch under a line
 * type of their own, held in the session-wide GDitchEarthCalclineType, and must put both back.
 * Volume deductions share one Calculate driven by the row each rule supplies, which names the
 * deduct mode, the layer and the solid to cut with. A deduction changes the layer calculator kept
 * by the ditch, and the layer volume rules name the same calculators as their source. Most of the
 * remaining rules just fill in hooks such as Measure, WriteExpr and GivesWay.
 */
#include "Calculator/Strategies/EarthworkStrategies/QTKDitchEarthCalculator.h"

#include <memory>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprEarthwork.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKEarthworkCalcEDOIntf.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Calculator/Strategies/EarthworkStrategies/QTKEarthworkCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

constexpr int CDitchEarthType = 41;
// A ditch under inner walls only, measured along the walls (line type 2).
constexpr double CInnerWallFactor = 0.97;

// Puts the session's ditch line type back when the rule leaves, however it leaves.
class TLineTypeRestore {
public:
    // The value is captured on construction, so the object has to exist before the global is
    // changed. Copying is barred because a second copy would write the old value back a second
    // time.
    TLineTypeRestore() : previous_(GDitchEarthCalclineType) {}
    ~TLineTypeRestore() { GDitchEarthCalclineType = previous_; }
    TLineTypeRestore(const TLineTypeRestore&) = delete;
    TLineTypeRestore& operator=(const TLineTypeRestore&) = delete;
    std::uint8_t Previous() const { return previous_; }

private:
    std::uint8_t previous_;
};

std::shared_ptr<TVRMDividedSolidCalc3d> LayerCalc(IQTKEarthworkCalcEDO& earth, TQTKDitchDeductLayer layer)
{
    switch (layer) {
        case TQTKDitchDeductLayer::Frozen:
            return earth.GetFrozenSolidCalc();
        case TQTKDitchDeductLayer::Wet:
            return earth.GetWetSolidCalc();
        // Any layer other than frozen or wet falls to the main earth calculator.
        default:
            return earth.GetEarthSolidCalc();
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Section areas and the slope increment

double TQTKDitchEarthSectionArea::Measure(IQTKDitchEarthCalcEDO& ditch, IRDXRecord*) const
{
    return ditch.GetSectionArea(false);
}

double TQTKDitchEarthFrozenSectionArea::Measure(IQTKDitchEarthCalcEDO& ditch, IRDXRecord*) const
{
    return ditch.GetFrozenSectionArea(false);
}

double TQTKDitchEarthWetSectionArea::Measure(IQTKDitchEarthCalcEDO& ditch, IRDXRecord*) const
{
    return ditch.GetWetSectionArea(false);
}

double TQTKDitchEarthVolumeIncrement::Measure(IQTKDitchEarthCalcEDO& ditch, IRDXRecord*) const
{
    // The increment is worked out afresh from the ditch, the rule's earthwork types and the cut
    // depth; no stored volume is read.
    return CalcDitchSlopeIncVolume(ditch, EarthworkTypes(), ditch.GetCutDepth());
}

// ---------------------------------------------------------------------------
// Lengths

double TQTKDitchEarthLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                       const TableSourceRef&)
{
    const Ref<IQTKDitchEarthCalcEDO> ditch = EarthEdoOf<IQTKDitchEarthCalcEDO>(subject.get());
    if (!ditch)
        return 0.0;
    // Declared before the restorer so that it is destroyed after it: the line type is put back
    // while the lock is still held.
    const TQTKSessionSwitchLock lock;
    const TLineTypeRestore restore;
    // The hook runs before the rebuild so that whatever it sets on the ditch is in force when the
    // geometry is made.
    BeforeRebuild(*ditch);
    GDitchEarthCalclineType = LineType();
    // The new line type shows in the ditch's geometry after this update, so the length must not be
    // read any earlier.
    ditch->UpdateByCalcSetting();
    const double length = Length(*ditch, subject.get());
    // The ditch was rebuilt for this rule's line type and other rules will read it next. With a
    // previous type of 0 and a rule type of 1 it is rebuilt for 0; when the two agree, the second
    // rebuild is saved. The global has to be set back first, because the restorer acts only on
    // leaving.
    if (restore.Previous() != LineType()) {
        GDitchEarthCalclineType = restore.Previous();
        ditch->UpdateByCalcSetting();
    }
    return length;
}

std::uint8_t TQTKDitchEarthMidLength::LineType() const
{
    return 0;
}

double TQTKDitchEarthMidLength::Length(IQTKDitchEarthCalcEDO& ditch, IRDXRecord*) const
{
    // This rule reads the calculation middle line, unlike the two wall-based rules below, which
    // read the ditch's middle line under line types 1 and 2.
    return ditch.GetCalcMidLine()->Length();
}

std::uint8_t TQTKDitchEarthWallMidLength::LineType() const
{
    return 1;
}

double TQTKDitchEarthWallMidLength::Length(IQTKDitchEarthCalcEDO& ditch, IRDXRecord*) const
{
    return ditch.GetMidLine()->Length();
}

std::uint8_t TQTKDitchEarthWallMidLength97::LineType() const
{
    return 2;
}

double TQTKDitchEarthWallMidLength97::Length(IQTKDitchEarthCalcEDO& ditch, IRDXRecord*) const
{
    // The factor applies when the wall line is not usable: a middle line of 10000 then counts as
    // 9700, and otherwise as the full 10000.
    const double length = ditch.GetMidLine()->Length();
    return ditch.IsWallLineUsable() ? length : length * CInnerWallFactor;
}

void TQTKDitchEarthAxisLength::BeforeRebuild(IQTKDitchEarthCalcEDO& ditch) const
{
    // Sets the mode on the ditch itself, through the hook that Calculate runs ahead of the
    // rebuild.
    ditch.SetCalcLineMode(2);
}

double TQTKDitchEarthAxisLength::Length(IQTKDitchEarthCalcEDO& ditch, IRDXRecord*) const
{
    // The length comes from the drawn shape's line and not from a line the ditch computes. An
    // element whose shape is not a line raises an error.
    const IQTKElementDrawObj* drawObj = ditch.GetElementDrawObj();
    const auto* shape = FastCast<const IQTKLineShape>(drawObj->GetShape());
    if (!shape)
        RaiseShapeLacking(drawObj, "axis line");
    return shape->GetLine().Length();
}

// ---------------------------------------------------------------------------
// Volume deductions

QTK_EARTH_VOLUME_DEDUCT_BY(TQTKDitchEarthVolumeDeductFact, DeductEarthByFact, -1)
QTK_EARTH_VOLUME_DEDUCT_BY(TQTKDitchEarthVolumeDeductOriginal, DeductEarthByOriginal, -1)
QTK_EARTH_VOLUME_DEDUCT_BY(TQTKDitchEarthVolumeDeductErect, DeductEarthByErect, -1)
QTK_EARTH_VOLUME_DEDUCT_BY(TQTKDitchEarthFrozenVolumeDeductFrozen, DeductFrozenEarthByFact, -1)
QTK_EARTH_VOLUME_DEDUCT_BY(TQTKDitchEarthWetVolumeDeductWet, DeductWetEarthByFact, -1)

double TQTKDitchEarthSolidDeduct::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                            const TableSourceRef&)
{
    // Shared body of the solid deductions. The answer is the volume removed, and 0 when either
    // side has no usable calculation object.
    const Ref<IQTKDitchEarthCalcEDO> ditch = EarthEdoOf<IQTKDitchEarthCalcEDO>(subject.get());
    const Ref<IQTKCalculatorEDO> other = object ? GetCalcEDO(object.get(), true) : nullptr;
    if (!ditch || !other)
        return 0.0;
    const TQTKDitchDeductRow row = Row();
    // Mode 0 means the rule leaves the recorded mode alone. The mode is set before the solid is
    // chosen, so it is recorded even when nothing ends up being deducted.
    if (row.mode != 0)
        SetEarthDeductMode(subject.get(), object.get(), row.mode);
    // When a row names the same solid for both cases, the first test settles it and the parallel
    // check is skipped. Otherwise parallel line elements use one solid and all other pairs the
    // second; a row can name None for one case to exempt it.
    const TQTKDitchDeductSolid which = row.parallel == row.otherwise || !IsLineEntsParallel(subject.get(), object.get())
                                           ? row.otherwise
                                           : row.parallel;
    const std::shared_ptr<TVRMDividedSolidCalc3d> calc = LayerCalc(*ditch, row.layer);
    if (!calc || which == TQTKDitchDeductSolid::None)
        return 0.0;
    // The original solid is held while in use: it lives in an evictable cache.
    const Ref<IQTKPolyhedron3dIntf> original =
        which == TQTKDitchDeductSolid::Original ? other->GetOriginalPolyhedronIntf() : nullptr;
    // Exactly one source is picked. If the original was chosen but is not available, the pointer
    // stays null and the next test answers 0.
    const TVRMPolyhedron3d* solid = which == TQTKDitchDeductSolid::Fact    ? GetEarthFactSolid(*other)
                                    : which == TQTKDitchDeductSolid::Erect ? GetEarthErectSolid(*other)
                                    : original                             ? original->GetPolyhedron()
                                                                           : nullptr;
    if (!solid || !solid->HasFaces())
        return 0.0;
    // Rows without the overlap flag cut with the other element's solid as it is.
    if (!row.overlap)
        return SubtractCutterFromSolidCalc(ditch.get(), other.get(), *calc, solid);
    // The overlap is shaped from this ditch's middle line and actual solid together with the other
    // solid, so without either of the first two there is nothing to build.
    const TVRMCustomLine2d* mid = ditch->GetMidLine();
    const TVRMPolyhedron3d* fact = ditch->GetFactSolid();
    if (!mid || !fact)
        return 0.0;
    const std::unique_ptr<TVRMPolyhedron3d> overlap = BuildDitchOverlapSolid(*mid, *fact, *solid);
    // The built overlap goes straight to the layer calculator, booked under the other element's
    // record, and an empty one removes nothing.
    return overlap->HasFaces() ? calc->Subtract(*overlap, object.get()) : 0.0;
}

double TQTKDitchEarthVolumeDeductDitchByWall::Calculate(const RecordRef& subject, const RecordRef& object,
                                                        const TableSourceRef&, const TableSourceRef&)
{
    // Takes a crossing ditch off this one by the width of the wall standing in it, and falls back
    // to its actual solid where that does not apply.
    const Ref<IQTKDitchEarthCalcEDO> ditch = EarthEdoOf<IQTKDitchEarthCalcEDO>(subject.get());
    const Ref<IQTKCalculatorEDO> other = object ? GetCalcEDO(object.get(), true) : nullptr;
    if (!ditch || !other)
        return 0.0;
    // The mode is recorded ahead of the geometry, so it stands even if one of the later checks
    // ends with 0.
    SetEarthDeductMode(subject.get(), object.get(), 3);
    const std::shared_ptr<TVRMDividedSolidCalc3d> calc = ditch->GetEarthSolidCalc();
    if (!calc)
        return 0.0;
    // Walls are asked for when the other element is a ditch and does not run parallel to this one.
    // In all other cases the list stays empty, which selects the fallback.
    auto* otherDitch = FastCast<IQTKDitchEarthCalcEDO>(other.get());
    const std::vector<Ref<IQTKCustomWallCalcEDO>> walls = otherDitch && !IsLineEntsParallel(subject.get(), object.get())
                                                              ? otherDitch->GetWallsAbove()
                                                              : std::vector<Ref<IQTKCustomWallCalcEDO>>();
    if (walls.empty()) {
        const TVRMPolyhedron3d* fact = GetEarthFactSolid(*other);
        return fact && fact->HasFaces() ? SubtractCutterFromSolidCalc(ditch.get(), other.get(), *calc, fact) : 0.0;
    }
    // The first wall in the list sets the width, through its left and right side lines; further
    // walls are not consulted.
    const TVRMCustomLine2d* left = walls.front()->GetLeftLine();
    const TVRMCustomLine2d* right = walls.front()->GetRightLine();
    // This reference has to live until the end of the method, because the raw solid pointer below
    // is taken from it.
    const Ref<IQTKPolyhedron3dIntf> original = other->GetOriginalPolyhedronIntf();
    const TVRMPolyhedron3d* otherSolid = original ? original->GetPolyhedron() : nullptr;
    if (!left || !right || !otherSolid || !otherSolid->HasFaces())
        return 0.0;
    // The strip is the part of this ditch's bottom that lies between the two wall faces. If they
    // miss the bottom there is nothing to take off.
    const std::unique_ptr<TVRMMultiPolygon2d> strip = ditch->GetBottomPolygonBetween(*left, *right);
    if (!strip || strip->Items().empty())
        return 0.0;
    // The strip is raised through the other ditch's full height: a box from -2000 to -500 gives a
    // prism that starts at -2000 and is 1500 high.
    const TVRMBox3d box = otherSolid->GetBox();
    const std::unique_ptr<TVRMPolyhedron3d> solid =
        TVRMPolyhedron3d::CreatePrism(*strip, box.min.z, box.max.z - box.min.z);
    return SubtractCutterFromSolidCalc(ditch.get(), other.get(), *calc, solid.get());
}

// ---------------------------------------------------------------------------
// Face groups

QTK_EARTH_SHELL(TQTKDitchEarthLaggingBoardOriginalArea, GetLaggingBoardShell)
QTK_EARTH_SHELL(TQTKDitchEarthLaggingBoardAreaDeduct, GetLaggingBoardShell)
QTK_EARTH_SHELL(TQTKDitchEarthSideAreaOriginal, GetSideShell)
QTK_EARTH_SHELL(TQTKDitchEarthSideAreaDeductByFact, GetSideShell)
QTK_EARTH_SHELL(TQTKDitchEarthBottomAreaOriginal, GetBottomShell)
QTK_EARTH_SHELL(TQTKDitchEarthBottomAreaDeductByFact, GetBottomShell)

void TQTKDitchEarthLaggingBoardOriginalArea::WriteExpr(IRDXRecord* subject, double area) const
{
    // Hands the measured area on to the routine that writes the expression for the lagging board;
    // the side and bottom rules below do the same with their own writers.
    BuildDitchEarthLaggingBoardAreaExpr(subject, area);
}

void TQTKDitchEarthSideAreaOriginal::WriteExpr(IRDXRecord* subject, double area) const
{
    BuildDitchEarthSideAreaExpr(subject, area);
}

void TQTKDitchEarthBottomAreaOriginal::WriteExpr(IRDXRecord* subject, double area) const
{
    BuildDitchEarthBottomAreaExpr(subject, area);
}

bool TQTKDitchEarthLaggingBoardAreaDeduct::GivesWay(IRDXRecord* subject, IRDXRecord* object) const
{
    // Between two kinds of earthwork the kind order alone decides, and depth plays no part.
    const int type = EarthRecordType(subject);
    if (type != EarthRecordType(object))
        return IsEarthKindBefore(subject, object);
    // Within one kind the bottom levels decide. Two ditches must also run parallel, so crossing
    // ditches do not give way to each other under this rule.
    return IsEarthBottomNotLower(subject, object, 0) &&
           (type != CDitchEarthType || IsLineEntsParallel(subject, object));
}

bool TQTKDitchEarthFaceDeductByFact::GivesWay(IRDXRecord* subject, IRDXRecord* object) const
{
    // An element of another kind always wins over the subject. Between two of the same kind the
    // line cut test decides which one gives way.
    return EarthRecordType(subject) != EarthRecordType(object) || IsLineEntCutBy(subject, object, false);
}

// ---------------------------------------------------------------------------
// Layer volumes

#define QTK_DITCH_EARTH_LAYER(cls, getter, expr)             \
    TQTKEarthLayerVolume::TCalcOf cls::Calc() const          \
    {                                                        \
        return &IQTKEarthworkCalcEDO::getter;                \
    }                                                        \
    TQTKEarthLayerVolume::TExpr cls::Expr(IRDXRecord*) const \
    {                                                        \
        return &expr;                                        \
    }
// Each use supplies two hooks for one layer: the member function that fetches its calculator and
// the routine that writes its expression. The two must name the same layer, or the volume and its
// written expression would disagree.
QTK_DITCH_EARTH_LAYER(TQTKDitchEarthVolume, GetEarthSolidCalc, BuildDitchEarthVolExpr)
QTK_DITCH_EARTH_LAYER(TQTKDitchEarthWetVolume, GetWetSolidCalc, BuildDitchEarthWetVolExpr)
QTK_DITCH_EARTH_LAYER(TQTKDitchEarthFrozonVolume, GetFrozenSolidCalc, BuildDitchEarthFrozenVolExpr)
#undef QTK_DITCH_EARTH_LAYER

void RegisterDitchEarthRules(TStrategyRegistry& registry)
{
    // The rules are grouped by what they measure. Deductions appear ahead of the layer volumes
    // they affect, and a new ditch rule needs its own entry here to be registered with the rest.
    QTK_REGISTER(registry, TQTKDitchEarthSectionArea);
    QTK_REGISTER(registry, TQTKDitchEarthFrozenSectionArea);
    QTK_REGISTER(registry, TQTKDitchEarthWetSectionArea);
    QTK_REGISTER(registry, TQTKDitchEarthMidLength);
    QTK_REGISTER(registry, TQTKDitchEarthWallMidLength);
    QTK_REGISTER(registry, TQTKDitchEarthWallMidLength97);
    QTK_REGISTER(registry, TQTKDitchEarthVolumeIncrement);
    QTK_REGISTER(registry, TQTKDitchEarthVolumeDeductFact);
    QTK_REGISTER(registry, TQTKDitchEarthVolumeDeductFactDitch);
    QTK_REGISTER(registry, TQTKDitchEarthVolumeDeductDitchByWall);
    QTK_REGISTER(registry, TQTKDitchEarthVolumeDeductOriginal);
    QTK_REGISTER(registry, TQTKDitchEarthVolumeDeductOriginalNonparallelDitchEarth);
    QTK_REGISTER(registry, TQTKDitchEarthVolumeDeductOriginalDitchEarth);
    QTK_REGISTER(registry, TQTKDitchEarthVolumeDeductErect);
    QTK_REGISTER(registry, TQTKDitchEarthVolumeDeductErectNonparallelDitchEarth);
    QTK_REGISTER(registry, TQTKDitchEarthVolumeDeductErectDitchEarth);
    QTK_REGISTER(registry, TQTKDitchEarthFrozenVolumeDeductFrozen);
    QTK_REGISTER(registry, TQTKDitchEarthFrozenVolumeDeductFrozenDitch);
    QTK_REGISTER(registry, TQTKDitchEarthFrozenVolumeDeductOriginalEarthwork);
    QTK_REGISTER(registry, TQTKDitchEarthFrozenVolumeDeductOriginalDitchEarth);
    QTK_REGISTER(registry, TQTKDitchEarthFrozenVolumeDeductErectEarthwork);
    QTK_REGISTER(registry, TQTKDitchEarthFrozenVolumeDeductErectDitchEarth);
    QTK_REGISTER(registry, TQTKDitchEarthWetVolumeDeductWet);
    QTK_REGISTER(registry, TQTKDitchEarthWetVolumeDeductWetDitch);
    QTK_REGISTER(registry, TQTKDitchEarthWetVolumeDeductOriginal);
    QTK_REGISTER(registry, TQTKDitchEarthWetVolumeDeductOriginalDitchEarth);
    QTK_REGISTER(registry, TQTKDitchEarthWetVolumeDeductErect);
    QTK_REGISTER(registry, TQTKDitchEarthWetVolumeDeductErectDitchEarth);
    QTK_REGISTER(registry, TQTKDitchEarthLaggingBoardOriginalArea);
    QTK_REGISTER(registry, TQTKDitchEarthLaggingBoardAreaDeduct);
    QTK_REGISTER(registry, TQTKDitchEarthSideAreaOriginal);
    QTK_REGISTER(registry, TQTKDitchEarthSideAreaDeductByFact);
    QTK_REGISTER(registry, TQTKDitchEarthBottomAreaOriginal);
    QTK_REGISTER(registry, TQTKDitchEarthBottomAreaDeductByFact);
    QTK_REGISTER(registry, TQTKDitchEarthVolume);
    QTK_REGISTER(registry, TQTKDitchEarthWetVolume);
    QTK_REGISTER(registry, TQTKDitchEarthFrozonVolume);
    QTK_REGISTER(registry, TQTKDitchEarthAxisLength);
}
