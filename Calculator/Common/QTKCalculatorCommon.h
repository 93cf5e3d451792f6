// How rules and element objects obtain the calculation element object of a
// host record: created once per element by the element factory, attached to
// the host element, registered, and prepared once.
#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// The host object behind a record is not an element draw object.
class EQTKNotElementDrawObj : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The element draw object behind a record; nil for a nil record or a record
// without an object. An object of another kind raises EQTKNotElementDrawObj.
IQTKElementDrawObj* GetRecordDrawObj(IRDXRecord* record);

// A measure needs a shape the element lacks: an element given only by a
// solid has its volume, but no axis line, outline or section to measure along.
class EQTKShapeLacking : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Raises EQTKShapeLacking naming the element and what it lacks
// ("element 2 (wall) has no line shape").
[[noreturn]] void RaiseShapeLacking(const IQTKElementDrawObj* drawObj, const char* shape);
// An element the reader refused, met where its kind is looked for (or where any kind is: one
// refused for its kind, of none of ours, may be of any), fails what is measured, naming it: its
// shape, solid and properties are not known, so it is never passed over as if it were not there.
void RaiseIfRefused(const IQTKElementDrawObj* drawObj);
// RaiseIfRefused for an element met where some kinds are looked for: `kindLookedFor` tells whether
// its own is one; one refused for its kind (of none of ours) may be any, and raises as well.
void RaiseIfRefusedOfKind(const IQTKElementDrawObj* drawObj, bool kindLookedFor);
// Whether the reader refused the element (RaiseIfRefused would raise).
bool IsRefused(const IQTKElementDrawObj* drawObj);

// The element object attached to the draw object, created and registered on
// the first request (under the host's per-record creation lock, with a second
// check inside it); prepared when Prepare is True. A nil draw object is an
// assertion failure.
Ref<IQTKCalculatorEDO> GetOrCreateCalcEDO(IQTKElementDrawObj* drawObj, bool prepare);

// GetRecordDrawObj then GetOrCreateCalcEDO; when either raises, both are run
// once more and a second failure reaches the caller. Rules ask with Prepare
// True; element objects building their related lists with False.
Ref<IQTKCalculatorEDO> GetCalcEDO(IRDXRecord* record, bool prepare);
inline Ref<IQTKCalculatorEDO> GetCalcEDO(const RecordRef& record, bool prepare)
{
    return GetCalcEDO(record.get(), prepare);
}

// The element object of GetOrCreateCalcEDO or GetCalcEDO, borrowed: no
// reference is taken for the caller. Every thread of a calculation looks up
// its neighbours' objects all the time, and a counted lookup writes on the
// object's count, which all threads share. The element and the registry hold
// the object until the calculation has ended (FreeCalcEDOs, or the workers'
// release of their own objects after the last rule ran), so the pointer
// stays valid while the calculation that asked runs; hold a Ref to keep it
// beyond that.
IQTKCalculatorEDO* BorrowCalcEDO(IQTKElementDrawObj* drawObj, bool prepare);
IQTKCalculatorEDO* BorrowCalcEDO(IRDXRecord* record, bool prepare);

// An element's own solid, held for the caller: it stays valid while the
// result lives, also when another thread rebuilds the element's solid (a slab
// freeing its cache, a ribbon or strip foundation redrawing its lines) or the
// original-solid cache lets it go. Never keep the bare pointer of
// GetOriginalPolyhedron past such a moment. Nil for a nil object; the record
// form prepares the record's object.
std::shared_ptr<const TVRMPolyhedron3d> HoldOriginalSolid(IQTKCalculatorEDO* edo);
std::shared_ptr<const TVRMPolyhedron3d> HoldOriginalSolid(IRDXRecord* record);

// Prepares the object once. In detail mode the owner element is prepared
// first. A thread asking while another one prepares waits until it is done; a
// request made from inside the object's own preparation returns at once. A
// preparation that fails leaves the object unprepared (state 0), so the next
// request prepares it again.
void PrepareCalcEDO(IQTKElementDrawObj* drawObj, IQTKCalculatorEDO* edo);

// Every element object created, and their records, in creation order
// (GCalcalatorEDOs, GCalcEDORecords).
std::vector<Ref<IQTKCalculatorEDO>> GetCalcEDOs();
std::vector<RecordRef> GetCalcEDORecords();
int GetCalcEDOCount();
// Detaches every registered element object from its host element, frees the
// solid caches and forgets the objects and the line extensions they registered.
// The host calls it before it frees a model (element objects refer to records
// of other elements, so they must go first).
void FreeCalcEDOs();
// Whether elements of the kind search their whole storey for related elements
// (floor areas: their search box is open in plan). Reading the test boxes of
// the storey's elements builds their solids: the take-off makes these lists
// after every other list, when those boxes are known.
bool SearchesWholeStorey(int elementTypeId);
// Lets go of what element objects share across one model: the elements whose
// search box is not their own box, found once per model (with the model's
// element table and box service). FreeCalcEDOs calls it; the next search finds
// them again. Defined with the element-object base class.
void ReleaseWideSearchers();
