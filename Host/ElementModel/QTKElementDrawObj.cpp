/*
 * Holds an element's property values, parses the text of parametric shapes and builds the draw
 * object that joins them to parent, children and solids. CreateElementDrawObj picks the class from
 * what the data offer, so a cast to the haunch or section interface tells whether an element has
 * it. Numeric reads check lacked_ first and may throw before the name is looked up; text reads and
 * the functions that list lacks, faults and refusals do not. Parent links and the calculation
 * object are set after construction, and the child pointers handed out are borrowed.
 */
#include "Host/ElementModel/QTKElementDrawObj.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/KeptText.h"
#include "Host/Runtime/NameList.h"
#include "Host/Runtime/SysUtils.h"

// ---------------------------------------------------------------------------
// Property values.

namespace {

// A number from a property value; false for null and for a text that is not
// a number.
bool ValueAsNumber(const TRDXValue& value, double& number)
{
    if (const auto* i = std::get_if<std::int64_t>(&value))
        number = static_cast<double>(*i);
    else if (const auto* d = std::get_if<double>(&value))
        number = *d;
    else if (const auto* b = std::get_if<bool>(&value))
        number = *b ? 1.0 : 0.0;
    else if (const auto* s = std::get_if<std::string>(&value)) {
        // Leading blanks are skipped because from_chars takes none, and the number must then reach
        // the end of the text: "  12" gives 12, while "12 mm" and "12 " fail. A failed parse may
        // still have written to number (12 for "12 mm"), so callers must go by the result.
        const char* first = s->data();
        const char* last = first + s->size();
        while (first < last && *first == ' ')
            ++first;
        const auto [end, ec] = std::from_chars(first, last, number);
        return ec == std::errc() && end == last;
    } else
        return false;
    return true;
}

}  // namespace

TQTKPropValues::TQTKPropValues(std::vector<std::pair<std::string, TRDXValue>> values)
{
    values_.reserve(values.size());
    for (auto& [name, value] : values)
        values_.push_back(TProp{KeptText(name), std::move(value)});
    // Built only once the list is complete, since the index answers with places in values_. Find
    // tests the same threshold, and the two must stay in step.
    if (values_.size() > CScannedCount)
        index_.Build(GetPropCount(), PropName());
}

const TRDXValue* TQTKPropValues::Find(std::string_view name) const
{
    if (values_.size() <= CScannedCount) {
        // The first of a name given twice, as the index keeps it. Names are
        // mostly asked in the case the model gives them: a plain comparison
        // first.
        for (const TProp& prop : values_)
            if (prop.name->size() == name.size() && (std::memcmp(prop.name->data(), name.data(), name.size()) == 0 ||
                                                     TRDXNameIndex::Same(*prop.name, name)))
                return &prop.value;
        return nullptr;
    }
    // The index gives a place in values_, negative when the name is not held.
    const int i = index_.Find(name, PropName());
    return i < 0 ? nullptr : &values_[static_cast<size_t>(i)].value;
}

// A property that is not there is not null: this is true only for one that is present and holds no
// value.
bool TQTKPropValues::IsPropNull(std::string_view name) const
{
    const TRDXValue* value = Find(name);
    return value && std::holds_alternative<std::monostate>(*value);
}

double TQTKPropValues::GetFloat(std::string_view name, double defaultValue) const
{
    // What the element lacks it has no value of: the read fails. The few elements that lack a
    // property take this branch; the others read as they would without it.
    if (lacked_) [[unlikely]]
        RaiseIfLacked(name);
    // RaiseIfLacked returns normally for names it has nothing against, so the read goes on here.
    // An absent name, a null and a text that is no number all give the default.
    const TRDXValue* value = Find(name);
    double number = 0.0;
    return value && ValueAsNumber(*value, number) ? number : defaultValue;
}

int TQTKPropValues::GetInteger(std::string_view name, int defaultValue) const
{
    if (lacked_) [[unlikely]]
        RaiseIfLacked(name);  // as GetFloat
    return GivenInteger(name, defaultValue);
}

// Reads without the check for lacked properties, so it does not throw for them as GetInteger does.
int TQTKPropValues::GivenInteger(std::string_view name, int defaultValue) const
{
    const TRDXValue* value = Find(name);
    double number = 0.0;
    // The range is tested before the cast, since casting a double that does not fit an int is
    // undefined. NaN, infinities and -2147483648 give the default.
    if (!value || !ValueAsNumber(*value, number) || !std::isfinite(number) || std::abs(number) > 2147483647.0)
        return defaultValue;
    // 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(std::round(number));  // halves away from zero
}

void TQTKPropValues::SetLacked(int elementID, int typeID, std::vector<TQTKLackedProp> lacked,
                               std::vector<const TQTKDefaultedProp*> defaulted)
{
    // With both lists empty lacked_ stays null, which keeps numeric reads on their short path. An
    // earlier refusal is dropped too.
    lacked_.reset();
    if (!lacked.empty() || !defaulted.empty())
        lacked_ =
            std::make_unique<const TLacked>(TLacked{elementID, typeID, std::move(lacked), {}, std::move(defaulted)});
}

// Replaces whatever SetLacked stored. The text must not be empty, because RaiseIfLacked takes only
// a non-empty one for a refusal.
void TQTKPropValues::SetRefused(int elementID, std::string refusal)
{
    lacked_ = std::make_unique<const TLacked>(TLacked{elementID, 0, {}, std::move(refusal)});
}

// The reference lasts until the next SetLacked or SetRefused; with nothing recorded it is to a
// shared empty list.
const std::vector<TQTKLackedProp>& TQTKPropValues::Lacked() const noexcept
{
    static const std::vector<TQTKLackedProp> none;
    return lacked_ ? lacked_->props : none;
}

// Call only with lacked_ set. A refusal comes first and fails the read whatever the name; then a
// lacked name throws, while a defaulted one is only noted and the read goes on.
void TQTKPropValues::RaiseIfLacked(std::string_view name) const
{
    if (!lacked_->refusal.empty())
        throw EQTKRefusedElement(lacked_->refusal);
    for (const TQTKLackedProp& prop : lacked_->props)
        if (SameText(prop.name, name))
            throw EQTKPropAbsent(lacked_->elementID, PropAbsentMessage(lacked_->elementID, lacked_->typeID, prop));
    for (const TQTKDefaultedProp* prop : lacked_->defaulted)
        if (SameText(prop->name, name))
            NoteDefaultedRead({lacked_->elementID, prop});
}

std::string TQTKPropValues::GetPropString(std::string_view name, std::string_view defaultValue) const
{
    const TRDXValue* value = Find(name);
    if (!value || std::holds_alternative<std::monostate>(*value))
        return std::string(defaultValue);
    if (const auto* s = std::get_if<std::string>(value))
        return *s;
    if (const auto* b = std::get_if<bool>(value))
        return *b ? "True" : "False";
    if (const auto* i = std::get_if<std::int64_t>(value))
        return std::to_string(*i);
    // What is left must be a double: std::get throws for any other kind, so a new kind of value
    // needs its own branch above.
    return FloatToStr(std::get<double>(*value));
}

std::string TQTKPropValues::GetPropName(int index) const
{
    QTK_ASSERT(index >= 0 && index < GetPropCount());
    return *values_[static_cast<size_t>(index)].name;
}

double EdoPropValueFloat(const IPropValues* values, std::string_view name, double defaultValue)
{
    return values ? values->GetFloat(name, defaultValue) : defaultValue;
}

int EdoPropValueInteger(const IPropValues* values, std::string_view name, int defaultValue)
{
    return values ? values->GetInteger(name, defaultValue) : defaultValue;
}

// ---------------------------------------------------------------------------
// Parametric information.

std::string VariantToParamPolyString(const IPropValues* values, std::string_view name)
{
    if (!values || !values->HasProp(name) || values->IsPropNull(name))
        return {};
    return values->GetPropString(name);
}

namespace {

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Unlike ValueAsNumber it trims both ends. The whole text must be used up, so for an integer T
// "3.5" fails at the point.
template <class T>
bool ParseNumber(std::string_view text, T& value)
{
    text = TrimBlanks(text);
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

}  // namespace

// Reads a kind followed by code=value items: "3; B=400; H = 600;" gives kind 3 with B 400 and H
// 600. Empty items after the kind are skipped, but an empty text fails for want of a kind. The
// result is built aside, so section is unchanged on failure.
bool StringToParamPoly(std::string_view text, TQTKParamPolySection& section)
{
    TQTKParamPolySection parsed;
    size_t pos = 0;
    bool first = true;
    while (pos <= text.size()) {
        // For the last item find gives npos, which is cut to the text's size; pos then becomes
        // size + 1 and ends the loop.
        const size_t next = std::min(text.find(';', pos), text.size());
        const std::string_view item = TrimBlanks(text.substr(pos, next - pos));
        pos = next + 1;
        if (first) {
            if (!ParseNumber(item, parsed.kind))
                return false;
            first = false;
            continue;
        }
        if (item.empty())
            continue;
        const size_t equals = item.find('=');
        double value = 0.0;
        // The item is split at its first equals sign, so "B=1=2" fails because "1=2" is no number.
        if (equals == std::string_view::npos || TrimBlanks(item.substr(0, equals)).empty() ||
            !ParseNumber(item.substr(equals + 1), value))
            return false;
        parsed.params.emplace_back(std::string(TrimBlanks(item.substr(0, equals))), value);
    }
    section = std::move(parsed);
    return true;
}

bool TParamPolyInfo::HasProp(std::string_view code) const
{
    for (const auto& param : params_)
        if (SameText(param.first, code))
            return true;
    return false;
}

// Gives the first match when a code is repeated. A missing code reads as 0.0, just like a stored
// zero; HasProp tells them apart.
double TParamPolyInfo::AsDouble(std::string_view code) const
{
    for (const auto& param : params_)
        if (SameText(param.first, code))
            return param.second;
    return 0.0;
}

// ---------------------------------------------------------------------------
// Optional interfaces.

TQTKBeamHaunchInfoList::TQTKBeamHaunchInfoList(const std::vector<TQTKBeamHaunchData>& items)
{
    for (const auto& item : items)
        items_.push_back(MakeRef<TQTKBeamHaunchInfo>(item));
}

// The pointer is borrowed from the list, which holds the reference.
IQTKBeamHaunchInfo* TQTKBeamHaunchInfoList::GetItem(int index) const
{
    QTK_ASSERT(index >= 0 && index < GetCount());
    return items_[static_cast<size_t>(index)].get();
}

namespace {

// The class itself is what makes the haunch interface available to a cast. The list it returns is
// borrowed and may be nil.
class TQTKBeamDrawObj final : public TQTKElementDrawObj, public IQTKBeamHaunchInfoOwner {
public:
    using TQTKElementDrawObj::TQTKElementDrawObj;
    IQTKBeamHaunchInfoList* GetHaunchInfos() const override { return Data().haunches.get(); }
};

// Needs sectionPolygon set, which CreateElementDrawObj checks before choosing this class. Each
// call gives a fresh clone for the caller to own.
class TQTKSectionSourceDrawObj final : public TQTKElementDrawObj, public IQTKSectionPolygonSource {
public:
    using TQTKElementDrawObj::TQTKElementDrawObj;
    std::unique_ptr<TVRMMultiPolygon2d> GetSectionPolygon() const override { return Data().sectionPolygon->Clone(); }
};

}  // namespace

Ref<TQTKElementDrawObj> CreateElementDrawObj(TQTKElementDrawObjData data)
{
    // No class here offers both interfaces, so data asking for both would lose one of them.
    QTK_ASSERT(!(data.offersHaunches && data.sectionPolygon));
    if (data.offersHaunches)
        return Ref<TQTKElementDrawObj>(new TQTKBeamDrawObj(std::move(data)));
    if (data.sectionPolygon)
        return Ref<TQTKElementDrawObj>(new TQTKSectionSourceDrawObj(std::move(data)));
    return MakeRef<TQTKElementDrawObj>(std::move(data));
}

std::string GetMatchedMaterial(const IQTKElementDrawObj* drawObj)
{
    const auto* owner = FastCast<const IQTKMatchedMaterialOwner>(drawObj);
    return owner ? owner->GetMatchedMaterial() : std::string();
}

// Goes through Lacked() and not through the numeric reads, so listing what is lacked does not
// throw.
std::vector<std::string> LackedPropsOf(const IQTKElementDrawObj* drawObj)
{
    std::vector<std::string> texts;
    const auto* own = FastCast<const TQTKElementDrawObj>(drawObj);
    if (!own || !own->Data().props)
        return texts;
    for (const TQTKLackedProp& prop : own->Data().props->Lacked())
        texts.push_back(LackedPropText(own->GetIndexKey(), own->GetElementTypeID(), prop));
    return texts;
}

// The main solid's fault comes first, then those of the part solids in their order; solids with an
// empty fault text are passed over.
std::vector<std::string> SolidFaultsOf(const IQTKElementDrawObj* drawObj)
{
    std::vector<std::string> faults;
    const auto* own = FastCast<const TQTKElementDrawObj>(drawObj);
    if (!own)
        return faults;
    const TQTKElementDrawObjData& data = own->Data();
    if (data.solid && !data.solid->fault.empty())
        faults.push_back(own->SolidFault(*data.solid));
    for (const TQTKSolidData& sub : data.subSolids)
        if (!sub.fault.empty())
            faults.push_back(own->SolidFault(sub));
    return faults;
}

std::string RefusalOf(const IQTKElementDrawObj* drawObj)
{
    const auto* own = FastCast<const TQTKElementDrawObj>(drawObj);
    return own ? own->Data().refusal : std::string();
}

std::string TQTKElementDrawObj::SolidFault(const TQTKSolidData& solid) const
{
    return "element " + std::to_string(GetIndexKey()) + ", field \"" + solid.field + "\": " + solid.fault;
}

// ---------------------------------------------------------------------------
// Draw object.

TQTKElementDrawObj::TQTKElementDrawObj(TQTKElementDrawObjData data)
    : typeID_(data.typeID), floorID_(data.floorID), data_(std::move(data))
{
    // An element given no properties gets an empty set, so its reads return their defaults.
    if (!data_.props)
        data_.props = MakeRef<TQTKPropValues>();
}

TQTKElementDrawObj::~TQTKElementDrawObj()
{
    // The calculation object goes first, while the data it may read are whole.
    calcEDO_.Set(nullptr);
}

IQTKElementDrawObj* TQTKElementDrawObj::GetChild(int index) const
{
    QTK_ASSERT(index >= 0 && index < GetChildCount());
    return children_[static_cast<size_t>(index)];
}

// Links both ways. Each call with a parent appends to that parent's children, so call it once per
// child; the order of calls is the order GetChild counts in. Nil clears only the upward link.
void TQTKElementDrawObj::SetParent(TQTKElementDrawObj* parent)
{
    parent_ = parent;
    if (parent)
        parent->children_.push_back(this);
}

// Wraps the borrowed pointer in a reference of its own, for callers that keep the object.
Ref<IInterface> TQTKElementDrawObj::GetCalcEDO() const
{
    return Ref<IInterface>(PeekCalcEDO());
}

IInterface* TQTKElementDrawObj::PeekCalcEDO() const
{
    // Read without the holder's lock: every thread of a calculation asks for
    // its neighbours' objects all the time. An element's object is set once,
    // when first made, and dropped only when the calculation has ended, so
    // the object read is never freed under the reader.
    return calcEDO_.Peek();
}

void TQTKElementDrawObj::SetCalcEDO(IInterface* edo)
{
    calcEDO_.Set(Ref<IInterface>(edo));
}

namespace {

// Nil for no record, for a record whose object is no draw object and for the element itself, so an
// element never counts as related to itself.
const IQTKElementDrawObj* OtherElement(const IQTKElementDrawObj* self, const IRDXRecord* record)
{
    const auto* other = record ? FastCast<const IQTKElementDrawObj>(record->GetObject()) : nullptr;
    return other == self ? nullptr : other;
}

}  // namespace

// Accepts the direct links in either direction: this element's parent or owner, and elements that
// name it as theirs. Two children of one parent do not accept each other through that parent.
bool TQTKElementDrawObj::AcceptsRelated(const IRDXRecord* record) const
{
    const IQTKElementDrawObj* other = OtherElement(this, record);
    return other && (other == parent_ || other == owner_ || other->GetParentDrawObj() == this ||
                     other->GetOwnerObject() == this);
}

// Looser than AcceptsRelated: any other element's record will do, linked or not.
bool TQTKElementDrawObj::IsRelated(const IRDXRecord* record, int /*flag*/) const
{
    return OtherElement(this, record) != nullptr;
}

std::unique_ptr<TParamPolyInfo> TQTKElementDrawObj::GetPolyInfo() const
{
    // A copy for the caller to own, so changing it leaves the element's data as they were.
    return data_.polyInfo ? std::make_unique<TParamPolyInfo>(*data_.polyInfo) : nullptr;
}

// Looks at direct children only, not at theirs. Several may share a subID; they come in the order
// they were attached, as borrowed pointers.
std::vector<IQTKElementDrawObj*> TQTKElementDrawObj::FindSubEDOByID(int subID) const
{
    std::vector<IQTKElementDrawObj*> found;
    for (TQTKElementDrawObj* child : children_)
        if (child->data_.subID == subID)
            found.push_back(child);
    return found;
}
