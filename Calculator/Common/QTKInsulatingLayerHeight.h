// The bottom and top of an insulating layer at a plan point: its host's
// line-shape elevations there, the bottom lowered to the ground for a layer
// on the host's external side that reaches below it at the region's base,
// as "InsulatingLayerBottomElevCalcMethod" of "QTKInsulatingLayerCalcSettings"
// allows. Made for one use (a face, a polygon, a plane) and dropped after.
#pragma once

#include "Calculator/Common/QTKInsulatingLayerCalcEDOIntf.h"

class IQTKLineShape;

class TInsulatingLayerHeight {
public:
    // Context: where the settings table is read. The layer's element object is
    // looked up from Record, or the one given.
    TInsulatingLayerHeight(IRDXRecord* record, TableSourceRef context);
    TInsulatingLayerHeight(IRDXRecord* record, IQTKInsulatingLayerCalcEDO* edo, TableSourceRef context);

    double GetTopElevAt(const TVRMPoint2d& point) const;
    double GetBottomElevAt(const TVRMPoint2d& point) const;

private:
    RecordRef record_;
    Ref<IQTKInsulatingLayerCalcEDO> edo_;
    TableSourceRef context_;
    // The host's line shape; the layer's own when the host has none (a column).
    const IQTKLineShape* shape_ = nullptr;
};
