// The base class of every calculation element object.
//
// One object accompanies one host element while the host calculates: it keeps
// what rules ask for again and again (the element's solids, its related
// elements, material and type, intersection results, named quantities) and
// carries the calculators that original-quantity rules build for the
// deduction rules of the same element. Objects are made and prepared only
// through GetCalcEDO / GetOrCreateCalcEDO (Calculator/Common/QTKCalculatorCommon.h).
//
// Threads: rules on several host threads may use one object at once. The
// related list is built once under its own lock; the lazily kept members
// share one re-entrant lock per object, which is never held while another
// element object is called, so two objects building at once cannot block
// each other. Solids are built outside any lock and the first one kept wins.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKOverhighCalcHolderIntf.h"
#include "Calculator/Common/QTKRelationPolyhedronList.h"
#include "Host/Runtime/VRMThreadSyncUtils.h"
#include "Host/VRM/Geometry2d/VRMPoint2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"

class TParamPolyInfo;
struct TVRMPoint3d;

class IRDXTableSource;
class TQTKPairAnswers;
class IQTKLineEdoInfo;

// A named quantity kept on an element object, to the end of a take-off: its
// name, one of a rule table's few quantity codes, is kept once for the
// process (KeptText).
struct TQTKEDOQtyItem {
    const std::string* Name = nullptr;
    double Value = 0.0;
};
using TQTKEDOQtyArr = std::vector<TQTKEDOQtyItem>;

// When an element's own relation test answers False for an element of a kind
// by boxes alone (TQTKCalculatorEDO::KindSettledFirst).
enum class TQTKSettledFirst { No, ByTestBoxes, ByPlanBoxes };

class TQTKCalculatorEDO : public TInterfacedObject, public virtual IQTKCalculatorEDO {
public:
    // The draw object is not counted: the host element owns its calculation
    // object (SetCalcEDO), not the other way round.
    TQTKCalculatorEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj);

    std::string GetMaterial() override;
    int GetType() override;
    std::uint8_t GetMode() const override { return mode_.load(std::memory_order_acquire); }
    void SetMode(std::uint8_t mode) override;
    bool IsModeChanged() const override { return GetMode() != 2; }

    bool TryAddRelated(IRDXRecord* record) override;
    bool IsHostRelated(IRDXRecord* record) override;
    bool IsIntersectWith(IRDXRecord* record) override;
    void AddRelated(IRDXRecord* record) override;
    RecordRef GetRelated(int index) override;
    int GetRelatedCount() override;
    bool GetRelatedByType(int elementTypeId, TRecordList* list) override;
    bool GetRelatedByTypes(const TQTKElementTypeSet& typeIds, TRecordList* list) override;
    bool GetRelatedByTypeOrNil(int elementTypeId, TRecordList* list) override;
    int IndexOfRelated(IRDXRecord* record) override;

    std::uint8_t GetPrepareState() const override { return prepareState_.load(std::memory_order_acquire); }
    void SetPrepareState(std::uint8_t state) override { prepareState_.store(state, std::memory_order_release); }
    // Forgets the cached material and type, so both are read again.
    void Prepare(IRDXRecord* record) override;
    void ClearCalcCache() override {}
    void ClearQtyItems() override;
    void FreeCalcCache() override {}
    bool AddOriginalQtyDetail(IRDXRecord*) override { return false; }
    void FillDeductDetail(IRDXRecord*) override {}
    void ResetForQty(IRDXRecord*) override {}

    TVRMPolyhedron3d* GetOriginalPolyhedron() override;
    Ref<IQTKPolyhedron3dIntf> GetOriginalPolyhedronIntf() override;
    Ref<IQTKPolyhedron3dIntf> GetRelationPolyhedronIntf() override;
    TVRMPolyhedron3d* GetMergedSolid() override;

    IQTKElementDrawObj* GetElementDrawObj() const override { return drawObj_; }
    int GetMaterialLevel() override;
    double GetOriginalQty() const override { return originalQty_.load(std::memory_order_acquire); }
    void SetOriginalQty(double value) override { originalQty_.store(value, std::memory_order_release); }
    bool IsOptionBit1Set() const override { return (options_.load() & 2) != 0; }
    void SetOptionBit1(bool value) override { SetOptionBit(2, value); }
    bool IsOptionBit2Set() const override { return (options_.load() & 4) != 0; }
    void SetOptionBit2(bool value) override { SetOptionBit(4, value); }
    bool GetUserFlag() const override { return userFlag_.load(); }
    void SetUserFlag(bool value) override { userFlag_.store(value); }

    bool FindIntersectCache(IRDXRecord* record, bool& intersects) override;
    void AddIntersectCache(IRDXRecord* record, bool intersects) override;
    std::uint16_t FindJoinTests(int otherId) override;
    void AddJoinTests(int otherId, std::uint16_t bits) override;

    void ReleaseRelationPolyhedronItem(const TQTKRelationPolyhedronItem* item) override;
    void ReleaseOriginalPolyhedronItem(const TQTKOriginalPolyhedronItem* item) override;
    void LetGoOfRebuildableOriginal(const TQTKElementTypeSet& kindsKept) override;

    void AddQtyItem(std::string_view name, double value) override;
    double GetQtyItem(std::string_view name) override;

    TVRMCmpxchgLock& GetPrepareLock() override { return *prepareLock_; }
    void SetPrepareLock(std::unique_ptr<TVRMCmpxchgLock> lock) override;

    // Builds the related list once (see BuildRelatedList).
    void EnsureRelatedList();
    // The box of the solid the intersection test compares (building the
    // solid if need be), as the searches of related elements read it: False
    // when the solid cannot be had now (the test meets that failure again in
    // its own place), or when the box settles nothing for this class
    // (RelatesByTestSolids False; the box is read all the same, for the
    // intersection test's first step, and Noted says so).
    bool ReadTestBox(bool& hasFaces, TVRMBox3d& box, bool* noted = nullptr);
    // A box that holds the original solid, where the object knows it without
    // the solid: the original is, bit for bit, the relation solid (see
    // OriginalIsRelationSolid), whose box the intersection tests kept; or it
    // is built again as the one it let go, whose box it kept (rounded out to
    // floats). False where it is not known so; HasFaces False for an original
    // of no faces.
    bool ReadKeptOriginalBox(bool& hasFaces, TVRMBox3d& box);
    // The original solid if one exists (kept or cached), building nothing.
    Ref<IQTKPolyhedron3dIntf> FindOriginalPolyhedron();
    bool HasOriginalPolyhedron();
    // Replaces the original solid (nil: none); the object takes ownership.
    void SetOriginalPolyhedron(std::unique_ptr<TVRMPolyhedron3d> polyhedron);
    // The same for a solid laid again from another element (a unit from its
    // parent, on whichever thread prepares the parent): the solid it replaces
    // stays alive with the object, since a rule on another thread may still
    // read it through its raw pointer.
    void ReplaceOriginalPolyhedronKeepingOld(std::unique_ptr<TVRMPolyhedron3d> polyhedron);
    // Adds to the host's deduction-detail container one original-quantity
    // detail: a copy of the original solid and the original quantity in the
    // unit of QtyRecord. Nothing without a container.
    void AddOriginalSolidDetail(IRDXRecord* qtyRecord);
    // The calling thread's deduction-detail container holds no detail (or
    // there is none): original-quantity details may be written.
    static bool IsDeductDetailEmpty();
    // The business data ("ElementDrawObj", "Floor", ...) and the calculation settings of the session.
    static Ref<IRDXTableSource> GetBusiness();
    static Ref<IRDXTableSource> GetCalculatorSetting();

protected:
    ~TQTKCalculatorEDO() override;

    // True: the object keeps its original solid itself; False: the solid
    // lives in GOriginalPolyhedronList and is rebuilt after eviction.
    virtual bool IsOriginalPolyhedronOwned() const { return true; }
    // A new solid of the element (the host's solid of its shape).
    virtual std::unique_ptr<TVRMPolyhedron3d> BuildOriginalPolyhedron();
    // Keeps what BuildOriginalPolyhedron has just given as the original: as one
    // built on demand, it is let go between two kinds once its kind is done,
    // and built again, the same, when asked again.
    void KeepBuiltOriginal(std::unique_ptr<TVRMPolyhedron3d> polyhedron);
    virtual bool IsRelationSameAsOriginal() const { return false; }
    // True: BuildOriginalPolyhedron gives, bit for bit, what
    // BuildRelationPolyhedron gives, so a relation solid held serves as the
    // original and an original held as the relation solid, with no build and
    // no comparison. May first do what BuildOriginalPolyhedron does.
    virtual bool IsOriginalBuiltAsRelation() { return false; }
    // A copy of the original solid united with every sub-solid of the element;
    // nil for an element without sub-solids, whose relation solid is the
    // original itself (GetRelationPolyhedronIntf then shares the original's).
    virtual std::unique_ptr<TVRMPolyhedron3d> BuildRelationPolyhedron();
    // The solid IsIntersectWith compares: the relation solid, unless an
    // element without a body of its own relates by another one (a class that
    // says so has IsRelationSameAsOriginal: ReadKeptOriginalBox reads the box
    // of this solid as the original's).
    virtual Ref<IQTKPolyhedron3dIntf> GetIntersectTestPolyhedronIntf() { return GetRelationPolyhedronIntf(); }
    // A test that settles the intersection without comparing solids: True
    // when it does, with the answer in Intersects. Here the contact of two
    // line elements where their axis lines cross (True, Intersects True, when
    // a point of the crossing lies in both relation solids); False leaves
    // Intersects unchanged and the solids decide.
    virtual bool QuickIntersect(IRDXRecord* record, bool& intersects);
    // The point lies in or on the relation solid, within Tol (QuickIntersect's test).
    virtual bool IsPointInRelationSolid(const TVRMPoint3d& p, double tol);
    // True while the related test is this class's (the host's link, or test
    // solids that meet, see IsIntersectWith): the searches of related
    // elements then leave out, before reading them, the elements whose test
    // boxes lie apart from this one's, and searchers leave this one out when
    // its box lies apart from theirs. A class whose TryAddRelated or
    // IsIntersectWith can relate an element whose test box lies apart from
    // its own (by outlines, by parts, by another element's solid) says False;
    // an override that only narrows the base test keeps True.
    virtual bool RelatesByTestSolids() const { return true; }
    // For a class that says False there, and whose test relates floor areas
    // and courtyards by outlines alone (the first ring of each, touching
    // within Tol included, the rings' plan boxes compared first): the plan
    // box of its own ring, and Tol. The searches then leave out the floor
    // areas and courtyards whose rings' plan boxes lie farther than Tol from
    // it (host-linked ones aside). False: its test reads more than outlines.
    virtual bool ReadOutlinePlanBox(TVRMBox2d& /*box*/, double& /*tol*/) { return false; }
    // When this class's IsIntersectWith answers False for an element of that
    // kind whatever the other's class relates by. ByTestBoxes: whenever the
    // two test boxes lie apart. ByPlanBoxes: whenever the plan boxes of the
    // first rings of the two outlines lie farther apart than CVRMEpsilon
    // (both elements with a shape). A searcher of the whole storey
    // (SearchesWholeStorey) then leaves out the storey's elements of that
    // kind that lie apart so from its own, and an element that does not
    // relate by test solids the searchers of the whole storey around it;
    // neither is asked (nor is anything read of it that could fail).
    virtual TQTKSettledFirst KindSettledFirst(int /*typeId*/) const { return TQTKSettledFirst::No; }
    // KindSettledFirst of a class that settles floor areas by the test boxes
    // and no other kind so.
    static TQTKSettledFirst FloorAreasByTestBoxes(int typeId);
    // The plan box of the first ring of the element's outline (as
    // ReadOutlinePlanBox gives it); False without a shape or an outline.
    bool ReadFirstRingPlanBox(TVRMBox2d& box) const;
    // Asks the host's box service for the elements around this one and
    // relates those that pass the type filters, the host's relation test and
    // the intersection test; relations are made from both sides.
    void BuildRelatedList();
    // GetIntersectTestPolyhedronIntf, read once while this thread goes over the object's candidates.
    Ref<IQTKPolyhedron3dIntf> ReadOwnTestSolid();
    // The related elements of the given types, in related-list order, as the
    // related list would hold them, without building the whole list. A
    // caller that keeps only some of them can say which with keep: the
    // others are left out before their (costly) intersection test.
    bool FindRelatedOfTypes(const TQTKElementTypeSet& typeIds, TRecordList* list,
                            const std::function<bool(IRDXRecord*)>& keep = {});

    // The joined neighbours of a line element, for objects that offer line
    // information without overriding it: reaching it is an assertion failure.
    std::vector<Ref<IQTKLineEdoInfo>> GetLineEdoInfos();

    // The parametric polygon information of the draw object; nil when the
    // element is not parametric.
    std::shared_ptr<const TParamPolyInfo> ReadParamPolyInfo() const;

    // Guards the lazily kept members; re-entrant on one thread.
    std::recursive_mutex& DataLock() const noexcept { return dataLock_; }
    // A lazily kept member (a shared or counted reference): the one kept,
    // else what Build makes, built outside the lock; when two threads build
    // at once the first one kept wins.
    template <class T, class Build>
    T KeepOnce(T& slot, Build&& build)
    {
        {
            std::lock_guard guard(dataLock_);
            if (slot)
                return slot;
        }
        T built = build();
        std::lock_guard guard(dataLock_);
        if (!slot)
            slot = std::move(built);
        return slot;
    }
    // Over-height stores (IQTKOverhighCalcHolder): Build runs under the
    // object's over-height lock with the set Read gives; Write stores what it
    // leaves (not called when Build raises).
    TQTKOverhighCalcSet GetOrBuildOverhighSet(const std::function<TQTKOverhighCalcSet()>& read,
                                              const std::function<void(const TQTKOverhighCalcSet&)>& write,
                                              const TQTKOverhighCalcBuild& build);
    // The same through the object's own shared over-height getters and setters.
    template <class Self>
    TQTKOverhighCalcSet GetOrBuildOverhighSetOf(Self& self, const TQTKOverhighCalcBuild& build)
    {
        return GetOrBuildOverhighSet(
            [&self] {
                return TQTKOverhighCalcSet{self.GetOverhighVolumeCalc(), self.GetOverhighFormboardCalc(),
                                           self.GetOverhighValueList()};
            },
            [&self](const TQTKOverhighCalcSet& set) {
                self.SetOverhighVolumeCalc(set.volume);
                self.SetOverhighFormboardCalc(set.formboard);
                self.SetOverhighValueList(set.valueList);
            },
            build);
    }
    // Reads / replaces a kept member under the lock (the old value is dropped outside it).
    template <class T>
    T Kept(const T& slot) const
    {
        std::lock_guard guard(dataLock_);
        return slot;
    }
    template <class T>
    void Keep(T& slot, T value)
    {
        {
            std::lock_guard guard(dataLock_);
            std::swap(slot, value);
        }
    }

private:
    // A related element's kind as kept beside it: kinds 0 ... 254 as they are, any other
    // (CTypeOfRecord) read from the record when asked.
    static constexpr std::uint8_t CTypeOfRecord = 255;
    int RelatedTypeAt(size_t index) const;
    void SetOptionBit(std::uint8_t bit, bool value);
    bool CollectRelated(const TQTKElementTypeSet* typeIds, int typeId, TRecordList* list);
    // The elements around this one that may relate to it (ascending ids),
    // of the given types only when TypeIds is set.
    std::vector<IRDXRecord*> RelatedCandidates(const TQTKElementTypeSet* typeIds);
    // The test a candidate passes to be related: the host's link or an intersection.
    bool PassesRelatedTest(IRDXRecord* record);
    // Keeps the box of the test solid read (once).
    void NoteTestBox(const Ref<IQTKPolyhedron3dIntf>& solid);
    // Keeps the box of the original let go (under dataLock_).
    void KeepLetGoBox(const TVRMPolyhedron3d& solid);
    // Both test boxes are known, and one solid has no faces or the boxes stay apart.
    bool TestBoxesApart(const TQTKCalculatorEDO& other) const;
    // The original owned is, bit for bit, the relation solid: the class says its two builds give the
    // same, or they were found the same, and no original was laid on the object.
    bool OriginalIsRelationSolid();

    // Read on every lookup of the object or scan of all objects: first, with
    // the table pointer and the count, on the object's first cache line.
    std::atomic<std::uint8_t> prepareState_{CQTKEdoNew};
    std::atomic<bool> relatedBuilt_{false};
    // Set with originalBuiltOnDemand_ or pinnedOriginal_: LetGoOfRebuildableOriginal has
    // something to do (read without the lock, the objects with nothing are passed over at once).
    std::atomic<bool> rebuildableHeld_{false};
    IQTKElementDrawObj* const drawObj_;
    mutable std::recursive_mutex dataLock_;
    std::recursive_mutex overhighLock_;  // held only while over-height calculators are built

    // Related elements, ascending by record id, and their kinds side by side (CTypeOfRecord): every
    // element of a building keeps its list to the end of the take-off, and a record with its id and
    // kind took twice the room of the record alone.
    std::vector<RecordRef> related_;
    std::vector<std::uint8_t> relatedTypes_;
    // Whether the list holds an element the reader refused: a request for related elements of its
    // kind (of any kind, where its kind is not known) then fails naming it (CollectRelated).
    bool relatedRefused_ = false;
    std::recursive_mutex relatedLock_;
    std::atomic<bool> relatedBuilding_{false};  // set while this object builds its list

    std::unique_ptr<TVRMCmpxchgLock> prepareLock_;
    std::atomic<std::uint8_t> mode_{2};
    std::atomic<double> originalQty_{0.0};
    std::atomic<std::uint8_t> options_{1};
    std::atomic<bool> userFlag_{false};
    TQTKEDOQtyArr qtyItems_;

    Ref<IQTKPolyhedron3dIntf> originalHolder_;  // owned mode
    bool originalBuiltOnDemand_ = false;        // originalHolder_ is what BuildOriginalPolyhedron made
    // Sets rebuildableHeld_ (under dataLock_), telling the calculation the first time.
    void NoteRebuildableHeld();
    // Set by the base BuildRelationPolyhedron when the element has no
    // sub-solids (a property of the model): its nil answer means the original.
    std::atomic<bool> relationIsOriginal_{false};
    // The relation solid was found the same as the original this object built,
    // bit for bit (both are built again the same when let go); never set once
    // an original was given rather than built (originalReplaced_).
    std::atomic<bool> relationMatchesOriginal_{false};
    std::atomic<bool> originalReplaced_{false};
    // The relation cache has been given a solid of this object (it may have let go of it since).
    std::atomic<bool> relationCached_{false};
    // The original was asked for since LetGoOfRebuildableOriginal last visited the object.
    std::atomic<bool> originalAsked_{false};
    // Originals given or kept by SetOriginalPolyhedron and KeepBuiltOriginal so far.
    std::atomic<std::uint32_t> originalsGiven_{0};
    Ref<IQTKPolyhedron3dIntf> pinnedOriginal_;  // cached mode: the solid last handed out raw
    TQTKCacheSlot originalItem_;                // cached mode, in GOriginalPolyhedronList
    TQTKCacheSlot relationItem_;                // in GRelationPolyhedronList
    // Solids ReplaceOriginalPolyhedronKeepingOld replaced.
    std::vector<Ref<IQTKPolyhedron3dIntf>> replacedOriginals_;

    bool materialRead_ = false;
    bool typeRead_ = false;
    // The box of the original built and let go is kept in letGoBox_ (min then
    // max, rounded out); never set once an original was given rather than built.
    bool letGoBoxKept_ = false;
    bool letGoHasFaces_ = false;
    std::string material_;
    int type_ = 0;
    float letGoBox_[6] = {};
    std::unique_ptr<TVRMPolyhedron3d> mergedSolid_;
    // Intersection and join tests by the other's id, under a lock of their own: every element's
    // search asks its neighbours' answers, a few at a time, from all threads.
    std::unique_ptr<TQTKPairAnswers> pairAnswers_;
    mutable TVRMCmpxchgLock pairLock_;
    // The box of the solid the intersection tests compare (no box when it has
    // no faces), kept from its first reading: two elements whose boxes stay
    // apart never meet, which settles the test without either solid.
    std::atomic<bool> testBoxKnown_{false};
    bool testHasFaces_ = false;
    TVRMBox3d testBox_;
};
