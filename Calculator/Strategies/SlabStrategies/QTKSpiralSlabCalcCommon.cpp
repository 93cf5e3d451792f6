/*
 * Computes the measures of a helicoid band from its dimensions and builds shell calculators over
 * the matching faces of the faceted solid. Each calculator gets the factor computed / faceted, so
 * that areas taken from plane facets agree with the formulas. The calculators live on the slab's
 * element object: the Store functions replace what is there, and the Ensure functions keep it,
 * with the deductions already made.
 */
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabCalcCommon.h"

#include <cmath>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKSlabCalcEDOIntf.h"
#include "Calculator/Strategies/SlabStrategies/QTKSlabCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Degrees to radians with the sign dropped, so slabs turning either way measure the same: a sweep
// of -90 gives about 1.571.
double AngleOf(const TQTKSpiralSlabGeometry& spiral)
{
    return std::abs(spiral.sweep) * CVRMPi / 180.0;
}

// The faces of the inclusive ranges of the solid's spiral data.
std::unique_ptr<TVRMPolyhedronShell3d> RangeShell(const TVRMPolyhedron3d& solid,
                                                  std::initializer_list<std::pair<int, int>> ranges)
{
    const std::int32_t* data = GetSpiralSolidData(solid);
    if (!data)
        return std::make_unique<TVRMPolyhedronShell3d>();
    std::vector<int> faces;
    // The pairs are positions in the spiral data, not face numbers. If the data holds 4 at the
    // first position and 7 at the last, faces 4, 5, 6 and 7 are taken.
    for (const auto& [first, last] : ranges)
        for (int i = data[first]; i <= data[last]; ++i)
            faces.push_back(i);
    return std::make_unique<TVRMPolyhedronShell3d>(solid, faces);
}

// A shell calculator under the slab's record whose factor scales the facets
// to the exact area.
std::shared_ptr<TQTKShellCalc3d> NewScaledCalc(std::unique_ptr<TVRMPolyhedronShell3d> shell, IRDXRecord* slab,
                                               double exactArea)
{
    // The area has to be read before the shell is moved into the calculator. Facets of 980,000 mm²
    // for an exact 1,000,000 give a factor of about 1.0204.
    const double ratio = GetSpiralAreaRatio(exactArea, shell->GetArea());
    auto calc = std::make_shared<TQTKShellCalc3d>(std::move(shell), RecordRef(slab), ratio);
    calc->SetIsRatio(true);
    return calc;
}

std::unique_ptr<TVRMPolyhedronShell3d> SurfaceShellOf(IQTKSlabCalculator& slab)
{
    const TVRMPolyhedron3d* solid = slab.GetOriginalPolyhedron();
    // A slab without a solid gets an empty shell, so its calculator still exists, with a factor of
    // 1.
    return solid ? BuildSpiralSurfaceShell(*solid) : std::make_unique<TVRMPolyhedronShell3d>();
}

// The record the calculators are kept under: the slab's draw object's.
IRDXRecord* SlabRecord(IQTKSlabCalculator& slab, IRDXRecord* fallback)
{
    const IQTKElementDrawObj* drawObj = slab.GetElementDrawObj();
    return drawObj ? drawObj->GetRecord() : fallback;
}

}  // namespace

TQTKSpiralSlabGeometry KeepSpiralProps(IRDXRecord* slab)
{
    // Another element than a slab fails, named, in every mode.
    GetSlabEDO(slab);
    const IPropValues* values = GetRecordPropValues(slab);
    return values ? GetSpiralSlabGeometry(*values) : TQTKSpiralSlabGeometry{};
}

double GetSpiralSurfaceArea(const TQTKSpiralSlabGeometry& spiral)
{
    if (!spiral.IsValid())
        return 0.0;
    const double t = AngleOf(spiral);
    const double h = spiral.endElev - spiral.startElev;
    const double inner = spiral.innerRadius, outer = spiral.innerRadius + spiral.width;
    return IntegrateGauss5([&](double x) {
        // Maps x from -1..1 onto the radii: -1 gives the inner radius, 1 the outer. The (outer -
        // inner) / 2 in the next line is the matching dr/dx. The rise enters squared, so a falling
        // slab measures the same as a rising one.
        const double r = ((outer - inner) * x + outer + inner) / 2.0;
        return std::sqrt(t * t * r * r + h * h) * (outer - inner) / 2.0;
    });
}

double GetSpiralPlanArea(const TQTKSpiralSlabGeometry& spiral)
{
    if (!spiral.IsValid())
        return 0.0;
    // Mean radius × angle × width. With an inner radius and width of 1000 and an angle of 1 radian
    // this is 1,500,000 mm², which the surface integral also gives when the rise is 0.
    return (2.0 * spiral.innerRadius + spiral.width) * AngleOf(spiral) / 2.0 * spiral.width;
}

double GetSpiralSideFormboardArea(const TQTKSpiralSlabGeometry& spiral)
{
    if (!spiral.IsValid())
        return 0.0;
    // The inner and outer arcs, r × t and (r + w) × t, add up to (2r + w) × t. With r = w = 1000,
    // t = 1 and a thickness of 100 the result is 100 × (3000 + 2000) = 500,000 mm².
    return spiral.thickness * ((2.0 * spiral.innerRadius + spiral.width) * AngleOf(spiral) + 2.0 * spiral.width);
}

double GetSpiralSideFormboardLength(const TQTKSpiralSlabGeometry& spiral)
{
    if (!spiral.IsValid())
        return 0.0;
    const double t = AngleOf(spiral);
    const double h = spiral.endElev - spiral.startElev;
    const double inner = spiral.innerRadius * t, outer = (spiral.innerRadius + spiral.width) * t;
    // Unrolled, a helix is the hypotenuse over its arc and the rise: an arc of 4000 with a rise of
    // 3000 is 5000 long. The two ends run level across the band and count with the plain width.
    return std::sqrt(h * h + inner * inner) + std::sqrt(h * h + outer * outer) + 2.0 * spiral.width;
}

double GetSpiralAreaRatio(double exact, double faceted)
{
    return IsZero(faceted) ? 1.0 : exact / faceted;
}

std::unique_ptr<TVRMPolyhedronShell3d> BuildSpiralSurfaceShell(const TVRMPolyhedron3d& solid)
{
    return RangeShell(solid, {{CSpiralSurfaceFirst, CSpiralSurfaceLast}});
}

std::unique_ptr<TVRMPolyhedronShell3d> BuildSpiralSideShell(const TVRMPolyhedron3d& solid)
{
    // The end faces are single positions, passed as ranges whose first and last are the same.
    return RangeShell(solid, {{CSpiralSideBFirst, CSpiralSideBLast},
                              {CSpiralSideAFirst, CSpiralSideALast},
                              {CSpiralFaceC, CSpiralFaceC},
                              {CSpiralFaceD, CSpiralFaceD}});
}

std::shared_ptr<TQTKShellCalc3d> StoreSpiralSlabAreaCalc(IRDXRecord* slab, double exactArea)
{
    const Ref<IQTKSlabCalculator> edo = GetSlabEDO(slab);
    edo->SetAreaCalc(NewScaledCalc(SurfaceShellOf(*edo), SlabRecord(*edo, slab), exactArea));
    return edo->GetAreaCalc();
}

std::shared_ptr<TQTKShellCalc3d> EnsureSpiralSlabAreaCalc(IRDXRecord* slab)
{
    if (std::shared_ptr<TQTKShellCalc3d> calc = GetSlabEDO(slab)->GetAreaCalc())
        return calc;
    return StoreSpiralSlabAreaCalc(slab, GetSpiralSurfaceArea(KeepSpiralProps(slab)));
}

std::shared_ptr<TQTKShellCalc3d> EnsureSpiralSlabFormboardCalc(IRDXRecord* slab)
{
    const Ref<IQTKSlabCalculator> edo = GetSlabEDO(slab);
    if (std::shared_ptr<TQTKShellCalc3d> calc = edo->GetFormboardCalc())
        return calc;
    // This calculator is kept apart from the area calculator though both start from the same
    // facets, so area deductions leave the formwork untouched and the other way round.
    edo->SetFormboardCalc(NewScaledCalc(SurfaceShellOf(*edo), slab, GetSpiralSurfaceArea(KeepSpiralProps(slab))));
    return edo->GetFormboardCalc();
}

std::shared_ptr<TQTKShellCalc3d> StoreSpiralSlabSideFormboardCalc(IRDXRecord* slab)
{
    const Ref<IQTKSlabCalculator> edo = GetSlabEDO(slab);
    const TVRMPolyhedron3d* solid = edo->GetOriginalPolyhedron();
    // One factor covers the curved sides and the flat ends together, since it compares the total
    // edge area with the total of the facets.
    std::shared_ptr<TQTKShellCalc3d> calc =
        NewScaledCalc(solid ? BuildSpiralSideShell(*solid) : std::make_unique<TVRMPolyhedronShell3d>(),
                      SlabRecord(*edo, slab), GetSpiralSideFormboardArea(KeepSpiralProps(slab)));
    calc->SetIsArc(true);
    edo->SetSideFormboardCalc(calc);
    return edo->GetSideFormboardCalc();
}

std::shared_ptr<TQTKShellCalc3d> EnsureSpiralSlabSideFormboardCalc(IRDXRecord* slab)
{
    if (std::shared_ptr<TQTKShellCalc3d> calc = GetSlabEDO(slab)->GetSideFormboardCalc())
        return calc;
    return StoreSpiralSlabSideFormboardCalc(slab);
}

double CalcSpiralSlabOriginalArea(IRDXRecord* slab)
{
    const double area = GetSpiralSurfaceArea(KeepSpiralProps(slab));
    // The area is passed in, so the integral is worked out once and the calculator's factor
    // matches the value returned.
    StoreSpiralSlabAreaCalc(slab, area);
    return area;
}
