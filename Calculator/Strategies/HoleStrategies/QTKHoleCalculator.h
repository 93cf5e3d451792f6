// Openings measured by their own sizes: doors (4), windows (5), doors with a
// window (6), wall openings (7) and their kin, and slab holes (14, 24). The
// width, height and area of the opening, the box around its outline, its
// perimeter with and without the bottom edge, its depth, and the area of the
// filling (door leaf, window frame) inside it less the frame allowances. A
// door with a window is measured in its door part and its window part.
//
// Every rule reads only the subject. Sizes are mm, areas mm². A size a rule
// needs and the properties lack is taken from the opening's outline in its
// wall where that gives it (width and height), else the item fails naming the
// element and the property.
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;
class TVRMMultiPolygon2d;

// What a hole rule reads of its subject.
struct TQTKHoleInfo;

// The root of the hole rules: the subject's sizes handed to Measure.
class TQTKHoleSizeRule : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // The quantity of the opening; writes its expression where it has one.
    virtual double Measure(const TQTKHoleInfo& /*hole*/) const { return 0.0; }
};

// "OpeningWidth" (doubled for a round section, "SectionTypeID" 1).
class TQTKHoleOpeningWidth final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
// "OpeningHeight" ("OpeningWidth" doubled for a round section).
class TQTKHoleOpeningHeight final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
// "OpeningArea" for the section kinds 0 to 3, else the outline's area.
class TQTKHoleOpeningArea : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
// The area of the outline in the opening's plane.
class TQTKHoleArea final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
// The box around the outline: its width, height and area.
class TQTKHoleBoxWidth final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
class TQTKHoleBoxHeight final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
class TQTKHoleBoxArea final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
// The outline's perimeter, and the same less its bottom edges.
class TQTKHolePerimeter final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
class TQTKHolePerimeterWithoutBottom final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
// "Depth".
class TQTKHoleDepth final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
// The filling inside the frame: width and height less "FillingWidth" and
// "FillingHeight" (the opening's area for a section that is not a rectangle).
class TQTKHoleFillingArea final : public TQTKHoleOpeningArea {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
// A rooflight's filling: "Len" and "Width" less the allowances.
class TQTKRooflightFillingArea final : public TQTKHoleOpeningArea {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
// A slab hole's plan: its area and perimeter.
class TQTKSlabHoleArea final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
class TQTKSlabHolePerimeter final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
// A door with a window by its sizes: the perimeter with and without the bottom.
class TQTKDoorWinHolePerimeter final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
class TQTKDoorWinHolePerimeterWithoutBottom final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
// The door part: "OpeningWidth" less "WinWidth" by "OpeningHeight".
class TQTKDoorWinDoorWidth final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
class TQTKDoorWinDoorHeight final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
class TQTKDoorWinDoorArea final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
// The window part: "WinWidth" by "OpeningHeight" less "WinAboveFloorHeight".
class TQTKDoorWinWinWidth final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
class TQTKDoorWinWinHeight final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
class TQTKDoorWinWinArea final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
// The fillings of the two parts less their allowances, and their sum.
class TQTKDoorWinDoorFillingArea final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
class TQTKDoorWinWinFillingArea final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};
class TQTKDoorWinFillingArea final : public TQTKHoleSizeRule {
protected:
    double Measure(const TQTKHoleInfo& hole) const override;
};

// The perimeter of an outline less its bottom edges: the straight level
// edges with the inside above them, a rectangle item's bottom side by its
// angle (the sides along its own x axis at 0 or π, the others at π/2);
// arcs always count.
double GetPerimeterWithoutBottom(const TVRMMultiPolygon2d& outline);

void RegisterHoleRules(TStrategyRegistry& registry);
