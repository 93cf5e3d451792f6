/*
 * Decides whether a spiral slab is over height and, if so, cuts its solid, soffit or edges into
 * weighted pieces. The top elevations are read from the boxes of the solid's last two faces, so
 * the order of its faces matters. The two formwork builders share one build routine and differ in
 * the shell and the exact area they feed it. The functions at the end wrap a short-lived builder
 * in the slab's stores, so the original rule and the deductions work on the same pieces.
 */
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabOverhighCalcBuilder.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKOverHighBottomElevCalculator.h"
#include "Calculator/Common/QTKSlabCalcEDOIntf.h"
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// A top no slab reaches: a slab without end faces is never over height.
constexpr double CNoElev = -2147483647.0;

// Methods 0 and 2 measure the highest points, the others the lowest.
bool MeasuresHighest(int method)
{
    return method == 0 || method == 2;
}

// Turns a null solid into an empty shell, so the caller can dereference the result and ask its
// area without a null test.
std::unique_ptr<TVRMPolyhedronShell3d> ShellOf(const TVRMPolyhedron3d* solid,
                                               std::unique_ptr<TVRMPolyhedronShell3d> (*build)(const TVRMPolyhedron3d&))
{
    return solid ? build(*solid) : std::make_unique<TVRMPolyhedronShell3d>();
}

}  // namespace

TQTkSpiralSlabOverhighCalcBuilder::TQTkSpiralSlabOverhighCalcBuilder(const RecordRef& subject,
                                                                     const TableSourceRef& business,
                                                                     const TableSourceRef& ruleContext)
    : TQTkSlabOverhighFormboardCalcBuilder(subject, business, ruleContext, false)
{
}

bool TQTkSpiralSlabOverhighCalcBuilder::IsOverHigh()
{
    // The solid and its face count are tested first, because without two end faces the top is
    // CNoElev and not a real elevation. Merely reaching the critical height does not count as over
    // height.
    const TVRMPolyhedron3d* solid = GetSlabSolid();
    return solid && solid->GetFaceCount() >= 2 &&
           GreaterThan(GetTopElev() - GetBottomElev(), GetCriticalHeight(), CVRMEpsilon);
}

double TQTkSpiralSlabOverhighCalcBuilder::CalcBottomElev()
{
    return TQTKOverHighBottomElevCalculator::GetSlabBottomElevByColumn(&GetSlab(), GetRuleContext());
}

double TQTkSpiralSlabOverhighCalcBuilder::CalcTopElev(int method)
{
    const TVRMPolyhedron3d* solid = GetSlabSolid();
    if (!solid || solid->GetFaceCount() < 2)
        return CNoElev;
    const int n = solid->GetFaceCount();
    // The guard above keeps both indices valid: with exactly two faces they are 1 and 0.
    const TVRMBox3d end = solid->GetFace(n - 1).GetBox();
    const TVRMBox3d start = solid->GetFace(n - 2).GetBox();
    // With a start face from 2880 to 3000 and an end face from 4080 to 4200, method 0 gives 4200,
    // method 1 gives 4080, method 2 gives 3600 and any other value gives 3480.
    switch (method) {
        case 0:
            return end.max.z;
        case 1:
            return end.min.z;
        case 2:
            return (start.max.z + end.max.z) / 2;
        default:
            return (start.min.z + end.min.z) / 2;
    }
}

double TQTkSpiralSlabOverhighCalcBuilder::GetCountTopElev()
{
    const TVRMPolyhedron3d* solid = GetSlabSolid();
    if (!solid || solid->GetFaceCount() < 2)
        return CNoElev;
    const TVRMBox3d end = solid->GetFace(solid->GetFaceCount() - 1).GetBox();
    // The start face is left out even for the averaging methods: with highest points at 3000 and
    // 4200, method 2 measures the top at 3600 but counts layers up to 4200.
    return MeasuresHighest(GetTopElevCalcMethod()) ? end.max.z : end.min.z;
}

std::unique_ptr<TVRMOverhighShellCalc3d> TQTkSpiralSlabOverhighCalcBuilder::BuildShellCalc(
    const TVRMPolyhedronShell3d& shell, double ratio)
{
    // The inherited build takes the shell alone, so the ratio travels through ratio_, which
    // GetPieceCoefficient returns. It must be set before the call and put back to 1.0 afterwards,
    // or a later build on this builder would be scaled by a stale ratio. The call is qualified
    // because the two-argument overload hides the inherited one.
    ratio_ = ratio;
    std::unique_ptr<TVRMOverhighShellCalc3d> calc = TQTkSlabOverhighCalcBuilder::BuildShellCalc(shell);
    ratio_ = 1.0;
    return calc;
}

std::unique_ptr<TVRMOverhighShellCalc3d> TQTkSpiralSlabOverhighFormboardCalcBuilder::BuildOverhighFormboardCalc()
{
    // A slab that is not over height yields an empty calculator and not null, so the rules can
    // read an area from it directly.
    if (!IsOverHigh())
        return std::make_unique<TVRMOverhighShellCalc3d>();
    const std::unique_ptr<TVRMPolyhedronShell3d> shell = BuildOverhighFormboardShell();
    // The shell and GetExactArea are both virtual and must describe the same surface, or the ratio
    // is meaningless. An exact area of 10.2 m² over facets of 10.0 m² gives 1.02, which each piece
    // then carries.
    return BuildShellCalc(*shell, GetSpiralAreaRatio(GetExactArea(), shell->GetArea()));
}

std::unique_ptr<TVRMPolyhedronShell3d> TQTkSpiralSlabOverhighFormboardCalcBuilder::BuildOverhighFormboardShell()
{
    return ShellOf(GetSlabSolid(), BuildSpiralSurfaceShell);
}

double TQTkSpiralSlabOverhighFormboardCalcBuilder::GetExactArea() const
{
    // Worked out from the spiral properties kept for the slab's record and not from the facets,
    // which is why it can correct them.
    return GetSpiralSurfaceArea(KeepSpiralProps(GetDrawObj()->GetRecord()));
}

std::unique_ptr<TVRMPolyhedronShell3d> TQTkSpiralSlabOverhighSideFormboardCalcBuilder::BuildOverhighFormboardShell()
{
    return ShellOf(GetSlabSolid(), BuildSpiralSideShell);
}

double TQTkSpiralSlabOverhighSideFormboardCalcBuilder::GetExactArea() const
{
    return GetSpiralSideFormboardArea(KeepSpiralProps(GetDrawObj()->GetRecord()));
}

std::shared_ptr<TVRMOverhighSolidCalc3d> GetOrBuildSpiralSlabOverhighVolume(const RecordRef& subject,
                                                                            const TableSourceRef& business,
                                                                            const TableSourceRef& ruleContext)
{
    // The lambda holds the arguments by reference, so it has to run before this call returns; it
    // must not be kept for later. The same goes for the two functions below.
    return GetOrBuildSlabOverhighVolume(subject, business, ruleContext, [&] {
        return TQTkSpiralSlabOverhighVolCalcBuilder(subject, business, ruleContext).BuildSolidCalc();
    });
}

std::shared_ptr<TVRMOverhighShellCalc3d> GetOrBuildSpiralSlabOverhighFormboard(const RecordRef& subject,
                                                                               const TableSourceRef& business,
                                                                               const TableSourceRef& ruleContext)
{
    return GetOrBuildSlabOverhighFormboard(subject, business, ruleContext, [&] {
        return TQTkSpiralSlabOverhighFormboardCalcBuilder(subject, business, ruleContext).BuildOverhighFormboardCalc();
    });
}

std::shared_ptr<TVRMOverhighShellCalc3d> GetOrBuildSpiralSlabOverhighSideFormboard(const RecordRef& subject,
                                                                                   const TableSourceRef& business,
                                                                                   const TableSourceRef& ruleContext)
{
    return GetOrBuildSlabOverhighSideFormboard(subject, business, ruleContext, [&] {
        return TQTkSpiralSlabOverhighSideFormboardCalcBuilder(subject, business, ruleContext)
            .BuildOverhighFormboardCalc();
    });
}
