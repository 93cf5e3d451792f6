#include "Host/Runtime/KeptText.h"

#include <functional>
#include <mutex>
#include <shared_mutex>
#include <unordered_set>

const std::string* KeptText(std::string_view text)
{
    struct THash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>()(key); }
    };
    static std::shared_mutex lock;
    static std::unordered_set<std::string, THash, std::equal_to<>> texts;
    {
        std::shared_lock guard(lock);
        if (const auto found = texts.find(text); found != texts.end())
            return &*found;
    }
    std::unique_lock guard(lock);
    return &*texts.emplace(text).first;
}
