// An isolated foundation as a whole: its largest unit perimeter, its height
// and the part of it standing in a raft, and the scaffold a deep footing
// needs around it, less what other foundations' scaffolds cover. Lengths mm,
// areas mm².
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;

// The largest plan perimeter among the foundation's units; 0 without units.
class TQTKIsolatedFDMaxPerimeter final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The foundation's "Height".
class TQTKIsolatedFDHeight final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The part of the foundation's height inside the raft: measured on the
// vertical line through the foundation's plan centre, which keeps what each
// raft leaves for the next.
class TQTKIsolatedFDHeightDeductRaftFD final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The scaffold area around the foundation (0 when it is not deep enough).
class TQTKIsolatedFDScaffoldOriginalArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What another foundation's scaffold covers of this one's, where this one
// gives way (IsFDScaffoldCutBy).
class TQTKIsolatedFDScaffoldDeductIsolatedFD : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// ... a raft's scaffold.
class TQTKIsolatedFDScaffoldDeductRaftFD final : public TQTKIsolatedFDScaffoldDeductIsolatedFD {};

// Whether the subject's scaffold (an isolated foundation's or a raft's) gives
// way to the object's: the higher bottom gives way; at equal bottoms between
// two of a kind the greater record id, between kinds the isolated foundation.
bool IsFDScaffoldCutBy(IRDXRecord* subject, IRDXRecord* object);

void RegisterIsolatedFDScaffoldRules(TStrategyRegistry& registry);
