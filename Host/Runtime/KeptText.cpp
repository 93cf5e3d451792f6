#include "Host/Runtime/KeptText.h"

#include <functional>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>

const std::string* KeptText(std::string_view text)
{
    struct THash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>()(key); }
    };
    static std::shared_mutex lock;
    static std::unordered_set<std::string, THash, std::equal_to<>> texts;
    // What this thread found before, without the shared lock: the model's
    // readers ask for the name of every property of every element at once.
    thread_local std::unordered_map<std::string_view, const std::string*> seen;
    if (const auto known = seen.find(text); known != seen.end())
        return known->second;
    const std::string* kept = nullptr;
    {
        std::shared_lock guard(lock);
        if (const auto found = texts.find(text); found != texts.end())
            kept = &*found;
    }
    if (!kept) {
        std::unique_lock guard(lock);
        kept = &*texts.emplace(text).first;
    }
    seen.emplace(*kept, kept);
    return kept;
}
