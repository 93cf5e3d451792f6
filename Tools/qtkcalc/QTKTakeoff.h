// The take-off: every quantity of every element of a building, as a host
// asks the rule library for them through a regional rule table, net of the
// deductions and additions the table prescribes, with the expression that
// explains each number. How a rule table is written and the order of the
// calls: docs/rule-tables.md.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Calculator/Common/QTKCalcStrategys.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Host/QTKCommon/QTKHostMessage.h"

class TQTKElementModel;
class TRDXDatabase;

// A rule table or model the take-off cannot use: names the file, table, row
// (1-based, 0 when not about a row) and field.
class EQTKTakeoffError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Loads a rule-set file as the model's rule set "NormCalcRule" (in place of
// one the model carries, right after the business database) and moves the
// tables the library reads as business data ("InternalQtyDict") into
// "Business". Raises EQTKTakeoffError naming the file. The tables, fields,
// rows and databases no rule reads (CheckRuleSetTables) are refused where a
// rule would run on a default the user did not choose, and otherwise added
// to `warnings`, each naming the file, when it is given.
void AttachRuleSet(TQTKElementModel& model, const std::filesystem::path& file,
                   std::vector<std::string>* warnings = nullptr);
// The same in two steps: the file read (which needs no model), then attached.
Ref<TRDXDatabase> ReadRuleSet(const std::filesystem::path& file);
void AttachRuleSet(TQTKElementModel& model, Ref<TRDXDatabase> read, const std::filesystem::path& file,
                   std::vector<std::string>* warnings = nullptr);

// Earthwork objects made before now counted working face and slopes whatever
// "EarthworkCalcSetting" says; each builds its geometry again as the settings
// say (the take-off does so once before any item, qtkcalc calc before its rule).
void BringInEarthworkSettings(const TQTKElementModel& model);

// Raises (naming the operation and the object) when a boolean the geometry
// refused inside a rule was noted on the calling thread since the last call:
// the rule's amount is not to be trusted. Forgets the notes.
void ThrowOnGeometryFailures();

struct TQTKTakeoffResult;

struct TQTKTakeoffOptions {
    std::vector<std::string> floors;  // names or ids; empty: every floor
    int threads = 1;
    bool details = false;  // keep each deduction and addition (the numbers are the same either way)
    // Makes rules by name; nil: the library's own GetStrategy. Tests give
    // their own to run test-only rules.
    TQTKGetStrategyEntry strategyEntry = nullptr;
    // Whether a rule name is registered (the neutral rule answers the others).
    std::function<bool(const std::string&)> isRegistered;
    // Where messages for the user go (nil: dropped).
    TQTKHostMessageCallback messages;
    // Called now and then with (elements done, elements in all).
    std::function<void(int, int)> progress;
    // Called as each step of the set-up before the first item begins, with its name.
    std::function<void(std::string_view)> stage;
    // Called on the calling thread with the whole result once the last item
    // is computed, before the workers free what they made (a host writes its
    // bill there); RunTakeoff returns the same result when they are done. Not
    // called when the take-off raises before its last item.
    std::function<void(const TQTKTakeoffResult&)> finished;
    // Starts a worker thread (nil: std::thread). Tests give their own to
    // refuse some starts, as a system out of threads or memory does.
    std::function<std::thread(std::function<void()>)> startThread;
};

// A text that many lines of a bill share (a code, a description, a unit, a
// rule or element name): each distinct text is kept once for the process and
// a bill line holds a pointer to it, so that a bill of some hundred thousand
// items does not hold as many copies of the same few hundred texts.
class TQTKBillText {
public:
    TQTKBillText();
    TQTKBillText(std::string_view text);  // NOLINT: a bill line takes its texts as they come
    TQTKBillText(const std::string& text) : TQTKBillText(std::string_view(text)) {}  // NOLINT
    TQTKBillText(const char* text) : TQTKBillText(std::string_view(text)) {}         // NOLINT

    const std::string& str() const noexcept { return *text_; }
    operator const std::string&() const noexcept { return *text_; }  // NOLINT
    bool empty() const noexcept { return text_->empty(); }

    // One text is kept once: the same pointer is the same text.
    friend bool operator==(const TQTKBillText& a, const TQTKBillText& b) noexcept { return a.text_ == b.text_; }
    friend bool operator==(const TQTKBillText& a, const std::string& b) noexcept { return *a.text_ == b; }
    friend bool operator==(const TQTKBillText& a, const char* b) noexcept { return *a.text_ == b; }
    friend std::string operator+(const std::string& a, const TQTKBillText& b) { return a + *b.text_; }
    friend std::string operator+(const char* a, const TQTKBillText& b) { return a + *b.text_; }
    friend std::string operator+(const TQTKBillText& a, const std::string& b) { return *a.text_ + b; }
    friend std::string operator+(const TQTKBillText& a, const char* b) { return *a.text_ + b; }
    friend std::ostream& operator<<(std::ostream& out, const TQTKBillText& text) { return out << *text.text_; }

private:
    const std::string* text_;
};

// One deduction or addition of an item: what the object element took away
// (sign -1) or added (+1), in the bill's unit. A bill keeps some hundred
// thousand of these and of its items to its end: the small fields are kept
// side by side, leaving no padding between the wide ones (an item of 128
// bytes instead of 136, so that a typical element's items fill a block of
// the allocator's sizes instead of leaving a fifth of the next one empty).
struct TQTKTakeoffChange {
    int objectId = 0;
    int objectType = -1;
    TQTKBillText objectName;
    TQTKBillText rule;
    TQTKBillText description;  // of the internal quantity ("扣门窗洞口")
    double amount = 0.0;       // positive, bill unit
    int sign = -1;
};

struct TQTKTakeoffItem {
    int qtyId = 0;
    bool unregistered = false;  // a rule of the item is not registered
    TQTKBillText code;
    TQTKBillText description;
    TQTKBillText unit;
    double quantity = 0.0;  // net, bill unit
    std::string expression;
    std::vector<TQTKTakeoffChange> changes;  // non-zero ones; all with details
    std::string failure;                     // empty when the item is complete
};

struct TQTKTakeoffElement {
    int id = 0;
    std::string name;
    int type = -1;
    int floorId = 0;
    std::string floorName;
    std::vector<TQTKTakeoffItem> items;
};

struct TQTKTakeoffResult {
    std::vector<TQTKTakeoffElement> elements;  // per floor in floor order, by record id
    std::vector<std::string> floorNames;       // floors billed, in table order
    std::vector<std::string> failures;         // one message per failed item
    std::vector<std::string> unregistered;     // rule names, each once
    std::vector<std::string> missingSettings;  // settings tables asked for and missing
    // Settings fields read and found without a value, with the defaults the rules took for them.
    std::vector<TQTKSettingDefault> settingDefaults;
    int quantityCount = 0;
    int failedCount = 0;
};

// Runs the take-off of a model whose rule set is attached. Raises
// EQTKTakeoffError for a rule table that cannot be used (a table or field
// missing, a match expression that does not compile, a rule id without a
// "CalcRule" row, an element type without an "ElementTypeDict" row, an
// unknown floor).
TQTKTakeoffResult RunTakeoff(const TQTKElementModel& model, const TQTKTakeoffOptions& options);

enum class TQTKBillFormat { Table, Csv, Json };
// Writes the bill; the lines of a CSV bill are put together on up to
// `threads` threads (the calling one among them), the same bill on any number.
void WriteBill(const TQTKTakeoffResult& result, TQTKBillFormat format, bool details, std::ostream& out,
               size_t threads = 1);
