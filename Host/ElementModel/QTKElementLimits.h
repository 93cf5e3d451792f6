// What no element of its kind can be, refused while a model is read: sizes
// below their least value, counts that are not whole, turns beyond their
// range, lengths beyond the bound of coordinates, units without their
// composite, and the project's, storeys' and regions' values no building has
// (docs/model-format.md, "What is refused").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Host/RDX/RDXIntf.h"

class TQTKPropValues;

// Coordinates, and lengths and elevations given as properties, lie within
// this many mm of 0 (10,000 km): the sample building moved this far bills as
// it does in place, each item within 1e-9 of itself; ten times as far, the
// plan booleans fail some items and others drift.
inline constexpr double CQTKMaxModelLength = 1e10;
// Elevations given in metres (a storey's, the project's ground, a region's
// base) lie within the same bound.
inline constexpr double CQTKMaxModelElevation = CQTKMaxModelLength / 1000.0;
// A count (a foot step's steps, the storeys a standard storey stands for) is
// at most this; a storey's number lies within it of 0.
inline constexpr double CQTKMaxModelCount = 1000.0;
// A line element's top or bottom rises at most this many times its axis's
// length from one end to the other (89.4 degrees).
inline constexpr double CQTKMaxLineRise = 100.0;

// A limit an element breaks: the field as the model file names it and why.
struct TQTKLimitFault {
    std::string field;
    std::string reason;
};

// The first property of an element of the type that breaks a limit of its
// kind; none when all keep them. Properties left out or null are not checked.
std::optional<TQTKLimitFault> CheckElementPropLimits(int typeID, const TQTKPropValues& props);

// The parts of a model file outside its elements whose values are bounded.
enum class TQTKModelPart { Project, Floor, Region };

// Why the value of a field of the project, of a storey or of a region is none
// a building has: an elevation (metres) beyond the bound of coordinates, a
// storey of no height, a storey's number or count that is not whole or beyond
// the bound of counts, a bid mode the format does not list; empty when it is
// one (a field without a limit, a null). The field compares without regard to
// case.
std::string CheckModelPartValue(TQTKModelPart part, std::string_view field, const TRDXValue& value);

// The earthwork backfill (43 to 45) whose layer a unit of the type (87 to
// 89) is: cut from it, the unit has no shape of its own to be measured
// without it. None for other types.
std::optional<int> GetBackfillOfUnit(int typeID);

// The composite element type (strip foundation, trench, insulating wall,
// backfill, ...) whose unit the type is; none for a type that is no unit.
std::optional<int> GetCompositeOfUnit(int typeID);
