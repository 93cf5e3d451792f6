// Bay windows (types 10 and 66 drawn from a parametric drawing):
// quantities summed over the drawing's slabs, base parapet, window, wall
// opening and finish faces, and five areas from a formula over the drawing's
// parameters chosen by its type (179, 183 to 189; a type without a formula
// measures 0). An element not drawn from a parametric drawing measures 0.
// Volumes mm³, areas mm².
#pragma once

#include <span>
#include <string_view>

#include "Calculator/Common/QTKCalcStrategy.h"

class IRDXRecord;
class TStrategyRegistry;

// Measures nothing.
class TQTKSwingWinStrategy : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    static bool IsSwingWinParametric(IRDXRecord* record);
};

// The sum of one quantity item over sub-elements, times a factor (m to mm).
// The base sums the empty code of sub-element -1, which no drawing has: 0.
class TQTKSwingWinGetChildValueStrategy : public TQTKSwingWinStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual std::string_view GetChildQtyCode() const { return {}; }
    virtual std::span<const int> GetChildIds() const;
    virtual double GetChildQtyFactor() const { return 1'000'000.0; }
};

#define QTK_SWING_WIN_SUM(Class, Code, Factor, ...)                        \
    class Class final : public TQTKSwingWinGetChildValueStrategy {         \
    protected:                                                             \
        std::string_view GetChildQtyCode() const override { return Code; } \
        std::span<const int> GetChildIds() const override                  \
        {                                                                  \
            static constexpr int ids[] = {__VA_ARGS__};                    \
            return ids;                                                    \
        }                                                                  \
        double GetChildQtyFactor() const override { return Factor; }       \
    }

QTK_SWING_WIN_SUM(TQTKSwingWinTopSlabVol, "TJ", 1'000'000'000.0, 0);
QTK_SWING_WIN_SUM(TQTKSwingWinBottomSlabVol, "TJ", 1'000'000'000.0, 1);
QTK_SWING_WIN_SUM(TQTKSwingWinBaseParapetVol, "TJ", 1'000'000'000.0, 4);
QTK_SWING_WIN_SUM(TQTKSwingWinSideSlabVol, "TJ", 1'000'000'000.0, 9, 10, 11);
QTK_SWING_WIN_SUM(TQTKSwingWinTopSlabFormBoard, "MBMJ", 1'000'000.0, 0);
QTK_SWING_WIN_SUM(TQTKSwingWinBottomSlabFormBoard, "MBMJ", 1'000'000.0, 1);
QTK_SWING_WIN_SUM(TQTKSwingWinBaseParapetFormBoard, "MBMJ", 1'000'000.0, 4);
QTK_SWING_WIN_SUM(TQTKSwingWinSideSlabFormBoard, "MBMJ", 1'000'000.0, 9, 10, 11);
QTK_SWING_WIN_SUM(TQTKSwingWinTopSlabSideFormBoard, "CMBMJ", 1'000'000.0, 0);
QTK_SWING_WIN_SUM(TQTKSwingWinBottomSlabSideFormBoard, "CMBMJ", 1'000'000.0, 1);
QTK_SWING_WIN_SUM(TQTKSwingWinTopSlabInnerSideTopFinishArea, "TPMHMJ", 1'000'000.0, 5);
QTK_SWING_WIN_SUM(TQTKSwingWinTopSlabOutSideTopFinishArea, "TPMHMJ", 1'000'000.0, 6);
QTK_SWING_WIN_SUM(TQTKSwingWinBottomSlabInnerSideTopFinishArea, "DMJ", 1'000'000.0, 7);
QTK_SWING_WIN_SUM(TQTKSwingWinBottomSlabOutSideTopFinishArea, "DMJ", 1'000'000.0, 8);
QTK_SWING_WIN_SUM(TQTKSwingWinWindowArea, "DKMJ", 1'000'000.0, 2);
QTK_SWING_WIN_SUM(TQTKSwingWinHoleArea, "DKMJ", 1'000'000.0, 3);
QTK_SWING_WIN_SUM(TQTKSwingWinTopSlabArea, "MJ", 1'000'000.0, 0);
QTK_SWING_WIN_SUM(TQTKSwingWinBottomSlabArea, "MJ", 1'000'000.0, 1);
QTK_SWING_WIN_SUM(TQTKSwingWinSideSlabArea, "MJ", 1'000'000.0, 9, 10, 11);
QTK_SWING_WIN_SUM(TQTKSwingWinSideSlabInnerFinishArea, "QMMHMJ", 1'000'000.0, 12, 15, 18);
QTK_SWING_WIN_SUM(TQTKSwingWinSideSlabOutFinishArea, "QMMHMJ", 1'000'000.0, 13, 14, 16, 17, 19, 20);

#undef QTK_SWING_WIN_SUM

// The rule's formula for the drawing's type, evaluated with its expression.
class TQTKSwingWinFormulaStrategy : public TQTKSwingWinStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual std::string_view GetFormulaKey() const = 0;
};

#define QTK_SWING_WIN_FORMULA(Class)                                       \
    class Class final : public TQTKSwingWinFormulaStrategy {               \
    protected:                                                             \
        std::string_view GetFormulaKey() const override { return #Class; } \
    }

QTK_SWING_WIN_FORMULA(TQTKSwingWinAttachWallArea);
QTK_SWING_WIN_FORMULA(TQTKSwingWinTopSlabTopArea);
QTK_SWING_WIN_FORMULA(TQTKSwingWinBottomSlabBottomArea);
QTK_SWING_WIN_FORMULA(TQTKSwingWinBottomSlabSideArea);
QTK_SWING_WIN_FORMULA(TQTKSwingWinTopSlabSideArea);

#undef QTK_SWING_WIN_FORMULA

void RegisterSwingWinRules(TStrategyRegistry& registry);
