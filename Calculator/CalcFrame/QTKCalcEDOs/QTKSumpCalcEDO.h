// Sump (element type 56): a pit cast into a foundation slab, a concrete body
// round a hole.
//
// The host's sump builder gives the body (before the hole is cut) and the
// hole. The sump's original solid is the two united (the whole block the pit
// takes out of the raft), its volume solid the concrete itself (the element's
// own solid; empty for a sump that is only a hole). One calculator per
// quantity is kept: the volume, the hole's sides and bottom, and the level,
// sloped and upright faces under the concrete. A sump always touches the slab
// it is sunk into.
#pragma once

#include <memory>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDO.h"
#include "Calculator/Common/QTKSumpCalcEDOIntf.h"

class TQTKSumpCalcEDO final : public TQTKCalculatorEDO, public IQTKSumpCalcEDO {
public:
    using TQTKCalculatorEDO::TQTKCalculatorEDO;

    std::shared_ptr<TQTKSolidCalc3d> GetVolumeCalc() override;
    std::shared_ptr<TQTKShellCalc3d> GetHoleSideShell() override;
    std::shared_ptr<TQTKShellCalc3d> GetHoleBottomShell() override;
    std::shared_ptr<TQTKShellCalc3d> GetBottomHorizonShell() override;
    std::shared_ptr<TQTKShellCalc3d> GetBottomSideShell() override;
    std::shared_ptr<TQTKShellCalc3d> GetBottomVerticalShell() override;
    const TVRMPolyhedron3d* GetHoleSolid() override;
    const TVRMPolyhedron3d* GetBodySolid() override;
    std::shared_ptr<TQTKSolidCalc3d> GetBrickMoldSolidCalc() override;

    // The slab the sump is sunk into counts as touching it without a test.
    bool IsIntersectWith(IRDXRecord* record) override;
    // Forgets the calculators (the solids stay).
    void FreeCalcCache() override;
    // With an empty detail container: the original solid (the sump's volume
    // quantities), its faces that are not level (438) or its level faces
    // looking down (439).
    void FillDeductDetail(IRDXRecord* qtyRecord) override;

protected:
    // The body united with the hole; the hole alone without a body.
    std::unique_ptr<TVRMPolyhedron3d> BuildOriginalPolyhedron() override;
    // The element's own solid (the concrete).
    std::unique_ptr<TVRMPolyhedron3d> BuildRelationPolyhedron() override;

private:
    ~TQTKSumpCalcEDO() override;
    // The concrete as a solid: empty when the sump is only its hole.
    std::shared_ptr<const TVRMPolyhedron3d> GetVolumeSolid();
    // A calculator over the faces of Solid that Take picks.
    template <class Take>
    std::shared_ptr<TQTKShellCalc3d> ShellOver(const TVRMPolyhedron3d& solid, Take take);

    std::shared_ptr<const TVRMPolyhedron3d> holeSolid_;
    std::shared_ptr<const TVRMPolyhedron3d> bodySolid_;
    std::shared_ptr<const TVRMPolyhedron3d> volumeSolid_;
    std::shared_ptr<TQTKSolidCalc3d> volumeCalc_;
    std::shared_ptr<TQTKShellCalc3d> holeSideShell_;
    std::shared_ptr<TQTKShellCalc3d> holeBottomShell_;
    std::shared_ptr<TQTKShellCalc3d> bottomHorizonShell_;
    std::shared_ptr<TQTKShellCalc3d> bottomSideShell_;
    std::shared_ptr<TQTKShellCalc3d> bottomVerticalShell_;
    std::shared_ptr<TQTKSolidCalc3d> brickMoldCalc_;
};
