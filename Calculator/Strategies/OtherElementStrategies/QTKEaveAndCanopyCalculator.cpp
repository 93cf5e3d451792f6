/*
 * Measures eaves and canopies of two kinds: the line kind, a section along a line, and the face
 * kind, a plan outline with a thickness. Most rules ask IsEaveLine first, and many give 0 for the
 * line kind. The plan-area rules store their polygon on the eave, and the converted-volume rules
 * read it back, so the plan rule that ran last decides how much of a member counts. Face areas
 * come from shells of the solid less touching elements, and parapet amounts are summed over the
 * related parapets. Quantities read from other elements are converted from metres to millimetres.
 */
#include "Calculator/Strategies/OtherElementStrategies/QTKEaveAndCanopyCalculator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKCalculatorExprEave.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKCompositeElementCalcCommon.h"
#include "Calculator/Common/QTKEaveCalcEDOIntf.h"
#include "Calculator/Common/QTKParapetCalcEDOIntf.h"
#include "Calculator/Strategies/OtherElementStrategies/QTKEaveLineFaceAreaCalculator.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr int CParapetType = 69;
// A crossing wall's prism reaches this far beyond the eave's height range.
constexpr double CWallPrismMargin = 10.0;
// The mark under which LengthInside files the pieces of a line inside a polygon and asks for their
// total.
constexpr int CLengthMark = 1;

// The line kind: an eave drawn as a section along a line.
bool IsEaveLine(IRDXRecord* record)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
    return Supports<IQTKEaveLineCalcEDO>(edo.get()) != nullptr;
}

// Gives null instead of throwing when the element has no face-kind object, so callers have to test
// the result.
Ref<IQTKEaveAndCanopyCalcEDO> FaceEaveOf(IRDXRecord* record)
{
    return RefCast<IQTKEaveAndCanopyCalcEDO>(GetCalcEDO(record, true));
}

IQTKElementDrawObj* DrawObjOf(IRDXRecord* record)
{
    return GetRecordDrawObj(record);
}

// The element's plan outline is measured: an element given only by a solid
// fails, naming it.
void RequireOutline(IRDXRecord* record)
{
    // A record without a draw object passes here without an error, so callers still test the
    // polygon they fetch next.
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    if (drawObj && !drawObj->GetShape())
        RaiseShapeLacking(drawObj, "outline");
}

// A missing draw object or property reads as 0, which callers cannot tell from a stored 0.
double PropOf(IRDXRecord* record, std::string_view name)
{
    const IQTKElementDrawObj* drawObj = DrawObjOf(record);
    return drawObj ? EdoPropValueFloat(drawObj->GetPropValues(), name, 0.0) : 0.0;
}

// Without a calculation object the list comes back empty, so callers loop over it without a test.
TRecordList RelatedOfTypes(IRDXRecord* record, const TQTKElementTypeSet& types)
{
    TRecordList list;
    if (const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true))
        edo->GetRelatedByTypes(types, &list);
    return list;
}

// The length of the line inside the polygon.
double LengthInside(const TVRMCustomLine2d& line, const TVRMMultiPolygon2d& polygon)
{
    // The pieces of the line covered by the polygon get the mark, and only those are added up, so
    // a line that leaves the polygon and comes back counts with its inner pieces.
    TQTKLinearCalc2d calc(line, false);
    calc.Append(polygon, CLengthMark, nullptr, false, CVRMEpsilon);
    return calc.GetLengthFor(CLengthMark);
}

// A line-kind eave's section area and its length along the slope.
void LineSectionAndLength(IRDXRecord* eave, double& section, double& length)
{
    // Both results start at 0, so a missing middle line leaves a length of 0. A missing line shape
    // is raised as an error instead.
    section = length = 0.0;
    const IQTKElementDrawObj* drawObj = DrawObjOf(eave);
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    if (!shape)
        RaiseShapeLacking(drawObj, "line shape");
    section = shape->GetPolygon().Area();
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(eave, true);
    auto* line = Supports<IQTKLineEntBaseCalcEDO>(edo.get());
    const TVRMCustomLine2d* mid = line ? line->GetMidLine() : nullptr;
    // The length rate turns plan length into length along the slope: 2,000 mm at a rate of 1.25
    // gives 2,500. An eave without a rate is taken as level, with 1.
    double rate = 1.0;
    if (auto* withRate = Supports<IQTKHasSectionInfoWithLengthRateCalcEDO>(edo.get()))
        rate = withRate->GetLengthRate();
    length = mid ? mid->Length() * rate : 0.0;
}

double LineEaveVolume(IRDXRecord* eave)
{
    double section = 0.0, length = 0.0;
    LineSectionAndLength(eave, section, length);
    // The formula is written before the product and without a test for zero, unlike the plan-area
    // rules, which write theirs only above 0.
    BuildEaveVolExpr(eave, true, nullptr, section, length);
    return section * length;
}

double FaceEaveVolume(IRDXRecord* eave, const TVRMMultiPolygon2d& polygon)
{
    const double area = polygon.Area();
    const double thickness = GetDrawObjThickness(DrawObjOf(eave));
    BuildEaveVolExpr(eave, false, &polygon, area, thickness);
    return area * thickness;
}

// The sum of Amount over the parapets related to the eave.
template <class Amount>
double SumOverParapets(IRDXRecord* eave, Amount amount)
{
    // Each related parapet is passed to Amount, wherever it stands; a condition such as height or
    // position on the edge belongs in the callback, which returns 0 for a parapet that does not
    // count.
    double sum = 0.0;
    for (const RecordRef& parapet : RelatedOfTypes(eave, MakeElementTypeSet({CParapetType})))
        sum += amount(parapet.get());
    return sum;
}

// The plan a rule stored on a face-kind eave; without one the plan as drawn,
// stored as the plan-area rule stores it.
std::shared_ptr<const TVRMMultiPolygon2d> HorizonPolygonOf(IRDXRecord* eave, IQTKEaveAndCanopyCalcEDO& object)
{
    // A stored plan wins over the drawn outline, even if it was reduced by walls.
    if (std::shared_ptr<const TVRMMultiPolygon2d> stored = object.GetHorizonPolygon())
        return stored;
    RequireOutline(eave);
    std::unique_ptr<TVRMMultiPolygon2d> polygon = CloneShapePolygon(eave);
    if (!polygon)
        return nullptr;
    // The eave takes over the polygon, and the result is then read back from it, so that later
    // calls find the same plan.
    object.SetHorizonPolygon(std::move(polygon));
    return object.GetHorizonPolygon();
}

// The parapet's add-on amount: the face rising above the canopy along its
// middle line (never below it), its volume, or its side and bottom formwork.
double ParapetAddOn(IRDXRecord* eave, IRDXRecord* parapet, TQTKParapetAddOn kind)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(parapet, true);
    if (!edo)
        return 0.0;
    switch (kind) {
        case TQTKParapetAddOn::Area: {
            // The rise is in mm and the middle-line length in m, hence the factor 1000. Tops at
            // 3,600 and 3,000 with a length of 2 give 600 * 2 * 1000 = 1,200,000 mm². A parapet
            // lower than the canopy is held at 0 and cannot reduce the sum.
            const double rise = std::max(0.0, PropOf(parapet, "StartPtTopElev") - PropOf(eave, "TopElev"));
            return rise * edo->GetQtyItem("ZXXCD") * 1000.0;
        }
        case TQTKParapetAddOn::Volume:
            return edo->GetQtyItem("TJ") * 1e9;
        case TQTKParapetAddOn::Formwork:
            return GetInternalQtyByName(parapet->GetID(), "CMMBMJ", 1e6) +
                   GetInternalQtyByName(parapet->GetID(), "DMMBMJ", 1e6);
    }
    return 0.0;
}

// The type is tested too, because a rule may be handed an object of another kind.
bool IsParapetUpTo(IRDXRecord* parapet, const std::optional<double>& limit)
{
    const IQTKElementDrawObj* drawObj = DrawObjOf(parapet);
    if (!drawObj || drawObj->GetElementTypeID() != CParapetType)
        return false;
    // The limit itself still counts: with 200, a section height of 200 passes and 250 does not.
    // Without a limit each parapet passes.
    return !limit || LessEqualThan(PropOf(parapet, "SectionHeight"), *limit);
}

// The overlap of a segment with a line of length L, by the positions of its ends along it.
double OverlapAlong(const TVRMCustomLine2d& segment, const TVRMCustomLine2d& line)
{
    const double length = line.Length();
    // Both ends are held within 0 and the line's length. On a line of 1,000, ends at 800 and 1,300
    // become 800 and 1,000 and overlap by 200; two ends beyond the same end of the line give 0.
    // The absolute difference makes the segment's direction irrelevant.
    const double a = std::clamp(line.LengthAtPoint(segment.StartPt()), 0.0, length);
    const double b = std::clamp(line.LengthAtPoint(segment.EndPt()), 0.0, length);
    return std::abs(b - a);
}

}  // namespace

// ---------------------------------------------------------------------------
// Plan area, thickness, volumes

double TQTKEaveAndCanopyHorionAreaBase::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                  const TableSourceRef&)
{
    QTK_ASSERT(subject);
    // The line kind has no plan outline to measure, so it leaves before RequireOutline could raise
    // an error.
    if (IsEaveLine(subject.get()))
        return 0.0;
    const Ref<IQTKEaveAndCanopyCalcEDO> eave = FaceEaveOf(subject.get());
    RequireOutline(subject.get());
    std::unique_ptr<TVRMMultiPolygon2d> polygon = Polygon(subject.get());
    if (!eave || !polygon)
        return 0.0;
    // Area and formula are taken while the polygon is still held here, since the move below hands
    // it to the eave. A polygon of zero area is stored as well, just without a formula.
    const double area = polygon->Area();
    if (area > 0.0)
        BuildEaveAndCanopyHorizonAreaExpr(subject.get(), polygon.get());
    eave->SetHorizonPolygon(std::move(polygon));
    return area;
}

std::unique_ptr<TVRMMultiPolygon2d> TQTKEaveAndCanopyHorizonArea::Polygon(IRDXRecord* eave) const
{
    return CloneShapePolygon(eave);
}

std::unique_ptr<TVRMMultiPolygon2d> TQTKEaveAndCanopyExtendHorizonArea::Polygon(IRDXRecord* eave) const
{
    // The reduced outline is also what HorizonPolygonOf gives the member volume rules once this
    // rule has stored it.
    return GetShapePolygonLessLineEnts(eave);
}

double TQTKEaveAndCanopyThickness::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                             const TableSourceRef&)
{
    QTK_ASSERT(subject);
    if (IsEaveLine(subject.get()))
        return 0.0;
    return GetDrawObjThickness(DrawObjOf(subject.get()));
}

double TQTKEaveVolOrigin::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                    const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    // The line kind is section area times sloped length, the face kind plan area times thickness.
    if (IsEaveLine(subject.get()))
        return LineEaveVolume(subject.get());
    RequireOutline(subject.get());
    const std::unique_ptr<TVRMMultiPolygon2d> polygon = CloneShapePolygon(subject.get());
    return polygon ? FaceEaveVolume(subject.get(), *polygon) : 0.0;
}

// Volume of the eave without the parts that walls take up. The face kind takes line elements out
// of the plan and multiplies by the thickness; the line kind cuts a prism for each crossing wall
// out of a copy of the solid.
double TQTKEaveVolExtendOrigin::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                          const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    IRDXRecord* eave = subject.get();
    if (!IsEaveLine(eave)) {
        RequireOutline(eave);
        const std::unique_ptr<TVRMMultiPolygon2d> polygon = GetShapePolygonLessLineEnts(eave);
        return polygon ? FaceEaveVolume(eave, *polygon) : 0.0;
    }
    const std::shared_ptr<const TVRMPolyhedron3d> own = HoldOriginalSolid(eave);
    if (!own)
        return 0.0;
    // A copy, because the original solid is shared and the subtractions below change their first
    // operand.
    TVRMPolyhedron3d work = *own;
    const TVRMBox3d box = work.GetBox();
    // The margin keeps the prism's ends off the eave's own top and bottom faces: an eave from
    // 2,900 to 3,000 is cut from 2,890 to 3,010.
    const double low = box.min.z - CWallPrismMargin, high = box.max.z + CWallPrismMargin;
    bool crossed = false;
    for (const RecordRef& wall : RelatedOfTypes(eave, MakeElementTypeSet({0, 1}))) {
        const std::shared_ptr<const TVRMPolyhedron3d> wallSolid = HoldOriginalSolid(wall.get());
        const Ref<IQTKCalculatorEDO> wallEdo = GetCalcEDO(wall, true);
        auto* wallLine = Supports<IQTKLineEntBaseCalcEDO>(wallEdo.get());
        if (!wallSolid || !wallLine || !wallLine->GetMidLine())
            continue;
        // The crossing test works on its own copy, as the intersection overwrites it. It starts
        // from what earlier walls have left, so a wall that meets only removed parts is skipped.
        TVRMPolyhedron3d probe = work;
        // A failed intersection, or mere contact without volume, does not count as crossing.
        if (!TVRMNewPolyBooleanOperator::BooleanOperate(probe, *wallSolid, CVRMBoolIntersect) ||
            probe.GetVolume() <= 0.0)
            continue;
        crossed = true;
        const TVRMBox3d wallBox = wallSolid->GetBox();
        // The prism spans the eave and the wall, whichever reaches further, so the eave is cut
        // through its full height even where the wall ends inside it.
        const double bottom = std::min(low, wallBox.min.z), top = std::max(high, wallBox.max.z);
        const double width = PropOf(wall.get(), "Thickness");
        // The band is centred on the wall's middle line, 100 to each side for a thickness of 200,
        // with the same bottom and top at both ends.
        const std::unique_ptr<TVRMPolyhedron3d> prism =
            TVRMPolyhedron3d::CreateBand(*wallLine->GetMidLine(), width, width / 2.0, bottom, top, bottom, top);
        if (prism)
            TVRMNewPolyBooleanOperator::BooleanOperate(work, *prism, CVRMBoolSubtract);
    }
    // Without a crossing wall nothing was cut, so section times length is used together with its
    // formula. After a cut the remaining solid is measured, and no formula is written here.
    if (!crossed)
        return LineEaveVolume(eave);
    return work.GetVolume();
}

double TQTKCanopySlabVol::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                    const TableSourceRef&)
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(subject.get());
    return solid ? solid->GetVolume() : 0.0;
}

// Adds up the volume of the members a face-kind canopy carries, each by the share of its middle
// line that lies within the plan. IsCarried picks the member types for each derived rule.
double TQTKCanopyConvertVolBase::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                           const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    // A line-kind eave carries no members by plan.
    const Ref<IQTKEaveAndCanopyCalcEDO> eave = FaceEaveOf(subject.get());
    if (!eave)
        return 0.0;
    TQTKElementTypeSet types;
    for (const int type : {15, 17, 18, CParapetType})
        if (IsCarried(type))
            types.set(static_cast<size_t>(type));
    if (types.none())
        return 0.0;
    const TRecordList members = RelatedOfTypes(subject.get(), types);
    if (members.empty())
        return 0.0;
    // Fetched only once there are members, because the call may store the drawn outline on the
    // eave.
    const std::shared_ptr<const TVRMMultiPolygon2d> plan = HorizonPolygonOf(subject.get(), *eave);
    double sum = 0.0;
    for (const RecordRef& member : members) {
        const TRecordList walls = RelatedOfTypes(member.get(), MakeElementTypeSet({0, 1}));
        // A member that runs parallel to one of its related walls is left out whole, not by share.
        if (std::any_of(walls.begin(), walls.end(),
                        [&](const RecordRef& wall) { return IsLineEntsParallel(wall.get(), member.get()); }))
            continue;
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(member, true);
        auto* line = Supports<IQTKLineEntBaseCalcEDO>(edo.get());
        const TVRMCustomLine2d* mid = line ? line->GetMidLine() : nullptr;
        // A middle line without length is skipped here, as the share below divides by it.
        if (!plan || !mid || mid->Length() <= 0.0)
            continue;
        // A member of 0.6 m³ whose middle line is 3,000 long with 2,000 inside the plan adds
        // 600,000,000 * 2,000 / 3,000 = 400,000,000 mm³.
        sum += edo->GetQtyItem("TJ") * 1e9 * LengthInside(*mid, *plan) / mid->Length();
    }
    return sum;
}

// ---------------------------------------------------------------------------
// Formwork and finishes

namespace {

// Superposition kinds: the subject keeps shared faces (1) or gives them up (3).
constexpr int CKeepShared = 1;
constexpr int CGiveShared = 3;

// The face-area rule asks for these same types and for 64, so the two lists have to agree: a type
// added only here is not fetched, and one added only there is fetched and then passed over.
bool IsTouchingKind(int type)
{
    return (type >= 0 && type <= 3) || (type >= 15 && type <= 31) || type == 47 || type == CParapetType;
}

// In detail mode the calculator's own detail of the eave, written as it was
// made, is marked as this quantity's (flag set, not the original quantity);
// a last detail of another element is left alone.
void MarkCalculatorDetail(IRDXRecord* eave)
{
    if (!GIsDetailMode || !eave)
        return;
    const TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    TQTKDeductDetail* last = container ? container->GetLast() : nullptr;
    if (!last || !last->GetRecord() || last->GetRecord()->GetID() != eave->GetID())
        return;
    last->SetFlag(1);
    last->SetIsOriginalQty(false);
}

// Side tolerance of a parapet's middle line against the canopy's centre.
constexpr double CSideTol = 0.0010123456789;
constexpr double CParapetFaceAngle = 45.0;

// One parapet's finish on a canopy whose outline box is centred at Centre.
double ParapetFinish(const TVRMPoint2d& centre, IRDXRecord* parapet)
{
    // Adds the parapet's top, both sides and its ends, each group built as a shell of its own and
    // reduced by the elements against it. Without a middle line or a solid with faces the parapet
    // gives 0.
    const Ref<IQTKParapetCalcEDO> edo = RefCast<IQTKParapetCalcEDO>(GetCalcEDO(parapet, true));
    const TVRMCustomLine2d* middle = edo ? edo->GetMidLine() : nullptr;
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(parapet);
    if (!middle || !solid || !solid->HasFaces())
        return 0.0;
    const std::vector<int> ends = edo->GetEndFaceIndexes();
    auto faces = [&](int code) {
        return BuildShellByDirection(*solid, *middle, MakeFaceCodeSet({code}), ends, CParapetFaceAngle);
    };
    const TRecordList covering = RelatedOfTypes(parapet, MakeElementTypeSet({0, 1, 25, 26}));
    // Sides and top less the walls and columns against them.
    auto net = [&](int code) {
        // Each direction gets a fresh calculator, so what is taken off one group of faces has no
        // effect on the next.
        TQTKShellCalc3d calc(faces(code), RecordRef(parapet), 1.0);
        for (const RecordRef& other : covering)
            if (const std::shared_ptr<const TVRMPolyhedron3d> cover = HoldOriginalSolid(other.get());
                cover && cover->HasFaces())
                calc.Subtract(*cover, other.get(), CKeepShared, nullptr, true, true);
        return calc.GetArea();
    };
    double sum = net(CQTKFaceDirTop);
    // The inner side looks towards the centre, the outer side away from it:
    // together both sides, unless the centre lies on the middle line.
    if (const int side = TVRMPositionFunc2d::PointSegSide(centre, *middle, CSideTol); side != 0) {
        // With side 1 the left faces are added first and then the right, with side 2 the other way
        // round; in both cases each side counts once.
        sum += net(side == 1 ? CQTKFaceDirLeft : CQTKFaceDirRight);
        sum += net(side == 2 ? CQTKFaceDirLeft : CQTKFaceDirRight);
    }
    // The end faces less what stands against them, other parapets included.
    std::unique_ptr<TVRMPolyhedronShell3d> endFaces = faces(CQTKFaceDirAlong);
    for (const RecordRef& other : RelatedOfTypes(parapet, MakeElementTypeSet({0, 1, 25, 26, CParapetType})))
        if (const std::shared_ptr<const TVRMPolyhedron3d> cover = HoldOriginalSolid(other.get());
            cover && cover->HasFaces())
            endFaces->Subtract(*cover, CKeepShared);
    return sum + endFaces->GetArea();
}

}  // namespace

// Measures the faces of the eave's solid in the slope classes the derived rule names, less the
// parts that related elements cover. Formwork and finishes share this path and differ in who keeps
// shared faces and in whether a formula is written.
double TQTKEaveAndCanopyFaceAreaBase::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                const TableSourceRef& ruleContext)
{
    if (!subject || SlopeClasses() == 0)
        return 0.0;
    IRDXRecord* eave = subject.get();
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(eave);
    if (!solid)
        return 0.0;
    // The angle that parts the slope classes comes from the eave settings of the rule context, and
    // is 0 where the setting is lacking.
    const double angle = FieldValueFloat(GetSettingRow(ruleContext, "QTKEaveCalcSettings"), "EaveFormboardAngle", 0.0);
    // The slope classes are cast straight to a face code set, so their bits have to follow that
    // set's layout.
    std::unique_ptr<TVRMPolyhedronShell3d> shell =
        BuildShellBySlope(*solid, static_cast<TQTKFaceCodeSet>(SlopeClasses()), angle);
    if (!shell)
        return 0.0;
    TQTKShellCalc3d calc(std::move(shell), RecordRef(eave), 1.0);
    // Has to come straight after the calculator is made: it marks only the last detail in the
    // container, and the subtractions below may add more.
    MarkCalculatorDetail(eave);
    const bool lineKind = IsEaveLine(eave);
    std::vector<TQTKEaveDeductRow> rows;
    double eaveDeduction = 0.0;
    TQTKElementTypeSet types;
    for (int type = 0; type <= 3; ++type)
        types.set(static_cast<size_t>(type));
    for (int type = 15; type <= 31; ++type)
        types.set(static_cast<size_t>(type));
    types.set(47);
    types.set(CParapetType);
    types.set(64);
    for (const RecordRef& other : RelatedOfTypes(eave, types)) {
        const IQTKElementDrawObj* drawObj = DrawObjOf(other.get());
        const std::shared_ptr<const TVRMPolyhedron3d> otherSolid = HoldOriginalSolid(other.get());
        if (!drawObj || !otherSolid)
            continue;
        const int type = drawObj->GetElementTypeID();
        // The loss is measured as the area before less the area after, so a face already taken by
        // an earlier element is not counted again in the formula rows.
        const double before = calc.GetArea();
        if (IsTouchingKind(type)) {
            // In formwork the eave gives up shared faces to an element that comes first and also
            // on a tie. Finishes keep them at any priority, and the comparison is then not even
            // made.
            const int kinds = IsFormwork() && CompareFormboardPriority(eave, other.get(), ruleContext) <= 0
                                  ? CGiveShared
                                  : CKeepShared;
            calc.Subtract(*otherSolid, other.get(), kinds, nullptr, true, true);
            const double dropped = before - calc.GetArea();
            // Elements that take nothing off get no row. A drop from 1,000,000 to 940,000 adds a
            // row with the type and 60,000.
            if (dropped > CVRMEpsilon)
                rows.push_back({static_cast<double>(type), dropped});
        } else if (type == 64 && lineKind && IsEaveLine(other.get())) {
            // Eaves reduce one another only when both are of the line kind, and this loss is
            // summed apart from the rows.
            calc.Subtract(*otherSolid, other.get(), CKeepShared, nullptr, true, true);
            eaveDeduction += before - calc.GetArea();
        }
    }
    const double area = calc.GetArea();
    // The formula is for the formwork of face-kind eaves alone; finishes and line eaves return
    // their area without one.
    if (IsFormwork() && !lineKind && area > 0.0)
        BuildEaveAndCanopyFormboardAreaExpr(eave, rows, eaveDeduction);
    return area;
}

double TQTKEaveAndCanopyExtendHorizonFormBoardArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                              const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject);
    if (IsEaveLine(subject.get()))
        return 0.0;
    const Ref<IQTKEaveAndCanopyCalcEDO> eave = FaceEaveOf(subject.get());
    RequireOutline(subject.get());
    // Same outline as TQTKEaveAndCanopyExtendHorizonArea uses, and it likewise replaces the plan
    // stored on the eave, but no formula is written.
    std::unique_ptr<TVRMMultiPolygon2d> polygon = GetShapePolygonLessLineEnts(subject.get());
    if (!eave || !polygon)
        return 0.0;
    const double area = polygon->Area();
    eave->SetHorizonPolygon(std::move(polygon));
    return area;
}

// Gives only the formwork of the related parapets; the canopy's own formwork is not part of the
// sum.
double TQTKEaveAndCanopyFormBoardAreaAddParaFormBoardArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                                     const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject);
    if (IsEaveLine(subject.get()))
        return 0.0;
    return SumOverParapets(subject.get(), [&](IRDXRecord* parapet) {
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(parapet, true);
        // Converted from m² to mm²: 1.5 becomes 1,500,000. A parapet without a calculation object
        // adds 0.
        const double amount = edo ? edo->GetQtyItem("MBMJ") * 1e6 : 0.0;
        // Detail mode shows each parapet's solid with the formwork it adds.
        TQTKDeductDetailContainer* container = GIsDetailMode ? GetDeductDetailContainer() : nullptr;
        // The solid is fetched only when there is a container to show it in, so outside detail
        // mode the amount is all that is worked out.
        const std::shared_ptr<const TVRMPolyhedron3d> solid = container ? HoldOriginalSolid(parapet) : nullptr;
        if (container && solid) {
            TQTKCurrentQty qty = CurrentQtyOf(subject.get());
            // The detail names the parapet as its record but carries the code and description of
            // the canopy's current quantity. It gets a clone, because the original solid is
            // shared.
            auto detail = std::make_unique<TQTKSolidDeductDetail>(
                RecordRef(parapet), std::move(qty.code), std::move(qty.desc), solid->Clone(), nullptr, MM2ToM2(amount));
            detail->SetFlag(1);
            container->Add(std::move(detail));
        }
        return amount;
    });
}

double TQTKCanopyParapetFinishArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                              const TableSourceRef&)
{
    QTK_ASSERT(subject);
    IRDXRecord* eave = subject.get();
    if (IsEaveLine(eave))
        return 0.0;
    RequireOutline(eave);
    const IQTKElementDrawObj* drawObj = DrawObjOf(eave);
    const auto* shape = drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
    // An empty outline has no usable box, so this test comes before the centre is worked out.
    if (!shape || shape->GetOutline().IsEmpty())
        return 0.0;
    const TVRMBox2d box = shape->GetOutline().Box();
    // The middle of the bounding box, not the centre of gravity: an outline from 0 to 4,000 by 0
    // to 1,500 gives (2,000, 750). It only tells on which side of a parapet the canopy lies.
    const TVRMPoint2d centre{(box.min.x + box.max.x) / 2.0, (box.min.y + box.max.y) / 2.0};
    return SumOverParapets(eave, [&](IRDXRecord* parapet) { return ParapetFinish(centre, parapet); });
}

// ---------------------------------------------------------------------------
// Parapets on the edge

double TQTKEaveAndCanopyAddParapetBase::Calculate(const RecordRef& subject, const RecordRef& object,
                                                  const TableSourceRef&, const TableSourceRef&)
{
    if (!subject || IsEaveLine(subject.get()))
        return 0.0;
    const std::optional<double> limit = HeightLimit();
    if (object)
        return IsParapetUpTo(object.get(), limit) ? ParapetAddOn(subject.get(), object.get(), AddOn()) : 0.0;
    return SumOverParapets(subject.get(), [&](IRDXRecord* parapet) {
        return IsParapetUpTo(parapet, limit) ? ParapetAddOn(subject.get(), parapet, AddOn()) : 0.0;
    });
}

double TQTKEaveAndCanopyParepetSideLengthBase::Calculate(const RecordRef& subject, const RecordRef&,
                                                         const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject);
    if (IsEaveLine(subject.get()))
        return 0.0;
    const double sum = SumOverParapets(subject.get(), [&](IRDXRecord* parapet) {
        // A related parapet that does not stand on the canopy's edge adds 0, whatever its length.
        return IsParapetOnEaveEdge(subject.get(), parapet) ? GetParapetSideLength(subject.get(), parapet, Side()) : 0.0;
    });
    if (sum > 0.0) {
        // The formula has to match the side that was measured: 0 is the inner side, 2 the outer,
        // and other values mean the middle line.
        switch (Side()) {
            case 0:
                BuildEaveAndCanopyParapetInnerSideLengthExpr(subject.get());
                break;
            case 2:
                BuildEaveAndCanopyParapetOutSideLengthExpr(subject.get());
                break;
            default:
                BuildEaveAndCanopyParapetMiddleLineLengthExpr(subject.get());
                break;
        }
    }
    return sum;
}

// Adds up the lengths along which walls run against the eave. For the face kind a wall's lines are
// measured inside the plan outline; for the line kind parallel walls are projected onto the eave's
// middle line.
double TQTKEaveAndCanopyTouchWallLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                   const TableSourceRef&)
{
    QTK_ASSERT(subject);
    IRDXRecord* eave = subject.get();
    const TRecordList walls = RelatedOfTypes(eave, MakeElementTypeSet({0, 1}));
    std::vector<double> lengths;
    if (!IsEaveLine(eave)) {
        RequireOutline(eave);
        const std::unique_ptr<TVRMMultiPolygon2d> polygon = CloneShapePolygon(eave);
        if (!polygon)
            return 0.0;
        for (const RecordRef& wall : walls) {
            if (!IsFaceEntAndLineEntInt(eave, wall.get(), false, true))
                continue;
            const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(wall, true);
            auto* line = Supports<IQTKLineEntBaseCalcEDO>(edo.get());
            if (!line)
                continue;
            double l1 = 0.0, l2 = 0.0;
            // A wall with thickness is measured on both face lines, and one without on its middle
            // line, which then stands for both sides.
            if (PropOf(wall.get(), "Thickness") != 0.0) {
                if (const TVRMCustomLine2d* left = line->GetAttachWallFaceLeftLine())
                    l1 = LengthInside(*left, *polygon);
                if (const TVRMCustomLine2d* right = line->GetAttachWallFaceRightLine())
                    l2 = LengthInside(*right, *polygon);
            } else if (const TVRMCustomLine2d* mid = line->GetMidLine()) {
                l1 = l2 = LengthInside(*mid, *polygon);
            }
            // The longer of the two faces counts, not their sum, so a wall is not counted twice:
            // 1,800 and 1,500 give 1,800. A length of 0 is kept in the list too.
            lengths.push_back(std::max(l1, l2));
        }
    } else {
        const Ref<IQTKCalculatorEDO> eaveEdo = GetCalcEDO(eave, true);
        auto* eaveLine = Supports<IQTKLineEntBaseCalcEDO>(eaveEdo.get());
        const TVRMCustomLine2d* eaveMid = eaveLine ? eaveLine->GetMidLine() : nullptr;
        if (!eaveMid)
            return 0.0;
        // Walked from the last wall to the first; the sum does not depend on it, but the order of
        // the lengths handed to the formula does.
        for (auto it = walls.rbegin(); it != walls.rend(); ++it) {
            const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(*it, true);
            auto* line = Supports<IQTKLineEntBaseCalcEDO>(edo.get());
            const TVRMCustomLine2d* mid = line ? line->GetMidLine() : nullptr;
            // A wall that crosses the line eave at an angle has no length along it and is skipped.
            if (!mid || !TVRMPositionFunc2d::IsParallel(*mid, *eaveMid, CVRMParallelEpsilon))
                continue;
            const TVRMCustomLine2d* left = line->GetAttachWallFaceLeftLine();
            const TVRMCustomLine2d* right = line->GetAttachWallFaceRightLine();
            const double l1 = left ? OverlapAlong(*left, *eaveMid) : 0.0;
            const double l2 = right ? OverlapAlong(*right, *eaveMid) : 0.0;
            lengths.push_back(std::max(l1, l2));
        }
    }
    double sum = 0.0;
    for (const double length : lengths)
        sum += length;
    // The formula gets the single lengths, one for each wall measured, not just their total.
    if (sum > 0.0)
        BuildEaveAndCanopyTouchWallLengthExpr(eave, lengths);
    return sum;
}

void RegisterEaveAndCanopyRules(TStrategyRegistry& registry)
{
    // Unlike the other bases of this unit, this one is registered as a rule of its own, so it has
    // to stay a class that can be created.
    QTK_REGISTER(registry, TQTKEaveAndCanopyHorionAreaBase);
    QTK_REGISTER(registry, TQTKEaveAndCanopyHorizonArea);
    QTK_REGISTER(registry, TQTKEaveAndCanopyExtendHorizonArea);
    QTK_REGISTER(registry, TQTKEaveAndCanopyThickness);
    QTK_REGISTER(registry, TQTKEaveVolOrigin);
    QTK_REGISTER(registry, TQTKEaveVolExtendOrigin);
    QTK_REGISTER(registry, TQTKCanopySlabVol);
    QTK_REGISTER(registry, TQTKCanopyBeamVol);
    QTK_REGISTER(registry, TQTKCanopyParateVol);
    QTK_REGISTER(registry, TQTKEaveAndCanopyFactFormBoardArea);
    QTK_REGISTER(registry, TQTKEaveAndCanopyExtendHorizonFormBoardArea);
    QTK_REGISTER(registry, TQTKEaveAndCanopyFormBoardAreaAddParaFormBoardArea);
    QTK_REGISTER(registry, TQTKCanopyTopFinihArea);
    QTK_REGISTER(registry, TQTKCanopyBottomFinishArea);
    QTK_REGISTER(registry, TQTKCanopySideFinishArea);
    QTK_REGISTER(registry, TQTKCanopyParapetFinishArea);
    QTK_REGISTER(registry, TQTKEaveAndCanopyAddSixtyHeightParapet);
    QTK_REGISTER(registry, TQTKEaveAndCanopyAddTwoHundredHeightParapet);
    QTK_REGISTER(registry, TQTKEaveAndCanopyAddThreeHundredHeightParapet);
    QTK_REGISTER(registry, TQTKEaveAndCanopyAddFourHundredHeightParapet);
    QTK_REGISTER(registry, TQTKEaveAndCanopyAddFiveHundredHeightParapet);
    QTK_REGISTER(registry, TQTKEaveAndCanopyAddSixHundredHeightParapet);
    QTK_REGISTER(registry, TQTKEaveAndCanopyAddParapet);
    QTK_REGISTER(registry, TQTKEaceAndCanopyAddSixtyHeightParapetVol);
    QTK_REGISTER(registry, TQTKEaceAndCanopyAddTwoHundredHeightParapetVol);
    QTK_REGISTER(registry, TQTKEaceAndCanopyAddThreeHundredHeightParapetVol);
    QTK_REGISTER(registry, TQTKEaceAndCanopyAddFourHundredHeightParapetVol);
    QTK_REGISTER(registry, TQTKEaceAndCanopyAddFiveHundredHeightParapetVol);
    QTK_REGISTER(registry, TQTKEaveAndCanopyAddSixHundredHeightParapetVol);
    QTK_REGISTER(registry, TQTKEaveAndCanopyAddParapetVol);
    QTK_REGISTER(registry, TQTKCanopyFormBoardAddSixthHeightParapedFormBoardArea);
    QTK_REGISTER(registry, TQTKCanopyFormBoardAddTwoHundredHeightParapedFormBoardArea);
    QTK_REGISTER(registry, TQTKCanopyFormBoardAddThreeHundredHeightParapedFormBoardArea);
    QTK_REGISTER(registry, TQTKCanopyFormBoardAddFiveHundredHeightParapedFormBoardArea);
    QTK_REGISTER(registry, TQTKEaveAndCanopyParepetInnerSideLength);
    QTK_REGISTER(registry, TQTKEaveAndCanopyParepetMiddleLineLength);
    QTK_REGISTER(registry, TQTKEaveAndCanopyParepetOutSideLength);
    QTK_REGISTER(registry, TQTKEaveAndCanopyTouchWallLength);
    // The face-area rules of line eaves are defined elsewhere and join the same registry here, so
    // one call registers both groups.
    RegisterEaveLineFaceAreaRules(registry);
}
