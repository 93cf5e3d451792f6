/*
 * Cuts a tie column's toothing with the partition inherited from the column builder, swapping in
 * the toothing solid, a per-build ratio and a stricter test for elements that lower the top. The
 * column's own solid is only cloned, to serve as the reference solid.
 */
#include "Calculator/Strategies/Common/OverHigh/QTKColumnIndentingOverHeightCalcBuilder.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

TQTkColumnIndentingOverHeightCalcBuilder::TQTkColumnIndentingOverHeightCalcBuilder(const TVRMPolyhedron3d* indenting,
                                                                                   const RecordRef& subject,
                                                                                   const TableSourceRef& business,
                                                                                   const TableSourceRef& ruleContext)
    : TQTkColumnOverHeightCalcBuilder(subject, business, ruleContext, "QTKColumnCalcSettings", 418, 489),
      indenting_(indenting)
{
}

std::unique_ptr<TVRMPolyhedron3d> TQTkColumnIndentingOverHeightCalcBuilder::MakeReferenceSolid()
{
    // The caller owns the result, so the column's solid is cloned rather than lent; without a
    // solid there is no reference.
    const Ref<IQTKPolyhedron3dIntf> solid = GetElementEDO()->GetOriginalPolyhedronIntf();
    return solid ? solid->GetPolyhedron()->Clone() : nullptr;
}

bool TQTkColumnIndentingOverHeightCalcBuilder::MayLowerTop(IRDXRecord* element)
{
    return IsInsertPtNotOutside(element);
}

std::unique_ptr<TVRMOverhighSolidCalc3d> TQTkColumnIndentingOverHeightCalcBuilder::BuildVolumeCalc(double ratio)
{
    // Set before the build, since GetPieceCoefficient reads it for the pieces: a build with 0.5
    // after one with 1.0 must not see the old ratio.
    ratio_ = ratio;
    return BuildSolidCalc(indenting_ ? *indenting_ : TVRMPolyhedron3d());
}

std::unique_ptr<TVRMOverhighShellCalc3d> TQTkColumnIndentingOverHeightCalcBuilder::BuildFormboardCalc(
    bool includeSoffit, double ratio)
{
    ratio_ = ratio;
    // A null toothing is cut as an empty polyhedron, so the pointer is not dereferenced.
    return BuildSolidFaceCalc(indenting_ ? *indenting_ : TVRMPolyhedron3d(), includeSoffit);
}
