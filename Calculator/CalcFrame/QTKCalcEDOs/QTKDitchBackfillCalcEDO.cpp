/*
 * Lays out a ditch backfill in plan from its axis and builds its solids from that layout. Lines()
 * joins the axis with neighbouring backfills and keeps the resulting mid, side and working-face
 * lines; the bottom outline and the plain solid start from that kept set. BuildFactSolid takes
 * whichever set it is given, so the forced variant can pass one of its own. A level bottom allows
 * a direct prism or sloped solid, while a sloping bottom needs a sweep along a line.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKDitchBackfillCalcEDO.h"

#include <algorithm>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKDitchBandSolid.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthSolidCommon.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Host/ElementModel/LineCalculator/QTKLineCalculator.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

// Passed both to the end searches and to the mid line calculator, so a backfill joins only
// elements of its own type.
constexpr int CDitchBackfillType = 44;

IQTKCalculatorEDO* EdoOf(IQTKLineEdoInfo* info)
{
    return FastCast<IQTKCalculatorEDO>(info);
}

// Wraps the area enclosed by two side lines as a one-polygon set, the form the prism builder and
// the bottom outline take.
TVRMMultiPolygon2d Between(const TVRMCustomLine2d& left, const TVRMCustomLine2d& right)
{
    TVRMMultiPolygon2d set;
    set.Add(CreatePolygonFromLines(left, right));
    return set;
}

}  // namespace

TQTKDitchBackfillCalcEDO::TQTKDitchBackfillCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKOwnLineEdoInfo(mode, drawObj)
{
    // Compares the bottom elevations of the two ends once, for every later choice of solid: -1500
    // at both ends is level, -1500 and -1800 is not. Without a line shape level_ keeps its
    // default, and LineShape() raises when the axis is needed.
    if (const auto* shape = FastCast<const IQTKLineShape>(drawObj->GetShape()))
        level_ = SameValue(shape->GetStartPtBottomElev(), shape->GetEndPtBottomElev());
}

TQTKDitchBackfillCalcEDO::~TQTKDitchBackfillCalcEDO() = default;

// Every line and solid of the fill is laid out from its axis: one given only
// by a solid has none to lay them from.
const IQTKLineShape* TQTKDitchBackfillCalcEDO::LineShape() const
{
    const auto* shape = FastCast<const IQTKLineShape>(GetElementDrawObj()->GetShape());
    if (!shape)
        RaiseShapeLacking(GetElementDrawObj(), "axis line");
    return shape;
}

double TQTKDitchBackfillCalcEDO::Prop(const char* name) const
{
    return EdoPropValueFloat(GetElementDrawObj()->GetPropValues(), name);
}

TQTKDitchBand TQTKDitchBackfillCalcEDO::Band()
{
    return ReadDitchBand(GetElementDrawObj(), LineShape(), GetDepth());
}

double TQTKDitchBackfillCalcEDO::GetBottomElev()
{
    const IQTKLineShape* shape = LineShape();
    // On a sloping bottom this is the lower end, not the elevation at the start.
    return std::min(shape->GetStartPtBottomElev(), shape->GetEndPtBottomElev());
}

double TQTKDitchBackfillCalcEDO::GetDepth()
{
    const IQTKLineShape* shape = LineShape();
    // Takes the deeper end, not top minus GetBottomElev(). With bottoms at -2000 and -2500 and
    // tops at 0 and -300, the ends are 2000 and 2200 deep, so the result is 2200, not 2500.
    return std::max(shape->GetEndPtTopElev() - shape->GetEndPtBottomElev(),
                    shape->GetStartPtTopElev() - shape->GetStartPtBottomElev());
}

// ---------------------------------------------------------------------------
// Joining

TVRMCustomLine2d TQTKDitchBackfillCalcEDO::GetLine()
{
    return LineShape()->GetLine();
}

double TQTKDitchBackfillCalcEDO::GetWidth()
{
    return Prop("BottomWidth");
}

double TQTKDitchBackfillCalcEDO::GetAxisOffset()
{
    return Prop("AxisOffset");
}

IQTKLineShape* TQTKDitchBackfillCalcEDO::GetShape()
{
    // The interface wants a non-const pointer; the shape still belongs to the draw object.
    return const_cast<IQTKLineShape*>(LineShape());
}

TQTKLineEdoInfoArray TQTKDitchBackfillCalcEDO::GetStartLineEdoInfos()
{
    return GetOverlappingLineEdoInfos(this, MakeElementTypeSet({CDitchBackfillType}), true);
}

TQTKLineEdoInfoArray TQTKDitchBackfillCalcEDO::GetEndLineEdoInfos()
{
    return GetOverlappingLineEdoInfos(this, MakeElementTypeSet({CDitchBackfillType}), false);
}

Ref<IQTKConnectedEdoIDInfo> TQTKDitchBackfillCalcEDO::GetConnectedEdoIDInfo()
{
    return Kept(connectedInfo_);
}

void TQTKDitchBackfillCalcEDO::Prepare(IRDXRecord* record)
{
    TQTKEarthBackfillCalcEDO::Prepare(record);
    // Starts each preparation with an empty info, so joins from an earlier run are not reported.
    // Lines() replaces it with the filled one.
    Keep(connectedInfo_, Ref<IQTKConnectedEdoIDInfo>(MakeRef<TQTKConnectedEdoIDInfo>()));
}

// ---------------------------------------------------------------------------
// Lines

void TQTKDitchBackfillCalcEDO::SetWorkingFaceLines(TLines& lines)
{
    // Without a working face the plain side lines are copied, so later code can use the
    // working-face pair in either case.
    if (!HasWorkingFace()) {
        lines.leftWorkingFace = lines.left;
        lines.rightWorkingFace = lines.right;
        return;
    }
    // Both offsets are measured from the left line, negative meaning away from the right one. With
    // a bottom width of 1000 and working faces of 300 and 400, the lines lie at -300 and 1400,
    // which makes 1700 across.
    lines.leftWorkingFace = OffsetLineBetweenEndLines(lines.left, lines.right, -Prop("LeftWorkingFaceWidth"));
    lines.rightWorkingFace =
        OffsetLineBetweenEndLines(lines.left, lines.right, Prop("BottomWidth") + Prop("RightWorkingFaceWidth"));
}

// Joined with the ditch backfills it meets, on its own bottom width.
std::shared_ptr<const TQTKDitchBackfillCalcEDO::TLines> TQTKDitchBackfillCalcEDO::Lines()
{
    // The calculator gets this object both as the element to join and as the provider, so it reads
    // width, offset and end neighbours through the getters above. Priority and the two level
    // comparisons are handed in as callbacks.
    return KeepOnce(lines_, [this] {
        TLineCalcArgs args;
        args.self = this;
        args.provider = this;
        args.priority = [](IQTKLineEdoInfo* a, IQTKLineEdoInfo* b) {
            return CompareLineEdoPriority(EdoOf(a), EdoOf(b));
        };
        args.bottomLevel = CompareJunctionBottomLevel;
        args.topLevel = CompareJunctionTopLevel;
        args.key = GetElementDrawObj()->GetIndexKey();
        args.elementType = CDitchBackfillType;
        TQTKMidlineCalculator calculator(args);
        auto lines = std::make_shared<TLines>();
        Ref<IQTKConnectedEdoIDInfo> info = MakeRef<TQTKConnectedEdoIDInfo>();
        calculator.Calculate(lines->mid, lines->left, lines->right, info);
        // The join info is a by-product of the same calculation, so GetConnectedEdoIDInfo()
        // returns the filled one only after the lines have been laid out.
        Keep(connectedInfo_, info);
        SetWorkingFaceLines(*lines);
        return std::shared_ptr<const TLines>(std::move(lines));
    });
}

const TVRMMultiPolygon2d* TQTKDitchBackfillCalcEDO::GetBottomPolygon()
{
    // Callers get a bare pointer into the kept outline, so its lifetime depends on bottomOutline_
    // and, after a drop, on droppedOutlines_.
    return KeepOnce(bottomOutline_,
                    [this] {
                        const auto lines = Lines();
                        return std::make_shared<const TVRMMultiPolygon2d>(
                            Between(lines->leftWorkingFace, lines->rightWorkingFace));
                    })
        .get();
}

void TQTKDitchBackfillCalcEDO::DropOutlines()
{
    // The old outline and lines are moved aside rather than released, so pointers already handed
    // out stay valid. The emptied fields make the next request lay them out again.
    std::lock_guard guard(DataLock());
    droppedOutlines_.push_back(std::move(bottomOutline_));
    droppedOutlines_.push_back(std::move(lines_));
}

// Over the whole extent of both side lines: a side line shorter than the
// other never cuts the fill short.
TVRMCustomLine2d TQTKDitchBackfillCalcEDO::GetSolidLine(const TLines& lines, bool extend, bool useWorkingFace)
{
    // The side pair only sets how far the sweep line must reach; its course comes from the mid
    // line.
    const TVRMCustomLine2d& left = useWorkingFace ? lines.leftWorkingFace : lines.left;
    const TVRMCustomLine2d& right = useWorkingFace ? lines.rightWorkingFace : lines.right;
    return DitchSweepLine(Band(), lines.mid, left, right, extend, false);
}

void TQTKDitchBackfillCalcEDO::GetEndCutLines(const TLines& lines, TVRMCustomLine2d& first, TVRMCustomLine2d& second)
{
    DitchEndCutLines(Band(), lines.leftWorkingFace, lines.rightWorkingFace, first, second);
}

// ---------------------------------------------------------------------------
// Solids

std::unique_ptr<TVRMPolyhedron3d> TQTKDitchBackfillCalcEDO::BuildFactSolid(const TLines& lines)
{
    // Slope decides first, then level. An unsloped fill goes to the upright builder, which makes
    // its own level choice.
    if (!HasSlope())
        return BuildErectSolid(lines);
    const TQTKDitchBand band = Band();
    // Along an arc the band is swept and cut at its ends, level or not.
    if (level_ && !lines.leftWorkingFace.IsArc())
        return BuildDitchLevelSlopedSolid(band, lines.leftWorkingFace, lines.rightWorkingFace, band.depth);
    // The sweep line is requested with extend on, and the two cut lines then trim the ends. The
    // upright sweeps leave extend off.
    TVRMCustomLine2d first, second;
    GetEndCutLines(lines, first, second);
    return BuildDitchSweptSolid(band, GetSolidLine(lines, true, true), lines.leftWorkingFace, lines.rightWorkingFace,
                                band.leftSlope, band.rightSlope, first, second);
}

std::unique_ptr<TVRMPolyhedron3d> TQTKDitchBackfillCalcEDO::BuildErectSolid(const TLines& lines)
{
    const TQTKDitchBand band = Band();
    // With both bottoms equal, the start elevation serves the whole footprint. Otherwise the fill
    // is swept with zero slopes, and the side lines themselves take the place of the end cut
    // lines.
    if (level_)
        return TVRMPolyhedron3d::CreatePrism(Between(lines.leftWorkingFace, lines.rightWorkingFace),
                                             band.shape->GetStartPtBottomElev(), band.depth);
    return BuildDitchSweptSolid(band, GetSolidLine(lines, false, true), lines.leftWorkingFace, lines.rightWorkingFace,
                                0, 0, lines.leftWorkingFace, lines.rightWorkingFace);
}

// The bare bottom width: half of it each side of the mid line.
std::unique_ptr<TVRMPolyhedron3d> TQTKDitchBackfillCalcEDO::BuildPlainSolid()
{
    // Uses the plain side lines and zero slopes throughout, so working faces and slopes never
    // widen this solid, even when the element has them.
    const auto lines = Lines();
    const TQTKDitchBand band = Band();
    if (level_)
        return TVRMPolyhedron3d::CreatePrism(Between(lines->left, lines->right), band.shape->GetStartPtBottomElev(),
                                             band.depth);
    return BuildDitchSweptSolid(band, GetSolidLine(*lines, false, false), lines->left, lines->right, 0, 0, lines->left,
                                lines->right);
}

std::unique_ptr<TVRMPolyhedron3d> TQTKDitchBackfillCalcEDO::BuildForcedFactSolid()
{
    // The forcing object lasts until the function returns, so it must be declared before
    // SetWorkingFaceLines and BuildFactSolid, which ask HasWorkingFace() and HasSlope().
    const TQTKEarthSwitchesForcedOn forced(this);
    // A local set is filled instead of going through Lines(), so the forced working faces do not
    // end up in the kept lines that the other solids and the bottom outline use.
    TLines lines;
    lines.mid = GetEdoCenterLine(this);
    GetEdoSideLines(this, lines.left, lines.right);
    SetWorkingFaceLines(lines);
    return BuildFactSolid(lines);
}
