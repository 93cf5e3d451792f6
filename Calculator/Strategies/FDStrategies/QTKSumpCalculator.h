// Sumps: the concrete body less its hole, the formwork of the hole's sides
// and bottom, the underside of the body in level, sloped and upright faces,
// and the brick mould, each with what other members and other sumps take of
// it. Of two sumps that meet, the one that gives way (IsSumpCutBy) loses the
// other's concrete; either never counts what lies in the other's hole.
// Volumes mm³, areas mm²; every calculator is kept on the sump's element object.
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalcStrategy.h"
#include "Calculator/Common/QTKSumpCalcEDOIntf.h"

class IQTKSumpCalcEDO;
class TQTKShellCalc3d;
class TStrategyRegistry;

// The subject sump gives way to the object sump: the lower "ConcGradeID",
// then the higher bottom, then the greater record id.
bool IsSumpCutBy(IRDXRecord* subject, IRDXRecord* object);

// The concrete as the deductions left it.
class TQTKSumpOriginalVol final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What another sump takes of the concrete: all its solid where this sump
// gives way, else what lies in its hole.
class TQTKSumpVolDeductSumpVol final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What any member's solid takes of the concrete.
class TQTKSumpVolDeductByFact final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// One face group of the sump (a shell kept on its element object).
class TQTKSumpShellRule : public TQTKCalcStrategy {
protected:
    using TShellOf = std::shared_ptr<TQTKShellCalc3d> (IQTKSumpCalcEDO::*)();
    virtual TShellOf Shell() const = 0;
    std::shared_ptr<TQTKShellCalc3d> ShellOf(IRDXRecord* sump) const;
};

// The group's area as the deductions left it, its expression written when
// there is any.
class TQTKSumpShellArea : public TQTKSumpShellRule {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual void WriteExpr(IRDXRecord* /*sump*/, const TQTKShellCalc3d& /*shell*/, double /*area*/) const {}
};

// What the object's solid covers of the group: kind 3 where the object's
// formwork comes first, else 1.
class TQTKSumpShellDeductByFact : public TQTKSumpShellRule {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What another sump covers of the group: kind 3 where this sump gives way,
// else 1; the hole's faces lose what the other's hole covers, the underside
// what its solid covers.
class TQTKSumpShellDeductSump : public TQTKSumpShellRule {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual bool ByHole() const { return false; }
};

// The hole's sides.
class TQTKSumpHoleSideFormboardArea final : public TQTKSumpShellArea {
protected:
    TShellOf Shell() const override;
    void WriteExpr(IRDXRecord* sump, const TQTKShellCalc3d& shell, double area) const override;
};
class TQTKSumpHoleSideFormboardAreaDeductByFact final : public TQTKSumpShellDeductByFact {
protected:
    TShellOf Shell() const override;
};
class TQTKSumpHoleSideFormboardAreaDeductSump final : public TQTKSumpShellDeductSump {
protected:
    TShellOf Shell() const override;
    bool ByHole() const override { return true; }
};

// The hole's bottom.
class TQTKSumpHoleBottomFormboardArea final : public TQTKSumpShellArea {
protected:
    TShellOf Shell() const override;
    void WriteExpr(IRDXRecord* sump, const TQTKShellCalc3d& shell, double area) const override;
};
class TQTKSumpHoleBottomFormboardAreaDeductByFact final : public TQTKSumpShellDeductByFact {
protected:
    TShellOf Shell() const override;
};
class TQTKSumpHoleBottomFormboardAreaDeductSump final : public TQTKSumpShellDeductSump {
protected:
    TShellOf Shell() const override;
    bool ByHole() const override { return true; }
};

// The level underside.
class TQTKSumpBottomHorizonArea final : public TQTKSumpShellArea {
protected:
    TShellOf Shell() const override;
    void WriteExpr(IRDXRecord* sump, const TQTKShellCalc3d& shell, double area) const override;
};
class TQTKSumpBottomHorizonAreaDeductByFact final : public TQTKSumpShellDeductByFact {
protected:
    TShellOf Shell() const override;
};
class TQTKSumpBottomHorizonAreaDeductSump final : public TQTKSumpShellDeductSump {
protected:
    TShellOf Shell() const override;
};

// The sloped underside (no expression of its own).
class TQTKSumpBottomSideArea final : public TQTKSumpShellArea {
protected:
    TShellOf Shell() const override;
};
class TQTKSumpBottomSideAreaDeductByFact final : public TQTKSumpShellDeductByFact {
protected:
    TShellOf Shell() const override;
};
class TQTKSumpBottomSideAreaDeductSump final : public TQTKSumpShellDeductSump {
protected:
    TShellOf Shell() const override;
};

// The upright faces at the foot of the body.
class TQTKSumpBottomVerticalArea final : public TQTKSumpShellArea {
protected:
    TShellOf Shell() const override;
    void WriteExpr(IRDXRecord* sump, const TQTKShellCalc3d& shell, double area) const override;
};
class TQTKSumpBottomVerticalAreaDeductByFact final : public TQTKSumpShellDeductByFact {
protected:
    TShellOf Shell() const override;
};
class TQTKSumpBottomVerticalAreaDeductSump final : public TQTKSumpShellDeductSump {
protected:
    TShellOf Shell() const override;
};

// The brick mould: what remains, and what another member takes of it (its
// solid, and its own brick mould where this mould gives way to it).
class TQTKLSumpBrickMoldOriginalVolume final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

class TQTKLSumpBrickMoldVolDeductByFact final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

void RegisterSumpRules(TStrategyRegistry& registry);
