#include "Calculator/Strategies/OtherElementStrategies/QTKRoofCalculator.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorExprMeasure.h"
#include "Calculator/Common/QTKCalculatorExprRoof.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKRoofCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/Interface.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronLines3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CTol = 0.0010123456789;
constexpr int CAreaQty = 330;
constexpr int CWaterproofQty = 332;
constexpr int CGiveUpShared = 3;
constexpr int CContactKept = 1;
constexpr int CFlushKept = 2;
constexpr int CSlabType = 19;

Ref<IQTKRoofCalcEDO> RoofOf(IRDXRecord* record)
{
    Ref<IQTKRoofCalcEDO> roof = RefCast<IQTKRoofCalcEDO>(GetCalcEDO(record, true));
    if (!roof)
        throw EIntfCastError("element " + std::to_string(record->GetID()) + " is no roof");
    return roof;
}

// The roof's face shape; an element drawn otherwise fails the item.
const IQTKRoofFaceShape& RoofShapeOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    const auto* shape = drawObj ? FastCast<const IQTKRoofFaceShape>(drawObj->GetShape()) : nullptr;
    if (!shape)
        RaiseShapeLacking(drawObj, "roof face shape");
    return *shape;
}

// The roof's top plane (level at 0 when the shape gives none).
TVRMPlane3d RoofPlane(const IQTKFaceShape& shape)
{
    const std::unique_ptr<TVRMPlane3d> plane = GetFaceShapePlane(&shape, true);
    return plane ? *plane : TVRMPlane3d();
}

// The roof polygon laid on the roof's plane, as a calculator of the roof.
std::shared_ptr<TQTKShellCalc3d> BuildRoofCalc(IRDXRecord* record)
{
    const IQTKRoofFaceShape& shape = RoofShapeOf(record);
    const TVRMPlane3d plane = RoofPlane(shape);
    return std::make_shared<TQTKShellCalc3d>(BuildPolygonOnPlaneShell(shape.GetRoofPolygon(), &plane),
                                             RecordRef(record), 1.0);
}

// The calculator a rule works on: the one stored, else a new one, stored.
std::shared_ptr<TQTKShellCalc3d> EnsureRoofCalc(IRDXRecord* record, IQTKRoofCalcEDO& roof, bool waterproof)
{
    std::shared_ptr<TQTKShellCalc3d> calc = waterproof ? roof.GetWaterproofShellCalc() : roof.GetAreaShellCalc();
    if (calc)
        return calc;
    calc = BuildRoofCalc(record);
    if (waterproof)
        roof.SetWaterproofShellCalc(calc);
    else
        roof.SetAreaShellCalc(calc);
    return calc;
}

// The roof polygon extruded from the roof's plane by the distance, up for a
// positive one, down for a negative one; nil for 0.
std::unique_ptr<TVRMPolyhedron3d> RoofLayer(const IQTKRoofFaceShape& shape, const TVRMPlane3d& plane, double distance)
{
    if (IsZero(distance, CTol))
        return nullptr;
    const TVRMPlane3d base = distance > 0 ? plane.Reversed() : plane;
    return TVRMPolyhedron3d::CreateOnPlane(shape.GetRoofPolygon(), base, std::abs(distance));
}

// The hole's faces within the roof: within the roof polygon between the
// hole's lowest and highest points off the roof's plane, and within the slabs
// the hole passes through, when it passes through any.
std::unique_ptr<TVRMPolyhedronShell3d> ClipHoleSidesToRoof(IRDXRecord* roof, IRDXRecord* hole,
                                                           const TVRMPolyhedron3d& holeSolid)
{
    auto sides = std::make_unique<TVRMPolyhedronShell3d>();
    for (const TVRMFace3d& face : holeSolid.GetFaces())
        sides->AddFace(face);
    const IQTKRoofFaceShape& shape = RoofShapeOf(roof);
    const TVRMPlane3d plane = RoofPlane(shape);
    const TVRMBox3d box = holeSolid.GetBox();
    double low = 2147483647.0, high = -2147483647.0;
    for (int i = 0; i < 8; ++i) {
        const TVRMPoint3d corner{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                                 (i & 4) ? box.max.z : box.min.z};
        const double d = plane.GetDistance(corner);
        low = std::min(low, d);
        high = std::max(high, d);
    }
    std::unique_ptr<TVRMPolyhedron3d> range = RoofLayer(shape, plane, high);
    if (std::unique_ptr<TVRMPolyhedron3d> lower = RoofLayer(shape, plane, low)) {
        if (range)
            TVRMNewPolyBooleanOperator::BooleanOperate(*range, *lower, CVRMBoolUnion);
        else
            range = std::move(lower);
    }
    if (!range)
        return std::make_unique<TVRMPolyhedronShell3d>();
    TVRMNewPolyBooleanOperator::BooleanOperate(*sides, *range, CVRMBoolIntersect, CContactKept);

    TRecordList slabs;
    GetCalcEDO(hole, true)->GetRelatedByTypes(MakeElementTypeSet({19, 20}), &slabs);
    std::unique_ptr<TVRMPolyhedron3d> slabBody;
    for (const RecordRef& slab : slabs) {
        const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(slab.get());
        if (!solid || !solid->HasFaces())
            continue;
        if (slabBody)
            TVRMNewPolyBooleanOperator::BooleanOperate(*slabBody, *solid, CVRMBoolUnion);
        else
            slabBody = solid->Clone();
    }
    if (slabBody)
        TVRMNewPolyBooleanOperator::BooleanOperate(*sides, *slabBody, CVRMBoolIntersect, CFlushKept);
    return sides;
}

// Plan area of the element's outline.
double OutlineArea(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    const IQTKShape* shape = drawObj ? drawObj->GetShape() : nullptr;
    return shape ? shape->GetOutline().Area() : 0.0;
}

// Detail mode: the roof's surface detail of the quantity in progress, with a
// copy of its solid (and the roof polygon on the plane, when given).
void AddRoofSurfaceDetail(IRDXRecord* record, std::unique_ptr<TVRMPolyhedronShell3d> shell, std::string text,
                          bool original)
{
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    if (!GIsDetailMode || !container)
        return;
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(record);
    TQTKCurrentQty qty = CurrentQtyOf(record);
    auto detail = std::make_unique<TQTKShellDeductDetail>(
        RecordRef(record), std::move(qty.code), std::move(qty.desc),
        shell ? std::move(shell) : std::make_unique<TVRMPolyhedronShell3d>(),
        solid ? solid->Clone() : std::make_unique<TVRMPolyhedron3d>(), std::move(text));
    if (original)
        detail->SetIsOriginalQty(true);
    else
        detail->SetFlag(1);
    container->Add(std::move(detail));
}

// The thickness of the slab the roof lies on: the first related slab (19)
// whose surface is the roof's own; none when no slab carries it.
std::optional<double> CarryingSlabThickness(IRDXRecord* record, const IQTKRoofFaceShape& shape)
{
    TRecordList slabs;
    GetCalcEDO(record, true)->GetRelatedByType(CSlabType, &slabs);
    for (const RecordRef& slab : slabs) {
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(slab.get());
        const auto* face = drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
        if (face && IsSameFaceElevInfo(face, &shape))
            return face->GetThickness();
    }
    return std::nullopt;
}

// The roof polygon's edges lifted onto the curved surface (kinds 4, 5, 6); a
// surface without a rise keeps them level at its base. On a slab of thickness
// T the roof lies on the slab's far side: a cylinder or sphere given by its
// radius grows by T; one given by span and rise keeps its radius and rises by
// T less the roof's own depth. A cone is given by its plan radius and rise
// and keeps them (a cone without a plan radius is level).
std::unique_ptr<TVRMPolyhedronLines3d> CurvedRoofLines(const IQTKRoofFaceShape& shape, std::optional<double> slab)
{
    auto lines = std::make_unique<TVRMPolyhedronLines3d>();
    const IQTKFaceElevInfo* info = shape.GetFaceElevInfo();
    const auto* curved = FastCast<const IQTKCurvedFaceElevInfo>(info);
    QTK_ASSERT(curved);
    double radius = curved->GetRadius();
    double centreElev = curved->GetAxisElev();
    if (slab && !FastCast<const IQTKFaceElevKind6Info>(info)) {
        if (curved->IsRadius())
            radius += *slab;
        else
            centreElev += *slab - shape.GetElev();
    }
    for (const TVRMPolygon2d& ring : shape.GetRoofPolygon().Items()) {
        for (const TVRMCustomLine2d& edge : ring.GetEdges()) {
            const int before = lines->GetEdgeCount();
            if (const auto* arched = FastCast<const IQTKFaceElevKind4Info>(info))
                lines->AddArchByRadius(edge, arched->GetAxisLine(), centreElev, radius);
            else if (const auto* dome = FastCast<const IQTKFaceElevKind5Info>(info))
                lines->AddSphereByRadius(edge, dome->GetCenter(), centreElev, radius);
            else if (const auto* cone = FastCast<const IQTKFaceElevKind6Info>(info))
                // On a slab the cone keeps its surface. Its first value is its
                // plan radius, not a slope: moving it by the slab's thickness
                // as a slope (first value + t / cos a, second - t / sin a,
                // tan a = first / second) could turn a level roof on a thick
                // slab into a funnel, and divides by 0 for a cone without a
                // rise.
                lines->AddConeByRadius(edge, cone->GetCenter(), cone->GetBaseElev(), cone->GetFirstValue(),
                                       cone->GetSecondValue());
            if (lines->GetEdgeCount() == before)
                lines->AddLine(edge, curved->GetBaseElev(), curved->GetBaseElev());
        }
    }
    return lines;
}

bool IsCurvedKind(int kind)
{
    return kind == 4 || kind == 5 || kind == 6;
}

}  // namespace

double TQTKRoofOriginalArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                       const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const Ref<IQTKRoofCalcEDO> roof = RoofOf(subject.get());
    if (roof->IsCurvedFaceShape()) {
        const std::shared_ptr<TQTKShellCalc3d> calc = roof->GetAreaShellCalc();
        return calc ? calc->GetArea() : 0.0;
    }
    const IQTKRoofFaceShape& shape = RoofShapeOf(subject.get());
    const double area = GetSlopedSurfaceArea(shape.GetRoofPolygon(), shape.GetFaceElevInfo());
    if (GreaterThan(area, 0.0, CTol))
        BuildRoofAreaExpr(subject.get());
    if (GIsDetailMode) {
        // The deductions that follow take their holes off a fresh calculator
        // of the quantity in progress. The roof's area and waterproof area are
        // its only quantities: under any other the rule cannot tell which
        // calculator it stands for and lays none (the area stays as measured).
        const int qtyId = roof->GetCurrentQtyItemID();
        if (qtyId == CAreaQty)
            roof->SetAreaShellCalc(BuildRoofCalc(subject.get()));
        else if (qtyId == CWaterproofQty)
            roof->SetWaterproofShellCalc(BuildRoofCalc(subject.get()));
    }
    return area;
}

double TQTKRoofDeductHoleArea::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                         const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    if (IsSizeLimited()) {
        const std::optional<double> limit = SizeLimit();
        if (!limit || !GreaterThan(OutlineArea(object.get()), *limit, CTol))
            return 0.0;
    }
    const Ref<IQTKRoofCalcEDO> roof = RoofOf(subject.get());
    const std::shared_ptr<TQTKShellCalc3d> calc = EnsureRoofCalc(subject.get(), *roof, OnWaterproof());
    const std::shared_ptr<const TVRMPolyhedron3d> hole = HoldOriginalSolid(object.get());
    if (!hole || !hole->HasFaces())
        return 0.0;
    if (!AddsSides())
        return calc->Subtract(*hole, object.get(), CGiveUpShared, nullptr, true, true);

    const std::unique_ptr<TVRMPolyhedronShell3d> sides = ClipHoleSidesToRoof(subject.get(), object.get(), *hole);
    const double removed = calc->Subtract(*hole, object.get(), CGiveUpShared, nullptr, true, true);
    std::unique_ptr<TVRMPolyhedron3d> shown;
    if (GIsDetailMode) {
        shown = hole->Clone();
        if (const std::shared_ptr<const TVRMPolyhedron3d> own = HoldOriginalSolid(subject.get()))
            TVRMNewPolyBooleanOperator::BooleanOperate(*shown, *own, CVRMBoolIntersect);
    }
    const double added = calc->AddShell(*sides, object.get(), shown.get());
    return removed - added;
}

double TQTKRoofPerimeter::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                    const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const IQTKRoofFaceShape& shape = RoofShapeOf(subject.get());
    if (IsCurvedKind(shape.GetElevKind())) {
        std::unique_ptr<TVRMPolyhedronLines3d> lines =
            CurvedRoofLines(shape, CarryingSlabThickness(subject.get(), shape));
        const double length = lines->GetLength();
        TQTKDeductDetailContainer* container = GetDeductDetailContainer();
        if (GreaterThan(length, 0.0, CTol) && GIsDetailMode && container) {
            TQTKCurrentQty qty = CurrentQtyOf(subject.get());
            auto detail = std::make_unique<TQTKLine3dDeductDetail>(subject, std::move(qty.code), std::move(qty.desc),
                                                                   std::move(lines), MMToM(length));
            detail->SetIsOriginalQty(true);
            container->Add(std::move(detail));
        }
        return length;
    }
    const TVRMPlane3d plane = RoofPlane(shape);
    double length = 0.0;
    for (const TVRMPolygon2d& ring : shape.GetRoofPolygon().Items())
        for (const TVRMCustomLine2d& edge : ring.GetEdges())
            length += CalcArcLengthOnPlane(edge, plane.GetNormal());
    if (GreaterThan(length, 0.0, CTol))
        BuildRoofPerimeterExpr(subject.get());
    AddRoofSurfaceDetail(subject.get(), BuildPolygonOnPlaneShell(shape.GetRoofPolygon(), &plane), MMToM(length), true);
    return length;
}

double TQTKRoofEdgeMeasureBase::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                          const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const IQTKRoofFaceShape& shape = RoofShapeOf(subject.get());
    const TVRMVector3d normal = RoofPlane(shape).GetNormal();
    double measure = 0.0;
    int index = 0;
    for (const TVRMPolygon2d& ring : shape.GetPolygon().Items()) {
        for (const TVRMCustomLine2d& edge : ring.GetEdges()) {
            double weight = 1.0;
            if (Picks(shape.GetEdgeInfo(index++), weight))
                measure += CalcArcLengthOnPlane(edge, normal) * weight;
        }
    }
    if (GreaterThan(measure, 0.0, CTol))
        WriteExpr(subject.get(), measure);
    if (IsArea()) {
        if (!IsZero(measure, CTol))
            AddRoofSurfaceDetail(subject.get(), nullptr, MM2ToM2(measure), false);
    } else {
        AddRoofSurfaceDetail(subject.get(), nullptr, MMToM(measure), true);
    }
    return measure;
}

bool TQTKRoofRolledEdgeLength::Picks(const IQTKEdgeInfo* info, double&) const
{
    const auto* rolled = FastCast<const IRolledEdgeInfo>(info);
    return rolled && !IsZero(rolled->GetHeight(), CTol);
}

void TQTKRoofRolledEdgeLength::WriteExpr(IRDXRecord* roof, double measure) const
{
    BuildRoofRolledEdgeLengthExpr(roof, measure);
}

bool TQTKRoofRolledEdgeArea::Picks(const IQTKEdgeInfo* info, double& weight) const
{
    const auto* rolled = FastCast<const IRolledEdgeInfo>(info);
    if (!rolled || IsZero(rolled->GetHeight(), CTol))
        return false;
    weight = rolled->GetHeight();
    return true;
}

void TQTKRoofRolledEdgeArea::WriteExpr(IRDXRecord* roof, double measure) const
{
    BuildRoofRolledEdgeAreaExpr(roof, measure);
}

bool TQTKRidgeLineEdgeLength::Picks(const IQTKEdgeInfo* info, double&) const
{
    const auto* ridge = FastCast<const IRidgeEdgeInfo>(info);
    return ridge && ridge->IsRidge();
}

void TQTKRidgeLineEdgeLength::WriteExpr(IRDXRecord* roof, double measure) const
{
    BuildRidgeLineLengthExpr(roof, measure);
}

void RegisterRoofRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKRoofOriginalArea);
    QTK_REGISTER(registry, TQTKRoofDeductHoleArea);
    QTK_REGISTER(registry, TQTKRoofDeductHoleWaterproofArea);
    QTK_REGISTER(registry, TQTKRoofDeductHoleAreaAddSide);
    QTK_REGISTER(registry, TQTKRoofDeductHoleWaterproofAreaAddSide);
    QTK_REGISTER(registry, TQTKRoofDeductHoleAreaByArea);
    QTK_REGISTER(registry, TQTKRoofDeductHoleWaterproofAreaByArea);
    QTK_REGISTER(registry, TQTKRoofDeductHoleAreaByDot3M2);
    QTK_REGISTER(registry, TQTKRoofDeductHoleWaterproofAreaByDot3M2);
    QTK_REGISTER(registry, TQTKRoofDeductHoleAreaByAreaAddSide);
    QTK_REGISTER(registry, TQTKRoofDeductHoleWaterproofAreaByAreaAddSide);
    QTK_REGISTER(registry, TQTKRoofDeductHoleAreaByDot3M2AddSide);
    QTK_REGISTER(registry, TQTKRoofDeductHoleWaterproofAreaByDot3M2AddSide);
    QTK_REGISTER(registry, TQTKRoofPerimeter);
    QTK_REGISTER(registry, TQTKRoofRolledEdgeLength);
    QTK_REGISTER(registry, TQTKRoofRolledEdgeArea);
    QTK_REGISTER(registry, TQTKRidgeLineEdgeLength);
}
