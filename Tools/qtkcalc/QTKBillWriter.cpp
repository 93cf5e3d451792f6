// The bill of quantities of a take-off: a table for people, CSV and JSON for
// programs (full precision there). The texts of the table are shown with
// their control characters escaped; a text cell of the CSV bill that a
// spreadsheet would read as a formula is written as text, a NUL in it escaped.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "Host/ElementModel/QTKElementModel.h"
#include "Host/Runtime/SharedOut.h"
#include "Host/Runtime/SysUtils.h"
#include "Tools/qtkcalc/QTKTakeoff.h"
#include "Tools/qtkcalc/TextColumns.h"

namespace {

std::string Fixed3(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value == 0.0 ? 0.0 : value);
    return text;
}

std::string ElementHeading(const TQTKTakeoffElement& element)
{
    std::string heading = std::to_string(element.id);
    if (!element.name.empty())
        heading.append(" ").append(VisibleText(element.name));
    return heading.append(" ").append(GetElementTypeName(element.type));
}

// A total: by kind (or -1 for every kind), code and unit, in first-seen order.
struct TTotals {
    struct TKey {
        int kind;
        std::string code;
        std::string unit;
        bool operator<(const TKey& other) const
        {
            return std::tie(kind, code, unit) < std::tie(other.kind, other.code, other.unit);
        }
    };
    struct TSum {
        std::string description;
        double quantity = 0.0;
        int order = 0;
    };
    std::map<TKey, TSum> sums;

    void Add(int kind, const TQTKTakeoffItem& item)
    {
        auto [it, added] = sums.try_emplace(TKey{kind, item.code, item.unit});
        if (added) {
            it->second.description = item.description;
            it->second.order = static_cast<int>(sums.size());
        }
        it->second.quantity += item.quantity;
    }
    std::vector<std::pair<TKey, TSum>> Ordered() const
    {
        std::vector<std::pair<TKey, TSum>> list(sums.begin(), sums.end());
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
        return list;
    }
};

// The widths of the code and description columns: the widest of the bill, so
// that the quantities stand in one column however long a description is.
struct TColumnWidths {
    int code = 6;
    int description = 16;
    int kind = 20;
};

TColumnWidths MeasureColumns(const TQTKTakeoffResult& result)
{
    TColumnWidths widths;
    for (const TQTKTakeoffElement& element : result.elements) {
        widths.kind = std::max(widths.kind, DisplayWidth(GetElementTypeName(element.type)));
        for (const TQTKTakeoffItem& item : element.items) {
            widths.code = std::max(widths.code, DisplayWidth(VisibleText(item.code.str())));
            widths.description = std::max(widths.description, DisplayWidth(VisibleText(item.description.str())));
        }
    }
    return widths;
}

void WriteTable(const TQTKTakeoffResult& result, bool details, std::ostream& out)
{
    const TColumnWidths widths = MeasureColumns(result);
    TTotals grand;
    for (const std::string& floorName : result.floorNames) {
        TTotals floorTotals;
        bool any = false;
        for (const TQTKTakeoffElement& element : result.elements) {
            if (element.floorName != floorName)
                continue;
            if (!any)
                out << VisibleText(floorName) << '\n';
            any = true;
            out << "  " << ElementHeading(element) << '\n';
            for (const TQTKTakeoffItem& item : element.items) {
                const std::string unit = VisibleText(item.unit.str());
                out << "    " << PadRight(VisibleText(item.code.str()), widths.code) << ' '
                    << PadRight(VisibleText(item.description.str()), widths.description) << ' ';
                if (!item.failure.empty()) {
                    out << PadLeft("FAILED", 12) << "      " << VisibleText(item.failure) << '\n';
                    continue;
                }
                out << PadLeft(Fixed3(item.quantity), 12) << ' ' << PadRight(unit, 3) << "  "
                    << VisibleText(item.expression);
                if (item.unregistered)
                    out << "  (a rule of this item is not registered)";
                out << '\n';
                if (details)
                    for (const TQTKTakeoffChange& change : item.changes)
                        out << "      " << (change.sign < 0 ? "− " : "+ ") << Fixed3(change.amount) << ' ' << unit
                            << " element " << change.objectId
                            << (change.objectName.empty() ? "" : " " + VisibleText(change.objectName.str())) << ' '
                            << GetElementTypeName(change.objectType) << ' ' << VisibleText(change.rule.str()) << '\n';
                floorTotals.Add(element.type, item);
                grand.Add(-1, item);
            }
        }
        if (!any)
            continue;
        out << "  totals " << VisibleText(floorName) << '\n';
        for (const auto& [key, sum] : floorTotals.Ordered())
            out << "    " << PadRight(GetElementTypeName(key.kind), widths.kind) << ' '
                << PadRight(VisibleText(key.code), widths.code) << ' '
                << PadRight(VisibleText(sum.description), widths.description) << ' '
                << PadLeft(Fixed3(sum.quantity), 12) << ' ' << VisibleText(key.unit) << '\n';
        out << '\n';
    }
    // The grand total is per code: one code may gather several kinds.
    out << "grand total\n";
    for (const auto& [key, sum] : grand.Ordered())
        out << "    " << PadRight(VisibleText(key.code), widths.code) << ' ' << PadLeft(Fixed3(sum.quantity), 12) << ' '
            << VisibleText(key.unit) << '\n';
}

// Whether a spreadsheet would read a text cell as a formula: one that begins
// with a tab or a carriage return, or whose first character after any white
// space is "=", "+", "-" or "@".
bool ReadAsFormula(std::string_view text)
{
    if (text.empty())
        return false;
    if (text.front() == '\t' || text.front() == '\r')
        return true;
    const size_t first = text.find_first_not_of(" \t\r\n\v\f");
    return first != std::string_view::npos && std::string_view("=+-@").find(text[first]) != std::string_view::npos;
}

// Appends a text as one CSV field: quoted, its quotes doubled, when it holds
// a comma, a quote or a line break (a carriage return as well as a line
// feed ends a row outside quotes). A text a spreadsheet would read as a
// formula is written after an apostrophe, which makes it a text cell; the
// numbers of the bill are not texts. A NUL, which ends a text for many
// readers, is written as the table shows it ("\x00").
void AppendCsvField(std::string& out, std::string_view text)
{
    const bool formula = ReadAsFormula(text);
    // One pass over the text.
    const bool quoted =
        std::any_of(text.begin(), text.end(), [](char c) { return c == ',' || c == '"' || c == '\n' || c == '\r'; });
    if (quoted)
        out += '"';
    if (formula)
        out += '\'';
    if (!quoted && text.find('\0') == std::string_view::npos) {
        out += text;
        return;
    }
    for (const char c : text) {
        if (c == '"')
            out += '"';
        if (c == '\0')
            out += "\\x00";
        else
            out += c;
    }
    if (quoted)
        out += '"';
}

// The lines of one element, appended to `lines`.
void AppendCsvElement(std::string& lines, const TQTKTakeoffElement& element, bool details)
{
    std::string prefix, itemPart;
    AppendCsvField(prefix, element.floorName);
    prefix += ',' + std::to_string(element.id) + ',';
    AppendCsvField(prefix, element.name);
    prefix += ',';
    AppendCsvField(prefix, GetElementTypeName(element.type));
    prefix += ',';
    for (const TQTKTakeoffItem& item : element.items) {
        itemPart.clear();
        for (const TQTKBillText* text : {&item.code, &item.description, &item.unit}) {
            AppendCsvField(itemPart, text->str());
            itemPart += ',';
        }
        lines += prefix;
        lines += "item,";
        lines += itemPart;
        if (item.failure.empty()) {
            lines += FloatToStr(item.quantity);
            lines += ',';
            AppendCsvField(lines, item.expression);
        } else {
            lines += ',';
            AppendCsvField(lines, "failed: " + item.failure);
        }
        lines += ",,\n";
        if (!details)
            continue;
        for (const TQTKTakeoffChange& change : item.changes) {
            lines += prefix;
            lines += change.sign < 0 ? "deduction," : "addition,";
            lines += itemPart;
            lines += FloatToStr(change.amount);
            lines += ',';
            AppendCsvField(lines, change.description.str());
            lines += ',' + std::to_string(change.objectId) + ',';
            AppendCsvField(lines, change.rule.str());
            lines += '\n';
        }
    }
}

// Elements whose lines one thread puts together at a time.
constexpr size_t CCsvRun = 256;

// The lines of runs of elements are put together in texts side by side on up
// to `threads` threads, a window of runs at a time, and written in order: a
// bill of some hundred thousand lines written field by field took a good part
// of a second after the last item, and put together on the calling thread
// alone it was still the longest step after it.
void WriteCsv(const TQTKTakeoffResult& result, bool details, size_t threads, std::ostream& out)
{
    out << "floor,element,name,kind,row,code,description,unit,quantity,expression,object,rule\n";
    const size_t count = result.elements.size();
    const size_t runs = (count + CCsvRun - 1) / CCsvRun;
    const size_t window = std::max<size_t>(threads, 1) * 8;
    std::vector<std::string> texts(std::min(runs, window));
    std::vector<std::exception_ptr> faults(texts.size());
    for (size_t first = 0; first < runs; first += window) {
        const size_t taken = std::min(window, runs - first);
        RunSharedOut(std::min(threads, taken), taken, 1, [&](size_t k) {
            std::string& text = texts[k];
            text.clear();
            const size_t begin = (first + k) * CCsvRun;
            try {
                for (size_t e = begin; e < std::min(count, begin + CCsvRun); ++e)
                    AppendCsvElement(text, result.elements[e], details);
            } catch (...) {
                faults[k] = std::current_exception();  // raised on the calling thread
            }
        });
        for (const std::exception_ptr& fault : faults)
            if (fault)
                std::rethrow_exception(fault);
        for (size_t k = 0; k < taken; ++k)
            out.write(texts[k].data(), static_cast<std::streamsize>(texts[k].size()));
    }
}

void WriteJson(const TQTKTakeoffResult& result, bool details, std::ostream& out)
{
    using nlohmann::ordered_json;
    ordered_json root;
    ordered_json elements = ordered_json::array();
    TTotals grand;
    std::map<std::string, TTotals> floors;
    for (const TQTKTakeoffElement& element : result.elements) {
        ordered_json items = ordered_json::array();
        for (const TQTKTakeoffItem& item : element.items) {
            ordered_json entry{
                {"id", item.qtyId}, {"code", item.code}, {"description", item.description}, {"unit", item.unit}};
            if (item.failure.empty()) {
                entry["quantity"] = item.quantity;
                entry["expression"] = item.expression;
                floors[element.floorName].Add(element.type, item);
                grand.Add(-1, item);
            } else {
                entry["failed"] = item.failure;
            }
            if (item.unregistered)
                entry["unregistered"] = true;
            if (details) {
                ordered_json changes = ordered_json::array();
                for (const TQTKTakeoffChange& change : item.changes)
                    changes.push_back({{"kind", change.sign < 0 ? "deduction" : "addition"},
                                       {"object", change.objectId},
                                       {"objectKind", GetElementTypeName(change.objectType)},
                                       {"rule", change.rule},
                                       {"description", change.description},
                                       {"amount", change.amount}});
                entry["changes"] = std::move(changes);
            }
            items.push_back(std::move(entry));
        }
        elements.push_back({{"id", element.id},
                            {"name", element.name},
                            {"kind", GetElementTypeName(element.type)},
                            {"type", element.type},
                            {"floor", element.floorName},
                            {"items", std::move(items)}});
    }
    root["elements"] = std::move(elements);
    const auto totalsJson = [](const TTotals& totals, bool byKind) {
        ordered_json list = ordered_json::array();
        for (const auto& [key, sum] : totals.Ordered()) {
            ordered_json entry;
            if (byKind)
                entry["kind"] = GetElementTypeName(key.kind);
            entry["code"] = key.code;
            if (byKind)
                entry["description"] = sum.description;
            entry["unit"] = key.unit;
            entry["quantity"] = sum.quantity;
            list.push_back(std::move(entry));
        }
        return list;
    };
    ordered_json floorTotals = ordered_json::array();
    for (const std::string& floorName : result.floorNames)
        if (floors.count(floorName))
            floorTotals.push_back({{"floor", floorName}, {"totals", totalsJson(floors[floorName], true)}});
    root["floorTotals"] = std::move(floorTotals);
    root["totals"] = totalsJson(grand, false);
    root["failures"] = result.failures;
    root["unregistered"] = result.unregistered;
    out << root.dump(2) << '\n';
}

}  // namespace

void WriteBill(const TQTKTakeoffResult& result, TQTKBillFormat format, bool details, std::ostream& out, size_t threads)
{
    switch (format) {
        case TQTKBillFormat::Table:
            WriteTable(result, details, out);
            break;
        case TQTKBillFormat::Csv:
            WriteCsv(result, details, threads, out);
            break;
        case TQTKBillFormat::Json:
            WriteJson(result, details, out);
            break;
    }
}
