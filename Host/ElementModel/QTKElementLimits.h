// What no element of its kind can be, refused while a model is read: sizes
// below their least value, counts that are not whole, turns beyond their
// range, lengths beyond the bound of coordinates, and backfill layers
// without their backfill (docs/model-format.md, "What is refused").
#pragma once

#include <optional>
#include <string>

class TQTKPropValues;

// Coordinates, and lengths and elevations given as properties, lie within
// this many mm of 0.
inline constexpr double CQTKMaxModelLength = 1e12;

// A limit an element breaks: the field as the model file names it and why.
struct TQTKLimitFault {
    std::string field;
    std::string reason;
};

// The first property of an element of the type that breaks a limit of its
// kind; none when all keep them. Properties left out or null are not checked.
std::optional<TQTKLimitFault> CheckElementPropLimits(int typeID, const TQTKPropValues& props);

// The earthwork backfill (43 to 45) whose layer a unit of the type (87 to
// 89) is: cut from it, the unit has no shape of its own to be measured
// without it. None for other types.
std::optional<int> GetBackfillOfUnit(int typeID);
