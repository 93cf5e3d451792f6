/*
 * Gives calculation rules one way to read records, draw objects, settings tables and floors, with
 * a fixed fallback for values that are absent. While rules run, session notes collect the settings
 * tables not found, the settings fields that gave way to a default and the match identifiers read
 * as empty; getters hand these out afterwards. The observer behind the default notes is installed
 * by the first GetSettingRow call, so defaults used earlier are not noted through it. Quantity
 * lookups tell a quantity that does not exist from one still to be computed, which raises an
 * exception. The functions that change deduction details do so only in detail mode.
 */
#include "Calculator/Common/QTKCalculatorCommonRecords.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <mutex>

#include "Calculator/Common/QTKCalcRule.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKPendingQty.h"
#include "Calculator/Common/QTKSettingTables.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKLineCalculatorImpl.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKSessionNotes.h"
#include "Host/QTKCommon/QTKSessionStamp.h"
#include "Host/RDX/PXEIntf.h"
#include "Host/RDX/RDXDataUtils.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/CorvaMathUtils.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/NameList.h"
#include "Host/Runtime/SysUtils.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr int CWallType = 0;
constexpr int CBeamType = 15;
constexpr int CColumnCapType = 27;
constexpr int CColumnBaseType = 28;
constexpr int CInsulatingWallUnitType = 86;

const IPropValues* PropsOf(const IQTKElementDrawObj* drawObj)
{
    return drawObj ? drawObj->GetPropValues() : nullptr;
}

const IQTKPointShape* PointShapeOf(const IQTKElementDrawObj* drawObj)
{
    return drawObj ? FastCast<const IQTKPointShape>(drawObj->GetShape()) : nullptr;
}

int ElementTypeOf(const IQTKElementDrawObj* drawObj)
{
    // The answer for no draw object is -1, not 0, because 0 is the wall type.
    return drawObj ? drawObj->GetElementTypeID() : -1;
}

// A wall whose "Type" has the value.
bool IsWallOfType(IRDXRecord* record, int typeValue)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    // The element type is tested first, so the same number in the "Type" of another kind of
    // element does not count.
    return ElementTypeOf(drawObj) == CWallType && EdoPropValueInteger(PropsOf(drawObj), "Type", -1) == typeValue;
}

// "StartFloorNo" of a floor; 1 (an ordinary floor) when it has none.
int StartFloorNo(const IRDXRecord* floor)
{
    return FieldValueInteger(floor, "StartFloorNo", 1);
}

int RegionOf(const IRDXRecord* floor)
{
    // Floors without a "RegionID" all read as -1 and so form one region together.
    return FieldValueInteger(floor, "RegionID", -1);
}

double GroundElevOf(const IRDXTable* projInfo)
{
    const IRDXRecord* row = projInfo ? projInfo->GetRow(0) : nullptr;
    // The stored value is scaled by 1000 to match the other elevations: -0.45 becomes -450. A
    // missing table, row or field gives 0.
    return FieldValueFloat(row, "GroundElev", 0.0) * 1000.0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Settings and tables

TableSourceRef ResolveRuleContext(const TableSourceRef& ruleContext)
{
    // A context given by the rule wins; the global calculator setting is only the fallback.
    return ruleContext ? ruleContext : GCalculatorSetting();
}

namespace {

// A settings table's name, compared as the rule set's tables are found: without regard to case.
struct TTableName {
    std::string name;
    bool operator==(const TTableName& other) const { return SameText(name, other.name); }
};

struct TTableNameHash {
    size_t operator()(const TTableName& table) const
    {
        // Names that SameText finds equal must hash alike, or the set would hold both spellings;
        // hence the folding. The cast to unsigned char is needed because tolower is undefined for
        // negative char values.
        std::string folded = table.name;
        for (char& c : folded)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return std::hash<std::string>{}(folded);
    }
};

struct TSettingDefaultHash {
    size_t operator()(const TQTKSettingDefault& setting) const
    {
        // Multiplying one hash by 31 makes the order count, so a table and a field with swapped
        // names do not hash alike by construction.
        return std::hash<std::string>{}(setting.table) * 31 + std::hash<std::string>{}(setting.field);
    }
};

struct TEmptyMatchReadHash {
    size_t operator()(const TQTKEmptyMatchRead& read) const
    {
        return std::hash<int>{}(read.element) * 31 + std::hash<std::string>{}(read.name);
    }
};

TQTKSessionNotes<TTableName, TTableNameHash>& MissingSettingTables()
{
    static TQTKSessionNotes<TTableName, TTableNameHash> missing;
    return missing;
}

TQTKSessionNotes<TQTKSettingDefault, TSettingDefaultHash>& SettingDefaults()
{
    static TQTKSessionNotes<TQTKSettingDefault, TSettingDefaultHash> defaults;
    return defaults;
}

// The properties match expressions read as empty.
TQTKSessionNotes<TQTKEmptyMatchRead, TEmptyMatchReadHash>& EmptyMatchReads()
{
    static TQTKSessionNotes<TQTKEmptyMatchRead, TEmptyMatchReadHash> reads;
    return reads;
}

// A read of a settings row that gave the rule's default: noted where the row has no value there.
// Rows of other tables are passed by at the cost of a comparison (the table last looked at and
// whether it is a settings table are kept per thread).
void NoteSettingDefault(const IRDXRecord& record, std::string_view field)
{
    struct TLastTable {
        TQTKSessionStamp<> stamp;
        const IRDXTable* table = nullptr;
        const TQTKSettingTable* settings = nullptr;
    };
    thread_local TLastTable last;
    const IRDXTable* table = record.GetTable();
    // The stamp forces a fresh lookup in each session, since a table's address alone does not
    // prove that it is still the same table. Renew stands first so that the stamp is kept up to
    // date on every call.
    if (last.stamp.Renew() || table != last.table) {
        last.table = table;
        last.settings = nullptr;
        const std::string name = table ? table->GetName() : std::string();
        // The address of the matching entry is kept after the loop, so the list must live on
        // unchanged while the thread's stamp holds.
        for (const TQTKSettingTable& settings : GetSettingTables())
            if (SameText(settings.name, name))
                last.settings = &settings;
    }
    // A field the table lacks and a field that is null both count as having no value.
    if (!last.settings || (FieldExist(&record, field) && !record.IsNull(field)))
        return;
    SettingDefaults().Note({std::string(last.settings->name), std::string(field)});
}

void NoteEmptyMatchRead(const IQTKElementDrawObj* drawObj, const IRDXRecord* record, std::string_view name)
{
    // The note is filed under the draw object's index key when there is one. The record is touched
    // only without a draw object, and must not be null then.
    EmptyMatchReads().Note({drawObj ? drawObj->GetIndexKey() : record->GetID(), std::string(name)});
}

}  // namespace

std::vector<TQTKEmptyMatchRead> GetEmptyMatchReads()
{
    std::vector<TQTKEmptyMatchRead> reads = EmptyMatchReads().Get();
    // Threads add notes in no fixed order; sorting makes the list the same from run to run.
    std::sort(reads.begin(), reads.end());
    return reads;
}

// Returns the first row of a settings table, or null when the source, the database, the table or
// the row is absent. The static below runs its initialiser once, even when several threads arrive
// together, and the comma expression merely gives it a value after the observer has been set.
IRDXRecord* GetSettingRow(const TableSourceRef& ruleContext, std::string_view tableName)
{
    // The reads of the row that fall back on a default are told of from the first row on.
    static const bool observing = (SetFieldDefaultObserver(&NoteSettingDefault), true);
    (void)observing;
    // Rules read settings on every item on every thread: a context they give is read without
    // taking a reference to it (a count all threads would write).
    TableSourceRef session;
    if (!ruleContext)
        session = GCalculatorSetting();
    // The local reference keeps the global setting's source alive while the raw pointer is in use;
    // a given context is kept alive by the caller.
    const IRDXTableSource* source = ruleContext ? ruleContext.get() : session.get();
    const IRDXDatabase* database = source ? source->GetDatabase() : nullptr;
    const IRDXTable* table = database ? database->GetTable(tableName) : nullptr;
    // Only a table lacking in a database that is there is noted. Without a database nothing can be
    // said about the table.
    if (database && !table)
        MissingSettingTables().Note({std::string(tableName)});
    return table ? table->GetRow(0) : nullptr;
}

std::vector<std::string> GetMissingSettingTables()
{
    std::vector<std::string> names;
    for (TTableName& table : MissingSettingTables().Get())
        names.push_back(std::move(table.name));
    return names;
}

std::vector<TQTKSettingDefault> GetSettingDefaults()
{
    std::vector<TQTKSettingDefault> defaults = SettingDefaults().Get();
    std::sort(defaults.begin(), defaults.end());
    return defaults;
}

IRDXTable* FindTableNear(const IRDXDatabase* database, std::string_view tableName)
{
    if (!database)
        return nullptr;
    // The given database is asked first, so a table of the same name elsewhere in the model cannot
    // take its place. After that the first match in the model's database order wins.
    if (IRDXTable* table = database->GetTable(tableName))
        return table;
    const IRDXModel* model = database->GetModel();
    for (int i = 0; model && i < model->GetDatabaseCount(); ++i)
        if (IRDXTable* table = model->GetDatabaseByIndex(i)->GetTable(tableName))
            return table;
    return nullptr;
}

int GetInternalQtyRuleID(const TableSourceRef& ruleContext, int qtyId)
{
    // Unlike the settings reads, this does not fall back on the global setting: without a context
    // the answer is -1.
    const IRDXTable* rules = ruleContext ? FindTableNear(ruleContext->GetDatabase(), "InternalQtyCalcRule") : nullptr;
    for (int i = 0; rules && i < rules->GetRowCount(); ++i) {
        const IRDXRecord* row = rules->GetRow(i);
        // The first row for the quantity decides. A row without a "CalcRuleID" gives -1, the same
        // answer as no row at all.
        if (FieldValueInteger(row, "InternalQtyID", -1) == qtyId)
            return FieldValueInteger(row, "CalcRuleID", -1);
    }
    return -1;
}

bool FieldValueBoolean(const IRDXRecord* record, std::string_view field, bool defaultValue)
{
    if (!record || !FieldExist(record, field) || record->IsNull(field))
        return defaultValue;
    return record->GetAsBoolean(field);
}

IRDXRecord* FindMasterRecord(const IRDXRecord* record, std::string_view field)
{
    // Testing for the field first lets callers ask any table for a link it may not have; they get
    // null.
    return record && FieldExist(record, field) ? GetMasterRecord(record, field) : nullptr;
}

TQTKLineEndElevs GetLineEndElevs(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    const auto* shape = drawObj ? FastCast<const IQTKLineShape>(drawObj->GetShape()) : nullptr;
    TQTKLineEndElevs elevs;
    // A draw object without a shape is accepted only if the record itself holds all four
    // elevations. One missing value raises, because there is no shape to supply it.
    if (drawObj && !drawObj->GetShape())
        for (const char* field : {"StartPtBottomElev", "StartPtTopElev", "EndPtBottomElev", "EndPtTopElev"})
            if (!FieldExist(record, field) || record->IsNull(field))
                RaiseShapeLacking(drawObj, "line shape");
    if (shape)
        elevs = {shape->GetStartPtBottomElev(), shape->GetStartPtTopElev(), shape->GetEndPtBottomElev(),
                 shape->GetEndPtTopElev()};
    // The record's fields win one by one, and the shape fills the gaps. A record that holds only
    // "StartPtTopElev" takes the other three values from its line shape.
    return {FieldValueFloat(record, "StartPtBottomElev", elevs.startBottom),
            FieldValueFloat(record, "StartPtTopElev", elevs.startTop),
            FieldValueFloat(record, "EndPtBottomElev", elevs.endBottom),
            FieldValueFloat(record, "EndPtTopElev", elevs.endTop)};
}

const IPropValues* GetRecordPropValues(IRDXRecord* record)
{
    return PropsOf(GetRecordDrawObj(record));
}

double GetRecordPropFloat(IRDXRecord* record, std::string_view name, double defaultValue)
{
    return EdoPropValueFloat(GetRecordPropValues(record), name, defaultValue);
}

IRDXRecord* GetOwnerRecord(const IRDXRecord* record)
{
    const IRDXTable* table = record ? record->GetTable() : nullptr;
    // Tables without an "EDOPID" column have no owners, so their records answer null.
    return table && table->FindField("EDOPID") ? GetMasterRecord(record, "EDOPID") : nullptr;
}

int GetRecordElementTypeID(IRDXRecord* record)
{
    if (!record)
        return -1;
    if (const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record))
        return drawObj->GetElementTypeID();
    // The linked element is asked before the record's own field. Once that element is found its
    // answer is final, even when it is -1.
    if (const IRDXRecord* element = FindMasterRecord(record, "ElementID"))
        return FieldValueInteger(element, "ElementTypeID", -1);
    return FieldValueInteger(record, "ElementTypeID", -1);
}

std::vector<IRDXRecord*> GetElementRowsOfType(const IRDXTable* table, int typeId)
{
    std::vector<IRDXRecord*> found;
    if (!table)
        return found;
    // Where the table has the column, a view narrows the rows to the type beforehand; otherwise
    // the whole table is read.
    const ViewRef rows =
        FieldExist(table, "ElementTypeID")
            ? SyncCreateRdxStaticView(table, "ElementTypeID = " + std::to_string(typeId), "ElementTypeID", typeId)
            : ViewRef();
    const IRDXTable* read = rows ? rows.get() : table;
    // The type is tested again for each row. It is the only filter when there is no view, and with
    // one it matters too: the view goes by the stored column, while GetRecordElementTypeID asks
    // the draw object first.
    for (int i = 0; i < read->GetRowCount(); ++i)
        if (IRDXRecord* row = read->GetRow(i); GetRecordElementTypeID(row) == typeId)
            found.push_back(row);
    return found;
}

// ---------------------------------------------------------------------------
// Floors and project

IRDXRecord* GetRecordFloor(const IRDXRecord* record)
{
    return FindMasterRecord(record, "FloorID");
}

bool IsOnFirstFloor(const IRDXRecord* record)
{
    return FieldValueBoolean(RequireRecordStorey(record), "FirstFloorFlag", false);
}

bool IsFoundationFloorRecord(const IRDXRecord* floor)
{
    // "StartFloorNo" sorts the floors: 0 is a foundation floor, a negative number a basement. A
    // missing number reads as 1 and so is neither.
    return floor && StartFloorNo(floor) == 0;
}

bool IsOnFoundationFloor(const IRDXRecord* record)
{
    return IsFoundationFloorRecord(RequireRecordStorey(record));
}

bool IsOnBasementFloor(const IRDXRecord* record)
{
    const IRDXRecord* floor = RequireRecordStorey(record);
    return floor && StartFloorNo(floor) < 0;
}

IRDXRecord* FindFirstFloorOfRegion(const IRDXRecord* floor)
{
    const IRDXTable* table = floor ? floor->GetTable() : nullptr;
    if (!table)
        return nullptr;
    const int region = RegionOf(floor);
    for (int i = 0; i < table->GetRowCount(); ++i) {
        IRDXRecord* row = table->GetRow(i);
        // Goes by the flag, within the floor's own region; if several rows carry it, the first in
        // table order is returned.
        if (RegionOf(row) == region && FieldValueBoolean(row, "FirstFloorFlag", false))
            return row;
    }
    return nullptr;
}

IRDXRecord* FindLowestBasementFloor(const IRDXRecord* floor)
{
    const IRDXTable* table = floor ? floor->GetTable() : nullptr;
    if (!table)
        return nullptr;
    const int region = RegionOf(floor);
    IRDXRecord* lowest = nullptr;
    // Starts far above any building elevation, so the first basement found replaces it. If the
    // region has no basement, lowest stays null.
    double lowestElev = 2147483647.0;
    for (int i = 0; i < table->GetRowCount(); ++i) {
        IRDXRecord* row = table->GetRow(i);
        // Only basements of the same region compete. With structural elevations of -3.6 and -7.2
        // the second floor wins; on a tie the earlier row stays, since the comparison is strict.
        if (RegionOf(row) != region || StartFloorNo(row) >= 0)
            continue;
        const double elev = FieldValueFloat(row, "StructuralElevation", 0.0);
        if (elev < lowestElev) {
            lowestElev = elev;
            lowest = row;
        }
    }
    return lowest;
}

bool IsFirstFloorOfRegion(const IRDXRecord* floor)
{
    const IRDXTable* table = floor ? floor->GetTable() : nullptr;
    // Without a floor, or without a table to compare in, the answer is true, as it is when no row
    // of the region is found.
    if (!table)
        return true;
    const int region = RegionOf(floor);
    for (int i = 0; i < table->GetRowCount(); ++i) {
        const IRDXRecord* row = table->GetRow(i);
        // First means the region's first row in table order here, not the floor with
        // "FirstFloorFlag" that FindFirstFloorOfRegion looks for. The loop ends at that row either
        // way.
        if (RegionOf(row) == region)
            return row->GetID() == floor->GetID();
    }
    return true;
}

bool GetRegionFlag(const IRDXRecord* record)
{
    const IRDXRecord* floor = RequireRecordStorey(record);
    // The two gaps have opposite answers: no floor gives true, while a floor whose region has no
    // information gives false.
    if (!floor)
        return true;
    const TQTKRegionInfo* info = GetRegionInfo(RegionOf(floor));
    return info && info->flag;
}

double GetFloorStructuralElev(const IRDXRecord* record)
{
    // Scaled like the ground elevation, so the two can be compared: a stored 3.6 becomes 3600.
    return FieldValueFloat(RequireRecordStorey(record), "StructuralElevation", 0.0) * 1000.0;
}

double GetFloorStructuralElev(const IRDXRecord* record, bool /*flag*/)
{
    // The flag has no effect; both overloads give the same elevation.
    return GetFloorStructuralElev(record);
}

double GetProjectGroundElev(const IRDXRecord* record)
{
    const IRDXTable* table = record ? record->GetTable() : nullptr;
    return GroundElevOf(table ? FindTableNear(table->GetDatabase(), "ProjInfo") : nullptr);
}

double GetProjectGroundElev(const TableSourceRef& ruleContext)
{
    const TableSourceRef source = ResolveRuleContext(ruleContext);
    const IRDXTable* table = source ? FindTableNear(source->GetDatabase(), "ProjInfo") : nullptr;
    // The business data is searched only when the rule context and its model have no project
    // table. A table found there is used even if its elevation is empty, which reads as 0.
    if (!table) {
        const TableSourceRef business = GBusiness();
        table = business ? FindTableNear(business->GetDatabase(), "ProjInfo") : nullptr;
    }
    return GroundElevOf(table);
}

double GetBeamFormboardAngle(const TableSourceRef& ruleContext)
{
    // Read through GetSettingRow, so a database without the table leaves a note in addition to the
    // angle of 0.
    return FieldValueFloat(GetSettingRow(ruleContext, "QTKBeamCalcSettings"), "BeamFormboardAngle", 0.0);
}

// ---------------------------------------------------------------------------
// Element kinds

bool IsVirtualWallRecord(IRDXRecord* record)
{
    return IsWallOfType(record, 255);
}

bool IsPartitionWallRecord(IRDXRecord* record)
{
    return IsWallOfType(record, 254);
}

bool IsNonFloorSlabRecord(IRDXRecord* record)
{
    // A missing property reads as -1, so only a stored 0 makes a slab a non-floor slab. The
    // element's kind is not tested here.
    return EdoPropValueInteger(PropsOf(GetRecordDrawObj(record)), "IsFloorSlab", -1) == 0;
}

bool IsSingleBeamRecord(IRDXRecord* record)
{
    const IPropValues* values = PropsOf(GetRecordDrawObj(record));
    // The property must be there and hold a value, because 0 is the value looked for and an empty
    // property must not pass for it.
    return values && values->HasProp("Type2") && !values->IsPropNull("Type2") && values->GetInteger("Type2") == 0;
}

bool IsInnerDrawObj(const IQTKElementDrawObj* drawObj)
{
    // An element without the flag reads as 0 and counts as inner, so being outer takes a stored
    // value other than 0.
    return EdoPropValueInteger(PropsOf(drawObj), "InnerOuterFlag", 0) == 0;
}

bool IsOuterDrawObj(const IQTKElementDrawObj* drawObj)
{
    return !IsInnerDrawObj(drawObj);
}

bool IsInnerWallRecord(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    if (ElementTypeOf(drawObj) == CInsulatingWallUnitType) {
        // The unit's side is its insulating wall's: by "ElementID" when the
        // record names it, else the unit's owning element.
        if (IRDXRecord* wall = FindMasterRecord(record, "ElementID"))
            drawObj = GetRecordDrawObj(wall);
        else
            drawObj = drawObj->GetParentDrawObj();
    }
    return IsInnerDrawObj(drawObj);
}

bool IsOuterWallRecord(IRDXRecord* record)
{
    return !IsInnerWallRecord(record);
}

int GetTypeLevel(const IQTKElementDrawObj* drawObj, int index)
{
    // The index picks the property, 0 to 2, and also forms the last part of the dictionary key
    // below.
    static constexpr std::array<std::string_view, 3> typeFields = {"Type", "Type1", "Type2"};
    const IRDXRecord* record = drawObj ? drawObj->GetRecord() : nullptr;
    const IRDXTable* table = record ? record->GetTable() : nullptr;
    const IRDXTable* dict = table ? FindTableNear(table->GetDatabase(), "TypeDict") : nullptr;
    // The range test on the index has to precede its use as an array position further down.
    if (!dict || index < 0 || index > 2)
        return CQTKNoLevel;
    const int value = EdoPropValueInteger(drawObj->GetPropValues(), typeFields[static_cast<size_t>(index)], -1);
    if (value == -1)
        return CQTKNoLevel;
    // The values must follow the order of the field names in the lookup: the property's value goes
    // to "Index", and the index argument to "TypeIndex". An element of type 15 whose "Type1" is 3
    // is looked up as 15, 3, 1.
    const std::array<TRDXValue, 3> key = {std::int64_t{drawObj->GetElementTypeID()}, std::int64_t{value},
                                          std::int64_t{index}};
    const IRDXRecord* row = dict->Locate("ElementTypeID;Index;TypeIndex", key);
    return row ? FieldValueInteger(row, "Level", CQTKNoLevel) : CQTKNoLevel;
}

int GetEdoTypeLevel(IQTKCalculatorEDO* edo, int index)
{
    return edo ? GetTypeLevel(edo->GetElementDrawObj(), index) : CQTKNoLevel;
}

// ---------------------------------------------------------------------------
// Shapes

IQTKLineShape* GetRecordLineShape(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    // An insulating wall unit is measured by the shape of the element that owns it, so the
    // parent's draw object takes its place.
    if (ElementTypeOf(drawObj) == CInsulatingWallUnitType)
        drawObj = drawObj->GetParentDrawObj();
    return drawObj ? FastCast<IQTKLineShape>(drawObj->GetShape()) : nullptr;
}

namespace {

const IQTKShape* MeasuredShape(IRDXRecord* record, const char* what)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    if (ElementTypeOf(drawObj) == CInsulatingWallUnitType)
        drawObj = drawObj->GetParentDrawObj();
    // A draw object without a shape raises, naming what was wanted, whereas a record without a
    // draw object gives null. GetRecordLineShape, by contrast, answers null in both cases.
    if (drawObj && !drawObj->GetShape())
        RaiseShapeLacking(drawObj, what);
    return drawObj ? drawObj->GetShape() : nullptr;
}

}  // namespace

const IQTKShape* GetMeasuredShape(IRDXRecord* record)
{
    return MeasuredShape(record, "shape");
}

const IQTKLineShape* GetMeasuredLineShape(IRDXRecord* record)
{
    // A shape of another kind does not raise; it fails the cast and gives null.
    return FastCast<const IQTKLineShape>(MeasuredShape(record, "line shape"));
}

bool IsLineEntsParallel(IRDXRecord* a, IRDXRecord* b)
{
    // An element given only by a solid has no axis to compare.
    const IQTKLineShape* shapeA = GetMeasuredLineShape(a);
    const IQTKLineShape* shapeB = GetMeasuredLineShape(b);
    return shapeA && shapeB && TVRMPositionFunc2d::IsParallel(shapeA->GetLine(), shapeB->GetLine(), 0.002);
}

int IntersectLineEdoShapes(IQTKLineEdoInfo* a, IQTKLineEdoInfo* b)
{
    return IntersectShape(a, b);
}

void GetColumnNetElevRange(IQTKCalculatorEDO* edo, double& top, double& bottom)
{
    QTK_ASSERT(edo != nullptr);
    const IQTKPointShape* shape = PointShapeOf(edo->GetElementDrawObj());
    if (!shape)
        RaiseShapeLacking(edo->GetElementDrawObj(), "point shape");
    // The full height of the column is the starting point, and it stands when no cap or base is
    // related.
    top = shape->GetTopElev();
    bottom = shape->GetBottomElev();
    TRecordList related;
    edo->GetRelatedByType(CColumnCapType, &related);
    // A cap lowers the top to its underside, but only if that lies above the column's bottom, so
    // the range cannot turn over. A column from 0 to 3000 with a cap starting at 2700 ends at
    // 2700.
    for (const RecordRef& cap : related)
        if (const IQTKPointShape* capShape = PointShapeOf(GetRecordDrawObj(cap.get())))
            if (GreaterThan(capShape->GetBottomElev(), bottom))
                top = capShape->GetBottomElev();
    edo->GetRelatedByType(CColumnBaseType, &related);
    // Bases are handled after the caps, so their upper face is held against the top already
    // lowered. With a base reaching up to 300, the example above leaves 300 to 2700.
    for (const RecordRef& base : related)
        if (const IQTKPointShape* baseShape = PointShapeOf(GetRecordDrawObj(base.get())))
            if (LessThan(baseShape->GetTopElev(), top))
                bottom = baseShape->GetTopElev();
}

std::vector<IQTKElementDrawObj*> GetParamSubDrawObjs(IRDXRecord* record, int subId)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? drawObj->FindSubEDOByID(subId) : std::vector<IQTKElementDrawObj*>{};
}

bool IsIntegerInArray(int value, std::span<const int> items)
{
    for (int item : items)
        if (item == value)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Match expressions

std::string_view TrimMatchText(std::string_view text) noexcept
{
    // Blanks, line breaks and NULs, and the ideographic space (U+3000).
    constexpr std::string_view blanks(" \t\r\n\0", 5);
    // This character takes several bytes in UTF-8, so it is compared as a whole; its single bytes
    // also occur in other characters and must not be stripped one by one.
    constexpr std::string_view ideographicSpace = "\u3000";
    // Takes one character off one end in each turn and then starts over, because the kinds of
    // blank can be mixed in any order. Text made up of blanks ends as an empty view. The result
    // points into the caller's text, which must outlive it.
    for (;;) {
        if (!text.empty() && blanks.find(text.front()) != std::string_view::npos)
            text.remove_prefix(1);
        else if (!text.empty() && blanks.find(text.back()) != std::string_view::npos)
            text.remove_suffix(1);
        else if (text.starts_with(ideographicSpace))
            text.remove_prefix(ideographicSpace.size());
        else if (text.ends_with(ideographicSpace))
            text.remove_suffix(ideographicSpace.size());
        else
            return text;
    }
}

void GetMatchFieldValue(IRDXRecord* record, std::string_view name, TPXEValue& value)
{
    // With a fresh slot the field's kind is looked up on every call. A caller that reads one
    // identifier from many records saves this by passing a slot of its own to the other overload.
    TQTKMatchFieldSlot slot;
    GetMatchFieldValue(record, GetRecordDrawObj(record), name, value, slot);
}

void GetMatchFieldValue(IRDXRecord* record, const IQTKElementDrawObj* drawObj, std::string_view name, TPXEValue& value,
                        TQTKMatchFieldSlot& slot)
{
    QTK_ASSERT(record != nullptr);
    if (name == "Material" || name == "Type") {
        // These two identifiers are answered by the calculation object, not by the property
        // itself.
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, false);
        if (name == "Material") {
            value.SetAsString(TrimMatchText(edo->GetMaterial()));
        } else {
            value.SetAsInteger(edo->GetType());  // -1 without one, 0 for null
            const IPropValues* values = PropsOf(drawObj);
            // The value set above stays as it is; the note only records that the property behind
            // it was empty.
            if (!values || !values->HasProp(name) || values->IsPropNull(name))
                NoteEmptyMatchRead(drawObj, record, name);
        }
        return;
    }
    // A wall object knows its short-limb kind (deciding it for its group when
    // it is automatic); other elements answer from their properties.
    if (name == "ShortArmShearWall") {
        // A record without a wall object goes on to the property lookup below.
        if (const auto wall = RefCast<IQTKWallCalcEDO>(GetCalcEDO(record, false))) {
            value.SetAsInteger(wall->GetShortArmShearWallType());
            return;
        }
    }
    const IPropValues* values = PropsOf(drawObj);
    // A unit that lacks the property is answered by its owning element. From here on the draw
    // object is the owner's, so the field kind and the notes refer to the owner too.
    if ((!values || !values->HasProp(name)) && ElementTypeOf(drawObj) == CInsulatingWallUnitType) {
        drawObj = drawObj->GetParentDrawObj();
        values = PropsOf(drawObj);
    }
    if (!values || !values->HasProp(name)) {
        // With no property to read, the record's own field is the last resort, and it is read as
        // an integer. If that is empty as well, the identifier becomes null.
        if (FieldExist(record, name) && !record->IsNull(name)) {
            value.SetAsInteger(record->GetAsInteger(name));
        } else {
            value.SetNull();
            NoteEmptyMatchRead(drawObj, record, name);
        }
        return;
    }
    if (values->IsPropNull(name))
        NoteEmptyMatchRead(drawObj, record, name);
    const IRDXTable* table = drawObj->GetRecord() ? drawObj->GetRecord()->GetTable() : nullptr;
    // The slot remembers the table but not the name, so one slot may serve only one identifier.
    // Without a table nothing is remembered, and the kind is worked out on each call.
    if (!slot.table || slot.table != table) {
        const TRDXFieldDef* field = table ? table->FindField(name) : nullptr;
        slot.table = table;
        // A property that is no field of the table is treated as text.
        slot.kind = field ? RDXDataTypeToPXEDataType(field->type) : pdtString;
    }
    switch (slot.kind) {
        case pdtInteger:
            // An empty integer reads as -1 for a beam, so it does not match a condition on 0; for
            // other elements it reads as 0 and does match.
            if (values->IsPropNull(name))
                value.SetAsInteger(ElementTypeOf(drawObj) == CBeamType ? -1 : 0);
            else
                value.SetAsInteger(values->GetInteger(name));
            break;
        case pdtFloat:
            value.SetAsFloat(values->GetFloat(name));
            break;
        case pdtString:
            value.SetAsString(TrimMatchText(values->GetPropString(name)));
            break;
        case pdtBoolean:
            // Booleans are held as integers among the property values; any value other than 0 is
            // true.
            value.SetAsBoolean(values->GetInteger(name) != 0);
            break;
        default:
            QTK_ASSERT_MSG(false, "unsupported field kind of a match identifier");
    }
}

// ---------------------------------------------------------------------------
// Internal quantities and deduction details

std::vector<TQTKInternalQtyEntry> FindInternalQty(int elementTypeId, std::string_view name)
{
    // The rule kind set in GIsBillRule is part of the search, so the same name may give other
    // entries once it changes.
    return GEdoQtyManager().FindInternalQty(GIsBillRule != 0, elementTypeId, name);
}

double GetInternalQtyByName(int recordId, std::string_view name, double factor)
{
    const TableSourceRef business = GBusiness();
    const IRDXTable* elements = business ? FindTableNear(business->GetDatabase(), "ElementDrawObj") : nullptr;
    IRDXRecord* record = elements ? elements->GetRecordByID(recordId) : nullptr;
    // An unknown record gives 0 at once, without asking whether the quantity is pending.
    if (!record)
        return 0.0;
    for (const TQTKInternalQtyEntry& entry : FindInternalQty(GetRecordElementTypeID(record), name))
        if (entry.recordId == recordId)
            return entry.value * factor;
    // Reached only when no entry belongs to the record. A quantity still to be computed raises
    // here, so the 0 returned after it does not hide a read that came too early.
    ThrowIfQtyPending(GetRecordElementTypeID(record), recordId, name);
    return 0.0;
}

namespace {

TQTKPendingQtyCheck& PendingQtyCheck()
{
    // Stays empty until SetPendingQtyCheck is called, and ThrowIfQtyPending then treats nothing as
    // pending. No lock guards it, so it must not be replaced while other threads calculate.
    static TQTKPendingQtyCheck check;
    return check;
}

}  // namespace

void SetPendingQtyCheck(TQTKPendingQtyCheck check)
{
    PendingQtyCheck() = std::move(check);
}

void ThrowIfQtyPending(int elementTypeId, int recordId, std::string_view code)
{
    const TQTKPendingQtyCheck& check = PendingQtyCheck();
    const TQTKQtyPending when = check ? check(elementTypeId, recordId, code) : TQTKQtyPending::No;
    if (when == TQTKQtyPending::No)
        return;
    // The reason is passed on beside the text, so whoever catches it can tell a later item from a
    // later phase without reading the message.
    throw EQTKQuantityPending("it reads quantity \"" + std::string(code) + "\" of element " + std::to_string(recordId) +
                                  " (" + GetElementTypeName(elementTypeId) + "), which " +
                                  (when == TQTKQtyPending::LaterInElement ? "a later item of the element computes"
                                                                          : "a later phase computes"),
                              when);
}

namespace {

// The last detail of the calling thread's container when it belongs to the
// record and detail mode is on; nil otherwise.
TQTKDeductDetail* LastDetailOf(const IRDXRecord* record)
{
    if (!GIsDetailMode || !record)
        return nullptr;
    const TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    TQTKDeductDetail* last = container ? container->GetLast() : nullptr;
    // Records are compared by ID, not by address, so another object for the same row is accepted.
    // The test keeps a rule from changing a detail that was added for a different element.
    return last && last->GetRecord() && last->GetRecord()->GetID() == record->GetID() ? last : nullptr;
}

}  // namespace

void SetLastDeductDetailFlag(const IRDXRecord* record, std::uint8_t flag)
{
    if (TQTKDeductDetail* detail = LastDetailOf(record))
        detail->SetFlag(flag);
}

void ReplaceLastDeductExpr(const IRDXRecord* record, std::string (*format)(double), double value)
{
    TQTKDeductDetail* detail = LastDetailOf(record);
    // Nothing is changed unless there are both a matching detail and a formatter.
    if (detail && format)
        detail->SetDedcutExpr(format(value));
}

void ScaleLastDeductExpr(const IRDXRecord* record, double factor)
{
    TQTKDeductDetail* detail = LastDetailOf(record);
    if (!detail)
        return;
    const std::string& text = detail->GetDedcutExpr();
    double number = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The parser stops at the first character it cannot use, so the end must be checked as well:
    // "2*3" would otherwise be scaled as 2. Text that is empty or not one plain number is left as
    // it stands, while "12.5" with a factor of 0.5 becomes 6.25.
    if (ec != std::errc() || end != text.data() + text.size())
        return;
    detail->SetDedcutExpr(FloatToStr(FRound(number * factor, 4, 1e-12)));
}

int GetDeductDetailCount()
{
    const TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    // A count taken before a step can be handed to MarkDeductDetailsOriginalSince afterwards to
    // mark what was appended in between.
    return container ? container->GetCount() : 0;
}

void MarkDeductDetailsOriginalSince(int from)
{
    TQTKDeductDetailContainer* container = GIsDetailMode ? GetDeductDetailContainer() : nullptr;
    // A negative start is raised to 0, and a start at or past the count marks nothing. With five
    // details and a start of 3, those at positions 3 and 4 are marked. Outside detail mode the
    // container is null and the loop does not run.
    for (int i = std::max(from, 0); container && i < container->GetCount(); ++i)
        container->GetItems(i)->SetIsOriginalQty(true);
}
