/*
 * Builds element type sets and wraps polygon sets and polyhedra in counted holders that own them.
 */
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

TQTKElementTypeSet MakeElementTypeSet(std::initializer_list<int> typeIds)
{
    TQTKElementTypeSet set;
    // Ids outside 0..255 are dropped silently: {0, 25, 300} sets bits 0 and 25 only.
    for (int id : typeIds)
        if (id >= 0 && id < static_cast<int>(set.size()))
            set.set(static_cast<size_t>(id));
    return set;
}

TQTKSectionPoly::TQTKSectionPoly(std::unique_ptr<TVRMMultiPolygon2d> polygon) : polygon_(std::move(polygon)) {}

// Defined here because deleting the polygon needs its complete type, which the header only
// forward-declares.
TQTKSectionPoly::~TQTKSectionPoly() = default;

TQTKPolyhedron3dIntf::TQTKPolyhedron3dIntf(std::unique_ptr<TVRMPolyhedron3d> polyhedron)
    : polyhedron_(std::move(polyhedron))
{
    // Tests the member, since the moved-from parameter is already null.
    QTK_ASSERT(polyhedron_ != nullptr);
}

TQTKPolyhedron3dIntf::~TQTKPolyhedron3dIntf() = default;

Ref<IQTKPolyhedron3dIntf> MakePolyhedronHolder(std::unique_ptr<TVRMPolyhedron3d> polyhedron)
{
    return Ref<IQTKPolyhedron3dIntf>(new TQTKPolyhedron3dIntf(std::move(polyhedron)));
}
