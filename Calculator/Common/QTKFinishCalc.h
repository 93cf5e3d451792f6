// Carriers of finish shells between rules. A finish quantity (wall plaster,
// dado tiles, a room's floor or ceiling finish, floor waterproofing) is the
// area of a shell from which the solids of neighbouring elements are taken
// away: the original-quantity rule builds the shell once and leaves it on the
// finish's element object; the deduction and addition rules of the same
// quantity take it from there. These classes only carry shell calculators
// (Host/QTKCommon/QTKShellCalc3d.h) and the data their expression texts need;
// they compute no geometry. Lengths mm, areas mm².
//
// Nothing here is locked: the owning element object hands them out, and two
// calculations must not subtract from one shell at the same time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Host/RDX/RDXIntf.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"

class TQTKShellCalc3d;
class TVRMPolyhedron3d;
class TVRMPolyhedronShell3d;

// A set of element type ids 0..31, bit i for id i: an id of 32 or more is
// never in it (the stored rule tables give their type sets this way).
using TQTKElementTypeSet32 = std::uint32_t;
constexpr TQTKElementTypeSet32 MakeElementTypeSet32(std::initializer_list<int> typeIds)
{
    TQTKElementTypeSet32 set = 0;
    for (int id : typeIds)
        if (id >= 0 && id <= 31)
            set |= TQTKElementTypeSet32{1} << id;
    return set;
}
constexpr bool ElementTypeSet32Has(TQTKElementTypeSet32 set, int typeId)
{
    return typeId >= 0 && typeId <= 31 && (set & (TQTKElementTypeSet32{1} << typeId)) != 0;
}
inline constexpr TQTKElementTypeSet32 CQTKAllElementTypes32 = 0xFFFFFFFFu;

struct TQTKOutWallFaceDim {
    double length = 0.0;
    double height = 0.0;
};

struct TQTKOutWallFaceDeduct {
    double elementType = 0.0;  // element type id of the deducting element
    double area = 0.0;
};

// The finish on one face of an element standing out of a wall face (a pier,
// column, lintel, beam or coping): its shell, the element, and the sizes the
// expression of the face prints. An item made without a shell (AddItem)
// carries only the sizes and measures 0.
class TQTKOutWallFaceCalcItem {
public:
    TQTKOutWallFaceCalcItem();
    // Takes the shell calculator over.
    TQTKOutWallFaceCalcItem(std::unique_ptr<TQTKShellCalc3d> shellCalc, bool optionFlag, RecordRef record);
    ~TQTKOutWallFaceCalcItem();
    TQTKOutWallFaceCalcItem(const TQTKOutWallFaceCalcItem&) = delete;
    TQTKOutWallFaceCalcItem& operator=(const TQTKOutWallFaceCalcItem&) = delete;

    // A new item on a copy of the shell (no record on the shell calculator,
    // factor 1): same element and option flag, no sizes.
    std::unique_ptr<TQTKOutWallFaceCalcItem> Clone() const;
    double GetArea() const;
    // 0 when Record is the item's own element (compared by record id): an
    // element never takes its own face. Else the area the solid removes.
    double Subtract(const TVRMPolyhedron3d& solid, const IRDXRecord* record, int kinds, bool formulaText);

    TQTKShellCalc3d* GetShellCalc() const noexcept { return shellCalc_.get(); }
    const RecordRef& GetRecord() const noexcept { return record_; }
    bool GetOptionFlag() const noexcept { return optionFlag_; }

    const std::vector<TQTKOutWallFaceDim>& GetFaceDims() const noexcept { return faceDims_; }
    void SetFaceDims(std::vector<TQTKOutWallFaceDim> rows) { faceDims_ = std::move(rows); }
    const std::vector<TQTKOutWallFaceDeduct>& GetDeductAreas() const noexcept { return deductAreas_; }
    void SetDeductAreas(std::vector<TQTKOutWallFaceDeduct> rows) { deductAreas_ = std::move(rows); }
    // End faces, top, bottom; empty when the item has none.
    const std::vector<double>& GetExtraDeductAreas() const noexcept { return extraDeductAreas_; }
    void SetExtraDeductAreas(std::vector<double> values) { extraDeductAreas_ = std::move(values); }
    void SetExtraDeductAreas(double endArea, double topArea, double bottomArea)
    {
        extraDeductAreas_ = {endArea, topArea, bottomArea};
    }
    void AddFaceDim(double length, double height) { faceDims_.push_back({length, height}); }
    void AddDeductArea(double elementType, double area) { deductAreas_.push_back({elementType, area}); }
    // Every face of the item has the same height (set by the creator).
    bool GetSameHeight() const noexcept { return sameHeight_; }
    void SetSameHeight(bool value) noexcept { sameHeight_ = value; }

private:
    std::unique_ptr<TQTKShellCalc3d> shellCalc_;
    RecordRef record_;
    bool optionFlag_ = false;
    bool sameHeight_ = false;
    std::vector<TQTKOutWallFaceDim> faceDims_;
    std::vector<TQTKOutWallFaceDeduct> deductAreas_;
    std::vector<double> extraDeductAreas_;
};

// An owning list of out-wall face items in insertion order.
class TQTKOutWallFaceCalc {
public:
    TQTKOutWallFaceCalc();
    ~TQTKOutWallFaceCalc();
    TQTKOutWallFaceCalc(const TQTKOutWallFaceCalc&) = delete;
    TQTKOutWallFaceCalc& operator=(const TQTKOutWallFaceCalc&) = delete;

    TQTKOutWallFaceCalcItem& AddShell(std::unique_ptr<TQTKShellCalc3d> shellCalc, RecordRef record, bool optionFlag);
    // An item carrying sizes only.
    TQTKOutWallFaceCalcItem& AddItem();
    void Add(std::unique_ptr<TQTKOutWallFaceCalcItem> item);
    // Frees the item when it is in the list; nothing otherwise.
    void Remove(const TQTKOutWallFaceCalcItem* item);
    void Clear();
    int GetCount() const noexcept { return static_cast<int>(items_.size()); }
    TQTKOutWallFaceCalcItem& GetItem(int index) const;
    double GetArea() const;
    TQTKOutWallFaceCalcItem* FindByRecord(const IRDXRecord* record) const;
    // The items without the option flag whose element type (of the element's
    // draw object) is in the set: their area, each item's expression written
    // for Record (not in detail mode).
    double GetAreaByTypes(TQTKElementTypeSet32 typeSet, const IRDXRecord* record) const;
    // The same over the items with the option flag, the type read from the
    // element record's "ElementTypeID".
    double GetFlaggedAreaByTypes(TQTKElementTypeSet32 typeSet, const IRDXRecord* record) const;
    // As GetAreaByTypes without writing expressions.
    double GetAreaByTypesNoExpr(TQTKElementTypeSet32 typeSet) const;
    double Subtract(const TVRMPolyhedron3d& solid, const IRDXRecord* record, int kinds, bool formulaText);
    // Appends a clone of every item of Source, in its order.
    void AddClones(const TQTKOutWallFaceCalc& source);

private:
    double SumByTypes(TQTKElementTypeSet32 typeSet, bool flagged, const IRDXRecord* exprRecord, bool writeExpr) const;

    std::vector<std::unique_ptr<TQTKOutWallFaceCalcItem>> items_;
};

// The finish calc of a wall-attached finish, an isolated-column finish or an
// insulating layer: the main shell and up to three out-wall face lists. The
// creator assigns the main shell before storing the calc on an element object.
class TQTkFinishCalc {
public:
    TQTkFinishCalc();
    ~TQTkFinishCalc();
    TQTkFinishCalc(const TQTkFinishCalc&) = delete;
    TQTkFinishCalc& operator=(const TQTkFinishCalc&) = delete;

    std::unique_ptr<TQTKShellCalc3d> mainShell;
    std::unique_ptr<TQTKOutWallFaceCalc> firstList, secondList, thirdList;

    // The area the solid removes from the main shell (kinds) and from the
    // lists present (always kind set 1: a face standing out of the wall is
    // touched by a neighbour only across its front).
    double SubtractFromFinishShells(const TVRMPolyhedron3d& solid, const IRDXRecord* record, int kinds,
                                    bool formulaText);
};

// The out-wall face lists of one wall-face finish or dado, built once by the
// out-wall finish routines and kept for every later rule. Beam faces are kept
// by the elevation relation group of the beam and the group option.
class TQTKFinishCalcContr {
public:
    TQTKFinishCalcContr();
    ~TQTKFinishCalcContr();
    TQTKFinishCalcContr(const TQTKFinishCalcContr&) = delete;
    TQTKFinishCalcContr& operator=(const TQTKFinishCalcContr&) = delete;

    // Created empty on first use.
    TQTKOutWallFaceCalc* GetLintelFaceCalc();
    TQTKOutWallFaceCalc* GetPierFaceCalc();
    TQTKOutWallFaceCalc* GetCopingFaceCalc();
    // Nil until set; a setter frees the list it replaces.
    TQTKOutWallFaceCalc* GetColumnFaceCalc() const noexcept { return columns_.get(); }
    void SetColumnFaceCalc(std::unique_ptr<TQTKOutWallFaceCalc> calc) { columns_ = std::move(calc); }
    TQTKOutWallFaceCalc* GetBeamFaceCalcA() const noexcept { return beamsA_.get(); }
    void SetBeamFaceCalcA(std::unique_ptr<TQTKOutWallFaceCalc> calc) { beamsA_ = std::move(calc); }
    TQTKOutWallFaceCalc* GetBeamFaceCalcAOpt() const noexcept { return beamsAOpt_.get(); }
    void SetBeamFaceCalcAOpt(std::unique_ptr<TQTKOutWallFaceCalc> calc) { beamsAOpt_ = std::move(calc); }
    TQTKOutWallFaceCalc* GetBeamFaceCalcC() const noexcept { return beamsC_.get(); }
    void SetBeamFaceCalcC(std::unique_ptr<TQTKOutWallFaceCalc> calc) { beamsC_ = std::move(calc); }
    TQTKOutWallFaceCalc* GetBeamFaceCalcB() const noexcept { return beamsB_.get(); }
    void SetBeamFaceCalcB(std::unique_ptr<TQTKOutWallFaceCalc> calc) { beamsB_ = std::move(calc); }
    TQTKOutWallFaceCalc* GetBeamFaceCalcBOpt() const noexcept { return beamsBOpt_.get(); }
    void SetBeamFaceCalcBOpt(std::unique_ptr<TQTKOutWallFaceCalc> calc) { beamsBOpt_ = std::move(calc); }
    TQTKOutWallFaceCalc* GetBeamFaceCalcOther() const noexcept { return beamsOther_.get(); }
    void SetBeamFaceCalcOther(std::unique_ptr<TQTKOutWallFaceCalc> calc) { beamsOther_ = std::move(calc); }

private:
    std::unique_ptr<TQTKOutWallFaceCalc> lintels_, piers_, columns_, beamsA_, beamsAOpt_, beamsC_, beamsB_, beamsBOpt_,
        beamsOther_, copings_;
};

// An owning list of shell calculators in insertion order.
class TVRMShellCalcList {
public:
    TVRMShellCalcList();
    ~TVRMShellCalcList();
    TVRMShellCalcList(const TVRMShellCalcList&) = delete;
    TVRMShellCalcList& operator=(const TVRMShellCalcList&) = delete;

    // A new calculator on the shell (taken over) with the record, the
    // element's solid (taken over; may be nil) and factor 1.
    TQTKShellCalc3d& AddShell(std::unique_ptr<TVRMPolyhedronShell3d> shell, RecordRef record,
                              std::unique_ptr<TVRMPolyhedron3d> solid = nullptr);
    void Add(std::unique_ptr<TQTKShellCalc3d> calc);
    int GetCount() const noexcept { return static_cast<int>(items_.size()); }
    TQTKShellCalc3d* GetItem(int index) const;

private:
    std::vector<std::unique_ptr<TQTKShellCalc3d>> items_;
};

// The finish calc of a room floor or ceiling and of a hung ceiling: the main
// shell and three lists of further shells, each list made on first use.
class TQTKHorizonFinishCalc {
public:
    TQTKHorizonFinishCalc();
    ~TQTKHorizonFinishCalc();
    TQTKHorizonFinishCalc(const TQTKHorizonFinishCalc&) = delete;
    TQTKHorizonFinishCalc& operator=(const TQTKHorizonFinishCalc&) = delete;

    TQTKShellCalc3d* GetShell() const noexcept { return shell_.get(); }
    // Frees the main shell it replaces.
    void SetShell(std::unique_ptr<TQTKShellCalc3d> calc);
    // Bottom and top faces of beams added to the finish.
    TVRMShellCalcList* GetBeamFaceShells();
    // Side faces added (beam sides, slab, parapet and wall sides, faces outside the floor).
    TVRMShellCalcList* GetSideShells();
    // Partition wall shells; a room horizon keeps two undisturbed copies of
    // its face shell as items 0 and 1.
    TVRMShellCalcList* GetPartitionWallShells();
    // Whether a list was made (reading nothing into it).
    bool HasBeamFaceShells() const noexcept { return beamFaces_ != nullptr; }
    bool HasSideShells() const noexcept { return sides_ != nullptr; }
    bool HasPartitionWallShells() const noexcept { return partitions_ != nullptr; }
    // The area the solid removes from the main shell (which must exist).
    double SubtractFromFinishShell(const TVRMPolyhedron3d& solid, const IRDXRecord* record, int kinds);

private:
    std::unique_ptr<TQTKShellCalc3d> shell_;
    std::unique_ptr<TVRMShellCalcList> beamFaces_, sides_, partitions_;
};

// One up-turn strip of a floor's waterproofing along one boundary edge.
class TQTKVerticalWaterProofCalc {
public:
    TQTKVerticalWaterProofCalc(const TVRMCustomLine2d& line, int height);
    ~TQTKVerticalWaterProofCalc();
    TQTKVerticalWaterProofCalc(const TQTKVerticalWaterProofCalc&) = delete;
    TQTKVerticalWaterProofCalc& operator=(const TQTKVerticalWaterProofCalc&) = delete;

    const TVRMCustomLine2d& GetLine() const noexcept { return line_; }
    int GetHeight() const noexcept { return height_; }
    TQTKShellCalc3d* GetShellCalc() const noexcept { return shell_.get(); }
    // Frees the shell calculator it replaces.
    void SetShell(std::unique_ptr<TQTKShellCalc3d> calc);
    TVRMShellCalcList* GetPartitionWallShells();
    // The boundary edge runs parallel to Line (0.005).
    bool IsParallelTo(const TVRMCustomLine2d& line) const;
    // The strip loses only what stands against its edge: an opening or alcove
    // only when its wall runs along the edge, a ribbon opening when its own
    // line does; any other element always. The shell must exist.
    double Subtract(const TVRMPolyhedron3d& solid, IRDXRecord* record, int kinds, bool writeDetail, bool formulaText);

private:
    TVRMCustomLine2d line_;
    int height_;
    std::unique_ptr<TQTKShellCalc3d> shell_;
    std::unique_ptr<TVRMShellCalcList> partitions_;
};

// The waterproofing of a room floor: its main shell (set by the waterproofing
// routines), partition wall shells and the up-turn strips.
class TQTKHorizonWaterProofCalc {
public:
    TQTKHorizonWaterProofCalc();
    ~TQTKHorizonWaterProofCalc();
    TQTKHorizonWaterProofCalc(const TQTKHorizonWaterProofCalc&) = delete;
    TQTKHorizonWaterProofCalc& operator=(const TQTKHorizonWaterProofCalc&) = delete;

    TQTKShellCalc3d* GetShell() const noexcept { return shell_.get(); }
    void SetShell(std::unique_ptr<TQTKShellCalc3d> calc);
    TVRMShellCalcList* GetPartitionWallShells();
    bool HasPartitionWallShells() const noexcept { return partitions_ != nullptr; }
    std::vector<std::unique_ptr<TQTKVerticalWaterProofCalc>>& GetUpturns() noexcept { return upturns_; }
    // The area the solid removes from the main shell (which must exist).
    double Subtract(const TVRMPolyhedron3d& solid, const IRDXRecord* record, int kinds);

private:
    std::unique_ptr<TQTKShellCalc3d> shell_;
    std::unique_ptr<TVRMShellCalcList> partitions_;
    std::vector<std::unique_ptr<TQTKVerticalWaterProofCalc>> upturns_;
};

// The hole areas (mm²) above which the deduction rules of one wall-attached
// finish took holes of one kind off one quantity family; +infinity while no
// rule has recorded one, -1 when every hole was taken. The reveal rules of
// the same family add reveals only for holes above the recorded limit.
struct TQTKWallAttachCalcEdoLimits {
    TQTKWallAttachCalcEdoLimits();

    double BlockDoor, BlockDoorWin, BlockOpening, BlockWindow;
    double MaterialBlockDoor, MaterialBlockDoorWin, MaterialBlockOpening, MaterialBlockWindow;
    double MaterialPlasteringDoor, MaterialPlasteringDoorWin, MaterialPlasteringOpening, MaterialPlasteringWindow;
    double PlasteringDoor, PlasteringDoorWin, PlasteringOpening, PlasteringWindow;
    double MaterialPlasteringRibbonWin, MaterialBlockRibbonWin, MaterialPlasteringRibbonOpening,
        MaterialBlockRibbonOpening;
    double PlasteringRibbonWin, BlockRibbonWin, PlasteringRibbonOpening, BlockRibbonOpening;
};
