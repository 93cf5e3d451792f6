/*
 * Ends the process when one GoogleTest case outlasts a limit taken from the environment. A
 * listener writes the case's name and start time into a shared record and signals; a detached
 * thread sleeps on that record until a case begins or its deadline passes, then reports and exits.
 * Both sides touch the record only while holding its mutex.
 */
#include "tests/Support/CaseTimeout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

// The case that runs and since when; the watch thread reads it under the lock.
struct TRunningCase {
    std::mutex lock;
    std::condition_variable changed;
    std::string name;
    TClock::time_point start;
    bool running = false;
};

class TCaseTimeoutListener final : public ::testing::EmptyTestEventListener {
public:
    explicit TCaseTimeoutListener(TRunningCase& running) : running_(running) {}

    void OnTestStart(const ::testing::TestInfo& info) override
    {
        const std::lock_guard<std::mutex> guard(running_.lock);
        running_.name = std::string(info.test_suite_name()) + "." + info.name();
        running_.start = TClock::now();
        running_.running = true;
        running_.changed.notify_all();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const std::lock_guard<std::mutex> guard(running_.lock);
        running_.running = false;
        running_.changed.notify_all();
    }

private:
    TRunningCase& running_;
};

void Watch(TRunningCase& running, std::chrono::seconds limit)
{
    std::unique_lock<std::mutex> guard(running.lock);
    for (;;) {
        // A wake-up proves nothing by itself, so each pass reads the record again: a spurious
        // wake-up, a finished case and a newly started one all go through here. With a limit of 5
        // s, a case begun at 100 has the deadline 105; if another begins at 103, the next pass
        // waits for 108.
        if (!running.running) {
            running.changed.wait(guard);
            continue;
        }
        const std::string name = running.name;
        const TClock::time_point deadline = running.start + limit;
        if (TClock::now() < deadline) {
            running.changed.wait_until(guard, deadline);
            continue;
        }
        std::fprintf(stderr, "\n%s ran longer than the limit of %lld s (QTK_CASE_TIMEOUT); stopped\n", name.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::fflush(stdout);
        // _Exit runs no atexit handlers or static destructors, which could block on the hung case,
        // and need not flush streams, hence the flushes before it.
        std::_Exit(124);
    }
}

}  // namespace

void InstallCaseTimeout()
{
    const char* text = std::getenv("QTK_CASE_TIMEOUT");
    if (!text || !*text)
        return;
    char* end = nullptr;
    const long seconds = std::strtol(text, &end, 10);
    if (*end || seconds <= 0) {
        std::fprintf(stderr, "QTK_CASE_TIMEOUT: \"%s\" is not a whole number of seconds\n", text);
        std::exit(2);
    }
    // Lives as long as the process: the watch thread may still wait on it
    // while the program ends.
    static TRunningCase* const running = new TRunningCase;
    ::testing::UnitTest::GetInstance()->listeners().Append(new TCaseTimeoutListener(*running));
    std::thread(Watch, std::ref(*running), std::chrono::seconds(seconds)).detach();
}
