#include "Calculator/CalcFrame/QTKCalcEDOs/QTKInsulatingLayerCalcEDO.h"

#include <utility>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKFinishColumnOutLines.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

constexpr int CFloorAreaType = 58;
constexpr int CInsulatingLayerType = 68;
// A floor area counts only with more than this much vertical overlap.
constexpr double CFloorAreaOverlap = 100.0;

}  // namespace

struct TQTKInsulatingLayerCalcEDO::TState {
    bool external = false;
    double thickness = 0.0, airLayerThickness = 0.0;
    bool columnParallelSide = false, beamParallelSide = false;
    std::unique_ptr<TQTKOutWallFaceCalc> columnCalc, beamCalc;
    std::unique_ptr<TQTKOutFinishLinesContainer> outLines;
    // What a line-mode change dropped while a rule may still read it.
    std::vector<std::unique_ptr<TQTKOutWallFaceCalc>> dropped;
};

TQTKInsulatingLayerCalcEDO::TQTKInsulatingLayerCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKAttachWallFaceEntBaseCalcEDO(mode, drawObj), state_(std::make_unique<TState>())
{
}

TQTKInsulatingLayerCalcEDO::~TQTKInsulatingLayerCalcEDO() = default;

TQTKElementTypeSet TQTKInsulatingLayerCalcEDO::GetConnectElementTypes()
{
    return MakeElementTypeSet({CInsulatingLayerType});
}

void TQTKInsulatingLayerCalcEDO::Prepare(IRDXRecord* record)
{
    TQTKAttachWallFaceEntBaseCalcEDO::Prepare(record);
    bool external = false;
    const RecordRef host = GetHostRecord();
    if (host && GetHostElementType() <= 1) {
        const auto wall = RefCast<IQTKCustomWallCalcEDO>(GetCalcEDO(host.get(), true));
        if (wall)
            external = IsOnHostLeftSide() ? wall->IsLeftSideExternal() : wall->IsRightSideExternal();
    }
    const double thickness = GetRecordPropFloat(GetRecord(), "Thickness");
    const double air = GetRecordPropFloat(GetRecord(), "AirLayerThickness");
    std::lock_guard guard(DataLock());
    state_->external = external;
    state_->thickness = thickness;
    state_->airLayerThickness = air;
}

bool TQTKInsulatingLayerCalcEDO::IsIntersectWith(IRDXRecord* record)
{
    if (GetRecordElementTypeID(record) == CFloorAreaType) {
        const Ref<IQTKCalculatorEDO> area = GetCalcEDO(record, true);
        const Ref<IQTKPolyhedron3dIntf> solid = area ? area->GetRelationPolyhedronIntf() : nullptr;
        if (!solid || !solid->GetPolyhedron())
            return false;
        const TVRMBox3d a = GetElementDrawObj()->GetBox();
        const TVRMBox3d b = solid->GetPolyhedron()->GetBox();
        if (b.min.z + CFloorAreaOverlap >= a.max.z || a.min.z + CFloorAreaOverlap >= b.max.z)
            return false;
        return TQTKCalculatorEDO::IsIntersectWith(record);
    }
    return TQTKAttachWallFaceEntBaseCalcEDO::IsIntersectWith(record) || IsParallelRibbonOnHost(record);
}

void TQTKInsulatingLayerCalcEDO::FreeCalcCache()
{
    TQTKAttachWallFaceEntBaseCalcEDO::FreeCalcCache();
    GetColumnOutLines()->Clear();
}

void TQTKInsulatingLayerCalcEDO::LineModeChanged()
{
    std::lock_guard guard(DataLock());
    for (auto* slot : {&state_->columnCalc, &state_->beamCalc})
        if (*slot)
            state_->dropped.push_back(std::move(*slot));
}

TQTKOutWallFaceCalc* TQTKInsulatingLayerCalcEDO::GetOutWallColumnCalc()
{
    return KeepOwnedOnce(state_->columnCalc, [] { return std::make_unique<TQTKOutWallFaceCalc>(); });
}

TQTKOutWallFaceCalc* TQTKInsulatingLayerCalcEDO::GetOutWallBeamCalc()
{
    return KeepOwnedOnce(state_->beamCalc, [] { return std::make_unique<TQTKOutWallFaceCalc>(); });
}

TQTKOutFinishLinesContainer* TQTKInsulatingLayerCalcEDO::GetColumnOutLines()
{
    return KeepOwnedOnce(state_->outLines, [] { return std::make_unique<TQTKOutFinishLinesContainer>(); });
}

bool TQTKInsulatingLayerCalcEDO::IsOnHostExternalSide()
{
    std::lock_guard guard(DataLock());
    return state_->external;
}

double TQTKInsulatingLayerCalcEDO::GetThickness()
{
    std::lock_guard guard(DataLock());
    return state_->thickness;
}

double TQTKInsulatingLayerCalcEDO::GetAirLayerThickness()
{
    std::lock_guard guard(DataLock());
    return state_->airLayerThickness;
}

void TQTKInsulatingLayerCalcEDO::SetColumnCalcParallelSideMode(bool mode)
{
    std::lock_guard guard(DataLock());
    state_->columnParallelSide = mode;
}

bool TQTKInsulatingLayerCalcEDO::GetColumnCalcParallelSideMode()
{
    std::lock_guard guard(DataLock());
    return state_->columnParallelSide;
}

void TQTKInsulatingLayerCalcEDO::SetBeamCalcParallelSideMode(bool mode)
{
    std::lock_guard guard(DataLock());
    state_->beamParallelSide = mode;
}

bool TQTKInsulatingLayerCalcEDO::GetBeamCalcParallelSideMode()
{
    std::lock_guard guard(DataLock());
    return state_->beamParallelSide;
}
