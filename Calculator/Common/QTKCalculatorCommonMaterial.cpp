/*
 * Decides which of two touching elements gives way by what they are made of, resolving material
 * text, table level, concrete grade or formwork list position for each side and comparing the
 * results. An element's text leads to its row in the host material table, and the row's level or
 * type drives the rank and cast-concrete answers; text tests and defaults by element type stand in
 * where there is no row or no "Material". Ranks are shared through the host's material helper,
 * with a copy per thread in front of it. The wall functions at the end work on wall objects
 * obtained from the records and read the material mode from the first wall, so the order of the
 * arguments matters there.
 */
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"

#include <cstdint>
#include <unordered_map>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKMatchedMaterial.h"
#include "Host/ElementModel/QTKRequiredProps.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKSessionStamp.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/NameList.h"

namespace {

constexpr std::string_view CConcreteText = "混凝土";
constexpr std::string_view CConcreteShortText = "砼";
constexpr std::string_view CBlockText = "砌块";
constexpr std::string_view CPrecastText = "预制";

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// Matches anywhere in the text, so "加气混凝土" and "混凝土砌块" pass too; callers that must not count such
// materials rule them out themselves.
bool NamesConcrete(std::string_view text)
{
    return Contains(text, CConcreteText) || Contains(text, CConcreteShortText);
}

// Takes a long long so that callers can widen before subtracting: levels go up to 2147483647, and
// an int difference against a negative level could overflow.
int Sign(long long value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// True also guarantees that the element has property values, which OwnMaterialText relies on when
// it dereferences them unchecked.
bool HasMaterial(const IQTKElementDrawObj* drawObj)
{
    const IPropValues* values = drawObj ? drawObj->GetPropValues() : nullptr;
    return values && values->HasProp("Material");
}

// An element without "Material" is taken by its kind's stated default, named with the element.
void NoteDefaultedMaterial(const IQTKElementDrawObj* drawObj)
{
    if (const TQTKDefaultedProp* prop = FindDefaultedProp(drawObj->GetElementTypeID(), "Material"))
        NoteDefaultedRead({drawObj->GetIndexKey(), prop});
}

std::string OwnMaterialText(const IQTKElementDrawObj* drawObj)
{
    return GetElementMaterialText(drawObj, drawObj->GetPropValues()->GetPropString("Material"));
}

// The material table row of the element's type and material text; nil when
// the element has no "Material" or the host has no table.
const IRDXRecord* FindMaterialRow(const IQTKElementDrawObj* drawObj)
{
    return HasMaterial(drawObj) ? ::FindMaterialRow(drawObj, OwnMaterialText(drawObj)) : nullptr;
}

bool IsTypeIn(int typeId, std::initializer_list<int> types)
{
    for (int t : types)
        if (t == typeId)
            return true;
    return false;
}

// The subject gives way to an object of the kind by grade, then by record id.
bool IsCutByGrade(IRDXRecord* subject, IRDXRecord* object, int kindTypeId)
{
    // Grade counts only between two of the kind; against an object of any other type the subject
    // gives way at once. The subject's own type is not tested here.
    if (GetRecordElementTypeID(object) != kindTypeId)
        return true;
    switch (CompareConcGrade(subject, object)) {
        case -1:
            return true;
        case 1:
            return false;
        default:
            // Strict comparison, so of two distinct records of equal grade exactly one gives way:
            // of ids 12 and 15, 15 is cut by 12 and 12 is not cut by 15. A record never gives way
            // to itself.
            return object->GetID() < subject->GetID();
    }
}

Ref<IQTKWallCalcEDO> WallObjectOf(IRDXRecord* record)
{
    return record ? RefCast<IQTKWallCalcEDO>(GetCalcEDO(record, true)) : nullptr;
}

// The pair's kind under A's material-only mode.
bool IsWallObjectPairSameKind(IQTKWallCalcEDO& a, IQTKWallCalcEDO& b)
{
    const std::string textA = a.GetMaterial();
    const std::string textB = b.GetMaterial();
    switch (a.GetCalcByOnlyMaterial()) {
        case 1:
            return IsConcreteMaterialText(textA) && IsConcreteMaterialText(textB);
        case 2: {
            const auto qualifies = [](std::string_view text) {
                return IsConcreteMaterialText(text) || ContainsSolidBrick(text);
            };
            return qualifies(textA) && qualifies(textB);
        }
        default:
            return false;
    }
}

}  // namespace

const IRDXRecord* FindMaterialRow(const IQTKElementDrawObj* drawObj, std::string_view text)
{
    const TableRef table = GMaterialTable();
    if (!table || !drawObj)
        return nullptr;
    const int typeId = drawObj->GetElementTypeID();
    for (int i = 0; i < table->GetRowCount(); ++i) {
        const IRDXRecord* row = table->GetRow(i);
        // The type default of -1 keeps a row without a type from matching an ordinary element, and
        // the field test comes before the read of "Description". The scan stops at the first
        // match, so row order decides between duplicates.
        if (FieldValueInteger(row, "ElementTypeID", -1) == typeId && FieldExist(row, "Description") &&
            SameText(row->GetAsString("Description"), text))
            return row;
    }
    return nullptr;
}

bool IsConcreteMaterialText(std::string_view text)
{
    // These exclusions must come before the search for concrete words, because the excluded texts
    // can contain them: "混凝土砌块" holds "混凝土" yet is rejected here.
    if (SameText(text, "加气砼块") || SameText(text, "加气混凝土") || Contains(text, CBlockText))
        return false;
    return NamesConcrete(text);
}

bool ContainsSolidBrick(std::string_view text)
{
    return Contains(text, "实心砖");
}

std::string GetElementMaterialText(const IQTKElementDrawObj* drawObj, std::string_view text)
{
    const int typeId = drawObj ? drawObj->GetElementTypeID() : -1;
    // Without a draw object the type is -1, so the text comes back as given. For types other than
    // 36 and 37 an empty text stays empty.
    if (!text.empty() || (typeId != 36 && typeId != 37))
        return std::string(text);
    return GetFinishMaterial(drawObj);
}

std::string GetFinishMaterial(const IQTKElementDrawObj* drawObj)
{
    if (!drawObj)
        return {};
    const IPropValues* values = drawObj->GetPropValues();
    if (!values || !values->HasProp("Material") || values->IsPropNull("Material"))
        return GetMatchedMaterial(drawObj);
    return values->GetPropString("Material");
}

std::string GetFinishMaterial(IRDXRecord* record)
{
    return GetFinishMaterial(GetRecordDrawObj(record));
}

int GetMaterialLevel(const IQTKElementDrawObj* drawObj)
{
    const IRDXRecord* row = FindMaterialRow(drawObj);
    // A missing row or level gives the largest int, so an element of unknown material loses to one
    // with any lower level.
    return row ? FieldValueInteger(row, "Level", CQTKNoLevel) : CQTKNoLevel;
}

int GetMaterialTableType(const IQTKElementDrawObj* drawObj)
{
    const IRDXRecord* row = FindMaterialRow(drawObj);
    return row ? FieldValueInteger(row, "Type", -1) : -1;
}

bool IsCastConcreteElement(const IQTKElementDrawObj* drawObj, bool noteDefault)
{
    if (!drawObj)
        return false;
    if (!HasMaterial(drawObj)) {
        if (noteDefault)
            NoteDefaultedMaterial(drawObj);
        return IsTypeIn(drawObj->GetElementTypeID(), {19, 21, 63});
    }
    // The table has the first word, and the text is read only when the type is -1. A text "预制混凝土"
    // is therefore not cast in place when it has no row, but is when its row has type 0.
    switch (GetMaterialTableType(drawObj)) {
        case 0:
            return true;
        case -1: {
            const std::string text = OwnMaterialText(drawObj);
            return NamesConcrete(text) && !Contains(text, CBlockText) && !Contains(text, CPrecastText);
        }
        default:
            return false;
    }
}

bool IsConcreteElement(const IQTKElementDrawObj* drawObj)
{
    if (!drawObj)
        return false;
    if (!HasMaterial(drawObj)) {
        NoteDefaultedMaterial(drawObj);
        return IsTypeIn(drawObj->GetElementTypeID(), {19, 20, 21, 63});
    }
    // Goes by the text alone and never asks the table, so "预制混凝土" counts as concrete here although
    // IsCastConcreteElement refuses it when the table does not know it.
    return IsConcreteMaterialText(OwnMaterialText(drawObj));
}

int GetMaterialRank(TQTKMaterialHelper& cache, const IQTKElementDrawObj* drawObj)
{
    const int key = drawObj->GetRecord()->GetID();
    // Deductions compare the ranks of the same neighbours again and again, on every thread:
    // what a thread has read from the helper in this session it keeps, so that the helper's
    // lock, which all threads share, is taken once per record and thread.
    struct TThreadRanks {
        // Ties the thread's copy to one session and one helper; when Renew reports a change the
        // copy is dropped, since record ids from another session or helper could otherwise answer
        // with stale levels.
        TQTKSessionStamp<const TQTKMaterialHelper*> stamp;
        std::unordered_map<int, int> levels;
    };
    thread_local TThreadRanks known;
    if (known.stamp.Renew(GetCalculationSessionNumber(), &cache))
        known.levels.clear();
    if (const auto it = known.levels.find(key); it != known.levels.end())
        return it->second;
    int level = CQTKNoLevel;
    if (!cache.Find(key, level)) {
        // Computed outside the helper's lock: the level of a record never
        // changes, and the helper keeps the first value stored.
        cache.Add(key, GetMaterialLevel(drawObj));
        // Reads the level back instead of using the one just computed: if another thread stored
        // its value first, this thread takes that one too, and all agree.
        cache.Find(key, level);
    }
    known.levels.emplace(key, level);
    return level;
}

int CompareMaterialRank(const IQTKElementDrawObj* a, const IQTKElementDrawObj* b)
{
    if (!a || !b)
        return 0;
    // B minus A, because the lower level wins: A at 10 and B at 20 give 1, so A takes precedence.
    // Two elements without a level give 0.
    return Sign(static_cast<long long>(GetMaterialRank(GMaterialHelper(), b)) - GetMaterialRank(GMaterialHelper(), a));
}

int CompareEdoMaterialRank(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    if (!a || !b)
        return 0;
    // The element objects answer from the material cache: fill it first.
    GetMaterialRank(GMaterialHelper(), a->GetElementDrawObj());
    GetMaterialRank(GMaterialHelper(), b->GetElementDrawObj());
    return Sign(static_cast<long long>(b->GetMaterialLevel()) - a->GetMaterialLevel());
}

int GetUnitMaterialRank(IQTKCalculatorEDO* edo)
{
    const IQTKElementDrawObj* drawObj = edo->GetElementDrawObj();
    const int rank = GetMaterialRank(GMaterialHelper(), drawObj);
    // The fallbacks below also serve an element whose material has no row in the table. They are
    // not put in the cache, so GetMaterialRank still answers CQTKNoLevel for the same element.
    if (rank != CQTKNoLevel)
        return rank;
    const int typeId = drawObj->GetElementTypeID();
    if (IsTypeIn(typeId, {19, 21, 63}))
        return 20;
    return typeId == 20 ? 10 : CQTKNoLevel;
}

int CompareFormboardPriority(IRDXRecord* a, IRDXRecord* b, const TableSourceRef& ruleContext)
{
    const IQTKElementDrawObj* objectDraw = GetRecordDrawObj(b);
    const int typeB = GetRecordElementTypeID(b);
    if (!IsCastConcreteElement(objectDraw)) {
        // An object that is not cast in place is settled here without the settings list: concrete
        // by text, or type 14 or 24, goes before the subject, and anything else yields to it.
        if (IsConcreteElement(objectDraw) || typeB == 14 || typeB == 24)
            return -1;
        return 1;
    }
    const IRDXRecord* settings = GetSettingRow(ruleContext, "QTKOtherCalcSetting");
    const IRDXTable* list = settings ? settings->GetDetail("FormboardPriority") : nullptr;
    // Place of the type's first entry in the list, or -1 when it is absent. Without a list every
    // type is absent, so any cast object then gets -1 from the test of A below.
    const auto position = [list](int typeId) {
        for (int i = 0; list && i < list->GetRowCount(); ++i)
            if (FieldValueInteger(list->GetRow(i), "ElementFormboardPriority", -1) == typeId)
                return i;
        return -1;
    };
    const int positionA = position(GetRecordElementTypeID(a));
    // A is tested before B, so when neither type is listed the answer is -1 whichever way round
    // the two are passed.
    if (positionA < 0)
        return -1;
    const int positionB = position(typeB);
    if (positionB < 0)
        return 1;
    // The size is a distance in the list and not limited to 1: A at place 3 and B at place 1 give
    // -2. Callers should test the sign only.
    return positionB - positionA;
}

int CompareConcGrade(IRDXRecord* a, IRDXRecord* b)
{
    const auto grade = [](IRDXRecord* record) {
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
        return EdoPropValueInteger(drawObj ? drawObj->GetPropValues() : nullptr, "ConcGradeID", 0);
    };
    const int gradeA = grade(a);
    const int gradeB = grade(b);
    // A minus B, the reverse of the material ranks, since here the higher number wins. A record
    // without a draw object or grade counts as 0.
    return Sign(static_cast<long long>(gradeA) - gradeB);
}

bool IsColumnBaseCutBy(IRDXRecord* subject, IRDXRecord* object)
{
    return IsCutByGrade(subject, object, 28);
}

bool IsColumnCapCutBy(IRDXRecord* subject, IRDXRecord* object)
{
    return IsCutByGrade(subject, object, 27);
}

bool IsPileCutBy(IRDXRecord* subject, IRDXRecord* object)
{
    return IsCutByGrade(subject, object, 54);
}

int ComparePartitionWall(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    if (!a || !b)
        return 0;
    const auto isWall = [](IQTKCalculatorEDO* edo) { return edo->GetElementDrawObj()->GetElementTypeID() == 0; };
    // One-sided: with the partition wall as B the answer is 0, not 1, so a caller that needs both
    // directions has to ask twice.
    if (isWall(a) && a->GetType() == 254 && isWall(b) && b->GetType() != 254)
        return -1;
    return 0;
}

bool IsWallPairSameKind(IRDXRecord* a, IRDXRecord* b)
{
    const Ref<IQTKWallCalcEDO> wallA = WallObjectOf(a);
    const Ref<IQTKWallCalcEDO> wallB = WallObjectOf(b);
    return wallA && wallB && IsWallObjectPairSameKind(*wallA, *wallB);
}

int CompareWallMaterialPair(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b, TQTKEdoCompareFunc otherwise)
{
    QTK_ASSERT(otherwise != nullptr);
    auto* wallA = FastCast<IQTKWallCalcEDO>(a);
    auto* wallB = FastCast<IQTKWallCalcEDO>(b);
    if (wallA && wallB && IsWallObjectPairSameKind(*wallA, *wallB))
        return 2;
    return otherwise(a, b);
}

bool IsConcreteWallLinked(IRDXRecord* a, IRDXRecord* b)
{
    const Ref<IQTKWallCalcEDO> wallA = WallObjectOf(a);
    const Ref<IQTKWallCalcEDO> wallB = WallObjectOf(b);
    // The text and state tests come first, so A's list of fill walls is walked only for a pair
    // that can still qualify. The link is read from A's side: B's id is looked up in A's list.
    return wallA && wallB && IsConcreteMaterialText(wallA->GetMaterial()) && wallB->GetFillWallOverlayState() == 2 &&
           WallLinksId(b->GetID(), a);
}

bool WallLinksId(int id, IRDXRecord* wall)
{
    const Ref<IQTKWallCalcEDO> wallObject = WallObjectOf(wall);
    if (!wallObject)
        return false;
    // Only the listed ids: the answer past the end (-1) is no fill wall.
    const int count = wallObject->GetOverlayFillWallCount();
    for (int i = 0; i < count; ++i)
        if (wallObject->GetOverlayFillWallID(i) == id)
            return true;
    return false;
}
