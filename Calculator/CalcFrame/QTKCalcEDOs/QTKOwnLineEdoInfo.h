// The line-element information of an element object whose band is its own:
// a line bedding, an insulating-wall unit, a ditch and its backfill, an
// element attached to a wall face. Its id and record are its element's, it
// takes part in junctions, and it has no insulating layers of its own to widen
// it (its actual width and axis offset are its width and axis offset). The
// object says where its band lies: line, width, axis offset and shape.
#pragma once

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDO.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/RDX/RDXIntf.h"

template <class Base>
class TQTKOwnLineEdoInfo : public Base, public IQTKLineEdoInfo {
public:
    using Base::Base;

    int GetID() override
    {
        const IRDXRecord* record = GetRecord();
        return record ? record->GetID() : 0;
    }
    IRDXRecord* GetRecord() override { return this->GetElementDrawObj()->GetRecord(); }
    bool IsMidlineConnectable() override { return true; }
    double GetActualWidth() override { return this->GetWidth(); }
    double GetActualAxisOffset() override { return this->GetAxisOffset(); }
    TQTKLineEdoInfoArray GetLineEdoInfos() override { return this->TQTKCalculatorEDO::GetLineEdoInfos(); }
};
