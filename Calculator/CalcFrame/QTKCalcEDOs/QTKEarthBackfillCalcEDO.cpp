/*
 * Builds the solids of a backfill once and cuts them into horizontal layers, which the layer units
 * then read as their own solids. A unit lists itself with its parent backfill in Prepare; a later
 * request for a unit's solid goes through Layer to GetUnitLayer, which has the backfill's solid
 * built and cut if that has not happened yet and then looks the layer up by record id. The lists,
 * layers and faults are shared and are read and written under DataLock, with solids asked for
 * outside it. The room backfill at the end has no layers, just a kept volume calculator.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthBackfillCalcEDO.h"

#include <algorithm>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthSolidCommon.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKElementLimits.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXIntf.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/SysUtils.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

// Gives -1 for a null record, so two null records compare equal by id. Callers for which that
// matters must test for null or for a negative id first, as IsIntersectWith does.
int RecordId(const IRDXRecord* record)
{
    return record ? record->GetID() : -1;
}

// The backfill's layer units as the element table holds them: the records of
// its units, in the order the host keeps the layers (the table's order).
ViewRef MakeUnitRecordsView(const IQTKElementDrawObj* drawObj)
{
    // Runs in the constructor's initializer list, so a backfill cannot be made without an element
    // record. The filter takes the element record's id, and that same id is the value given for
    // the "ElementPID" key.
    IRDXRecord* record = drawObj ? drawObj->GetElementRecord() : nullptr;
    QTK_ASSERT_MSG(record != nullptr, "a backfill without its element record");
    ViewRef view = SyncCreateRdxStaticView(record->GetTable(),
                                           Format("(ElementPID = %d) and (UnitFlag = True)", {record->GetID()}),
                                           "ElementPID", record->GetID());
    QTK_ASSERT_MSG(view, "no view of the backfill's unit records");
    return view;
}

}  // namespace

// ---------------------------------------------------------------------------
// The backfill

TQTKEarthBackfillCalcEDO::TQTKEarthBackfillCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKCalculatorEDO(mode, drawObj), unitRecords_(MakeUnitRecordsView(drawObj))
{
}

// Copies the view's present rows into a list of references, so callers can walk it in either
// direction and search it while working on one fixed set of records.
TRecordList TQTKEarthBackfillCalcEDO::UnitRecords() const
{
    TRecordList records;
    records.reserve(static_cast<size_t>(unitRecords_->GetRowCount()));
    for (int i = 0; i < unitRecords_->GetRowCount(); ++i)
        records.emplace_back(unitRecords_->GetRow(i));
    return records;
}

// Builds the new order in a separate list and swaps it in only at the end, so each early return
// leaves units_ as it was. A False result is ordinary: the host may not have made all units yet,
// and CutIntoLayers goes on without using the result.
bool TQTKEarthBackfillCalcEDO::OrderUnitsByRecords(const TRecordList& records)
{
    std::lock_guard guard(DataLock());
    if (records.size() != units_.size())
        return false;
    std::vector<TUnitEntry> ordered;
    ordered.reserve(units_.size());
    for (const RecordRef& record : records) {
        // The match goes through the unit's draw object to its element record, because Records
        // come from the element table while the entry keeps the record the unit was listed with.
        const auto found = std::find_if(units_.begin(), units_.end(), [&](const TUnitEntry& unit) {
            const IQTKElementDrawObj* drawObj = GetRecordDrawObj(unit.record.get());
            return drawObj && RecordId(drawObj->GetElementRecord()) == RecordId(record.get());
        });
        if (found == units_.end())
            return false;
        ordered.push_back(*found);
    }
    units_ = std::move(ordered);
    return true;
}

TQTKEarthBackfillCalcEDO::~TQTKEarthBackfillCalcEDO() = default;

// Three sources in falling order: the switch forced for this object on this thread, the absence of
// settings (on), then the settings field, where only the value 1 means on. BuildFactSolid can
// therefore give different solids for the same settings, depending on whether BuildForcedFactSolid
// is the caller.
bool TQTKEarthBackfillCalcEDO::HasWorkingFace()
{
    if (TQTKEarthSwitchesForcedOn::IsForcedOn(this))
        return true;
    const TableSourceRef settings = GetCalculatorSetting();
    return !settings ||
           FieldValueInteger(GetSettingRow(settings, "QTKEarthworkBackfillCalcSetting"), WorkingFaceKey(), 0) == 1;
}

// Follows the same order as HasWorkingFace but reads the field named by SlopeKey, so the two
// switches can differ in the settings, while forcing turns both on together.
bool TQTKEarthBackfillCalcEDO::HasSlope()
{
    if (TQTKEarthSwitchesForcedOn::IsForcedOn(this))
        return true;
    const TableSourceRef settings = GetCalculatorSetting();
    return !settings ||
           FieldValueInteger(GetSettingRow(settings, "QTKEarthworkBackfillCalcSetting"), SlopeKey(), 0) == 1;
}

// Inserts the unit by its position among the unit records, so the list stays sorted whatever order
// the units are made in. With positions 0 and 2 listed, a unit at 1 goes in before 2. A record not
// found in the view gets -1 and lands ahead of those that were found.
void TQTKEarthBackfillCalcEDO::AddUnit(TQTKEarthBackfillUnitCalcEDO* unit)
{
    QTK_ASSERT(unit != nullptr);
    IRDXRecord* record = unit->GetElementDrawObj()->GetRecord();
    const TRecordList records = UnitRecords();
    const auto found = std::find_if(records.begin(), records.end(), [&](const RecordRef& listed) {
        return RecordId(listed.get()) == RecordId(record);
    });
    TUnitEntry entry{RecordRef(record), found == records.end() ? -1 : static_cast<int>(found - records.begin())};
    std::lock_guard guard(DataLock());
    // The test for a duplicate and the insertion share one lock, so two threads preparing the same
    // unit cannot list it twice.
    for (const TUnitEntry& listed : units_)
        if (RecordId(listed.record.get()) == RecordId(record))
            return;
    const auto before = std::find_if(units_.begin(), units_.end(),
                                     [&](const TUnitEntry& listed) { return listed.index > entry.index; });
    units_.insert(before, std::move(entry));
}

// Returns a copy made under the lock, so the caller can go through it while further units are
// being listed.
TRecordList TQTKEarthBackfillCalcEDO::GetUnitRecords()
{
    std::lock_guard guard(DataLock());
    TRecordList records;
    for (const TUnitEntry& entry : units_)
        records.push_back(entry.record);
    return records;
}

namespace {

// Accepts a record only if its draw object leads back to this same record and the element type is
// one that GetBackfillOfUnit knows. A record without a draw object is no layer unit.
bool IsLayerUnitRecord(const RecordRef& record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record.get());
    return drawObj && RecordId(drawObj->GetElementRecord()) == RecordId(record.get()) &&
           GetBackfillOfUnit(drawObj->GetElementTypeID()).has_value();
}

// The kinds of the backfills' layer units: excavation, ditch and pit backfill units.
constexpr int CLayerUnitTypes[] = {87, 88, 89};

}  // namespace

bool TQTKEarthBackfillCalcEDO::EveryRecordIsAUnit(const TRecordList& records)
{
    return std::all_of(records.begin(), records.end(), IsLayerUnitRecord);
}

// When every unit record is a layer unit, from the last to the first each
// takes the next "Depth" of its own up from the bottom; otherwise each unit
// takes its range from the unit table. The solid cut is left as it is.
//
// The units list themselves with the backfill as they are made, and the
// layers are cut once, for every unit record, when the first of them asks:
// how many units are listed by then depends on the order the host makes
// elements in. So whether every record has its unit is read from the records
// (each one's element is a backfill layer unit, which lists itself with its
// backfill when made), and the answer is the same whatever was made first.
TQTKEarthBackfillCalcEDO::TLayers TQTKEarthBackfillCalcEDO::CutIntoLayers(const TVRMPolyhedron3d& solid)
{
    TLayers layers;
    const TRecordList records = UnitRecords();
    // A layer unit refused with no backfill of its own (its parent missing or of another kind) may
    // be a layer of this one, where its box meets this backfill's: the layers fail naming it.
    const IQTKElementDrawObj* own = GetElementDrawObj();
    if (const IRDXRecord* ownRecord = own->GetRecord())
        for (const IQTKElementDrawObj* unit : TQTKBoxServiceOp::GetBoxIntersectEDOs(
                 ownRecord->GetTable(), own->GetBox(), std::span<const int>(CLayerUnitTypes)))
            if (!unit->GetParentRecord())
                RaiseIfRefused(unit);
    // Comes after the search for refused units, so such a unit is reported even when the backfill
    // has no unit records at all. With no records the map stays empty, and GetUnitLayer then
    // returns an empty reference.
    if (records.empty())
        return layers;
    // The units listed so far follow the records (the layers go by record).
    OrderUnitsByRecords(records);
    if (!EveryRecordIsAUnit(records)) {
        // The unit table is reached from the database that holds the element records. A missing
        // table, database or unit table all end in the same error below.
        const IRDXTable* elements = records.front()->GetTable();
        const IRDXDatabase* database = elements ? elements->GetDatabase() : nullptr;
        IRDXTable* table = database ? database->GetTable(UnitTableName()) : nullptr;
        if (!table) {
            // The record that is no layer unit is named: it is what the user put there.
            const RecordRef& odd = *std::find_if_not(records.begin(), records.end(), IsLayerUnitRecord);
            const IQTKElementDrawObj* oddObj = GetRecordDrawObj(odd.get());
            throw std::runtime_error(
                "backfill " + std::to_string(RecordId(GetElementDrawObj()->GetRecord())) + ": its unit element " +
                std::to_string(RecordId(odd.get())) +
                (oddObj ? " (" + GetElementTypeName(oddObj->GetElementTypeID()) + ")" : std::string()) +
                " is no layer unit, and the model has no unit table \"" + UnitTableName() +
                "\" to place the layers by");
        }
        return CutIntoLayersByTable(solid, records, *table);
    }
    // Works upward through what is left of the solid: each cut gives the part below the level to
    // the unit and keeps the part above for the next. With the bottom at -3000 and depths of 1000
    // for the first unit and 500 for the last, the last gets -3000 to -2500 and the first -2500 to
    // -1500. Whatever is still in rest at the end is in no layer.
    std::unique_ptr<TVRMPolyhedron3d> rest = solid.Clone();
    double level = GetBottomElev();
    std::optional<EQTKPropAbsent> lacking;
    for (auto unit = records.rbegin(); unit != records.rend(); ++unit) {
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(unit->get());
        if (!drawObj)
            continue;
        // A unit that lacks its depth has no top, and those on it no bottom: their layers fail
        // when asked for, naming it; the backfill itself stands.
        if (!lacking)
            try {
                level += EdoPropValueFloat(drawObj->GetPropValues(), "Depth");
            } catch (const EQTKPropAbsent& error) {
                lacking = error;
            }
        // Once one depth is missing, the level is unknown for this unit and those above it, so the
        // same error is stored for each of them. Layers already cut below stay valid.
        if (lacking) {
            std::lock_guard guard(DataLock());
            layerFaults_.insert_or_assign(RecordId(unit->get()), *lacking);
            continue;
        }
        std::unique_ptr<TVRMPolyhedron3d> above;
        std::unique_ptr<TVRMPolyhedron3d> below = CutEarthAt(*rest, level, &above);
        layers[RecordId(unit->get())] = MakePolyhedronHolder(std::move(below));
        rest = std::move(above);
    }
    return layers;
}

// Sums table depths from the last record up until it meets the unit. With records A, B, C, a
// bottom of 0 and table depths of 300 for C and 400 for B, A starts at 700 and ends at 700 plus
// the depth passed in. The unit's own row only ends the walk; its "Depth" there is not read.
void TQTKEarthBackfillCalcEDO::UnitElevRange(const TRecordList& records, IRDXTable& table, IRDXRecord* unit,
                                             double depth, double& bottom, double& top)
{
    bottom = GetBottomElev();
    top = GetElementDrawObj()->GetBox().max.z;
    for (auto listed = records.rbegin(); listed != records.rend(); ++listed) {
        const TRDXValue id{static_cast<std::int64_t>(RecordId(listed->get()))};
        const IRDXRecord* row = table.Locate("ElementID", std::span<const TRDXValue>(&id, 1));
        // A record without a row adds nothing to the height. If it is the unit itself, the walk
        // does not stop there: bottom ends above the depths of all rows found, and top stays at
        // the top of the backfill's box.
        if (!row)
            continue;
        if (RecordId(listed->get()) == RecordId(unit)) {
            top = bottom + depth;
            return;
        }
        bottom += row->GetAsFloat("Depth");
    }
}

// Cuts each layer from the whole solid by its own range, not from the remainder of the previous
// cut. The ranges mix table depths with the unit's own "Depth" and need not join up, so one layer
// must not depend on another.
TQTKEarthBackfillCalcEDO::TLayers TQTKEarthBackfillCalcEDO::CutIntoLayersByTable(const TVRMPolyhedron3d& solid,
                                                                                 const TRecordList& records,
                                                                                 IRDXTable& table)
{
    TLayers layers;
    const double z0 = GetBottomElev();
    for (auto unit = records.rbegin(); unit != records.rend(); ++unit) {
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(unit->get());
        if (!drawObj)
            continue;
        double bottom = 0.0, top = 0.0;
        UnitElevRange(records, table, unit->get(), EdoPropValueFloat(drawObj->GetPropValues(), "Depth"), bottom, top);
        std::unique_ptr<TVRMPolyhedron3d> layer;
        // An empty polyhedron is stored, not left out, so the unit still has an entry in the map
        // and Layer's assertion holds.
        if (bottom >= top) {
            // Nothing of the backfill is left to the unit.
            layer = std::make_unique<TVRMPolyhedron3d>();
        } else {
            // The exact comparison is sound because bottom starts as the same GetBottomElev value
            // and changes only when a depth is added. The lowest unit thus skips a cut along the
            // solid's own bottom face.
            layer = bottom != z0 ? EarthPartAbove(solid, bottom) : solid.Clone();
            layer = CutEarthAt(*layer, top, nullptr);
        }
        layers[RecordId(unit->get())] = MakePolyhedronHolder(std::move(layer));
    }
    return layers;
}

// The previous map is moved to droppedLayers_ and not destroyed. Units hand out raw polyhedron
// pointers, and these stay valid only while some map here still holds the layer.
void TQTKEarthBackfillCalcEDO::SetLayers(int kind, TLayers layers)
{
    std::lock_guard guard(DataLock());
    droppedLayers_.push_back(std::move(layers_[kind]));
    layers_[kind] = std::move(layers);
    layersSet_[kind] = true;
}

const TVRMPolyhedron3d* TQTKEarthBackfillCalcEDO::GetFactSolid()
{
    // The layers are set inside the build step, before the solid is kept, so anyone who finds the
    // kept solid also finds its layers. If the cutting throws, no solid is returned from the step,
    // and the error reaches the caller.
    return KeepOnce(factSolid_,
                    [this] {
                        std::shared_ptr<const TVRMPolyhedron3d> solid(BuildFactSolid());
                        SetLayers(CFactLayer, CutIntoLayers(*solid));
                        return solid;
                    })
        .get();
}

const TVRMPolyhedron3d* TQTKEarthBackfillCalcEDO::GetErectSolid()
{
    // Works as GetFactSolid does, with the upright solid and its own set of layers.
    return KeepOnce(erectSolid_,
                    [this] {
                        std::shared_ptr<const TVRMPolyhedron3d> solid(BuildErectSolid());
                        SetLayers(CErectLayer, CutIntoLayers(*solid));
                        return solid;
                    })
        .get();
}

// The guard lives until the solid has been built, so HasWorkingFace and HasSlope answer True for
// this object during the whole of BuildFactSolid and go back to the settings afterwards.
std::unique_ptr<TVRMPolyhedron3d> TQTKEarthBackfillCalcEDO::BuildForcedFactSolid()
{
    const TQTKEarthSwitchesForcedOn forced(this);
    return BuildFactSolid();
}

// Cuts the layers before handing the solid over, since ownership passes to the caller on return
// and CutIntoLayers only borrows it.
std::unique_ptr<TVRMPolyhedron3d> TQTKEarthBackfillCalcEDO::BuildOriginalPolyhedron()
{
    std::unique_ptr<TVRMPolyhedron3d> solid = BuildForcedFactSolid();
    // What the forced switches made of the outlines is built again as the settings say.
    DropOutlines();
    SetLayers(COriginalLayer, CutIntoLayers(*solid));
    return solid;
}

// Only builds and keeps the solid; its layers are cut separately by DivideIntoUnits when a unit
// first asks. The outlines are dropped for the same reason as in BuildOriginalPolyhedron.
Ref<IQTKPolyhedron3dIntf> TQTKEarthBackfillCalcEDO::GetRelationPolyhedronIntf()
{
    return KeepOnce(relationSolid_, [this] {
        std::unique_ptr<TVRMPolyhedron3d> solid = BuildForcedFactSolid();
        DropOutlines();
        return MakePolyhedronHolder(std::move(solid));
    });
}

// The lock covers only the look at the flag and is released before the solid is built, as
// SetLayers takes it again. If two threads both get past the test, the second result replaces the
// first, which SetLayers keeps alive.
void TQTKEarthBackfillCalcEDO::DivideIntoUnits()
{
    {
        std::lock_guard guard(DataLock());
        if (layersSet_[CRelationLayer])
            return;
    }
    const Ref<IQTKPolyhedron3dIntf> relation = GetRelationPolyhedronIntf();
    SetLayers(CRelationLayer, CutIntoLayers(*relation->GetPolyhedron()));
}

// First makes sure that layers of the wanted kind exist, then looks up the record under the lock.
// The getters called in the switch are needed for the layers they set; their results are not used.
Ref<IQTKPolyhedron3dIntf> TQTKEarthBackfillCalcEDO::GetUnitLayer(IRDXRecord* unit, int kind)
{
    QTK_ASSERT(kind >= CFactLayer && kind <= CRelationLayer);
    switch (kind) {
        case CFactLayer:
            GetFactSolid();
            break;
        case CErectLayer:
            GetErectSolid();
            break;
        // The original's layers can come from BuildOriginalPolyhedron or from UpdateByCalcSetting,
        // so the flag is checked and the original asked for only if neither has set them.
        case COriginalLayer: {
            bool set = false;
            {
                std::lock_guard guard(DataLock());
                set = layersSet_[COriginalLayer];
            }
            if (!set)
                GetOriginalPolyhedronIntf();
            break;
        }
        default:
            DivideIntoUnits();
            break;
    }
    std::lock_guard guard(DataLock());
    // Faults are kept by record and not by kind, so a unit without a level fails for each kind of
    // layer. They are tested before the lookup, so the caller gets the missing property and not
    // just an empty reference.
    if (const auto fault = layerFaults_.find(RecordId(unit)); fault != layerFaults_.end())
        throw fault->second;
    const auto found = layers_[kind].find(RecordId(unit));
    return found == layers_[kind].end() ? Ref<IQTKPolyhedron3dIntf>() : found->second;
}

// The outlines go first, so that the plain solid is not built from ones kept under the old
// settings. The fact and erect solids are emptied and built again on the next request; the
// relation solid and its layers are left as they are.
void TQTKEarthBackfillCalcEDO::UpdateByCalcSetting()
{
    DropOutlines();
    {
        std::lock_guard guard(DataLock());
        // Moving the pointers out leaves the members null, which makes the next getter build anew,
        // while dropped_ keeps the old geometry alive for callers holding raw pointers.
        dropped_.push_back(std::move(factSolid_));
        dropped_.push_back(std::move(erectSolid_));
        for (int kind : {CFactLayer, CErectLayer}) {
            droppedLayers_.push_back(std::move(layers_[kind]));
            layers_[kind].clear();
            layersSet_[kind] = false;
        }
    }
    std::unique_ptr<TVRMPolyhedron3d> plain = BuildPlainSolid();
    // The plain solid is cut while it is still owned here; the next line gives it away.
    SetLayers(COriginalLayer, CutIntoLayers(*plain));
    ReplaceOriginalPolyhedronKeepingOld(std::move(plain));
}

// ---------------------------------------------------------------------------
// The layer unit

TQTKEarthBackfillUnitCalcEDO::~TQTKEarthBackfillUnitCalcEDO() = default;

RecordRef TQTKEarthBackfillUnitCalcEDO::GetBackfillRecord()
{
    return RecordRef(GetElementDrawObj()->GetParentRecord());
}

// Finds the backfill's calculation object through the parent record. A missing parent and a parent
// of another kind are reported as different errors, and the returned reference keeps the backfill
// alive during the caller's use.
Ref<TQTKEarthBackfillCalcEDO> TQTKEarthBackfillUnitCalcEDO::Backfill()
{
    IRDXRecord* parent = GetElementDrawObj()->GetParentRecord();
    if (!parent)
        RaiseShapeLacking(GetElementDrawObj(), "backfill it belongs to (\"parent\")");
    const Ref<TQTKEarthBackfillCalcEDO> backfill = RefCast<TQTKEarthBackfillCalcEDO>(GetCalcEDO(parent, true));
    if (!backfill)
        throw EIntfCastError("the parent of backfill unit " +
                             std::to_string(RecordId(GetElementDrawObj()->GetRecord())) + " is no backfill");
    return backfill;
}

// The assertion fails when the backfill has no layer under this unit's record id, for instance
// when the record is not among the rows of the backfill's unit view.
Ref<IQTKPolyhedron3dIntf> TQTKEarthBackfillUnitCalcEDO::Layer(int kind)
{
    Ref<IQTKPolyhedron3dIntf> layer = Backfill()->GetUnitLayer(GetElementDrawObj()->GetRecord(), kind);
    QTK_ASSERT_MSG(layer, "a backfill unit without its layer");
    return layer;
}

// The base class prepares the unit before it is listed. A unit without a usable parent already
// fails here, not only when a solid is asked for.
void TQTKEarthBackfillUnitCalcEDO::Prepare(IRDXRecord* record)
{
    TQTKCalculatorEDO::Prepare(record);
    Backfill()->AddUnit(this);
}

// The reference returned by Layer ends with this statement; the raw pointer stays valid because
// the backfill's layer maps, current or dropped, still hold the polyhedron.
const TVRMPolyhedron3d* TQTKEarthBackfillUnitCalcEDO::GetFactSolid()
{
    return Layer(TQTKEarthBackfillCalcEDO::CFactLayer)->GetPolyhedron();
}

const TVRMPolyhedron3d* TQTKEarthBackfillUnitCalcEDO::GetErectSolid()
{
    return Layer(TQTKEarthBackfillCalcEDO::CErectLayer)->GetPolyhedron();
}

Ref<IQTKPolyhedron3dIntf> TQTKEarthBackfillUnitCalcEDO::GetOriginalPolyhedronIntf()
{
    return Layer(TQTKEarthBackfillCalcEDO::COriginalLayer);
}

TVRMPolyhedron3d* TQTKEarthBackfillUnitCalcEDO::GetOriginalPolyhedron()
{
    return GetOriginalPolyhedronIntf()->GetPolyhedron();
}

Ref<IQTKPolyhedron3dIntf> TQTKEarthBackfillUnitCalcEDO::GetRelationPolyhedronIntf()
{
    return Layer(TQTKEarthBackfillCalcEDO::CRelationLayer);
}

TQTKSettledFirst TQTKEarthBackfillUnitCalcEDO::KindSettledFirst(int typeId) const
{
    // What IsIntersectWith asks of a floor area before the common test only says False.
    return FloorAreasByTestBoxes(typeId);
}

bool TQTKEarthBackfillUnitCalcEDO::IsIntersectWith(IRDXRecord* record)
{
    // The test for a non-negative id is needed because a missing parent gives -1: without it, a
    // unit with no parent would count as a sibling of every other element that has none.
    const int backfill = RecordId(GetElementDrawObj()->GetParentRecord());
    const IQTKElementDrawObj* other = GetRecordDrawObj(record);
    if (backfill >= 0 && (RecordId(record) == backfill || (other && RecordId(other->GetParentRecord()) == backfill)))
        return false;
    return TQTKCalculatorEDO::IsIntersectWith(record);
}

// ---------------------------------------------------------------------------
// The room backfill

TQTKRoomBackfillCalcEDO::~TQTKRoomBackfillCalcEDO() = default;

// The calculator gets its own clone, so whatever it does to its solid leaves the shared original
// untouched.
std::shared_ptr<TQTKSolidCalc3d> TQTKRoomBackfillCalcEDO::GetSolidCalc()
{
    return KeepOnce(solidCalc_, [this] {
        const Ref<IQTKPolyhedron3dIntf> original = GetOriginalPolyhedronIntf();
        return std::make_shared<TQTKSolidCalc3d>(original->GetPolyhedron()->Clone(),
                                                 RecordRef(GetElementDrawObj()->GetRecord()), 1.0);
    });
}

// Puts an empty pointer in place of the kept calculator, so the next GetSolidCalc makes a new one
// from the original solid.
void TQTKRoomBackfillCalcEDO::FreeCalcCache()
{
    TQTKCalculatorEDO::FreeCalcCache();
    Keep(solidCalc_, {});
}

// The base class goes first, since the check for an empty container must see what it has written.
// GetSolidCalc is called for its effect alone; its result is dropped.
void TQTKRoomBackfillCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    TQTKCalculatorEDO::FillDeductDetail(qtyRecord);
    if (qtyRecord && qtyRecord->GetID() == 377 && IsDeductDetailEmpty())
        GetSolidCalc();
}
