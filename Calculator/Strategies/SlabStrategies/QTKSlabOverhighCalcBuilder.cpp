/*
 * Works out how high a slab stands from the faces of its solid and has the base builder cut the
 * solid, the formwork shell or the side faces into weighted pieces. A builder lives for one build:
 * it reads or measures the top, tests for over height, cuts, and on destruction leaves its
 * elevations on the slab for later builders. The three functions at the end are the way in for the
 * rules; they run a builder when the slab holds no calculator of that kind yet and otherwise
 * return the stored one. All the measuring of flat slabs relies on the face order, with the top
 * face second to last and the soffit last.
 */
#include "Calculator/Strategies/SlabStrategies/QTKSlabOverhighCalcBuilder.h"

#include <algorithm>
#include <utility>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKOverHighBottomElevCalculator.h"
#include "Calculator/Common/QTKOverhighCalcHolderIntf.h"
#include "Calculator/Common/QTKSlabCalcEDOIntf.h"
#include "Calculator/Strategies/SlabStrategies/QTKSlabCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// A floor slab's bottom: no top ever lies the critical height above it.
constexpr double CNeverOverHighBottom = 2147483647.0;
// Start value for a search over faces: the highest z starts at its negative and the lowest at the
// value itself. If no face matches, the pair stays inverted and its mid-height reads 0.
constexpr double CNoElev = 2147483647.0;

// Methods 0 and 2 measure the top face, the others the soffit.
bool MeasuresTopFace(int method)
{
    return method == 0 || method == 2;
}

}  // namespace

TQTkSlabOverhighCalcBuilder::TQTkSlabOverhighCalcBuilder(const RecordRef& subject, const TableSourceRef& business,
                                                         const TableSourceRef& ruleContext, bool keepElevations)
    : TQTKOverHighCalcBuilder(subject, business, ruleContext, "QTKSlabCalcSettings"), keepElevations_(keepElevations)
{
    // The slab object is used at once on the next line, so the subject must be a slab. Its solid
    // may be missing; GetSlabSolid then gives null.
    slab_ = GetSlabEDO(GetDrawObj()->GetRecord());
    solid_ = slab_->GetOriginalPolyhedronIntf();
}

TQTkSlabOverhighCalcBuilder::~TQTkSlabOverhighCalcBuilder()
{
    // The first builder's elevations stay with the slab. A builder that
    // cannot measure the slab leaves none (its rule has failed already).
    try {
        // The elevations are worked out here even if no caller asked for them. Nothing may be
        // thrown out of a destructor, hence the catch around it.
        if (keepElevations_ && !slab_->GetOverhighElev())
            slab_->SetOverhighElev(std::make_shared<TQTKOverhighElev>(TQTKOverhighElev{GetTopElev(), GetBottomElev()}));
    } catch (...) {
    }
}

const TVRMPolyhedron3d* TQTkSlabOverhighCalcBuilder::GetSlabSolid() const
{
    return solid_ ? solid_->GetPolyhedron() : nullptr;
}

bool TQTkSlabOverhighCalcBuilder::IsOverHigh()
{
    // This test comes before the base one because measuring a flat slab's top asserts at least two
    // faces.
    const TVRMPolyhedron3d* solid = GetSlabSolid();
    return solid && solid->GetFaceCount() >= 2 && TQTKOverHighCalcBuilder::IsOverHigh();
}

double TQTkSlabOverhighCalcBuilder::CalcBottomElev()
{
    if (EdoPropValueInteger(GetDrawObj()->GetPropValues(), "IsFloorSlab", 0) == 1)
        return CNeverOverHighBottom;
    return TQTKOverHighBottomElevCalculator::GetSlabBottomElev(slab_.get(), GetRuleContext());
}

TQTkSlabOverhighCalcBuilder::TZRange TQTkSlabOverhighCalcBuilder::CurvedFaceRange(bool up) const
{
    // An upright face, with a normal z of 0, counts for neither direction. Each matching face
    // widens the range by its whole box, so a sloped face from 3000 to 3600 gives lo 3000 and hi
    // 3600.
    TZRange range{-CNoElev, CNoElev};
    const TVRMPolyhedron3d* solid = GetSlabSolid();
    for (int i = 0; solid && i < solid->GetFaceCount(); ++i) {
        const TVRMFace3d& face = solid->GetFace(i);
        const double z = face.GetNormal().z;
        if (up ? GreaterThan(z, 0.0) : LessThan(z, 0.0)) {
            const TVRMBox3d box = face.GetBox();
            range.hi = std::max(range.hi, box.max.z);
            range.lo = std::min(range.lo, box.min.z);
        }
    }
    return range;
}

double TQTkSlabOverhighCalcBuilder::CalcTopElev(int method)
{
    // Stored elevations come first, so the volume, formwork and side builders of one slab share
    // the same top even if their methods differ.
    if (const std::shared_ptr<TQTKOverhighElev> stored = slab_->GetOverhighElev())
        return stored->FirstElev;
    if (slab_->IsCurvedFaceShape()) {
        const TZRange range = CurvedFaceRange(MeasuresTopFace(method));
        // For faces between 3000 and 3600, methods 0 and 1 give 3600 and the others the middle,
        // 3300.
        return method == 0 || method == 1 ? range.hi : (range.hi + range.lo) / 2;
    }
    const TVRMPolyhedron3d* solid = GetSlabSolid();
    QTK_ASSERT(solid && solid->GetFaceCount() >= 2);
    const int n = solid->GetFaceCount();
    // In a flat slab with six faces the top face is number 4 and the soffit number 5. A solid with
    // another face order would be measured at the wrong face.
    const TVRMBox3d box = solid->GetFace(MeasuresTopFace(method) ? n - 2 : n - 1).GetBox();
    return method == 0 || method == 1 ? box.max.z : (box.max.z + box.min.z) / 2;
}

// Measures the highest point on the solid itself and does not read the stored elevations. With
// method 2 and a top face from 3000 to 3600 the top elevation is 3300, but the layer count still
// runs to 3600.
double TQTkSlabOverhighCalcBuilder::GetCountTopElev()
{
    const int method = GetTopElevCalcMethod();
    if (slab_->IsCurvedFaceShape()) {
        // -1.0 marks a top not yet computed; a slab whose top is exactly -1.0 is merely searched
        // again with the same result. A method outside 0 to 3 gives -2147483647 for a curved slab.
        if (countTop_ == -1.0)
            countTop_ = method >= 0 && method <= 3 ? CurvedFaceRange(MeasuresTopFace(method)).hi : -CNoElev;
        return countTop_;
    }
    const TVRMPolyhedron3d* solid = GetSlabSolid();
    QTK_ASSERT(solid && solid->GetFaceCount() >= 2);
    const int n = solid->GetFaceCount();
    return solid->GetFace(MeasuresTopFace(method) ? n - 2 : n - 1).GetBox().max.z;
}

double TQTkSlabOverhighCalcBuilder::GetValueListTop()
{
    const TVRMPolyhedron3d* solid = GetSlabSolid();
    // Without faces to measure, the box of the drawn element stands in for the solid's.
    return solid && solid->HasFaces() ? solid->GetBox().max.z : GetDrawObj()->GetBox().max.z;
}

std::unique_ptr<TVRMOverhighSolidCalc3d> TQTkSlabOverhighCalcBuilder::BuildSolidCalc(const TVRMPolyhedron3d* solid)
{
    if (!solid)
        solid = GetSlabSolid();
    // Over height is judged by the slab's own solid and elevations, even when the caller passes
    // another solid to cut. The empty calculator spares callers a null check.
    if (!solid || !IsOverHigh())
        return std::make_unique<TVRMOverhighSolidCalc3d>();
    return TQTKOverHighCalcBuilder::BuildSolidCalc(*solid);
}

std::unique_ptr<TVRMOverhighShellCalc3d> TQTkSlabOverhighCalcBuilder::BuildShellCalc(const TVRMPolyhedronShell3d& shell)
{
    if (!IsOverHigh())
        return std::make_unique<TVRMOverhighShellCalc3d>();
    // The base must be named here: an unqualified call would find this same method and recurse
    // without end.
    return TQTKOverHighCalcBuilder::BuildShellCalc(shell);
}

std::unique_ptr<TVRMOverhighShellCalc3d> TQTkSlabOverhighFormboardCalcBuilder::BuildOverhighFormboardCalc()
{
    // Asked before the shell is built, to save that work for a slab that is not over height. The
    // shell comes from a virtual method, so the side builder reuses this path with its side faces.
    if (!IsOverHigh())
        return std::make_unique<TVRMOverhighShellCalc3d>();
    return BuildShellCalc(*BuildOverhighFormboardShell());
}

std::unique_ptr<TVRMPolyhedronShell3d> TQTkSlabOverhighFormboardCalcBuilder::BuildOverhighFormboardShell()
{
    const TVRMPolyhedron3d* solid = GetSlabSolid();
    if (!solid)
        return std::make_unique<TVRMPolyhedronShell3d>();
    return BuildSlabFormboardShell(*solid, GetSlab().IsCurvedFaceShape(), GetRuleContext());
}

std::unique_ptr<TVRMPolyhedronShell3d> TQTkSlabOverhighSideFormboardCalcBuilder::BuildOverhighFormboardShell()
{
    const TVRMPolyhedron3d* solid = GetSlabSolid();
    if (!solid)
        return std::make_unique<TVRMPolyhedronShell3d>();
    // The faces of a curved slab have no fixed top and soffit positions to leave out, so its sides
    // are picked by being upright.
    if (GetSlab().IsCurvedFaceShape())
        return BuildVerticalFaceShell(*solid);
    std::vector<int> sides;
    // Leaves out the last two faces, the top and the soffit: six faces give sides 0 to 3, and two
    // or fewer give none.
    for (int i = 0; i + 2 < solid->GetFaceCount(); ++i)
        sides.push_back(i);
    return BuildFaceShell(*solid, sides);
}

namespace {

Ref<IQTKOverhighCalcHolder> SlabHolder(const RecordRef& subject)
{
    QTK_ASSERT(subject);
    const Ref<IQTKOverhighCalcHolder> holder = RefCast<IQTKOverhighCalcHolder>(GetSlabEDO(subject.get()));
    QTK_ASSERT(holder);
    return holder;
}

}  // namespace

std::shared_ptr<TVRMOverhighSolidCalc3d> GetOrBuildSlabOverhighVolume(const RecordRef& subject,
                                                                      const TableSourceRef& business,
                                                                      const TableSourceRef& ruleContext,
                                                                      const TQTKSlabOverhighSolidBuild& build)
{
    return SlabHolder(subject)
        ->GetOrBuildOverhighCalcs([&](TQTKOverhighCalcSet& stored) {
            // A build function passed by a later caller is ignored once a volume is stored. The
            // temporary builder ends with this statement, so its elevations reach the slab before
            // the callback returns.
            if (!stored.volume)
                stored.volume =
                    build ? build() : TQTkSlabOverhighVolCalcBuilder(subject, business, ruleContext).BuildSolidCalc();
        })
        .volume;
}

std::shared_ptr<TVRMOverhighShellCalc3d> GetOrBuildSlabOverhighFormboard(const RecordRef& subject,
                                                                         const TableSourceRef& business,
                                                                         const TableSourceRef& ruleContext,
                                                                         const TQTKSlabOverhighShellBuild& build)
{
    return SlabHolder(subject)
        ->GetOrBuildOverhighCalcs([&](TQTKOverhighCalcSet& stored) {
            // Volume and formwork sit in the same set but are filled separately, so asking for one
            // does not build the other. Callers share the returned calculator, and what one rule
            // changes in it the next rule sees.
            if (!stored.formboard)
                stored.formboard = build ? build()
                                         : TQTkSlabOverhighFormboardCalcBuilder(subject, business, ruleContext)
                                               .BuildOverhighFormboardCalc();
        })
        .formboard;
}

std::shared_ptr<TVRMOverhighShellCalc3d> GetOrBuildSlabOverhighSideFormboard(const RecordRef& subject,
                                                                             const TableSourceRef& business,
                                                                             const TableSourceRef& ruleContext,
                                                                             const TQTKSlabOverhighShellBuild& build)
{
    const Ref<IQTKSlabCalculator> slab = GetSlabEDO(subject.get());
    // The side formwork has a store of its own, apart from the set that holds volume and formwork.
    return slab->GetOrBuildOverhighSideFormboardCalc([&]() {
        std::shared_ptr<TVRMOverhighShellCalc3d> calc =
            build
                ? build()
                : TQTkSlabOverhighSideFormboardCalcBuilder(subject, business, ruleContext).BuildOverhighFormboardCalc();
        // Marked inside the build callback, so the pieces carry the arc flag before the calculator
        // is stored and later callers need not set it. A build function must not return null, as
        // its pieces are counted here.
        if (ShapeHasArc(slab->GetElementDrawObj()) || slab->IsCurvedFaceShape())
            for (int i = 0; i < calc->GetCount(); ++i)
                calc->GetItem(i)->SetIsArc(true);
        return calc;
    });
}
