/*
 * Turns a beam into the solids, face selections and calculators its quantities are measured from.
 * The face methods sort the faces of the chosen solid by direction; the formwork and finish
 * methods copy those faces into shells and return the area gained; the calculators then work on
 * clones of the shells or on separate solids. A shell therefore has to be filled before its
 * calculator is first asked for. The caches are guarded by calcLock_: solids are built outside it,
 * and the first result stored stays. FreeCalcCache drops the calculators, the shells and the arch
 * solid, so raw pointers to them must not outlive that call.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKBeamCalcEDO.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKSolidBuilder.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Host/ElementModel/QTKBeamBrickMoldBuilder.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronLines3d.h"

namespace {

// Reads "error computing the beam's projection on the wall"; CalcProjectionOnWall throws it in
// place of the exception it caught.
constexpr char CProjectionError[] = "计算梁在墙上的投影错误";
constexpr int CBeamType = 15;

// Faces whose box centre lies above (Above) or not above the solid's box centre.
std::vector<int> FacesByHeight(const TVRMPolyhedron3d& solid, const std::vector<int>& faces, bool above)
{
    const TVRMBox3d box = solid.GetBox();
    const double centre = (box.min.z + box.max.z) / 2.0;
    std::vector<int> kept;
    for (int f : faces) {
        const TVRMBox3d faceBox = solid.GetFace(f).GetBox();
        // One comparison serves both halves. For a solid from z = 0 to 600 the centre is 300: a
        // face centred at 300 is kept with above = false and dropped with above = true, so no face
        // falls into both halves.
        if (((faceBox.min.z + faceBox.max.z) / 2.0 > centre) == above)
            kept.push_back(f);
    }
    return kept;
}

}  // namespace

TQTKBeamCalcEDO::TQTKBeamCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKHasSectionInfoLineEntCalcEDO(mode, drawObj)
{
    // The type levels, section size and arc flag are read once here; the bodies of ClearQtyItems
    // and FreeCalcCache below leave them as they are.
    for (int i = 0; i < 3; ++i)
        typeLevels_[static_cast<size_t>(i)] = GetTypeLevel(drawObj, i);
    const IPropValues* props = drawObj ? drawObj->GetPropValues() : nullptr;
    const IQTKLineShape* shape = LineShape();
    // A beam given only by its solid without "SectionHeight" has the one its solid shows (the
    // reader's SolidGivenProps), so it joins its neighbours as its twin drawn as a line does.
    sectionHeight_ = EdoPropValueFloat(props, "SectionHeight", 0.0);
    // A beam without "SectionWidth" keeps its shape's width.
    sectionWidth_ = EdoPropValueFloat(props, "SectionWidth", shape ? shape->GetWidth() : 0.0);
    shapeHasArc_ = drawObj && ShapeHasArc(drawObj);
}

TQTKBeamCalcEDO::~TQTKBeamCalcEDO() = default;

// GetEndFormboardArea lists the same four types when it takes neighbours off the end faces.
TQTKElementTypeSet TQTKBeamCalcEDO::GetConnectElementTypes()
{
    return MakeElementTypeSet({15, 17, 18, 47});
}

// ---------------------------------------------------------------------------
// Settings and caches

void TQTKBeamCalcEDO::ClearQtyItems()
{
    TQTKHasSectionInfoLineEntCalcEDO::ClearQtyItems();
    // The two settings are kept as atomics, so they can be read without taking calcLock_. Only the
    // value 1 of the method setting gives arch beams a top formwork.
    IRDXRecord* settings = GetSettingRow(GetCalculatorSetting(), "QTKBeamCalcSettings");
    formboardAngle_.store(FieldValueFloat(settings, "BeamFormboardAngle", 0.0));
    archTopFormboard_.store(FieldValueInteger(settings, "ArchBeamFormboardMethod", 0) == 1);
}

// The getters return raw pointers into these caches, so nobody may still be using one when this
// runs. The base class frees its part before calcLock_ is taken.
void TQTKBeamCalcEDO::FreeCalcCache()
{
    TQTKHasSectionInfoLineEntCalcEDO::FreeCalcCache();
    std::lock_guard guard(calcLock_);
    volumeCalc_.reset();
    formboardCalc_.reset();
    sideFaceCalc_.reset();
    deductLines_.reset();
    overhighVolumeCalc_.reset();
    overhighFormboardCalc_.reset();
    overhighValues_.reset();
    formboardShell_.reset();
    // Has to be cleared together with the shell: AddFacesOnce appends nothing for a kind whose bit
    // is still set, so the new shell would lack those faces.
    formboardKinds_ = 0;
    finishCalc_.reset();
    finishShell_.reset();
    blockFinishCalc_.reset();
    blockFinishShell_.reset();
    mergedSolidCalc_.reset();
    archSolid_.reset();
    archEndFaces_.clear();
    // Goes with archSolid_ and archEndFaces_: while the flag is set GetArchSolid returns the
    // stored pointer without building, which would now be null.
    archBuilt_ = false;
}

void TQTKBeamCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    TQTKHasSectionInfoLineEntCalcEDO::FillDeductDetail(qtyRecord);
    // Adds something only where the base class left the detail empty, so a detail already filled
    // is not extended a second time.
    if (!qtyRecord || !IsDeductDetailEmpty())
        return;
    switch (qtyRecord->GetID()) {
        case 63:
        case 255:
        case 380:
        case 397:
        case 625:
        case 626:
        case 627:
        case 629:
            GetVolumeCalc();
            break;
        case 64:
        case 256:
        case 381:
        case 398:
            // Asserts that the formwork shell exists, so for these quantities a formwork area must
            // have been calculated since the last FreeCalcCache.
            GetFormboardShellCalc();
            break;
        case 66:
        case 258:
        case 382:
            GetOverhighVolumeCalc();
            break;
        case 67:
        case 259:
        case 383:
            GetOverhighFormboardCalc();
            break;
        case 70:
        case 261:
        case 385:
            GetDeductPolyhedronLines();
            break;
        case 814:
        case 815:
            GetFinishShellCalc();
            break;
        default:
            // Quantities without a calculator of their own show the original solid.
            AddOriginalSolidDetail(qtyRecord);
            break;
    }
}

// ---------------------------------------------------------------------------
// Solids

std::unique_ptr<TVRMPolyhedron3d> TQTKBeamCalcEDO::BuildSolid()
{
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    const TVRMCustomLine2d& line = *GetExtendedMidLine();
    // The solids are built on the middle line: the section is centred on it.
    const double width = GetWidth();
    // The shape is chosen in order: arch, haunched, gradient, then the base class's plain beam.
    // Half the width is passed as the distance from the middle line to a side, e.g. 150 and 300
    // for a beam 300 wide. A haunched beam gets just its body along the line here.
    if (IsArchDrawObj(drawObj))
        return TQTKSolidBuilder::BuildArchBeamSolid(drawObj, line, width / 2.0, width);
    if (IsHaunchedBeamDrawObj(drawObj))
        return TQTKSolidBuilder::BuildSolidAlongLine(drawObj, line);
    if (IsGradientBeamDrawObj(drawObj))
        return TQTKSolidBuilder::BuildGradientBeamSolid(drawObj, line, width / 2.0, width);
    return TQTKHasSectionInfoLineEntCalcEDO::BuildSolid();
}

std::unique_ptr<TVRMPolyhedron3d> TQTKBeamCalcEDO::CreateSolid()
{
    auto solid = TQTKHasSectionInfoLineEntCalcEDO::CreateSolid();
    // The haunches are added to the finished body, which needs faces to work on; a missing or
    // empty solid is returned as it came.
    if (solid && solid->HasFaces() && IsHaunchedBeamDrawObj(GetElementDrawObj()))
        return TQTKSolidBuilder::BuildHaunchedBeamSolid(this, *solid);
    return solid;
}

void TQTKBeamCalcEDO::CalcExtendLength(double& startExt, double& endExt)
{
    // Both outputs are set before the test, so a beam whose middle line cannot be connected gets
    // extensions of 0 rather than whatever the caller had in them.
    startExt = endExt = 0.0;
    if (IsMidlineConnectable())
        TQTKHasSectionInfoLineEntCalcEDO::CalcExtendLength(startExt, endExt);
}

const TVRMPolyhedron3d& TQTKBeamCalcEDO::OriginalSolid()
{
    // Shared by beams that have no original solid, so callers get a valid reference with no faces
    // instead of having to test for null.
    static const TVRMPolyhedron3d empty;
    const TVRMPolyhedron3d* solid = GetOriginalPolyhedron();
    return solid ? *solid : empty;
}

// The body of a haunched beam without its haunches, cut to its left and right lines. Other beams
// get null, which callers use as the test for "no separate body". Threads may build it at the same
// time; the first to store wins and the others' copies are dropped.
const TVRMPolyhedron3d* TQTKBeamCalcEDO::GetArchSolid()
{
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    if (!IsHaunchedBeamDrawObj(drawObj))
        return nullptr;
    {
        std::lock_guard guard(calcLock_);
        if (archBuilt_)
            return archSolid_.get();
    }
    const TVRMCustomLine2d left = *GetLeftLine(), right = *GetRightLine();
    auto solid = TQTKSolidBuilder::BuildSolidAlongLine(drawObj, *GetExtendedMidLine());
    // A failed build is stored as an empty solid, so a haunched beam never gets null here and the
    // build is not tried again on each call.
    if (!solid)
        solid = std::make_unique<TVRMPolyhedron3d>();
    std::vector<int> ends;
    if (solid->HasFaces()) {
        // The cut has to come before the merging, since it makes the end faces that MergeFace then
        // joins into one per end. An end that yields no face gives -1 and is left out.
        TVRMNewPolyBooleanOperator::Cut(*solid, left, right);
        const int start = solid->MergeFace(left, right, true);
        const int end = solid->MergeFace(left, right, false);
        for (int face : {start, end})
            if (face != -1)
                ends.push_back(face);
    }
    std::lock_guard guard(calcLock_);
    // Solid, end-face indexes and flag are stored in one step because the indexes are valid for
    // this solid alone.
    if (!archBuilt_) {
        archSolid_ = std::move(solid);
        archEndFaces_ = std::move(ends);
        archBuilt_ = true;
    }
    return archSolid_.get();
}

// Chooses the solid that the formwork face indexes refer to. Indexes and solid must be taken under
// the same value of useArchSolid_; mixing them would pick unrelated faces.
const TVRMPolyhedron3d& TQTKBeamCalcEDO::GetFaceSolid()
{
    if (useArchSolid_.load())
        if (const TVRMPolyhedron3d* arch = GetArchSolid())
            return *arch;
    return OriginalSolid();
}

// The brick mould, built on first use. A beam without one stores an empty solid, so the result is
// not null and BuildBrickMold is not run again.
TVRMPolyhedron3d* TQTKBeamCalcEDO::GetMergedSolid()
{
    {
        std::lock_guard guard(calcLock_);
        if (brickMold_)
            return brickMold_.get();
    }
    auto mold = BuildBrickMold();
    if (!mold)
        mold = std::make_unique<TVRMPolyhedron3d>();
    std::lock_guard guard(calcLock_);
    if (!brickMold_)
        brickMold_ = std::move(mold);
    return brickMold_.get();
}

std::unique_ptr<TVRMPolyhedron3d> TQTKBeamCalcEDO::BuildBrickMold()
{
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    const IQTKLineShape* shape = LineShape();
    if (!drawObj->HasSubSolids() || !shape)
        return nullptr;
    const double t = EdoPropValueInteger(drawObj->GetPropValues(), "BrickMoldThickness");
    const double width = GetWidth();
    const TVRMCustomLine2d& line = *GetExtendedMidLine();
    // Moves the middle line sideways; if the offset fails the line is used unmoved. With a width
    // of 300 the two calls below give the beam's faces at -150 and 150.
    const auto offset = [&line](double d) {
        TVRMCustomLine2d moved;
        return TVRMOffsetFunc2d::Offset(line, d, moved) ? moved : line;
    };
    auto solids = BuildBeamBrickMoldPolyHedron(
        offset(-width / 2.0), offset(width / 2.0), t, shape->GetBottomElevAt(line.StartPt()),
        shape->GetTopElevAt(line.StartPt()), shape->GetBottomElevAt(line.EndPt()), shape->GetTopElevAt(line.EndPt()));
    if (solids.empty())
        return nullptr;
    std::unique_ptr<TVRMPolyhedron3d> mold = std::move(solids.front());
    // The builder may return several pieces; they are joined into the first, since the trimming
    // below works on a single solid.
    for (size_t i = 1; i < solids.size(); ++i)
        TVRMNewPolyBooleanOperator::BooleanOperate(*mold, *solids[i], CVRMBoolUnion);
    // Ended where the faces the mould stands against end: the attach-face
    // lines (brought out to the axis's ends where the axis reaches past both),
    // carried out to the mould's outer faces.
    const TVRMCustomLine2d* leftFace = GetAttachWallFaceLeftLine();
    const TVRMCustomLine2d* rightFace = GetAttachWallFaceRightLine();
    // Without both attach faces there is nothing to trim to, and the mould is returned at full
    // length. The width must be positive because k divides by it.
    if (!leftFace || !rightFace || !(shape->GetWidth() > CVRMEpsilon))
        return mold;
    // Copies, because the ends are moved below and the lines behind the pointers must stay as they
    // are.
    TVRMCustomLine2d a = *leftFace, b = *rightFace;
    const TVRMCustomLine2d& axis = shape->GetLine();
    // A negative length means the point lies before the line's start. Both lines must fall short
    // of the axis before either is lengthened; where only one does, both starts stay put.
    if (a.LengthAtPoint(axis.StartPt()) < 0.0 && b.LengthAtPoint(axis.StartPt()) < 0.0) {
        a.SetStartPt(TVRMPositionFunc2d::ClosestPointTo(axis.StartPt(), a, false));
        b.SetStartPt(TVRMPositionFunc2d::ClosestPointTo(axis.StartPt(), b, false));
    }
    // The same test at the other end: a position greater than the line's length lies past its end.
    // Length and position are both measured from the start as it now stands, so moving it above
    // does no harm.
    if (a.Length() < a.LengthAtPoint(axis.EndPt()) && b.Length() < b.LengthAtPoint(axis.EndPt())) {
        a.SetEndPt(TVRMPositionFunc2d::ClosestPointTo(axis.EndPt(), a, false));
        b.SetEndPt(TVRMPositionFunc2d::ClosestPointTo(axis.EndPt(), b, false));
    }
    const double k = t / shape->GetWidth();
    // Carries p away from q by k times their distance. With t = 100 and a width of 200, k is 0.5;
    // for p.y = 100 and q.y = -100 the result is 1.5 * 100 + 0.5 * 100 = 200, which is t beyond
    // the face.
    const auto beyond = [k](const TVRMPoint2d& p, const TVRMPoint2d& q) {
        return TVRMPoint2d{(1 + k) * p.x - k * q.x, (1 + k) * p.y - k * q.y};
    };
    // The trimming lines run along the mould's outer faces, e.g. at -200 and 200 for a width of
    // 200 and t = 100, and end at the carried-out points. Left and right swap the arguments of
    // beyond so that each moves outwards.
    const TVRMCustomLine2d leftTrim = TVRMPositionFunc2d::SubSeg(
        offset(-(t + width / 2.0)), beyond(a.StartPt(), b.StartPt()), beyond(a.EndPt(), b.EndPt()));
    const TVRMCustomLine2d rightTrim = TVRMPositionFunc2d::SubSeg(
        offset(width / 2.0 + t), beyond(b.StartPt(), a.StartPt()), beyond(b.EndPt(), a.EndPt()));
    TVRMNewPolyBooleanOperator::Cut(*mold, leftTrim, rightTrim);
    return mold;
}

// ---------------------------------------------------------------------------
// Face classification

// Rises at least as steeply as the formwork angle. A level beam never does
// (without the setting, angle 0, every beam would).
bool TQTKBeamCalcEDO::IsSteep()
{
    const double angle = GetFormboardAngle();
    const double rate = GetLengthRate();
    // At 90 degrees the cosine below is practically 0 and the quotient has no useful value, so
    // that setting means no beam is steep.
    if (SameValue(angle, 90.0) || !GreaterThan(rate, 1.0))
        return false;
    // 1 / cos(angle) is the sloping length over the plan length at that angle: a setting of 60
    // needs a rate of at least 2, one of 45 about 1.414.
    return GreaterEqualThan(rate, 1.0 / std::cos(angle * CVRMPi / 180.0));
}

// Faces of one direction, with the end faces left out so that they are not counted twice. The
// skipped indexes follow useArchSolid_, so the solid passed must match that choice. Arch beams are
// sorted by their own inclined-face routine, which is not given the angle.
std::vector<int> TQTKBeamCalcEDO::FacesByCodes(const TVRMPolyhedron3d& solid, int code, double angle)
{
    std::vector<int> faces;
    const std::vector<int> skip = GetActualEndFaceIndexes();
    const TVRMCustomLine2d& mid = *GetMidLine();
    if (IsArchDrawObj(GetElementDrawObj()))
        GetInclinedFaceIndices(GetElementDrawObj(), solid, mid, MakeFaceCodeSet({code}), skip, faces);
    else
        GetFaceIndicesByDirection(solid, mid, MakeFaceCodeSet({code}), faces, skip, angle);
    return faces;
}

std::vector<int> TQTKBeamCalcEDO::GetActualEndFaceIndexes()
{
    // GetArchSolid must be called before archEndFaces_ is read, because it fills that list. Beams
    // without a separate body fall back to the ends of the original solid.
    if (!useArchSolid_.load() || !GetArchSolid())
        return GetEndFaceIndexes();
    std::lock_guard guard(calcLock_);
    return archEndFaces_;
}

std::vector<int> TQTKBeamCalcEDO::GetLeftSideFaceIndexes()
{
    return FacesByCodes(GetFaceSolid(), CQTKFaceDirLeft, GetFormboardAngle());
}

std::vector<int> TQTKBeamCalcEDO::GetRightSideFaceIndexes()
{
    return FacesByCodes(GetFaceSolid(), CQTKFaceDirRight, GetFormboardAngle());
}

// Steep beams are sorted in two ranges. With a setting of 30 the steep limit is 1.155: a rate of
// 1.2 takes the bottom faces at 45 degrees, while 1.5, past the square root of 2, takes the faces
// coded Along. GetTopFaceIndexes returns none in that upper range.
std::vector<int> TQTKBeamCalcEDO::GetBottomFaceIndexes()
{
    const TVRMPolyhedron3d& solid = GetFaceSolid();
    if (IsArchDrawObj(GetElementDrawObj()) || !IsSteep())
        return FacesByCodes(solid, CQTKFaceDirBottom, GetFormboardAngle());
    const double rate = GetLengthRate();
    if (GreaterEqualThan(rate, std::sqrt(2.0)))
        return FacesByCodes(solid, CQTKFaceDirAlong, 45.0);
    return FacesByCodes(solid, CQTKFaceDirBottom, GreaterThan(rate, 1.0) ? 45.0 : GetFormboardAngle());
}

// onlySteep is what separates formwork from finish: AddTopFormboard passes true, so a beam that is
// not steep has no top formwork, while FinishSideFaces passes false and gets its top. For arch
// beams the setting decides and onlySteep has no effect.
std::vector<int> TQTKBeamCalcEDO::GetTopFaceIndexes(bool onlySteep)
{
    const TVRMPolyhedron3d& solid = GetFaceSolid();
    if (IsArchDrawObj(GetElementDrawObj()))
        return GetArchTopFormboard() ? FacesByCodes(solid, CQTKFaceDirTop, GetFormboardAngle()) : std::vector<int>();
    if (IsSteep())
        return GreaterEqualThan(GetLengthRate(), std::sqrt(2.0)) ? std::vector<int>()
                                                                 : FacesByCodes(solid, CQTKFaceDirTop, 45.0);
    return onlySteep ? std::vector<int>() : FacesByCodes(solid, CQTKFaceDirTop, GetFormboardAngle());
}

// ---------------------------------------------------------------------------
// Formwork

double TQTKBeamCalcEDO::AppendToFormboardShell(const TVRMPolyhedronShell3d& shell)
{
    std::lock_guard guard(calcLock_);
    // The shell is made even when there are no faces to add, so GetFormboardShellCalc can be
    // called for a beam whose formwork came out empty.
    if (!formboardShell_)
        formboardShell_ = std::make_unique<TVRMPolyhedronShell3d>();
    const double before = formboardShell_->GetArea();
    for (const TVRMFace3d& face : shell.GetFaces())
        formboardShell_->AddFace(face);
    return formboardShell_->GetArea() - before;
}

// Each kind is a bit in formboardKinds_ and enters the shell once. A repeated call returns the
// area of the faces passed in and leaves the shell alone, so asking again does not double the
// formwork.
double TQTKBeamCalcEDO::AddFacesOnce(TFormboardKind kind, const TVRMPolyhedronShell3d& faces)
{
    {
        std::lock_guard guard(calcLock_);
        if (formboardKinds_ & kind)
            return faces.GetArea();
        // Marked before the faces are appended and under the same lock as the test, so two threads
        // cannot both add the kind.
        formboardKinds_ |= kind;
    }
    return AppendToFormboardShell(faces);
}

double TQTKBeamCalcEDO::AddFaces(TFormboardKind kind, const std::vector<int>& faces)
{
    return AddFacesOnce(kind, TVRMPolyhedronShell3d(GetFaceSolid(), faces));
}

// Null until a formwork kind has been added or CalcHaunchedFormboardArea has run.
const TVRMPolyhedronShell3d* TQTKBeamCalcEDO::GetFormboardShell()
{
    std::lock_guard guard(calcLock_);
    return formboardShell_.get();
}

double TQTKBeamCalcEDO::AddLeftSideFormboard()
{
    return AddFaces(FormboardLeft, GetLeftSideFaceIndexes());
}

double TQTKBeamCalcEDO::AddRightSideFormboard()
{
    return AddFaces(FormboardRight, GetRightSideFaceIndexes());
}

double TQTKBeamCalcEDO::AddBottomFormboard()
{
    return AddFaces(FormboardBottom, GetBottomFaceIndexes());
}

double TQTKBeamCalcEDO::AddTopFormboard()
{
    return AddFaces(FormboardTop, GetTopFaceIndexes(true));
}

double TQTKBeamCalcEDO::GetEndFormboardArea()
{
    TVRMPolyhedronShell3d ends(GetFaceSolid(), GetActualEndFaceIndexes());
    // Leaves before the kind is marked, so a beam without end faces does not create the shell
    // here.
    if (!ends.HasFaces())
        return 0.0;
    TRecordList related;
    GetRelatedByTypes(MakeElementTypeSet({15, 17, 18, 47}), &related);
    for (const RecordRef& other : related) {
        IQTKElementDrawObj* otherDrawObj = GetRecordDrawObj(other.get());
        // Neighbours that are not concrete take nothing off the ends.
        if (!otherDrawObj || !IsConcreteElement(otherDrawObj))
            continue;
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(other, true);
        const Ref<IQTKPolyhedron3dIntf> solid = edo ? edo->GetOriginalPolyhedronIntf() : nullptr;
        if (!solid)
            continue;
        // A negative comparison gives 3; equal priority is treated like a positive result and
        // gives 1.
        const int kinds = CompareFormboardPriority(GetRecord(), other.get(), GetCalculatorSetting()) < 0 ? 3 : 1;
        ends.Subtract(*solid->GetPolyhedron(), kinds);
    }
    // The neighbours are already off the faces at this point, so a repeated call also returns the
    // reduced area.
    return AddFacesOnce(FormboardEnds, ends);
}

std::vector<int> TQTKBeamCalcEDO::HaunchFormboardFaces(const TVRMPolyhedron3d& haunches)
{
    std::vector<int> faces;
    // Faces looking straight up need no formwork. Sloping faces have a normal with z below 1 and
    // stay in.
    for (int i = 0; i < haunches.GetFaceCount(); ++i)
        if (!SameValue(haunches.GetFace(i).GetNormal().z, 1.0))
            faces.push_back(i);
    return faces;
}

// Replaces the body's formwork behind the haunches by that of the haunches themselves, so it
// belongs after the body's faces have been added. The result is net: with a shell of 10, 2 covered
// and 5 of haunch faces it becomes 13, returning 3 with deducted = 2. Callers must not take
// deducted off again.
double TQTKBeamCalcEDO::CalcHaunchedFormboardArea(double& deducted)
{
    deducted = 0.0;
    {
        std::lock_guard guard(calcLock_);
        if (!formboardShell_)
            formboardShell_ = std::make_unique<TVRMPolyhedronShell3d>();
    }
    const TVRMPolyhedron3d* arch = GetArchSolid();
    QTK_ASSERT(arch != nullptr);
    auto haunches = OriginalSolid().Clone();
    // What the original solid has beyond the plain body is the haunches.
    TVRMNewPolyBooleanOperator::BooleanOperate(*haunches, *arch, CVRMBoolSubtract);
    TVRMPolyhedronShell3d haunchFaces(*haunches, HaunchFormboardFaces(*haunches));
    // Made before the shell changes: the calculator clones the shell, and a later clone would
    // already hold the haunches that are entered into it below. The call takes calcLock_ itself,
    // so it stands before the lock.
    if (GIsDetailMode)
        GetFormboardShellCalc();
    // Takes off the haunch faces lying against the body, which are inside the concrete.
    haunchFaces.Subtract(*arch, 3);
    std::lock_guard guard(calcLock_);
    const double before = formboardShell_->GetArea();
    formboardShell_->Subtract(*haunches, 3);
    deducted = before - formboardShell_->GetArea();
    if (GIsDetailMode && formboardCalc_) {
        formboardCalc_->Subtract(*haunches, GetRecord(), 3);
        formboardCalc_->AddShell(haunchFaces, GetRecord(), haunches.get());
    }
    for (const TVRMFace3d& face : haunchFaces.GetFaces())
        formboardShell_->AddFace(face);
    return formboardShell_->GetArea() - before;
}

// ---------------------------------------------------------------------------
// Finish side areas

std::vector<int> TQTKBeamCalcEDO::FinishSideFaces(int side)
{
    // Sides are 1 for left and right, 2 for the top, 3 for the bottom and 4 for the ends; other
    // numbers give no faces. The indexes refer to the original solid, haunches included, which is
    // also the solid AddFinishSide selects from.
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    const bool arch = IsArchDrawObj(drawObj);
    const TVRMPolyhedron3d& solid = OriginalSolid();
    const std::vector<int> ends = GetEndFaceIndexes();
    const TVRMCustomLine2d& mid = *GetMidLine();
    auto byCodes = [&](TQTKFaceCodeSet codes) {
        std::vector<int> faces;
        if (arch)
            GetInclinedFaceIndices(drawObj, solid, mid, codes, ends, faces);
        else
            GetFaceIndicesByDirection(solid, mid, codes, faces, ends, GetFormboardAngle());
        return faces;
    };
    switch (side) {
        case 1:
            return byCodes(MakeFaceCodeSet({CQTKFaceDirLeft, CQTKFaceDirRight}));
        case 2: {
            if (arch)
                return byCodes(MakeFaceCodeSet({CQTKFaceDirTop}));
            // Switched off so that GetTopFaceIndexes returns indexes of the original solid, then
            // put back. A return added between the two would leave the flag changed for the
            // formwork.
            const bool saved = useArchSolid_.exchange(false);
            std::vector<int> faces = GetTopFaceIndexes(false);
            useArchSolid_.store(saved);
            return IsSteep() ? FacesByHeight(solid, faces, true) : faces;
        }
        case 3: {
            if (arch)
                return byCodes(MakeFaceCodeSet({CQTKFaceDirBottom}));
            const bool saved = useArchSolid_.exchange(false);
            std::vector<int> faces = GetBottomFaceIndexes();
            useArchSolid_.store(saved);
            if (IsSteep())
                faces = FacesByHeight(solid, faces, false);
            // The faces of a haunched beam coded Along are counted with the bottom. The end faces
            // are skipped, as they belong to side 4.
            if (IsHaunchedBeamDrawObj(drawObj)) {
                std::vector<int> along;
                GetFaceIndicesByDirection(solid, mid, MakeFaceCodeSet({CQTKFaceDirAlong}), along, ends,
                                          GetFormboardAngle());
                faces.insert(faces.end(), along.begin(), along.end());
            }
            return faces;
        }
        case 4:
            return ends;
        default:
            return {};
    }
}

// Adds one side to the given finish shell and returns the area gained. Unlike AddFacesOnce it
// keeps no record of what was added, so a side should be asked for once per shell between calls of
// FreeCalcCache.
double TQTKBeamCalcEDO::AddFinishSide(std::unique_ptr<TVRMPolyhedronShell3d>& shell, int side)
{
    const std::vector<int> faces = FinishSideFaces(side);
    // Leaves the shell uncreated, so its calculator stays null if no side has any faces.
    if (faces.empty())
        return 0.0;
    TVRMPolyhedronShell3d selected(OriginalSolid(), faces);
    if (side == 4) {
        TRecordList beams;
        GetRelatedByType(CBeamType, &beams);
        for (const RecordRef& other : beams) {
            // Only beams whose finish is calculated on its own cover the end faces here; the
            // others leave them whole.
            if (!IsCalcAloneBeamFinishQty(other.get()))
                continue;
            const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(other, true);
            const Ref<IQTKPolyhedron3dIntf> solid = edo ? edo->GetOriginalPolyhedronIntf() : nullptr;
            if (solid)
                selected.Subtract(*solid->GetPolyhedron(), IsLineEntCutBy(GetRecord(), other.get(), false) ? 3 : 1);
        }
    }
    // The shell is passed as a reference to the member itself, so it may be tested and created
    // only once the lock is held.
    std::lock_guard guard(calcLock_);
    if (!shell)
        shell = std::make_unique<TVRMPolyhedronShell3d>();
    const double before = shell->GetArea();
    for (const TVRMFace3d& face : selected.GetFaces())
        shell->AddFace(face);
    return shell->GetArea() - before;
}

double TQTKBeamCalcEDO::GetFinishSideArea(int side)
{
    return AddFinishSide(finishShell_, side);
}

double TQTKBeamCalcEDO::GetBlockFinishSideArea(int side)
{
    return AddFinishSide(blockFinishShell_, side);
}

// ---------------------------------------------------------------------------
// Calculators

std::unique_ptr<TQTKShellCalc3d> TQTKBeamCalcEDO::MakeShellCalc(std::unique_ptr<TVRMPolyhedronShell3d> shell)
{
    auto calc = std::make_unique<TQTKShellCalc3d>(std::move(shell), RecordRef(GetRecord()), 1.0);
    calc->SetIsArc(shapeHasArc_);
    return calc;
}

// The factor counts only for the call that creates the calculator. GetVolumeCalc passes 1.0, so a
// caller needing another factor must come before it.
void TQTKBeamCalcEDO::CreateVolumeCalc(double factor)
{
    {
        std::lock_guard guard(calcLock_);
        if (volumeCalc_)
            return;
    }
    std::unique_ptr<TVRMPolyhedron3d> solid;
    // A haunched beam is measured by its body without haunches, and other beams by the solid over
    // the axis length when that is asked for. The original solid is used where neither applies or
    // the build gives none.
    if (const TVRMPolyhedron3d* arch = GetArchSolid())
        solid = arch->Clone();
    else if (GetUseAxisLength())
        solid = GetElementDrawObj()->BuildPolyhedron(true, nullptr);
    if (!solid)
        solid = OriginalSolid().Clone();
    auto calc = std::make_unique<TQTKSolidCalc3d>(std::move(solid), RecordRef(GetRecord()), factor);
    std::lock_guard guard(calcLock_);
    if (!volumeCalc_)
        volumeCalc_ = std::move(calc);
}

TQTKSolidCalc3d* TQTKBeamCalcEDO::GetVolumeCalc()
{
    CreateVolumeCalc(1.0);
    std::lock_guard guard(calcLock_);
    return volumeCalc_.get();
}

// Clones the shell on the first call. Formwork added to the shell afterwards does not reach this
// calculator, so the kinds have to be complete by then.
TQTKShellCalc3d* TQTKBeamCalcEDO::GetFormboardShellCalc()
{
    std::lock_guard guard(calcLock_);
    if (!formboardCalc_) {
        QTK_ASSERT(formboardShell_ != nullptr);
        formboardCalc_ = MakeShellCalc(formboardShell_->Clone());
    }
    return formboardCalc_.get();
}

// Takes ownership and destroys the calculator held before. Passing null makes the next
// GetFormboardShellCalc build a new one from the shell.
void TQTKBeamCalcEDO::SetFormboardShellCalc(std::unique_ptr<TQTKShellCalc3d> calc)
{
    std::lock_guard guard(calcLock_);
    formboardCalc_ = std::move(calc);
}

TQTKShellCalc3d* TQTKBeamCalcEDO::GetSideFaceShellCalc()
{
    {
        std::lock_guard guard(calcLock_);
        if (sideFaceCalc_)
            return sideFaceCalc_.get();
    }
    std::vector<int> faces = FacesByCodes(OriginalSolid(), CQTKFaceDirLeft, GetFormboardAngle());
    const std::vector<int> right = FacesByCodes(OriginalSolid(), CQTKFaceDirRight, GetFormboardAngle());
    faces.insert(faces.end(), right.begin(), right.end());
    auto calc = MakeShellCalc(std::make_unique<TVRMPolyhedronShell3d>(OriginalSolid(), faces));
    std::lock_guard guard(calcLock_);
    if (!sideFaceCalc_)
        sideFaceCalc_ = std::move(calc);
    return sideFaceCalc_.get();
}

// Null until a finish side has been added. The clone is taken on the first call that finds a
// shell, so the sides wanted must be added before it.
TQTKShellCalc3d* TQTKBeamCalcEDO::FinishCalc(std::unique_ptr<TQTKShellCalc3d>& calc,
                                             const std::unique_ptr<TVRMPolyhedronShell3d>& shell)
{
    std::lock_guard guard(calcLock_);
    if (!calc && shell)
        calc = MakeShellCalc(shell->Clone());
    return calc.get();
}

TQTKShellCalc3d* TQTKBeamCalcEDO::GetFinishShellCalc()
{
    return FinishCalc(finishCalc_, finishShell_);
}

TQTKShellCalc3d* TQTKBeamCalcEDO::GetBlockFinishShellCalc()
{
    return FinishCalc(blockFinishCalc_, blockFinishShell_);
}

TQTKSolidCalc3d* TQTKBeamCalcEDO::GetMergedSolidCalc()
{
    {
        std::lock_guard guard(calcLock_);
        if (mergedSolidCalc_)
            return mergedSolidCalc_.get();
    }
    // The calculator gets its own clone, so the cached mould is not changed by what is done with
    // it.
    const TVRMPolyhedron3d* merged = GetMergedSolid();
    auto calc = std::make_unique<TQTKSolidCalc3d>(merged ? merged->Clone() : std::make_unique<TVRMPolyhedron3d>(),
                                                  RecordRef(GetRecord()), 1.0);
    std::lock_guard guard(calcLock_);
    if (!mergedSolidCalc_)
        mergedSolidCalc_ = std::move(calc);
    return mergedSolidCalc_.get();
}

TQTKDeductPolyhedronLines* TQTKBeamCalcEDO::GetDeductPolyhedronLines()
{
    {
        std::lock_guard guard(calcLock_);
        if (deductLines_)
            return deductLines_.get();
    }
    auto lines = std::make_unique<TVRMPolyhedronLines3d>();
    double factor = 1.0;
    const IQTKLineShape* shape = LineShape();
    if (!shape)
        RaiseShapeLacking(GetElementDrawObj(), "line shape");  // the lines run along the axis
    if (IsArchDrawObj(GetElementDrawObj())) {
        const TVRMPolyhedron3d& solid = OriginalSolid();
        for (int face : GetLeftSideFaceIndexes())
            lines->AddFaceEdges(solid.GetFace(face));
        // The planes of the ends trim the edges of the left face to the part running along the
        // beam.
        for (int face : GetEndFaceIndexes())
            lines->Cut(solid.GetFace(face).GetPlane(), false);
        // Moved from the left face onto the middle of the section.
        const TVRMCustomLine2d& mid = *GetMidLine();
        const TVRMVector2d tangent = mid.StartDirection();
        // With the tangent (1, 0) and a width of 300 the shift is (0, -150). One shift, taken at
        // the start of the middle line, is used for the whole set of lines.
        const double scale = GetWidth() / 2.0;
        // The tangent turned clockwise: towards the right.
        lines->Move(TVRMVector3d{tangent.y * scale, -tangent.x * scale, 0.0});
        // The left face gives an upper and a lower line along the beam, so each counts for half.
        factor = 0.5;
    } else if (shape) {
        const TVRMCustomLine2d line = GetUseAxisLength() ? shape->GetLine() : *GetMidLine();
        // The line runs halfway up the section, e.g. at 2700 for a top of 3000 and a bottom of
        // 2400. It is worked out at each end, so a sloping beam gets a sloping line.
        const auto midHeight = [&](const TVRMPoint2d& p) {
            return (shape->GetTopElevAt(p) + shape->GetBottomElevAt(p)) / 2.0;
        };
        lines->AddLine(line, midHeight(line.StartPt()), midHeight(line.EndPt()));
    }
    auto deduct = std::make_unique<TQTKDeductPolyhedronLines>(std::move(lines), false, factor);
    std::lock_guard guard(calcLock_);
    if (!deductLines_)
        deductLines_ = std::move(deduct);
    return deductLines_.get();
}

// Builds nothing: the result is null until SetOverhighVolumeCalc or GetOrBuildOverhighCalcs has
// stored a calculator. The other two overhigh getters work the same way.
TVRMOverhighSolidCalc3d* TQTKBeamCalcEDO::GetOverhighVolumeCalc()
{
    std::lock_guard guard(calcLock_);
    return overhighVolumeCalc_.get();
}

TVRMOverhighShellCalc3d* TQTKBeamCalcEDO::GetOverhighFormboardCalc()
{
    std::lock_guard guard(calcLock_);
    return overhighFormboardCalc_.get();
}

TFloatList* TQTKBeamCalcEDO::GetOverhighValueList()
{
    std::lock_guard guard(calcLock_);
    return overhighValues_.get();
}

void TQTKBeamCalcEDO::SetOverhighValueList(std::unique_ptr<TFloatList> list)
{
    std::lock_guard guard(calcLock_);
    overhighValues_ = std::move(list);
}

void TQTKBeamCalcEDO::SetOverhighFormboardCalc(std::unique_ptr<TVRMOverhighShellCalc3d> calc)
{
    std::lock_guard guard(calcLock_);
    overhighFormboardCalc_ = std::move(calc);
}

void TQTKBeamCalcEDO::SetOverhighVolumeCalc(std::unique_ptr<TVRMOverhighSolidCalc3d> calc)
{
    std::lock_guard guard(calcLock_);
    overhighVolumeCalc_ = std::move(calc);
}

// The two calculators and the value list belong to one build, so they are read together and stored
// together, each time under a single lock.
TQTKOverhighCalcSet TQTKBeamCalcEDO::GetOrBuildOverhighCalcs(const TQTKOverhighCalcBuild& build)
{
    return GetOrBuildOverhighSet(
        [this] {
            std::lock_guard guard(calcLock_);
            return TQTKOverhighCalcSet{overhighVolumeCalc_, overhighFormboardCalc_, overhighValues_};
        },
        [this](const TQTKOverhighCalcSet& set) {
            std::lock_guard guard(calcLock_);
            overhighVolumeCalc_ = set.volume;
            overhighFormboardCalc_ = set.formboard;
            overhighValues_ = set.valueList;
        },
        build);
}

// ---------------------------------------------------------------------------
// Band solid and projection

std::unique_ptr<TVRMPolyhedron3d> TQTKBeamCalcEDO::BuildSegmentSolid(double bottom, double height, double startLength,
                                                                     double endLength)
{
    const IQTKLineShape* shape = LineShape();
    if (!shape || shape->GetPolygon().GetCount() == 0)
        return nullptr;
    const TVRMMultiPolygon2d& section = shape->GetPolygon();
    const TVRMBox2d box = section.Box();
    // A band starting above the section's top has no solid.
    if (GreaterThan(bottom, box.max.y - box.min.y))
        return nullptr;
    // Heights are counted from the section's lowest point, wherever its origin lies. For a section
    // from y = -600 to 0, bottom = 200 and height = 500, the top would be 100 and is held at 0, so
    // the band runs from -400 to 0.
    const double top = std::min(box.min.y + bottom + height, box.max.y);
    const auto band = TVRMIntersectFunc2d::IntPolygon(section, box.min.y + bottom, top);
    if (!band || band->GetCount() == 0)
        return nullptr;
    const TVRMCustomLine2d segment = TVRMPositionFunc2d::SubSeg(*GetMidLine(), startLength, endLength, false);
    const TVRMBox2d bandBox = band->Box();
    // The band's top stands where it stands in the section (a band reaching
    // past the section's top stops there).
    const double rise = top - box.min.y;
    // The sweep is anchored at the middle of the band's top edge, so the band is centred on the
    // middle line even where it is narrower than the section.
    return TVRMPolyhedron3d::CreateSweep(
        *band, segment, TVRMPoint2d{(bandBox.min.x + bandBox.max.x) / 2.0, bandBox.max.y},
        shape->GetBottomElevAt(segment.StartPt()) + rise, shape->GetBottomElevAt(segment.EndPt()) + rise);
}

// The beam's outline in the wall's own plane, with x as the length along the wall's middle line
// and y as the elevation. The last wall's result is kept; asking for another replaces it. Null
// comes back without a wall or wall line, or when the two lines are not parallel within 0.002, and
// such a result is not kept.
Ref<IQTKSectionPoly> TQTKBeamCalcEDO::CalcProjectionOnWall(IRDXRecord* wall)
{
    TVRMLockGuard guard(projectionLock_);
    if (!wall)
        return nullptr;
    if (projection_ && projectionWall_.get() == wall)
        return projection_;
    const auto wallEdo = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(wall, true));
    const TVRMCustomLine2d* wallLine = wallEdo ? wallEdo->GetMidLine() : nullptr;
    const TVRMCustomLine2d& mid = *GetMidLine();
    if (!wallLine || !TVRMPositionFunc2d::IsParallel(*wallLine, mid, 0.002))
        return nullptr;
    try {
        const IQTKLineShape* shape = LineShape();
        QTK_ASSERT(shape != nullptr);
        // The points are not held to the wall's ends, so a beam starting 500 before the wall gives
        // l1 = -500.
        const TVRMPoint2d p1 = TVRMPositionFunc2d::ClosestPointTo(mid.StartPt(), *wallLine, false);
        const TVRMPoint2d p2 = TVRMPositionFunc2d::ClosestPointTo(mid.EndPt(), *wallLine, false);
        const double l1 = wallLine->LengthAtPoint(p1), l2 = wallLine->LengthAtPoint(p2);
        TVRMPolygon2d ring(std::vector<TVRMPoint2d>{{l1, shape->GetTopElevAt(p1)},
                                                    {l1, shape->GetBottomElevAt(p1)},
                                                    {l2, shape->GetBottomElevAt(p2)},
                                                    {l2, shape->GetTopElevAt(p2)}});
        // A beam from 1000 to 4000 along the wall gives a counter-clockwise ring. One drawn
        // against the wall's direction has l1 greater than l2, which turns the ring clockwise, and
        // it is reversed to keep one orientation.
        if (ring.IsClockwise())
            ring.Reverse();
        auto polygon = std::make_unique<TVRMMultiPolygon2d>();
        polygon->Add(std::move(ring));
        projection_ = Ref<IQTKSectionPoly>(new TQTKSectionPoly(std::move(polygon)));
        projectionWall_ = RecordRef(wall);
        return projection_;
    } catch (const std::exception&) {
        throw std::runtime_error(CProjectionError);
    }
}
