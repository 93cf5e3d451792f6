#include "Tools/qtkcalc/TakeoffCommand.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstddef>
#include <future>
#include <limits>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <sched.h>

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/QTKCommon/QTKHostMessage.h"
#include "Host/Runtime/SharedOut.h"
#include "Tools/qtkcalc/CommandOutput.h"
#include "Tools/qtkcalc/QTKTakeoff.h"
#include "Tools/qtkcalc/TerminalProgress.h"
#include "Tools/qtkcalc/TextColumns.h"

namespace {

// A count of threads as -j takes it: a whole number, 0 or more; one beyond the range of an int is
// the largest int (no more threads than the cores run in any case).
std::string ReadThreadCount(std::string& text)
{
    int count = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, count);
    const bool digits = rest == end && !text.empty() && text.front() != '-';
    if (digits && error == std::errc::result_out_of_range)
        text = std::to_string(std::numeric_limits<int>::max());
    else if (!digits || error != std::errc())
        return "Value " + text + " is not a number of threads: a whole number, 0 (a thread a core) or more";
    return {};
}

// The cores this process may run on, at least 1.
int UsableCores()
{
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return std::max(1, CPU_COUNT(&cores));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace

CLI::App* AddTakeoffCommand(CLI::App& app, TTakeoffCommandOptions& options)
{
    auto* takeoff = app.add_subcommand("takeoff", "The bill of quantities of a building under a rule table");
    takeoff->add_option("MODEL", options.modelPath, "The model file (JSON)")->required();
    takeoff->add_option("--rules", options.rulesPath, "The rule-set file (JSON tables)")->required();
    takeoff->add_option("--floor", options.floors, "Bill only this floor (name or id; repeatable)");
    takeoff->add_option("--format", options.format, "table, csv or json")
        ->check(CLI::IsMember({"table", "csv", "json"}));
    takeoff->add_option("-j,--threads", options.threads, "Threads (default and at most: the cores)")
        ->transform(CLI::Validator(ReadThreadCount, "N>=0"));
    takeoff->add_flag("--details", options.details, "Each deduction and addition with its element and rule");
    return takeoff;
}

namespace {

// The report under a bill: the settings tables and rules the rule set lacks, the failed
// quantities and the summary; the command's status.
int Report(const TQTKTakeoffResult& result, std::ostream& err, std::mutex& errLock, double seconds)
{
    std::lock_guard guard(errLock);
    for (const std::string& name : result.missingSettings)
        err << "qtkcalc takeoff: warning: the rule set has no settings table \"" << VisibleText(name)
            << "\"; the rules used their defaults\n";
    // One line a table, its fields in order.
    for (size_t i = 0, j = 0; i < result.settingDefaults.size(); i = j) {
        const std::string& table = result.settingDefaults[i].table;
        std::string fields;
        for (j = i; j < result.settingDefaults.size() && result.settingDefaults[j].table == table; ++j)
            fields += (j > i ? ", \"" : "\"") + VisibleText(result.settingDefaults[j].field) + "\"";
        err << "qtkcalc takeoff: warning: settings table \"" << VisibleText(table) << "\", "
            << (j - i > 1 ? "fields " + fields + " have no value; the rules that read them used their defaults\n"
                          : "field " + fields + " has no value; the rules that read it used its default\n");
    }
    for (const std::string& name : result.unregistered)
        err << "qtkcalc takeoff: rule \"" << VisibleText(name) << "\" is not registered; the neutral rule answers 0\n";
    for (const std::string& failure : result.failures)
        err << "qtkcalc takeoff: failed: " << VisibleText(failure) << '\n';
    const int elements = static_cast<int>(result.elements.size());
    err << "takeoff: " << elements << " elements, " << result.quantityCount << " quantities, " << result.failedCount
        << " failed, " << TTerminalProgress::SecondsText(seconds) << '\n';
    return result.failedCount > 0 || !result.unregistered.empty() ? 2 : 0;
}

}  // namespace

int RunTakeoffCommand(const TTakeoffCommandOptions& options, std::ostream& out, std::ostream& err, bool showProgress)
{
    int code = 0;
    std::mutex errLock;
    // On a terminal the reading of the model and each step of the set-up
    // show, as the items do after them.
    TTerminalProgress shown(err, "takeoff", errLock);
    // No more threads than the cores: the bill is the same on any number, and more would only wait.
    const int cores = UsableCores();
    const int threads = options.threads > 0 ? std::min(options.threads, cores) : cores;
    const TQTKBillFormat format = options.format == "csv"    ? TQTKBillFormat::Csv
                                  : options.format == "json" ? TQTKBillFormat::Json
                                                             : TQTKBillFormat::Table;
    try {
        // On several threads, the rule set is read and the rule registry made on one of their own
        // while the model is read: most steps of the reading are the calling thread's alone. That
        // thread first starts the threads that share out the model's reading and the take-off's
        // set-up steps, while this one reads the file: started by the parse, two of them shared
        // one core for much of it while another stood idle (10,000 elements, 4 threads: the parse
        // took 18 to 30 ms, 13 to 19 with the threads started before).
        std::future<Ref<TRDXDatabase>> ruleSet;
        if (threads > 1) {
            try {
                ruleSet = std::async(std::launch::async, [&options, threads] {
                    StartSharedOutHelpers(static_cast<size_t>(threads));
                    GStrategyList();
                    return ReadRuleSet(options.rulesPath);
                });
            } catch (const std::system_error&) {
                // read after the model, on this thread
            }
        }
        // The elements are made on the take-off's threads.
        const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(
            options.modelPath, CQTKMaxInputFileSize,
            showProgress ? shown.ModelReading("reading the model: ") : TQTKModelReadProgress(),
            static_cast<size_t>(threads));
        if (!model->GetNotes().empty())
            shown.Finish();
        for (const std::string& note : model->GetNotes())
            err << "qtkcalc takeoff: note: " << VisibleText(note) << '\n';
        // An element the reader refused fails its items and what measures against it: the bill is
        // not whole even where nothing measured it.
        const bool refused = !model->GetRefusals().empty();
        if (refused)
            shown.Finish();
        for (const EQTKModelError& refusal : model->GetRefusals())
            err << "qtkcalc takeoff: refused: " << VisibleText(refusal.what()) << '\n';
        std::vector<std::string> unread;
        AttachRuleSet(*model, ruleSet.valid() ? ruleSet.get() : ReadRuleSet(options.rulesPath), options.rulesPath,
                      &unread);
        if (!unread.empty())
            shown.Finish();
        for (const std::string& warning : unread)
            err << "qtkcalc takeoff: warning: " << VisibleText(warning) << '\n';
        TQTKTakeoffOptions takeoff;
        takeoff.floors = options.floors;
        takeoff.threads = threads;
        takeoff.details = options.details;
        // Messages rules send to the host (once per rule id, say) go to stderr.
        takeoff.messages = [&](std::string_view message) {
            std::lock_guard guard(errLock);
            err << "qtkcalc takeoff: " << VisibleText(message) << '\n';
        };
        if (showProgress) {
            takeoff.stage = [&shown](std::string_view name) { shown.Step(name); };
            takeoff.progress = [&shown](int done, int total) {
                shown.Count("", static_cast<size_t>(done), static_cast<size_t>(total), "elements");
            };
        }
        // The bill and the report under it are written as soon as the last item is computed; the
        // workers free what they made after them (what escapes them then still fails the command).
        takeoff.finished = [&](const TQTKTakeoffResult& done) {
            const bool written = WriteOutput(out, err, "takeoff", [&] {
                WriteBill(done, format, options.details, out, static_cast<size_t>(threads));
            });
            shown.Finish();
            code = Report(done, err, errLock, shown.Seconds());
            if (refused && code == 0)
                code = 2;
            if (!written)
                code = 1;
            if (options.billWritten)
                options.billWritten(code);
        };
        RunTakeoff(*model, takeoff);
    } catch (const std::exception& error) {
        shown.Finish();
        err << "qtkcalc takeoff: " << VisibleText(error.what()) << '\n';
        return 1;
    }
    return code;
}
