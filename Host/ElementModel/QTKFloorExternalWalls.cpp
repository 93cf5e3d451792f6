#include "Host/ElementModel/QTKFloorExternalWalls.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/RDX/RDXIntf.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/SharedOut.h"
#include "Host/VRM/Geometry2d/VRMBoxGrid2d.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMSearchPoly2d.h"

namespace {

constexpr int CWallType = 0;

struct TExternalWall {
    int id = 0;
    const TVRMCustomLine2d* axis = nullptr;
};

std::string FloorName(const IRDXTable* floors, int floorId)
{
    const IRDXRecord* row = floors ? floors->GetRecordByID(floorId) : nullptr;
    if (row && FieldExist(row, "Name") && !row->IsNull("Name")) {
        std::string name = row->GetAsString("Name");
        if (!name.empty())
            return name;
    }
    return std::to_string(floorId);
}

// The wall runs against the ring's edge when their directions oppose at the
// edge's middle.
bool RunsAgainst(const TVRMCustomLine2d& edge, const TVRMCustomLine2d& axis)
{
    const TVRMPoint2d middle = edge.MiddlePoint();
    const TVRMVector2d a = edge.TangentAt(middle), b = axis.TangentAt(middle);
    return a.x * b.x + a.y * b.y < 0.0;
}

std::vector<TQTKExternalEdgeInfo> EdgesOf(const TVRMPolygon2d& ring, const std::vector<int>& lineIndexes,
                                          const std::vector<TExternalWall>& walls)
{
    std::vector<TQTKExternalEdgeInfo> edges(ring.GetEdgeCount());
    for (int i = 0; i < ring.GetEdgeCount() && i < static_cast<int>(lineIndexes.size()); ++i) {
        const int k = lineIndexes[i];
        if (k < 0 || k >= static_cast<int>(walls.size()))
            continue;  // a closing edge: no wall stands on it
        edges[i].wallId = walls[k].id;
        edges[i].flag = RunsAgainst(ring.GetEdge(i), *walls[k].axis);
    }
    return edges;
}

// The loops of one floor's external walls; nil when they close none.
std::unique_ptr<TQTKFloorExternalInfo> FloorInfo(int floorId, std::vector<TExternalWall>& walls)
{
    std::sort(walls.begin(), walls.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    TVRMSearchPoly2d search;
    for (size_t i = 0; i < walls.size(); ++i)
        search.AddLine(*walls[i].axis, static_cast<int>(i));
    const std::vector<TVRMSearchRegion2d>& groups = search.FindBigPolys();
    if (groups.empty())
        return nullptr;

    auto info = std::make_unique<TQTKFloorExternalInfo>();
    info->floorId = floorId;
    // A loop can stand only inside those whose boxes hold its probe point.
    std::vector<TVRMBox2d> boxes;
    for (const TVRMSearchRegion2d& group : groups)
        boxes.push_back(group.outer.ring.Box());
    const TVRMBoxGrid2d grid(std::move(boxes), CVRMEpsilon);
    for (size_t g = 0; g < groups.size(); ++g) {
        TVRMPolygon2d ring = groups[g].outer.ring;
        std::vector<int> lineIndexes = groups[g].outer.edgeIndexes;
        // A loop standing inside an odd number of others bounds a courtyard:
        // a hole of the outline, turned clockwise.
        int depth = 0;
        const TVRMPoint2d probe = ring.GetEdge(0).MiddlePoint();
        for (const int other : grid.Holding(probe))
            if (other != static_cast<int>(g) && TVRMPositionFunc2d::PointPosition(probe, groups[other].outer.ring) == 0)
                ++depth;
        if (depth % 2 == 1) {
            ring.Reverse();
            std::reverse(lineIndexes.begin(), lineIndexes.end());
        }
        info->ringEdges.push_back(EdgesOf(ring, lineIndexes, walls));
        info->outline.Add(std::move(ring));
    }
    return info;
}

}  // namespace

std::shared_ptr<const TQTKFloorExternalInfoContr> BuildFloorExternalInfos(
    const std::vector<const IQTKElementDrawObj*>& elements, const IRDXTable* floors,
    const TQTKExternalWallWarning& warn, size_t threads)
{
    std::map<int, std::vector<TExternalWall>> wallsByFloor;
    for (const IQTKElementDrawObj* element : elements) {
        if (!element || element->GetElementTypeID() != CWallType)
            continue;
        const IPropValues* props = element->GetPropValues();
        const auto* shape = FastCast<const IQTKLineShape>(element->GetShape());
        if (!props || !shape || EdoPropValueInteger(props, "InnerOuterFlag", 0) != 1)
            continue;
        wallsByFloor[element->GetFloorID()].push_back({element->GetIndexKey(), &shape->GetLine()});
    }
    std::vector<std::pair<const int, std::vector<TExternalWall>>*> floorWalls;
    for (auto& floor : wallsByFloor)
        floorWalls.push_back(&floor);
    std::vector<std::unique_ptr<TQTKFloorExternalInfo>> found(floorWalls.size());
    RunSharedOut(threads, floorWalls.size(), 1, [&](size_t k) {
        try {
            found[k] = FloorInfo(floorWalls[k]->first, floorWalls[k]->second);
        } catch (const std::exception&) {
            // Axes the search cannot arrange close no loop either: the rules
            // fall back as for an open loop.
        }
    });
    auto infos = std::make_shared<TQTKFloorExternalInfoContr>();
    for (size_t k = 0; k < floorWalls.size(); ++k) {
        if (found[k])
            infos->Add(std::move(*found[k]));
        else if (warn)
            warn("floor " + FloorName(floors, floorWalls[k]->first) +
                 ": the external walls close no loop; rules that need the building outline use their fallbacks");
    }
    return infos;
}

std::shared_ptr<const TQTKFloorExternalInfoContr> BuildFloorExternalInfos(const TQTKElementModel& model,
                                                                          const TQTKExternalWallWarning& warn,
                                                                          size_t threads)
{
    std::vector<const IQTKElementDrawObj*> elements;
    for (int i = 0; i < model.GetElementCount(); ++i)
        elements.push_back(model.GetElement(i));
    return BuildFloorExternalInfos(elements, model.GetBusiness() ? model.GetBusiness()->GetTable("Floor") : nullptr,
                                   warn, threads);
}
