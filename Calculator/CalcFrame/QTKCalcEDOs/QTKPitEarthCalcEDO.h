// Pits (element type 42) and excavations (type 40): the earth they dig.
//
// A pit is an outline placed at a point with a top and a bottom elevation; an
// excavation an outline whose bottom may be level or an inclined plane, dug to
// a level top at "BottomElev" + its depth. The dug solid takes a working face
// (a strip round the bottom for the workers, "WorkingFaceWidth" or an edge's
// own) and sloped sides ("SlopeFactor" or an edge's own), and is counted in
// three layers from the bottom up: ordinary earth, wet earth
// ("WetEarthThickness") and frozen earth on top ("FrozenEarthThickness"; both
// from the project when the element has none). The object builds the
// solids, the side, bottom and lagging-board shells and the four volume
// calculators lazily, each once; the earthwork rules read them and subtract
// from the calculators.
//
// Whether the working face and the slopes count is a project setting
// ("EarthworkCalcSetting"). The solid the object shows for finding related
// elements always has both, and so has every geometry built before the take-off
// calls UpdateByCalcSetting, which drops it so that it is built again as the
// settings say.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthworkCalcEDO.h"
#include "Calculator/Common/QTKEarthworkCalcEDOIntf.h"

class IQTKEdgeInfo;
struct TQTKEarthFrozenSplit;

class TQTKPitEarthCalcEDO : public TQTKEarthworkCalcEDO, public virtual IQTKPitEarthCalcEDO {
public:
    TQTKPitEarthCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj);

    void UpdateByCalcSetting() override;

    double GetBottomElev() override;
    const TVRMMultiPolygon2d* GetBottomPolygon() override;
    double GetCutDepth() override;
    double GetFrozenDepth() override;
    double GetWetDepth() override;

    bool HasWorkingFace() override;
    bool HasSlope() override;
    const TVRMPolyhedron3d* GetFactSolid() override;
    const TVRMPolyhedron3d* GetErectSolid() override;
    const TVRMPolyhedron3d* GetFrozenSolid() override;
    bool IsLevelBottom() override { return level_; }

    void CalcSlopeWidths(std::vector<double>& widths, double height) override;
    const TVRMMultiPolygon2d* GetSlopeBottomPolygon() override;
    // Zeros for an element without depth.
    void GetSlopeWidths(std::vector<double>& widths, double height) override;

    // The element's own outline (owned by the object).
    const TVRMMultiPolygon2d* GetShapeOutline();
    // Per ring of the bottom outline, per edge: the outline edge it stands on
    // (counted over all rings), -1 for a corner edge that the working face
    // made. Empty when the outline was not widened.
    std::vector<std::vector<int>> GetEdgeMap();
    // Total depth D.
    virtual double GetDepth();

    // Relates the element by its solid with working face and slopes.
    void Prepare(IRDXRecord* record) override;
    // Forgets the lagging-board shell (each quantity subtracts from its own).
    void ClearQtyItems() override;

protected:
    ~TQTKPitEarthCalcEDO() override;

    // With both switches on: the solid with working face and slopes.
    std::unique_ptr<TVRMPolyhedron3d> BuildOriginalPolyhedron() override;
    std::shared_ptr<TQTKShellCalc3d> BuildShell(int kind) override;
    std::shared_ptr<TVRMDividedSolidCalc3d> BuildLayerCalc(int kind) override;
    // Quantities 359-363 and 369-373.
    int OriginalDetailKind(int qtyId) const override;

    // The setting that switches the working face / the slopes.
    virtual const char* WorkingFaceKey() const { return "PitEarthWorkWorkingFaceCalcMethod"; }
    virtual const char* SlopeKey() const { return "PitEarthSlopeCalcMethod"; }
    // The edges of the outline take the working-face width of their own slope
    // information; a ring that cannot be widened maps its edges to themselves.
    virtual bool IsExcavation() const { return false; }
    // The per-edge information of the element's shape (nil when none).
    IQTKEdgeInfo* EdgeInfo(int index) const;

private:
    struct TBottom;
    struct TSlopeBottom;

    std::shared_ptr<const TBottom> Bottom();
    double ReadLayerDepth(std::atomic<double>& cache, const char* name);
    double MaxSlopeFactor();
    double SlopeFactorOfEdge(int index, bool elementDefault) const;
    // Whether the settings switch is on (always while the original solid is built).
    bool SwitchOn(const char* key);

    std::unique_ptr<TVRMPolyhedron3d> BuildFactSolid();
    std::unique_ptr<TVRMPolyhedron3d> BuildErectSolid();
    // Sloped sides on a level bottom from B, Height high.
    std::unique_ptr<TVRMPolyhedron3d> BuildLevelSlopedSolid(double height);
    // The frozen layer over the lower solid's top, or over the bottom outline.
    std::unique_ptr<TVRMPolyhedron3d> BuildFrozenOver(const TVRMPolyhedron3d& lower);
    TQTKEarthFrozenSplit SplitAtFrozenPlane(const TVRMPolyhedron3d& solid);
    // Thickness of the frozen layer: from the top of the wet layer to the top.
    double FrozenThickness();
    // The calculator over Solid, scaled so that it counts Formula where the bottom is level.
    std::shared_ptr<TVRMDividedSolidCalc3d> MakeFormulaCalc(std::unique_ptr<TVRMPolyhedron3d> solid, double formula);

    bool level_ = true;
    std::atomic<double> frozenDepth_{-1.0};
    std::atomic<double> wetDepth_{-1.0};
    std::atomic<double> maxSlopeFactor_{-1.0};

    std::shared_ptr<const TVRMMultiPolygon2d> outline_;
    std::shared_ptr<const TBottom> bottom_;
    std::shared_ptr<const TSlopeBottom> slopeBottom_;
    std::shared_ptr<const TVRMPolyhedron3d> factSolid_;
    std::shared_ptr<const TVRMPolyhedron3d> erectSolid_;
    std::shared_ptr<const TVRMPolyhedron3d> frozenSolid_;
    // Geometry replaced by UpdateByCalcSetting, kept for callers that still hold it.
    std::vector<std::shared_ptr<const void>> dropped_;
};

class TQTKExcavatedEarthCalcEDO final : public TQTKPitEarthCalcEDO, public IQTKExcavatedEarthCalcEDO {
public:
    using TQTKPitEarthCalcEDO::TQTKPitEarthCalcEDO;

    double GetDepth() override;

protected:
    const char* WorkingFaceKey() const override { return "ExcavatedEarthWorkWorkingFaceCalcMethod"; }
    const char* SlopeKey() const override { return "ExcavateEarthSlopeCalcMethod"; }
    bool IsExcavation() const override { return true; }

private:
    ~TQTKExcavatedEarthCalcEDO() override;
};
