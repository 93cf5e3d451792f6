// The original area of a room's floor (33) or ceiling (34) face, in mm²: the
// face measured on a plan polygon chosen by the region's rule (the outline as
// drawn, to the wall centre lines, to the room's walls, less the main walls),
// laid on the face as the family's main shell, which the family's deduction
// and addition rules then work on. A family's original rule runs first: each
// call installs a fresh shell, so what was deducted before is gone.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Calculator/Common/QTKCalcStrategy.h"

class IQTKRoomHorizonCalcEDO;
class TQTKHorizonFinishCalc;
class TVRMMultiPolygon2d;

// The families of a room face's finish. Each keeps its own finish calc (its
// main shell and the lists of shells added), original polygon and deduction
// threshold on the face's element object: the face's own finish (floor
// finish, ceiling), the layer fixed onto it (floor block finish, ceiling
// fitment) and the two editions of a regional rule set. The values are the
// finish calc kinds of the finish routines.
enum class TQTKHorizonFamily { Area = 0, Attach = 1, AnHui99 = 2, AnHui2000 = 3 };

// The family's slots on the face's element object. The AnHui2000 family keeps
// no threshold (asking for it is an assertion failure).
TQTKHorizonFinishCalc* GetHorizonFamilyCalc(IQTKRoomHorizonCalcEDO& edo, TQTKHorizonFamily family);
double GetHorizonDeductThreshold(IQTKRoomHorizonCalcEDO& edo, TQTKHorizonFamily family);
void SetHorizonDeductThreshold(IQTKRoomHorizonCalcEDO& edo, TQTKHorizonFamily family, double value);
// The face's element object (prepared); a record of another kind is an assertion failure.
Ref<IQTKRoomHorizonCalcEDO> GetRoomHorizonEdo(IRDXRecord* subject);

// A rule of one family; the family's twins differ in this hook alone, or in
// steps that test it.
class TQTKRoomHorizonFamilyRule : public TQTKCalcStrategy {
protected:
    virtual TQTKHorizonFamily Family() const { return TQTKHorizonFamily::Area; }
    bool IsAttachFamily() const { return Family() == TQTKHorizonFamily::Attach; }
};

// The twin of a rule in another family.
template <class Rule, TQTKHorizonFamily F>
class TQTKHorizonTwin : public Rule {
protected:
    TQTKHorizonFamily Family() const override { return F; }
};

// The plan polygon an original rule measures the face on.
enum class TQTKHorizonPolyKind {
    DeductedMainWall,  // the face less the main walls
    Axis,              // the outline as drawn
    Middle,            // pushed to the centre lines of the walls round it
    Room,              // inner walls by their centre lines, outer walls by their outer faces
    BlockInner,        // less the main walls and the wall finishes on them
};

// How a family builds the polygon of a kind (BlockInner excepted): the
// elevation tests of the less-main-walls builder (the axis builder takes the
// second), whether partition walls standing in the face are cut out, whether
// the less-main-walls builder also cuts those with an end inside, and the
// per-edge values kept in step (may be nil).
struct TQTKHorizonPolyOptions {
    bool elevTestA = false;
    bool elevTestB = false;
    bool withPartitionWalls = false;
    bool keepInnerPartition = false;
    std::vector<int>* edgeValues = nullptr;
};
std::unique_ptr<TVRMMultiPolygon2d> BuildHorizonPolyOfKind(IRDXRecord* horizon, TQTKHorizonPolyKind kind,
                                                           const TQTKHorizonPolyOptions& options);

// The polygon less the plans of the parapets standing in the face (meeting it
// in elevation), in their related order; the per-edge values (may be nil)
// follow the edges. Collinear: the polygon had a straight run split in two
// before any cut.
void SubtractParapets(IRDXRecord* subject, std::unique_ptr<TVRMMultiPolygon2d>& polygon, std::vector<int>* edgeValues,
                      bool collinear);

class TQTKRoomHorizonOriginalAreaRule : public TQTKRoomHorizonFamilyRule {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // The polygon measured; a rule without one returns 0.
    virtual std::optional<TQTKHorizonPolyKind> PolyKind() const { return std::nullopt; }
};

// Stores the polygon as the family's original polygon, lays it on the face
// (a floor on its top plane, a level ceiling on its bottom plane, a sloped
// one clipped from its solid), installs that shell as the family's main shell
// and writes the expression; returns the area (mm²).
double CalcHorizonAreaByPolygon(IRDXRecord* subject, std::unique_ptr<TVRMMultiPolygon2d> polygon,
                                TQTKHorizonFamily family);
