// The rules of an isolated column finish (39, its parent the column): the
// section perimeters of its plastering and block layers, their heights, the
// block length and the deductions by fact from both layers' areas. Lengths mm,
// areas mm².
//
// The plastering layer lies on the column outline P; the block layer on Q, P
// offset outward by half the finish's "Thickness" (corners mitred; P itself
// when the outline cannot be offset). Each layer's face polygon is kept on the
// element object: the perimeter rules store it, and a height rule that finds
// none stores it first, so a height billed on its own is measured too. The
// heights build and keep the layers' finish calcs; the deductions subtract
// from them (run a layer's height first).
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalcStrategy.h"

class IQTKIsolateColumnFinishCalcEDO;
class TStrategyRegistry;
class TVRMMultiPolygon2d;

class TQTKIsolateColumnFinishRule : public TQTKCalcStrategy {
protected:
    // The block (tiling) layer; else the plastering layer.
    virtual bool IsBlockLayer() const { return false; }

    // The subject's element object; another kind raises naming it.
    static Ref<IQTKIsolateColumnFinishCalcEDO> FinishEdo(IRDXRecord* subject);
    // The layer's outline (new): P, or for the block layer Q.
    std::unique_ptr<TVRMMultiPolygon2d> BuildLayerOutline(IRDXRecord* subject) const;
    // Keeps Polygon as the layer's face polygon on the element object.
    void StoreFacePolygon(IQTKIsolateColumnFinishCalcEDO& edo, std::unique_ptr<TVRMMultiPolygon2d> polygon) const;
};

// The layer's outline, kept as its face polygon; its perimeter.
class TQTKIsolateColumnSectionPerimeterRule : public TQTKIsolateColumnFinishRule {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The layer's finish calc area over its face polygon's perimeter.
class TQTKIsolateColumnHeightRule : public TQTKIsolateColumnFinishRule {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What the object's original solid takes of the layer's finish calc; 0 for a
// slab meeting an inner finish (its ceiling cut the finish already) and
// before the layer's height has built the calc.
class TQTKIsolateColumnAreaDeductByFactRule : public TQTKIsolateColumnFinishRule {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

class TQTKIsolateColumnPlasteringSectionPerimeter final : public TQTKIsolateColumnSectionPerimeterRule {};

class TQTKIsolateColumnPlasteringHeight final : public TQTKIsolateColumnHeightRule {};

class TQTKIsolateColumnFinishBlockHeight final : public TQTKIsolateColumnHeightRule {
protected:
    bool IsBlockLayer() const override { return true; }
};

class TQTKIsolateColumnFinishBlockSectionPerimeter : public TQTKIsolateColumnSectionPerimeterRule {
protected:
    bool IsBlockLayer() const override { return true; }
};

// The block layer's length round the column: its section perimeter.
class TQTKIsolateColumnFinishBlockLength final : public TQTKIsolateColumnFinishBlockSectionPerimeter {};

class TQTKIsolateColumnFinishPlasteringAreaDeductByFact final : public TQTKIsolateColumnAreaDeductByFactRule {};

class TQTKIsolateColumnFinishBlockAreaDeductByFact final : public TQTKIsolateColumnAreaDeductByFactRule {
protected:
    bool IsBlockLayer() const override { return true; }
};

void RegisterIsolateColumnFinishRules(TStrategyRegistry& registry);
