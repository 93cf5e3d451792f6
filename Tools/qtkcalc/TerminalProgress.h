// One line on a terminal that shows how far a command has got, written over
// as it goes: what it is doing, how many of how many where it counts, and the
// time since the command began ("check: the elements 40960/1000000 (4%)
// 3.2 s"). A count that only moves on is written at most ten times a second;
// a new step and a count's end always show.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

class TTerminalProgress {
public:
    using TClock = std::chrono::steady_clock;

    // `command` begins each line ("takeoff"); the clock starts now.
    TTerminalProgress(std::ostream& err, std::string command, std::mutex& lock)
        : err_(err), command_(std::move(command)), lock_(lock), start_(TClock::now())
    {
    }

    // A step without a count ("the external wall loops").
    void Step(std::string_view name) { Show(name, 0, 0, "", false); }
    // A step that counts: done of total `unit` (total 0: not known yet).
    // An empty name shows the count alone.
    void Count(std::string_view name, std::size_t done, std::size_t total, std::string_view unit = "")
    {
        Show(name, done, total, unit, true);
    }
    // What a model reader is to call as it goes (TQTKModelReadProgress): each
    // step of the reading shows, its name after `prefix`; the elements parsed
    // so far, then read of all, are counted.
    std::function<void(std::string_view, std::size_t, std::size_t)> ModelReading(std::string prefix)
    {
        return [this, prefix = std::move(prefix)](std::string_view step, std::size_t done, std::size_t total) {
            const std::string name = prefix + std::string(step);
            if (step == "parsing the file")
                Count(name, done, total, "elements");
            else if (step == "the elements")
                Count(name, done, total);
            else
                Step(name);
        };
    }
    // Ends the line when anything was shown.
    void Finish()
    {
        std::lock_guard guard(lock_);
        if (shownAny_)
            err_ << '\n' << std::flush;
        shownAny_ = false;
    }

    double Seconds() const { return std::chrono::duration<double>(TClock::now() - start_).count(); }
    static std::string SecondsText(double seconds)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f s", seconds);
        return text;
    }

private:
    void Show(std::string_view name, std::size_t done, std::size_t total, std::string_view unit, bool counted)
    {
        std::lock_guard guard(lock_);
        const TClock::time_point now = TClock::now();
        const bool newStep = name != step_;
        const bool last = counted && total > 0 && done == total;
        if (!newStep && !last && now - shown_ < std::chrono::milliseconds(100))
            return;
        step_ = name;
        shown_ = now;
        shownAny_ = true;
        err_ << '\r' << command_ << ": " << name;
        if (!counted) {
            err_ << "... ";
        } else {
            err_ << (name.empty() ? "" : " ") << done;
            if (total > 0)
                err_ << '/' << total;
            err_ << (unit.empty() ? "" : " ") << unit;
            if (total > 0)
                err_ << " (" << done * 100 / total << "%)";
            err_ << ' ';
        }
        err_ << SecondsText(Seconds()) << "\x1b[K" << std::flush;
    }

    std::ostream& err_;
    std::string command_;
    std::mutex& lock_;
    TClock::time_point start_;
    TClock::time_point shown_{};
    std::string step_;
    bool shownAny_ = false;
};
