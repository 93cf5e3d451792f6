// Steel-wire mesh on masonry walls: the strips fixed over the joints where a
// brick wall meets concrete (a beam above or below it, a column or a concrete
// wall beside it, a coping on it), counted by length on each side of the
// wall, and what openings and other elements take off them.
//
// The length rules build the runs of one member on the wall's inner sides
// (not external) or its outer sides (external) and keep them in the wall's
// steel-mesh container; the opening rules of the same bill item take the
// openings off the runs kept there, so a rule row lists the lengths before
// the openings. The external steel-mesh area rules deduct from the wall's
// external side shell. Lengths are mm, areas mm².
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;

// The members a steel-mesh rule is about.
enum class TQTKSteelMeshMember { None, Beam, Coping, Column, Wall };

// The root of the steel-mesh rules; as a rule it measures nothing (0).
class TQTKWallSteelMeshCalcStrategy : public TQTKCalcStrategy {
protected:
    // Inner rules work on the sides that are not external, outer rules on the external ones.
    virtual bool IsInner() const { return false; }
    // The member whose runs the rule measures or deducts from; None measures 0.
    virtual TQTKSteelMeshMember Member() const { return TQTKSteelMeshMember::None; }
};

// The mesh a concrete member adds along (or up) the sides of the rule's kind.
// Beams and copings must run parallel to the wall, a beam must meet its top
// or bottom within the wall's height; copings give bottom runs only; a
// concrete wall the subject is laid in gives vertical runs at its ends and
// horizontal runs where its top or bottom lies within the subject's height.
class TQTKWallSteelMeshLengthRule : public TQTKWallSteelMeshCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

class TQTKWallInnerBeamOriginalSteelMesh final : public TQTKWallSteelMeshLengthRule {
protected:
    bool IsInner() const override { return true; }
    TQTKSteelMeshMember Member() const override { return TQTKSteelMeshMember::Beam; }
};
class TQTKWallOuterBeamOriginalSteelMesh final : public TQTKWallSteelMeshLengthRule {
protected:
    TQTKSteelMeshMember Member() const override { return TQTKSteelMeshMember::Beam; }
};

// What an opening takes off the runs of one member kind. Beam and coping
// runs (horizontal) lose the stretch where the opening's outline on the wall
// crosses them, for a ribbon or an opening standing on the wall's plan;
// column runs (vertical) lose the height of any opening whose plan holds the
// run; wall runs either way by their kind. Each opening comes off a run once.
class TQTKWallSteelMeshDeductHollowRule : public TQTKWallSteelMeshCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Ribbon rules deduct only a ribbon parallel to the wall.
    virtual bool IsRibbonRule() const { return false; }
};

class TQTKWallInnerBeamSteelMeshDedcuctHollow : public TQTKWallSteelMeshDeductHollowRule {
protected:
    bool IsInner() const override { return true; }
    TQTKSteelMeshMember Member() const override { return TQTKSteelMeshMember::Beam; }
};
class TQTKWallInnerBeamSteelMeshDedcuctRibbon final : public TQTKWallInnerBeamSteelMeshDedcuctHollow {
protected:
    bool IsRibbonRule() const override { return true; }
};
class TQTKWallOuterBeamSteelMeshDedcuctHollow : public TQTKWallSteelMeshDeductHollowRule {
protected:
    TQTKSteelMeshMember Member() const override { return TQTKSteelMeshMember::Beam; }
};
class TQTKWallOuterBeamSteelMeshDedcuctRibbon final : public TQTKWallOuterBeamSteelMeshDedcuctHollow {
protected:
    bool IsRibbonRule() const override { return true; }
};

class TQTKWallInnerCopingOriginalSteelMesh final : public TQTKWallSteelMeshLengthRule {
protected:
    bool IsInner() const override { return true; }
    TQTKSteelMeshMember Member() const override { return TQTKSteelMeshMember::Coping; }
};
class TQTKWallOuterCopingOriginalSteelMesh final : public TQTKWallSteelMeshLengthRule {
protected:
    TQTKSteelMeshMember Member() const override { return TQTKSteelMeshMember::Coping; }
};
class TQTKWallInnerCopingSteelMeshDedcuctHollow final : public TQTKWallSteelMeshDeductHollowRule {
protected:
    bool IsInner() const override { return true; }
    TQTKSteelMeshMember Member() const override { return TQTKSteelMeshMember::Coping; }
};
class TQTKWallOuterCopingSteelMeshDedcuctHollow final : public TQTKWallSteelMeshDeductHollowRule {
protected:
    TQTKSteelMeshMember Member() const override { return TQTKSteelMeshMember::Coping; }
};

class TQTKWallInnerColumnOriginalSteelMesh final : public TQTKWallSteelMeshLengthRule {
protected:
    bool IsInner() const override { return true; }
    TQTKSteelMeshMember Member() const override { return TQTKSteelMeshMember::Column; }
};
class TQTKWallOuterColumnOriginalSteelMesh final : public TQTKWallSteelMeshLengthRule {
protected:
    TQTKSteelMeshMember Member() const override { return TQTKSteelMeshMember::Column; }
};
class TQTKWallInnerColumnSteelMeshDedcuctHollow : public TQTKWallSteelMeshDeductHollowRule {
protected:
    bool IsInner() const override { return true; }
    TQTKSteelMeshMember Member() const override { return TQTKSteelMeshMember::Column; }
};
class TQTKWallInnerColumnSteelMeshDedcuctRibbon final : public TQTKWallInnerColumnSteelMeshDedcuctHollow {
protected:
    bool IsRibbonRule() const override { return true; }
};
class TQTKWallOuterColumnSteelMeshDedcuctHollow : public TQTKWallSteelMeshDeductHollowRule {
protected:
    TQTKSteelMeshMember Member() const override { return TQTKSteelMeshMember::Column; }
};
class TQTKWallOuterColumnSteelMeshDedcuctRibbon final : public TQTKWallOuterColumnSteelMeshDedcuctHollow {
protected:
    bool IsRibbonRule() const override { return true; }
};

class TQTKWallInnerWallOriginalSteelMesh final : public TQTKWallSteelMeshLengthRule {
protected:
    bool IsInner() const override { return true; }
    TQTKSteelMeshMember Member() const override { return TQTKSteelMeshMember::Wall; }
};
class TQTKWallOuterWallOriginalSteelMesh final : public TQTKWallSteelMeshLengthRule {
protected:
    TQTKSteelMeshMember Member() const override { return TQTKSteelMeshMember::Wall; }
};
class TQTKWallInnerWallSteelMeshDedcuctHollow : public TQTKWallSteelMeshDeductHollowRule {
protected:
    bool IsInner() const override { return true; }
    TQTKSteelMeshMember Member() const override { return TQTKSteelMeshMember::Wall; }
};
class TQTKWallInnerWallSteelMeshDedcuctRibbon final : public TQTKWallInnerWallSteelMeshDedcuctHollow {
protected:
    bool IsRibbonRule() const override { return true; }
};
class TQTKWallOuterWallSteelMeshDedcuctHollow : public TQTKWallSteelMeshDeductHollowRule {
protected:
    TQTKSteelMeshMember Member() const override { return TQTKSteelMeshMember::Wall; }
};
class TQTKWallOuterWallSteelMeshDedcuctRibbon final : public TQTKWallOuterWallSteelMeshDedcuctHollow {
protected:
    bool IsRibbonRule() const override { return true; }
};

// What any element takes off the wall's external faces (the mesh area over
// them): its own solid, touching and flush faces included. A concrete wall
// the subject is laid in takes nothing, the mesh going over the joint.
class TQTKWallExternalSteelMeshAreaDeductByFact : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual bool IsRibbonRule() const { return false; }
};
class TQTKWallExternalSteelMeshAreaDeductRibbon final : public TQTKWallExternalSteelMeshAreaDeductByFact {
protected:
    bool IsRibbonRule() const override { return true; }
};

void RegisterWallSteelMeshRules(TStrategyRegistry& registry);
