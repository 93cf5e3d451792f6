/*
 * Derives band lines and rule thicknesses from the width, offset and property values of an
 * element. The line functions place a band about its axis, and the rating thickness rounds the raw
 * thickness before looking it up in the settings. The half and full layer measures run through one
 * helper and differ only in the factor they pass. Functions that take a record fetch its draw or
 * calculation object first and hand over to the code that works on the object.
 */
#include "Calculator/Common/QTKCalculatorCommonThickness.h"

#include "Calculator/Common/QTKAttachWallFaceCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr int CInsulatingLayerType = 68;

// The layer thickness beside the host; Factor 0.5 for the half.
double ThicknessWithLayer(IRDXRecord* record, bool block, double factor)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    QTK_ASSERT(drawObj != nullptr);
    const IPropValues* values = drawObj->GetPropValues();
    if (drawObj->GetElementTypeID() == CInsulatingLayerType) {
        if (!block)
            return 0.0;
        double thickness = EdoPropValueFloat(values, "Thickness", 0.0) * factor;
        // The air layer counts only towards a half: "Thickness" 50 and "AirLayerThickness" 20 give
        // 25 + 10 = 35 at factor 0.5, but 50 at factor 1.
        if (factor < 1.0)
            thickness += EdoPropValueFloat(values, "AirLayerThickness", 0.0) * factor;
        return thickness;
    }
    // A finish adds the host wall's insulating layer, whole, to the layer it
    // measures outside that insulating layer.
    const Ref<IQTKAttachWallFaceEntBaseCalcEDO> finish =
        RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(record, true));
    const bool outsideLayer =
        finish && (block ? finish->IsBlockConsiderInsulatingLayer() : finish->IsPlasteringConsiderInsulatingLayer());
    // outsideLayer is true only when finish is set, which is what permits the dereference here.
    const double hostLayer = outsideLayer ? finish->GetHostInsulatingLayerThickness() : 0.0;
    // The factor applies to the finish's own thickness alone: 20 on a host layer of 60 gives 10 +
    // 60 = 70 at factor 0.5.
    return block ? EdoPropValueFloat(values, "Thickness", 0.0) * factor + hostLayer : hostLayer;
}

}  // namespace

TVRMCustomLine2d GetEdoCenterLine(IQTKLineEdoInfo* info)
{
    QTK_ASSERT(info != nullptr);
    // With width 200 and offset 50 the band runs from -50 to 150, so its centre lies 100 - 50 = 50
    // to the right of the axis.
    return TVRMOffsetFunc2d::Offset(info->GetLine(), info->GetWidth() / 2.0 - info->GetAxisOffset());
}

void GetEdoSideLines(IQTKLineEdoInfo* info, TVRMCustomLine2d& first, TVRMCustomLine2d& second)
{
    QTK_ASSERT(info != nullptr);
    const TVRMCustomLine2d line = info->GetLine();
    first = TVRMOffsetFunc2d::Offset(line, -info->GetAxisOffset());
    second = TVRMOffsetFunc2d::Offset(line, info->GetWidth() - info->GetAxisOffset());
}

double GetDrawObjThickness(const IQTKElementDrawObj* drawObj)
{
    const IPropValues* values = drawObj ? drawObj->GetPropValues() : nullptr;
    // The default of -1 marks a missing property; a stored 0 is a real value and does not fall
    // back to "SectionWidth".
    const double thickness = EdoPropValueFloat(values, "Thickness", -1.0);
    return thickness < 0.0 ? EdoPropValueFloat(values, "SectionWidth", 0.0) : thickness;
}

double GetRecordThickness(IRDXRecord* record)
{
    return GetDrawObjThickness(GetRecordDrawObj(record));
}

int GetEdoRatingThickness(IQTKCalculatorEDO* wall, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(wall != nullptr);
    // Rounding comes first because the list is matched by whole numbers: 199.7 looks up 200.
    const int thickness = static_cast<int>(Round(GetDrawObjThickness(wall->GetElementDrawObj())));
    const IRDXRecord* settings = GetSettingRow(ruleContext, "QTKWallCalcSettings");
    const IRDXTable* modulus = settings ? settings->GetDetail("ThicknessModulus") : nullptr;
    for (int i = 0; modulus && i < modulus->GetRowCount(); ++i) {
        const IRDXRecord* row = modulus->GetRow(i);
        // The first matching row wins, so a later duplicate has no effect. A row without
        // "DefinedThickness" reads as -1 and matches no real thickness.
        if (FieldValueInteger(row, "DefinedThickness", -1) == thickness)
            return FieldValueInteger(row, "ActualThickness", thickness);
    }
    return thickness;
}

int GetWallRatingThickness(IRDXRecord* wall, const TableSourceRef& ruleContext)
{
    // The temporary reference lives until the end of this statement, so the raw pointer stays
    // valid during the call.
    return GetEdoRatingThickness(GetCalcEDO(wall, true).get(), ruleContext);
}

double GetHalfThicknessWithLayer(IRDXRecord* record, bool block)
{
    return ThicknessWithLayer(record, block, 0.5);
}

double GetThicknessWithLayer(IRDXRecord* record, bool block)
{
    return ThicknessWithLayer(record, block, 1.0);
}
