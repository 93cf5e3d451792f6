// What a neighbouring element (the object) adds to the finish of a room's
// floor or ceiling face (the subject), mm²: the face under a partition wall,
// the faces of beams the finish wraps, the sides of a slab hole, of a
// balcony's parapet or wall, the bottoms of alcoves and openings at floor
// level. An addition never changes the family's main shell: it measures its
// own shell or length, keeping the shells it builds in the family's lists.
#pragma once

#include <optional>

#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonDeductRule.h"

class TQTKShellCalc3d;

// The area a partition wall stands on, taken off Copy (a copy of the face
// kept for the partition walls, so each wall adds only what no wall before it
// took): 0 for a wall thicker than MaxThickness (left as it is), and with the
// walls first (priority setting not 0) for a wall ending inside the face; 0
// without a copy. The wall's last deduction detail is flagged whenever the
// thickness lets the wall be measured.
double AddPartitionWallArea(IRDXRecord* face, IRDXRecord* wall, TQTKShellCalc3d* copy, const TableSourceRef& context,
                            std::optional<double> maxThickness);

class TQTKRoomHorizonAddRule : public TQTKRoomHorizonObjectRule {
protected:
    double Measure(const TQTKHorizonRuleCall& call) const override { return Add(call); }
    virtual double Add(const TQTKHorizonRuleCall& /*call*/) const { return 0.0; }
};

// The face under a partition wall: the floor finish and the regional
// families on the first copy of the face, the fixed layer on the second.
class TQTKRoomHorizonAddPartitionWallRule : public TQTKRoomHorizonAddRule {
protected:
    bool AssertsRecords() const override { return false; }
    double Add(const TQTKHorizonRuleCall& call) const override;
    // Walls thicker than this (mm) add nothing.
    virtual std::optional<double> MaxThickness() const { return std::nullopt; }
};

// How a beam-face rule measures: the beam's section edges of the face kinds
// along its pieces in the face (Covered: those lying on walls), on the sides
// of the face's plane the set names, kept in the family's side or beam-face
// list, or by the beam's axis; Require: nothing unless the beam reaches into
// the face; Thickness: the faces move out by half the face's thickness.
struct TQTKBeamFaceMeasure {
    bool byAxis = false;
    bool require = false;
    bool beamFaceList = false;        // else the side list
    bool attachBeamFaceList = false;  // the fixed layer keeps them with the beam faces
    bool thickness = false;
    bool attachThickness = false;  // the fixed layer moves its faces out
    int faceKinds = 0;
    bool covered = false;
    int sides = 10;
    bool clearsBeamSideFlag = false;  // the face finish clears the face's beam side flag first
};

class TQTKRoomHorizonAddBeamFaceRule : public TQTKRoomHorizonAddRule {
protected:
    bool AssertsRecords() const override { return false; }
    double Add(const TQTKHorizonRuleCall& call) const override;
    virtual std::optional<TQTKBeamFaceMeasure> Measure() const { return std::nullopt; }
};

// The sides of a slab hole the face lost (its deduction threshold below the
// hole's area): per slab of the hole, the hole's edges over the face and the
// slab times the slab's "Thickness"; under a sloped ceiling the upright faces
// of the parent's solid inside the hole, once per hole.
class TQTKRoomHorizonAddSlabSideRule : public TQTKRoomHorizonAddRule {
protected:
    double Add(const TQTKHorizonRuleCall& call) const override;
};

// The sides of a balcony's parapet or wall toward the room, below the
// ceiling's plane (on a curved ceiling, up to its surface).
class TQTKRoomHorizonAddBalconySideRule : public TQTKRoomHorizonAddRule {
protected:
    double Add(const TQTKHorizonRuleCall& call) const override;
    // A wall (its "Thickness", the face's outline for the side test), else a
    // parapet ("SectionWidth", the face's polygon).
    virtual bool IsWall() const { return false; }
};

// The bottom of an alcove at floor level: its length in the floor times its
// "Depth".
class TQTKRoomHorizonAddAlcoveRule : public TQTKRoomHorizonAddRule {
protected:
    double Add(const TQTKHorizonRuleCall& call) const override;
};

// The bottom of an opening at the floor's "TopElev": its length in the floor
// times the part of its wall's thickness toward the floor.
class TQTKRoomHorizonAddHoleBottomRule : public TQTKRoomHorizonAddRule {
protected:
    double Add(const TQTKHorizonRuleCall& call) const override;
};
