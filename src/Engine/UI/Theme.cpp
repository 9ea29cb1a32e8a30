/*
 * Keeps type variations in a map and owns the process-wide default theme, which is built on first
 * request and numbered so that cached looks can be dropped.
 */
#include "Engine/UI/Theme.h"

namespace Engine {

namespace {
ThemePtr& DefaultSlot() {
    static ThemePtr theme;
    return theme;
}
std::uint64_t& Generation() {
    static std::uint64_t generation = 1;
    return generation;
}
} // namespace

void Theme::SetTypeVariation(std::string_view variation, std::string_view baseType) {
    _Variations[std::string(variation)] = std::string(baseType);
}

std::string_view Theme::GetTypeVariationBase(std::string_view variation) const {
    const auto it = _Variations.find(variation);
    return it == _Variations.end() ? std::string_view{} : std::string_view(it->second);
}

const ThemePtr& Theme::Default() {
    ThemePtr& slot = DefaultSlot();
    if (!slot) slot = MakeDefault();
    return slot;
}

void Theme::SetDefault(ThemePtr theme) {
    DefaultSlot() = theme ? std::move(theme) : MakeDefault();
    // Only a replacement moves the number: the lazy build in Default leaves it at 1, the first
    // SetDefault makes it 2.
    ++Generation();
}

std::uint64_t Theme::DefaultGeneration() { return Generation(); }

} // namespace Engine
