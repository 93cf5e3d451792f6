/*
 * Answers the over-height partition's questions for a beam: where it starts, which top elevation
 * the settings pick, and which shell and solid are cut into pieces. The shared base class does the
 * cutting, while the elevations come from the beam's drawn line and the slabs on it. Building the
 * formwork changes the beam object, because the billed faces are added to it before its shell is
 * read. Building the volume only fetches a solid and hands it over.
 */
#include "Calculator/Strategies/Common/OverHigh/QTKBeamOverHighCalcBuilder.h"

#include <algorithm>

#include "Calculator/Common/QTKBeamCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKOverHighBottomElevCalculator.h"
#include "Calculator/Common/QTKStrategiesCommonSlabTop.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

TQTkBeamOverHighCalcBuilder::TQTkBeamOverHighCalcBuilder(const RecordRef& subject, const TableSourceRef& business,
                                                         const TableSourceRef& ruleContext)
    : TQTKOverHighCalcBuilder(subject, business, ruleContext, "QTKBeamCalcSettings")
{
    // A second view of the base's element object, not owned here. Later methods use it unchecked,
    // so a subject that is not a beam has to stop at the assertion below.
    beam_ = FastCast<IQTKBeamCalcEDO>(GetElementEDO());
    QTK_ASSERT(beam_);
    SetArcFlag(ShapeHasArc(GetDrawObj()));
}

bool TQTkBeamOverHighCalcBuilder::IsOverHigh()
{
    const bool overHigh = TQTKOverHighCalcBuilder::IsOverHigh();
    // Each true answer hands over a new empty list, so this is more than a query: ask before
    // values are collected, not after.
    if (overHigh)
        SetValueList(std::make_unique<TFloatList>());
    return overHigh;
}

double TQTkBeamOverHighCalcBuilder::CalcBottomElev()
{
    return TQTKOverHighBottomElevCalculator::GetBeamBottomElev(GetElementEDO(), GetRuleContext());
}

double TQTkBeamOverHighCalcBuilder::CalcTopElev(int method)
{
    IRDXRecord* record = GetDrawObj()->GetRecord();
    const TQTKLineEndElevs elevs = GetLineEndElevs(record);
    // With end tops 3000 and 3600 and end bottoms 2400 and 3000, methods 0 to 3 give 3600, 3000,
    // 3300 and 2700.
    switch (method) {
        case 0:
            return std::max(elevs.startTop, elevs.endTop);
        case 1:
            return std::max(elevs.startBottom, elevs.endBottom);
        case 2:
            return (elevs.startTop + elevs.endTop) / 2;
        case 3:
            return (elevs.startBottom + elevs.endBottom) / 2;
        case 4:
            return GetBeamOverhighTopElev(record, 3, 3);
        case 5:
            return GetBeamOverhighTopElev(record, 1, 1);
        case 6:
            // A missing "Type2" reads as -1 and so takes the mean of the end bottoms, like any
            // value other than 1.
            if (EdoPropValueInteger(GetDrawObj()->GetPropValues(), "Type2", -1) == 1)
                return GetBeamOverhighTopElev(record, 3, 3);
            return (elevs.startBottom + elevs.endBottom) / 2;
        default:
            FailUnknownSetting(__FILE__, 479, "OverHighTopElevCalcMethod");
    }
}

double TQTkBeamOverHighCalcBuilder::GetValueListTop()
{
    return GetLineEntMaxTopElev(GetDrawObj()->GetRecord());
}

void TQTkBeamOverHighCalcBuilder::FillFormboardShell()
{
    const IRDXTable* rules = GetQtyRuleTable();
    if (!rules)
        return;
    // Left side, right side, bottom, ends.
    int ids[4] = {0, 0, 0, 0};
    // The slots must keep the order left, right, bottom, ends, because the calls below go by
    // index. The ids run down for 15 and 18 through the first three slots but up for 17, so they
    // cannot be derived from one base number.
    switch (GetDrawObj()->GetElementTypeID()) {
        case 15:
            ids[0] = 1722, ids[1] = 1721, ids[2] = 1720, ids[3] = 1723;
            break;
        case 17:
            ids[0] = 1928, ids[1] = 1929, ids[2] = 1930, ids[3] = 1931;
            break;
        case 18:
            ids[0] = 2742, ids[1] = 2741, ids[2] = 2740, ids[3] = 2739;
            break;
        default:
            QTKAssertFailed(__FILE__, 610, "ElementTypeID", "not a beam");
    }
    if (HasQtyRule(rules, ids[0]))
        beam_->AddLeftSideFormboard();
    if (HasQtyRule(rules, ids[1]))
        beam_->AddRightSideFormboard();
    if (HasQtyRule(rules, ids[2]))
        beam_->AddBottomFormboard();
    // The returned area is dropped; the call is made for the end faces, which have no separate add
    // call here.
    if (HasQtyRule(rules, ids[3]))
        beam_->GetEndFormboardArea();
}

std::unique_ptr<TVRMOverhighShellCalc3d> TQTkBeamOverHighCalcBuilder::BuildFormboardCalc()
{
    // The faces the table bills as the beam's formwork, whichever rules ran
    // before (each kind is put in once), in detail mode or not.
    FillFormboardShell();
    const TVRMPolyhedronShell3d* shell = beam_->GetFormboardShell();
    if (!shell)
        return nullptr;
    return BuildShellCalc(*shell);
}

std::unique_ptr<TVRMOverhighSolidCalc3d> TQTkBeamOverHighCalcBuilder::BuildVolumeCalc()
{
    if (beam_->GetUseAxisLength()) {
        // This polyhedron is built for the call and released on return, whereas the other branch
        // passes the element's own solid by reference.
        const std::unique_ptr<TVRMPolyhedron3d> drawn = GetDrawObj()->BuildPolyhedron();
        return BuildSolidCalc(*drawn);
    }
    const Ref<IQTKPolyhedron3dIntf> solid = GetElementEDO()->GetOriginalPolyhedronIntf();
    // A missing solid goes through the same build as an empty polyhedron, where the formwork build
    // returns null instead.
    if (!solid)
        return BuildSolidCalc(TVRMPolyhedron3d());
    return BuildSolidCalc(*solid->GetPolyhedron());
}
