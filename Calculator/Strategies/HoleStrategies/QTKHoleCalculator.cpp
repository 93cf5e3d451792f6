/*
 * Turns one opening record into one number. TQTKHoleSizeRule::Calculate gathers the subject's
 * record, draw object, properties and type into a local TQTKHoleInfo and hands it to the virtual
 * Measure, which the concrete rules override. They work from named properties or from the outline,
 * through the helpers in the unnamed namespace. Besides the returned value some rules write an
 * expression through a Build...Expr call, and some area rules add a solid to the shared deduct
 * detail container in detail mode.
 */
#include "Calculator/Strategies/HoleStrategies/QTKHoleCalculator.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonOpeningMeasures.h"
#include "Calculator/Common/QTKCalculatorExprHole.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

// Borrowed pointers filled by Calculate for a single Measure call; nothing here is owned. Shape
// dereferences drawObj untested, so a null one must be turned away first, while props may stay
// null.
struct TQTKHoleInfo {
    IRDXRecord* record = nullptr;
    IQTKElementDrawObj* drawObj = nullptr;
    const IPropValues* props = nullptr;
    int type = -1;

    // Without properties this gives 0; unlike Size it never consults the outline.
    double Float(std::string_view name) const { return props ? props->GetFloat(name, 0.0) : 0.0; }
    // A size the measure needs ("OpeningWidth", "OpeningHeight", "WinWidth", "Len", "Width"): the
    // property; when it is absent or null, what the opening's outline in its wall gives of it;
    // else the item fails naming the element and the property.
    double Size(std::string_view name) const { return GetOpeningSize(drawObj, name); }
    // Frame allowances: 0 when absent.
    double Allowance(std::string_view name) const { return EdoPropValueFloat(props, name, 0.0); }
    // Defaults to 0, which sends an element without properties down the width-by-height branch of
    // the filling rules.
    int SectionType() const { return props ? props->GetInteger("SectionTypeID", 0) : 0; }
    // The outline in the opening's own plane, and its plan (a slab hole's
    // outline); an element given only by a solid has neither, unless it is an
    // opening in its host wall, where its solid shows its outline.
    const TVRMMultiPolygon2d* Polygon() const { return &Shape().GetPolygon(); }
    const TVRMMultiPolygon2d* Outline() const { return &Shape().GetOutline(); }
    const IQTKShape& Shape() const
    {
        const IQTKShape* shape = drawObj->GetShape();
        if (!shape)
            RaiseShapeLacking(drawObj, "outline");
        // The raise above must not return, or a null pointer would be dereferenced here.
        return *shape;
    }
};

namespace {

constexpr int CRoundSection = 1;

// A null outline measures 0, so the rules can pass Polygon() or Outline() straight in.
double AreaOf(const TVRMMultiPolygon2d* set)
{
    return set ? set->Area() : 0.0;
}

double PerimeterOf(const TVRMMultiPolygon2d* set)
{
    return set ? set->Perimeter() : 0.0;
}

// A null outline and an empty one both give a default box, which BoxWidth and BoxHeight test with
// IsEmpty before subtracting corners.
TVRMBox2d BoxOf(const TQTKHoleInfo& hole)
{
    const TVRMMultiPolygon2d* polygon = hole.Polygon();
    return polygon && !polygon->IsEmpty() ? polygon->Box() : TVRMBox2d();
}

double BoxWidth(const TQTKHoleInfo& hole)
{
    const TVRMBox2d box = BoxOf(hole);
    return box.IsEmpty() ? 0.0 : box.max.x - box.min.x;
}

double BoxHeight(const TQTKHoleInfo& hole)
{
    const TVRMBox2d box = BoxOf(hole);
    return box.IsEmpty() ? 0.0 : box.max.y - box.min.y;
}

// The opening's own solid (within the wall or slab it sits in) as the
// original-quantity detail of Area, in detail mode.
void AddHoleOriginalDetail(const TQTKHoleInfo& hole, double area)
{
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    // Leaves before any solid is fetched or cloned, so ordinary runs skip the boolean work.
    if (!GIsDetailMode || !container)
        return;
    const std::shared_ptr<const TVRMPolyhedron3d> own = HoldOriginalSolid(hole.record);
    // Works on a clone because the intersection below changes its first operand, while the
    // original is shared and const. Without an own solid the detail carries an empty one.
    std::unique_ptr<TVRMPolyhedron3d> solid = own ? own->Clone() : std::make_unique<TVRMPolyhedron3d>();
    // Trims the solid to the part inside its host. With no parent, or a parent without a solid, it
    // stays whole.
    if (IRDXRecord* parent = hole.drawObj->GetParentRecord())
        if (const std::shared_ptr<const TVRMPolyhedron3d> host = HoldOriginalSolid(parent))
            TVRMNewPolyBooleanOperator::BooleanOperate(*solid, *host, CVRMBoolIntersect);
    TQTKCurrentQty qty = CurrentQtyOf(hole.record);
    // The detail takes its area in m², so 2,000,000 mm² goes in as 2.
    auto detail = std::make_unique<TQTKSolidDeductDetail>(
        RecordRef(hole.record), std::move(qty.code), std::move(qty.desc), std::move(solid), nullptr, MM2ToM2(area));
    detail->SetIsOriginalQty(true);
    // Ownership passes to the container here, so the original-quantity flag has to be set
    // beforehand.
    container->Add(std::move(detail));
}

// Section kinds 0 to 3 read the property; a negative or higher kind is measured from the outline.
// In detail mode each call files a detail, so a rule must call this once per measure and not add
// its own as well.
double CalcHoleOpeningArea(const TQTKHoleInfo& hole)
{
    const int section = hole.SectionType();
    const double area = section >= 0 && section <= 3 ? hole.Float("OpeningArea") : AreaOf(hole.Polygon());
    AddHoleOriginalDetail(hole, area);
    return area;
}

double DoorWidthOf(const TQTKHoleInfo& hole)
{
    // Reading the opening width into a local first fixes the order of the two reads. Operands of a
    // single subtraction may be evaluated either way round, which would leave open which lacking
    // size is reported.
    const double width = hole.Size("OpeningWidth");
    return width - hole.Size("WinWidth");
}

// An opening 2400 high with "WinAboveFloorHeight" 900 leaves a window of 1500; when that property
// is absent the window gets the full 2400.
double WinHeightOf(const TQTKHoleInfo& hole)
{
    return hole.Size("OpeningHeight") - hole.Float("WinAboveFloorHeight");
}

// Each allowance comes off once as a total, not once per side: a door part 900 by 2400 with
// allowances of 50 and 50 gives 850 * 2350 = 1,997,500 mm².
double DoorFillingArea(const TQTKHoleInfo& hole)
{
    const double width = DoorWidthOf(hole) - hole.Allowance("DoorFillingWidth");
    return width * (hole.Size("OpeningHeight") - hole.Allowance("DoorFillingHeight"));
}

// A window 600 wide and 1500 high with allowances of 40 and 40 gives 560 * 1460 = 817,600 mm².
double WinFillingArea(const TQTKHoleInfo& hole)
{
    const double width = hole.Size("WinWidth") - hole.Allowance("WinFillingWidth");
    return width * (WinHeightOf(hole) - hole.Allowance("WinFillingHeight"));
}

bool IsMultipleOf(double angle, double period)
{
    // An angle a hair under a multiple leaves a rest close to the period rather than to 0, so both
    // ends are tested. The sign is dropped, which makes -π/2 count like π/2.
    const double rest = std::fmod(std::abs(angle), period);
    return SameValue(rest, 0.0) || SameValue(rest, period);
}

// A rectangle item: half sizes a along its own x axis and b across, turned by its angle.
double RectangleWithoutBottom(const TVRMPolygon2d& rectangle)
{
    // Needs at least three vertices; the caller passes only items with exactly four. The side
    // v0-v1 is 2a long and v1-v2 is 2b.
    const TVRMPoint2d& v0 = rectangle.GetVertex(0).pt;
    const TVRMPoint2d& v1 = rectangle.GetVertex(1).pt;
    const TVRMPoint2d& v2 = rectangle.GetVertex(2).pt;
    const double a = v0.DistanceTo(v1) / 2.0, b = v1.DistanceTo(v2) / 2.0;
    const double angle = std::atan2(v1.y - v0.y, v1.x - v0.x);
    // This test must precede the π/2 one, since a multiple of π is also a multiple of π/2. A 1000
    // by 2000 item at angle 0 has a = 500 and b = 1000, giving 1000 + 4000 = 5000: one 1000 side
    // is dropped.
    if (IsMultipleOf(angle, std::numbers::pi))
        return 2.0 * a + 4.0 * b;
    // Only odd quarter turns get here, where the v1-v2 sides lie level. The same item now gives
    // 2000 + 2000 = 4000, one 2000 side dropped.
    if (IsMultipleOf(angle, std::numbers::pi / 2.0))
        return 4.0 * a + 2.0 * b;
    // A slanted rectangle has no level side, so its whole perimeter counts.
    return 4.0 * a + 4.0 * b;
}

// A ring less its straight level edges with the inside above them.
double PolygonWithoutBottom(const TVRMPolygon2d& ring)
{
    double length = ring.Perimeter();
    const bool clockwise = ring.IsClockwise();
    for (int i = 0; i < ring.GetEdgeCount(); ++i) {
        const TVRMCustomLine2d edge = ring.GetEdge(i);
        if (edge.IsArc() || !SameValue(edge.StartPt().y, edge.EndPt().y))
            continue;
        const int direction = CompareValue(edge.EndPt().x, edge.StartPt().x);
        // A counterclockwise ring keeps its inside on the left, so a level edge running towards +x
        // has the inside above it; a clockwise ring mirrors this. For (0,0), (1000,0),
        // (1000,2000), (0,2000) the first edge is dropped and the top one, running towards -x,
        // stays: 6000 becomes 5000.
        if ((!clockwise && direction > 0) || (clockwise && direction < 0))
            length -= edge.Length();
    }
    return length;
}

}  // namespace

double GetPerimeterWithoutBottom(const TVRMMultiPolygon2d& outline)
{
    double sum = 0.0;
    for (const TVRMPolygon2d& item : outline.Items()) {
        switch (item.ItemKind()) {
            case TVRMPolygonKind::Polygon:
                sum += PolygonWithoutBottom(item);
                break;
            case TVRMPolygonKind::Rectangle:
                // A rectangle item without exactly four vertices counts whole, as the side
                // arithmetic would not fit it.
                sum += item.GetCount() == 4 ? RectangleWithoutBottom(item) : item.Perimeter();
                break;
            default:
                sum += item.Perimeter();
                break;
        }
    }
    return sum;
}

double TQTKHoleSizeRule::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                   const TableSourceRef&)
{
    QTK_ASSERT(subject);
    TQTKHoleInfo hole;
    hole.record = subject.get();
    hole.drawObj = GetRecordDrawObj(hole.record);
    // Stops here with 0, which is what lets the Measure overrides use drawObj unchecked.
    if (!hole.drawObj)
        return 0.0;
    hole.props = hole.drawObj->GetPropValues();
    hole.type = hole.drawObj->GetElementTypeID();
    return Measure(hole);
}

double TQTKHoleOpeningWidth::Measure(const TQTKHoleInfo& hole) const
{
    const double width = hole.Size("OpeningWidth");
    // A round section's "OpeningWidth" is used as a radius: 400 gives a width of 800.
    return hole.SectionType() == CRoundSection ? 2.0 * width : width;
}

double TQTKHoleOpeningHeight::Measure(const TQTKHoleInfo& hole) const
{
    // A round section never asks for "OpeningHeight", so lacking it does not fail the item, and
    // its height equals its width.
    return hole.SectionType() == CRoundSection ? 2.0 * hole.Size("OpeningWidth") : hole.Size("OpeningHeight");
}

double TQTKHoleOpeningArea::Measure(const TQTKHoleInfo& hole) const
{
    const double area = CalcHoleOpeningArea(hole);
    BuildHoleOpeningAreaExpr(hole.record);
    return area;
}

double TQTKHoleArea::Measure(const TQTKHoleInfo& hole) const
{
    return AreaOf(hole.Polygon());
}

double TQTKHoleBoxWidth::Measure(const TQTKHoleInfo& hole) const
{
    return BoxWidth(hole);
}

double TQTKHoleBoxHeight::Measure(const TQTKHoleInfo& hole) const
{
    return BoxHeight(hole);
}

// The box can exceed the outline: a triangle 1000 wide and 2000 high gives 2,000,000 mm², twice
// its own area.
double TQTKHoleBoxArea::Measure(const TQTKHoleInfo& hole) const
{
    const double width = BoxWidth(hole), height = BoxHeight(hole);
    BuildHoleRectAreaExpr(hole.record, hole.type, width, height);
    return width * height;
}

double TQTKHolePerimeter::Measure(const TQTKHoleInfo& hole) const
{
    const double perimeter = PerimeterOf(hole.Polygon());
    BuildHolePerimeterExpr(hole.record);
    return perimeter;
}

double TQTKHolePerimeterWithoutBottom::Measure(const TQTKHoleInfo& hole) const
{
    const TVRMMultiPolygon2d* polygon = hole.Polygon();
    // A null outline gives 0, and the expression is still written.
    const double perimeter = polygon ? GetPerimeterWithoutBottom(*polygon) : 0.0;
    BuildHolePerimeterWithoutBottomExpr(hole.record);
    return perimeter;
}

double TQTKHoleDepth::Measure(const TQTKHoleInfo& hole) const
{
    return hole.Float("Depth");
}

double TQTKHoleFillingArea::Measure(const TQTKHoleInfo& hole) const
{
    // Any section but 0 takes the opening's area with no allowances. CalcHoleOpeningArea has
    // already filed the detail, so this branch returns before the call at the end.
    if (hole.SectionType() != 0) {
        const double area = CalcHoleOpeningArea(hole);
        BuildHoleFillingAreaExprFromShape(hole.record);
        return area;
    }
    const double width = hole.Size("OpeningWidth");
    const double height = hole.Size("OpeningHeight");
    const double side = hole.Allowance("FillingWidth"), topBottom = hole.Allowance("FillingHeight");
    // For 1500 by 2100 with allowances of 40 and 60 this is 1460 * 2040 = 2,978,400 mm².
    const double area = (width - side) * (height - topBottom);
    BuildHoleFillingAreaExpr(hole.record, hole.type, width, height, side, topBottom);
    AddHoleOriginalDetail(hole, area);
    return area;
}

double TQTKRooflightFillingArea::Measure(const TQTKHoleInfo& hole) const
{
    // The qualified name calls the base version directly; a plain Measure(hole) would dispatch
    // back here and recurse without end.
    if (hole.SectionType() != 0)
        return TQTKHoleOpeningArea::Measure(hole);
    const double width = hole.Size("Len") - hole.Allowance("FillingWidth");
    const double height = hole.Size("Width") - hole.Allowance("FillingHeight");
    const double area = width * height;
    // Receives the sizes with the allowances already off, whereas TQTKHoleFillingArea passes sizes
    // and allowances separately.
    BuildHoleRectAreaExpr(hole.record, hole.type, width, height);
    AddHoleOriginalDetail(hole, area);
    return area;
}

double TQTKSlabHoleArea::Measure(const TQTKHoleInfo& hole) const
{
    return AreaOf(hole.Outline());
}

double TQTKSlabHolePerimeter::Measure(const TQTKHoleInfo& hole) const
{
    return PerimeterOf(hole.Outline());
}

double TQTKDoorWinHolePerimeter::Measure(const TQTKHoleInfo& hole) const
{
    const double width = hole.Size("OpeningWidth");
    return (width + hole.Size("OpeningHeight")) * 2.0;
}

// Two sides and the top: 1500 wide and 2400 high gives 1500 + 4800 = 6300. The outline is used
// only if a size property is lacking.
double TQTKDoorWinHolePerimeterWithoutBottom::Measure(const TQTKHoleInfo& hole) const
{
    const double width = hole.Size("OpeningWidth");
    const double height = hole.Size("OpeningHeight");
    BuildDoorWinPerimeterWithoutBottomExpr(hole.record, hole.type, width, height);
    return width + height * 2.0;
}

double TQTKDoorWinDoorWidth::Measure(const TQTKHoleInfo& hole) const
{
    return DoorWidthOf(hole);
}

double TQTKDoorWinDoorHeight::Measure(const TQTKHoleInfo& hole) const
{
    return hole.Size("OpeningHeight");
}

double TQTKDoorWinDoorArea::Measure(const TQTKHoleInfo& hole) const
{
    const double width = DoorWidthOf(hole), height = hole.Size("OpeningHeight");
    BuildDoorWinDoorAreaExpr(hole.record, hole.type, width, height);
    return width * height;
}

double TQTKDoorWinWinWidth::Measure(const TQTKHoleInfo& hole) const
{
    return hole.Size("WinWidth");
}

double TQTKDoorWinWinHeight::Measure(const TQTKHoleInfo& hole) const
{
    return WinHeightOf(hole);
}

// Door and window areas need not fill the opening. In one of 1500 by 2400 with a 600 wide window
// starting at 900, they are 2,160,000 and 900,000 mm², short of 3,600,000 by the 600 by 900 piece
// under the window.
double TQTKDoorWinWinArea::Measure(const TQTKHoleInfo& hole) const
{
    const double width = hole.Size("WinWidth"), height = WinHeightOf(hole);
    BuildDoorWinWinAreaExpr(hole.record, hole.type, width, height);
    return width * height;
}

double TQTKDoorWinDoorFillingArea::Measure(const TQTKHoleInfo& hole) const
{
    const double area = DoorFillingArea(hole);
    BuildDoorWinDoorFillingAreaExpr(hole.record);
    return area;
}

double TQTKDoorWinWinFillingArea::Measure(const TQTKHoleInfo& hole) const
{
    const double area = WinFillingArea(hole);
    BuildDoorWinWinFillingAreaExpr(hole.record);
    return area;
}

double TQTKDoorWinFillingArea::Measure(const TQTKHoleInfo& hole) const
{
    // Uses the helpers rather than the two part rules, so only the sum's expression is written.
    // The local makes the door's sizes be read before the window's.
    const double door = DoorFillingArea(hole);
    const double area = door + WinFillingArea(hole);
    BuildDoorWinFillingAreaExpr(hole.record);
    return area;
}

// Enters the concrete rules only; TQTKHoleSizeRule, whose Measure just returns 0, is left out. A
// new rule needs its line here to be registered with them.
void RegisterHoleRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKHoleOpeningWidth);
    QTK_REGISTER(registry, TQTKHoleOpeningHeight);
    QTK_REGISTER(registry, TQTKHoleOpeningArea);
    QTK_REGISTER(registry, TQTKHoleArea);
    QTK_REGISTER(registry, TQTKHoleBoxWidth);
    QTK_REGISTER(registry, TQTKHoleBoxHeight);
    QTK_REGISTER(registry, TQTKHoleBoxArea);
    QTK_REGISTER(registry, TQTKHolePerimeter);
    QTK_REGISTER(registry, TQTKHolePerimeterWithoutBottom);
    QTK_REGISTER(registry, TQTKHoleDepth);
    QTK_REGISTER(registry, TQTKHoleFillingArea);
    QTK_REGISTER(registry, TQTKRooflightFillingArea);
    QTK_REGISTER(registry, TQTKSlabHoleArea);
    QTK_REGISTER(registry, TQTKSlabHolePerimeter);
    QTK_REGISTER(registry, TQTKDoorWinHolePerimeter);
    QTK_REGISTER(registry, TQTKDoorWinHolePerimeterWithoutBottom);
    QTK_REGISTER(registry, TQTKDoorWinDoorWidth);
    QTK_REGISTER(registry, TQTKDoorWinDoorHeight);
    QTK_REGISTER(registry, TQTKDoorWinDoorArea);
    QTK_REGISTER(registry, TQTKDoorWinWinWidth);
    QTK_REGISTER(registry, TQTKDoorWinWinHeight);
    QTK_REGISTER(registry, TQTKDoorWinWinArea);
    QTK_REGISTER(registry, TQTKDoorWinDoorFillingArea);
    QTK_REGISTER(registry, TQTKDoorWinWinFillingArea);
    QTK_REGISTER(registry, TQTKDoorWinFillingArea);
}
