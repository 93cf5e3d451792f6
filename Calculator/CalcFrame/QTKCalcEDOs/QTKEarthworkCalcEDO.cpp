/*
 * Hands out the shells, layer calculators and solids of a dug element, each built on first request
 * and then shared. Shells and layers come from the element's own hooks, called with a kind; the
 * total is made over the union of the three layers, and the wet solid is cut from the dug solid.
 * ForgetCalcs empties the shell and calculator slots only: the wet solid leaves through
 * TakeWetSolid, and the relation solid stays.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthworkCalcEDO.h"

#include <mutex>
#include <utility>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthSolidCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXIntf.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;

}  // namespace

std::shared_ptr<TQTKShellCalc3d> TQTKEarthworkCalcEDO::GetLaggingBoardShell()
{
    return KeepOnce(laggingBoardShell_, [this] { return BuildShell(CLaggingBoardShell); });
}

std::shared_ptr<TQTKShellCalc3d> TQTKEarthworkCalcEDO::GetSideShell()
{
    return KeepOnce(sideShell_, [this] { return BuildShell(CSideShell); });
}

std::shared_ptr<TQTKShellCalc3d> TQTKEarthworkCalcEDO::GetBottomShell()
{
    return KeepOnce(bottomShell_, [this] { return BuildShell(CBottomShell); });
}

std::shared_ptr<TVRMDividedSolidCalc3d> TQTKEarthworkCalcEDO::MakeSolidCalc(std::unique_ptr<TVRMPolyhedron3d> solid,
                                                                            double factor)
{
    return std::make_shared<TVRMDividedSolidCalc3d>(RecordRef(GetElementDrawObj()->GetRecord()), std::move(solid),
                                                    false, factor);
}

std::shared_ptr<TVRMDividedSolidCalc3d> TQTKEarthworkCalcEDO::GetEarthSolidCalc()
{
    return KeepOnce(earthCalc_, [this] { return BuildLayerCalc(CEarthLayer); });
}

std::shared_ptr<TVRMDividedSolidCalc3d> TQTKEarthworkCalcEDO::GetFrozenSolidCalc()
{
    return KeepOnce(frozenCalc_, [this] { return BuildLayerCalc(CFrozenLayer); });
}

std::shared_ptr<TVRMDividedSolidCalc3d> TQTKEarthworkCalcEDO::GetWetSolidCalc()
{
    return KeepOnce(wetCalc_, [this] { return BuildLayerCalc(CWetLayer); });
}

std::shared_ptr<TVRMDividedSolidCalc3d> TQTKEarthworkCalcEDO::GetTotalSolidCalc()
{
    return KeepOnce(totalCalc_, [this] {
        // The layers are united before the total's calculator is made, so that calculator's detail
        // is recorded last. The drop must follow at once, or it would remove another detail.
        auto calc = MakeSolidCalc(UniteEarthLayers(*this), 1.0);
        // Only the three layers' details stay.
        DropLastDeductDetail();
        return calc;
    });
}

// The plain pointer is owned by wetSolid_; after TakeWetSolid it lives only as long as the taken
// share.
const TVRMPolyhedron3d* TQTKEarthworkCalcEDO::GetWetSolid()
{
    return KeepOnce(wetSolid_,
                    [this] {
                        // A depth within the tolerance, such as 0.001, gives an empty solid rather
                        // than nil, so callers can use the result without a null test.
                        if (GetWetDepth() <= CLengthTol)
                            return std::make_shared<const TVRMPolyhedron3d>();
                        // With the bottom at -3000 and a cut depth of 2000, the wet layer starts
                        // at -1000; a wet depth of 500 under a frozen layer ends it at -500.
                        return std::shared_ptr<const TVRMPolyhedron3d>(CutWetEarth(
                            *GetFactSolid(), GetBottomElev() + GetCutDepth(), GetWetDepth(), GetFrozenDepth()));
                    })
        .get();
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKEarthworkCalcEDO::TakeWetSolid()
{
    std::lock_guard guard(DataLock());
    return std::exchange(wetSolid_, nullptr);
}

Ref<IQTKPolyhedron3dIntf> TQTKEarthworkCalcEDO::GetRelationPolyhedronIntf()
{
    return KeepOnce(relationSolid_, [this] { return MakePolyhedronHolder(BuildOriginalPolyhedron()); });
}

void TQTKEarthworkCalcEDO::ForgetLaggingBoardShell()
{
    Keep(laggingBoardShell_, {});
}

void TQTKEarthworkCalcEDO::ForgetCalcs()
{
    // Declared before the guard, these locals are destroyed after it: the old objects are released
    // once the lock is free, so their destructors never run under it.
    std::shared_ptr<TQTKShellCalc3d> lagging, side, bottom;
    std::shared_ptr<TVRMDividedSolidCalc3d> earth, frozen, wet, total;
    std::lock_guard guard(DataLock());
    std::swap(lagging, laggingBoardShell_);
    std::swap(side, sideShell_);
    std::swap(bottom, bottomShell_);
    std::swap(earth, earthCalc_);
    std::swap(frozen, frozenCalc_);
    std::swap(wet, wetCalc_);
    std::swap(total, totalCalc_);
}

void TQTKEarthworkCalcEDO::FreeCalcCache()
{
    TQTKCalculatorEDO::FreeCalcCache();
    ForgetCalcs();
}

void TQTKEarthworkCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    TQTKCalculatorEDO::FillDeductDetail(qtyRecord);
    // Details already present after the inherited fill are kept, and nothing is added to them.
    if (!qtyRecord || !IsDeductDetailEmpty())
        return;
    const int kind = OriginalDetailKind(qtyRecord->GetID());
    // Kind 0 is the ordinary earth, so only a negative kind means there is nothing to state.
    if (kind >= 0)
        FillEarthworkOriginalDetail(*this, kind, GetOriginalQty());
}
