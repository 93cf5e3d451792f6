// Post-cast strip (element type 63): a band of concrete cast later through
// slabs, beams, walls or foundations.
//
// At a free end (no other strip joined there) the strip's calculation line
// runs on to the edge of the cast elements it lies in: as far as it takes
// into a beam or a wall, at most "PostCastStripAutoExtendLength" into a slab
// or a foundation. Its solid reaches through the full height of the cast
// elements it cuts. The strip keeps length calculators over its middle and
// side lines, a side-area calculator per host kind (the strip's side faces
// inside the hosts of that kind, a face shared by two hosts counted with the
// one of the smaller id) and three lists of calculators that the rules fill
// per host kind, so that the rule adding a quantity to the strip and the one
// taking it off the host share them.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKHasThicknessInfoLineEntCalcEDO.h"
#include "Calculator/Common/QTKPostCastStripCalcEDOIntf.h"

// The host kinds of the side-area calculators, by index.
inline constexpr std::array<int, 10> CPostCastStripHostTypes{19, 21, 15, 17, 0, 48, 81, 18, 47, 86};

class TQTKPostCastStripCalcEDO final : public TQTKHasThicknessInfoLineEntCalcEDO, public IQTKPostCastStripCalcEDO {
public:
    using TQTKHasThicknessInfoLineEntCalcEDO::TQTKHasThicknessInfoLineEntCalcEDO;

    std::shared_ptr<TQTKSolidCalc3d> GetVolumeItem(int index) override;
    void SetVolumeItem(int index, std::shared_ptr<TQTKSolidCalc3d> item) override;
    int GetVolumeCount() override;
    void SetVolumeCount(int count) override;
    std::shared_ptr<TQTKShellCalc3d> GetSideFormboardItem(int index) override;
    void SetSideFormboardItem(int index, std::shared_ptr<TQTKShellCalc3d> item) override;
    int GetSideFormboardCount() override;
    void SetSideFormboardCount(int count) override;
    std::shared_ptr<TQTKShellCalc3d> GetBottomFormboardItem(int index) override;
    void SetBottomFormboardItem(int index, std::shared_ptr<TQTKShellCalc3d> item) override;
    int GetBottomFormboardCount() override;
    void SetBottomFormboardCount(int count) override;
    std::shared_ptr<TQTKLinearCalc2d> GetMidLineCalc() override;
    std::shared_ptr<TQTKLinearCalc2d> GetLeftLineCalc() override;
    std::shared_ptr<TQTKLinearCalc2d> GetRightLineCalc() override;
    std::shared_ptr<TQTKShellCalc3d> GetSideAreaCalc(int index) override;

    // The calculation line: the axis run on at its free ends (made once).
    TVRMCustomLine2d GetLine() override;
    // "Width", read at each call; the strip is centred on its axis.
    double GetWidth() override;
    double GetAxisOffset() override { return GetWidth() / 2; }

    // Forgets the length and side-area calculators and empties the lists.
    void FreeCalcCache() override;
    // With an empty detail container: quantity 324 makes the middle-line
    // calculator, 328 the left and right ones.
    void FillDeductDetail(IRDXRecord* qtyRecord) override;

    // "PostCastStripAutoExtendLength" of the foundation settings of the rule
    // set the project's bid mode chooses ("BQCalcRule" when "ProjInfo"."BidMode"
    // is 1, else "NormCalcRule"); 0 without the field (or without that rule set).
    int GetAutoExtendLength();

protected:
    TQTKElementTypeSet GetConnectElementTypes() override;
    // A band of the strip's width over the extended middle line from the
    // lowest bottom to the highest top of the cast hosts it cuts (and its own).
    std::unique_ptr<TVRMPolyhedron3d> BuildSolid() override;

private:
    ~TQTKPostCastStripCalcEDO() override;
    TVRMCustomLine2d BuildCalcLine();
    std::shared_ptr<TQTKLinearCalc2d> LineCalc(std::shared_ptr<TQTKLinearCalc2d>& slot, const TVRMCustomLine2d* line,
                                               bool middle);
    std::shared_ptr<TQTKShellCalc3d> BuildSideAreaCalc(int hostType);
    // Booked under the strip in both modes (the rules read every item per host kind).
    template <class T, class Make>
    void SetCount(std::vector<std::shared_ptr<T>>& list, int count, Make make);

    std::shared_ptr<TQTKLinearCalc2d> midLineCalc_, leftLineCalc_, rightLineCalc_;
    std::vector<std::shared_ptr<TQTKSolidCalc3d>> volumeItems_;
    std::vector<std::shared_ptr<TQTKShellCalc3d>> sideFormboardItems_;
    std::vector<std::shared_ptr<TQTKShellCalc3d>> bottomFormboardItems_;
    std::optional<TVRMCustomLine2d> calcLine_;
    std::array<std::shared_ptr<TQTKShellCalc3d>, CPostCastStripHostTypes.size()> sideAreaCalcs_;
};
