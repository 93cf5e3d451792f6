/*
 * Works out the quantities of a foot step from its outline, the tread width on each outline edge,
 * the step count and the height. ReadFootStep collects these inputs, and the plan rules move the
 * stepped edges inward to find the platform. EdgeDistance is the hook that sets how far each edge
 * moves, so the plan rules share GetPlatformPolygon and differ mainly in that one number. The
 * resulting plan, shell or solid goes into a calculator, the related walls are subtracted from it,
 * and the remaining area or volume is returned. An empty subject gives 0, while an element without
 * an outline throws.
 */
#include "Calculator/Strategies/OtherElementStrategies/QTKFootStepCalculator.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKPlanarCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/Interface.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

// One tolerance serves areas, lengths, distances and the z part of face normals, so changing it
// shifts all of these tests together.
constexpr double CTol = 0.0010123456789;
// Passed to Subtract to say which overlaps are taken: the level tread area uses 1, the risers and
// side faces use 3.
constexpr int CKeepShared = 1;
constexpr int CGiveUpShared = 3;
// The strip behind the top step that counts with the steps (mm).
constexpr double CTopStrip = 300.0;

// What the rules read of a foot step.
struct TFootStep {
    // Both pointers are borrowed from the record's draw object, so this struct must not outlive
    // the record.
    const IQTKElementDrawObj* drawObj = nullptr;
    const IQTKShape* shape = nullptr;
    TVRMPolygon2d ring;          // the outline's first ring
    std::vector<double> widths;  // tread width per edge, 0 without steps
    int steps = 0;
    double height = 0.0, bottom = 0.0;
};

// Throws when there is no outline to work with, so callers can use shape, ring and widths without
// checking them again.
TFootStep ReadFootStep(IRDXRecord* record)
{
    TFootStep f;
    f.drawObj = GetRecordDrawObj(record);
    // Drawn as a face or placed as a point element: both carry the outline
    // and its per-edge step widths.
    const IQTKShape* shape = f.drawObj ? f.drawObj->GetShape() : nullptr;
    const auto* face = FastCast<const IQTKFaceShape>(shape);
    const auto* point = FastCast<const IQTKPointShape>(shape);
    // The cast test stands first, so GetOutline is reached just when one of the two casts
    // succeeded.
    if ((!face && !point) || shape->GetOutline().GetCount() == 0)
        throw EIntfCastError("element " + std::to_string(record->GetID()) + " has no outline to step");
    f.shape = shape;
    // Treads and risers are built on the first ring alone. Further rings get no widths, though the
    // tread area still starts from the full outline.
    f.ring = shape->GetOutline().GetItems(0);
    const int edges = f.ring.GetCount();
    // Filled with zeros to match the ring edge for edge. An edge that carries no step info keeps
    // 0, which the rest of the code reads as an edge without steps.
    f.widths.assign(static_cast<size_t>(edges), 0.0);
    for (int i = 0; i < edges; ++i) {
        const IQTKEdgeInfo* edge = face ? face->GetEdgeInfo(i) : point->GetEdgeInfo(i);
        if (const auto* info = FastCast<const IFootStepEdgeInfo>(edge))
            f.widths[static_cast<size_t>(i)] = info->GetValue();
    }
    // The count is read as a float and cut to a whole number, so 2.9 would give 2 steps.
    f.steps = static_cast<int>(GetRecordPropFloat(record, "StepCount"));
    f.height = GetRecordPropFloat(record, "Height");
    // The lowest z of the element's box is the level from which the treads are laid and the risers
    // are stacked.
    f.bottom = f.drawObj->GetBox().min.z;
    return f;
}

// The polygon lying level at Z as a shell (its face looking up).
std::unique_ptr<TVRMPolyhedronShell3d> LevelShell(const TVRMMultiPolygon2d& plan, double z)
{
    // An empty or negligible plan gives a shell without faces, not a null pointer, so the result
    // can go straight into a calculator.
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    if (plan.GetCount() == 0 || plan.Area() <= CTol)
        return shell;
    // The slab's thickness of 1 does not enter the area: the slab is built just to obtain one of
    // its level faces.
    const std::unique_ptr<TVRMPolyhedron3d> slab =
        TVRMPolyhedron3d::CreateOnPlane(plan, TVRMPlane3d(TVRMVector3d{0, 0, 1}, TVRMPoint3d{0, 0, z}), 1.0);
    // Depends on the order in which the slab lists its faces. The wanted one is second from the
    // end, so a square plan with six faces gives index 4.
    if (slab && slab->GetFaceCount() >= 2)
        shell->AddFace(slab->GetFace(slab->GetFaceCount() - 2));
    return shell;
}

// The walls standing on the foot step off a shell: a line element by a prism
// of its plan from 100 below to 100 above the shell's box, anything else by
// its solid. The area left.
double DeductWallsFromStepShell(IRDXRecord* footStep, TQTKShellCalc3d& calc, int kinds)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(footStep, true);
    TRecordList walls;
    edo->GetRelatedByTypes(MakeElementTypeSet({0, 1}), &walls);
    for (const RecordRef& wall : walls) {
        const Ref<IQTKLineEntBaseCalcEDO> line = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(wall, true));
        // A wall that is no line element has no plan to raise into a prism, so its own solid is
        // used, and one without faces is skipped.
        if (!line) {
            const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(wall.get());
            if (solid && solid->HasFaces())
                calc.Subtract(*solid, wall.get(), kinds);
            continue;
        }
        // Shell and box are fetched inside the loop, so each wall is fitted to what the calculator
        // holds at that moment.
        const TVRMPolyhedronShell3d* shell = calc.GetShell();
        const TVRMMultiPolygon2d* plan = line->GetPlanPolygon();
        if (!shell || !shell->HasFaces() || !plan || plan->GetCount() == 0)
            continue;
        TVRMBox3d box = shell->GetFace(0).GetBox();
        for (const TVRMFace3d& face : shell->GetFaces())
            box.Extend(face.GetBox());
        // The margin matters for a level shell, whose box has no height: at z 0 the prism runs
        // from -100 to 100 and cuts right through it. A shell from 0 to 450 gets a prism 650 high,
        // from -100 to 550.
        const std::unique_ptr<TVRMPolyhedron3d> prism =
            TVRMPolyhedron3d::CreatePrism(*plan, box.min.z - 100.0, box.max.z - box.min.z + 200.0);
        if (prism && prism->HasFaces())
            calc.Subtract(*prism, wall.get(), kinds);
    }
    return calc.GetArea();
}

// The platform less the walls' plans.
double PlatformArea(IRDXRecord* footStep, const TVRMPolygon2d& platform)
{
    TVRMMultiPolygon2d plan;
    plan.Add(platform);
    TQTKPlanarCalc2d calc(plan, RecordRef(footStep));
    TRecordList walls;
    GetCalcEDO(footStep, true)->GetRelatedByTypes(MakeElementTypeSet({0, 1}), &walls);
    // Walls that are no line elements are passed over here, whereas DeductWallsFromStepShell falls
    // back to their solid.
    for (const RecordRef& wall : walls)
        if (const Ref<IQTKLineEntBaseCalcEDO> line = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(wall, true)))
            if (const TVRMMultiPolygon2d* wallPlan = line->GetPlanPolygon())
                calc.Sub(*wallPlan, wall.get(), true, true);
    return calc.GetArea();
}

// Takes over the shell. The foot step's solid is shared and const, so the calculator gets a clone
// of it, or null when the element has no solid.
std::unique_ptr<TQTKShellCalc3d> ShellCalc(std::unique_ptr<TVRMPolyhedronShell3d> shell, IRDXRecord* footStep)
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(footStep);
    return std::make_unique<TQTKShellCalc3d>(std::move(shell), RecordRef(footStep), solid ? solid->Clone() : nullptr,
                                             1.0);
}

// The risers: N rows of height H / N, the first on the stepped edges, each
// next one on those edges moved in by one more tread.
std::unique_ptr<TVRMPolyhedronShell3d> RiserFaces(const TFootStep& f)
{
    // With height 450, 3 steps and treads of 300, h is 150: the rows start at 0, 150 and 300 above
    // the bottom and stand 0, 300 and 600 inside the stepped edges.
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    // Without a step count the division is avoided and the first row takes the full height, which
    // leaves one riser on each stepped edge.
    const double h = f.steps > 0 ? f.height / f.steps : f.height;
    const int edges = f.ring.GetCount();
    // Moving the ring can change its edges, so map leads from an edge of the moved ring back to
    // the outline edge whose width decides whether a riser stands there. The unmoved ring needs no
    // map.
    const auto addRow = [&](const TVRMPolygon2d& ring, const std::vector<int>* map, double z) {
        for (int i = 0; i < ring.GetCount(); ++i) {
            const int source = map ? (*map)[static_cast<size_t>(i)] : i;
            if (source < 0 || source >= edges || f.widths[static_cast<size_t>(source)] == 0.0)
                continue;
            shell->AddFace(ring.GetEdge(i), false, z, z + h, z, z + h);
        }
    };
    addRow(f.ring, nullptr, f.bottom);
    for (int j = 1; j < f.steps; ++j) {
        std::vector<double> distances(f.widths.size());
        // A negative distance moves an edge inward. Edges of width 0 stay in place whatever j is.
        for (size_t i = 0; i < distances.size(); ++i)
            distances[i] = -f.widths[i] * j;
        TVRMPolygon2d moved;
        std::vector<int> map;
        // When the treads leave no room for a further row and the move fails, that row is left out
        // and the others stay.
        if (TVRMOffsetFunc2d::Offset(f.ring, distances, moved, &map))
            addRow(moved, &map, f.bottom + j * h);
    }
    return shell;
}

// Whether the face stands on an edge of the outline without steps: vertical,
// in that edge's line, square to it.
bool IsFaceOnEdgeLine(const TVRMFace3d& face, const TFootStep& f)
{
    const TVRMVector3d n = face.GetNormal();
    // A vertical face has a normal without a z part, so treads and the underside drop out here.
    if (std::abs(n.z) > CTol)
        return false;
    const TVRMBox3d box = face.GetBox();
    // The middle of the box stands for the whole face in the distance test below.
    const TVRMPoint2d at{(box.min.x + box.max.x) / 2.0, (box.min.y + box.max.y) / 2.0};
    for (int i = 0; i < f.ring.GetCount(); ++i) {
        // Stepped edges carry risers, which are not side faces.
        if (f.widths[static_cast<size_t>(i)] != 0.0)
            continue;
        const TVRMCustomLine2d edge = f.ring.GetEdge(i);
        const TVRMPoint2d s = edge.StartPt(), e = edge.EndPt();
        const double length = std::hypot(e.x - s.x, e.y - s.y);
        // An edge of no length has no direction, and dividing by it would spoil the unit vector.
        if (length <= CTol)
            continue;
        const double ux = (e.x - s.x) / length, uy = (e.y - s.y) / length;
        // The distance to the endless line through the edge, so the face need not lie between the
        // edge's ends. For an edge from (0,0) to (1000,0) this is simply |at.y|, and a normal of
        // (0,-1) passes the test for squareness with 0.
        const double off = std::abs((at.x - s.x) * uy - (at.y - s.y) * ux);
        if (off <= CTol && std::abs(n.x * ux + n.y * uy) <= 0.01)
            return true;
    }
    return false;
}

}  // namespace

std::optional<TVRMPolygon2d> TQTKFootStepHorizonArea::GetPlatformPolygon(IRDXRecord* footStep) const
{
    const TFootStep f = ReadFootStep(footStep);
    // Edges without steps are set to 0 here and never reach EdgeDistance, so an override that adds
    // a fixed strip cannot move them.
    std::vector<double> distances(f.widths.size());
    for (size_t i = 0; i < distances.size(); ++i)
        distances[i] = f.widths[i] == 0.0 ? 0.0 : EdgeDistance(f.widths[i], f.steps);
    TVRMPolygon2d platform;
    // Callers treat a failed move differently: the tread area then counts the whole outline, while
    // the platform rules return 0.
    if (!TVRMOffsetFunc2d::Offset(f.ring, distances, platform))
        return std::nullopt;
    return platform;
}

// The last step's tread is the platform itself, so N steps move the edge by N - 1 treads: 3 steps
// of 300 give -600. With a single step nothing moves and the platform is the whole outline.
double TQTKFootStepHorizonArea::EdgeDistance(double w, int n) const
{
    return n > 1 ? -w * (n - 1) : 0.0;
}

double TQTKFootStepHorizonArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                          const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const TFootStep f = ReadFootStep(subject.get());
    // A 3000 by 1500 outline with one long edge stepped, 3 steps of 300, has a platform of 3000 by
    // 900, which leaves 3000 by 600 as the stepped part.
    TVRMMultiPolygon2d stepped = f.shape->GetOutline();
    if (const std::optional<TVRMPolygon2d> platform = GetPlatformPolygon(subject.get())) {
        TVRMMultiPolygon2d top;
        top.Add(*platform);
        std::unique_ptr<TVRMMultiPolygon2d> rest = TVRMIntersectFunc2d::SubPolygon(stepped, top);
        // No polygon left means that the platform covers everything, and the area becomes 0.
        stepped = rest ? *rest : TVRMMultiPolygon2d();
    }
    // The treads are laid flat together at the bottom level, so the walls are cut from one plane
    // and not from treads at separate heights.
    const std::unique_ptr<TQTKShellCalc3d> calc = ShellCalc(LevelShell(stepped, f.bottom), subject.get());
    return DeductWallsFromStepShell(subject.get(), *calc, CKeepShared);
}

// For 3 steps of 300 this gives -900. The platform shrinks by the strip, and so the inherited
// Calculate finds that much more stepped area.
double TQTKFootStepHorizonAreaTopStepExtendThreeHundred::EdgeDistance(double w, int n) const
{
    return n > 1 ? -w * (n - 1) - CTopStrip : 0.0;
}

// Moves by N treads instead of N - 1, so 3 steps of 350 give -1050.
double TQTKFootStepHorizonAreaExtendStepWidth::EdgeDistance(double w, int n) const
{
    return n > 1 ? -w * n : 0.0;
}

// The same move as in the rule that extends the steps, but here the area behind the moved edge is
// what gets measured. A negative width moves nothing.
double TQTKFootStepHorizonAreaTopStepDeductThreeHundred::EdgeDistance(double w, int n) const
{
    return n > 1 && w > 0.0 ? -w * (n - 1) - CTopStrip : 0.0;
}

double TQTKFootStepHorizonAreaTopStepDeductThreeHundred::Calculate(const RecordRef& subject, const RecordRef&,
                                                                   const TableSourceRef&, const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const std::optional<TVRMPolygon2d> platform = GetPlatformPolygon(subject.get());
    return platform ? PlatformArea(subject.get(), *platform) : 0.0;
}

// Uses a plain TQTKFootStepHorizonArea for the platform, so the base EdgeDistance applies with no
// strip taken off.
double TQTKFootStepOriginalFlatArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                               const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    // The base distances, where an edge has steps.
    const std::optional<TVRMPolygon2d> platform = TQTKFootStepHorizonArea().GetPlatformPolygon(subject.get());
    return platform ? PlatformArea(subject.get(), *platform) : 0.0;
}

double TQTKFootStepSpreadArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                         const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    if (!subject)
        return 0.0;
    // The named call runs the inherited tread calculation, with EdgeDistance still including the
    // 300 mm strip. The risers are then built and cut separately, and the two areas are added.
    const double treads =
        TQTKFootStepHorizonAreaTopStepExtendThreeHundred::Calculate(subject, object, business, ruleContext);
    const std::unique_ptr<TQTKShellCalc3d> risers = ShellCalc(RiserFaces(ReadFootStep(subject.get())), subject.get());
    return treads + DeductWallsFromStepShell(subject.get(), *risers, CGiveUpShared);
}

double TQTKFoorStepSideArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                       const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const TFootStep f = ReadFootStep(subject.get());
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(subject.get());
    if (!solid || !solid->HasFaces())
        return 0.0;
    // Indices into the solid's faces. The shell below is built from exactly these faces of the
    // same solid.
    std::vector<int> faces;
    for (int i = 0; i < solid->GetFaceCount(); ++i)
        if (IsFaceOnEdgeLine(solid->GetFace(i), f))
            faces.push_back(i);
    TQTKShellCalc3d calc(std::make_unique<TVRMPolyhedronShell3d>(*solid, faces), subject, solid->Clone(), 1.0);
    TRecordList others;
    GetCalcEDO(subject, true)->GetRelatedByTypes(MakeElementTypeSet({0, 1, 62}), &others);
    for (const RecordRef& other : others) {
        const std::shared_ptr<const TVRMPolyhedron3d> otherSolid = HoldOriginalSolid(other.get());
        if (otherSolid && otherSolid->HasFaces())
            calc.Subtract(*otherSolid, other.get(), CGiveUpShared);
    }
    return calc.GetArea();
}

double TQTKFootStepVol::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                  const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(subject.get());
    if (!solid || !solid->HasFaces())
        return 0.0;
    // Only the details this volume adds are its original quantity.
    const int from = GetDeductDetailCount();
    TQTKSolidCalc3d calc(solid->Clone(), subject, 1.0);
    TRecordList walls;
    GetCalcEDO(subject, true)->GetRelatedByTypes(MakeElementTypeSet({0, 1}), &walls);
    for (const RecordRef& wall : walls) {
        const std::shared_ptr<const TVRMPolyhedron3d> wallSolid = HoldOriginalSolid(wall.get());
        if (wallSolid && wallSolid->HasFaces())
            calc.Subtract(*wallSolid, wall.get(), nullptr, true, true);
    }
    // The count was taken before the calculator was built, so details recorded earlier keep the
    // state they had.
    MarkDeductDetailsOriginalSince(from);
    return calc.GetVolume();
}

void RegisterFootStepRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKFootStepHorizonArea);
    QTK_REGISTER(registry, TQTKFootStepHorizonAreaTopStepExtendThreeHundred);
    QTK_REGISTER(registry, TQTKFootStepHorizonAreaExtendStepWidth);
    QTK_REGISTER(registry, TQTKFootStepHorizonAreaTopStepDeductThreeHundred);
    QTK_REGISTER(registry, TQTKFootStepOriginalFlatArea);
    QTK_REGISTER(registry, TQTKFootStepSpreadArea);
    QTK_REGISTER(registry, TQTKFoorStepSideArea);
    QTK_REGISTER(registry, TQTKFootStepVol);
}
