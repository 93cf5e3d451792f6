/*
 * Measures the volume of a column and the part of it that a beam takes off, both from the original
 * polyhedra of their calculation objects. The deduction passes two cheap gates, the rule table and
 * then the section limit, before it does any solid geometry. The limited variant runs the same
 * code and differs only in the limit it returns. The registration function makes all three rules
 * available by name.
 */
#include "tests/Calculator/Strategies/ExampleColumn/QTKExampleColumnVolume.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Common/QTKRuleOperator.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Support/RuleCases.h"

double TQTKExampleColumnVolume::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                          const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const Ref<IQTKCalculatorEDO> column = GetCalcEDO(subject, true);
    const TVRMPolyhedron3d& solid = *column->GetOriginalPolyhedron();
    const double volume = solid.GetVolume();
    if (IsExprMode(subject.get())) {
        // The formula of the solid's measures ("0.4<长度>*0.4<宽度>*3<高度>"), else the plain value.
        std::string text;
        // Only fills text; the number returned is the solid's volume in either mode.
        GVolumeExprParser(subject.get(), nullptr, solid, 1.0, true, volume, text);
        AddExprText(subject.get(), text);
    }
    return volume;
}

double TQTKExampleColumnVolumeDeductBeam::Calculate(const RecordRef& subject, const RecordRef& object,
                                                    const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // Only a beam that the project's rule table names for the column's volume deducts.
    if (!TQTKRuleQuery::FindVolumeRule(subject, object))
        return 0.0;
    const Ref<IQTKCalculatorEDO> beam = GetCalcEDO(object, true);
    const IPropValues* props = beam->GetElementDrawObj()->GetPropValues();
    const double section = EdoPropValueFloat(props, "SectionWidth") * EdoPropValueFloat(props, "SectionHeight");
    // The limit itself is excluded: with 100,000 mm2, a 250 x 400 beam deducts nothing, while a
    // 250 x 500 beam (125,000) goes on to the subtraction.
    if (const std::optional<double> limit = SectionLimit(); limit && section <= *limit)
        return 0.0;
    const Ref<IQTKCalculatorEDO> column = GetCalcEDO(subject, true);
    // Works on a clone, so that cutting the beam out leaves the column's original polyhedron whole
    // for other rules.
    TQTKSolidCalc3d volume(column->GetOriginalPolyhedron()->Clone(), subject);
    return volume.Subtract(*beam->GetOriginalPolyhedron(), object.get());
}

void RegisterExampleColumnVolumeRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKExampleColumnVolume);
    QTK_REGISTER(registry, TQTKExampleColumnVolumeDeductBeam);
    QTK_REGISTER(registry, TQTKExampleColumnVolumeDeductBeamDot1M2Limited);
}

// Test-only: known to the rule-case program, not to the library.
QTK_RULE_CASE_UNIT(RegisterExampleColumnVolumeRules);
