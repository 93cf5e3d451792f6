// Steel-wire mesh strips over the joints of a masonry wall with the concrete
// members that meet it ("runs"): a horizontal run along a member's bottom or
// top on one side of the wall, a vertical run where a column or a concrete
// wall meets a side. A run is a length calculator whose unmarked length is
// the mesh; members and openings covering part of it mark that part.
//
// One container per wall keeps the runs its length rules built, so the
// opening rules of the same bill item can take openings off them. A length
// routine run again for the same member and side returns what it measured
// the first time and adds no runs; a vertical run takes each opening off once.
// The container guards its lists with its own lock.
//
// Lengths and elevations are mm.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"

class IQTKWallCalcEDO;

// One run: the calculator's unmarked length is the mesh.
class TQTKWallSteelMeshCalc {
public:
    // Takes the calculator over; a nil calculator is an assertion failure.
    explicit TQTKWallSteelMeshCalc(std::unique_ptr<TQTKLinearCalc2d> calc);
    virtual ~TQTKWallSteelMeshCalc();
    TQTKWallSteelMeshCalc(const TQTKWallSteelMeshCalc&) = delete;
    TQTKWallSteelMeshCalc& operator=(const TQTKWallSteelMeshCalc&) = delete;

    // The length of one mark (-1: what nothing covers).
    virtual double GetLength(int mark) const;
    double GetNetLength() const { return GetLength(CQTKNullMark); }
    TQTKLinearCalc2d& Calc() const noexcept { return *calc_; }
    // Whether the opening has not been taken off this run yet; notes it.
    bool TakeOpeningOnce(int openingId);

private:
    std::unique_ptr<TQTKLinearCalc2d> calc_;
    std::set<int> openings_;
};

// A run along a side of the wall, in plan; its elevation goes linearly from
// StartElev to EndElev along the calculator's line, its length along the slope.
class TQTKWallHoriSteelMeshCalc : public TQTKWallSteelMeshCalc {
public:
    TQTKWallHoriSteelMeshCalc(std::unique_ptr<TQTKLinearCalc2d> calc, double startElev, double endElev);

    double GetLength(int mark) const override;
    // The elevation of the joint at the foot of the point (the line extended).
    double GetElevAt(const TVRMPoint2d& point) const;
    double GetStartElev() const noexcept { return startElev_; }
    double GetEndElev() const noexcept { return endElev_; }

private:
    double startElev_, endElev_;
};

// A run up one plan point of a side; its line lies in the wall's profile
// plane (x along the wall's middle line, y elevation).
class TQTKWallVertSteelMeshCalc : public TQTKWallSteelMeshCalc {
public:
    TQTKWallVertSteelMeshCalc(std::unique_ptr<TQTKLinearCalc2d> calc, const TVRMPoint2d& position);
    const TVRMPoint2d& GetPosition() const noexcept { return position_; }

private:
    TVRMPoint2d position_;
};

// The members a run is built along.
enum class TQTKSteelMeshRunKind { Beam, Column, Wall, Coping };

// The length routines, for what each has measured.
enum class TQTKSteelMeshRoutine { BeamRuns, CopingRuns, WallRuns, ColumnVertRuns, LinkedWallVertRuns, WallVertRuns };

class TQTKWallSteelMeshCalcContnr {
public:
    using TRunList = std::vector<std::unique_ptr<TQTKWallSteelMeshCalc>>;

    // Reads the wall's related beams and tie beams (15, 17, 18), columns and
    // tie columns (25, 26), slabs (19), copings (70) and walls (0) once.
    explicit TQTKWallSteelMeshCalcContnr(IQTKWallCalcEDO& wall);
    TQTKWallSteelMeshCalcContnr(const TQTKWallSteelMeshCalcContnr&) = delete;
    TQTKWallSteelMeshCalcContnr& operator=(const TQTKWallSteelMeshCalcContnr&) = delete;

    // Inner runs lie on sides that are not external, outer runs on external sides.
    TRunList& Runs(TQTKSteelMeshRunKind kind, bool inner) { return runs_[Slot(kind, inner)]; }

    const TRecordList& Beams() const noexcept { return beams_; }
    const TRecordList& Columns() const noexcept { return columns_; }
    const TRecordList& Slabs() const noexcept { return slabs_; }
    const TRecordList& Copings() const noexcept { return copings_; }
    const TRecordList& Walls() const noexcept { return walls_; }

    // What a routine measured for a member on one side, when it has run.
    bool FindMeasured(TQTKSteelMeshRoutine routine, int memberId, bool inner, bool left, double& length) const;
    void KeepMeasured(TQTKSteelMeshRoutine routine, int memberId, bool inner, bool left, double length);

    // Held by a rule across its reads and changes of the runs.
    std::recursive_mutex& Lock() const noexcept { return lock_; }

private:
    static int Slot(TQTKSteelMeshRunKind kind, bool inner) { return static_cast<int>(kind) + (inner ? 0 : 4); }

    TRunList runs_[8];
    TRecordList beams_, columns_, slabs_, copings_, walls_;
    std::map<std::tuple<int, int, bool, bool>, double> measured_;
    mutable std::recursive_mutex lock_;
};
