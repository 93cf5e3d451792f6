// Skirtings (element type 38): the element object of a finish band along the
// foot of a wall, parapet or column face. It keeps the four line calculators
// of the skirting rules (plastering and block length and area) with the
// stretches crossing walls, insulating walls, parapets and, for the block
// layer, other skirtings already taken off; the layers' undeducted solids and
// face polygon; the slope factor of its line; and the values the column-out
// routines record per column.
//
// Everything kept is owned by the object and built on first request; what a
// reset or FreeCalcCache drops stays alive with the object, since a rule on
// another thread may still read it. Threads: the block length calc is built
// under the object's own spin lock; the others with no lock held, the first
// one kept winning; the line mode is switched under the geometry lock.
#pragma once

#include <memory>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKAttachWallFaceEntBaseCalcEDO.h"
#include "Calculator/Common/QTKSkirtCalcEDOIntf.h"

class TQTKLinearCalc2d;
class TQTKOutFinishLinesContainer;
class TVRMCmpxchgLock;

class TQTKSkirtCalcEDO final : public TQTKAttachWallFaceEntBaseCalcEDO, public virtual IQTKSkirtCalcEDO {
public:
    TQTKSkirtCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj);

    // IQTKCalculatorEDO
    // Also a ribbon window or opening of the host wall running along it.
    bool IsIntersectWith(IRDXRecord* record) override;
    // Forgets the slope factor.
    void Prepare(IRDXRecord* record) override;
    // Frees the four calcs and empties the column-out lists.
    void FreeCalcCache() override;
    // Reads the consider-insulating-layer settings; a changed one drops the
    // lines, polygons, solids and calcs measured from the face line it moves.
    void ResetForQty(IRDXRecord* qtyRecord) override;
    // Length details of the area quantities (572, 573, 576, 577) shown as areas (length x "Height").
    void FillDeductDetail(IRDXRecord* qtyRecord) override;

    // IQTKAttachWallFaceEntBaseCalcEDO
    bool IsBlockConsiderInsulatingLayer() override;
    bool IsPlasteringConsiderInsulatingLayer() override;

    // IQTKSkirtCalcEDO
    // The line calculators: plastering along the host face line, block along
    // the band's middle line, less the crossing walls, insulating walls and
    // parapets of the storey (the block ones also less the skirtings this one
    // gives way to), each marked with the deducting element's id.
    TQTKLinearCalc2d* GetPlasteringLengthCalc() override;
    TQTKLinearCalc2d* GetBlockLengthCalc() override;
    TQTKLinearCalc2d* GetBlockAreaCalc() override;
    TQTKLinearCalc2d* GetPlasteringAreaCalc() override;
    // The first value recorded for the column (0 when none).
    double GetPlasteringColumnOutLength(int columnId) override;
    double GetPlasteringColumnOutArea(int columnId) override;
    double GetBlockColumnOutLength(int columnId) override;
    double GetBlockColumnOutArea(int columnId) override;
    // Appends a value (a column already present is appended again).
    void AddBlockColumnOutArea(int columnId, double value) override;
    void AddBlockColumnOutLength(int columnId, double value) override;
    void AddPlasteringColumnOutArea(int columnId, double value) override;
    void AddPlasteringColumnOutLength(int columnId, double value) override;
    // The skirting's face polygon on its host, built once.
    Ref<IQTKSectionPoly> GetOriginalFacePoly() override;
    // The layers' undeducted solids, built once.
    const TVRMPolyhedron3d* GetBlockOriginalPolyhedron() override;
    const TVRMPolyhedron3d* GetPlasteringOriginalPolyhedron() override;
    // Created empty on first request.
    TQTKOutFinishLinesContainer* GetPlasteringColumnOutLines() override;
    TQTKOutFinishLinesContainer* GetBlockColumnOutLines() override;
    // Length along the slope per plan length of the block face line (1 when level or of no length).
    double GetSlopeFactor();

    // Whether Skirt gives way to Other (its block layer then loses Other's band).
    static bool IsOtherSkirtDeducted(IRDXRecord* skirt, IRDXRecord* other);

protected:
    ~TQTKSkirtCalcEDO() override;

    TQTKElementTypeSet GetConnectElementTypes() override;
    // The skirting builder's solid; the drawn solid without calculation settings.
    std::unique_ptr<TVRMPolyhedron3d> BuildOriginalPolyhedron() override;
    // The drawn solid: neighbours deduct the skirting as drawn.
    std::unique_ptr<TVRMPolyhedron3d> BuildRelationPolyhedron() override;

private:
    struct TState;
    enum class TCalcKind { PlasteringLength, PlasteringArea, BlockLength, BlockArea };
    std::unique_ptr<TQTKLinearCalc2d> BuildCalc(TCalcKind kind);
    TQTKLinearCalc2d* Calc(TCalcKind kind);
    void AppendRelatedDeductions(TQTKLinearCalc2d& calc, bool block);
    bool ConsiderLayer(bool block);
    const TVRMPolyhedron3d* LayerSolid(bool block);

    std::unique_ptr<TVRMCmpxchgLock> blockLengthLock_;
    std::unique_ptr<TState> state_;
};
