// The floor area (element type 58): the building-area outline of one storey.
// Its solid is the outline over the storey height. The area rules add
// polygons, a running area and their method to it; scaffold rules ask for
// the clear space height above it, found among all floor areas of the
// project sorted by top elevation (one list per calculation session, shared
// by every floor area object under one lock) and, for the top floor areas,
// among the slabs above.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDO.h"
#include "Calculator/Common/QTKFloorAreaCalcEDOIntf.h"
#include "Host/VRM/Geometry2d/VRMBoxGrid2d.h"
#include "Host/VRM/Geometry2d/VRMPoint2d.h"

class TQTKFloorAreaCalcEDO final : public TQTKCalculatorEDO, public IQTKFloorAreaCalcEDO {
public:
    // A floor area spans its storey: one without a storey cannot be made
    // (EQTKShapeLacking naming it), so it fails its own items and is nobody's
    // neighbour.
    TQTKFloorAreaCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj);

    int GetAreaCalcMethod() override;
    void SetAreaCalcMethod(int method) override;
    void AddAreaPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) override;
    std::unique_ptr<TVRMMultiPolygon2d> GetUncoveredPolygon(const TVRMMultiPolygon2d& polygon) override;
    std::unique_ptr<TVRMMultiPolygon2d> GetUnaddedPolygon(const TVRMMultiPolygon2d& polygon) override;
    std::unique_ptr<TVRMMultiPolygon2d> GetUnaddedPolygon(const TVRMMultiPolygon2d& polygon,
                                                          const TVRMBox2d& box) override;
    void SetArea(double area) override;
    double GetArea() override;
    bool IsAreaMeasured() override;
    void SetAreaFault(std::string fault) override;
    void ResetForQty(IRDXRecord* qtyRecord) override;
    // An item of the floor area failed: when it had set the area, what reads the area from then on
    // fails as the item did (the area holds only what the item had added up when it failed).
    void ItemFailed(const std::string& failure);
    double GetSpaceHeight() override;
    double GetTopElevMinusTwo() override;
    std::shared_ptr<const TQTKFloorAreaElementPlan> FindElementPlan(int elementId) override;
    void KeepElementPlan(int elementId, std::shared_ptr<const TQTKFloorAreaElementPlan> plan) override;

    // A swing window on the same floor that the floor area's outline meets,
    // an insulating layer overlapping it by more than 100 mm in height, or
    // any element whose solid meets the floor area's.
    bool IsIntersectWith(IRDXRecord* record) override;
    TQTKSettledFirst KindSettledFirst(int typeId) const override;
    void ClearQtyItems() override;
    void FreeCalcCache() override;

protected:
    // The outline from the floor's structural elevation over its height; a
    // floor area without a floor is an assertion failure.
    std::unique_ptr<TVRMPolyhedron3d> BuildOriginalPolyhedron() override;

private:
    ~TQTKFloorAreaCalcEDO() override;
    double CalcSpaceHeight();

    // A polygon added to the area, with its box.
    struct TAddedPolygon {
        std::unique_ptr<TVRMMultiPolygon2d> polygon;
        TVRMBox2d box;
    };

    int areaCalcMethod_ = 0;
    std::vector<TAddedPolygon> addedPolygons_;
    // Their boxes, numbered as they are, in cells of 2 m (a column's plan lies over one to four).
    TVRMBoxFile2d addedBoxes_{2000.0};
    // The host asks the column addition once per related column, and each call
    // runs over every column of the floor area: each column's plan (its
    // outline less the other floor areas and less this outline) is cut once.
    std::unordered_map<int, std::shared_ptr<const TQTKFloorAreaElementPlan>> elementPlans_;
    double area_ = 0.0;
    std::string areaFault_;       // why the area could not be measured; "" when it was
    bool areaSetInItem_ = false;  // by the item under way
    bool areaMeasured_ = false;   // by any item of the element so far
    double spaceHeight_ = -1.0;
};
