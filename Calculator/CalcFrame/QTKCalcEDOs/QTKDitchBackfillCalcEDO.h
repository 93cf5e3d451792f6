// Ditch backfills (type 44): the fill of a ditch, a line element like the
// ditch it fills ("BottomWidth", "AxisOffset", a working face and a slope
// factor on each side, bottoms at both ends).
//
// Its lines are joined with the ditch backfills it meets by the host's
// middle-line calculator on its own bottom width; the working-face lines lie
// "LeftWorkingFaceWidth" left of the left line and "BottomWidth" +
// "RightWorkingFaceWidth" right of it. The fill has the working face and the
// slopes the backfill settings switch on ("QTKEarthworkBackfillCalcSetting"),
// slopes on the long sides only; along a sloping bottom or an arc the band is
// swept along the mid line over the whole extent of both side lines.
#pragma once

#include <memory>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthBackfillCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKOwnLineEdoInfo.h"
#include "Calculator/Common/QTKEarthBackfillCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"

struct TQTKDitchBand;

class TQTKDitchBackfillCalcEDO final : public TQTKOwnLineEdoInfo<TQTKEarthBackfillCalcEDO>,
                                       public virtual IQTKDitchBackfillCalcEDO,
                                       public virtual IQTKCustomDitchCalcEDO,
                                       public IQTKLineEdoInfoProvider {
public:
    TQTKDitchBackfillCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj);

    // The lines the fill is built from.
    struct TLines {
        TVRMCustomLine2d mid, left, right, leftWorkingFace, rightWorkingFace;
    };

    double GetBottomElev() override;
    const TVRMMultiPolygon2d* GetBottomPolygon() override;
    // The larger of the depths at the two ends.
    double GetDepth() override;
    bool IsLevel() const { return level_; }

    const TVRMCustomLine2d* GetMidLine() override { return &Lines()->mid; }
    const TVRMCustomLine2d* GetLeftLine() override { return &Lines()->left; }
    const TVRMCustomLine2d* GetRightLine() override { return &Lines()->right; }
    const TVRMCustomLine2d* GetLeftWorkingFaceLine() override { return &Lines()->leftWorkingFace; }
    const TVRMCustomLine2d* GetRightWorkingFaceLine() override { return &Lines()->rightWorkingFace; }

    // The line the solids are swept along (see the header of the ditch band):
    // with Extend run on by the depth times the larger slope factor.
    TVRMCustomLine2d GetSolidLine(const TLines& lines, bool extend, bool useWorkingFace);
    void GetEndCutLines(const TLines& lines, TVRMCustomLine2d& first, TVRMCustomLine2d& second);

    // The other ditch backfills joined at each end.
    TQTKLineEdoInfoArray GetStartLineEdoInfos() override;
    TQTKLineEdoInfoArray GetEndLineEdoInfos() override;
    TQTKLineEdoInfoArray GetStartSameKindLineEdoInfos() override { return GetStartLineEdoInfos(); }
    TQTKLineEdoInfoArray GetEndSameKindLineEdoInfos() override { return GetEndLineEdoInfos(); }
    Ref<IQTKConnectedEdoIDInfo> GetConnectedEdoIDInfo() override;

    // The band a line calculator joins: the bottom width on the axis offset.
    TVRMCustomLine2d GetLine() override;
    double GetWidth() override;
    double GetAxisOffset() override;
    IQTKLineShape* GetShape() override;

    void Prepare(IRDXRecord* record) override;

protected:
    ~TQTKDitchBackfillCalcEDO() override;

    const char* WorkingFaceKey() const override { return "DitchEarthBackfillWorkingFaceCalcMethod"; }
    const char* SlopeKey() const override { return "DitchEarthBackfillSlopeCalcMethod"; }
    const char* UnitTableName() const override { return "DitchEarthBackfillUnit_GEO"; }
    std::unique_ptr<TVRMPolyhedron3d> BuildFactSolid() override { return BuildFactSolid(*Lines()); }
    std::unique_ptr<TVRMPolyhedron3d> BuildErectSolid() override { return BuildErectSolid(*Lines()); }
    std::unique_ptr<TVRMPolyhedron3d> BuildPlainSolid() override;
    // On the fill's own band (its drawn axis, no joins), both switches on.
    std::unique_ptr<TVRMPolyhedron3d> BuildForcedFactSolid() override;
    void DropOutlines() override;

private:
    const IQTKLineShape* LineShape() const;
    double Prop(const char* name) const;
    TQTKDitchBand Band();
    std::shared_ptr<const TLines> Lines();
    // The working-face lines from the left and right lines, as the switch says.
    void SetWorkingFaceLines(TLines& lines);
    std::unique_ptr<TVRMPolyhedron3d> BuildFactSolid(const TLines& lines);
    std::unique_ptr<TVRMPolyhedron3d> BuildErectSolid(const TLines& lines);

    bool level_ = true;
    std::shared_ptr<const TLines> lines_;
    std::shared_ptr<const TVRMMultiPolygon2d> bottomOutline_;
    Ref<IQTKConnectedEdoIDInfo> connectedInfo_;
    // Lines and outlines replaced by a settings update, kept for callers that still hold them.
    std::vector<std::shared_ptr<const void>> droppedOutlines_;
};
