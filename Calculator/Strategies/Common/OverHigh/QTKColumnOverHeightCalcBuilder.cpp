/*
 * Gives the over-height partition a column's elevations and solid. The top starts from the
 * column's calculation top and, by setting, is lowered to the slabs or beams that meet the column
 * at its insertion point. Volume and formwork are both cut from the same original solid. Derived
 * builders reuse this path with their own settings table and narrow it through virtual hooks such
 * as MayLowerTop.
 */
#include "Calculator/Strategies/Common/OverHigh/QTKColumnOverHeightCalcBuilder.h"

#include <algorithm>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Calculator/Common/QTKOverHighBottomElevCalculator.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

TQTkColumnOverHeightCalcBuilder::TQTkColumnOverHeightCalcBuilder(const RecordRef& subject,
                                                                 const TableSourceRef& business,
                                                                 const TableSourceRef& ruleContext)
    : TQTkColumnOverHeightCalcBuilder(subject, business, ruleContext, "QTKColumnCalcSettings", 429, 500)
{
}

// The two line numbers only feed the assertion for an unknown partition method. Their order is
// formwork first, then volume; both are ints, so a swap would compile unnoticed.
TQTkColumnOverHeightCalcBuilder::TQTkColumnOverHeightCalcBuilder(const RecordRef& subject,
                                                                 const TableSourceRef& business,
                                                                 const TableSourceRef& ruleContext,
                                                                 std::string_view settingsTable,
                                                                 int formboardAssertLine, int volumeAssertLine)
    : TQTKOverHighCalcBuilder(subject, business, ruleContext, settingsTable),
      formboardAssertLine_(formboardAssertLine),
      volumeAssertLine_(volumeAssertLine)
{
    SetArcFlag(ShapeHasArc(GetDrawObj()));
}

double TQTkColumnOverHeightCalcBuilder::CalcBottomElev()
{
    return TQTKOverHighBottomElevCalculator::GetColumnBottomElev(GetElementEDO(), GetRuleContext());
}

double TQTkColumnOverHeightCalcBuilder::GetCalcTopElev()
{
    const Ref<IQTKCalculatorEDO> edo = GetOrCreateCalcEDO(GetDrawObj(), true);
    auto* column = FastCast<IQTKColumnCalculatorEDO>(edo.get());
    if (column)
        return column->GetCalcTopElev();
    // Used when the calculation object is not a column: the "TopElev" property, or the top of the
    // drawn box where that property is missing.
    return EdoPropValueFloat(GetDrawObj()->GetPropValues(), "TopElev", GetDrawObj()->GetBox().max.z);
}

bool TQTkColumnOverHeightCalcBuilder::IsInsertPtNotOutside(IRDXRecord* element) const
{
    // A subject that is not a point shape, or an element without a drawn shape, answers false, so
    // under this test it cannot lower the top.
    const auto* point = FastCast<const IQTKPointShape>(GetDrawObj()->GetShape());
    const IQTKElementDrawObj* other = GetRecordDrawObj(element);
    if (!point || !other || !other->GetShape())
        return false;
    // Only the outside result refuses, so an insertion point lying on the outline within the
    // tolerance still counts.
    return TVRMPositionFunc2d::PointPosition(point->GetInsertPt(), other->GetShape()->GetOutline(), CVRMEpsilon) != 2;
}

bool TQTkColumnOverHeightCalcBuilder::MayLowerTop(IRDXRecord*)
{
    return true;
}

double TQTkColumnOverHeightCalcBuilder::CalcTopElev(int method)
{
    const double top = GetCalcTopElev();
    // Goes through the virtual hook, so a derived builder changes which elements count without
    // overriding this method.
    const auto filter = [this](IRDXRecord* element) { return MayLowerTop(element); };
    switch (method) {
        case 1:
            return LowerTopToRelated(GetElementEDO(), top, MakeElementTypeSet({19, 20}), filter);
        case 2:
            return LowerTopToRelated(GetElementEDO(), top, MakeElementTypeSet({15, 16, 17, 18}), filter);
        // Any other setting, unknown ones included, keeps the calculation top; the beam builder
        // fails on an unknown method instead.
        default:
            return top;
    }
}

double TQTkColumnOverHeightCalcBuilder::GetValueListTop()
{
    // The top before lowering, so it can lie above what CalcTopElev returns: with a calculation
    // top of 3600 and a slab underside at 3480, this still gives 3600.
    return GetCalcTopElev();
}

int TQTkColumnOverHeightCalcBuilder::CheckPartitionMethod(int method, bool forVolume)
{
    // Methods 0 to 3 pass through unchanged. The volume flag does not affect the check, only which
    // source line the failure reports.
    if (method < 0 || method > 3)
        FailUnknownSetting(__FILE__, forVolume ? volumeAssertLine_ : formboardAssertLine_, "OverHighPartitionMethod");
    return method;
}

std::unique_ptr<TVRMOverhighSolidCalc3d> TQTkColumnOverHeightCalcBuilder::BuildVolumeCalc()
{
    const Ref<IQTKPolyhedron3dIntf> solid = GetElementEDO()->GetOriginalPolyhedronIntf();
    // A column without a solid is cut as an empty polyhedron, so the build follows the same path
    // as for any other column.
    if (!solid)
        return BuildSolidCalc(TVRMPolyhedron3d());
    return BuildSolidCalc(*solid->GetPolyhedron());
}

std::unique_ptr<TVRMOverhighShellCalc3d> TQTkColumnOverHeightCalcBuilder::BuildFormboardCalc(bool includeSoffit)
{
    const Ref<IQTKPolyhedron3dIntf> solid = GetElementEDO()->GetOriginalPolyhedronIntf();
    if (!solid)
        return BuildSolidFaceCalc(TVRMPolyhedron3d(), includeSoffit);
    return BuildSolidFaceCalc(*solid->GetPolyhedron(), includeSoffit);
}

// Keeps a running minimum over the related elements, so the order they come in does not matter and
// the result is never above the top passed in. With nothing that meets the column, that top comes
// back unchanged.
double LowerTopToRelated(IQTKCalculatorEDO* edo, double top, const TQTKElementTypeSet& types,
                         const std::function<bool(IRDXRecord*)>& filter)
{
    IQTKElementDrawObj* drawObj = edo->GetElementDrawObj();
    IRDXRecord* record = drawObj->GetRecord();
    const auto* point = FastCast<const IQTKPointShape>(drawObj->GetShape());
    // Without an insertion point there is nowhere to measure the undersides, so the top stays as
    // it is.
    if (!point)
        return top;
    const TVRMPoint2d insertPt = point->GetInsertPt();
    TRecordList related;
    edo->GetRelatedByTypes(types, &related);
    for (const RecordRef& element : related) {
        if (!element || (filter && !filter(element.get())))
            continue;
        const IQTKElementDrawObj* other = GetRecordDrawObj(element.get());
        if (!other)
            continue;
        // The face test comes first and settles the matter: an element that meets the column as a
        // face but has no elevation data is skipped, not tried as a line.
        if (IsPointEntAndFaceEntInt(record, element.get(), true, true)) {
            const auto* face = FastCast<const IQTKFaceShape>(other->GetShape());
            const IQTKFaceElevInfo* info = face ? face->GetFaceElevInfo() : nullptr;
            if (!info)
                continue;
            const double thickness = EdoPropValueFloat(other->GetPropValues(), "Thickness", 0.0);
            // A surface at 3600 with thickness 120 gives 3480 at factor 1 and 3540 at factor 0.5.
            // A missing "Thickness" counts as 0, which leaves the surface elevation itself.
            top = std::min(top, info->GetElevAt(insertPt) - thickness * info->GetThicknessFactor());
        } else if (IsPointEntAndLineEntInt(record, element.get(), true, true)) {
            // The bottom is taken at the insertion point, so a sloping beam counts by its height
            // where the column stands, not by its lower end.
            if (const IQTKLineShape* line = GetDrawObjLineShape(other))
                top = std::min(top, line->GetBottomElevAt(insertPt));
        }
    }
    return top;
}
