// The floor face (type 33) and the ceiling face (type 34) of a room. Its
// object is the store on which the room's floor and ceiling finish rules,
// floor waterproofing rules and the regional room area rules keep their
// finish calcs, original polygons, deduction thresholds and flags from one
// rule call to the next. It builds the face shells every family starts from,
// always with detail mode off (building is not a deduction).
//
// It owns everything it keeps: clearing, freeing the cache and a setter free
// what they drop. A fresh object is in the cleared state (thresholds
// +infinity, flags A, B and C false, beam sides added), so a host that never
// clears gets the same numbers as one that clears before the first item.
//
// Threads: a finish calc is built with no lock held and the first one kept
// wins; rules that read a shell and replace it hold LockFinishCalcs for that step.
#pragma once

#include <memory>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDO.h"
#include "Calculator/Common/QTKRoomHorizonCalcEDOIntf.h"

class TQTKRoomHorizonCalcEDO final : public TQTKCalculatorEDO, public virtual IQTKRoomHorizonCalcEDO {
public:
    TQTKRoomHorizonCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj);

    TQTKHorizonFinishCalc* GetAreaFinishCalc() override;
    TQTKHorizonFinishCalc* GetAttachAreaFinishCalc() override;
    TQTKHorizonWaterProofCalc* GetWaterProofCalc() override;
    TQTKVerticalWaterProofList* GetVerticalWaterProofItems() override;
    double GetAttachAreaDeductThreshold() override;
    double GetAreaDeductThreshold() override;
    void SetAttachAreaDeductThreshold(double value) override;
    void SetAreaDeductThreshold(double value) override;
    void SetAreaOriginalPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) override;
    const TVRMMultiPolygon2d* GetAreaOriginalPolygon() override;
    void SetWaterProofOriginalPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) override;
    const TVRMMultiPolygon2d* GetWaterProofOriginalPolygon() override;
    void SetVerticalWaterProofToHorizonPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) override;
    const TVRMMultiPolygon2d* GetVerticalWaterProofToHorizonPolygon() override;
    void SetVerticalWaterProofOriginalPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) override;
    const TVRMMultiPolygon2d* GetVerticalWaterProofOriginalPolygon() override;
    void SetAttachAreaOriginalPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) override;
    const TVRMMultiPolygon2d* GetAttachAreaOriginalPolygon() override;
    bool GetCalcFlagA() override;
    void SetCalcFlagA(bool value) override;
    bool GetCalcFlagB() override;
    void SetCalcFlagB(bool value) override;
    bool IsAddBeamSideArea() override;
    void SetAddBeamSideArea(bool value) override;
    const TVRMMultiPolygon2d* GetSideAreaPolygon() override;
    void SetSideAreaPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) override;
    TQTKCalcDataObject* GetCalcData() override;
    void SetCalcData(std::unique_ptr<TQTKCalcDataObject> data) override;
    double GetPerimeter() override;
    void BuildVerticalWaterProofShells(bool fromWaterProofCalc) override;
    bool IsCurvedFaceShape() override;
    TQTKHorizonFinishCalc* GetAnHui99AreaFinishCalc() override;
    void SetAnHui99OriginalPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) override;
    const TVRMMultiPolygon2d* GetAnHui99OriginalPolygon() override;
    bool GetCalcFlagC() override;
    void SetCalcFlagC(bool value) override;
    double GetAnHui99DeductThreshold() override;
    void SetAnHui99DeductThreshold(double value) override;
    TQTKHorizonFinishCalc* GetAnHui2000AreaFinishCalc() override;
    void SetAnHui2000OriginalPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) override;
    const TVRMMultiPolygon2d* GetAnHui2000OriginalPolygon() override;
    void LockFinishCalcs() override { DataLock().lock(); }
    void UnlockFinishCalcs() override { DataLock().unlock(); }

    // A floor meets a wall or beam only when the element rises above the
    // floor's "TopElev" or the elevation test says they meet: a beam under
    // the floor slab does not cut the floor finish.
    bool IsIntersectWith(IRDXRecord* record) override;
    // Thresholds, flags and the per-run objects (side polygon, calc data,
    // perimeter item, waterproof calc and strips) back to the fresh state.
    void ClearQtyItems() override;
    // Frees every finish calc, polygon and per-run object kept.
    void FreeCalcCache() override;
    // Makes the related list (see IQTKCalculatorEDO), and a ceiling then
    // works out its perimeter, once: the subtraction reads the relation
    // solids of the walls, beams and columns around it, which the list's
    // tests have just read, whereas by the ceilings' turn, on a large
    // building, the solid cache has let them go. A host that makes every
    // list in a step of its own counts each one there.
    int GetRelatedCount() override;

protected:
    // Neighbours deduct the face's own solid.
    bool IsRelationSameAsOriginal() const override { return true; }
    // A face without "Thickness" has no body: it meets what it touches as a
    // thin plate under its face would. Its own solid stays empty.
    Ref<IQTKPolyhedron3dIntf> GetIntersectTestPolyhedronIntf() override;

private:
    ~TQTKRoomHorizonCalcEDO() override;
    struct TState;
    bool IsCeiling() const;
    // A finish calc, filled with the face shells when Fill is set.
    std::unique_ptr<TQTKHorizonFinishCalc> NewFinishCalc(bool fill);
    TQTKHorizonFinishCalc* KeptFinishCalc(std::unique_ptr<TQTKHorizonFinishCalc>& slot, bool fill);
    void BuildFinishShells(TQTKHorizonFinishCalc& calc);
    std::unique_ptr<TQTKShellPerimterCalcItem3d> BuildPerimeterCalcItem();
    // Works the perimeter out and keeps it, with what failed on the way, unless it is kept already.
    void KeepPerimeter();
    void ResetRunState(bool curved);
    bool DecideCurvedFaceShape() const;

    std::unique_ptr<TState> state_;
};
