/*
 * Turns a slab's solid into the shells that the area and formwork rules measure, and answers the
 * questions that decide which faces belong in them. For plane slabs the code relies on the order
 * of the faces: n-1 is the soffit, n-2 the top, and the lower indexes are the sides. For curved
 * slabs the faces are picked by their direction or with the slab's shape instead. A missing solid
 * or one without faces gives an empty shell rather than a null pointer.
 */
#include "Calculator/Strategies/SlabStrategies/QTKSlabCalcCommon.h"

#include <cmath>
#include <string>

#include "Calculator/Common/QTKBeamCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

std::unique_ptr<TVRMPolyhedronShell3d> BuildSoffitShell(IQTKSlabCalculator& slab)
{
    const TVRMPolyhedron3d* solid = slab.GetOriginalPolyhedron();
    if (!solid || solid->GetFaceCount() == 0)
        return std::make_unique<TVRMPolyhedronShell3d>();
    return std::make_unique<TVRMPolyhedronShell3d>(*solid, solid->GetFaceCount() - 1);
}

std::shared_ptr<TQTKShellCalc3d> NewSlabSurfaceCalc(IQTKSlabCalculator& slab, const TVRMPolyhedron3d* curved)
{
    const IQTKElementDrawObj* drawObj = slab.GetElementDrawObj();
    std::unique_ptr<TVRMPolyhedronShell3d> shell;
    if (slab.IsCurvedFaceShape()) {
        const auto* shape = drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
        // Without a solid or a face shape the calculator still gets a shell, an empty one, so
        // callers receive a calculator in every case.
        shell = curved && shape ? BuildSlopeSideFaceShell(*curved, *shape, true)
                                : std::make_unique<TVRMPolyhedronShell3d>();
    } else
        shell = BuildSoffitShell(slab);
    return std::make_shared<TQTKShellCalc3d>(std::move(shell), RecordRef(drawObj ? drawObj->GetRecord() : nullptr),
                                             1.0);
}

bool IsDoubleFormboardFace(const TVRMVector3d& normal, const TableSourceRef& settings)
{
    const IRDXRecord* row = GetSettingRow(settings, "QTKSlabCalcSettings");
    const double angle = FieldValueFloat(row, "DoubleFormboardAngle", 90.0);
    // The z of a unit normal is the cosine of the face's tilt. At 60° the limit is 0.5: a top
    // tilted 70° has z 0.34 and passes, one tilted 30° has z 0.87 and does not.
    const double limit = std::cos(angle * CVRMPi / 180.0);
    const double z = normal.z;
    // The lower bound is needed because a face that looks down has a negative z and would pass the
    // upper bound alone.
    return GreaterEqualThan(z, 0.0) && LessEqualThan(z, limit);
}

bool IsArchSlabDoubleFormboard(const TableSourceRef& settings)
{
    // A missing setting reads as -1 and so counts as no.
    return FieldValueInteger(GetSettingRow(settings, "QTKSlabCalcSettings"), "ArchSlabFormboardMethod", -1) == 1;
}

std::unique_ptr<TVRMPolyhedronShell3d> BuildSlabFormboardShell(const TVRMPolyhedron3d& slab, bool curved,
                                                               const TableSourceRef& settings)
{
    if (slab.GetFaceCount() == 0)
        return std::make_unique<TVRMPolyhedronShell3d>();
    // Curved slabs leave here, so "DoubleFormboardAngle" has no effect on them.
    if (curved)
        return IsArchSlabDoubleFormboard(settings) ? BuildNonVerticalFaceShell(slab)
                                                   : BuildTopOrBottomFaceShell(slab, false);
    const int n = slab.GetFaceCount();
    // In a solid of 6 faces these are face 5 and, if it passes, face 4. A solid of one face has no
    // n-2, hence the count test.
    std::vector<int> faces{n - 1};
    if (n >= 2 && IsDoubleFormboardFace(slab.GetFace(n - 2).GetNormal(), settings))
        faces.push_back(n - 2);
    return std::make_unique<TVRMPolyhedronShell3d>(slab, faces);
}

std::unique_ptr<TVRMPolyhedronShell3d> BuildSideShellInSlab(const TVRMPolyhedron3d& slab,
                                                            const TVRMPolyhedron3d& element, bool curvedSlab)
{
    const int m = element.GetFaceCount();
    std::vector<int> sides;
    for (int i = 0; i < m; ++i) {
        // For a box of 6 faces the index test keeps faces 0 to 3. In a curved slab a slanted side
        // is left out, since its normal has a z other than 0.
        if (curvedSlab ? SameValue(element.GetFace(i).GetNormal().z, 0.0) : i < m - 2)
            sides.push_back(i);
    }
    // The shell is made of the element's faces, not the slab's, so what the intersection leaves is
    // the part of the element's sides within the slab.
    auto shell = std::make_unique<TVRMPolyhedronShell3d>(element, sides);
    // Kinds 3: the faces lying on the slab's own faces stay too.
    TVRMNewPolyBooleanOperator::BooleanOperate(*shell, slab, CVRMBoolIntersect, 3, 1);
    return shell;
}

int SlabFormboardKinds(IRDXRecord* slab, IRDXRecord* element, const TableSourceRef& ruleContext)
{
    // Zero or more gives kind 1: the flush faces stay with the slab unless the element strictly
    // comes first.
    return CompareFormboardPriority(slab, element, ruleContext) < 0 ? 3 : 1;
}

bool IsFillerOrPartitionWall(IRDXRecord* wall)
{
    // A wall without a type reads as -1 and is neither of the two.
    const int type = EdoPropValueInteger(GetRecordPropValues(wall), "Type", -1);
    return type == 2 || type == 5;
}

bool IsExternalTieBeam(IRDXRecord* tieBeam)
{
    return !GetFamilyEDO<IQTKTieBeamCalculator>(tieBeam, "tie beam")->IsNotOnInnerWall();
}
