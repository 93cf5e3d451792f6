// Wall-face finishes (element type 36) and dados (type 37): the element
// objects on which the plastering, block and the two material families of a
// finish on one face of its host meet. They build the undeducted solids, face
// polygons and planes of each layer through the original finish builders,
// keep the finish calcs and containers the rules store, and answer from the
// finish settings what each layer deducts and whether it is measured outside
// the host's insulating layer.
//
// Everything kept is owned by the object: a setter frees what it replaces.
// Threads: what is built on first request is built with no lock held and the
// first one kept wins; what a reset drops stays alive with the object, since
// a rule on another thread may still read it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKAttachWallFaceEntBaseCalcEDO.h"
#include "Calculator/Common/QTKWallAttachCalcEDOIntf.h"

class TRoomFinishOriginalQty;

class TQTKWallAttachCalcEDO : public TQTKAttachWallFaceEntBaseCalcEDO, public virtual IQTKFaceFinishCalcEDO {
public:
    TQTKWallAttachCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj);

    // IQTKCalculatorEDO
    // Also a ribbon window or opening of the host wall running along it.
    bool IsIntersectWith(IRDXRecord* record) override;
    void Prepare(IRDXRecord* record) override;
    // The finish's own "Material", kept until the next preparation.
    std::string GetMaterial() override;
    // Drops the layers' solids and polygons, decides the deduct flags from
    // the settings and starts a fresh limits object.
    void ClearQtyItems() override;
    // Frees the calcs, containers, planes, polygons and limits.
    void FreeCalcCache() override;
    // Reads the consider-insulating-layer settings; a changed one drops the
    // geometry measured from the face line it moves.
    void ResetForQty(IRDXRecord* qtyRecord) override;

    // IQTKAttachWallFaceEntBaseCalcEDO
    bool IsBlockConsiderInsulatingLayer() override;
    bool IsPlasteringConsiderInsulatingLayer() override;

    // IQTKWallAttachCalcEDO
    TQTkFinishCalc* GetMaterialPlasteringFinishCalc() override;
    void SetMaterialPlasteringFinishCalc(std::unique_ptr<TQTkFinishCalc> calc) override;
    TQTkFinishCalc* GetMaterialBlockFinishCalc() override;
    void SetMaterialBlockFinishCalc(std::unique_ptr<TQTkFinishCalc> calc) override;
    TQTkFinishCalc* GetPlasteringFinishCalc() override;
    void SetPlasteringFinishCalc(std::unique_ptr<TQTkFinishCalc> calc) override;
    TQTkFinishCalc* GetBlockFinishCalc() override;
    void SetBlockFinishCalc(std::unique_ptr<TQTkFinishCalc> calc) override;
    double GetPlasteringTopElevAt(const TVRMPoint2d& point) override;
    double GetBlockTopElevAt(const TVRMPoint2d& point) override;
    double GetPlasteringBottomElevAt(const TVRMPoint2d& point) override;
    double GetBlockBottomElevAt(const TVRMPoint2d& point) override;
    void GetBlockElevRangeAt(const TVRMPoint2d& point, double& top, double& bottom) override;
    void GetPlasteringElevRangeAt(const TVRMPoint2d& point, double& top, double& bottom) override;
    double GetPlasteringOriginalArea() override;
    double GetBlockOriginalArea() override;
    void SetPlasteringOriginalArea(double area) override;
    void SetBlockOriginalArea(double area) override;
    const TVRMPolyhedron3d* GetPlasteringOriginalPolyhedron() override;
    const TVRMPolyhedron3d* GetBlockOriginalPolyhedron() override;
    Ref<IQTKSectionPoly> GetPlasteringOriginalPolygon(IRDXRecord* record) override;
    Ref<IQTKSectionPoly> GetBlockOriginalPolygon(IRDXRecord* record) override;
    const TVRMPlane3d* GetPlasteringTopPlane() override;
    const TVRMMultiPolygon2d* GetBlockFacePolygon() override;
    const TVRMMultiPolygon2d* GetPlasteringFacePolygon() override;
    const TVRMMultiPolygon2d* GetMaterialPlasteringFacePolygon() override;
    const TVRMMultiPolygon2d* GetMaterialBlockFacePolygon() override;
    void SetBlockFacePolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) override;
    void SetPlasteringFacePolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) override;
    void SetMaterialPlasteringFacePolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) override;
    void SetMaterialBlockFacePolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) override;
    const TVRMPlane3d* GetPlasteringBottomPlane() override;
    const TVRMPlane3d* GetBlockTopPlane() override;
    const TVRMPlane3d* GetBlockBottomPlane() override;
    std::unique_ptr<TVRMPlane3d> GetStartCutPlane(const TVRMCustomLine2d& line) override;
    std::unique_ptr<TVRMPlane3d> GetEndCutPlane(const TVRMCustomLine2d& line) override;
    std::unique_ptr<TVRMPlane3d> GetStartOffsetCutPlane(const TVRMCustomLine2d& line, bool atEnd) override;
    std::unique_ptr<TVRMPlane3d> GetEndOffsetCutPlane(const TVRMCustomLine2d& line, bool atEnd) override;
    double GetPlasteringTopElevLimitAt(const TVRMPoint2d& point) override;
    double GetBlockTopElevLimitAt(const TVRMPoint2d& point) override;
    TQTKFinishCalcContr* GetPlasteringFinishCalcContr() override;
    TQTKFinishCalcContr* GetBlockFinishCalcContr() override;
    bool IsPlasteringDeductDado() override { return Flags().plasteringDado; }
    bool IsPlasteringDeductSkirt() override { return Flags().plasteringSkirt; }
    bool IsBlockDeductDado() override { return Flags().blockDado; }
    bool IsBlockDeductSkirt() override { return Flags().blockSkirt; }
    bool IsPlasteringDeductSlabByFace() override { return Flags().plasteringSlab; }
    bool IsBlockDeductSlabByFace() override { return Flags().blockSlab; }
    TQTKOutFinishLinesContainer* GetPlasteringColumnOutLines() override;
    TQTKOutFinishLinesContainer* GetBlockColumnOutLines() override;
    // Made on first request (every threshold +infinity).
    TQTKWallAttachCalcEdoLimits* GetCalcLimits() override;

    // The finish lies on an inner face ("InnerOuterFlag" 0).
    bool IsInner() const { return inner_; }

protected:
    ~TQTKWallAttachCalcEDO() override;

    // The original finish builder of the layer for this element.
    virtual std::unique_ptr<TRoomFinishOriginalQty> NewBuilder(bool block) = 0;
    // The settings answers (1: measured outside the host's insulating layer).
    virtual bool ReadBlockConsiderInsulatingLayer(const TableSourceRef& context) = 0;
    virtual bool ReadPlasteringConsiderInsulatingLayer(const TableSourceRef& context) = 0;
    // The deduct flags of the kind by the settings.
    struct TDeductFlags {
        bool plasteringDado = false, plasteringSkirt = false, blockDado = false, blockSkirt = false;
        bool plasteringSlab = false, blockSlab = false;
    };
    virtual TDeductFlags ReadDeductFlags() = 0;
    // Whether the layer's top may be limited under hung ceilings.
    virtual bool HasTopElevLimit() const { return false; }

private:
    struct TState;
    const TDeductFlags& Flags();
    std::unique_ptr<TRoomFinishOriginalQty> Builder(bool block);
    const TVRMPolyhedron3d* OriginalSolid(bool block);
    Ref<IQTKSectionPoly> OriginalPolygon(bool block, IRDXRecord* record);
    const TVRMPlane3d* Plane(std::unique_ptr<TVRMPlane3d>& slot, bool block, bool top);
    const TVRMMultiPolygon2d* FacePolygon(std::unique_ptr<TVRMMultiPolygon2d>& slot, bool block);
    std::unique_ptr<TVRMPlane3d> CutPlane(const TVRMCustomLine2d& line, bool atStart, bool offset, bool atEnd);
    bool ConsiderLayer(std::atomic<int>& kept, bool block);
    // Keeps what a reset drops alive with the object.
    void DropLayerGeometry(bool block);

    const bool inner_;
    std::unique_ptr<TState> state_;
};

class TQTKWallFaceFinishCalcEDO final : public TQTKWallAttachCalcEDO {
public:
    using TQTKWallAttachCalcEDO::TQTKWallAttachCalcEDO;

protected:
    TQTKElementTypeSet GetConnectElementTypes() override;
    bool IsOriginalPolyhedronOwned() const override { return false; }
    std::unique_ptr<TRoomFinishOriginalQty> NewBuilder(bool block) override;
    bool ReadBlockConsiderInsulatingLayer(const TableSourceRef& context) override;
    bool ReadPlasteringConsiderInsulatingLayer(const TableSourceRef& context) override;
    TDeductFlags ReadDeductFlags() override;
    bool HasTopElevLimit() const override { return IsInner(); }

private:
    ~TQTKWallFaceFinishCalcEDO() override = default;
};

class TQTKDadoCalcEDO final : public TQTKWallAttachCalcEDO {
public:
    using TQTKWallAttachCalcEDO::TQTKWallAttachCalcEDO;

protected:
    TQTKElementTypeSet GetConnectElementTypes() override;
    std::unique_ptr<TRoomFinishOriginalQty> NewBuilder(bool block) override;
    bool ReadBlockConsiderInsulatingLayer(const TableSourceRef& context) override;
    bool ReadPlasteringConsiderInsulatingLayer(const TableSourceRef& context) override;
    TDeductFlags ReadDeductFlags() override;

private:
    ~TQTKDadoCalcEDO() override = default;
};
