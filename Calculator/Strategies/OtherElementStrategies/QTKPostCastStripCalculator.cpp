/*
 * Measures a post-cast strip against the elements it runs through: concrete volume, formwork, line
 * lengths and side areas. For volume and formwork, an add rule intersects the strip's solid with
 * each concrete host of its kind, settles what goes to competing strips or hosts, and stores the
 * result on the strip's calculation object. The deduct rules shrink that stored item, so they
 * count on the add rule of the same kind having run first. A host kind is an index into a table of
 * element types; the formwork classes differ mainly in the faces they accept.
 */
#include "Calculator/Strategies/OtherElementStrategies/QTKPostCastStripCalculator.h"

#include <cmath>
#include <memory>

#include "Calculator/Common/QTKBeamCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKInsulatingWallCalcEDOIntf.h"
#include "Calculator/Common/QTKPostCastStripCalcEDOIntf.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitCommon.h"
#include "Calculator/Strategies/SlabStrategies/QTKSlabCalcCommon.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Serves both as the tolerance when two strips' heights are compared and as the one handed to the
// crossing-length calculators.
constexpr double CLengthTol = 0.0010123456789;
constexpr int CPostCastStripType = 63;
constexpr int CCrossingJunction = 8;
// The position is the host kind a rule works on, the value the element type its hosts are looked
// up by. Kind 0 gives type 19, the type GetStripLineRise also asks for, and kind 4 gives type 0.
// Changing the order would send rules to the wrong hosts.
constexpr int CHostTypes[CPostCastStripHostKindCount] = {19, 21, 15, 17, 0, 48, 81, 18, 47, 86};

// A kind's volume item once its hosts are in it: a later rule of the kind
// finds it filled and does not add them again over what was deducted. It
// starts empty and writes no detail of its own; its details are the pieces
// united into it, one per host.
class TQTKPostCastStripVolumeItem final : public TQTKSolidCalc3d {
public:
    explicit TQTKPostCastStripVolumeItem(RecordRef record)
        : TQTKSolidCalc3d(std::make_unique<TVRMPolyhedron3d>(), std::move(record), 1.0, true)
    {
    }
};

// A kind's formwork item once its hosts' faces are in it.
class TQTKPostCastStripFormboardItem final : public TQTKShellCalc3d {
public:
    using TQTKShellCalc3d::TQTKShellCalc3d;
};

Ref<IQTKPostCastStripCalcEDO> StripOf(IRDXRecord* record)
{
    // A record is required: the rules that tolerate an empty subject test it and return 0 before
    // they come here.
    QTK_ASSERT(record != nullptr);
    return GetFamilyEDO<IQTKPostCastStripCalcEDO>(record, "post-cast strip");
}

// The kind's item as it stands, the list grown to hold one for the kind.
std::shared_ptr<TQTKSolidCalc3d> VolumeItem(IQTKPostCastStripCalcEDO& strip, int kind)
{
    // The count is one past the highest kind: asking for kind 4 on a list of 2 grows it to 5,
    // while a longer list is left as it is.
    if (strip.GetVolumeCount() <= kind)
        strip.SetVolumeCount(kind + 1);
    return strip.GetVolumeItem(kind);
}

// Side and bottom items sit in two lists indexed by the same kind, and only the list asked for is
// grown. Both callers allow for a null item.
std::shared_ptr<TQTKShellCalc3d> FormboardItem(IQTKPostCastStripCalcEDO& strip, int kind, bool bottom)
{
    if (bottom) {
        if (strip.GetBottomFormboardCount() <= kind)
            strip.SetBottomFormboardCount(kind + 1);
        return strip.GetBottomFormboardItem(kind);
    }
    if (strip.GetSideFormboardCount() <= kind)
        strip.SetSideFormboardCount(kind + 1);
    return strip.GetSideFormboardItem(kind);
}

// The kind's volume item, with the strip's part of every concrete host of
// the kind in it.
std::shared_ptr<TQTKSolidCalc3d> FilledVolumeItem(IQTKPostCastStripCalcEDO& strip, int kind)
{
    std::shared_ptr<TQTKSolidCalc3d> item = VolumeItem(strip, kind);
    // The item's dynamic type is the only mark that it was filled; an item of the plain type, even
    // one with content, is replaced below. The class must therefore not be used for an item whose
    // hosts are not in it yet.
    if (std::dynamic_pointer_cast<TQTKPostCastStripVolumeItem>(item))
        return item;
    IRDXRecord* own = strip.GetElementDrawObj()->GetRecord();
    auto filled = std::make_shared<TQTKPostCastStripVolumeItem>(RecordRef(own));
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(&strip);
    TRecordList hosts;
    strip.GetRelatedByType(PostCastStripHostElementType(kind), &hosts);
    for (const RecordRef& host : hosts) {
        if (!solid || !IsCastConcreteElement(GetRecordDrawObj(host.get())))
            continue;
        const std::shared_ptr<const TVRMPolyhedron3d> hostSolid = HoldOriginalSolid(host.get());
        if (!hostSolid)
            continue;
        // Each host starts from its own clone because the boolean works in place: a piece already
        // cut to the first host would have nothing left to offer a second host beside it.
        std::unique_ptr<TVRMPolyhedron3d> piece = solid->Clone();
        TVRMNewPolyBooleanOperator::BooleanOperate(*piece, *hostSolid, CVRMBoolIntersect);
        // This has to come before the union: where two strips cross inside this host, both would
        // otherwise count the overlap.
        SubtractPrecedingStrips(own, host.get(), *piece);
        // A host that does not overlap the strip, or whose part went wholly to other strips,
        // leaves no faces and so adds no piece.
        if (piece->HasFaces())
            filled->Unite(*piece, host.get(), hostSolid.get(), true, true);
    }
    // Stored even if no host contributed, so the next rule of the kind does not search the hosts
    // again.
    strip.SetVolumeItem(kind, filled);
    return filled;
}

// How much the strip's line rises along the slab under it, as a slope length.
double SlopeLength(IRDXRecord* strip, const TVRMCustomLine2d* line)
{
    if (!line)
        return 0.0;
    const double length = line->Length();
    const double rise = GetStripLineRise(strip, *line);
    // Plan length and rise are the two legs of a right triangle: 4000 in plan with a rise of 300
    // gives the root of 16 090 000, about 4011. With no rise the plan length comes back unchanged.
    return std::sqrt(length * length + rise * rise);
}

// The plan length of the crossing strip's outline on each calculator, by its "EDOID".
double CrossingLength(const RecordRef& subject, const RecordRef& object,
                      std::initializer_list<std::shared_ptr<TQTKLinearCalc2d>> calcs)
{
    if (!subject || !object)
        return 0.0;
    const Ref<IQTKLineEdoInfo> a = RefCast<IQTKLineEdoInfo>(GetCalcEDO(subject, true));
    const Ref<IQTKLineEdoInfo> b = RefCast<IQTKLineEdoInfo>(GetCalcEDO(object, true));
    // Only the junction value for a crossing goes on; if the two outlines meet in some other way,
    // or either object has no line information, nothing is deducted.
    if (!a || !b || IntersectLineEdoShapes(a.get(), b.get()) != CCrossingJunction)
        return 0.0;
    const IRDXTable* table = object->GetTable();
    // The key the cut is booked under: the "EDOID" field where the object's table has one, else
    // the record's own ID. Append and GetLengthFor must be given the same key, or the length read
    // back would not be that of this object.
    const int id = table && table->FindField("EDOID") ? object->GetAsInteger("EDOID") : object->GetID();
    const IQTKShape* shape = GetMeasuredShape(object.get());
    double length = 0.0;
    // The lengths are summed over the calculators handed in: a left and a right line each cut over
    // 800 give 1600. A null calculator is passed over, and an object without a measured shape
    // gives 0.
    for (const std::shared_ptr<TQTKLinearCalc2d>& calc : calcs) {
        if (!calc || !shape)
            continue;
        calc->Append(shape->GetOutline(), id, object.get(), true, CLengthTol);
        length += calc->GetLengthFor(id);
    }
    return length;
}

// The face lies on one of the solid's faces listed.
bool LiesOnAny(const TVRMFace3d& face, const TVRMPolyhedron3d& solid, const std::vector<int>& indexes)
{
    for (int i : indexes) {
        // Only the planes are compared, not the outlines, so a face also counts when it lies
        // beside the listed face in the same plane. Indexes out of range are passed over, which
        // lets callers compute them freely: count - 2 on a solid of one face is -1 and simply
        // matches nothing.
        if (i >= 0 && i < solid.GetFaceCount() && IsSamePlane(solid.GetFace(i).GetPlane(), face.GetPlane()))
            return true;
    }
    return false;
}

// Both ends are included, and a last below first gives an empty list: a solid of two faces asked
// for 0 to -1 yields no faces.
std::vector<int> FaceRange(int first, int last)
{
    std::vector<int> faces;
    for (int i = std::max(first, 0); i <= last; ++i)
        faces.push_back(i);
    return faces;
}

// The host's faces chosen from its original solid.
template <class Choose>
bool LiesOnHostFaces(const TVRMFace3d& face, IRDXRecord* host, Choose choose)
{
    // The host argument may also be the strip itself, whose own faces are then tested. choose runs
    // only on a solid that has faces, so it need not deal with an empty one; without a solid the
    // answer is false.
    const std::shared_ptr<const TVRMPolyhedron3d> solid = host ? HoldOriginalSolid(host) : nullptr;
    return solid && solid->HasFaces() && LiesOnAny(face, *solid, choose(*solid));
}

// A spiral slab's solid: 3n side, top and bottom faces, then two end caps.
int SpiralSegments(const TVRMPolyhedron3d& solid)
{
    // For n = 10 the solid has 32 faces, and (32 - 2) / 3 gives 10 back. Both spiral slab rules
    // build their index ranges on this count, so they depend on that face order.
    return (solid.GetFaceCount() - 2) / 3;
}

// The faces of a line element's solid on its left, then on its right side, its end faces left out.
std::vector<int> LineSideFaces(const TVRMCustomLine2d* line, const TVRMPolyhedron3d& solid,
                               const std::vector<int>& ends)
{
    // Without a middle line left and right cannot be told apart, so no side face qualifies.
    if (!line)
        return {};
    const int count = static_cast<int>(ends.size());
    // The end face indexes go into both calls, so that neither side picks up an end face.
    std::vector<int> faces = GetArcSideFaceIndices(*line, solid, true, count, ends);
    const std::vector<int> right = GetArcSideFaceIndices(*line, solid, false, count, ends);
    faces.insert(faces.end(), right.begin(), right.end());
    return faces;
}

double FDFormboardAngle(const TableSourceRef& ruleContext, const char* field)
{
    // Raft and strip foundations keep their angles in separate fields of the same settings row;
    // 0.0 is the default handed over for the field.
    return FieldValueFloat(GetSettingRow(ruleContext, "QTKFDCalcSettings"), field, 0.0);
}

// The counterpart of the type test in FilledVolumeItem: the item comes back only if FilledItem
// stored it. A missing item or a plain shell gives null, which makes the caller build one.
std::shared_ptr<TQTKShellCalc3d> Filled(std::shared_ptr<TQTKShellCalc3d> item)
{
    return std::dynamic_pointer_cast<TQTKPostCastStripFormboardItem>(item) ? item : nullptr;
}

}  // namespace

int PostCastStripHostElementType(int kind)
{
    // Guards the table access: valid kinds run from 0 to CPostCastStripHostKindCount - 1.
    QTK_ASSERT(kind >= 0 && kind < CPostCastStripHostKindCount);
    return CHostTypes[kind];
}

// Decides for one host which of two strips keeps the part they share; true means that strip gives
// way to other. A strip on the host's storey beats one that is not, then the lower one wins, then
// the smaller index key. Each test gives opposite answers when the two strips are swapped, so with
// different keys exactly one of them yields and the overlap is counted once. If a draw object is
// missing the answer is false.
bool OtherStripTakesPrecedence(IQTKCalculatorEDO& host, IRDXRecord* strip, IRDXRecord* other)
{
    const IQTKElementDrawObj* hostObj = host.GetElementDrawObj();
    const IQTKElementDrawObj* subjectObj = GetRecordDrawObj(strip);
    const IQTKElementDrawObj* otherObj = GetRecordDrawObj(other);
    if (!hostObj || !subjectObj || !otherObj)
        return false;
    const bool subjectHere = SameStorey(subjectObj, hostObj), otherHere = SameStorey(otherObj, hostObj);
    // Exactly one of the two is on the host's storey and keeps the part, so the other strip
    // precedes just when the subject is the one elsewhere.
    if (subjectHere != otherHere)
        return !subjectHere;
    // Same standing: the lower one (by bottom, or by floor when neither is on the host's floor).
    double mine = 0.0, theirs = 0.0;
    if (subjectHere) {
        mine = subjectObj->GetBox().min.z, theirs = otherObj->GetBox().min.z;
    } else {
        const IRDXRecord* myFloor = RequireRecordStorey(strip);
        const IRDXRecord* theirFloor = RequireRecordStorey(other);
        // A strip without a floor record is compared as if its floor were at elevation 0.
        mine = myFloor ? myFloor->GetAsFloat("StructuralElevation") : 0.0;
        theirs = theirFloor ? theirFloor->GetAsFloat("StructuralElevation") : 0.0;
    }
    // With bottoms at 2900 and 3000, the strip at 3000 gets true and gives way. Heights within the
    // tolerance count as equal and leave the choice to the key, so rounding noise does not decide
    // it.
    if (!SameValue(mine, theirs, CLengthTol))
        return mine > theirs;
    // The last tie-break: of the keys 12 and 15, the strip with 15 gives way.
    return subjectObj->GetIndexKey() > otherObj->GetIndexKey();
}

// Changes piece in place; the callers have already cut it down to the part of strip inside host.
// The competitors are asked from the host, since only strips related to that same host contest it.
// If A precedes B and both precede C, then C loses the solids of A and B, B loses that of A, and A
// keeps its whole piece.
void SubtractPrecedingStrips(IRDXRecord* strip, IRDXRecord* host, TVRMPolyhedron3d& piece)
{
    const Ref<IQTKCalculatorEDO> hostEdo = GetCalcEDO(host, true);
    if (!hostEdo)
        return;
    TRecordList strips;
    hostEdo->GetRelatedByType(CPostCastStripType, &strips);
    // With fewer than two strips related to the host there is no competitor, so the piece stays as
    // it is.
    if (strips.size() < 2)
        return;
    const IQTKElementDrawObj* own = GetRecordDrawObj(strip);
    for (const RecordRef& other : strips) {
        // The strip itself can be in the host's list; it is told by its draw object, not by its
        // record pointer.
        if (GetRecordDrawObj(other.get()) == own || !OtherStripTakesPrecedence(*hostEdo, strip, other.get()))
            continue;
        // The other strip's whole original solid is taken off without cutting it to the host
        // first, because piece already lies within the host. Being the original, it does not
        // depend on which deductions the other strip has been through.
        if (const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(other.get()))
            TVRMNewPolyBooleanOperator::BooleanOperate(piece, *solid, CVRMBoolSubtract);
    }
}

// Looks only at the first related slab and only at the line's two end points, so a slab that rises
// and falls again between them counts as level. Elevations of 3000 and 3300 give 300 in either
// direction. Without a slab, a face shape or elevation information the rise is 0, and SlopeLength
// then returns the plan length.
double GetStripLineRise(IRDXRecord* strip, const TVRMCustomLine2d& line)
{
    TRecordList slabs;
    StripOf(strip)->GetRelatedByType(19, &slabs);
    if (slabs.empty())
        return 0.0;
    const IQTKElementDrawObj* slab = GetRecordDrawObj(slabs.front().get());
    const auto* shape = slab ? FastCast<const IQTKFaceShape>(slab->GetShape()) : nullptr;
    const IQTKFaceElevInfo* elev = shape ? shape->GetFaceElevInfo() : nullptr;
    return elev ? std::abs(elev->GetElevAt(line.StartPt()) - elev->GetElevAt(line.EndPt())) : 0.0;
}

double TQTKPostCastStripAddVol::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                          const TableSourceRef&)
{
    // A rule without a host kind measures nothing. With one, the result is the volume the item
    // holds now: called again after deductions it gives the reduced figure, since a filled item is
    // not filled again.
    const std::optional<int> kind = GetHostKind();
    if (!kind)
        return 0.0;
    return FilledVolumeItem(*StripOf(subject.get()), *kind)->GetVolume();
}

double TQTKPostCastStripDeduct::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                          const TableSourceRef&)
{
    // Works on the one item of the rule's own kind: an object deducted for beams leaves the
    // strip's volume in slabs or walls untouched.
    const std::optional<int> kind = GetHostKind();
    if (!kind || !subject || !object)
        return 0.0;
    const Ref<IQTKPostCastStripCalcEDO> strip = StripOf(subject.get());
    // Deducted from what the kind's add rule put in the item: nothing before it ran.
    const std::shared_ptr<TQTKSolidCalc3d> item = VolumeItem(*strip, *kind);
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(strip.get());
    const std::shared_ptr<const TVRMPolyhedron3d> objectSolid = HoldOriginalSolid(object.get());
    if (!solid || !objectSolid)
        return 0.0;
    // What is taken off is the part of the object inside the strip, not the object's whole solid.
    // If the two do not overlap, the item is not touched and the result is 0.
    std::unique_ptr<TVRMPolyhedron3d> piece = solid->Clone();
    TVRMNewPolyBooleanOperator::BooleanOperate(*piece, *objectSolid, CVRMBoolIntersect);
    return piece->HasFaces() ? item->Subtract(*piece, object.get(), nullptr, true, true) : 0.0;
}

double TQTKPostCastStripMiddleLineOriginalLength::Calculate(const RecordRef& subject, const RecordRef&,
                                                            const TableSourceRef&, const TableSourceRef&)
{
    // The full length before crossing strips are taken off; 0 when the strip has no middle line.
    return SlopeLength(subject.get(), StripOf(subject.get())->GetMidLine());
}

double TQTKPostCastStripLeftRightLineOriginalLength::Calculate(const RecordRef& subject, const RecordRef&,
                                                               const TableSourceRef&, const TableSourceRef&)
{
    const Ref<IQTKPostCastStripCalcEDO> strip = StripOf(subject.get());
    // Both sides go into one figure: two lines of 4000 over a level slab give 8000. Each line gets
    // its own rise because their end points differ, and a missing line counts as 0.
    return SlopeLength(subject.get(), strip->GetLeftLine()) + SlopeLength(subject.get(), strip->GetRightLine());
}

double TQTKPostCastStripMiddleLineDeductPostCastStrip::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                 const TableSourceRef&, const TableSourceRef&)
{
    // Only the middle line's calculator is handed over; the side lines are cut by their own rule
    // below.
    return CrossingLength(subject, object, {StripOf(subject.get())->GetMidLineCalc()});
}

double TQTKPostCastStripLeftRightLineDeductPostCastStrip::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                    const TableSourceRef&, const TableSourceRef&)
{
    const Ref<IQTKPostCastStripCalcEDO> strip = StripOf(subject.get());
    // The two side lines are cut separately and the cuts are added, in step with the original
    // length, which also adds both sides.
    return CrossingLength(subject, object, {strip->GetLeftLineCalc(), strip->GetRightLineCalc()});
}

// ---------------------------------------------------------------------------
// Formwork

std::shared_ptr<TQTKShellCalc3d> TQTKPostCastStripFormboardAdd::FilledItem(IQTKPostCastStripCalcEDO& strip,
                                                                           const TableSourceRef& ruleContext) const
{
    // Null comes back only for a rule without a host kind. Calculate tests the kind before it
    // dereferences the result, and a new caller has to do the same.
    const std::optional<int> kind = GetHostKind();
    if (!kind)
        return nullptr;
    // Side and bottom rules share this method and differ in the list they fill and the faces they
    // accept. An item found filled is returned as it stands, including whatever deductions have
    // taken off it.
    const bool bottom = FillsBottomItems();
    if (std::shared_ptr<TQTKShellCalc3d> item = Filled(FormboardItem(strip, *kind, bottom)))
        return item;

    IRDXRecord* own = strip.GetElementDrawObj()->GetRecord();
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(&strip);
    TRecordList hosts;
    strip.GetRelatedByType(PostCastStripHostElementType(*kind), &hosts);
    for (const RecordRef& host : hosts) {
        if (!solid || !IsCastConcreteElement(GetRecordDrawObj(host.get())))
            continue;
        const std::shared_ptr<const TVRMPolyhedron3d> hostSolid = HoldOriginalSolid(host.get());
        if (!hostSolid)
            continue;
        // The faces of this piece are the candidates for formwork. Some lie on the strip's own
        // surface and some on the host's, and IsFormboardFace tells by their planes which ones
        // count.
        std::unique_ptr<TVRMPolyhedron3d> piece = solid->Clone();
        TVRMNewPolyBooleanOperator::BooleanOperate(*piece, *hostSolid, CVRMBoolIntersect);
        // Done before the faces are chosen: taking off another strip leaves new faces along the
        // cut, and those must pass the same test as the others to be counted.
        if (YieldsToOtherStrips())
            SubtractPrecedingStrips(own, host.get(), *piece);
        TVRMPolyhedronShell3d faces;
        for (int i = 0; i < piece->GetFaceCount(); ++i) {
            // The test goes by plane, but the face added is the piece's own, so its area covers
            // only the part of the host's face that lies within the strip.
            if (IsFormboardFace(piece->GetFace(i), own, host.get(), ruleContext))
                faces.AddFace(piece->GetFace(i));
        }
        // A face two hosts share is lost by both where they meet (contact) and
        // kept by the host of the greater id where they lie flush.
        for (const RecordRef& other : hosts) {
            // Once the other hosts have taken every face, further cuts can change nothing.
            if (!faces.HasFaces())
                break;
            // CutsFacesOf lets a kind keep certain hosts from cutting each other, as the
            // insulating wall rule does for units of one parent.
            if (other.get() == host.get() || !CutsFacesOf(host.get(), other.get()))
                continue;
            // Of the hosts 7 and 9 lying flush, 7 meets the greater id and gives up the shared
            // face, while 9 meets the smaller one and keeps it. The comparison has to stay
            // one-sided, or the face would be counted twice or lost altogether.
            if (const std::shared_ptr<const TVRMPolyhedron3d> otherSolid = HoldOriginalSolid(other.get()))
                TVRMNewPolyBooleanOperator::BooleanOperate(
                    faces, *otherSolid, CVRMBoolSubtract,
                    other->GetID() > host->GetID() ? CVRMSuperpositionBoth : CVRMSuperpositionContact);
        }
        // Faces are appended without a union, so any overlap between hosts must already have been
        // cut away in the loop above.
        for (const TVRMFace3d& face : faces.GetFaces())
            shell->AddFace(face);
    }
    // The shell is moved into the item, and the item is stored even when it is empty: its type
    // marks the kind as filled for later rules, and the formwork deduction works on this same
    // item.
    auto item = std::make_shared<TQTKPostCastStripFormboardItem>(std::move(shell), RecordRef(own));
    bottom ? strip.SetBottomFormboardItem(*kind, item) : strip.SetSideFormboardItem(*kind, item);
    return item;
}

double TQTKPostCastStripFormboardAdd::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                const TableSourceRef& ruleContext)
{
    // Both tests guard the call below: StripOf needs a record, and FilledItem gives null without a
    // kind.
    if (!GetHostKind() || !subject)
        return 0.0;
    return FilledItem(*StripOf(subject.get()), ruleContext)->GetArea();
}

// The default accepts no face, so a rule class that does not override it fills an empty item and
// measures no formwork.
bool TQTKPostCastStripFormboardAdd::IsFormboardFace(const TVRMFace3d&, IRDXRecord*, IRDXRecord*,
                                                    const TableSourceRef&) const
{
    return false;
}

// Unless a class overrides this, any two hosts of the kind cut each other's faces.
bool TQTKPostCastStripFormboardAdd::CutsFacesOf(IRDXRecord*, IRDXRecord*) const
{
    return true;
}

bool TQTKPostCastStripAddSideFormboard::IsFormboardFace(const TVRMFace3d& face, IRDXRecord* strip, IRDXRecord*,
                                                        const TableSourceRef&) const
{
    // On the strip's end and start faces at once.
    return LiesOnHostFaces(face, strip,
                           [](const TVRMPolyhedron3d& solid) { return std::vector<int>{solid.GetFaceCount() - 1}; }) &&
           LiesOnHostFaces(face, strip,
                           [](const TVRMPolyhedron3d& solid) { return std::vector<int>{solid.GetFaceCount() - 2}; });
}

// Of the slab host, all faces but the last two count as side formwork: for 10 faces these are 0 to
// 7. Faces 8 and 9 are the ones the bottom rule looks at, so a slab face is not claimed by both
// rules through its index.
bool TQTKSlabPostCastStripAddSideFormboard::IsFormboardFace(const TVRMFace3d& face, IRDXRecord* strip, IRDXRecord* host,
                                                            const TableSourceRef& ruleContext) const
{
    return TQTKPostCastStripAddSideFormboard::IsFormboardFace(face, strip, host, ruleContext) ||
           LiesOnHostFaces(face, host,
                           [](const TVRMPolyhedron3d& solid) { return FaceRange(0, solid.GetFaceCount() - 3); });
}

bool TQTKSpiralSlabPostCastStripAddSideFormboard::IsFormboardFace(const TVRMFace3d& face, IRDXRecord* strip,
                                                                  IRDXRecord* host,
                                                                  const TableSourceRef& ruleContext) const
{
    return TQTKPostCastStripAddSideFormboard::IsFormboardFace(face, strip, host, ruleContext) ||
           LiesOnHostFaces(face, host, [](const TVRMPolyhedron3d& solid) {
               // For 32 faces and 10 segments this is 20 to 29. Faces 0 to 19 belong to the bottom
               // rule, and the end caps 30 and 31 are left out.
               return FaceRange(2 * SpiralSegments(solid), solid.GetFaceCount() - 3);
           });
}

bool TQTKBeamPostCastStripAddSideFormboard::IsFormboardFace(const TVRMFace3d& face, IRDXRecord* strip, IRDXRecord* host,
                                                            const TableSourceRef& ruleContext) const
{
    if (TQTKPostCastStripAddSideFormboard::IsFormboardFace(face, strip, host, ruleContext))
        return true;
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(host, true);
    // The indexes come from the host's calculation object, so the solid passed in is not used to
    // find them. They only make sense as indexes into the host's original solid, which is the one
    // they are looked up in.
    return LiesOnHostFaces(face, host, [&](const TVRMPolyhedron3d&) {
        std::vector<int> faces;
        if (const Ref<IQTKBeamCalcEDO> beam = RefCast<IQTKBeamCalcEDO>(edo)) {
            faces = beam->GetLeftSideFaceIndexes();
            // The bottom faces are accepted here as well, so the beam's side item can hold more
            // than its left and right faces.
            const std::vector<int> right = beam->GetRightSideFaceIndexes(), bottom = beam->GetBottomFaceIndexes();
            faces.insert(faces.end(), right.begin(), right.end());
            faces.insert(faces.end(), bottom.begin(), bottom.end());
        }
        // A start or end face where nothing joins the beam.
        const Ref<IQTKLineEntBaseCalcEDO> line = RefCast<IQTKLineEntBaseCalcEDO>(edo);
        auto* provider = edo ? FastCast<IQTKLineEdoInfoProvider>(edo.get()) : nullptr;
        // Without connection information both ends count as free. With it, each end is asked for
        // under the host's own index key.
        const Ref<IQTKConnectedEdoIDInfo> info = provider ? provider->GetConnectedEdoIDInfo() : nullptr;
        const int key = edo ? edo->GetElementDrawObj()->GetIndexKey() : 0;
        // A beam joined by another element at its start but free at its end adds only its end
        // face: where something joins, the end is not counted as formwork.
        if (line && (!info || info->IsStartFree(key)))
            faces.push_back(line->GetStartFaceIndex());
        if (line && (!info || info->IsEndFree(key)))
            faces.push_back(line->GetEndFaceIndex());
        return faces;
    });
}

bool TQTKWallPostCastStripAddSideFormboard::IsFormboardFace(const TVRMFace3d& face, IRDXRecord* strip, IRDXRecord* host,
                                                            const TableSourceRef& ruleContext) const
{
    if (TQTKPostCastStripAddSideFormboard::IsFormboardFace(face, strip, host, ruleContext))
        return true;
    // Only the wall's long sides count. Its end faces are handed to LineSideFaces to be left out,
    // unlike a beam's, which count where they are free. A host that is not a line element accepts
    // no face here.
    const Ref<IQTKLineEntBaseCalcEDO> wall = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(host, true));
    return wall && LiesOnHostFaces(face, host, [&](const TVRMPolyhedron3d& solid) {
               return LineSideFaces(wall->GetMidLine(), solid, wall->GetEndFaceIndexes());
           });
}

bool TQTKInsulatingWallPostCastStripAddSideFormboard::IsFormboardFace(const TVRMFace3d& face, IRDXRecord* strip,
                                                                      IRDXRecord* host,
                                                                      const TableSourceRef& ruleContext) const
{
    if (TQTKPostCastStripAddSideFormboard::IsFormboardFace(face, strip, host, ruleContext))
        return true;
    // The same choice as for walls, but the units are reached through their own interface; a host
    // that does not offer it accepts no face here.
    const Ref<IQTKInsulatingWallUnitCalcEDO> unit = RefCast<IQTKInsulatingWallUnitCalcEDO>(GetCalcEDO(host, true));
    return unit && LiesOnHostFaces(face, host, [&](const TVRMPolyhedron3d& solid) {
               return LineSideFaces(unit->GetMidLine(), solid, unit->GetEndFaceIndexes());
           });
}

// Units of one parent leave each other's faces alone, units of different parents cut them: parents
// 5 and 5 give false, 5 and 6 give true. A unit without a parent never cuts another, but it is
// itself cut by a unit that has one.
bool TQTKInsulatingWallPostCastStripAddSideFormboard::CutsFacesOf(IRDXRecord* host, IRDXRecord* other) const
{
    const IQTKElementDrawObj* hostObj = GetRecordDrawObj(host);
    const IQTKElementDrawObj* otherObj = GetRecordDrawObj(other);
    const IRDXRecord* otherParent = otherObj ? otherObj->GetParentRecord() : nullptr;
    const IRDXRecord* hostParent = hostObj ? hostObj->GetParentRecord() : nullptr;
    return otherParent && !(hostParent && hostParent->GetID() == otherParent->GetID());
}

bool TQTKRaftFDPostCastStripAddSideFormboard::IsFormboardFace(const TVRMFace3d& face, IRDXRecord* strip,
                                                              IRDXRecord* host, const TableSourceRef& ruleContext) const
{
    return TQTKPostCastStripAddSideFormboard::IsFormboardFace(face, strip, host, ruleContext) ||
           LiesOnHostFaces(face, host, [&](const TVRMPolyhedron3d& solid) {
               // The angle setting for rafts decides which faces count, so the same raft can give
               // another side area under other calculation settings.
               return FormboardFacesByAngle(solid, solid.GetFaceCount(),
                                            FDFormboardAngle(ruleContext, "RaftFDFormboardAngle"));
           });
}

bool TQTKStripFDPostCastStripAddSideFormboard::IsFormboardFace(const TVRMFace3d& face, IRDXRecord* strip,
                                                               IRDXRecord* host,
                                                               const TableSourceRef& ruleContext) const
{
    return TQTKPostCastStripAddSideFormboard::IsFormboardFace(face, strip, host, ruleContext) ||
           LiesOnHostFaces(face, host, [&](const TVRMPolyhedron3d& solid) {
               const int count = solid.GetFaceCount();
               std::vector<int> faces =
                   FormboardFacesByAngle(solid, count, FDFormboardAngle(ruleContext, "StripFDFormboardAngle"));
               // The last two faces are added whatever their angle: for 8 faces these are 6 and 7.
               // If the angle test has already chosen them, the repeat does no harm, because
               // LiesOnAny stops at the first match.
               faces.push_back(count - 2);
               faces.push_back(count - 1);
               return faces;
           });
}

bool TQTKSlabPostCastStripAddBottomFormboard::IsFormboardFace(const TVRMFace3d& face, IRDXRecord*, IRDXRecord* host,
                                                              const TableSourceRef& ruleContext) const
{
    return LiesOnHostFaces(face, host, [&](const TVRMPolyhedron3d& solid) {
        const int count = solid.GetFaceCount();
        // The last face always counts; the one before it counts only if its normal passes the
        // double-formwork test under the current settings. For 10 faces that means 9 always and 8
        // on condition. The count test keeps a solid of one face from being asked for face -1.
        std::vector<int> faces{count - 1};
        if (count >= 2 && IsDoubleFormboardFace(solid.GetFace(count - 2).GetNormal(), ruleContext))
            faces.push_back(count - 2);
        return faces;
    });
}

bool TQTKSpiralSlabPostCastStripAddBottomFormboard::IsFormboardFace(const TVRMFace3d& face, IRDXRecord*,
                                                                    IRDXRecord* host, const TableSourceRef&) const
{
    // For 10 segments this is 0 to 19, the faces the side rule leaves out at the front of its
    // range.
    return LiesOnHostFaces(face, host,
                           [](const TVRMPolyhedron3d& solid) { return FaceRange(0, 2 * SpiralSegments(solid) - 1); });
}

// Takes one object off both formwork items of the kind and returns the sum of the two deductions.
// They treat faces shared with the object differently: the side item gives them up in any case,
// the bottom item only where the strip has the lower formwork priority.
double TQTKPostCastStripDeductFormboard::Calculate(const RecordRef& subject, const RecordRef& object,
                                                   const TableSourceRef&, const TableSourceRef& ruleContext)
{
    const std::optional<int> kind = GetHostKind();
    if (!kind || !subject || !object)
        return 0.0;
    const Ref<IQTKPostCastStripCalcEDO> strip = StripOf(subject.get());
    // Taken off what the kind's add rules put in the side and bottom items:
    // an item whose add rule has not run holds nothing to take.
    const std::shared_ptr<TQTKShellCalc3d> side = FormboardItem(*strip, *kind, false);
    const std::shared_ptr<TQTKShellCalc3d> bottom = FormboardItem(*strip, *kind, true);
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(strip.get());
    const std::shared_ptr<const TVRMPolyhedron3d> objectSolid = HoldOriginalSolid(object.get());
    // If either item is missing, neither is reduced, so a deduction is not applied by halves.
    if (!solid || !objectSolid || !side || !bottom)
        return 0.0;
    std::unique_ptr<TVRMPolyhedron3d> piece = solid->Clone();
    TVRMNewPolyBooleanOperator::BooleanOperate(*piece, *objectSolid, CVRMBoolIntersect);
    if (!piece->HasFaces())
        return 0.0;
    // A negative comparison means the strip ranks below the object. Only then does the bottom item
    // also lose faces lying flush with it; otherwise only faces in contact go.
    const bool lower = CompareFormboardPriority(subject.get(), object.get(), ruleContext) < 0;
    const IQTKElementDrawObj* objectDraw = GetRecordDrawObj(object.get());
    // Concrete objects of type 0 go through the wall helper, which takes the same two choices as
    // flags: true for the side, lower for the bottom. A type 0 object that is not concrete takes
    // the general path below.
    if (objectDraw && objectDraw->GetElementTypeID() == 0 && IsConcreteElement(objectDraw))
        return SubtractWallPieceFromShell(*piece, *side, object.get(), true) +
               SubtractWallPieceFromShell(*piece, *bottom, object.get(), lower);
    return side->Subtract(*piece, object.get(), CVRMSuperpositionBoth, nullptr, true, true) +
           bottom->Subtract(*piece, object.get(), lower ? CVRMSuperpositionBoth : CVRMSuperpositionContact, nullptr,
                            true, true);
}

// ---------------------------------------------------------------------------
// Side areas

double TQTKPostCastStripAddLeftAndRightArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                       const TableSourceRef&, const TableSourceRef&)
{
    const std::optional<int> kind = GetHostKind();
    if (!kind || !subject)
        return 0.0;
    // Unlike volume and formwork, nothing is filled here: the strip's calculation object supplies
    // the calculator for the kind, and a missing one counts as 0.
    const std::shared_ptr<TQTKShellCalc3d> calc = StripOf(subject.get())->GetSideAreaCalc(*kind);
    return calc ? calc->GetArea() : 0.0;
}

double TQTKPostCastStripLeftRightSideAreaDeductPostCastStrip::Calculate(const RecordRef& subject,
                                                                        const RecordRef& object, const TableSourceRef&,
                                                                        const TableSourceRef&)
{
    const std::optional<int> kind = GetHostKind();
    if (!kind || !subject || !object)
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> calc = StripOf(subject.get())->GetSideAreaCalc(*kind);
    const std::shared_ptr<const TVRMPolyhedron3d> objectSolid = HoldOriginalSolid(object.get());
    if (!calc || !objectSolid)
        return 0.0;
    // The other strip's whole solid is subtracted without cutting it to this strip first, and
    // shared faces go along with the covered ones.
    return calc->Subtract(*objectSolid, object.get(), CVRMSuperpositionBoth, nullptr, true, true);
}

// A new host kind needs its classes added to each group it takes part in: volume, formwork and
// side area, for adding and for deducting. The groups need not match: no bottom formwork add rule
// is listed for raft, strip foundation or insulating wall.
void RegisterPostCastStripRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKPostCastStripAddVol);
    QTK_REGISTER(registry, TQTKSlabPostCastStripAdd);
    QTK_REGISTER(registry, TQTKSpiralSlabPostCastStripAdd);
    QTK_REGISTER(registry, TQTKBeamPostCastStripAdd);
    QTK_REGISTER(registry, TQTKLinkBeamPostCastStripAdd);
    QTK_REGISTER(registry, TQTKWallPostCastStripAdd);
    QTK_REGISTER(registry, TQTKRaftFDPostCastStripAdd);
    QTK_REGISTER(registry, TQTKStripFDPostCastStripAdd);
    QTK_REGISTER(registry, TQTKTieBeamPostCastStripAdd);
    QTK_REGISTER(registry, TQTKFDBeamPostCastStripAdd);
    QTK_REGISTER(registry, TQTKInsulatingWallPostCastStripAdd);
    QTK_REGISTER(registry, TQTKPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKSlabPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKSpiralSlabPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKBeamPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKLinkBeamPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKWallPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKRaftFDPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKStripFDPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKTieBeamPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKFDBeamPostCastStripDeduct);
    QTK_REGISTER(registry, TQTKInsulatingWallPostCastStripDeduct);
    // The length rules do not ask for a host kind, so one class per rule serves strips in any kind
    // of host.
    QTK_REGISTER(registry, TQTKPostCastStripMiddleLineOriginalLength);
    QTK_REGISTER(registry, TQTKPostCastStripMiddleLineDeductPostCastStrip);
    QTK_REGISTER(registry, TQTKPostCastStripLeftRightLineOriginalLength);
    QTK_REGISTER(registry, TQTKPostCastStripLeftRightLineDeductPostCastStrip);
    QTK_REGISTER(registry, TQTKPostCastStripAddSideFormboard);
    QTK_REGISTER(registry, TQTKSlabPostCastStripAddSideFormboard);
    QTK_REGISTER(registry, TQTKSpiralSlabPostCastStripAddSideFormboard);
    QTK_REGISTER(registry, TQTKBeamPostCastStripAddSideFormboard);
    QTK_REGISTER(registry, TQTKLinkBeamPostCastStripAddSideFormboard);
    QTK_REGISTER(registry, TQTKWallPostCastStripAddSideFormboard);
    QTK_REGISTER(registry, TQTKRaftFDPostCastStripAddSideFormboard);
    QTK_REGISTER(registry, TQTKStripFDPostCastStripAddSideFormboard);
    QTK_REGISTER(registry, TQTKTieBeamPostCastStripAddSideFormboard);
    QTK_REGISTER(registry, TQTKFDBeamPostCastStripAddSideFormboard);
    QTK_REGISTER(registry, TQTKInsulatingWallPostCastStripAddSideFormboard);
    QTK_REGISTER(registry, TQTKPostCastStripAddBottomFormboard);
    QTK_REGISTER(registry, TQTKSlabPostCastStripAddBottomFormboard);
    QTK_REGISTER(registry, TQTKSpiralSlabPostCastStripAddBottomFormboard);
    QTK_REGISTER(registry, TQTKBeamPostCastStripAddBottomFormboard);
    QTK_REGISTER(registry, TQTKLinkBeamPostCastStripAddBottomFormboard);
    QTK_REGISTER(registry, TQTKWallPostCastStripAddBottomFormboard);
    QTK_REGISTER(registry, TQTKTieBeamPostCastStripAddBottomFormboard);
    QTK_REGISTER(registry, TQTKFDBeamPostCastStripAddBottomFormboard);
    QTK_REGISTER(registry, TQTKPostCastStripDeductFormboard);
    QTK_REGISTER(registry, TQTKSlabPostCastStripDeductFormboard);
    QTK_REGISTER(registry, TQTKSpiralSlabPostCastStripDeductFormboard);
    QTK_REGISTER(registry, TQTKBeamPostCastStripDeductFormboard);
    QTK_REGISTER(registry, TQTKLinkBeamPostCastStripDeductFormboard);
    QTK_REGISTER(registry, TQTKWallPostCastStripDeductFormboard);
    QTK_REGISTER(registry, TQTKStripFDPostCastStripDeductFormboard);
    QTK_REGISTER(registry, TQTKTieBeamPostCastStripDeductFormboard);
    QTK_REGISTER(registry, TQTKFDBeamPostCastStripDeductFormboard);
    QTK_REGISTER(registry, TQTKInsulatingWallPostCastStripDeductFormboard);
    QTK_REGISTER(registry, TQTKPostCastStripAddLeftAndRightArea);
    QTK_REGISTER(registry, TQTKSlabPostCastStripAddLeftAndRightArea);
    QTK_REGISTER(registry, TQTKSpiralSlabPostCastStripAddLeftAndRightArea);
    QTK_REGISTER(registry, TQTKBeamPostCastStripAddLeftAndRightArea);
    QTK_REGISTER(registry, TQTKLinkBeamPostCastStripAddLeftAndRightArea);
    QTK_REGISTER(registry, TQTKWallPostCastStripAddLeftAndRightArea);
    QTK_REGISTER(registry, TQTKRaftFDPostCastStripAddLeftAndRightArea);
    QTK_REGISTER(registry, TQTKStripFDPostCastStripAddLeftAndRightArea);
    QTK_REGISTER(registry, TQTKTieBeamPostCastStripAddLeftAndRightArea);
    QTK_REGISTER(registry, TQTKFDBeamPostCastStripAddLeftAndRightArea);
    // Spelled InsulatUnit in both side-area groups, where the volume and formwork groups have
    // InsulatingWall; a search for one spelling misses the other.
    QTK_REGISTER(registry, TQTKInsulatUnitPostCastStripAddLeftAndRightArea);
    QTK_REGISTER(registry, TQTKPostCastStripLeftRightSideAreaDeductPostCastStrip);
    QTK_REGISTER(registry, TQTKSlabPostCastStripAddLeftAndRightAreaDeductPostCastStrip);
    QTK_REGISTER(registry, TQTKSpiralSlabPostCastStripAddLeftAndRightAreaDeductPostCastStrip);
    QTK_REGISTER(registry, TQTKBeamPostCastStripAddLeftAndRightAreaDeductPostCastStrip);
    QTK_REGISTER(registry, TQTKLinkBeamPostCastStripAddLeftAndRightAreaDeductPostCastStrip);
    QTK_REGISTER(registry, TQTKWallPostCastStripAddLeftAndRightAreaDeductPostCastStrip);
    QTK_REGISTER(registry, TQTKRaftFDPostCastStripAddLeftAndRightAreaDeductPostCastStrip);
    QTK_REGISTER(registry, TQTKStripFDPostCastStripAddLeftAndRightAreaDeductPostCastStrip);
    QTK_REGISTER(registry, TQTKTieBeamPostCastStripAddLeftAndRightAreaDeductPostCastStrip);
    QTK_REGISTER(registry, TQTKFDBeamPostCastStripAddLeftAndRightAreaDeductPostCastStrip);
    QTK_REGISTER(registry, TQTKInsulatUnitPostCastStripAddLeftAndRightAreaDeductPostCastStrip);
}
