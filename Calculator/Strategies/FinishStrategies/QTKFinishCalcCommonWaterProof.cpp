// Floor waterproofing: the sheet over the floor polygon, the up-turn strips
// along its edges and the sides of openings, columns and beams along them.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorDeductExprDirection.h"
#include "Calculator/Common/QTKCalculatorExprFinish.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKRibbonCalcEDOIntf.h"
#include "Calculator/Common/QTKRoomHorizonCalcEDOIntf.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Common/QTKWallHollowCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Tolerance for the length, elevation and area comparisons below; directions are compared with
// CParallelTol instead.
constexpr double CLengthTol = 0.0010123456789;

// Hold keeps the calc object alive while the returned reference is in use, so the caller must
// declare it before that reference and before a TFloorStoreLock built on it. Destruction runs in
// reverse, so the lock is then released while the object still exists.
IQTKRoomHorizonCalcEDO& FloorEdo(IRDXRecord* floor, Ref<IQTKCalculatorEDO>& hold)
{
    hold = GetCalcEDO(floor, true);
    auto* edo = FastCast<IQTKRoomHorizonCalcEDO>(hold.get());
    QTK_ASSERT_MSG(edo != nullptr, "a room floor face");
    return *edo;
}

// Holds the floor's store across one build: what the other rules of the floor
// read is never seen half made. Neighbours' geometry is fetched before.
class TFloorStoreLock {
public:
    // Locking in the constructor and unlocking in the destructor covers early returns and
    // exceptions too. The class keeps just a reference, so the floor's calc object must outlive
    // it. Copying is deleted because a second copy would unlock twice.
    explicit TFloorStoreLock(IQTKRoomHorizonCalcEDO& edo) : edo_(edo) { edo_.LockFinishCalcs(); }
    ~TFloorStoreLock() { edo_.UnlockFinishCalcs(); }
    TFloorStoreLock(const TFloorStoreLock&) = delete;
    TFloorStoreLock& operator=(const TFloorStoreLock&) = delete;

private:
    IQTKRoomHorizonCalcEDO& edo_;
};

// A partition wall's solid as it meets its neighbours.
struct TPartitionSolid {
    RecordRef wall;
    Ref<IQTKPolyhedron3dIntf> solid;
};

// Reads the related records of type 0 and keeps the partition walls. A partition without a
// relation polyhedron is passed over silently, whereas SubtractFromUpturnPartitionCopies raises
// for one. Call it before taking the floor's lock, as BuildUpturns does, since it fetches geometry
// of neighbours.
std::vector<TPartitionSolid> PartitionWallSolids(IQTKRoomHorizonCalcEDO& edo)
{
    std::vector<TPartitionSolid> result;
    TRecordList walls;
    edo.GetRelatedByType(0, &walls);
    for (const RecordRef& wall : walls) {
        if (!IsPartitionWallRecord(wall.get()))
            continue;
        const Ref<IQTKCalculatorEDO> wallEdo = GetCalcEDO(wall.get(), true);
        Ref<IQTKPolyhedron3dIntf> solid = wallEdo ? wallEdo->GetRelationPolyhedronIntf() : nullptr;
        if (solid && solid->GetPolyhedron())
            result.push_back({wall, std::move(solid)});
    }
    return result;
}

// One up-turn strip: a vertical face along the edge from the floor's top up by Height.
std::unique_ptr<TQTKVerticalWaterProofCalc> NewStrip(IRDXRecord* floor, const TVRMCustomLine2d& edge, int height,
                                                     double topElev)
{
    auto strip = std::make_unique<TQTKVerticalWaterProofCalc>(edge, height);
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    // The elevations go in as bottom and top for one end of the edge, then the same pair for the
    // other, so the strip has a level top. With topElev 100 and height 300 it runs from 100 to 400
    // at both ends.
    shell->AddFace(edge, true, topElev, topElev + height, topElev, topElev + height);
    auto calc = std::make_unique<TQTKShellCalc3d>(std::move(shell), RecordRef(floor), 1.0);
    calc->SetIsArc(edge.IsArc());
    strip->SetShell(std::move(calc));
    return strip;
}

// The strips of one list made anew from the polygon's edges whose height the
// list takes, less the partition walls; the total area.
double BuildUpturns(IRDXRecord* floor, std::unique_ptr<TVRMMultiPolygon2d> polygon, const TQTKEdgeValueList* heights,
                    double threshold, bool withSheet)
{
    QTK_ASSERT(floor != nullptr && polygon != nullptr);
    Ref<IQTKCalculatorEDO> hold;
    IQTKRoomHorizonCalcEDO& edo = FloorEdo(floor, hold);
    const double topElev = GetRecordPropFloat(floor, "TopElev");
    // Collected here because nothing belonging to a neighbour should be fetched once the floor is
    // locked.
    const std::vector<TPartitionSolid> partitions = PartitionWallSolids(edo);
    // The waterproof calc is made before the lock: making it reads the floor's shape.
    TQTKVerticalWaterProofList& strips =
        withSheet ? edo.GetWaterProofCalc()->GetUpturns() : *edo.GetVerticalWaterProofItems();

    TFloorStoreLock lock(edo);
    // Each run starts from no strips: a second run measures the same again.
    strips.clear();
    if (heights) {
        // The index runs on across the rings and is not reset for each one, so heights is one flat
        // list in ring and edge order. After an outer ring of 4 edges, the first edge of the next
        // ring reads entry 4. Edges beyond the end of the list get no strip: the break leaves
        // index unchanged, so later rings stop at once as well.
        int index = 0;
        for (const TVRMPolygon2d& ring : polygon->Items()) {
            for (int i = 0; i < ring.GetEdgeCount(); ++i, ++index) {
                if (index >= static_cast<int>(heights->size()))
                    break;
                const int h = (*heights)[static_cast<size_t>(index)];
                // The two lists share the threshold without overlap. With a threshold of 300, a
                // height of 300 goes to the sheet's list and 301 to the vertical one. With a
                // threshold of 0, the sheet's list takes nothing and every positive height goes to
                // the vertical one.
                const bool taken = withSheet ? (h > 0 && h <= threshold) : h > threshold;
                if (taken)
                    strips.push_back(NewStrip(floor, ring.GetEdge(i), h, topElev));
            }
        }
    }
    // Runs once the list is complete and before the areas are summed or any partition is
    // subtracted, so both of those steps see the strips as this call leaves them.
    edo.BuildVerticalWaterProofShells(withSheet);
    double total = 0.0;
    for (const auto& strip : strips)
        total += strip->GetShellCalc()->GetArea();
    // Records whether a partition took a measurable area. Amounts within the tolerance neither
    // lower the total nor set the flag.
    bool deducted = false;
    for (const TPartitionSolid& partition : partitions) {
        for (const auto& strip : strips) {
            // Subtract changes the strip's own shell and returns the area it took, so the total is
            // lowered by that amount and the strips are not measured again. Each partition meets
            // what the earlier ones left, so an overlap of two partitions is not taken twice.
            const double area =
                strip->Subtract(*partition.solid->GetPolyhedron(), partition.wall.get(), 1, true, withSheet);
            if (GreaterThan(area, 0.0, CLengthTol)) {
                total -= area;
                deducted = true;
            }
        }
    }
    // The expression is built from each strip's whole line and height, which describe the total
    // only while no partition has cut into a strip.
    if (!deducted && GreaterThan(total, 0.0) && !strips.empty()) {
        std::vector<TQTKFloorUpturnItem> items;
        items.reserve(strips.size());
        for (const auto& strip : strips)
            items.push_back({strip->GetLine(), strip->GetHeight(), strip->GetShellCalc()});
        BuildFloorWaterProofVerticalAreaExpr(floor, items);
    }
    // The polygon is handed over last, after its edges have been read, and still under the lock,
    // so strips and polygon change together. It is stored even when no strip was made;
    // ChosenPolygon later returns it to the column and beam calculations.
    if (withSheet)
        edo.SetVerticalWaterProofToHorizonPolygon(std::move(polygon));
    else
        edo.SetVerticalWaterProofOriginalPolygon(std::move(polygon));
    return total;
}

// Looks for strips whose line contains the whole segment. If several do, the last one in the list
// gives the height. Found is set to true on a match and otherwise left alone, so the caller must
// initialise it.
int HeightOnStrips(const TVRMCustomLine2d& segment, const TQTKVerticalWaterProofList& strips, bool& found)
{
    int height = 0;
    for (const auto& strip : strips) {
        if (strip && TVRMPositionFunc2d::IsSubSeg(strip->GetLine(), segment, CLengthTol)) {
            height = strip->GetHeight();
            found = true;
        }
    }
    return height;
}

}  // namespace

// The threshold that divides up-turns between the two lists, rounded to a whole number because
// edge heights are whole numbers too: a setting of 299.6 acts as 300. Without a value it is 0,
// which puts every up-turn in the vertical list.
double GetVerticalWaterProofHeight(const TableSourceRef& context)
{
    QTK_ASSERT(context);
    return std::round(
        FieldValueFloat(GetSettingRow(context, "QTKFloorFinishCalcSetting"), "VerticalWaterProofHeight", 0.0));
}

// Read from the same setting row as the up-turn height and rounded the same way; 0 when the field
// has no value.
double GetHorizonWaterProofOffsetLenOnHole(const TableSourceRef& context)
{
    QTK_ASSERT(context);
    return std::round(
        FieldValueFloat(GetSettingRow(context, "QTKFloorFinishCalcSetting"), "HorizonWaterProofOffsetLenOnHole", 0.0));
}

// Returns one height per outline edge, in edge order, because BuildUpturns matches heights to
// edges by position. An edge without waterproof data, or with a value that is not positive, still
// takes its place as 0. If no edge has a height the list comes back empty, so callers can test for
// that alone.
TQTKEdgeValueList GetWaterProofEdgeHeights(IRDXRecord* floor)
{
    const IQTKFaceShape& shape = RequireFaceShape(GetRecordDrawObj(floor));
    const int count = shape.GetOutline().GetEdgeCount();
    TQTKEdgeValueList heights;
    heights.reserve(static_cast<size_t>(count));
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const auto* info = FastCast<const IWaterProofEdgeInfo>(shape.GetEdgeInfo(i));
        const int h = info ? static_cast<int>(Round(info->GetValue())) : 0;
        heights.push_back(h > 0 ? h : 0);
        any = any || h > 0;
    }
    if (!any)
        heights.clear();
    return heights;
}

// Builds the sheet's shell over the polygon, writes its area expression, then stores polygon and
// shell in the floor. The returned area is that of the fresh sheet; what
// SubtractFromWaterProofSheet takes later is not in it.
double BuildHorizonWaterProofShell(IRDXRecord* floor, std::unique_ptr<TVRMMultiPolygon2d> polygon)
{
    QTK_ASSERT(floor != nullptr && polygon != nullptr);
    Ref<IQTKCalculatorEDO> hold;
    IQTKRoomHorizonCalcEDO& edo = FloorEdo(floor, hold);
    auto calc = std::make_unique<TQTKShellCalc3d>(BuildFaceShapeShell(floor, *polygon, true), RecordRef(floor), 1.0);
    // Measured and explained while still this call's own: once stored, another
    // thread building the same floor's sheet may replace and free it.
    const double area = calc->GetArea();
    BuildFloorShellAreaExpr(floor, calc->GetShell());
    // Fetched before the lock for the same reason as in BuildUpturns: making this object reads the
    // floor's shape.
    TQTKHorizonWaterProofCalc* waterProof = edo.GetWaterProofCalc();
    {
        // One lock spans both assignments, so a reader that respects it cannot pair the new
        // polygon with the old shell.
        TFloorStoreLock lock(edo);
        edo.SetWaterProofOriginalPolygon(std::move(polygon));
        waterProof->SetShell(std::move(calc));
    }
    return area;
}

// Rebuilds the list of up-turns higher than the threshold, which are measured as vertical
// waterproofing. Null heights empty the list and give 0, but the polygon is still stored.
double BuildVerticalWaterProofCalcs(IRDXRecord* floor, std::unique_ptr<TVRMMultiPolygon2d> polygon,
                                    const TQTKEdgeValueList* heights, double threshold)
{
    return BuildUpturns(floor, std::move(polygon), heights, threshold, false);
}

// Rebuilds the other list, the positive heights up to and including the threshold, which count
// with the sheet. It leaves the strips of BuildVerticalWaterProofCalcs alone, so both calls are
// needed to cover every height.
double BuildVerticalWaterProofCalcsAdd(IRDXRecord* floor, std::unique_ptr<TVRMMultiPolygon2d> polygon,
                                       const TQTKEdgeValueList* heights, double threshold)
{
    return BuildUpturns(floor, std::move(polygon), heights, threshold, true);
}

// Searches the vertical list first and the sheet's list only if no strip there contains the
// segment. The result is 0 when neither has one, so both lists must be built before this is asked.
int GetUpturnHeightAtLine(const TVRMCustomLine2d& segment, IQTKRoomHorizonCalcEDO& floor)
{
    bool found = false;
    const int height = HeightOnStrips(segment, *floor.GetVerticalWaterProofItems(), found);
    if (found)
        return height;
    return HeightOnStrips(segment, floor.GetWaterProofCalc()->GetUpturns(), found);
}

// ---------------------------------------------------------------------------
// Sides along the up-turns

namespace {

// Up to 0.3 m² of a column or pier clear of its walls has no up-turn of its own.
constexpr double CPointThreeArea = 300000.0;
// Tolerance for the tests of whether two lines are parallel, kept apart from CLengthTol, which
// compares distances.
constexpr double CParallelTol = 0.002;

// Read access to the same list that BuildUpturns fills for this flag. No lock is taken here.
const TQTKVerticalWaterProofList& ChosenStrips(IQTKRoomHorizonCalcEDO& edo, bool withSheet)
{
    return withSheet ? edo.GetWaterProofCalc()->GetUpturns() : *edo.GetVerticalWaterProofItems();
}

// Runs Take on every strip of the chosen list with the floor's store held, so
// that two neighbours taken off one floor at once never meet on a strip; the
// sum of what it returns.
template <class Take>
double OnStrips(IQTKRoomHorizonCalcEDO& edo, bool withSheet, Take take)
{
    // The list is chosen before locking because GetWaterProofCalc may have to make its object from
    // the floor's shape. Take runs with the lock held, so callers prepare the solids they subtract
    // beforehand.
    TQTKVerticalWaterProofList& strips =
        withSheet ? edo.GetWaterProofCalc()->GetUpturns() : *edo.GetVerticalWaterProofItems();
    TFloorStoreLock lock(edo);
    double area = 0.0;
    for (const auto& strip : strips)
        if (strip)
            area += take(*strip);
    return area;
}

// Returns the polygon that BuildUpturns stored for the same flag. Callers treat null as no
// waterproofing of that kind and return 0.
const TVRMMultiPolygon2d* ChosenPolygon(IQTKRoomHorizonCalcEDO& edo, bool withSheet)
{
    return withSheet ? edo.GetVerticalWaterProofToHorizonPolygon() : edo.GetVerticalWaterProofOriginalPolygon();
}

// The highest up-turn of the polygon's edge pieces that the outline covers; 0 without any.
int HighestUpturnOn(const TVRMMultiPolygon2d& polygon, const TVRMMultiPolygon2d& outline, IQTKRoomHorizonCalcEDO& edo)
{
    TVRMMultiPolyLinearCalc2d edges;
    edges.Add(polygon);
    // Appending the outline under mark 2 marks the pieces of the polygon's edges it covers; those
    // pieces are then read back by the same mark.
    edges.Append(outline, 2);
    const TVRMSeg2dList segs = edges.GetMarkedSegs(2);
    if (segs.Items().empty())
        return 0;
    // Starts below any real height so that the first piece always replaces it. A piece without a
    // strip counts as 0, and heights are looked up in both lists, so the result may belong to the
    // list the caller did not ask for. That is why callers check it with BelongsToList.
    int height = -2147483647;
    for (const TVRMCustomLine2d& seg : segs.Items())
        height = std::max(height, GetUpturnHeightAtLine(seg, edo));
    return height;
}

// The height belongs to the list: vertical above the set height, with the sheet up to it.
bool BelongsToList(int height, double threshold, bool withSheet)
{
    // Unlike the test in BuildUpturns, this one puts a height of 0 with the sheet. Callers deal
    // with that themselves: the column's area becomes 0 by multiplication, and the beam rejects
    // such heights beforehand.
    return withSheet ? height <= threshold : height > threshold;
}

// An opening's outline on its wall, the wall's line and its width.
struct TOpeningSection {
    Ref<IQTKSectionPoly> section;
    TVRMCustomLine2d line;
    double width = 0.0;
};

// Fills the result for the opening types handled here and returns false for any other. A missing
// host wall or line shape raises, and the lines after those checks rely on that call not
// returning. The section itself may still be null, so the caller must test it.
bool OpeningSection(IRDXRecord* opening, TOpeningSection& result)
{
    const int type = GetRecordElementTypeID(opening);
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(opening, true);
    // These types take line and width from the wall that is their parent record.
    if ((type >= 4 && type <= 7) || type == 13) {
        auto* hollow = FastCast<IQTKWallHollowCalcEDO>(edo.get());
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(opening);
        IRDXRecord* wall = drawObj ? drawObj->GetParentRecord() : nullptr;
        const IQTKLineShape* wallShape = wall ? GetRecordLineShape(wall) : nullptr;
        if (!hollow || !wallShape)
            RaiseShapeLacking(drawObj, "host wall");
        result.section = hollow->GetSectionPolyOnWall(nullptr);
        result.line = wallShape->GetLine();
        result.width = wallShape->GetWidth();
        return true;
    }
    // These types carry a line of their own. The width comes from the wall found for the opening,
    // or from the opening's own shape if there is none.
    if (type == 8 || type == 9) {
        auto* ribbon = FastCast<IQTKRibbonOpeningCalcEDO>(edo.get());
        const IQTKLineShape* own = GetRecordLineShape(opening);
        if (!ribbon || !own)
            RaiseShapeLacking(GetRecordDrawObj(opening), "line shape");
        result.section = ribbon->GetSectionPolyOnWall(nullptr);
        result.line = own->GetLine();
        RecordRef wall;
        const IQTKLineShape* wallShape = FindOpeningWall(opening, wall) ? GetRecordLineShape(wall.get()) : nullptr;
        result.width = wallShape ? wallShape->GetWidth() : own->GetWidth();
        return true;
    }
    return false;
}

// Builds a rectangle in the wall's elevation plane, with x as the distance along the wall and y as
// the elevation. The ends may come in either order: 3000 and 1000 give a rectangle from 1000 to
// 3000.
TVRMMultiPolygon2d Rectangle(double a, double b, double bottom, double top)
{
    const double low = std::min(a, b), high = std::max(a, b);
    TVRMPolygon2d ring;
    ring.Add(TVRMPoint2d{low, bottom});
    ring.Add(TVRMPoint2d{high, bottom});
    ring.Add(TVRMPoint2d{high, top});
    ring.Add(TVRMPoint2d{low, top});
    TVRMMultiPolygon2d set;
    set.Add(ring);
    return set;
}

}  // namespace

// Works in the wall's elevation plane: each strip on the wall becomes a band, and the parts of the
// opening's outline inside it are summed. Take a floor top at 0, a strip 300 high and a taller
// opening 900 wide within the strip's length. Standing on the floor it gives two jambs of 300, so
// 600. With its sill at 100 it gives two jambs of 200 plus the sill, so 1300.
double CalcWaterProofHoleSideLength(IRDXRecord* floor, IRDXRecord* opening, bool withSheet)
{
    QTK_ASSERT(floor != nullptr && opening != nullptr);
    TOpeningSection wall;
    if (!OpeningSection(opening, wall) || !wall.section || !wall.section->GetPolygon())
        return 0.0;
    const TVRMMultiPolygon2d& section = *wall.section->GetPolygon();
    Ref<IQTKCalculatorEDO> hold;
    IQTKRoomHorizonCalcEDO& edo = FloorEdo(floor, hold);
    const double topElev = GetRecordPropFloat(floor, "TopElev");
    // An opening whose outline starts at the floor's top stands on the floor.
    const bool onFloor = SameValue(section.Box().min.y, topElev, CLengthTol);
    TVRMMultiPolyLinearCalc2d sides;
    sides.Add(section);
    double length = 0.0;
    // Incremented before use, so bands are marked from 2 upwards, each with its own number. With a
    // shared mark, the lengths read for one strip would include those of earlier strips.
    int mark = 1;
    for (const auto& strip : ChosenStrips(edo, withSheet)) {
        ++mark;
        const TVRMCustomLine2d& line = strip->GetLine();
        // Strips that run in another direction, or lie farther from the wall line's start than the
        // wall is wide, are taken to belong to another wall.
        if (!TVRMPositionFunc2d::IsParallel(line, wall.line, CParallelTol) ||
            TVRMPositionFunc2d::DistanceTo(wall.line.StartPt(), line) > wall.width)
            continue;
        TVRMCustomLine2d along = line;
        if (!TVRMPositionFunc2d::IsSameDirection(along, wall.line))
            along = along.Reversed();
        // Distances along the wall line are the x coordinates of the opening's section, so the
        // band and the section can be compared directly.
        const double a = wall.line.LengthAtPoint(along.StartPt());
        const double b = wall.line.LengthAtPoint(along.EndPt());
        const TVRMMultiPolygon2d band = Rectangle(a, b, topElev, topElev + strip->GetHeight());
        sides.Append(band, mark);
        if (!onFloor) {
            // A raised opening has its sill above the floor's top, so whatever part of the sill
            // lies in the band counts along with the jambs.
            length += sides.GetLengthFor(mark);
            continue;
        }
        // The sill lies on the floor: only the jambs turn up.
        const TVRMCustomLine2d floorLine(TVRMPoint2d{std::min(a, b), topElev}, TVRMPoint2d{std::max(a, b), topElev});
        const TVRMSeg2dList marked = sides.GetMarkedSegs(mark);
        for (const TVRMCustomLine2d& seg : marked.Items()) {
            // Both ends must lie at the floor's top and the piece must be level. A jamb touches
            // the floor with one end only, so it stays in the sum.
            const bool sill = TVRMPositionFunc2d::IsParallel(seg, floorLine, CParallelTol) &&
                              std::abs(seg.StartPt().y - topElev) <= CLengthTol &&
                              std::abs(seg.EndPt().y - topElev) <= CLengthTol;
            if (!sill)
                length += seg.Length();
        }
    }
    return length;
}

// Multiplies the length of the element's faces inside the polygon by the highest up-turn on the
// polygon's edges that its outline covers. A length of 1200 at a height of 300 gives 360000. The
// area goes to one list only, by that height, so calling with both values of withSheet does not
// count it twice.
double CalcWaterProofColumnSideArea(IRDXRecord* floor, IRDXRecord* element, const TableSourceRef& context,
                                    bool areaCheck, bool withSheet)
{
    QTK_ASSERT(floor != nullptr && element != nullptr);
    const double threshold = GetVerticalWaterProofHeight(context);
    Ref<IQTKCalculatorEDO> hold;
    IQTKRoomHorizonCalcEDO& edo = FloorEdo(floor, hold);
    const TVRMMultiPolygon2d* polygon = ChosenPolygon(edo, withSheet);
    if (!polygon)
        return 0.0;
    if (areaCheck && !IsPointEntAreaOnFaceGreater(element, floor, CPointThreeArea))
        return 0.0;
    // An element whose top is not above the floor's top has no side for an up-turn to stand
    // against.
    if (GreaterEqualThan(GetRecordPropFloat(floor, "TopElev"), GetRecordPropFloat(element, "TopElev"), CLengthTol))
        return 0.0;
    const TVRMMultiPolygon2d& outline = ShapeOf(GetRecordDrawObj(element)).GetOutline();
    if (outline.GetCount() == 0)
        return 0.0;
    // Only the first ring of the outline decides whether the element counts, while the lengths
    // below are taken from the whole outline.
    const int position = TVRMPositionFunc2d::PolyMultiPolyPosition(outline.GetItems(0), *polygon, CLengthTol);
    if (position < 1 || position > 3)
        return 0.0;
    // The element's faces standing in the polygon.
    TVRMMultiPolyLinearCalc2d faces;
    faces.Add(outline);
    faces.Append(*polygon, 2);
    const double length = faces.GetLengthFor(2);
    const int height = HighestUpturnOn(*polygon, outline, edo);
    if (!BelongsToList(height, threshold, withSheet))
        return 0.0;
    const double area = height * length;
    // The expression is written only for a real area and outside detail mode; the returned area is
    // the same either way.
    if (height != 0 && length != 0.0 && !GIsDetailMode)
        AddAreaExprDetail(floor, element, 1.0, height, length);
    return area;
}

// Cuts the beam's faces to the height of the up-turn over the polygon, removes what neighbouring
// elements cover and measures the rest. The shell is local to this call, so nothing stored in the
// floor changes and no lock is taken.
double CalcWaterProofBeamSideArea(IRDXRecord* floor, IRDXRecord* beam, const TableSourceRef& context, bool withSheet)
{
    QTK_ASSERT(floor != nullptr && beam != nullptr);
    Ref<IQTKCalculatorEDO> hold;
    IQTKRoomHorizonCalcEDO& edo = FloorEdo(floor, hold);
    const TVRMMultiPolygon2d* polygon = ChosenPolygon(edo, withSheet);
    if (!polygon)
        return 0.0;
    const double threshold = GetVerticalWaterProofHeight(context);
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(beam);
    const TVRMMultiPolygon2d& outline = ShapeOf(drawObj).GetOutline();
    // No edge under the beam: no up-turn on it.
    const int height = HighestUpturnOn(*polygon, outline, edo);
    // Comparing the sheet's test with the flag lets each height through for exactly one value of
    // withSheet. With a threshold of 300, a height of 200 passes only with the sheet and 400 only
    // without it.
    if (height <= 0 || BelongsToList(height, threshold, true) != withSheet)
        return 0.0;
    const double topElev = GetRecordPropFloat(floor, "TopElev");
    const TVRMBox3d box = drawObj->GetBox();
    // Skips the solid work when the beam lies wholly below the floor's top or above the up-turn. A
    // beam that just touches either limit goes on.
    if (topElev > box.max.z || topElev + height < box.min.z)
        return 0.0;
    const auto solid = HoldOriginalSolid(beam);
    if (!solid)
        RaiseShapeLacking(drawObj, "solid");
    // The faces are copied into a new shell because the cuts below alter it, and the beam's own
    // solid must stay as it is.
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    for (const TVRMFace3d& face : solid->GetFaces())
        shell->AddFace(face);
    // Both prisms stand on the floor's top over the same polygon, the second 1.0 taller. For a
    // height of 300 their tops lie at 300 and 301, so a beam face lying in the top plane of the
    // first is inside the second. The shell is cut by the first and then by the second, with
    // different modes.
    const auto band = TVRMPolyhedron3d::CreatePrism(*polygon, topElev, height);
    const auto bandAbove = TVRMPolyhedron3d::CreatePrism(*polygon, topElev, height + 1.0);
    TVRMNewPolyBooleanOperator::BooleanOperate(*shell, *band, 0, 1);
    TVRMNewPolyBooleanOperator::BooleanOperate(*shell, *bandAbove, 0, 2);
    TQTKShellCalc3d calc(std::move(shell), RecordRef(beam), 1.0);
    TRecordList around;
    const Ref<IQTKCalculatorEDO> beamEdo = GetCalcEDO(beam, true);
    // A neighbour without a solid is skipped, while a missing solid of the beam itself raises
    // above. The expression is written after this loop so that it describes the area left.
    if (beamEdo && beamEdo->GetRelatedByTypes(MakeElementTypeSet({0, 3, 25}), &around))
        for (const RecordRef& element : around)
            if (const auto other = HoldOriginalSolid(element.get()))
                calc.Subtract(*other, element.get(), 3, nullptr, true, false);
    const double area = calc.GetArea();
    if (area != 0.0 && !GIsDetailMode) {
        std::string text;
        BuildDeductShellExpr(floor, beam, *calc.GetShell(), 1.0, true, area, LineElementHasArc(beam), nullptr, text);
    }
    return area;
}

// Cuts the element's solid out of each strip of the chosen list and returns the total area taken.
// The strips are changed for good, so a second call for the same element finds only what the first
// one left.
double SubtractFromVerticalWaterProofs(IRDXRecord* floor, IRDXRecord* element, bool areaCheck, bool withSheet)
{
    QTK_ASSERT(floor != nullptr);
    QTK_ASSERT(element != nullptr);
    if (areaCheck && !IsPointEntAreaOnFaceGreater(element, floor, CPointThreeArea))
        return 0.0;
    const auto solid = HoldOriginalSolid(element);
    if (!solid)
        RaiseShapeLacking(GetRecordDrawObj(element), "solid");
    // A pier and an opening take the faces they share with a strip: a strip
    // on the wall face stands flush in front of a doorway, with nothing to
    // turn up against.
    const int type = GetRecordElementTypeID(element);
    // The conditional applies to the whole chain of tests: type 3, types 4 to 9 and type 13 get 3,
    // everything else gets 1.
    const int kinds = type == 3 || (type >= 4 && type <= 9) || type == 13 ? 3 : 1;
    Ref<IQTKCalculatorEDO> hold;
    IQTKRoomHorizonCalcEDO& edo = FloorEdo(floor, hold);
    const TVRMPolyhedron3d& taken = *solid;
    return OnStrips(edo, withSheet, [&](TQTKVerticalWaterProofCalc& strip) {
        return strip.Subtract(taken, element, kinds, true, true);
    });
}

// Cuts the wall out of the copies kept in the strips' partition wall shells, leaving the strips'
// own shells untouched. It uses the wall's relation polyhedron, the same solid BuildUpturns
// subtracts. A strip without a copy adds 0.
double SubtractFromUpturnPartitionCopies(IRDXRecord* floor, IRDXRecord* wall, bool withSheet)
{
    QTK_ASSERT(floor != nullptr && wall != nullptr);
    const Ref<IQTKCalculatorEDO> wallEdo = GetCalcEDO(wall, true);
    const Ref<IQTKPolyhedron3dIntf> solid = wallEdo ? wallEdo->GetRelationPolyhedronIntf() : nullptr;
    if (!solid || !solid->GetPolyhedron())
        RaiseShapeLacking(GetRecordDrawObj(wall), "solid");
    const TVRMPolyhedron3d& taken = *solid->GetPolyhedron();
    Ref<IQTKCalculatorEDO> hold;
    IQTKRoomHorizonCalcEDO& edo = FloorEdo(floor, hold);
    return OnStrips(edo, withSheet, [&](TQTKVerticalWaterProofCalc& strip) {
        TQTKShellCalc3d* copy = strip.GetPartitionWallShells()->GetItem(0);
        return copy ? copy->Subtract(taken, wall, 1, nullptr, true, true) : 0.0;
    });
}

// The caller supplies the finished solid, so no geometry has to be made while the floor is locked.
// Returns what the sheet's Subtract reports.
double SubtractFromWaterProofSheet(IRDXRecord* floor, IRDXRecord* element, const TVRMPolyhedron3d& solid, int kinds)
{
    QTK_ASSERT(floor != nullptr && element != nullptr);
    Ref<IQTKCalculatorEDO> hold;
    IQTKRoomHorizonCalcEDO& edo = FloorEdo(floor, hold);
    TQTKHorizonWaterProofCalc* sheet = edo.GetWaterProofCalc();
    TFloorStoreLock lock(edo);
    return sheet->Subtract(solid, element, kinds);
}

// Cuts the element out of the copy of the sheet's face and leaves the sheet's own shell as it is.
// The solid is fetched before the lock, as elsewhere.
double SubtractFromWaterProofSheetCopy(IRDXRecord* floor, IRDXRecord* element, int kinds)
{
    QTK_ASSERT(floor != nullptr && element != nullptr);
    const auto solid = HoldOriginalSolid(element);
    if (!solid)
        RaiseShapeLacking(GetRecordDrawObj(element), "solid");
    Ref<IQTKCalculatorEDO> hold;
    IQTKRoomHorizonCalcEDO& edo = FloorEdo(floor, hold);
    TQTKHorizonWaterProofCalc* sheet = edo.GetWaterProofCalc();
    TFloorStoreLock lock(edo);
    // Looked up with the lock held, so the copy cannot be exchanged by another holder of the lock
    // between this line and the subtraction. A missing copy is asserted here, whereas for strips
    // it simply counts as 0.
    TQTKShellCalc3d* copy = sheet->GetPartitionWallShells()->GetItem(0);
    QTK_ASSERT_MSG(copy != nullptr, "a waterproofed floor keeps a copy of its face");
    return copy->Subtract(*solid, element, kinds, nullptr, true, true);
}
