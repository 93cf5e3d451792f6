// Small element objects of the line, wall, lintel, insulating wall unit,
// wall-face and earthwork families for tests of the shared routines: each answers from
// fields the test sets, so a test states exactly what the family reports.
// A scope attaches them to host elements and detaches them again.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDO.h"
#include "Calculator/Common/QTKApronCalcEDOIntf.h"
#include "Calculator/Common/QTKBeamCalcEDOIntf.h"
#include "Calculator/Common/QTKBeddingCalcEDOIntf.h"
#include "Calculator/Common/QTKCopingCalcEDOIntf.h"
#include "Calculator/Common/QTKCourtyardCalcEDOIntf.h"
#include "Calculator/Common/QTKEarthBackfillCalcEDOIntf.h"
#include "Calculator/Common/QTKEarthworkCalcEDOIntf.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKFloatList.h"
#include "Calculator/Common/QTKInsulatingLayerCalcEDOIntf.h"
#include "Calculator/Common/QTKInsulatingWallCalcEDOIntf.h"
#include "Calculator/Common/QTKLintelCalcEDOIntf.h"
#include "Calculator/Common/QTKParapetCalcEDOIntf.h"
#include "Calculator/Common/QTKRibbonCalcEDOIntf.h"
#include "Calculator/Common/QTKSiteLevelingCalcEDOIntf.h"
#include "Calculator/Common/QTKSlabCalcEDOIntf.h"
#include "Calculator/Common/QTKStripFDCalcEDOIntf.h"
#include "Calculator/Common/QTKSumpCalcEDOIntf.h"
#include "Calculator/Common/QTKTrenchCalcEDOIntf.h"
#include "Calculator/Common/QTKWallAttachCalcEDOIntf.h"
#include "Calculator/Common/QTKWallHollowCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKDeductPolyhedronLines.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

// A line element of any family derived from the line element interface.
template <class TFamily>
class TFakeLineEDO : public TQTKCalculatorEDO, public virtual TFamily {
public:
    // TFamily is a virtual base, so the most derived class constructs it, through its default
    // constructor. That is why the constructors further down the chain pass on nothing but the
    // draw object.
    explicit TFakeLineEDO(IQTKElementDrawObj* drawObj) : TQTKCalculatorEDO(0, drawObj) {}

    // The pointer leads into the optional itself, so no copy is made. Assigning a new line to an
    // engaged optional changes the line behind a pointer already handed out; resetting the
    // optional or destroying the object leaves that pointer dangling.
    const TVRMCustomLine2d* GetMidLine() override { return midLine ? &*midLine : nullptr; }
    const TVRMCustomLine2d* GetLeftLine() override { return leftLine ? &*leftLine : nullptr; }
    const TVRMCustomLine2d* GetRightLine() override { return rightLine ? &*rightLine : nullptr; }
    // The free-end answers come from their own flags and are not worked out from the lines or from
    // recorded neighbours. A test that joins an element at its start has to clear startFree as
    // well if the routine under test asks here.
    bool IsStartUnconnected() override { return startFree; }
    bool IsEndUnconnected() override { return endFree; }
    // Falls back to GetMidLine() while no extended line is set, so null comes back just when both
    // are unset. With midLine from (0,0) to (6000,0) and extendedMidLine empty, both getters
    // return the same address; a test sets extendedMidLine only when the extension at a junction
    // matters.
    const TVRMCustomLine2d* GetExtendedMidLine() override { return extendedMidLine ? &*extendedMidLine : GetMidLine(); }
    bool GetUseAxisLength() override { return useAxisLength; }
    // This setter does store its value, so a routine that switches the mode reads it back, and the
    // test can check useAxisLength afterwards.
    void SetUseAxisLength(bool value) override { useAxisLength = value; }
    const TVRMMultiPolygon2d* GetPlanPolygon() override { return planPolygon ? &*planPolygon : nullptr; }
    // Stays null even when planPolygon is set. A routine that wants the extended outline therefore
    // sees none here, whatever the plan outline is.
    const TVRMMultiPolygon2d* GetExtendedPolygon() override { return nullptr; }
    // The four wall-face line getters go through the virtual GetLeftLine and GetRightLine, so a
    // derived object that overrides those changes these too. The variants with an insulating layer
    // give the same lines as those without: the layer adds no offset here.
    const TVRMCustomLine2d* GetAttachWallFaceLeftLine() override { return GetLeftLine(); }
    const TVRMCustomLine2d* GetAttachWallFaceRightLine() override { return GetRightLine(); }
    const TVRMCustomLine2d* GetAttachWallFaceLeftLineWithInsulatingLayer() override { return GetLeftLine(); }
    const TVRMCustomLine2d* GetAttachWallFaceRightLineWithInsulatingLayer() override { return GetRightLine(); }
    const TVRMMultiPolygon2d* GetAttachWallFacePolygon() override { return nullptr; }
    const TVRMMultiPolygon2d* GetAttachWallFacePolygonWithInsulatingLayer() override { return nullptr; }
    std::vector<int> GetEndFaceIndexes() override { return {}; }
    // -1 stands for no such face and agrees with the empty list of GetEndFaceIndexes. Callers must
    // not use it as an index into a face list.
    int GetStartFaceIndex() override { return -1; }
    int GetEndFaceIndex() override { return -1; }
    RecordRef GetStartConnectedRecord() override { return nullptr; }
    RecordRef GetEndConnectedRecord() override { return nullptr; }
    // Null until the test sets partSolid. The object keeps ownership; giving partSolid a new
    // polyhedron destroys the old one, so a pointer fetched earlier must not be used after that.
    const TVRMPolyhedron3d* GetSolidWithoutPriorElements() override { return partSolid.get(); }
    RecordRef GetInsulatingLayerRecord(bool) override { return nullptr; }

    // An empty optional means "no such line" and is reported as null. The lines are independent:
    // setting midLine derives neither side line, and nothing compares them, so a test has to give
    // lines that fit together.
    std::optional<TVRMCustomLine2d> midLine, leftLine, rightLine, extendedMidLine;
    std::unique_ptr<TVRMPolyhedron3d> partSolid;  // the solid less the elements it gives way to
    std::optional<TVRMMultiPolygon2d> planPolygon;
    // Both ends start out free, which matches the empty joined-neighbour record that
    // TFakeLineInfoEDO begins with.
    bool startFree = true;
    bool endFree = true;
    bool useAxisLength = false;
};

using TFakeLineEntEDO = TFakeLineEDO<IQTKLineEntBaseCalcEDO>;

// A line element with section information and a length rate (beam, coping).
template <class TFamily>
class TFakeSectionLineEDO : public TFakeLineEDO<TFamily> {
public:
    using TFakeLineEDO<TFamily>::TFakeLineEDO;
    double GetLengthRate() override { return lengthRate; }

    // A rate of 1.0 leaves a length as it is when multiplied by it, so tests not concerned with
    // slopes or arches can ignore this field.
    double lengthRate = 1.0;
};

// The beam operations no test of a shared routine asks of a test beam: no
// calculators, solids or faces.
template <class TBase>
class TFakeBeamSlots : public TBase {
public:
    using TBase::TBase;
    TQTKSolidCalc3d* GetVolumeCalc() override { return nullptr; }
    // Creates nothing, so GetVolumeCalc still answers null after this call. A routine that creates
    // the calculator and then uses it without a check cannot be run on these beams.
    void CreateVolumeCalc(double) override {}
    TQTKShellCalc3d* GetFormboardShellCalc() override { return nullptr; }
    TQTKShellCalc3d* GetSideFaceShellCalc() override { return nullptr; }
    TQTKDeductPolyhedronLines* GetDeductPolyhedronLines() override { return nullptr; }
    TVRMOverhighSolidCalc3d* GetOverhighVolumeCalc() override { return nullptr; }
    TVRMOverhighShellCalc3d* GetOverhighFormboardCalc() override { return nullptr; }
    TFloatList* GetOverhighValueList() override { return nullptr; }
    // The list is taken by value, so ownership passes to this call and the list is destroyed when
    // the call is over. The getter goes on answering null, and a raw pointer the caller kept to
    // the list is dangling. The other unique_ptr setters here work the same way.
    void SetOverhighValueList(std::unique_ptr<TFloatList>) override {}
    void SetOverhighFormboardCalc(std::unique_ptr<TVRMOverhighShellCalc3d>) override {}
    void SetOverhighVolumeCalc(std::unique_ptr<TVRMOverhighSolidCalc3d>) override {}
    std::unique_ptr<TVRMPolyhedron3d> BuildSegmentSolid(double, double, double, double) override { return nullptr; }
    const TVRMPolyhedron3d* GetArchSolid() override { return nullptr; }
    bool GetUseArchSolid() override { return false; }
    // Ignored, so GetUseArchSolid stays false; together with the null GetArchSolid the beam reads
    // consistently as one without an arch solid.
    void SetUseArchSolid(bool) override {}
    double GetEndFormboardArea() override { return 0.0; }
    double GetFinishSideArea(int) override { return 0.0; }
    double GetBlockFinishSideArea(int) override { return 0.0; }
    std::vector<int> GetActualEndFaceIndexes() override { return {}; }
    std::vector<int> GetLeftSideFaceIndexes() override { return {}; }
    std::vector<int> GetRightSideFaceIndexes() override { return {}; }
    std::vector<int> GetBottomFaceIndexes() override { return {}; }
    // The chained assignment writes 0.0 to the out parameter and returns that same 0.0. A caller
    // that passes in a variable holding 250.0 finds 0.0 there afterwards, so no old deduction can
    // leak into its sum.
    double CalcHaunchedFormboardArea(double& deducted) override { return deducted = 0.0; }
    TQTKShellCalc3d* GetFinishShellCalc() override { return nullptr; }
    TQTKShellCalc3d* GetBlockFinishShellCalc() override { return nullptr; }
    double GetSectionWidth() override { return 0.0; }
    TQTKSolidCalc3d* GetMergedSolidCalc() override { return nullptr; }
    void SetFormboardShellCalc(std::unique_ptr<TQTKShellCalc3d>) override {}
};

// A beam whose section height, dictionary levels and projection on a wall are
// those of any beam (0, none).
class TFakeBeamEDO : public TFakeBeamSlots<TFakeSectionLineEDO<IQTKBeamCalcEDO>> {
public:
    using TFakeBeamSlots::TFakeBeamSlots;
    // These are the operations TFakeBeamSlots leaves open. TFakeBeamInfoEDO answers the height,
    // dictionary levels and projection from the element and its fields, whereas here they are
    // constants: a routine that needs a real height must be given that other beam.
    double GetSectionHeight() override { return 0.0; }
    int GetTypeDictValue() override { return 0; }
    int GetType1DictValue() override { return 0; }
    int GetType2DictValue() override { return 0; }
    // An empty Ref for any wall: this beam covers no area on a wall's face, so routines that
    // collect projections must cope with null.
    Ref<IQTKSectionPoly> CalcProjectionOnWall(IRDXRecord*) override { return nullptr; }
    const TVRMPolyhedronShell3d* GetFormboardShell() override { return nullptr; }
    double AddLeftSideFormboard() override { return 0.0; }
    double AddRightSideFormboard() override { return 0.0; }
    double AddBottomFormboard() override { return 0.0; }
    double AddTopFormboard() override { return 0.0; }
};
// A coping without calculators of its own.
class TFakeCopingEDO : public TFakeSectionLineEDO<IQTKCopingCalcEDO> {
public:
    using TFakeSectionLineEDO::TFakeSectionLineEDO;
    std::shared_ptr<TQTKSolidCalc3d> GetVolumeSolidCalc() override { return nullptr; }
    std::shared_ptr<TQTKShellCalc3d> GetFormboardShellCalc() override { return nullptr; }
    std::shared_ptr<TQTKShellCalc3d> GetOutAreaCalc() override { return nullptr; }
    // The calculator is taken by shared_ptr, so ignoring it releases just this call's share. The
    // object lives on while the caller holds it, but GetOutAreaCalc still answers null.
    void SetOutAreaCalc(std::shared_ptr<TQTKShellCalc3d>) override {}
};

// A line element that also tells the junction machinery its drawn axis, width
// and axis offset (from its line shape) and which neighbours joined it
// (connected, keyed by the draw object's index key; empty: every end free).
template <class TFamily>
class TFakeLineInfoEDO : public TFakeLineEDO<TFamily>, public IQTKLineEdoInfo, public IQTKLineEdoInfoProvider {
public:
    // The joined-neighbour record is created here, so ConnectAt and GetConnectedEdoIDInfo have an
    // object to work on from the start. A test may fill the record but should not put an empty Ref
    // in its place, because ConnectAt dereferences it.
    explicit TFakeLineInfoEDO(IQTKElementDrawObj* drawObj)
        : TFakeLineEDO<TFamily>(drawObj), connected(MakeRef<TQTKConnectedEdoIDInfo>())
    {
    }

    // Goes by way of GetRecord to the draw object's record, so the number is that of the host
    // element itself. Neighbours are recorded by number, and a test passes this value of one
    // object to ConnectAt of another.
    int GetID() override { return GetRecord()->GetID(); }
    // The drawn axis comes from the element's shape, while GetMidLine answers from the midLine
    // field. Changing midLine in a test does not move this line, so a test of junctions has to
    // draw the element where it wants it.
    TVRMCustomLine2d GetLine() override { return Shape()->GetLine(); }
    double GetWidth() override { return Shape()->GetWidth(); }
    double GetAxisOffset() override { return Shape()->GetAxisOffset(); }
    bool IsMidlineConnectable() override { return connectable; }
    // The actual width and offset repeat the drawn ones, through the virtual getters. An element
    // drawn 200 wide reports 200 in both places; no finish or layer is added.
    double GetActualWidth() override { return GetWidth(); }
    double GetActualAxisOffset() override { return GetAxisOffset(); }
    IQTKLineShape* GetShape() override { return Shape(); }
    IRDXRecord* GetRecord() override { return this->GetElementDrawObj()->GetRecord(); }
    // The qualified name calls the base class's version directly. Without it the call would come
    // straight back to this override and recurse without end.
    TQTKLineEdoInfoArray GetLineEdoInfos() override { return TQTKCalculatorEDO::GetLineEdoInfos(); }

    // The four neighbour lists are empty even after ConnectAt, which writes to the connected
    // record alone. Routines that walk the neighbours' line information need an object that
    // overrides these lists, as TFakeParapetEDO does for two of them.
    TQTKLineEdoInfoArray GetStartLineEdoInfos() override { return {}; }
    TQTKLineEdoInfoArray GetEndLineEdoInfos() override { return {}; }
    TQTKLineEdoInfoArray GetStartSameKindLineEdoInfos() override { return {}; }
    TQTKLineEdoInfoArray GetEndSameKindLineEdoInfos() override { return {}; }
    // Hands out the object's own record, not a snapshot, so neighbours added by a later ConnectAt
    // show up for a caller that still holds the Ref.
    Ref<IQTKConnectedEdoIDInfo> GetConnectedEdoIDInfo() override { return connected; }

    // Records that a neighbour joined this element at its start (end).
    void ConnectAt(bool atStart, int id)
    {
        // The entry is filed under this element's own index key, not the neighbour's. Readers of
        // the record have to look it up by the same key.
        const int key = this->GetElementDrawObj()->GetIndexKey();
        // Both ends are fetched as copies because SetEntry stores them as a pair; the end that is
        // not being joined goes back unchanged. The latest neighbour becomes the primary one:
        // joining 7 and then 9 at the start appends both numbers in that order and leaves
        // primaryID at 9. Joining the same number twice lists it twice.
        TQTKConnectedEnd start = connected->GetStart(key), end = connected->GetEnd(key);
        (atStart ? start : end).ids.push_back(id);
        (atStart ? start : end).primaryID = id;
        // Up to here only the local copies have changed; without this call the new neighbour would
        // be lost when the function returns.
        connected->SetEntry(key, start, end);
    }

    bool connectable = true;
    // Public so that a test can also write entries itself, for example under another key than the
    // one ConnectAt uses.
    Ref<TQTKConnectedEdoIDInfo> connected;

private:
    // The cast gives null when the element's shape is not a line shape. GetShape passes that null
    // on, but GetLine, GetWidth and GetAxisOffset dereference it, so these objects belong on
    // elements drawn as lines.
    IQTKLineShape* Shape() { return dynamic_cast<IQTKLineShape*>(this->GetElementDrawObj()->GetShape()); }
};

using TFakeLineInfoEntEDO = TFakeLineInfoEDO<IQTKLineEntBaseCalcEDO>;

// The wall-like operations with neutral answers (external sides as set, nothing stored).
template <class TBase>
class TFakeCustomWallOps : public TBase {
public:
    using TBase::TBase;
    // External sides are plain flags. The neighbouring setters ignore what they are given, so a
    // test has to write leftExternal and rightExternal directly, and a routine that marks a side
    // external does not change what it reads next.
    bool IsLeftSideExternal() override { return leftExternal; }
    bool IsRightSideExternal() override { return rightExternal; }
    TQTKLinearCalc2d* GetScaffoldLinearCalc() override { return nullptr; }
    void SetScaffoldLinearCalc(std::unique_ptr<TQTKLinearCalc2d>) override {}
    void SetLeftSideExternal(bool) override {}
    void SetRightSideExternal(bool) override {}
    // Stays false even with leftExternal true: the object says which side is external but never
    // claims that someone fixed it by hand.
    bool IsLeftSideSet() override { return false; }
    bool IsRightSideSet() override { return false; }
    int GetInnerOuterFlag() override { return 0; }
    const TVRMCustomLine2d* GetScaffoldLine() override { return nullptr; }
    void SetScaffoldLine(const TVRMCustomLine2d*) override {}
    double GetOverHighBottomElev(int, const TableSourceRef&) override { return 0.0; }
    void SetScaffoldHeight(double) override {}
    TVRMSeg2dList* GetScaffoldSegList() override { return nullptr; }
    // Locking keeps no count and needs no matching unlock; the scaffold line is null before,
    // during and after.
    void LockScaffold() override {}
    void UnlockScaffold() override {}

    bool leftExternal = false, rightExternal = false;
};

// An insulating wall with line information (and no units).
class TFakeInsulatingWallInfoEDO final : public TFakeCustomWallOps<TFakeLineInfoEDO<IQTKInsulatingWallCalcEDO>> {
public:
    using TFakeCustomWallOps::TFakeCustomWallOps;
    // The empty list means routines that go through the wall's units find none and have just the
    // wall itself to work with. Units are tested with TFakeInsulatingWallUnitEDO.
    TRecordList GetUnitList() override { return {}; }
};

// The wall operations with neutral answers (nothing built or stored).
template <class TBase>
class TFakeWallOps : public TFakeCustomWallOps<TBase> {
public:
    using TFakeCustomWallOps<TBase>::TFakeCustomWallOps;
    int GetCalcThickness() override { return 0; }
    int CalcInternalQtyThickness(const TableSourceRef&) override { return 0; }
    std::shared_ptr<TQTKWallSteelMeshCalcContnr> GetSteelMeshCalcContnr() override { return nullptr; }
    std::shared_ptr<TQTKWallSteelMeshCalcContnr> GetOrCreateSteelMeshCalcContnr(
        const std::function<std::shared_ptr<TQTKWallSteelMeshCalcContnr>()>& create) override
    {
        // Runs create on every call and stores nothing, so GetSteelMeshCalcContnr stays null
        // afterwards. Two calls with a function that builds a new container give two separate
        // containers; do not count on the first call's contents in the second. An empty function
        // throws std::bad_function_call.
        return create();
    }
    void AddLeftSideFace() override {}
    void AddRightSideFace() override {}
    // Ignored, and GetCalcThickness goes on answering 0. A thickness written by one routine cannot
    // reach another through this wall.
    void SetCalcThickness(int) override {}
    void SetSteelMeshCalcContnr(std::shared_ptr<TQTKWallSteelMeshCalcContnr>) override {}
    void SetOverhighFormboardCalc(std::shared_ptr<TVRMOverhighShellCalc3d>) override {}
    void SetOverhighVolumeCalc(std::shared_ptr<TVRMOverhighSolidCalc3d>) override {}
    void SetOverhighValueList(std::shared_ptr<TFloatList>) override {}
    const TVRMPolygon2d* GetPlanOutline() override { return nullptr; }
    std::shared_ptr<TQTKSolidCalc3d> GetVolumeCalc() override { return nullptr; }
    std::shared_ptr<TQTKSolidCalc3d> GetAreaCalc() override { return nullptr; }
    std::shared_ptr<TQTKShellCalc3d> GetMidFaceShellCalc() override { return nullptr; }
    std::shared_ptr<TQTKShellCalc3d> GetSideFaceShellCalc() override { return nullptr; }
    std::shared_ptr<TVRMOverhighSolidCalc3d> GetOverhighVolumeCalc() override { return nullptr; }
    std::shared_ptr<TVRMOverhighShellCalc3d> GetOverhighFormboardCalc() override { return nullptr; }
    std::shared_ptr<TQTKShellCalc3d> GetExternalSideShellCalc() override { return nullptr; }
    const TVRMMultiPolygon2d* GetProfilePolygon() override { return nullptr; }
    std::shared_ptr<TFloatList> GetOverhighValueList() override { return nullptr; }
    // The wall's mid line is the same field-backed line as GetMidLine, so setting midLine serves
    // both. The this-> is needed because the base depends on a template parameter and the name
    // would not be found without it.
    const TVRMCustomLine2d* GetWallMidLine() override { return this->GetMidLine(); }
    double GetConnectedEndFaceArea() override { return 0.0; }
    TVRMPolyhedronShell3d* GetSideFaceShell() override { return nullptr; }
    int GetThickness() override { return 0; }
    const TVRMPolyhedron3d* GetDeductedSolid() override { return nullptr; }
    void SetShortArmShearWallType(std::uint8_t) override {}
    bool IsShortArmShearWallTypeAuto() override { return false; }
    // The flag repeats the type, read through the virtual getter that the concrete wall supplies:
    // 5 for TFakeWallInfoEDO, the shortArmKind field for TFakeWallEDO. The two answers therefore
    // cannot disagree.
    std::uint8_t GetShortArmShearWallFlag() override { return this->GetShortArmShearWallType(); }
    void SetCalcByOnlyMaterial(std::uint8_t) override {}
    // The only-material lines mirror the wall's ordinary lines, and the setters beside them
    // discard what they are given. A routine that stores a shortened line and reads it back gets
    // the ordinary line again.
    const TVRMCustomLine2d* GetOnlyMaterialMidLine() override { return this->GetMidLine(); }
    void SetOnlyMaterialMidLine(std::unique_ptr<TVRMCustomLine2d>) override {}
    const TVRMCustomLine2d* GetOnlyMaterialLeftLine() override { return this->GetLeftLine(); }
    void SetOnlyMaterialLeftLine(std::unique_ptr<TVRMCustomLine2d>) override {}
    const TVRMCustomLine2d* GetOnlyMaterialRightLine() override { return this->GetRightLine(); }
    void SetOnlyMaterialRightLine(std::unique_ptr<TVRMCustomLine2d>) override {}
    // Answers with the plain mid line, not with extendedMidLine. A test that sets an extension
    // sees it through GetExtendedMidLine but not here.
    const TVRMCustomLine2d* GetOnlyMaterialExtendedMidLine() override { return this->GetMidLine(); }
    std::unique_ptr<TVRMPolyhedron3d> BuildOnlyMaterialSolid() override { return nullptr; }
    const TVRMMultiPolygon2d* GetOnlyMaterialPolygon() override { return nullptr; }
    const TVRMPolyhedron3d* GetOnlyMaterialSolid() override { return nullptr; }
    void SetOnlyMaterialSolid(std::unique_ptr<TVRMPolyhedron3d>) override {}
    // Does nothing, so GetOnlyMaterialSolid is null after it as well as before. Callers that
    // trigger the calculation and then read the solid must handle null.
    void CalcOnlyMaterialSolid() override {}
    const TVRMPolyhedron3d* GetSolidWithoutOverlayFillWalls() override { return nullptr; }
};

// A wall with line information; dictionary level of its "Type" as set.
class TFakeWallInfoEDO final : public TFakeWallOps<TFakeLineInfoEDO<IQTKWallCalcEDO>> {
public:
    using TFakeWallOps::TFakeWallOps;
    // These constants equal the starting values of the matching fields in TFakeWallEDO: state 1,
    // type 5, mode 0 and no overlay walls. A test that needs other values has to use that wall,
    // which in turn gives no line information.
    int GetFillWallOverlayState() override { return 1; }
    // Answers -1 for any index, in line with the overlay count of 0. Unlike TFakeWallEDO it does
    // not assert on a negative index.
    int GetOverlayFillWallID(int) override { return -1; }
    std::uint8_t GetShortArmShearWallType() override { return 5; }
    std::uint8_t GetCalcByOnlyMaterial() override { return 0; }
    int GetOverlayFillWallCount() override { return 0; }
    int GetTypeDictValue() override { return typeDictValue; }
    const TVRMMultiPolygon2d* GetProfilePolygon() override { return nullptr; }
    const TVRMMultiPolygon2d* GetOverlayPolygon(IRDXRecord*) override { return nullptr; }

    int typeDictValue = 0;
};

// A beam with line information: section height from "SectionHeight", the
// dictionary levels and the projection on a wall as set.
class TFakeBeamInfoEDO final : public TFakeBeamSlots<TFakeLineInfoEDO<IQTKBeamCalcEDO>> {
public:
    using TFakeBeamSlots::TFakeBeamSlots;
    double GetSectionHeight() override
    {
        // Read from the element's properties on each call, not from a field of this object. A test
        // sets the height on the element, the way the drawing would, and the other beam answers
        // come from the fields below.
        return EdoPropValueFloat(GetElementDrawObj()->GetPropValues(), "SectionHeight");
    }
    // The three levels share one array: entry 0 answers for "Type", entry 1 for "Type1" and entry
    // 2 for "Type2". Setting typeValues to {2, 1, 0} makes the calls return 2, 1 and 0 in that
    // order.
    int GetTypeDictValue() override { return typeValues[0]; }
    int GetType1DictValue() override { return typeValues[1]; }
    int GetType2DictValue() override { return typeValues[2]; }
    // The wall asked about is ignored, so each wall gets the same projection object. In a test
    // with two walls the beam appears in the same place on both, and the result is null until
    // projection is set.
    Ref<IQTKSectionPoly> CalcProjectionOnWall(IRDXRecord*) override { return projection; }
    const TVRMPolyhedronShell3d* GetFormboardShell() override { return nullptr; }
    double AddLeftSideFormboard() override { return 0.0; }
    double AddRightSideFormboard() override { return 0.0; }
    double AddBottomFormboard() override { return 0.0; }
    double AddTopFormboard() override { return 0.0; }
    double GetLengthRate() override { return 1.0; }

    int typeValues[3] = {0, 0, 0};
    Ref<IQTKSectionPoly> projection;
};

// A parapet: its lines and plan polygon as set, the line elements joined at
// its ends as given (none: both ends free).
class TFakeParapetEDO final : public TFakeLineInfoEDO<IQTKParapetCalcEDO> {
public:
    using TFakeLineInfoEDO::TFakeLineInfoEDO;
    std::shared_ptr<TQTKDeductPolyhedronLines> GetMidLineDeductLines() override { return nullptr; }
    std::shared_ptr<TQTKDeductPolyhedronLines> GetInternalLineDeductLines() override { return nullptr; }
    std::shared_ptr<TQTKDeductPolyhedronLines> GetExternalLineDeductLines() override { return nullptr; }
    std::shared_ptr<TQTKShellCalc3d> GetAreaShellCalc() override { return nullptr; }
    std::shared_ptr<TQTKSolidCalc3d> GetVolumeCalc() override { return nullptr; }
    std::shared_ptr<TQTKShellCalc3d> GetSideFormboardShellCalc() override { return nullptr; }
    void SetSideFormboardShellCalc(std::shared_ptr<TQTKShellCalc3d>) override {}
    std::shared_ptr<TQTKShellCalc3d> GetBottomFormboardShellCalc() override { return nullptr; }
    void SetBottomFormboardShellCalc(std::shared_ptr<TQTKShellCalc3d>) override {}
    std::shared_ptr<TQTKShellCalc3d> GetHeadFormboardShellCalc() override { return nullptr; }
    void SetHeadFormboardShellCalc(std::shared_ptr<TQTKShellCalc3d>) override {}
    // Answers 1 on each call and keeps no count, so a caller that does something on first use
    // alone will do it every time with this parapet.
    int IncUseCount() override { return 1; }
    // Ignored: the internal side remains the left one. Draw the parapet so that its inner side
    // lies on the left of the axis when a test depends on sides.
    void SetInternalIsLeft(bool) override {}
    bool GetInternalIsLeft() override { return true; }
    double GetSectionWidth() override { return 0.0; }
    double GetSlopeLengthRate() override { return 1.0; }
    // Replaces the empty list of the base with the test's own. The list is independent of both
    // startFree and ConnectAt, so a parapet meant to be joined at its start may need all three
    // set, depending on which question the routine asks.
    TQTKLineEdoInfoArray GetStartLineEdoInfos() override { return startInfos; }
    TQTKLineEdoInfoArray GetEndLineEdoInfos() override { return endInfos; }

    TQTKLineEdoInfoArray startInfos, endInfos;
};

// A ribbon window segment: recalculation flag and outline on a wall as set.
class TFakeRibbonOpeningEDO final : public TFakeLineInfoEDO<IQTKRibbonOpeningCalcEDO> {
public:
    using TFakeLineInfoEDO::TFakeLineInfoEDO;
    // The calculation lines are the ordinary lines, and TrimLinesAtPoint leaves them alone. Lines
    // set by a test thus keep their length through a routine that trims segments at a corner.
    const TVRMCustomLine2d* GetCalcMidLine() override { return this->GetMidLine(); }
    const TVRMCustomLine2d* GetCalcLeftLine() override { return this->GetLeftLine(); }
    const TVRMCustomLine2d* GetCalcRightLine() override { return this->GetRightLine(); }
    void TrimLinesAtPoint(bool, const TVRMPoint2d&) override {}
    // Answers no for any record, even for a neighbour recorded with ConnectAt. The joined record
    // and this question are separate sources.
    bool IsConnectedAtStart(IRDXRecord*) override { return false; }
    bool IsConnectedAtEnd(IRDXRecord*) override { return false; }
    Ref<IQTKRibbonWidthCalculator> GetWidthCalculator() override { return nullptr; }
    Ref<IQTKRibbonWidthCalculator> GetBottomWidthCalculator() override { return nullptr; }
    Ref<IQTKRibbonWidthCalculator> GetTopWidthCalculator() override { return nullptr; }
    Ref<IQTKRibbonHeightCalculator> GetHeightCalculator() override { return nullptr; }
    // Reports a recalculation as running for as long as the test leaves the flag set. No call here
    // raises or clears it, so a test can hold a routine in that branch.
    bool IsRecalculating() override { return recalculating; }
    Ref<IQTKSectionPoly> GetSectionPolyOnWall(IRDXRecord*) override { return section; }

    bool recalculating = false;
    Ref<IQTKSectionPoly> section;
};

// A wall opening (door, window ...): its cutting solid, outline on the wall and plan polygon as set.
class TFakeWallHollowEDO final : public TQTKCalculatorEDO, public IQTKWallHollowCalcEDO {
public:
    explicit TFakeWallHollowEDO(IQTKElementDrawObj* drawObj) : TQTKCalculatorEDO(0, drawObj) {}
    // The cutting solid is a field of its own and is not the opening's original solid, which still
    // comes from the base class. Setting cutSolid alone leaves that one as it was.
    const TVRMPolyhedron3d* GetCutSolid() override { return cutSolid ? &*cutSolid : nullptr; }
    // The outline is the same for each wall that asks; null means the opening has no outline on
    // the wall.
    Ref<IQTKSectionPoly> GetSectionPolyOnWall(IRDXRecord*) override { return section; }
    const TVRMMultiPolygon2d* GetPlanPolygon() override { return planPolygon ? &*planPolygon : nullptr; }

    std::optional<TVRMPolyhedron3d> cutSolid;
    Ref<IQTKSectionPoly> section;
    std::optional<TVRMMultiPolygon2d> planPolygon;
};

// A wall that can carry overlay fill walls, its own material, a profile and an overlay polygon,
// all from fields. It does not offer the line information interfaces, so tests that join walls at
// their ends need TFakeWallInfoEDO.
class TFakeWallEDO final : public TFakeWallOps<TFakeLineEDO<IQTKWallCalcEDO>> {
public:
    using TFakeWallOps::TFakeWallOps;

    // A material set by the test wins; otherwise the base class is asked by its qualified name,
    // since an unqualified call would come back here and recurse.
    std::string GetMaterial() override { return material ? *material : TQTKCalculatorEDO::GetMaterial(); }
    int GetFillWallOverlayState() override { return overlayState; }
    int GetOverlayFillWallID(int index) override
    {
        // Needed because the test below checks just the upper end: -1 is smaller than the size and
        // would read in front of the vector.
        QTK_ASSERT(index >= 0);
        // An index past the end answers -1 instead of failing. With overlayIds {12, 15}, index 1
        // gives 15 and index 2 gives -1, so a caller may either stop at GetOverlayFillWallCount or
        // run until -1. The cast keeps the comparison between signed numbers.
        return index < static_cast<int>(overlayIds.size()) ? overlayIds[index] : -1;
    }
    std::uint8_t GetShortArmShearWallType() override { return shortArmKind; }
    std::uint8_t GetCalcByOnlyMaterial() override { return onlyMaterialMode; }
    int GetOverlayFillWallCount() override { return static_cast<int>(overlayIds.size()); }
    int GetTypeDictValue() override { return 0; }
    const TVRMMultiPolygon2d* GetProfilePolygon() override { return profile ? &*profile : nullptr; }
    // One overlay polygon serves whichever record is asked about, so a wall with two overlay ids
    // reports the same area for both.
    const TVRMMultiPolygon2d* GetOverlayPolygon(IRDXRecord*) override { return overlay ? &*overlay : nullptr; }

    std::optional<std::string> material;  // else the element's "Material"
    // Not worked out from overlayIds: adding ids leaves the state at 1. A test of overlaid walls
    // has to set both so that they tell the same story.
    int overlayState = 1;
    std::vector<int> overlayIds;
    std::uint8_t shortArmKind = 5;
    std::uint8_t onlyMaterialMode = 0;
    std::optional<TVRMMultiPolygon2d> profile, overlay;
};

// A lintel known by its plan polygon, its calculation line and its projection on a wall. Those
// three come from fields; volumes, formboard areas and shells are zero or null, so it suits
// routines that look for lintels but not ones that measure them.
class TFakeLintelEDO final : public TQTKCalculatorEDO, public IQTKLintelCalcEDO {
public:
    explicit TFakeLintelEDO(IQTKElementDrawObj* drawObj) : TQTKCalculatorEDO(0, drawObj) {}
    TQTKSolidCalc3d* GetVolumeCalc() override { return nullptr; }
    double CalcSideFormboardArea() override { return 0.0; }
    double CalcEndFormboardArea() override { return 0.0; }
    TQTKShellCalc3d* GetFormboardShellCalc() override { return nullptr; }
    TQTKShellCalc3d* GetBottomShellCalc() override { return nullptr; }
    // Never null: without a polygon from the test the caller gets an empty one. This differs from
    // the walls and lines above, which report a missing plan polygon as null.
    const TVRMMultiPolygon2d* GetPlanPolygon() override { return &planPolygon; }
    double GetAlcoveOffset(IRDXRecord*) override { return 0.0; }
    const TVRMCustomLine2d* GetCalcLine() override { return calcLine ? &*calcLine : nullptr; }
    // The wall is ignored and the stored Ref is handed out, so callers share one projection object
    // and should not alter it.
    Ref<IQTKSectionPoly> CalcProjectionOnWall(IRDXRecord*) override { return projection; }

    TVRMMultiPolygon2d planPolygon;
    std::optional<TVRMCustomLine2d> calcLine;
    Ref<IQTKSectionPoly> projection;
};

// One unit of an insulating wall. Its three lines, profile and part solid are independent fields,
// and an unset one is reported as null; it has no plan polygon and counts as an outer unit on
// neither side.
class TFakeInsulatingWallUnitEDO final : public TQTKCalculatorEDO, public IQTKInsulatingWallUnitCalcEDO {
public:
    explicit TFakeInsulatingWallUnitEDO(IQTKElementDrawObj* drawObj) : TQTKCalculatorEDO(0, drawObj) {}
    const TVRMCustomLine2d* GetMidLine() override { return midLine ? &*midLine : nullptr; }
    const TVRMCustomLine2d* GetLeftLine() override { return leftLine ? &*leftLine : nullptr; }
    const TVRMCustomLine2d* GetRightLine() override { return rightLine ? &*rightLine : nullptr; }
    const TVRMMultiPolygon2d* GetProfilePolygon() override { return profile ? &*profile : nullptr; }
    const TVRMPolyhedron3d* GetSolidWithoutPriorElements() override { return partSolid.get(); }
    // Discards the lines a routine assigns, so leftLine and rightLine keep what the test gave.
    // Such a routine's effect cannot be seen through this object.
    void SetLines(const TVRMCustomLine2d&, const TVRMCustomLine2d&) override {}
    std::shared_ptr<TQTKSolidCalc3d> GetVolumeCalc() override { return nullptr; }
    bool IsLeftOuterUnit() override { return false; }
    bool IsRightOuterUnit() override { return false; }
    double GetAverageHeight() override { return 0.0; }
    std::shared_ptr<TQTKShellCalc3d> GetMidFaceShellCalc() override { return nullptr; }
    std::shared_ptr<TQTKShellCalc3d> GetSideFaceShellCalc() override { return nullptr; }
    double GetEndFormboardArea() override { return 0.0; }
    void AddLeftSideFace() override {}
    void AddRightSideFace() override {}
    const TVRMPolyhedronShell3d* GetSideFaceShell() override { return nullptr; }
    std::shared_ptr<TVRMOverhighSolidCalc3d> GetOverhighVolumeCalc() override { return nullptr; }
    void SetOverhighVolumeCalc(std::shared_ptr<TVRMOverhighSolidCalc3d>) override {}
    std::shared_ptr<TVRMOverhighShellCalc3d> GetOverhighFormboardCalc() override { return nullptr; }
    void SetOverhighFormboardCalc(std::shared_ptr<TVRMOverhighShellCalc3d>) override {}
    std::shared_ptr<TFloatList> GetOverhighValueList() override { return nullptr; }
    void SetOverhighValueList(std::shared_ptr<TFloatList>) override {}
    const TVRMMultiPolygon2d* GetPlanPolygon() override { return nullptr; }
    std::vector<int> GetEndFaceIndexes() override { return {}; }

    std::optional<TVRMCustomLine2d> midLine, leftLine, rightLine;
    std::optional<TVRMMultiPolygon2d> profile;
    std::unique_ptr<TVRMPolyhedron3d> partSolid;
};

// One unit of a strip foundation. It reports the unit line and the two side lines from fields and
// names no strip foundation as its owner; calculators and shells handed to it are dropped, so
// their getters stay null.
class TFakeStripFDUnitEDO final : public TQTKCalculatorEDO, public IQTKStripFDUnitCalcEDO {
public:
    explicit TFakeStripFDUnitEDO(IQTKElementDrawObj* drawObj) : TQTKCalculatorEDO(0, drawObj) {}
    const TVRMCustomLine2d* GetUnitLine() override { return unitLine ? &*unitLine : nullptr; }
    const TVRMCustomLine2d* GetLeftLine() override { return leftLine ? &*leftLine : nullptr; }
    const TVRMCustomLine2d* GetRightLine() override { return rightLine ? &*rightLine : nullptr; }
    RecordRef GetStripFDRecord() override { return nullptr; }
    // Returns a copy of the line unmoved, which places the unit exactly on the foundation's axis.
    // Expected coordinates in a test then equal those of the line passed in.
    TVRMCustomLine2d OffsetLineToUnit(const TVRMCustomLine2d& line) override { return line; }
    std::shared_ptr<TQTKSolidCalc3d> GetVolumeCalc() override { return nullptr; }
    void SetVolumeCalc(std::shared_ptr<TQTKSolidCalc3d>) override {}
    const TVRMMultiPolygon2d* GetOutlinePolygon() override { return nullptr; }
    // Leaves both out parameters as they were. The caller gets back whatever its two lines held
    // before the call, not leftLine and rightLine.
    void GetSideLines(TVRMCustomLine2d&, TVRMCustomLine2d&) override {}
    std::shared_ptr<TQTKShellCalc3d> GetSideFormboardShell() override { return nullptr; }
    void SetSideFormboardShell(std::shared_ptr<TQTKShellCalc3d>) override {}
    std::shared_ptr<TQTKShellCalc3d> GetHeadFormboardShell() override { return nullptr; }
    std::shared_ptr<TQTKShellCalc3d> GetBottomShell() override { return nullptr; }
    void SetBottomShell(std::shared_ptr<TQTKShellCalc3d>) override {}
    std::shared_ptr<TQTKShellCalc3d> GetSideShell() override { return nullptr; }
    void SetSideShell(std::shared_ptr<TQTKShellCalc3d>) override {}
    std::shared_ptr<TQTKShellCalc3d> GetTopShell() override { return nullptr; }
    void SetTopShell(std::shared_ptr<TQTKShellCalc3d>) override {}
    Ref<IQTKPolyhedron3dIntf> GetPrioritySolid() override { return nullptr; }
    const TVRMCustomLine2d* GetSectionLine() override { return nullptr; }
    std::vector<TVRMCustomLine2d> GetSectionSideLines() override { return {}; }
    std::vector<TVRMCustomLine2d> GetSectionBottomLines() override { return {}; }
    void SetHeadFormboardShell(std::shared_ptr<TQTKShellCalc3d>) override {}
    const TVRMMultiPolygon2d* GetPlanPolygon() override { return nullptr; }
    std::shared_ptr<TQTKSolidCalc3d> GetBrickMoldSolidCalc() override { return nullptr; }

    std::optional<TVRMCustomLine2d> unitLine, leftLine, rightLine;
};

// A trench unit on the lines the test sets, owned by the trench record given;
// its solid the test's (none: the element's), its answer to other trenches
// the test's, and it keeps the volume calculator the rules store.
class TFakeTrenchUnitEDO final : public TQTKCalculatorEDO, public IQTKTrenchUnitCalcEDO {
public:
    explicit TFakeTrenchUnitEDO(IQTKElementDrawObj* drawObj) : TQTKCalculatorEDO(0, drawObj) {}
    const TVRMCustomLine2d* GetUnitLine() override { return unitLine ? &*unitLine : nullptr; }
    const TVRMCustomLine2d* GetLeftLine() override { return leftLine ? &*leftLine : nullptr; }
    const TVRMCustomLine2d* GetRightLine() override { return rightLine ? &*rightLine : nullptr; }
    // Routines find the owning trench through this record. It is null until the test assigns
    // trench, and no link in the other direction is made on the TFakeTrenchEDO.
    RecordRef GetTrenchRecord() override { return trench; }
    int GetFreeHeadKind() override { return freeHeadKind; }
    std::shared_ptr<TQTKSolidCalc3d> GetVolumeCalc() override { return volumeCalc; }
    // Keeps the calculator, unlike the two shell setters below. A test can run the rules and then
    // inspect volumeCalc, and a second run finds the one stored by the first; passing null clears
    // it.
    void SetVolumeCalc(std::shared_ptr<TQTKSolidCalc3d> calc) override { volumeCalc = std::move(calc); }
    std::shared_ptr<TQTKShellCalc3d> GetFormboardShell() override { return nullptr; }
    void SetFormboardShell(std::shared_ptr<TQTKShellCalc3d>) override {}
    std::shared_ptr<TQTKShellCalc3d> GetPlasteringShell() override { return nullptr; }
    void SetPlasteringShell(std::shared_ptr<TQTKShellCalc3d>) override {}
    std::unique_ptr<TVRMPolyhedronShell3d> BuildPlasteringShell() override { return nullptr; }
    std::vector<int> GetFreeHeadFaceIndexes() override { return {}; }
    int GetStartFaceIndex() override { return -1; }
    int GetEndFaceIndex() override { return -1; }
    std::unique_ptr<TVRMPolyhedronShell3d> GetFreeHeadFormboardShell(int) override { return nullptr; }
    std::unique_ptr<TVRMPolyhedronShell3d> GetFreeHeadPlasteringShell(int) override { return nullptr; }
    // Gives one answer for whatever trench is asked about, so a single unit cannot be the free
    // head of one trench and not of another. Use two units for that.
    std::uint8_t IsFreeHeadOf(IRDXRecord*) override { return freeHeadOf; }
    const TVRMPolyhedron3d* GetDeductedSolid() override { return nullptr; }

    std::optional<TVRMCustomLine2d> unitLine, leftLine, rightLine;
    RecordRef trench;
    int freeHeadKind = 2;
    std::uint8_t freeHeadOf = 0;
    std::shared_ptr<TQTKSolidCalc3d> volumeCalc;
    std::optional<TVRMPolyhedron3d> solid;

protected:
    std::unique_ptr<TVRMPolyhedron3d> BuildOriginalPolyhedron() override
    {
        // Hands over a fresh copy because the caller becomes the owner of the result, while the
        // test's solid has to stay for the next build. Without a solid from the test, the base
        // class builds it from the element.
        return solid ? std::make_unique<TVRMPolyhedron3d>(*solid) : TQTKCalculatorEDO::BuildOriginalPolyhedron();
    }
};

// A trench with the hollow and the whole solid the test sets (none: no such solid).
class TFakeTrenchEDO final : public TFakeLineEDO<IQTKTrenchCalcEDO> {
public:
    using TFakeLineEDO::TFakeLineEDO;
    // A default-made line whatever the three numbers are, so tests that need the axis of a section
    // must not take it from here.
    TVRMCustomLine2d GetUnitAxisLine(double, double, double) override { return TVRMCustomLine2d(); }
    double GetSectionMinOffset() override { return 0.0; }
    std::unique_ptr<TVRMPolyhedron3d> BuildSectionSolid(IRDXRecord*) override { return nullptr; }
    const TVRMPolyhedron3d* GetHoleSolid() override { return hole ? &*hole : nullptr; }
    // The hole and the whole solid are set separately and are not checked against each other. A
    // test of the trench body has to make sure that the hole lies within the whole.
    const TVRMPolyhedron3d* GetWholeSolid() override { return whole ? &*whole : nullptr; }
    double GetLength() override { return 0.0; }
    bool IsIntersectTrench(IRDXRecord*) override { return false; }
    bool IsConnectedStripFD(IRDXRecord*) override { return false; }
    bool IsConnectedWall(IRDXRecord*) override { return false; }
    // Both ends count as free heads, yet the head solids below are null. This is also independent
    // of startFree and endFree in the base, which answer a different question.
    bool IsStartFreeHead() override { return true; }
    bool IsEndFreeHead() override { return true; }
    double GetSideWallWidth() override { return 0.0; }
    const TVRMPolyhedron3d* GetStartFreeHeadSolid() override { return nullptr; }
    const TVRMPolyhedron3d* GetEndFreeHeadSolid() override { return nullptr; }
    int GetConnectedTrenches(bool) override { return 0; }
    bool IsFreeHeadAdded() override { return false; }
    // Ignored, so IsFreeHeadAdded stays false. A routine that adds the heads once and then sets
    // the flag will add them again on its next run over the same trench.
    void SetFreeHeadAdded(bool) override {}
    bool IsElevOverlapped(IRDXRecord*) override { return false; }

    std::optional<TVRMPolyhedron3d> hole, whole;
};

// The attached-element operations with neutral answers (nothing built).
template <class TFamily>
class TFakeAttachWallFaceOps : public TQTKCalculatorEDO, public TFamily {
public:
    explicit TFakeAttachWallFaceOps(IQTKElementDrawObj* drawObj) : TQTKCalculatorEDO(0, drawObj) {}
    // No host by default: the type is -1, the side lines are null and the element is not on a
    // wall. Derived objects override just the answers their tests need, as TFakeWallAttachEDO does
    // with the parent record.
    RecordRef GetHostRecord() override { return nullptr; }
    int GetHostElementType() override { return -1; }
    bool IsHostWallType() override { return false; }
    bool IsOnHostLeftSide() override { return false; }
    bool IsSameDirectionAsHost() override { return true; }
    TVRMCustomLine2d GetCalcLine() override { return {}; }
    void SetLineMode(int) override {}
    int GetLineMode() override { return 0; }
    void LockGeometry() override {}
    void UnlockGeometry() override {}
    const TVRMCustomLine2d* GetMidLine() override { return nullptr; }
    const TVRMCustomLine2d* GetLeftLine() override { return nullptr; }
    const TVRMCustomLine2d* GetRightLine() override { return nullptr; }
    const TVRMCustomLine2d* GetHostSideLine() override { return nullptr; }
    const TVRMCustomLine2d* GetHostOppositeSideLine() override { return nullptr; }
    const TVRMCustomLine2d* GetFaceLine() override { return nullptr; }
    const TVRMCustomLine2d* GetAttachFaceLine() override { return nullptr; }
    bool IsStartAtFreeWallEnd() override { return false; }
    bool IsEndAtFreeWallEnd() override { return false; }
    bool IsBelowHostBottom() override { return false; }
    Ref<IQTKPolyhedron3dIntf> GetHalfBlockPolyhedron() override { return nullptr; }
    Ref<IQTKPolyhedron3dIntf> GetExtendOriginalPolyhedron() override { return nullptr; }
    const TVRMMultiPolygon2d* GetPlanPolygon() override { return nullptr; }
    const TVRMMultiPolygon2d* GetHalfPlanPolygon() override { return nullptr; }
    // The list is dropped on return and the lookup next to it answers null, so the related
    // elements are searched for again on every request. Changes a test makes between two requests
    // are therefore seen.
    void KeepRelatedList(TRecordList) override {}
    const TRecordList* FindKeptRelatedList() override { return nullptr; }
    RecordRef GetHostInsulatingLayerRecord() override { return nullptr; }
    int GetHostFillWallOverlayKind() override { return 1; }
    void SetAuxiliaryFlag(bool) override {}
    void SetCalcByHostAxisLine(bool) override {}
    bool IsCalcByHostAxisLine() override { return false; }
    // Keeps nothing: every face asks again.
    typename TFamily::TBeamBeside BeamBeside(int, bool,
                                             const std::function<typename TFamily::TBeamBeside()>& find) override
    {
        // The side and index arguments play no part in the answer; what comes back is the search's
        // own result. An empty function throws std::bad_function_call.
        return find();
    }
};

// A wall-face finish or dado on a wall that may carry an insulating layer.
class TFakeWallFaceEDO final : public TFakeAttachWallFaceOps<IQTKAttachWallFaceEntBaseCalcEDO> {
public:
    explicit TFakeWallFaceEDO(IQTKElementDrawObj* drawObj) : TFakeAttachWallFaceOps(drawObj) {}
    // The two flags and the layer thickness are separate. With hostLayerThickness at 50 and both
    // flags false the thickness still reads 50, and it is up to the routine under test to leave it
    // out.
    bool IsBlockConsiderInsulatingLayer() override { return blockOutsideLayer; }
    bool IsPlasteringConsiderInsulatingLayer() override { return plasteringOutsideLayer; }
    double GetHostInsulatingLayerThickness() override { return hostLayerThickness; }
    // Overrides the null answer of the base, so this object can have side lines while its mid line
    // and face lines remain null.
    const TVRMCustomLine2d* GetLeftLine() override { return leftLine ? &*leftLine : nullptr; }
    const TVRMCustomLine2d* GetRightLine() override { return rightLine ? &*rightLine : nullptr; }
    void ReleaseHalfBlockPolyhedronItem(const TQTKFinishHalfBlockPolyhedronItem*) override {}
    void ReleaseExtendOriginalPolyhedronItem(const TQTKFinishExtendOriginalPolyhedronItem*) override {}

    std::optional<TVRMCustomLine2d> leftLine, rightLine;
    bool blockOutsideLayer = false;
    bool plasteringOutsideLayer = false;
    double hostLayerThickness = 0.0;
};

// A wall-face finish, dado or skirt: host side line, calculation line, bottom
// elevations of its layers and original face polygons as set (the same for
// every point and wall).
class TFakeWallAttachEDO final : public TFakeAttachWallFaceOps<IQTKFaceFinishCalcEDO> {
public:
    explicit TFakeWallAttachEDO(IQTKElementDrawObj* drawObj) : TFakeAttachWallFaceOps(drawObj) {}
    bool IsBlockConsiderInsulatingLayer() override { return false; }
    bool IsPlasteringConsiderInsulatingLayer() override { return false; }
    double GetHostInsulatingLayerThickness() override { return 0.0; }
    void ReleaseHalfBlockPolyhedronItem(const TQTKFinishHalfBlockPolyhedronItem*) override {}
    void ReleaseExtendOriginalPolyhedronItem(const TQTKFinishExtendOriginalPolyhedronItem*) override {}
    // The host is the element's parent in the model, so the test must create the finish element
    // under its wall. Only the record is supplied: the host type still reads -1 and IsHostWallType
    // false.
    RecordRef GetHostRecord() override { return GetElementDrawObj()->GetParentRecord(); }
    const TVRMCustomLine2d* GetHostSideLine() override { return hostSideLine ? &*hostSideLine : nullptr; }
    TVRMCustomLine2d GetCalcLine() override { return calcLine; }
    // The point is ignored, which makes the bottom edge level. A sloping skirting or floor cannot
    // be shown with this object.
    double GetPlasteringBottomElevAt(const TVRMPoint2d&) override { return plasteringBottom; }
    double GetBlockBottomElevAt(const TVRMPoint2d&) override { return blockBottom; }
    // The same polygon for whichever wall asks, and null until it is set. The plastering and block
    // layers have separate polygons, so a test may set one and leave the other empty.
    Ref<IQTKSectionPoly> GetPlasteringOriginalPolygon(IRDXRecord*) override { return plasteringPolygon; }
    Ref<IQTKSectionPoly> GetBlockOriginalPolygon(IRDXRecord*) override { return blockPolygon; }
    // The finish stores and what the layers deduct: nothing held, nothing deducted.
    TQTkFinishCalc* GetMaterialPlasteringFinishCalc() override { return nullptr; }
    void SetMaterialPlasteringFinishCalc(std::unique_ptr<TQTkFinishCalc>) override {}
    TQTkFinishCalc* GetMaterialBlockFinishCalc() override { return nullptr; }
    void SetMaterialBlockFinishCalc(std::unique_ptr<TQTkFinishCalc>) override {}
    TQTkFinishCalc* GetPlasteringFinishCalc() override { return nullptr; }
    void SetPlasteringFinishCalc(std::unique_ptr<TQTkFinishCalc>) override {}
    TQTkFinishCalc* GetBlockFinishCalc() override { return nullptr; }
    void SetBlockFinishCalc(std::unique_ptr<TQTkFinishCalc>) override {}
    double GetPlasteringTopElevAt(const TVRMPoint2d&) override { return 0.0; }
    double GetBlockTopElevAt(const TVRMPoint2d&) override { return 0.0; }
    // The chained assignment puts the bottom value in both out parameters. With blockBottom at 150
    // the caller gets top 150 and bottom 150, a range of zero height.
    void GetBlockElevRangeAt(const TVRMPoint2d&, double& top, double& bottom) override { top = bottom = blockBottom; }
    void GetPlasteringElevRangeAt(const TVRMPoint2d&, double& top, double& bottom) override
    {
        top = bottom = plasteringBottom;
    }
    double GetPlasteringOriginalArea() override { return 0.0; }
    double GetBlockOriginalArea() override { return 0.0; }
    void SetPlasteringOriginalArea(double) override {}
    void SetBlockOriginalArea(double) override {}
    const TVRMPolyhedron3d* GetPlasteringOriginalPolyhedron() override { return nullptr; }
    const TVRMPolyhedron3d* GetBlockOriginalPolyhedron() override { return nullptr; }
    const TVRMPlane3d* GetPlasteringTopPlane() override { return nullptr; }
    const TVRMMultiPolygon2d* GetBlockFacePolygon() override { return nullptr; }
    const TVRMMultiPolygon2d* GetPlasteringFacePolygon() override { return nullptr; }
    const TVRMMultiPolygon2d* GetMaterialPlasteringFacePolygon() override { return nullptr; }
    const TVRMMultiPolygon2d* GetMaterialBlockFacePolygon() override { return nullptr; }
    void SetBlockFacePolygon(std::unique_ptr<TVRMMultiPolygon2d>) override {}
    void SetPlasteringFacePolygon(std::unique_ptr<TVRMMultiPolygon2d>) override {}
    void SetMaterialPlasteringFacePolygon(std::unique_ptr<TVRMMultiPolygon2d>) override {}
    void SetMaterialBlockFacePolygon(std::unique_ptr<TVRMMultiPolygon2d>) override {}
    const TVRMPlane3d* GetPlasteringBottomPlane() override { return nullptr; }
    const TVRMPlane3d* GetBlockTopPlane() override { return nullptr; }
    const TVRMPlane3d* GetBlockBottomPlane() override { return nullptr; }
    std::unique_ptr<TVRMPlane3d> GetStartCutPlane(const TVRMCustomLine2d&) override { return nullptr; }
    std::unique_ptr<TVRMPlane3d> GetEndCutPlane(const TVRMCustomLine2d&) override { return nullptr; }
    std::unique_ptr<TVRMPlane3d> GetStartOffsetCutPlane(const TVRMCustomLine2d&, bool) override { return nullptr; }
    std::unique_ptr<TVRMPlane3d> GetEndOffsetCutPlane(const TVRMCustomLine2d&, bool) override { return nullptr; }
    // 1e300 lies far beyond any elevation, so taking the smaller of this limit and a real top of,
    // say, 2800 leaves 2800. It is still a finite number, so arithmetic such as subtracting a
    // bottom from it stays defined.
    double GetPlasteringTopElevLimitAt(const TVRMPoint2d&) override { return 1e300; }
    double GetBlockTopElevLimitAt(const TVRMPoint2d&) override { return 1e300; }
    TQTKFinishCalcContr* GetPlasteringFinishCalcContr() override { return nullptr; }
    TQTKFinishCalcContr* GetBlockFinishCalcContr() override { return nullptr; }
    bool IsPlasteringDeductDado() override { return false; }
    bool IsPlasteringDeductSkirt() override { return false; }
    bool IsBlockDeductDado() override { return false; }
    bool IsBlockDeductSkirt() override { return false; }
    bool IsPlasteringDeductSlabByFace() override { return false; }
    bool IsBlockDeductSlabByFace() override { return false; }
    TQTKOutFinishLinesContainer* GetPlasteringColumnOutLines() override { return nullptr; }
    TQTKOutFinishLinesContainer* GetBlockColumnOutLines() override { return nullptr; }
    TQTKWallAttachCalcEdoLimits* GetCalcLimits() override { return nullptr; }

    // Optional because the getter returns a pointer and can say "none". calcLine is a plain line
    // because its getter returns by value, and it is default-made until the test sets it.
    std::optional<TVRMCustomLine2d> hostSideLine;
    TVRMCustomLine2d calcLine;
    double plasteringBottom = 0.0, blockBottom = 0.0;
    Ref<IQTKSectionPoly> plasteringPolygon, blockPolygon;
};

// Earthwork objects: depths, slope and working-face answers and the slope
// bottom outline as the test sets them.
template <class TFamily>
class TFakeCustomEarthworkEDO : public TQTKCalculatorEDO, public virtual TFamily {
public:
    explicit TFakeCustomEarthworkEDO(IQTKElementDrawObj* drawObj) : TQTKCalculatorEDO(0, drawObj) {}
    double GetCutDepth() override { return cutDepth; }
    double GetFrozenDepth() override { return frozenDepth; }
    double GetWetDepth() override { return wetDepth; }
    double GetBottomElev() override { return bottomElev; }
    // The bottom outline is separate from the slope outline of TFakePitEarthEDO.
    // TFakePitBackfillEDO counts its slope edges on this one.
    const TVRMMultiPolygon2d* GetBottomPolygon() override { return bottomPolygon ? &*bottomPolygon : nullptr; }
    bool HasWorkingFace() override { return workingFace; }
    bool HasSlope() override { return slope; }
    // Does nothing, so depths and flags given by the test survive a routine that refreshes the
    // element from the calculation settings.
    void UpdateByCalcSetting() override {}

    // The three depths and the bottom elevation are not tied together. A cut depth of 3000 with a
    // wet depth of 4000 is reported as it stands, so the test must pick values that make sense.
    double cutDepth = 0.0, wetDepth = 0.0, frozenDepth = 0.0;
    double bottomElev = 0.0;
    std::optional<TVRMMultiPolygon2d> bottomPolygon;
    bool workingFace = false;
    // Not linked to slopeFactor in the pit objects. A pit with a factor of 0.5 still answers
    // HasSlope with false until this flag is set too.
    bool slope = false;
};

// An excavation, ditch or pit without solids, shells or calculators.
template <class TFamily>
class TFakeEarthworkEDO : public TFakeCustomEarthworkEDO<TFamily> {
public:
    using TFakeCustomEarthworkEDO<TFamily>::TFakeCustomEarthworkEDO;
    // Solids, shells and calculators are null whatever the depths say. These objects serve
    // routines that work from depths, outlines and lines rather than from volumes already built.
    const TVRMPolyhedron3d* GetFactSolid() override { return nullptr; }
    const TVRMPolyhedron3d* GetErectSolid() override { return nullptr; }
    const TVRMPolyhedron3d* GetFrozenSolid() override { return nullptr; }
    const TVRMPolyhedron3d* GetWetSolid() override { return nullptr; }
    std::shared_ptr<TQTKShellCalc3d> GetLaggingBoardShell() override { return nullptr; }
    std::shared_ptr<TQTKShellCalc3d> GetSideShell() override { return nullptr; }
    std::shared_ptr<TVRMDividedSolidCalc3d> GetEarthSolidCalc() override { return nullptr; }
    std::shared_ptr<TVRMDividedSolidCalc3d> GetFrozenSolidCalc() override { return nullptr; }
    std::shared_ptr<TVRMDividedSolidCalc3d> GetWetSolidCalc() override { return nullptr; }
    std::shared_ptr<TVRMDividedSolidCalc3d> GetTotalSolidCalc() override { return nullptr; }
    std::shared_ptr<TQTKShellCalc3d> GetBottomShell() override { return nullptr; }
};

// A ditch excavation described by its lines and section areas. The areas are given numbers and are
// not computed from the depths or lines, so a test can choose round values and follow them into
// the result.
class TFakeDitchEarthEDO final : public TFakeEarthworkEDO<IQTKDitchEarthCalcEDO> {
public:
    using TFakeEarthworkEDO::TFakeEarthworkEDO;
    bool IsLevelBottom() override { return levelBottom; }
    const TVRMCustomLine2d* GetMidLine() override { return Line(midLine); }
    const TVRMCustomLine2d* GetLeftLine() override { return Line(leftLine); }
    const TVRMCustomLine2d* GetRightLine() override { return Line(rightLine); }
    const TVRMCustomLine2d* GetLeftWorkingFaceLine() override { return nullptr; }
    const TVRMCustomLine2d* GetRightWorkingFaceLine() override { return nullptr; }
    // The flag passed in is ignored; both variants of the question give the same area. The wet and
    // frozen areas are set on their own and need not add up to sectionArea.
    double GetSectionArea(bool) override { return sectionArea; }
    double GetWetSectionArea(bool) override { return wetSectionArea; }
    double GetFrozenSectionArea(bool) override { return frozenSectionArea; }
    // Says that wall lines may be used while GetWallsAbove lists none. A routine that goes by
    // walls must therefore cope with an empty list.
    bool IsWallLineUsable() override { return true; }
    std::vector<Ref<IQTKCustomWallCalcEDO>> GetWallsAbove() override { return {}; }
    // The calculation mid line is midLine itself, not a shortened or extended copy, and the line
    // mode below does not affect it.
    const TVRMCustomLine2d* GetCalcMidLine() override { return Line(midLine); }
    std::unique_ptr<TVRMMultiPolygon2d> GetBottomPolygonBetween(const TVRMCustomLine2d&,
                                                                const TVRMCustomLine2d&) override
    {
        return nullptr;
    }
    // Ignored: the mode stays 1, so a routine that switches it for a moment and restores it
    // afterwards has no effect on the lines it reads in between.
    void SetCalcLineMode(std::uint8_t) override {}
    std::uint8_t GetCalcLineMode() override { return 1; }

    bool levelBottom = true;
    std::optional<TVRMCustomLine2d> midLine, leftLine, rightLine;
    double sectionArea = 0.0, wetSectionArea = 0.0, frozenSectionArea = 0.0;

private:
    // Takes the optional by reference because the returned pointer leads into it. With a parameter
    // by value the pointer would refer to a copy already gone when the caller uses it; for the
    // same reason, pass it fields and not temporaries.
    static const TVRMCustomLine2d* Line(const std::optional<TVRMCustomLine2d>& line) { return line ? &*line : nullptr; }
};

// An excavation or pit earth.
class TFakePitEarthEDO final : public TFakeEarthworkEDO<IQTKExcavatedEarthCalcEDO> {
public:
    using TFakeEarthworkEDO::TFakeEarthworkEDO;
    bool IsLevelBottom() override { return true; }
    // Forwards to GetSlopeWidths, so both calls give the same widths and the rule is written once.
    void CalcSlopeWidths(std::vector<double>& widths, double height) override { GetSlopeWidths(widths, height); }
    const TVRMMultiPolygon2d* GetSlopeBottomPolygon() override { return slopeBottom ? &*slopeBottom : nullptr; }
    // Every edge of the slope bottom widened by slopeFactor x height (none without a factor).
    void GetSlopeWidths(std::vector<double>& widths, double height) override
    {
        // Emptied first, so a vector reused from another pit does not keep its old widths when
        // this pit has no slope.
        widths.clear();
        // Needs both a positive factor and an outline. A slope outline with 4 edges, a factor of
        // 0.5 and a height of 2000 give four widths of 1000; with a factor of 0 the vector stays
        // empty instead of holding four zeros.
        if (slopeFactor > 0.0 && slopeBottom)
            widths.assign(static_cast<size_t>(slopeBottom->GetEdgeCount()), slopeFactor * height);
    }

    // The edges are counted on this outline, not on bottomPolygon of the base class. Setting the
    // latter alone gives no widths.
    std::optional<TVRMMultiPolygon2d> slopeBottom;
    double slopeFactor = 0.0;
};

// A backfill of any kind that keeps no solids.
template <class TFamily>
class TFakeBackfillEDO : public TFakeCustomEarthworkEDO<TFamily> {
public:
    using TFakeCustomEarthworkEDO<TFamily>::TFakeCustomEarthworkEDO;
    const TVRMPolyhedron3d* GetFactSolid() override { return nullptr; }
    const TVRMPolyhedron3d* GetErectSolid() override { return nullptr; }
};

// Adds nothing of its own: depths, elevation, outline and flags come from the earthwork base. It
// is the concrete class for the general backfill interface, while pits and ditches have their own
// below.
class TFakeEarthBackfillEDO final : public TFakeBackfillEDO<IQTKEarthBackfillCalcEDO> {
public:
    using TFakeBackfillEDO::TFakeBackfillEDO;
};

// A pit or excavation backfill: every edge of its bottom outline widened by
// slopeFactor x height.
class TFakePitBackfillEDO final : public TFakeBackfillEDO<IQTKExcavatedBackfillCalcEDO> {
public:
    using TFakeBackfillEDO::TFakeBackfillEDO;
    void CalcSlopeWidths(std::vector<double>& widths, double height) override
    {
        // Replaces the old contents, and without a bottom outline the count is 0, which empties
        // the vector. Four edges, a factor of 0.5 and a height of 1500 give four widths of 750.
        // Unlike TFakePitEarthEDO, a factor of 0 gives one zero for each edge, not an empty
        // vector.
        widths.assign(bottomPolygon ? static_cast<size_t>(bottomPolygon->GetEdgeCount()) : 0, slopeFactor * height);
    }

    double slopeFactor = 0.0;
};

// A ditch backfill between its left and right lines (no working face lines).
class TFakeDitchBackfillEDO final : public TFakeBackfillEDO<IQTKDitchBackfillCalcEDO> {
public:
    using TFakeBackfillEDO::TFakeBackfillEDO;
    const TVRMCustomLine2d* GetLeftLine() override { return leftLine ? &*leftLine : nullptr; }
    const TVRMCustomLine2d* GetRightLine() override { return rightLine ? &*rightLine : nullptr; }
    const TVRMCustomLine2d* GetLeftWorkingFaceLine() override { return nullptr; }
    const TVRMCustomLine2d* GetRightWorkingFaceLine() override { return nullptr; }

    // Just the two side lines are kept; a ditch backfill has no mid line field. As with the other
    // lines, an unset one is reported as null.
    std::optional<TVRMCustomLine2d> leftLine, rightLine;
};

// One unit of a backfill. It knows the backfill it belongs to through a record and has no solids.
class TFakeEarthBackfillUnitEDO final : public TQTKCalculatorEDO, public IQTKEarthBackfillUnitCalcEDO {
public:
    explicit TFakeEarthBackfillUnitEDO(IQTKElementDrawObj* drawObj) : TQTKCalculatorEDO(0, drawObj) {}
    // Null until the test assigns backfill. Depths and outlines are kept by the backfill's own
    // object, so the record should be that of an element which has one attached.
    RecordRef GetBackfillRecord() override { return backfill; }
    const TVRMPolyhedron3d* GetFactSolid() override { return nullptr; }
    const TVRMPolyhedron3d* GetErectSolid() override { return nullptr; }

    RecordRef backfill;
};

// A line bedding whose ends are joined as the test says.
class TFakeLineBeddingEDO final : public TQTKCalculatorEDO,
                                  public IQTKLineBeddingCalcEDO,
                                  public IQTKLineEdoInfoProvider {
public:
    explicit TFakeLineBeddingEDO(IQTKElementDrawObj* drawObj) : TQTKCalculatorEDO(0, drawObj) {}
    const TVRMCustomLine2d* GetMidLine() override { return &midLine; }
    double GetSlopeFactor() override { return 1.0; }
    // The neighbour lists stay empty however the ends are joined; joins are told through info
    // alone. There is no ConnectAt here, so the test writes the entries with SetEntry on info
    // itself.
    TQTKLineEdoInfoArray GetStartLineEdoInfos() override { return {}; }
    TQTKLineEdoInfoArray GetEndLineEdoInfos() override { return {}; }
    TQTKLineEdoInfoArray GetStartSameKindLineEdoInfos() override { return {}; }
    TQTKLineEdoInfoArray GetEndSameKindLineEdoInfos() override { return {}; }
    // Makes a second Ref, to the interface, from the raw pointer. This relies on the count being
    // kept in the object, so that both Refs share it and the record outlives either one.
    Ref<IQTKConnectedEdoIDInfo> GetConnectedEdoIDInfo() override { return Ref<IQTKConnectedEdoIDInfo>(info.get()); }
    std::shared_ptr<TQTKShellCalc3d> BuildFormboardShell(double) override { return nullptr; }
    std::shared_ptr<TQTKSolidCalc3d> GetVolumeCalc() override { return nullptr; }
    void SetVolumeCalc(std::shared_ptr<TQTKSolidCalc3d>) override {}
    std::shared_ptr<TQTKShellCalc3d> GetFormboardShell() override { return nullptr; }
    void SetFormboardShell(std::shared_ptr<TQTKShellCalc3d>) override {}
    double GetThickness() override { return 0.0; }
    std::shared_ptr<TQTKShellCalc3d> GetBottomShell() override { return nullptr; }

    // Given a length of 6000 along the x axis from the start, so the bedding can be used without
    // setting anything. GetMidLine returns its address and is never null.
    TVRMCustomLine2d midLine{{0, 0}, {6000, 0}};
    Ref<TQTKConnectedEdoIDInfo> info = MakeRef<TQTKConnectedEdoIDInfo>();
};

// A slab: curved or not, with the plan polygon it is calculated with and its solid as set.
class TFakeSlabEDO final : public TQTKCalculatorEDO, public IQTKSlabCalculator {
public:
    explicit TFakeSlabEDO(IQTKElementDrawObj* drawObj) : TQTKCalculatorEDO(0, drawObj) {}
    bool IsCurvedFaceShape() override { return curved; }
    // Never null, and empty until the test fills it: the polygon is not taken from the slab's
    // drawn outline. A test that draws a slab and forgets calcPolygon calculates with no area.
    const TVRMMultiPolygon2d* GetCalcPolygon() override { return &calcPolygon; }
    std::shared_ptr<TQTKSolidCalc3d> GetVolumeCalc() override { return nullptr; }
    void SetVolumeCalc(std::shared_ptr<TQTKSolidCalc3d>) override {}
    std::shared_ptr<TQTKShellCalc3d> GetAreaCalc() override { return nullptr; }
    void SetAreaCalc(std::shared_ptr<TQTKShellCalc3d>) override {}
    std::shared_ptr<TQTKShellCalc3d> GetProjectiveAreaCalc() override { return nullptr; }
    void SetProjectiveAreaCalc(std::shared_ptr<TQTKShellCalc3d>) override {}
    std::shared_ptr<TQTKShellCalc3d> GetFormboardCalc() override { return nullptr; }
    void SetFormboardCalc(std::shared_ptr<TQTKShellCalc3d>) override {}
    std::shared_ptr<TQTKShellCalc3d> GetSideFormboardCalc() override { return nullptr; }
    void SetSideFormboardCalc(std::shared_ptr<TQTKShellCalc3d>) override {}
    std::shared_ptr<TVRMPolyhedronLines3d> GetContactWallLengthCalc() override { return nullptr; }
    void SetContactWallLengthCalc(std::shared_ptr<TVRMPolyhedronLines3d>) override {}
    std::shared_ptr<TVRMOverhighSolidCalc3d> GetOverhighVolumeCalc() override { return nullptr; }
    void SetOverhighVolumeCalc(std::shared_ptr<TVRMOverhighSolidCalc3d>) override {}
    std::shared_ptr<TVRMOverhighShellCalc3d> GetOverhighFormboardCalc() override { return nullptr; }
    void SetOverhighFormboardCalc(std::shared_ptr<TVRMOverhighShellCalc3d>) override {}
    std::shared_ptr<TVRMOverhighShellCalc3d> GetOverhighSideFormboardCalc() override { return nullptr; }
    void SetOverhighSideFormboardCalc(std::shared_ptr<TVRMOverhighShellCalc3d>) override {}
    std::shared_ptr<TVRMOverhighShellCalc3d> GetOrBuildOverhighSideFormboardCalc(
        const std::function<std::shared_ptr<TVRMOverhighShellCalc3d>()>& build) override
    {
        // Builds anew on each call and keeps nothing; GetOverhighSideFormboardCalc stays null
        // afterwards. Whatever a caller adds to the result is gone once it lets go of the pointer.
        return build();
    }
    const TVRMPolyhedron3d* GetCurvedSolid() override { return nullptr; }
    double GetSettingAreaMM2(const TableSourceRef&, std::string_view) override { return 0.0; }
    double GetThickness() override { return thickness; }
    // Added and deducted polygons are destroyed on arrival and both lists stay empty, so the area
    // a routine sees is that of calcPolygon alone.
    void AddAddPolygon(int, std::unique_ptr<TVRMMultiPolygon2d>) override {}
    void AddDeductPolygon(int, std::unique_ptr<TVRMMultiPolygon2d>) override {}
    std::vector<const TVRMMultiPolygon2d*> GetAddPolygons() override { return {}; }
    std::vector<const TVRMMultiPolygon2d*> GetDeductPolygons() override { return {}; }
    std::shared_ptr<TQTKOverhighElev> GetOverhighElev() override { return nullptr; }
    void SetOverhighElev(std::shared_ptr<TQTKOverhighElev>) override {}

    // Only changes the answer of IsCurvedFaceShape. GetCurvedSolid is null either way, so a
    // routine that takes the curved branch must manage without that solid.
    bool curved = false;
    double thickness = 0.0;
    TVRMMultiPolygon2d calcPolygon;
    std::optional<TVRMPolyhedron3d> solid;  // the original solid; else the element's own

private:
    std::unique_ptr<TVRMPolyhedron3d> BuildOriginalPolyhedron() override
    {
        // A copy goes out because the caller owns the result and the test's solid is needed again
        // for the next build. Being private does not keep the base class from reaching this
        // override through the virtual call.
        return solid ? std::make_unique<TVRMPolyhedron3d>(*solid) : TQTKCalculatorEDO::BuildOriginalPolyhedron();
    }
};

// An insulating layer with the column and beam faces standing out of it.
class TFakeInsulatingLayerEDO final : public TFakeAttachWallFaceOps<IQTKInsulatingLayerCalcEDO> {
public:
    explicit TFakeInsulatingLayerEDO(IQTKElementDrawObj* drawObj) : TFakeAttachWallFaceOps(drawObj) {}
    bool IsBlockConsiderInsulatingLayer() override { return false; }
    bool IsPlasteringConsiderInsulatingLayer() override { return false; }
    double GetHostInsulatingLayerThickness() override { return 0.0; }
    void ReleaseHalfBlockPolyhedronItem(const TQTKFinishHalfBlockPolyhedronItem*) override {}
    void ReleaseExtendOriginalPolyhedronItem(const TQTKFinishExtendOriginalPolyhedronItem*) override {}
    // Hands out the object's own calculator for writing. What a routine or the test adds stays in
    // columns and is seen by the next caller; the pointer is good for as long as this object
    // lives. The beam calculator works the same way.
    TQTKOutWallFaceCalc* GetOutWallColumnCalc() override { return &columns; }
    TQTKOutWallFaceCalc* GetOutWallBeamCalc() override { return &beams; }
    std::shared_ptr<TQTKShellCalc3d> GetAreaShellCalc() override { return nullptr; }
    bool IsOnHostExternalSide() override { return false; }
    Ref<IQTKSectionPoly> GetFacePoly() override { return nullptr; }
    const TVRMMultiPolygon2d* GetRelativeFacePolygon() override { return nullptr; }
    std::shared_ptr<const TVRMSeg2dList> GetCalcSegList() override { return nullptr; }
    const TVRMPlane3d* GetTopPlane() override { return nullptr; }
    const TVRMPlane3d* GetBottomPlane() override { return nullptr; }
    std::unique_ptr<TVRMPlane3d> GetStartOffsetCutPlane(const TVRMCustomLine2d&, bool) override { return nullptr; }
    std::unique_ptr<TVRMPlane3d> GetEndOffsetCutPlane(const TVRMCustomLine2d&, bool) override { return nullptr; }
    // Ignored, as is the beam version: both modes read false afterwards, so faces are judged in
    // the ordinary mode throughout a test.
    void SetColumnCalcParallelSideMode(bool) override {}
    bool GetColumnCalcParallelSideMode() override { return false; }
    void SetBeamCalcParallelSideMode(bool) override {}
    bool GetBeamCalcParallelSideMode() override { return false; }
    TQTKOutFinishLinesContainer* GetColumnOutLines() override { return nullptr; }

    TQTKOutWallFaceCalc columns;
    TQTKOutWallFaceCalc beams;
};

// An element whose original solid is the one the test gives (none: empty).
class TFakeSolidEDO : public TQTKCalculatorEDO {
public:
    explicit TFakeSolidEDO(IQTKElementDrawObj* drawObj) : TQTKCalculatorEDO(0, drawObj) {}

    std::optional<TVRMPolyhedron3d> solid;

protected:
    std::unique_ptr<TVRMPolyhedron3d> BuildOriginalPolyhedron() override
    {
        // Never null: without a solid the caller gets an empty polyhedron. This differs from the
        // trench unit and the slab, which fall back to the solid built from the element, so here
        // the element's drawn shape has no influence.
        return std::make_unique<TVRMPolyhedron3d>(solid ? *solid : TVRMPolyhedron3d());
    }
};

// A sump: its body is its original solid, with the hole as set.
class TFakeSumpEDO final : public TFakeSolidEDO, public IQTKSumpCalcEDO {
public:
    using TFakeSolidEDO::TFakeSolidEDO;
    const TVRMPolyhedron3d* GetHoleSolid() override { return hole ? &*hole : nullptr; }
    // Points at the stored solid itself, while BuildOriginalPolyhedron gives copies. Without a
    // solid this answers null although the built polyhedron is an empty one, so the two must not
    // be taken as interchangeable.
    const TVRMPolyhedron3d* GetBodySolid() override { return solid ? &*solid : nullptr; }
    std::shared_ptr<TQTKSolidCalc3d> GetVolumeCalc() override { return nullptr; }
    std::shared_ptr<TQTKShellCalc3d> GetHoleSideShell() override { return nullptr; }
    std::shared_ptr<TQTKShellCalc3d> GetHoleBottomShell() override { return nullptr; }
    std::shared_ptr<TQTKShellCalc3d> GetBottomHorizonShell() override { return nullptr; }
    std::shared_ptr<TQTKShellCalc3d> GetBottomSideShell() override { return nullptr; }
    std::shared_ptr<TQTKShellCalc3d> GetBottomVerticalShell() override { return nullptr; }
    std::shared_ptr<TQTKSolidCalc3d> GetBrickMoldSolidCalc() override { return nullptr; }

    // Not cut out of the body by anything here. A test that wants a hollow sump gives a solid that
    // already has the hole in it, and the hole's shape separately.
    std::optional<TVRMPolyhedron3d> hole;
};

// An apron whose touching-wall and perimeter calculators are the test's.
class TFakeApronEDO final : public TQTKCalculatorEDO, public IQTKApronCalcEDO {
public:
    explicit TFakeApronEDO(IQTKElementDrawObj* drawObj) : TQTKCalculatorEDO(0, drawObj) {}
    // The test and the apron share one calculator, so the test may go on filling it after setting
    // touchWall. It is null until set, as is the perimeter calculator.
    std::shared_ptr<TVRMLinearCalcContr> GetTunchWallLengthCalc() override { return touchWall; }
    std::shared_ptr<TVRMMultiPolyLinearCalc2d> GetPerimeterCalc() override { return perimeter; }
    std::shared_ptr<TQTKShellCalc3d> GetAreaShellCalc() override { return nullptr; }
    std::shared_ptr<const TVRMMultiPolygon2d> GetNetFacePolygon() override { return nullptr; }

    std::shared_ptr<TVRMLinearCalcContr> touchWall;
    std::shared_ptr<TVRMMultiPolyLinearCalc2d> perimeter;
};

// A site levelling whose outline grown by 2 m is the test's (none: nil).
class TFakeSiteLevelingEDO final : public TQTKCalculatorEDO, public IQTKSiteLevelingCalcEDO {
public:
    explicit TFakeSiteLevelingEDO(IQTKElementDrawObj* drawObj) : TQTKCalculatorEDO(0, drawObj) {}
    // Nothing is grown here: the test supplies the outline already enlarged. For a site 10 m by 10
    // m, grown square at the corners, that is a 14 m by 14 m square.
    const TVRMMultiPolygon2d* GetExtendTwoMeterPolygon() override { return extended ? &*extended : nullptr; }

    std::optional<TVRMMultiPolygon2d> extended;
};

// A courtyard that reports a plan polygon and nothing more, for routines that look for courtyards
// around other elements.
class TFakeCourtyardEDO final : public TQTKCalculatorEDO, public IQTKCourtyardCalcEDO {
public:
    explicit TFakeCourtyardEDO(IQTKElementDrawObj* drawObj) : TQTKCalculatorEDO(0, drawObj) {}
    // Never null: an unset plan is an empty polygon, as with the lintel and unlike the optional
    // outlines elsewhere.
    const TVRMMultiPolygon2d* GetPlanPolygon() override { return &plan; }

    TVRMMultiPolygon2d plan;
};

// An element object that gives no lines or sections (what a line element
// without its family's object answers).
class TFakePlainEDO final : public TQTKCalculatorEDO {
public:
    // Overrides nothing, so each answer is that of TQTKCalculatorEDO. Use it to drive the branch
    // where a routine asks an element for a family interface and does not get one.
    explicit TFakePlainEDO(IQTKElementDrawObj* drawObj) : TQTKCalculatorEDO(0, drawObj) {}
};

// Attaches test objects to host elements (already prepared) for the scope's
// length.
class TFakeEDOScope {
public:
    // Has to be spelled out because declaring the copy constructor, even as deleted, removes the
    // implicit default one.
    TFakeEDOScope() = default;
    // A copy would hold the same elements, and the first of the two to end would strip the objects
    // the other still counts on. Deleting the copy also leaves no implicit move, so a scope stays
    // where it was created.
    TFakeEDOScope(const TFakeEDOScope&) = delete;
    TFakeEDOScope& operator=(const TFakeEDOScope&) = delete;
    // Detaches on every way out of the scope, including a failed check that throws. After an
    // explicit Detach the list is empty and this does nothing.
    ~TFakeEDOScope() { Detach(); }

    // T needs a constructor taking the draw object and a conversion to IQTKCalculatorEDO. The
    // returned reference is for filling in the fields; it is valid while the scope holds the
    // object, that is until Detach.
    template <class T>
    T& Attach(IQTKElementDrawObj* drawObj)
    {
        QTK_ASSERT(drawObj != nullptr);
        Ref<T> edo(new T(drawObj));
        // Marked as prepared before the element gets it, so the object is never on the element in
        // an unprepared state.
        edo->SetPrepareState(CQTKEdoPrepared);
        // Takes the place of whatever object the element had. The earlier one is not remembered,
        // and Detach leaves the element without any object instead of bringing it back.
        drawObj->SetCalcEDO(static_cast<IQTKCalculatorEDO*>(edo.get()));
        // Keeps a share of both the element and the object. Attaching a second object to the same
        // element adds a second entry, and the first object stays alive, though unused by the
        // element, until Detach.
        attached_.push_back({drawObj, edo});
        return *edo;
    }

    // Drops the objects' caches first (line objects keep their neighbours in
    // them), then takes them off their elements. The scope keeps the elements
    // alive, so it may end after the building that holds them.
    void Detach()
    {
        // A loop of its own, finished before the next begins. In a single loop the first element
        // would lose its object while the second one's cache could still refer to it.
        for (const TAttached& a : attached_)
            a.edo->ClearCalcCache();
        for (const TAttached& a : attached_)
            a.drawObj->SetCalcEDO(nullptr);
        // Releases the scope's shares; an object nobody else holds is destroyed here. The emptied
        // list also makes a second call harmless and lets the scope be used for new objects.
        attached_.clear();
    }

private:
    // Members are destroyed in reverse order, so the object's share goes before the element's. An
    // object that still looks at its draw object while being destroyed finds it alive.
    struct TAttached {
        Ref<IQTKElementDrawObj> drawObj;
        Ref<IQTKCalculatorEDO> edo;
    };
    std::vector<TAttached> attached_;
};
