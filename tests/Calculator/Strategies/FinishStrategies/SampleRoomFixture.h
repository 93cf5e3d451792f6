// The sample's room as the finish neighbour tests use it: axes 4500 x 6000,
// walls 240 on the axes (1 south along y 0 running east, then 2 east, 3
// north running west, 4 west), storey 0-3300 under a slab 120 thick at 3300
// (5), the door 11 (1000 x 2100 at floor level, at 2250 in wall 1), the
// window 12 (1500 x 1500 at 900, at 2250 in wall 3), no frames; plastering
// finishes 0-3180 on the inner faces of walls 1 (31, 4260 long at y 120) and
// 3 (33). Further elements are appended to the list. The building comes
// back active (in detail mode when asked), RuleTables (JSON tables, comma-separated)
// in its rule set.
#pragma once

#include <memory>
#include <string>

#include "tests/Support/TestBuilding.h"

inline std::unique_ptr<TTestBuilding> SampleRoom(const std::string& more = "", double finishTop = 3180,
                                                 bool detailMode = false, const std::string& ruleTables = "")
{
    const auto n = [](double v) { return std::to_string(v); };
    const auto wall = [&](int id, double x0, double y0, double x1, double y1) {
        return R"({"id": )" + std::to_string(id) +
               R"(, "type": 0, "floor": 1, "props": {"Thickness": 240, "AxisOffset": 120, "BottomElev": 0, "TopElev": 3300, "Material": "砖", "InnerOuterFlag": 1}, "shape": {"kind": "line", "start": [)" +
               n(x0) + ", " + n(y0) + R"(], "end": [)" + n(x1) + ", " + n(y1) + "]}}";
    };
    const auto finish = [&](int id, int host, double x0, double y0, double x1, double y1) {
        return R"({"id": )" + std::to_string(id) + R"(, "type": 36, "floor": 1, "parent": )" + std::to_string(host) +
               R"(, "props": {"EDOPID": )" + std::to_string(host) +
               R"(, "Thickness": 20, "AxisOffset": 20, "InnerOuterFlag": 0, "BottomElev": 0, "TopElev": )" +
               n(finishTop) + R"(}, "shape": {"kind": "line", "start": [)" + n(x0) + ", " + n(y0) + R"(], "end": [)" +
               n(x1) + ", " + n(y1) + "]}}";
    };
    std::string elements =
        wall(1, 0, 0, 4500, 0) + "," + wall(2, 4500, 0, 4500, 6000) + "," + wall(3, 4500, 6000, 0, 6000) + "," +
        wall(4, 0, 6000, 0, 0) + "," +
        R"({"id": 5, "type": 19, "floor": 1, "props": {"Thickness": 120, "TopElev": 3300, "IsFloorSlab": 1, "Material": "混凝土"}, "shape": {"kind": "face", "outline": [[0, 0], [4500, 0], [4500, 6000], [0, 6000]]}},)"
        R"({"id": 11, "type": 4, "floor": 1, "parent": 1, "props": {"EDOPID": 1, "OpeningWidth": 1000, "OpeningHeight": 2100, "AboveFloorHeight": 0, "FrameThickness": 0}, "shape": {"kind": "opening", "at": 2250}},)"
        R"({"id": 12, "type": 5, "floor": 1, "parent": 3, "props": {"EDOPID": 3, "OpeningWidth": 1500, "OpeningHeight": 1500, "AboveFloorHeight": 900, "WinAboveFloorHeight": 900, "FrameThickness": 0}, "shape": {"kind": "opening", "at": 2250}},)" +
        finish(31, 1, 120, 120, 4380, 120) + "," + finish(33, 3, 4380, 5880, 120, 5880);
    if (!more.empty())
        elements += "," + more;
    const std::string model =
        R"({"project": {"Name": "sample room", "GroundElev": -0.45},
  "databases": [{"name": "Business", "tables": []}, {"name": "NormCalcRule", "tables": [)" +
        ruleTables + R"(]}],
  "floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.3}],
  "elements": [)" +
        elements + "]}";
    auto building = TTestBuilding::FromText(model);
    building->Activate(detailMode);
    return building;
}
