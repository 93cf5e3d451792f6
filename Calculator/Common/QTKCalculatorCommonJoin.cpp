#include "Calculator/Common/QTKCalculatorCommonJoin.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKBeamCalcEDOIntf.h"
#include "Calculator/Common/QTKBeddingCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonComposite.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCopingCalcEDOIntf.h"
#include "Calculator/Common/QTKEarthBackfillCalcEDOIntf.h"
#include "Calculator/Common/QTKEarthworkCalcEDOIntf.h"
#include "Calculator/Common/QTKIdBitsTable.h"
#include "Calculator/Common/QTKParapetCalcEDOIntf.h"
#include "Calculator/Common/QTKRibbonCalcEDOIntf.h"
#include "Calculator/Common/QTKStripFDCalcEDOIntf.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/LineCalculator/QTKLineCalculatorImpl.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

constexpr int CFDBeamType = 47;
constexpr int CPartitionWallType = 254;
// Shell superposition sets: {0} and {0, 1}.
constexpr int CKindsContact = 1;
constexpr int CKindsContactAndFlush = 3;

int Sign(double v) noexcept
{
    return (v > 0.0) - (v < 0.0);
}

int TypeOf(IQTKCalculatorEDO* edo)
{
    const IQTKElementDrawObj* drawObj = edo ? edo->GetElementDrawObj() : nullptr;
    return drawObj ? drawObj->GetElementTypeID() : -1;
}

IRDXRecord* RecordOf(IQTKCalculatorEDO* edo)
{
    const IQTKElementDrawObj* drawObj = edo ? edo->GetElementDrawObj() : nullptr;
    return drawObj ? drawObj->GetRecord() : nullptr;
}

int RecordIdOf(IQTKCalculatorEDO* edo)
{
    IRDXRecord* record = RecordOf(edo);
    return record ? record->GetID() : 0;
}

const IPropValues* PropsOf(IQTKCalculatorEDO* edo)
{
    const IQTKElementDrawObj* drawObj = edo ? edo->GetElementDrawObj() : nullptr;
    return drawObj ? drawObj->GetPropValues() : nullptr;
}

bool IsTypeIn(int type, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

template <class T>
T* As(IQTKCalculatorEDO* edo)
{
    return FastCast<T>(edo);
}

// The first non-zero comparison of the list, else 0.
int FirstDecision(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b,
                  std::initializer_list<int (*)(IQTKCalculatorEDO*, IQTKCalculatorEDO*)> compares)
{
    for (auto compare : compares)
        if (const int r = compare(a, b); r != 0)
            return r;
    return 0;
}

int CompareBeamDictValue(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b, int (IQTKBeamCalcEDO::*value)())
{
    auto* beamA = As<IQTKBeamCalcEDO>(a);
    auto* beamB = As<IQTKBeamCalcEDO>(b);
    if (!beamA || !beamB)
        return 0;
    return Sign(static_cast<double>((beamB->*value)()) - static_cast<double>((beamA->*value)()));
}

IQTKCalculatorEDO* EdoOf(IQTKLineEdoInfo* info)
{
    return FastCast<IQTKCalculatorEDO>(info);
}

const IQTKElementDrawObj* DrawObjOf(IQTKLineEdoInfo* info)
{
    if (IQTKCalculatorEDO* edo = EdoOf(info))
        return edo->GetElementDrawObj();
    return info ? GetRecordDrawObj(info->GetRecord()) : nullptr;
}

// The two pair tests of the connected search (the overlap by length of the
// two elevations, and where the one meets the other at an end), kept by the
// element object of the pair's first element under the other's record id: a
// chain of finishes joined end to end is walked from both ends of each of its
// members, and every walk meets the same pairs again. Both tests read only the
// pair's shapes and properties. Kept beside the rest of the element's data,
// they are read where the search reads the element anyway, whatever the size
// of the building.
namespace JoinTests {

// Bits of a pair: the overlap (known, passes), then per end (start, end)
// whether they meet there (known, meets) and the two flags.
constexpr std::uint16_t COverlapKnown = 1, COverlaps = 2;

// Whether the tests of the pair (Own, B) are kept: only between stored records.
bool Keepable(IRDXRecord* own, IRDXRecord* b)
{
    return own && b && own->GetID() > 0 && b->GetID() > 0;
}

// What A keeps of the pair (A, B): 0 while nothing is, and always for an
// element without a stored record (its tests are not kept).
std::uint16_t Kept(IQTKCalculatorEDO* a, IRDXRecord* b)
{
    return Keepable(RecordOf(a), b) ? a->FindJoinTests(b->GetID()) : 0;
}

// Kept is what A keeps of the pair (Kept above). The overlap of two stored records is tested
// with the record of the smaller id first, whichever asks: the answer is the pair's, and the
// other element's object, when made, keeps it too (each walk asks from both sides).
bool Overlaps(IQTKCalculatorEDO* a, IRDXRecord* b, std::uint16_t kept)
{
    IRDXRecord* own = RecordOf(a);
    if (!Keepable(own, b))
        return IsLineEntAndLineEntIntByLength(own, b, 0.1);
    if (kept & COverlapKnown)
        return (kept & COverlaps) != 0;
    const bool overlaps = own->GetID() < b->GetID() ? IsLineEntAndLineEntIntByLength(own, b, 0.1)
                                                    : IsLineEntAndLineEntIntByLength(b, own, 0.1);
    const auto bits = static_cast<std::uint16_t>(COverlapKnown | (overlaps ? COverlaps : 0));
    a->AddJoinTests(b->GetID(), bits);
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(b);
    if (IQTKCalculatorEDO* other = drawObj ? FastCast<IQTKCalculatorEDO>(drawObj->PeekCalcEDO()) : nullptr)
        other->AddJoinTests(own->GetID(), bits);
    return overlaps;
}

bool Overlaps(IQTKCalculatorEDO* a, IRDXRecord* b)
{
    return Overlaps(a, b, Kept(a, b));
}

constexpr int MeetShift(bool atStart)
{
    return atStart ? 2 : 6;
}

// Whether the pair is known not to meet at A's start (AtStart) or end: a
// candidate so known is passed over before its element object is looked up.
bool KnownApart(std::uint16_t kept, bool atStart)
{
    return ((kept >> MeetShift(atStart)) & 3) == 1;
}

// A is the line information of the element object AEdo; Kept is what AEdo
// keeps of the pair (Kept above).
bool Meets(IQTKCalculatorEDO* aEdo, IQTKLineEdoInfo* a, bool atStart, IQTKLineEdoInfo* b, std::uint16_t kept,
           bool& endFlag, bool& startFlag)
{
    if (a->GetID() <= 0 || b->GetID() <= 0)
        return IsIntersect(a, atStart, b, endFlag, startFlag);
    if (const std::uint16_t bits = kept >> MeetShift(atStart); bits & 1) {
        endFlag = (bits & 4) != 0;
        startFlag = (bits & 8) != 0;
        return (bits & 2) != 0;
    }
    // The search asks at both ends of every element: both are answered and
    // kept at once, from one pair of bands.
    TQTKEndMeeting atStartMeeting, atEndMeeting;
    IsIntersectAtEnds(a, b, atStartMeeting, atEndMeeting);
    const TQTKEndMeeting& meeting = atStart ? atStartMeeting : atEndMeeting;
    const TQTKEndMeeting& otherMeeting = atStart ? atEndMeeting : atStartMeeting;
    const auto bitsOf = [](const TQTKEndMeeting& m, bool start) {
        return static_cast<std::uint16_t>((1 | (m.meets ? 2 : 0) | (m.endFlag ? 4 : 0) | (m.startFlag ? 8 : 0))
                                          << MeetShift(start));
    };
    // The other end's answer, when kept already, stays as it is.
    const std::uint16_t otherEnd = (kept >> MeetShift(!atStart)) & 1 ? 0 : bitsOf(otherMeeting, !atStart);
    aEdo->AddJoinTests(b->GetID(), static_cast<std::uint16_t>(bitsOf(meeting, atStart) | otherEnd));
    endFlag = meeting.endFlag;
    startFlag = meeting.startFlag;
    return meeting.meets;
}

}  // namespace JoinTests

// The candidates of Edo for a connected search: those Candidates gives when
// given (Spare may hold them), else Edo's related elements of the types, put
// into Spare.
const TRecordList& CandidatesOf(IQTKCalculatorEDO* edo, const TQTKElementTypeSet& types,
                                const TQTKLineCandidateFunc& candidates, TRecordList& spare)
{
    if (candidates)
        return candidates(edo, types, spare);
    edo->GetRelatedByTypes(types, &spare);
    return spare;
}

// Whether the candidate passes the pair tests of the search at Edo's start
// (atStart) or end, and where the search goes on from it. Current is Edo's
// line information.
bool TestCandidate(IQTKCalculatorEDO* edo, IQTKLineEdoInfo* current, bool atStart, IRDXRecord* record,
                   IQTKCalculatorEDO*& other, IQTKLineEdoInfo*& info, bool& endFlag, bool& startFlag)
{
    // A refused neighbour lies somewhere in its box, its line not known: one whose box holds this
    // end may join here, and the search fails naming it; one whose box does not, does not.
    if (const IQTKElementDrawObj* refused = GetRecordDrawObj(record); refused && IsRefused(refused)) {
        const TVRMCustomLine2d line = current->GetLine();
        const TVRMPoint2d end = atStart ? line.StartPt() : line.EndPt();
        const TVRMBox3d box = refused->GetBox();
        if (box.IsValid() && end.x >= box.min.x - CVRMEpsilon && end.x <= box.max.x + CVRMEpsilon &&
            end.y >= box.min.y - CVRMEpsilon && end.y <= box.max.y + CVRMEpsilon)
            RaiseIfRefused(refused);
        return false;
    }
    // Most candidates (the finishes on the far side of a wall, those of the
    // next wall along) are known from an earlier walk not to meet this end:
    // passed over on what the element keeps of the pair.
    const std::uint16_t kept = JoinTests::Kept(edo, record);
    if (!JoinTests::Overlaps(edo, record, kept) || JoinTests::KnownApart(kept, atStart))
        return false;
    other = BorrowCalcEDO(record, false);
    info = FastCast<IQTKLineEdoInfo>(other);
    if (!info || !info->IsMidlineConnectable())
        return false;
    endFlag = startFlag = false;
    return JoinTests::Meets(edo, current, atStart, info, kept, endFlag, startFlag);
}

// The search of GetOverlappingLineEdoInfos.
struct TConnectedSearch {
    const TQTKElementTypeSet& types;
    const TQTKLineCandidateFunc& candidates;
    const TQTKJoinStepsFunc& keptSteps;
    TQTKLineEdoInfoArray infos;
    TQTKIdBitsTable visited;  // the ids of the elements taken and the start, each with bit 0
    // The kept steps are read into Read, then go on top of Pending while the walk goes through
    // them (the walk goes on from each before the next): two buffers for the whole search.
    TQTKJoinSteps read;
    TQTKJoinSteps pending;

    void Collect(IQTKCalculatorEDO* edo, bool atStart)
    {
        // The steps an element keeps are its candidates that pass the pair
        // tests, in candidate order: the same elements, in the same order, as
        // testing the candidates here.
        if (keptSteps && keptSteps(edo, types, atStart, read)) {
            const std::size_t first = pending.size();
            pending.insert(pending.end(), read.begin(), read.end());
            const std::size_t end = pending.size();
            for (std::size_t i = first; i < end; ++i) {
                const TQTKJoinStep step = pending[i];  // a deeper walk may move the buffer
                if (visited.Find(step.record->GetID()) != 0)
                    continue;
                IQTKCalculatorEDO* other = BorrowCalcEDO(step.record, false);
                if (auto* info = FastCast<IQTKLineEdoInfo>(other))
                    Take(other, info, step.endFlag, step.startFlag);
            }
            pending.resize(first);
            return;
        }
        auto* current = FastCast<IQTKLineEdoInfo>(edo);
        if (!current)
            return;
        TRecordList spare;
        for (const RecordRef& record : CandidatesOf(edo, types, candidates, spare)) {
            // A line element's id is its record's: the record tests come before the
            // element object is looked up.
            if (!record || visited.Find(record->GetID()) != 0)
                continue;
            IQTKCalculatorEDO* other = nullptr;
            IQTKLineEdoInfo* info = nullptr;
            bool endFlag = false, startFlag = false;
            if (TestCandidate(edo, current, atStart, record.get(), other, info, endFlag, startFlag))
                Take(other, info, endFlag, startFlag);
        }
    }

    void Take(IQTKCalculatorEDO* other, IQTKLineEdoInfo* info, bool endFlag, bool startFlag)
    {
        infos.push_back(Ref<IQTKLineEdoInfo>(info));
        visited.Add(info->GetID(), 1);
        if (startFlag)
            Collect(other, true);
        if (endFlag)
            Collect(other, false);
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Join priority

int CompareLineEdoPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    if (As<IQTKRibbonOpeningCalcEDO>(a))
        return As<IQTKRibbonOpeningCalcEDO>(b) ? CompareRibbonOpeningPriority(a, b) : 1;
    if (As<IQTKRibbonOpeningCalcEDO>(b))
        return -1;
    if (!a)
        return 0;
    switch (TypeOf(a)) {
        case 0:
        case 1:
            return As<IQTKCustomWallCalcEDO>(b) ? CompareWallJoinPriority(a, b) : 0;
        case 15:
        case 17:
        case 18:
        case CFDBeamType:
            return As<IQTKBeamCalcEDO>(b) ? CompareBeamEdoPriority(a, b) : 0;
        case 41:
            return As<IQTKDitchEarthCalcEDO>(b) ? CompareStartBottomElev(a, b) : 0;
        case 44:
            return As<IQTKDitchBackfillCalcEDO>(b) ? CompareStartBottomElev(a, b) : 0;
        case 51:
            return As<IQTKStripFDCalcEDO>(b) ? CompareStripFDPriority(a, b) : 0;
        case 55:
            return As<IQTKBeddingCalcEDO>(b) ? CompareBeddingPriority(a, b) : 0;
        case 69:
            return As<IQTKParapetCalcEDO>(b) ? CompareParapetPriority(a, b) : 0;
        case 70:
            return As<IQTKCopingCalcEDO>(b) ? CompareCopingPriority(a, b) : 0;
        default:
            return 0;
    }
}

// The differences of type, material rank and "InnerOuterFlag" are reduced to
// their sign: callers of the material-only comparison read 2 as "same kind".
int CompareWallJoinPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    int r = Sign(TypeOf(a) - TypeOf(b));
    if (r == 0)
        r = ComparePartitionWall(a, b);
    if (r == 0)
        r = Sign(CompareEdoMaterialRank(a, b));
    if (r == 0)
        r = Sign(EdoPropValueInteger(PropsOf(a), "InnerOuterFlag") - EdoPropValueInteger(PropsOf(b), "InnerOuterFlag"));
    if (r == 0 && As<IQTKWallCalcEDO>(a) && As<IQTKWallCalcEDO>(b))
        r = CompareWallTypeValue(a, b);
    return r;
}

int CompareBeamEdoPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    int r = CompareBeamMaterialPriority(a, b);
    if (r == 0)
        r = CompareBeamKindForJoin(a, b);
    if (r == 0 && TypeOf(a) == TypeOf(b))
        r = FirstDecision(a, b, {CompareBeamTypeValue, CompareBeamType1Value, CompareBeamType2Value});
    if (r == 0)
        r = CompareBeamSectionHeight(a, b);
    return r;
}

int CompareBeamJoinPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    const int r = FirstDecision(a, b,
                                {CompareBeamMaterialPriority, CompareBeamTypeValue, CompareBeamType1Value,
                                 CompareBeamType2Value, CompareBeamSectionHeight});
    return r != 0 ? r : 1;
}

int CompareBeamMaterialPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    return CompareEdoMaterialRank(a, b);
}

int CompareBeamTypeValue(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    return CompareBeamDictValue(a, b, &IQTKBeamCalcEDO::GetTypeDictValue);
}

int CompareBeamType1Value(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    return CompareBeamDictValue(a, b, &IQTKBeamCalcEDO::GetType1DictValue);
}

int CompareBeamType2Value(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    return CompareBeamDictValue(a, b, &IQTKBeamCalcEDO::GetType2DictValue);
}

int CompareWallTypeValue(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    auto* wallA = As<IQTKWallCalcEDO>(a);
    auto* wallB = As<IQTKWallCalcEDO>(b);
    if (!wallA || !wallB)
        return 0;
    return Sign(static_cast<double>(wallB->GetTypeDictValue()) - static_cast<double>(wallA->GetTypeDictValue()));
}

int CompareBeamSectionHeight(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    auto* beamA = As<IQTKBeamCalcEDO>(a);
    auto* beamB = As<IQTKBeamCalcEDO>(b);
    if (!beamA || !beamB)
        return 0;
    return CompareValue(beamA->GetSectionHeight(), beamB->GetSectionHeight());
}

int CompareBeamKindForJoin(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    auto kind = [](IQTKCalculatorEDO* edo) {
        const int type = TypeOf(edo);
        return type == CFDBeamType ? 0 : type;
    };
    return Sign(kind(b) - kind(a));
}

int CompareStartBottomElev(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    return Sign(EdoPropValueFloat(PropsOf(a), "StartPtBottomElev") -
                EdoPropValueFloat(PropsOf(b), "StartPtBottomElev"));
}

int CompareBeddingPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    if (const int r = CompareEdoMaterialRank(a, b); r != 0)
        return r;
    auto lowest = [](IQTKCalculatorEDO* edo) {
        const IPropValues* props = PropsOf(edo);
        return std::min(EdoPropValueFloat(props, "StartPtBottomElev"), EdoPropValueFloat(props, "EndPtBottomElev"));
    };
    return Sign(lowest(b) - lowest(a));
}

int CompareStripFDPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    // A strip foundation keeps its units' ranks.
    const auto ranks = [](IQTKCalculatorEDO* edo, int& rank, bool& same) {
        if (auto* strip = As<IQTKStripFDCalcEDO>(edo))
            strip->GetUnitsMaterialRank(rank, same);
        else
            GetCompositeMaterialRank(edo ? edo->GetElementDrawObj() : nullptr, rank, same);
    };
    int rankA = 0, rankB = 0;
    bool sameA = true, sameB = true;
    ranks(a, rankA, sameA);
    ranks(b, rankB, sameB);
    if (sameA || sameB)
        return Sign(static_cast<double>(rankB) - static_cast<double>(rankA));
    return 0;
}

int CompareParapetPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    return CompareEdoMaterialRank(a, b);
}

int CompareCopingPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    return CompareEdoMaterialRank(a, b);
}

int CompareCustomLinePriority(IQTKCalculatorEDO*, IQTKCalculatorEDO*)
{
    return 0;
}

int CompareRibbonOpeningPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    auto recalculating = [](IQTKCalculatorEDO* edo) {
        auto* ribbon = As<IQTKRibbonOpeningCalcEDO>(edo);
        return ribbon && ribbon->IsRecalculating();
    };
    if (recalculating(a))
        return 1;
    return recalculating(b) ? -1 : 0;
}

int ComparePartitionWallPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    if (!a || !b)
        return 0;
    const int typeA = EdoPropValueInteger(PropsOf(a), "Type", -1);
    const int typeB = EdoPropValueInteger(PropsOf(b), "Type", -1);
    if (typeA == -1)
        return typeB == CPartitionWallType ? 1 : 0;
    if (typeB == -1 || (typeA == CPartitionWallType && typeB == CPartitionWallType))
        return 0;
    if (typeA == CPartitionWallType)
        return -1;
    return typeB == CPartitionWallType ? 1 : 0;
}

int CompareEdoDrawObjMaterialRank(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    if (!a || !b)
        return 0;
    return CompareMaterialRank(a->GetElementDrawObj(), b->GetElementDrawObj());
}

void GetCompositeMaterialRank(IRDXRecord* record, int& rank, bool& allSame)
{
    GetCompositeMaterialRank(GetRecordDrawObj(record), rank, allSame);
}

void GetCompositeMaterialRank(const IQTKElementDrawObj* drawObj, int& rank, bool& allSame)
{
    allSame = true;
    rank = CVRMMaxInt;
    bool first = true;
    for (const IQTKElementDrawObj* unit : GetCompositeUnitDrawObjs(drawObj)) {
        const int unitRank = GetMaterialRank(GMaterialHelper(), unit);
        if (first) {
            rank = unitRank;
            first = false;
        } else if (unitRank != rank) {
            allSame = false;
            rank = std::min(rank, unitRank);
        }
    }
}

namespace {

// The few candidate type sets of the end searches get small numbers, the same
// for every element, so that an element keeps a number instead of a set.
// Numbers are given under a lock and read without it (a set, once written,
// stays); -1 when all are given (the steps are then not kept).
int TypeSetNumber(const TQTKElementTypeSet& types)
{
    constexpr int CMaxSets = 64;
    static TQTKElementTypeSet sets[CMaxSets];
    static std::atomic<int> count{0};
    static std::mutex lock;
    const auto find = [&](int n) {
        for (int i = 0; i < n; ++i)
            if (sets[i] == types)
                return i;
        return -1;
    };
    if (const int i = find(count.load(std::memory_order_acquire)); i >= 0)
        return i;
    std::lock_guard guard(lock);
    const int n = count.load(std::memory_order_relaxed);
    if (const int i = find(n); i >= 0)
        return i;
    if (n == CMaxSets)
        return -1;
    sets[n] = types;
    count.store(n + 1, std::memory_order_release);
    return n;
}

// The words of the kept steps: a head word holds the types' number in its low
// byte, the end above it and the count of steps above that; a step word holds
// the flags in its two low bits and the place in the candidate list above them.
constexpr std::uint32_t CHeadAtStart = 1u << 8;
constexpr int CHeadCountShift = 9;
constexpr std::uint32_t CStepStart = 1, CStepEnd = 2;
constexpr int CStepPlaceShift = 2;
// The head word of Clear's mark: a count no entry has.
constexpr std::uint32_t CClearedMark = ~std::uint32_t{0};

// FindJoinSteps over the candidate list; Places gets the place of each step in it.
bool FindJoinStepsIn(IQTKCalculatorEDO* edo, bool atStart, const TRecordList& list, TQTKJoinSteps& steps,
                     std::vector<std::size_t>* places)
{
    steps.clear();
    auto* current = FastCast<IQTKLineEdoInfo>(edo);
    if (!current || current->GetID() <= 0 || RecordIdOf(edo) <= 0)
        return false;
    for (std::size_t place = 0; place < list.size(); ++place) {
        IRDXRecord* record = list[place].get();
        if (!record)
            continue;
        if (record->GetID() <= 0)
            return false;
        IQTKCalculatorEDO* other = nullptr;
        IQTKLineEdoInfo* info = nullptr;
        bool endFlag = false, startFlag = false;
        if (!TestCandidate(edo, current, atStart, record, other, info, endFlag, startFlag))
            continue;
        if (info->GetID() <= 0)
            return false;
        steps.push_back({record, endFlag, startFlag});
        if (places)
            places->push_back(place);
    }
    return true;
}

// The steps of a head word's entry, their records read from the candidate
// list; false when a place lies outside it.
bool ReadKeptSteps(const std::uint32_t* head, const TRecordList& list, TQTKJoinSteps& steps)
{
    const std::uint32_t count = *head >> CHeadCountShift;
    steps.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t word = head[1 + i];
        const std::size_t place = word >> CStepPlaceShift;
        IRDXRecord* record = place < list.size() ? list[place].get() : nullptr;
        if (!record)
            return false;
        steps[i] = {record, (word & CStepEnd) != 0, (word & CStepStart) != 0};
    }
    return true;
}

}  // namespace

bool FindJoinSteps(IQTKCalculatorEDO* edo, const TQTKElementTypeSet& types, bool atStart,
                   const TQTKLineCandidateFunc& candidates, TQTKJoinSteps& steps)
{
    TRecordList spare;
    return FindJoinStepsIn(edo, atStart, CandidatesOf(edo, types, candidates, spare), steps, nullptr);
}

// An entry of kept steps: its words follow it in the same block.
struct TQTKKeptJoinSteps::TEntry {
    const TEntry* older;
    const TRecordList* list;  // kept by the element while it lives
    const std::uint32_t* Words() const noexcept { return reinterpret_cast<const std::uint32_t*>(this + 1); }
};

TQTKKeptJoinSteps::~TQTKKeptJoinSteps()
{
    for (const TEntry* entry = newest_.load(std::memory_order_relaxed); entry;) {
        const TEntry* older = entry->older;
        ::operator delete(const_cast<TEntry*>(entry));
        entry = older;
    }
}

void TQTKKeptJoinSteps::Publish(std::uint32_t head, const TRecordList* list, const std::size_t* places,
                                const TQTKJoinSteps* steps, std::size_t count)
{
    static_assert(sizeof(TEntry) % alignof(std::uint32_t) == 0);
    void* block = ::operator new(sizeof(TEntry) + (1 + count) * sizeof(std::uint32_t));
    auto* entry = new (block) TEntry{newest_.load(std::memory_order_relaxed), list};
    auto* words = reinterpret_cast<std::uint32_t*>(entry + 1);
    words[0] = head;
    for (std::size_t i = 0; i < count; ++i)
        words[1 + i] = static_cast<std::uint32_t>(places[i] << CStepPlaceShift) | ((*steps)[i].endFlag ? CStepEnd : 0) |
                       ((*steps)[i].startFlag ? CStepStart : 0);
    newest_.store(entry, std::memory_order_release);
}

void TQTKKeptJoinSteps::Clear()
{
    const TEntry* newest = newest_.load(std::memory_order_relaxed);
    if (newest && newest->Words()[0] != CClearedMark)
        Publish(CClearedMark, nullptr, nullptr, nullptr, 0);
}

const std::uint32_t* TQTKKeptJoinSteps::Find(std::uint32_t typeSet, bool atStart, const TRecordList*& list) const
{
    const std::uint32_t head = typeSet | (atStart ? CHeadAtStart : 0);
    for (const TEntry* entry = newest_.load(std::memory_order_acquire); entry; entry = entry->older) {
        const std::uint32_t word = entry->Words()[0];
        if (word == CClearedMark)
            break;
        if ((word & ((1u << CHeadCountShift) - 1)) == head) {
            list = entry->list;
            return entry->Words();
        }
    }
    return nullptr;
}

bool TQTKKeptJoinSteps::Get(IQTKCalculatorEDO* edo, std::recursive_mutex& lock, const TQTKElementTypeSet& types,
                            bool atStart, const TQTKLineCandidateFunc& candidates, TQTKJoinSteps& steps)
{
    const int typeSet = TypeSetNumber(types);
    if (typeSet < 0)
        return false;
    // Kept steps are read in the list they were kept for, without asking for the candidates.
    const TRecordList* keptFor = nullptr;
    if (const std::uint32_t* head = Find(static_cast<std::uint32_t>(typeSet), atStart, keptFor))
        return ReadKeptSteps(head, *keptFor, steps);
    TRecordList spare;
    const TRecordList& list = CandidatesOf(edo, types, candidates, spare);
    std::vector<std::size_t> places;
    if (!FindJoinStepsIn(edo, atStart, list, steps, &places))
        return false;
    // Beyond what the words hold (never in a building) the steps are answered, not kept; the
    // greatest count is left to Clear's mark.
    constexpr std::size_t CMaxCount = (std::size_t{1} << (32 - CHeadCountShift)) - 1;
    constexpr std::size_t CMaxPlace = std::size_t{1} << (32 - CStepPlaceShift);
    if (places.size() >= CMaxCount || (!places.empty() && places.back() >= CMaxPlace))
        return true;
    // The places are kept for the list the element keeps: a list found afresh
    // (the first time) may differ from the one another thread kept first, and
    // the steps found in it are then answered, not kept; so are those of a
    // list not kept.
    TRecordList spareAgain;
    const TRecordList& keptList = CandidatesOf(edo, types, candidates, spareAgain);
    if (&keptList == &spareAgain || (&keptList != &list && keptList != list))
        return true;
    std::lock_guard guard(lock);
    if (const std::uint32_t* head = Find(static_cast<std::uint32_t>(typeSet), atStart, keptFor))
        return ReadKeptSteps(head, *keptFor, steps);
    Publish(static_cast<std::uint32_t>(typeSet) | (atStart ? CHeadAtStart : 0) |
                static_cast<std::uint32_t>(places.size() << CHeadCountShift),
            &keptList, places.data(), &steps, places.size());
    return true;
}

TQTKLineEdoInfoArray GetOverlappingLineEdoInfos(IQTKCalculatorEDO* edo, const TQTKElementTypeSet& types, bool atStart,
                                                const TQTKLineCandidateFunc& candidates,
                                                const TQTKJoinStepsFunc& keptSteps)
{
    auto* self = FastCast<IQTKLineEdoInfo>(edo);
    if (!self)
        return {};
    // A walk visits some tens of elements.
    TConnectedSearch search{types, candidates, keptSteps, {}, TQTKIdBitsTable(24), {}, {}};
    search.visited.Add(self->GetID(), 1);
    search.Collect(edo, atStart);

    TQTKLineEdoInfoArray kept;
    for (const Ref<IQTKLineEdoInfo>& info : search.infos)
        if (JoinTests::Overlaps(edo, info->GetRecord()))
            kept.push_back(info);

    // Relate the element and its composite units to the elements found and their units.
    const IQTKElementDrawObj* drawObj = edo->GetElementDrawObj();
    for (const Ref<IQTKLineEdoInfo>& info : kept) {
        IQTKCalculatorEDO* other = EdoOf(info.get());
        if (!other)
            continue;
        edo->AddRelated(info->GetRecord());
        const IQTKElementDrawObj* otherDrawObj = other->GetElementDrawObj();
        for (int i = 0; drawObj && otherDrawObj && i < drawObj->GetChildCount(); ++i) {
            IQTKElementDrawObj* child = drawObj->GetChild(i);
            if (!child || !IsCompositeUnitType(child->GetElementTypeID()))
                continue;
            const Ref<IQTKCalculatorEDO> unit = GetOrCreateCalcEDO(child, false);
            for (int j = 0; j < otherDrawObj->GetChildCount(); ++j) {
                IQTKElementDrawObj* otherChild = otherDrawObj->GetChild(j);
                if (otherChild && IsCompositeUnitType(otherChild->GetElementTypeID()))
                    unit->AddRelated(otherChild->GetRecord());
            }
        }
    }
    return kept;
}

// ---------------------------------------------------------------------------
// Junction precedence

int CompareLineInfoByJunction(IQTKLineEdoInfo* a, IQTKLineEdoInfo* b)
{
    switch (IntersectLineEdoShapes(a, b)) {
        case 5:
        case 6:
        case 8:
        case 11:
        case 12:
            return -1;
        case 4:
        case 7:
        case 10:
        case 13:
        case 14:
            return 1;
        case 15: {
            const IQTKElementDrawObj* drawA = DrawObjOf(a);
            const IQTKElementDrawObj* drawB = DrawObjOf(b);
            if (!drawA || !drawB)
                return 0;
            return Sign(static_cast<double>(drawB->GetIndexKey()) - static_cast<double>(drawA->GetIndexKey()));
        }
        default:
            return 0;
    }
}

int CompareLineEdosByJunction(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b)
{
    auto* infoA = FastCast<IQTKLineEdoInfo>(a);
    auto* infoB = FastCast<IQTKLineEdoInfo>(b);
    return infoA && infoB ? CompareLineInfoByJunction(infoA, infoB) : 0;
}

int CompareJunctionBottomLevel(IQTKLineEdoInfo* a, IQTKLineEdoInfo* b, const TVRMPoint2d& point)
{
    const IQTKElementDrawObj* drawA = DrawObjOf(a);
    const IQTKElementDrawObj* drawB = DrawObjOf(b);
    if (drawA && drawA->GetElementTypeID() == 41)
        return CompareLineBottomElevLevel(drawA, drawB, point);
    return CompareLineBottomElevLevel(drawB, drawA, point);
}

int CompareJunctionTopLevel(IQTKLineEdoInfo* a, IQTKLineEdoInfo* b, const TVRMPoint2d& point)
{
    return CompareLineTopElevLevel(DrawObjOf(a), DrawObjOf(b), point);
}

namespace {

bool IsConnectedTo(IQTKCalculatorEDO* edo, int id)
{
    auto* provider = FastCast<IQTKLineEdoInfoProvider>(edo);
    if (!provider)
        return false;
    const Ref<IQTKConnectedEdoIDInfo> connected = provider->GetConnectedEdoIDInfo();
    const int key = edo->GetElementDrawObj()->GetIndexKey();
    return connected && (connected->IsConnectedAtStart(key, id) || connected->IsConnectedAtEnd(key, id));
}

bool TieRule(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b, IQTKLineEdoInfo* infoA, IQTKLineEdoInfo* infoB)
{
    if (TVRMPositionFunc2d::IsParallel(infoA->GetLine(), infoB->GetLine(), CVRMParallelEpsilon))
        return RecordIdOf(a) > RecordIdOf(b);
    const bool haunchedA = IsHaunchedBeamDrawObj(a->GetElementDrawObj());
    const bool haunchedB = IsHaunchedBeamDrawObj(b->GetElementDrawObj());
    if (haunchedA && haunchedB)
        return RecordIdOf(a) > RecordIdOf(b);
    return haunchedA != haunchedB;
}

// -1 gives true, 1 false, 0 goes on.
bool Decided(int r, bool& result)
{
    if (r == 0)
        return false;
    result = r < 0;
    return true;
}

bool IsLineEdoCutByChain(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b, IQTKLineEdoInfo* infoA, IQTKLineEdoInfo* infoB)
{
    bool result = false;
    if (Decided(Sign(CompareLineEdoPriority(a, b)), result))
        return result;
    const TVRMPoint2d point = GetJunctionPoint(infoA, infoB);
    if (Decided(CompareJunctionBottomLevel(infoA, infoB, point), result) ||
        Decided(CompareJunctionTopLevel(infoA, infoB, point), result) ||
        Decided(CompareLineEdosByJunction(a, b), result))
        return result;
    if (IsConnectedTo(a, infoB->GetID()))
        return IsConnectedTo(b, infoA->GetID()) ? TieRule(a, b, infoA, infoB) : true;
    if (IsConnectedTo(b, infoA->GetID()))
        return false;
    return TieRule(a, b, infoA, infoB);
}

}  // namespace

bool IsLineEdoCutBy(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b, bool axisFlag)
{
    auto* infoA = FastCast<IQTKLineEdoInfo>(a);
    auto* infoB = FastCast<IQTKLineEdoInfo>(b);
    if (!infoA || !infoB)
        return false;
    bool result = IsLineEdoCutByChain(a, b, infoA, infoB);
    if (result && axisFlag) {
        auto* lineEnt = As<IQTKLineEntBaseCalcEDO>(a);
        if (lineEnt && lineEnt->GetUseAxisLength()) {
            if (TVRMPositionFunc2d::IsParallel(infoA->GetLine(), infoB->GetLine(), CVRMParallelEpsilon))
                return false;
            const int kind = IntersectShape(infoA, infoB, 255);
            result = kind != 1 && kind != 2;
        }
    }
    return result;
}

bool IsLineEntCutBy(IRDXRecord* a, IRDXRecord* b, bool axisFlag)
{
    const Ref<IQTKCalculatorEDO> edoB = GetCalcEDO(b, true);
    const Ref<IQTKCalculatorEDO> edoA = GetCalcEDO(a, true);
    return IsLineEdoCutBy(edoA.get(), edoB.get(), axisFlag);
}

bool IsInsulatingWallCutBy(IRDXRecord* a, IRDXRecord* b)
{
    if (IsLineEntCutBy(a, b, true))
        return true;
    constexpr int CEqualCrossing = 9;
    const Ref<IQTKCalculatorEDO> edoA = GetCalcEDO(a, true);
    const Ref<IQTKCalculatorEDO> edoB = GetCalcEDO(b, true);
    auto* infoA = FastCast<IQTKLineEdoInfo>(edoA.get());
    auto* infoB = FastCast<IQTKLineEdoInfo>(edoB.get());
    return infoA && infoB && IntersectLineEdoShapes(infoA, infoB) == CEqualCrossing &&
           !IsLineEdoCutBy(edoB.get(), edoA.get(), true) && a->GetID() > b->GetID();
}

bool IsLineEntCutByForFinish(IRDXRecord* a, IRDXRecord* b, bool& endFlag)
{
    endFlag = false;
    const Ref<IQTKCalculatorEDO> edoA = GetCalcEDO(a, true);
    const Ref<IQTKCalculatorEDO> edoB = GetCalcEDO(b, true);
    auto* infoA = FastCast<IQTKLineEdoInfo>(edoA.get());
    auto* infoB = FastCast<IQTKLineEdoInfo>(edoB.get());
    if (!infoA || !infoB || !IsLineEntAndLineEntInt(a, b, 0.1))
        return false;
    const TVRMPoint2d point = GetJunctionPoint(infoA, infoB);
    bool result = false;
    if (Decided(CompareEdoDrawObjMaterialRank(edoA.get(), edoB.get()), result) ||
        Decided(CompareJunctionBottomLevel(infoA, infoB, point), result) ||
        Decided(CompareJunctionTopLevel(infoA, infoB, point), result))
        return result;
    const int kind = IntersectLineEdoShapes(infoA, infoB);
    if (IsTypeIn(kind, {4, 7, 10, 13, 14}))
        return false;
    if (!IsTypeIn(kind, {5, 6, 8, 11, 12}))
        endFlag = true;
    return true;
}

double SubtractCutterFromSolidCalc(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b, TQTKSolidCalc3d& calc,
                                   const TVRMPolyhedron3d* solid)
{
    if (!IsLineEdoCutBy(a, b, true))
        return 0.0;
    Ref<IQTKPolyhedron3dIntf> original;
    if (!solid) {
        original = b->GetOriginalPolyhedronIntf();
        if (!original)
            return 0.0;
        solid = original->GetPolyhedron();
    }
    return calc.Subtract(*solid, RecordOf(b));
}

double SubtractCutterFromShellCalc(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b, TQTKShellCalc3d& calc,
                                   const TVRMPolyhedron3d* solid)
{
    Ref<IQTKPolyhedron3dIntf> original;
    if (!solid) {
        original = b->GetOriginalPolyhedronIntf();
        if (!original)
            return 0.0;
        solid = original->GetPolyhedron();
    }
    const int kinds = IsLineEdoCutBy(a, b, false) ? CKindsContactAndFlush : CKindsContact;
    return calc.Subtract(*solid, RecordOf(b), kinds);
}

double GetLineEntNetLength(IRDXRecord* record)
{
    const Ref<IQTKLineEntBaseCalcEDO> edo = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(record, true));
    if (!edo)
        return 0.0;
    const TVRMCustomLine2d* mid = edo->GetMidLine();
    if (!mid)
        return 0.0;
    TRecordList related;
    if (!edo->GetRelatedByType(TypeOf(edo.get()), &related))
        return mid->Length();
    TQTKLinearCalc2d calc(*mid, false);
    for (const RecordRef& other : related) {
        if (!IsLineEntCutBy(record, other.get(), true))
            continue;
        const Ref<IQTKLineEntBaseCalcEDO> cutter = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(other, true));
        if (const TVRMMultiPolygon2d* polygon = cutter ? cutter->GetPlanPolygon() : nullptr)
            calc.Append(*polygon, other->GetID(), other.get(), false, CVRMEpsilon);
    }
    return calc.GetNullLength();
}

namespace {

// The element types of two records; False when either has no element.
bool GetRecordTypes(IRDXRecord* a, IRDXRecord* b, int& typeA, int& typeB)
{
    const IQTKElementDrawObj* drawA = GetRecordDrawObj(a);
    const IQTKElementDrawObj* drawB = GetRecordDrawObj(b);
    if (!drawA || !drawB)
        return false;
    typeA = drawA->GetElementTypeID();
    typeB = drawB->GetElementTypeID();
    return true;
}

}  // namespace

bool IsBeamCutByType(IRDXRecord* a, IRDXRecord* b)
{
    int typeA = -1, typeB = -1;
    if (!GetRecordTypes(a, b, typeA, typeB))
        return false;
    const bool beamA = typeA >= 15 && typeA <= 18;
    if (beamA && typeB >= 15 && typeB <= 18)
        return typeB < typeA;
    return beamA && typeB == 12;
}

bool IsSubBeam(IRDXRecord* a, IRDXRecord* b)
{
    const Ref<IQTKCalculatorEDO> edoA = GetCalcEDO(a, true);
    const Ref<IQTKCalculatorEDO> edoB = GetCalcEDO(b, true);
    if (!edoA || !edoB)
        return false;
    bool result = false;
    auto height = [](IQTKCalculatorEDO* edo) {
        auto* beam = As<IQTKBeamCalcEDO>(edo);
        return beam ? beam->GetSectionHeight() : EdoPropValueFloat(PropsOf(edo), "SectionHeight");
    };
    auto width = [](IQTKCalculatorEDO* edo) { return EdoPropValueFloat(PropsOf(edo), "SectionWidth"); };
    if (Decided(CompareEdoMaterialRank(edoA.get(), edoB.get()), result) ||
        Decided(CompareBeamType1Value(edoA.get(), edoB.get()), result) ||
        Decided(CompareBeamType2Value(edoA.get(), edoB.get()), result) ||
        Decided(CompareValue(height(edoA.get()), height(edoB.get())), result) ||
        Decided(CompareValue(width(edoA.get()), width(edoB.get())), result))
        return result;
    auto* infoA = FastCast<IQTKLineEdoInfo>(edoA.get());
    auto* infoB = FastCast<IQTKLineEdoInfo>(edoB.get());
    const int kind = infoA && infoB ? IntersectLineEdoShapes(infoA, infoB) : 0;
    return !IsTypeIn(kind, {1, 2, 3, 4, 7, 10, 11, 12, 13, 14});
}

bool IsBrickMoldCutBy(IRDXRecord* a, IRDXRecord* b)
{
    int typeA = -1, typeB = -1;
    if (!GetRecordTypes(a, b, typeA, typeB))
        return false;
    const bool lowerId = b->GetID() < a->GetID();
    if (IsTypeIn(typeA, {15, 17, 18, 47})) {
        if (IsTypeIn(typeB, {15, 17, 18, 47}))
            return IsLineEntCutBy(a, b, true);
        return IsTypeIn(typeB, {28, 48, 56, 81, 82, 83});
    }
    if (IsTypeIn(typeA, {28, 56})) {
        if (IsTypeIn(typeB, {28, 56}))
            return lowerId;
        return typeB == 48;
    }
    if (typeA == 48)
        return typeB == 48 && lowerId;
    if (typeA == 81) {
        if (typeB == 81) {
            IRDXRecord* masterA = GetRecordDrawObj(a)->GetParentRecord();
            IRDXRecord* masterB = GetRecordDrawObj(b)->GetParentRecord();
            return masterA && masterB && IsLineEntCutBy(masterA, masterB, true);
        }
        return IsTypeIn(typeB, {28, 48, 56, 82, 83});
    }
    if (IsTypeIn(typeA, {82, 83})) {
        if (IsTypeIn(typeB, {82, 83}))
            return lowerId;
        return IsTypeIn(typeB, {28, 48, 56});
    }
    return false;
}

double DeductFromBrickMold(TQTKSolidCalc3d& mould, IRDXRecord* subject, IRDXRecord* object)
{
    double removed = 0.0;
    if (const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object))
        if (solid->HasFaces())
            removed += mould.Subtract(*solid, object, nullptr, true, true);
    if (IsBrickMoldCutBy(subject, object)) {
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(object, true);
        const TVRMPolyhedron3d* theirs = edo ? edo->GetMergedSolid() : nullptr;
        if (theirs && theirs->HasFaces())
            removed += mould.Subtract(*theirs, object, nullptr, true, true);
    }
    return removed;
}

// ---------------------------------------------------------------------------
// Walls over a line element

namespace {

// A lies on B: parallel, and A's start on B's line.
bool LiesOn(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b)
{
    return TVRMPositionFunc2d::IsParallel(a, b) && IsZero(TVRMPositionFunc2d::SignedDistanceTo(a.StartPt(), b, false));
}

}  // namespace

std::vector<Ref<IQTKCustomWallCalcEDO>> CollectWallsOnOneLine(const TRecordList& candidates)
{
    std::vector<Ref<IQTKCustomWallCalcEDO>> walls;
    for (const RecordRef& record : candidates) {
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
        Ref<IQTKCustomWallCalcEDO> wall(FastCast<IQTKCustomWallCalcEDO>(edo.get()));
        if (!wall)
            continue;
        if (walls.empty()) {
            walls.push_back(wall);
            continue;
        }
        const TVRMCustomLine2d &firstLeft = *walls.front()->GetLeftLine(), &firstRight = *walls.front()->GetRightLine();
        const TVRMCustomLine2d &left = *wall->GetLeftLine(), &right = *wall->GetRightLine();
        if ((LiesOn(left, firstLeft) && LiesOn(right, firstRight)) ||
            (LiesOn(left, firstRight) && LiesOn(right, firstLeft))) {
            walls.push_back(wall);
        } else {
            walls.clear();
            break;
        }
    }
    return walls;
}

bool AxisSegmentsOverlap(const TVRMCustomLine2d& axis, const TVRMCustomLine2d& other)
{
    // The four ends by their place along the axis (a stable sort keeps ties in order).
    struct TEnd {
        double at;
        bool ofOther;
    };
    TEnd ends[] = {{axis.LengthAtPoint(other.StartPt()), true},
                   {axis.LengthAtPoint(other.EndPt()), true},
                   {0.0, false},
                   {axis.Length(), false}};
    std::stable_sort(std::begin(ends), std::end(ends), [](const TEnd& a, const TEnd& b) { return a.at < b.at; });
    return ends[0].ofOther != ends[1].ofOther && !SameValue(ends[1].at, ends[2].at);
}
