/*
 * Picks the solid to cut when the builder is constructed, then answers the elevation hooks from
 * which the base class decides on over height and places its cuts. Volume pieces come from the
 * builder's own copy of the solid, while formwork pieces come from the side-face shell held by the
 * element object, so replacing the solid leaves the formwork source unchanged. A pier reuses the
 * wall's elevation hooks and exchanges only the solid, which has to happen before the volume is
 * built.
 */
#include "Calculator/Strategies/Common/OverHigh/QTKWallOverHighCalcBuilder.h"

#include <algorithm>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKInsulatingWallCalcEDOIntf.h"
#include "Calculator/Common/QTKOverHighBottomElevCalculator.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Common/QTKStrategiesCommonSlabTop.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

// A missing solid becomes a polyhedron without faces, so later code can dereference the copy.
std::unique_ptr<TVRMPolyhedron3d> CopyOf(const TVRMPolyhedron3d* solid)
{
    return solid ? solid->Clone() : std::make_unique<TVRMPolyhedron3d>();
}

}  // namespace

TQTkWallOverHeightCalcBuilder::TQTkWallOverHeightCalcBuilder(const RecordRef& subject, const TableSourceRef& business,
                                                             const TableSourceRef& ruleContext, bool arcFlag)
    : TQTKOverHighCalcBuilder(subject, business, ruleContext, "QTKWallCalcSettings")
{
    // Set ahead of the solid selection because the material-only branch returns early and would
    // otherwise leave the flag unset.
    SetArcFlag(arcFlag);
    IQTKCalculatorEDO* edo = GetElementEDO();
    bool alongAxis = false;
    if (IsWall()) {
        auto* wall = FastCast<IQTKWallCalcEDO>(edo);
        QTK_ASSERT(wall);
        alongAxis = wall->GetUseAxisLength();
        // Measuring along the axis takes precedence: a wall with both settings gets the drawn
        // solid, not the material-only one.
        if (!alongAxis && wall->GetCalcByOnlyMaterial() != 0) {
            solid_ = CopyOf(wall->GetOnlyMaterialSolid());
            return;
        }
    } else if (IRDXRecord* parent = GetDrawObj()->GetParentRecord()) {
        // A unit takes the axis setting from its host; with no parent, or a host that is no line
        // element, it uses its original solid.
        const Ref<IQTKCalculatorEDO> host = GetCalcEDO(parent, true);
        const auto* line = FastCast<IQTKLineEntBaseCalcEDO>(host.get());
        alongAxis = line && const_cast<IQTKLineEntBaseCalcEDO*>(line)->GetUseAxisLength();
    }
    if (alongAxis) {
        solid_ = GetDrawObj()->BuildPolyhedron();
    } else {
        const Ref<IQTKPolyhedron3dIntf> original = edo->GetOriginalPolyhedronIntf();
        solid_ = CopyOf(original ? original->GetPolyhedron() : nullptr);
    }
}

TQTkWallOverHeightCalcBuilder::~TQTkWallOverHeightCalcBuilder() = default;

bool TQTkWallOverHeightCalcBuilder::IsWall() const
{
    return GetDrawObj()->GetElementTypeID() == 0;
}

void TQTkWallOverHeightCalcBuilder::ReplaceSolid(std::unique_ptr<TVRMPolyhedron3d> solid)
{
    solid_ = solid ? std::move(solid) : std::make_unique<TVRMPolyhedron3d>();
}

double TQTkWallOverHeightCalcBuilder::CalcBottomElev()
{
    return TQTKOverHighBottomElevCalculator::GetWallBottomElev(GetElementEDO(), GetRuleContext());
}

double TQTkWallOverHeightCalcBuilder::GetLowestElev()
{
    // A solid without faces gives no usable box, so the drawn element's box stands in.
    if (solid_ && solid_->HasFaces())
        return solid_->GetBox().min.z;
    return GetDrawObj()->GetBox().min.z;
}

double TQTkWallOverHeightCalcBuilder::CalcTopElev(int method)
{
    IRDXRecord* record = GetSubjectRecord().get();
    switch (method) {
        case 0: {
            // Both storey fields are scaled by 1000 and a missing one counts as 0: elevation 3.0
            // and height 4.5 give 3000 + 4500 = 7500.
            const IRDXRecord* floor = &RequireStorey(GetDrawObj());
            return FieldValueFloat(floor, "StructuralElevation", 0.0) * 1000.0 +
                   FieldValueFloat(floor, "Height", 0.0) * 1000.0;
        }
        case 1:
            return GetLineEntMaxTopElev(record);
        case 2: {
            // A sloping top counts by its middle: end tops of 6000 and 7000 give 6500.
            const TQTKLineEndElevs elevs = GetLineEndElevs(record);
            return (elevs.startTop + elevs.endTop) / 2;
        }
        case 3:
            return GetWallOverhighTopElev(record, 1, 1);
        case 4:
            return GetWallOverhighTopElev(record, 0, 0);
        case 5:
            // The lower limit wins: 5800 under the slabs and 5600 under the beams give 5600.
            return std::min(GetWallOverhighTopElev(record, 0, 1),
                            GetWallTopUnderMembers(record, MakeElementTypeSet({15, 17, 18})));
        default:
            FailUnknownSetting(__FILE__, 460, "OverHighTopElevCalcMethod");
    }
}

double TQTkWallOverHeightCalcBuilder::GetValueListTop()
{
    if (IsWall())
        return GetLineEntMaxTopElev(GetSubjectRecord().get());
    // A unit lists its host's top, falling back to its own record when it has no parent.
    IRDXRecord* parent = GetDrawObj()->GetParentRecord();
    return GetLineEntMaxTopElev(parent ? parent : GetSubjectRecord().get());
}

void TQTkWallOverHeightCalcBuilder::FillWallSideShellForDetail()
{
    auto* wall = FastCast<IQTKWallCalcEDO>(GetElementEDO());
    QTK_ASSERT(wall);
    wall->AddLeftSideFace();
    wall->AddRightSideFace();
    const IRDXTable* rules = GetQtyRuleTable();
    // The area returned is dropped; the call is made for the end faces it adds to the shell, and
    // only if the table holds the rule.
    if (rules && HasQtyRule(rules, 3285))
        wall->GetConnectedEndFaceArea();
}

void TQTkWallOverHeightCalcBuilder::FillUnitSideShellForDetail()
{
    auto* unit = FastCast<IQTKInsulatingWallUnitCalcEDO>(GetElementEDO());
    QTK_ASSERT(unit);
    const IRDXTable* rules = GetQtyRuleTable();
    // Unlike a wall, which adds its two sides even without a rule table, a unit adds nothing here.
    if (!rules)
        return;
    unit->AddLeftSideFace();
    unit->AddRightSideFace();
    if (HasQtyRule(rules, 3736))
        unit->GetEndFormboardArea();
}

std::unique_ptr<TVRMOverhighSolidCalc3d> TQTkWallOverHeightCalcBuilder::BuildVolumeCalc()
{
    return BuildSolidCalc(*solid_);
}

std::unique_ptr<TVRMOverhighShellCalc3d> TQTkWallOverHeightCalcBuilder::BuildFormboardCalc()
{
    const TVRMPolyhedronShell3d* shell = nullptr;
    if (IsWall()) {
        auto* wall = FastCast<IQTKWallCalcEDO>(GetElementEDO());
        QTK_ASSERT(wall);
        // Filling must precede the GetSideFaceShell call below, or the pieces would be cut without
        // these faces.
        if (GIsDetailMode)
            FillWallSideShellForDetail();
        shell = wall->GetSideFaceShell();
    } else {
        auto* unit = FastCast<IQTKInsulatingWallUnitCalcEDO>(GetElementEDO());
        QTK_ASSERT(unit);
        if (GIsDetailMode)
            FillUnitSideShellForDetail();
        shell = unit->GetSideFaceShell();
    }
    if (!shell)
        return nullptr;
    return BuildShellCalc(*shell);
}

bool TQTKPierOverHeightVolCalcBuilder::IsOverHigh()
{
    return TQTkWallOverHeightCalcBuilder::IsOverHigh();
}

// Passing null leaves an empty solid, not the wall's.
void TQTKPierOverHeightVolCalcBuilder::SetSolid(std::unique_ptr<TVRMPolyhedron3d> solid)
{
    ReplaceSolid(std::move(solid));
}
