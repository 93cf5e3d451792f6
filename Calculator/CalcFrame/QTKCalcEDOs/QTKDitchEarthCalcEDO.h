// Ditches (element type 41): the trench dug for a strip foundation.
//
// A ditch is a line element: an axis with a bottom width ("BottomWidth",
// "AxisOffset"), a working face and a slope factor on each side and top and
// bottom elevations at both ends. The object joins it to the ditches it meets
// (the host's line calculators) and gives the lines the earthwork rules
// measure along: the bottom edges (left, right), the working-face edges, the
// bottom centre line (mid line) and the centre line of the joined band
// (calculation mid line). The session's ditch line type
// (GDitchEarthCalclineType) decides whose band is joined: 0 the ditch's own,
// any other value the walls standing over it (their thickness and place are
// the band's width and axis offset); from 2 on, a ditch under inner walls
// only counts 0.97 of its volumes. The lines are kept per line type. A length
// rule that measures with another type holds the session switch lock while
// the type is set: only its own thread reads that passing type (and builds
// or reads lines with it); every other thread reads the resting type, 0,
// without waiting.
//
// The dug solid has the working faces and slopes the settings switch on
// ("EarthworkCalcSetting"), slopes on the long sides only: both ends stand
// upright on the lines joining the working-face lines' ends. It is counted in
// three layers from the bottom up (ordinary, wet and frozen earth) with a
// volume calculator each and one for the three; the lagging-board, side and
// bottom shells are taken below the frozen layer. Section areas are the
// trapezoids estimators write down.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthworkCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKOwnLineEdoInfo.h"
#include "Calculator/Common/QTKEarthworkCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"

struct TVRMPoint3d;
class IQTKCustomWallCalcEDO;
using TVRMVector3d = TVRMPoint3d;
class TVRMFace3d;
struct TQTKDitchBand;
struct TQTKEarthFrozenSplit;

class TQTKDitchEarthCalcEDO : public TQTKOwnLineEdoInfo<TQTKEarthworkCalcEDO>,
                              public virtual IQTKDitchEarthCalcEDO,
                              public virtual IQTKCustomDitchCalcEDO,
                              public IQTKLineEdoInfoProvider {
public:
    TQTKDitchEarthCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj);

    // The lines a ditch is built from.
    struct TLines {
        TVRMCustomLine2d mid, calcMid, left, right, leftWorkingFace, rightWorkingFace;
    };

    // Drops the lines, the bottom outline and the solids (not the
    // calculators: what rules took off them stays taken) and makes the
    // original solid the bare bottom width's.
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

    const TVRMCustomLine2d* GetMidLine() override { return &Lines()->mid; }
    const TVRMCustomLine2d* GetLeftLine() override { return &Lines()->left; }
    const TVRMCustomLine2d* GetRightLine() override { return &Lines()->right; }
    const TVRMCustomLine2d* GetLeftWorkingFaceLine() override { return &Lines()->leftWorkingFace; }
    const TVRMCustomLine2d* GetRightWorkingFaceLine() override { return &Lines()->rightWorkingFace; }
    const TVRMCustomLine2d* GetCalcMidLine() override { return &Lines()->calcMid; }
    double GetSectionArea(bool onlyLevel) override;
    double GetWetSectionArea(bool onlyLevel) override;
    double GetFrozenSectionArea(bool onlyLevel) override;
    bool IsWallLineUsable() override;
    std::vector<Ref<IQTKCustomWallCalcEDO>> GetWallsAbove() override;
    std::unique_ptr<TVRMMultiPolygon2d> GetBottomPolygonBetween(const TVRMCustomLine2d& first,
                                                                const TVRMCustomLine2d& second) override;
    void SetCalcLineMode(std::uint8_t mode) override { lineMode_.store(mode, std::memory_order_release); }
    std::uint8_t GetCalcLineMode() override { return lineMode_.load(std::memory_order_acquire); }

    // The other ditches joined at each end.
    TQTKLineEdoInfoArray GetStartLineEdoInfos() override;
    TQTKLineEdoInfoArray GetEndLineEdoInfos() override;
    TQTKLineEdoInfoArray GetStartSameKindLineEdoInfos() override { return GetStartLineEdoInfos(); }
    TQTKLineEdoInfoArray GetEndSameKindLineEdoInfos() override { return GetEndLineEdoInfos(); }
    Ref<IQTKConnectedEdoIDInfo> GetConnectedEdoIDInfo() override;

    // The band a line calculator joins: along the walls over the ditch (line
    // type not 0), else the bottom width with the working faces it has.
    TVRMCustomLine2d GetLine() override;
    double GetWidth() override;
    double GetAxisOffset() override;
    IQTKLineShape* GetShape() override;

    // Total depth D: the larger of the depths at the two ends.
    double GetDepth() const;
    // The line the solids are swept along: the mid line from the earliest
    // start to the latest end of the side lines (the working-face lines or
    // the bottom lines), with Extend run on beyond both ends by the depth
    // times the larger slope factor (more where the side lines overhang the
    // mid line); along an arc never beyond 90 % of half the missing circle.
    TVRMCustomLine2d GetSolidLine(const TLines& lines, bool extend, bool useWorkingFace) const;
    // The two lines the sloped solid is cut to: the left working-face line
    // moved out past the slopes on either side, ending on the ditch's end
    // lines (on the centre side of an arc 5 mm short of the centre).
    void GetEndCutLines(const TLines& lines, TVRMCustomLine2d& first, TVRMCustomLine2d& second) const;
    // The direction the bottom faces look (false along an arc with a sloping bottom).
    bool GetBottomNormal(TVRMVector3d& normal) const;
    // Along an arc: whether a face is of the bottom (looks down, or lies
    // between the two working-face circles by its box's centre).
    bool IsArcBottomFace(const TVRMFace3d& face, const TLines& lines) const;

    // Joins the ditch and finds the walls over it.
    void Prepare(IRDXRecord* record) override;
    // The solid with working face and slopes, made on first request.
    Ref<IQTKPolyhedron3dIntf> GetRelationPolyhedronIntf() override;
    // Forgets the length-line mode (decided again when the lines are next
    // built) and the lagging-board shell; the named quantities stay.
    void ClearQtyItems() override;

protected:
    ~TQTKDitchEarthCalcEDO() override;

    // With both switches on, on the ditch's own band: the solid with working face and slopes.
    std::unique_ptr<TVRMPolyhedron3d> BuildOriginalPolyhedron() override;
    // Kind 0 and 1 without the end faces.
    std::shared_ptr<TQTKShellCalc3d> BuildShell(int kind) override;
    // 0.97 of the solid's volume where the walls over it cannot be measured along (IsWallLineUsable).
    std::shared_ptr<TVRMDividedSolidCalc3d> BuildLayerCalc(int kind) override;
    // Quantities 364-368.
    int OriginalDetailKind(int qtyId) const override;

private:
    struct TWallInfo {
        bool hasWall = false;
        double width = 0.0;
        double axisOffset = 0.0;
        bool underExternalWall = true;
    };

    const IQTKLineShape* LineShape() const;
    double Prop(const char* name) const;
    TQTKDitchBand Band() const;
    int IntProp(const char* name) const;
    // The session's ditch line type as the calling thread sees it.
    static std::uint8_t LineType();
    bool SwitchOn(const char* key);
    std::shared_ptr<const TLines> Lines();
    std::shared_ptr<const TLines> BuildLines(std::uint8_t type);
    TWallInfo WallInfo() const;
    bool IsWallOverDitch(IRDXRecord* wall);
    // The bottom elevation along the axis at a point's foot, run on beyond the ends.
    double BottomElevAt(const TVRMPoint2d& p) const;
    double ReadLayerDepth(const char* name) const;

    // The frozen layer it laid on top, when it laid one, in FrozenOut.
    std::unique_ptr<TVRMPolyhedron3d> BuildFactSolid(const TLines& lines, std::unique_ptr<TVRMPolyhedron3d>* frozenOut);
    std::unique_ptr<TVRMPolyhedron3d> BuildErectSolid(const TLines& lines) const;
    std::unique_ptr<TVRMPolyhedron3d> BuildBottomWidthSolid(const TLines& lines) const;
    // The band of SideLeft .. SideRight swept along the sweep line with the
    // given slope factors, cut to the region between CutLeft and CutRight.
    std::unique_ptr<TVRMPolyhedron3d> BuildSweptSolid(const TVRMCustomLine2d& sweep, const TVRMCustomLine2d& sideLeft,
                                                      const TVRMCustomLine2d& sideRight, double leftFactor,
                                                      double rightFactor, const TVRMCustomLine2d& cutLeft,
                                                      const TVRMCustomLine2d& cutRight) const;
    // Sloped sides on a level bottom from B, Height high.
    std::unique_ptr<TVRMPolyhedron3d> BuildLevelSlopedSolid(const TLines& lines, double height) const;
    TQTKEarthFrozenSplit SplitAtFrozenPlane(const TVRMPolyhedron3d& solid, const TLines& lines) const;
    double SectionWidth();

    bool level_ = true;
    std::atomic<std::uint8_t> lineMode_{0};
    std::atomic<bool> prepared_{false};

    // Per line type: [0] the ditch's own band, [1] along the walls.
    std::shared_ptr<const TLines> lines_[2];
    Ref<IQTKConnectedEdoIDInfo> connectedInfo_;
    TWallInfo wallInfo_;
    std::shared_ptr<const std::vector<Ref<IQTKCustomWallCalcEDO>>> walls_;
    std::shared_ptr<const TVRMMultiPolygon2d> bottomOutline_;
    std::shared_ptr<const TVRMPolyhedron3d> factSolid_;
    std::shared_ptr<const TVRMPolyhedron3d> erectSolid_;
    std::shared_ptr<const TVRMPolyhedron3d> frozenSolid_;
    // Geometry replaced by UpdateByCalcSetting, kept for callers that still hold it.
    std::vector<std::shared_ptr<const void>> dropped_;
};
