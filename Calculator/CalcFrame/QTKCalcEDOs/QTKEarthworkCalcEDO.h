// What the dug earthworks (pits, excavations, ditches) share: the lagging-board,
// side and bottom shells and the volume calculators of the ordinary, frozen and
// wet earth and of the three together, each built once on request and shared by
// every rule of the element; the wet layer's solid; the solid the element is
// related by; and the original-quantity details of its layers. How a shell or a layer's calculator
// is built is the element's own (hooks).
#pragma once

#include <memory>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDO.h"
#include "Calculator/Common/QTKEarthworkCalcEDOIntf.h"

class TVRMPolyhedron3d;

class TQTKEarthworkCalcEDO : public TQTKCalculatorEDO, public virtual IQTKEarthworkCalcEDO {
public:
    using TQTKCalculatorEDO::TQTKCalculatorEDO;

    std::shared_ptr<TQTKShellCalc3d> GetLaggingBoardShell() override;
    std::shared_ptr<TQTKShellCalc3d> GetSideShell() override;
    std::shared_ptr<TQTKShellCalc3d> GetBottomShell() override;
    std::shared_ptr<TVRMDividedSolidCalc3d> GetEarthSolidCalc() override;
    std::shared_ptr<TVRMDividedSolidCalc3d> GetFrozenSolidCalc() override;
    std::shared_ptr<TVRMDividedSolidCalc3d> GetWetSolidCalc() override;
    // The three layers together, at their full volume.
    std::shared_ptr<TVRMDividedSolidCalc3d> GetTotalSolidCalc() override;
    // The wet layer of the dug solid (CutWetEarth), empty without a wet depth; made on first request.
    const TVRMPolyhedron3d* GetWetSolid() override;

    // The solid with working face and slopes, made on first request.
    Ref<IQTKPolyhedron3dIntf> GetRelationPolyhedronIntf() override;
    // Forgets the shells and volume calculators.
    void FreeCalcCache() override;
    // With an empty detail container, for the quantities that count a layer
    // (OriginalDetailKind): the details of its calculator and the original quantity.
    void FillDeductDetail(IRDXRecord* qtyRecord) override;

protected:
    // Kinds of shell and of layer, as FillEarthworkOriginalDetail counts them.
    enum TShellKind { CLaggingBoardShell = 0, CSideShell = 1, CBottomShell = 2 };
    enum TLayerKind { CEarthLayer = 0, CFrozenLayer = 1, CWetLayer = 2 };

    // Kind 0: the upright side faces (lagging boards); 1: every side face; 2:
    // the bottom faces; each of the part below the frozen layer.
    virtual std::shared_ptr<TQTKShellCalc3d> BuildShell(int kind) = 0;
    // The volume calculator of one layer (TLayerKind).
    virtual std::shared_ptr<TVRMDividedSolidCalc3d> BuildLayerCalc(int kind) = 0;
    // The layer kind whose details quantity QtyId states (0 earth, 1 frozen, 2
    // wet, 3 lagging boards, 4 all three layers), -1 for any other quantity.
    virtual int OriginalDetailKind(int qtyId) const = 0;

    // The calculator over a layer's solid, of the element's record, scaled by Factor.
    std::shared_ptr<TVRMDividedSolidCalc3d> MakeSolidCalc(std::unique_ptr<TVRMPolyhedron3d> solid, double factor);
    // Forgets the lagging-board shell (each quantity subtracts from its own).
    void ForgetLaggingBoardShell();
    void ForgetCalcs();
    // The wet layer made so far (nil when none), forgotten: the next request makes it again.
    std::shared_ptr<const TVRMPolyhedron3d> TakeWetSolid();

private:
    std::shared_ptr<TQTKShellCalc3d> laggingBoardShell_;
    std::shared_ptr<TQTKShellCalc3d> sideShell_;
    std::shared_ptr<TQTKShellCalc3d> bottomShell_;
    std::shared_ptr<TVRMDividedSolidCalc3d> earthCalc_;
    std::shared_ptr<TVRMDividedSolidCalc3d> frozenCalc_;
    std::shared_ptr<TVRMDividedSolidCalc3d> wetCalc_;
    std::shared_ptr<TVRMDividedSolidCalc3d> totalCalc_;
    std::shared_ptr<const TVRMPolyhedron3d> wetSolid_;

    Ref<IQTKPolyhedron3dIntf> relationSolid_;
};
