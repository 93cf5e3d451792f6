/*
 * Answers two questions for the formwork of foundation units: which faces form a unit's bottom or
 * top, and which of two members gives way where they touch. In the comparisons -1 means that the
 * subject gives way, 1 that it holds, and 0 that nothing is to be deducted.
 * CompareFDUnitFormboardPriority filters by material first, then asks the norm's priority list and
 * settles ties by record id.
 */
#include "Calculator/Strategies/FDStrategies/QTKFDUnitFormboardPriority.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKIsolatedFDCalcEDOIntf.h"
#include "Calculator/Common/QTKPileCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

constexpr double CTol = 0.0010123456789;

// The unit's priority solid: its solid less the members of a lower material rank.
Ref<IQTKPolyhedron3dIntf> PrioritySolidOf(IQTKCalculatorEDO* unit)
{
    // A nil unit or an element type other than 82 and 83 ends in nil, which leaves FacesAtLevel
    // with an empty list.
    const IQTKElementDrawObj* drawObj = unit ? unit->GetElementDrawObj() : nullptr;
    const int type = drawObj ? drawObj->GetElementTypeID() : -1;
    if (type == 82)
        if (auto* isolated = FastCast<IQTKIsolatedFDUnitCalcEDO>(unit))
            return isolated->GetPrioritySolid();
    if (type == 83)
        if (auto* cap = FastCast<IQTKPileCapUnitCalcEDO>(unit))
            return cap->GetPrioritySolid();
    return nullptr;
}

// The faces of the priority solid looking along Z (+1 up, -1 down) whose own
// box reaches the unit's own solid's top (up) or bottom.
void FacesAtLevel(IQTKCalculatorEDO* unit, double z, std::vector<int>& faces)
{
    // Cleared before the early return, so a caller reusing a vector never sees faces of an earlier
    // unit.
    faces.clear();
    const Ref<IQTKPolyhedron3dIntf> priority = PrioritySolidOf(unit);
    const TVRMPolyhedron3d* solid = priority ? priority->GetPolyhedron() : nullptr;
    const Ref<IQTKPolyhedron3dIntf> own = unit->GetOriginalPolyhedronIntf();
    const TVRMPolyhedron3d* ownSolid = own ? own->GetPolyhedron() : nullptr;
    if (!solid || !ownSolid || !ownSolid->HasFaces())
        return;
    const TVRMBox3d box = ownSolid->GetBox();
    // The level comes from the unit's own solid, not from the priority solid, which may have been
    // cut. If the unit's top is at 500 and a cut leaves an upward face at 300, that face is not a
    // top face.
    const double level = z > 0 ? box.max.z : box.min.z;
    faces.reserve(solid->GetFaceCount());
    for (int i = 0; i < solid->GetFaceCount(); ++i) {
        const TVRMFace3d& face = solid->GetFace(i);
        const TVRMBox3d faceBox = face.GetBox();
        // The indexes collected count the faces of the priority solid, so they must be used with
        // that solid, as PriorityFaceShell does.
        if (SameValue(face.GetNormal().z, z, CTol) && SameValue(z > 0 ? faceBox.max.z : faceBox.min.z, level, CTol))
            faces.push_back(i);
    }
}

// The "FormboardPriority" list of the "NormCalcRule" rule set; nil when the
// rule set, its table, row or list is missing.
const IRDXTable* NormPriorityList(const TableSourceRef& ruleContext)
{
    const TableSourceRef source = ResolveRuleContext(ruleContext);
    const IRDXDatabase* database = source ? source->GetDatabase() : nullptr;
    if (!database)
        return nullptr;
    const IRDXModel* model = database->GetModel();
    // With a model the rule set is looked up by name; a database without a model is accepted only
    // if it is the rule set itself.
    const IRDXDatabase* rules =
        model ? model->GetDatabaseByName("NormCalcRule") : (database->GetName() == "NormCalcRule" ? database : nullptr);
    const IRDXTable* table = rules ? rules->GetTable("QTKOtherCalcSetting") : nullptr;
    const IRDXRecord* row = table ? table->GetRow(0) : nullptr;
    return row ? row->GetDetail("FormboardPriority") : nullptr;
}

int PlaceIn(const IRDXTable* list, int typeId)
{
    // A missing list gives -1 like a type that is not in it, and of duplicate entries the first
    // counts.
    for (int i = 0; list && i < list->GetRowCount(); ++i)
        if (FieldValueInteger(list->GetRow(i), "ElementFormboardPriority", -1) == typeId)
            return i;
    return -1;
}

int SignOf(long long value)
{
    // Callers subtract in long long, so the difference of two int values cannot overflow before
    // its sign is taken.
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

}  // namespace

void GetFDUnitBottomFaceIndexes(IQTKCalculatorEDO* unit, std::vector<int>& faces)
{
    FacesAtLevel(unit, -1.0, faces);
}

void GetFDUnitTopFaceIndexes(IQTKCalculatorEDO* unit, std::vector<int>& faces)
{
    FacesAtLevel(unit, 1.0, faces);
}

int CompareNormFormboardPriority(IRDXRecord* subject, IRDXRecord* object, const TableSourceRef& ruleContext)
{
    const IRDXTable* list = NormPriorityList(ruleContext);
    const int subjectPlace = PlaceIn(list, GetRecordElementTypeID(subject));
    // An unlisted subject gives way before the object is looked up, which is also the outcome when
    // there is no list.
    if (subjectPlace < 0)
        return -1;
    const int objectPlace = PlaceIn(list, GetRecordElementTypeID(object));
    if (objectPlace < 0)
        return 1;
    // An earlier place wins: subject at 2 and object at 5 give 3, so 1, and the subject holds.
    return SignOf(static_cast<long long>(objectPlace) - subjectPlace);
}

int CompareFDUnitFormboardPriority(IRDXRecord* subject, IRDXRecord* object, const TableSourceRef& ruleContext)
{
    if (!subject || !object)
        return 0;
    const IQTKElementDrawObj* objectObj = GetRecordDrawObj(object);
    const IPropValues* props = objectObj ? objectObj->GetPropValues() : nullptr;
    if (props && props->HasProp("Material")) {
        const Ref<IQTKCalculatorEDO> a = GetCalcEDO(subject, true);
        const Ref<IQTKCalculatorEDO> b = GetCalcEDO(object, true);
        // Members of different material rank have no formwork contest, and
        // SubtractByFDUnitPriority then takes nothing.
        if (CompareEdoMaterialRank(a.get(), b.get()) != 0)
            return 0;
    } else {
        const int type = GetRecordElementTypeID(object);
        // Without a "Material" property only types 19 and 20 go on to the list; against other
        // types the subject holds.
        if (type != 19 && type != 20)
            return 1;
    }
    const int priority = CompareNormFormboardPriority(subject, object, ruleContext);
    if (priority != 0)
        return priority;
    // Reached when both share a place in the list, as two units of one type do. The smaller id
    // holds: subject 7 against object 12 gives 1, the reverse -1, and the same record 0.
    return SignOf(static_cast<long long>(object->GetID()) - subject->GetID());
}
