// Backfills (pit 45, excavated 43, ditch 44), their layer units (87-89) and
// the room backfill (46).
//
// A backfill fills what was dug again: it has the shape of the earthwork it
// fills, with a working face and slopes as the backfill settings say
// ("QTKEarthworkBackfillCalcSetting"). It may be filled in horizontal layers,
// each a unit element of its own (its "Depth"). The units are the element
// records "(ElementPID = <backfill>) and (UnitFlag = True)" in the element
// table's order (the order the host keeps the layers in, whatever their
// record ids): the last unit takes the bottom layer and the first the top
// one; what lies above all of them belongs to no unit. Each unit's layer is
// its own "Depth" thick, above those of the units listed after it, when
// every unit record is a backfill layer unit. When one is not (it never lists
// itself with the backfill), each unit lies on the depths that the backfill
// kind's unit table ("PitEarthBackfillUnit_GEO" and the like, rows of
// "ElementID" and "Depth") gives the units listed after it; a model without
// that table cannot place them. The backfill cuts each of
// its solids (with working face and slopes, upright, its original and its
// relation solid) into the layers of every unit record the first time the
// solid is built, and keeps them by unit record, so a unit reads its layer
// whenever it was made.
//
// The room backfill is the fill under a room's floor: a plain solid with one
// volume calculator.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDO.h"
#include "Calculator/Common/QTKEarthBackfillCalcEDOIntf.h"
#include "Host/ElementModel/QTKRequiredProps.h"
#include "Host/RDX/RDXIntf.h"

class TQTKEarthBackfillUnitCalcEDO;

class TQTKEarthBackfillCalcEDO : public TQTKCalculatorEDO, public virtual IQTKEarthBackfillCalcEDO {
public:
    TQTKEarthBackfillCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj);

    // The layer kinds a unit reads (GetUnitLayer).
    enum TLayerKind { CFactLayer = 0, CErectLayer = 1, COriginalLayer = 2, CRelationLayer = 3 };

    // Drops the solids built with the switches then in force and makes the
    // bare outline's solid the original, with the units' layers of it.
    void UpdateByCalcSetting() override;
    double GetCutDepth() override { return std::max(0.0, GetDepth()); }
    double GetFrozenDepth() override { return 0.0; }
    double GetWetDepth() override { return 0.0; }

    // Without a calculation-settings source both switches are on; a source
    // without the setting's row or field reads 0: off.
    bool HasWorkingFace() override;
    bool HasSlope() override;
    // Lists a layer unit with the backfill (once; kept by its record).
    void AddUnit(TQTKEarthBackfillUnitCalcEDO* unit);
    const TVRMPolyhedron3d* GetFactSolid() override;
    const TVRMPolyhedron3d* GetErectSolid() override;
    // Cuts the relation solid into the units' layers.
    void DivideIntoUnits();
    // A unit record's layer of the given kind, cut on first need; nil for a
    // record that is no unit of the backfill.
    Ref<IQTKPolyhedron3dIntf> GetUnitLayer(IRDXRecord* unit, int kind);

    // The units listed with the backfill so far, in unit order.
    TRecordList GetUnitRecords();
    // Total depth D.
    virtual double GetDepth() = 0;
    Ref<IQTKPolyhedron3dIntf> GetRelationPolyhedronIntf() override;

protected:
    ~TQTKEarthBackfillCalcEDO() override;

    virtual const char* WorkingFaceKey() const = 0;
    virtual const char* SlopeKey() const = 0;
    virtual const char* UnitTableName() const = 0;
    // With working face and slopes / upright over the bottom outline / upright
    // over the bare outline (the original solid after a settings update).
    virtual std::unique_ptr<TVRMPolyhedron3d> BuildFactSolid() = 0;
    virtual std::unique_ptr<TVRMPolyhedron3d> BuildErectSolid() = 0;
    virtual std::unique_ptr<TVRMPolyhedron3d> BuildPlainSolid() = 0;
    // Whatever the backfill keeps of its outlines and lines, dropped by a settings update.
    virtual void DropOutlines() {}
    // The fact solid with both switches on: the original and the relation solid.
    virtual std::unique_ptr<TVRMPolyhedron3d> BuildForcedFactSolid();
    // With both switches on: the fact solid; the units' original layers are cut from it.
    std::unique_ptr<TVRMPolyhedron3d> BuildOriginalPolyhedron() override;

private:
    struct TUnitEntry {
        RecordRef record;
        int index = -1;
    };
    using TLayers = std::map<int, Ref<IQTKPolyhedron3dIntf>>;

    // The unit records, in the view's order.
    TRecordList UnitRecords() const;
    // Puts the listed units in the order of Records when each record has its
    // unit and there are no others; False (the list unchanged) otherwise.
    bool OrderUnitsByRecords(const TRecordList& records);

    // Whether each unit record's element is a backfill layer unit (one that
    // lists itself with its backfill when made).
    static bool EveryRecordIsAUnit(const TRecordList& records);
    // Cuts Solid into the layers of every unit record, from the bottom up.
    TLayers CutIntoLayers(const TVRMPolyhedron3d& solid);
    // The same by the unit table: each unit from its range (UnitElevRange).
    TLayers CutIntoLayersByTable(const TVRMPolyhedron3d& solid, const TRecordList& records, IRDXTable& table);
    // From the bottom, the table's depths of the units listed after Unit,
    // then Unit's own depth; empty (bottom not below top) when the table
    // has no row of Unit and the rows below reach the backfill's top.
    void UnitElevRange(const TRecordList& records, IRDXTable& table, IRDXRecord* unit, double depth, double& bottom,
                       double& top);
    void SetLayers(int kind, TLayers layers);

    std::shared_ptr<const TVRMPolyhedron3d> factSolid_;
    std::shared_ptr<const TVRMPolyhedron3d> erectSolid_;
    Ref<IQTKPolyhedron3dIntf> relationSolid_;
    const ViewRef unitRecords_;  // made at creation, then only read
    std::vector<TUnitEntry> units_;
    // Per layer kind: the unit records' layers by record id; a kind is set once per build.
    TLayers layers_[4];
    bool layersSet_[4] = {false, false, false, false};
    std::map<int, EQTKPropAbsent> layerFaults_;  // by unit record: why its layer has no level
    // Geometry replaced by UpdateByCalcSetting, kept for callers that still hold it.
    std::vector<std::shared_ptr<const void>> dropped_;
    std::vector<TLayers> droppedLayers_;
};

// A layer unit: its solids are the backfill's layers for its record.
class TQTKEarthBackfillUnitCalcEDO : public TQTKCalculatorEDO, public IQTKEarthBackfillUnitCalcEDO {
public:
    using TQTKCalculatorEDO::TQTKCalculatorEDO;

    RecordRef GetBackfillRecord() override;
    const TVRMPolyhedron3d* GetFactSolid() override;
    const TVRMPolyhedron3d* GetErectSolid() override;
    TVRMPolyhedron3d* GetOriginalPolyhedron() override;
    Ref<IQTKPolyhedron3dIntf> GetOriginalPolyhedronIntf() override;
    Ref<IQTKPolyhedron3dIntf> GetRelationPolyhedronIntf() override;
    // Never with its own backfill or a unit of it; otherwise as any element.
    bool IsIntersectWith(IRDXRecord* record) override;
    bool RelatesByTestSolids() const override { return false; }
    // A floor area by the test boxes.
    TQTKSettledFirst KindSettledFirst(int typeId) const override;
    // Lists the unit with its backfill (prepared first); a parent that is no
    // backfill raises EIntfCastError.
    void Prepare(IRDXRecord* record) override;

protected:
    ~TQTKEarthBackfillUnitCalcEDO() override;

private:
    Ref<TQTKEarthBackfillCalcEDO> Backfill();
    // The unit's layer of the given kind (asserted to exist).
    Ref<IQTKPolyhedron3dIntf> Layer(int kind);
};

class TQTKRoomBackfillCalcEDO : public TQTKCalculatorEDO, public IQTKRoomBackfillCalcEDO {
public:
    using TQTKCalculatorEDO::TQTKCalculatorEDO;

    std::shared_ptr<TQTKSolidCalc3d> GetSolidCalc() override;
    void FreeCalcCache() override;
    // With an empty detail container, quantity 377: the calculator's details.
    void FillDeductDetail(IRDXRecord* qtyRecord) override;

protected:
    ~TQTKRoomBackfillCalcEDO() override;
    bool IsRelationSameAsOriginal() const override { return true; }

private:
    std::shared_ptr<TQTKSolidCalc3d> solidCalc_;
};
