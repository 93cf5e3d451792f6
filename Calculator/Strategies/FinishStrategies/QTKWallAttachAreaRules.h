// The deduction and addition rules of a wall-face finish (36) or dado (37),
// one base per kind of rule for the four area families: plastering, block
// (tiling), material plastering and material block. Each family works on its
// own finish calc (the original rule built it, or its independent copy for a
// material family), its own working face polygon and its own opening limits;
// the block layer (block, material block) measures with the tiled layer's
// lines and thickness, the plastering layer with the plastered one, and a
// material family shares its layer's out-of-wall shells, flags and top limit.
// The units pick a base and a family; the few places where the families part
// are hooks. Areas mm².
//
// Deductions take the object's solid off the finish calc for good and return
// what they took; additions build the faces of elements standing out of the
// wall (kept in the layer's container) and return their area. A rule needing
// a finish calc returns 0 until the family's original rule ran.
#pragma once

#include <cstdint>
#include <optional>

#include "Calculator/Common/QTKCalcStrategy.h"

enum class TQTKWallAttachFamily { Plastering, Block, MaterialPlastering, MaterialBlock };

// The opening size limit (mm²) the family's last hole rule applied to the
// object's opening type (4-9), kept on the finish's element object: another
// type records nothing and reads -1.0; a type no hole rule of the family ran
// for reads +infinity (no reveal is added for it).
void RecordWallAttachOpeningLimit(IRDXRecord* finish, IRDXRecord* opening, TQTKWallAttachFamily family, double limit);
double GetWallAttachOpeningLimit(IRDXRecord* finish, IRDXRecord* opening, TQTKWallAttachFamily family);
// The balcony's "BalconyIsClosed" is present and equal to Closed.
bool IsBalconyClosedAs(IRDXRecord* balcony, int closed);

class TQTKWallAttachAreaRule : public TQTKCalcStrategy {
public:
    explicit TQTKWallAttachAreaRule(TQTKWallAttachFamily family) : family_(family) {}

protected:
    TQTKWallAttachFamily Family() const { return family_; }

private:
    TQTKWallAttachFamily family_;
};

// The rule kind Kind for the family F.
template <class Kind, TQTKWallAttachFamily F>
class TQTKWallAttachFamilyRule : public Kind {
public:
    TQTKWallAttachFamilyRule() : Kind(F) {}
};

// Whatever the object is, by its solid: a slab (with the layer's slab-by-face
// setting only where it overlaps the finish's height, kinds 3), a pier by its
// outline grown through the finish, anything else with kinds 1 except the
// finish's own host.
class TQTKWallAttachDeductByFactRule : public TQTKWallAttachAreaRule {
public:
    using TQTKWallAttachAreaRule::TQTKWallAttachAreaRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// Every related beam (on a wall those parallel to the finish as WantParallel
// says), whatever the object.
class TQTKWallAttachDeductBeamRule : public TQTKWallAttachAreaRule {
public:
    using TQTKWallAttachAreaRule::TQTKWallAttachAreaRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual bool WantParallel() const { return true; }
};

// Every related column reaching into the finish, whatever the object.
class TQTKWallAttachDeductColumnRule : public TQTKWallAttachAreaRule {
public:
    using TQTKWallAttachAreaRule::TQTKWallAttachAreaRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// A lintel: along the finish grown through it by the layer's half thickness,
// across it by its own solid.
class TQTKWallAttachDeductLintelRule : public TQTKWallAttachAreaRule {
public:
    using TQTKWallAttachAreaRule::TQTKWallAttachAreaRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// An opening on the finish's wall by its solid, when its outline is above the
// size limit; the limit is recorded for the reveal rule. Share: the part of
// the opening deducted (60 % in some regions).
class TQTKWallAttachDeductHoleRule : public TQTKWallAttachAreaRule {
public:
    using TQTKWallAttachAreaRule::TQTKWallAttachAreaRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual std::optional<double> SizeLimit() const { return std::nullopt; }
    virtual double Share() const { return 1.0; }
    // The limit is recorded only once the family's finish calc exists.
    virtual bool RecordsLimitOnlyWithCalc() const { return false; }
};

template <std::int64_t Limit, int SharePercent = 100, bool OnlyWithCalc = false>
class TQTKWallAttachDeductLimitedHoleRule : public TQTKWallAttachDeductHoleRule {
public:
    using TQTKWallAttachDeductHoleRule::TQTKWallAttachDeductHoleRule;

protected:
    std::optional<double> SizeLimit() const override
    {
        return Limit < 0 ? std::nullopt : std::optional<double>(static_cast<double>(Limit));
    }
    double Share() const override { return SharePercent / 100.0; }
    bool RecordsLimitOnlyWithCalc() const override { return OnlyWithCalc; }
};
using TQTKWallAttachDeductPointThreeHoleRule = TQTKWallAttachDeductLimitedHoleRule<300000>;  // 0.3 m²
using TQTKWallAttachDeductPointOneHoleRule = TQTKWallAttachDeductLimitedHoleRule<100000>;    // 0.1 m²
using TQTKWallAttachDeductSixtyHoleRule = TQTKWallAttachDeductLimitedHoleRule<-1, 60>;
using TQTKWallAttachDeductPointThreeSixtyHoleRule = TQTKWallAttachDeductLimitedHoleRule<300000, 60>;

// An opening by the solid it cuts its wall with (inside its frame); the layer
// families take a ribbon window or opening (8, 9) opening to the finish's
// side by its own solid.
class TQTKWallAttachDeductHoleFrameRule : public TQTKWallAttachAreaRule {
public:
    using TQTKWallAttachAreaRule::TQTKWallAttachAreaRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The reveals of an opening larger than the limit the family's hole rule
// recorded for its type: its side edges inside the working face polygon
// (under the layer's top limit) times the reveal depth.
class TQTKWallAttachAddHoleSideRule : public TQTKWallAttachAreaRule {
public:
    using TQTKWallAttachAreaRule::TQTKWallAttachAreaRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // An alcove's sides: its "Depth" as depth, no ribbon measure.
    virtual bool IsAlcoveRule() const { return false; }
};

class TQTKWallAttachAddAlcoveSideRule : public TQTKWallAttachAddHoleSideRule {
public:
    using TQTKWallAttachAddHoleSideRule::TQTKWallAttachAddHoleSideRule;

protected:
    bool IsAlcoveRule() const override { return true; }
};

// The faces of a pier standing out of the wall.
class TQTKWallAttachAddPierRule : public TQTKWallAttachAreaRule {
public:
    using TQTKWallAttachAreaRule::TQTKWallAttachAreaRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The faces of every related column standing out of the finish (and on its
// line with the parallel-column method).
class TQTKWallAttachAddColumnRule : public TQTKWallAttachAreaRule {
public:
    using TQTKWallAttachAreaRule::TQTKWallAttachAreaRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual bool NeedsFinishCalc() const { return false; }
};

// The finish on the related columns (25, 26) of a wall: on their faces
// standing out of it, or (OnFinishLine) on those in its line; a finish round
// a column gives its current area there.
class TQTKWallAttachColumnFacesRule : public TQTKWallAttachAreaRule {
public:
    using TQTKWallAttachAreaRule::TQTKWallAttachAreaRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual bool OnFinishLine() const { return false; }
};

class TQTKWallAttachColumnLineFacesRule : public TQTKWallAttachColumnFacesRule {
public:
    using TQTKWallAttachColumnFacesRule::TQTKWallAttachColumnFacesRule;

protected:
    bool OnFinishLine() const override { return true; }
};

// The faces of a lintel along the wall standing out of the finish.
class TQTKWallAttachAddLintelRule : public TQTKWallAttachAreaRule {
public:
    using TQTKWallAttachAreaRule::TQTKWallAttachAreaRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual bool NeedsFinishCalc() const { return true; }
};

// The side faces of the related beams along the wall whose elevation relation
// to the finish is in the group set (bit i: code i), the faces chosen by the
// option bits; kept per group in the layer's container.
class TQTKWallAttachAddBeamRule : public TQTKWallAttachAreaRule {
public:
    TQTKWallAttachAddBeamRule(TQTKWallAttachFamily family, std::uint16_t groups, std::uint8_t options)
        : TQTKWallAttachAreaRule(family), groups_(groups), options_(options)
    {
    }
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Nothing until the plastering original rule ran.
    virtual bool NeedsPlasteringCalc() const { return false; }

private:
    std::uint16_t groups_;
    std::uint8_t options_;
};

template <std::uint16_t Groups, std::uint8_t Options>
class TQTKWallAttachBeamFacesRule : public TQTKWallAttachAddBeamRule {
public:
    explicit TQTKWallAttachBeamFacesRule(TQTKWallAttachFamily family)
        : TQTKWallAttachAddBeamRule(family, Groups, Options)
    {
    }
};
// Relation codes 1, 3, 4 above the wall; 5, 7, 8 below it; 9, 10, 11 in it.
using TQTKWallAttachUpWallBeamSideRule = TQTKWallAttachBeamFacesRule<26, 6>;
using TQTKWallAttachUpWallBeamBottomRule = TQTKWallAttachBeamFacesRule<26, 24>;
using TQTKWallAttachMiddleWallBeamRule = TQTKWallAttachBeamFacesRule<3584, 31>;
using TQTKWallAttachUnderWallBeamSideRule = TQTKWallAttachBeamFacesRule<416, 20>;
using TQTKWallAttachUnderWallBeamTopRule = TQTKWallAttachBeamFacesRule<416, 3>;
using TQTKWallAttachAllBeamRule = TQTKWallAttachBeamFacesRule<4026, 31>;
using TQTKWallAttachBeamFinishRule = TQTKWallAttachBeamFacesRule<4026, 13>;

// The faces of a coping standing out of the finish.
class TQTKWallAttachAddCopingRule : public TQTKWallAttachAreaRule {
public:
    using TQTKWallAttachAreaRule::TQTKWallAttachAreaRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The end of a partition wall ("Type" 254) standing against the finish, unless
// the finish's own host is one; with MaxThickness only a wall no thicker.
class TQTKWallAttachAddPartitionEndRule : public TQTKWallAttachAreaRule {
public:
    using TQTKWallAttachAreaRule::TQTKWallAttachAreaRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual std::optional<double> MaxThickness() const { return std::nullopt; }
};

// A balcony outside the composite the finish belongs to that the rule
// accepts: its body and members.
class TQTKWallAttachDeductBalconyRule : public TQTKWallAttachAreaRule {
public:
    using TQTKWallAttachAreaRule::TQTKWallAttachAreaRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual bool AcceptsBalcony(IRDXRecord* /*balcony*/) const { return true; }
};

// A family's balcony rule taking only the balconies whose "BalconyIsClosed" is Closed.
template <class Balcony, int Closed>
class TQTKWallAttachClosedBalconyOf : public Balcony {
protected:
    bool AcceptsBalcony(IRDXRecord* balcony) const override { return IsBalconyClosedAs(balcony, Closed); }
};

// A family's partition-wall end rule for walls up to 120 thick.
template <class PartitionEnd>
class TQTKWallAttachThinPartitionEndOf : public PartitionEnd {
protected:
    std::optional<double> MaxThickness() const override { return 120.0; }
};

// A family's beam deduction for the beams not parallel to the finish.
template <class Beam>
class TQTKWallAttachNotParallelBeamOf : public Beam {
protected:
    bool WantParallel() const override { return false; }
};

// A coping, along a wall grown through the finish.
class TQTKWallAttachDeductCopingRule : public TQTKWallAttachAreaRule {
public:
    using TQTKWallAttachAreaRule::TQTKWallAttachAreaRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// Another wall-face finish parallel to this one where fill walls meet: its
// face on this finish's wall taken off the working face polygon and the calc.
class TQTKWallAttachDeductFillWallFaceRule : public TQTKWallAttachAreaRule {
public:
    using TQTKWallAttachAreaRule::TQTKWallAttachAreaRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};
