/*
 * Measures an isolated foundation as a whole: its largest unit perimeter, its height, the stretch
 * of that height inside a raft, and its scaffold area with the share other foundations cover. The
 * rules work through state held by the foundation's calculation object, namely a set of height
 * lines and a scaffold calculator. The height deduction shortens the stored lines with each raft,
 * so its result depends on the rafts handled before. The scaffold deduction first asks
 * IsFDScaffoldCutBy which of two foundations gives way, then takes the other's polygon off the
 * calculator.
 */
#include "Calculator/Strategies/FDStrategies/QTKIsolatedFDScaffoldCalculator.h"

#include <memory>

#include "Calculator/Common/QTKCalculatorCommonComposite.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKIsolatedFDCalcEDOIntf.h"
#include "Calculator/Common/QTKRaftFDCalcEDOIntf.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKPlanarCalc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronLines3d.h"

namespace {

// One tolerance for perimeters, plan coordinates and bottom elevations; differences within it
// count as equal.
constexpr double CTol = 0.0010123456789;
// Element type that loses the tie in IsFDScaffoldCutBy when bottoms are level and the kinds
// differ.
constexpr int CIsolatedFDType = 52;

double GetBoxCentreX(const TVRMBox3d& box)
{
    return (box.min.x + box.max.x) / 2.0;
}

double GetBoxCentreY(const TVRMBox3d& box)
{
    return (box.min.y + box.max.y) / 2.0;
}

// Hands over 0.0 as the default, so a record without a draw object reads as 0 instead of failing.
double Prop(IRDXRecord* record, std::string_view name)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    return EdoPropValueFloat(drawObj ? drawObj->GetPropValues() : nullptr, name, 0.0);
}

// Throws instead of returning null, so callers dereference the result unchecked. A null record is
// reported as element 0.
Ref<IQTKIsolatedFDCalcEDO> FoundationOf(IRDXRecord* record)
{
    Ref<IQTKIsolatedFDCalcEDO> edo = EdoAs<IQTKIsolatedFDCalcEDO>(record);
    if (!edo)
        throw EIntfCastError("element " + std::to_string(record ? record->GetID() : 0) + " is no isolated foundation");
    return edo;
}

// The vertical line through the plan centre of the foundation's solid, from its bottom to its top.
std::shared_ptr<TVRMPolyhedronLines3d> BuildFDHeightLine(IQTKIsolatedFDCalcEDO& foundation)
{
    auto lines = std::make_shared<TVRMPolyhedronLines3d>();
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(&foundation);
    // A solid without faces leaves the line set empty but not null, so its length can still be
    // asked.
    if (solid && solid->HasFaces()) {
        const TVRMBox3d box = solid->GetBox();
        const double x = GetBoxCentreX(box), y = GetBoxCentreY(box);
        lines->AddEdge(TVRMPoint3d{x, y, box.min.z}, TVRMPoint3d{x, y, box.max.z}, -1);
    }
    return lines;
}

// The scaffold polygon of the object: an isolated foundation's or a raft's.
const TVRMMultiPolygon2d* ScaffoldPolygonOf(IRDXRecord* record)
{
    // Tries the two kinds in turn; any other element gives null, which the scaffold deduction
    // treats as nothing to take off.
    if (const Ref<IQTKIsolatedFDCalcEDO> isolated = EdoAs<IQTKIsolatedFDCalcEDO>(record))
        return isolated->GetScaffoldPolygon();
    if (const Ref<IQTKRaftFDCalcEDO> raft = EdoAs<IQTKRaftFDCalcEDO>(record))
        return raft->GetScaffoldPolygon();
    return nullptr;
}

}  // namespace

double TQTKIsolatedFDMaxPerimeter::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                             const TableSourceRef&)
{
    double result = 0.0;
    // A unit without a shape (refused by the reader, or given by a solid that shows none) fails
    // the item naming it: the largest perimeter may be its.
    for (const RecordRef& unit : GetCompositeUnitRecords(subject.get())) {
        const double perimeter = ShapeOf(GetRecordDrawObj(unit.get())).GetOutline().Perimeter();
        // Only a perimeter larger by more than the tolerance replaces the one found so far.
        if (GreaterThan(perimeter, result, CTol))
            result = perimeter;
    }
    return result;
}

double TQTKIsolatedFDHeight::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                       const TableSourceRef&)
{
    return Prop(subject.get(), "Height");
}

// Returns how much the centre line shortens. With a foundation from -3000 to -1000 and a raft from
// -1500 up past its top, the line goes from 2000 to 1500 and the result is 500. A second raft from
// -1800 to -1200 then finds only -1800 to -1500 left and gives 300, so no stretch is counted
// twice.
double TQTKIsolatedFDHeightDeductRaftFD::Calculate(const RecordRef& subject, const RecordRef& object,
                                                   const TableSourceRef&, const TableSourceRef&)
{
    const Ref<IQTKIsolatedFDCalcEDO> foundation = FoundationOf(subject.get());
    const std::shared_ptr<const TVRMPolyhedron3d> raft = object ? HoldOriginalSolid(object.get()) : nullptr;
    const std::shared_ptr<const TVRMPolyhedron3d> own = HoldOriginalSolid(foundation.get());
    // Leaves before the line is fetched, so a missing or empty solid stores nothing on the
    // foundation.
    if (!raft || !raft->HasFaces() || !own || !own->HasFaces())
        return 0.0;
    const std::shared_ptr<TVRMPolyhedronLines3d> lines = StoredOrBuilt(
        [&] { return foundation->GetHeightLines(); },
        [&](std::shared_ptr<TVRMPolyhedronLines3d> built) { foundation->SetHeightLines(std::move(built)); },
        [&] { return BuildFDHeightLine(*foundation); });
    const TVRMBox3d box = own->GetBox(), raftBox = raft->GetBox();
    const double cx = GetBoxCentreX(box), cy = GetBoxCentreY(box);
    // Has to be read before either subtraction, which shortens the same lines.
    const double before = lines->GetLength();
    // The test uses the plan rectangle of the raft's box; a centre on its edge, within the
    // tolerance, counts as inside.
    if (GreaterEqualThan(cx, raftBox.min.x, CTol) && LessEqualThan(cx, raftBox.max.x, CTol) &&
        GreaterEqualThan(cy, raftBox.min.y, CTol) && LessEqualThan(cy, raftBox.max.y, CTol)) {
        lines->Subtract(*raft, true);
        return before - lines->GetLength();
    }
    // The raft takes an edge of the foundation: its overlap moved under the centre line.
    std::unique_ptr<TVRMPolyhedron3d> overlap = own->Clone();
    TVRMNewPolyBooleanOperator::BooleanOperate(*overlap, *raft, 0, 1);
    if (!overlap->HasFaces() || !overlap->GetBox().IsValid())
        return 0.0;
    const TVRMBox3d overlapBox = overlap->GetBox();
    // Moves in plan only; the zero in z keeps the overlap at its true elevations, which are what
    // the line measures. With the foundation's centre at x = 0 and an overlap from 600 to 1000,
    // centred at 800, the shift in x is -800.
    overlap->Move(TVRMVector3d{cx - GetBoxCentreX(overlapBox), cy - GetBoxCentreY(overlapBox), 0.0});
    lines->Subtract(*overlap, true);
    return before - lines->GetLength();
}

double TQTKIsolatedFDScaffoldOriginalArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                     const TableSourceRef&)
{
    // The calculator comes from the foundation and is not built here; without one the area is 0.
    const std::shared_ptr<TQTKPlanarCalc2d> calc = FoundationOf(subject.get())->GetScaffoldCalc();
    return calc ? calc->GetArea() : 0.0;
}

// Serves the raft rule too, which inherits it unchanged, because ScaffoldPolygonOf accepts both
// kinds of object.
double TQTKIsolatedFDScaffoldDeductIsolatedFD::Calculate(const RecordRef& subject, const RecordRef& object,
                                                         const TableSourceRef&, const TableSourceRef&)
{
    const std::shared_ptr<TQTKPlanarCalc2d> calc = FoundationOf(subject.get())->GetScaffoldCalc();
    if (!calc || !object || !IsFDScaffoldCutBy(subject.get(), object.get()))
        return 0.0;
    const TVRMMultiPolygon2d* polygon = ScaffoldPolygonOf(object.get());
    if (!polygon || polygon->GetCount() == 0)
        return 0.0;
    return calc->Sub(*polygon, object.get(), true, true);
}

// For two different foundations, isolated or raft, exactly one order of the arguments gives true,
// so a shared scaffold area is deducted from one side only. Bottoms at -2000 and -3000: the one at
// -2000 gives way. Level bottoms and ids 7 and 4 of one kind: 7 gives way. A null record never
// causes a cut.
bool IsFDScaffoldCutBy(IRDXRecord* subject, IRDXRecord* object)
{
    if (!subject || !object)
        return false;
    const double bs = Prop(subject, "BottomElev"), bo = Prop(object, "BottomElev");
    if (GreaterThan(bs, bo, CTol))
        return true;
    if (LessThan(bs, bo, CTol))
        return false;
    const int typeS = GetRecordElementTypeID(subject), typeO = GetRecordElementTypeID(object);
    if (typeS == typeO)
        return subject->GetID() > object->GetID();
    return typeS == CIsolatedFDType;
}

// Rules are registered by class, so the raft deduction needs its own line although it adds no
// code.
void RegisterIsolatedFDScaffoldRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKIsolatedFDMaxPerimeter);
    QTK_REGISTER(registry, TQTKIsolatedFDHeight);
    QTK_REGISTER(registry, TQTKIsolatedFDHeightDeductRaftFD);
    QTK_REGISTER(registry, TQTKIsolatedFDScaffoldOriginalArea);
    QTK_REGISTER(registry, TQTKIsolatedFDScaffoldDeductIsolatedFD);
    QTK_REGISTER(registry, TQTKIsolatedFDScaffoldDeductRaftFD);
}
