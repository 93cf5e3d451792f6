/*
 * Works out the elevation from which an element's over-height is measured, and the top elevation
 * for hung ceiling scaffolds. The public getters at the end read calculation methods from the
 * settings tables, pick an analyzer kind and pass both to a worker. A worker either answers
 * directly from storey or end elevations or has the analyzer collect bands, then picks the nearest
 * or the farthest. When no band is found, it falls back on the storey floor, the ground, the first
 * floor or the lowest basement floor. Beams first take their elevation from the walls, then the
 * columns, that stand under them.
 */
#include "Calculator/Common/QTKOverHighBottomElevCalculator.h"

#include <algorithm>
#include <string_view>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKHungCeilingCalcEDOIntf.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// An integer setting: the first row of the named table; 0 when the table,
// the row or the key is missing or null.
int Setting(const TableSourceRef& context, std::string_view table, std::string_view key)
{
    // The default 0 is itself a method number: as a floor method it makes the workers skip the
    // search, and as the hung ceiling top method it selects the storey's top.
    return FieldValueInteger(GetSettingRow(context, table), key, 0);
}

// What the workers read of the element and its floors.
struct TElementFacts {
    IQTKElementDrawObj* drawObj = nullptr;
    IRDXRecord* record = nullptr;
    bool regionFlag = false;
    // In mm like the other elevations here, so it is compared with them directly and not
    // multiplied by 1000.
    double ground = 0.0;
    double ownFloorElev = 0.0;
};

TElementFacts FactsOf(IQTKCalculatorEDO* edo)
{
    TElementFacts facts;
    facts.drawObj = edo ? edo->GetElementDrawObj() : nullptr;
    facts.record = facts.drawObj ? facts.drawObj->GetRecord() : nullptr;
    facts.regionFlag = GetRegionFlag(facts.record);
    facts.ground = GetProjectGroundElev(facts.record);
    // Over-height is measured from a storey's floor: an element without a storey fails naming
    // it and "floor", rather than measuring from 0.
    facts.ownFloorElev = FieldValueFloat(&RequireStorey(facts.drawObj), "StructuralElevation", 0.0) * 1000.0;
    return facts;
}

// Converts the table's metres to mm, so 3.6 becomes 3600. A missing value counts as 0.
double FloorElev(const IRDXRecord* floor)
{
    return FieldValueFloat(floor, "StructuralElevation", 0.0) * 1000.0;
}

// Floor method 0: no search.
double NoSearchElev(const TElementFacts& facts, bool useGround)
{
    // The ground replaces the storey floor only on the first floor. An element on any other storey
    // is measured from its own floor even when the method uses the ground.
    return useGround && IsOnFirstFloor(facts.record) ? facts.ground : facts.ownFloorElev;
}

// Tells whether the ground may stand in for a floor. Methods 3 (columns) and 6 (walls) also turn
// on foundations in their analyzers; answering false for them keeps the search without a lower
// bound, so that foundations below the first floor stay reachable. Methods 2 and 5 use the ground
// only when the region flag is off.
bool WallColumnUsesGround(int bottomMethod, bool regionFlag)
{
    switch (bottomMethod) {
        case 0:
        case 3:
        case 6:
            return false;
        case 2:
        case 5:
            return !regionFlag;
        default:
            return true;
    }
}

// Slabs and beams number their methods differently from walls and columns: only 0 rules the ground
// out outright, and 2 does so when the region flag is set. Methods 3 and 6 therefore use the
// ground here.
bool SlabUsesGround(int bottomMethod, bool regionFlag)
{
    return bottomMethod != 0 && !(bottomMethod == 2 && regionFlag);
}

// The bottom of the element's own solid (its box when it has no solid).
double SolidBottom(IQTKCalculatorEDO* edo)
{
    // A solid without faces is treated like a missing one, since its box would say nothing about
    // the element's bottom.
    const Ref<IQTKPolyhedron3dIntf> solid = edo->GetOriginalPolyhedronIntf();
    if (solid && solid->GetPolyhedron()->GetFaceCount() > 0)
        return solid->GetPolyhedron()->GetBox().min.z;
    return edo->GetElementDrawObj()->GetBox().min.z;
}

// Which band's elevation a floor method takes: 0 the nearest, 1 the farthest.
using TBandChooser = bool (*)(int floorMethod, bool firstInBand);

// Method 2 takes the nearest band and method 3 the farthest, whatever the flag. Method 1 takes the
// nearest if firstInBand is set and the farthest otherwise; the remaining methods do the reverse.
// Method 0 does not get this far, because the worker returns before searching.
bool WallColumnTakesLast(int floorMethod, bool firstInBand)
{
    switch (floorMethod) {
        case 1:
            return !firstInBand;
        case 2:
            return false;
        case 3:
            return true;
        default:
            return firstInBand;
    }
}

// Only method 1 takes the farthest band. The unused flag is there so that the function fits
// TBandChooser.
bool SlabTakesLast(int floorMethod, bool)
{
    return floorMethod == 1;
}

// The search and its fallbacks.
double SearchBottomElev(IQTKCalculatorEDO* edo, const TElementFacts& facts, int bottomMethod, int floorMethod,
                        bool useGround, bool setBottomMethod, TBandChooser takesLast,
                        TQTKOverHighBottomElevAnalyzerClass analyzerClass)
{
    const IRDXRecord* floor = GetRecordFloor(facts.record);
    const double firstFloorElev = FloorElev(FindFirstFloorOfRegion(floor));
    const bool belowFirstFloor =
        TQTKOverHighBottomElevCalculator::IsBelowFirstFloor(edo, facts.regionFlag, firstFloorElev);
    // The ground limits the search only for an element that is not below the first floor. For a
    // basement element a bound at the first floor would shut out the very slabs it stands on. With
    // the bound at 0, a band whose bottom is at -120 is not taken.
    const bool groundBound = useGround && !belowFirstFloor;

    TQTKOverHighBottomElevInfo info;
    {
        // The analyzer lives only for the search. The result holds plain numbers and flags, so it
        // stays usable after the analyzer is gone.
        const std::unique_ptr<TQTKOverHighBottomElevAnalyzer> analyzer = analyzerClass(facts.drawObj);
        // Must come before Analyze, because it decides whether foundations are candidates. Slab
        // and beam callers pass false, which leaves foundations out.
        if (setBottomMethod)
            analyzer->SetBottomMethod(bottomMethod);
        analyzer->Analyze(info, groundBound ? firstFloorElev : CQTKNoLowerBound);
    }
    if (!info.Elevs.empty()) {
        // Bands are ordered nearest first, so front is the nearest and back the farthest. With one
        // band both choices give the same elevation.
        const double elev =
            takesLast(floorMethod, info.FirstInBand) ? info.Elevs.back().First : info.Elevs.front().First;
        // A band top below the ground is raised to it: with the ground at 300, a band at 150 gives
        // 300. Unlike the fallbacks below, this result is not limited by the element's own bottom.
        return groundBound ? std::max(elev, facts.ground) : elev;
    }
    double result;
    // No usable band, but the search did report a spiral slab or another element, so the element's
    // own storey floor is used. If that storey lies at the first floor's elevation and the method
    // uses the ground, the ground replaces it.
    if (info.HasSpiralSlab || info.HasOtherElement) {
        result = facts.ownFloorElev;
        if (useGround && SameValue(facts.ownFloorElev, firstFloorElev))
            result = facts.ground;
    } else if (belowFirstFloor) {
        // A basement element with nothing under it is measured from the lowest basement floor
        // rather than from the ground.
        result = FloorElev(FindLowestBasementFloor(floor));
    } else {
        result = useGround ? facts.ground : firstFloorElev;
    }
    // Keeps a fallback from ending up above the element itself. If the ground is at -300 and the
    // solid reaches down to -500, the result is -500.
    return std::min(result, SolidBottom(edo));
}

// A wall standing under the beam along it.
bool WallSupportsBeam(const IQTKLineShape& wall, const IQTKLineShape& beam)
{
    const TVRMCustomLine2d& wallLine = wall.GetLine();
    const TVRMCustomLine2d& beamLine = beam.GetLine();
    if (!TVRMPositionFunc2d::IsParallel(wallLine, beamLine, CVRMParallelEpsilon))
        return false;
    // Rejects the wall only if it starts level with or above the beam's underside at both of its
    // ends. The beam is measured at the wall's end points, so a sloped beam is compared where the
    // wall actually is.
    if (!LessThan(wall.GetStartPtBottomElev(), beam.GetBottomElevAt(wallLine.StartPt())) &&
        !LessThan(wall.GetEndPtBottomElev(), beam.GetBottomElevAt(wallLine.EndPt())))
        return false;
    TVRMCustomLine2d piece;
    const double along = TVRMPositionFunc2d::SubSeg(wallLine, beamLine, piece) ? piece.Length() : 0.0;
    // A shared length of 500 mm or less still counts when it is the whole wall or the whole beam.
    // A 300 mm wall fully along a 4000 mm beam passes, while a 400 mm overlap between a 3000 mm
    // wall and that beam does not.
    return GreaterThan(along, 500.0) || SameValue(along, wallLine.Length()) || SameValue(along, beamLine.Length());
}

}  // namespace

// ---------------------------------------------------------------------------
// Routines

bool TQTKOverHighBottomElevCalculator::IsBelowFirstFloor(IQTKCalculatorEDO* edo, bool regionFlag, double firstFloorElev)
{
    // Without the region flag no element counts as below the first floor, however deep its solid
    // reaches.
    return regionFlag && LessThan(SolidBottom(edo), firstFloorElev);
}

bool TQTKOverHighBottomElevCalculator::HasUnevenEnds(const IQTKElementDrawObj* drawObj)
{
    const IPropValues* props = drawObj ? drawObj->GetPropValues() : nullptr;
    return !SameValue(EdoPropValueFloat(props, "StartPtTopElev"), EdoPropValueFloat(props, "EndPtTopElev")) ||
           !SameValue(EdoPropValueFloat(props, "StartPtBottomElev"), EdoPropValueFloat(props, "EndPtBottomElev"));
}

double TQTKOverHighBottomElevCalculator::GetAverageEndBottomElev(const IQTKElementDrawObj* drawObj)
{
    const IPropValues* props = drawObj ? drawObj->GetPropValues() : nullptr;
    return (EdoPropValueFloat(props, "StartPtBottomElev") + EdoPropValueFloat(props, "EndPtBottomElev")) / 2.0;
}

// ---------------------------------------------------------------------------
// Workers

double TQTKOverHighBottomElevCalculator::CalcWallColumnBottomElev(IQTKCalculatorEDO* edo, int bottomMethod,
                                                                  int floorMethod,
                                                                  TQTKOverHighBottomElevAnalyzerClass analyzerClass)
{
    const TElementFacts facts = FactsOf(edo);
    // With these methods an element whose ends differ, at the top or at the bottom, takes the mean
    // of its own end bottoms: 0 and 600 give 300. This comes before the floor method is looked at,
    // so neither the storey floor nor a search plays a part.
    if ((bottomMethod == 3 || bottomMethod == 4 || bottomMethod == 5) && HasUnevenEnds(facts.drawObj))
        return GetAverageEndBottomElev(facts.drawObj);
    const bool useGround = WallColumnUsesGround(bottomMethod, facts.regionFlag);
    if (floorMethod == 0)
        return NoSearchElev(facts, useGround);
    return SearchBottomElev(edo, facts, bottomMethod, floorMethod, useGround, true, WallColumnTakesLast, analyzerClass);
}

double TQTKOverHighBottomElevCalculator::CalcSlabBottomElev(IQTKCalculatorEDO* edo, int bottomMethod, int floorMethod,
                                                            TQTKOverHighBottomElevAnalyzerClass analyzerClass)
{
    const TElementFacts facts = FactsOf(edo);
    const bool useGround = SlabUsesGround(bottomMethod, facts.regionFlag);
    if (floorMethod == 0)
        return NoSearchElev(facts, useGround);
    // Passing false keeps foundations out for any analyzer class, including the column one used by
    // GetSlabBottomElevByColumn. Otherwise slab method 3 would be read as the column method that
    // adds them.
    return SearchBottomElev(edo, facts, bottomMethod, floorMethod, useGround, false, SlabTakesLast, analyzerClass);
}

double TQTKOverHighBottomElevCalculator::CalcBeamBottomElev(IQTKCalculatorEDO* edo, int beamBottomMethod,
                                                            int beamFloorMethod, int wallBottomMethod,
                                                            int wallFloorMethod, int columnBottomMethod,
                                                            int columnFloorMethod,
                                                            TQTKOverHighBottomElevAnalyzerClass analyzerClass)
{
    const TElementFacts facts = FactsOf(edo);
    const bool useGround = SlabUsesGround(beamBottomMethod, facts.regionFlag);
    if (beamFloorMethod == 0)
        return NoSearchElev(facts, useGround);

    bool supported = false;
    // Starting values beyond any real elevation, so the first support replaces both. They are read
    // only once supported is true.
    double maxSupport = -2147483647.0, minSupport = 2147483647.0;
    auto support = [&](double elev) {
        supported = true;
        maxSupport = std::max(maxSupport, elev);
        minSupport = std::min(minSupport, elev);
    };
    if (const IQTKLineShape* beam = GetDrawObjLineShape(facts.drawObj)) {
        TRecordList related;
        edo->GetRelatedByTypes(MakeElementTypeSet({0, 1}), &related);
        for (const RecordRef& record : related) {
            const IQTKLineShape* wall = GetDrawObjLineShape(GetRecordDrawObj(record.get()));
            // Each supporting wall is calculated with the wall settings, not the beam's, so the
            // beam is measured from the same elevation as the wall beneath it.
            if (wall && WallSupportsBeam(*wall, *beam))
                support(CalcWallColumnBottomElev(GetCalcEDO(record, true).get(), wallBottomMethod, wallFloorMethod,
                                                 MakeOverHighBottomElevAnalyzer<TQTKWallOverHighBottomElevAnalyzer>));
        }
        // Columns count only when no wall supports the beam; one supporting wall is enough to
        // leave them out.
        if (!supported) {
            edo->GetRelatedByTypes(MakeElementTypeSet({25, 26}), &related);
            for (const RecordRef& record : related) {
                const IQTKElementDrawObj* column = GetRecordDrawObj(record.get());
                const auto* point = column ? FastCast<const IQTKPointShape>(column->GetShape()) : nullptr;
                if (!point)
                    continue;
                const TVRMPoint3d at = point->GetPoint();
                // The column must start below the beam's underside at the column's own plan point,
                // which matters for sloped beams.
                if (LessThan(point->GetBottomElev(), beam->GetBottomElevAt({at.x, at.y})))
                    support(
                        CalcWallColumnBottomElev(GetCalcEDO(record, true).get(), columnBottomMethod, columnFloorMethod,
                                                 MakeOverHighBottomElevAnalyzer<TQTKColumnOverHighBottomElevAnalyzer>));
            }
        }
    }
    // Supports at -50 and 1200 give -50 for method 1 and 1200 for the others. This matches the
    // band choice, where method 1 takes the farthest band. The beam's own ground rule is not
    // applied to this result.
    if (supported)
        return beamFloorMethod == 1 ? minSupport : maxSupport;
    return SearchBottomElev(edo, facts, beamBottomMethod, beamFloorMethod, useGround, false, SlabTakesLast,
                            analyzerClass);
}

double TQTKOverHighBottomElevCalculator::CalcHungCeilingTopElev(IQTKCalculatorEDO* edo, int topMethod,
                                                                TQTKOverHighBottomElevAnalyzerClass analyzerClass)
{
    IQTKElementDrawObj* drawObj = edo->GetElementDrawObj();
    const IRDXRecord* floor = &RequireStorey(drawObj);
    // The top of the storey without a search: a floor at 3.0 m with a height of 3.6 m gives 6600.
    if (topMethod == 0)
        return (FieldValueFloat(floor, "StructuralElevation", 0.0) + FieldValueFloat(floor, "Height", 0.0)) * 1000.0;
    TQTKOverHighBottomElevInfo info;
    analyzerClass(drawObj)->Analyze(info, CQTKNoLowerBound);
    // With nothing found above, the ceiling's own elevation serves as the top, read from the
    // calculation object if it is a hung ceiling and from the BottomElev property otherwise.
    if (info.Elevs.empty()) {
        auto* ceiling = FastCast<IQTKHungCeilingCalcEDO>(edo);
        return ceiling ? ceiling->GetElevation() : EdoPropValueFloat(drawObj->GetPropValues(), "BottomElev");
    }
    return topMethod == 1 ? info.Elevs.front().First : info.Elevs.back().First;
}

// ---------------------------------------------------------------------------
// Per element kind

namespace {

constexpr std::string_view CFloorKey = "OverHighFloorElevCalcMethod";
constexpr std::string_view CBottomKey = "OverHighBottomElevCalcMethod";

// Gives each analyzer type its factory as a plain function pointer, the form the workers expect.
template <class T>
constexpr TQTKOverHighBottomElevAnalyzerClass Analyzer = MakeOverHighBottomElevAnalyzer<T>;

}  // namespace

// The caller supplies the beam's bottom method; the rest comes from the settings. Wall and column
// settings are read as well, because CalcBeamBottomElev needs them for the supports.
double TQTKOverHighBottomElevCalculator::GetBeamBottomElevAt(IQTKCalculatorEDO* edo, int bottomMethod,
                                                             const TableSourceRef& context)
{
    return CalcBeamBottomElev(
        edo, bottomMethod, Setting(context, "QTKBeamCalcSettings", CFloorKey),
        Setting(context, "QTKWallCalcSettings", CBottomKey), Setting(context, "QTKWallCalcSettings", CFloorKey),
        Setting(context, "QTKColumnCalcSettings", CBottomKey), Setting(context, "QTKColumnCalcSettings", CFloorKey),
        Analyzer<TQTKBeamOverHighBottomElevAnalyzer>);
}

double TQTKOverHighBottomElevCalculator::GetBeamBottomElev(IQTKCalculatorEDO* edo, const TableSourceRef& context)
{
    return GetBeamBottomElevAt(edo, Setting(context, "QTKBeamCalcSettings", CBottomKey), context);
}

double TQTKOverHighBottomElevCalculator::GetCeilingScaffoldOverHighBottomElev(IQTKCalculatorEDO* edo,
                                                                              const TableSourceRef& context)
{
    return CalcSlabBottomElev(
        edo, Setting(context, "QTKCeilingFinishCalcSettings", "CeilingScaffoldOverHighBottomElevCalcMethod"),
        Setting(context, "QTKCeilingFinishCalcSettings", "CeilingScaffoldFloorElevCalcMethod"),
        Analyzer<TQTKSlabOverHighBottomElevAnalyzer>);
}

// Shares the floor method key with GetCeilingScaffoldOverHighBottomElev and differs only in the
// bottom method key, so a change to the shared setting moves both results.
double TQTKOverHighBottomElevCalculator::GetCeilingScaffoldBottomElev(IQTKCalculatorEDO* edo,
                                                                      const TableSourceRef& context)
{
    return CalcSlabBottomElev(edo, Setting(context, "QTKCeilingFinishCalcSettings", "CeilingScaffoldBottomCalcMethod"),
                              Setting(context, "QTKCeilingFinishCalcSettings", "CeilingScaffoldFloorElevCalcMethod"),
                              Analyzer<TQTKSlabOverHighBottomElevAnalyzer>);
}

double TQTKOverHighBottomElevCalculator::GetColumnBottomElev(IQTKCalculatorEDO* edo, const TableSourceRef& context)
{
    return CalcWallColumnBottomElev(edo, Setting(context, "QTKColumnCalcSettings", CBottomKey),
                                    Setting(context, "QTKColumnCalcSettings", CFloorKey),
                                    Analyzer<TQTKColumnOverHighBottomElevAnalyzer>);
}

// Here bottomMethod is the last parameter, whereas GetWallScaffoldBottomElev takes it before the
// context.
double TQTKOverHighBottomElevCalculator::GetColumnScaffoldBottomElev(IQTKCalculatorEDO* edo,
                                                                     const TableSourceRef& context, int bottomMethod)
{
    return CalcWallColumnBottomElev(edo, bottomMethod,
                                    Setting(context, "QTKColumnCalcSettings", "ScaffoldFloorElevCalcMethod"),
                                    Analyzer<TQTKColumnOverHighBottomElevAnalyzer>);
}

double TQTKOverHighBottomElevCalculator::GetHungCeilingScaffoldBottomElev(IQTKCalculatorEDO* edo,
                                                                          const TableSourceRef& context)
{
    // The hung ceiling table numbers the two search methods the other way round.
    int floorMethod = Setting(context, "QTKHungCeilingFinishCalcSettings", "HungCeilingScaffoldFloorElevCalcMethod");
    // Turns 1 into 2 and 2 into 1 before SlabTakesLast sees them, so this table's 2 selects the
    // farthest band. 0 must stay as it is, since it means no search.
    if (floorMethod == 1 || floorMethod == 2)
        floorMethod = 3 - floorMethod;
    return CalcSlabBottomElev(
        edo, Setting(context, "QTKHungCeilingFinishCalcSettings", "HungCeilingScaffoldBottomElevCalcMethod"),
        floorMethod, Analyzer<TQTKSlabOverHighBottomElevAnalyzer>);
}

double TQTKOverHighBottomElevCalculator::GetHungCeilingScaffoldTopElev(IQTKCalculatorEDO* edo,
                                                                       const TableSourceRef& context)
{
    return CalcHungCeilingTopElev(
        edo, Setting(context, "QTKHungCeilingFinishCalcSettings", "HungCeilingScaffoldTopElevCalcMethod"),
        Analyzer<TQTKHungCeilingOverHighBottomElevAnalyzer>);
}

double TQTKOverHighBottomElevCalculator::GetSlabBottomElev(IQTKCalculatorEDO* edo, const TableSourceRef& context)
{
    return CalcSlabBottomElev(edo, Setting(context, "QTKSlabCalcSettings", CBottomKey),
                              Setting(context, "QTKSlabCalcSettings", CFloorKey),
                              Analyzer<TQTKSlabOverHighBottomElevAnalyzer>);
}

// Uses the slab's settings and band choice but searches with the column analyzer, so coverage and
// band acceptance follow the column rules.
double TQTKOverHighBottomElevCalculator::GetSlabBottomElevByColumn(IQTKCalculatorEDO* edo,
                                                                   const TableSourceRef& context)
{
    return CalcSlabBottomElev(edo, Setting(context, "QTKSlabCalcSettings", CBottomKey),
                              Setting(context, "QTKSlabCalcSettings", CFloorKey),
                              Analyzer<TQTKColumnOverHighBottomElevAnalyzer>);
}

double TQTKOverHighBottomElevCalculator::GetWallBottomElev(IQTKCalculatorEDO* edo, const TableSourceRef& context)
{
    return CalcWallColumnBottomElev(edo, Setting(context, "QTKWallCalcSettings", CBottomKey),
                                    Setting(context, "QTKWallCalcSettings", CFloorKey),
                                    Analyzer<TQTKWallOverHighBottomElevAnalyzer>);
}

double TQTKOverHighBottomElevCalculator::GetWallScaffoldBottomElev(IQTKCalculatorEDO* edo, int bottomMethod,
                                                                   const TableSourceRef& context)
{
    return CalcWallColumnBottomElev(edo, bottomMethod,
                                    Setting(context, "QTKWallCalcSettings", "ScaffoldFloorElevCalcMethod"),
                                    Analyzer<TQTKWallOverHighBottomElevAnalyzer>);
}
