// An element that lacks a property its measures need (absent or null) is
// kept, and each item that reads it fails naming the element and the field;
// every other item of the bill is measured as before. The sweep takes one
// element of every kind in the sample building and leaves out each of its
// numeric properties in turn (then gives it as null): each item of the bill
// stays as it was, or fails naming that element and that field, or the
// property is one whose value then comes from elsewhere (the table below).
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Host/ElementModel/QTKElementDrawObj.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/ElementModel/QTKRequiredProps.h"
#include "Tools/qtkcalc/CheckCommand.h"
#include "Tools/qtkcalc/QTKTakeoff.h"
#include "tests/Support/ReadFault.h"
#include "tests/Support/RuleTableJson.h"

namespace {

std::filesystem::path Sample(const std::string& name)
{
    return std::filesystem::path(QTK_SOURCE_ROOT) / "examples" / name;
}

const nlohmann::json& SampleModel()
{
    static const nlohmann::json model = [] {
        std::ifstream in(Sample("building.json"));
        return nlohmann::json::parse(in);
    }();
    return model;
}

// The items of a bill by element, code and the code's turn within the element: the quantity, or
// the failure.
struct TBillItem {
    double quantity = 0.0;
    std::string failure;
};
using TBill = std::map<std::pair<int, std::string>, TBillItem>;

TBill TakeOff(const nlohmann::json& model, std::vector<std::string>* messages = nullptr, int threads = 1)
{
    const Ref<TQTKElementModel> loaded = TQTKElementModel::LoadFromText(model.dump(), Sample(""));
    AttachRuleSet(*loaded, Sample("rules/sample-rules.json"));
    TQTKTakeoffOptions options;
    options.threads = threads;
    if (messages)
        options.messages = [messages](std::string_view message) { messages->emplace_back(message); };
    const TQTKTakeoffResult result = RunTakeoff(*loaded, options);
    TBill bill;
    for (const TQTKTakeoffElement& element : result.elements) {
        std::map<std::string, int> turns;
        for (const TQTKTakeoffItem& item : element.items) {
            const std::string code = item.code.str() + "#" + std::to_string(turns[item.code.str()]++);
            bill[{element.id, code}] = {item.quantity, item.failure};
        }
    }
    return bill;
}

// Properties whose value, when an element leaves them out, comes from elsewhere: the storey, the
// shape, another property, or an allowance that is none when not given.
struct TFallback {
    int type;  // -1: every kind
    const char* prop;
    const char* from;
};
const TFallback CFallbacks[] = {
    {-1, "TopElev", "the shape's top, else the storey's top"},
    {-1, "BottomElev", "the shape's bottom, else the storey's elevation"},
    {15, "SectionHeight", "the line's height: \"Height\", else the storey's"},
    {47, "SectionHeight", "the line's height: \"Height\", else the storey's"},
    {0, "InnerOuterFlag", "none: an inner wall"},
    {3, "EDOPID", "the pier's parent"},
    {4, "FrameThickness", "none: no frame"},
    {5, "FrameThickness", "none: no frame"},
    {5, "AboveFloorHeight", "the storey's elevation"},
    {41, "LeftWorkingFaceWidth", "none: no working face"},
    {41, "RightWorkingFaceWidth", "none: no working face"},
    {41, "LeftSlopeFactor", "none: upright sides"},
    {41, "RightSlopeFactor", "none: upright sides"},
    {42, "WorkingFaceWidth", "none: no working face"},
    {42, "SlopeFactor", "none: upright sides"},
    {44, "LeftWorkingFaceWidth", "none: no working face"},
    {44, "RightWorkingFaceWidth", "none: no working face"},
    {45, "WorkingFaceWidth", "none: no working face"},
    {56, "Depth", "no hole: the sump's outline from its bottom to its top"},
    {56, "Outside", "none: the sump is only its hole"},
    {64, "Shape", "what the eave is drawn as"},
    // Drawn with its line, the element has the value its line is drawn with (the shape's axis
    // offset, else half its width; an insulating wall's thickness, as wide as its line).
    {1, "Thickness", "the width its line is drawn with"},
    {41, "AxisOffset", "the axis offset its line is drawn with, else half its width"},
    {44, "AxisOffset", "the axis offset its line is drawn with, else half its width"},
    {51, "AxisOffset", "the axis offset its line is drawn with, else half its width"},
    {80, "AxisOffset", "the axis offset its line is drawn with, else half its width"},
    // A spiral flight without its ring or its step size cannot be stepped: it is measured as its
    // plan up by its height, and the take-off names it so.
    {31, "InternalRadius", "the flight measured as its plan up by its height, named"},
    {31, "Width", "the flight measured as its plan up by its height, named"},
    {31, "SpiralAngle", "the flight measured as its plan up by its height, named"},
    {31, "StepHeight", "the flight measured as its plan up by its height, named"},
    {31, "Thickness", "the flight measured as its plan up by its height, named"},
};

// A property whose stated default the take-off names when a measure reads it.
bool IsNamedDefault(int type, const std::string& prop)
{
    for (const TQTKDefaultedProp* defaulted : FindDefaultedProps(type, TQTKPropValues()))
        if (defaulted->name == prop)
            return true;
    return false;
}

bool IsFallback(int type, const std::string& prop)
{
    for (const TFallback& fallback : CFallbacks)
        if ((fallback.type == -1 || fallback.type == type) && prop == fallback.prop)
            return true;
    return false;
}

// One element of each kind, the first in the file.
std::vector<const nlohmann::json*> ElementsOfEachKind()
{
    std::vector<const nlohmann::json*> elements;
    std::set<int> kinds;
    for (const nlohmann::json& element : SampleModel()["elements"])
        if (kinds.insert(element["type"].get<int>()).second)
            elements.push_back(&element);
    return elements;
}

// Leaves out (or gives as null) each numeric property of each element in turn, and says each
// item that neither stays nor fails naming the element and the property.
void SweepProps(bool asNull)
{
    const TBill base = TakeOff(SampleModel());
    int cases = 0;
    for (const nlohmann::json* element : ElementsOfEachKind()) {
        const int id = (*element)["id"].get<int>();
        const int type = (*element)["type"].get<int>();
        if (!element->contains("props"))
            continue;
        for (const auto& [prop, value] : (*element)["props"].items()) {
            if (!value.is_number())
                continue;
            ++cases;
            SCOPED_TRACE("element " + std::to_string(id) + " (type " + std::to_string(type) + "), " +
                         (asNull ? "null " : "absent ") + prop);
            const nlohmann::json model = WithoutProp(SampleModel(), id, prop, asNull);
            // A size the shape is made of: the reader refuses the element (its items and what
            // measures against it fail naming it, as elsewhere).
            if (const std::optional<EQTKModelError> refused = ReadFault(model.dump(), Sample(""))) {
                EXPECT_EQ(refused->Element(), id) << refused->what();
                continue;
            }
            std::vector<std::string> messages;
            const TBill bill = TakeOff(model, &messages);
            const std::string named = "element " + std::to_string(id) + " (";
            const std::string field = "field \"props." + prop + "\"";
            // A stated default that changes the bill is named with the element and the field.
            if (IsNamedDefault(type, prop) &&
                !std::equal(bill.begin(), bill.end(), base.begin(), base.end(), [](const auto& a, const auto& b) {
                    return a.first == b.first && a.second.quantity == b.second.quantity &&
                           a.second.failure == b.second.failure;
                })) {
                EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const std::string& m) {
                    return m.find(named) != std::string::npos &&
                           m.find(field + " has no value: measured ") != std::string::npos;
                })) << "the default is not named";
            }
            // A value from elsewhere may bill other items (a wall that is not said to be an outer
            // one is billed as an inner one).
            const bool fallback = IsFallback(type, prop);
            // An element whose object cannot be made without the property (its own, or a
            // neighbour's it is made with) has one item, its failure, which names them.
            for (const auto& [key, item] : base) {
                if (!bill.count(key) && !fallback) {
                    EXPECT_TRUE(bill.count({key.first, "#0"}))
                        << "item " << key.second << " of element " << key.first << " is gone";
                }
            }
            for (const auto& [key, item] : bill) {
                const auto was = base.find(key);
                if (was == base.end() && fallback && item.failure.empty())
                    continue;
                if (was == base.end() || (!item.failure.empty() && was->second.failure.empty())) {
                    EXPECT_NE(item.failure.find(named), std::string::npos)
                        << "item " << key.second << " of element " << key.first << ": " << item.failure;
                    EXPECT_NE(item.failure.find(field), std::string::npos)
                        << "item " << key.second << " of element " << key.first << ": " << item.failure;
                } else if (item.failure.empty() && !fallback) {
                    EXPECT_NEAR(item.quantity, was->second.quantity, 1e-9 * std::max(1.0, std::fabs(item.quantity)))
                        << "item " << key.second << " of element " << key.first;
                }
            }
        }
    }
    EXPECT_GT(cases, 200);
}

TEST(AbsentProps, AStatedDefaultThatChangesTheBillIsNamedWithItsElement)
{
    // Each left out of one element of the sample: the bill changes, and the take-off names the
    // element, the field and how it was measured.
    const struct {
        int id;
        const char* prop;
        const char* text;
    } cases[] = {
        {1007, "Material", "element 1007 (beam), field \"props.Material\" has no value: measured as not concrete"},
        // Asked only whether it is cast in place: post-cast strip 1048 then does not reach into it.
        {1056, "Material", "element 1056 (eave), field \"props.Material\" has no value: measured as not concrete"},
        {1036, "NeedCalcWaterProof",
         "element 1036 (floor finish), field \"props.NeedCalcWaterProof\" has no value: measured without "
         "waterproofing"},
        {1069, "InnerOuterFlag",
         "element 1069 (wall-face finish), field \"props.InnerOuterFlag\" has no value: measured as an inner face"},
        // The walls along a floor finish are found within its thickness below its top.
        {2029, "Thickness",
         "element 2029 (floor finish), field \"props.Thickness\" has no value: measured as of no thickness"},
        // A strip foundation unit's brick mould is kept within its width about its axis.
        {3601, "SectionWidth",
         "element 3601 (strip foundation unit), field \"props.SectionWidth\" has no value: measured as 0 wide"},
        // Drawn without them, an element stands on its storey's floor and reaches its top; a
        // measure that reads the property itself reads 0 (the foundation's scaffold 2.56 m2 to 0).
        {5001, "BottomElev",
         "element 5001 (isolated foundation), field \"props.BottomElev\" has no value: measured as 0, though its "
         "shape stands on its storey's floor"},
        {1065, "TopElev",
         "element 1065 (column cap), field \"props.TopElev\" has no value: measured as 0, though its shape reaches "
         "its storey's top"},
        {114, "LeftWorkingFaceWidth",
         "element 114 (ditch earth), field \"props.LeftWorkingFaceWidth\" has no value: measured without that "
         "working face"},
    };
    const TBill base = TakeOff(SampleModel());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> messages;
        const TBill bill = TakeOff(WithoutProp(SampleModel(), c.id, c.prop, false), &messages);
        EXPECT_FALSE(std::equal(bill.begin(), bill.end(), base.begin(), base.end(), [](const auto& a, const auto& b) {
            return a.first == b.first && a.second.quantity == b.second.quantity;
        }));
        EXPECT_EQ(std::count(messages.begin(), messages.end(), c.text), 1);
    }
}

// The notes the reading of a model makes.
std::vector<std::string> ReadingNotes(const nlohmann::json& model)
{
    return TQTKElementModel::LoadFromText(model.dump(), Sample(""))->GetNotes();
}

// The model with element `id` given without its entry `key`.
nlohmann::json WithoutEntry(nlohmann::json model, int id, const std::string& key)
{
    for (nlohmann::json& e : model["elements"])
        if (e["id"] == id)
            e.erase(key);
    return model;
}

TEST(AbsentProps, ABeamWithoutItsSectionHeightHangsToTheFloorAndIsNoted)
{
    // Beam 1007 without "SectionHeight" reaches from its storey's floor up to its top: its volume
    // grows, and the model notes it. A wall without "BottomElev" stands on its floor unnoted.
    const std::vector<std::string> beam = ReadingNotes(WithoutProp(SampleModel(), 1007, "SectionHeight", false));
    EXPECT_EQ(std::count(beam.begin(), beam.end(),
                         "element 1007 (beam), field \"props.SectionHeight\" has no value: measured from its storey's "
                         "floor up to its top"),
              1);
    // So does every kind measured by its section that hangs from its top: the same beam read as
    // one of them.
    for (const int type : {12, 17, 18, 47}) {
        nlohmann::json model = WithoutProp(SampleModel(), 1007, "SectionHeight", false);
        for (nlohmann::json& e : model["elements"])
            if (e["id"] == 1007)
                e["type"] = type;
        const std::vector<std::string> found = ReadingNotes(model);
        EXPECT_EQ(std::count(found.begin(), found.end(),
                             "element 1007 (" + GetElementTypeName(type) +
                                 "), field \"props.SectionHeight\" has no value: measured from its storey's floor up "
                                 "to its top"),
                  1)
            << type;
    }
    EXPECT_GT(TakeOff(WithoutProp(SampleModel(), 1007, "SectionHeight", false)).at({1007, "TJ#0"}).quantity,
              TakeOff(SampleModel()).at({1007, "TJ#0"}).quantity);
    for (const std::string& note : ReadingNotes(WithoutProp(SampleModel(), 1014, "BottomElev", false)))
        EXPECT_EQ(note.find("1014"), std::string::npos) << note;
}

TEST(AbsentProps, ABrickMouldWithoutItsSubSolidsIsNotedAsNone)
{
    // Strip foundation unit 3601 gives its mould's thickness but not the mould's drawn sub-solids:
    // its brick mould volume is 0 (1.014 m3 with them), and the reading notes it.
    const nlohmann::json model = WithoutEntry(SampleModel(), 3601, "subSolids");
    const std::vector<std::string> notes = ReadingNotes(model);
    EXPECT_EQ(std::count(notes.begin(), notes.end(),
                         "element 3601 (strip foundation unit), field \"subSolids\" has no value: its brick mould "
                         "(\"props.BrickMoldThickness\" 120) is measured as none"),
              1);
    EXPECT_EQ(TakeOff(model).at({3601, "ZTMTJ#0"}).quantity, 0);
    for (const std::string& note : ReadingNotes(SampleModel()))
        EXPECT_EQ(note.find("subSolids"), std::string::npos) << note;
}

TEST(AbsentProps, AUnitWithoutItsCompositeIsMeasuredAloneAndNoted)
{
    // Isolated foundation unit 3011 without its parent: foundation 101 measures its other unit
    // alone (its largest unit perimeter 6.4 m becomes 4), and the reading notes the unit once.
    const nlohmann::json model = WithoutEntry(SampleModel(), 3011, "parent");
    const std::vector<std::string> notes = ReadingNotes(model);
    EXPECT_EQ(std::count(notes.begin(), notes.end(),
                         "element 3011 (isolated foundation unit), field \"parent\" has no value: measured alone, as "
                         "a part of no composite element"),
              1);
    EXPECT_EQ(TakeOff(model).at({101, "ZDZC#0"}).quantity, 4);
    for (const std::string& note : ReadingNotes(SampleModel()))
        EXPECT_EQ(note.find("composite"), std::string::npos) << note;
}

TEST(AbsentProps, EachItemStaysOrFailsNamingTheElementAndField)
{
    SweepProps(false);
}

TEST(AbsentProps, NullIsAbsent)
{
    SweepProps(true);
}

// The model with the bedding's thickness and one backfill layer's depth left out.
nlohmann::json LackingModel()
{
    nlohmann::json model = SampleModel();
    for (nlohmann::json& e : model["elements"])
        if (e["id"] == 120)
            e["props"].erase("Thickness");
        else if (e["id"] == 3181)
            e["props"]["Depth"] = nullptr;
    return model;
}

TEST(AbsentProps, TheElementsItemsFailAndTheRestAreMeasured)
{
    const TBill base = TakeOff(SampleModel());
    const TBill bill = TakeOff(LackingModel());
    int failed = 0;
    for (const auto& [key, item] : bill) {
        if (key.first != 120 && key.first != 3181) {
            // A neighbour's item stays, or fails where it reads what the two lack, naming it.
            if (item.failure == base.at(key).failure) {
                EXPECT_EQ(item.quantity, base.at(key).quantity) << key.first << " " << key.second;
            } else {
                EXPECT_TRUE(item.failure.find("element 3181 (earthwork backfill unit), field \"props.Depth\"") !=
                                std::string::npos ||
                            item.failure.find("element 120 (bedding), field \"props.Thickness\"") != std::string::npos)
                    << item.failure;
            }
            continue;
        }
        ++failed;
        const std::string expected = key.first == 120 ? "element 120 (bedding), field \"props.Thickness\": the "
                                                        "property is absent, and this measure needs it"
                                                      : "element 3181 (earthwork backfill unit), field "
                                                        "\"props.Depth\": the property is null, and this measure "
                                                        "needs it";
        EXPECT_NE(item.failure.find(expected), std::string::npos) << item.failure;
        EXPECT_EQ(item.failure.find("assert"), std::string::npos) << item.failure;
    }
    EXPECT_GT(failed, 0);
}

TEST(AbsentProps, ReadsFailOnlyForWhatTheElementLacks)
{
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromText(LackingModel().dump(), Sample(""));
    const IQTKElementDrawObj* bedding = nullptr;
    for (int i = 0; i < model->GetElementCount(); ++i)
        if (model->GetElement(i)->GetIndexKey() == 120)
            bedding = model->GetElement(i);
    ASSERT_NE(bedding, nullptr);
    const IPropValues* props = bedding->GetPropValues();
    EXPECT_THROW(props->GetFloat("Thickness"), EQTKPropAbsent);
    EXPECT_THROW(props->GetInteger("thickness", 7), EQTKPropAbsent);  // names compare without case
    EXPECT_FALSE(props->HasProp("Thickness"));                        // asking whether it is there is no read
    EXPECT_EQ(props->GetFloat("TopElev"), -1500.0);
    EXPECT_EQ(props->GetFloat("NoSuchProperty", 3.0), 3.0);
    EXPECT_EQ(LackedPropsOf(bedding),
              std::vector<std::string>{"element 120 (bedding), field \"props.Thickness\": the property is absent"});
}

TEST(AbsentProps, CheckNamesEachElementAndField)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("absent-props-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << LackingModel().dump();
    std::ostringstream out, err;
    const int code = RunCheckCommand(file.string(), out, err, false);
    std::filesystem::remove(file);
    EXPECT_EQ(code, 1);
    const std::string text = err.str();
    EXPECT_NE(text.find("element 120 (bedding), field \"props.Thickness\": the property is absent\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("element 3181 (earthwork backfill unit), field \"props.Depth\": the property is null\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("2 properties that measures need are absent or null: the items that need them fail"),
              std::string::npos)
        << text;
}

// The sample without the given elements (a balcony's parts, a composite's units), and without the
// storey of another.
nlohmann::json WithoutElements(const std::set<int>& gone, int withoutFloor = 0)
{
    nlohmann::json model = SampleModel();
    nlohmann::json& elements = model["elements"];
    elements.erase(std::remove_if(elements.begin(), elements.end(),
                                  [&](const nlohmann::json& e) { return gone.count(e["id"].get<int>()) > 0; }),
                   elements.end());
    return WithoutEntry(std::move(model), withoutFloor, "floor");
}

std::vector<std::string> PartsWarnings(const std::vector<std::string>& messages)
{
    std::vector<std::string> warnings;
    for (const std::string& m : messages)
        if (m.find(") has no parts") != std::string::npos || m.find(") has no units") != std::string::npos)
            warnings.push_back(m);
    return warnings;
}

TEST(AbsentParts, ABalconyOrCompositeWithoutPartsIsNamedOnce)
{
    const struct {
        std::set<int> gone;
        int withoutFloor;
        const char* text;  // nil: nothing named
    } cases[] = {
        {{}, 0, nullptr},
        {{2054},
         0,
         "warning: element 2053 (balcony) has no parts (no element names it in \"CompositeEDOPID\"): what they would "
         "make up is measured 0"},
        {{3131},
         0,
         "warning: element 113 (strip foundation) has no units (no strip foundation unit has it as its \"parent\"): "
         "what they would make up is measured 0"},
        {{3011, 3012},
         0,
         "warning: element 101 (isolated foundation) has no units (no isolated foundation unit has it as its "
         "\"parent\"): what they would make up is measured 0"},
        {{3151, 3152, 3153, 3154},
         0,
         "warning: element 115 (trench) has no units (no trench unit has it as its \"parent\"): what they would make "
         "up is measured 0"},
        {{1061, 1062, 1063},
         0,
         "warning: element 1060 (insulating wall) has no units (no insulating wall unit has it as its \"parent\"): "
         "what they would make up is measured 0"},
        {{3181, 3182},
         0,
         "warning: element 118 (pit backfill) has no units (no earthwork backfill unit has it as its \"parent\"): "
         "what they would make up is measured 0"},
        {{3231, 3232},
         0,
         "warning: element 123 (ditch backfill) has no units (no earthwork backfill unit has it as its \"parent\"): "
         "what they would make up is measured 0"},
        // An item of its own fails naming it (it has no storey): that says it already.
        {{3011, 3012}, 101, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "none");
        std::vector<std::string> messages;
        TakeOff(WithoutElements(c.gone, c.withoutFloor), &messages);
        EXPECT_EQ(PartsWarnings(messages), c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{});
    }
}

TEST(AbsentParts, NamedInElementOrderOnAnyNumberOfThreads)
{
    const nlohmann::json model = WithoutElements({2054, 3131, 1061, 1062, 1063, 3011, 3012});
    std::vector<std::string> one, four;
    TakeOff(model, &one, 1);
    TakeOff(model, &four, 4);
    const std::vector<std::string> warnings = PartsWarnings(four);
    ASSERT_EQ(warnings.size(), 4u);
    for (const auto& [k, id] : {std::pair{0, 101}, {1, 113}, {2, 1060}, {3, 2053}})
        EXPECT_EQ(warnings[k].rfind("warning: element " + std::to_string(id) + " (", 0), 0u) << warnings[k];
    EXPECT_EQ(PartsWarnings(one), warnings);
}

}  // namespace
