// The process-wide table of source keys: texts in a deque (stable addresses for the index's
// views), the base id of each, and a hash index from text to id.
#include "GameObjects/Creatures/DamageSourceKey.h"

#include <deque>
#include <unordered_map>
#include <vector>

namespace {
struct Table {
    std::deque<std::string> texts{std::string()};
    std::vector<std::uint32_t> bases{0};
    std::unordered_map<std::string_view, std::uint32_t> index{{std::string_view(), 0}};

    std::uint32_t Intern(std::string_view text) {
        if (const auto it = index.find(text); it != index.end()) return it->second;
        const auto colon = text.find(':');
        // The base goes in first, so a key's base id is always known.
        const std::uint32_t base = colon == std::string_view::npos ? 0 : Intern(text.substr(0, colon));
        const auto id = static_cast<std::uint32_t>(texts.size());
        texts.emplace_back(text);
        bases.push_back(colon == std::string_view::npos ? id : base);
        index.emplace(texts.back(), id);
        return id;
    }
};

Table& Keys() {
    static Table table;
    return table;
}
} // namespace

DamageSourceKey::DamageSourceKey(std::string_view text) : _Id(text.empty() ? 0 : Keys().Intern(text)) {}

DamageSourceKey DamageSourceKey::Base() const { return DamageSourceKey(Keys().bases[_Id]); }

std::string_view DamageSourceKey::Text() const { return Keys().texts[_Id]; }

std::size_t DamageSourceKey::Count() { return Keys().texts.size(); }

DamageSourceKey DamageSourceKey::Train() {
    static const DamageSourceKey key("train");
    return key;
}
DamageSourceKey DamageSourceKey::Bleed() {
    static const DamageSourceKey key("<bleed>");
    return key;
}
DamageSourceKey DamageSourceKey::Burn() {
    static const DamageSourceKey key("<burn>");
    return key;
}
DamageSourceKey DamageSourceKey::AirSupport() {
    static const DamageSourceKey key("air_support");
    return key;
}
DamageSourceKey DamageSourceKey::Kill() {
    static const DamageSourceKey key("<kill>");
    return key;
}
