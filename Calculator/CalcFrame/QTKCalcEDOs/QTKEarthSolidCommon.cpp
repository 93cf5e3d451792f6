#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthSolidCommon.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;

thread_local const void* tSwitchesForcedOn = nullptr;

// The index of the face of Solid that looks straight up (Up) or down at the
// level Z, when there is exactly one; -1 otherwise.
int LevelFace(const TVRMPolyhedron3d& solid, double z, bool up)
{
    int found = -1;
    for (int i = 0; i < solid.GetFaceCount(); ++i) {
        const TVRMFace3d& face = solid.GetFace(i);
        if (!SameValue(face.GetNormal().z, up ? 1.0 : -1.0, CLengthTol) || face.GetLoopCount() != 1 ||
            !SameValue(face.GetLoop(0).front().z, z, CLengthTol))
            continue;
        if (found >= 0)
            return -1;
        found = i;
    }
    return found;
}

// A layer laid on another (a frozen layer on the earth below it) whose
// bottom face is the lower solid's top face, corner for corner: the two
// faces go and the rest of both is the union, without a boolean.
bool StackOn(TVRMPolyhedron3d& lower, const TVRMPolyhedron3d& upper)
{
    const double z = upper.GetBox().min.z;
    const int top = LevelFace(lower, z, true);
    const int base = LevelFace(upper, z, false);
    if (top < 0 || base < 0)
        return false;
    const TVRMLoop3d& a = lower.GetFace(top).GetLoop(0);
    const TVRMLoop3d& b = upper.GetFace(base).GetLoop(0);
    if (a.size() != b.size() || std::abs(lower.GetFace(top).GetArea() - upper.GetFace(base).GetArea()) > CLengthTol)
        return false;
    for (const TVRMPoint3d& p : a)
        if (std::none_of(b.begin(), b.end(), [&](const TVRMPoint3d& q) { return p.IsEqualTo(q, CLengthTol); }))
            return false;
    std::vector<TVRMFace3d> faces;
    for (int i = 0; i < lower.GetFaceCount(); ++i)
        if (i != top)
            faces.push_back(lower.GetFace(i));
    for (int i = 0; i < upper.GetFaceCount(); ++i)
        if (i != base)
            faces.push_back(upper.GetFace(i));
    lower = TVRMPolyhedron3d(std::move(faces));
    return true;
}

}  // namespace

bool FacesUp(const TVRMFace3d& face)
{
    return SameValue(face.GetNormal().z, 1.0, CLengthTol);
}

bool IsEarthShellFace(int kind, const TVRMFace3d& face, bool isBottom)
{
    return kind == 0   ? SameValue(face.GetNormal().z, 0.0, CLengthTol)
           : kind == 1 ? !FacesUp(face) && !isBottom
                       : isBottom;
}

std::unique_ptr<TVRMPolyhedron3d> CutEarthAt(const TVRMPolyhedron3d& solid, double z,
                                             std::unique_ptr<TVRMPolyhedron3d>* above)
{
    const TVRMPlane3d plane({0, 0, 1}, {0, 0, z});
    std::unique_ptr<TVRMPolyhedron3d> upper;
    std::unique_ptr<TVRMPolyhedron3d> lower = solid.Cut(plane, upper, CVRMPlaneEpsilon);
    if (above)
        *above = upper ? std::move(upper) : std::make_unique<TVRMPolyhedron3d>();
    return lower ? std::move(lower) : std::make_unique<TVRMPolyhedron3d>();
}

std::unique_ptr<TVRMPolyhedron3d> EarthPartAbove(const TVRMPolyhedron3d& solid, double z)
{
    std::unique_ptr<TVRMPolyhedron3d> above;
    CutEarthAt(solid, z, &above);
    return above;
}

void UniteEarthLayer(TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b)
{
    if (!b.HasFaces())
        return;
    if (!a.HasFaces())
        a = b;
    else if (!StackOn(a, b))
        TVRMNewPolyBooleanOperator::BooleanOperate(a, b, CVRMBoolUnion);
}

std::unique_ptr<TVRMPolyhedron3d> UniteEarthLayers(IQTKEarthworkCalcEDO& earthwork)
{
    auto total = std::make_unique<TVRMPolyhedron3d>();
    for (const auto& layer :
         {earthwork.GetEarthSolidCalc(), earthwork.GetWetSolidCalc(), earthwork.GetFrozenSolidCalc()})
        if (layer->GetVolume() > CLengthTol && layer->GetSolid())
            UniteEarthLayer(*total, *layer->GetSolid());
    return total;
}

void DropLastDeductDetail()
{
    if (GIsDetailMode)
        if (TQTKDeductDetailContainer* details = GetDeductDetailContainer(); details && details->GetCount() > 0)
            details->Delete(details->GetCount() - 1);
}

void FillEarthworkOriginalDetail(IQTKEarthworkCalcEDO& earthwork, int kind, double originalQty)
{
    switch (kind) {
        case 0:
            earthwork.GetEarthSolidCalc();
            break;
        case 1:
            earthwork.GetFrozenSolidCalc();
            break;
        case 2:
            earthwork.GetWetSolidCalc();
            break;
        case 3:
            earthwork.GetLaggingBoardShell();
            break;
        case 4:
            earthwork.GetTotalSolidCalc();
            break;
        default:
            return;
    }
    TQTKDeductDetailContainer* details = GetDeductDetailContainer();
    if (details && details->GetCount() > 0)
        details->GetItems(0)->SetDedcutExpr(kind == 3 ? MM2ToM2(originalQty) : MM3ToM3(originalQty));
}

double ReadEarthLayerThickness(const IQTKElementDrawObj* drawObj, const char* name)
{
    const IPropValues* values = drawObj->GetPropValues();
    double value = 0.0;
    if (values && values->HasProp(name) && !values->IsPropNull(name)) {
        value = EdoPropValueFloat(values, name);
    } else {
        IRDXRecord* record = drawObj->GetRecord();
        const IRDXTable* table = record ? record->GetTable() : nullptr;
        const IRDXTable* project = table ? FindTableNear(table->GetDatabase(), "ProjInfo") : nullptr;
        value = FieldValueFloat(project ? project->GetRow(0) : nullptr, name, 0.0);
    }
    return std::max(0.0, value);
}

TQTKEarthSwitchesForcedOn::TQTKEarthSwitchesForcedOn(const void* edo) : saved_(tSwitchesForcedOn)
{
    tSwitchesForcedOn = edo;
}

TQTKEarthSwitchesForcedOn::~TQTKEarthSwitchesForcedOn()
{
    tSwitchesForcedOn = saved_;
}

bool TQTKEarthSwitchesForcedOn::IsForcedOn(const void* edo)
{
    return edo && tSwitchesForcedOn == edo;
}
