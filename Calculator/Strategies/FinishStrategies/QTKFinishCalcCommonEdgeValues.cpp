// The up-turn heights of a floor polygon's edges kept in step with a cut.
#include <utility>

#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;

std::vector<TVRMCustomLine2d> AllEdges(const TVRMMultiPolygon2d& polygon)
{
    std::vector<TVRMCustomLine2d> edges;
    edges.reserve(static_cast<size_t>(polygon.GetEdgeCount()));
    for (const TVRMPolygon2d& ring : polygon.Items())
        for (int i = 0; i < ring.GetEdgeCount(); ++i)
            edges.push_back(ring.GetEdge(i));
    return edges;
}

}  // namespace

void SplitPolyEdgesByLineEnts(const TVRMMultiPolygon2d& oldPoly, TVRMMultiPolygon2d& newPoly,
                              const TVRMMultiPolygon2d& /*cut*/, bool /*collinear*/, TQTKEdgeValueList* edgeValues,
                              IQTKElementDrawObj* element)
{
    QTK_ASSERT(edgeValues != nullptr && element != nullptr);
    const std::vector<TVRMCustomLine2d> oldEdges = AllEdges(oldPoly);
    QTK_ASSERT(oldEdges.size() == edgeValues->size());
    // A piece of an old edge keeps that edge's height; any other edge has none.
    TQTKEdgeValueList values;
    for (const TVRMCustomLine2d& edge : AllEdges(newPoly)) {
        int value = 0;
        for (size_t k = 0; k < oldEdges.size(); ++k) {
            if ((*edgeValues)[k] > 0 && TVRMPositionFunc2d::IsSubSeg(oldEdges[k], edge, CLengthTol)) {
                value = (*edgeValues)[k];
                break;
            }
        }
        values.push_back(value);
    }
    *edgeValues = std::move(values);
}
