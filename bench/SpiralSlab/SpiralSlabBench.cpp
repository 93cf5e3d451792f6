// Cost of a spiral slab's geometry, per slab: the faceted helicoid solid of
// 64 steps (a turn of 320° between radii 1000 and 2500, rising 3000, 150
// thick: 386 faces), the exact soffit area by five-point Gauss, and the two
// together with the soffit shell and its area ratio, as the area rules build
// their calculator. Figure to reach: under 1 ms on one core.
#include <benchmark/benchmark.h>

#include <memory>

#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabCalcCommon.h"
#include "Host/ElementModel/QTKSpiralSlabSolid.h"
#include "Host/VRM/Geometry2d/VRMPoint2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

TQTKSpiralSlabGeometry Spiral()
{
    TQTKSpiralSlabGeometry g;
    g.innerRadius = 1000;
    g.width = 1500;
    g.sweep = 320;
    g.startElev = 3000;
    g.endElev = 6000;
    g.thickness = 150;
    return g;
}

TVRMPoint2d Placed(const TVRMPoint2d& p)
{
    return {p.x + 14000, p.y + 3000};
}

void BM_SpiralSlabSolid(benchmark::State& state)
{
    const TQTKSpiralSlabGeometry g = Spiral();
    for (auto _ : state) {
        std::unique_ptr<TVRMPolyhedron3d> solid = BuildSpiralSlabSolid(g, Placed, false);
        benchmark::DoNotOptimize(solid->GetFaceCount());
    }
}
BENCHMARK(BM_SpiralSlabSolid)->Unit(benchmark::kMicrosecond);

void BM_SpiralSlabSoffitQuadrature(benchmark::State& state)
{
    const TQTKSpiralSlabGeometry g = Spiral();
    for (auto _ : state)
        benchmark::DoNotOptimize(GetSpiralSurfaceArea(g));
}
BENCHMARK(BM_SpiralSlabSoffitQuadrature)->Unit(benchmark::kMicrosecond);

void BM_SpiralSlabAreaRatio(benchmark::State& state)
{
    const TQTKSpiralSlabGeometry g = Spiral();
    for (auto _ : state) {
        const std::unique_ptr<TVRMPolyhedron3d> solid = BuildSpiralSlabSolid(g, Placed, false);
        const std::unique_ptr<TVRMPolyhedronShell3d> soffit = BuildSpiralSurfaceShell(*solid);
        benchmark::DoNotOptimize(GetSpiralAreaRatio(GetSpiralSurfaceArea(g), soffit->GetArea()));
    }
}
BENCHMARK(BM_SpiralSlabAreaRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
