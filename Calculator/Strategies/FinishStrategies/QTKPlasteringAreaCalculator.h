// The plastering area of a wall-face finish (36) or dado (37). Areas mm².
#pragma once

#include "Calculator/Strategies/FinishStrategies/QTKWallAttachOriginalAreaRule.h"

class TStrategyRegistry;

// Original plastering area of a wall-face finish along its own line.
class TQTKWallFacePlasteringAreaOriginalQty : public TQTKWallAttachOriginalAreaRule {};

// Original plastering area of a dado along its own line.
class TQTKDadoPlasteringAreaOriginalQty : public TQTKWallAttachOriginalAreaRule {
protected:
    bool IsDadoRule() const override { return true; }
};

class TQTKWallFacePlasteringAreaOriginalQtyByHostMiddleline final : public TQTKWallFacePlasteringAreaOriginalQty {
public:
    std::uint8_t GetOriginalLineKind() const override { return 1; }
};

class TQTKDadoPlasteringAreaOriginalQtyByHostMiddleLine final : public TQTKDadoPlasteringAreaOriginalQty {
public:
    std::uint8_t GetOriginalLineKind() const override { return 1; }
};

class TQTKDadoPlasteringAreaOriginalQtyByAxisLine final : public TQTKDadoPlasteringAreaOriginalQty {
public:
    std::uint8_t GetOriginalLineKind() const override { return 2; }
};

class TQTKWallFacePlasteringAreaOriginalQtyByAxisline final : public TQTKWallFacePlasteringAreaOriginalQty {
public:
    std::uint8_t GetOriginalLineKind() const override { return 2; }
};

void RegisterPlasteringAreaRules(TStrategyRegistry& registry);
