/*
 * Maps rule names to functions that make the rules, and creates rules on request. The C entry and
 * NewStrategy both go through the one registry, which fills itself on first use.
 * ParseRuleWithObject stands apart and only splits a text.
 */
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"

#include <charconv>

#include "Calculator/Strategies/QTKStrategyUnits.h"

bool TStrategyRegistry::RegisterStrategy(std::string_view name, TQTKStrategyClass ruleClass)
{
    if (list_.Add(name, ruleClass))
        return true;
    duplicates_.emplace_back(name);
    return false;
}

TQTKStrategyClass TStrategyRegistry::FindClass(std::string_view name) const
{
    const TQTKStrategyClass* found = list_.Find(name);
    return found ? *found : nullptr;
}

Ref<IQTKCalcStrategy> TStrategyRegistry::CreateStrategy(std::string_view name) const
{
    const TQTKStrategyClass ruleClass = FindClass(name);
    // An unknown name gets the base rule, so callers receive an object to run instead of nil.
    TQTKCalcStrategy* rule = ruleClass ? ruleClass() : new TQTKCalcStrategy();
    return Ref<IQTKCalcStrategy>(rule);
}

std::vector<std::string> TStrategyRegistry::Names() const
{
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(list_.Count()));
    for (const auto& entry : list_)
        names.push_back(entry.first);
    return names;
}

const TStrategyRegistry& GStrategyList()
{
    // Built once, on first use, by a thread-safe static: read-only afterwards.
    static const TStrategyRegistry registry = [] {
        TStrategyRegistry r;
        RegisterAllStrategyUnits(r);
        return r;
    }();
    return registry;
}

Ref<IQTKCalcStrategy> NewStrategy(std::string_view name)
{
    return GStrategyList().CreateStrategy(name);
}

extern "C" IQTKCalcStrategy* GetStrategy(const char* name)
{
    try {
        // A null name is looked up as an empty one, since a string_view must not be built from a
        // null pointer. Detach passes the reference to the caller.
        return NewStrategy(name ? std::string_view(name) : std::string_view()).Detach();
    } catch (...) {
        return nullptr;  // out of memory: nothing may escape a C entry
    }
}

std::optional<TQTKRuleWithObject> ParseRuleWithObject(std::string_view text)
{
    TQTKRuleWithObject result;
    const size_t colon = text.find(':');
    // Without a colon the whole text is the rule.
    result.rule = std::string(text.substr(0, colon));
    if (result.rule.empty())
        return std::nullopt;
    if (colon != std::string_view::npos) {
        const std::string_view id = text.substr(colon + 1);
        int objectId = 0;
        const auto [end, problem] = std::from_chars(id.data(), id.data() + id.size(), objectId);
        // The number must fill the rest of the text: "A:12" gives 12, while "A:", "A:12x", "A: 12"
        // and a value too large for int are refused.
        if (id.empty() || problem != std::errc() || end != id.data() + id.size())
            return std::nullopt;
        result.object = objectId;
    }
    return result;
}
