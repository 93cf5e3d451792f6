// qtkcalc check MODEL: loads a building model and prints a summary of it, or
// the error that stops it.
#pragma once

#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

// Adds the "check" subcommand; its model path is written to `modelPath`.
CLI::App* AddCheckCommand(CLI::App& app, std::string& modelPath);
// Loads the model and prints the summary to `out` (0), or the error with its
// location to `err` (1). A model that loads with solids that bound no volume
// has its summary printed and every such solid named on `err` (1). With
// showProgress (a terminal), how far the reading has got shows on `err` as it
// goes.
int RunCheckCommand(const std::string& modelPath, std::ostream& out, std::ostream& err, bool showProgress = false);
