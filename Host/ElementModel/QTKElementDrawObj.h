// The host's element draw objects and property values. Built by the model
// reader (or by tests), linked to their records, then only read; the attached
// calculation element object is the one thing set during calculations.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKMatchedMaterial.h"
#include "Host/ElementModel/QTKRequiredProps.h"
#include "Host/RDX/RDXIntf.h"
#include "Host/RDX/RDXNameIndex.h"
#include "Host/Runtime/VRMThreadSyncUtils.h"

class TQTKPropValues final : public TInterfacedObject, public IPropValues {
public:
    TQTKPropValues() = default;
    explicit TQTKPropValues(std::vector<std::pair<std::string, TRDXValue>> values);

    bool HasProp(std::string_view name) const override { return Find(name) != nullptr; }
    bool IsPropNull(std::string_view name) const override;
    double GetFloat(std::string_view name, double defaultValue = 0.0) const override;
    int GetInteger(std::string_view name, int defaultValue = 0) const override;
    std::string GetPropString(std::string_view name, std::string_view defaultValue = {}) const override;
    int GetPropCount() const override { return static_cast<int>(values_.size()); }
    std::string GetPropName(int index) const override;

    // Nil when absent.
    const TRDXValue* Find(std::string_view name) const;
    // A property: its name, one of the few property names of a model, kept
    // once for the process (KeptText), and its value. A building's objects
    // keep theirs to the end of a take-off, each set without spare room.
    struct TProp {
        const std::string* name;
        TRDXValue value;
    };
    const std::vector<TProp>& Values() const noexcept { return values_; }

    // The properties the element's measures need that it lacks
    // (FindLackedProps): from then on a read of one of them by GetFloat or
    // GetInteger raises EQTKPropAbsent naming the element and the field. Set
    // once, by the model reader, when it has read the element.
    // So are the defaulted properties it lacks (FindDefaultedProps): a read of one is noted
    // (NoteDefaultedRead).
    void SetLacked(int elementID, int typeID, std::vector<TQTKLackedProp> lacked,
                   std::vector<const TQTKDefaultedProp*> defaulted = {});
    // The element was refused (`refusal` names it and the fault): every read by GetFloat or
    // GetInteger raises EQTKRefusedElement with it.
    void SetRefused(int elementID, std::string refusal);
    // GetInteger's value as given, lacked or refused.
    int GivenInteger(std::string_view name, int defaultValue = 0) const;
    // Those properties; empty when the element lacks none.
    const std::vector<TQTKLackedProp>& Lacked() const noexcept;

private:
    // Raises when the element lacks the property read; notes it when it is a defaulted one.
    [[gnu::cold, gnu::noinline]] void RaiseIfLacked(std::string_view name) const;

    auto PropName() const
    {
        return [this](int i) -> std::string_view { return *values_[static_cast<size_t>(i)].name; };
    }

    // A set of up to this many properties (an element has some seven) is
    // searched name by name, as fast as its index would be; a larger one is
    // indexed.
    static constexpr size_t CScannedCount = 8;

    std::vector<TProp> values_;
    TRDXNameIndex index_;  // built with more than CScannedCount values, then only read
    struct TLacked {
        int elementID;
        int typeID;
        std::vector<TQTKLackedProp> props;
        std::string refusal;  // every read fails with it
        std::vector<const TQTKDefaultedProp*> defaulted;
    };
    std::unique_ptr<const TLacked> lacked_;  // nil for the many elements that lack nothing
};

// A solid given in the model file: vertices and faces (vertex index loops,
// counter-clockwise seen from outside).
struct TQTKSolidData {
    std::vector<TVRMPoint3d> vertices;
    std::vector<std::vector<int>> faces;
    // Why the faces bound no volume (they do not close, or the surface crosses itself), naming
    // the faces or the edge; "" when they bound one. `field` is where the file gives the solid.
    std::string fault;
    std::string field;
};

// A solid the model gives was asked for whose faces bound no volume: the item that asked
// fails, naming the element, the field and the faces.
class EQTKBadSolid : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The solid or a number among the properties of an element the model reader refused was asked
// for: the item that asked fails with the refusal, naming the element and the field.
class EQTKRefusedElement : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The faults of the element's own solid and of its part solids that bound no volume, in that
// order, as EQTKBadSolid says them (`element 12, field "solid": the solid does not close: ...`);
// none for a draw object that is not the model's.
std::vector<std::string> SolidFaultsOf(const IQTKElementDrawObj* drawObj);

// Why the model reader refused the element (TQTKElementDrawObjData::refusal); "" for one it took
// and for a draw object that is not the model's.
std::string RefusalOf(const IQTKElementDrawObj* drawObj);

// The properties the element's measures need that it lacks, naming the
// element and the field (`element 120 (bedding), field "props.Thickness": the
// property is absent`); none for a draw object that is not the model's.
std::vector<std::string> LackedPropsOf(const IQTKElementDrawObj* drawObj);

struct TQTKBeamHaunchData {
    double startA = 0, startB = 0, endA = 0, endB = 0;
    double length = 0, height = 0, width = 0;
    double startTop = 0, endTop = 0;
};

class TQTKBeamHaunchInfo final : public TInterfacedObject, public IQTKBeamHaunchInfo {
public:
    explicit TQTKBeamHaunchInfo(const TQTKBeamHaunchData& data) : d_(data) {}
    double GetStartHaunchA() const override { return d_.startA; }
    double GetStartHaunchB() const override { return d_.startB; }
    double GetEndHaunchA() const override { return d_.endA; }
    double GetEndHaunchB() const override { return d_.endB; }
    double GetHaunchLength() const override { return d_.length; }
    double GetHaunchHeight() const override { return d_.height; }
    double GetHaunchWidth() const override { return d_.width; }
    double GetStartHaunchTop() const override { return d_.startTop; }
    double GetEndHaunchTop() const override { return d_.endTop; }

private:
    TQTKBeamHaunchData d_;
};

class TQTKBeamHaunchInfoList final : public TInterfacedObject, public IQTKBeamHaunchInfoList {
public:
    explicit TQTKBeamHaunchInfoList(const std::vector<TQTKBeamHaunchData>& items);
    int GetCount() const override { return static_cast<int>(items_.size()); }
    IQTKBeamHaunchInfo* GetItem(int index) const override;

private:
    std::vector<Ref<TQTKBeamHaunchInfo>> items_;
};

struct TQTKElementDrawObjData {
    int typeID = 0;
    int floorID = 0;
    Ref<TQTKPropValues> props;
    Ref<IQTKShape> shape;
    std::optional<TQTKSolidData> solid;  // explicit solid in place of the shape's
    bool shapeOfSolid = false;           // the shape is the one the solid shows (given without one)
    // That solid with the face roles one drawn as the shape has (PlaceSolidFaceRoles), which the
    // element's solid copies; nil where the element has no such shape.
    std::shared_ptr<const TVRMPolyhedron3d> placedSolid;
    std::vector<TQTKSolidData> subSolids;
    std::optional<TParamPolyInfo> polyInfo;  // parametric elements
    int subID = 0;                           // id of a parametric sub-element
    // Beams that offer haunch information (the list may be nil).
    bool offersHaunches = false;
    Ref<IQTKBeamHaunchInfoList> haunches;
    // Elements that offer a section polygon.
    std::optional<TVRMMultiPolygon2d> sectionPolygon;
    std::string matchedMaterial;  // the host's matched material ("" none)
    // An element the model reader refused (its data cannot be what they say): the fault, naming
    // the element and the field. It keeps its record and properties but no shape or solid; every
    // read of its solid or of a number among its properties fails with the fault, so its own
    // items and what measures against it fail naming it. `refusedBox` is where it may lie.
    std::string refusal;
    TVRMBox3d refusedBox;
};

class TQTKElementDrawObj : public TInterfacedObject, public IQTKElementDrawObj, public IQTKMatchedMaterialOwner {
public:
    explicit TQTKElementDrawObj(TQTKElementDrawObjData data);
    ~TQTKElementDrawObj() override;

    IRDXRecord* GetRecord() const override { return record_; }
    IRDXRecord* GetParentRecord() const override { return parent_ ? parent_->GetRecord() : nullptr; }
    IQTKElementDrawObj* GetParentDrawObj() const override { return parent_; }
    int GetChildCount() const override { return static_cast<int>(children_.size()); }
    IQTKElementDrawObj* GetChild(int index) const override;
    IQTKElementDrawObj* GetOwnerObject() const override { return owner_; }
    int GetElementTypeID() const override { return typeID_; }
    int GetFloorID() const override { return floorID_; }
    int GetIndexKey() const override { return record_ ? record_->GetID() : 0; }
    IPropValues* GetPropValues() const override { return data_.props.get(); }
    IQTKShape* GetShape() const override { return data_.shape.get(); }
    TVRMBox3d GetBox() const override { return box_; }
    Ref<IInterface> GetCalcEDO() const override;
    IInterface* PeekCalcEDO() const override;
    void SetCalcEDO(IInterface* edo) override;
    std::unique_ptr<TVRMPolyhedron3d> BuildPolyhedron(bool full = true, IInterface* context = nullptr,
                                                      double extension = 0.0, int flags = 0) const override;
    bool HasSubSolids() const override { return !data_.subSolids.empty(); }
    std::vector<std::unique_ptr<TVRMPolyhedron3d>> GetSubSolids(bool full = true) const override;
    bool AcceptsRelated(const IRDXRecord* record) const override;
    bool IsRelated(const IRDXRecord* record, int flag = 1) const override;
    bool IsParametric() const override { return data_.polyInfo.has_value(); }
    std::unique_ptr<TParamPolyInfo> GetPolyInfo() const override;
    std::vector<IQTKElementDrawObj*> FindSubEDOByID(int subID) const override;
    std::string GetMatchedMaterial() const override { return data_.matchedMaterial; }

    // BuildPolyhedron gives TVRMPolyhedron3d::CreatePrism of the point shape's
    // outline from its bottom elevation up to its top, and nothing else: no
    // solid given by faces, not in a wall, no sump or spiral slab, a height
    // over CVRMEpsilon.
    bool BuildsPlainPrism() const;
    // Set up by the model reader; the record, parent and owner are not
    // counted (the model keeps them alive).
    void SetRecord(IRDXRecord* record) noexcept { record_ = record; }
    void SetParent(TQTKElementDrawObj* parent);
    void SetOwner(TQTKElementDrawObj* owner) noexcept { owner_ = owner; }
    // Computes the box from the shape or the explicit solid.
    void UpdateBox();
    const TQTKElementDrawObjData& Data() const noexcept { return data_; }
    // The fault of one of its solids that bound no volume, naming the element and the field.
    std::string SolidFault(const TQTKSolidData& solid) const;
    int GetSubID() const noexcept { return data_.subID; }

private:
    // What the lookups of every element read first: kind, floor, record and
    // calculation object on the cache line of the object's interface tables,
    // then the box.
    const int typeID_;
    const int floorID_;
    IRDXRecord* record_ = nullptr;
    TVRMGuardedRef<IInterface> calcEDO_;
    TVRMBox3d box_;
    TQTKElementDrawObjData data_;
    TQTKElementDrawObj* parent_ = nullptr;
    TQTKElementDrawObj* owner_ = nullptr;
    std::vector<TQTKElementDrawObj*> children_;
};

// A draw object that offers the optional interfaces its data ask for.
Ref<TQTKElementDrawObj> CreateElementDrawObj(TQTKElementDrawObjData data);

// The solid of a solid description: one face per loop; an empty solid when
// a face has fewer than three vertices or an index out of range.
std::unique_ptr<TVRMPolyhedron3d> BuildSolidFromData(const TQTKSolidData& data);
