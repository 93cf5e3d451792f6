// Freeing a calculation's element objects on the threads that made them.
//
// FreeCalcEDOs frees every object on the thread that ends the calculation
// (and helpers of its own): memory that other threads took, and on a large
// model a good part of the calculation's time. A host that calculates on
// worker threads can let each worker free what it made before it ends, in
// these steps, every worker finishing a step before any starts the next:
//   1. own = TakeOwnCalcEDOs(), then ClearCalcCache on each of own;
//   2. each of own detached from its element (SetCalcEDO(nullptr));
//   3. on one of the workers, taken = TakeAllSolidCaches(), then
//      ReleaseCalcEDOCaches();
//   4. each worker's part of taken freed, and own released.
// What no worker took (objects made on other threads, those of a worker that
// stopped early) FreeCalcEDOs frees as before. A host whose set-up steps made
// objects on threads that have ended (or on its calling thread, which waits)
// can have the workers free those too: once every worker has taken its own,
// one of them takes the rest (TakeAllCalcEDOs), and the workers add them to
// their own, before step 1's ClearCalcCache.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

// The element objects the calling thread made, taken out of the registry.
std::vector<Ref<IQTKCalculatorEDO>> TakeOwnCalcEDOs();

// Every element object left in the registry, taken out of it, in the order
// they were made.
std::vector<Ref<IQTKCalculatorEDO>> TakeAllCalcEDOs();

// Lets go of the shared solid caches and of what the objects registered
// beside them (line extensions, hung-ceiling outlines, wide searchers).
void ReleaseCalcEDOCaches();

// Empties the bounded caches of the solids an element builds for its own
// quantities (cached original and extended solids, the finishes' half-block
// and extended solids) while the objects stay: a host that calculates element
// kinds in turn calls it between two kinds, so that what one kind built does
// not stay to the end of the calculation. A solid asked again is built again.
// The relation solids stay: the related lists of the later kinds test against
// them, and building them again would cost more time than they hold memory.
void EmptySolidCaches();

class TQTKLinkListItem;

// The solids EmptySolidCaches lets go of, taken out of their caches (which are
// empty from then on, as after EmptySolidCaches) but not freed yet: a host
// whose workers wait between two kinds takes them on one thread and has each
// worker free its part as it goes on with the next kind.
class TQTKTakenSolids {
public:
    TQTKTakenSolids();
    ~TQTKTakenSolids();
    TQTKTakenSolids(TQTKTakenSolids&&) noexcept;
    TQTKTakenSolids& operator=(TQTKTakenSolids&&) noexcept;

    // Frees part `part` of `parts` of them; the parts may be freed side by side.
    void Free(size_t part, size_t parts);

private:
    friend TQTKTakenSolids TakeSolidCaches();
    friend TQTKTakenSolids TakeAllSolidCaches();
    friend void HandOverLetGoSolid(Ref<IQTKPolyhedron3dIntf> holder);
    std::vector<std::unique_ptr<TQTKLinkListItem>> items_;
    std::vector<Ref<IQTKPolyhedron3dIntf>> holders_;  // those LetGoOfRebuildableOriginals let go of
};
TQTKTakenSolids TakeSolidCaches();

// What TakeSolidCaches takes, and the relation solids as well: the shared
// solid caches ReleaseCalcEDOCaches lets go of, taken at the end of a
// calculation while the workers wait, for each worker to free its part (on a
// large model one worker freeing them all while the others waited was the
// longest step of the end).
TQTKTakenSolids TakeAllSolidCaches();

// The element objects of every kind but those of KindsToCome let go of the
// original solid each built itself when first asked and builds again, the
// same, when asked again (IQTKCalculatorEDO::LetGoOfRebuildableOriginal). A
// host that calculates element kinds in turn calls it between two kinds, while
// no rule runs, with the kinds it has still to calculate: the originals built
// for one kind's quantities, or for the relation tests of its searches, stayed
// on their objects to the end of the calculation; those of the kinds to come
// stay for their own quantities. Only the objects that said they hold such a
// solid (NoteRebuildableOriginalHeld) are visited.
// With `letGo`, the solids the objects let go of are put there, not freed: a host whose
// workers wait between two kinds has each free its part as it goes on with the next kind.
void LetGoOfRebuildableOriginals(const TQTKElementTypeSet& kindsToCome, TQTKTakenSolids* letGo = nullptr);

// The objects LetGoOfRebuildableOriginals visits, taken out while no rule runs, for a host whose
// workers wait between two kinds to visit them side by side: each worker visits runs of them,
// putting what they let go of in a `letGo` of its own, and every run is visited before a rule
// runs again. Visited on the one thread that took them, the objects of the first kinds (some
// thousand walls or slabs) were a good part of the wait between two kinds.
class TQTKRebuildableHolders {
public:
    std::size_t Count() const noexcept { return objects_.size(); }
    // Visits objects [from, to).
    void LetGo(std::size_t from, std::size_t to, TQTKTakenSolids* letGo) const;

private:
    friend TQTKRebuildableHolders TakeRebuildableHolders(const TQTKElementTypeSet& kindsToCome);
    TQTKElementTypeSet kindsToCome_;
    std::vector<Ref<IQTKCalculatorEDO>> objects_;
};
TQTKRebuildableHolders TakeRebuildableHolders(const TQTKElementTypeSet& kindsToCome);

// Called by an object in LetGoOfRebuildableOriginal with each solid it lets go of: put in the
// caller's `letGo` when it gave one, else freed here.
void HandOverLetGoSolid(Ref<IQTKPolyhedron3dIntf> holder);

// Said by an object when it comes to hold an original it builds again, once
// until it lets go of it: between two kinds the objects of the kinds done are
// visited, not every object of the calculation.
void NoteRebuildableOriginalHeld(IQTKCalculatorEDO* edo);

// While on, an element object whose related list is not made yet answers a
// request for its related elements of some kinds by searching those kinds only
// (the same elements, in the same order, as its list will hold) and leaves the
// list to be made later. A host that makes every list in a step of its own,
// walking the building in order, turns it on for the steps before that one:
// there, making whole lists built the solids of every element around the ones
// asked, which on a large building the caches had let go again before the
// lists' own step came to them. An element asked again for the same kinds
// gets the answer found before; turning the searches on or off forgets those
// answers (a host turns them on again after a step that changes solids).
// Process-wide: the answers are the same either way, only the work differs.
void SetRelatedByKindsBeforeLists(bool on);

// Finds now, on this thread, the elements of the model in use whose search box
// is not their own box (unless they are kept): threads that then search for
// related elements side by side share them instead of each finding them at
// its first search.
void FindWideSearchersNow();

// Makes now, on this thread, the search of the whole storey that the element, when it searches its
// whole storey for its related elements (a floor area), reads with every other such element of the
// storey, unless it is made or another thread is making it: a host that makes those elements'
// lists on several threads makes each storey's search once, side by side with the others, before
// the lists (made by the first list that needed it, one storey's search was made on several threads
// at once, each thread's first list of the storey making it again).
void MakeStoreySearchNow(IRDXRecord* record);

// Lets go of the searches of whole storeys made so far. A host calls it once every list that reads
// them is made: they hold every element of their storey, and a later request makes its search
// again, the same (a search is a function of the model).
void ForgetStoreySearches();
