#include "Host/ElementModel/QTKRequiredProps.h"

#include <algorithm>
#include <array>
#include <functional>
#include <variant>

#include "Host/ElementModel/QTKElementDrawObj.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/QTKCommon/QTKSessionNotes.h"

namespace {

// The properties of a kind that its measures read with nothing else to give
// them (no shape member, no storey, no other property); `shape`, if not empty,
// the one kind of shape they are read for.
struct TRequiredProps {
    int type;
    std::vector<std::string_view> props;
    std::string_view shape;
};

const std::vector<TRequiredProps>& RequiredProps()
{
    static const std::vector<TRequiredProps> table = {
        // A slab's thickness, where its shape gives none.
        {19, {"Thickness"}, {}},
        {20, {"Thickness"}, {}},
        // A spiral slab (drawn as a point) starts this far from its centre.
        {21, {"InternalRadius"}, "point"},
        // A flight climbs by its height in steps of its step height on a slab
        // of its thickness; a spiral flight does so over its ring sector.
        {30, {"Height", "StepHeight", "Thickness"}, {}},
        {31, {"InternalRadius", "Width", "SpiralAngle", "Height", "StepHeight", "Thickness"}, {}},
        // A ditch is dug to its bottom width, and so is its backfill laid.
        {41, {"BottomWidth"}, {}},
        {44, {"BottomWidth"}, {}},
        // Raft, bedding, apron, eave and canopy and insulating wall unit: the
        // concrete's or the layer's thickness.
        {48, {"Thickness"}, {}},
        {55, {"Thickness"}, {}},
        {61, {"Thickness"}, {}},
        {65, {"Thickness"}, {}},
        {86, {"Thickness"}, {}},
        // A foot step: how many steps descend from its platform, and how high it stands.
        {62, {"StepCount", "Height"}, {}},
        // A slab hole goes through its thickness, which a ceiling finish under it loses.
        {14, {"Thickness"}, {}},
        // A hung ceiling hangs this far above its storey's floor.
        {35, {"AboveFloorHeight"}, {}},
        // A dado and a skirting rise to their height on their wall.
        {37, {"Height"}, {}},
        {38, {"Height"}, {}},
        // A post-cast strip's and a trench's width across their axis.
        {63, {"Width"}, {}},
        {80, {"Width"}, {}},
        // An earthwork backfill layer's depth.
        {87, {"Depth"}, {}},
        {88, {"Depth"}, {}},
        {89, {"Depth"}, {}},
    };
    return table;
}

// The kinds' drawn properties, a line a rule.
const std::vector<TQTKDrawnProp>& DrawnProps()
{
    static const std::vector<TQTKDrawnProp> table = {
        // Ditches, their backfills, strip foundations and trenches lie across their axis as
        // drawn: their units and backfills are laid out on it.
        {41, "AxisOffset", TQTKDrawnValue::AxisOffset},
        {44, "AxisOffset", TQTKDrawnValue::AxisOffset},
        {51, "AxisOffset", TQTKDrawnValue::AxisOffset},
        {80, "AxisOffset", TQTKDrawnValue::AxisOffset},
        // An insulating wall is as thick as its line is wide, as a wall is.
        {1, "Thickness", TQTKDrawnValue::Width},
    };
    return table;
}

// A line of the table below that holds for every kind its own line does not name.
constexpr int CEveryKind = -1;
// A line of the table below for an elevation an element's shape took from its storey (no kind's
// own line: FindStoreyElevationDefault).
constexpr int CStoreyElevation = -2;

// The kinds' defaulted properties, a line a rule.
const std::vector<TQTKDefaultedProp>& DefaultedProps()
{
    static const std::vector<TQTKDefaultedProp> table = {
        {0, "InnerOuterFlag", "as an inner wall"},
        {1, "InnerOuterFlag", "as an inner wall"},
        {36, "InnerOuterFlag", "as an inner face"},
        {37, "InnerOuterFlag", "as an inner dado"},
        {38, "InnerOuterFlag", "as an inner skirting"},
        {33, "NeedCalcWaterProof", "without waterproofing"},
        // The depth a floor finish reaches down into, where the walls it runs along are found.
        {33, "Thickness", "as of no thickness"},
        {48, "BrickMoldThickness", "without a brick mould"},
        {81, "BrickMoldThickness", "without a brick mould"},
        // The band about its axis that a strip foundation unit's brick mould is kept within.
        {81, "SectionWidth", "as 0 wide"},
        {4, "FrameThickness", "without a frame"},
        {5, "FrameThickness", "without a frame"},
        {5, "AboveFloorHeight", "on its storey's floor"},
        {41, "LeftWorkingFaceWidth", "without that working face"},
        {41, "RightWorkingFaceWidth", "without that working face"},
        {41, "LeftSlopeFactor", "with that side upright"},
        {41, "RightSlopeFactor", "with that side upright"},
        {42, "WorkingFaceWidth", "without a working face"},
        {42, "SlopeFactor", "with upright sides"},
        {44, "LeftWorkingFaceWidth", "without that working face"},
        {44, "RightWorkingFaceWidth", "without that working face"},
        {45, "WorkingFaceWidth", "without a working face"},
        {56, "Depth", "without a hole, as its outline from its bottom to its top"},
        {56, "Outside", "as its hole alone"},
        // Read by the rules that ask whether a neighbour is concrete, or concrete cast in place:
        // without a material, slabs of type 19, spiral slabs and post-cast strips are both, slabs
        // of type 20 are concrete but not cast in place, other kinds are neither.
        {19, "Material", "as cast-in-place concrete"},
        {20, "Material", "as precast concrete"},
        {21, "Material", "as cast-in-place concrete"},
        {63, "Material", "as cast-in-place concrete"},
        // Voids (wall and ribbon openings, alcoves, slab holes) are of no material: not concrete,
        // with nothing taken for them.
        {7, "Material", ""},
        {9, "Material", ""},
        {13, "Material", ""},
        {14, "Material", ""},
        {24, "Material", ""},
        {CEveryKind, "Material", "as not concrete"},
        // An element drawn without them stands on its storey's floor and reaches up its storey; a
        // measure that reads the property itself reads 0.
        {CStoreyElevation, "BottomElev", "as 0, though its shape stands on its storey's floor"},
        {CStoreyElevation, "TopElev", "as 0, though its shape reaches its storey's top"},
    };
    return table;
}

struct TDefaultedReadHash {
    size_t operator()(const TQTKDefaultedRead& read) const
    {
        return std::hash<int>{}(read.element) * 31 + std::hash<const TQTKDefaultedProp*>{}(read.prop);
    }
};

// The defaulted reads of the latest calculation session.
TQTKSessionNotes<TQTKDefaultedRead, TDefaultedReadHash>& DefaultedReads()
{
    static TQTKSessionNotes<TQTKDefaultedRead, TDefaultedReadHash> reads;
    return reads;
}

bool HasRequiredPropsOf(int typeID)
{
    for (const TRequiredProps& kind : RequiredProps())
        if (kind.type == typeID)
            return true;
    return false;
}

bool Lacks(const TQTKPropValues& props, std::string_view name, bool& null)
{
    const TRDXValue* value = props.Find(name);
    null = value != nullptr;
    return !value || std::holds_alternative<std::monostate>(*value);
}

}  // namespace

bool HasRequiredProps(int typeID)
{
    static const auto kinds = [] {
        std::array<bool, CQTKMaxElementTypeID + 1> kinds{};
        for (int type = 0; type <= CQTKMaxElementTypeID; ++type)
            kinds[static_cast<size_t>(type)] = HasRequiredPropsOf(type);
        return kinds;
    }();
    return typeID >= 0 && typeID <= CQTKMaxElementTypeID && kinds[static_cast<size_t>(typeID)];
}

std::vector<TQTKLackedProp> FindLackedProps(int typeID, std::string_view shape, const TQTKPropValues& props)
{
    std::vector<TQTKLackedProp> lacked;
    if (shape.empty())
        return lacked;
    for (const TRequiredProps& kind : RequiredProps()) {
        if (kind.type != typeID || (!kind.shape.empty() && kind.shape != shape))
            continue;
        for (std::string_view name : kind.props)
            if (bool null = false; Lacks(props, name, null))
                lacked.push_back({name, null});
    }
    return lacked;
}

std::string LackedPropText(int elementID, int typeID, const TQTKLackedProp& prop)
{
    return "element " + std::to_string(elementID) + " (" + GetElementTypeName(typeID) + "), field \"props." +
           std::string(prop.name) + "\": the property is " + (prop.null ? "null" : "absent") +
           (prop.noStorey ? " and the element has no storey (\"floor\") to give it" : "");
}

std::string NoValueText(int elementID, int typeID, std::string_view field, std::string_view how)
{
    return "element " + std::to_string(elementID) + " (" + GetElementTypeName(typeID) + "), field \"" +
           std::string(field) + "\" has no value: " + std::string(how);
}

std::string PropAbsentMessage(int elementID, int typeID, const TQTKLackedProp& prop)
{
    return LackedPropText(elementID, typeID, prop) + ", and this measure needs it";
}

std::vector<TQTKDrawnProp> FindDrawnProps(int typeID, const TQTKPropValues& props)
{
    std::vector<TQTKDrawnProp> drawn;
    for (const TQTKDrawnProp& prop : DrawnProps())
        if (bool null = false; prop.type == typeID && Lacks(props, prop.name, null))
            drawn.push_back(prop);
    return drawn;
}

std::vector<const TQTKDefaultedProp*> FindDefaultedProps(int typeID, const TQTKPropValues& props)
{
    std::vector<const TQTKDefaultedProp*> defaulted;
    for (const TQTKDefaultedProp& prop : DefaultedProps())
        if (bool null = false; prop.type == typeID && !prop.taken.empty() && Lacks(props, prop.name, null))
            defaulted.push_back(&prop);
    return defaulted;
}

const TQTKDefaultedProp* FindDefaultedProp(int typeID, std::string_view name)
{
    const TQTKDefaultedProp* every = nullptr;
    for (const TQTKDefaultedProp& prop : DefaultedProps()) {
        if (prop.name != name)
            continue;
        if (prop.type == typeID)
            return prop.taken.empty() ? nullptr : &prop;
        if (prop.type == CEveryKind)
            every = &prop;
    }
    return every;
}

const TQTKDefaultedProp* FindStoreyElevationDefault(std::string_view name)
{
    for (const TQTKDefaultedProp& prop : DefaultedProps())
        if (prop.type == CStoreyElevation && prop.name == name)
            return &prop;
    return nullptr;
}

void NoteDefaultedRead(const TQTKDefaultedRead& read)
{
    DefaultedReads().Note(read);
}

std::vector<TQTKDefaultedRead> GetDefaultedReads()
{
    std::vector<TQTKDefaultedRead> reads = DefaultedReads().Get();
    // By element, then in the table's order (the properties are the table's lines).
    std::sort(reads.begin(), reads.end(), [](const TQTKDefaultedRead& a, const TQTKDefaultedRead& b) {
        return a.element != b.element ? a.element < b.element : std::less<>{}(a.prop, b.prop);
    });
    return reads;
}
