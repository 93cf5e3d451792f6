/*
 * Works out the lengths, areas and depths by which openings enter hole-size limits and finish
 * rules. Edge lengths are found by loading the opening's section edges into a linear calculator,
 * appending polygons under a number and reading back the length that carries the number. Measures
 * for a finish first resolve its host with FinishHost and take the section there, so a polygon
 * passed by the caller has to lie in that host's elevation plane too. Depths come from the wall's
 * thickness or from the distance between the opening's line and a side line of the wall. Absent
 * sections and side lines give 0 or null, whereas GetOpeningSize throws.
 */
#include "Calculator/Common/QTKCalculatorCommonOpeningMeasures.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonOpening.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKRibbonCalcEDOIntf.h"
#include "Calculator/Common/QTKWallAttachCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/ElementModel/QTKOpeningSolidShape.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"

namespace {

constexpr int CRibbonWindowType = 8;
constexpr int CRoundSection = 1;  // "SectionTypeID" of a round opening
constexpr int CWallFaceFinishType = 36;
constexpr int CDadoType = 37;
// "FrameThickness" of a neighbouring ribbon opening without one.
constexpr double CDefaultFrameThickness = 60.0;

IRDXRecord* ParentOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? drawObj->GetParentRecord() : nullptr;
}

// Covered length of mark 1 of the opening's edges inside the polygon.
double EdgeLengthIn(IRDXRecord* opening, IRDXRecord* host, const TVRMMultiPolygon2d* polygon, bool allEdges)
{
    if (!polygon || polygon->IsEmpty())
        return 0.0;
    const std::unique_ptr<TVRMLinearCalcContr> edges = BuildOpeningEdgeCalc(opening, host, allEdges);
    if (!edges)
        return 0.0;
    edges->Append(*polygon, 1);
    return edges->GetLengthFor(1);
}

// Where the opening's line starts: a ribbon opening's calculation middle
// line, any other opening's span on its wall.
std::optional<TVRMPoint2d> OpeningLineStart(IRDXRecord* opening)
{
    if (const auto ribbon = RefCast<IQTKRibbonOpeningCalcEDO>(GetCalcEDO(opening, true)))
        if (const TVRMCustomLine2d* line = ribbon->GetCalcMidLine())
            return line->StartPt();
    const std::optional<TVRMCustomLine2d> span = GetOpeningSpan(opening);
    return span ? std::optional<TVRMPoint2d>(span->StartPt()) : std::nullopt;
}

Ref<IQTKAttachWallFaceEntBaseCalcEDO> AttachEdoOf(IRDXRecord* finish)
{
    return RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(finish, true));
}

// The element the finish is attached to: its object's host, else its parent.
RecordRef FinishHost(IRDXRecord* finish)
{
    const auto attach = AttachEdoOf(finish);
    return attach ? attach->GetHostRecord() : RecordRef(ParentOf(finish));
}

// The elevation range a neighbouring ribbon opening covers at one end of the
// opening; empty (low above high) when none reaches it.
struct TElevRange {
    // The infinities are neutral for min and max: the first neighbour that reaches the end sets
    // both bounds, and until then IsSet is false.
    double bottom = std::numeric_limits<double>::infinity();
    double top = -std::numeric_limits<double>::infinity();
    bool IsSet() const { return bottom <= top; }
};

bool IsParentOrChild(const IQTKElementDrawObj* a, IRDXRecord* b)
{
    if (a->GetParentRecord() == b)
        return true;
    for (int i = 0; i < a->GetChildCount(); ++i)
        if (a->GetChild(i)->GetRecord() == b)
            return true;
    return false;
}

// Collects into each range the elevations that neighbouring ribbon windows and openings cover at
// that end of the line. Several neighbours at one end merge into one stretch without gaps: 0 to
// 900 and 1500 to 2400 become 0 to 2400. The ranges must come in unset; when nothing reaches an
// end its range stays so, which makes BuildRevealCalc count that end in full.
void NeighbourRanges(IRDXRecord* opening, const TVRMCustomLine2d& line, TElevRange& atStart, TElevRange& atEnd)
{
    const IQTKElementDrawObj* openingObj = GetRecordDrawObj(opening);
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(opening, true);
    TRecordList neighbours;
    if (!openingObj || !edo || !edo->GetRelatedByTypes(MakeElementTypeSet({8, 9}), &neighbours))
        return;
    for (const RecordRef& neighbour : neighbours) {
        const IQTKLineShape* shape = GetRecordLineShape(neighbour.get());
        if (!shape)
            continue;
        // A direct parent or child may meet the opening at an angle; other neighbours must run
        // parallel to it.
        if (!IsParentOrChild(openingObj, neighbour.get()) &&
            !TVRMPositionFunc2d::IsParallel(shape->GetLine(), line, CVRMParallelEpsilon))
            continue;
        // The neighbour's own frame thickness is the tolerance: with 60, an end 50 away from its
        // line is covered and one 70 away is not.
        const double reach = GetRecordPropFloat(neighbour.get(), "FrameThickness", CDefaultFrameThickness);
        for (auto [end, range] : {std::pair{line.StartPt(), &atStart}, std::pair{line.EndPt(), &atEnd}}) {
            if (!LessEqualThan(TVRMPositionFunc2d::DistanceTo(end, shape->GetLine()), reach))
                continue;
            range->top = std::max(range->top, shape->GetTopElevAt(end));
            range->bottom = std::min(range->bottom, shape->GetBottomElevAt(end));
        }
    }
}

// The reveal edges of a ribbon opening on the host, as calculators.
std::unique_ptr<TVRMLinearCalcContr> BuildRevealCalc(IRDXRecord* opening, IRDXRecord* finish, bool block)
{
    const RecordRef hostRef = FinishHost(finish);
    IRDXRecord* host = hostRef.get();
    const Ref<IQTKSectionPoly> section = GetOpeningSectionOnWall(opening, host);
    const TVRMMultiPolygon2d* polygon = section ? section->GetPolygon() : nullptr;
    const auto ribbon = RefCast<IQTKRibbonOpeningCalcEDO>(GetCalcEDO(opening, true));
    const TVRMCustomLine2d* mid = ribbon ? ribbon->GetMidLine() : nullptr;
    const IQTKLineShape* hostShape = GetRecordLineShape(host);
    const IQTKLineShape* openingShape = GetRecordLineShape(opening);
    if (!polygon || polygon->IsEmpty() || !mid || !hostShape || !openingShape)
        return nullptr;
    TElevRange atStart, atEnd;
    NeighbourRanges(opening, openingShape->GetLine(), atStart, atEnd);
    // Tells whether the opening runs along the host or against it, and so whether the low x side
    // of the section is its start or its end.
    const bool same = TVRMPositionFunc2d::IsSameDirection(*mid, hostShape->GetLine());
    const TVRMBox2d box = polygon->Box();

    // The sill counts where the finish does not start at the opening's bottom
    // and the opening does not stand in a slab.
    bool sillCounts = false;
    // Without a wall attachment object the sill stays out. With one, a difference between the
    // bottoms at either end is enough, whichever is higher; block picks the layer whose bottom is
    // compared.
    if (const auto attach = RefCast<IQTKWallAttachCalcEDO>(GetCalcEDO(finish, true))) {
        const TVRMCustomLine2d& line = openingShape->GetLine();
        auto finishBottom = [&](const TVRMPoint2d& p) {
            return block ? attach->GetBlockBottomElevAt(p) : attach->GetPlasteringBottomElevAt(p);
        };
        sillCounts = (!SameValue(finishBottom(line.StartPt()), openingShape->GetStartPtBottomElev()) ||
                      !SameValue(finishBottom(line.EndPt()), openingShape->GetEndPtBottomElev())) &&
                     IsOpeningOutsideSlab(opening);
    }

    auto calc = std::make_unique<TVRMLinearCalcContr>();
    for (const TVRMPolygon2d& ring : polygon->Items()) {
        for (const TVRMCustomLine2d& edge : ring.GetEdges()) {
            const TVRMPoint2d a = edge.StartPt(), b = edge.EndPt();
            // Straight vertical edges are the reveals. An edge at the section's least x belongs to
            // the start when both lines run the same way and to the end when they run opposite;
            // other vertical edges take the other range.
            if (!edge.IsArc() && SameValue(a.x, b.x)) {
                const TElevRange& range = SameValue(a.x, box.min.x) == same ? atStart : atEnd;
                if (!range.IsSet()) {
                    calc->Add(edge);
                    continue;
                }
                // Only what sticks out above or below the neighbour is added. An edge from 0 to
                // 2400 beside a neighbour from 900 to 1500 gives 1500 to 2400 and 0 to 900. The
                // max and min keep a piece within the edge when the neighbour lies wholly above or
                // below it.
                const double low = std::min(a.y, b.y), high = std::max(a.y, b.y);
                if (GreaterThan(high, range.top))
                    calc->Add(TVRMCustomLine2d({a.x, std::max(low, range.top)}, {a.x, high}));
                if (LessThan(low, range.bottom))
                    calc->Add(TVRMCustomLine2d({a.x, low}, {a.x, std::min(high, range.bottom)}));
                continue;
            }
            // One end on the lowest elevation is enough to drop an edge here, so a sloping or
            // curved edge rising from the lowest point goes with the sill. BuildOpeningEdgeCalc is
            // stricter and wants both ends there.
            if ((SameValue(a.y, box.min.y) || SameValue(b.y, box.min.y)) && !sillCounts)
                continue;
            calc->Add(edge);
        }
    }
    return calc;
}

}  // namespace

// The pointer is used at once, so opening must not be null. A property that is present and not
// null wins as it stands, even when it is 0; the outline is a fallback for width and height alone.
double GetOpeningSize(const IQTKElementDrawObj* opening, std::string_view name)
{
    const IPropValues* props = opening->GetPropValues();
    if (props && props->HasProp(name) && !props->IsPropNull(name))
        return props->GetFloat(name, 0.0);
    const int type = opening->GetElementTypeID();
    const bool fromOutline = name == "OpeningWidth" || name == "OpeningHeight";
    const IQTKShape* shape = opening->GetShape();
    if (fromOutline && IsWallOpeningKind(type) && opening->GetParentRecord() && FastCast<const IQTKPointShape>(shape) &&
        !shape->GetPolygon().IsEmpty()) {
        const TVRMBox2d box = shape->GetPolygon().Box();
        if (name == "OpeningHeight")
            return box.max.y - box.min.y;
        // A round outline 800 wide gives an "OpeningWidth" of 400.
        const bool round = props && props->GetInteger("SectionTypeID", 0) == CRoundSection;
        return (box.max.x - box.min.x) / (round ? 2.0 : 1.0);
    }
    throw EQTKShapeLacking(
        "element " + std::to_string(opening->GetIndexKey()) + " (" + GetElementTypeName(type) + "), field \"props." +
        std::string(name) + "\": the property is absent, and " +
        (fromOutline ? "the opening has no outline in a wall to take it from" : "this measure needs it"));
}

double GetOpeningOutlineArea(IRDXRecord* opening)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(opening);
    if (!drawObj)
        return 0.0;
    if (IsRibbonOpeningType(drawObj->GetElementTypeID())) {
        const Ref<IQTKSectionPoly> section = GetOpeningSectionOnWall(opening, nullptr);
        const TVRMMultiPolygon2d* polygon = section ? section->GetPolygon() : nullptr;
        return polygon ? polygon->Area() : 0.0;
    }
    // An opening given only by a solid has no outline to measure: it fails naming the element.
    return GetMeasuredShape(opening)->GetPolygon().Area();
}

// For a rectangular section 900 wide and 2100 high the edges add up to 6000 with allEdges and to
// 5100 without, since the 900 sill drops out. Arcs stay in either way, as does an edge with just
// one end at the lowest elevation.
std::unique_ptr<TVRMLinearCalcContr> BuildOpeningEdgeCalc(IRDXRecord* opening, IRDXRecord* host, bool allEdges)
{
    const Ref<IQTKSectionPoly> section = GetOpeningSectionOnWall(opening, host);
    const TVRMMultiPolygon2d* polygon = section ? section->GetPolygon() : nullptr;
    if (!polygon || polygon->IsEmpty())
        return nullptr;
    const double sill = polygon->Box().min.y;
    auto calc = std::make_unique<TVRMLinearCalcContr>();
    for (const TVRMPolygon2d& ring : polygon->Items())
        for (const TVRMCustomLine2d& edge : ring.GetEdges())
            if (allEdges || edge.IsArc() || !SameValue(edge.StartPt().y, sill) || !SameValue(edge.EndPt().y, sill))
                calc->Add(edge);
    return calc;
}

// Decides whether the sill edge counts and leaves the measuring to EdgeLengthIn. A ribbon is
// judged by its shape, where one raised end is enough, and other openings by a property. With no
// line shape or no property values the sill is left out.
double GetHollowSideLength(IRDXRecord* opening, IRDXRecord* finish, const TVRMMultiPolygon2d* polygon)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(opening);
    if (!drawObj)
        return 0.0;
    bool allEdges = false;
    if (IsRibbonOpeningType(drawObj->GetElementTypeID())) {
        const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
        const double floor = GetFloorStructuralElev(opening);
        allEdges = shape && (GreaterThan(shape->GetStartPtBottomElev(), floor) ||
                             GreaterThan(shape->GetEndPtBottomElev(), floor));
    } else {
        const IPropValues* values = drawObj->GetPropValues();
        allEdges = values && values->GetFloat("AboveFloorHeight") != 0.0;
    }
    return EdgeLengthIn(opening, FinishHost(finish).get(), polygon, allEdges);
}

double GetOpeningEdgeLengthIn(IRDXRecord* opening, IRDXRecord* finish, const TVRMMultiPolygon2d* polygon, bool allEdges)
{
    return EdgeLengthIn(opening, FinishHost(finish).get(), polygon, allEdges);
}

// Tries the simplest case first. For a wall 200 thick and a frame of 60 the result is 140 when
// HasOneRelatedAtTopElev holds, 200 when the floor meets both wall faces, and 100 - 30 = 70 when
// it meets one face and the opening's line runs midway between the faces.
double GetHoleBottomArea(IRDXRecord* opening, IRDXRecord* roomHorizon)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(opening, true);
    RecordRef wall;
    if (!edo || !roomHorizon || !edo->IsHostRelated(roomHorizon) || !FindOpeningWall(opening, wall))
        return 0.0;
    const double thickness = GetRecordPropFloat(wall.get(), "Thickness");
    const double frame = GetRecordPropFloat(opening, "FrameThickness");
    if (HasOneRelatedAtTopElev(opening, GetRecordElementTypeID(roomHorizon)))
        return thickness - frame;

    const auto wallEdo = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(wall, true));
    const IQTKElementDrawObj* roomObj = GetRecordDrawObj(roomHorizon);
    const TVRMCustomLine2d* left = wallEdo ? wallEdo->GetLeftLine() : nullptr;
    const TVRMCustomLine2d* right = wallEdo ? wallEdo->GetRightLine() : nullptr;
    if (!left || !right || !roomObj || !roomObj->GetShape())
        return 0.0;
    // A face line is on the floor's side where it runs along or over the floor's outline: a
    // face line starts at the wall's corner, which may lie well outside the floor (the outer
    // face of a corner wall and a floor outside it).
    const TVRMMultiPolygon2d& outline = roomObj->GetShape()->GetOutline();
    const auto meetsFloor = [&](const TVRMCustomLine2d& line) {
        return GreaterThan(TQTKLinearCalc2d(line, false).TestLength(outline), 0.0);
    };
    const bool leftIn = meetsFloor(*left), rightIn = meetsFloor(*right);
    if (leftIn && rightIn)
        return TVRMPositionFunc2d::DistanceTo(left->StartPt(), *right);
    const TVRMCustomLine2d* side = leftIn ? left : rightIn ? right : nullptr;
    const std::optional<TVRMPoint2d> p = OpeningLineStart(opening);
    if (!side || !p || outline.IsEmpty())
        return 0.0;
    // The edge found is just a gate: some edge of the first ring must come within one wall
    // thickness of the start of the opening's line. The depth itself is measured to the wall's
    // face.
    for (const TVRMCustomLine2d& edge : outline.GetItems(0).GetEdges())
        if (LessEqualThan(TVRMPositionFunc2d::DistanceTo(*p, edge), thickness))
            return TVRMPositionFunc2d::DistanceTo(*p, *side) - frame / 2.0;
    return 0.0;
}

double GetHoleSideArea(IRDXRecord* opening, IRDXRecord* finish, bool block)
{
    if (!IsOpeningOnFaceSide(finish, opening))
        return 0.0;
    const IQTKElementDrawObj* openingObj = GetRecordDrawObj(opening);
    const IQTKElementDrawObj* finishObj = GetRecordDrawObj(finish);
    const auto* frame = FastCast<const IQTKOpeningFrameOwner>(openingObj);
    const IQTKOpeningFrame* frameInfo = frame ? frame->GetOpeningFrame() : nullptr;
    const int hostType = GetRecordElementTypeID(finishObj->GetParentRecord());
    if (frameInfo && !frameInfo->IsSet() && finishObj->GetElementTypeID() == CWallFaceFinishType &&
        (hostType == 0 || hostType == 1 || hostType == 69)) {
        if (IsOuterWallRecord(finish))
            return 0.0;
        return GetRecordPropFloat(finishObj->GetParentRecord(), "Thickness") + GetThicknessWithLayer(finish, block);
    }
    const std::optional<TVRMPoint2d> p = OpeningLineStart(opening);
    const auto attach = AttachEdoOf(finish);
    const TVRMCustomLine2d* side = attach ? attach->GetHostSideLine() : nullptr;
    if (!p || !side)
        return 0.0;
    const double d = TVRMPositionFunc2d::DistanceTo(*p, *side);
    if (openingObj->GetElementTypeID() != CRibbonWindowType)
        return d + GetThicknessWithLayer(finish, block);
    const double halfFrame = GetRecordPropFloat(opening, "FrameThickness") / 2.0;
    // When the frame reaches the side line there is no reveal, and the layer is not added either.
    return LessEqualThan(d, halfFrame) ? 0.0 : d - halfFrame + GetThicknessWithLayer(finish, block);
}

double GetFinishHoleSideArea(IRDXRecord* opening, IRDXRecord* finish, const TVRMMultiPolygon2d* polygon, bool withDado,
                             bool /*withSkirt*/, bool block, bool /*flag1*/, bool /*flag2*/)
{
    if (!polygon || polygon->IsEmpty())
        return 0.0;
    const std::unique_ptr<TVRMLinearCalcContr> calc = BuildRevealCalc(opening, finish, block);
    if (!calc)
        return 0.0;
    if (withDado) {
        const RecordRef host = FinishHost(finish);
        // The finish defaults to -1 and a dado to -2, so two records that both lack the property
        // do not match.
        const int edoPid = EdoPropValueInteger(GetRecordPropValues(finish), "EDOPID", -1);
        TRecordList dados;
        if (const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(finish, true))
            edo->GetRelatedByType(CDadoType, &dados);
        for (const RecordRef& dado : dados) {
            if (EdoPropValueInteger(GetRecordPropValues(dado.get()), "EDOPID", -2) != edoPid)
                continue;
            const auto attach = RefCast<IQTKWallAttachCalcEDO>(GetCalcEDO(dado, true));
            const Ref<IQTKSectionPoly> face = attach ? (block ? attach->GetBlockOriginalPolygon(host.get())
                                                              : attach->GetPlasteringOriginalPolygon(host.get()))
                                                     : nullptr;
            if (face && face->GetPolygon())
                calc->Append(*face->GetPolygon(), 1);
        }
    }
    // The order of the appends matters: the dados took number 1 first, so number 2 reports what
    // they left. With a reveal edge of 2400 and a dado covering its lowest 900, 1500 remains.
    calc->Append(*polygon, 2);
    return calc->GetLengthFor(2);
}

double GetSkirtHoleSideArea(IRDXRecord* skirt, IRDXRecord* opening, bool block)
{
    if (!IsOpeningOnFaceSide(skirt, opening))
        return 0.0;
    const double depth = GetHoleSideArea(opening, skirt, block);
    const std::optional<TVRMCustomLine2d> span = GetOpeningSpan(opening);
    const auto attach = AttachEdoOf(skirt);
    if (!span || !attach)
        return 0.0;
    // The reveals stand at the opening's two ends, half its length either
    // side of its middle.
    const TVRMCustomLine2d line = attach->GetCalcLine();
    const double middle = line.LengthAtPoint(span->MiddlePoint());
    const double half = span->Length() / 2.0;
    int ends = 0;
    // Both comparisons are strict, so a reveal standing exactly at an end of the skirt line does
    // not count.
    for (const double at : {middle - half, middle + half})
        if (GreaterThan(at, 0.0) && LessThan(at, line.Length()))
            ++ends;
    return GetRecordPropFloat(skirt, "Height") * ends * depth;
}
