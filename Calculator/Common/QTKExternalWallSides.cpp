#include "Calculator/Common/QTKExternalWallSides.h"

#include <exception>
#include <set>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKHostExceptions.h"

namespace {

void SetOuterSide(const TQTKElementModel& model, const TQTKExternalEdgeInfo& edge)
{
    IQTKElementDrawObj* drawObj = edge.wallId != 0 ? model.FindElement(edge.wallId) : nullptr;
    if (!drawObj)
        return;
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

void SetExternalWallSides(const TQTKElementModel& model)
{
    const TQTKFloorExternalInfoContr* infos = GExternalWallInfos();
    if (!infos || infos->GetCount() == 0)
        return;
    std::set<int> floors;
    for (int i = 0; i < model.GetElementCount(); ++i)
        floors.insert(model.GetElement(i)->GetFloorID());
    for (const int floorId : floors)
        if (const TQTKFloorExternalInfo* info = infos->GetWallInfo(floorId))
            for (const auto& ring : info->ringEdges)
                for (const TQTKExternalEdgeInfo& edge : ring)
                    SetOuterSide(model, edge);
}
