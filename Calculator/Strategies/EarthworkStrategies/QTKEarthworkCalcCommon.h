// What the earthwork and backfill rules share: the table slope increments and
// the deductions between overlapping earthworks.
//
// Slope increments. Where a rule set adds slopes by table instead of drawing
// them, the increment of an earthwork is a coefficient per depth band times
// the height it is taken over times a length of its boundary (the ditch's
// middle line, the excavation's or pit's bottom outline). The boundary is cut
// where its depth (measured from the earthwork's own top, its bottom plus its
// cut depth) crosses a band limit; a piece lying inside a neighbouring
// earthwork that is as deep or deeper loses its increment, a piece inside a
// shallower one gets the increment of the depth below that neighbour's bottom
// only. A piece lying on a neighbour's outline counts as inside it (the line
// calculators take the outline with the set).
//
// Deductions. Each earthwork volume rule removes from the subject's earth
// calculator the part the other earthwork digs, by the other's original,
// vertical-sided (erect) or sloped (fact) solid, and writes which it chose into
// the session's deduction modes (GetEarthStrategyList). The backfill rules read
// those modes to deduct overlapping backfills the same way; so the take-off
// must run the earthwork items before the backfill items: its phases follow
// the order in which element types first appear in "ElementQtyDict", and the
// rule set lists the earthwork types 40-42 before the backfill types 43-46
// and 87-89.
//
// Lengths, elevations and depths are mm, increments and volumes mm³.
#pragma once

#include <cstdint>
#include <memory>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"

class TVRMCustomLine2d;
class TVRMMultiPolygon2d;
class TVRMDividedSolidCalc3d;
class TVRMPolyhedron3d;

// Coefficient functions: the increment of boundary length L for depth band
// d, over height h. Band limits are compared with the tolerance 0.0010123456789.
double DitchSlopeIncrement(double d, double h, double length);
double PitSlopeIncrement(double d, double h, double length);
// Beyond 13000 the band is chosen by d and the count of metres beyond 13 by h,
// never below 0; DeepBandMethod 0 adds 240 per such metre to the 13000 of
// band 4, 1 takes the whole height at (0.24 per metre + 2.38). A height of
// 13000 or less in that band (a capped piece, a backfill layer) takes band 4.
double ExcavationSlopeIncrement(double d, double h, double length, int deepBandMethod);

// The slope increment over height H of a ditch (its middle line), of an
// excavation (its bottom outline; DeepBandMethod as above) and of a pit (its
// bottom outline), with the related elements of NeighbourTypes as neighbours.
double CalcDitchSlopeIncVolume(IQTKCalculatorEDO& ditch, const TQTKElementTypeSet& neighbourTypes, double height);
double CalcExcavationSlopeIncVolume(IQTKCalculatorEDO& earthwork, const TQTKElementTypeSet& neighbourTypes,
                                    double height, int deepBandMethod);
double CalcPitSlopeIncVolume(IQTKCalculatorEDO& earthwork, const TQTKElementTypeSet& neighbourTypes, double height);

// Which of two earthworks at one level gives way: 0 for the excavation kinds
// (40, 43, 87), 1 for the pit kinds (42, 45, 89), 2 for any other type; true
// when the main element's kind ranks before the neighbour's, on equal ranks
// when its record id is the lower.
int EarthKindRank(int elementTypeId);
bool CompareEarthPrecedence(IRDXRecord* main, IRDXRecord* neighbour);

// Stores the deduction mode for (the subject's type, the object's type).
void SetEarthDeductMode(IRDXRecord* subject, IRDXRecord* object, std::uint8_t mode);
// Remove from the subject's ordinary-earth calculator (under the object's
// record) the overlap of the original solids (mode 1), of the erect solids
// (mode 2), or the object's whole fact solid (mode 3); the volume removed. A
// ditch subject removes the stretch of its band that the overlap covers, and
// nothing when the bottom outlines do not overlap. An object that is no
// earthwork gives its original solid (by original) or nothing (by erect).
double DeductEarthByOriginal(IRDXRecord* subject, IRDXRecord* object);
double DeductEarthByErect(IRDXRecord* subject, IRDXRecord* object);
double DeductEarthByFact(IRDXRecord* subject, IRDXRecord* object);
// The object's fact solid from the subject's frozen or wet calculator; no mode.
double DeductFrozenEarthByFact(IRDXRecord* subject, IRDXRecord* object);
double DeductWetEarthByFact(IRDXRecord* subject, IRDXRecord* object);

// The plan band of the stretch of Line that the common part of A and B covers,
// from the bottom of B's box over B's box height.
std::unique_ptr<TVRMPolyhedron3d> BuildDitchOverlapSolid(const TVRMCustomLine2d& line, const TVRMPolyhedron3d& a,
                                                         const TVRMPolyhedron3d& b);
// Whether two plan outlines overlap by an area.
bool EarthOutlinesOverlap(const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d& b);
// The common part of two solids (a new solid).
std::unique_ptr<TVRMPolyhedron3d> IntersectEarthSolids(const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b);
// The common part of the erect solids of two earthworks or two backfills, and
// of the original solids of any two elements.
std::unique_ptr<TVRMPolyhedron3d> IntersectErectSolids(IQTKCalculatorEDO& a, IQTKCalculatorEDO& b);
std::unique_ptr<TVRMPolyhedron3d> IntersectOriginalSolids(IQTKCalculatorEDO& a, IQTKCalculatorEDO& b);
// The solid an element takes away from earth or fill: its original solid,
// joined with its merged solid when its draw object has sub-solids.
std::shared_ptr<const TVRMPolyhedron3d> GetDeductingSolid(IRDXRecord* record);
// An earthwork's or a backfill's fact and erect solids (nil for anything else).
const TVRMPolyhedron3d* GetEarthFactSolid(IQTKCalculatorEDO& edo);
const TVRMPolyhedron3d* GetEarthErectSolid(IQTKCalculatorEDO& edo);

// Whether the object's bottom is not below the subject's (each its earthwork's
// bottom elevation, in layer modes 1 and 2 raised by its cut depth); at one
// level, whether the subject has the greater or equal record id.
bool IsEarthBottomNotLower(IRDXRecord* subject, IRDXRecord* object, int layerMode);
// Which of two earthworks of different types deducts the other: an excavation
// never, a ditch always, a pit or backfill the greater type id. Equal types
// have no precedence (false; a caller's fault in debug builds).
bool IsEarthKindBefore(IRDXRecord* subject, IRDXRecord* object);

// ---------------------------------------------------------------------------
// What a backfill or plain-soil volume loses to what is built inside it.

// The element types whose solids go as "扣基础": walls, piers, lintels, beams,
// slabs, columns, caps and bases, flights, finishes, room backfills,
// foundations and their units, beddings, sumps, foot steps, eaves, insulating
// layers, parapets, copings and trenches.
const TQTKElementTypeSet& BackfillDeductTypes();
// Subtracts the related elements' solids from Calc under their records and
// appends one term per type, in ascending type id: "%g<扣{description}>" of
// the type's volume in m³ (4 decimals; nothing when that is 0), joined by
// "+", the whole "-(…)" with Minus, else "+(…)" after an expression, else
// "(…)". A wall-face finish or dado of "Thickness" 0 takes nothing.
void BuildDeductDetailText(IRDXRecord* record, TVRMDividedSolidCalc3d& calc, const TRecordList& related, bool minus,
                           const TableSourceRef& ruleContext);
// The room solids of the storeys of the record's region that reach between Z0
// and Z1 (without the foundation storey unless AllStoreys): per storey, the
// regions its walls enclose, inside their faces (the walls' own volume goes
// as theirs), from the walls' lowest bottom to their highest
// top within the storey; each storey's computed once per session outside
// detail mode.
TQTKSolidList CollectRoomSolids(IRDXRecord* record, const TableSourceRef& ruleContext, bool allStoreys, double z0,
                                double z1);
// Subtracts those rooms from Calc and appends "%g<扣房间>" (all storeys) or
// "%g<扣非基础层房间>", with "-" when Minus; the volume removed.
double DeductRoomsFromBackfill(IRDXRecord* record, TVRMDividedSolidCalc3d& calc, const TableSourceRef& ruleContext,
                               double z0, double z1, bool allStoreys, bool minus);
// Cuts those rooms out of Solid.
void SubtractRoomsFromSolid(IRDXRecord* record, TVRMPolyhedron3d& solid, const TableSourceRef& ruleContext,
                            bool allStoreys, double z0, double z1);
