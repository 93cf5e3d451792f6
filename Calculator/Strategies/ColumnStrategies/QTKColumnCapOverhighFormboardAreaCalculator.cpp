/*
 * Reads and reduces the formwork of a column cap above the critical height. The original rule
 * builds the cap's over-height store if there is none yet and reads the total from it, while the
 * deduction works on formwork that is already there.
 */
#include "Calculator/Strategies/ColumnStrategies/QTKColumnCapOverhighFormboardAreaCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/ColumnStrategies/QTKColumnOverHighStores.h"
#include "Host/Runtime/Assert.h"

double TQTKColumnCapOverHeightOrginalFormBoardArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                              const TableSourceRef& business,
                                                              const TableSourceRef& ruleContext)
{
    // The rule context is asserted along with the subject because it is used twice, for building
    // the pieces and for reading their total.
    QTK_ASSERT(subject);
    QTK_ASSERT(ruleContext);
    return ReadOverhighOriginal(
        subject.get(), ruleContext,
        GetOrBuildOverhighFormboard<TQTKColumnCapOverHighStoreBuilder>(subject, business, ruleContext).get());
}

TQTKShellTarget TQTKColumnCapOverHeightFormBoardAreaDeductByFact::ShellOf(const RecordRef& subject,
                                                                          const TableSourceRef&,
                                                                          const TableSourceRef&) const
{
    // Passes no tables, which building would need, so this lookup does not start a build.
    return BuiltOverhighShellTarget(subject);
}

void RegisterColumnCapOverhighFormboardAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKColumnCapOverHeightOrginalFormBoardArea);
    QTK_REGISTER(registry, TQTKColumnCapOverHeightFormBoardAreaDeductByFact);
}
