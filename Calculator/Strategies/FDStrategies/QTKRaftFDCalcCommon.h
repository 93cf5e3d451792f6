// What the raft rule units share: the raft's element object, which of two
// overlapping rafts gives way, the plan area of an object's outline, and the
// face-shell family that the formwork, bevel and vertical-area rules run on
// (a shell kept on the raft, what an object covers of it, the sides of an
// opening added to it, what a trench covers of it). Areas mm².
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Calculator/Common/QTKCalcStrategy.h"

class IQTKRaftFDCalcEDO;
class TQTKShellCalc3d;
struct TVRMPoint3d;

// The raft's element object; an element of another kind fails the item.
Ref<IQTKRaftFDCalcEDO> RaftOf(IRDXRecord* record);

// The subject raft gives its concrete up to the object raft: the smaller
// "ConcGradeID", at equal grades the greater record id.
bool IsRaftFDCutBy(IRDXRecord* subject, IRDXRecord* object);

// The area of the element's plan outline (its shape's outline polygon).
double OutlineAreaOf(IRDXRecord* record);

// The face shells a raft keeps.
enum class ERaftFDShell { Formboard, Bevel, Vertical };
// The kept shell; nil while it has not been made.
std::shared_ptr<TQTKShellCalc3d> KeptRaftShell(IQTKRaftFDCalcEDO& raft, ERaftFDShell which);

// The kept shell, or Build's kept when there is none (the first kept stays).
std::shared_ptr<TQTKShellCalc3d> KeptOrMadeRaftShell(IQTKRaftFDCalcEDO& raft, ERaftFDShell which,
                                                     const std::function<std::shared_ptr<TQTKShellCalc3d>()>& build);

// The unit normal of the raft's face-shape plane: its top surface's (up) or
// its bottom plane's (down); straight up or down without a face shape.
TVRMPoint3d RaftPlaneNormal(IQTKRaftFDCalcEDO& raft, bool top);
// A shell calculator over the faces of the raft's solid whose unit normal
// Take accepts, booked under the raft.
std::shared_ptr<TQTKShellCalc3d> RaftFaceShell(IQTKRaftFDCalcEDO& raft,
                                               const std::function<bool(const TVRMPoint3d&)>& take);

// What the object takes of one of the raft's kept shells; 0 while the shell
// has not been made.
class TQTKRaftFDShellDeduct : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual ERaftFDShell Shell() const = 0;
    // The object's original solid with the superposition kind set of Kinds.
    virtual double Deduct(TQTKShellCalc3d& shell, IRDXRecord* subject, IRDXRecord* object,
                          const TableSourceRef& ruleContext) const;
    virtual int Kinds(IRDXRecord* subject, IRDXRecord* object, const TableSourceRef& ruleContext) const = 0;
    // Objects whose plan outline is at or below the limit take nothing.
    virtual std::optional<double> AreaLimit() const { return std::nullopt; }
};

// What the whole solid of the object trench unit's trench covers, kind 3,
// booked under the trench unit.
class TQTKRaftFDShellDeductByTrench : public TQTKRaftFDShellDeduct {
protected:
    double Deduct(TQTKShellCalc3d& shell, IRDXRecord* subject, IRDXRecord* object,
                  const TableSourceRef& ruleContext) const override;
    int Kinds(IRDXRecord*, IRDXRecord*, const TableSourceRef&) const override { return 3; }
};

// The sides of the object opening inside the raft (its faces but its top and
// bottom, cut to the raft's solid), turned to face the hole and added to the
// kept shell; returns their area (0 while the shell has not been made).
class TQTKRaftFDShellAddHoleSide : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual ERaftFDShell Shell() const = 0;
    // Openings whose plan outline is at or below the limit add nothing.
    virtual std::optional<double> AreaLimit() const { return std::nullopt; }
};
