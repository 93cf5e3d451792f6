// Element-object interface of raft foundations.
// Foundations keep the calculators, shells and solids their rules store on
// them with shared ownership: a setter or a reset drops the object's
// reference, and what a rule received stays usable for as long as the rule
// holds it. Polygons stay owned by the object.
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// Raft foundation (type 48): raft foundation rules.
class IQTKRaftFDCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // Stored by the volume rules, or made when quantity 401 or 630 begins.
    virtual std::shared_ptr<TQTKSolidCalc3d> GetVolumeCalc() = 0;
    virtual void SetVolumeCalc(std::shared_ptr<TQTKSolidCalc3d> calc) = 0;
    virtual std::shared_ptr<TQTKShellCalc3d> GetFormboardShell() = 0;
    virtual void SetFormboardShell(std::shared_ptr<TQTKShellCalc3d> shell) = 0;
    // The plan projection of the raft's solid, made once (again after ClearQtyItems).
    virtual std::shared_ptr<TQTKPlanarCalc2d> GetProjectiveCalc() = 0;
    // The downward, non-vertical faces: level ones as the bottom, the others
    // as the inclined part; made once, together with the bottom union solid.
    virtual std::shared_ptr<TQTKFDBottomAreaShellCalc3d> GetBottomShell() = 0;
    // The bottom union solid (nil until the bottom shell is made or a rule sets it).
    virtual Ref<IQTKPolyhedron3dIntf> GetBottomAreaCalc() = 0;
    // Element ids the rules have handled for this raft: AddHandledId appends
    // and returns the index.
    virtual int AddHandledId(int id) = 0;
    virtual bool IsHandledId(int id) = 0;
    virtual std::shared_ptr<TQTKShellCalc3d> GetVerticalShell() = 0;
    virtual void SetVerticalShell(std::shared_ptr<TQTKShellCalc3d> shell) = 0;
    virtual std::shared_ptr<TQTKShellCalc3d> GetBevelShell() = 0;
    virtual void SetBevelShell(std::shared_ptr<TQTKShellCalc3d> shell) = 0;
    // The scaffold outline (empty when no foundation scaffold is needed) and
    // the area calculator over it; both made once, kept for the object's life.
    virtual const TVRMMultiPolygon2d* GetScaffoldPolygon() = 0;
    virtual std::shared_ptr<TQTKPlanarCalc2d> GetScaffoldCalc() = 0;
    // The first outline ring grown outward by 500 mm (the ring itself when it
    // cannot be grown): the raft's reach.
    virtual const TVRMMultiPolygon2d* GetExpandedPolygon() = 0;
    virtual void SetBottomAreaCalc(std::unique_ptr<TVRMPolyhedron3d> solid) = 0;
    // Over a copy of the brick mould solid (GetMergedSolid), made once.
    virtual std::shared_ptr<TQTKSolidCalc3d> GetBrickMoldSolidCalc() = 0;
};
