/*
 * Reuses the column builder for caps, replacing the settings section, the top elevation and the
 * test for which related elements may lower it. The same "TopElev" property feeds both the value
 * list and the top calculation, but only the latter can be lowered.
 */
#include "Calculator/Strategies/Common/OverHigh/QTkColumnCapOverhighCalcBuilder.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"

TQTkColumnCapOverhighCalcBuilder::TQTkColumnCapOverhighCalcBuilder(const RecordRef& subject,
                                                                   const TableSourceRef& business,
                                                                   const TableSourceRef& ruleContext)
    : TQTkColumnOverHeightCalcBuilder(subject, business, ruleContext, "QTKColumnCapCalcSetting", 288, 359)
{
    // Runs in the body because HasArcShape needs the draw object held by the constructed base.
    SetArcFlag(HasArcShape());
}

bool TQTkColumnCapOverhighCalcBuilder::HasArcShape() const
{
    const IPropValues* props = GetDrawObj()->GetPropValues();
    // Tested before the edge flag, so type 4 at an edge still counts as arced, while type 3 there
    // does not.
    if (EdoPropValueInteger(props, "ColumnCapType", 0) > 3)
        return true;
    if (EdoPropValueInteger(props, "IsEdge", 0) != 0)
        return false;
    const auto* source = FastCast<const IQTKSectionPolygonSource>(GetDrawObj());
    if (!source)
        return false;
    const std::unique_ptr<TVRMMultiPolygon2d> section = source->GetSectionPolygon();
    return section && PolygonHasArc(*section);
}

double TQTkColumnCapOverhighCalcBuilder::GetValueListTop()
{
    return EdoPropValueFloat(GetDrawObj()->GetPropValues(), "TopElev", 0.0);
}

double TQTkColumnCapOverhighCalcBuilder::CalcTopElev(int method)
{
    const double top = GetValueListTop();
    // Every method except 1, unknown numbers included, keeps the cap's own top.
    if (method != 1)
        return top;
    return LowerTopToRelated(GetElementEDO(), top, MakeElementTypeSet({19, 20}),
                             [this](IRDXRecord* element) { return MayLowerTop(element); });
}

bool TQTkColumnCapOverhighCalcBuilder::MayLowerTop(IRDXRecord* element)
{
    return IsInsertPtNotOutside(element);
}
