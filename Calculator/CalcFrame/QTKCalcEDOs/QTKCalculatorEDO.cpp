#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDO.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthSolidCommon.h"
#include "Calculator/Common/QTKCalcEDORelease.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKIdBitsTable.h"
#include "Calculator/Common/QTKKeptOriginalBox.h"
#include "Calculator/Common/QTKPendingQty.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/ElementModel/QTKElementDrawObj.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKRequiredProps.h"
#include "Host/ElementModel/QTKSolidShapes.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/KeptText.h"
#include "Host/Runtime/NameList.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
constexpr double COpenBound = 2147483647.0;
// Two foundation scaffold reaches of 500 mm.
constexpr double CFDReachSearch = 1000.0;

// Element kinds that never take part in relations (rooms are related only to
// excavated earth).
const TQTKElementTypeSet CNeverRelated =
    MakeElementTypeSet({2, 16, 22, 23, 49, 50, 57, 74, 75, 76, 77, 78, 79, 250, 255});
constexpr int CRoomType = 32;
constexpr int CExcavatedEarthType = 40;
constexpr int CFloorAreaType = 58;
constexpr int CCourtyardType = 59;

int ElementTypeOf(IRDXRecord* record)
{
    IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? drawObj->GetElementTypeID() : -1;
}

bool IsVirtualWall(IQTKElementDrawObj* drawObj)
{
    return drawObj->GetElementTypeID() == 0 && EdoPropValueInteger(drawObj->GetPropValues(), "Type") == 255;
}

bool IsRibbonType(int typeId)
{
    return typeId == 8 || typeId == 9;
}

// The box of a whole ribbon: from its root segment along the chain of
// same-type first children.
TVRMBox3d RibbonBox(IQTKElementDrawObj* drawObj)
{
    const int typeId = drawObj->GetElementTypeID();
    IQTKElementDrawObj* segment = drawObj;
    while (segment->GetParentDrawObj() && segment->GetParentDrawObj()->GetElementTypeID() == typeId)
        segment = segment->GetParentDrawObj();
    TVRMBox3d box = segment->GetBox();
    for (;;) {
        IQTKElementDrawObj* next = nullptr;
        for (int i = 0; i < segment->GetChildCount() && !next; ++i)
            if (segment->GetChild(i)->GetElementTypeID() == typeId)
                next = segment->GetChild(i);
        if (!next)
            break;
        box.Extend(next->GetBox());
        segment = next;
    }
    return box;
}

// The box an element looks for its related elements in: its own box, except
// for ribbons (the whole ribbon), tie columns (widened by their indent),
// floor faces (raised by their up-turns), floor areas (the storey's first
// metre everywhere), trench units (their parent's box) and rafts and isolated
// foundations (widened by two 500 mm scaffold reaches, so that foundations
// whose reaches meet are offered to their relation test).
// Earthwork: excavations, trenches and pits, their backfills and the layer
// units of those backfills.
bool IsEarthworkType(int typeId)
{
    return (typeId >= 40 && typeId <= 45) || (typeId >= 87 && typeId <= 89);
}

bool IsEarthUnitType(int typeId)
{
    return typeId >= 87 && typeId <= 89;
}

// How far an earthwork reaches in plan beyond its drawn outline: the widest
// working face and the widest slope over the earthwork's whole depth, twice
// over so that a corner as sharp as 60 degrees, widened on both its edges,
// stays inside. A box for finding neighbours only: the solids decide.
double EarthReach(IQTKElementDrawObj* drawObj, const TVRMBox3d& box)
{
    const IPropValues* props = drawObj->GetPropValues();
    double face = 0.0, slope = 0.0;
    for (const char* key : {"WorkingFaceWidth", "LeftWorkingFaceWidth", "RightWorkingFaceWidth"})
        face = std::max(face, EdoPropValueFloat(props, key, 0.0));
    for (const char* key : {"SlopeFactor", "LeftSlopeFactor", "RightSlopeFactor"})
        slope = std::max(slope, EdoPropValueFloat(props, key, 0.0));
    const IQTKShape* shape = drawObj->GetShape();
    const auto* face2d = FastCast<const IQTKFaceShape>(shape);
    const auto* point = FastCast<const IQTKPointShape>(shape);
    const int edges = face2d ? face2d->GetEdgeCount() : point ? point->GetEdgeCount() : 0;
    for (int i = 0; i < edges; ++i)
        if (const auto* info = FastCast<const ISlopeFactorEdgeInfo>(EarthEdgeInfo(drawObj, i))) {
            face = std::max(face, info->GetWorkingFaceWidth());
            slope = std::max(slope, info->GetSlopeFactor());
        }
    const double depth = std::isfinite(box.max.z - box.min.z) ? std::max(0.0, box.max.z - box.min.z) : 0.0;
    return 2.0 * (face + slope * depth);
}

TVRMBox3d ReachedSearchBox(IQTKElementDrawObj* drawObj, IRDXDatabase* database);

// Where the element looks for its related elements. A refused element reads
// none of its properties (its working face, its indent): it is searched for
// where its shape placed it, as every neighbour tests it, and what is
// measured against it fails naming it; its search never stops the others'.
TVRMBox3d RelatedSearchBox(IQTKElementDrawObj* drawObj, IRDXDatabase* database)
{
    try {
        return ReachedSearchBox(drawObj, database);
    } catch (const EQTKRefusedElement&) {
        return drawObj->GetBox();
    }
}

TVRMBox3d ReachedSearchBox(IQTKElementDrawObj* drawObj, IRDXDatabase* database)
{
    const int ownType = drawObj->GetElementTypeID();
    TVRMBox3d box = drawObj->GetBox();
    if (IsEarthworkType(ownType)) {
        // The working face and the slopes take the earth beyond the drawn
        // outline; a layer unit lies within the earth of its backfill.
        IQTKElementDrawObj* earth = drawObj;
        if (IsEarthUnitType(ownType))
            if (IQTKElementDrawObj* parent = GetRecordDrawObj(drawObj->GetParentRecord()))
                earth = parent;
        box = earth->GetBox();
        const double reach = EarthReach(earth, box);
        box.min.x -= reach;
        box.min.y -= reach;
        box.max.x += reach;
        box.max.y += reach;
    } else if (IsRibbonType(ownType)) {
        box = RibbonBox(drawObj);
    } else if (ownType == 26) {
        const double indent = EdoPropValueFloat(drawObj->GetPropValues(), "IndentingWidth");
        box.min.x -= indent;
        box.min.y -= indent;
        box.max.x += indent;
        box.max.y += indent;
    } else if (ownType == 33) {
        double upTurn = 0.0;
        if (auto* face = FastCast<IQTKFaceShape>(drawObj->GetShape()))
            for (int i = 0; i < face->GetEdgeCount(); ++i)
                if (auto* info = FastCast<IWaterProofEdgeInfo>(face->GetEdgeInfo(i)))
                    upTurn = std::max(upTurn, info->GetValue());
        box.max.z += upTurn;
    } else if (SearchesWholeStorey(ownType)) {
        const double bottom = EdoPropValueFloat(drawObj->GetPropValues(), "BottomElev");
        IRDXTable* floors = database->GetTable("Floor");
        const bool hasFloor = floors && floors->GetRecordByID(drawObj->GetFloorID());
        box = TVRMBox3d({-COpenBound, -COpenBound, bottom},
                        {COpenBound, COpenBound, hasFloor ? bottom + 1000.0 : bottom});
    } else if (ownType == 84) {
        if (IQTKElementDrawObj* parent = GetRecordDrawObj(drawObj->GetParentRecord()))
            box = parent->GetBox();
    } else if (ownType == 48 || ownType == 52) {
        box.min.x -= CFDReachSearch;
        box.min.y -= CFDReachSearch;
        box.max.x += CFDReachSearch;
        box.max.y += CFDReachSearch;
    }
    return box;
}

bool HasWideSearchBox(int typeId)
{
    return IsRibbonType(typeId) || IsEarthworkType(typeId) || typeId == 26 || typeId == 33 || typeId == 48 ||
           typeId == 52 || typeId == 58 || typeId == 84;
}

// The kinds of element `finder` takes into its related list (before the
// host's relation test): no placeholder kinds, rooms only for excavated
// earth, virtual walls only for columns, tie columns and aprons.
bool Relates(IQTKElementDrawObj* finder, IQTKElementDrawObj* other)
{
    const int ownType = finder->GetElementTypeID();
    const int otherType = other->GetElementTypeID();
    if (otherType >= 0 && otherType < 256 && CNeverRelated.test(static_cast<size_t>(otherType)))
        return false;
    if (otherType == CRoomType && ownType != CExcavatedEarthType)
        return false;
    // The finder's kind first: a virtual wall's mark is a look-up in its properties.
    if (ownType != 25 && ownType != 26 && ownType != 61 && IsVirtualWall(other))
        return false;
    return true;
}

// Kinds that are never related look for no relations either, and a virtual
// wall is never calculated on its own.
bool FindsRelated(IQTKElementDrawObj* drawObj)
{
    const int type = drawObj->GetElementTypeID();
    return !(type >= 0 && type < 256 && CNeverRelated.test(static_cast<size_t>(type))) && !IsVirtualWall(drawObj);
}

// A search box without bounds in plan (a floor area's: the storey's first
// metre everywhere).
bool IsOpenInPlan(const TVRMBox3d& box)
{
    return box.IsValid() &&
           !(box.min.x > -COpenBound && box.max.x < COpenBound && box.min.y > -COpenBound && box.max.y < COpenBound);
}

// The index of a list of boxes: the positions of those that may meet a box
// (a few more, the box grown by the length tolerance), ascending. Boxes the
// index cannot hold (without extent on some axis the wrong way round) are
// always given.
class TBoxIndex {
public:
    explicit TBoxIndex(const std::vector<std::pair<int, TVRMBox3d>>& items) : index_(MakeRef<TQTKBoxService>(items))
    {
        for (const auto& [position, box] : items)
            if (!box.IsValid())
                always_.push_back(position);
    }
    std::vector<int> Near(const TVRMBox3d& box) const
    {
        std::vector<int> near = index_->Query(box, 1);
        if (!always_.empty()) {
            near.insert(near.end(), always_.begin(), always_.end());
            std::sort(near.begin(), near.end());
        }
        return near;
    }

private:
    Ref<IQTKBoxService> index_;
    std::vector<int> always_;
};

// A plan box as a box of no height, for TBoxIndex.
TVRMBox3d PlanBox(const TVRMBox2d& plan)
{
    return TVRMBox3d(TVRMPoint3d(plan.min.x, plan.min.y, 0.0), TVRMPoint3d(plan.max.x, plan.max.y, 0.0));
}

// What the related-list test (TestBoxesApart) reads of an element's test
// solid, once it has been read.
struct TTestBox {
    bool known = false;
    bool hasFaces = false;
    TVRMBox3d box;
    // Not known, but read all the same (an element that relates by a test of
    // its own): what a searcher's own test reads of it first.
    bool noted = false;
    // An element whose test box settles nothing but whose test relates floor
    // areas and courtyards by outlines alone: the plan box of its outline and
    // the outline test's tolerance.
    bool outlineKnown = false;
    TVRMBox2d outline;
    double outlineTol = 0.0;
    // A searcher's own: the plan box of the first ring of its outline (empty
    // without a shape or an outline), for the kinds it settles by plan boxes.
    TVRMBox2d firstRing;
};

// The plan box of the first ring of a shape's outline, as the outline tests'
// first step reads it; empty without a shape or an outline.
TVRMBox2d FirstRingPlanBox(const IQTKShape* shape)
{
    TVRMBox2d box;
    if (shape && !shape->GetOutline().IsEmpty())
        box.Add(shape->GetOutline().GetItems(0).Box());
    return box;
}

// The plan box of the outline a floor area or courtyard is related by; empty
// for other kinds and for an element without an outline.
TVRMBox2d OutlinePlanBox(const IQTKElementDrawObj* drawObj)
{
    const int type = drawObj ? drawObj->GetElementTypeID() : -1;
    return type == CFloorAreaType || type == CCourtyardType ? FirstRingPlanBox(drawObj->GetShape()) : TVRMBox2d();
}

// An element of a storey-wide search (below) or a wide searcher, with the
// host links that relate it without a test.
struct TLinkedItem {
    IRDXRecord* record = nullptr;
    IQTKElementDrawObj* drawObj = nullptr;
};

// The elements two host-linked to each other (parent and child, owner and
// unit) are related whatever their solids: for a list of items, the items
// linked to an element.
class TLinks {
public:
    void Add(size_t position, const IQTKElementDrawObj* drawObj)
    {
        if (!drawObj)
            return;
        byDrawObj_.emplace_back(drawObj, position);
        for (const IQTKElementDrawObj* up : {drawObj->GetParentDrawObj(), drawObj->GetOwnerObject()})
            if (up)
                byUp_.emplace_back(up, position);
    }
    // Sorts the links for Append, once every item is added.
    void Close()
    {
        for (TList* list : {&byDrawObj_, &byUp_}) {
            std::sort(list->begin(), list->end());
            list->shrink_to_fit();
        }
    }
    // The items that are the element's parent or owner, or whose parent or owner it is.
    void Append(const IQTKElementDrawObj* element, std::vector<int>& positions) const
    {
        for (const IQTKElementDrawObj* up : {element->GetParentDrawObj(), element->GetOwnerObject()})
            if (up)
                Append(byDrawObj_, up, positions);
        Append(byUp_, element, positions);
    }

private:
    using TList = std::vector<std::pair<const IQTKElementDrawObj*, size_t>>;  // by object, then position

    static void Append(const TList& list, const IQTKElementDrawObj* key, std::vector<int>& positions)
    {
        const auto byKey = [](const TList::value_type& link, const IQTKElementDrawObj* k) { return link.first < k; };
        for (auto it = std::lower_bound(list.begin(), list.end(), key, byKey); it != list.end() && it->first == key;
             ++it)
            positions.push_back(static_cast<int>(it->second));
    }

    TList byDrawObj_, byUp_;
};

// A list of elements, each with its test box and host links, that an element
// looks at only when their test boxes can meet its own.
class TTestedItems {
public:
    // The next item (its position is the number added before it).
    void Add(const IQTKElementDrawObj* drawObj, const TTestBox& box)
    {
        const int position = static_cast<int>(boxes_.size());
        boxes_.push_back(box.box);
        links_.Add(static_cast<size_t>(position), drawObj);
        if (const TVRMBox2d outline = OutlinePlanBox(drawObj); !outline.IsEmpty())
            outlines_.emplace_back(position, outline);
        else
            noOutline_.push_back(position);
        if (!box.known)
            unknown_.push_back({position, drawObj ? drawObj->GetElementTypeID() : -1, box.noted && box.hasFaces,
                                box.noted, box.box, FirstRingPlanBox(drawObj ? drawObj->GetShape() : nullptr)});
        else if (box.hasFaces)
            tested_.emplace_back(position, box.box);
    }
    // Indexes the known test boxes that have faces, once every item is added;
    // the lists are kept as long as the search is, without room to grow.
    void Close()
    {
        index_ = std::make_unique<TBoxIndex>(tested_);
        tested_ = {};
        std::vector<std::pair<int, TVRMBox3d>> outlines;
        outlines.reserve(outlines_.size());
        for (size_t k = 0; k < outlines_.size(); ++k)
            outlines.emplace_back(static_cast<int>(k), PlanBox(outlines_[k].second));
        outlineIndex_ = std::make_unique<TBoxIndex>(outlines);
        links_.Close();
        boxes_.shrink_to_fit();
        outlines_.shrink_to_fit();
        noOutline_.shrink_to_fit();
        unknown_.shrink_to_fit();
    }
    // The positions that an element whose test box is Own must still look at:
    // all when its box is not known, but for the floor areas and courtyards
    // whose outlines' plan boxes lie apart from its outline's when it relates
    // them by outlines alone; else those whose test boxes meet its box (by the
    // index of the known ones that have faces), those whose boxes are not
    // known (but those the searcher's own test settles by their boxes, see
    // KindSettledFirst), and those host-linked to it. The others are
    // elements the related-list test settles as apart by their boxes (or
    // outlines).
    std::vector<int> ToTest(const TTestBox& own, const IQTKElementDrawObj* element) const
    {
        return ToTest(own, element, [](int) { return TQTKSettledFirst::No; });
    }
    // The same for a searcher that says how its own test settles each kind
    // first (SettledFirst(typeId), see KindSettledFirst).
    template <class TKindSettledFirst>
    std::vector<int> ToTest(const TTestBox& own, const IQTKElementDrawObj* element,
                            const TKindSettledFirst& settledFirst) const
    {
        std::vector<int> positions;
        if (!own.known) {
            if (!own.outlineKnown) {
                positions.resize(boxes_.size());
                for (size_t i = 0; i < boxes_.size(); ++i)
                    positions[i] = static_cast<int>(i);
                return positions;
            }
            // The items without an outline, those whose outlines meet its own
            // (by the index of the outlines' plan boxes, grown by the
            // tolerance) and those host-linked to it.
            positions = noOutline_;
            TVRMBox2d reach = own.outline;
            reach.min.x -= own.outlineTol, reach.min.y -= own.outlineTol;
            reach.max.x += own.outlineTol, reach.max.y += own.outlineTol;
            for (int k : outlineIndex_->Near(PlanBox(reach)))
                if (const auto& [position, outline] = outlines_[static_cast<size_t>(k)];
                    outline.Meets(own.outline, own.outlineTol))
                    positions.push_back(position);
            links_.Append(element, positions);
            std::sort(positions.begin(), positions.end());
            positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
            return positions;
        }
        if (own.hasFaces)
            for (int position : index_->Near(own.box))
                if (own.box.Meets(boxes_[static_cast<size_t>(position)], CVRMPlaneEpsilon))
                    positions.push_back(position);
        // Of those whose boxes are not known, a searcher whose own test of
        // their kind reads the test boxes or the first rings' plan boxes first
        // leaves out those lying apart.
        for (const TUnknown& item : unknown_) {
            bool apart = false;
            switch (settledFirst(item.typeId)) {
                case TQTKSettledFirst::ByTestBoxes:
                    apart =
                        item.noted && (!own.hasFaces || !item.hasFaces || !own.box.Meets(item.box, CVRMPlaneEpsilon));
                    break;
                case TQTKSettledFirst::ByPlanBoxes:
                    apart = !item.firstRing.IsEmpty() && !own.firstRing.IsEmpty() &&
                            !item.firstRing.Meets(own.firstRing, CVRMEpsilon);
                    break;
                case TQTKSettledFirst::No:
                    break;
            }
            if (!apart)
                positions.push_back(item.position);
        }
        links_.Append(element, positions);
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        return positions;
    }

private:
    std::vector<TVRMBox3d> boxes_;                     // the items' test boxes (read where known)
    std::vector<std::pair<int, TVRMBox2d>> outlines_;  // the items' OutlinePlanBox where not empty, ascending
    std::vector<int> noOutline_;                       // the items without one, ascending
    std::unique_ptr<TBoxIndex> outlineIndex_;          // outlines_ by their plan boxes
    struct TUnknown {
        int position;
        int typeId;
        bool hasFaces, noted;
        TVRMBox3d box;
        TVRMBox2d firstRing;  // FirstRingPlanBox of its shape
    };
    std::vector<TUnknown> unknown_;                  // items whose test boxes are not known, ascending
    std::vector<std::pair<int, TVRMBox3d>> tested_;  // until Close
    std::unique_ptr<TBoxIndex> index_;
    TLinks links_;
};

// The test box of an element object whose object can be made (building its
// test solid if need be); not known when the object or its solid cannot be
// had now (the related-list test meets that failure again in its own place).
TTestBox ReadTestBox(IRDXRecord* record);

// The elements that searchers with a search box open in plan (floor areas)
// find around themselves: every element of the storey at its first metre.
// Every such searcher of the storey asks the same box: the elements that
// pass the tests that do not depend on which searcher asks are found once,
// with their test boxes, and each searcher reads those whose test boxes meet
// its own (and those the boxes cannot settle).
struct TOpenSearch {
    std::vector<TLinkedItem> items;  // ascending record id
    TTestedItems tested;
};

// The elements of a model whose search box is not their own box, with their
// search boxes; found once per model (element table and box service) and
// shared by every object that looks for the elements that find it.
struct TWideSearchers {
    TableRef table;
    Ref<IQTKBoxService> service;
    std::vector<std::pair<IRDXRecord*, TVRMBox3d>> items;
    std::unordered_set<IRDXRecord*> byRecord;
    // The items whose search boxes are bounded in plan, by their search boxes.
    std::unique_ptr<TBoxIndex> bounded;
    // Those open in plan (one floor area per block and storey), by search box
    // (one per storey): an element looks only at those of the search boxes
    // that meet its box, and of those only at the ones whose test boxes can
    // meet its own.
    struct TOpenGroup {
        TVRMBox3d box;
        std::vector<int> open;  // positions in items, ascending
        TTestedItems tested;    // by positions in open
    };
    std::vector<TOpenGroup> openGroups;

    // The items whose search boxes meet the box, in table order, of those
    // open in plan only the ones the element with that test box must test.
    std::vector<size_t> Near(const TVRMBox3d& box, const TTestBox& testBox, const IQTKElementDrawObj* element) const
    {
        std::vector<size_t> near;
        for (int position : bounded->Near(box))
            if (IsBox3dIntersectant(items[static_cast<size_t>(position)].second, box, 1))
                near.push_back(static_cast<size_t>(position));
        for (const TOpenGroup& group : openGroups)
            if (IsBox3dIntersectant(group.box, box, 1))
                for (int k : group.tested.ToTest(testBox, element))
                    near.push_back(static_cast<size_t>(group.open[static_cast<size_t>(k)]));
        std::sort(near.begin(), near.end());
        return near;
    }

    // The storey-wide searches made so far, by search box and the searcher's kind, and those a
    // thread is making for MakeStoreySearchNow.
    using TOpenKey = std::pair<std::array<double, 6>, int>;
    mutable std::mutex openSearchLock;
    mutable std::map<TOpenKey, std::shared_ptr<const TOpenSearch>> openSearches;
    mutable std::set<TOpenKey> openSearchesMaking;
};

// The searchers of the model in use; FreeCalcEDOs lets them go with the
// element objects, so that no table or box service of a model outlives it.
struct TWideSearchersCache {
    std::mutex lock;
    std::shared_ptr<const TWideSearchers> cached;
};

TWideSearchersCache& WideSearchersCache()
{
    static TWideSearchersCache cache;
    return cache;
}

// Set while this thread finds the wide searchers: reading a test box may
// build a solid that asks for them again, and gets them without test boxes.
thread_local bool tFindingWideSearchers = false;

std::shared_ptr<const TWideSearchers> FindWideSearchers(IRDXTable* table, IRDXDatabase* database,
                                                        IQTKBoxService* service, bool readTestBoxes);

std::shared_ptr<const TWideSearchers> WideSearchers(IRDXTable* table, IRDXDatabase* database, IQTKBoxService* service)
{
    TWideSearchersCache& cache = WideSearchersCache();
    // The cache holds the table and the service, so a later model cannot
    // reuse their addresses while it is kept.
    const auto matches = [&](const std::shared_ptr<const TWideSearchers>& kept) {
        return kept && kept->table.get() == table && kept->service.get() == service;
    };
    {
        std::lock_guard guard(cache.lock);
        if (matches(cache.cached))
            return cache.cached;
    }
    if (tFindingWideSearchers)
        return FindWideSearchers(table, database, service, false);
    // Found outside the lock: the test boxes are read from element objects.
    tFindingWideSearchers = true;
    std::shared_ptr<const TWideSearchers> found;
    try {
        found = FindWideSearchers(table, database, service, true);
    } catch (...) {
        tFindingWideSearchers = false;
        throw;
    }
    tFindingWideSearchers = false;
    std::lock_guard guard(cache.lock);
    if (!matches(cache.cached))
        cache.cached = found;
    return cache.cached;
}

std::shared_ptr<const TWideSearchers> FindWideSearchers(IRDXTable* table, IRDXDatabase* database,
                                                        IQTKBoxService* service, bool readTestBoxes)
{
    auto found = std::make_shared<TWideSearchers>();
    found->table = TableRef(table);
    found->service = Ref<IQTKBoxService>(service);
    for (int i = 0; i < table->GetRowCount(); ++i) {
        IRDXRecord* record = table->GetRow(i);
        auto* drawObj = record ? FastCast<IQTKElementDrawObj>(record->GetObject()) : nullptr;
        if (drawObj && HasWideSearchBox(drawObj->GetElementTypeID())) {
            found->items.emplace_back(record, RelatedSearchBox(drawObj, database));
            found->byRecord.insert(record);
        }
    }
    std::vector<std::pair<int, TVRMBox3d>> bounded;
    std::map<std::array<double, 6>, size_t> groupOfBox;
    for (size_t k = 0; k < found->items.size(); ++k) {
        const auto& [record, box] = found->items[k];
        if (!IsOpenInPlan(box)) {
            bounded.emplace_back(static_cast<int>(k), box);
            continue;
        }
        const auto [at, added] = groupOfBox.try_emplace(
            {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z}, found->openGroups.size());
        if (added)
            found->openGroups.emplace_back().box = box;
        TWideSearchers::TOpenGroup& group = found->openGroups[at->second];
        group.open.push_back(static_cast<int>(k));
        group.tested.Add(GetRecordDrawObj(record), readTestBoxes ? ReadTestBox(record) : TTestBox());
    }
    found->bounded = std::make_unique<TBoxIndex>(bounded);
    for (TWideSearchers::TOpenGroup& group : found->openGroups) {
        group.open.shrink_to_fit();
        group.tested.Close();
    }
    return found;
}

}  // namespace

namespace {

std::atomic<bool> GRelatedByKindsBeforeLists{false};

// The answers of the searches by kinds while they are on, by element object:
// the set-up steps ask the same walls for the same kinds again and again (each
// wall's joins are walked from every wall that reaches it). Kept until the
// searches are turned on again or off.
struct TKindsAnswers {
    std::mutex lock;
    std::unordered_map<const void*, std::vector<std::pair<TQTKElementTypeSet, TRecordList>>> byObject;
};

TKindsAnswers& KindsAnswers()
{
    static TKindsAnswers answers;
    return answers;
}

}  // namespace

void SetRelatedByKindsBeforeLists(bool on)
{
    GRelatedByKindsBeforeLists.store(on, std::memory_order_relaxed);
    decltype(TKindsAnswers::byObject) dropped;  // freed outside the lock
    std::lock_guard guard(KindsAnswers().lock);
    dropped.swap(KindsAnswers().byObject);
}

TQTKSettledFirst TQTKCalculatorEDO::FloorAreasByTestBoxes(int typeId)
{
    return typeId == CFloorAreaType ? TQTKSettledFirst::ByTestBoxes : TQTKSettledFirst::No;
}

bool SearchesWholeStorey(int elementTypeId)
{
    return elementTypeId == CFloorAreaType;
}

void ReleaseWideSearchers()
{
    std::shared_ptr<const TWideSearchers> released;
    {
        TWideSearchersCache& cache = WideSearchersCache();
        std::lock_guard guard(cache.lock);
        released.swap(cache.cached);
    }
    // Freed here, outside the lock (a search running on another thread keeps its own copy).
}

namespace {

// The model in use as the related searches read it: its database, its element table and the box
// service (each null where the host has none).
struct TSearchedModel {
    Ref<IRDXTableSource> business;
    IRDXDatabase* database = nullptr;
    IRDXTable* table = nullptr;
    IQTKBoxService* service = nullptr;
};

TSearchedModel SearchedModel()
{
    TSearchedModel model;
    model.business = GBusiness();
    model.database = model.business ? model.business->GetDatabase() : nullptr;
    model.table = model.database ? model.database->GetTable("ElementDrawObj") : nullptr;
    model.service = GetQTKModelRuntimeOptions().GetBoxService();
    return model;
}

}  // namespace

void FindWideSearchersNow()
{
    if (const TSearchedModel model = SearchedModel(); model.table && model.service)
        WideSearchers(model.table, model.database, model.service);
}

TQTKCalculatorEDO::TQTKCalculatorEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : drawObj_(drawObj), prepareLock_(std::make_unique<TVRMCmpxchgLock>())
{
    QTK_ASSERT(drawObj_ != nullptr);
    SetMode(mode);
}

TQTKCalculatorEDO::~TQTKCalculatorEDO() = default;

void TQTKCalculatorEDO::SetMode(std::uint8_t mode)
{
    // A virtual wall is never calculated on its own.
    mode_.store(IsVirtualWall(drawObj_) ? std::uint8_t{2} : mode, std::memory_order_release);
}

void TQTKCalculatorEDO::SetOptionBit(std::uint8_t bit, bool value)
{
    if (value)
        options_.fetch_or(bit);
    else
        options_.fetch_and(static_cast<std::uint8_t>(~bit));
}

std::string TQTKCalculatorEDO::GetMaterial()
{
    std::lock_guard guard(dataLock_);
    if (!materialRead_) {
        const IPropValues* values = drawObj_->GetPropValues();
        material_ = values && values->HasProp("Material") ? values->GetPropString("Material") : std::string();
        materialRead_ = true;
    }
    return material_;
}

int TQTKCalculatorEDO::GetType()
{
    std::lock_guard guard(dataLock_);
    if (!typeRead_) {
        const IPropValues* values = drawObj_->GetPropValues();
        if (!values || !values->HasProp("Type"))
            type_ = -1;
        else if (values->IsPropNull("Type"))
            type_ = 0;
        else
            type_ = values->GetInteger("Type");
        typeRead_ = true;
    }
    return type_;
}

void TQTKCalculatorEDO::Prepare(IRDXRecord*)
{
    std::lock_guard guard(dataLock_);
    materialRead_ = false;
    typeRead_ = false;
}

// ---------------------------------------------------------------------------
// Related elements

namespace {

// The test solid of the object whose candidates this thread goes over, read
// once for all of them rather than from the relation cache, under its lock,
// for each candidate. Read again when an original was given meanwhile.
struct TOwnTestSolid {
    const TQTKCalculatorEDO* object;
    std::uint32_t originalsGiven = 0;
    Ref<IQTKPolyhedron3dIntf> solid;
};

thread_local TOwnTestSolid* tOwnTestSolid = nullptr;

// Sets the thread's own test solid for Object while it lives (an element's
// test may go over another element's candidates meanwhile).
class TOwnTestSolidScope {
public:
    explicit TOwnTestSolidScope(const TQTKCalculatorEDO* object)
        : own_{object, 0, nullptr}, outer_(std::exchange(tOwnTestSolid, &own_))
    {
    }
    ~TOwnTestSolidScope() { tOwnTestSolid = outer_; }
    TOwnTestSolidScope(const TOwnTestSolidScope&) = delete;
    TOwnTestSolidScope& operator=(const TOwnTestSolidScope&) = delete;

private:
    TOwnTestSolid own_;
    TOwnTestSolid* outer_;
};

}  // namespace

Ref<IQTKPolyhedron3dIntf> TQTKCalculatorEDO::ReadOwnTestSolid()
{
    TOwnTestSolid* own = tOwnTestSolid;
    if (!own || own->object != this)
        return GetIntersectTestPolyhedronIntf();
    const std::uint32_t given = originalsGiven_.load(std::memory_order_acquire);
    if (!own->solid || own->originalsGiven != given) {
        own->solid = GetIntersectTestPolyhedronIntf();
        own->originalsGiven = given;
    }
    return own->solid;
}

bool TQTKCalculatorEDO::TryAddRelated(IRDXRecord* record)
{
    if (!PassesRelatedTest(record))
        return false;
    AddRelated(record);
    return true;
}

bool TQTKCalculatorEDO::PassesRelatedTest(IRDXRecord* record)
{
    // One the reader refused may lie anywhere its data may place it, and its search box (where the
    // list found it) says where: listed without a test, it fails the requests for its kind, naming
    // it (CollectRelated).
    if (IsRefused(GetRecordDrawObj(record)))
        return true;
    // Elements the host links itself (parent and child, owner and unit) are
    // related without a solid test.
    try {
        return drawObj_->AcceptsRelated(record) || IsIntersectWith(record);
    } catch (const EQTKPropAbsent& error) {
        // An element that lacks a size its solid is made of may be a neighbour: listed, it fails
        // the measures that read it, naming itself and the size. Lacking one itself, this
        // element cannot tell its neighbours.
        if (error.Element() == drawObj_->GetIndexKey())
            throw;
        return true;
    }
}

bool TQTKCalculatorEDO::IsHostRelated(IRDXRecord* record)
{
    return drawObj_->IsRelated(record, 1);
}

void TQTKCalculatorEDO::AddRelated(IRDXRecord* record)
{
    QTK_ASSERT(record != nullptr);
    const int id = record->GetID();
    const int typeId = ElementTypeOf(record);
    const std::uint8_t kept = typeId >= 0 && typeId < CTypeOfRecord ? static_cast<std::uint8_t>(typeId) : CTypeOfRecord;
    std::lock_guard guard(dataLock_);
    // A list is made in ascending order: most records go at its end.
    auto pos = related_.end();
    if (!related_.empty() && related_.back()->GetID() >= id)
        pos = std::lower_bound(related_.begin(), related_.end(), id,
                               [](const RecordRef& r, int key) { return r->GetID() < key; });
    for (auto it = pos; it != related_.end() && (*it)->GetID() == id; ++it)
        if (it->get() == record)
            return;
    // The two lists stay in step: a record that finds no room takes its kind out again.
    const auto typePos = relatedTypes_.insert(relatedTypes_.begin() + (pos - related_.begin()), kept);
    try {
        related_.insert(pos, RecordRef(record));
    } catch (...) {
        relatedTypes_.erase(typePos);
        throw;
    }
    relatedRefused_ = relatedRefused_ || IsRefused(GetRecordDrawObj(record));
}

int TQTKCalculatorEDO::RelatedTypeAt(size_t index) const
{
    const std::uint8_t kept = relatedTypes_[index];
    return kept != CTypeOfRecord ? kept : ElementTypeOf(related_[index].get());
}

void TQTKCalculatorEDO::EnsureRelatedList()
{
    if (relatedBuilt_.load(std::memory_order_acquire))
        return;
    std::lock_guard guard(relatedLock_);
    // A request from the building thread itself sees the list as far as it goes.
    if (relatedBuilt_.load(std::memory_order_relaxed) || relatedBuilding_)
        return;
    relatedBuilding_ = true;
    try {
        BuildRelatedList();
    } catch (...) {
        relatedBuilding_ = false;
        throw;
    }
    relatedBuilding_ = false;
    {
        // Kept as long as the object, filled one element at a time: no spare room.
        std::lock_guard guard(dataLock_);
        related_.shrink_to_fit();
        relatedTypes_.shrink_to_fit();
    }
    relatedBuilt_.store(true, std::memory_order_release);
}

void TQTKCalculatorEDO::BuildRelatedList()
{
    const TOwnTestSolidScope own(this);
    for (IRDXRecord* record : RelatedCandidates(nullptr)) {
        if (IQTKElementDrawObj* other = GetRecordDrawObj(record); !IsRefused(other))
            BorrowCalcEDO(other, false);
        TryAddRelated(record);
    }
}

namespace {

// An element whose object cannot be made, because it lacks what its kind
// needs (a finish without a wall or column to lie on), is nobody's neighbour:
// it fails its own items, and the elements around it are measured without
// it. One that lacks a size or an elevation it may have (a bedding without
// its thickness, an element without a storey) is a neighbour where it may be
// one: what is measured against it fails naming it. So is one the reader
// refused: a request for related elements of its kind fails naming it.
bool CanBeMade(IRDXRecord* record)
{
    try {
        BorrowCalcEDO(GetRecordDrawObj(record), false);
        return true;
    } catch (const EQTKShapeLacking&) {
        return false;
    } catch (const EQTKPropAbsent&) {
        return true;
    } catch (const EQTKRefusedElement&) {
        return true;
    }
}

TTestBox ReadTestBox(IRDXRecord* record)
{
    TTestBox read;
    try {
        auto* object = FastCast<TQTKCalculatorEDO>(BorrowCalcEDO(GetRecordDrawObj(record), false));
        // An element that relates by a test of its own is looked at by every
        // searcher, whatever its box: the searcher's test may ask it (a floor
        // area asks a swing window whether their outlines meet).
        read.known = object && object->ReadTestBox(read.hasFaces, read.box, &read.noted);
    } catch (...) {
        read.known = false;  // an object that cannot be made now: its tests say why, in their place
    }
    return read;
}

// The storey-wide search of the box for searchers of Finder's kind (see TOpenSearch). With
// `unlessMaking`, none when another thread is making it (nor made when it is made already).
std::shared_ptr<const TOpenSearch> OpenSearch(const TWideSearchers& wide, const TVRMBox3d& searchBox,
                                              IQTKElementDrawObj* finder, bool unlessMaking = false)
{
    const TWideSearchers::TOpenKey key{
        {searchBox.min.x, searchBox.min.y, searchBox.min.z, searchBox.max.x, searchBox.max.y, searchBox.max.z},
        finder->GetElementTypeID()};
    {
        std::lock_guard guard(wide.openSearchLock);
        if (const auto it = wide.openSearches.find(key); it != wide.openSearches.end())
            return unlessMaking ? nullptr : it->second;
        if (unlessMaking && !wide.openSearchesMaking.insert(key).second)
            return nullptr;
    }
    // A search that fails to be made is no longer being made.
    struct TMaking {
        const TWideSearchers& wide;
        const TWideSearchers::TOpenKey& key;
        bool on;
        ~TMaking()
        {
            if (!on)
                return;
            std::lock_guard guard(wide.openSearchLock);
            wide.openSearchesMaking.erase(key);
        }
    } making{wide, key, unlessMaking};
    // Found outside the lock (the test boxes are read from element objects);
    // two threads that find the same search at once keep the first.
    auto search = std::make_shared<TOpenSearch>();
    for (int id : wide.service->Query(searchBox, 1)) {
        IRDXRecord* record = wide.table->GetRecordByID(id);
        IQTKElementDrawObj* other = record ? GetRecordDrawObj(record) : nullptr;
        if (!other || !Relates(finder, other))
            continue;
        TTestBox box;
        try {
            if (!CanBeMade(record))
                continue;  // nobody's neighbour
            box = ReadTestBox(record);
        } catch (...) {
            box.known = false;  // each searcher makes the object itself, and fails as it does
        }
        search->items.push_back({record, other});
        search->tested.Add(other, box);
    }
    search->items.shrink_to_fit();
    search->tested.Close();
    std::lock_guard guard(wide.openSearchLock);
    if (making.on) {
        wide.openSearchesMaking.erase(key);
        making.on = false;
    }
    return wide.openSearches.emplace(key, std::move(search)).first->second;
}

}  // namespace

void MakeStoreySearchNow(IRDXRecord* record)
{
    IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    if (!drawObj || !SearchesWholeStorey(drawObj->GetElementTypeID()))
        return;
    const TSearchedModel model = SearchedModel();
    if (!model.table || !model.service)
        return;
    if (const TVRMBox3d searchBox = RelatedSearchBox(drawObj, model.database); IsOpenInPlan(searchBox))
        OpenSearch(*WideSearchers(model.table, model.database, model.service), searchBox, drawObj, true);
}

void ForgetStoreySearches()
{
    std::shared_ptr<const TWideSearchers> wide;
    {
        TWideSearchersCache& cache = WideSearchersCache();
        std::lock_guard guard(cache.lock);
        wide = cache.cached;
    }
    if (!wide)
        return;
    std::map<TWideSearchers::TOpenKey, std::shared_ptr<const TOpenSearch>> forgotten;
    {
        std::lock_guard guard(wide->openSearchLock);
        forgotten.swap(wide->openSearches);
    }
    // Freed here, outside the lock (a search running on another thread keeps its own copy).
}

std::vector<IRDXRecord*> TQTKCalculatorEDO::RelatedCandidates(const TQTKElementTypeSet* typeIds)
{
    // An element refused for its kind (of none of ours) may be of any.
    const auto wanted = [typeIds](IRDXRecord* record) {
        if (!typeIds)
            return true;
        const int typeId = ElementTypeOf(record);
        if (typeId < 0)
            return IsRefused(GetRecordDrawObj(record));
        return typeId < 256 && typeIds->test(static_cast<size_t>(typeId));
    };
    const TSearchedModel model = SearchedModel();
    QTK_ASSERT(model.table != nullptr);
    if (!model.service)
        return {};
    IRDXRecord* ownRecord = drawObj_->GetRecord();

    // The related list is a function of the model alone: it holds the
    // elements this one finds around itself and, for an object in mode 2,
    // the elements that find this one around themselves (relations are made
    // from both sides; a host that refuses the other keeps it out either
    // way). Both are gathered here, so the list does not depend on which
    // objects were built before it, and it never changes once handed out.
    // Each with its id, which orders them (read once, not at every comparison of the sort).
    std::vector<std::pair<int, IRDXRecord*>> candidates;
    const TVRMBox3d searchBox = RelatedSearchBox(drawObj_, model.database);
    const auto wide = WideSearchers(model.table, model.database, model.service);
    const auto ownTestBox = [this] {
        TTestBox own;
        own.known = RelatesByTestSolids() && ReadTestBox(own.hasFaces, own.box);
        own.outlineKnown = !own.known && ReadOutlinePlanBox(own.outline, own.outlineTol);
        return own;
    };
    const auto take = [&](IRDXRecord* record, IQTKElementDrawObj* other) {
        if (record && record != ownRecord && wanted(record) && other && Relates(drawObj_, other) &&
            IsHostRelated(record) && CanBeMade(record))
            candidates.emplace_back(record->GetID(), record);
    };
    std::vector<int> inSearchBox;
    if (IsOpenInPlan(searchBox)) {
        // A floor area: of the storey's elements, those whose test solids can
        // meet its own (the others the intersection test settles by boxes).
        const auto search = OpenSearch(*wide, searchBox, drawObj_);
        TTestBox own = ownTestBox();
        ReadFirstRingPlanBox(own.firstRing);
        const auto settledFirst = [this](int typeId) { return KindSettledFirst(typeId); };
        for (int k : search->tested.ToTest(own, drawObj_, settledFirst))
            take(search->items[static_cast<size_t>(k)].record, search->items[static_cast<size_t>(k)].drawObj);
    } else {
        inSearchBox = model.service->Query(searchBox, 1);
        for (int id : inSearchBox) {
            IRDXRecord* record = model.table->GetRecordByID(id);
            take(record, record ? GetRecordDrawObj(record) : nullptr);
        }
    }
    if (GetMode() == 2) {
        const TVRMBox3d ownBox = drawObj_->GetBox();
        std::vector<IRDXRecord*> finders;
        // An element that searches its own box has that box's answer already.
        const bool ownSearchBox = searchBox.min == ownBox.min && searchBox.max == ownBox.max;
        for (int id : ownSearchBox ? inSearchBox : model.service->Query(ownBox, 1))
            if (IRDXRecord* record = model.table->GetRecordByID(id);
                record && !wide->byRecord.count(record) && wanted(record))
                finders.push_back(record);
        // The searchers of the whole storey that must be asked: with an element that relates by
        // test solids, or that reads its test box for them first, those whose test boxes meet its.
        TTestBox nearBox;
        if (!wide->openGroups.empty()) {
            nearBox = ownTestBox();
            if (!nearBox.known && !nearBox.outlineKnown &&
                KindSettledFirst(CFloorAreaType) == TQTKSettledFirst::ByTestBoxes) {
                bool noted = false;
                ReadTestBox(nearBox.hasFaces, nearBox.box, &noted);
                nearBox.known = noted;
            }
        }
        for (const size_t k : wide->Near(ownBox, nearBox, drawObj_))
            if (IRDXRecord* record = wide->items[k].first; wanted(record))
                finders.push_back(record);
        for (IRDXRecord* record : finders) {
            IQTKElementDrawObj* other = record != ownRecord ? GetRecordDrawObj(record) : nullptr;
            if (other && FindsRelated(other) && Relates(other, drawObj_) && IsHostRelated(record) &&
                CanBeMade(record) && (IsRefused(other) || BorrowCalcEDO(record, false)->IsHostRelated(ownRecord)))
                candidates.emplace_back(record->GetID(), record);
        }
    }
    // The records of one table: one record to an id.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::vector<IRDXRecord*> records;
    records.reserve(candidates.size());
    for (const auto& [id, record] : candidates)
        records.push_back(record);
    return records;
}

RecordRef TQTKCalculatorEDO::GetRelated(int index)
{
    QTK_ASSERT(relatedBuilt_.load(std::memory_order_acquire) || relatedBuilding_);
    std::lock_guard guard(dataLock_);
    QTK_ASSERT(index >= 0 && index < static_cast<int>(related_.size()));
    return related_[static_cast<size_t>(index)];
}

int TQTKCalculatorEDO::GetRelatedCount()
{
    EnsureRelatedList();
    std::lock_guard guard(dataLock_);
    return static_cast<int>(related_.size());
}

int TQTKCalculatorEDO::IndexOfRelated(IRDXRecord* record)
{
    EnsureRelatedList();
    std::lock_guard guard(dataLock_);
    for (size_t i = 0; i < related_.size(); ++i)
        if (related_[i].get() == record)
            return static_cast<int>(i);
    return -1;
}

namespace {

// A refused element among the related ones fails the request for its kind, naming it (one
// refused for its kind, of none of ours, every request): what reads the neighbours of a kind
// would otherwise measure without it, or with what its object cannot give.
void RaiseIfAskedAndRefused(IRDXRecord* record, int type, const TQTKElementTypeSet* typeIds, int typeId)
{
    RaiseIfRefusedOfKind(
        GetRecordDrawObj(record),
        typeIds ? type >= 0 && type < 256 && typeIds->test(static_cast<size_t>(type)) : type == typeId);
}

}  // namespace

bool TQTKCalculatorEDO::CollectRelated(const TQTKElementTypeSet* typeIds, int typeId, TRecordList* list)
{
    if (GRelatedByKindsBeforeLists.load(std::memory_order_relaxed) && !relatedBuilt_.load(std::memory_order_acquire) &&
        !relatedBuilding_) {
        QTK_ASSERT(list != nullptr);
        list->clear();
        TQTKElementTypeSet kinds;
        if (typeIds)
            kinds = *typeIds;
        else if (typeId >= 0 && typeId < 256)
            kinds.set(static_cast<size_t>(typeId));
        else
            return false;
        TKindsAnswers& answers = KindsAnswers();
        {
            std::lock_guard guard(answers.lock);
            if (const auto found = answers.byObject.find(this); found != answers.byObject.end())
                for (const auto& [asked, answer] : found->second)
                    if (asked == kinds) {
                        *list = answer;
                        return !list->empty();
                    }
        }
        FindRelatedOfTypes(kinds, list);
        std::lock_guard guard(answers.lock);
        auto& kept = answers.byObject[this];
        if (std::none_of(kept.begin(), kept.end(), [&kinds](const auto& answer) { return answer.first == kinds; }))
            kept.emplace_back(kinds, *list);
        return !list->empty();
    }
    EnsureRelatedList();
    QTK_ASSERT(list != nullptr);
    list->clear();
    std::lock_guard guard(dataLock_);
    if (relatedRefused_)
        for (size_t i = 0; i < related_.size(); ++i)
            RaiseIfAskedAndRefused(related_[i].get(), RelatedTypeAt(i), typeIds, typeId);
    // The kind kept beside the record answers at once (asked for every rule of every element); a
    // loop of its own for each form of request keeps the test out of the loop.
    const auto collect = [&](auto wanted) {
        for (size_t i = 0; i < related_.size(); ++i) {
            const std::uint8_t kept = relatedTypes_[i];
            if (wanted(kept != CTypeOfRecord ? kept : RelatedTypeAt(i)))
                list->push_back(related_[i]);
        }
    };
    if (typeIds)
        collect([typeIds](int type) { return type >= 0 && type < 256 && typeIds->test(static_cast<size_t>(type)); });
    else
        collect([typeId](int type) { return type == typeId; });
    return !list->empty();
}

bool TQTKCalculatorEDO::GetRelatedByType(int elementTypeId, TRecordList* list)
{
    return CollectRelated(nullptr, elementTypeId, list);
}

bool TQTKCalculatorEDO::GetRelatedByTypes(const TQTKElementTypeSet& typeIds, TRecordList* list)
{
    return CollectRelated(&typeIds, -1, list);
}

bool TQTKCalculatorEDO::FindRelatedOfTypes(const TQTKElementTypeSet& typeIds, TRecordList* list,
                                           const std::function<bool(IRDXRecord*)>& keep)
{
    // A built list (or this object's own build in progress) answers; else
    // the same search and tests run over the elements of those types only,
    // which leaves the list unbuilt.
    QTK_ASSERT(list != nullptr);
    if (relatedBuilt_.load(std::memory_order_acquire) || relatedBuilding_) {
        CollectRelated(&typeIds, -1, list);
        if (keep)
            list->erase(std::remove_if(list->begin(), list->end(),
                                       [&keep](const RecordRef& record) { return !keep(record.get()); }),
                        list->end());
        return !list->empty();
    }
    list->clear();
    const TOwnTestSolidScope own(this);
    for (IRDXRecord* record : RelatedCandidates(&typeIds)) {
        if (keep && !keep(record))
            continue;
        RaiseIfAskedAndRefused(record, ElementTypeOf(record), &typeIds, -1);
        BorrowCalcEDO(GetRecordDrawObj(record), false);
        if (PassesRelatedTest(record))
            list->push_back(RecordRef(record));
    }
    return !list->empty();
}

bool TQTKCalculatorEDO::GetRelatedByTypeOrNil(int elementTypeId, TRecordList* list)
{
    if (elementTypeId != -1)
        return GetRelatedByType(elementTypeId, list);
    QTK_ASSERT(list != nullptr);
    list->push_back(nullptr);
    return true;
}

// ---------------------------------------------------------------------------
// Intersection tests

// What an element object keeps of its tests against other elements, by the
// other record's id: bits 0 and 1 the intersection test (known, intersects),
// the bits above them the connected search's pair tests. Every element of a
// large building keeps one for each of its neighbours, beside its other data.
class TQTKPairAnswers : public TQTKIdBitsTable {
public:
    static constexpr std::uint16_t CIntersectKnown = 1, CIntersects = 2, CJoinShift = 2;
};

bool TQTKCalculatorEDO::FindIntersectCache(IRDXRecord* record, bool& intersects)
{
    TVRMLockGuard guard(pairLock_);
    const std::uint16_t bits = pairAnswers_ ? pairAnswers_->Find(record->GetID()) : 0;
    if (!(bits & TQTKPairAnswers::CIntersectKnown))
        return false;
    intersects = (bits & TQTKPairAnswers::CIntersects) != 0;
    return true;
}

void TQTKCalculatorEDO::AddIntersectCache(IRDXRecord* record, bool intersects)
{
    TVRMLockGuard guard(pairLock_);
    if (!pairAnswers_)
        pairAnswers_ = std::make_unique<TQTKPairAnswers>();
    // The first answer stored for a record stays.
    if (!(pairAnswers_->Find(record->GetID()) & TQTKPairAnswers::CIntersectKnown))
        pairAnswers_->Add(record->GetID(), static_cast<std::uint16_t>(TQTKPairAnswers::CIntersectKnown |
                                                                      (intersects ? TQTKPairAnswers::CIntersects : 0)));
}

std::uint16_t TQTKCalculatorEDO::FindJoinTests(int otherId)
{
    TVRMLockGuard guard(pairLock_);
    return pairAnswers_ ? static_cast<std::uint16_t>(pairAnswers_->Find(otherId) >> TQTKPairAnswers::CJoinShift) : 0;
}

void TQTKCalculatorEDO::AddJoinTests(int otherId, std::uint16_t bits)
{
    QTK_ASSERT(bits < (1u << (16 - TQTKPairAnswers::CJoinShift)));
    TVRMLockGuard guard(pairLock_);
    if (!pairAnswers_)
        pairAnswers_ = std::make_unique<TQTKPairAnswers>();
    pairAnswers_->Add(otherId, static_cast<std::uint16_t>(bits << TQTKPairAnswers::CJoinShift));
}

bool TQTKCalculatorEDO::QuickIntersect(IRDXRecord* record, bool& intersects)
{
    IQTKElementDrawObj* otherDrawObj = GetRecordDrawObj(record);
    auto* own = FastCast<IQTKLineShape>(drawObj_->GetShape());
    auto* other = otherDrawObj ? FastCast<IQTKLineShape>(otherDrawObj->GetShape()) : nullptr;
    if (!own || !other)
        return false;

    std::vector<TVRMPoint2d> crossing;
    const int code = TVRMIntersectFunc2d::Intersect(own->GetLine(), other->GetLine(), crossing, CLengthTol);
    std::vector<TVRMPoint2d> planPoints;
    if ((code == 1 || code == 2) && !crossing.empty())
        planPoints.assign(crossing.begin(), crossing.begin() + std::min<size_t>(crossing.size(), code));
    else if (code == 3 && !crossing.empty())
        planPoints.push_back(crossing.size() > 1
                                 ? TVRMPoint2d{(crossing[0].x + crossing[1].x) / 2, (crossing[0].y + crossing[1].y) / 2}
                                 : crossing[0]);
    if (planPoints.empty())
        return false;

    std::vector<TVRMPoint3d> points;
    for (const TVRMPoint2d& p : planPoints) {
        const double low = std::max(own->GetBottomElevAt(p), other->GetBottomElevAt(p));
        const double high = std::min(own->GetTopElevAt(p), other->GetTopElevAt(p));
        if (std::abs(high - low) <= CLengthTol) {
            points.emplace_back(p.x, p.y, (low + high) / 2);
        } else if (high > low) {
            points.emplace_back(p.x, p.y, (low + high) / 2);
            points.emplace_back(p.x, p.y, low);
            points.emplace_back(p.x, p.y, high);
        }
    }
    if (points.empty())
        return false;

    Ref<IQTKPolyhedron3dIntf> otherSolid = BorrowCalcEDO(record, false)->GetRelationPolyhedronIntf();
    if (!otherSolid)
        return false;
    for (const TVRMPoint3d& p : points)
        if (IsPointInRelationSolid(p, CLengthTol) && otherSolid->GetPolyhedron()->VertexPosition(p, CLengthTol) < 2) {
            intersects = true;
            return true;
        }
    return false;
}

bool TQTKCalculatorEDO::IsPointInRelationSolid(const TVRMPoint3d& p, double tol)
{
    const Ref<IQTKPolyhedron3dIntf> solid = GetRelationPolyhedronIntf();
    return solid && solid->GetPolyhedron()->VertexPosition(p, tol) < 2;
}

bool TQTKCalculatorEDO::IsIntersectWith(IRDXRecord* record)
{
    IQTKCalculatorEDO* other = BorrowCalcEDO(record, false);
    auto* otherObject = FastCast<TQTKCalculatorEDO>(other);
    // Every element of a storey is offered to every floor area of the storey:
    // two elements whose solids were read before and lie apart are settled by
    // their boxes, with no solid read again and no entry in either cache.
    if (otherObject && TestBoxesApart(*otherObject))
        return false;
    IRDXRecord* ownRecord = drawObj_->GetRecord();
    bool intersects = false;
    if (other->FindIntersectCache(ownRecord, intersects) || FindIntersectCache(record, intersects))
        return intersects;

    bool quick = false;
    if (QuickIntersect(record, quick)) {
        intersects = quick;  // settled without a solid test
    } else {
        Ref<IQTKPolyhedron3dIntf> ownSolid = ReadOwnTestSolid();
        NoteTestBox(ownSolid);
        Ref<IQTKPolyhedron3dIntf> otherSolid;
        if (otherObject) {
            try {
                otherSolid = otherObject->GetIntersectTestPolyhedronIntf();
            } catch (const EQTKBadSolid&) {
                // Faces that bound no volume fail only what they may reach, however the model is placed.
                const auto* bad = FastCast<const TQTKElementDrawObj>(otherObject->GetElementDrawObj());
                if (!ownSolid || !bad || !bad->Data().solid ||
                    !SolidFacesApart(*bad->Data().solid, *ownSolid->GetPolyhedron()))
                    throw;
                AddIntersectCache(record, false);
                return false;
            }
            otherObject->NoteTestBox(otherSolid);
        } else {
            otherSolid = other->GetRelationPolyhedronIntf();
        }
        intersects = ownSolid && otherSolid && IsIntersectant(*ownSolid->GetPolyhedron(), *otherSolid->GetPolyhedron());
    }
    AddIntersectCache(record, intersects);
    return intersects;
}

bool TQTKCalculatorEDO::ReadTestBox(bool& hasFaces, TVRMBox3d& box, bool* noted)
{
    if (!testBoxKnown_.load(std::memory_order_acquire)) {
        try {
            NoteTestBox(GetIntersectTestPolyhedronIntf());
        } catch (...) {
            return false;
        }
        if (!testBoxKnown_.load(std::memory_order_acquire))
            return false;  // no test solid
    }
    hasFaces = testHasFaces_;
    box = testBox_;
    if (noted)
        *noted = true;
    return RelatesByTestSolids();
}

bool TQTKCalculatorEDO::ReadKeptOriginalBox(bool& hasFaces, TVRMBox3d& box)
{
    if (testBoxKnown_.load(std::memory_order_acquire) && OriginalIsRelationSolid()) {
        hasFaces = testHasFaces_;
        box = testBox_;
        return true;
    }
    std::lock_guard guard(dataLock_);
    if (!letGoBoxKept_ || originalReplaced_.load(std::memory_order_relaxed))
        return false;
    hasFaces = letGoHasFaces_;
    box = TVRMBox3d({letGoBox_[0], letGoBox_[1], letGoBox_[2]}, {letGoBox_[3], letGoBox_[4], letGoBox_[5]});
    return true;
}

void TQTKCalculatorEDO::KeepLetGoBox(const TVRMPolyhedron3d& solid)
{
    letGoHasFaces_ = solid.HasFaces();
    letGoBoxKept_ = true;
    if (!letGoHasFaces_)
        return;
    // Each bound as the float next to it on the outer side: the box kept holds the solid's.
    const TVRMBox3d box = solid.GetBox();
    const double bounds[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    for (int i = 0; i < 6; ++i) {
        const float outward = i < 3 ? -HUGE_VALF : HUGE_VALF;
        float value = static_cast<float>(bounds[i]);
        if (i < 3 ? value > bounds[i] : value < bounds[i])
            value = std::nextafter(value, outward);
        letGoBox_[i] = value;
    }
}

bool ReadKeptOriginalBox(IQTKCalculatorEDO* edo, bool& hasFaces, TVRMBox3d& box)
{
    auto* object = FastCast<TQTKCalculatorEDO>(edo);
    return object && object->ReadKeptOriginalBox(hasFaces, box);
}

void TQTKCalculatorEDO::NoteTestBox(const Ref<IQTKPolyhedron3dIntf>& solid)
{
    if (!solid || testBoxKnown_.load(std::memory_order_acquire))
        return;
    const TVRMPolyhedron3d* polyhedron = solid->GetPolyhedron();
    const bool hasFaces = polyhedron->HasFaces();
    const TVRMBox3d box = hasFaces ? polyhedron->GetBox() : TVRMBox3d();
    std::lock_guard guard(dataLock_);
    if (testBoxKnown_.load(std::memory_order_relaxed))
        return;
    testHasFaces_ = hasFaces;
    testBox_ = box;
    testBoxKnown_.store(true, std::memory_order_release);
}

bool TQTKCalculatorEDO::ReadFirstRingPlanBox(TVRMBox2d& box) const
{
    const IQTKShape* shape = drawObj_->GetShape();
    if (!shape || shape->GetOutline().IsEmpty())
        return false;
    box = FirstRingPlanBox(shape);
    return true;
}

bool TQTKCalculatorEDO::TestBoxesApart(const TQTKCalculatorEDO& other) const
{
    if (!testBoxKnown_.load(std::memory_order_acquire) || !other.testBoxKnown_.load(std::memory_order_acquire))
        return false;
    // The same reading as the solid test's own first step.
    return !testHasFaces_ || !other.testHasFaces_ || !testBox_.Meets(other.testBox_, CVRMPlaneEpsilon);
}

// ---------------------------------------------------------------------------
// Solids

std::unique_ptr<TVRMPolyhedron3d> TQTKCalculatorEDO::BuildOriginalPolyhedron()
{
    return drawObj_->BuildPolyhedron(true, nullptr, 0.0, 0);
}

Ref<IQTKPolyhedron3dIntf> TQTKCalculatorEDO::FindOriginalPolyhedron()
{
    if (IsOriginalPolyhedronOwned()) {
        std::lock_guard guard(dataLock_);
        return originalHolder_;
    }
    return GOriginalPolyhedronList.Touch(originalItem_);
}

bool TQTKCalculatorEDO::HasOriginalPolyhedron()
{
    if (IsOriginalPolyhedronOwned()) {
        std::lock_guard guard(dataLock_);
        return originalHolder_ != nullptr;
    }
    return originalItem_.IsLinked();
}

bool TQTKCalculatorEDO::OriginalIsRelationSolid()
{
    return IsOriginalPolyhedronOwned() && !IsRelationSameAsOriginal() &&
           !originalReplaced_.load(std::memory_order_relaxed) &&
           (relationMatchesOriginal_.load(std::memory_order_relaxed) || IsOriginalBuiltAsRelation());
}

Ref<IQTKPolyhedron3dIntf> TQTKCalculatorEDO::GetOriginalPolyhedronIntf()
{
    if (!originalAsked_.load(std::memory_order_relaxed))
        originalAsked_.store(true, std::memory_order_relaxed);
    if (Ref<IQTKPolyhedron3dIntf> found = FindOriginalPolyhedron())
        return found;
    // An original let go and asked for again is built again the same, and so
    // is the relation solid: once the two were found the same, a relation
    // solid held is the original with no build and no comparison (a round
    // column's facets cost both again for every kind that asks after the
    // columns' own quantities). So is one held when the class knows the two
    // builds give the same.
    Ref<IQTKPolyhedron3dIntf> holder;
    if (OriginalIsRelationSolid()) {
        holder = GRelationPolyhedronList.Touch(relationItem_);
        if (holder)
            relationMatchesOriginal_.store(true, std::memory_order_relaxed);
    }
    if (!holder) {
        // Built outside the locks: a solid builder may ask other element objects.
        std::unique_ptr<TVRMPolyhedron3d> built = BuildOriginalPolyhedron();
        if (!built)
            built = std::make_unique<TVRMPolyhedron3d>();
        if (!IsOriginalPolyhedronOwned())
            return GOriginalPolyhedronList.AddOriginalItem(this, std::move(built), originalItem_);
        // An element without sub-solids whose relation solid was built first (for
        // another element's related list) has that same solid as its original:
        // the object keeps the one solid for both rather than a second copy.
        if (!IsRelationSameAsOriginal())
            if (Ref<IQTKPolyhedron3dIntf> relation = GRelationPolyhedronList.Touch(relationItem_);
                relation && relation->GetPolyhedron()->IsSameAs(*built)) {
                holder = std::move(relation);
                if (!originalReplaced_.load(std::memory_order_relaxed))
                    relationMatchesOriginal_.store(true, std::memory_order_relaxed);
            }
        if (!holder)
            holder = MakePolyhedronHolder(std::move(built));
    }
    std::lock_guard guard(dataLock_);
    if (!originalHolder_) {
        originalHolder_ = std::move(holder);
        originalBuiltOnDemand_ = true;
        NoteRebuildableHeld();
    }
    return originalHolder_;
}

TVRMPolyhedron3d* TQTKCalculatorEDO::GetOriginalPolyhedron()
{
    Ref<IQTKPolyhedron3dIntf> holder = GetOriginalPolyhedronIntf();
    if (!IsOriginalPolyhedronOwned()) {
        // The cache may free its item at any time; the object keeps the solid
        // it handed out alive until it hands out the next one.
        std::lock_guard guard(dataLock_);
        pinnedOriginal_ = holder;
        NoteRebuildableHeld();
    }
    return holder->GetPolyhedron();
}

void TQTKCalculatorEDO::SetOriginalPolyhedron(std::unique_ptr<TVRMPolyhedron3d> polyhedron)
{
    // An original given rather than built: what the builds were found to
    // give no longer says what the relation solid is.
    originalReplaced_.store(true, std::memory_order_relaxed);
    relationMatchesOriginal_.store(false, std::memory_order_relaxed);
    originalsGiven_.fetch_add(1, std::memory_order_acq_rel);
    if (IsOriginalPolyhedronOwned()) {
        Ref<IQTKPolyhedron3dIntf> holder = polyhedron ? MakePolyhedronHolder(std::move(polyhedron)) : nullptr;
        std::lock_guard guard(dataLock_);
        originalHolder_ = std::move(holder);
        originalBuiltOnDemand_ = false;
        letGoBoxKept_ = false;
        return;
    }
    if (polyhedron)
        GOriginalPolyhedronList.AddOriginalItem(this, std::move(polyhedron), originalItem_);
    else
        GOriginalPolyhedronList.Remove(originalItem_);
}

void TQTKCalculatorEDO::KeepBuiltOriginal(std::unique_ptr<TVRMPolyhedron3d> polyhedron)
{
    if (!IsOriginalPolyhedronOwned() || !polyhedron) {
        SetOriginalPolyhedron(std::move(polyhedron));
        return;
    }
    Ref<IQTKPolyhedron3dIntf> holder = MakePolyhedronHolder(std::move(polyhedron));
    originalReplaced_.store(false, std::memory_order_relaxed);
    relationMatchesOriginal_.store(false, std::memory_order_relaxed);
    originalsGiven_.fetch_add(1, std::memory_order_acq_rel);
    std::lock_guard guard(dataLock_);
    originalHolder_ = std::move(holder);
    originalBuiltOnDemand_ = true;
    letGoBoxKept_ = false;
    NoteRebuildableHeld();
}

void TQTKCalculatorEDO::ReplaceOriginalPolyhedronKeepingOld(std::unique_ptr<TVRMPolyhedron3d> polyhedron)
{
    Ref<IQTKPolyhedron3dIntf> old = FindOriginalPolyhedron();
    SetOriginalPolyhedron(std::move(polyhedron));
    std::lock_guard guard(dataLock_);
    for (Ref<IQTKPolyhedron3dIntf>* kept : {&old, &pinnedOriginal_})
        if (*kept)
            replacedOriginals_.push_back(std::move(*kept));
}

std::unique_ptr<TVRMPolyhedron3d> TQTKCalculatorEDO::BuildRelationPolyhedron()
{
    if (!drawObj_->HasSubSolids()) {
        relationIsOriginal_.store(true, std::memory_order_relaxed);
        return nullptr;
    }
    std::unique_ptr<TVRMPolyhedron3d> solid = GetOriginalPolyhedronIntf()->GetPolyhedron()->Clone();
    for (const auto& sub : drawObj_->GetSubSolids(true))
        if (sub)
            TVRMNewPolyBooleanOperator::BooleanOperate(*solid, *sub, 1);
    return solid;
}

Ref<IQTKPolyhedron3dIntf> TQTKCalculatorEDO::GetRelationPolyhedronIntf()
{
    if (IsRelationSameAsOriginal())
        return GetOriginalPolyhedronIntf();
    if (Ref<IQTKPolyhedron3dIntf> holder = GRelationPolyhedronList.Touch(relationItem_))
        return holder;
    relationCached_.store(true, std::memory_order_relaxed);
    // An original held of a class whose two builds give the same is the relation solid.
    if (!originalReplaced_.load(std::memory_order_relaxed))
        if (const Ref<IQTKPolyhedron3dIntf> original = FindOriginalPolyhedron();
            original && IsOriginalBuiltAsRelation()) {
            relationMatchesOriginal_.store(true, std::memory_order_relaxed);
            return GRelationPolyhedronList.AddRelationItem(this, original, relationItem_);
        }
    std::unique_ptr<TVRMPolyhedron3d> built = BuildRelationPolyhedron();
    // The base build found no sub-solids: the cache keeps the original's solid itself.
    if (!built && relationIsOriginal_.load(std::memory_order_relaxed))
        return GRelationPolyhedronList.AddRelationItem(this, GetOriginalPolyhedronIntf(), relationItem_);
    if (!built)
        built = std::make_unique<TVRMPolyhedron3d>();
    // A class's own build may give a relation solid the same as the original,
    // face for face and bit for bit (a column between its own elevations):
    // the cache keeps the original's solid rather than a second copy.
    if (const Ref<IQTKPolyhedron3dIntf> original = FindOriginalPolyhedron();
        original && original->GetPolyhedron()->IsSameAs(*built)) {
        if (!originalReplaced_.load(std::memory_order_relaxed))
            relationMatchesOriginal_.store(true, std::memory_order_relaxed);
        return GRelationPolyhedronList.AddRelationItem(this, original, relationItem_);
    }
    return GRelationPolyhedronList.AddRelationItem(this, std::move(built), relationItem_);
}

TVRMPolyhedron3d* TQTKCalculatorEDO::GetMergedSolid()
{
    std::lock_guard guard(dataLock_);
    if (!mergedSolid_) {
        std::vector<std::unique_ptr<TVRMPolyhedron3d>> subs;
        if (drawObj_->HasSubSolids())
            subs = drawObj_->GetSubSolids(true);
        std::erase(subs, nullptr);
        if (subs.empty()) {
            mergedSolid_ = std::make_unique<TVRMPolyhedron3d>();
        } else {
            mergedSolid_ = std::move(subs.front());
            for (size_t i = 1; i < subs.size(); ++i)
                TVRMNewPolyBooleanOperator::BooleanOperate(*mergedSolid_, *subs[i], 1);
        }
    }
    return mergedSolid_.get();
}

void TQTKCalculatorEDO::ReleaseRelationPolyhedronItem(const TQTKRelationPolyhedronItem* item)
{
    relationItem_.Forget(item);
}

void TQTKCalculatorEDO::ReleaseOriginalPolyhedronItem(const TQTKOriginalPolyhedronItem* item)
{
    originalItem_.Forget(item);
}

void TQTKCalculatorEDO::NoteRebuildableHeld()
{
    if (!rebuildableHeld_.exchange(true, std::memory_order_relaxed))
        NoteRebuildableOriginalHeld(this);
}

void TQTKCalculatorEDO::LetGoOfRebuildableOriginal(const TQTKElementTypeSet& kindsKept)
{
    if (!rebuildableHeld_.load(std::memory_order_relaxed))
        return;
    const int type = drawObj_->GetElementTypeID();
    if (type >= 0 && type < static_cast<int>(kindsKept.size()) && kindsKept.test(static_cast<size_t>(type)))
        return;
    // An original that is the relation solid as well, of an element the relation cache was asked
    // for, stays while each kind asks for it: the next kind most often asks again, and built again
    // it cost a build per kind, or a slot of the relation cache that the walls needed later.
    if (originalAsked_.exchange(false, std::memory_order_relaxed) && relationCached_.load(std::memory_order_relaxed) &&
        OriginalIsRelationSolid()) {
        // Visited again at the end of the next kind.
        rebuildableHeld_.store(false, std::memory_order_relaxed);
        NoteRebuildableHeld();
        return;
    }
    Ref<IQTKPolyhedron3dIntf> original, pinned;  // handed over outside the lock
    {
        std::lock_guard guard(dataLock_);
        if (originalBuiltOnDemand_) {
            original = std::move(originalHolder_);
            originalBuiltOnDemand_ = false;
            // Built again the same when next asked for.
            if (original && !originalReplaced_.load(std::memory_order_relaxed))
                KeepLetGoBox(*original->GetPolyhedron());
        }
        pinned = std::move(pinnedOriginal_);
        rebuildableHeld_.store(false, std::memory_order_relaxed);
    }
    HandOverLetGoSolid(std::move(original));
    HandOverLetGoSolid(std::move(pinned));
}

// ---------------------------------------------------------------------------
// Quantities, material level, locks, session data

void TQTKCalculatorEDO::AddOriginalSolidDetail(IRDXRecord* qtyRecord)
{
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    if (!container)
        return;
    IRDXRecord* record = drawObj_->GetRecord();
    TQTKCurrentQty qty = CurrentQtyOf(record);
    auto detail = std::make_unique<TQTKSolidDeductDetail>(RecordRef(record), std::move(qty.code), std::move(qty.desc),
                                                          GetOriginalPolyhedronIntf()->GetPolyhedron()->Clone(),
                                                          nullptr, UnitChange(qtyRecord, GetOriginalQty()));
    detail->SetIsOriginalQty(true);
    container->Add(std::move(detail));
}

bool TQTKCalculatorEDO::IsDeductDetailEmpty()
{
    const TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    return !container || container->GetCount() == 0;
}

void TQTKCalculatorEDO::ClearQtyItems()
{
    std::lock_guard guard(dataLock_);
    qtyItems_.clear();
}

void TQTKCalculatorEDO::AddQtyItem(std::string_view name, double value)
{
    std::lock_guard guard(dataLock_);
    qtyItems_.push_back(TQTKEDOQtyItem{KeptText(name), value});
}

double TQTKCalculatorEDO::GetQtyItem(std::string_view name)
{
    {
        std::lock_guard guard(dataLock_);
        for (const TQTKEDOQtyItem& item : qtyItems_)
            if (SameText(*item.Name, name))
                return item.Value;
    }
    // Absent: 0, unless the host computes it later (then the reading item waits for it).
    ThrowIfQtyPending(drawObj_->GetElementTypeID(), drawObj_->GetIndexKey(), name);
    return 0.0;
}

int TQTKCalculatorEDO::GetMaterialLevel()
{
    return GetMaterialRank(GMaterialHelper(), drawObj_);
}

void TQTKCalculatorEDO::SetPrepareLock(std::unique_ptr<TVRMCmpxchgLock> lock)
{
    QTK_ASSERT(lock != nullptr);
    prepareLock_ = std::move(lock);
}

std::vector<Ref<IQTKLineEdoInfo>> TQTKCalculatorEDO::GetLineEdoInfos()
{
    QTK_ASSERT_MSG(false, "the element object gives no joined line elements");
    return {};
}

Ref<IRDXTableSource> TQTKCalculatorEDO::GetBusiness()
{
    return GBusiness();
}

Ref<IRDXTableSource> TQTKCalculatorEDO::GetCalculatorSetting()
{
    return GCalculatorSetting();
}

std::shared_ptr<const TParamPolyInfo> TQTKCalculatorEDO::ReadParamPolyInfo() const
{
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    if (!drawObj->IsParametric())
        return nullptr;
    return drawObj->GetPolyInfo();
}

// ---------------------------------------------------------------------------
// Over-height stores

// The check runs again under the lock, so of two rules that both found the
// store empty only the first builds; the second sees what the first stored.
TQTKOverhighCalcSet TQTKCalculatorEDO::GetOrBuildOverhighSet(
    const std::function<TQTKOverhighCalcSet()>& read, const std::function<void(const TQTKOverhighCalcSet&)>& write,
    const TQTKOverhighCalcBuild& build)
{
    std::lock_guard guard(overhighLock_);
    TQTKOverhighCalcSet set = read();
    if (build) {
        TQTKOverhighCalcSet built = set;
        build(built);
        write(built);
        set = std::move(built);
    }
    return set;
}
