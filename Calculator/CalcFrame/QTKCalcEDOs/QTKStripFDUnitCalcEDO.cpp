/*
 * Lays one unit of a strip foundation's section along that foundation and derives what the
 * quantity rules measure on it: plan outline, elevation profile, notch, step and bottom lines,
 * solid and brick mould. Composite finds the foundation's calculator, BuildLayout asks it for the
 * unit's lines, and the profile, section lines and mould are then built on that layout. Layout,
 * profile, section lines and mould are built outside DataLock on first request and stored under
 * it, the first stored result winning. Prepare lays the unit anew, and replaced layouts are
 * retained so that line pointers handed out earlier stay valid.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKStripFDUnitCalcEDO.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonComposite.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Host/ElementModel/LineCalculator/QTKLineCalculator.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/QTKCommon/QTKStripUnitBrickMoldBuilder.h"
#include "Host/RDX/RDXIntf.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

// Elements of this type are tested for intersection themselves, while other owned elements are
// replaced by their owner.
constexpr int CSumpType = 56;
constexpr double CStepInset = 10.0;  // step side and bottom lines lie this far inside the section's corners

// Edge directions of a section, x across and y up.
bool RunsDown(const TVRMCustomLine2d& e)
{
    // A vertical edge or one leaning left passes, one leaning right does not. RunsUp has the same
    // limit, so on a counter-clockwise ring a notch may widen upwards and a step may narrow
    // upwards.
    return e.EndPt().y < e.StartPt().y - CVRMEpsilon && e.EndPt().x <= e.StartPt().x + CVRMEpsilon;
}
bool RunsUp(const TVRMCustomLine2d& e)
{
    return e.EndPt().y > e.StartPt().y + CVRMEpsilon && e.EndPt().x <= e.StartPt().x + CVRMEpsilon;
}
// On a counter-clockwise ring a leftward edge is a top face or a notch floor, and a rightward one
// is an underside.
bool RunsLevel(const TVRMCustomLine2d& e, bool leftwards)
{
    const double dx = e.EndPt().x - e.StartPt().x;
    return SameValue(e.EndPt().y, e.StartPt().y) && (leftwards ? dx < -CVRMEpsilon : dx > CVRMEpsilon);
}

// A unit of a parametric section ("SectionTypeID" 3) whose "SectionInfo" is
// no parametric section fails, naming the element, the field and the value.
void CheckParamSection(const IQTKElementDrawObj* drawObj)
{
    const std::string text = VariantToParamPolyString(drawObj->GetPropValues(), "SectionInfo");
    TQTKParamPolySection section;
    // Only the success of the parse matters here; the parsed section is dropped.
    if (!StringToParamPoly(text, section))
        throw std::runtime_error("element " + std::to_string(drawObj->GetIndexKey()) +
                                 ", field \"SectionInfo\": not a parametric section: \"" + text.substr(0, 40) + "\"");
}

}  // namespace

// The unit's middle line, its two side lines and the polygon between the sides, replaced as a
// whole so that they agree with each other. All are empty when the unit has neither a foundation
// nor a line shape.
struct TQTKStripFDUnitCalcEDO::TLayout {
    TVRMCustomLine2d unit, left, right;
    TVRMMultiPolygon2d outline;
};

// Lines parallel to the unit line. The notch is null when the section has none, the steps come in
// pairs (right side, then left side), and the bottoms are either empty or one such pair.
struct TQTKStripFDUnitCalcEDO::TSectionLines {
    std::unique_ptr<TVRMCustomLine2d> notch;
    std::vector<TVRMCustomLine2d> steps, bottoms;
};

TQTKStripFDUnitCalcEDO::TQTKStripFDUnitCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKCalculatorEDO(mode, drawObj)
{
}

// Defined here because the header only declares TLayout and TSectionLines, and unique_ptr needs
// the complete types to delete them.
TQTKStripFDUnitCalcEDO::~TQTKStripFDUnitCalcEDO() = default;

// The pointer leads into the layout current at the time of the call. After a rebuild it still
// points to valid memory but shows the old position, so ask again after Prepare.
const TVRMCustomLine2d* TQTKStripFDUnitCalcEDO::GetUnitLine()
{
    return &Layout().unit;
}

const TVRMMultiPolygon2d* TQTKStripFDUnitCalcEDO::GetOutlinePolygon()
{
    return &Layout().outline;
}

const TVRMCustomLine2d* TQTKStripFDUnitCalcEDO::GetLeftLine()
{
    return &Layout().left;
}

const TVRMCustomLine2d* TQTKStripFDUnitCalcEDO::GetRightLine()
{
    return &Layout().right;
}

RecordRef TQTKStripFDUnitCalcEDO::GetStripFDRecord()
{
    const IQTKElementDrawObj* parent = GetElementDrawObj()->GetParentDrawObj();
    return RecordRef(parent ? parent->GetRecord() : nullptr);
}

// The returned pointer is kept alive by the holder, so the caller must hold on to it while using
// the result. Null when there is no parent record, no calculator for it, or one that is not a
// composite line element.
IQTKHasSectionInfoComplexLineEntCalcEDO* TQTKStripFDUnitCalcEDO::Composite(Ref<IQTKCalculatorEDO>& holder)
{
    const RecordRef strip = GetStripFDRecord();
    holder = strip ? GetCalcEDO(strip, false) : nullptr;
    return FastCast<IQTKHasSectionInfoComplexLineEntCalcEDO>(holder.get());
}

// ---------------------------------------------------------------------------
// Laying the unit along its foundation

std::unique_ptr<TQTKStripFDUnitCalcEDO::TLayout> TQTKStripFDUnitCalcEDO::BuildLayout()
{
    auto layout = std::make_unique<TLayout>();
    Ref<IQTKCalculatorEDO> holder;
    IQTKHasSectionInfoComplexLineEntCalcEDO* strip = Composite(holder);
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    if (!strip) {
        // A unit without its foundation: its own drawn lines.
        if (const IQTKLineShape* shape = GetDrawObjLineShape(drawObj)) {
            // Positive offsets go to the right of the axis. With width 600 and axis offset 200 the
            // left line lies at -200, the right at 400 and the unit line at 100, midway between
            // them.
            const TVRMCustomLine2d axis = shape->GetLine();
            layout->left = TVRMOffsetFunc2d::Offset(axis, -shape->GetAxisOffset());
            layout->right = TVRMOffsetFunc2d::Offset(axis, shape->GetWidth() - shape->GetAxisOffset());
            layout->unit = TVRMOffsetFunc2d::Offset(axis, shape->GetWidth() / 2.0 - shape->GetAxisOffset());
            layout->outline.Add(CreatePolygonFromLines(layout->left, layout->right));
        }
        return layout;
    }
    double p = 0.0, wu = 0.0;
    GetUnitWidthAndOffset(drawObj, p, wu, strip->GetSectionMinOffset());
    // Read from the properties, not through GetWidth and GetAxisOffset: on a strip foundation
    // those follow the session's calculation line, while the unit must stay on the foundation's
    // own width.
    const IPropValues* props = holder->GetElementDrawObj()->GetPropValues();
    const double width = EdoPropValueFloat(props, "Width"), axisOffset = EdoPropValueFloat(props, "AxisOffset");
    // Here offsets count towards the left: p is the unit's left side and wu its width. With p 500
    // and wu 300 the left line is asked at 500, the right at 200 and the unit line at 350.
    layout->unit = strip->GetUnitAxisLine(p - wu / 2.0, width, axisOffset);
    layout->left = strip->GetUnitAxisLine(p, width, axisOffset);
    layout->right = strip->GetUnitAxisLine(p - wu, width, axisOffset);
    layout->outline.Add(CreatePolygonFromLines(layout->left, layout->right));
    return layout;
}

const TQTKStripFDUnitCalcEDO::TLayout& TQTKStripFDUnitCalcEDO::Layout()
{
    {
        std::lock_guard guard(DataLock());
        if (layout_)
            return *layout_;
    }
    std::unique_ptr<TLayout> layout = BuildLayout();  // asks the foundation: no lock held
    // Another thread may have stored a layout meanwhile. That one is kept and this one dropped,
    // since callers may already hold pointers into it. The reference stays good after the lock is
    // released because layouts are not freed before the object is.
    std::lock_guard guard(DataLock());
    if (!layout_)
        layout_ = std::move(layout);
    return *layout_;
}

void TQTKStripFDUnitCalcEDO::RebuildFromParent()
{
    // Built unconditionally, unlike in Layout, because the foundation's lines may have changed
    // since the kept layout was made.
    std::unique_ptr<TLayout> layout = BuildLayout();
    {
        std::lock_guard guard(DataLock());
        if (layout_)
            retired_.push_back(std::move(layout_));
        layout_ = std::move(layout);
    }
    ReplaceOriginalPolyhedronKeepingOld(BuildOriginalPolyhedron());
}

std::unique_ptr<TVRMPolyhedron3d> TQTKStripFDUnitCalcEDO::BuildOriginalPolyhedron()
{
    // A unit given only by a solid has no section to lay along its foundation.
    Ref<IQTKCalculatorEDO> holder;
    // BuildSectionSolid receives this unit's record, so the foundation returns the piece belonging
    // to this unit alone.
    if (GetElementDrawObj()->GetShape())
        if (IQTKHasSectionInfoComplexLineEntCalcEDO* strip = Composite(holder))
            return strip->BuildSectionSolid(GetElementDrawObj()->GetRecord());
    return TQTKCalculatorEDO::BuildOriginalPolyhedron();
}

void TQTKStripFDUnitCalcEDO::GetSideLines(TVRMCustomLine2d& left, TVRMCustomLine2d& right)
{
    const TLayout& layout = Layout();
    left = layout.left;
    right = layout.right;
}

void TQTKStripFDUnitCalcEDO::Prepare(IRDXRecord* record)
{
    TQTKCalculatorEDO::Prepare(record);
    {
        std::lock_guard guard(DataLock());
        // The section lines are offsets of the unit line, so they are dropped before it is laid
        // anew and derived again on the next request.
        sectionLines_.reset();
    }
    RebuildFromParent();
}

// The given line moved across onto the unit's reference line: the
// foundation's middle line moved from the calculation line's middle to the unit's.
TVRMCustomLine2d TQTKStripFDUnitCalcEDO::OffsetLineToUnit(const TVRMCustomLine2d& line)
{
    Ref<IQTKCalculatorEDO> holder;
    IQTKHasSectionInfoComplexLineEntCalcEDO* strip = Composite(holder);
    auto* info = FastCast<IQTKLineEdoInfo>(holder.get());
    if (!strip || !info)
        return line;
    double p = 0.0, wu = 0.0;
    GetUnitWidthAndOffset(GetElementDrawObj(), p, wu, strip->GetSectionMinOffset());
    // Offset is positive to the right while p counts to the left, hence the minus. With width 600,
    // axis offset 200, p 500 and wu 300 the shift is 200 - 300 - 500 + 150 = -450.
    const TVRMCustomLine2d reference =
        TVRMOffsetFunc2d::Offset(*strip->GetMidLine(), info->GetAxisOffset() - info->GetWidth() / 2.0 - p + wu / 2.0);
    double d = 0.0;
    if (line.IsArc() && reference.IsArc()) {
        // Only the radii are compared, which gives the true distance for arcs about one centre.
        // From radius 4800 to 5000 the shift is 200, to the right on a counter-clockwise arc; on a
        // clockwise one the right side faces the centre, so the sign turns.
        d = reference.Radius() - line.Radius();
        if (line.IsClockwise())
            d = -d;
    } else {
        // Only the start point of the reference line is measured, so the result stays parallel to
        // the given line even if the reference is not. A straight line paired with an arc also
        // comes here.
        d = TVRMPositionFunc2d::SignedDistanceTo(reference.StartPt(), line, false);
    }
    return TVRMOffsetFunc2d::Offset(line, d);
}

// ---------------------------------------------------------------------------
// Profile and section lines

const TVRMMultiPolygon2d* TQTKStripFDUnitCalcEDO::GetPlanPolygon()
{
    {
        std::lock_guard guard(DataLock());
        if (profile_)
            return profile_.get();
    }
    auto profile = std::make_unique<TVRMMultiPolygon2d>();
    const TVRMCustomLine2d unit = *GetUnitLine();
    if (const IQTKLineShape* shape = GetDrawObjLineShape(GetElementDrawObj())) {
        // Despite the method's name this is an elevation: x is the distance along the unit line,
        // with an arc stretched to its length, and y is the height. Each end has its own bottom
        // and top, so a sloping unit gives a sloping outline. Without a line shape the polygon
        // stays empty, not null.
        const double length = unit.Length();
        profile->Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{0.0, shape->GetBottomElevAt(unit.StartPt())},
                                                            {length, shape->GetBottomElevAt(unit.EndPt())},
                                                            {length, shape->GetTopElevAt(unit.EndPt())},
                                                            {0.0, shape->GetTopElevAt(unit.StartPt())}}));
    }
    std::lock_guard guard(DataLock());
    if (!profile_)
        profile_ = std::move(profile);
    return profile_.get();
}

const TQTKStripFDUnitCalcEDO::TSectionLines& TQTKStripFDUnitCalcEDO::SectionLines()
{
    {
        std::lock_guard guard(DataLock());
        if (sectionLines_)
            return *sectionLines_;
    }
    auto lines = std::make_unique<TSectionLines>();
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    if (!drawObj->GetShape())
        RaiseShapeLacking(drawObj, "section shape");
    const TVRMMultiPolygon2d& section = drawObj->GetShape()->GetPolygon();
    // A section of no polygon or of several yields no lines at all.
    if (section.GetCount() == 1) {
        const TVRMPolygon2d& ring = section.GetItems(0);
        // The loader closes every ring; one of fewer than three vertices is not closed.
        QTK_ASSERT_MSG(ring.GetCount() >= 3, "the section polygon of a strip foundation unit is not closed");
        const TVRMCustomLine2d unit = *GetUnitLine();
        const TVRMBox2d box = section.Box();
        const double c = (box.min.x + box.max.x) / 2.0;
        const int n = ring.GetEdgeCount();
        // The index wraps, so a run of three edges is also found when it crosses the ring's first
        // vertex.
        const auto edge = [&](int i) { return ring.GetEdge(i % n); };
        const auto straight = [&](int i) { return !edge(i).IsArc(); };
        // Carries a section x over to plan: the middle of the section's box falls on the unit
        // line. For a box from 0 to 600, x 450 lies 150 to the right.
        const auto at = [&](double x) { return TVRMOffsetFunc2d::Offset(unit, x - c); };
        const int type = EdoPropValueInteger(drawObj->GetPropValues(), "SectionTypeID");
        for (int i = 0; i < n; ++i) {
            if (!straight(i) || !straight(i + 1) || !straight(i + 2))
                continue;
            const TVRMCustomLine2d a = edge(i), b = edge(i + 1), d = edge(i + 2);
            // Down, left and up with both rims at one height is a notch. The first one found is
            // kept, and its line runs through the middle of the floor: a floor from 350 to 250
            // gives x 300.
            if ((type == 2 || type == 3) && !lines->notch && RunsDown(a) && RunsLevel(b, true) && RunsUp(d) &&
                SameValue(a.StartPt().y, d.EndPt().y))
                lines->notch = std::make_unique<TVRMCustomLine2d>(at((b.StartPt().x + b.EndPt().x) / 2.0));
            // A step rises from above the section's bottom (a rectangle's top is no step).
            if (RunsUp(a) && a.StartPt().y > box.min.y + CVRMEpsilon && RunsLevel(b, true) && RunsDown(d)) {
                // The top face runs leftwards, so its start is the right side. A top from 400 to
                // 200 gives x 390 and 210, which in a box from 0 to 600 are offsets of 90 and -90.
                lines->steps.push_back(at(b.StartPt().x - CStepInset));
                lines->steps.push_back(at(b.EndPt().x + CStepInset));
            }
        }
        for (int i = 0; i < n; ++i) {
            const TVRMCustomLine2d e = edge(i + 1);
            if (straight(i + 1) && RunsLevel(e, false) && SameValue(e.StartPt().y, box.min.y)) {
                // The underside runs rightwards, so its end is the right side: from 0 to 600 it
                // gives x 590 and 10. The search stops at the first such edge, so a bottom in
                // several parts still gives one pair.
                lines->bottoms.push_back(at(e.EndPt().x - CStepInset));
                lines->bottoms.push_back(at(e.StartPt().x + CStepInset));
                break;
            }
        }
    }
    std::lock_guard guard(DataLock());
    if (!sectionLines_)
        sectionLines_ = std::move(lines);
    return *sectionLines_;
}

// Null without a notch. The pointer lasts only until Prepare or FreeCalcCache drops the section
// lines; the side and bottom lines are returned as copies instead.
const TVRMCustomLine2d* TQTKStripFDUnitCalcEDO::GetSectionLine()
{
    return SectionLines().notch.get();
}

std::vector<TVRMCustomLine2d> TQTKStripFDUnitCalcEDO::GetSectionSideLines()
{
    return SectionLines().steps;
}

std::vector<TVRMCustomLine2d> TQTKStripFDUnitCalcEDO::GetSectionBottomLines()
{
    return SectionLines().bottoms;
}

// ---------------------------------------------------------------------------
// Solids and calculators

Ref<IQTKPolyhedron3dIntf> TQTKStripFDUnitCalcEDO::GetPrioritySolid()
{
    return KeepOnce(prioritySolid_, [this] {
        std::unique_ptr<TVRMPolyhedron3d> net = BuildUnitNetSolid(this);
        // A missing net solid is kept as an empty one, so callers get a holder with a polyhedron
        // in it.
        return MakePolyhedronHolder(net ? std::move(net) : std::make_unique<TVRMPolyhedron3d>());
    });
}

// Holds the unit's brick mould. When the unit has no sub-solids, no line shape or another section
// type, an empty solid is kept, so the result is not null and the work is not repeated.
TVRMPolyhedron3d* TQTKStripFDUnitCalcEDO::GetMergedSolid()
{
    {
        std::lock_guard guard(DataLock());
        if (brickMold_)
            return brickMold_.get();
    }
    auto mould = std::make_unique<TVRMPolyhedron3d>();
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    const IPropValues* props = drawObj->GetPropValues();
    const int type = EdoPropValueInteger(props, "SectionTypeID");
    if (drawObj->HasSubSolids() && shape && (type == 0 || type == 2 || type == 3)) {
        const double t = EdoPropValueFloat(props, "BrickMoldThickness");
        const TLayout& layout = Layout();
        // The reference line reaches into the elements at the unit's ends.
        double startExt = 0.0, endExt = 0.0;
        CalcLineEDOExtendLength(layout.unit, endExt, startExt, -1);
        const TVRMCustomLine2d reference =
            TVRMPositionFunc2d::SubSeg(layout.unit, -startExt, layout.unit.Length() + endExt, false);
        // The height is taken at the start of the unit line alone and serves for the whole mould.
        const double z = shape->GetBottomElevAt(layout.unit.StartPt());
        std::unique_ptr<TVRMPolyhedron3d> piece;
        if (type == 0) {
            piece = TQTKStripUnitBrickMoldBuilder::BuildOneBrickMold(t, EdoPropValueFloat(props, "SectionHeight"),
                                                                     layout.outline, z);
        } else {
            // A parametric section is drawn from its parameters: the mould
            // lies around the section they give, as around a drawn one.
            if (type == 3)
                CheckParamSection(drawObj);
            const TVRMMultiPolygon2d& section = shape->GetPolygon();
            if (section.GetCount() > 0)
                piece = TQTKStripUnitBrickMoldBuilder::BuildAbnormityStripUnitBrickMold2(t, section.GetItems(0),
                                                                                         layout.unit, z);
        }
        if (piece) {
            // The band reaches half the section width plus the mould's thickness from the
            // reference line: with width 600 and thickness 120 that is 420.
            TQTKStripUnitBrickMoldBuilder::TrimToBand(*piece, reference,
                                                      EdoPropValueFloat(props, "SectionWidth") / 2.0 + t, t);
            mould = std::move(piece);
        }
    }
    std::lock_guard guard(DataLock());
    if (!brickMold_)
        brickMold_ = std::move(mould);
    return brickMold_.get();
}

std::shared_ptr<TQTKSolidCalc3d> TQTKStripFDUnitCalcEDO::GetBrickMoldSolidCalc()
{
    return KeepOnce(brickMoldCalc_, [this] {
        // The calculator gets its own copy, so work on it leaves the kept mould unchanged.
        return std::make_shared<TQTKSolidCalc3d>(GetMergedSolid()->Clone(),
                                                 RecordRef(GetElementDrawObj()->GetRecord()));
    });
}

// The host keeps the owner of a sub-element as its parent ("ParentID").
bool TQTKStripFDUnitCalcEDO::IsIntersectWith(IRDXRecord* record)
{
    const IQTKElementDrawObj* other = GetRecordDrawObj(record);
    const IQTKElementDrawObj* ownParent = GetElementDrawObj()->GetParentDrawObj();
    if (!other)
        return false;
    // An element without an owner gives null here. The check on ownParent below keeps two such
    // elements from being taken for parts of one foundation.
    const IQTKElementDrawObj* otherParent = other->GetParentDrawObj();
    // The foundation itself, a unit of the same foundation, or an opening in it.
    if (ownParent && (other == ownParent || otherParent == ownParent))
        return false;
    // An owned element is tested through its owner's record, so a unit of another foundation
    // counts as meeting this one when that whole foundation does.
    if (otherParent && otherParent->GetRecord() && other->GetElementTypeID() != CSumpType)
        return TQTKCalculatorEDO::IsIntersectWith(otherParent->GetRecord());
    return TQTKCalculatorEDO::IsIntersectWith(record);
}

void TQTKStripFDUnitCalcEDO::FreeCalcCache()
{
    TQTKCalculatorEDO::FreeCalcCache();
    // These are declared before the guard and so destroyed after it: the old calculators, shells
    // and solid lose their last reference only once DataLock is released, and their destructors do
    // not run under it. Layout, profile and mould are kept, since raw pointers to them may be in
    // use.
    std::shared_ptr<TQTKSolidCalc3d> volume, brickMoldCalc;
    std::shared_ptr<TQTKShellCalc3d> side, head, bottom, sideShell, top;
    Ref<IQTKPolyhedron3dIntf> priority;
    std::lock_guard guard(DataLock());
    std::swap(volume, volumeCalc_);
    std::swap(brickMoldCalc, brickMoldCalc_);
    std::swap(side, sideFormboard_);
    std::swap(head, headFormboard_);
    std::swap(bottom, bottomShell_);
    std::swap(sideShell, sideShell_);
    std::swap(top, topShell_);
    std::swap(priority, prioritySolid_);
    sectionLines_.reset();
}

void TQTKStripFDUnitCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    TQTKCalculatorEDO::FillDeductDetail(qtyRecord);
    // An existing deduction detail is left as it is, so a second call does not replace the
    // calculator that wrote it.
    if (!qtyRecord || (qtyRecord->GetID() != 411 && qtyRecord->GetID() != 631) || !IsDeductDetailEmpty())
        return;
    // The calculator works on a copy of the original solid, or on an empty one if there is none,
    // and replaces any volume calculator kept before.
    const Ref<IQTKPolyhedron3dIntf> solid = GetOriginalPolyhedronIntf();
    SetVolumeCalc(std::make_shared<TQTKSolidCalc3d>(
        solid ? solid->GetPolyhedron()->Clone() : std::make_unique<TVRMPolyhedron3d>(),
        RecordRef(GetElementDrawObj()->GetRecord())));
    // In detail mode the new calculator wrote the original volume first: it reads in the quantity's unit.
    TQTKDeductDetailContainer* details = GetDeductDetailContainer();
    // The container was empty above, so item 0 can exist only once the calculator has been made;
    // without detail there is nothing to rewrite.
    if (details && details->GetCount() > 0)
        details->GetItems(0)->SetDedcutExpr(UnitChange(qtyRecord, GetOriginalQty()));
}
