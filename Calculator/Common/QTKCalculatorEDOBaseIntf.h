// Shared value holders and the root interface of the calculation element objects.
//
// A calculation element object is the library's companion of one host
// element (Calculator/CalcFrame/QTKCalcEDOs). Rules reach it as
// IQTKCalculatorEDO and cast it to its family interface (RefCast /
// Supports, both a dynamic_cast); each family interface is declared in a
// header of its own beside this one, with its parent and its own operations,
// under one line saying which element it is and who calls it. Returned lines,
// polygons and solids stay owned by the element object unless said otherwise.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Host/RDX/RDXIntf.h"
#include "Host/Runtime/Interface.h"

// The geometry, calculators and finish stores the element objects hand out.
class IQTKElementDrawObj;
class TFloatList;
class TQTKDeductPolyhedronLines;
class TQTKExtendPolyhedronItem;
class TQTKFDBottomAreaShellCalc3d;
class TQTKFinishCalcContr;
class TQTKFinishExtendOriginalPolyhedronItem;
class TQTKFinishHalfBlockPolyhedronItem;
class TQTKHorizonFinishCalc;
class TQTKHorizonWaterProofCalc;
class TQTKLinearCalc2d;
class TQTKOriginalPolyhedronItem;
class TQTKOutFinishLinesContainer;
class TQTKOutWallFaceCalc;
class TQTKPlanarCalc2d;
class TQTKRelationPolyhedronItem;
class TQTKShellCalc3d;
class TQTKShellPerimterCalcItem3d;
class TQTKSolidCalc3d;
class TQTKVerticalWaterProofCalc;
class TQTKWallSteelMeshCalcContnr;
class TQTkFinishCalc;
class TVRMCmpxchgLock;
class TVRMCustomLine2d;
class TVRMDividedSolidCalc3d;
class TVRMLinearCalcContr;
class TVRMMultiPolyLinearCalc2d;
class TVRMMultiPolygon2d;
class TVRMNumericalCalc2d;
class TVRMOverhighShellCalc3d;
class TVRMOverhighSolidCalc3d;
class TVRMPlane3d;
class TVRMPolygon2d;
class TVRMPolyhedron3d;
class TVRMPolyhedronLines3d;
class TVRMPolyhedronShell3d;
class TVRMSeg2dList;
struct TQTKFinishThick;
struct TQTKOverhighElev;
struct TQTKWallAttachCalcEdoLimits;
struct TVRMPoint2d;

// Element records handed out by the related-element queries.
using TRecordList = std::vector<RecordRef>;
// A set of element type ids 0..255.
using TQTKElementTypeSet = std::bitset<256>;
TQTKElementTypeSet MakeElementTypeSet(std::initializer_list<int> typeIds);

// Geometry holders: let a host polygon set or polyhedron travel as a counted
// interface, so caches, element objects and rules share one geometry.

// A counted polygon set: opening outlines on a wall, finish face polygons; the opening and finish rules hold it.
class IQTKSectionPoly : public virtual IInterface {
public:
    // The held polygon set (still owned by the holder); may be nil.
    virtual TVRMMultiPolygon2d* GetPolygon() const = 0;
};

class TQTKSectionPoly final : public TInterfacedObject, public IQTKSectionPoly {
public:
    explicit TQTKSectionPoly(std::unique_ptr<TVRMMultiPolygon2d> polygon);
    TVRMMultiPolygon2d* GetPolygon() const override { return polygon_.get(); }

private:
    ~TQTKSectionPoly() override;
    std::unique_ptr<TVRMMultiPolygon2d> polygon_;
};

// A counted solid: the solid caches, element objects and every rule that keeps a solid past a cache eviction.
class IQTKPolyhedron3dIntf : public virtual IInterface {
public:
    // The held polyhedron (still owned by the holder); never nil. It stays valid
    // while a reference to the holder is held.
    virtual TVRMPolyhedron3d* GetPolyhedron() const = 0;
};

class TQTKPolyhedron3dIntf final : public TInterfacedObject, public IQTKPolyhedron3dIntf {
public:
    // Takes ownership; a nil polyhedron is an assertion failure.
    explicit TQTKPolyhedron3dIntf(std::unique_ptr<TVRMPolyhedron3d> polyhedron);
    TVRMPolyhedron3d* GetPolyhedron() const override { return polyhedron_.get(); }

private:
    ~TQTKPolyhedron3dIntf() override;
    std::unique_ptr<TVRMPolyhedron3d> polyhedron_;
};

Ref<IQTKPolyhedron3dIntf> MakePolyhedronHolder(std::unique_ptr<TVRMPolyhedron3d> polyhedron);

// The root interface of every calculation element object.

// Prepare states.
inline constexpr std::uint8_t CQTKEdoNew = 0;
inline constexpr std::uint8_t CQTKEdoPreparing = 1;
inline constexpr std::uint8_t CQTKEdoPrepared = 2;

// Every element object: GetCalcEDO hands it to every rule; the solid caches and the common routines call it.
class IQTKCalculatorEDO : public virtual IInterface {
public:
    // Cached "Material" ("" when absent) and "Type" (-1 when absent, 0 when null).
    virtual std::string GetMaterial() = 0;
    virtual int GetType() = 0;
    virtual std::uint8_t GetMode() const = 0;
    // A wall whose "Type" is 255 (a virtual wall) always takes mode 2.
    virtual void SetMode(std::uint8_t mode) = 0;
    // True when the mode is not 2.
    virtual bool IsModeChanged() const = 0;

    // Related elements: the records whose elements touch this one, each once,
    // kept in ascending record id whichever side added them.
    virtual bool TryAddRelated(IRDXRecord* record) = 0;
    virtual bool IsHostRelated(IRDXRecord* record) = 0;
    virtual bool IsIntersectWith(IRDXRecord* record) = 0;
    virtual void AddRelated(IRDXRecord* record) = 0;
    // The record at Index; the list must have been built (GetRelatedCount builds it).
    virtual RecordRef GetRelated(int index) = 0;
    virtual int GetRelatedCount() = 0;
    // Clears List, fills it with the related records of the type(s) in
    // related-list order, returns whether any was found. A nil List is an
    // assertion failure.
    virtual bool GetRelatedByType(int elementTypeId, TRecordList* list) = 0;
    virtual bool GetRelatedByTypes(const TQTKElementTypeSet& typeIds, TRecordList* list) = 0;
    // Type id -1 appends one nil entry (List is not cleared) and returns True.
    virtual bool GetRelatedByTypeOrNil(int elementTypeId, TRecordList* list) = 0;
    // Position in the related list, or -1.
    virtual int IndexOfRelated(IRDXRecord* record) = 0;

    virtual std::uint8_t GetPrepareState() const = 0;
    virtual void SetPrepareState(std::uint8_t state) = 0;
    virtual void Prepare(IRDXRecord* record) = 0;
    virtual void ClearCalcCache() = 0;
    virtual void ClearQtyItems() = 0;
    virtual void FreeCalcCache() = 0;
    virtual bool AddOriginalQtyDetail(IRDXRecord* qtyRecord) = 0;
    virtual void FillDeductDetail(IRDXRecord* qtyRecord) = 0;
    virtual void ResetForQty(IRDXRecord* qtyRecord) = 0;

    // The element's own solid. The raw pointer stays valid while the object
    // keeps the solid; a caller that must outlive a cache eviction holds the
    // holder from GetOriginalPolyhedronIntf instead.
    virtual TVRMPolyhedron3d* GetOriginalPolyhedron() = 0;
    virtual Ref<IQTKPolyhedron3dIntf> GetOriginalPolyhedronIntf() = 0;
    // The solid used for relation tests (the original united with sub-solids).
    virtual Ref<IQTKPolyhedron3dIntf> GetRelationPolyhedronIntf() = 0;
    // Union of the element's sub-solids; empty (never nil) without any.
    virtual TVRMPolyhedron3d* GetMergedSolid() = 0;

    virtual IQTKElementDrawObj* GetElementDrawObj() const = 0;
    virtual int GetMaterialLevel() = 0;
    virtual double GetOriginalQty() const = 0;
    virtual void SetOriginalQty(double value) = 0;
    virtual bool IsOptionBit1Set() const = 0;
    virtual void SetOptionBit1(bool value) = 0;
    virtual bool IsOptionBit2Set() const = 0;
    virtual void SetOptionBit2(bool value) = 0;
    virtual bool GetUserFlag() const = 0;
    virtual void SetUserFlag(bool value) = 0;

    // Solid intersection results by the other record's id; the first stored
    // value of a record stays.
    virtual bool FindIntersectCache(IRDXRecord* record, bool& intersects) = 0;
    virtual void AddIntersectCache(IRDXRecord* record, bool intersects) = 0;
    // The connected search's pair tests of this element with another (by its
    // record id; GetOverlappingLineEdoInfos says what the bits mean): 0 while
    // none is known. Adding ORs the bits into what is kept.
    virtual std::uint16_t FindJoinTests(int otherId) = 0;
    virtual void AddJoinTests(int otherId, std::uint16_t bits) = 0;

    // Called by the solid caches when they free the object's item; the object
    // forgets the item when it is the one it holds.
    virtual void ReleaseRelationPolyhedronItem(const TQTKRelationPolyhedronItem* item) = 0;
    virtual void ReleaseOriginalPolyhedronItem(const TQTKOriginalPolyhedronItem* item) = 0;
    // Unless the element's kind is one of KindsKept: lets go of the original
    // solid the object built itself when first asked (not one laid on it, nor
    // one that replaced another), which it builds again, the same, when asked
    // again, and of the cached solid it last handed out. Only while no rule
    // runs: a rule reads the solid by raw pointer.
    virtual void LetGoOfRebuildableOriginal(const TQTKElementTypeSet& /*kindsKept*/) {}

    // Named quantities: appended as given; lookup ignores letter case and
    // answers the first match, 0.0 when none.
    virtual void AddQtyItem(std::string_view name, double value) = 0;
    virtual double GetQtyItem(std::string_view name) = 0;

    // The lock under which the object is prepared (the object owns it).
    virtual TVRMCmpxchgLock& GetPrepareLock() = 0;
    virtual void SetPrepareLock(std::unique_ptr<TVRMCmpxchgLock> lock) = 0;
};
