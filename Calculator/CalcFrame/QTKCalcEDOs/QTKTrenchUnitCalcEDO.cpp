/*
 * Lays one unit of a trench along the trench's axis and works out what the unit rules measure on
 * it: its lines, its solid with the two end faces, the solid less crossing hollows, and the faces
 * to plaster or to board. Nearly everything is asked of the owning trench, unprepared while the
 * unit is being laid and prepared once its hollow is needed. Preparing a unit runs the base
 * preparation and then lays it anew, which stores the layout, the solid and the end face indexes
 * that later queries read. Results are built with the data lock released and stored under it,
 * because building them calls into other objects. Bottom boards, side walls and cover boards
 * differ in which faces they plaster and in whether they carry the trench's end walls.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKTrenchUnitCalcEDO.h"

#include <cmath>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonComposite.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Host/ElementModel/LineCalculator/QTKLineCalculatorImpl.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXDataUtils.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronLines3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

constexpr int CTrenchType = 80;
constexpr int CTrenchUnitType = 84;
constexpr double CFaceAngle = 45.0;     // degrees: how far a face may lean and keep its direction code
constexpr int CBothSuperpositions = 3;  // superposition kinds {0, 1}

// A unit's section box moved so that its centre x is its "Offset" and its bottom its "BottomElev".
TVRMBox2d PlacedBox(const IQTKElementDrawObj* unit)
{
    // Without a shape there is no polygon to measure, so this is raised as an error; a shape whose
    // box is empty is handed back unmoved instead.
    if (!unit->GetShape())
        RaiseShapeLacking(unit, "section shape");
    TVRMBox2d box = unit->GetShape()->GetPolygon().Box();
    if (box.IsEmpty())
        return box;
    const IPropValues* props = unit->GetPropValues();
    // For a section box from x 100 to 300 with its bottom at 50, an "Offset" of -400 and a
    // "BottomElev" of 0 give dx = -600 and dy = -50, so the placed box runs from -500 to -300 and
    // starts at 0.
    const double dx = EdoPropValueFloat(props, "Offset") - (box.min.x + box.max.x) / 2.0;
    const double dy = EdoPropValueFloat(props, "BottomElev") - box.min.y;
    return TVRMBox2d({box.min.x + dx, box.min.y + dy}, {box.max.x + dx, box.max.y + dy});
}

// False for a null trench, for one without a hollow solid and for a hollow of practically no
// volume. The absolute value makes the test independent of which way the hollow's faces are
// turned. A true result lets the caller dereference the hollow without another check.
bool HasHollow(const IQTKTrenchCalcEDO* trench)
{
    const TVRMPolyhedron3d* hollow = trench ? const_cast<IQTKTrenchCalcEDO*>(trench)->GetHoleSolid() : nullptr;
    return hollow && std::abs(hollow->GetVolume()) > CVRMEpsilon;
}

// Vertical extent of body and hollow together; a trench without a solid counts as 0 high, so it
// compares as lower than one that has height.
double WholeHeight(IQTKTrenchCalcEDO& trench)
{
    const TVRMPolyhedron3d* whole = trench.GetWholeSolid();
    if (!whole || !whole->HasFaces())
        return 0.0;
    const TVRMBox3d box = whole->GetBox();
    return box.max.z - box.min.z;
}

// Asks for exactly 2 at one end or the other; a different non-zero count does not make the trench
// connected here.
bool IsConnectedAtAnEnd(IQTKTrenchCalcEDO& trench)
{
    return trench.GetConnectedTrenches(true) == 2 || trench.GetConnectedTrenches(false) == 2;
}

}  // namespace

// The result of one laying, kept as a unit so that the lines and the plan are replaced together
// and stay consistent with each other.
struct TQTKTrenchUnitCalcEDO::TLayout {
    TVRMCustomLine2d unit, left, right;
    TVRMMultiPolygon2d plan;
};

TQTKTrenchUnitCalcEDO::TQTKTrenchUnitCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKCalculatorEDO(mode, drawObj)
{
}

// Defined here because destroying the layout pointers needs the complete TLayout, which the header
// only declares.
TQTKTrenchUnitCalcEDO::~TQTKTrenchUnitCalcEDO() = default;

// The owner record comes first and the drawing object's parent record is the fallback. The result
// is null when neither exists, and callers have to allow for that.
RecordRef TQTKTrenchUnitCalcEDO::GetTrenchRecord()
{
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    if (IRDXRecord* owner = GetOwnerRecord(drawObj->GetRecord()))
        return RecordRef(owner);
    return RecordRef(drawObj->GetParentRecord());
}

// Pass prepared as true only from code that does not run while the trench itself is being
// prepared; the trench lays its units during that step. Null is returned without a trench record
// or when its object is not a trench.
Ref<IQTKTrenchCalcEDO> TQTKTrenchUnitCalcEDO::Trench(bool prepared)
{
    const RecordRef trench = GetTrenchRecord();
    return trench ? RefCast<IQTKTrenchCalcEDO>(GetCalcEDO(trench, prepared)) : nullptr;
}

// ---------------------------------------------------------------------------
// Laying the unit along its trench

std::unique_ptr<TQTKTrenchUnitCalcEDO::TLayout> TQTKTrenchUnitCalcEDO::BuildLayout()
{
    auto layout = std::make_unique<TLayout>();
    // Without a trench the empty layout is returned rather than null, since Layout() dereferences
    // whatever it gets.
    const Ref<IQTKTrenchCalcEDO> trench = Trench();
    if (!trench)
        return layout;
    // p becomes the position of the unit's left side and wu its width, measured with the trench's
    // smallest section offset. Positions fall from left to right: with p = 500 and wu = 200 the
    // left line lies at 500, the unit line at 400 and the right line at 300.
    double p = 0.0, wu = 0.0;
    GetUnitWidthAndOffset(GetElementDrawObj(), p, wu, trench->GetSectionMinOffset());
    const IPropValues* props = trench->GetElementDrawObj()->GetPropValues();
    // Read from the properties on purpose: the trench's GetWidth and GetAxisOffset answer with the
    // side walls' extent, while its own lines are based on these two values.
    const double width = EdoPropValueFloat(props, "Width"), axisOffset = EdoPropValueFloat(props, "AxisOffset");
    layout->unit = trench->GetUnitAxisLine(p - wu / 2.0, width, axisOffset);
    layout->left = trench->GetUnitAxisLine(p, width, axisOffset);
    layout->right = trench->GetUnitAxisLine(p - wu, width, axisOffset);
    layout->plan.Add(CreatePolygonFromLines(layout->left, layout->right));
    return layout;
}

// Two threads may both find no layout and build one; the first to store it wins and the other's
// copy is dropped, so all callers get the same object. The returned reference outlives the lock,
// which is why a rebuild must not destroy the old layout.
const TQTKTrenchUnitCalcEDO::TLayout& TQTKTrenchUnitCalcEDO::Layout()
{
    {
        std::lock_guard guard(DataLock());
        if (layout_)
            return *layout_;
    }
    std::unique_ptr<TLayout> layout = BuildLayout();  // asks the trench: no lock held
    std::lock_guard guard(DataLock());
    if (!layout_)
        layout_ = std::move(layout);
    return *layout_;
}

const TVRMCustomLine2d* TQTKTrenchUnitCalcEDO::GetUnitLine()
{
    return &Layout().unit;
}

const TVRMCustomLine2d* TQTKTrenchUnitCalcEDO::GetLeftLine()
{
    return &Layout().left;
}

const TVRMCustomLine2d* TQTKTrenchUnitCalcEDO::GetRightLine()
{
    return &Layout().right;
}

// The unit's solid is its section's piece of the trench's solid; the base class builds it only
// when the unit has no trench.
std::unique_ptr<TVRMPolyhedron3d> TQTKTrenchUnitCalcEDO::BuildOriginalPolyhedron()
{
    if (const Ref<IQTKTrenchCalcEDO> trench = Trench())
        return trench->BuildSectionSolid(GetElementDrawObj()->GetRecord());
    return TQTKCalculatorEDO::BuildOriginalPolyhedron();
}

// Replaces the layout first, then the solid, then the end face indexes. It can run again on a unit
// that is already in use, so both the old layout and the old solid are kept for callers still
// holding pointers to them.
void TQTKTrenchUnitCalcEDO::RebuildFromParent()
{
    std::unique_ptr<TLayout> layout = BuildLayout();
    {
        std::lock_guard guard(DataLock());
        // GetUnitLine and its siblings hand out bare pointers into the layout, so destroying the
        // old one here would leave them dangling.
        if (layout_)
            retired_.push_back(std::move(layout_));
        layout_ = std::move(layout);
    }
    std::unique_ptr<TVRMPolyhedron3d> solid = BuildOriginalPolyhedron();
    int start = -1, end = -1;
    // The indexes belong to this very solid and must be taken before it is given away below. They
    // stay at -1 when there is no trench or the solid has no faces.
    if (const Ref<IQTKTrenchCalcEDO> trench = Trench(); trench && solid && solid->HasFaces()) {
        start = solid->MergeFace(*trench->GetLeftLine(), *trench->GetRightLine(), true);
        end = solid->MergeFace(*trench->GetLeftLine(), *trench->GetRightLine(), false);
    }
    ReplaceOriginalPolyhedronKeepingOld(std::move(solid));
    startFace_.store(start);
    endFace_.store(end);
}

void TQTKTrenchUnitCalcEDO::Prepare(IRDXRecord* record)
{
    // Cleared before the base preparation, so that indexes of the previous solid cannot be applied
    // to a new one; the rebuild sets them again at the end.
    startFace_.store(-1);
    endFace_.store(-1);
    TQTKCalculatorEDO::Prepare(record);
    RebuildFromParent();
}

// Gives up to two indexes, the start first. Index 0 is a valid face, so only negative values mean
// that no end face was found.
std::vector<int> TQTKTrenchUnitCalcEDO::GetFreeHeadFaceIndexes()
{
    std::vector<int> faces;
    for (const int face : {GetStartFaceIndex(), GetEndFaceIndex()})
        if (face >= 0)
            faces.push_back(face);
    return faces;
}

// ---------------------------------------------------------------------------
// Solids and shells

const TVRMPolyhedron3d* TQTKTrenchUnitCalcEDO::GetDeductedSolid()
{
    {
        std::lock_guard guard(DataLock());
        if (deducted_)
            return deducted_.get();
    }
    // The unit's solid lives in an evictable cache: hold it while in use.
    const Ref<IQTKPolyhedron3dIntf> holder = GetOriginalPolyhedronIntf();
    const TVRMPolyhedron3d* own = holder ? holder->GetPolyhedron() : nullptr;
    // Works on a copy because the cached original is shared with other users. A missing original
    // gives an empty solid, not null.
    auto solid = own ? own->Clone() : std::make_unique<TVRMPolyhedron3d>();
    if (const Ref<IQTKTrenchCalcEDO> trench = Trench(true)) {
        TRecordList related;
        trench->GetRelatedByType(CTrenchType, &related);
        for (const RecordRef& record : related) {
            const Ref<IQTKTrenchCalcEDO> other = RefCast<IQTKTrenchCalcEDO>(GetCalcEDO(record, true));
            const TVRMPolyhedron3d* hollow = other ? other->GetHoleSolid() : nullptr;
            // An earlier hollow may already have consumed the whole solid, so the faces are
            // checked again before each subtraction.
            if (hollow && solid->HasFaces())
                TVRMNewPolyBooleanOperator::BooleanOperate(*solid, *hollow, CVRMBoolSubtract);
        }
    }
    std::lock_guard guard(DataLock());
    // Another thread may have finished first; its solid is kept, since a pointer to it may already
    // have been returned.
    if (!deducted_)
        deducted_ = std::move(solid);
    return deducted_.get();
}

// The direction codes matter only when the trench has no hollow; with one, the hollow's own faces
// decide. The result is an empty shell, never null, when the trench or the unit's solid is
// lacking.
std::unique_ptr<TVRMPolyhedronShell3d> TQTKTrenchUnitCalcEDO::PlasteredFaces(std::uint8_t codes)
{
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    const Ref<IQTKTrenchCalcEDO> trench = Trench(true);
    const Ref<IQTKPolyhedron3dIntf> holder = GetOriginalPolyhedronIntf();
    const TVRMPolyhedron3d* own = holder ? holder->GetPolyhedron() : nullptr;
    if (!trench || !own || !own->HasFaces())
        return shell;
    if (!HasHollow(trench.get())) {
        if (codes == 0)
            return shell;
        std::vector<int> faces;
        // The excluded end faces come from a virtual call: for a side wall these are the ends
        // where the trench is connected, so a free end is not excluded there.
        GetFaceIndicesByDirection(*own, *GetUnitLine(), codes, faces, GetFreeHeadFaceIndexes(), CFaceAngle);
        return std::make_unique<TVRMPolyhedronShell3d>(*own, faces);
    }
    // The hollow's faces lying on the unit, and those of the hollow beyond
    // the trench's end cuts (opened into another trench's side wall) that
    // the unit borders along an edge, turned to face out of the unit.
    const TVRMPolyhedron3d& hollow = *trench->GetHoleSolid();
    std::vector<int> all(hollow.GetFaceCount());
    for (int i = 0; i < hollow.GetFaceCount(); ++i)
        all[i] = i;
    const TVRMPolyhedronShell3d faces(hollow, all);
    shell = faces.Clone();
    // Keeps the parts of the hollow's faces that lie on this unit; the kinds of superposition are
    // both accepted, so the facing of the two surfaces does not matter.
    shell->Intersect(*own, CBothSuperpositions);
    // The block between the trench's two side lines over the hollow's box. Subtracting it leaves
    // the parts of the hollow that reach past the trench's ends.
    const std::unique_ptr<TVRMPolyhedron3d> within =
        TVRMPolyhedron3d::BuildCutPolyhedron(*trench->GetLeftLine(), *trench->GetRightLine(), hollow.GetBox());
    TVRMPolyhedronShell3d beyond(faces);
    if (within && within->HasFaces())
        beyond.Subtract(*within, CBothSuperpositions);
    for (const TVRMFace3d& face : beyond.GetFaces()) {
        TVRMPolyhedronLines3d edges;
        edges.AddFaceEdges(face);
        edges.Intersect(*own);
        // A face that merely touches the unit at a point has no shared edge length and is left
        // out. One that passes is added whole, not just along the shared edge.
        if (edges.GetLength() > CVRMEpsilon)
            shell->AddFace(face);
    }
    // Must come last: both groups of faces still look the way the hollow's do, and one turn sets
    // them all facing out of the unit.
    shell->Negate();
    return shell;
}

// Membership in the same trench is tested by owner and by parent, the same two routes
// GetTrenchRecord follows. Anything else is answered by the trench, asked unprepared, so all its
// units give the same answer; the base test serves a unit without a trench.
bool TQTKTrenchUnitCalcEDO::IsIntersectWith(IRDXRecord* record)
{
    const IRDXRecord* otherOwner = GetOwnerRecord(record);
    const RecordRef own = GetTrenchRecord();
    if (otherOwner && own && otherOwner == own.get())
        return false;
    const IQTKElementDrawObj* other = GetRecordDrawObj(record);
    if (other && own && other->GetParentRecord() == own.get() && other->GetElementTypeID() == CTrenchUnitType)
        return false;
    if (own)
        if (const Ref<IQTKCalculatorEDO> trench = GetCalcEDO(own, false))
            return trench->IsIntersectWith(record);
    return TQTKCalculatorEDO::IsIntersectWith(record);
}

void TQTKTrenchUnitCalcEDO::FreeCalcCache()
{
    TQTKCalculatorEDO::FreeCalcCache();
    // The locals are declared before the guard and so are destroyed after it: the calculators are
    // released once the lock is free, not while it is held.
    std::shared_ptr<TQTKSolidCalc3d> volume;
    std::shared_ptr<TQTKShellCalc3d> formboard, plastering;
    std::lock_guard guard(DataLock());
    std::swap(volume, volumeCalc_);
    std::swap(formboard, formboard_);
    std::swap(plastering, plastering_);
}

void TQTKTrenchUnitCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    TQTKCalculatorEDO::FillDeductDetail(qtyRecord);
    // The check comes after the base call, so the original solid is added only where that left the
    // detail empty and does not double existing entries.
    if (qtyRecord && (qtyRecord->GetID() == 580 || qtyRecord->GetID() == 634) && IsDeductDetailEmpty())
        AddOriginalSolidDetail(qtyRecord);
}

// ---------------------------------------------------------------------------
// Bottom board

std::unique_ptr<TVRMPolyhedronShell3d> TQTKTrenchBottomBoardCalcEDO::BuildPlasteringShell()
{
    // The upward direction is used when the trench has no hollow; otherwise the board takes the
    // hollow's faces lying on it.
    return PlasteredFaces(MakeFaceCodeSet({CQTKFaceDirTop}));
}

// Bottom boards carry no end walls, so both free head shells are empty objects that callers can
// use without a null check.
std::unique_ptr<TVRMPolyhedronShell3d> TQTKTrenchBottomBoardCalcEDO::GetFreeHeadFormboardShell(int)
{
    return std::make_unique<TVRMPolyhedronShell3d>();
}

std::unique_ptr<TVRMPolyhedronShell3d> TQTKTrenchBottomBoardCalcEDO::GetFreeHeadPlasteringShell(int)
{
    return std::make_unique<TVRMPolyhedronShell3d>();
}

std::uint8_t TQTKTrenchBottomBoardCalcEDO::IsFreeHeadOf(IRDXRecord* trench)
{
    const Ref<IQTKTrenchCalcEDO> own = Trench(true);
    const Ref<IQTKTrenchCalcEDO> other = RefCast<IQTKTrenchCalcEDO>(GetCalcEDO(trench, true));
    auto* ownInfo = FastCast<IQTKLineEdoInfo>(own.get());
    auto* otherInfo = FastCast<IQTKLineEdoInfo>(other.get());
    if (!ownInfo || !otherInfo)
        return 0;
    const bool ownConnected = IsConnectedAtAnEnd(*own), otherConnected = IsConnectedAtAnEnd(*other);
    const double h = WholeHeight(*own), hOther = WholeHeight(*other);
    // Equal heights within the tolerance make lower false and notHigher true. With 800 against
    // 1000 both are true; with 1000 against 1000 only notHigher is, and the cases below differ in
    // how they settle such a tie.
    const bool lower = h < hOther - CVRMEpsilon, notHigher = h <= hOther + CVRMEpsilon;
    switch (IntersectShape(ownInfo, otherInfo, 127)) {
        case 0:
            return 0;
        case 1:
        case 2:
        case 3:
        case 12:
        case 13:
        case 14:
            // A trench connected at an end yields to an unconnected one only if it is lower, an
            // unconnected one yields to a connected one at any height, and two alike give 0.
            if (ownConnected && !otherConnected)
                return lower ? 2 : 0;
            return !ownConnected && otherConnected ? 2 : 0;
        case 4:
            // At equal heights this gives 2 if the other trench is connected at an end and 0 if it
            // is not.
            return (otherConnected ? notHigher : lower) ? 2 : 0;
        case 5:
        case 6:
        case 11:
            // An unconnected trench yields whatever the heights; a connected one has to be lower.
            return !ownConnected || lower ? 2 : 0;
        case 7:
            return lower ? 2 : 0;
        default:
            return notHigher ? 2 : 0;
    }
}

// ---------------------------------------------------------------------------
// Side wall

std::unique_ptr<TVRMPolyhedronShell3d> TQTKTrenchSideWallCalcEDO::BuildPlasteringShell()
{
    // Without a hollow, the leftmost wall is plastered on its right and the rightmost on its left,
    // which is the side facing the channel. A wall that is both takes both sides, and a middle
    // wall none. With a hollow the kind makes no difference.
    switch (GetFreeHeadKind()) {
        case 0:
            return PlasteredFaces(MakeFaceCodeSet({CQTKFaceDirRight}));
        case 1:
            return PlasteredFaces(MakeFaceCodeSet({CQTKFaceDirLeft}));
        case 2:
            return PlasteredFaces(MakeFaceCodeSet({CQTKFaceDirLeft, CQTKFaceDirRight}));
        default:
            return PlasteredFaces(0);
    }
}

std::vector<int> TQTKTrenchSideWallCalcEDO::GetFreeHeadFaceIndexes()
{
    std::vector<int> faces;
    const Ref<IQTKTrenchCalcEDO> trench = Trench(true);
    auto* provider = FastCast<IQTKLineEdoInfoProvider>(trench.get());
    const Ref<IQTKConnectedEdoIDInfo> info = provider ? provider->GetConnectedEdoIDInfo() : nullptr;
    if (!info)
        return faces;
    // The connection info is asked by the trench's own record id, not the unit's, since it is the
    // trench that joins others.
    const int key = trench->GetElementDrawObj()->GetRecord()->GetID();
    if (GetStartFaceIndex() >= 0 && info->IsStartConnected(key))
        faces.push_back(GetStartFaceIndex());
    if (GetEndFaceIndex() >= 0 && info->IsEndConnected(key))
        faces.push_back(GetEndFaceIndex());
    return faces;
}

int TQTKTrenchSideWallCalcEDO::GetFreeHeadKind()
{
    int kind = kind_.load();
    if (kind == -2) {
        int expected = -2;
        // Threads may compute the kind at the same time, but only the first result replaces -2,
        // and the reload gives each of them that stored value. -1 is a real answer, so it cannot
        // serve as the unknown mark.
        kind_.compare_exchange_strong(expected, ComputeFreeHeadKind());
        kind = kind_.load();
    }
    return kind;
}

// Leftmost: no other side wall of its material rank starts further left
// (then lower, then a smaller record id wins); rightmost the mirror (its
// right face compared). Walls of a lower rank do not count; one of a higher
// rank takes the free heads from it.
int TQTKTrenchSideWallCalcEDO::ComputeFreeHeadKind()
{
    const IQTKElementDrawObj* own = GetElementDrawObj();
    const RecordRef trench = GetTrenchRecord();
    if (!trench)
        return -1;
    const TVRMBox2d o = PlacedBox(own);
    const int ownId = own->GetRecord()->GetID();
    bool leftmost = true, rightmost = true;
    for (const RecordRef& record : GetCompositeUnitRecords(trench.get())) {
        const IQTKElementDrawObj* other = GetRecordDrawObj(record.get());
        if (!other || other == own || other->GetElementTypeID() != CTrenchUnitType ||
            EdoPropValueInteger(other->GetPropValues(), "Type") != 1)
            continue;
        const int rank = CompareMaterialRank(own, other);
        // One wall of higher rank rules this one out for both ends, however far out it stands, so
        // the search stops.
        if (rank > 0) {
            leftmost = rightmost = false;
            break;
        }
        if (rank < 0)
            continue;
        const TVRMBox2d q = PlacedBox(other);
        const bool smallerId = ownId < record->GetID();
        // True when this wall keeps its place against the other. With both left faces at -500 and
        // bottoms at 0 and 200, the wall at 0 keeps it; with equal bottoms the smaller record id
        // does, so two coinciding walls never both win.
        const auto decide = [&](double ownX, double otherX, bool further) {
            if (SameValue(ownX, otherX))
                return SameValue(o.min.y, q.min.y) ? smallerId : !(o.min.y > q.min.y);
            return !further;
        };
        if (leftmost)
            leftmost = decide(o.min.x, q.min.x, o.min.x > q.min.x);
        if (rightmost)
            rightmost = decide(o.max.x, q.max.x, o.max.x < q.max.x);
    }
    // Three walls of one rank spanning -500 to -300, 0 to 200 and 300 to 500 get 0, -1 and 1. A
    // single wall has no rival and gets 2.
    return leftmost && rightmost ? 2 : leftmost ? 0 : rightmost ? 1 : -1;
}

// The wall of kind 0 carries the end wall at the trench's start, kind 1 the one at its end and
// kind 2 both, so each end wall is taken once among the side walls. Ends without a head solid add
// nothing.
std::unique_ptr<TVRMPolyhedronShell3d> TQTKTrenchSideWallCalcEDO::GetFreeHeadFormboardShell(int kind)
{
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    const Ref<IQTKTrenchCalcEDO> trench = Trench(true);
    if (!trench)
        return shell;
    const auto add = [&](const TVRMPolyhedron3d* head, bool lastFirst) {
        if (!head || head->GetFaceCount() <= 1)
            return;
        const int n = head->GetFaceCount();
        // The two faces wanted are the last two of the head solid, so this relies on the order in
        // which the trench builds it. With 6 faces the start head adds 4 then 5 and the end head 5
        // then 4; the check above keeps n - 2 from going negative.
        shell->AddFace(head->GetFace(lastFirst ? n - 1 : n - 2));
        shell->AddFace(head->GetFace(lastFirst ? n - 2 : n - 1));
    };
    if (kind == 0 || kind == 2)
        add(trench->GetStartFreeHeadSolid(), false);
    if (kind == 1 || kind == 2)
        add(trench->GetEndFreeHeadSolid(), true);
    return shell;
}

std::unique_ptr<TVRMPolyhedronShell3d> TQTKTrenchSideWallCalcEDO::GetFreeHeadPlasteringShell(int kind)
{
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    const Ref<IQTKTrenchCalcEDO> trench = Trench(true);
    if (!trench)
        return shell;
    const auto addLast = [&](const TVRMPolyhedron3d* head) {
        // Only one of the two boarded faces is plastered: the last one of the head solid, at
        // either end.
        if (head && head->GetFaceCount() > 1)
            shell->AddFace(head->GetFace(head->GetFaceCount() - 1));
    };
    if (kind == 0 || kind == 2)
        addLast(trench->GetStartFreeHeadSolid());
    if (kind == 1 || kind == 2)
        addLast(trench->GetEndFreeHeadSolid());
    if (!shell->HasFaces())
        return shell;
    // Less the middle side walls standing in the hollow's ends.
    for (const RecordRef& record : GetCompositeUnitRecords(GetTrenchRecord().get())) {
        const Ref<IQTKTrenchUnitCalcEDO> unit = RefCast<IQTKTrenchUnitCalcEDO>(GetCalcEDO(record, true));
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record.get());
        // Kind -1 also covers side walls outranked by material, wherever they stand. Walls
        // carrying a free head are skipped, as are boards.
        if (!unit || !drawObj || EdoPropValueInteger(drawObj->GetPropValues(), "Type") != 1 ||
            unit->GetFreeHeadKind() != -1)
            continue;
        // Uses the solid already less the crossing hollows, so plaster is not taken off where such
        // a wall has itself been cut away.
        if (const TVRMPolyhedron3d* solid = unit->GetDeductedSolid(); solid && solid->HasFaces())
            shell->Subtract(*solid, CBothSuperpositions);
    }
    return shell;
}

// ---------------------------------------------------------------------------
// Cover board

std::unique_ptr<TVRMPolyhedronShell3d> TQTKTrenchCoverBoardCalcEDO::BuildPlasteringShell()
{
    // Empty even when the trench has a hollow: a cover board does not go through PlasteredFaces,
    // so the hollow's faces lying on it are not counted.
    return std::make_unique<TVRMPolyhedronShell3d>();
}

std::unique_ptr<TVRMPolyhedronShell3d> TQTKTrenchCoverBoardCalcEDO::GetFreeHeadFormboardShell(int)
{
    return std::make_unique<TVRMPolyhedronShell3d>();
}

std::unique_ptr<TVRMPolyhedronShell3d> TQTKTrenchCoverBoardCalcEDO::GetFreeHeadPlasteringShell(int)
{
    return std::make_unique<TVRMPolyhedronShell3d>();
}

// "Type" is read once, here, and fixes the class; changing the property later does not change an
// existing object. The side wall code tests the same value 1 on its neighbours, so the two must
// stay in step.
Ref<IQTKCalculatorEDO> CreateTrenchUnitEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
{
    switch (EdoPropValueInteger(drawObj->GetPropValues(), "Type")) {
        case 0:
            return Ref<IQTKCalculatorEDO>(new TQTKTrenchBottomBoardCalcEDO(mode, drawObj));
        case 1:
            return Ref<IQTKCalculatorEDO>(new TQTKTrenchSideWallCalcEDO(mode, drawObj));
        default:
            return Ref<IQTKCalculatorEDO>(new TQTKTrenchCoverBoardCalcEDO(mode, drawObj));
    }
}
