// Pit backfills (type 45) and excavated backfills (type 43): the outline of
// the pit or excavation they fill, widened by "WorkingFaceWidth" where the
// working face counts, with sides sloping by "SlopeFactor" (or an edge's own)
// where the slopes count. An excavated backfill may lie on an inclined bottom.
#pragma once

#include <memory>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthBackfillCalcEDO.h"
#include "Calculator/Common/QTKEarthBackfillCalcEDOIntf.h"

struct TQTKEarthOutline;

class TQTKPitBackfillCalcEDO : public TQTKEarthBackfillCalcEDO, public virtual IQTKPitBackfillCalcEDO {
public:
    using TQTKEarthBackfillCalcEDO::TQTKEarthBackfillCalcEDO;

    double GetBottomElev() override;
    const TVRMMultiPolygon2d* GetBottomPolygon() override;
    double GetDepth() override;
    // One width per edge of the bottom outline: Height times the edge's slope
    // factor (its own edge's information, else "SlopeFactor"); 0 on the
    // corners the working face made.
    void CalcSlopeWidths(std::vector<double>& widths, double height) override;
    // The element's own outline (owned by the object).
    const TVRMMultiPolygon2d* GetShapeOutline();
    // Per ring of the bottom outline, per edge: the outline edge it stands on, or -1.
    std::vector<std::vector<int>> GetEdgeMap();

protected:
    ~TQTKPitBackfillCalcEDO() override;

    const char* WorkingFaceKey() const override { return "PitEarthBackfillWorkingFaceCalcMethod"; }
    const char* SlopeKey() const override { return "PitEarthBackfillSlopeCalcMethod"; }
    const char* UnitTableName() const override { return "PitEarthBackfillUnit_GEO"; }
    virtual bool IsLevel() { return true; }
    std::unique_ptr<TVRMPolyhedron3d> BuildFactSolid() override;
    std::unique_ptr<TVRMPolyhedron3d> BuildErectSolid() override;
    std::unique_ptr<TVRMPolyhedron3d> BuildPlainSolid() override;
    void DropOutlines() override;

private:
    std::shared_ptr<const TQTKEarthOutline> Bottom();
    // The edge's own slope factor, else the element's.
    double SlopeFactorOfEdge(int index) const;
    // Per edge of the bottom outline, its slope factor (0 on working-face corners).
    std::vector<double> SlopeFactors();
    // Over an inclined bottom, up to the top level, with the given factors per edge.
    std::unique_ptr<TVRMPolyhedron3d> BuildOnInclinedBottom(const TVRMMultiPolygon2d& outline,
                                                            const std::vector<double>& factors, bool& failed);

    std::shared_ptr<const TVRMMultiPolygon2d> outline_;
    std::shared_ptr<const TQTKEarthOutline> bottom_;
    std::vector<std::shared_ptr<const void>> droppedOutlines_;
};

class TQTKExcavatedBackfillCalcEDO final : public TQTKPitBackfillCalcEDO, public IQTKExcavatedBackfillCalcEDO {
public:
    using TQTKPitBackfillCalcEDO::TQTKPitBackfillCalcEDO;

    double GetDepth() override;

protected:
    const char* WorkingFaceKey() const override { return "ExcavatedEarthBackfillWorkingFaceCalcMethod"; }
    const char* SlopeKey() const override { return "ExcavateEarthBackfillSlopeCalcMethod"; }
    const char* UnitTableName() const override { return "ExcavatedEarthBackfillUnit_GEO"; }
    bool IsLevel() override;

private:
    ~TQTKExcavatedBackfillCalcEDO() override;
};
