/*
 * Models the teeth by which a tie column is indented into its walls, and the calculators that
 * measure them. There are two separate models: BuildIndentingPolyhedron unites one piece per wall
 * and feeds the volume and side shell calculators, while GetIndentingSolid moves edges of the
 * column outline by a rule from the settings and extrudes the result. Neighbours are then
 * subtracted from the calculators according to their element type. Results are stored on the
 * object; FreeCalcCache drops the calculators but keeps both solids.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKTieColumnCalcEDO.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKColumnCalcCommon.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Calculator/Common/QTKOverhighCalcHolderIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
constexpr int CIndentingRuleQty = 974;
constexpr int CStripUnitRuleQty = 3514;
constexpr int CFullIndentRule = 5558;
constexpr int CHalfIndentRule = 5559;
constexpr int CStripFDUnitType = 81;

// The first "InternalQtyCalcRule" row of the calculation settings for the quantity; nil when none.
IRDXRecord* FindQtyRuleRow(int qtyId)
{
    // Missing settings, database or table give the same null as a missing row, so callers have one
    // case to handle.
    const TableSourceRef settings = GCalculatorSetting();
    const IRDXDatabase* database = settings ? settings->GetDatabase() : nullptr;
    const IRDXTable* rules = database ? database->GetTable("InternalQtyCalcRule") : nullptr;
    if (!rules)
        return nullptr;
    // Rows are taken in table order and the first match wins. A row without a readable ID reads as
    // -1 and so matches no real quantity.
    for (int i = 0; i < rules->GetRowCount(); ++i)
        if (IRDXRecord* row = rules->GetRow(i); FieldValueInteger(row, "InternalQtyID", -1) == qtyId)
            return row;
    return nullptr;
}

bool IsTypeIn(int typeId, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), typeId) != types.end();
}

bool IsConcreteRecord(IRDXRecord* record)
{
    return IsConcreteElement(GetRecordDrawObj(record));
}

// A wall's plan: its object's band between the side lines, else its solid's
// projection; nil when it has neither.
std::unique_ptr<TVRMMultiPolygon2d> WallPlanPolygon(IRDXRecord* wall)
{
    // An empty plan is treated like a missing one and falls through to the solid. The plan belongs
    // to the wall's object, so the caller gets a copy.
    if (const auto line = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(wall, true)))
        if (const TVRMMultiPolygon2d* plan = line->GetPlanPolygon(); plan && !plan->IsEmpty())
            return std::make_unique<TVRMMultiPolygon2d>(*plan);
    if (const IQTKElementDrawObj* drawObj = GetRecordDrawObj(wall))
        if (const std::unique_ptr<TVRMPolyhedron3d> solid = drawObj->BuildPolyhedron(true, nullptr, 0.0, 0))
            return solid->GetProjectiveXYPoly();
    return nullptr;
}

// Elements that always take precedence over the toothing: openings, beams,
// slabs, foundation beams, rafts, beddings, copings, isolated foundation units.
bool AlwaysDeducted(int typeId, bool withFlights)
{
    // The flag only matters for types 8 and 9: type 8 is deducted with it and not without it,
    // while type 17 is deducted either way.
    return (typeId >= 4 && typeId <= 7) || (withFlights && (typeId == 8 || typeId == 9)) ||
           (typeId >= 15 && typeId <= 20) || IsTypeIn(typeId, {47, 48, 55, 70, 82});
}

// The superposition kind set (bit value) a neighbour's solid takes from an
// indenting shell; 0 when it takes nothing. Strip foundation units are
// subtracted twice (element object solid, then the element's own solid).
int ShellKinds(int typeId)
{
    // Walls take their contact from a shell whether or not they are concrete; the volume
    // deductions do ask for concrete.
    if (typeId == 0 || typeId == 1 || typeId == CStripFDUnitType)
        return CVRMSuperpositionContact;
    if (AlwaysDeducted(typeId, false))
        return CVRMSuperpositionBoth;
    return 0;
}

// A template because it serves both the ordinary and the overhigh shell calculator; all it needs
// is a Subtract taking a solid, a record and the kinds.
template <class TShellCalc>
void DeductFromShell(TShellCalc& calc, IQTKCalculatorEDO& owner)
{
    const int count = owner.GetRelatedCount();
    for (int i = 0; i < count; ++i) {
        const RecordRef record = owner.GetRelated(i);
        const int typeId = GetRecordElementTypeID(record.get());
        const int kinds = ShellKinds(typeId);
        // Skips before the neighbour's solid is asked for, so types that take nothing cost no
        // geometry.
        if (kinds == 0)
            continue;
        const Ref<IQTKPolyhedron3dIntf> solid = GetCalcEDO(record, true)->GetOriginalPolyhedronIntf();
        calc.Subtract(*solid->GetPolyhedron(), record.get(), kinds);
        if (typeId == CStripFDUnitType)
            calc.Subtract(*GetRecordDrawObj(record.get())->BuildPolyhedron(true, nullptr, 0.0, 0), record.get(), kinds);
    }
}

}  // namespace

TQTKTieColumnCalculatorEDO::TQTKTieColumnCalculatorEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKColumnCalculatorEDO(mode, drawObj)
{
}

TQTKTieColumnCalculatorEDO::~TQTKTieColumnCalculatorEDO() = default;

// Each of these accessors takes the data lock for itself. Reading the tag and then the length mode
// means two separate locks, so another thread may write between them.
int TQTKTieColumnCalculatorEDO::GetIndentingTag()
{
    std::lock_guard guard(DataLock());
    return indentingTag_;
}

void TQTKTieColumnCalculatorEDO::SetIndentingTag(int value)
{
    std::lock_guard guard(DataLock());
    indentingTag_ = value;
}

int TQTKTieColumnCalculatorEDO::GetIndentingLengthMode()
{
    std::lock_guard guard(DataLock());
    return indentingLengthMode_;
}

void TQTKTieColumnCalculatorEDO::SetIndentingLengthMode(int value)
{
    std::lock_guard guard(DataLock());
    indentingLengthMode_ = value;
}

// ---------------------------------------------------------------------------
// Relation solid

std::unique_ptr<TVRMPolyhedron3d> TQTKTieColumnCalculatorEDO::BuildRelationPolyhedron()
{
    IQTKElementDrawObj* drawObj = GetElementDrawObj();
    const IPropValues* values = drawObj->GetPropValues();
    std::unique_ptr<TVRMPolyhedron3d> own = drawObj->BuildPolyhedron(true, nullptr, 0.0, 0);
    // Only columns of Type 0 are widened for teeth; the others keep the element's own solid.
    if (EdoPropValueInteger(values, "Type") != 0)
        return own;
    // One span, the point shape's bottom to its top: the net bottom (raised by
    // a base) would stop the solid short of the top.
    const double bottom = PointShape().GetBottomElev();
    // CreatePrism takes a height, not a top elevation: a bottom of -100 and a top of 2900 give
    // 3000.
    const double height = PointShape().GetTopElev() - bottom;
    TVRMMultiPolygon2d grown;
    // A 240 by 240 outline with an indenting width of 60 grows to 360 by 360, since both sides
    // move.
    if (TVRMOffsetFunc2d::Offset(Outline(), EdoPropValueInteger(values, "IndentingWidth"), grown))
        return TVRMPolyhedron3d::CreatePrism(grown, bottom, height);
    // When the outline cannot be offset, the element's own plan is used ungrown over the same
    // span.
    return TVRMPolyhedron3d::CreatePrism(*own->GetProjectiveXYPoly(), bottom, height);
}

// ---------------------------------------------------------------------------
// Indenting polyhedron and solid

const TVRMPolyhedron3d* TQTKTieColumnCalculatorEDO::GetIndentingPolyhedron()
{
    // Null until BuildIndentingPolyhedron has run; this getter does not start the build.
    return Kept(indentingPolyhedron_).get();
}

void TQTKTieColumnCalculatorEDO::BuildIndentingPolyhedron()
{
    if (Kept(indentingPolyhedron_))
        return;
    std::lock_guard guard(indentingLock_);
    // Checked again because another thread may have finished the build while this one waited for
    // the lock.
    if (Kept(indentingPolyhedron_))
        return;
    IQTKElementDrawObj* drawObj = GetElementDrawObj();
    IRDXRecord* own = drawObj->GetRecord();
    // Starts as an empty solid, so a column without teeth still counts as built: the work is not
    // repeated, and the calculators can dereference the result.
    auto result = std::make_shared<TVRMPolyhedron3d>();
    TRecordList walls;
    if (EdoPropValueInteger(drawObj->GetPropValues(), "Type") == 0 &&
        GetRelatedByTypes(MakeElementTypeSet({0, 81, 86}), &walls)) {
        const double w = EdoPropValueFloat(drawObj->GetPropValues(), "IndentingWidth");
        const double netTop = GetCalcTopElev();
        const double netBottom = GetCalcBottomElev();
        bool first = true;
        for (const RecordRef& wall : walls) {
            if (!IsIndentableWall(wall.get()))
                continue;
            // The wall's top and bottom are asked for at a point, since they can vary along it;
            // the search for the point on the wall next to the column starts from the insertion
            // point.
            TVRMPoint2d at = PointShape().GetInsertPt();
            GetClosestPointOnWall(wall.get(), own, at);
            const IQTKLineShape* wallShape = GetRecordLineShape(wall.get());
            if (!wallShape)
                continue;
            // The tooth covers only the height that wall and column share. A wall from 0 to 3000
            // against a net column from 200 to 2800 gives 200 to 2800, a height of 2600.
            const double top = std::min(wallShape->GetTopElevAt(at), netTop);
            const double bottom = std::max(wallShape->GetBottomElevAt(at), netBottom);
            // Less than 1 of shared height gives no piece. A wall ending at 200 under a column
            // starting at 200 yields 201 > 200 and is skipped.
            if (bottom + 1.0 > top)
                continue;
            std::unique_ptr<TVRMPolyhedron3d> piece = BuildIndentingSolid(own, wall.get(), top - bottom, bottom, w);
            if (!piece)
                continue;
            // The first piece is copied, so the union never has to start from an empty solid.
            if (first)
                *result = *piece;
            else
                TVRMNewPolyBooleanOperator::BooleanOperate(*result, *piece, CVRMBoolUnion);
            first = false;
        }
    }
    // The finished solid is published in one assignment, so a reader finds either null or the
    // complete result. The data lock is taken only here, not held during the whole build.
    std::lock_guard dataGuard(DataLock());
    indentingPolyhedron_ = std::move(result);
}

const TVRMPolyhedron3d* TQTKTieColumnCalculatorEDO::GetIndentingSolid()
{
    return KeepOnce(indentingSolid_,
                    [this]() -> std::shared_ptr<TVRMPolyhedron3d> {
                        const IPropValues* values = GetElementDrawObj()->GetPropValues();
                        const IRDXRecord* row = FindQtyRuleRow(CIndentingRuleQty);
                        if (row && EdoPropValueInteger(values, "Type") == 0 &&
                            EdoPropValueFloat(values, "IndentingWidth") > 0.0) {
                            // A row without a rule gives -1, which matches neither rule, so the
                            // column keeps its original solid.
                            const int rule = FieldValueInteger(row, "CalcRuleID", -1);
                            if (rule == CFullIndentRule || rule == CHalfIndentRule)
                                return BuildIndentedOutlinePolyhedron(rule == CFullIndentRule);
                        }
                        return GetOriginalPolyhedronIntf()->GetPolyhedron()->Clone();
                    })
        .get();
}

std::unique_ptr<TVRMPolyhedron3d> TQTKTieColumnCalculatorEDO::BuildIndentedOutlinePolyhedron(bool full)
{
    TRecordList walls, insulating;
    GetRelatedByTypes(MakeElementTypeSet({0, CStripFDUnitType}), &walls);
    // Concrete walls are removed before the type 1 walls are appended, so the concrete test does
    // not apply to those.
    walls.erase(
        std::remove_if(walls.begin(), walls.end(), [](const RecordRef& r) { return IsConcreteRecord(r.get()); }),
        walls.end());
    GetRelatedByType(1, &insulating);
    walls.insert(walls.end(), insulating.begin(), insulating.end());

    const TVRMMultiPolygon2d& outline = Outline();
    if (outline.IsEmpty())
        return GetOriginalPolyhedronIntf()->GetPolyhedron()->Clone();
    // Only the first polygon of the outline has its edges moved.
    TVRMPolygon2d ring = outline.GetItems(0);
    const TVRMPoint2d insert = PointShape().GetInsertPt();
    const double w = EdoPropValueFloat(GetElementDrawObj()->GetPropValues(), "IndentingWidth");
    // A width of 60 gives 60 for the full rule and 30 for the half rule. The sign flips for a
    // clockwise ring so that edges move outwards whichever way the ring runs.
    double d = full ? w : w / 2.0;
    if (ring.IsClockwise())
        d = -d;
    std::vector<TVRMVertex2d>& vertices = ring.Vertices();
    std::set<IRDXRecord*> crossing;
    // Runs backwards because a moved edge replaces one vertex by three. That shifts only the
    // higher indexes, so the edges still to be visited keep theirs.
    for (int i = ring.GetEdgeCount() - 1; i >= 0; --i) {
        const TVRMCustomLine2d edge = ring.GetEdge(i);
        bool crossed = false;
        for (const RecordRef& wall : walls) {
            const IQTKLineShape* wallShape = GetRecordLineShape(wall.get());
            if (!wallShape)
                continue;
            const TVRMCustomLine2d& axis = wallShape->GetLine();
            // The axis is shifted to pass through the column's insertion point, so a wall set off
            // to one side still meets the faces it runs towards. An axis 50 away from the point is
            // moved by 50.
            const TVRMCustomLine2d through =
                TVRMOffsetFunc2d::Offset(axis, TVRMPositionFunc2d::SignedDistanceTo(insert, axis, false));
            std::vector<TVRMPoint2d> points;
            if (TVRMIntersectFunc2d::Intersect(through, edge, points, CLengthTol) == 1) {
                crossed = true;
                crossing.insert(wall.get());
                // One wall is enough: the edge moves once, however many walls run through it.
                break;
            }
        }
        TVRMCustomLine2d moved;
        if (!crossed || !TVRMOffsetFunc2d::Offset(edge, d, moved))
            continue;
        const TVRMVertex2d start = vertices[static_cast<size_t>(i)];
        TVRMVertex2d movedStart = start;
        movedStart.pt = moved.StartPt();
        // A vertex carries the arc data of the edge that starts at it, so the moved start takes
        // over the radius and kind of the offset arc.
        if (moved.IsArc()) {
            movedStart.radius = moved.Radius();
            movedStart.kind = moved.ArcKind();
        }
        // In a counterclockwise ring, the edge (0,0) to (240,0) moved by 60 becomes (0,0),
        // (0,-60), (240,-60), and the untouched next vertex (240,0) closes the step. Keeping the
        // old start point leaves the preceding edge as it was.
        const std::vector<TVRMVertex2d> path = {TVRMVertex2d{start.pt}, movedStart, TVRMVertex2d{moved.EndPt()}};
        vertices.erase(vertices.begin() + i);
        vertices.insert(vertices.begin() + i, path.begin(), path.end());
    }
    TVRMMultiPolygon2d plan;
    plan.Add(std::move(ring));
    plan.Normalize(CLengthTol);
    // The teeth lie in the walls: a face moved out across its whole width
    // keeps only what the walls it meets cover of the strip it adds.
    TVRMMultiPolygon2d wallPlans;
    // A set, so a wall that meets two opposite faces contributes its plan once. The pointers stay
    // valid because the walls list holds the records.
    for (IRDXRecord* wall : crossing)
        if (const std::unique_ptr<TVRMMultiPolygon2d> wallPlan = WallPlanPolygon(wall))
            for (int k = 0; k < wallPlan->GetCount(); ++k)
                wallPlans.Add(wallPlan->GetItems(k));
    // With no wall plan to clip against, the moved outline is used whole.
    if (wallPlans.IsEmpty())
        return NetPrism(plan);
    const std::unique_ptr<TVRMMultiPolygon2d> added = TVRMIntersectFunc2d::SubPolygon(plan, outline);
    // The strip added by the move is cut down to what the walls cover. A 240 wide face moved by 60
    // adds 240 by 60; a 200 thick wall that lies within it leaves a tooth of 200 by 60.
    const std::unique_ptr<TVRMMultiPolygon2d> teeth =
        TVRMIntersectFunc2d::IntPolygon(*added, *TVRMIntersectFunc2d::MergePolygon(wallPlans));
    return NetPrism(*TVRMIntersectFunc2d::MergePolygon(outline, *teeth));
}

// ---------------------------------------------------------------------------
// Indenting calculators

std::shared_ptr<TQTKSolidCalc3d> TQTKTieColumnCalculatorEDO::CalcIndentingVolume(double lengthFactor)
{
    // The factor counts only for the call that builds the calculator. A later call with another
    // factor gets the stored one back until FreeCalcCache has run.
    return KeepOnce(indentingVolumeCalc_, [this, lengthFactor] {
        // Has to come first: the stored polyhedron is dereferenced below and would otherwise still
        // be null.
        BuildIndentingPolyhedron();
        RecordRef record(GetElementDrawObj()->GetRecord());
        auto calc =
            std::make_shared<TQTKSolidCalc3d>(Kept(indentingPolyhedron_)->Clone(), record,
                                              GetOriginalPolyhedronIntf()->GetPolyhedron()->Clone(), lengthFactor);
        const IRDXRecord* stripRule = FindQtyRuleRow(CStripUnitRuleQty);
        // Only the presence of a rule matters here, not its value.
        const bool hasRule = stripRule && FieldExist(stripRule, "CalcRuleID") && !stripRule->IsNull("CalcRuleID");
        const int count = GetRelatedCount();
        for (int i = 0; i < count; ++i) {
            const RecordRef related = GetRelated(i);
            const int typeId = GetRecordElementTypeID(related.get());
            // Types 8 and 9 are included for the volume, though the shells and the overhigh volume
            // leave them out.
            bool deduct = AlwaysDeducted(typeId, true);
            if (typeId == 0 || typeId == 1)
                deduct = IsConcreteRecord(related.get());
            else if (typeId == CStripFDUnitType)
                deduct = hasRule || IsConcreteRecord(related.get());
            if (deduct)
                calc->Subtract(*GetCalcEDO(related, true)->GetOriginalPolyhedronIntf()->GetPolyhedron(), related.get());
        }
        return calc;
    });
}

std::shared_ptr<TQTKShellCalc3d> TQTKTieColumnCalculatorEDO::GetIndentingSideShellCalc(double factor)
{
    return KeepOnce(indentingSideShellCalc_, [this, factor] {
        BuildIndentingPolyhedron();
        const std::shared_ptr<TVRMPolyhedron3d> indenting = Kept(indentingPolyhedron_);
        std::vector<int> sides;
        for (int i = 0; i < indenting->GetFaceCount(); ++i) {
            const double nz = indenting->GetFace(i).GetNormal().z;
            // Drops the faces that look straight up or down. Everything else counts as a side,
            // sloped faces included.
            if (!SameValue(nz, 1.0, CLengthTol) && !SameValue(nz, -1.0, CLengthTol))
                sides.push_back(i);
        }
        IRDXRecord* record = GetElementDrawObj()->GetRecord();
        const Ref<IQTKPolyhedron3dIntf> own = GetOriginalPolyhedronIntf();
        auto calc = std::make_shared<TQTKShellCalc3d>(std::make_unique<TVRMPolyhedronShell3d>(*indenting, sides),
                                                      RecordRef(record), own->GetPolyhedron()->Clone(), factor);
        calc->SetIsArc(PolygonHasArc(Outline()));
        // The teeth grow out of the column, so the faces where they touch its own solid are taken
        // off before the neighbours are dealt with.
        calc->Subtract(*own->GetPolyhedron(), record, CVRMSuperpositionContact);
        DeductFromShell(*calc, *this);
        return calc;
    });
}

void TQTKTieColumnCalculatorEDO::SetTieOverhighFormboardCalc(std::shared_ptr<TVRMOverhighShellCalc3d> calc)
{
    // The deductions are made before the calculator is stored, so a reader cannot pick up one that
    // still lacks them. A null skips them and clears the stored calculator.
    if (calc)
        DeductFromShell(*calc, *this);
    Keep(tieOverhighFormboard_, std::move(calc));
}

void TQTKTieColumnCalculatorEDO::SetTieOverhighVolumeCalc(std::shared_ptr<TVRMOverhighSolidCalc3d> calc)
{
    if (calc) {
        const int count = GetRelatedCount();
        for (int i = 0; i < count; ++i) {
            const RecordRef related = GetRelated(i);
            const int typeId = GetRecordElementTypeID(related.get());
            // Walls and strip units are deducted only if they are concrete. The strip unit rule
            // that CalcIndentingVolume looks up is not consulted here.
            const bool deduct = (typeId == 0 || typeId == 1 || typeId == CStripFDUnitType)
                                    ? IsConcreteRecord(related.get())
                                    : AlwaysDeducted(typeId, false);
            if (deduct)
                calc->Subtract(*GetCalcEDO(related, true)->GetOriginalPolyhedronIntf()->GetPolyhedron(), related.get());
        }
    }
    Keep(tieOverhighVolume_, std::move(calc));
}

std::shared_ptr<TVRMOverhighSolidCalc3d> TQTKTieColumnCalculatorEDO::GetOrBuildTieOverhighVolumeCalc(
    const std::function<std::shared_ptr<TVRMOverhighSolidCalc3d>()>& build)
{
    // The three callbacks read the stored calculator, store a new one, and build one if there is
    // none. Only the volume slot is used; the other two stay null.
    return GetOrBuildOverhighSet(
               [this] {
                   return TQTKOverhighCalcSet{GetTieOverhighVolumeCalc(), nullptr, nullptr};
               },
               [this](const TQTKOverhighCalcSet& set) {
                   // Storing the same calculator again would run the setter's deductions on it a
                   // second time.
                   if (set.volume != GetTieOverhighVolumeCalc())
                       SetTieOverhighVolumeCalc(set.volume);
               },
               [&build](TQTKOverhighCalcSet& set) {
                   if (!set.volume)
                       set.volume = build();
               })
        .volume;
}

std::shared_ptr<TVRMOverhighShellCalc3d> TQTKTieColumnCalculatorEDO::GetOrBuildTieOverhighFormboardCalc(
    const std::function<std::shared_ptr<TVRMOverhighShellCalc3d>()>& build)
{
    // The formboard counterpart of the volume version: it fills only the formboard slot and has
    // the same guard against repeated deductions.
    return GetOrBuildOverhighSet(
               [this] {
                   return TQTKOverhighCalcSet{nullptr, GetTieOverhighFormboardCalc(), nullptr};
               },
               [this](const TQTKOverhighCalcSet& set) {
                   if (set.formboard != GetTieOverhighFormboardCalc())
                       SetTieOverhighFormboardCalc(set.formboard);
               },
               [&build](TQTKOverhighCalcSet& set) {
                   if (!set.formboard)
                       set.formboard = build();
               })
        .formboard;
}

void TQTKTieColumnCalculatorEDO::FreeCalcCache()
{
    TQTKColumnCalculatorEDO::FreeCalcCache();
    // With the slots empty, the next request builds anew and can take a different factor.
    Keep(indentingVolumeCalc_, {});
    Keep(indentingSideShellCalc_, {});
    Keep(tieOverhighVolume_, {});
    Keep(tieOverhighFormboard_, {});
}
