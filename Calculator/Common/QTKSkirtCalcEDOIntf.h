// Element-object interface of skirtings.
#pragma once

#include "Calculator/Common/QTKAttachWallFaceCalcEDOIntf.h"

// Skirting (type 38): skirting rules. The four line calculators run
// plastering along the host face line, block along the band's middle line,
// each less the crossing walls (the block ones also less the skirtings this
// one gives way to); built on first request and owned by the element.
class IQTKSkirtCalcEDO : public virtual IQTKAttachWallFaceEntBaseCalcEDO {
public:
    virtual TQTKLinearCalc2d* GetPlasteringLengthCalc() = 0;
    virtual TQTKLinearCalc2d* GetBlockLengthCalc() = 0;
    virtual TQTKLinearCalc2d* GetBlockAreaCalc() = 0;
    virtual TQTKLinearCalc2d* GetPlasteringAreaCalc() = 0;
    // The first value recorded for the column (0 when none).
    virtual double GetPlasteringColumnOutLength(int columnId) = 0;
    virtual double GetPlasteringColumnOutArea(int columnId) = 0;
    virtual double GetBlockColumnOutLength(int columnId) = 0;
    virtual double GetBlockColumnOutArea(int columnId) = 0;
    // Appends a value (a column already present is appended again).
    virtual void AddBlockColumnOutArea(int columnId, double value) = 0;
    virtual void AddBlockColumnOutLength(int columnId, double value) = 0;
    virtual void AddPlasteringColumnOutArea(int columnId, double value) = 0;
    virtual void AddPlasteringColumnOutLength(int columnId, double value) = 0;
    // The skirting's face polygon on its host, built once.
    virtual Ref<IQTKSectionPoly> GetOriginalFacePoly() = 0;
    // The layers' undeducted solids, built once.
    virtual const TVRMPolyhedron3d* GetBlockOriginalPolyhedron() = 0;
    virtual const TVRMPolyhedron3d* GetPlasteringOriginalPolyhedron() = 0;
    // Created empty on first request.
    virtual TQTKOutFinishLinesContainer* GetPlasteringColumnOutLines() = 0;
    virtual TQTKOutFinishLinesContainer* GetBlockColumnOutLines() = 0;
};
