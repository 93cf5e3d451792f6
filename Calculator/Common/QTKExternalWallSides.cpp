#include "Calculator/Common/QTKExternalWallSides.h"

#include <algorithm>
#include <exception>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKHostExceptions.h"

namespace {

// The wall's object made ready, with the list of walls it relates to and
// those of them its side setting may pass on to, which the setting reads. What
// fails here fails again, and is reported, when the side is set or the wall's
// items are computed.
void PrepareWall(IQTKElementDrawObj* drawObj)
{
    try {
        if (const Ref<IQTKCalculatorEDO> wall = GetOrCreateCalcEDO(drawObj, true)) {
            TRecordList related;
            wall->GetRelatedByType(drawObj->GetElementTypeID(), &related);
            if (const auto custom = RefCast<IQTKCustomWallCalcEDO>(wall))
                custom->FindSideNeighbours();
        }
    } catch (const std::exception&) {
    }
}

void SetOuterSide(IQTKElementDrawObj* drawObj, const TQTKExternalEdgeInfo& edge)
{
    // A wall that cannot be made ready, or whose neighbours cannot (a unit
    // without its composite), fails its own items when they are computed,
    // with what went wrong; the sides of the other walls are set and the rest
    // of the bill goes on.
    try {
        const Ref<IQTKCustomWallCalcEDO> wall = RefCast<IQTKCustomWallCalcEDO>(GetOrCreateCalcEDO(drawObj, true));
        if (!wall)
            return;
        // Loops keep the region on their left: a wall running along its edge
        // faces out on its right, one running against it on its left.
        if (edge.flag)
            wall->SetLeftSideExternal(true);
        else
            wall->SetRightSideExternal(true);
    } catch (const ESetWallExternalException&) {
        // Set the other way by an earlier loop: the first setting stays.
    } catch (const std::exception&) {
    }
}

}  // namespace

void SetExternalWallSides(const TQTKElementModel& model, const TQTKForEachIndex& forEach)
{
    const TQTKFloorExternalInfoContr* infos = GExternalWallInfos();
    if (!infos || infos->GetCount() == 0)
        return;
    std::set<int> floors;
    for (int i = 0; i < model.GetElementCount(); ++i)
        floors.insert(model.GetElement(i)->GetFloorID());
    // The edges in the order their settings are made, each with its wall.
    std::vector<std::pair<IQTKElementDrawObj*, const TQTKExternalEdgeInfo*>> edges;
    floors.erase(0);  // walls without a storey stand on no storey's loop
    for (const int floorId : floors)
        if (const TQTKFloorExternalInfo* info = infos->GetWallInfo(floorId))
            for (const auto& ring : info->ringEdges)
                for (const TQTKExternalEdgeInfo& edge : ring)
                    if (IQTKElementDrawObj* drawObj = edge.wallId != 0 ? model.FindElement(edge.wallId) : nullptr)
                        edges.emplace_back(drawObj, &edge);
    if (forEach) {
        // Handed out in record order, where neighbouring walls are mostly neighbours in the building
        // (the loops take each storey across the whole building in turn).
        std::unordered_set<const IQTKElementDrawObj*> named;
        for (const auto& [drawObj, edge] : edges)
            named.insert(drawObj);
        std::vector<IQTKElementDrawObj*> walls;
        walls.reserve(named.size());
        for (int i = 0; i < model.GetElementCount(); ++i)
            if (named.count(model.GetElement(i)) > 0)
                walls.push_back(model.GetElement(i));
        forEach(walls.size(), [&walls](size_t i) { PrepareWall(walls[i]); });
    }
    for (const auto& [drawObj, edge] : edges)
        SetOuterSide(drawObj, *edge);
}

namespace {

thread_local std::vector<TQTKOutlineFallback> GOutlineFallbacks;

}  // namespace

void NoteOutlineFallback(const TQTKOutlineFallback& fallback)
{
    GOutlineFallbacks.push_back(fallback);
}

std::vector<TQTKOutlineFallback> TakeOutlineFallbacks()
{
    std::vector<TQTKOutlineFallback> taken;
    taken.swap(GOutlineFallbacks);
    std::sort(taken.begin(), taken.end());
    taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
    return taken;
}
