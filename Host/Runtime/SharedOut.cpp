#include "Host/Runtime/SharedOut.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

void RunSharedOut(size_t threads, size_t count, size_t chunk, const std::function<void(size_t)>& work,
                  const std::function<void(const std::function<void()>&)>& helper)
{
    std::atomic<size_t> next{0};
    const std::function<void()> run = [&] {
        for (size_t begin = next.fetch_add(chunk); begin < count; begin = next.fetch_add(chunk))
            for (size_t i = begin; i < std::min(count, begin + chunk); ++i)
                work(i);
    };
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) {
        try {
            if (helper)
                helpers.emplace_back([&] { helper(run); });
            else
                helpers.emplace_back(run);
        } catch (const std::system_error&) {
            break;  // the threads there are do it
        }
    }
    run();
    for (std::thread& started : helpers)
        started.join();
}
