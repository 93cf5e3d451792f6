/*
 * Measures the earth dug for pits and excavations, divided from the bottom up into a cut, a wet
 * and a frozen layer. Settings and edge information lead to a widened bottom outline and slope
 * widths, these to the upright and the sloped solid, and those to the layer solids, face shells
 * and calculators. Results are kept after first use and shared between these steps. Solids and
 * outlines that are replaced move to dropped_, because callers hold raw pointers to them.
 * UpdateByCalcSetting retires everything that depends on the switches, so that later requests
 * follow the new settings.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKPitEarthCalcEDO.h"

#include <algorithm>
#include <cmath>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthSolidCommon.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonEarthwork.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/QTKSlopeEarthPolyBuilder.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Depths, slope factors and volumes up to this size are treated as zero; bottom faces are also
// matched by direction with it.
constexpr double CLengthTol = 0.0010123456789;

}  // namespace

// The outline the earth stands on. The edge map is empty when no working face was added, and edges
// then match the element's outline by index.
struct TQTKPitEarthCalcEDO::TBottom {
    TVRMMultiPolygon2d outline;
    std::vector<std::vector<int>> edgeMap;
};

// The widths belong to the full depth, one per edge, running through the rings in order.
struct TQTKPitEarthCalcEDO::TSlopeBottom {
    TVRMMultiPolygon2d outline;
    std::vector<double> widths;
};

// ---------------------------------------------------------------------------
// Creation, settings and depths

TQTKPitEarthCalcEDO::TQTKPitEarthCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKEarthworkCalcEDO(mode, drawObj)
{
    // Read once here: later steps use level_ to choose between prisms and the inclined builder. A
    // shape that is no face keeps the member's default.
    if (const auto* face = FastCast<const IQTKFaceShape>(drawObj->GetShape()))
        level_ = face->IsLevel();
}

TQTKPitEarthCalcEDO::~TQTKPitEarthCalcEDO() = default;
TQTKExcavatedEarthCalcEDO::~TQTKExcavatedEarthCalcEDO() = default;

bool TQTKPitEarthCalcEDO::SwitchOn(const char* key)
{
    // BuildOriginalPolyhedron forces both switches on for this object, which bypasses the
    // settings. Otherwise a missing field reads as 0, which is off, as is every value but 1.
    if (TQTKEarthSwitchesForcedOn::IsForcedOn(this))
        return true;
    return FieldValueInteger(GetSettingRow(GetCalculatorSetting(), "EarthworkCalcSetting"), key, 0) == 1;
}

bool TQTKPitEarthCalcEDO::HasWorkingFace()
{
    return SwitchOn(WorkingFaceKey());
}

bool TQTKPitEarthCalcEDO::HasSlope()
{
    return SwitchOn(SlopeKey());
}

double TQTKPitEarthCalcEDO::GetBottomElev()
{
    return EarthBottomElev(GetElementDrawObj());
}

double TQTKPitEarthCalcEDO::GetDepth()
{
    const auto* shape = FastCast<const IQTKPointShape>(GetElementDrawObj()->GetShape());
    return shape ? shape->GetTopElev() - shape->GetBottomElev() : 0.0;
}

double TQTKExcavatedEarthCalcEDO::GetDepth()
{
    const auto* shape = FastCast<const IQTKFaceShape>(GetElementDrawObj()->GetShape());
    // The face shape's elevation value is used as the height of the earth above its bottom.
    return shape ? shape->GetElev() : 0.0;
}

// The element's own thickness, else the project's; never below 0 (a negative
// thickness would make the ordinary earth deeper than the pit) nor beyond the depth.
double TQTKPitEarthCalcEDO::ReadLayerDepth(std::atomic<double>& cache, const char* name)
{
    // A negative value means not read yet. Threads that arrive together may each compute the
    // value, and the last store stands.
    const double kept = cache.load(std::memory_order_acquire);
    if (kept >= 0)
        return kept;
    // A thickness of 500 in a pit 300 deep counts as 300.
    const double value = std::min(GetDepth(), ReadEarthLayerThickness(GetElementDrawObj(), name));
    cache.store(value, std::memory_order_release);
    return value;
}

double TQTKPitEarthCalcEDO::GetFrozenDepth()
{
    return ReadLayerDepth(frozenDepth_, "FrozenEarthThickness");
}

double TQTKPitEarthCalcEDO::GetWetDepth()
{
    return ReadLayerDepth(wetDepth_, "WetEarthThickness");
}

double TQTKPitEarthCalcEDO::GetCutDepth()
{
    // A depth of 3000 with 500 frozen and 1000 wet leaves 1500. Layers that together exceed the
    // depth leave 0.
    return std::max(0.0, GetDepth() - GetFrozenDepth() - GetWetDepth());
}

double TQTKPitEarthCalcEDO::FrozenThickness()
{
    // This can be less than GetFrozenDepth, because the wet layer goes first when both do not fit:
    // a depth of 3000 with 2000 frozen and 1500 wet leaves no cut and a frozen thickness of 1500.
    // The three layers then still add up to the depth.
    return std::max(0.0, GetDepth() - GetCutDepth() - GetWetDepth());
}

double TQTKPitEarthCalcEDO::MaxSlopeFactor()
{
    double factor = maxSlopeFactor_.load(std::memory_order_acquire);
    // A negative value marks the factor as not read yet, so it is looked up when first needed.
    if (factor < 0) {
        GetEdoSlopeFactor(this, factor);
        maxSlopeFactor_.store(factor, std::memory_order_release);
    }
    return factor;
}

// ---------------------------------------------------------------------------
// Outlines and slope widths

IQTKEdgeInfo* TQTKPitEarthCalcEDO::EdgeInfo(int index) const
{
    return EarthEdgeInfo(GetElementDrawObj(), index);
}

double TQTKPitEarthCalcEDO::SlopeFactorOfEdge(int index, bool elementDefault) const
{
    return EarthEdgeSlopeFactor(GetElementDrawObj(), index, elementDefault);
}

const TVRMMultiPolygon2d* TQTKPitEarthCalcEDO::GetShapeOutline()
{
    return KeepOnce(outline_, [this] { return MakeEarthShapeOutline(GetElementDrawObj()); }).get();
}

std::shared_ptr<const TQTKPitEarthCalcEDO::TBottom> TQTKPitEarthCalcEDO::Bottom()
{
    return KeepOnce(bottom_, [this] {
        auto bottom = std::make_shared<TBottom>();
        const TVRMMultiPolygon2d& outline = *GetShapeOutline();
        // The edge map stays empty here, which tells later steps to match edges by index.
        if (!HasWorkingFace()) {
            bottom->outline = outline;
            return std::shared_ptr<const TBottom>(std::move(bottom));
        }
        const double faceWidth = EdoPropValueFloat(GetElementDrawObj()->GetPropValues(), "WorkingFaceWidth");
        // An excavation's edges take the working face of their own slope information.
        TQTKEarthOutline widened = WidenEarthOutline(
            outline,
            [&](int edge) {
                if (IsExcavation())
                    if (const auto* info = FastCast<const ISlopeFactorEdgeInfo>(EdgeInfo(edge)))
                        return info->GetWorkingFaceWidth();
                // Edges without slope information of their own, and the edges of a plain pit, take
                // the element's width.
                return faceWidth;
            },
            IsExcavation());
        bottom->outline = std::move(widened.outline);
        bottom->edgeMap = std::move(widened.edgeMap);
        return std::shared_ptr<const TBottom>(std::move(bottom));
    });
}

const TVRMMultiPolygon2d* TQTKPitEarthCalcEDO::GetBottomPolygon()
{
    // The outline belongs to the kept bottom. The pointer outlives a settings change, since
    // UpdateByCalcSetting moves the old bottom to dropped_ instead of releasing it.
    return &Bottom()->outline;
}

std::vector<std::vector<int>> TQTKPitEarthCalcEDO::GetEdgeMap()
{
    return Bottom()->edgeMap;
}

// Gives one width per edge of the bottom outline, in ring order, for earth of the given height.
// With a factor of 0.5 and a height of 2000 an edge gets 1000; corners the working face made (edge
// -1) get 0. With the slopes off the list keeps its full length but holds zeros, so callers can
// still pair it with the edges.
void TQTKPitEarthCalcEDO::CalcSlopeWidths(std::vector<double>& widths, double height)
{
    const std::shared_ptr<const TBottom> bottom = Bottom();
    // The excavation's callers test its slope switch themselves.
    const bool slope = IsExcavation() || HasSlope();
    widths.clear();
    if (!bottom->edgeMap.empty()) {
        for (const std::vector<int>& ring : bottom->edgeMap)
            for (const int edge : ring)
                widths.push_back(slope && edge >= 0 ? height * SlopeFactorOfEdge(edge, true) : 0.0);
        return;
    }
    const int count = bottom->outline.GetEdgeCount();
    for (int i = 0; i < count; ++i)
        widths.push_back(slope ? height * SlopeFactorOfEdge(i, true) : 0.0);
}

const TVRMMultiPolygon2d* TQTKPitEarthCalcEDO::GetSlopeBottomPolygon()
{
    return &KeepOnce(slopeBottom_, [this] {
                auto result = std::make_shared<TSlopeBottom>();
                std::vector<double> widths;
                CalcSlopeWidths(widths, GetDepth());
                // The widths are one flat list over all rings, and k marks where the current
                // ring's share begins. Rings of 4 and 3 edges take entries 0 to 3 and 4 to 6.
                size_t k = 0;
                for (const TVRMPolygon2d& ring : Bottom()->outline.Items()) {
                    const size_t count = static_cast<size_t>(ring.GetEdgeCount());
                    // Clamped to the list, so a list shorter than the edge count gives a short or
                    // empty share instead of reading past its end.
                    const size_t end = std::min(widths.size(), k + count);
                    std::vector<double> share(widths.begin() + static_cast<std::ptrdiff_t>(std::min(k, end)),
                                              widths.begin() + static_cast<std::ptrdiff_t>(end));
                    k += count;
                    TVRMPolygon2d standing;
                    std::vector<double> standingWidths;
                    // A result below 2 is accepted, and the ring is replaced by the standing
                    // polygon with its own widths, which need not have as many edges. Otherwise
                    // the ring and its share go in unchanged.
                    if (!share.empty() &&
                        TVRMPolyhedron3d::GetOffsetBottomPoly(ring, share, standing, standingWidths) < 2) {
                        result->outline.Add(std::move(standing));
                        result->widths.insert(result->widths.end(), standingWidths.begin(), standingWidths.end());
                    } else {
                        result->outline.Add(ring);
                        result->widths.insert(result->widths.end(), share.begin(), share.end());
                    }
                }
                return std::shared_ptr<const TSlopeBottom>(std::move(result));
            })->outline;
}

void TQTKPitEarthCalcEDO::GetSlopeWidths(std::vector<double>& widths, double height)
{
    // Called for its effect: it makes sure that slopeBottom_ is there before it is read on the
    // next line.
    GetSlopeBottomPolygon();
    const std::shared_ptr<const TSlopeBottom> slopeBottom = Kept(slopeBottom_);
    const double depth = GetDepth();
    widths.clear();
    for (const double width : slopeBottom->widths)
        widths.push_back(depth > CLengthTol ? width * height / depth : 0.0);
}

// ---------------------------------------------------------------------------
// Solids

std::unique_ptr<TVRMPolyhedron3d> TQTKPitEarthCalcEDO::BuildErectSolid()
{
    const TVRMMultiPolygon2d& bottom = *GetBottomPolygon();
    // A level bottom needs no plane: a prism over the widened outline is the whole solid.
    if (level_)
        return TVRMPolyhedron3d::CreatePrism(bottom, GetBottomElev(), GetDepth());
    const auto* shape = FastCast<const IQTKFaceShape>(GetElementDrawObj()->GetShape());
    const std::unique_ptr<TVRMPlane3d> plane = GetFaceShapePlane(shape, true);
    // Without a plane there is nothing to stand on, and the result is an empty solid, not null.
    if (!plane)
        return std::make_unique<TVRMPolyhedron3d>();
    bool failed = false;
    // Zero factors make the sides upright; the top lies at the bottom elevation plus the depth.
    return TQTKSlopeEarthPolyBuilder(*plane, GetBottomElev() + GetDepth())
        .BuildEarthPoly(bottom, std::vector<double>(static_cast<size_t>(bottom.GetEdgeCount()), 0.0), failed, true);
}

const TVRMPolyhedron3d* TQTKPitEarthCalcEDO::GetErectSolid()
{
    return KeepOnce(erectSolid_, [this] { return std::shared_ptr<const TVRMPolyhedron3d>(BuildErectSolid()); }).get();
}

// The height is the full depth when nothing is frozen, else that of the cut and wet layers. The
// slope widths follow it, so the slopes keep their gradient either way.
std::unique_ptr<TVRMPolyhedron3d> TQTKPitEarthCalcEDO::BuildLevelSlopedSolid(double height)
{
    std::vector<double> widths;
    CalcSlopeWidths(widths, height);
    return BuildLevelSlopedEarth(*GetBottomPolygon(), widths, GetBottomElev(), height);
}

std::unique_ptr<TVRMPolyhedron3d> TQTKPitEarthCalcEDO::BuildFrozenOver(const TVRMPolyhedron3d& lower)
{
    const double thickness = FrozenThickness();
    auto frozen = std::make_unique<TVRMPolyhedron3d>();
    // Each upward face of the earth below is raised by the frozen thickness and the pieces are
    // united, so the layer stands upright on the sloped earth and follows its top outline.
    if (lower.GetFaceCount() > 2) {
        for (const TVRMFace3d& face : lower.GetFaces())
            if (FacesUp(face))
                UniteEarthLayer(*frozen, *TVRMPolyhedron3d::CreateFromFace(face, thickness));
        if (frozen->HasFaces())
            return frozen;
    }
    // Reached when the earth below offers no face to build on, as when frost takes the whole
    // depth; the layer then rises from the bottom outline itself.
    return TVRMPolyhedron3d::CreatePrism(*GetBottomPolygon(), GetBottomElev(), thickness);
}

TQTKEarthFrozenSplit TQTKPitEarthCalcEDO::SplitAtFrozenPlane(const TVRMPolyhedron3d& solid)
{
    // With the bottom at -3000, 1500 of cut and 1000 wet, the plane lies at -500.
    const double level = GetBottomElev() + GetCutDepth() + GetWetDepth();
    // The callback supplies the part of the upright solid above a level, and runs when the split
    // asks for it.
    return SplitEarthAtFrozenPlane(solid, level, FrozenThickness(),
                                   [&](double above) { return EarthPartAbove(*GetErectSolid(), above); });
}

std::unique_ptr<TVRMPolyhedron3d> TQTKPitEarthCalcEDO::BuildFactSolid()
{
    // With the switch on but a largest factor of about 0, the upright solid is used.
    const bool slope = HasSlope() && MaxSlopeFactor() > CLengthTol;
    const bool frozen = GetFrozenDepth() > CLengthTol;
    if (level_ && slope) {
        if (!frozen)
            return BuildLevelSlopedSolid(GetDepth());
        // The slopes stop at the underside of the frozen layer, so the sloped part is built for
        // the lower height alone.
        std::unique_ptr<TVRMPolyhedron3d> lower = BuildLevelSlopedSolid(GetCutDepth() + GetWetDepth());
        // The layer is kept as it is made, so that GetFrozenSolid returns the very body that is
        // united into the fact solid.
        const std::shared_ptr<const TVRMPolyhedron3d> layer =
            KeepOnce(frozenSolid_, [&] { return std::shared_ptr<const TVRMPolyhedron3d>(BuildFrozenOver(*lower)); });
        UniteEarthLayer(*lower, *layer);
        return lower;
    }
    if (!level_ && slope) {
        const auto* shape = FastCast<const IQTKFaceShape>(GetElementDrawObj()->GetShape());
        const std::unique_ptr<TVRMPlane3d> plane = GetFaceShapePlane(shape, true);
        const std::shared_ptr<const TBottom> bottom = Bottom();
        std::vector<double> factors;
        if (!bottom->edgeMap.empty()) {
            for (const std::vector<int>& ring : bottom->edgeMap)
                for (const int edge : ring)
                    factors.push_back(edge >= 0 ? SlopeFactorOfEdge(edge, false) : 0.0);
        } else {
            for (int i = 0; i < bottom->outline.GetEdgeCount(); ++i)
                factors.push_back(SlopeFactorOfEdge(i, false));
        }
        // Starts as true, so a missing plane leads to the upright solid just as a failed build
        // does.
        bool failed = true;
        std::unique_ptr<TVRMPolyhedron3d> solid;
        if (plane)
            solid = TQTKSlopeEarthPolyBuilder(*plane, GetBottomElev() + GetDepth())
                        .BuildEarthPoly(bottom->outline, factors, failed, true);
        if (failed)
            solid = GetErectSolid()->Clone();
        if (!frozen)
            return solid;
        // Over an inclined bottom the full solid is built first and then divided at the frozen
        // plane, not stacked from two parts.
        TQTKEarthFrozenSplit split = SplitAtFrozenPlane(*solid);
        {
            std::lock_guard guard(DataLock());
            // The former layer is put aside, not released, as GetFrozenSolid may have handed out a
            // pointer to it. The new one is a clone because split.frozen is still needed for the
            // union below.
            dropped_.push_back(std::move(frozenSolid_));
            frozenSolid_ = std::shared_ptr<const TVRMPolyhedron3d>(split.frozen->Clone());
        }
        // The fact solid is put together from the split parts, so it agrees with the frozen layer
        // just kept.
        UniteEarthLayer(*split.lower, *split.frozen);
        return std::move(split.lower);
    }
    // Without slopes the upright solid already spans the full depth, frozen layer included.
    return GetErectSolid()->Clone();
}

const TVRMPolyhedron3d* TQTKPitEarthCalcEDO::GetFactSolid()
{
    return KeepOnce(factSolid_, [this] { return std::shared_ptr<const TVRMPolyhedron3d>(BuildFactSolid()); }).get();
}

const TVRMPolyhedron3d* TQTKPitEarthCalcEDO::GetFrozenSolid()
{
    // Without frost an empty solid is kept, so callers get a valid pointer and the fact solid need
    // not be built.
    if (GetFrozenDepth() <= CLengthTol)
        return KeepOnce(frozenSolid_, [] { return std::make_shared<const TVRMPolyhedron3d>(); }).get();
    // Must come before the KeepOnce below: building the fact solid can fill frozenSolid_ as a side
    // effect. The factory serves the cases where it did not, for example when the fact solid was
    // already kept and the layer has been dropped since.
    const TVRMPolyhedron3d& fact = *GetFactSolid();
    return KeepOnce(frozenSolid_,
                    [&] {
                        const double level = GetBottomElev() + GetCutDepth() + GetWetDepth();
                        // For a level bottom or upright sides a plain cut at the frozen plane is
                        // enough; sloped earth over an inclined bottom needs the same split as in
                        // BuildFactSolid.
                        if (level_ || !(HasSlope() && MaxSlopeFactor() > CLengthTol))
                            return std::shared_ptr<const TVRMPolyhedron3d>(EarthPartAbove(fact, level));
                        return std::shared_ptr<const TVRMPolyhedron3d>(std::move(SplitAtFrozenPlane(fact).frozen));
                    })
        .get();
}

std::unique_ptr<TVRMPolyhedron3d> TQTKPitEarthCalcEDO::BuildOriginalPolyhedron()
{
    std::unique_ptr<TVRMPolyhedron3d> solid;
    {
        // The forcing covers this inner scope, so SwitchOn answers true for both switches while
        // the solid is built and not afterwards.
        const TQTKEarthSwitchesForcedOn forced(this);
        solid = BuildFactSolid();
    }
    // The frozen layer was made with the switches on: the next request makes it as the settings say.
    std::lock_guard guard(DataLock());
    dropped_.push_back(std::move(frozenSolid_));
    return solid;
}

void TQTKPitEarthCalcEDO::Prepare(IRDXRecord* record)
{
    TQTKCalculatorEDO::Prepare(record);
    // The result is not used; the call has the relation solid requested during preparation instead
    // of at the first query.
    GetRelationPolyhedronIntf();
}

void TQTKPitEarthCalcEDO::UpdateByCalcSetting()
{
    {
        // What callers may still hold stays alive with the object.
        std::lock_guard guard(DataLock());
        // Moving a pointer out leaves the member empty, which makes the next request rebuild it
        // under the new switches.
        dropped_.push_back(std::move(outline_));
        dropped_.push_back(std::move(bottom_));
        dropped_.push_back(std::move(slopeBottom_));
        dropped_.push_back(std::move(factSolid_));
        dropped_.push_back(std::move(erectSolid_));
        dropped_.push_back(std::move(frozenSolid_));
        dropped_.push_back(TakeWetSolid());
    }
    // Calculators made over the dropped solids would keep the old switches.
    ForgetCalcs();
    // Must follow the drops above, as GetShapeOutline fills outline_ again. The new original is a
    // plain prism over the element's own outline, with neither working face nor slopes.
    ReplaceOriginalPolyhedronKeepingOld(TVRMPolyhedron3d::CreatePrism(*GetShapeOutline(), GetBottomElev(), GetDepth()));
}

// ---------------------------------------------------------------------------
// Shells and volume calculators

namespace {

// The direction the bottom faces look: down its face elevation, else straight down.
TVRMVector3d BottomDirection(const IQTKElementDrawObj* drawObj)
{
    if (const auto* face = FastCast<const IQTKFaceShape>(drawObj->GetShape()))
        if (const IQTKFaceElevInfo* elev = face->GetFaceElevInfo())
            return -elev->GetNormal().Unit();
    return {0, 0, -1};
}

}  // namespace

// Kind 0: the upright side faces; 1: every side face; 2: the bottom faces;
// each of the part below the frozen layer.
std::shared_ptr<TQTKShellCalc3d> TQTKPitEarthCalcEDO::BuildShell(int kind)
{
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    const RecordRef record(GetElementDrawObj()->GetRecord());
    const double unfrozen = GetCutDepth() + GetWetDepth();
    // When frost takes the whole depth nothing lies below it, and the shell has no faces.
    if (unfrozen <= CLengthTol)
        return std::make_shared<TQTKShellCalc3d>(std::move(shell), record);
    // For every side face with the slopes off the upright solid is used; the other cases take the
    // fact solid.
    const TVRMPolyhedron3d& source = kind == 1 && !HasSlope() ? *GetErectSolid() : *GetFactSolid();
    // The cut removes the frozen layer, so its sides do not enter the shell.
    const std::unique_ptr<TVRMPolyhedron3d> below = CutEarthAt(source, GetBottomElev() + unfrozen, nullptr);
    const TVRMVector3d down = BottomDirection(GetElementDrawObj());
    for (const TVRMFace3d& face : below->GetFaces()) {
        // The last argument tells whether the face looks along the bottom direction, which on an
        // inclined bottom is not straight down.
        if (IsEarthShellFace(kind, face, face.GetNormal().IsEqualTo(down, CLengthTol)))
            shell->AddFace(face);
    }
    return std::make_shared<TQTKShellCalc3d>(std::move(shell), record);
}

// The calculator over Solid, scaled so that it counts Formula (the volume the
// rules of measurement prescribe) where the bottom is level; 1 otherwise.
std::shared_ptr<TVRMDividedSolidCalc3d> TQTKPitEarthCalcEDO::MakeFormulaCalc(std::unique_ptr<TVRMPolyhedron3d> solid,
                                                                             double formula)
{
    const double geometric = solid->GetVolume();
    // A formula volume of 110 over a solid of 100 gives a factor of 1.1. A negative formula means
    // that none applies, and a solid with hardly any volume is not used as a divisor.
    const double factor = level_ && formula >= 0 && geometric > CLengthTol ? formula / geometric : 1.0;
    return MakeSolidCalc(std::move(solid), factor);
}

std::shared_ptr<TVRMDividedSolidCalc3d> TQTKPitEarthCalcEDO::BuildLayerCalc(int kind)
{
    // The wet layer has no formula here, so -1 makes it count its own volume.
    if (kind == CWetLayer)
        return MakeFormulaCalc(GetWetSolid()->Clone(), -1.0);
    if (kind == CFrozenLayer) {
        double area = GetBottomPolygon()->Area();
        if (HasSlope()) {
            std::vector<double> widths;
            // The frozen layer stands upright on the earth below, so its area is that of the
            // outline offset by the widths reached at the top of the cut and wet layers, and the
            // formula is that area times the thickness.
            CalcSlopeWidths(widths, GetCutDepth() + GetWetDepth());
            area = GetEarthPolygonOffsetArea(GetElementDrawObj()->GetRecord(), widths);
        }
        return MakeFormulaCalc(GetFrozenSolid()->Clone(), FrozenThickness() * area);
    }
    const double cut = GetCutDepth();
    const double bottomArea = GetBottomPolygon()->Area();
    // The prismoid formula over the bottom, the top and the middle section.
    double formula = cut * bottomArea;
    if (HasSlope()) {
        IRDXRecord* record = GetElementDrawObj()->GetRecord();
        std::vector<double> widths;
        // The same vector serves the top and then the middle section, so each area must be taken
        // before the widths are computed again.
        CalcSlopeWidths(widths, cut);
        const double top = GetEarthPolygonOffsetArea(record, widths);
        CalcSlopeWidths(widths, cut / 2);
        const double middle = GetEarthPolygonOffsetArea(record, widths);
        // For a square bottom of side 4, a cut of 2 and a factor of 0.5, the top is 6 by 6 and the
        // middle 5 by 5: 2 * (16 + 36 + 4 * 25) / 6 is about 50.67.
        formula = cut * (bottomArea + top + 4 * middle) / 6;
    }
    // The solid is the fact solid below the top of the cut layer, so the wet and frozen layers are
    // left out.
    return MakeFormulaCalc(CutEarthAt(*GetFactSolid(), GetBottomElev() + cut, nullptr), formula);
}

void TQTKPitEarthCalcEDO::ClearQtyItems()
{
    TQTKCalculatorEDO::ClearQtyItems();
    ForgetLaggingBoardShell();
}

int TQTKPitEarthCalcEDO::OriginalDetailKind(int qtyId) const
{
    // The range test must come first, since the remainder alone would give 365 a kind of 6. Both
    // ranges map to 0 to 4: 359 and 369 give 0, 363 and 373 give 4, and the ids between the ranges
    // give -1.
    if ((qtyId >= 359 && qtyId <= 363) || (qtyId >= 369 && qtyId <= 373))
        return (qtyId - 359) % 10;
    return -1;
}
