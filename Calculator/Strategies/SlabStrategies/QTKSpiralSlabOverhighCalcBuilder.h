// The over-height builders of spiral slabs: as the slab builders
// (QTKSlabOverhighCalcBuilder.h) cut a slab's solid, formwork or edges into
// weighted pieces, with these differences:
// - the bottom B is found under the slab as for a column
//   (GetSlabBottomElevByColumn); "IsFloorSlab" is not read and a slab on a
//   foundation floor is measured like any other;
// - the top T by "OverHighTopElevCalcMethod", from the solid's two end faces
//   (the start face C second to last, the end face D last): 0 the highest
//   point of D, 1 its lowest point, 2 the mean of the highest points of C and
//   D, 3 (and others) the mean of their lowest points; the layer count runs
//   to the highest point of D (methods 0, 2) or its lowest point (others).
//   Nothing is left on the slab: every builder measures afresh;
// - the formwork pieces are the soffit facets (or the edges: side B, side A,
//   faces C and D) and carry the spiral area ratio, exact over faceted
//   (QTKSpiralSlabCalcCommon.h), beside their weight.
// One builder serves one rule call; the rules store what they build through
// the slab's guarded stores (the GetOrBuild... functions below).
#pragma once

#include <memory>

#include "Calculator/Strategies/SlabStrategies/QTKSlabOverhighCalcBuilder.h"

class TQTkSpiralSlabOverhighCalcBuilder : public TQTkSlabOverhighFormboardCalcBuilder {
public:
    TQTkSpiralSlabOverhighCalcBuilder(const RecordRef& subject, const TableSourceRef& business,
                                      const TableSourceRef& ruleContext);

    // T - B above the critical height, for a slab with a solid.
    bool IsOverHigh() override;
    double GetCountTopElev() override;
    // The weighted pieces of a shell, each carrying Ratio; empty when the
    // slab is not over height.
    std::unique_ptr<TVRMOverhighShellCalc3d> BuildShellCalc(const TVRMPolyhedronShell3d& shell, double ratio);

protected:
    double CalcBottomElev() override;
    double CalcTopElev(int method) override;
    double GetPieceCoefficient() const override { return ratio_; }

private:
    double ratio_ = 1.0;
};

// For the volumes.
class TQTkSpiralSlabOverhighVolCalcBuilder final : public TQTkSpiralSlabOverhighCalcBuilder {
public:
    using TQTkSpiralSlabOverhighCalcBuilder::TQTkSpiralSlabOverhighCalcBuilder;
};

// For the soffit formwork: the soffit facets, scaled to the exact helicoid.
class TQTkSpiralSlabOverhighFormboardCalcBuilder : public TQTkSpiralSlabOverhighCalcBuilder {
public:
    using TQTkSpiralSlabOverhighCalcBuilder::TQTkSpiralSlabOverhighCalcBuilder;

    // The pieces of the formwork shell, each carrying exact / faceted.
    std::unique_ptr<TVRMOverhighShellCalc3d> BuildOverhighFormboardCalc();

protected:
    std::unique_ptr<TVRMPolyhedronShell3d> BuildOverhighFormboardShell() override;
    // The exact area the shell stands for.
    virtual double GetExactArea() const;
};

// For the edge formwork: side B, side A, the start and the end face, scaled
// to the exact edge area.
class TQTkSpiralSlabOverhighSideFormboardCalcBuilder final : public TQTkSpiralSlabOverhighFormboardCalcBuilder {
public:
    using TQTkSpiralSlabOverhighFormboardCalcBuilder::TQTkSpiralSlabOverhighFormboardCalcBuilder;

protected:
    std::unique_ptr<TVRMPolyhedronShell3d> BuildOverhighFormboardShell() override;
    double GetExactArea() const override;
};

// The spiral slab's stored over-height calculators, each built by the first
// rule of its family that needs it (the original or a deduction) under the
// slab's over-height lock, and kept (empty when the slab is not over height).
std::shared_ptr<TVRMOverhighSolidCalc3d> GetOrBuildSpiralSlabOverhighVolume(const RecordRef& subject,
                                                                            const TableSourceRef& business,
                                                                            const TableSourceRef& ruleContext);
std::shared_ptr<TVRMOverhighShellCalc3d> GetOrBuildSpiralSlabOverhighFormboard(const RecordRef& subject,
                                                                               const TableSourceRef& business,
                                                                               const TableSourceRef& ruleContext);
std::shared_ptr<TVRMOverhighShellCalc3d> GetOrBuildSpiralSlabOverhighSideFormboard(const RecordRef& subject,
                                                                                   const TableSourceRef& business,
                                                                                   const TableSourceRef& ruleContext);
