/*
 * Evaluates quantity formulas against the shape of a parametric dormer. ClearQtyItems gathers the
 * shape, slope and base thickness into one record, and the other calls work on their own copy of
 * it, so until it has run they have no shape to use. CalcParamValue passes a formula to the
 * parser, which calls back into ResolveParamValue for names.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKDormerWinCalcEDO.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKReportExprParser.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/RDX/RDXSync.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

// The parametric shapes the dormer rules know.
constexpr int CDormerShapeA = 174;
constexpr int CDormerShapeB = 178;
// Sub-id of the sub-element whose parent gives the base thickness.
constexpr int CBaseSubId = 7;

}  // namespace

TQTKDormerWinCalcEDO::~TQTKDormerWinCalcEDO() = default;

std::unique_ptr<TVRMPolyhedron3d> TQTKDormerWinCalcEDO::BuildRelationPolyhedron()
{
    return std::make_unique<TVRMPolyhedron3d>();
}

void TQTKDormerWinCalcEDO::ClearQtyItems()
{
    TQTKCalculatorEDO::ClearQtyItems();
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    TParams params;
    if (drawObj->IsParametric()) {
        params.info = drawObj->GetPolyInfo();
        // "SlabAngle" is stored in degrees.
        const double angle = EdoPropValueFloat(drawObj->GetPropValues(), "SlabAngle");
        // Rise per unit of run: an angle of 45 gives 1.
        params.slopeTangent = std::tan(angle * std::numbers::pi / 180.0);
        const auto subs = GetParamSubDrawObjs(drawObj->GetRecord(), CBaseSubId);
        if (!subs.empty())
            params.baseThickness = FieldValueFloat(subs.front()->GetParentRecord(), "Thickness", 0.0);
    }
    // A dormer that is not parametric stores an empty record here, replacing earlier values.
    Keep(params_, std::move(params));
}

int TQTKDormerWinCalcEDO::GetShapeId()
{
    const TParams params = Kept(params_);
    // -1 matches neither supported shape, so IsSupportedShape is false without a shape.
    return params.info ? params.info->ParamPolyID() : -1;
}

bool TQTKDormerWinCalcEDO::IsSupportedShape()
{
    const int id = GetShapeId();
    return id == CDormerShapeA || id == CDormerShapeB;
}

double TQTKDormerWinCalcEDO::CalcParamValue(std::string_view formula)
{
    const TParams params = Kept(params_);
    if (!params.info)
        return 0.0;
    TQTKParamElementDrawObjParser parser(GetElementDrawObj()->GetRecord(), params.info.get());
    // Capturing by reference holds because params is declared before the parser and outlives it.
    parser.OnGetParamValue = [&params](std::string_view name) { return ResolveParamValue(params, name); };
    return parser.EvaluateFormula(formula, false);
}

std::optional<double> TQTKDormerWinCalcEDO::ResolveParamValue(const TParams& params, std::string_view name)
{
    if (name == "BH")
        return params.baseThickness;
    if (name == "PDXS")
        return params.slopeTangent;
    // An empty result keeps an unknown name distinct from a real value of 0.
    return std::nullopt;
}
