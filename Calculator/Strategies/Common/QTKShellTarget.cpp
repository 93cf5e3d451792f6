/*
 * Sends each deduction or area query to the over-height calculator if the target holds one, else
 * to the regular one, and answers 0 when it holds neither. The over-height calculator is shared,
 * so the target keeps it alive; the regular one is a plain pointer that must outlive the target.
 */
#include "Calculator/Strategies/Common/QTKShellTarget.h"

#include "Calculator/Strategies/Common/OverHigh/QTKOverHighFormboardStore.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

double TQTKShellTarget::Subtract(const TVRMPolyhedron3d* solid, IRDXRecord* record, int kinds, bool formulaText) const
{
    // Checked before choosing a calculator, so neither is called with a null or empty solid.
    if (!solid || !solid->HasFaces())
        return 0.0;
    if (overhigh_)
        return overhigh_->Subtract(*solid, record, kinds, nullptr, true, formulaText);
    return regular_ ? regular_->Subtract(*solid, record, kinds, nullptr, true, formulaText) : 0.0;
}

double TQTKShellTarget::SubtractWall(IRDXRecord* wall, bool bothKinds) const
{
    if (overhigh_)
        return SubtractWallFromOverhighShell(*overhigh_, wall, bothKinds);
    return regular_ ? SubtractWallFromShell(*regular_, wall, bothKinds, true) : 0.0;
}

double TQTKShellTarget::SubtractWallPiece(const TVRMPolyhedron3d& piece, IRDXRecord* wall, bool bothKinds) const
{
    if (overhigh_)
        return SubtractWallPieceFromOverhighShell(piece, *overhigh_, wall, bothKinds);
    return regular_ ? SubtractWallPieceFromShell(piece, *regular_, wall, bothKinds) : 0.0;
}

double TQTKShellTarget::GetArea() const
{
    if (overhigh_)
        return overhigh_->GetArea();
    return regular_ ? regular_->GetArea() : 0.0;
}

// Fetches without building, so the original rule must run first; otherwise the target is empty and
// deductions come to 0.
TQTKShellTarget BuiltOverhighShellTarget(const RecordRef& subject)
{
    return TQTKShellTarget(GetBuiltOverhighFormboard(subject));
}
