// Element-object interfaces of ribbon windows and openings, and the width and
// height calculators of a ribbon (implemented with the ribbon window routines).
#pragma once

#include <memory>
#include <vector>

#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"

class IQTKLineEdoInfo;
class IQTKRibbonOpeningCalcEDO;

// One segment of a ribbon in its width calculator: the segment's element
// object, the calculator of its middle line (length factor Rate), whether
// no other segment meets it at its start (end), and its bottom (or top)
// faces, which a deducting solid must meet.
struct TQTKRibbonWidthInfo {
    Ref<IQTKRibbonOpeningCalcEDO> EDO;
    std::shared_ptr<TQTKLinearCalc2d> Calc;
    double Rate = 1.0;
    bool StartFree = false;
    bool EndFree = false;
    std::shared_ptr<TVRMPolyhedronShell3d> Shell;
};
using TQTKRibbonWidthInfoDynArray = std::vector<TQTKRibbonWidthInfo>;

// Width left over along a ribbon window or opening segment: the ribbon window rules.
class IQTKRibbonWidthCalculator : public virtual IInterface {
public:
    // The segments, root first (empty for a calculator of a segment that is
    // not the root); the array stays the calculator's.
    virtual const TQTKRibbonWidthInfoDynArray& GetWidthInfos() = 0;
    // Marks what Polygon covers of the segments' middle lines; returns the
    // decrease of the total null length.
    virtual double DeductPolygon(const TVRMMultiPolygon2d* polygon, const TVRMPolyhedron3d* solid,
                                 IRDXRecord* record) = 0;
    // The same for a deducting line element (Info its line information):
    // across a segment, joined at a free end, or parallel and joined there.
    virtual double DeductElement(IQTKLineEdoInfo* info, const TVRMMultiPolygon2d* polygon, IRDXRecord* record,
                                 const TVRMPolyhedron3d* solid) = 0;
    // The total length not covered yet.
    virtual double GetNullLength() = 0;
    virtual RecordRef GetRecord() = 0;
};

// Height left over at a ribbon segment's ends: the ribbon window rules.
class IQTKRibbonHeightCalculator : public virtual IInterface {
public:
    virtual double GetSecondEndNullLength() = 0;
    virtual double GetFirstEndNullLength() = 0;
    virtual void DeductSolid(const TVRMPolyhedron3d* solid, IRDXRecord* record) = 0;
};

// Ribbon opening (type 9) and the base of the ribbon window: ribbon rules.
class IQTKRibbonOpeningCalcEDO : public virtual IQTKLineEntBaseCalcEDO {
public:
    // The segment's middle, left and right lines of its drawn width (the
    // lines of GetMidLine follow the calculation band); owned by the object.
    virtual const TVRMCustomLine2d* GetCalcMidLine() = 0;
    virtual const TVRMCustomLine2d* GetCalcLeftLine() = 0;
    virtual const TVRMCustomLine2d* GetCalcRightLine() = 0;
    // Cuts the middle, left and right lines at their closest point to Point; dependent geometry is rebuilt.
    virtual void TrimLinesAtPoint(bool atStart, const TVRMPoint2d& point) = 0;
    // The line element of Record is joined at the segment's start (end).
    virtual bool IsConnectedAtStart(IRDXRecord* record) = 0;
    virtual bool IsConnectedAtEnd(IRDXRecord* record) = 0;
    virtual Ref<IQTKRibbonWidthCalculator> GetWidthCalculator() = 0;
    virtual Ref<IQTKRibbonWidthCalculator> GetBottomWidthCalculator() = 0;
    virtual Ref<IQTKRibbonWidthCalculator> GetTopWidthCalculator() = 0;
    virtual Ref<IQTKRibbonHeightCalculator> GetHeightCalculator() = 0;
    // The segment is the one being laid out again (it takes precedence over its neighbours meanwhile).
    virtual bool IsRecalculating() = 0;
    // The segment's outline in a wall's elevation plane (x along the wall line, y elevation); wall may be nil.
    virtual Ref<IQTKSectionPoly> GetSectionPolyOnWall(IRDXRecord* wall) = 0;
};

// Ribbon window (type 8): ribbon window rules.
class IQTKRibbonWinCalcEDO : public virtual IQTKRibbonOpeningCalcEDO {};
