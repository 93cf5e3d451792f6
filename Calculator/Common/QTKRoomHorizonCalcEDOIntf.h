// Element-object interface of room floor and ceiling faces.
#pragma once

#include <memory>
#include <vector>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// Data a room-horizon rule keeps on its element between calls (the element owns it).
class TQTKCalcDataObject {
public:
    virtual ~TQTKCalcDataObject() = default;
};

using TQTKVerticalWaterProofList = std::vector<std::unique_ptr<TQTKVerticalWaterProofCalc>>;

// Room floor or ceiling face (types 33, 34): room floor and ceiling, floor
// waterproofing, regional room area and ceiling rules. The element keeps
// their finish calcs, original polygons, thresholds and flags from one rule
// call to the next; it owns all of them (a setter frees what it replaces).
// The finish calcs are built on first request, with detail mode off.
class IQTKRoomHorizonCalcEDO : public virtual IQTKCalculatorEDO {
public:
    // The area finish calc: the face shell as items 0 and 1 of its partition
    // wall list (two undisturbed copies), for floors and ceilings.
    virtual TQTKHorizonFinishCalc* GetAreaFinishCalc() = 0;
    // Floor block / ceiling fitment area: filled only for a ceiling.
    virtual TQTKHorizonFinishCalc* GetAttachAreaFinishCalc() = 0;
    // The floor's face shell in its partition wall list; the main shell is
    // set by the waterproofing routines.
    virtual TQTKHorizonWaterProofCalc* GetWaterProofCalc() = 0;
    // Created empty on first request.
    virtual TQTKVerticalWaterProofList* GetVerticalWaterProofItems() = 0;
    // Hole-area thresholds (mm²) the deduction rules applied; +infinity when none.
    virtual double GetAttachAreaDeductThreshold() = 0;
    virtual double GetAreaDeductThreshold() = 0;
    virtual void SetAttachAreaDeductThreshold(double value) = 0;
    virtual void SetAreaDeductThreshold(double value) = 0;
    virtual void SetAreaOriginalPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) = 0;
    virtual const TVRMMultiPolygon2d* GetAreaOriginalPolygon() = 0;
    virtual void SetWaterProofOriginalPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) = 0;
    virtual const TVRMMultiPolygon2d* GetWaterProofOriginalPolygon() = 0;
    virtual void SetVerticalWaterProofToHorizonPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) = 0;
    virtual const TVRMMultiPolygon2d* GetVerticalWaterProofToHorizonPolygon() = 0;
    virtual void SetVerticalWaterProofOriginalPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) = 0;
    virtual const TVRMMultiPolygon2d* GetVerticalWaterProofOriginalPolygon() = 0;
    virtual void SetAttachAreaOriginalPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) = 0;
    virtual const TVRMMultiPolygon2d* GetAttachAreaOriginalPolygon() = 0;
    virtual bool GetCalcFlagA() = 0;
    virtual void SetCalcFlagA(bool value) = 0;
    virtual bool GetCalcFlagB() = 0;
    virtual void SetCalcFlagB(bool value) = 0;
    virtual bool IsAddBeamSideArea() = 0;
    virtual void SetAddBeamSideArea(bool value) = 0;
    virtual const TVRMMultiPolygon2d* GetSideAreaPolygon() = 0;
    virtual void SetSideAreaPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) = 0;
    virtual TQTKCalcDataObject* GetCalcData() = 0;
    virtual void SetCalcData(std::unique_ptr<TQTKCalcDataObject> data) = 0;
    // The length of the edges of the face's outline less the walls, beams and
    // columns around it (mm). Worked out once and kept: a ceiling works it out
    // when its related list is first counted, a floor on first request. A solid
    // operation that failed on the way is noted again for the calling thread
    // at the first request after each ClearQtyItems or FreeCalcCache; what was
    // raised on the way is raised again at every request.
    virtual double GetPerimeter() = 0;
    // Copies each up-turn strip's shell into the strip's partition wall list:
    // the strips of the waterproof calc (FromWaterProofCalc), else the
    // vertical waterproof items.
    virtual void BuildVerticalWaterProofShells(bool fromWaterProofCalc) = 0;
    // The face's surface is curved (elevation kind 4, 5 or 6).
    virtual bool IsCurvedFaceShape() = 0;
    // The two regional rule sets' finish calcs: filled only for a ceiling.
    virtual TQTKHorizonFinishCalc* GetAnHui99AreaFinishCalc() = 0;
    virtual void SetAnHui99OriginalPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) = 0;
    virtual const TVRMMultiPolygon2d* GetAnHui99OriginalPolygon() = 0;
    virtual bool GetCalcFlagC() = 0;
    virtual void SetCalcFlagC(bool value) = 0;
    virtual double GetAnHui99DeductThreshold() = 0;
    virtual void SetAnHui99DeductThreshold(double value) = 0;
    virtual TQTKHorizonFinishCalc* GetAnHui2000AreaFinishCalc() = 0;
    virtual void SetAnHui2000OriginalPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) = 0;
    virtual const TVRMMultiPolygon2d* GetAnHui2000OriginalPolygon() = 0;
    // The lock of the stores above (recursive; the lazy builders take it
    // too). A rule that reads a shell and replaces it holds it across that
    // step only, never while asking other elements for geometry.
    virtual void LockFinishCalcs() = 0;
    virtual void UnlockFinishCalcs() = 0;
};
