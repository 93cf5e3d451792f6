// Reading a building model file (docs/model-format.md): the element part
// into draw objects, the project, floors and element records into tables.
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Host/ElementModel/QTKCompositeKinds.h"
#include "Host/ElementModel/QTKElementDrawObj.h"
#include "Host/ElementModel/QTKElementLimits.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/ElementModel/QTKFlightSolids.h"
#include "Host/ElementModel/QTKOpeningSolidShape.h"
#include "Host/ElementModel/QTKRequiredProps.h"
#include "Host/ElementModel/QTKShapes.h"
#include "Host/ElementModel/QTKSolidShapes.h"
#include "Host/ElementModel/QTKSpiralSlabSolid.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/RDX/RDXIntf.h"
#include "Host/RDX/RDXJsonModel.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/FileText.h"
#include "Host/Runtime/JsonText.h"
#include "Host/Runtime/NameList.h"
#include "Host/Runtime/SharedOut.h"
#include "Host/Runtime/SysUtils.h"
#include "Host/VRM/Geometry2d/VRMBoxGrid2d.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMSelfCrossing3d.h"

using nlohmann::json;

namespace {

constexpr size_t CBriefLength = 40;
// A spiral slab drawn as a point takes its outline from its properties.
constexpr int CPierType = 3;
constexpr int CSpiralSlabType = 21;
constexpr int CStraightFlightType = 30;
constexpr int CSpiralFlightType = 31;
// The most steps one flight has: a flight climbs a storey or a few, never thousands of steps
// (the bound of every count of a model).
constexpr int CMaxFlightSteps = static_cast<int>(CQTKMaxModelCount);

// The fields of an element record besides its properties, in the order of a
// row object's members (byte order). A property takes none of these names;
// "Name" holds the element's name.
constexpr std::string_view CRecordFieldNames[] = {"ElementPID", "ElementTypeID", "FloorID",  "ID",
                                                  "Name",       "OwnerID",       "ParentID", "UnitFlag"};
static_assert(std::is_sorted(std::begin(CRecordFieldNames), std::end(CRecordFieldNames)));

// Appends the start of a value's JSON text to `out`, stopping once `out`
// holds more than CBriefLength characters (a huge value is not written out).
void AppendBrief(const json& v, std::string& out)
{
    if (out.size() > CBriefLength)
        return;
    if (v.is_array() || v.is_object()) {
        out += v.is_array() ? '[' : '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end() && out.size() <= CBriefLength; ++it) {
            out += first ? "" : ", ";
            first = false;
            if (v.is_object())
                out += json(it.key()).dump() + ": ";
            AppendBrief(it.value(), out);
        }
        out += v.is_array() ? ']' : '}';
    } else if (v.is_string() && v.get_ref<const std::string&>().size() > CBriefLength) {
        out += json(v.get_ref<const std::string&>().substr(0, CBriefLength)).dump();
    } else {
        out += v.dump();
    }
}

// A value for a message: its first characters.
std::string Brief(const json& v)
{
    std::string text;
    AppendBrief(v, text);
    return text.size() > CBriefLength ? text.substr(0, CBriefLength - 3) + "..." : text;
}

// Values nest at most this deep in a model file (an element's fields are
// three levels below the file's top).
constexpr size_t CMaxNesting = 64;
// A name (a member "name", in any case: an element's, a storey's, the
// project's, a region's, a table's) is at most this many bytes: a storey's
// name stands on every line of its bill.
constexpr size_t CMaxNameLength = 4096;
// A host reading a model hears how far it has got every so many elements.
constexpr size_t CProgressStep = 4096;

// Parses a model file's text. Keeps track of where the parser is, so that a
// fault (a syntax error, a number beyond the range of a double, nesting
// deeper than CMaxNesting, a text longer than CQTKMaxJsonText or a name
// longer than CMaxNameLength) names the element and the field; a long text is
// refused as soon as the parser has read past the bound. It reads the
// text as a stream of events into the document builder: the library's
// filtering parser searched the parent's members for a dropped value at the
// end of every object, a cost that grew with the square of the elements.
class TModelParser {
public:
    explicit TModelParser(const TQTKModelReadProgress& progress) : progress_(progress) {}

    json Parse(std::string_view text)
    {
        if (progress_)
            progress_("parsing the file", 0, 0);
        if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
            throw EQTKModelError("the model file holds a NUL byte at offset " + std::to_string(nul) +
                                 " (a model file is text)");
        json root;
        Document(text, root);
        return root;
    }

    // Parses item `index` of the top object's "elements" from its own text
    // (what lies between the separators around it) into `item`, each fault
    // named as in the file.
    void ParseElement(std::string_view text, size_t index, json& item)
    {
        stack_.assign({{false, 0, "elements"}, {true, index, {}}});
        elementId_ = {0, 0};
        Document(text, item);
    }

private:
    void Document(std::string_view text, json& root)
    {
        nlohmann::detail::json_sax_dom_parser<json> builder(root);
        builder_ = &builder;
        try {
            TQTKJsonTextScan scan;
            const auto [first, last] = TQTKJsonChars::Over(text, scan);
            json::sax_parse(first, last, this);
            return;
        } catch (const EQTKModelError&) {
            throw;
        } catch (const EQTKJsonTextTooLong& error) {
            // A member's name when no member name came before its value.
            if (!stack_.empty() && !stack_.back().array && !afterKey_)
                stack_.back().key.clear();
            Raise(std::string(afterKey_ || stack_.empty() || stack_.back().array ? "a text" : "a member name") +
                  " at offset " + std::to_string(error.offset) + " is longer than " + std::to_string(CQTKMaxJsonText) +
                  " bytes");
        } catch (const json::out_of_range& error) {
            Raise(std::string("a number is out of range (") + error.what() + ")");
        } catch (const json::exception& error) {
            Raise(std::string("the model file is not valid JSON: ") + error.what());
        }
    }

public:
    // The events of the reader, each handed on to the document builder.
    bool null() { return Value(builder_->null()); }
    bool boolean(bool value) { return Value(builder_->boolean(value)); }
    bool number_integer(json::number_integer_t value)
    {
        NoteId(value > 0 && value < CVRMMaxInt, value);
        return Value(builder_->number_integer(value));
    }
    bool number_unsigned(json::number_unsigned_t value)
    {
        NoteId(value > 0 && value < static_cast<json::number_unsigned_t>(CVRMMaxInt), value);
        return Value(builder_->number_unsigned(value));
    }
    bool number_float(json::number_float_t value, const json::string_t& text)
    {
        return Value(builder_->number_float(value, text));
    }
    bool string(json::string_t& value)
    {
        if (value.size() > CMaxNameLength && !stack_.empty() && !stack_.back().array &&
            SameText(stack_.back().key, "name"))
            Raise("a name is longer than " + std::to_string(CMaxNameLength) + " bytes");
        return Value(builder_->string(value));
    }
    bool binary(json::binary_t& value) { return Value(builder_->binary(value)); }
    bool start_object(std::size_t size)
    {
        const bool done = builder_->start_object(size);
        Open(false);
        return done;
    }
    bool key(json::string_t& key)
    {
        afterKey_ = true;
        stack_.back().key = key;
        return builder_->key(key);
    }
    bool end_object() { return Close(builder_->end_object()); }
    bool start_array(std::size_t size)
    {
        const bool done = builder_->start_array(size);
        Open(true);
        return done;
    }
    bool end_array() { return Close(builder_->end_array()); }
    template <class TException>
    bool parse_error(std::size_t position, const std::string& token, const TException& error)
    {
        return builder_->parse_error(position, token, error);
    }

private:
    struct TFrame {
        bool array = false;
        size_t index = 0;  // arrays: the item being read
        std::string key;   // objects: the member being read
    };

    void Open(bool array)
    {
        afterKey_ = false;
        if (stack_.size() >= CMaxNesting)
            Raise("values nest deeper than " + std::to_string(CMaxNesting) + " levels");
        stack_.push_back({array, 0, {}});
    }
    bool Close(bool done)
    {
        stack_.pop_back();
        Next();
        // An element read: every CProgressStep elements the host hears of it.
        if (progress_ && stack_.size() == 2 && !stack_[0].array && stack_[0].key == "elements" && stack_[1].array &&
            stack_[1].index % CProgressStep == 0)
            progress_("parsing the file", stack_[1].index, 0);
        return done;
    }
    bool Value(bool done)
    {
        afterKey_ = false;
        Next();
        return done;
    }
    // An element's id, once read, names the element in later faults.
    template <class TNumber>
    void NoteId(bool inRange, TNumber value)
    {
        if (inRange && InElement() && stack_.size() == 3 && stack_[2].key == "id")
            elementId_ = {stack_[1].index, static_cast<int>(value)};
    }
    void Next()
    {
        if (!stack_.empty() && stack_.back().array)
            ++stack_.back().index;
    }
    // Inside "elements"[i] of the top object.
    bool InElement() const
    {
        return stack_.size() >= 3 && !stack_[0].array && stack_[0].key == "elements" && stack_[1].array;
    }
    std::string Path(size_t from) const
    {
        std::string path;
        for (size_t i = from; i < stack_.size(); ++i) {
            if (stack_[i].array)
                path += "[" + std::to_string(stack_[i].index) + "]";
            else if (!stack_[i].key.empty())
                path += (path.empty() ? "" : ".") + stack_[i].key;
        }
        return path;
    }
    [[noreturn]] void Raise(const std::string& reason) const
    {
        if (InElement() && elementId_.first == stack_[1].index && elementId_.second > 0)
            throw EQTKModelError(elementId_.second, Path(2), reason);
        if (stack_.empty())
            throw EQTKModelError(reason);
        throw EQTKModelError(0, Path(0), reason);
    }

    const TQTKModelReadProgress& progress_;
    nlohmann::detail::json_sax_dom_parser<json>* builder_ = nullptr;
    std::vector<TFrame> stack_;
    std::pair<size_t, int> elementId_{0, 0};  // (index in "elements", id)
    bool afterKey_ = false;                   // a member's name read, its value not yet
};

// Where the items of the top object's "elements" lie in a model file's text,
// found by its brackets, commas and quotes without parsing it.
struct TElementList {
    size_t open = 0;           // the list's '['
    size_t close = 0;          // its ']'
    std::vector<size_t> ends;  // the ',' after each item, the last item's end at `close`
};

bool IsJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The bytes of a block of the text that FindElementList looks at: bit k for
// byte k of the block.
constexpr size_t CMarkBlock = 64;
struct TMarkedBytes {
    std::uint64_t quotes = 0;   // '"'
    std::uint64_t escapes = 0;  // '\\'
    std::uint64_t others = 0;   // '{', '}', '[', ']' and ','
};

TMarkedBytes MarkBytes(std::string_view text, size_t at)
{
    const size_t count = std::min(CMarkBlock, text.size() - at);
    const char* bytes = text.data() + at;
    char tail[CMarkBlock];
    if (count < CMarkBlock) {
        std::memset(tail, ' ', sizeof tail);
        std::memcpy(tail, bytes, count);
        bytes = tail;
    }
    TMarkedBytes marks;
#if defined(__SSE2__)
    // '[' and ']' are '{' and '}' with bit 5 cleared.
    const __m128i quote = _mm_set1_epi8('"'), escape = _mm_set1_epi8('\\'), comma = _mm_set1_epi8(',');
    const __m128i open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}'), bit5 = _mm_set1_epi8(0x20);
    const auto mask = [](__m128i hits, size_t k) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << k;
    };
    for (size_t k = 0; k < CMarkBlock; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
        const __m128i folded = _mm_or_si128(v, bit5);
        marks.quotes |= mask(_mm_cmpeq_epi8(v, quote), k);
        marks.escapes |= mask(_mm_cmpeq_epi8(v, escape), k);
        marks.others |= mask(_mm_or_si128(_mm_cmpeq_epi8(v, comma),
                                          _mm_or_si128(_mm_cmpeq_epi8(folded, open), _mm_cmpeq_epi8(folded, close))),
                             k);
    }
#else
    for (size_t k = 0; k < CMarkBlock; ++k) {
        const char c = bytes[k];
        marks.quotes |= static_cast<std::uint64_t>(c == '"') << k;
        marks.escapes |= static_cast<std::uint64_t>(c == '\\') << k;
        marks.others |= static_cast<std::uint64_t>(c == '{' || c == '}' || c == '[' || c == ']' || c == ',') << k;
    }
#endif
    return marks;
}

// Bit k set when an odd number of bits 0 to k are: the bytes from a quote
// that opens a string up to the one that closes it (itself not set).
std::uint64_t BetweenQuotes(std::uint64_t quotes)
{
    for (int shift = 1; shift < 64; shift *= 2)
        quotes ^= quotes << shift;
    return quotes;
}

// None unless the text reads as one object whose members name "elements"
// once, plainly (no escape in the name), with a list for it. Only the marked
// bytes are looked at, a block at a time: a block met two or more levels deep
// that holds no escape has its strings found from its quotes at once and only
// its brackets and commas outside them taken one by one; in any other block,
// each mark is.
std::optional<TElementList> FindElementList(std::string_view text)
{
    TElementList list;
    size_t depth = 0;
    bool found = false, inList = false;
    bool inString = false, escaped = false;
    size_t start = 0;  // the string's first byte
    size_t next = 0;   // the marks before it are done with
    const auto skipSpace = [&text](size_t at) {
        while (at < text.size() && IsJsonSpace(text[at]))
            ++at;
        return at;
    };
    // A bracket or a comma outside strings; false at a closing bracket with nothing open.
    const auto take = [&](size_t i) {
        switch (text[i]) {
            case '{':
            case '[':
                ++depth;
                break;
            case '}':
            case ']':
                if (depth == 0)
                    return false;
                if (--depth == 1 && inList) {
                    list.close = i;
                    list.ends.push_back(i);
                    inList = false;
                }
                break;
            default:
                if (inList && depth == 2)
                    list.ends.push_back(i);
                break;
        }
        return true;
    };
    for (size_t block = 0; block < text.size(); block += CMarkBlock) {
        const TMarkedBytes marks = MarkBytes(text, block);
        std::uint64_t all = marks.quotes | marks.escapes | marks.others;
        if (depth >= 2 && marks.escapes == 0 && next <= block) {
            const std::uint64_t strings = BetweenQuotes(marks.quotes) ^ (inString ? ~std::uint64_t{0} : 0);
            std::uint64_t others = marks.others & ~strings;
            for (; others != 0 && depth >= 2; others &= others - 1) {
                const size_t i = block + static_cast<size_t>(std::countr_zero(others));
                take(i);  // true at a depth of 2 or more
                next = i + 1;
            }
            if (depth >= 2) {
                if (std::popcount(marks.quotes) % 2 != 0)
                    inString = !inString;
                continue;
            }
            inString = false;  // at the bracket that brought the depth to 1: the rest one by one
        }
        for (; all != 0; all &= all - 1) {
            const size_t i = block + static_cast<size_t>(std::countr_zero(all));
            if (i < next)
                continue;
            next = i + 1;
            const char c = text[i];
            if (!inString) {
                if (c == '"') {
                    inString = true;
                    escaped = false;
                    start = i + 1;
                } else if (c != '\\' && !take(i)) {
                    return std::nullopt;
                }
                continue;
            }
            if (c == '\\') {
                escaped = true;
                next = i + 2;
                continue;
            }
            if (c != '"')
                continue;
            inString = false;
            if (depth != 1)
                continue;
            size_t at = skipSpace(i + 1);
            if (at >= text.size() || text[at] != ':')
                continue;
            if (escaped)
                return std::nullopt;
            if (text.substr(start, i - start) != "elements")
                continue;
            at = skipSpace(at + 1);
            if (found || at >= text.size() || text[at] != '[')
                return std::nullopt;
            found = inList = true;
            list.open = at;
            next = at + 1;
            depth = 2;
        }
    }
    if (inString || !found || inList || depth != 0)
        return std::nullopt;
    return list;
}

// A model file with at least this many elements is parsed on several threads.
constexpr size_t CSharedParseLength = 2048;

// Parses a model file's text with its elements shared out over up to
// `threads` threads (the calling one among them), each parsed in place from
// the file's text into its item of the list, the rest of the file on its own:
// the same document as one parser makes. None when the text is not
// of that plain form, is short, or any part does not parse: the whole text is
// then parsed on one thread, which names the fault as always.
std::optional<json> ParseSharedOut(std::string_view text, const TQTKModelReadProgress& progress, size_t threads)
{
    if (threads < 2 || text.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::optional<TElementList> list = FindElementList(text);
    if (!list || list->ends.size() < CSharedParseLength)
        return std::nullopt;
    if (progress)
        progress("parsing the file", 0, 0);
    const size_t items = list->ends.size();
    const size_t runs = std::min(items / 256, threads * 8);
    json::array_t elements(items);
    std::atomic<bool> failed{false};
    RunSharedOut(threads, runs, 1, [&](size_t k) {
        const TQTKModelReadProgress none;
        TModelParser parser(none);
        for (size_t i = items * k / runs; i < items * (k + 1) / runs && !failed.load(std::memory_order_relaxed); ++i) {
            const size_t from = i == 0 ? list->open + 1 : list->ends[i - 1] + 1;
            try {
                parser.ParseElement(text.substr(from, list->ends[i] - from), i, elements[i]);
            } catch (...) {
                failed.store(true, std::memory_order_relaxed);
            }
        }
    });
    if (failed.load(std::memory_order_relaxed))
        return std::nullopt;
    std::string rest;
    rest.reserve(text.size() - (list->close - list->open) + 1);
    rest.append(text.substr(0, list->open + 1)).append(text.substr(list->close));
    json root;
    try {
        root = TModelParser({}).Parse(rest);
    } catch (...) {
        return std::nullopt;
    }
    const auto found = root.is_object() ? root.find("elements") : root.end();
    if (found == root.end() || !found->is_array() || !found->empty())
        return std::nullopt;
    found->get_ref<json::array_t&>() = std::move(elements);
    if (progress)
        progress("parsing the file", items, 0);
    return root;
}

// A solid given as faces is closed when every edge is shared by exactly two
// faces running along it in opposite directions; the first edge that is not
// makes the fault.
std::string SolidClosureFault(const TQTKSolidData& data)
{
    // Directed edge (from, to) -> the face that runs along it.
    std::map<std::pair<int, int>, size_t> edges;
    auto edgeName = [](int a, int b) {
        return "the edge from vertex " + std::to_string(a) + " to vertex " + std::to_string(b);
    };
    for (size_t f = 0; f < data.faces.size(); ++f) {
        const auto& loop = data.faces[f];
        for (size_t i = 0; i < loop.size(); ++i) {
            const int a = loop[i], b = loop[(i + 1) % loop.size()];
            if (a == b)
                return "face " + std::to_string(f) + " repeats vertex " + std::to_string(a);
            if (auto [it, added] = edges.emplace(std::pair{a, b}, f); !added)
                return "the solid's faces are not oriented consistently: faces " + std::to_string(it->second) +
                       " and " + std::to_string(f) + " both run along " + edgeName(a, b);
        }
    }
    for (const auto& [edge, f] : edges)
        if (!edges.count({edge.second, edge.first}))
            return "the solid does not close: " + edgeName(edge.first, edge.second) + " belongs to face " +
                   std::to_string(f) + " only";
    return {};
}

// Each face of a solid lies in one plane. A warped face (a corner moved off
// the plane of the others) bounds a volume that depends on how it is cut into
// triangles: the measures that cut it differently disagree, and a deduction
// can take more than the element holds. The fault names the face, its corner
// farthest from the face's plane and how far.
std::string SolidFlatnessFault(const TQTKSolidData& data)
{
    for (size_t f = 0; f < data.faces.size(); ++f) {
        TVRMLoop3d loop;
        for (const int k : data.faces[f])
            loop.push_back(data.vertices[static_cast<size_t>(k)]);
        const TVRMPlane3d plane = TVRMFace3d::FromLoop(loop).GetPlane();
        double off = 0.0;
        int corner = -1;
        for (size_t i = 0; i < loop.size(); ++i)
            if (const double d = std::abs(plane.GetDistance(loop[i])); d > off)
                off = d, corner = data.faces[f][i];
        if (off > CVRMEpsilon)
            return "face " + std::to_string(f) + " is not flat: vertex " + std::to_string(corner) + " lies " +
                   FloatToStr(off) + " off the plane of the face";
    }
    return {};
}

// The element records are made on several threads in runs of this many.
constexpr size_t CRecordRun = 256;

// A list of at least this many items is freed on several threads.
constexpr size_t CSharedFreeLength = 1024;
// The depth of the deepest such list: the rows of a table in the tables made
// of the file ("databases", a database, its "tables", a table, its "rows").
constexpr int CSharedFreeDepth = 5;

// Frees the long lists of a document read from a model file (its elements,
// the element records built from them), their items shared out over up to
// `threads` threads (the calling one among them); what is left is freed with
// the document. On a building of many elements, freeing them on the reading
// thread alone is a step of its own before the first item can be computed.
void FreeLongLists(json& value, size_t threads, int depth = 0)
{
    if (threads < 2)
        return;
    if (value.is_array() && value.size() >= CSharedFreeLength) {
        RunSharedOut(threads, value.size(), 64, [&value](size_t i) { value[i] = nullptr; });
        return;
    }
    if (depth < CSharedFreeDepth && value.is_structured())
        for (json& item : value)
            FreeLongLists(item, threads, depth + 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Reader.

class TQTKElementModelReader {
public:
    TQTKElementModelReader(const json& root, std::filesystem::path baseDir, const TQTKModelReadProgress& progress,
                           size_t threads)
        : root_(root), baseDir_(std::move(baseDir)), progress_(progress), threads_(std::max<size_t>(threads, 1))
    {
    }
    Ref<TQTKElementModel> Read();

private:
    // One element of the file while it is read.
    struct TElement {
        const json* source = nullptr;
        const json* props = nullptr;  // its "props" and "name" when they hold a value
        const json* name = nullptr;
        int id = 0;
        int type = 0;
        int floor = 0;
        int parent = 0;  // 0: none
        int owner = 0;
        Ref<TQTKElementDrawObj> drawObj;
        // For the user, about how the element is measured (a solid read turned, a flight measured
        // as its plan).
        mutable std::vector<std::string> notes;
        // The elevations ("BottomElev", "TopElev") an element without a storey neither gives
        // nor has a storey to give, found while its shape is read.
        mutable std::vector<TQTKLackedProp> storeyLacks;
        // The elevations its shape took from its storey ("BottomElev", "TopElev").
        mutable std::vector<std::string_view> storeyGiven;
        // The sizes and elevations an element given only by its solid leaves out and its solid
        // does not show (SupplySolidProps), and the sides a pier leaves out and its drawn plan
        // does not show.
        mutable std::vector<TQTKLackedProp> shapeLacks;
        // The first fault found where the element's shape can still be made (an opening that
        // does not fit its wall): the element is read on, for its box, then refused (Refuse).
        mutable std::optional<EQTKModelError> fault;
        // Properties its record leaves out (DropUnrecordableProps), as the file spells them.
        std::vector<std::string> dropped;
        std::optional<EQTKModelError> refusal;  // the element was refused (Refuse)
    };

    [[noreturn]] void Fail(const TElement& e, const std::string& field, const std::string& reason) const
    {
        throw EQTKModelError(e.id, field, reason);
    }
    // A fault that leaves the element's shape readable: noted (the first one), and the element
    // refused once read.
    void FaultOnRead(const TElement& e, const std::string& field, const std::string& reason) const
    {
        if (!e.fault)
            e.fault.emplace(e.id, field, reason);
    }
    // Why the element lies in a refused host ("it lies in a refused wall (...)"), or "" when the
    // host was taken: what stands in a refused host is refused with it.
    static std::string InRefusedHost(const TElement& host, const char* kind)
    {
        const std::string why = RefusalOf(host.drawObj.get());
        return why.empty() ? why : std::string("it lies in a refused ") + kind + " (" + why + ")";
    }
    // A member that holds a value. The key is a view, its length known: an
    // object's map compares it with each name it passes without measuring it.
    static const json* Find(const json& object, std::string_view key)
    {
        auto it = object.find(key);
        return it == object.end() || it->is_null() ? nullptr : &*it;
    }
    double Number(const TElement& e, const json& v, const std::string& field) const;
    std::optional<double> OptNumber(const TElement& e, const json& object, const char* key,
                                    const std::string& path) const;
    int Integer(const TElement& e, const json& v, const std::string& field) const;
    // The first of the named properties that holds a value (not absent, not
    // null), as a number; `fallback` when none does. A text or a Boolean
    // there is a type error naming the property.
    double Prop(const TElement& e, const TQTKPropValues& props, std::initializer_list<std::string_view> names,
                double fallback = 0.0) const;
    TVRMPoint2d Point(const TElement& e, const json& v, const std::string& field) const;
    // Where the edges and vertices of an outline as written in the file
    // (counted over all rings) went in the outline as read: -1 for an edge
    // that was merged away.
    struct TIndexMap {
        std::vector<int> edges, vertices;
        int Edge(int index) const { return Map(edges, index); }
        int Vertex(int index) const { return Map(vertices, index); }
        // The map of an outline read as it stands (a rectangle from a size).
        static TIndexMap Identity(const TVRMMultiPolygon2d& outline)
        {
            TIndexMap map;
            for (int i = 0; i < outline.GetEdgeCount(); ++i)
                map.edges.push_back(i), map.vertices.push_back(i);
            return map;
        }
        // Indexes out of range stay as they are (the reader of the index reports them).
        static int Map(const std::vector<int>& map, int index)
        {
            return index >= 0 && index < static_cast<int>(map.size()) ? map[static_cast<size_t>(index)] : index;
        }
    };
    TVRMPolygon2d Ring(const TElement& e, const json& v, const std::string& field, bool hole,
                       TIndexMap* map = nullptr) const;
    TVRMMultiPolygon2d Rings(const TElement& e, const json& v, const std::string& field,
                             TIndexMap* map = nullptr) const;
    // Fails naming `field` where two edges of the polygon cross (OutlineCrossing), the edges
    // counted as the file gives them (`edges`: where each edge of the file went, over all rings).
    void FailOnCrossing(const TElement& e, const TVRMMultiPolygon2d& outline, const std::vector<int>& edges,
                        const std::string& field) const;
    // Notes a fault (FaultOnRead) naming the first hole of the outline that does not lie within
    // its outer ring (ring 0), that is that ring, or that lies within another hole or holds it.
    void FaultOnHoles(const TElement& e, const TVRMMultiPolygon2d& outline, const std::string& field) const;
    TQTKSolidData Solid(const TElement& e, const json& v, const std::string& field) const;
    std::vector<TQTKBeamHaunchData> Haunches(const TElement& e, const json& list) const;
    TQTKEdgeInfoList EdgeInfos(const TElement& e, const json& shape, const std::string& path,
                               const TIndexMap& map) const;
    TQTKEdgeInfoList ReadEdgeInfos(const TElement& e, const json& shape, const std::string& path, int edgeCount) const;

    void ReadElementHeaders();
    // An element's id (`index`: its place in the file), then the rest of its header.
    void ReadElementId(TElement& e, size_t index) const;
    void ReadElementHeader(TElement& e) const;
    void CheckLinks();
    // The tables of the model file with the project, floors and element
    // records added to "Business"; `records` set to the entry of the element
    // records, whose rows TRecordRows gives.
    json BuildTables(const json*& records) const;
    // The element records as rows: each element's properties and name and
    // the record's own fields, in the order of a row object's members.
    class TRecordRows final : public IRDXRowSource {
    public:
        explicit TRecordRows(const std::vector<TElement>& elements) : elements_(elements) {}
        size_t GetRowCount() const override { return elements_.size(); }
        void ForEachMember(size_t row, const TMember& member) const override;

    private:
        const std::vector<TElement>& elements_;
    };
    void ReadRegions(const IRDXTable* floors);
    void DropUnrecordableProps();
    // The element's properties and name as the record holds them.
    Ref<TQTKPropValues> ElementProps(const TElement& e) const;
    void ReadElement(TElement& e);
    // Keeps an element whose data the reader rejects as refused (TQTKElementDrawObjData::refusal),
    // in place of what was read of it.
    void Refuse(TElement& e, const EQTKModelError& fault);
    // Where a refused element whose shape was not made may lie (Refuse).
    TVRMBox3d RefusedBox(const TElement& e) const;
    Ref<IQTKShape> ReadShape(const TElement& e, const TQTKPropValues& props);
    // Gives the element the properties its kind's measures read that it leaves out and that
    // its line shape is drawn with (FindDrawnProps).
    void SupplyDrawnProps(const TElement& e, const TQTKLineShape& line, Ref<TQTKPropValues>& props) const;
    // Gives an element given only by its solid the sizes and elevations of its kind that the shape
    // its solid shows gives (SolidGivenProps), in place of those it leaves out, and its axis
    // offset, the shape's; one the shape cannot give and the element leaves out is lacked
    // (`shapeLacks`), and every read of it fails naming the element and the field.
    void SupplySolidProps(const TElement& e, const IQTKShape& shape, Ref<TQTKPropValues>& props) const;
    // Gives the element the properties `given` shows that it leaves out (or gives null), and those
    // `given` says always; one it leaves out that `given` cannot tell is lacked (`shapeLacks`).
    void SupplyGivenProps(const TElement& e, const std::vector<TQTKSolidGivenProp>& given,
                          Ref<TQTKPropValues>& props) const;
    // The line shape of the element's parent (read before it: a pier's host wall); nil without one.
    const IQTKLineShape* ParentLine(const TElement& e) const;
    // An excavation or an excavated backfill drawn as a face is dug from its "BottomElev": one
    // that leaves it out stands on its storey's floor; without a storey, every read of it fails
    // naming the element and "floor".
    void SupplyEarthBottom(const TElement& e, Ref<TQTKPropValues>& props) const;
    // Marks the properties the element's measures need and it lacks (FindLackedProps), and those
    // it leaves to their stated defaults (`defaulted`, FindDefaultedProps).
    void MarkLackedProps(const TElement& e, TQTKPropValues& props,
                         std::vector<const TQTKDefaultedProp*> defaulted) const;
    Ref<IQTKShape> ReadLineShape(const TElement& e, const json& shape, const TQTKPropValues& props);
    Ref<IQTKShape> ReadFaceShape(const TElement& e, const json& shape, const TQTKPropValues& props, bool roof);
    // A room's finish, hung ceiling or backfill lies within its room: an outline that reaches
    // beyond it is cut to the room, and the element named in a note; one that lies outside it,
    // or whose elevation or edges are given by the outline's vertices and edges, is refused.
    void FitInRoom(const TElement& e, const json& shape, TVRMMultiPolygon2d& outline) const;
    // Notes naming the storeys of one region that overlap (one reaching above the floor of
    // another), and the elements of one kind that have one body (each measured, twice over).
    void NoteOverlappingStoreys(const IRDXTable* floors);
    void NoteOneBody();
    Ref<IQTKShape> ReadPointShape(const TElement& e, const json& shape, const TQTKPropValues& props);
    Ref<IQTKShape> ReadOpeningShape(const TElement& e, const json& shape, const TQTKPropValues& props);
    // An opening kind given only by its solid, in its host wall: the shape its solid shows there
    // (QTKOpeningSolidShape.h); nil without a host wall with a line shape or when the solid shows
    // no opening.
    Ref<IQTKShape> OpeningShapeOfSolid(const TElement& e, const TQTKSolidData& solid);
    // The fields named when an opening does not fit its host wall, and the values they give.
    struct TOpeningFields {
        std::string touch, width, position, bottom;
        double givenPosition = 0.0, givenBottom = 0.0;
    };
    // Place an opening's outline (`d.local`, `d.bottom` its reference) in its host wall: `shift`
    // beyond the axis's ends moves it along; it must lie within the wall (else the fault names the
    // field); its bottom and top are set and the outline stands on y = 0.
    void FitOpeningAlong(const TElement& e, int host, const TQTKLineShape& wall, double along, double shift,
                         const TOpeningFields& fields, TQTKPointShapeData& d) const;
    void FitOpeningHeight(const TElement& e, int host, const TQTKLineShape& wall, double along,
                          const TOpeningFields& fields, TQTKPointShapeData& d) const;
    void FitOpeningFrame(const TElement& e, const TQTKPointShapeData& d, const TQTKPropValues& props) const;
    Ref<IQTKFaceElevInfo> ReadFaceElev(const TElement& e, const json& elev, const TVRMMultiPolygon2d& outline,
                                       const TIndexMap& map, int& kind) const;
    // Bottom and top of an element: the shape's "bottom"/"top", else the
    // properties, else the storey.
    // `fromStorey` (when given) says which of the two an element without a storey took from
    // none (0).
    struct TFromStorey {
        bool bottom = false, top = false;
    };
    void Elevations(const TElement& e, const json& shape, const TQTKPropValues& props, bool useSectionHeight,
                    double& bottom, double& top, TFromStorey* fromStorey = nullptr) const;
    // Records that the element lacks the elevation property (TElement::storeyLacks).
    void LackFromStorey(const TElement& e, const TQTKPropValues& props, std::string_view name) const;
    // A storey's value in mm ("StructuralElevation", "Height": metres in the
    // table); 0 when the storey or the field is absent.
    double FloorValue(int floor, std::string_view field) const;

    void Progress(std::string_view step, size_t done = 0, size_t total = 0) const
    {
        if (progress_)
            progress_(step, done, total);
    }

    const json& root_;
    std::filesystem::path baseDir_;
    const TQTKModelReadProgress& progress_;
    size_t threads_;
    Ref<TQTKElementModel> model_;
    std::vector<TElement> elements_;
    std::unordered_map<int, size_t> byId_;  // element id -> place in elements_
    // Per composite (its id) a part of it refused for its type (its place).
    std::unordered_map<int, size_t> untypedParts_;
};

double TQTKElementModelReader::Number(const TElement& e, const json& v, const std::string& field) const
{
    if (!v.is_number())
        Fail(e, field, "expected a number, got " + Brief(v));
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::abs(d) > CQTKMaxModelLength)
        Fail(e, field,
             "the number " + Brief(v) + " is out of range: a coordinate or a length lies within " +
                 FloatToStr(CQTKMaxModelLength) + " mm of 0");
    return d;
}

std::optional<double> TQTKElementModelReader::OptNumber(const TElement& e, const json& object, const char* key,
                                                        const std::string& path) const
{
    const json* v = Find(object, key);
    if (!v)
        return std::nullopt;
    return Number(e, *v, path + "." + key);
}

int TQTKElementModelReader::Integer(const TElement& e, const json& v, const std::string& field) const
{
    if (!v.is_number_integer() || v.get<std::int64_t>() < -CVRMMaxInt || v.get<std::int64_t>() > CVRMMaxInt)
        Fail(e, field, "expected an integer, got " + Brief(v));
    return static_cast<int>(v.get<std::int64_t>());
}

double TQTKElementModelReader::Prop(const TElement& e, const TQTKPropValues& props,
                                    std::initializer_list<std::string_view> names, double fallback) const
{
    for (std::string_view name : names) {
        const TRDXValue* value = props.Find(name);
        if (!value || std::holds_alternative<std::monostate>(*value))
            continue;
        double number = 0.0;
        if (const auto* i = std::get_if<std::int64_t>(value))
            number = static_cast<double>(*i);
        else if (const auto* d = std::get_if<double>(value))
            number = *d;
        else
            Fail(e, "props." + std::string(name),
                 "expected a number, got " + (std::holds_alternative<bool>(*value)
                                                  ? std::string("a Boolean")
                                                  : Brief(json(std::get<std::string>(*value)))));
        if (!std::isfinite(number) || std::abs(number) > CQTKMaxModelLength)
            Fail(e, "props." + std::string(name), "the number is out of range");
        return number;
    }
    return fallback;
}

TVRMPoint2d TQTKElementModelReader::Point(const TElement& e, const json& v, const std::string& field) const
{
    if (!v.is_array() || v.size() != 2)
        Fail(e, field, "expected a point [x, y], got " + Brief(v));
    return {Number(e, v[0], field), Number(e, v[1], field)};
}

// A ring: vertices [x, y] or [x, y, radius, arc kind] (the edge from that
// vertex to the next is an arc). A vertex closer to the next than the length
// tolerance is merged into it (a last vertex repeating the first closes the
// ring); a ring that runs the wrong way (an outer ring clockwise, a hole
// counter-clockwise) is reversed. `map`, when given, gets where each edge and
// vertex of the file went (appended, counted from the ring's first).
TVRMPolygon2d TQTKElementModelReader::Ring(const TElement& e, const json& v, const std::string& field, bool hole,
                                           TIndexMap* map) const
{
    if (!v.is_array())
        Fail(e, field, "expected a list of vertices, got " + Brief(v));
    std::vector<TVRMVertex2d> vertices;
    for (size_t i = 0; i < v.size(); ++i) {
        const json& p = v[i];
        const std::string at = field + "[" + std::to_string(i) + "]";
        if (!p.is_array() || (p.size() != 2 && p.size() != 4))
            Fail(e, at, "expected a vertex [x, y] or [x, y, radius, arc kind], got " + Brief(p));
        TVRMVertex2d vertex{{Number(e, p[0], at), Number(e, p[1], at)}};
        if (p.size() == 4) {
            vertex.radius = Number(e, p[2], at);
            vertex.kind = Integer(e, p[3], at);
            if (vertex.radius <= 0.0 || vertex.kind < CVRMArcKindCCW || vertex.kind > CVRMArcKindCWMajor)
                Fail(e, at, "an arc vertex needs a radius above 0 and an arc kind 1 to 4");
        }
        vertices.push_back(vertex);
    }
    if (vertices.size() > 1 && vertices.front().pt.IsEqualTo(vertices.back().pt) && !vertices.back().IsArc())
        vertices.pop_back();
    // Merge each vertex into the one before it when they lie closer than the
    // tolerance: the edge between them goes, the merged vertex's own edge
    // now starts at the kept one.
    const size_t count = vertices.size();
    std::vector<int> keptAs(count, -1);  // file vertex -> kept vertex
    std::vector<TVRMVertex2d> kept;
    for (size_t i = 0; i < count; ++i) {
        if (!kept.empty() && vertices[i].pt.DistanceTo(kept.back().pt) <= CVRMEpsilon) {
            const TVRMPoint2d at = kept.back().pt;
            kept.back() = vertices[i];
            kept.back().pt = at;
        } else {
            kept.push_back(vertices[i]);
        }
        keptAs[i] = static_cast<int>(kept.size()) - 1;
    }
    // The last vertex against the first: merge it into the first.
    if (kept.size() > 1 && kept.back().pt.DistanceTo(kept.front().pt) <= CVRMEpsilon) {
        kept.pop_back();
        for (int& k : keptAs)
            if (k == static_cast<int>(kept.size()))
                k = 0;
    }
    // Edge i of the file runs from vertex i to the next; it survives (as the
    // edge of its start's kept vertex) when the two were not merged.
    std::vector<int> edgeAs(count, -1);
    for (size_t i = 0; i < count; ++i)
        if (keptAs[(i + 1) % count] != keptAs[i])
            edgeAs[i] = keptAs[i];
    TVRMPolygon2d ring(std::move(kept));
    if (const std::string fault = FaceRingFault(ring); !fault.empty()) {
        // A ring whose lobes cancel (a bow-tie) encloses no area because it crosses itself.
        if (ring.GetCount() >= 3 && ring.Area() <= CVRMEpsilon) {
            TVRMMultiPolygon2d alone;
            alone.Add(ring);
            FailOnCrossing(e, alone, edgeAs, field);
        }
        Fail(e, field, fault);
    }
    if (ring.IsClockwise() != hole) {
        // Reversed, edge j runs back along old edge n-1-j, and vertex j is old
        // vertex n-j (vertex 0 stays).
        ring.Reverse();
        const int n = ring.GetCount();
        for (int& k : edgeAs)
            k = k < 0 ? k : n - 1 - k;
        for (int& k : keptAs)
            k = (n - k) % n;
    }
    if (map) {
        map->edges = std::move(edgeAs);
        map->vertices = std::move(keptAs);
    }
    return ring;
}

// Rings of a polygon set: the first is an outer ring, the others its holes. Two edges that
// cross (holes included) refuse it, whatever its area: the rings bound no region there.
TVRMMultiPolygon2d TQTKElementModelReader::Rings(const TElement& e, const json& v, const std::string& field,
                                                 TIndexMap* map) const
{
    if (!v.is_array() || v.empty())
        Fail(e, field, "expected a list of rings, got " + Brief(v));
    TVRMMultiPolygon2d set;
    TIndexMap local, all;
    int base = 0;
    auto add = [&](TVRMPolygon2d ring) {
        for (size_t i = 0; i < local.edges.size(); ++i) {
            all.edges.push_back(local.edges[i] < 0 ? -1 : local.edges[i] + base);
            all.vertices.push_back(local.vertices[i] + base);
        }
        local = {};
        base += ring.GetCount();
        set.Add(std::move(ring));
    };
    // A single ring may be given without the outer list.
    if (v[0].is_array() && !v[0].empty() && v[0][0].is_number()) {
        add(Ring(e, v, field, false, &local));
    } else {
        for (size_t i = 0; i < v.size(); ++i)
            add(Ring(e, v[i], field + "[" + std::to_string(i) + "]", i > 0, &local));
    }
    FailOnCrossing(e, set, all.edges, field);
    FaultOnHoles(e, set, field);
    if (map)
        *map = std::move(all);
    return set;
}

namespace {

// Whether ring `inner` lies within ring `outer` (on its boundary or inside): its vertices and the
// middles of its edges do. For two rings whose edges do not cross, that is whether it lies wholly
// within.
bool RingWithin(const TVRMPolygon2d& inner, const TVRMPolygon2d& outer)
{
    for (int i = 0; i < inner.GetEdgeCount(); ++i) {
        const TVRMCustomLine2d edge = inner.GetEdge(i);
        for (const TVRMPoint2d& p : {edge.StartPt(), edge.MiddlePoint()})
            if (TVRMPositionFunc2d::PointPosition(p, outer) == 2)
                return false;
    }
    return true;
}

}  // namespace

void TQTKElementModelReader::FaultOnHoles(const TElement& e, const TVRMMultiPolygon2d& outline,
                                          const std::string& field) const
{
    const std::vector<TVRMPolygon2d>& rings = outline.Items();
    const auto ring = [&](size_t i) { return field + "[" + std::to_string(i) + "]"; };
    for (size_t i = 1; i < rings.size(); ++i) {
        if (!RingWithin(rings[i], rings[0]))
            return FaultOnRead(e, ring(i), "the hole lies outside its outline (ring 0)");
        if (RingWithin(rings[0], rings[i]))
            return FaultOnRead(e, ring(i), "the hole is its outline (ring 0): it leaves nothing of it");
        for (size_t j = 1; j < i; ++j)
            if (rings[i].Box().Meets(rings[j].Box()) &&
                (RingWithin(rings[i], rings[j]) || RingWithin(rings[j], rings[i])))
                return FaultOnRead(
                    e, ring(i),
                    std::string("the hole ") +
                        (RingWithin(rings[j], rings[i]) && RingWithin(rings[i], rings[j]) ? "coincides with"
                                                                                          : "overlaps") +
                        " hole " + std::to_string(j) + ": what they cut would be taken twice");
    }
}

TQTKSolidData TQTKElementModelReader::Solid(const TElement& e, const json& v, const std::string& field) const
{
    const json* vertices = v.is_object() ? Find(v, "vertices") : nullptr;
    const json* faces = v.is_object() ? Find(v, "faces") : nullptr;
    if (!vertices || !faces || !vertices->is_array() || !faces->is_array())
        Fail(e, field, "a solid needs \"vertices\" and \"faces\" lists");
    TQTKSolidData data;
    for (size_t i = 0; i < vertices->size(); ++i) {
        const json& p = (*vertices)[i];
        const std::string at = field + ".vertices[" + std::to_string(i) + "]";
        if (!p.is_array() || p.size() != 3)
            Fail(e, at, "expected a point [x, y, z], got " + Brief(p));
        data.vertices.push_back({Number(e, p[0], at), Number(e, p[1], at), Number(e, p[2], at)});
    }
    if (faces->size() < 4)
        Fail(e, field + ".faces", "a closed solid needs at least four faces");
    for (size_t i = 0; i < faces->size(); ++i) {
        const json& f = (*faces)[i];
        const std::string at = field + ".faces[" + std::to_string(i) + "]";
        if (!f.is_array() || f.size() < 3)
            Fail(e, at, "a face needs at least three vertex indices");
        std::vector<int> loop;
        for (const json& index : f) {
            const int k = Integer(e, index, at);
            if (k < 0 || k >= static_cast<int>(data.vertices.size()))
                Fail(e, at, "vertex index " + std::to_string(k) + " is out of range");
            loop.push_back(k);
        }
        data.faces.push_back(std::move(loop));
    }
    // Faces that do not close, facets folded back over their neighbours (a conversion leaves
    // such slivers), or a face that is not flat, bound no one volume: the element is kept with
    // the fault, and what needs the solid fails naming it (see TQTKSolidData).
    std::string fault = SolidClosureFault(data);
    int first = -1, second = -1;
    if (fault.empty()) {
        const std::unique_ptr<TVRMPolyhedron3d> solid = BuildSolidFromData(data);
        if (FindCrossingFaces(*solid, first, second))
            fault =
                "the solid's surface crosses itself: " +
                (first == second ? "face " + std::to_string(first) + " folds onto itself"
                                 : "faces " + std::to_string(first) + " and " + std::to_string(second) + " overlap");
        else if (solid->GetVolume() < 0.0) {
            // Faces that run clockwise seen from outside (a solid turned inside out, as some
            // exporters write it) bound the same volume: it is read with every face turned, and
            // the user is told.
            for (std::vector<int>& loop : data.faces)
                std::reverse(loop.begin(), loop.end());
            e.notes.push_back("element " + std::to_string(e.id) + " (" + GetElementTypeName(e.type) + "), field \"" +
                              field +
                              "\": its faces run clockwise seen from outside (the solid is turned inside out), "
                              "so it is read with every face turned");
        }
    }
    if (fault.empty())
        fault = SolidFlatnessFault(data);
    data.fault = std::move(fault);
    data.field = field;
    return data;
}

// Haunch records: {"startA", "startB", "endA", "endB", "length", "height",
// "width", "startTop", "endTop"}, each 0 when left out.
std::vector<TQTKBeamHaunchData> TQTKElementModelReader::Haunches(const TElement& e, const json& list) const
{
    if (!list.is_array())
        Fail(e, "haunches", "expected a list of haunch records (or null)");
    std::vector<TQTKBeamHaunchData> items;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& h = list[i];
        const std::string at = "haunches[" + std::to_string(i) + "]";
        if (!h.is_object())
            Fail(e, at, "expected an object");
        auto num = [&](const char* key) { return OptNumber(e, h, key, at).value_or(0.0); };
        items.push_back({num("startA"), num("startB"), num("endA"), num("endB"), num("length"), num("height"),
                         num("width"), num("startTop"), num("endTop")});
    }
    return items;
}

// Per-edge entries as written (edge i of the file) put on the edges of the
// outline as read (`map`).
TQTKEdgeInfoList TQTKElementModelReader::EdgeInfos(const TElement& e, const json& shape, const std::string& path,
                                                   const TIndexMap& map) const
{
    TQTKEdgeInfoList infos = ReadEdgeInfos(e, shape, path, static_cast<int>(map.edges.size()));
    TQTKEdgeInfoList placed;
    for (size_t i = 0; i < infos.size(); ++i) {
        const int to = map.Edge(static_cast<int>(i));
        if (to < 0 || !infos[i])
            continue;
        if (placed.size() <= static_cast<size_t>(to))
            placed.resize(static_cast<size_t>(to) + 1);
        placed[static_cast<size_t>(to)] = infos[i];
    }
    return placed;
}

TQTKEdgeInfoList TQTKElementModelReader::ReadEdgeInfos(const TElement& e, const json& shape, const std::string& path,
                                                       int edgeCount) const
{
    TQTKEdgeInfoList infos;
    const json* edges = Find(shape, "edges");
    if (!edges)
        return infos;
    if (!edges->is_array() || static_cast<int>(edges->size()) > edgeCount)
        Fail(e, path + ".edges", "expected a list of at most " + std::to_string(edgeCount) + " edge entries");
    for (size_t i = 0; i < edges->size(); ++i) {
        const json& info = (*edges)[i];
        const std::string at = path + ".edges[" + std::to_string(i) + "]";
        if (info.is_null()) {
            infos.emplace_back();
            continue;
        }
        const json* kind = info.is_object() ? Find(info, "kind") : nullptr;
        if (!kind || !kind->is_string())
            Fail(e, at, "an edge entry needs a \"kind\"");
        const std::string k = kind->get<std::string>();
        auto num = [&](const char* key) { return OptNumber(e, info, key, at).value_or(0.0); };
        if (k == "slope") {
            // Slopes and working faces widen the dig; there is no narrowing one.
            for (const char* key : {"slopeFactor", "workingFaceWidth"})
                if (num(key) < 0.0)
                    Fail(e, at + "." + key, FloatToStr(num(key)) + " is out of range: it is at least 0");
            infos.emplace_back(new TQTKSlopeFactorEdgeInfo(num("slopeFactor"), num("workingFaceWidth")));
        } else if (k == "waterproof") {
            infos.emplace_back(new TQTKWaterProofEdgeInfo(num("value")));
        } else if (k == "rolled") {
            infos.emplace_back(new TQTKRolledEdgeInfo(num("height")));
        } else if (k == "ridge") {
            const json* ridge = Find(info, "ridge");
            infos.emplace_back(new TQTKRidgeEdgeInfo(!ridge || (ridge->is_boolean() && ridge->get<bool>())));
        } else if (k == "flight") {
            const json* flag = Find(info, "flag");
            infos.emplace_back(new TQTKFlightEdgeInfo(flag ? Integer(e, *flag, at + ".flag") : 0));
        } else if (k == "footStep") {
            infos.emplace_back(new TQTKFootStepEdgeInfo(num("value")));
        } else if (k == "raft") {
            const json* raftKind = Find(info, "raftKind");
            const int rk = raftKind ? Integer(e, *raftKind, at + ".raftKind") : 0;
            if (rk < 0 || rk > 3)
                Fail(e, at + ".raftKind", "a raft edge kind is 0 to 3");
            std::vector<double> values;
            if (const json* list = Find(info, "values")) {
                if (!list->is_array())
                    Fail(e, at + ".values", "expected a list of numbers");
                for (const json& x : *list)
                    values.push_back(Number(e, x, at + ".values"));
            }
            infos.emplace_back(new TQTKRaftEdgeInfo(rk, std::move(values)));
        } else {
            Fail(e, at + ".kind",
                 "unknown edge kind \"" + k + "\" (slope, waterproof, rolled, ridge, flight, footStep or raft)");
        }
    }
    return infos;
}

double TQTKElementModelReader::FloorValue(int floor, std::string_view field) const
{
    const TRDXTable* table = model_->GetRDXModel()->FindTable("Floor");
    const IRDXRecord* record = table ? table->GetRecordByID(floor) : nullptr;
    return record && table->FindField(field) ? record->GetAsFloat(field) * 1000.0 : 0.0;
}

void TQTKElementModelReader::LackFromStorey(const TElement& e, const TQTKPropValues& props, std::string_view name) const
{
    // A room and a floor area say themselves that they lack their storey.
    static constexpr int storeyKinds[] = {32, 58};
    if (e.floor != 0 || std::find(std::begin(storeyKinds), std::end(storeyKinds), e.type) != std::end(storeyKinds))
        return;
    e.storeyLacks.push_back({name, props.HasProp(name), true});
}

void TQTKElementModelReader::Elevations(const TElement& e, const json& shape, const TQTKPropValues& props,
                                        bool useSectionHeight, double& bottom, double& top,
                                        TFromStorey* fromStorey) const
{
    TFromStorey taken;
    const std::string path = "shape";
    std::optional<double> b = OptNumber(e, shape, "bottom", path), t = OptNumber(e, shape, "top", path);
    // The field the top comes from: a top below the bottom is that field's fault.
    std::string topField = "shape.top";
    if (!b && props.HasProp("BottomElev") && !props.IsPropNull("BottomElev"))
        b = Prop(e, props, {"BottomElev"});
    if (!t && props.HasProp("TopElev") && !props.IsPropNull("TopElev"))
        t = Prop(e, props, {"TopElev"}), topField = "props.TopElev";
    const double sectionHeight = useSectionHeight ? Prop(e, props, {"SectionHeight"}) : 0.0;
    if (!b && t && sectionHeight > 0.0) {
        b = *t - sectionHeight;
    } else if (!b) {
        b = FloorValue(e.floor, "StructuralElevation");
        taken.bottom = e.floor == 0;
        if (e.floor != 0)
            e.storeyGiven.emplace_back("BottomElev");
        // A wall stands on its storey's floor; a beam (a lintel, a tie beam, a foundation beam) is
        // as deep as its section, which it does not give: it hangs down to the floor, and the user
        // is told so.
        constexpr std::array hanging = {12, 15, 17, 18, 47};
        if (t && e.floor != 0 && std::find(hanging.begin(), hanging.end(), e.type) != hanging.end())
            e.notes.push_back(
                NoValueText(e.id, e.type, "props.SectionHeight", "measured from its storey's floor up to its top"));
    }
    if (!t) {
        const bool heightsGiven = props.HasProp("Height") && !props.IsPropNull("Height");
        const bool heightGiven = sectionHeight > 0.0 || heightsGiven;
        const double height =
            Prop(e, props, {"Height"}, sectionHeight > 0.0 ? sectionHeight : FloorValue(e.floor, "Height"));
        t = *b + height;
        taken.top = taken.bottom || (e.floor == 0 && !heightGiven);
        if (e.floor != 0 && !heightGiven)
            e.storeyGiven.emplace_back("TopElev");
        topField = heightsGiven ? "props.Height" : sectionHeight > 0.0 ? "props.SectionHeight" : "floor";
    }
    if (fromStorey)
        *fromStorey = taken;
    if (*t < *b - CVRMEpsilon)
        Fail(e, topField, "the top lies below the bottom");
    bottom = *b, top = std::max(*t, *b);  // a top within the tolerance below is the bottom
}

namespace {

// Two edges of a ring that meet other than at the vertex two neighbours
// share: the ring crosses or touches itself there (ring edges as read, i.e.
// after merging and reversing). None for a ring that bounds one region.
std::optional<std::pair<int, int>> RingCrossing(const TVRMPolygon2d& ring)
{
    const std::vector<TVRMCustomLine2d> edges = ring.GetEdges();
    const int n = static_cast<int>(edges.size());
    std::vector<TVRMBox2d> boxes;
    for (const TVRMCustomLine2d& edge : edges)
        boxes.push_back(edge.Box());
    std::vector<TVRMPoint2d> points;
    for (const auto& [i, j] : TVRMBoxGrid2d(boxes, CVRMEpsilon).MeetingPairs()) {
        const int code = TVRMIntersectFunc2d::Intersect(edges[i], edges[j], points);
        if (code < 1 || code > 3)
            continue;
        const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
        if (code == 3 || !neighbours || points.size() > (n == 2 ? 2u : 1u))
            return std::pair{i, j};
    }
    return std::nullopt;
}

// What a polygon field holds, as its messages name it: "shape.roofPolygon" a roof polygon,
// "shape.outline[1]" an outline.
std::string PolygonNoun(const std::string& field)
{
    std::string name = field.substr(0, field.find('['));
    name = name.substr(name.rfind('.') + 1);
    if (name == "roofPolygon")
        return "roof polygon";
    if (name == "sectionPolygon")
        return "section polygon";
    return name;
}

// Two edges of an outline's rings that cross each other at a point inside both (not where
// they meet at a corner, nor where a ring touches itself or another ring): the region the rings
// bound is no region there. The edges named by their ring and place in it.
struct TOutlineCrossing {
    int ringA, edgeA, ringB, edgeB;
    TVRMPoint2d at;
};
std::optional<TOutlineCrossing> OutlineCrossing(const TVRMMultiPolygon2d& outline)
{
    std::vector<TVRMCustomLine2d> edges;
    std::vector<std::pair<int, int>> place;
    for (int r = 0; r < outline.GetCount(); ++r) {
        const std::vector<TVRMCustomLine2d> ring = outline.Items()[r].GetEdges();
        for (int k = 0; k < static_cast<int>(ring.size()); ++k)
            edges.push_back(ring[k]), place.emplace_back(r, k);
    }
    std::vector<TVRMBox2d> boxes;
    for (const TVRMCustomLine2d& edge : edges)
        boxes.push_back(edge.Box());
    const auto atAnEnd = [](const TVRMCustomLine2d& edge, const TVRMPoint2d& p) {
        return p.IsEqualTo(edge.StartPt(), CVRMEpsilon) || p.IsEqualTo(edge.EndPt(), CVRMEpsilon);
    };
    std::optional<TOutlineCrossing> first;
    std::vector<TVRMPoint2d> points;
    for (const auto& [i, j] : TVRMBoxGrid2d(boxes, CVRMEpsilon).MeetingPairs()) {
        const int code = TVRMIntersectFunc2d::Intersect(edges[i], edges[j], points);
        if (code != 1 && code != 2)
            continue;
        for (const TVRMPoint2d& p : points)
            if (!atAnEnd(edges[i], p) && !atAnEnd(edges[j], p)) {
                const auto [a, b] = std::minmax(i, j);
                const TOutlineCrossing crossing{place[a].first, place[a].second, place[b].first, place[b].second, p};
                // The first pair in ring and edge order, whatever order the search met them in.
                if (!first || std::tie(crossing.ringA, crossing.edgeA, crossing.ringB, crossing.edgeB) <
                                  std::tie(first->ringA, first->edgeA, first->ringB, first->edgeB))
                    first = crossing;
            }
    }
    return first;
}

}  // namespace

void TQTKElementModelReader::FailOnCrossing(const TElement& e, const TVRMMultiPolygon2d& outline,
                                            const std::vector<int>& edges, const std::string& field) const
{
    const std::optional<TOutlineCrossing> c = OutlineCrossing(outline);
    if (!c)
        return;
    const auto written = [&](int ring, int k) {
        for (int r = 0; r < ring; ++r)
            k += outline.Items()[static_cast<size_t>(r)].GetEdgeCount();
        const auto at = std::find(edges.begin(), edges.end(), k);
        return at == edges.end() ? k : static_cast<int>(at - edges.begin());
    };
    const int first = written(c->ringA, c->edgeA), second = written(c->ringB, c->edgeB);
    const int a = std::min(first, second), b = std::max(first, second);
    Fail(e, field,
         "the " + PolygonNoun(field) + " crosses itself: edges " + std::to_string(a) + " and " + std::to_string(b) +
             " cross at (" + FloatToStr(c->at.x) + ", " + FloatToStr(c->at.y) + ")");
}

Ref<IQTKShape> TQTKElementModelReader::ReadLineShape(const TElement& e, const json& shape, const TQTKPropValues& props)
{
    TQTKLineShapeData d;
    const json* start = Find(shape, "start");
    const json* end = Find(shape, "end");
    if (!start || !end)
        Fail(e, start ? "shape.end" : "shape.start", "a line shape needs its axis \"start\" and \"end\"");
    const TVRMPoint2d p0 = Point(e, *start, "shape.start"), p1 = Point(e, *end, "shape.end");
    if (p0.IsEqualTo(p1))
        Fail(e, "shape.end", "the axis has no length");
    if (const json* mid = Find(shape, "mid")) {
        d.line = TVRMArc2d::ArcBy3Points(p0, Point(e, *mid, "shape.mid"), p1);
    } else if (const json* radius = Find(shape, "radius")) {
        const json* kind = Find(shape, "arcKind");
        const int k = kind ? Integer(e, *kind, "shape.arcKind") : CVRMArcKindCCW;
        if (k < CVRMArcKindCCW || k > CVRMArcKindCWMajor)
            Fail(e, "shape.arcKind", "an arc kind is 1 to 4");
        d.line = TVRMCustomLine2d(p0, p1, Number(e, *radius, "shape.radius"), k);
        if (!d.line.IsValidaty())
            Fail(e, "shape.radius", "the arc's radius is shorter than half its chord");
    } else {
        d.line = TVRMCustomLine2d(p0, p1);
    }
    d.width = OptNumber(e, shape, "width", "shape").value_or(Prop(e, props, {"Thickness", "SectionWidth", "Width"}));
    if (d.width <= CVRMEpsilon)
        Fail(e, "shape.width", "a line element needs a width (\"width\", or the property Thickness or SectionWidth)");
    d.axisOffset = OptNumber(e, shape, "axisOffset", "shape").value_or(Prop(e, props, {"AxisOffset"}, d.width / 2));
    double bottom = 0.0, top = 0.0;
    TFromStorey fromStorey;
    Elevations(e, shape, props, true, bottom, top, &fromStorey);
    // An end's elevation as given, with the field it was given in.
    struct TEndElev {
        std::optional<double> value;
        std::string field;
    };
    auto given = [&](const char* key, const char* prop) -> TEndElev {
        if (const std::optional<double> v = OptNumber(e, shape, key, "shape"))
            return {v, std::string("shape.") + key};
        if (props.HasProp(prop) && !props.IsPropNull(prop))
            return {Prop(e, props, {prop}), std::string("props.") + prop};
        return {};
    };
    // Each read before the array is built from them: GCC 12 destroys the
    // finished elements of a partly built nested aggregate twice when an
    // initialiser throws (a value out of range), which corrupts the heap
    // before the element is refused. Moving a read value cannot throw.
    TEndElev bottom0 = given("startBottom", "StartPtBottomElev"), top0 = given("startTop", "StartPtTopElev");
    TEndElev bottom1 = given("endBottom", "EndPtBottomElev"), top1 = given("endTop", "EndPtTopElev");
    const std::array<std::array<TEndElev, 2>, 2> ends = {
        {{std::move(bottom0), std::move(top0)}, {std::move(bottom1), std::move(top1)}}};
    // An element measured by its section (a beam) whose ends give their tops
    // but not their bottoms keeps its height at each end: the bottom follows
    // the top, unless a bottom of the whole element is given.
    const bool bottomGiven = Find(shape, "bottom") || (props.HasProp("BottomElev") && !props.IsPropNull("BottomElev"));
    const bool bySection = !bottomGiven && Prop(e, props, {"SectionHeight"}) > 0.0;
    auto endBottom = [&](const std::array<TEndElev, 2>& end) {
        if (end[0].value)
            return *end[0].value;
        return bySection && end[1].value ? *end[1].value - (top - bottom) : bottom;
    };
    d.startBottom = endBottom(ends[0]);
    d.endBottom = endBottom(ends[1]);
    d.startTop = ends[0][1].value.value_or(top);
    d.endTop = ends[1][1].value.value_or(top);
    // Without a storey, an end the element gives no elevation for has none.
    const bool topsGiven = ends[0][1].value && ends[1][1].value;
    if (fromStorey.bottom && !(ends[0][0].value && ends[1][0].value) && !(bySection && topsGiven))
        LackFromStorey(e, props, "BottomElev");
    if (fromStorey.top && !topsGiven)
        LackFromStorey(e, props, "TopElev");
    for (const int k : {0, 1}) {
        if ((k == 0 ? d.startTop - d.startBottom : d.endTop - d.endBottom) >= -CVRMEpsilon)
            continue;
        // The end's own top, else its own bottom, is what put it there.
        const TEndElev& named = ends[k][1].value ? ends[k][1] : ends[k][0];
        Fail(e,
             named.value ? named.field
             : k == 0    ? "shape.startTop"
                         : "shape.endTop",
             "the top lies below the bottom at an end");
    }
    // No member rises more steeply than CQTKMaxLineRise along its axis: an end
    // that does is a slip of the keyboard, not a building.
    const double run = d.line.Length();
    for (const int k : {1, 0}) {
        const double rise = k == 1 ? d.endTop - d.startTop : d.endBottom - d.startBottom;
        if (std::abs(rise) <= CQTKMaxLineRise * run)
            continue;
        const TEndElev& named = ends[1][k].value ? ends[1][k] : ends[0][k];
        Fail(e, named.value ? named.field : (k == 1 ? "shape.endTop" : "shape.endBottom"),
             FloatToStr(named.value.value_or(k == 1 ? d.endTop : d.endBottom)) + " is out of range: the " +
                 (k == 1 ? "top" : "bottom") + " rises " + FloatToStr(rise) + " over an axis " + FloatToStr(run) +
                 " long, steeper than " + FloatToStr(CQTKMaxLineRise) + " in 1");
    }
    // A top within the tolerance below its bottom is the bottom, so that the
    // solid builder (top at or above bottom) sees what was accepted here.
    d.startTop = std::max(d.startTop, d.startBottom);
    d.endTop = std::max(d.endTop, d.endBottom);
    if (const json* section = Find(shape, "section")) {
        d.section = Rings(e, *section, "shape.section");
        for (const TVRMPolygon2d& ring : d.section.Items())
            if (const std::optional<std::pair<int, int>> crossing = RingCrossing(ring))
                Fail(e, "shape.section",
                     "the section crosses itself: edges " + std::to_string(crossing->first) + " and " +
                         std::to_string(crossing->second) + " cross");
    }
    if (const json* info = Find(shape, "sectionInfo")) {
        if (!info->is_object())
            Fail(e, "shape.sectionInfo", "expected an object");
        d.sectionInfo.archHeight = OptNumber(e, *info, "archHeight", "shape.sectionInfo").value_or(0.0);
        d.sectionInfo.haunch = OptNumber(e, *info, "haunch", "shape.sectionInfo").value_or(0.0);
        if (const json* i = Find(*info, "startIndex"))
            d.sectionInfo.startIndex = Integer(e, *i, "shape.sectionInfo.startIndex");
        if (const json* i = Find(*info, "endIndex"))
            d.sectionInfo.endIndex = Integer(e, *i, "shape.sectionInfo.endIndex");
        for (auto [key, arch] :
             {std::pair{"firstArch", &d.sectionInfo.firstArch}, std::pair{"secondArch", &d.sectionInfo.secondArch}}) {
            const json* list = Find(*info, key);
            if (!list)
                continue;
            const std::string at = std::string("shape.sectionInfo.") + key;
            if (!list->is_array() || list->size() != 5)
                Fail(e, at, "expected five integers");
            for (size_t k = 0; k < 5; ++k)
                (*arch)[k] = Integer(e, (*list)[k], at);
        }
    }
    return Ref<IQTKShape>(new TQTKLineShape(std::move(d)));
}

Ref<IQTKFaceElevInfo> TQTKElementModelReader::ReadFaceElev(const TElement& e, const json& elev,
                                                           const TVRMMultiPolygon2d& outline, const TIndexMap& map,
                                                           int& kind) const
{
    const std::string path = "shape.elevation";
    if (!elev.is_object())
        Fail(e, path, "expected an object");
    const json* k = Find(elev, "kind");
    if (!k || !k->is_string())
        Fail(e, path + ".kind", "expected one of level, ratio, points, edge, cylinder, sphere, cone");
    const std::string name = k->get<std::string>();
    auto num = [&](const char* key) {
        const json* v = Find(elev, key);
        if (!v)
            Fail(e, path + "." + key, "missing");
        return Number(e, *v, path + "." + key);
    };
    auto integer = [&](const char* key) {
        const json* v = Find(elev, key);
        if (!v)
            Fail(e, path + "." + key, "missing");
        return Integer(e, *v, path + "." + key);
    };
    auto slopePoint = [&](const json& p, const std::string& at) {
        if (!p.is_array() || p.size() != 2)
            Fail(e, at, "expected [vertex index, elevation]");
        return TQTKSlopePoint{map.Vertex(Integer(e, p[0], at)), Number(e, p[1], at)};
    };
    // An edge index of the file on the outline as read.
    auto edge = [&]() {
        const int index = map.Edge(integer("edge"));
        if (index < 0)
            Fail(e, path + ".edge", "the edge has no length (its vertices were merged)");
        return index;
    };
    std::string reason;
    Ref<IQTKFaceElevInfo> info;
    if (name == "level") {
        kind = CQTKFaceElevLevel;
        return Ref<IQTKFaceElevInfo>(new TQTKLevelElevInfo(num("elev")));
    }
    if (name == "ratio") {
        kind = CQTKFaceElevByRatio;
        info = TQTKSlopeRatioElevInfo::Create(outline, edge(), num("elev"), num("ratio"), reason);
    } else if (name == "points") {
        kind = CQTKFaceElevByPoints;
        const json* points = Find(elev, "points");
        if (!points || !points->is_array() || points->size() != 3)
            Fail(e, path + ".points", "expected three [vertex index, elevation] pairs");
        std::array<TQTKSlopePoint, 3> p;
        for (size_t i = 0; i < 3; ++i)
            p[i] = slopePoint((*points)[i], path + ".points[" + std::to_string(i) + "]");
        info = TQTKSlopeByPointsElevInfo::Create(outline, p, reason);
    } else if (name == "edge") {
        kind = CQTKFaceElevByEdge;
        const json* point = Find(elev, "point");
        if (!point)
            Fail(e, path + ".point", "missing");
        info =
            TQTKSlopeByEdgeElevInfo::Create(outline, edge(), num("elev"), slopePoint(*point, path + ".point"), reason);
    } else if (name == "cylinder" || name == "sphere" || name == "cone") {
        TQTKCurvedSurfaceData data;
        data.firstValue = num("first");
        data.secondValue = num("second");
        data.baseElev = num("base");
        if (const json* r = Find(elev, "isRadius"))
            data.isRadius = r->is_boolean() && r->get<bool>();
        if (data.firstValue <= 0.0 || (!data.isRadius && data.secondValue <= 0.0 && name != "cone"))
            Fail(e, path, "a curved surface needs positive values");
        if (name == "cylinder") {
            kind = CQTKFaceElevCylinder;
            const json* axis = Find(elev, "axis");
            if (!axis || !axis->is_array() || axis->size() != 2)
                Fail(e, path + ".axis", "expected the axis line [[x, y], [x, y]]");
            const TVRMCustomLine2d line(Point(e, (*axis)[0], path + ".axis"), Point(e, (*axis)[1], path + ".axis"));
            if (line.Length() <= CVRMEpsilon)
                Fail(e, path + ".axis", "the axis has no length");
            return Ref<IQTKFaceElevInfo>(new TQTKFaceElevKind4Info(data, line));
        }
        const json* center = Find(elev, "center");
        if (!center)
            Fail(e, path + ".center", "missing");
        const TVRMPoint2d c = Point(e, *center, path + ".center");
        kind = name == "sphere" ? CQTKFaceElevSphere : CQTKFaceElevCone;
        if (name == "sphere")
            return Ref<IQTKFaceElevInfo>(new TQTKFaceElevKind5Info(data, c));
        return Ref<IQTKFaceElevInfo>(new TQTKFaceElevKind6Info(data, c));
    } else {
        Fail(e, path + ".kind", "unknown elevation kind \"" + name + "\"");
    }
    if (!info)
        Fail(e, path, reason);
    return info;
}

Ref<IQTKShape> TQTKElementModelReader::ReadFaceShape(const TElement& e, const json& shape, const TQTKPropValues& props,
                                                     bool roof)
{
    TQTKFaceShapeData d;
    const json* outline = Find(shape, "outline");
    if (!outline)
        Fail(e, "shape.outline", "a face shape needs an outline");
    TIndexMap map;
    d.outline = Rings(e, *outline, "shape.outline", &map);
    FitInRoom(e, shape, d.outline);
    if (const json* elev = Find(shape, "elevation")) {
        d.elevInfo = ReadFaceElev(e, *elev, d.outline, map, d.elevKind);
    } else {
        d.levelElev = OptNumber(e, shape, "elev", "shape")
                          .value_or(Prop(e, props, {"TopElev"}, FloorValue(e.floor, "StructuralElevation")));
        if (!Find(shape, "elev") && !(props.HasProp("TopElev") && !props.IsPropNull("TopElev")))
            LackFromStorey(e, props, "TopElev");
    }
    d.thickness = OptNumber(e, shape, "thickness", "shape").value_or(Prop(e, props, {"Thickness"}));
    if (d.thickness < 0.0)
        Fail(e, "shape.thickness", "a thickness cannot be negative");
    // The elevation value: a depth given, else the thickness (vertical), else
    // the property Depth (earthwork).
    if (auto depth = OptNumber(e, shape, "depth", "shape")) {
        if (*depth < 0.0)
            Fail(e, "shape.depth", "a depth cannot be negative");
        d.depth = *depth;
    } else if (d.thickness <= 0.0) {
        d.depth = std::max(0.0, Prop(e, props, {"Depth"}));
    }
    if (const json* flag = Find(shape, "flag"))
        d.flag = Integer(e, *flag, "shape.flag");
    d.edgeInfos = EdgeInfos(e, shape, "shape", map);
    if (roof) {
        if (const json* polygon = Find(shape, "roofPolygon"))
            d.roofPolygon = Rings(e, *polygon, "shape.roofPolygon");
        return Ref<IQTKShape>(new TQTKRoofFaceShape(std::move(d)));
    }
    return Ref<IQTKShape>(new TQTKFaceShape(std::move(d)));
}

void TQTKElementModelReader::FitInRoom(const TElement& e, const json& shape, TVRMMultiPolygon2d& outline) const
{
    static constexpr int roomParts[] = {33, 34, 35, 46};  // floor and ceiling finish, hung ceiling, room backfill
    constexpr int room = 32;
    if (!e.parent || std::find(std::begin(roomParts), std::end(roomParts), e.type) == std::end(roomParts))
        return;
    const TElement& host = elements_[byId_.at(e.parent)];
    if (host.type != room)
        return;
    // A refused room has no outline to fit in: its finish is refused with it, as an opening is
    // with its wall, rather than measured as if it fitted.
    if (const std::string why = InRefusedHost(host, "room"); !why.empty())
        return FaultOnRead(e, "parent", why);
    const auto* face = FastCast<const TQTKFaceShape>(host.drawObj->GetShape());
    if (!face)
        return;
    const std::unique_ptr<TVRMMultiPolygon2d> within = TVRMIntersectFunc2d::IntPolygon(outline, face->GetOutline());
    // Beyond by more than a sliver of the tolerance along its edges.
    const double beyond = outline.Area() - within->Area();
    if (beyond <= CVRMEpsilon * outline.Perimeter())
        return;
    const std::string hostText = "its room " + std::to_string(host.id);
    const std::string beyondText = FloatToStr(beyond / 1e6) + " m2 beyond " + hostText;
    if (within->Area() <= CVRMEpsilon * outline.Perimeter())
        return FaultOnRead(e, "shape.outline", "the outline lies outside " + hostText);
    if (Find(shape, "elevation") || Find(shape, "edges"))
        return FaultOnRead(e, "shape.outline",
                           "the outline reaches " + beyondText +
                               ", and its elevation or edges are given by its vertices and edges: it is not cut to "
                               "the room");
    outline = std::move(*within);
    e.notes.push_back("element " + std::to_string(e.id) + " (" + GetElementTypeName(e.type) +
                      "), field \"shape.outline\": " + "the outline reaches " + beyondText +
                      ": it is measured within the room");
}

Ref<IQTKShape> TQTKElementModelReader::ReadPointShape(const TElement& e, const json& shape, const TQTKPropValues& props)
{
    TQTKPointShapeData d;
    TIndexMap map;
    const json* insert = Find(shape, "insertPt");
    if (!insert)
        Fail(e, "shape.insertPt", "a point shape needs its insertion point");
    d.insertPt = Point(e, *insert, "shape.insertPt");
    if (const json* outline = Find(shape, "outline")) {
        d.local = Rings(e, *outline, "shape.outline", &map);
        if (const json* base = Find(shape, "basePt"))
            d.basePt = Point(e, *base, "shape.basePt");
    } else if (e.type == CSpiralSlabType && !Find(shape, "size")) {
        // A spiral slab: its band about the insertion point, from its properties.
        d.local = std::move(*BuildSpiralSlabPlan(GetSpiralSlabGeometry(props)));
        if (d.local.IsEmpty())
            Fail(e, "props",
                 "a spiral slab needs an \"InternalRadius\", a \"Width\", a \"SpiralAngle\" and a \"Thickness\"");
    } else {
        // A rectangle centred on the insertion point: "size" [x, y], else the
        // section properties, a pier's "Len" along its host wall and "Width" out from it.
        double a = Prop(e, props, {"SectionWidth", "Width"});
        double b = Prop(e, props, {"SectionHeight", "Len"}, a);
        const json* size = Find(shape, "size");
        if (size) {
            const TVRMPoint2d s = Point(e, *size, "shape.size");
            a = s.x, b = s.y;
        }
        if (a <= CVRMEpsilon || b <= CVRMEpsilon)
            Fail(e, "shape.size", "a point shape needs an outline or a size");
        const std::optional<TVRMVector2d> along =
            !size && e.type == CPierType ? PierAlongWall(ParentLine(e), d.insertPt) : std::nullopt;
        // Turned by less than half a turn: a wall drawn either way lays the rectangle out alike.
        if (along)
            d.local.Add(TVRMRectangle2d({0, 0}, b / 2, a / 2, std::fmod(along->Angle(), CVRMPi)));
        else
            d.local.Add(TVRMRectangle2d({0, 0}, a / 2, b / 2));
    }
    d.rotation = OptNumber(e, shape, "rotation", "shape").value_or(0.0) * CVRMPi / 180.0;
    if (const json* mirror = Find(shape, "mirror"))
        d.mirrored = mirror->is_boolean() && mirror->get<bool>();
    TFromStorey fromStorey;
    Elevations(e, shape, props, false, d.bottom, d.top, &fromStorey);
    if (fromStorey.bottom)
        LackFromStorey(e, props, "BottomElev");
    if (fromStorey.top)
        LackFromStorey(e, props, "TopElev");
    d.edgeInfos = EdgeInfos(e, shape, "shape", map.edges.empty() ? TIndexMap::Identity(d.local) : map);
    return Ref<IQTKShape>(new TQTKPointShape(std::move(d)));
}

// An opening in its host wall (the parent, a line element). The outline lies
// in the wall plane: x along the wall's axis from the insertion point, y up
// from the opening's bottom.
Ref<IQTKShape> TQTKElementModelReader::ReadOpeningShape(const TElement& e, const json& shape,
                                                        const TQTKPropValues& props)
{
    const TElement* host = e.parent ? &elements_[byId_.at(e.parent)] : nullptr;
    const auto* wall = host ? FastCast<const TQTKLineShape>(host->drawObj->GetShape()) : nullptr;
    if (!wall && host)
        if (const std::string why = InRefusedHost(*host, "wall"); !why.empty())
            Fail(e, "parent", why);
    if (!wall)
        Fail(e, "parent", "an opening needs a parent with a line shape (its host wall)");
    TQTKPointShapeData d;
    TIndexMap map;
    d.inWall = true;
    const TVRMCustomLine2d& axis = wall->GetLine();
    const double length = axis.Length();
    double along = 0.0;  // where the insertion point lies along the axis
    double shift = 0.0;  // how far the position given lies beyond the axis's ends
    if (const json* at = Find(shape, "at")) {
        // Measured from where the wall's middle line enters it: the middle of an end mitred in its solid.
        const double s = wall->Data().atFrom + Number(e, *at, "shape.at");
        along = std::clamp(s, 0.0, length);
        shift = s - along;
        d.insertPt = axis.PointAtLength(along);
    } else if (const json* insert = Find(shape, "insertPt")) {
        d.insertPt = TVRMPositionFunc2d::ClosestPointTo(Point(e, *insert, "shape.insertPt"), axis, true);
        along = axis.LengthAtPoint(d.insertPt);
    } else {
        Fail(e, "shape.at", "an opening needs its position \"at\" (along the host axis) or \"insertPt\"");
    }
    d.wallDirection = axis.TangentAt(d.insertPt);
    d.wallWidth = wall->GetWidth();
    d.wallAxisOffset = wall->GetAxisOffset();
    // The field a size or the bottom was read from: named when it does not fit the wall.
    auto source = [&](const char* key, std::initializer_list<std::string_view> names) {
        if (Find(shape, key))
            return std::string("shape.") + key;
        for (std::string_view name : names)
            if (props.HasProp(name) && !props.IsPropNull(name))
                return "props." + std::string(name);
        return std::string("shape.") + key;
    };
    TOpeningFields fields;
    fields.width = "shape.outline";
    if (const json* outline = Find(shape, "outline")) {
        d.local = Rings(e, *outline, "shape.outline", &map);
    } else {
        const double w = OptNumber(e, shape, "width", "shape").value_or(Prop(e, props, {"OpeningWidth", "Width"}));
        const double h = OptNumber(e, shape, "height", "shape").value_or(Prop(e, props, {"OpeningHeight", "Height"}));
        if (w <= CVRMEpsilon || h <= CVRMEpsilon)
            Fail(e, "shape.width", "an opening needs an outline or a width and height (OpeningWidth, OpeningHeight)");
        d.local.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{-w / 2, 0}, {w / 2, 0}, {w / 2, h}, {-w / 2, h}}));
        fields.width = source("width", {"OpeningWidth", "Width"});
    }
    fields.touch = Find(shape, "at") ? "shape.at" : "shape.outline";
    fields.position = Find(shape, "at") ? "shape.at" : "shape.insertPt";
    fields.givenPosition = along + shift - wall->Data().atFrom;
    FitOpeningAlong(e, host->id, *wall, along, shift, fields, d);
    // Above the storey's floor level: its own storey's, else its host's (it stands in the wall);
    // without either, above the host's bottom.
    const double above = Prop(e, props, {"AboveFloorHeight", "WinAboveFloorHeight"});
    // A host without elevations (no storey and none of its own) places none: the opening has
    // its own or lacks them too, and whether it fits the wall's height cannot be told.
    const bool hostPlaced = wall->Data().elevationLack.why.empty();
    const int storey = e.floor ? e.floor : host->floor;
    const double floorLevel = storey       ? FloorValue(storey, "StructuralElevation")
                              : hostPlaced ? wall->GetBottomElevAt(d.insertPt)
                                           : 0.0;
    d.bottom = OptNumber(e, shape, "bottom", "shape").value_or(Prop(e, props, {"BottomElev"}, floorLevel + above));
    if (!hostPlaced && !Find(shape, "bottom") && !(props.HasProp("BottomElev") && !props.IsPropNull("BottomElev")))
        LackFromStorey(e, props, "BottomElev");
    // The elevation that places it, named when it lies wholly above or below the wall (each of
    // these fields was read above, as a number).
    fields.bottom = source("bottom", {"BottomElev", "AboveFloorHeight", "WinAboveFloorHeight"});
    fields.givenBottom = fields.bottom.rfind("props.", 0) == 0
                             ? Prop(e, props, {std::string_view(fields.bottom).substr(6)})
                             : OptNumber(e, shape, "bottom", "shape").value_or(d.bottom + d.local.Box().min.y);
    if (hostPlaced)
        FitOpeningHeight(e, host->id, *wall, along, fields, d);
    d.edgeInfos = EdgeInfos(e, shape, "shape", map.edges.empty() ? TIndexMap::Identity(d.local) : map);
    return Ref<IQTKShape>(new TQTKPointShape(std::move(d)));
}

// An opening lies in its host wall: one that does not reach it, that is wider
// than it or that passes one of its ends is refused (the rules read its width
// from its properties, and nothing of it belongs to the next wall).
void TQTKElementModelReader::FitOpeningAlong(const TElement& e, int host, const TQTKLineShape& wall, double along,
                                             double shift, const TOpeningFields& fields, TQTKPointShapeData& d) const
{
    const double length = wall.GetLine().Length();
    if (shift != 0.0)
        for (auto& ring : d.local.Items())
            ring.Move({shift, 0});
    const TVRMBox2d extent = d.local.Box();
    if (extent.max.x <= -along + CVRMEpsilon || extent.min.x >= length - along - CVRMEpsilon)
        FaultOnRead(e, fields.touch,
                    std::string("the opening does not touch its host wall: it lies beyond the wall's ") +
                        (extent.max.x <= -along + CVRMEpsilon ? "start" : "end") + " (the axis is " +
                        FloatToStr(length) + " long)");
    const double beforeStart = -along - extent.min.x, pastEnd = extent.max.x - (length - along);
    if (beforeStart > CVRMEpsilon && pastEnd > CVRMEpsilon)
        FaultOnRead(e, fields.width,
                    FloatToStr(extent.max.x - extent.min.x) +
                        " does not fit: the opening is wider than its host wall " + std::to_string(host) +
                        " (the axis is " + FloatToStr(length) + " long)");
    else if (beforeStart > CVRMEpsilon || pastEnd > CVRMEpsilon)
        FaultOnRead(e, fields.position,
                    FloatToStr(fields.givenPosition) + " does not fit: the opening, " +
                        FloatToStr(extent.max.x - extent.min.x) + " wide, passes the " +
                        (beforeStart > CVRMEpsilon ? "start" : "end") + " of its host wall " + std::to_string(host) +
                        " by " + FloatToStr(std::max(beforeStart, pastEnd)) + " (the axis is " + FloatToStr(length) +
                        " long)");
}

// An opening meets its wall between the wall's bottom and top where it lies
// along the axis (they change along a sloping wall, evenly). One that lies
// wholly above the wall's top or below its bottom is refused naming the
// elevation that places it. One that reaches past the top or the bottom (a
// door standing on the floor in a partition raised off it) is an opening of
// its own size: it bills its size, and the wall loses only what of it lies in
// the wall.
void TQTKElementModelReader::FitOpeningHeight(const TElement& e, int host, const TQTKLineShape& wall, double along,
                                              const TOpeningFields& fields, TQTKPointShapeData& d) const
{
    const TVRMCustomLine2d& axis = wall.GetLine();
    const double length = axis.Length();
    const TVRMBox2d box = d.local.Box();
    d.top = d.bottom + box.max.y;
    d.bottom += box.min.y;
    double wallBottom = -std::numeric_limits<double>::infinity(), wallTop = std::numeric_limits<double>::infinity();
    for (const double x : {box.min.x, box.max.x}) {
        const TVRMPoint2d p = axis.PointAtLength(std::clamp(along + x, 0.0, length));
        wallBottom = std::max(wallBottom, wall.GetBottomElevAt(p));
        wallTop = std::min(wallTop, wall.GetTopElevAt(p));
    }
    if (d.bottom >= wallTop - CVRMEpsilon || d.top <= wallBottom + CVRMEpsilon)
        FaultOnRead(e, fields.bottom,
                    FloatToStr(fields.givenBottom) + " does not fit: the opening, from " + FloatToStr(d.bottom) +
                        " to " + FloatToStr(d.top) + ", lies wholly " +
                        (d.top <= wallBottom + CVRMEpsilon ? "below" : "above") + " its host wall " +
                        std::to_string(host) + " (" + FloatToStr(wallBottom) + " to " + FloatToStr(wallTop) +
                        " where it lies)");
    if (box.min.y != 0.0)
        for (auto& ring : d.local.Items())
            ring.Move({0, -box.min.y});
}

// A frame stands within the thickness of its wall: one thicker than the wall
// leaves each reveal beside it less than nothing, which the finishes there
// would take off as a negative area.
void TQTKElementModelReader::FitOpeningFrame(const TElement& e, const TQTKPointShapeData& d,
                                             const TQTKPropValues& props) const
{
    const double frame = Prop(e, props, {"FrameThickness"});
    if (frame > d.wallWidth + CVRMEpsilon)
        Fail(e, "props.FrameThickness",
             FloatToStr(frame) + " does not fit: the frame is thicker than its host wall " + std::to_string(e.parent) +
                 " (" + FloatToStr(d.wallWidth) + " thick)");
}

// A door, window or wall opening given only by its solid stands in its host
// wall where its solid lies, its outline the one the solid shows there; a fault
// of fit names the solid.
Ref<IQTKShape> TQTKElementModelReader::OpeningShapeOfSolid(const TElement& e, const TQTKSolidData& solid)
{
    const TElement& host = elements_[byId_.at(e.parent)];
    if (const std::string why = InRefusedHost(host, "wall"); !why.empty())
        Fail(e, "parent", why);
    const auto* wall = FastCast<const TQTKLineShape>(host.drawObj->GetShape());
    if (!wall)
        return nullptr;
    std::optional<TQTKOpeningOfSolid> opening = OpeningOfSolid(solid, *wall);
    if (!opening)
        return nullptr;
    const TVRMCustomLine2d& axis = wall->GetLine();
    TQTKPointShapeData d;
    d.inWall = true;
    const double along = std::clamp(opening->at, 0.0, axis.Length());
    d.insertPt = axis.PointAtLength(along);
    d.wallDirection = axis.TangentAt(d.insertPt);
    d.wallWidth = wall->GetWidth();
    d.wallAxisOffset = wall->GetAxisOffset();
    d.local = std::move(opening->outline);
    d.bottom = opening->bottom;
    TOpeningFields fields;
    fields.touch = fields.width = fields.position = fields.bottom = solid.field;
    fields.givenPosition = opening->at;
    fields.givenBottom = opening->bottom;
    FitOpeningAlong(e, host.id, *wall, along, opening->at - along, fields, d);
    if (wall->Data().elevationLack.why.empty())  // a host without elevations cannot tell
        FitOpeningHeight(e, host.id, *wall, along, fields, d);
    return Ref<IQTKShape>(new TQTKPointShape(std::move(d)));
}

Ref<IQTKShape> TQTKElementModelReader::ReadShape(const TElement& e, const TQTKPropValues& props)
{
    const json& source = *e.source;
    const json* shape = Find(source, "shape");
    if (!shape)
        return nullptr;
    if (!shape->is_object())
        Fail(e, "shape", "expected an object");
    const json* kind = Find(*shape, "kind");
    const std::string k = kind && kind->is_string() ? kind->get<std::string>() : "";
    if (k == "line")
        return ReadLineShape(e, *shape, props);
    if (k == "face" || k == "roof")
        return ReadFaceShape(e, *shape, props, k == "roof");
    if (k == "point")
        return ReadPointShape(e, *shape, props);
    if (k == "opening")
        return ReadOpeningShape(e, *shape, props);
    Fail(e, "shape.kind", "expected one of line, face, roof, point, opening");
}

namespace {

// Kinds of a table column inferred from its values, in widening order.
enum class TColumnKind { None, Boolean, Integer, Float, Text };

std::optional<TColumnKind> ValueKind(const json& v)
{
    if (v.is_null())
        return TColumnKind::None;
    if (v.is_boolean())
        return TColumnKind::Boolean;
    if (v.is_number_integer())
        return TColumnKind::Integer;
    if (v.is_number())
        return TColumnKind::Float;
    if (v.is_string())
        return TColumnKind::Text;
    return std::nullopt;
}

const char* ColumnTypeName(TColumnKind kind)
{
    switch (kind) {
        case TColumnKind::Boolean:
            return "boolean";
        case TColumnKind::Integer:
            return "integer";
        case TColumnKind::Float:
            return "float";
        default:
            return "text";
    }
}

// A property value for the property values of a draw object.
TRDXValue ToValue(const json& v)
{
    if (v.is_boolean())
        return v.get<bool>();
    if (v.is_number_integer())
        return v.get<std::int64_t>();
    if (v.is_number())
        return v.get<double>();
    if (v.is_string())
        return v.get<std::string>();
    return std::monostate{};
}

// Fields of a table built from rows of plain values: each field's type is
// the widest kind of its values (integers widen to floats; a text mixed with
// numbers or Booleans is an error, reported through `fail` with the row).
using TFailFn = std::function<void(size_t row, const std::string& field, const std::string& reason)>;
using TInferredColumns = std::vector<std::pair<std::string, TColumnKind>>;

// A column of kind `have` that meets a value of kind `kind`: false, `have` kept, when the two do
// not go together.
bool Widen(TColumnKind& have, TColumnKind kind)
{
    if (kind == TColumnKind::None || kind == have)
        return true;
    if (have == TColumnKind::None)
        have = kind;
    else if ((have == TColumnKind::Integer && kind == TColumnKind::Float) ||
             (have == TColumnKind::Float && kind == TColumnKind::Integer))
        have = TColumnKind::Float;
    else
        return false;
    return true;
}

// Why a value of kind `odd` does not go with a column whose other values are of kind `most`.
std::string OddValueReason(TColumnKind odd, TColumnKind most)
{
    return std::string(odd == TColumnKind::Integer ? "an " : "a ") + ColumnTypeName(odd) +
           " value where other rows hold " + ColumnTypeName(most) + " values";
}

// Values of a column that do not go together (a text among numbers, a Boolean among texts): the
// fault is the row whose value is of the rarer sort among rows [first, last) (of as many, a text
// before a Boolean before a number), its first such row named, whatever order the rows come in.
[[noreturn]] void FailOddValue(const IRDXRowSource& rows, size_t first, size_t last, const std::string& field,
                               const TFailFn& fail)
{
    enum { CText, CBoolean, CNumber, CSorts };
    struct TSort {
        size_t count = 0, row = 0;
        std::string spelling;
        TColumnKind kind = TColumnKind::None;
    } sorts[CSorts];
    for (size_t r = first; r < last; ++r)
        rows.ForEachMember(r, [&](const std::string& name, const json& value) {
            const std::optional<TColumnKind> kind = ValueKind(value);
            if (!kind || *kind == TColumnKind::None || !SameText(name, field))
                return;
            TSort& sort = sorts[*kind == TColumnKind::Text      ? CText
                                : *kind == TColumnKind::Boolean ? CBoolean
                                                                : CNumber];
            if (sort.count++ == 0)
                sort.row = r, sort.spelling = name;
            Widen(sort.kind, *kind);
        });
    int odd = -1, most = -1;
    for (int s = 0; s < CSorts; ++s)
        if (sorts[s].count != 0) {
            if (odd < 0 || sorts[s].count < sorts[odd].count)
                odd = s;
            if (most < 0 || sorts[s].count > sorts[most].count)
                most = s;
        }
    if (odd == most)  // one sort only: cannot be, but name the field rather than nothing
        for (int s = 0; s < CSorts; ++s)
            if (s != odd && sorts[s].count != 0)
                most = s;
    fail(sorts[odd].row, sorts[odd].spelling, OddValueReason(sorts[odd].kind, sorts[most].kind));
    throw std::logic_error("FailOddValue: the fail function returned");
}

// The columns of rows [first, last) added to `columns`: a name no column has yet (letter case
// aside) and no fixed field has makes a new one, in the order the rows name them.
void InferColumns(const IRDXRowSource& rows, size_t first, size_t last,
                  const std::vector<std::pair<std::string, std::string>>& fixed, TInferredColumns& columns,
                  const TFailFn& fail)
{
    // The column of each name as the rows spell it (CFixedColumn: a fixed field's), found by
    // comparing letters once per spelling: the rows of a table repeat the same names.
    constexpr size_t CFixedColumn = ~size_t{0};
    std::unordered_map<std::string_view, size_t> columnOf;
    // Rows mostly name the same fields in the same places: the column of the name at a place
    // serves the next row that spells the name there alike.
    std::vector<std::pair<const std::string*, size_t>> columnAt;
    for (size_t r = first; r < last; ++r) {
        size_t place = 0;
        rows.ForEachMember(r, [&](const std::string& name, const json& value) {
            if (place == columnAt.size())
                columnAt.emplace_back(nullptr, 0);
            auto& [known, column] = columnAt[place++];
            if (!known || *known != name) {
                auto found = columnOf.find(name);
                if (found == columnOf.end()) {
                    const auto same = [&key = name](const auto& field) { return SameText(field.first, key); };
                    const size_t at =
                        std::any_of(fixed.begin(), fixed.end(), same)
                            ? CFixedColumn
                            : static_cast<size_t>(std::find_if(columns.begin(), columns.end(), same) - columns.begin());
                    found = columnOf.emplace(name, at).first;
                }
                column = found->second;
            }
            known = &name;
            if (column == CFixedColumn)
                return;
            const auto kind = ValueKind(value);
            if (!kind)
                fail(r, name, "a value must be a number, a text, a Boolean or null, not " + Brief(value));
            if (column == columns.size()) {
                columns.emplace_back(name, *kind);
                return;
            }
            TColumnKind& have = columns[column].second;
            if (!Widen(have, *kind))
                FailOddValue(rows, first, last, name, fail);
        });
    }
}

// Rows of a table that has at least this many are read in runs of this many side by side.
constexpr size_t CInferRun = 1024;

json InferFields(const IRDXRowSource& rows, const std::vector<std::pair<std::string, std::string>>& fixed,
                 const TFailFn& fail, size_t threads = 1)
{
    const size_t count = rows.GetRowCount();
    TInferredColumns columns;
    // Each run's columns, then the runs' columns joined in order: the same columns in the same
    // order, each of the same kind (the widest of a column's kinds does not depend on the order
    // they come in). A run with a fault leaves the rows to be read again one by one, which names
    // the first fault.
    const size_t runs = threads > 1 && count >= 2 * CInferRun ? (count + CInferRun - 1) / CInferRun : 1;
    bool joined = runs > 1;
    if (joined) {
        std::vector<TInferredColumns> runColumns(runs);
        std::vector<char> faulty(runs, 0);
        struct TRunFault {};
        RunSharedOut(threads, runs, 1, [&](size_t k) {
            try {
                InferColumns(rows, k * CInferRun, std::min(count, (k + 1) * CInferRun), fixed, runColumns[k],
                             [](size_t, const std::string&, const std::string&) { throw TRunFault{}; });
            } catch (...) {
                faulty[k] = 1;
            }
        });
        joined = std::find(faulty.begin(), faulty.end(), 1) == faulty.end();
        for (size_t k = 0; joined && k < runs; ++k)
            for (const auto& [name, kind] : runColumns[k]) {
                const auto same = [&key = name](const auto& field) { return SameText(field.first, key); };
                const auto have = std::find_if(columns.begin(), columns.end(), same);
                if (have == columns.end())
                    columns.emplace_back(name, kind);
                else if (!Widen(have->second, kind))
                    joined = false;
            }
    }
    if (!joined) {
        columns.clear();
        InferColumns(rows, 0, count, fixed, columns, fail);
    }
    json fields = json::array();
    for (const auto& [name, type] : fixed) {
        json f = {{"name", name}, {"type", "integer"}};
        if (!type.empty())
            f["master"] = type;
        fields.push_back(f);
    }
    for (const auto& [name, kind] : columns)
        fields.push_back({{"name", name}, {"type", ColumnTypeName(kind)}});
    return fields;
}

}  // namespace

void TQTKElementModelReader::ReadElementHeaders()
{
    const json* elements = Find(root_, "elements");
    if (!elements || !elements->is_array())
        throw EQTKModelError(0, "elements", "the model file needs an \"elements\" list");
    elements_.resize(elements->size());
    byId_.reserve(elements_.size());
    // Each element's header is read on its own, side by side; the ids are then taken in file
    // order, so that the first fault is the one an element by element reading meets first: a
    // fault before the id is known, a second element of an id, a fault after it.
    std::vector<std::exception_ptr> beforeId(elements_.size()), afterId(elements_.size());
    RunSharedOut(std::min(threads_, elements_.size() / CRecordRun + 1), elements_.size(), CRecordRun, [&](size_t i) {
        TElement& e = elements_[i];
        e.source = &(*elements)[i];
        try {
            ReadElementId(e, i);
        } catch (...) {
            beforeId[i] = std::current_exception();
            return;
        }
        try {
            ReadElementHeader(e);
        } catch (...) {
            afterId[i] = std::current_exception();
        }
    });
    for (size_t i = 0; i < elements_.size(); ++i) {
        if (beforeId[i])
            std::rethrow_exception(beforeId[i]);
        if (!byId_.emplace(elements_[i].id, i).second)
            Fail(elements_[i], "id", "a second element has this id");
        if (afterId[i])
            std::rethrow_exception(afterId[i]);
    }
}

void TQTKElementModelReader::ReadElementId(TElement& e, size_t index) const
{
    const auto at = [index] { return "elements[" + std::to_string(index) + "]"; };
    if (!e.source->is_object())
        throw EQTKModelError(0, at(), "an element must be an object, not " + Brief(*e.source));
    const json* id = Find(*e.source, "id");
    if (!id)
        throw EQTKModelError(0, at() + ".id", "the element has no \"id\"");
    if (!id->is_number_integer() || id->get<std::int64_t>() <= 0 || id->get<std::int64_t>() >= CVRMMaxInt)
        throw EQTKModelError(0, at() + ".id", "an id must be a positive integer, not " + Brief(*id));
    e.id = id->get<int>();
}

void TQTKElementModelReader::ReadElementHeader(TElement& e) const
{
    // An element of no type the library knows is refused alone (read as CQTKUntypedElement):
    // no item bills it, and what looks for neighbours where it may lie fails naming it.
    try {
        const json* type = Find(*e.source, "type");
        if (!type)
            Fail(e, "type", "the element has no element type id");
        e.type = Integer(e, *type, "type");
        if (!IsKnownElementTypeID(e.type))
            Fail(e, "type", "unknown element type id " + std::to_string(e.type));
    } catch (const EQTKModelError& fault) {
        if (!e.fault)
            e.fault = fault;
        e.type = CQTKUntypedElement;
    }
    // A storey, parent or owner that is no id refuses the element alone, read without it.
    for (auto [field, link] : {std::pair{"floor", &TElement::floor}, std::pair{"parent", &TElement::parent},
                               std::pair{"owner", &TElement::owner}})
        if (const json* v = Find(*e.source, field)) {
            if (v->is_number_integer() && v->get<std::int64_t>() >= -CVRMMaxInt && v->get<std::int64_t>() <= CVRMMaxInt)
                e.*link = static_cast<int>(v->get<std::int64_t>());
            else
                FaultOnRead(e, field, "expected an integer, got " + Brief(*v));
        }
    e.props = Find(*e.source, "props");
    if (e.props && !e.props->is_object())
        Fail(e, "props", "expected an object of property values");
    // So does a name that is no text or is given twice, read without it.
    e.name = Find(*e.source, "name");
    if (e.name && !e.name->is_string()) {
        FaultOnRead(e, "name", "expected a text");
        e.name = nullptr;
    } else if (e.name && e.props && e.props->contains("Name")) {
        FaultOnRead(e, "name", "the name is given twice (also as the property Name)");
        e.name = nullptr;
    }
}

void TQTKElementModelReader::CheckLinks()
{
    // A storey that does not exist refuses its element alone, read without one (the storeys of a
    // model without a "floors" list are looked for among its tables once they are read).
    if (const json* floors = Find(root_, "floors"); floors && floors->is_array()) {
        std::set<std::int64_t> ids;
        for (const json& f : *floors)
            if (const json* id = f.is_object() ? Find(f, "ID") : nullptr; id && id->is_number_integer())
                ids.insert(id->get<std::int64_t>());
        for (TElement& e : elements_)
            if (e.floor != 0 && !ids.count(e.floor)) {
                FaultOnRead(e, "floor", "floor " + std::to_string(e.floor) + " does not exist");
                e.floor = 0;
            }
    }
    for (TElement& e : elements_) {
        // So does a parent or an owner that does not exist or is the element itself.
        for (auto [field, link] : {std::pair{"parent", &TElement::parent}, std::pair{"owner", &TElement::owner}}) {
            const int id = e.*link;
            if (id != 0 && (!byId_.count(id) || id == e.id)) {
                FaultOnRead(e, field,
                            id == e.id ? "an element cannot be its own " + std::string(field)
                                       : "element " + std::to_string(id) + " does not exist");
                e.*link = 0;
            }
        }
        // A layer of an earthwork backfill is cut from the backfill: without
        // it there is nothing to measure. Such faults refuse the unit alone (ReadElement).
        if (const std::optional<int> backfill = GetBackfillOfUnit(e.type); backfill && e.parent == 0)
            FaultOnRead(e, "parent",
                        "none given: a unit is a layer of its " + GetElementTypeName(*backfill) + ", its parent");
        // A unit is a part of a composite element (a strip foundation's step). One without a parent
        // is measured alone, and the reading notes it: the composite it was drawn for, if any,
        // measures its other units alone and never knows.
        if (GetCompositeOfUnit(e.type) && !GetBackfillOfUnit(e.type) && e.parent == 0 && !e.fault)
            e.notes.push_back(NoValueText(e.id, e.type, "parent", "measured alone, as a part of no composite element"));
        // A backfill's layer is cut from a backfill of its own kind. A unit in an element that is no
        // composite of its kind is refused and read without it: that element has no units and
        // never measures it.
        if (const std::optional<int> composite = GetCompositeOfUnit(e.type); composite && e.parent != 0) {
            const int parentType = elements_[byId_.at(e.parent)].type;
            const bool anyComposite = !GetBackfillOfUnit(e.type);
            if (anyComposite ? !IsCompositeType(parentType) : parentType != *composite) {
                FaultOnRead(e, "parent",
                            std::to_string(e.parent) + " is not the unit's composite: element " +
                                std::to_string(e.parent) + " is of type " + std::to_string(parentType) + " (" +
                                GetElementTypeName(parentType) + "), a unit of type " + std::to_string(e.type) +
                                " is a part of " +
                                (anyComposite ? std::string("a composite element")
                                              : "one of type " + std::to_string(*composite) + " (" +
                                                    GetElementTypeName(*composite) + ")"));
                e.parent = 0;
            }
        }
    }
    // Parent chains and owner chains must end: walk each chain once, marking finished elements,
    // in id order, a cycle named from its least id (the message is the same whatever the order of
    // the file's records).
    const auto byId = [this](size_t a, size_t b) { return elements_[a].id < elements_[b].id; };
    std::vector<size_t> byIdOrder(elements_.size());
    std::iota(byIdOrder.begin(), byIdOrder.end(), size_t{0});
    std::sort(byIdOrder.begin(), byIdOrder.end(), byId);
    for (auto [field, link] : {std::pair{"parent", &TElement::parent}, std::pair{"owner", &TElement::owner}}) {
        std::vector<int> state(elements_.size(), 0);  // 0 new, 1 on the current walk, 2 done
        for (size_t i : byIdOrder) {
            std::vector<size_t> walk;
            for (size_t k = i; state[k] != 2;) {
                if (state[k] == 1) {
                    std::vector<size_t> cycle(std::find(walk.begin(), walk.end(), k), walk.end());
                    std::rotate(cycle.begin(), std::min_element(cycle.begin(), cycle.end(), byId), cycle.end());
                    std::string chain;
                    for (size_t c : cycle)
                        chain += std::to_string(elements_[c].id) + " -> ";
                    Fail(elements_[cycle.front()], field,
                         std::string("the ") + field + "s form a cycle (" + chain +
                             std::to_string(elements_[cycle.front()].id) + ")");
                }
                state[k] = 1;
                walk.push_back(k);
                if (elements_[k].*link == 0)
                    break;
                k = byId_.at(elements_[k].*link);
            }
            for (size_t w : walk)
                state[w] = 2;
        }
    }
}

namespace {

// The values of the project, of a storey or of a region (an object of the
// file at `at`) that no building has are refused, naming the field.
void CheckPartValues(TQTKModelPart part, const json& values, const std::string& at)
{
    for (const auto& [key, value] : values.items()) {
        std::string reason = CheckModelPartValue(part, key, ToValue(value));
        if (reason.empty())
            continue;
        if (!value.is_number())
            reason += ", got " + Brief(value);
        throw EQTKModelError(0, at + "." + key, reason);
    }
}

}  // namespace

json TQTKElementModelReader::BuildTables(const json*& records) const
{
    json tables = json::array();
    const json* project = Find(root_, "project");
    if (project) {
        if (!project->is_object())
            throw EQTKModelError(0, "project", "expected an object of project values");
        CheckPartValues(TQTKModelPart::Project, *project, "project");
        const json rows = json::array({*project});
        tables.push_back({{"name", "ProjInfo"},
                          {"fields", InferFields(TRDXJsonRows(rows, "ProjInfo"), {},
                                                 [](size_t, const std::string& field, const std::string& reason) {
                                                     throw EQTKModelError(0, "project." + field, reason);
                                                 })},
                          {"rows", rows}});
    }
    const json* floors = Find(root_, "floors");
    if (floors) {
        if (!floors->is_array())
            throw EQTKModelError(0, "floors", "expected a list of floors");
        json rows = json::array();
        std::set<std::int64_t> ids;
        for (size_t i = 0; i < floors->size(); ++i) {
            const json& f = (*floors)[i];
            const std::string at = "floors[" + std::to_string(i) + "]";
            const json* id = f.is_object() ? Find(f, "ID") : nullptr;
            if (!id || !id->is_number_integer())
                throw EQTKModelError(0, at + ".ID", "a floor needs an integer \"ID\"");
            if (!ids.insert(id->get<std::int64_t>()).second)
                throw EQTKModelError(0, at + ".ID", "a second floor has this ID");
            CheckPartValues(TQTKModelPart::Floor, f, at);
            rows.push_back(f);
        }
        tables.push_back({{"name", "Floor"},
                          {"fields", InferFields(TRDXJsonRows(rows, "Floor"), {{"ID", ""}},
                                                 [](size_t row, const std::string& field, const std::string& reason) {
                                                     throw EQTKModelError(
                                                         0, "floors[" + std::to_string(row) + "]." + field, reason);
                                                 })},
                          {"rows", rows}});
    }
    // The element records: fixed fields, then every property of any element (but those
    // DropUnrecordableProps left out).
    const TRecordRows rows(elements_);
    const std::vector<std::pair<std::string, std::string>> fixed = {
        {"ID", ""},       {"ElementTypeID", ""}, {"FloorID", floors ? "Floor" : ""},
        {"ParentID", ""}, {"OwnerID", ""},       {"ElementPID", ""}};
    json fields = InferFields(
        rows, fixed,
        [&](size_t row, const std::string& field, const std::string& reason) {
            Fail(elements_[row], "props." + field, reason);
        },
        threads_);
    // "EDOPID" names the element an element belongs to, as the host's field does.
    for (json& field : fields)
        if (SameText(field["name"].get<std::string>(), "EDOPID") && field["type"] == "integer")
            field["master"] = "ElementDrawObj";
    tables.push_back({{"name", "ElementDrawObj"}, {"fields", std::move(fields)}});

    // The model's databases with these tables added to "Business" (made the
    // first database when the file has none of that name).
    json model = {{"databases", json::array()}};
    json& databases = model["databases"];
    if (const json* given = Find(root_, "databases")) {
        if (!given->is_array())
            throw EQTKModelError(0, "databases", "expected a list of databases");
        databases = *given;
    }
    auto business = std::find_if(databases.begin(), databases.end(), [](const json& d) {
        return d.is_object() && d.contains("name") && d["name"].is_string() &&
               SameText(d["name"].get<std::string>(), "Business");
    });
    if (business == databases.end()) {
        databases.insert(databases.begin(), json{{"name", "Business"}, {"tables", json::array()}});
        business = databases.begin();
    }
    json& list = (*business)["tables"];
    if (list.is_null())
        list = json::array();
    if (!list.is_array())
        throw EQTKModelError(0, "databases", "database \"Business\": \"tables\" must be a list");
    for (auto& t : tables)
        list.push_back(std::move(t));
    records = &list.back();
    return model;
}

// A property no record can hold refuses its element alone, and the element's record leaves it out:
// one that takes the name of one of the record's own fields, one whose value is a list, an object
// or an integer beyond 64 bits, and a value of a sort (a text, a Boolean, a number) that the other
// elements' values of the property (its name in any letter case) do not go with: every value of a
// rarer sort than the commonest (of as many, a text before a Boolean before a number), each of its
// elements named with the sort it holds. So is an integer "EDOPID" that names no element.
void TQTKElementModelReader::DropUnrecordableProps()
{
    enum { CText, CBoolean, CNumber, CSorts };
    struct TSorts {
        size_t count[CSorts] = {};
        TColumnKind kind[CSorts] = {};
    };
    struct TLess {
        bool operator()(std::string_view a, std::string_view b) const { return CompareText(a, b) < 0; }
    };
    std::map<std::string, TSorts, TLess> sorts;
    const auto sortOf = [](TColumnKind kind) {
        return kind == TColumnKind::Text ? CText : kind == TColumnKind::Boolean ? CBoolean : CNumber;
    };
    const auto drop = [this](TElement& e, const std::string& key, const std::string& reason) {
        FaultOnRead(e, "props." + key, reason);
        e.dropped.push_back(key);
    };
    for (TElement& e : elements_) {
        if (!e.props)
            continue;
        for (const auto& [key, value] : e.props->items()) {
            if (!SameText(key, "Name") &&
                std::any_of(std::begin(CRecordFieldNames), std::end(CRecordFieldNames),
                            [&key = key](std::string_view field) { return SameText(key, field); })) {
                drop(e, key, "the name is one of the record's own fields");
                continue;
            }
            const std::optional<TColumnKind> kind = ValueKind(value);
            if (!kind) {
                drop(e, key, "a value must be a number, a text, a Boolean or null, not " + Brief(value));
                continue;
            }
            if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t{INT64_MAX}) {
                drop(e, key, "the integer " + Brief(value) + " lies beyond the record's integers");
                continue;
            }
            if (*kind == TColumnKind::None)
                continue;
            TSorts& sort = sorts[key];
            ++sort.count[sortOf(*kind)];
            Widen(sort.kind[sortOf(*kind)], *kind);
        }
    }
    // The commonest sort of each property that has more than one.
    std::map<std::string, int, TLess> kept;
    for (const auto& [name, sort] : sorts) {
        int most = -1, present = 0;
        for (int s = CSorts - 1; s >= 0; --s) {
            present += sort.count[s] != 0;
            if (sort.count[s] != 0 && (most < 0 || sort.count[s] > sort.count[most]))
                most = s;
        }
        if (present > 1)
            kept.emplace(name, most);
    }
    std::set<std::int64_t> ids;
    for (const TElement& e : elements_)
        ids.insert(e.id);
    const auto edopid = sorts.find("EDOPID");
    const bool foreignKey = edopid != sorts.end() && edopid->second.kind[CNumber] == TColumnKind::Integer &&
                            (!kept.count("EDOPID") || kept.at("EDOPID") == CNumber);
    for (TElement& e : elements_) {
        if (!e.props)
            continue;
        for (const auto& [key, value] : e.props->items()) {
            const std::optional<TColumnKind> kind = ValueKind(value);
            if (!kind || *kind == TColumnKind::None ||
                std::find(e.dropped.begin(), e.dropped.end(), key) != e.dropped.end())
                continue;
            if (const auto most = kept.find(key); most != kept.end() && sortOf(*kind) != most->second) {
                const TSorts& sort = sorts.at(key);
                drop(e, key, OddValueReason(sort.kind[sortOf(*kind)], sort.kind[most->second]));
            } else if (foreignKey && SameText(key, "EDOPID") && !ids.count(value.get<std::int64_t>())) {
                drop(e, key, "element " + std::to_string(value.get<std::int64_t>()) + " does not exist");
            }
        }
    }
}

void TQTKElementModelReader::TRecordRows::ForEachMember(size_t row, const TMember& member) const
{
    static const std::vector<std::string> names(std::begin(CRecordFieldNames), std::end(CRecordFieldNames));
    const TElement& e = elements_[row];
    const auto link = [](int id) { return id != 0 ? json(id) : json(); };
    const json id = e.id, type = e.type, floor = link(e.floor), parent = link(e.parent), owner = link(e.owner);
    const json unit = e.parent != 0 && IsCompositeUnitElementType(e.type);
    // As CRecordFieldNames: the element it belongs to as "ElementPID" and as
    // "ParentID", and whether it is a unit (a layer or step) of that element.
    const json* const values[] = {&parent, &type, &floor, &id, e.name, &owner, &parent, &unit};
    static_assert(std::size(values) == std::size(CRecordFieldNames));
    size_t next = 0;
    const auto ownBefore = [&](const std::string* key) {
        for (; next < names.size() && (!key || names[next] < *key); ++next)
            if (values[next])
                member(names[next], *values[next]);
    };
    if (e.props)
        for (const auto& [key, value] : e.props->items()) {
            ownBefore(&key);
            if (e.dropped.empty() || std::find(e.dropped.begin(), e.dropped.end(), key) == e.dropped.end())
                member(key, value);
        }
    ownBefore(nullptr);
}

namespace {

// A floor as a message names it: its id and, when it has one, its name.
std::string FloorLabel(const IRDXRecord* floor)
{
    std::string label = "floor " + std::to_string(floor->GetID());
    const IRDXTable* table = floor->GetTable();
    if (table && table->FindField("Name") && !floor->IsNull("Name"))
        label += " (\"" + floor->GetAsString("Name") + "\")";
    return label;
}

bool IsFirstFloor(const IRDXRecord* floor)
{
    const IRDXTable* table = floor->GetTable();
    return table && table->FindField("FirstFloorFlag") && !floor->IsNull("FirstFloorFlag") &&
           floor->GetAsBoolean("FirstFloorFlag");
}

}  // namespace

// The regions a building is split into (a tower and its podium), each storey
// belonging to one through its "RegionID". A model that gives none leaves the
// storeys' "RegionID" unchecked and the session without region information.
void TQTKElementModelReader::ReadRegions(const IRDXTable* floors)
{
    const json* regions = Find(root_, "regions");
    if (!regions)
        return;
    if (!regions->is_array())
        throw EQTKModelError(0, "regions", "expected a list of regions");
    std::vector<TQTKRegionInfo> infos;
    for (size_t i = 0; i < regions->size(); ++i) {
        const json& r = (*regions)[i];
        const std::string at = "regions[" + std::to_string(i) + "]";
        if (!r.is_object())
            throw EQTKModelError(0, at, "expected a region {\"ID\", \"Flag\", \"BaseElevation\"}, got " + Brief(r));
        for (const auto& [key, value] : r.items())
            if (key != "ID" && key != "Name" && key != "Flag" && key != "BaseElevation")
                throw EQTKModelError(0, at + "." + key, "a region has no such member");
        const json* id = Find(r, "ID");
        if (!id || !id->is_number_integer() || id->get<double>() < std::numeric_limits<int>::min() ||
            id->get<double>() > std::numeric_limits<int>::max())
            throw EQTKModelError(0, at + ".ID", "a region needs an integer \"ID\", got " + (id ? Brief(*id) : "none"));
        const json* flag = Find(r, "Flag");
        if (!flag || !flag->is_boolean())
            throw EQTKModelError(0, at + ".Flag", "expected true or false, got " + (flag ? Brief(*flag) : "none"));
        const json* base = Find(r, "BaseElevation");
        if (!base || !base->is_number())
            throw EQTKModelError(0, at + ".BaseElevation",
                                 "expected the base elevation in metres, got " + (base ? Brief(*base) : "none"));
        if (const json* name = Find(r, "Name"); name && !name->is_string())
            throw EQTKModelError(0, at + ".Name", "expected a text, got " + Brief(*name));
        CheckPartValues(TQTKModelPart::Region, r, at);
        TQTKRegionInfo info;
        info.regionId = static_cast<int>(id->get<double>());
        info.flag = flag->get<bool>();
        info.elevation = base->get<double>() * 1000.0;
        for (const TQTKRegionInfo& earlier : infos)
            if (earlier.regionId == info.regionId)
                throw EQTKModelError(0, at + ".ID", "a second region has the ID " + std::to_string(info.regionId));
        infos.push_back(info);
    }

    // Every storey names one of them; a flagged region is measured from its
    // first floor, so one of its storeys must be marked as such (a region no
    // storey names holds no element, and needs none).
    std::set<int> named;
    std::map<int, const IRDXRecord*> firstFloors;
    const TRDXFieldDef* field = floors ? floors->FindField("RegionID") : nullptr;
    for (int i = 0; floors && i < floors->GetRowCount(); ++i) {
        const IRDXRecord* floor = floors->GetRow(i);
        const std::string where = FloorLabel(floor) + ", field \"RegionID\": ";
        if (!field || floor->IsNull("RegionID"))
            throw EQTKModelError(where + "the model gives regions, so every floor names its region");
        // A column of numbers some of which are written with a fraction is read as floats.
        const bool whole = field->type == TRDXFieldType::Integer ||
                           (field->type == TRDXFieldType::Float &&
                            floor->GetAsFloat("RegionID") == std::trunc(floor->GetAsFloat("RegionID")) &&
                            std::fabs(floor->GetAsFloat("RegionID")) <= std::numeric_limits<int>::max());
        if (!whole)
            throw EQTKModelError(where + "expected the ID of a region, got " + floor->GetAsString("RegionID"));
        const int region = field->type == TRDXFieldType::Integer ? floor->GetAsInteger("RegionID")
                                                                 : static_cast<int>(floor->GetAsFloat("RegionID"));
        if (std::none_of(infos.begin(), infos.end(), [&](const TQTKRegionInfo& r) { return r.regionId == region; }))
            throw EQTKModelError(where + "region " + std::to_string(region) + " is not one of the model's \"regions\"");
        named.insert(region);
        if (!IsFirstFloor(floor))
            continue;
        // A region measured from its first floor has one.
        const auto [first, added] = firstFloors.emplace(region, floor);
        const bool flagged = std::any_of(infos.begin(), infos.end(),
                                         [&](const TQTKRegionInfo& r) { return r.regionId == region && r.flag; });
        if (!added && flagged)
            throw EQTKModelError(FloorLabel(floor) + ", field \"FirstFloorFlag\": region " + std::to_string(region) +
                                 " is measured from its first floor, and " + FloorLabel(first->second) +
                                 " is its first floor already");
    }
    for (size_t i = 0; i < infos.size(); ++i)
        if (infos[i].flag && named.count(infos[i].regionId) && !firstFloors.count(infos[i].regionId))
            throw EQTKModelError(0, "regions[" + std::to_string(i) + "].Flag",
                                 "region " + std::to_string(infos[i].regionId) +
                                     " keeps its own base, measured from its first floor, and none of its floors "
                                     "has \"FirstFloorFlag\"");
    model_->regions_ = std::move(infos);
}

Ref<TQTKPropValues> TQTKElementModelReader::ElementProps(const TElement& e) const
{
    std::vector<std::pair<std::string, TRDXValue>> values;
    if (e.props)
        for (const auto& [name, value] : e.props->items())
            values.emplace_back(name, ToValue(value));
    if (e.name)
        values.emplace_back("Name", ToValue(*e.name));
    return MakeRef<TQTKPropValues>(std::move(values));
}

void TQTKElementModelReader::NoteOverlappingStoreys(const IRDXTable* floors)
{
    if (!floors || !floors->FindField("StructuralElevation") || !floors->FindField("Height"))
        return;
    const bool regions = floors->FindField("RegionID") != nullptr;
    struct TStorey {
        double region, bottom, top;
        const IRDXRecord* record;
    };
    std::vector<TStorey> storeys;
    for (int i = 0; i < floors->GetRowCount(); ++i) {
        const IRDXRecord* floor = floors->GetRow(i);
        if (floor->IsNull("StructuralElevation") || floor->IsNull("Height"))
            continue;
        const double bottom = floor->GetAsFloat("StructuralElevation") * 1000.0;
        storeys.push_back({regions && !floor->IsNull("RegionID") ? floor->GetAsFloat("RegionID") : 0.0, bottom,
                           bottom + floor->GetAsFloat("Height") * 1000.0, floor});
    }
    std::stable_sort(storeys.begin(), storeys.end(), [](const TStorey& a, const TStorey& b) {
        return a.region != b.region ? a.region < b.region : a.bottom < b.bottom;
    });
    const auto text = [](const TStorey& s) {
        return FloorLabel(s.record) + ", " + FloatToStr(s.bottom) + " to " + FloatToStr(s.top) + ",";
    };
    for (size_t i = 0; i < storeys.size(); ++i)
        for (size_t j = i + 1; j < storeys.size() && storeys[j].region == storeys[i].region &&
                               storeys[j].bottom < storeys[i].top - CVRMEpsilon;
             ++j)
            model_->notes_.push_back(text(storeys[i]) + " and " + text(storeys[j]) + " of one region overlap by " +
                                     FloatToStr(std::min(storeys[i].top, storeys[j].top) - storeys[j].bottom) +
                                     ": each is measured from its own elevation and height");
}

void TQTKElementModelReader::NoteOneBody()
{
    // Of one kind and one box, then of one shape, solid and properties (but the name) as the
    // file gives them.
    std::map<std::tuple<int, double, double, double, double, double, double>, std::vector<size_t>> byBox;
    for (size_t i = 0; i < elements_.size(); ++i) {
        const TElement& e = elements_[i];
        const TVRMBox3d box = e.drawObj->GetBox();
        if (box.IsValid() && RefusalOf(e.drawObj.get()).empty())
            byBox[{e.type, box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z}].push_back(i);
    }
    std::vector<std::vector<size_t>> groups;
    for (const auto& [key, list] : byBox) {
        if (list.size() < 2)
            continue;
        std::map<std::string, std::vector<size_t>> bodies;
        for (size_t i : list) {
            const TElement& e = elements_[i];
            json body = json::object();
            for (const char* part : {"shape", "solid", "subSolids"})
                if (const json* v = Find(*e.source, part))
                    body[part] = *v;
            if (e.props)
                body["props"] = *e.props;
            bodies[body.dump()].push_back(i);
        }
        for (auto& [body, same] : bodies)
            if (same.size() > 1)
                groups.push_back(std::move(same));
    }
    // Named in id order, whatever the order of the file's records.
    const auto byId = [this](size_t a, size_t b) { return elements_[a].id < elements_[b].id; };
    for (std::vector<size_t>& group : groups)
        std::sort(group.begin(), group.end(), byId);
    std::sort(groups.begin(), groups.end(), [&byId](const std::vector<size_t>& a, const std::vector<size_t>& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), byId);
    });
    for (const std::vector<size_t>& group : groups) {
        std::string ids;
        for (size_t k = 0; k < group.size(); ++k)
            ids += (k == 0 ? "" : k + 1 == group.size() ? " and " : ", ") + std::to_string(elements_[group[k]].id);
        model_->notes_.push_back("elements " + ids + " (" + GetElementTypeName(elements_[group.front()].type) +
                                 ") have one body: each is measured, so what they make is measured " +
                                 std::to_string(group.size()) + " times");
    }
}

void TQTKElementModelReader::ReadElement(TElement& e)
{
    const json& source = *e.source;
    if (e.fault)
        throw *e.fault;  // its type (ReadElementHeader), its links (CheckLinks)
    // What stands in or on an element of no known kind cannot know its host, nor a composite
    // (a foundation, a backfill) a part whose kind is not known.
    if (e.parent != 0)
        if (const TElement& host = elements_[byId_.at(e.parent)]; host.type == CQTKUntypedElement)
            Fail(e, "parent", InRefusedHost(host, "element"));
    if (const auto part = untypedParts_.find(e.id); part != untypedParts_.end())
        Fail(e, "",
             "it holds element " + std::to_string(elements_[part->second].id) + ", which is refused (" +
                 elements_[part->second].fault->what() + ")");
    TQTKElementDrawObjData data;
    data.typeID = e.type;
    data.floorID = e.floor;
    data.props = ElementProps(e);
    if (const std::optional<TQTKLimitFault> fault = CheckElementPropLimits(e.type, *data.props))
        Fail(e, fault->field, fault->reason);
    // "EDOPID" names the element this one belongs to: one the file does not hold is refused
    // naming this element, not only the row of the element table.
    if (const TRDXValue* owner = data.props->Find("EDOPID")) {
        const auto* whole = std::get_if<std::int64_t>(owner);
        const auto* number = std::get_if<double>(owner);
        const double id = whole ? static_cast<double>(*whole) : number ? *number : 0.0;
        if ((whole || number) &&
            (id != std::floor(id) || id < INT_MIN || id > INT_MAX || !byId_.count(static_cast<int>(id))))
            Fail(e, "props.EDOPID", FloatToStr(id) + " names no element of the model");
    }
    data.shape = ReadShape(e, *data.props);
    if (const auto* line = FastCast<const TQTKLineShape>(data.shape.get()))
        SupplyDrawnProps(e, *line, data.props);
    else if (const auto* point = FastCast<const TQTKPointShape>(data.shape.get()); point && e.type == CPierType)
        SupplyGivenProps(e, PlanGivenSides(e.type, *point, ParentLine(e)), data.props);  // as its plan is drawn
    else if (FastCast<const TQTKFaceShape>(data.shape.get()))
        SupplyEarthBottom(e, data.props);
    if (const json* solid = Find(source, "solid"))
        data.solid = Solid(e, *solid, "solid");
    // An element given only by its solid has the shape that solid shows, for its kind
    // (QTKSolidShapes.h): the measures along its axis, on its section or on its plan read it,
    // while the volume and the deductions stay those of the solid.
    const bool solidShows = data.solid && data.solid->fault.empty();  // a solid that bounds no volume shows nothing
    if (!data.shape && solidShows) {
        data.shape = ShapeOfSolid(*data.solid, e.type), data.shapeOfSolid = data.shape != nullptr;
        // Its faces take the roles of the faces of that shape drawn, and its properties the sizes
        // and elevations the shape gives.
        if (data.shapeOfSolid) {
            data.placedSolid = PlaceSolidFaceRoles(*BuildSolidFromData(*data.solid), *data.shape);
            SupplySolidProps(e, *data.shape, data.props);
        }
    }
    // So does a door, window or wall opening in its host wall (the parent, read before it).
    if (!data.shape && solidShows && e.parent && IsWallOpeningKind(e.type))
        data.shape = OpeningShapeOfSolid(e, *data.solid), data.shapeOfSolid = data.shape != nullptr;
    if (const auto* point = FastCast<const TQTKPointShape>(data.shape.get()); point && point->Data().inWall)
        FitOpeningFrame(e, point->Data(), *data.props);
    if (!data.shape && !data.solid)
        Fail(e, "shape", "the element has no shape (and no solid)");
    if (const json* subSolids = Find(source, "subSolids")) {
        if (!subSolids->is_array())
            Fail(e, "subSolids", "expected a list of solids");
        for (size_t i = 0; i < subSolids->size(); ++i)
            data.subSolids.push_back(Solid(e, (*subSolids)[i], "subSolids[" + std::to_string(i) + "]"));
    }
    // A foundation beam's or a strip foundation unit's brick mould is measured where the element
    // carries its drawn sub-solids; one that gives a mould's thickness without them measures none (a
    // unit's mould is built about a rectangular, drawn or parametric section: "SectionTypeID" 0, 2
    // or 3, read as 0 without one).
    constexpr int foundationBeam = 47, stripUnit = 81;
    const auto mouldSection = [&] {
        const int section = data.props->GetInteger("SectionTypeID", 0);
        return e.type != stripUnit || section == 0 || section == 2 || section == 3;
    };
    if ((e.type == foundationBeam || e.type == stripUnit) && data.subSolids.empty() &&
        data.props->HasProp("BrickMoldThickness") && !data.props->IsPropNull("BrickMoldThickness") && mouldSection()) {
        if (const double t = Prop(e, *data.props, {"BrickMoldThickness"}); t > 0)
            e.notes.push_back(NoValueText(
                e.id, e.type, "subSolids",
                "its brick mould (\"props.BrickMoldThickness\" " + FloatToStr(t) + ") is measured as none"));
    }
    if (const json* param = Find(source, "param")) {
        const json* polyID = param->is_object() ? Find(*param, "polyID") : nullptr;
        if (!polyID)
            Fail(e, "param.polyID", "a parametric element needs its \"polyID\"");
        std::vector<std::pair<std::string, double>> params;
        if (const json* values = Find(*param, "values")) {
            if (!values->is_object())
                Fail(e, "param.values", "expected an object of parameter values");
            for (const auto& [code, value] : values->items())
                params.emplace_back(code, Number(e, value, "param.values." + code));
        }
        data.polyInfo = TParamPolyInfo(Integer(e, *polyID, "param.polyID"), std::move(params));
    }
    if (const json* subID = Find(source, "subID"))
        data.subID = Integer(e, *subID, "subID");
    if (const json* matched = Find(source, "matchedMaterial")) {
        if (!matched->is_string())
            Fail(e, "matchedMaterial", "expected a text");
        data.matchedMaterial = matched->get<std::string>();
    }
    if (auto haunches = source.find("haunches"); haunches != source.end()) {
        data.offersHaunches = true;
        if (!haunches->is_null())
            data.haunches = MakeRef<TQTKBeamHaunchInfoList>(Haunches(e, *haunches));
    }
    if (const json* section = Find(source, "sectionPolygon")) {
        if (data.offersHaunches)
            Fail(e, "sectionPolygon", "an element offers haunches or a section polygon, not both");
        data.sectionPolygon = Rings(e, *section, "sectionPolygon");
    }
    const bool flightKind = e.type == CStraightFlightType || e.type == CSpiralFlightType;
    if (flightKind) {
        // A flight's steps are built one by one: a height no flight climbs in its steps is refused
        // here rather than built.
        const double height = data.props->GetFloat("Height", 0.0), step = data.props->GetFloat("StepHeight", 0.0);
        if (GetFlightStepCount(height, step) > CMaxFlightSteps || (step > 0.0 && height / step > 1e9)) {
            // The step height is named when the height is one a thousand ordinary steps climb.
            const bool stepAtFault = std::abs(height) <= CMaxFlightSteps * 150.0;
            Fail(e, stepAtFault ? "props.StepHeight" : "props.Height",
                 FloatToStr(stepAtFault ? step : height) + " is out of range: a \"Height\" of " + FloatToStr(height) +
                     " in steps of \"StepHeight\" " + FloatToStr(step) + " makes " +
                     FloatToStr(std::round(height / step)) + " steps, and a flight has at most " +
                     std::to_string(CMaxFlightSteps));
        }
    }
    const bool flight = flightKind && !data.solid;
    TQTKPropValues& props = *data.props;
    if (data.solid)
        e.storeyLacks.clear();  // its solid places it
    e.drawObj = CreateElementDrawObj(std::move(data));
    e.drawObj->UpdateBox();
    // What its measures need and it lacks fails them when they read it; the
    // element is kept.
    std::vector<const TQTKDefaultedProp*> defaulted = FindDefaultedProps(e.type, props);
    // An elevation its shape took from its storey, which a measure reading the property reads as 0.
    if (!data.solid)
        for (const std::string_view name : e.storeyGiven)
            if (!props.HasProp(name) || props.IsPropNull(name))
                defaulted.push_back(FindStoreyElevationDefault(name));
    if (HasRequiredProps(e.type) || !e.storeyLacks.empty() || !e.shapeLacks.empty() || !defaulted.empty())
        MarkLackedProps(e, props, std::move(defaulted));
    // Its elevations not known, it may stand at any height (TQTKElevationLack).
    if (!e.storeyLacks.empty()) {
        const TQTKElevationLack lack{e.id, PropAbsentMessage(e.id, e.type, e.storeyLacks.front())};
        if (auto* line = FastCast<TQTKLineShape>(e.drawObj->GetShape()))
            line->SetElevationLack(lack);
        else if (auto* point = FastCast<TQTKPointShape>(e.drawObj->GetShape()))
            point->SetElevationLack(lack);
        else if (auto* face = FastCast<TQTKFaceShape>(e.drawObj->GetShape()))
            face->SetElevationLack(lack);
        e.drawObj->UpdateBox();
    }
    if (e.fault)
        throw *e.fault;  // refused where its shape places it
    // A flight that cannot be stepped is measured as its plan up by its
    // height: the user is told which (one without a height is told so by the
    // items that read it).
    if (const auto* face = FastCast<const IQTKFaceShape>(e.drawObj->GetShape()); flight && face) {
        bool stepped = true;
        try {
            BuildFlightElementSolid(*face, e.drawObj->GetPropValues(), true, e.type == CSpiralFlightType, &stepped);
        } catch (const EQTKPropAbsent&) {
        }
        if (!stepped)
            e.notes.push_back("element " + std::to_string(e.id) + " (" + GetElementTypeName(e.type) +
                              "): it cannot be stepped, so it is measured as its plan up by its height");
    }
    IRDXRecord* record = model_->elementTable_->GetRecordByID(e.id);
    QTK_ASSERT(record != nullptr);
    e.drawObj->SetRecord(record);
    record->SetObject(e.drawObj.get());
}

void TQTKElementModelReader::Refuse(TElement& e, const EQTKModelError& fault)
{
    TQTKElementDrawObjData data;
    data.typeID = e.type;
    data.floorID = e.floor;
    data.props = ElementProps(e);
    data.props->SetRefused(e.id, fault.what());
    data.refusal = fault.what();
    e.refusal = fault;
    // A fault of fit leaves its shape made, and the box it is placed in.
    data.refusedBox = e.drawObj ? e.drawObj->GetBox() : RefusedBox(e);
    e.notes.clear();
    e.drawObj = CreateElementDrawObj(std::move(data));
    e.drawObj->UpdateBox();
    IRDXRecord* record = model_->elementTable_->GetRecordByID(e.id);
    QTK_ASSERT(record != nullptr);
    e.drawObj->SetRecord(record);
    record->SetObject(e.drawObj.get());
}

// Without its shape, a refused element lies about the places in plan its shape
// and solid give (a line's ends and its arc's middle point, a point element's
// insertion point, the vertices of a face's or a roof's outline, an
// elevation's axis or centre, a solid's vertices), as far from them as the
// largest other number of them or of its properties (a width, a size, a
// radius, an outline in its own frame, a height or a depth reaching from a
// point), from its storey's floor to its top, as far above and below its floor
// as that number, and about the heights its elevations (the "...Elev"
// properties, a shape's bottoms and tops, an elevation's level) and its
// solid's vertices give; refused for a top's or a bottom's elevation, its top
// or bottom may lie at any height, and for another elevation, both. Without
// such places, it lies about its parent's box as far out; without a parent,
// anywhere at those heights. The indexes of a solid's faces are no places and
// reach nowhere. A shape of a kind not known lies about every pair or triple
// of numbers it has. A door, window or opening lies in its host wall: its
// shape's points are places in the wall's plane, not in plan, and it reaches
// past the wall's bottom and top at most as far as its largest number (a
// solid of its own places it in plan as well). Every search of its neighbours
// that may meet it finds it.
TVRMBox3d TQTKElementModelReader::RefusedBox(const TElement& e) const
{
    constexpr double any = CQTKMaxModelLength;
    const auto finite = [](const json& v) {
        return v.is_number() && std::isfinite(v.get<double>()) && std::abs(v.get<double>()) <= any;
    };
    const bool inWall = e.parent != 0 && IsWallOpeningKind(e.type);
    TVRMBox2d plan;
    double reach = 0.0, low = any, high = -any;
    // Adds [x, y] or [x, y, z] (z a height) as a place; false for anything else.
    const auto place = [&](const json& v) {
        if (!v.is_array() || (v.size() != 2 && v.size() != 3) || !std::all_of(v.begin(), v.end(), finite))
            return false;
        plan.Add(TVRMPoint2d{v[0].get<double>(), v[1].get<double>()});
        if (v.size() == 3)
            low = std::min(low, v[2].get<double>()), high = std::max(high, v[2].get<double>());
        return true;
    };
    // Walks a value: what `at` takes as a place is one, every other number a reach.
    const auto walk = [&](const json& root, const auto& at) {
        std::vector<const json*> open{&root};
        while (!open.empty()) {
            const json* v = open.back();
            open.pop_back();
            if (at(*v))
                continue;
            if (finite(*v))
                reach = std::max(reach, std::abs(v->get<double>()));
            else if (v->is_structured())
                for (const json& item : *v)
                    open.push_back(&item);
        }
    };
    const auto none = [](const json&) { return false; };
    // An elevation (absolute) is a height, not a reach.
    const auto height = [&](const json& v) {
        if (!finite(v))
            return false;
        low = std::min(low, v.get<double>()), high = std::max(high, v.get<double>());
        return true;
    };
    const auto isElevation = [](std::string_view key) {
        return key.ends_with("Elev") || key == "bottom" || key == "top" || key == "startBottom" || key == "startTop" ||
               key == "endBottom" || key == "endTop" || key == "elev" || key == "base";
    };
    // A ring's vertex [x, y] or [x, y, radius, arc kind] is a place, its radius a reach.
    const auto ringVertex = [&](const json& v) {
        if (!v.is_array() || v.size() != 4 || !std::all_of(v.begin(), v.end(), finite))
            return place(v);
        plan.Add(TVRMPoint2d{v[0].get<double>(), v[1].get<double>()});
        reach = std::max(reach, std::abs(v[2].get<double>()));
        return true;
    };
    const auto solid = [&](const json& v) {
        if (!v.is_object()) {
            walk(v, place);
            return;
        }
        for (const auto& [key, value] : v.items())
            if (key == "vertices")
                walk(value, place);
            else if (key != "faces")
                walk(value, none);
    };
    if (const json* shape = Find(*e.source, "shape")) {
        const json* kind = shape->is_object() ? Find(*shape, "kind") : nullptr;
        const std::string k = kind && kind->is_string() ? kind->get<std::string>() : "";
        if (inWall || k == "opening") {
            walk(*shape, none);
        } else if (k != "line" && k != "face" && k != "roof" && k != "point") {
            walk(*shape, place);
        } else {
            for (const auto& [key, value] : shape->items())
                if (key == "start" || key == "end" || key == "mid" || key == "insertPt")
                    walk(value, place);
                else if ((key == "outline" || key == "roofPolygon") && k != "point")
                    walk(value, ringVertex);
                else if (isElevation(key))
                    walk(value, height);
                else if (key == "elevation" && value.is_object())
                    for (const auto& [member, given] : value.items())
                        if (member == "axis" || member == "center")
                            walk(given, place);
                        else if (isElevation(member))
                            walk(given, height);
                        else
                            walk(given, none);
                else
                    walk(value, none);
        }
    }
    if (const json* v = Find(*e.source, "solid"))
        solid(*v);
    if (const json* v = Find(*e.source, "subSolids")) {
        if (v->is_array()) {
            for (const json& item : *v)
                solid(item);
        } else {
            solid(*v);
        }
    }
    if (e.props && e.props->is_object()) {
        for (const auto& [key, value] : e.props->items())
            if (isElevation(key))
                walk(value, height);
            else
                walk(value, none);
    }
    const auto grown = [&](TVRMBox3d box) {
        for (int axis = 0; axis < 3; ++axis) {
            box.min[axis] = std::max(box.min[axis] - reach, -any);
            box.max[axis] = std::min(box.max[axis] + reach, any);
        }
        return box;
    };
    const TVRMBox3d parent = e.parent ? elements_[byId_.at(e.parent)].drawObj->GetBox() : TVRMBox3d();
    if (inWall && parent.IsValid()) {
        TVRMBox3d box = parent;
        box.min.z = std::max(std::min(parent.min.z, low) - reach, -any);
        box.max.z = std::min(std::max(parent.max.z, high) + reach, any);
        if (!plan.IsEmpty()) {
            box.min.x = std::min(box.min.x, std::max(plan.min.x - reach, -any));
            box.min.y = std::min(box.min.y, std::max(plan.min.y - reach, -any));
            box.max.x = std::max(box.max.x, std::min(plan.max.x + reach, any));
            box.max.y = std::max(box.max.y, std::min(plan.max.y + reach, any));
        }
        return box;
    }
    if (plan.IsEmpty() && parent.IsValid())
        return grown(parent);
    // Heights: its storey, as far from its floor as its largest number reaches (a height or a
    // depth from its floor), and about the heights its elevations and solid's vertices give;
    // refused for a top's or a bottom's elevation, its top or bottom may lie at any height, and
    // for another elevation, both.
    const double floor = FloorValue(e.floor, "StructuralElevation"), top = floor + FloorValue(e.floor, "Height");
    TVRMBox3d box({-any, -any, std::max(std::min(floor, low) - reach, -any)},
                  {any, any, std::min(std::max({top, floor + reach, high + reach}), any)});
    if (e.refusal) {
        std::string_view field = e.refusal->Field();
        field = field.substr(0, field.find('['));
        field = field.substr(field.rfind('.') + 1);
        const bool ofTop = field.find("Top") != field.npos || field.find("top") != field.npos;
        const bool ofBottom = field.find("Bottom") != field.npos || field.find("bottom") != field.npos;
        if (isElevation(field) && !ofTop)
            box.min.z = -any;
        if (isElevation(field) && !ofBottom)
            box.max.z = any;
    }
    if (!plan.IsEmpty()) {
        box.min.x = std::max(plan.min.x - reach, -any), box.min.y = std::max(plan.min.y - reach, -any);
        box.max.x = std::min(plan.max.x + reach, any), box.max.y = std::min(plan.max.y + reach, any);
    }
    return box;
}

namespace {

// The properties with the values named set: one given as null takes its value, one left out is added.
Ref<TQTKPropValues> WithValues(const TQTKPropValues& props, const std::vector<std::pair<std::string_view, double>>& set)
{
    std::vector<std::pair<std::string, TRDXValue>> values;
    for (const TQTKPropValues::TProp& prop : props.Values())
        values.emplace_back(*prop.name, prop.value);
    for (const auto& [name, value] : set) {
        const auto given =
            std::find_if(values.begin(), values.end(), [&key = name](const auto& v) { return SameText(v.first, key); });
        if (given != values.end())
            given->second = value;  // given as null
        else
            values.emplace_back(std::string(name), value);
    }
    return MakeRef<TQTKPropValues>(std::move(values));
}

}  // namespace

void TQTKElementModelReader::SupplyDrawnProps(const TElement& e, const TQTKLineShape& line,
                                              Ref<TQTKPropValues>& props) const
{
    const std::vector<TQTKDrawnProp> drawn = FindDrawnProps(e.type, *props);
    if (drawn.empty())
        return;
    std::vector<std::pair<std::string_view, double>> set;
    for (const TQTKDrawnProp& prop : drawn)
        set.emplace_back(prop.name, prop.value == TQTKDrawnValue::AxisOffset ? line.GetAxisOffset() : line.GetWidth());
    props = WithValues(*props, set);
}

void TQTKElementModelReader::SupplySolidProps(const TElement& e, const IQTKShape& shape,
                                              Ref<TQTKPropValues>& props) const
{
    // A pier's sizes are read along and across its host wall.
    SupplyGivenProps(e, SolidGivenProps(e.type, shape, ParentLine(e)), props);
}

void TQTKElementModelReader::SupplyGivenProps(const TElement& e, const std::vector<TQTKSolidGivenProp>& given,
                                              Ref<TQTKPropValues>& props) const
{
    std::vector<std::pair<std::string_view, double>> set;
    for (const TQTKSolidGivenProp& prop : given) {
        bool null = false;
        const bool lacks = !props->HasProp(prop.name) || (null = props->IsPropNull(prop.name));
        if (prop.value && (lacks || prop.always))
            set.emplace_back(prop.name, *prop.value);
        else if (!prop.value && lacks)
            e.shapeLacks.push_back({prop.name, null});
    }
    if (!set.empty())
        props = WithValues(*props, set);
}

const IQTKLineShape* TQTKElementModelReader::ParentLine(const TElement& e) const
{
    const IQTKElementDrawObj* parent = e.parent ? elements_[byId_.at(e.parent)].drawObj.get() : nullptr;
    return parent ? FastCast<const IQTKLineShape>(parent->GetShape()) : nullptr;
}

void TQTKElementModelReader::SupplyEarthBottom(const TElement& e, Ref<TQTKPropValues>& props) const
{
    constexpr int excavation = 40, excavatedBackfill = 43;
    if ((e.type != excavation && e.type != excavatedBackfill) ||
        (props->HasProp("BottomElev") && !props->IsPropNull("BottomElev")))
        return;
    if (e.floor == 0)
        LackFromStorey(e, *props, "BottomElev");
    else
        props = WithValues(*props, {{"BottomElev", FloorValue(e.floor, "StructuralElevation")}});
}

void TQTKElementModelReader::MarkLackedProps(const TElement& e, TQTKPropValues& props,
                                             std::vector<const TQTKDefaultedProp*> defaulted) const
{
    const json* shape = Find(*e.source, "shape");
    const json* kind = shape && shape->is_object() ? Find(*shape, "kind") : nullptr;
    std::vector<TQTKLackedProp> lacked =
        FindLackedProps(e.type, kind && kind->is_string() ? kind->get_ref<const std::string&>() : "", props);
    if (auto* face = FastCast<TQTKFaceShape>(e.drawObj->GetShape())) {
        // A face's thickness is its shape's, else the property's.
        const auto thickness =
            std::find_if(lacked.begin(), lacked.end(), [](const TQTKLackedProp& p) { return p.name == "Thickness"; });
        if (thickness != lacked.end() && shape && (Find(*shape, "thickness") || Find(*shape, "depth")))
            lacked.erase(thickness);
        else if (thickness != lacked.end()) {
            face->SetThicknessLacking(e.id, PropAbsentMessage(e.id, e.type, *thickness));
            e.drawObj->UpdateBox();  // it may reach down as far as a model does
        }
    }
    lacked.insert(lacked.end(), e.storeyLacks.begin(), e.storeyLacks.end());
    lacked.insert(lacked.end(), e.shapeLacks.begin(), e.shapeLacks.end());
    props.SetLacked(e.id, e.type, std::move(lacked), std::move(defaulted));
}

Ref<TQTKElementModel> TQTKElementModelReader::Read()
{
    if (!root_.is_object())
        throw EQTKModelError("the model file must hold a JSON object");
    model_ = Ref<TQTKElementModel>(new TQTKElementModel);
    Progress("the element records");
    ReadElementHeaders();
    CheckLinks();
    DropUnrecordableProps();
    try {
        const json* records = nullptr;
        json tables = BuildTables(records);
        const TRecordRows rows(elements_);
        model_->rdx_ = LoadRDXModel(tables, baseDir_, threads_, {{records, &rows}});
        FreeLongLists(tables, threads_);
    } catch (const ERDXError& error) {
        throw EQTKModelError(std::string("tables: ") + error.what());
    } catch (const json::exception& error) {
        throw EQTKModelError(std::string("tables: ") + error.what());
    }
    model_->business_ = model_->rdx_->FindDatabase("Business");
    model_->elementTable_ = model_->business_->FindTable("ElementDrawObj");
    const TRDXTable* floorTable = model_->rdx_->FindTable("Floor");
    // A storey the tables do not hold (the model lists no storeys) refuses the model: named by the
    // least id of the elements on one, whatever the order of the records.
    const TElement* storeyless = nullptr;
    for (const TElement& e : elements_)
        if (e.floor != 0 && (!floorTable || !floorTable->GetRecordByID(e.floor)) &&
            (!storeyless || e.id < storeyless->id))
            storeyless = &e;
    if (storeyless)
        Fail(*storeyless, "floor", "floor " + std::to_string(storeyless->floor) + " does not exist");
    ReadRegions(floorTable);
    NoteOverlappingStoreys(floorTable);
    // A composite (a foundation, a backfill, an element its parts name as their owner) is made of
    // its parts: one with a part of no known kind is refused naming it.
    for (size_t i = 0; i < elements_.size(); ++i) {
        const TElement& part = elements_[i];
        if (part.type != CQTKUntypedElement)
            continue;
        if (part.parent != 0 && IsCompositeType(elements_[byId_.at(part.parent)].type))
            untypedParts_.emplace(part.parent, i);
        if (part.owner != 0)
            untypedParts_.emplace(part.owner, i);
        for (const char* name : {"EDOPID", "CompositeEDOPID"})
            if (const json* owner = part.props ? Find(*part.props, name) : nullptr;
                owner && owner->is_number() && std::fabs(owner->get<double>()) < CVRMMaxInt &&
                owner->get<double>() == std::floor(owner->get<double>()) &&
                byId_.count(static_cast<int>(owner->get<double>())))
                untypedParts_.emplace(static_cast<int>(owner->get<double>()), i);
    }
    // Parents before their children (an opening reads its host wall's shape):
    // by the depth of the parent chain, without recursion.
    std::vector<int> depth(elements_.size(), -1);
    for (size_t i = 0; i < elements_.size(); ++i) {
        std::vector<size_t> chain;
        size_t k = i;
        while (depth[k] < 0 && elements_[k].parent != 0) {
            chain.push_back(k);
            k = byId_.at(elements_[k].parent);
        }
        if (depth[k] < 0)
            depth[k] = 0;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            depth[*it] = depth[byId_.at(elements_[*it].parent)] + 1;
    }
    std::vector<size_t> order(elements_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return depth[a] < depth[b]; });
    // An element whose data the reader rejects is refused alone (Refuse), and
    // so is what stands in or on it. The elements of one depth, which read
    // only what elements before them made, have their objects, shapes and
    // solids made side by side, up to CProgressStep at a time; what each made
    // or raised is then taken up in this order, as one thread reading them one
    // by one would.
    std::vector<std::optional<EQTKModelError>> faults(elements_.size());
    std::vector<std::exception_ptr> fatal(elements_.size());
    for (size_t begin = 0, end = 0; begin < order.size(); begin = end) {
        Progress("the elements", begin, elements_.size());
        for (end = begin + 1; end < order.size() && end - begin < CProgressStep; ++end)
            if (depth[order[end]] != depth[order[begin]])
                break;
        RunSharedOut(threads_, end - begin, 16, [&](size_t k) {
            const size_t i = order[begin + k];
            TElement& e = elements_[i];
            try {
                ReadElement(e);
            } catch (const EQTKModelError& error) {
                faults[i] = error;
            } catch (const std::bad_alloc&) {
                fatal[i] = std::current_exception();
            } catch (const std::exception& error) {
                faults[i] = EQTKModelError(e.id, "", error.what());
            }
        });
        for (size_t k = begin; k < end; ++k) {
            if (fatal[order[k]])
                std::rethrow_exception(fatal[order[k]]);
            if (faults[order[k]])
                Refuse(elements_[order[k]], *faults[order[k]]);
        }
    }
    for (size_t i : order)
        for (std::string& note : elements_[i].notes)
            model_->notes_.push_back(std::move(note));
    NoteOneBody();
    for (const TElement& e : elements_)
        if (e.refusal)
            model_->refusals_.push_back(*e.refusal);
    Progress("the elements", elements_.size(), elements_.size());
    Progress("the box index");
    std::vector<std::pair<int, TVRMBox3d>> boxes;
    boxes.reserve(elements_.size());
    for (TElement& e : elements_) {
        if (e.parent)
            e.drawObj->SetParent(elements_[byId_.at(e.parent)].drawObj.get());
        if (e.owner)
            e.drawObj->SetOwner(elements_[byId_.at(e.owner)].drawObj.get());
        boxes.emplace_back(e.id, e.drawObj->GetBox());
        model_->elements_.push_back(e.drawObj);
    }
    model_->boxService_ = MakeRef<TQTKBoxService>(boxes, threads_);
    return model_;
}

// ---------------------------------------------------------------------------
// Loading.

Ref<TQTKElementModel> TQTKElementModel::LoadFromText(std::string_view text, const std::filesystem::path& baseDir,
                                                     const TQTKModelReadProgress& progress, size_t threads)
{
    std::optional<json> shared = ParseSharedOut(text, progress, threads);
    json root = shared ? std::move(*shared) : TModelParser(progress).Parse(text);
    shared.reset();
    try {
        Ref<TQTKElementModel> model = TQTKElementModelReader(root, baseDir, progress, threads).Read();
        FreeLongLists(root, threads);
        return model;
    } catch (const EQTKModelError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        throw EQTKModelError(std::string("the model cannot be read: ") + error.what());
    }
}

Ref<TQTKElementModel> TQTKElementModel::LoadFromFile(const std::filesystem::path& file, std::uintmax_t sizeLimit,
                                                     const TQTKModelReadProgress& progress, size_t threads)
{
    if (progress)
        progress("reading the file", 0, 0);
    TQTKFileText text;
    switch (text.Open(file, sizeLimit)) {
        case TQTKFileRead::CannotOpen:
            throw EQTKModelError("cannot open the model file \"" + file.string() + "\"");
        case TQTKFileRead::CannotRead:
            throw EQTKModelError("cannot read the model file \"" + file.string() + "\": " + ReadFaultText(file));
        case TQTKFileRead::TooLarge:
            throw EQTKModelError("the model file \"" + file.string() + "\" is larger than " + FileSizeText(sizeLimit));
        case TQTKFileRead::Read:
            break;
    }
    return LoadFromText(text.Text(), file.parent_path(), progress, threads);
}
