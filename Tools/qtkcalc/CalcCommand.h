// qtkcalc calc MODEL --rule NAME --subject ID [--object ID] [--first RULE[:OBJECT]]... [--rules FILE]
//              [--expr] [--details]:
// runs one rule on one element (or element pair) of a model and prints the
// quantity, with its calculation expression and deduction details on request.
// The rules named by --first run before it on the same subject, in order (each
// with its object when given), as the host runs an original rule before its
// deductions; their results are not printed. A rule-table file (as for the
// take-off) gives the rules their settings.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

struct TCalcCommandOptions {
    std::string modelPath;
    std::string rule;
    int subject = 0;
    std::optional<int> object;
    std::vector<std::string> first;  // "RULE" or "RULE:OBJECT"
    std::string rulesPath;
    bool expr = false;
    bool details = false;
};

// Adds the "calc" subcommand; its arguments are written to `options`.
CLI::App* AddCalcCommand(CLI::App& app, TCalcCommandOptions& options);
// Runs the rule and prints the result to `out` (0; 2 when a rule it runs is not registered, whose
// neutral rule answers 0), or the error to `err` (1).
int RunCalcCommand(const TCalcCommandOptions& options, std::ostream& out, std::ostream& err);
