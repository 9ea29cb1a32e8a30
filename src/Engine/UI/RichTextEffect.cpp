/*
 * Keeps one process-wide table from tag name to shared effect.
 */
#include "Engine/UI/RichTextEffect.h"

#include <map>

namespace Engine {

namespace {
std::map<std::string, std::shared_ptr<RichTextEffect>, std::less<>>& Effects() {
    // Built on first use, so effects can be registered during static initialisation.
    static std::map<std::string, std::shared_ptr<RichTextEffect>, std::less<>> effects;
    return effects;
}
} // namespace

void RichTextEffect::Register(const std::string& tag, std::shared_ptr<RichTextEffect> effect) {
    if (effect) Effects()[tag] = std::move(effect);
}

void RichTextEffect::Unregister(const std::string& tag) { Effects().erase(tag); }

const RichTextEffect* RichTextEffect::Find(std::string_view tag) {
    const auto it = Effects().find(tag);
    // The table keeps its share of ownership; the pointer may die once the tag is unregistered or
    // replaced.
    return it == Effects().end() ? nullptr : it->second.get();
}

} // namespace Engine
