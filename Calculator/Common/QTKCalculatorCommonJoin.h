// Where two line elements meet: which one runs through (join priority, by
// element family, material, level and dictionary values), the chain of line
// elements of one kind connected at an end, and which one gives way where
// they overlap (junction precedence), with the subtractions that follow
// from it.
//
// Compare routines take two element objects A and B and return -1, 0 or 1: a
// positive result means A takes priority over B. Cut-by tests read "A is cut
// by B": True means A gives way and B's solid is taken off A.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"

class TQTKSolidCalc3d;
class TQTKShellCalc3d;
class IQTKCustomWallCalcEDO;

// ---------------------------------------------------------------------------
// Join priority

// By A's element type: walls (0, 1) against walls, beams (15, 17, 18, 47)
// against beams, ditch earth (41), ditch backfill (44), strip foundations
// (51), beddings (55), parapets (69) and copings (70) against their own kind;
// 0 for any other pair. A ribbon segment takes priority over any other kind.
int CompareLineEdoPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
// Type (an insulating wall over a wall), partition walls, material rank,
// "InnerOuterFlag", then the dictionary level of "Type" (two walls): the first
// that differs gives the sign.
int CompareWallJoinPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
// Material rank, kind, the three dictionary levels (same type), section height.
int CompareBeamEdoPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
// The beam order of the rules: material rank, the three dictionary levels,
// section height; 1 when all agree.
int CompareBeamJoinPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
int CompareBeamMaterialPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
// sign(B's level - A's level) of the beams' "Type", "Type1", "Type2"
// dictionary levels (0 unless both are beams).
int CompareBeamTypeValue(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
int CompareBeamType1Value(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
int CompareBeamType2Value(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
// sign(B's level - A's level) of the walls' "Type" dictionary levels.
int CompareWallTypeValue(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
// Positive when A's section is higher.
int CompareBeamSectionHeight(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
// sign(type B - type A), a foundation beam (47) counting as 0.
int CompareBeamKindForJoin(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
// sign(A's "StartPtBottomElev" - B's) (ditch earth, ditch backfill).
int CompareStartBottomElev(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
// Material rank, then the lower of the two bottom elevations wins.
int CompareBeddingPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
// By the composite material ranks when either element's units share one
// material; 0 otherwise.
int CompareStripFDPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
int CompareParapetPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
int CompareCopingPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
int CompareCustomLinePriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
// 1 when A is the segment being laid out again, else -1 when B is, else 0.
int CompareRibbonOpeningPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
// Finish lines: a partition wall ("Type" 254) gives way to any other element.
int ComparePartitionWallPriority(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
// Material rank of the two draw objects (host material cache).
int CompareEdoDrawObjMaterialRank(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
// The lowest material rank of a composite element's units (2147483647
// without units) and whether every unit has the same rank.
void GetCompositeMaterialRank(IRDXRecord* record, int& rank, bool& allSame);
void GetCompositeMaterialRank(const IQTKElementDrawObj* drawObj, int& rank, bool& allSame);

// Gives the candidate records of an element for a connected search: Spare
// filled with them, or a list the element keeps while it lives (read in
// place: copying it would count a reference on every record, on every thread).
using TQTKLineCandidateFunc =
    std::function<const TRecordList&(IQTKCalculatorEDO* edo, const TQTKElementTypeSet& types, TRecordList& spare)>;
// A candidate of an element at one of its ends that passes the connected
// search's pair tests (it overlaps the element by length, joins on its middle
// line and meets the element at that end), and the candidate's ends the search
// goes on from.
struct TQTKJoinStep {
    IRDXRecord* record;  // held by the candidate list the steps came from
    bool endFlag;
    bool startFlag;
};
using TQTKJoinSteps = std::vector<TQTKJoinStep>;
// The steps of the element at its start (atStart) or end among its candidates,
// in candidate order. False when they may not be kept (the element or a
// candidate lacks a stored record, so its pair tests are not kept either).
bool FindJoinSteps(IQTKCalculatorEDO* edo, const TQTKElementTypeSet& types, bool atStart,
                   const TQTKLineCandidateFunc& candidates, TQTKJoinSteps& steps);
// Copies into Steps the steps an element keeps for the types and end (those of
// FindJoinSteps with the search's candidates) and answers true; false when it
// keeps none, and the search tests the element's candidates itself.
using TQTKJoinStepsFunc =
    std::function<bool(IQTKCalculatorEDO* edo, const TQTKElementTypeSet& types, bool atStart, TQTKJoinSteps& steps)>;

// The steps an element keeps for the end search, per candidate types and end. Get reads them with
// no lock (the searches of other threads read an element's steps all the time), finds them with no
// lock held (the pair tests read other elements) and keeps the first found under the owner's data
// lock; Clear is called under that lock. The candidates must be a list the element keeps (the same
// records in the same order whenever asked): a step is kept as its place in it.
class TQTKKeptJoinSteps {
public:
    TQTKKeptJoinSteps() = default;
    ~TQTKKeptJoinSteps();
    TQTKKeptJoinSteps(const TQTKKeptJoinSteps&) = delete;
    TQTKKeptJoinSteps& operator=(const TQTKKeptJoinSteps&) = delete;

    // Copies into Steps the kept steps of Edo for the types and end, found with Candidates and kept
    // when none are; false when they may not be kept (FindJoinSteps).
    bool Get(IQTKCalculatorEDO* edo, std::recursive_mutex& lock, const TQTKElementTypeSet& types, bool atStart,
             const TQTKLineCandidateFunc& candidates, TQTKJoinSteps& steps);
    // Forgets the steps kept: a mark hides them from later reads (a reader on another thread may
    // still be reading them, so they are freed with the object).
    void Clear();

private:
    struct TEntry;
    // The words of the entry for the types and end, and the candidate list they were kept for.
    const std::uint32_t* Find(std::uint32_t typeSet, bool atStart, const TRecordList*& list) const;
    // Publishes a new newest entry of the head word and Count steps in List (under the owner's lock).
    void Publish(std::uint32_t head, const TRecordList* list, const std::size_t* places, const TQTKJoinSteps* steps,
                 std::size_t count);
    // Per types and end an entry of its own, the newest first: the candidate list the element
    // keeps, a head word (the number of the types, the end, the count of steps) and a word per
    // step (its place in the list and its two flags). Each entry is complete before it is
    // published here and never changes; a search stops at Clear's mark.
    std::atomic<const TEntry*> newest_{nullptr};
};
// The line elements of the given types connected to the element at its start
// (atStart) or end, through every element met end to end: each once, never
// the element itself, only those overlapping it in elevation. The element is
// related to each of them, and its composite units to theirs. Candidates come
// from Candidates when given, else from each element's related list; an
// element's kept steps (KeptSteps) stand for testing its candidates.
TQTKLineEdoInfoArray GetOverlappingLineEdoInfos(IQTKCalculatorEDO* edo, const TQTKElementTypeSet& types, bool atStart,
                                                const TQTKLineCandidateFunc& candidates = {},
                                                const TQTKJoinStepsFunc& keptSteps = {});

// The walls standing along one line over a line element, from the
// candidates in order: the first, then each later one whose side lines lie on
// the first one's (either way round: parallel, its start on the other's
// line); a candidate that does not line up empties the list and ends the walk.
std::vector<Ref<IQTKCustomWallCalcEDO>> CollectWallsOnOneLine(const TRecordList& candidates);
// Whether Other's piece overlaps Axis's along Axis: of the four ends sorted
// by their place along Axis, the first two are not of one piece and the
// second and third are not at one place (a touch end to end does not count).
bool AxisSegmentsOverlap(const TVRMCustomLine2d& axis, const TVRMCustomLine2d& other);

// ---------------------------------------------------------------------------
// Junction precedence

// By the junction kind of A and B: -1 A gives way, 1 B gives way, 0 undecided
// (parallel overlap of equal widths: the greater index key gives way).
int CompareLineInfoByJunction(IQTKLineEdoInfo* a, IQTKLineEdoInfo* b);
// The same for element objects; 0 unless both are line elements.
int CompareLineEdosByJunction(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b);
// Bottom and top elevations at the junction point (-1, 0, 1): the lower
// bottom (ditch earth: the higher) and the higher top take precedence.
int CompareJunctionBottomLevel(IQTKLineEdoInfo* a, IQTKLineEdoInfo* b, const TVRMPoint2d& point);
int CompareJunctionTopLevel(IQTKLineEdoInfo* a, IQTKLineEdoInfo* b, const TVRMPoint2d& point);

// A gives way to B: join priority, bottom level, top level, junction kind,
// then how they are connected (A butting onto B gives way), and a tie rule
// (parallel: the higher record id; else by haunches). With AxisFlag, an
// element measured along its axis gives way only where the two cross.
bool IsLineEdoCutBy(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b, bool axisFlag);
bool IsLineEntCutBy(IRDXRecord* a, IRDXRecord* b, bool axisFlag);
// Of two insulating walls, A gives way to B (IsLineEntCutBy with AxisFlag);
// where two of equal width cross and nothing decides (neither gives way), the
// one of the higher record id does, so that the layers they share are taken
// off once.
bool IsInsulatingWallCutBy(IRDXRecord* a, IRDXRecord* b);
// For finishes: material rank, levels and junction kind; EndFlag tells that
// the two meet end to end (or undecided).
bool IsLineEntCutByForFinish(IRDXRecord* a, IRDXRecord* b, bool& endFlag);
// Subtracts B's solid (its original solid when nil) from A's calculator when
// A gives way; returns the volume removed.
double SubtractCutterFromSolidCalc(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b, TQTKSolidCalc3d& calc,
                                   const TVRMPolyhedron3d* solid = nullptr);
// Always subtracts B's solid from A's shell: flush faces go too when A gives
// way. Returns the area removed.
double SubtractCutterFromShellCalc(IQTKCalculatorEDO* a, IQTKCalculatorEDO* b, TQTKShellCalc3d& calc,
                                   const TVRMPolyhedron3d* solid = nullptr);
// The middle line's length less what the related elements of its own type
// that it gives way to cover of it.
double GetLineEntNetLength(IRDXRecord* record);
// Beams (15-18): the one of the higher type gives way; any beam to a lintel.
bool IsBeamCutByType(IRDXRecord* a, IRDXRecord* b);
// A is a secondary beam of B: material, "Type1", "Type2", section height and
// width, then the junction kind.
bool IsSubBeam(IRDXRecord* a, IRDXRecord* b);
// Formwork of brick moulds: which of two foundation elements gives way.
bool IsBrickMoldCutBy(IRDXRecord* a, IRDXRecord* b);
// What the object takes off a brick mould calculator of the subject: its own
// solid, and its brick mould too where the subject's mould gives way to it
// (IsBrickMoldCutBy), each booked under the object. Returns the volume removed.
double DeductFromBrickMold(TQTKSolidCalc3d& mould, IRDXRecord* subject, IRDXRecord* object);
