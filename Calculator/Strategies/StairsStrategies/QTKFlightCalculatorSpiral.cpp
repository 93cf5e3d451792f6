// The spiral flight and spiral stairwell rules of the flight unit.
#include <cmath>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKStairCalcEDOIntf.h"
#include "Calculator/Strategies/SlabStrategies/QTKSlabCalcCommon.h"
#include "Calculator/Strategies/StairsStrategies/QTKFlightCalculator.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKFlightSolids.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKPlanarCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// One margin serves two tests: whether a face normal points down, and whether a stairwell diameter
// is over its limit.
constexpr double CLengthTol = 0.0010123456789;
constexpr double CPi = 3.1415926535897932385;
// The walls take the side faces they stand against.
constexpr int CWallTakes = 3;

// SpiralOf fills these by position, and all four are doubles, so a changed field order would swap
// values without a compile error.
struct TSpiral {
    double r, w, a, h;  // inner radius, width, angle (degrees), height
};

TSpiral SpiralOf(IRDXRecord* record)
{
    return {GetRecordPropFloat(record, "InternalRadius"), GetRecordPropFloat(record, "Width"),
            GetRecordPropFloat(record, "SpiralAngle"), GetRecordPropFloat(record, "Height")};
}

// The angle is in degrees and the area grows in step with it: 90 degrees at radius 2000 gives 90 *
// pi * 4,000,000 / 360, about 3,141,593 mm². Past 360 degrees the turns add up, so 720 counts the
// disc twice.
double SectorArea(double angle, double radius)
{
    return angle * CPi * radius * radius / 360.0;
}

Ref<IQTKFlightCalculator> SpiralFlightOf(IRDXRecord* record)
{
    return GetFamilyEDO<IQTKFlightCalculator>(record, "flight");
}

// The original solid's faces from map entry `first` to entry `last` (included
// or not), copied into a shell; nil without a spiral face map.
std::unique_ptr<TVRMPolyhedronShell3d> MappedShell(IQTKFlightCalculator& flight, int first, int last, bool withLast)
{
    // A flight given only by a solid has no face map: the measure fails naming it.
    GetMeasuredShape(flight.GetElementDrawObj()->GetRecord());
    const Ref<IQTKPolyhedron3dIntf> holder = flight.GetOriginalPolyhedronIntf();
    const TVRMPolyhedron3d* solid = holder ? holder->GetPolyhedron() : nullptr;
    const std::int32_t* map = solid ? GetSpiralFlightFaceMap(*solid) : nullptr;
    // Null means there is no solid or no map, which callers turn into 0. A map whose range holds
    // no faces gives an empty shell instead.
    if (!map)
        return nullptr;
    std::vector<int> faces;
    // A map entry holds a face index. With entries 4 and 10 the loop takes faces 4 to 9, or 4 to
    // 10 when the last is included. An index outside the solid is skipped, so it can't reach the
    // shell.
    for (int i = map[first]; i < map[last] + (withLast ? 1 : 0); ++i)
        if (i >= 0 && i < solid->GetFaceCount())
            faces.push_back(i);
    return std::make_unique<TVRMPolyhedronShell3d>(*solid, faces);
}

}  // namespace

// Measures the sector out to the outer edge, with the stairwell inside it still counted. The plan
// stored in detail mode has no effect on the returned number.
double TQTKSpiralFlightOriginalProjectiveArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                         const TableSourceRef&, const TableSourceRef&)
{
    const Ref<IQTKFlightCalculator> flight = SpiralFlightOf(subject.get());
    const TSpiral s = SpiralOf(subject.get());
    const double area = SectorArea(s.a, s.r + s.w);
    if (GIsDetailMode) {
        // The plan the detail report draws.
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(subject.get());
        if (drawObj && drawObj->GetShape())
            flight->SetProjectiveAreaCalc(
                std::make_shared<TQTKPlanarCalc2d>(drawObj->GetShape()->GetOutline(), subject, false));
    }
    return area;
}

double TQTKSpiralFlightProjectiveArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                 const TableSourceRef&)
{
    const TSpiral s = SpiralOf(subject.get());
    // The outer sector less the inner one leaves the ring of the flight. With radius 1000, width
    // 1000 and 180 degrees: 6,283,185 - 1,570,796 = 4,712,389 mm².
    return SectorArea(s.a, s.r + s.w) - SectorArea(s.a, s.r);
}

double TQTKSpiralFlightBottomArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                             const TableSourceRef&)
{
    const Ref<IQTKFlightCalculator> flight = SpiralFlightOf(subject.get());
    const TSpiral s = SpiralOf(subject.get());
    // The arc length along the middle of the width. Unrolled, it is one leg of a right triangle
    // with the height as the other, and the slope length times the width is the area. Radius 1000,
    // width 1000, 180 degrees and height 3000 give a run of 4712.39, a slope of 5586.29 and about
    // 5,586,288 mm².
    const double run = s.a * (s.r + s.w / 2) * CPi / 180.0;
    const double area = std::sqrt(s.h * s.h + run * run) * s.w;
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    if (GIsDetailMode && container) {
        // The soffit: the faces of the solid that look down.
        const Ref<IQTKPolyhedron3dIntf> holder = flight->GetOriginalPolyhedronIntf();
        // Without a solid the detail still goes in with an empty shell, so the report keeps the
        // quantity. The detail's number is the formula's area in m², not the area of the faces
        // collected here.
        const TVRMPolyhedron3d* solid = holder ? holder->GetPolyhedron() : nullptr;
        std::vector<int> faces;
        for (int i = 0; solid && i < solid->GetFaceCount(); ++i)
            if (LessThan(solid->GetFace(i).GetNormal().z, 0.0, CLengthTol))
                faces.push_back(i);
        TQTKCurrentQty qty = CurrentQtyOf(subject.get());
        auto detail = std::make_unique<TQTKShellDeductDetail>(
            subject, std::move(qty.code), std::move(qty.desc),
            solid ? std::make_unique<TVRMPolyhedronShell3d>(*solid, faces) : std::make_unique<TVRMPolyhedronShell3d>(),
            nullptr, MM2ToM2(area));
        // The flag must be set before Add, since the move leaves this pointer empty.
        detail->SetIsOriginalQty(true);
        container->Add(std::move(detail));
    }
    return area;
}

double TQTKSpiralFlightVol::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                      const TableSourceRef&)
{
    // The volume comes from the solid and not from the four spiral dimensions; with no solid it is
    // 0.
    const Ref<IQTKPolyhedron3dIntf> holder = SpiralFlightOf(subject.get())->GetOriginalPolyhedronIntf();
    return holder && holder->GetPolyhedron() ? holder->GetPolyhedron()->GetVolume() : 0.0;
}

// The expression uses `record`, which the macro has to supply. Each of these four measures reads
// the whole spiral and keeps one value, here the angle in degrees.
QTK_FLIGHT_MEASURE(TQTKSpiralFlightSpiralAngle, SpiralOf(record).a)

QTK_FLIGHT_MEASURE(TQTKSpiralFlightInternalRadius, SpiralOf(record).r)

QTK_FLIGHT_MEASURE(TQTKSpiralFlightHeight, SpiralOf(record).h)

QTK_FLIGHT_MEASURE(TQTKSpiralFlightWidth, SpiralOf(record).w)

double TQTKSpiralStairwellProjectiveAreaByDia::Calculate(const RecordRef& subject, const RecordRef&,
                                                         const TableSourceRef&, const TableSourceRef&)
{
    const std::optional<double> limit = GetStairwellDiameterLimit();
    const TSpiral s = SpiralOf(subject.get());
    // No limit means nothing is measured. The diameter is compared, not the radius: with a limit
    // of 500, a radius of 300 gives 600 and passes, while a radius of 250 only equals the limit
    // and gives 0.
    if (!limit || !GreaterThan(2 * s.r, *limit, CLengthTol))
        return 0.0;
    // Once over the limit the whole inner sector counts, not just the part beyond the limit.
    return SectorArea(s.a, s.r);
}

std::optional<std::pair<int, int>> TQTKSpiralFlightInternalSideAreaByFact::GetSideEntries() const
{
    // The second entry is an end: the side measure stops before its face. The casts make this a
    // pair of ints whatever type the constants have.
    return std::pair{static_cast<int>(CSpiralFlightInnerFirst), static_cast<int>(CSpiralFlightInnerEnd)};
}

std::optional<std::pair<int, int>> TQTKSpiralFlightExternalSideAreaByFact::GetSideEntries() const
{
    return std::pair{static_cast<int>(CSpiralFlightOuterFirst), static_cast<int>(CSpiralFlightOuterEnd)};
}

// Collects one side's faces, cuts away what the walls cover and returns the rest. The override of
// GetSideEntries chooses the side; without entries the result is 0.
double TQTKSpiralFlightCustomSideArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                 const TableSourceRef&)
{
    const std::optional<std::pair<int, int>> entries = GetSideEntries();
    if (!entries)
        return 0.0;
    const Ref<IQTKFlightCalculator> flight = SpiralFlightOf(subject.get());
    const std::unique_ptr<TVRMPolyhedronShell3d> shell = MappedShell(*flight, entries->first, entries->second, false);
    if (!shell)
        return 0.0;
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    // The count is taken before any wall is subtracted, so the loop below can tell details added
    // here from those already in the container and leaves the earlier ones unmarked.
    const int from = container ? container->GetCount() : 0;
    TRecordList walls;
    flight->GetRelatedByTypes(MakeElementTypeSet({0, 1}), &walls);
    for (const RecordRef& wall : walls)
        if (const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(wall, true))
            if (const Ref<IQTKPolyhedron3dIntf> solid = edo->GetOriginalPolyhedronIntf();
                solid && solid->GetPolyhedron())
                shell->Subtract(*solid->GetPolyhedron(), CWallTakes);
    // Only what this side wrote is the side's own quantity.
    if (GIsDetailMode && container)
        for (int i = from; i < container->GetCount(); ++i)
            container->GetItems(i)->SetIsOriginalQty(true);
    return shell->GetArea();
}

std::pair<int, int> TQTKSpiralFlightStepVerticalPlaneArea::GetStepEntries() const
{
    // Both entries are included, unlike the side ranges, so the face of the last riser entry is
    // measured too.
    return {CSpiralFlightRiserFirst, CSpiralFlightRiserLast};
}

std::pair<int, int> TQTKSpiralFlightStepHorizontalPlaneArea::GetStepEntries() const
{
    // Given in the same form as the riser range: a last entry, not an end.
    return {CSpiralFlightTreadFirst, CSpiralFlightTreadLast};
}

double TQTKSpiralFlightStepVerticalPlaneArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                        const TableSourceRef&, const TableSourceRef&)
{
    const Ref<IQTKFlightCalculator> flight = SpiralFlightOf(subject.get());
    // Clears the shell left by an earlier measure. Without this, a flight with no face map would
    // return that old area instead of 0.
    flight->SetAreaShellCalc(nullptr);
    const auto [first, last] = GetStepEntries();
    if (std::unique_ptr<TVRMPolyhedronShell3d> shell = MappedShell(*flight, first, last, true))
        flight->SetAreaShellCalc(std::make_shared<TQTKShellCalc3d>(std::move(shell), subject, 1.0));
    const std::shared_ptr<TQTKShellCalc3d> calc = flight->GetAreaShellCalc();
    return calc ? calc->GetArea() : 0.0;
}
