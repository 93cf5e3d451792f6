#include "Host/ElementModel/QTKElementLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "Host/ElementModel/QTKCompositeKinds.h"
#include "Host/ElementModel/QTKElementDrawObj.h"
#include "Host/Runtime/NameList.h"
#include "Host/Runtime/SysUtils.h"

namespace {

constexpr double CNoBound = std::numeric_limits<double>::infinity();

// Properties that hold a length or an elevation (mm), whatever the kind.
constexpr std::string_view CLengthProps[] = {"AboveFloorHeight",
                                             "AirLayerThickness",
                                             "AxisOffset",
                                             "BottomElev",
                                             "BottomWidth",
                                             "BrickMoldThickness",
                                             "Depth",
                                             "DoorAboveFloorHeight",
                                             "EndPtBottomElev",
                                             "EndPtGradChangeHeight",
                                             "EndPtTopElev",
                                             "FillingHeight",
                                             "FillingWidth",
                                             "FrameOffset",
                                             "FrameThickness",
                                             "FrozenEarthThickness",
                                             "Height",
                                             "IndentingWidth",
                                             "InternalRadius",
                                             "LeftWorkingFaceWidth",
                                             "Len",
                                             "Offset",
                                             "OpeningHeight",
                                             "OpeningWidth",
                                             "Outside",
                                             "RightWorkingFaceWidth",
                                             "SectionHeight",
                                             "SectionWidth",
                                             "StartPtBottomElev",
                                             "StartPtTopElev",
                                             "StepHeight",
                                             "Thickness",
                                             "TopElev",
                                             "WetEarthThickness",
                                             "Width",
                                             "WinAboveFloorHeight",
                                             "WinWidth",
                                             "WorkingFaceWidth"};

// One limit of a kind (of every kind when `types` is empty): the value lies
// above `least` (or at it, unless `aboveLeast`) and at most at `most`; a count
// is a whole number.
struct TPropLimit {
    std::vector<int> types;
    std::vector<std::string_view> props;
    double least;
    bool aboveLeast;
    double most;
    bool count;
};

// The kinds' limits, a line a rule. A size that is no size of its kind when
// negative, a stair that does not climb, a turn that no flight makes.
const std::vector<TPropLimit>& PropLimits()
{
    static const std::vector<TPropLimit> limits = {
        // Earthwork backfill units: the layer's depth.
        {{87, 88, 89}, {"Depth"}, 0.0, false, CNoBound, false},
        // Excavations, ditches, pits and their backfills: slopes and working faces
        // widen the dig; there is no narrowing one.
        {{40, 41, 42, 43, 44, 45},
         {"SlopeFactor", "LeftSlopeFactor", "RightSlopeFactor", "WorkingFaceWidth", "LeftWorkingFaceWidth",
          "RightWorkingFaceWidth"},
         0.0,
         false,
         CNoBound,
         false},
        // A frame stands in its wall: it has no thickness below none.
        {{}, {"FrameThickness"}, 0.0, false, CNoBound, false},
        // Foot steps: how many steps descend from the platform.
        {{62}, {"StepCount"}, 0.0, false, CQTKMaxModelCount, true},
        // Flights climb by their height in steps of their step height.
        {{30, 31}, {"Height", "StepHeight"}, 0.0, true, CNoBound, false},
        // A spiral flight turns about its stairwell, at most once.
        {{31}, {"SpiralAngle"}, 0.0, true, 360.0, false},
        {{31}, {"Width"}, 0.0, true, CNoBound, false},
        // A spiral slab winds either way as far as its facets reach: 1024 steps of 5 degrees.
        {{21}, {"SpiralAngle"}, -5120.0, false, 5120.0, false},
        {{31}, {"InternalRadius"}, 0.0, false, CNoBound, false},
        // An eave is drawn as a face (0) or along a line (1).
        {{64}, {"Shape"}, 0.0, false, 1.0, true},
        // A trench's units are cut to its width: one of none or less would leave them nothing.
        {{80}, {"Width"}, 0.0, true, CNoBound, false},
        // The ways a foundation's or a trench's unit gives its section: by its
        // sizes (0), none (1), drawn (2), parametric (3), the plan of the parent (4).
        {{81, 82, 83, 84}, {"SectionTypeID"}, 0.0, false, 4.0, true},
    };
    return limits;
}

std::optional<double> NumberOf(const TRDXValue* value)
{
    if (!value)
        return std::nullopt;
    if (const auto* i = std::get_if<std::int64_t>(value))
        return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(value))
        return *d;
    return std::nullopt;  // texts and Booleans are the type checks' business
}

std::string RangeText(const TPropLimit& limit)
{
    std::string text = limit.count ? "a whole number " : "";
    text += (limit.aboveLeast ? "above " : "at least ") + FloatToStr(limit.least);
    if (limit.most != CNoBound)
        text += " and at most " + FloatToStr(limit.most);
    return text;
}

bool Keeps(const TPropLimit& limit, double value)
{
    if (!(limit.aboveLeast ? value > limit.least : value >= limit.least) || !(value <= limit.most))
        return false;
    return !limit.count || value == std::floor(value);
}

}  // namespace

std::optional<TQTKLimitFault> CheckElementPropLimits(int typeID, const TQTKPropValues& props)
{
    for (const auto& [keptName, value] : props.Values()) {
        const std::string& name = *keptName;
        const std::optional<double> number = NumberOf(&value);
        if (!number)
            continue;
        const bool length = std::any_of(std::begin(CLengthProps), std::end(CLengthProps),
                                        [&](std::string_view known) { return SameText(known, name); });
        if (length && !(std::abs(*number) <= CQTKMaxModelLength))
            return TQTKLimitFault{"props." + name, FloatToStr(*number) + " is out of range: a length lies within " +
                                                       FloatToStr(CQTKMaxModelLength) + " mm of 0"};
    }
    for (const TPropLimit& limit : PropLimits()) {
        if (!limit.types.empty() && std::find(limit.types.begin(), limit.types.end(), typeID) == limit.types.end())
            continue;
        for (std::string_view name : limit.props) {
            const std::optional<double> number = NumberOf(props.Find(name));
            if (number && !Keeps(limit, *number))
                return TQTKLimitFault{"props." + std::string(name),
                                      FloatToStr(*number) + " is out of range: it is " + RangeText(limit)};
        }
    }
    return std::nullopt;
}

std::string CheckModelPartValue(TQTKModelPart part, std::string_view field, const TRDXValue& value)
{
    enum class TKind { Elevation, StoreyHeight, Length, StoreyCount, StoreyNumber, BidMode };
    struct TFieldLimit {
        TQTKModelPart part;
        std::string_view field;
        TKind kind;
    };
    static constexpr TFieldLimit limits[] = {
        {TQTKModelPart::Project, "GroundElev", TKind::Elevation},
        {TQTKModelPart::Project, "FrozenEarthThickness", TKind::Length},
        {TQTKModelPart::Project, "WetEarthThickness", TKind::Length},
        {TQTKModelPart::Project, "BidMode", TKind::BidMode},
        {TQTKModelPart::Floor, "StructuralElevation", TKind::Elevation},
        {TQTKModelPart::Floor, "Height", TKind::StoreyHeight},
        {TQTKModelPart::Floor, "StdFloorCount", TKind::StoreyCount},
        {TQTKModelPart::Floor, "StartFloorNo", TKind::StoreyNumber},
        {TQTKModelPart::Region, "BaseElevation", TKind::Elevation},
    };
    const auto limit = std::find_if(std::begin(limits), std::end(limits),
                                    [&](const TFieldLimit& l) { return l.part == part && SameText(l.field, field); });
    if (limit == std::end(limits) || std::holds_alternative<std::monostate>(value))
        return {};
    const std::optional<double> number = NumberOf(&value);
    if (!number)
        return "expected a number";
    const std::string text = FloatToStr(*number);
    switch (limit->kind) {
        case TKind::Elevation:
            if (!(std::abs(*number) <= CQTKMaxModelElevation))
                return text + " is out of range: an elevation lies within " + FloatToStr(CQTKMaxModelElevation) +
                       " m of 0";
            break;
        case TKind::StoreyHeight:
            if (!(*number > 0.0 && *number <= CQTKMaxModelElevation))
                return text + " is out of range: a storey's height is above 0 and at most " +
                       FloatToStr(CQTKMaxModelElevation) + " m";
            break;
        case TKind::Length:
            if (!(std::abs(*number) <= CQTKMaxModelLength))
                return text + " is out of range: a length lies within " + FloatToStr(CQTKMaxModelLength) + " mm of 0";
            break;
        case TKind::StoreyCount:
            if (!(*number >= 0.0 && *number <= CQTKMaxModelCount && *number == std::floor(*number)))
                return text +
                       " is out of range: a storey stands for a whole number of storeys, at least 0 and at "
                       "most " +
                       FloatToStr(CQTKMaxModelCount);
            break;
        case TKind::StoreyNumber:
            if (!(std::abs(*number) <= CQTKMaxModelCount && *number == std::floor(*number)))
                return text + " is out of range: a storey's number is a whole number within " +
                       FloatToStr(CQTKMaxModelCount) + " of 0";
            break;
        case TKind::BidMode:
            if (*number != 0.0 && *number != 1.0)
                return text + " is not a bid mode: it is 0 (a norm's bid) or 1 (a bill of quantities' bid)";
            break;
    }
    return {};
}

std::optional<int> GetCompositeOfUnit(int typeID)
{
    for (const TQTKCompositeKind& kind : CQTKCompositeKinds)
        if (kind.unitType == typeID)
            return kind.compositeType;
    return std::nullopt;
}

std::optional<int> GetBackfillOfUnit(int typeID)
{
    static constexpr std::pair<int, int> units[] = {{87, 43}, {88, 44}, {89, 45}};
    for (const auto& [unit, backfill] : units)
        if (unit == typeID)
            return backfill;
    return std::nullopt;
}
