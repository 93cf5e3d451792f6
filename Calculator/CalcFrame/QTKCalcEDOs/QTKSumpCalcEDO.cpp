/*
 * Turns a sump into the solids and face shells that its quantities are measured on. A builder made
 * on the element's draw object supplies the body and the hole; the original solid unites them, and
 * the volume solid is compared against that union to tell concrete from a bare hole. The shell
 * getters then pick faces by the z of their normals. Results are stored on first request, and
 * FreeCalcCache drops the calculators only. GetBodySolid builds nothing itself: it reads what
 * BuildOriginalPolyhedron stored, so the original solid has to be built first.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKSumpCalcEDO.h"

#include <cmath>
#include <vector>

#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKSumpCommon.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// One tolerance serves elevations, components of normals and volumes alike. For a normal, z =
// 0.9995 still counts as 1, while 0.998 does not.
constexpr double CLengthTol = 0.0010123456789;

// Passes ownership to a pointer to const, so a stored solid can be read but not altered. Null
// stays null, which callers read as "no such solid".
std::shared_ptr<const TVRMPolyhedron3d> Shared(std::unique_ptr<TVRMPolyhedron3d> solid)
{
    return solid ? std::shared_ptr<const TVRMPolyhedron3d>(std::move(solid)) : nullptr;
}

// The wanted z picks the kind of face: 1 looks up, -1 looks down, and 0 selects upright faces in
// spite of the name.
bool IsLevel(const TVRMFace3d& face, double nz)
{
    return SameValue(face.GetNormal().z, nz, CLengthTol);
}

// The plan of a level face: its loops seen from above.
TVRMMultiPolygon2d PlanOf(const TVRMFace3d& face)
{
    TVRMMultiPolygon2d plan;
    for (const TVRMLoop3d& loop : face.GetLoops()) {
        std::vector<TVRMPoint2d> points;
        for (const TVRMPoint3d& p : loop)
            points.push_back({p.x, p.y});
        plan.Add(TVRMPolygon2d(points));
    }
    return plan;
}

// An upright face of the body stands on a step of it (a level face looking up
// at its foot and under it), not at the foot of the sump.
bool StandsOnAStep(const TVRMFace3d& upright, const std::vector<const TVRMFace3d*>& upwardFaces)
{
    // One point stands for the whole face. If none can be found the face counts as not standing on
    // a step, so the caller keeps it.
    TVRMPoint3d inside;
    if (!upright.GetOnePointInLoop(inside))
        return false;
    const double foot = upright.GetBox().min.z;
    for (const TVRMFace3d* step : upwardFaces) {
        // A level face has one height, so its base point is enough. With the foot at -1500, a step
        // at -1500 goes on to the plan test and one at -900 is passed over.
        if (!SameValue(step->GetPlane().GetBasePoint().z, foot, CLengthTol))
            continue;
        if (TVRMPositionFunc2d::PointPosition({inside.x, inside.y}, PlanOf(*step), CLengthTol) != 2)
            return true;
    }
    return false;
}

}  // namespace

TQTKSumpCalcEDO::~TQTKSumpCalcEDO() = default;

std::unique_ptr<TVRMPolyhedron3d> TQTKSumpCalcEDO::BuildOriginalPolyhedron()
{
    const TSumpPolyhedronBuilder builder(GetElementDrawObj());
    std::shared_ptr<const TVRMPolyhedron3d> body = Shared(builder.BuildSumpPoly3d(false));
    std::unique_ptr<TVRMPolyhedron3d> hole = builder.BuildSumpHolePoly3d();
    std::unique_ptr<TVRMPolyhedron3d> result;
    if (body) {
        // The union changes its left operand in place, and body is also stored for GetBodySolid,
        // so the union works on a clone.
        result = body->Clone();
        if (hole)
            TVRMNewPolyBooleanOperator::BooleanOperate(*result, *hole, CVRMBoolUnion);
    } else {
        // With neither body nor hole the result is an empty solid, not null, because users of the
        // original solid dereference it untested.
        result = hole ? std::move(hole) : std::make_unique<TVRMPolyhedron3d>();
    }
    // The body read by the texts lives as long as the object: a rule on
    // another thread may hold the first one while a second build runs.
    KeepOnce(bodySolid_, [&] { return body; });
    return result;
}

// A missing solid becomes an empty one, so GetVolumeSolid can clone it without a null test.
std::unique_ptr<TVRMPolyhedron3d> TQTKSumpCalcEDO::BuildRelationPolyhedron()
{
    std::unique_ptr<TVRMPolyhedron3d> solid = GetElementDrawObj()->BuildPolyhedron(true, nullptr, 0.0, 0);
    return solid ? std::move(solid) : std::make_unique<TVRMPolyhedron3d>();
}

// The pointer is owned by holeSolid_, which FreeCalcCache leaves alone. It is null when the
// builder gives no hole, so callers must test it.
const TVRMPolyhedron3d* TQTKSumpCalcEDO::GetHoleSolid()
{
    return KeepOnce(holeSolid_,
                    [this] {
                        std::unique_ptr<TVRMPolyhedron3d> hole =
                            TSumpPolyhedronBuilder(GetElementDrawObj()).BuildSumpHolePoly3d();
                        return Shared(std::move(hole));
                    })
        .get();
}

// Null until BuildOriginalPolyhedron has run, and also afterwards for a sump without a body.
const TVRMPolyhedron3d* TQTKSumpCalcEDO::GetBodySolid()
{
    return Kept(bodySolid_).get();
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKSumpCalcEDO::GetVolumeSolid()
{
    return KeepOnce(volumeSolid_, [this]() -> std::shared_ptr<const TVRMPolyhedron3d> {
        const TVRMPolyhedron3d* hole = GetHoleSolid();
        const Ref<IQTKPolyhedron3dIntf> original = GetOriginalPolyhedronIntf();
        // Without a hole the volume comparison cannot be made: the concrete is the element's solid.
        if (hole && SameValue(hole->GetVolume(), original->GetPolyhedron()->GetVolume(), CLengthTol))
            return std::make_shared<const TVRMPolyhedron3d>();
        return Shared(GetRelationPolyhedronIntf()->GetPolyhedron()->Clone());
    });
}

// Collects face indexes, so when Take picks nothing the calculator gets an empty shell and is
// still not null. The template is defined in this source file, so only code here can instantiate
// it.
template <class Take>
std::shared_ptr<TQTKShellCalc3d> TQTKSumpCalcEDO::ShellOver(const TVRMPolyhedron3d& solid, Take take)
{
    std::vector<int> faces;
    for (int i = 0; i < solid.GetFaceCount(); ++i)
        if (take(solid.GetFace(i)))
            faces.push_back(i);
    return std::make_shared<TQTKShellCalc3d>(std::make_unique<TVRMPolyhedronShell3d>(solid, faces),
                                             RecordRef(GetElementDrawObj()->GetRecord()));
}

std::shared_ptr<TQTKSolidCalc3d> TQTKSumpCalcEDO::GetVolumeCalc()
{
    return KeepOnce(volumeCalc_, [this] {
        // The calculator gets its own copy, so nothing it does to its solid reaches volumeSolid_,
        // from which the bottom shells are also taken.
        return std::make_shared<TQTKSolidCalc3d>(GetVolumeSolid()->Clone(),
                                                 RecordRef(GetElementDrawObj()->GetRecord()));
    });
}

std::shared_ptr<TQTKShellCalc3d> TQTKSumpCalcEDO::GetHoleSideShell()
{
    return KeepOnce(holeSideShell_, [this] {
        std::unique_ptr<TVRMPolyhedronShell3d> shell = TSumpPolyhedronBuilder(GetElementDrawObj()).GetSumpHoleShell3d();
        return std::make_shared<TQTKShellCalc3d>(shell ? std::move(shell) : std::make_unique<TVRMPolyhedronShell3d>(),
                                                 RecordRef(GetElementDrawObj()->GetRecord()));
    });
}

std::shared_ptr<TQTKShellCalc3d> TQTKSumpCalcEDO::GetHoleBottomShell()
{
    return KeepOnce(holeBottomShell_, [this] {
        const TVRMPolyhedron3d* hole = GetHoleSolid();
        // Without a hole an empty solid stands in and yields an empty shell. The temporary lives
        // until ShellOver returns.
        return ShellOver(hole ? *hole : TVRMPolyhedron3d(), [](const TVRMFace3d& f) { return IsLevel(f, -1.0); });
    });
}

std::shared_ptr<TQTKShellCalc3d> TQTKSumpCalcEDO::GetBottomHorizonShell()
{
    return KeepOnce(bottomHorizonShell_, [this] {
        // Height is not tested, so level undersides above the lowest point are taken too, unlike
        // the sloped faces of GetBottomSideShell.
        return ShellOver(*GetVolumeSolid(), [](const TVRMFace3d& f) { return IsLevel(f, -1.0); });
    });
}

std::shared_ptr<TQTKShellCalc3d> TQTKSumpCalcEDO::GetBottomSideShell()
{
    return KeepOnce(bottomSideShell_, [this] {
        const std::shared_ptr<const TVRMPolyhedron3d> solid = GetVolumeSolid();
        // An empty solid has no meaningful box. The 0.0 is never compared then, as there are no
        // faces to test.
        const double lowest = solid->HasFaces() ? solid->GetBox().min.z : 0.0;
        return ShellOver(*solid, [lowest](const TVRMFace3d& f) {
            const double nz = f.GetNormal().z;
            // Sloped means neither level nor upright, and the face must reach the lowest
            // elevation. A face with nz = -0.707 whose foot is at the lowest point is taken; the
            // same face starting higher is not.
            return !SameValue(std::abs(nz), 1.0, CLengthTol) && !SameValue(nz, 0.0, CLengthTol) &&
                   SameValue(f.GetBox().min.z, lowest, CLengthTol);
        });
    });
}

std::shared_ptr<TQTKShellCalc3d> TQTKSumpCalcEDO::GetBottomVerticalShell()
{
    return KeepOnce(bottomVerticalShell_, [this] {
        auto shell = std::make_unique<TVRMPolyhedronShell3d>();
        // Builds the body afresh, so this shell does not depend on the original solid having been
        // built first, as GetBodySolid does.
        if (const std::unique_ptr<TVRMPolyhedron3d> body =
                TSumpPolyhedronBuilder(GetElementDrawObj()).BuildSumpPoly3d(false)) {
            // Holds pointers to faces of body, so it must not outlive body. It has to be complete
            // before the next loop, which checks each upright face against all the steps.
            std::vector<const TVRMFace3d*> upward;
            for (const TVRMFace3d& face : body->GetFaces())
                if (IsLevel(face, 1.0))
                    upward.push_back(&face);
            for (const TVRMFace3d& face : body->GetFaces())
                if (IsLevel(face, 0.0) && !StandsOnAStep(face, upward))
                    shell->AddFace(face);
            // Without a hole there is nothing to take off.
            if (const TVRMPolyhedron3d* hole = GetHoleSolid())
                TVRMNewPolyBooleanOperator::BooleanOperate(*shell, *hole, CVRMBoolSubtract, CVRMSuperpositionBoth);
        }
        return std::make_shared<TQTKShellCalc3d>(std::move(shell), RecordRef(GetElementDrawObj()->GetRecord()));
    });
}

std::shared_ptr<TQTKSolidCalc3d> TQTKSumpCalcEDO::GetBrickMoldSolidCalc()
{
    return KeepOnce(brickMoldCalc_, [this] {
        return std::make_shared<TQTKSolidCalc3d>(GetMergedSolid()->Clone(),
                                                 RecordRef(GetElementDrawObj()->GetRecord()));
    });
}

bool TQTKSumpCalcEDO::IsIntersectWith(IRDXRecord* record)
{
    // Compared by ID, so a different record object for the same slab also matches. Without a
    // record or a parent the general test decides.
    const IRDXRecord* parent = GetElementDrawObj()->GetParentRecord();
    if (record && parent && record->GetID() == parent->GetID())
        return true;
    return TQTKCalculatorEDO::IsIntersectWith(record);
}

void TQTKSumpCalcEDO::FreeCalcCache()
{
    TQTKCalculatorEDO::FreeCalcCache();
    // Declared before the guard, so they are destroyed after it: the lock is released first and
    // the old calculators are freed outside it.
    std::shared_ptr<TQTKSolidCalc3d> volume, brickMold;
    std::shared_ptr<TQTKShellCalc3d> holeSide, holeBottom, horizon, side, vertical;
    std::lock_guard guard(DataLock());
    std::swap(volume, volumeCalc_);
    std::swap(holeSide, holeSideShell_);
    std::swap(holeBottom, holeBottomShell_);
    std::swap(horizon, bottomHorizonShell_);
    std::swap(side, bottomSideShell_);
    std::swap(vertical, bottomVerticalShell_);
    std::swap(brickMold, brickMoldCalc_);
}

void TQTKSumpCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    TQTKCalculatorEDO::FillDeductDetail(qtyRecord);
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    // Adds detail only when the base class left the container empty, so nothing is listed twice.
    if (!qtyRecord || !container || container->GetCount() != 0)
        return;
    const int qty = qtyRecord->GetID();
    if (qty == 436 || qty == 437 || (qty >= 440 && qty <= 444) || qty == 636) {
        AddOriginalSolidDetail(qtyRecord);
        return;
    }
    if (qty != 438 && qty != 439)
        return;
    // The holder must stay in scope while solid, a reference into it, is in use.
    const Ref<IQTKPolyhedron3dIntf> holder = GetOriginalPolyhedronIntf();
    const TVRMPolyhedron3d& solid = *holder->GetPolyhedron();
    std::vector<int> faces;
    for (int i = 0; i < solid.GetFaceCount(); ++i) {
        const TVRMVector3d& n = solid.GetFace(i).GetNormal();
        const bool level = SameValue(n.x, 0.0, CLengthTol) && SameValue(n.y, 0.0, CLengthTol);
        // A normal of (1, 0, 0) goes to 438 only and (0, 0, -1) to 439 only. (0, 0, 1) goes to
        // neither, being level but looking up.
        if (qty == 438 ? !level : level && LessThan(n.z, 0.0, CLengthTol))
            faces.push_back(i);
    }
    IRDXRecord* record = GetElementDrawObj()->GetRecord();
    TQTKCurrentQty current = CurrentQtyOf(record);
    auto detail = std::make_unique<TQTKShellDeductDetail>(
        RecordRef(record), std::move(current.code), std::move(current.desc),
        std::make_unique<TVRMPolyhedronShell3d>(solid, faces), nullptr, UnitChange(qtyRecord, GetOriginalQty()));
    detail->SetIsOriginalQty(true);
    container->Add(std::move(detail));
}
