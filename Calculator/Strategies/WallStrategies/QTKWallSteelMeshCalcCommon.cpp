/*
 * Turns marked lines into mesh lengths and keeps, for one wall, the runs and the first measured
 * results. A horizontal run corrects plan lengths for its slope and interpolates elevations along
 * its line, while a vertical run adds just its plan point. The container reads the related members
 * once on construction; their positions in these lists serve as marks on the runs, so the lists
 * must not be reordered while runs exist.
 */
#include "Calculator/Strategies/WallStrategies/QTKWallSteelMeshCalcCommon.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"

#include <cmath>
#include <utility>

#include "Host/Runtime/Assert.h"
#include "Host/VRM/VRMCommon2d.h"

TQTKWallSteelMeshCalc::TQTKWallSteelMeshCalc(std::unique_ptr<TQTKLinearCalc2d> calc) : calc_(std::move(calc))
{
    QTK_ASSERT_MSG(calc_ != nullptr, "a steel-mesh run needs its length calculator");
}

TQTKWallSteelMeshCalc::~TQTKWallSteelMeshCalc() = default;

double TQTKWallSteelMeshCalc::GetLength(int mark) const
{
    return calc_->GetLengthFor(mark);
}

bool TQTKWallSteelMeshCalc::TakeOpeningOnce(int openingId)
{
    // Test and note are one step: insert reports true the first time an id comes and false after
    // that.
    return openings_.insert(openingId).second;
}

TQTKWallHoriSteelMeshCalc::TQTKWallHoriSteelMeshCalc(std::unique_ptr<TQTKLinearCalc2d> calc, double startElev,
                                                     double endElev)
    : TQTKWallSteelMeshCalc(std::move(calc)), startElev_(startElev), endElev_(endElev)
{
}

double TQTKWallHoriSteelMeshCalc::GetLength(int mark) const
{
    const double length = TQTKWallSteelMeshCalc::GetLength(mark);
    const double whole = Calc().GetAllLength();
    if (SameValue(startElev_, endElev_) || length == 0.0 || whole == 0.0)
        return length;
    // For a plan line of 4000 rising from 0 to 3000, k is -0.75 and the factor 1.25, so 1000 of
    // plan length is 1250 of mesh. A zero whole has already returned above, before this division.
    const double k = (startElev_ - endElev_) / whole;
    return length * std::sqrt(k * k + 1.0);
}

double TQTKWallHoriSteelMeshCalc::GetElevAt(const TVRMPoint2d& point) const
{
    if (SameValue(startElev_, endElev_))
        return startElev_;
    const double whole = Calc().GetAllLength();
    if (whole == 0.0)
        return startElev_;
    // On a joint from 3000 to 3600 over 4000, a foot 1000 along gives 3150.
    return startElev_ + (endElev_ - startElev_) * Calc().GetLine().LengthAtPoint(point) / whole;
}

TQTKWallVertSteelMeshCalc::TQTKWallVertSteelMeshCalc(std::unique_ptr<TQTKLinearCalc2d> calc,
                                                     const TVRMPoint2d& position)
    : TQTKWallSteelMeshCalc(std::move(calc)), position_(position)
{
}

TQTKWallSteelMeshCalcContnr::TQTKWallSteelMeshCalcContnr(IQTKWallCalcEDO& wall)
{
    wall.GetRelatedByTypes(MakeElementTypeSet({15, 17, 18}), &beams_);
    wall.GetRelatedByTypes(MakeElementTypeSet({25, 26}), &columns_);
    wall.GetRelatedByType(19, &slabs_);
    wall.GetRelatedByType(70, &copings_);
    wall.GetRelatedByType(0, &walls_);
}

bool TQTKWallSteelMeshCalcContnr::FindMeasured(TQTKSteelMeshRoutine routine, int memberId, bool inner, bool left,
                                               double& length) const
{
    // The calling thread may already hold this lock through Lock(), which works because the mutex
    // is recursive.
    std::lock_guard guard(lock_);
    const auto found = measured_.find({static_cast<int>(routine), memberId, inner, left});
    if (found == measured_.end())
        return false;
    length = found->second;
    return true;
}

void TQTKWallSteelMeshCalcContnr::KeepMeasured(TQTKSteelMeshRoutine routine, int memberId, bool inner, bool left,
                                               double length)
{
    std::lock_guard guard(lock_);
    measured_[{static_cast<int>(routine), memberId, inner, left}] = length;
}
