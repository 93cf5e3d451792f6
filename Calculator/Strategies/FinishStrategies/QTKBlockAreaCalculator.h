// The block (tiling) area of a wall-face finish (36) or dado (37). Areas mm².
#pragma once

#include "Calculator/Strategies/FinishStrategies/QTKWallAttachOriginalAreaRule.h"

class TStrategyRegistry;

// Original block area of a wall-face finish along its own line. Every block
// original rule marks on the element whether the block layer is measured by
// the host's axis line (kind 2), also when the area is already stored.
class TQTKWallFaceBlockAreaOriginalQty : public TQTKWallAttachOriginalAreaRule {
protected:
    bool IsBlockLayer() const override { return true; }
};

// Original block area of a dado along its own line.
class TQTKDadoBlockAreaOriginalQty : public TQTKWallAttachOriginalAreaRule {
protected:
    bool IsBlockLayer() const override { return true; }
    bool IsDadoRule() const override { return true; }
};

class TQTKWallFaceBlockAreaOriginalQtyByHostMiddleLine final : public TQTKWallFaceBlockAreaOriginalQty {
public:
    std::uint8_t GetOriginalLineKind() const override { return 1; }
};

class TQTKDadoBlockAreaOriginalQtyByHostMiddleLine final : public TQTKDadoBlockAreaOriginalQty {
public:
    std::uint8_t GetOriginalLineKind() const override { return 1; }
};

class TQTKWallFaceBlockAreaOriginalQtyByHostAxisLine final : public TQTKWallFaceBlockAreaOriginalQty {
public:
    std::uint8_t GetOriginalLineKind() const override { return 2; }
};

class TQTKDadoBlockAreaOriginalQtyByHostAxisLine final : public TQTKDadoBlockAreaOriginalQty {
public:
    std::uint8_t GetOriginalLineKind() const override { return 2; }
};

void RegisterBlockAreaRules(TStrategyRegistry& registry);
