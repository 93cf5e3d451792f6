#include "Calculator/CalcFrame/QTKCalcEDOs/QTKOriginalQty.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonComposite.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Calculator/Common/QTKInsulatingLayerCalcEDOIntf.h"
#include "Calculator/Common/QTKInsulatingWallCalcEDOIntf.h"
#include "Calculator/Common/QTKParapetCalcEDOIntf.h"
#include "Calculator/Common/QTKSkirtCalcEDOIntf.h"
#include "Calculator/Common/QTKStripFDCalcEDOIntf.h"
#include "Calculator/Common/QTKTrenchCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

// A column's volume (quantity ids 56, 127, 623, 624) and side faces (57, 128).
std::optional<double> ColumnQty(IQTKColumnCalculatorEDO& column, int qtyId)
{
    switch (qtyId) {
        case 56:
        case 127:
        case 623:
        case 624:
            if (const auto calc = column.GetVolumeCalc())
                return calc->GetVolume();
            return std::nullopt;
        case 57:
        case 128:
            if (const auto calc = column.GetSideFaceShellCalc())
                return calc->GetArea();
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// A wall's middle face (0), volume (1, 622) and side faces (2, 3: both side
// lines' faces and the end faces already gathered).
std::optional<double> WallQty(IQTKWallCalcEDO& wall, int qtyId)
{
    std::shared_ptr<TQTKShellCalc3d> shell;
    switch (qtyId) {
        case CQTKWallQtyVolume:
        case CQTKWallQtyVolumeAlt:
            if (const auto calc = wall.GetVolumeCalc())
                return calc->GetVolume();
            return std::nullopt;
        case CQTKWallQtyMidFaceArea:
            shell = wall.GetMidFaceShellCalc();
            break;
        case CQTKWallQtySideFaceArea:
        case CQTKWallQtyFormboardArea:
            shell = wall.GetSideFaceShellCalc();
            break;
        default:
            return std::nullopt;
    }
    if (!shell)
        return std::nullopt;
    return shell->GetArea();
}

// An insulating wall layer's volume (its volume calculator).
std::optional<double> InsulatingUnitQty(IQTKInsulatingWallUnitCalcEDO& unit, int qtyId)
{
    if (qtyId != CQTKInsulatingUnitQtyVolume)
        return std::nullopt;
    if (const auto calc = unit.GetVolumeCalc())
        return calc->GetVolume();
    return std::nullopt;
}

// A strip foundation unit's volume (411, 631): the calculator stored on the
// unit (by a length rule, or when the quantity began in detail mode), else a
// new one over a copy of the unit's solid, stored so that the deductions
// that follow shrink it.
std::optional<double> StripFDUnitQty(IQTKStripFDUnitCalcEDO& unit, int qtyId)
{
    if (qtyId != CQTKStripFDUnitQtyVolume && qtyId != CQTKStripFDUnitQtyVolumeAlt)
        return std::nullopt;
    std::shared_ptr<TQTKSolidCalc3d> calc = unit.GetVolumeCalc();
    if (!calc) {
        const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(&unit);
        calc = std::make_shared<TQTKSolidCalc3d>(solid ? solid->Clone() : std::make_unique<TVRMPolyhedron3d>(),
                                                 RecordRef(unit.GetElementDrawObj()->GetRecord()));
        unit.SetVolumeCalc(calc);
    }
    return calc->GetVolume();
}

// A trench unit's volume (580, 634): the calculator the volume rules keep on
// the unit, made over a copy of its solid when no rule has made it yet, so
// that the deductions that follow shrink it.
std::optional<double> TrenchUnitQty(IQTKTrenchUnitCalcEDO& unit, int qtyId)
{
    if (qtyId != CQTKTrenchUnitQtyVolume && qtyId != CQTKTrenchUnitQtyVolumeAlt)
        return std::nullopt;
    std::shared_ptr<TQTKSolidCalc3d> calc = unit.GetVolumeCalc();
    if (!calc)
        calc = BuildTrenchUnitVolumeCalc(unit);
    return calc->GetVolume();
}

// A parapet's volume (47): the calculator its object keeps, less what the
// volume deductions took.
std::optional<double> ParapetQty(IQTKParapetCalcEDO& parapet, int qtyId)
{
    if (qtyId != CQTKParapetQtyVolume)
        return std::nullopt;
    if (const auto calc = parapet.GetVolumeCalc())
        return calc->GetVolume();
    return std::nullopt;
}

// A skirting's plastering (572, 576) and block (573, 577) areas: the area
// calculator's uncovered length, less what the deductions marked on it, times
// the skirting's "Height".
std::optional<double> SkirtQty(IQTKSkirtCalcEDO& skirt, int qtyId)
{
    TQTKLinearCalc2d* calc = nullptr;
    switch (qtyId) {
        case CQTKSkirtQtyPlasteringArea:
        case CQTKSkirtQtyPlasteringAreaAlt:
            calc = skirt.GetPlasteringAreaCalc();
            break;
        case CQTKSkirtQtyBlockArea:
        case CQTKSkirtQtyBlockAreaAlt:
            calc = skirt.GetBlockAreaCalc();
            break;
        default:
            return std::nullopt;
    }
    if (!calc)
        return std::nullopt;
    return calc->GetNullLength() * GetRecordPropFloat(skirt.GetElementDrawObj()->GetRecord(), "Height");
}

// An insulating layer's area (334): its area shell, less what the deductions took.
std::optional<double> InsulatingLayerQty(IQTKInsulatingLayerCalcEDO& layer, int qtyId)
{
    if (qtyId != CQTKInsulatingLayerQtyArea)
        return std::nullopt;
    if (const auto calc = layer.GetAreaShellCalc())
        return calc->GetArea();
    return std::nullopt;
}

}  // namespace

std::optional<double> GetOriginalQtyByQtyId(IQTKCalculatorEDO* edo, int qtyId)
{
    if (auto* wall = FastCast<IQTKWallCalcEDO>(edo))
        return WallQty(*wall, qtyId);
    if (auto* column = FastCast<IQTKColumnCalculatorEDO>(edo))
        return ColumnQty(*column, qtyId);
    if (auto* unit = FastCast<IQTKInsulatingWallUnitCalcEDO>(edo))
        return InsulatingUnitQty(*unit, qtyId);
    if (auto* unit = FastCast<IQTKStripFDUnitCalcEDO>(edo))
        return StripFDUnitQty(*unit, qtyId);
    if (auto* unit = FastCast<IQTKTrenchUnitCalcEDO>(edo))
        return TrenchUnitQty(*unit, qtyId);
    if (auto* parapet = FastCast<IQTKParapetCalcEDO>(edo))
        return ParapetQty(*parapet, qtyId);
    if (auto* skirt = FastCast<IQTKSkirtCalcEDO>(edo))
        return SkirtQty(*skirt, qtyId);
    if (auto* layer = FastCast<IQTKInsulatingLayerCalcEDO>(edo))
        return InsulatingLayerQty(*layer, qtyId);
    return std::nullopt;
}
