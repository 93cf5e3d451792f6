/*
 * Supplies what a wall's quantities are measured from: its solids, its side, middle and end faces,
 * its plan and elevation outlines, and its overlaps with fill walls. Results are built on first
 * request and kept in slots; pointer getters lend objects that this one still owns. ResetForQty
 * leaves the calculation thickness undecided, the next volume or area calculator to be built
 * decides it by the rules, ClearQtyItems puts back the plain thickness, and FreeCalcCache drops
 * the calculators. While material-only mode is on, the area and middle-face calculators work from
 * a second set of lines and solid.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKWallCalcEDO.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKFloatList.h"
#include "Calculator/Common/QTKShortArmShearWallBuilder.h"
#include "Host/ElementModel/LineCalculator/QTKLineCalculator.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/ElementModel/QTKWallOverlay.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/PXEIntf.h"
#include "Host/RDX/RDXDataUtils.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

constexpr int CRatingThicknessRuleID = 653;
constexpr int CCalcThicknessQtyID = 2;
// Superposition kind sets of the host's shell subtraction.
constexpr int CContactKinds = 1;       // {0}
constexpr int CContactFlushKinds = 3;  // {0, 1}

const TQTKElementTypeSet& OpeningTypes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const TQTKElementTypeSet types = MakeElementTypeSet({4, 5, 6, 7, 8, 9});
    return types;
}

const TQTKElementTypeSet& BeamTypes()
{
    static const TQTKElementTypeSet types = MakeElementTypeSet({15, 17, 18, 47});
    return types;
}

// The expression type of an element property: its field's in the record's table, else integer.
int PropertyDataType(const IRDXRecord* record, std::string_view name)
{
    const IRDXTable* table = record ? record->GetTable() : nullptr;
    const TRDXFieldDef* field = table ? table->FindField(name) : nullptr;
    return field ? RDXDataTypeToPXEDataType(field->type) : pdtInteger;
}

std::string RowText(const IRDXRecord* row, std::string_view field)
{
    // A missing field, a null and a text of blanks alone all come back as an empty string, which
    // the rule lookup reads as "no condition". Text with other content is returned untrimmed.
    if (!FieldExist(row, field) || row->IsNull(field))
        return {};
    const std::string text = row->GetAsString(field);
    return text.find_first_not_of(" \t\r\n") == std::string::npos ? std::string() : text;
}

}  // namespace

TQTKWallCalcEDO::TQTKWallCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj) : TQTKCustomWallCalcEDO(mode, drawObj)
{
    shortArmKind_ = TQTKShortArmShearWallBuilder::GetCreationKind(drawObj);
    // Without a draw object the thickness and type level keep the values they had before the
    // constructor body ran.
    if (drawObj) {
        thickness_ = EdoPropValueInteger(drawObj->GetPropValues(), "Thickness");
        // A wall whose properties give no thickness is as thick as its line shape is wide (drawn,
        // or known from its solid).
        if (!HasThicknessProp())
            if (const auto* line = FastCast<const IQTKLineShape>(drawObj->GetShape()))
                thickness_ = static_cast<int>(std::lround(line->GetWidth()));
        typeLevel_ = GetTypeLevel(drawObj, 0);
    }
}

// Tells a property that is absent or null from one that says 0. An explicit 0 counts as given: the
// constructor then does not take the line width instead, and RequireThickness lets the wall pass.
bool TQTKWallCalcEDO::HasThicknessProp() const
{
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    const IPropValues* values = drawObj ? drawObj->GetPropValues() : nullptr;
    return values && values->HasProp("Thickness") && !values->IsPropNull("Thickness");
}

// The volume and area calculators divide by the thickness: without one, known neither from the
// properties nor from a line shape, the wall's items fail instead of measuring 0.
void TQTKWallCalcEDO::RequireThickness() const
{
    if (thickness_ == 0 && !HasThicknessProp())
        RaiseShapeLacking(GetElementDrawObj(), "\"Thickness\"");
}

TQTKWallCalcEDO::~TQTKWallCalcEDO() = default;

// Fits a builder that returns a unique_ptr to a shared slot. The caller gets a borrowed pointer,
// which must not be deleted and must not be used after the slot has let go of the object.
template <class T, class Build>
const T* TQTKWallCalcEDO::KeepOwned(std::shared_ptr<T>& slot, Build&& build)
{
    return KeepOnce(slot, [&] { return std::shared_ptr<T>(build()); }).get();
}

// ---------------------------------------------------------------------------
// Thickness

int TQTKWallCalcEDO::GetCalcThickness()
{
    // The calculation thickness has a lock of its own, apart from DataLock. A result of -1 means
    // undecided; 0 is a real, decided value.
    std::lock_guard guard(calcThicknessLock_);
    return calcThickness_;
}

void TQTKWallCalcEDO::SetCalcThickness(int value)
{
    std::lock_guard guard(calcThicknessLock_);
    calcThickness_ = value;
}

// The first row of internal quantity 2 whose subject expression is empty or
// holds for this wall decides: rule 653 rates the thickness through the
// settings' thickness list; any other row, or none, keeps the thickness.
int TQTKWallCalcEDO::CalcInternalQtyThickness(const TableSourceRef& ruleContext)
{
    // Held for the whole decision, so a second thread waits here and then returns the stored value
    // instead of evaluating the rules again.
    std::lock_guard guard(calcThicknessLock_);
    if (calcThickness_ != -1)
        return calcThickness_;
    // The fallback whenever nothing below decides otherwise: no rule context, no rule table, no
    // matching row, or a matching row with another rule.
    int result = thickness_;
    const TableSourceRef context = ResolveRuleContext(ruleContext);
    const IRDXTable* rules = context ? FindTableNear(context->GetDatabase(), "InternalQtyCalcRule") : nullptr;
    const ViewRef rows =
        rules ? SyncCreateRdxRecordList(rules, "InternalQtyID = " + std::to_string(CCalcThicknessQtyID)) : nullptr;
    IRDXRecord* record = GetRecord();
    for (int i = 0; rows && i < rows->GetRowCount(); ++i) {
        IRDXRecord* row = rows->GetRow(i);
        const std::string text = RowText(row, "SubjectMatchExpr");
        bool matches = text.empty();
        if (!matches) {
            Ref<IPXEParser> parser = RDXEngine("")->CreateParser();
            // Names in the expression are looked up in this wall's record, both for their type
            // while compiling and for their value while evaluating. The callbacks hold the bare
            // record pointer, which is enough because the parser lives only inside this block.
            parser->SetValueCallback(
                [record](IPXEIdentifierNode& node) { GetMatchFieldValue(record, node.GetName(), node.Value()); });
            parser->Compile(text, [record](std::string_view name) { return PropertyDataType(record, name); });
            matches = parser->EvaluateBoolean();
        }
        if (!matches)
            continue;
        if (FieldValueInteger(row, "CalcRuleID", -1) == CRatingThicknessRuleID)
            result = GetEdoRatingThickness(this, ruleContext);
        // Stops at the first matching row whatever its rule is. With a thickness of 200, a first
        // row whose expression is false is passed over; if the second has no expression and rule
        // 653, the rating thickness is taken and a third row is not read. Had the second row
        // carried another rule, 200 would stay even if the third named 653.
        break;
    }
    calcThickness_ = result;
    return result;
}

// The first read has released the lock before the rules are asked. Another thread may decide in
// between; CalcInternalQtyThickness tests for -1 again under the lock and then returns that
// thread's value.
int TQTKWallCalcEDO::DecidedCalcThickness()
{
    const int value = GetCalcThickness();
    return value != -1 ? value : CalcInternalQtyThickness(GetCalculatorSetting());
}

void TQTKWallCalcEDO::ResetForQty(IRDXRecord* qtyRecord)
{
    TQTKCustomWallCalcEDO::ResetForQty(qtyRecord);
    // Back to undecided, so that the rules are evaluated anew for this quantity instead of reusing
    // the value of the one before.
    SetCalcThickness(-1);
}

void TQTKWallCalcEDO::ClearQtyItems()
{
    TQTKCustomWallCalcEDO::ClearQtyItems();
    // Sets the plain thickness and not -1: between quantities DecidedCalcThickness returns it at
    // once, without a rule lookup.
    SetCalcThickness(thickness_);
    onlyMaterialMode_.store(0);
    // The side faces stay in the side-face shell (and its calculator) until
    // FreeCalcCache: the next quantity puts in none a second time.
}

void TQTKWallCalcEDO::FreeCalcCache()
{
    TQTKCustomWallCalcEDO::FreeCalcCache();
    sideFaces_.Clear();
    // Dropped outside the lock: a calculator may be freed here.
    std::shared_ptr<TQTKSolidCalc3d> volume, area;
    std::shared_ptr<TQTKShellCalc3d> midFace, externalSide;
    std::shared_ptr<TVRMOverhighShellCalc3d> formboard;
    std::shared_ptr<TVRMOverhighSolidCalc3d> overhighVolume;
    std::shared_ptr<TFloatList> values;
    std::shared_ptr<TQTKWallSteelMeshCalcContnr> steelMesh;
    std::map<int, std::shared_ptr<TVRMMultiPolygon2d>> overlayPolygons;
    // Must stay the last local declared. Locals are destroyed in reverse order, so the lock is
    // released first and the swapped-out objects are freed after that; declared above them, it
    // would still be held while they are destroyed.
    std::lock_guard guard(DataLock());
    // Pointers that GetOverlayPolygon lent out earlier end with this map. The overlay state and
    // the solid without fill walls are not reset here, so the polygons can be built again from
    // them.
    overlayPolygons.swap(overlayPolygons_);
    volume.swap(volumeCalc_);
    area.swap(areaCalc_);
    midFace.swap(midFaceCalc_);
    externalSide.swap(externalSideCalc_);
    formboard.swap(overhighFormboard_);
    overhighVolume.swap(overhighVolume_);
    values.swap(overhighValues_);
    steelMesh.swap(steelMesh_);
    pierFormboard_.Clear();
}

// ---------------------------------------------------------------------------
// Calculators

std::unique_ptr<TVRMPolyhedron3d> TQTKWallCalcEDO::CopyOfOriginal()
{
    const Ref<IQTKPolyhedron3dIntf> original = GetOriginalPolyhedronIntf();
    // The caller owns the copy and may cut it without touching the original. A wall without an
    // original solid yields an empty polyhedron, not null, so callers need no null test.
    return original ? original->GetPolyhedron()->Clone() : std::make_unique<TVRMPolyhedron3d>();
}

std::unique_ptr<TVRMPolyhedron3d> TQTKWallCalcEDO::CopyOfCalcSolid()
{
    // Material-only mode swaps in the solid built between the material-only side lines; it too is
    // cloned, since the calculators take over the solid they are given.
    if (GetCalcByOnlyMaterial() != 0) {
        const TVRMPolyhedron3d* solid = GetOnlyMaterialSolid();
        return solid ? solid->Clone() : std::make_unique<TVRMPolyhedron3d>();
    }
    return CopyOfOriginal();
}

bool TQTKWallCalcEDO::IsArcAxis()
{
    const IQTKLineShape* shape = LineShape();
    // A wall without a line shape counts as straight.
    return shape && shape->GetLine().IsArc();
}

// Factor calculation thickness / thickness (0 for a wall without
// thickness). The openings in the wall leave the remaining solid without
// being booked: the opening rules book them.
std::shared_ptr<TQTKSolidCalc3d> TQTKWallCalcEDO::GetVolumeCalc()
{
    return KeepOnce(volumeCalc_, [this] {
        RequireThickness();
        // With a thickness of 200 and a calculation thickness of 190 the factor is 0.95. An
        // explicit thickness of 0 gives factor 0 here and so avoids the division. The factor is
        // fixed when the calculator is built.
        const double factor = thickness_ == 0 ? 0.0 : static_cast<double>(DecidedCalcThickness()) / thickness_;
        // When measuring by axis length the host builds a separate solid, and material-only mode
        // is not consulted; otherwise the solid follows that mode.
        std::unique_ptr<TVRMPolyhedron3d> solid =
            GetUseAxisLength() ? GetElementDrawObj()->BuildPolyhedron(true, nullptr, 0.0, 0) : CopyOfCalcSolid();
        auto calc = std::make_shared<TQTKSolidCalc3d>(std::move(solid), RecordRef(GetRecord()), factor);
        TRecordList openings;
        GetRelatedByTypes(OpeningTypes(), &openings);
        for (const RecordRef& opening : openings) {
            // An opening with no calculator object or no solid is passed over and takes nothing
            // from the wall.
            const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(opening, true);
            // This is the opening's solid. The wall's solid of the same name in the outer scope
            // has already been moved into the calculator and must not be used from here on.
            const Ref<IQTKPolyhedron3dIntf> solid = edo ? edo->GetOriginalPolyhedronIntf() : nullptr;
            if (solid)
                calc->Subtract(*solid->GetPolyhedron(), nullptr, nullptr, true, false);
        }
        return calc;
    });
}

// Turns volume into face area by dividing by the calculation thickness. A wall 4000 long, 3000
// high and 200 thick has a volume of 2,400,000,000; with a calculation thickness of 200 the factor
// is 0.005 and the area 12,000,000, which is 4000 x 3000. Unlike GetVolumeCalc, this does not take
// the openings out of the solid first.
std::shared_ptr<TQTKSolidCalc3d> TQTKWallCalcEDO::GetAreaCalc()
{
    return KeepOnce(areaCalc_, [this] {
        RequireThickness();
        const int calcThickness = DecidedCalcThickness();
        // A calculation thickness of 0 cannot be a divisor, so the factor falls back to 1.
        const double factor = calcThickness == 0 ? 1.0 : 1.0 / calcThickness;
        return std::make_shared<TQTKSolidCalc3d>(CopyOfCalcSolid(), RecordRef(GetRecord()), factor);
    });
}

std::shared_ptr<TQTKShellCalc3d> TQTKWallCalcEDO::GetMidFaceShellCalc()
{
    return KeepOnce(midFaceCalc_, [this] {
        const IQTKLineShape* shape = LineShape();
        // A copy, because the axis-length case below may replace it and the kept middle line must
        // stay as it is.
        TVRMCustomLine2d line = GetCalcByOnlyMaterial() != 0 ? *GetOnlyMaterialMidLine() : *GetMidLine();
        // The shape's own axis is used only where its length differs from the calculated middle
        // line, for instance after trimming at a joint. The elevations below are then read at the
        // ends of the line finally chosen, so a sloped top stays right for it.
        if (GetUseAxisLength() && shape && !SameValue(shape->GetLine().Length(), line.Length()))
            line = shape->GetLine();
        auto shell = std::make_unique<TVRMPolyhedronShell3d>();
        // Without a line shape there are no elevations to stand the face on, and the calculator
        // gets an empty shell.
        if (shape)
            shell->AddFace(line, true, shape->GetBottomElevAt(line.StartPt()), shape->GetTopElevAt(line.StartPt()),
                           shape->GetBottomElevAt(line.EndPt()), shape->GetTopElevAt(line.EndPt()));
        auto calc = std::make_shared<TQTKShellCalc3d>(std::move(shell), RecordRef(GetRecord()), 1.0);
        calc->SetIsArc(IsArcAxis());
        return calc;
    });
}

// The wall's formwork faces (the original detail written when the
// calculator is made shows both side faces).
TVRMPolyhedronShell3d* TQTKWallCalcEDO::GetSideFaceShell()
{
    return sideFaces_.Get(SideFaceMaker());
}

std::shared_ptr<TQTKShellCalc3d> TQTKWallCalcEDO::GetSideFaceShellCalc()
{
    // The holder passes the finished shell on and the calculator becomes its owner.
    // GetSideFaceShell and GetConnectedEndFaceArea go through the same holder, so end faces added
    // later belong to the same set of faces.
    return sideFaces_.GetCalc(SideFaceMaker(), [this](std::unique_ptr<TVRMPolyhedronShell3d> shell) {
        auto calc = std::make_shared<TQTKShellCalc3d>(std::move(shell), RecordRef(GetRecord()), 1.0);
        calc->SetIsArc(IsArcAxis());
        return calc;
    });
}

// A face on the left side line facing left, on the right one facing right,
// between the wall's end elevations.
TQTKSideFaceShell::TMakeSideFace TQTKWallCalcEDO::SideFaceMaker()
{
    // Captures this, so the returned function must not outlive the wall object.
    return [this](bool left, TVRMPolyhedronShell3d& face) {
        // The faces stand on the side lines, which a wall given only by a solid lacks.
        const IQTKLineShape* shape = LineShape();
        if (!shape)
            RaiseShapeLacking(GetElementDrawObj(), "line shape");
        // The flag picks the line and also the side the face looks to, which keeps both faces
        // pointing away from the wall's core.
        const TVRMCustomLine2d& line = left ? *GetLeftLine() : *GetRightLine();
        face.AddFace(line, left, shape->GetStartPtBottomElev(), shape->GetStartPtTopElev(), shape->GetEndPtBottomElev(),
                     shape->GetEndPtTopElev());
        return true;
    };
}

// Like the side faces, but limited to the sides that are external. A wall with no external side
// still gets a calculator, over an empty shell.
std::shared_ptr<TQTKShellCalc3d> TQTKWallCalcEDO::GetExternalSideShellCalc()
{
    return KeepOnce(externalSideCalc_, [this] {
        const IQTKLineShape* shape = LineShape();
        if (!shape)
            RaiseShapeLacking(GetElementDrawObj(), "line shape");
        auto shell = std::make_unique<TVRMPolyhedronShell3d>();
        for (bool left : {true, false}) {
            if (!shape || !(left ? IsLeftSideExternal() : IsRightSideExternal()))
                continue;
            shell->AddFace(left ? *GetLeftLine() : *GetRightLine(), left, shape->GetStartPtBottomElev(),
                           shape->GetStartPtTopElev(), shape->GetEndPtBottomElev(), shape->GetEndPtTopElev());
        }
        auto calc = std::make_shared<TQTKShellCalc3d>(std::move(shell), RecordRef(GetRecord()), 1.0);
        calc->SetIsArc(IsArcAxis());
        return calc;
    });
}

// ---------------------------------------------------------------------------
// Outlines and solids

const TVRMMultiPolygon2d* TQTKWallCalcEDO::GetProfilePolygon()
{
    return KeepOwned(profile_, [this] {
        const IQTKLineShape* shape = LineShape();
        const TVRMCustomLine2d& mid = *GetMidLine();
        const double length = mid.Length();
        auto set = std::make_unique<TVRMMultiPolygon2d>();
        if (!shape)
            return set;
        TVRMPolygon2d ring;
        ring.Add(TVRMPoint2d{0.0, shape->GetBottomElevAt(mid.StartPt())});
        ring.Add(TVRMPoint2d{length, shape->GetBottomElevAt(mid.EndPt())});
        ring.Add(TVRMPoint2d{length, shape->GetTopElevAt(mid.EndPt())});
        ring.Add(TVRMPoint2d{0.0, shape->GetTopElevAt(mid.StartPt())});
        set->Add(std::move(ring));
        return set;
    });
}

const TVRMPolygon2d* TQTKWallCalcEDO::GetPlanOutline()
{
    return KeepOwned(planOutline_, [this] {
        return std::make_unique<TVRMPolygon2d>(CreatePolygonFromLines(*GetLeftLine(), *GetRightLine()));
    });
}

// The original solid less the beams that run parallel to the wall; beams crossing it are left in.
// The calculator is a local tool for the subtraction, with no record and factor 1, and its solid
// is cloned because it ends with the builder.
const TVRMPolyhedron3d* TQTKWallCalcEDO::GetDeductedSolid()
{
    return KeepOwned(deductedSolid_, [this] {
        TQTKSolidCalc3d calc(CopyOfOriginal(), nullptr, 1.0);
        TRecordList beams;
        GetRelatedByTypes(BeamTypes(), &beams);
        for (const RecordRef& beam : beams) {
            if (!IsLineEntsParallel(GetRecord(), beam.get()))
                continue;
            const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(beam, true);
            const Ref<IQTKPolyhedron3dIntf> solid = edo ? edo->GetOriginalPolyhedronIntf() : nullptr;
            if (solid)
                calc.Subtract(*solid->GetPolyhedron(), nullptr, nullptr, true, false);
        }
        return calc.GetSolid() ? calc.GetSolid()->Clone() : std::make_unique<TVRMPolyhedron3d>();
    });
}

// The end faces at the connected ends (a chord face for an arc wall) less
// the concrete walls met there: a wall that takes formwork precedence takes
// the faces it touches too. The faces join the side-face shell on the first
// call only, so asking again never counts them twice.
double TQTKWallCalcEDO::GetConnectedEndFaceArea()
{
    GetSideFaceShell();
    TVRMPolyhedronShell3d faces;
    // The comma calls GetMidLine for its effect and drops its result: the connection data are read
    // only once the middle line has been worked out.
    const Ref<IQTKConnectedEdoIDInfo> info = (GetMidLine(), GetConnectedEdoIDInfo());
    const int key = GetElementDrawObj()->GetIndexKey();
    const IQTKLineShape* shape = LineShape();
    const bool arc = IsArcAxis();
    for (bool atStart : {true, false}) {
        const int index = atStart ? GetStartFaceIndex() : GetEndFaceIndex();
        // An end counts only if its face was located (index other than -1) and it is connected to
        // a neighbour.
        if (index == -1 || !(atStart ? info->IsStartConnected(key) : info->IsEndConnected(key)))
            continue;
        if (arc && shape) {
            const TVRMPoint2d a = atStart ? GetLeftLine()->StartPt() : GetLeftLine()->EndPt();
            const TVRMPoint2d b = atStart ? GetRightLine()->StartPt() : GetRightLine()->EndPt();
            const double bottom = atStart ? shape->GetStartPtBottomElev() : shape->GetEndPtBottomElev();
            const double top = atStart ? shape->GetStartPtTopElev() : shape->GetEndPtTopElev();
            // The chord runs from the left line to the right one at both ends, so the facing has
            // to flip for both faces to look outwards. For a wall running along +x the chord
            // points to -y: at the start outwards is -x, the chord's right (false); at the end it
            // is +x, its left (true).
            faces.AddFace(TVRMCustomLine2d(a, b), !atStart, bottom, top, bottom, top);
        } else if (const TVRMPolyhedron3d* solid = GetOriginalPolyhedron()) {
            // The index refers to the faces of the original solid and must not be applied to a cut
            // or material-only one.
            faces.AddFace(solid->GetFace(index));
        }
    }
    TRecordList walls;
    GetRelatedByType(0, &walls);
    for (const RecordRef& wall : walls) {
        // Neighbours that are not concrete cover nothing here; the end face against them stays in
        // the area.
        if (!IsConcreteElement(GetRecordDrawObj(wall.get())))
            continue;
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(wall, true);
        const Ref<IQTKPolyhedron3dIntf> solid = edo ? edo->GetOriginalPolyhedronIntf() : nullptr;
        if (!solid)
            continue;
        // A negative comparison widens the subtracted kinds from {0} to {0, 1}; equal priority
        // keeps the narrower set.
        const bool yields = CompareFormboardPriority(GetRecord(), wall.get(), GetCalculatorSetting()) < 0;
        faces.Subtract(*solid->GetPolyhedron(), yields ? CContactFlushKinds : CContactKinds);
    }
    // Comes after the subtractions, so only what is left of the ends joins the side faces. The
    // returned area is worked out again on every call, whether or not the faces are added.
    sideFaces_.AddEndsOnce(faces);
    return faces.GetArea();
}

// ---------------------------------------------------------------------------
// Original-quantity details

void TQTKWallCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    TQTKCustomWallCalcEDO::FillDeductDetail(qtyRecord);
    const int q = qtyRecord ? qtyRecord->GetID() : -1;
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    if (container && container->GetCount() > 0) {
        // The volume replaces a shell written before it as the original quantity.
        if (q == CQTKWallQtyVolume)
            for (int i = 0; i < container->GetCount(); ++i) {
                const TQTKDeductDetail* detail = container->GetItems(i);
                if (detail->GetIsOriginalQty() && FastCast<const TQTKShellDeductDetail>(detail)) {
                    container->Delete(i);
                    // Leaves the loop right after the deletion, so the shifted indexes are not
                    // walked any further. At most one shell detail is removed.
                    break;
                }
            }
        // If an original detail is still present, making a calculator could add a second one, so
        // nothing more is done.
        for (int i = 0; i < container->GetCount(); ++i)
            if (container->GetItems(i)->GetIsOriginalQty())
                return;
        if (q == CQTKWallQtyMidFaceArea)
            GetMidFaceShellCalc();
        else if (q == CQTKWallQtyVolume)
            GetVolumeCalc();
        else if (q == CQTKWallQtySideFaceArea)
            GetSideFaceShellCalc();
        return;
    }
    // With no details yet, the alternative volume and the formwork quantity also get their
    // calculator; the branch above does not handle these two.
    switch (q) {
        case CQTKWallQtyMidFaceArea:
            GetMidFaceShellCalc();
            break;
        case CQTKWallQtyVolume:
        case CQTKWallQtyVolumeAlt:
            GetVolumeCalc();
            break;
        case CQTKWallQtySideFaceArea:
        case CQTKWallQtyFormboardArea:
            GetSideFaceShellCalc();
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------
// Short-limb shear walls and overlays

std::uint8_t TQTKWallCalcEDO::GetShortArmShearWallFlag()
{
    std::lock_guard guard(DataLock());
    return shortArmKind_;
}

void TQTKWallCalcEDO::SetShortArmShearWallType(std::uint8_t value)
{
    std::lock_guard guard(DataLock());
    shortArmKind_ = value;
}

// Zero means "not recognised yet". Recognition returns nothing here, so the flag is read again
// afterwards, and no lock is held while the builder runs. If the flag is still 0, the next call
// runs the recognition again.
std::uint8_t TQTKWallCalcEDO::GetShortArmShearWallType()
{
    if (GetShortArmShearWallFlag() == 0) {
        IRDXRecord* record = GetRecord();
        TQTKShortArmShearWallBuilder builder(record ? record->GetTable() : nullptr);
        builder.Recognize(record);
    }
    return GetShortArmShearWallFlag();
}

// ---------------------------------------------------------------------------
// Material-only calculation

namespace {

int CompareWallMaterialOrLine(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    return CompareWallMaterialPair(a, b, CompareLineEdoPriority);
}

}  // namespace

TQTKLineEntBaseCalcEDO::TEdoCompareFunc TQTKWallCalcEDO::GetPriorityCompareFunc()
{
    return GetCalcByOnlyMaterial() != 0 ? CompareWallMaterialOrLine : TQTKCustomWallCalcEDO::GetPriorityCompareFunc();
}

// The three lines come from one run of the material-only calculator (with
// no lock held: it asks the neighbours); its connections replace the wall's.
const TVRMCustomLine2d* TQTKWallCalcEDO::OnlyMaterialLine(std::shared_ptr<TVRMCustomLine2d>& slot)
{
    if (const std::shared_ptr<TVRMCustomLine2d> line = Kept(slot))
        return line.get();
    auto mid = std::make_shared<TVRMCustomLine2d>(), left = std::make_shared<TVRMCustomLine2d>(),
         right = std::make_shared<TVRMCustomLine2d>();
    Ref<IQTKConnectedEdoIDInfo> info;
    TQTKActualMiddleCalculatorOnlyMaterialCalculator(MakeArgs(false, false)).Calculate(*mid, *left, *right, info);
    if (info && IsKeepConnectedEdoIDInfo())
        SetConnectedEdoIDInfo(info);
    std::lock_guard guard(DataLock());
    // Two threads may both have calculated. The first to arrive stores its three lines together;
    // the later one drops its own and returns the stored line, so middle, left and right come from
    // the same run.
    if (!slot) {
        onlyMaterialMid_ = mid;
        onlyMaterialLeft_ = left;
        onlyMaterialRight_ = right;
    }
    return slot.get();
}

const TVRMCustomLine2d* TQTKWallCalcEDO::GetOnlyMaterialExtendedMidLine()
{
    return KeepOwned(onlyMaterialExtendedMid_, [this] {
        const TVRMCustomLine2d mid = *GetOnlyMaterialMidLine();
        double startExt = 0.0, endExt = 0.0;
        CalcExtendLength(startExt, endExt);
        // Limits the two extensions before they are used. With a middle line of 4000 and
        // extensions of 100 and 150, the segment taken runs from -100 to 4150 and is 4250 long.
        ClipExtendAtSlope(mid, startExt, endExt);
        return std::make_unique<TVRMCustomLine2d>(
            TVRMPositionFunc2d::SubSeg(mid, -startExt, mid.Length() + endExt, false));
    });
}

std::unique_ptr<TVRMPolyhedron3d> TQTKWallCalcEDO::BuildOnlyMaterialSolid()
{
    return BuildBandOn(*GetOnlyMaterialExtendedMidLine());
}

const TVRMMultiPolygon2d* TQTKWallCalcEDO::GetOnlyMaterialPolygon()
{
    return KeepOwned(onlyMaterialPolygon_, [this] {
        auto set = std::make_unique<TVRMMultiPolygon2d>();
        set->Add(CreatePolygonFromLines(*GetOnlyMaterialLeftLine(), *GetOnlyMaterialRightLine()));
        return set;
    });
}

// A straight wall whose top is above its bottom at both ends of both side
// lines gets the solid between the side lines (slanted where the lines are
// of different lengths); otherwise the prism on the extended middle line cut
// between them.
void TQTKWallCalcEDO::CalcOnlyMaterialSolid()
{
    const TVRMCustomLine2d left = *GetOnlyMaterialLeftLine(), right = *GetOnlyMaterialRightLine();
    const IQTKLineShape* shape = LineShape();
    std::unique_ptr<TVRMPolyhedron3d> solid;
    if (shape && !IsArcAxis()) {
        const auto above = [shape](const TVRMPoint2d& p) {
            // The tolerance makes a height that runs out to nothing count as not above: a gable
            // wall whose top meets its bottom at one end takes the prism path instead.
            return shape->GetTopElevAt(p) > shape->GetBottomElevAt(p) + CVRMEpsilon;
        };
        if (above(left.StartPt()) && above(left.EndPt()) && above(right.StartPt()) && above(right.EndPt()))
            solid = TVRMPolyhedron3d::CreateBetweenLines(
                left, shape->GetBottomElevAt(left.StartPt()), shape->GetTopElevAt(left.StartPt()),
                shape->GetBottomElevAt(left.EndPt()), shape->GetTopElevAt(left.EndPt()), right,
                shape->GetBottomElevAt(right.StartPt()), shape->GetTopElevAt(right.StartPt()),
                shape->GetBottomElevAt(right.EndPt()), shape->GetTopElevAt(right.EndPt()));
    }
    // Reached by arc walls, walls without a line shape and walls without height at some end. An
    // empty prism is not cut.
    if (!solid) {
        solid = BuildOnlyMaterialSolid();
        if (solid->HasFaces())
            TVRMNewPolyBooleanOperator::Cut(*solid, left, right);
    }
    int start = -1, end = -1;
    // Runs on the finished solid, because the indexes refer to its faces and cutting may change
    // them. Both stay -1 if no end face is found.
    LocateEndFaces(*solid, left, right, start, end);
    onlyMaterialStartFace_.store(start);
    onlyMaterialEndFace_.store(end);
    // Stored last: GetOnlyMaterialSolid looks at this slot to see whether the calculation was
    // done, so both face indexes must be in place before the solid appears.
    SetOnlyMaterialSolid(std::move(solid));
}

void TQTKWallCalcEDO::SetOnlyMaterialSolid(std::unique_ptr<TVRMPolyhedron3d> solid)
{
    Keep(onlyMaterialSolid_, std::shared_ptr<TVRMPolyhedron3d>(std::move(solid)));
}

const TVRMPolyhedron3d* TQTKWallCalcEDO::GetOnlyMaterialSolid()
{
    if (!Kept(onlyMaterialSolid_))
        CalcOnlyMaterialSolid();
    // Read from the slot again, since the calculation hands its solid over through
    // SetOnlyMaterialSolid and returns nothing.
    return Kept(onlyMaterialSolid_).get();
}

// ---------------------------------------------------------------------------
// Fill-wall overlay

namespace {

const int CWallTypes[] = {0};

TVRMMultiPolygon2d AsSet(const TVRMPolygon2d& polygon)
{
    TVRMMultiPolygon2d set;
    set.Add(polygon);
    return set;
}

// Position codes of one polygon set against another that leave no overlap.
bool IsApartOrTouching(int position)
{
    return position == 0 || position == 2;
}

}  // namespace

// A fill wall is an overlaying one when a parallel wall whose polygon its
// outline neither misses nor only touches actually shares a volume with it.
int TQTKWallCalcEDO::GetFillWallOverlayState()
{
    // States: 0 not yet decided, 1 not overlaying, 2 overlaying. The first read takes no lock; the
    // one under the lock catches a thread that decided in the meantime.
    if (const int state = overlayState_.load())
        return state;
    std::lock_guard guard(overlayStateLock_);
    if (const int state = overlayState_.load())
        return state;
    int state = 1;
    IQTKElementDrawObj* self = GetElementDrawObj();
    if (self && GetIsFillWall(self)) {
        IRDXRecord* record = GetRecord();
        const TVRMMultiPolygon2d outline = AsSet(*GetPlanOutline());
        const TVRMCustomLine2d axis = GetLine();
        // The tests go from cheap to costly: bounding box, parallel axis, plan overlap, and last
        // the shared volume. One wall that passes them all settles the matter.
        for (IQTKElementDrawObj* candidate :
             TQTKBoxServiceOp::GetBoxIntersectEDOs(record ? record->GetTable() : nullptr, self->GetBox(), CWallTypes)) {
            // The wall's own box finds the wall itself too.
            if (candidate->GetIndexKey() == self->GetIndexKey())
                continue;
            // A refused wall, whose line is not known, may be the one this fill wall overlays.
            RaiseIfRefused(candidate);
            const auto* shape = FastCast<const IQTKLineShape>(candidate->GetShape());
            if (!shape || !TVRMPositionFunc2d::IsParallel(axis, shape->GetLine(), CVRMParallelEpsilon))
                continue;
            const auto wall = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(RecordRef(candidate->GetRecord()), true));
            const TVRMMultiPolygon2d* polygon = wall ? wall->GetPlanPolygon() : nullptr;
            if (!polygon ||
                IsApartOrTouching(TVRMPositionFunc2d::MultiPolyMultiPolyPosition(outline, *polygon, CVRMEpsilon)))
                continue;
            if (IsActuallyOverlay(self, candidate, 0, 0)) {
                state = 2;
                break;
            }
        }
    }
    // Stored only after the search has finished. If something above throws, the state stays 0 and
    // the next call starts over, so a half-done search is not taken for "not overlaying".
    overlayState_.store(state);
    return state;
}

// A concrete wall loses the overlaying fill walls that lie in it (parallel,
// overlapping in plan, sharing a volume); their index keys are listed.
void TQTKWallCalcEDO::BuildSolidWithoutOverlayFillWalls()
{
    if (overlaySolidBuilt_.load())
        return;
    std::lock_guard guard(overlaySolidLock_);
    // Tested again under the lock, as another thread may have finished the solid while this one
    // waited.
    if (overlaySolidBuilt_.load())
        return;
    std::vector<int> ids;
    ids.reserve(10);
    std::unique_ptr<TVRMPolyhedron3d> solid = CopyOfOriginal();
    IQTKElementDrawObj* self = GetElementDrawObj();
    // For a wall that is not concrete the search is skipped: the result is the full original solid
    // and an empty list.
    if (self && IsConcreteMaterialText(GetMaterial())) {
        IRDXRecord* record = GetRecord();
        const TVRMMultiPolygon2d* own = GetPlanPolygon();
        const TVRMCustomLine2d mid = *GetMidLine();
        for (IQTKElementDrawObj* candidate :
             TQTKBoxServiceOp::GetBoxIntersectEDOs(record ? record->GetTable() : nullptr, self->GetBox(), CWallTypes)) {
            if (candidate->GetIndexKey() == self->GetIndexKey())
                continue;
            const auto fill = RefCast<IQTKWallCalcEDO>(GetCalcEDO(RecordRef(candidate->GetRecord()), true));
            // Asks the fill wall for its state while this wall's overlaySolidLock_ is held, and
            // that call takes the fill wall's overlayStateLock_. GetFillWallOverlayState must
            // therefore not lead back into this method, or the two locks would be taken in
            // opposite orders.
            if (!fill || fill->GetFillWallOverlayState() != 2 ||
                !TVRMPositionFunc2d::IsParallel(mid, *fill->GetMidLine(), CVRMParallelEpsilon) ||
                IsApartOrTouching(
                    TVRMPositionFunc2d::MultiPolyMultiPolyPosition(*own, *fill->GetPlanPolygon(), CVRMEpsilon)) ||
                !IsActuallyOverlay(self, candidate, 0, 0))
                continue;
            ids.push_back(candidate->GetIndexKey());
            const Ref<IQTKPolyhedron3dIntf> fillSolid = fill->GetOriginalPolyhedronIntf();
            // Listing does not depend on cutting: a fill wall without a solid, or one met after
            // the wall's solid is used up, keeps its key in the list although nothing is
            // subtracted.
            if (fillSolid && solid->HasFaces())
                TVRMNewPolyBooleanOperator::BooleanOperate(*solid, *fillSolid->GetPolyhedron(), CVRMBoolSubtract);
        }
    }
    {
        // The data lock covers just the two moves, so the list and the solid appear together and
        // the lock is not held during the boolean work above.
        std::lock_guard data(DataLock());
        overlayIds_ = std::move(ids);
        solidWithoutOverlays_ = std::move(solid);
    }
    // Set after both results are stored, because a caller that sees true skips the locks and goes
    // straight on to read them.
    overlaySolidBuilt_.store(true);
}

const TVRMPolyhedron3d* TQTKWallCalcEDO::GetSolidWithoutOverlayFillWalls()
{
    BuildSolidWithoutOverlayFillWalls();
    return Kept(solidWithoutOverlays_).get();
}

int TQTKWallCalcEDO::GetOverlayFillWallCount()
{
    BuildSolidWithoutOverlayFillWalls();
    std::lock_guard guard(DataLock());
    return static_cast<int>(overlayIds_.size());
}

int TQTKWallCalcEDO::GetOverlayFillWallID(int index)
{
    QTK_ASSERT(index >= 0);
    BuildSolidWithoutOverlayFillWalls();
    std::lock_guard guard(DataLock());
    // An index past the end gives -1, while a negative one breaks the assertion above.
    return index < static_cast<int>(overlayIds_.size()) ? overlayIds_[static_cast<size_t>(index)] : -1;
}

// This fill wall's elevation outline in the plane of the wall of Record (x
// along that wall's middle line, y elevation), when that wall lists it among
// its overlaying fill walls; kept per record.
const TVRMMultiPolygon2d* TQTKWallCalcEDO::GetOverlayPolygon(IRDXRecord* record)
{
    if (!record)
        return nullptr;
    {
        std::lock_guard guard(DataLock());
        // An entry may hold null: a wall that does not list this fill wall is remembered as well,
        // so it is not searched again. The early exits below store nothing.
        const auto found = overlayPolygons_.find(record->GetID());
        if (found != overlayPolygons_.end())
            return found->second.get();
    }
    const IQTKElementDrawObj* other = GetRecordDrawObj(record);
    if (GetFillWallOverlayState() != 2 || !other || other->GetElementTypeID() != 0)
        return nullptr;
    const auto wall = RefCast<IQTKWallCalcEDO>(GetCalcEDO(RecordRef(record), true));
    if (!wall)
        return nullptr;
    const int key = GetElementDrawObj()->GetIndexKey();
    bool listed = false;
    for (int i = 0, n = wall->GetOverlayFillWallCount(); i < n && !listed; ++i)
        listed = wall->GetOverlayFillWallID(i) == key;
    std::shared_ptr<TVRMMultiPolygon2d> set;
    const IQTKLineShape* shape = LineShape();
    if (listed && shape) {
        const TVRMCustomLine2d& plane = *wall->GetMidLine();
        const TVRMCustomLine2d& mid = *GetMidLine();
        const auto along = [&plane](const TVRMPoint2d& p) {
            // Projects the point onto the other wall's middle line and measures the distance from
            // that line's start, which takes out the sideways offset between the two walls.
            return TVRMPositionFunc2d::LengthAtPoint(plane, TVRMPositionFunc2d::ClosestPointTo(p, plane));
        };
        const double b = along(mid.StartPt()), d = along(mid.EndPt());
        TVRMPolygon2d ring;
        ring.Add(TVRMPoint2d{b, shape->GetBottomElevAt(mid.StartPt())});
        ring.Add(TVRMPoint2d{b, shape->GetTopElevAt(mid.StartPt())});
        ring.Add(TVRMPoint2d{d, shape->GetTopElevAt(mid.EndPt())});
        ring.Add(TVRMPoint2d{d, shape->GetBottomElevAt(mid.EndPt())});
        // The direction of the ring depends on how the two walls run. On a plane from x = 0, a
        // fill wall from 1000 to 4000 and 3000 high gives (1000, 0), (1000, 3000), (4000, 3000),
        // (4000, 0), which is clockwise and gets reversed. Drawn from 4000 to 1000 the ring is
        // already anticlockwise and stays.
        if (ring.IsClockwise())
            ring.Reverse();
        set = std::make_shared<TVRMMultiPolygon2d>();
        set->Add(std::move(ring));
    }
    std::lock_guard guard(DataLock());
    // The polygon was built without the lock, so another thread may have stored one for this
    // record first. In that case emplace keeps the existing entry, and the pointer returned is the
    // kept one, not the local copy.
    return overlayPolygons_.emplace(record->GetID(), std::move(set)).first->second.get();
}
