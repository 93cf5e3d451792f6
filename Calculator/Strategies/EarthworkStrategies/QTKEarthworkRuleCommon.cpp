/*
 * Turns a subject record into its earthwork object, then works on a shell or solid calculator that
 * the concrete rule picks through a member pointer. These calculators belong to the state of the
 * earthwork: the deduction rules cut pieces out of them, and the area and volume rules report what
 * is left. A reading therefore has to come after the deductions it should reflect. A subject that
 * yields no earthwork gives 0 and changes nothing.
 */
#include "Calculator/Strategies/EarthworkStrategies/QTKEarthworkRuleCommon.h"

#include "Calculator/Strategies/EarthworkStrategies/QTKEarthworkCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

// Decides only whether a text is written; an area or volume at or below it is still returned.
constexpr double CTol = 0.0010123456789;

}  // namespace

int EarthRecordType(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    return drawObj ? drawObj->GetElementTypeID() : -1;
}

const TQTKElementTypeSet& EarthworkTypes()
{
    static const TQTKElementTypeSet types = [] {
        TQTKElementTypeSet set;
        for (const int type : {40, 41, 42})
            set.set(static_cast<size_t>(type));
        return set;
    }();
    return types;
}

Ref<IQTKEarthworkCalcEDO> TQTKEarthRule::SubjectEarth(IRDXRecord* record) const
{
    // The narrower cast is the filter: a pit or excavation comes back nil here, so the calling
    // rule ends with 0.
    if (DitchOnly())
        return Ref<IQTKEarthworkCalcEDO>(EarthEdoOf<IQTKDitchEarthCalcEDO>(record).get());
    return EarthEdoOf<IQTKEarthworkCalcEDO>(record);
}

double TQTKEarthShellArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                     const TableSourceRef&)
{
    const Ref<IQTKEarthworkCalcEDO> earth = SubjectEarth(subject.get());
    if (!earth)
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> shell = ((*earth).*Shell())();
    const double area = shell ? shell->GetArea() : 0.0;
    if (area > CTol)
        WriteExpr(subject.get(), area);
    return area;
}

bool TQTKEarthShellDeductByFact::GivesWay(IRDXRecord* subject, IRDXRecord* object) const
{
    // The types are compared first because IsEarthKindBefore has no answer for equal ones.
    return EarthRecordType(subject) == EarthRecordType(object) ? IsEarthBottomNotLower(subject, object, 0)
                                                               : IsEarthKindBefore(subject, object);
}

double TQTKEarthShellDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                             const TableSourceRef&)
{
    const Ref<IQTKEarthworkCalcEDO> earth = SubjectEarth(subject.get());
    const Ref<IQTKCalculatorEDO> other = object ? GetCalcEDO(object.get(), true) : nullptr;
    if (!earth || !other)
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> shell = ((*earth).*Shell())();
    const TVRMPolyhedron3d* fact = GetEarthFactSolid(*other);
    // An object that is neither earthwork nor backfill has no fact solid, so it leaves the shell
    // uncut.
    if (!shell || !fact || !fact->HasFaces())
        return 0.0;
    return shell->Subtract(*fact, object.get(), GivesWay(subject.get(), object.get()) ? 3 : 1);
}

double TQTKEarthVolumeDeduct::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                        const TableSourceRef&)
{
    if (!subject || !object || !SubjectEarth(subject.get()))
        return 0.0;
    // With bottoms at -3000 (subject, cut depth 1000) and -2500 (object, cut depth 0), mode 0
    // deducts, but mode 1 compares -2000 with -2500 and returns 0.
    if (LayerMode() >= 0 && !IsEarthBottomNotLower(subject.get(), object.get(), LayerMode()))
        return 0.0;
    return Deduct()(subject.get(), object.get());
}

double TQTKEarthLayerVolume::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                       const TableSourceRef&)
{
    const Ref<IQTKEarthworkCalcEDO> earth = SubjectEarth(subject.get());
    if (!earth)
        return 0.0;
    const std::shared_ptr<TVRMDividedSolidCalc3d> calc = ((*earth).*Calc())();
    const double volume = calc ? calc->GetVolume() : 0.0;
    // With AlwaysExpr the text is written even when there is no calculator, with volume 0.
    if (AlwaysExpr() || volume > CTol)
        Expr(subject.get())(subject.get(), volume);
    return volume;
}
