// Room backfill (type 46), the earth filled under a room's floor: its plan
// area, its thickness and what other elements take of its volume (in general,
// or only on a basement storey). The volume calculator lives on the room
// backfill's element object. Areas mm², lengths mm, volumes mm³.
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;

// The area of its outline, with its text.
class TQTKRoomBackfillArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// "Thickness".
class TQTKRoomBackfillThickness final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What the object's solid (with its sub-solids) takes of the volume.
class TQTKRoomBackfillVolumeDeduct : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The same for a room backfill on a basement storey ("StartFloorNo" below 0), else 0.
class TQTKRoomBackfillVolumeDeductBasement final : public TQTKRoomBackfillVolumeDeduct {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

void RegisterRoomBackfillRules(TStrategyRegistry& registry);
