/*
 * Measures the upright faces of a slab and the length of its edges, and takes neighbouring
 * elements off those faces. The area rules share one shell calculator kept on the slab: the first
 * rule to need it builds it, and each deduction cuts from what the earlier ones left. The length
 * rule stands apart and works from the outline or the soffit, so deductions do not change it.
 * SlabSideFormboardKinds and SubtractSlabWithSkins also serve the over-height side rules.
 */
#include "Calculator/Strategies/SlabStrategies/QTKSlabSideFormboardAreaCalculator.h"

#include <cmath>
#include <memory>

#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprFinish.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKSlabCalcEDOIntf.h"
#include "Calculator/Strategies/SlabStrategies/QTKSlabCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorThreadSyncUtil.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr int CSlabHoleType = 24;
// The skin laid on a neighbouring slab's faces (mm).
constexpr double CSkinThickness = 10.0;

// The slab's side formwork calculator, built over its upright faces by the
// first rule that needs it (marked as lying on an arc for a slab whose shape
// has one).
std::shared_ptr<TQTKShellCalc3d> EnsureSlabSideFormboardCalc(IQTKSlabCalculator& slab)
{
    // A stored calculator must be reused, since a fresh one would bring back the faces that
    // earlier deductions took off.
    if (std::shared_ptr<TQTKShellCalc3d> calc = slab.GetSideFormboardCalc())
        return calc;
    const TVRMPolyhedron3d* solid = slab.GetOriginalPolyhedron();
    const IQTKElementDrawObj* drawObj = slab.GetElementDrawObj();
    // A slab without a solid gets an empty shell, so callers still receive a calculator and need
    // no null check of their own.
    auto calc = std::make_shared<TQTKShellCalc3d>(
        solid ? BuildVerticalFaceShell(*solid) : std::make_unique<TVRMPolyhedronShell3d>(),
        RecordRef(drawObj ? drawObj->GetRecord() : nullptr), 1.0);
    if (ShapeHasArc(drawObj))
        calc->SetIsArc(true);
    slab.SetSideFormboardCalc(calc);
    return calc;
}

}  // namespace

// A hole takes contact and flush faces together (3, as CContactAndFlushKinds in the
// projective-area rules) before the rule context is asked; for other elements the order of
// formwork decides.
int SlabSideFormboardKinds(IRDXRecord* slab, IRDXRecord* element, const TableSourceRef& ruleContext)
{
    if (GetRecordElementTypeID(element) == CSlabHoleType)
        return 3;
    return SlabFormboardKinds(slab, element, ruleContext);
}

// The callback must return only what that one call removed, not a running total, because the
// results are added up. A box-shaped neighbour has 6 faces and so gives 7 calls: the solid, then 6
// skins. The callback keeps this free of any one calculator type.
double SubtractSlabWithSkins(IRDXRecord* neighbour, const std::function<double(const TVRMPolyhedron3d&)>& subtract)
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(neighbour);
    if (!solid)
        return 0.0;
    double removed = subtract(*solid);
    for (const TVRMFace3d& face : solid->GetFaces())
        removed += subtract(*TVRMPolyhedron3d::CreateFromFace(face, CSkinThickness));
    return removed;
}

double TQTKSlabOriginalSideFormboardArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                    const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const Ref<IQTKSlabCalculator> slab = GetSlabEDO(subject.get());
    const double result = EnsureSlabSideFormboardCalc(*slab)->GetArea();
    const TVRMPolyhedron3d* solid = slab->GetOriginalPolyhedron();
    // The expression is written from the soffit, the solid's last face. A curved slab, or one
    // without faces, still returns its area but gets no expression here.
    if (!slab->IsCurvedFaceShape() && solid && solid->HasFaces())
        BuildSlabSideFormboardAreaExpr(subject.get(), &solid->GetFace(solid->GetFaceCount() - 1));
    return result;
}

double TQTKSlabOriginalSideFormboardLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                      const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const Ref<IQTKSlabCalculator> slab = GetSlabEDO(subject.get());
    const TVRMMultiPolygon2d& outline = GetMeasuredShape(subject.get())->GetOutline();
    if (slab->IsCurvedFaceShape())
        return outline.Perimeter();
    // A sloped slab's edges run along its soffit.
    const TVRMPolyhedron3d* solid = slab->GetOriginalPolyhedron();
    if (solid && solid->HasFaces()) {
        const TVRMFace3d& bottom = solid->GetFace(solid->GetFaceCount() - 1);
        // The sign is dropped because a level soffit may have a normal of z = -1 or 1. At a slope
        // of 30 degrees |z| is about 0.866, so an edge of 1000 mm in plan running up the slope
        // counts as about 1155 mm.
        if (!SameValue(std::abs(bottom.GetNormal().z), 1.0))
            return bottom.GetLength();
    }
    const std::vector<const TVRMMultiPolygon2d*> adds = slab->GetAddPolygons();
    const std::vector<const TVRMMultiPolygon2d*> deducts = slab->GetDeductPolygons();
    if (adds.empty() && deducts.empty())
        return outline.Perimeter();
    // Works on a copy, as the outline belongs to the shape. Additions go in before deductions, so
    // that a deduction also cuts added parts; the other way round an addition could refill a cut.
    // A 4000 x 3000 outline (14000 mm) with a 1000 x 1000 notch inside one edge gives 14000 - 1000
    // + 3000 = 16000 mm.
    std::unique_ptr<TVRMMultiPolygon2d> plan = outline.Clone();
    for (const TVRMMultiPolygon2d* add : adds)
        plan = TVRMIntersectFunc2d::MergePolygon(*plan, *add);
    for (const TVRMMultiPolygon2d* deduct : deducts)
        plan = SyncSubPolygon(*plan, *deduct);
    return plan->Perimeter();
}

double TQTKSlabDeductSideFormboardArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                                  const TableSourceRef&, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    const std::shared_ptr<TQTKShellCalc3d> calc = SideFormboardCalcOf(subject.get());
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    // The calculator is tested as well because SideFormboardCalcOf can be overridden; the version
    // here does not return null.
    if (!solid || !calc)
        return 0.0;
    return calc->Subtract(*solid, object.get(), SideKinds(subject.get(), object.get(), ruleContext), nullptr, true,
                          true);
}

std::shared_ptr<TQTKShellCalc3d> TQTKSlabDeductSideFormboardArea::SideFormboardCalcOf(IRDXRecord* slab) const
{
    return EnsureSlabSideFormboardCalc(*GetSlabEDO(slab));
}

int TQTKSlabDeductSideFormboardArea::SideKinds(IRDXRecord* slab, IRDXRecord* element,
                                               const TableSourceRef& ruleContext) const
{
    return SlabSideFormboardKinds(slab, element, ruleContext);
}

double TQTKSlabDeductSlabSideFormboardArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                                      const TableSourceRef&, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    const std::shared_ptr<TQTKShellCalc3d> calc = EnsureSlabSideFormboardCalc(*GetSlabEDO(subject.get()));
    // Asked once, since the neighbour is the same for its solid and every skin. This goes straight
    // to SlabFormboardKinds, without the special case for holes.
    const int kinds = SlabFormboardKinds(subject.get(), object.get(), ruleContext);
    return SubtractSlabWithSkins(object.get(), [&](const TVRMPolyhedron3d& solid) {
        return calc->Subtract(solid, object.get(), kinds, nullptr, true, true);
    });
}

void RegisterSlabSideFormboardAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKSlabOriginalSideFormboardArea);
    QTK_REGISTER(registry, TQTKSlabOriginalSideFormboardLength);
    QTK_REGISTER(registry, TQTKSlabDeductSideFormboardArea);
    QTK_REGISTER(registry, TQTKSlabDeductSlabSideFormboardArea);
}
