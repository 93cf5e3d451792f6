/*
 * Answers the undeducted area of one finish layer, building the layer's calc objects on the
 * element object at the first call and reading the stored area at later ones. Calculate picks
 * plastering or block through TLayerSlots, has a builder fill the calc, copies its shell for the
 * material family and stores both calcs with the area. The expression step runs on both paths, so
 * a stored answer gets its text too. A stored area keeps the line kind it was built with.
 */
#include "Calculator/Strategies/FinishStrategies/QTKWallAttachOriginalAreaRule.h"

#include <memory>
#include <string>
#include <utility>

#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprFinish.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKFinishPolyAndShellBuilder.h"
#include "Calculator/Common/QTKWallAttachCalcEDOIntf.h"
#include "Calculator/Strategies/Common/QTKFamilyEDO.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

// The slots of one layer on the element object.
struct TLayerSlots {
    bool block;

    // A null answer means the layer has not been built on this element yet.
    TQTkFinishCalc* Get(IQTKWallAttachCalcEDO& edo) const
    {
        return block ? edo.GetBlockFinishCalc() : edo.GetPlasteringFinishCalc();
    }
    double Area(IQTKWallAttachCalcEDO& edo) const
    {
        return block ? edo.GetBlockOriginalArea() : edo.GetPlasteringOriginalArea();
    }
    // The calc goes in last because Calculate tests only that slot: once it is filled, the area
    // and the material copy are there too. The caller's two pointers are empty afterwards.
    void Store(IQTKWallAttachCalcEDO& edo, std::unique_ptr<TQTkFinishCalc> calc,
               std::unique_ptr<TQTkFinishCalc> material, double area) const
    {
        // The area first: a calc present means its area is.
        if (block) {
            edo.SetBlockOriginalArea(area);
            edo.SetMaterialBlockFinishCalc(std::move(material));
            edo.SetBlockFinishCalc(std::move(calc));
        } else {
            edo.SetPlasteringOriginalArea(area);
            edo.SetMaterialPlasteringFinishCalc(std::move(material));
            edo.SetPlasteringFinishCalc(std::move(calc));
        }
    }
};

// An independent copy of the main shell for the material family; building it
// writes no deduction detail.
std::unique_ptr<TQTkFinishCalc> NewMaterialCopy(const TQTKShellCalc3d& main, const RecordRef& subject)
{
    std::unique_ptr<TQTKShellCalc3d> copy;
    {
        // The guard ends with this block, so detail mode is off only while the copy is
        // constructed.
        TQTKDetailModeScope quiet(false);
        // A main calc without a shell gets a new, empty one here, so the constructor receives a
        // shell in either case.
        copy = std::make_unique<TQTKShellCalc3d>(
            main.GetShell() ? main.GetShell()->Clone() : std::make_unique<TVRMPolyhedronShell3d>(), subject, 1.0);
    }
    copy->SetIsArc(main.GetIsArc());
    auto material = std::make_unique<TQTkFinishCalc>();
    material->mainShell = std::move(copy);
    return material;
}

// Length x height along the finish line on an arc host; else the host's
// shell expression.
void WriteOriginalExpr(const RecordRef& subject, const RecordRef& object, const TQTKShellCalc3d& main, double area)
{
    if (main.GetIsArc()) {
        BuildFinishShellAreaExpr(subject.get(), &main, area);
        return;
    }
    if (!main.GetShell())
        return;
    std::string text;
    GShellExprParser(subject.get(), object.get(), *main.GetShell(), text, 1, main.GetIsArc(), area, !GIsDetailMode, 0,
                     main.GetFactor());
    AddExprText(subject.get(), text);
}

}  // namespace

double TQTKWallAttachOriginalAreaRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                                 const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    const TLayerSlots slots{IsBlockLayer()};
    if (slots.block)
        QTK_ASSERT(ruleContext);
    const auto edo = GetFamilyEDO<IQTKWallAttachCalcEDO>(subject.get(), "wall-face finish or dado");
    // Later block rules read which line the block layer is measured by.
    if (slots.block)
        edo->SetCalcByHostAxisLine(GetOriginalLineKind() == 2);

    double area = 0.0;
    if (slots.Get(*edo)) {
        area = slots.Area(*edo);
    } else {
        // The two tests differ for a wall that is neither inner nor outer: plastering of a
        // wall-face finish treats it as inner, a dado or a block layer does not.
        const bool inner =
            (IsDadoRule() || slots.block) ? IsInnerWallRecord(subject.get()) : !IsOuterWallRecord(subject.get());
        // The shell runs along the finish's line: a finish given only by its
        // solid fails naming itself.
        GetMeasuredLineShape(subject.get());
        auto calc = std::make_unique<TQTkFinishCalc>();
        const bool arc = IsHostArc(subject.get());
        {
            const auto builder =
                NewWallAttachOriginalQty(subject, business, ruleContext, IsDadoRule(), slots.block, inner);
            area = builder->CalcOriginalQty(*calc, true, GetOriginalLineKind(), false);
        }
        // Set before the copy is made, since NewMaterialCopy takes the flag from this shell and
        // WriteOriginalExpr later branches on it.
        calc->mainShell->SetIsArc(arc);
        auto material = NewMaterialCopy(*calc->mainShell, subject);
        slots.Store(*edo, std::move(calc), std::move(material), area);
    }
    // Store has moved the local calc away, so the shell is read back from its slot, just as on a
    // later call.
    if (const TQTkFinishCalc* stored = slots.Get(*edo); stored && stored->mainShell)
        WriteOriginalExpr(subject, object, *stored->mainShell, area);
    return area;
}
