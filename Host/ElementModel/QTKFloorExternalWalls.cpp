#include "Host/ElementModel/QTKFloorExternalWalls.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Host/ElementModel/QTKElementDrawObj.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/RDX/RDXIntf.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/NameList.h"
#include "Host/Runtime/SharedOut.h"
#include "Host/VRM/Geometry2d/VRMBoxGrid2d.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMSearchPoly2d.h"
#include "Host/VRM/VRMCommon2d.h"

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

std::string IdList(const std::vector<int>& ids)
{
    std::string list;
    for (const int id : ids)
        list += (list.empty() ? "" : ", ") + std::to_string(id);
    return list;
}

// The walls (in id order) that no edge of the loops carries.
std::vector<int> WallsOffLoops(const std::vector<TExternalWall>& walls, const TQTKFloorExternalInfo* info)
{
    std::set<int> onLoops;
    if (info)
        for (const auto& ring : info->ringEdges)
            for (const TQTKExternalEdgeInfo& edge : ring)
                onLoops.insert(edge.wallId);
    std::vector<int> off;
    for (const TExternalWall& wall : walls)
        if (!onLoops.count(wall.id))
            off.push_back(wall.id);
    std::sort(off.begin(), off.end());
    return off;
}

// The walls of other storeys that would close a storey's open loop: each end of theirs lies at
// an end of one of the storey's walls that meets no other of them (a wall drawn on a storey
// not its own), named with their storeys, in storey and id order.
std::string WallsClosing(const std::map<int, std::vector<TExternalWall>>& wallsByFloor, int floorId,
                         const IRDXTable* floors)
{
    const std::vector<TExternalWall>& own = wallsByFloor.at(floorId);
    std::vector<TVRMPoint2d> freeEnds;
    for (const TExternalWall& wall : own)
        for (const TVRMPoint2d& end : {wall.axis->StartPt(), wall.axis->EndPt()})
            if (std::none_of(own.begin(), own.end(), [&](const TExternalWall& other) {
                    return other.id != wall.id && TVRMPositionFunc2d::DistanceTo(end, *other.axis) <= CVRMEpsilon;
                }))
                freeEnds.push_back(end);
    const auto isFree = [&](const TVRMPoint2d& p) {
        return std::any_of(freeEnds.begin(), freeEnds.end(),
                           [&](const TVRMPoint2d& end) { return p.DistanceTo(end) <= CVRMEpsilon; });
    };
    std::string named;
    for (const auto& [otherFloor, walls] : wallsByFloor)
        if (otherFloor != floorId)
            for (const TExternalWall& wall : walls)
                if (isFree(wall.axis->StartPt()) && isFree(wall.axis->EndPt()))
                    named += (named.empty() ? "" : ", ") + std::to_string(wall.id) + " (floor " +
                             FloorName(floors, otherFloor) + ")";
    return named;
}

// A refused wall's properties raise on every read: its flag is read as given, and one refused for
// its flag (in any letter case, as the file spells it) may be either.
bool RefusedExternal(const IPropValues& props, const std::string& refusal)
{
    constexpr std::string_view field = "field \"props.InnerOuterFlag\"";
    for (size_t at = 0; at + field.size() <= refusal.size(); ++at)
        if (SameText(std::string_view(refusal).substr(at, field.size()), field))
            return true;
    const auto* values = dynamic_cast<const TQTKPropValues*>(&props);
    return values && values->GivenInteger("InnerOuterFlag") == 1;
}

}  // namespace

std::shared_ptr<const TQTKFloorExternalInfoContr> BuildFloorExternalInfos(
    const std::vector<const IQTKElementDrawObj*>& elements, const IRDXTable* floors,
    const TQTKExternalWallWarning& warn, size_t threads)
{
    std::map<int, std::vector<TExternalWall>> wallsByFloor;
    // The first refused external wall of each storey (by id). An element refused for its type may
    // be a wall: with "InnerOuterFlag" 1, an external one.
    std::map<int, const IQTKElementDrawObj*> refusedByFloor;
    for (const IQTKElementDrawObj* element : elements) {
        if (!element || (element->GetElementTypeID() != CWallType && element->GetElementTypeID() != CQTKUntypedElement))
            continue;
        const IPropValues* props = element->GetPropValues();
        const std::string refusal = RefusalOf(element);
        if (!props || (refusal.empty() ? EdoPropValueInteger(props, "InnerOuterFlag", 0) != 1
                                       : !RefusedExternal(*props, refusal)))
            continue;
        const auto* shape = refusal.empty() ? FastCast<const IQTKLineShape>(element->GetShape()) : nullptr;
        if (!refusal.empty() && element->GetFloorID() != 0) {
            auto [refused, added] = refusedByFloor.emplace(element->GetFloorID(), element);
            if (!added && element->GetIndexKey() < refused->second->GetIndexKey())
                refused->second = element;
            continue;
        }
        // A storeyless wall refused is listed with the others (its axis is not read).
        if (shape || element->GetFloorID() == 0)
            wallsByFloor[element->GetFloorID()].push_back(
                {element->GetIndexKey(), shape ? &shape->GetLine() : nullptr});
    }
    // A storey with a refused external wall: its loops are not known (they would be made without
    // the wall), and the rules that need them fail naming it.
    for (const auto& [floorId, wall] : refusedByFloor)
        wallsByFloor.erase(floorId);
    // An external wall without a storey closes no storey's loop, and no storey's loops are known
    // without it: the information of floor 0 lists such walls, one edge each, with no outline,
    // for the rules to fail naming them.
    TQTKFloorExternalInfo storeyless;
    std::vector<int> storeylessIds;
    if (const auto walls = wallsByFloor.find(0); walls != wallsByFloor.end()) {
        storeylessIds = WallsOffLoops(walls->second, nullptr);
        std::vector<TQTKExternalEdgeInfo>& edges = storeyless.ringEdges.emplace_back();
        for (const int id : storeylessIds)
            edges.push_back({id, false});
        wallsByFloor.erase(walls);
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
    if (!storeylessIds.empty()) {
        if (warn)
            warn("external walls without a storey (\"floor\"): " + IdList(storeylessIds) +
                 "; rules that need the building outline fail naming them");
        infos->Add(std::move(storeyless));
    }
    for (const auto& [floorId, wall] : refusedByFloor) {
        const int wallId = wall->GetIndexKey();
        if (warn)
            warn("floor " + FloorName(floors, floorId) + ": " +
                 (wall->GetElementTypeID() == CQTKUntypedElement
                      ? "element " + std::to_string(wallId) +
                            ", refused for its type, may be an external wall (its \"InnerOuterFlag\" "
                            "is 1)"
                      : "external wall " + std::to_string(wallId) + " is refused") +
                 ", so the storey's external walls close no known loop; rules that need them fail naming it");
        TQTKFloorExternalInfo info;
        info.floorId = floorId;
        info.refusedWallId = wallId;
        infos->Add(std::move(info));
    }
    for (size_t k = 0; k < floorWalls.size(); ++k) {
        const std::string floor = "floor " + FloorName(floors, floorWalls[k]->first);
        // A wall on no loop (drawn on another storey, or where the loop is open) has no outer
        // side: its rules take both sides as outside, or use their fallbacks for the outline.
        const std::vector<int> apart = WallsOffLoops(floorWalls[k]->second, found[k].get());
        if (warn && !found[k]) {
            const std::string closing = WallsClosing(wallsByFloor, floorWalls[k]->first, floors);
            warn(floor + ": the external walls close no loop (walls " + IdList(apart) +
                 (closing.empty() ? "" : "; external walls of other storeys would close it: " + closing) +
                 "); rules that need the building outline use their fallbacks");
        } else if (warn && !apart.empty())
            warn(floor + ": external walls on no loop of the storey's external walls: " + IdList(apart) +
                 "; their rules take both sides as outside");
        if (found[k])
            infos->Add(std::move(*found[k]));
        else
            infos->Add({floorWalls[k]->first, {}, {}});  // known to close none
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
