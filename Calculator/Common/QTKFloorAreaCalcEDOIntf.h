// Element-object interface of floor areas.
#pragma once

#include <memory>
#include <string>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Host/VRM/Geometry2d/VRMPoint2d.h"

// What an addition rule finds an element adds to a floor area before the
// polygons added so far are taken off.
struct TQTKFloorAreaElementPlan {
    bool owned = false;                                        // the floor area takes the element
    std::shared_ptr<const TVRMMultiPolygon2d> plan;            // nil: nothing to add
    std::shared_ptr<const TVRMMultiPolygon2d> courtyardPart;   // of the plan; nil: no courtyard
    std::shared_ptr<const TVRMMultiPolygon2d> outsideOutline;  // the plan less the floor area's outline
    // outsideOutline's Box, found once: every addition rule asks about the plan again (a round
    // column's plan finds the box of each arc edge).
    TVRMBox2d outsideBox;
};

// Floor area (type 58): floor area and scaffold rules. The area rules store
// the polygons they add, the running area and their method; ClearQtyItems
// resets all three.
class IQTKFloorAreaCalcEDO : public virtual IQTKCalculatorEDO {
public:
    virtual int GetAreaCalcMethod() = 0;
    virtual void SetAreaCalcMethod(int method) = 0;
    // The object takes the polygon.
    virtual void AddAreaPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon) = 0;
    // A new polygon set: Polygon less the floor area's outline and less each added polygon.
    virtual std::unique_ptr<TVRMMultiPolygon2d> GetUncoveredPolygon(const TVRMMultiPolygon2d& polygon) = 0;
    // A new polygon set: Polygon less each added polygon (the outline kept).
    virtual std::unique_ptr<TVRMMultiPolygon2d> GetUnaddedPolygon(const TVRMMultiPolygon2d& polygon) = 0;
    // The same, the polygon's Box at hand.
    virtual std::unique_ptr<TVRMMultiPolygon2d> GetUnaddedPolygon(const TVRMMultiPolygon2d& polygon,
                                                                  const TVRMBox2d& box) = 0;
    virtual void SetArea(double area) = 0;
    // The area the building-area item measured; when that item failed, reading it fails with
    // what failed it (SetAreaFault), so that what measures by it does not take 0 for it.
    virtual double GetArea() = 0;
    // Whether a rule has set the area since the element's quantities were cleared: a rule that
    // measures by the building area does not take a running area of 0 for it.
    virtual bool IsAreaMeasured() = 0;
    virtual void SetAreaFault(std::string fault) = 0;
    // The clear height above the floor area (mm), computed once.
    virtual double GetSpaceHeight() = 0;
    // The property "TopElev" less 2.
    virtual double GetTopElevMinusTwo() = 0;
    // An element's plan as a rule found it for the quantity in progress (nil:
    // not yet), by the element's record id; ClearQtyItems and FreeCalcCache
    // forget them.
    virtual std::shared_ptr<const TQTKFloorAreaElementPlan> FindElementPlan(int elementId) = 0;
    virtual void KeepElementPlan(int elementId, std::shared_ptr<const TQTKFloorAreaElementPlan> plan) = 0;
};
