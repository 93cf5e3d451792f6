// The raft's underside (for the cushion and the waterproofing): its downward
// faces less what other elements cover, plus the faces of the elements that
// reach below it and so become its underside (a sump's pit, a trench under
// the raft), so that the net amount of such an element may be negative. The
// bottom shell, the union of the elements handled so far and the trenches
// handled are kept on the raft. Areas mm².
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalcStrategy.h"

class IQTKRaftFDCalcEDO;
class TStrategyRegistry;
class TVRMPolyhedron3d;

// The level of the raft's outer bottom: from its edges' information, kind 0
// the top less "Thickness", kind 3 that raised by the edge's first value (the
// greatest of those), kinds 1 and 2 the top less the edge's second value (the
// smallest of those); the greater of the two groups; without edge
// information the top of the raft's box.
double GetRaftOuterBottomElev(IRDXRecord* raft);

class TQTKRaftFDOriginalBottomArea : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What the object's solid covers of the underside (kind 3); it joins the union.
class TQTKRaftFDDeductBottomArea : public TQTKRaftFDOriginalBottomArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// ... of another raft, where it cuts this one's underside: the smaller record
// id on the same plane, any raft on another plane.
class TQTKRaftFDDeductRaftFDBottomArea final : public TQTKRaftFDDeductBottomArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What the object covers of the underside less its faces below the raft that
// become the raft's underside.
class TQTKRaftFDDeductBottomAreaAddArea : public TQTKRaftFDOriginalBottomArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Takes the solid off the bottom shell under the record; the area removed.
    virtual double DeductCoveredBottom(IQTKRaftFDCalcEDO& raft, const TVRMPolyhedron3d& solid,
                                       IRDXRecord* record) const;
    // The solid the object cuts into the raft's underside.
    virtual std::shared_ptr<const TVRMPolyhedron3d> GetCuttingSolid(IRDXRecord* object) const;
};

// ... a sump (its solid shown in the detail).
class TQTKRaftFDDeductSumpBottomAreaAddArea final : public TQTKRaftFDDeductBottomAreaAddArea {
protected:
    double DeductCoveredBottom(IQTKRaftFDCalcEDO& raft, const TVRMPolyhedron3d& solid,
                               IRDXRecord* record) const override;
};

// ... the box round the object's solid.
class TQTKRaftFDDeductBoxBottomAreaAddArea final : public TQTKRaftFDDeductBottomAreaAddArea {
protected:
    std::shared_ptr<const TVRMPolyhedron3d> GetCuttingSolid(IRDXRecord* object) const override;
};

// What the whole solid of the object trench unit's trench covers (kind 3),
// booked under the unit; the union is left as it is.
class TQTKRaftFDBottomAreaDeductByTrench final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The trench of the object trench unit, covered and added as above, once per
// trench and raft: the first unit of the trench that comes does the work for
// the whole trench, the others give 0.
class TQTKRaftFDBottomAreaDeductByTrenchAddBottomOutArea final : public TQTKRaftFDDeductBottomAreaAddArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

void RegisterRaftFDBottomAreaRules(TStrategyRegistry& registry);
