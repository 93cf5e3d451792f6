// Rewrites of a model file that change nothing built: the same elements, their solids given by
// other faces or the whole model turned and moved. A bill must not change under any of them.
#pragma once

#include <string>

struct TModelTransform {
    // Each face of every solid ("solid", "subSolids") cut into triangles: ears clipped from
    // vertex `triangleStart` of the face on (0: from its first vertex; another start takes
    // other diagonals; where a face folded over itself has no ear, its corner there goes, so
    // that the triangles fold as the face does). Off when negative.
    int triangleStart = -1;
    // Each face of four or more vertices cut into two coplanar pieces along its first
    // diagonal inside it, and the first edge of each solid split at its midpoint (the vertex
    // added to both faces on it).
    bool splitFaces = false;
    // Each face's vertices listed from its k-th on.
    int rotateFaceVertices = 0;
    // Each solid's faces listed from its k-th on (after the cuts above), the last first where
    // `reverseFaces`.
    int rotateFaces = 0;
    bool reverseFaces = false;
    // Each face's vertices listed the other way round: the solid turned inside out.
    bool insideOut = false;
    // The whole model turned about the plan origin by this many degrees (counter-clockwise),
    // then moved by (moveX, moveY): solids, shapes and their placing.
    double turnDegrees = 0.0;
    double moveX = 0.0, moveY = 0.0;

    std::string Name() const;
};

// The model text rewritten; throws std::runtime_error naming a shape member it does not know how
// to turn (so that a new member is not left unturned unnoticed).
std::string TransformModel(const std::string& modelText, const TModelTransform& transform);
