// The concrete of a bedding (the cushion layer under foundations) less what
// other members take of it: their solids, their brick moulds, a trench's whole
// solid, and another bedding's solid where this bedding gives way to it.
// Volumes are mm³; the volume calculator is kept on the bedding's element
// object and shrinks with each deduction.
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalcStrategy.h"

class IQTKBeddingCalcEDO;
class TQTKSolidCalc3d;
class TStrategyRegistry;

// The subject bedding gives way to the object bedding (the object's solid is
// taken off it): two line beddings by their junction; else the greater
// material rank value, then for concrete the lower "ConcGradeID", then by kind
// (a point bedding keeps its volume against face and line beddings, a face
// bedding against line beddings; of one kind the greater record id gives way).
bool IsBeddingCutBy(IRDXRecord* subject, IRDXRecord* object);

// The bedding's volume calculator: over a copy of its solid, made when first
// asked for and kept on its element object.
std::shared_ptr<TQTKSolidCalc3d> BuildBeddingVolumeCalc(IQTKBeddingCalcEDO& bedding);

// The bedding's volume as the deductions left it.
class TQTKBeddingOriginalVol : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What the object's solid takes of the bedding.
class TQTKBeddingDeductVolByFact : public TQTKBeddingOriginalVol {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Whether the object takes anything of this bedding.
    virtual bool Deducts(IRDXRecord* /*subject*/, IRDXRecord* /*object*/) const { return true; }
    // Whether the object's brick mould is taken off too.
    virtual bool WithBrickMold() const { return false; }
};

// ... a sump.
class TQTKBeddingDeductSumpVolByFact final : public TQTKBeddingDeductVolByFact {};

// ... another bedding, where this one gives way to it.
class TQTKBeddingDeductBeddingVolByFact final : public TQTKBeddingDeductVolByFact {
protected:
    bool Deducts(IRDXRecord* subject, IRDXRecord* object) const override;
};

// ... a member with its brick mould.
class TQTKBeddingDeductBrickMoldVolByFact final : public TQTKBeddingDeductVolByFact {
protected:
    bool WithBrickMold() const override { return true; }
};

// What a trench takes of the bedding: the whole trench solid (walls and
// hollow) of the object trench unit's trench.
class TQTKBeddingVolDeductByTrench final : public TQTKBeddingOriginalVol {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

void RegisterBeddingVolRules(TStrategyRegistry& registry);
