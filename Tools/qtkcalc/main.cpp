// qtkcalc: the command-line host of the rule library.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <unistd.h>

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Tools/qtkcalc/CalcCommand.h"
#include "Tools/qtkcalc/CheckCommand.h"
#include "Tools/qtkcalc/CommandOutput.h"
#include "Tools/qtkcalc/TakeoffCommand.h"

#ifndef QTK_VERSION
#define QTK_VERSION "0.0.0"
#endif

// Under the address and thread sanitizers the program ends as programs do: their checks at the
// end run then (the leak check; the exit status of a run that met data races).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QTK_CHECKED_AT_EXIT
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QTK_CHECKED_AT_EXIT
#endif
#endif

namespace {

#if !defined(QTK_CHECKED_AT_EXIT)
// What the command leaves (the model, which the calculation session's per-thread copies of its
// options hold to the end, and the library's caches) goes back to the system at once when the
// process ends, instead of being freed piece by piece on this thread before (a tenth of what this
// thread did outside the take-off's shared steps). Only the output is written out first.
[[noreturn]] void EndNow(int code)
{
    std::cout.flush();
    std::fflush(nullptr);
    std::_Exit(code);
}
#endif

int ListRules()
{
    const bool written = WriteOutput(std::cout, std::cerr, "rules", [] {
        for (const auto& name : GStrategyList().Names())
            std::cout << name << '\n';
    });
    std::cerr << GStrategyList().Count() << " rules registered\n";
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // A reader that closes the pipe before the output is all written (`| head`) makes the write
    // fail, and the command says so and ends with 1, as on a full disk, instead of the process
    // ending on the signal with nothing said.
    std::signal(SIGPIPE, SIG_IGN);
    CLI::App app{"qtkcalc: quantity take-off with the calculation-rule library"};
    app.set_version_flag("--version", std::string("qtkcalc ") + QTK_VERSION);
    app.require_subcommand(1);

    auto* rules = app.add_subcommand("rules", "List the registered rule names");
    std::string checkModel;
    auto* check = AddCheckCommand(app, checkModel);
    TCalcCommandOptions calcOptions;
    auto* calc = AddCalcCommand(app, calcOptions);
    TTakeoffCommandOptions takeoffOptions;
    auto* takeoff = AddTakeoffCommand(app, takeoffOptions);
#if !defined(QTK_CHECKED_AT_EXIT)
    // The process ends with the bill and its report: what the take-off would free after them (the
    // element objects and solids of the workers, the rest left to the calling thread) goes back to
    // the system at once, as what any command leaves does below.
    takeoffOptions.billWritten = EndNow;
#endif

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Words that name no command are reported as such, not as a missing command. A usage error
        // ends with 1, as a command that cannot run does (help and the version with 0), not with a
        // code of the parser's own.
        // Help and the version that cannot be written (a full disk) end with 1, as any output
        // that does not reach its reader.
        int parsed = 1;
        const bool written = WriteOutput(std::cout, std::cerr, "", [&] {
            parsed = app.get_subcommands().empty() && !app.remaining().empty()
                         ? app.exit(CLI::ExtrasError(app.remaining()))
                         : app.exit(e);
        });
        return parsed == 0 && written ? 0 : 1;
    }

    const int code = [&] {
        try {
            if (rules->parsed())
                return ListRules();
            if (check->parsed())
                return RunCheckCommand(checkModel, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
            if (calc->parsed())
                return RunCalcCommand(calcOptions, std::cout, std::cerr);
            if (takeoff->parsed())
                return RunTakeoffCommand(takeoffOptions, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
        } catch (const std::exception& e) {
            std::cerr << "qtkcalc: " << e.what() << '\n';
            return 1;
        }
        return 0;
    }();
#if !defined(QTK_CHECKED_AT_EXIT)
    EndNow(code);
#endif
    return code;
}
