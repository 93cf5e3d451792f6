// Element-object interfaces of excavations: pits, excavated earth and ditches.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Calculator/Common/QTKCustomEarthworkCalcEDOIntf.h"

class IQTKCustomWallCalcEDO;

// Excavation of any kind (types 40-42): earthwork rules. Solids stay owned by
// the object; the shells and volume calculators are shared (a rule keeps what
// it got, FreeCalcCache drops the object's reference), and every rule of the
// element subtracts from the same ones.
class IQTKEarthworkCalcEDO : public virtual IQTKCustomEarthworkCalcEDO {
public:
    virtual bool HasWorkingFace() = 0;
    virtual bool HasSlope() = 0;
    // The dug solid: working face, slopes and the frozen layer on top.
    virtual const TVRMPolyhedron3d* GetFactSolid() = 0;
    // The bottom outline with upright sides over the whole depth.
    virtual const TVRMPolyhedron3d* GetErectSolid() = 0;
    // The frozen and the wet layer (empty without such earth).
    virtual const TVRMPolyhedron3d* GetFrozenSolid() = 0;
    virtual const TVRMPolyhedron3d* GetWetSolid() = 0;
    // Upright side faces (lagging boards) and all side faces below the frozen layer.
    virtual std::shared_ptr<TQTKShellCalc3d> GetLaggingBoardShell() = 0;
    virtual std::shared_ptr<TQTKShellCalc3d> GetSideShell() = 0;
    // Volumes of the ordinary, frozen and wet earth and of the three together.
    virtual std::shared_ptr<TVRMDividedSolidCalc3d> GetEarthSolidCalc() = 0;
    virtual std::shared_ptr<TVRMDividedSolidCalc3d> GetFrozenSolidCalc() = 0;
    virtual std::shared_ptr<TVRMDividedSolidCalc3d> GetWetSolidCalc() = 0;
    virtual std::shared_ptr<TVRMDividedSolidCalc3d> GetTotalSolidCalc() = 0;
    virtual std::shared_ptr<TQTKShellCalc3d> GetBottomShell() = 0;
    virtual bool IsLevelBottom() = 0;
};

// Pit earth (type 42): pit earthwork rules (slope increments).
class IQTKPitEarthCalcEDO : public virtual IQTKEarthworkCalcEDO {
public:
    // One horizontal slope width per edge of the bottom outline (rings in
    // order) for a slope of the given height.
    virtual void CalcSlopeWidths(std::vector<double>& widths, double height) = 0;
    // The outline on which the sloped solid stands (owned by the object).
    virtual const TVRMMultiPolygon2d* GetSlopeBottomPolygon() = 0;
    // Per-edge slope widths of the slope bottom outline for a height above the bottom, in edge order.
    virtual void GetSlopeWidths(std::vector<double>& widths, double height) = 0;
};

// Excavated earth (type 40): excavation rules.
class IQTKExcavatedEarthCalcEDO : public virtual IQTKPitEarthCalcEDO {};

// Ditch earth (type 41): ditch earthwork rules.
class IQTKDitchEarthCalcEDO : public virtual IQTKEarthworkCalcEDO {
public:
    virtual const TVRMCustomLine2d* GetMidLine() = 0;
    virtual const TVRMCustomLine2d* GetLeftLine() = 0;
    virtual const TVRMCustomLine2d* GetRightLine() = 0;
    virtual const TVRMCustomLine2d* GetLeftWorkingFaceLine() = 0;
    virtual const TVRMCustomLine2d* GetRightWorkingFaceLine() = 0;
    // Section areas (mm²) of the ordinary, wet and frozen earth; 0 with
    // OnlyLevel for a ditch whose bottom is not level.
    virtual double GetSectionArea(bool onlyLevel) = 0;
    virtual double GetWetSectionArea(bool onlyLevel) = 0;
    virtual double GetFrozenSectionArea(bool onlyLevel) = 0;
    // Whether lengths may be taken along the walls over the ditch as they
    // stand (the session's ditch line type 0 or 1, else a wall over it with
    // an external side, or no wall at all); the ditch's volumes are 0.97 of
    // the solid's when not.
    virtual bool IsWallLineUsable() = 0;
    // The walls standing along one line over the ditch (made once).
    virtual std::vector<Ref<IQTKCustomWallCalcEDO>> GetWallsAbove() = 0;
    // The centre line of the joined band the ditch's lines are measured from.
    virtual const TVRMCustomLine2d* GetCalcMidLine() = 0;
    // The part of the band between the bottom lines that lies between two
    // lines (the caller owns it).
    virtual std::unique_ptr<TVRMMultiPolygon2d> GetBottomPolygonBetween(const TVRMCustomLine2d& first,
                                                                        const TVRMCustomLine2d& second) = 0;
    // Length-line mode: 0 undecided (decided from the rule table when the
    // lines are next built), 1 along the mid line, 2 along the axis.
    virtual void SetCalcLineMode(std::uint8_t mode) = 0;
    virtual std::uint8_t GetCalcLineMode() = 0;
};
