// What a neighbouring element (the object) takes off the finish area of a
// room's floor or ceiling face (the subject), mm². A deduction takes a solid
// of the object off the main shell the family's original rule installed and
// returns the area removed; the shell keeps the loss, so later rules see
// what is left. The members choose which objects count (size limits,
// position, independence) and which solid goes; a family's twins differ only
// where a step names the family.
#pragma once

#include <memory>
#include <optional>

#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonOriginalAreaRule.h"

class TVRMPolyhedron3d;
class IQTKRoomHorizonCalcEDO;

// One rule call on a face: its records, its element object and the family's
// finish calc.
struct TQTKHorizonRuleCall {
    IRDXRecord* subject;
    IRDXRecord* object;
    IQTKRoomHorizonCalcEDO& edo;
    TQTKHorizonFinishCalc& calc;
    const TableSourceRef& context;
};

// A rule on a face and one neighbouring element of it.
class TQTKRoomHorizonObjectRule : public TQTKRoomHorizonFamilyRule {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // A nil subject or object is an assertion failure.
    virtual bool AssertsRecords() const { return true; }
    virtual double Measure(const TQTKHorizonRuleCall& /*call*/) const { return 0.0; }
};

class TQTKRoomHorizonDeductRule : public TQTKRoomHorizonObjectRule {
protected:
    double Measure(const TQTKHorizonRuleCall& call) const override { return Deduct(call); }
    // Writes the threshold, tests the object and takes its solid off the
    // main shell (which must exist) with the kinds; 0 when the test fails.
    virtual double Deduct(const TQTKHorizonRuleCall& call) const;
    // The family's deduction threshold the rule writes first, whatever the
    // test gives (read by the slab side additions): none.
    virtual std::optional<double> Threshold() const { return std::nullopt; }
    virtual bool Deducts(const TQTKHorizonRuleCall& /*call*/) const { return true; }
    // The object's own solid; one lacking it fails the item.
    virtual std::shared_ptr<const TVRMPolyhedron3d> DeductedSolid(const TQTKHorizonRuleCall& call) const;
    // The superposition kinds of the subtraction.
    virtual int Kinds() const { return 1; }
};

// Any element as it stands. The floor block finish takes a beam under the
// floor grown by half the floor's "Thickness".
class TQTKRoomHorizonDeductByFactRule : public TQTKRoomHorizonDeductRule {
protected:
    std::shared_ptr<const TVRMPolyhedron3d> DeductedSolid(const TQTKHorizonRuleCall& call) const override;
};

// A point element whose outline is above the member's limit.
class TQTKRoomHorizonDeductPointEntRule : public TQTKRoomHorizonDeductRule {
protected:
    bool Deducts(const TQTKHorizonRuleCall& call) const override;
    virtual std::optional<double> SizeLimit() const { return std::nullopt; }
};

// An element whose plan outline is above the member's limit (every one
// without a limit), taken with its touching faces; the limit (-1 without
// one) becomes the family's threshold: holes at or below it stay counted as
// not deducted.
class TQTKRoomHorizonDeductByThresholdRule : public TQTKRoomHorizonDeductRule {
protected:
    std::optional<double> Threshold() const override;
    bool Deducts(const TQTKHorizonRuleCall& call) const override;
    int Kinds() const override { return 3; }
    virtual std::optional<double> SizeLimit() const { return std::nullopt; }
};

// A column or pier of which more than the member's size lies on the face
// outside the walls.
class TQTKRoomHorizonDeductOutWallPointEntRule : public TQTKRoomHorizonDeductRule {
protected:
    bool Deducts(const TQTKHorizonRuleCall& call) const override;
    virtual double OnFaceSize() const;
};

// A column no wall meets at the face's elevation there, whose polygon is
// above the member's limit (every one without a limit).
class TQTKRoomHorizonDeductIndependentColumnRule : public TQTKRoomHorizonDeductRule {
protected:
    bool AssertsRecords() const override { return false; }
    bool Deducts(const TQTKHorizonRuleCall& call) const override;
    virtual std::optional<double> SizeLimit() const { return std::nullopt; }
};

// A free-standing wall, never a virtual one. The floor block finish takes it
// when it ends inside the face; the floor finish always while the finishes
// come first, else only a wall (no partition wall) ending inside the face.
class TQTKRoomHorizonDeductAloneWallRule : public TQTKRoomHorizonDeductRule {
protected:
    bool Deducts(const TQTKHorizonRuleCall& call) const override;
};

// A trench by its whole solid, hollow included.
class TQTKRoomHorizonDeductTrenchRule : public TQTKRoomHorizonDeductRule {
protected:
    std::shared_ptr<const TVRMPolyhedron3d> DeductedSolid(const TQTKHorizonRuleCall& call) const override;
    int Kinds() const override { return 3; }
};

// A foot step by its plan over the whole height of the finish shell. 0 when
// the family's original rule has not run.
class TQTKRoomHorizonDeductFootStepRule : public TQTKRoomHorizonDeductRule {
protected:
    double Deduct(const TQTKHorizonRuleCall& call) const override;
};

// A beam hanging under the ceiling, its pieces no wall stands under; by axis
// the shell loses the same pieces while the rule reports the beam's bottom
// measured along its axis. 0 when the family's original rule has not run.
class TQTKRoomHorizonDeductHangingBeamRule : public TQTKRoomHorizonDeductRule {
protected:
    bool AssertsRecords() const override { return false; }
    double Deduct(const TQTKHorizonRuleCall& call) const override;
    virtual bool ByAxis() const { return false; }
};

// A beam standing on walls: its section over each stretch walls cover (of
// 10 mm or more). 0 when the family's original rule has not run.
class TQTKRoomHorizonDeductOnWallBeamRule : public TQTKRoomHorizonDeductRule {
protected:
    double Deduct(const TQTKHorizonRuleCall& call) const override;
};
