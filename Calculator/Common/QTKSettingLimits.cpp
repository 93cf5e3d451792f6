#include "Calculator/Common/QTKSettingLimits.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "Host/ElementModel/QTKElementLimits.h"
#include "Host/RDX/RDXIntf.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/SysUtils.h"

namespace {

constexpr double CNoBound = std::numeric_limits<double>::infinity();
// Heights in metres, as the settings tables hold them.
constexpr double CMaxHeightM = CQTKMaxModelLength / 1000.0;

// One settings field: the methods it names (`choices`), or the range of its
// size from `least` (above it when `aboveLeast`) to `most`.
struct TSettingLimit {
    std::string_view table;
    std::string_view field;
    std::vector<int> choices;
    double least = 0.0;
    bool aboveLeast = false;
    double most = CNoBound;
};

const std::vector<int> COnOff = {0, 1};

TSettingLimit Choice(std::string_view table, std::string_view field, std::vector<int> choices)
{
    return {table, field, std::move(choices)};
}

TSettingLimit Range(std::string_view table, std::string_view field, double least, bool aboveLeast, double most)
{
    return {table, field, {}, least, aboveLeast, most};
}

// Formwork angles: a face steeper than the angle from level is formed on both
// sides; the angle runs from level (0) to upright (90 degrees).
TSettingLimit Angle(std::string_view table, std::string_view field)
{
    return Range(table, field, 0.0, false, 90.0);
}

const std::vector<TSettingLimit>& Limits()
{
    static const std::vector<TSettingLimit> limits = {
        // Over-height: a critical height and a start above the bottom, layers
        // of a partition height (a layer of no height partitions nothing).
        // Not listed, because every value has a meaning: the round method,
        // the bottom and floor methods, the partition method of walls, beams
        // and slabs (layers) and the top method of slabs, columns and column
        // caps. The same holds for the wall and column scaffold conditions,
        // the wall area method, the ceiling scaffold elevation methods and the
        // wall-face top methods.
        Range("QTKWallCalcSettings", "OverHighCriticalHeight", 0.0, false, CMaxHeightM),
        Range("QTKWallCalcSettings", "OverHighPartitionHeight", 0.0, true, CMaxHeightM),
        Range("QTKWallCalcSettings", "OverHighStartCalcHeight", 0.0, false, CMaxHeightM),
        Choice("QTKWallCalcSettings", "OverHighTopElevCalcMethod", {0, 1, 2, 3, 4, 5}),
        Range("QTKBeamCalcSettings", "OverHighCriticalHeight", 0.0, false, CMaxHeightM),
        Range("QTKBeamCalcSettings", "OverHighPartitionHeight", 0.0, true, CMaxHeightM),
        Range("QTKBeamCalcSettings", "OverHighStartCalcHeight", 0.0, false, CMaxHeightM),
        Choice("QTKBeamCalcSettings", "OverHighTopElevCalcMethod", {0, 1, 2, 3, 4, 5, 6}),
        Choice("QTKBeamCalcSettings", "BeamSacffoldAreaCalcCondition", {0, 1, 2, 3, 4, 5}),
        Choice("QTKBeamCalcSettings", "ArchBeamFormboardMethod", COnOff),
        Angle("QTKBeamCalcSettings", "BeamFormboardAngle"),
        Range("QTKColumnCalcSettings", "OverHighCriticalHeight", 0.0, false, CMaxHeightM),
        Range("QTKColumnCalcSettings", "OverHighPartitionHeight", 0.0, true, CMaxHeightM),
        Range("QTKColumnCalcSettings", "OverHighStartCalcHeight", 0.0, false, CMaxHeightM),
        Choice("QTKColumnCalcSettings", "OverHighPartitionMethod", {0, 1, 2, 3}),
        Range("QTKColumnCapCalcSetting", "OverHighCriticalHeight", 0.0, false, CMaxHeightM),
        Range("QTKColumnCapCalcSetting", "OverHighPartitionHeight", 0.0, true, CMaxHeightM),
        Range("QTKColumnCapCalcSetting", "OverHighStartCalcHeight", 0.0, false, CMaxHeightM),
        Choice("QTKColumnCapCalcSetting", "OverHighPartitionMethod", {0, 1, 2, 3}),
        Range("QTKSlabCalcSettings", "OverHighCriticalHeight", 0.0, false, CMaxHeightM),
        Range("QTKSlabCalcSettings", "OverHighPartitionHeight", 0.0, true, CMaxHeightM),
        Range("QTKSlabCalcSettings", "OverHighStartCalcHeight", 0.0, false, CMaxHeightM),
        Angle("QTKSlabCalcSettings", "DoubleFormboardAngle"),
        Choice("QTKSlabCalcSettings", "ArchSlabFormboardMethod", COnOff),
        Angle("QTKFDCalcSettings", "StripFDFormboardAngle"),
        Angle("QTKFDCalcSettings", "IsolateFDFormboardAngle"),
        Angle("QTKFDCalcSettings", "RaftFDFormboardAngle"),
        Angle("QTKFDCalcSettings", "PileCapFormboardAngle"),
        Angle("QTKParapetCalcSetting", "ParapetFormboardAngle"),
        Angle("QTKEaveCalcSettings", "EaveFormboardAngle"),
        // A lintel hanging out past its support by more than this length (mm)
        // keeps its hanging part; 0 keeps the whole line.
        Range("QTKLintelCalcSettings", "HangOutLintelCalcMethod", 0.0, false, CQTKMaxModelLength),
        Choice("QTKLintelCalcSettings", "ArchLintelFormboardMethod", COnOff),
        // Earthwork: working face and slope are counted (1) or not (0).
        Choice("EarthworkCalcSetting", "PitEarthWorkWorkingFaceCalcMethod", COnOff),
        Choice("EarthworkCalcSetting", "PitEarthSlopeCalcMethod", COnOff),
        Choice("EarthworkCalcSetting", "ExcavatedEarthWorkWorkingFaceCalcMethod", COnOff),
        Choice("EarthworkCalcSetting", "ExcavateEarthSlopeCalcMethod", COnOff),
        Choice("EarthworkCalcSetting", "DitchEarthWorkWorkingFaceCalcMethod", COnOff),
        Choice("EarthworkCalcSetting", "DitchEarthSlopeCalcMethod", COnOff),
        Choice("QTKEarthworkBackfillCalcSetting", "PitEarthBackfillWorkingFaceCalcMethod", COnOff),
        Choice("QTKEarthworkBackfillCalcSetting", "PitEarthBackfillSlopeCalcMethod", COnOff),
        Choice("QTKEarthworkBackfillCalcSetting", "ExcavatedEarthBackfillWorkingFaceCalcMethod", COnOff),
        Choice("QTKEarthworkBackfillCalcSetting", "ExcavateEarthBackfillSlopeCalcMethod", COnOff),
        Choice("QTKEarthworkBackfillCalcSetting", "DitchEarthBackfillWorkingFaceCalcMethod", COnOff),
        Choice("QTKEarthworkBackfillCalcSetting", "DitchEarthBackfillSlopeCalcMethod", COnOff),
        // Finishes.
        Choice("QTKWallFaceFinishSettings", "WallFaceFinishPlasteringBottomElevCalcMethod", COnOff),
        Choice("QTKWallFaceFinishSettings", "WallFaceFinishBlockBottomElevCalcMethod", COnOff),
        Choice("QTKWallFaceFinishSettings", "OutWallFaceFinishPlasteringCalcMethod", {0, 1, 2}),
        Choice("QTKWallFaceFinishSettings", "OutWallFaceFinishBlockCalcMethod", COnOff),
        Choice("QTKWallFaceFinishSettings", "WallFaceFinishParallelBeamCalcMethod", COnOff),
        Choice("QTKWallFaceFinishSettings", "WallFaceFinishParallelColumnCalcMethod", COnOff),
        Choice("QTKWallFaceFinishSettings", "InnerWallFaceFinishBlockConsiderInsulatingLayerCalcMethod", COnOff),
        Choice("QTKWallFaceFinishSettings", "InnerWallFaceFinishPlasteringConsiderInsulatingLayerCalcMethod", COnOff),
        Choice("QTKWallFaceFinishSettings", "OutWallFaceFinishBlockConsiderInsulatingLayerCalcMethod", COnOff),
        Choice("QTKWallFaceFinishSettings", "OutWallFaceFinishPlasteringConsiderInsulatingLayerCalcMethod", COnOff),
        Choice("QTKDadoFinishSettings", "InnerDadoPlateringBottomElevCalcMethod", COnOff),
        Choice("QTKDadoFinishSettings", "InnerDadoBlockBottomElevCalcMethod", COnOff),
        Choice("QTKDadoFinishSettings", "OutDadoBlockBottomElevCalcMethod", COnOff),
        Choice("QTKDadoFinishSettings", "DadoFaceFinishParallelBeamCalcMethod", COnOff),
        Choice("QTKDadoFinishSettings", "DadoFaceFinishParallelColumnCalcMethod", COnOff),
        Choice("QTKDadoFinishSettings", "InnerDadoBlockConsiderInsulatingLayerCalcMethod", COnOff),
        Choice("QTKDadoFinishSettings", "InnerDadoPlasteringConsiderInsulatingLayerCalcMethod", COnOff),
        Choice("QTKDadoFinishSettings", "OutDadoFinishBlockOConsiderInsulatingLayerCalcMethod", COnOff),
        Choice("QTKDadoFinishSettings", "OutDadoPlasteringConsiderInsulatingLayerCalcMethod", COnOff),
        Choice("QTKSkirtCalcSettings", "SkirtBlockConsiderInsulatingLayerCalcMethod", COnOff),
        Choice("QTKSkirtCalcSettings", "SkirtPlasteringConsiderInsulatingLayerCalcMethod", COnOff),
        Choice("QTKIsolatedColumnFinsishCalcSettings", "InnerICFPlasteringBottomElevCalcMethod", COnOff),
        Choice("QTKIsolatedColumnFinsishCalcSettings", "InnerICFBlockBottomElevCalcMethod", COnOff),
        Choice("QTKIsolatedColumnFinsishCalcSettings", "OutICFBottomElevPlasteringCalcMethod", {0, 1, 2}),
        Choice("QTKIsolatedColumnFinsishCalcSettings", "OutICFBottomElevBlockCalcMethod", {0, 1, 2}),
        // How far the plastering of a column stops under a slab or a hung
        // ceiling: seven ways.
        Choice("QTKIsolatedColumnFinsishCalcSettings", "InnerICFPlasteringTopElevCalcMethod", {0, 1, 2, 3, 4, 5, 6}),
        // Waterproofing: the up-turn height that still counts with the floor
        // (mm), and how far the floor's sheet reaches into an opening (mm).
        Range("QTKFloorFinishCalcSetting", "VerticalWaterProofHeight", 0.0, false, CQTKMaxModelLength),
        Range("QTKFloorFinishCalcSetting", "HorizonWaterProofOffsetLenOnHole", -CQTKMaxModelLength, false,
              CQTKMaxModelLength),
        Choice("QTKHungCeilingFinishCalcSettings", "HungCeilingScaffoldCalcCondition", COnOff),
        Range("QTKCeilingFinishCalcSettings", "CelingScaffoldJudgeHeight", 0.0, false, CMaxHeightM),
        Range("QTKCeilingFinishCalcSettings", "CeilingScaffoldOverHighJudgeHeight", 0.0, false, CMaxHeightM),
        Range("QTKCeilingFinishCalcSettings", "CeilingScaffoldOverHighCalcHeight", 0.0, false, CMaxHeightM),
        // Which of a partition wall and a finish comes first: the wall (0) or
        // the finish (1).
        Choice("QTKOtherCalcSetting", "IntervalWallAndFinishPriority", COnOff),
        Choice("QTKInsulatingLayerCalcSettings", "InsulatingLayerBottomElevCalcMethod", COnOff),
        // A floor area's clear height under the floor areas above it, or
        // under what stands over the top one: the storey's height (0) or one
        // of the two gaps measured (1, 2).
        Choice("QTKFloorAreaCalcSettings", "UnTopFloorAreaGetFloorCalcSetting", {0, 1, 2}),
        Choice("QTKFloorAreaCalcSettings", "TopFloorAreaGetFloorCalcSetting", {0, 1, 2}),
    };
    return limits;
}

std::string ChoicesText(const std::vector<int>& choices)
{
    std::string text;
    for (const int choice : choices)
        text += (text.empty() ? "" : ", ") + std::to_string(choice);
    return text;
}

// Why the value is not allowed; empty when it is.
std::string Refusal(const TSettingLimit& limit, double value)
{
    if (!limit.choices.empty()) {
        for (const int choice : limit.choices)
            if (value == choice)
                return {};
        return "is not one of " + ChoicesText(limit.choices);
    }
    if ((limit.aboveLeast ? value > limit.least : value >= limit.least) && value <= limit.most)
        return {};
    return std::string("is out of range: ") + (limit.aboveLeast ? "above " : "at least ") + FloatToStr(limit.least) +
           (limit.most != CNoBound ? " and at most " + FloatToStr(limit.most) : "");
}

}  // namespace

std::optional<std::string> FindBadSettingValue(const IRDXDatabase& settings)
{
    for (const TSettingLimit& limit : Limits()) {
        const IRDXTable* table = settings.GetTable(limit.table);
        const IRDXRecord* row = table && table->GetRowCount() > 0 ? table->GetRow(0) : nullptr;
        if (!row || !FieldExist(row, limit.field) || row->IsNull(limit.field))
            continue;
        const TRDXValue value = row->GetAsVariant(limit.field);
        double number = 0.0;
        if (const auto* i = std::get_if<std::int64_t>(&value))
            number = static_cast<double>(*i);
        else if (const auto* d = std::get_if<double>(&value))
            number = *d;
        else
            continue;  // a text or a Boolean in a number's field: the table's load refuses it
        const std::string why = Refusal(limit, number);
        if (!why.empty())
            return "settings table \"" + std::string(limit.table) + "\", field \"" + std::string(limit.field) +
                   "\": value " + FloatToStr(number) + " " + why;
    }
    return std::nullopt;
}
