// Piles: the length, the section area, the concrete volume and the earth dug
// for the pile, with what overlapping piles and other members take of them,
// and the volumes of the pile's shell and of the rock and earth layers it
// passes as the pile states them. A pile of section type 3 states its volume
// and earth volume ("Volume", "EarthVolume", m³) instead of being measured,
// and an overlap measured on its drawn solid takes the same share of the
// stated volume. Lengths mm, areas mm², volumes mm³.
#pragma once

#include <memory>
#include <string_view>

#include "Calculator/Common/QTKCalcStrategy.h"

class IQTKPileCalcEDO;
class TQTKSolidCalc3d;
class TStrategyRegistry;

// "Height".
class TQTKPileOriginalLength final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The section left after the piles that cut it.
class TQTKPileOriginalSectionArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// A volume of the pile: stated by the pile for section type 3 (or always,
// without a calculator), else what its calculator holds.
class TQTKPileStatedVolume : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // The property stating the volume (m³).
    virtual std::string_view VolumeProp() const = 0;
    // The calculator measuring it; nil: always the stated volume.
    virtual std::shared_ptr<TQTKSolidCalc3d> MeasuredCalc(IQTKPileCalcEDO& /*pile*/) const { return nullptr; }
};

class TQTKPileOriginalVolume final : public TQTKPileStatedVolume {
protected:
    std::string_view VolumeProp() const override { return "Volume"; }
    std::shared_ptr<TQTKSolidCalc3d> MeasuredCalc(IQTKPileCalcEDO& pile) const override;
};

class TQTKPileShellVolume final : public TQTKPileStatedVolume {
protected:
    std::string_view VolumeProp() const override { return "ShellVolume"; }
};

class TQTKPileHardRockVolume final : public TQTKPileStatedVolume {
protected:
    std::string_view VolumeProp() const override { return "HardRockVolume"; }
};

class TQTKPileLooseRockVolume final : public TQTKPileStatedVolume {
protected:
    std::string_view VolumeProp() const override { return "LooseRockVolume"; }
};

class TQTKPileLooseEarthVolume final : public TQTKPileStatedVolume {
protected:
    std::string_view VolumeProp() const override { return "LooseEarthVolume"; }
};

class TQTKPileOriginalEarthVolume final : public TQTKPileStatedVolume {
protected:
    std::string_view VolumeProp() const override { return "EarthVolume"; }
    std::shared_ptr<TQTKSolidCalc3d> MeasuredCalc(IQTKPileCalcEDO& pile) const override;
};

// What the object (a member that cuts the pile, IsPileCutBy) takes of one
// of the pile's volumes: the overlap with its solid, scaled to the stated
// volume for a pile of section type 3 where Scales says so.
class TQTKPileVolumeDeduct : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual std::shared_ptr<TQTKSolidCalc3d> Calc(IQTKPileCalcEDO& pile) const = 0;
    virtual std::string_view VolumeProp() const = 0;
    virtual bool Scales(bool objectIsPile) const = 0;
};

// The earth: scaled against another pile only (a member of another kind
// takes the raw overlap of earth).
class TQTKPileEarthVolumeDeduct final : public TQTKPileVolumeDeduct {
protected:
    std::shared_ptr<TQTKSolidCalc3d> Calc(IQTKPileCalcEDO& pile) const override;
    std::string_view VolumeProp() const override { return "EarthVolume"; }
    bool Scales(bool objectIsPile) const override { return objectIsPile; }
};

// The section the object's outline covers.
class TQTKPileSectionAreaDeductPile final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The concrete: scaled whatever the object is.
class TQTKPileVolumeDeductPile final : public TQTKPileVolumeDeduct {
protected:
    std::shared_ptr<TQTKSolidCalc3d> Calc(IQTKPileCalcEDO& pile) const override;
    std::string_view VolumeProp() const override { return "Volume"; }
    bool Scales(bool /*objectIsPile*/) const override { return true; }
};

void RegisterPileRules(TStrategyRegistry& registry);
