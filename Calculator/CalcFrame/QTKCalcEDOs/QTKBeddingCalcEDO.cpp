/*
 * Picks out of a bedding's solid the faces that take formwork and those it rests on, and wraps
 * each pick in a shell calculator under the element's own record. Face and point beddings filter
 * the faces of the original solid by their normals. A line bedding sweeps chosen edges of its
 * section instead, between side lines that its Prepare works out from the joins with other
 * beddings, so Prepare has to run before its shells are asked for. Bottom shells are built on
 * request and kept until FreeCalcCache.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKBeddingCalcEDO.h"

#include <cmath>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKLineEntSweep.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Host/ElementModel/LineCalculator/QTKLineCalculator.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// One tolerance serves lengths, the components of face normals and, in the face bedding's slope
// test, degrees.
constexpr double CLengthTol = 0.0010123456789;
constexpr int CBeddingType = 55;

RecordRef OwnRecord(const IQTKCalculatorEDO& edo)
{
    return RecordRef(edo.GetElementDrawObj()->GetRecord());
}

const IQTKLineShape* LineShape(const IQTKElementDrawObj* drawObj)
{
    return drawObj ? FastCast<const IQTKLineShape>(drawObj->GetShape()) : nullptr;
}

// A face that takes formwork when it does not look down and is not the level top.
bool FacesUpOrSideways(const TVRMFace3d& face)
{
    const double z = face.GetNormal().z;
    // An upright face has z = 0 and passes. With unit normals, a face within about 2.6 degrees of
    // level has z above 0.99899 and is taken for the level top.
    return !SameValue(z, 1.0, CLengthTol) && GreaterEqualThan(z, 0.0, CLengthTol);
}

IQTKCalculatorEDO* EdoOf(IQTKLineEdoInfo* info)
{
    return FastCast<IQTKCalculatorEDO>(info);
}

}  // namespace

Ref<IQTKCalculatorEDO> CreateBeddingEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
{
    switch (EdoPropValueInteger(drawObj->GetPropValues(), "Shape")) {
        case 0:
            return Ref<IQTKCalculatorEDO>(new TQTKPointBeddingCalcEDO(mode, drawObj));
        case 1:
            // A line no longer than it is wide is laid as an area.
            if (const IQTKLineShape* shape = LineShape(drawObj);
                shape && GreaterThan(shape->GetLine().Length(), shape->GetLeftWidth(), CLengthTol))
                return Ref<IQTKCalculatorEDO>(new TQTKLineBeddingCalcEDO(mode, drawObj));
            // Also reached when the element's shape is no line shape, since LineShape then gives
            // null.
            return Ref<IQTKCalculatorEDO>(new TQTKFaceBeddingCalcEDO(mode, drawObj));
        default:
            return Ref<IQTKCalculatorEDO>(new TQTKFaceBeddingCalcEDO(mode, drawObj));
    }
}

// ---------------------------------------------------------------------------
// TQTKBeddingCalcEDO

TQTKBeddingCalcEDO::TQTKBeddingCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKCalculatorEDO(mode, drawObj)
{
}

// Read where a measure needs it: an element that lacks it is still made, and only those
// measures fail.
double TQTKBeddingCalcEDO::GetThickness()
{
    return EdoPropValueFloat(GetElementDrawObj()->GetPropValues(), "Thickness");
}

TQTKBeddingCalcEDO::~TQTKBeddingCalcEDO() = default;

template <class Take>
std::shared_ptr<TQTKShellCalc3d> TQTKBeddingCalcEDO::ShellOfFaces(Take take)
{
    // The holder stays in a local so that the solid lives while its faces are read. An element
    // that builds no solid gives an empty one, and so a calculator over no faces.
    const Ref<IQTKPolyhedron3dIntf> holder = GetOriginalPolyhedronIntf();
    const TVRMPolyhedron3d& solid = *holder->GetPolyhedron();
    std::vector<int> faces;
    for (int i = 0; i < solid.GetFaceCount(); ++i)
        if (take(solid, solid.GetFace(i)))
            faces.push_back(i);
    return std::make_shared<TQTKShellCalc3d>(std::make_unique<TVRMPolyhedronShell3d>(solid, faces), OwnRecord(*this));
}

std::shared_ptr<TQTKShellCalc3d> TQTKBeddingCalcEDO::GetBottomShell()
{
    return KeepOnce(bottomShell_, [this] {
        const auto* face = FastCast<const IQTKFaceShape>(GetElementDrawObj()->GetShape());
        if (!face)
            return ShellOfFaces([](const TVRMPolyhedron3d&, const TVRMFace3d& f) {
                return LessThan(f.GetNormal().z, 0.0, CLengthTol);
            });
        // The direction comes from the shape's own plane, so the bottom of a tilted layer is
        // judged against its tilt and not against the vertical.
        const TVRMVector3d down = GetFaceShapePlane(face, false)->GetNormal();
        const double thickness = GetThickness();
        // A face of the layer counts only with an opposite face no farther than the thickness.
        return ShellOfFaces([&down, thickness](const TVRMPolyhedron3d& solid, const TVRMFace3d& f) {
            // An upright side of a level layer gives a product of 0 and is dropped here.
            if (!GreaterThan(down.InnerProduct(f.GetNormal()), 0.0, CLengthTol))
                return false;
            for (const TVRMFace3d& g : solid.GetFaces()) {
                // A product of -1 means the two faces look exactly opposite ways. A face without
                // loop points is skipped because the distance below needs a first point.
                if (!SameValue(f.GetNormal().InnerProduct(g.GetNormal()), -1.0, CLengthTol) || g.GetLoopCount() == 0 ||
                    g.GetLoop(0).empty())
                    continue;
                // The faces are parallel, so one point of the other face gives the distance. With
                // a thickness of 100, faces 100 apart count and faces 150 apart do not.
                if (GreaterEqualThan(thickness, std::abs(f.GetPlane().GetDistance(g.GetLoop(0).front())), CLengthTol))
                    return true;
            }
            return false;
        });
    });
}

void TQTKBeddingCalcEDO::FreeCalcCache()
{
    TQTKCalculatorEDO::FreeCalcCache();
    // These locals are declared before the guard and so destroyed after it: the old calculators
    // are let go once the lock is free.
    std::shared_ptr<TQTKSolidCalc3d> volume;
    std::shared_ptr<TQTKShellCalc3d> formboard, bottom;
    std::lock_guard guard(DataLock());
    std::swap(volume, volumeCalc_);
    std::swap(formboard, formboardShell_);
    std::swap(bottom, bottomShell_);
}

// ---------------------------------------------------------------------------
// Face and point beddings

std::shared_ptr<TQTKShellCalc3d> TQTKFaceBeddingCalcEDO::BuildFormboardShell(double angle)
{
    return ShellOfFaces([angle](const TVRMPolyhedron3d&, const TVRMFace3d& f) {
        if (!FacesUpOrSideways(f))
            return false;
        // A normal of (0.6, 0, 0.8) gives atan2 = 53.13 degrees and a slope of 36.87, which passes
        // a limit of 30 and fails one of 45.
        const TVRMVector3d& n = f.GetNormal();
        // The face's slope from level, in degrees: 90 for an upright face.
        const double inclination = 90.0 - std::atan2(n.z, std::hypot(n.x, n.y)) * 180.0 / CVRMPi;
        return GreaterEqualThan(inclination, angle, CLengthTol);
    });
}

std::shared_ptr<TQTKShellCalc3d> TQTKPointBeddingCalcEDO::BuildFormboardShell(double /*angle*/)
{
    return ShellOfFaces([](const TVRMPolyhedron3d&, const TVRMFace3d& f) { return FacesUpOrSideways(f); });
}

// ---------------------------------------------------------------------------
// TQTKLineBeddingCalcEDO

TQTKLineBeddingCalcEDO::~TQTKLineBeddingCalcEDO() = default;

bool TQTKLineBeddingCalcEDO::HasOwnSectionHeight() const
{
    const IPropValues* values = GetElementDrawObj()->GetPropValues();
    return values && values->HasProp("SectionHeight") && !values->IsPropNull("SectionHeight");
}

const TVRMMultiPolygon2d& TQTKLineBeddingCalcEDO::Section()
{
    // Used without a null check: CreateBeddingEDO makes a line bedding only for an element with a
    // line shape.
    const IQTKLineShape* shape = LineShape(GetElementDrawObj());
    if (HasOwnSectionHeight())
        return shape->GetPolygon();
    return *KeepOnce(ownSection_, [shape]() -> std::shared_ptr<const TVRMMultiPolygon2d> {
        auto section = std::make_shared<TVRMMultiPolygon2d>(shape->GetPolygon());
        // A section of fewer than four corners cannot be squared to the
        // width: it is taken as drawn.
        if (section->IsEmpty() || section->GetItems(0).GetCount() < 4)
            return section;
        // Corners 0 and 3 go to the left side, 1 and 2 to the right, so the ring must start at a
        // left corner and go on to a right one. A width of 800 puts them at -400 and 400. Heights
        // stay, and so do corners after the fourth.
        const double half = shape->GetLeftWidth() / 2;
        std::vector<TVRMVertex2d>& ring = section->GetItems(0).Vertices();
        ring[0].pt.x = -half;
        ring[1].pt.x = half;
        ring[2].pt.x = half;
        ring[3].pt.x = -half;
        return section;
    });
}

void TQTKLineBeddingCalcEDO::Prepare(IRDXRecord* record)
{
    TQTKCalculatorEDO::Prepare(record);
    TLineCalcArgs args;
    args.self = this;
    args.provider = this;
    args.priority = [](IQTKLineEdoInfo* a, IQTKLineEdoInfo* b) { return CompareLineEdoPriority(EdoOf(a), EdoOf(b)); };
    args.bottomLevel = CompareJunctionBottomLevel;
    args.topLevel = CompareJunctionTopLevel;
    args.key = GetElementDrawObj()->GetIndexKey();
    args.elementType = CBeddingType;
    Ref<IQTKConnectedEdoIDInfo> info = MakeRef<TQTKConnectedEdoIDInfo>();
    // Stored before the calculation so that GetConnectedEdoIDInfo already answers while it runs,
    // and again afterwards so that the member follows whatever info then holds.
    connectedInfo_ = info;
    TQTKMidlineCalculator(args).Calculate(midLine_, leftLine_, rightLine_, info);
    connectedInfo_ = info;

    // Drops the solid of an earlier Prepare first, so that nothing asked for during the sweep can
    // be given it.
    SetOriginalPolyhedron(nullptr);
    // Both sweeps end at the joined side lines, so they must follow the midline calculation. The
    // choice has to match the one in Section, which the shells are swept from later.
    std::unique_ptr<TVRMPolyhedron3d> solid =
        HasOwnSectionHeight() ? BuildLineEntSweptSolid(GetElementDrawObj(), leftLine_, rightLine_)
                              : BuildLineEntSectionSweptSolid(GetElementDrawObj(), Section(), leftLine_, rightLine_);
    // The start end face second to last, the end face last (the order stays
    // as built when an end face cannot be found).
    if (solid->HasFaces())
        solid->LocateEndFaces(leftLine_, rightLine_);
    // BuildFormboardShell finds the end faces by these last two positions. Giving the solid also
    // marks the original as replaced, so the base class does not assume that it equals the
    // relation solid.
    SetOriginalPolyhedron(std::move(solid));

    const IQTKLineShape* shape = LineShape(GetElementDrawObj());
    const double length = shape ? shape->GetLine().Length() : 0.0;
    const IPropValues* values = GetElementDrawObj()->GetPropValues();
    const double fall =
        std::abs(EdoPropValueFloat(values, "StartPtTopElev") - EdoPropValueFloat(values, "EndPtTopElev"));
    // The factor is sloped length over plan length: a fall of 3000 over 4000 gives cos = 0.8 and a
    // factor of 1.25. The zero-length case avoids a division by zero.
    slopeFactor_ = SameValue(fall, 0.0, CLengthTol) || SameValue(length, 0.0, CLengthTol)
                       ? 1.0
                       : 1.0 / std::cos(std::atan(fall / length));
}

std::unique_ptr<TVRMPolyhedron3d> TQTKLineBeddingCalcEDO::BuildRelationPolyhedron()
{
    // Built from the element alone, not from the joined solid, so what Prepare worked out does not
    // change the relation solid.
    return GetElementDrawObj()->BuildPolyhedron(true, nullptr, 0.0, 0);
}

template <class Take>
std::vector<TVRMCustomLine2d> TQTKLineBeddingCalcEDO::SectionEdges(Take take)
{
    std::vector<TVRMCustomLine2d> edges;
    const TVRMMultiPolygon2d& section = Section();
    if (section.IsEmpty())
        return edges;
    const TVRMPolygon2d& ring = section.GetItems(0);
    const int n = ring.GetEdgeCount();
    // From the closing edge on.
    for (int k = 0; k < n; ++k) {
        // With four edges the order is 3, 0, 1, 2.
        const int a = (k + n - 1) % n;
        const TVRMCustomLine2d edge = ring.GetEdge(a);
        // An arc edge that fails the validity check is treated as straight, by its chord.
        const bool arc = ring.GetVertex(a).IsArc() && edge.IsArc() && edge.IsValidaty(CLengthTol);
        // The normal is as long as the edge, not a unit vector, so callers should test only the
        // signs of its components.
        const TVRMVector2d normal = (edge.EndPt() - edge.StartPt()).RotateHalfPi(true);
        if (take(arc, normal))
            edges.push_back(edge);
    }
    return edges;
}

std::unique_ptr<TVRMPolyhedronShell3d> TQTKLineBeddingCalcEDO::SweptShell(const std::vector<TVRMCustomLine2d>& edges)
{
    // No edges give an empty shell, not null, so the caller can still add end faces to it.
    if (edges.empty())
        return std::make_unique<TVRMPolyhedronShell3d>();
    return BuildLineEntSweptShell(GetElementDrawObj(), edges, leftLine_, &Section(), rightLine_);
}

std::shared_ptr<TQTKShellCalc3d> TQTKLineBeddingCalcEDO::BuildFormboardShell(double /*angle*/)
{
    const std::shared_ptr<const TVRMPolyhedronShell3d> side =
        KeepOnce(sideShell_, [this]() -> std::shared_ptr<const TVRMPolyhedronShell3d> {
            // For a section 800 wide and 100 high the normals are (0, -800), (100, 0), (0, 800)
            // and (-100, 0): only the two sides pass, as the top has no x component and the bottom
            // looks down.
            std::shared_ptr<TVRMPolyhedronShell3d> shell = SweptShell(SectionEdges([](bool arc, TVRMVector2d n) {
                return arc || (GreaterEqualThan(n.y, 0.0, CLengthTol) && !SameValue(n.x, 0.0, CLengthTol));
            }));
            // Where another bedding joins it, its end face is formed as well.
            const Ref<IQTKPolyhedron3dIntf> holder = GetOriginalPolyhedronIntf();
            const TVRMPolyhedron3d& solid = *holder->GetPolyhedron();
            // The same key that Prepare handed to the midline calculator.
            const int key = GetElementDrawObj()->GetIndexKey();
            const int count = solid.GetFaceCount();
            if (connectedInfo_ && count >= 2) {
                if (connectedInfo_->IsStartConnected(key))
                    shell->AddFace(solid.GetFace(count - 2));
                if (connectedInfo_->IsEndConnected(key))
                    shell->AddFace(solid.GetFace(count - 1));
            }
            return shell;
        });
    // The swept shell is kept, and each call wraps a fresh clone, so work on one calculator's
    // shell leaves the kept one as it was.
    return std::make_shared<TQTKShellCalc3d>(side->Clone(), OwnRecord(*this));
}

std::shared_ptr<TQTKShellCalc3d> TQTKLineBeddingCalcEDO::GetBottomShell()
{
    // Uses the base class's slot, so the base FreeCalcCache forgets this shell too. Arc edges are
    // left out because the formwork shell takes them, and no edge lands in both.
    return KeepOnce(BottomShellSlot(), [this] {
        return std::make_shared<TQTKShellCalc3d>(
            SweptShell(SectionEdges([](bool arc, TVRMVector2d n) { return !arc && LessThan(n.y, 0.0, CLengthTol); })),
            OwnRecord(*this));
    });
}

TQTKLineEdoInfoArray TQTKLineBeddingCalcEDO::GetStartLineEdoInfos()
{
    return GetOverlappingLineEdoInfos(this, MakeElementTypeSet({CBeddingType}), true);
}

TQTKLineEdoInfoArray TQTKLineBeddingCalcEDO::GetEndLineEdoInfos()
{
    return GetOverlappingLineEdoInfos(this, MakeElementTypeSet({CBeddingType}), false);
}

TVRMCustomLine2d TQTKLineBeddingCalcEDO::GetLine()
{
    const IQTKLineShape* shape = LineShape(GetElementDrawObj());
    return shape ? shape->GetLine() : TVRMCustomLine2d();
}

double TQTKLineBeddingCalcEDO::GetWidth()
{
    const IQTKLineShape* shape = LineShape(GetElementDrawObj());
    // The left width holds the whole width here: Section puts half of it on each side of the axis.
    return shape ? shape->GetLeftWidth() : 0.0;
}

double TQTKLineBeddingCalcEDO::GetAxisOffset()
{
    const IQTKLineShape* shape = LineShape(GetElementDrawObj());
    // The right width serves as the axis offset and is no part of the width.
    return shape ? shape->GetRightWidth() : 0.0;
}

IQTKLineShape* TQTKLineBeddingCalcEDO::GetShape()
{
    return const_cast<IQTKLineShape*>(LineShape(GetElementDrawObj()));
}
