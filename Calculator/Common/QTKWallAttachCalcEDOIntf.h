// Element-object interfaces of wall-face finishes and dados.
#pragma once

#include <memory>

#include "Calculator/Common/QTKAttachWallFaceCalcEDOIntf.h"

// Wall-face finish or dado on a wall: finish rules (block and plastering areas), the original-finish builders
// (on neighbouring dados) and the reveal routines.
// Four quantity families keep their finish calcs here: plastering, block,
// material plastering, material block; the original-quantity rule of a
// family stores its calc once, the deduction and addition rules read it
// back. What a getter returns stays owned by the element object; a setter
// takes what it is given and frees what it replaces. Plan points are mm,
// elevations mm.
class IQTKWallAttachCalcEDO : public virtual IQTKAttachWallFaceEntBaseCalcEDO {
public:
    virtual TQTkFinishCalc* GetMaterialPlasteringFinishCalc() = 0;
    virtual void SetMaterialPlasteringFinishCalc(std::unique_ptr<TQTkFinishCalc> calc) = 0;
    virtual TQTkFinishCalc* GetMaterialBlockFinishCalc() = 0;
    virtual void SetMaterialBlockFinishCalc(std::unique_ptr<TQTkFinishCalc> calc) = 0;
    virtual TQTkFinishCalc* GetPlasteringFinishCalc() = 0;
    virtual void SetPlasteringFinishCalc(std::unique_ptr<TQTkFinishCalc> calc) = 0;
    virtual TQTkFinishCalc* GetBlockFinishCalc() = 0;
    virtual void SetBlockFinishCalc(std::unique_ptr<TQTkFinishCalc> calc) = 0;
    // The layers' original (undeducted) top and bottom elevations at a plan point.
    virtual double GetPlasteringTopElevAt(const TVRMPoint2d& point) = 0;
    virtual double GetBlockTopElevAt(const TVRMPoint2d& point) = 0;
    virtual double GetPlasteringBottomElevAt(const TVRMPoint2d& point) = 0;
    virtual double GetBlockBottomElevAt(const TVRMPoint2d& point) = 0;
    virtual void GetBlockElevRangeAt(const TVRMPoint2d& point, double& top, double& bottom) = 0;
    virtual void GetPlasteringElevRangeAt(const TVRMPoint2d& point, double& top, double& bottom) = 0;
    virtual double GetPlasteringOriginalArea() = 0;
    virtual double GetBlockOriginalArea() = 0;
    virtual void SetPlasteringOriginalArea(double area) = 0;
    virtual void SetBlockOriginalArea(double area) = 0;
    // The layers' undeducted solids, built once.
    virtual const TVRMPolyhedron3d* GetPlasteringOriginalPolyhedron() = 0;
    virtual const TVRMPolyhedron3d* GetBlockOriginalPolyhedron() = 0;
    // Original face polygons in the wall's elevation plane: for the element
    // of Record, made anew; with nil, the one on the host, built once.
    virtual Ref<IQTKSectionPoly> GetPlasteringOriginalPolygon(IRDXRecord* record) = 0;
    virtual Ref<IQTKSectionPoly> GetBlockOriginalPolygon(IRDXRecord* record) = 0;
    virtual const TVRMPlane3d* GetPlasteringTopPlane() = 0;
    // The working face polygons of the four families: the one held, else a
    // new face polygon on the host, kept.
    virtual const TVRMMultiPolygon2d* GetBlockFacePolygon() = 0;
    virtual const TVRMMultiPolygon2d* GetPlasteringFacePolygon() = 0;
    virtual const TVRMMultiPolygon2d* GetMaterialPlasteringFacePolygon() = 0;
    virtual const TVRMMultiPolygon2d* GetMaterialBlockFacePolygon() = 0;
    virtual void SetBlockFacePolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) = 0;
    virtual void SetPlasteringFacePolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) = 0;
    virtual void SetMaterialPlasteringFacePolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) = 0;
    virtual void SetMaterialBlockFacePolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) = 0;
    virtual const TVRMPlane3d* GetPlasteringBottomPlane() = 0;
    virtual const TVRMPlane3d* GetBlockTopPlane() = 0;
    virtual const TVRMPlane3d* GetBlockBottomPlane() = 0;
    // New vertical planes cutting the layers at the ends of a plan line (nil when none).
    virtual std::unique_ptr<TVRMPlane3d> GetStartCutPlane(const TVRMCustomLine2d& line) = 0;
    virtual std::unique_ptr<TVRMPlane3d> GetEndCutPlane(const TVRMCustomLine2d& line) = 0;
    virtual std::unique_ptr<TVRMPlane3d> GetStartOffsetCutPlane(const TVRMCustomLine2d& line, bool atEnd) = 0;
    virtual std::unique_ptr<TVRMPlane3d> GetEndOffsetCutPlane(const TVRMCustomLine2d& line, bool atEnd) = 0;
    // The highest elevation the layer may reach at the point (under hung
    // ceilings for an inner wall-face finish; +infinity otherwise).
    virtual double GetPlasteringTopElevLimitAt(const TVRMPoint2d& point) = 0;
    virtual double GetBlockTopElevLimitAt(const TVRMPoint2d& point) = 0;
    // The out-wall face lists of the layer, created empty on first request.
    virtual TQTKFinishCalcContr* GetPlasteringFinishCalcContr() = 0;
    virtual TQTKFinishCalcContr* GetBlockFinishCalcContr() = 0;
    // What the layer deducts, by the finish settings.
    virtual bool IsPlasteringDeductDado() = 0;
    virtual bool IsPlasteringDeductSkirt() = 0;
    virtual bool IsBlockDeductDado() = 0;
    virtual bool IsBlockDeductSkirt() = 0;
    virtual bool IsPlasteringDeductSlabByFace() = 0;
    virtual bool IsBlockDeductSlabByFace() = 0;
    // Column out-lines of the layer, created empty on first request.
    virtual TQTKOutFinishLinesContainer* GetPlasteringColumnOutLines() = 0;
    virtual TQTKOutFinishLinesContainer* GetBlockColumnOutLines() = 0;
    // The hole thresholds the deduction rules recorded.
    virtual TQTKWallAttachCalcEdoLimits* GetCalcLimits() = 0;
};

// Wall-face finish (type 36) and dado (type 37): finish rules.
class IQTKFaceFinishCalcEDO : public virtual IQTKWallAttachCalcEDO {};
