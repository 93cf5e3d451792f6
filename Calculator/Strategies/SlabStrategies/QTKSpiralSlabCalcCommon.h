// What the spiral slab rules share: the exact measures of the helicoid band
// and the calculators over its faceted solid, scaled to those measures.
//
// A spiral slab (Host/ElementModel/QTKSpiralSlabSolid.h) turns through
// t = "SpiralAngle" × π / 180 between the radii r_i = "InternalRadius" and
// r_o = r_i + "Width" while it rises h = "TopElev" - "BottomElev". Its
// soffit is a helicoid, measured exactly; its host solid only approximates
// it by plane facets, so every area a rule takes from the facets is scaled by
// exact / faceted (a shell calculator's factor, its ratio flag set). The
// properties are read afresh by every call.
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Host/ElementModel/QTKSpiralSlabSolid.h"

class TQTKShellCalc3d;
class TVRMPolyhedron3d;
class TVRMPolyhedronShell3d;

// The slab's spiral dimensions, read from its draw object for this call (an
// element that is no slab raises, naming it).
TQTKSpiralSlabGeometry KeepSpiralProps(IRDXRecord* slab);

// The exact soffit area A: the integral from r_i to r_o of sqrt(t² r² + h²) dr,
// by five-point Gauss-Legendre (mm²).
double GetSpiralSurfaceArea(const TQTKSpiralSlabGeometry& spiral);
// The plan area P = (2 r_i + w) × t / 2 × w (mm²).
double GetSpiralPlanArea(const TQTKSpiralSlabGeometry& spiral);
// The exact edge area E = thickness × ((2 r_i + w) × t + 2 w): the two arcs
// in plan and the two ends, upright under the top (mm²).
double GetSpiralSideFormboardArea(const TQTKSpiralSlabGeometry& spiral);
// The length of the edges: the inner and the outer helix and the two ends (mm).
double GetSpiralSideFormboardLength(const TQTKSpiralSlabGeometry& spiral);
// Exact over faceted; 1 when the facets measure nothing.
double GetSpiralAreaRatio(double exact, double faceted);

// The soffit facets of a spiral slab's solid (its surface range); empty for
// a solid without the spiral data.
std::unique_ptr<TVRMPolyhedronShell3d> BuildSpiralSurfaceShell(const TVRMPolyhedron3d& solid);
// Its edges: side B, side A, the start face C and the end face D.
std::unique_ptr<TVRMPolyhedronShell3d> BuildSpiralSideShell(const TVRMPolyhedron3d& solid);

// The slab's soffit area calculator, scaled to A: rebuilt and stored by the
// original area rule (Store), built when missing by the deductions (Ensure).
std::shared_ptr<TQTKShellCalc3d> StoreSpiralSlabAreaCalc(IRDXRecord* slab, double exactArea);
std::shared_ptr<TQTKShellCalc3d> EnsureSpiralSlabAreaCalc(IRDXRecord* slab);
// The slab's soffit formwork calculator, the same shell, built once when missing.
std::shared_ptr<TQTKShellCalc3d> EnsureSpiralSlabFormboardCalc(IRDXRecord* slab);
// The slab's edge formwork calculator, scaled to E (its curved flag set):
// rebuilt and stored (Store), or built when missing (Ensure).
std::shared_ptr<TQTKShellCalc3d> StoreSpiralSlabSideFormboardCalc(IRDXRecord* slab);
std::shared_ptr<TQTKShellCalc3d> EnsureSpiralSlabSideFormboardCalc(IRDXRecord* slab);

// The spiral slab's exact soffit area, which also rebuilds and stores its
// area calculator (the original area and original formwork area).
double CalcSpiralSlabOriginalArea(IRDXRecord* slab);
