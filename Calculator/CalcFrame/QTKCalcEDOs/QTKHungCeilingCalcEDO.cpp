/*
 * Works out the geometry around a ceiling plane: the gap up to the lowest suitable slab, the solid
 * filling that gap, the outline less the elements standing in it, and the calculators fed from
 * these. The ceiling's elevation drives the slab search, and the height found there sizes the
 * original solid; the perimeter calculator is built from the net polygon. Results kept on demand
 * are looked up under DataLock, built with the lock released and stored only if another thread has
 * not stored one first. ClearQtyItems drops the net polygon, the perimeter and the slab height,
 * and FreeCalcCache drops the area calculator and the original polygon as well.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKHungCeilingCalcEDO.h"

#include <limits>
#include <optional>
#include <utility>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKCalculatorThreadSyncUtil.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
// Reported when no slab is found, so that the solid above the ceiling still gets a finite top.
constexpr double CNoSlabHeight = 10000.0;
// A slab must cover more of the ceiling than this to count as the one above (mm²).
constexpr double CMinSlabOverlap = 10000.0;

const TVRMMultiPolygon2d& OutlineOf(const IQTKElementDrawObj* drawObj)
{
    // The shared empty outline gives callers a valid reference even when there is no drawing
    // object or shape. Otherwise the reference points into the shape and is good only as long as
    // the shape is.
    static const TVRMMultiPolygon2d empty;
    const IQTKShape* shape = drawObj ? drawObj->GetShape() : nullptr;
    return shape ? shape->GetOutline() : empty;
}

// The ceiling hangs its height above its storey's floor level; none without a storey or
// without that height.
std::optional<double> ElevationOf(const IQTKElementDrawObj* drawObj)
{
    const IRDXRecord* floor = GetRecordFloor(drawObj->GetRecord());
    const IPropValues* props = drawObj->GetPropValues();
    if (!floor || !props || !props->HasProp("AboveFloorHeight") || props->IsPropNull("AboveFloorHeight"))
        return std::nullopt;
    // The storey level is scaled by 1000 to match the ceiling height: a level of 3.6 and a height
    // of 2600 give 6200.
    return FieldValueFloat(floor, "StructuralElevation", 0.0) * 1000.0 +
           EdoPropValueFloat(drawObj->GetPropValues(), "AboveFloorHeight");
}

bool IsSlabType(int type)
{
    return type == 19 || type == 20;
}

// An element without the property has a thickness.
bool HasNoThickness(const IQTKElementDrawObj* drawObj)
{
    const IPropValues* props = drawObj->GetPropValues();
    return props && props->HasProp("Thickness") && SameValue(EdoPropValueFloat(props, "Thickness"), 0.0, CLengthTol);
}

}  // namespace

// The elevation is read once and stays fixed for the life of the object. A missing storey or
// height does not fail here; it leaves elevation_ empty, and Elevation() fails when the value is
// needed.
TQTKHungCeilingCalcEDO::TQTKHungCeilingCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKCalculatorEDO(mode, drawObj), elevation_(ElevationOf(drawObj))
{
}

TQTKHungCeilingCalcEDO::~TQTKHungCeilingCalcEDO() = default;

// ---------------------------------------------------------------------------
// The slab above

TQTKHungCeilingCalcEDO::TSlabAbove TQTKHungCeilingCalcEDO::FindSlabAbove() const
{
    TSlabAbove result;
    // Set before the early returns, so a search that finds nothing is remembered too and is not
    // repeated until DropRunState clears the flag.
    result.searched = true;
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    TVRMBox3d box = drawObj->GetBox();
    // Only a slab reaching well inside the ceiling's outline is looked at.
    if (box.max.x - box.min.x > 200) {
        // A side of 200 or less is left alone, because taking 100 off both ends would leave it no
        // width or turn the box inside out.
        box.min.x += 100;
        box.max.x -= 100;
    }
    if (box.max.y - box.min.y > 200) {
        box.min.y += 100;
        box.max.y -= 100;
    }
    box.min.z += 20;
    // With no upper limit, a slab at whatever height over the ceiling is a candidate; the loop
    // then narrows them down to the lowest.
    box.max.z = std::numeric_limits<double>::infinity();
    const TableSourceRef business = GetBusiness();
    IRDXDatabase* database = business ? business->GetDatabase() : nullptr;
    IRDXTable* table = database ? database->GetTable("ElementDrawObj") : nullptr;
    const IQTKBoxService* service = GetQTKModelRuntimeOptions().GetBoxService();
    if (!table || !service)
        return result;
    const TVRMMultiPolygon2d& outline = OutlineOf(drawObj);
    double best = std::numeric_limits<double>::infinity();
    for (int id : service->Query(box, 1)) {
        IRDXRecord* record = table->GetRecordByID(id);
        const IQTKElementDrawObj* other = record ? GetRecordDrawObj(record) : nullptr;
        if (other)
            RaiseIfRefusedOfKind(other, IsSlabType(other->GetElementTypeID()));
        if (!other || !IsSlabType(other->GetElementTypeID()))
            continue;
        const double top = EdoPropValueFloat(other->GetPropValues(), "TopElev");
        // Keeps the lowest top at or above the ceiling, whatever order the query returns. For a
        // ceiling at 2600 and slab tops at 3500 and 3100, best ends at 3100 and the height is 500.
        // Of two tops equal within the tolerance, the first accepted one stays. These comparisons
        // also spare higher slabs the polygon intersection below.
        if (!GreaterEqualThan(top, Elevation(), CLengthTol) || !LessThan(top, best, CLengthTol) ||
            !IsNonFloorSlabRecord(record))
            continue;
        const auto* face = FastCast<const IQTKFaceShape>(other->GetShape());
        const IQTKFaceElevInfo* elevInfo = face ? face->GetFaceElevInfo() : nullptr;
        if (!elevInfo || !SameValue(elevInfo->GetThicknessFactor(), 1.0, CLengthTol))
            continue;
        const auto common = TVRMIntersectFunc2d::IntPolygon(outline, face->GetOutline());
        // The overlap must exceed the limit: a common area of 100 by 100 is exactly 10000 and is
        // passed over, while 110 by 100 counts.
        if (!common || CompareValue(common->Area(), CMinSlabOverlap, CLengthTol) <= 0)
            continue;
        result.found = true;
        best = top;
    }
    if (result.found)
        result.height = best - Elevation();
    return result;
}

double TQTKHungCeilingCalcEDO::GetHeightToSlabAbove()
{
    {
        std::lock_guard guard(DataLock());
        if (slabAbove_.searched)
            return slabAbove_.found ? slabAbove_.height : CNoSlabHeight;
    }
    // Two threads may both get here and search. Only the first result is stored and both return
    // the stored one, so callers agree on the height.
    const TSlabAbove found = FindSlabAbove();
    std::lock_guard guard(DataLock());
    if (!slabAbove_.searched)
        slabAbove_ = found;
    return slabAbove_.found ? slabAbove_.height : CNoSlabHeight;
}

// ---------------------------------------------------------------------------
// Solids

int TQTKHungCeilingCalcEDO::ReadTopElevMethod()
{
    // Read afresh at every call, which is how ResetForQty notices that the setting has changed
    // since the solid was built.
    return FieldValueInteger(GetSettingRow(GCalculatorSetting(), "QTKWallFaceFinishSettings"),
                             "WallFaceFinishBlockTopElevCalcMethod", 0);
}

std::unique_ptr<TVRMPolyhedron3d> TQTKHungCeilingCalcEDO::BuildOriginalPolyhedron()
{
    // With the ceiling at 2600 and a height of 500, method 1 gives a prism from 2700 with height
    // 400, so its top stays at 3100. With a slab only 60 above, the height becomes 10000 and then
    // 9900, starting from 2700. Other methods start at the ceiling itself and use the full height.
    const int method = ReadTopElevMethod();
    double height = GetHeightToSlabAbove();
    double bottom = Elevation();
    if (method == 1) {
        // The finish stops 100 above the ceiling: a slab closer than that is passed over.
        if (height < 100)
            height = CNoSlabHeight;
        bottom += 100;
        height -= 100;
    } else if (height < 0) {
        // The slab search compares with a tolerance, so a slab level with the ceiling can leave a
        // tiny negative height; it is treated as if there were no slab.
        height = CNoSlabHeight;
    }
    {
        // Remembers which method shaped this solid for the comparison in ResetForQty; -1 there
        // means that no solid has been built yet.
        std::lock_guard guard(DataLock());
        solidMethod_ = method;
    }
    return TVRMPolyhedron3d::CreatePrism(OutlineOf(GetElementDrawObj()), bottom, height);
}

std::unique_ptr<TVRMPolyhedron3d> TQTKHungCeilingCalcEDO::BuildRelationPolyhedron()
{
    // Without a storey the plate lies under the ceiling as drawn: its neighbours find it, and
    // what they measure against it fails naming it. Drawn without an elevation either, it
    // lies nowhere: the read of its "TopElev" fails naming it.
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    const double elevation =
        elevation_ ? *elevation_ : EdoPropValueFloat(drawObj->GetPropValues(), "TopElev", drawObj->GetBox().max.z);
    // For a ceiling at 2600 the plate runs from 2580 to 2598.
    return TVRMPolyhedron3d::CreatePrism(OutlineOf(GetElementDrawObj()), elevation - 20, 18);
}

double TQTKHungCeilingCalcEDO::Elevation() const
{
    if (elevation_)
        return *elevation_;
    // Without its storey, or without its height above it, the read fails naming what it lacks.
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    const IRDXRecord& floor = RequireStorey(drawObj);
    return FieldValueFloat(&floor, "StructuralElevation", 0.0) * 1000.0 +
           EdoPropValueFloat(drawObj->GetPropValues(), "AboveFloorHeight");
}

void TQTKHungCeilingCalcEDO::ResetForQty(IRDXRecord* qtyRecord)
{
    TQTKCalculatorEDO::ResetForQty(qtyRecord);
    // Copied under the lock and compared after its release, so DataLock is not held while the
    // setting is read or the solid replaced.
    int built;
    {
        std::lock_guard guard(DataLock());
        built = solidMethod_;
    }
    // A rule on another thread may still hold the old solid: it stays alive with the object.
    if (built >= 0 && built != ReadTopElevMethod() && HasOriginalPolyhedron())
        ReplaceOriginalPolyhedronKeepingOld(nullptr);
}

// ---------------------------------------------------------------------------
// Polygons and calcs

std::unique_ptr<TVRMMultiPolygon2d> TQTKHungCeilingCalcEDO::BuildNetFacePolygon()
{
    const TVRMMultiPolygon2d& outline = OutlineOf(GetElementDrawObj());
    // Works on a copy, because the outline belongs to the drawing's shape. With no related
    // elements of the listed types, that copy is the result; otherwise their outlines are cut from
    // it one after another.
    auto net = std::make_unique<TVRMMultiPolygon2d>(outline);
    TRecordList around;
    if (!GetRelatedByTypes(MakeElementTypeSet({0, 1, 15, 17, 18, 25, 26, 47}), &around))
        return net;
    for (const RecordRef& element : around) {
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(element.get());
        // An element whose thickness is stated as 0 takes no area from the ceiling, while one
        // without the property is cut out.
        if (drawObj && !HasNoThickness(drawObj))
            net = SyncSubPolygon(*net, OutlineOf(drawObj));
    }
    net->Normalize(CLengthTol);
    return net;
}

// The object keeps ownership: the pointer is good until ClearQtyItems or FreeCalcCache drops the
// polygon, and must not be held across those calls.
const TVRMMultiPolygon2d* TQTKHungCeilingCalcEDO::GetNetFacePolygon()
{
    {
        std::lock_guard guard(DataLock());
        if (netFacePolygon_)
            return netFacePolygon_.get();
    }
    auto built = BuildNetFacePolygon();
    std::lock_guard guard(DataLock());
    if (!netFacePolygon_)
        netFacePolygon_ = std::move(built);
    return netFacePolygon_.get();
}

TVRMMultiPolyLinearCalc2d* TQTKHungCeilingCalcEDO::GetPerimeterCalc()
{
    {
        std::lock_guard guard(DataLock());
        if (perimeterCalc_)
            return perimeterCalc_.get();
    }
    auto built = std::make_unique<TVRMMultiPolyLinearCalc2d>();
    // Needs the net polygon first and makes it if necessary. DataLock is free at this point
    // because GetNetFacePolygon takes it itself.
    built->Add(*GetNetFacePolygon(), false);
    std::lock_guard guard(DataLock());
    if (!perimeterCalc_)
        perimeterCalc_ = std::move(built);
    return perimeterCalc_.get();
}

std::unique_ptr<TQTKHorizonFinishCalc> TQTKHungCeilingCalcEDO::BuildAreaFinishCalc()
{
    // Building is not a deduction: no detail, whatever the caller's mode.
    TQTKDetailModeScope quiet(false);
    IQTKElementDrawObj* drawObj = GetElementDrawObj();
    IRDXRecord* record = drawObj->GetRecord();
    auto calc = std::make_unique<TQTKHorizonFinishCalc>();
    // The shell covers the full outline and not the net polygon, so the elements inside the
    // ceiling are still part of this area.
    calc->GetPartitionWallShells()->AddShell(BuildFaceShapeShell(record, OutlineOf(drawObj), false), RecordRef(record));
    return calc;
}

TQTKHorizonFinishCalc* TQTKHungCeilingCalcEDO::GetAreaFinishCalc()
{
    {
        std::lock_guard guard(DataLock());
        if (areaCalc_)
            return areaCalc_.get();
    }
    auto built = BuildAreaFinishCalc();
    std::lock_guard guard(DataLock());
    if (!areaCalc_)
        areaCalc_ = std::move(built);
    return areaCalc_.get();
}

// Null until SetOriginalPolygon has stored one; this class does not build it on request.
const TVRMMultiPolygon2d* TQTKHungCeilingCalcEDO::GetOriginalPolygon()
{
    std::lock_guard guard(DataLock());
    return originalPolygon_.get();
}

void TQTKHungCeilingCalcEDO::SetOriginalPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon)
{
    Keep(originalPolygon_, std::move(polygon));
}

// ---------------------------------------------------------------------------
// Lifecycle

void TQTKHungCeilingCalcEDO::DropRunState()
{
    // Declared before the guard on purpose: locals are destroyed in reverse order, so the lock is
    // released first and the old polygon and calculator are freed after that.
    std::unique_ptr<TVRMMultiPolygon2d> net;
    std::unique_ptr<TVRMMultiPolyLinearCalc2d> perimeter;
    std::lock_guard guard(DataLock());
    net = std::move(netFacePolygon_);
    perimeter = std::move(perimeterCalc_);
    // Clears the searched flag as well, so the next GetHeightToSlabAbove looks for the slab again.
    slabAbove_ = TSlabAbove{};
}

void TQTKHungCeilingCalcEDO::ClearQtyItems()
{
    TQTKCalculatorEDO::ClearQtyItems();
    DropRunState();
}

void TQTKHungCeilingCalcEDO::FreeCalcCache()
{
    TQTKCalculatorEDO::FreeCalcCache();
    // Takes and releases DataLock itself, so it has to run before the guard below is created.
    DropRunState();
    std::unique_ptr<TQTKHorizonFinishCalc> area;
    std::unique_ptr<TVRMMultiPolygon2d> original;
    std::lock_guard guard(DataLock());
    area = std::move(areaCalc_);
    original = std::move(originalPolygon_);
}
