// A coping, the capping course laid on a wall or parapet: its length
// (volume over section), section, volume and formwork, each less what the
// elements around it take, and its exposed ("out") area, all faces or only
// those on the inner side of the wall or parapet under it. Lengths mm, areas
// mm², volumes mm³.
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;
class TVRMPolyhedronShell3d;

// The coping's volume over its section area (0 for a section without area).
class TQTKCopingLength final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// Area of the coping's cross-section, with its formula.
class TQTKCopingSectiongArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// Any element as it stands; another coping only where this one gives way.
class TQTKCopingVolDeductByFact final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The formwork left: sides, bottom and end faces.
class TQTKCopingFormBoardOriginalArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// Any element, by formwork priority: the coping gives up the faces it shares
// with an element that comes first (a concrete wall by its own solid).
class TQTKCopingFormBoardDeductByFact final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The exposed faces less the walls and parapets it lies on; stored for the
// deductions of other copings.
class TQTKCopingOriginalOutArea : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // The faces that count as exposed (new shell): both sides, bottom and top.
    virtual std::unique_ptr<TVRMPolyhedronShell3d> BuildOutShell(IRDXRecord* coping) const;
};

// ... on the inner side only: where the wall under the coping has one
// external side, the faces on the other side and the top.
class TQTKCopingInnerSideOriginalOutArea final : public TQTKCopingOriginalOutArea {
protected:
    std::unique_ptr<TVRMPolyhedronShell3d> BuildOutShell(IRDXRecord* coping) const override;
};

// Another coping off the stored exposed area: the later coping (greater
// record id) gives up the faces the two share.
class TQTKCopingOutAreaDeductCoping final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

void RegisterCopingRules(TStrategyRegistry& registry);
