// What a command writes to its output reaches it, or the command says it did not.
#pragma once

#include <cerrno>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

// Runs `write`, which writes the output of command `command` (empty: of the program, its help or
// version) to `out`, and flushes `out`: true when all of it was written; else false, with the
// failure (a full disk, a closed pipe) named on `err`.
inline bool WriteOutput(std::ostream& out, std::ostream& err, std::string_view command,
                        const std::function<void()>& write)
{
    errno = 0;
    write();
    out.flush();
    if (out)
        return true;
    const int error = errno;
    err << "qtkcalc" << (command.empty() ? "" : " ") << command << ": the output could not be written"
        << (error != 0 ? ": " + std::string(std::strerror(error)) : std::string()) << '\n';
    return false;
}
