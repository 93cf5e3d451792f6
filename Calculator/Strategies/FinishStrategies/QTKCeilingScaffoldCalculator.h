// Whether a room's ceiling (34) needs a scaffold and how many over-height
// steps it has, from the ceiling finish settings ("QTKCeilingFinishCalcSettings",
// heights in metres): the scaffold reaches from a bottom elevation found under
// the ceiling to a top elevation chosen by a method (0 the ceiling's parent,
// 1 the ceiling itself, 2 the lowest underside of the hung ceilings over it).
// A calculator serves one rule call and keeps nothing beyond it. Elevations
// and heights mm, areas mm².
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Host/RDX/RDXIntf.h"

class TVRMMultiPolygon2d;
class TVRMPolyhedronShell3d;

class TQTKCeilingScaffoldCalcBase {
public:
    // Reads the settings row once.
    TQTKCeilingScaffoldCalcBase(IRDXRecord* subject, const TableSourceRef& database, const TableSourceRef& context);
    virtual ~TQTKCeilingScaffoldCalcBase();
    TQTKCeilingScaffoldCalcBase(const TQTKCeilingScaffoldCalcBase&) = delete;
    TQTKCeilingScaffoldCalcBase& operator=(const TQTKCeilingScaffoldCalcBase&) = delete;

    // Found on the first request, answered from the cache after.
    double GetBottomElev();
    // By the calculator's top method, found anew at every request; a method
    // other than 0, 1 and 2 gives -2147483647 (no scaffold). A ceiling
    // without a parent element is an assertion failure, whatever the method.
    double GetTopElev() const;
    virtual double GetJudgeHeight() const = 0;
    // The height from which over-height steps are counted.
    virtual double GetCalcHeight() const = 0;
    // Top less bottom is above the judge height (0.0010123456789).
    bool IsOverJudgeHeight();

    // Lays the polygon on the plane of the ceiling's face shape as the
    // calculator's shell (freed with it) and answers its area.
    double CalcPolygonArea(const TVRMMultiPolygon2d& polygon);
    const TVRMPolyhedronShell3d* GetShell() const { return shell_.get(); }

    // The ceiling's (its parent's) solid: its top for a sloped face shape,
    // else the underside of its level face.
    double GetOwnTopElev() const;
    double GetParentTopElev() const;
    // The hung ceilings (35) of the ceiling's storey whose outline overlaps
    // the ceiling's (more than touching), in table order.
    std::vector<RecordRef> FindHungCeilingsOver() const;

protected:
    virtual double CalcBottomElev() const = 0;
    // The settings key of the top method.
    virtual const char* TopMethodKey() const = 0;
    // A height setting read in metres, mm.
    double ReadHeight(const char* key) const;
    IRDXRecord* Subject() const { return subject_.get(); }
    const TableSourceRef& Context() const { return context_; }

private:
    RecordRef subject_;
    TableSourceRef database_;
    TableSourceRef context_;
    IRDXRecord* settings_ = nullptr;
    std::unique_ptr<TVRMPolyhedronShell3d> shell_;
    std::optional<double> bottom_;
};

// The scaffold under the ceiling: above "CelingScaffoldJudgeHeight".
class TQTKCeilingSacffoldAreaCalculator final : public TQTKCeilingScaffoldCalcBase {
public:
    using TQTKCeilingScaffoldCalcBase::TQTKCeilingScaffoldCalcBase;
    double GetJudgeHeight() const override;
    double GetCalcHeight() const override;

protected:
    double CalcBottomElev() const override;
    const char* TopMethodKey() const override { return "CeilingScaffoldTopElevCalcMethod"; }
};

// The over-height part of the scaffold: above "CeilingScaffoldOverHighJudgeHeight",
// its steps counted from "CeilingScaffoldOverHighCalcHeight".
class TQTKCeilingScaffoldOverHighAreaCalculator final : public TQTKCeilingScaffoldCalcBase {
public:
    using TQTKCeilingScaffoldCalcBase::TQTKCeilingScaffoldCalcBase;
    double GetJudgeHeight() const override;
    double GetCalcHeight() const override;
    // The steps of kind 0-4 over c = top - bottom - calculation height: 0 one
    // when c > 0; 1 c / 1200 and 3 c / 1000 to the nearest integer (halves to
    // even); 2 whole 600 steps, counted half; 4 whole 2000 steps of c + 1400.
    // Another kind 0.
    double GetOverHighCount(int kind);
    static double CountSteps(double height, int kind);

protected:
    double CalcBottomElev() const override;
    const char* TopMethodKey() const override { return "CeilingScaffoldOverHighTopElevCalcMethod"; }
};
