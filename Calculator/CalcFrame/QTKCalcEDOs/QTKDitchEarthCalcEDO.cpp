/*
 * Works out the earth dug for a ditch: plan lines joined with neighbouring ditches, solids,
 * shells, layer volumes and section areas. Prepare records the walls over the ditch; Lines then
 * joins either the walls' band or the ditch's own, by the line type in force, and the solids are
 * built from those lines. The depth is divided from the bottom up into cut, wet and frozen earth.
 * Results are built on first request and kept, and a settings update sets them aside so that they
 * are built anew while old pointers stay valid.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKDitchEarthCalcEDO.h"

#include <algorithm>
#include <cmath>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKDitchBandSolid.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthSolidCommon.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKLineCalculator.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKSessionSwitchTryLock.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Besides lengths in mm this also bounds differences between components of unit normals, in
// IsArcBottomFace and BuildShell.
constexpr double CLengthTol = 0.0010123456789;
constexpr int CDitchType = 41;
// Internal quantity and rule: ditch lengths measured along the axis.
constexpr int CDitchLengthQtyID = 1823;
constexpr int CAxisLengthRuleID = 1007393;
// Volumes of a ditch under inner walls only, with the line type from 2 on.
constexpr double CInnerWallFactor = 0.97;

IQTKCalculatorEDO* EdoOf(IQTKLineEdoInfo* info)
{
    return FastCast<IQTKCalculatorEDO>(info);
}

// A moved sideways by D, its ends on the ditch's end lines through A's and B's ends.
TVRMCustomLine2d Offset(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b, double d)
{
    return OffsetLineBetweenEndLines(a, b, d);
}

// How far B lies from A's start, across the lines.
double Across(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b)
{
    return std::abs(TVRMPositionFunc2d::SignedDistanceTo(a.StartPt(), b, false));
}

TVRMMultiPolygon2d SingleRing(TVRMPolygon2d ring)
{
    TVRMMultiPolygon2d set;
    set.Add(std::move(ring));
    return set;
}

}  // namespace

// ---------------------------------------------------------------------------
// Creation, properties and switches

TQTKDitchEarthCalcEDO::TQTKDitchEarthCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKOwnLineEdoInfo(mode, drawObj)
{
    // Compares the bottoms at the two ends; the result later picks between plain prisms and swept
    // solids. A ditch without a line shape must still be constructible, so the cast is tested here
    // instead of calling LineShape, which raises.
    if (const auto* shape = FastCast<const IQTKLineShape>(drawObj->GetShape()))
        level_ = SameValue(shape->GetStartPtBottomElev(), shape->GetEndPtBottomElev(), CLengthTol);
}

TQTKDitchEarthCalcEDO::~TQTKDitchEarthCalcEDO() = default;

// Every line, solid and measure of a ditch is laid out from its axis: a
// ditch given only by a solid has none to lay them from.
const IQTKLineShape* TQTKDitchEarthCalcEDO::LineShape() const
{
    const auto* shape = FastCast<const IQTKLineShape>(GetElementDrawObj()->GetShape());
    // Callers use the result without testing it, so the raise has to leave the method.
    if (!shape)
        RaiseShapeLacking(GetElementDrawObj(), "axis line");
    return shape;
}

double TQTKDitchEarthCalcEDO::Prop(const char* name) const
{
    return EdoPropValueFloat(GetElementDrawObj()->GetPropValues(), name);
}

TQTKDitchBand TQTKDitchEarthCalcEDO::Band() const
{
    // Read afresh on every call, so changed widths or slopes reach the next solid.
    return ReadDitchBand(GetElementDrawObj(), LineShape(), GetDepth());
}

int TQTKDitchEarthCalcEDO::IntProp(const char* name) const
{
    return EdoPropValueInteger(GetElementDrawObj()->GetPropValues(), name);
}

// A length rule sets the type for the span of one calculation, holding the
// session switch lock, and it rests at 0 otherwise: a thread that cannot take
// the lock now reads the resting type, as the set one is the rule's.
std::uint8_t TQTKDitchEarthCalcEDO::LineType()
{
    // Tested first, so that no lock is tried while the type rests at 0.
    if (GDitchEarthCalclineType == 0)
        return 0;
    const TQTKSessionSwitchTryLock lock;
    return lock.OwnsLock() ? static_cast<std::uint8_t>(GDitchEarthCalclineType) : std::uint8_t{0};
}

bool TQTKDitchEarthCalcEDO::SwitchOn(const char* key)
{
    // The forced state goes before any setting; BuildOriginalPolyhedron relies on this.
    if (TQTKEarthSwitchesForcedOn::IsForcedOn(this))
        return true;
    const TableSourceRef settings = GetCalculatorSetting();
    // Having no settings at all counts as switched on. With settings only the value 1 does, and
    // the default of 0 for the field means off.
    if (!settings)
        return true;
    return FieldValueInteger(GetSettingRow(settings, "EarthworkCalcSetting"), key, 0) == 1;
}

bool TQTKDitchEarthCalcEDO::HasWorkingFace()
{
    return SwitchOn("DitchEarthWorkWorkingFaceCalcMethod");
}

bool TQTKDitchEarthCalcEDO::HasSlope()
{
    return SwitchOn("DitchEarthSlopeCalcMethod");
}

double TQTKDitchEarthCalcEDO::GetDepth() const
{
    const IQTKLineShape* shape = LineShape();
    // The ends may differ: 1500 deep at the start and 2000 at the end gives 2000. The layer planes
    // are counted up from the lower of the two bottoms with this depth.
    return std::max(shape->GetEndPtTopElev() - shape->GetEndPtBottomElev(),
                    shape->GetStartPtTopElev() - shape->GetStartPtBottomElev());
}

double TQTKDitchEarthCalcEDO::GetBottomElev()
{
    const IQTKLineShape* shape = LineShape();
    return std::min(shape->GetStartPtBottomElev(), shape->GetEndPtBottomElev());
}

double TQTKDitchEarthCalcEDO::BottomElevAt(const TVRMPoint2d& p) const
{
    return DitchBottomElevAt(*LineShape(), p);
}

// Read on every call: a changed thickness shows in whatever is built next.
double TQTKDitchEarthCalcEDO::ReadLayerDepth(const char* name) const
{
    // A layer entered thicker than the ditch is deep counts only up to the depth.
    return std::min(GetDepth(), ReadEarthLayerThickness(GetElementDrawObj(), name));
}

double TQTKDitchEarthCalcEDO::GetFrozenDepth()
{
    return ReadLayerDepth("FrozenEarthThickness");
}

double TQTKDitchEarthCalcEDO::GetWetDepth()
{
    return ReadLayerDepth("WetEarthThickness");
}

double TQTKDitchEarthCalcEDO::GetCutDepth()
{
    // The cut earth is what the other two layers leave: 2000 deep with 500 frozen and 800 wet
    // gives 700. Each layer is capped on its own, so their sum may exceed the depth and the
    // difference has to be held at 0.
    return std::max(0.0, GetDepth() - GetFrozenDepth() - GetWetDepth());
}

// ---------------------------------------------------------------------------
// Walls over the ditch and the band a line calculator joins

bool TQTKDitchEarthCalcEDO::IsWallOverDitch(IRDXRecord* wall)
{
    const IQTKElementDrawObj* wallObj = GetRecordDrawObj(wall);
    const auto* wallShape = wallObj ? FastCast<const IQTKLineShape>(wallObj->GetShape()) : nullptr;
    if (!wallShape)
        return false;
    const TVRMCustomLine2d& axis = LineShape()->GetLine();
    const TVRMCustomLine2d& wallAxis = wallShape->GetLine();
    // The direction test comes first, so that outlines are intersected only for walls nearly
    // parallel to the ditch.
    if (!TVRMPositionFunc2d::IsParallel(wallAxis, axis, 0.002))
        return false;
    const std::unique_ptr<TVRMMultiPolygon2d> common =
        TVRMIntersectFunc2d::IntPolygon(wallShape->GetOutline(), LineShape()->GetOutline());
    // Outlines that merely touch share no area above the tolerance and do not count. A wall that
    // passes must still overlap the ditch along the axis.
    if (!common || !GreaterThan(common->Area(), 0.0, CLengthTol))
        return false;
    return AxisSegmentsOverlap(axis, wallAxis);
}

// The list is found on first request and kept; later calls return a copy of it without another
// query. Without a database table or a box service it is empty, and Prepare then leaves the ditch
// on its own band.
std::vector<Ref<IQTKCustomWallCalcEDO>> TQTKDitchEarthCalcEDO::GetWallsAbove()
{
    return *KeepOnce(walls_, [this] {
        TRecordList candidates;
        const TableSourceRef business = GetBusiness();
        IRDXDatabase* database = business ? business->GetDatabase() : nullptr;
        IRDXTable* table = database ? database->GetTable("ElementDrawObj") : nullptr;
        const IQTKBoxService* service = GetQTKModelRuntimeOptions().GetBoxService();
        if (table && service) {
            // From just above the ditch's bottom to well above its top.
            TVRMBox3d box = GetElementDrawObj()->GetBox();
            box.min.z += 1;
            box.max.z += 3000;
            for (const int id : service->Query(box, 1)) {
                IRDXRecord* record = table->GetRecordByID(id);
                const IQTKElementDrawObj* other = record ? GetRecordDrawObj(record) : nullptr;
                if (other)
                    RaiseIfRefusedOfKind(other, other->GetElementTypeID() == 0 || other->GetElementTypeID() == 1);
                // The query selects by box only, so each hit is tested further: the type must be
                // below 2, virtual walls are left out, and IsWallOverDitch has the last word.
                if (other && other->GetElementTypeID() < 2 && !IsVirtualWallRecord(record) && IsWallOverDitch(record))
                    candidates.emplace_back(record);
            }
        }
        return std::make_shared<const std::vector<Ref<IQTKCustomWallCalcEDO>>>(CollectWallsOnOneLine(candidates));
    });
}

void TQTKDitchEarthCalcEDO::Prepare(IRDXRecord* record)
{
    TQTKCalculatorEDO::Prepare(record);
    // An empty record serves until BuildLines replaces it with the joins it finds.
    Keep(connectedInfo_, Ref<IQTKConnectedEdoIDInfo>(MakeRef<TQTKConnectedEdoIDInfo>()));
    // The first wall over the ditch gives the band; an external side on any of them
    // lets lengths follow the walls as they stand.
    TWallInfo info;
    // A ditch given only by a solid has no axis for walls to stand along.
    const std::vector<Ref<IQTKCustomWallCalcEDO>> walls = FastCast<const IQTKLineShape>(GetElementDrawObj()->GetShape())
                                                              ? GetWallsAbove()
                                                              : std::vector<Ref<IQTKCustomWallCalcEDO>>();
    if (!walls.empty()) {
        const TVRMCustomLine2d& left = *walls.front()->GetLeftLine();
        const TVRMCustomLine2d& right = *walls.front()->GetRightLine();
        const TVRMCustomLine2d& axis = LineShape()->GetLine();
        info.hasWall = true;
        info.width = Across(left, right);
        // This is how far the band's left edge lies left of the axis. Taking the smaller signed
        // distance makes the wall's direction irrelevant: a 240 wall centred on the axis gives
        // -120 and 120, or 120 and -120 when it runs the other way, and the offset is 120 in both
        // cases.
        info.axisOffset = -std::min(TVRMPositionFunc2d::SignedDistanceTo(left.StartPt(), axis, false),
                                    TVRMPositionFunc2d::SignedDistanceTo(right.StartPt(), axis, false));
        info.underExternalWall = std::any_of(walls.begin(), walls.end(), [](const Ref<IQTKCustomWallCalcEDO>& wall) {
            return wall->IsLeftSideExternal() || wall->IsRightSideExternal();
        });
    }
    // The walls are searched before the lock is taken, and the finished struct is stored in one
    // go, so WallInfo cannot return a width without its matching offset.
    std::lock_guard guard(DataLock());
    wallInfo_ = info;
}

TQTKDitchEarthCalcEDO::TWallInfo TQTKDitchEarthCalcEDO::WallInfo() const
{
    std::lock_guard guard(DataLock());
    return wallInfo_;
}

bool TQTKDitchEarthCalcEDO::IsWallLineUsable()
{
    // False means a line type of 2 or more with no external wall side overhead; BuildLayerCalc
    // then applies the inner-wall factor.
    return LineType() <= 1 || WallInfo().underExternalWall;
}

// While a length rule sets a line type, the ditch takes the width of the wall over it. At rest, or
// with no wall, it gives its own band with the faces: 1000 + 300 + 300 = 1600. GetAxisOffset has
// to choose by the same tests, or one band's width would be paired with the other's offset.
double TQTKDitchEarthCalcEDO::GetWidth()
{
    if (LineType() != 0)
        if (const TWallInfo info = WallInfo(); info.hasWall)
            return info.width;
    return Prop("BottomWidth") +
           (HasWorkingFace() ? Prop("LeftWorkingFaceWidth") + Prop("RightWorkingFaceWidth") : 0.0);
}

double TQTKDitchEarthCalcEDO::GetAxisOffset()
{
    if (LineType() != 0)
        if (const TWallInfo info = WallInfo(); info.hasWall)
            return info.axisOffset;
    // The left working face moves the band's left edge further from the axis: an offset of 500
    // with a face of 300 gives 800.
    return Prop("AxisOffset") + (HasWorkingFace() ? Prop("LeftWorkingFaceWidth") : 0.0);
}

TVRMCustomLine2d TQTKDitchEarthCalcEDO::GetLine()
{
    return LineShape()->GetLine();
}

IQTKLineShape* TQTKDitchEarthCalcEDO::GetShape()
{
    return const_cast<IQTKLineShape*>(LineShape());
}

TQTKLineEdoInfoArray TQTKDitchEarthCalcEDO::GetStartLineEdoInfos()
{
    // The last argument picks the end of the ditch: true here for the start, false in the next
    // method for the end.
    return GetOverlappingLineEdoInfos(this, MakeElementTypeSet({CDitchType}), true);
}

TQTKLineEdoInfoArray TQTKDitchEarthCalcEDO::GetEndLineEdoInfos()
{
    return GetOverlappingLineEdoInfos(this, MakeElementTypeSet({CDitchType}), false);
}

Ref<IQTKConnectedEdoIDInfo> TQTKDitchEarthCalcEDO::GetConnectedEdoIDInfo()
{
    return Kept(connectedInfo_);
}

// ---------------------------------------------------------------------------
// Lines

// The lines of the line type in force for the calling thread (see LineType):
// lines built with a rule's passing type serve that rule only.
std::shared_ptr<const TQTKDitchEarthCalcEDO::TLines> TQTKDitchEarthCalcEDO::Lines()
{
    const std::uint8_t type = LineType();
    // Slot 0 holds the lines at rest and slot 1 those of a set line type, so the walls' band never
    // replaces the ditch's own. All types other than 0 can share a slot because BuildLines only
    // tells 0 from the rest.
    return KeepOnce(lines_[type != 0 ? 1 : 0], [&] { return BuildLines(type); });
}

// Runs a line calculator with this ditch as both subject and provider, which yields the two edges
// of the joined band. The bottom, working-face and middle lines are then laid off from those edges
// by offsets, and the connections found on the way are stored for GetConnectedEdoIDInfo.
std::shared_ptr<const TQTKDitchEarthCalcEDO::TLines> TQTKDitchEarthCalcEDO::BuildLines(std::uint8_t type)
{
    // The mode is 0 while undecided, 2 when the length rule measures along the axis and 1
    // otherwise. If two threads decide at once, the exchange lets the first value stand, so the
    // mode is read again below and not taken from the local value.
    if (lineMode_.load(std::memory_order_acquire) == 0) {
        const std::uint8_t decided =
            GetInternalQtyRuleID(GetCalculatorSetting(), CDitchLengthQtyID) == CAxisLengthRuleID ? 2 : 1;
        std::uint8_t undecided = 0;
        lineMode_.compare_exchange_strong(undecided, decided);
    }
    TLineCalcArgs args;
    args.self = this;
    args.provider = this;
    args.priority = [](IQTKLineEdoInfo* a, IQTKLineEdoInfo* b) { return CompareLineEdoPriority(EdoOf(a), EdoOf(b)); };
    args.bottomLevel = CompareJunctionBottomLevel;
    args.topLevel = CompareJunctionTopLevel;
    args.key = GetElementDrawObj()->GetIndexKey();
    args.elementType = CDitchType;
    std::unique_ptr<TQTKLineCalculator> calculator;
    if (type != 0)
        calculator = std::make_unique<TQTKActualMiddleCalculator>(args);
    else
        calculator = std::make_unique<TQTKMidlineCalculator>(args);
    TVRMCustomLine2d centre, l, r;
    Ref<IQTKConnectedEdoIDInfo> info = MakeRef<TQTKConnectedEdoIDInfo>();
    if (lineMode_.load(std::memory_order_acquire) == 2)
        calculator->AxisCalculate(centre, l, r, info);
    else
        calculator->Calculate(centre, l, r, info);
    Keep(connectedInfo_, info);

    const double bottomWidth = Prop("BottomWidth");
    const double leftFace = Prop("LeftWorkingFaceWidth");
    const double rightFace = Prop("RightWorkingFaceWidth");
    const bool workingFace = HasWorkingFace();
    auto lines = std::make_shared<TLines>();
    // The middle of the joined band, which differs from mid when the faces are unequal: faces of
    // 300 and 500 beside a 1000 bottom put calcMid 900 from the left edge but mid only 800.
    lines->calcMid = Offset(l, r, Across(l, r) / 2);
    if (type != 0) {
        // The joined band is the walls': the bottom lines stand where the ditch's own would.
        const double shift = GetAxisOffset() - Prop("AxisOffset");
        // Laid off from the wall band's left edge: a wall offset of 120 and a ditch offset of 500
        // give a shift of -380, so a 1000 bottom runs from -380 to 620. With no wall the shift is
        // the left face, or 0 when faces are switched off.
        lines->left = Offset(l, r, shift);
        lines->right = Offset(l, r, bottomWidth + shift);
        lines->leftWorkingFace = workingFace ? Offset(lines->left, lines->right, -leftFace) : lines->left;
        lines->rightWorkingFace =
            workingFace ? Offset(lines->left, lines->right, bottomWidth + rightFace) : lines->right;
    } else {
        // At rest the joined band already includes the faces that are switched on, so its edges
        // are the working-face lines and the bottom lies inside: at 300 and 1300 of 1600 for faces
        // of 300 and a 1000 bottom. With the faces off both pairs of lines coincide.
        lines->leftWorkingFace = l;
        lines->rightWorkingFace = r;
        lines->left = workingFace ? Offset(l, r, leftFace) : l;
        lines->right = workingFace ? Offset(l, r, bottomWidth + leftFace) : r;
    }
    lines->mid = Offset(lines->left, lines->right, Across(lines->left, lines->right) / 2);
    return lines;
}

// This outline takes in the working faces, unlike GetBottomPolygonBetween. The object owns it and
// callers hold a bare pointer, which is why a settings update moves the old outline to dropped_
// and does not free it.
const TVRMMultiPolygon2d* TQTKDitchEarthCalcEDO::GetBottomPolygon()
{
    return KeepOnce(bottomOutline_,
                    [this] {
                        const auto lines = Lines();
                        return std::make_shared<const TVRMMultiPolygon2d>(
                            SingleRing(CreatePolygonFromLines(lines->leftWorkingFace, lines->rightWorkingFace)));
                    })
        .get();
}

std::unique_ptr<TVRMMultiPolygon2d> TQTKDitchEarthCalcEDO::GetBottomPolygonBetween(const TVRMCustomLine2d& first,
                                                                                   const TVRMCustomLine2d& second)
{
    const auto lines = Lines();
    const std::unique_ptr<TVRMMultiPolygon2d> bottom = CreateMultiPolygonFromLines(lines->left, lines->right);
    // The bottom's box is clipped to the strip between the two lines, and intersecting that with
    // the bottom brings back its true edges. Where there is no strip the caller gets an empty set,
    // not null.
    const std::unique_ptr<TVRMMultiPolygon2d> band = ClipBoxBetweenLines(bottom->Box(), first, second);
    if (!band)
        return std::make_unique<TVRMMultiPolygon2d>();
    return TVRMIntersectFunc2d::IntPolygon(*band, *bottom);
}

TVRMCustomLine2d TQTKDitchEarthCalcEDO::GetSolidLine(const TLines& lines, bool extend, bool useWorkingFace) const
{
    // The chosen sides decide only how far the line reaches; it follows the middle of the bottom
    // in either case.
    const TVRMCustomLine2d& left = useWorkingFace ? lines.leftWorkingFace : lines.left;
    const TVRMCustomLine2d& right = useWorkingFace ? lines.rightWorkingFace : lines.right;
    return DitchSweepLine(Band(), lines.mid, left, right, extend, true);
}

void TQTKDitchEarthCalcEDO::GetEndCutLines(const TLines& lines, TVRMCustomLine2d& first, TVRMCustomLine2d& second) const
{
    DitchEndCutLines(Band(), lines.leftWorkingFace, lines.rightWorkingFace, first, second);
}

// Gives the unit normal pointing down out of the bottom. A sloping arc has no single one: the
// method then returns false and leaves the argument untouched, and faces have to be judged one by
// one with IsArcBottomFace.
bool TQTKDitchEarthCalcEDO::GetBottomNormal(TVRMVector3d& normal) const
{
    if (level_) {
        normal = {0, 0, -1};
        return true;
    }
    const IQTKLineShape* shape = LineShape();
    const TVRMCustomLine2d& axis = shape->GetLine();
    if (axis.IsArc())
        return false;
    const TVRMVector2d plan = axis.EndPt() - axis.StartPt();
    const TVRMVector3d along{plan.x, plan.y, shape->GetEndPtBottomElev() - shape->GetStartPtBottomElev()};
    const TVRMVector3d across{-plan.y, plan.x, 0};
    // The order of the factors makes the result point down: for 1000 along x falling by 100, (0,
    // 1000, 0) times (1000, 0, -100) gives about (-0.0995, 0, -0.995).
    normal = across.CrossProduct(along).Unit();
    return true;
}

bool TQTKDitchEarthCalcEDO::IsArcBottomFace(const TVRMFace3d& face, const TLines& lines) const
{
    const TVRMCustomLine2d& axis = LineShape()->GetLine();
    QTK_ASSERT(axis.IsArc());
    const double z = face.GetNormal().z;
    // Faces looking straight up and upright faces are ruled out before any position is measured.
    if (SameValue(z, 1.0, CLengthTol) || SameValue(z, 0.0, CLengthTol))
        return false;
    if (SameValue(z, -1.0, CLengthTol))
        return true;
    TVRMPoint2d centre;
    axis.CenterPt(centre);
    // The remaining faces lean, so position decides. With working-face radii of 5000 and 6600, a
    // face whose box centre lies 5800 from the arc's centre belongs to the bottom, while one at
    // 7000 is a slope outside the band.
    const TVRMBox3d box = face.GetBox();
    const double d = centre.DistanceTo({(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2});
    const double r1 = lines.leftWorkingFace.Radius(), r2 = lines.rightWorkingFace.Radius();
    return d > std::min(r1, r2) && d < std::max(r1, r2);
}

// ---------------------------------------------------------------------------
// Solids

std::unique_ptr<TVRMPolyhedron3d> TQTKDitchEarthCalcEDO::BuildSweptSolid(
    const TVRMCustomLine2d& sweep, const TVRMCustomLine2d& sideLeft, const TVRMCustomLine2d& sideRight,
    double leftFactor, double rightFactor, const TVRMCustomLine2d& cutLeft, const TVRMCustomLine2d& cutRight) const
{
    return BuildDitchSweptSolid(Band(), sweep, sideLeft, sideRight, leftFactor, rightFactor, cutLeft, cutRight);
}

std::unique_ptr<TVRMPolyhedron3d> TQTKDitchEarthCalcEDO::BuildErectSolid(const TLines& lines) const
{
    if (level_)
        return TVRMPolyhedron3d::CreatePrism(
            SingleRing(CreatePolygonFromLines(lines.leftWorkingFace, lines.rightWorkingFace)),
            LineShape()->GetStartPtBottomElev(), GetDepth());
    // A prism has one bottom level, so on a sloping bottom the same upright band is swept instead,
    // with slope factors of 0 and no run-on, and cut to the working-face lines themselves.
    return BuildSweptSolid(GetSolidLine(lines, false, true), lines.leftWorkingFace, lines.rightWorkingFace, 0, 0,
                           lines.leftWorkingFace, lines.rightWorkingFace);
}

// The counterpart of BuildErectSolid on the bottom lines, without working faces;
// UpdateByCalcSetting makes it the original polyhedron.
std::unique_ptr<TVRMPolyhedron3d> TQTKDitchEarthCalcEDO::BuildBottomWidthSolid(const TLines& lines) const
{
    if (level_)
        return TVRMPolyhedron3d::CreatePrism(SingleRing(CreatePolygonFromLines(lines.left, lines.right)),
                                             LineShape()->GetStartPtBottomElev(), GetDepth());
    return BuildSweptSolid(GetSolidLine(lines, false, false), lines.left, lines.right, 0, 0, lines.left, lines.right);
}

// The band between the working-face lines with its long sides leaning out;
// the ends stay upright.
std::unique_ptr<TVRMPolyhedron3d> TQTKDitchEarthCalcEDO::BuildLevelSlopedSolid(const TLines& lines, double height) const
{
    return BuildDitchLevelSlopedSolid(Band(), lines.leftWorkingFace, lines.rightWorkingFace, height);
}

TQTKEarthFrozenSplit TQTKDitchEarthCalcEDO::SplitAtFrozenPlane(const TVRMPolyhedron3d& solid, const TLines& lines) const
{
    const IQTKLineShape* shape = LineShape();
    const double bottom = std::min(shape->GetStartPtBottomElev(), shape->GetEndPtBottomElev());
    const double depth = GetDepth();
    const double frozenDepth = ReadLayerDepth("FrozenEarthThickness");
    const double wetDepth = ReadLayerDepth("WetEarthThickness");
    // The underside of the frozen layer: a bottom at -2000 with 2000 of depth, 500 frozen and 800
    // wet gives -2000 + 700 + 800 = -500, which leaves 500 above the plane.
    const double level = bottom + std::max(0.0, depth - frozenDepth - wetDepth) + wetDepth;
    // The callback supplies the upright band above a given level, and that band is built only when
    // the callback runs.
    return SplitEarthAtFrozenPlane(solid, level, depth - (level - bottom),
                                   [&](double above) { return EarthPartAbove(*BuildErectSolid(lines), above); });
}

// Without slopes this is the upright band. A level straight ditch is put together from a sloped
// lower part and a frozen layer on top; an arc or a sloping bottom is swept whole and split at the
// frozen plane. Only the sloped ways with a frozen layer fill frozenOut. Otherwise it stays as it
// was, and GetFrozenSolid cuts the layer out itself.
std::unique_ptr<TVRMPolyhedron3d> TQTKDitchEarthCalcEDO::BuildFactSolid(const TLines& lines,
                                                                        std::unique_ptr<TVRMPolyhedron3d>* frozenOut)
{
    if (!HasSlope())
        return BuildErectSolid(lines);
    const double depth = GetDepth();
    const double frozen = GetFrozenDepth();
    // Along an arc the band is swept and cut at its ends, level or not.
    if (level_ && !lines.leftWorkingFace.IsArc()) {
        if (frozen <= CLengthTol)
            return BuildLevelSlopedSolid(lines, depth);
        const double unfrozen = depth - frozen;
        std::unique_ptr<TVRMPolyhedron3d> lower = BuildLevelSlopedSolid(lines, unfrozen);
        std::unique_ptr<TVRMPolyhedron3d> layer;
        // The layer is raised from the lower part's top, taken as the second last face, so it is
        // as wide as the slopes have become there. This depends on the face order of the solids
        // from BuildLevelSlopedSolid. With fewer than three faces there is no top to use, and the
        // layer is raised from the plan of the band.
        if (lower->GetFaceCount() < 3)
            layer = TVRMPolyhedron3d::CreatePrism(
                SingleRing(CreatePolygonFromLines(lines.leftWorkingFace, lines.rightWorkingFace)),
                LineShape()->GetStartPtBottomElev() + unfrozen, frozen);
        else
            layer = TVRMPolyhedron3d::CreateFromFace(lower->GetFace(lower->GetFaceCount() - 2), frozen);
        // The union has to come before the move below, which leaves layer empty.
        UniteEarthLayer(*lower, *layer);
        if (frozenOut)
            *frozenOut = std::move(layer);
        return lower;
    }
    TVRMCustomLine2d first, second;
    GetEndCutLines(lines, first, second);
    // The sweep runs on past both ends so that the slopes still fill the band there, and the cut
    // lines then trim it.
    std::unique_ptr<TVRMPolyhedron3d> solid =
        BuildSweptSolid(GetSolidLine(lines, true, true), lines.leftWorkingFace, lines.rightWorkingFace,
                        Prop("LeftSlopeFactor"), Prop("RightSlopeFactor"), first, second);
    if (frozen <= CLengthTol)
        return solid;
    TQTKEarthFrozenSplit split = SplitAtFrozenPlane(*solid, lines);
    UniteEarthLayer(*split.lower, *split.frozen);
    if (frozenOut)
        *frozenOut = std::move(split.frozen);
    return std::move(split.lower);
}

const TVRMPolyhedron3d* TQTKDitchEarthCalcEDO::GetFactSolid()
{
    return KeepOnce(factSolid_,
                    [this] {
                        const auto lines = Lines();
                        std::unique_ptr<TVRMPolyhedron3d> frozen;
                        std::shared_ptr<const TVRMPolyhedron3d> solid(BuildFactSolid(*lines, &frozen));
                        // The frozen layer is a by-product of this build and is stored at once, so
                        // GetFrozenSolid need not cut it again. The former one goes to dropped_
                        // because callers may still hold its pointer.
                        if (frozen) {
                            std::lock_guard guard(DataLock());
                            dropped_.push_back(std::move(frozenSolid_));
                            frozenSolid_ = std::move(frozen);
                        }
                        return solid;
                    })
        .get();
}

const TVRMPolyhedron3d* TQTKDitchEarthCalcEDO::GetErectSolid()
{
    return KeepOnce(erectSolid_, [this] { return std::shared_ptr<const TVRMPolyhedron3d>(BuildErectSolid(*Lines())); })
        .get();
}

const TVRMPolyhedron3d* TQTKDitchEarthCalcEDO::GetFrozenSolid()
{
    // With no frozen layer an empty solid is kept, so BuildLayerCalc can clone the result without
    // a null test.
    if (GetFrozenDepth() <= CLengthTol)
        return KeepOnce(frozenSolid_, [] { return std::make_shared<const TVRMPolyhedron3d>(); }).get();
    // Requested first because building the fact solid may fill frozenSolid_, which the call below
    // then finds in place.
    const TVRMPolyhedron3d& fact = *GetFactSolid();
    return KeepOnce(frozenSolid_,
                    [&] {
                        // Needed when the fact solid left no layer behind. A swept solid with
                        // slopes is split as in BuildFactSolid; for upright sides or a level
                        // straight ditch a cut at the layer's underside is enough.
                        if ((!level_ || LineShape()->GetLine().IsArc()) && HasSlope())
                            return std::shared_ptr<const TVRMPolyhedron3d>(
                                std::move(SplitAtFrozenPlane(fact, *Lines()).frozen));
                        const double level = GetBottomElev() + GetCutDepth() + GetWetDepth();
                        return std::shared_ptr<const TVRMPolyhedron3d>(EarthPartAbove(fact, level));
                    })
        .get();
}

std::unique_ptr<TVRMPolyhedron3d> TQTKDitchEarthCalcEDO::BuildOriginalPolyhedron()
{
    // Until this object goes out of scope HasWorkingFace and HasSlope answer true for this ditch,
    // whatever the settings say, so it must stand before the lines are fetched.
    const TQTKEarthSwitchesForcedOn forced(this);
    TLines lines;
    lines.mid = GetEdoCenterLine(this);
    lines.calcMid = lines.mid;
    // These are the ditch's own side lines, not joined with its neighbours. They serve as bottom
    // and working-face lines alike, and BuildFactSolid builds from the latter.
    GetEdoSideLines(this, lines.left, lines.right);
    lines.leftWorkingFace = lines.left;
    lines.rightWorkingFace = lines.right;
    return BuildFactSolid(lines, nullptr);
}

// Built on first request, after preparation: in the walls' line type its band
// is the walls'.
Ref<IQTKPolyhedron3dIntf> TQTKDitchEarthCalcEDO::GetRelationPolyhedronIntf()
{
    // Given only by a solid, the ditch is related by that solid.
    if (!FastCast<const IQTKLineShape>(GetElementDrawObj()->GetShape()))
        return TQTKCalculatorEDO::GetRelationPolyhedronIntf();
    return TQTKEarthworkCalcEDO::GetRelationPolyhedronIntf();
}

void TQTKDitchEarthCalcEDO::UpdateByCalcSetting()
{
    {
        // What callers may still hold stays alive with the object.
        std::lock_guard guard(DataLock());
        // Moving leaves each slot null, so the next request builds the value again under the new
        // settings.
        for (auto& lines : lines_)
            dropped_.push_back(std::move(lines));
        dropped_.push_back(std::move(bottomOutline_));
        dropped_.push_back(std::move(factSolid_));
        dropped_.push_back(std::move(erectSolid_));
        dropped_.push_back(std::move(frozenSolid_));
        dropped_.push_back(TakeWetSolid());
    }
    // The lock has been released by the end of the block above, because Lines can reach WallInfo,
    // which takes the same lock.
    ReplaceOriginalPolyhedronKeepingOld(BuildBottomWidthSolid(*Lines()));
    // Built again on their next request, with the length-line mode as it then stands.
    std::lock_guard guard(DataLock());
    for (auto& lines : lines_)
        dropped_.push_back(std::move(lines));
}

// ---------------------------------------------------------------------------
// Shells and volume calculators

// Kind 0: the upright side faces (lagging boards); 1: every side face; 2: the
// bottom faces; each of the part below the frozen layer, the end faces left out.
std::shared_ptr<TQTKShellCalc3d> TQTKDitchEarthCalcEDO::BuildShell(int kind)
{
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    const RecordRef record(GetElementDrawObj()->GetRecord());
    const double bottom = GetBottomElev();
    const double z = bottom + GetCutDepth() + GetWetDepth();
    // If the frozen layer's underside meets the bottom, nothing lies below it and the shell stays
    // empty.
    if (SameValue(z, bottom, CLengthTol))
        return std::make_shared<TQTKShellCalc3d>(std::move(shell), record);
    const auto lines = Lines();
    const std::unique_ptr<TVRMPolyhedron3d> below = CutEarthAt(*GetFactSolid(), z, nullptr);
    int endFace = -1, startFace = -1;
    if (kind != 2) {
        TVRMCustomLine2d leftTop = lines->leftWorkingFace, rightTop = lines->rightWorkingFace;
        if (HasSlope()) {
            // The sides are wanted where the lower part ends, at height z: a factor of 0.5 over
            // 1500 moves the left line out by 750. The right line is laid off from the right face,
            // so its outward offset is positive.
            leftTop = Offset(lines->leftWorkingFace, lines->rightWorkingFace, -Prop("LeftSlopeFactor") * (z - bottom));
            rightTop = Offset(lines->rightWorkingFace, lines->leftWorkingFace, Prop("RightSlopeFactor") * (z - bottom));
        }
        // The flag picks the end of the ditch. The first result is not kept; the start's index is
        // asked for again after the end's faces have been merged. For kind 2 both indexes stay at
        // -1 and the loop skips nothing.
        below->MergeFace(leftTop, rightTop, true);
        endFace = below->MergeFace(leftTop, rightTop, false);
        startFace = below->MergeFace(leftTop, rightTop, true);
    }
    TVRMVector3d down;
    const bool hasDown = GetBottomNormal(down);
    const auto isBottom = [&](const TVRMFace3d& face) {
        // One normal settles level and straight sloping bottoms; on a sloping arc each face is
        // judged by its place.
        return hasDown ? face.GetNormal().IsEqualTo(down, CLengthTol) : IsArcBottomFace(face, *lines);
    };
    for (int i = 0; i < below->GetFaceCount(); ++i) {
        if (i == endFace || i == startFace)
            continue;
        const TVRMFace3d& face = below->GetFace(i);
        if (IsEarthShellFace(kind, face, isBottom(face)))
            shell->AddFace(face);
    }
    return std::make_shared<TQTKShellCalc3d>(std::move(shell), record);
}

std::shared_ptr<TVRMDividedSolidCalc3d> TQTKDitchEarthCalcEDO::BuildLayerCalc(int kind)
{
    // Under inner walls only, with a line type of 2 or more, a volume of 10 counts as 9.7.
    const double factor = IsWallLineUsable() ? 1.0 : CInnerWallFactor;
    // The calculator gets a clone because the kept solid stays with this object for other callers.
    if (kind == CFrozenLayer)
        return MakeSolidCalc(GetFrozenSolid()->Clone(), factor);
    if (kind == CWetLayer)
        return MakeSolidCalc(GetWetSolid()->Clone(), factor);
    // Any other kind means the cut earth, the part of the fact solid below the wet layer.
    return MakeSolidCalc(CutEarthAt(*GetFactSolid(), GetBottomElev() + GetCutDepth(), nullptr), factor);
}

// Resets the length-line mode, so the next BuildLines reads the rule from the settings again.
// Lines already kept are not dropped here; UpdateByCalcSetting does that.
void TQTKDitchEarthCalcEDO::ClearQtyItems()
{
    lineMode_.store(0, std::memory_order_release);
    ForgetLaggingBoardShell();
}

int TQTKDitchEarthCalcEDO::OriginalDetailKind(int qtyId) const
{
    // Quantity 364 gives 0 and 368 gives 4; any other quantity gives -1.
    return qtyId >= 364 && qtyId <= 368 ? qtyId - 364 : -1;
}

// ---------------------------------------------------------------------------
// Section areas

// Widths as whole mm.
double TQTKDitchEarthCalcEDO::SectionWidth()
{
    double width = IntProp("BottomWidth");
    if (HasWorkingFace())
        width += IntProp("LeftWorkingFaceWidth") + IntProp("RightWorkingFaceWidth");
    return width;
}

double TQTKDitchEarthCalcEDO::GetSectionArea(bool onlyLevel)
{
    // A caller that wants level ditches only gets 0 for a sloping one; the two methods below keep
    // the same rule.
    if (onlyLevel && !level_)
        return 0.0;
    const double w = SectionWidth();
    const double h = GetCutDepth();
    if (!HasSlope())
        return w * h;
    // A trapezium, its width taken at half height: 1600 wide at the bottom, factors of 0.5 on each
    // side and 700 of cut earth give 700 * (1600 + 350) = 1365000 mm².
    return h * (w + (Prop("LeftSlopeFactor") + Prop("RightSlopeFactor")) * h / 2);
}

double TQTKDitchEarthCalcEDO::GetFrozenSectionArea(bool onlyLevel)
{
    if (onlyLevel && !level_)
        return 0.0;
    const double w = SectionWidth();
    const double f = GetFrozenDepth();
    if (!HasSlope())
        return w * f;
    // The frozen layer counts as upright, as wide as the slopes have become at its underside: with
    // 700 cut and 800 wet that is 1600 + 1500 = 3100, and 500 of frozen earth gives 1550000 mm².
    return f * (w + (Prop("LeftSlopeFactor") + Prop("RightSlopeFactor")) * (GetCutDepth() + GetWetDepth()));
}

double TQTKDitchEarthCalcEDO::GetWetSectionArea(bool onlyLevel)
{
    if (onlyLevel && !level_)
        return 0.0;
    const double w = SectionWidth();
    const double wet = GetWetDepth();
    if (!HasSlope())
        return w * wet;
    // The mean of the widths below and above the wet layer: 1600 + 700 = 2300 and 1600 + 1500 =
    // 3100 give 2700, and 800 of wet earth makes 2160000 mm². Doubling the cut depth inside the
    // brackets is what averages the two.
    return wet * (w + (Prop("LeftSlopeFactor") + Prop("RightSlopeFactor")) * (2 * GetCutDepth() + wet) / 2);
}
