#include "Calculator/Strategies/OtherElementStrategies/QTKSiteLevelingCalculator.h"

#include <cmath>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprFlatEdge.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKSiteLevelingCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKPlanarCalc2d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/Interface.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CTol = 0.0010123456789;
constexpr int CSiteLevelingType = 60;
// Storeys whose structural elevations differ by no more than this are one level (mm).
constexpr double CSameLevel = 10.0;

Ref<IQTKSiteLevelingCalcEDO> SiteLevelingOf(IRDXRecord* record)
{
    Ref<IQTKSiteLevelingCalcEDO> site = RefCast<IQTKSiteLevelingCalcEDO>(GetCalcEDO(record, true));
    if (!site)
        throw EIntfCastError("element " + std::to_string(record->GetID()) + " is no site levelling");
    return site;
}

// The grown outline's first ring; nil when the outline could not grow.
const TVRMPolygon2d* FirstRing(const TVRMMultiPolygon2d* polygon)
{
    return polygon && !polygon->IsEmpty() ? &polygon->GetItems(0) : nullptr;
}

// Other is a site levelling drawn before the subject (smaller record id) on
// the same storey level whose grown outline overlaps the subject's: the
// interiors overlap, or one lies inside the other, or they are equal. (Taking
// only a partial overlap would leave a grown outline that lies inside an
// earlier one counted twice.)
bool IsEarlierOverlappingSiteLevel(IRDXRecord* subject, const TVRMPolygon2d& ring, IRDXRecord* other,
                                   const TVRMMultiPolygon2d*& otherPolygon)
{
    if (other->GetID() >= subject->GetID())
        return false;
    if (std::fabs(GetFloorStructuralElev(subject) - GetFloorStructuralElev(other)) > CSameLevel)
        return false;
    otherPolygon = SiteLevelingOf(other)->GetExtendTwoMeterPolygon();
    const TVRMPolygon2d* otherRing = FirstRing(otherPolygon);
    if (!otherRing)
        return false;
    switch (TVRMPositionFunc2d::PolyPolyPosition(ring, *otherRing, CTol)) {
        case 1:
        case 3:
        case 4:
        case 7:
            return true;
        default:
            return false;
    }
}

}  // namespace

double TQTKSiteLevelingAreaBase::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                           const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(subject.get());
    const auto* shape = drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
    if (!shape)
        RaiseShapeLacking(drawObj, "face shape");
    const double area = shape->GetOutline().Area() * Coefficient();
    if (GreaterThan(area, 0.0, CTol))
        TQTKSiteLevelingExprHandler::BuildSiteLevelingAreaExpr(subject.get(), Coefficient());
    return area;
}

double TQTKSiteLevleingExtendTwoMeter::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                 const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const TVRMMultiPolygon2d* extended = SiteLevelingOf(subject.get())->GetExtendTwoMeterPolygon();
    const TVRMPolygon2d* ring = FirstRing(extended);
    if (!ring)
        return 0.0;
    TQTKPlanarCalc2d calc(*extended, subject);
    double deducted = 0.0;
    // Every site levelling of the model: the element table's rows of the type, then those refused
    // for their kind (of none of ours), which may be site levellings: one drawn before on the same
    // level fails the item, naming it.
    std::vector<IRDXRecord*> rows = GetElementRowsOfType(subject->GetTable(), CSiteLevelingType);
    for (IRDXRecord* row : GetElementRowsOfType(subject->GetTable(), CQTKUntypedElement))
        rows.push_back(row);
    for (IRDXRecord* row : rows) {
        if (row == subject.get())
            continue;
        const TVRMMultiPolygon2d* other = nullptr;
        if (IsEarlierOverlappingSiteLevel(subject.get(), *ring, row, other))
            deducted += calc.Sub(*other, row, true, true);
    }
    const double area = calc.GetArea();
    TQTKSiteLevelingExprHandler::BuildSiteLevelingExtendAreaExpr(subject.get(), area, deducted);
    return area;
}

void RegisterSiteLevelingRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKSiteLevelingOriginalArea);
    QTK_REGISTER(registry, TQTKSiteLevelingOnePointFourOriginalArea);
    QTK_REGISTER(registry, TQTKSiteLevleingExtendTwoMeter);
}
