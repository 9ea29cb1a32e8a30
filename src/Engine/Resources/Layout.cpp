/*
 * Runs registered builder functions to make node trees: the registry keeps one builder per path,
 * Make wraps it in a Layout, and Instantiate calls it for each new tree.
 */
#include "Engine/Resources/Layout.h"

#include "Engine/Core/EngineLog.h"

namespace Engine {

std::unique_ptr<Node> Layout::Instantiate() const {
    if (!_Builder) return nullptr;
    auto node = _Builder();
    if (!node) EngineLog::Error("Layout", "builder of '" + GetPath() + "' made nothing");
    return node;
}

LayoutRegistry& LayoutRegistry::Get() {
    static LayoutRegistry registry;
    return registry;
}

void LayoutRegistry::Register(const std::string& path, LayoutBuilder builder) { _Builders[path] = std::move(builder); }

std::shared_ptr<Layout> LayoutRegistry::Make(const std::string& path) const {
    const auto it = _Builders.find(path);
    if (it == _Builders.end()) return nullptr;
    // The Layout gets its own copy of the builder, so replacing the path's registration later does
    // not change layouts already made.
    auto layout = std::make_shared<Layout>(it->second);
    layout->SetPath(path);
    return layout;
}

std::vector<std::string> LayoutRegistry::GetPaths() const {
    std::vector<std::string> paths;
    paths.reserve(_Builders.size());
    for (const auto& [path, builder] : _Builders) paths.push_back(path);
    return paths;
}

} // namespace Engine
