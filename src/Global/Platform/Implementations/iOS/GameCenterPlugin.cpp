/*
 * Keeps the plug-ins by name in one map for the whole program, shared with whoever Find hands them
 * to.
 */
#include "Global/Platform/Implementations/iOS/GameCenterPlugin.h"

#include <map>

namespace {
std::map<std::string, std::shared_ptr<GameCenterPlugin>>& Registry() {
    static std::map<std::string, std::shared_ptr<GameCenterPlugin>> plugins;
    return plugins;
}
} // namespace

void GameCenterPlugin::Register(const std::string& name, std::shared_ptr<GameCenterPlugin> plugin) {
    // A second plug-in under the same name replaces the first, and null removes the entry.
    if (plugin) Registry()[name] = std::move(plugin);
    else Registry().erase(name);
}

std::shared_ptr<GameCenterPlugin> GameCenterPlugin::Find(const std::string& name) {
    const auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}
