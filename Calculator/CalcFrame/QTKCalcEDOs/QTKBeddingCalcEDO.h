// Beddings (element type 55): the cushion layer laid under foundations, drawn
// as a point (under an isolated foundation), a line (under a strip) or a face.
//
// Every bedding keeps its thickness, the calculators its rules store (volume
// and formwork) and its bottom shell (the faces it rests on). Which faces take
// formwork depends on how it is drawn: a face bedding's faces standing at the
// rule's slope limit or steeper, a point bedding's faces that do not look
// down (its top aside), a line bedding's faces swept by the sides of its
// section. A line bedding joins the beddings it meets like any line element:
// its solid runs between its joined side lines, its end faces are the last
// two faces, and the slope factor of its top is kept for the rules.
#pragma once

#include <memory>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKOwnLineEdoInfo.h"
#include "Calculator/Common/QTKBeddingCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"

class TVRMMultiPolygon2d;
class TVRMPolyhedronShell3d;

// The bedding object for a record's "Shape": 0 a point bedding, 1 a line
// bedding when its line is longer than its width (a face bedding when not),
// anything else a face bedding.
Ref<IQTKCalculatorEDO> CreateBeddingEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj);

class TQTKBeddingCalcEDO : public TQTKCalculatorEDO, public virtual IQTKBeddingCalcEDO {
public:
    // Reads "Thickness".
    TQTKBeddingCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj);

    std::shared_ptr<TQTKSolidCalc3d> GetVolumeCalc() override { return Kept(volumeCalc_); }
    void SetVolumeCalc(std::shared_ptr<TQTKSolidCalc3d> calc) override { Keep(volumeCalc_, std::move(calc)); }
    std::shared_ptr<TQTKShellCalc3d> GetFormboardShell() override { return Kept(formboardShell_); }
    void SetFormboardShell(std::shared_ptr<TQTKShellCalc3d> shell) override { Keep(formboardShell_, std::move(shell)); }
    double GetThickness() override;
    // Face and point beddings: on a face shape, the faces looking the way of
    // its bottom plane that have an opposite face within the thickness;
    // otherwise the faces looking down.
    std::shared_ptr<TQTKShellCalc3d> GetBottomShell() override;

    // Forgets the stored calculators and the bottom shell.
    void FreeCalcCache() override;

protected:
    ~TQTKBeddingCalcEDO() override;
    // A calculator under the bedding's record over the faces of the original solid that Take picks.
    template <class Take>
    std::shared_ptr<TQTKShellCalc3d> ShellOfFaces(Take take);
    std::shared_ptr<TQTKShellCalc3d>& BottomShellSlot() { return bottomShell_; }

private:
    std::shared_ptr<TQTKSolidCalc3d> volumeCalc_;
    std::shared_ptr<TQTKShellCalc3d> formboardShell_;
    std::shared_ptr<TQTKShellCalc3d> bottomShell_;
};

class TQTKFaceBeddingCalcEDO final : public TQTKBeddingCalcEDO, public IQTKFaceBeddingCalcEDO {
public:
    using TQTKBeddingCalcEDO::TQTKBeddingCalcEDO;
    // The faces that do not look down, the top aside, standing at Angle
    // degrees from level or steeper.
    std::shared_ptr<TQTKShellCalc3d> BuildFormboardShell(double angle) override;

private:
    ~TQTKFaceBeddingCalcEDO() override = default;
};

class TQTKPointBeddingCalcEDO final : public TQTKBeddingCalcEDO, public IQTKPointBeddingCalcEDO {
public:
    using TQTKBeddingCalcEDO::TQTKBeddingCalcEDO;
    // The faces that do not look down, the top aside (the angle is not used).
    std::shared_ptr<TQTKShellCalc3d> BuildFormboardShell(double angle) override;

private:
    ~TQTKPointBeddingCalcEDO() override = default;
};

class TQTKLineBeddingCalcEDO final : public TQTKOwnLineEdoInfo<TQTKBeddingCalcEDO>,
                                     public IQTKLineBeddingCalcEDO,
                                     public IQTKLineEdoInfoProvider {
public:
    using TQTKOwnLineEdoInfo::TQTKOwnLineEdoInfo;

    // Joins the beddings it meets, lays its solid between the joined side
    // lines (end faces last: start, then end) and works out the slope factor.
    void Prepare(IRDXRecord* record) override;
    // The faces swept by the section's sides (an arc edge always; a straight
    // edge facing sideways or up-and-out), with the end faces at the ends
    // where another bedding joins it (angle not used).
    std::shared_ptr<TQTKShellCalc3d> BuildFormboardShell(double angle) override;
    // The faces swept by the straight section edges facing down.
    std::shared_ptr<TQTKShellCalc3d> GetBottomShell() override;

    const TVRMCustomLine2d* GetMidLine() override { return &midLine_; }
    double GetSlopeFactor() override { return slopeFactor_; }

    // IQTKLineEdoInfoProvider: the beddings that overlap its ends.
    TQTKLineEdoInfoArray GetStartLineEdoInfos() override;
    TQTKLineEdoInfoArray GetEndLineEdoInfos() override;
    TQTKLineEdoInfoArray GetStartSameKindLineEdoInfos() override { return GetStartLineEdoInfos(); }
    TQTKLineEdoInfoArray GetEndSameKindLineEdoInfos() override { return GetEndLineEdoInfos(); }
    Ref<IQTKConnectedEdoIDInfo> GetConnectedEdoIDInfo() override { return connectedInfo_; }

    // IQTKLineEdoInfo: its own line shape.
    TVRMCustomLine2d GetLine() override;
    double GetWidth() override;
    double GetAxisOffset() override;
    IQTKLineShape* GetShape() override;

protected:
    // The element's own solid.
    std::unique_ptr<TVRMPolyhedron3d> BuildRelationPolyhedron() override;

private:
    ~TQTKLineBeddingCalcEDO() override;
    // The section: the shape's own when "SectionHeight" is set, else the
    // shape's section made exactly as wide as the bedding, centred on its axis.
    const TVRMMultiPolygon2d& Section();
    bool HasOwnSectionHeight() const;
    // The section edges (as lines in the section frame) that Take picks.
    template <class Take>
    std::vector<TVRMCustomLine2d> SectionEdges(Take take);
    std::unique_ptr<TVRMPolyhedronShell3d> SweptShell(const std::vector<TVRMCustomLine2d>& edges);

    TVRMCustomLine2d midLine_, leftLine_, rightLine_;
    double slopeFactor_ = 1.0;
    std::shared_ptr<const TVRMPolyhedronShell3d> sideShell_;
    Ref<IQTKConnectedEdoIDInfo> connectedInfo_;
    std::shared_ptr<const TVRMMultiPolygon2d> ownSection_;
};
