// Properties that the measures of an element kind read and that nothing else
// gives: a bedding's "Thickness", a flight's "Height" and "StepHeight", a
// backfill layer's "Depth". An element that lacks one (absent or null) is kept
// (a building converted from another program often lacks some), and every
// read of it by a measure raises EQTKPropAbsent, which fails that measure's
// item naming the element and the field; the rest of the bill is measured.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TQTKPropValues;

// A measure read a property that its element lacks and that nothing else
// gives.
class EQTKPropAbsent : public std::runtime_error {
public:
    EQTKPropAbsent(int element, const std::string& message) : std::runtime_error(message), element_(element) {}
    // The id of the element that lacks it.
    int Element() const noexcept { return element_; }

private:
    int element_;
};

// One property an element lacks: its name as the kind's table gives it, and
// whether the element gives it as null (else it leaves it out).
struct TQTKLackedProp {
    std::string_view name;
    bool null = false;
    // An elevation the element's storey would give, and it has none ("floor").
    bool noStorey = false;
};

// A property a kind's measures read that its line shape gives when the
// element leaves it out (or gives null): the value it is drawn with, the
// line's axis offset (`axisOffset`, else "AxisOffset", else half its width)
// or its width. The element then has it, so that every measure reads one
// value, the drawn one.
enum class TQTKDrawnValue { AxisOffset, Width };
struct TQTKDrawnProp {
    int type;
    std::string_view name;
    TQTKDrawnValue value;
};

// The drawn properties of the kind that the element lacks.
std::vector<TQTKDrawnProp> FindDrawnProps(int typeID, const TQTKPropValues& props);

// A property a kind's measures take a stated value for when the element leaves it out (or gives
// null): a wall without "InnerOuterFlag" is an inner one, an opening without "FrameThickness" has
// no frame, a ditch without its working faces and slopes has none. `taken` says how it is then
// measured ("as an inner wall"); empty for a kind that has no such property by its nature (a slab
// hole's "Material"), which is not named. A measure's read of one that its element lacks is noted
// (the element's property values know them, TQTKPropValues::SetLacked), and the take-off names each.
struct TQTKDefaultedProp {
    int type;
    std::string_view name;
    std::string_view taken;
};

// The defaulted properties of the kind that the element lacks.
std::vector<const TQTKDefaultedProp*> FindDefaultedProps(int typeID, const TQTKPropValues& props);
// "element 1014 (wall), field "props.InnerOuterFlag" has no value: measured as an inner wall": an
// element's field without a value, and how the element is measured without it (`how`).
std::string NoValueText(int elementID, int typeID, std::string_view field, std::string_view how);
// The kind's stated default of the property (its own, else every kind's); nil for none, and for a
// kind that has none by its nature.
const TQTKDefaultedProp* FindDefaultedProp(int typeID, std::string_view name);
// "BottomElev" or "TopElev" left out of an element whose shape took it from its storey: a measure
// that reads the property reads 0.
const TQTKDefaultedProp* FindStoreyElevationDefault(std::string_view name);

// A read of a defaulted property its element lacks: the element, and the property as
// FindDefaultedProps gave it.
struct TQTKDefaultedRead {
    int element;
    const TQTKDefaultedProp* prop;
    bool operator==(const TQTKDefaultedRead&) const = default;
};
void NoteDefaultedRead(const TQTKDefaultedRead& read);
// The reads of this calculation session, each once, by element and then in the order of the
// kinds' table: the same whichever thread read what.
std::vector<TQTKDefaultedRead> GetDefaultedReads();

// Whether the measures of the kind need properties nothing else gives.
bool HasRequiredProps(int typeID);

// The properties the measures of the kind need that the element lacks, in
// the order of the kind's table; none for a kind without such properties, and
// none for an element given only by a solid (`shape` "", else the shape's
// "kind" as the model file gives it), whose solid gives its sizes.
std::vector<TQTKLackedProp> FindLackedProps(int typeID, std::string_view shape, const TQTKPropValues& props);

// The element and the field of a property it lacks, and how: `element 120
// (bedding), field "props.Thickness": the property is absent`.
std::string LackedPropText(int elementID, int typeID, const TQTKLackedProp& prop);
// What EQTKPropAbsent says when a measure reads it: the same, ", and this
// measure needs it".
std::string PropAbsentMessage(int elementID, int typeID, const TQTKLackedProp& prop);
